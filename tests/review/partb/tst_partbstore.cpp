/*
 * Runs the Part B database functions against the sample reviews: marking list rows used by a
 * review, reading states, groups and critical marks, finding the other form of a violation,
 * detecting a CFR equivalent in use, and saving to the custom list. Each test gets a new
 * ReviewFixture from init(), so it may change rows freely. The results are read back with SQL
 * through the same db(), and keys are built by storeKey() in the blank-filled form the tables
 * hold.
 */
#include <QTest>

#include "ReviewFixture.h"
#include "platform/db/Database.h"
#include "platform/io/RavloError.h"
#include "review/partb/PartBStore.h"

using namespace partb;

namespace {
const QString kReview = QStringLiteral("S44YEGZZ000AA");
// The blanks inside the stem belong to the key as well: "391. 51(a)" with its blank after the
// point is what the tables hold, while the section is shown as "391.51(a)".
QString storeKey(const QString& stem) {
    return stem.leftJustified(24, u' ') + QStringLiteral(" 1");
}
}  // namespace

// The database side of Part B on the shared sample reviews.
class TestPartBStore : public QObject {
    Q_OBJECT
private slots:
    void init() { m_f = std::make_unique<ReviewFixture>(); }
    void cleanup() { m_f.reset(); }
    void tagsFollowTheReview();
    void lookups();
    void conversionTakesFirstStateInKeyOrder();
    void typedAndCustomCountEachOther();
    void customSave();
    void customSaveFailureLeavesNothing();

private:
    Database& db() { return m_f->db(); }
    // The keys of the table's ticked rows in key order. Only the outer blanks are trimmed, so the
    // fill before the final "1" remains in the expected texts below.
    QStringList tagged(const QString& table) {
        QStringList out;
        for (const auto& r : db().rows(
                 QStringLiteral("select VKEY from %1 where TAG = 'T' order by VKEY").arg(table)))
            out << r.value(0).toString().trimmed();
        return out;
    }
    std::unique_ptr<ReviewFixture> m_f;
};

void TestPartBStore::tagsFollowTheReview() {
    db().execute("update VIOLUS set TAG = 'T'");  // stale marks of another review
    RefreshListTags(db(), kReview);
    // Federal rows by VKEY of "US" rows only: the state row stored under
    // 395.8(a) does not mark it; state and custom rows by VKEY2.
    QCOMPARE(tagged("VIOLUS"), QStringList{"391. 51(a)               1"});
    QCOMPARE(tagged("VIOLST"), QStringList{"MD 25-210                1"});
    QCOMPARE(tagged("VIOLCM"), QStringList{"390. 99(a)               1"});
    // For a review with no violations the refresh must also take marks away, leaving all three
    // lists without one.
    RefreshListTags(db(), QStringLiteral("S44YEHZZ000AA"));
    QVERIFY(tagged("VIOLUS").isEmpty() && tagged("VIOLST").isEmpty() && tagged("VIOLCM").isEmpty());
}

void TestPartBStore::lookups() {
    QCOMPARE(ListStates(db()), (QStringList{"MD", "VA"}));
    const QStringList titles = GroupFilterTitles(db());
    QVERIFY(!titles.contains("All Violations"));
    QVERIFY(titles.contains("Driver's Records"));
    QCOMPARE(GroupChoices(db()).first(), QStringLiteral("No Group"));
    QCOMPARE(FederalCritical(db(), storeKey("391. 51(a)")), QStringLiteral("C"));
    // A row without a mark and a key that is not in the list both give an empty text. The quote in
    // the key must be taken as data and not end the SQL string.
    QCOMPARE(FederalCritical(db(), storeKey("392.  2")), QString());
    QCOMPARE(FederalCritical(db(), "O'Brien"), QString());
}

void TestPartBStore::conversionTakesFirstStateInKeyOrder() {
    // A federal violation is looked up among the state rows that name it as their equivalent. When
    // several do, the lowest key wins, here MD 25-111.
    Conversion c = FindConversion(db(), "F", storeKey("391. 51(a)"));
    QVERIFY(c.found);
    QCOMPARE(c.fedState, QStringLiteral("S"));
    QCOMPARE(c.vkey.trimmed(), QStringLiteral("MD 25-111                1").trimmed());
    QCOMPARE(c.section1, QStringLiteral("25-111"));
    // The other way round the key handed in is the federal one, which leads straight to the
    // federal row.
    c = FindConversion(db(), "S", storeKey("395.  8(a)"));
    QVERIFY(c.found);
    QCOMPARE(c.fedState, QStringLiteral("F"));
    QCOMPARE(c.section1, QStringLiteral("395.8(a)"));
    QVERIFY(!FindConversion(db(), "F", storeKey("390.201(a)")).found);
    QVERIFY(!FindConversion(db(), "S", storeKey("MD 25-210")).found);
    // The review holds 395.8(a) as a state violation of source ST. Asking for "S" finds it and
    // asking for "F" does not, so FEDSTATE is part of what makes a twin.
    QVERIFY(TwinExists(db(), kReview, "S", storeKey("395.  8(a)"), "ST"));
    QVERIFY(!TwinExists(db(), kReview, "F", storeKey("395.  8(a)"), "ST"));
}

void TestPartBStore::typedAndCustomCountEachOther() {
    // 392.60(a) is typed in ("XX"), 390.99(a) custom ("CM").
    QVERIFY(CfrEquivalentTaken(db(), kReview, "CM", storeKey("392. 60(a)")));
    QVERIFY(CfrEquivalentTaken(db(), kReview, "XX", storeKey("390. 99(a)")));
    QVERIFY(CfrEquivalentTaken(db(), kReview, "XX", storeKey("392. 60(a)")));
    // List violations count only their own source.
    QVERIFY(!CfrEquivalentTaken(db(), kReview, "ST", storeKey("391. 51(a)")));
    // 391.51(a) is in the review, but from the federal list (US), which a typed-in violation does
    // not collide with.
    QVERIFY(!CfrEquivalentTaken(db(), kReview, "XX", storeKey("391. 51(a)")));
}

void TestPartBStore::customSave() {
    // A state violation: the custom row is filed under vkey2, its own key, and vkey goes to
    // FEDEQKEY as the federal equivalent. The quotes in both texts check that they reach the table
    // as data.
    CustomEntry e;
    e.fedState = "S";
    e.vkey = storeKey("395.  8(a)");
    e.vkey2 = storeKey("MD 40-1");
    e.section1S = "40-1";
    e.section1F = "395.8(a)";
    e.description = "It's typed.";
    e.shortText = "O'Brien rule";
    e.group1 = "NO GROUP";
    e.group2 = "Driver's Records";
    SaveToCustomList(db(), e);
    auto row = db().rows(
        "select SECTION1, FEDEQUIV, FEDEQKEY, GROUP1, GROUP2, SHORTDSCPT, TAG, "
        "FEDSTATE from VIOLCM where VKEY = :K",
        {{"K", e.vkey2}});
    QCOMPARE(row.size(), 1);
    QCOMPARE(row[0][0].toString(), QStringLiteral("40-1"));
    QCOMPARE(row[0][1].toString(), QStringLiteral("395.8(a)"));
    QCOMPARE(row[0][2].toString(), e.vkey);
    // "NO GROUP" is stored as null, whatever its case, while a real group keeps its text.
    QVERIFY(row[0][3].isNull());
    QCOMPARE(row[0][4].toString(), QStringLiteral("Driver's Records"));
    QCOMPARE(row[0][5].toString(), QStringLiteral("O'Brien rule"));
    // The new list row is ticked at once, without a call of RefreshListTags().
    QCOMPARE(row[0][6].toString(), QStringLiteral("T"));
    // Saved again: the same row is updated.
    e.shortText = "Second";
    SaveToCustomList(db(), e);
    QCOMPARE(db().value("select count(*) from VIOLCM where VKEY = :K", {{"K", e.vkey2}}).toInt(),
             1);
}

void TestPartBStore::customSaveFailureLeavesNothing() {
    const int before = db().value("select count(*) from VIOLCM").toInt();
    // A federal violation whose key another custom row holds.
    CustomEntry e;
    // The clash is on vkey, which 390.99(a) already has in the list, although vkey2 is free. The
    // check therefore looks at more than the key the row would be filed under.
    e.fedState = "F";
    e.vkey = storeKey("390. 99(a)");
    e.vkey2 = storeKey("390. 98");
    e.section1F = "390.98";
    e.shortText = "x";
    try {
        SaveToCustomList(db(), e);
        QFAIL("the duplicate was saved");
    } catch (const RavloError& err) {
        QCOMPARE(err.message(), QStringLiteral("Duplicate Primary Section Number"));
    }
    // A database refusal (short text too long) undoes the row it had added.
    e.vkey = storeKey("390. 98");
    // With a free key the duplicate check passes and the refusal comes from the database, for 200
    // characters of short text. The final count covers both failures.
    e.shortText = QString(200, u'x');
    QVERIFY_THROWS_EXCEPTION(RavloError, SaveToCustomList(db(), e));
    QCOMPARE(db().value("select count(*) from VIOLCM").toInt(), before);
}

QTEST_GUILESS_MAIN(TestPartBStore)
#include "tst_partbstore.moc"
