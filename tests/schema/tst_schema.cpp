/*
 * Checks a database built from the schema: that the listed tables and views can be read, that keys
 * refuse duplicates, that reference rows hold expected values, and that the worksheet views derive
 * the right rows. Tests that only read share one copy made at the start, while those that insert,
 * update or create tables make their own TestDb, so the order of tests doesn't matter. The view
 * tests insert a few rows with chosen numbers and compare the view's output with sums or names
 * worked out separately. One of them also runs a view's script as an upgrade and repeats the same
 * checks on the result.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "TestDb.h"
#include "app/scripts/UpgradeScripts.h"
#include "platform/db/Database.h"

// The shipped database: its tables, keys and reference rows.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    // Built once because the data-driven tests run for well over a hundred rows. A test that
    // writes must not use this copy, or later rows would see its changes.
    void initTestCase() { m_shared = std::make_unique<TestDb>(); }
    // Released here and not in the destructor of the test object, so the database is closed while
    // the Qt application object still exists.
    void cleanupTestCase() { m_shared.reset(); }
    void tablesExistAndSelect_data();
    void tablesExistAndSelect();
    void duplicateKeysRefused_data();
    void duplicateKeysRefused();
    void referenceRows_data();
    void referenceRows();
    void textKeepsBlanks();
    void catalogueViews();
    void archiveTableList();
    void generatedKeys_data();
    void generatedKeys();
    void hoursRules();
    void hoursRulesEveryKind();
    void drugFindingsAndRules();
    void profileDriversAndAuditStatus();

private:
    // One copy for the checks that only read.
    std::unique_ptr<TestDb> m_shared;
};

// Every table and view of the shipped schema.
static const QStringList kTables = {
    "ACCIDENTWKS_DATA",
    "ADDRESSES",
    "ADDRESS_TYPES",
    "ANSWERS",
    "AUDIT_TYPES",
    "BRIM_OFFICE_ADDRESS",
    "CARGO_TYPES",
    "CLASS_TYPES",
    "COMPANY_WKS_DATA",
    "CTFR",
    "CTFRACT",
    "CTFRDCE",
    "CTFRDTL",
    "CTFRENG",
    "CTFRPERS",
    "CTFR_AI",
    "CTFR_POSITIONS",
    "CTFR_QUESTIONS",
    "CTFR_RI",
    "DB_VERSION",
    "DOCUMENTS",
    "DQWORKSHEET_ANSWERLIST",
    "DQWORKSHEET_ANSWERS",
    "DQWORKSHEET_QUESTIONS",
    "DRDATA",
    "DRUGWKS_ANSWERS",
    "DRUGWKS_DATA",
    "DRUGWKS_DRIVERVIOLATIONS",
    "DRUGWKS_FINDINGS",
    "DRUGWKS_QUESTIONS",
    "DRUGWKS_TESTING",
    "EXCEPTIONS",
    "FALSE_DOCUMENTS",
    "FIELD_ADMINISTRATORS",
    "FILELIST",
    "HFTEMP",
    "HHGWKS_ANSWERLIST",
    "HHGWKS_ANSWERS",
    "HHGWKS_LOSSDAMAGE_DATA",
    "HHGWKS_QUESTIONS",
    "HHGWKS_SHIPMENT_DATA",
    "HMREF",
    "HMWKS_ANSWERS",
    "HMWKS_QUESTIONS",
    "HMWKS_SHIPPING_PAPER_DATA",
    "HMWKS_TRAINING_DATA",
    "HOS_VTYPES",
    "HRSDAILY",
    "HRSDATA",
    "HRSFALSE",
    "HRSFDOC",
    "HRSFM",
    "HRSONDUTY",
    "ISO_COUNTRIES",
    "LOCALLY_DEFINED_DATA",
    "MEMO",
    "NOTE",
    "NOTE_TEMP",
    "PDFINFO",
    "PDFTRACKING",
    "PLANNED_ACTIONS",
    "PROFILE_CARGO",
    "PROFILE_CLASSES",
    "PROFILE_COMPANIES",
    "PROFILE_CRASHES",
    "PROFILE_CRASHES_DRIVERS",
    "PROFILE_CRASHES_VEHICLES",
    "PROFILE_ENFORCEMENTS",
    "PROFILE_INSPECTIONS",
    "PROFILE_INSPECTIONS_DRIVERS",
    "PROFILE_INSPECTIONS_VEHICLES",
    "PROFILE_INSURANCE",
    "PROFILE_RATINGS",
    "PTACARGO",
    "PTACLASS",
    "PTAHM",
    "QORDALOG",
    "QUESTIONS",
    "QUESTION_CATEGORIES",
    "RCMDCUST",
    "RCMDDATA",
    "RCMDSTD",
    "REASONS_FOR_REVIEW",
    "RECOMMENDATION_GROUPS",
    "REPORTPAGECOUNTS",
    "REVIEW",
    "REVIEW_TYPES",
    "REVIEW_TYPE_ADDRESSES",
    "SADATA",
    "SADOCDAT",
    "SADOCREF",
    "SAREF",
    "SECTCHK",
    "SILOG",
    "SPELL_CHECK",
    "STATES",
    "STATUS_TYPES",
    "TANKREF",
    "TESTPROC",
    "UPLOAD_ERRORS",
    "VEHICLE_DATA",
    "VEHICLE_TYPES",
    "VIOLATIONS_DISCOVERED",
    "VIOLATIONTEMPLATES",
    "VIOLATION_GROUPS",
    "VIOLCM",
    "VIOLDATA",
    "VIOLST",
    "VIOLUS",
};

// Kept apart from the tables because the two must differ in TABLEINFO. The check runs one way: a
// listed name must exist, but a new view that isn't added here goes unnoticed.
static const QStringList kViews = {
    "ACCIDENT_VIOLATIONS",
    "DQVIOLATIONS",
    "DQVIOLATIONS_CHECKED",
    "DQVIOLATIONS_NOTAPPLICABLE",
    "DQWORKSHEET_ANSWERVIOLATIONS",
    "DRIVERS_DQWORKSHEET",
    "DRIVERS_DRUGWORKSHEET",
    "DRIVERS_HOURSWORKSHEET",
    "DRUGWKS_DETAIL",
    "DRUGWKS_FINDING_ROWS",
    "DRUGWKS_VIOLATIONS",
    "HHGWKS_VIOLATIONS",
    "HMWKS_VIOLATIONS",
    "HOS_VIOLATIONS",
    "PROFILE_DRIVERS",
    "PROFILE_VEHICLES",
    "RAVLOCOLUMNINFO",
    "RAVLOTABLEINFO",
    "REVIEW_FOR_UPLOAD",
    "RPTSAFTYAUDITSTATUS",
    "TABLEINFO",
    "VIOLATIONEXAMPLESTATUS",
    "VIOLDATA_FED",
    "VIOLDATA_ST",
};

// The object's name doubles as the row name, so a failure says at once which table or view it
// concerns, and a single one can be run by name.
void TestSchema::tablesExistAndSelect_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isTable");
    for (const QString& t : kTables) QTest::newRow(qPrintable(t)) << t << true;
    for (const QString& v : kViews) QTest::newRow(qPrintable(v)) << v << false;
}

void TestSchema::tablesExistAndSelect() {
    QFETCH(QString, name);
    QFETCH(bool, isTable);
    Database& db = m_shared->db();
    QVERIFY(db.tableExists(name));
    // Tables must be in TABLEINFO and views must not, so one comparison with isTable covers both.
    // RAVLOTABLEINFO has to list both kinds.
    QCOMPARE(db.exists("SELECT 1 FROM TABLEINFO WHERE TABLENAME = :T", {{"T", name}}), isTable);
    QVERIFY(db.exists("SELECT 1 FROM RAVLOTABLEINFO WHERE TABLENAME = :T", {{"T", name}}));
    // A table name can't be bound as a parameter, so it passes through checkedTable before going
    // into the text. Counting makes the engine run a view's query, which shows a view that exists
    // but can no longer be evaluated. An empty table is fine, as a count of 0 is still a valid
    // value.
    const QVariant n = db.value(QString("SELECT COUNT(*) FROM %1").arg(db.checkedTable(name)));
    QVERIFY(n.isValid());
}

// Each row: a statement and its values; running it twice must fail the
// second time, and running it once with `other` must succeed (the key is
// exactly what is declared, not wider).
void TestSchema::duplicateKeysRefused_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QVariantMap>("other");
    // Only SOURCE differs between the two value sets, "US" against "XX", so the second insert
    // passes only if SOURCE is part of the key.
    QTest::newRow("VIOLDATA review, side, key, source")
        << "INSERT INTO VIOLDATA (REVKEY, FEDSTATE, VKEY, SOURCE) VALUES (:R, :F, :V, :S)"
        << QVariantMap{{"R", "K1"}, {"F", "F"}, {"V", "392.  2                  1"}, {"S", "US"}}
        << QVariantMap{{"R", "K1"}, {"F", "F"}, {"V", "392.  2                  1"}, {"S", "XX"}};
    // The same VKEY is accepted under another STATE, which shows that the key takes in both
    // columns.
    QTest::newRow("VIOLST key and state") << "INSERT INTO VIOLST (VKEY, STATE) VALUES (:V, :S)"
                                          << QVariantMap{{"V", "392.  2  1"}, {"S", "ZZ"}}
                                          << QVariantMap{{"V", "392.  2  1"}, {"S", "TX"}};
    QTest::newRow("ADDRESSES key over the whole table")
        << "INSERT INTO ADDRESSES (KEY_ADDRESS, REVKEY) VALUES (:K, :R)"
        << QVariantMap{{"K", 7}, {"R", "A"}} << QVariantMap{{"K", 8}, {"R", "A"}};
    QTest::newRow("ADDRESSES same key in another review")
        << "INSERT INTO ADDRESSES (KEY_ADDRESS, REVKEY) VALUES (:K, :R)"
        << QVariantMap{{"K", 7}, {"R", "B"}} << QVariantMap{{"K", 9}, {"R", "B"}};
    // REPORT_PART is the same in both inserts, so the sequence number alone must keep the rows of
    // one review apart.
    QTest::newRow("PDFTRACKING review and sequence")
        << "INSERT INTO PDFTRACKING (REVKEY, SEQUENCE_NUMBER, REPORT_PART) VALUES (:R, :N, 'Combo')"
        << QVariantMap{{"R", "K1"}, {"N", 1}} << QVariantMap{{"R", "K1"}, {"N", 2}};
    QTest::newRow("NOTE review, source, item")
        << "INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2) VALUES (:R, :S, :S2)"
        << QVariantMap{{"R", "K1"}, {"S", "DL"}, {"S2", "00001"}}
        << QVariantMap{{"R", "K1"}, {"S", "DL"}, {"S2", "00002"}};
    // Driver numbers may repeat between reviews: "00001" is refused a second time in K1 but
    // accepted in K2.
    QTest::newRow("DRDATA review and driver")
        << "INSERT INTO DRDATA (REVKEY, DRKEY) VALUES (:R, :D)"
        << QVariantMap{{"R", "K1"}, {"D", "00001"}} << QVariantMap{{"R", "K2"}, {"D", "00001"}};
    QTest::newRow("REVIEW key") << "INSERT INTO REVIEW (REVKEY) VALUES (:R)"
                                << QVariantMap{{"R", "HSZ000ZZ000AA"}}
                                << QVariantMap{{"R", "HSZ000ZZ000AB"}};
    // TX is already among the reference rows, so even the first insert is refused here, although
    // it names another country. Q1 is a code not used there and goes in, which leaves STATE alone
    // as the key.
    QTest::newRow("STATES code") << "INSERT INTO STATES (STATE, COUNTRY) VALUES (:S, :C)"
                                 << QVariantMap{{"S", "TX"}, {"C", "MX"}}
                                 << QVariantMap{{"S", "Q1"}, {"C", "MX"}};
}

void TestSchema::duplicateKeysRefused() {
    QFETCH(QString, sql);
    QFETCH(QVariantMap, row);
    QFETCH(QVariantMap, other);
    // A database per row, since each one inserts and the fixed key values would otherwise meet
    // those of other rows.
    TestDb t;
    // Reference rows may already hold the key; insert it only when new.
    try {
        // Whether this succeeds or is refused, the key is present afterwards, and that is all the
        // next line needs.
        t.db().execute(sql, row);
    } catch (const DbError&) {
    }
    QVERIFY_THROWS_EXCEPTION(DbError, t.db().execute(sql, row));
    // Not wrapped: if the key were wider than expected, the DbError would escape and fail the
    // test.
    t.db().execute(sql, other);
}

void TestSchema::referenceRows_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("params");
    // The type of the variant matters: an int makes referenceRows() compare numbers, anything else
    // compares text.
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("Ontario is Canadian") << "SELECT COUNTRY FROM STATES WHERE STATE = :S"
                                         << QVariantMap{{"S", "ON"}} << QVariant("CA");
    QTest::newRow("Puerto Rico is US") << "SELECT COUNTRY FROM STATES WHERE STATE = :S"
                                       << QVariantMap{{"S", "PR"}} << QVariant("US");
    QTest::newRow("Texas name") << "SELECT STATENAME FROM STATES WHERE STATE = :S"
                                << QVariantMap{{"S", "TX"}} << QVariant("Texas");
    // 56 is 50 states, the District of Columbia and 5 territories.
    QTest::newRow("US states, DC and territories")
        << "SELECT COUNT(*) FROM STATES WHERE COUNTRY = :C" << QVariantMap{{"C", "US"}}
        << QVariant(56);
    // 13 is 10 provinces and 3 territories.
    QTest::newRow("Canadian provinces and territories")
        << "SELECT COUNT(*) FROM STATES WHERE COUNTRY = :C" << QVariantMap{{"C", "CA"}}
        << QVariant(13);
    QTest::newRow("Mexican states") << "SELECT COUNT(*) FROM STATES WHERE COUNTRY = :C"
                                    << QVariantMap{{"C", "MX"}} << QVariant(32);
    QTest::newRow("part 40 has no period") << "SELECT NODEC FROM SECTCHK WHERE PART = :P"
                                           << QVariantMap{{"P", "40."}} << QVariant("1");
    // KEYAUDITTYPE has a meaning only together with KEYREVIEWTYPE, so the query fixes both: N is
    // looked up under review type A further down, S and 3 under review type N.
    QTest::newRow("sub-type Security Contact")
        << "SELECT TYPEDESCRIPTION FROM AUDIT_TYPES WHERE KEYREVIEWTYPE = 'N' AND KEYAUDITTYPE = :K"
        << QVariantMap{{"K", "S"}} << QVariant("Security Contact");
    QTest::newRow("sub-type Special Study")
        << "SELECT TYPEDESCRIPTION FROM AUDIT_TYPES WHERE KEYREVIEWTYPE = 'N' AND KEYAUDITTYPE = :K"
        << QVariantMap{{"K", "3"}} << QVariant("Special Study");
    QTest::newRow("audit sub-type New Entrant")
        << "SELECT TYPEDESCRIPTION FROM AUDIT_TYPES WHERE KEYREVIEWTYPE = 'A' AND KEYAUDITTYPE = :K"
        << QVariantMap{{"K", "N"}} << QVariant("New Entrant");
    QTest::newRow("driver note source")
        << "SELECT DESCRIPTION2 FROM SPELL_CHECK WHERE FILTERVALUE = :F" << QVariantMap{{"F", "DL"}}
        << QVariant("Driver");
    QTest::newRow("part tab maps to a note source")
        << "SELECT FILTERVALUE FROM SPELL_CHECK WHERE REVIEWPART = :P"
        << QVariantMap{{"P", "Part B"}} << QVariant("PB");
    // CRITICAL tells the two kinds apart, "A" for acute here and "C" for critical below. The
    // blanks inside the key are part of it and have to be typed exactly.
    QTest::newRow("sample acute violation")
        << "SELECT CRITICAL FROM VIOLUS WHERE VKEY = :V"
        << QVariantMap{{"V", "387.  7(a)               1"}} << QVariant("A");
    QTest::newRow("sample critical violation")
        << "SELECT CRITICAL FROM VIOLUS WHERE VKEY = :V"
        << QVariantMap{{"V", "395.  8(a)               1"}} << QVariant("C");
    // Counts the keys that break the rule, so the expected answer is 0. Code that builds keys by
    // padding depends on this width: "392.  2" is 7 characters, then come 18 blanks and the final
    // "1", which makes 26.
    QTest::newRow("violation keys are 26 wide")
        << "SELECT COUNT(*) FROM VIOLUS WHERE CHAR_LENGTH(VKEY) <> :N" << QVariantMap{{"N", 26}}
        << QVariant(0);
}

void TestSchema::referenceRows() {
    QFETCH(QString, sql);
    QFETCH(QVariantMap, params);
    QFETCH(QVariant, expected);
    Database& db = m_shared->db();
    const QVariant got = db.value(sql, params);
    // Counts may arrive as a wider integer type than the expected int, so both sides are converted
    // before comparing. Comparing the variants directly would mix in their types.
    if (expected.typeId() == QMetaType::Int)
        QCOMPARE(got.toInt(), expected.toInt());
    else
        QCOMPARE(got.toString(), expected.toString());
}

// Text columns are VARCHAR: a single blank (the "question does not apply"
// mark) and trailing blanks of violation keys survive a round trip.
void TestSchema::textKeepsBlanks() {
    TestDb t;
    // One bound value fills both columns, as :B appears twice in the statement.
    t.db().execute("INSERT INTO REVIEW (REVKEY, UNFIT_PLAC, PLACARD) VALUES ('K1', :B, :B)",
                   {{"B", " "}});
    QCOMPARE(t.db().value("SELECT UNFIT_PLAC FROM REVIEW WHERE REVKEY = 'K1'").toString(),
             QString(" "));
    // The counterpart to the blank above: an empty text must come back without a blank added, or
    // the two could no longer be told apart.
    t.db().execute("INSERT INTO REVIEW (REVKEY, UNFIT_PLAC) VALUES ('K2', :E)", {{"E", ""}});
    QCOMPARE(t.db().value("SELECT UNFIT_PLAC FROM REVIEW WHERE REVKEY = 'K2'").toString(),
             QString(""));
    const QString key = "392.  2                  1";
    t.db().execute(
        "INSERT INTO VIOLDATA (REVKEY, FEDSTATE, VKEY, SOURCE) VALUES ('K1', 'F', :V, 'US')",
        {{"V", key}});
    // Compares the whole key, so a run of blanks that was shortened or cut on the way would show.
    QCOMPARE(t.db().value("SELECT VKEY FROM VIOLDATA WHERE REVKEY = 'K1'").toString(), key);
}

void TestSchema::catalogueViews() {
    // A copy of its own, because a table is created further down.
    TestDb t;
    Database& db = t.db();
    // TABLEINFO: user tables only, without views or system relations.
    QVERIFY(db.exists("SELECT 1 FROM TABLEINFO WHERE TABLENAME = 'REVIEW'"));
    // TABLEINFO is itself a view, so it makes a handy sample of something it must leave out.
    QVERIFY(!db.exists("SELECT 1 FROM TABLEINFO WHERE TABLENAME = 'TABLEINFO'"));
    // MON$ and RDB$ are the prefixes of Firebird's monitoring and system tables.
    QVERIFY(!db.exists("SELECT 1 FROM TABLEINFO WHERE TABLENAME STARTING WITH 'MON$'"));
    QVERIFY(!db.exists("SELECT 1 FROM TABLEINFO WHERE TABLENAME STARTING WITH 'RDB$'"));
    // The names come back without padding, so they compare as they are.
    QCOMPARE(db.value("SELECT TABLENAME FROM TABLEINFO WHERE TABLENAME = 'MEMO'").toString(),
             QString("MEMO"));
    // RAVLOTABLEINFO also lists the views.
    QVERIFY(db.exists("SELECT 1 FROM RAVLOTABLEINFO WHERE TABLENAME = 'TABLEINFO'"));
    QVERIFY(db.exists("SELECT 1 FROM RAVLOTABLEINFO WHERE TABLENAME = 'REVIEW'"));
    // A table made later shows up at once.
    db.execute("CREATE TABLE LATE_ONE (A INTEGER)");
    // Firebird finishes creating a table at commit, so the definition is committed before the
    // catalogue is asked for it.
    db.commitRetaining();
    QVERIFY(db.exists("SELECT 1 FROM TABLEINFO WHERE TABLENAME = 'LATE_ONE'"));
}

// FILELIST names every table archives carry, review tables carry REVKEY (a
// transfer selects them by it), and only work tables and local logs stay out.
void TestSchema::archiveTableList() {
    TestDb t;
    Database& db = t.db();
    // The offending names are gathered in a list instead of being counted, so that a failed
    // comparison prints which tables are wrong. The other lists in this test work the same way.
    QStringList unknown;
    for (const auto& r : db.rows("SELECT F.FILENAME FROM FILELIST F WHERE NOT EXISTS "
                                 "(SELECT 1 FROM TABLEINFO T WHERE T.TABLENAME = F.FILENAME)"))
        unknown << r.value(0).toString();
    QCOMPARE(unknown, QStringList());
    // Looks from the other side: tables that FILELIST doesn't mention. A new table must be added
    // either to FILELIST or to the list expected below, so leaving it out of archives has to be a
    // deliberate step.
    QStringList left;
    for (const auto& r :
         db.rows("SELECT T.TABLENAME FROM TABLEINFO T WHERE NOT EXISTS "
                 "(SELECT 1 FROM FILELIST F WHERE F.FILENAME = T.TABLENAME) ORDER BY 1"))
        left << r.value(0).toString();
    // The lists are compared by position, which is why the query sorts by name.
    QCOMPARE(left, QStringList({"DB_VERSION", "EXCEPTIONS", "HFTEMP", "HRSONDUTY", "NOTE_TEMP"}));
    // Covers only rows with BACKUP "Y", the review tables; reference tables have BACKUP "N" and
    // need no REVKEY.
    QStringList noKey;
    for (const auto& r :
         db.rows("SELECT F.FILENAME FROM FILELIST F WHERE F.BACKUP = 'Y' AND NOT EXISTS "
                 "(SELECT 1 FROM RAVLOCOLUMNINFO C WHERE C.TABLENAME = F.FILENAME "
                 "AND C.COLUMNNAME = 'REVKEY')"))
        noKey << r.value(0).toString();
    QCOMPARE(noKey, QStringList());
    // Reference data loads before the reviews, REVIEW before its child tables.
    QVERIFY(db.value("SELECT MAX(IMPORTORDER) FROM FILELIST WHERE BACKUP = 'N'").toInt() <
            db.value("SELECT MIN(IMPORTORDER) FROM FILELIST WHERE BACKUP = 'Y'").toInt());
    // Loading by IMPORTORDER, the parent row has to be there before rows that belong to it.
    QCOMPARE(
        db.value("SELECT FIRST 1 FILENAME FROM FILELIST WHERE BACKUP = 'Y' ORDER BY IMPORTORDER")
            .toString(),
        QString("REVIEW"));
}

// Rows inserted without their key get distinct keys from a generator.
void TestSchema::generatedKeys_data() {
    // The inserts leave the key column out on purpose; naming it would bypass what is being
    // tested.
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("keyQuery");
    QTest::newRow("table of violations")
        << "INSERT INTO VIOLATIONS_DISCOVERED (REVKEY, SECTION1) VALUES ('K1', '392.2')"
        << "SELECT VIOL_DISC_ID FROM VIOLATIONS_DISCOVERED WHERE REVKEY = 'K1'";
    QTest::newRow("false-log documents") << "INSERT INTO HRSFDOC (REVKEY, DRKEY, DATE_, DOCTYPE) "
                                            "VALUES ('K1', '00001', '2026-03-02', 'Fuel')"
                                         << "SELECT DOC_ID FROM HRSFDOC WHERE REVKEY = 'K1'";
    QTest::newRow("drug findings")
        << "INSERT INTO DRUGWKS_DRIVERVIOLATIONS (REVKEY, DRKEY) VALUES ('K1', '00001')"
        << "SELECT REC_ID FROM DRUGWKS_DRIVERVIOLATIONS WHERE REVKEY = 'K1'";
}

void TestSchema::generatedKeys() {
    QFETCH(QString, insert);
    QFETCH(QString, keyQuery);
    TestDb t;
    t.db().execute(insert);
    // The same statement again, so the two rows are alike in all they state and only a generated
    // key can tell them apart.
    t.db().execute(insert);
    const auto rows = t.db().rows(keyQuery);
    QCOMPARE(rows.size(), 2);
    // Nulls are ruled out first, because toInt() turns a null into 0 and the comparison below
    // would then judge a key that isn't there.
    QVERIFY(!rows[0].value(0).isNull() && !rows[1].value(0).isNull());
    QVERIFY(rows[0].value(0).toInt() != rows[1].value(0).toInt());
}

// One hours rule per finding kind for a review with hours drivers: the
// checked count sums the hours drivers' checked column only.
void TestSchema::hoursRules() {
    TestDb t;
    Database& db = t.db();
    const char* ins =
        "INSERT INTO DRDATA (REVKEY, DRKEY, HRS, C10F, V10F) VALUES ('K1', :D, :H, :C, :V)";
    // Drivers 1 and 2 are on the hours worksheet (HRS "T") with 3 and 4 checked; driver 3 is not
    // and has 9. The sum has to be 3 + 4 = 7, while 16 would mean that driver 3 was counted.
    db.execute(ins, {{"D", "00001"}, {"H", "T"}, {"C", 3}, {"V", 1}});
    db.execute(ins, {{"D", "00002"}, {"H", "T"}, {"C", 4}, {"V", 0}});
    db.execute(ins, {{"D", "00003"}, {"H", "F"}, {"C", 9}, {"V", 9}});
    const auto rows = db.rows(
        "SELECT WORKSHEETTABLE, WORKSHEETFIELDVALUE, COUNTVIOLDSCFLD, VKEY FROM HOS_VIOLATIONS "
        "WHERE REVKEY = 'K1' AND WORKSHEETFIELDNAME = 'C10F'");
    // Two hours drivers still give one row, as the rule belongs to the review and not to the
    // driver.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(0).toString(), QString("HOS_VIOLATIONS"));
    QCOMPARE(rows[0].value(1).toString(), QString("7"));
    // This column holds the name of the field with the discovered count, not the count itself.
    QCOMPARE(rows[0].value(2).toString(), QString("V10F"));
    QCOMPARE(
        rows[0].value(3).toString(),
        db.value("SELECT VKEY FROM HOS_VTYPES WHERE VTYPE = '10' AND ALASKA = '0'").toString());
    // The nominal false-log rule carries its special field name.
    QVERIFY(db.exists(
        "SELECT 1 FROM HOS_VIOLATIONS WHERE REVKEY = 'K1' AND WORKSHEETFIELDNAME = 'CFLNF'"));
    // A review without drivers gets no rules at all, not rules with a sum of 0.
    QVERIFY(!db.exists("SELECT 1 FROM HOS_VIOLATIONS WHERE REVKEY = 'OTHER'"));
}

// Every kind's rule of every review carries the sum of its own checked
// column over the review's hours drivers, in the order of the kinds; a kind
// without a violation key gives no rule, and with no key at all there is no
// rule. The view's file, run as an upgrade script on an existing database,
// leaves the same rows.
void TestSchema::hoursRulesEveryKind() {
    // One line of expectation for a kind: "type" finds its row in HOS_VTYPES, "field" and
    // "discovered" are names the view must report, and "checked" is the column it must sum. The
    // field and the summed column are separate because they differ for FN.
    struct Kind {
        const char* type;
        const char* field;
        const char* discovered;
        const char* checked;
    };
    // The order is part of the expectation, since the view's rows are compared with this array by
    // position. FN reports the field CFLNF but sums CFLF, the same column as FL.
    const Kind kinds[] = {{"10", "C10F", "V10F", "C10F"},   {"11", "C11F", "V11F", "C11F"},
                          {"14", "C14F", "V14F", "C14F"},   {"15", "C15F", "V15F", "C15F"},
                          {"70", "C70F", "V70F", "C70F"},   {"60", "C60F", "V60F", "C60F"},
                          {"7B", "C7BF", "V7BF", "C7BF"},   {"6B", "C6BF", "V6BF", "C6BF"},
                          {"ML", "CMLF", "VMLF", "CMLF"},   {"FL", "CFLF", "VFLF", "CFLF"},
                          {"FN", "CFLNF", "VFLNF", "CFLF"}, {"FM", "CFMF", "VFMF", "CFMF"},
                          {"DM", "CDMF", "VDMF", "CDMF"},   {"DR", "CDRF", "VDRF", "CDRF"},
                          {"DI", "CDIF", "VDIF", "CDIF"},   {"DS", "CDSF", "VDSF", "CDSF"},
                          {"DC", "CDCF", "VDCF", "CDCF"}};
    TestDb t;
    Database& db = t.db();
    // Each driver's checked columns differ, so that a kind reading another
    // kind's column shows; one driver is outside the hours worksheet, one
    // review has only such a driver.
    QStringList checkedColumns;
    // FL and FN share CFLF, so the 17 kinds give 16 columns. A column named twice would make the
    // INSERT below invalid.
    for (const Kind& k : kinds)
        if (!checkedColumns.contains(QLatin1String(k.checked)))
            checkedColumns << QLatin1String(k.checked);
    // Gives column number i the value base + i, so neighbouring columns of a driver differ by one.
    const auto addDriver = [&](const QString& rev, const QString& dr, const QString& hrs,
                               int base) {
        // The column names are the test's own; every value is bound.
        QStringList names;
        Params params{{"REVKEY", rev}, {"DRKEY", dr}, {"HRS", hrs}};
        for (qsizetype i = 0; i < checkedColumns.size(); ++i) {
            // Builds the placeholder list in step with the column list; each placeholder has the
            // name of its column, which is also the key under which the value is bound.
            names << QLatin1Char(':') + checkedColumns[i];
            params.insert(checkedColumns[i], base + int(i));
        }
        db.execute(QStringLiteral("INSERT INTO DRDATA (REVKEY, DRKEY, HRS, %1) VALUES (:REVKEY, "
                                  ":DRKEY, :HRS, %2)")
                       .arg(checkedColumns.join(u','), names.join(u',')),
                   params);
    };
    // For K1 the sum of column i is (1 + i) + (20 + i) = 21 + 2i: C10F gives 21, C11F 23 and CFLF,
    // at index 9, gives 39. No two columns share a sum, so a mix-up can't pass. The third driver's
    // 300 would stand out if it were counted.
    addDriver("K1", "00001", "T", 1);
    addDriver("K1", "00002", "T", 20);
    addDriver("K1", "00003", "F", 300);
    addDriver("K2", "00001", "T", 40);
    // K3 has only a driver outside the hours worksheet, so it must produce no rule even though its
    // columns are filled.
    addDriver("K3", "00001", "F", 5);
    // One kind without a key gives no rule.
    db.execute("UPDATE HOS_VTYPES SET VKEY = NULL WHERE VTYPE = '14' AND ALASKA = '0'");
    // Works the rows out from DRDATA and HOS_VTYPES, one kind at a time, without touching the
    // view. Both sides thus start from the same data but reach the result by different queries.
    const auto expected = [&](const QString& rev) {
        QList<QStringList> out;
        for (const Kind& k : kinds) {
            const QVariant vkey =
                db.value("SELECT FIRST 1 VKEY FROM HOS_VTYPES WHERE VTYPE = :T AND ALASKA = '0'",
                         {{"T", QString::fromLatin1(k.type)}});
            // Leaves out kinds without a key, such as 14 after the update above, just as the view
            // has to.
            if (vkey.isNull())
                continue;
            const QString sum =
                db.value(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM DRDATA WHERE REVKEY = "
                                        ":R AND HRS = 'T'")
                             .arg(QLatin1String(k.checked)),
                         {{"R", rev}})
                    .toString();
            // The nine values stand in the view's column order, because actual() selects with an
            // asterisk. Reordering the view's columns would therefore fail the test.
            out << QStringList{rev, vkey.toString(), "HOS_VIOLATIONS", k.field,  sum,
                               "F", "DRDATA",        k.discovered,     k.checked};
        }
        return out;
    };
    const auto actual = [&](const QString& rev) {
        QList<QStringList> out;
        // There is deliberately nothing here that sorts: the order in which the view delivers its
        // rows is one of the things compared.
        for (const QVariantList& r :
             db.rows("SELECT * FROM HOS_VIOLATIONS WHERE REVKEY = :R", {{"R", rev}})) {
            QStringList row;
            for (const QVariant& v : r) row << v.toString();
            out << row;
        }
        return out;
    };
    const auto check = [&] {
        const QList<QStringList> k1 = expected("K1");
        // Two empty lists would compare as equal, so the expectation itself must hold something
        // first.
        QVERIFY(k1.size() > 1);
        QCOMPARE(actual("K1"), k1);
        QCOMPARE(actual("K2"), expected("K2"));
        QVERIFY(actual("K3").isEmpty());
        // K1 and K2 get the same number of rules, as that depends only on which kinds have a key.
        // Twice that number in total means that K3 and unknown reviews add nothing.
        QCOMPARE(db.value("SELECT COUNT(*) FROM HOS_VIOLATIONS").toInt(), 2 * k1.size());
    };
    check();
    // A failed check inside the lambda returns only from the lambda. Without this test the
    // function would carry on and run the script on a state already known to be wrong.
    if (QTest::currentTestFailed())
        return;

    QTemporaryDir scripts;
    // The script is run from a temporary copy, so the .done file that the run leaves appears there
    // and not in the source tree.
    QVERIFY(QFile::copy(QStringLiteral(RAVLO_TEST_DATA_DIR "/../../schema/812_hours_rules.sql"),
                        scripts.filePath("812_hours_rules.sql")));
    // The database already has the view, so this shows that the script can replace an existing
    // one.
    const UpgradeResult run = RunUpgradeScripts(db, scripts.path(), false);
    QVERIFY2(run.failed.isEmpty(), qPrintable(run.log.join(u'\n')));
    QCOMPARE(run.applied.size(), 1);
    QVERIFY(QFile::exists(scripts.filePath("812_hours_rules.done")));
    // Repeats the full comparison on the same drivers and keys, so any difference now would come
    // from the script.
    check();
    if (QTest::currentTestFailed())
        return;

    // No kind with a key: no rule, not a row without one.
    db.execute("UPDATE HOS_VTYPES SET VKEY = NULL");
    QVERIFY(!db.exists("SELECT 1 FROM HOS_VIOLATIONS"));
}

// A drug finding holds only while its condition does; a questionnaire answer
// "T" gives a rule without a count table.
void TestSchema::drugFindingsAndRules() {
    TestDb t;
    Database& db = t.db();
    // TRIPDATE and COLLECTALCOHOL get the same date and COLLECTDRUG stays null, so only the
    // missing drug specimen is left to be found.
    db.execute(
        "INSERT INTO DRUGWKS_DRIVERVIOLATIONS (REVKEY, DRKEY, VIOLATIONTYPE, TRIPDATE, "
        "COLLECTALCOHOL) "
        "VALUES ('K1', '00001', 'A', :T, :T)",
        {{"T", QDate(2026, 3, 2)}});
    // Question 12 is answered "T" and question 1 "F" below; only the first may give a rule.
    db.execute(
        "INSERT INTO DRUGWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER, DRKEY) VALUES ('K1', 12, 'T', "
        "'00001')");
    db.execute("INSERT INTO DRUGWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER) VALUES ('K1', 1, 'F')");
    QStringList findings;
    for (const auto& r :
         db.rows("SELECT WORKSHEETFIELDVALUE FROM DRUGWKS_VIOLATIONS WHERE REVKEY = 'K1' "
                 "AND COUNTTABLENAME = 'DRUGWKS_DRIVERVIOLATIONS' ORDER BY 1"))
        findings << r.value(0).toString();
    QCOMPARE(findings, QStringList({"COLLECTDRUG"}));  // the alcohol specimen was collected
    const QString randomKey =
        db.value("SELECT VKEY FROM DRUGWKS_QUESTIONS WHERE KEYQUESTION = 12").toString();
    // Rules from answers have no count table, and the null in COUNTTABLENAME is how this test
    // tells them from the findings above.
    QVERIFY(
        db.exists("SELECT 1 FROM DRUGWKS_VIOLATIONS WHERE REVKEY = 'K1' AND VKEY = :V AND "
                  "COUNTTABLENAME IS NULL",
                  {{"V", randomKey}}));
    // The count of 1 shows that the "F" answer gave no rule; the check before it would pass even
    // with extra rows.
    QCOMPARE(db.value("SELECT COUNT(*) FROM DRUGWKS_VIOLATIONS WHERE REVKEY = 'K1' AND "
                      "COUNTTABLENAME IS NULL")
                 .toInt(),
             1);
    QCOMPARE(db.value("SELECT COUNT(*) FROM DRUGWKS_DETAIL WHERE REVKEY = 'K1'").toInt(), 2);
    // Filling in the missing date removes the last condition, so the finding disappears without
    // any row being deleted: the view works it out anew at each query.
    db.execute("UPDATE DRUGWKS_DRIVERVIOLATIONS SET COLLECTDRUG = TRIPDATE WHERE REVKEY = 'K1'");
    QVERIFY(!db.exists("SELECT 1 FROM DRUGWKS_FINDING_ROWS WHERE REVKEY = 'K1'"));
}

void TestSchema::profileDriversAndAuditStatus() {
    TestDb t;
    Database& db = t.db();
    db.execute(
        "INSERT INTO PROFILE_CRASHES_DRIVERS (REVKEY, KEY_CRASH_DRIVER, REPORT_NUMBER, "
        "DRIVER_LAST_NAME, "
        "DRIVER_FIRST_NAME) VALUES ('K1', 1000, 'R1', 'DOE', 'JANE')");
    // The inspection and its driver are inserted with the same report number, I1. The driver row
    // has no level or out-of-service count of its own, so the 2 and the 1 checked below must come
    // from the inspection.
    db.execute(
        "INSERT INTO PROFILE_INSPECTIONS (REVKEY, KEY_INSPECTION, REPORT_NUMBER, INSP_LEVEL_CODE, "
        "TOTAL_OOS) "
        "VALUES ('K1', 1, 'I1', '2', 1)");
    db.execute(
        "INSERT INTO PROFILE_INSPECTIONS_DRIVERS (REVKEY, KEY_INSPECTION_DRIVER, REPORT_NUMBER, "
        "DRIVER_LAST_NAME, DRIVER_FIRST_NAME) VALUES ('K1', 10000, 'I1', 'ROE', 'RICHARD')");
    // Ties driver 00007 to the crash driver through the source name and the profile key 1000. The
    // inspection driver gets no such row, so its DRKEY has to be null.
    db.execute(
        "INSERT INTO DRDATA (REVKEY, DRKEY, PROFILE_SOURCE, PROFILE_KEY) VALUES ('K1', '00007', "
        "'Accident', 1000)");
    const auto rows = db.rows(
        "SELECT SOURCE, DRIVER_NAME, DRKEY, INSPECTION_LEVEL, TOTAL_OOS FROM PROFILE_DRIVERS "
        "WHERE REVKEY = 'K1' ORDER BY KEY_DRIVER");
    // Both drivers must appear, including the one without a DRDATA row; a view that demanded a
    // match there would return only one.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].value(0).toString(), QString("Accident"));
    QCOMPARE(rows[0].value(1).toString(), QString("DOE, JANE"));
    QCOMPARE(rows[0].value(2).toString(), QString("00007"));
    QCOMPARE(rows[1].value(0).toString(), QString("Inspection"));
    QVERIFY(rows[1].value(2).isNull());
    QCOMPARE(rows[1].value(3).toString(), QString("2"));
    QCOMPARE(rows[1].value(4).toInt(), 1);

    // Audits only; uploaded audits count as printed.
    const char* ins =
        "INSERT INTO REVIEW (REVKEY, REVTYPE, REVTYPE2, S_COMPLETE) VALUES (:K, :T, 'N', :S)";
    // Three cases for the status view: A1 has "M" and must show as "P", A2 has "I" and must show
    // an empty status, and C1 is not of type A and must not appear even though its own status is
    // "P".
    db.execute(ins, {{"K", "A1"}, {"T", "A"}, {"S", "M"}});
    db.execute(ins, {{"K", "A2"}, {"T", "A"}, {"S", "I"}});
    db.execute(ins, {{"K", "C1"}, {"T", "C"}, {"S", "P"}});
    const auto audits =
        db.rows("SELECT REVKEY, STATUSCODE, AUDITTYPE FROM RPTSAFTYAUDITSTATUS ORDER BY REVKEY");
    QCOMPARE(audits.size(), 2);
    QCOMPARE(audits[0].value(1).toString(), QString("P"));
    QCOMPARE(audits[1].value(1).toString(), QString(""));
    // The audit type is the sub-type stored in REVTYPE2, which the insert sets to "N".
    QCOMPARE(audits[0].value(2).toString(), QString("N"));
}

// Runs with a core application only, as nothing here needs a window system, so the test also works
// on a machine without a display.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
