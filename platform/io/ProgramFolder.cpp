#include "platform/io/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"

namespace {

QString& overridePath() {
    static QString p;
    return p;
}

bool isWritableFolder(const QString& folder) {
    QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
        return false;
    // The permission bits can lie (read-only mounts); a probe file tells.
    QFile probe(folder + "/.ravlo-write-probe");
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

struct Resolved {
    QString installed;
    bool perUser = false;
};

Resolved& resolved() {
    static Resolved r;
    return r;
}

}  // namespace

namespace ProgramFolder {

QStringList completeUserFolder(const QString& installedFolder, const QString& userFolder) {
    QStringList copied;
    QDir().mkpath(userFolder);
    const QDir from(installedFolder);
    QDirIterator it(installedFolder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isExecutable() && info.isFile())
            continue;
        const QString rel = from.relativeFilePath(src);
        const QString dst = userFolder + "/" + rel;
        if (info.isDir()) {
            QDir().mkpath(dst);
            continue;
        }
        // An upgrade script that already ran here is kept under ".done".
        if (rel.endsWith(QStringLiteral(".sql"), Qt::CaseInsensitive) &&
            QFileInfo::exists(dst.left(dst.size() - 3) + QStringLiteral("done")))
            continue;
        if (QFileInfo::exists(dst))
            continue;
        // A file cut short by a full disk would pass for a complete one (a
        // database among them): each comes whole or not at all, and the next
        // start tries again.
        try {
            CopyWholeFile(src, dst);
            copied << rel;
        } catch (const RavloError&) {
        }
    }
    return copied;
}

QString resolve(const QString& executableFolder, const QString& userDataFolder) {
    resolved().installed = QDir::cleanPath(executableFolder);
    resolved().perUser = false;
    if (isWritableFolder(executableFolder))
        return QDir::cleanPath(executableFolder);
    const QString user = QDir::cleanPath(userDataFolder + "/ravlo");
    completeUserFolder(executableFolder, user);
    resolved().perUser = true;
    return user;
}

QString installedPath() {
    path();
    return resolved().installed.isEmpty() ? path() : resolved().installed;
}

bool isPerUser() {
    path();
    return resolved().perUser;
}

QString takePerUserNotice(const QString& userFolder, const QString& installedFolder) {
    const QString marker = userFolder + "/.ravlo-per-user-folder";
    if (QFileInfo::exists(marker))
        return {};
    QFile f(marker);
    if (f.open(QIODevice::WriteOnly))
        f.write(QFile::encodeName(installedFolder) + '\n');
    return QStringLiteral(
               "RAVLO cannot write to its installation folder\r%1\rso it keeps your settings, "
               "database and files in\r%2\rThis folder was filled with the installed files.")
        .arg(QDir::toNativeSeparators(installedFolder), QDir::toNativeSeparators(userFolder));
}

QString path() {
    if (overridePath().isEmpty()) {
        QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        if (dataHome.isEmpty())
            dataHome = QDir::homePath() + "/.local/share";
        const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                         : QDir::currentPath();
        overridePath() = resolve(exe, dataHome);
    }
    return overridePath();
}

void setPath(const QString& folder) {
    overridePath() = QDir::cleanPath(folder);
    resolved() = Resolved{};
}

QString translate(const QString& windowsRelative) {
    QString p = windowsRelative;
    p.replace('\\', '/');
    while (p.startsWith("./")) p.remove(0, 2);
    return p;
}

QString file(const QString& relative) {
    const QString t = translate(relative);
    if (QDir::isAbsolutePath(t))
        return t;
    return path() + "/" + t;
}

}  // namespace ProgramFolder
