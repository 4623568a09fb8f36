/*
 * Compares two counts as whole numbers, so 2 discovered against a null checked count exceeds it,
 * while 0 does not.
 */
#include "worksheets/common/WorksheetCounts.h"

#include "worksheets/common/CompanyWksData.h"

namespace wks {

int CountOf(const QVariant& value) {
    return value.isNull() ? 0 : CompanyWksData::CheckedNumber(value.toString());
}

bool DiscoveredExceedsChecked(const QVariant& discovered, const QVariant& checked) {
    return CountOf(checked) < CountOf(discovered);
}

}  // namespace wks
