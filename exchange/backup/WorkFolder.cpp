#include "exchange/backup/WorkFolder.h"

#include <QDir>

#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/io/StepJournal.h"

namespace backup {

QString PrepareWorkFolder() {
    QString folder = ProgramFolder::file(QStringLiteral("Backup\\Temp\\"));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QDir().mkpath(folder);
    RemoveFiles(folder, {QStringLiteral("*.xml"), QStringLiteral("*.info")});
    return folder;
}

WorkFilesCleanup::WorkFilesCleanup(QString folder, QStringList masks)
    : m_folder(std::move(folder)), m_masks(std::move(masks)) {
    try {
        m_lock = std::make_unique<StepLock>(QStringLiteral("work"));
    } catch (const RavloError&) {
        // A folder that takes no lock file still takes the work; only a start
        // meanwhile could then clear it.
    }
}

WorkFilesCleanup::~WorkFilesCleanup() {
    RemoveFiles(m_folder, m_masks);
}

void RemoveFiles(const QString& folder, const QStringList& masks) {
    QDir dir(folder);
    for (const QString& f : dir.entryList(masks, QDir::Files)) dir.remove(f);
}

}  // namespace backup
