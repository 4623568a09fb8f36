/*
 * Drives the review export, e-mail export and import dialogs with simulated clicks and key
 * strokes, then checks the database, the settings file, the archive folders and a local mail
 * process. One database and one mail process serve the whole run, so tests depend on what earlier
 * ones left: a review marked as exported drops out of the Available list until a test resets it.
 * Box texts are gathered by a BoxAnswerer, while messages of the transfer module and the e-mail
 * service go to two lists on the test object. The helpers at the top turn a review key or file
 * name into a click.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <QApplication>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

#include "AppDataModule.h"
#include "BoxAnswerer.h"
#include "Controls.h"
#include "ReviewFixture.h"
#include "TestZip.h"
#include "TransferParts.h"
#include "app/services/TEmailServices.h"
#include "exchange/reviews/ReviewTransferRules.h"
#include "exchange/reviews/TdlgExportReviews.h"
#include "exchange/reviews/TdlgExportReviewsToEmail.h"
#include "exchange/reviews/TdlgImportReviews.h"
#include "exchange/reviews/TdmReviewTransfers.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TPreviewQuery.h"
#include "platform/db/MemTable.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/ZipArchive.h"
#include "platform/ui/DbGrid.h"

using namespace reviewtransfer;

namespace {

// The letter in each note is the review's S_COMPLETE value, which the dialog shows as text: P as
// Printed, M as Uploaded, F as Archived (FTP). Tests below change EXPORTED of N0 and N2, so the
// notes describe those rows only as the run starts.
const QString kDialogsN0 = QStringLiteral("S450N0ZZ000AA");  // P, not exported
const QString kDialogsN1 = QStringLiteral("S450N1ZZ000AA");  // M (uploaded), EXPORTED F
const QString kDialogsN2 = QStringLiteral("S450N2ZZ000AA");  // F, not exported
const QString kN3 = QStringLiteral("S450N3ZZ000AA");         // C, exported
// A sample review whose key holds a character outside 0-9 and A-Z.
const QString kOddKey = QStringLiteral("ZZ0000-04201");

// The rows of the preview: key -> status text.
QMap<QString, QString> listed(TdlgExportReviews& d) {
    // Walks the dataset behind the preview and not the painted grid, so the dialog need not be
    // shown. The walk moves the dataset's current row. Keys are trimmed so that padded values
    // still match the constants; without a dataset the map is empty.
    QMap<QString, QString> out;
    Dataset* ds = TransferParts::rows(&d);
    if (!ds)
        return out;
    for (int row = 0; row < ds->rowCount(); ++row) {
        ds->moveToRow(row);
        out.insert(ds->value("REVKEY").toString().trimmed(), ds->value("STATUS").toString());
    }
    return out;
}

// The point of the review's row where a user clicks: its tick box, or
// the middle of the row; a null point when the review is not listed.
QPoint rowPoint(TbaseDataTransferDialog& d, const QString& key, bool tickBox) {
    DbGrid* grid = TransferParts::grid(&d);
    const int row = TransferParts::rowOf(&d, "REVKEY", key);
    if (!grid || row < 0)
        return {};
    const QPoint box = TransferParts::tickBoxOf(grid, row);
    // The row's height comes from the tick box in both cases, only the horizontal place differs:
    // in a viewport 400 wide the middle is x = 200, at the y of the box.
    return tickBox ? box : QPoint(grid->viewport()->width() / 2, box.y());
}

// A click on the tick box of the review's row, as a user ticks it (the
// dialog is shown).
void tick(TbaseDataTransferDialog& d, const QString& key) {
    const QPoint at = rowPoint(d, key, true);
    // QFAIL records the failure and returns from this helper only; the calling test carries on
    // with its next line.
    if (at.isNull())
        QFAIL(qPrintable("not listed: " + key));
    QTest::mouseClick(TransferParts::grid(&d)->viewport(), Qt::LeftButton, {}, at);
}

// A double click on the review's row, away from its tick box; its first
// click makes the row current, as on screen.
void doubleClick(TbaseDataTransferDialog& d, const QString& key) {
    const QPoint at = rowPoint(d, key, false);
    if (at.isNull())
        QFAIL(qPrintable("not listed: " + key));
    QWidget* rows = TransferParts::grid(&d)->viewport();
    QTest::mouseClick(rows, Qt::LeftButton, {}, at);
    QTest::mouseDClick(rows, Qt::LeftButton, {}, at);
}

// The status menu's item for filter, pressed.
void chooseStatus(QWidget* d, int filter) {
    auto* menu = Controls::find<QMenu>(d, "pmStatus", __FILE__, __LINE__);
    // The item is found by the filter number in its data, not by its caption. Without a menu the
    // list is empty, and the loop falls through to the failure below.
    for (QAction* a : menu ? menu->actions() : QList<QAction*>{})
        if (a->data().toInt() == filter) {
            a->trigger();
            return;
        }
    QFAIL(qPrintable(QString("no status item %1").arg(filter)));
}

// Shows the dialog and waits until it is on screen.
bool shown(QWidget& d) {
    d.show();
    return QTest::qWaitForWindowExposed(&d);
}

// A click on the file of the dialog's list, as a user chooses it.
bool chooseFile(QWidget& d, const QString& name) {
    // Clicks the first item whose text is exactly the name. Returns false when the list or the
    // item is not found, so callers wrap it in QVERIFY; the click needs the dialog on screen.
    auto* files = Controls::find<QTreeWidget>(&d, "lvFiles", __FILE__, __LINE__);
    const auto items = files ? files->findItems(name, Qt::MatchExactly) : QList<QTreeWidgetItem*>{};
    return !items.isEmpty() && Controls::clickItem(files, items.first());
}

// The carrier names the grid lists, and the one of its current row.
QStringList carriers(DbGrid* grid) {
    // Names come from column 1 in the order of the model's rows, so comparing the result checks
    // the sorting as well as the content.
    QStringList names;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        names << grid->model()->index(r, 1).data().toString();
    return names;
}
QString currentCarrier(DbGrid* grid) {
    return grid->model()->index(grid->currentIndex().row(), 1).data().toString();
}

}  // namespace

// QtTest runs the test slots in the order declared here, and that order matters:
// emailRefusesEmptyRecipient expects N2 still unmarked, and emailSendsArchiveThenMarks, next in
// line, marks it. A new test that exports or resets a review has to fit into this sequence.
class TestReviewTransferDialogs : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls these three by name: the first two once around the whole run, init before each
    // test and before each data row of a test.
    void initTestCase();
    void cleanupTestCase();
    void init();

    void exportViewsAndStatusFilter();
    void exportWritesArchiveAndMovesBack();
    void emailRefusesEmptyRecipient();
    void emailSendsArchiveThenMarks();
    void emailFailureKeepsArchive();
    void importListsArchivesAndCapFiles();
    void exportRefusesAKeyNoArchiveCarries_data();
    void exportRefusesAKeyNoArchiveCarries();
    void emailWithoutMailServerKeepsTheTyping();
    void importFolderBoxLeadsTheList_data();
    void importFolderBoxLeadsTheList();

private:
    // A NULL column reads as an empty string, so tests compare with QString() for "never marked",
    // with "T" for exported and with "F" for moved back.
    QString exported(const QString& key) {
        return m_app->db()
            .value("select EXPORTED from REVIEW where REVKEY = :K", {{"K", key}})
            .toString();
    }
    // Rewrites the whole mail setup and not only the port, so one call also puts back a host that
    // a test has changed.
    void setMailPort(int port) {
        IniFile ini(ProgramFolder::file("Ravlo.ini"));
        ini.writeString("Email", "SmtpHost", "127.0.0.1");
        ini.writeInteger("Email", "SmtpPort", port);
        ini.writeString("Email", "SmtpSecurity", "None");
        ini.writeString("Email", "Sender", "ravlo@example.org");
        ini.writeInteger("Email", "SmtpTimeout", 10);
    }
    // The e-mail export builds its archive in this folder. An empty list means nothing was written
    // or it was cleaned up; a left-over file from one test would upset the checks of the next.
    QStringList tempZips() {
        return QDir(ProgramFolder::file("Backup/Temp")).entryList({"*.zip"}, QDir::Files);
    }

    // Declared before m_app because the data module is built on the fixture; members are destroyed
    // in reverse order, so the data module goes first.
    std::unique_ptr<ReviewFixture> m_t;
    std::unique_ptr<AppDataModule> m_app;
    QTemporaryDir m_dir;
    // Folder where the mail process stores received messages, one numbered subfolder for each; the
    // first is 000.
    QString m_outbox;
    QProcess m_smtp;
    int m_port = 0;
    // Texts from the transfer module's OnMessage. The tests expect it to be empty after a
    // successful export or import.
    QStringList m_messages;
    // Texts from the e-mail service's Notify, kept apart from m_messages so that a test can tell
    // which side complained.
    QStringList m_notices;
};

void TestReviewTransferDialogs::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_t = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_t);
    m_t->release();  // the data module is the only user of the file
    dmReviewTransfers()->SetDatabase(m_app->db());
    dmReviewTransfers()->ShowProgress = false;
    // Both callbacks capture this test object, so texts that arrive during a test reach its lists;
    // init empties them between tests.
    dmReviewTransfers()->OnMessage = [this](const QString& text) { m_messages << text; };
    EmailServices().Notify = [this](const QString&, const QString& text) { m_notices << text; };

    m_outbox = m_dir.filePath("outbox");
    QVERIFY(QDir().mkpath(m_outbox));
    m_smtp.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                 {testDataPath("email/smtp_sink.py"), m_outbox});
    QVERIFY2(m_smtp.waitForStarted(5000), "the local SMTP server did not start");
    // The process prints its port as its first line. Waiting for output before reading it also
    // ensures that it is up before a test sends mail.
    QVERIFY2(m_smtp.waitForReadyRead(10000), qPrintable(m_smtp.readAllStandardError()));
    // A line that is no number turns into 0, which the check below rejects.
    m_port = m_smtp.readLine().trimmed().toInt();
    QVERIFY(m_port > 0);
}

void TestReviewTransferDialogs::cleanupTestCase() {
    // Closing its standard input tells the mail process to end; one still running after five
    // seconds is killed.
    m_smtp.closeWriteChannel();
    if (!m_smtp.waitForFinished(5000))
        m_smtp.kill();
    // The data module uses the fixture it was built on, so it has to go first.
    m_app.reset();
    m_t.reset();
}

void TestReviewTransferDialogs::init() {
    m_messages.clear();
    m_notices.clear();
    // Needed before each test because emailFailureKeepsArchive points the settings at a closed
    // port and emailWithoutMailServerKeepsTheTyping changes the host.
    setMailPort(m_port);
}

void TestReviewTransferDialogs::exportViewsAndStatusFilter() {
    TdlgExportReviews d;
    // The dialog is a local variable, so Qt must not delete it on close. The other tests set this
    // for the same reason.
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.Prepare();
    NAMED(unavailable, QToolButton, &d, "sbUnavailable");
    NAMED(acOk, QAction, &d, "acOk");
    // isHidden tells whether the button itself was hidden. isVisible would be false for every
    // control here, as the dialog is not on screen.
    QVERIFY(unavailable->isHidden());
    NAMED(status, QToolButton, &d, "sbStatus");
    NAMED(statusMenu, QMenu, &d, "pmStatus");
    QCOMPARE(status->text(), QString("All"));
    QCOMPARE(TransferParts::sqlLines(&d).value(1),
             QString("where (Exported is null or Exported = 'F') "));
    QCOMPARE(TransferParts::sqlLines(&d).value(2), QString("order by Name_"));
    QMap<QString, QString> rows = listed(d);
    QCOMPARE(rows.value(kDialogsN0), QString("Printed"));
    QCOMPARE(rows.value(kDialogsN1), QString("Uploaded"));
    QCOMPARE(rows.value(kDialogsN2), QString("Archived (FTP)"));
    QVERIFY(!rows.contains(kN3));

    // Uploaded reviews: the upload services' "M" and the older "F".
    chooseStatus(&d, sfUploaded);
    QCOMPARE(status->text(), QString("Uploaded"));
    QCOMPARE(TransferParts::sqlLines(&d).value(2), QString(" and S_COMPLETE in ('F', 'M')"));
    rows = listed(d);
    QVERIFY(rows.contains(kDialogsN1) && rows.contains(kDialogsN2));
    for (const QString& status : rows)
        QVERIFY2(status == "Uploaded" || status == "Archived (FTP)", qPrintable(status));
    // Gives the caption of the first ticked menu item, or an empty text if none is ticked. The
    // caption keeps its & for the shortcut key and is longer than the text on the button.
    const auto checked = [statusMenu] {
        for (QAction* a : statusMenu->actions())
            if (a->isChecked())
                return a->text();
        return QString();
    };
    QCOMPARE(checked(), QString("&Uploaded (to ZOLTA)"));

    chooseStatus(&d, sfIncomplete);
    QCOMPARE(TransferParts::sqlLines(&d).value(2),
             QString("and (S_COMPLETE is null or S_COMPLETE='I')"));
    for (const QString& status : listed(d)) QCOMPARE(status, QString("Incomplete"));

    Controls::trigger(&d, "acPrevious", __FILE__, __LINE__);
    QCOMPARE(TransferParts::sqlLines(&d).value(1), QString("where Exported = 'T'"));
    chooseStatus(&d, sfAll);
    QCOMPARE(TransferParts::sqlLines(&d).value(2), QString(" "));
    rows = listed(d);
    QVERIFY(rows.contains(kN3));
    QVERIFY(!rows.contains(kDialogsN0));
    // OK is off in the view of exported reviews, where a review can only be moved back.
    QVERIFY(!acOk->isEnabled());
    Controls::trigger(&d, "acAll", __FILE__, __LINE__);
    QCOMPARE(TransferParts::sqlLines(&d).value(1),
             QString("where (Exported in ('T','F') or Exported is null) "));
    QVERIFY(listed(d).contains(kDialogsN0) && listed(d).contains(kN3));
}

// Takes N0 through a full circle: exported to a folder it becomes T, and a double click in the
// previous view makes it F, which the Available view lists again just like NULL.
void TestReviewTransferDialogs::exportWritesArchiveAndMovesBack() {
    const QString folder = m_dir.filePath("export");
    QDir().mkpath(folder);
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ExportPath", folder);
    {
        // The first dialog lives in its own block, so it is gone before the second one opens and
        // loads its rows from the database.
        TdlgExportReviews d;
        d.setAttribute(Qt::WA_DeleteOnClose, false);
        d.Prepare();
        NAMED(folderEdit, TDirectoryEdit, &d, "DirectoryEdit");
        QCOMPARE(folderEdit->text(), folder);
        QVERIFY(shown(d));
        NAMED(ok, QPushButton, &d, "btnOk");
        tick(d, kDialogsN0);
        // Keeps the dialog open after a successful OK, because the same window is used again below
        // for the refused folder.
        d.CloseOnOk = false;
        Controls::click(ok);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        const QString archive = d.ArchiveName;
        const QString name = QFileInfo(archive).fileName();
        // The name is checked by its shape only, since it changes from export to export. An ending
        // such as "at 3-7 (09) pm.zip" fits, while "(9)" would not, as the brackets need two
        // digits.
        QVERIFY2(
            QRegularExpression("^[A-Z][a-z]+ \\d{1,2} \\d{4} at \\d{1,2}-\\d{1,2} \\(\\d\\d\\) "
                               "(am|pm)\\.zip$")
                .match(name)
                .hasMatch(),
            qPrintable(name));
        QVERIFY(QFile::exists(archive));
        QCOMPARE(exported(kDialogsN0), QString("T"));

        // A missing folder is refused before anything is written.
        BoxAnswerer boxes;
        // The BoxAnswerer has to exist before the click that raises the box. It stays empty until
        // then, so the comparison below also proves that exactly one box came up.
        Controls::typeInto(folderEdit->edit(), m_dir.filePath("nowhere"));
        // N2 is used because N0 has just been exported. The refusal must leave N2 unmarked, as
        // both e-mail tests that follow need it in the Available list.
        tick(d, kDialogsN2);
        Controls::click(ok);
        QCOMPARE(boxes.texts, QStringList{"Folder does not exist: " + m_dir.filePath("nowhere") +
                                          ".\nPlease try another one."});
    }
    // Previous view: a double click moves the review back to Available.
    TdlgExportReviews d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.Prepare();
    QVERIFY(shown(d));
    Controls::trigger(&d, "acPrevious", __FILE__, __LINE__);
    BoxAnswerer boxes;
    // The box asks for confirmation, and the F read below shows that it was answered with yes.
    doubleClick(d, kDialogsN0);
    QCOMPARE(boxes.texts, QStringList{"Do you wish to move this record back to Available?"});
    QCOMPARE(exported(kDialogsN0), QString("F"));
}

void TestReviewTransferDialogs::emailRefusesEmptyRecipient() {
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("Email", "Recipient", "");
    TdlgExportReviewsToEmail d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.Prepare();
    NAMED(folderLabel, QLabel, &d, "lbFolder");
    NAMED(folderEdit, TDirectoryEdit, &d, "DirectoryEdit");
    NAMED(grid, DbGrid, &d, "SelectionGrid");
    QCOMPARE(folderLabel->text(), QString("E-mail to"));
    // The e-mail dialog reuses the export dialog's controls: the folder label gets a new caption
    // and the folder box is hidden.
    QVERIFY(folderEdit->isHidden());
    QCOMPARE(d.windowTitle(), QString("Export Reviews/Audits to Email"));
    QVERIFY(shown(d));
    NAMED(ok, QPushButton, &d, "btnOk");
    d.CloseOnOk = false;
    tick(d, kDialogsN2);
    BoxAnswerer boxes;
    Controls::click(ok);
    QCOMPARE(boxes.texts, QStringList{"No recipient given for this message. Email not sent."});
    // The recipient is asked for before any work is kept: no archive is left in the temporary
    // folder and the review is not marked.
    QVERIFY(tempZips().isEmpty());
    QCOMPARE(exported(kDialogsN2), QString());

    // The comments page takes the grid's place.
    NAMED(tabs, QTabBar, &d, "TabSet");
    NAMED(comments, QPlainTextEdit, &d, "CommentsMemo");
    // Tab 1 is the comments page. isVisible works for both checks only because the dialog has been
    // shown.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QVERIFY(comments->isVisible());
    QVERIFY(!grid->isVisible());
}

// Follows one message from the dialog to the mail process. The review may be marked and the
// temporary archive removed only once sending has worked; emailFailureKeepsArchive covers the
// opposite case.
void TestReviewTransferDialogs::emailSendsArchiveThenMarks() {
    IniFile(ProgramFolder::file("Ravlo.ini"))
        .writeString("Email", "Recipient", "office@example.org");
    // The path need not exist, as nothing is exported to it. It only has to be recognisable when
    // the setting is read back.
    const QString exportPath = "/keep/this/folder";
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ExportPath", exportPath);
    {
        TdlgExportReviewsToEmail d;
        d.setAttribute(Qt::WA_DeleteOnClose, false);
        d.Prepare();
        NAMED(recipient, QLineEdit, &d, "edEmailTo");
        QCOMPARE(recipient->text(), QString("office@example.org"));
        QVERIFY(shown(d));
        NAMED(ok, QPushButton, &d, "btnOk");
        NAMED(tabs, QTabBar, &d, "TabSet");
        NAMED(comments, QPlainTextEdit, &d, "CommentsMemo");
        d.CloseOnOk = false;
        tick(d, kDialogsN2);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        comments->setFocus();
        QTest::keyClicks(comments, "Please import before Friday.");
        Controls::click(ok);
        QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.join('\n')));
        QCOMPARE(exported(kDialogsN2), QString("T"));
        QVERIFY(tempZips().isEmpty());
        // The dialog is closed and destroyed before the settings are read, so anything it stores
        // on its way out is covered by the check.
        d.close();
    }
    // The working folder never becomes the export folder.
    QCOMPARE(IniFile(ProgramFolder::file("Ravlo.ini")).readString("General", "ExportPath"),
             exportPath);

    // 000 is the first message received, so no earlier test may send one successfully.
    const QString folder = QDir(m_outbox).filePath("000");
    // The mail process runs on its own, so its files can appear after the click has returned. The
    // done file is polled every 20 ms for up to ten seconds before the message is read.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(folder + "/done") && !deadline.hasExpired()) QTest::qWait(20);
    QFile subject(folder + "/subject.txt");
    QVERIFY(subject.open(QIODevice::ReadOnly));
    QCOMPARE(subject.readAll(), QByteArray("Data Transfer"));
    QFile bodyFile(folder + "/body.txt");
    QVERIFY(bodyFile.open(QIODevice::ReadOnly));
    const QString body = QString::fromUtf8(bodyFile.readAll());
    QVERIFY2(body.contains("This is a data transfer from") &&
                 body.contains("This Email contains data for the following Audits:") &&
                 body.contains("IRONWOOD TRANSIT CO") && body.contains("User Comments:") &&
                 body.contains("Please import before Friday."),
             qPrintable(body));
    const QStringList attachments = QDir(folder + "/attachments").entryList(QDir::Files);
    // Checked before the index below, which needs at least one entry.
    QCOMPARE(attachments.size(), 1);
    const QString zip = folder + "/attachments/" + attachments[0];
    QProcess unzip;
    // The external unzip tests the archive independently of the program's own zip code; exit code
    // 0 means that no error was found. The program's own reader has its turn on the last line.
    unzip.start("unzip", {"-t", zip});
    QVERIFY(unzip.waitForFinished(20000));
    QCOMPARE(unzip.exitCode(), 0);
    QVERIFY(dmReviewTransfers()->HasTransferInfo(zip));
}

void TestReviewTransferDialogs::emailFailureKeepsArchive() {
    IniFile(ProgramFolder::file("Ravlo.ini"))
        .writeString("Email", "Recipient", "office@example.org");
    // A port where nothing listens.
    QTcpServer probe;
    // Listening without a port number makes the system pick a free one. Once the probe is closed,
    // a connection to that port is refused at once instead of running into the timeout.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const int closedPort = probe.serverPort();
    probe.close();
    setMailPort(closedPort);
    // The double click in the export test left F here; NULL is put back so that the comparison
    // with an empty string below proves the failed sending changed nothing.
    m_app->db().execute("update REVIEW set EXPORTED = null where REVKEY = :K", {{"K", kDialogsN0}});
    TdlgExportReviewsToEmail d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.Prepare();
    QVERIFY(shown(d));
    NAMED(ok, QPushButton, &d, "btnOk");
    d.CloseOnOk = false;
    tick(d, kDialogsN0);
    BoxAnswerer boxes;
    Controls::click(ok);
    // After a failure the archive stays for the user, and the single box must name the file so
    // that it can be found.
    QCOMPARE(tempZips().size(), 1);
    QCOMPARE(exported(kDialogsN0), QString());
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].contains(tempZips().value(0)), qPrintable(boxes.texts[0]));
    // Later tests expect the temporary folder to be empty.
    QFile::remove(ProgramFolder::file("Backup/Temp/" + tempZips().value(0)));
}

// Fills a folder with one file of each kind, checks which are listed and in which order, then
// chooses them one after another. Each choice must replace the carriers of the file before, down
// to an empty grid for a file that cannot be read.
void TestReviewTransferDialogs::importListsArchivesAndCapFiles() {
    const QString folder = m_dir.filePath("import");
    QDir().mkpath(folder);
    QVERIFY(dmReviewTransfers()->WriteArchive({kDialogsN0}, folder + "/b-transfer.zip"));
    // Holds no Transfer.info, so it must not appear in the list although it is a zip.
    writeTestZip(folder + "/a-other.zip", {{"backup.info", "[Backup]"}});
    // The apostrophe in the key makes the manifest invalid. The file is still listed, since its
    // Transfer.info is there; the key is judged only when the file is chosen.
    writeTestZip(folder + "/c-badkey.zip",
                 {{"Transfer.info", "[Transfer]\r\nRavloVersion=6.5.0\r\n"},
                  {"Manifest.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET "
                   "Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"REVKEY\" "
                   "fieldtype=\"string\" WIDTH=\"20\"/></FIELDS><PARAMS/>"
                   "</METADATA><ROWDATA><ROW REVKEY=\"A'B\"/></ROWDATA>"
                   "</DATAPACKET>"}});
    // A manifest in the exporting program's order, not by name.
    writeTestZip(folder + "/e-three.zip",
                 {{"Transfer.info", "[Transfer]\r\nRavloVersion=6.5.0\r\n"},
                  {"Manifest.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET "
                   "Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"REVKEY\" "
                   "fieldtype=\"string\" WIDTH=\"20\"/><FIELD attrname=\"NAME_\" "
                   "fieldtype=\"string\" WIDTH=\"55\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
                   "<ROW REVKEY=\"S450N1ZZ000AA\" NAME_=\"ZENITH HAULING\"/>"
                   "<ROW REVKEY=\"S450N2ZZ000AA\" NAME_=\"ACORN CARRIERS\"/>"
                   "<ROW REVKEY=\"S450N3ZZ000AA\" NAME_=\"MERIDIAN LINES\"/>"
                   "</ROWDATA></DATAPACKET>"}});
    // An empty file is enough, as .cap files are listed by their ending.
    QFile cap(folder + "/d-old.cap");
    QVERIFY(cap.open(QIODevice::WriteOnly));
    cap.close();
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ImportPath", folder);

    TdlgImportReviews d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.CloseOnOk = false;
    d.Prepare();
    NAMED(fileList, QTreeWidget, &d, "lvFiles");
    NAMED(ok, QPushButton, &d, "btnOk");
    QStringList files;
    for (int i = 0; i < fileList->topLevelItemCount(); ++i)
        files << fileList->topLevelItem(i)->text(0);
    // Transfer archives come first and .cap files after them, each group by name: that is why
    // d-old.cap stands behind e-three.zip.
    QCOMPARE(files, (QStringList{"b-transfer.zip", "c-badkey.zip", "e-three.zip", "d-old.cap"}));
    NAMED(acOk, QAction, &d, "acOk");
    NAMED(grid, DbGrid, &d, "SelectionGrid");
    QVERIFY(acOk->isEnabled());
    // The carrier list fits its room: no horizontal scroll bar, empty or not.
    QVERIFY(shown(d));
    // Lets pending layout work finish, as the scroll bar may change until then.
    QApplication::processEvents();
    QVERIFY(!grid->horizontalScrollBar()->isVisible());

    QVERIFY(chooseFile(d, "b-transfer.zip"));
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(currentCarrier(grid), QString("GRANITE PASS FREIGHT"));
    // The list shows the archive's reviews by carrier name.
    QVERIFY(chooseFile(d, "e-three.zip"));
    // The manifest starts with ZENITH HAULING, so this order can only come from sorting by name.
    // The first sorted row must also become the current one.
    QCOMPARE(carriers(grid), (QStringList{"ACORN CARRIERS", "MERIDIAN LINES", "ZENITH HAULING"}));
    QCOMPARE(currentCarrier(grid), QString("ACORN CARRIERS"));

    BoxAnswerer boxes;
    QVERIFY(chooseFile(d, "c-badkey.zip"));
    // The box may come up after the click has returned, so the test waits for it before it looks
    // at the grid and the text.
    QVERIFY(QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); }));
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].contains("not valid") && boxes.texts[0].contains("c-badkey.zip"),
             qPrintable(boxes.texts[0]));

    QVERIFY(chooseFile(d, "d-old.cap"));
    QCOMPARE(grid->model()->rowCount(), 0);
    Controls::click(ok);
    // The box about c-badkey.zip is still in the list, hence last().
    QCOMPARE(boxes.texts.last(), QString("Nothing to Import."));

    // OK imports the ticked review.
    m_app->db().execute("update REVIEW set NAME_ = 'OLD' where REVKEY = :K", {{"K", kDialogsN0}});
    // The name was changed to OLD after the archive was written, so only a real import can bring
    // GRANITE PASS FREIGHT back. Nothing is ticked by hand: choosing the file leaves its review
    // ticked.
    QVERIFY(chooseFile(d, "b-transfer.zip"));
    Controls::click(ok);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    QCOMPARE(m_app->db()
                 .value("select NAME_ from REVIEW where REVKEY = :K", {{"K", kDialogsN0}})
                 .toString(),
             QString("GRANITE PASS FREIGHT"));
}

// A ticked review whose key no transfer archive carries is refused in plain
// words, naming it: nothing is written, the dialog stays with its ticks.
void TestReviewTransferDialogs::exportRefusesAKeyNoArchiveCarries_data() {
    QTest::addColumn<bool>("email");
    QTest::newRow("to a folder") << false;
    QTest::newRow("to e-mail") << true;
}

// Ticks one good review and one with a hyphen in its key. The bad key must stop the whole export,
// so the good review stays unmarked too. The same steps run for both dialogs, the e-mail one being
// used through its base class.
void TestReviewTransferDialogs::exportRefusesAKeyNoArchiveCarries() {
    QFETCH(bool, email);
    const QString folder = m_dir.filePath("odd");
    QDir().mkpath(folder);
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    ini.writeString("General", "ExportPath", folder);
    ini.writeString("Email", "Recipient", "office@example.org");
    // Both reviews must be in the Available list to be ticked, and NULL lets the checks below see
    // any mark that was set.
    m_app->db().execute("update REVIEW set EXPORTED = null where REVKEY in (:K, :O)",
                        {{"K", kDialogsN0}, {"O", kOddKey}});
    std::unique_ptr<TdlgExportReviews> d(email ? new TdlgExportReviewsToEmail
                                               : new TdlgExportReviews);
    // The unique_ptr owns the dialog; deletion on close as well would free it twice.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->Prepare();
    QVERIFY(shown(*d));
    NAMED(ok, QPushButton, d.get(), "btnOk");
    tick(*d, kDialogsN0);
    tick(*d, kOddKey);
    BoxAnswerer boxes;
    Controls::click(ok);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].contains("ZZ0000-04201") &&
                 boxes.texts[0].contains("Alder Movers HHG Test") &&
                 boxes.texts[0].contains("0-9 and the letters A-Z"),
             qPrintable(boxes.texts[0]));
    QVERIFY(d->isVisible());
    QCOMPARE(exported(kDialogsN0), QString());
    QCOMPARE(exported(kOddKey), QString());
    // Each dialog writes to a different place, so both folders are checked whichever of them runs.
    QVERIFY(QDir(folder).entryList({"*.zip"}, QDir::Files).isEmpty());
    QVERIFY(tempZips().isEmpty());
    QVERIFY(m_notices.isEmpty());
    d->close();
}

// An e-mail export that cannot send (no mail server set) says so, and the
// dialog stays with the recipient and the comments typed.
void TestReviewTransferDialogs::emailWithoutMailServerKeepsTheTyping() {
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    ini.writeString("Email", "Recipient", "");
    ini.writeString("Email", "SmtpHost", "");
    m_app->db().execute("update REVIEW set EXPORTED = null where REVKEY = :K", {{"K", kDialogsN0}});
    TdlgExportReviewsToEmail d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.Prepare();
    QVERIFY(shown(d));
    // Key strokes and focus depend on an active window, so the test waits for it before typing and
    // before it checks what Tab does.
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    NAMED(ok, QPushButton, &d, "btnOk");
    NAMED(recipient, QLineEdit, &d, "edEmailTo");
    NAMED(tabs, QTabBar, &d, "TabSet");
    NAMED(comments, QPlainTextEdit, &d, "CommentsMemo");
    Controls::typeInto(recipient, "office@example.org");
    tick(d, kDialogsN0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    comments->setFocus();
    QTest::keyClicks(comments, "Please import before Friday.");
    // Tab goes on from the comments, as from every memo.
    QTest::keyClick(comments, Qt::Key_Tab);
    QVERIFY(!comments->hasFocus());
    BoxAnswerer boxes;
    Controls::click(ok);
    // The failure is told twice, through the e-mail service's Notify and in a box of the dialog.
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts[0].startsWith("The e-mail was not sent"));
    QVERIFY(d.isVisible());
    // mrNone means that OK did not end the dialog.
    QCOMPARE(d.modalResult(), int(mrNone));
    QCOMPARE(recipient->text(), QString("office@example.org"));
    QCOMPARE(comments->toPlainText(), QString("Please import before Friday."));
    QCOMPARE(exported(kDialogsN0), QString());
    // How many archives remain is not checked here; whatever is there is removed.
    for (const QString& zip : tempZips()) QFile::remove(ProgramFolder::file("Backup/Temp/" + zip));
    d.close();
}

// The list of archives is the list of the folder the box shows, however the
// folder was left (Tab, a click elsewhere) or confirmed (Return); Return
// only lists it, OK waits for the user's choice.
void TestReviewTransferDialogs::importFolderBoxLeadsTheList_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Tab") << "Tab";
    QTest::newRow("a click on the list") << "click";
    QTest::newRow("Return") << "Return";
}

// Starts with one folder, types another and leaves the box in the way named by the data row. The
// list must then show second.zip instead of first.zip, with no box raised and the dialog still
// open.
void TestReviewTransferDialogs::importFolderBoxLeadsTheList() {
    QFETCH(QString, way);
    const QString first = m_dir.filePath("import-first");
    const QString second = m_dir.filePath("import-second");
    for (const QString& folder : {first, second}) QDir().mkpath(folder);
    // The folders outlive a data row, so the archives are written by the first row and found again
    // by the other two.
    if (!QFile::exists(first + "/first.zip"))
        QVERIFY(dmReviewTransfers()->WriteArchive({kDialogsN0}, first + "/first.zip"));
    if (!QFile::exists(second + "/second.zip"))
        QVERIFY(dmReviewTransfers()->WriteArchive({kDialogsN0}, second + "/second.zip"));
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ImportPath", first);
    TdlgImportReviews d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.Prepare();
    QVERIFY(shown(d));
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    NAMED(folderEdit, TDirectoryEdit, &d, "DirectoryEdit");
    NAMED(fileList, QTreeWidget, &d, "lvFiles");
    NAMED(grid, DbGrid, &d, "SelectionGrid");
    // Reads the list afresh at each call, so the same lambda serves before and after the change of
    // folder.
    const auto files = [fileList] {
        QStringList names;
        for (int i = 0; i < fileList->topLevelItemCount(); ++i)
            names << fileList->topLevelItem(i)->text(0);
        return names;
    };
    QCOMPARE(files(), QStringList{"first.zip"});
    BoxAnswerer boxes;
    Controls::typeInto(folderEdit->edit(), second);
    if (way == "Tab")
        QTest::keyClick(folderEdit->edit(), Qt::Key_Tab);
    else if (way == "click")
        QTest::mouseClick(fileList->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    else
        QTest::keyClick(folderEdit->edit(), Qt::Key_Return);
    QCOMPARE(folderEdit->text(), second);
    QCOMPARE(files(), QStringList{"second.zip"});
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));
    QVERIFY(d.isVisible());
    // After Return this shows that the key did not press OK; the other two ways must not end the
    // dialog either.
    QCOMPARE(d.modalResult(), int(mrNone));
    // The archive listed is read from the folder shown.
    QVERIFY(chooseFile(d, "second.zip"));
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));
    QCOMPARE(grid->model()->rowCount(), 1);
    d.close();
}

// The test class is declared in this source file, so the output of moc has to be included here,
// after the class.
QTEST_MAIN(TestReviewTransferDialogs)
#include "tst_reviewtransferdialogs.moc"
