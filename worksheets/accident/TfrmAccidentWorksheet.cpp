/*
 * Shows a review's accidents, drivers, post-accident tests and note as pages of one window, and
 * saves what was typed when it closes. The constructor builds the actions, pages and header
 * controls without knowing the review; OpenWorksheet then sets m_revKey, and BuildWorksheet fills
 * the pages from it. m_built is set once the header controls hold the stored values, and only then
 * may a close write them back. On closing, the note and the lists go first, the header values and
 * the rules that read them follow, and the accident counts are compared last.
 */
#include "worksheets/accident/TfrmAccidentWorksheet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedWidget>

#include "app/data/LostConnection.h"
#include "app/notes/TMainForm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/TExplorerBar.h"
#include "platform/ui/TExplorerGroup.h"
#include "review/ReviewHooks.h"
#include "review/drivers/TbrwDrivers.h"
#include "review/drivers/TdlgDrivers.h"
#include "review/drivers/TdmDrgWks.h"
#include "worksheets/accident/TdlgAccident.h"
#include "worksheets/accident/TdmACCWks.h"
#include "worksheets/common/CompanyWksData.h"
#include "worksheets/common/WorksheetCounts.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/drivers/TbrwWorksheetDrivers.h"
#include "worksheets/drug/TdlgPostAccident.h"

// Static, so all worksheet windows share it. BuildWorksheet reads it when it sets up the
// post-accident list, so a replacement assigned before OpenWorksheet reaches that window's list.
TbaseRavloBrowse::TRecordDialogClass TfrmAccidentWorksheet::PostAccidentDialog =
    [](QWidget* owner) -> TbaseRavloDialog* { return new TdlgPostAccident(owner); };

namespace {
// One constant both enables the command and runs the report, so the two cannot name different
// reports.
const char* kReport = "TrptAccident";
const QString kHeaderChecked = QStringLiteral("ACC_ACCIDENT_CHKD");
const QString kHeaderNoRegister = QStringLiteral("ACC_NO_ACCIDENT_REGISTER");
}  // namespace

TfrmAccidentWorksheet::TfrmAccidentWorksheet(QWidget* owner, bool asMdiChild, Database* db)
    : TSyncForm(owner, asMdiChild, true, db) {
    setObjectName(QStringLiteral("frmAccidentWorksheet"));
    setWindowTitle(QStringLiteral("Accident Worksheet"));
    setProperty("HelpContext", 306);
    Database& d = database();
    // The key goes in as a function because m_revKey is still empty here; OpenWorksheet sets it
    // later.
    tbNotes = wks::WorksheetNotes(
        d, QStringLiteral("AW"), [this] { return m_revKey; }, this);
    // Runs whenever the note's dataset closes. The post has to precede the commit, or the last
    // edit would stay out of it; commitRetaining keeps the transaction usable for the lists and
    // the header.
    tbNotes->beforeClose = [](Dataset& n) {
        if (n.isEditing())
            n.post();
        if (n.database())
            n.database()->commitRetaining();
    };
    dsNotes = new DataSource(tbNotes, this);
    // Only made here. WriteWithViolations supplies the review key, after the header values are
    // stored.
    qySynchRules = new Query(
        d, QStringLiteral("Select * from accident_violations -- view\nwhere revkey = :REVKEY"),
        this);
    qySynchRules->setObjectName(QStringLiteral("qySynchRules"));
    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    buildWindow();
}

void TfrmAccidentWorksheet::buildWindow() {
    using wks::AddAction;
    acAccident = AddAction(this, "acAccident", "Accident", [this] { acAccidentExecute(); });
    acWorksheetDrivers = AddAction(this, "acWorksheetDrivers", "Worksheet Drivers",
                                   [this] { acWorksheetDriversExecute(); });
    acPostAccidents =
        AddAction(this, "acPostAccidents", "Post Accidents", [this] { acPostAccidentsExecute(); });
    acAllDrivers =
        AddAction(this, "acAllDrivers", "All Drivers", [this] { acAllDriversExecute(); });
    acNotes = AddAction(this, "acNotes", "Notes", [this] { acNotesExecute(); });
    acAccidentReport = AddAction(this, "acAccidentReport", "Accident Report",
                                 [this] { acAccidentReportExecute(); });
    acExit = AddAction(this, "acExit", "Exit", [this] { close(); });
    // Escape goes through close(), so it saves and compares like any other way of closing the
    // window.
    acExit->setShortcut(Qt::Key_Escape);

    // The frame supplies the explorer bar and the page stack, so it comes before the groups and
    // pages; the actions above come before the links that show them.
    Frame = wks::BuildWorksheetFrame(this, 190);
    ExplorerBar = Frame.ExplorerBar;
    pnlTitle = Frame.pnlTitle;
    pcWorksheet = Frame.pcWorksheet;
    grpSections = wks::AddGroup(ExplorerBar, "grpSections", QStringLiteral("Sections"));
    wks::AddLinks(grpSections, {acAccident, acWorksheetDrivers, acPostAccidents});
    grpTools = wks::AddGroup(ExplorerBar, "grpTools", QStringLiteral("Tools"));
    wks::AddLinks(grpTools, {acAllDrivers, acNotes});
    grpReports = wks::AddGroup(ExplorerBar, "grpReports", QStringLiteral("Reports"));
    wks::AddLinks(grpReports, {acAccidentReport});
    grpNavigation = wks::AddGroup(ExplorerBar, "grpNavigation", QStringLiteral("Navigation"));
    wks::AddLinks(grpNavigation, {acExit});

    tsAccidents = Frame.AddPage("tsAccidents");
    edNumAccidentsChecked = wks::NumberCheckedEdit(tsAccidents, "edNumAccidentsChecked");
    // At most four characters, so the largest number that can be typed is 9999.
    edNumAccidentsChecked->setMaxLength(4);
    QWidget* header = wks::NumberCheckedPanel(
        tsAccidents, QStringLiteral("Number of accidents checked:"), edNumAccidentsChecked);
    cbNoRegister = new QCheckBox(QStringLiteral("No Accident Register"), header);
    cbNoRegister->setObjectName(QStringLiteral("cbNoRegister"));
    // The cast is unchecked: it relies on NumberCheckedPanel laying its panel out with a
    // QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(header->layout());
    // Both inserts go just before the panel's last item. With 3 items the space takes index 2; the
    // count is then 4, so the check box takes index 3 and the old last item ends at 4.
    row->insertSpacing(row->count() - 1, 24);
    row->insertWidget(row->count() - 1, cbNoRegister);
    tsAccidents->layout()->addWidget(header);
    tsWorksheetDrivers = Frame.AddPage("tsWorksheetDrivers");
    tsPostAccidents = Frame.AddPage("tsPostAccidents");
    tsAllDrivers = Frame.AddPage("tsAllDrivers");
    tsNotes = Frame.AddPage("tsNotes");
    resize(1000, 640);
    connect(ReviewHooks::notifier(), &ReviewHooks::Notifier::changed, this,
            &TfrmAccidentWorksheet::updateReportCommand);
    // The signal tells only of later changes, so the command's first state is set directly.
    updateReportCommand();
}

void TfrmAccidentWorksheet::updateReportCommand() {
    acAccidentReport->setEnabled(ReviewHooks::hasReport(QLatin1String(kReport)));
}

// --- Opening ---------------------------------------------------------------------

void TfrmAccidentWorksheet::OpenWorksheet(const QString& revKey) {
    Frame.ShowPage(tsAccidents, QStringLiteral("   Accidents"));
    // Must precede BuildWorksheet, which uses the key for the note, the accident list and the
    // header values.
    m_revKey = revKey;
    BuildWorksheet();
    // Handles the events queued while the lists were built, before the window is shown. Other
    // handlers can run here, which is why the build is complete by now.
    QApplication::processEvents();
    ExplorerBar->update();
    ShowForm();
}

void TfrmAccidentWorksheet::BuildWorksheet() {
    Database& db = database();
    // The module factories below capture this pointer and the copied key by value, so they stay
    // valid after this method has returned.
    Database* dbp = &db;
    const QString rev = m_revKey;
    // 1. The worksheet's note.
    tbNotes->setParam(QStringLiteral("REVKEY"), m_revKey);
    tbNotes->open();
    frmNotes = wks::EmbedNotesEditor(this, tsNotes, dsNotes);

    // 2. The embedded lists.
    brwAccidents = wks::EmbedList(this, tsAccidents, "brwAccidents", QStringLiteral("Accidents"));
    // The list's rows mix register and driver columns, so the table to delete from is named.
    // Accident keys start at 1 in each review, so KEY_ACCIDENT identifies a row only together with
    // REVKEY.
    brwAccidents->DeleteTable = QStringLiteral("accidentwks_data");
    brwAccidents->KeyFields = {"KEY_ACCIDENT", "REVKEY"};
    brwAccidents->HiddenFields = {"ACCIDENT_TYPE",   "CDL",       "ZARVO",      "CDLSTATE",
                                  "DRKEY",           "DRTYPE",    "HIREDATE",   "INTRASTATE",
                                  "JOB_DESCRIPTION", "LEAVEDATE", "NOT_DRIVER", "OWNER",
                                  "REHIRE",          "SSN",       "ZIPCODE"};
    // The module opens nothing itself, so this list does not also load the driver lookup and the
    // tests.
    brwAccidents->ShowWithDialog(
        [](QWidget* o) -> TbaseRavloDialog* { return new TdlgAccident(o); },
        [dbp, rev](QObject* o) -> QObject* {
            return new TdmACCWks(o, dbp, rev, TdmACCWks::Opening::OnDemand);
        },
        QStringLiteral("tbAccidents"));
    wks::ShowCheckBoxColumns(
        brwAccidents,
        {"FATALITY", "INJURIED", "TOWED", "ACCIDENT_NOT_ON_FILE", "DRIVER_CITED", "FED_STATE",
         "HM_INCIDENT", "NON_PREVENTABLE", "NOT_ON_PROFILE", "NOT_RECORED_IN_REGISTER",
         "NOT_SENT_TO_STATE", "RECOMMENDED_FOR_REMOVAL", "RECORDABLE_ACCIDENT"});

    // The two driver lists show the same rows: each reads when its page shows.
    auto* worksheetDrivers = new TbrwWorksheetDrivers(this);
    worksheetDrivers->ReadWhenShown = true;
    worksheetDrivers->ShowOwnDrivers(QStringLiteral("brwACCWorksheetDrivers"), tsWorksheetDrivers,
                                     QStringLiteral("ACC"), QStringLiteral("Worksheet Drivers"));
    brwACCWorksheetDrivers = worksheetDrivers;

    // One factory for two lists: the dataset name given with it picks the tests for one and the
    // drivers for the other.
    auto drugModule = [dbp](QObject* o) { return TdmDrgWks::ForList(o, dbp); };
    brwPostAccident =
        wks::EmbedList(this, tsPostAccidents, "brwPostAccident", QStringLiteral("Post Accident"));
    brwPostAccident->DeleteTable = QStringLiteral("DrugWks_DriverViolations");
    // Each test row goes by its own key: a driver may have several.
    brwPostAccident->KeyFields = {"REVKEY", "REC_ID"};
    brwPostAccident->HiddenFields = {"REC_ID", "REVKEY", "DRKEY", "VIOLATIONTYPE"};
    brwPostAccident->ShowWithDialog(PostAccidentDialog, drugModule,
                                    QStringLiteral("tbPostAccident"));
    wks::ShowCheckBoxColumns(
        brwPostAccident,
        {"REASON", "TESTED", "ACCIDENTFATAL", "EXAMPLE", "CITATION", "TESTEDALCOHOL", "NOTEST",
         "ALCTESTNOTDONE", "DRUGTESTNOTDONE", "FAILEDKEEPALCOHOL", "FAILEDKEEPDRUG"});

    brwDrugDriverList = wks::EmbedList(new TbrwDrivers(this, false, false), tsAllDrivers,
                                       "brwDrugDriverList", QStringLiteral("Drivers"));
    // Set before ShowWithDialog, so that the list already knows to wait for its page when it is
    // given its dataset.
    brwDrugDriverList->ReadWhenShown = true;
    brwDrugDriverList->ShowWithDialog(
        [](QWidget* o) -> TbaseRavloDialog* { return new TdlgDrivers(o); }, drugModule,
        QStringLiteral("tbDrivers"));
    for (TbaseRavloBrowse* list :
         {brwAccidents, brwACCWorksheetDrivers, brwPostAccident, brwDrugDriverList})
        list->CopyActions(list->actions(), this);

    // 3. The header values, read together.
    const QVariantList header =
        CompanyWksData::Read(db, m_revKey, {kHeaderChecked, kHeaderNoRegister});
    // The values come in the order the columns were asked for: the number, then the flag. A review
    // without a stored row gives two nulls, shown as 0 and an unchecked box.
    edNumAccidentsChecked->setText(QString::number(CompanyWksData::CountOf(header[0])));
    cbNoRegister->setChecked(header[1].toString() == QLatin1String("T"));
    // Typed here, they are the worksheet's own to write (also once a lost
    // connection is back).
    for (QWidget* w :
         {static_cast<QWidget*>(edNumAccidentsChecked), static_cast<QWidget*>(cbNoRegister)})
        KeepTyping(w, [this] { writeHeader(); });
    // Set last: until then WritesWithViolations answers false, so a build that failed halfway does
    // not put the controls' unfilled values over the stored ones.
    m_built = true;
}

// --- Sections ----------------------------------------------------------------------

void TfrmAccidentWorksheet::acAccidentExecute() {
    // Closing and reopening runs the query again, so the page shows freshly read rows. Without a
    // dataset the page is simply shown.
    if (Dataset* ds = brwAccidents->BrowseDataset()) {
        ds->close();
        ds->open();
    }
    Frame.ShowPage(tsAccidents, QStringLiteral("   Accidents"));
}

void TfrmAccidentWorksheet::acWorksheetDriversExecute() {
    // Set before the refresh, so the rows are read with the flag on. The post-accident page also
    // turns it on; the all-drivers page and closing turn it off.
    AccidentDriversOnly = true;
    brwACCWorksheetDrivers->RefreshData();
    Frame.ShowPage(tsWorksheetDrivers, QStringLiteral("   Worksheet Drivers"));
}

void TfrmAccidentWorksheet::acPostAccidentsExecute() {
    // Both values are set before the page appears, so that anything reading them as it shows finds
    // the right ones.
    AccidentDriversOnly = true;
    CurrentViolationType = QStringLiteral("A");
    Frame.ShowPage(tsPostAccidents, QStringLiteral("   Post Accident"));
}

void TfrmAccidentWorksheet::acAllDriversExecute() {
    // Has to come first: the driver list reads its rows when its page shows.
    AccidentDriversOnly = false;
    Frame.ShowPage(tsAllDrivers, QStringLiteral("   All Drivers"));
}

void TfrmAccidentWorksheet::acNotesExecute() {
    // A note left in editing is posted by the report command or by the dataset's beforeClose,
    // whichever comes first.
    wks::EditWorksheetNote(tbNotes);
    Frame.ShowPage(tsNotes, QStringLiteral("Notes"));
}

void TfrmAccidentWorksheet::acAccidentReportExecute() {
    // The report reads what is saved.
    if (tbNotes->isEditing())
        tbNotes->post();
    // Done even when the note was not being edited, as the lists may have posted rows that are not
    // yet committed.
    database().commitRetaining();
    ReviewHooks::runReport(QLatin1String(kReport), m_revKey, this);
}

// --- Closing -----------------------------------------------------------------------

void TfrmAccidentWorksheet::WorksheetClosing() {
    // The lists and the note go, each saving its own rows; the header is
    // written after them, with the violations (WriteWithViolations).
    AccidentDriversOnly = false;
    // Closing the dataset runs beforeClose, which posts and commits the note while its editor
    // still exists.
    tbNotes->close();
    if (frmNotes)
        frmNotes->close();
    for (TbaseRavloBrowse* list :
         {brwAccidents, brwACCWorksheetDrivers, brwPostAccident, brwDrugDriverList})
        if (list)
            list->close();
}

void TfrmAccidentWorksheet::WriteWithViolations() {
    // The review keeps one row of header values; the no-register rule reads
    // it, so the rules are reinstalled after it. The note was saved and
    // closed with the lists; nothing else of the window is left to post.
    storeHeader();
    ReloadRuleQuery(qySynchRules, m_revKey);
}

// An empty edit is stored as 0, not as null. Values equal to the stored ones cause no write.
void TfrmAccidentWorksheet::storeHeader() {
    CompanyWksData::Write(
        database(), m_revKey,
        {{kHeaderChecked, CompanyWksData::CheckedNumber(edNumAccidentsChecked->text())},
         {kHeaderNoRegister,
          cbNoRegister->isChecked() ? QStringLiteral("T") : QStringLiteral("F")}});
}

void TfrmAccidentWorksheet::writeHeader() {
    storeHeader();
    database().commitRetaining();
    // Comes last, so a write or commit that throws does not report the typing as written.
    TypingWritten(this);
}

void TfrmAccidentWorksheet::closeEvent(QCloseEvent* event) {
    // The base class decides first whether the window may close; a refused close compares nothing,
    // and neither does a window that never opened a review.
    TSyncForm::closeEvent(event);
    if (event->isAccepted() && m_built && !m_revKey.isEmpty())
        compareAccidentCounts();
}

// Only reports: with 3 accidents in REVIEW and 2 in the register it warns, and changes neither.
// The close is already accepted, so the warning cannot stop it.
void TfrmAccidentWorksheet::compareAccidentCounts() {
    Database& db = database();
    const Params p{{QStringLiteral("REVKEY"), m_revKey}};
    const int review = wks::CountOf(
        db.value(QStringLiteral("select ACCIDENT from REVIEW where REVKEY = :REVKEY"), p));
    // The synchronisation that just ran counted the accidents as they stand.
    const std::optional<qint64> counted = AccidentsCounted();
    // Takes the synchronisation's count when there is one, saving a query; otherwise the rows are
    // counted here. The trailing underscore is needed because register is a C++ keyword.
    const int register_ =
        counted ? int(*counted)
                : wks::CountOf(db.value(
                      QStringLiteral("Select count(*) as ct from accidentwks_data where revkey = "
                                     ":REVKEY"),
                      p));
    if (review != register_)
        Warn(QStringLiteral("Review accident count not equal to Worksheet accident count."));
}

void RegisterAccidentWorksheet() {
    wks::RegisterWorksheet<TfrmAccidentWorksheet>(QStringLiteral("TfrmAccidentWorksheet"));
}
