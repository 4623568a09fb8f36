/*
 * Drives the XML profile import dialog and the profile quick view through real clicks and key
 * presses, then checks the grids, labels, message boxes and database rows that result. One
 * database, one importer and one folder of sample profiles are set up at the start and shared by
 * the tests, so an import or a status change made by one test is there for the next. The folder
 * and the filter setting reach the dialog through Ravlo.ini, which is therefore written before a
 * dialog is opened. The window under test is kept in a guarded pointer and deleted after the test.
 */
#include <QAbstractItemModel>
#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "AppDataModule.h"
#include "BoxAnswerer.h"
#include "Controls.h"
#include "ReviewFixture.h"
#include "exchange/profile/ProfileRegistration.h"
#include "exchange/profile/TdlgXmlProfileImport.h"
#include "exchange/profile/TdmImportXMLCompanyProfile.h"
#include "exchange/profile/TfrmProfileQuickView.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/TExplorerGroupLabel.h"
#include "review/ReviewHooks.h"
#include "tests/exchange/profile/SmallProfile.h"

namespace {

// The grid's rows as the eye reads them: the text of the column headed
// `heading` ("Carrier Name" unless told).
QStringList shown(DbGrid* grid, const QString& heading = QStringLiteral("Carrier Name")) {
    QAbstractItemModel* m = grid->model();
    // Stays -1 when no header matches, which makes the loop below stop at once and the result
    // empty. If two columns share the heading, the later one wins.
    int column = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == heading)
            column = c;
    QStringList texts;
    for (int r = 0; column >= 0 && r < m->rowCount(); ++r)
        texts << m->index(r, column).data().toString().trimmed();
    return texts;
}

// The row of the grid whose carrier is `name`, -1 when none shows it.
int rowOf(DbGrid* grid, const QString& name) {
    // With a carrier listed twice this gives the upper row. The number holds for the view now
    // listed, so look it up again after switching views.
    return int(shown(grid).indexOf(name));
}

// Whether the row's text is drawn red on screen.
bool drawnRed(DbGrid* grid, int row) {
    // Joins the rectangles of the first and last cells, so the picture spans the row's full width
    // whatever the column count. It is taken from the viewport, so the row has to be scrolled into
    // view.
    const QImage image =
        grid->viewport()
            ->grab(grid->visualRect(grid->model()->index(row, 0)) |
                   grid->visualRect(grid->model()->index(row, grid->model()->columnCount() - 1)))
            .toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits leave room for smoothed text edges: pure red (255, 0, 0) passes, while
            // white (255, 255, 255) fails on green and black (0, 0, 0) fails on red. One matching
            // pixel is enough.
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                return true;
        }
    return false;
}

// A click in the middle of the row (away from its tick box); a double click
// when twice: its first click makes the row current, as on screen.
void clickRow(DbGrid* grid, int row, bool twice = false) {
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    // Half the viewport's width is used rather than half the row's, so the point stays inside the
    // visible area even when the columns are wider than the grid.
    const QPoint at(grid->viewport()->width() / 2, r.center().y());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// A click on the row's tick box.
void tickRow(DbGrid* grid, int row) {
    // The box is hit by position: 12 pixels from the viewport's left edge, at the row's mid
    // height. A change to the first column's layout or a sideways scroll would move the box away
    // from this point.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      QPoint(12, grid->visualRect(grid->model()->index(row, 0)).center().y()));
}

// The view buttons by view.
const char* const kViewButtons[] = {"sbAvailable", "sbUnavailable", "sbPrevious", "sbAll"};

}  // namespace

class TestProfileWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    // Qt Test runs these slots in the order they are declared. views() has to come before
    // moveBackRefusesOldProfiles(), which takes DELTA out of the previous profiles in the shared
    // database.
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

    // These three build on one another: the data module is made from the fixture, and the importer
    // holds the address of the module's database.
    std::unique_ptr<ReviewFixture> m_t;
    std::unique_ptr<AppDataModule> m_app;
    std::unique_ptr<TdmImportXMLCompanyProfile> m_dm;
    QTemporaryDir m_dir;
    // Becomes null by itself if the window is destroyed during a test, so cleanup() can delete it
    // without checking.
    QPointer<QWidget> m_window;
};

// The file is closed when f goes out of scope, so the bytes are on disk before the caller imports
// or lists it. A failed open marks the test as failed but returns from this helper alone.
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
    // Dates are counted back from today so that the ages keep their meaning on whatever day the
    // tests run: 0, 20, 0, 7 and 30 days against the 14-day limit.
    const QDate today = QDate::currentDate();
    write("new.xml", smallProfile("ALPHA NEW TEST", "2.1", today));
    write("aged.xml", smallProfile("BRAVO AGED TEST", "2.1", today.addDays(-20)));
    write("version.xml", smallProfile("CHARLIE VERSION TEST", "1.9", today));
    write("lastweek.xml", smallProfile("DELTA LAST WEEK TEST", "2.1", today.addDays(-7)));
    write("lastmonth.xml", smallProfile("ECHO LAST MONTH TEST", "2.1", today.addDays(-30)));
    // Importing these two makes them previous profiles. The other three stay as plain files in the
    // folder, to be listed as available or unavailable.
    QVERIFY(m_dm->ImportProfile(m_dir.filePath("lastweek.xml")));
    QVERIFY(m_dm->ImportProfile(m_dir.filePath("lastmonth.xml")));
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    ini.writeString("General", "ProfilePath", m_dir.path());
}

void TestProfileWindows::cleanupTestCase() {
    // Released in the reverse order of creation, since the importer points into the module's
    // database and the module was built on the fixture.
    m_dm.reset();
    m_app.reset();
    m_t.reset();
}

void TestProfileWindows::cleanup() {
    // Runs after each test and each data row, also when a check failed and the test returned
    // early. Deleting a null pointer does nothing, so tests that set no window are fine.
    delete m_window;
}

TdlgXmlProfileImport* TestProfileWindows::openDialog(bool profileFilter) {
    // Written before the dialog is built, so that the dialog finds the wanted setting.
    IniFile(ProgramFolder::file("Ravlo.ini"))
        .writeString("General", "ProfileFilter", profileFilter ? "1" : "0");
    auto* d = new TdlgXmlProfileImport(nullptr, &m_app->db(), m_dm.get());
    // Keeps the object alive after close(), because tests go on using the pointer and cleanup()
    // does the deleting.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    // Recorded before Prepare() and show(), so the dialog is already in cleanup()'s hands if a
    // later step fails.
    m_window = d;
    d->Prepare();
    d->show();
    if (!QTest::qWaitForWindowExposed(d))
        QTest::qFail("the dialog was not shown", __FILE__, __LINE__);
    return d;
}

void TestProfileWindows::views_data() {
    QTest::addColumn<bool>("profileFilter");
    QTest::addColumn<int>("view");
    QTest::addColumn<QStringList>("names");
    const QStringList available{"ALPHA NEW TEST"};
    // With the filter on, the 20-day-old BRAVO is listed as available as well as unavailable; with
    // it off, as unavailable alone. CHARLIE, at version 1.9, is unavailable either way.
    const QStringList withAged{"ALPHA NEW TEST", "BRAVO AGED TEST"};
    const QStringList unavailable{"BRAVO AGED TEST", "CHARLIE VERSION TEST"};
    const QStringList previous{"DELTA LAST WEEK TEST", "ECHO LAST MONTH TEST"};
    QTest::newRow("filter on: available") << true << int(tvAvailable) << withAged;
    QTest::newRow("filter on: unavailable") << true << int(tvUnavailable) << unavailable;
    QTest::newRow("filter off: available") << false << int(tvAvailable) << available;
    QTest::newRow("filter off: unavailable") << false << int(tvUnavailable) << unavailable;
    QTest::newRow("previous") << true << int(tvPrevious) << previous;
    // DELTA and ECHO lie in the folder and are also imported, yet each is expected once.
    QTest::newRow("all") << false << int(tvAll)
                         << QStringList{"ALPHA NEW TEST", "BRAVO AGED TEST", "CHARLIE VERSION TEST",
                                        "DELTA LAST WEEK TEST", "ECHO LAST MONTH TEST"};
}

void TestProfileWindows::views() {
    QFETCH(bool, profileFilter);
    QFETCH(int, view);
    QFETCH(QStringList, names);
    TdlgXmlProfileImport* d = openDialog(profileFilter);
    NAMED(grid, DbGrid, d, "SelectionGrid");
    NAMED(button, QToolButton, d, kViewButtons[view]);
    Controls::click(button);
    QCOMPARE(shown(grid), names);
    // Rows older than 14 days are drawn red.
    QStringList red;
    // Row numbers can be used as indexes into names because the comparison above has just shown
    // the two lists to be equal.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (drawnRed(grid, row))
            red << names.value(row);
    // Judges the rows that were found red: they have to be BRAVO at 20 days or ECHO at 30. Red on
    // ALPHA at 0 or DELTA at 7 days fails.
    for (const QString& n : red)
        QVERIFY2(n.startsWith("BRAVO") || n.startsWith("ECHO"), qPrintable(n));
}

void TestProfileWindows::moveBackRefusesOldProfiles() {
    TdlgXmlProfileImport* d = openDialog(true);
    NAMED(grid, DbGrid, d, "SelectionGrid");
    NAMED(previous, QToolButton, d, "sbPrevious");
    NAMED(available, QToolButton, d, "sbAvailable");
    Controls::click(previous);
    const QString ask = "Do you wish to move this record back to Available?";
    // Collects the text of the boxes raised while it lives. The list keeps growing over both
    // double clicks below, so later checks count from the start.
    BoxAnswerer boxes;
    auto doubleClick = [&](const char* name) {
        const int row = rowOf(grid, name);
        QVERIFY(row >= 0);
        clickRow(grid, row, true);
    };
    // ECHO is 30 days old, so the question is followed by the refusal and the row stays among the
    // previous profiles.
    doubleClick("ECHO LAST MONTH TEST");
    QCOMPARE(boxes.texts,
             QStringList({ask,
                          "Profile is out-of date. Cannot import.  Please request a new "
                          "profile."}));
    doubleClick("DELTA LAST WEEK TEST");
    // Two boxes came from ECHO, so a total of 3 means DELTA raised one more, the question, and was
    // not refused at 7 days.
    QCOMPARE(boxes.texts.size(), 3);
    QCOMPARE(shown(grid), QStringList{"ECHO LAST MONTH TEST"});
    Controls::click(available);
    QCOMPARE(shown(grid),
             QStringList({"ALPHA NEW TEST", "BRAVO AGED TEST", "DELTA LAST WEEK TEST"}));
    // The row is looked up afresh because the grid now shows another view.
    const int delta = rowOf(grid, "DELTA LAST WEEK TEST");
    QVERIFY(delta >= 0);
    QCOMPARE(shown(grid, "STATUS").value(delta), "N");
}

void TestProfileWindows::okImportsTickedProfiles() {
    QTemporaryDir dir;
    for (const char* n : {"one", "two", "three"}) {
        QFile f(dir.filePath(QString(n) + ".xml"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(smallProfile(QString("OK TEST ") + n, "2.1", QDate::currentDate()));
    }
    TdlgXmlProfileImport* d = openDialog(true);
    // Lets the same dialog be used after OK, to list the folder again and look at the previous
    // profiles.
    d->CloseOnOk = false;
    NAMED(grid, DbGrid, d, "SelectionGrid");
    NAMED(ok, QPushButton, d, "btnOk");
    NAMED(previous, QToolButton, d, "sbPrevious");
    NAMED(folderEdit, TDirectoryEdit, d, "DirectoryEdit");
    // The folder typed and confirmed with Enter lists it; Enter then goes on
    // to OK, which finds nothing ticked and says so.
    const auto listFolder = [folderEdit](const QString& folder) {
        // Has to outlive the wait below, so that the box raised by the OK that follows Enter is
        // answered while the event loop runs.
        BoxAnswerer nothingSelected;
        Controls::typeInto(folderEdit->edit(), folder);
        QTest::keyClick(folderEdit->edit(), Qt::Key_Return);
        QTest::qWait(50);
    };
    listFolder(dir.path());
    // Rows come sorted by name, not in the order written, so rows 0 and 2 ticked below are "one"
    // and "two".
    QCOMPARE(shown(grid), QStringList({"OK TEST one", "OK TEST three", "OK TEST two"}));
    tickRow(grid, 0);
    tickRow(grid, 2);
    // Counted beforehand because the shared database may already hold reviews; just the difference
    // of 2 matters.
    const int reviews = m_app->db().value("select count(*) from REVIEW").toInt();
    Controls::click(ok);
    QCOMPARE(m_app->db().value("select count(*) from REVIEW").toInt(), reviews + 2);
    listFolder(dir.path());
    QCOMPARE(shown(grid), QStringList{"OK TEST three"});
    Controls::click(previous);
    QCOMPARE(shown(grid), QStringList({"OK TEST one", "OK TEST two"}));
    d->close();
    QCOMPARE(IniFile(ProgramFolder::file("Ravlo.ini")).readString("General", "ProfilePath"),
             dir.path());
    // Points the setting back at the shared folder, since this test's own folder is removed on
    // return and later tests read the path.
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ProfilePath", m_dir.path());
}

void TestProfileWindows::noFolderListsNothing() {
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    ini.writeString("General", "ProfilePath", "");
    TdlgXmlProfileImport* d = openDialog(true);
    // Put back as soon as the dialog is open, ahead of the checks, so that a failure below cannot
    // leave the path empty for later tests.
    ini.writeString("General", "ProfilePath", m_dir.path());
    NAMED(folderEdit, TDirectoryEdit, d, "DirectoryEdit");
    QCOMPARE(folderEdit->text(), QString());
    NAMED(all, QToolButton, d, "sbAll");
    NAMED(grid, DbGrid, d, "SelectionGrid");
    // The widest view is used on purpose: the database still holds imported profiles, yet without
    // a folder not even those are listed.
    Controls::click(all);
    QCOMPARE(grid->model()->rowCount(), 0);
}

void TestProfileWindows::embeddedImportMakesReview() {
    ReviewHooks::clear();
    RegisterProfileImport();
    // Declared before the import so that it is destroyed after it; the dialog was created with
    // this page.
    QWidget page;
    std::unique_ptr<ReviewHooks::EmbeddedImport> import(
        ReviewHooks::createImportDialog("TdlgXmlProfileImport", &page));
    QVERIFY(import);
    auto* d = qobject_cast<TdlgXmlProfileImport*>(import->widget());
    QVERIFY(d);
    // The hook is not handed the importer shared by the other tests, so the same two settings are
    // made again on the one this dialog uses.
    d->Importer()->ShowProgress = false;
    d->Importer()->UserCode = "ZZ0042";
    import->executeEmbedded();
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QVERIFY(import->previewRowCount() > 0);
    // Nothing clicked yet: refused with the dialog's message.
    {
        BoxAnswerer boxes;
        import->ok();
        QCOMPARE(boxes.texts,
                 QStringList{"Nothing Selected. Please make a selection then try again."});
    }
    // A click on the carrier's row chooses it.
    NAMED(grid, DbGrid, d, "SelectionGrid");
    const int alpha = rowOf(grid, "ALPHA NEW TEST");
    QVERIFY(alpha >= 0);
    clickRow(grid, alpha);
    import->ok();
    // The key leads to the review just made, and the name stored there proves that the clicked row
    // was the one imported.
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
        // Starts the embedded dialog without a folder, so the folder under test arrives by typing
        // alone.
        IniFile(ProgramFolder::file("Ravlo.ini")).writeString("General", "ProfilePath", "");
        import.reset(ReviewHooks::createImportDialog("TdlgXmlProfileImport", &page));
        d = qobject_cast<TdlgXmlProfileImport*>(import->widget());
        QVERIFY(d);
        d->setParent(&page);
        // Makes the dialog a plain child drawn inside the page instead of a window of its own.
        d->setWindowFlags(Qt::Widget);
        import->executeEmbedded();
    } else {
        d = openDialog(false);
    }
    NAMED(okButton, QPushButton, d, "btnOk");
    NAMED(acOk, QAction, d, "acOk");
    NAMED(folderEdit, TDirectoryEdit, d, "DirectoryEdit");
    if (embedded) {
        okButton->hide();  // as the wizard does
        page.show();
    } else {
        d->show();
    }
    // The OK's action changes (a listing enables it): a hidden button stays so.
    acOk->setEnabled(false);
    // Switching off and then on guarantees a real change of state, and so a change signal to the
    // button, whatever state the action was in before.
    acOk->setEnabled(true);
    QCOMPARE(okButton->isHidden(), embedded);

    Controls::typeInto(folderEdit->edit(), m_dir.path());
    // Both spies start after the typing, so they count what Enter causes and nothing earlier.
    QSignalSpy chosen(folderEdit, &TDirectoryEdit::folderChosen);
    QSignalSpy ok(acOk, &QAction::triggered);
    {
        BoxAnswerer answerer;
        QTest::keyClick(folderEdit->edit(), Qt::Key_Return);
        // Gives queued work time to run while the answerer still exists; in the stand-alone case
        // Enter may go on to OK and raise a box.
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
    QVERIFY(QTest::qWaitForWindowExposed(v));
    NAMED(pages, QTabWidget, v, "PageControl");
    NAMED(title, QLabel, v, "lblTitle");
    NAMED(company, QWidget, v, "tabCompany");
    QCOMPARE(pages->currentWidget(), company);
    QCOMPARE(title->text(), "Company");
    // The tabs themselves are hidden, so pages are changed through the link labels tried below.
    QVERIFY(pages->tabBar()->isHidden());
    auto text = [v](const char* name) {
        auto* label = Controls::find<QLabel>(v, name, __FILE__, __LINE__);
        // A missing label gives a text such as "<no lblDrivers>", so the comparison fails with the
        // name in its message instead of reading through a null pointer.
        return label ? label->text() : QStringLiteral("<no %1>").arg(name);
    };
    QCOMPARE(text("lblLegalName"), "O'MALLEY FREIGHT LINES");
    QCOMPARE(text("lblPhysCityStateZip"), "TOLEDO, OH   43604");
    QCOMPARE(text("lblClassAll"), "AUTHORIZED FOR HIRE,PRIVATE PROPERTY");
    QCOMPARE(text("lblHazmatCAll"), "CLASS 3");
    QCOMPARE(text("lblDrivers"), "14");
    NAMED(crashes, DbGrid, v, "grdCrashes");
    NAMED(inspectionVehicles, DbGrid, v, "grdInspectionVehicles");
    NAMED(insurance, Query, v, "qyInsurance");  // read, shown on no page
    QCOMPARE(crashes->model()->rowCount(), 2);
    QCOMPARE(inspectionVehicles->model()->rowCount(), 2);
    QCOMPARE(insurance->recordCount(), 1);
    // Company comes last because it is the page shown at the start; by then Vehicles is showing,
    // so the click has to cause a real change.
    const QList<std::pair<const char*, const char*>> links{{"lblCrashesLink", "tabCrashes"},
                                                           {"lblInspectionsLink", "tabInspections"},
                                                           {"lblDriversLink", "tabDrivers"},
                                                           {"lblVehiclesLink", "tabVehicles"},
                                                           {"lblCompanyLink", "tabCompany"}};
    for (const auto& [linkName, pageName] : links) {
        NAMED(link, TExplorerGroupLabel, v, linkName);
        NAMED(page, QWidget, v, pageName);
        Controls::click(link);
        QCOMPARE(pages->currentWidget(), page);
        // The title is the page's object name without its first three letters: "tabCrashes" gives
        // "Crashes".
        QCOMPARE(title->text(), page->objectName().mid(3));
    }
}

void TestProfileWindows::quickViewWithoutProfile() {
    auto* v = new TfrmProfileQuickView(nullptr, false);
    m_window = v;
    // No profile is found under this key, so the labels have to be empty and the crash grid has to
    // have a model with no rows.
    v->OpenProfile("S44X60ZZ000AA");
    for (const char* name : {"lblLegalName", "lblPhysCityStateZip", "lblClassAll", "lblDrivers"}) {
        NAMED(label, QLabel, v, name);
        QCOMPARE(label->text(), QString());
    }
    NAMED(crashes, DbGrid, v, "grdCrashes");
    QCOMPARE(crashes->model()->rowCount(), 0);
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestProfileWindows)
#include "tst_profilewindows.moc"
