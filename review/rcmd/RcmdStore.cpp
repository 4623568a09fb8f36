/*
 * Reads and writes the recommendation tables for the rules in RcmdRules. It supplies new keys and
 * order numbers, and keeps the SELECTED marks of both lists in step with one review.
 */
#include "review/rcmd/RcmdStore.h"

#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "review/rcmd/RcmdRules.h"

namespace rcmd {
// Keys in taken count as used although the tables may not hold them yet, so rows added together
// get different keys.
QString NewKey(Database& db, const QVariantList& taken) {
    return NextKey(
        db.strings(QStringLiteral("select RCMDKEY from RCMDCUST")),
        KeysWithTaken(db.strings(QStringLiteral("select RCMDKEY from RCMDDATA")), taken));
}

void RenumberTakenKeys(Dataset& rows, const std::function<void(const QString& key)>& taken) {
    ::RenumberTakenKeys(
        rows, QStringLiteral("RCMDKEY"),
        [db = rows.database()](const QVariantList& keys) {
            // Rows without a database of their own fall back on the application's.
            return NewKey(db ? *db : *AppDatabase, keys);
        },
        [taken](const QVariant&, const QVariant& key) {
            if (taken)
                taken(key.toString());
        });
}

int NextOrder(Database& db, const QString& revKey) {
    const QVariant v =
        db.value(QStringLiteral("select max(ORDER_) + 1 from RCMDDATA where REVKEY = :REVKEY"),
                 {{QStringLiteral("REVKEY"), revKey}});
    // With no rows for the review, max is null and so is null + 1; the first row therefore gets 0,
    // and after 4 comes 5.
    return v.isNull() ? 0 : v.toInt();
}

void RefreshSelectedMarks(Database& db, const QString& revKey) {
    const Params p{{QStringLiteral("REVKEY"), revKey}};
    for (const char* table : {"RCMDSTD", "RCMDCUST"}) {
        const QString t = QLatin1String(table);
        // Clears the whole table first, so marks left by another review disappear. The table name
        // is put into the text because SQL parameters cannot stand for names.
        db.execute(QStringLiteral("update %1 set SELECTED = 'F'").arg(t));
        db.execute(QStringLiteral("update %1 set SELECTED = 'T' where RCMDKEY in (select RCMDKEY "
                                  "from RCMDDATA where REVKEY = :REVKEY)")
                       .arg(t),
                   p);
    }
    // One commit after both tables, so their marks are committed together.
    db.commitRetaining();
}

QStringList GroupTitles(Database& db, bool byTitle) {
    return db.strings(byTitle ? QStringLiteral("select GROUPTITLE from RECOMMENDATION_GROUPS "
                                               "order by GROUPTITLE")
                              : QStringLiteral("select GROUPTITLE from RECOMMENDATION_GROUPS "
                                               "order by KEYGROUP"));
}

}  // namespace rcmd
