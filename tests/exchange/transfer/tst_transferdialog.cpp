/*
 * Drives the base transfer dialog through small derived probes whose rows live in memory, then the
 * file and backup naming helpers, then the real system data export and import against a test
 * database. A test sets up rows or folders, triggers the dialog's actions or clicks its grid, and
 * reads the outcome from the probe's counters, the message boxes caught by a BoxAnswerer, the
 * files written or a row count. The database, the settings file and one temporary folder are
 * shared by the whole run, so tests that need files use a subfolder of their own. A BoxAnswerer
 * has to exist before the click that may raise a message.
 */
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <QComboBox>

#include "AppDataModule.h"
#include "BoxAnswerer.h"
#include "Controls.h"
#include "SearchOffer.h"
#include "TestDb.h"
#include "TestZip.h"
#include "TransferParts.h"
#include "app/browse/TdlgLocate.h"
#include "exchange/backup/TdmBackupRestore.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TPreviewQuery.h"
#include "exchange/transfer/TbaseDataTransferDialog.h"
#include "exchange/transfer/TdlgExportSystemData.h"
#include "exchange/transfer/TdlgImportSystemData.h"
#include "exchange/transfer/TransferNames.h"
#include "exchange/transfer/TransferSelection.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbGrid.h"

namespace {

// Compared word for word with the box OK raises when there is nothing to transfer, so a change of
// the dialog's wording has to be made here too.
const QString kNothing =
    QStringLiteral("Nothing Selected. Please make a selection then try again.");

// A dialog over rows kept in memory that counts its transfers and keeps what
// its transfer read of the selection, as a derived dialog reads it.
class ProbeDialog : public TbaseDataTransferDialog {
public:
    // Probes live on the stack, so deletion on close is turned off: a close would otherwise free
    // an object the test still owns. The open counter is hooked up after the first open, so opens
    // starts at 0 and counts only later reopenings. With CloseOnOk off the dialog stays up after
    // OK and can be examined further.
    explicit ProbeDialog(bool skipPreviewCheck = false) {
        SkipPreviewCheck = skipPreviewCheck;
        setAttribute(Qt::WA_DeleteOnClose, false);
        rows = new MemTable(this);
        rows->addField("SELECTED", ColumnType::Text, 1);
        rows->addField("NAME", ColumnType::Text, 20);
        rows->open();
        rows->afterOpen = [this](Dataset&) { ++opens; };
        dsPreview->setDataset(rows);
        DbGridColumn tick{"SELECTED", " * ", 30};
        tick.checkBox = true;
        SetGridColumns({tick, DbGridColumn{"NAME", "Name", 120}});
        CloseOnOk = false;
    }
    // Runs inside OK and records what the selection helpers report at that moment. The list handed
    // to GetSelectedValues already holds "before", which shows that values are appended to it and
    // not put in its place; its return value is kept to be compared with the number of values
    // added.
    void Transfer() override {
        ++transfers;
        selected = GetSelectedList("NAME");
        appended = QStringList{"before"};
        added = GetSelectedValues("NAME", appended);
        counted = SelectedCount();
        currentAtTransfer = rows->recNo();
    }
    // Each view lists its rows anew, as the derived dialogs' filters do.
    void ApplyFilter(int) override { UpdatePreviewState(); }
    // Keeps the name of the row the dialog passes in and changes no data, so the list shows both
    // whether and for which row the call came.
    void MoveBackToAvailable(Dataset& ds) override { movedBack << ds.value("NAME").toString(); }
    MemTable* rows;
    int transfers = 0;
    QStringList selected, appended;
    // -1 marks a transfer that never ran, which a real count of 0 could not be told from.
    int added = -1, counted = -1, currentAtTransfer = -1;
    int opens = 0;
    QStringList movedBack;
};

// Rows with a key the grid does not show, and titles that sort otherwise
// than the fields.
class SearchProbe : public TbaseDataTransferDialog {
public:
    // VKEY is a field of the rows but gets no grid column, so it must not turn up in a search. The
    // titles reverse the field order: NAME comes before ZONE, but "Shipper" comes after "Area".
    SearchProbe() {
        setAttribute(Qt::WA_DeleteOnClose, false);
        rows = new MemTable(this);
        for (const char* name : {"SELECTED", "VKEY", "NAME", "ZONE"})
            rows->addField(name, ColumnType::Text, 20);
        rows->open();
        rows->appendRecord({"F", "K1", "Smith", "North"});
        dsPreview->setDataset(rows);
        DbGridColumn tick{"SELECTED", " * ", 30};
        tick.checkBox = true;
        SetGridColumns(
            {tick, DbGridColumn{"NAME", "Shipper", 120}, DbGridColumn{"ZONE", "Area", 80}});
    }
    MemTable* rows;
};

// The probe with a folder setting of its own, kept as import dialogs keep theirs.
class FolderDialog : public ProbeDialog {
public:
    // Loading and saving name the same setting, which the test later reads back from the General
    // section of the settings file.
    void LoadSettings() override { LoadFolderSetting("ProbePath"); }
    void SaveSettings() override { SaveFolderSetting("ProbePath"); }
};

// The name of the view button that is down ("" when none is).
QString checkedView(const QWidget& d) {
    // Buttons are tried in this fixed order and the first one that is down wins; a button the
    // dialog lacks is passed over.
    for (const char* name : {"sbAvailable", "sbUnavailable", "sbPrevious", "sbAll"}) {
        auto* b = d.findChild<QToolButton*>(QLatin1String(name));
        if (b && b->isChecked())
            return QLatin1String(name);
    }
    return {};
}

// The ticked rows' values of field, as the dialog's rows hold them.
QStringList ticked(const QWidget& d, const QString& field) {
    // A dialog without rows yields the text "no rows" instead of an empty list, so a comparison
    // with an empty selection fails and does not pass by accident.
    Dataset* ds = TransferParts::rows(&d);
    return ds ? transfer::TickedValues(*ds, field) : QStringList{"no rows"};
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and calls a slot ending in _data
// first to fill the table for the slot of the same name, which then runs once for each row.
// initTestCase and cleanupTestCase enclose the whole run.
class TestTransferDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void selection_data();
    void selection();
    void okOnlyAfterSelectionInAvailable_data();
    void okOnlyAfterSelectionInAvailable();
    void hiddenViewsKeyDoesNothing_data();
    void hiddenViewsKeyDoesNothing();
    void emptyPreviewShowsNoData();
    void tickZoneClick();
    void previousViewDoubleClickRefreshes_data();
    void previousViewDoubleClickRefreshes();
    void settingsWrittenWhileOpenSurviveClose();
    void searchOffersShownFieldsByTitle();

    void names_data();
    void names();
    void badFileNameChars();
    void listsOnlyBackupArchives();

    void exportViewsAndArchive();
    void exportToMissingFolderWarns();
    void importAppendsTickedTables();
    void importMissingFolderAndDamagedArchive();

private:
    // The first value of the query's result as a number; one that does not convert becomes 0,
    // which is why the import test first checks that its counts are above 0.
    qlonglong count(const QString& sql) { return m_app->db().value(sql).toLongLong(); }
    // Makes the subfolder when it is not there yet and returns its path. A test that wants a
    // missing folder has to build the path without this method.
    QString folder(const QString& name) {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // Members are destroyed in reverse order, so m_dir would go first. cleanupTestCase therefore
    // resets the data module and the database by hand while the folder still exists.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppDataModule> m_app;
    QTemporaryDir m_dir;
};

void TestTransferDialog::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_db = std::make_unique<TestDb>();
    m_app = std::make_unique<AppDataModule>(*m_db);
    m_db->release();  // the data module is the only user of the file
    // The backup module is shared: the tests use it directly to write archives and to read their
    // manifests, so it must work on the same database as the data module.
    dmBackupRestore()->SetDatabase(m_app->db());
}

// The data module was built on the test database, so it goes first.
void TestTransferDialog::cleanupTestCase() {
    m_app.reset();
    m_db.reset();
}

// ---------------------------------------------------------------- base

void TestTransferDialog::selection_data() {
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("count");
    // Rows: A ticked, B not, C ticked; the current row is B.
    QTest::newRow("ticked rows") << false << QStringList{"A", "C"} << 2;
    // Embedded, the ticks on A and C count for nothing: the selection is B alone, with a count of
    // 1, although B is not ticked.
    QTest::newRow("embedded: the current row, ticked or not") << true << QStringList{"B"} << 1;
}

// One OK click runs the probe's Transfer, and the values it kept are compared with the row's
// expectation. The same dialog then serves to check the two select actions.
void TestTransferDialog::selection() {
    QFETCH(bool, embedded);
    QFETCH(QStringList, values);
    QFETCH(int, count);
    ProbeDialog d;
    d.Embedded = embedded;
    d.rows->appendRecord({"T", "A"});
    d.rows->appendRecord({"F", "B"});
    d.rows->appendRecord({"T", "C"});
    // Record numbers start at 1, so this is B. Reading the ticked rows has to walk over A and C,
    // and the checks below show that the position is 2 both during the transfer and after it.
    d.rows->setRecNo(2);
    NAMED(ok, QPushButton, &d, "btnOk");
    // Set by hand because nothing is clicked in the grid here; ticks alone do not satisfy OK.
    d.SelectionMade = true;
    ok->click();
    QCOMPARE(d.transfers, 1);
    QCOMPARE(d.selected, values);
    QCOMPARE(d.added, int(values.size()));
    QCOMPARE(d.appended, QStringList{"before"} + values);
    QCOMPARE(d.counted, count);
    QCOMPARE(d.currentAtTransfer, 2);  // the grid keeps its place
    QCOMPARE(d.rows->recNo(), 2);

    // Un-select All takes the selection back; Select All ticks every row.
    Controls::trigger(&d, "acUnselectAll", __FILE__, __LINE__);
    // TickedCount looks at the tick field itself, so both rows of the table expect 0 and then 3,
    // embedded or not.
    QCOMPARE(transfer::TickedCount(*d.rows), 0);
    QVERIFY(!d.SelectionMade);
    Controls::trigger(&d, "acSelectAll", __FILE__, __LINE__);
    QCOMPARE(transfer::TickedCount(*d.rows), 3);
    QVERIFY(d.SelectionMade);
    QCOMPARE(d.rows->recNo(), 2);
}

// Two separate gates are covered. The view decides whether OK is enabled at all; in Available, a
// click in the grid and a ticked row are both needed, and if either is missing OK stays enabled
// but answers with a message and transfers nothing.
void TestTransferDialog::okOnlyAfterSelectionInAvailable_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("selectionMade");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<int>("transfers");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("available, ticked, clicked")
        << "acAvailable" << true << true << true << 1 << QStringList{};
    QTest::newRow("nothing ticked")
        << "acAvailable" << true << false << true << 0 << QStringList{kNothing};
    // The row is ticked, yet OK refuses: ticks that were there from the start do not count as the
    // user's choice.
    QTest::newRow("no click in the grid yet")
        << "acAvailable" << false << true << true << 0 << QStringList{kNothing};
    QTest::newRow("unavailable view")
        << "acUnavailable" << true << true << false << 0 << QStringList{};
    QTest::newRow("previous view") << "acPrevious" << true << true << false << 0 << QStringList{};
    QTest::newRow("all view") << "acAll" << true << true << false << 0 << QStringList{};
}

// The fetched bool named ticked hides the helper function of that name inside this method, so the
// helper can't be called here.
void TestTransferDialog::okOnlyAfterSelectionInAvailable() {
    QFETCH(QString, view);
    QFETCH(bool, selectionMade);
    QFETCH(bool, ticked);
    QFETCH(bool, okEnabled);
    QFETCH(int, transfers);
    QFETCH(QStringList, messages);
    ProbeDialog d;
    d.rows->appendRecord({ticked ? "T" : "F", "A"});
    d.Prepare();
    Controls::trigger(&d, view, __FILE__, __LINE__);
    // Set after the view has changed, so that OK meets exactly the value of this row.
    d.SelectionMade = selectionMade;
    NAMED(acOk, QAction, &d, "acOk");
    NAMED(ok, QPushButton, &d, "btnOk");
    QCOMPARE(acOk->isEnabled(), okEnabled);
    QCOMPARE(ok->isEnabled(), okEnabled);
    BoxAnswerer boxes;
    // A click on a disabled button does nothing in Qt, so the three other views expect neither a
    // transfer nor a message.
    ok->click();
    QCOMPARE(d.transfers, transfers);
    QCOMPARE(boxes.texts, messages);
}

// A view the dialog does not offer keeps its key from turning OK off: the
// imports of reviews and of Brimholt extracts hide every view button, the
// upload hides the panel while its log runs.
void TestTransferDialog::hiddenViewsKeyDoesNothing_data() {
    // Each row names the widget to hide and the action behind the view's key. The last row hides
    // the panel that holds the buttons, not a button itself.
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("view");
    QTest::newRow("its button hidden: Shift+F2") << "sbUnavailable"
                                                 << "acUnavailable";
    QTest::newRow("its button hidden: Shift+F4") << "sbAll"
                                                 << "acAll";
    QTest::newRow("the panel hidden: Shift+F3") << "ButtonPanel"
                                                << "acPrevious";
}

// The action is triggered twice, first with the widget hidden and then shown. The second run
// proves that the first was ignored because of the hiding and not because the action has no effect
// on this dialog.
void TestTransferDialog::hiddenViewsKeyDoesNothing() {
    QFETCH(QString, hidden);
    QFETCH(QString, view);
    ProbeDialog d;
    d.rows->appendRecord({"T", "A"});
    d.Prepare();
    NAMED(hiddenPart, QWidget, &d, hidden);
    NAMED(acOk, QAction, &d, "acOk");
    hiddenPart->hide();
    Controls::trigger(&d, view, __FILE__, __LINE__);
    // Both the button that is down and the state of OK must be untouched: a half change, with
    // Available still down but OK off, would leave the user no way to go on.
    QCOMPARE(checkedView(d), QString("sbAvailable"));
    QVERIFY(acOk->isEnabled());
    // A view that is offered still works.
    hiddenPart->show();
    Controls::trigger(&d, view, __FILE__, __LINE__);
    QVERIFY(!acOk->isEnabled());
}

// The dialog is never shown here, so isVisible would be false for the panel in every case;
// isHidden tells whether the panel itself was hidden.
void TestTransferDialog::emptyPreviewShowsNoData() {
    ProbeDialog d;
    d.Prepare();
    NAMED(noData, QFrame, &d, "MessagePanel");
    NAMED(acOk, QAction, &d, "acOk");
    NAMED(available, QToolButton, &d, "sbAvailable");
    QVERIFY(!noData->isHidden());
    QVERIFY(!acOk->isEnabled());
    // The view listed again, now with a row.
    d.rows->appendRecord({"T", "A"});
    // Clicking Available goes through ApplyFilter, where the probe calls UpdatePreviewState; that
    // is how the panel and OK take account of the row just appended.
    Controls::click(available);
    QVERIFY(noData->isHidden());
    QVERIFY(acOk->isEnabled());

    // A dialog that skips the check keeps OK and never shows the panel.
    ProbeDialog skip(true);
    // This probe has no rows either, so the flag alone makes the difference from the first dialog.
    skip.Prepare();
    NAMED(skipNoData, QFrame, &skip, "MessagePanel");
    NAMED(skipOk, QAction, &skip, "acOk");
    QVERIFY(skipNoData->isHidden());
    QVERIFY(skipOk->isEnabled());
}

// Clicks go to the grid's viewport at fixed x positions: 10 lies in the tick column, which is 30
// wide, and 80 in the name column next to it.
void TestTransferDialog::tickZoneClick() {
    ProbeDialog d;
    d.rows->appendRecord({"F", "A"});
    d.rows->appendRecord({"F", "B"});
    d.Prepare();
    d.SelectionMade = false;
    // The grid needs to be laid out before row positions mean anything.
    d.show();
    QApplication::processEvents();
    NAMED(grid, DbGrid, &d, "SelectionGrid");
    QWidget* vp = grid->viewport();
    // Grid rows count from 0, so row 1 is B; the 4 pixels move the point off the row's edge.
    const int y = grid->rowViewportPosition(1) + 4;
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(10, y));
    QCOMPARE(ticked(d, "NAME"), QStringList{"B"});
    // SelectionMade was set to false above, so only the click can have set it.
    QVERIFY(d.SelectionMade);
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(80, y));  // beyond the tick zone
    QCOMPARE(ticked(d, "NAME"), QStringList{"B"});
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(10, y));  // again: unticked
    QCOMPARE(transfer::TickedCount(*d.rows), 0);
    // ticks change only in the Available view
    Controls::trigger(&d, "acUnavailable", __FILE__, __LINE__);
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(10, y));
    QCOMPARE(transfer::TickedCount(*d.rows), 0);
    // Embedded is switched on before going back to Available. The view would then allow ticking,
    // so it is the embedded state alone that keeps the click from having an effect.
    d.Embedded = true;  // an embedded dialog works on the current row
    Controls::trigger(&d, "acAvailable", __FILE__, __LINE__);
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(10, y));
    QVERIFY(!transfer::IsTicked(*d.rows, 1));
}

// The reopened column serves twice, as the number of refreshes and as the number of questions
// asked: a double click in Previous asks once and refreshes once whatever the answer, and
// elsewhere it does neither.
void TestTransferDialog::previousViewDoubleClickRefreshes_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("movedBack");
    QTest::addColumn<int>("reopened");
    QTest::newRow("OK moves the row back")
        << "acPrevious" << int(QMessageBox::Ok) << QStringList{"A"} << 1;
    QTest::newRow("Cancel still refreshes")
        << "acPrevious" << int(QMessageBox::Cancel) << QStringList{} << 1;
    QTest::newRow("other views ignore it")
        << "acAvailable" << int(QMessageBox::Ok) << QStringList{} << 0;
}

void TestTransferDialog::previousViewDoubleClickRefreshes() {
    QFETCH(QString, view);
    QFETCH(int, answer);
    QFETCH(QStringList, movedBack);
    QFETCH(int, reopened);
    ProbeDialog d;
    d.rows->appendRecord({"T", "A"});
    d.Prepare();
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    Controls::trigger(&d, view, __FILE__, __LINE__);
    NAMED(grid, DbGrid, &d, "SelectionGrid");
    // Counted from here, after the view has changed, so that a reopening caused by the change
    // itself is left out.
    const int opensBefore = d.opens;
    // The answer is handed over beforehand, because the question comes up inside the double click
    // and has to be closed before that call can return.
    BoxAnswerer boxes({QMessageBox::StandardButton(answer)});
    QVERIFY(Controls::doubleClickRow(grid, 0));
    QCOMPARE(d.movedBack, movedBack);
    QCOMPARE(d.opens - opensBefore, reopened);
    QCOMPARE(boxes.texts.size(), reopened);
}

// ---------------------------------------------------------------- names

// A setting another window writes while the dialog is open (the review
// window's recent reviews while the wizard's import pages are open) is still
// there after the dialog has saved its own setting on closing.
void TestTransferDialog::settingsWrittenWhileOpenSurviveClose() {
    const QString ini = ProgramFolder::file("Ravlo.ini");
    const QString chosen = folder("probe");
    FolderDialog d;
    d.Embedded = true;
    d.Execute();
    // Written between the dialog's opening and its close. A dialog that loaded the whole settings
    // file and wrote that copy back would wipe this entry out.
    IniFile(ini).writeString("Recent", "S44X60ZZ000AA", "12/01/2026 9:30:00 AM");
    NAMED(folderEdit, TDirectoryEdit, &d, "DirectoryEdit");
    Controls::typeInto(folderEdit->edit(), chosen);
    d.close();
    // Opened after the close, to read what both writers left behind. The two checks belong
    // together: the other window's entry is kept and the dialog's own folder is stored as well.
    const IniFile after(ini);
    QCOMPARE(after.readString("Recent", "S44X60ZZ000AA"), QString("12/01/2026 9:30:00 AM"));
    QCOMPARE(after.readString("General", "ProbePath"), chosen);
}

// Search offers the columns the grid shows by their titles, sorted: no tick
// column, no hidden key.
void TestTransferDialog::searchOffersShownFieldsByTitle() {
    SearchProbe d;
    NAMED(search, QAction, &d, "acSearch");
    // Captions and names run in parallel, so position 0 pairs "Area" with ZONE. Sorting by field
    // name would put NAME first.
    const SearchOffer offer = OfferedBySearch(search);
    QCOMPARE(offer.captions, QStringList({"Area", "Shipper"}));
    QCOMPARE(offer.names, QStringList({"ZONE", "NAME"}));
}

// The cases sit on the edges of the 12-hour clock: 0:05 becomes 12-05 am and 12:00 becomes 12-00
// pm. The stem keeps 24 hours and pads every part, so 89 milliseconds give 089.
void TestTransferDialog::names_data() {
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("backupName");
    QTest::newRow("afternoon") << QDateTime(QDate(2026, 3, 4), QTime(15, 6, 7, 89))
                               << "03-04-2026_15-06-07-089"
                               << "March 4 2026 at 3-06 pm";
    QTest::newRow("after midnight")
        << QDateTime(QDate(2027, 1, 1), QTime(0, 5, 0)) << "01-01-2027_00-05-00-000"
        << "January 1 2027 at 12-05 am";
    // 59.999 seconds are cut off, not rounded: the backup name stays at 12-00 and does not move on
    // to 12-01.
    QTest::newRow("noon") << QDateTime(QDate(2026, 12, 31), QTime(12, 0, 59, 999))
                          << "12-31-2026_12-00-59-999"
                          << "December 31 2026 at 12-00 pm";
    QTest::newRow("morning") << QDateTime(QDate(2026, 9, 10), QTime(9, 30, 0))
                             << "09-10-2026_09-30-00-000"
                             << "September 10 2026 at 9-30 am";
}

void TestTransferDialog::names() {
    QFETCH(QDateTime, when);
    QFETCH(QString, stem);
    QFETCH(QString, backupName);
    // A default-made QLocale is a copy of the current default, kept to be put back. That happens
    // before the comparisons, since a failing QCOMPARE leaves the method at once and would leave
    // later tests running in German.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // names stay English
    const QString s = transfer::ExportArchiveStem(when);
    const QString n = transfer::DefaultBackupName(when);
    QLocale::setDefault(before);
    QCOMPARE(s, stem);
    QCOMPARE(n, backupName);
}

void TestTransferDialog::badFileNameChars() {
    QCOMPARE(
        transfer::BadFileNameWarning(),
        QString("A file cannot contain the following characters: /, \\, :, *, ?, \", <, >, |"));
    // The nine characters of the warning are dropped with nothing in their place, while the space
    // stays: "i|j k" becomes "ij k".
    QCOMPARE(transfer::StripBadFileNameChars("a:b/c\\d*e?f\"g<h>i|j k"), QString("abcdefghij k"));
}

// What counts is a backup.info entry inside the archive: b.zip is a proper zip without one and
// junk.zip is no zip at all, and both are left out without an error. The extension matches in
// either case, and a missing folder gives an empty list.
void TestTransferDialog::listsOnlyBackupArchives() {
    const QString f = folder("listing");
    writeTestZip(f + "/a.zip", {{"backup.info", "[Backup]\r\n"}, {"Manifest.xml", "x"}});
    writeTestZip(f + "/b.zip", {{"Transfer.info", "[Transfer]\r\n"}});
    writeTestZip(f + "/c.ZIP", {{"backup.info", "[Backup]\r\n"}});
    QFile junk(f + "/junk.zip");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a zip");
    junk.close();
    QCOMPARE(transfer::ListBackupArchives(f), (QStringList{f + "/a.zip", f + "/c.ZIP"}));
    QCOMPARE(transfer::ListBackupArchives(f + "/missing"), QStringList{});
    QCOMPARE(transfer::ListBackupArchives(""), QStringList{});
}

// ---------------------------------------------------------------- system data

void TestTransferDialog::exportViewsAndArchive() {
    const QString out = folder("export");
    // Stored before the dialog is prepared, which is when it takes over its folder; the edit is
    // checked for it below.
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ExportPath", out);
    // Expected row counts are asked of the database and not written as numbers, so the test holds
    // when the table list grows. The trailing space lets a where clause be added.
    const QString joined =
        "select count(*) from filelist f join RavloTableInfo c on f.Filename = c.Tablename ";
    // The dialog frees itself on closing, so it is made on the heap and watched by a QPointer,
    // which turns null when that happens.
    QPointer<TdlgExportSystemData> d = new TdlgExportSystemData;
    d->Prepare();
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QCOMPARE(d->windowTitle(), QString("Export System data to XML"));
    NAMED(previous, QToolButton, d, "sbPrevious");
    NAMED(folderEdit, TDirectoryEdit, d, "DirectoryEdit");
    NAMED(acOk, QAction, d, "acOk");
    Dataset* rows = TransferParts::rows(d);
    QVERIFY(rows);
    QVERIFY(previous->isHidden());
    QCOMPARE(folderEdit->text(), out);
    QCOMPARE(qlonglong(rows->recordCount()), count(joined + "where backup = 'P'"));
    Controls::trigger(d, "acUnavailable", __FILE__, __LINE__);
    QCOMPARE(qlonglong(rows->recordCount()), count(joined + "where backup <> 'P'"));
    QVERIFY(!acOk->isEnabled());
    Controls::trigger(d, "acAll", __FILE__, __LINE__);
    QCOMPARE(qlonglong(rows->recordCount()), count(joined));
    Controls::trigger(d, "acAvailable", __FILE__, __LINE__);
    QVERIFY(acOk->isEnabled());

    // Ticks stay in memory; only ISO_COUNTRIES goes into the archive.
    Controls::trigger(d, "acUnselectAll", __FILE__, __LINE__);
    // Looked up after everything has been unticked, so that this one click makes the whole
    // selection.
    const int iso = TransferParts::rowOf(d, "FILENAME", "ISO_COUNTRIES");
    QVERIFY(TransferParts::clickTick(d, iso));
    QCOMPARE(ticked(*d, "FILENAME"), QStringList{"ISO_COUNTRIES"});
    acOk->trigger();
    QTRY_VERIFY(d.isNull());  // closed and freed after the transfer
    const QStringList files = QDir(out).entryList({"*.zip"}, QDir::Files);
    // The archive's name comes from the clock and can't be known in advance. The folder is used by
    // this test alone, so its single zip must be the new one.
    QCOMPARE(files.size(), 1);
    QVERIFY2(QRegularExpression("^\\d\\d-\\d\\d-\\d{4}_\\d\\d-\\d\\d-\\d\\d-\\d{3}\\.zip$")
                 .match(files[0])
                 .hasMatch(),
             qPrintable(files[0]));
    const auto manifest = dmBackupRestore()->ReadManifest(out + "/" + files[0]);
    QCOMPARE(manifest.size(), 1);
    QCOMPARE(manifest[0].tableName, QString("ISO_COUNTRIES"));
    QVERIFY(dmBackupRestore()->HasBackupInfo(out + "/" + files[0]));
    QCOMPARE(IniFile(ProgramFolder::file("Ravlo.ini")).readString("General", "ExportPath"), out);
}

void TestTransferDialog::exportToMissingFolderWarns() {
    QPointer<TdlgExportSystemData> d = new TdlgExportSystemData;
    d->Prepare();
    // Built with filePath and not with folder(), which would create it.
    const QString missing = m_dir.filePath("nowhere");
    NAMED(folderEdit, TDirectoryEdit, d, "DirectoryEdit");
    Controls::typeInto(folderEdit->edit(), missing);
    BoxAnswerer boxes;
    Controls::trigger(d, "acOk", __FILE__, __LINE__);
    QCOMPARE(boxes.texts,
             QStringList{"Folder does not exist: " + missing + ".\nPlease try another one."});
    QVERIFY(!QDir(missing).exists());
    // OK was refused and the dialog is still there, so the test has to free it.
    delete d;
}

void TestTransferDialog::importAppendsTickedTables() {
    const QString in = folder("import");
    const QString archive = in + "/system.zip";
    const qlonglong iso = count("select count(*) from ISO_COUNTRIES");
    const qlonglong states = count("select count(*) from STATES");
    QVERIFY(iso > 0 && states > 0);
    // Both tables are saved while they are full. ISO_COUNTRIES is emptied afterwards, so only the
    // import can bring its rows back.
    QVERIFY(dmBackupRestore()->BackupTables({"ISO_COUNTRIES", "STATES"}, archive));
    m_app->db().execute("delete from ISO_COUNTRIES");
    m_app->db().commitRetaining();

    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ImportPath", in);
    QPointer<TdlgImportSystemData> d = new TdlgImportSystemData;
    d->Prepare();
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QCOMPARE(checkedView(*d), QString());  // no view is checked at start
    NAMED(files, QTreeWidget, d, "lvFiles");
    NAMED(available, QToolButton, d, "sbAvailable");
    QCOMPARE(files->topLevelItemCount(), 1);
    QCOMPARE(files->topLevelItem(0)->text(0), QString("system.zip"));
    // Clicking the archive reads its list of tables and ticks all of them, which is why STATES has
    // to be unticked below.
    QVERIFY(Controls::clickItem(files, files->topLevelItem(0)));
    QCOMPARE(ticked(*d, "TABLENAME"), (QStringList{"ISO_COUNTRIES", "STATES"}));
    // STATES still has its rows: appending them again would collide, so it
    // stays out of this import: Available, then a click on its tick box.
    Controls::click(available);
    NAMED(grid, DbGrid, d, "SelectionGrid");
    NAMED(ok, QPushButton, d, "btnOk");
    int statesRow = -1;
    // The grid is searched by its shown text, because a mouse click needs the grid's own row
    // number. If several rows held "States", the last would be taken.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->index(r, c).data().toString().contains("States"))
                statesRow = r;
    QVERIFY(statesRow >= 0);
    QTest::mouseClick(
        grid->viewport(), Qt::LeftButton, {},
        QPoint(12, grid->visualRect(grid->model()->index(statesRow, 0)).center().y()));
    QCOMPARE(ticked(*d, "TABLENAME"), QStringList{"ISO_COUNTRIES"});
    // No message is expected; a failure the import reports would show up in the texts and fail the
    // test.
    BoxAnswerer boxes;
    QTest::mouseClick(ok, Qt::LeftButton);
    QTRY_VERIFY(d.isNull());
    QCOMPARE(boxes.texts, QStringList{});
    // The count matches the one from before the delete, so the rows came back once each, while
    // STATES has neither gained nor lost any.
    QCOMPARE(count("select count(*) from ISO_COUNTRIES"), iso);
    QCOMPARE(count("select count(*) from STATES"), states);
}

void TestTransferDialog::importMissingFolderAndDamagedArchive() {
    const QString in = folder("damaged");
    // The backup.info entry gets the archive into the list; the unreadable manifest makes it fail
    // only when it is clicked.
    writeTestZip(in + "/broken.zip",
                 {{"backup.info", "[Backup]\r\n"}, {"Manifest.xml", "<not a packet"}});
    QPointer<TdlgImportSystemData> d = new TdlgImportSystemData;
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    NAMED(files, QTreeWidget, d, "lvFiles");
    NAMED(grid, DbGrid, d, "SelectionGrid");
    NAMED(ok, QPushButton, d, "btnOk");
    NAMED(folderEdit, TDirectoryEdit, d, "DirectoryEdit");
    // A folder chosen with the browse button lists its backups.
    const auto chooseFolder = [folderEdit](const QString& folder) {
        // The text goes in before the signal, so a receiver finds the same folder in the edit and
        // in the argument.
        folderEdit->setText(folder);
        emit folderEdit->folderChosen(folder);
    };
    {
        // The inner block ends this answerer before the next one is made for the damaged archive.
        BoxAnswerer boxes;
        chooseFolder(in + "/missing");
        QCOMPARE(files->topLevelItemCount(), 0);
        QCOMPARE(boxes.texts,
                 QStringList{"Folder does not exist or cannot be read: " + in + "/missing."});
    }
    chooseFolder(in);
    QCOMPARE(files->topLevelItemCount(), 1);
    BoxAnswerer boxes;
    QVERIFY(Controls::clickItem(files, files->topLevelItem(0)));
    // The message may arrive after the click has returned, so the wait keeps events running until
    // it does.
    QVERIFY(QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); }));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].contains("broken.zip"), qPrintable(boxes.texts[0]));
    QCOMPARE(grid->model()->rowCount(), 0);
    // A click on the file that is current reads it again.
    QVERIFY(Controls::clickItem(files, files->topLevelItem(0)));
    QVERIFY(QTest::qWaitFor([&] { return boxes.texts.size() == 2; }));
    QCOMPARE(boxes.texts[1], boxes.texts[0]);
    QTest::mouseClick(ok, Qt::LeftButton);  // nothing to import
    QCOMPARE(boxes.texts.last(), kNothing);
    // Nothing was imported and the dialog did not close, so it is freed here.
    delete d;
}

QTEST_MAIN(TestTransferDialog)
#include "tst_transferdialog.moc"
