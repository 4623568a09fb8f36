#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QRect>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Edition.h"
#include "KnownFaults.h"
#include "WindowWalk.h"
#include "app/data/RavloGlobals.h"
#include "app/forms/TfrmMsgBtns.h"

// What the walk programs share: the faults they find, the table of the faults
// known today, and the checks each window goes through.
namespace Walk {

// ---- what the walk found

class Faults {
public:
    // The walk looked at window with check (a known fault of that window and
    // check that is not found then no longer occurs).
    void walked(const QString& window, const char* check) {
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
    int count() const { return int(m_found.size()); }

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
    int keys = 0, typed = 0, closes = 0;
    void print(const char* program) const {
        qInfo(
            "%s walked %d windows, %d pages, %d controls, %d key presses, %d typed values, "
            "%d closes",
            program, int(windows.size()), int(pages.size()), int(controls.size()), keys, typed,
            closes);
    }
};

// Notes every message box that comes up while it lives and answers it No,
// Cancel or OK (a box with buttons of its own captions: as its title bar's
// close does).
class Messages {
public:
    Messages() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }
    QStringList take() {
        look();
        QStringList all = m_texts;
        m_texts.clear();
        return all;
    }

private:
    void look() {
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
            QAbstractButton* choice = nullptr;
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

// ---- the checks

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

// The stops of a page that no page inside it holds.
inline QList<QWidget*> ownStops(const WindowWalk::Page& page,
                                const QList<WindowWalk::Page>& pages) {
    QList<QWidget*> own;
    for (QWidget* c : WindowWalk::stops(page.widget)) {
        bool inner = false;
        for (const WindowWalk::Page& p : pages)
            inner = inner || (p.widget != page.widget && p.widget &&
                              (page.widget == p.widget || page.widget->isAncestorOf(p.widget)) &&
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

// Tab, on every page of window: from every control one Tab leaves it (a
// grid's cells are moved through with the arrows; a memo or rich editor is
// left by Tab too), from the page's first control Tab reaches every enabled
// control of the window shown, and the control with the focus shows it.
// Tab follows what the page shows: from one control of the page to the next
// of it, Tab never goes back up and to the left (to a control drawn wholly
// above the one left and starting further left), as it would from the end of
// a line to one read before it. Going up and to the right starts the next
// column.
inline void checkReadingOrder(Faults& faults, const QString& name, QWidget* window,
                              const WindowWalk::Page& page, const QList<QWidget*>& own,
                              const QList<QWidget*>& order) {
    const auto rectOf = [&page](QWidget* c) {
        QWidget* face = WindowWalk::faceOf(c);
        return QRect(face->mapTo(page.widget, QPoint(0, 0)), face->size());
    };
    QWidget* before = nullptr;
    for (QWidget* c : order) {
        if (!own.contains(c))
            continue;
        if (before) {
            const QRect a = rectOf(before), b = rectOf(c);
            if (b.bottom() < a.top() && b.left() + 8 < a.left())
                faults.add(
                    name, kTab, nameIn(c, window),
                    QStringLiteral("on \"%1\" Tab goes from %2 back to %3, drawn above "
                                   "and before it")
                        .arg(page.caption, WindowWalk::describe(before), WindowWalk::describe(c)));
        }
        before = c;
    }
}

inline QString signature(const QString& name, const WindowWalk::Page& page,
                         const QList<QWidget*>& controls) {
    QStringList parts{name, page.caption};
    for (QWidget* c : controls)
        parts << WindowWalk::controlName(c) + (c->isEnabled() ? QString() : QStringLiteral("-"));
    return parts.join(u'|');
}

inline void checkTab(Faults& faults, Figures& figures, const QString& name, QWidget* window,
                     Messages& messages, QSet<QString>& done) {
    faults.walked(name, kTab);
    faults.walked(name, kFocusMark);
    figures.windows.insert(name);
    const QPointer<QWidget> alive(window);
    const QList<WindowWalk::Page> pages = WindowWalk::pagesOf(window);
    QSet<QWidget*> marked;
    for (const WindowWalk::Page& page : pages) {
        if (!alive || !page.widget || !page.show())
            continue;
        figures.pages.insert(name + u'/' + page.caption);
        const QList<QWidget*> own = ownStops(page, pages);
        // A page met before with the same controls (the same part on another
        // review) is not walked again.
        const QList<QWidget*> all = WindowWalk::stops(window);
        const QString seen = signature(name, page, all);
        if (done.contains(seen))
            continue;
        done.insert(seen);
        for (QWidget* c : own) {
            const QPointer<QWidget> control(c);
            figures.controls.insert(name + u'/' + nameIn(c, window));
            QApplication::setActiveWindow(c->window());
            c->setFocus(Qt::TabFocusReason);
            QTest::keyClick(c, Qt::Key_Tab);
            if (!alive || !control)
                return;
            QWidget* to = QApplication::focusWidget();
            if (to == c || (to && c->isAncestorOf(to)))
                faults.add(name, kTab, nameIn(c, window),
                           QStringLiteral("Tab does not leave %1 on \"%2\"")
                               .arg(WindowWalk::describe(c), page.caption));
            for (const QString& m : messages.take())
                faults.add(name, kTab, nameIn(c, window),
                           QStringLiteral("Tab from %1 raises \"%2\"")
                               .arg(WindowWalk::describe(c), m.left(120)));
            if (!marked.contains(c)) {
                marked.insert(c);
                if (!WindowWalk::showsFocus(c))
                    faults.add(name, kFocusMark, nameIn(c, window),
                               QStringLiteral("%1 on \"%2\" shows no mark of the focus")
                                   .arg(WindowWalk::describe(c), page.caption));
            }
        }
        if (own.isEmpty())
            continue;
        // Round the window from the page's first control.
        QWidget* from = own.first();
        QApplication::setActiveWindow(from->window());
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
            QWidget* at = QApplication::focusWidget();
            if (!at)
                break;
            QTest::keyClick(at, Qt::Key_Tab);
            QWidget* to = QApplication::focusWidget();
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
        checkReadingOrder(faults, name, window, page, own, order);
        messages.take();
        if (!alive)
            return;
        for (QWidget* c : all)
            if (c->isVisible() && !reached.contains(c) && !groupReached(c, reached))
                faults.add(name, kTab, nameIn(c, window),
                           QStringLiteral("Tab from the first control of \"%1\" never reaches %2")
                               .arg(page.caption, WindowWalk::describe(c)));
    }
}

// The commands a key runs, named for a message.
inline QString ownerNames(const QList<QObject*>& owners) {
    QStringList names;
    for (QObject* o : owners) {
        const auto* a = qobject_cast<QAction*>(o);
        names << QStringLiteral("%1 \"%2\"")
                     .arg(o->objectName().isEmpty()
                              ? QString::fromLatin1(o->metaObject()->className())
                              : o->objectName(),
                          a ? a->text().remove(u'&') : QString());
    }
    names.removeDuplicates();
    names.sort();
    return names.join(QStringLiteral(", "));
}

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

// Every key the command tables in reach name, pressed at control: a text
// field or cell editor keeps cut, copy, paste and undo (or lets its window's
// own edit command do them) and the keys above; every other key runs its one
// command.
inline void pressEveryKey(Faults& faults, Figures& figures, const QString& name, QWidget* window,
                          QWidget* control, QSet<QString>& done) {
    const QList<WindowWalk::Command> commands = WindowWalk::commandsAt(control);
    QList<QKeySequence> keys;
    QHash<QString, QList<QObject*>> owners;
    for (const WindowWalk::Command& c : commands) {
        if (!keys.contains(c.key))
            keys << c.key;
        if (!owners[c.key.toString()].contains(c.owner))
            owners[c.key.toString()] << c.owner;
    }
    QStringList sig{name, QString::fromLatin1(control->metaObject()->className()),
                    nameIn(control, window)};
    for (const QKeySequence& k : std::as_const(keys))
        sig << k.toString() + u'=' + ownerNames(owners.value(k.toString()));
    if (done.contains(sig.join(u'|')))
        return;
    done.insert(sig.join(u'|'));
    const bool field = WindowWalk::keepsEditKeys(control);
    const QPointer<QWidget> alive(control);
    for (const QKeySequence& key : std::as_const(keys)) {
        if (!alive)
            return;
        const QList<QObject*> named = owners.value(key.toString());
        const WindowWalk::KeyPress press = WindowWalk::pressAt(control, key);
        ++figures.keys;
        const QString where = nameIn(control, window) + u' ' + key.toString();
        const QString at = WindowWalk::describe(control);
        if (field && keptByField(control, key))
            continue;
        if (field && WindowWalk::isEditKey(key)) {
            QList<QObject*> others;
            for (QObject* o : press.reached)
                if (!isEditCommand(o))
                    others << o;
            if (!others.isEmpty())
                faults.add(name, kKeys, where,
                           QStringLiteral("%1 in %2 runs %3: a text field keeps cut, copy, paste "
                                          "and undo")
                               .arg(key.toString(), at, ownerNames(others)));
            continue;
        }
        if (named.size() > 1 || press.ambiguous)
            faults.add(name, kKeys, where,
                       QStringLiteral("%1 in %2 is claimed by %3 and does nothing")
                           .arg(key.toString(), at, ownerNames(named + press.reached)));
        else if (press.reached.isEmpty())
            faults.add(name, kKeys, where,
                       QStringLiteral("%1 in %2 does not run %3: the control keeps the key")
                           .arg(key.toString(), at, ownerNames(named)));
        else if (!named.contains(press.reached.first()))
            faults.add(name, kKeys, where,
                       QStringLiteral("%1 in %2 runs %3 instead of %4")
                           .arg(key.toString(), at, ownerNames(press.reached), ownerNames(named)));
    }
}

// Keys, on every page of window: every key of the window's command table and
// of the windows it sits in, pressed from one control of each kind (and
// class) of the page, and from the cell editor of each grid.
inline void checkKeys(Faults& faults, Figures& figures, const QString& name, QWidget* window,
                      QSet<QString>& done) {
    faults.walked(name, kKeys);
    figures.windows.insert(name);
    const QPointer<QWidget> alive(window);
    const QList<WindowWalk::Page> pages = WindowWalk::pagesOf(window);
    for (const WindowWalk::Page& page : pages) {
        if (!alive || !page.widget || !page.show())
            continue;
        QSet<QString> kinds;
        QList<QPointer<QWidget>> chosen;
        for (QWidget* c : ownStops(page, pages)) {
            const QString kind = WindowWalk::kindName(WindowWalk::kindOf(c)) + u'/' +
                                 QString::fromLatin1(c->metaObject()->className());
            if (!kinds.contains(kind)) {
                kinds.insert(kind);
                chosen << c;
            }
        }
        for (const QPointer<QWidget>& c : std::as_const(chosen)) {
            if (!c || !alive || !c->isVisible())
                continue;
            QApplication::setActiveWindow(c->window());
            c->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            pressEveryKey(faults, figures, name, window, c, done);
            if (auto* grid = qobject_cast<QAbstractItemView*>(c.data());
                grid && WindowWalk::kindOf(grid) == WindowWalk::Kind::Grid) {
                if (QWidget* editor = WindowWalk::openCellEditor(grid)) {
                    pressEveryKey(faults, figures, name, window, editor, done);
                    WindowWalk::closeCellEditor(grid);
                }
            }
        }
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

// First focus: the control window opens in (the focus now), against the table
// above, else the window's first editable control; a window without one may
// open anywhere inside it.
inline void checkFirstFocus(Faults& faults, const QString& name, QWidget* window) {
    faults.walked(name, kFirstFocus);
    QWidget* focus = QApplication::focusWidget();
    QString expected;
    for (const FirstFocus& f : firstFocusTable())
        if (window->inherits(f.window))
            expected = f.control(window);
    QWidget* first = firstEditable(window);
    if (expected.isEmpty() && first)
        expected = nameIn(first, window);
    const bool inside = focus && (focus == window || window->isAncestorOf(focus));
    if (!inside) {
        faults.add(name, kFirstFocus, expected.isEmpty() ? QStringLiteral("-") : expected,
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
        faults.add(
            name, kFirstFocus, expected,
            QStringLiteral("opens in %1, not in %2").arg(WindowWalk::describe(focus), expected));
}

}  // namespace Walk
