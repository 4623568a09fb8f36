#include "worksheets/hours/TdlgHoursWorksheet2004.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/PageNavigator.h"
#include "platform/ui/TExplorerBar.h"
#include "platform/ui/TExplorerGroup.h"
#include "platform/ui/WindowPage.h"
#include "review/ReviewHooks.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/hours/FalseLogRules.h"
#include "worksheets/hours/HoursCheckedPage.h"
#include "worksheets/hours/HoursDriversPage.h"
#include "worksheets/hours/HoursFalsePage.h"
#include "worksheets/hours/HoursFormMannerPage.h"
#include "worksheets/hours/HoursGridPage.h"
#include "worksheets/hours/HoursNotesPage.h"
#include "worksheets/hours/HoursRules.h"
#include "worksheets/hours/HoursStartPage.h"
#include "worksheets/hours/HoursState.h"
#include "worksheets/hours/HoursTripDatesPage.h"
#include "worksheets/hours/HoursViolListPage.h"
#include "worksheets/hours/TDriverHours.h"

using namespace falselogs;

namespace {

const QString kCaption = QStringLiteral("Hours of Service Worksheet");

// The report commands and the classes they run.
struct ReportCommand {
    const char* action;
    const char* caption;
    const char* reportClass;
};
const ReportCommand kReports[] = {
    {"acRptHours", "Hours & Viols By Date", "TrptHOSOnDutyViolations"},
    {"acRptViolationsSummary", "Violation Summary", "TrptHoursOfServiceViolations"},
    {"acRptViolByType", "Violations by Type", "TrptHOSHrsViol"},
    {"acRptSeverity", "Severity", "TrptHOSSeverity"},
    {"acRptFalseRODSViolations", "False RODS Violations", "TrptHOSFalsifications"},
    {"acRptFormMannerViolations", "Form & Manner Violations", "TrptHOSFormAndManner"},
    {"acRptDVIRViolations", "DVIR Violations", "TrptHOSDVIRViolation"},
};

// The hours rules, one per finding kind (federal side), in the order the
// review's violations list them: the kind's VTYPE in HOS_VTYPES, the counter
// the rule names, and its discovered and checked columns of DRDATA. A
// nominal false log ("FN") is checked with the false logs ("FL").
struct HoursRuleKind {
    const char* type;
    const char* field;
    const char* discovered;
    const char* checked;
};
const HoursRuleKind kRuleKinds[] = {
    {"10", "C10F", "V10F", "C10F"},   {"11", "C11F", "V11F", "C11F"},
    {"14", "C14F", "V14F", "C14F"},   {"15", "C15F", "V15F", "C15F"},
    {"70", "C70F", "V70F", "C70F"},   {"60", "C60F", "V60F", "C60F"},
    {"7B", "C7BF", "V7BF", "C7BF"},   {"6B", "C6BF", "V6BF", "C6BF"},
    {"ML", "CMLF", "VMLF", "CMLF"},   {"FL", "CFLF", "VFLF", "CFLF"},
    {"FN", "CFLNF", "VFLNF", "CFLF"}, {"FM", "CFMF", "VFMF", "CFMF"},
    {"DM", "CDMF", "VDMF", "CDMF"},   {"DR", "CDRF", "VDRF", "CDRF"},
    {"DI", "CDIF", "VDIF", "CDIF"},   {"DS", "CDSF", "VDSF", "CDSF"},
    {"DC", "CDCF", "VDCF", "CDCF"},
};

const QString kHoursTable = QStringLiteral("HOS_VIOLATIONS");
// The review's drivers are counted by their hours mark: an hours driver's
// DRDATA row holds 'T' in it.
const QString kHoursMark = QStringLiteral("HRS");
const QString kHoursDriver = QStringLiteral("T");
// The review's hours drivers: without one the review has no hours rule.
const TSyncForm::TableCount kHoursDrivers{TSyncForm::TableCount::Rows, {}, kHoursDriver};

// A rule's value: its checked column summed over the hours drivers.
TSyncForm::TableCount ruleValue(const QString& checkedColumn) {
    return {TSyncForm::TableCount::Sum, checkedColumn, kHoursDriver};
}

// Counts as one statement's expressions.
QStringList expressionsOf(const QList<TSyncForm::TableCount>& counts) {
    QStringList out;
    for (const auto& c : counts) out << c.sql(kHoursMark);
    return out;
}

}  // namespace

// ---- creation
// -----------------------------------------------------------------------

TdlgHoursWorksheet2004::TdlgHoursWorksheet2004(QWidget* owner, bool asMdiChild, Database* db)
    : TSyncForm(owner, asMdiChild, true, db) {
    setObjectName(QStringLiteral("dlgHoursWorksheet2004"));
    setWindowTitle(kCaption);
    m_state = new HoursState(this, database());

    ShowError = [this](const QString& text) {
        m_state->ask(QMessageBox::Critical, text, QMessageBox::Ok);
    };
    buildWindow();
    connect(m_state, &HoursState::driverLoaded, this, &TdlgHoursWorksheet2004::updateTitle);
}

TdlgHoursWorksheet2004::~TdlgHoursWorksheet2004() {
    // The pages go while the state they refer to is still there.
    m_navigator->windowGoes();
    if (m_opened)
        StoreOnClosing(QStringLiteral("The hours worksheet's settings"),
                       [this] { writeSettings(); });
}

void TdlgHoursWorksheet2004::buildWindow() {
    ExplorerBar = new TExplorerBar(this);
    ExplorerBar->setObjectName(QStringLiteral("ExplorerBar"));
    ExplorerBar->setFixedWidth(180);
    SectionTitlePanel = new QLabel(this);
    SectionTitlePanel->setObjectName(QStringLiteral("SectionTitlePanel"));
    QFont f = SectionTitlePanel->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    SectionTitlePanel->setFont(f);
    SectionTitlePanel->setAutoFillBackground(true);
    SectionTitlePanel->setBackgroundRole(QPalette::Mid);
    SectionTitlePanel->setMinimumHeight(28);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_navigator = new PageNavigator(PageControl1, this);
    // The pages in the order they were always stacked; each shows a newly
    // loaded driver in this order too (they follow the state's signal in the
    // order they were made). A page no command leads to has no name.
    HoursState& s = *m_state;
    const auto key = [](const char* text) { return QKeySequence(QLatin1String(text)); };
    const PageCommand pages[] = {
        {"acStart", QStringLiteral("Start"), key("Ctrl+S"), 141, new HoursStartPage(s),
         QStringLiteral("   Start")},
        {"acHours", QStringLiteral("Hours"), key("Ctrl+H"), 139, new HoursGridPage(s),
         QStringLiteral("   Hours")},
        {"acFalse", QStringLiteral("False"), key("Ctrl+F"), 137, new HoursFalsePage(s),
         QStringLiteral("   False")},
        {"acFormManner", QStringLiteral("Form & Manner"), key("Ctrl+M"), 138,
         new HoursFormMannerPage(s), QStringLiteral("   Form & Manner")},
        {"acDQViolDates", QStringLiteral("DQ Violation Dates"), key("Ctrl+Q"), 136,
         new HoursTripDatesPage(s), QStringLiteral("   DQ Violation Dates")},
        {nullptr, {}, {}, 142, new HoursViolListPage(s), {}},
        {"acNumChecked", QStringLiteral("Number Checked"), key("Ctrl+C"), 140,
         new HoursCheckedPage(s), QStringLiteral("   Number Checked")},
        {"acNotes", QStringLiteral("Notes"), key("Ctrl+N"), 145, new HoursNotesPage(s),
         QStringLiteral("   Worksheet Notes")},
        {"acDrivers", QStringLiteral("All Drivers"), key("Ctrl+D"), 143,
         new HoursDriversPage(s, HoursDriversPage::AllDrivers), QStringLiteral(" All Drivers")},
        {"acWorksheetDrivers",
         QStringLiteral("Worksheet Drivers"),
         {},
         149,
         new HoursDriversPage(s, HoursDriversPage::WorksheetDrivers),
         QStringLiteral("   Worksheet Drivers")},
    };
    for (const PageCommand& row : pages) m_navigator->add(row);
    connect(m_navigator, &PageNavigator::pageShown, this, [this](WindowPage* page) {
        if (const PageCommand* row = m_navigator->rowOf(page))
            SectionTitlePanel->setText(row->title);
    });
    acExit = m_navigator->addCommand("acExit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape),
                                     [this] { close(); });
    for (int i = 0; i < int(std::size(kReports)); ++i)
        m_reportActions << m_navigator->addCommand(kReports[i].action,
                                                   QLatin1String(kReports[i].caption), {},
                                                   [this, i] { runReport(i); });

    auto group = [this](const char* name, const QString& title,
                        const QList<const char*>& pageCommands, QList<QAction*> actions = {}) {
        auto* g = new TExplorerGroup(ExplorerBar);
        g->setObjectName(QLatin1String(name));
        g->setTitle(title);
        for (const char* command : pageCommands) actions << m_navigator->command(command);
        wks::AddLinks(g, actions);
        return g;
    };
    group("grpSections", QStringLiteral("Sections"),
          {"acStart", "acHours", "acFalse", "acDQViolDates", "acFormManner", "acNumChecked",
           "acWorksheetDrivers"});
    group("grpTools", QStringLiteral("Tools"), {"acNotes", "acDrivers"});
    group("grpReports", QStringLiteral("Reports"), {}, m_reportActions);
    group("grpSystemMessage", QStringLiteral("System Message"), {});
    group("grpNavigation", QStringLiteral("Navigation"), {}, {acExit});

    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(2);
    right->addWidget(SectionTitlePanel);
    right->addWidget(PageControl1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClose);
    right->addLayout(bottom);
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    main->addWidget(ExplorerBar);
    main->addLayout(right, 1);
    resize(1000, 700);

    connect(ReviewHooks::notifier(), &ReviewHooks::Notifier::changed, this,
            &TdlgHoursWorksheet2004::updateReportCommands);
    updateReportCommands();
}

// ---- opening
// -------------------------------------------------------------------------

void TdlgHoursWorksheet2004::OpenWorksheet(const QString& revKey) {
    ShowForm();
    // The rules and their stored counts are read when the worksheet closes.
    m_state->Open(revKey);
    readSettings();
    // The first page shows; it is filled when it is chosen.
    SectionTitlePanel->setText(m_navigator->rows().first().title);
    setProperty("HelpContext", 149);
    m_navigator->opened();
    m_opened = true;
}

void TdlgHoursWorksheet2004::readSettings() {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    bool ok = false;
    const double step = QLocale::c().toDouble(
        ini.readString(QStringLiteral("Worksheets"), QStringLiteral("RoundHrs")), &ok);
    m_state->RoundStep = ok ? float(step) : 0.25f;
    m_state->FalseDescending =
        ini.readString(QStringLiteral("Worksheets"), QStringLiteral("FalseOrd"),
                       QStringLiteral("A")) == QLatin1String("D");
}

void TdlgHoursWorksheet2004::writeSettings() {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    ini.writeString(QStringLiteral("Worksheets"), QStringLiteral("RoundHrs"),
                    QString::asprintf("%1.6f", double(m_state->RoundStep)));
    ini.writeString(QStringLiteral("Worksheets"), QStringLiteral("FalseOrd"),
                    m_state->FalseDescending ? QStringLiteral("D") : QStringLiteral("A"));
}

void TdlgHoursWorksheet2004::updateReportCommands() {
    for (int i = 0; i < m_reportActions.size(); ++i)
        m_reportActions[i]->setEnabled(
            ReviewHooks::hasReport(QLatin1String(kReports[i].reportClass)));
}

void TdlgHoursWorksheet2004::updateTitle() {
    setWindowTitle(m_state->DriverName.isEmpty()
                       ? kCaption
                       : kCaption + QStringLiteral(" - [%1]").arg(m_state->DriverName));
}

// ---- pages and commands
// --------------------------------------------------------------------

bool TdlgHoursWorksheet2004::SaveAll() {
    return m_state->SaveAll();
}

void TdlgHoursWorksheet2004::runReport(int index) {
    const QString reportClass = QLatin1String(kReports[index].reportClass);
    if (!SaveAll())
        return;
    if (reportClass == QLatin1String("TrptHoursOfServiceViolations") &&
        !m_state->NumberCheckedWarning(true))
        return;
    const bool onDuty = reportClass == QLatin1String("TrptHOSOnDutyViolations");
    if (onDuty)
        OnDutyReportDriverKey = m_state->DriverKey();
    // The key is the report's only while it runs, also when it fails.
    struct Clear {
        bool on;
        ~Clear() {
            if (on)
                OnDutyReportDriverKey.clear();
        }
    } clear{onDuty};
    ReviewHooks::runReport(reportClass, m_state->ReviewKey(), this);
}

// ---- activation and closing
// -------------------------------------------------------------------

bool TdlgHoursWorksheet2004::WorksheetCanClose() {
    if (!m_opened)
        return true;
    // Inside a command (Exit) the page shown has agreed already.
    if (!m_navigator->currentLetsGo())
        return false;
    if (m_state->DriverLoaded() && !m_state->NumberCheckedWarning(false))
        return false;
    // What the pages hold typed (a trip date, a number checked) is stored
    // with the driver, whichever page shows.
    return m_state->SaveAll(true);
}

void TdlgHoursWorksheet2004::WorksheetClosing() {
    if (m_opened) {
        m_navigator->closing();
        LoadClosingRules();
        // What is counted next was read with these rules, after the save.
        m_rulesLoadedToClose = true;
    } else {
        // An opening that failed leaves the rules of the worksheet's code.
        SetWorksheetCode(QStringLiteral("HD"));
    }
    wks::EnableAuditStatusReport(true);
}

// ---- hours synchronisation
// -----------------------------------------------------------------

void TdlgHoursWorksheet2004::LoadClosingRules() {
    // The rules HOS_VIOLATIONS gives for the review, built here so that the
    // review's drivers are read once: each rule's value (its checked column
    // over the hours drivers) comes with the stored counts and the counters,
    // in the one statement over DRDATA. The kinds' keys are read anew at
    // each close (another program may have changed them).
    QHash<QString, QVariant> keys;
    for (const QVariantList& r :
         database().rows(QStringLiteral("select VTYPE, VKEY from HOS_VTYPES where ALASKA = '0'"))) {
        // The database compares a VARCHAR without its trailing blanks.
        QString type = r.value(0).toString();
        while (type.endsWith(u' ')) type.chop(1);
        keys.insert(type, r.value(1));
    }
    m_closeCounters.clear();
    TSyncObjectList rules;
    for (const HoursRuleKind& kind : kRuleKinds) {
        const QVariant key = keys.value(QLatin1String(kind.type));
        if (key.isNull())
            continue;  // no key (or no kind): no rule
        auto rule = std::make_unique<TSyncObject>();
        rule->VKey = key.toString();
        rule->WorksheetTable = kHoursTable;
        rule->WorksheetFieldName = QLatin1String(kind.field);
        rule->CountTableName = QStringLiteral("DRDATA");
        rule->CountViolDscFld = QLatin1String(kind.discovered);
        rule->CountViolChkFld = QLatin1String(kind.checked);
        rules.push_back(std::move(rule));
    }
    // A rule left alone is logged only when the review has it, as the
    // view's rows would have it: once the hours drivers are counted.
    QStringList refused;
    const auto log =
        std::exchange(LogRuleError, [&refused](const QString& text) { refused << text; });
    m_buildingRules = true;
    {
        const auto built = qScopeGuard([this, &log] {
            m_buildingRules = false;
            LogRuleError = log;
        });
        SetSyncObjects(std::move(rules));
    }
    if (SyncObjects().empty())
        return;
    // Whether the review has hours drivers and each rule's value, read with
    // the stored counts; read alone only when every rule was left alone.
    QList<TableCount> counts{kHoursDrivers};
    for (const auto& rule : SyncObjects()) counts << ruleValue(rule->CountViolChkFld);
    const QStringList values = driverCounts(counts, CurrentRevKey, true);
    if (values.value(0).toLongLong() == 0) {
        SetSyncObjects({});
        return;
    }
    if (LogRuleError)
        for (const QString& text : refused) LogRuleError(text);
    for (std::size_t i = 0; i < SyncObjects().size(); ++i)
        SyncObjects()[i]->WorksheetFieldValue = values.value(qsizetype(i) + 1);
}

QString TdlgHoursWorksheet2004::FieldNameTable(const TSyncObject& rule) const {
    // An hours rule names a DRDATA counter, checked when it is counted.
    if (rule.WorksheetTable.compare(QLatin1String("HOS_VIOLATIONS"), Qt::CaseInsensitive) == 0)
        return {};
    return TSyncForm::FieldNameTable(rule);
}

void TdlgHoursWorksheet2004::ComputeNewCounts(TSyncObject& rule) {
    if (rule.WorksheetTable.compare(QLatin1String("HOS_VIOLATIONS"), Qt::CaseInsensitive) != 0)
        return;  // another table's rule gets no action
    const auto columns = HosColumnsOf(rule.WorksheetFieldName);
    if (!columns)
        return;
    const QStringList c = counters(rule, *columns);
    rule.setFresh({c.value(0), rule.WorksheetFieldValue, c.value(1), c.value(2)});
}

QList<TSyncForm::TableCount> TdlgHoursWorksheet2004::counterExpressions(
    const HosRuleColumns& columns) {
    // A driver has one DRDATA row in a review (its key is REVKEY and
    // DRKEY): counting the rows counts the drivers, without the sort a
    // count of distinct keys costs for each counter.
    const QString v = QStringLiteral("V") + columns.suffix;
    return {{TableCount::Sum, v, {}},
            {TableCount::AboveZero, v, kHoursDriver},
            {TableCount::AboveZero, columns.checkedColumn, kHoursDriver},
            {TableCount::Sum, v, kHoursDriver}};
}

QList<TSyncForm::TableCount> TdlgHoursWorksheet2004::CountTableExpressions(const QString& table) {
    // The counters of every hours rule, read with the rules' stored counts
    // (the same rows): a close reads the review's drivers once.
    // The rules built for a close read their values and whether the review
    // has hours drivers there too.
    QList<TableCount> counts;
    if (table != QLatin1String("DRDATA"))
        return counts;
    if (m_buildingRules)
        counts << kHoursDrivers;
    for (const auto& r : SyncObjects())
        if (r->WorksheetTable.compare(kHoursTable, Qt::CaseInsensitive) == 0)
            if (const auto of = HosColumnsOf(r->WorksheetFieldName)) {
                QList<TableCount> own = counterExpressions(*of);
                if (m_buildingRules)
                    own << ruleValue(of->checkedColumn);
                counts << own;
            }
    return counts;
}

QString TdlgHoursWorksheet2004::CountTableGroup(const QString& table) const {
    // Every count of the close is over all the drivers or over the hours
    // drivers: read by hours mark, each count is a plain sum or count of its
    // group (or of the groups added) rather than a condition on each row.
    return table == QLatin1String("DRDATA") ? kHoursMark : QString();
}

QStringList TdlgHoursWorksheet2004::counters(const TSyncObject& rule,
                                             const HosRuleColumns& columns) {
    // Discovered over every driver of the review; the driver counts and the
    // test for a violation over the hours drivers only. Every name comes
    // from the fixed table of counters, never from a rule as typed. A close
    // read them with the rules it loaded just before; else one statement.
    if (!m_rulesLoadedToClose)
        return driverCounts(counterExpressions(columns), rule.RevKey, false);
    const auto kept = m_closeCounters.constFind(&rule);
    if (kept != m_closeCounters.cend())
        return *kept;
    return *m_closeCounters.insert(&rule,
                                   driverCounts(counterExpressions(columns), rule.RevKey, true));
}

QStringList TdlgHoursWorksheet2004::driverCounts(const QList<TableCount>& counts,
                                                 const QString& revKey, bool keptFirst) {
    // The counts kept from the read with the rules, when every one is there;
    // else one statement over the review's drivers.
    if (keptFirst) {
        QStringList kept;
        for (const TableCount& c : counts)
            if (const auto v = CountedWithRules(QStringLiteral("DRDATA"), c))
                kept << *v;
        if (kept.size() == counts.size())
            return kept;
    }
    return CountValues(expressionsOf(counts), QStringLiteral("from DRDATA where REVKEY = :REVKEY"),
                       {{QStringLiteral("REVKEY"), revKey}});
}

bool TdlgHoursWorksheet2004::hasHoursViolation(const TSyncObject& rule,
                                               const HosRuleColumns& columns) {
    if (rule.VKey.isEmpty())
        return false;
    return counters(rule, columns).value(3).toLongLong() > 0;
}

bool TdlgHoursWorksheet2004::WorksheetHasViolation(const TSyncObject& rule) {
    const auto columns = HosColumnsOf(rule.WorksheetFieldName);
    return columns && hasHoursViolation(rule, *columns);
}

// ---- registration
// -----------------------------------------------------------------------------

void RegisterHoursWorksheet() {
    ReviewHooks::registerReviewTarget(QStringLiteral("TdlgHoursWorksheet2004"),
                                      [](const ReviewHooks::ReviewContext& review) {
                                          auto* w = new TdlgHoursWorksheet2004(review.owner, true);
                                          w->SyncEnabled = w->SyncEnabled && review.syncEnabled;
                                          w->OpenWorksheet(review.revKey);
                                      });
}
