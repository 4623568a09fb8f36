#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class StepLock;

// The working folder of the exchange engines, "Backup/Temp/" in the program
// folder, where packets are written before zipping and extracted before
// loading.
namespace backup {

// The folder (ending in "/"), created when missing and emptied of "*.xml" and
// "*.info" files, so that no file of an earlier archive is ever read.
QString PrepareWorkFolder();

// Deletes the folder's files matching the masks (subfolders stay).
void RemoveFiles(const QString& folder, const QStringList& masks);

// Deletes the folder's files matching the masks when it goes out of scope,
// however the work ends. Meanwhile it holds a step's lock (StepLock), so that
// a companion or the program starting then leaves the folder's files alone.
class WorkFilesCleanup {
public:
    WorkFilesCleanup(QString folder, QStringList masks);
    ~WorkFilesCleanup();
    WorkFilesCleanup(const WorkFilesCleanup&) = delete;
    WorkFilesCleanup& operator=(const WorkFilesCleanup&) = delete;

private:
    QString m_folder;
    QStringList m_masks;
    std::unique_ptr<StepLock> m_lock;
};

}  // namespace backup
