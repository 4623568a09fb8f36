#pragma once

#include <memory>
#include <vector>

#include "reports/framework/TReportItem.h"

// The registrations of every report, kept sorted by SortKey (an ASCII
// comparison in which only a to z fold to upper case, so "10" < "100" < "20").
// Items with equal keys keep no defined order among themselves.
class TReportRegistry {
public:
    TReportRegistry() = default;
    TReportRegistry(const TReportRegistry&) = delete;
    TReportRegistry& operator=(const TReportRegistry&) = delete;

    // Adds one registration and sorts again. No duplicate check: a class may
    // be registered more than once (under two titles).
    void Register(const QString& title, const QString& category, const TReportClass& reportClass,
                  bool required, TLetterSet reviewTypes, TLetterSet reviewSubTypes, qint32 sequence,
                  const QString& statusField);
    int Count() const { return int(m_items.size()); }
    // The item at a position of the sorted list; the registry keeps it.
    const TReportItem& Items(int index) const { return *m_items.at(size_t(index)); }
    // The first item in list order with that sequence; null when none has it.
    const TReportItem* FindBySequence(qint32 sequence) const;
    // A copy the caller owns (the selector keeps one per tree node).
    static std::unique_ptr<TReportItem> CopyReportItem(const TReportItem& item);
    // Forgets every registration (start-up, tests).
    void Clear() { m_items.clear(); }

    // The order of two sort keys.
    static int CompareSortKeys(const QString& a, const QString& b);

private:
    std::vector<std::unique_ptr<TReportItem>> m_items;
};

// The one registry of the program, made on first use and kept until exit.
TReportRegistry& ReportRegistry();
