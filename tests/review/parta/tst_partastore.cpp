/*
 * Runs AddressStore and PartAStore against sample reviews and reads the tables back with SQL to
 * see what was really stored. Each test starts from a new ReviewSession, held in m_s, and reaches
 * its database through db(). Tests first change the rows they need, then call the store function,
 * then compare columns by position with the expected values. Several also look at rows or columns
 * that must stay untouched.
 */
#include <QTest>

#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "review/parta/AddressStore.h"
#include "review/parta/PartAStore.h"

namespace {
// The sample reviews differ in what they need: with type 5 required for audits, the P review gets
// that address and the N review does not. The compliance review stands for everything that is not
// an audit.
const QString kStoreAuditN = QStringLiteral("S44X60ZZ000AA");
const QString kStoreAuditP = QStringLiteral("S44X61ZZ000AA");
const QString kStoreCompliance = QStringLiteral("S44X63ZZ000AA");
}  // namespace

// The writes of Part A, its pickers and the address window, on the shared
// sample reviews.
class TestPartAStore : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test, and around each row of a test with a table.
    void init();
    void cleanup();
    void requiredAddresses_data();
    void requiredAddresses();
    void copyAddressOverwritesElevenColumns();
    void resetAddressKeepsCountry();
    void hmMarksRoundTrip();
    void carrierRemovalOfAnAudit();
    void shipperRemovalKeepsCarriedRole();
    void auditAnswersOnlyForAudits();
    void selectItems();
    void selectItemsRefusesOtherTables();
    void classAndCargoSelection();

private:
    // Valid only between init and cleanup, because m_s is null outside them.
    Database& db() { return m_s->dm().dbRavloData(); }
    QVariant value(const QString& sql, const Params& p = {}) { return db().value(sql, p); }
    // Owns the session. A reference taken from db() must not be kept past cleanup.
    std::unique_ptr<ReviewSession> m_s;
};

void TestPartAStore::init() {
    m_s = std::make_unique<ReviewSession>();
}

// Ends the session before the next init. Otherwise make_unique would build the new session while
// the old one still existed.
void TestPartAStore::cleanup() {
    m_s.reset();
}

// expectedTypes lists the address types in the order they are added.
void TestPartAStore::requiredAddresses_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expectedTypes");
    QTest::newRow("compliance review: 1 and 2") << kStoreCompliance << "1,2";
    QTest::newRow("audit N: type 5 skipped") << kStoreAuditN << "1,2";
    QTest::newRow("audit P: type 5 added") << kStoreAuditP << "1,2,5";
}

void TestPartAStore::requiredAddresses() {
    QFETCH(QString, key);
    QFETCH(QString, expectedTypes);
    // Makes type 5 a requirement for review type A. Both audits would qualify by type alone, so
    // the differing rows show that the subtype matters too.
    db().execute("insert into REVIEW_TYPE_ADDRESSES (REVTYPE, KEY_ADDRESS_TYPE) values ('A', 5)");
    // Types 1 and 2 must be missing, or there would be nothing to add.
    db().execute("delete from ADDRESSES where REVKEY = :K and KEY_ADDRESS_TYPE in (1, 2)",
                 {{"K", key}});
    // Taken after the delete, because the new keys are expected to follow the largest key still in
    // the table. It also separates new rows from old ones in the query below.
    const int max = value("select max(KEY_ADDRESS) from ADDRESSES").toInt();
    AddressStore::AddRequiredAddresses(db(), key);
    QStringList types;
    QList<int> keys;
    for (const QVariantList& r :
         db().rows("select KEY_ADDRESS_TYPE, KEY_ADDRESS, STREET from ADDRESSES where "
                   "REVKEY = :K and KEY_ADDRESS > :M order by KEY_ADDRESS",
                   {{"K", key}, {"M", max}})) {
        types << r.value(0).toString();
        keys << r.value(1).toInt();
        // Added addresses start blank; only their keys and type are filled in.
        QVERIFY(r.value(2).isNull());
    }
    QCOMPARE(types.join(','), expectedTypes);
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(keys.at(i), max + 1 + i);  // table-wide max + 1, consecutive
    // A second run finds nothing missing.
    QCOMPARE(AddressStore::AddRequiredAddresses(db(), key), 0);
}

void TestPartAStore::copyAddressOverwritesElevenColumns() {
    // The terminal address has no colonia, fax, e-mail or second phone: the
    // principal address gets those empty too.
    db().execute(
        "update ADDRESSES set COLONIA = 'X', FAX = '1', EMAIL = 'a@b', PHONE_TOLLFREE = '2' where "
        "KEY_ADDRESS = 10031");
    // The source address comes first, then the target: 24001 is copied over 10031.
    AddressStore::CopyAddress(db(), kStoreCompliance, 24001, 10031);
    const QVariantList row =
        db().rows(
                "select STREET, CITY, STATE, COLONIA, ZIP_CODE, COUNTRY, PHONE_MAIN, "
                "PHONE_TOLLFREE, FAX, EMAIL, CONTACT_NAME, KEY_ADDRESS_TYPE from ADDRESSES "
                "where KEY_ADDRESS = 10031")
            .value(0);
    // Must list the same eleven columns in the same order as the query above, since the loop
    // compares them by position. KEY_ADDRESS_TYPE is left out because it is not copied.
    const QVariantList source =
        db().rows(
                "select STREET, CITY, STATE, COLONIA, ZIP_CODE, COUNTRY, PHONE_MAIN, "
                "PHONE_TOLLFREE, FAX, EMAIL, CONTACT_NAME from ADDRESSES where "
                "KEY_ADDRESS = 24001")
            .value(0);
    for (int i = 0; i < 11; ++i) QCOMPARE(row.at(i).toString(), source.at(i).toString());
    // toString() makes null and empty text look alike, so this check is needed to show that the X
    // was replaced by null.
    QVERIFY(row.at(3).isNull());
    QCOMPARE(row.at(11).toInt(), 1);  // the type stays
    // Another review's address of the same key range is untouched.
    QCOMPARE(value("select STREET from ADDRESSES where KEY_ADDRESS = 10001").toString(),
             QStringLiteral("12 GRAIN ELEVATOR RD"));
}

// A reset empties the address but keeps the row: country, address type and owning review stay, so
// it can be filled in again.
void TestPartAStore::resetAddressKeepsCountry() {
    AddressStore::ResetAddress(db(), 24001);
    const QVariantList row = db().rows(
                                     "select STREET, CITY, STATE, ZIP_CODE, PHONE_MAIN, "
                                     "CONTACT_NAME, COUNTRY, KEY_ADDRESS_TYPE, "
                                     "REVKEY from ADDRESSES where KEY_ADDRESS = 24001")
                                 .value(0);
    // Covers the first six columns selected, STREET to CONTACT_NAME. The message gives the index
    // of the one that failed.
    for (int i = 0; i < 6; ++i) QVERIFY2(row.at(i).isNull(), qPrintable(QString::number(i)));
    QCOMPARE(row.at(6).toString(), QStringLiteral("US"));
    QCOMPARE(row.at(7).toInt(), 3);
    QCOMPARE(row.at(8).toString(), kStoreCompliance);
}

void TestPartAStore::hmMarksRoundTrip() {
    // The marks of every category, as the HM editor shows them.
    const auto shown = [this] {
        // Maps each category code to its marks in the fixed order C, S, B, N, so CB means carried
        // in bulk.
        QMap<QString, QString> out;
        for (const PartAStore::HmCategoryMarks& r :
             PartAStore::ReviewHmMarks(db(), kStoreCompliance))
            out.insert(r.code, QString(r.marks.carried ? "C" : "") + (r.marks.shipped ? "S" : "") +
                                   (r.marks.bulk ? "B" : "") + (r.marks.nonBulk ? "N" : ""));
        return out;
    };
    QMap<QString, QString> marks = shown();
    QCOMPARE(marks.value("1"), QStringLiteral("CB"));
    QCOMPARE(marks.value("5"), QStringLiteral("CSBN"));
    QCOMPARE(marks.value("2"), QString());  // another review's category
    // Reading the marks writes no row of the table every user shares (a row
    // written is a lock another user meets, and marks kept there are
    // another user's to overwrite).
    const qint64 since = db().value("select current_transaction from rdb$database").toLongLong();
    shown();
    // In Firebird RDB$RECORD_VERSION is the number of the transaction that last wrote a row. A
    // count of 0 from since onwards means that reading left HMREF alone.
    QCOMPARE(
        value("select count(*) from HMREF where RDB$RECORD_VERSION >= :T", {{"T", since}}).toInt(),
        0);
    // A working copy to edit, as an editor would. An empty text from CheckHmMarks means the marks
    // may be saved.
    QList<PartAStore::HmCategoryMarks> rows = PartAStore::ReviewHmMarks(db(), kStoreCompliance);
    QCOMPARE(PartAStore::CheckHmMarks(rows), QString());
    // 1 also shipped and non-bulk, 5 cleared, 7 newly carried in bulk.
    for (PartAStore::HmCategoryMarks& r : rows) {
        // Carried and bulk are already set from storage, so category 1 now has all four marks.
        if (r.code == "1")
            r.marks.shipped = r.marks.nonBulk = true;
        if (r.code == "5")
            r.marks = {};
        if (r.code == "7")
            r.marks.carried = r.marks.bulk = true;
    }
    PartAStore::SaveHmMarks(db(), kStoreCompliance, rows);
    // Category 1 with all four marks is stored as B and A, and 7 as C and B. Category 5 has no
    // marks left, so its row is gone.
    QCOMPARE(
        db().rows(
            "select HMCODE, HMCARRSHIP, HMPACKAGE from PTAHM where REVKEY = :K order by HMCODE",
            {{"K", kStoreCompliance}}),
        (QList<QVariantList>{{"1", "B", "A"}, {"7", "C", "B"}}));
    // Saving must not write to the shared table either; the marks belong in PTAHM.
    QCOMPARE(
        value("select count(*) from HMREF where RDB$RECORD_VERSION >= :T", {{"T", since}}).toInt(),
        0);
    // A carried category without packaging is refused before anything is stored.
    for (PartAStore::HmCategoryMarks& r : rows)
        if (r.code == "9")
            r.marks.carried = true;
    QCOMPARE(PartAStore::CheckHmMarks(rows),
             QStringLiteral("Any HM carried or shipped must indicate Bulk or Non-Bulk."));
}

// Removes the carrier side of an audit that also gives up its HM answers. The decision is filled
// in by hand, so the test covers only how it is applied.
void TestPartAStore::carrierRemovalOfAnAudit() {
    Table review(db(), "REVIEW");
    // The filter limits the open table to this one review; the function receives both open tables
    // along with the database.
    review.setFilterValues({{"REVKEY", kStoreAuditN}});
    review.setFiltered(true);
    review.open();
    Table ptaHm(db(), "PTAHM");
    ptaHm.setFilterValues({{"REVKEY", kStoreAuditN}});
    ptaHm.setFiltered(true);
    ptaHm.open();
    parta::HmRemoval removal;
    removal.carrierRemoved = true;
    removal.auditAnswersRemoved = true;
    PartAStore::ApplyOperationUncheck(db(), review, ptaHm, kStoreAuditN, removal, {}, "CAROPER4");
    const QVariantList r =
        db().rows(
                "select CAROPER4, CK397, CK171, CK180, PLACARD, UNFIT_PLAC, CAROPER1 from "
                "REVIEW where REVKEY = :K",
                {{"K", kStoreAuditN}})
            .value(0);
    // The positions follow the select list above: 0 is the unchecked column, now null, and 6 is
    // CAROPER1, another operation that has to keep its X.
    QVERIFY(r.at(0).isNull());
    QCOMPARE(r.at(1).toString(), QStringLiteral("N"));
    QCOMPARE(r.at(2).toString(), QStringLiteral("N"));
    QCOMPARE(r.at(3).toString(), QStringLiteral("N"));
    QVERIFY(r.at(4).isNull());
    QVERIFY(r.at(5).isNull());
    QCOMPARE(r.at(6).toString(), QStringLiteral("X"));
    // No HM row remains for this review, unlike the shipper removal below, which keeps the carried
    // ones.
    QCOMPARE(value("select count(*) from PTAHM where REVKEY = :K", {{"K", kStoreAuditN}}).toInt(),
             0);
    // Every answer 052-070 is cleared, 071 is kept.
    QCOMPARE(
        db().rows("select SAKEY, ANSWER, SA_COMMENT from SADATA where REVKEY = :K order by SAKEY",
                  {{"K", kStoreAuditN}}),
        (QList<QVariantList>{{"052", QVariant(), QVariant()},
                             {"070", QVariant(), QVariant()},
                             {"071", "1", "KEPT"}}));
    // The dataset shows what is stored.
    QVERIFY(review.value("CAROPER4").isNull());
}

void TestPartAStore::shipperRemovalKeepsCarriedRole() {
    // S_C is set to P so that its change to C can be seen afterwards.
    db().execute("update REVIEW set SHPOPER1 = 'X', S_C = 'P' where REVKEY = :K",
                 {{"K", kStoreCompliance}});
    Table review(db(), "REVIEW");
    review.setFilterValues({{"REVKEY", kStoreCompliance}});
    review.setFiltered(true);
    review.open();
    Table ptaHm(db(), "PTAHM");
    ptaHm.setFilterValues({{"REVKEY", kStoreCompliance}});
    ptaHm.setFiltered(true);
    ptaHm.open();
    parta::HmRemoval removal;
    removal.shipperRemoved = true;
    PartAStore::ApplyOperationUncheck(db(), review, ptaHm, kStoreCompliance, removal, {},
                                      "SHPOPER1");
    // The rows survive with the shipped part taken away: category 5 was both carried and shipped
    // and is now C, while category 1 was only carried and stays C.
    QCOMPARE(db().rows("select HMCODE, HMCARRSHIP from PTAHM where REVKEY = :K order by HMCODE",
                       {{"K", kStoreCompliance}}),
             (QList<QVariantList>{{"1", "C"}, {"5", "C"}}));
    QCOMPARE(
        value("select S_C from REVIEW where REVKEY = :K", {{"K", kStoreCompliance}}).toString(),
        QStringLiteral("C"));
    QCOMPARE(
        value("select CK397 from REVIEW where REVKEY = :K", {{"K", kStoreCompliance}}).toString(),
        QStringLiteral("N"));
}

// Answer 055 lies in the range 052-070 that is cleared for an audit. With type C the same call
// must leave it alone.
void TestPartAStore::auditAnswersOnlyForAudits() {
    db().execute("insert into SADATA (REVKEY, SAKEY, ANSWER) values (:K, '055', '1')",
                 {{"K", kStoreCompliance}});
    PartAStore::ClearAuditHmAnswers(db(), kStoreCompliance, "C");
    QCOMPARE(
        value("select ANSWER from SADATA where REVKEY = :K", {{"K", kStoreCompliance}}).toString(),
        QStringLiteral("1"));
}

// Follows the picker through one source: what it offers, what it inserts, and what it offers
// afterwards. The pair's first member is the item's key.
void TestPartAStore::selectItems() {
    const PartAStore::SelectItemsSource s = PartAStore::SelectItemsSources().first();
    const auto before = PartAStore::AvailableItems(db(), s, kStoreCompliance);
    for (const auto& item : before)
        QVERIFY(item.first.toInt() != 1 && item.first.toInt() != 2);  // the review has these
    QVERIFY(before.size() >= 2);
    // An empty selection inserts nothing, so the review keeps its two vehicles.
    PartAStore::InsertItems(db(), s, kStoreCompliance, {});
    QCOMPARE(value("select count(*) from VEHICLE_DATA where REVKEY = :K", {{"K", kStoreCompliance}})
                 .toInt(),
             2);
    PartAStore::InsertItems(db(), s, kStoreCompliance, {before.at(0).first, before.at(1).first});
    QCOMPARE(value("select count(*) from VEHICLE_DATA where REVKEY = :K", {{"K", kStoreCompliance}})
                 .toInt(),
             4);
    // Items just inserted are no longer offered, so the list is shorter by exactly those two.
    QCOMPARE(PartAStore::AvailableItems(db(), s, kStoreCompliance).size(), before.size() - 2);
    // A key with a quote is a value, never SQL.
    PartAStore::InsertItems(db(), s, "x' or '1'='1", {before.at(2).first});
    // Doubled quotes are how SQL writes a quote inside a text, so this looks for the key exactly
    // as it was passed in. One row shows it was stored as plain text.
    QCOMPARE(value("select count(*) from VEHICLE_DATA where REVKEY = 'x'' or ''1''=''1'").toInt(),
             1);
}

// Table and column names cannot be bound as SQL parameters the way values can, so a source with
// names other than the expected ones has to raise an exception.
void TestPartAStore::selectItemsRefusesOtherTables() {
    PartAStore::SelectItemsSource s = PartAStore::SelectItemsSources().first();
    s.refTable = "SILOG";
    QVERIFY_THROWS_EXCEPTION(std::exception, PartAStore::AvailableItems(db(), s, kStoreCompliance));
    // Starts again from a good source, so that the column name is the only thing wrong in the
    // second case.
    s = PartAStore::SelectItemsSources().first();
    s.dataKey = "KEY_VEHICLE_TYPE) values (1); --";
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             PartAStore::InsertItems(db(), s, kStoreCompliance, {1}));
}

void TestPartAStore::classAndCargoSelection() {
    // All codes on offer, in order. They are passed on as the list from which the selection was
    // made.
    const QStringList codes = PartAStore::ClassCodes(db());
    QCOMPARE(codes.first(), QStringLiteral("01"));
    // Nothing chosen that was not held before: only "01" and "21" go.
    PartAStore::SaveClassSelection(db(), kStoreCompliance, codes, {"02"});
    // Only the chosen class is left; it keeps its place while the deselected ones are deleted.
    QCOMPARE(
        db().rows("select CLASSCODE from PTACLASS where REVKEY = :K", {{"K", kStoreCompliance}}),
        (QList<QVariantList>{{"02"}}));
    // Deselecting "Other" deletes the row with its text.
    PartAStore::SaveCargoSelection(db(), kStoreCompliance, {"GF", "ZZ"});
    db().execute("update PTACARGO set CARGOOTHER = 'SAND' where CARGOCODE = 'ZZ' and REVKEY = :K",
                 {{"K", kStoreCompliance}});
    PartAStore::SaveCargoSelection(db(), kStoreCompliance, {"GF"});
    // The ZZ row is gone together with the text in CARGOOTHER, and GF, chosen both times, is there
    // once.
    QCOMPARE(
        db().rows("select CARGOCODE from PTACARGO where REVKEY = :K", {{"K", kStoreCompliance}}),
        (QList<QVariantList>{{"GF"}}));
}

// Creates an application object before the tests run, unlike the main macro used for the plain
// rules.
QTEST_MAIN(TestPartAStore)
#include "tst_partastore.moc"
