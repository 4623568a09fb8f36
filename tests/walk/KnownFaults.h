#pragma once

#include <QList>

// The faults the walk finds on today's code, one line each: the window (its
// class), the check, the control (its object name, after the names of the
// lists or editors that hold it; for a key, the key after it; "-" for a window
// without one) and what goes wrong. The walk reports them as expected and
// fails when one no longer occurs where it looked: the row is deleted as the
// mend lands. A comment before a group names the folder the mend belongs in.
// `edition` names the one edition a fault shows in (empty: both).
namespace Walk {

struct KnownFault {
    const char* window;
    const char* check;
    const char* control;
    const char* what;
    const char* edition = "";
};

// The checks, as the faults name them.
inline constexpr const char* kTab = "Tab";
inline constexpr const char* kFocusMark = "focus mark";
inline constexpr const char* kKeys = "keys";
inline constexpr const char* kTyping = "typing kept";
inline constexpr const char* kFirstFocus = "first focus";
inline constexpr const char* kOwnership = "ownership";

inline const QList<KnownFault>& knownFaults() {
    static const QList<KnownFault> table = {
        // clang-format off
        // Part A (review/parta)
        {"TfrmRevPartA", kTab, "dbeTerr", "Misc: Territory, drawn above Gross Revenue, comes after Location"},
        {"TfrmRevPartA", kFocusMark, "memClass", "the Carrier Classification list shows no focus"},
        {"TfrmRevPartA", kFocusMark, "memCargo", "the Selected Cargo Categories show no focus"},
        {"TfrmRevPartA", kFocusMark, "gdVehicleData", "the empty vehicle grid shows no focus"},
        // The edit out of sight every part window has is a Tab stop without a mark (app/forms,
        // TbasePartForm): the two stops after "Check Part A Data" on Part A
        {"TfrmRevPartA", kFocusMark, "edToggleFocus", "a Tab stop out of sight"},
        {"TfrmRevPartA", kFocusMark, "frmReviewAddresses/edToggleFocus", "a Tab stop out of sight"},
        {"TfrmInactive", kFocusMark, "edToggleFocus", "a Tab stop out of sight"},
        {"TfrmInactive", kFocusMark, "frmReviewAddresses/edToggleFocus", "a Tab stop out of sight"},
        {"TfrmPartB", kFocusMark, "edToggleFocus", "a Tab stop out of sight"},
        {"TfrmRcmd", kFocusMark, "edToggleFocus", "a Tab stop out of sight"},
        {"TfrmPartC", kFocusMark, "edToggleFocus", "a Tab stop out of sight"},
        {"TfrmPartCSA", kFocusMark, "edToggleFocus", "a Tab stop out of sight"},
        {"TFrmSAQuest2004", kFocusMark, "edToggleFocus", "a Tab stop out of sight"},
        {"TfrmQuestions", kFocusMark, "edToggleFocus", "a Tab stop out of sight"},
        {"TfrmCTFRData", kFocusMark, "edToggleFocus", "a Tab stop out of sight"},
        // The remarks editors (app/notes): Tab types a tab, the editor's Print takes Ctrl+P from
        // the review window's Profile Driver Picklist
        {"TfrmPartC", kTab, "frmNotes/Editor", "Part C's Remarks editor types a Tab"},
        {"TfrmPartCSA", kTab, "frmNotes/Editor", "audit Part C's editor types a Tab"},
        {"TfrmInactive", kTab, "frmNotes/Editor", "the inactivation request's editor types a Tab"},
        {"TfrmPartC", kKeys, "frmNotes/Editor Ctrl+P", "Ctrl+P does nothing in the remarks editor"},
        {"TfrmPartCSA", kKeys, "frmNotes/Editor Ctrl+P", "Ctrl+P does nothing in the remarks editor"},
        {"TfrmInactive", kKeys, "frmNotes/Editor Ctrl+P", "Ctrl+P does nothing in the remarks editor"},
        // The CTFR lists of a type-G review (app/browse, review/ctfr): their Customize takes
        // Ctrl+G from the review window's Household Goods
        {"TfrmCTFRData", kKeys, "brwRegistered/BrowseGrid Ctrl+G", "Ctrl+G does nothing in the Personnel list"},
        {"TfrmCTFRData", kKeys, "brwEngInfo/BrowseGrid Ctrl+G", "Ctrl+G does nothing in the Engineering list"},
        {"TfrmCTFRData", kKeys, "brwEngInfo/BrowseGrid/QExpandingLineEdit Ctrl+G", "Ctrl+G does nothing in the Engineering list's cell editor"},
        // Read-only memos and grids without a current cell draw no focus (platform/ui, DbMemo
        // and DbGrid: the cause of the Part A rows above)
        {"TfrmPartB", kFocusMark, "DBMemo1", "the Federal violation's text shows no focus"},
        {"TfrmPartB", kFocusMark, "DBMemo2", "the State violation's text shows no focus"},
        {"TfrmPartB", kFocusMark, "DBMemo4", "the Custom violation's text shows no focus"},
        {"TfrmPartB", kFocusMark, "wwDBGrid1", "the empty Selected list shows no focus"},
        {"TfrmRcmd", kFocusMark, "DBMemo1", "the Standard recommendation's text shows no focus"},
        {"TfrmRcmd", kFocusMark, "DBMemo2", "the Custom recommendation's text shows no focus"},
        {"TfrmRcmd", kFocusMark, "dbgCustRcmd", "the empty Custom list shows no focus"},
        {"TfrmRcmd", kFocusMark, "dbgSelRcmd", "the empty Selected list shows no focus"},
        {"TFrmSAQuest2004", kFocusMark, "DBMemo2", "a question's text shows no focus"},
        {"TFrmSAQuest2004", kFocusMark, "DBMemo3", "a question's text shows no focus"},
        {"TFrmSAQuest2004", kFocusMark, "DBMemo4", "a question's text shows no focus"},
        {"TfrmQuestions", kFocusMark, "DBMemo1", "the question's text shows no focus"},
        // Showing a part by its tab leaves the focus where hiding the part before put it, on
        // the review window's check button or in a later control (review/window)
        {"TfrmPartC", kFirstFocus, "dbeRecTitle", "opens in the Reason box, not in the first field"},
        {"TfrmPartCSA", kFirstFocus, "dbeRecTitle", "opens in the editor, not in the first field"},
        {"TfrmCTFRData", kFirstFocus, "dbeCTNum", "opens on the review window's check button"},
        {"TfrmQuestions", kFirstFocus, "dbCommentsMemo", "opens on the review window's check button"},
        {"TFrmSAQuest2004", kFirstFocus, "-", "opens on the review window's check button"},
        {"TfrmInactive", kFirstFocus, "dbeName", "the request opens on the review window's check button"},
        // clang-format on
    };
    return table;
}

}  // namespace Walk
