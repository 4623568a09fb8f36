#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/io/StepJournal.h"

// A step that changes several files, run in a child process of the test
// program itself and stopped at one of its crash points (CrashPoint), as a
// kill would stop it there. The test's initTestCase asks ChildStep() first:
// in the child it names the step to run, which the test runs and then ends
// the process with EndChild(). The parent learns a step's points from one
// whole run (PointsOf) and then stops the step at each in turn (RunChild).
namespace stoppedsteps {

inline const char* const kStepVariable = "RAVLO_STEP_CHILD";

// In the child: the step to run (with its argument, "step:argument"); empty
// in the test itself.
inline QString ChildStep() {
    return QString::fromLocal8Bit(qgetenv(kStepVariable));
}

// Ends the child at once, as the step ended: 0 when it ran to its end.
[[noreturn]] inline void EndChild(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

// A file's bytes, "<none>" when there is no such file.
inline QByteArray BytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Writes a file of a step's starting state (its folder made).
inline void Put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

struct ChildRun {
    int code = -1;   // kCrashPointExit when it stopped at the point
    QString output;  // what the child wrote
};

// Runs the step in a child; point empty runs it whole. extra is added to
// the child's environment.
inline ChildRun RunChild(const QString& step, const QString& point,
                         const QProcessEnvironment& extra = {}, QStringList* passed = nullptr) {
    QTemporaryDir scratch;
    const QString seen = scratch.filePath(QStringLiteral("points"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kStepVariable), step);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!point.isEmpty())
        env.insert(QStringLiteral("RAVLO_CRASH_POINT"), point);
    if (passed)
        env.insert(QStringLiteral("RAVLO_CRASH_POINTS_SEEN"), seen);
    for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    ChildRun run;
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit) {
        child.kill();
        child.waitForFinished();
        run.output = QStringLiteral("did not end: ") + QString::fromLocal8Bit(child.readAll());
        return run;
    }
    run.code = child.exitCode();
    run.output = QString::fromLocal8Bit(child.readAll());
    if (passed) {
        QFile f(seen);
        if (f.open(QIODevice::ReadOnly))
            *passed = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return run;
}

}  // namespace stoppedsteps
