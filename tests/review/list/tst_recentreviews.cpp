/*
 * Tests the recent-reviews list by its keys, by the settings file behind it and by the menu it
 * fills. script() replays a row of text steps against a temporary settings file, then compares
 * both the list in memory and the keys left in the file, since the two may differ after a load.
 * menuFollowsList() checks that the menu's items, order and enabled state follow each change. The
 * database is replaced by the ReviewExists and ReviewName callbacks, which must be set before the
 * first load or add.
 */
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "platform/io/IniFile.h"
#include "platform/io/RavloError.h"
#include "review/list/TRecentReviews.h"

// The recent-reviews list over a settings file of its own and a stand-in for
// the database, driven by a small script of steps.
class TestRecentReviews : public QObject {
    Q_OBJECT
private slots:
    void script_data();
    void script();
    void menuFollowsList();
};

namespace {
// These paths serve as section names in the settings file; no database is opened at them.
const QString kDb1 = QStringLiteral("/data/one/RavloIBData.GDB");
const QString kDb2 = QStringLiteral("/data/two/RavloIBData.GDB");
}  // namespace

// A step is a bare word (load, save, fail) or a word, a colon and an argument, such as "add:K1".
// The steps run from left to right.
void TestRecentReviews::script_data() {
    QTest::addColumn<QStringList>("iniKeys");   // section of kDb1 before the steps
    QTest::addColumn<QStringList>("existing");  // reviews in the database
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");     // keys of the list, entry 1 first
    QTest::addColumn<QStringList>("expectedIni");  // keys of the kDb1 section afterwards

    const QStringList six = {"K1", "K2", "K3", "K4", "K5", "K6"};
    QTest::newRow("re-open moves to the front")
        << QStringList{} << six << QStringList{"load", "add:K1", "add:K2", "add:K3", "add:K1"}
        << QStringList{"K1", "K3", "K2"} << QStringList{"K1", "K3", "K2"};
    // The list holds four entries. After four adds it is K4, K3, K2, K1; adding K5 at the front
    // pushes K1 out.
    QTest::newRow("a fifth drops the oldest")
        << QStringList{} << six
        << QStringList{"load", "add:K1", "add:K2", "add:K3", "add:K4", "add:K5"}
        << QStringList{"K5", "K4", "K3", "K2"} << QStringList{"K5", "K4", "K3", "K2"};
    // Loading does not write, so K5 and K6 are still in the file although the list has no room for
    // them.
    QTest::newRow("six keys load four in file order")
        << six << six << QStringList{"load"} << QStringList{"K1", "K2", "K3", "K4"} << six;
    QTest::newRow("the rest leave at the next save")
        << six << six << QStringList{"load", "save"} << QStringList{"K1", "K2", "K3", "K4"}
        << QStringList{"K1", "K2", "K3", "K4"};
    // Both the unknown key and the malformed one are passed over, and the file keeps them until
    // something saves.
    QTest::newRow("a missing review is dropped")
        << QStringList{"K1", "GONE", "K2", "not a key"} << six << QStringList{"load"}
        << QStringList{"K1", "K2"} << QStringList{"K1", "GONE", "K2", "not a key"};
    // After "fail" the existence check throws. The second load must not take that for a missing
    // review, or a lost connection would empty the list.
    QTest::newRow("a database error keeps the list")
        << QStringList{"K1", "K2"} << six << QStringList{"load", "fail", "load"}
        << QStringList{"K1", "K2"} << QStringList{"K1", "K2"};
    QTest::newRow("remove closes the gap")
        << QStringList{"K1", "K2", "K3"} << six << QStringList{"load", "remove:K2"}
        << QStringList{"K1", "K3"} << QStringList{"K1", "K3"};
    // K1 loads from the first section, the second is empty, and K5 is then saved there. Going back
    // to the first section and loading must bring K1 alone.
    QTest::newRow("two databases keep two sections")
        << QStringList{"K1"} << six
        << QStringList{"load", "section:2", "load", "add:K5", "section:1", "load"}
        << QStringList{"K1"} << QStringList{"K1"};
}

void TestRecentReviews::script() {
    QFETCH(QStringList, iniKeys);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, expectedIni);

    QTemporaryDir dir;
    const QString iniName = dir.filePath("Ravlo.ini");
    {
        // The block ends this writer before the list opens the same file.
        IniFile ini(iniName);
        for (const QString& k : iniKeys) ini.writeString(kDb1, k, "01/02/2026 10:00:00");
    }
    QMenu menu;
    // The callback below captures this by reference, so a "fail" step changes how later loads
    // behave.
    bool failing = false;
    TRecentReviews list;
    list.IniFileName = iniName;
    list.SectionName = kDb1;
    list.Menu = &menu;
    list.ReviewExists = [&](const QString& key) {
        if (failing)
            throw RavloError("lost connection");
        return existing.contains(key);
    };
    list.ReviewName = [](const QString& key) { return QStringLiteral("Carrier ") + key; };

    for (const QString& step : steps) {
        // Takes all that follows the first colon: "add:K1" gives "K1", and "load" gives an empty
        // string.
        const QString arg = step.section(':', 1);
        if (step == "load")
            list.LoadFromIni();
        else if (step == "save")
            list.SaveToIni();
        else if (step == "fail")
            failing = true;
        else if (step.startsWith("add:"))
            list.AddReview(arg);
        else if (step.startsWith("remove:"))
            list.RemoveReview(arg);
        else if (step.startsWith("section:"))
            list.SectionName = arg == "1" ? kDb1 : kDb2;
    }
    QCOMPARE(list.Keys(), expected);
    // value(0) yields an empty string for an empty list, where an index would fail.
    QCOMPARE(list.GetLastReviewKey(), expected.value(0));
    QCOMPARE(IniFile(iniName).keys(kDb1), expectedIni);
    if (QByteArray(QTest::currentDataTag()) == "two databases keep two sections")
        QCOMPARE(IniFile(iniName).keys(kDb2), QStringList{"K5"});
    // When the front entry got there by an add step, its time must be a new one and not the time
    // written to the file above. With K1 in front after "add:K1" this is checked; in the
    // two-database row K1 was only loaded, so it is skipped.
    if (!expected.isEmpty() && steps.contains("add:" + expected.first())) {
        const QString opened = list.Entries[0].OpenedAt;
        QVERIFY2(!opened.isEmpty() && opened != "01/02/2026 10:00:00", qPrintable(opened));
    }
}

void TestRecentReviews::menuFollowsList() {
    QTemporaryDir dir;
    QMenu menu;
    QStringList clicked;
    TRecentReviews list;
    list.IniFileName = dir.filePath("Ravlo.ini");
    list.SectionName = kDb1;
    list.Menu = &menu;
    list.ReviewExists = [](const QString& key) { return key != "GONE"; };
    list.ReviewName = [](const QString& key) {
        // The ampersand is there to test the escaping of menu text.
        return key == "K2" ? QStringLiteral("A & B HAULING") : QStringLiteral("Unknown");
    };
    list.ItemClicked = [&](const QString& key) { clicked << key; };

    list.BuildRecentMenu();
    QVERIFY(menu.actions().isEmpty());
    QVERIFY(!menu.isEnabled());

    list.AddReview("K1");
    // The latest add comes first, so K2 is action 0 and K1 is action 1.
    list.AddReview("K2");
    QCOMPARE(menu.actions().size(), 2);
    QVERIFY(menu.isEnabled());
    auto* first = qobject_cast<TRecentMenuItem*>(menu.actions().first());
    QVERIFY(first);
    QCOMPARE(first->ReviewKey, QStringLiteral("K2"));
    // Qt takes a single ampersand in an action's text as a shortcut mark; doubled, it is drawn as
    // a character.
    QCOMPARE(first->text(), QStringLiteral("A && B HAULING"));
    QCOMPARE(list.MenuItemFor("K1"), menu.actions().at(1));
    // Triggering the second item must report the key of that item, not of the front entry.
    menu.actions().at(1)->trigger();
    QCOMPARE(clicked, QStringList{"K1"});

    // A review deleted meanwhile leaves the list and the menu at the next load.
    IniFile(list.IniFileName).writeString(kDb1, "GONE", "x");
    list.LoadFromIni();
    QCOMPARE(list.Keys(), (QStringList{"K2", "K1"}));
    QCOMPARE(menu.actions().size(), 2);
    // Taking out both entries must bring the menu back to its empty, disabled state.
    list.RemoveReview("K2");
    list.RemoveReview("K1");
    QVERIFY(menu.actions().isEmpty());
    QVERIFY(!menu.isEnabled());
}

QTEST_MAIN(TestRecentReviews)
#include "tst_recentreviews.moc"
