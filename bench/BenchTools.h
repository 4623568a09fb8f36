#pragma once

#include <QProcess>
#include <QStringList>
#include <cstdio>

// Runs a peer tool (gbak, gfix) to its end; false, with its error output on
// standard error, when it failed.
inline bool runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     p.readAllStandardError().constData());
        return false;
    }
    return true;
}
