// Contract: any review transfer archive, or any "Manifest.xml" (with an
// optional "Transfer.info" after a line "@@") packed into one, is read or
// refused (RavloError) without a crash; every review key it lists is a valid
// key, and nothing is written outside the program folder. Input starting
// "PK" is taken as the archive itself.
// Only the manifest and archive layer is fuzzed: importing reviews needs the
// database and is left to tst_reviewtransfers.
#include <QDir>
#include <cstdint>
#include <cstdio>

#include "exchange/reviews/ReviewTransferRules.h"
#include "exchange/reviews/TdmReviewTransfers.h"
#include "platform/db/MemTable.h"
#include "platform/io/RavloError.h"
#include "platform/io/ZipArchive.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::clearInputs();
    const QString archive = fuzz::input("transfer.zip");
    QList<QByteArray> files;
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        fuzz::writeFile(
            archive, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } else {
        files = fuzz::parts(data, size, 2);
        QDir(fuzz::input(QString())).mkpath("pack");
        fuzz::writeFile(fuzz::input("pack/Manifest.xml"), files.value(0));
        if (files.size() > 1)
            fuzz::writeFile(fuzz::input("pack/Transfer.info"), files.value(1));
        ZipArchive::add(archive, fuzz::input("pack"), "*");
    }
    static TdmReviewTransfers engine;
    (void)engine.HasTransferInfo(archive);
    if (files.size() > 1)
        (void)engine.IsCurrentTransferVersion(fuzz::input("pack/Transfer.info"));
    try {
        MemTable table;
        table.addField("SELECTED", ColumnType::Text, 1);
        table.addField("REVKEY", ColumnType::Text, 13);
        table.addField("NAME_", ColumnType::Text, 55);
        engine.LoadManifest(table, archive);
        for (table.first(); !table.eof(); table.next()) {
            if (!reviewtransfer::IsValidReviewKey(table.value("REVKEY").toString())) {
                std::fprintf(stderr, "the manifest let an invalid review key through\n");
                std::abort();
            }
        }
    } catch (const RavloError&) {
    }
    fuzz::checkNothingEscaped();
    fuzz::checkProgramFolder({"Backup/Temp"});
    return 0;
}
