#include "app/data/LostConnection.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetRegistry.h"
#include "platform/db/Table.h"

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

QString LostConnectionMessage(const QStringList& pending, const QString& serverText) {
    QString text = QStringLiteral(
        "The connection to the database was lost, so unsaved changes could not be written.");
    if (!pending.isEmpty())
        text += QStringLiteral("\rNot written: ") + pending.join(QStringLiteral(", ")) + '.';
    if (!serverText.isEmpty())
        text += QStringLiteral("\r\r") + serverText;
    return text;
}
