/*
 * Writes a page count in one statement that updates the row of the key and title or inserts it.
 */
#include "reports/framework/StorePageCount.h"

#include "app/data/TdmRavloFrm.h"

void StorePageCount(const QString& revKey, const QString& title, int pageCount) {
    // Titles alike in their first 40 characters share a row.
    dmRavloFrm->ExecSQL(
        QStringLiteral("update or insert into REPORTPAGECOUNTS (REVKEY, REPORTTITLE, PAGECOUNT) "
                       "values (:REVKEY, :REPORTTITLE, :PAGECOUNT) matching (REVKEY, REPORTTITLE)"),
        {{QStringLiteral("REVKEY"), revKey},
         {QStringLiteral("REPORTTITLE"), title.left(40)},
         {QStringLiteral("PAGECOUNT"), pageCount}});
}
