#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Database;
class Dataset;

// The recommendations' reads and writes that need no window.
namespace rcmd {

// A key for a new custom or typed recommendation that neither the custom list
// nor any review's recommendations use (see NextKey), past the keys other
// programs took first (NextKeyFunction, SharedRows.h).
QString NewKey(Database& db, const QVariantList& taken = {});
// A new row of rows (custom or review recommendations) whose RCMDKEY another
// program took first takes the next NewKey; taken hears the key it took.
void RenumberTakenKeys(Dataset& rows, const std::function<void(const QString& key)>& taken = {});
// The ORDER_ of the review's next recommendation: 0 for the first.
int NextOrder(Database& db, const QString& revKey);
// Ticks the standard and custom recommendations the review has chosen and
// clears the others' SELECTED marks.
void RefreshSelectedMarks(Database& db, const QString& revKey);
// The recommendation group titles, by KEYGROUP or by title.
QStringList GroupTitles(Database& db, bool byTitle);

}  // namespace rcmd
