#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "BoxAnswerer.h"
#include "platform/db/Field.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldLink.h"

// The fields net for a window of its own (a record dialog): every editable
// date and number field of window, given a value it must refuse and left by
// Tab, must tell one message naming the field by its caption and the reason,
// keep the text on screen and store nothing. The window must be shown and
// active. What failed comes back one line each; a field the net could not
// reach, with why, in skipped.
namespace FieldsNet {

// The ways a user leaves a field, each a row of the nets.
enum class Way { Tab, BackTab, PointerLeave, Click, PageChange, Close };
const QList<Way> kWays = {Way::Tab,   Way::BackTab,    Way::PointerLeave,
                          Way::Click, Way::PageChange, Way::Close};

// A way's words in a failure; `window` names what closing closes.
inline QString wayName(Way way, const QString& window) {
    switch (way) {
        case Way::Tab:
            return QStringLiteral("Tab");
        case Way::BackTab:
            return QStringLiteral("Shift+Tab");
        case Way::PointerLeave:
            return QStringLiteral("pointer leaves");
        case Way::Click:
            return QStringLiteral("click on another control");
        case Way::PageChange:
            return QStringLiteral("change of page");
        case Way::Close:
            return QStringLiteral("closing the ") + window;
    }
    return {};
}

// The line a bound field is typed into.
inline QLineEdit* lineOf(QWidget* w) {
    if (auto* d = qobject_cast<DbDateEdit*>(w))
        return d->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

// The link of a bound date or text field, or null for any other control.
inline FieldLink* linkOf(QWidget* w) {
    if (auto* d = qobject_cast<DbDateEdit*>(w))
        return d->link();
    if (auto* e = qobject_cast<DbEdit*>(w))
        return e->link();
    return nullptr;
}

// Types over what the line holds, as a user does; an empty text clears it.
inline void typeInto(QLineEdit* line, const QString& text) {
    line->setFocus(Qt::OtherFocusReason);
    line->selectAll();
    if (text.isEmpty())
        QTest::keyClick(line, Qt::Key_Delete);
    else
        QTest::keyClicks(line, text);
}

// What a box that opens does to the window under it: the pointer, over
// `under`, leaves it. Posted, so that it arrives in the box's own loop; under
// a second box (the fault the nets look for) nothing more is played, or it
// would never end.
inline void pointerLeavesUnderBox(BoxAnswerer& boxes, QWidget* under) {
    QPointer<QWidget> target = under;
    boxes.onShown = [target, &boxes](QMessageBox*) {
        if (target && boxes.mostAtOnce <= 1)
            QCoreApplication::postEvent(target, new QEvent(QEvent::Leave));
    };
}

// The line a grid cell's editor that holds the focus types into (a list's
// own line), or null when the cell is edited by a list without one.
inline QLineEdit* focusedCellEditor() {
    if (auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget()))
        return list->lineEdit();
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

// Opens the cell's editor and types `typed` into it; a box that opens
// meanwhile moves the pointer off the grid. Null when the cell is edited by a
// list without a line (said in the log) or takes no such keys (then no box
// may have shown).
inline QLineEdit* typeIntoCell(QTableView* grid, const QModelIndex& cell, const QString& typed,
                               BoxAnswerer& boxes) {
    grid->edit(cell);
    QCoreApplication::processEvents();
    QLineEdit* editor = focusedCellEditor();
    if (!editor) {
        qInfo().noquote() << QTest::currentDataTag()
                          << "not reachable: the cell is edited by a list";
        return nullptr;
    }
    pointerLeavesUnderBox(boxes, grid->viewport());
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    if (editor->text() != typed) {
        // The cell takes no such keys.
        QTest::qVerify(boxes.texts.isEmpty(), "boxes.texts.isEmpty()", "", __FILE__, __LINE__);
        return nullptr;
    }
    return editor;
}

// What is wrong with the messages a refused value raised: more than one, one
// under another, or one that names neither the field nor the reason. Empty
// when nothing is.
inline QString messageFault(const BoxAnswerer& boxes, const QString& caption,
                            const QString& reason) {
    if (boxes.mostAtOnce > 1)
        return QStringLiteral("a message raised under another");
    if (boxes.texts.size() > 1)
        return boxes.texts.join(QStringLiteral(" | "));
    for (const QString& text : boxes.texts)
        if (!text.contains(caption, Qt::CaseInsensitive) || !text.contains(reason))
            return QStringLiteral("'%1' and '%2' not in: %3").arg(caption, reason, text);
    return {};
}

struct Result {
    QStringList failures;
    QStringList reached;
    QStringList skipped;
};

inline Result run(QWidget* window) {
    Result out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        FieldLink* link = nullptr;
        QLineEdit* line = nullptr;
        QString typed;
        if (auto* d = qobject_cast<DbDateEdit*>(w)) {
            link = d->link();
            line = d->lineEdit();
            typed = QStringLiteral("13/45/2026");
        } else if (auto* e = qobject_cast<DbEdit*>(w)) {
            Field* f = e->link()->field();
            if (!f || f->onSetText || f->onGetText)
                continue;
            switch (f->type()) {
                case ColumnType::Integer:
                case ColumnType::BigInt:
                case ColumnType::Float:
                    typed = QStringLiteral("12x4");
                    break;
                case ColumnType::Date:
                case ColumnType::DateTime:
                    typed = QStringLiteral("13/45/2026");
                    break;
                default:
                    continue;
            }
            link = e->link();
            line = e;
        }
        if (!link || !link->field() || link->isReadOnly())
            continue;
        const QString name = w->objectName();
        // Its pages to the front, as clicks on their tabs do.
        for (QWidget* x = w; x && x != window; x = x->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(x->parentWidget()))
                if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                    tabs->setCurrentWidget(x);
        QCoreApplication::processEvents();
        if (!w->isVisible() || !w->isEnabled()) {
            out.skipped << name + QStringLiteral(": disabled or hidden in this record");
            continue;
        }
        const QVariant stored = link->field()->value();
        // A closed message box leaves no window active on every platform.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window)) {
            out.failures << name + QStringLiteral(": the window cannot be made active");
            break;
        }
        BoxAnswerer boxes({QMessageBox::Ok});
        line->setFocus(Qt::OtherFocusReason);
        line->selectAll();
        QTest::keyClicks(line, typed);
        if (line->text() != typed) {
            out.skipped << name + QStringLiteral(": takes no such keys");
            link->load();
            continue;
        }
        out.reached << name;
        QTest::keyClick(line, Qt::Key_Tab);
        QCoreApplication::processEvents();
        const QString caption = link->caption();
        if (boxes.texts.size() != 1)
            out.failures << name + QStringLiteral(": %1 messages: ").arg(boxes.texts.size()) +
                                boxes.texts.join(QStringLiteral(" | "));
        else if (caption == link->fieldName() || !boxes.texts.first().contains(caption) ||
                 !boxes.texts.first().contains(QStringLiteral("is not a valid")))
            out.failures << name + QStringLiteral(": named '%1' in: ").arg(caption) +
                                boxes.texts.first();
        if (line->text() != typed)
            out.failures << name + QStringLiteral(": the typed text is gone");
        if (link->field()->value() != stored)
            out.failures << name + QStringLiteral(": the refused value was stored");
        link->load();
    }
    return out;
}

// Shows window, makes it active and runs the net over it; what failed is
// reported as the current test's failure. False when anything failed. A
// window that may hold no date or number field passes mayHaveNone.
inline bool verify(QWidget* window, bool mayHaveNone = false) {
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        QTest::qFail("the window cannot be made active", __FILE__, __LINE__);
        return false;
    }
    const Result net = run(window);
    qInfo().noquote() << "reached:" << net.reached.join(QStringLiteral(", "))
                      << "| not reached:" << net.skipped.join(QStringLiteral("; "));
    if (!net.failures.isEmpty()) {
        QTest::qFail(qPrintable(net.failures.join(QLatin1Char('\n'))), __FILE__, __LINE__);
        return false;
    }
    if (net.reached.isEmpty() && !mayHaveNone) {
        QTest::qFail("no field of the window was reached", __FILE__, __LINE__);
        return false;
    }
    return true;
}

}  // namespace FieldsNet
