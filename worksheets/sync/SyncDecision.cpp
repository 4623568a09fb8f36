/*
 * Pure functions that turn values already read into a decision, a column name or a category.
 */
#include "worksheets/sync/SyncDecision.h"

#include <iterator>

SyncAction DecideSyncAction(bool exists, bool has, const SyncCounts& stored,
                            const SyncCounts& fresh) {
    // One "0" is enough to pass this test, so a vanished finding with zero counts still reaches
    // the delete.
    if (fresh.isEmpty())
        return saNone;
    if (exists && !has)
        return saDelete;
    if (has && !exists)
        return saInsert;
    // A stored "" against a fresh "0" is a difference and gives an update.
    if (exists && has && !(stored == fresh))
        return saUpdate;
    return saNone;
}

QString AccidentFindingColumn(const QString& vkey) {
    // The inner blanks are part of the key.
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
