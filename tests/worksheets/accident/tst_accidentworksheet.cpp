/*
 * Drives the accident worksheet window, its record dialog and the queries behind them against a
 * test database, then reads the tables back to see what was stored. A test opens the window
 * through open(), or a dialog through dialog() on a local TdmACCWks, works the controls by object
 * name and ends by closing. Messages that would go to the user land in m_told, where the tests
 * compare them. The globals CurrentRevKey and AccidentDriversOnly are shared with the windows, so
 * init() and cleanup() put them back. Posted deletions are flushed before the data module or
 * session a window works on goes away.
 */
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include "Controls.h"
#include "FieldsNet.h"
#include "Gallery.h"
#include "ReviewSession.h"
#include "TestDb.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "review/ReviewHooks.h"
#include "review/drivers/TdlgDrivers.h"
#include "review/drivers/TdmDrgWks.h"
#include "worksheets/WorksheetRegistration.h"
#include "worksheets/accident/TdlgAccident.h"
#include "worksheets/accident/TdmACCWks.h"
#include "worksheets/accident/TfrmAccidentWorksheet.h"
#include "worksheets/common/RecordNote.h"

namespace {
const QString kRev = QStringLiteral("ZZ0000-04101");    // three accidents, a header row
const QString kEmpty = QStringLiteral("ZZ0000-04102");  // no accident, no header row
const QString kAudit = QStringLiteral("ZZ0000-04103");  // a safety audit
// One character per flag, joined in this order, so an expected string can be read by position: the
// first is TOWED, the fifth DRIVER_CITED, the eleventh NOT_SENT_TO_STATE. In SQL, joining a null
// makes the whole result null, so coalesce turns a null flag into '-' and keeps the other twelve
// readable.
const char* kFlags =
    "coalesce(TOWED, '-') || coalesce(INJURIED, '-') || coalesce(FATALITY, '-') || "
    "coalesce(ACCIDENT_NOT_ON_FILE, '-') || coalesce(DRIVER_CITED, '-') || coalesce(FED_STATE, "
    "'-') || coalesce(HM_INCIDENT, '-') || coalesce(NON_PREVENTABLE, '-') || "
    "coalesce(NOT_ON_PROFILE, '-') || coalesce(NOT_RECORED_IN_REGISTER, '-') || "
    "coalesce(NOT_SENT_TO_STATE, '-') || coalesce(RECOMMENDED_FOR_REMOVAL, '-') || "
    "coalesce(RECORDABLE_ACCIDENT, '-')";

// Takes driver as the accident's driver the way "Select" does, the
// selection dialog answering with it.
void choose(TdlgAccident* dlg, const QVariantMap& driver) {
    // The map is captured by value because PickDriver stays set on the dialog after this function
    // has returned. It must be set before the click, which asks it for the driver.
    dlg->PickDriver = [driver] { return driver; };
    auto* select = dlg->findChild<QPushButton*>(QStringLiteral("btnSelect"));
    // A failed check here returns from choose() alone; the test that called it runs on.
    QVERIFY(select);
    Controls::click(select);
}
}  // namespace

// A fresh session is made for every test function and every data row, so a test may change or
// delete sample rows without regard for the others. Expected values such as the accident keys 1, 2
// and 7 hold for the untouched sample data.
class TestAccidentWorksheet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void registerList();
    void newAccidentKey_data();
    void newAccidentKey();
    void dialogDefaults_data();
    void dialogDefaults();
    void dialogValidation_data();
    void dialogValidation();
    void dialogDriver();
    void dialogAddAnother();
    void notes();
    void sections();
    void closeStoresHeader_data();
    void closeStoresHeader();
    void accidentCountWarning_data();
    void accidentCountWarning();
    void registerRulesThroughSynchroniser();
    void headerCommittedWithViolations();
    void refusedCloseWritesNothingAndClosesLater_data();
    void refusedCloseWritesNothingAndClosesLater();
    void rulesReadNoAccidents();
    void postAccidentDeleteTakesOneTest();
    void gallery();
    void fieldsNet();

private:
    Database& db() { return m_session->dm().dbRavloData(); }
    // Opens the worksheet without synchronising violations unless sync is true. Tests about
    // violations must ask for it, or their close leaves VIOLDATA as it was.
    TfrmAccidentWorksheet* open(const QString& rev = kRev, bool sync = false);
    QStringList column(const QString& sql, const Params& p = {});
    // A shown accident dialog on accident key (a new one for 0) of rev.
    TdlgAccident* dialog(TdmACCWks& dm, int key);

    std::unique_ptr<ReviewSession> m_session;
    // Turns null by itself once the window is deleted. cleanup() uses that to tell whether a
    // window is left, and the refused close test uses it to see that the window survived one close
    // and went with the next.
    QPointer<TfrmAccidentWorksheet> m_ws;
    // Collects warnings and errors of the worksheet and the messages of the accident dialog in the
    // order they come. Comparing the whole list also catches a message too many.
    QStringList m_told;
    // Made by the first open() and kept for the tests after it, unlike the session, which is
    // renewed each time.
    QMdiArea* m_area = nullptr;
};

// Qt Test calls this before each test function, and for a data driven one before each row. The
// session must exist before anything calls db(), which goes through it.
void TestAccidentWorksheet::init() {
    m_session = std::make_unique<ReviewSession>();
    CurrentRevKey = kRev;
    m_told.clear();
}

// Also runs after a failed check, when a window may still be open. Synchronising is switched off
// first so that this last close does not write violations. The posted deletion is then carried out
// while the session still exists, because the window's queries work on the session's database.
void TestAccidentWorksheet::cleanup() {
    if (m_ws) {
        m_ws->SyncEnabled = false;
        m_ws->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_session.reset();
    AccidentDriversOnly = false;
}

// The message handlers and the two sync settings are in place before OpenWorksheet loads the
// review, so a message raised while loading is collected too. Opening again in the same test
// points m_ws at the new window, so the earlier one has to be closed first.
TfrmAccidentWorksheet* TestAccidentWorksheet::open(const QString& rev, bool sync) {
    if (!m_area) {
        m_area = new QMdiArea;
        m_area->resize(1200, 800);
        TbaseMdiChildForm::setMdiArea(m_area);
    }
    CurrentRevKey = rev;
    m_ws = new TfrmAccidentWorksheet(nullptr, true);
    m_ws->Warn = [this](const QString& s) { m_told << s; };
    m_ws->ShowError = [this](const QString& s) { m_told << s; };
    m_ws->ConfirmSync = false;
    m_ws->SyncEnabled = sync;
    m_ws->OpenWorksheet(rev);
    return m_ws;
}

// Returns the first column of each row as text. A null comes out as an empty string, which is why
// queries that must tell the two apart wrap the column in coalesce.
QStringList TestAccidentWorksheet::column(const QString& sql, const Params& p) {
    QStringList out;
    for (const QVariantList& r : db().rows(sql, p)) out << r.value(0).toString();
    return out;
}

// The dialog edits the current row of dm.tbAccidents, so an existing accident is located before
// PrepareRecord, while key 0 asks for a new row. It is shown rather than run modally, which lets
// the test go on and work its controls. The dialog must be gone before dm is, so the tests end it
// with OK or Cancel and then flush the posted deletions.
TdlgAccident* TestAccidentWorksheet::dialog(TdmACCWks& dm, int key) {
    auto* dlg = new TdlgAccident(nullptr);
    dlg->Inform = [this](const QString& s) { m_told << s; };
    if (key == 0) {
        dlg->PrepareRecord(dm.tbAccidents, TbaseRavloDialog::dmAdd, &dm);
    } else {
        dm.tbAccidents->locate("KEY_ACCIDENT", key);
        dlg->PrepareRecord(dm.tbAccidents, TbaseRavloDialog::dmEdit, &dm);
    }
    dlg->show();
    return dlg;
}

void TestAccidentWorksheet::registerList() {
    // Every register row is listed and editable, also accident 7 whose driver
    // has left the review.
    open();
    NAMED(accidents, TbaseRavloBrowse, m_ws, "brwAccidents");
    Dataset* ds = accidents->BrowseDataset();
    QVERIFY(ds);
    QStringList rows;
    for (ds->first(); !ds->eof(); ds->next())
        rows << ds->value("KEY_ACCIDENT").toString() + " " + ds->value("LNAME").toString();
    // Accident 7 has no last name to show, so its entry is the key and the separating space, "7 ".
    // A list that joined only accidents with a present driver would stop after "2 Brook".
    QCOMPARE(rows, (QStringList{"1 Able", "2 Brook", "7 "}));
    // The column itself is spelled NOT_RECORED_IN_REGISTER, and queries and field lookups have to
    // use that spelling; only the label shown to the user reads differently.
    QCOMPARE(ds->fieldByName("NOT_RECORED_IN_REGISTER")->displayLabel(),
             QString("Not Recorded in Register"));
    QCOMPARE(ds->fieldByName("FED_STATE")->displayLabel(), QString("Intrastate"));
    QVERIFY(ds->locate("KEY_ACCIDENT", 7));
    ds->edit();
    ds->setValue("CITY", "Lacey");
    ds->post();
    // Read from the table rather than the dataset, so the check fails if post() changed just the
    // row held in memory.
    QCOMPARE(column("SELECT CITY FROM ACCIDENTWKS_DATA WHERE REVKEY = :R AND KEY_ACCIDENT = 7",
                    {{"R", kRev}}),
             QStringList{"Lacey"});
    // The accident drivers to choose from: the review's "T", "1" and "Y" drivers only.
    TdmACCWks dm(nullptr, &db(), kRev);
    QStringList offered;
    for (dm.qyDrivers_Lookup->first(); !dm.qyDrivers_Lookup->eof(); dm.qyDrivers_Lookup->next())
        offered << dm.qyDrivers_Lookup->value("DRKEY").toString();
    QCOMPARE(offered, (QStringList{"00001", "00002"}));
    QCOMPARE(dm.tbPostAccident->recordCount(), 3);
}

// The next key is the largest one plus 1, not the number of rows plus 1 and not the first gap.
// With accidents 1, 2 and 7 that gives 8, where counting would give 4 and filling the gap 3. A
// review without accidents starts at 1.
void TestAccidentWorksheet::newAccidentKey_data() {
    QTest::addColumn<QString>("rev");
    QTest::addColumn<int>("key");
    QTest::newRow("largest key 7") << kRev << 8;
    QTest::newRow("first accident") << kEmpty << 1;
}

// The rule is checked twice: from NextAccidentKey directly, and through append(), which has to
// fill in both the key and the review by itself. The appended row is cancelled, so nothing is
// stored.
void TestAccidentWorksheet::newAccidentKey() {
    QFETCH(QString, rev);
    QFETCH(int, key);
    QCOMPARE(TdmACCWks::NextAccidentKey(db(), rev), key);
    TdmACCWks dm(nullptr, &db(), rev);
    dm.tbAccidents->append();
    QCOMPARE(dm.tbAccidents->value("KEY_ACCIDENT").toInt(), key);
    QCOMPARE(dm.tbAccidents->value("REVKEY").toString(), rev);
    dm.tbAccidents->cancel();
    // A key that would change the statement is only a value.
    QCOMPARE(TdmACCWks::NextAccidentKey(db(), "x' or '1'='1"), 1);
}

void TestAccidentWorksheet::dialogDefaults_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("flags");    // the thirteen flags as stored after OK
    QTest::addColumn<QString>("numbers");  // fatalities/injured/towed
    // Read against kFlags, the T's stand for TOWED, INJURIED, DRIVER_CITED, NOT_SENT_TO_STATE and
    // RECORDABLE_ACCIDENT. The numbers 0/2/1 are fatalities, injured and towed.
    QTest::newRow("accident with values: kept, REPORT_TIME emptied") << 1 << "TTFFTFFFFFTFT"
                                                                     << "0/2/1";
    // The single T is the tenth flag, NOT_RECORED_IN_REGISTER, which was already set: filling in
    // defaults must not overwrite a value that is there. The same goes for the 1 injured in 0/1/0.
    QTest::newRow("null flags and numbers become F and 0") << 2 << "FFFFFFFFFTFFF"
                                                           << "0/1/0";
}

// Nothing is typed between opening the dialog and pressing OK, so whatever differs in the table
// afterwards was filled in or emptied by the dialog itself.
void TestAccidentWorksheet::dialogDefaults() {
    QFETCH(int, key);
    QFETCH(QString, flags);
    QFETCH(QString, numbers);
    TdmACCWks dm(nullptr, &db(), kRev);
    TdlgAccident* dlg = dialog(dm, key);
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCOMPARE(m_told, QStringList{});
    const Params p{{"R", kRev}, {"K", key}};
    const QString where = " FROM ACCIDENTWKS_DATA WHERE REVKEY = :R AND KEY_ACCIDENT = :K";
    QCOMPARE(column(QStringLiteral("SELECT ") + kFlags + where, p), QStringList{flags});
    QCOMPARE(
        column("SELECT NUMBER_FATALITIES || '/' || NUMBER_INJURED || '/' || NUMBER_TOWED" + where,
               p),
        QStringList{numbers});
    QCOMPARE(column("SELECT coalesce(REPORT_TIME, 'null')" + where, p), QStringList{"null"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestAccidentWorksheet::dialogValidation_data() {
    QTest::addColumn<QStringList>("filled");
    QTest::addColumn<QString>("message");
    // The order matters: it is the order in which the dialog checks the fields. Each row takes one
    // more name from the front through mid(0, n), so the next name in the list is the one the
    // message must ask for. With two filled, both report fields are missing but just the number is
    // reported.
    const QStringList all{"FNAME", "LNAME", "REPORT_NUMBER", "REPORT_DATE"};
    QTest::newRow("no driver") << QStringList{} << "Driver first name is required.";
    QTest::newRow("first name only") << all.mid(0, 1) << "Driver last name is required.";
    QTest::newRow("no report number") << all.mid(0, 2) << "Report number is required.";
    QTest::newRow("no report date") << all.mid(0, 3) << "Report date is required.";
    QTest::newRow("all") << all << "";
}

// The names reach the record through the picked driver and the report fields straight through the
// dataset. The driver always carries a DRKEY, so in the "no driver" row it is the missing first
// name that is refused, not a missing key.
void TestAccidentWorksheet::dialogValidation() {
    QFETCH(QStringList, filled);
    QFETCH(QString, message);
    TdmACCWks dm(nullptr, &db(), kRev);
    TdlgAccident* dlg = dialog(dm, 0);
    QVariantMap driver{{"DRKEY", "00001"}};
    for (const QString& f : filled) {
        if (f == "REPORT_DATE")
            dm.tbAccidents->setValue(f, QDateTime(QDate(2025, 9, 1), QTime()));
        else if (f == "REPORT_NUMBER")
            dm.tbAccidents->setValue(f, "WA-25-0999");
        else
            driver.insert(f, "x");
    }
    choose(dlg, driver);
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCOMPARE(m_told, message.isEmpty() ? QStringList{} : QStringList{message});
    // A refused record stays in the open dialog; the focus goes where the Part says.
    QCOMPARE(dlg->isVisible(), !message.isEmpty());
    if (message == "Report number is required.") {
        NAMED(reportNumber, QWidget, dlg, "edReportNumber");
        QCOMPARE(dlg->focusWidget(), reportNumber);
    }
    // The accepted record gets key 8, one above the largest stored key 7. A refused one leaves the
    // three rows as they were.
    QCOMPARE(column("SELECT KEY_ACCIDENT FROM ACCIDENTWKS_DATA WHERE REVKEY = :R ORDER BY 1",
                    {{"R", kRev}}),
             message.isEmpty() ? (QStringList{"1", "2", "7", "8"}) : (QStringList{"1", "2", "7"}));
    // A refused dialog is still open on the unsaved row and has to be cancelled before dm goes; an
    // accepted one has already closed on OK.
    if (!message.isEmpty())
        Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestAccidentWorksheet::dialogDriver() {
    // "Select" takes the chosen driver, "Clear" empties, "Add" makes a new
    // driver of the review by the shared key rule and takes it.
    CurrentRevKey = kEmpty;
    TdmACCWks dm(nullptr, &db(), kEmpty);
    TdlgAccident* dlg = dialog(dm, 0);
    // Stands in for the pick list: it moves the lookup query to the driver and hands back the
    // columns the accident copies. dm is captured by reference, which holds because it outlives
    // the dialog in this function.
    dlg->PickDriver = [&dm] {
        dm.qyDrivers_Lookup->locate("DRKEY", "12345");
        QVariantMap row;
        for (const char* f : {"DRKEY", "FNAME", "LNAME", "CDLNUM", "DOB"})
            row.insert(f, dm.qyDrivers_Lookup->value(f));
        return row;
    };
    NAMED(select, QPushButton, dlg, "btnSelect");
    NAMED(clear, QPushButton, dlg, "btnClear");
    NAMED(add, QPushButton, dlg, "btnAddDriver");
    NAMED(lastName, QLineEdit, dlg, "edLastName");
    NAMED(firstName, QLineEdit, dlg, "edFirstName");
    NAMED(licence, QLineEdit, dlg, "edLicenseNumber");
    Controls::click(select);
    QCOMPARE(dm.tbAccidents->value("DRKEY").toString(), QString("12345"));
    QCOMPARE(lastName->text(), QString("Eddy"));
    // Clearing must null the DRKEY as well as empty the visible names, or the accident would stay
    // tied to a driver no longer shown.
    Controls::click(clear);
    QVERIFY(dm.tbAccidents->value("DRKEY").isNull());
    QVERIFY(firstName->text().isEmpty());

    QString shownCaption;
    // Takes the place of the modal run of the driver dialog, fills its record and presses OK. The
    // value returned is the dialog's own result, so the accident dialog sees the same OK or Cancel
    // a user would have given.
    dlg->RunDriverDialog = [&shownCaption](TdlgDrivers* d) {
        shownCaption = d->windowTitle();
        d->show();
        // The dialog's record, through its data source found by name.
        auto* source = d->findChild<DataSource*>("DialogDatasource");
        if (!source || !source->dataset())
            return int(mrCancel);
        source->dataset()->setValue("FNAME", "Finn");
        source->dataset()->setValue("LNAME", "Ford");
        source->dataset()->setValue("CDLNUM", "WA-7700");
        Controls::trigger(d, "acOk", __FILE__, __LINE__);
        return d->modalResult();
    };
    Controls::click(add);
    QCOMPARE(shownCaption, QString("Add Driver Record"));
    // The new driver is stored at once, while the accident is still unsaved, and carries ACC = T
    // like the others. With keys 00003 and 12345 taken it gets 00004: the key is not the largest
    // one plus 1, as it is for accidents.
    QCOMPARE(column("SELECT DRKEY || ':' || LNAME || ':' || ACC FROM DRDATA WHERE REVKEY = :R "
                    "ORDER BY DRKEY",
                    {{"R", kEmpty}}),
             (QStringList{"00003:Dune:T", "00004:Ford:T", "12345:Eddy:T"}));
    QCOMPARE(dm.tbAccidents->value("DRKEY").toString(), QString("00004"));
    QCOMPARE(licence->text(), QString("WA-7700"));
    // A driver dialog that is cancelled leaves the accident's driver alone.
    dlg->RunDriverDialog = [](TdlgDrivers* d) {
        d->show();
        Controls::trigger(d, "acCancel", __FILE__, __LINE__);
        return d->modalResult();
    };
    Controls::click(add);
    QCOMPARE(dm.tbAccidents->value("DRKEY").toString(), QString("00004"));
    QCOMPARE(column("SELECT COUNT(*) FROM DRDATA WHERE REVKEY = :R", {{"R", kEmpty}}),
             QStringList{"3"});
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestAccidentWorksheet::dialogAddAnother() {
    // "Add Another" saves, starts the next accident with every box unticked
    // on the first page; a refused record is left as it was.
    TdmACCWks dm(nullptr, &db(), kRev);
    TdlgAccident* dlg = dialog(dm, 0);
    QCOMPARE(dlg->acAdd->toolTip(), QString("Add another accident"));
    dlg->acAdd->trigger();
    QCOMPARE(m_told, QStringList{"Driver first name is required."});
    choose(dlg, {{"DRKEY", "00001"}, {"FNAME", "Ann"}, {"LNAME", "Able"}});
    dm.tbAccidents->setValue("REPORT_NUMBER", "WA-25-1000");
    dm.tbAccidents->setValue("REPORT_DATE", QDateTime(QDate(2025, 10, 1), QTime()));
    // Ticked so that the reset can be seen: the next record must show F again, while the saved one
    // keeps its T. Going to the notes page below serves the same end for the return to the first
    // page.
    dm.tbAccidents->setValue("HM_INCIDENT", "T");
    NAMED(recordPages, QTabWidget, dlg, "pgcRecord");
    NAMED(informationPage, QWidget, dlg, "tsInformation");
    NAMED(notesPage, QWidget, dlg, "tsNotes");
    Controls::showPage(recordPages, notesPage);
    QCOMPARE(recordPages->currentWidget(), notesPage);
    dlg->acAdd->trigger();
    // Key 8 went to the record just saved, so the new one is numbered 9. It exists only in the
    // dataset until it is posted, and the Cancel at the end drops it.
    QCOMPARE(dm.tbAccidents->value("KEY_ACCIDENT").toInt(), 9);
    NAMED(hmIncident, QCheckBox, dlg, "cbHMIncident");
    QVERIFY(!hmIncident->isChecked());
    QCOMPARE(dm.tbAccidents->value("HM_INCIDENT").toString(), QString("F"));
    QCOMPARE(recordPages->currentWidget(), informationPage);
    QCOMPARE(column("SELECT KEY_ACCIDENT || HM_INCIDENT FROM ACCIDENTWKS_DATA WHERE REVKEY = :R "
                    "AND KEY_ACCIDENT = 8",
                    {{"R", kRev}}),
             QStringList{"8T"});
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestAccidentWorksheet::notes() {
    // The worksheet's note ("AW", "X") and an accident's ("AC", its key).
    open(kEmpty);
    NAMED(notesCommand, QAction, m_ws, "acNotes");
    NAMED(pages, QStackedWidget, m_ws, "pcWorksheet");
    NAMED(note, Query, m_ws, "tbNotes");
    notesCommand->trigger();
    QCOMPARE(pages->currentWidget()->objectName(), QString("tsNotes"));
    // The text is set without a post; storing it is the close's work, which the query after the
    // close checks. The expected "AWX" is SOURCE "AW" followed by SOURCE2 "X".
    note->setValue("MEMO", "No accidents reported.");
    m_ws->close();
    QCOMPARE(
        column("SELECT SOURCE || SOURCE2 || MEMO FROM NOTE WHERE REVKEY = :R", {{"R", kEmpty}}),
        QStringList{"AWXNo accidents reported."});

    TdmACCWks dm(nullptr, &db(), kRev);
    TdlgAccident* dlg = dialog(dm, 1);
    // The record's note, as the notes page shows it.
    const auto showNotes = [](QWidget* d) -> Query* {
        auto* tabs = d->findChild<QTabWidget*>(QStringLiteral("pgcRecord"));
        auto* page = d->findChild<QWidget*>(QStringLiteral("tsNotes"));
        if (!tabs || !page)
            return nullptr;
        Controls::showPage(tabs, page);
        // Gives the query only if the notes page really came to the front, so a page that cannot
        // be shown fails the QVERIFY after the call instead of passing on the mere existence of
        // the query.
        return tabs->currentWidget() == page ? d->findChild<Query*>(QStringLiteral("qyNote"))
                                             : nullptr;
    };
    Query* recordNote = showNotes(dlg);
    QVERIFY(recordNote);
    QCOMPARE(recordNote->value("MEMO").toString(), QString("Trailer jack-knifed in the rain."));
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    // The first dialog is deleted before the second is opened, since both work on the same
    // dm.tbAccidents.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dlg = dialog(dm, 2);
    recordNote = showNotes(dlg);
    QVERIFY(recordNote);
    recordNote->setValue("MEMO", "Bea was not cited.");
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Accident keys serve as SOURCE2 here, giving "AC1" and "AC2". The first note must come back
    // unchanged: its dialog was cancelled, and saving accident 2 must not touch it.
    QCOMPARE(column("SELECT SOURCE || SOURCE2 || MEMO FROM NOTE WHERE REVKEY = :R AND SOURCE = :S "
                    "ORDER BY SOURCE2",
                    {{"R", kRev}, {"S", "AC"}}),
             (QStringList{"AC1Trailer jack-knifed in the rain.", "AC2Bea was not cited."}));
}

void TestAccidentWorksheet::sections() {
    open();
    NAMED(pages, QStackedWidget, m_ws, "pcWorksheet");
    NAMED(title, QLabel, m_ws, "pnlTitle");
    NAMED(checked, QLineEdit, m_ws, "edNumAccidentsChecked");
    NAMED(noRegister, QCheckBox, m_ws, "cbNoRegister");
    NAMED(note, Query, m_ws, "tbNotes");
    NAMED(report, QAction, m_ws, "acAccidentReport");
    QCOMPARE(m_ws->windowTitle(), QString("Accident Worksheet"));
    QCOMPARE(pages->currentWidget()->objectName(), QString("tsAccidents"));
    QCOMPARE(checked->text(), QString("5"));
    QVERIFY(!noRegister->isChecked());
    struct Step {
        const char* action;
        bool driversOnly;
        const char* page;
        const char* title;
    };
    // AccidentDriversOnly is false on the All Drivers page alone, so the step after it also proves
    // that the flag is set back. The three leading spaces are part of the title text and are
    // compared with it.
    const QList<Step> steps{
        {"acWorksheetDrivers", true, "tsWorksheetDrivers", "   Worksheet Drivers"},
        {"acAllDrivers", false, "tsAllDrivers", "   All Drivers"},
        {"acPostAccidents", true, "tsPostAccidents", "   Post Accident"},
        {"acAccident", true, "tsAccidents", "   Accidents"},
        {"acNotes", true, "tsNotes", "Notes"}};
    for (const Step& s : steps) {
        NAMED(action, QAction, m_ws, s.action);
        action->trigger();
        QCOMPARE(AccidentDriversOnly, s.driversOnly);
        QCOMPARE(pages->currentWidget()->objectName(), QString(s.page));
        QCOMPARE(title->text(), QString(s.title));
    }
    QCOMPARE(CurrentViolationType, QString("A"));
    QCOMPARE(note->value("MEMO").toString(), QString("Register kept at the Tacoma office."));
    // The report runs through the hook, disabled until it is registered.
    QVERIFY(!report->isEnabled());
    QString ranFor;
    ReviewHooks::registerReport(
        "TrptAccident", [&ranFor](const QString& rev, QWidget*, const ReviewHooks::ReportRequest&) {
            ranFor = rev;
            return true;
        });
    QVERIFY(report->isEnabled());
    report->trigger();
    QCOMPARE(ranFor, kRev);
    // The registered report writes to the local ranFor through a reference, so it is dropped
    // before this function returns.
    ReviewHooks::clear();
    m_ws->close();
    QVERIFY(!AccidentDriversOnly);
}

void TestAccidentWorksheet::closeStoresHeader_data() {
    QTest::addColumn<QString>("first");  // edNumAccidentsChecked at the first close
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("second");  // at the second close (box toggled)
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("numbers") << "12" << true << "3" << QStringList{"12:T", "3:F"};
    // "1x" must be stored as 0, not as the 1 it begins with: text that is not a number as a whole
    // counts as none.
    QTest::newRow("emptied and not a number store 0")
        << "" << false << "1x" << QStringList{"0:F", "0:T"};
}

// The review starts without a header row, so the first close has to insert it and the second to
// update it. Comparing against a list of one entry also shows that no second row was made. The
// blocks keep the control names local, because the reopened window has controls of its own.
void TestAccidentWorksheet::closeStoresHeader() {
    QFETCH(QString, first);
    QFETCH(bool, ticked);
    QFETCH(QString, second);
    QFETCH(QStringList, rows);
    const QString sql =
        "SELECT ACC_ACCIDENT_CHKD || ':' || ACC_NO_ACCIDENT_REGISTER FROM COMPANY_WKS_DATA WHERE "
        "REVKEY = :R";
    QCOMPARE(column(sql, {{"R", kEmpty}}), QStringList{});
    open(kEmpty);
    {
        // A text the edit's own check would not let a user type ("1x") is
        // put in directly: what the close stores of anything but a number.
        NAMED(checked, QLineEdit, m_ws, "edNumAccidentsChecked");
        NAMED(noRegister, QCheckBox, m_ws, "cbNoRegister");
        checked->setText(first);
        Controls::check(noRegister, ticked);
        m_ws->close();
    }
    QCOMPARE(column(sql, {{"R", kEmpty}}), QStringList{rows[0]});
    open(kEmpty);
    {
        NAMED(checked, QLineEdit, m_ws, "edNumAccidentsChecked");
        NAMED(noRegister, QCheckBox, m_ws, "cbNoRegister");
        QCOMPARE(checked->text(), rows[0].section(':', 0, 0));
        QCOMPARE(noRegister->isChecked(), ticked);
        checked->setText(second);
        Controls::check(noRegister, !ticked);
        m_ws->close();
    }
    QCOMPARE(column(sql, {{"R", kEmpty}}), QStringList{rows[1]});
    // The edit itself takes digits only, four at the most.
    open(kEmpty);
    NAMED(e, QLineEdit, m_ws, "edNumAccidentsChecked");
    e->clear();
    // Traced key by key: 4 is taken, "a" and "-" are refused, 5, 6 and 7 are taken, and 8 and 9
    // find the field full, leaving 4567.
    QTest::keyClicks(e, "4a-56789");
    QCOMPARE(e->text(), QString("4567"));
}

void TestAccidentWorksheet::accidentCountWarning_data() {
    QTest::addColumn<QVariant>("reviewCount");
    QTest::addColumn<bool>("warned");
    // The register holds accidents 1, 2 and 7, so a review count of 3 agrees with it and 2 does
    // not. A null count is treated as different too, not as a question left open.
    QTest::newRow("equal to the register") << QVariant(3) << false;
    QTest::newRow("fewer") << QVariant(2) << true;
    QTest::newRow("none given") << QVariant() << true;
}

void TestAccidentWorksheet::accidentCountWarning() {
    QFETCH(QVariant, reviewCount);
    QFETCH(bool, warned);
    db().execute("UPDATE REVIEW SET ACCIDENT = :N WHERE REVKEY = :R",
                 {{"N", reviewCount}, {"R", kRev}});
    open();
    m_ws->close();
    QCOMPARE(m_told, warned ? QStringList{"Review accident count not equal to Worksheet accident "
                                          "count."}
                            : QStringList{});
    // The register row without a driver counts: nothing is changed either way.
    QCOMPARE(column("SELECT COUNT(*) FROM ACCIDENTWKS_DATA WHERE REVKEY = :R", {{"R", kRev}}),
             QStringList{"3"});
}

// Goes through the cycle twice on one review: the ticked box adds a violation at the close, and
// unticking it in a reopened window takes that violation away again. The two findings that hang on
// accident flags must stay through both.
void TestAccidentWorksheet::registerRulesThroughSynchroniser() {
    // The two per-accident findings follow their flags; "no accident
    // register" holds only while the box is ticked.
    const QString sql =
        "SELECT VKEY || ':' || VIOLDSCV || ':' || VIOLCHKD FROM VIOLDATA WHERE REVKEY = :R ORDER "
        "BY VKEY";
    open(kRev, true);
    {
        NAMED(noRegister, QCheckBox, m_ws, "cbNoRegister");
        Controls::check(noRegister, true);
        m_ws->close();
    }
    // The VKEY ends in padding and a 1 of its own; the numbers after the colons are VIOLDSCV and
    // VIOLCHKD. So 390. 15(b) has 3 and 5, and the two flag findings have 1 and 5. The spaces
    // inside the key are significant and must match exactly.
    QCOMPARE(column(sql, {{"R", kRev}}),
             (QStringList{"390. 15(b)               1:3:5", "390. 15(b)(  1)          1:1:5",
                          "390. 15(b)(  2)          1:1:5"}));
    QCOMPARE(column("SELECT S_B FROM REVIEW WHERE REVKEY = :R", {{"R", kRev}}), QStringList{"I"});
    open(kRev, true);
    {
        NAMED(noRegister, QCheckBox, m_ws, "cbNoRegister");
        QVERIFY(noRegister->isChecked());
        Controls::check(noRegister, false);
        m_ws->close();
    }
    QCOMPARE(column(sql, {{"R", kRev}}),
             (QStringList{"390. 15(b)(  1)          1:1:5", "390. 15(b)(  2)          1:1:5"}));

    // A safety audit: the header is saved, the violations stay as they are.
    CurrentRevKey = kAudit;
    m_ws = new TfrmAccidentWorksheet(nullptr, true);
    m_ws->ConfirmSync = false;
    m_ws->Warn = [this](const QString& s) { m_told << s; };
    m_ws->SyncEnabled = false;  // as the review window sets it for type "A"
    m_ws->OpenWorksheet(kAudit);
    {
        NAMED(noRegister, QCheckBox, m_ws, "cbNoRegister");
        Controls::check(noRegister, true);
        m_ws->close();
    }
    QCOMPARE(column(sql, {{"R", kAudit}}), QStringList{});
    QCOMPARE(column("SELECT ACC_NO_ACCIDENT_REGISTER FROM COMPANY_WKS_DATA WHERE REVKEY = :R",
                    {{"R", kAudit}}),
             QStringList{"T"});
}

// The header and the violations it gives are written by one transaction:
// the close waits for the disk once, and the review never holds the one
// without the other.
void TestAccidentWorksheet::headerCommittedWithViolations() {
    open(kRev, true);
    {
        NAMED(noRegister, QCheckBox, m_ws, "cbNoRegister");
        Controls::check(noRegister, true);
        QVERIFY(m_ws->close());
    }
    const Params p{{"R", kRev}};
    // In Firebird, RDB$RECORD_VERSION gives the number of the transaction that wrote the row. Two
    // rows with the same number were therefore written by the same transaction.
    const QString header =
        db().value("SELECT RDB$RECORD_VERSION FROM COMPANY_WKS_DATA WHERE REVKEY = :R", p)
            .toString();
    QVERIFY(!header.isEmpty());
    // DISTINCT folds the violations to a single row only if one transaction wrote them all. That
    // number must then equal the header's; a commit between the two writes would make them differ.
    QCOMPARE(column("SELECT DISTINCT RDB$RECORD_VERSION FROM VIOLDATA WHERE REVKEY = :R", p),
             QStringList{header});
}

// A close whose header or violations are refused writes neither: the window
// stays open with what was typed and says why, the review holds what it held
// (seen from another attachment: nothing was committed), and the next close
// writes both.
void TestAccidentWorksheet::refusedCloseWritesNothingAndClosesLater_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("told");
    // This trigger refuses a header only when the box is ticked, which is what the test does
    // before closing.
    QTest::newRow("header refused")
        << "T_REFUSE for COMPANY_WKS_DATA before insert or update as begin if "
           "(new.ACC_NO_ACCIDENT_REGISTER = 'T') then exception E_REFUSE; end"
        << "";
    // Here the header is acceptable and any write to VIOLDATA fails, so the close has to undo a
    // header that the database would have taken.
    QTest::newRow("violations refused")
        << "T_REFUSE for VIOLDATA before insert or update or delete as begin exception E_REFUSE; "
           "end"
        << "The review's violations were not synchronised with the worksheet";
}

void TestAccidentWorksheet::refusedCloseWritesNothingAndClosesLater() {
    QFETCH(QString, trigger);
    QFETCH(QString, told);
    // Firebird puts a definition into effect at commit, so the exception is committed before the
    // trigger that names it, and the trigger before the window is opened.
    db().executeRaw("create exception E_REFUSE 'Refused for the test.'");
    db().commitRetaining();
    db().executeRaw("create trigger " + trigger);
    db().commitRetaining();
    const Params p{{"R", kRev}};
    const QString headerSql =
        "SELECT ACC_ACCIDENT_CHKD || ':' || ACC_NO_ACCIDENT_REGISTER FROM COMPANY_WKS_DATA WHERE "
        "REVKEY = :R";
    const QString violationsSql =
        "SELECT VKEY || ':' || VIOLDSCV FROM VIOLDATA WHERE REVKEY = :R ORDER BY VKEY";
    // A second attachment sees committed data only, so it shows whether the refused close let
    // anything through to other users.
    const std::unique_ptr<Database> other = m_session->attachAgain();
    const auto committed = [&](const QString& sql) {
        QStringList out;
        for (const QVariantList& r : other->rows(sql, p)) out << r.value(0).toString();
        other->commitRetaining();
        return out;
    };
    const QStringList header = committed(headerSql);
    const QStringList violations = committed(violationsSql);
    open(kRev, true);
    NAMED(checked, QLineEdit, m_ws, "edNumAccidentsChecked");
    NAMED(noRegister, QCheckBox, m_ws, "cbNoRegister");
    checked->setText("7");
    Controls::check(noRegister, true);
    // close() must report the refusal by returning false. Carrying out posted deletions right
    // after it would destroy a window that had wrongly been let go, which is what the check of
    // m_ws then looks for.
    QVERIFY(!m_ws->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_ws);
    QVERIFY2(
        m_told.join('\n').contains("Refused for the test.") && m_told.join('\n').contains(told),
        qPrintable(m_told.join('\n')));
    QCOMPARE(checked->text(), QString("7"));
    QVERIFY(noRegister->isChecked());
    QCOMPARE(committed(headerSql), header);
    QCOMPARE(committed(violationsSql), violations);
    // The same question on the window's own connection: it would still see its uncommitted
    // changes, so equal values here mean they were rolled back and not just left pending.
    QCOMPARE(column(headerSql, p), header);
    QCOMPARE(column(violationsSql, p), violations);
    db().executeRaw("drop trigger T_REFUSE");
    db().commitRetaining();
    // The window keeps the 7 and the tick from the refused attempt, so with the trigger gone the
    // same close succeeds without retyping and stores "7:T" along with the three violations.
    QVERIFY(m_ws->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_ws);
    QCOMPARE(committed(headerSql), QStringList{"7:T"});
    QCOMPARE(committed(violationsSql),
             (QStringList{"390. 15(b)               1:3", "390. 15(b)(  1)          1:1",
                          "390. 15(b)(  2)          1:1"}));
}

// The rules a close reads cost the same however many accidents the review
// holds: whether it has any is asked of its first one, once per rule.
void TestAccidentWorksheet::rulesReadNoAccidents() {
    // Works whether or not the review already has a header row. With the answer set to T all three
    // rules apply, so the reads are measured at their fullest.
    db().execute(
        "update or insert into COMPANY_WKS_DATA (REVKEY, ACC_NO_ACCIDENT_REGISTER) values (:R, "
        "'T') matching (REVKEY)",
        {{"R", kRev}});
    db().commitRetaining();
    const QString sql =
        "select VKEY || ':' || WORKSHEETFIELDNAME || ':' || coalesce(WORKSHEETFIELDVALUE, '-') "
        "from ACCIDENT_VIOLATIONS where REVKEY = :R order by VKEY";
    // The accidents' rows read for the rules.
    const auto readRules = [&](QStringList& rules) {
        // The counters run on for the whole connection, so the cost of one query is the difference
        // before and after it, with both numbers of the pair added up.
        const QPair<qint64, qint64> before = rowReads(db(), "ACCIDENTWKS_DATA");
        rules = column(sql, {{"R", kRev}});
        const QPair<qint64, qint64> after = rowReads(db(), "ACCIDENTWKS_DATA");
        return after.first - before.first + after.second - before.second;
    };
    QStringList three, more;
    const qint64 ofThree = readRules(three);
    // Keys 100 to 119 add 20 accidents to the three, making the 23 of the message. Their flags are
    // not set, so the expected rules stay the same and just the amount of data grows.
    for (int key = 100; key < 120; ++key)
        db().execute("insert into ACCIDENTWKS_DATA (REVKEY, KEY_ACCIDENT) values (:R, :K)",
                     {{"R", kRev}, {"K", key}});
    db().commitRetaining();
    const qint64 ofMore = readRules(more);
    const QStringList expected{"390. 15(b)               1:REVKEY:" + kRev,
                               "390. 15(b)(  1)          1:NOT_RECORED_IN_REGISTER:T",
                               "390. 15(b)(  2)          1:NOT_SENT_TO_STATE:T"};
    QCOMPARE(three, expected);
    QCOMPARE(more, expected);
    // Both halves are needed: equal counts alone would also pass if both were high, and the limit
    // of 4 alone says nothing about growth.
    QVERIFY2(
        ofThree <= 4 && ofMore == ofThree,
        qPrintable(QStringLiteral("%1 reads of 3 accidents, %2 of 23").arg(ofThree).arg(ofMore)));
    // The register's rule holds only while the answer says there is none;
    // a review without accidents has no rules.
    db().execute("update COMPANY_WKS_DATA set ACC_NO_ACCIDENT_REGISTER = 'F' where REVKEY = :R",
                 {{"R", kRev}});
    // The rule's row stays in the result when the answer is F, but its value turns null, shown as
    // '-'. A reader of ACCIDENT_VIOLATIONS has to look at the value, not at whether the row
    // exists.
    QCOMPARE(column(sql, {{"R", kRev}}).value(0), "390. 15(b)               1:REVKEY:-");
    QCOMPARE(column(sql, {{"R", kEmpty}}), QStringList{});
}

void TestAccidentWorksheet::postAccidentDeleteTakesOneTest() {
    // Ann has two post-accident tests: deleting one leaves the other.
    open();
    NAMED(postAccidents, QAction, m_ws, "acPostAccidents");
    NAMED(list, TbaseRavloBrowse, m_ws, "brwPostAccident");
    postAccidents->trigger();
    // Answers the delete question with yes, since nobody is there to click it.
    list->AskUser = [](const QString&, bool) { return true; };
    Dataset* ds = list->BrowseDataset();
    QVERIFY(ds->locate("ALCTESTNOTDONE", "T"));
    // recNo() counts from 1 and the grid's rows from 0. The grid row is selected as well as the
    // dataset's, so that Delete acts on the test located above.
    list->BrowseGrid->selectRowNumber(ds->recNo() - 1);
    list->acDelete->trigger();
    // Ann is driver 00001. The test marked T is gone and her other one, whose mark is null and
    // shows as '-', remains, as does the test of 00002.
    QCOMPARE(column("SELECT DRKEY || coalesce(ALCTESTNOTDONE, '-') FROM DRUGWKS_DRIVERVIOLATIONS "
                    "WHERE REVKEY = :R AND VIOLATIONTYPE = 'A' ORDER BY REC_ID",
                    {{"R", kRev}}),
             (QStringList{"00001-", "00002-"}));
}

void TestAccidentWorksheet::gallery() {
    RegisterWorksheetsFolder();
    QVERIFY(ReviewHooks::hasReviewTarget("TfrmAccidentWorksheet"));
    Gallery::row("TfrmAccidentWorksheet", "Accident Worksheet", [this]() -> QWidget* {
        open();
        if (m_ws->subWindow())
            m_ws->subWindow()->resize(1150, 600);
        return m_ws;
    });
    // A check that fails inside Gallery::row does not return from this function, so the failure
    // has to be asked for before going on.
    if (QTest::currentTestFailed())
        return;
    TdmACCWks dm(nullptr, &db(), kRev);
    // Filled inside the lambda and used after Gallery::row has returned. Being a QPointer, it
    // would be null if the dialog had been deleted meanwhile, which the QVERIFY below it rules
    // out.
    QPointer<TdlgAccident> dlg;
    Gallery::row("TdlgAccident", "Edit Accident record", [&dm, &dlg]() -> QWidget* {
        dlg = new TdlgAccident(nullptr);
        dm.tbAccidents->locate("KEY_ACCIDENT", 1);
        dlg->PrepareRecord(dm.tbAccidents, TbaseRavloDialog::dmEdit, &dm);
        return dlg;
    });
    QVERIFY(dlg);
    auto* accidentDate = dlg->findChild<QWidget*>(QStringLiteral("dtAccidentDate"));
    QVERIFY(accidentDate);
    auto* accidentDateText = accidentDate->findChild<QLineEdit*>();
    QVERIFY(accidentDateText);
    QCOMPARE(accidentDateText->text(), QString("02/03/2025 02:30 PM"));
    // The review's drivers to pick from, pictured while the pick list runs.
    bool seen = false;
    // PickDriver() does not return until its list is closed, so the list must be looked at and
    // dismissed from a timer that is already running when the call is made.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("baseRavloLookupDialog") || !w->isVisible() ||
                seen)
                continue;
            // Both are done before the pictures are taken: if those let events run, another tick
            // must not enter here for the same list.
            seen = true;
            poll.stop();
            // A failed check returns from its own function, so the list still closes.
            [w] {
                Gallery::check(w, QStringLiteral("TbaseRavloLookupDialog"), "Select Driver");
                Gallery::checkChoices(w, QStringLiteral("TbaseRavloLookupDialog"));
            }();
            // Ends the wait in PickDriver(), which then answers with an empty map, the sign that
            // no driver was chosen.
            static_cast<QDialog*>(w)->reject();
        }
    });
    poll.start();
    QVERIFY(dlg->PickDriver().isEmpty());
    QVERIFY(seen);
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The accident record's date and number fields, each given a value it must
// refuse and left: one message naming it, nothing stored.
void TestAccidentWorksheet::fieldsNet() {
    // The dialog is built by hand and handed to FieldsNet::verify without being shown first,
    // unlike the ones from dialog(). It is cancelled afterwards, so the values tried out are not
    // stored in accident 1.
    TdmACCWks dm(nullptr, &db(), kRev);
    auto* dlg = new TdlgAccident(nullptr);
    QVERIFY(dm.tbAccidents->locate("KEY_ACCIDENT", 1));
    dlg->PrepareRecord(dm.tbAccidents, TbaseRavloDialog::dmEdit, &dm);
    if (!FieldsNet::verify(dlg))
        return;
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The test class with its Q_OBJECT is declared in this source file and not in a header, so the moc
// output named after the file has to be included below it for the slots to be found and the
// program to link.
QTEST_MAIN(TestAccidentWorksheet)
#include "tst_accidentworksheet.moc"
