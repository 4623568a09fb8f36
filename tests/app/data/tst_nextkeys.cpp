#include <QTest>

#include <functional>

#include "TestDb.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "review/parta/AddressStore.h"
#include "worksheets/accident/TdmACCWks.h"
#include "worksheets/dq/TdmDQWorksheet.h"

// Keys taken as the next number over a table or a review: another program
// (a second attachment) takes the number this one is about to write, and this
// one's row takes the next number instead, without a word; a key violation
// on anything but the key reaches the caller as it came.
class TestNextKeys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void takenKeyGivesWayToTheNext_data();
    void takenKeyGivesWayToTheNext();
    void otherViolationsStayAsTheyCame();

private:
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Database> m_other;
};

namespace {
const QString kRev = QStringLiteral("NEXTKEYS00001");

// One place that takes keys as the next number: how the other program takes
// the key this one is about to write, how this one adds its row (its key
// chosen before, for a dataset, as a window does when the row is made) and
// how many rows of the key's table this one's review ends with.
struct KeyPlace {
    const char* name;
    // The other program's row with that key.
    std::function<void(Database&, const QVariant& key)> takeFirst;
    // This program adds its row; the other one takes the key meanwhile
    // (takeFirst given the key this one chose).
    std::function<void(Database&, const std::function<void(const QVariant&)>& meanwhile)> add;
    // This program's rows of the key's table.
    QString mine;
    // The other program's row with key :K.
    QString theirs;
    // The key is read right before the write (a statement), not when the
    // row was made: only a row the other's step still holds can meet it.
    bool readAtWrite = false;
};

const QList<KeyPlace>& places() {
    static const QList<KeyPlace> list = {
        {"address a review requires (statements)",
         [](Database& other, const QVariant& key) {
             other.execute(
                 "insert into ADDRESSES (KEY_ADDRESS, KEY_ADDRESS_TYPE, REVKEY) values "
                 "(:K, 1, 'THEIRS')",
                 {{"K", key}});
         },
         [](Database& db, const std::function<void(const QVariant&)>& meanwhile) {
             db.execute("update REVIEW set REVTYPE = 'A' where REVKEY = :R", {{"R", kRev}});
             meanwhile(TdmRavloFrm::NextAddressKey(db));
             QVERIFY(AddressStore::AddRequiredAddresses(db, kRev) > 0);
         },
         "select count(*) from ADDRESSES where REVKEY = 'NEXTKEYS00001'",
         "select count(*) from ADDRESSES where KEY_ADDRESS = :K and REVKEY = 'THEIRS'", true},
        {"accident of a review (a list's new row)",
         [](Database& other, const QVariant& key) {
             other.execute(
                 "insert into ACCIDENTWKS_DATA (REVKEY, KEY_ACCIDENT, REPORT_NUMBER) "
                 "values (:R, :K, 'THEIRS')",
                 {{"R", kRev}, {"K", key}});
         },
         [](Database& db, const std::function<void(const QVariant&)>& meanwhile) {
             TdmACCWks dm(nullptr, &db, kRev);
             dm.tbAccidents->append();
             dm.tbAccidents->setValue("REPORT_NUMBER", "MINE");
             meanwhile(dm.tbAccidents->value("KEY_ACCIDENT"));
             dm.tbAccidents->post();
         },
         "select count(*) from ACCIDENTWKS_DATA where REPORT_NUMBER = 'MINE'",
         "select count(*) from ACCIDENTWKS_DATA where KEY_ACCIDENT = :K and REPORT_NUMBER = "
         "'THEIRS'"},
        {"question of the whole table (a text key)",
         [](Database& other, const QVariant& key) {
             other.execute(
                 "insert into DQWORKSHEET_QUESTIONS (KEYQUESTION, QUESTION) values (:K, 'THEIRS')",
                 {{"K", key}});
         },
         [](Database& db, const std::function<void(const QVariant&)>& meanwhile) {
             TdmDQWorksheet dm(nullptr, &db);
             dm.qyDQWorksheet_Questions->open();
             dm.qyDQWorksheet_Questions->append();
             dm.qyDQWorksheet_Questions->setValue("QUESTION", "MINE");
             meanwhile(dm.qyDQWorksheet_Questions->value("KEYQUESTION"));
             dm.qyDQWorksheet_Questions->post();
             QCOMPARE(dm.CurrentQuestionKey, dm.qyDQWorksheet_Questions->value("KEYQUESTION"));
         },
         "select count(*) from DQWORKSHEET_QUESTIONS where QUESTION = 'MINE'",
         "select count(*) from DQWORKSHEET_QUESTIONS where KEYQUESTION = :K and QUESTION = "
         "'THEIRS'"},
        {"custom recommendation (a list's own numbering)",
         [](Database& other, const QVariant& key) {
             other.execute(
                 "insert into RCMDCUST (RCMDKEY, SHORTTEXT, RCMDTEXT) values (:K, 'THEIRS', 'x')",
                 {{"K", key}});
         },
         [](Database& db, const std::function<void(const QVariant&)>& meanwhile) {
             TdmRavloMain dm(db);
             dm.qyRcmdCust->open();
             dm.qyRcmdCust->append();
             dm.qyRcmdCust->setValue("SHORTTEXT", "MINE");
             dm.qyRcmdCust->setValue("RCMDTEXT", "mine");
             meanwhile(dm.qyRcmdCust->value("RCMDKEY"));
             dm.qyRcmdCust->post();
         },
         "select count(*) from RCMDCUST where SHORTTEXT = 'MINE'",
         "select count(*) from RCMDCUST where RCMDKEY = :K and SHORTTEXT = 'THEIRS'"},
    };
    return list;
}
}  // namespace

void TestNextKeys::init() {
    m_t = std::make_unique<TestDb>();
    m_t->db().execute("insert into REVIEW (REVKEY, NAME_) values (:R, 'Next keys')", {{"R", kRev}});
    m_t->db().commitRetaining();
    m_other = m_t->attachAgain();
}

void TestNextKeys::cleanup() {
    m_other.reset();
    m_t.reset();
}

void TestNextKeys::takenKeyGivesWayToTheNext_data() {
    QTest::addColumn<int>("place");
    // The other program's row is committed before this one writes, or
    // still held by its step (its commit comes after this one's write).
    QTest::addColumn<bool>("committed");
    for (int i = 0; i < places().size(); ++i)
        for (const bool committed : {true, false})
            if (!committed || !places()[i].readAtWrite)
                QTest::addRow("%s, the other's row %s", places()[i].name,
                              committed ? "committed" : "held by its step")
                    << i << committed;
}

void TestNextKeys::takenKeyGivesWayToTheNext() {
    QFETCH(int, place);
    QFETCH(bool, committed);
    const KeyPlace& p = places()[place];
    Database& db = m_t->db();
    QVariant theirs;
    QString failure;
    try {
        p.add(db, [&](const QVariant& key) {
            theirs = key;
            p.takeFirst(*m_other, key);
            if (committed)
                m_other->commitRetaining();
        });
        db.commitRetaining();
    } catch (const RavloError& e) {
        failure = e.message();
    }
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(theirs.isValid());
    if (!committed)
        m_other->commitRetaining();
    // Both rows stand: the other's with the key it took, this one's with
    // another.
    auto reader = m_t->attachAgain();
    QVERIFY(reader->value(p.mine).toInt() >= 1);
    QCOMPARE(reader->value(p.theirs, {{"K", theirs}}).toInt(), 1);
}

// A violation of a unique key on another column than the key is the user's
// own duplicate: it is not taken for a race, and says what it is.
void TestNextKeys::otherViolationsStayAsTheyCame() {
    Database& db = m_t->db();
    int tries = 0;
    try {
        InsertWithNextKey(
            db, QStringLiteral("KEY_ADDRESS"),
            [&](const QVariantList&) {
                ++tries;
                return QVariant(7);
            },
            [&](const QVariant&) {
                db.execute("insert into REVIEW (REVKEY, NAME_) values (:R, 'again')",
                           {{"R", kRev}});
            });
        QFAIL("the duplicate review was written");
    } catch (const DbError& e) {
        QVERIFY(e.isDuplicateKey());
    }
    QCOMPARE(tries, 1);
}

QTEST_MAIN(TestNextKeys)
#include "tst_nextkeys.moc"
