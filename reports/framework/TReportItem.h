#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "reports/framework/ReportLetterSet.h"

class QWidget;
class TbaseReport;

// What stands for a report class: its name (by which the review hooks and the
// registration table know it) and how to make one. The caller owns the form
// it makes.
struct TReportClass {
    QString ClassName;
    std::function<TbaseReport*(QWidget* owner)> Create;

    explicit operator bool() const { return bool(Create); }
};

// One registration of a report: where the selector lists it and which review
// status column it prints. A plain value; the registry owns its items.
struct TReportItem {
    // "0" required or "1" supplemental, "-", category, "-", the sequence
    // without padding: "0--10", "1-General-100".
    QString SortKey;
    QString Title;
    TReportClass ReportClass;
    QString Category;  // empty for required reports
    bool Required = false;
    QString StatusField;  // REVIEW status column ("S_A"), or empty
    qint32 Sequence = 0;
    TLetterSet ReviewTypes = 0;     // empty: every review type
    TLetterSet ReviewSubTypes = 0;  // empty: no sub-type test

    static QString MakeSortKey(bool required, const QString& category, qint32 sequence);
    // Whether the selector lists the report for a review of this type and
    // sub-type (an empty set does not test).
    bool AppliesTo(const QString& reviewType, const QString& subType) const;
};
