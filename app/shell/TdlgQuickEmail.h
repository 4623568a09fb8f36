#pragma once

#include <QDialog>

class QAction;
class QPlainTextEdit;

// The comment dialog: the user writes a message that is mailed with the
// program's and the system's details appended. It frees itself when closed.
class TdlgQuickEmail : public QDialog {
    Q_OBJECT
public:
    explicit TdlgQuickEmail(QWidget* parent = nullptr);

    // Shows the dialog modally with an empty memo.
    int Execute(const QString& caption, const QString& subject, const QString& recipient);

    QPlainTextEdit* Memo() const { return m_memo; }
    QAction* acSend() const { return m_acSend; }
    QAction* acCancel() const { return m_acCancel; }

    // The mail body: the user's text and the details below it.
    static QString MailText(const QString& userText);

private:
    void acSendExecute();

    QString m_subject;
    QString m_recipient;
    QPlainTextEdit* m_memo;
    QAction* m_acSend;
    QAction* m_acCancel;
};
