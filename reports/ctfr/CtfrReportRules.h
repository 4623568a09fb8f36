#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The rules of the cargo tank facility reports, as plain functions over rows
// (column names in upper case).
namespace Ctfr {

// A column of a row as text; empty when the row lacks it. The one helper of
// the folder's files, so that no two of them bring their own into a shared
// unit.
QString ColumnText(const QVariantMap& row, const QString& column);
inline QString ColumnText(const QVariantMap& row, const char* column) {
    return ColumnText(row, QLatin1String(column));
}

// What the worksheet report gathers from the activity rows (one per tank
// type, each joined with the review's CTFR row). Flags are "Y" or "N".
struct CtfrWorksheetState {
    QString inspection, repair, assembly, manufacture;  // "MC331, NVR407, "
    QString stampR, stampU;
    QVariant stampRDate, stampUDate;
    QString stampOnFile = QStringLiteral("N");
    QString stampMessageHidden = QStringLiteral("N");
    QString registrationLetterMissing = QStringLiteral("N");
    QString registrationNotCurrent = QStringLiteral("N");
    QString noReferenceMaterials = QStringLiteral("N");
    QString remoteWork = QStringLiteral("N");
    QString showInspection = QStringLiteral("N");
    QString showRepair = QStringLiteral("N");
    QString showManufacture = QStringLiteral("N");

    void Add(const QVariantMap& activity);
};
// An activity list as printed: without its trailing ", ".
QString ActivityList(const QString& list);

// The answers ANSW1..ANSWn of the first row whose TYPE_ is letter: "0" for
// an answer "0" or "N", "1" for anything else; empty when there is no row.
QString AnswerBits(const QList<QVariantMap>& detailRows, const QString& letter, int n);
// The SHORTTXT of TESTPROC prefix + "A", "B", ... for each answer that is not
// "1", one per line.
QString MissingProcedures(const QString& bits, const QString& prefix,
                          const QMap<QString, QString>& testProc);
// The leakage test: with EPA method 27 (first answer "1") positions 2 to 4
// count, else 5 to 9; each missing procedure's text after its first "- ".
QString MissingLeakageProcedures(const QString& bits, const QMap<QString, QString>& testProc);

// One line of the inspection table.
struct Inspection {
    const char* column;  // INSP_V ...; INSP_x_REG and EQPT_x go with it
    const char* text;
    const char* letter;  // of the answers read; empty: none
    int answers;
    const char* prefix;  // TESTPROC key prefix; "3": the leakage rule
};
const QList<Inspection>& Inspections();
QString Registered(const QVariant& value);
QString Equipment(const QVariant& value);
// "Failed to include" of one inspection line.
QString FailedToInclude(const Inspection& inspection, const QList<QVariantMap>& detailRows,
                        const QMap<QString, QString>& testProc);
// Deficiencies of the inspection reports (ANSW1..11 "Y" or "1").
QStringList ReportDeficiencies(const QVariantMap& row);
// The repair testing lines: the tests not performed and, under "Quality
// Control (Repairs)", the welding lines, or "No Violations Discovered".
QStringList RepairLines(const QVariantMap& row);
// Manufacture records missing, or "No Violations".
QStringList ManufactureRecords(const QVariantMap& row);
// Quality control findings of manufacture and assembly (ANSW4..9 "N").
QStringList ManufactureQualityControl(const QVariantMap& row);

// Names of the manufacture/assembly checklist answers ANSW1..ANSW18.
const QStringList& ManufactureChecklistItems();
// The names of the checklist answers equal to code, one per line.
QString ChecklistItems(const QVariantMap& row, const QString& code);

// Engineering analysis codes; any other code gives an empty text.
QString DesignType(const QString& code);
QString DesignStyle(const QString& code, const QString& other);
QString OverturnType(const QString& code, const QString& other);

// Personnel: the inspections a registered inspector may do.
QString InspectorInspections(const QVariantMap& row);
// The city line of a design certifying engineer's address.
QString CityLine(const QVariantMap& row);

}  // namespace Ctfr
