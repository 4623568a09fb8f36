/*
 * Turns the coded columns of cargo tank facility rows into the words, lists and flags that the
 * reports print. CtfrWorksheetState gathers tank lists and flags from one activity row after
 * another, and ActivityList trims a list once the last row is in. For the inspection table,
 * FailedToInclude takes an entry of Inspections(), has AnswerBits encode the matching detail row
 * as zeros and ones, and passes the bits to one of two functions that look up the texts of the
 * missing procedures. The other functions each map a single row or code to text and keep no state
 * between calls.
 */
#include "reports/ctfr/CtfrReportRules.h"

namespace Ctfr {

QString ColumnText(const QVariantMap& row, const QString& column) {
    // A missing column, a null and an empty text look the same to callers. Where null matters, as
    // for the stamps and STATE, the code asks isNull() instead.
    return row.value(column).toString();
}

namespace {
QString answer(const QVariantMap& row, int i) {
    return ColumnText(row, QStringLiteral("ANSW%1").arg(i));
}
bool sizeLetter(const QString& v) {
    return v == QLatin1String("S") || v == QLatin1String("M") || v == QLatin1String("L");
}
// True for "N" but also for a blank, so an unanswered question counts as a finding wherever this
// is used.
bool neitherYnorX(const QString& v) {
    return v != QLatin1String("Y") && v != QLatin1String("X");
}
const QString kYes = QStringLiteral("Y");
}  // namespace

// Folds one activity row into the state. The activity lists grow and the flags go from "N" to "Y"
// but not back, so one row is enough to raise a flag and each review needs a fresh state.
void CtfrWorksheetState::Add(const QVariantMap& a) {
    // The separator follows the name, so a list ends in ", " until ActivityList cuts it off.
    const QString tank = ColumnText(a, QStringLiteral("TANKTYPE")) + QStringLiteral(", ");
    if (ColumnText(a, QStringLiteral("INSPECT")) == kYes)
        inspection += tank;
    if (ColumnText(a, QStringLiteral("REPAIR")) == kYes)
        repair += tank;
    if (ColumnText(a, QStringLiteral("ASSEMBLY")) == kYes)
        assembly += tank;
    if (ColumnText(a, QStringLiteral("MFG")) == kYes)
        manufacture += tank;
    const QString x = QStringLiteral("X");
    // Either stamp is enough. The four stamp fields are overwritten together, so after several
    // rows with stamps the last one read stands.
    if (!a.value(QStringLiteral("STAMP_R")).isNull() ||
        !a.value(QStringLiteral("STAMP_U")).isNull()) {
        stampOnFile = stampMessageHidden = kYes;
        stampR = ColumnText(a, QStringLiteral("STAMP_R"));
        stampRDate = a.value(QStringLiteral("STAMP_RDAT"));
        stampU = ColumnText(a, QStringLiteral("STAMP_U"));
        stampUDate = a.value(QStringLiteral("STAMP_UDAT"));
    } else if (ColumnText(a, QStringLiteral("CTF_TYPE1")) == x) {
        stampMessageHidden = kYes;
    } else if (ColumnText(a, QStringLiteral("CTF_TYPE2")) == x ||
               ColumnText(a, QStringLiteral("CTF_TYPE3")) == x) {
        stampMessageHidden = kYes;
    }
    if (neitherYnorX(ColumnText(a, QStringLiteral("REG_SUB"))))
        registrationLetterMissing = kYes;
    if (neitherYnorX(ColumnText(a, QStringLiteral("REG_UPD"))))
        registrationNotCurrent = kYes;
    if (ColumnText(a, QStringLiteral("REFERENCE")) == QLatin1String("1"))
        noReferenceMaterials = kYes;
    if (ColumnText(a, QStringLiteral("REMOTE")) == QLatin1String("1"))
        remoteWork = kYes;
    // A size letter in these columns decides which worksheet sections show; an "X" there does not.
    if (sizeLetter(ColumnText(a, QStringLiteral("CTF_TYPE4"))))
        showInspection = kYes;
    if (sizeLetter(ColumnText(a, QStringLiteral("CTF_TYPE3"))))
        showRepair = kYes;
    if (sizeLetter(ColumnText(a, QStringLiteral("CTF_TYPE1"))) ||
        sizeLetter(ColumnText(a, QStringLiteral("CTF_TYPE2"))))
        showManufacture = kYes;
}

QString ActivityList(const QString& list) {
    // "MC331, NVR407, " has 15 characters and keeps 13. An empty list would ask for -2, which qMax
    // raises to 0.
    return list.left(qMax<qsizetype>(0, list.size() - 2));
}

QString AnswerBits(const QList<QVariantMap>& detailRows, const QString& letter, int n) {
    for (const QVariantMap& r : detailRows) {
        // The first row with this letter supplies the bits; later rows of the same TYPE_ are not
        // read.
        if (ColumnText(r, QStringLiteral("TYPE_")) != letter)
            continue;
        QString bits;
        for (int i = 1; i <= n; ++i) {
            const QString a = answer(r, i);
            // A blank counts as '1' and is not reported as missing: the answers Y, N, blank, 0
            // give "1010".
            bits += a == QLatin1String("0") || a == QLatin1String("N") ? QLatin1Char('0')
                                                                       : QLatin1Char('1');
        }
        return bits;
    }
    // No row gives no bits rather than n zeros, so an inspection without answers lists nothing as
    // missing.
    return {};
}

QString MissingProcedures(const QString& bits, const QString& prefix,
                          const QMap<QString, QString>& testProc) {
    QString out;
    // 65 is the code of A, so bits "101" with prefix "1" look up "1B". A key absent from the map
    // still adds an empty line.
    for (int p = 0; p < bits.size(); ++p)
        if (bits.at(p) != QLatin1Char('1'))
            out += testProc.value(prefix + QChar(65 + p)) + QLatin1Char('\n');
    return out;
}

QString MissingLeakageProcedures(const QString& bits, const QMap<QString, QString>& testProc) {
    if (bits.isEmpty())
        return {};
    // The first answer picks the branch and the heading line, so the result has text even when no
    // procedure is missing.
    const bool method27 = bits.at(0) == QLatin1Char('1');
    QStringList lines{method27 ? QStringLiteral("(EPA Method 27 was used)")
                               : QStringLiteral("(EPA Method 27 was not used)")};
    // Positions count from 1: method 27 tries keys 3B to 3D, otherwise 3E to 3I. Answers of the
    // other branch are ignored.
    const int from = method27 ? 2 : 5, to = method27 ? 4 : 9;
    for (int position = from; position <= to && position <= bits.size(); ++position) {
        if (bits.at(position - 1) == QLatin1Char('1'))
            continue;
        // Looking the key up with constFind lets an unknown procedure be skipped, where
        // MissingProcedures would add an empty line.
        const auto found = testProc.constFind(QLatin1Char('3') + QChar(64 + position));
        if (found == testProc.constEnd())
            continue;
        // Skips the dash and the one character after it, so "B - Text" gives "Text". A text
        // without a dash is used whole.
        const qsizetype dash = found->indexOf(QLatin1Char('-'));
        lines << (dash < 0 ? *found : found->mid(dash + 2));
    }
    return lines.join(QLatin1Char('\n'));
}

const QList<Inspection>& Inspections() {
    // The worksheet builds and fills its lines by index from this list, so the order here is the
    // printed order. The answer count also sets the last key reached: 12 answers with prefix "1"
    // run from 1A to 1L. The last entry has an empty letter, which makes FailedToInclude return
    // before it looks for answers.
    static const QList<Inspection> list{
        {"INSP_V", "External Visual [180.407(d)]", "V", 12, "1"},
        {"INSP_I", "Internal Visual [180.407(e)]", "I", 4, "2"},
        {"INSP_L", "Lining Inspection [180.407(f)]", "L", 4, "4"},
        {"INSP_P", "Pressure test [180.407(g)]", "P", 9, "6"},
        {"INSP_K", "Leakage Test[180.407(h)]", "K", 9, "3"},
        {"INSP_T", "Thickness Test [180.407(i)]", "T", 12, "5"},
        {"INSP_M", "Wet Floursecent Magnetic Particle\n   Test [180.407(g)(3)]", "", 0, ""},
    };
    return list;
}

QString Registered(const QVariant& value) {
    return value.toString() == QLatin1String("1") ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString Equipment(const QVariant& value) {
    const QString v = value.toString();
    if (v == QLatin1String("Y"))
        return QStringLiteral("Yes");
    if (v == QLatin1String("N"))
        return QStringLiteral("No");
    if (v == QLatin1String("X"))
        return QStringLiteral("N/A");
    // A blank or unknown code prints nothing, whereas Registered prints "No" for it.
    return {};
}

QString FailedToInclude(const Inspection& inspection, const QList<QVariantMap>& detailRows,
                        const QMap<QString, QString>& testProc) {
    if (!*inspection.letter)
        return {};
    const QString bits =
        AnswerBits(detailRows, QString::fromLatin1(inspection.letter), inspection.answers);
    if (QLatin1String(inspection.prefix) == QLatin1String("3"))
        return MissingLeakageProcedures(bits, testProc);
    // Each text ends in a line break; trimmed() removes the last one, along with empty lines at
    // either end.
    return MissingProcedures(bits, QString::fromLatin1(inspection.prefix), testProc).trimmed();
}

QStringList ReportDeficiencies(const QVariantMap& row) {
    // Name 0 belongs to ANSW1 and name 10 to ANSW11, so order and length are tied to the columns
    // and the loop below.
    static const QStringList names{"Type of Inspection/Test",
                                   "All Items Examined",
                                   "Owner/Mfg Serial Number",
                                   "NVR Spec Number",
                                   "Date of Inspection",
                                   "Location of Defects",
                                   "Method of Repair for each defect",
                                   "Person performing repair - name, address, registration #",
                                   "Disposition statement",
                                   "Inspector/tester and owner - registration #, date, signature",
                                   "Report written in English"};
    QStringList out;
    for (int i = 1; i <= 11; ++i) {
        const QString a = answer(row, i);
        if (a == QLatin1String("Y") || a == QLatin1String("1"))
            out << names.at(i - 1);
    }
    return out;
}

QStringList RepairLines(const QVariantMap& row) {
    QStringList out;
    if (answer(row, 5) == kYes)
        out << QStringLiteral("Appropriate Test Not Performed After A Repair");
    if (answer(row, 6) == kYes)
        out << QStringLiteral(
            "Appropriate Test Not Performed After A Stretching,  Modification or Rebarreling");
    // Returns before the welding answers 1 to 4 are read, so those lines can appear only below a
    // test finding.
    if (out.isEmpty())
        return {QStringLiteral("No Violations Discovered")};
    static const QStringList welding{
        "Company is not qualified to do welding at the location of work",
        "Welder is not qualified on the type of metal being welded",
        "Welder is not current on the procedure being used", "Weling procedure is not qualified"};
    QStringList quality;
    for (int i = 1; i <= 4; ++i)
        if (neitherYnorX(answer(row, i)))
            quality << welding.at(i - 1);
    if (!quality.isEmpty())
        out << QStringLiteral("Quality Control (Repairs)") << quality;
    return out;
}

QStringList ManufactureRecords(const QVariantMap& row) {
    static const QStringList names{"National Board File Not Available",
                                   "Material Analysis Report Not On File",
                                   "Complete Design Certificate Not On File"};
    QStringList out;
    // A blank answer lists the record as missing, so an empty row yields the three names.
    for (int i = 1; i <= 3; ++i)
        if (neitherYnorX(answer(row, i)))
            out << names.at(i - 1);
    if (out.isEmpty())
        out << QStringLiteral("No Violations");
    return out;
}

QStringList ManufactureQualityControl(const QVariantMap& row) {
    static const QStringList names{
        "Company is not qualified to do welding at the location of work.",
        "Welder is not qualified on type of metal being welded.",
        "Welder is not current on the procedure being used.",
        "Welding procedure is not qualified.",
        "Material accounting not repaired against work order.",
        "Job travel sheet not signed off."};
    QStringList out;
    // Answers 4 to 9 map to names 0 to 5. A blank is no finding here, unlike in
    // ManufactureRecords.
    for (int i = 4; i <= 9; ++i)
        if (answer(row, i) == QLatin1String("N"))
            out << names.at(i - 4);
    return out;
}

const QStringList& ManufactureChecklistItems() {
    // ChecklistItems takes its loop length from this list, so a name added at the end makes it
    // read one more ANSW column.
    static const QStringList items{"General Requirements",
                                   "MAWP",
                                   "ASME Requirements",
                                   "Materials",
                                   "Thickness",
                                   "Integrity",
                                   "Joints",
                                   "Manhole Assemblies",
                                   "Supports and Anchors",
                                   "Circumferential Reinforcement",
                                   "Crash Damage Protection",
                                   "Pumps, Piping, Hoses, Connections",
                                   "Pressure Relief",
                                   "Outlets",
                                   "Gauges",
                                   "Pressure/Leakage Tests",
                                   "Marking",
                                   "Certification"};
    return items;
}

QString ChecklistItems(const QVariantMap& row, const QString& code) {
    QStringList out;
    for (int i = 1; i <= ManufactureChecklistItems().size(); ++i)
        if (answer(row, i) == code)
            out << ManufactureChecklistItems().at(i - 1);
    return out.join(QLatin1Char('\n'));
}

QString DesignType(const QString& code) {
    if (code == QLatin1String("F"))
        return QStringLiteral("Full Trailer");
    if (code == QLatin1String("S"))
        return QStringLiteral("Semi Trailer");
    if (code == QLatin1String("T"))
        return QStringLiteral("Tank Trailer");
    return {};
}

QString DesignStyle(const QString& code, const QString& other) {
    static const QMap<QString, QString> styles{{"C", "Circular"},
                                               {"D", "Double-Conical"},
                                               {"E", "Elliptical"},
                                               {"N", "Conical"},
                                               {"R", "Semi-Rectangular"}};
    // O is kept out of the map because its text depends on other.
    if (code == QLatin1String("O"))
        return QStringLiteral("Other ") + other;
    return styles.value(code);
}

QString OverturnType(const QString& code, const QString& other) {
    static const QMap<QString, QString> types{{"B", "Box"},
                                              {"G", "Staple with Gussets"},
                                              {"R", "Continuous Rails"},
                                              {"S", "Staple"},
                                              {"T", "Tombstone"}};
    if (code == QLatin1String("O"))
        return QStringLiteral("Other") + other;
    return types.value(code);
}

QString InspectorInspections(const QVariantMap& row) {
    static const QList<QPair<const char*, const char*>> kinds{{"INSP_V", "External Visual"},
                                                              {"INSP_I", "Internal Visual"},
                                                              {"INSP_K", "Leakage"},
                                                              {"INSP_L", "Lining"},
                                                              {"INSP_T", "Thickness"},
                                                              {"INSP_P", "Pressure"},
                                                              {"INSP_REP", "Insp. Repair"},
                                                              {"INSP_MOD", "Insp. Modifications"},
                                                              {"INSP_MAN", "Insp. Manufacturing"}};
    QStringList out;
    for (const auto& [column, name] : kinds)
        if (ColumnText(row, QLatin1String(column)) == QLatin1String("T"))
            out << QLatin1String(name);
    return out.join(QStringLiteral(", "));
}

QString CityLine(const QVariantMap& row) {
    // A null STATE drops the city and ZIP code too and leaves a single blank.
    if (row.value(QStringLiteral("STATE")).isNull())
        return QStringLiteral(" ");
    return ColumnText(row, QStringLiteral("CITY")) + QStringLiteral(", ") +
           ColumnText(row, QStringLiteral("STATE")) + QLatin1Char(' ') +
           ColumnText(row, QStringLiteral("ZIP_CODE"));
}

}  // namespace Ctfr
