#pragma once

#include <QList>

#include "platform/db/Dataset.h"

// The state of one table component saved before work on it and put back
// afterwards: open or closed, and its filter (equality values, predicate and
// whether filtering is on).
struct TOldTblState {
    bool Active = false;
    bool Filtered = false;
    QVariantMap FilterValues;
    bool FilterCaseInsensitive = false;
    Dataset::FilterPredicate FilterPredicate;
};

// The states of the given tables, in their order.
QList<TOldTblState> SaveTableStates(const QList<Dataset*>& tables);
// Puts each table back: filtering off, the saved filter, the saved filtering
// flag, then open or closed as it was.
void RestoreTableStates(const QList<Dataset*>& tables, const QList<TOldTblState>& states);
