/*
 * Feeds the Part B rule functions with tables of cases: how a list row becomes a violation,
 * whether a federal row is in force on a day, what the small text helpers return, and which
 * finding the check of a violation reports first. Each _data method supplies the rows for the test
 * of the same name, and the functions are called with plain values. The dates and the section
 * check are passed in by the tests, so the results do not depend on the day of the run or on
 * stored data.
 */
#include <QTest>

#include "review/partb/PartBRules.h"

using namespace partb;

// The Part B rules that need neither a window nor a database.
class TestPartBRules : public QObject {
    Q_OBJECT
private slots:
    void addMapping_data();
    void addMapping();
    void federalInForce_data();
    void federalInForce();
    void smallTexts();
    void checkViolation_data();
    void checkViolation();
};

void TestPartBRules::addMapping_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("rowFedState");
    QTest::addColumn<QString>("fedEqKey");
    // expected: FEDSTATE, SOURCE, VKEY, VKEY2, SECTION1_F, SECTION2_F, SECTION1_S, SECTION2_S
    QTest::addColumn<QStringList>("expected");
    // A federal row gives its own key to both VKEY and VKEY2, and its sections go to the _F fields
    // while the _S fields stay empty.
    QTest::newRow("federal") << int(ViolationList::Federal) << ""
                             << "" << QStringList{"F", "US", "K", "K", "S1", "S2", "", ""};
    // A state row keeps its own key K in VKEY2, and VKEY takes the federal key FK. Its sections S1
    // and S2 go to the _S fields, and the equivalent's section EQ becomes SECTION1_F.
    QTest::newRow("state with federal key")
        << int(ViolationList::State) << ""
        << "FK" << QStringList{"S", "ST", "FK", "K", "EQ", "", "S1", "S2"};
    // Without a federal key VKEY falls back to the row's own key, so it is never left empty.
    QTest::newRow("state without") << int(ViolationList::State) << ""
                                   << "" << QStringList{"S", "ST", "K", "K", "EQ", "", "S1", "S2"};
    // The custom list holds both kinds, so here the row's own FEDSTATE decides between the two
    // mappings; the source is CM either way.
    QTest::newRow("custom federal") << int(ViolationList::Custom) << "F"
                                    << "" << QStringList{"F", "CM", "K", "K", "S1", "S2", "", ""};
    QTest::newRow("custom state") << int(ViolationList::Custom) << "S"
                                  << "FK"
                                  << QStringList{"S", "CM", "FK", "K", "EQ", "", "S1", "S2"};
}

void TestPartBRules::addMapping() {
    QFETCH(int, list);
    QFETCH(QString, rowFedState);
    QFETCH(QString, fedEqKey);
    QFETCH(QStringList, expected);
    // Short markers stand in the fields so that a swapped pair shows at once: K is the row's key,
    // EQ the equivalent's section, S1 and S2 the row's own sections.
    ListRow row{"K", rowFedState, fedEqKey, "EQ", "S1", "S2", "Text"};
    const NewViolation v = ViolationFromList(ViolationList(list), row);
    QCOMPARE((QStringList{v.fedState, v.source, v.vkey, v.vkey2, v.section1F, v.section2F,
                          v.section1S, v.section2S}),
             expected);
    QCOMPARE(v.description, QStringLiteral("Text"));
}

void TestPartBRules::federalInForce_data() {
    QTest::addColumn<QDate>("effective");
    QTest::addColumn<QDate>("rescinded");
    QTest::addColumn<bool>("shown");
    // A fixed day, the same one federalInForce() passes in, keeps the cases next to the limits
    // exact.
    const QDate today(2026, 4, 6);
    QTest::newRow("no dates") << QDate() << QDate() << true;
    // The first day counts and the day of rescission does not: a row effective on 6 April is shown
    // that day, one rescinded on 6 April is already gone.
    QTest::newRow("effective today") << today << QDate() << true;
    QTest::newRow("effective tomorrow") << today.addDays(1) << QDate() << false;
    QTest::newRow("rescinded today") << QDate() << today << false;
    QTest::newRow("rescinded yesterday") << QDate() << today.addDays(-1) << false;
    QTest::newRow("rescinded tomorrow") << today.addDays(-30) << today.addDays(1) << true;
    // Across a year end, where text of the local short date would sort wrongly.
    QTest::newRow("effective next year") << QDate(2027, 1, 1) << QDate() << false;
}

void TestPartBRules::federalInForce() {
    QFETCH(QDate, effective);
    QFETCH(QDate, rescinded);
    QFETCH(bool, shown);
    // An invalid QDate in the table stands for "no date" and is turned into an empty optional,
    // which sets no limit on that side.
    const auto opt = [](const QDate& d) {
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    };
    QCOMPARE(FederalInForce(opt(effective), opt(rescinded), QDate(2026, 4, 6)), shown);
}

void TestPartBRules::smallTexts() {
    // The filter comes first, then the row's two groups. An empty filter and kAllViolations let a
    // row through whatever its groups, a match in either group is enough, and case counts: "DQ"
    // does not match "dq".
    QVERIFY(InGroup("", "X", ""));
    QVERIFY(InGroup(kAllViolations, "", ""));
    QVERIFY(InGroup("Driver's Records", "", "Driver's Records"));
    QVERIFY(!InGroup("DQ", "dq", ""));
    QCOMPARE(StateShown(""), QStringLiteral("ZZ"));
    QCOMPARE(StateShown("MD"), QStringLiteral("MD"));
    // The four letters are shown as two marks: A and B as "A", C and D as "C". No letter stays no
    // mark.
    QCOMPARE((QStringList{CriticalShown("A"), CriticalShown("B"), CriticalShown("C"),
                          CriticalShown("D"), CriticalShown("")}),
             (QStringList{"A", "A", "C", "C", ""}));
    // The part before the point is filled to three characters, so " 40.13" lines up with "391.51".
    QCOMPARE(FederalSectionText("40.13"), QStringLiteral(" 40.13"));
    QCOMPARE(FederalSectionText("391.51"), QStringLiteral("391.51"));
    // The choice for no group is recognised in lower case as well and is stored as an empty text,
    // not as a group of that name.
    QCOMPARE(StoredGroup("no group"), QString());
    QCOMPARE(StoredGroup("DQ"), QStringLiteral("DQ"));
}

void TestPartBRules::checkViolation_data() {
    QTest::addColumn<QList<int>>("counts");  // checked, discovered, dr/veh checked, in violation
    QTest::addColumn<QString>("critical");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("example");
    QTest::addColumn<QString>("fedState");
    QTest::addColumn<QString>("section2");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("focus");
    // Counts that pass the number checks: 2 discovered of 5 checked, and 2 in violation of 5
    // drivers or vehicles checked. Rows using them reach the later checks.
    const QList<int> fine{5, 2, 5, 2};
    // This row breaks several rules at once: a negative count, no description and a bad section.
    // Only the first finding in order is reported.
    QTest::newRow("1 negative wins over all") << QList<int>{-1, 9, 0, 4} << "C"
                                              << ""
                                              << ""
                                              << "F"
                                              << "bad" << 1 << "edViolChkd";
    // The negative number is in the last count, yet the focus still goes to edViolChkd.
    QTest::newRow("1 negative drivers") << QList<int>{5, 2, 5, -2} << ""
                                        << "d"
                                        << "e"
                                        << "F"
                                        << "" << 1 << "edViolChkd";
    // Zero checked is a finding only with a critical mark. The next row has the same zeros without
    // a mark, passes this check and stops at the missing description, order 3.
    QTest::newRow("2 critical none checked") << QList<int>{0, 0, 0, 0} << "A"
                                             << ""
                                             << ""
                                             << "F"
                                             << "" << 2 << "edViolChkd";
    QTest::newRow("2 skipped without mark") << QList<int>{0, 0, 0, 0} << ""
                                            << ""
                                            << ""
                                            << "F"
                                            << "" << 3 << "dbmDescription";
    // Here 3 were discovered of 2 checked. The next row does the same with the drivers, 2 in
    // violation of 1 checked, and gets an order and a focus of its own.
    QTest::newRow("4 discovered above checked") << QList<int>{2, 3, 5, 2} << ""
                                                << "d"
                                                << ""
                                                << "F"
                                                << "" << 4 << "edViolDscv";
    QTest::newRow("5 drivers above checked") << QList<int>{5, 2, 1, 2} << ""
                                             << "d"
                                             << ""
                                             << "S"
                                             << "" << 5 << "edDrVhInViol";
    // A missing example is found before the sections are looked at, so "bad" goes unnoticed here;
    // the row after it has an example and gets as far as order 7.
    QTest::newRow("6 no example, bad secondary not checked") << fine << ""
                                                             << "d"
                                                             << ""
                                                             << "F"
                                                             << "bad" << 6 << "dbMemo2";
    QTest::newRow("7 bad secondary") << fine << ""
                                     << "d"
                                     << "e"
                                     << "F"
                                     << "bad" << 7 << "edSection2";
    // The same input as the row above except for "S": the section check is left out for state
    // violations, so "bad" passes. Order 8 with no focus means that nothing was found.
    QTest::newRow("7 state sections unchecked") << fine << ""
                                                << "d"
                                                << "e"
                                                << "S"
                                                << "bad" << 8 << "";
    QTest::newRow("8 fine") << fine << "C"
                            << "d"
                            << "e"
                            << "F"
                            << "391.51(b)" << 8 << "";
}

void TestPartBRules::checkViolation() {
    QFETCH(QList<int>, counts);
    QFETCH(QString, critical);
    QFETCH(QString, description);
    QFETCH(QString, example);
    QFETCH(QString, fedState);
    QFETCH(QString, section2);
    QFETCH(int, order);
    QFETCH(QString, focus);
    ViolationCheckInput in;
    in.violChkd = counts[0];
    in.violDscv = counts[1];
    in.drvhChkd = counts[2];
    in.drvhInViol = counts[3];
    in.critical = critical;
    in.description = description;
    in.example = example;
    in.fedState = fedState;
    in.section1 = "391.51(a)";
    in.section2 = section2;
    // The section check is handed in as a function that returns false and fills the message for a
    // refused section. This one refuses only the text "bad", which lets a row choose the outcome
    // without the real syntax rules.
    const CheckFinding f = CheckViolation(in, [](const QString& s, QString& message) {
        message = QStringLiteral("Bad section ") + s;
        return s != QLatin1String("bad");
    });
    QCOMPARE(f.order, order);
    QCOMPARE(f.focus, focus);
    // The finding's text is the message of the section check followed by the question whether to
    // delete, so both parts are compared.
    if (order == 7)
        QCOMPARE(f.message,
                 QStringLiteral("Bad section bad\r\nDo you want to delete this violation?"));
    if (order == 4)
        QCOMPARE(f.message,
                 QStringLiteral("Number of Violations Discovered cannot be\r\ngreater than "
                                "the Number Checked."));
}

QTEST_GUILESS_MAIN(TestPartBRules)
#include "tst_partbrules.moc"
