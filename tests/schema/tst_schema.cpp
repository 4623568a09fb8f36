#include <QtTest>

#include "TestDb.h"

// The shipped database: its tables, keys and reference rows.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void tablesExistAndSelect_data();
    void tablesExistAndSelect();
    void duplicateKeysRefused_data();
    void duplicateKeysRefused();
    void referenceRows_data();
    void referenceRows();
    void textKeepsBlanks();
    void catalogueViews();
};

static const QStringList kTables = {
    // review data
    "REVIEW", "MEMO", "NOTE", "NOTE_TEMP", "ADDRESSES", "PDFTRACKING", "PTACARGO", "VIOLDATA",
    "DRDATA", "RCMDDATA", "SADATA",
    // catalogues and reference data
    "VIOLUS", "VIOLST", "VIOLCM", "SAREF", "STATES", "REVIEW_TYPES", "AUDIT_TYPES", "STATUS_TYPES",
    "SECTCHK", "SPELL_CHECK",
    // housekeeping
    "EXCEPTIONS", "FILELIST"};

void TestSchema::tablesExistAndSelect_data() {
    QTest::addColumn<QString>("table");
    for (const QString& t : kTables) QTest::newRow(qPrintable(t)) << t;
}

void TestSchema::tablesExistAndSelect() {
    QFETCH(QString, table);
    TestDb t;
    QVERIFY(t.db().tableExists(table));
    QVERIFY(t.db().exists("SELECT 1 FROM TABLEINFO WHERE TABLENAME = :T", {{"T", table}}));
    const QVariant n =
        t.db().value(QString("SELECT COUNT(*) FROM %1").arg(t.db().checkedTable(table)));
    QVERIFY(n.isValid());
}

// Each row: a statement and its values; running it twice must fail the
// second time, and running it once with `other` must succeed (the key is
// exactly what is declared, not wider).
void TestSchema::duplicateKeysRefused_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QVariantMap>("other");
    QTest::newRow("VIOLDATA review, side, key, source")
        << "INSERT INTO VIOLDATA (REVKEY, FEDSTATE, VKEY, SOURCE) VALUES (:R, :F, :V, :S)"
        << QVariantMap{{"R", "K1"}, {"F", "F"}, {"V", "392.  2                  1"}, {"S", "US"}}
        << QVariantMap{{"R", "K1"}, {"F", "F"}, {"V", "392.  2                  1"}, {"S", "XX"}};
    QTest::newRow("VIOLST key and state") << "INSERT INTO VIOLST (VKEY, STATE) VALUES (:V, :S)"
                                          << QVariantMap{{"V", "392.  2  1"}, {"S", "ZZ"}}
                                          << QVariantMap{{"V", "392.  2  1"}, {"S", "TX"}};
    QTest::newRow("ADDRESSES key over the whole table")
        << "INSERT INTO ADDRESSES (KEY_ADDRESS, REVKEY) VALUES (:K, :R)"
        << QVariantMap{{"K", 7}, {"R", "A"}} << QVariantMap{{"K", 8}, {"R", "A"}};
    QTest::newRow("ADDRESSES same key in another review")
        << "INSERT INTO ADDRESSES (KEY_ADDRESS, REVKEY) VALUES (:K, :R)"
        << QVariantMap{{"K", 7}, {"R", "B"}} << QVariantMap{{"K", 9}, {"R", "B"}};
    QTest::newRow("PDFTRACKING review and sequence")
        << "INSERT INTO PDFTRACKING (REVKEY, SEQUENCE_NUMBER, REPORT_PART) VALUES (:R, :N, 'Combo')"
        << QVariantMap{{"R", "K1"}, {"N", 1}} << QVariantMap{{"R", "K1"}, {"N", 2}};
    QTest::newRow("NOTE review, source, item")
        << "INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2) VALUES (:R, :S, :S2)"
        << QVariantMap{{"R", "K1"}, {"S", "DL"}, {"S2", "00001"}}
        << QVariantMap{{"R", "K1"}, {"S", "DL"}, {"S2", "00002"}};
    QTest::newRow("DRDATA review and driver")
        << "INSERT INTO DRDATA (REVKEY, DRKEY) VALUES (:R, :D)"
        << QVariantMap{{"R", "K1"}, {"D", "00001"}} << QVariantMap{{"R", "K2"}, {"D", "00001"}};
    QTest::newRow("REVIEW key") << "INSERT INTO REVIEW (REVKEY) VALUES (:R)"
                                << QVariantMap{{"R", "HSZ000ZZ000AA"}}
                                << QVariantMap{{"R", "HSZ000ZZ000AB"}};
    QTest::newRow("STATES code") << "INSERT INTO STATES (STATE, COUNTRY) VALUES (:S, :C)"
                                 << QVariantMap{{"S", "TX"}, {"C", "MX"}}
                                 << QVariantMap{{"S", "Q1"}, {"C", "MX"}};
}

void TestSchema::duplicateKeysRefused() {
    QFETCH(QString, sql);
    QFETCH(QVariantMap, row);
    QFETCH(QVariantMap, other);
    TestDb t;
    // Reference rows may already hold the key; insert it only when new.
    try {
        t.db().execute(sql, row);
    } catch (const DbError&) {
    }
    QVERIFY_THROWS_EXCEPTION(DbError, t.db().execute(sql, row));
    t.db().execute(sql, other);
}

void TestSchema::referenceRows_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("Ontario is Canadian") << "SELECT COUNTRY FROM STATES WHERE STATE = :S"
                                         << QVariantMap{{"S", "ON"}} << QVariant("CA");
    QTest::newRow("Puerto Rico is US") << "SELECT COUNTRY FROM STATES WHERE STATE = :S"
                                       << QVariantMap{{"S", "PR"}} << QVariant("US");
    QTest::newRow("Texas name") << "SELECT STATENAME FROM STATES WHERE STATE = :S"
                                << QVariantMap{{"S", "TX"}} << QVariant("Texas");
    QTest::newRow("US states, DC and territories")
        << "SELECT COUNT(*) FROM STATES WHERE COUNTRY = :C" << QVariantMap{{"C", "US"}}
        << QVariant(56);
    QTest::newRow("Canadian provinces and territories")
        << "SELECT COUNT(*) FROM STATES WHERE COUNTRY = :C" << QVariantMap{{"C", "CA"}}
        << QVariant(13);
    QTest::newRow("Mexican states") << "SELECT COUNT(*) FROM STATES WHERE COUNTRY = :C"
                                    << QVariantMap{{"C", "MX"}} << QVariant(32);
    QTest::newRow("part 40 has no period") << "SELECT NODEC FROM SECTCHK WHERE PART = :P"
                                           << QVariantMap{{"P", "40."}} << QVariant("1");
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
    QTest::newRow("sample acute violation")
        << "SELECT CRITICAL FROM VIOLUS WHERE VKEY = :V"
        << QVariantMap{{"V", "387.  7(a)               1"}} << QVariant("A");
    QTest::newRow("sample critical violation")
        << "SELECT CRITICAL FROM VIOLUS WHERE VKEY = :V"
        << QVariantMap{{"V", "395.  8(a)               1"}} << QVariant("C");
    QTest::newRow("violation keys are 26 wide")
        << "SELECT COUNT(*) FROM VIOLUS WHERE CHAR_LENGTH(VKEY) <> :N" << QVariantMap{{"N", 26}}
        << QVariant(0);
}

void TestSchema::referenceRows() {
    QFETCH(QString, sql);
    QFETCH(QVariantMap, params);
    QFETCH(QVariant, expected);
    TestDb t;
    const QVariant got = t.db().value(sql, params);
    if (expected.typeId() == QMetaType::Int)
        QCOMPARE(got.toInt(), expected.toInt());
    else
        QCOMPARE(got.toString(), expected.toString());
}

// Text columns are VARCHAR: a single blank (the "question does not apply"
// mark) and trailing blanks of violation keys survive a round trip.
void TestSchema::textKeepsBlanks() {
    TestDb t;
    t.db().execute("INSERT INTO REVIEW (REVKEY, UNFIT_PLAC, PLACARD) VALUES ('K1', :B, :B)",
                   {{"B", " "}});
    QCOMPARE(t.db().value("SELECT UNFIT_PLAC FROM REVIEW WHERE REVKEY = 'K1'").toString(),
             QString(" "));
    t.db().execute("INSERT INTO REVIEW (REVKEY, UNFIT_PLAC) VALUES ('K2', :E)", {{"E", ""}});
    QCOMPARE(t.db().value("SELECT UNFIT_PLAC FROM REVIEW WHERE REVKEY = 'K2'").toString(),
             QString(""));
    const QString key = "392.  2                  1";
    t.db().execute(
        "INSERT INTO VIOLDATA (REVKEY, FEDSTATE, VKEY, SOURCE) VALUES ('K1', 'F', :V, 'US')",
        {{"V", key}});
    QCOMPARE(t.db().value("SELECT VKEY FROM VIOLDATA WHERE REVKEY = 'K1'").toString(), key);
}

void TestSchema::catalogueViews() {
    TestDb t;
    Database& db = t.db();
    // TABLEINFO: user tables only, without views or system relations.
    QVERIFY(db.exists("SELECT 1 FROM TABLEINFO WHERE TABLENAME = 'REVIEW'"));
    QVERIFY(!db.exists("SELECT 1 FROM TABLEINFO WHERE TABLENAME = 'TABLEINFO'"));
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
    db.commitRetaining();
    QVERIFY(db.exists("SELECT 1 FROM TABLEINFO WHERE TABLENAME = 'LATE_ONE'"));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
