#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

#include "AppDataModule.h"
#include "Gallery.h"
#include "ReviewFixture.h"
#include "exchange/backup/TdmBackupRestore.h"
#include "exchange/reviews/TdlgExportReviews.h"
#include "exchange/reviews/TdlgExportReviewsToEmail.h"
#include "exchange/reviews/TdlgImportReviews.h"
#include "exchange/reviews/TdmReviewTransfers.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TdlgExportSystemData.h"
#include "exchange/transfer/TdlgImportSystemData.h"
#include "exchange/wizard/TwizBackupRestore.h"
#include "platform/io/IniFile.h"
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

private:
    std::unique_ptr<ReviewFixture> m_t;
    std::unique_ptr<AppDataModule> m_app;
    QPointer<QWidget> m_window;
    QString m_backups;
};

void TestExchangeGallery::initTestCase() {
    m_t = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_t);
    dmBackupRestore()->SetDatabase(m_app->db());
    // One backup to list and to show the tables of.
    m_backups = ProgramFolder::file("Backup");
    QDir().mkpath(m_backups);
    QVERIFY(dmBackupRestore()->BackupTables({"ISO_COUNTRIES", "STATES", "DOCUMENTS"},
                                            m_backups + "/December 14 2026 at 9-5 am.zip"));
    // And one review transfer archive to list.
    dmReviewTransfers()->SetDatabase(m_app->db());
    dmReviewTransfers()->ShowProgress = false;
    QVERIFY(dmReviewTransfers()->WriteArchive({"S450N0ZZ000AA", "S450N1ZZ000AA"},
                                              m_backups + "/December 14 2026 at 9-5 (07) am.zip"));
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    ini.writeString("General", "BackRestPath", m_backups);
    ini.writeString("General", "ImportPath", m_backups);
}

void TestExchangeGallery::cleanup() {
    delete m_window;
}

void TestExchangeGallery::cleanupTestCase() {
    m_app.reset();
    m_t.reset();
}

void TestExchangeGallery::wizardPages_data() {
    QTest::addColumn<QString>("page");
    for (const char* p : {"tabOperationType", "tabBackupType", "tabRestoreType", "tabSelectTables",
                          "tabDest", "tabAvailableBackups", "tabProgress"})
        QTest::newRow(p) << p;
}

void TestExchangeGallery::wizardPages() {
    QFETCH(QString, page);
    Gallery::row("TwizBackupRestore-" + page, "Backup/Restore", [&]() -> QWidget* {
        auto* w = new TwizBackupRestore;
        m_window = w;
        w->QuickBackup = page == "tabDest";
        w->QuickRestore = page == "tabAvailableBackups";
        w->show();
        QApplication::processEvents();
        if (page == "tabSelectTables") {
            // Reached as the user would: a restore of chosen tables.
            w->rbRestore->setChecked(true);
            w->btnNext->click();
            w->lvBackupFiles->setCurrentRow(0);
            w->btnNext->click();
            w->rbRestoreTables->setChecked(true);
            w->btnNext->click();
        } else if (page == "tabAvailableBackups") {
            w->lvBackupFiles->setCurrentRow(0);
        } else if (page != "tabOperationType" && page != "tabDest") {
            w->rbBackup->setChecked(page == "tabBackupType");
            w->rbRestore->setChecked(page != "tabBackupType");
            w->PageControl->setCurrentWidget(w->PageControl->findChild<QWidget*>(page));
        }
        return w;
    });
    if (QTest::currentTestFailed())
        return;
    auto* w = static_cast<TwizBackupRestore*>(m_window.data());
    QCOMPARE(w->PageControl->currentWidget()->objectName(), page);
}

void TestExchangeGallery::exportSystemData() {
    Gallery::row("TdlgExportSystemData", "Export System data to XML", [this] {
        auto* d = new TdlgExportSystemData;
        m_window = d;
        d->Prepare();
        return d;
    });
}

void TestExchangeGallery::importSystemData() {
    Gallery::row("TdlgImportSystemData", "Import System data from XML", [this] {
        auto* d = new TdlgImportSystemData;
        m_window = d;
        d->Prepare();
        d->lvFiles->setCurrentItem(d->lvFiles->topLevelItem(0));
        d->ChooseArchive(d->lvFiles->topLevelItem(0)->text(0));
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
        d->lvFiles->setCurrentItem(d->lvFiles->topLevelItem(0));
        return d;
    });
}

QTEST_MAIN(TestExchangeGallery)
#include "tst_gallery.moc"
