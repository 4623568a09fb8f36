/*
 * Runs the review's own SQL against the database handed in: clearing activity columns, finding
 * keys and duplicates, and writing or deleting an engineer's address. The address functions share
 * one column list, from which the statement and its bound values are both built, so a column added
 * there reaches both. No function here commits, so the caller decides when the changes become
 * final.
 */
#include "review/ctfr/CtfrStore.h"

#include "app/data/SharedRows.h"
#include "platform/db/Database.h"
#include "platform/io/RavloError.h"

namespace CtfrStore {

void ClearActivityColumns(Database& db, const QString& revKey, const QStringList& columns) {
    // Column names can't be bound as parameters and go into the statement text, so only these four
    // are let in, in either case. One unknown name throws before anything is executed.
    static const QStringList allowed{QStringLiteral("MFG"), QStringLiteral("ASSEMBLY"),
                                     QStringLiteral("REPAIR"), QStringLiteral("INSPECT")};
    QStringList sets;
    for (const QString& c : columns) {
        if (!allowed.contains(c.toUpper()))
            throw RavloError(QStringLiteral("%1 is no activity column.").arg(c));
        sets << c.toUpper() + QStringLiteral(" = null");
    }
    // An empty list would leave "set" with nothing after it, which is not valid SQL.
    if (sets.isEmpty())
        return;
    // For example, "mfg" and "REPAIR" give "update CTFRACT set MFG = null, REPAIR = null where
    // REVKEY = :REVKEY".
    db.execute(QStringLiteral("update CTFRACT set ") + sets.join(QStringLiteral(", ")) +
                   QStringLiteral(" where REVKEY = :REVKEY"),
               {{QStringLiteral("REVKEY"), revKey}});
}

int NextDceKey(Database& db, const QVariantList& taken) {
    return NextNumber(db, QStringLiteral("select max(KEY_CTFRDCE) from CTFRDCE"), {}, taken);
}

bool DesignNumberExists(Database& db, const QString& revKey, const QString& designNum) {
    return db.exists(
        QStringLiteral("select 1 from CTFRENG where REVKEY = :REVKEY and DESIGN_NUM = :DESIGN_NUM"),
        {{QStringLiteral("REVKEY"), revKey}, {QStringLiteral("DESIGN_NUM"), designNum}});
}

const QStringList& EngineerAddressColumns() {
    static const QStringList columns{"KEY_ADDRESS", "KEY_ADDRESS_TYPE", "REVKEY", "STREET", "CITY",
                                     "STATE",       "ZIP_CODE"};
    return columns;
}

QString EngineerAddressSql(bool isNew) {
    const QStringList& columns = EngineerAddressColumns();
    QStringList params;
    for (const QString& c : columns) params << QLatin1Char(':') + c;
    // A plain insert fails on a key already in use, while the matching form overwrites the row
    // with that KEY_ADDRESS, or inserts it when there is none.
    return (isNew ? QStringLiteral("insert into ADDRESSES (")
                  : QStringLiteral("update or insert into ADDRESSES (")) +
           columns.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
           params.join(QStringLiteral(", ")) +
           (isNew ? QStringLiteral(")") : QStringLiteral(") matching (KEY_ADDRESS)"));
}

void WriteEngineerAddress(Database& db, const Params& values, bool isNew) {
    // A missing entry and a null one both stop here.
    if (values.value(QStringLiteral("KEY_ADDRESS")).isNull())
        throw RavloError(QStringLiteral("The engineer's address has no key."));
    // Takes just the listed columns. One absent from values is bound as null, so an update has to
    // bring the whole address or it blanks the rest.
    Params bound;
    for (const QString& c : EngineerAddressColumns()) bound.insert(c, values.value(c));
    // The engineer's address is always of type 7.
    bound.insert(QStringLiteral("KEY_ADDRESS_TYPE"), 7);
    db.execute(EngineerAddressSql(isNew), bound);
}

// The address is found through the CTFRDCE row; once that row is deleted the subselect is empty
// and the address would stay behind.
void DeleteEngineerAddress(Database& db, const QString& revKey, const QVariant& dceKey) {
    // Only the engineer's own kind of address goes with it.
    db.execute(QStringLiteral("delete from ADDRESSES where KEY_ADDRESS_TYPE = 7 and "
                              "KEY_ADDRESS in (select KEY_ADDRESS from CTFRDCE where "
                              "REVKEY = :REVKEY and KEY_CTFRDCE = :DCE)"),
               {{QStringLiteral("REVKEY"), revKey}, {QStringLiteral("DCE"), dceKey}});
}

}  // namespace CtfrStore
