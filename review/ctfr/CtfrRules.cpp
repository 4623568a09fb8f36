/*
 * Holds the page's decisions as plain functions and fixed tables, with no state beyond constant
 * lists built on first use. ApplyFacilityTypes turns the sizes into flags, and
 * ClearedActivityColumns turns those flags into the columns to empty.
 */
#include "review/ctfr/CtfrRules.h"

namespace ctfr {

bool IsChosen(const QString& size) {
    return !size.isEmpty() && size != QLatin1String("X");
}

FacilityState ApplyFacilityTypes(const QStringList& sizes) {
    // value() gives an empty string past the end of the list, which IsChosen rejects. With {"S"}
    // only manufacturing is chosen: its page, the grid, the MFG column and the type boxes open.
    const auto chosen = [&sizes](FacilityType t) { return IsChosen(sizes.value(t)); };
    const bool mfg = chosen(ftManufacturing);
    const bool assembly = chosen(ftAssembly);
    const bool repair = chosen(ftRepair);
    const bool inspect = chosen(ftInspection);
    const bool component = chosen(ftComponent);
    FacilityState s;
    // A component maker gets this page but neither the activity grid nor the type boxes. ftDce is
    // not consulted, so it opens nothing here.
    s.manufacturingPage = mfg || component || assembly;
    s.activityGrid = mfg || assembly || repair || inspect;
    s.mfgColumn = mfg;
    s.assemblyColumn = assembly;
    s.repairColumn = repair;
    s.inspectColumn = inspect;
    s.mfgTypes = mfg || assembly;
    s.components = component;
    return s;
}

QStringList ClearedActivityColumns(const FacilityState& state) {
    QStringList columns;
    if (!state.mfgColumn)
        columns << QStringLiteral("MFG");
    if (!state.assemblyColumn)
        columns << QStringLiteral("ASSEMBLY");
    if (!state.repairColumn)
        columns << QStringLiteral("REPAIR");
    if (!state.inspectColumn)
        columns << QStringLiteral("INSPECT");
    return columns;
}

// Values and captions are paired by position: "X" with "N/A", "Y" with "Yes", "N" with "No".
const QStringList& AnswerValues() {
    static const QStringList values{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("N")};
    return values;
}

const QStringList& AnswerCaptions() {
    static const QStringList captions{QStringLiteral("N/A"), QStringLiteral("Yes"),
                                      QStringLiteral("No")};
    return captions;
}

bool IsAnswer(const QString& value) {
    return AnswerValues().contains(value);
}

const QList<InspectionType>& InspectionTypes() {
    static const QList<InspectionType> types{
        {"rbExternal", "External Visual", "V", "INSP_V"},
        {"rbInternal", "Internal Visual", "I", "INSP_I"},
        {"rbLeakage", "Leakage", "K", "INSP_K"},
        {"rbLining", "Lining", "L", "INSP_L"},
        {"rbThickness", "Thickness", "T", "INSP_T"},
        {"rbPressure", "Pressure", "P", "INSP_P"},
    };
    return types;
}

// These letters must agree with the "M" entries of FixedDetailRows(), as the page finds a tank's
// row by them.
const QList<TankType>& TankTypes() {
    static const QList<TankType> types{
        {"rbMc331", "MC331", "A"},   {"rbMc338", "MC338", "B"},   {"rbNvr406", "NVR406", "C"},
        {"rbNvr407", "NVR407", "D"}, {"rbNvr412", "NVR412", "E"},
    };
    return types;
}

const QList<DetailRow>& FixedDetailRows() {
    static const QList<DetailRow> rows{
        {"M", "A"}, {"M", "B"}, {"M", "C"}, {"M", "D"}, {"M", "E"}, {"I", "V"},
        {"I", "I"}, {"I", "K"}, {"I", "L"}, {"I", "T"}, {"I", "P"},
    };
    return rows;
}

QList<Question> QuestionSlots(const QList<Question>& questions) {
    // mid() stops at the end of a short list, so five questions give five slots and the loop adds
    // seven empty ones.
    QList<Question> slotList = questions.mid(0, kQuestionSlots);
    while (slotList.size() < kQuestionSlots) slotList << Question{};
    return slotList;
}

}  // namespace ctfr
