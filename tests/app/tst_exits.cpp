// Every window of the shell, opened as a user opens it (the main window's
// commands, a list's Edit and tools) and left every way: see WindowExits.h.
#include <QTest>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "WindowExits.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/RavloGlobals.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/TApplicationOptions.h"
#include "app/shell/TfrmRavlo.h"

using WindowExits::Way;
using WindowExits::Window;

namespace {
// Offered to the rows whose dialogs may also be left by OK. A row that leaves .ways out takes what
// Window declares by default. A row with an empty .ways gives its reason in .why.
const QList<Way> kAll = {Way::Cancel, Way::Escape, Way::TitleBar, Way::Ok};
}  // namespace

// One shell serves every row, so a list window opened by one row can still be open for a later
// one. The rows are built in windows_data() and run in windows(), with m_windows carrying them
// from one to the other.
class TestAppExits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windows_data();
    void windows();

private:
    void command(const char* name);
    // The list window a command opens, opened once and kept for its dialogs.
    TbaseRavloBrowse* list(const char* command, const char* objectName);
    // The openers kept in m_windows reach the shell through this pointer when they run, so it must
    // live until the last row is done.
    std::unique_ptr<WindowExits::Shell> m_shell;
    // A member and not a local of windows_data(), because the openers are called from windows(),
    // after windows_data() has returned.
    QList<Window> m_windows;
};

void TestAppExits::initTestCase() {
    m_shell = std::make_unique<WindowExits::Shell>();
}

void TestAppExits::cleanupTestCase() {
    m_shell.reset();
}

// A failed check in here returns only from this helper. The caller goes on, so it has to test for
// itself whether the window came up.
void TestAppExits::command(const char* name) {
    QAction* a = m_shell->main().action(QLatin1String(name));
    QVERIFY2(a, name);
    // The public edition hides the agency's lists: their command runs what
    // the agency edition's menu item runs.
    if (PublicEdition() && !a->isVisible()) {
        QVERIFY2(CommandRegistry::runCommand(QLatin1String(name)), name);
        return;
    }
    // A user cannot pick a disabled command, so a row must not reach its window through one
    // either.
    QVERIFY2(a->isEnabled(), name);
    a->trigger();
}

// Gives the open list of that object name, or runs the command and looks once more. The result is
// null when the command failed or brought no such list, and callers must check it.
TbaseRavloBrowse* TestAppExits::list(const char* commandName, const char* objectName) {
    QMdiArea* area = m_shell->main().mdiArea();
    // Searches by object name because several lists share the class TbaseRavloBrowse. The
    // subwindows are read afresh at each call, so the second search sees a list that the command
    // has just added.
    const auto find = [area, objectName]() -> TbaseRavloBrowse* {
        for (QMdiSubWindow* s : area->subWindowList())
            if (auto* l = qobject_cast<TbaseRavloBrowse*>(s->widget());
                l && l->objectName() == QLatin1String(objectName))
                return l;
        return nullptr;
    };
    if (TbaseRavloBrowse* open = find()) {
        // The list was found as the widget of a subwindow, so its parent is that subwindow.
        // Activating it puts the list in front, as for a user who is about to work in it.
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(open->parentWidget()));
        return open;
    }
    command(commandName);
    return find();
}

void TestAppExits::windows_data() {
    // Captures the name as a pointer, so callers must pass string literals, which outlive this
    // function. Nothing is opened until the row runs.
    const auto byCommand = [this](const char* name) { return [this, name] { command(name); }; };
    // A list of the main window and the dialog its Edit opens.
    const auto listAndDialog = [&](const char* commandName, const char* listName,
                                   const char* dialogClass, const QString& table,
                                   const char* listClass = "TbaseRavloBrowse") {
        // Builds openers for the actions of one list. The list is looked up inside the inner
        // lambda, when the row runs, so each row works whether or not an earlier one left the list
        // open.
        const auto action = [this, commandName, listName](const char* actionName) {
            return [this, commandName, listName, actionName] {
                TbaseRavloBrowse* l = list(commandName, listName);
                QVERIFY2(l, listName);
                QAction* a = l->findChild<QAction*>(QLatin1String(actionName));
                QVERIFY2(a && a->isEnabled(), actionName);
                a->trigger();
            };
        };
        // Adds two rows for each call. The one for acUsers adds brwUsers, opened by the command,
        // and TdlgUsers, opened by triggering acEdit on that list.
        m_windows << Window{.name = QLatin1String(listName),
                            .cls = listClass,
                            .open = byCommand(commandName),
                            .tables = {table}}
                  << Window{.name = QLatin1String(dialogClass),
                            .cls = dialogClass,
                            .open = action("acEdit"),
                            .ways = kAll,
                            .tables = {table}};
        // Handed back so that a caller can add rows for other actions of the same list, as the
        // list tools below do.
        return action;
    };
    // Filling starts from an empty list, so that a repeated call would not double the rows.
    m_windows.clear();
    m_windows << Window{.name = QStringLiteral("TfrmPref"),
                        .cls = "TfrmPref",
                        .open = byCommand("acPreferences"),
                        .ways = kAll,
                        .tables = {QStringLiteral("SILOG")}};
    // The only opener kept from these calls. It serves the Search, Filter, column and print rows
    // further down.
    const auto users = listAndDialog("acUsers", "brwUsers", "TdlgUsers", "SILOG", "TbrwUsers");
    listAndDialog("acLocations", "brwLocations", "TdlgQordaLocation", "QORDALOG");
    listAndDialog("acFieldAdministrators", "brwAdministrators", "TdlgFieldAdministrator",
                  "FIELD_ADMINISTRATORS");
    listAndDialog("acDocuments", "brwDocuments", "TdlgDocument", "DOCUMENTS");
    listAndDialog("acCountries", "brwCountries", "TdlgCountries", "ISO_COUNTRIES", "TbrwCountries");
    // The list tools, over the users list.
    m_windows << Window{.name = QStringLiteral("TdlgLocate, a list's Search"),
                        .cls = "TdlgLocate",
                        .open = users("acSearch"),
                        .tables = {QStringLiteral("SILOG")}}
              << Window{.name = QStringLiteral("TdlgFilter"),
                        .cls = "TdlgFilter",
                        .open = users("acFilter"),
                        .ways = kAll,
                        .tables = {QStringLiteral("SILOG")}}
              << Window{.name = QStringLiteral("TdlgConfigureColumns"),
                        .cls = "TdlgConfigureColumns",
                        .open = users("acCustomizeGridColumns"),
                        .ways = kAll,
                        .tables = {QStringLiteral("SILOG")}}
              << Window{.name = QStringLiteral("TdlgHtmlPrint"),
                        .cls = "TdlgHtmlPrint",
                        .open = users("acPrint"),
                        .why = QStringLiteral("OK prints; the browse tests print"),
                        .tables = {QStringLiteral("SILOG")}}
              << Window{.name = QStringLiteral("TfrmAbout"),
                        .cls = "TfrmAbout",
                        .open = byCommand("acHelpAbout")}
              << Window{.name = QStringLiteral("TdlgErrorMsg"),
                        .cls = "TdlgErrorMsg",
                        .open =
                            [this] {
                                // As an error that reaches the error handler shows it.
                                TApplicationOptions options;
                                // The options object lives only for this call, and its MainForm
                                // points at the shell's main window without owning it.
                                options.MainForm = &m_shell->main();
                                options.ExceptionHandling.LoggingEnabled = false;
                                bool handled = false;
                                options.HandleException(QStringLiteral("A test error."), {},
                                                        handled);
                            },
                        .cancel = QStringLiteral("btnContinue")}
              << Window{.name = QStringLiteral("TfrmRavlo"),
                        .ways = {},
                        .why = QStringLiteral("leaving the main window ends the program: "
                                              "tst_shellfaults closes it every way")}
              << Window{.name = QStringLiteral("TdlgProgress, TfrmProgress"),
                        .ways = {},
                        .why = QStringLiteral("progress windows go when their work ends; "
                                              "the user has no way out of them")}
              << Window{.name = QStringLiteral("TfrmShowLog, TdlgVars"),
                        .ways = {},
                        .why = QStringLiteral("shown only by an upgrade script while the "
                                              "program starts (tst_customsqlscript)")};
    // Comes after the last append, so that the test rows and the list windows() passes on hold the
    // same entries.
    WindowExits::addRows(m_windows);
}

void TestAppExits::windows() {
    // Passes the whole list and no index, so the current row has to be found from the running
    // test's own data tag.
    WindowExits::runRow(m_windows);
}

QTEST_MAIN(TestAppExits)
#include "tst_exits.moc"
