#include "app/browse/TdlgHtmlPrint.h"

#include <QFile>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/forms/TbaseForm.h"
#include "platform/io/RavloError.h"
#include "platform/report/ReportDevice.h"
#include "platform/ui/WaitCursor.h"

TdlgHtmlPrint::TdlgHtmlPrint(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dlgHtmlPrint"));
    setWindowTitle(QStringLiteral("Print preview ..."));
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    WebBrowser = new QTextBrowser(this);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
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
    if (QWidget* main = TbaseForm::MainForm(); main && main->isVisible())
        move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    return exec();
}

QString TdlgHtmlPrint::NoPrinterText() {
    return QStringLiteral("No printer is installed. Install a printer to print this list.");
}

void TdlgHtmlPrint::PrintTo(QPrinter& printer) const {
    // Lists print on US Letter, whatever paper the printer starts with.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printTextDocument(*WebBrowser->document(), printer);
}

void TdlgHtmlPrint::btnOkClick() {
    const QString queue = askPrinterForJob(this, NoPrinterText());
    if (queue.isEmpty())
        return;
    try {
        // The printer's paper comes from the print server, which has just
        // answered but may take its time.
        auto wait = std::make_unique<WaitCursor>();
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue);
        wait.reset();
        PrintTo(printer);
    } catch (const RavloError& e) {
        // The dialog stays, so that the user can try again.
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    accept();
}
