/*
 * Drives the backup and restore wizard through its real widgets, against a temporary database and
 * real zip files, and checks the page order, the message boxes, the files and the table rows. A
 * test opens the wizard on a chosen start page, clicks and types as a user would, while a
 * BoxAnswerer answers the modal boxes and records their texts. The tests share one database, one
 * backup engine and one ini file, so what one test leaves in BackRestPath or ISO_COUNTRIES is what
 * the next one finds. For that reason tests set the ini keys they depend on before they open the
 * wizard.
 */
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "AppDataModule.h"
#include "BoxAnswerer.h"
#include "Controls.h"
#include "TestDb.h"
#include "TestZip.h"
#include "app/data/RavloHelpers.h"
#include "exchange/backup/TdmBackupRestore.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TransferNames.h"
#include "exchange/wizard/TwizBackupRestore.h"
#include "platform/db/DateText.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "review/startpage/TfrmStartPage.h"

// QTest::addColumn and QFETCH carry values by metatype, so the page enum has to be declared here,
// at global scope, before the data table uses it.
Q_DECLARE_METATYPE(WizPage)

namespace {

using P = WizPage;

// Kept at namespace scope because the hook is a plain function with no object to count in. The
// test sets it to 0 before it installs the hook.
int g_listRefreshes = 0;
void countListRefresh() {
    ++g_listRefreshes;
}

}  // namespace

// Qt Test runs the private slots in declaration order: initTestCase first, cleanup after each
// test, cleanupTestCase last. The helpers sit under plain private, so they are not taken for
// tests.
class TestWizBackupRestore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void pageGraph_data();
    void pageGraph();
    void quickBackupThenQuickRestore();
    void openStartPageShowsTheBackup();
    void restoreAnsweredNoRunsNothing();
    void restoreThatCannotStartSaysSoFirst();
    void pageChecks();
    void backupNameLosesBadCharacters();
    void damagedArchiveChangesNothing();
    void deleteBackupFile();

private:
    // The table name is joined straight into the SQL, so pass only fixed names from the tests.
    qlonglong count(const QString& table) {
        return m_app->db().value("select count(*) from " + table).toLongLong();
    }
    // Commits the delete, so a later rollback cannot bring the rows back and only a restore can
    // refill the table.
    void emptyTable(const QString& table) {
        m_app->db().execute("delete from " + table);
        m_app->db().commitRetaining();
    }
    // Sets the quick flags before show(), then lets pending events run so that the start page is
    // settled when the test reads it. The wizard belongs to m_wiz, which holds one at a time: a
    // test that opens a second one must first wait for the first to be gone.
    TwizBackupRestore* open(bool quickBackup, bool quickRestore) {
        m_wiz = new TwizBackupRestore;
        m_wiz->QuickBackup = quickBackup;
        m_wiz->QuickRestore = quickRestore;
        m_wiz->show();
        QApplication::processEvents();
        return m_wiz;
    }
    // Opens the file anew at each call, so a test reads what the wizard has written by then rather
    // than an earlier state.
    IniFile ini() { return IniFile(ProgramFolder::file("Ravlo.ini")); }
    // Clicks the row'th backup of the list, as a user picks it.
    static void pick(QListWidget* list, int row) {
        // Item rectangles are in viewport coordinates, so the click must go to the viewport and
        // not to the list itself. Rows count from 0, and the row must exist.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    }
    // Empties a line edit as a user does: select all, delete.
    static void erase(QLineEdit* edit) {
        // A real Backspace passes through the edit's key handling and counts as a user edit, which
        // clear() would not.
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    // Makes the folder under the temporary directory and returns its full path. mkpath also
    // succeeds when the folder is already there.
    QString folder(const QString& name) {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // Declared before m_app because the data module is built on this database. Members are
    // destroyed in reverse order, so the module goes first here too.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppDataModule> m_app;
    QTemporaryDir m_dir;
    // Turns null by itself when the wizard is destroyed, which lets a test see that it has closed
    // and keeps cleanup() from deleting it twice.
    QPointer<TwizBackupRestore> m_wiz;
};

// The order matters: the data module needs the database to exist, and the engine needs the
// module's connection before any test calls it. A failed check here makes Qt Test skip all the
// tests.
void TestWizBackupRestore::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_db = std::make_unique<TestDb>();
    m_app = std::make_unique<AppDataModule>(*m_db);
    m_db->release();  // the data module is the only user of the file
    dmBackupRestore()->SetDatabase(m_app->db());
}

// Also runs after a failed check, which leaves the test function early, so no wizard reaches the
// next test. If the wizard has already closed, the pointer is null and the delete does nothing.
void TestWizBackupRestore::cleanup() {
    delete m_wiz;
}

// Lets go of the data module before the database it was built on.
void TestWizBackupRestore::cleanupTestCase() {
    m_app.reset();
    m_db.reset();
}

// Each row streams its values in column order: page, restore, tables, next, back. The two flags
// decide the branches. For example, Dest goes back to BackupType when tables is false but to
// SelectTables when it is true, and SelectTables leads to Dest in a backup but straight to
// Progress in a restore.
void TestWizBackupRestore::pageGraph_data() {
    QTest::addColumn<WizPage>("page");
    QTest::addColumn<bool>("restore");
    QTest::addColumn<bool>("tables");
    QTest::addColumn<WizPage>("next");
    QTest::addColumn<WizPage>("back");
    QTest::newRow("start, backup")
        << P::OperationType << false << false << P::BackupType << P::OperationType;
    QTest::newRow("start, restore")
        << P::OperationType << true << false << P::AvailableBackups << P::OperationType;
    QTest::newRow("backup kind") << P::BackupType << false << false << P::Dest << P::OperationType;
    QTest::newRow("backup kind, tables")
        << P::BackupType << false << true << P::SelectTables << P::OperationType;
    QTest::newRow("backup tables") << P::SelectTables << false << true << P::Dest << P::BackupType;
    QTest::newRow("destination") << P::Dest << false << false << P::Progress << P::BackupType;
    QTest::newRow("destination, tables")
        << P::Dest << false << true << P::Progress << P::SelectTables;
    QTest::newRow("backups") << P::AvailableBackups << true << false << P::RestoreType
                             << P::OperationType;
    QTest::newRow("restore kind") << P::RestoreType << true << false << P::Progress
                                  << P::AvailableBackups;
    QTest::newRow("restore kind, tables")
        << P::RestoreType << true << true << P::SelectTables << P::AvailableBackups;
    QTest::newRow("restore tables")
        << P::SelectTables << true << true << P::Progress << P::RestoreType;
    // Progress maps to itself in both directions, so neither Next nor Back can leave it through
    // the graph. The start page does the same for Back only.
    QTest::newRow("progress is the end")
        << P::Progress << true << false << P::Progress << P::Progress;
}

// Calls the two page functions directly, with no wizard open. The braces fill the choice in the
// order restore, tables, so swapping them would test the wrong branch.
void TestWizBackupRestore::pageGraph() {
    QFETCH(WizPage, page);
    QFETCH(bool, restore);
    QFETCH(bool, tables);
    QFETCH(WizPage, next);
    QFETCH(WizPage, back);
    QCOMPARE(NextWizPage(page, {restore, tables}), next);
    QCOMPARE(PriorWizPage(page, {restore, tables}), back);
}

// Goes round the full circle: back up, empty a table, restore, and compare the row count with the
// one taken at the start.
void TestWizBackupRestore::quickBackupThenQuickRestore() {
    const QString backups = folder("backups");
    const qlonglong iso = count("ISO_COUNTRIES");
    // With an empty table the final comparison would hold even if the restore did nothing.
    QVERIFY(iso > 0);

    TwizBackupRestore* w = open(true, false);
    NAMED(rbBackup, QRadioButton, w, "rbBackup");
    NAMED(rbUserGen, QRadioButton, w, "rbUserGen");
    NAMED(edBackupName, QLineEdit, w, "edBackupName");
    NAMED(deBackupPath, TDirectoryEdit, w, "deBackupPath");
    NAMED(btnNext, QPushButton, w, "btnNext");
    NAMED(btnBack, QPushButton, w, "btnBack");
    NAMED(btnCancel, QPushButton, w, "btnCancel");
    NAMED(lbMessage, QLabel, w, "lbMessage");
    NAMED(progressBar, QProgressBar, w, "ProgressBar");
    // A quick backup opens on the destination page with the choices of the skipped pages already
    // made, so those radio buttons are checked although nobody clicked them.
    QCOMPARE(w->CurrentPage(), P::Dest);
    QVERIFY(rbBackup->isChecked());
    QVERIFY(rbUserGen->isChecked());
    QCOMPARE(w->BackupComponentSet(), quint8(10));
    QVERIFY(edBackupName->text().contains(" at "));
    Controls::typeInto(deBackupPath, backups);
    Controls::typeInto(edBackupName, "first");
    {
        // The inner scope ends this answerer before the restore half creates its own. The empty
        // list shows that a good backup raises no box.
        BoxAnswerer boxes;
        Controls::click(btnNext);
        QCOMPARE(boxes.texts, QStringList{});
    }
    // Nothing waits here: the backup has to be finished by the time the click returns.
    QCOMPARE(w->CurrentPage(), P::Progress);
    QCOMPARE(lbMessage->text(), QString("Finished!"));
    QCOMPARE(progressBar->value(), progressBar->maximum());  // a full bar, not 0 %
    QCOMPARE(btnNext->text(), QString("Finished"));
    QVERIFY(btnNext->isEnabled());
    QVERIFY(!btnBack->isEnabled());
    QVERIFY(!btnCancel->isEnabled());
    QVERIFY(!dmBackupRestore()->OnProgress);  // no callback into the wizard
    QVERIFY(dmBackupRestore()->HasBackupInfo(backups + "/first.zip"));
    QVERIFY(parseDateText(ini().readString("General", "LastBackup")).isValid());
    Controls::click(btnNext);  // Finished
    // The wizard may go away only once the event loop runs, so this polls instead of checking
    // once. The second open() relies on m_wiz being free.
    QTRY_VERIFY(m_wiz.isNull());
    QCOMPARE(ini().readString("General", "BackRestPath"), backups);

    // Without this the restore would have nothing to prove, since the rows would still be there.
    emptyTable("ISO_COUNTRIES");
    g_listRefreshes = 0;
    SetRefreshReviewBrowsesHook(&countListRefresh);
    w = open(false, true);
    NAMED(rbRestore, QRadioButton, w, "rbRestore");
    NAMED(rbRestoreAll, QRadioButton, w, "rbRestoreAll");
    NAMED(deRestorePath, TDirectoryEdit, w, "deRestorePath");
    NAMED(lvBackupFiles, QListWidget, w, "lvBackupFiles");
    // The earlier btnNext belonged to the wizard that has closed, so the second wizard's controls
    // get names of their own in the same scope.
    NAMED(restoreNext, QPushButton, w, "btnNext");
    NAMED(restoreMessage, QLabel, w, "lbMessage");
    NAMED(restoreProgress, QProgressBar, w, "ProgressBar");
    QCOMPARE(w->CurrentPage(), P::AvailableBackups);
    QVERIFY(rbRestore->isChecked());
    QVERIFY(rbRestoreAll->isChecked());
    // The folder comes from BackRestPath, which the first wizard wrote when it finished. The list
    // shows the archive without its .zip ending.
    QCOMPARE(deRestorePath->text(), backups);
    QCOMPARE(lvBackupFiles->count(), 1);
    QCOMPARE(lvBackupFiles->item(0)->text(), QString("first"));
    // The buttons are preferences, not a sequence: Yes is pressed where a box offers it, otherwise
    // Ok. So the warning gets Ok and the question about removing data gets Yes.
    BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    // No row is selected yet, so Next must warn and stay on the page.
    Controls::click(restoreNext);
    QCOMPARE(boxes.texts, QStringList{"You must select a backup file to continue."});
    QCOMPARE(w->CurrentPage(), P::AvailableBackups);
    pick(lvBackupFiles, 0);
    QCOMPARE(w->ChosenArchive(), backups + "/first.zip");
    Controls::click(restoreNext);
    QCOMPARE(w->CurrentPage(), P::RestoreType);
    Controls::click(restoreNext);
    QCOMPARE(w->CurrentPage(), P::Progress);
    QCOMPARE(
        boxes.texts.last(),
        QString("This Restore operation will remove all current data. Do you wish to Continue?"));
    QCOMPARE(restoreMessage->text(), QString("Finished!"));
    QCOMPARE(restoreProgress->value(), restoreProgress->maximum());
    QCOMPARE(count("ISO_COUNTRIES"), iso);
    QVERIFY(!dmBackupRestore()->OnProgress);
    // The open lists are told to show the restored data.
    QCOMPARE(g_listRefreshes, 1);
    // The hook outlives this test, so it is taken off to keep later restores from counting.
    SetRefreshReviewBrowsesHook(nullptr);
}

// The start page open beneath the wizard shows the backup as soon as it is
// made, not only when the page is activated again.
void TestWizBackupRestore::openStartPageShowsTheBackup() {
    // Earlier backups have written this key, and the page shows the "not done" text only without
    // it.
    ini().deleteKey("General", "LastBackup");
    QPointer<TfrmStartPage> page = new TfrmStartPage(nullptr, true, true);
    page->ShowForm();
    NAMED(backupDate, QLabel, page.data(), "lblBackupDate");
    QCOMPARE(backupDate->text(), QString("(You have not done a Backup yet.)"));
    TwizBackupRestore* w = open(true, false);
    NAMED(deBackupPath, TDirectoryEdit, w, "deBackupPath");
    NAMED(edBackupName, QLineEdit, w, "edBackupName");
    NAMED(btnNext, QPushButton, w, "btnNext");
    NAMED(lbMessage, QLabel, w, "lbMessage");
    Controls::typeInto(deBackupPath, folder("beneath"));
    Controls::typeInto(edBackupName, "beneath");
    {
        BoxAnswerer boxes;
        Controls::click(btnNext);
    }
    QCOMPARE(lbMessage->text(), QString("Finished!"));
    // Only the start of the text is compared, because the date after it changes from day to day.
    QVERIFY2(backupDate->text().startsWith("(Your last system backup was 0 days ago, on "),
             qPrintable(backupDate->text()));
    // cleanup() deletes only the wizard, so the page is removed here.
    delete page.data();
}

void TestWizBackupRestore::restoreAnsweredNoRunsNothing() {
    const QString backups = folder("no");
    // Makes the archive through the engine directly, then points the ini at its folder so that the
    // wizard lists it on opening.
    QVERIFY(dmBackupRestore()->BackupTables({"ISO_COUNTRIES"}, backups + "/iso.zip"));
    ini().writeString("General", "BackRestPath", backups);
    emptyTable("ISO_COUNTRIES");

    TwizBackupRestore* w = open(false, true);
    NAMED(lvBackupFiles, QListWidget, w, "lvBackupFiles");
    NAMED(btnNext, QPushButton, w, "btnNext");
    NAMED(btnCancel, QPushButton, w, "btnCancel");
    pick(lvBackupFiles, 0);
    Controls::click(btnNext);
    // Created after the first Next, which only moves on to the restore kind. The second Next asks
    // the question, gets No, and then reports the cancel with a box that gets Ok.
    BoxAnswerer boxes({QMessageBox::No, QMessageBox::Ok});
    Controls::click(btnNext);
    QCOMPARE(boxes.texts,
             (QStringList{
                 "This Restore operation will remove all current data. Do you wish to Continue?",
                 "Restore Cancelled."}));
    // The table was emptied beforehand, so a count still at 0 shows that no restore ran.
    QCOMPARE(count("ISO_COUNTRIES"), 0LL);
    QVERIFY(!btnNext->isEnabled());
    QVERIFY(btnCancel->isEnabled());
    // Restore what the next test expects.
    dmBackupRestore()->RestoreTables({"ISO_COUNTRIES"}, backups + "/iso.zip", true);
}

// Another user attached: the restore cannot start, and the wizard says so
// at once, before it asks whether to remove all current data.
void TestWizBackupRestore::restoreThatCannotStartSaysSoFirst() {
    const QString backups = folder("others");
    QVERIFY(dmBackupRestore()->BackupTables({"ISO_COUNTRIES"}, backups + "/iso.zip"));
    ini().writeString("General", "BackRestPath", backups);
    const qint64 iso = count("ISO_COUNTRIES");
    // Held until the test returns, so the second connection stays attached while the wizard tries
    // to start the restore.
    const std::unique_ptr<Database> other = m_db->attachAgain();

    TwizBackupRestore* w = open(false, true);
    NAMED(lvBackupFiles, QListWidget, w, "lvBackupFiles");
    NAMED(btnNext, QPushButton, w, "btnNext");
    NAMED(lbMessage, QLabel, w, "lbMessage");
    pick(lvBackupFiles, 0);
    Controls::click(btnNext);
    // Yes is on offer, so a question about removing data would be answered and recorded. Exactly
    // one recorded text shows that it never came up.
    BoxAnswerer boxes({QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Ok});
    Controls::click(btnNext);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().contains("The restore"), qPrintable(boxes.texts.first()));
    QVERIFY(!boxes.texts.first().contains("Do you wish to Continue?"));
    QCOMPARE(lbMessage->text(), QString());
    QCOMPARE(count("ISO_COUNTRIES"), iso);
}

// Walks the backup path with a mistake on each page that checks its input. Each refused Next must
// add one box and leave the page as it was, so the boxes are numbered 0 to 3 along the way.
void TestWizBackupRestore::pageChecks() {
    // The folder "gone" is never created, which makes it serve both as a lost remembered folder
    // here and as a bad destination further down.
    ini().writeString("General", "BackRestPath", m_dir.filePath("gone"));
    TwizBackupRestore* w = open(false, false);
    NAMED(deBackupPath, TDirectoryEdit, w, "deBackupPath");
    NAMED(deRestorePath, TDirectoryEdit, w, "deRestorePath");
    NAMED(edBackupName, QLineEdit, w, "edBackupName");
    NAMED(btnNext, QPushButton, w, "btnNext");
    NAMED(btnBack, QPushButton, w, "btnBack");
    NAMED(rbBackup, QRadioButton, w, "rbBackup");
    NAMED(rbBackupTables, QRadioButton, w, "rbBackupTables");
    NAMED(gridPopup, QMenu, w, "GridPopup");
    QCOMPARE(w->CurrentPage(), P::OperationType);
    // A remembered folder that is gone: both folders fall back to the program's.
    QCOMPARE(deBackupPath->text(), ProgramFolder::path());
    QCOMPARE(deRestorePath->text(), ProgramFolder::path());
    BoxAnswerer boxes;
    Controls::click(btnNext);
    // value() gives an empty string for a missing entry, so a box that did not appear fails the
    // comparison instead of stopping the program.
    QCOMPARE(boxes.texts.value(0), QString("Please select either Backup or Restore to continue."));
    Controls::click(rbBackup);
    Controls::click(btnNext);
    QCOMPARE(w->CurrentPage(), P::BackupType);
    Controls::click(rbBackupTables);
    Controls::click(btnNext);
    QCOMPARE(w->CurrentPage(), P::SelectTables);
    // The tables start out all selected, one for each row of TableInfo, so Next would be accepted
    // without a click. The test has to clear them to get the warning.
    QCOMPARE(qlonglong(w->SelectedCount()),
             m_app->db().value("select count(*) from TableInfo").toLongLong());
    // Menu actions are found by position, so a new entry placed above these two would shift the
    // indexes.
    gridPopup->actions().at(1)->trigger();  // Un-select All
    Controls::click(btnNext);
    QCOMPARE(boxes.texts.value(1),
             QString("Nothing Selected. Please make a selection then try again."));
    QCOMPARE(w->CurrentPage(), P::SelectTables);
    gridPopup->actions().at(0)->trigger();  // Select All
    Controls::click(btnNext);
    QCOMPARE(w->CurrentPage(), P::Dest);
    Controls::typeInto(deBackupPath, m_dir.filePath("gone"));
    Controls::click(btnNext);
    QCOMPARE(boxes.texts.value(2),
             QString("The folder you've selected does not exist, please select another one."));
    // This folder exists, so the next refusal can only come from the empty name.
    Controls::typeInto(deBackupPath, m_dir.path());
    erase(edBackupName);
    Controls::click(btnNext);
    QCOMPARE(
        boxes.texts.value(3),
        QString(
            "The filename you've selected is not a valid file name, please enter another one."));
    QCOMPARE(w->CurrentPage(), P::Dest);
    Controls::click(btnBack);
    QCOMPARE(w->CurrentPage(), P::SelectTables);
    // Two more steps back, through BackupType to OperationType. The final count of 4 shows that
    // going back raised no box.
    Controls::click(btnBack);
    Controls::click(btnBack);
    QCOMPARE(w->CurrentPage(), P::OperationType);
    QCOMPARE(boxes.texts.size(), 4);
}

// The keys arrive one at a time, as in real typing: "a" stays, ":" is dropped with one warning,
// and "b" still lands after it, which gives "ab".
void TestWizBackupRestore::backupNameLosesBadCharacters() {
    TwizBackupRestore* w = open(true, false);
    NAMED(edBackupName, QLineEdit, w, "edBackupName");
    erase(edBackupName);
    BoxAnswerer boxes;
    QTest::keyClicks(edBackupName, "a:b");
    QCOMPARE(edBackupName->text(), QString("ab"));
    QCOMPARE(boxes.texts, QStringList{transfer::BadFileNameWarning()});
}

void TestWizBackupRestore::damagedArchiveChangesNothing() {
    const QString bad = folder("damaged");
    // The archive has both entries, so the wizard lists it, but the manifest is not well-formed
    // XML and fails only when it is read.
    writeTestZip(bad + "/broken.zip",
                 {{"backup.info", "[Backup]\r\n"}, {"Manifest.xml", "<not a packet"}});
    ini().writeString("General", "BackRestPath", bad);
    const qlonglong iso = count("ISO_COUNTRIES");
    TwizBackupRestore* w = open(false, true);
    NAMED(lvBackupFiles, QListWidget, w, "lvBackupFiles");
    NAMED(btnNext, QPushButton, w, "btnNext");
    NAMED(rbRestoreTables, QRadioButton, w, "rbRestoreTables");
    NAMED(rbRestoreAll, QRadioButton, w, "rbRestoreAll");
    pick(lvBackupFiles, 0);
    Controls::click(btnNext);
    Controls::click(rbRestoreTables);
    // Three boxes are expected in all: first the failure to read the table list, which keeps the
    // page, then after the switch to a full restore the question, answered Yes, and the engine's
    // refusal. Both failures must name the file.
    BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    Controls::click(btnNext);  // the table list cannot be read
    QCOMPARE(w->CurrentPage(), P::RestoreType);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].contains("broken.zip"), qPrintable(boxes.texts[0]));
    Controls::click(rbRestoreAll);
    Controls::click(btnNext);  // asks, then the engine refuses the archive
    QCOMPARE(boxes.texts.size(), 3);
    QVERIFY2(boxes.texts[2].contains("broken.zip"), qPrintable(boxes.texts[2]));
    QVERIFY(!btnNext->isEnabled());
    // The question was answered Yes, so the unchanged count shows that the refusal came before any
    // row was removed.
    QCOMPARE(count("ISO_COUNTRIES"), iso);
}

// Tries the delete button with nothing selected, then with the question refused, then with it
// accepted. Only the last may remove the file and its row.
void TestWizBackupRestore::deleteBackupFile() {
    const QString f = folder("delete");
    writeTestZip(f + "/old.zip", {{"backup.info", "[Backup]\r\n"}});
    writeTestZip(f + "/keep.zip", {{"backup.info", "[Backup]\r\n"}});
    ini().writeString("General", "BackRestPath", f);
    TwizBackupRestore* w = open(false, true);
    NAMED(lvBackupFiles, QListWidget, w, "lvBackupFiles");
    NAMED(sbDelete, QToolButton, w, "sbDelete");
    QCOMPARE(lvBackupFiles->count(), 2);
    // Cancel is preferred, and Ok serves the first box. The same answerer is later switched to Ok,
    // so its texts keep adding up and the question is read with last().
    BoxAnswerer boxes({QMessageBox::Cancel, QMessageBox::Ok});
    Controls::click(sbDelete);
    QCOMPARE(boxes.texts, QStringList{"No backup file selected to delete. Please select a file."});
    // "keep" comes before "old" in the list, so the file to delete is in row 1.
    pick(lvBackupFiles, 1);     // "old"
    Controls::click(sbDelete);  // answered Cancel
    QVERIFY(QFile::exists(f + "/old.zip"));
    boxes.setPreferred({QMessageBox::Ok});
    Controls::click(sbDelete);
    QCOMPARE(boxes.texts.last(), QString("Delete selected backup file?"));
    QVERIFY(!QFile::exists(f + "/old.zip"));
    QCOMPARE(lvBackupFiles->count(), 1);
    QCOMPARE(lvBackupFiles->item(0)->text(), QString("keep"));
}

// Supplies main() with an application object, which the widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_MAIN(TestWizBackupRestore)
#include "tst_wizbackuprestore.moc"
