#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class Database;

// Server facts shown by the about box.
struct ServerInfo {
    QString version;
    QString implementation;
    QString serviceVersion;
    QString error;  // the server's message when it would not tell
};
// Asks the engine of an open connection for its version with the
// connection's credentials; on a refusal the texts stay empty and error holds
// the server's message.
ServerInfo ReadServerInfo(Database& db);

// The about box.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    QLabel* label(const QString& name) const;
    QPlainTextEdit* description() const { return m_description; }
    // Fills the three server lines (shown with the server's message when the
    // services call failed).
    void ShowServerInfo(const ServerInfo& info);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPlainTextEdit* m_description = nullptr;
};
