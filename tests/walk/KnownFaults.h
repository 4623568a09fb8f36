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
        // The notes and remarks editor (app/notes): its Print takes Ctrl+P from the window's own
// command
        {"TfrmPartC", kKeys, "Ctrl+P in memo", "Ctrl+P does nothing in the remarks editor"},
        {"TfrmPartCSA", kKeys, "Ctrl+P in memo", "Ctrl+P does nothing in the remarks editor"},
        {"TfrmInactive", kKeys, "Ctrl+P in memo", "Ctrl+P does nothing in the remarks editor"},
        {"TdlgDrugWorksheet", kKeys, "Ctrl+P in memo", "Ctrl+P does nothing in the notes: Print and Positive/Refused"},
        {"TdlgDrugWorksheet", kKeys, "Ctrl+P in field", "Ctrl+P does nothing in the notes' font boxes"},
        // The CTFR lists of a type-G review (app/browse, review/ctfr): their Customize takes
// Ctrl+G from the review window's Household Goods
        {"TfrmCTFRData", kKeys, "Ctrl+G in grid", "Ctrl+G does nothing in the Personnel and Engineering lists"},
        {"TfrmCTFRData", kKeys, "Ctrl+G in cell editor", "Ctrl+G does nothing in the lists' cell editors"},
        // The hours worksheet (worksheets/hours)
        {"TdlgHoursWorksheet2004", kKeys, "Ctrl+C in cell editor", "Ctrl+C in the Hours page's value editor switches to Number Checked"},
        // The drug worksheet (worksheets/drug): its text fields keep Ctrl+A (Post Accident)
        {"TdlgDrugWorksheet", kKeys, "Ctrl+A in field", "Ctrl+A selects the text instead of Post Accident"},
        {"TdlgDrugWorksheet", kKeys, "Ctrl+A in cell editor", "Ctrl+A selects the text instead of Post Accident"},
        {"TdlgDrugWorksheet", kKeys, "Ctrl+A in memo", "Ctrl+A selects the text instead of Post Accident"},
        {"TdlgDrugWorksheet", kTab, "dlgTestingCalculator/grdTesting", "the calculator's grid comes after its fields, drawn below it"},
        // The question pages of the DQ and HHG worksheets (worksheets/questions): the scroll box that
// holds the questions is a stop without a mark
        {"TfrmDQWorksheet", kFocusMark, "WorkArea", "the questions' box shows no focus"},
        {"TfrmHHGWorksheet", kFocusMark, "WorkArea", "the questions' box shows no focus"},
        // A part without a field keeps the focus where the part shown before left it
// (review/window)
        {"TFrmSAQuest2004", kFirstFocus, "-", "opens on the review window's check button"},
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
// new review wizard's Esc (exchange/transfer, TDirectoryEdit)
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
        // Found once the branches met (owners: app/notes for the notes editor's keys,
        // worksheets/hours for its typing on quitting, the windows' Search for the focus after it)
        {"TMainForm", kKeys, "Alt+X in memo", "Alt+X in TDbRichEdit \"Editor\" does not run FileExitCmd \"Exit\": the control keeps the key"},
        {"TMainForm", kKeys, "Ctrl+N in memo", "Ctrl+N in TDbRichEdit \"Editor\" does not run FileNewCmd \"New\": the control keeps the key"},
        {"TMainForm", kKeys, "Ctrl+O in memo", "Ctrl+O in TDbRichEdit \"Editor\" does not run FileOpenCmd \"Open...\": the control keeps the key"},
        {"TMainForm", kKeys, "Ctrl+P in memo", "Ctrl+P in TDbRichEdit \"Editor\" does not run FilePrintCmd \"Print\": the control keeps the key"},
        {"TMainForm", kKeys, "Ctrl+S in memo", "Ctrl+S in TDbRichEdit \"Editor\" does not run FileSaveCmd \"Save\": the control keeps the key"},
        {"TdlgAccident", kKeys, "Ctrl+P in memo", "Ctrl+P in TDbRichEdit \"Editor\" does not run FilePrintCmd \"Print\": the control keeps the key"},
        {"TdlgDrivers", kKeys, "Ctrl+P in memo", "Ctrl+P in TDbRichEdit \"Editor\" does not run FilePrintCmd \"Print\": the control keeps the key"},
        {"TdlgHoursWorksheet2004", kFirstFocus, "after acSearch", "after acSearch (TdlgHoursWorksheet2004) the focus is on QComboBox \"cbDrivers\", not back on QPushButton \"btnClose\""},
        {"TdlgHoursWorksheet2004", kKeys, "Ctrl+P in memo", "Ctrl+P in TDbRichEdit \"Editor\" does not run FilePrintCmd \"Print\": the control keeps the key"},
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
        {"TdlgLossDamage", kKeys, "Ctrl+P in memo", "Ctrl+P in TDbRichEdit \"Editor\" does not run FilePrintCmd \"Print\": the control keeps the key"},
        {"TdlgShipment", kKeys, "Ctrl+P in memo", "Ctrl+P in TDbRichEdit \"Editor\" does not run FilePrintCmd \"Print\": the control keeps the key"},
        {"TfrmAccidentWorksheet", kKeys, "Ctrl+P in memo", "Ctrl+P in TDbRichEdit \"Editor\" does not run FilePrintCmd \"Print\": the control keeps the key"},
        {"TfrmCTFRData", kFirstFocus, "after acSearch", "after acSearch (TfrmCTFRData) the focus is on QPushButton \"bbMissing\", not back on QTabBar \"qt_tabwidget_tabbar\" of QTabWidget \"PageControl\""},
        {"TfrmDQWorksheet", kKeys, "Ctrl+P in memo", "Ctrl+P in TDbRichEdit \"Editor\" does not run FilePrintCmd \"Print\": the control keeps the key"},
        {"TfrmHHGWorksheet", kKeys, "Ctrl+P in memo", "Ctrl+P in TDbRichEdit \"Editor\" does not run FilePrintCmd \"Print\": the control keeps the key"},
        {"TfrmHMWorksheet", kKeys, "Ctrl+P in memo", "Ctrl+P in TDbRichEdit \"Editor\" does not run FilePrintCmd \"Print\": the control keeps the key"},
        {"TfrmListAllNotes", kKeys, "Ctrl+P in memo", "Ctrl+P in TDbRichEdit \"Editor\" does not run FilePrintCmd \"Print\": the control keeps the key"},
        // clang-format on
    };
    return table;
}

}  // namespace Walk
