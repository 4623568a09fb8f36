// Contract: any "result.xml" of the first upload service is read or refused
// (RavloError) without a crash, and a refused file changes no result. Each
// result row's review key and error text stay within their columns.
#include <QByteArray>
#include <cstdint>
#include <cstdio>

#include "exchange/upload1/TdmWebService.h"
#include "platform/db/MemTable.h"
#include "platform/io/RavloError.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::scratch();
    fuzz::writeFile(ProgramFolder::file("result.xml"),
                    QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    TdmWebService service{UploadContext{}};
    try {
        service.ReadResults();
    } catch (const RavloError&) {
        if (!service.Results.isEmpty() || service.cdsUploadErrors->recordCount() != 0) {
            std::fprintf(stderr, "a refused result file left results\n");
            std::abort();
        }
    }
    for (const auto& [key, letter] : service.Results) {
        if (key.size() > 13 || letter.size() != 1) {
            std::fprintf(stderr, "a result row outgrew its columns\n");
            std::abort();
        }
    }
    fuzz::checkNothingEscaped();
    fuzz::checkProgramFolder({"result.xml"});
    return 0;
}
