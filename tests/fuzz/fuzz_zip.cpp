// Writes arbitrary bytes as a zip file and lists and extracts it. Nothing may
// land outside the extraction folder.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/io/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    const QString zip = dir.filePath("in.zip");
    const QString out = dir.filePath("out");
    QDir(out).removeRecursively();
    {
        QFile f(zip);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QStringList names;
    ZipArchive::list(zip, &names);
    QStringList extracted;
    ZipArchive::extract(zip, "*", out, &extracted);
    // Only the archive and the extraction folder may exist in the scratch folder.
    const QStringList top =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : top) {
        if (name != "in.zip" && name != "out") {
            std::fprintf(stderr, "an entry escaped the extraction folder: %s\n", qPrintable(name));
            std::abort();
        }
    }
    return 0;
}
