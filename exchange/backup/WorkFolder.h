#pragma once

#include <QString>
#include <QStringList>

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
// however the work ends.
class WorkFilesCleanup {
public:
    WorkFilesCleanup(QString folder, QStringList masks)
        : m_folder(std::move(folder)), m_masks(std::move(masks)) {}
    ~WorkFilesCleanup() { RemoveFiles(m_folder, m_masks); }
    WorkFilesCleanup(const WorkFilesCleanup&) = delete;
    WorkFilesCleanup& operator=(const WorkFilesCleanup&) = delete;

private:
    QString m_folder;
    QStringList m_masks;
};

}  // namespace backup
