/*
 * Opens two list windows on the sample reviews, triggers their actions as a user would, and checks
 * the outcome with direct SQL. One list removes drivers from a worksheet; the other adds profile
 * drivers to worksheets. The lists read the global CurrentRevKey, so it is set before a window is
 * built, and their dialogs are replaced by lambdas that record the text in m_messages and answer
 * at once. Windows are torn down before the data module, and the module before the fixture it was
 * built on.
 */
#include <QTest>

#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>

#include "AppDataModule.h"
#include "Controls.h"
#include "Gallery.h"
#include "ListClicks.h"
#include "ReviewFixture.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/RavloGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"
#include "review/drivers/TdmDrgWks.h"
#include "worksheets/drivers/TbrwWorksheetDrivers.h"
#include "worksheets/drivers/TbrwWorksheetPicklist.h"
#include "worksheets/drivers/WorksheetDriverStore.h"

namespace {
// The removal tests run on the first review and the picklist tests on the second. count() binds
// only the first, so picklist tests pass kProfileRev to db() themselves.
const QString kDriversRev = QStringLiteral("ZZ0000-03201");
const QString kProfileRev = QStringLiteral("ZZ0000-03301");

// Clicks the "Vehicles" cell of the list's current row (on the row's own
// line, above any vehicles open under it), as a user opens or closes them.
bool clickVehicles(TbaseRavloBrowse* list) {
    TwwDBgridEx* grid = list->BrowseGrid;
    const QList<DbGridColumn> columns = grid->gridColumns();
    for (int c = 0; c < columns.size(); ++c) {
        // Finding the column by title, in any letter case, keeps the click right when columns are
        // reordered.
        if (columns[c].title.toUpper() != QLatin1String("VEHICLES"))
            continue;
        // The position in gridColumns() doubles as the model column, so both must run in the same
        // order.
        const QRect cell =
            grid->visualRect(grid->model()->index(list->BrowseDataset()->currentRow(), c));
        // An open row is several lines tall and its centre lies among the vehicles, so the click
        // aims at half a line below the top: with a 20 pixel line, 10 pixels down.
        const int line = grid->verticalHeader()->defaultSectionSize();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(cell.center().x(), cell.top() + line / 2));
        return true;
    }
    // No column has that title, so nothing was clicked.
    return false;
}

// The row that is taller than a line because its vehicles are open under it, or -1.
int expandedRow(TbaseRavloBrowse* list) {
    TwwDBgridEx* grid = list->BrowseGrid;
    // Searches from the top and returns the first row taller than the default height.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->rowHeight(r) > grid->verticalHeader()->defaultSectionSize())
            return r;
    return -1;
}

}  // namespace

// The worksheets' driver lists and the profile driver picklist on the shared
// sample reviews.
class TestWorksheetDrivers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void removalCascadePerFlag_data();
    void removalCascadePerFlag();
    void removalRefusals();
    void countersExist();
    void picklistMatchesPairs();
    void picklistKeysAndFlags();
    void addToAccidentOnce();
    void picklistVehiclesAndTitles();
    void gallery();

private:
    // Goes through m_app, so it is usable only between init() and cleanup().
    Database& db() { return m_app->db(); }
    // The SQL must contain :R, which is bound to kDriversRev.
    int count(const QString& sql) { return db().value(sql, {{"R", kDriversRev}}).toInt(); }
    TbrwWorksheetDrivers* openList(const QString& name);
    // maximized: as the review window opens it.
    TbrwWorksheetPicklist* openPicklist(bool maximized = false);
    void selectRows(TbaseRavloBrowse* list, const QString& field, const QStringList& values);

    std::unique_ptr<ReviewFixture> m_fx;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<AppDataModule> m_app;
    // QPointer turns null when its widget is destroyed elsewhere, so the deletes in cleanup() do
    // no harm after a window is already gone.
    QPointer<QWidget> m_host;
    QPointer<TbaseRavloBrowse> m_list;
    QStringList m_messages;
};

// Qt Test calls this before each test function and again for each data row, so one removal case
// does not start from the data module of another.
void TestWorksheetDrivers::init() {
    // List windows show as MDI children, as in the program.
    if (!m_area) {
        // Created once and kept for the later tests; the forms get a raw pointer while m_area
        // keeps ownership.
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1200, 700);
        TbaseMdiChildForm::setMdiArea(m_area.get());
    }
    // The fixture comes first because the data module is constructed from it.
    m_fx = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_fx);
    CurrentRevKey = kDriversRev;
    // Tests compare the first message or the whole list, so leftovers would break them.
    m_messages.clear();
}

void TestWorksheetDrivers::cleanup() {
    if (m_list)
        m_list->close();
    // If close() already destroyed the list, m_list is null and this does nothing.
    delete m_list;
    delete m_host;
    // Carries out pending deleteLater() calls now, while the data module still exists; later they
    // could run after it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_app.reset();
    m_fx.reset();
    CurrentRevKey.clear();
}

TbrwWorksheetDrivers* TestWorksheetDrivers::openList(const QString& name) {
    m_host = new QWidget;
    m_host->resize(900, 400);
    auto* list = new TbrwWorksheetDrivers(m_host);
    m_list = list;
    // Set before the list is shown. It answers yes to each question, so a removal goes ahead
    // unless the list itself refuses it.
    list->AskUser = [this](const QString& text, bool) {
        m_messages << text;
        return true;
    };
    list->ShowForWorksheet(name, m_host);
    return list;
}

TbrwWorksheetPicklist* TestWorksheetDrivers::openPicklist(bool maximized) {
    // Replaces the review set by init(), and must happen before the constructor and ShowForm()
    // run.
    CurrentRevKey = kProfileRev;
    auto* list = new TbrwWorksheetPicklist(nullptr, true, maximized);
    m_list = list;
    // Notices and questions go to the same m_messages, so their order is kept.
    list->Inform = [this](const QString& t, bool) { m_messages << t; };
    list->Confirm = [this](const QString& t) {
        m_messages << t;
        return true;
    };
    list->ShowForm();
    return list;
}

void TestWorksheetDrivers::selectRows(TbaseRavloBrowse* list, const QString& field,
                                      const QStringList& values) {
    Dataset* ds = list->BrowseDataset();
    // Drops the earlier selection, so after the call only the matching rows are selected.
    list->BrowseGrid->unselectAll();
    const Field* f = ds->fieldByName(field);
    // Values are compared as text. A value found in several rows selects each of them, and one
    // found in none is passed over silently.
    for (int row = 0; row < ds->recordCount(); ++row)
        if (values.contains(ds->valueAt(row, f).toString()))
            list->BrowseGrid->selectRowNumber(row);
}

void TestWorksheetDrivers::removalCascadePerFlag_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("gone");  // counts of Amy's rows that must be 0 afterwards
    QTest::addColumn<QStringList>("kept");  // counts that must stay above 0
    // The leading space lets this follow a table name directly.
    const QString amy = " where REVKEY = :R and DRKEY = '00001'";
    const QStringList hours{"HRSDAILY", "HRSDATA", "HRSFALSE", "HRSFDOC", "HRSFM"};
    QStringList hoursGone;
    for (const QString& t : hours) hoursGone << "select count(*) from " + t + amy;
    // DRDATA must keep Amy's row, so this counts it only while one of the three counters is not
    // zero. A null counter also passes, as null <> 0 is not true in SQL.
    hoursGone << "select count(*) from DRDATA" + amy + " and (V10F <> 0 or C10F <> 0 or VDRS <> 0)";
    // Nothing has to disappear here: her answers and her accidents must both survive.
    QTest::newRow("DQ: only the flag")
        << "brwDQWorksheetDrivers"
        << "Delete the selected Driver(s) data from Driver Qualification worksheet?"
        << QStringList{}
        << QStringList{"select count(*) from DQWORKSHEET_ANSWERS" + amy,
                       "select count(*) from ACCIDENTWKS_DATA" + amy};
    // The last query has no driver filter. With Amy's accidents at 0, a count above 0 proves that
    // other accidents of the review remain.
    QTest::newRow("ACC: the accidents")
        << "brwACCWorksheetDrivers"
        << "Delete the selected Driver(s) data from Accident worksheet?"
        << QStringList{"select count(*) from ACCIDENTWKS_DATA" + amy}
        << QStringList{"select count(*) from HRSDATA" + amy,
                       "select count(*) from ACCIDENTWKS_DATA where REVKEY = :R"};
    // Driver 00002 shows that the cascade stops at the selected driver: his hours rows stay and
    // his V10F is still 3.
    QTest::newRow("HRS: hours tables and counters")
        << "brwHRSWorksheetDrivers"
        << "Delete the selected Driver(s) data from Hours of Service worksheet?" << hoursGone
        << QStringList{"select count(*) from HRSDATA where REVKEY = :R and DRKEY = '00002'",
                       "select count(*) from DRDATA where REVKEY = :R and DRKEY = '00002' and "
                       "V10F = 3"};
    // No answer of the review may still be "T", and rows with "F" and no trip time must exist, so
    // the questions stay while the answers are cleared.
    QTest::newRow("DRUG: answers reset")
        << "brwDrugWorksheetDrivers"
        << "Delete the selected Driver(s) data from Drug and Alcohol worksheet?"
        << QStringList{"select count(*) from DRUGWKS_ANSWERS" + amy,
                       "select count(*) from DRUGWKS_ANSWERS where REVKEY = :R and ANSWER = 'T'"}
        << QStringList{
               "select count(*) from DRUGWKS_ANSWERS where REVKEY = :R and ANSWER = 'F' "
               "and TRIPDATETIME is null"};
    // Amy's key must vanish from the answers, yet "F" rows without a driver must remain, and
    // driver 00002 keeps his own.
    QTest::newRow("HM: answers reset")
        << "brwHMWorksheetDrivers"
        << "Delete the selected Driver(s) data from Hazardous Material worksheet?"
        << QStringList{"select count(*) from HMWKS_ANSWERS" + amy}
        << QStringList{"select count(*) from HMWKS_ANSWERS where REVKEY = :R and DRKEY = '00002'",
                       "select count(*) from HMWKS_ANSWERS where REVKEY = :R and ANSWER = 'F' "
                       "and KEY_SHIPPING_PAPER is null and DRKEY is null"};
}

void TestWorksheetDrivers::removalCascadePerFlag() {
    QFETCH(QString, window);
    QFETCH(QString, question);
    QFETCH(QStringList, gone);
    QFETCH(QStringList, kept);
    auto* list = openList(window);
    const WorksheetDriverList* info = WorksheetDriverListNamed(window);
    // Stops the test before info is dereferenced when no list has that name.
    QVERIFY(info);
    QCOMPARE(list->BrowseDataset()->objectName(), QLatin1String(info->datasetName));
    const int before = list->BrowseDataset()->recordCount();
    selectRows(list, "DRKEY", {"00001"});
    list->acDelete->trigger();
    // value(0) gives an empty string when nothing was asked, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(m_messages.value(0), question);
    for (const QString& sql : gone) QVERIFY2(count(sql) == 0, qPrintable(sql));
    for (const QString& sql : kept) QVERIFY2(count(sql) > 0, qPrintable(sql));
    // The driver stays in the review with the worksheet's flag "F".
    const QString flag = QLatin1String(info->flag);
    // The flag is joined into the text because SQL parameters stand for values, not for column
    // names.
    QCOMPARE(db().value("select " + flag + " from DRDATA where REVKEY = :R and DRKEY = '00001'",
                        {{"R", kDriversRev}})
                 .toString(),
             QString("F"));
    QCOMPARE(list->BrowseDataset()->recordCount(), before - 1);
    // The two "DL" notes of the review must outlast the removal in each of the data rows.
    QCOMPARE(count("select count(*) from NOTE where REVKEY = :R and SOURCE = 'DL'"), 2);
}

void TestWorksheetDrivers::removalRefusals() {
    auto* list = openList("brwHRSWorksheetDrivers");
    list->acDelete->trigger();
    // Refusals also arrive through AskUser, the one hook openList() replaces. Comparing the whole
    // list shows that no question followed.
    QCOMPARE(m_messages, QStringList{"Nothing selected to delete."});
    list->DriverSelectedOnStartPage = true;
    selectRows(list, "DRKEY", {"00001"});
    list->acDelete->trigger();
    // The lambda would have said yes, so only the list's own check keeps the two hours rows
    // counted below.
    QCOMPARE(m_messages.last(),
             QString("Deletion is not allowed when a driver is selected on the Start Page."));
    QCOMPARE(count("select count(*) from HRSDATA where REVKEY = :R and DRKEY = '00001'"), 2);
}

void TestWorksheetDrivers::countersExist() {
    // Every counter the removal zeroes is a column of DRDATA.
    const QStringList columns = db().columnNames("DRDATA");
    // The comparison is case-sensitive, so a counter must be spelled exactly as the database
    // reports the column.
    for (const QString& c : HoursRemovalCounters()) QVERIFY2(columns.contains(c), qPrintable(c));
}

void TestWorksheetDrivers::picklistMatchesPairs() {
    auto* list = openPicklist();
    QCOMPARE(list->BrowseDataset()->recordCount(), 3);
    // The crash driver 1000 only: the inspection driver with the same number stays out.
    selectRows(list, "DRIVER_NAME", {"Pike, Paula", "Quinn, Quentin Alexander Bart"});
    Controls::trigger(list, "acAddToHOS", __FILE__, __LINE__);
    // Requiring a PROFILE_SOURCE leaves out the driver typed by hand, and the sort puts "Accident"
    // before "Inspection", so the indexes below are stable.
    const auto added = db().rows(
        "select PROFILE_SOURCE, PROFILE_KEY, DRKEY, HRS, CDL, OWNER, "
        "FNAME from DRDATA where REVKEY = :R and PROFILE_SOURCE is not "
        "null order by PROFILE_SOURCE",
        {{"R", kProfileRev}});
    QCOMPARE(added.size(), 2);
    QCOMPARE(added[0].value(0).toString(), QString("Accident"));
    QCOMPARE(added[0].value(1).toInt(), 1000);
    QCOMPARE(added[1].value(0).toString(), QString("Inspection"));
    QCOMPARE(added[1].value(1).toInt(), 10000);
    // "Quentin" is 7 characters, the space 1 and "Alexand" 7, which makes 15; "er Bart" is
    // dropped.
    QCOMPARE(added[1].value(6).toString(), QString("Quentin Alexand"));  // 15 characters kept
    for (const QVariantList& r : added) {
        QCOMPARE(r.value(3).toString(), QString("T"));
        QCOMPARE(r.value(4).toString(), QString("T"));
        QCOMPARE(r.value(5).toString(), QString("F"));
    }
}

void TestWorksheetDrivers::picklistKeysAndFlags() {
    auto* list = openPicklist();
    // Nothing selected.
    Controls::trigger(list, "acAddToDQ", __FILE__, __LINE__);
    QCOMPARE(m_messages, QStringList{"No Drivers selected."});
    selectRows(list, "DRIVER_NAME", {"Pike, Paula", "Reyes, Rita"});
    Controls::trigger(list, "acAddToDQ", __FILE__, __LINE__);
    // Both profile keys are 1000, which a driver typed by hand has: new keys.
    auto keyOf = [this](const QString& source) {
        // Looks the driver up by source, since the profile key 1000 alone would not tell the two
        // apart.
        return db()
            .value("select DRKEY from DRDATA where REVKEY = :R and PROFILE_SOURCE = :S",
                   {{"R", kProfileRev}, {"S", source}})
            .toString();
    };
    QCOMPARE(keyOf("Accident"), QString("00001"));
    QCOMPARE(keyOf("Inspection"), QString("00002"));
    // Added again to another worksheet: only the flag.
    selectRows(list, "DRIVER_NAME", {"Pike, Paula"});
    Controls::trigger(list, "acAddToDrug", __FILE__, __LINE__);
    // The hand-typed driver plus the two added above make 3; a second row for Pike would make 4.
    QCOMPARE(
        db().value("select count(*) from DRDATA where REVKEY = :R", {{"R", kProfileRev}}).toInt(),
        3);
    // The two flags are joined into one string, so "TT" means both worksheets are set on the same
    // row.
    QCOMPARE(db().value("select DQ || DRUG from DRDATA where REVKEY = :R and DRKEY = '00001'",
                        {{"R", kProfileRev}})
                 .toString(),
             QString("TT"));
    NAMED(addToMaintenance, QAction, list, "acAddToMnt");
    QVERIFY(!addToMaintenance->isEnabled());
}

void TestWorksheetDrivers::addToAccidentOnce() {
    auto* list = openPicklist();
    // An inspection driver among the picked: asked first; Cancel adds nothing.
    list->Confirm = [this](const QString& t) {
        m_messages << t;
        return false;
    };
    selectRows(list, "DRIVER_NAME", {"Pike, Paula", "Reyes, Rita"});
    Controls::trigger(list, "acAddToAcc", __FILE__, __LINE__);
    QCOMPARE(m_messages, QStringList{"Some of the drivers selected are from Inspections.\rDo you "
                                     "wish to add them to the Accident worksheet?"});
    // Only the hand-typed driver is there: Cancel drops the whole request, including the crash
    // driver, who raised no question.
    QCOMPARE(
        db().value("select count(*) from DRDATA where REVKEY = :R", {{"R", kProfileRev}}).toInt(),
        1);
    // Confirm still answers no, so adding a crash driver alone must not depend on it. The second
    // pass must leave the single accident record as it is.
    for (int pass = 0; pass < 2; ++pass) {
        selectRows(list, "DRIVER_NAME", {"Pike, Paula"});
        Controls::trigger(list, "acAddToAcc", __FILE__, __LINE__);
    }
    const auto crash = db().rows(
        "select KEY_ACCIDENT, REPORT_NUMBER, FATALITY, INJURIED, TOWED, "
        "DRKEY, NUMBER_FATALITIES from ACCIDENTWKS_DATA where REVKEY = :R",
        {{"R", kProfileRev}});
    QCOMPARE(crash.size(), 1);
    QCOMPARE(crash[0].value(0).toInt(), 1000);
    QCOMPARE(crash[0].value(1).toString(), QString("CR1000"));
    // Reads as fatality "T", injured "F", towed "T".
    QCOMPARE(
        crash[0].value(2).toString() + crash[0].value(3).toString() + crash[0].value(4).toString(),
        QString("TFT"));
    QCOMPARE(crash[0].value(5).toString(), QString("00001"));
    QCOMPARE(crash[0].value(6).toInt(), 1);
}

void TestWorksheetDrivers::picklistVehiclesAndTitles() {
    auto* list = openPicklist();
    NAMED(vehicleRows, Query, list, "qyVehicles");
    NAMED(vehicleGrid, DbGrid, list, "wwDBGrid2");
    Dataset* ds = list->BrowseDataset();
    // Moving the current row refills the vehicle query: 2 rows for IN0001 here, 0 for CR1000
    // further down.
    QVERIFY(ds->locate("REPORT_NUMBER", "IN0001"));
    QCOMPARE(vehicleRows->recordCount(), 2);
    // The windows must be visible before the click and the geometry checks, which rely on laid-out
    // cells.
    m_area->show();
    list->show();
    QVERIFY(clickVehicles(list));
    QVERIFY(!vehicleGrid->isHidden());
    // While the vehicles are open the list takes one row at a time; closing them brings back
    // multiple selection.
    QCOMPARE(list->BrowseGrid->selectionMode(), QAbstractItemView::SingleSelection);
    {
        // The vehicles open inside their row, under its line; the rows
        // below move down, so none of them lies under the vehicles.
        QApplication::processEvents();
        const QAbstractItemModel* model = list->BrowseGrid->model();
        const int row = ds->currentRow();
        // Without a row below, the check that rows move down would prove nothing.
        QVERIFY(model->rowCount() > row + 1);
        QCOMPARE(expandedRow(list), row);
        const QRect vehicles = vehicleGrid->geometry();
        const QRect own = list->BrowseGrid->visualRect(model->index(row, 0));
        // With a 20 pixel line and a row top at 40, the vehicles may start at 60 at the earliest.
        QVERIFY(own.top() + list->BrowseGrid->verticalHeader()->defaultSectionSize() <=
                vehicles.top());
        QVERIFY(vehicles.bottom() <= own.bottom());
        for (int r = 0; r < model->rowCount(); ++r) {
            if (r == row)
                continue;
            const QRect other = list->BrowseGrid->visualRect(model->index(r, 0));
            // The comparisons are strict because QRect::bottom() is the last pixel inside the
            // rectangle, so equal values would already overlap.
            QVERIFY2(other.bottom() < vehicles.top() || other.top() > vehicles.bottom(),
                     qPrintable(QString("row %1 lies under the vehicles").arg(r)));
        }
        // Every vehicle column shows its title in full.
        const QHeaderView* header = vehicleGrid->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            const QString title = vehicleGrid->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(!title.isEmpty(),
                     qPrintable(QString("vehicle column %1 has no title").arg(c)));
            // The right edge of the column must lie within the viewport: a column at 150 that is
            // 60 wide needs a width of at least 210.
            QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c) <=
                         vehicleGrid->viewport()->width(),
                     qPrintable(title + " is cut off"));
        }
    }
    QVERIFY(clickVehicles(list));  // a second click closes them
    QVERIFY(vehicleGrid->isHidden());
    QCOMPARE(list->BrowseGrid->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(expandedRow(list), -1);
    QVERIFY(ds->locate("REPORT_NUMBER", "CR1000"));
    QCOMPARE(vehicleRows->recordCount(), 0);
    // The vehicles title does not sort; the others do.
    QVERIFY(ListClicks::clickTitle(list->BrowseGrid, "REPORT_NUMBER"));
    // A mark of 0 means the click left the list unsorted; the driver name gives 1.
    QCOMPARE(ListClicks::sortMark(list->BrowseGrid), 0);
    QVERIFY(ListClicks::clickTitle(list->BrowseGrid, "DRIVER_NAME"));
    QCOMPARE(ListClicks::sortMark(list->BrowseGrid), 1);
}

void TestWorksheetDrivers::gallery() {
    Gallery::row("TbrwWorksheetDrivers", QString(), [this]() -> QWidget* {
        openList("brwHMWorksheetDrivers");
        return m_host;
    });
    // openPicklist() overwrites m_list, so the first window has to go before the second is built.
    // m_host turns null, and cleanup() then skips it.
    delete m_host;
    // The pick list as the review window opens it: maximized in the main
    // window's MDI area.
    m_area->resize(Gallery::mdiRoom());
    Gallery::row("TbrwWorksheetPicklist", "Profile Driver Picklist", [this]() -> QWidget* {
        auto* list = openPicklist(true);
        Dataset* ds = list->BrowseDataset();
        // This driver has two vehicles, so the opened part is not empty.
        ds->locate("REPORT_NUMBER", "IN0001");
        m_area->show();
        list->show();
        clickVehicles(list);
        return list;
    });
}

// Supplies a main() that creates the QApplication the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestWorksheetDrivers)
#include "tst_worksheetdrivers.moc"
