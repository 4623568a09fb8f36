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
        {"TfrmHMEdit", kTab, "wwDBGrid1", "Tab moves through the HM classes' cells and never leaves"},
        {"TdlgSelectItems", kTab, "SelectGrid", "Tab moves through the picker's cells and never leaves"},
        // The edit out of sight every part window has is a Tab stop without a mark (app/forms,
// TbasePartForm): on Part A the two stops after "Check Part A Data"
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
        // The notes and remarks editor (app/notes): Tab types a tab into it wherever it is
// embedded, its Print takes Ctrl+P from the window's own command, and read-only it shows no
// focus
        {"TfrmPartC", kTab, "frmNotes/Editor", "Part C's Remarks editor types a Tab"},
        {"TfrmPartCSA", kTab, "frmNotes/Editor", "audit Part C's editor types a Tab"},
        {"TfrmInactive", kTab, "frmNotes/Editor", "the inactivation request's editor types a Tab"},
        {"TMainForm", kTab, "Editor", "the note editor types a Tab"},
        {"TfrmListAllNotes", kTab, "frmNotes/Editor", "the notes list's editor types a Tab"},
        {"TdlgDrivers", kTab, "frmNotes/Editor", "the driver's notes type a Tab"},
        {"TdlgDrugWorksheet", kTab, "frmNotes/Editor", "the worksheet notes type a Tab"},
        {"TfrmDQWorksheet", kTab, "frmNotes/Editor", "the worksheet notes type a Tab"},
        {"TdlgHoursWorksheet2004", kTab, "NotesEditor/Editor", "the worksheet notes type a Tab"},
        {"TfrmHHGWorksheet", kTab, "frmNotes/Editor", "the worksheet notes type a Tab"},
        {"TdlgShipment", kTab, "frmNotes/Editor", "the shipment's notes type a Tab"},
        {"TdlgLossDamage", kTab, "frmNotes/Editor", "the claim's notes type a Tab"},
        {"TfrmAccidentWorksheet", kTab, "frmNotes/Editor", "the worksheet notes type a Tab"},
        {"TdlgAccident", kTab, "frmNotes/Editor", "the accident's notes type a Tab"},
        {"TfrmHMWorksheet", kTab, "frmNotes/Editor", "the worksheet notes type a Tab"},
        {"TfrmPartC", kKeys, "Ctrl+P in memo", "Ctrl+P does nothing in the remarks editor"},
        {"TfrmPartCSA", kKeys, "Ctrl+P in memo", "Ctrl+P does nothing in the remarks editor"},
        {"TfrmInactive", kKeys, "Ctrl+P in memo", "Ctrl+P does nothing in the remarks editor"},
        {"TdlgDrugWorksheet", kKeys, "Ctrl+P in memo", "Ctrl+P does nothing in the notes: Print and Positive/Refused"},
        {"TdlgDrugWorksheet", kKeys, "Ctrl+P in field", "Ctrl+P does nothing in the notes' font boxes"},
        {"TfrmListAllNotes", kFocusMark, "frmNotes/Editor", "the read-only editor shows no focus"},
        // The CTFR lists of a type-G review (app/browse, review/ctfr): their Customize takes
// Ctrl+G from the review window's Household Goods
        {"TfrmCTFRData", kKeys, "Ctrl+G in grid", "Ctrl+G does nothing in the Personnel and Engineering lists"},
        {"TfrmCTFRData", kKeys, "Ctrl+G in cell editor", "Ctrl+G does nothing in the lists' cell editors"},
        // The hours worksheet (worksheets/hours)
        {"TdlgHoursWorksheet2004", kTab, "sgHours", "Tab never leaves the Hours grid: it wraps into the next day"},
        {"TdlgHoursWorksheet2004", kTab, "dbgFalseDates", "Tab never leaves the False page's dates"},
        {"TdlgHoursWorksheet2004", kKeys, "Ctrl+C in cell editor", "Ctrl+C in the Hours page's value editor switches to Number Checked"},
        {"TdlgHoursWorksheet2004", kFocusMark, "lvViolList", "the violation list shows no focus"},
        {"TdlgHoursWorksheet2004", kFirstFocus, "after acRptHours", "after the report the focus is on Close, not back in the list"},
        {"TdlgHoursWorksheet2004", kFirstFocus, "after acRptViolationsSummary", "after the report the focus is on Close, not back in the list"},
        {"TdlgHoursWorksheet2004", kFirstFocus, "after acRptViolByType", "after the report the focus is on Close, not back in the list"},
        {"TdlgHoursWorksheet2004", kFirstFocus, "after acRptSeverity", "after the report the focus is on Close, not back in the list"},
        {"TdlgHoursWorksheet2004", kFirstFocus, "after acRptFalseRODSViolations", "after the report the focus is on Close, not back in the list"},
        {"TdlgHoursWorksheet2004", kFirstFocus, "after acRptFormMannerViolations", "after the report the focus is on Close, not back in the list"},
        {"TdlgHoursWorksheet2004", kFirstFocus, "after acRptDVIRViolations", "after the report the focus is on Close, not back in the list"},
        {"TfrmAdjPeriod", kTab, "dtpFrom", "Tab moves between the date's parts and never leaves"},
        {"TfrmAdjPeriod", kTab, "dtpTo", "Tab moves between the date's parts and never leaves"},
        // Part B's violation editor opens in the description, not in the discovered count, and the
// Locate dialog on its Field box; after Locate the focus is not back on the list (review/partb,
// review/rcmd, app/browse)
        {"TfrmPartBDet", kFirstFocus, "edViolDscv", "opens in the description, not in the discovered count"},
        {"TdlgLocate", kFirstFocus, "edValue", "opens on the Field box, not on the value"},
        {"TfrmPartB", kFirstFocus, "after btnSearch", "after Locate the focus is not back on the list"},
        {"TfrmRcmd", kFirstFocus, "after btnSearch", "after Locate the focus is not back on the list"},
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
        {"TdlgDrugWorksheet", kKeys, "Ctrl+A in field", "Ctrl+A selects the text instead of Post Accident"},
        {"TdlgDrugWorksheet", kKeys, "Ctrl+A in cell editor", "Ctrl+A selects the text instead of Post Accident"},
        {"TdlgDrugWorksheet", kKeys, "Ctrl+A in memo", "Ctrl+A selects the text instead of Post Accident"},
        {"TdlgDrugWorksheet", kTab, "dlgTestingCalculator/grdTesting", "the calculator's grid comes after its fields, drawn below it"},
        // The question pages of the DQ and HHG worksheets (worksheets/questions): the scroll box that
// holds the questions is a stop without a mark, and a question's memo types a Tab
        {"TfrmDQWorksheet", kFocusMark, "WorkArea", "the questions' box shows no focus"},
        {"TfrmHHGWorksheet", kFocusMark, "WorkArea", "the questions' box shows no focus"},
        {"TfrmDQWorksheet", kTab, "Question1_ViolMemo", "a question's memo types a Tab"},
        {"TfrmHHGWorksheet", kTab, "Question0_ViolMemo", "a question's memo types a Tab"},
        // Tab order against what the page shows (review/ctfr, worksheets/accident)
        {"TfrmCTFRData", kTab, "dbcbEngAnal", "General: the engineering box comes after the fields below it"},
        {"TfrmCTFRData", kTab, "cbInspReg_V", "Inspections, Part 1: a box comes after the ones below it"},
        {"TdlgAccident", kTab, "cbNotRecordedInRegister", "Information: a box comes after the ones below it"},
        // Windows the review window opens (review/window, worksheet ownership; app/notes for the
// notes windows): a second press opens a second copy or leaves the window behind, worksheets and
// the section's notes stay open when the review closes, and the review opened again opens one more
        {"TfrmMdiReview", kOwnership, "acNotesCurrentSection", "Notes pressed again opens a second notes editor"},
        {"TfrmMdiReview", kOwnership, "acNotesAll", "All Notes pressed again opens a second notes list"},
        {"TfrmMdiReview", kOwnership, "acWorksheetPicklist", "the picklist pressed again opens a second one"},
        {"TfrmMdiReview", kOwnership, "acDrivers", "Drivers pressed again opens a second driver list"},
        {"TfrmMdiReview", kOwnership, "acViolationsDiscovered", "pressed again leaves the table of violations behind the review window"},
        {"TfrmMdiReview", kOwnership, "acDrugAlcoholWorksheet", "pressed again opens a second worksheet"},
        {"TfrmMdiReview", kOwnership, "acDriverQualificationWorksheet", "pressed again opens a second worksheet"},
        {"TfrmMdiReview", kOwnership, "acHoursOfServiceWorksheet", "pressed again opens a second worksheet"},
        {"TfrmMdiReview", kOwnership, "acHouseHoldGoodsWorkSheet", "pressed again opens a second worksheet"},
        {"TfrmMdiReview", kOwnership, "acAccidentWorksheet", "pressed again opens a second worksheet"},
        {"TfrmMdiReview", kOwnership, "acHMWorksheet", "pressed again opens a second worksheet"},
        {"TfrmMdiReview", kOwnership, "acNotesCurrentSection with the review", "the notes editor stays open when its review closes"},
        {"TfrmMdiReview", kOwnership, "acDrugAlcoholWorksheet with the review", "the worksheet stays open when its review closes"},
        {"TfrmMdiReview", kOwnership, "acDriverQualificationWorksheet with the review", "the worksheet stays open when its review closes"},
        {"TfrmMdiReview", kOwnership, "acHoursOfServiceWorksheet with the review", "the worksheet stays open when its review closes"},
        {"TfrmMdiReview", kOwnership, "acHouseHoldGoodsWorkSheet with the review", "the worksheet stays open when its review closes"},
        {"TfrmMdiReview", kOwnership, "acAccidentWorksheet with the review", "the worksheet stays open when its review closes"},
        {"TfrmMdiReview", kOwnership, "acHMWorksheet with the review", "the worksheet stays open when its review closes"},
        {"TfrmMdiReview", kOwnership, "acNotesCurrentSection again", "the review opened again opens a second notes editor"},
        {"TfrmMdiReview", kOwnership, "acDrugAlcoholWorksheet again", "the review opened again opens a second worksheet"},
        {"TfrmMdiReview", kOwnership, "acDriverQualificationWorksheet again", "the review opened again opens a second worksheet"},
        {"TfrmMdiReview", kOwnership, "acHoursOfServiceWorksheet again", "the review opened again opens a second worksheet"},
        {"TfrmMdiReview", kOwnership, "acHouseHoldGoodsWorkSheet again", "the review opened again opens a second worksheet"},
        {"TfrmMdiReview", kOwnership, "acAccidentWorksheet again", "the review opened again opens a second worksheet"},
        {"TfrmMdiReview", kOwnership, "acHMWorksheet again", "the review opened again opens a second worksheet"},
        // The same, seen from the worksheet: closing its review leaves it open (review/window)
        {"TdlgDrugWorksheet", kTyping, "closing by closing its review", "the worksheet stays open when its review closes"},
        {"TfrmDQWorksheet", kTyping, "closing by closing its review", "the worksheet stays open when its review closes"},
        {"TdlgHoursWorksheet2004", kTyping, "closing by closing its review", "the worksheet stays open when its review closes"},
        {"TfrmHHGWorksheet", kTyping, "closing by closing its review", "the worksheet stays open when its review closes"},
        {"TfrmAccidentWorksheet", kTyping, "closing by closing its review", "the worksheet stays open when its review closes"},
        {"TfrmHMWorksheet", kTyping, "closing by closing its review", "the worksheet stays open when its review closes"},
        // A trip date typed on the hours worksheet's DQ Violation Dates page is not stored
// (worksheets/hours)
        {"TdlgHoursWorksheet2004", kTyping, "wwDBGrid1", "a trip date typed is not stored, by any close"},
        // Quitting the program with a worksheet open stores nothing typed into it, or not the
// counts typed last (review/window and app/shell: the worksheets are not closed on quitting)
        {"TdlgDrugWorksheet", kTyping, "everything", "nothing typed is stored when the program quits"},
        {"TdlgHoursWorksheet2004", kTyping, "everything", "nothing typed is stored when the program quits"},
        {"TfrmHHGWorksheet", kTyping, "edNumShipmentsChecked", "the count typed last is not stored when the program quits"},
        {"TfrmAccidentWorksheet", kTyping, "edNumAccidentsChecked", "the count typed last is not stored when the program quits"},
        {"TMainForm", kTyping, "Editor", "a note typed in the section's notes is not stored when the program quits"},
        {"TfrmListAllNotes", kTyping, "frmNotes/Editor", "a note typed in the notes list is not stored when the program quits"},
        // The section's notes window stays open when its review closes (review/window), and Esc
// does not close it (app/notes)
        {"TMainForm", kTyping, "closing by closing its review", "the notes stay open when their review closes"},
        {"TMainForm", kTyping, "closing by Esc", "Esc does not close the notes window"},
        // Audit Part C takes the titles of Part A's people each time it shows, over the titles
// typed (review/partc, TfrmPartCSA::FormShow)
        {"TfrmPartCSA", kTyping, "dbeRecTitle", "a title typed is replaced by Part A's when the part shows again"},
        {"TfrmPartCSA", kTyping, "dbeCorpTitle", "a title typed is replaced by Part A's when the part shows again"},
        // The folder box of the imports and exports keeps Ctrl+A (the dialog's Select All) and the
// new review wizard's Esc (exchange/transfer, TDirectoryEdit); the import lists come after the
// buttons and show no focus, and the e-mail export opens on Cancel (exchange/reviews,
// exchange/transfer); the custom recommendations list shows no focus (app/browse)
        {"TwizStartNewReview", kKeys, "Esc in field", "Esc in the folder box does nothing"},
        {"TwizStartNewReview", kKeys, "Esc in button", "Esc on the folder box's button does nothing"},
        {"TdlgXmlProfileImport", kKeys, "Ctrl+A in field", "the folder box keeps Ctrl+A"},
        {"TdlgImportReviews", kKeys, "Ctrl+A in field", "the folder box keeps Ctrl+A"},
        {"TdlgImportSystemData", kKeys, "Ctrl+A in field", "the folder box keeps Ctrl+A"},
        {"TdlgImportBrimholt", kKeys, "Ctrl+A in field", "the folder box keeps Ctrl+A"},
        {"TdlgExportReviews", kKeys, "Ctrl+A in field", "the folder box keeps Ctrl+A"},
        {"TdlgExportSystemData", kKeys, "Ctrl+A in field", "the folder box keeps Ctrl+A"},
        {"TdlgExportReviewsToEmail", kKeys, "Ctrl+A in field", "the recipient box keeps Ctrl+A"},
        {"TdlgWebServiceUpload", kKeys, "Ctrl+A in field", "the server box keeps Ctrl+A", "agency"},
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
