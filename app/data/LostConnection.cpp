#include "app/data/LostConnection.h"

#include <QApplication>
#include <QWidget>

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

// The part of the review (its tab's caption) or the window the control is in.
QString placeOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
        if (const QString part = p->property("PartCaption").toString(); !part.isEmpty())
            return part;
    const QWidget* window = w->window();
    return window ? window->windowTitle() : QString();
}

}  // namespace

QStringList PendingEdits(Database& db) {
    // The controls that show fields, found once.
    QList<FieldLink*> links;
    for (QWidget* top : QApplication::topLevelWidgets()) links += top->findChildren<FieldLink*>();
    QStringList out;
    const auto add = [&out](const QString& text) {
        if (!text.isEmpty() && !out.contains(text))
            out.append(text);
    };
    for (Dataset* ds : DatasetRegistry::of(db).datasets()) {
        if (!ds->isEditing() || !ds->isModified())
            continue;
        bool named = false;
        for (Field* f : ds->changedFields()) {
            QWidget* shown = nullptr;
            for (FieldLink* link : std::as_const(links)) {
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
            const QString label = FieldLink::captionOf(shown, f);
            const QString place = placeOf(shown);
            const QString field = label.isEmpty() ? f->displayLabel() : label;
            add(place.isEmpty() ? field : place + QStringLiteral(": ") + field);
            named = true;
        }
        // An edit of the program's own, with no control in sight: its table.
        if (!named) {
            const auto* table = qobject_cast<const Table*>(ds);
            add(table && !table->tableName().isEmpty() ? table->tableName() : ds->objectName());
        }
    }
    return out;
}

QString LostConnectionMessage(const QStringList& pending, const QString& serverText,
                              PendingFate fate) {
    QString text = QStringLiteral("The connection to the database was lost.");
    if (pending.isEmpty())
        text += QStringLiteral(" RAVLO connects again at your next step.");
    else if (fate == PendingFate::Kept)
        text += QStringLiteral("\rThese changes could not be written yet: ") +
                pending.join(QStringLiteral(", ")) +
                QStringLiteral(".\rThey are kept, and written when the database answers again.");
    else
        text += QStringLiteral("\rThese changes could not be written: ") +
                pending.join(QStringLiteral(", ")) + '.';
    if (!serverText.isEmpty())
        text += QStringLiteral("\r\r") + serverText;
    return text;
}
