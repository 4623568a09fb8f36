#include "app/data/LostConnection.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetRegistry.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/io/ProgramClosing.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldLink.h"

namespace {
bool& endingFlag() {
    static bool ending = false;
    return ending;
}
}  // namespace

bool ProgramEnding() {
    return endingFlag();
}

void SetProgramEnding(bool ending) {
    endingFlag() = ending;
}

namespace {
// The controls whose values their windows write themselves.
struct KeptControl {
    QPointer<QWidget> control;
    QString stored;  // what the window showed or wrote last
    std::function<void()> write;
    QString caption;
};
QList<KeptControl>& keptControls() {
    static QList<KeptControl> list;
    list.removeIf([](const KeptControl& k) { return !k.control; });
    return list;
}
bool typedInto(const KeptControl& k) {
    return k.control && TypedText(k.control) != k.stored;
}
bool within(const QWidget* window, const QWidget* control) {
    return control == window || window->isAncestorOf(control);
}
}  // namespace

void KeepTyping(QWidget* control, std::function<void()> write, const QString& caption) {
    for (KeptControl& k : keptControls())
        if (k.control == control) {
            k.stored = TypedText(control);
            k.write = std::move(write);
            k.caption = caption;
            return;
        }
    keptControls().append({control, TypedText(control), std::move(write), caption});
}

void TypingWritten(const QWidget* window) {
    for (KeptControl& k : keptControls())
        if (within(window, k.control))
            k.stored = TypedText(k.control);
}

void WriteKeptTyping() {
    if (ProgramEnding())
        return;
    // Each write once for the controls it writes: a write tells what it
    // wrote (TypingWritten), so a window that writes all its controls runs
    // once, and each question panel of a worksheet runs its own. A write
    // that leaves its own control unwritten is not run again for the rest
    // of its window.
    const auto kept = [](const QWidget* control) -> const KeptControl* {
        for (const KeptControl& k : keptControls())
            if (k.control == control)
                return &k;
        return nullptr;
    };
    QList<QPointer<QWidget>> controls, tried;
    for (const KeptControl& k : keptControls()) controls << k.control;
    for (const QPointer<QWidget>& control : std::as_const(controls)) {
        const KeptControl* k = kept(control);
        if (!k || !typedInto(*k) || tried.contains(control->window()))
            continue;
        // A copy: the write changes the list it is kept in.
        const std::function<void()> write = k->write;
        write();
        if (const KeptControl* after = kept(control); after && typedInto(*after))
            tried << control->window();
    }
}

bool HoldsTyping(const QWidget* window) {
    if (ProgramEnding())
        return false;
    for (const KeptControl& k : keptControls())
        if (within(window, k.control) && typedInto(k))
            return true;
    // A grid's cell being typed into (its editor, in the grid's viewport).
    if (QWidget* editor = QApplication::focusWidget(); editor && within(window, editor)) {
        QWidget* viewport = editor->parentWidget();
        if (viewport && qobject_cast<DbGrid*>(viewport->parentWidget()))
            return true;
    }
    for (const Dataset* ds : window->findChildren<Dataset*>())
        if (ds->isEditing() && ds->isModified())
            return true;
    for (const FieldLink* link : window->findChildren<FieldLink*>())
        if (link->isModified())
            return true;
    return false;
}

QStringList PendingEditNames(Database& db) {
    QStringList names;
    for (Dataset* ds : DatasetRegistry::of(db).datasets()) {
        if (!ds->isEditing())
            continue;
        const auto* table = qobject_cast<const Table*>(ds);
        const QString name =
            table && !table->tableName().isEmpty() ? table->tableName() : ds->objectName();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

namespace {

// The part of the review (its tab's caption) or the window the control is in:
// an MDI child by its own title, never the main window's caption that shows
// it in brackets.
QString placeOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (const QString part = p->property("PartCaption").toString(); !part.isEmpty())
            return part;
        // A dialog over a window (a record's) is a place of its own.
        if (p->isWindow() && p->windowType() == Qt::Dialog && !p->windowTitle().isEmpty())
            return p->windowTitle();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
            return sub->widget() && !sub->widget()->windowTitle().isEmpty()
                       ? sub->widget()->windowTitle()
                       : sub->windowTitle();
    }
    const QWidget* window = w->window();
    return window ? window->windowTitle() : QString();
}

// "<place>: <label>" of a field shown by control, or the place alone for a
// control without a label (a note's text).
QString nameOf(QWidget* control, const Field* f) {
    const QString label = FieldLink::captionOf(control, f);
    const QString place = placeOf(control);
    if (place.isEmpty())
        return label.isEmpty() ? f->displayLabel() : label;
    return label.isEmpty() ? place : place + QStringLiteral(": ") + label;
}

// "<place>: <column title>" of a grid that shows field f of ds; empty when
// none does.
QString gridCellName(const Dataset* ds, const Field* f) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (DbGrid* grid : top->findChildren<DbGrid*>()) {
            if (!grid->dataSource() || grid->dataSource()->dataset() != ds)
                continue;
            for (const DbGridColumn& c : grid->columns())
                if (c.fieldName.compare(f->name(), Qt::CaseInsensitive) == 0) {
                    const QString title = c.title.trimmed().isEmpty() ? f->displayLabel() : c.title;
                    const QString place = placeOf(grid);
                    return place.isEmpty() ? title : place + QStringLiteral(": ") + title;
                }
        }
    return {};
}

// Names the fields of ds as the user knows them into add: "<place>: <label>",
// or the place alone for a control without a label (a note's text); false
// when no control shows any of them (the program filled them).
bool nameFields(Dataset* ds, const QList<Field*>& fields, const QList<FieldLink*>& links,
                const std::function<void(const QString&, const Field*)>& add) {
    bool named = false;
    // The edit of a window with controls (a record dialog): its fields no
    // control shows were filled by the program, not typed, even where a
    // list of the same rows shows them.
    bool byControls = false;
    for (FieldLink* link : links)
        byControls |= link->dataSource() && link->dataSource()->dataset() == ds;
    for (Field* f : fields) {
        QWidget* shown = nullptr;
        for (FieldLink* link : links) {
            if (!link->dataSource() || link->dataSource()->dataset() != ds ||
                link->fieldName().compare(f->name(), Qt::CaseInsensitive) != 0)
                continue;
            auto* w = qobject_cast<QWidget*>(link->parent());
            if (w && (!shown || (w->isVisible() && !shown->isVisible())))
                shown = w;
        }
        if (shown) {
            add(nameOf(shown, f), f);
            named = true;
            continue;
        }
        // A grid's own edit, typed into its cell: by the grid's window and
        // the column's title.
        if (const QString cell = byControls ? QString() : gridCellName(ds, f); !cell.isEmpty()) {
            add(cell, f);
            named = true;
        }
        // A field no control shows was filled by the program, not typed.
    }
    return named;
}

QList<FieldLink*> allFieldLinks() {
    QList<FieldLink*> links;
    for (QWidget* top : QApplication::topLevelWidgets()) links += top->findChildren<FieldLink*>();
    return links;
}

QString writeName(const Dataset* ds) {
    const auto* table = qobject_cast<const Table*>(ds);
    return table && !table->tableName().isEmpty() ? table->tableName() : ds->objectName();
}

// Each name once, in the order first met.
void addOnce(QStringList& out, const QString& text) {
    if (!text.isEmpty() && !out.contains(text))
        out.append(text);
}

}  // namespace

QStringList PendingEdits(Database& db, bool withValues) {
    QStringList out;
    // The windows are going: none may be walked.
    if (ProgramEnding())
        return PendingEditNames(db);
    // The controls that show fields, found once.
    const QList<FieldLink*> links = allFieldLinks();
    // A field's value as typed.
    QHash<QString, QString> values;
    const auto add = [&out](const QString& text) { addOnce(out, text); };
    for (Dataset* ds : DatasetRegistry::of(db).datasets()) {
        if (!ds->isEditing() || !ds->isModified())
            continue;
        const QList<Field*> changed = ds->changedFields();
        // An edit of the program's own, with no control in sight: its table.
        if (!nameFields(ds, changed, links, [&](const QString& name, const Field* f) {
                add(name);
                values.insert(name, f->asString());
            }))
            add(writeName(ds));
    }
    // Typing still in its control, not yet taken into its field.
    for (FieldLink* link : links) {
        Dataset* ds =
            link->isModified() && link->dataSource() ? link->dataSource()->dataset() : nullptr;
        const Field* f = ds && ds->database() == &db ? link->field() : nullptr;
        if (auto* control = qobject_cast<QWidget*>(link->parent()); f && control) {
            const QString name = nameOf(control, f);
            add(name);
            values.insert(name, TypedText(control));
        }
    }
    // Typing a window writes itself.
    for (const KeptControl& k : keptControls()) {
        if (!typedInto(k))
            continue;
        const QString label =
            k.caption.isEmpty() ? FieldLink::captionOf(k.control, nullptr) : k.caption;
        const QString place = placeOf(k.control);
        const QString name = place.isEmpty()   ? label
                             : label.isEmpty() ? place
                                               : place + QStringLiteral(": ") + label;
        add(name);
        values.insert(name, TypedText(k.control));
    }
    if (withValues)
        for (QString& name : out)
            if (values.contains(name))
                name += QStringLiteral(" (\"") + values.value(name) + QStringLiteral("\")");
    return out;
}

QString TypedText(const QWidget* control) {
    if (const auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(control))
        return e->toPlainText();
    if (const auto* e = qobject_cast<const QTextEdit*>(control))
        return e->toPlainText();
    if (const auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentText();
    if (const auto* b = qobject_cast<const QAbstractButton*>(control))
        return b->isCheckable()
                   ? (b->isChecked() ? QStringLiteral("ticked") : QStringLiteral("not ticked"))
                   : b->text();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(control))
        return s->text();
    return control->property("text").toString();
}

void TakeTypingIntoFields(Database& db) {
    if (ProgramEnding())
        return;
    // A grid's cell being typed into: its editor gives the text to the cell,
    // which puts it into the row's edit.
    if (QWidget* editor = QApplication::focusWidget())
        for (QWidget* p = editor->parentWidget(); p; p = p->parentWidget())
            if (auto* grid = qobject_cast<DbGrid*>(p)) {
                // Nothing happens for a widget that is no editor of the grid.
                QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget*, editor));
                break;
            }
    for (FieldLink* link : allFieldLinks()) {
        Dataset* ds =
            link->isModified() && link->dataSource() ? link->dataSource()->dataset() : nullptr;
        if (!ds || ds->database() != &db)
            continue;
        try {
            link->flush();
        } catch (const RavloError&) {
            // Refused: the text stays on screen, for the next save to tell.
        }
    }
}

QStringList LostPosts(Database& db, const QStringList& work) {
    if (ProgramEnding())
        return work;
    const QList<FieldLink*> links = allFieldLinks();
    QStringList out;
    const auto add = [&out](const QString& text, const Field*) { addOnce(out, text); };
    for (Dataset* ds : DatasetRegistry::of(db).datasets()) {
        const QList<Field*> fields = ds->uncommittedPostFields();
        if (!fields.isEmpty() && !nameFields(ds, fields, links, add))
            add(writeName(ds), nullptr);
    }
    // Writes of no dataset's post (a delete) by what the datasets named them.
    if (out.isEmpty())
        return work;
    return out;
}

QString LostConnectionMessage(const QStringList& keptTyping, const QStringList& lostTyping,
                              const QString& serverText) {
    // A program that closes keeps nothing for a later step.
    const bool closing = ProgramClosing();
    const QStringList kept = closing ? QStringList() : keptTyping;
    const QStringList lost = closing ? lostTyping + keptTyping : lostTyping;
    QString text = QStringLiteral("The connection to the database was lost.");
    if (kept.isEmpty() && lost.isEmpty() && !closing)
        text += QStringLiteral(" RAVLO connects again at your next step.");
    if (!kept.isEmpty())
        text += QStringLiteral("\rThese changes could not be written yet: ") +
                kept.join(QStringLiteral(", ")) +
                QStringLiteral(".\rThey are kept, and written when the database answers again.");
    if (!lost.isEmpty())
        text += QStringLiteral("\rThese changes could not be written: ") +
                lost.join(QStringLiteral(", ")) + '.';
    if (!serverText.isEmpty())
        text += QStringLiteral("\r\r") + serverText;
    return text;
}

QString QuitWithTypingQuestion(const QStringList& pending) {
    return QStringLiteral(
               "The connection to the database was lost.\rThese changes could not be "
               "written: ") +
           pending.join(QStringLiteral(", ")) +
           QStringLiteral(
               ".\rQuit RAVLO and lose them? Choose No to stay: they are kept, and "
               "written when the database answers again.");
}

QString LostConnectionMessage(const QStringList& pending, const QString& serverText,
                              PendingFate fate) {
    return fate == PendingFate::Kept ? LostConnectionMessage(pending, {}, serverText)
                                     : LostConnectionMessage({}, pending, serverText);
}
