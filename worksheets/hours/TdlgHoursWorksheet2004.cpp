#include "worksheets/hours/TdlgHoursWorksheet2004.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "app/shell/RavloGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/TExplorerBar.h"
#include "platform/ui/TExplorerGroup.h"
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
#include "worksheets/hours/TfrmAdjPeriod.h"
#include "worksheets/hours/TfrmFalseDocDlg.h"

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

// The help context of each page, set on every control inside it.
void setHelpContext(QWidget* w, int context) {
    w->setProperty("HelpContext", context);
    for (QWidget* child : w->findChildren<QWidget*>()) child->setProperty("HelpContext", context);
}

}  // namespace

// ---- creation
// -----------------------------------------------------------------------

TdlgHoursWorksheet2004::TdlgHoursWorksheet2004(QWidget* owner, bool asMdiChild, Database* db)
    : TSyncForm(owner, asMdiChild, true, db) {
    setObjectName(QStringLiteral("dlgHoursWorksheet2004"));
    setWindowTitle(kCaption);
    m_state = new HoursState(this, database());
    qySynchRules = new Query(
        database(), QStringLiteral("Select * from HOS_Violations\nwhere revkey = :revkey"), this);
    qySynchRules->setObjectName(QStringLiteral("qySynchRules"));

    Message = [this](QMessageBox::Icon icon, const QString& text,
                     QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, windowTitle(), text, buttons, this);
        return QMessageBox::StandardButton(box.exec());
    };
    m_state->Ask = [this](QMessageBox::Icon icon, const QString& text,
                          QMessageBox::StandardButtons buttons) {
        return Message(icon, text, buttons);
    };
    RunAdjPeriod = [](TfrmAdjPeriod& dlg) { return dlg.exec() == QDialog::Accepted; };
    RunFalseDocDlg = [](TfrmFalseDocDlg& dlg) { return dlg.exec() == QDialog::Accepted; };
    ShowError = [this](const QString& text) {
        m_state->ask(QMessageBox::Critical, text, QMessageBox::Ok);
    };
    buildWindow();
    connect(m_state, &HoursState::driverLoaded, this, &TdlgHoursWorksheet2004::updateTitle);
}

TdlgHoursWorksheet2004::~TdlgHoursWorksheet2004() {
    if (m_opened)
        StoreOnClosing(QStringLiteral("The hours worksheet's settings"),
                       [this] { writeSettings(); });
    // The pages go while the state they refer to is still there.
    delete PageControl1;
}

QAction* TdlgHoursWorksheet2004::addCommand(const char* name, const QString& caption,
                                            const QKeySequence& key,
                                            std::function<void()> handler) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(a, &QAction::triggered, this, [this, handler] {
        if (currentPageLetsGo())
            handler();
    });
    addAction(a);
    return a;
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
    // The pages in the order they were always stacked; each shows a newly
    // loaded driver in this order too.
    HoursState& s = *m_state;
    m_start = new HoursStartPage(s, PageControl1);
    m_hours = new HoursGridPage(s, PageControl1);
    m_false = new HoursFalsePage(s, PageControl1);
    m_formManner = new HoursFormMannerPage(s, PageControl1);
    m_tripDates = new HoursTripDatesPage(s, PageControl1);
    m_violList = new HoursViolListPage(s, PageControl1);
    m_checked = new HoursCheckedPage(s, PageControl1);
    m_notes = new HoursNotesPage(s, PageControl1);
    m_allDrivers = new HoursDriversPage(s, HoursDriversPage::AllDrivers, PageControl1);
    m_worksheetDrivers = new HoursDriversPage(s, HoursDriversPage::WorksheetDrivers, PageControl1);
    for (HoursPage* p : std::initializer_list<HoursPage*>{
             m_start, m_hours, m_false, m_formManner, m_tripDates, m_violList, m_checked, m_notes,
             m_allDrivers, m_worksheetDrivers})
        PageControl1->addWidget(p);
    m_start->RunAdjPeriod = [this](TfrmAdjPeriod& dlg) { return RunAdjPeriod(dlg); };
    m_false->RunDocDlg = [this](TfrmFalseDocDlg& dlg) { return RunFalseDocDlg(dlg); };

    acStart = addCommand("acStart", QStringLiteral("Start"), QKeySequence(QStringLiteral("Ctrl+S")),
                         [this] { startCommand(); });
    acHours = addCommand("acHours", QStringLiteral("Hours"), QKeySequence(QStringLiteral("Ctrl+H")),
                         [this] { showPage(m_hours, QStringLiteral("   Hours")); });
    acFalse = addCommand("acFalse", QStringLiteral("False"), QKeySequence(QStringLiteral("Ctrl+F")),
                         [this] {
                             if (PageControl1->currentWidget() == m_false)
                                 return;
                             showPage(m_false, QStringLiteral("   False"));
                             m_false->Fill();
                         });
    acFormManner = addCommand("acFormManner", QStringLiteral("Form & Manner"),
                              QKeySequence(QStringLiteral("Ctrl+M")), [this] {
                                  if (PageControl1->currentWidget() == m_formManner)
                                      return;
                                  showPage(m_formManner, QStringLiteral("   Form & Manner"));
                                  m_formManner->Fill();
                              });
    acDQViolDates = addCommand("acDQViolDates", QStringLiteral("DQ Violation Dates"),
                               QKeySequence(QStringLiteral("Ctrl+Q")), [this] {
                                   if (PageControl1->currentWidget() == m_tripDates)
                                       return;
                                   showPage(m_tripDates, QStringLiteral("   DQ Violation Dates"));
                                   m_tripDates->Fill();
                               });
    acNumChecked = addCommand("acNumChecked", QStringLiteral("Number Checked"),
                              QKeySequence(QStringLiteral("Ctrl+C")), [this] {
                                  m_hours->LeaveRestartColumn();
                                  if (PageControl1->currentWidget() == m_checked)
                                      return;
                                  showPage(m_checked, QStringLiteral("   Number Checked"));
                                  m_checked->Fill();
                                  m_checked->CountFalseLogs();
                              });
    acWorksheetDrivers =
        addCommand("acWorksheetDrivers", QStringLiteral("Worksheet Drivers"), {}, [this] {
            m_worksheetDrivers->Refresh();
            showPage(m_worksheetDrivers, QStringLiteral("   Worksheet Drivers"));
        });
    acNotes = addCommand("acNotes", QStringLiteral("Notes"), QKeySequence(QStringLiteral("Ctrl+N")),
                         [this] {
                             showPage(m_notes, QStringLiteral("   Worksheet Notes"));
                             m_notes->Shown();
                         });
    acDrivers = addCommand("acDrivers", QStringLiteral("All Drivers"),
                           QKeySequence(QStringLiteral("Ctrl+D")), [this] {
                               if (PageControl1->currentWidget() == m_allDrivers || !SaveAll())
                                   return;
                               showPage(m_allDrivers, QStringLiteral(" All Drivers"));
                           });
    acExit = addCommand("acExit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape),
                        [this] { close(); });
    for (int i = 0; i < int(std::size(kReports)); ++i)
        m_reportActions << addCommand(kReports[i].action, QLatin1String(kReports[i].caption), {},
                                      [this, i] { runReport(i); });

    auto group = [this](const char* name, const QString& title, const QList<QAction*>& actions) {
        auto* g = new TExplorerGroup(ExplorerBar);
        g->setObjectName(QLatin1String(name));
        g->setTitle(title);
        wks::AddLinks(g, actions);
        return g;
    };
    group(
        "grpSections", QStringLiteral("Sections"),
        {acStart, acHours, acFalse, acDQViolDates, acFormManner, acNumChecked, acWorksheetDrivers});
    group("grpTools", QStringLiteral("Tools"), {acNotes, acDrivers});
    group("grpReports", QStringLiteral("Reports"), m_reportActions);
    group("grpSystemMessage", QStringLiteral("System Message"), {});
    group("grpNavigation", QStringLiteral("Navigation"), {acExit});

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
    SetWorksheetCode(QStringLiteral("HD"));
    if (Table* drData = dmRavloFrm ? dmRavloFrm->tblDrData : nullptr) {
        drData->close();
        drData->setFilterValues({{QStringLiteral("REVKEY"), revKey}});
        drData->setFiltered(true);
        drData->open();
    }
    m_state->Clock = Clock;
    m_state->Open(revKey);
    const bool descending = readSettings();
    SectionTitlePanel->setText(QStringLiteral("   Start"));
    PageControl1->setCurrentWidget(m_start);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    m_hours->Open(screen);
    m_violList->Open(screen);
    m_formManner->Open();
    m_start->FillDriverBox();
    m_false->Open(descending);
    m_notes->Open();
    m_worksheetDrivers->Open();
    m_allDrivers->Open();
    setHelpContexts();
    m_opened = true;
}

bool TdlgHoursWorksheet2004::readSettings() {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    bool ok = false;
    const double step = QLocale::c().toDouble(
        ini.readString(QStringLiteral("Worksheets"), QStringLiteral("RoundHrs")), &ok);
    m_state->RoundStep = ok ? float(step) : 0.25f;
    return ini.readString(QStringLiteral("Worksheets"), QStringLiteral("FalseOrd"),
                          QStringLiteral("A")) == QLatin1String("D");
}

void TdlgHoursWorksheet2004::writeSettings() {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    ini.writeString(QStringLiteral("Worksheets"), QStringLiteral("RoundHrs"),
                    QString::asprintf("%1.6f", double(m_state->RoundStep)));
    ini.writeString(QStringLiteral("Worksheets"), QStringLiteral("FalseOrd"),
                    m_false->Descending() ? QStringLiteral("D") : QStringLiteral("A"));
}

void TdlgHoursWorksheet2004::setHelpContexts() {
    setProperty("HelpContext", 149);
    const QList<QPair<QWidget*, int>> help{
        {m_start, 141},      {m_hours, 139},           {m_false, 137},   {m_formManner, 138},
        {m_tripDates, 136},  {m_violList, 142},        {m_checked, 140}, {m_notes, 145},
        {m_allDrivers, 143}, {m_worksheetDrivers, 149}};
    for (const auto& [page, context] : help) setHelpContext(page, context);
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

bool TdlgHoursWorksheet2004::currentPageLetsGo() {
    return static_cast<HoursPage*>(PageControl1->currentWidget())->canLeave();
}

bool TdlgHoursWorksheet2004::showPage(HoursPage* page, const QString& title) {
    auto* current = static_cast<HoursPage*>(PageControl1->currentWidget());
    if (current == page || !current->canLeave())
        return false;
    current->leave();
    SectionTitlePanel->setText(title);
    PageControl1->setCurrentWidget(page);
    if (page == m_hours)
        m_hours->Shown();
    return true;
}

void TdlgHoursWorksheet2004::startCommand() {
    m_start->AddMissingDrivers();
    if (!m_start->LimitsValid())
        return;
    if (PageControl1->currentWidget() == m_start)
        return;
    showPage(m_start, QStringLiteral("   Start"));
    m_start->Fill();
}

bool TdlgHoursWorksheet2004::SaveAll() {
    // A number the page cannot take stops the save: what is saved and
    // printed would lack it.
    if (!m_checked->StoreEdits())
        return false;
    return m_state->SaveDriver();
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
        OnDutyReportDriverKey = m_state->DrKey;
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
    if (!static_cast<HoursPage*>(PageControl1->currentWidget())->canLeave())
        return false;
    if (m_state->DriverLoaded() && !m_state->NumberCheckedWarning(false))
        return false;
    return m_state->SaveDriver();
}

void TdlgHoursWorksheet2004::WorksheetClosing() {
    if (m_opened) {
        m_notes->Close();
        ReloadRuleQuery(qySynchRules, m_state->RevKey);
    }
    wks::EnableAuditStatusReport(true);
}

// ---- hours synchronisation
// -----------------------------------------------------------------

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
    // Both names come from the fixed table of counters, never from the rule as
    // typed.
    const QString v = QStringLiteral("V") + columns->suffix;
    // Discovered over every driver of the review; the driver counts over the
    // hours drivers only. One pass over the review's drivers.
    const QList<QVariantList> rows =
        database().rows(QStringLiteral("select sum(%1), count(distinct case when "
                                       "%1 > 0 and HRS = 'T' then DRKEY "
                                       "end), count(distinct case when %2 > 0 "
                                       "and HRS = 'T' then DRKEY end) from "
                                       "DRDATA where REVKEY = :REVKEY")
                            .arg(v, columns->checkedColumn),
                        {{QStringLiteral("REVKEY"), rule.RevKey}});
    const QVariantList r = rows.value(0);
    const auto number = [](const QVariant& value) {
        return value.isNull() ? QStringLiteral("0") : QString::number(value.toLongLong());
    };
    SyncCounts c;
    c.checked = rule.WorksheetFieldValue;
    c.discovered = number(r.value(0));
    c.driversInViolation = number(r.value(1));
    c.driversChecked = number(r.value(2));
    rule.setFresh(c);
}

bool TdlgHoursWorksheet2004::hasHoursViolation(const TSyncObject& rule, const QString& suffix) {
    if (rule.VKey.isEmpty())
        return false;
    return CountValue(QStringLiteral("sum(V%1)").arg(suffix),
                      QStringLiteral("from DRDATA where REVKEY = :REVKEY and HRS = :HRS"),
                      {{QStringLiteral("REVKEY"), rule.RevKey},
                       {QStringLiteral("HRS"), QStringLiteral("T")}})
               .toLongLong() > 0;
}

bool TdlgHoursWorksheet2004::WorksheetHasViolation(const TSyncObject& rule) {
    const auto columns = HosColumnsOf(rule.WorksheetFieldName);
    return columns && hasHoursViolation(rule, columns->suffix);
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
