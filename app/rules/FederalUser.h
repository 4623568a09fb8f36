#pragma once

#include <QString>

// Federal investigators (codes beginning "US" or "DV", in any case) print the
// federal office address on Part A instead of a state's own header.
bool IsFederalUser(const QString& userCode);
