/*
 * Shows an error report in a small window and returns the user's choice as the dialog result;
 * ending the program is left to the caller. SetReport has to come before the dialog is shown: it
 * fills the detail pages and keeps a copy of the report. ShowDetails switches between the two
 * window heights. Sending builds a mail from that copy and the user's comments, then closes the
 * dialog with its own result code.
 */
#include "app/dialogs/TdlgErrorMsg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/services/TEmailServices.h"

namespace {

// The window can't be resized by hand; opening the details adds 350 - 165 = 185 pixels for the
// pages.
constexpr int kWidth = 520;
constexpr int kHeightSmall = 165;
constexpr int kHeightLarge = 350;

QPlainTextEdit* readOnlyMemo(const QString& name, QWidget* parent) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    return m;
}

}  // namespace

TdlgErrorMsg::TdlgErrorMsg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgErrorMsg"));
    setWindowTitle(QStringLiteral("System Error"));
    // CustomizeWindowHint drops the default title bar buttons and leaves only the title, so the
    // user answers with a button or with Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* text = new QTextEdit(this);
    text->setObjectName(QStringLiteral("mMessage"));
    text->setReadOnly(true);
    text->setFrameShape(QFrame::NoFrame);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The height is fixed to fit the small window; longer text scrolls.
    text->setFixedHeight(100);
    text->setPlainText(QStringLiteral(
        "An error has occured during this programs execution.\n\n"
        "You can Continue program execution, but its is recommended that you save your work and "
        "start the program again.   If you select Terminate, the program will close and you will "
        "be returned to Windows.  Selecting Send to Support will email the details of the error "
        "to the RAVLO development team and then the program will Terminate."));
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text, 1);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcDetails"));
    m_mDetails = readOnlyMemo(QStringLiteral("mDetails"), m_pages);
    // Starts from a copy of the memo's own palette so that only the text colour changes.
    QPalette maroon = m_mDetails->palette();
    maroon.setColor(QPalette::Text, QColor(128, 0, 0));
    m_mDetails->setPalette(maroon);
    m_tvDetails = new QTreeWidget(m_pages);
    m_tvDetails->setObjectName(QStringLiteral("tvDetails"));
    m_tvDetails->setHeaderHidden(true);
    m_tvUsageLog = new QTreeWidget(m_pages);
    m_tvUsageLog->setObjectName(QStringLiteral("tvUsageLog"));
    m_tvUsageLog->setHeaderHidden(true);
    m_mCallStack = readOnlyMemo(QStringLiteral("mCallStack"), m_pages);
    QFont mono(QStringLiteral("Courier New"));
    // Lets Qt pick another fixed-pitch font where Courier New is not installed.
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(11);
    m_mCallStack->setFont(mono);
    // Keeps each stack entry on one line; long ones are reached with the horizontal bar.
    m_mCallStack->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_mCallStack->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_mCallStack->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The one page the user can write in. Tab moves the focus on instead of being typed into the
    // text.
    m_mComments = new QPlainTextEdit(m_pages);
    m_mComments->setObjectName(QStringLiteral("mComments"));
    m_mComments->setTabChangesFocus(true);
    m_pages->addTab(m_mDetails, QStringLiteral("Error Message"));
    m_pages->addTab(m_tvDetails, QStringLiteral("System Details"));
    m_pages->addTab(m_tvUsageLog, QStringLiteral("Usage Log"));
    m_pages->addTab(m_mCallStack, QStringLiteral("Call Stack"));
    m_pages->addTab(m_mComments, QStringLiteral("Comments"));
    // The start state has to agree with the "Show Details" caption and the small height set below,
    // because the button toggles from what detailsShown() reports.
    m_pages->hide();

    auto* terminate = new QPushButton(QStringLiteral("&Terminate"), this);
    terminate->setObjectName(QStringLiteral("btnTerminate"));
    auto* cont = new QPushButton(QStringLiteral("&Continue"), this);
    cont->setObjectName(QStringLiteral("btnContinue"));
    auto* send = new QPushButton(QStringLiteral("Send to Support"), this);
    send->setObjectName(QStringLiteral("btnSendToSupport"));
    m_btnDetails = new QPushButton(QStringLiteral("Show Details"), this);
    m_btnDetails->setObjectName(QStringLiteral("btnDetails"));
    cont->setDefault(true);
    connect(terminate, &QPushButton::clicked, this, [this] { done(Terminate); });
    connect(cont, &QPushButton::clicked, this, [this] { done(Continue); });
    connect(send, &QPushButton::clicked, this, &TdlgErrorMsg::SendToSupportClick);
    connect(m_btnDetails, &QPushButton::clicked, this, [this] { ShowDetails(!detailsShown()); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(terminate);
    buttons->addWidget(cont);
    buttons->addWidget(send);
    buttons->addStretch();
    buttons->addWidget(m_btnDetails);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    setFixedSize(kWidth, kHeightSmall);
}

// May be called again for another report: the texts are replaced and the trees cleared first. The
// user's comments are left as they are.
void TdlgErrorMsg::SetReport(const Report& report) {
    m_report = report;
    m_mDetails->setPlainText(report.message);
    m_mCallStack->setPlainText(report.callStack.join(QLatin1Char('\n')));
    m_tvDetails->clear();
    const QList<QPair<QString, QStringList>> sections = {
        {QStringLiteral("Application Status"), report.appInfo},
        {QStringLiteral("Memory Status"), report.memInfo},
        {QStringLiteral("OS Information"), report.osInfo}};
    for (const auto& [title, lines] : sections) {
        // An item made with a parent adds itself to it and is owned by it, so nothing has to be
        // inserted or freed here.
        auto* root = new QTreeWidgetItem(m_tvDetails, {title});
        for (const QString& l : lines) new QTreeWidgetItem(root, {l});
        root->setExpanded(true);
    }
    FillUsageTree(m_tvUsageLog, report.usageLog);
}

// Only the first letter of a line decides its place, and case matters. An action line doesn't end
// the current form: from "F1", "C1", "A1", "C2" the root gets F1 and A1, and both C1 and C2 go
// under F1. A control line before any form goes under the root.
void TdlgErrorMsg::FillUsageTree(QTreeWidget* tree, const QStringList& lines) {
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("Control History")});
    QTreeWidgetItem* form = nullptr;
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1Char('F'))) {
            form = new QTreeWidgetItem(root, {l});
        } else if (l.startsWith(QLatin1Char('C'))) {
            new QTreeWidgetItem(form ? form : root, {l});
        } else if (l.startsWith(QLatin1Char('A'))) {
            new QTreeWidgetItem(root, {l});
        }
    }
    tree->expandAll();
}

// isHidden() looks at the pages' own flag. isVisible() would also be false while the dialog itself
// is not on screen.
bool TdlgErrorMsg::detailsShown() const {
    return !m_pages->isHidden();
}

// Visibility, caption and height change together here; setting one elsewhere would put them out of
// step.
void TdlgErrorMsg::ShowDetails(bool show) {
    m_pages->setVisible(show);
    m_btnDetails->setText(show ? QStringLiteral("Hide Details") : QStringLiteral("Show Details"));
    setFixedSize(kWidth, show ? kHeightLarge : kHeightSmall);
}

// Puts the message first, then a blank line, the report lists and the user's comments last. An
// empty list adds no line.
QString TdlgErrorMsg::SupportBody() const {
    QStringList parts;
    parts << m_mDetails->toPlainText() << QString();
    parts << m_report.appInfo << m_report.memInfo << m_report.osInfo << m_report.usageLog
          << m_report.callStack;
    parts << m_mComments->toPlainText();
    return parts.join(QLatin1Char('\n'));
}

void TdlgErrorMsg::SendToSupportClick() {
    TEmailServices& mail = EmailServices();
    mail.SetSubject(m_report.subject);
    mail.SetRecipient(m_report.recipient);
    // Splitting the joined body again gives one entry per line, also where the message or the
    // comments hold several lines.
    mail.MailBody = SupportBody().split(QLatin1Char('\n'));
    // A failed send is shown to the user, but the dialog still closes with SendToSupport, so the
    // caller gets the same result as after a successful one.
    try {
        mail.Send();
    } catch (const RavloError& e) {
        QMessageBox::warning(this, QStringLiteral("System Error"), e.message());
    }
    done(SendToSupport);
}

// The base version would return QDialog::Rejected, which is 0 and not one of the three results
// callers check for.
void TdlgErrorMsg::reject() {
    done(Continue);
}
