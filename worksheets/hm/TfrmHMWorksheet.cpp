#include "worksheets/hm/TfrmHMWorksheet.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "review/drivers/TbrwDrivers.h"
#include "worksheets/drivers/TbrwWorksheetDrivers.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/forms/TbaseRavloDialog.h"
#include "app/notes/TMainForm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/TExplorerBar.h"
#include "platform/ui/TExplorerGroup.h"
#include "review/ReviewHooks.h"
#include "review/drivers/TdmDrgWks.h"
#include "worksheets/common/CompanyWksData.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/hm/HMStore.h"
#include "worksheets/hm/TdlgHMGeneralQuestion.h"
#include "worksheets/hm/TdlgHMShippingPaper.h"
#include "worksheets/hm/TdlgHMTraining.h"
#include "worksheets/hm/TdmHMWks.h"

namespace {
const char* kHMEmployees =
    "select DRKEY, LNAME || ', ' || FNAME as FULLNAME, HIREDATE, LEAVEDATE, REHIRE, REVKEY, SSN "
    "from DRDATA where REVKEY = :REVKEY and HM in ('T','1','Y') order by 2";
}

TfrmHMWorksheet::TfrmHMWorksheet(QWidget* owner, bool asMdiChild, Database* db)
    : TSyncForm(owner, asMdiChild, true, db) {
    setObjectName(QStringLiteral("frmHMWorksheet"));
    setWindowTitle(QStringLiteral("Hazardous Materials Worksheet"));
    Database& d = database();
    qyHMDrData = new Query(d, QLatin1String(kHMEmployees), this);
    qyHMDrData->setObjectName(QStringLiteral("qyHMDrData"));
    qyHMDrDataShippingPaper = new Query(d, QLatin1String(kHMEmployees), this);
    qyHMDrDataShippingPaper->setObjectName(QStringLiteral("qyHMDrDataShippingPaper"));
    qyHMLookup = new Query(d, QStringLiteral("select text from hmref"), this);
    qyHMLookup->setObjectName(QStringLiteral("qyHMLookup"));
    qyHMLookup->afterOpen = [](Dataset& ds) {
        if (Field* f = ds.findField(QStringLiteral("TEXT")))
            f->setDisplayLabel(QStringLiteral("Description"));
    };
    tbNotes = new Query(d,
                        QStringLiteral("select RevKey, Source, Label, Tag, memo, Source2 from Note "
                                       "where RevKey = :REVKEY and Source = 'HM'"),
                        this);
    tbNotes->setObjectName(QStringLiteral("tbNotes"));
    tbNotes->setInsertSql(QStringLiteral(
        "insert into NOTE (REVKEY, SOURCE, LABEL, TAG, MEMO, SOURCE2) values (:REVKEY, :SOURCE, "
        ":LABEL, :TAG, :MEMO, :SOURCE2)"));
    tbNotes->setModifySql(QStringLiteral(
        "update NOTE set LABEL = :LABEL, TAG = :TAG, MEMO = :MEMO where REVKEY = :OLD_REVKEY and "
        "SOURCE = :OLD_SOURCE and SOURCE2 = :OLD_SOURCE2"));
    tbNotes->onNewRecord = [this](Dataset& n) {
        n.setValue(QStringLiteral("REVKEY"), m_revKey);
        n.setValue(QStringLiteral("SOURCE"), QStringLiteral("HM"));
        n.setValue(QStringLiteral("SOURCE2"), QStringLiteral("X"));
    };
    dsNotes = new DataSource(tbNotes, this);
    qySynchRules = new Query(d, hm::store::RuleQuerySql(), this);
    qySynchRules->setObjectName(QStringLiteral("qySynchRules"));
    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    buildWindow();
}

QWidget* TfrmHMWorksheet::addPage(const char* name) {
    auto* page = new QWidget(pcWorksheet);
    page->setObjectName(QLatin1String(name));
    new QVBoxLayout(page);
    page->layout()->setContentsMargins(0, 0, 0, 0);
    pcWorksheet->addWidget(page);
    return page;
}

void TfrmHMWorksheet::buildWindow() {
    using wks::AddAction;
    acGeneral = AddAction(this, "acGeneral", "General", [this] { acGeneralExecute(); });
    acShippingPapers = AddAction(this, "acShippingPapers", "Shipping Papers",
                                 [this] { acShippingPapersExecute(); });
    acTraining = AddAction(this, "acTraining", "Training", [this] { acTrainingExecute(); });
    acWorksheetDrivers = AddAction(this, "acWorksheetDrivers", "Worksheet Employees",
                                   [this] { acWorksheetDriversExecute(); });
    acNotes = AddAction(this, "acNotes", "Notes", [this] { acNotesExecute(); });
    acAllDrivers =
        AddAction(this, "acAllDrivers", "All Employees", [this] { acAllDriversExecute(); });
    auto report = [this](const char* name, const char* text, const char* cls) {
        const QString c = QLatin1String(cls);
        return AddAction(this, name, QLatin1String(text),
                         [this, c] { ReviewHooks::runReport(c, m_revKey, this); });
    };
    acRptGeneralViolations =
        report("acRptGeneralViolations", "General Violations ", "TrptHMGeneral");
    acRptShippingPapersByViolation =
        report("acRptShippingPapersByViolation", "Shipping Papers By Violation",
               "TrptHMShippingPaperByViolation");
    acRptViolationsByShippingPaper =
        report("acRptViolationsByShippingPaper", "Violations By Shipping Paper",
               "TrptHMViolationsByShippingPaper");
    acRptTrainingByViolation =
        report("acRptTrainingByViolation", "Training By Violation", "TrptHMTrainingByViolation");
    acRptViolationsByTraining =
        report("acRptViolationsByTraining", "Violations By Training", "TrptHMViolationsByTraining");
    acExit = AddAction(this, "acExit", "Exit", [this] { close(); });
    acExit->setShortcut(Qt::Key_Escape);

    ExplorerBar = new TExplorerBar(this);
    ExplorerBar->setObjectName(QStringLiteral("ExplorerBar"));
    ExplorerBar->setFixedWidth(210);
    grpSections = wks::AddGroup(ExplorerBar, "grpSections", QStringLiteral("Sections"));
    wks::AddLinks(grpSections, {acGeneral, acShippingPapers, acTraining, acWorksheetDrivers});
    grpTools = wks::AddGroup(ExplorerBar, "grpTools", QStringLiteral("Tools"));
    wks::AddLinks(grpTools, {acNotes, acAllDrivers});
    grpReports = wks::AddGroup(ExplorerBar, "grpReports", QStringLiteral("Reports"));
    wks::AddLinks(grpReports, {acRptGeneralViolations, acRptShippingPapersByViolation,
                               acRptViolationsByShippingPaper, acRptTrainingByViolation,
                               acRptViolationsByTraining});
    grpSystemMessage =
        wks::AddGroup(ExplorerBar, "grpSystemMessage", QStringLiteral("System Message"));
    lblSystemMessage = new QLabel(QStringLiteral("Some options have been disabled until worksheet "
                                                 "employee data has been entered."),
                                  grpSystemMessage);
    lblSystemMessage->setObjectName(QStringLiteral("lblSystemMessage"));
    lblSystemMessage->setWordWrap(true);
    lblSystemMessage->setGeometry(10, 30, 190, 54);
    grpSystemMessage->setMinimumHeight(92);
    grpNavigation = wks::AddGroup(ExplorerBar, "grpNavigation", QStringLiteral("Navigation"));
    wks::AddLinks(grpNavigation, {acExit});

    pnlTitle = new QLabel(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    QFont f = pnlTitle->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    pnlTitle->setFont(f);
    pnlTitle->setMinimumHeight(30);
    pcWorksheet = new QStackedWidget(this);
    pcWorksheet->setObjectName(QStringLiteral("pcWorksheet"));
    tsGeneral = addPage("tsGeneral");
    tsShippingPapers = addPage("tsShippingPapers");
    edNumShippingPapersChecked =
        wks::NumberCheckedEdit(tsShippingPapers, "edNumShippingPapersChecked");
    tsShippingPapers->layout()->addWidget(wks::NumberCheckedPanel(
        tsShippingPapers, QStringLiteral("Number of shipping papers checked"),
        edNumShippingPapersChecked));
    tsTraining = addPage("tsTraining");
    edNumTrainingRecordsChecked = wks::NumberCheckedEdit(tsTraining, "edNumTrainingRecordsChecked");
    tsTraining->layout()->addWidget(
        wks::NumberCheckedPanel(tsTraining, QStringLiteral("Number of training records checked"),
                                edNumTrainingRecordsChecked));
    tsWorksheetDrivers = addPage("tsWorksheetDrivers");
    tsAllDrivers = addPage("tsAllDrivers");
    tsNotes = addPage("tsNotes");

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(2);
    right->addWidget(pnlTitle);
    right->addWidget(pcWorksheet, 1);
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    main->addWidget(ExplorerBar);
    main->addLayout(right, 1);
    resize(1000, 660);
    connect(ReviewHooks::notifier(), &ReviewHooks::Notifier::changed, this,
            &TfrmHMWorksheet::updateReportCommands);
    updateReportCommands();
}

void TfrmHMWorksheet::updateReportCommands() {
    const QList<QPair<QAction*, const char*>> reports{
        {acRptGeneralViolations, "TrptHMGeneral"},
        {acRptShippingPapersByViolation, "TrptHMShippingPaperByViolation"},
        {acRptViolationsByShippingPaper, "TrptHMViolationsByShippingPaper"},
        {acRptTrainingByViolation, "TrptHMTrainingByViolation"},
        {acRptViolationsByTraining, "TrptHMViolationsByTraining"}};
    for (const auto& [action, cls] : reports)
        action->setEnabled(ReviewHooks::hasReport(QLatin1String(cls)));
}

// --- Opening ---------------------------------------------------------------------

void TfrmHMWorksheet::OpenWorksheet(const QString& revKey) {
    m_revKey = revKey;
    if (hm::store::HMEmployeeCount(database(), revKey) > 0) {
        pcWorksheet->setCurrentWidget(tsGeneral);
        pnlTitle->setText(QStringLiteral("   General"));
        grpSystemMessage->hide();
    } else {
        pcWorksheet->setCurrentWidget(tsWorksheetDrivers);
        pnlTitle->setText(QStringLiteral("   Worksheet Employee"));
        grpSystemMessage->show();
    }
    BuildWorksheet();
    QApplication::processEvents();
    ExplorerBar->update();
    ShowForm();
}

TbaseRavloBrowse* TfrmHMWorksheet::embedList(QWidget* page, const char* name,
                                             const QString& caption) {
    auto* list = new TbaseRavloBrowse(this, true, false);
    list->setObjectName(QLatin1String(name));
    list->setWindowTitle(caption);
    list->EmbedIn(page);
    page->layout()->addWidget(list);
    return list;
}

void TfrmHMWorksheet::guardList(TbaseRavloBrowse* list, bool papers) {
    QObject::disconnect(list->acAdd, &QAction::triggered, list, nullptr);
    QObject::disconnect(list->acEdit, &QAction::triggered, list, nullptr);
    connect(list->acAdd, &QAction::triggered, this, [this, papers] { GuardedAdd(papers); });
    connect(list->acEdit, &QAction::triggered, this, [this, papers] { GuardedEdit(papers); });
    list->OnRowDblClick = [this, papers] { GuardedEdit(papers); };
}

void TfrmHMWorksheet::BuildWorksheet() {
    Database& db = database();
    Database* dbp = &db;
    const QString rev = m_revKey;
    // 1. The general answers of a review without answers.
    if (!hm::store::HasAnyAnswer(db, m_revKey)) {
        hm::store::InsertGeneralAnswers(db, m_revKey);
        db.commitRetaining();
    }
    // 2. The hazard classes, the rules, the note.
    qyHMLookup->open();
    ReloadRuleQuery(qySynchRules, m_revKey);
    tbNotes->setParam(QStringLiteral("REVKEY"), m_revKey);
    tbNotes->open();
    reloadEmployees();
    // 3. The notes editor.
    frmNotes = new TMainForm(this, true, false);
    frmNotes->setObjectName(QStringLiteral("frmNotes"));
    frmNotes->EmbedIn(tsNotes);
    tsNotes->layout()->addWidget(frmNotes);
    frmNotes->Editor->setDataSource(dsNotes);
    frmNotes->Editor->setDataField(QStringLiteral("MEMO"));
    frmNotes->SetupRuler();
    // 4. The embedded lists, each with its own data module.
    auto module = [dbp, rev](QObject* owner) -> QObject* { return new TdmHMWks(owner, dbp, rev); };
    brwHMGeneral = embedList(tsGeneral, "brwHMGeneral", QStringLiteral("Program Questions"));
    brwHMGeneral->KeyFields = {"REVKEY", "KEYQUESTION"};
    brwHMGeneral->HiddenFields = {"REVKEY", "KEYQUESTION", "DRKEY", "COMMENTS"};
    brwHMGeneral->ShowWithDialog(
        [](QWidget* o) -> TbaseRavloDialog* { return new TdlgHMGeneralQuestion(o); }, module,
        QStringLiteral("tbGeneral"));
    brwHMGeneral->acAdd->setVisible(false);
    brwHMGeneral->acDelete->setVisible(false);
    wks::ShowCheckBoxColumns(brwHMGeneral, {QStringLiteral("ANSWER")}, 10);
    setProperty("HelpContext", 125);

    // The worksheet's employees: the HM list of the worksheet driver module; a delete there takes
    // people off the worksheet, never out of the review.
    auto* worksheetDrivers = new TbrwWorksheetDrivers(this);
    worksheetDrivers->DeleteTable = QStringLiteral("drdata");
    worksheetDrivers->KeyFields = {"DRKEY", "REVKEY"};
    worksheetDrivers->HiddenFields = {"DRKEY", "REVKEY", "HM"};
    worksheetDrivers->ShowForWorksheet(QStringLiteral("brwHMWorksheetDrivers"), tsWorksheetDrivers);
    worksheetDrivers->setWindowTitle(QStringLiteral("Worksheet Employees"));
    for (QAction* a : {worksheetDrivers->acAddToDQ, worksheetDrivers->acAddToDrug,
                       worksheetDrivers->acAddToHOS, worksheetDrivers->acAddToMnt,
                       worksheetDrivers->acAddToAcc, worksheetDrivers->acAddToHm})
        a->setVisible(false);
    brwHMWorksheetDrivers = worksheetDrivers;

    brwShippingPapers =
        embedList(tsShippingPapers, "brwShippingPapers", QStringLiteral("HM Shipping Papers"));
    brwShippingPapers->DeleteTable = QStringLiteral("hmwks_shipping_paper_data");
    brwShippingPapers->KeyFields = {"KEY_SHIPPING_PAPER", "REVKEY"};
    brwShippingPapers->HiddenFields = {"KEY_SHIPPING_PAPER",
                                       "REVKEY",
                                       "DRKEY",
                                       "NVR_E",
                                       "LIMITED_QUANTITY",
                                       "RQ",
                                       "RADIOACTIVE_MATERIAL",
                                       "ANHYDROUS_AMMONIA",
                                       "LPG",
                                       "TECHNICAL_NAME",
                                       "POISON",
                                       "PIH",
                                       "HOT"};
    brwShippingPapers->ShowWithDialog(
        [](QWidget* o) -> TbaseRavloDialog* { return new TdlgHMShippingPaper(o); }, module,
        QStringLiteral("tbShippingPapers"));
    wks::ShowCheckBoxColumns(brwShippingPapers, {QStringLiteral("HAZARDOUS_WASTE_MANIFEST")});
    guardList(brwShippingPapers, true);

    brwTraining = embedList(tsTraining, "brwTraining", QStringLiteral("HM Training"));
    brwTraining->DeleteTable = QStringLiteral("hmwks_training_data");
    brwTraining->KeyFields = {"KEY_TRAINING", "REVKEY"};
    brwTraining->HiddenFields = {"KEY_TRAINING", "REVKEY", "DRKEY"};
    brwTraining->ShowWithDialog(
        [](QWidget* o) -> TbaseRavloDialog* { return new TdlgHMTraining(o); }, module,
        QStringLiteral("tbTraining"));
    guardList(brwTraining, false);

    auto* allDrivers = new TbrwDrivers(this, false, false);
    allDrivers->setObjectName(QStringLiteral("brwHMDriverList"));
    allDrivers->setWindowTitle(QStringLiteral("HM Employees"));
    allDrivers->EmbedIn(tsAllDrivers);
    tsAllDrivers->layout()->addWidget(allDrivers);
    allDrivers->ShowWithDialog({}, module, QStringLiteral("tbDrivers"));
    brwHMDriverList = allDrivers;

    // 5. The numbers checked.
    edNumShippingPapersChecked->setText(QString::number(
        CompanyWksData::ReadCount(db, m_revKey, QStringLiteral("HM_SHIP_PAPER_CHKD"))));
    edNumTrainingRecordsChecked->setText(QString::number(
        CompanyWksData::ReadCount(db, m_revKey, QStringLiteral("HM_TRAIN_RCRD_CHKD"))));
    const QList<QPair<QWidget*, int>> help{{tsGeneral, 125},        {tsWorksheetDrivers, 133},
                                           {tsShippingPapers, 130}, {tsTraining, 132},
                                           {tsAllDrivers, 124},     {tsNotes, 126}};
    for (const auto& [page, context] : help) wks::SetHelpContext(page, context);
    m_built = true;
}

void TfrmHMWorksheet::reloadEmployees() {
    for (Query* q : {qyHMDrData, qyHMDrDataShippingPaper}) {
        q->close();
        q->setParam(QStringLiteral("REVKEY"), m_revKey);
        q->open();
    }
    database().commitRetaining();
}

void TfrmHMWorksheet::showPage(QWidget* page, const QString& title) {
    pnlTitle->setText(title);
    pcWorksheet->setCurrentWidget(page);
}

// --- Sections ----------------------------------------------------------------------

void TfrmHMWorksheet::acGeneralExecute() {
    brwHMGeneral->RefreshData();
    reloadEmployees();
    grpSystemMessage->hide();
    showPage(tsGeneral, QStringLiteral("   General"));
}

bool TfrmHMWorksheet::employeeSection(bool papers) {
    reloadEmployees();
    hm::store::CleanUpEmployees(database(), m_revKey, papers);
    const bool any = !qyHMDrData->isEmpty();
    grpSystemMessage->setVisible(!any);
    if (any)
        (papers ? brwShippingPapers : brwTraining)->RefreshData();
    return any;
}

void TfrmHMWorksheet::acShippingPapersExecute() {
    pnlTitle->setText(QStringLiteral("   Shipping Papers"));
    if (employeeSection(true))
        showPage(tsShippingPapers, QStringLiteral("   Shipping Papers"));
}

void TfrmHMWorksheet::acTrainingExecute() {
    pnlTitle->setText(QStringLiteral("   Training"));
    if (employeeSection(false))
        showPage(tsTraining, QStringLiteral("   Training"));
}

void TfrmHMWorksheet::acWorksheetDriversExecute() {
    brwHMWorksheetDrivers->RefreshData();
    brwHMWorksheetDrivers->update();
    showPage(tsWorksheetDrivers, QStringLiteral("   Worksheet Employees"));
}

void TfrmHMWorksheet::acAllDriversExecute() {
    showPage(tsAllDrivers, QStringLiteral("   All Employees"));
}

void TfrmHMWorksheet::acNotesExecute() {
    if (tbNotes->state() == Dataset::State::Insert)
        tbNotes->post();
    if (tbNotes->isEmpty())
        tbNotes->append();
    else
        tbNotes->edit();
    showPage(tsNotes, QStringLiteral("Notes"));
}

// --- Guards ------------------------------------------------------------------------

void TfrmHMWorksheet::GuardedAdd(bool papers) {
    const QString refusal = hm::NumberCheckedRefusal(
        (papers ? edNumShippingPapersChecked : edNumTrainingRecordsChecked)->text(), papers);
    if (!refusal.isEmpty()) {
        Warn(refusal);
        return;
    }
    (papers ? brwShippingPapers : brwTraining)->acAddExecute();
}

void TfrmHMWorksheet::GuardedEdit(bool papers) {
    const QString refusal = hm::NumberCheckedRefusal(
        (papers ? edNumShippingPapersChecked : edNumTrainingRecordsChecked)->text(), papers);
    if (!refusal.isEmpty()) {
        Warn(refusal);
        return;
    }
    TbaseRavloBrowse* list = papers ? brwShippingPapers : brwTraining;
    if (Dataset* ds = list->BrowseDataset(); ds && !ds->isEmpty())
        list->acEditExecute();
}

// --- Closing ---------------------------------------------------------------------------------

void TfrmHMWorksheet::WorksheetClosing() {
    Database& db = database();
    if (!m_revKey.isEmpty())
        ReloadRuleQuery(qySynchRules, m_revKey);
    qyHMLookup->close();
    if (tbNotes->isEditing())
        tbNotes->post();
    db.commitRetaining();
    tbNotes->close();
    if (frmNotes)
        frmNotes->close();
    for (TbaseRavloBrowse* list :
         {brwHMGeneral, brwHMWorksheetDrivers, brwShippingPapers, brwTraining, brwHMDriverList})
        if (list)
            list->close();
    if (m_built) {
        for (bool papers : {true, false}) {
            hm::store::RemoveRecordsOfFormerEmployees(db, m_revKey, papers);
            db.commitRetaining();
        }
        hm::store::CleanUpRecordAnswers(db, m_revKey);
        CompanyWksData::Write(
            db, m_revKey,
            {{QStringLiteral("HM_SHIP_PAPER_CHKD"),
              CompanyWksData::CheckedNumber(edNumShippingPapersChecked->text())},
             {QStringLiteral("HM_TRAIN_RCRD_CHKD"),
              CompanyWksData::CheckedNumber(edNumTrainingRecordsChecked->text())}});
        db.commitRetaining();
    }
    wks::EnableAuditStatusReport(true);
}


void RegisterHMWorksheet() {
    wks::RegisterWorksheet<TfrmHMWorksheet>(QStringLiteral("TfrmHMWorksheet"));
}
