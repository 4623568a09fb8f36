#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The pure half of the drug and alcohol worksheet: the random testing
// calculator's periods and arithmetic, and the texts the test record dialogs
// build. Nothing here touches the database or a window.
namespace drug {

// The calculator's period count of a SELECTIONPERIOD value: "M" 12, "Q" 4,
// "W" 52, anything else 0 (no calculator).
int PeriodCount(const QString& selectionPeriod);

// The period labels of a count: quarters, months, or 52 weeks of year, each
// "<n>: <start>-<end>" in the form "Jan 01" (week 1 starts on 1 January).
// Empty for any other count.
QStringList PeriodLabels(int count, int year);

inline const QString kYearlyAvg = QStringLiteral("Yearly Avg.");
inline const QString kStatus = QStringLiteral("Status");

// One calculator row; a null value is an empty cell.
struct TestingRow {
    QString period;
    QVariant actualDrivers, averageDrivers, requiredDrug, requiredAlcohol, actualDrug,
        actualAlcohol;
    bool operator==(const TestingRow&) const = default;
};

struct TestingOutcome {
    QList<TestingRow> rows;  // in the order given, recalculated
    QStringList warnings;    // in the order they arose
};

inline const QString kTooManyDrugTests =
    QStringLiteral("Actual number of Drug tests cannot exceed total number of drivers");
inline const QString kTooManyAlcoholTests =
    QStringLiteral("Actual number of Alcohol tests cannot exceed total number of drivers");

// Recalculates rows in their stored order: the period rows up to "Yearly
// Avg." get whole driver counts (halves to even) and test counts no larger
// than them; "Yearly Avg." gets the average and the required rates (three
// decimals) and the tests done; the row after it the result, 1 pass, -1
// fail, 0 for both when the average is 0. Nothing changes for a count of 0.
TestingOutcome RecalcTesting(QList<TestingRow> rows, int periodCount);

// The question asked when a picked date lies outside the driver's employment.
QString EmploymentQuestion(const QString& label, const QDate& date, const QDate& hire,
                           const QDate& leave, const QDate& rehire);

// The trip date of the calculator row of the random driver: the picked date,
// or 20 July 1900 (the stand-in for no date) when none was picked.
QDate CalculatorTripDate(const QVariant& randomTripDate);

// The date of a stored value (a QDate or QDateTime; invalid for null).
QDate DateOf(const QVariant& v);

}  // namespace drug
