/*
 * Carries out the driver lists' two bulk statements, both limited to one review and a set of
 * driver keys, and both committed as soon as they have run.
 */
#include "review/drivers/DriverStore.h"

#include "platform/db/Database.h"

// With prefix K and two values this adds K0 and K1 to params and returns "(:K0, :K1)". No values
// give "()", so both callers return before that.
QString BoundList(const QStringList& values, const QString& prefix, Params& params) {
    QStringList names;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = prefix + QString::number(i);
        names << QChar(':') + name;
        params.insert(name, values[i]);
    }
    return QChar('(') + names.join(QStringLiteral(", ")) + QChar(')');
}

void SetWorksheetFlag(Database& db, const QString& revKey, const QStringList& keys,
                      const QString& flag) {
    if (keys.isEmpty())
        return;
    // A column name can't be a bound parameter, so it is checked before it is joined into the
    // statement.
    const QString column = db.checkedColumn(QStringLiteral("DRDATA"), flag);
    Params p{{QStringLiteral("REVKEY"), revKey}};
    const QString in = BoundList(keys, QStringLiteral("K"), p);
    db.execute(QStringLiteral("update DRDATA set ") + column +
                   QStringLiteral(" = 'T' where REVKEY = :REVKEY and DRKEY in ") + in,
               p);
    db.commitRetaining();
}

// Call it after the DRDATA rows are deleted: a key whose row still exists keeps its notes.
void DeleteDriverNotes(Database& db, const QString& revKey, const QStringList& keys) {
    if (keys.isEmpty())
        return;
    Params p{{QStringLiteral("REVKEY"), revKey}};
    const QString in = BoundList(keys, QStringLiteral("K"), p);
    // Only the notes of drivers that are gone.
    db.execute(QStringLiteral("delete from NOTE where REVKEY = :REVKEY and SOURCE = 'DL' and "
                              "SOURCE2 in ") +
                   in +
                   QStringLiteral(" and not exists (select 1 from DRDATA d where d.REVKEY = "
                                  "NOTE.REVKEY and d.DRKEY = NOTE.SOURCE2)"),
               p);
    db.commitRetaining();
}
