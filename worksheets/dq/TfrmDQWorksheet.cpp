/*
 * Runs the driver qualification worksheet of one review: its drivers, the questions each of them
 * answers, the notes, and the maintenance of the questions. The constructor creates the queries
 * and the empty pages, OpenWorksheet sets the review, and BuildWorksheet fills the pages. The
 * current row of qyDrivers governs the questions page: leaving a driver saves the answers in the
 * panels, and arriving at one opens that driver's answers, categories and summary. Commands that
 * leave the page, run a report or reread the drivers therefore have to deal with unsaved answers
 * too. WorksheetClosing stores what is still pending.
 */
#include "worksheets/dq/TfrmDQWorksheet.h"

#include "review/drivers/TbrwDrivers.h"
#include "review/drivers/TdlgDrivers.h"
#include "worksheets/drivers/TbrwWorksheetDrivers.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseRavloDialog.h"
#include "app/notes/TMainForm.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/TExplorerBar.h"
#include "platform/ui/TExplorerGroup.h"
#include "platform/ui/TExplorerGroupLabel.h"
#include "platform/ui/WholeToolBar.h"
#include "review/ReviewHooks.h"
#include "worksheets/common/WorksheetFrame.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/dq/DQRules.h"
#include "worksheets/dq/TdlgDQQuestions.h"
#include "worksheets/dq/TdmDQWorksheet.h"
#include "worksheets/questions/TDBQuestions.h"
#include "worksheets/questions/TDQWorksheetQuestion.h"

namespace {

// The left joins keep a driver who has no row in one of the three worksheet tables; the matching
// column, such as DQWorksheet, is then null. FullName is joined as last name, comma, first name.
// The accepted flag values are the same three that the rules count as set.
const char* kDriversSql =
    "select d.RevKey,d.DrKey, q.DrKey as DQWorksheet, u.DrKey as DrugWorksheet, h.DrKey as "
    "HourWorksheet, d.FName,d.LName, d.CdlState,d.CdlNum,d.DOB,d.HireDate, d.DQ, d.LeaveDate, "
    "d.Rehire,d.ssn,d.Address1,d.Address2,d.City,d.State, d.ZipCode,d.zarvo,d.DrType,d.Owner,"
    "d.IntraState, d.CDL, d.lname||', '||d.fname as FullName, d.not_driver,d.job_description from "
    "DrData D left join Drivers_DQWorksheet Q on (d.RevKey = q.RevKey and d.DrKey = q.DrKey) left "
    "join Drivers_DrugWorksheet U on (d.RevKey = u.RevKey and d.DrKey = u.DrKey) left join "
    "Drivers_HoursWorksheet H on (d.RevKey = h.RevKey and d.DrKey = h.DrKey) where d.RevKey = "
    ":REVKEY and d.dq in ('T','1','Y') order by lname";

// Writes the DRDATA columns only. FULLNAME and the three worksheet columns come from the select
// and have no place of their own to be stored. The row is found by its old keys.
const char* kDriversModify =
    "update DRDATA set FNAME = :FNAME, LNAME = :LNAME, CDLSTATE = :CDLSTATE, CDLNUM = :CDLNUM, "
    "DOB = :DOB, HIREDATE = :HIREDATE, DQ = :DQ, LEAVEDATE = :LEAVEDATE, REHIRE = :REHIRE, SSN = "
    ":SSN, ADDRESS1 = :ADDRESS1, ADDRESS2 = :ADDRESS2, CITY = :CITY, STATE = :STATE, ZIPCODE = "
    ":ZIPCODE, ZARVO = :ZARVO, DRTYPE = :DRTYPE, OWNER = :OWNER, INTRASTATE = :INTRASTATE, CDL = "
    ":CDL, NOT_DRIVER = :NOT_DRIVER, JOB_DESCRIPTION = :JOB_DESCRIPTION where REVKEY = "
    ":OLD_REVKEY and DRKEY = :OLD_DRKEY";

// An action's text can carry "&" as its shortcut mark, so captions are compared without it:
// "&License" and "License" are the same category.
QString stripAmpersands(QString s) {
    return s.remove(QLatin1Char('&'));
}

}  // namespace

TfrmDQWorksheet::TfrmDQWorksheet(QWidget* owner, bool asMdiChild, Database* db)
    : TSyncForm(owner, asMdiChild, true, db) {
    setObjectName(QStringLiteral("frmDQWorksheet"));
    setWindowTitle(QStringLiteral("Driver Qualification Worksheet"));
    Database& d = database();

    qyDrivers = new Query(d, QLatin1String(kDriversSql), this);
    qyDrivers->setObjectName(QStringLiteral("qyDrivers"));
    qyDrivers->setModifySql(QLatin1String(kDriversModify));
    qyDrivers->addCalculatedField(QStringLiteral("EMPLOYMENTTYPE"), ColumnType::Text, 40);
    // Derived from DRTYPE for each row and absent from the update statement, so the text cannot
    // drift from the type it describes.
    qyDrivers->onCalcFields = [](Dataset& ds) {
        ds.setValue(QStringLiteral("EMPLOYMENTTYPE"),
                    dq::EmploymentTypeText(ds.value(QStringLiteral("DRTYPE")).toString()));
    };
    qyAllDrivers =
        new Query(d,
                  QStringLiteral("select RevKey, DrKey, LName, FName, DrType, HireDate, "
                                 "DOB, DQ from DrData where RevKey = :REVKEY order by LName"),
                  this);
    qyAllDrivers->setObjectName(QStringLiteral("qyAllDrivers"));
    // Has no insert, update or delete statement: this form only reads the questions. They are
    // maintained through the separate data module that BuildWorksheet hands to the Questions &
    // Answers page.
    qyDQWorksheet_Questions =
        new Query(d, QStringLiteral("select * from DQWorksheet_Questions order by Sequence"), this);
    qyDQWorksheet_Questions->setObjectName(QStringLiteral("qyDQWorksheet_Questions"));
    qyDQWorksheet_Answers =
        new Query(d,
                  QStringLiteral("select RevKey,DrKey,KeyQuestion,Answer,TripDate,Comments, "
                                 "OtherSectionNumber,OtherDescription,AdditionalAnswer from "
                                 "DQWorksheet_Answers where RevKey = :RevKey and DrKey = :DrKey"),
                  this);
    qyDQWorksheet_Answers->setObjectName(QStringLiteral("qyDQWorksheet_Answers"));
    qyDQWorksheet_Answers->setInsertSql(QStringLiteral(
        "insert into DQWORKSHEET_ANSWERS (REVKEY, DRKEY, KEYQUESTION, ANSWER, TRIPDATE, COMMENTS, "
        "OTHERSECTIONNUMBER, OTHERDESCRIPTION, ADDITIONALANSWER) values (:REVKEY, :DRKEY, "
        ":KEYQUESTION, :ANSWER, :TRIPDATE, :COMMENTS, :OTHERSECTIONNUMBER, :OTHERDESCRIPTION, "
        ":ADDITIONALANSWER)"));
    // The three key columns identify the answer and are not updated; an answer stays with its
    // driver and question for as long as it exists.
    qyDQWorksheet_Answers->setModifySql(QStringLiteral(
        "update DQWORKSHEET_ANSWERS set ANSWER = :ANSWER, TRIPDATE = :TRIPDATE, COMMENTS = "
        ":COMMENTS, OTHERSECTIONNUMBER = :OTHERSECTIONNUMBER, OTHERDESCRIPTION = "
        ":OTHERDESCRIPTION, ADDITIONALANSWER = :ADDITIONALANSWER where REVKEY = :OLD_REVKEY and "
        "DRKEY = :OLD_DRKEY and KEYQUESTION = :OLD_KEYQUESTION"));
    qyDQWorksheet_Answers->setDeleteSql(QStringLiteral(
        "delete from DQWORKSHEET_ANSWERS where REVKEY = :OLD_REVKEY and DRKEY = :OLD_DRKEY and "
        "KEYQUESTION = :OLD_KEYQUESTION"));
    // A new answer belongs to whichever driver is current at this moment. Answers must therefore
    // be saved before qyDrivers moves on, or they would be filed under the next driver. Without a
    // driver DRKEY is null.
    qyDQWorksheet_Answers->onNewRecord = [this](Dataset& a) {
        a.setValue(QStringLiteral("REVKEY"), m_revKey);
        a.setValue(QStringLiteral("DRKEY"), qyDrivers->isActive() && !qyDrivers->isEmpty()
                                                ? qyDrivers->value(QStringLiteral("DRKEY"))
                                                : QVariant());
    };
    // The review key is fetched through a function because it is still empty here; OpenWorksheet
    // sets it later.
    tbNotes = wks::WorksheetNotes(
        d, QStringLiteral("DQ"), [this] { return m_revKey; }, this);
    // Lists each violation that some answer names, once, whatever the review. The other columns
    // are constants or nulls, so the violation key is the only thing that differs between the
    // rows.
    qySyncViols = new Query(
        d,
        QStringLiteral("select distinct vKey, 'DQWorksheet_AnswerViolations' as WorksheetTable, "
                       "null as WorksheetFieldName, null as WorksheetFieldValue, 'T' as "
                       "VKeyInWorksheet, null as CountTableName, null as CountViolDscFld, null as "
                       "CountViolChkFld from dqworksheet_answerlist where not vkey is null"),
        this);
    qySyncViols->setObjectName(QStringLiteral("qySyncViols"));

    // The data sources have to exist before buildWindow, which hands dsDrivers, dsAllDrivers and
    // dsAnswers to the controls.
    dsDrivers = new DataSource(qyDrivers, this);
    dsAllDrivers = new DataSource(qyAllDrivers, this);
    dsQuestions = new DataSource(qyDQWorksheet_Questions, this);
    dsAnswers = new DataSource(qyDQWorksheet_Answers, this);
    dsNotes = new DataSource(tbNotes, this);

    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    buildWindow();

    // Set only after buildWindow, since both scroll handlers use the pages, the category menu and
    // the question panels. This one runs while the old driver is still current, so that the
    // answers in the panels are stored under the right DRKEY.
    qyDrivers->beforeScroll = [this](Dataset&) {
        if (onQuestions())
            saveAnswers();
    };
    // The answers are opened for the new driver before the panels reload from them. Away from the
    // questions page the reload is left out; acQuestionsExecute does it when the page is shown.
    qyDrivers->afterScroll = [this](Dataset&) {
        openAnswers();
        ApplyDriverCategories();
        updateSummary();
        if (onQuestions())
            dbQuestions->ReloadAnswers();
    };
}

TfrmDQWorksheet::~TfrmDQWorksheet() {
    // The panels are detached while they and the data source both still exist. The child objects
    // are deleted later, by the base class destructors, and the panels must not reach for a source
    // that has gone before them.
    dbQuestions->setQuestionsDatasource(nullptr);
}

QWidget* TfrmDQWorksheet::addPage(const char* name) {
    auto* page = new QWidget(pcWorksheet);
    page->setObjectName(QLatin1String(name));
    pcWorksheet->addWidget(page);
    return page;
}

// Builds the actions first, because the links, the tool bar and the report commands all refer to
// them, then the frame and the pages. Several pages get just an empty layout here, which
// BuildWorksheet fills later.
void TfrmDQWorksheet::buildWindow() {
    auto action = [this](const char* name, const QString& text, auto handler) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        // Adding the action to the window makes its shortcut work there even when no menu or
        // button shows it, as with Escape for acExit.
        addAction(a);
        return a;
    };
    acWorksheetDrivers = action("acWorksheetDrivers", QStringLiteral("Worksheet Drivers"),
                                [this] { acWorksheetDriversExecute(); });
    acQuestions =
        action("acQuestions", QStringLiteral("Questions"), [this] { acQuestionsExecute(); });
    acNotes = action("acNotes", QStringLiteral("Notes"), [this] { acNotesExecute(); });
    acQuestionsAnswers = action("acQuestionsAnswers", QStringLiteral("Questions & Answers"),
                                [this] { acQuestionsAnswersExecute(); });
    acAllDrivers =
        action("acAllDrivers", QStringLiteral("All Drivers"), [this] { acAllDriversExecute(); });
    acViolationsByDriver = action("acViolationsByDriver", QStringLiteral("Violations by Driver"),
                                  [this] { acViolationsByDriverExecute(); });
    acDriversByViolation = action("acDriversByViolation", QStringLiteral("Drivers by Violation"),
                                  [this] { acDriversByViolationExecute(); });
    acExit = action("acExit", QStringLiteral("Exit"), [this] { close(); });
    acExit->setShortcut(Qt::Key_Escape);
    acMark = action("acMark", QStringLiteral("Mark"), [this] { acMarkExecute(true); });
    acMark->setToolTip(QStringLiteral("Mark driver as Checked"));
    acUnmark = action("acUnmark", QStringLiteral("Unmark"), [this] { acMarkExecute(false); });
    acUnmark->setToolTip(QStringLiteral("Unmark driver as Checked"));
    acEditDriver =
        action("acEditDriver", QStringLiteral("Edit Driver"), [this] { acEditDriverExecute(); });
    acDQDrivers =
        action("acDQDrivers", QStringLiteral("DQ Drivers"), [this] { acDQDriversExecute(); });

    Frame = wks::BuildWorksheetFrame(this, 190, 3);
    ExplorerBar = Frame.ExplorerBar;
    pnlTitle = Frame.pnlTitle;
    pnlTitle->setAutoFillBackground(true);
    pnlTitle->setBackgroundRole(QPalette::Mid);
    pcWorksheet = Frame.pcWorksheet;
    auto group = [this](const char* name, const QString& title) {
        auto* g = new TExplorerGroup(ExplorerBar);
        g->setObjectName(QLatin1String(name));
        g->setTitle(title);
        return g;
    };
    auto link = [](TExplorerGroup* g, QAction* a) {
        auto* l = new TExplorerGroupLabel(g);
        // The link's object name replaces the action's first two letters: "acMark" gives
        // "lblMark".
        l->setObjectName(QStringLiteral("lbl") + a->objectName().mid(2));
        l->setAction(a);
        return l;
    };
    grpSections = group("grpSections", QStringLiteral("Sections"));
    for (QAction* a : {acWorksheetDrivers, acQuestions, acNotes, acQuestionsAnswers, acAllDrivers})
        link(grpSections, a);
    grpDriverSummary = group("grpDriverSummary", QStringLiteral("Driver Summary"));
    auto summary = [this](const char* name) {
        auto* l = new QLabel(grpDriverSummary);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblSummaryName = summary("lblSummaryName");
    lblSummaryHire = summary("lblSummaryHire");
    lblSummaryType = summary("lblSummaryType");
    lblSummaryBirth = summary("lblSummaryBirth");
    // The labels are placed by hand, 18 pixels apart: at 30, 48, 66 and 84. That leaves y at 102,
    // so the group asks for a height of at least 110.
    int y = 30;
    for (QLabel* l : {lblSummaryName, lblSummaryHire, lblSummaryType, lblSummaryBirth}) {
        l->setGeometry(10, y, 170, 18);
        y += 18;
    }
    grpDriverSummary->setMinimumHeight(y + 8);
    grpTools = group("grpTools", QStringLiteral("Tools"));
    link(grpTools, acMark);
    link(grpTools, acUnmark);
    link(grpTools, acEditDriver);
    grpReports = group("grpReports", QStringLiteral("Reports"));
    link(grpReports, acViolationsByDriver);
    link(grpReports, acDriversByViolation);
    grpSystemMessage = group("grpSystemMessage", QStringLiteral("System Message"));
    grpNavigation = group("grpNavigation", QStringLiteral("Navigation"));
    link(grpNavigation, acExit);

    auto driverGrid = [](QWidget* page, const char* name, DataSource* ds, QToolBar* bar) {
        auto* grid = new DbGrid(page);
        grid->setObjectName(QLatin1String(name));
        grid->setReadOnly(true);
        grid->setDataSource(ds);
        grid->setColumns({{QStringLiteral("LNAME"), QStringLiteral("Last Name"), 140},
                          {QStringLiteral("FNAME"), QStringLiteral("First Name"), 120},
                          {QStringLiteral("DRTYPE"), QStringLiteral("Type"), 50},
                          {QStringLiteral("HIREDATE"), QStringLiteral("Hire Date"), 90},
                          {QStringLiteral("DOB"), QStringLiteral("Birth Date"), 90},
                          {QStringLiteral("DQ"), QStringLiteral("DQ"), 40}});
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        // The tool bar is optional; a null bar leaves the grid alone on the page.
        if (bar)
            l->addWidget(bar);
        l->addWidget(grid, 1);
        return grid;
    };
    tsWorksheetDrivers = addPage("tsWorksheetDrivers");
    new QVBoxLayout(tsWorksheetDrivers);

    tsQuestions = addPage("tsQuestions");
    {
        auto* top = new QHBoxLayout;
        grdQuestionDrivers = new DbGrid(tsQuestions);
        grdQuestionDrivers->setObjectName(QStringLiteral("grdQuestionDrivers"));
        grdQuestionDrivers->setReadOnly(true);
        grdQuestionDrivers->setDataSource(dsDrivers);
        grdQuestionDrivers->setColumns(
            {{QStringLiteral("FULLNAME"), QStringLiteral("Driver"), 200},
             {QStringLiteral("EMPLOYMENTTYPE"), QStringLiteral("Employment Type"), 200},
             {QStringLiteral("HIREDATE"), QStringLiteral("Hire Date"), 90}});
        grdQuestionDrivers->setMaximumHeight(110);
        connect(grdQuestionDrivers, &DbGrid::rowDoubleClicked, this,
                [this] { acEditDriverExecute(); });
        top->addWidget(grdQuestionDrivers, 1);
        auto* side = new QVBoxLayout;
        cbCategory = new QToolButton(tsQuestions);
        cbCategory->setObjectName(QStringLiteral("cbCategory"));
        cbCategory->setPopupMode(QToolButton::InstantPopup);
        cbCategory->setText(QStringLiteral("All"));
        cbCategory->setMinimumWidth(160);
        mnuCategory = new QMenu(cbCategory);
        mnuCategory->setObjectName(QStringLiteral("mnuCategory"));
        cbCategory->setMenu(mnuCategory);
        cbKeepExpanded = new QCheckBox(QStringLiteral("Keep Questions Expanded"), tsQuestions);
        cbKeepExpanded->setObjectName(QStringLiteral("cbKeepExpanded"));
        // Reacts to clicked, which a change made by code does not emit. The answers are stored
        // before the panels reload, so that entries not yet saved are not lost to the reload.
        connect(cbKeepExpanded, &QCheckBox::clicked, this, [this] {
            saveAnswers();
            dbQuestions->ReloadAnswers();
        });
        side->addWidget(new QLabel(QStringLiteral("Category:"), tsQuestions));
        side->addWidget(cbCategory);
        side->addWidget(cbKeepExpanded);
        side->addStretch();
        top->addLayout(side);
        dbQuestions = new TDBQuestions(tsQuestions);
        dbQuestions->setObjectName(QStringLiteral("dbQuestions"));
        dbQuestions->setQuestionType(qtDQWorksheet);
        dbQuestions->AnswersDatasource = dsAnswers;
        // Passes the check box on to each answer-list panel when it is set up; other kinds of
        // panel do not have the setting and fail the cast.
        dbQuestions->OnCustomizeQuestionPanel = [this](TDBQuestion* p) {
            if (auto* q = qobject_cast<TAnswerListQuestion*>(p))
                q->KeepExpanded = cbKeepExpanded->isChecked();
        };
        // Every change in a panel goes to CheckTripDate, which sorts out for itself the panels it
        // has nothing to do with.
        dbQuestions->OnQuestionModified = [this](TDBQuestion* p) { CheckTripDate(p); };
        auto* l = new QVBoxLayout(tsQuestions);
        l->setContentsMargins(0, 0, 0, 0);
        // The driver list's own commands: mark, unmark, edit the driver.
        auto* driverBar = new WholeToolBar(tsQuestions);
        driverBar->setObjectName(QStringLiteral("tbDriverList"));
        // The same actions as in the Tools group, so both places share handler, tooltip and
        // enabled state.
        driverBar->addAction(acMark);
        driverBar->addAction(acUnmark);
        driverBar->addAction(acEditDriver);
        l->addWidget(driverBar);
        l->addLayout(top);
        l->addWidget(dbQuestions, 1);
        // The result is dereferenced without a test. That holds because an empty driver type
        // counts as "R" and so has a list; should the rules ever return none for it, this line
        // needs a check.
        setCategoryItems(*dq::CategoriesFor(QString()));
    }
    tsDrivers = addPage("tsDrivers");
    new QVBoxLayout(tsDrivers);
    tsNotes = addPage("tsNotes");
    new QVBoxLayout(tsNotes);
    tsQuestionsAnswers = addPage("tsQuestionsAnswers");
    new QVBoxLayout(tsQuestionsAnswers);
    tsDQDrivers = addPage("tsDQDrivers");
    auto* dqGrid = driverGrid(tsDQDrivers, "grdDQDrivers", dsAllDrivers, nullptr);
    Q_UNUSED(dqGrid);
    resize(980, 640);

    // Reports can be registered after this window is built, so their commands are checked again at
    // each notification as well as once right now.
    connect(ReviewHooks::notifier(), &ReviewHooks::Notifier::changed, this,
            &TfrmDQWorksheet::updateReportCommands);
    updateReportCommands();
}

// --- Opening ---------------------------------------------------------------------

void TfrmDQWorksheet::OpenWorksheet(const QString& revKey) {
    // The key comes first: the notes, the new answers and the queries set up in BuildWorksheet all
    // read m_revKey.
    m_revKey = revKey;
    grpDriverSummary->hide();
    pcWorksheet->setCurrentWidget(tsWorksheetDrivers);
    pnlTitle->setText(QStringLiteral("   Worksheet Drivers"));
    // WorksheetClosing calls this again with the same query, since the answer list may have gained
    // or lost violations in the meantime.
    ReloadRuleQuery(qySyncViols, revKey);
    ShowForm();
    // Runs after ShowForm, so the window is already visible while its pages are filled.
    BuildWorksheet();
}

// Completes what the constructor could not do without a review: it sets the parameters, opens the
// notes and embeds the lists. The pages must exist already, and m_built is set near the end to
// tell WorksheetClosing that there are answers to save.
void TfrmDQWorksheet::BuildWorksheet() {
    tbNotes->setParam(QStringLiteral("REVKEY"), m_revKey);
    tbNotes->open();
    // The worksheet opens on its drivers' list, which reads them. The
    // questions page reads its drivers, their answers and the questions
    // when it is shown (it reads them afresh there anyway), the driver
    // lists of the other pages when theirs is.
    qyDrivers->setParam(QStringLiteral("REVKEY"), m_revKey);
    qyAllDrivers->setParam(QStringLiteral("REVKEY"), m_revKey);
    // The panels are connected only now. The questions themselves stay closed until
    // acQuestionsExecute opens them.
    dbQuestions->setQuestionsDatasource(dsQuestions);

    frmNotes = wks::EmbedNotesEditor(this, tsNotes, dsNotes);

    frmDriverList = wks::EmbedAllDrivers(this, tsDrivers, "frmDriverList", {});

    brwWorksheetDrivers = new TbrwWorksheetDrivers(this);
    // A driver added here joins this worksheet (its list marks new rows DQ):
    // the page offers the Add button too, as its empty-list text says.
    brwWorksheetDrivers->ShowForRemoval(QStringLiteral("brwDQWorksheetDrivers"), tsWorksheetDrivers,
                                        true);

    Database* db = &database();
    // This list opens its own TdmDQWorksheet on the same database, so it and the questions page
    // hold two separate datasets. A question changed here shows up there once acQuestionsExecute
    // has closed and reopened its query.
    brwQuestionsAnswers = new TbaseRavloBrowse(this, true, false);
    brwQuestionsAnswers->setObjectName(QStringLiteral("brwQuestionsAnswers"));
    brwQuestionsAnswers->setWindowTitle(QStringLiteral("Questions"));
    brwQuestionsAnswers->DeleteTable = QStringLiteral("DQWorksheet_Questions");
    brwQuestionsAnswers->KeyFields = {QStringLiteral("KEYQUESTION")};
    brwQuestionsAnswers->HiddenFields = {QStringLiteral("KEYQUESTION")};
    brwQuestionsAnswers->EmbedIn(tsQuestionsAnswers);
    brwQuestionsAnswers->ShowWithDialog(
        [](QWidget* owner) -> TbaseRavloDialog* { return new TdlgDQQuestions(owner); },
        [db](QObject* owner) -> QObject* { return new TdmDQWorksheet(owner, db); },
        QStringLiteral("qyDQWorksheet_Questions"));
    // Help contexts: the window and each page with every control in it.
    setProperty("HelpContext", 80);
    const QList<QPair<QWidget*, int>> help{{tsDrivers, 74},   {tsQuestions, 76},
                                           {tsNotes, 75},     {tsQuestionsAnswers, 72},
                                           {tsDQDrivers, 71}, {tsWorksheetDrivers, 81}};
    for (const auto& [page, context] : help) wks::SetHelpContext(page, context);
    m_built = true;
    // As long as qyDrivers is closed the driver type is empty, so the menu starts with the
    // categories of the empty type and the summary with blank labels.
    ApplyDriverCategories();
    updateSummary();
}

// Closes and reopens the query because its parameters have changed. Without a current driver DRKEY
// is null, and since a comparison with null matches no row, the set opens empty.
void TfrmDQWorksheet::openAnswers() {
    qyDQWorksheet_Answers->close();
    qyDQWorksheet_Answers->setParam(QStringLiteral("REVKEY"), m_revKey);
    qyDQWorksheet_Answers->setParam(QStringLiteral("DRKEY"),
                                    qyDrivers->isActive() && !qyDrivers->isEmpty()
                                        ? qyDrivers->value(QStringLiteral("DRKEY"))
                                        : QVariant());
    qyDQWorksheet_Answers->open();
}

// First the panels write their answers, then the commit makes them permanent. The retaining commit
// keeps the transaction going, so the open queries can be used further.
void TfrmDQWorksheet::saveAnswers() {
    dbQuestions->SaveAnswers();
    database().commitRetaining();
}

bool TfrmDQWorksheet::onQuestions() const {
    return pcWorksheet->currentWidget() == tsQuestions;
}

// Changes title, summary and page together. It saves nothing: a command that leaves unsaved
// answers behind has to call saveAnswers itself.
void TfrmDQWorksheet::showPage(QWidget* page, const QString& title, bool summary) {
    pnlTitle->setText(title);
    grpDriverSummary->setVisible(summary);
    pcWorksheet->setCurrentWidget(page);
}

// Has to be called wherever the driver's data can change without a scroll, as after an edit. With
// no driver all four labels are blank.
void TfrmDQWorksheet::updateSummary() {
    const bool any = qyDrivers->isActive() && !qyDrivers->isEmpty();
    auto date = [this](const char* f) {
        const QVariant v = qyDrivers->value(QLatin1String(f));
        // A null date leaves just the label's prefix, "Hired: " or "Born: ", instead of an invalid
        // date. Otherwise the time part is dropped and the month written first.
        return v.isNull() ? QString()
                          : v.toDateTime().date().toString(QStringLiteral("MM/dd/yyyy"));
    };
    lblSummaryName->setText(any ? qyDrivers->value(QStringLiteral("FULLNAME")).toString()
                                : QString());
    lblSummaryHire->setText(any ? QStringLiteral("Hired: ") + date("HIREDATE") : QString());
    lblSummaryType->setText(
        any ? dq::EmploymentTypeText(qyDrivers->value(QStringLiteral("DRTYPE")).toString())
            : QString());
    lblSummaryBirth->setText(any ? QStringLiteral("Born: ") + date("DOB") : QString());
}

// A report's command is enabled only while a report of that name is registered, so it cannot be
// started without one.
void TfrmDQWorksheet::updateReportCommands() {
    acViolationsByDriver->setEnabled(
        ReviewHooks::hasReport(QStringLiteral("TrptDQViolationsByDriver")));
    acDriversByViolation->setEnabled(
        ReviewHooks::hasReport(QStringLiteral("TrptDQViolationsByViolation")));
}

// --- Commands --------------------------------------------------------------------------

void TfrmDQWorksheet::acWorksheetDriversExecute() {
    if (brwWorksheetDrivers)
        brwWorksheetDrivers->RefreshData();
    if (qyDrivers->isActive())
        qyDrivers->refresh();
    saveAnswers();
    showPage(tsWorksheetDrivers, QStringLiteral("   Worksheet Drivers"), false);
}

// Prepares the page afresh at each visit: it removes the answers of drivers who have left the
// worksheet, then rereads drivers, questions and answers in that order. The answers depend on the
// current driver and the panels on both, so the order must be kept.
void TfrmDQWorksheet::acQuestionsExecute() {
    Database& db = database();
    // Answers of drivers no longer in the worksheet go.
    db.execute(
        QStringLiteral("delete from DQWorksheet_Answers where RevKey = :REVKEY and DrKey not in "
                       "(select DrKey from DrData where RevKey = :REVKEY and DQ in ('T','1','Y'))"),
        {{QStringLiteral("REVKEY"), m_revKey}});
    db.commitRetaining();
    const qint64 drivers =
        db.value(QStringLiteral(
                     "select count(*) from DrData where RevKey = :REVKEY and DQ in ('T','1','Y')"),
                 {{QStringLiteral("REVKEY"), m_revKey}})
            .toLongLong();
    // With no marked driver the command ends here and the present page stays on show. The clean-up
    // above has been committed all the same.
    if (drivers == 0)
        return;
    pnlTitle->setText(QStringLiteral("Questions"));
    grpDriverSummary->show();
    if (qyDrivers->isActive()) {
        // Closing qyDrivers loses the current driver to whom the panels' answers belong, so they
        // are stored first.
        saveAnswers();
        qyDrivers->close();
    }
    qyDrivers->open();
    // Starts at the first driver. The answers, panels and summary are brought up to date
    // explicitly below, so the page does not depend on a scroll event to fill it.
    qyDrivers->first();
    // Reopening the questions rebuilds every panel.
    qyDQWorksheet_Questions->close();
    qyDQWorksheet_Questions->open();
    openAnswers();
    dbQuestions->ReloadAnswers();
    updateSummary();
    pcWorksheet->setCurrentWidget(tsQuestions);
    // The filter comes last because reopening the questions has rebuilt the panels; the category
    // chosen earlier is applied to the new ones.
    ApplyDriverCategories();
}

void TfrmDQWorksheet::acNotesExecute() {
    showPage(tsNotes, QStringLiteral("Notes"), false);
    wks::EditWorksheetNote(tbNotes);
}

void TfrmDQWorksheet::acQuestionsAnswersExecute() {
    showPage(tsQuestionsAnswers, QStringLiteral("Questions & Answers Maintenance"), false);
}

void TfrmDQWorksheet::acAllDriversExecute() {
    saveAnswers();
    if (frmDriverList)
        frmDriverList->RefreshData();
    // A list that has not been read yet is left closed here, as nothing on this page needs it.
    if (qyAllDrivers->isActive())
        qyAllDrivers->refresh();
    showPage(tsDrivers, QStringLiteral("Drivers"), false);
}

void TfrmDQWorksheet::acViolationsByDriverExecute() {
    // Answers still in the panels have to be in the database before the report runs.
    saveAnswers();
    ReviewHooks::runReport(QStringLiteral("TrptDQViolationsByDriver"), m_revKey, this);
}

void TfrmDQWorksheet::acDriversByViolationExecute() {
    saveAnswers();
    // The one worksheet command that tests its report's prerequisites first:
    // the report counts the drivers checked, so none checked is refused.
    ReviewHooks::ReportRequest request;
    request.checkPrerequisites = true;
    ReviewHooks::runReport(QStringLiteral("TrptDQViolationsByViolation"), m_revKey, this, request);
}

void TfrmDQWorksheet::acDQDriversExecute() {
    saveAnswers();
    if (brwWorksheetDrivers)
        brwWorksheetDrivers->RefreshData();
    // Opens the list on its first use and rereads it afterwards, since marks may have been changed
    // on another page.
    if (qyAllDrivers->isActive())
        qyAllDrivers->refresh();
    else
        qyAllDrivers->open();
    showPage(tsDQDrivers, QStringLiteral("Drivers"), false);
}

// Sets or clears the DQ flag of one driver directly in DRDATA, then rereads the lists and looks
// for the same driver in each. Unmarking leaves the driver's answers in place; they are deleted
// the next time acQuestionsExecute runs.
void TfrmDQWorksheet::acMarkExecute(bool mark) {
    // The driver of the list on show: the review's drivers, all drivers or
    // the worksheet's.
    Dataset* source = nullptr;
    if (pcWorksheet->currentWidget() == tsDrivers && frmDriverList)
        source = frmDriverList->BrowseDataset();
    else if (pcWorksheet->currentWidget() == tsDQDrivers)
        source = qyAllDrivers;
    else
        source = &drivers();
    if (!source || !source->isActive() || source->isEmpty())
        return;
    // Both keys are copied out before anything is reread, because the source dataset may be one of
    // those closed below.
    const QString drKey = source->value(QStringLiteral("DRKEY")).toString();
    const QString rev = source->value(QStringLiteral("REVKEY")).toString();
    // Rereading qyDrivers can make another driver current, so the answers on show are stored while
    // theirs still is.
    if (onQuestions())
        saveAnswers();
    ExecuteSql(
        QStringLiteral("update drdata set dq = :DQ where RevKey = :REVKEY and DrKey = :DRKEY"),
        {{QStringLiteral("DQ"), mark ? QStringLiteral("T") : QStringLiteral("F")},
         {QStringLiteral("REVKEY"), rev},
         {QStringLiteral("DRKEY"), drKey}});
    // What has been read is read again; the rest is read when shown.
    for (Query* q : {qyDrivers, qyAllDrivers}) {
        if (!q->isActive())
            continue;
        q->close();
        q->open();
        // An unmarked driver is no longer in qyDrivers, whose query asks for the flag, so nothing
        // is found there. qyAllDrivers has no such condition and returns to the same driver.
        q->locate(QStringLiteral("REVKEY;DRKEY"), {rev, drKey}, Dataset::CaseInsensitive);
    }
    // The casts give the two lists one common type, which the braced list needs. A null pointer
    // stays null through the cast and is skipped in the loop.
    for (TbaseRavloBrowse* list : {static_cast<TbaseRavloBrowse*>(frmDriverList),
                                   static_cast<TbaseRavloBrowse*>(brwWorksheetDrivers)})
        if (list && list->BrowseDataset()) {
            list->RefreshData();
            // The refresh may lose the row position, so the list is set back to the driver just
            // marked, which lets the user go on from there.
            list->BrowseDataset()->locate(QStringLiteral("REVKEY;DRKEY"), {rev, drKey},
                                          Dataset::CaseInsensitive);
        }
}

// Opens the worksheet's drivers on first use. The REVKEY parameter must be set by then, which
// BuildWorksheet does.
Query& TfrmDQWorksheet::drivers() {
    if (!qyDrivers->isActive())
        qyDrivers->open();
    return *qyDrivers;
}

void TfrmDQWorksheet::acEditDriverExecute() {
    // The call also opens qyDrivers if it was closed, so the direct use of qyDrivers below finds
    // an open dataset with at least one row.
    if (drivers().isEmpty())
        return;
    auto* dlg = new TdlgDrivers(this);
    dlg->EditRecord(qyDrivers, TbaseRavloDialog::dmEdit);
    // An edit does not scroll to another driver, so the summary is not renewed by afterScroll and
    // has to be updated here.
    updateSummary();
}

// --- Categories ---------------------------------------------------------------------------

void TfrmDQWorksheet::setCategoryItems(const QStringList& categories) {
    // Clearing deletes the menu's actions, so this must not be called from the handler of one of
    // them. ChooseCategory, which is such a handler, only changes their check marks.
    mnuCategory->clear();
    // A group is exclusive by default, so checking one category unchecks the one before.
    auto* group = new QActionGroup(mnuCategory);
    for (const QString& c : QStringList{QStringLiteral("All")} + categories) {
        QAction* a = mnuCategory->addAction(c);
        a->setCheckable(true);
        a->setChecked(c == m_category);
        group->addAction(a);
        // The category is captured by value; a reference would point at a loop variable that is
        // gone by the time of the click.
        connect(a, &QAction::triggered, this, [this, c] { ChooseCategory(c); });
    }
}

// Gives the menu's entries in their order, starting with "All", without shortcut marks.
QStringList TfrmDQWorksheet::CategoryItems() const {
    QStringList out;
    for (QAction* a : mnuCategory->actions()) out << stripAmpersands(a->text());
    return out;
}

// Stores the choice, shows it on the button and filters the panels. "All" is not a category of its
// own but stands for the list that belongs to the current driver's type, so the same choice can
// show different questions for two drivers.
void TfrmDQWorksheet::ChooseCategory(const QString& caption) {
    m_category = stripAmpersands(caption);
    cbCategory->setText(m_category);
    // Setting the check mark from code does not emit triggered, so this loop does not lead back
    // into ChooseCategory.
    for (QAction* a : mnuCategory->actions())
        a->setChecked(stripAmpersands(a->text()) == m_category);
    const QString type = qyDrivers->isActive() && !qyDrivers->isEmpty()
                             ? qyDrivers->value(QStringLiteral("DRTYPE")).toString()
                             : QString();
    if (m_category == QLatin1String("All")) {
        // A type outside the rules' table has no list. No filter call is made then, and the panels
        // keep the filter they had.
        if (const auto list = dq::CategoriesFor(type))
            dbQuestions->FilterQuestions(*list);
    } else {
        dbQuestions->FilterQuestions({m_category});
    }
}

// Fits the menu to the current driver and then applies the remembered choice again. For a type
// outside the table the menu keeps the entries of the driver before.
void TfrmDQWorksheet::ApplyDriverCategories() {
    const QString type = qyDrivers->isActive() && !qyDrivers->isEmpty()
                             ? qyDrivers->value(QStringLiteral("DRTYPE")).toString()
                             : QString();
    if (const auto list = dq::CategoriesFor(type))
        setCategoryItems(*list);
    ChooseCategory(m_category);
}

// --- Trip date checks ------------------------------------------------------------------------

void TfrmDQWorksheet::CheckTripDate(TDBQuestion* panel) {
    auto* q = qobject_cast<TAnswerListQuestion*>(panel);
    if (!q || q->ViolationKey.isEmpty() || !q->DateTime)
        return;
    // A blank date leaves nothing to compare, so the method ends within this block and no warning
    // can appear.
    if (q->DateTime->isBlank()) {
        // A new violation answer is stored at once.
        q->SaveAnswer();
        q->PositionAnswer();
        q->LoadAnswer();
        return;
    }
    // Without a driver or a hire date an invalid QDate goes to the rule in place of the hire date.
    const QVariant hire = qyDrivers->isActive() && !qyDrivers->isEmpty()
                              ? qyDrivers->value(QStringLiteral("HIREDATE"))
                              : QVariant();
    // A trip entered for tomorrow comes back as today, and one from the day before hiring as the
    // hire date, each with its warning. A date that passes has an empty warning and is left
    // untouched.
    const dq::TripDateCheck check =
        dq::CheckTripDate(q->DateTime->date(), QDate::currentDate(),
                          hire.isNull() ? QDate() : hire.toDateTime().date());
    if (check.warning.isEmpty())
        return;
    Warn(check.warning);
    // Both date controls get the corrected date, so the panel does not show two different ones.
    q->DateTime->setDate(check.date);
    q->ViolDate->setDate(check.date);
}

// --- Closing ---------------------------------------------------------------------------------

void TfrmDQWorksheet::WorksheetClosing() {
    // A note still being typed is posted before the commit that follows, so that it is included in
    // it.
    if (tbNotes->isEditing()) {
        tbNotes->post();
    }
    // Before BuildWorksheet has finished, the panels may have no questions to save from, so only
    // the commit is made.
    if (m_built)
        saveAnswers();
    else
        database().commitRetaining();
    tbNotes->close();
    if (frmNotes)
        frmNotes->close();
    if (brwQuestionsAnswers)
        brwQuestionsAnswers->close();
    if (frmDriverList)
        frmDriverList->close();
    if (brwWorksheetDrivers)
        brwWorksheetDrivers->close();
    // Without a review key the worksheet was never opened, and there is nothing to reload.
    if (!m_revKey.isEmpty())
        ReloadRuleQuery(qySyncViols, m_revKey);
    wks::EnableAuditStatusReport(true);
}

// --- Registration ----------------------------------------------------------------------------

void RegisterDQWorksheet() {
    ReviewHooks::registerReviewTarget(QStringLiteral("TfrmDQWorksheet"),
                                      [](const ReviewHooks::ReviewContext& review) {
                                          auto* w = new TfrmDQWorksheet(review.owner, true);
                                          // The review can switch synchronizing off but not on:
                                          // the result is true only if the window and the review
                                          // both allow it. It is set before OpenWorksheet starts
                                          // the work.
                                          w->SyncEnabled = w->SyncEnabled && review.syncEnabled;
                                          w->OpenWorksheet(review.revKey);
                                      });
}
