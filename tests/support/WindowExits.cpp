/*
 * Opens one window of the running program at a time, takes one way out of it and checks that the
 * window is gone and, unless the way was OK, that no edit is pending and the stored rows are as
 * they were. addRows turns a list of windows into test rows, runRow picks one and leave does the
 * work, taking a text dump of the rows before and after leaveOnce. Because opening a modal window
 * blocks, leaveOnce drives everything from a poll timer that keeps ticking inside the modal loop.
 * Shell builds the program around this and sets the globals, among them AppDatabase, that leave
 * relies on, so a Shell has to exist first. The remaining functions help tests to reach, nest and
 * close windows.
 */
#include "WindowExits.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "Controls.h"
#include "Gallery.h"
#include "ReviewFixture.h"
#include "app/admin/AdminLists.h"
#include "app/data/LostConnection.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseMdiChildForm.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/RavloStartup.h"
#include "app/shell/TfrmRavlo.h"
#include "exchange/ExchangeRegistration.h"
#include "platform/db/Database.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "reports/ReportRegistration.h"
#include "review/ReviewRegistration.h"
#include "review/window/TfrmMdiReview.h"
#include "worksheets/WorksheetRegistration.h"

namespace WindowExits {

// These names end up in the test row names and in the failure texts.
QString wayName(Way way) {
    switch (way) {
        case Way::Cancel:
            return QStringLiteral("Cancel");
        case Way::Escape:
            return QStringLiteral("Escape");
        case Way::TitleBar:
            return QStringLiteral("title bar");
        case Way::Ok:
            return QStringLiteral("OK");
    }
    // Reached only by a value outside the enumerators, which is possible because runRow casts a
    // plain int to Way.
    return {};
}

namespace {

// One stored value as comparable text. Null gets a mark of its own so that it differs from an
// empty string, bytes become hex (01 FF reads "01ff"), and times keep their milliseconds so that a
// change within one second still shows.
QString valueText(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODateWithMs);
    return v.toString();
}

// Every window the test may leave: top-level windows and MDI children.
QList<QWidget*> windows() {
    // MDI children are not top-level widgets, so they are added by hand. The form inside the frame
    // is listed, not the frame, because callers test the class of the form.
    QList<QWidget*> out = QApplication::topLevelWidgets();
    if (QMdiArea* area = TbaseMdiChildForm::mdiArea())
        for (QMdiSubWindow* s : area->subWindowList())
            if (s->widget())
                out << s->widget();
    return out;
}

// The MDI frame around w; none for a window of its own (a dialog owned by an
// MDI child is no part of its frame).
QMdiSubWindow* frameOf(QWidget* w) {
    // The walk stops at the first real window before testing it, which is what keeps a dialog
    // owned by an MDI child from being given that child's frame.
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (auto* f = qobject_cast<QMdiSubWindow*>(p))
            return f;
    return nullptr;
}

bool shown(QWidget* w) {
    if (!w || !w->isVisible())
        return false;
    QMdiSubWindow* f = frameOf(w);
    return !f || f->isVisible();
}

// Drops the mnemonic marks before captions are compared: "&Close " becomes "Close".
QString plainCaption(QString text) {
    return text.remove(QLatin1Char('&')).trimmed();
}

// A visible button, or else an enabled action, of that object name.
QObject* controlNamed(QWidget* window, const QString& name) {
    // Being visible is enough for a button here. A disabled one is returned too, but click() does
    // nothing on it, so the window stays open and that is what gets reported.
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>(name))
        if (b->isVisible())
            return b;
    for (QAction* a : window->findChildren<QAction*>(name))
        if (a->isEnabled())
            return a;
    return nullptr;
}

// The window's button of one of the captions, else one of its actions.
QObject* controlOf(QWidget* window, const QString& name, const QStringList& captions,
                   const QStringList& actions) {
    // A given name is binding: if no such control can be used the result is null, with no fallback
    // to the captions.
    if (!name.isEmpty())
        return controlNamed(window, name);
    // The order of the captions decides, not the order of the widgets: with Cancel before Close in
    // the list, a window that has both gets Cancel. findChildren also descends into dialogs the
    // window owns, and the comparison of window() keeps their buttons out.
    for (const QString& caption : captions)
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && b->window() == window->window() &&
                plainCaption(b->text()).compare(caption, Qt::CaseInsensitive) == 0)
                return b;
    for (const QString& action : actions)
        for (QAction* a : window->findChildren<QAction*>(action))
            if (a->isEnabled())
                return a;
    return nullptr;
}

// The window's Cancel or Close.
QObject* cancelOf(QWidget* window, const QString& name) {
    // An empty name means a search by caption first and by action name after that.
    return controlOf(window, name,
                     {QStringLiteral("Cancel"), QStringLiteral("Close"), QStringLiteral("Exit")},
                     {QStringLiteral("acCancel"), QStringLiteral("acClose"),
                      QStringLiteral("acExit"), QStringLiteral("acCloseReview")});
}

QObject* okOf(QWidget* window, const QString& name) {
    return controlOf(window, name, {QStringLiteral("OK")}, {QStringLiteral("acOk")});
}

// Returns once the connected slots have returned, so a press that opens a modal window blocks here
// until that window closes. The poll timers therefore post their presses instead of calling this
// directly. A null control is ignored.
void press(QObject* control) {
    if (auto* b = qobject_cast<QAbstractButton*>(control))
        b->click();
    else if (auto* a = qobject_cast<QAction*>(control))
        a->trigger();
}

// Answers the message boxes that come up: No, Cancel or OK (the choice that
// keeps things as they are), records their texts and the ones not allowed.
class Boxes {
public:
    // Both lists hold beginnings of box texts. A match in allowed makes the box expected but still
    // gets the cautious answer; a match in yes makes it expected and gets it answered Yes.
    Boxes(const QStringList& allowed, const QStringList& yes) : m_allowed(allowed), m_yes(yes) {}
    // Handles at most one new box a call; the poll timer calls it again for the next.
    void tick() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || box->property("answered").toBool())
                continue;
            // The answer is posted and comes later, so the mark stops the next tick from answering
            // or recording the same box twice.
            box->setProperty("answered", true);
            const QString text = box->text();
            bool allowed = false, yes = false;
            // Comparing only the beginning lets a text end in a varying part, such as a name or a
            // number.
            for (const QString& a : m_allowed) allowed = allowed || text.startsWith(a);
            for (const QString& a : m_yes) yes = yes || text.startsWith(a);
            if (!allowed && !yes)
                unexpected << text;
            // button() gives null for a choice the box lacks, so the loop below takes the first
            // one present: a box with Yes, No and Cancel gets No, one with just OK gets OK. A box
            // to be answered Yes that has no Yes button falls back to the same order.
            QAbstractButton* button = yes ? box->button(QMessageBox::Yes) : nullptr;
            for (QMessageBox::StandardButton b :
                 {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Close})
                if (!button)
                    button = box->button(b);
            // The button belongs to the box, so the guard on the box covers both.
            const QPointer<QMessageBox> guard(box);
            QTimer::singleShot(0, box, [guard, button] {
                if (!guard)
                    return;
                if (button)
                    button->click();
                else
                    guard->done(QMessageBox::Cancel);
            });
            return;
        }
    }
    // Texts of boxes that matched neither list; leaveOnce turns them into failures.
    QStringList unexpected;

private:
    QStringList m_allowed;
    QStringList m_yes;
};

// Names of the user tables, without views and system tables, that have a REVKEY column. The list
// is read once and kept while the same Database object asks; another object, or an empty result,
// causes a new read. The trim is there because the system tables pad names with blanks.
QStringList& revkeyTables(Database& db) {
    static QStringList tables;
    static Database* of = nullptr;
    if (of != &db || tables.isEmpty()) {
        of = &db;
        tables = db.strings(
            QStringLiteral("select trim(f.RDB$RELATION_NAME) from RDB$RELATION_FIELDS f "
                           "join RDB$RELATIONS r on r.RDB$RELATION_NAME = f.RDB$RELATION_NAME "
                           "where f.RDB$FIELD_NAME = 'REVKEY' and r.RDB$VIEW_BLR is null "
                           "and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 order by 1"));
    }
    return tables;
}

// One way out of one window: the state the poll timer moves through.
struct Run {
    Window* window = nullptr;
    Way way = Way::Cancel;
    QSet<QWidget*> before;  // windows there before it opened
    QSet<QWidget*> visibleBefore;
    // Becomes null by itself when the window is destroyed, which is how gone() notices it.
    QPointer<QWidget> target;
    QPointer<QMdiSubWindow> frame;
    // True until the opener returns. While it is true the poll is the only code that can end a
    // stuck modal loop.
    bool opening = true;
    // Set when the way out is posted, not when it has been taken, and also when waiting for the
    // window is given up.
    bool left = false;
    QElapsedTimer started;  // since the opener ran
    // Invalid until the way out is posted; restarted after each forced close to allow that one
    // another ten seconds.
    QElapsedTimer since;    // since the way out was taken
    QStringList failures;
};

// The shown window of the wanted class that this run brought up, the last one if several match. A
// window that is hidden rather than freed already exists on a second run, so for staysHidden it
// counts as new when it was not visible before.
QWidget* findTarget(const Run& run) {
    QWidget* found = nullptr;
    for (QWidget* w : windows()) {
        if (!w->inherits(run.window->cls) || !shown(w))
            continue;
        const bool fresh =
            !run.before.contains(w) || (run.window->staysHidden && !run.visibleBefore.contains(w));
        if (fresh)
            found = w;
    }
    return found;
}

// Runs from the event loop, a moment after the poll found the window, so the window may already be
// gone.
void takeWay(Run& run) {
    QWidget* w = run.target;
    if (!w)
        return;
    QWidget* top = w->window();
    switch (run.way) {
        case Way::Cancel:
        case Way::Ok: {
            QObject* control =
                run.way == Way::Ok ? okOf(w, run.window->ok) : cancelOf(w, run.window->cancel);
            // The window is still open after this; the waits in leaveOnce then run out and close
            // it.
            if (!control) {
                run.failures << QStringLiteral("no %1 button").arg(wayName(run.way));
                return;
            }
            press(control);
            return;
        }
        case Way::Escape: {
            // The key is sent straight to a widget, so the test does not depend on the window
            // system granting the activation.
            top->activateWindow();
            QApplication::setActiveWindow(top);
            if (run.frame && TbaseMdiChildForm::mdiArea())
                TbaseMdiChildForm::mdiArea()->setActiveSubWindow(run.frame);
            QWidget* focus = QApplication::focusWidget();
            // MDI children share one top-level window, so comparing window() cannot tell them
            // apart; the frame test does. If the focus is elsewhere, the key goes to the window
            // under test itself.
            if (!focus || focus->window() != top || (run.frame && !run.frame->isAncestorOf(focus)))
                focus = w;
            QTest::keyClick(focus, Qt::Key_Escape);
            return;
        }
        case Way::TitleBar:
            if (run.frame) {
                run.frame->close();  // the close button of the MDI frame
            } else if (QWindow* handle = top->windowHandle()) {
                // What the window system sends for the title bar's button.
                QCloseEvent close;
                QApplication::sendEvent(handle, &close);
            } else {
                top->close();
            }
            return;
    }
}

// An ordinary window is gone once it has been destroyed, so hiding it is not enough. One marked
// staysHidden only has to be invisible.
bool gone(const Run& run) {
    if (!run.target)
        return true;
    if (run.window->staysHidden)
        return !run.target->isVisible();
    return false;
}

}  // namespace

// Rows as sorted lines of "table: value|value". Tables with a REVKEY column contribute the rows of
// revKey, the ones in tables contribute their whole content. An empty revKey skips the first
// group.
QStringList dump(Database& db, const QString& revKey, const QStringList& tables) {
    QStringList lines;
    const auto add = [&](const QString& table, const QString& sql, const Params& params) {
        for (const QVariantList& row : db.rows(sql, params)) {
            QStringList values;
            for (const QVariant& v : row) values << valueText(v);
            lines << table + QStringLiteral(": ") + values.join(QLatin1Char('|'));
        }
    };
    if (!revKey.isEmpty())
        for (const QString& t : revkeyTables(db))
            add(t,
                QStringLiteral("select * from ") + db.checkedTable(t) +
                    QStringLiteral(" where REVKEY = :K"),
                {{QStringLiteral("K"), revKey}});
    for (const QString& t : tables)
        add(t, QStringLiteral("select * from ") + db.checkedTable(t), {});
    // The selects have no order of their own, so without the sort two equal states could compare
    // as different.
    lines.sort();
    return lines;
}

namespace {

// The lines only one side has, for a failure message.
QString difference(const QStringList& before, const QStringList& after) {
    // Compares as sets and shows at most four lines a side, cut to 160 characters. If one of two
    // identical rows goes, nothing is listed here; the row counts that leave puts in front still
    // show it.
    QStringList gone, came;
    const QSet<QString> a(before.cbegin(), before.cend()), b(after.cbegin(), after.cend());
    for (const QString& l : before)
        if (!b.contains(l))
            gone << QStringLiteral("- ") + l.left(160);
    for (const QString& l : after)
        if (!a.contains(l))
            came << QStringLiteral("+ ") + l.left(160);
    return (gone.mid(0, 4) + came.mid(0, 4)).join(QLatin1Char('\n'));
}

// Opens the window and takes the way out; the failures it met.
QStringList leaveOnce(Window& window, Way way) {
    // For a modal window, open() below returns only when the window has closed, so the timer has
    // to find it, leave it and deal with whatever comes up. For a modeless one open() returns at
    // once, and the same timer goes on working during the wait that follows.
    Run run;
    run.window = &window;
    run.way = way;
    // Taken before the opener runs, so that findTarget can tell the new window from those already
    // there.
    for (QWidget* w : windows()) {
        run.before.insert(w);
        if (shown(w))
            run.visibleBefore.insert(w);
    }
    Boxes boxes(window.boxes, window.yes);
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&run, &boxes] {
        // Boxes come first: one can be in the way both before the window appears and while it
        // closes.
        boxes.tick();
        if (!run.left) {
            QWidget* t = findTarget(run);
            if (!t) {
                // Some other modal window came instead, or none: the opener's
                // loop is ended so that the test goes on.
                if (run.started.elapsed() > 10000) {
                    run.failures << QStringLiteral("the window did not open");
                    run.left = true;
                    if (QWidget* modal = QApplication::activeModalWidget())
                        modal->close();
                }
                return;
            }
            QWidget* modal = QApplication::activeModalWidget();
            // A modal window of its own is up once its loop runs.
            if (modal && modal != t->window())
                return;
            run.target = t;
            run.frame = frameOf(t);
            // Set before the way out is taken, so that a later tick does not take it again.
            run.left = true;
            run.since.start();
            // Posted, not called: the way out may open a box whose loop runs inside it, and this
            // slot has to return before the timer can tick again and answer that box. With t as
            // context the call is dropped if t is destroyed first.
            QTimer::singleShot(0, t, [&run] { takeWay(run); });
            return;
        }
        // Another window that comes up on the way out.
        QWidget* modal = QApplication::activeModalWidget();
        // Message boxes are left to Boxes. Windows there beforehand and the window under test are
        // not newcomers, and the mark makes sure each newcomer is dealt with once.
        if (modal && modal->isVisible() && !qobject_cast<QMessageBox*>(modal) &&
            !run.before.contains(modal) && (!run.target || modal != run.target->window()) &&
            !modal->property("exitsAnswered").toBool()) {
            modal->setProperty("exitsAnswered", true);
            QObject* control = nullptr;
            bool leftAlone = false;
            // An entry is "Class.control" or just "Class". "TdlgX.btnOk" presses btnOk in a TdlgX,
            // while "TdlgX" alone gives an empty second part and means the window is expected and
            // is to be left as it is.
            for (const QString& p : run.window->presses)
                if (modal->inherits(qPrintable(p.section(u'.', 0, 0)))) {
                    leftAlone = p.section(u'.', 1).isEmpty();
                    if (!leftAlone)
                        control = controlNamed(modal, p.section(u'.', 1));
                }
            // The outer window of inside() needs such an entry: inside() closes it itself, and
            // without the entry it can be reported here as a window that came up.
            if (leftAlone)
                return;
            // Also the case when an entry matched the class but the control it names cannot be
            // found. Cancel is pressed after noting the failure, so that the run can go on.
            if (!control) {
                run.failures << QStringLiteral("a window came up: ") +
                                    QString::fromLatin1(modal->metaObject()->className());
                control = cancelOf(modal, {});
            }
            const QPointer<QWidget> guard(modal);
            QTimer::singleShot(0, modal, [guard, control] {
                if (control)
                    press(control);
                else if (guard)
                    guard->close();
            });
            return;
        }
        // What follows is for an opener that has not returned ten seconds after the way out was
        // posted. Once open() has returned, the wait after it takes over.
        if (!run.opening || !run.since.isValid() || run.since.elapsed() < 10000)
            return;
        // Inside the opener's loop long after the way out was taken.
        if (!gone(run)) {
            run.failures << QStringLiteral("the window is still open");
            // Gives the forced close ten seconds of its own. If the loop still runs then, the next
            // pass looks at whichever modal window is left.
            run.since.restart();
            if (auto* f = qobject_cast<TbaseForm*>(run.target.data()))
                f->setModalResult(mrCancel);
            else if (run.target)
                run.target->close();
            return;
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            run.failures << QStringLiteral("a modal window stayed: ") +
                                QString::fromLatin1(modal->metaObject()->className());
            run.since.restart();
            modal->close();
            return;
        }
        // With the window gone and no modal window left to close, nothing here can make open()
        // return, so no later test row could run; ending the process at least names the culprit.
        qFatal("%s / %s: the window went but the modal loop that ran it is still running",
               qPrintable(run.window->name), qPrintable(wayName(run.way)));
    });
    poll.start();
    run.started.start();
    window.open();
    run.opening = false;
    // Already true for a modal window that closed properly. For a modeless one this is where the
    // poll finds and leaves it.
    if (!QTest::qWaitFor([&run] { return run.left && (!run.target || gone(run)); }, 10000)) {
        if (!run.left)
            run.failures << QStringLiteral("the window did not open");
        else
            run.failures << QStringLiteral("the window is still open");
        if (run.target)
            run.target->close();
    }
    poll.stop();
    // Windows freed by deleteLater are destroyed here, before the checks below look for what is
    // left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // One last look, so that a box that came up late still has its text recorded.
    boxes.tick();
    if (run.target && !window.staysHidden &&
        !run.failures.contains(QStringLiteral("the window is still open")))
        run.failures << QStringLiteral("the window was hidden, not freed");
    if (QWidget* modal = QApplication::activeModalWidget())
        run.failures << QStringLiteral("a modal window is left: ") +
                            QString::fromLatin1(modal->metaObject()->className());
    for (const QString& b : boxes.unexpected) run.failures << QStringLiteral("a box said: ") + b;
    return run.failures;
}

}  // namespace

// Takes the window by reference because the settled mark has to outlast this call. Its checks
// return from this function on failure, so callers see a failure through the test's state, not
// through a result.
void leave(Window& window, Way way) {
    if (window.prepare) {
        window.prepare();
        // A failed check inside prepare returns only from prepare, so the failure has to be asked
        // for here.
        if (QTest::currentTestFailed())
            return;
    }
    Database& db = *AppDatabase;
    // Some windows are first opened and left once without comparing rows, so that what this first
    // visit stores is not counted against the way being tested. It is done once for a Window, by
    // its first way, and marked beforehand so that a failure is not repeated for its other ways.
    if (!window.settle.isEmpty() && !window.settled) {
        window.settled = true;
        const QStringList failures = leaveOnce(window, window.ways.first());
        QVERIFY2(failures.isEmpty(),
                 qPrintable(QStringLiteral("settling: ") + failures.join(QStringLiteral("; "))));
        // The settling visit may have used up what the first call set up.
        if (window.prepare)
            window.prepare();
    }
    // Read after preparing and settling, so that their changes belong to the starting state.
    const QStringList before = dump(db, window.revKey, window.tables);
    const QStringList pendingBefore = PendingEditNames(db);
    const QStringList failures = leaveOnce(window, way);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    // OK may store changes, so the rows are not compared; the window's own check, if it has one,
    // judges the result.
    if (way == Way::Ok) {
        if (window.after)
            window.after();
        return;
    }
    // What a window left pending would be written by the next save (the
    // windows still open keep their own).
    QStringList pending = PendingEditNames(db);
    for (const QString& p : pendingBefore) pending.removeAll(p);
    QVERIFY2(pending.isEmpty(),
             qPrintable(QStringLiteral("edits left pending in ") + pending.join(u',')));
    const QStringList after = dump(db, window.revKey, window.tables);
    QVERIFY2(after == before,
             qPrintable(QStringLiteral("stored rows changed (%1 rows, then %2), first the "
                                       "rows that went:\n")
                            .arg(before.size())
                            .arg(after.size()) +
                        difference(before, after)));
}

// Rows carry the index of the window, not the window, so runRow must be given the same list in the
// same order. A window with Cancel and Escape gives two rows, "name / Cancel" and "name / Escape".
void addRows(const QList<Window>& windows) {
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("way");
    for (int i = 0; i < windows.size(); ++i) {
        const Window& w = windows.at(i);
        // A window with no way to test still gets a row, with way -1, so that the test report
        // shows it as skipped together with the reason.
        if (w.ways.isEmpty()) {
            QTest::newRow(qPrintable(w.name)) << i << -1;
            continue;
        }
        for (Way way : w.ways)
            QTest::newRow(qPrintable(w.name + QStringLiteral(" / ") + wayName(way)))
                << i << int(way);
    }
}

void runRow(QList<Window>& windows) {
    QFETCH(int, window);
    QFETCH(int, way);
    // A reference, not a copy: the settled mark must reach the later rows of the same window.
    Window& w = windows[window];
    if (way < 0)
        QSKIP(qPrintable(w.why));
    leave(w, Way(way));
}

// ---- the program

Shell::Shell(const QString& remoteDatabase, const QString& password) {
    // The order matters: the fixture supplies the program folder, the settings go into that
    // folder, and only then are the data module and the main window created.
    m_fixture = std::make_unique<ReviewFixture>();
    ProgramFolder::setPath(m_fixture->folder());
    // Without a remote database name neither setting is written, so the password has no effect on
    // its own.
    if (!remoteDatabase.isEmpty()) {
        IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
        ini.writeString(QStringLiteral("General"), QStringLiteral("RemoteDatabase"),
                        remoteDatabase);
        ini.writeString(QStringLiteral("Database"), QStringLiteral("Password"), password);
    }
    // As the program block does it.
    static const bool registered = [] {
        RegisterReviewFolder();
        RegisterWorksheetsFolder();
        RegisterReportsFolder();
        RegisterExchangeFolder();
        RegisterAdminCommands();
        return true;
    }();
    Q_UNUSED(registered);
    m_dm = std::make_unique<TdmRavloFrm>();
    m_dm->ShowScriptUi = false;
    // The globals are set before the main window is created and started.
    dmRavloFrm = m_dm.get();
    AppDatabase = &m_dm->dbRavloData();
    ConnectShellHooks(shellHooks(), *m_dm);
    m_main = std::make_unique<TfrmRavlo>();
    frmRavlo = m_main.get();
    TbaseForm::setMainForm(m_main.get());
    if (!m_main->FormCreate())
        qFatal("the main window did not start");
    TbaseMdiChildForm::setMdiArea(m_main->mdiArea());
    TbaseMdiChildForm::setWindowMenu(MainWindowMenu);
    m_main->resize(1366, 740);
    m_main->show();
    // Only a warning: a test that does not need the start page can still go on.
    if (!QTest::qWaitForWindowExposed(m_main.get()) ||
        !QTest::qWaitFor([this] { return m_main->mdiArea()->activeSubWindow() != nullptr; }))
        qWarning("the main window came up without its start page");
}

// Destroys the main window but keeps the data module and the fixture, so db() can still be read to
// see what closing the program stored.
void Shell::end() {
    m_main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Takes things down in the reverse order: windows first, then the globals that point at them, then
// the data module, and last the fixture whose folder the program uses. After end() there is no
// main window and the review is not closed again.
Shell::~Shell() {
    if (m_main)
        closeReview();
    m_main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TbaseMdiChildForm::setMdiArea(nullptr);
    TbaseForm::setMainForm(nullptr);
    frmRavlo = nullptr;
    dmRavloFrm = nullptr;
    AppDatabase = nullptr;
    m_dm.reset();
    m_fixture.reset();
}

Database& Shell::db() {
    return m_dm->dbRavloData();
}

// Returns the review already open if it has this key; otherwise closes that one first. Null when
// the new one is not visible within ten seconds.
QWidget* Shell::openReview(const QString& revKey) {
    if (frmMdiReview && frmMdiReview->RevKey == revKey)
        return frmMdiReview;
    closeReview();
    shellHooks().openReview(revKey);
    if (!QTest::qWaitFor([] { return frmMdiReview && frmMdiReview->isVisible(); }, 10000))
        return nullptr;
    return frmMdiReview;
}

void Shell::closeReview() {
    if (!frmMdiReview)
        return;
    // A pointer of its own, so that the wait below follows this very window whatever happens to
    // the global. It turns null when the window is destroyed, not when it is merely hidden.
    QPointer<TfrmMdiReview> review = frmMdiReview;
    review->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!QTest::qWaitFor([&review] { return !review; }, 5000))
        qWarning("the review window did not close");
}

// Null when no review is open, when the action is missing or disabled, or when no MDI child of the
// class turns up in time. A worksheet of that class that was already open is found as well.
QWidget* Shell::openWorksheet(const char* action, const char* cls) {
    QAction* a = frmMdiReview ? frmMdiReview->action(QLatin1String(action)) : nullptr;
    if (!a || !a->isEnabled())
        return nullptr;
    a->trigger();
    QWidget* found = nullptr;
    (void)QTest::qWaitFor([&] {
        for (QMdiSubWindow* s : m_main->mdiArea()->subWindowList())
            if (s->widget() && s->widget()->inherits(cls))
                found = s->widget();
        return found != nullptr;
    });
    return found;
}

// Must be called with a review open. A failed check returns only from here, so the caller has to
// ask whether the test has failed before going on.
void showReviewTab(const QString& caption) {
    QVERIFY(frmMdiReview);
    NAMED(tabs, TThemedPanel, frmMdiReview, "tpTabs");
    for (int i = 0; i < tabs->buttonCount(); ++i) {
        TThemedButton* b = tabs->getButton(i);
        if (b->caption() == caption) {
            if (frmMdiReview->CurrentTabCaption() != caption)
                QTest::mouseClick(b, Qt::LeftButton);
            // Waits for the caption, as the switch need not be complete when the click returns.
            QTRY_COMPARE(frmMdiReview->CurrentTabCaption(), caption);
            return;
        }
    }
    QFAIL(qPrintable("no tab " + caption));
}

// Builds an opener for a window that can be reached only from another modal one: it opens the
// outer window, opens the inner one from within the outer one's loop, and cancels the outer one
// after the inner has gone. openOuter has to block until its window closes, because the timer and
// the filter live on this function's stack.
std::function<void()> inside(const char* outerCls, std::function<void()> openOuter,
                             std::function<void()> openInner) {
    return [outerCls, openOuter, openInner] {
        QPointer<QWidget> outer;
        QPointer<QWidget> inner;
        int step = 0;  // 0 outer awaited, 1 inner awaited, 2 inner open, 3 done
        // The inner window is caught when it is shown, not by the poll: on a
        // busy machine it can come and go between two ticks.
        struct ShowWatch : QObject {
            std::function<void(QWidget*)> shown;
            bool eventFilter(QObject* o, QEvent* e) override {
                // Installed on the application, the filter sees the events of its objects, so
                // shows of child widgets are sorted out here.
                if (e->type() == QEvent::Show && o->isWidgetType() &&
                    static_cast<QWidget*>(o)->isWindow())
                    shown(static_cast<QWidget*>(o));
                // The event is only watched and goes on to its receiver.
                return false;
            }
        } watch;
        watch.shown = [&](QWidget* w) {
            // Asking for a modal window keeps tooltips and popup menus from being taken for the
            // inner window.
            if (step == 1 && w != outer && w->isModal()) {
                inner = w;
                step = 2;
            }
        };
        qApp->installEventFilter(&watch);
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (step == 0 && modal && modal->inherits(outerCls) && modal->isVisible()) {
                outer = modal;
                step = 1;
                // Posted because openInner may block in the inner window's own loop, while this
                // timer has to keep ticking to see it end.
                QTimer::singleShot(0, modal, openInner);
            } else if (step == 1 && modal && modal != outer && modal->isVisible()) {
                inner = modal;
                step = 2;
            } else if (step == 2 && (!inner || !inner->isVisible()) && modal == outer) {
                step = 3;
                if (QObject* cancel = cancelOf(outer, {}))
                    QTimer::singleShot(0, outer, [cancel] { press(cancel); });
            }
        });
        poll.start();
        openOuter();
    };
}

// Closes a window and agrees to what it asks: Yes, or else OK, the opposite of the cautious
// answers in Boxes. Entries in presses have the form "Class.control"; a window that none of them
// fits is simply closed.
void closeAnswering(QWidget* window, const QStringList& presses) {
    if (!window)
        return;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&presses] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property("exitsAnswered").toBool())
            return;
        modal->setProperty("exitsAnswered", true);
        QObject* control = nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            control = box->button(QMessageBox::Yes);
            if (!control)
                control = box->button(QMessageBox::Ok);
        }
        // The first entry that yields a control wins, and a control already found for a message
        // box is kept.
        for (const QString& p : presses)
            if (!control && modal->inherits(qPrintable(p.section(u'.', 0, 0))))
                control = controlNamed(modal, p.section(u'.', 1));
        const QPointer<QWidget> guard(modal);
        QTimer::singleShot(0, modal, [guard, control] {
            if (control)
                press(control);
            else if (guard)
                guard->close();
        });
    });
    // Started before the close, since the questions come up in loops that run inside close().
    poll.start();
    if (QMdiSubWindow* frame = frameOf(window))
        frame->close();
    else
        window->close();
    // Carries out pending deletions, so that a window that frees itself on closing is gone when
    // this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The last shown window of the class or, with an object name, the child of that name in it; null
// when either is missing.
QWidget* find(const char* cls, const QString& objectName) {
    QWidget* found = nullptr;
    for (QWidget* w : windows())
        if (w->inherits(cls) && shown(w))
            found = w;
    if (!found || objectName.isEmpty())
        return found;
    return found->findChild<QWidget*>(objectName);
}

// Returns before the click happens, so that a test can first start waiting for the modal window
// the click opens. A widget that is not a button, or is gone by then, is ignored.
void clickLater(QWidget* button) {
    const QPointer<QWidget> b(button);
    QTimer::singleShot(0, button, [b] {
        if (auto* ab = qobject_cast<QAbstractButton*>(b.data()))
            ab->click();
    });
}

}  // namespace WindowExits
