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
};
// Asks the engine of an open connection for its version; empty texts when it
// cannot tell.
ServerInfo ReadServerInfo(Database& db);

// The about box.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    QLabel* label(const QString& name) const;
    QPlainTextEdit* description() const { return m_description; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPlainTextEdit* m_description = nullptr;
};
