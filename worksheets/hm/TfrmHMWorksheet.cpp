/*
 * Runs the hazardous materials worksheet of one review: a side bar of commands and a page for each
 * section. The constructor builds the window without a review; OpenWorksheet then sets the review
 * key, picks the first page and has BuildWorksheet fill the pages with lists, notes and numbers
 * checked. Section commands reread the employees before showing a page that depends on them.
 * Adding and editing papers or training records passes a guard that looks at the number checked.
 * WorksheetClosing writes what is still pending, closes the lists and then removes records and
 * answers that no longer belong. The key m_revKey and the flag m_built tie these stages together.
 */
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

#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/LostConnection.h"
#include "app/forms/TbaseRavloDialog.h"
#include "app/notes/TMainForm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/TExplorerBar.h"
#include "platform/ui/TExplorerGroup.h"
#include "review/ReviewHooks.h"
#include "review/drivers/TbrwDrivers.h"
#include "review/drivers/TdmDrgWks.h"
#include "worksheets/common/CompanyWksData.h"
#include "worksheets/common/WorksheetFrame.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/drivers/TbrwWorksheetDrivers.h"
#include "worksheets/hm/HMStore.h"
#include "worksheets/hm/TdlgHMGeneralQuestion.h"
#include "worksheets/hm/TdlgHMShippingPaper.h"
#include "worksheets/hm/TdlgHMTraining.h"
#include "worksheets/hm/TdmHMWks.h"

namespace {
// The form reads the HM employees for itself, apart from the lists' data modules, to decide
// whether the paper and training sections can be shown.
const char* kHMEmployees =
    "select DRKEY, LNAME || ', ' || FNAME as FULLNAME, HIREDATE, LEAVEDATE, REHIRE, REVKEY, SSN "
    "from DRDATA where REVKEY = :REVKEY and HM in ('T','1','Y') order by 2";
}

// The queries are made but not opened, because the review is not known before OpenWorksheet.
TfrmHMWorksheet::TfrmHMWorksheet(QWidget* owner, bool asMdiChild, Database* db)
    : TSyncForm(owner, asMdiChild, true, db) {
    setObjectName(QStringLiteral("frmHMWorksheet"));
    setWindowTitle(QStringLiteral("Hazardous Materials Worksheet"));
    Database& d = database();
    qyHMDrData = new Query(d, QLatin1String(kHMEmployees), this);
    qyHMDrData->setObjectName(QStringLiteral("qyHMDrData"));
    qyHMLookup = new Query(d, QStringLiteral("select text from hmref"), this);
    qyHMLookup->setObjectName(QStringLiteral("qyHMLookup"));
    qyHMLookup->afterOpen = [](Dataset& ds) {
        if (Field* f = ds.findField(QStringLiteral("TEXT")))
            f->setDisplayLabel(QStringLiteral("Description"));
    };
    // The notes get a function instead of a key: m_revKey is still empty here and is read when the
    // function is called.
    tbNotes = wks::WorksheetNotes(
        d, QStringLiteral("HM"), [this] { return m_revKey; }, this);
    dsNotes = new DataSource(tbNotes, this);
    qySynchRules = new Query(d, hm::store::RuleQuerySql(), this);
    qySynchRules->setObjectName(QStringLiteral("qySynchRules"));
    // The guards report through this function, so another one can be put in its place without
    // touching them.
    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    buildWindow();
}

// The order matters: the actions come first because the links of the side bar need them, then the
// frame, because the groups and pages are added to its parts. The report commands are set last,
// when their actions exist.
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
    // The class name is copied into the action's function, but m_revKey is read when the command
    // is run, so it gives the review open at that time.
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

    Frame = wks::BuildWorksheetFrame(this, 210);
    ExplorerBar = Frame.ExplorerBar;
    pnlTitle = Frame.pnlTitle;
    pcWorksheet = Frame.pcWorksheet;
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
    // The label is placed by hand and ends at 30 + 54 = 84. The group's minimum height of 92
    // leaves 8 pixels below it.
    lblSystemMessage->setGeometry(10, 30, 190, 54);
    grpSystemMessage->setMinimumHeight(92);
    grpNavigation = wks::AddGroup(ExplorerBar, "grpNavigation", QStringLiteral("Navigation"));
    wks::AddLinks(grpNavigation, {acExit});

    tsGeneral = Frame.AddPage("tsGeneral");
    tsShippingPapers = Frame.AddPage("tsShippingPapers");
    // The number boxes are part of the window and empty at first; BuildWorksheet puts the review's
    // stored numbers in them.
    edNumShippingPapersChecked =
        wks::NumberCheckedEdit(tsShippingPapers, "edNumShippingPapersChecked");
    tsShippingPapers->layout()->addWidget(wks::NumberCheckedPanel(
        tsShippingPapers, QStringLiteral("Number of shipping papers checked"),
        edNumShippingPapersChecked));
    tsTraining = Frame.AddPage("tsTraining");
    edNumTrainingRecordsChecked = wks::NumberCheckedEdit(tsTraining, "edNumTrainingRecordsChecked");
    tsTraining->layout()->addWidget(
        wks::NumberCheckedPanel(tsTraining, QStringLiteral("Number of training records checked"),
                                edNumTrainingRecordsChecked));
    tsWorksheetDrivers = Frame.AddPage("tsWorksheetDrivers");
    tsAllDrivers = Frame.AddPage("tsAllDrivers");
    tsNotes = Frame.AddPage("tsNotes");
    resize(1000, 660);
    // Reports can become available or go away while the window is open, so the commands follow the
    // notifier. The direct call afterwards sets the state at the start.
    connect(ReviewHooks::notifier(), &ReviewHooks::Notifier::changed, this,
            &TfrmHMWorksheet::updateReportCommands);
    updateReportCommands();
}

// Enables a report command only while its class is registered. The class names are written here
// and in buildWindow and must agree, or a command would be judged by a different report from the
// one it runs.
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
    // Set before anything else, because BuildWorksheet and the notes read it.
    m_revKey = revKey;
    // With 3 HM employees the worksheet starts at the general questions; with 0 it starts at the
    // employee list and shows the message about disabled options, since papers and training
    // records need an employee.
    if (hm::store::HMEmployeeCount(database(), revKey) > 0) {
        Frame.ShowPage(tsGeneral, QStringLiteral("   General"));
        grpSystemMessage->hide();
    } else {
        Frame.ShowPage(tsWorksheetDrivers, QStringLiteral("   Worksheet Employee"));
        grpSystemMessage->show();
    }
    BuildWorksheet();
    QApplication::processEvents();
    ExplorerBar->update();
    ShowForm();
}

// Puts the guards in place of the list's own reaction to Add and Edit. Only connections whose
// receiver is the list are cut. If they stayed, a click would reach the list even when the guard
// refuses it, and twice when it does not. Call it after ShowWithDialog, once the list is set up.
void TfrmHMWorksheet::guardList(TbaseRavloBrowse* list, bool papers) {
    QObject::disconnect(list->acAdd, &QAction::triggered, list, nullptr);
    QObject::disconnect(list->acEdit, &QAction::triggered, list, nullptr);
    connect(list->acAdd, &QAction::triggered, this, [this, papers] { GuardedAdd(papers); });
    connect(list->acEdit, &QAction::triggered, this, [this, papers] { GuardedEdit(papers); });
    // A double click is another way to edit, so it has to pass the same guard.
    list->setOnRowDblClick([this, papers] { GuardedEdit(papers); });
}

// Needs m_revKey and the window of buildWindow. The steps go from the data to the lists, and
// m_built is set at the very end, so a build that fails halfway does not count as built.
void TfrmHMWorksheet::BuildWorksheet() {
    Database& db = database();
    // The pointer and the key are copied into the module function below, so that it does not refer
    // to locals of this method.
    Database* dbp = &db;
    const QString rev = m_revKey;
    // 1. The general answers of a review without answers.
    if (hm::store::SeedGeneralAnswers(db, m_revKey) > 0)
        db.commitRetaining();
    // 2. The hazard classes, the note. The rules are read when the worksheet
    // closes, the employees when a section of theirs is shown.
    qyHMLookup->open();
    // The parameter has to be set before the open, or the query would not read this review's note.
    tbNotes->setParam(QStringLiteral("REVKEY"), m_revKey);
    tbNotes->open();
    // 3. The notes editor.
    frmNotes = wks::EmbedNotesEditor(this, tsNotes, dsNotes);
    // 4. The embedded lists, each with its own data module that opens only the list's rows.
    auto module = [dbp, rev](QObject* owner) -> QObject* {
        return new TdmHMWks(owner, dbp, rev, TdmHMWks::Opening::OnDemand);
    };
    brwHMGeneral =
        wks::EmbedList(this, tsGeneral, "brwHMGeneral", QStringLiteral("Program Questions"));
    brwHMGeneral->KeyFields = {"REVKEY", "KEYQUESTION"};
    brwHMGeneral->HiddenFields = {"REVKEY", "KEYQUESTION", "DRKEY", "COMMENTS"};
    brwHMGeneral->ShowWithDialog(
        [](QWidget* o) -> TbaseRavloDialog* { return new TdlgHMGeneralQuestion(o); }, module,
        QStringLiteral("tbGeneral"));
    // General answers belong to a fixed set of questions and are made by SeedGeneralAnswers. The
    // tbGeneral query has only an update statement, so there is nothing for Add and Delete to do.
    brwHMGeneral->acAdd->setVisible(false);
    brwHMGeneral->acDelete->setVisible(false);
    wks::ShowCheckBoxColumns(brwHMGeneral, {QStringLiteral("ANSWER")}, 10);
    // A question wraps over as many lines as it needs (a handful of rows).
    brwHMGeneral->BrowseGrid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setProperty("HelpContext", 125);

    // The worksheet's employees: the HM list of the worksheet driver module; a delete there takes
    // people off the worksheet, never out of the review.
    // The two employee lists show the same rows: each reads when its page shows.
    auto* worksheetDrivers = new TbrwWorksheetDrivers(this);
    // Set before ShowOwnDrivers, so that it already holds when the list is set up.
    worksheetDrivers->ReadWhenShown = true;
    worksheetDrivers->ShowOwnDrivers(QStringLiteral("brwHMWorksheetDrivers"), tsWorksheetDrivers,
                                     QStringLiteral("HM"), QStringLiteral("Worksheet Employees"));
    brwHMWorksheetDrivers = worksheetDrivers;

    brwShippingPapers = wks::EmbedList(this, tsShippingPapers, "brwShippingPapers",
                                       QStringLiteral("HM Shipping Papers"));
    brwShippingPapers->DeleteTable = QStringLiteral("hmwks_shipping_paper_data");
    // A record is identified by both columns; the update and delete statements of the data module
    // use the same pair.
    brwShippingPapers->KeyFields = {"KEY_SHIPPING_PAPER", "REVKEY"};
    // The keys and most marks stay out of the list. HAZARDOUS_WASTE_MANIFEST is left visible and
    // is shown as a check box below.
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

    brwTraining = wks::EmbedList(this, tsTraining, "brwTraining", QStringLiteral("HM Training"));
    brwTraining->DeleteTable = QStringLiteral("hmwks_training_data");
    brwTraining->KeyFields = {"KEY_TRAINING", "REVKEY"};
    brwTraining->HiddenFields = {"KEY_TRAINING", "REVKEY", "DRKEY"};
    brwTraining->ShowWithDialog(
        [](QWidget* o) -> TbaseRavloDialog* { return new TdlgHMTraining(o); }, module,
        QStringLiteral("tbTraining"));
    guardList(brwTraining, false);

    // This page shows tbDrivers, which holds the review's drivers without regard to their HM mark,
    // unlike the worksheet employees' page.
    brwHMDriverList = wks::EmbedList(new TbrwDrivers(this, false, false), tsAllDrivers,
                                     "brwHMDriverList", QStringLiteral("HM Employees"));
    brwHMDriverList->ReadWhenShown = true;
    brwHMDriverList->ShowWithDialog({}, module, QStringLiteral("tbDrivers"));

    // 5. The numbers checked.
    const QVariantList checked = CompanyWksData::Read(
        db, m_revKey, {QStringLiteral("HM_SHIP_PAPER_CHKD"), QStringLiteral("HM_TRAIN_RCRD_CHKD")});
    // The values come in the order in which the columns were asked for: checked[0] is the papers,
    // checked[1] the training records.
    edNumShippingPapersChecked->setText(QString::number(CompanyWksData::CountOf(checked[0])));
    edNumTrainingRecordsChecked->setText(QString::number(CompanyWksData::CountOf(checked[1])));
    // Typed here, they are the worksheet's own to write (also once a lost
    // connection is back).
    for (QWidget* w : {edNumShippingPapersChecked, edNumTrainingRecordsChecked})
        KeepTyping(w, [this] { writeNumbersChecked(); });
    const QList<QPair<QWidget*, int>> help{{tsGeneral, 125},        {tsWorksheetDrivers, 133},
                                           {tsShippingPapers, 130}, {tsTraining, 132},
                                           {tsAllDrivers, 124},     {tsNotes, 126}};
    for (const auto& [page, context] : help) wks::SetHelpContext(page, context);
    // From here on WorksheetClosing may write the numbers and remove records. Before this point
    // the boxes could still be empty, and writing them would replace the stored numbers.
    m_built = true;
}

// Closing and reopening makes the query read again, so employees added or taken off in the lists
// since the last reading are counted.
void TfrmHMWorksheet::reloadEmployees() {
    qyHMDrData->close();
    qyHMDrData->setParam(QStringLiteral("REVKEY"), m_revKey);
    qyHMDrData->open();
    database().commitRetaining();
}

// --- Sections ----------------------------------------------------------------------

void TfrmHMWorksheet::acGeneralExecute() {
    // The general questions do not depend on an employee, so the page is shown whatever the
    // employee query finds, and the message is hidden without a test.
    brwHMGeneral->RefreshData();
    reloadEmployees();
    grpSystemMessage->hide();
    Frame.ShowPage(tsGeneral, QStringLiteral("   General"));
}

// Prepares the paper or training section and tells whether it may be shown. With no HM employee
// the message appears, the list is not refreshed and the result is false, so the caller stays on
// the present page. With at least one, the message goes and the list is read again.
bool TfrmHMWorksheet::employeeSection(bool papers) {
    reloadEmployees();
    // Comes before the refresh, so that the list shows the records as the clean-up leaves them.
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
        Frame.ShowPage(tsShippingPapers, QStringLiteral("   Shipping Papers"));
}

void TfrmHMWorksheet::acTrainingExecute() {
    pnlTitle->setText(QStringLiteral("   Training"));
    if (employeeSection(false))
        Frame.ShowPage(tsTraining, QStringLiteral("   Training"));
}

void TfrmHMWorksheet::acWorksheetDriversExecute() {
    brwHMWorksheetDrivers->RefreshData();
    brwHMWorksheetDrivers->update();
    Frame.ShowPage(tsWorksheetDrivers, QStringLiteral("   Worksheet Employees"));
}

// Just changes the page: the list has ReadWhenShown set, so it reads its rows when it appears.
void TfrmHMWorksheet::acAllDriversExecute() {
    Frame.ShowPage(tsAllDrivers, QStringLiteral("   All Employees"));
}

void TfrmHMWorksheet::acNotesExecute() {
    // The note is made ready before its page is shown. An edit still open at the end is posted by
    // WorksheetClosing.
    wks::EditWorksheetNote(tbNotes);
    Frame.ShowPage(tsNotes, QStringLiteral("Notes"));
}

// --- Guards ------------------------------------------------------------------------

void TfrmHMWorksheet::GuardedAdd(bool papers) {
    // The text in the box is tested, not the stored number, so a number typed a moment ago counts
    // already. An empty refusal means the list may go on to add; otherwise the text is shown and
    // nothing is opened.
    const QString refusal = hm::NumberCheckedRefusal(
        (papers ? edNumShippingPapersChecked : edNumTrainingRecordsChecked)->text(), papers);
    if (!refusal.isEmpty()) {
        Warn(refusal);
        return;
    }
    (papers ? brwShippingPapers : brwTraining)->acAddExecute();
}

// The same test as for adding, followed by a look at the list. Both the Edit action and a double
// click come here.
void TfrmHMWorksheet::GuardedEdit(bool papers) {
    const QString refusal = hm::NumberCheckedRefusal(
        (papers ? edNumShippingPapersChecked : edNumTrainingRecordsChecked)->text(), papers);
    if (!refusal.isEmpty()) {
        Warn(refusal);
        return;
    }
    TbaseRavloBrowse* list = papers ? brwShippingPapers : brwTraining;
    // A list that is empty or has no dataset has no row to edit, so the call ends without a
    // message.
    if (Dataset* ds = list->BrowseDataset(); ds && !ds->isEmpty())
        list->acEditExecute();
}

// --- Closing ---------------------------------------------------------------------------------

void TfrmHMWorksheet::writeNumbersChecked() {
    // Writes both numbers, even when only one was typed. It is called for typed changes and again
    // at closing, so it must give the same result when repeated. The typing is marked as written
    // only after the commit, when the values are in the database.
    Database& db = database();
    CompanyWksData::Write(db, m_revKey,
                          {{QStringLiteral("HM_SHIP_PAPER_CHKD"),
                            CompanyWksData::CheckedNumber(edNumShippingPapersChecked->text())},
                           {QStringLiteral("HM_TRAIN_RCRD_CHKD"),
                            CompanyWksData::CheckedNumber(edNumTrainingRecordsChecked->text())}});
    db.commitRetaining();
    TypingWritten(this);
}

// The order protects the data: numbers first, then the note, then the lists, and last the removal
// of leftover records. It also has to cope with a window that was never given a review or whose
// build did not finish, hence the tests of m_revKey, m_built and the pointers.
void TfrmHMWorksheet::WorksheetClosing() {
    Database& db = database();
    // The numbers checked, while the window is whole: a write refused leaves
    // it open as it was.
    if (m_built)
        writeNumbersChecked();
    // The rules are read for a review, so a window that never got one skips this.
    if (!m_revKey.isEmpty())
        ReloadRuleQuery(qySynchRules, m_revKey);
    qyHMLookup->close();
    // An open edit is posted before the commit below, so that the last text typed into the note is
    // part of it.
    if (tbNotes->isEditing())
        tbNotes->post();
    db.commitRetaining();
    tbNotes->close();
    if (frmNotes)
        frmNotes->close();
    // The lists are closed before records are removed, so none of them still has a row open that
    // is about to go. A pointer is null when BuildWorksheet did not get as far as that list.
    for (TbaseRavloBrowse* list :
         {brwHMGeneral, brwHMWorksheetDrivers, brwShippingPapers, brwTraining, brwHMDriverList})
        if (list)
            list->close();
    // Skipped for an unfinished build. Papers are handled first, then training records, each with
    // its own commit.
    if (m_built) {
        for (bool papers : {true, false}) {
            hm::store::RemoveRecordsOfFormerEmployees(db, m_revKey, papers);
            db.commitRetaining();
        }
        // Runs after the records of former employees are gone, so it judges the answers against
        // the records that remain.
        hm::store::CleanUpRecordAnswers(db, m_revKey);
        db.commitRetaining();
    }
    wks::EnableAuditStatusReport(true);
}

// Makes the form known under its class name. The string must stay the same as the name by which
// the worksheet is asked for.
void RegisterHMWorksheet() {
    wks::RegisterWorksheet<TfrmHMWorksheet>(QStringLiteral("TfrmHMWorksheet"));
}
