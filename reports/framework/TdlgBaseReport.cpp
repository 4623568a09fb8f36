/*
 * Shows a dialog for sending a report to screen, printer or file, and runs the report on the
 * chosen device. Execute loads the saved choices through Prepare, then either shows the dialog,
 * whose OK button starts the run, or calls RunReport directly. RunReport prepares the query,
 * copies the dialog's choices into the report's output settings, checks for rows and prints.
 * PrintToPdf, PreviewNow and PrintNow take a shorter path through printDirect, which names the
 * device itself. The widgets hold the choices between loading, running and saving, and the window
 * caption names their settings section, so it must be set before any of these entry points is
 * called.
 */
#include "reports/framework/TdlgBaseReport.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDatasetCursor.h"
#include "platform/report/ReportImage.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemVariable.h"
#include "reports/framework/ReportOutput.h"

namespace {

// The position in this list is what the settings keep as FileType, so reordering or inserting
// entries changes the meaning of choices already saved.
const QStringList kFileTypes = {QStringLiteral("Lotus File"),   QStringLiteral("PDF File"),
                                QStringLiteral("Quattro File"), QStringLiteral("RTF File"),
                                QStringLiteral("Text File"),    QStringLiteral("HTML file"),
                                QStringLiteral("Graphic File"), QStringLiteral("Excel File")};
// Runs parallel to kFileTypes and must keep the same order and length: index 1 shows "PDF File"
// and selects "PDFFile", index 3 shows "RTF File" and selects "RTFFile".
const QStringList kFileDevices = {QStringLiteral("LotusFile"),   QStringLiteral("PDFFile"),
                                  QStringLiteral("QuattroFile"), QStringLiteral("RTFFile"),
                                  QStringLiteral("TextFile"),    QStringLiteral("HTMLFile"),
                                  QStringLiteral("GraphicFile"), QStringLiteral("ExcelFile")};

}  // namespace

// Needs dmRavloFrm to exist, since the query takes its database from there. Closing must not
// delete the form, because Execute still reads its members after the dialog has ended.
TdlgBaseReport::TdlgBaseReport(QWidget* owner) : TbaseForm(owner, Qt::Dialog) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("dlgBaseReport"));
    setProperty("HelpContext", 308);
    ShowWarning = [this](const QString& text) { ReportOutput::ShowWarning(this, text); };
    qyReport = new Query(dmRavloFrm->dbRavloData(), {}, this);
    qyReport->setObjectName(QStringLiteral("qyReport"));
    dsReport = new DataSource(qyReport, this);
    dsReport->setObjectName(QStringLiteral("dsReport"));
    ppReport = std::make_unique<::Report>();
    // The cursor refers to qyReport, so the query has to exist first. On destruction the cursor
    // goes before the query, because members are destroyed before QObject deletes its children.
    pipeReport = std::make_unique<ReportDatasetCursor>(*qyReport);
    ppReport->setCursor(pipeReport.get());
    buildDialog();
    buildBands();
}

// Detaches the cursor first, so that the report holds no pointer to it while the two members are
// being destroyed.
TdlgBaseReport::~TdlgBaseReport() {
    ppReport->setCursor(nullptr);
}

void TdlgBaseReport::buildDialog() {
    auto* top = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    top->addWidget(PageControl1);
    tabSettings = new QWidget;
    tabSettings->setObjectName(QStringLiteral("tabSettings"));
    tabOptions = new QWidget;
    tabOptions->setObjectName(QStringLiteral("tabOptions"));
    PageControl1->addTab(tabSettings, QStringLiteral("Settings"));
    PageControl1->addTab(tabOptions, QStringLiteral("Options"));

    auto* row = new QHBoxLayout(tabSettings);
    gbOutputTo = ReportOutput::MakeOutputGroup(tabSettings, rbScreen, rbPrinter, rbFile,
                                               [this] { ChangeOutput(); });
    seCopies = new QSpinBox(gbOutputTo);
    seCopies->setObjectName(QStringLiteral("seCopies"));
    // The spin box clamps whatever LoadSettings puts in: a stored 0 becomes 1 and a stored 5000
    // becomes 999.
    seCopies->setRange(1, 999);
    seCopies->setValue(1);
    seCopies->setPrefix(QStringLiteral("Copies: "));
    gbOutputTo->layout()->addWidget(seCopies);
    row->addWidget(gbOutputTo);

    gbFileSettings = new QGroupBox(QStringLiteral("File settings "), tabSettings);
    gbFileSettings->setObjectName(QStringLiteral("gbFileSettings"));
    auto* form = new QFormLayout(gbFileSettings);
    cbFileType = new QComboBox(gbFileSettings);
    cbFileType->setObjectName(QStringLiteral("cbFileType"));
    cbFileType->addItems(kFileTypes);
    edFilename = ReportOutput::MakeFileNameEdit(gbFileSettings);
    btnSelectFolder = new QPushButton(QStringLiteral("..."), gbFileSettings);
    btnSelectFolder->setObjectName(QStringLiteral("btnSelectFolder"));
    btnSelectFolder->setMaximumWidth(32);
    connect(btnSelectFolder, &QPushButton::clicked, this, [this] { SelectFolder(); });
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(edFilename, 1);
    nameRow->addWidget(btnSelectFolder);
    form->addRow(QStringLiteral("File type"), cbFileType);
    form->addRow(QStringLiteral("File name"), nameRow);
    row->addWidget(gbFileSettings, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setShortcut(Qt::Key_Escape);
    connect(btnOk, &QPushButton::clicked, this, &TdlgBaseReport::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);

    // Comes last because ChangeOutput touches seCopies, cbFileType, edFilename and
    // btnSelectFolder, which must all have been created by then.
    rbScreen->setChecked(true);
    ChangeOutput();
}

// Places the elements shared by the reports built on this form. The title starts 10 units right of
// the 60-unit image and is centred on its middle: 18 + 24 / 2 = 30 = 60 / 2. A taller image or
// title needs the header height of 70 checked as well.
void TdlgBaseReport::buildBands() {
    ReportBand& header = ppReport->pageHeaderBand();
    header.setHeight(70);
    ppImage = header.add<ReportImage>(QStringLiteral("ppImage"));
    ppImage->setGeometry(0, 0, 60, 60);
    ppTitle = header.add<ReportLabel>(QStringLiteral("ppTitle"), QStringLiteral("Report Title"));
    ppTitle->setGeometry(70, 18, 628, 24);
    QFont bold(QStringLiteral("DejaVu Sans"), 12);
    bold.setBold(true);
    ppTitle->setFont(bold);
    ppTitle->setAlignment(Qt::AlignCenter);

    ReportBand& footer = ppReport->pageFooterBand();
    footer.setHeight(22);
    const QFont small(QStringLiteral("DejaVu Sans"), 8);
    ppPrintDate = footer.add<ReportSystemVariable>(QStringLiteral("ppPrintDate"),
                                                   ReportSystemVariable::PrintDate);
    ppPrintDate->setGeometry(0, 4, 200, 14);
    ppPrintDate->setFont(small);
    ppPrintDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    pplVers = footer.add<ReportLabel>(QStringLiteral("pplVers"), Versions().ShortVersionText);
    pplVers->setGeometry(548, 4, 220, 14);
    pplVers->setFont(small);
    pplVers->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Opens the file on first use and keeps it until Execute or printDirect releases it; a later call
// opens it afresh.
IniFile& TdlgBaseReport::settings() {
    if (!SettingsFile)
        SettingsFile = std::make_unique<IniFile>(ReportOutput::SettingsFileName());
    return *SettingsFile;
}

void TdlgBaseReport::LoadSettings() {
    IniFile& ini = settings();
    // Another window may have changed the file since it was opened.
    ini.reload();
    // The caption is the section name, so changing it between loading and saving would store the
    // choices under another section.
    const QString section = windowTitle();
    ReportOutput::ChooseDevice(ini.readInteger(section, QStringLiteral("OutputDevice"), 1),
                               rbScreen, rbPrinter, rbFile);
    seCopies->setValue(ini.readInteger(section, QStringLiteral("Copies"), 1));
    // A stored index outside the list leaves the combo box without a selection, and its empty text
    // then makes btnOkClick ask for a file type.
    cbFileType->setCurrentIndex(ini.readInteger(section, QStringLiteral("FileType"), 1));
    edFilename->setText(ini.readString(section, QStringLiteral("Filename")));
    ChangeOutput();
}

void TdlgBaseReport::SaveSettings() {
    IniFile& ini = settings();
    const QString section = windowTitle();
    ini.writeInteger(section, QStringLiteral("OutputDevice"),
                     ReportOutput::ChosenDevice(rbScreen, rbPrinter, rbFile));
    ini.writeInteger(section, QStringLiteral("Copies"), seCopies->value());
    ini.writeInteger(section, QStringLiteral("FileType"), cbFileType->currentIndex());
    ini.writeString(section, QStringLiteral("Filename"), edFilename->text());
}

// Returns true when the report printed. Cancelled speaks for the dialog alone: OK on a report
// without rows gives Cancelled false and a result of false, and a run without the dialog leaves
// Cancelled false whatever happens.
bool TdlgBaseReport::Execute(bool showDialog, bool toScreen) {
    Cancelled = false;
    m_ran = false;
    Prepare(toScreen);
    bool ran = false;
    if (showDialog) {
        Cancelled = ShowModal() != mrOk;
        ran = !Cancelled && m_ran;
    } else {
        ran = RunReport();
    }
    SettingsFile.reset();
    return ran;
}

// The toScreen argument overrides the saved output device, so it must be applied after
// LoadSettings. With "File" saved and toScreen false the dialog opens on the printer, while the
// saved copies, file type and file name stay filled in.
void TdlgBaseReport::Prepare(bool toScreen) {
    LoadSettings();
    PageControl1->setCurrentWidget(tabSettings);
    ppReport->output().deviceType = toScreen ? QStringLiteral("Screen") : QStringLiteral("Printer");
    (toScreen ? rbScreen : rbPrinter)->setChecked(true);
}

void TdlgBaseReport::SetPrintDateTime(const QDateTime& at) {
    ppReport->setPrintDateTime(at);
}

void TdlgBaseReport::ChangeOutput() {
    const bool file = rbFile->isChecked();
    seCopies->setEnabled(rbPrinter->isChecked());
    cbFileType->setEnabled(file);
    edFilename->setEnabled(file);
    btnSelectFolder->setEnabled(file);
}

// A refusal, a missing file type or a blank file name returns before anything runs and leaves the
// dialog open for another try.
void TdlgBaseReport::btnOkClick() {
    if (RefuseRun())
        return;
    if (rbFile->isChecked() &&
        (cbFileType->currentText().isEmpty() || edFilename->text().trimmed().isEmpty())) {
        ShowWarning(ReportOutput::kFileRequired);
        return;
    }
    ppReport->output().showPrintDialog = rbScreen->isChecked();
    m_ran = RunReport();
    // A failed output keeps the dialog open so that another device or file name can be chosen. A
    // report without rows does close it with mrOk, and m_ran then tells Execute that nothing was
    // printed.
    if (m_outputFailed)
        return;
    setModalResult(mrOk);
}

// Keeps the outcome in m_outputFailed because RunReport's false alone does not tell btnOkClick
// whether the output failed or there was nothing to print.
bool TdlgBaseReport::print() {
    m_outputFailed = !ReportOutput::Attempt([this] { ppReport->print(); }, ShowWarning);
    return !m_outputFailed;
}

// Repeats the RefuseRun test of btnOkClick because Execute also comes here directly, without the
// dialog. PrepareData must precede the opening of the query, as it may set what the query selects.
bool TdlgBaseReport::RunReport() {
    if (RefuseRun())
        return false;
    m_outputFailed = false;
    PrepareData();
    ApplyOutput();
    // A PrepareData that has already opened the query is left as it is.
    if (!qyReport->isActive())
        qyReport->open();
    // Moves to the end of the result before the rows are counted, then back to the first row. The
    // count is taken from qyReport even if a report prints from another dataset.
    qyReport->last();
    qyReport->first();
    if (qyReport->recordCount() == 0) {
        ShowWarning(ReportOutput::kNoData);
        return false;
    }
    return print();
}

// Sets just what the chosen device needs; the output settings live as long as the report, so
// copies and fileName keep their earlier values when another device is chosen.
void TdlgBaseReport::ApplyOutput() {
    ReportOutputSettings& out = ppReport->output();
    if (rbScreen->isChecked()) {
        out.deviceType = QStringLiteral("Screen");
    } else if (rbPrinter->isChecked()) {
        out.deviceType = QStringLiteral("Printer");
        out.copies = seCopies->value();
    } else if (rbFile->isChecked()) {
        const int type = cbFileType->currentIndex();
        // Without a selection the index is -1, and the device type stays as it was.
        if (type >= 0 && type < kFileDevices.size())
            out.deviceType = kFileDevices.at(type);
        out.fileName = edFilename->text();
    }
}

void TdlgBaseReport::PrintToPdf(const QString& fileName) {
    printDirect(QStringLiteral("PDFFile"), fileName);
}

void TdlgBaseReport::PreviewNow() {
    printDirect(QStringLiteral("Screen"), {});
}

void TdlgBaseReport::PrintNow() {
    printDirect(QStringLiteral("Printer"), {});
}

// Takes the device from the caller instead of the dialog, without RefuseRun, ApplyOutput or the
// test for rows. Printing is not wrapped in ReportOutput::Attempt, so an exception reaches the
// caller. An empty fileName, as PreviewNow and PrintNow pass, leaves the one in the output
// settings unchanged.
void TdlgBaseReport::printDirect(const QString& device, const QString& fileName) {
    LoadSettings();
    PageControl1->setCurrentWidget(tabSettings);
    ppReport->output().deviceType = device;
    if (!fileName.isEmpty())
        ppReport->output().fileName = fileName;
    PrepareData();
    ppReport->print();
    SettingsFile.reset();
}

void TdlgBaseReport::showEvent(QShowEvent* event) {
    TbaseForm::showEvent(event);
    // The dialog is as large as its options need, now and after every
    // choice that shows or hides some; the user does not resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Applies the size constraint at once, so that the centring below works with the final size of
    // the dialog.
    layout()->activate();
    CenterOnMainForm();
}

// Hands the saving to StoreOnClosing before the base class handles the close. SaveSettings gets
// the file through settings(), so it also works after Execute has released it.
void TdlgBaseReport::closeEvent(QCloseEvent* event) {
    StoreOnClosing(QStringLiteral("The report's settings"), [this] { SaveSettings(); });
    TbaseForm::closeEvent(event);
}
