#include "platform/io/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

// Copies the installed defaults into a new per-user folder without replacing
// anything the user already has.
void seed(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isExecutable() && info.isFile())
            continue;
        const QString dst = to + "/" + QDir(from).relativeFilePath(src);
        if (info.isDir())
            QDir().mkpath(dst);
        else if (!QFileInfo::exists(dst))
            QFile::copy(src, dst);
    }
}

}  // namespace

namespace ProgramFolder {

QString resolve(const QString& executableFolder, const QString& userDataFolder) {
    if (isWritableFolder(executableFolder))
        return QDir::cleanPath(executableFolder);
    const QString user = QDir::cleanPath(userDataFolder + "/ravlo");
    if (!QFileInfo::exists(user))
        seed(executableFolder, user);
    QDir().mkpath(user);
    return user;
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
}

QString translate(const QString& windowsRelative) {
    QString p = windowsRelative;
    p.replace('\\', '/');
    while (p.startsWith("./"))
        p.remove(0, 2);
    return p;
}

QString file(const QString& relative) {
    const QString t = translate(relative);
    if (QDir::isAbsolutePath(t))
        return t;
    return path() + "/" + t;
}

}  // namespace ProgramFolder
