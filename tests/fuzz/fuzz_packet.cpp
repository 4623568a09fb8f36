// Feeds arbitrary bytes to the data packet reader. Whatever it accepts must
// write out in both variants and read back to the same rows and parameters.
// Findings are kept as tests/data/packets/fuzz-*.xml (read by tst_datapacket).
#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/db/DataPacket.h"
#include "platform/io/RavloError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    DataPacket p;
    try {
        p = DataPacket::fromXml(bytes, "fuzz.xml");
    } catch (const RavloError&) {
        return 0;
    }
    for (auto variant : {DataPacket::Variant::Utf8, DataPacket::Variant::Plain}) {
        QByteArray xml;
        try {
            xml = p.toXml(variant);
        } catch (const RavloError&) {
            return 0;  // a field name that cannot be written is refused, not mangled
        }
        try {
            const DataPacket again = DataPacket::fromXml(xml, "again.xml");
            if (again.rows != p.rows || again.params != p.params ||
                again.fields.size() != p.fields.size()) {
                std::fprintf(stderr, "rows changed on a round trip:\n%s\n", xml.constData());
                std::abort();
            }
        } catch (const RavloError& e) {
            std::fprintf(stderr, "written packet does not read back: %s\n%s\n", e.what(),
                         xml.constData());
            std::abort();
        }
    }
    return 0;
}
