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
        // Windows the review window opens (review/window): a second press leaves the table of
// violations behind the review window
        {"TfrmMdiReview", kOwnership, "acViolationsDiscovered", "pressed again leaves the table of violations behind the review window"},
        // Quitting the program with a worksheet open stores nothing typed into it, or not the
// counts typed last (review/window and app/shell: the worksheets are not closed on quitting)
        {"TdlgDrugWorksheet", kTyping, "everything", "nothing typed is stored when the program quits"},
        {"TfrmHHGWorksheet", kTyping, "edNumShipmentsChecked", "the count typed last is not stored when the program quits"},
        {"TfrmAccidentWorksheet", kTyping, "edNumAccidentsChecked", "the count typed last is not stored when the program quits"},
        {"TMainForm", kTyping, "Editor", "a note typed in the section's notes is not stored when the program quits"},
        {"TfrmListAllNotes", kTyping, "frmNotes/Editor", "a note typed in the notes list is not stored when the program quits"},
        // The section's notes window stays open when its review closes (review/window), and Esc
// does not close it (app/notes)
        {"TMainForm", kTyping, "closing by Esc", "Esc does not close the notes window"},
        // Audit Part C takes the titles of Part A's people each time it shows, over the titles
// typed (review/partc, TfrmPartCSA::FormShow)
        {"TfrmPartCSA", kTyping, "dbeRecTitle", "a title typed is replaced by Part A's when the part shows again"},
        {"TfrmPartCSA", kTyping, "dbeCorpTitle", "a title typed is replaced by Part A's when the part shows again"},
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
        // Found once the branches met (owners: app/notes for the notes editor's keys,
        // worksheets/hours for its typing on quitting, the windows' Search for the focus after it)
        {"TdlgHoursWorksheet2004", kFirstFocus, "after acSearch", "after acSearch (TdlgHoursWorksheet2004) the focus is on QComboBox \"cbDrivers\", not back on QPushButton \"btnClose\""},
        {"TdlgHoursWorksheet2004", kTyping, "dbgFalseDates", "\"Nominal (Fed)\" typed on \"tsFalse\" is not kept when the window closes: it shows \"Checked (Fed)\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumC10F", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumC10S", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumC15F", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumC70F", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumC70S", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumCDCF", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumCDCS", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumCDIF", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumCDIS", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumCDMF", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumCDMS", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumCDSF", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumCDSS", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumCFLF", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumCFLS", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumCFMF", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumCFMS", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumCMLF", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edSumCMLS", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "edsumC15S", "\"6\" typed on \"tsNumChecked\" is not kept when the window closes: it shows \"5\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "meCustom7Day", "\"66\" typed on \"tsStart\" is not kept when the window closes: it shows \"65\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "meCustom8Day", "\"76\" typed on \"tsStart\" is not kept when the window closes: it shows \"75\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "memDocument", "\"walk\" typed on \"tsFalse\" is not kept when the window closes: it shows \"\" (by quitting the program)"},
        {"TdlgHoursWorksheet2004", kTyping, "memLog", "\"walk\" typed on \"tsFalse\" is not kept when the window closes: it shows \"\" (by quitting the program)"},
        {"TdlgImportReviews", kFirstFocus, "after acSearch", "after acSearch (TdlgImportReviews) the focus is on DbGrid \"SelectionGrid\", not back on QTreeWidget \"lvFiles\""},
        {"TdlgImportSystemData", kFirstFocus, "after acSearch", "after acSearch (TdlgImportSystemData) the focus is on DbGrid \"SelectionGrid\", not back on QTreeWidget \"lvFiles\""},
        {"TfrmCTFRData", kFirstFocus, "after acSearch", "after acSearch (TfrmCTFRData) the focus is on QPushButton \"bbMissing\", not back on QTabBar \"qt_tabwidget_tabbar\" of QTabWidget \"PageControl\""},
        // clang-format on
    };
    return table;
}

}  // namespace Walk
