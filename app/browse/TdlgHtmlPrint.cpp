/*
 * Shows an HTML file in a text browser and sends that same document to the printer. ShowFile loads
 * the file through LoadFile and runs the window modally; LoadFile followed by PrintTo prints with
 * no window shown. The Print button gets its job from askJobForPrinter and hands it to PrintTo, so
 * both ways print through the same code.
 */
#include "app/browse/TdlgHtmlPrint.h"

#include <QFile>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/forms/TbaseForm.h"
#include "platform/io/RavloError.h"
#include "platform/report/ReportDevice.h"

TdlgHtmlPrint::TdlgHtmlPrint(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dlgHtmlPrint"));
    setWindowTitle(QStringLiteral("Print preview ..."));
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    WebBrowser = new QTextBrowser(this);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // A click on a link must not load another page, since the browser's current document is what
    // gets printed.
    WebBrowser->setOpenLinks(false);
    // The preview keeps a caret for the keyboard, so that the focus shows in it.
    WebBrowser->setTextInteractionFlags(WebBrowser->textInteractionFlags() |
                                        Qt::TextSelectableByKeyboard);
    layout->addWidget(WebBrowser, 1);
    auto* buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("Print"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TdlgHtmlPrint::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(593, 323);
}

void TdlgHtmlPrint::LoadFile(const QString& fileName) {
    WebBrowser->setSource(QUrl::fromLocalFile(fileName), QTextDocument::HtmlResource);
}

int TdlgHtmlPrint::ShowFile(const QString& fileName) {
    LoadFile(fileName);
    // Half the window's size is taken from the main window's centre: at 593 by 323, a centre of
    // (800, 500) puts the corner at (504, 339).
    if (QWidget* main = TbaseForm::MainForm(); main && main->isVisible())
        move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    // With WA_DeleteOnClose set, exec() deletes the dialog before it returns: make it with new,
    // and use only the result afterwards.
    return exec();
}

QString TdlgHtmlPrint::NoPrinterText() {
    return QStringLiteral("No printer is installed. Install a printer to print this list.");
}

// The job is taken by value, so the change of paper stays out of the caller's copy.
void TdlgHtmlPrint::PrintTo(PrintJob job) const {
    // Lists print on US Letter, whatever paper the printer starts with.
    job.paper.size = QPageSize(QPageSize::Letter);
    printTextDocument(*WebBrowser->document(), job);
}

void TdlgHtmlPrint::btnOkClick() {
    const std::optional<PrintJob> job =
        askJobForPrinter(this, QPageSize(QPageSize::Letter), NoPrinterText());
    if (!job)
        return;
    try {
        PrintTo(*job);
    } catch (const RavloError& e) {
        // The dialog stays, so that the user can try again.
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    accept();
}
