// Contract: any "Ravlo.ini" is read without a crash, and writing a value
// round-trips: after a key is written into a section of its own and the file
// is read again, that value reads back and every value that was readable
// before reads the same. Nothing is written beside the file.
#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdio>

#include "platform/io/IniFile.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::clearInputs();
    const QString path = fuzz::input("Ravlo.ini");
    fuzz::writeFile(path,
                    QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    IniFile ini(path);
    QList<std::pair<std::pair<QString, QString>, QString>> before;
    for (const QString& section : ini.sections()) {
        (void)ini.values(section);
        for (const QString& key : ini.keys(section)) {
            before.append({{section, key}, ini.readString(section, key)});
            (void)ini.readInteger(section, key);
            (void)ini.readBool(section, key);
            (void)ini.readDate(section, key);
        }
    }
    if (ini.sectionExists("Fuzz Written"))
        return 0;
    ini.writeString("Fuzz Written", "Value", "a=b [c] ;d");
    IniFile again(path);
    if (again.readString("Fuzz Written", "Value") != "a=b [c] ;d") {
        std::fprintf(stderr, "a written value does not read back\n");
        std::abort();
    }
    for (const auto& [at, value] : before) {
        if (again.readString(at.first, at.second) != value) {
            std::fprintf(stderr, "[%s] %s changed when another section was written\n",
                         qPrintable(at.first), qPrintable(at.second));
            std::abort();
        }
    }
    fuzz::checkNothingEscaped();
    fuzz::checkProgramFolder({});
    return 0;
}
