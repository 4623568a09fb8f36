/*
 * Computes the random testing calculator and builds dialog text from the values passed in. A
 * selection period code becomes a period count, and that count picks the period labels and divides
 * the driver total in RecalcTesting, which hands back new rows and warnings instead of changing
 * the caller's list. A count of 0 gives no labels and leaves the rows untouched.
 */
#include "worksheets/drug/DrugRules.h"

#include <QLocale>
#include <cmath>

namespace drug {

int PeriodCount(const QString& selectionPeriod) {
    if (selectionPeriod == u"M")
        return 12;
    if (selectionPeriod == u"Q")
        return 4;
    if (selectionPeriod == u"W")
        return 52;
    return 0;
}

QStringList PeriodLabels(int count, int year) {
    if (count == 4)
        return {QStringLiteral("Jan - Mar"), QStringLiteral("Apr - Jun"),
                QStringLiteral("Jul - Sep"), QStringLiteral("Oct - Dec")};
    const QLocale c = QLocale::c();
    QStringList out;
    if (count == 12) {
        for (int m = 1; m <= 12; ++m) out << c.monthName(m, QLocale::LongFormat);
        return out;
    }
    if (count != 52)
        return out;
    auto day = [&c](const QDate& d) {
        return c.monthName(d.month(), QLocale::ShortFormat) +
               QStringLiteral(" %1").arg(d.day(), 2, 10, QLatin1Char('0'));
    };
    // Each week starts the day after the last one ended, so 52 weeks cover 364 days: in 2023 the
    // labels run from "1: Jan 01-Jan 07" to "52: Dec 24-Dec 30".
    QDate start(year, 1, 1);
    for (int n = 1; n <= 52; ++n) {
        const QDate end = start.addDays(6);
        out << QStringLiteral("%1: %2-%3").arg(n).arg(day(start), day(end));
        start = end.addDays(1);
    }
    return out;
}

namespace {

// Whole number, halves to the even neighbour.
double roundEven(double v) {
    const double r = std::round(v);
    // std::round takes halves away from zero, so an exact half is halved, rounded and doubled: 2.5
    // gives 1.25, 1, then 2, and 3.5 gives 1.75, 2, then 4.
    if (std::fabs(v - std::trunc(v)) == 0.5)
        return 2.0 * std::round(v / 2.0);
    return r;
}

double number(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}

double threeDecimals(double v) {
    return QString::asprintf("%1.3f", v).toDouble();
}

}  // namespace

TestingOutcome RecalcTesting(QList<TestingRow> rows, int periodCount) {
    TestingOutcome out;
    if (periodCount == 0) {
        out.rows = rows;
        return out;
    }
    double drivers = 0, drugTests = 0, alcoholTests = 0;
    int i = 0;
    // i stops at the yearly row, or at the end of the list when there is none, and then neither
    // row block below the loop runs.
    for (; i < rows.size() && rows[i].period != kYearlyAvg; ++i) {
        TestingRow& r = rows[i];
        const double whole = roundEven(number(r.actualDrivers));
        r.actualDrivers = whole;
        r.requiredDrug = QVariant();
        r.requiredAlcohol = QVariant();
        // A test count above the drivers is cut to them, with a warning for that row: 5 tests for
        // 3 drivers become 3, and the total below adds the 3.
        if (number(r.actualDrug) > whole) {
            out.warnings << kTooManyDrugTests;
            r.actualDrug = whole;
        }
        if (number(r.actualAlcohol) > whole) {
            out.warnings << kTooManyAlcoholTests;
            r.actualAlcohol = whole;
        }
        drivers += whole;
        drugTests += roundEven(number(r.actualDrug));
        alcoholTests += roundEven(number(r.actualAlcohol));
    }
    const double average = drivers / periodCount;
    if (i < rows.size()) {
        TestingRow& y = rows[i];
        y.actualDrivers = threeDecimals(average);
        y.requiredDrug = threeDecimals(average * 0.5);
        y.requiredAlcohol = threeDecimals(average * 0.1);
        y.actualDrug = drugTests;
        y.actualAlcohol = alcoholTests;
    }
    if (i + 1 < rows.size()) {
        TestingRow& s = rows[i + 1];
        s.actualDrivers = s.averageDrivers = s.requiredDrug = s.requiredAlcohol = QVariant();
        // The result compares the tests with the unrounded average. Drivers of 10, 10, 11 and 10
        // over 4 periods average 10.25, so 5 drug tests miss 5.125 and give -1, while 2 alcohol
        // tests meet 1.025 and give 1.
        if (average != 0) {
            s.actualDrug = drugTests >= average * 0.5 ? 1.0 : -1.0;
            s.actualAlcohol = alcoholTests >= average * 0.1 ? 1.0 : -1.0;
        } else {
            s.actualDrug = 0.0;
            s.actualAlcohol = 0.0;
        }
    }
    out.rows = rows;
    return out;
}

QString EmploymentQuestion(const QString& label, const QDate& date, const QDate& hire,
                           const QDate& leave, const QDate& rehire) {
    const QString f = QStringLiteral("MM/dd/yyyy");
    QString s =
        QStringLiteral("Date for %1(%2) is not valid, Driver was not employed on this date.")
            .arg(label, date.toString(f));
    s += QStringLiteral("\n\nHire date: ") + hire.toString(f) + QLatin1Char('\n');
    if (leave.isValid())
        s += QStringLiteral("Left Employment: ") + leave.toString(f) + QLatin1Char('\n');
    if (rehire.isValid())
        s += QStringLiteral("Re-hired on: ") + rehire.toString(f);
    s += QStringLiteral("\nAre you sure this is correct? ");
    return s;
}

QDate DateOf(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return v.toDateTime().date();
}

QDate CalculatorTripDate(const QVariant& randomTripDate) {
    const QDate d = DateOf(randomTripDate);
    return d.isValid() ? d : QDate(1900, 7, 20);
}

}  // namespace drug
