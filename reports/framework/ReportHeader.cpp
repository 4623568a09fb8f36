/*
 * Turns one REVIEW row into the texts of a report's header band. HeaderSql selects the columns
 * that HeaderTextsFor then looks up by upper-case name, so a column read by the second must be
 * selected by the first. A column missing from the row raises no error: it reads as empty text or
 * as null.
 */
#include "reports/framework/ReportHeader.h"

#include <QDateTime>

#include "app/rules/ReviewRules.h"

namespace {

constexpr int kCarrierNameWidth = 55;

QString text(const QVariantMap& row, const char* column) {
    return row.value(QLatin1String(column)).toString();
}

// A column missing from the row counts as null, but an empty string that is present does not.
bool isNull(const QVariantMap& row, const char* column) {
    const QVariant v = row.value(QLatin1String(column));
    return !v.isValid() || v.isNull();
}

// The zero date of the old storage (12/30/1899) means "no date".
QString dateText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    if (!d.isValid() || d == QDate(1899, 12, 30))
        return {};
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

}  // namespace

QString HeaderSql() {
    return QStringLiteral(
        "select NAME_, NAME_DBA, FED_NUM, PLACE, OPTYPE, ST_NUM, RFC_NUM, CANADA_NUM, APPL_NUM, "
        "COUNTRY, REVTYPE, REVTYPE2, REVDATE from REVIEW where REVKEY = :REVKEY");
}

THeaderTexts HeaderTextsFor(const QVariantMap& review) {
    THeaderTexts h;
    h.CarrierName =
        FormatCarrierName(text(review, "NAME_DBA"), text(review, "NAME_"), kCarrierNameWidth);
    // The suffix is added after formatting, so it is not counted in the width of 55.
    if (text(review, "PLACE") == QLatin1String("T"))
        h.CarrierName += QStringLiteral(" - Terminal");

    const QString opType = text(review, "OPTYPE");
    // N adds nothing to the number, while FED_NUM 123456 with OPTYPE C gives 123456C.
    const QString suffix = opType == QLatin1String("N") ? QString() : opType;
    if (text(review, "REVTYPE") == QLatin1String("A") &&
        text(review, "REVTYPE2") == QLatin1String("P")) {
        // An application audit: the carrier has no NVR number yet.
        h.TrackingTitle = QStringLiteral("Application Tracking #:");
        h.TrackingNumber = text(review, "APPL_NUM");
    } else {
        h.NvrTitle = QStringLiteral("U.S. NVR #:");
        h.NvrNumber = text(review, "FED_NUM") + suffix;
    }

    // The number must fit the row's country: a US row with a null ST_NUM gets no title, even if
    // RFC_NUM is filled.
    const QString country = text(review, "COUNTRY");
    if ((country == QLatin1String("US") || country == QLatin1String("CW")) &&
        !isNull(review, "ST_NUM")) {
        h.StateTitle = QStringLiteral("State #:");
        h.StateNumber = text(review, "ST_NUM");
    } else if (country == QLatin1String("MX") && !isNull(review, "RFC_NUM")) {
        h.StateTitle = QStringLiteral("RFC #:");
        h.StateNumber = text(review, "RFC_NUM");
    } else if (country == QLatin1String("CA") && !isNull(review, "CANADA_NUM")) {
        h.StateTitle = QStringLiteral("ID #:");
        h.StateNumber = text(review, "CANADA_NUM");
    }
    h.ReviewDate = dateText(review.value(QStringLiteral("REVDATE")));
    return h;
}
