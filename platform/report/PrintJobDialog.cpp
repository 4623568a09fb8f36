#include "platform/report/PrintJobDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A text document's pages are not known before it is printed.
constexpr int kMostPages = 9999;

}  // namespace

PrintJobDialog::PrintJobDialog(const PrintJob& job, int pageCount, int currentPage, QWidget* parent)
    : QDialog(parent), m_job(job), m_currentPage(currentPage) {
    setObjectName(QStringLiteral("dlgPrint"));
    setWindowTitle(QStringLiteral("Print"));
    auto* form = new QFormLayout;

    cbPrinter = new QComboBox(this);
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    cbPrinter->addItems(job.printers);
    if (cbPrinter->findText(job.printer) < 0)
        cbPrinter->addItem(job.printer);
    cbPrinter->setCurrentText(job.printer);
    form->addRow(QStringLiteral("&Printer:"), cbPrinter);

    const int last = pageCount > 0 ? pageCount : kMostPages;
    auto* pages = new QVBoxLayout;
    rbAllPages = new QRadioButton(QStringLiteral("&All"), this);
    rbAllPages->setObjectName(QStringLiteral("rbAllPages"));
    pages->addWidget(rbAllPages);
    rbCurrentPage = new QRadioButton(QStringLiteral("C&urrent page"), this);
    rbCurrentPage->setObjectName(QStringLiteral("rbCurrentPage"));
    rbCurrentPage->setVisible(currentPage > 0);
    pages->addWidget(rbCurrentPage);
    auto* range = new QHBoxLayout;
    rbPageRange = new QRadioButton(QStringLiteral("Pages &from"), this);
    rbPageRange->setObjectName(QStringLiteral("rbPageRange"));
    seFromPage = new QSpinBox(this);
    seFromPage->setObjectName(QStringLiteral("seFromPage"));
    seFromPage->setRange(1, last);
    seToPage = new QSpinBox(this);
    seToPage->setObjectName(QStringLiteral("seToPage"));
    seToPage->setRange(1, last);
    seToPage->setValue(pageCount > 0 ? pageCount : 1);
    auto* to = new QLabel(QStringLiteral("&to"), this);
    to->setBuddy(seToPage);
    range->addWidget(rbPageRange);
    range->addWidget(seFromPage);
    range->addWidget(to);
    range->addWidget(seToPage);
    range->addStretch();
    pages->addLayout(range);
    form->addRow(QStringLiteral("Pages:"), pages);
    if (job.fromPage > 0) {
        rbPageRange->setChecked(true);
        seFromPage->setValue(job.fromPage);
        seToPage->setValue(job.toPage);
    } else {
        rbAllPages->setChecked(true);
    }
    const auto rangeChosen = [this] {
        seFromPage->setEnabled(rbPageRange->isChecked());
        seToPage->setEnabled(rbPageRange->isChecked());
    };
    connect(rbPageRange, &QRadioButton::toggled, this, rangeChosen);
    rangeChosen();
    // A range the wrong way round is the same pages.
    connect(seFromPage, &QSpinBox::valueChanged, this, [this](int from) {
        if (seToPage->value() < from)
            seToPage->setValue(from);
    });
    connect(seToPage, &QSpinBox::valueChanged, this, [this](int to) {
        if (seFromPage->value() > to)
            seFromPage->setValue(to);
    });

    auto* copies = new QHBoxLayout;
    seCopies = new QSpinBox(this);
    seCopies->setObjectName(QStringLiteral("seCopies"));
    seCopies->setRange(1, 999);
    seCopies->setValue(std::max(1, job.copies));
    cbCollate = new QCheckBox(QStringLiteral("C&ollate"), this);
    cbCollate->setObjectName(QStringLiteral("cbCollate"));
    cbCollate->setChecked(job.collate);
    copies->addWidget(seCopies);
    copies->addWidget(cbCollate);
    copies->addStretch();
    form->addRow(QStringLiteral("&Copies:"), copies);
    const auto copiesChosen = [this] { cbCollate->setEnabled(seCopies->value() > 1); };
    connect(seCopies, &QSpinBox::valueChanged, this, copiesChosen);
    copiesChosen();

    cbSides = new QComboBox(this);
    cbSides->setObjectName(QStringLiteral("cbSides"));
    cbSides->addItem(QStringLiteral("One-sided"), int(PrintJob::Sides::OneSided));
    cbSides->addItem(QStringLiteral("Two-sided, long edge"), int(PrintJob::Sides::LongEdge));
    cbSides->addItem(QStringLiteral("Two-sided, short edge"), int(PrintJob::Sides::ShortEdge));
    cbSides->setCurrentIndex(cbSides->findData(int(job.sides)));
    form->addRow(QStringLiteral("&Sides:"), cbSides);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Print"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnPrint"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

PrintJob PrintJobDialog::chosen() const {
    PrintJob job = m_job;
    job.printer = cbPrinter->currentText();
    job.fromPage = job.toPage = 0;
    if (rbCurrentPage->isChecked()) {
        job.fromPage = job.toPage = m_currentPage;
    } else if (rbPageRange->isChecked()) {
        job.fromPage = seFromPage->value();
        job.toPage = seToPage->value();
    }
    job.copies = seCopies->value();
    job.collate = cbCollate->isChecked();
    job.sides = PrintJob::Sides(cbSides->currentData().toInt());
    return job;
}

bool PrintJobDialog::ask(QWidget* parent, PrintJob& job, const QPageSize& paper, int pageCount,
                         int currentPage) {
    PrintJobDialog dialog(job, pageCount, currentPage, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrintJob chosen = dialog.chosen();
    if (chosen.printer != job.printer) {
        // The paper's margins are the chosen printer's.
        const PrintJob other = jobForPrinter(chosen.printer, paper);
        chosen.paper = other.paper;
        chosen.printers = other.printers;
    }
    job = chosen;
    return true;
}
