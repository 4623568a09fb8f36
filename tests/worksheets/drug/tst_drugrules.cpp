/*
 * Checks the calculation and text rules of the drug worksheet directly, with no window or
 * database: period labels, the testing calculator, the employment question and the calculator's
 * trip date. Three of the tests pair a _data function, which lists inputs beside their expected
 * results, with a function of the same name that Qt Test runs once for each listed row. The
 * calculator's inputs are short texts that rows() turns into period rows followed by two summary
 * rows, and the test finds those summary rows again by their position after the periods.
 */
#include <QTest>

#include "worksheets/drug/DrugRules.h"

using drug::TestingRow;

Q_DECLARE_METATYPE(QList<TestingRow>)

namespace {
// Period rows from "drivers,drug,alcohol" texts, then "Yearly Avg." and "Status".
QList<TestingRow> rows(const QStringList& periods) {
    // Four texts give six rows: P1 to P4 at index 0 to 3, the average at 4 and the status at 5.
    // The text "10,5,1" becomes a row with 10 drivers, 5 drug tests and 1 alcohol test.
    QList<TestingRow> out;
    int n = 0;
    for (const QString& p : periods) {
        // Each text needs its three numbers, because the parts are read by index without a check
        // of how many there are.
        const QStringList v = p.split(',');
        TestingRow r;
        r.period = QString("P%1").arg(++n);
        r.actualDrivers = v[0].toDouble();
        r.actualDrug = v[1].toDouble();
        r.actualAlcohol = v[2].toDouble();
        r.requiredDrug = 99.0;  // period rows lose these
        out << r;
    }
    out << TestingRow{drug::kYearlyAvg, {}, {}, {}, {}, {}, {}};
    // The sevens are leftovers the calculation has to replace or clear; with an empty status row
    // the test could not tell a cleared value from one that was never touched.
    TestingRow status{drug::kStatus, 7.0, 7.0, 7.0, 7.0, {}, {}};
    out << status;
    return out;
}
}  // namespace

class TestDrugRules : public QObject {
    Q_OBJECT
private slots:
    void periodLabels_data();
    void periodLabels();
    void recalcTesting_data();
    void recalcTesting();
    void employmentQuestion_data();
    void employmentQuestion();
    void calculatorTripDate();
};

void TestDrugRules::periodLabels_data() {
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("size");
    QTest::newRow("first quarter") << "Q" << 2025 << 0 << "Jan - Mar" << 4;
    QTest::newRow("last quarter") << "Q" << 2025 << 3 << "Oct - Dec" << 4;
    QTest::newRow("last month") << "M" << 2025 << 11 << "December" << 12;
    // Weeks are counted in sevens from January 1, whatever weekday that is, so week n starts 7 *
    // (n - 1) days into the year.
    QTest::newRow("first week") << "W" << 2025 << 0 << "1: Jan 01-Jan 07" << 52;
    QTest::newRow("second week") << "W" << 2025 << 1 << "2: Jan 08-Jan 14" << 52;
    // Week 52 starts 357 days after January 1, which is December 24 in 2025. The 52 weeks cover
    // 364 days, so December 31 belongs to none of them.
    QTest::newRow("week 52") << "W" << 2025 << 51 << "52: Dec 24-Dec 30" << 52;
    // February 29 moves the same start one day back, to December 23, and leaves December 30 and 31
    // without a week.
    QTest::newRow("week 52, leap year") << "W" << 2024 << 51 << "52: Dec 23-Dec 29" << 52;
    // An index of -1 marks a selection that yields no labels, so there is only the size to
    // compare.
    QTest::newRow("no selection") << "" << 2025 << -1 << "" << 0;
    QTest::newRow("unknown selection") << "Y" << 2025 << -1 << "" << 0;
}

void TestDrugRules::periodLabels() {
    QFETCH(QString, selection);
    QFETCH(int, year);
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(int, size);
    const QStringList labels = drug::PeriodLabels(drug::PeriodCount(selection), year);
    QCOMPARE(labels.size(), size);
    // The size comparison above ends the test when it fails, so a list that is too short is never
    // indexed here.
    if (index >= 0)
        QCOMPARE(labels[index], label);
}

void TestDrugRules::recalcTesting_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("periods");
    QTest::addColumn<QVariantList>("yearly");  // drivers, required drug, alcohol, drug, alcohol
    QTest::addColumn<QVariantList>("status");  // drug, alcohol
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QVariantList>("first");  // the first period's drivers, drug, alcohol
    const QStringList none;
    // The drivers add up to 40, an average of 10 over four periods. Half of that, 5, is the
    // required number of drug tests and a tenth, 1, that of alcohol tests. Reaching the
    // requirement exactly is a pass, shown as 1.
    QTest::newRow("quarterly, 5 drug tests pass")
        << 4 << QStringList{"10,5,1", "10,0,0", "12,0,0", "8,0,0"}
        << QVariantList{10.0, 5.0, 1.0, 5.0, 1.0} << QVariantList{1.0, 1.0} << none
        << QVariantList{10.0, 5.0, 1.0};
    // One drug test short of 5 and no alcohol test against 1: both statuses become -1.
    QTest::newRow("quarterly, 4 drug tests fail")
        << 4 << QStringList{"10,4,0", "10,0,0", "12,0,0", "8,0,0"}
        << QVariantList{10.0, 5.0, 1.0, 4.0, 0.0} << QVariantList{-1.0, -1.0} << none
        << QVariantList{10.0, 4.0, 0.0};
    QTest::newRow("no drivers: neither pass nor fail")
        << 4 << QStringList{"0,0,0", "0,0,0", "0,0,0", "0,0,0"}
        << QVariantList{0.0, 0.0, 0.0, 0.0, 0.0} << QVariantList{0.0, 0.0} << none
        << QVariantList{0.0, 0.0, 0.0};
    // 2.5 drivers round to 2 and 3.5 to 4, so the average is 6 / 4 = 1.5. Rounding halves up would
    // give 7 / 4 = 1.75 instead. One drug test covers the 0.75 required, no alcohol test misses
    // 0.15.
    QTest::newRow("halves to even")
        << 4 << QStringList{"2.5,1,0", "3.5,0,0", "0,0,0", "0,0,0"}
        << QVariantList{1.5, 0.75, 0.15, 1.0, 0.0} << QVariantList{1.0, -1.0} << none
        << QVariantList{2.0, 1.0, 0.0};
    // Three drivers allow at most three tests of a kind, so 5 and 4 both become 3 before they are
    // totalled, with one warning each, the drug warning first.
    QTest::newRow("tests above the drivers are capped")
        << 4 << QStringList{"3,5,4", "1,0,0", "0,0,0", "0,0,0"}
        << QVariantList{1.0, 0.5, 0.1, 3.0, 3.0} << QVariantList{1.0, 1.0}
        << QStringList{drug::kTooManyDrugTests, drug::kTooManyAlcoholTests}
        << QVariantList{3.0, 3.0, 3.0};
    // One driver in twelve months averages 0.08333, shown as 0.083. Half of the full value is
    // 0.04167, shown as 0.042, and a tenth is 0.008. No tests against a requirement above zero
    // still fail.
    QTest::newRow("three decimals, unrounded average decides")
        << 12 << QStringList{"1,0,0", "0,0,0", "0,0,0", "0,0,0", "0,0,0", "0,0,0",
                             "0,0,0", "0,0,0", "0,0,0", "0,0,0", "0,0,0", "0,0,0"}
        << QVariantList{0.083, 0.042, 0.008, 0.0, 0.0} << QVariantList{-1.0, -1.0} << none
        << QVariantList{1.0, 0.0, 0.0};
}

void TestDrugRules::recalcTesting() {
    QFETCH(int, count);
    QFETCH(QStringList, periods);
    QFETCH(QVariantList, yearly);
    QFETCH(QVariantList, status);
    QFETCH(QStringList, warnings);
    QFETCH(QVariantList, first);
    const drug::TestingOutcome out = drug::RecalcTesting(rows(periods), count);
    QCOMPARE(out.warnings, warnings);
    // The average follows the last period, so its index equals the number of periods.
    const TestingRow& y = out.rows[periods.size()];
    const TestingRow& s = out.rows[periods.size() + 1];
    const TestingRow& p = out.rows[0];
    QCOMPARE(y.period, drug::kYearlyAvg);
    QCOMPARE((QVariantList{y.actualDrivers.toDouble(), y.requiredDrug.toDouble(),
                           y.requiredAlcohol.toDouble(), y.actualDrug.toDouble(),
                           y.actualAlcohol.toDouble()}),
             yearly);
    QCOMPARE((QVariantList{s.actualDrug.toDouble(), s.actualAlcohol.toDouble()}), status);
    QVERIFY(s.actualDrivers.isNull() && s.averageDrivers.isNull() && s.requiredDrug.isNull() &&
            s.requiredAlcohol.isNull());
    QCOMPARE((QVariantList{p.actualDrivers.toDouble(), p.actualDrug.toDouble(),
                           p.actualAlcohol.toDouble()}),
             first);
    // rows() put 99.0 here, so a null proves that the calculation cleared it.
    QVERIFY(p.requiredDrug.isNull());
    // Without a period count nothing changes.
    QCOMPARE(drug::RecalcTesting(rows(periods), 0).rows, rows(periods));
}

void TestDrugRules::employmentQuestion_data() {
    QTest::addColumn<QDate>("leave");
    QTest::addColumn<QDate>("rehire");
    QTest::addColumn<QString>("text");
    const QString head =
        "Date for Drug Result(06/01/2022) is not valid, Driver was not employed on this date."
        "\n\nHire date: 01/06/2020\n";
    // The head already ends its line, so this further line break leaves a blank line before the
    // question. The text is compared whole, including the blank after the question mark.
    QTest::newRow("hire only") << QDate() << QDate() << head + "\nAre you sure this is correct? ";
    QTest::newRow("left") << QDate(2022, 3, 1) << QDate()
                          << head + "Left Employment: 03/01/2022\n\nAre you sure this is correct? ";
    // With a re-hire date the question follows on the next line, without the blank line of the
    // other two cases.
    QTest::newRow("left and re-hired")
        << QDate(2022, 3, 1) << QDate(2023, 1, 9)
        << head +
               "Left Employment: 03/01/2022\nRe-hired on: 01/09/2023\nAre you sure this is "
               "correct? ";
}

void TestDrugRules::employmentQuestion() {
    QFETCH(QDate, leave);
    QFETCH(QDate, rehire);
    QFETCH(QString, text);
    QCOMPARE(drug::EmploymentQuestion("Drug Result", QDate(2022, 6, 1), QDate(2020, 1, 6), leave,
                                      rehire),
             text);
}

void TestDrugRules::calculatorTripDate() {
    // A missing trip date is replaced by a fixed date instead of staying empty; a given one loses
    // its time of day.
    QCOMPARE(drug::CalculatorTripDate(QVariant()), QDate(1900, 7, 20));
    QCOMPARE(drug::CalculatorTripDate(QDateTime(QDate(2024, 6, 1), QTime(14, 30))),
             QDate(2024, 6, 1));
}

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included at
// the end or the program does not link.
QTEST_MAIN(TestDrugRules)
#include "tst_drugrules.moc"
