#pragma once

#include <QString>
#include <QVariantMap>
#include <initializer_list>

// The items of the review header that a report shows.
enum class THeaderItem { hiName, hiNavroNumber, hiStateNumber, hiTrackingNumber, hiReviewDate };

// A set of header items (bit per item).
class THeaderItems {
public:
    constexpr THeaderItems() = default;
    constexpr THeaderItems(std::initializer_list<THeaderItem> items) {
        for (THeaderItem i : items) m_bits |= bit(i);
    }
    constexpr bool contains(THeaderItem i) const { return m_bits & bit(i); }
    constexpr bool operator==(const THeaderItems&) const = default;
    // Every item: what the reports of the system print.
    static constexpr THeaderItems all() {
        return {THeaderItem::hiName, THeaderItem::hiNavroNumber, THeaderItem::hiStateNumber,
                THeaderItem::hiTrackingNumber, THeaderItem::hiReviewDate};
    }

private:
    static constexpr unsigned bit(THeaderItem i) { return 1u << unsigned(i); }
    unsigned m_bits = 0;
};

// The texts of the header band for one REVIEW row (column names upper case:
// NAME_, NAME_DBA, FED_NUM, PLACE, OPTYPE, ST_NUM, RFC_NUM, CANADA_NUM,
// APPL_NUM, COUNTRY, REVTYPE, REVTYPE2, REVDATE).
struct THeaderTexts {
    QString CarrierName;
    QString NvrTitle;  // "U.S. NVR #:" or empty for an application audit
    QString NvrNumber;
    QString TrackingTitle;  // "Application Tracking #:" for an application audit
    QString TrackingNumber;
    QString StateTitle;  // "State #:", "RFC #:", "ID #:" or empty
    QString StateNumber;
    QString ReviewDate;  // "MM/dd/yyyy"; empty for no date or 12/30/1899
};

THeaderTexts HeaderTextsFor(const QVariantMap& review);

// The SQL that reads the header's REVIEW row; the key is bound as :REVKEY.
QString HeaderSql();
