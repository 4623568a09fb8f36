/*
 * Checks what CompanyWksData writes to and reads from the COMPANY_WKS_DATA row of one REVKEY, and
 * how it turns typed text into a number. Each test that needs a database makes its own TestDb, so
 * no test sees rows left by another. The row helper reads the table with plain SQL, which lets a
 * test compare what Write stored without relying on ReadCount. Each slot ending in _data feeds the
 * slot of the same name, which Qt Test runs once per data row.
 */
#include <QTest>

#include "TestDb.h"
#include "platform/db/DbError.h"
#include "worksheets/common/CompanyWksData.h"

class TestCompanyWksData : public QObject {
    Q_OBJECT
private slots:
    void writesOneRowAndKeepsOtherColumns();
    void refusesUnknownColumns();
    void readCount_data();
    void readCount();
    void checkedNumber_data();
    void checkedNumber();
};

namespace {
const QString kCompanyRev = QStringLiteral("CWD000000001");
QVariantList row(Database& db) {
    const auto rows = db.rows(
        QStringLiteral("select HHG_SHIPMENT_CHKD, HHG_LOSSDMG_CLAIM_CHKD, HM_SHIP_PAPER_CHKD, "
                       "ACC_NO_ACCIDENT_REGISTER from COMPANY_WKS_DATA where REVKEY = :R"),
        {{QStringLiteral("R"), kCompanyRev}});
    // Anything but exactly one row gives an empty list, so a missing row and a duplicated one both
    // fail a comparison with four values.
    return rows.size() == 1 ? rows.first() : QVariantList{};
}
}  // namespace

void TestCompanyWksData::writesOneRowAndKeepsOtherColumns() {
    TestDb t;
    Database& db = t.db();
    CompanyWksData::Write(db, kCompanyRev,
                          {{"HHG_SHIPMENT_CHKD", 3}, {"HHG_LOSSDMG_CLAIM_CHKD", 0}});
    // The two columns left out of the call stay null, which compares equal to an invalid
    // QVariant().
    QCOMPARE(row(db), (QVariantList{3, 0, QVariant(), QVariant()}));
    // A second worksheet writes its own columns on the same row.
    CompanyWksData::Write(db, kCompanyRev,
                          {{"hm_ship_paper_chkd", 7}, {"ACC_NO_ACCIDENT_REGISTER", "T"}});
    CompanyWksData::Write(db, kCompanyRev, {{"HHG_SHIPMENT_CHKD", 4}});
    // Only the first value went from 3 to 4; the 0, the 7 and the "T" of the earlier calls are
    // still there.
    QCOMPARE(row(db), (QVariantList{4, 0, 7, QStringLiteral("T")}));
    QCOMPARE(db.value(QStringLiteral("select count(*) from COMPANY_WKS_DATA where REVKEY = :R"),
                      {{QStringLiteral("R"), kCompanyRev}})
                 .toInt(),
             1);
    // A key with a quote is a value like any other.
    CompanyWksData::Write(db, QStringLiteral("O'BRIEN"), {{"HHG_SHIPMENT_CHKD", 1}});
    QCOMPARE(CompanyWksData::ReadCount(db, QStringLiteral("O'BRIEN"), "HHG_SHIPMENT_CHKD"), 1);
}

void TestCompanyWksData::refusesUnknownColumns() {
    TestDb t;
    QVERIFY_THROWS_EXCEPTION(DbError, CompanyWksData::Write(t.db(), kCompanyRev, {{"NO_SUCH", 1}}));
    QVERIFY_THROWS_EXCEPTION(
        DbError, CompanyWksData::Write(t.db(), kCompanyRev, {{"HHG_SHIPMENT_CHKD = 1 --", 1}}));
    QVERIFY_THROWS_EXCEPTION(DbError, CompanyWksData::ReadCount(t.db(), kCompanyRev, "x; drop"));
    // None of the refused calls above left a row behind.
    QVERIFY(row(t.db()).isEmpty());
}

void TestCompanyWksData::readCount_data() {
    QTest::addColumn<QVariant>("stored");  // invalid: no row
    QTest::addColumn<int>("count");
    QTest::newRow("no row") << QVariant() << 0;
    // A typed null still counts as valid, so readCount writes a row whose column is null instead
    // of skipping the write.
    QTest::newRow("null") << QVariant(QMetaType::fromType<int>()) << 0;
    QTest::newRow("number") << QVariant(12) << 12;
}

void TestCompanyWksData::readCount() {
    QFETCH(QVariant, stored);
    QFETCH(int, count);
    TestDb t;
    if (stored.isValid())
        CompanyWksData::Write(t.db(), kCompanyRev, {{"HM_TRAIN_RCRD_CHKD", stored}});
    QCOMPARE(CompanyWksData::ReadCount(t.db(), kCompanyRev, "HM_TRAIN_RCRD_CHKD"), count);
}

void TestCompanyWksData::checkedNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("digits") << "42" << 42;
    QTest::newRow("blanks") << " 7 " << 7;
    // One letter spoils the whole text: the result is 0, not the leading 4.
    QTest::newRow("letters") << "4a" << 0;
    // Eleven digits are more than a 32-bit int can hold, and the result is 0 rather than a wrapped
    // or clipped number.
    QTest::newRow("too long") << "99999999999" << 0;
}

void TestCompanyWksData::checkedNumber() {
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(CompanyWksData::CheckedNumber(text), number);
}

QTEST_GUILESS_MAIN(TestCompanyWksData)
#include "tst_companywksdata.moc"
