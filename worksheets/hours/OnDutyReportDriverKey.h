#pragma once

#include <QString>

// The driver for whom the hours worksheet asks the on-duty report: set just
// before the report runs and cleared right after; empty at all other times.
inline QString OnDutyReportDriverKey;
