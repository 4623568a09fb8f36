/*
 * Copies each dataset's open flag and filter into a value and later applies them again; the two
 * lists are matched by position alone, so both calls need the same tables in the same order.
 */
#include "worksheets/hours/TOldTblState.h"

QList<TOldTblState> SaveTableStates(const QList<Dataset*>& tables) {
    QList<TOldTblState> states;
    for (const Dataset* t : tables)
        states.append({t->isActive(), t->isFiltered(), t->filterValues(),
                       t->filterCaseInsensitive(), t->filter()});
    return states;
}

void RestoreTableStates(const QList<Dataset*>& tables, const QList<TOldTblState>& states) {
    // The shorter list ends the loop: a table without a saved state stays untouched.
    for (int i = 0; i < tables.size() && i < states.size(); ++i) {
        Dataset* t = tables[i];
        const TOldTblState& s = states[i];
        t->setFiltered(false);
        t->clearFilter();
        if (!s.FilterValues.isEmpty())
            t->setFilterValues(s.FilterValues, s.FilterCaseInsensitive);
        if (s.FilterPredicate)
            t->setFilter(s.FilterPredicate);
        t->setFiltered(s.Filtered);
        if (s.Active && !t->isActive())
            t->open();
        else if (!s.Active && t->isActive())
            t->close();
    }
}
