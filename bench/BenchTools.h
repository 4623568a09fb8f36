#pragma once

#include <time.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <algorithm>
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

namespace bench {

// Runs a peer tool as runTool does and puts its time in ms into *ms. Every
// earlier write goes to disk first, so that the tool does not pay for the
// writeback of files it did not write (our side's timings start the same way).
inline bool timeTool(const QString& program, const QStringList& args, double* ms) {
    ::sync();
    QElapsedTimer t;
    t.start();
    if (!runTool(program, args))
        return false;
    *ms = double(t.elapsed());
    return true;
}

// One turn of both sides, ours first or the peer first; ours() and peer()
// say whether they succeeded, and the first that fails ends the turn (false).
template <class Ours, class Peer>
bool oneTurn(bool oursFirst, Ours ours, Peer peer) {
    return !((oursFirst && !ours()) || !peer() || (!oursFirst && !ours()));
}

// Runs rounds of both sides, the side that goes first taking turns (ours in
// the even rounds), so that a slow spell of the machine falls on both;
// ours(round) and peer(round) say whether they succeeded, and the first that
// fails ends the rounds (false).
template <class Ours, class Peer>
bool takingTurns(int rounds, Ours ours, Peer peer) {
    for (int round = 0; round < rounds; ++round)
        if (!oneTurn(
                round % 2 == 0, [&] { return ours(round); }, [&] { return peer(round); }))
            return false;
    return true;
}

// Whether a benchmark's part of that name runs: words on its command line
// keep only the parts whose names hold one of them (to look at one in a
// profiler); without words every part runs.
inline bool chosen(const QStringList& words, const QString& name) {
    return words.isEmpty() || std::any_of(words.begin(), words.end(),
                                          [&](const QString& w) { return name.contains(w); });
}

inline double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

inline double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// The CPU time of the whole process in ms: the embedded engine works on the
// program's own threads, so this holds both. On a busy machine it varies far
// less than the wall clock; the wall clock also holds the waits for the disk.
inline double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Wall and CPU time since it was made (or restarted).
class Stopwatch {
public:
    Stopwatch() { restart(); }
    void restart() {
        m_cpu = processCpuMs();
        m_wall.start();
    }
    double wallMs() const { return msSince(m_wall); }
    double cpuMs() const { return processCpuMs() - m_cpu; }

private:
    QElapsedTimer m_wall;
    double m_cpu = 0;
};

// What a benchmark's last line adds when goals of its own lines missed:
// " (missed: a; b)", or nothing.
inline QString missedNote(const QStringList& missed) {
    return missed.isEmpty()
               ? QString()
               : QStringLiteral(" (missed: %1)").arg(missed.join(QStringLiteral("; ")));
}

// Turns forced writes of the database file at path on (as the shipped
// database has them) or off (a scratch file); false when gfix failed.
inline bool setForcedWrites(const QString& path, bool on) {
    return runTool(QStringLiteral("gfix"),
                   {QStringLiteral("-write"), on ? QStringLiteral("sync") : QStringLiteral("async"),
                    QStringLiteral("-user"), QStringLiteral("SYSDBA"), path});
}

}  // namespace bench
