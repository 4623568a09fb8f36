#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What the Part B window and the violation editor decide without a window or
// a database: the row a list violation becomes, the catalogue filters, the
// close checks of one violation and the small text rules of the editor.
namespace partb {

// The three catalogues a violation is picked from.
enum class ViolationList { Federal, State, Custom };

// The columns of a catalogue row that adding a violation reads.
struct ListRow {
    QString vkey, fedState, fedEqKey, fedEquiv;
    QString section1, section2, description;
};

// A new VIOLDATA row taken from a catalogue.
struct NewViolation {
    QString fedState, source, vkey, vkey2;
    QString section1F, section2F, section1S, section2S;
    QString description;
};

// FEDSTATE "F" from the federal list, "S" from the state list, the row's own
// from the custom list; SOURCE "US", "ST", "CM"; VKEY the row's federal
// equivalent key when it has one, else its key; VKEY2 the row's key; state
// violations keep their sections in the state columns and the federal
// equivalent in SECTION1_F.
NewViolation ViolationFromList(ViolationList list, const ListRow& row);

// The federal list shows a violation in force today: effective on or before
// today (or without a date) and not rescinded on or before today.
bool FederalInForce(const std::optional<QDate>& effective, const std::optional<QDate>& rescinded,
                    const QDate& today);

// The group filter: no group chosen (empty or "All Violations") passes all;
// otherwise either group title must equal the chosen one.
bool InGroup(const QString& chosenGroup, const QString& group1, const QString& group2);
extern const QString kAllViolations;

// The state-list rows shown: the chosen state's, or "ZZ" without a choice.
QString StateShown(const QString& chosenState);

// The Crit/Acute column: "C" for "C" and "D", "A" for "A" and "B".
QString CriticalShown(const QString& stored);

// A federal section typed with its period third ("40.1") gets a leading
// blank so that the regulation part fills three characters.
QString FederalSectionText(const QString& typed);

// The columns of a violation that the close check reads (null counts read 0).
struct ViolationCheckInput {
    int violChkd = 0, violDscv = 0, drvhChkd = 0, drvhInViol = 0;
    QString critical, description, example, fedState, section1, section2;
};

enum class CheckReaction {
    MayClose,        // nothing found
    Error,           // tell, stay open
    DeleteQuestion,  // Yes deletes the violation and closes, No stays
    LeaveQuestion,   // Yes closes, No stays
};

struct CheckFinding {
    int order = 8;  // the row of the check table that decided
    CheckReaction reaction = CheckReaction::MayClose;
    QString message;
    QString focus;  // control to focus when the dialog stays open
};

// A section's syntax check: true when well formed, else message set.
using SectionCheck = std::function<bool(const QString& section, QString& message)>;

// The close checks of one violation; the first finding wins.
CheckFinding CheckViolation(const ViolationCheckInput& v, const SectionCheck& checkSection);

// Questions and messages of the editor, character for character.
QString AcuteEnterQuestion(const QString& what);  // "Section Number" or "Description"
QString AcuteChangedQuestion(const QString& what);
extern const QString kDeleteThisViolation;

// "No Group" in any case stores nothing.
QString StoredGroup(const QString& chosen);

// A VIOLDATA row of one review is known by VKEY, SOURCE and FEDSTATE. A finding
// about a row carries them as one key field and one value, joined by ";" (the
// two short codes last, so that a key holding ";" still reads back whole).
inline const QString kViolationKeyFields = QStringLiteral("VKEY;SOURCE;FEDSTATE");
QString ViolationKeyValue(const QString& vkey, const QString& source, const QString& fedState);
// The three values of a joined key, empty when it has fewer than three parts.
QStringList ViolationKeyValues(const QString& joined);

}  // namespace partb
