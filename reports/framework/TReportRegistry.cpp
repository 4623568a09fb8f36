/*
 * Keeps the report registrations in the order of a text key made from the required flag, category
 * and sequence. Register builds an item, appends it and sorts the whole list again, so positions
 * may shift with each registration, and an index is good only until the next one.
 */
#include "reports/framework/TReportRegistry.h"

#include <algorithm>

namespace {

// Only a to z fold, whatever the locale, so the order is the same everywhere.
char16_t foldAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

}  // namespace

QString TReportItem::MakeSortKey(bool required, const QString& category, qint32 sequence) {
    return (required ? QStringLiteral("0") : QStringLiteral("1")) + QLatin1Char('-') + category +
           QLatin1Char('-') + QString::number(sequence);
}

// Both tests must pass. With types "A" and sub-types "PR", a review of type A and sub-type P is
// listed, one of sub-type N is not.
bool TReportItem::AppliesTo(const QString& reviewType, const QString& subType) const {
    if (ReviewTypes != 0 && !InLetterSet(ReviewTypes, reviewType))
        return false;
    return ReviewSubTypes == 0 || InLetterSet(ReviewSubTypes, subType);
}

int TReportRegistry::CompareSortKeys(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = foldAscii(a.at(i).unicode());
        const char16_t y = foldAscii(b.at(i).unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    // Equal up to the shorter length, so the shorter key comes first: "1-General-10" (12
    // characters) before "1-General-100" (13).
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void TReportRegistry::Register(const QString& title, const QString& category,
                               const TReportClass& reportClass, bool required,
                               TLetterSet reviewTypes, TLetterSet reviewSubTypes, qint32 sequence,
                               const QString& statusField) {
    auto item = std::make_unique<TReportItem>();
    item->SortKey = TReportItem::MakeSortKey(required, category, sequence);
    item->Title = title;
    item->ReportClass = reportClass;
    item->Category = category;
    item->Required = required;
    item->StatusField = statusField;
    item->Sequence = sequence;
    item->ReviewTypes = reviewTypes;
    item->ReviewSubTypes = reviewSubTypes;
    m_items.push_back(std::move(item));
    // Sorting moves the pointers, not the items, so an item's address holds until Clear.
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
        return CompareSortKeys(a->SortKey, b->SortKey) < 0;
    });
}

// Sequences repeat across categories: with both registered, 10 gives "0--10" (Part A - General)
// rather than "1-General-10".
const TReportItem* TReportRegistry::FindBySequence(qint32 sequence) const {
    for (const auto& item : m_items)
        if (item->Sequence == sequence)
            return item.get();
    return nullptr;
}

std::unique_ptr<TReportItem> TReportRegistry::CopyReportItem(const TReportItem& item) {
    return std::make_unique<TReportItem>(item);
}

TReportRegistry& ReportRegistry() {
    static TReportRegistry registry;
    return registry;
}
