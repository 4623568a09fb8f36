/*
 * Checks the two rules of the recommendation lists on plain values, without a database: whether a
 * row passes the chosen filters, and which key a new recommendation gets. The rows of the _data
 * slots supply the input and the expected result.
 */
#include <QTest>

#include "review/rcmd/RcmdRules.h"

using namespace rcmd;

// The list filters and the keys of new recommendations.
class TestRcmdRules : public QObject {
    Q_OBJECT
private slots:
    void filters_data();
    void filters();
    void keys_data();
    void keys();
};

void TestRcmdRules::filters_data() {
    QTest::addColumn<QString>("group");  // chosen group, empty for all
    QTest::addColumn<bool>("audit");
    QTest::addColumn<bool>("spanish");
    // One string holds the three fields of a row, so "Drivers|Hours|" has two groups and no
    // language.
    QTest::addColumn<QString>("row");  // group1|group2|language
    QTest::addColumn<bool>("visible");
    QTest::newRow("all, English, no language") << "" << false << false << "Drivers||" << true;
    QTest::newRow("all, English, E") << "" << false << false << "Drivers||E" << true;
    QTest::newRow("all, English, S") << "" << false << false << "Drivers||S" << false;
    QTest::newRow("all, Spanish, S") << "" << false << true << "Drivers||S" << true;
    // A row without a language counts as English: the English list shows it and the Spanish list
    // does not.
    QTest::newRow("all, Spanish, no language") << "" << false << true << "Drivers||" << false;
    QTest::newRow("group as primary") << "Drivers" << false << false << "Drivers|Hours|" << true;
    QTest::newRow("group as secondary") << "Hours" << false << false << "Drivers|Hours|" << true;
    QTest::newRow("other group") << "Vehicles" << false << false << "Drivers|Hours|" << false;
    QTest::newRow("CR only, review") << "" << false << false << "Applies only to CR||" << true;
    QTest::newRow("CR only, audit") << "" << true << false << "Applies only to CR||" << false;
    // A row without a group must not be mistaken for a CR-only one, so an audit still shows it.
    QTest::newRow("null group, audit") << "" << true << false << "||" << true;
    // The audit rule is stronger than the group box: choosing the CR-only group itself still shows
    // nothing.
    QTest::newRow("CR only chosen, audit")
        << "Applies only to CR" << true << false << "Applies only to CR||" << false;
}

void TestRcmdRules::filters() {
    QFETCH(QString, group);
    QFETCH(bool, audit);
    QFETCH(bool, spanish);
    QFETCH(QString, row);
    QFETCH(bool, visible);
    // split() keeps empty parts, so even "||" gives three entries and r[2] exists.
    const QStringList r = row.split('|');
    // The fourth value says whether the list has a language. With true the language box takes part
    // in the filter.
    QCOMPARE(RowVisible({group, audit, spanish, true}, r[0], r[1], r[2]), visible);
    // The custom list has no language: the language box does not matter.
    QCOMPARE(RowVisible({group, audit, spanish, false}, r[0], r[1], r[2]),
             RowVisible({group, audit, !spanish, false}, r[0], r[1], r[2]));
}

void TestRcmdRules::keys_data() {
    QTest::addColumn<QStringList>("custom");
    QTest::addColumn<QStringList>("review");
    QTest::addColumn<QString>("next");
    QTest::newRow("none") << QStringList{} << QStringList{} << "1";
    // The next key is the highest number in use plus one: 3 and 7 give 8, and the gap between them
    // is not filled.
    QTest::newRow("custom only") << QStringList{"3", "7"} << QStringList{} << "8";
    // Both lists count together: 9 from the review beats 3 from the custom list and gives 10,
    // while "s01" is no number and is passed over.
    QTest::newRow("typed ones above custom") << QStringList{"3"} << QStringList{"s01", "9"} << "10";
    // With no purely numeric key in either list the count starts at "1"; the digits inside "i40"
    // and "s2" do not matter.
    QTest::newRow("restored and text keys ignored")
        << QStringList{"i40", "x"} << QStringList{"s2"} << "1";
}

void TestRcmdRules::keys() {
    QFETCH(QStringList, custom);
    QFETCH(QStringList, review);
    QFETCH(QString, next);
    QCOMPARE(NextKey(custom, review), next);
}

QTEST_APPLESS_MAIN(TestRcmdRules)
#include "tst_rcmdrules.moc"
