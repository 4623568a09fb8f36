// The commands every worksheet names, pressed through their actions as a user
// presses them on the sample reviews, with what each must do checked in the
// database or on screen: how the worksheet opens, the Delete of its
// "Worksheet Drivers" page, and every report command with the run its entry
// gives the report (the dialog, and the prerequisite test only where the
// command asks for it).
#include <QTest>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTimer>

#include "BoxAnswerer.h"
#include "CommandWatch.h"
#include "Controls.h"
#include "ListOffers.h"
#include "SampleWorksheets.h"
#include "StatementLog.h"
#include "WindowExits.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/TExplorerGroupLabel.h"
#include "reports/framework/TbaseReport.h"
#include "review/window/TfrmMdiReview.h"
#include "worksheets/drivers/TbrwWorksheetDrivers.h"
#include "worksheets/hours/HoursState.h"
#include "worksheets/hours/TdlgHoursWorksheet2004.h"
#include "worksheets/sync/TSyncForm.h"

using namespace SampleWorksheets;

namespace {

const QHash<QString, Sheet>& sheets() {
    static const QHash<QString, Sheet> all = {{"drug", kDrug},         {"DQ", kDQ},
                                              {"hours", kHours},       {"HHG", kHHG},
                                              {"accident", kAccident}, {"HM", kHM}};
    return all;
}

// What came up while a command ran: the report dialog (its caption; it is
// cancelled) and the texts of message boxes (answered OK, else No).
struct Seen {
    QStringList reports;
    QStringList boxes;
};

}  // namespace

class TestWorksheetCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void opensMaximised_data();
    void opensMaximised();
    void listsReadOnlyTheirOwnRows_data();
    void listsReadOnlyTheirOwnRows();
    void openingAndClosingReadEachTableOnce_data();
    void openingAndClosingReadEachTableOnce();
    void openedAgainReadsNoDefinitions_data();
    void openedAgainReadsNoDefinitions();
    void listCommands_data();
    void listCommands();
    void driversComeOff_data();
    void driversComeOff();
    void hoursRefusesWhileDriverChosen();
    void reportCommands_data();
    void reportCommands();
    void recordDialogs_data();
    void recordDialogs();
    void hoursDriversPageKeepsTheWorksheetInFront_data();
    void hoursDriversPageKeepsTheWorksheetInFront();

private:
    QWidget* open(const Sheet& sheet);
    void closeSheets();
    // Triggers a as a user presses it and notes what came up.
    Seen press(QAction* a);
    TbrwWorksheetDrivers* driversPage(QWidget* sheet);
    std::unique_ptr<WindowExits::Shell> m_shell;
};

void TestWorksheetCommands::initTestCase() {
    m_shell = std::make_unique<WindowExits::Shell>();
}

void TestWorksheetCommands::cleanupTestCase() {
    closeSheets();
    m_shell.reset();
}

void TestWorksheetCommands::cleanup() {
    closeSheets();
}

void TestWorksheetCommands::closeSheets() {
    for (QMdiSubWindow* s : m_shell->main().mdiArea()->subWindowList())
        if (s->widget() && s->widget()->inherits("TSyncForm"))
            WindowExits::closeAnswering(s->widget(), {QStringLiteral("TdlgConfirmSync.btnOk")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A worksheet that the answer Yes kept open (the hours worksheet's
    // question whether to go back to the numbers checked) is closed with No:
    // it would otherwise ask again when its review closes.
    for (QMdiSubWindow* s : m_shell->main().mdiArea()->subWindowList())
        if (auto* sheet = qobject_cast<TSyncForm*>(s->widget())) {
            sheet->ConfirmSync = false;
            const BoxAnswerer no({QMessageBox::No, QMessageBox::Ok});
            s->close();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With a driver loaded, All Drivers saves the driver first (a progress
// window takes the front meanwhile) and shows its page: the worksheet stays
// the window in front, with the keyboard, once the main window has the front
// again, whether the key or the link chose the page.
void TestWorksheetCommands::hoursDriversPageKeepsTheWorksheetInFront_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Ctrl+D") << true;
    QTest::newRow("the All Drivers link") << false;
}

void TestWorksheetCommands::hoursDriversPageKeepsTheWorksheetInFront() {
    QFETCH(bool, byKey);
    auto* w = qobject_cast<TdlgHoursWorksheet2004*>(open(kHours));
    QVERIFY(w);
    QMdiArea* area = m_shell->main().mdiArea();
    NAMED(drivers, QComboBox, w, "cbDrivers");
    NAMED(pages, QStackedWidget, w, "PageControl1");
    drivers->setCurrentIndex(0);
    QVERIFY(w->state().DriverLoaded());
    QApplication::setActiveWindow(&m_shell->main());
    area->setActiveSubWindow(w->subWindow());
    drivers->setFocus();
    QTRY_VERIFY(drivers->hasFocus());
    if (byKey) {
        QTest::keyClick(drivers, Qt::Key_D, Qt::ControlModifier);
    } else {
        TExplorerGroupLabel* link = nullptr;
        for (TExplorerGroupLabel* l : w->findChildren<TExplorerGroupLabel*>())
            if (l->action() && l->action()->objectName() == QLatin1String("acDrivers"))
                link = l;
        QVERIFY(link);
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(8, link->height() / 2));
    }
    // The window manager gives the main window the front back.
    QApplication::setActiveWindow(&m_shell->main());
    QCoreApplication::processEvents();
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsDrivers"));
    QVERIFY(area->activeSubWindow());
    QCOMPARE(area->activeSubWindow()->widget(), static_cast<QWidget*>(w));
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus && w->isAncestorOf(focus), focus ? qPrintable(focus->objectName()) : "none");
}

QWidget* TestWorksheetCommands::open(const Sheet& sheet) {
    closeSheets();
    if (!m_shell->openReview(sheet.revKey))
        return nullptr;
    return m_shell->openWorksheet(sheet.action, sheet.cls);
}

Seen TestWorksheetCommands::press(QAction* a) {
    CommandWatch watch;
    watch.answers = {QStringLiteral("OK"), QStringLiteral("Ok"), QStringLiteral("No"),
                     QStringLiteral("Cancel")};
    watch.press([a] { a->trigger(); });
    return {watch.seenAs(QStringLiteral("report: ")), watch.seenAs(QStringLiteral("box: "))};
}

TbrwWorksheetDrivers* TestWorksheetCommands::driversPage(QWidget* sheet) {
    auto* show = sheet->findChild<QAction*>(QStringLiteral("acWorksheetDrivers"));
    if (!show)
        return nullptr;
    show->trigger();
    const QList<TbrwWorksheetDrivers*> lists = sheet->findChildren<TbrwWorksheetDrivers*>();
    return lists.size() == 1 ? lists.first() : nullptr;
}

// Every worksheet fills the workspace: none opens smaller and grows scroll
// bars in it.
void TestWorksheetCommands::opensMaximised_data() {
    QTest::addColumn<QString>("sheet");
    for (const char* s : {"drug", "DQ", "hours", "HHG", "accident", "HM"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void TestWorksheetCommands::opensMaximised() {
    QFETCH(QString, sheet);
    QWidget* w = open(sheets().value(sheet));
    QVERIFY(w);
    QMdiSubWindow* frame = nullptr;
    for (QMdiSubWindow* s : m_shell->main().mdiArea()->subWindowList())
        if (s->widget() == w)
            frame = s;
    QVERIFY(frame);
    QVERIFY(frame->isMaximized());
}

// Each embedded list of a worksheet reads only the rows it shows as the
// worksheet opens: its data module has no other dataset open (a module that
// opened every dataset for every list made a worksheet read its tables many
// times over).
void TestWorksheetCommands::listsReadOnlyTheirOwnRows_data() {
    QTest::addColumn<QString>("sheet");
    for (const char* s : {"drug", "DQ", "hours", "HHG", "accident", "HM"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void TestWorksheetCommands::listsReadOnlyTheirOwnRows() {
    QFETCH(QString, sheet);
    QWidget* w = open(sheets().value(sheet));
    QVERIFY(w);
    int lists = 0;
    for (TbaseRavloBrowse* list : w->findChildren<TbaseRavloBrowse*>()) {
        if (!list->BrowseDataModule)
            continue;
        ++lists;
        QStringList open;
        for (Dataset* ds : list->BrowseDataModule->findChildren<Dataset*>())
            if (ds->isActive())
                open << ds->objectName();
        QCOMPARE(open, QStringList{list->BrowseDataset()->objectName()});
    }
    QVERIFY(lists > 0);
}

// Opening a worksheet reads each row of the review once: lists that show
// the same rows share them, and a list on a page not yet shown reads when
// its page is shown. Closing it counts each view's rows in one read,
// whatever the number of rules (the rules themselves are listed from the
// worksheet's rows; the review's violations, which the synchronisation
// decides against and writes, and the review's row, which the review
// window shows again, are no counts).
void TestWorksheetCommands::openingAndClosingReadEachTableOnce_data() {
    QTest::addColumn<QString>("sheet");
    for (const char* s : {"drug", "DQ", "hours", "HHG", "accident", "HM"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void TestWorksheetCommands::openingAndClosingReadEachTableOnce() {
    QFETCH(QString, sheet);
    const Sheet& s = sheets()[sheet];
    closeSheets();
    QVERIFY(m_shell->openReview(s.revKey));
    QStringList opening, closing;
    QWidget* w = nullptr;
    {
        StatementLog log(m_shell->db());
        w = m_shell->openWorksheet(s.action, s.cls);
        QVERIFY(w);
        QCoreApplication::processEvents();
        opening = log.readTwice(s.revKey);
    }
    {
        StatementLog log(m_shell->db());
        closeSheets();
        QCoreApplication::processEvents();
        // The rules: the statement that gives their columns.
        QStringList rules;
        for (const StatementLog::Run& r : log.runs())
            if (r.sql.contains(QLatin1String("WORKSHEETTABLE"), Qt::CaseInsensitive))
                rules << r.sql;
        closing =
            log.readTwice(s.revKey, {QStringLiteral("REVIEW"), QStringLiteral("VIOLDATA")}, rules);
    }
    QVERIFY2(opening.isEmpty(), qPrintable(opening.join(u'\n')));
    QVERIFY2(closing.isEmpty(), qPrintable(closing.join(u'\n')));
}

// The names of a worksheet's rules are checked against the definitions of
// the tables once: a worksheet opened and closed again reads none of them.
void TestWorksheetCommands::openedAgainReadsNoDefinitions_data() {
    openingAndClosingReadEachTableOnce_data();
}

void TestWorksheetCommands::openedAgainReadsNoDefinitions() {
    QFETCH(QString, sheet);
    const Sheet& s = sheets()[sheet];
    QVERIFY(open(s));
    closeSheets();
    QVERIFY(m_shell->openReview(s.revKey));
    QStringList definitions;
    {
        StatementLog log(m_shell->db());
        QVERIFY(m_shell->openWorksheet(s.action, s.cls));
        QCoreApplication::processEvents();
        closeSheets();
        QCoreApplication::processEvents();
        for (const StatementLog::Run& r : log.runs())
            if (r.sql.contains(QLatin1String("RDB$RELATION"), Qt::CaseInsensitive))
                definitions << r.sql;
    }
    QVERIFY2(definitions.isEmpty(), qPrintable(definitions.join(u'\n')));
}

// The "Worksheet Drivers" page of every worksheet offers Delete as a button,
// a pop-up item and F6; F6 on a selected driver takes him off that worksheet
// with the worksheet's data about him, and leaves him in the review.
void TestWorksheetCommands::driversComeOff_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("gone");  // counts of his rows: above 0 before, 0 after
    const QString of = QStringLiteral(" where REVKEY = :R and DRKEY = :D");
    QTest::newRow("hours: his hours and counters go")
        << "hours"
        << "00001"
        << "HRS"
        << "Delete the selected Driver(s) data from Hours of Service worksheet?"
        << QStringList{"select count(*) from HRSDAILY" + of,
                       "select count(*) from DRDATA" + of + " and (C11F <> 0 or CFLF <> 0)"};
    QTest::newRow("drug: the flag")
        << "drug"
        << "00001"
        << "DRUG"
        << "Delete the selected Driver(s) data from Drug and Alcohol worksheet?" << QStringList{};
    QTest::newRow("DQ: only the flag")
        << "DQ"
        << "00001"
        << "DQ"
        << "Delete the selected Driver(s) data from Driver Qualification worksheet?"
        << QStringList{};
    QTest::newRow("accident: his accidents go")
        << "accident"
        << "00001"
        << "ACC"
        << "Delete the selected Driver(s) data from Accident worksheet?"
        << QStringList{"select count(*) from ACCIDENTWKS_DATA" + of};
    QTest::newRow("HM: his answers are cleared")
        << "HM"
        << "00001"
        << "HM"
        << "Delete the selected Driver(s) data from Hazardous Material worksheet?"
        << QStringList{"select count(*) from HMWKS_ANSWERS" + of};
}

void TestWorksheetCommands::driversComeOff() {
    QFETCH(QString, sheet);
    QFETCH(QString, driver);
    QFETCH(QString, flag);
    QFETCH(QString, question);
    QFETCH(QStringList, gone);
    const Sheet& s = sheets()[sheet];
    Database& db = m_shell->db();
    const QVariantMap key{{"R", s.revKey}, {"D", driver}};
    for (const QString& sql : gone) QVERIFY2(db.value(sql, key).toInt() > 0, qPrintable(sql));
    QWidget* w = open(s);
    QVERIFY(w);
    TbrwWorksheetDrivers* list = driversPage(w);
    QVERIFY(list);
    QVERIFY(list->isVisible());
    QVERIFY(list->acDelete->isVisible());
    QVERIFY(list->acDelete->isEnabled());
    NAMED(popup, QMenu, list, "GridPopupMenu");
    QVERIFY(popup->actions().contains(list->acDelete));
    QCOMPARE(list->acDelete->shortcut(), QKeySequence(Qt::Key_F6));

    Dataset* ds = list->BrowseDataset();
    QVERIFY(ds);
    list->BrowseGrid->unselectAll();
    const Field* f = ds->fieldByName(QStringLiteral("DRKEY"));
    for (int row = 0; row < ds->recordCount(); ++row)
        if (ds->valueAt(row, f).toString() == driver)
            list->BrowseGrid->selectRowNumber(row);
    QCOMPARE(list->BrowseGrid->selectedCount(), 1);
    QApplication::setActiveWindow(&m_shell->main());
    list->BrowseGrid->setFocus();
    QTRY_VERIFY(list->BrowseGrid->hasFocus());
    CommandWatch watch;
    watch.answers = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    watch.press([list] { QTest::keyClick(list->BrowseGrid, Qt::Key_F6); });
    const Seen seen{{}, watch.seenAs(QStringLiteral("box: "))};
    QVERIFY2(!seen.boxes.isEmpty(), "F6 asked nothing");
    QCOMPARE(seen.boxes.first(), question);
    QCOMPARE(db.value("select " + flag + " from DRDATA where REVKEY = :R and DRKEY = :D", key)
                 .toString(),
             QStringLiteral("F"));
    for (const QString& sql : gone) QVERIFY2(db.value(sql, key).toInt() == 0, qPrintable(sql));
    QVERIFY(db.exists("select 1 from DRDATA where REVKEY = :R and DRKEY = :D", key));
}

// While a driver is chosen on the hours start page his list refuses Delete.
void TestWorksheetCommands::hoursRefusesWhileDriverChosen() {
    auto* w = qobject_cast<TdlgHoursWorksheet2004*>(open(kHours));
    QVERIFY(w);
    NAMED(drivers, QComboBox, w, "cbDrivers");
    QVERIFY(drivers->count() > 0);
    drivers->setCurrentIndex(drivers->count() > 1 ? 1 : 0);
    QVERIFY(w->state().DriverChosen);
    TbrwWorksheetDrivers* list = driversPage(w);
    QVERIFY(list && list->acDelete->isVisible() && list->acDelete->isEnabled());
    const int before = m_shell->db()
                           .value("select count(*) from DRDATA where REVKEY = :R and HRS = 'T'",
                                  QVariantMap{{"R", kHours.revKey}})
                           .toInt();
    list->BrowseGrid->selectRowNumber(0);
    const Seen seen = press(list->acDelete);
    QCOMPARE(seen.boxes,
             QStringList("Deletion is not allowed when a driver is selected on the Start Page."));
    QCOMPARE(m_shell->db()
                 .value("select count(*) from DRDATA where REVKEY = :R and HRS = 'T'",
                        QVariantMap{{"R", kHours.revKey}})
                 .toInt(),
             before);
}

// Every report command of every worksheet runs its report with the dialog and
// without the prerequisite test, except the driver qualification command that
// asks for it; a review with no driver in that worksheet shows why.
void TestWorksheetCommands::reportCommands_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("command");
    // The report's form caption (its settings section), or empty: none runs.
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("boxes");
    const auto row = [](const char* sheet, const char* command, const char* report,
                        const QStringList& boxes = {}) {
        QTest::addRow("%s: %s", sheet, command)
            << QString::fromLatin1(sheet) << QString::fromLatin1(command)
            << QString::fromLatin1(report) << boxes;
    };
    row("hours", "acRptHours", "On Duty Hours and Violations");
    row("hours", "acRptViolByType", "Violations by Type");
    row("hours", "acRptSeverity", "Hours of Service Severity Report");
    row("hours", "acRptFalseRODSViolations", "HOS False Reports");
    row("hours", "acRptFormMannerViolations", "HOS Form And Manner");
    row("hours", "acRptDVIRViolations", "HOS: DVIR Violation");
    row("drug", "acViolationsSummary", "Drug and Alcohol Violations Summary");
    row("drug", "acWorksheetReport", "Drug and Alcohol Worksheet Violation Summary");
    row("DQ", "acViolationsByDriver", "DQ Violations by Driver");
    row("DQ", "acDriversByViolation", "DQ Violations by Section #");
    // The review of the drug worksheet has no driver in the qualification
    // worksheet: the one command with the test refuses, the other runs.
    row("DQ, no driver checked", "acDriversByViolation", "",
        {"Please mark all the checked drivers in the worksheet."});
    row("DQ, no driver checked", "acViolationsByDriver", "DQ Violations by Driver");
    row("accident", "acAccidentReport", "Accident List");
    row("HM", "acRptGeneralViolations", "HM General");
    row("HM", "acRptShippingPapersByViolation", "HM Shipping Paper By Violation");
    row("HM", "acRptViolationsByShippingPaper", "HM Violations By Shipping Paper");
    row("HM", "acRptTrainingByViolation", "HM Training By Violation");
    row("HM", "acRptViolationsByTraining", "HM Violations By Training");
    row("HHG", "acRptGeneral", "Household Goods General Report");
}

void TestWorksheetCommands::reportCommands() {
    QFETCH(QString, sheet);
    QFETCH(QString, command);
    QFETCH(QString, report);
    QFETCH(QStringList, boxes);
    Sheet s = sheets().value(sheet.section(u',', 0, 0));
    if (sheet.contains(u','))
        s.revKey = kDrug.revKey;
    QVERIFY(m_shell->db().exists("select 1 from REVIEW where REVKEY = :R",
                                 QVariantMap{{"R", s.revKey}}));
    QWidget* w = open(s);
    QVERIFY(w);
    auto* a = w->findChild<QAction*>(command);
    QVERIFY2(a, qPrintable(command));
    QVERIFY2(a->isEnabled(), qPrintable(command));
    const Seen seen = press(a);
    QCOMPARE(seen.reports, report.isEmpty() ? QStringList() : QStringList(report));
    QCOMPARE(seen.boxes, boxes);
}

// The record dialogs of every worksheet's embedded lists, opened by the
// list's Add: the caption of Add mode and "Add Another" shown; Cancel leaves
// no row.
void TestWorksheetCommands::recordDialogs_data() {
    QTest::addColumn<QString>("sheet");
    // By list name: what Add brings up, and whether "Add Another" shows.
    QTest::addColumn<QStringList>("dialogs");
    const QString another = QStringLiteral(" (Add Another)");
    QTest::newRow("HHG") << "HHG"
                         << QStringList{
                                "brwHHGQuestionsAnswers -> TdlgHHGQuestion: Add Household "
                                "Goods Question Record" +
                                    another,
                                "brwHHGLossDamage -> TdlgLossDamage: Add Loss & Damage "
                                "Record" +
                                    another,
                                "brwHHGShipments -> TdlgShipment: Add Shipment Record" + another};
    // The shipping paper and training lists refuse while their number
    // checked is zero.
    QTest::newRow("HM") << "HM"
                        << QStringList{
                               "brwHMDriverList -> TdlgDrivers: Add Driver Record" + another,
                               "brwHMWorksheetDrivers -> TdlgDrivers: Add Driver Record" + another,
                               "brwTraining -> box: Number of Training Records Checked is "
                               "Zero.\r\nPlease change the number checked.",
                               "brwShippingPapers -> box: Number of Shippping Papers "
                               "Checked is Zero.\r\nPlease change the number checked."};
    QTest::newRow("drug")
        << "drug"
        << QStringList{
               "brwDrugDriverList -> TdlgDrivers: Add Driver Record" + another,
               "brwPositiveRefused -> TdlgPositiveRefused: Add Positive/Refused Record" + another,
               "brwPostAccident -> TdlgPostAccident: Add Post Accident Record" + another,
               "brwSuspicion -> TdlgReasonableSuspicion: Add Reasonable Suspicion Record" + another,
               "brwPreEmployment -> TdlgPreEmployment: Add Pre-Employment Record" + another,
               "brwDrugWorksheetDrivers -> TdlgDrivers: Add Driver Record" + another};
    QTest::newRow("DQ") << "DQ"
                        << QStringList{
                               "brwQuestionsAnswers -> TdlgDQQuestions: Add DQ Worksheet "
                               "Question Record" +
                                   another,
                               "frmDriverList -> TdlgDrivers: Add Driver Record" + another,
                               "brwDQWorksheetDrivers -> TdlgDrivers: Add Driver Record" + another};
    QTest::newRow("hours") << "hours"
                           << QStringList{
                                  "frmDriverList -> TdlgDrivers: Add Driver Record" + another,
                                  "brwHRSWorksheetDrivers -> TdlgDrivers: Add Driver Record" +
                                      another};
    // The accident worksheet shows the drug worksheet's post-accident tests.
    QTest::newRow("accident")
        << "accident"
        << QStringList{"brwDrugDriverList -> TdlgDrivers: Add Driver Record" + another,
                       "brwPostAccident -> TdlgPostAccident: Add Post Accident Record" + another,
                       "brwACCWorksheetDrivers -> TdlgDrivers: Add Driver Record" + another,
                       "brwAccidents -> TdlgAccident: Add Accident Record" + another};
}

void TestWorksheetCommands::recordDialogs() {
    QFETCH(QString, sheet);
    QFETCH(QStringList, dialogs);
    const Sheet& s = sheets()[sheet];
    QWidget* w = open(s);
    QVERIFY(w);
    const QStringList before = WindowExits::dump(m_shell->db(), s.revKey, {});
    QStringList seen;
    for (TbaseRavloBrowse* list : w->findChildren<TbaseRavloBrowse*>()) {
        if (!list->acAdd->isVisible() || !list->acAdd->isEnabled())
            continue;
        CommandWatch watch(m_shell->main().mdiArea());
        bool shown = false;
        watch.onWindow = [&shown](QWidget* d) {
            if (auto* b = d->findChild<QAbstractButton*>(QStringLiteral("btnAdd")))
                shown = b->isVisible();
            return false;
        };
        const QStringList up = watch.press([list] { list->acAdd->trigger(); });
        seen << list->objectName() + " -> " + up.join(QStringLiteral(" | ")) +
                    (shown ? QStringLiteral(" (Add Another)") : QString());
    }
    seen.sort();
    dialogs.sort();
    QCOMPARE(seen, dialogs);
    QCOMPARE(WindowExits::dump(m_shell->db(), s.revKey, {}), before);
}

// Every list a worksheet embeds (by name), on its page, on the sample data as
// it comes: the items of its pop-up menu,
// its buttons, what F2 (Search), F3 (Filter), F4 (Edit) and F5 (Add) bring
// up and what a double click on a row brings up. A list that hides a button
// keeps the command in its menu and on its key.
void TestWorksheetCommands::listCommands_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("offers");
    // One list: its pop-up menu, its bars (edit bar / option bar), what F2,
    // F3, F4 and F5 bring up and what a double click on its first row does.
    const auto list = [](const QString& name, const QString& menu, const QString& bars,
                         const QString& f2, const QString& f3, const QString& f4, const QString& f5,
                         const QString& doubleClick) {
        return QStringList{name + " menu: " + menu,
                           name + " buttons: " + bars,
                           name + " F2: " + f2,
                           name + " F3: " + f3,
                           name + " F4: " + f4,
                           name + " F5: " + f5,
                           name + " double click: " + doubleClick};
    };
    const QString kMenu = "Edit, Add, Delete, First Record, Last Record, Search, Filter";
    const QString kBar =
        "Search, Filter, Select Range, Select All, Unselect All, Edit, Add, Delete, First "
        "Record, Last Record, Print, Customize";
    const QString kAddTo = "ZARVO, Add To DQ, Add To Drug, Add To HOS, Add To Accident, Add to HM";
    const QString kSearch = "TdlgLocate: Locate Field Value";
    const QString kFilter = "TdlgFilter: Filter";
    const QString kEditDriver = "TdlgDrivers: Edit Driver record";
    const QString kAddDriver = "TdlgDrivers: Add Driver Record";
    // The worksheet drivers lists of the hours, drug and DQ worksheets hide
    // the buttons of Search, Edit, Add (but DQ's) and the range selection,
    // and their own worksheet's "Add To"; menu, keys and double click stay.
    QTest::newRow("drug")
        << "drug"
        << QStringList{
               list("brwDrugDriverList", kMenu, kBar + " / " + kAddTo, kSearch, kFilter,
                    kEditDriver, kAddDriver, kEditDriver) +
               list("brwDrugWorksheetDrivers", kMenu,
                    "Filter, Select All, Delete, First Record, Last Record, Print, Customize / "
                    "ZARVO, Add To DQ, Add To HOS, Add To Accident, Add to HM",
                    kSearch, kFilter, kEditDriver, kAddDriver, kEditDriver) +
               list("brwPositiveRefused", "Add", "Add, Print, Customize", "nothing", "nothing",
                    "nothing", "TdlgPositiveRefused: Add Positive/Refused Record", "no row") +
               list("brwPostAccident", kMenu, kBar, kSearch, kFilter,
                    "TdlgPostAccident: Edit Post Accident record",
                    "TdlgPostAccident: Add Post Accident Record",
                    "TdlgPostAccident: Edit Post Accident record") +
               list("brwPreEmployment", kMenu, kBar, kSearch, kFilter,
                    "TdlgPreEmployment: Edit Pre-Employment record",
                    "TdlgPreEmployment: Add Pre-Employment Record",
                    "TdlgPreEmployment: Edit Pre-Employment record") +
               list("brwProgramQuestions", "Edit, First Record, Last Record, Search, Filter",
                    "Search, Filter, Select Range, Select All, Unselect All, Edit, First Record, "
                    "Last Record, Print, Customize",
                    kSearch, kFilter, "TdlgViolationQuestions: Edit Violation Questions record",
                    "nothing", "TdlgViolationQuestions: Edit Violation Questions record") +
               list("brwRandomQuestions", "Edit, First Record, Last Record, Search, Filter",
                    "Search, Filter, Select Range, Select All, Unselect All, Edit, First Record, "
                    "Last Record, Print, Customize",
                    kSearch, kFilter, "TdlgViolationQuestions: Edit Violation Questions record",
                    "nothing", "TdlgViolationQuestions: Edit Violation Questions record") +
               list("brwSuspicion", "Add", "Add, Print, Customize", "nothing", "nothing", "nothing",
                    "TdlgReasonableSuspicion: Add Reasonable Suspicion Record", "no row")};
    QTest::newRow("DQ")
        << "DQ"
        << QStringList{
               list("brwDQWorksheetDrivers", kMenu,
                    "Filter, Select All, Add, Delete, First Record, Last Record, Print, Customize "
                    "/ ZARVO, Add To Drug, Add To HOS, Add To Accident, Add to HM",
                    kSearch, kFilter, kEditDriver, kAddDriver, kEditDriver) +
               list("brwQuestionsAnswers", kMenu, kBar, kSearch, kFilter,
                    "TdlgDQQuestions: Edit DQ Worksheet Question record",
                    "TdlgDQQuestions: Add DQ Worksheet Question Record",
                    "TdlgDQQuestions: Edit DQ Worksheet Question record") +
               list("frmDriverList", kMenu, kBar + " / " + kAddTo, kSearch, kFilter, kEditDriver,
                    kAddDriver, kEditDriver)};
    QTest::newRow("hours")
        << "hours"
        << QStringList{list("brwHRSWorksheetDrivers", kMenu,
                            "Filter, Select All, Delete, First Record, Last Record, Print, "
                            "Customize / ZARVO, Add To DQ, Add To Drug, Add To Accident, Add to HM",
                            kSearch, kFilter, kEditDriver, kAddDriver, kEditDriver) +
                       list("frmDriverList", kMenu, kBar + " / " + kAddTo, kSearch, kFilter,
                            kEditDriver, kAddDriver, kEditDriver)};
    QTest::newRow("HHG")
        << "HHG"
        << QStringList{
               list("brwHHGGeneralQuestions", "Edit, First Record, Last Record, Search, Filter",
                    "Search, Filter, Edit, First Record, Last Record, Print, Customize", kSearch,
                    kFilter,
                    "TdlgHHGGeneralQuestion: Edit Household Goods General Question  record",
                    "nothing",
                    "TdlgHHGGeneralQuestion: Edit Household Goods General Question  record") +
               list("brwHHGLossDamage", kMenu, kBar, kSearch, kFilter,
                    "TdlgLossDamage: Edit Loss & Damage record",
                    "TdlgLossDamage: Add Loss & Damage Record",
                    "TdlgLossDamage: Edit Loss & Damage record") +
               list("brwHHGQuestionsAnswers", kMenu, kBar, kSearch, kFilter,
                    "TdlgHHGQuestion: Edit Household Goods Question record",
                    "TdlgHHGQuestion: Add Household Goods Question Record",
                    "TdlgHHGQuestion: Edit Household Goods Question record") +
               list("brwHHGShipments", kMenu, kBar, kSearch, kFilter,
                    "TdlgShipment: Edit Shipment record", "TdlgShipment: Add Shipment Record",
                    "TdlgShipment: Edit Shipment record")};
    QTest::newRow("accident") << "accident"
                              << QStringList{
                                     list("brwACCWorksheetDrivers", kMenu, kBar + " / " + "ZARVO",
                                          kSearch, kFilter, kEditDriver, kAddDriver, kEditDriver) +
                                     list("brwAccidents", kMenu, kBar, kSearch, kFilter,
                                          "TdlgAccident: Edit Accident record",
                                          "TdlgAccident: Add Accident Record",
                                          "TdlgAccident: Edit Accident record") +
                                     list("brwDrugDriverList", kMenu, kBar + " / " + kAddTo,
                                          kSearch, kFilter, kEditDriver, kAddDriver, kEditDriver) +
                                     list("brwPostAccident", kMenu, kBar, kSearch, kFilter,
                                          "TdlgPostAccident: Edit Post Accident record",
                                          "TdlgPostAccident: Add Post Accident Record",
                                          "TdlgPostAccident: Edit Post Accident record")};
    QTest::newRow("HM")
        << "HM"
        << QStringList{list("brwHMDriverList", kMenu, kBar + " / " + kAddTo, kSearch, kFilter,
                            kEditDriver, kAddDriver, kEditDriver) +
                       list("brwHMGeneral", "Edit, First Record, Last Record, Search, Filter",
                            "Search, Filter, Select Range, Select All, Unselect All, Edit, First "
                            "Record, Last Record, Print, Customize",
                            kSearch, kFilter, "TdlgHMGeneralQuestion: Edit General Question record",
                            "nothing", "TdlgHMGeneralQuestion: Edit General Question record") +
                       list("brwHMWorksheetDrivers", kMenu, kBar + " / " + "ZARVO", kSearch,
                            kFilter, kEditDriver, kAddDriver, kEditDriver) +
                       list("brwShippingPapers", kMenu, kBar, kSearch, kFilter,
                            "box: Number of Shippping Papers Checked is Zero.\r\nPlease change the "
                            "number checked.",
                            "box: Number of Shippping Papers Checked is Zero.\r\nPlease change the "
                            "number checked.",
                            "box: Number of Shippping Papers Checked is Zero.\r\nPlease change the "
                            "number checked.") +
                       list("brwTraining", kMenu, kBar, kSearch, kFilter,
                            "box: Number of Training Records Checked is Zero.\r\nPlease change the "
                            "number checked.",
                            "box: Number of Training Records Checked is Zero.\r\nPlease change the "
                            "number checked.",
                            "box: Number of Training Records Checked is Zero.\r\nPlease change the "
                            "number checked.")};
}

void TestWorksheetCommands::listCommands() {
    QFETCH(QString, sheet);
    QFETCH(QStringList, offers);
    QWidget* w = open(sheets().value(sheet));
    QVERIFY(w);
    // The worksheet drivers page makes its list when it first shows.
    if (auto* page = w->findChild<QAction*>(QStringLiteral("acWorksheetDrivers")))
        page->trigger();
    QStringList seen;
    for (TbaseRavloBrowse* list : ListOffers::byName(w->findChildren<TbaseRavloBrowse*>()))
        seen << ListOffers::offers(list, &m_shell->main(), m_shell->main().mdiArea());
    if (seen != offers)
        for (const QString& line : seen) qWarning("%s", qPrintable(line));
    QCOMPARE(seen, offers);
}

QTEST_MAIN(TestWorksheetCommands)
#include "tst_worksheetcommands.moc"
