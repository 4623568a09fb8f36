/*
 * Runs the drug and alcohol worksheet window of one review. The constructor prepares queries and
 * widgets; OpenWorksheet then takes the review key, and BuildWorksheet seeds answers, opens the
 * data row, makes the calculator and embeds the lists. Controls write to tbDrugData, whose field
 * events switch parts of the window on or off and rebuild the calculator. Each section command
 * first commits and rereads the drivers. WorksheetClosing posts the edits, closes the parts,
 * writes the random driver's row and reloads the rules, after which the further actions remove
 * violations of questions answered "F".
 */
#include "worksheets/drug/TdlgDrugWorksheet.h"

#include "worksheets/common/WorksheetFrame.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseRavloDialog.h"
#include "app/notes/TMainForm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/DbRadioGroup.h"
#include "platform/ui/TExplorerBar.h"
#include "platform/ui/TExplorerGroup.h"
#include "review/ReviewHooks.h"
#include "review/drivers/TbrwDrivers.h"
#include "review/drivers/TdmDrgWks.h"
#include "worksheets/common/RecordNote.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/drivers/TbrwWorksheetDrivers.h"
#include "worksheets/drug/DrugRules.h"
#include "worksheets/drug/DrugStore.h"
#include "worksheets/drug/TdlgPositiveRefused.h"
#include "worksheets/drug/TdlgPostAccident.h"
#include "worksheets/drug/TdlgPreEmployment.h"
#include "worksheets/drug/TdlgTestingCalculator.h"
#include "worksheets/drug/TdlgViolationQuestions.h"

namespace {

// Both names are keys into ReviewHooks: they decide whether the report command is enabled and
// which report it runs.
const char* kViolationsSummary = "TrptDrugViolationsSummary";
const char* kWorksheetReport = "TrptDrugAlcoholViolationSummary";
const QStringList kSubstances = {QStringLiteral("MARIJUANA"), QStringLiteral("COCAINE"),
                                 QStringLiteral("OPIATES"), QStringLiteral("PHENCYCLIDINE"),
                                 QStringLiteral("AMPHETAMINES")};

// Flags are stored as text, so null, "F" and an empty string all read as not set.
bool isSet(const QVariant& v) {
    return v.toString() == u"T";
}

// The record dialog maker of a finding list.
template <class Dialog>
TbaseRavloDialog* makeDialog(QWidget* owner) {
    return new Dialog(owner);
}

}  // namespace

// Nothing is opened here: the queries get their REVKEY in BuildWorksheet. buildWindow comes last
// because the controls it makes are bound to dsDrugData, which must exist by then.
TdlgDrugWorksheet::TdlgDrugWorksheet(QWidget* owner, bool asMdiChild, Database* db)
    : TSyncForm(owner, asMdiChild, true, db) {
    setObjectName(QStringLiteral("dlgDrugWorksheet"));
    setWindowTitle(QStringLiteral("Drug & Alcohol Worksheet"));
    setProperty("HelpContext", 96);
    Database& d = database();
    qyDrivers = new Query(d,
                          QStringLiteral("select DrKey, LName||', '||Fname as FullName,HireDate,"
                                         "LeaveDate,ReHire from DrData where RevKey = :REVKEY"),
                          this);
    qyDrivers->setObjectName(QStringLiteral("qyDrivers"));
    dsDrivers = new DataSource(qyDrivers, this);

    tbDrugData =
        new Query(d, QStringLiteral("select * from DRUGWKS_DATA where REVKEY = :REVKEY"), this);
    tbDrugData->setObjectName(QStringLiteral("tbDrugData"));
    // The review's one row is written, never deleted.
    tbDrugData->setWriteBack(QStringLiteral("DRUGWKS_DATA"), {QStringLiteral("REVKEY")}, {},
                             Query::KeysUnchanged | Query::NoDelete);
    // Defaults for a review's first opening. m_revKey has to be set by then, and "Q" starts the
    // calculator with 4 periods.
    tbDrugData->onNewRecord = [this](Dataset& r) {
        r.setValue(QStringLiteral("REVKEY"), m_revKey);
        for (const char* f : {"PROGRAM", "QUARTERLYREPORTS", "RANDOM"})
            r.setValue(QLatin1String(f), QStringLiteral("F"));
        r.setValue(QStringLiteral("TESTINGDONEBY"), QStringLiteral("I"));
        r.setValue(QStringLiteral("SELECTIONPERIOD"), QStringLiteral("Q"));
    };
    // The handlers are attached at each open and assigned rather than added, so opening the query
    // again leaves one handler per field. Those set through react ignore the field passed in and
    // read the current value from tbDrugData.
    tbDrugData->afterOpen = [this](Dataset& r) {
        auto react = [&r](const char* field, std::function<void()> handler) {
            r.fieldByName(QLatin1String(field))->onChange = [handler](Field&) { handler(); };
        };
        react("PROGRAM", [this] { programChanged(); });
        react("RANDOM", [this] { randomChanged(); });
        react("TESTINGDONEBY", [this] { testingDoneByChanged(); });
        react("SELECTIONPERIOD", [this] { selectionPeriodChanged(); });
        react("TOTALPOSITIVE", [this] { totalPositiveChanged(); });
        for (const QString& s : kSubstances)
            r.fieldByName(s)->onValidate = [this](Field& f, const QVariant& v) {
                // m_maxPositive is the stored total, or -1 while none is entered, which lifts the
                // upper limit. With a total of 3, a count of 3 passes and 4 raises the error; an
                // empty count is accepted whatever the total.
                if (m_maxPositive >= 0 && !v.isNull() && v.toInt() > m_maxPositive)
                    throw RavloError(QStringLiteral("%1 is not a valid value for field '%2'. The "
                                                    "allowed range is 0 to %3.")
                                         .arg(v.toString(), f.name())
                                         .arg(m_maxPositive));
            };
    };
    // An edit still open is posted and committed before the query closes, so closing or reopening
    // the row does not drop it.
    tbDrugData->beforeClose = [this](Dataset& r) {
        if (r.isEditing()) {
            r.post();
            database().commitRetaining();
        }
    };
    dsDrugData = new DataSource(tbDrugData, this);
    qyRules = new Query(d, drug::store::RuleQuerySql(), this);
    qyRules->setObjectName(QStringLiteral("qyRules"));
    Note = new RecordNote(d, QStringLiteral("DR"), this);
    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    buildWindow();
}

// --- The window --------------------------------------------------------------------------

void TdlgDrugWorksheet::buildWindow() {
    using wks::AddAction;
    auto action = [this](const char* name, const char* text, const char* keys, auto handler) {
        QAction* a = AddAction(this, name, QLatin1String(text), handler);
        if (*keys)
            a->setShortcut(QKeySequence(QLatin1String(keys)));
        return a;
    };
    acProgram = action("acProgram", "Program", "Ctrl+M", [this] { acProgramExecute(); });
    acRandom = action("acRandom", "Random", "Ctrl+R", [this] { acRandomExecute(); });
    acCalculator =
        action("acCalculator", "Random Calculator", "Ctrl+C", [this] { acCalculatorExecute(); });
    acPreEmployment =
        action("acPreEmployment", "Pre-employment", "Ctrl+E", [this] { acPreEmploymentExecute(); });
    acSuspicion =
        action("acSuspicion", "Reasonable Suspicion", "Ctrl+S", [this] { acSuspicionExecute(); });
    acPostAccident =
        action("acPostAccident", "Post Accident", "Ctrl+A", [this] { acPostAccidentExecute(); });
    acPositiveRefused = action("acPositiveRefused", "Positive/Refused", "Ctrl+P",
                               [this] { acPositiveRefusedExecute(); });
    acWorksheetDrivers = action("acWorksheetDrivers", "Worksheet Drivers", "",
                                [this] { acWorksheetDriversExecute(); });
    acNotes = action("acNotes", "Notes", "Ctrl+N", [this] { acNotesExecute(); });
    acAllDrivers =
        action("acAllDrivers", "All Drivers", "Ctrl+D", [this] { acAllDriversExecute(); });
    acViolationsSummary = action("acViolationsSummary", "Violations Summary", "Alt+S",
                                 [this] { acViolationsSummaryExecute(); });
    acWorksheetReport = action("acWorksheetReport", "Worksheet Report", "Alt+W",
                               [this] { acWorksheetReportExecute(); });
    acExit = action("acExit", "Exit", "Esc", [this] { close(); });

    // The actions exist before the frame because the link groups below are filled from them.
    Frame = wks::BuildWorksheetFrame(this, 210);
    ExplorerBar = Frame.ExplorerBar;
    pnlTitle = Frame.pnlTitle;
    pcWorksheet = Frame.pcWorksheet;
    grpSections = wks::AddGroup(ExplorerBar, "grpSections", QStringLiteral("Sections"));
    wks::AddLinks(grpSections, {acProgram, acRandom, acCalculator, acPreEmployment, acSuspicion,
                                acPostAccident, acPositiveRefused, acWorksheetDrivers});
    grpTools = wks::AddGroup(ExplorerBar, "grpTools", QStringLiteral("Tools"));
    wks::AddLinks(grpTools, {acNotes, acAllDrivers});
    grpReports = wks::AddGroup(ExplorerBar, "grpReports", QStringLiteral("Reports"));
    wks::AddLinks(grpReports, {acViolationsSummary, acWorksheetReport});
    grpSystemMessage =
        wks::AddGroup(ExplorerBar, "grpSystemMessage", QStringLiteral("System Message"));
    // updateDriverState shows this message while the review has no drivers and hides it once there
    // are some.
    lblSystemMessage = new QLabel(
        QStringLiteral("Some options have been disabled until driver data has been entered."),
        grpSystemMessage);
    lblSystemMessage->setObjectName(QStringLiteral("lblSystemMessage"));
    lblSystemMessage->setWordWrap(true);
    lblSystemMessage->setGeometry(10, 28, 190, 48);
    grpSystemMessage->setFixedHeight(80);
    grpNavigation = wks::AddGroup(ExplorerBar, "grpNavigation", QStringLiteral("Navigation"));
    wks::AddLinks(grpNavigation, {acExit});

    tsProgram = Frame.AddPage("tsProgram");
    tsProgram->setWindowTitle(QStringLiteral("Company"));
    tsRandom = Frame.AddPage("tsRandom");
    tsCalculator = Frame.AddPage("tsCalculator");
    tsPreEmployment = Frame.AddPage("tsPreEmployment");
    tsSuspicion = Frame.AddPage("tsSuspicion");
    tsPostAccident = Frame.AddPage("tsPostAccident");
    tsPositiveRefused = Frame.AddPage("tsPositiveRefused");
    tsWorksheetDrivers = Frame.AddPage("tsWorksheetDrivers");
    tsAllDrivers = Frame.AddPage("tsAllDrivers");
    tsNotes = Frame.AddPage("tsNotes");
    // The page builders add to the layouts of pages the frame has just made, so they follow the
    // AddPage calls.
    buildCompanyPage();
    buildRandomPage();
    buildCalculatorPage();
    pnlTitle->setText(QStringLiteral(" Program"));
    resize(1000, 680);
    // Reports can be registered after this window is built, so the commands are checked again at
    // each change and once right away.
    connect(ReviewHooks::notifier(), &ReviewHooks::Notifier::changed, this,
            &TdlgDrugWorksheet::updateReportCommands);
    updateReportCommands();
}

void TdlgDrugWorksheet::buildCompanyPage() {
    pnlCompany = new QWidget(tsProgram);
    pnlCompany->setObjectName(QStringLiteral("pnlCompany"));
    tsProgram->layout()->addWidget(pnlCompany);
    auto* l = new QVBoxLayout(pnlCompany);
    l->setContentsMargins(5, 5, 5, 5);
    auto* flags = new QHBoxLayout;
    cbProgram = new DbCheckBox(QStringLiteral("Failed to Implement a Program"), pnlCompany);
    cbProgram->setObjectName(QStringLiteral("cbProgram"));
    cbQuarterlyReports = new DbCheckBox(QStringLiteral("Semi-annual reports missing"), pnlCompany);
    cbQuarterlyReports->setObjectName(QStringLiteral("cbQuarterlyReports"));
    for (auto [box, field] :
         {std::pair{cbProgram, "PROGRAM"}, std::pair{cbQuarterlyReports, "QUARTERLYREPORTS"}}) {
        box->setDataSource(dsDrugData);
        box->setDataField(QLatin1String(field));
        flags->addWidget(box);
    }
    flags->addStretch();
    l->addLayout(flags);

    gbSpecimens =
        new QGroupBox(QStringLiteral(" Number of Specimens Confirmed Positive for "), pnlCompany);
    gbSpecimens->setObjectName(QStringLiteral("gbSpecimens"));
    auto* counts = new QHBoxLayout(gbSpecimens);
    auto edit = [this, counts](const char* name, const char* label, const char* field) {
        auto* form = new QFormLayout;
        auto* e = new DbEdit(gbSpecimens);
        e->setObjectName(QLatin1String(name));
        e->setDataSource(dsDrugData);
        e->setDataField(QLatin1String(field));
        e->setMaximumWidth(70);
        form->addRow(QLatin1String(label), e);
        counts->addLayout(form);
        return e;
    };
    edTotalPositive = edit("edTotalPositive", "Total Positive", "TOTALPOSITIVE");
    edMarijuana = edit("edMarijuana", "Marijuana", "MARIJUANA");
    edCocaine = edit("edCocaine", "Cocaine", "COCAINE");
    edOpiates = edit("edOpiates", "Opiates", "OPIATES");
    edPhencyclidine = edit("edPhencyclidine", "Phencyclidine", "PHENCYCLIDINE");
    edAmphetamines = edit("edAmphetamines", "Amphetamines", "AMPHETAMINES");
    counts->addStretch();
    l->addWidget(gbSpecimens);
    gbProgramQuestions = new QGroupBox(QStringLiteral("Program Questions "), pnlCompany);
    gbProgramQuestions->setObjectName(QStringLiteral("gbProgramQuestions"));
    // The layout attaches itself to the group; embedLists places the question list in this group
    // later.
    new QVBoxLayout(gbProgramQuestions);
    l->addWidget(gbProgramQuestions, 1);
}

void TdlgDrugWorksheet::buildRandomPage() {
    auto* panel = new QWidget(tsRandom);
    panel->setObjectName(QStringLiteral("pnlRandom"));
    tsRandom->layout()->addWidget(panel);
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(5, 5, 5, 5);
    // Bound to RANDOM: ticking it reaches randomChanged, which also stores the answer to the
    // random question.
    cbRandom = new DbCheckBox(QStringLiteral("No Random Testing Performed"), panel);
    cbRandom->setObjectName(QStringLiteral("cbRandom"));
    cbRandom->setDataSource(dsDrugData);
    cbRandom->setDataField(QStringLiteral("RANDOM"));
    l->addWidget(cbRandom);
    gbRandomQuestions = new QGroupBox(QStringLiteral("Questions "), panel);
    gbRandomQuestions->setObjectName(QStringLiteral("gbRandomQuestions"));
    new QVBoxLayout(gbRandomQuestions);
    l->addWidget(gbRandomQuestions, 1);
}

void TdlgDrugWorksheet::buildCalculatorPage() {
    pnlCalculator = new QWidget(tsCalculator);
    pnlCalculator->setObjectName(QStringLiteral("pnlCalculator"));
    tsCalculator->layout()->addWidget(pnlCalculator);
    auto* l = new QVBoxLayout(pnlCalculator);
    l->setContentsMargins(6, 6, 6, 6);
    // captions and values pair up by position: the user picks "Consortium" and the field stores
    // "C". A choice must therefore be added at the same place in both lists.
    auto radio = [this, l](const char* name, const char* title, const char* field,
                           const QStringList& captions, const QStringList& values) {
        auto* g = new DbRadioGroup(QLatin1String(title), pnlCalculator);
        g->setObjectName(QLatin1String(name));
        g->setItems(captions, values);
        g->setDataSource(dsDrugData);
        g->setDataField(QLatin1String(field));
        l->addWidget(g);
        return g;
    };
    rgTestingDoneBy = radio("rgTestingDoneBy", "Testing Peformed By ", "TESTINGDONEBY",
                            {QStringLiteral("Independent Carrier Pool"),
                             QStringLiteral("Consortium"), QStringLiteral("Owner/Operator")},
                            {QStringLiteral("I"), QStringLiteral("C"), QStringLiteral("O")});
    rgThirdPartyAdmin =
        radio("rgThirdPartyAdmin", "Third Party Administrator (TPA)", "THIRDPARTYADMIN",
              {QStringLiteral("Consortium"), QStringLiteral("Independent carrier pool"),
               QStringLiteral("None")},
              {QStringLiteral("C"), QStringLiteral("I"), QStringLiteral("N")});
    // The codes must be ones that PeriodCount knows, since any other gives 0 periods: "Q" is 4,
    // "M" 12 and "W" 52.
    rgSelectionPeriod =
        radio("rgSelectionPeriod", "Selection Period ", "SELECTIONPERIOD",
              {QStringLiteral("Quarterly"), QStringLiteral("Monthly"), QStringLiteral("Weekly")},
              {QStringLiteral("Q"), QStringLiteral("M"), QStringLiteral("W")});
    gbCalculator = new QGroupBox(QStringLiteral("Calculator "), pnlCalculator);
    gbCalculator->setObjectName(QStringLiteral("gbCalculator"));
    l->addWidget(gbCalculator, 1);
    gbDriver = new QGroupBox(QStringLiteral("Driver "), pnlCalculator);
    gbDriver->setObjectName(QStringLiteral("gbDriver"));
    auto* driver = new QFormLayout(gbDriver);
    // The combo stores the driver's key in RANDOMDRKEY. Its list is set in BuildWorksheet once the
    // drivers are open, and ComputeCalculatorRow reads the key and the trip date back from the
    // data row.
    lcbRandomDriver = new DbLookupComboBox(gbDriver);
    lcbRandomDriver->setObjectName(QStringLiteral("lcbRandomDriver"));
    lcbRandomDriver->setDataSource(dsDrugData);
    lcbRandomDriver->setDataField(QStringLiteral("RANDOMDRKEY"));
    lcbRandomDriver->setMinimumWidth(37 * fontMetrics().horizontalAdvance(QLatin1Char('0')));
    driver->addRow(QStringLiteral("Driver"), lcbRandomDriver);
    dtRandomTripDate = new DbDateEdit(gbDriver);
    dtRandomTripDate->setObjectName(QStringLiteral("dtRandomTripDate"));
    dtRandomTripDate->setDataSource(dsDrugData);
    dtRandomTripDate->setDataField(QStringLiteral("RANDOMTRIPDATE"));
    driver->addRow(QStringLiteral("Trip Date"), dtRandomTripDate);
    l->addWidget(gbDriver);
}

// A command stays off until its report is registered under the name used to run it.
void TdlgDrugWorksheet::updateReportCommands() {
    acViolationsSummary->setEnabled(ReviewHooks::hasReport(QLatin1String(kViolationsSummary)));
    acWorksheetReport->setEnabled(ReviewHooks::hasReport(QLatin1String(kWorksheetReport)));
}

// --- Opening -------------------------------------------------------------------------------

void TdlgDrugWorksheet::OpenWorksheet(const QString& revKey) {
    pcWorksheet->setCurrentWidget(tsProgram);
    // Set before BuildWorksheet, because the queries, the seeding and a new data row all take the
    // review key from this member.
    m_revKey = revKey;
    BuildWorksheet();
    ShowForm();
    QApplication::processEvents();
    ExplorerBar->update();
}

// Fills the window for m_revKey. The order matters: answers are seeded before the lists read them,
// the data row is open before the calculator asks for its period, and the enabling methods run
// after the lists exist because randomChanged may refresh one. The commit near the end covers
// whatever these steps have left uncommitted.
void TdlgDrugWorksheet::BuildWorksheet() {
    Database& db = database();
    // 1. 2. The answers of every question the review has none for.
    grpSystemMessage->hide();
    AddMissingRows(db, [&] { drug::store::SeedAnswers(db, m_revKey); });
    // 3. The drivers, the worksheet's row and the note.
    qyDrivers->close();
    qyDrivers->setParam(QStringLiteral("REVKEY"), m_revKey);
    qyDrivers->open();
    lcbRandomDriver->setListSource(dsDrivers, QStringLiteral("DRKEY"), QStringLiteral("FULLNAME"));
    openDataRow();
    Note->Open(m_revKey, QStringLiteral("X"));
    // 4. An older calculator layout is dropped.
    drug::store::DropOlderCalculatorLayout(db, m_revKey);
    // 5. The rules.
    ReloadRuleQuery(qyRules, m_revKey);
    // 6. The notes editor.
    Note->EmbedIn(tsNotes);
    // 7. The calculator.
    Calculator = new TdlgTestingCalculator(gbCalculator, db, m_revKey);
    // The call goes through the worksheet's Warn at the time of the warning, so replacing Warn
    // later also covers the calculator.
    Calculator->Warn = [this](const QString& text) { Warn(text); };
    Calculator->EmbedIn(gbCalculator);
    // PeriodCount is set before the periods are built, and qyTesting opens after that, so it reads
    // the rows as built.
    Calculator->PeriodCount =
        drug::PeriodCount(tbDrugData->value(QStringLiteral("SELECTIONPERIOD")).toString());
    Calculator->BuildTestingPeriods(false);
    Calculator->qyTesting->open();
    // 8. The lists.
    embedLists();
    // 9. The programme questions need drivers.
    updateDriverState();
    // The handlers are called directly so that the controls match the stored values without
    // waiting for a change. randomChanged also writes the random question's answer, which brings a
    // freshly seeded "F" in line with RANDOM.
    programChanged();
    randomChanged();
    testingDoneByChanged();
    totalPositiveChanged();
    // 10. Help contexts.
    const QList<QPair<QWidget*, int>> help{
        {tsProgram, 89},         {tsPreEmployment, 88},   {tsSuspicion, 92}, {tsPostAccident, 87},
        {tsPositiveRefused, 86}, {tsRandom, 90},          {tsNotes, 85},     {tsCalculator, 91},
        {tsAllDrivers, 84},      {tsWorksheetDrivers, 97}};
    for (const auto& [page, context] : help) wks::SetHelpContext(page, context);
    db.commitRetaining();
    // From here WorksheetClosing has work to do; a window that never got this far closes without
    // posting or writing.
    m_built = true;
}

// Opens the review's data row, adding it when there is none, and puts it into edit state, where it
// stays while the user works. The report commands post the row and then put it back into edit
// state.
void TdlgDrugWorksheet::openDataRow() {
    tbDrugData->close();
    tbDrugData->setParam(QStringLiteral("REVKEY"), m_revKey);
    tbDrugData->open();
    // The worksheet's row is committed when it is added, so that another
    // user opening the worksheet meanwhile reads it rather than adding a
    // second one with the same key.
    if (tbDrugData->isEmpty())
        AddCommittedRow(*tbDrugData);
    if (!tbDrugData->isEmpty())
        tbDrugData->edit();
}

void TdlgDrugWorksheet::embedLists() {
    Database* db = &database();
    // Captures the database pointer by value, because a list may call this after embedLists has
    // returned.
    auto module = [db](QObject* owner) { return TdmDrgWks::ForList(owner, db); };

    brwDrugDriverList = wks::EmbedAllDrivers(this, tsAllDrivers, "brwDrugDriverList", module);

    brwPositiveRefused = embedFindingList(
        tsPositiveRefused, "brwPositiveRefused", QStringLiteral("Positive Refused"),
        "tbPositiveRefused", makeDialog<TdlgPositiveRefused>,
        {QStringLiteral("EXAMPLE"), QStringLiteral("TESTED"), QStringLiteral("TESTED_DRUG"),
         QStringLiteral("BADFOLLOW"), QStringLiteral("NOSAPEVAL"), QStringLiteral("POSITIVEDRIVER"),
         QStringLiteral("DRIVERNORETURN")},
        true);
    brwPostAccident = embedFindingList(
        tsPostAccident, "brwPostAccident", QStringLiteral("Post Accident"), "tbPostAccident",
        makeDialog<TdlgPostAccident>,
        {QStringLiteral("REASON"), QStringLiteral("TESTED"), QStringLiteral("ACCIDENTFATAL"),
         QStringLiteral("EXAMPLE"), QStringLiteral("CITATION"), QStringLiteral("TESTEDALCOHOL"),
         QStringLiteral("NOTEST"), QStringLiteral("ALCTESTNOTDONE"),
         QStringLiteral("DRUGTESTNOTDONE"), QStringLiteral("FAILEDKEEPALCOHOL"),
         QStringLiteral("FAILEDKEEPDRUG")});
    brwSuspicion =
        embedFindingList(tsSuspicion, "brwSuspicion", QStringLiteral("Reasonable Suspicion"),
                         "tbSuspicion", makeDialog<TdlgReasonableSuspicion>,
                         {QStringLiteral("EXCEPTED"), QStringLiteral("TESTED"),
                          QStringLiteral("EXAMPLE"), QStringLiteral("INVALIDTRAINING")});
    brwPreEmployment =
        embedFindingList(tsPreEmployment, "brwPreEmployment", QStringLiteral("Pre-Employment"),
                         "tbPreEmployment", makeDialog<TdlgPreEmployment>,
                         {QStringLiteral("EXCEPTED"), QStringLiteral("TESTED"),
                          QStringLiteral("EXAMPLE"), QStringLiteral("USEDDRIVER")});
    brwProgramQuestions =
        embedQuestionList(gbProgramQuestions, "brwProgramQuestions",
                          QStringLiteral("Program Questions"), "tbProgramQuestions");
    // The program page opens reading the answers: the random ones read when
    // their page shows.
    brwRandomQuestions =
        embedQuestionList(gbRandomQuestions, "brwRandomQuestions",
                          QStringLiteral("Random Questions"), "tbRandomQuestions", true);

    // The driver lists show the same rows: each reads when its page shows.
    auto* worksheetDrivers = new TbrwWorksheetDrivers(this);
    worksheetDrivers->ReadWhenShown = true;
    worksheetDrivers->KeyFields = {QStringLiteral("DRKEY"), QStringLiteral("REVKEY")};
    worksheetDrivers->ShowForRemoval(QStringLiteral("brwDrugWorksheetDrivers"), tsWorksheetDrivers);
    worksheetDrivers->CopyActions(worksheetDrivers->actions(), this);
    brwDrugWorksheetDrivers = worksheetDrivers;
}

// Embeds the list of one kind of finding. The dataset argument names the query the list shows from
// its own TdmDrgWks, dialog makes the record editor, and checkBoxes names the fields shown as
// check boxes. The four key fields double as the hidden ones, and these settings are made before
// ShowWithDialog sets the list up.
TbaseRavloBrowse* TdlgDrugWorksheet::embedFindingList(QWidget* page, const char* name,
                                                      const QString& caption, const char* dataset,
                                                      TbaseRavloBrowse::TRecordDialogClass dialog,
                                                      const QStringList& checkBoxes,
                                                      bool hideTestType) {
    Database* db = &database();
    TbaseRavloBrowse* list = wks::EmbedList(this, page, name, caption);
    list->DeleteTable = QStringLiteral("DrugWks_DriverViolations");
    list->KeyFields = {QStringLiteral("REVKEY"), QStringLiteral("DRKEY"),
                       QStringLiteral("VIOLATIONTYPE"), QStringLiteral("REC_ID")};
    list->HiddenFields = list->KeyFields;
    if (hideTestType)
        list->HiddenFields << QStringLiteral("TESTTYPE");
    list->ShowWithDialog(
        std::move(dialog), [db](QObject* owner) { return TdmDrgWks::ForList(owner, db); },
        QLatin1String(dataset));
    wks::ShowCheckBoxColumns(list, checkBoxes);
    list->CopyActions(list->actions(), this);
    return list;
}

// Embeds the program or the random questions. With readWhenShown set the list waits for its page
// to show before reading, and randomChanged has to allow for such a list.
TbaseRavloBrowse* TdlgDrugWorksheet::embedQuestionList(QWidget* parent, const char* name,
                                                       const QString& caption, const char* dataset,
                                                       bool readWhenShown) {
    Database* db = &database();
    TbaseRavloBrowse* list = wks::EmbedList(this, parent, name, caption);
    list->ReadWhenShown = readWhenShown;
    list->KeyFields = {QStringLiteral("REVKEY"), QStringLiteral("KEYQUESTION")};
    list->HiddenFields = {QStringLiteral("REVKEY"), QStringLiteral("KEYQUESTION"),
                          QStringLiteral("DRKEY"), QStringLiteral("COMMENTS")};
    list->ShowWithDialog(
        [](QWidget* o) -> TbaseRavloDialog* { return new TdlgViolationQuestions(o); },
        [db](QObject* owner) { return TdmDrgWks::ForList(owner, db); }, QLatin1String(dataset));
    // Questions are answered here, not added or deleted: SeedAnswers supplies a row for each.
    list->acAdd->setVisible(false);
    list->acDelete->setVisible(false);
    // A question wraps over as many lines as it needs (a handful of rows).
    QHeaderView* rows = list->BrowseGrid->verticalHeader();
    rows->setDefaultSectionSize(2 * rows->defaultSectionSize());
    rows->setSectionResizeMode(QHeaderView::ResizeToContents);
    wks::ShowCheckBoxColumns(list, {QStringLiteral("ANSWER")}, 10);
    list->CopyActions(list->actions(), this);
    return list;
}

// --- Field reactions ---------------------------------------------------------------------------

void TdlgDrugWorksheet::programChanged() {
    // PROGRAM "T" turns off the specimen counts and the program questions. The questions also need
    // at least one driver, the same condition updateDriverState applies, so the two methods must
    // stay in step.
    const bool failed = isSet(tbDrugData->value(QStringLiteral("PROGRAM")));
    gbSpecimens->setEnabled(!failed);
    gbProgramQuestions->setEnabled(!failed && !qyDrivers->isEmpty());
}

// Turns the random questions and the calculator command off when RANDOM is "T" and copies the flag
// into the answer of question 12: "T" stores "T", anything else "F". The write happens on opening
// as well as on a change, and a list already read is refreshed so that it shows the new answer.
void TdlgDrugWorksheet::randomChanged() {
    const bool none = isSet(tbDrugData->value(QStringLiteral("RANDOM")));
    gbRandomQuestions->setEnabled(!none);
    acCalculator->setEnabled(!none);
    drug::store::SetRandomAnswer(database(), m_revKey, none);
    // A list not read yet shows the answer when it reads.
    if (brwRandomQuestions && brwRandomQuestions->BrowseDataset() &&
        !brwRandomQuestions->RowsWaiting())
        brwRandomQuestions->RefreshData();
}

// With "O" stored, the period choice, the calculator and the driver box are disabled; "I", "C" or
// an empty field enables them. The two other radio groups stay usable, so the choice can be
// changed back.
void TdlgDrugWorksheet::testingDoneByChanged() {
    const bool owner = tbDrugData->value(QStringLiteral("TESTINGDONEBY")).toString() == u"O";
    for (QWidget* w : {static_cast<QWidget*>(rgSelectionPeriod),
                       static_cast<QWidget*>(gbCalculator), static_cast<QWidget*>(gbDriver)})
        w->setEnabled(!owner);
}

void TdlgDrugWorksheet::selectionPeriodChanged() {
    // Before BuildWorksheet makes the calculator, and after closing clears it, there is nothing to
    // rebuild.
    if (!Calculator)
        return;
    const int count =
        drug::PeriodCount(tbDrugData->value(QStringLiteral("SELECTIONPERIOD")).toString());
    // An unchanged count keeps the rows as they are. Going from "Q" to "M" changes 4 to 12, and
    // the new count is set before the rebuild.
    if (count == Calculator->PeriodCount)
        return;
    Calculator->PeriodCount = count;
    Calculator->BuildTestingPeriods(true);
}

// Stores the upper limit that onValidate applies to the substance counts. An empty total gives -1,
// not 0, because 0 is a real limit: it rejects a count of 1.
void TdlgDrugWorksheet::totalPositiveChanged() {
    const QVariant total = tbDrugData->value(QStringLiteral("TOTALPOSITIVE"));
    m_maxPositive = total.isNull() ? -1 : total.toInt();
}

// --- Sections ------------------------------------------------------------------------------

void TdlgDrugWorksheet::updateDriverState() {
    // Runs after each reread of qyDrivers. With no drivers the program questions are disabled and
    // the system message shows; with drivers, PROGRAM still decides.
    const bool any = !qyDrivers->isEmpty();
    gbProgramQuestions->setEnabled(any && !isSet(tbDrugData->value(QStringLiteral("PROGRAM"))));
    grpSystemMessage->setVisible(!any);
}

// Common first step of the section commands. It commits the work so far and rereads the drivers,
// so a driver added or removed in another section counts at once. The query reuses the REVKEY
// parameter set in BuildWorksheet.
void TdlgDrugWorksheet::sectionChanged() {
    database().commitRetaining();
    qyDrivers->close();
    qyDrivers->open();
    updateDriverState();
    update();
}

// Driver lists are refreshed through the list's own TdmDrgWks, one list at a time; a list with no
// module, or another kind of module, is skipped.
void TdlgDrugWorksheet::refreshDriverLists(TbaseRavloBrowse* list) {
    if (auto* dm = qobject_cast<TdmDrgWks*>(list->BrowseDataModule))
        dm->RefreshDriverLists();
}

void TdlgDrugWorksheet::acProgramExecute() {
    sectionChanged();
    Frame.ShowPage(tsProgram, QStringLiteral("   Program"));
    // The module's driver lists are refreshed before the question rows are read again, so both
    // reflect the drivers as they now are.
    refreshDriverLists(brwProgramQuestions);
    brwProgramQuestions->RefreshData();
}

void TdlgDrugWorksheet::acRandomExecute() {
    sectionChanged();
    Frame.ShowPage(tsRandom, QStringLiteral("   Random"));
    refreshDriverLists(brwRandomQuestions);
    brwRandomQuestions->RefreshData();
}

void TdlgDrugWorksheet::acCalculatorExecute() {
    sectionChanged();
    Frame.ShowPage(tsCalculator, QStringLiteral("   Testing Calculator"));
}

void TdlgDrugWorksheet::RemoveFindingsOfDriversWhoLeft() {
    drug::store::RemoveFindingsOfDriversWhoLeft(database(), m_revKey);
    database().commitRetaining();
}

// Shared path of the four finding sections. Findings of drivers no longer on the drug list are
// deleted before the list is read, or it would show rows that are about to go.
// CurrentViolationType takes the section's letter before the page shows.
void TdlgDrugWorksheet::findingSection(TbaseRavloBrowse* list, QWidget* page, const QString& title,
                                       const char* type) {
    sectionChanged();
    RemoveFindingsOfDriversWhoLeft();
    list->RefreshData();
    list->update();
    CurrentViolationType = QLatin1String(type);
    Frame.ShowPage(page, title);
    refreshDriverLists(list);
}

// The letter is the violation type the section stands for: "E" here, then "S", "A" and "P" below.
// "C" is not among them, as it marks the calculator row that ComputeCalculatorRow writes.
void TdlgDrugWorksheet::acPreEmploymentExecute() {
    findingSection(brwPreEmployment, tsPreEmployment, QStringLiteral("   Pre-Employment"), "E");
}

void TdlgDrugWorksheet::acSuspicionExecute() {
    findingSection(brwSuspicion, tsSuspicion, QStringLiteral("   Reasonable Suspicion"), "S");
}

void TdlgDrugWorksheet::acPostAccidentExecute() {
    findingSection(brwPostAccident, tsPostAccident, QStringLiteral("   Post Accident"), "A");
}

void TdlgDrugWorksheet::acPositiveRefusedExecute() {
    findingSection(brwPositiveRefused, tsPositiveRefused, QStringLiteral("   Positive/Refused"),
                   "P");
}

void TdlgDrugWorksheet::acWorksheetDriversExecute() {
    sectionChanged();
    brwDrugWorksheetDrivers->RefreshData();
    Frame.ShowPage(tsWorksheetDrivers, QStringLiteral("   Worksheet Drivers"));
    refreshDriverLists(brwRandomQuestions);
}

void TdlgDrugWorksheet::acNotesExecute() {
    sectionChanged();
    Frame.ShowPage(tsNotes, QStringLiteral("   Worksheet Notes"));
    wks::EditWorksheetNote(Note->qyNote);
}

void TdlgDrugWorksheet::acAllDriversExecute() {
    sectionChanged();
    Frame.ShowPage(tsAllDrivers, QStringLiteral("   All Drivers"));
    brwDrugDriverList->RefreshData();
}

// Settles the open edits of the data row, the note, the calculator and the eight lists without
// closing anything. It does not commit, so callers do that afterwards.
void TdlgDrugWorksheet::postEdits() {
    // The data row stays in edit state while the window is open: an edit
    // that changed nothing is dropped, not written again.
    for (Dataset* ds : {static_cast<Dataset*>(tbDrugData), static_cast<Dataset*>(Note->qyNote)})
        ds->checkBrowseMode();
    if (Calculator && Calculator->qyTesting->isEditing())
        Calculator->qyTesting->post();
    // A list may be null or have no dataset yet, and only one in edit state is posted, since the
    // others have nothing to write.
    for (TbaseRavloBrowse* list :
         {brwDrugDriverList, brwPositiveRefused, brwPostAccident, brwSuspicion, brwPreEmployment,
          brwProgramQuestions, brwRandomQuestions, brwDrugWorksheetDrivers})
        if (list)
            if (Dataset* ds = list->BrowseDataset(); ds && ds->isEditing())
                ds->post();
}

// The random driver's row is written first, so the report finds the current result and trip date
// in the database.
void TdlgDrugWorksheet::acViolationsSummaryExecute() {
    ComputeCalculatorRow();
    ReviewHooks::runReport(QLatin1String(kViolationsSummary), m_revKey, this);
}

// Pending edits are posted and committed before the report runs, so it reads what the user sees on
// screen.
void TdlgDrugWorksheet::acWorksheetReportExecute() {
    postEdits();
    // The main module's tables are posted only when they use this same database, as the commit
    // that follows covers no other.
    if (dmRavloFrm && &dmRavloFrm->dbRavloData() == &database())
        dmRavloFrm->PostTables();
    database().commitRetaining();
    // The data row stays in edit state while the window is open.
    if (!tbDrugData->isEditing())
        tbDrugData->edit();
    ReviewHooks::runReport(QLatin1String(kWorksheetReport), m_revKey, this);
}

// Posts the data row so its driver and trip date are settled, writes the "C" row from them and
// from the calculator's "Status" row, and commits. Edit state is restored only if it was on, so
// the call fits both the open window and closing. With no driver picked WriteCalculatorRow writes
// nothing; with no trip date it gets 20 July 1900.
void TdlgDrugWorksheet::ComputeCalculatorRow() {
    const bool editing = tbDrugData->isEditing();
    if (editing)
        tbDrugData->post();
    drug::store::WriteCalculatorRow(
        database(), m_revKey, tbDrugData->value(QStringLiteral("RANDOMDRKEY")).toString(),
        drug::CalculatorTripDate(tbDrugData->value(QStringLiteral("RANDOMTRIPDATE"))));
    database().commitRetaining();
    if (editing)
        tbDrugData->edit();
}

// --- Closing -------------------------------------------------------------------------------

void TdlgDrugWorksheet::WorksheetClosing() {
    // A second call, or a call on a window never built, does nothing. After this the order counts:
    // edits are posted while their datasets are open, and the calculator row is computed after the
    // lists close but before tbDrugData does.
    if (!m_built)
        return;
    // 1. Pending edits.
    postEdits();
    // 2. The notes editor, the calculator and the lists.
    Note->Close();
    if (Note->frmNotes)
        Note->frmNotes->close();
    if (Calculator) {
        // The rows are closed before the window that shows them. deleteLater puts the deletion off
        // until the event loop runs, and the null pointer keeps selectionPeriodChanged and
        // postEdits away from the old object meanwhile.
        Calculator->qyTesting->close();
        Calculator->close();
        Calculator->deleteLater();
        Calculator = nullptr;
    }
    for (TbaseRavloBrowse* list :
         {brwDrugDriverList, brwPositiveRefused, brwPostAccident, brwSuspicion, brwPreEmployment,
          brwProgramQuestions, brwRandomQuestions, brwDrugWorksheetDrivers})
        if (list)
            list->close();
    // 3. The random driver's calculator row.
    ComputeCalculatorRow();
    // Closed only now because ComputeCalculatorRow reads RANDOMDRKEY and RANDOMTRIPDATE from it.
    tbDrugData->close();
    database().commitRetaining();
    // 4. The rules as they stand now; the synchroniser runs after this.
    ReloadRuleQuery(qyRules, m_revKey);
    m_built = false;
    // 6. (The synchroniser reopens the violations.)
    wks::EnableAuditStatusReport(true);
}

// Answers whether WriteFurtherActions would delete anything. Both use the same SQL condition, so a
// change to one must reach the other.
bool TdlgDrugWorksheet::HasFurtherActions() {
    return drug::store::HasUnselectedQuestionViolations(database(), m_revKey);
}

void TdlgDrugWorksheet::WriteFurtherActions() {
    // 5. Questions answered "F" keep no violation.
    if (drug::store::RemoveUnselectedQuestionViolations(database(), m_revKey) > 0) {
        // Part B is marked incomplete only when a violation was deleted, so a review with nothing
        // to remove is left alone.
        TSyncObject review;
        review.RevKey = m_revKey;
        MarkPartBIncomplete(review);
    }
}

// Registers the class under this text, so the text must match the name the worksheet is asked for
// by.
void RegisterDrugWorksheet() {
    wks::RegisterWorksheet<TdlgDrugWorksheet>(QStringLiteral("TdlgDrugWorksheet"));
}
