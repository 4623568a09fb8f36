#include "worksheets/hours/TdlgHoursWorksheet2004.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "app/notes/TMainForm.h"
#include "app/shell/RavloGlobals.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/TExplorerBar.h"
#include "platform/ui/TExplorerGroup.h"
#include "platform/ui/TExplorerGroupLabel.h"
#include "review/ReviewHooks.h"
#include "review/drivers/TbrwDrivers.h"
#include "worksheets/common/WorksheetFrame.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/drivers/TbrwWorksheetDrivers.h"
#include "worksheets/hours/FalseLogRules.h"
#include "worksheets/hours/HoursRules.h"
#include "worksheets/hours/HoursStore.h"
#include "worksheets/hours/HoursWidgets.h"
#include "worksheets/hours/TDriverHours.h"
#include "worksheets/hours/TFalseDatesModel.h"
#include "worksheets/hours/TFalseHours.h"
#include "worksheets/hours/THoursGridModel.h"
#include "worksheets/hours/TfrmAdjPeriod.h"

using hours::Busy;
using hours::checkBox;
using hours::radioGroup;
using hours::setRadio;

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

// The rows of the day panel's hours group and of its DVIR group: control
// names and captions, in the order of the group.
const char* const kHrNames[3] = {"meHr1", "meHr2", "meHr3"};
struct DvirRow {
    const char* box;
    const char* caption;
};
const DvirRow kDvirRows[hours::kDvirBoxes] = {
    {"cbxMissing", "Missing (396.11(c)(2))"},      {"cbxMissing2", "Missing (396.11(a))"},
    {"cbxIncomplete", "Incomplete or Inaccurate"}, {"cbxNoSignature", "No Mechanic Signature"},
    {"cbxNoFixed", "No Corrective Action"},
};

// The help context of each page, set on every control inside it.
void setHelpContext(QWidget* w, int context) {
    w->setProperty("HelpContext", context);
    for (QWidget* child : w->findChildren<QWidget*>()) child->setProperty("HelpContext", context);
}

}  // namespace

// ---- creation -----------------------------------------------------------------------

TdlgHoursWorksheet2004::TdlgHoursWorksheet2004(QWidget* owner, bool asMdiChild, Database* db)
    : TSyncForm(owner, asMdiChild, true, db) {
    setObjectName(QStringLiteral("dlgHoursWorksheet2004"));
    setWindowTitle(kCaption);
    Hours = std::make_unique<TDriverHours>();
    FalseHours = std::make_unique<TFalseHours>();
    Database& d = database();
    CountQuery = new Query(d, QString(), this);
    CountQuery->setObjectName(QStringLiteral("qyTmp"));
    qySynchRules =
        new Query(d, QStringLiteral("Select * from HOS_Violations\nwhere revkey = :revkey"), this);
    qySynchRules->setObjectName(QStringLiteral("qySynchRules"));
    tbNotes =
        new Query(d,
                  QStringLiteral("select RevKey, Source, Label, Tag, memo, Source2\nfrom Note\n"
                                 "where RevKey = :REVKEY\n  and Source = 'HR'"),
                  this);
    tbNotes->setObjectName(QStringLiteral("tbNotes"));
    tbNotes->setInsertSql(QStringLiteral(
        "insert into NOTE (REVKEY, SOURCE, LABEL, TAG, MEMO, SOURCE2) values (:REVKEY, :SOURCE, "
        ":LABEL, :TAG, :MEMO, :SOURCE2)"));
    tbNotes->setModifySql(QStringLiteral(
        "update NOTE set LABEL = :LABEL, TAG = :TAG, MEMO = :MEMO where REVKEY = :OLD_REVKEY and "
        "SOURCE = :OLD_SOURCE and SOURCE2 = :OLD_SOURCE2"));
    tbNotes->setDeleteSql(QStringLiteral(
        "delete from NOTE where REVKEY = :OLD_REVKEY and SOURCE = :OLD_SOURCE and SOURCE2 = "
        ":OLD_SOURCE2"));
    tbNotes->onNewRecord = [](Dataset& n) {
        n.setValue(QStringLiteral("REVKEY"), CurrentRevKey);
        n.setValue(QStringLiteral("SOURCE"), QStringLiteral("HR"));
        n.setValue(QStringLiteral("SOURCE2"), QStringLiteral("X"));
    };
    tbNotes->beforeClose = [this](Dataset& n) {
        if (n.isEditing()) {
            n.post();
            database().commitRetaining();
        }
    };
    dsNotes = new DataSource(tbNotes, this);

    Message = [this](QMessageBox::Icon icon, const QString& text,
                     QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, windowTitle(), text, buttons, this);
        return QMessageBox::StandardButton(box.exec());
    };
    RunAdjPeriod = [](TfrmAdjPeriod& dlg) { return dlg.exec() == QDialog::Accepted; };
    ShowError = [this](const QString& text) { ask(QMessageBox::Critical, text, QMessageBox::Ok); };
    buildWindow();
}

TdlgHoursWorksheet2004::~TdlgHoursWorksheet2004() {
    if (m_opened)
        StoreOnClosing(QStringLiteral("The hours worksheet's settings"),
                       [this] { writeSettings(); });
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
    connect(a, &QAction::triggered, this, [handler] { handler(); });
    addAction(a);
    return a;
}

void TdlgHoursWorksheet2004::buildWindow() {
    auto page = [this](QWidget*& w, const char* name, std::function<void()> enter = {}) {
        Q_UNUSED(enter);
        w = new QWidget(PageControl1);
        w->setObjectName(QLatin1String(name));
        PageControl1->addWidget(w);
    };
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
    page(tsStart, "tsStart");
    page(tsHours, "tsHours");
    page(tsFalse, "tsFalse");
    page(tsFormManner, "tsFormManner");
    page(tsViolDates, "tsViolDates");
    page(tsViolList, "tsViolList");
    page(tsNumChecked, "tsNumChecked");
    page(tsNotes, "tsNotes");
    page(tsDrivers, "tsDrivers");
    page(tabWorksheetDrivers, "tabWorksheetDrivers");
    for (QWidget* w : {tsFalse, tsFormManner, tsViolDates, tsNumChecked, tsNotes, tsDrivers,
                       tabWorksheetDrivers})
        new QVBoxLayout(w);

    acStart = addCommand("acStart", QStringLiteral("Start"), QKeySequence(QStringLiteral("Ctrl+S")),
                         [this] { acStartExecute(); });
    acHours = addCommand("acHours", QStringLiteral("Hours"), QKeySequence(QStringLiteral("Ctrl+H")),
                         [this] { showPage(tsHours, QStringLiteral("   Hours")); });
    acFalse = addCommand("acFalse", QStringLiteral("False"), QKeySequence(QStringLiteral("Ctrl+F")),
                         [this] {
                             if (PageControl1->currentWidget() == tsFalse)
                                 return;
                             showPage(tsFalse, QStringLiteral("   False"));
                             FillFalsePage();
                         });
    acFormManner = addCommand("acFormManner", QStringLiteral("Form & Manner"),
                              QKeySequence(QStringLiteral("Ctrl+M")), [this] {
                                  if (PageControl1->currentWidget() == tsFormManner)
                                      return;
                                  showPage(tsFormManner, QStringLiteral("   Form & Manner"));
                                  FillFormManner();
                              });
    acDQViolDates = addCommand("acDQViolDates", QStringLiteral("DQ Violation Dates"),
                               QKeySequence(QStringLiteral("Ctrl+Q")), [this] {
                                   if (PageControl1->currentWidget() == tsViolDates)
                                       return;
                                   showPage(tsViolDates, QStringLiteral("   DQ Violation Dates"));
                                   OpenTripDates();
                               });
    acNumChecked =
        addCommand("acNumChecked", QStringLiteral("Number Checked"),
                   QKeySequence(QStringLiteral("Ctrl+C")), [this] {
                       if (sgHours->currentIndex().column() == THoursGridModel::colRestart)
                           sgHours->setCurrentIndex(HoursModel->index(sgHours->currentIndex().row(),
                                                                      THoursGridModel::colDuty));
                       if (PageControl1->currentWidget() == tsNumChecked)
                           return;
                       showPage(tsNumChecked, QStringLiteral("   Number Checked"));
                       ShowNumberChecked();
                       CountFalseLogs();
                   });
    acWorksheetDrivers =
        addCommand("acWorksheetDrivers", QStringLiteral("Worksheet Drivers"), {}, [this] {
            // A driver chosen on the start page may not be deleted from under it.
            if (auto* list = qobject_cast<TbrwWorksheetDrivers*>(WorksheetDrivers)) {
                list->DriverSelectedOnStartPage = DriverChosen;
                list->RefreshData();
            }
            showPage(tabWorksheetDrivers, QStringLiteral("   Worksheet Drivers"));
        });
    acNotes = addCommand("acNotes", QStringLiteral("Notes"), QKeySequence(QStringLiteral("Ctrl+N")),
                         [this] { acNotesExecute(); });
    acDrivers = addCommand("acDrivers", QStringLiteral("All Drivers"),
                           QKeySequence(QStringLiteral("Ctrl+D")), [this] {
                               if (PageControl1->currentWidget() == tsDrivers || !SaveAll())
                                   return;
                               showPage(tsDrivers, QStringLiteral(" All Drivers"));
                           });
    acExit = addCommand("acExit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape),
                        [this] { close(); });
    for (int i = 0; i < int(std::size(kReports)); ++i)
        ReportActions << addCommand(kReports[i].action, QLatin1String(kReports[i].caption), {},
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
    group("grpReports", QStringLiteral("Reports"), ReportActions);
    group("grpSystemMessage", QStringLiteral("System Message"), {});
    group("grpNavigation", QStringLiteral("Navigation"), {acExit});

    buildStartPage();
    buildHoursPage();
    buildFalsePage();
    buildFormMannerPage();
    buildViolDatesPage();
    buildNumCheckedPage();

    // The violation list: part of the window, though no command leads to it.
    lvViolList = new QTreeWidget(tsViolList);
    lvViolList->setObjectName(QStringLiteral("lvViolList"));
    lvViolList->setRootIsDecorated(false);
    lvViolList->setHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("On Duty"), QStringLiteral("F/S"),
         QStringLiteral("10 Hr (Old)"), QStringLiteral("10/11 Hr"), QStringLiteral("15 Hr (Old)"),
         QStringLiteral("14/15 Hr"), QStringLiteral("60/70 Hr (Old)"), QStringLiteral("70/80 Hr"),
         QStringLiteral("No RODS"), QStringLiteral("DVIR"), QStringLiteral("Form & Manner"),
         QStringLiteral("False")});
    connect(lvViolList->header(), &QHeaderView::sectionClicked, this,
            &TdlgHoursWorksheet2004::lvViolListColumnClick);
    (new QVBoxLayout(tsViolList))->addWidget(lvViolList);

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

void TdlgHoursWorksheet2004::buildStartPage() {
    auto* driverBox = new QGroupBox(QStringLiteral(" Driver "), tsStart);
    driverBox->setObjectName(QStringLiteral("gbDriver"));
    cbDrivers = new QComboBox(driverBox);
    cbDrivers->setObjectName(QStringLiteral("cbDrivers"));
    cbDrivers->setMinimumWidth(260);
    lblNoDrivers = new QLabel(driverBox);
    lblNoDrivers->setObjectName(QStringLiteral("lblNoDrivers"));
    lblNoDrivers->setWordWrap(true);
    lblNoDrivers->hide();
    auto* driverRow = new QHBoxLayout(driverBox);
    driverRow->addWidget(cbDrivers);
    driverRow->addWidget(lblNoDrivers, 1);
    connect(cbDrivers, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            cbDriversChange();
    });

    Panel6 = new QWidget(tsStart);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto* note = new QLabel(
        QStringLiteral("Answer these questions before selecting review periods."), Panel6);
    cbx7DaysPerWeek = checkBox(Panel6, QStringLiteral("cbx7DaysPerWeek"),
                               QStringLiteral("Driver operates 7 days per week"));
    rgIntraInter =
        radioGroup(Panel6, "rgIntraInter", QStringLiteral(" Driver Primarily Operates "),
                   {QStringLiteral("Interstate"), QStringLiteral("Intrastate")}, &bgIntraInter);
    auto* limits = new QGroupBox(QStringLiteral(" State Hour Limits "), Panel6);
    limits->setObjectName(QStringLiteral("gbStateLimits"));
    auto limitEdit = [limits](const char* name, int digits, const QString& hint) {
        auto* e = new QLineEdit(limits);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(digits);
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9 ]{0,%1}").arg(digits)), e));
        e->setToolTip(hint);
        e->setFixedWidth(50);
        return e;
    };
    meCustom7Day = limitEdit("meCustom7Day", 2, QStringLiteral("Enter 7 day hour limit "));
    meCustom8Day = limitEdit("meCustom8Day", 3, QStringLiteral("Enter 8 day hour limit "));
    auto* ll = new QFormLayout(limits);
    ll->addRow(QStringLiteral("7 Day:"), meCustom7Day);
    ll->addRow(QStringLiteral("8 Day:"), meCustom8Day);
    cbxAlaskaRules =
        checkBox(Panel6, QStringLiteral("cbxAlaskaRules"), QStringLiteral("Use Alaska rules"));
    rgPropertyPassenger = radioGroup(
        Panel6, "rgPropertyPassenger", QStringLiteral(" Driver Transports "),
        {QStringLiteral("Property"), QStringLiteral("Passengers")}, &bgPropertyPassenger);
    auto* p6 = new QVBoxLayout(Panel6);
    for (QWidget* w :
         {static_cast<QWidget*>(note), static_cast<QWidget*>(cbx7DaysPerWeek),
          static_cast<QWidget*>(rgIntraInter), static_cast<QWidget*>(limits),
          static_cast<QWidget*>(cbxAlaskaRules), static_cast<QWidget*>(rgPropertyPassenger)})
        p6->addWidget(w);
    p6->addStretch();

    Panel1 = new QWidget(tsStart);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* periodsLabel = new QLabel(QStringLiteral("Review Period(s)"), Panel1);
    lblRevPMsg = new QLabel(Panel1);
    lblRevPMsg->setObjectName(QStringLiteral("lblRevPMsg"));
    clbSelPeriods = new QListWidget(Panel1);
    clbSelPeriods->setObjectName(QStringLiteral("clbSelPeriods"));
    clbSelPeriods->setContextMenuPolicy(Qt::CustomContextMenu);
    pmMonthProps = new QMenu(clbSelPeriods);
    pmMonthProps->setObjectName(QStringLiteral("pmMonthProps"));
    AdjustDates1 = pmMonthProps->addAction(QStringLiteral("Adjust Dates..."));
    AdjustDates1->setObjectName(QStringLiteral("AdjustDates1"));
    connect(AdjustDates1, &QAction::triggered, this,
            [this] { AdjustDates(clbSelPeriods->currentRow()); });
    connect(clbSelPeriods, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                QListWidgetItem* item = clbSelPeriods->itemAt(pos);
                if (!item)
                    return;
                clbSelPeriods->setCurrentItem(item);
                AdjustDates1->setEnabled(item->checkState() == Qt::Checked);
                StartChanged = true;
                pmMonthProps->popup(clbSelPeriods->viewport()->mapToGlobal(pos));
            });
    connect(clbSelPeriods, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_fillingPeriods)
            clbSelPeriodsClickCheck(item);
    });
    auto* p1 = new QVBoxLayout(Panel1);
    p1->addWidget(periodsLabel);
    p1->addWidget(lblRevPMsg);
    p1->addWidget(clbSelPeriods, 1);

    connect(cbx7DaysPerWeek, &QCheckBox::clicked, this, [this] { cbx7DaysPerWeekClick(); });
    connect(bgIntraInter, &QButtonGroup::idClicked, this, [this] { rgIntraInterClick(); });
    connect(meCustom7Day, &QLineEdit::editingFinished, this,
            [this] { meCustomDayExit(meCustom7Day); });
    connect(meCustom8Day, &QLineEdit::editingFinished, this,
            [this] { meCustomDayExit(meCustom8Day); });
    connect(cbxAlaskaRules, &QCheckBox::clicked, this, [this] { cbxAlaskaRulesClick(); });
    connect(bgPropertyPassenger, &QButtonGroup::idClicked, this,
            [this] { rgPropertyPassengerClick(); });

    auto* grid = new QGridLayout(tsStart);
    grid->addWidget(driverBox, 0, 0, 1, 2);
    grid->addWidget(Panel6, 1, 0);
    grid->addWidget(Panel1, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
}

void TdlgHoursWorksheet2004::buildHoursPage() {
    gbHoursOnDuty = new QGroupBox(QStringLiteral(" Hours on Duty "), tsHours);
    gbHoursOnDuty->setObjectName(QStringLiteral("gbHoursOnDuty"));
    auto* restartNote = new QLabel(
        QStringLiteral("Restart 7/8 day period by typing any letter under Restart followed by down "
                       "arrow.  Backspace to cancel restart."),
        gbHoursOnDuty);
    restartNote->setWordWrap(true);
    sgHours = new QTableView(gbHoursOnDuty);
    sgHours->setObjectName(QStringLiteral("sgHours"));
    HoursModel = new THoursGridModel(Hours.get(), this);
    sgHours->setModel(HoursModel);
    sgHours->setItemDelegate(new THoursGridDelegate(sgHours));
    sgHours->setSelectionMode(QAbstractItemView::SingleSelection);
    sgHours->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::DoubleClicked);
    sgHours->verticalHeader()->hide();
    sgHours->verticalHeader()->setDefaultSectionSize(20);
    sgHours->setMinimumHeight(324);
    sgHours->installEventFilter(this);
    sgHours->viewport()->installEventFilter(this);
    HoursModel->DutyRefused = [this] {
        ask(QMessageBox::Warning, hours::DutyRefusedMessage(), QMessageBox::Ok);
    };
    connect(sgHours->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                hideRanges();
                ShowDayPanel(current.row());
                if (current.isValid() && !m_filling) {
                    const QSignalBlocker block(cbMonthJump);
                    cbMonthJump->setCurrentIndex(
                        hours::MonthJumpIndex(*Hours, *Hours->DayDate(current.row())));
                }
            });
    connect(HoursModel, &THoursGridModel::dataChanged, this, [this](const QModelIndex& tl) {
        if (tl.column() <= THoursGridModel::colRestart)
            ShowDayPanel(CurrentRow());
    });
    cbMonthJump = new QComboBox(gbHoursOnDuty);
    cbMonthJump->setObjectName(QStringLiteral("cbMonthJump"));
    connect(cbMonthJump, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            cbMonthJumpChange();
    });
    rgRoundHrs = radioGroup(
        gbHoursOnDuty, "rgRoundHrs", QStringLiteral(" Round Hours Down to Next"),
        {QStringLiteral("Off"), QStringLiteral(".10"), QStringLiteral(".25")}, &bgRoundHrs, true);
    connect(bgRoundHrs, &QButtonGroup::idClicked, this, [this] { rgRoundHrsClick(); });
    auto* hl = new QVBoxLayout(gbHoursOnDuty);
    hl->addWidget(restartNote);
    hl->addWidget(sgHours, 1);
    hl->addWidget(cbMonthJump);
    hl->addWidget(rgRoundHrs);

    gbCurDayInfo = new QGroupBox(tsHours);
    gbCurDayInfo->setObjectName(QStringLiteral("gbCurDayInfo"));
    auto* ctrlNote =
        new QLabel(QStringLiteral("Press the Ctrl key to toggle between \"Hours on Duty\" "
                                  "and \"Violation Details\"."),
                   gbCurDayInfo);
    ctrlNote->setWordWrap(true);
    auto label = [](QWidget* parent, const char* name) {
        auto* l = new QLabel(parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    stHoursPropertyPassenger = label(gbCurDayInfo, "stHoursPropertyPassenger");
    rgHoursFedState =
        radioGroup(gbCurDayInfo, "rgHoursFedState", QString(),
                   {QStringLiteral("Federal"), QStringLiteral("State")}, &bgHoursFedState, true);
    connect(bgHoursFedState, &QButtonGroup::idClicked, this, [this] { rgHoursFedStateClick(); });
    stHours7Day = label(gbCurDayInfo, "stHours7Day");
    stHoursAK = label(gbCurDayInfo, "stHoursAK");
    auto* cl = new QGridLayout(gbCurDayInfo);
    cl->addWidget(ctrlNote, 0, 0, 1, 3);
    cl->addWidget(stHoursPropertyPassenger, 1, 0);
    cl->addWidget(rgHoursFedState, 1, 1);
    cl->addWidget(stHours7Day, 2, 0);
    cl->addWidget(stHoursAK, 2, 1);

    // Hours violations: a heading row, then one row per hours finding.
    gbHoursViolations = new QGroupBox(tsHours);
    gbHoursViolations->setObjectName(QStringLiteral("gbHoursViolations"));
    auto* vg = new QGridLayout(gbHoursViolations);
    auto heading = [](QGridLayout* g, QWidget* parent, const QString& title) {
        int c = 0;
        for (const QString& t :
             {title, QString(), QStringLiteral("Example"), QStringLiteral("Documentable")}) {
            auto* l = new QLabel(t, parent);
            QFont bold = l->font();
            bold.setBold(true);
            l->setFont(bold);
            g->addWidget(l, 0, c++);
        }
    };
    heading(vg, gbHoursViolations, QStringLiteral("HOURS VIOLATIONS"));
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        lblHr[i] = label(gbHoursViolations, ("lblHr" + n).toLatin1().constData());
        meHr[i] = new QLineEdit(gbHoursViolations);
        meHr[i]->setObjectName(QLatin1String(kHrNames[i]));
        meHr[i]->setMaxLength(5);
        meHr[i]->setFixedWidth(60);
        meHr[i]->setAlignment(Qt::AlignRight);
        meHr[i]->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9 ]{0,2}\\.?[0-9 ]{0,2}")), meHr[i]));
        cbxHrEx[i] = checkBox(gbHoursViolations, QStringLiteral("cbxHr%1Ex").arg(n));
        cbxHrDoc[i] = checkBox(gbHoursViolations, QStringLiteral("cbxHr%1Doc").arg(n));
        vg->addWidget(lblHr[i], i + 1, 0);
        vg->addWidget(meHr[i], i + 1, 1);
        vg->addWidget(cbxHrEx[i], i + 1, 2, Qt::AlignCenter);
        vg->addWidget(cbxHrDoc[i], i + 1, 3, Qt::AlignCenter);
        connect(meHr[i], &QLineEdit::editingFinished, this, [this, i] { meHrExit(i); });
        connect(cbxHrEx[i], &QCheckBox::clicked, this, [this, i] { cbxHrMarkClick(i, true); });
        connect(cbxHrDoc[i], &QCheckBox::clicked, this, [this, i] { cbxHrMarkClick(i, false); });
    }
    meHr[0]->setToolTip(QStringLiteral("Enter total driving time"));
    cbxMissingLog =
        checkBox(gbHoursViolations, QStringLiteral("cbxMissingLog"), QStringLiteral("No RODS"));
    cbxMissingLogEx = checkBox(gbHoursViolations, QStringLiteral("cbxMissingLogEx"));
    cbxMissingLogDoc = checkBox(gbHoursViolations, QStringLiteral("cbxMissingLogDoc"));
    vg->addWidget(cbxMissingLog, 4, 0, 1, 2);
    vg->addWidget(cbxMissingLogEx, 4, 2, Qt::AlignCenter);
    vg->addWidget(cbxMissingLogDoc, 4, 3, Qt::AlignCenter);
    connect(cbxMissingLog, &QCheckBox::clicked, this, [this] { cbxMissingLogClick(); });
    connect(cbxMissingLogEx, &QCheckBox::clicked, this, [this] { cbxHrMarkClick(3, true); });
    connect(cbxMissingLogDoc, &QCheckBox::clicked, this, [this] { cbxHrMarkClick(3, false); });
    lblNoRODSRange = label(gbHoursViolations, "lblNoRODSRange");
    dtNoRODSEnd = new QDateEdit(gbHoursViolations);
    dtNoRODSEnd->setObjectName(QStringLiteral("dtNoRODSEnd"));
    dtNoRODSEnd->setCalendarPopup(true);
    dtNoRODSEnd->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    vg->addWidget(lblNoRODSRange, 5, 0, 1, 2);
    vg->addWidget(dtNoRODSEnd, 5, 2, 1, 2);
    connect(dtNoRODSEnd->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { dtNoRODSEndChange(); });
    connect(dtNoRODSEnd, &QDateEdit::editingFinished, this, [this] { dtNoRODSEndChange(); });

    gbDVIRViol = new QGroupBox(tsHours);
    gbDVIRViol->setObjectName(QStringLiteral("gbDVIRViol"));
    auto* dg = new QGridLayout(gbDVIRViol);
    heading(dg, gbDVIRViol, QStringLiteral("DVIR VIOLATIONS"));
    for (int i = 0; i < hours::kDvirBoxes; ++i) {
        const QString name = QLatin1String(kDvirRows[i].box);
        cbxDvir[i] = checkBox(gbDVIRViol, name, QLatin1String(kDvirRows[i].caption));
        cbxDvirEx[i] = checkBox(gbDVIRViol, name + QStringLiteral("Ex"));
        cbxDvirDoc[i] = checkBox(gbDVIRViol, name + QStringLiteral("Doc"));
        dg->addWidget(cbxDvir[i], i + 1, 0, 1, 2);
        dg->addWidget(cbxDvirEx[i], i + 1, 2, Qt::AlignCenter);
        dg->addWidget(cbxDvirDoc[i], i + 1, 3, Qt::AlignCenter);
        connect(cbxDvir[i], &QCheckBox::clicked, this, [this, i] { cbxDvirClick(i); });
        connect(cbxDvirEx[i], &QCheckBox::clicked, this, [this, i] { cbxDvirMarkClick(i, true); });
        connect(cbxDvirDoc[i], &QCheckBox::clicked, this,
                [this, i] { cbxDvirMarkClick(i, false); });
    }
    lblMissingRange = label(gbDVIRViol, "lblMissingRange");
    dtpMissingRange = new QDateEdit(gbDVIRViol);
    dtpMissingRange->setObjectName(QStringLiteral("dtpMissingRange"));
    dtpMissingRange->setCalendarPopup(true);
    dtpMissingRange->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    dg->addWidget(lblMissingRange, 6, 0, 1, 2);
    dg->addWidget(dtpMissingRange, 6, 2, 1, 2);
    gbDVIRViol->setMinimumHeight(156);
    connect(dtpMissingRange->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { dtpMissingRangeChange(); });
    connect(dtpMissingRange, &QDateEdit::editingFinished, this,
            [this] { dtpMissingRangeChange(); });
    hideRanges();

    // Ctrl alone moves between the grid and the day's findings from anywhere on the page.
    for (QGroupBox* g : {gbCurDayInfo, gbHoursViolations, gbDVIRViol})
        for (QWidget* w : g->findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus)
                w->installEventFilter(this);
    auto* side = new QVBoxLayout;
    side->addWidget(gbCurDayInfo);
    side->addWidget(gbHoursViolations);
    side->addWidget(gbDVIRViol);
    side->addStretch();
    auto* l = new QHBoxLayout(tsHours);
    l->addWidget(gbHoursOnDuty, 1);
    l->addLayout(side);
}

// ---- opening -------------------------------------------------------------------------

void TdlgHoursWorksheet2004::OpenWorksheet(const QString& revKey) {
    ShowForm();
    SetWorksheetCode(QStringLiteral("HD"));
    if (Table* drData = dmRavloFrm ? dmRavloFrm->tblDrData : nullptr) {
        drData->close();
        drData->setFilterValues({{QStringLiteral("REVKEY"), revKey}});
        drData->setFiltered(true);
        drData->open();
    }
    readSettings();
    SectionTitlePanel->setText(QStringLiteral("   Start"));
    PageControl1->setCurrentWidget(tsStart);
    Panel6->setEnabled(false);
    Panel1->setEnabled(false);
    // Column widths follow the screen as the window always scaled them, each
    // at least as wide as its title; the grid is never narrower than their
    // sum, so it has no horizontal scroll bar.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const double scale = screen ? screen->geometry().width() / 800.0 : 1.0;
    const int widths[] = {40, 30, 30, 30, 30, 30, 30};
    m_hoursWidths.clear();
    int total = 0;
    for (int c = 0; c < THoursGridModel::ColumnCount; ++c) {
        m_hoursWidths << std::max(int(std::lround(widths[c] * scale)),
                                  sgHours->horizontalHeader()->sectionSizeHint(c) + 8);
        total += m_hoursWidths.last();
    }
    sgHours->setMinimumWidth(total + sgHours->verticalScrollBar()->sizeHint().width() +
                             2 * sgHours->frameWidth());
    fitHoursColumns();
    for (int c = 0; c < lvViolList->columnCount(); ++c)
        lvViolList->setColumnWidth(c, int(std::lround(lvViolList->columnWidth(c) * scale / 2)));

    const QString folder = ProgramFolder::path();
    Hours = std::make_unique<TDriverHours>(folder, Clock);
    FalseHours = std::make_unique<TFalseHours>(folder);
    HoursModel->setHours(Hours.get());
    RevKey = revKey;
    StartChanged = true;
    lblRevPMsg->setText(QStringLiteral(
        "Check to select period(s) to review.\rRight-click to adjust days in period."));
    const QDate today = Hours->Today();
    dtpFMDate->setMaximumDate(today);
    dtpFMDate->setDate(today);
    FillDriverBox();
    PrepareFalseDates();

    tbNotes->setParam(QStringLiteral("REVKEY"), CurrentRevKey);
    tbNotes->open();
    NotesEditor = wks::EmbedNotesEditor(this, tsNotes, dsNotes, "NotesEditor", false);

    auto* worksheetDrivers = new TbrwWorksheetDrivers(this);
    worksheetDrivers->ShowForRemoval(QStringLiteral("brwHRSWorksheetDrivers"), tabWorksheetDrivers);
    WorksheetDrivers = worksheetDrivers;

    AllDrivers = wks::EmbedAllDrivers(this, tsDrivers, "frmDriverList", {});
    SetHelpContexts();
    m_opened = true;
}

void TdlgHoursWorksheet2004::readSettings() {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    bool ok = false;
    const double step = QLocale::c().toDouble(
        ini.readString(QStringLiteral("Worksheets"), QStringLiteral("RoundHrs")), &ok);
    RoundStep = ok ? float(step) : 0.25f;
    HoursModel->RoundStep = RoundStep;
    setRadio(bgRoundHrs, hours::RoundButtonForStep(RoundStep));
    const QString order = ini.readString(QStringLiteral("Worksheets"), QStringLiteral("FalseOrd"),
                                         QStringLiteral("A"));
    setRadio(bgFalseOrd, order == QLatin1String("D") ? 1 : 0);
}

void TdlgHoursWorksheet2004::writeSettings() {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    ini.writeString(QStringLiteral("Worksheets"), QStringLiteral("RoundHrs"),
                    QString::asprintf("%1.6f", double(RoundStep)));
    ini.writeString(QStringLiteral("Worksheets"), QStringLiteral("FalseOrd"),
                    bgFalseOrd->checkedId() == 1 ? QStringLiteral("D") : QStringLiteral("A"));
}

void TdlgHoursWorksheet2004::SetHelpContexts() {
    setProperty("HelpContext", 149);
    const QList<QPair<QWidget*, int>> help{{tsStart, 141},      {tsHours, 139},
                                           {tsFalse, 137},      {tsFormManner, 138},
                                           {tsViolDates, 136},  {tsViolList, 142},
                                           {tsNumChecked, 140}, {tsNotes, 145},
                                           {tsDrivers, 143},    {tabWorksheetDrivers, 149}};
    for (const auto& [page, context] : help) setHelpContext(page, context);
}

void TdlgHoursWorksheet2004::updateReportCommands() {
    for (int i = 0; i < ReportActions.size(); ++i)
        ReportActions[i]->setEnabled(
            ReviewHooks::hasReport(QLatin1String(kReports[i].reportClass)));
}

QMessageBox::StandardButton TdlgHoursWorksheet2004::ask(QMessageBox::Icon icon, const QString& text,
                                                        QMessageBox::StandardButtons buttons) {
    return Message(icon, text, buttons);
}

// ---- drivers -----------------------------------------------------------------------

bool TdlgHoursWorksheet2004::DriverLoaded() const {
    return !Hours->DrKey.isEmpty();
}

void TdlgHoursWorksheet2004::FillDriverBox() {
    if (dmRavloFrm && dmRavloFrm->tblDrData->isActive())
        SafePost(*dmRavloFrm->tblDrData);
    const QSignalBlocker block(cbDrivers);
    cbDrivers->clear();
    DriverList.Clear();
    DriverList.Load(database(), CurrentRevKey.isEmpty() ? RevKey : CurrentRevKey);
    for (int i = 0; i < DriverList.Count(); ++i) {
        const TDriverInfo d = DriverList.Get(i);
        cbDrivers->addItem(d.LName + QStringLiteral(", ") + d.FName, i);
    }
    cbDrivers->setCurrentIndex(-1);
    if (DriverLoaded())
        selectDriverInBox(Hours->DrKey);
    updateDriverNote();
}

void TdlgHoursWorksheet2004::updateDriverNote() {
    // The page stays greyed until a driver is chosen: say why, and with no
    // driver in the list, how one gets there.
    if (cbDrivers->count() == 0)
        lblNoDrivers->setText(QStringLiteral(
            "No driver is marked for the Hours of Service worksheet. To mark drivers, open "
            "All Drivers under Tools, select the drivers and click \"Add To HOS\"."));
    else
        lblNoDrivers->setText(QStringLiteral("Choose a driver to begin."));
    lblNoDrivers->setVisible(cbDrivers->count() == 0 || cbDrivers->currentIndex() < 0);
}

void TdlgHoursWorksheet2004::AddMissingDrivers() {
    DriverList.Clear();
    DriverList.Load(database(), CurrentRevKey.isEmpty() ? RevKey : CurrentRevKey);
    const QSignalBlocker block(cbDrivers);
    for (int i = 0; i < DriverList.Count(); ++i) {
        const TDriverInfo d = DriverList.Get(i);
        const QString text = d.LName + QStringLiteral(", ") + d.FName;
        if (cbDrivers->findText(text, Qt::MatchExactly) < 0)
            cbDrivers->addItem(text, i);
    }
    updateDriverNote();
}

void TdlgHoursWorksheet2004::selectDriverInBox(const QString& drKey) {
    const QSignalBlocker block(cbDrivers);
    for (int i = 0; i < cbDrivers->count(); ++i)
        if (DriverList.Get(cbDrivers->itemData(i).toInt()).DrKey == drKey) {
            cbDrivers->setCurrentIndex(i);
            m_loadedIndex = i;
            return;
        }
}

bool TdlgHoursWorksheet2004::saveDriver() {
    // Input waits while the save runs: its progress window lets events through.
    Busy busy(this);
    try {
        if (dmRavloFrm && dmRavloFrm->tblDrData->isActive())
            SafePost(*dmRavloFrm->tblDrData);
        HoursStore store(database());
        if (DriverLoaded())
            store.SaveDriverHours(*Hours, m_falseLoaded ? FalseHours.get() : nullptr, true);
        else if (m_falseLoaded)
            store.SaveFalseHours(*FalseHours);
        RefreshDailyTable(RevKey, DrKey);
        database().commitRetaining();
    } catch (const std::exception& e) {
        ask(QMessageBox::Critical,
            QStringLiteral(
                "The driver's hours could not be saved; your changes are kept.\r\n\r\n%1")
                .arg(QString::fromUtf8(e.what())),
            QMessageBox::Ok);
        return false;
    }
    return true;
}

void TdlgHoursWorksheet2004::cbDriversChange() {
    DriverChosen = true;
    if (DriverLoaded() && !NumberCheckedWarning(false)) {
        selectDriverInBox(Hours->DrKey);
        return;
    }
    const int index = cbDrivers->currentIndex();
    Panel6->setEnabled(index >= 0);
    Panel1->setEnabled(index >= 0);
    updateDriverNote();
    setWindowTitle(kCaption);
    if (index < 0) {
        Hours->Clear();
        FalseHours->Clear();
        m_falseLoaded = false;
        m_loadedIndex = -1;
    } else {
        if (DriverLoaded() && !saveDriver()) {
            // The old driver stays with its edits.
            selectDriverInBox(Hours->DrKey);
            setWindowTitle(kCaption + QStringLiteral(" - [%1]").arg(cbDrivers->currentText()));
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setWindowTitle(kCaption + QStringLiteral(" - [%1]").arg(cbDrivers->currentText()));
        DrKey = DriverList.Get(cbDrivers->itemData(index).toInt()).DrKey;
        HoursStore store(database());
        const HoursLoadResult result = store.LoadDriverHours(*Hours, RevKey, DrKey, true);
        m_loadedIndex = index;
        m_falseLoaded = false;
        if (result == HoursLoadResult::Ok) {
            try {
                store.LoadFalseHours(*FalseHours, RevKey, DrKey);
                m_falseLoaded = true;
            } catch (const std::exception&) {
                QApplication::restoreOverrideCursor();
                ShowLoadError(int(HoursLoadResult::FalseLogsFailed));
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
        }
        QApplication::restoreOverrideCursor();
        if (result != HoursLoadResult::Ok)
            ShowLoadError(int(result));
    }
    FillStartPage();
    StartChanged = true;
    HoursModel->Reload();
    // The false dates show the new driver's records before any row change.
    FillFalsePage();
    ShowNumberChecked();
    RestoreCheckedRows(falselogs::crFalse, falselogs::crFalse);
    RestoreCheckedRows(falselogs::crMissing, falselogs::crNoFix);
}

void TdlgHoursWorksheet2004::ShowLoadError(int code) {
    ask(QMessageBox::Critical, hours::LoadErrorText(code), QMessageBox::Ok);
}

void TdlgHoursWorksheet2004::RefreshDailyTable(const QString& revKey, const QString& drKey) {
    if (!dmRavloFrm)
        return;
    Table* daily = dmRavloFrm->tblHrsDaily;
    daily->close();
    daily->setFilterValues({{QStringLiteral("REVKEY"), revKey}, {QStringLiteral("DRKEY"), drKey}});
    daily->setFiltered(true);
    daily->open();
    daily->close();
    daily->setFiltered(false);
    daily->clearFilter();
}

// ---- start page -----------------------------------------------------------------------

void TdlgHoursWorksheet2004::FillStartPage() {
    const bool was = m_filling;
    m_filling = true;
    meCustom7Day->setText(QString::number(Hours->St60Eq));
    meCustom8Day->setText(QString::number(Hours->St70Eq));
    cbx7DaysPerWeek->setChecked(Hours->Rule == 7);
    cbxAlaskaRules->setChecked(Hours->Alaska);
    setRadio(bgIntraInter, Hours->FedState == QLatin1Char('S') ? 1 : 0);
    setRadio(bgPropertyPassenger, Hours->PropertyPassenger.toInt());
    m_fillingPeriods = true;
    clbSelPeriods->clear();
    for (const hours::PeriodItem& p : hours::PeriodItems(*Hours)) {
        auto* item = new QListWidgetItem(p.text, clbSelPeriods);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(p.checked ? Qt::Checked : Qt::Unchecked);
    }
    m_fillingPeriods = false;
    m_filling = was;
    validateLimitEdits();
}

void TdlgHoursWorksheet2004::validateLimitEdits() {
    meCustomDayExit(meCustom7Day);
    meCustomDayExit(meCustom8Day);
}

void TdlgHoursWorksheet2004::meCustomDayExit(QLineEdit* edit) {
    const QString text = edit->text().trimmed();
    if (IsAllDigits(text) && !text.isEmpty())
        (edit == meCustom7Day ? Hours->St60Eq : Hours->St70Eq) = quint16(text.toUInt());
    edit->setText(text);
}

bool TdlgHoursWorksheet2004::confirmedCheckChange(QCheckBox* box, bool current,
                                                  const QString& question) {
    if (ask(QMessageBox::Information, question, QMessageBox::Ok | QMessageBox::Cancel) ==
        QMessageBox::Ok)
        return true;
    const QSignalBlocker block(box);
    box->setChecked(current);
    return false;
}

void TdlgHoursWorksheet2004::cbx7DaysPerWeekClick() {
    if (m_filling)
        return;
    const bool to7 = cbx7DaysPerWeek->isChecked();
    if (to7 == (Hours->Rule == 7))
        return;
    if (!confirmedCheckChange(cbx7DaysPerWeek, !to7, hours::SevenDayChange(to7).question))
        return;
    if (hours::ApplySevenDayChange(*Hours, to7))
        StartChanged = true;
}

void TdlgHoursWorksheet2004::rgIntraInterClick() {
    if (m_filling)
        return;
    const QChar side = bgIntraInter->checkedId() == 1 ? QLatin1Char('S') : QLatin1Char('F');
    if (side != Hours->FedState)
        ask(QMessageBox::Information, hours::InterIntraMessage(), QMessageBox::Ok);
    Hours->FedState = side;
}

void TdlgHoursWorksheet2004::cbxAlaskaRulesClick() {
    if (m_filling)
        return;
    Hours->Alaska = cbxAlaskaRules->isChecked();
    Hours->Fed60Eq = Hours->Alaska ? 70 : 60;
    Hours->Fed70Eq = Hours->Alaska ? 80 : 70;
}

void TdlgHoursWorksheet2004::rgPropertyPassengerClick() {
    if (m_filling)
        return;
    const bool toProperty = bgPropertyPassenger->checkedId() == 0;
    if (toProperty == hours::IsPropertyCarrier(*Hours))
        return;
    if (ask(QMessageBox::Information, hours::CarrierChange(toProperty).question,
            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
        setRadio(bgPropertyPassenger, toProperty ? 1 : 0);
        return;
    }
    if (hours::ApplyCarrierChange(*Hours, toProperty))
        StartChanged = true;
}

void TdlgHoursWorksheet2004::clbSelPeriodsClickCheck(QListWidgetItem* item) {
    if (m_filling || !item)
        return;
    StartChanged = true;
    const bool on = item->checkState() == Qt::Checked;
    if (!on && ask(QMessageBox::Information, hours::UncheckMonthQuestion(),
                   QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
        m_fillingPeriods = true;
        item->setCheckState(Qt::Checked);
        m_fillingPeriods = false;
        return;
    }
    const auto month = hours::PeriodItemMonth(item->text());
    if (!month)
        return;
    hours::SetMonthInReview(*Hours, *month, on);
}

void TdlgHoursWorksheet2004::AdjustDates(int itemRow) {
    QListWidgetItem* item = clbSelPeriods->item(itemRow);
    if (!item)
        return;
    const auto dates = hours::PeriodItemDates(item->text());
    if (!dates)
        return;
    TfrmAdjPeriod dlg(this);
    const QDate first(dates->first.year(), dates->first.month(), 1);
    const QDate last(first.year(), first.month(), first.daysInMonth());
    dlg.SetMinFrom(first);
    dlg.SetMinTo(first);
    dlg.SetMaxFrom(last);
    dlg.SetMaxTo(last);
    dlg.SetFrom(dates->first);
    dlg.SetTo(dates->second);
    dlg.Today = [this] { return Hours->Today(); };
    if (!RunAdjPeriod(dlg))
        return;
    const QDate from = dlg.From(), to = dlg.To();
    // Days that leave the period lose their data, so ask first as unchecking does.
    if (hours::DaysWithDataLeaving(*Hours, from, to) > 0 &&
        ask(QMessageBox::Information,
            QStringLiteral(
                "You have removed days from the selected period.\r\nIf you continue, all "
                "hours data for those days will\r\nbe deleted.\r\n\r\nPress \"OK\" to remove "
                "the days from the selected\r\nperiod.\r\nPress \"Cancel\" to leave the "
                "period as it was."),
            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    hours::AdjustPeriod(*Hours, from, to);
    m_fillingPeriods = true;
    item->setText(hours::PeriodText(from, to));
    item->setCheckState(Qt::Checked);
    m_fillingPeriods = false;
    StartChanged = true;
}

void TdlgHoursWorksheet2004::leaveStartPage() {
    for (int i = 0; i < Hours->DayCount(); ++i)
        if (TDHEntry* e = Hours->DayAt(i); e->FedState == QLatin1Char(' '))
            e->FedState = Hours->FedState;
    if (StartChanged) {
        StartChanged = false;
        FillHoursPage();
    }
}

// ---- pages and commands --------------------------------------------------------------------

void TdlgHoursWorksheet2004::showPage(QWidget* page, const QString& title) {
    if (PageControl1->currentWidget() == page)
        return;
    if (PageControl1->currentWidget() == tsStart)
        leaveStartPage();
    if (PageControl1->currentWidget() == tsDrivers)
        FillDriverBox();
    if (PageControl1->currentWidget() == tsNumChecked && !StoreCheckedEdits())
        return;
    SectionTitlePanel->setText(title);
    PageControl1->setCurrentWidget(page);
    if (page == tsHours && sgHours->isVisible()) {
        // The grid is laid out only now: bring the month's first day to the top again.
        scrollToMonth();
        sgHours->setFocus();
    }
}

void TdlgHoursWorksheet2004::acStartExecute() {
    AddMissingDrivers();
    if (!hours::State7DayLimitValid(Hours->St60Eq)) {
        TrySetFocus(meCustom7Day);
        return;
    }
    if (!hours::State8DayLimitValid(Hours->St70Eq)) {
        TrySetFocus(meCustom8Day);
        return;
    }
    if (PageControl1->currentWidget() == tsStart)
        return;
    showPage(tsStart, QStringLiteral("   Start"));
    FillStartPage();
}

void TdlgHoursWorksheet2004::acNotesExecute() {
    showPage(tsNotes, QStringLiteral("   Worksheet Notes"));
    if (!tbNotes->isActive())
        return;
    if (tbNotes->state() == Dataset::State::Insert)
        tbNotes->post();
    // Written on every close: added now, it is committed at once, so that
    // another user opening the same note reads it.
    if (tbNotes->isEmpty())
        AddCommittedRow(*tbNotes);
    if (!tbNotes->isEmpty())
        tbNotes->edit();
}

bool TdlgHoursWorksheet2004::SaveAll() {
    StoreCheckedEdits();
    return saveDriver();
}

void TdlgHoursWorksheet2004::runReport(int index) {
    const QString reportClass = QLatin1String(kReports[index].reportClass);
    if (!SaveAll())
        return;
    if (reportClass == QLatin1String("TrptHoursOfServiceViolations") && !NumberCheckedWarning(true))
        return;
    const bool onDuty = reportClass == QLatin1String("TrptHOSOnDutyViolations");
    if (onDuty)
        OnDutyReportDriverKey = DrKey;
    // The key is the report's only while it runs, also when it fails.
    struct Clear {
        bool on;
        ~Clear() {
            if (on)
                OnDutyReportDriverKey.clear();
        }
    } clear{onDuty};
    ReviewHooks::runReport(reportClass, CurrentRevKey.isEmpty() ? RevKey : CurrentRevKey, this);
}

bool TdlgHoursWorksheet2004::NumberCheckedWarning(bool reportWording) {
    if (!DriverLoaded())
        return true;
    int state = 0;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_falseLoaded)
            Hours->RecountViolations(*FalseHours);
        else
            try {
                HoursStore(database()).RecountViolations(*Hours);
            } catch (const std::exception&) {
                // The stored false logs cannot be read: count the days alone.
                Hours->RecountViolations(QList<FalseLogMark>());
            }
        state = hours::NumberCheckedState(*Hours);
        QApplication::restoreOverrideCursor();
    }
    if (state == 0)
        return true;
    QString text = hours::NumberCheckedMessage(state, reportWording);
    if (m_loadedIndex >= 0 && m_loadedIndex < cbDrivers->count())
        text = QStringLiteral("Driver: %1").arg(cbDrivers->itemText(m_loadedIndex)) +
               QStringLiteral("\r\n\r\n") + text;
    // Yes: the user goes back to update the counts, so the caller stops.
    return ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes;
}

// ---- hours page --------------------------------------------------------------------------

int TdlgHoursWorksheet2004::CurrentRow() const {
    return sgHours->currentIndex().isValid() ? sgHours->currentIndex().row() : -1;
}

void TdlgHoursWorksheet2004::SelectRow(int row) {
    sgHours->setCurrentIndex(HoursModel->index(row, THoursGridModel::colDuty));
}

TDHEntry* TdlgHoursWorksheet2004::currentDay() {
    return Hours->DayAt(CurrentRow());
}

bool TdlgHoursWorksheet2004::currentDayInReview() {
    const TDHEntry* e = currentDay();
    return e && e->InReview;
}

void TdlgHoursWorksheet2004::hideRanges() {
    lblNoRODSRange->hide();
    dtNoRODSEnd->hide();
    lblMissingRange->hide();
    dtpMissingRange->hide();
}

void TdlgHoursWorksheet2004::FillHoursPage() {
    if (!DriverLoaded()) {
        gbHoursOnDuty->setVisible(false);
        EnableChildControls(tsHours, false);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_filling = true;
    gbHoursOnDuty->setVisible(true);
    EnableChildControls(tsHours, true);
    stHours7Day->setText(Hours->Rule == 7 ? QStringLiteral("Operates 7 days/week")
                                          : QStringLiteral("Does not operate 7 da/wk"));
    stHoursAK->setText(Hours->Alaska ? QStringLiteral("Uses Alaska Rules") : QString());
    stHoursPropertyPassenger->setText(hours::IsPropertyCarrier(*Hours)
                                          ? QStringLiteral("Property")
                                          : QStringLiteral("Passenger"));
    hideRanges();
    HoursModel->Reload();
    cbMonthJump->clear();
    cbMonthJump->addItems(hours::MonthJumpItems(*Hours));
    cbMonthJump->setEnabled(cbMonthJump->count() > 0);
    // Start at the first day of the review period.
    int start = 0;
    for (int i = 0; i < Hours->DayCount(); ++i)
        if (Hours->DayAt(i)->InReview) {
            start = i;
            break;
        }
    if (Hours->DayCount() > 0) {
        cbMonthJump->setCurrentIndex(hours::MonthJumpIndex(*Hours, *Hours->DayDate(start)));
        SelectRow(start);
        const int month = falselogs::ItemOfMonth(Hours->Today(), dateOf(*Hours->DayDate(start)),
                                                 bgFalseOrd->checkedId() == 1);
        if (month >= 0) {
            cbFalseMonths->setCurrentIndex(month);
            cbFalseMonthsChange();
        }
    }
    m_filling = false;
    cbMonthJumpChange();
    SelectRow(start);
    ShowDayPanel(start);
    QApplication::restoreOverrideCursor();
}

void TdlgHoursWorksheet2004::FillSums(int firstRow) {
    HoursModel->FillSums(firstRow);
}

void TdlgHoursWorksheet2004::scrollToMonth() {
    const OptionalDay day = hours::MonthJumpDay(*Hours, cbMonthJump->currentIndex());
    if (day)
        sgHours->scrollTo(HoursModel->index(Hours->DayIndex(*day), 0),
                          QAbstractItemView::PositionAtTop);
}

void TdlgHoursWorksheet2004::cbMonthJumpChange() {
    const OptionalDay day = hours::MonthJumpDay(*Hours, cbMonthJump->currentIndex());
    if (!day)
        return;
    scrollToMonth();
    const int top = sgHours->rowAt(0);
    ShowDayPanel(top >= 0 ? top : Hours->DayIndex(*day));
}

void TdlgHoursWorksheet2004::ShowDayPanel(int row) {
    const bool was = m_filling;
    m_filling = true;
    const TDHEntry* e = Hours->DayAt(row);
    if (!e) {
        gbCurDayInfo->setTitle(QString());
        gbHoursViolations->setTitle(QString());
        gbDVIRViol->setTitle(QString());
        for (QAbstractButton* b : bgHoursFedState->buttons()) {
            bgHoursFedState->setExclusive(false);
            b->setChecked(false);
            bgHoursFedState->setExclusive(true);
        }
        m_filling = was;
        return;
    }
    TDHEntry* day = Hours->DayAt(row);
    const DayNumber date = *Hours->DayDate(row);
    const DayNumber today = dayOf(Hours->Today());
    const bool inReview = e->InReview;
    for (QWidget* g :
         {static_cast<QWidget*>(gbCurDayInfo), static_cast<QWidget*>(gbHoursViolations)})
        EnableChildControls(g, inReview);
    gbCurDayInfo->setTitle(hours::DayPanelCaption(date));
    if (day->FedState == QLatin1Char(' '))
        day->FedState = Hours->FedState;
    setRadio(bgHoursFedState, day->FedState == QLatin1Char('S') ? 1 : 0);

    auto caption = [](QGroupBox* box, const hours::WithinCaption& c) {
        box->setTitle(c.text);
        QPalette p = box->palette();
        p.setColor(QPalette::WindowText, c.within ? Qt::black : Qt::red);
        box->setPalette(p);
    };
    caption(gbHoursViolations, hours::WithinDaysCaption(date, today, 180));
    const hours::DayLimits limits = hours::DayLimitsFor(*Hours, day->FedState);
    lblHr[0]->setText(QStringLiteral("%1 Hr").arg(limits.driving));
    lblHr[1]->setText(QStringLiteral("%1 Hr").arg(limits.onDuty));
    lblHr[2]->setText(QStringLiteral("%1 Hr").arg(limits.cumulative));
    meHr[1]->setToolTip(QStringLiteral("Enter driving hours in excess of %1").arg(limits.onDuty));
    meHr[2]->setToolTip(
        QStringLiteral("Enter driving hours in excess of %1").arg(limits.cumulative));

    for (int i = 0; i < 3; ++i) {
        cbxHrEx[i]->setChecked(false);
        cbxHrDoc[i]->setChecked(false);
        meHr[i]->setText(QStringLiteral("0.00"));
    }
    cbxMissingLogEx->setChecked(false);
    cbxMissingLogDoc->setChecked(false);
    cbxMissingLog->setChecked(false);
    for (const TDHViolation& v : e->Violations) {
        if (const auto r = hours::HoursRowOfCode(v.VType)) {
            const int i = int(*r);
            meHr[i]->setText(QString::asprintf("%1.2f", double(v.HrViol)));
            cbxHrEx[i]->setChecked(v.Example);
            cbxHrDoc[i]->setChecked(v.Documentable);
        } else if (v.VType.contains(QLatin1String("ML"))) {
            cbxMissingLog->setChecked(true);
            cbxMissingLogEx->setChecked(v.Example);
            cbxMissingLogDoc->setChecked(v.Documentable);
        }
    }
    for (QCheckBox* b : gbHoursViolations->findChildren<QCheckBox*>())
        if (!b->isEnabled())
            b->setChecked(false);

    caption(gbDVIRViol, hours::WithinDaysCaption(date, today, 90));
    bool checked[hours::kDvirBoxes];
    for (int i = 0; i < hours::kDvirBoxes; ++i) {
        const TDHViolation* v = e->ViolationAt(e->FindViolation(hours::DvirCodes()[i]));
        checked[i] = v != nullptr;
        cbxDvir[i]->setChecked(checked[i]);
        cbxDvirEx[i]->setChecked(v && v->Example);
        cbxDvirDoc[i]->setChecked(v && v->Documentable);
    }
    const hours::DvirEnabling en = hours::DvirEnablingFor(checked, inReview);
    for (int i = 0; i < hours::kDvirBoxes; ++i) {
        cbxDvir[i]->setEnabled(en.box[i]);
        cbxDvirEx[i]->setEnabled(en.ex[i]);
        cbxDvirDoc[i]->setEnabled(en.doc[i]);
    }
    m_filling = was;
}

void TdlgHoursWorksheet2004::rgRoundHrsClick() {
    RoundStep = hours::RoundStepForButton(bgRoundHrs->checkedId());
    HoursModel->RoundStep = RoundStep;
}

void TdlgHoursWorksheet2004::rgHoursFedStateClick() {
    TDHEntry* e = currentDay();
    if (m_filling || !e)
        return;
    e->FedState = bgHoursFedState->checkedId() == 1 ? QLatin1Char('S') : QLatin1Char('F');
    ShowDayPanel(CurrentRow());
}

void TdlgHoursWorksheet2004::meHrExit(int row) {
    TDHEntry* e = currentDay();
    if (m_filling || !e || !e->InReview)
        return;
    const QString code = hours::HoursRowCode(*Hours, hours::HoursRow(row));
    hours::ApplyHoursInExcess(*e, code, hours::ReadExcessText(meHr[row]->text()));
    ShowDayPanel(CurrentRow());
}

void TdlgHoursWorksheet2004::cbxHrMarkClick(int row, bool ex) {
    TDHEntry* e = currentDay();
    if (m_filling || !e)
        return;
    const QString code =
        row == 3 ? QStringLiteral("ML") : hours::HoursRowCode(*Hours, hours::HoursRow(row));
    QCheckBox* box =
        row == 3 ? (ex ? cbxMissingLogEx : cbxMissingLogDoc) : (ex ? cbxHrEx[row] : cbxHrDoc[row]);
    hours::SetFindingMark(*e, code, ex, box->isChecked());
}

void TdlgHoursWorksheet2004::cbxMissingLogClick() {
    TDHEntry* e = currentDay();
    if (m_filling || !e || !e->InReview)
        return;
    hideRanges();
    const bool on = cbxMissingLog->isChecked();
    hours::SetFinding(*e, QStringLiteral("ML"), on);
    if (on) {
        const QDate d = dateOf(*Hours->DayDate(CurrentRow()));
        const QSignalBlocker block(dtNoRODSEnd);
        dtNoRODSEnd->setDate(d);
        lblNoRODSRange->setText(
            QStringLiteral("%1 from %2 to ")
                .arg(QStringLiteral("No RODS"), d.toString(QStringLiteral("MM/dd/yyyy"))));
        lblNoRODSRange->show();
        dtNoRODSEnd->show();
    }
    ShowDayPanel(CurrentRow());
}

void TdlgHoursWorksheet2004::dtNoRODSEndChange() {
    // A date edit says it is finished whenever it loses the focus, to the
    // message this handler shows too.
    if (m_filling || FieldLink::messageUp() || !dtNoRODSEnd->isVisible() || !currentDay())
        return;
    Busy busy(this);
    const hours::RangeResult r = hours::FillFindingRange(
        *Hours, *Hours->DayDate(CurrentRow()), dayOf(dtNoRODSEnd->date()), QStringLiteral("ML"));
    HoursModel->FillSums(CurrentRow());
    ShowDayPanel(CurrentRow());
    if (const QString msg = hours::RangeSkippedMessage(r); !msg.isEmpty())
        ask(QMessageBox::Information, msg, QMessageBox::Ok);
}

void TdlgHoursWorksheet2004::cbxDvirClick(int box) {
    TDHEntry* e = currentDay();
    if (m_filling || !e || !e->InReview)
        return;
    hideRanges();
    const bool on = cbxDvir[box]->isChecked();
    hours::SetFinding(*e, hours::DvirCodes()[box], on);
    if (on && box <= 1) {
        const QDate d = dateOf(*Hours->DayDate(CurrentRow()));
        const QSignalBlocker block(dtpMissingRange);
        dtpMissingRange->setDateRange(d, std::max(d, Hours->Today()));
        dtpMissingRange->setDate(d);
        lblMissingRange->setText(
            QStringLiteral("%1 from %2 to ")
                .arg(QStringLiteral("Missing DVIR"), d.toString(QStringLiteral("MM/dd/yyyy"))));
        lblMissingRange->show();
        dtpMissingRange->show();
    }
    ShowDayPanel(CurrentRow());
}

void TdlgHoursWorksheet2004::cbxDvirMarkClick(int box, bool ex) {
    TDHEntry* e = currentDay();
    if (m_filling || !e)
        return;
    hours::SetFindingMark(*e, hours::DvirCodes()[box], ex,
                          (ex ? cbxDvirEx : cbxDvirDoc)[box]->isChecked());
}

void TdlgHoursWorksheet2004::dtpMissingRangeChange() {
    if (m_filling || !dtpMissingRange->isVisible() || !currentDay())
        return;
    const QString code = cbxDvir[1]->isChecked() ? QStringLiteral("DR") : QStringLiteral("DM");
    hours::RangeResult r;
    {
        Busy busy(this);
        r = hours::FillFindingRange(*Hours, *Hours->DayDate(CurrentRow()),
                                    dayOf(dtpMissingRange->date()), code);
        lblMissingRange->hide();
        dtpMissingRange->hide();
        ShowDayPanel(CurrentRow());
    }
    if (const QString msg = hours::RangeSkippedMessage(r); !msg.isEmpty())
        ask(QMessageBox::Information, msg, QMessageBox::Ok);
}

void TdlgHoursWorksheet2004::fitHoursColumns() {
    if (m_hoursWidths.isEmpty())
        return;
    int total = 0;
    for (int w : std::as_const(m_hoursWidths)) total += w;
    const double grow = std::max(1.0, double(sgHours->viewport()->width()) / total);
    int used = 0;
    for (int c = 0; c < m_hoursWidths.size(); ++c) {
        // The last column takes what rounding left over.
        const int w = c + 1 < m_hoursWidths.size()
                          ? int(m_hoursWidths[c] * grow)
                          : std::max(m_hoursWidths[c], sgHours->viewport()->width() - used);
        sgHours->setColumnWidth(c, w);
        used += w;
    }
}

bool TdlgHoursWorksheet2004::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sgHours->viewport() && event->type() == QEvent::Resize)
        fitHoursColumns();
    falseTipEvent(watched, event);
    // Ctrl alone toggles between the grid and the day's findings.
    if (event->type() == QEvent::KeyPress && PageControl1->currentWidget() == tsHours) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Control && key->modifiers() == Qt::ControlModifier) {
            if (watched == sgHours)
                TrySetFocus(meHr[0]);
            else
                sgHours->setFocus();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && watched != sgHours) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return TSyncForm::eventFilter(watched, event);
}

// ---- violation list ------------------------------------------------------------------------

void TdlgHoursWorksheet2004::lvViolListColumnClick(int column) {
    ViolListSort = hours::NextViolListSort(ViolListSort, column);
    const bool descending = ViolListSort % 2;
    QList<QTreeWidgetItem*> items;
    while (lvViolList->topLevelItemCount() > 0) items << lvViolList->takeTopLevelItem(0);
    auto toItem = [](const QTreeWidgetItem* t) {
        hours::ViolListItem v;
        v.caption = t->text(0);
        for (int c = 1; c < t->columnCount(); ++c) v.subItems << t->text(c);
        return v;
    };
    const int state = ViolListSort;
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const hours::ViolListItem x = toItem(a), y = toItem(b);
        return hours::CompareViolListItems(&x, &y, state) < 0;
    });
    lvViolList->addTopLevelItems(items);
    lvViolList->header()->setSortIndicatorShown(true);
    lvViolList->header()->setSortIndicator(column,
                                           descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// ---- activation and closing -------------------------------------------------------------------

bool TdlgHoursWorksheet2004::WorksheetCanClose() {
    if (!m_opened)
        return true;
    if (PageControl1->currentWidget() == tsNumChecked && !StoreCheckedEdits())
        return false;
    if (DriverLoaded() && !NumberCheckedWarning(false))
        return false;
    return saveDriver();
}

void TdlgHoursWorksheet2004::WorksheetClosing() {
    if (m_opened) {
        if (tbNotes->isActive())
            tbNotes->close();
        ReloadRuleQuery(qySynchRules, RevKey);
    }
    wks::EnableAuditStatusReport(true);
}

// ---- registration -----------------------------------------------------------------------------

void RegisterHoursWorksheet() {
    ReviewHooks::registerReviewTarget(QStringLiteral("TdlgHoursWorksheet2004"),
                                      [](const ReviewHooks::ReviewContext& review) {
                                          auto* w = new TdlgHoursWorksheet2004(review.owner, true);
                                          w->SyncEnabled = w->SyncEnabled && review.syncEnabled;
                                          w->OpenWorksheet(review.revKey);
                                      });
}
