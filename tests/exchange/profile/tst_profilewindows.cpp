#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "AppDataModule.h"
#include "BoxAnswerer.h"
#include "ReviewFixture.h"
#include "exchange/profile/ProfileRegistration.h"
#include "exchange/profile/TdlgXmlProfileImport.h"
#include "exchange/profile/TdmImportXMLCompanyProfile.h"
#include "exchange/profile/TfrmProfileQuickView.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TransferSelection.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/TExplorerGroupLabel.h"
#include "review/ReviewHooks.h"
#include "tests/exchange/profile/SmallProfile.h"

namespace {

QStringList shown(MemTable& t) {
    QStringList names;
    for (t.first(); !t.eof(); t.next()) names << t.value(QStringLiteral("CARRIERNAME")).toString();
    return names;
}

}  // namespace

class TestProfileWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void views_data();
    void views();
    void moveBackRefusesOldProfiles();
    void okImportsTickedProfiles();
    void noFolderListsNothing();
    void embeddedImportMakesReview();
    void enterInTheFolder_data();
    void enterInTheFolder();
    void quickViewPages();
    void quickViewWithoutProfile();

private:
    TdlgXmlProfileImport* openDialog(bool profileFilter);
    void write(const QString& file, const QByteArray& bytes);

    std::unique_ptr<ReviewFixture> m_t;
    std::unique_ptr<AppDataModule> m_app;
    std::unique_ptr<TdmImportXMLCompanyProfile> m_dm;
    QTemporaryDir m_dir;
    QPointer<QWidget> m_window;
};

void TestProfileWindows::write(const QString& file, const QByteArray& bytes) {
    QFile f(m_dir.filePath(file));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void TestProfileWindows::initTestCase() {
    m_t = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_t);
    m_dm = std::make_unique<TdmImportXMLCompanyProfile>(&m_app->db());
    m_dm->ShowProgress = false;
    m_dm->UserCode = QStringLiteral("ZZ0042");
    const QDate today = QDate::currentDate();
    write("new.xml", smallProfile("ALPHA NEW TEST", "2.1", today));
    write("aged.xml", smallProfile("BRAVO AGED TEST", "2.1", today.addDays(-20)));
    write("version.xml", smallProfile("CHARLIE VERSION TEST", "1.9", today));
    write("lastweek.xml", smallProfile("DELTA LAST WEEK TEST", "2.1", today.addDays(-7)));
    write("lastmonth.xml", smallProfile("ECHO LAST MONTH TEST", "2.1", today.addDays(-30)));
    QVERIFY(m_dm->ImportProfile(m_dir.filePath("lastweek.xml")));
    QVERIFY(m_dm->ImportProfile(m_dir.filePath("lastmonth.xml")));
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    ini.writeString("General", "ProfilePath", m_dir.path());
}

void TestProfileWindows::cleanupTestCase() {
    m_dm.reset();
    m_app.reset();
    m_t.reset();
}

void TestProfileWindows::cleanup() {
    delete m_window;
}

TdlgXmlProfileImport* TestProfileWindows::openDialog(bool profileFilter) {
    IniFile(ProgramFolder::file("Ravlo.ini"))
        .writeString("General", "ProfileFilter", profileFilter ? "1" : "0");
    auto* d = new TdlgXmlProfileImport(nullptr, &m_app->db(), m_dm.get());
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window = d;
    d->Prepare();
    return d;
}

void TestProfileWindows::views_data() {
    QTest::addColumn<bool>("profileFilter");
    QTest::addColumn<int>("view");
    QTest::addColumn<QStringList>("names");
    const QStringList available{"ALPHA NEW TEST"};
    const QStringList withAged{"ALPHA NEW TEST", "BRAVO AGED TEST"};
    const QStringList unavailable{"BRAVO AGED TEST", "CHARLIE VERSION TEST"};
    const QStringList previous{"DELTA LAST WEEK TEST", "ECHO LAST MONTH TEST"};
    QTest::newRow("filter on: available") << true << int(tvAvailable) << withAged;
    QTest::newRow("filter on: unavailable") << true << int(tvUnavailable) << unavailable;
    QTest::newRow("filter off: available") << false << int(tvAvailable) << available;
    QTest::newRow("filter off: unavailable") << false << int(tvUnavailable) << unavailable;
    QTest::newRow("previous") << true << int(tvPrevious) << previous;
    QTest::newRow("all") << false << int(tvAll)
                         << QStringList{"ALPHA NEW TEST", "BRAVO AGED TEST", "CHARLIE VERSION TEST",
                                        "DELTA LAST WEEK TEST", "ECHO LAST MONTH TEST"};
}

void TestProfileWindows::views() {
    QFETCH(bool, profileFilter);
    QFETCH(int, view);
    QFETCH(QStringList, names);
    TdlgXmlProfileImport* d = openDialog(profileFilter);
    d->ApplyFilter(view);
    QCOMPARE(shown(*d->cdsProfiles), names);
    // Rows older than 14 days are drawn red.
    QStringList red;
    for (int row = 0; row < d->cdsProfiles->recordCount(); ++row)
        if (d->SelectionGridCalcCellColors(row))
            red << names.value(row);
    for (const QString& n : red)
        QVERIFY2(n.startsWith("BRAVO") || n.startsWith("ECHO"), qPrintable(n));
}

void TestProfileWindows::moveBackRefusesOldProfiles() {
    TdlgXmlProfileImport* d = openDialog(true);
    d->acPrevious->trigger();
    MemTable& t = *d->cdsProfiles;
    const QString ask = "Do you wish to move this record back to Available?";
    BoxAnswerer boxes;
    auto doubleClick = [&](const char* name) {
        QVERIFY(t.locate("CARRIERNAME", name));
        emit d->SelectionGrid->rowDoubleClicked(t.recNo() - 1);
    };
    doubleClick("ECHO LAST MONTH TEST");
    QCOMPARE(boxes.texts,
             QStringList({ask,
                          "Profile is out-of date. Cannot import.  Please request a new "
                          "profile."}));
    doubleClick("DELTA LAST WEEK TEST");
    QCOMPARE(boxes.texts.size(), 3);
    QCOMPARE(shown(t), QStringList{"ECHO LAST MONTH TEST"});
    d->acAvailable->trigger();
    QCOMPARE(shown(t), QStringList({"ALPHA NEW TEST", "BRAVO AGED TEST", "DELTA LAST WEEK TEST"}));
    QVERIFY(t.locate("CARRIERNAME", "DELTA LAST WEEK TEST"));
    QCOMPARE(t.value("STATUS").toString(), "N");
}

void TestProfileWindows::okImportsTickedProfiles() {
    QTemporaryDir dir;
    for (const char* n : {"one", "two", "three"}) {
        QFile f(dir.filePath(QString(n) + ".xml"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(smallProfile(QString("OK TEST ") + n, "2.1", QDate::currentDate()));
    }
    TdlgXmlProfileImport* d = openDialog(true);
    d->CloseOnOk = false;
    d->DirectoryEdit->setText(dir.path());
    d->DirectoryEditAfterDialog();
    QCOMPARE(shown(*d->cdsProfiles), QStringList({"OK TEST one", "OK TEST three", "OK TEST two"}));
    d->cdsProfiles->first();
    transfer::ToggleTicked(*d->cdsProfiles, 0);
    transfer::ToggleTicked(*d->cdsProfiles, 2);
    d->SelectionMade = true;
    const int reviews = m_app->db().value("select count(*) from REVIEW").toInt();
    d->acOk->trigger();
    QCOMPARE(m_app->db().value("select count(*) from REVIEW").toInt(), reviews + 2);
    d->DirectoryEditAfterDialog();
    QCOMPARE(shown(*d->cdsProfiles), QStringList{"OK TEST three"});
    d->ApplyFilter(tvPrevious);
    QCOMPARE(shown(*d->cdsProfiles), QStringList({"OK TEST one", "OK TEST two"}));
    d->close();
    QCOMPARE(IniFile(ProgramFolder::file("Ravlo.ini")).readString("General", "ProfilePath"),
             dir.path());
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ProfilePath", m_dir.path());
}

void TestProfileWindows::noFolderListsNothing() {
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    ini.writeString("General", "ProfilePath", "");
    TdlgXmlProfileImport* d = openDialog(true);
    ini.writeString("General", "ProfilePath", m_dir.path());
    QCOMPARE(d->DirectoryEdit->text(), QString());
    d->ApplyFilter(tvAll);
    QVERIFY(d->cdsProfiles->isEmpty());
}

void TestProfileWindows::embeddedImportMakesReview() {
    ReviewHooks::clear();
    RegisterProfileImport();
    QWidget page;
    std::unique_ptr<ReviewHooks::EmbeddedImport> import(
        ReviewHooks::createImportDialog("TdlgXmlProfileImport", &page));
    QVERIFY(import);
    auto* d = qobject_cast<TdlgXmlProfileImport*>(import->widget());
    QVERIFY(d);
    d->Importer()->ShowProgress = false;
    d->Importer()->UserCode = "ZZ0042";
    import->executeEmbedded();
    QVERIFY(import->previewRowCount() > 0);
    QVERIFY(d->cdsProfiles->locate("CARRIERNAME", "ALPHA NEW TEST"));
    // Nothing clicked yet: refused with the dialog's message.
    {
        BoxAnswerer boxes;
        import->ok();
        QCOMPARE(boxes.texts,
                 QStringList{"Nothing Selected. Please make a selection then try again."});
    }
    d->SelectionMade = true;
    import->ok();
    const QString key = import->newReviewKey();
    QVERIFY(!key.isEmpty());
    QCOMPARE(
        m_app->db().value("select NAME_ from REVIEW where REVKEY = :K", {{"K", key}}).toString(),
        "ALPHA NEW TEST");
    import->close();
    ReviewHooks::clear();
}

// The stand-alone dialog takes Enter as OK; embedded in the wizard's page,
// whose Next goes forward, Enter in the folder only lists that folder, and
// the OK button the page hid stays hidden whatever its action does.
void TestProfileWindows::enterInTheFolder_data() {
    QTest::addColumn<bool>("embedded");
    QTest::newRow("stand-alone: OK stays") << false;
    QTest::newRow("wizard page: Enter lists the folder") << true;
}

void TestProfileWindows::enterInTheFolder() {
    QFETCH(bool, embedded);
    ReviewHooks::clear();
    RegisterProfileImport();
    QWidget page;
    std::unique_ptr<ReviewHooks::EmbeddedImport> import;
    TdlgXmlProfileImport* d = nullptr;
    if (embedded) {
        IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ProfilePath", "");
        import.reset(ReviewHooks::createImportDialog("TdlgXmlProfileImport", &page));
        d = qobject_cast<TdlgXmlProfileImport*>(import->widget());
        QVERIFY(d);
        d->setParent(&page);
        d->setWindowFlags(Qt::Widget);
        import->executeEmbedded();
        d->btnOk->hide();  // as the wizard does
        page.show();
    } else {
        d = openDialog(false);
        d->show();
    }
    // The OK's action changes (a listing enables it): a hidden button stays so.
    d->acOk->setEnabled(false);
    d->acOk->setEnabled(true);
    QCOMPARE(d->btnOk->isHidden(), embedded);

    d->DirectoryEdit->setText(m_dir.path());
    QSignalSpy chosen(d->DirectoryEdit, &TDirectoryEdit::folderChosen);
    QSignalSpy ok(d->acOk, &QAction::triggered);
    {
        BoxAnswerer answerer;
        QTest::keyClick(d->DirectoryEdit->edit(), Qt::Key_Return);
        QTest::qWait(50);
    }
    // Enter lists the typed folder; in the wizard's page it goes no further.
    QCOMPARE(chosen.size(), 1);
    if (embedded) {
        QCOMPARE(ok.size(), 0);
        import->close();
    }
    ReviewHooks::clear();
}

void TestProfileWindows::quickViewPages() {
    auto* v = new TfrmProfileQuickView(nullptr, false);
    m_window = v;
    v->OpenProfile("S44X63ZZ000AA");
    v->show();
    QCOMPARE(v->PageControl->currentWidget(), v->tabCompany);
    QCOMPARE(v->lblTitle->text(), "Company");
    QVERIFY(v->PageControl->tabBar()->isHidden());
    auto text = [v](const char* name) { return v->findChild<QLabel*>(name)->text(); };
    QCOMPARE(text("lblLegalName"), "O'MALLEY FREIGHT LINES");
    QCOMPARE(text("lblPhysCityStateZip"), "TOLEDO, OH   43604");
    QCOMPARE(text("lblClassAll"), "AUTHORIZED FOR HIRE,PRIVATE PROPERTY");
    QCOMPARE(text("lblHazmatCAll"), "CLASS 3");
    QCOMPARE(text("lblDrivers"), "14");
    QCOMPARE(v->qyCrashes->recordCount(), 2);
    QCOMPARE(v->qyInspectionVehicles->recordCount(), 2);
    QCOMPARE(v->qyInsurance->recordCount(), 1);
    const QList<std::pair<const char*, QWidget*>> links{{"lblCrashesLink", v->tabCrashes},
                                                        {"lblInspectionsLink", v->tabInspections},
                                                        {"lblDriversLink", v->tabDrivers},
                                                        {"lblVehiclesLink", v->tabVehicles},
                                                        {"lblCompanyLink", v->tabCompany}};
    for (const auto& [link, page] : links) {
        v->findChild<TExplorerGroupLabel*>(link)->click();
        QCOMPARE(v->PageControl->currentWidget(), page);
        QCOMPARE(v->lblTitle->text(), page->objectName().mid(3));
    }
}

void TestProfileWindows::quickViewWithoutProfile() {
    auto* v = new TfrmProfileQuickView(nullptr, false);
    m_window = v;
    v->OpenProfile("S44X60ZZ000AA");
    for (const char* name : {"lblLegalName", "lblPhysCityStateZip", "lblClassAll", "lblDrivers"})
        QCOMPARE(v->findChild<QLabel*>(name)->text(), QString());
    QVERIFY(v->qyCrashes->isEmpty());
}

QTEST_MAIN(TestProfileWindows)
#include "tst_profilewindows.moc"
