/*
 * Opens the windows of the exchange folder and hands each to Gallery::row with a row name and a
 * title. initTestCase() lays the common ground: the fixture, the data module, a table backup, a
 * review archive and the folder settings in Ravlo.ini. Each slot then builds its window inside a
 * callback, keeps it in m_window, fills it and returns it, and cleanup() deletes it after the row.
 * The settings file is shared state, so a slot that needs another folder writes its setting before
 * the window is built. importBrimholt() and importPelvo() also write theirs again at the end.
 */
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "AppDataModule.h"
#include "Controls.h"
#include "Gallery.h"
#include "ReviewFixture.h"
#include "TestZip.h"
#include "exchange/backup/TdmBackupRestore.h"
#include "exchange/brimholt/TdlgImportBrimholt.h"
#include "exchange/brimholt/TdlgPelvoDataImport.h"
#include "exchange/profile/TdlgXmlProfileImport.h"
#include "exchange/profile/TfrmProfileQuickView.h"
#include "exchange/reviews/TdlgExportReviews.h"
#include "exchange/reviews/TdlgExportReviewsToEmail.h"
#include "exchange/reviews/TdlgImportReviews.h"
#include "exchange/reviews/TdmReviewTransfers.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TdlgExportSystemData.h"
#include "exchange/transfer/TdlgImportSystemData.h"
#include "exchange/upload/TdlgUploadStatus.h"
#include "exchange/upload/TdlgWebServiceUpload.h"
#include "exchange/upload/TdlgZoltaUploadErrors.h"
#include "exchange/upload/TfrmZoltaUploadErrors.h"
#include "exchange/wizard/TwizBackupRestore.h"
#include "platform/io/IniFile.h"
#include "platform/io/ParadoxTable.h"
#include "platform/io/ProgramFolder.h"

// Every window of the exchange folder, opened on the shared review fixture.
class TestExchangeGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void wizardPages_data();
    void wizardPages();
    void exportSystemData();
    void importSystemData();
    void exportReviews();
    void exportReviewsToEmail();
    void importReviews();
    void profileImport();
    void profileQuickView();
    void webServiceUpload();
    void uploadStatus();
    void uploadErrors_data();
    void uploadErrors();
    void importBrimholt();
    void importPelvo();

private:
    // Declared before m_app, which is built on *m_t: members are destroyed in reverse order, so
    // the data module goes before the fixture.
    std::unique_ptr<ReviewFixture> m_t;
    std::unique_ptr<AppDataModule> m_app;
    // Becomes null when the window is destroyed elsewhere; the delete in cleanup() then does
    // nothing.
    QPointer<QWidget> m_window;
    // Set once in initTestCase() and needed again in importBrimholt(), which puts ImportPath back
    // to it.
    QString m_backups;
};

// Each data module gets its database before it writes an archive. A failed QVERIFY returns at
// once, before the settings are written, and Qt Test then runs none of the slots.
void TestExchangeGallery::initTestCase() {
    m_t = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_t);
    dmBackupRestore()->SetDatabase(m_app->db());
    // One backup to list and to show the tables of.
    m_backups = ProgramFolder::file("Backup");
    // Succeeds also when the folder is already there.
    QDir().mkpath(m_backups);
    QVERIFY(dmBackupRestore()->BackupTables({"ISO_COUNTRIES", "STATES", "DOCUMENTS"},
                                            m_backups + "/December 14 2026 at 9-05 am.zip"));
    // And one review transfer archive to list.
    dmReviewTransfers()->SetDatabase(m_app->db());
    dmReviewTransfers()->ShowProgress = false;
    // The "(07)" keeps this name apart from the table backup's, since both archives lie in the
    // same folder.
    QVERIFY(dmReviewTransfers()->WriteArchive({"S450N0ZZ000AA", "S450N1ZZ000AA"},
                                              m_backups + "/December 14 2026 at 9-05 (07) am.zip"));
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    // Both settings name the one folder that holds both archives.
    ini.writeString("General", "BackRestPath", m_backups);
    ini.writeString("General", "ImportPath", m_backups);
}

// Qt Test calls this after each data row as well, so each wizard page starts from a new wizard.
void TestExchangeGallery::cleanup() {
    delete m_window;
}

void TestExchangeGallery::cleanupTestCase() {
    // The data module was given a reference to the fixture, so it has to go first.
    m_app.reset();
    m_t.reset();
}

// The row names are the object names of the wizard's pages: wizardPages() looks pages up by them
// and compares the page shown with them at the end.
void TestExchangeGallery::wizardPages_data() {
    QTest::addColumn<QString>("page");
    for (const char* p : {"tabOperationType", "tabBackupType", "tabRestoreType", "tabSelectTables",
                          "tabDest", "tabAvailableBackups", "tabProgress"})
        QTest::newRow(p) << p;
}

// A page is reached in one of four ways: it is the one shown at the start, a Quick flag brings it
// up, the user's clicks lead to it, or it is set directly in the page stack. The last line checks
// that the wizard really stands on it.
void TestExchangeGallery::wizardPages() {
    QFETCH(QString, page);
    Gallery::row("TwizBackupRestore-" + page, "Backup/Restore", [&]() -> QWidget* {
        auto* w = new TwizBackupRestore;
        m_window = w;
        // Set before show(). For "tabDest" no later step turns a page, so this flag alone has to
        // bring the wizard there.
        w->QuickBackup = page == "tabDest";
        w->QuickRestore = page == "tabAvailableBackups";
        w->show();
        // Lets the pending show and layout events run, because the list is clicked by position
        // below.
        QApplication::processEvents();
        const auto named = [w](const char* name) {
            return Controls::find<QWidget>(w, name, __FILE__, __LINE__);
        };
        QWidget* next = named("btnNext");
        auto* backups = qobject_cast<QListWidget*>(named("lvBackupFiles"));
        auto* pages = qobject_cast<QStackedWidget*>(named("PageControl"));
        // A qobject_cast gives null also for a widget of another type. The wizard is returned as
        // it is, so the clicks below never go through a null pointer.
        if (!next || !backups || !pages)
            return w;
        // The first backup of the list, picked as a user picks it.
        const auto pickFirst = [backups] {
            // visualItemRect() is in viewport coordinates, so the click goes to the viewport. The
            // list must hold an entry, which the backup from initTestCase() provides.
            QTest::mouseClick(backups->viewport(), Qt::LeftButton, Qt::NoModifier,
                              backups->visualItemRect(backups->item(0)).center());
        };
        if (page == "tabSelectTables") {
            // Reached as the user would: a restore of chosen tables.
            Controls::click(named("rbRestore"));
            // Next is pressed only after the choice before it is made: first restore, then the
            // backup, then the chosen tables.
            Controls::click(next);
            pickFirst();
            Controls::click(next);
            Controls::click(named("rbRestoreTables"));
            Controls::click(next);
        } else if (page == "tabAvailableBackups") {
            pickFirst();
        } else if (page != "tabOperationType" && page != "tabDest") {
            // The restore kind and the progress page, shown without running anything.
            Controls::click(named(page == "tabBackupType" ? "rbBackup" : "rbRestore"));
            // The stack is turned without the Next button, so only the radio button clicked above
            // tells the wizard whether it is a backup or a restore.
            pages->setCurrentWidget(pages->findChild<QWidget*>(page));
        }
        return w;
    });
    // A failure recorded inside Gallery::row does not leave this function, so it is asked for
    // before m_window is used.
    if (QTest::currentTestFailed())
        return;
    NAMED(pages, QStackedWidget, m_window, "PageControl");
    QCOMPARE(pages->currentWidget()->objectName(), page);
}

void TestExchangeGallery::exportSystemData() {
    Gallery::row("TdlgExportSystemData", "Export System data to XML", [this] {
        auto* d = new TdlgExportSystemData;
        // Stored before Prepare(), so cleanup() has hold of the dialog whatever happens next. The
        // other slots keep the same order.
        m_window = d;
        d->Prepare();
        return d;
    });
}

void TestExchangeGallery::importSystemData() {
    Gallery::row("TdlgImportSystemData", "Import System data from XML", [this] {
        auto* d = new TdlgImportSystemData;
        m_window = d;
        // Comes before the list is read. If the list is empty, topLevelItem(0) is null and no
        // entry becomes current.
        d->Prepare();
        // The first backup made current in its list, as the keys choose it.
        if (auto* files = d->findChild<QTreeWidget*>("lvFiles"))
            files->setCurrentItem(files->topLevelItem(0));
        return d;
    });
}

void TestExchangeGallery::exportReviews() {
    Gallery::row("TdlgExportReviews", "Export Reviews/Audits", [this] {
        auto* d = new TdlgExportReviews;
        m_window = d;
        d->Prepare();
        return d;
    });
}

void TestExchangeGallery::exportReviewsToEmail() {
    Gallery::row("TdlgExportReviewsToEmail", "Export Reviews/Audits to Email", [this] {
        auto* d = new TdlgExportReviewsToEmail;
        m_window = d;
        d->Prepare();
        return d;
    });
}

void TestExchangeGallery::importReviews() {
    Gallery::row("TdlgImportReviews", "Import Reviews/Audits", [this] {
        auto* d = new TdlgImportReviews;
        m_window = d;
        d->Prepare();
        if (auto* files = d->findChild<QTreeWidget*>("lvFiles"))
            files->setCurrentItem(files->topLevelItem(0));
        return d;
    });
}

void TestExchangeGallery::profileImport() {
    // The test profiles with today's run date, one of them aged.
    QTemporaryDir dir;
    const QString data = QStringLiteral(RAVLO_TEST_DATA_DIR "/profiles/");
    const QList<std::pair<const char*, int>> files{{"ridgeline_freight.xml", 0},
                                                   {"harbor_gate.xml", 25}};
    // The age is in days: on 12/14/2026 the first profile would carry 12/14/2026 and the second
    // 11/19/2026.
    for (const auto& [name, age] : files) {
        QFile in(data + name), out(dir.filePath(name));
        // The output is opened only if the input could be.
        QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        // The text is replaced as bytes, hence toLatin1(). Both files close at the end of each
        // turn of the loop, so the copies are complete before the dialog looks for them.
        out.write(in.readAll().replace(
            "RUNDATE", QDate::currentDate().addDays(-age).toString("MM/dd/yyyy").toLatin1()));
    }
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ProfilePath", dir.path());
    Gallery::row("TdlgXmlProfileImport", "Import from Company Profile (XML)", [this] {
        auto* d = new TdlgXmlProfileImport;
        m_window = d;
        d->Prepare();
        return d;
    });
}

void TestExchangeGallery::profileQuickView() {
    Gallery::row("TfrmProfileQuickView", "Profile", [this] {
        auto* v = new TfrmProfileQuickView(nullptr, false);
        m_window = v;
        v->OpenProfile("S44X63ZZ000AA");
        v->resize(780, 540);
        return v;
    });
}

void TestExchangeGallery::webServiceUpload() {
    Gallery::row("TdlgWebServiceUpload", "Review/Audit upload to ZOLTA", [this] {
        auto* d = new TdlgWebServiceUpload;
        m_window = d;
        d->Prepare();
        return d;
    });
}

void TestExchangeGallery::uploadStatus() {
    Gallery::row("TdlgUploadStatus", "Upload Status", [this] {
        auto* log = new TdlgUploadStatus;
        m_window = log;
        // One message of each of three kinds: information, success and error.
        log->AddMessage("Connecting to ZOLTA (Production) v2", mkInformation);
        log->AddMessage("TWIN PEAKS LOGISTICS: review accepted", mkSuccess);
        log->AddMessage("KINGFISHER CARTAGE: Carrier address is missing a ZIP code.", mkError);
        // Pressed after the messages are added, so the list opens filled.
        if (auto* details = Controls::find<QPushButton>(log, "btnMore", __FILE__, __LINE__))
            Controls::click(details);  // "Details" shows the list
        return log;
    });
}

void TestExchangeGallery::uploadErrors_data() {
    QTest::addColumn<bool>("mdi");
    QTest::newRow("TfrmZoltaUploadErrors") << true;
    QTest::newRow("TdlgZoltaUploadErrors") << false;
}

void TestExchangeGallery::uploadErrors() {
    QFETCH(bool, mdi);
    Gallery::row(mdi ? "TfrmZoltaUploadErrors" : "TdlgZoltaUploadErrors", "ZOLTA Upload Errors",
                 [&]() -> QWidget* {
                     // The two arms of the conditional are different classes, and pointers to them
                     // have no common type. Casting one arm to the base lets the other convert to
                     // it, and LoadTree() is then called through the base.
                     TbaseUploadErrors* v =
                         mdi ? static_cast<TbaseUploadErrors*>(
                                   new TfrmZoltaUploadErrors(nullptr, nullptr, false))
                             : new TdlgZoltaUploadErrors;
                     m_window = v;
                     v->LoadTree();
                     return v;
                 });
}

void TestExchangeGallery::importBrimholt() {
    // One extract of two invented carriers (census lines cut short: the
    // fields after the name read empty).
    QTemporaryDir dir;
    // Position places a field: 10 characters, then 8 for the number and 49 blanks put the name at
    // offset 67. Both lines need the same padding.
    const QByteArray census =
        QByteArray("K1        ").append(" 3900010").append(QByteArray(49, ' ')) +
        "GALLERY TEST FREIGHT\n" + QByteArray("K2        ") + " 3900011" + QByteArray(49, ' ') +
        "GALLERY TEST HAULING\n";
    writeTestZip(dir.filePath("extract.zip"), {{"CENCR1.DAT", census}, {"COMTRN1.DAT", "\n"}});
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ImportPath", dir.path());
    Gallery::row("TdlgImportBrimholt", "Import from Brimholt", [this] {
        auto* d = new TdlgImportBrimholt;
        m_window = d;
        d->Prepare();
        // The extract made current in its list, as the keys choose it.
        if (auto* files = d->findChild<QTreeWidget*>("lvFiles"))
            if (const auto items = files->findItems("extract.zip", Qt::MatchExactly);
                !items.isEmpty())
                files->setCurrentItem(items.first());
        return d;
    });
    // The temporary folder is deleted when this function ends, so the setting must not go on
    // naming it.
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ImportPath", m_backups);
}

void TestExchangeGallery::importPelvo() {
    QTemporaryDir dir;
    const QString today = QDate::currentDate().toString("MM/dd/yyyy");
    // The widths are the second values: a date written as MM/dd/yyyy fills the 10 of ProfileDate
    // exactly. RevKey stays empty in both rows.
    ParadoxTable::create(dir.filePath("Subject.db"),
                         {{"Census", 8}, {"Name", 55}, {"ProfileDate", 10}, {"RevKey", 13}},
                         {{"3900020", "GALLERY TEST CARRIERS", today, ""},
                          {"3900021", "GALLERY TEST EXPRESS", today, ""}});
    // A machine with Pelvo: its data folder named in the settings.
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("Aliases", "PROFILEDATA", dir.path());
    Gallery::row("TdlgPelvoDataImport", "Import Data from Pelvo", [this] {
        auto* d = new TdlgPelvoDataImport;
        m_window = d;
        d->Prepare();
        return d;
    });
    // Cleared because the folder it names is deleted with dir at the end of the function.
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("Aliases", "PROFILEDATA", QString());
}

QTEST_MAIN(TestExchangeGallery)
#include "tst_gallery.moc"
