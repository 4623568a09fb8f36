/*
 * Opens the review windows one after another on sample reviews and hands each to Gallery::row
 * together with a picture name and a caption. Slots with a matching _data slot run once per row,
 * and most of them build the picture name from the row tag. initTestCase opens the session and
 * makes the registrations the other slots build on. cleanup runs after every row and disposes of
 * the window left in frmMdiReview or m_window; slots that use neither tidy up in their own body.
 * Current review key, section checks, recent list and commands are program-wide state, so each
 * slot sets what it needs before it builds its window.
 */
#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "Gallery.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "app/shell/CommandRegistry.h"
#include "exchange/brimholt/BrimholtRegistration.h"
#include "exchange/profile/ProfileRegistration.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/DbGrid.h"
#include "review/audit/AuditRegistration.h"
#include "review/completeness/CompletenessChecks.h"
#include "review/ctfr/CtfrRegistration.h"
#include "review/inactive/TfrmInactive.h"
#include "review/list/TRecentReviews.h"
#include "review/list/TbrwManageSubjects.h"
#include "review/parta/PartAPickers.h"
#include "review/parta/PartARegistration.h"
#include "review/parta/TfrmRevPartA.h"
#include "review/parta/TfrmReviewAddresses.h"
#include "review/partb/PartBRegistration.h"
#include "review/partc/PartCRegistration.h"
#include "review/rcmd/RcmdRegistration.h"
#include "review/startpage/TfrmStartPage.h"
#include "review/validation/TdlgValidationErrors.h"
#include "review/validation/TdmValidateReviews.h"
#include "review/window/TfrmMdiReview.h"
#include "review/window/TfrmPartNotBuilt.h"
#include "review/wizard/TwizStartNewReview.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

// Every window of the review folder, opened on the shared sample reviews.
class TestReviewGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    // Qt Test pairs slots by name: reviewWindow_data fills a table, and reviewWindow then runs
    // once for each of its rows, with init and cleanup around each run.
    void reviewWindow_data();
    void reviewWindow();
    void validationErrors();
    void validationFindingsOfEverySection();
    void newReviewWizard_data();
    void newReviewWizard();
    void partA_data();
    void partA();
    void partAPickers_data();
    void partAPickers();
    void reviewList();
    void addressTypes();
    void startPage();

private:
    std::unique_ptr<ReviewSession> m_s;
    // The window cleanup has to delete. As a QPointer it turns null by itself when the window is
    // destroyed elsewhere, so cleanup cannot delete it twice.
    QPointer<QWidget> m_window;
};

void TestReviewGallery::initTestCase() {
    m_s = std::make_unique<ReviewSession>();
    // The review window hosts the real part windows and the wizard embeds
    // the real carrier imports: no stand-in is pictured.
    RegisterPartA();
    RegisterPartB();
    RegisterRecommendations();
    RegisterPartC();
    RegisterInactivationRequest();
    RegisterAuditParts();
    RegisterCtfr();
    RegisterBrimholtImport();
    RegisterProfileImport();
}

// Runs after every data row, also after a failed one, so a slot that returns early still gets its
// window removed as long as it is reachable through frmMdiReview or m_window.
void TestReviewGallery::cleanup() {
    if (frmMdiReview)
        frmMdiReview->close();
    // Deleting a null pointer does nothing, so slots that never set m_window need no special case.
    delete m_window;
    m_window = nullptr;
    // Objects released with deleteLater would otherwise wait for an event loop. Handling the
    // deferred deletions here means the next row does not start with the previous window still
    // alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestReviewGallery::cleanupTestCase() {
    m_s.reset();
}

// The tag of each row ends up in the picture name, so renaming a tag renames the picture. The
// caption is the full expected text: the kind of review, then the company, with a second name and
// "dba" in brackets where the review has one.
void TestReviewGallery::reviewWindow_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::newRow("A-N") << "S44X60ZZ000AA"
                         << "Safety Audit - New Entrant - PRAIRIE WIND HAULING LLC";
    QTest::newRow("A-P")
        << "S44X61ZZ000AA"
        << "Safety Audit - Pre-Authority - CASCADE RIDGE (CASCADE RIDGE TRANSPORT INC dba)";
    QTest::newRow("A-R") << "S44X62ZZ000AA"
                         << "Safety Audit - Border Audit - BORDERLINE EXPRESS SA DE CV";
    QTest::newRow("C") << "S44X63ZZ000AA"
                       << "Compliance Review - O'MALLEY'S (O'MALLEY FREIGHT LINES dba)";
    QTest::newRow("F") << "S44X64ZZ000AA"
                       << "Cargo Tank Facility Review - TANKWORKS FABRICATION CO";
    QTest::newRow("G") << "S44X65ZZ000AA"
                       << "Compliance Review with CTFR - BLUE HERON (BLUE HERON BULK CARRIERS dba)";
    QTest::newRow("H") << "S44X66ZZ000AA"
                       << "HM Shipper Review - CHEMSOURCE SHIPPING INC";
    QTest::newRow("I") << "S44X67ZZ000AA"
                       << "Inactivation Request - DORMANT VALLEY TRUCKING";
    QTest::newRow("J") << "S44X68ZZ000AA"
                       << "Compliance Review with SCR - REDSTONE HAULERS INC";
    QTest::newRow("K") << "S44X69ZZ000AA"
                       << "HM Shipper Review with SCR - MERIDIAN HAZMAT LOGISTICS";
    QTest::newRow("N-S") << "S44X6AZZ000AA"
                         << "Non-Ratable Review - Security Contact - SENTINEL CARRIERS LLC";
}

void TestReviewGallery::reviewWindow() {
    QFETCH(QString, key);
    QFETCH(QString, caption);
    // Row "A-N" gives "TfrmMdiReview-A-N".
    const QString shot =
        QStringLiteral("TfrmMdiReview-") + QString::fromLatin1(QTest::currentDataTag());
    // The global frmMdiReview is returned instead of w, so the picture shows whatever window is
    // current once OpenReview is done. It is not put in m_window; cleanup closes it through the
    // same global.
    Gallery::row(shot, caption, [&key]() -> QWidget* {
        auto* w = new TfrmMdiReview(nullptr, true, true);
        w->OpenReview(key);
        return frmMdiReview;
    });
    // Every part window of the review is the real one, not a stand-in.
    QVERIFY(frmMdiReview);
    for (TbasePartForm* part : frmMdiReview->findChildren<TbasePartForm*>())
        QVERIFY2(!qobject_cast<TfrmPartNotBuilt*>(part),
                 qPrintable(part ? part->windowTitle() : QString()));
}

void TestReviewGallery::validationErrors() {
    TdmValidateReviews::ClearSectionChecks();
    // One made-up finding of each severity, fatal, warning and info, so the dialog's content does
    // not hang on the state of the sample review. Returning false reports the section as failed.
    TdmValidateReviews::RegisterSectionCheck(rsPartA, [](TdmValidateReviews& m) {
        m.AddMessage("Part A, Identification", "Company's Legal Name is required.", vsFatal);
        m.AddMessage("Part A, Addresses", "The mailing address has no ZIP code.", vsWarning);
        m.AddMessage("Part A", "Rating inputs were changed since the last rating.", vsInfo);
        return false;
    });
    Gallery::row("TdlgValidationErrors", "Incomplete/Missing Information", [] {
        TdmValidateReviews& v = dmValidateReviews();
        v.ShowResults = true;
        // Two sections are asked for, but this slot registers a check for Part A only.
        v.Validate("S44X63ZZ000AA", true, rsPartA | rsRcmd);
        return static_cast<QWidget*>(&dlgValidationErrors());
    });
    TdmValidateReviews::ClearSectionChecks();
    // The dialog comes from an accessor that returns a reference, so it is hidden and not deleted.
    // For the same reason it must not go into m_window, which cleanup deletes.
    dlgValidationErrors().hide();
}

void TestReviewGallery::validationFindingsOfEverySection() {
    // The completeness checks on a cargo tank facility review that fails in
    // every section: findings of Part B to SCR.
    TdmValidateReviews::ClearSectionChecks();
    // Here the program's own checks run, in contrast to validationErrors with its fixed messages,
    // so the picture depends on the data of the review named below.
    completeness::RegisterCompletenessChecks();
    Gallery::row("TdlgValidationErrors-sections", "Incomplete/Missing Information", [] {
        TdmValidateReviews& v = dmValidateReviews();
        v.ShowResults = true;
        // The mask leaves out rsPartA, so findings of that section are not requested.
        v.Validate("29HZZ000AA", true, rsPartB | rsRcmd | rsPartC | rsCtfr | rsScr);
        return static_cast<QWidget*>(&dlgValidationErrors());
    });
    TdmValidateReviews::ClearSectionChecks();
    dlgValidationErrors().hide();
}

// The number selects how far newReviewWizard drives the wizard: 0 stays on the first page, 1 to 3
// go on to the page behind one of the choices, and 4 opens the wizard in its change-type form
// instead.
void TestReviewGallery::newReviewWizard_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("tabSelectType") << 0;
    QTest::newRow("tabProfiles") << 1;
    QTest::newRow("tabBrimholt") << 2;
    QTest::newRow("tabFinish") << 3;
    QTest::newRow("change") << 4;
}

void TestReviewGallery::newReviewWizard() {
    QFETCH(int, page);
    const QString shot =
        QStringLiteral("TwizStartNewReview-") + QString::fromLatin1(QTest::currentDataTag());
    // Static, so it outlives the lambda and the wizard; a reference kept by
    // PrepareChangeReviewType would stay valid.
    static TRevTypeChangeInfo info;
    // Watches the wizard because cancelling at the end may already destroy it.
    QPointer<TwizStartNewReview> wizard;
    Gallery::row(shot, page == 4 ? "Change Review Type" : "Start New Review/Audit",
                 [&wizard, page]() -> QWidget* {
                     wizard = new TwizStartNewReview(nullptr);
                     wizard->UserCode = "ZZ0000";
                     if (page == 4) {
                         // Changing a type starts from an existing review, so its details are read
                         // first. This branch returns before the radio buttons and the Next action
                         // are looked up.
                         info = ReadTypeChangeInfo(dmRavloFrm->dbRavloData(), "S44X6AZZ000AA");
                         wizard->PrepareChangeReviewType(info);
                         return wizard;
                     }
                     wizard->PrepareNewReview();
                     // Page 2 picks "rbBrimholt" and page 3 "rbFromScratch"; pages 0 and 1 fall
                     // through to "rbCompanyProfile".
                     const char* choice = page == 2   ? "rbBrimholt"
                                          : page == 3 ? "rbFromScratch"
                                                      : "rbCompanyProfile";
                     auto* radio = wizard->findChild<QRadioButton*>(QLatin1String(choice));
                     auto* next = wizard->findChild<QAction*>(QStringLiteral("acNext"));
                     if (!radio || !next)
                         return nullptr;
                     // A key press takes the same path as a user's choice, including the clicked
                     // signal, which setChecked would not send. Page 1 presses nothing and so goes
                     // on with the choice the wizard starts with.
                     if (page > 1)
                         QTest::keyClick(radio, Qt::Key_Space);
                     // For page 2 the full sequence is Space on "rbBrimholt", then Next. Page 0
                     // skips both steps and shows the wizard as PrepareNewReview left it.
                     if (page > 0)
                         next->trigger();
                     return wizard;
                 });
    // The import pages embed the real import dialogs, with their lists.
    if (wizard && (page == 1 || page == 2))
        QVERIFY(wizard->findChild<DbGrid*>(QStringLiteral("SelectionGrid")));
    if (wizard) {
        // Cancelling first lets the wizard leave by its own route before it is destroyed.
        if (auto* cancel = wizard->findChild<QAction*>(QStringLiteral("acCancel")))
            cancel->trigger();
        // If cancelling has already deleted the wizard, the pointer is null here and the delete
        // does nothing.
        delete wizard.data();
    }
}

// The letters after the page name match the tags in reviewWindow_data: "C" is again S44X63ZZ000AA
// and "A-P" S44X61ZZ000AA. The second column is the object name of the tab page, so it has to
// follow any renaming in the form.
void TestReviewGallery::partA_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("page");
    QTest::newRow("Identification C") << "S44X63ZZ000AA"
                                      << "tsIdentification";
    QTest::newRow("Identification A-P") << "S44X61ZZ000AA"
                                        << "tsIdentification";
    QTest::newRow("Identification F") << "S44X64ZZ000AA"
                                      << "tsIdentification";
    QTest::newRow("Address C") << "S44X63ZZ000AA"
                               << "tsAddress";
    QTest::newRow("Misc C") << "S44X63ZZ000AA"
                            << "tsMisc";
    QTest::newRow("CargoHM C") << "S44X63ZZ000AA"
                               << "tsCargoHM";
    QTest::newRow("DriverVehicle C") << "S44X63ZZ000AA"
                                     << "tsDriverVehicle";
    QTest::newRow("Performance A-N") << "S44X60ZZ000AA"
                                     << "tsPerformance";
    QTest::newRow("Misc A-N") << "S44X60ZZ000AA"
                              << "tsMisc";
}

void TestReviewGallery::partA() {
    QFETCH(QString, key);
    QFETCH(QString, page);
    // Spaces in the tag become hyphens: "Identification A-P" gives
    // "TfrmRevPartA-Identification-A-P".
    const QString shot = QStringLiteral("TfrmRevPartA-") +
                         QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    Gallery::row(shot, QStringLiteral("Part A"), [&]() -> QWidget* {
        // The form's constructor takes no key, so the global must name the review before the form
        // is created.
        CurrentRevKey = key;
        auto* w = new TfrmRevPartA(nullptr);
        // Stored before the lookups below, so cleanup also deletes the form when the lambda
        // returns null.
        m_window = w;
        w->resize(900, 680);
        w->show();
        auto* pages = w->findChild<QTabWidget*>(QStringLiteral("pgcPartA"));
        if (!pages)
            return nullptr;
        pages->setCurrentWidget(w->findChild<QWidget*>(page));
        return w;
    });
}

void TestReviewGallery::partAPickers_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::newRow("TfrmReviewAddresses") << "TfrmReviewAddresses"
                                         << "Addresses";
    QTest::newRow("TfrmCarrClass") << "TfrmCarrClass"
                                   << "Select Carrier Classifications";
    QTest::newRow("TfrmSelCargo") << "TfrmSelCargo"
                                  << "Select Cargo";
    QTest::newRow("TfrmHMEdit") << "TfrmHMEdit"
                                << "Edit HM Information";
    QTest::newRow("TdlgSelectItems") << "TdlgSelectItems"
                                     << "Select Vehicle Types";
}

// The class name selects the branch that builds the window; a name matched by none of the
// comparisons ends up in the last one, TdlgSelectItems. A new row in partAPickers_data therefore
// needs its own branch here.
void TestReviewGallery::partAPickers() {
    QFETCH(QString, className);
    QFETCH(QString, caption);
    CurrentRevKey = QStringLiteral("S44X63ZZ000AA");
    // Reopened after the key is set, so the pickers do not start from rows the table loaded during
    // an earlier slot.
    m_s->dm().tblPtaCargo->close();
    m_s->dm().tblPtaCargo->open();
    Gallery::row(className, caption, [&]() -> QWidget* {
        QWidget* w = nullptr;
        if (className == QLatin1String("TfrmReviewAddresses")) {
            // Shown as its hosts show it: embedded in a page.
            w = new QWidget;
            w->setWindowTitle(QStringLiteral("Addresses"));
            w->resize(800, 450);
            auto* a = new TfrmReviewAddresses(nullptr);
            a->EmbedIn(w);
            a->OpenAddresses(CurrentRevKey);
        } else if (className == QLatin1String("TfrmCarrClass")) {
            w = new TfrmCarrClass(nullptr);
        } else if (className == QLatin1String("TfrmSelCargo")) {
            w = new TfrmSelCargo(nullptr);
        } else if (className == QLatin1String("TfrmHMEdit")) {
            w = new TfrmHMEdit(nullptr);
        } else {
            auto* d = new TdlgSelectItems(nullptr);
            // The row's caption goes to the dialog as well as to Gallery::row, so both use the
            // same string.
            d->Prepare("VEHICLE_TYPES", "VEHICLE_DATA", "KEY_VEHICLE_TYPE", "KEY_VEHICLE_TYPE",
                       "DESCRIPTION", CurrentRevKey, caption, 0);
            w = d;
        }
        // Closing the window must not destroy it; cleanup does that through m_window.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window = w;
        w->show();
        return w;
    });
}

void TestReviewGallery::reviewList() {
    Gallery::row("TbrwManageSubjects", "Reviews/Audits", [] {
        auto* list = new TbrwManageSubjects(nullptr, true, true);
        list->resize(1000, 600);
        // The list gets a factory instead of a finished data module, so the module is created with
        // the owner passed to the factory. The dataset is chosen by its name.
        list->ShowDataset([](QObject* o) -> QObject* { return new TdmRavloMain(*AppDatabase, o); },
                          "qyOpenReviews");
        return static_cast<QWidget*>(list);
    });
}

// The modal address picker of the address frame, pictured while it runs.
void TestReviewGallery::addressTypes() {
    bool seen = false;
    // Execute blocks until the box is closed, so nothing after the call could picture it. The
    // timer keeps firing inside the box's own event loop and looks for it every 20 ms.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("dlgAddressTypes") || !w->isVisible() || seen)
                continue;
            seen = true;
            // Stopped before the checks, so that events processed while they run cannot start a
            // second pass.
            poll.stop();
            // A failed check returns from its own function, so the box still closes.
            [w] {
                // The box already exists and is on screen, so it is checked directly; Gallery::row
                // would want a function that creates the window.
                Gallery::check(w, QStringLiteral("TdlgAddressTypes"),
                               QStringLiteral("Address Types"));
                if (!QTest::currentTestFailed())
                    Gallery::checkChoices(w, QStringLiteral("TdlgAddressTypes"));
            }();
            // Ends the modal loop. Without this click Execute would not return and the test would
            // hang.
            if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("btnCancel")))
                cancel->click();
        }
    });
    poll.start();
    // The expected -1 is the result after Cancel.
    QCOMPARE(TdlgAddressTypes::Execute(QStringLiteral("S44X63ZZ000AA"), 0, nullptr), -1);
    // Tells a cancelled box from a call that returned -1 without showing one.
    QVERIFY(seen);
}

void TestReviewGallery::startPage() {
    TRecentReviews recent;
    // Set before the first AddReview, so the list is tied to this session's path when entries
    // arrive.
    recent.SectionName = m_s->path();
    RecentReviews = &recent;
    recent.AddReview("S44X64ZZ000AA");  // the longest type: "Cargo Tank Facility Review"
    recent.AddReview("S44X6AZZ000AA");
    recent.AddReview("S44X63ZZ000AA");
    recent.AddReview("S44X61ZZ000AA");
    // The page as the main window shows it: the commands its task links run
    // are there (the help's picture shows the links live).
    const QStringList commands{
        "acNew",          "acManageReviewsAudits", "acExportEmail",      "acQuickBackup",
        "acQuickRestore", "acExportZOLTA",         "acZoltaUploadErrors"};
    // Remembers just the commands this slot registers, so those that were there before survive the
    // clean-up below.
    QStringList added;
    for (const QString& c : commands)
        if (!CommandRegistry::hasCommand(c)) {
            // An empty handler is enough, because the links only need the command to exist and are
            // not clicked here.
            CommandRegistry::registerCommand(c, [] {});
            added << c;
        }
    QPointer<TfrmStartPage> page;
    Gallery::row("TfrmStartPage", "Start Page", [&page] {
        page = new TfrmStartPage(nullptr, true, true);
        page->resize(1000, 700);
        page->ShowForm();
        return static_cast<QWidget*>(page.data());
    });
    // Must run while the commands are still registered. A missing label fails the check as well as
    // a disabled one.
    if (page)
        QVERIFY2(page->findChild<QLabel*>(QStringLiteral("Label29")) &&
                     page->findChild<QLabel*>(QStringLiteral("Label29"))->isEnabled(),
                 "the start page's task links are greyed");
    // The page goes first, while the commands and the recent list it was built with still exist.
    delete page.data();
    for (const QString& c : added) CommandRegistry::unregisterCommand(c);
    // The list is a local variable, so the global pointer must not outlive this function.
    RecentReviews = nullptr;
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestReviewGallery)
#include "tst_gallery.moc"
