// Contract: any backup archive, or any "Manifest.xml" (with an optional
// "backup.info" after a line "@@") packed into one, is read or refused
// (RavloError) without a crash, and nothing is written outside the program
// folder. Input starting "PK" is taken as the archive itself.
// Only the manifest and archive layer is fuzzed: restoring tables needs the
// database and is left to tst_backup.
#include <QDir>
#include <cstdint>

#include "exchange/backup/TdmBackupRestore.h"
#include "platform/db/MemTable.h"
#include "platform/io/RavloError.h"
#include "platform/io/ZipArchive.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::clearInputs();
    const QString archive = fuzz::input("backup.zip");
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        fuzz::writeFile(
            archive, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } else {
        const QList<QByteArray> files = fuzz::parts(data, size, 2);
        QDir(fuzz::input(QString())).mkpath("pack");
        fuzz::writeFile(fuzz::input("pack/Manifest.xml"), files.value(0));
        if (files.size() > 1)
            fuzz::writeFile(fuzz::input("pack/backup.info"), files.value(1));
        ZipArchive::add(archive, fuzz::input("pack"), "*");
    }
    static TdmBackupRestore engine;
    (void)engine.HasBackupInfo(archive);
    try {
        (void)engine.ReadManifest(archive);
    } catch (const RavloError&) {
    }
    try {
        MemTable table;
        engine.LoadManifest(table, archive);
    } catch (const RavloError&) {
    }
    fuzz::checkNothingEscaped();
    fuzz::checkProgramFolder({"Backup/Temp"});
    return 0;
}
