#pragma once

#include <QString>

// Keeps the page count of the last printing of a report for a review in
// REPORTPAGECOUNTS (one row per key and title, the title cut to 40
// characters) and commits keeping the transaction open. Database errors reach
// the caller.
void StorePageCount(const QString& revKey, const QString& title, int pageCount);
