#pragma once

#include <QString>
#include <functional>

class Database;

// The table of violations filled from the review's worksheets: one row per
// finding of each worksheet source, in a fixed order, then completed from the
// violation lists (description, sections, category, critical mark, federal
// or state, driver name).

// The review's rows in VIOLATIONS_DISCOVERED.
int ViolationsDiscoveredCount(Database& db, const QString& revKey);

// Compiles the review's worksheet violations when its table is empty and
// returns the number of rows added (-1 when the table already had rows and
// nothing was done). All of it is one unit of work: a failure leaves the
// table as it was and reaches the caller. afterStep runs after each source
// statement with its number (1 to 15); tests use it to fail midway.
int CompileWorksheetViolations(Database& db, const QString& revKey,
                               const std::function<void(int step)>& afterStep = {});
