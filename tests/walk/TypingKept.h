#pragma once

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>

#include "Walk.h"
#include "platform/db/Field.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldLink.h"

// Typing kept: a valid value typed into every editable control of a window
// (every page of it, every part of the review window), the window closed one
// way, opened again, and each control must show what it showed once typed
// into and left. A value the window refuses instead gets one message that
// names the field, and the typing stays in the control.
namespace Walk {

// One value typed: where, what the control showed once left, and what it
// showed before.
struct Typed {
    QString page;
    QString control;
    QString shown;
    QString before;
    QPointer<QWidget> widget;
};

class Typist {
public:
    Typist(Faults& faults, Figures& figures) : m_faults(faults), m_figures(figures) {}

    // Types into every editable control of window, page by page (shown as
    // its tab or command does), each left for the next as a user leaves it.
    // A control whose value the window refuses is told (one message naming
    // the field, the typing kept) and given its value back, so that the
    // window can close.
    QList<Typed> typeAll(const QString& name, QWidget* window) {
        m_faults.walked(name, kTyping);
        m_figures.windows.insert(name);
        QList<Typed> typed;
        QHash<QString, int> names;
        const QPointer<QWidget> alive(window);
        const QList<WindowWalk::Page> pages = WindowWalk::pagesOf(window);
        for (const WindowWalk::Page& page : pages) {
            if (!alive)
                break;
            if (!page.widget || !page.show())
                continue;
            m_figures.pages.insert(name + u'/' + page.caption);
            for (QWidget* c : ownStops(page.widget, pages)) {
                if (!alive)
                    break;
                if (!takesValue(c))
                    continue;
                const QString control = uniqueName(c, window, names);
                const QPointer<QWidget> guard(c);
                Walker::activate(window);
                QString before;
                if (!typeInto(c, &before))
                    continue;
                ++m_figures.typed;
                m_figures.controls.insert(name + u'/' + control);
                // Left as a user leaves it: the focus goes on.
                if (guard)
                    leave(guard);
                QCoreApplication::processEvents();
                const QStringList told = m_messages.take();
                if (!guard)
                    continue;
                const QString shown = shownIn(guard);
                if (!told.isEmpty()) {
                    checkRefusal(name, window, guard, told, shown);
                    putBack(guard, before);
                    m_messages.take();
                    continue;
                }
                typed << Typed{page.caption, control, shown, before, guard};
            }
        }
        return typed;
    }

    // After the window was closed by way and opened again: every control
    // typed into shows what it showed then.
    void compare(const QString& name, QWidget* window, const QList<Typed>& typed,
                 const QString& way) {
        const QHash<QString, QString> now = shownNow(window);
        QStringList lost;
        int compared = 0;
        for (const Typed& t : typed) {
            const auto found = now.constFind(t.control);
            // A control the window shows only in a state of its own (a panel
            // a command opened) is not there to compare.
            if (found == now.cend())
                continue;
            ++compared;
            if (found.value() != t.shown)
                lost << t.control;
        }
        // Nothing typed is kept: one fault of the window's, not one a control.
        if (compared > 1 && lost.size() == compared) {
            m_faults.addWay(name, kTyping, QStringLiteral("everything"),
                            QStringLiteral("nothing typed into the window is kept when it closes "
                                           "(%1 values)")
                                .arg(compared),
                            way);
            return;
        }
        for (const Typed& t : typed)
            if (lost.contains(t.control))
                m_faults.addWay(name, kTyping, t.control,
                                QStringLiteral("\"%1\" typed on \"%2\" is not kept when the "
                                               "window closes: it shows \"%3\"")
                                    .arg(t.shown.left(40), t.page, now.value(t.control).left(40)),
                                way);
    }

    // What every control typed into shows once all are typed: a value the
    // window itself changes as another is typed (an address cleared when its
    // country changes) is what closing must keep.
    // The pages are not shown again for it: showing a page can store what
    // closing alone does not.
    static void settle(QList<Typed>& typed) {
        for (Typed& t : typed)
            if (t.widget)
                t.shown = shownIn(t.widget);
    }

    Messages& messages() { return m_messages; }

    // What a control shows: its text, its chosen item, its date, its cell.
    static QString shownIn(QWidget* c) {
        if (auto* view = qobject_cast<QAbstractItemView*>(c)) {
            const QModelIndex i = editableCell(view);
            return i.isValid() ? i.data(Qt::DisplayRole).toString() : QString();
        }
        if (auto* spin = spinOf(c))
            return spin->text();
        if (auto* combo = comboOf(c))
            return combo->currentText();
        if (auto* e = qobject_cast<QLineEdit*>(c))
            return e->text();
        if (auto* e = qobject_cast<QPlainTextEdit*>(c))
            return e->toPlainText().trimmed();
        if (auto* e = qobject_cast<QTextEdit*>(c))
            return e->toPlainText().trimmed();
        return {};
    }

private:
    // What each editable control of window shows, page by page, by the names
    // typeAll gives them.
    QHash<QString, QString> shownNow(QWidget* window) {
        const QList<WindowWalk::Page> pages = WindowWalk::pagesOf(window);
        QHash<QString, QString> now;
        QHash<QString, int> names;
        for (const WindowWalk::Page& page : pages) {
            if (!page.widget || !page.show())
                continue;
            for (QWidget* c : ownStops(page.widget, pages))
                if (takesValue(c))
                    now.insert(uniqueName(c, window, names), shownIn(c));
        }
        m_messages.take();
        return now;
    }

    // A control that holds a value of the window's: editable, and not a
    // setting of a tool bar (the editor's font and size).
    static bool takesValue(QWidget* c) {
        if (!WindowWalk::isEditable(c))
            return false;
        for (QWidget* p = c->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
            if (qobject_cast<QToolBar*>(p))
                return false;
        return true;
    }
    // The control's name in window, numbered where two controls share it
    // (two unnamed date boxes both hold an "edit").
    static QString uniqueName(QWidget* c, QWidget* window, QHash<QString, int>& names) {
        const QString name = nameIn(c, window);
        const int n = names[name]++;
        return n == 0 ? name : name + u'#' + QString::number(n + 1);
    }

    // The focus goes on to the next control, as Tab takes it (without the
    // key: a rich editor would type it).
    static void leave(QWidget* c) {
        for (QWidget* w = c->nextInFocusChain(); w && w != c; w = w->nextInFocusChain())
            if (WindowWalk::isStop(w) && !c->isAncestorOf(w) && w->window() == c->window()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        QCoreApplication::processEvents();
    }

    static QComboBox* comboOf(QWidget* c) {
        if (auto* combo = qobject_cast<QComboBox*>(c))
            return combo;
        return qobject_cast<QComboBox*>(c->parentWidget());
    }
    static QAbstractSpinBox* spinOf(QWidget* c) {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(c))
            return spin;
        return qobject_cast<QAbstractSpinBox*>(c->parentWidget());
    }
    static DbDateEdit* dateOf(QWidget* c) {
        for (QWidget* p = c; p && !p->isWindow(); p = p->parentWidget())
            if (auto* d = qobject_cast<DbDateEdit*>(p))
                return d;
        return nullptr;
    }
    static Field* fieldOf(QWidget* c) {
        for (QWidget* p = c; p && !p->isWindow(); p = p->parentWidget()) {
            if (auto* link = p->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
                return link->field();
            if (p != c)
                break;
        }
        return nullptr;
    }
    // The first cell of the view's current (or first) row that takes a value.
    static QModelIndex editableCell(QAbstractItemView* view) {
        QAbstractItemModel* model = view->model();
        if (!model || model->rowCount() == 0)
            return {};
        const int row = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex i = model->index(row, column);
            if ((model->flags(i) & Qt::ItemIsEditable) &&
                !(qobject_cast<QTableView*>(view) &&
                  static_cast<QTableView*>(view)->isColumnHidden(column)))
                return i;
        }
        return {};
    }

    // A value the field takes that differs from what it holds.
    static QString textFor(QLineEdit* e, Field* field, const QString& before) {
        if (field && (field->type() == ColumnType::Date || field->type() == ColumnType::DateTime) &&
            !dateOf(e)) {
            // A date cell: the day before the one it holds, else today.
            QDate d = QDate::fromString(before.left(10), QStringLiteral("MM/dd/yyyy"));
            d = d.isValid() ? d.addDays(-1) : QDate::currentDate();
            return d.toString(QStringLiteral("MM/dd/yyyy"));
        }
        if (DbDateEdit* date = dateOf(e)) {
            QDate d = QDate::fromString(before.left(10), QStringLiteral("MM/dd/yyyy"));
            const QDate latest =
                date->maximumDate().isValid() ? date->maximumDate() : QDate::currentDate();
            if (!d.isValid())
                d = std::min(QDate::currentDate(), latest);
            else if (d.addDays(-1) >= date->minimumDate())
                d = d.addDays(-1);
            else
                d = d.addDays(1);
            return d.toString(QStringLiteral("MM/dd/yyyy")) + before.mid(10);
        }
        // A field that shows a number takes one.
        bool shownNumber = false;
        before.trimmed().toInt(&shownNumber);
        const bool number =
            shownNumber || qobject_cast<const QIntValidator*>(e->validator()) ||
            qobject_cast<const QDoubleValidator*>(e->validator()) ||
            (field && (field->type() == ColumnType::Integer ||
                       field->type() == ColumnType::BigInt || field->type() == ColumnType::Float));
        if (number) {
            int n = before.toInt() + 1;
            if (auto* v = qobject_cast<const QIntValidator*>(e->validator()))
                n = std::clamp(n, std::max(v->bottom(), 0), v->top());
            return QString::number(n);
        }
        if (!e->inputMask().isEmpty()) {
            // The digits the mask takes, the last one changed.
            QString digits;
            for (QChar ch : before)
                if (ch.isDigit())
                    digits += ch;
            if (digits.isEmpty())
                digits = QStringLiteral("5555555555");
            digits.back() = QChar(u'0' + (digits.back().digitValue() + 1) % 10);
            return digits;
        }
        const int room = e->maxLength() > 0 ? e->maxLength() : 32767;
        QString value = QStringLiteral("WALK").left(room);
        if (value == before.trimmed())
            value = QStringLiteral("KLAW").left(room);
        return value;
    }

    // Types a value into c as a user does; false when it takes none here.
    bool typeInto(QWidget* c, QString* before) {
        *before = shownIn(c);
        c->setFocus(Qt::TabFocusReason);
        if (auto* view = qobject_cast<QAbstractItemView*>(c)) {
            QWidget* editor = WindowWalk::openCellEditor(view);
            if (!editor)
                return false;
            auto* grid = qobject_cast<DbGrid*>(view);
            const bool typedIn = typeInto(editor, grid ? grid->selectedField() : nullptr);
            WindowWalk::closeCellEditor(view);
            return typedIn;
        }
        return typeInto(c, fieldOf(c));
    }

    static bool typeInto(QWidget* c, Field* field) {
        if (auto* spin = spinOf(c)) {
            if (auto* dates = qobject_cast<QDateEdit*>(spin)) {
                const QDate d = dates->date();
                dates->setDate(d.addDays(d.addDays(-1) >= dates->minimumDate() ? -1 : 1));
            } else {
                spin->stepUp();
            }
            return true;
        }
        if (auto* combo = comboOf(c); combo && !combo->isEditable()) {
            if (combo->count() < 2)
                return false;
            int next = combo->currentIndex();
            do next = (next + 1) % combo->count();
            while (combo->itemText(next).trimmed().isEmpty() && next != combo->currentIndex());
            // Chosen with the arrows, as a user does: a box takes its value
            // from the choice the user makes, not from the index set.
            const Qt::Key arrow = next > combo->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
            for (int n = 0; n < combo->count() && combo->currentIndex() != next; ++n)
                QTest::keyClick(combo, arrow);
            return combo->currentIndex() == next;
        }
        if (auto* e = qobject_cast<QLineEdit*>(c)) {
            const QString value = textFor(e, field, e->text());
            e->selectAll();
            QTest::keyClicks(e, value);
            return true;
        }
        if (auto* e = qobject_cast<QPlainTextEdit*>(c)) {
            e->moveCursor(QTextCursor::End);
            QTest::keyClicks(e, QStringLiteral(" walk"));
            return true;
        }
        if (auto* e = qobject_cast<QTextEdit*>(c)) {
            e->moveCursor(QTextCursor::End);
            QTest::keyClicks(e, QStringLiteral(" walk"));
            return true;
        }
        return false;
    }

    // A refused value: one message, naming the field, and the typing stays.
    void checkRefusal(const QString& name, QWidget* window, QWidget* c, const QStringList& told,
                      const QString& shown) {
        const QString control = nameIn(c, window);
        QString caption;
        for (QWidget* p = c; p && !p->isWindow() && caption.isEmpty(); p = p->parentWidget())
            if (auto* link = p->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
                caption = link->caption();
        if (told.size() > 1)
            m_faults.add(name, kTyping, control,
                         QStringLiteral("a value typed in %1 is refused with %2 messages: %3")
                             .arg(WindowWalk::describe(c))
                             .arg(told.size())
                             .arg(told.join(QStringLiteral(" / ")).left(200)));
        else if (!caption.isEmpty() && !told.first().contains(caption, Qt::CaseInsensitive))
            m_faults.add(name, kTyping, control,
                         QStringLiteral("the refusal of a value typed in %1 does not name it "
                                        "(\"%2\"): %3")
                             .arg(WindowWalk::describe(c), caption, told.first().left(160)));
        if (shown.isEmpty())
            m_faults.add(name, kTyping, control,
                         QStringLiteral("a value typed in %1 is refused and the typing is gone")
                             .arg(WindowWalk::describe(c)));
    }

    // Gives a refused control its value back.
    static void putBack(QWidget* c, const QString& before) {
        c->setFocus(Qt::TabFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(c)) {
            e->selectAll();
            if (before.isEmpty())
                QTest::keyClick(e, Qt::Key_Delete);
            else
                QTest::keyClicks(e, before);
        }
        leave(c);
    }

    Faults& m_faults;
    Figures& m_figures;
    Messages m_messages;
};

}  // namespace Walk
