#include "worksheets/sync/SyncDecision.h"

#include <iterator>

SyncAction DecideSyncAction(bool exists, bool has, const SyncCounts& stored,
                            const SyncCounts& fresh) {
    if (fresh.isEmpty())
        return saNone;
    if (exists && !has)
        return saDelete;
    if (has && !exists)
        return saInsert;
    if (exists && has && !(stored == fresh))
        return saUpdate;
    return saNone;
}

namespace {
// Column names of DRUGWKS_DRIVERVIOLATIONS; constants of the program, never data.
const DrugFinding kDrugFindings[] = {
    {"USEDDRIVER", 'E', "USEDDRIVER = 'T' or TRIPDATE < RESULTDRUG"},
    {"EXCEPTED", 'S', "EXCEPTED = 'T'"},
    {"RESULTDRUG", 'S', "RESULTDRUG is null"},
    {"RESULTALCOHOL", 'S', "RESULTALCOHOL is null"},
    {"INVALIDTRAINING", 'S',
     "INVALIDTRAINING = 'T' and (RESULTALCOHOL is not null or RESULTDRUG is not null)"},
    {"NOFIELD", 'P', ""},
    {"NOSAPEVAL", 'P', "NOSAPEVAL = 'T'"},
    {"BADFOLLOW", 'P', "BADFOLLOW = 'T'"},
    {"POSITIVEDRIVER", 'P', "POSITIVEDRIVER = 'T'"},
    {"DRIVERNORETURN", 'P', "DRIVERNORETURN = 'T'"},
    {"COLLECTDRUG", 'A', "COLLECTDRUG is null"},
    {"COLLECTALCOHOL", 'A', "COLLECTALCOHOL is null"},
    {"ALCTESTNOTDONE", 'A', "ALCTESTNOTDONE = 'T'"},
    {"DRUGTESTNOTDONE", 'A', "DRUGTESTNOTDONE = 'T'"},
    {"FAILEDKEEPALCOHOL", 'A', "FAILEDKEEPALCOHOL = 'T'"},
    {"FAILEDKEEPDRUG", 'A', "FAILEDKEEPDRUG = 'T'"},
};
}  // namespace

const DrugFinding* FindDrugFinding(const QString& fieldValue) {
    for (const DrugFinding& f : kDrugFindings)
        if (fieldValue == QLatin1String(f.name))
            return &f;
    return nullptr;
}

QString AccidentFindingColumn(const QString& vkey) {
    if (vkey == QLatin1String("390. 15(b)(  2)          1"))
        return QStringLiteral("NOT_SENT_TO_STATE");
    if (vkey == QLatin1String("390. 15(b)(  1)          1"))
        return QStringLiteral("NOT_RECORED_IN_REGISTER");
    if (vkey == QLatin1String("390. 15(b)               1"))
        return QStringLiteral("ACC_NO_ACCIDENT_REGISTER");
    return {};
}

QChar HmCountCategory(const QVariant& category) {
    const QString text = category.isNull() ? QString() : category.toString();
    return text.isEmpty() ? QChar('G') : text.at(0);
}
