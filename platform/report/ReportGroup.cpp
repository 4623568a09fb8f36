#include "platform/report/ReportGroup.h"

#include "platform/report/ReportCursor.h"

QVariant ReportGroup::value(const ReportCursor& cursor) const {
    return m_expression ? m_expression(cursor) : cursor.value(m_field);
}

bool ReportGroup::sameValue(const QVariant& a, const QVariant& b) {
    const bool nullA = !a.isValid() || a.isNull();
    const bool nullB = !b.isValid() || b.isNull();
    if (nullA || nullB)
        return nullA == nullB;
    return a == b;
}
