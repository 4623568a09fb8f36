#include "exchange/backup/WorkFolder.h"

#include <QDir>

#include "platform/io/ProgramFolder.h"

namespace backup {

QString PrepareWorkFolder() {
    QString folder = ProgramFolder::file(QStringLiteral("Backup\\Temp\\"));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QDir().mkpath(folder);
    RemoveFiles(folder, {QStringLiteral("*.xml"), QStringLiteral("*.info")});
    return folder;
}

void RemoveFiles(const QString& folder, const QStringList& masks) {
    QDir dir(folder);
    for (const QString& f : dir.entryList(masks, QDir::Files)) dir.remove(f);
}

}  // namespace backup
