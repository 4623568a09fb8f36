// Every window of the review folder, opened as a user opens it on the shared
// sample reviews and left every way: see WindowExits.h.
#include <QTest>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

#include "ReviewFixture.h"
#include "WindowExits.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbasePartForm.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Table.h"
#include "platform/ui/DbGrid.h"
#include "review/window/TfrmMdiReview.h"

using WindowExits::Way;
using WindowExits::Window;

namespace {
// One violation of every source, Part B printed.
const QString kPartB = QStringLiteral("S44YEGZZ000AA");
// The same review that stands for type C in the list of windows below; it serves the rows that
// start from Part A or RCMD.
const QString kCompliance = QStringLiteral("S44X63ZZ000AA");

// Searches all levels below the review window and compares object names, which are not the class
// names: the part listed as TfrmPartB is found as "frmPartB". Returns null when no part has the
// name.
TbasePartForm* partNamed(const char* objectName) {
    // No review window is open, so there is no part to find.
    if (!frmMdiReview)
        return nullptr;
    for (TbasePartForm* p : frmMdiReview->findChildren<TbasePartForm*>())
        if (p && p->objectName() == QLatin1String(objectName))
            return p;
    return nullptr;
}

void showTab(const QString& caption) {
    WindowExits::showReviewTab(caption);
}

// The page of a part's page control, chosen as a click on its tab does.
void showPage(QWidget* part, const char* pages, const char* page) {
    auto* tabs = part->findChild<QTabWidget*>(QLatin1String(pages));
    // QVERIFY returns from the function it stands in, so a failure here ends the helper and not
    // its caller. The same holds for the other helpers and for the lambdas below.
    QVERIFY(tabs);
    tabs->setCurrentWidget(tabs->findChild<QWidget*>(QLatin1String(page)));
    // Lets the events queued by the change of page run, so that the page is laid out before a
    // caller clicks on it.
    QCoreApplication::processEvents();
}

// A double click on the row of grid whose column holds value.
void doubleClickRow(QWidget* part, const char* gridName, const QString& column,
                    const QString& value) {
    // A null part, as partNamed returns it, ends in the failed check below and not in a crash.
    auto* grid = part ? part->findChild<DbGrid*>(QLatin1String(gridName)) : nullptr;
    QVERIFY(grid && grid->isVisible());
    Dataset* ds = grid->datasetModel()->dataset();
    // Moves the dataset's own cursor; the grid's current index is expected to follow it. Column
    // and value go into the message, so a missing row can be told from a missing grid.
    QVERIFY2(ds->locate(column, value), qPrintable(column + " " + value));
    // The grid may take up the new record only after some events, so this waits for a valid index
    // instead of testing once.
    QTRY_VERIFY(grid->currentIndex().isValid());
    // visualRect gives viewport coordinates, and a row scrolled out of sight lies outside the
    // viewport. Without this step the double click could miss the row.
    grid->scrollTo(grid->currentIndex());
    const QRect r = grid->visualRect(grid->currentIndex());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Presses and releases the mouse over the named button, so the button must be on the page in
// front. A null part or an unknown name fails with the name as the message.
void click(QWidget* part, const char* name) {
    auto* b = part ? part->findChild<QAbstractButton*>(QLatin1String(name)) : nullptr;
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}
}  // namespace

// windows_data describes each window in a Window record: how to get ready, how to open it and
// which ways to leave it. WindowExits::addRows makes test rows of the records, and windows hands
// the same list to runRow. One shell serves all rows, so a record cannot count on what the row
// before it left open; its prepare step has to bring about the state it needs.
class TestReviewExits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windows_data();
    void windows();

private:
    // The review open with the part of tab shown.
    void review(const QString& key, const QString& tab);
    // Closes every MDI child but the review window and the start page.
    void closeLists();
    std::unique_ptr<WindowExits::Shell> m_shell;
    // Filled by windows_data and read again by windows for every row, so it must not change in
    // between. Its lambdas hold this and run long after windows_data has returned.
    QList<Window> m_windows;
};

void TestReviewExits::initTestCase() {
    m_shell = std::make_unique<WindowExits::Shell>();
}

void TestReviewExits::cleanupTestCase() {
    m_shell.reset();
}

// Opens the review first, since a tab can be shown only in an open review; if opening fails, the
// tab is not touched. Most prepare steps come through here.
void TestReviewExits::review(const QString& key, const QString& tab) {
    QVERIFY(m_shell->openReview(key));
    showTab(tab);
}

void TestReviewExits::closeLists() {
    // subWindowList returns a list of its own, so closing windows inside the loop does not disturb
    // it. inherits also accepts derived classes, and a subwindow without a widget is left alone.
    for (QMdiSubWindow* s : m_shell->main().mdiArea()->subWindowList())
        if (s->widget() && !s->widget()->inherits("TfrmMdiReview") &&
            !s->widget()->inherits("TfrmStartPage"))
            s->close();
    // A window that deletes itself on closing does so by a deferred delete, which processEvents
    // does not carry out by itself. It is sent here so that the closed lists are really gone
    // before the next search for a window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A closed list gives its command back by a posted message.
    QCoreApplication::processEvents();
}

// Only builds descriptions; no window is opened here. A record that lists fewer than the four ways
// gives the reason in why, and one with an empty list of ways stands for a window that is
// accounted for but not opened by this test.
void TestReviewExits::windows_data() {
    // Starts from an empty list, so a second call does not add the records twice.
    m_windows.clear();
    // Returns the step instead of doing it. Key and tab are captured by value because the
    // arguments of this call are gone by the time the row runs.
    const auto onTab = [this](const QString& key, const QString& tab) {
        return [this, key, tab] { review(key, tab); };
    };
    // Part B has pages of its own, so the tab is shown first and the page after it. page is kept
    // as a plain pointer, which is fine for the string literals passed below but would not be for
    // a temporary string.
    const auto partB = [this](const char* page) {
        return [this, page] {
            review(kPartB, QStringLiteral("Part B"));
            showPage(partNamed("frmPartB"), "pgcPartB", page);
        };
    };
    // The action is looked up when the row runs, not when the record is built, because the review
    // window does not exist until prepare has opened it.
    const auto reviewAction = [](const char* name) {
        return [name] {
            QAction* a = frmMdiReview ? frmMdiReview->action(QLatin1String(name)) : nullptr;
            // trigger does nothing on a disabled action, so without this check a row would fail
            // later, with no hint of the cause.
            QVERIFY2(a && a->isEnabled(), name);
            a->trigger();
        };
    };
    // The same for actions of the main window, which are there without a review: starting a new
    // review or opening the custom lists.
    const auto mainAction = [this](const char* name) {
        return [this, name] {
            QAction* a = m_shell->main().action(QLatin1String(name));
            QVERIFY2(a && a->isEnabled(), name);
            a->trigger();
        };
    };
    // The Edit of a list embedded in a part, or of a list window in front.
    const auto listEdit = [](const char* part, const char* list) {
        // With a part the named list is sought inside that part; with a null part the search
        // starts from an open list window.
        return [part, list] {
            QWidget* host = part ? static_cast<QWidget*>(partNamed(part))
                                 : WindowExits::find("TbaseRavloBrowse");
            auto* l = host ? host->findChild<TbaseRavloBrowse*>(QLatin1String(list)) : nullptr;
            // The host may itself be the list, which findChild does not report because it looks
            // only at children. If the host is something else, the cast gives null and the check
            // below names the list.
            if (!l)
                l = qobject_cast<TbaseRavloBrowse*>(host);
            QVERIFY2(l && l->acEdit->isEnabled(), list);
            l->acEdit->trigger();
        };
    };
    const QList<Way> all = {Way::Cancel, Way::Escape, Way::TitleBar, Way::Ok};
    // Closing the review window checks the part shown and stores its status.
    const QString checks = QStringLiteral("leaving checks the part shown and stores its status");

    // The review window of every type, as the review list opens it.
    for (const auto& [type, key] :
         QList<std::pair<const char*, const char*>>{{"A-N", "S44X60ZZ000AA"},
                                                    {"A-P", "S44X61ZZ000AA"},
                                                    {"A-R", "S44X62ZZ000AA"},
                                                    {"C", "S44X63ZZ000AA"},
                                                    {"F", "S44X64ZZ000AA"},
                                                    {"G", "S44X65ZZ000AA"},
                                                    {"H", "S44X66ZZ000AA"},
                                                    {"I", "S44X67ZZ000AA"},
                                                    {"J", "S44X68ZZ000AA"},
                                                    {"K", "S44X69ZZ000AA"},
                                                    {"N-S", "S44X6AZZ000AA"}}) {
        // A copy for the lambda to hold, since open runs after the loop and its list are gone.
        const QString revKey = QLatin1String(key);
        // Any open review is closed first, so that open has to create the window anew. The type in
        // the name keeps the eleven rows of the same class apart.
        m_windows << Window{.name = QStringLiteral("TfrmMdiReview %1").arg(QLatin1String(type)),
                            .cls = "TfrmMdiReview",
                            .prepare = [this] { m_shell->closeReview(); },
                            .open = [revKey] { shellHooks().openReview(revKey); },
                            .revKey = revKey,
                            .settle = checks};
    }
    // These have no window of their own to close, so they get a name and a reason but no class and
    // no step to open them.
    for (const char* part :
         {"TfrmRevPartA", "TfrmPartB", "TFrmSAQuest2004", "TfrmQuestions", "TfrmRcmd", "TfrmPartC",
          "TfrmPartCSA", "TfrmCTFRData", "TfrmInactive", "TfrmReviewAddresses"})
        m_windows << Window{.name = QLatin1String(part),
                            .ways = {},
                            .why = QStringLiteral("a part embedded in the review window: it "
                                                  "goes every way the review window goes")};
    // The records are appended in one chain. Designated initialisers must keep the order in which
    // Window declares its members: a field may be left out, but not moved.
    m_windows
        << Window{.name = QStringLiteral("TdlgValidationErrors"),
                  .cls = "TdlgValidationErrors",
                  .prepare = onTab(kCompliance, QStringLiteral("Part A")),
                  .open = reviewAction("acCheckAllData"),
                  .revKey = kCompliance,
                  .staysHidden = true,
                  .settle = QStringLiteral("the check stores the statuses it finds")}
        << Window{.name = QStringLiteral("TwizStartNewReview, new review"),
                  .cls = "TwizStartNewReview",
                  .prepare = [this] { m_shell->closeReview(); },
                  .open = mainAction("acNew"),
                  .tables = {QStringLiteral("REVIEW")}}
        << Window{.name = QStringLiteral("TwizStartNewReview, change of type"),
                  .cls = "TwizStartNewReview",
                  .prepare = onTab(QStringLiteral("S44X6AZZ000AA"), QStringLiteral("Part A")),
                  .open = reviewAction("acChangeReviewType"),
                  .revKey = QStringLiteral("S44X6AZZ000AA"),
                  .settle = QStringLiteral("the review is loaded again, which checks its parts")}
        << Window{.name = QStringLiteral("TfrmPartBDet, a stored violation"),
                  .cls = "TfrmPartBDet",
                  .prepare = partB("tsSelected"),
                  .open =
                      [] {
                          // kPartB holds a violation of each source, so a row with source US is
                          // there to be found. It is already stored, unlike the one in the next
                          // record.
                          doubleClickRow(partNamed("frmPartB"), "wwDBGrid1",
                                         QStringLiteral("SOURCE"), QStringLiteral("US"));
                      },
                  .ways = {Way::TitleBar},
                  .why = QStringLiteral("Cancel (and Escape with it) is off for a stored "
                                        "violation; OK stores it"),
                  .revKey = kPartB}
        << Window{.name = QStringLiteral("TfrmPartBDet, a violation taken from the list"),
                  .cls = "TfrmPartBDet",
                  .prepare = partB("tsFederal"),
                  .open =
                      [] {
                          // This grid lists sections to choose from, on the page that prepare has
                          // put in front. The violation is new to the review, so the limits of a
                          // stored one do not apply.
                          doubleClickRow(partNamed("frmPartB"), "dbGridF",
                                         QStringLiteral("SECTION1"), QStringLiteral("392.2"));
                      },
                  .revKey = kPartB}
        << Window{.name = QStringLiteral("TfrmMsgBtns, Part B's Add"),
                  .cls = "TfrmMsgBtns",
                  .prepare = partB("tsSelected"),
                  .open = [] { click(partNamed("frmPartB"), "btnAdd"); },
                  .revKey = kPartB}
        << Window{.name = QStringLiteral("TdlgLocate, Part B's Search"),
                  .cls = "TdlgLocate",
                  .prepare = partB("tsFederal"),
                  .open = [] { click(partNamed("frmPartB"), "btnSearch"); },
                  .revKey = kPartB}
        << Window{.name = QStringLiteral("TdlgLocate, the recommendations' Search"),
                  .cls = "TdlgLocate",
                  .prepare = onTab(kCompliance, QStringLiteral("RCMD")),
                  .open = [] { click(partNamed("frmRcmd"), "btnSearch"); },
                  .revKey = kCompliance}
        << Window{.name = QStringLiteral("TdlgRcmdEdit"),
                  .cls = "TdlgRcmdEdit",
                  .prepare = onTab(kCompliance, QStringLiteral("RCMD")),
                  .open =
                      [] {
                          QWidget* rcmd = partNamed("frmRcmd");
                          // The grid must be on the page in front before it can take the double
                          // click.
                          showPage(rcmd, "pgcRcmd", "tsStandard");
                          auto* grid = rcmd->findChild<DbGrid*>(QStringLiteral("dbgStdRcmd"));
                          // In an empty grid index(0, 1) would be invalid and the double click
                          // would have no cell to land on.
                          QVERIFY(grid && grid->model()->rowCount() > 0);
                          // Aims at the first row, second column. The viewport is the target
                          // because a scroll area receives its mouse events there.
                          QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                                             grid->visualRect(grid->model()->index(0, 1)).center());
                      },
                  .ways = all,
                  .revKey = kCompliance,
                  .ok = QStringLiteral("btnOk")}
        << Window{.name = QStringLiteral("TfrmCarrClass"),
                  .cls = "TfrmCarrClass",
                  .prepare = onTab(kCompliance, QStringLiteral("Part A")),
                  .open =
                      [] {
                          // The lookup works because prepare has already opened the review on Part
                          // A.
                          auto* memo =
                              partNamed("frmRevPartA")
                                  ->findChild<QAbstractScrollArea*>(QStringLiteral("memClass"));
                          QVERIFY(memo);
                          // Only a press is sent, with no release, while the cargo memo of the
                          // next record gets a full click.
                          QTest::mousePress(memo->viewport(), Qt::LeftButton);
                      },
                  .ways = {Way::Ok},
                  .why = QStringLiteral("the picker has only OK: no Cancel, no close button"),
                  .revKey = kCompliance}
        << Window{.name = QStringLiteral("TfrmSelCargo"),
                  .cls = "TfrmSelCargo",
                  .prepare = onTab(kCompliance, QStringLiteral("Part A")),
                  .open =
                      [] {
                          auto* memo =
                              partNamed("frmRevPartA")
                                  ->findChild<QAbstractScrollArea*>(QStringLiteral("memCargo"));
                          QVERIFY(memo);
                          // The point lies near the top left corner; without it the click would go
                          // to the middle of the viewport.
                          QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
                      },
                  .ways = {Way::Ok},
                  .why = QStringLiteral("the picker has only OK: no Cancel, no close button"),
                  .revKey = kCompliance,
                  .staysHidden = true}
        << Window{.name = QStringLiteral("TdlgSelectItems"),
                  .cls = "TdlgSelectItems",
                  // Add of the driver and vehicle page, clicked where the user
                  // sees it: a page not shown gives its buttons no room.
                  .prepare =
                      [this] {
                          // onTab would stop at Part A with whichever of its pages is in front, so
                          // this row needs a second step.
                          review(kCompliance, QStringLiteral("Part A"));
                          showPage(partNamed("frmRevPartA"), "pgcPartA", "tsDriverVehicle");
                      },
                  .open = [] { click(partNamed("frmRevPartA"), "SpeedButton1"); },
                  .revKey = kCompliance}
        << Window{.name = QStringLiteral("TdlgAddressTypes"),
                  .cls = "TbaseForm",
                  .prepare = onTab(kCompliance, QStringLiteral("Part A")),
                  .open =
                      [] {
                          // This action is a child of the part, so it is sought there and not
                          // through the review window as reviewAction does.
                          auto* a = partNamed("frmRevPartA")
                                        ->findChild<QAction*>(QStringLiteral("acCopyAddress"));
                          QVERIFY(a);
                          a->trigger();
                      },
                  .revKey = kCompliance}
        << Window{.name = QStringLiteral("TbrwManageSubjects"),
                  .cls = "TbrwManageSubjects",
                  .prepare = [this] { m_shell->closeReview(); },
                  .open = mainAction("acManageReviewsAudits"),
                  .tables = {QStringLiteral("REVIEW")}}
        << Window{.name = QStringLiteral("TbrwDrivers"),
                  .cls = "TbrwDrivers",
                  .prepare = onTab(QStringLiteral("ZZ0000-03201"), QStringLiteral("Part A")),
                  .open = reviewAction("acDrivers"),
                  .revKey = QStringLiteral("ZZ0000-03201")}
        << Window{.name = QStringLiteral("TbrwViolationsDiscovered"),
                  .cls = "TbrwViolationsDiscovered",
                  .prepare = onTab(kCompliance, QStringLiteral("Part A")),
                  .open = reviewAction("acViolationsDiscovered"),
                  .revKey = kCompliance}
        << Window{.name = QStringLiteral("TfrmListAllNotes"),
                  .cls = "TfrmListAllNotes",
                  .prepare = onTab(QStringLiteral("ZZ0000-06001"), QStringLiteral("Part A")),
                  .open = reviewAction("acNotesAll"),
                  .revKey = QStringLiteral("ZZ0000-06001"),
                  .settle = QStringLiteral("opening tidies the review's notes (a duplicate goes) "
                                           "and ticks every note")}
        << Window{.name = QStringLiteral("TMainForm, a section's note"),
                  .cls = "TMainForm",
                  .prepare = onTab(QStringLiteral("ZZ0000-06001"), QStringLiteral("Part A")),
                  .open = reviewAction("acNotesCurrentSection"),
                  .ways = {Way::Cancel, Way::TitleBar},
                  .why = QStringLiteral("Escape is a key of the text it edits"),
                  .revKey = QStringLiteral("ZZ0000-06001"),
                  .cancel = QStringLiteral("FileExitCmd")}
        << Window{.name = QStringLiteral("TdlgSpellCheckReview"),
                  .cls = "TdlgSpellCheckReview",
                  .prepare = onTab(QStringLiteral("ZZ0000-06001"), QStringLiteral("Part A")),
                  .open = reviewAction("acSpellCheckReview"),
                  .revKey = QStringLiteral("ZZ0000-06001"),
                  .settle = QStringLiteral("afterwards the fourth part is checked and its "
                                           "status stored")}
        << Window{.name = QStringLiteral("TfrmViolationTemplates, TdlgViolationTemplates"),
                  .ways = {},
                  .why = QStringLiteral("Tools > Violation Sync. stays off, so nothing opens "
                                        "them (tst_violationtemplates opens them itself)")}
        << Window{.name = QStringLiteral("brwCustomViolations"),
                  .cls = "TbaseRavloBrowse",
                  .open = mainAction("acCustomViolations"),
                  .tables = {QStringLiteral("VIOLCM")}}
        << Window{.name = QStringLiteral("brwCustomRec"),
                  .cls = "TbaseRavloBrowse",
                  .open = mainAction("acCustomRecommendations"),
                  .tables = {QStringLiteral("RCMDCUST")}}
        << Window{.name = QStringLiteral("TfrmStartPage"),
                  .cls = "TfrmStartPage",
                  .prepare =
                      [this] {
                          m_shell->closeReview();
                          // The page may or may not be open at this point, depending on the rows
                          // before; it is closed only if found.
                          if (QWidget* page = WindowExits::find("TfrmStartPage"))
                              page->close();
                          // Removes the closed page at once, so that the search after
                          // acRavloCentral cannot meet the old one.
                          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                      },
                  .open = mainAction("acRavloCentral"),
                  .ways = {Way::TitleBar},
                  .why = QStringLiteral("the start page has no Close button and no Escape"),
                  .tables = {QStringLiteral("REVIEW")}};
    // The record dialogs of the lists above, opened by their Edit.
    for (const auto& [part, list, cls, revKey] :
         QList<std::tuple<const char*, const char*, const char*, QString>>{
             {"frmCTFRData", "brwRegistered", "TdlgCtfrRegistered", "S44X64ZZ000AA"},
             {"frmCTFRData", "brwAuthorized", "TdlgCtfrAuthorized", "S44X64ZZ000AA"},
             {"frmCTFRData", "brwEngineers", "TdlgCtfrEngineers", "S44X64ZZ000AA"},
             {"frmCTFRData", "brwOtherPers", "TdlgCtfrOtherPersonnel", "S44X64ZZ000AA"},
             {"frmCTFRData", "brwEngInfo", "TdlgCtfrEngInfo", "S44X64ZZ000AA"}}) {
        const QString key = revKey;
        // All five lists sit on the CTFR tab of one review, the one used for type F above, so the
        // records differ only in the list whose Edit is triggered and the dialog it brings.
        m_windows << Window{.name = QLatin1String(cls),
                            .cls = cls,
                            .prepare = onTab(key, QStringLiteral("CTFR")),
                            .open = listEdit(part, list),
                            .ways = all,
                            .revKey = key};
    }
    // Describes a dialog that is reached through a list window: prepare opens the list, open
    // triggers a command in it. This lambda may capture by reference because it is called only
    // inside this function; the two steps it builds run later and therefore copy what they need.
    const auto listDialog =
        [&](const char* cls, std::function<void()> openList, const char* listClass,
            const QString& revKey, const QStringList& tables, const char* command = "acEdit",
            QList<Way> ways = {Way::Cancel, Way::Escape, Way::TitleBar, Way::Ok},
            const QString& why = {}) {
            m_windows << Window{
                .name = QLatin1String(cls),
                .cls = cls,
                .prepare =
                    [this, openList, listClass, revKey] {
                        // The custom lists are opened from the main window and belong to no
                        // review, so their key is left empty and no review is opened.
                        if (!revKey.isEmpty())
                            review(revKey, QStringLiteral("Part A"));
                        // Both custom lists are of class TbaseRavloBrowse. One left open by an
                        // earlier row would be found in place of the list opened next.
                        closeLists();
                        openList();
                        // The list may need some events before it appears, so the search is
                        // repeated until it succeeds or times out.
                        QTRY_VERIFY(WindowExits::find(listClass));
                    },
                .open =
                    [listClass, command] {
                        QWidget* host = WindowExits::find(listClass);
                        // The window found is either a list itself or a host with a list inside;
                        // the second case is tried only when the cast fails.
                        auto* l = qobject_cast<TbaseRavloBrowse*>(host);
                        if (!l && host)
                            l = host->findChild<TbaseRavloBrowse*>();
                        QAction* a = l ? l->findChild<QAction*>(QLatin1String(command)) : nullptr;
                        // Covers three failures at once: no list, no such command and a command
                        // that is off. The message is the class of the list.
                        QVERIFY2(a && a->isEnabled(), listClass);
                        a->trigger();
                    },
                .ways = ways,
                .why = why,
                .revKey = revKey,
                .tables = tables};
        };
    // Uses the review of the TbrwDrivers record above, whose list this dialog is opened from.
    listDialog("TdlgDrivers", reviewAction("acDrivers"), "TbrwDrivers",
               QStringLiteral("ZZ0000-03201"), {});
    // No review is given, so the table the dialog writes to is named instead.
    listDialog("TdlgCustomViolations", mainAction("acCustomViolations"), "TbaseRavloBrowse", {},
               {QStringLiteral("VIOLCM")});
    // The sample custom list is empty: its dialog comes by Add.
    listDialog("TdlgCustomRecommendation", mainAction("acCustomRecommendations"),
               "TbaseRavloBrowse", {}, {QStringLiteral("RCMDCUST")}, "acAdd",
               {Way::Cancel, Way::Escape, Way::TitleBar},
               QStringLiteral("OK on an empty new record is refused (tst_rcmdwindow)"));
    // Records without ways again: each reason tells what the window would need and which test
    // opens it.
    m_windows << Window{.name = QStringLiteral("TdlgViolationsDiscovered"),
                        .ways = {},
                        .why = QStringLiteral("the sample reviews have no table of violations "
                                              "row; tst_violationsdiscovered adds and leaves one")}
              << Window{.name = QStringLiteral("TfrmLocal"),
                        .ways = {},
                        .why = QStringLiteral("needs the locally defined field files "
                                              "(tst_localfields)")}
              << Window{.name = QStringLiteral("TfrmHMEdit"),
                        .ways = {},
                        .why = QStringLiteral("opened from Part A's HM grid of a review that "
                                              "carries hazardous materials (tst_partapages)")};
    // Has to stay after the last record, because the rows are made from the list as it stands
    // here.
    WindowExits::addRows(m_windows);
}

void TestReviewExits::windows() {
    // Gets the whole list and no row number, so runRow works out by itself which record belongs to
    // the current row.
    WindowExits::runRow(m_windows);
}

QTEST_MAIN(TestReviewExits)
#include "tst_exits.moc"
