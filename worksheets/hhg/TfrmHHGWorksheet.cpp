/*
 * Runs the household goods worksheet window, with pages for shipments, claims, their questions,
 * general answers, the note and the question editor. After BuildWorksheet the current row of
 * qyShipments or qyLossDamage decides which answers are loaded: a scroll stores the old row's
 * answers first and then loads those of the new row. In the shared helpers a bool named claims
 * picks the claim half or the shipment half. OpenWorksheet must come before the section actions,
 * because it sets the review key and creates the queries they use; WorksheetClosing stores what is
 * still pending.
 */
#include "worksheets/hhg/TfrmHHGWorksheet.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/browse/TwwDBgridEx.h"
#include "app/data/LostConnection.h"
#include "app/forms/TbaseRavloDialog.h"
#include "app/notes/TMainForm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/TExplorerBar.h"
#include "platform/ui/TExplorerGroup.h"
#include "review/ReviewHooks.h"
#include "worksheets/common/CompanyWksData.h"
#include "worksheets/common/WorksheetFrame.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/hhg/HHGRules.h"
#include "worksheets/hhg/HHGStore.h"
#include "worksheets/hhg/TdlgHHGGeneralQuestion.h"
#include "worksheets/hhg/TdlgHHGQuestion.h"
#include "worksheets/hhg/TdlgLossDamage.h"
#include "worksheets/hhg/TdlgShipment.h"
#include "worksheets/hhg/TdmHHGWks.h"
#include "worksheets/questions/TDBQuestions.h"
#include "worksheets/questions/THHGWorksheetQuestion.h"

namespace {

// Shared by the select and the insert of answersQuery, so the value list of the insert must keep
// this order.
const char* kAnswerColumns =
    "REVKEY, KEYQUESTION, HHG_TYPE, ANSWER, KEYSHIPMENT, KEYLOSSDAMAGE, VIOLATIONDATE, COMMENTS, "
    "OTHERSECTIONNUMBER, OTHERDESCRIPTION, ADDITIONALANSWER";

// Makes the answer query for one question type and one shipment. REVKEY and KEYSHIPMENT get their
// values in openAnswers, so the query is not ready to open when it is returned.
Query* answersQuery(Database& db, const char* name, const char* type, QObject* owner) {
    auto* q = new Query(db,
                        QStringLiteral("select %1 from HHGWKS_ANSWERS where REVKEY = :REVKEY and "
                                       "HHG_TYPE = :HHG_TYPE and KEYSHIPMENT = :KEYSHIPMENT")
                            .arg(QLatin1String(kAnswerColumns)),
                        owner);
    // New rows take their type from the row itself; the parameter only selects the list.
    q->setParam(QStringLiteral("HHG_TYPE"), QLatin1String(type));
    q->setObjectName(QLatin1String(name));
    q->setInsertSql(QStringLiteral("insert into HHGWKS_ANSWERS (%1) values (:REVKEY, "
                                   ":KEYQUESTION, :HHG_TYPE, :ANSWER, :KEYSHIPMENT, "
                                   ":KEYLOSSDAMAGE, :VIOLATIONDATE, :COMMENTS, "
                                   ":OTHERSECTIONNUMBER, :OTHERDESCRIPTION, :ADDITIONALANSWER)")
                        .arg(QLatin1String(kAnswerColumns)));
    // KEYSHIPMENT and KEYQUESTION appear only in the condition, so a changed answer stays with its
    // shipment and question.
    q->setModifySql(QStringLiteral(
        "update HHGWKS_ANSWERS set HHG_TYPE = :HHG_TYPE, ANSWER = :ANSWER, KEYLOSSDAMAGE = "
        ":KEYLOSSDAMAGE, VIOLATIONDATE = :VIOLATIONDATE, COMMENTS = :COMMENTS, "
        "OTHERSECTIONNUMBER = :OTHERSECTIONNUMBER, OTHERDESCRIPTION = :OTHERDESCRIPTION, "
        "ADDITIONALANSWER = :ADDITIONALANSWER where REVKEY = :OLD_REVKEY and KEYQUESTION = "
        ":OLD_KEYQUESTION and KEYSHIPMENT = :OLD_KEYSHIPMENT"));
    return q;
}

// The questions of one type are the same for all reviews, so there is no REVKEY. The query is
// read-only because questions are edited through the module of the questions list.
Query* questionsQuery(Database& db, const char* name, const char* type, QObject* owner) {
    auto* q = new Query(
        db,
        QStringLiteral(
            "select * from HHGWKS_QUESTIONS where HHG_TYPE = :HHG_TYPE order by SEQUENCE"),
        owner);
    q->setParam(QStringLiteral("HHG_TYPE"), QLatin1String(type));
    q->setObjectName(QLatin1String(name));
    q->setReadOnly(true);
    return q;
}

// True only for an open query with rows. Null and closed queries count as having none, so a caller
// can read a value directly after this test.
bool hasRows(const Query* q) {
    return q && q->isActive() && !q->isEmpty();
}

// The rows as stored now: read again, or for the first time.
void readAgain(Query* q) {
    if (q->isActive())
        q->refresh();
    else
        q->open();
}

// The rows read again when they were read before; else they are read when
// they are needed.
void refreshIfRead(Query* q) {
    if (q->isActive())
        q->refresh();
}

}  // namespace

// --- Shipment list ------------------------------------------------------------------

void TbrwHHGShipments::acDeleteExecute() {
    // Checks the whole selection before anything is deleted; the first shipment with a claim stops
    // it all. With A, B and C selected and a claim on B, A and C stay too. Without selected rows
    // or a database the base command runs directly.
    Dataset* ds = BrowseDataset();
    if (ds && BrowseGrid->selectedCount() > 0 && ds->database()) {
        QStringList keys;
        GetSelectedValues(QStringLiteral("KEYSHIPMENT"), keys, false);
        for (const QString& key : keys) {
            // The list holds one review, so the REVKEY of the current row is right for each
            // selected key.
            const QString claim = hhg::store::ClaimOfShipment(
                *ds->database(), ds->value(QStringLiteral("REVKEY")).toString(), key);
            if (claim.isEmpty())
                continue;
            // Moves the list to the blocking shipment to read its name; if the row is not found,
            // the message shows the key instead.
            const QString name =
                ds->locate(QStringLiteral("KEYSHIPMENT"), key, Dataset::CaseInsensitive)
                    ? ds->value(QStringLiteral("SHIPMENTNAME")).toString()
                    : key;
            // Both texts go into one arg call, so a shipment name that contains %2 is shown as it
            // is and not filled in.
            AskUser(QStringLiteral("The shipment \"%1\" cannot be deleted: the loss and damage "
                                   "claim \"%2\" belongs to it. Delete the claim first.")
                        .arg(name, claim),
                    false);
            return;
        }
    }
    TbaseRavloBrowse::acDeleteExecute();
}

// --- Window ---------------------------------------------------------------------------

TfrmHHGWorksheet::TfrmHHGWorksheet(QWidget* owner, bool asMdiChild, Database* db)
    : TSyncForm(owner, asMdiChild, true, db) {
    setObjectName(QStringLiteral("frmHHGWorksheet"));
    setWindowTitle(QStringLiteral("Household Goods Worksheet"));
    Database& d = database();

    // Only what does not depend on a review is made here; the shipment and claim queries come
    // later with the data module in BuildWorksheet.
    qyShipmentQuestions = questionsQuery(d, "qyShipmentQuestions", "S", this);
    qyLossDamageQuestions = questionsQuery(d, "qyLossDamageQuestions", "L", this);
    qyShipmentAnswers = answersQuery(d, "qyShipmentAnswers", "S", this);
    qyLossDamageAnswers = answersQuery(d, "qyLossDamageAnswers", "L", this);
    // Runs when an answer row is added and ties it to the review and to the shipment current at
    // that moment. These are the same values the query selects by, so the row is found again the
    // next time the answers are opened.
    qyShipmentAnswers->onNewRecord = [this](Dataset& a) {
        a.setValue(QStringLiteral("REVKEY"), m_revKey);
        a.setValue(QStringLiteral("HHG_TYPE"), QStringLiteral("S"));
        a.setValue(QStringLiteral("KEYSHIPMENT"), currentShipmentKey(false));
    };
    // A claim answer is filed under the shipment of its claim and also records the claim's key.
    // The query selects by the shipment, not by KEYLOSSDAMAGE.
    qyLossDamageAnswers->onNewRecord = [this](Dataset& a) {
        a.setValue(QStringLiteral("REVKEY"), m_revKey);
        a.setValue(QStringLiteral("HHG_TYPE"), QStringLiteral("L"));
        a.setValue(QStringLiteral("KEYSHIPMENT"), currentShipmentKey(true));
        a.setValue(QStringLiteral("KEYLOSSDAMAGE"),
                   hasRows(qyLossDamage) ? qyLossDamage->value("KEYLOSSDAMAGE") : QVariant());
    };
    // The review key is passed as a function because it is not known yet: OpenWorksheet sets it
    // after the constructor has finished.
    tbNotes = wks::WorksheetNotes(
        d, QStringLiteral("HG"), [this] { return m_revKey; }, this);
    qySynchRules = new Query(d, hhg::store::RuleQuerySql(), this);
    qySynchRules->setObjectName(QStringLiteral("qySynchRules"));

    // These two start without a dataset and receive theirs in BuildWorksheet; the grids can be
    // attached to them before that.
    dsShipments = new DataSource(nullptr, this);
    dsLossDamage = new DataSource(nullptr, this);
    dsShipmentQuestions = new DataSource(qyShipmentQuestions, this);
    dsLossDamageQuestions = new DataSource(qyLossDamageQuestions, this);
    dsShipmentAnswers = new DataSource(qyShipmentAnswers, this);
    dsLossDamageAnswers = new DataSource(qyLossDamageAnswers, this);
    dsNotes = new DataSource(tbNotes, this);

    // The message boxes are held in members, so other functions can take their place. AskOkCancel
    // is true for OK only; closing the box counts as Cancel.
    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    AskOkCancel = [this](const QString& text) {
        return QMessageBox::warning(this, windowTitle(), text,
                                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    buildWindow();
}

TfrmHHGWorksheet::~TfrmHHGWorksheet() {
    // The child objects are deleted after this body. Detaching first means that neither container
    // still refers to a question datasource while the children go.
    DBQuestions1->setQuestionsDatasource(nullptr);
    DBQuestions2->setQuestionsDatasource(nullptr);
}

void TfrmHHGWorksheet::buildWindow() {
    using wks::AddAction;
    // The actions come first because the explorer groups, the double clicks and
    // updateReportCommands below all use their pointers.
    acShipments = AddAction(this, "acShipments", "Shipments", [this] { acShipmentsExecute(); });
    acShipmentQuestions = AddAction(this, "acShipmentQuestions", "Shipment Questions",
                                    [this] { acShipmentQuestionsExecute(); });
    acGeneral = AddAction(this, "acGeneral", "General", [this] { acGeneralExecute(); });
    acLossDamage =
        AddAction(this, "acLossDamage", "Loss & Damage", [this] { acLossDamageExecute(); });
    acLossDamageQuestions = AddAction(this, "acLossDamageQuestions", "Loss & Damage Questions",
                                      [this] { acLossDamageQuestionsExecute(); });
    acNotes = AddAction(this, "acNotes", "Notes", [this] { acNotesExecute(); });
    acQuestionsAnswers = AddAction(this, "acQuestionsAnswers", "Questions & Answers",
                                   [this] { acQuestionsAnswersExecute(); });
    // The number tells runReport which answers to store before the report: 0 those of the
    // shipments, 1 those of the claims, -1 none.
    acRptGeneral =
        AddAction(this, "acRptGeneral", "General ", [this] { runReport("TrptHHGGeneral", -1); });
    acRptShipmentsByViolation =
        AddAction(this, "acRptShipmentsByViolation", "Shipments by Violation ",
                  [this] { runReport("TrptHHGShipmentByViolation", 0); });
    acRptViolationsByShipment =
        AddAction(this, "acRptViolationsByShipment", "Violations by Shipment #",
                  [this] { runReport("TrptHHGViolationByShipment", 0); });
    acRptLossDamageByViolation =
        AddAction(this, "acRptLossDamageByViolation", "Loss & Damage by Violation ",
                  [this] { runReport("TrptHHGLossDamageByViolation", 1); });
    acRptViolationsByLossDamage =
        AddAction(this, "acRptViolationsByLossDamage", "Violations by Loss & Damage Claim",
                  [this] { runReport("TrptHHGViolationbyLossDamage", 1); });
    acExit = AddAction(this, "acExit", "Exit", [this] { close(); });
    acExit->setShortcut(Qt::Key_Escape);
    acEditShipment =
        AddAction(this, "acEditShipment", "Edit Shipment", [this] { acEditShipmentExecute(); });
    acEditLossDamage = AddAction(this, "acEditLossDamage", "Edit Loss & Damage",
                                 [this] { acEditLossDamageExecute(); });

    Frame = wks::BuildWorksheetFrame(this, 210);
    ExplorerBar = Frame.ExplorerBar;
    pnlTitle = Frame.pnlTitle;
    pnlTitle->setAutoFillBackground(true);
    pcWorksheet = Frame.pcWorksheet;
    grpSections = wks::AddGroup(ExplorerBar, "grpSections", QStringLiteral("Sections"));
    wks::AddLinks(grpSections, {acShipments, acShipmentQuestions, acGeneral, acLossDamage,
                                acLossDamageQuestions});
    grpTools = wks::AddGroup(ExplorerBar, "grpTools", QStringLiteral("Tools"));
    wks::AddLinks(grpTools, {acNotes, acQuestionsAnswers});
    grpReports = wks::AddGroup(ExplorerBar, "grpReports", QStringLiteral("Reports"));
    wks::AddLinks(grpReports, {acRptGeneral, acRptShipmentsByViolation, acRptViolationsByShipment,
                               acRptLossDamageByViolation, acRptViolationsByLossDamage});
    grpSummary = wks::AddGroup(ExplorerBar, "grpSummary", QStringLiteral("Shipment Summary"));
    // Places a label at a fixed height in the group. The lines are 18 pixels apart at 30, 48 and
    // 66, so the last one ends at 84, inside the minimum height of 92.
    auto summary = [this](const char* name, int y) {
        auto* l = new QLabel(grpSummary);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(10, y, 190, 18);
        return l;
    };
    lblSummaryName = summary("lblSummaryName", 30);
    lblSummaryNumber = summary("lblSummaryNumber", 48);
    lblSummaryDate = summary("lblSummaryDate", 66);
    grpSummary->setMinimumHeight(92);
    grpSystemMessage =
        wks::AddGroup(ExplorerBar, "grpSystemMessage", QStringLiteral("System Message"));
    // The group is shown or hidden by the section actions and by OpenWorksheet, depending on
    // whether the review has shipments.
    lblSystemMessage = new QLabel(
        QStringLiteral("Some options have been disabled until shipment data has been entered."),
        grpSystemMessage);
    lblSystemMessage->setObjectName(QStringLiteral("lblSystemMessage"));
    lblSystemMessage->setWordWrap(true);
    lblSystemMessage->setGeometry(10, 30, 190, 54);
    grpSystemMessage->setMinimumHeight(92);
    grpNavigation = wks::AddGroup(ExplorerBar, "grpNavigation", QStringLiteral("Navigation"));
    wks::AddLinks(grpNavigation, {acExit});

    tsShipments = Frame.AddPage("tsShipments");
    edNumShipmentsChecked = wks::NumberCheckedEdit(tsShipments, "edNumShipmentsChecked");
    tsShipments->layout()->addWidget(wks::NumberCheckedPanel(
        tsShipments, QStringLiteral("Number of shipments checked"), edNumShipmentsChecked));

    // The question pages: the item list beside the questions.
    auto questionPage = [this](const char* name, const char* gridName, DataSource* items,
                               const char* field, QCheckBox*& keep, const char* keepName,
                               TDBQuestions*& container, const char* containerName,
                               DataSource* answers, bool claims) {
        // keep and container are references to the window's pointer members, so the helper creates
        // the widgets and stores them in one step. The page and its grid come back as a pair for
        // std::tie.
        QWidget* page = Frame.AddPage(name);
        auto* grid = new DbGrid(page);
        grid->setObjectName(QLatin1String(gridName));
        grid->setDataSource(items);
        grid->setColumns(
            {DbGridColumn{QLatin1String(field), QStringLiteral("Shipment Name"), 180, true}});
        QFont bold = grid->font();
        bold.setBold(true);
        grid->setFont(bold);
        grid->setFixedWidth(200);
        keep = new QCheckBox(QStringLiteral("Keep Questions Expanded"), page);
        keep->setObjectName(QLatin1String(keepName));
        container = new TDBQuestions(page);
        container->setObjectName(QLatin1String(containerName));
        container->setQuestionType(qtHHGWorksheet);
        container->AnswersDatasource = answers;
        QCheckBox* box = keep;
        // The box is read each time a panel is customized. Panels of another type have no
        // KeepExpanded and fall through the cast.
        container->OnCustomizeQuestionPanel = [box](TDBQuestion* p) {
            if (auto* q = qobject_cast<TAnswerListQuestion*>(p))
                q->KeepExpanded = box->isChecked();
        };
        // The claims flag is captured by value, so each container reports its changes for its own
        // half of the worksheet.
        container->OnQuestionModified = [this, claims](TDBQuestion* p) {
            QuestionModified(p, claims);
        };
        // A changed box has no effect on its own, as it is read only in the customize callback;
        // the click therefore asks for the answers to be loaded again.
        connect(keep, &QCheckBox::clicked, this, [this, claims] { reloadAnswers(claims); });
        auto* top = new QHBoxLayout;
        top->addWidget(keep);
        top->addStretch();
        auto* right = new QVBoxLayout;
        right->addLayout(top);
        right->addWidget(container, 1);
        auto* row = new QHBoxLayout;
        row->addWidget(grid);
        row->addLayout(right, 1);
        // The cast expects the page's layout to be a vertical box. The stretch of 1 gives the row
        // the height that is left.
        static_cast<QVBoxLayout*>(page->layout())->addLayout(row, 1);
        return std::pair{page, grid};
    };
    std::tie(tsShipmentQuestions, grdShipments) =
        questionPage("tsShipmentQuestions", "grdShipments", dsShipments, "SHIPMENTNAME", CheckBox1,
                     "CheckBox1", DBQuestions1, "DBQuestions1", dsShipmentAnswers, false);
    tbCategory = new QToolButton(tsShipmentQuestions);
    tbCategory->setObjectName(QStringLiteral("tbCategory"));
    tbCategory->setPopupMode(QToolButton::InstantPopup);
    tbCategory->setText(QStringLiteral("All"));
    pmCategories = new QMenu(tbCategory);
    pmCategories->setObjectName(QStringLiteral("pmCategories"));
    // An action group is exclusive by default, so choosing one category unchecks the one before.
    auto* group = new QActionGroup(pmCategories);
    for (const char* c :
         {"All", "Estimate", "Order for Service", "Bill of Lading", "Transport and Delivery"}) {
        QAction* a = pmCategories->addAction(QLatin1String(c));
        a->setCheckable(true);
        // The names are C strings, so they are compared by content; "All" is checked at the start
        // and matches the button's first text.
        a->setChecked(qstrcmp(c, "All") == 0);
        group->addAction(a);
        const QString caption = QLatin1String(c);
        connect(a, &QAction::triggered, this, [this, caption] { ChooseCategory(caption); });
    }
    tbCategory->setMenu(pmCategories);
    // The category button sits before the expand box.
    if (auto* row = qobject_cast<QHBoxLayout*>(
            static_cast<QVBoxLayout*>(tsShipmentQuestions->layout())->itemAt(0)->layout()))
        if (auto* right = qobject_cast<QVBoxLayout*>(row->itemAt(1)->layout()))
            if (auto* top = qobject_cast<QHBoxLayout*>(right->itemAt(0)->layout())) {
                // The path to this line repeats the nesting made by questionPage: item 0 of the
                // page is the row, item 1 of the row the right column, and item 0 of that the top
                // line. If the nesting changes, a cast gives null and the button is left out of
                // the layout.
                top->insertWidget(0, new QLabel(QStringLiteral("Category:"), tsShipmentQuestions));
                top->insertWidget(1, tbCategory);
            }

    tsGeneral = Frame.AddPage("tsGeneral");
    tsLossDamage = Frame.AddPage("tsLossDamage");
    edNumLossDmgChecked = wks::NumberCheckedEdit(tsLossDamage, "edNumLossDmgChecked");
    tsLossDamage->layout()->addWidget(wks::NumberCheckedPanel(
        tsLossDamage, QStringLiteral("Number of loss and damage claims checked"),
        edNumLossDmgChecked));
    // The grid shows SHIPMENTNAME1, the shipment's present name from the join, not the copy stored
    // in the claim.
    std::tie(tsLossDamageQuestions, grdLossDamage) = questionPage(
        "tsLossDamageQuestions", "grdLossDamage", dsLossDamage, "SHIPMENTNAME1", CheckBox2,
        "CheckBox2", DBQuestions2, "DBQuestions2", dsLossDamageAnswers, true);
    tsNotes = Frame.AddPage("tsNotes");
    tsQuestionsAnswers = Frame.AddPage("tsQuestionsAnswers");

    connect(grdShipments, &QAbstractItemView::doubleClicked, this,
            [this] { acEditShipment->trigger(); });
    connect(grdLossDamage, &QAbstractItemView::doubleClicked, this,
            [this] { acEditLossDamage->trigger(); });
    resize(1000, 660);

    // The set of registered reports can change while the window is open; the signal repeats the
    // update that the next statement does for the start.
    connect(ReviewHooks::notifier(), &ReviewHooks::Notifier::changed, this,
            &TfrmHHGWorksheet::updateReportCommands);
    updateReportCommands();
}

// --- Opening ---------------------------------------------------------------------

void TfrmHHGWorksheet::OpenWorksheet(const QString& revKey) {
    grpSummary->hide();
    pcWorksheet->setCurrentWidget(tsShipments);
    pnlTitle->setText(QStringLiteral("   Shipments"));
    // Must be set before BuildWorksheet, which gives the key to the rules, the note, the modules
    // and the numbers checked.
    m_revKey = revKey;
    BuildWorksheet();
    // Handles the events that building the pages has queued before the window is shown.
    QApplication::processEvents();
    ExplorerBar->update();
    ShowForm();
    // The shipments page read the shipments as it showed.
    if (Dataset* shipments = brwHHGShipments->BrowseDataset())
        grpSystemMessage->setVisible(shipments->isActive() && shipments->isEmpty());
}

void TfrmHHGWorksheet::BuildWorksheet() {
    Database& db = database();
    // The lambdas below can run long after this method returns, so they need a pointer and a
    // copied key by value, not references to its locals.
    Database* dbp = &db;
    const QString rev = m_revKey;
    // 1. The rules.
    ReloadRuleQuery(qySynchRules, m_revKey);
    // 2. The note, the shipments and claims, the answers.
    tbNotes->setParam(QStringLiteral("REVKEY"), m_revKey);
    tbNotes->open();
    // The worksheet's own module reads only the shipments and claims its pages follow.
    dmHHGWks = new TdmHHGWks(this, dbp, m_revKey, TdmHHGWks::Opening::OnDemand);
    // These are the module's own queries under shorter names, not copies. The grids, the summary
    // and the edit dialogs of this window therefore share one current shipment and one current
    // claim.
    qyShipments = dmHHGWks->tbShipments;
    qyLossDamage = dmHHGWks->tbLossDamage;
    // The worksheet opens on its list of shipments, which reads them; the
    // question pages read the shipments and claims, their questions and
    // answers when they are shown (they read them afresh there anyway).
    dsShipments->setDataset(qyShipments);
    dsLossDamage->setDataset(qyLossDamage);
    // Runs while the old row is still current, so answers on screen are stored for the shipment
    // they were given for. On other pages no shipment questions are shown, and nothing needs
    // storing.
    qyShipments->beforeScroll = [this](Dataset&) {
        if (onPage(false))
            saveAnswers(false);
    };
    // The answer query must move first, because the panels are filled from what it holds. The
    // query and the summary follow each scroll, the panels only while their page is shown.
    qyShipments->afterScroll = [this](Dataset&) {
        openAnswers(false);
        updateSummary();
        if (onPage(false))
            reloadAnswers(false);
    };
    // The same sequence for the claims: store for the old claim, then open and show the answers of
    // the new one.
    qyLossDamage->beforeScroll = [this](Dataset&) {
        if (onPage(true))
            saveAnswers(true);
    };
    qyLossDamage->afterScroll = [this](Dataset&) {
        openAnswers(true);
        updateSummary();
        if (onPage(true))
            reloadAnswers(true);
    };
    // 3. The notes editor.
    frmNotes = wks::EmbedNotesEditor(this, tsNotes, dsNotes);
    // 4. The general answers of a review without answers.
    if (hhg::store::SeedGeneralAnswers(db, m_revKey) > 0)
        db.commitRetaining();
    // 5. The questions, opened by their pages.
    DBQuestions1->setQuestionsDatasource(dsShipmentQuestions);
    // Only the datasources are attached here. The question queries stay closed until the user
    // first goes to their page.
    DBQuestions2->setQuestionsDatasource(dsLossDamageQuestions);
    // 6. The embedded lists, each with its own data module that opens only the list's rows.
    auto module = [dbp, rev](QObject* owner) -> QObject* {
        // Each list gets a module of its own, so moving in a list does not scroll the question
        // pages. The price is that a change made in a list is not seen by qyShipments or
        // qyLossDamage until the section actions read them again.
        return new TdmHHGWks(owner, dbp, rev, TdmHHGWks::Opening::OnDemand);
    };
    brwHHGGeneralQuestions = wks::EmbedList(this, tsGeneral, "brwHHGGeneralQuestions",
                                            QStringLiteral("General Questions"));
    // The rules were just listed from the same answers: this list reads
    // them when its page shows.
    brwHHGGeneralQuestions->ReadWhenShown = true;
    brwHHGGeneralQuestions->KeyFields = {"KEYQUESTION", "REVKEY",   "HHG_TYPE",
                                         "KEYSHIPMENT", "COMMENTS", "SHIPMENTDATE"};
    brwHHGGeneralQuestions->HiddenFields = brwHHGGeneralQuestions->KeyFields;
    brwHHGGeneralQuestions->ShowWithDialog(
        [](QWidget* o) -> TbaseRavloDialog* { return new TdlgHHGGeneralQuestion(o); }, module,
        QStringLiteral("tbGeneralQuestions"));
    // The general answers are inserted by the store, and their query has neither an insert nor a
    // delete statement, so the commands to add, delete and select are hidden.
    for (QAction* a : {brwHHGGeneralQuestions->acAdd, brwHHGGeneralQuestions->acDelete,
                       brwHHGGeneralQuestions->acSelectAll, brwHHGGeneralQuestions->acSelectRange,
                       brwHHGGeneralQuestions->acUnselectAll})
        a->setVisible(false);
    wks::ShowCheckBoxColumns(brwHHGGeneralQuestions, {QStringLiteral("ANSWER")});
    // Doubles the row height, for example from 24 to 48 pixels.
    brwHHGGeneralQuestions->BrowseGrid->verticalHeader()->setDefaultSectionSize(
        2 * brwHHGGeneralQuestions->BrowseGrid->verticalHeader()->defaultSectionSize());

    // Made from the subclass above, so that deleting in this list passes the check for claims
    // first.
    brwHHGShipments = wks::EmbedList(new TbrwHHGShipments(this, true, false), tsShipments,
                                     "brwHHGShipments", QStringLiteral("Shipments"));
    brwHHGShipments->DeleteTable = QStringLiteral("hhgwks_shipment_data");
    brwHHGShipments->KeyFields = {"REVKEY", "KEYSHIPMENT"};
    brwHHGShipments->HiddenFields = {"REVKEY", "KEYSHIPMENT", "SHIPMENTTYPE"};
    brwHHGShipments->ShowWithDialog(
        [](QWidget* o) -> TbaseRavloDialog* { return new TdlgShipment(o); }, module,
        QStringLiteral("tbShipments"));

    brwHHGLossDamage =
        wks::EmbedList(this, tsLossDamage, "brwHHGLossDamage", QStringLiteral("Loss and Damage"));
    brwHHGLossDamage->DeleteTable = QStringLiteral("HHGWKS_LossDamage_data");
    brwHHGLossDamage->KeyFields = {"REVKEY", "KEYLOSSDAMAGE"};
    // With the joined columns hidden, this list shows the shipment data stored in the claim
    // itself, unlike the grid on the claim questions page.
    brwHHGLossDamage->HiddenFields = {"REVKEY",         "KEYLOSSDAMAGE", "KEYSHIPMENT",
                                      "LOSSDAMAGETYPE", "SHIPMENTNAME1", "SHIPMENTNUMBER1",
                                      "SHIPMENTDATE1"};
    brwHHGLossDamage->ShowWithDialog(
        [](QWidget* o) -> TbaseRavloDialog* { return new TdlgLossDamage(o); }, module,
        QStringLiteral("tbLossDamage"));

    brwHHGQuestionsAnswers = wks::EmbedList(this, tsQuestionsAnswers, "brwHHGQuestionsAnswers",
                                            QStringLiteral("Questions and Answers"));
    brwHHGQuestionsAnswers->DeleteTable = QStringLiteral("HHGWKs_Questions");
    brwHHGQuestionsAnswers->KeyFields = {"KEYQUESTION"};
    brwHHGQuestionsAnswers->HiddenFields = {"KEYQUESTION", "VKEY", "HHG_TYPE", "ADDITIONALINFO"};
    brwHHGQuestionsAnswers->ShowWithDialog(
        [](QWidget* o) -> TbaseRavloDialog* { return new TdlgHHGQuestion(o); }, module,
        QStringLiteral("qyHHGWks_Questions"));

    // 7. The numbers checked, read together.
    const QVariantList checked = CompanyWksData::Read(
        db, m_revKey,
        {QStringLiteral("HHG_SHIPMENT_CHKD"), QStringLiteral("HHG_LOSSDMG_CLAIM_CHKD")});
    // The values come back in the order in which the names were asked for: 0 is the shipments, 1
    // the claims.
    edNumShipmentsChecked->setText(QString::number(CompanyWksData::CountOf(checked[0])));
    edNumLossDmgChecked->setText(QString::number(CompanyWksData::CountOf(checked[1])));
    // Typed here, they are the worksheet's own to write (also once a lost
    // connection is back).
    for (QWidget* w : {edNumShipmentsChecked, edNumLossDmgChecked})
        KeepTyping(w, [this] { writeNumbersChecked(); });
    // 8. Help contexts.
    setProperty("HelpContext", 150);
    const QList<QPair<QWidget*, int>> help{
        {tsGeneral, 114},         {tsShipments, 121},           {tsShipmentQuestions, 122},
        {tsLossDamage, 115},      {tsLossDamageQuestions, 116}, {tsNotes, 117},
        {tsQuestionsAnswers, 118}};
    for (const auto& [page, context] : help) wks::SetHelpContext(page, context);
    // Set only when the queries and lists exist. runReport and WorksheetClosing test it before
    // they store answers.
    m_built = true;
    updateSummary();
}

// Moves the answer query to the current shipment or claim. The key is read from the current row,
// so this must be called after the row has changed; closing first makes the next open select with
// the new parameters.
void TfrmHHGWorksheet::openAnswers(bool claims) {
    Query* a = claims ? qyLossDamageAnswers : qyShipmentAnswers;
    a->close();
    a->setParam(QStringLiteral("REVKEY"), m_revKey);
    a->setParam(QStringLiteral("KEYSHIPMENT"), currentShipmentKey(claims));
    a->open();
}

void TfrmHHGWorksheet::reloadAnswers(bool claims) {
    // While the panels are being filled they may report changes. The flag makes QuestionModified
    // return at once, so loading is not taken for an answer given by the user.
    const bool was = m_reloading;
    m_reloading = true;
    // Restores the flag when the method ends, also by an exception. It puts back the earlier value
    // and not false, so a nested reload leaves the flag true for the outer one, which then sets it
    // to false.
    struct Back {
        bool& flag;
        bool was;
        ~Back() { flag = was; }
    } back{m_reloading, was};
    (claims ? DBQuestions2 : DBQuestions1)->ReloadAnswers();
}

void TfrmHHGWorksheet::saveAnswers(bool claims) {
    (claims ? DBQuestions2 : DBQuestions1)->SaveAnswers();
    // Commits what the panels just wrote. The retaining form keeps the transaction context, so the
    // open queries can still be used afterwards.
    database().commitRetaining();
}

// For claims this is the shipment the claim belongs to, not the key of the claim. Without a
// current row it is an empty string.
QString TfrmHHGWorksheet::currentShipmentKey(bool claims) const {
    const Query* items = claims ? qyLossDamage : qyShipments;
    return hasRows(items) ? items->value(QStringLiteral("KEYSHIPMENT")).toString() : QString();
}

bool TfrmHHGWorksheet::onPage(bool claims) const {
    return pcWorksheet->currentWidget() == (claims ? tsLossDamageQuestions : tsShipmentQuestions);
}

void TfrmHHGWorksheet::showPage(QWidget* page, const QString& title) {
    // Only the two question pages have a current item to summarize, so the group is hidden on the
    // others.
    grpSummary->setVisible(page == tsShipmentQuestions || page == tsLossDamageQuestions);
    Frame.ShowPage(page, wks::ShownCaption(title));
}

void TfrmHHGWorksheet::showSummary(bool claims) {
    grpSummary->setTitle(claims ? QStringLiteral("Loss & Damage Summary")
                                : QStringLiteral("Shipment Summary"));
    // The values are chosen by the page currently shown, so showPage must have been called before
    // this method.
    updateSummary();
}

void TfrmHHGWorksheet::updateSummary() {
    const bool claims = pcWorksheet->currentWidget() == tsLossDamageQuestions;
    const Query* items = claims ? qyLossDamage : qyShipments;
    // Claims read the joined columns: SHIPMENTDATE becomes SHIPMENTDATE1, which holds the
    // shipment's present value. Without a row the labels are emptied, so nothing of the previous
    // item remains.
    const char* suffix = claims ? "1" : "";
    auto text = [&](const char* field) {
        return hasRows(items)
                   ? items->value(QLatin1String(field) + QLatin1String(suffix)).toString()
                   : QString();
    };
    lblSummaryName->setText(text("SHIPMENTNAME"));
    lblSummaryNumber->setText(text("SHIPMENTNUMBER"));
    const QVariant date = hasRows(items)
                              ? items->value(QStringLiteral("SHIPMENTDATE") + QLatin1String(suffix))
                              : QVariant();
    // A null date leaves the label blank; March 5, 2020 is shown as 03/05/2020.
    lblSummaryDate->setText(date.isNull()
                                ? QString()
                                : date.toDateTime().date().toString(QStringLiteral("MM/dd/yyyy")));
}

// A command is enabled when a report is registered under its class name. The names must be the
// same as those passed to runReport in buildWindow, or a command would be enabled for one report
// and run another.
void TfrmHHGWorksheet::updateReportCommands() {
    const QList<QPair<QAction*, const char*>> reports{
        {acRptGeneral, "TrptHHGGeneral"},
        {acRptShipmentsByViolation, "TrptHHGShipmentByViolation"},
        {acRptViolationsByShipment, "TrptHHGViolationByShipment"},
        {acRptLossDamageByViolation, "TrptHHGLossDamageByViolation"},
        {acRptViolationsByLossDamage, "TrptHHGViolationbyLossDamage"}};
    for (const auto& [action, cls] : reports)
        action->setEnabled(ReviewHooks::hasReport(QLatin1String(cls)));
}

// --- Sections ----------------------------------------------------------------------

void TfrmHHGWorksheet::CleanUpAnswers() {
    hhg::store::CleanUpAnswers(database(), m_revKey);
    database().commitRetaining();
}

void TfrmHHGWorksheet::acShipmentsExecute() {
    // Commits first, then reads again. The window's queries and the list belong to different
    // modules, so each side needs its own refresh; queries not read yet are left closed.
    database().commitRetaining();
    refreshIfRead(qyShipments);
    refreshIfRead(qyLossDamage);
    brwHHGShipments->RefreshData();
    showPage(tsShipments, QStringLiteral("   Shipments"));
}

void TfrmHHGWorksheet::acShipmentQuestionsExecute() {
    // The list may have added or deleted shipments through its own module, so they are read again
    // before the test. Without shipments the answers are still cleaned up, but the page does not
    // change and the system message stays visible.
    readAgain(qyShipments);
    const bool none = qyShipments->isEmpty();
    grpSystemMessage->setVisible(none);
    CleanUpAnswers();
    if (none)
        return;
    if (!qyShipmentQuestions->isActive())
        qyShipmentQuestions->open();
    showPage(tsShipmentQuestions, QStringLiteral("   Shipment Questions"));
    showSummary(false);
    // Allows the question about a zero number checked once more for this visit. Index 0 stands for
    // the shipments, 1 for the claims.
    m_asked[0] = false;
    // The order matters: answers still in the panels are stored before openAnswers drops the
    // query's rows and reloadAnswers fills the panels again. The refresh lies between them, so the
    // answers are opened for the row that is current after it.
    saveAnswers(false);
    qyShipments->refresh();
    openAnswers(false);
    reloadAnswers(false);
}

void TfrmHHGWorksheet::acGeneralExecute() {
    Database& db = database();
    readAgain(qyShipments);
    // General answers are not offered before a shipment exists; the message is shown and the page
    // stays as it is.
    if (qyShipments->isEmpty()) {
        grpSystemMessage->show();
        CleanUpAnswers();
        return;
    }
    grpSystemMessage->hide();
    // BuildWorksheet has already seeded a review without answers; this covers one whose general
    // answers are missing by the time the page is chosen. They are committed before the list reads
    // them.
    if (!hhg::store::HasGeneralAnswer(db, m_revKey)) {
        hhg::store::InsertGeneralAnswers(db, m_revKey);
        db.commitRetaining();
    }
    brwHHGGeneralQuestions->RefreshData();
    showPage(tsGeneral, QStringLiteral("   General"));
}

void TfrmHHGWorksheet::acLossDamageExecute() {
    // Claims can be entered only when the review has a shipment to tie them to, so the shipments
    // are read again and tested first.
    readAgain(qyShipments);
    const bool none = qyShipments->isEmpty();
    grpSystemMessage->setVisible(none);
    CleanUpAnswers();
    if (none)
        return;
    refreshIfRead(qyLossDamage);
    brwHHGLossDamage->RefreshData();
    showPage(tsLossDamage, QStringLiteral("   Loss && Damage"));
}

void TfrmHHGWorksheet::acLossDamageQuestionsExecute() {
    // The claims are tested before the shipments: without a claim the action ends here, with the
    // page, the message and the answers untouched.
    readAgain(qyLossDamage);
    if (qyLossDamage->isEmpty())
        return;
    if (!qyLossDamageQuestions->isActive())
        qyLossDamageQuestions->open();
    readAgain(qyShipments);
    const bool none = qyShipments->isEmpty();
    grpSystemMessage->setVisible(none);
    CleanUpAnswers();
    if (none)
        return;
    showPage(tsLossDamageQuestions, QStringLiteral("   Loss and Damage Questions"));
    showSummary(true);
    m_asked[1] = false;
    // The claims were already read again above, so the answers only have to be opened for the
    // current claim and shown.
    openAnswers(true);
    reloadAnswers(true);
}

void TfrmHHGWorksheet::acNotesExecute() {
    wks::EditWorksheetNote(tbNotes);
    showPage(tsNotes, QStringLiteral("Notes"));
}

void TfrmHHGWorksheet::acQuestionsAnswersExecute() {
    showPage(tsQuestionsAnswers, QStringLiteral("   Questions and Answers"));
}

void TfrmHHGWorksheet::acEditShipmentExecute() {
    if (!qyShipments->isActive())
        qyShipments->open();
    if (!hasRows(qyShipments))
        return;
    // Answers on the panels are stored before the dialog edits the shipment they belong to.
    saveAnswers(false);
    auto* dlg = new TdlgShipment(this);
    // The dialog edits the row of qyShipments itself, which the grid and the summary also use. The
    // summary labels are plain text and not bound, so they are set again afterwards.
    dlg->EditRecord(qyShipments, TbaseRavloDialog::dmEdit, dmHHGWks);
    updateSummary();
}

void TfrmHHGWorksheet::acEditLossDamageExecute() {
    if (!qyLossDamage->isActive())
        qyLossDamage->open();
    if (!hasRows(qyLossDamage))
        return;
    // The same order as for shipments: store the claim answers, edit the shared claim row, then
    // rewrite the summary.
    saveAnswers(true);
    auto* dlg = new TdlgLossDamage(this);
    dlg->EditRecord(qyLossDamage, TbaseRavloDialog::dmEdit, dmHHGWks);
    updateSummary();
}

void TfrmHHGWorksheet::runReport(const char* className, int container) {
    // The report is given just its class name and the review key, not the answers on screen, so
    // these are stored first. Before the worksheet is built there are none.
    if (container >= 0 && m_built)
        saveAnswers(container == 1);
    ReviewHooks::runReport(QLatin1String(className), m_revKey, this);
}

// --- Category filter -----------------------------------------------------------------

void TfrmHHGWorksheet::ChooseCategory(const QString& caption) {
    QString shown = caption;
    // Ampersands mark shortcut letters in menu texts. They are removed from both sides of the
    // comparison, so "&Estimate" and "Estimate" count as the same category.
    shown.remove(QLatin1Char('&'));
    tbCategory->setText(shown);
    for (QAction* a : pmCategories->actions())
        a->setChecked(QString(a->text()).remove(QLatin1Char('&')) == shown);
    // The filter applies to the shipment questions only; the claim questions have no category
    // button.
    DBQuestions1->FilterQuestions({hhg::FilterValueOf(caption)});
}

// --- Answer changed -------------------------------------------------------------------

void TfrmHHGWorksheet::QuestionModified(TDBQuestion* panel, bool claims) {
    auto* q = qobject_cast<TAnswerListQuestion*>(panel);
    // Changes on panels without an answer list, and those reported while answers are being loaded,
    // end here.
    if (!q || m_reloading)
        return;
    Database& db = database();
    const QString type = claims ? QStringLiteral("L") : QStringLiteral("S");
    // Copies of the question and violation at the time of the change; the steps below may reload
    // the panels and must not depend on what these hold afterwards.
    const QString key = q->KeyQuestion;
    const QString violation = q->ViolationKey;
    // 1. A violation on the reset question sets the item's other answers to "F".
    if (key == hhg::ResetQuestionKey(type)) {
        // The answer is stored and committed before the other answers are reset in the database,
        // and the reload then shows the result. Without a violation only the answer itself is
        // stored and nothing is reset.
        q->SaveAnswer();
        db.commitRetaining();
        if (!violation.isEmpty()) {
            hhg::store::ResetOtherAnswers(db, m_revKey, currentShipmentKey(claims), type, key);
            db.commitRetaining();
            reloadAnswers(claims);
        }
    }
    // 2. The violation date.
    if (!violation.isEmpty()) {
        // A blank date is not checked. The answer is stored, found again and loaded back, so the
        // panel shows what the database now holds.
        if (q->ViolDate->isBlank()) {
            q->SaveAnswer();
            db.commitRetaining();
            q->PositionAnswer();
            q->LoadAnswer();
        } else {
            // The check is made against today's date and returns a warning together with a
            // replacement date. The date on the panel is changed only when there is a warning,
            // after the user has seen it.
            const hhg::ViolationDateCheck check =
                hhg::CheckViolationDate(q->ViolDate->date(), QDate::currentDate());
            if (!check.warning.isEmpty()) {
                Warn(check.warning);
                q->ViolDate->setDate(check.date);
            }
        }
    }
    // 3. Once per visit: a zero number checked on an expanded panel.
    QLineEdit* checked = claims ? edNumLossDmgChecked : edNumShipmentsChecked;
    // A reference into the array, so setting it marks this half as asked until its question page
    // is opened again.
    bool& asked = m_asked[claims ? 1 : 0];
    if (!asked && q->Expanded() && onPage(claims) &&
        CompanyWksData::CheckedNumber(checked->text()) <= 0) {
        // Set before the box opens, so a further change that arrives while it is shown does not
        // ask a second time.
        asked = true;
        const QString text =
            claims ? QStringLiteral(
                         "Number of Loss & Damage Claims Checked is Zero.\r\nChange the number "
                         "checked?")
                   : QStringLiteral(
                         "Number of Shipments Checked is Zero.\r\nChange the number checked?");
        // OK leads to the list page that holds the number field; Cancel leaves the user on the
        // questions.
        if (AskOkCancel(text)) {
            if (claims)
                acLossDamageExecute();
            else
                acShipmentsExecute();
        }
    }
}

// --- Closing ---------------------------------------------------------------------------------

void TfrmHHGWorksheet::writeNumbersChecked() {
    Database& db = database();
    // Both numbers are written together, even if only one was typed. TypingWritten is called after
    // the commit, so the typing counts as written only once it is stored.
    CompanyWksData::Write(db, m_revKey,
                          {{QStringLiteral("HHG_SHIPMENT_CHKD"),
                            CompanyWksData::CheckedNumber(edNumShipmentsChecked->text())},
                           {QStringLiteral("HHG_LOSSDMG_CLAIM_CHKD"),
                            CompanyWksData::CheckedNumber(edNumLossDmgChecked->text())}});
    db.commitRetaining();
    TypingWritten(this);
}

void TfrmHHGWorksheet::WorksheetClosing() {
    Database& db = database();
    if (m_built) {
        // Answers shown but not yet stored count for the rules read next.
        saveAnswers(false);
        saveAnswers(true);
    }
    // A window closed without a review has no key to read rules for.
    if (!m_revKey.isEmpty())
        ReloadRuleQuery(qySynchRules, m_revKey);
    // The cleanup and the numbers checked follow once the rules have been read, so the rules are
    // taken from the answers as they stood before the cleanup.
    if (m_built) {
        refreshIfRead(qyShipments);
        CleanUpAnswers();
        writeNumbersChecked();
    }
    // A note still being edited is posted first, so that the commit includes it before the query
    // is closed.
    if (tbNotes->isEditing())
        tbNotes->post();
    db.commitRetaining();
    tbNotes->close();
    if (frmNotes)
        frmNotes->close();
    // The pointers are tested because the lists exist only after BuildWorksheet.
    for (TbaseRavloBrowse* list :
         {brwHHGGeneralQuestions, brwHHGShipments, brwHHGLossDamage, brwHHGQuestionsAnswers})
        if (list)
            list->close();
    // An answer row still in edit at this point is posted too, and the second commit stores it
    // together with what closing the lists has written.
    for (Query* q : {qyShipmentAnswers, qyLossDamageAnswers})
        if (q->isEditing())
            q->post();
    db.commitRetaining();
    wks::EnableAuditStatusReport(true);
}

// --- Registration ----------------------------------------------------------------------------

void RegisterHHGWorksheet() {
    // The name is given as text, so renaming the class does not change it here.
    wks::RegisterWorksheet<TfrmHHGWorksheet>(QStringLiteral("TfrmHHGWorksheet"));
}
