#include "platform/io/DiskRoom.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// The folder itself, or its nearest parent that exists.
QString existingFolder(const QString& folder) {
    QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo(at).isDir() && at != QLatin1String("/")) at = QFileInfo(at).absolutePath();
    return at;
}

}  // namespace

qint64 FreeRoom(const QString& folder) {
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(existingFolder(folder)).constData(), &st) != 0)
        return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

QString MegabytesText(qint64 bytes) {
    const qint64 tenths = (std::max<qint64>(bytes, 0) + 99'999) / 100'000;
    return QStringLiteral("%1.%2 MB").arg(tenths / 10).arg(tenths % 10);
}

QString RoomShortfall(const QList<RoomNeed>& needs,
                      const std::function<qint64(const QString&)>& free) {
    struct Disk {
        quint64 device = 0;
        QStringList folders;
        qint64 bytes = 0;
    };
    QList<Disk> disks;
    for (const RoomNeed& need : needs) {
        if (need.bytes <= 0)
            continue;
        struct stat st {};
        const QString folder = existingFolder(need.folder);
        const quint64 device =
            ::stat(QFile::encodeName(folder).constData(), &st) == 0 ? quint64(st.st_dev) : 0;
        auto disk = std::find_if(disks.begin(), disks.end(),
                                 [&](const Disk& d) { return d.device == device; });
        if (disk == disks.end()) {
            disks.append({device, {}, 0});
            disk = disks.end() - 1;
        }
        const QString shown = QDir::toNativeSeparators(QDir::cleanPath(need.folder));
        if (!disk->folders.contains(shown))
            disk->folders.append(shown);
        disk->bytes += need.bytes;
    }
    QStringList lines;
    for (const Disk& disk : std::as_const(disks)) {
        const qint64 room = free(disk.folders.first());
        if (room < 0 || room >= disk.bytes)
            continue;
        QStringList quoted;
        for (const QString& f : disk.folders) quoted << QLatin1Char('"') + f + QLatin1Char('"');
        lines << QStringLiteral("The disk of %1 has %2 free, and %3 are needed there.")
                     .arg(quoted.join(QStringLiteral(" and ")), MegabytesText(room),
                          MegabytesText(disk.bytes));
    }
    return lines.join(QLatin1Char('\n'));
}
