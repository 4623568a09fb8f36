/*
 * Runs a report from its settings dialog to the screen, a printer or a file. Execute loads the
 * settings and shows the dialog or skips it; RunReport then checks the review, prepares the data,
 * copies the dialog's choices into the report's output settings, prints and stores the page count.
 * SavePdfCopy and the direct print methods reach the same Report object without the dialog. The
 * paths share RevKey, the output settings and the settings file object, so the key and the device
 * must be in place before Report prints.
 */
#include "reports/framework/TbaseReport.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBarCode.h"
#include "platform/report/ReportDatasetCursor.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/ReportImage.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportPageList.h"
#include "platform/report/ReportShape.h"
#include "platform/report/ReportSystemVariable.h"
#include "platform/ui/TQelPrinterComboBox.h"
#include "reports/framework/ReportOutput.h"
#include "reports/framework/StorePageCount.h"

namespace {

constexpr double kHeaderHeight = 142;
// 768 / 96 gives 8 inches of Letter's 8.5, which leaves a quarter inch on each side when the
// margins are equal.
constexpr double kPageWidth = 768;  // Letter less both margins, in 1/96 inch

// This list and kFileDevices run in parallel: the index chosen in cbFileType picks the device, so
// index 2, "HTML file", prints to "HTMLFile". The settings file stores that index as well, so
// reordering the lists would change the meaning of values already saved.
const QStringList kFileTypes = {QStringLiteral("PDF File"), QStringLiteral("Quattro File"),
                                QStringLiteral("HTML file"), QStringLiteral("Graphic File"),
                                QStringLiteral("Excel File")};
const QStringList kFileDevices = {QStringLiteral("PDFFile"), QStringLiteral("QuattroFile"),
                                  QStringLiteral("HTMLFile"), QStringLiteral("GraphicFile"),
                                  QStringLiteral("ExcelFile")};

QFont reportFont(double points, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

template <class T>
T* addLabel(ReportBand& band, const QString& name, const QString& caption, QRectF box,
            double points = 8, bool bold = false) {
    T* label = band.add<T>(name, caption);
    label->setGeometry(box.left(), box.top(), box.width(), box.height());
    label->setFont(reportFont(points, bold));
    return label;
}

}  // namespace

TbaseReport::TbaseReport(QWidget* owner) : TbaseForm(owner, Qt::Dialog) {
    // The caller owns the form; closing the dialog must not free it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("baseReport"));
    setProperty("HelpContext", 303);
    // The warnings of a run go through this member instead of a direct call, so replacing it sends
    // them elsewhere, for example where no message box may open.
    ShowWarning = [this](const QString& text) { ReportOutput::ShowWarning(this, text); };
    qyReport = new Query(dmRavloFrm->dbRavloData(), {}, this);
    qyReport->setObjectName(QStringLiteral("qyReport"));
    dsReport = new DataSource(qyReport, this);
    dsReport->setObjectName(QStringLiteral("dsReport"));
    // The leading :: is needed because inside the class the plain name Report means the member,
    // not the type.
    Report = std::make_unique<::Report>();
    buildDialog();
    buildBands();
}

// The query and the data source are children of the form, so they are still alive here; the base
// class deletes them only after this body and the members are done. The cursor, which refers to
// the dataset, therefore has to be gone by the end of this body.
TbaseReport::~TbaseReport() {
    // The bands may still walk the query through the cursor: it goes first.
    Report->setCursor(nullptr);
    pipeReport.reset();
}

void TbaseReport::buildDialog() {
    auto* top = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    top->addWidget(PageControl);

    tabSettings = new QWidget;
    tabSettings->setObjectName(QStringLiteral("tabSettings"));
    tabOptions = new QWidget;
    tabOptions->setObjectName(QStringLiteral("tabOptions"));
    PageControl->addTab(tabSettings, QStringLiteral("Settings"));
    PageControl->addTab(tabOptions, QStringLiteral("Options"));

    auto* settingsLayout = new QHBoxLayout(tabSettings);
    gbOutputTo = ReportOutput::MakeOutputGroup(tabSettings, rbScreen, rbPrinter, rbFile,
                                               [this] { ChangeOutput(); });
    // The cast is unchecked: it relies on MakeOutputGroup giving the group a QVBoxLayout.
    static_cast<QVBoxLayout*>(gbOutputTo->layout())->addStretch();
    settingsLayout->addWidget(gbOutputTo);

    // The three settings groups share one place; the chosen output's is in front.
    stSettings = new QStackedWidget(tabSettings);
    stSettings->setObjectName(QStringLiteral("stSettings"));
    settingsLayout->addWidget(stSettings, 1);

    gbScreenSettings = new QGroupBox(QStringLiteral("Screen Settings "));
    gbScreenSettings->setObjectName(QStringLiteral("gbScreenSettings"));
    auto* screenNote = new QLabel(
        QStringLiteral("Settings for this preview will be determined by the printer settings for "
                       "the selected printer."),
        gbScreenSettings);
    screenNote->setWordWrap(true);
    (new QVBoxLayout(gbScreenSettings))->addWidget(screenNote);

    gbPrinterSettings = new QGroupBox(QStringLiteral("Printer Settings "));
    gbPrinterSettings->setObjectName(QStringLiteral("gbPrinterSettings"));
    auto* printerForm = new QFormLayout(gbPrinterSettings);
    cbPrinters = new TQelPrinterComboBox(gbPrinterSettings);
    cbPrinters->setObjectName(QStringLiteral("cbPrinters"));
    seCopies = new QSpinBox(gbPrinterSettings);
    seCopies->setObjectName(QStringLiteral("seCopies"));
    seCopies->setRange(1, 999);
    seCopies->setValue(1);
    cbDuplex = new QComboBox(gbPrinterSettings);
    cbDuplex->setObjectName(QStringLiteral("cbDuplex"));
    // ApplyOutput reads these by position: 1 is horizontal, 2 is vertical and anything else means
    // none.
    cbDuplex->addItems(
        {QStringLiteral("None"), QStringLiteral("Horizontal"), QStringLiteral("Vertical")});
    edPage = new QLineEdit(gbPrinterSettings);
    edPage->setObjectName(QStringLiteral("edPage"));
    printerForm->addRow(QStringLiteral("Printer"), cbPrinters);
    printerForm->addRow(QStringLiteral("Copies"), seCopies);
    printerForm->addRow(QStringLiteral("Duplex"), cbDuplex);
    printerForm->addRow(QStringLiteral("Pages"), edPage);

    gbFileSettings = new QGroupBox(QStringLiteral("File settings "));
    gbFileSettings->setObjectName(QStringLiteral("gbFileSettings"));
    auto* fileForm = new QFormLayout(gbFileSettings);
    cbFileType = new QComboBox(gbFileSettings);
    cbFileType->setObjectName(QStringLiteral("cbFileType"));
    cbFileType->addItems(kFileTypes);
    auto* nameRow = new QHBoxLayout;
    edFilename = ReportOutput::MakeFileNameEdit(gbFileSettings);
    btnBrowse = new QToolButton(gbFileSettings);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("..."));
    connect(btnBrowse, &QToolButton::clicked, this, &TbaseReport::browseOutputFile);
    nameRow->addWidget(edFilename, 1);
    nameRow->addWidget(btnBrowse);
    fileForm->addRow(QStringLiteral("File type"), cbFileType);
    fileForm->addRow(QStringLiteral("File name"), nameRow);

    stSettings->addWidget(gbScreenSettings);
    stSettings->addWidget(gbPrinterSettings);
    stSettings->addWidget(gbFileSettings);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    acOk = new QAction(QStringLiteral("OK"), this);
    acOk->setObjectName(QStringLiteral("acOk"));
    acOk->setShortcut(Qt::Key_F12);
    acCancel = new QAction(QStringLiteral("Cancel"), this);
    acCancel->setObjectName(QStringLiteral("acCancel"));
    acCancel->setShortcut(Qt::Key_Escape);
    // A shortcut works only while its action belongs to a widget, so F12 and Escape need these two
    // calls besides the buttons.
    addAction(acOk);
    addAction(acCancel);
    connect(acOk, &QAction::triggered, this, &TbaseReport::acOkExecute);
    connect(acCancel, &QAction::triggered, this, &TbaseReport::acCancelExecute);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    BindButton(btnOk, acOk);
    BindButton(btnCancel, acCancel);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);

    // Each call puts its second widget directly after the first, so the calls form a chain and
    // must stay in this order. Widgets of a settings group that is not in front are passed over by
    // the Tab key.
    setTabOrder(rbScreen, rbPrinter);
    setTabOrder(rbPrinter, rbFile);
    setTabOrder(rbFile, cbPrinters);
    setTabOrder(cbPrinters, seCopies);
    setTabOrder(seCopies, cbDuplex);
    setTabOrder(cbDuplex, edPage);
    setTabOrder(edPage, cbFileType);
    setTabOrder(cbFileType, edFilename);
    setTabOrder(edFilename, btnBrowse);
    setTabOrder(btnBrowse, btnOk);
    setTabOrder(btnOk, btnCancel);

    // This comes last because choosing an option runs ChangeOutput, which needs the stack and its
    // three groups to exist.
    rbScreen->setChecked(true);
}

void TbaseReport::buildBands() {
    // The hook fills in the page list when a print starts, so the paths that skip ApplyOutput get
    // it too.
    Report->setBeforePrint([this] { ReportBeforePrint(); });
    HeaderBand = &Report->pageHeaderBand();
    HeaderBand->setHeight(kHeaderHeight);
    ReportBand& h = *HeaderBand;

    HeaderBox = h.add<ReportShape>(QStringLiteral("HeaderBox"));
    HeaderBox->setGeometry(0, 60, kPageWidth, 50);
    CarrierInfoBox = h.add<ReportShape>(QStringLiteral("CarrierInfoBox"));
    // The box ends at 112 + 30 = 142, exactly the height of the band; a taller box needs a larger
    // kHeaderHeight.
    CarrierInfoBox->setGeometry(0, 112, kPageWidth, 30);
    NVRLogo = h.add<ReportImage>(QStringLiteral("NVRLogo"));
    NVRLogo->setGeometry(0, 0, 60, 58);
    // The logo starts hidden, as the disclaimer does, until ApplyEditionHeader decides which of
    // them the edition shows.
    NVRLogo->setVisible(false);

    Disclaimer =
        addLabel<ReportLabel>(h, QStringLiteral("Disclaimer"),
                              QStringLiteral("This is NOT an Official Government Document"),
                              {65, 8, kPageWidth - 130, 28}, 14);
    Disclaimer->setAlignment(Qt::AlignCenter);
    Disclaimer->setVisible(false);
    // The title starts at 65 and is 768 - 130 = 638 wide, so it ends at 703 and leaves 65 on both
    // sides; centred text is thus centred on the page. FillHeader sets the same left and top
    // again, so a change here has to be made there too.
    ReportTitle = addLabel<ReportLabel>(h, QStringLiteral("ReportTitle"), QString(),
                                        {65, 65, kPageWidth - 130, 22}, 12, true);
    ReportTitle->setAlignment(Qt::AlignCenter);
    ReportSubTitle = addLabel<ReportLabel>(h, QStringLiteral("ReportSubTitle"), QString(),
                                           {65, 88, kPageWidth - 130, 18}, 9);
    ReportSubTitle->setAlignment(Qt::AlignCenter);

    CarrierName = addLabel<ReportLabel>(h, QStringLiteral("CarrierName"), QString(),
                                        {4, 114, 380, 13}, 8, true);
    lbTrackingNumber =
        addLabel<ReportLabel>(h, QStringLiteral("lbTrackingNumber"),
                              QStringLiteral("Application Tracking #:"), {4, 128, 140, 13});
    TrackingNumber =
        addLabel<ReportLabel>(h, QStringLiteral("TrackingNumber"), QString(), {144, 128, 150, 13});
    lbNVRTitle = addLabel<ReportLabel>(h, QStringLiteral("lbNVRTitle"),
                                       QStringLiteral("U.S. NVR #:"), {400, 114, 80, 13});
    NAVRONumber =
        addLabel<ReportLabel>(h, QStringLiteral("NAVRONumber"), QString(), {480, 114, 110, 13});
    lbStateTitle = addLabel<ReportLabel>(h, QStringLiteral("lbStateTitle"),
                                         QStringLiteral("State #:"), {400, 128, 80, 13});
    StateNumber =
        addLabel<ReportLabel>(h, QStringLiteral("StateNumber"), QString(), {480, 128, 130, 13});
    lbRevDateTitle = addLabel<ReportLabel>(h, QStringLiteral("lbRevDateTitle"),
                                           QStringLiteral("Review Date:"), {600, 114, 80, 13});
    ReviewDate =
        addLabel<ReportLabel>(h, QStringLiteral("ReviewDate"), QString(), {680, 114, 84, 13});

    // The footer has two rows. In the upper one the date takes 0 to 220, the page number 284 to
    // 484 and the version 548 to 768, so they do not overlap. The bar code below runs from 294 to
    // 474 and ends at 42 of the band's 44.
    ReportBand& f = Report->pageFooterBand();
    f.setHeight(44);
    PrintDateTime = f.add<ReportSystemVariable>(QStringLiteral("PrintDateTime"),
                                                ReportSystemVariable::PrintDateTime);
    PrintDateTime->setGeometry(0, 4, 220, 14);
    PrintDateTime->setFont(reportFont(8));
    PrintDateTime->setDisplayFormat(QStringLiteral("MM/dd/yyyy h:mm AP"));
    PageDescription = f.add<ReportSystemVariable>(QStringLiteral("PageDescription"),
                                                  ReportSystemVariable::PageNofM);
    PageDescription->setGeometry(kPageWidth / 2 - 100, 4, 200, 14);
    PageDescription->setFont(reportFont(8));
    PageDescription->setAlignment(Qt::AlignCenter);
    VersionLabel = addLabel<ReportLabel>(
        f, QStringLiteral("VersionLabel"),
        Versions().ShortVersionText + (PublicEdition() ? QStringLiteral(" PUBLIC") : QString()),
        {kPageWidth - 220, 4, 220, 14});
    VersionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ppBarCode1 = f.add<ReportBarCode>(QStringLiteral("ppBarCode1"));
    ppBarCode1->setGeometry(kPageWidth / 2 - 90, 20, 180, 22);
    ppBarCode1->setFont(reportFont(6));
}

// --- Settings ---------------------------------------------------------------

IniFile& TbaseReport::settings() {
    // The file is opened on first need. Execute, SavePdfCopy, PrintToGraphic and printDirect drop
    // the object when they finish, so a reference taken from here must not be kept beyond the run.
    if (!SettingsFile)
        SettingsFile = std::make_unique<IniFile>(ReportOutput::SettingsFileName());
    return *SettingsFile;
}

void TbaseReport::LoadSettings() {
    IniFile& ini = settings();
    // Another window may have changed the file since it was opened.
    ini.reload();
    // The caption is the section name, so it must be final before the settings are read, and
    // reports with the same caption share their settings.
    const QString section = windowTitle();
    // A report without a stored choice starts with 1, the screen.
    ReportOutput::ChooseDevice(ini.readInteger(section, QStringLiteral("OutputDevice"), 1),
                               rbScreen, rbPrinter, rbFile);
    cbFileType->setCurrentIndex(ini.readInteger(section, QStringLiteral("FileType"), 1));
    edFilename->setText(
        ReportOutput::WithoutQuotes(ini.readString(section, QStringLiteral("Filename"))));
    // The logo comes from the common "Reports" section, not from the report's own. A path that is
    // empty or names no file leaves the image as it was.
    const QString logo = ini.readString(QStringLiteral("Reports"), QStringLiteral("ReportLogo"));
    if (!logo.isEmpty() && QFileInfo(logo).isFile())
        NVRLogo->loadFile(logo);
    // This has to follow the loading, because in the public edition it clears the logo that was
    // just read.
    ApplyEditionHeader();
}

void TbaseReport::ApplyEditionHeader() {
    // Only the public edition's reports say they are not official, and they
    // never carry the agency's logo; every way to print passes here.
    if (PublicEdition()) {
        NVRLogo->setVisible(false);
        NVRLogo->clear();
    } else {
        NVRLogo->setVisible(true);
    }
    Disclaimer->setVisible(PublicEdition());
}

void TbaseReport::SaveSettings() {
    IniFile& ini = settings();
    const QString section = windowTitle();
    ini.writeInteger(section, QStringLiteral("OutputDevice"),
                     ReportOutput::ChosenDevice(rbScreen, rbPrinter, rbFile));
    // The position in the list is stored, not the text, so LoadSettings can hand it straight back
    // to the combo box.
    ini.writeInteger(section, QStringLiteral("FileType"), cbFileType->currentIndex());
    ini.writeString(section, QStringLiteral("Filename"),
                    ReportOutput::WithoutQuotes(edFilename->text()));
}

void TbaseReport::ResetSettingsPage() {
    PageControl->setCurrentWidget(tabSettings);
    cbFileType->setCurrentIndex(0);
    // The default name is built from the caption, so "Part A" gives "Part A.pdf" in the program's
    // folder. The extension matches index 0, "PDF File", which is chosen just above.
    edFilename->setText(
        QDir(ProgramFolder::path()).filePath(windowTitle() + QStringLiteral(".pdf")));
    cbDuplex->setCurrentIndex(0);
    edPage->clear();
    stSettings->setCurrentWidget(gbScreenSettings);
}

// --- Entry points -------------------------------------------------------------

bool TbaseReport::Execute(const QString& revKey, bool showDialog, bool toScreen, bool required) {
    // These flags are cleared first so that a form used for a second run does not report the
    // outcome of the first.
    Required = required;
    Cancelled = false;
    m_ran = false;
    Prepare(revKey, toScreen);
    bool ran = false;
    // CanExecute is asked after Prepare, when RevKey and the dialog already stand for this run.
    if (CanExecute()) {
        if (showDialog) {
            // With the dialog, the printing happens inside the modal loop, in acOkExecute; here
            // only the outcome is collected. A result other than mrOk counts as cancelled. OK on a
            // report without data gives Cancelled false and ran false, so a caller can tell the
            // two apart.
            const int result = ShowModal();
            Cancelled = result != mrOk;
            ran = !Cancelled && m_ran;
        } else {
            ran = RunReport();
        }
    }
    SettingsFile.reset();
    return ran;
}

// Later steps win over earlier ones: the stored settings are loaded, the page is reset to its
// defaults, and then toScreen decides the device and the option. Reordering them would change what
// the dialog shows on opening.
void TbaseReport::Prepare(const QString& revKey, bool toScreen) {
    RevKey = revKey;
    LoadSettings();
    ResetSettingsPage();
    selectDevice(toScreen ? QStringLiteral("Screen") : QStringLiteral("Printer"));
    (toScreen ? rbScreen : rbPrinter)->setChecked(true);
    // Checking an option that is already checked signals nothing, so the settings group is brought
    // to the front explicitly.
    ChangeOutput();
}

void TbaseReport::SetPrintDateTime(const QDateTime& at) {
    Report->setPrintDateTime(at);
}

Query& TbaseReport::OpenData(const QString& revKey) {
    // The key is set first because PrepareData takes no argument and can learn the review only
    // from the form. The query returned still belongs to the form.
    RevKey = revKey;
    PrepareData();
    qyReport->open();
    return *qyReport;
}

// The base form has no prerequisite, so a run that asks for the test simply goes on.
bool TbaseReport::CheckPrerequisites(const QString&) {
    return true;
}

// The suffix goes in as a part of the name and comes back as the file name: key "ABC1" with
// "PartA" returns "ABC1_PartA.pdf". It is replaced even when the result is false, so a caller that
// tries again must set it anew.
bool TbaseReport::SavePdfCopy(const QString& revKey, QString& suffix) {
    RevKey = revKey;
    LoadSettings();
    ResetSettingsPage();
    // With the screen option chosen, the ApplyOutput call inside prepareRun leaves the output's
    // file and printer names alone; PrintToPdf then sets the PDF device.
    rbScreen->setChecked(true);
    QString fileName;
    const bool written = GeneratePdf(suffix, fileName);
    suffix = fileName;
    SettingsFile.reset();
    return written;
}

// A false result has several causes: a key unfit for a file name, an unknown review, no data, a
// failed output or no file afterwards. PdfFailed is set only for the failed output, so a caller
// can tell that case from the rest.
bool TbaseReport::GeneratePdf(const QString& suffix, QString& fileName) {
    PdfFailed = false;
    fileName = RevKey + QLatin1Char('_') + suffix + QStringLiteral(".pdf");
    // The key is tested before any database work, because a character such as a slash in it would
    // lead to another folder.
    if (!ReportOutput::IsFileNameSafeKey(RevKey)) {
        ShowWarning(QStringLiteral("The review key \"%1\" cannot be part of a file name, so no PDF "
                                   "file was written.")
                        .arg(RevKey));
        return false;
    }
    if (!prepareRun() || !HasData())
        return false;
    // The file device writes through the program's write path: when printing
    // returns, the file is whole; a failure is shown and told apart from a
    // report without data.
    if (!ReportOutput::Attempt([&] { PrintToPdf(fileName); }, ShowWarning)) {
        PdfFailed = true;
        return false;
    }
    // A print that returns without an error still counts as written only when the file is there.
    return QFileInfo(QDir(pdfFolder()).filePath(fileName)).isFile();
}

QString TbaseReport::pdfFolder() {
    return ProgramFolder::file(QStringLiteral("PDF"));
}

void TbaseReport::PrintToPdf(const QString& fileName) {
    LoadSettings();
    PageControl->setCurrentWidget(tabSettings);
    // mkpath also makes missing parent folders and succeeds when the folder already exists.
    QDir().mkpath(pdfFolder());
    Report->output().fileName = QDir(pdfFolder()).filePath(fileName);
    // LoadSettings may have chosen another option, but only ApplyOutput turns options into a
    // device, and it ran earlier in prepareRun. The device set here therefore stands for this
    // print.
    selectDevice(QStringLiteral("PDFFile"));
    Report->print();
}

// The caller supplies the whole file name and must have set RevKey before. This path does not go
// through prepareRun or Attempt, so there is no test for the review or for data, and an error
// while printing reaches the caller.
void TbaseReport::PrintToGraphic(const QString& fileName) {
    LoadSettings();
    PageControl->setCurrentWidget(tabSettings);
    Report->output().fileName = fileName;
    selectDevice(QStringLiteral("GraphicFile"));
    PrepareData();
    Report->print();
    SettingsFile.reset();
}

void TbaseReport::PreviewNow() {
    printDirect(QStringLiteral("Screen"));
}

void TbaseReport::PrintNow() {
    printDirect(QStringLiteral("Printer"));
}

// The device is given by the caller and the dialog's options are not applied. Unlike RunReport,
// this path stores no page count and tests neither the review nor the data.
void TbaseReport::printDirect(const QString& device) {
    LoadSettings();
    PageControl->setCurrentWidget(tabSettings);
    selectDevice(device);
    PrepareData();
    Report->print();
    MarkPrinted();
    SettingsFile.reset();
}

// --- The run ------------------------------------------------------------------

bool TbaseReport::prepareRun() {
    // A key that is not in REVIEW would print an empty header over no data.
    if (!dmRavloFrm->ReviewExists(RevKey)) {
        ShowWarning(QStringLiteral("The review \"%1\" was not found in the database.").arg(RevKey));
        return false;
    }
    // PrepareData runs before the dataset is fetched, so a report may point dsReport at another
    // dataset there and still have it opened and printed.
    PrepareData();
    ApplyOutput();
    Dataset* data = dsReport->dataset();
    if (data) {
        if (!data->isActive())
            data->open();
        // Going to the end and back visits the last record before HasData asks for the count, and
        // leaves the data on the first record for printing.
        data->last();
        data->first();
    }
    // The cursor is rebuilt only when the dataset is a different one. The report lets go of the
    // old cursor before it is freed, so it holds no dangling pointer in between.
    if (data != m_pipeDataset) {
        Report->setCursor(nullptr);
        pipeReport = data ? std::make_unique<ReportDatasetCursor>(*data) : nullptr;
        m_pipeDataset = data;
        Report->setCursor(pipeReport.get());
    }
    // PrepareData and ApplyOutput have run by now; whatever they did to the logo, the disclaimer
    // or the band's height is put back here.
    ApplyEditionHeader();
    HeaderBand->setHeight(kHeaderHeight);
    return true;
}

// A failed output is kept in m_outputFailed, by which acOkExecute decides whether the dialog stays
// open. Database errors pass through Attempt to the caller.
bool TbaseReport::printReport() {
    Report->setTitle(Title.isEmpty() ? ReportTitle->caption() : Title);
    // An output that cannot be written (file, printer, page list) counts as
    // nothing printed.
    m_outputFailed = !ReportOutput::Attempt([this] { Report->print(); }, ShowWarning);
    return !m_outputFailed;
}

bool TbaseReport::RunReport() {
    // The flag is cleared before the early returns, so that a missing review or an empty report is
    // not taken for a failed output.
    m_outputFailed = false;
    if (!prepareRun() || !HasData())
        return false;
    if (!printReport())
        return false;
    // The title from the header is taken over only when none was given. It then stays on the form
    // and is the key under which the page count is stored.
    if (Title.isEmpty())
        Title = ReportTitle->caption();
    if (StatusField != QLatin1String("S_RECEIPT"))
        StorePageCount(RevKey, Title, Report->pageCount());
    MarkPrinted();
    return true;
}

void TbaseReport::selectDevice(const QString& device) {
    Report->output().deviceType = device;
}

// Only the fields of the chosen kind of output are written; the others keep their earlier values.
// The header is filled at the end, whatever the output, so it follows the current RevKey.
void TbaseReport::ApplyOutput() {
    ReportOutputSettings& out = Report->output();
    if (rbScreen->isChecked()) {
        out.deviceType = QStringLiteral("Screen");
    } else if (rbPrinter->isChecked()) {
        out.deviceType = QStringLiteral("Printer");
        out.printerName = cbPrinters->currentText();
        out.copies = seCopies->value();
        const int duplex = cbDuplex->currentIndex();
        out.duplex = duplex == 1   ? ReportOutputSettings::Duplex::Horizontal
                     : duplex == 2 ? ReportOutputSettings::Duplex::Vertical
                                   : ReportOutputSettings::Duplex::None;
    } else if (rbFile->isChecked()) {
        const int type = cbFileType->currentIndex();
        // With no type selected the index is -1, and the device set earlier remains.
        if (type >= 0 && type < kFileDevices.size())
            out.deviceType = kFileDevices.at(type);
        out.fileName = ReportOutput::WithoutQuotes(edFilename->text());
    }
    FillHeader();
}

bool TbaseReport::HasData() {
    // A dataset that is missing or not open counts as no data, so this must follow prepareRun,
    // which opens it.
    Dataset* data = dsReport->dataset();
    if (data && data->isActive() && data->recordCount() > 0)
        return true;
    ShowWarning(ReportOutput::kNoData);
    return false;
}

void TbaseReport::setHeaderItems(THeaderItems items) {
    m_headerItems = items;
    // The header is refreshed at once, and that runs the header query too, so the data module must
    // exist by then.
    FillHeader();
}

void TbaseReport::FillHeader() {
    const auto shows = [this](THeaderItem i) { return m_headerItems.contains(i); };
    // Visibility, positions and bar code are set before the query, so they hold even when the
    // review has no row.
    CarrierName->setVisible(shows(THeaderItem::hiName));
    lbNVRTitle->setVisible(shows(THeaderItem::hiNavroNumber));
    NAVRONumber->setVisible(shows(THeaderItem::hiNavroNumber));
    lbStateTitle->setVisible(shows(THeaderItem::hiStateNumber));
    StateNumber->setVisible(shows(THeaderItem::hiStateNumber));
    lbTrackingNumber->setVisible(shows(THeaderItem::hiTrackingNumber));
    TrackingNumber->setVisible(shows(THeaderItem::hiTrackingNumber));
    lbRevDateTitle->setVisible(shows(THeaderItem::hiReviewDate));
    ReviewDate->setVisible(shows(THeaderItem::hiReviewDate));
    ReportTitle->setLeft(65);
    ReportTitle->setTop(65);
    ReportSubTitle->setLeft(65);
    ReportSubTitle->setTop(88);
    ppBarCode1->setData(RevKey);

    Database& db = dmRavloFrm->dbRavloData();
    const QList<QVariantList> rows = db.rows(HeaderSql(), {{QStringLiteral("REVKEY"), RevKey}});
    if (rows.isEmpty())
        return;  // the labels stay as designed
    // The values are matched to these names by position, so the list must follow the column order
    // of HeaderSql: the second value becomes "NAME_DBA". Names beyond the end of a shorter row are
    // left out of the map.
    static const QStringList columns = {"NAME_",   "NAME_DBA", "FED_NUM",    "PLACE",    "OPTYPE",
                                        "ST_NUM",  "RFC_NUM",  "CANADA_NUM", "APPL_NUM", "COUNTRY",
                                        "REVTYPE", "REVTYPE2", "REVDATE"};
    QVariantMap row;
    for (int i = 0; i < columns.size() && i < rows.first().size(); ++i)
        row.insert(columns.at(i), rows.first().at(i));
    const THeaderTexts t = HeaderTextsFor(row);
    CarrierName->setCaption(t.CarrierName);
    lbNVRTitle->setCaption(t.NvrTitle);
    NAVRONumber->setCaption(t.NvrNumber);
    lbTrackingNumber->setCaption(t.TrackingTitle);
    TrackingNumber->setCaption(t.TrackingNumber);
    lbStateTitle->setCaption(t.StateTitle);
    StateNumber->setCaption(t.StateNumber);
    ReviewDate->setCaption(t.ReviewDate);
}

// This only rereads the review table, and only when it is open; it writes no status itself.
void TbaseReport::MarkPrinted() {
    if (dmRavloFrm->tblReview->isActive())
        dmRavloFrm->tblReview->refresh();
}

void TbaseReport::MarkStatusPrinted(const QString& statusColumn, bool recommendationsAgain) {
    Database& db = dmRavloFrm->dbRavloData();
    // A column name cannot be bound as a parameter, so it goes through checkedColumn before it
    // becomes part of the statement.
    const QString column = db.checkedColumn(QStringLiteral("REVIEW"), statusColumn);
    QString sql = QStringLiteral("update REVIEW set %1 = :PRINTED").arg(column);
    Params params{{QStringLiteral("PRINTED"), QStringLiteral("P")},
                  {QStringLiteral("REVKEY"), RevKey}};
    // For "S_B" this gives "update REVIEW set S_B = :PRINTED, S_RCMD = :AGAIN where REVKEY =
    // :REVKEY". The flag must not be combined with S_RCMD as the status column, which would then
    // be named twice.
    if (recommendationsAgain) {
        sql += QStringLiteral(", S_RCMD = :AGAIN");
        params.insert(QStringLiteral("AGAIN"), QStringLiteral("N"));
    }
    dmRavloFrm->ExecSQL(sql + QStringLiteral(" where REVKEY = :REVKEY"), params);
}

void TbaseReport::ReportBeforePrint() {
    ReportOutputSettings& out = Report->output();
    // The page list holds for the printer alone. For other devices it is emptied, so that a range
    // still standing in the box, such as "1-3", does not shorten a preview or a file.
    out.pageList =
        out.deviceType == QLatin1String("Printer") ? edPage->text().trimmed() : QString();
}

// --- Dialog -----------------------------------------------------------------

void TbaseReport::ChangeOutput() {
    // The screen group is also the fallback when no option is chosen.
    if (rbPrinter->isChecked())
        stSettings->setCurrentWidget(gbPrinterSettings);
    else if (rbFile->isChecked())
        stSettings->setCurrentWidget(gbFileSettings);
    else
        stSettings->setCurrentWidget(gbScreenSettings);
}

void TbaseReport::acOkExecute() {
    // An OK that stops at one of the checks below must not leave the result of an earlier attempt
    // behind.
    m_ran = false;
    if (rbFile->isChecked() &&
        (cbFileType->currentText().isEmpty() || edFilename->text().trimmed().isEmpty())) {
        ShowWarning(ReportOutput::kFileRequired);
        return;
    }
    if (rbPrinter->isChecked()) {
        // The parsed pages are not used here; the call only finds a malformed list while the
        // dialog is still open. ReportBeforePrint later passes on the text itself.
        if (!ReportOutput::Attempt([this] { parsePageList(edPage->text()); }, ShowWarning))
            return;
        // No printer to choose: OK goes nowhere, and the user is told why.
        if (cbPrinters->count() == 0) {
            // When the list of printers could not be read, that reason is shown instead of the
            // claim that none is installed.
            ShowWarning(cbPrinters->listFailure().isEmpty() ? NoPrinterInstalledText()
                                                            : cbPrinters->listFailure());
            return;
        }
    }
    Report->output().showPrintDialog = rbScreen->isChecked();
    m_ran = RunReport();
    // The user may choose another file or printer when the output failed.
    if (m_outputFailed)
        return;
    // The dialog also closes when there was nothing to print; m_ran is false then, and Execute
    // returns it.
    setModalResult(mrOk);
}

void TbaseReport::acCancelExecute() {
    setModalResult(mrCancel);
}

void TbaseReport::browseOutputFile() {
    const QString name = QFileDialog::getSaveFileName(
        this, QStringLiteral("Output File"), ReportOutput::WithoutQuotes(edFilename->text()));
    // A cancelled file dialog returns an empty name, and the box then keeps its text.
    if (!name.isEmpty())
        edFilename->setText(name);
}

void TbaseReport::showEvent(QShowEvent* event) {
    TbaseForm::showEvent(event);
    // The dialog is as large as its options need, now and after every
    // choice that shows or hides some; the user does not resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Activating the layout applies the fixed size now, so that the centring works with the final
    // size.
    layout()->activate();
    CenterOnMainForm();
}

void TbaseReport::closeEvent(QCloseEvent* event) {
    // Saving does not look at the modal result, so a close after Cancel stores the settings too.
    StoreOnClosing(QStringLiteral("The report's settings"), [this] { SaveSettings(); });
    TbaseForm::closeEvent(event);
}
