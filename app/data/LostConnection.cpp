#include "app/data/LostConnection.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QWidget>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetRegistry.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/ui/FieldLink.h"

bool HoldsTyping(const QWidget* window) {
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

// Names the fields of ds as the user knows them into add: "<place>: <label>",
// or the place alone for a control without a label (a note's text); false
// when no control shows any of them (the program filled them).
bool nameFields(Dataset* ds, const QList<Field*>& fields, const QList<FieldLink*>& links,
                const std::function<void(const QString&)>& add) {
    bool named = false;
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
        // A field no control shows was filled by the program, not typed.
        if (!shown)
            continue;
        add(nameOf(shown, f));
        named = true;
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

QStringList PendingEdits(Database& db) {
    // The controls that show fields, found once.
    const QList<FieldLink*> links = allFieldLinks();
    QStringList out;
    const auto add = [&out](const QString& text) { addOnce(out, text); };
    for (Dataset* ds : DatasetRegistry::of(db).datasets()) {
        if (!ds->isEditing() || !ds->isModified())
            continue;
        // An edit of the program's own, with no control in sight: its table.
        if (!nameFields(ds, ds->changedFields(), links, add))
            add(writeName(ds));
    }
    // Typing still in its control, not yet taken into its field.
    for (FieldLink* link : links) {
        Dataset* ds =
            link->isModified() && link->dataSource() ? link->dataSource()->dataset() : nullptr;
        const Field* f = ds && ds->database() == &db ? link->field() : nullptr;
        if (auto* control = qobject_cast<QWidget*>(link->parent()); f && control)
            add(nameOf(control, f));
    }
    return out;
}

void TakeTypingIntoFields(Database& db) {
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
    const QList<FieldLink*> links = allFieldLinks();
    QStringList out;
    const auto add = [&out](const QString& text) { addOnce(out, text); };
    for (Dataset* ds : DatasetRegistry::of(db).datasets()) {
        const QList<Field*> fields = ds->uncommittedPostFields();
        if (!fields.isEmpty() && !nameFields(ds, fields, links, add))
            add(writeName(ds));
    }
    // Writes of no dataset's post (a delete) by what the datasets named them.
    if (out.isEmpty())
        return work;
    return out;
}

QString LostConnectionMessage(const QStringList& kept, const QStringList& lost,
                              const QString& serverText) {
    QString text = QStringLiteral("The connection to the database was lost.");
    if (kept.isEmpty() && lost.isEmpty())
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

QString LostConnectionMessage(const QStringList& pending, const QString& serverText,
                              PendingFate fate) {
    return fate == PendingFate::Kept ? LostConnectionMessage(pending, {}, serverText)
                                     : LostConnectionMessage({}, pending, serverText);
}
