// Every worksheet and its record dialogs, opened as a user opens them (the
// review window's Worksheets menu, a list's Edit) on the sample reviews of
// each worksheet, and left every way: see WindowExits.h.
#include <QTest>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "SampleWorksheets.h"
#include "WindowExits.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/shell/TfrmRavlo.h"
#include "review/window/TfrmMdiReview.h"

using WindowExits::Way;
using WindowExits::Window;
using namespace SampleWorksheets;

namespace {
// The ways out that a dialog row tries unless it names its own list. Rows built without the dialog
// helper don't use it and keep whatever default Window gives.
const QList<Way> kAll = {Way::Cancel, Way::Escape, Way::TitleBar, Way::Ok};
// Closing a worksheet is its save: the first close stores its header row and
// counts; from then on every way out must leave them as they are.
const QString kSaves = QStringLiteral("closing a worksheet saves its header and counts");
}  // namespace

// Builds a table of windows in windows_data() and runs one entry per data row in windows(). An
// entry doesn't hold an open window but closures: prepare brings the program to the state before
// the window, open brings the window up. Both reach the program through m_shell and run only when
// the row does.
class TestWorksheetExits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windows_data();
    void windows();

private:
    // The open worksheet of sheet, if it is the window in front.
    QWidget* openSheet(const Sheet& sheet);
    // The review of sheet open, and no worksheet.
    void reviewOnly(const Sheet& sheet);
    // The worksheet open (opening it stores what it stores on opening).
    std::function<void()> sheetOpen(const Sheet& sheet);
    // The Edit of the worksheet's list listName.
    std::function<void()> edit(const Sheet& sheet, const char* listName);
    // Made in initTestCase() and released in cleanupTestCase(), so all rows share one program. The
    // closures in m_windows capture this and use the shell when they run.
    std::unique_ptr<WindowExits::Shell> m_shell;
    // Filled by windows_data() and read again by windows(), so it has to outlive the building of
    // the data rows.
    QList<Window> m_windows;
};

void TestWorksheetExits::initTestCase() {
    m_shell = std::make_unique<WindowExits::Shell>();
}

void TestWorksheetExits::cleanupTestCase() {
    m_shell.reset();
}

QWidget* TestWorksheetExits::openSheet(const Sheet& sheet) {
    // Matches by class name over all subwindows and takes the first hit, whether or not it is the
    // active one. The result is null when no such worksheet is open.
    for (QMdiSubWindow* s : m_shell->main().mdiArea()->subWindowList())
        if (s->widget() && s->widget()->inherits(sheet.cls))
            return s->widget();
    return nullptr;
}

void TestWorksheetExits::reviewOnly(const Sheet& sheet) {
    // TSyncForm is matched as a base class too, so worksheets of any kind derived from it are
    // closed, not just this sheet's. subWindowList() returns a copy, so closing windows inside the
    // loop doesn't upset the iteration.
    for (QMdiSubWindow* s : m_shell->main().mdiArea()->subWindowList())
        if (s->widget() && s->widget()->inherits("TSyncForm"))
            WindowExits::closeAnswering(s->widget(), {QStringLiteral("TdlgConfirmSync.btnOk")});
    QVERIFY(m_shell->openReview(sheet.revKey));
}

std::function<void()> TestWorksheetExits::sheetOpen(const Sheet& sheet) {
    // The sheet is captured by value because the closure runs long after this call has returned.
    return [this, sheet] {
        // A worksheet that is already open is used as it stands, without closing and reopening it.
        if (openSheet(sheet))
            return;
        reviewOnly(sheet);
        frmMdiReview->action(QLatin1String(sheet.action))->trigger();
        // Keeps the event loop running until the worksheet appears or the wait times out.
        QTRY_VERIFY(openSheet(sheet));
    };
}

std::function<void()> TestWorksheetExits::edit(const Sheet& sheet, const char* listName) {
    // listName is kept as a bare pointer, so callers must pass a string that outlives the row, as
    // the literals below do.
    return [this, sheet, listName] {
        QWidget* w = openSheet(sheet);
        QVERIFY2(w, sheet.cls);
        auto* list = w->findChild<TbaseRavloBrowse*>(QLatin1String(listName));
        QVERIFY2(list, listName);
        // An empty list's dialog comes by Add.
        QAction* a = list->acEdit->isEnabled() ? list->acEdit : list->acAdd;
        // Triggering a disabled action does nothing, so without this check the failure would show
        // only later, as a dialog that never came.
        QVERIFY2(a->isEnabled(), listName);
        a->trigger();
    };
}

void TestWorksheetExits::windows_data() {
    m_windows.clear();
    const auto worksheet = [this](const Sheet& sheet) {
        // The worksheet is itself the window under test, so prepare closes any open one and leaves
        // opening it to open.
        m_windows << Window{.name = QLatin1String(sheet.cls),
                            .cls = sheet.cls,
                            .prepare = [this, sheet] { reviewOnly(sheet); },
                            .open =
                                [sheet] {
                                    QAction* a = frmMdiReview->action(QLatin1String(sheet.action));
                                    QVERIFY2(a && a->isEnabled(), sheet.action);
                                    a->trigger();
                                },
                            .revKey = sheet.revKey,
                            .presses = {QStringLiteral("TdlgConfirmSync.btnOk")},
                            .settle = kSaves};
    };
    const auto dialog = [this](const Sheet& sheet, const char* listName, const char* cls,
                               QList<Way> ways = kAll, const QString& why = {}) {
        // The name joins class and list, as in "TdlgPostAccident, brwPostAccident". sheetOpen()
        // and edit() only return closures here; nothing opens while the table is built.
        m_windows << Window{
            .name = QStringLiteral("%1, %2").arg(QLatin1String(cls), QLatin1String(listName)),
            .cls = cls,
            .prepare = sheetOpen(sheet),
            .open = edit(sheet, listName),
            .ways = ways,
            .why = why,
            .revKey = sheet.revKey};
    };
    worksheet(kDrug);
    dialog(kDrug, "brwPostAccident", "TdlgPostAccident");
    const QList<Way> noOk = {Way::Cancel, Way::Escape, Way::TitleBar};
    const QString byAdd = QStringLiteral(
        "the sample list is empty: the dialog comes by Add, "
        "and OK on an empty record is refused");
    dialog(kDrug, "brwPositiveRefused", "TdlgPositiveRefused", noOk, byAdd);
    dialog(kDrug, "brwSuspicion", "TdlgReasonableSuspicion", noOk, byAdd);
    dialog(kDrug, "brwPreEmployment", "TdlgPreEmployment");
    dialog(kDrug, "brwProgramQuestions", "TdlgViolationQuestions");
    worksheet(kDQ);
    dialog(kDQ, "brwQuestionsAnswers", "TdlgDQQuestions");
    m_windows << Window{
        .name = QStringLiteral("TdlgDQQuestionAnswers"),
        .cls = "TdlgDQQuestionAnswers",
        .prepare = sheetOpen(kDQ),
        .open = WindowExits::inside("TdlgDQQuestions", edit(kDQ, "brwQuestionsAnswers"),
                                    [] {
                                        QWidget* q = WindowExits::find("TdlgDQQuestions");
                                        auto* answers = q ? q->findChild<TbaseRavloBrowse*>(
                                                                QStringLiteral("brwAnswerList"))
                                                          : nullptr;
                                        // Unlike edit(), this doesn't fall back on Add: with no
                                        // answer to edit, nothing is triggered.
                                        if (answers && answers->acEdit->isEnabled())
                                            answers->acEdit->trigger();
                                    }),
        .revKey = kDQ.revKey,
        // The question dialog it runs inside comes back.
        .presses = {QStringLiteral("TdlgDQQuestions.")}};
    worksheet(kHours);
    worksheet(kHHG);
    dialog(kHHG, "brwHHGShipments", "TdlgShipment");
    dialog(kHHG, "brwHHGLossDamage", "TdlgLossDamage");
    dialog(kHHG, "brwHHGGeneralQuestions", "TdlgHHGGeneralQuestion");
    dialog(kHHG, "brwHHGQuestionsAnswers", "TdlgHHGQuestion");
    m_windows << Window{
        .name = QStringLiteral("TdlgHHGQuestionAnswer"),
        .cls = "TdlgHHGQuestionAnswer",
        .prepare = sheetOpen(kHHG),
        .open = WindowExits::inside("TdlgHHGQuestion", edit(kHHG, "brwHHGQuestionsAnswers"),
                                    [] {
                                        QWidget* q = WindowExits::find("TdlgHHGQuestion");
                                        auto* answers = q ? q->findChild<TbaseRavloBrowse*>(
                                                                QStringLiteral("brwAnswerList"))
                                                          : nullptr;
                                        if (answers && answers->acEdit->isEnabled())
                                            answers->acEdit->trigger();
                                    }),
        .revKey = kHHG.revKey,
        // The question dialog it runs inside comes back.
        .presses = {QStringLiteral("TdlgHHGQuestion.")}};
    worksheet(kAccident);
    dialog(kAccident, "brwAccidents", "TdlgAccident");
    worksheet(kHM);
    dialog(kHM, "brwHMGeneral", "TdlgHMGeneralQuestion");
    const QString noRows = QStringLiteral(
        "the sample review has none of these rows: Edit says "
        "so and opens nothing");
    // The empty list of ways must be written out, since leaving it off would mean kAll.
    dialog(kHM, "brwTraining", "TdlgHMTraining", {}, noRows);
    dialog(kHM, "brwShippingPapers", "TdlgHMShippingPaper", {}, noRows);
    // Comes last because it is handed the finished table; an entry appended after it would not be
    // in the list it receives.
    WindowExits::addRows(m_windows);
}

void TestWorksheetExits::windows() {
    WindowExits::runRow(m_windows);
}

QTEST_MAIN(TestWorksheetExits)
#include "tst_exits.moc"
