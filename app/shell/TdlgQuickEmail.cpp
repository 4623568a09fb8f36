/*
 * Lets the user type a message and mails it through the shared mail service with program and
 * system details below it. Execute stores subject and recipient and runs the modal loop; the Send
 * action builds the body from the memo, hands everything to the service and closes the dialog only
 * when the sending succeeded. After a failure the dialog stays open with its text.
 */
#include "app/shell/TdlgQuickEmail.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/services/TEmailServices.h"
#include "app/shell/TApplicationOptions.h"

TdlgQuickEmail::TdlgQuickEmail(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgQuickEmail"));
    // With this attribute exec() deletes the dialog before it returns, so it must be created with
    // new and not be touched after Execute.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(480, 360);

    auto* notice = new QLabel(this);
    notice->setObjectName(QStringLiteral("pnlNotice"));
    notice->setTextFormat(Qt::RichText);
    notice->setWordWrap(true);
    notice->setText(
        QStringLiteral("<b><font color=\"red\">This is not for Technical Support.</font></b><br>") +
        TEmailServices::SupportNotice().toHtmlEscaped());
    notice->setAutoFillBackground(true);
    notice->setBackgroundRole(QPalette::ToolTipBase);
    notice->setForegroundRole(QPalette::ToolTipText);
    notice->setMargin(6);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo"));
    // Tab moves on to the buttons instead of being typed into the message.
    m_memo->setTabChangesFocus(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_acSend = new QAction(QStringLiteral("&Send"), this);
    m_acSend->setObjectName(QStringLiteral("acSend"));
    m_acCancel = new QAction(QStringLiteral("&Cancel"), this);
    m_acCancel->setObjectName(QStringLiteral("acCancel"));
    connect(m_acSend, &QAction::triggered, this, &TdlgQuickEmail::acSendExecute);
    connect(m_acCancel, &QAction::triggered, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QAction* a : {m_acSend, m_acCancel}) {
        auto* b = new QToolButton(this);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);
}

int TdlgQuickEmail::Execute(const QString& caption, const QString& subject,
                            const QString& recipient) {
    setWindowTitle(caption);
    m_subject = subject;
    m_recipient = recipient;
    m_memo->clear();
    return exec();
}

QString TdlgQuickEmail::MailText(const QString& userText) {
    QStringList app;
    QStringList os;
    // The static call serves when there is no options component: the section is still there, built
    // with an empty version.
    if (ApplicationOptions)
        ApplicationOptions->GetAppInfo(app);
    else
        TApplicationOptions::AppInfoLines(QString(), app);
    TApplicationOptions::GetOsInfo(os);
    // Joined with line feeds, the user's text is followed by two blank lines, a rule of 49 stars
    // and the two headed sections.
    QStringList lines{userText,
                      QString(),
                      QString(),
                      QString(49, QLatin1Char('*')),
                      QStringLiteral("Application Info"),
                      QString(),
                      QString()};
    lines << app << QString() << QStringLiteral("OS Info") << QString() << os;
    return lines.join(QLatin1Char('\n'));
}

void TdlgQuickEmail::acSendExecute() {
    TEmailServices& mail = EmailServices();
    mail.SetSubject(m_subject);
    mail.SetRecipient(m_recipient);
    // The service takes the body as a list of lines, so the text is split again at the line feed
    // that MailText joined it with.
    mail.MailBody = MailText(m_memo->toPlainText()).split(QLatin1Char('\n'));
    try {
        if (!mail.Send())
            return;  // the user was told; the text stays for another try
    } catch (const RavloError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    accept();
}
