/*
 * Imports carrier profile XML files into the review database and checks the rows, the messages and
 * the clean state after a failure. The small rules for status, header, addresses and operation
 * marks are tested directly from tables of cases. The import tests write a file into a temporary
 * folder, run the importer on it and query the database by the key it leaves in NewRevKey.
 * Importer and folder are new for each test, but the database is shared, so tests compare row
 * counts with those taken before the import instead of expecting fixed totals.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "AppDataModule.h"
#include "ReviewFixture.h"
#include "TestZip.h"
#include "exchange/profile/ProfileRules.h"
#include "exchange/profile/TdmImportXMLCompanyProfile.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/io/RavloError.h"
#include "tests/exchange/profile/SmallProfile.h"

using namespace profile;

namespace {

// The folder comes from the build as a string macro, joined to the rest at compile time, so the
// tests do not depend on the working folder.
const QString kProfiles = QStringLiteral(RAVLO_TEST_DATA_DIR "/profiles/");

// Reads a stored profile and puts the run date in place of the word RUNDATE. The date defaults to
// today, which keeps the file from aging out of the 14 days that a profile counts as new. A file
// that cannot be opened gives an empty array.
QByteArray fixture(const QString& name, const QDate& run = QDate::currentDate()) {
    QFile f(kProfiles + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().replace("RUNDATE", run.toString(QStringLiteral("MM/dd/yyyy")).toLatin1());
}

// Truncates an existing file. The file object closes at the end of this function, so the bytes are
// flushed before the importer opens the path.
void writeProfileFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

class TestProfileImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void status_data();
    void status();
    void header_data();
    void header();
    void addressRules_data();
    void addressRules();
    void operationMarks_data();
    void operationMarks();

    void importWritesProfileAndReview();
    void stepsShowAsRowsAreRead();
    void importForeignCarrier();
    void badFileLeavesNothing_data();
    void badFileLeavesNothing();
    void batchGoesOnAfterBadFile();
    void folderScan();
    void companyValueTakesCensusColumnsOnly();

private:
    int count(const QString& sql);
    // The next three depend on each other in this order: the data module is built on the fixture,
    // and the importer works on the data module's database.
    std::unique_ptr<ReviewFixture> m_t;
    std::unique_ptr<AppDataModule> m_app;
    std::unique_ptr<TdmImportXMLCompanyProfile> m_dm;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Collects the texts the importer reports through OnError; emptied before each test.
    QStringList m_errors;
};

void TestProfileImport::initTestCase() {
    m_t = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_t);
}

void TestProfileImport::cleanupTestCase() {
    // Released in reverse order of creation, since the importer holds a pointer to the data
    // module's database.
    m_dm.reset();
    m_app.reset();
    m_t.reset();
}

// Qt Test calls this before each test function and again before each data row. A new importer
// means that no key, handler or batch flag carries over, and the new folder hides files of earlier
// tests. Rows already in the database stay.
void TestProfileImport::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_dm = std::make_unique<TdmImportXMLCompanyProfile>(&m_app->db());
    m_dm->ShowProgress = false;
    m_dm->UserCode = QStringLiteral("ZZ0042");
    m_errors.clear();
    m_dm->OnError = [this](const QString& text) { m_errors << text; };
}

int TestProfileImport::count(const QString& sql) {
    return m_app->db().value(sql).toInt();
}

void TestProfileImport::status_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<QString>("status");
    QTest::newRow("2.1 today") << "2.1" << 0 << false << "N";
    QTest::newRow("1.9") << "1.9" << 0 << false << "V";
    QTest::newRow("2.0") << "2.0" << 0 << false << "V";
    // Major and minor are compared as separate whole numbers. As a decimal, 2.10 would equal 2.1,
    // and as text 10.0 would sort before 2.1.
    QTest::newRow("2.10 is newer than 2.1") << "2.10" << 0 << false << "N";
    QTest::newRow("10.0 is newer than 2.1") << "10.0" << 0 << false << "N";
    QTest::newRow("no version") << "" << 0 << false << "V";
    // Without a dot there is no major number, so even a 3 does not pass as newer than 2.1.
    QTest::newRow("no dot") << "3" << 0 << false << "V";
    // The limit is inclusive: 14 days is still new and 15 is not.
    QTest::newRow("14 days stays new") << "2.1" << 14 << false << "N";
    QTest::newRow("15 days is out of date") << "2.1" << 15 << false << "O";
    QTest::newRow("out of date beats version") << "1.0" << 30 << false << "O";
    QTest::newRow("imported beats all") << "1.0" << 30 << true << "I";
}

void TestProfileImport::status() {
    QFETCH(QString, version);
    QFETCH(int, daysAgo);
    QFETCH(bool, imported);
    QFETCH(QString, status);
    // A fixed day keeps the cases independent of the clock. Going back 14 days gives November 30
    // and going back 15 gives November 29, so the date arithmetic also crosses a month. The day is
    // passed to ProfileStatus for the same reason.
    const QDate today(2026, 12, 14);
    // The items come from a real header text and not from a filled struct, so this also covers the
    // way the version is split and the date is read.
    const TProfileItems items = ParseProfileHeader(
        QString::fromLatin1(smallProfile("X", version, today.addDays(-daysAgo))));
    QCOMPARE(QString(ProfileStatus(items, today, imported)), status);
}

// The header is searched as plain text, not parsed as XML, so fragments without a root are enough
// here. A value that is missing or not closed stays empty and does not raise an error.
void TestProfileImport::header_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QDate>("run");
    QTest::addColumn<QString>("major");
    QTest::addColumn<QString>("minor");
    // The upper-case &AMP; is decoded by this scan, although a full import refuses the same entity
    // (see the bad file cases).
    QTest::newRow("plain") << "<NVR_NUMBER>12</NVR_NUMBER><LEGAL_NAME>A &AMP; B</LEGAL_NAME>"
                              "<CF_RUN_DATE>12/01/2026</CF_RUN_DATE><CF_XML_VERSION>2.1"
                              "</CF_XML_VERSION>"
                           << "A & B"
                           << "12" << QDate(2026, 12, 1) << "2"
                           << "1";
    // A repeated tag does not overwrite the value already found.
    QTest::newRow("first occurrence") << "<LEGAL_NAME>ONE</LEGAL_NAME><LEGAL_NAME>TWO</LEGAL_NAME>"
                                      << "ONE"
                                      << "" << QDate() << ""
                                      << "";
    // The text must end at its own closing tag. Stopping at the next tag would give OPEN ENDED as
    // the name.
    QTest::newRow("no closing tag") << "<LEGAL_NAME>OPEN ENDED<DBA_NAME>X</DBA_NAME>"
                                    << ""
                                    << "" << QDate() << ""
                                    << "";
    // The scan stops at the NUL: the number before it is found and the name after it is not.
    QTest::newRow("after a NUL") << QStringLiteral("<NVR_NUMBER>7</NVR_NUMBER>") + QChar(0) +
                                        "<LEGAL_NAME>HIDDEN</LEGAL_NAME>"
                                 << ""
                                 << "7" << QDate() << ""
                                 << "";
    // A version without a dot goes to the minor part, so 7 leaves the major part empty. A date
    // that cannot be read gives an invalid QDate.
    QTest::newRow("version without dot, bad date")
        << "<LEGAL_NAME>X</LEGAL_NAME><CF_RUN_DATE>someday</CF_RUN_DATE>"
           "<CF_XML_VERSION>7</CF_XML_VERSION>"
        << "X"
        << "" << QDate() << ""
        << "7";
}

void TestProfileImport::header() {
    QFETCH(QString, text);
    const TProfileItems items = ParseProfileHeader(text);
    QTEST(items.CarrierName, "name");
    QTEST(items.CarrierNumber, "number");
    QTEST(items.RunDate, "run");
    QTEST(items.MajorVersion, "major");
    QTEST(items.MinorVersion, "minor");
}

// One table serves three functions. The rule column picks the function, and b is used only by the
// state rule, where a is the country and b the state.
void TestProfileImport::addressRules_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("result");
    QTest::newRow("phone in parentheses") << "phone"
                                          << "(555)123-4567"
                                          << ""
                                          << "555-123-4567";
    QTest::newRow("phone with a blank") << "phone"
                                        << "(555) 123-4567"
                                        << ""
                                        << "555-123-4567";
    // Only the form with parentheses is rewritten; other numbers pass through unchanged.
    QTest::newRow("phone in another form stays") << "phone"
                                                 << "555.123.4567"
                                                 << ""
                                                 << "555.123.4567";
    QTest::newRow("US keeps its state") << "state"
                                        << "US"
                                        << "OH"
                                        << "OH";
    QTest::newRow("AU keeps its state") << "state"
                                        << "AU"
                                        << "NSW"
                                        << "NSW";
    QTest::newRow("GB gives no state") << "state"
                                       << "GB"
                                       << "KT"
                                       << "";
    // The two characters "S " can occur inside a joined list of country codes. The rule has to
    // match a whole code, or this would count as a country that keeps its state.
    QTest::newRow("a part of the list is no country") << "state"
                                                      << "S "
                                                      << "KT"
                                                      << "";
    QTest::newRow("no country, no state") << "state"
                                          << ""
                                          << "OH"
                                          << "";
    QTest::newRow("PQ becomes QC") << "modern"
                                   << "PQ"
                                   << ""
                                   << "QC";
    QTest::newRow("ON stays") << "modern"
                              << "ON"
                              << ""
                              << "ON";
}

void TestProfileImport::addressRules() {
    QFETCH(QString, rule);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, result);
    // Any rule name other than phone or state is taken as the modern-state rule, so a misspelled
    // one would run the wrong function.
    if (rule == "phone")
        QCOMPARE(PhoneMain(a), result);
    else if (rule == "state")
        QCOMPARE(StateForCountry(a, b), result);
    else
        QCOMPARE(ModernState(a), result);
}

// Shipper marks follow the shipper's operation when there is hazmat, and do so even for a plain
// CARRIER: the intrastate case expects SHPOPER2.
void TestProfileImport::operationMarks_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("carrierOp");
    QTest::addColumn<QString>("shipperOp");
    QTest::addColumn<bool>("hazmat");
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("carrier/shipper interstate with hazmat")
        << "CARRIER/SHIPPER"
        << "INTERSTATE"
        << "INTERSTATE" << true << QStringList{"CAROPER1", "CAROPER4", "SHPOPER1"};
    QTest::newRow("carrier interstate") << "CARRIER"
                                        << "INTERSTATE"
                                        << "" << false << QStringList{"CAROPER1"};
    QTest::newRow("carrier intrastate with hazmat")
        << "CARRIER"
        << "INTRASTATE"
        << "INTRASTATE" << true << QStringList{"CAROPER2", "CAROPER3", "SHPOPER2"};
    // A cargo tank gets its own mark in place of the carrier marks, even though the operation is
    // interstate with hazmat.
    QTest::newRow("cargo tank") << "CARGO TANK"
                                << "INTERSTATE"
                                << "" << true << QStringList{"CTOPER1"};
    // The type is compared with its case here.
    QTest::newRow("lower case is not a carrier") << "carrier"
                                                 << "INTERSTATE"
                                                 << "" << false << QStringList{};
}

void TestProfileImport::operationMarks() {
    QFETCH(QString, type);
    QFETCH(QString, carrierOp);
    QFETCH(QString, shipperOp);
    QFETCH(bool, hazmat);
    QFETCH(QStringList, marks);
    // The record uses the column names of the census, as the rule looks its values up by name.
    XtrRecord c{{"CARRIER_TYPE", type},
                {"CARRIER_OPERATION_DESC", carrierOp},
                {"SHIPPER_OPERATION_DESC", shipperOp}};
    // Carrier and shipper hazmat are separate fields, and both are filled so that either side can
    // set its marks.
    if (hazmat) {
        c.insert("HAZMAT_C1", "CLASS 3");
        c.insert("HAZMAT_S1", "CLASS 8");
    }
    QStringList set;
    const auto all = OperationMarks(c);
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (it.value())
            set << it.key();
    // The expected lists are alphabetical, so the collected names must be too.
    set.sort();
    QCOMPARE(set, marks);
}

// Follows one full file through every table it fills: census, crashes, inspections, vehicles, the
// review and its addresses. It then imports the file once more to show that a repeat adds a review
// and does not replace one.
void TestProfileImport::importWritesProfileAndReview() {
    const QString file = m_dir->filePath("ridgeline_freight.xml");
    writeProfileFile(file, fixture("ridgeline_freight.xml"));
    QVERIFY(m_dm->ImportProfile(file));
    // Copied because the second import below puts another key into NewRevKey.
    const QString key = m_dm->NewRevKey;
    QVERIFY(key.endsWith("ZZ016AA"));  // "ZZ0" + 42 in base 36 + "AA"
    Database& db = m_app->db();
    const Params k{{"REVKEY", key}};
    // Each query that goes through here must use :REVKEY, so it sees only the rows of this import.
    auto one = [&](const QString& sql) { return db.value(sql, k); };

    // Census: names decoded from Windows-1252, Quebec's old code replaced.
    QCOMPARE(one("select LEGAL_NAME from PROFILE_COMPANIES where REVKEY = :REVKEY").toString(),
             "RIDGELINE FREIGHT & STORAGE LTD");
    QCOMPARE(one("select DBA_NAME from PROFILE_COMPANIES where REVKEY = :REVKEY").toString(),
             QString::fromUtf8("CAFÉ ROUTES"));
    // In SQL a null on either side makes the joined text null, so this one value proves that both
    // states are filled and converted.
    QCOMPARE(one("select STATE || '/' || MAIL_STATE from PROFILE_COMPANIES where REVKEY = "
                 ":REVKEY")
                 .toString(),
             "QC/QC");
    QCOMPARE(one("select DRIVERS from PROFILE_COMPANIES where REVKEY = :REVKEY").toInt(), 23);
    QCOMPARE(
        one("select PROFILE_FILENAME from PROFILE_COMPANIES where REVKEY = :REVKEY").toString(),
        "ridgeline_freight.xml");

    // Key bases: crashes and their drivers share numbers from 1000.
    QCOMPARE(one("select max(KEY_CRASH) from PROFILE_CRASHES where REVKEY = :REVKEY").toInt(),
             1002);
    // The crashes have keys 1000, 1001 and 1002, so the highest key belongs to the third one. Its
    // driver carries the same number, and the next check ties that number to the crash report.
    QCOMPARE(one("select DRIVER_LAST_NAME from PROFILE_CRASHES_DRIVERS where REVKEY = :REVKEY "
                 "and KEY_CRASH_DRIVER = 1002")
                 .toString(),
             "FERNHOLLOW");
    QCOMPARE(one("select REPORT_NUMBER from PROFILE_CRASHES where REVKEY = :REVKEY and "
                 "KEY_CRASH = 1002")
                 .toString(),
             "QC0000003");
    // Inspection drivers start at 10000, well apart from the crash drivers that start at 1000.
    QCOMPARE(one("select min(KEY_INSPECTION_DRIVER) from PROFILE_INSPECTIONS_DRIVERS where "
                 "REVKEY = :REVKEY")
                 .toInt(),
             10000);
    // The crash's driver as the readers find it.
    QCOMPARE(one("select DRIVER_LAST_NAME from PROFILE_DRIVERS where REVKEY = :REVKEY and "
                 "SOURCE = 'Accident' and KEY_DRIVER = 1001")
                 .toString(),
             "MAPLECROFT");

    // Vehicle slots 1, 2 and 4 of the first inspection, then slot 1 of the second.
    const auto vehicles = db.rows(
        "select KEY_INSPECTION_VEHICLE, REPORT_NUMBER, COMPANY_NUMBER, UNIT_TYPE from "
        "PROFILE_INSPECTIONS_VEHICLES where REVKEY = :REVKEY order by KEY_INSPECTION_VEHICLE",
        k);
    // Each entry is key:report:unit. Keys count the vehicles found and not the slots: slot 4 of
    // the first inspection gets key 3, and the second inspection goes on with 4 and does not start
    // again at 1.
    QStringList seen;
    for (const QVariantList& r : vehicles)
        seen << r[0].toString() + ":" + r[1].toString() + ":" + r[3].toString();
    QCOMPARE(seen, QStringList({"1:QC0000101:TRUCK TRACTOR", "2:QC0000101:SEMI-TRAILER",
                                "3:QC0000101:DOLLY", "4:QC0000102:STRAIGHT TRUCK"}));

    // The review and its two addresses.
    const auto review = db.rows(
        "select REVTYPE, S_COMPLETE, COUNTRY, FED_NUM, ICC, TAXTYPE, TAXID, CAROPER1, "
        "CAROPER2, CAROPER3, CAROPER4, CTOPER1, SHPOPER1, SHPOPER2, PR_REV1, PR_REV2, "
        "PR_REV3, PROSEC1 from REVIEW where REVKEY = :REVKEY",
        k);
    // Checked before first(), which must not be called on an empty list.
    QCOMPARE(review.size(), 1);
    const QVariantList r = review.first();
    QCOMPARE(r[0].toString(), "Z");
    QCOMPARE(r[1].toString(), "I");
    QCOMPARE(r[2].toString(), "CA");
    QCOMPARE(r[3].toString(), "3900001");
    QCOMPARE(r[4].toString(), "900001");
    QCOMPARE(r[5].toString(), "E");
    QCOMPARE(r[6].toString(), "990000001");
    // Indexes 7 to 13 follow the select list, from CAROPER1 to SHPOPER2. The marks set are
    // CAROPER1, CAROPER4 and SHPOPER1, the same as in the first case of operationMarks_data.
    QCOMPARE(QStringList({r[7].toString(), r[8].toString(), r[9].toString(), r[10].toString(),
                          r[11].toString(), r[12].toString(), r[13].toString()}),
             QStringList({"X", "", "", "X", "", "X", ""}));
    // Earlier reviews are stored newest first, and the unused third place stays null. Only the
    // date part is compared.
    QCOMPARE(r[14].toDateTime().date(), QDate(2024, 5, 10));
    QCOMPARE(r[15].toDateTime().date(), QDate(2019, 4, 2));
    QVERIFY(r[16].isNull());
    QCOMPARE(r[17].toDateTime().date(), QDate(2022, 8, 31));

    const auto addresses = db.rows(
        "select KEY_ADDRESS_TYPE, STREET, CITY, STATE, ZIP_CODE, COUNTRY, PHONE_MAIN from "
        "ADDRESSES where REVKEY = :REVKEY order by KEY_ADDRESS",
        k);
    // The first row is the carrier's own address and the second its mailing address. KEY_ADDRESS
    // gives the order in which they were added.
    QCOMPARE(addresses.size(), 2);
    QCOMPARE(addresses[0][0].toInt(), 1);
    QCOMPARE(addresses[0][3].toString(), "QC");
    QCOMPARE(addresses[0][6].toString(), "555-123-4567");
    QCOMPARE(addresses[1][0].toInt(), 2);
    QCOMPARE(addresses[1][1].toString(), "CP 77");
    QCOMPARE(addresses[1][3].toString(), "QC");
    QCOMPARE(addresses[1][5].toString(), "CA");
    // The file now counts as imported, yet this does not stop ImportProfile from taking it again;
    // it only changes the status shown.
    QVERIFY(m_dm->IsImported(file));

    // A second import of the same file makes a second review beside the first.
    const int addressRows = count("select count(*) from ADDRESSES");
    QVERIFY(m_dm->ImportProfile(file));
    QVERIFY(m_dm->NewRevKey != key);
    // Two more rows, one pair for the new review, while the first review keeps its own pair.
    QCOMPARE(count("select count(*) from ADDRESSES"), addressRows + 2);
}

// Every table's step is shown, in file order, as its first row is read.
void TestProfileImport::stepsShowAsRowsAreRead() {
    const QString file = m_dir->filePath("ridgeline_freight.xml");
    writeProfileFile(file, fixture("ridgeline_freight.xml"));
    QStringList steps;
    // The handler refers to the local list, so it is removed again before the list goes out of
    // scope.
    m_dm->OnStep = [&steps](const QString& s) { steps << s; };
    QVERIFY(m_dm->ImportProfile(file));
    m_dm->OnStep = nullptr;
    // A table with several rows appears once: three crashes still give a single crash step. The
    // two steps at the start come before any table is read.
    QCOMPARE(steps,
             (QStringList{"Scanning profile...", "Reading Profile data...",
                          "Importing Company data...", "Importing Crash data...",
                          "Importing Crash Driver data...", "Importing Crash Vehicle data...",
                          "Importing Inspection data...", "Importing Inspection Driver data...",
                          "Importing Inspection Vehicle data...", "Importing Rating data...",
                          "Importing Enforcement data...", "Importing Insurance data..."}));
}

// Covers a carrier whose own address is outside the countries that keep a state, while its mailing
// address is inside one. The rule is applied to each address by its own country.
void TestProfileImport::importForeignCarrier() {
    const QString file = m_dir->filePath("harbor_gate.xml");
    writeProfileFile(file, fixture("harbor_gate.xml"));
    QVERIFY(m_dm->ImportProfile(file));
    Database& db = m_app->db();
    const Params k{{"REVKEY", m_dm->NewRevKey}};
    QCOMPARE(db.value("select COUNTRY from REVIEW where REVKEY = :REVKEY", k).toString(), "GB");
    QCOMPARE(db.value("select CAROPER3 from REVIEW where REVKEY = :REVKEY", k).toString(), "X");
    // Cut to the column's width (16 characters into 14).
    QCOMPARE(db.value("select PHONE from PROFILE_COMPANIES where REVKEY = :REVKEY", k).toString(),
             "(555)987-6543 ");
    // A profile that gives no crash rows still imports.
    QCOMPARE(db.value("select count(*) from PROFILE_CRASHES where REVKEY = :REVKEY", k).toInt(), 0);
    const auto addresses = db.rows(
        "select STATE, COUNTRY, PHONE_MAIN from ADDRESSES where REVKEY = :REVKEY order by "
        "KEY_ADDRESS",
        k);
    QCOMPARE(addresses.size(), 2);
    // The missing state is stored as null and not as an empty text.
    QVERIFY(addresses[0][0].isNull());  // GB: no state
    QCOMPARE(addresses[0][1].toString(), "GB");
    // The address holds the rewritten phone number, while the profile row above keeps the original
    // form with parentheses.
    QCOMPARE(addresses[0][2].toString(), "555-987-6543");
    QCOMPARE(addresses[1][0].toString(), "KT");  // the mailing address is in the US
}

// Each case changes the good file in one place, so a refusal can come only from that change. The
// cases fail at different stages: some in the XML itself, some in the header, and some only when a
// value is converted for its column.
void TestProfileImport::badFileLeavesNothing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");
    const QByteArray good = fixture("ridgeline_freight.xml");
    QTest::newRow("malformed") << good.left(good.size() - 40) + "<oops>"
                               << "";
    // Replace changes each occurrence, so the opening and closing tags still match and only the
    // root name is wrong. The array is copied first because replace works in place.
    QTest::newRow("wrong root") << QByteArray(good).replace("RPT_REG_CARRIER_PROFILE_XML",
                                                            "SOMETHING_ELSE")
                                << "root element";
    QTest::newRow("header without closing tag")
        << QByteArray(good).replace("</CF_XML_VERSION>", "") << "";
    // The length is given because the text has a zero byte in the middle: 4 letters, the NUL and 4
    // letters make 9. Without it the array would end after MONT.
    QTest::newRow("NUL byte") << QByteArray(good).replace("MONTREAL", QByteArray("MONT\0REAL", 9))
                              << "NUL";
    QTest::newRow("&AMP;") << QByteArray(good).replace("&amp;", "&AMP;") << "";
    // By the time a crash date is read the census has been handled, so this case shows that
    // earlier work is undone too. The message must name both table and column.
    QTest::newRow("not a date in the crashes")
        << QByteArray(good).replace("<REPORT_DATE>02/12/2026<", "<REPORT_DATE>soon<")
        << "PROFILE_CRASHES.REPORT_DATE";
    QTest::newRow("not a number in the census")
        << QByteArray(good).replace("<DRIVERS>23<", "<DRIVERS>many<") << "DRIVERS";
    // The census group is renamed at both ends, so the file stays well formed and is refused for
    // its content.
    QTest::newRow("no census") << QByteArray(good).replace("G_RPT_REG_CP_CENSUS_ID", "G_OTHER_ID")
                               << "census";
}

void TestProfileImport::badFileLeavesNothing() {
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    const QString file = m_dir->filePath("bad_carrier.xml");
    writeProfileFile(file, content);
    // These four tables stand for both halves of the import: the profile and the review made from
    // it. Earlier tests left rows in them, so the counts are compared and not expected to be zero.
    const int reviews = count("select count(*) from REVIEW");
    const int companies = count("select count(*) from PROFILE_COMPANIES");
    const int crashes = count("select count(*) from PROFILE_CRASHES");
    const int addresses = count("select count(*) from ADDRESSES");
    // The import must throw; coming back with a result, even false, reaches the QFAIL.
    try {
        m_dm->ImportProfile(file);
        QFAIL("the import was not refused");
    } catch (const RavloError& e) {
        // The message has to name the file in quotes, since a user may be importing many at once.
        QVERIFY2(e.message().contains("\"bad_carrier.xml\""), qPrintable(e.message()));
        QVERIFY2(e.message().contains(why), qPrintable(e.message()));
    }
    // No key may remain that points to a review which was not kept.
    QVERIFY(m_dm->NewRevKey.isEmpty());
    QCOMPARE(count("select count(*) from REVIEW"), reviews);
    QCOMPARE(count("select count(*) from PROFILE_COMPANIES"), companies);
    QCOMPARE(count("select count(*) from PROFILE_CRASHES"), crashes);
    QCOMPARE(count("select count(*) from ADDRESSES"), addresses);
}

void TestProfileImport::batchGoesOnAfterBadFile() {
    const QString a = m_dir->filePath("a_first.xml");
    const QString b = m_dir->filePath("b_broken.xml");
    const QString c = m_dir->filePath("c_third.xml");
    writeProfileFile(a, smallProfile("FIRST TEST CARRIER", "2.1", QDate::currentDate()));
    // The first 200 bytes end long before the closing root tag, so this file is not well-formed
    // XML. It stands in the middle to show that the files before and after it are both kept.
    writeProfileFile(b, smallProfile("BROKEN TEST CARRIER", "2.1", QDate::currentDate()).left(200));
    writeProfileFile(c, smallProfile("THIRD TEST CARRIER", "2.1", QDate::currentDate()));
    const int reviews = count("select count(*) from REVIEW");
    // A batch does not throw for a bad file. It returns a pair of path and message for each
    // failure.
    const auto failed = m_dm->ImportProfiles({a, b, c});
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first, b);
    QVERIFY(failed.first().second.contains("b_broken.xml"));
    // All the small profiles carry the same carrier number, 3900099, and still each good file
    // gives its own review.
    QCOMPARE(count("select count(*) from REVIEW"), reviews + 2);
    QVERIFY(m_dm->IsImported(a));
    QVERIFY(!m_dm->IsImported(b));
    QVERIFY(m_dm->IsImported(c));
    // The batch flag is cleared at the end, also when one of the files has failed.
    QVERIFY(!m_dm->Batch);
}

void TestProfileImport::folderScan() {
    QDir root(m_dir->path());
    // A folder inside the temporary one, so that a zip entry starting with ../ would land where
    // the test can look for it and where it is deleted afterwards.
    QVERIFY(root.mkdir("in"));
    const QString folder = root.filePath("in");
    const QDate today = QDate::currentDate();
    // The file name sorts first but the carrier name last, so the expected order proves that the
    // listing is sorted by carrier.
    writeProfileFile(folder + "/aaa.xml", smallProfile("ZETA TEST LINES", "2.1", today));
    writeProfileFile(folder + "/old.xml",
                     smallProfile("OLD TEST LINES", "2.1", today.addDays(-20)));
    // Has the right root but no carrier name. It is left out of the listing and is not reported as
    // an error either.
    writeProfileFile(folder + "/nameless.xml", "<RPT_REG_CARRIER_PROFILE_XML/>");
    // A zip with one profile of the same base name is unpacked into the folder, and the profile is
    // listed under its own file name.
    writeTestZip(folder + "/ACME.zip",
                 {{"ACME.xml", smallProfile("ACME TEST HAULING", "2.2", today)}});
    // None of the entries is a plain ODD.xml: one points above the folder, one sits in a subfolder
    // and one has another name.
    writeTestZip(folder + "/ODD.zip", {{"../ODD.xml", smallProfile("ESCAPED", "2.1", today)},
                                       {"sub/ODD.xml", smallProfile("NESTED", "2.1", today)},
                                       {"other.xml", smallProfile("OTHER", "2.1", today)}});
    // One of them imported before.
    QVERIFY(m_dm->ImportProfile(folder + "/aaa.xml"));

    MemTable listing;
    // The caller supplies the columns, and the scan fills them by name.
    for (const char* f : {"SELECTED", "NVRNUMBER", "CARRIERNAME", "FILENAME", "MAJORVERSION",
                          "MINORVERSION", "STATUS"})
        listing.addField(f, ColumnType::Text, 128);
    listing.addField("PROFILEDATE", ColumnType::DateTime);
    listing.setIndexFieldNames("CARRIERNAME");
    // Of the five sources three are listed. The old file is 20 days old, past the limit of 14, and
    // gives O; aaa.xml was imported above and gives I; version 2.2 from today gives N.
    m_dm->ScanProfileFolder(folder, listing);

    QStringList rows;
    for (listing.first(); !listing.eof(); listing.next())
        rows << listing.value("CARRIERNAME").toString() + "|" + listing.value("STATUS").toString() +
                    "|" + QFileInfo(listing.value("FILENAME").toString()).fileName();
    QCOMPARE(rows, QStringList({"ACME TEST HAULING|N|ACME.xml", "OLD TEST LINES|O|old.xml",
                                "ZETA TEST LINES|I|aaa.xml"}));
    // The odd zip is named; nothing of it reached the folder or above it.
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().contains("ODD.zip"), qPrintable(m_errors.first()));
    QVERIFY(!QFile::exists(folder + "/other.xml"));
    QVERIFY(!QFile::exists(root.filePath("ODD.xml")));
    QVERIFY(!QFile::exists(folder + "/sub"));

    // No folder name lists nothing (and does not look at the working folder).
    m_dm->ScanProfileFolder(QString(), listing);
    QVERIFY(listing.isEmpty());
}

void TestProfileImport::companyValueTakesCensusColumnsOnly() {
    // A review that the test database already holds; the apostrophe in its carrier name must come
    // back unchanged.
    const QString key = "S44X63ZZ000AA";
    // The column name is accepted in lower case.
    QCOMPARE(m_dm->GetCompanyValue(key, "legal_name").toString(), "O'MALLEY FREIGHT LINES");
    // An unknown key is not an error and gives null.
    QVERIFY(m_dm->GetCompanyValue("NO SUCH KEY", "LEGAL_NAME").isNull());
    // A column name cannot be bound as a query parameter, so only census columns are accepted and
    // other text throws. Even REVKEY is refused, though PROFILE_COMPANIES has that column.
    for (const char* column : {"REVKEY", "LEGAL_NAME from REVIEW --", "1", "RDB$RELATION_NAME"})
        QVERIFY_THROWS_EXCEPTION(RavloError, m_dm->GetCompanyValue(key, column));
}

QTEST_MAIN(TestProfileImport)
#include "tst_profileimport.moc"
