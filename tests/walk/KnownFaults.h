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
        {"TfrmHMEdit", kTab, "wwDBGrid1", "Tab moves through the HM classes' cells and never leaves"},
        {"TdlgSelectItems", kTab, "SelectGrid", "Tab moves through the picker's cells and never leaves"},
        // The notes and remarks editor (app/notes): its Print takes Ctrl+P from the window's own
// command, and read-only it shows no focus
        {"TfrmListAllNotes", kFocusMark, "frmNotes/Editor", "the read-only editor shows no focus"},
        // The hours worksheet (worksheets/hours)
        {"TdlgHoursWorksheet2004", kFocusMark, "lvViolList", "the violation list shows no focus"},
        {"TfrmAdjPeriod", kTab, "dtpFrom", "Tab moves between the date's parts and never leaves"},
        {"TfrmAdjPeriod", kTab, "dtpTo", "Tab moves between the date's parts and never leaves"},
        // Showing a part by its tab leaves the focus where hiding the part before put it: on the
// review window's check button or in a later control (review/window)
        {"TfrmPartC", kFirstFocus, "dbeRecTitle", "opens in the Reason box, not in the first field"},
        {"TfrmPartCSA", kFirstFocus, "dbeRecTitle", "opens in the editor, not in the first field"},
        {"TfrmCTFRData", kFirstFocus, "dbeCTNum", "opens on the review window's check button"},
        {"TfrmQuestions", kFirstFocus, "dbCommentsMemo", "opens on the review window's check button"},
        {"TFrmSAQuest2004", kFirstFocus, "-", "opens on the review window's check button"},
        {"TfrmInactive", kFirstFocus, "dbeName", "the request opens on the review window's check button"},
        // Grids and lists without a current row or cell draw no focus (platform/ui, DbGrid, the
// cause of the vehicle grid above, and app/browse, TwwDBgridEx)
        {"TfrmPartB", kFocusMark, "wwDBGrid1", "the empty Selected list shows no focus"},
        {"TfrmRcmd", kFocusMark, "dbgCustRcmd", "the empty Custom list shows no focus"},
        {"TfrmRcmd", kFocusMark, "dbgSelRcmd", "the empty Selected list shows no focus"},
        {"TbrwDrivers", kFocusMark, "BrowseGrid", "the driver list shows no focus"},
        {"TbrwViolationsDiscovered", kFocusMark, "BrowseGrid", "the table of violations shows no focus"},
        {"TdlgDrugWorksheet", kFocusMark, "brwPreEmployment/BrowseGrid", "the pre-employment list shows no focus"},
        {"TdlgDrugWorksheet", kFocusMark, "brwSuspicion/BrowseGrid", "the suspicion list shows no focus"},
        {"TdlgDrugWorksheet", kFocusMark, "brwPositiveRefused/BrowseGrid", "the positive/refused list shows no focus"},
        {"TdlgDrugWorksheet", kFocusMark, "dlgTestingCalculator/grdTesting", "the calculator's grid shows no focus"},
        {"TdlgHHGQuestion", kFocusMark, "brwAnswerList/BrowseGrid", "the answer list shows no focus"},
        // The drug worksheet (worksheets/drug): its text fields keep Ctrl+A (Post Accident)
        {"TdlgDrugWorksheet", kTab, "dlgTestingCalculator/grdTesting", "the calculator's grid comes after its fields, drawn below it"},
        // The question pages of the DQ and HHG worksheets (worksheets/questions): the scroll box that
// holds the questions is a stop without a mark, and a question's memo types a Tab
        {"TfrmDQWorksheet", kFocusMark, "WorkArea", "the questions' box shows no focus"},
        {"TfrmHHGWorksheet", kFocusMark, "WorkArea", "the questions' box shows no focus"},
        // Tab order against what the page shows (review/ctfr, worksheets/accident)
        {"TfrmCTFRData", kTab, "dbcbEngAnal", "General: the engineering box comes after the fields below it"},
        {"TfrmCTFRData", kTab, "cbInspReg_V", "Inspections, Part 1: a box comes after the ones below it"},
        {"TdlgAccident", kTab, "cbNotRecordedInRegister", "Information: a box comes after the ones below it"},
        // The folder box of the imports and exports keeps Ctrl+A (the dialog's Select All) and the
// new review wizard's Esc (exchange/transfer, TDirectoryEdit); the import lists come after the
// buttons and show no focus, and the e-mail export opens on Cancel (exchange/reviews,
// exchange/transfer); the custom recommendations list shows no focus (app/browse)
        {"TdlgImportReviews", kFocusMark, "lvFiles", "the list of files shows no focus"},
        {"TdlgImportReviews", kFocusMark, "SelectionGrid", "the list of reviews shows no focus"},
        {"TdlgImportReviews", kTab, "lvFiles", "the list of files comes after the buttons"},
        {"TdlgImportSystemData", kFocusMark, "lvFiles", "the list of files shows no focus"},
        {"TdlgImportSystemData", kFocusMark, "SelectionGrid", "the list of tables shows no focus"},
        {"TdlgImportSystemData", kTab, "lvFiles", "the list of files comes after the buttons"},
        {"TdlgImportBrimholt", kFocusMark, "lvFiles", "the list of files shows no focus"},
        {"TdlgImportBrimholt", kTab, "lvFiles", "the list of files comes after the buttons"},
        {"TdlgExportReviewsToEmail", kFirstFocus, "edEmailTo", "opens on Cancel, not in the recipient"},
        {"TdlgExportReviewsToEmail", kTab, "TabSet", "the tabs come after the buttons"},
        {"TbaseRavloBrowse/brwCustomRec", kFocusMark, "BrowseGrid", "the custom recommendations list shows no focus"},
        // clang-format on
    };
    return table;
}

}  // namespace Walk
