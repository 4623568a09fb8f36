#pragma once

#include <QString>
#include <QStringList>

class Database;

// The recommendations' reads and writes that need no window.
namespace rcmd {

// A key for a new custom or typed recommendation that neither the custom list
// nor any review's recommendations use (see NextKey).
QString NewKey(Database& db);
// The ORDER_ of the review's next recommendation: 0 for the first.
int NextOrder(Database& db, const QString& revKey);
// Ticks the standard and custom recommendations the review has chosen and
// clears the others' SELECTED marks.
void RefreshSelectedMarks(Database& db, const QString& revKey);
// The recommendation group titles, by KEYGROUP or by title.
QStringList GroupTitles(Database& db, bool byTitle);

}  // namespace rcmd
