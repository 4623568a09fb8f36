// Contract: any set of Brimholt extract files loads or is refused without a
// crash, and loading writes nothing. The input is split at lines "@@" into
// "cencr1.dat" .. "cencr5.dat", "comtrn1.dat" .. "comtrn4.dat" (an empty part
// leaves its file out). Every loaded record is read field by field.
#include <cstdint>

#include "exchange/brimholt/TBrimholtData.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const names[] = {"cencr1.dat",  "cencr2.dat",  "cencr3.dat",
                                        "cencr4.dat",  "cencr5.dat",  "comtrn1.dat",
                                        "comtrn2.dat", "comtrn3.dat", "comtrn4.dat"};
    fuzz::clearInputs();
    const QList<QByteArray> files = fuzz::parts(data, size, 9);
    for (int i = 0; i < files.size(); ++i)
        if (!files[i].isEmpty())
            fuzz::writeFile(fuzz::input(names[i]), files[i]);
    TBrimholtData d;
    if (d.LoadFromFolder(fuzz::input(QString()), "fuzz") == 0) {
        for (int i = 0; i < d.CensusCount(); ++i) {
            const TCensusData* c = d.Census(i);
            for (int f = 0; f < c->Natl.count(); ++f) (void)c->Natl[f];
            for (const auto* list : {&c->Cargo, &c->Classes, &c->Hazmat, &c->Reviews})
                for (const TBrimholtRecord& r : *list)
                    for (int f = 0; f < r.count(); ++f) (void)r[f];
            (void)d.IndexOfCensus(c->Key());
        }
        for (int i = 0; i < d.ComplaintCount(); ++i) {
            const TComplaintData* c = d.Complaint(i);
            for (int f = 0; f < c->Complaint.count(); ++f) (void)c->Complaint[f];
            for (const TBrimholtRecord& r : c->Details)
                for (int f = 0; f < r.count(); ++f) (void)r[f];
        }
        for (const TBrimholtRecord& r : d.Summary())
            for (int f = 0; f < r.count(); ++f) (void)r[f];
    }
    fuzz::checkNothingEscaped();
    fuzz::checkProgramFolder({});
    return 0;
}
