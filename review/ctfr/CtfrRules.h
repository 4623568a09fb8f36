#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the cargo tank facility window decides without a window or a database:
// which pages and controls the facility types open, which activity columns
// they clear, the answer codes and the inspection question slots.
namespace ctfr {

// The six facility types of CTF_TYPE1 … CTF_TYPE6, in that order.
enum FacilityType { ftManufacturing, ftAssembly, ftRepair, ftInspection, ftComponent, ftDce };

// A size other than "X" (N/A) counts as chosen; no selection does not.
bool IsChosen(const QString& size);

// The page and control states the facility types give.
struct FacilityState {
    bool manufacturingPage = false;  // Manufacturing, Component Mfg or Assembly
    bool activityGrid = false;       // Manufacturing, Assembly, Repair or Inspection/Test
    bool mfgColumn = false;
    bool assemblyColumn = false;
    bool repairColumn = false;   // with the Repairs page
    bool inspectColumn = false;  // with the Inspections page
    bool mfgTypes = false;       // the Manufacturing/Assembly type boxes
    bool components = false;     // the component boxes
    bool operator==(const FacilityState&) const = default;
};
// sizes: CTF_TYPE1 … CTF_TYPE6 (missing entries count as not chosen).
FacilityState ApplyFacilityTypes(const QStringList& sizes);
// The CTFRACT columns a state clears on every row of the review (hidden columns).
QStringList ClearedActivityColumns(const FacilityState& state);

// Questionnaire answers: "X" N/A, "Y" Yes, "N" No.
const QStringList& AnswerValues();
const QStringList& AnswerCaptions();
bool IsAnswer(const QString& value);

// An inspection type of part 2: its button, caption, TYPE_ letter and the CTFR
// column that marks it performed.
struct InspectionType {
    const char* button;
    const char* caption;
    const char* type;
    const char* performedColumn;
};
const QList<InspectionType>& InspectionTypes();

// A tank type of manufacturing part 2: its button, caption (TANKREF.TANKTYPE)
// and the TYPE_ letter of its answer row.
struct TankType {
    const char* button;
    const char* caption;
    const char* type;
};
const QList<TankType>& TankTypes();

// The detail rows every review has: module and type, in the order they are made.
struct DetailRow {
    const char* module;
    const char* type;
};
// Made and posted at once when missing: M/A … M/E, then I/V … I/P.
const QList<DetailRow>& FixedDetailRows();

// One inspection question of CTFR_QUESTIONS.
struct Question {
    QString shortText;
    QString longText;
};
const int kQuestionSlots = 12;
// The twelve question slots: the first twelve questions, the rest empty. A
// slot is shown when its short text is not empty.
QList<Question> QuestionSlots(const QList<Question>& questions);

}  // namespace ctfr
