/*
 * Checks the driver lists and drug datasets of TdmDrgWks against the sample review. One fixture
 * and application module serve the whole program, while init builds a new TdmDrgWks for each test
 * after setting CurrentRevKey, and cleanup clears the globals that steer it. Rows added by one
 * function therefore stay for the next ones, which makes the order of the declarations part of the
 * test.
 */
#include <QTest>

#include "AppDataModule.h"
#include "ReviewFixture.h"
#include "app/data/RavloGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "review/drivers/TdmDrgWks.h"

namespace {
const QString kRev = QStringLiteral("ZZ0000-03201");

// Walks the dataset from the first record to the end, which moves its cursor. The keys are sorted,
// so the tests compare membership and not the order of the list.
QStringList keysOf(Query* q) {
    QStringList keys;
    for (q->first(); !q->eof(); q->next()) keys << q->value("DRKEY").toString();
    keys.sort();
    return keys;
}
}  // namespace

// The worksheet driver data module on the shared sample reviews.
class TestDrgWks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void listMembership_data();
    void listMembership();
    // Qt Test runs the slots in the order declared. This one expects 00005 as the next key, so it
    // must stay before newRowsOfEachList, which uses that key up.
    void nextKeyOfTheReview();
    void newRowsOfEachList();
    void employedOnUsesTheDriverList_data();
    void employedOnUsesTheDriverList();
    void drugDatasetsOpenAndAdd();

private:
    std::unique_ptr<ReviewFixture> m_fx;
    std::unique_ptr<AppDataModule> m_app;
    std::unique_ptr<TdmDrgWks> m_dm;
};

// One fixture for the program: the functions run in order, and only
// newRowsOfEachList and drugDatasetsOpenAndAdd add rows (after the reads).
void TestDrgWks::initTestCase() {
    m_fx = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_fx);
}

void TestDrgWks::cleanupTestCase() {
    // The application module was built on the fixture, so it goes first.
    m_app.reset();
    m_fx.reset();
}

void TestDrgWks::init() {
    CurrentRevKey = kRev;
    m_dm = std::make_unique<TdmDrgWks>();
}

void TestDrgWks::cleanup() {
    m_dm.reset();
    CurrentRevKey.clear();
    CurrentViolationType.clear();
    AccidentDriversOnly = false;
}

void TestDrgWks::listMembership_data() {
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QStringList>("keys");
    // "T", "1" and "Y" all count; only the HM list keeps a person who is not a driver.
    const QStringList drivers{"00001", "00002"};
    QTest::newRow("all") << "tbDrivers"
                         << QStringList{"00001", "00002", "00003", "00004", "12345", "A12"};
    QTest::newRow("DQ") << "tbDQWksDrivers" << QStringList{"00001", "00002", "A12"};
    QTest::newRow("DRUG") << "tbDrugWksDrivers" << drivers;
    QTest::newRow("HRS") << "tbHrsWksDrivers" << QStringList{"00001", "00002", "12345"};
    QTest::newRow("ACC") << "tbAccWksDrivers" << drivers;
    QTest::newRow("HM") << "tbHMWksDrivers" << QStringList{"00001", "00002", "00003"};
    QTest::newRow("drug drivers") << "qyDrData" << drivers;
    QTest::newRow("drug or accident") << "qyDrDataDrugACC" << drivers;
}

void TestDrgWks::listMembership() {
    QFETCH(QString, dataset);
    QFETCH(QStringList, keys);
    auto* q = m_dm->findChild<Query*>(dataset);
    QVERIFY(q);
    // The test opens nothing itself: the dataset must be active once the module is constructed.
    QVERIFY(q->isActive());
    QCOMPARE(keysOf(q), keys);
}

void TestDrgWks::newRowsOfEachList() {
    // The review list gives the "F" defaults; a worksheet list its own flag.
    Query* all = m_dm->tbDrivers;
    all->append();
    QCOMPARE(all->value("REVKEY").toString(), kRev);
    // The review also holds the keys 12345 and A12, yet the next key is 00005 and not 12346: it
    // continues the run that ends at 00004.
    QCOMPARE(all->value("DRKEY").toString(), QString("00005"));
    for (const char* f : {"OWNER", "CDL", "INTRASTATE"})
        QCOMPARE(all->value(f).toString(), QString("F"));
    all->setValue("FNAME", "Gus");
    all->setValue("LNAME", "Grey");
    all->post();

    Query* hours = m_dm->tbHrsWksDrivers;
    hours->append();
    // The row posted above took 00005, so this list gets 00006: both lists draw on the same
    // numbering.
    QCOMPARE(hours->value("DRKEY").toString(), QString("00006"));
    QCOMPARE(hours->value("HRS").toString(), QString("T"));
    QVERIFY(hours->value("OWNER").isNull());
    hours->setValue("FNAME", "Hal");
    hours->post();
    // Read from the table and not from the dataset, to show that the flag was stored with the row.
    QCOMPARE(
        m_app->db()
            .value("select HRS from DRDATA where REVKEY = :R and DRKEY = '00006'", {{"R", kRev}})
            .toString(),
        QString("T"));
}

void TestDrgWks::nextKeyOfTheReview() {
    QCOMPARE(TdmDrgWks::NextDriverKey(m_app->db(), kRev), QString("00005"));
    QCOMPARE(TdmDrgWks::NextDriverKey(m_app->db(), "ZZ0000-03202"), QString("00002"));
    // A review without drivers starts at 00001.
    QCOMPARE(TdmDrgWks::NextDriverKey(m_app->db(), "NO SUCH"), QString("00001"));
}

void TestDrgWks::employedOnUsesTheDriverList_data() {
    QTest::addColumn<bool>("accidentOnly");
    QTest::addColumn<QString>("drKey");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("employed");
    // Ben: hired 2019-03-01, left 2022-06-01, rehired 2023-07-01.
    QTest::newRow("before leaving") << false << "00002" << QDate(2022, 5, 15) << true;
    QTest::newRow("away") << false << "00002" << QDate(2022, 7, 15) << false;
    QTest::newRow("rehired") << false << "00002" << QDate(2023, 7, 15) << true;
    QTest::newRow("key any case") << false << "00001" << QDate(2024, 1, 1) << true;
    // Today is set to 2024-08-01 in the test, so a date in 2025 is refused even for a driver who
    // is employed.
    QTest::newRow("after today") << false << "00001" << QDate(2025, 1, 1) << false;
    // This driver is in the DQ list but not in the drug list, which is the one asked when
    // accidentOnly is false.
    QTest::newRow("not a drug driver") << false << "A12" << QDate(2024, 1, 1) << false;
    QTest::newRow("not a driver") << true << "00003" << QDate(2024, 1, 1) << false;
    QTest::newRow("accident list") << true << "00001" << QDate(2024, 1, 1) << true;
}

void TestDrgWks::employedOnUsesTheDriverList() {
    QFETCH(bool, accidentOnly);
    QFETCH(QString, drKey);
    QFETCH(QDate, date);
    QFETCH(bool, employed);
    AccidentDriversOnly = accidentOnly;
    // A fixed day in place of the clock keeps the result the same whenever the test runs.
    m_dm->Today = [] { return QDate(2024, 8, 1); };
    QCOMPARE(m_dm->DriverEmployedOn(drKey, date), employed);
}

void TestDrgWks::drugDatasetsOpenAndAdd() {
    // The module was already built by init with this global empty, so the new row takes the type
    // that is current when it is added.
    CurrentViolationType = "S";
    Query* q = m_dm->tbSuspicion;
    QVERIFY(q->isActive());
    q->append();
    QCOMPARE(q->value("VIOLATIONTYPE").toString(), QString("S"));
    QCOMPARE(q->value("EXCEPTED").toString(), QString("F"));
    q->setValue("DRKEY", "00001");
    q->post();
    // The test sets no REC_ID; the post must bring back the number given to the row.
    QVERIFY(q->value("REC_ID").toInt() > 0);
    // Reopening reads the row back from the database, and with it FULLNAME, which is made from the
    // driver's row for the DRKEY set above.
    m_dm->tbSuspicion->close();
    m_dm->tbSuspicion->open();
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->value("FULLNAME").toString(), QString("Adams, Amy"));
    QCOMPARE(m_dm->tbPreEmployment->recordCount(), 0);
}

QTEST_MAIN(TestDrgWks)
#include "tst_drgwks.moc"
