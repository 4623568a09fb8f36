// Contract: any carrier profile XML is read or refused (RavloError) without a
// crash: its header, and every record of every section through the profile's
// transforms, with the per-record helpers the import applies.
#include <QByteArray>
#include <QDate>
#include <cstdint>

#include "exchange/profile/ProfileRules.h"
#include "platform/io/RavloError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const profile::TProfileItems items = profile::ParseProfileHeader(DecodeXmlText(bytes));
    (void)profile::ProfileStatus(items, QDate(2026, 1, 1), false);
    (void)profile::VersionTooOld(items.MajorVersion, items.MinorVersion);
    static const TXMLTransformProviderEx provider = profile::ProfileProvider();
    try {
        const auto records = provider.ReadRecords(bytes, "fuzz.xml");
        for (auto it = records.begin(); it != records.end(); ++it) {
            for (const XtrRecord& r : it.value()) {
                (void)profile::InspectionVehicleRows(r);
                (void)profile::OperationMarks(r);
                for (auto f = r.begin(); f != r.end(); ++f) {
                    (void)profile::PhoneMain(f.value());
                    (void)profile::ModernState(f.value());
                }
            }
        }
    } catch (const RavloError&) {
    }
    return 0;
}
