/*
 * Checks how reports are sorted, looked up and bound to their classes, with factories that make
 * nothing, so no window or database is needed. Several tests fill one process-wide registry from
 * the registration table through registerWholeTable, then read it back by position or by sequence
 * number. init empties that registry and the review hooks before every test, because both outlive
 * a single test. The letter sets are first checked as plain bit masks, then through AppliesTo on
 * registered items.
 */
#include <QSignalSpy>
#include <QTest>

#include "reports/framework/ReportFramework.h"
#include "reports/framework/ReportLetterSet.h"
#include "reports/framework/ReportRegistrationTable.h"
#include "reports/framework/TReportRegistry.h"
#include "review/ReviewHooks.h"

// The registry's order and look-ups, the letter sets and the registration
// table. No database: report classes are stand-ins that are never made.
class TestReportRegistry : public QObject {
    Q_OBJECT
private slots:
    void init();
    void sortKeyOrder_data();
    void sortKeyOrder();
    void registryKeepsSortedOrder();
    void findBySequence_data();
    void findBySequence();
    void copyReportItem();
    void letterSetValues_data();
    void letterSetValues();
    void letterSetMembers_data();
    void letterSetMembers();
    void wholeTableInRegistryOrder();
    void typeZListsOnlyItsReports();
    void classBindsOnlyItsRows();
    void frameworkStartsAfresh();
};

namespace {

// A class reference that is never used to make a form.
TReportClass standIn(const QString& name) {
    // The function has to be present even though it makes nothing: classBindsOnlyItsRows shows
    // that a class without one is not registered, and copyReportItem expects the class to test as
    // true.
    return {name, [](QWidget*) -> TbaseReport* { return nullptr; }};
}

void registerWholeTable() {
    // One call to RegisterReportClass takes in every row of the class, 2 for TrptSAResult, so each
    // name is passed just once.
    QSet<QString> done;
    for (const TReportRegistration& row : ReportRegistrationTable())
        if (!done.contains(row.ClassName)) {
            done.insert(row.ClassName);
            RegisterReportClass(standIn(row.ClassName));
        }
}

}  // namespace

void TestReportRegistry::init() {
    // Qt Test calls init before each data row as well, so findBySequence has to fill the registry
    // again for every row.
    ReportRegistry().Clear();
    ReviewHooks::clear();
}

void TestReportRegistry::sortKeyOrder_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    // Keys compare as text, not as numbers. "1-General-10" is a prefix of "1-General-100" and
    // comes first, and 100 comes before 20 because "1" sorts before "2".
    QTest::newRow("10 before 100") << "1-General-10"
                                   << "1-General-100" << -1;
    QTest::newRow("100 before 20") << "1-General-100"
                                   << "1-General-20" << -1;
    QTest::newRow("required first") << "0--99"
                                    << "1-Accident-0" << -1;
    QTest::newRow("a-z fold") << "1-general-1"
                              << "1-GENERAL-1" << 0;
    // Folded "a" is "A" (65), which sorts before "_" (95).
    QTest::newRow("fold before compare") << "1-a"
                                         << "1-_" << -1;
    // é is 233 and É is 201 in Unicode. Left unfolded, the first key is the greater one, so the
    // order is 1.
    QTest::newRow("no fold beyond ascii")
        << QString::fromUtf8("1-é") << QString::fromUtf8("1-É") << 1;
    QTest::newRow("prefix first") << "1-HM-1"
                                  << "1-HM-10" << -1;
}

void TestReportRegistry::sortKeyOrder() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(TReportRegistry::CompareSortKeys(a, b), order);
    // Swapping the arguments must flip the sign exactly, so the result has to be -1, 0 or 1 and
    // not just some negative or positive number.
    QCOMPARE(TReportRegistry::CompareSortKeys(b, a), -order);
}

void TestReportRegistry::registryKeepsSortedOrder() {
    TReportRegistry r;
    const TLetterSet all = 0;
    // Sequences go in as 20, 10, 99, 100 and must come out as 99, 10, 100, 20: the required report
    // leads and the others sort as text.
    r.Register("Driver Listing", "General", standIn("TrptDriverList"), false, all, 0, 20, "");
    r.Register("Fitness Rating Explanation", "General", standIn("TrptSafetyFitnessRating"), false,
               LetterSet("CGJ"), 0, 10, "");
    r.Register("Part C - Summary", "", standIn("TrptPartC"), true, 0, 0, 99, "S_C");
    r.Register("Table of Violations", "General", standIn("TrptTableOfViolations"), false, 0, 0, 100,
               "S_TOV");
    QCOMPARE(r.Count(), 4);
    QStringList titles;
    for (int i = 0; i < r.Count(); ++i) titles << r.Items(i).Title;
    QCOMPARE(titles, QStringList({"Part C - Summary", "Fitness Rating Explanation",
                                  "Table of Violations", "Driver Listing"}));
    QCOMPARE(r.Items(0).SortKey, QStringLiteral("0--99"));
    QCOMPARE(r.Items(2).SortKey, QStringLiteral("1-General-100"));
    QCOMPARE(r.Items(2).StatusField, QStringLiteral("S_TOV"));
    QCOMPARE(r.Items(2).ReportClass.ClassName, QStringLiteral("TrptTableOfViolations"));
}

void TestReportRegistry::findBySequence_data() {
    QTest::addColumn<int>("sequence");
    QTest::addColumn<QString>("title");
    QTest::newRow("40") << 40 << "Part B - Proposed Result";
    QTest::newRow("41") << 41 << "Scoring Report";
    QTest::newRow("31") << 31 << "Part B - Questions & Answers";
    // A null title marks a sequence that must not be found. The test asks isNull(), so an empty
    // but non-null string would be taken for a real title.
    QTest::newRow("absent") << 7 << QString();
}

void TestReportRegistry::findBySequence() {
    QFETCH(int, sequence);
    QFETCH(QString, title);
    registerWholeTable();
    const TReportItem* item = ReportRegistry().FindBySequence(sequence);
    if (title.isNull()) {
        QVERIFY(!item);
        return;
    }
    QVERIFY(item);
    QCOMPARE(item->Title, title);
}

void TestReportRegistry::copyReportItem() {
    registerWholeTable();
    const TReportItem* item = ReportRegistry().FindBySequence(40);
    QVERIFY(item);
    std::unique_ptr<TReportItem> copy = TReportRegistry::CopyReportItem(*item);
    QVERIFY(copy.get() != item);
    QCOMPARE(copy->SortKey, QStringLiteral("0--40"));
    QCOMPARE(copy->Title, item->Title);
    QCOMPARE(copy->ReportClass.ClassName, QStringLiteral("TrptSAResult"));
    QVERIFY(bool(copy->ReportClass));
    QCOMPARE(copy->Category, QString());
    QCOMPARE(copy->Required, true);
    QCOMPARE(copy->StatusField, QStringLiteral("S_Expl"));
    QCOMPARE(copy->Sequence, 40);
    // 2 is bit 1, the letter A, and 16384 is bit 14, the letter N.
    QCOMPARE(copy->ReviewTypes, TLetterSet(2));
    QCOMPARE(copy->ReviewSubTypes, TLetterSet(16384));
}

void TestReportRegistry::letterSetValues_data() {
    QTest::addColumn<QString>("letters");
    QTest::addColumn<quint32>("value");
    // Each letter sets the bit of its place in the alphabet, with A as bit 1, and spaces add
    // nothing: 2 + 8 + 64 + 128 + 256 + 1024 + 2048 + 16384 = 19914.
    QTest::newRow("A C F G H J K N") << "A C F G H J K N" << 19914u;
    QTest::newRow("C F G H J K N") << "CFGHJKN" << 19912u;
    QTest::newRow("A C G J N") << "ACGJN" << 17546u;
    // Z is bit 26, worth 67108864, on top of the 17546 of the row above, so a 16-bit set could not
    // hold it.
    QTest::newRow("A C G J N Z") << "ACGJNZ" << 67126410u;
    QTest::newRow("A C G H J K N") << "ACGHJKN" << 19850u;
    QTest::newRow("F G") << "FG" << 192u;
    QTest::newRow("C G J") << "CGJ" << 1160u;
    QTest::newRow("A") << "A" << 2u;
    QTest::newRow("I") << "I" << 512u;
    QTest::newRow("sub-type N") << "N" << 16384u;
    QTest::newRow("sub-types P R") << "PR" << 327680u;
    QTest::newRow("digits are never members") << "3" << 0u;
    QTest::newRow("lower case is never a member") << "a" << 0u;
}

void TestReportRegistry::letterSetValues() {
    QFETCH(QString, letters);
    QFETCH(quint32, value);
    QCOMPARE(LetterSet(letters), TLetterSet(value));
}

void TestReportRegistry::letterSetMembers_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<bool>("member");
    QTest::newRow("A") << "A" << true;
    QTest::newRow("Z") << "Z" << true;
    // "AZ" is a set of two letters and not a range, so B is outside it.
    QTest::newRow("B") << "B" << false;
    QTest::newRow("digit 3") << "3" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a") << "a" << false;
}

void TestReportRegistry::letterSetMembers() {
    QFETCH(QString, letter);
    QFETCH(bool, member);
    QCOMPARE(InLetterSet(LetterSet("AZ"), letter), member);
}

void TestReportRegistry::wholeTableInRegistryOrder() {
    registerWholeTable();
    const QList<TReportRegistration>& table = ReportRegistrationTable();
    QCOMPARE(ReportRegistry().Count(), table.size());
    // Equal keys stand in no defined order, so the keys are compared.
    for (int i = 0; i < table.size(); ++i) {
        const TReportRegistration& row = table.at(i);
        // Classes are registered one at a time, yet the registry must match the table position by
        // position. The table therefore has to be kept in key order too: a row added out of order
        // fails here.
        QCOMPARE(ReportRegistry().Items(i).SortKey,
                 TReportItem::MakeSortKey(row.Required, row.Category, row.Sequence));
    }
    QCOMPARE(ReportCaption("TrptSAResult"), QStringLiteral("Safety Audit Result"));
    QCOMPARE(ReportCaption("TrptNothing"), QString());
    // This title's trailing space must stay. The check goes by position, so adding or removing a
    // row before index 36 points it at another title.
    QVERIFY(table.at(36).Title.endsWith(' '));
}

void TestReportRegistry::typeZListsOnlyItsReports() {
    registerWholeTable();
    QStringList typed, untyped;
    for (int i = 0; i < ReportRegistry().Count(); ++i) {
        const TReportItem& item = ReportRegistry().Items(i);
        // Reports with no review types can apply to type Z as well, so the matches are split by
        // whether ReviewTypes is 0. Titles are gathered in registry order, which the expected
        // lists follow.
        if (!item.AppliesTo("Z", "Z"))
            continue;
        (item.ReviewTypes ? typed : untyped) << item.Title;
    }
    QCOMPARE(typed, QStringList({"Violations by Section #"}));
    QCOMPARE(untyped, QStringList({"Driver Listing", "All Notes"}));
    // A digit sub-type is never chosen by a sub-type set.
    const TReportItem* scoring = ReportRegistry().FindBySequence(41);
    // The same report accepts sub-type P for type A, so the refusal below is due to the digit and
    // not to the type.
    QVERIFY(scoring->AppliesTo("A", "P"));
    QVERIFY(!scoring->AppliesTo("A", "3"));
}

void TestReportRegistry::classBindsOnlyItsRows() {
    // The spy must be connected before the first registration. Binding a class with two rows emits
    // changed once, not once per row.
    QSignalSpy changed(ReviewHooks::notifier(), &ReviewHooks::Notifier::changed);
    QCOMPARE(RegisterReportClass(standIn("TrptSAResult")), 2);
    QCOMPARE(ReportRegistry().Count(), 2);
    QVERIFY(ReviewHooks::hasReport("TrptSAResult"));
    QCOMPARE(changed.count(), 1);
    // A class without a row is listed nowhere and its command stays disabled.
    QCOMPARE(RegisterReportClass(standIn("TrptNothing")), 0);
    QVERIFY(!ReviewHooks::hasReport("TrptNothing"));
    // A row without a class is not registered either.
    QCOMPARE(RegisterReportClass(TReportClass{"TrptPartA", {}}), 0);
    QVERIFY(!ReviewHooks::hasReport("TrptPartA"));
    QCOMPARE(ReportRegistry().Count(), 2);
}

void TestReportRegistry::frameworkStartsAfresh() {
    registerWholeTable();
    QVERIFY(ReportRegistry().Count() > 0);
    // This call empties the registry, so report classes have to be registered after it.
    RegisterReportFramework();
    QCOMPARE(ReportRegistry().Count(), 0);
}

QTEST_GUILESS_MAIN(TestReportRegistry)
#include "tst_reportregistry.moc"
