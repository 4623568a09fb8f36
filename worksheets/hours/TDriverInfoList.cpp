/*
 * Fills an in-memory list with the drivers of one review whose HRS column is "T", replacing what
 * it held before, and hands out copies by index.
 */
#include "worksheets/hours/TDriverInfoList.h"

#include "platform/db/Database.h"

void TDriverInfoList::Load(Database& db, const QString& revKey) {
    Clear();
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT DRKEY, FNAME, LNAME FROM DRDATA WHERE REVKEY = :REVKEY "
                                "AND HRS = 'T' ORDER BY LNAME, FNAME"),
                 {{QStringLiteral("REVKEY"), revKey}})) {
        const QString key = r[0].toString();
        // A row without a DRKEY is left out.
        if (!key.isEmpty())
            m_items.append({key, r[1].toString(), r[2].toString()});
    }
}

TDriverInfo TDriverInfoList::Get(int index) const {
    return index >= 0 && index < m_items.size() ? m_items[index] : TDriverInfo();
}
