#pragma once

#include <QVariant>

namespace wks {

// A count as the worksheets compare it: null or not a whole number is 0.
int CountOf(const QVariant& value);
// True when discovered exceeds checked (each null or not a number as 0).
bool DiscoveredExceedsChecked(const QVariant& discovered, const QVariant& checked);

}  // namespace wks
