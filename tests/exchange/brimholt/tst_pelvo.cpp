/*
 * Runs the Brimholt import against a scratch folder of viewer tables and the review database, and
 * checks what it writes, what it asks and what it warns about. Two data-driven tests call the
 * static rules for operation marks and driver keys directly. The other two write small subject and
 * driver tables, import chosen census numbers and then query the database. All tests share one
 * fixture and one data module, so reviews written by one test are still there for the next.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "AppDataModule.h"
#include "PelvoTables.h"
#include "ReviewFixture.h"
#include "exchange/brimholt/TdmPelvoImport.h"
#include "platform/db/Database.h"

namespace {

// Builds one subject row by position: 11 leading values, two class texts at indexes 11 and 12,
// blanks up to index 22, and one cargo text at index 23, so 24 values in all. A value added at the
// front shifts both the class and the cargo columns.
QStringList subject(const QString& census, const QString& name, const QString& type,
                    const QString& carrierOp, const QString& hazmatC, const QString& classText) {
    QStringList r{census,  name, "",        QDate::currentDate().toString("MM/dd/yyyy"),
                  "",      type, carrierOp, "INTERSTATE",
                  hazmatC, "",   "MC123456"};
    r << classText << "NO SUCH CLASS TEST";
    while (r.size() < 23) r << "";
    r << "NO SUCH CARGO TEST";
    return r;
}

}  // namespace

class TestPelvo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void marks_data();
    void marks();
    void driverKeys_data();
    void driverKeys();
    void importCarriersAndDrivers();
    void duplicateNameQuestion();

private:
    // The data module is built on the fixture, so it is declared after it and is destroyed before
    // it.
    std::unique_ptr<ReviewFixture> m_t;
    std::unique_ptr<AppDataModule> m_app;
    // A class description read from the database, so that an imported subject has one class text
    // that is known there.
    QString m_class;
};

void TestPelvo::initTestCase() {
    m_t = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_t);
    m_class = m_app->db()
                  .value("select first 1 ClassDescription from Class_Types order by KeyClassType")
                  .toString();
}

void TestPelvo::cleanupTestCase() {
    // The data module goes first because it was given a reference to the fixture.
    m_app.reset();
    m_t.reset();
}

// The type is matched in any case here ("Carrier" counts). Intrastate work with hazmat sets two
// carrier marks, CAROPER2 and CAROPER3, and a broker gets none even when it runs interstate.
void TestPelvo::marks_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("carrierOp");
    QTest::addColumn<QString>("shipperOp");
    QTest::addColumn<bool>("hazmat");
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("carrier interstate hazmat") << "Carrier"
                                               << "INTERSTATE"
                                               << "" << true << QStringList{"CAROPER1", "CAROPER4"};
    QTest::newRow("carrier intrastate")
        << "CARRIER/SHIPPER"
        << "INTRASTATE"
        << "INTRASTATE" << true << QStringList{"CAROPER2", "CAROPER3", "SHPOPER2"};
    QTest::newRow("shipper only") << "SHIPPER"
                                  << ""
                                  << "INTERSTATE" << true << QStringList{"SHPOPER1"};
    QTest::newRow("nothing") << "BROKER"
                             << "INTERSTATE"
                             << "" << false << QStringList{};
}

void TestPelvo::marks() {
    QFETCH(QString, type);
    QFETCH(QString, carrierOp);
    QFETCH(QString, shipperOp);
    QFETCH(bool, hazmat);
    PelvoSubject s;
    s.Type = type;
    s.CarrierOp = carrierOp;
    s.ShipperOp = shipperOp;
    if (hazmat)
        s.HazmatC = s.HazmatS = "CLASS 3";
    QStringList set;
    // The result is kept in a local so that both iterators belong to the same map.
    const auto all = TdmPelvoImport::OperationMarks(s);
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (it.value())
            set << it.key();
    // Sorted because the expected lists are in alphabetical order.
    set.sort();
    QTEST(set, "marks");
}

// The next key is one above the highest existing key below 1000, written with five digits. A gap
// is not filled: 00001 and 00007 give 00008. With 00004, 01000 and 10000 only the 4 counts, which
// gives 00005.
void TestPelvo::driverKeys_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("next");
    QTest::newRow("none") << QStringList{} << "00001";
    QTest::newRow("two") << QStringList{"00001", "00002"} << "00003";
    QTest::newRow("gap") << QStringList{"00001", "00007"} << "00008";
    QTest::newRow("keys from 1000 do not count")
        << QStringList{"00004", "01000", "10000"} << "00005";
}

void TestPelvo::driverKeys() {
    QFETCH(QStringList, existing);
    QTEST(TdmPelvoImport::NextDriverKey(existing), "next");
}

void TestPelvo::importCarriersAndDrivers() {
    QTemporaryDir dir;
    writeSubjects(
        dir.path(),
        {subject("12345", "O'NEIL TEST TRUCKING", "CARRIER", "INTERSTATE", "CLASS 3", m_class),
         subject("77777", "NOT CHOSEN TEST LINES", "CARRIER", "INTERSTATE", "", "")});
    // The first two rows are the same driver, and the last belongs to a carrier that is not
    // imported. Four rows must therefore become two drivers.
    writeInspDrivers(dir.path(), {{"12345", "TESTDRIVER", "ANN", "01/02/1980", "L1", "OHL1"},
                                  {"12345", "TESTDRIVER", "ANN", "01/02/1980", "L1", "OHL1"},
                                  {"12345", "OTHERTEST", "BO", "03/04/1975", "L2", "MIL2"},
                                  {"77777", "NOTME", "X", "", "L3", "OHL3"}});
    Database& db = m_app->db();
    TdmPelvoImport pelvo(db, dir.path());
    pelvo.ShowProgress = false;
    pelvo.UserCode = "ZZ0042";
    QStringList warnings;
    pelvo.Warn = [&](const QString& t) { warnings << t; };
    pelvo.ImportProfiles({"12345"}, TdmPelvoImport::Both);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join("\n")));

    // The apostrophe of O'NEIL is dropped on import, so the stored name is searched without it.
    const QString key =
        db.value("select REVKEY from REVIEW where NAME_ = 'ONEIL TEST TRUCKING'").toString();
    QVERIFY(!key.isEmpty());
    const Params k{{"K", key}};
    // The census number is padded with zeros to eight digits.
    QCOMPARE(db.value("select FED_NUM from REVIEW where REVKEY = :K", k).toString(), "00012345");
    QCOMPARE(db.value("select CAROPER1 || CAROPER4 from REVIEW where REVKEY = :K", k).toString(),
             "XX");
    // The known and the unknown class text each give a row; the unknown one is kept without a
    // code.
    QCOMPARE(db.value("select count(*) from PTACLASS where REVKEY = :K", k).toInt(), 2);
    QCOMPARE(
        db.value("select count(*) from PTACLASS where REVKEY = :K and CLASSCODE = ''", k).toInt(),
        1);
    QCOMPARE(db.value("select count(*) from PTACARGO where REVKEY = :K", k).toInt(), 1);
    const auto drivers =
        db.rows("select DRKEY, LNAME, CDLSTATE from DRDATA where REVKEY = :K order by DRKEY", k);
    QCOMPARE(drivers.size(), 2);
    QCOMPARE(drivers[0][0].toString(), "00001");
    // The licence state comes from the front of the last driver column: "MIL2" gives MI.
    QCOMPARE(drivers[1][2].toString(), "MI");
    // The key went back to the viewer's row, after a copy of the table.
    QVERIFY(QFile::exists(dir.path() + "/Subject.db.bak"));
    const auto subjects = pelvo.ReadSubjects();
    QCOMPARE(subjects[0].RevKey, key);
    QVERIFY(subjects[1].RevKey.isEmpty());

    // Importing again replaces that review only: still one review, no new drivers twice.
    pelvo.ImportProfiles({"12345"}, TdmPelvoImport::SubjectOnly);
    QCOMPARE(db.value("select count(*) from REVIEW where NAME_ = 'ONEIL TEST TRUCKING'").toInt(),
             1);
    // The count uses the key of the first import, so it shows that the drivers stored under it are
    // gone after an import of the subject only.
    QCOMPARE(db.value("select count(*) from DRDATA where REVKEY = :K", k).toInt(), 0);
}

void TestPelvo::duplicateNameQuestion() {
    QTemporaryDir dir;
    writeSubjects(dir.path(),
                  {subject("55555", "PRAIRIE WIND HAULING LLC", "CARRIER", "INTERSTATE", "", "")});
    writeInspDrivers(dir.path(), {});
    Database& db = m_app->db();
    // Counted first because earlier tests may have added reviews.
    const int before = db.value("select count(*) from REVIEW").toInt();
    TdmPelvoImport pelvo(db, dir.path());
    pelvo.ShowProgress = false;
    pelvo.UserCode = "ZZ0042";
    QStringList asked, warnings;
    // Answering no must skip the subject, but the driver step of the same call still runs and
    // gives its own warning.
    pelvo.Ask = [&](const QString& t) {
        asked << t;
        return false;
    };
    pelvo.Warn = [&](const QString& t) { warnings << t; };
    pelvo.ImportProfiles({"55555"}, TdmPelvoImport::Both);
    QCOMPARE(asked,
             QStringList{"PRAIRIE WIND HAULING LLC already exists in the system. Import Anyway?"});
    QCOMPARE(db.value("select count(*) from REVIEW").toInt(), before);
    // Drivers only find a review by its carrier number.
    QCOMPARE(warnings, QStringList{"Cannot Import Drivers.  NVR number cannot be found in RAVLO"});
}

QTEST_MAIN(TestPelvo)
#include "tst_pelvo.moc"
