// Shared by the fuzz targets that read files: a scratch folder that holds the
// program folder and the inputs, and the check that nothing was written
// beside them.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/io/ProgramFolder.h"

namespace fuzz {

// The scratch folder: "prog" is the program folder, "in" holds the inputs.
inline const QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    static const bool once = [] {
        QDir(dir.path()).mkpath("prog");
        QDir(dir.path()).mkpath("in");
        ProgramFolder::setPath(dir.filePath("prog"));
        return true;
    }();
    (void)once;
    return dir;
}

inline QString input(const QString& name) {
    return scratch().filePath("in/" + name);
}
inline QString program() {
    return scratch().filePath("prog");
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(bytes);
}

// Empties the input folder.
inline void clearInputs() {
    QDir in(scratch().filePath("in"));
    in.removeRecursively();
    QDir(scratch().path()).mkpath("in");
}

// Aborts when the scratch folder holds anything but "in" and "prog".
inline void checkNothingEscaped() {
    const QStringList top =
        QDir(scratch().path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : top) {
        if (name != "in" && name != "prog") {
            std::fprintf(stderr, "a file was written outside its folder: %s\n", qPrintable(name));
            std::abort();
        }
    }
}

// Aborts when the program folder holds a file outside the allowed places
// (relative paths: a file, or a folder and everything under it).
inline void checkProgramFolder(const QStringList& allowed) {
    const QDir prog(program());
    QDirIterator it(prog.path(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = prog.relativeFilePath(it.next());
        bool ok = false;
        for (const QString& a : allowed) ok = ok || rel == a || rel.startsWith(a + "/");
        if (!ok) {
            std::fprintf(stderr, "a file was written outside its folder: %s\n", qPrintable(rel));
            std::abort();
        }
    }
}

// Splits the input at lines "@@" into at most max parts.
inline QList<QByteArray> parts(const std::uint8_t* data, std::size_t size, int max) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QList<QByteArray> out;
    qsizetype from = 0;
    while (out.size() < max - 1) {
        const qsizetype at = bytes.indexOf("\n@@\n", from);
        if (at < 0)
            break;
        out.append(bytes.mid(from, at - from));
        from = at + 4;
    }
    out.append(bytes.mid(from));
    return out;
}

}  // namespace fuzz
