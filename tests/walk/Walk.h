#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QRect>
#include <QScopeGuard>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "Edition.h"
#include "KnownFaults.h"
#include "WindowExits.h"
#include "WindowWalk.h"
#include "app/browse/TdlgLocate.h"
#include "app/data/RavloGlobals.h"
#include "app/forms/TbaseMdiChildForm.h"
#include "app/forms/TfrmMsgBtns.h"
#include "app/shell/TfrmRavlo.h"
#include "review/window/TfrmMdiReview.h"

// What the walk programs share: the faults they find, the table of the faults
// known today, and the checks each window goes through.
namespace Walk {

// ---- what the walk found

class Faults {
public:
    // The walk looked at window with check (a known fault of that window and
    // check that is not found then no longer occurs).
    void walked(const QString& window, const char* check) {
        if (partly.contains(window))
            return;
        m_walked.insert(window + u'|' + QLatin1String(check));
    }
    void add(const QString& window, const char* check, const QString& control,
             const QString& what) {
        const QString key = window + u'|' + QLatin1String(check) + u'|' + control;
        if (m_found.contains(key))
            return;
        m_found.insert(key, what);
        m_order << key;
    }
    // A fault met again another way (a value lost by several ways of
    // closing): the way joins the fault's list of them.
    void addWay(const QString& window, const char* check, const QString& control,
                const QString& what, const QString& way) {
        const QString key = window + u'|' + QLatin1String(check) + u'|' + control;
        if (!m_found.contains(key)) {
            add(window, check, control, what + QStringLiteral(" (by ") + way + u')');
            return;
        }
        QString& found = m_found[key];
        if (!found.contains(way))
            found.insert(found.size() - 1, QStringLiteral(", ") + way);
    }
    int count() const { return int(m_found.size()); }
    // Windows a program walks in one of their modes only (a wizard opened for
    // a change of type, without its folder page): a row of theirs that is not
    // found here belongs to another program's walk.
    QSet<QString> partly;

    // Compares what was found with the table: prints every fault, fails on a
    // fault the table does not hold and on a row of the table whose window and
    // check were walked without the fault.
    void verify() {
        const QString edition = EditionName(PublicEdition());
        QSet<QString> known;
        QStringList gone;
        for (const KnownFault& k : knownFaults()) {
            if (*k.edition && edition != QLatin1String(k.edition))
                continue;
            const QString key = QLatin1String(k.window) + u'|' + QLatin1String(k.check) + u'|' +
                                QLatin1String(k.control);
            known.insert(key);
            if (!m_found.contains(key) &&
                m_walked.contains(QLatin1String(k.window) + u'|' + QLatin1String(k.check)))
                gone << key + QStringLiteral(" (") + QLatin1String(k.what) + u')';
        }
        QStringList fresh;
        for (const QString& key : std::as_const(m_order)) {
            const bool expected = known.contains(key);
            qInfo("%s %s: %s", expected ? "known" : "FAULT", qPrintable(key),
                  qPrintable(m_found.value(key)));
            if (!expected)
                fresh << key + QStringLiteral(": ") + m_found.value(key);
        }
        for (const QString& g : std::as_const(gone))
            qWarning("no longer occurs, delete its row: %s", qPrintable(g));
        QVERIFY2(fresh.isEmpty(), qPrintable(QStringLiteral("faults the table does not hold:\n") +
                                             fresh.join(u'\n')));
        QVERIFY2(gone.isEmpty(),
                 qPrintable(QStringLiteral("known faults no longer found:\n") + gone.join(u'\n')));
    }

private:
    QHash<QString, QString> m_found;
    QStringList m_order;
    QSet<QString> m_walked;
};

// The walk's figures, printed at the end of each program.
struct Figures {
    QSet<QString> windows, pages, controls;
    int keys = 0, commands = 0, typed = 0, closes = 0;
    void print(const char* program) const {
        QStringList names(windows.cbegin(), windows.cend());
        names.sort();
        qInfo("%s: %s", program, qPrintable(names.join(QStringLiteral(", "))));
        qInfo(
            "%s walked %d windows, %d pages, %d controls, %d key presses, %d commands run, "
            "%d typed values, %d closes",
            program, int(windows.size()), int(pages.size()), int(controls.size()), keys, commands,
            typed, closes);
    }
};

// Notes every message box that comes up while it lives and answers it No,
// Cancel or OK (a box with buttons of its own captions: as its title bar's
// close does); with goOn set, Yes where the box asks (a window's guard on
// entering a field asks whether to go on: a user tabbing through goes on).
class Messages {
public:
    Messages() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }
    bool goOn = false;
    // While set, boxes are left to another watcher (one that closes a window).
    bool paused = false;
    QStringList take() {
        look();
        QStringList all = m_texts;
        m_texts.clear();
        return all;
    }

private:
    void look() {
        if (paused)
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            auto* buttons = qobject_cast<TfrmMsgBtns*>(w);
            if ((!box && !buttons) || !w->isVisible() || w->property("walkAnswered").toBool())
                continue;
            w->setProperty("walkAnswered", true);
            const QPointer<QWidget> guard(w);
            if (buttons) {
                m_texts << buttons->lblMessage()->text().simplified();
                QTimer::singleShot(0, w, [guard] {
                    if (auto* b = qobject_cast<TfrmMsgBtns*>(guard.data()))
                        b->reject();
                });
                continue;
            }
            m_texts << box->text().simplified();
            QAbstractButton* choice = goOn ? box->button(QMessageBox::Yes) : nullptr;
            for (QMessageBox::StandardButton b :
                 {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Close})
                if (!choice)
                    choice = box->button(b);
            QTimer::singleShot(0, w, [guard, choice] {
                if (!guard)
                    return;
                if (choice)
                    choice->click();
                else if (auto* b = qobject_cast<QMessageBox*>(guard.data()))
                    b->done(QMessageBox::Cancel);
            });
        }
    }
    QStringList m_texts;
    QTimer m_timer;
};

// ---- naming

// The name a fault of control files under in window: its own name, after the
// names of the windows embedded in window that hold it (two lists of one
// page both have a "BrowseGrid").
inline QString nameIn(const QWidget* control, const QWidget* window) {
    QString name = WindowWalk::controlName(control);
    for (const QWidget* p = control ? control->parentWidget() : nullptr; p && p != window;
         p = p->parentWidget())
        if (p->inherits("TbaseForm") && !p->objectName().isEmpty())
            name = p->objectName() + u'/' + name;
    return name;
}

inline QString classOf(const QObject* o) {
    return QString::fromLatin1(o->metaObject()->className());
}

// The name a window is walked under: its class, or for a window made of a
// base class alone, its object name too.
inline QString windowName(const QWidget* w) {
    const QString cls = classOf(w);
    if ((cls == u"TbaseForm" || cls == u"TbaseRavloBrowse" || cls == u"QDialog" ||
         cls == u"QWidget") &&
        !w->objectName().isEmpty())
        return cls + u'/' + w->objectName();
    return cls;
}

// The commands a key runs, named for a message.
inline QString ownerNames(const QList<QObject*>& owners) {
    QStringList names;
    for (QObject* o : owners) {
        const auto* a = qobject_cast<QAction*>(o);
        names << QStringLiteral("%1 \"%2\"")
                     .arg(o->objectName().isEmpty() ? classOf(o) : o->objectName(),
                          a ? a->text().remove(u'&') : QString());
    }
    names.removeDuplicates();
    names.sort();
    return names.join(QStringLiteral(", "));
}

// ---- pages and controls

// The stops of a page that no page inside it holds.
inline QList<QWidget*> ownStops(QWidget* page, const QList<WindowWalk::Page>& pages) {
    QList<QWidget*> own;
    for (QWidget* c : WindowWalk::stops(page)) {
        bool inner = false;
        for (const WindowWalk::Page& p : pages)
            inner = inner || (p.widget != page && p.widget && page->isAncestorOf(p.widget) &&
                              p.widget->isAncestorOf(c));
        if (!inner)
            own << c;
    }
    return own;
}

// Of a group of radio buttons Tab stops at the chosen one; the arrows move
// between them: the group is reached when one of them is.
inline bool groupReached(QWidget* c, const QSet<QWidget*>& reached) {
    auto* radio = qobject_cast<QRadioButton*>(c);
    if (!radio || !radio->autoExclusive() || !c->parentWidget())
        return false;
    for (QRadioButton* r :
         c->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (reached.contains(r))
            return true;
    return false;
}

// The pages of window's own stacks that its commands switch (a tab widget's
// and a navigator's pages are met through pagesOf): the page each shows now.
inline QList<QWidget*> stackPages(QWidget* window) {
    QList<QWidget*> shown;
    for (QStackedWidget* stack : window->findChildren<QStackedWidget*>()) {
        if (qobject_cast<QTabWidget*>(stack->parentWidget()) || !stack->isVisible() ||
            !stack->currentWidget())
            continue;
        bool embedded = false;
        for (QWidget* p = stack->parentWidget(); p && p != window; p = p->parentWidget())
            embedded = embedded || p->inherits("TbaseForm");
        if (!embedded)
            shown << stack->currentWidget();
    }
    return shown;
}

// ---- the keys' rule

// An edit command of a window (its Cut, Copy, Paste or Undo): it works on the
// text field that has the focus, as the field's own key does.
inline bool isEditCommand(const QObject* o) {
    const auto* a = qobject_cast<const QAction*>(o);
    if (!a)
        return false;
    const QString text = a->text().remove(u'&').trimmed();
    return text == u"Cut" || text == u"Copy" || text == u"Paste" || text == u"Undo";
}

// The keys a text field or cell editor keeps besides cut, copy, paste and
// undo: those without Ctrl or Alt that type into it or move its caret (Home,
// End, the arrows, Delete, Backspace), and in a cell editor Esc, which ends
// the cell's edit (a second Esc reaches the window). A command may not take
// them from the field, nor must it.
inline bool keptByField(const QWidget* control, const QKeySequence& key) {
    if (key.count() != 1)
        return false;
    const QKeyCombination k = key[0];
    if (k.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (k.key()) {
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            return !WindowWalk::isEditKey(key);
        case Qt::Key_Escape:
            return WindowWalk::kindOf(control) == WindowWalk::Kind::CellEditor;
        default:
            return false;
    }
}

// ---- first focus

// The control a window opens in where its documented word names one; the
// others open in their first editable control. The rule may read the window
// (the violation editor opens in the description while it is empty, else in
// the discovered count).
struct FirstFocus {
    const char* window;
    std::function<QString(QWidget* window)> control;
};

inline const QList<FirstFocus>& firstFocusTable() {
    static const QList<FirstFocus> table = {
        {"TfrmPartBDet",
         [](QWidget* w) {
             auto* description = w->findChild<QWidget*>(QStringLiteral("dbmDescription"));
             const QString text =
                 description ? description->property("plainText").toString() : QString();
             return text.trimmed().isEmpty() ? QStringLiteral("dbmDescription")
                                             : QStringLiteral("edViolDscv");
         }},
        {"TdlgLocate", [](QWidget*) { return QStringLiteral("edValue"); }},
    };
    return table;
}

// The first editable control of window as Tab meets them (of its page shown
// and the controls beside its pages); null when it has none.
inline QWidget* firstEditable(QWidget* window) {
    for (QWidget* c : WindowWalk::stops(window))
        if (WindowWalk::isEditable(c))
            return c;
    return nullptr;
}

// ---- the walk

// Walks windows: each page of a window through the checks, then each command
// of the window, walking what comes up in turn. It remembers what it walked:
// a page met again with the same controls, a control with the same keys, the
// commands of a window class run once already are not walked again.
class Walker {
public:
    Walker(Faults& faults, Figures& figures) : m_faults(faults), m_figures(figures) {}
    // How deep windows that come up are walked: the commands of a window
    // that came up at this depth are not run.
    int commandDepth = 2;
    // Windows another walk program walks (the review window): caught and
    // left here.
    QSet<QString> skip;

    // A window just opened: where its focus is, then each page (a page a
    // command brings up too) through Tab, the focus mark and the keys, and the
    // commands the page shows, run once per window class.
    void walkWindow(const QString& name, QWidget* window, int depth = 0) {
        const QPointer<QWidget> alive(window);
        activate(window);
        checkFirstFocus(name, window);
        m_figures.windows.insert(name);
        // A window that waits for a record to be chosen is walked with its
        // first one.
        WindowWalk::chooseFirst(window);
        m_messages.take();
        const bool runCommands = depth < commandDepth && !m_commandsDone.contains(name);
        m_commandsDone.insert(name);
        QSet<QString> ran;
        const QList<WindowWalk::Page> pages = WindowWalk::pagesOf(window);
        for (const WindowWalk::Page& page : pages) {
            if (!alive)
                return;
            if (!page.widget || !page.show())
                continue;
            walkPage(name, window, page.widget, page.caption, pages);
            if (runCommands && alive)
                walkCommands(name, window, depth, ran);
        }
        if (!alive)
            return;
        for (QWidget* page : stackPages(window))
            walkPage(name, window, page, page->objectName(), pages);
    }

    // The page shown: Tab and the focus mark, then the keys.
    void walkPage(const QString& name, QWidget* window, QWidget* page, const QString& caption,
                  const QList<WindowWalk::Page>& pages) {
        m_figures.pages.insert(name + u'/' + caption);
        checkTab(name, window, page, caption, pages);
        if (page)
            checkKeys(name, window, page, pages);
    }

    // First focus: the control window opens in (the focus now), against the
    // table above, else the window's first editable control; a window
    // without one may open anywhere inside it.
    void checkFirstFocus(const QString& name, QWidget* window) {
        m_faults.walked(name, kFirstFocus);
        QWidget* focus = QApplication::focusWidget();
        QString expected;
        for (const FirstFocus& f : firstFocusTable())
            if (window->inherits(f.window))
                expected = f.control(window);
        if (expected.isEmpty())
            if (QWidget* first = firstEditable(window))
                expected = nameIn(first, window);
        // The frame of an MDI child is the window's own.
        const bool inside =
            focus && (focus == window || window->isAncestorOf(focus) || focus == frameOf(window));
        if (!inside) {
            m_faults.add(
                name, kFirstFocus, expected.isEmpty() ? QStringLiteral("-") : expected,
                QStringLiteral("opens with the focus on %1, outside it%2")
                    .arg(WindowWalk::describe(focus),
                         expected.isEmpty() ? QString()
                                            : QStringLiteral(" (not on ") + expected + u')'));
            return;
        }
        if (expected.isEmpty())
            return;
        // The face of a date or spin box holds the focus in its text.
        QString at = nameIn(focus, window);
        for (QWidget* p = focus; p && p != window; p = p->parentWidget())
            if (nameIn(p, window) == expected)
                at = expected;
        if (at != expected)
            m_faults.add(name, kFirstFocus, expected,
                         QStringLiteral("opens in %1, not in %2")
                             .arg(WindowWalk::describe(focus), expected));
    }

    // Tab on a page: from every control one Tab leaves it (a grid's cells
    // are moved through with the arrows; a memo or rich editor is left by Tab
    // too), from the page's first control Tab reaches every enabled control
    // of the window shown, in the order the page shows them, and the control
    // with the focus shows it.
    void checkTab(const QString& name, QWidget* window, QWidget* page, const QString& caption,
                  const QList<WindowWalk::Page>& pages) {
        m_faults.walked(name, kTab);
        m_faults.walked(name, kFocusMark);
        const QPointer<QWidget> alive(window);
        // A question on entering a field is answered as a user going on.
        m_messages.goOn = true;
        const auto stop = qScopeGuard([this] { m_messages.goOn = false; });
        const QList<QWidget*> own = ownStops(page, pages);
        // A page met before with the same controls (the same part on another
        // review) is not walked again.
        const QList<QWidget*> all = WindowWalk::stops(window);
        QStringList seen{name, caption};
        for (QWidget* c : all) seen << nameIn(c, window);
        if (m_tabDone.contains(seen.join(u'|')))
            return;
        m_tabDone.insert(seen.join(u'|'));
        bool stuck = false;
        for (QWidget* c : own) {
            const QPointer<QWidget> control(c);
            m_figures.controls.insert(name + u'/' + nameIn(c, window));
            activate(c->window());
            c->setFocus(Qt::TabFocusReason);
            QTest::keyClick(c, Qt::Key_Tab);
            if (!alive || !control)
                return;
            QWidget* to = focusAfterMessages(window);
            // Tab cannot leave the one control of a window; from a grid into
            // its own cell editor it stays (a box that holds controls hands
            // Tab on into them).
            if (all.size() > 1 &&
                (to == c || (to && c->isAncestorOf(to) && qobject_cast<QAbstractItemView*>(c)))) {
                stuck = true;
                m_faults.add(name, kTab, nameIn(c, window),
                             QStringLiteral("Tab does not leave %1 on \"%2\"")
                                 .arg(WindowWalk::describe(c), caption));
            }
            m_messages.take();
            if (!m_marked.contains(c)) {
                m_marked.insert(c);
                if (!WindowWalk::showsFocus(c))
                    m_faults.add(name, kFocusMark, nameIn(c, window),
                                 QStringLiteral("%1 on \"%2\" shows no mark of the focus")
                                     .arg(WindowWalk::describe(c), caption));
            }
        }
        if (own.isEmpty() || !alive)
            return;
        // Round the window from the page's first control.
        QWidget* from = own.first();
        activate(from->window());
        from->setFocus(Qt::TabFocusReason);
        QSet<QWidget*> reached{from};
        QList<QWidget*> order{from};
        const int limit = 2 * int(window->findChildren<QWidget*>().size()) + 4;
        for (int i = 0; i < limit && alive; ++i) {
            bool every = true;
            for (QWidget* c : all)
                every = every && (reached.contains(c) || groupReached(c, reached));
            if (every)
                break;
            QWidget* at = focusAfterMessages(window);
            if (!at)
                break;
            QTest::keyClick(at, Qt::Key_Tab);
            QWidget* to = focusAfterMessages(window);
            if (to == at) {
                // Stuck on a control (told above): go on past it.
                to = at->nextInFocusChain();
                while (to && to != at && !WindowWalk::isStop(to)) to = to->nextInFocusChain();
                if (to)
                    to->setFocus(Qt::TabFocusReason);
            }
            if (to && !reached.contains(to))
                order << to;
            if (to)
                reached.insert(to);
        }
        m_messages.take();
        if (!alive)
            return;
        checkReadingOrder(name, window, page, caption, own, order);
        // Past a control Tab does not leave, the round tells nothing more.
        if (stuck)
            return;
        for (QWidget* c : all)
            if (c->isVisible() && !reached.contains(c) && !groupReached(c, reached))
                m_faults.add(name, kTab, nameIn(c, window),
                             QStringLiteral("Tab from the first control of \"%1\" never reaches %2")
                                 .arg(caption, WindowWalk::describe(c)));
    }

    // Tab follows what the page shows: from one control of the page to the
    // next of it, Tab never goes back up and to the left (to a control drawn
    // wholly above the one left and starting further left), as it would from
    // the end of a line to one read before it. Going up and to the right
    // starts the next column.
    void checkReadingOrder(const QString& name, QWidget* window, QWidget* page,
                           const QString& caption, const QList<QWidget*>& own,
                           const QList<QWidget*>& order) {
        const auto rectOf = [page](QWidget* c) {
            QWidget* face = WindowWalk::faceOf(c);
            return QRect(face->mapTo(page, QPoint(0, 0)), face->size());
        };
        // Tab goes round: the round a user reads starts at the control drawn
        // first (top, then left), and its last step back to it is no fault.
        QList<QWidget*> round;
        for (QWidget* c : order)
            if (own.contains(c))
                round << c;
        if (round.isEmpty())
            return;
        int start = 0;
        for (int i = 1; i < round.size(); ++i) {
            const QRect r = rectOf(round.at(i)), s = rectOf(round.at(start));
            if (r.top() < s.top() || (r.top() == s.top() && r.left() < s.left()))
                start = i;
        }
        std::rotate(round.begin(), round.begin() + start, round.end());
        QWidget* before = nullptr;
        for (QWidget* c : std::as_const(round)) {
            if (before) {
                const QRect a = rectOf(before), b = rectOf(c);
                if (b.bottom() < a.top() && b.left() + 8 < a.left())
                    m_faults.add(
                        name, kTab, nameIn(c, window),
                        QStringLiteral("on \"%1\" Tab goes from %2 back to %3, drawn "
                                       "above and before it")
                            .arg(caption, WindowWalk::describe(before), WindowWalk::describe(c)));
            }
            before = c;
        }
    }

    // Keys on a page: every key of the window's command table and of the
    // windows it sits in, pressed from one control of each kind (and class)
    // of the page, and from the cell editor of each grid.
    void checkKeys(const QString& name, QWidget* window, QWidget* page,
                   const QList<WindowWalk::Page>& pages) {
        m_faults.walked(name, kKeys);
        const QPointer<QWidget> alive(window);
        QSet<QString> kinds;
        QList<QPointer<QWidget>> chosen;
        for (QWidget* c : ownStops(page, pages)) {
            const QString kind = WindowWalk::kindName(WindowWalk::kindOf(c)) + u'/' + classOf(c);
            if (!kinds.contains(kind)) {
                kinds.insert(kind);
                chosen << c;
            }
        }
        for (const QPointer<QWidget>& c : std::as_const(chosen)) {
            if (!c || !alive || !c->isVisible())
                continue;
            activate(c->window());
            c->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            pressEveryKey(name, window, c);
            if (auto* grid = qobject_cast<QAbstractItemView*>(c.data());
                grid && WindowWalk::kindOf(grid) == WindowWalk::Kind::Grid) {
                if (QWidget* editor = WindowWalk::openCellEditor(grid)) {
                    pressEveryKey(name, window, editor);
                    WindowWalk::closeCellEditor(grid);
                }
            }
        }
    }

    // Every key the command tables in reach name, pressed at control: a text
    // field or cell editor keeps cut, copy, paste and undo (or lets its
    // window's own edit command do them) and the keys keptByField names;
    // every other key runs its one command.
    void pressEveryKey(const QString& name, QWidget* window, QWidget* control) {
        QList<QKeySequence> keys;
        QHash<QString, QList<QObject*>> owners;
        for (const WindowWalk::KeyOwner& c : WindowWalk::keysAt(control)) {
            if (!keys.contains(c.key))
                keys << c.key;
            if (!owners[c.key.toString()].contains(c.owner))
                owners[c.key.toString()] << c.owner;
        }
        QStringList sig{name, classOf(control), nameIn(control, window)};
        for (const QKeySequence& k : std::as_const(keys))
            sig << k.toString() + u'=' + ownerNames(owners.value(k.toString()));
        if (m_keysDone.contains(sig.join(u'|')))
            return;
        m_keysDone.insert(sig.join(u'|'));
        const bool field = WindowWalk::keepsEditKeys(control);
        const QPointer<QWidget> alive(control);
        for (const QKeySequence& key : std::as_const(keys)) {
            if (!alive)
                return;
            const QList<QObject*> named = owners.value(key.toString());
            const WindowWalk::KeyPress press = WindowWalk::pressAt(control, key);
            ++m_figures.keys;
            // Filed by key and kind of control: one cause shows in every
            // control of the kind.
            const QString where = key.toString() + QStringLiteral(" in ") +
                                  WindowWalk::kindName(WindowWalk::kindOf(control));
            const QString at = WindowWalk::describe(control);
            if (field && keptByField(control, key))
                continue;
            if (field && WindowWalk::isEditKey(key)) {
                QList<QObject*> others;
                for (QObject* o : press.reached)
                    if (!isEditCommand(o))
                        others << o;
                if (!others.isEmpty())
                    m_faults.add(name, kKeys, where,
                                 QStringLiteral("%1 in %2 runs %3: a text field keeps cut, copy, "
                                                "paste and undo")
                                     .arg(key.toString(), at, ownerNames(others)));
                continue;
            }
            if (named.size() > 1 || press.ambiguous)
                m_faults.add(name, kKeys, where,
                             QStringLiteral("%1 in %2 is claimed by %3 and does nothing")
                                 .arg(key.toString(), at, ownerNames(named + press.reached)));
            else if (press.reached.isEmpty())
                m_faults.add(name, kKeys, where,
                             QStringLiteral("%1 in %2 does not run %3: the control keeps the key")
                                 .arg(key.toString(), at, ownerNames(named)));
            else if (!named.contains(press.reached.first()))
                m_faults.add(
                    name, kKeys, where,
                    QStringLiteral("%1 in %2 runs %3 instead of %4")
                        .arg(key.toString(), at, ownerNames(press.reached), ownerNames(named)));
        }
    }

    // The commands window shows now, run as a user runs them (the focus in
    // the list or editor each belongs to), each once (ran holds their names):
    // each window that comes up is walked (and left again), each page a
    // command brings up in window too. After a command the focus is back
    // where it was when a window that came up has gone, and window is still
    // in front unless the command opened another.
    void walkCommands(const QString& name, QWidget* window, int depth, QSet<QString>& ran) {
        const QPointer<QWidget> alive(window);
        const QList<WindowWalk::Command> commands = WindowWalk::commandsOf(window);
        for (const WindowWalk::Command& command : commands) {
            if (!alive)
                return;
            auto* action = qobject_cast<QAction*>(command.control.data());
            auto* widget = qobject_cast<QWidget*>(command.control.data());
            const QString key =
                (command.holder ? nameIn(command.holder, window) : QString()) + u'/' + command.name;
            if (!command.control || ran.contains(key) || (action && !action->isEnabled()) ||
                (widget && (!widget->isVisible() || !widget->isEnabled())))
                continue;
            ran.insert(key);
            runCommand(name, window, command, depth);
        }
    }

    void runCommand(const QString& name, QWidget* window, const WindowWalk::Command& command,
                    int depth) {
        const QPointer<QWidget> alive(window);
        activate(window);
        // The user is in the list or editor the command belongs to; a
        // button beside a list is pressed from the list.
        QWidget* in = command.holder && command.holder != window ? command.holder.data() : nullptr;
        for (QWidget* c : WindowWalk::stops(in ? in : window)) {
            const WindowWalk::Kind kind = WindowWalk::kindOf(c);
            if (in || kind == WindowWalk::Kind::Grid || kind == WindowWalk::Kind::List) {
                c->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        const QPointer<QWidget> focusBefore = QApplication::focusWidget();
        QMdiSubWindow* frame = frameOf(window);
        const QList<QWidget*> pagesBefore = stackPages(window);
        // The page the command names by its caption (a worksheet's "All
        // Drivers"), which it must show.
        QPointer<QWidget> named;
        if (auto* action = qobject_cast<QAction*>(command.control.data()))
            for (const WindowWalk::Page& page : WindowWalk::pagesOf(window))
                if (!page.caption.trimmed().isEmpty() &&
                    page.caption.trimmed() == action->text().remove(u'&').trimmed())
                    named = page.widget;
        ++m_figures.commands;
        // A search gives the focus to the list it searched, by its own rule.
        bool searched = false;
        QPointer<QWidget> searchedList;
        const WindowWalk::Caught caught =
            WindowWalk::catchWindows([&command] { command.run(); },
                                     [&](QWidget* w) {
                                         if (auto* locate = qobject_cast<TdlgLocate*>(w)) {
                                             searched = true;
                                             searchedList = locate->FocusOnClose();
                                         }
                                         if (!WindowWalk::isQtOwn(w) && !skip.contains(classOf(w)))
                                             walkWindow(windowName(w), w, depth + 1);
                                     });
        m_messages.take();
        // The windows the command opened go again.
        bool opened = false;
        for (const QPointer<QWidget>& w : caught.mdiChildren)
            if (w && w != window) {
                opened = true;
                WindowExits::closeAnswering(w);
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!alive)
            return;
        const QString what = QStringLiteral("%1 (%2)").arg(command.name, name);
        QMdiArea* area = TbaseMdiChildForm::mdiArea();
        if (frame && !opened && area && area->currentSubWindow() != frame) {
            QMdiSubWindow* front = area->currentSubWindow();
            m_faults.add(name, kKeys, command.name,
                         QStringLiteral("%1 brings %2 to the front")
                             .arg(what, front && front->widget() ? classOf(front->widget())
                                                                 : QStringLiteral("nothing")));
            area->setActiveSubWindow(frame);
        }
        if (named && !opened && !named->isVisible())
            m_faults.add(
                name, kKeys, command.name,
                QStringLiteral("%1 does not show its page \"%2\"").arg(what, named->objectName()));
        activate(window);
        bool modal = false;
        for (const QString& s : caught.seen)
            modal = modal ||
                    (!s.startsWith(QLatin1String("box: ")) && !s.startsWith(QLatin1String("mdi ")));
        // A button that takes the focus when clicked keeps it; a search
        // leaves it on the list searched.
        auto* clicked = qobject_cast<QWidget*>(command.control.data());
        const QPointer<QWidget> expected = searched && searchedList ? searchedList.data()
                                           : clicked && (clicked->focusPolicy() & Qt::ClickFocus)
                                               ? clicked
                                               : focusBefore.data();
        if (modal && expected && expected->isVisible() && QApplication::focusWidget() != expected)
            m_faults.add(name, kFirstFocus, QStringLiteral("after ") + command.name,
                         QStringLiteral("after %1 the focus is on %2, not back on %3")
                             .arg(what, WindowWalk::describe(QApplication::focusWidget()),
                                  WindowWalk::describe(expected)));
        // A page the command brought up in the window.
        for (QWidget* page : stackPages(window))
            if (!pagesBefore.contains(page))
                walkPage(name, window, page, page->objectName(), WindowWalk::pagesOf(window));
    }

    // The focus once a message a key raised has gone: the window system
    // gives the window that was active back its focus.
    static QWidget* focusAfterMessages(QWidget* window) {
        if (!QApplication::focusWidget() && window)
            activate(window);
        return QApplication::focusWidget();
    }

    // The window active as the window system makes a window that comes up
    // (or one the user clicks into): an MDI child is the active child of the
    // program's window.
    static void activate(QWidget* window) {
        QApplication::setActiveWindow(window->window());
        if (QMdiSubWindow* frame = frameOf(window))
            if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow() != frame)
                area->setActiveSubWindow(frame);
        QCoreApplication::processEvents();
    }

    static QMdiSubWindow* frameOf(QWidget* w) {
        for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
            if (auto* f = qobject_cast<QMdiSubWindow*>(p))
                return f;
        return nullptr;
    }

    Messages& messages() { return m_messages; }

private:
    Faults& m_faults;
    Figures& m_figures;
    Messages m_messages;
    QSet<QString> m_tabDone, m_keysDone, m_commandsDone;
    QSet<QWidget*> m_marked;
};

// The sample review whose review window offers the most commands (left open):
// the one that opens the most windows beside it.
inline QString busiestReview(WindowExits::Shell& shell) {
    QString revKey;
    int most = -1;
    const auto open = [&shell](const QString& key) {
        QApplication::setActiveWindow(&shell.main());
        WindowWalk::catchWindows([&] { shell.openReview(key); }, [](QWidget*) {});
        QApplication::setActiveWindow(&shell.main());
    };
    for (const WindowWalk::SampleReview& r : WindowWalk::sampleReviews(shell.db())) {
        if (r.type == u"Z")
            continue;
        open(r.revKey);
        if (!frmMdiReview)
            continue;
        int enabled = 0;
        for (QAction* a : frmMdiReview->actions()) enabled += a->isEnabled() ? 1 : 0;
        if (enabled > most) {
            most = enabled;
            revKey = r.revKey;
        }
    }
    open(revKey);
    return revKey;
}

}  // namespace Walk
