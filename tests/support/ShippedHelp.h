#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// Copies the shipped help (the topics, their style sheet and "HelpIds.dat")
// into a program folder, as the build installs it; false when a file could
// not be copied.
inline bool InstallShippedHelp(const QString& programFolder) {
    const QString shipped = QStringLiteral(RAVLO_TEST_DATA_DIR "/../../resources/help");
    const QString help = programFolder + QStringLiteral("/Help");
    if (!QDir().mkpath(help))
        return false;
    for (const QString& name : QDir(shipped).entryList({"*.htm", "*.css"}, QDir::Files))
        if (!QFile::copy(shipped + '/' + name, help + '/' + name))
            return false;
    return QFile::copy(shipped + QStringLiteral("/HelpIds.dat"),
                       programFolder + QStringLiteral("/HelpIds.dat"));
}
