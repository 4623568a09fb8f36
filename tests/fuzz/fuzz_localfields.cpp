// Contract: any pair of locally defined field files ("clocfldp.dat" pages,
// then "clocfld.dat" fields, split at a line "@@") loads without a crash;
// every field found can be looked up by its number and its limits read.
#include <cstdint>

#include "review/local/TLocDefFile.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::clearInputs();
    const QList<QByteArray> files = fuzz::parts(data, size, 2);
    fuzz::writeFile(fuzz::input("clocfldp.dat"), files.value(0));
    fuzz::writeFile(fuzz::input("clocfld.dat"), files.value(1));
    TLocDefFile f;
    f.LoadPages(fuzz::input("clocfldp.dat"));
    f.LoadFields(fuzz::input("clocfld.dat"));
    for (const auto& page : f.Pages()) {
        (void)f.FindPage(page->PageNumber);
        for (const TLocDefField& field : page->Fields) {
            (void)f.FindField(field.FieldNumber);
            (void)field.kind();
            (void)field.minimum();
            (void)field.maximum();
            (void)TLocDefFile::IntegerMask(field.Length);
        }
    }
    fuzz::checkNothingEscaped();
    fuzz::checkProgramFolder({});
    return 0;
}
