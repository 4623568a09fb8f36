/*
 * Makes new keys, turns category and menu texts into stored codes and checks a violation date,
 * with no state, so each result depends on the arguments alone.
 */
#include "worksheets/hhg/HHGRules.h"

namespace hhg {

NewKey NextQuestionKey(const QStringList& keys) {
    NewKey k = dq::NextQuestionKey(keys);
    // The trip through a number drops leading zeros: "062" becomes "62". A refusal passes through
    // as it came.
    if (k.refusal.isEmpty())
        k.key = QString::number(k.key.toInt());
    return k;
}

// Text that is not a number is skipped and the maximum starts at 0, so no keys give "00001", and
// "00007" with "x" gives "00008".
NewKey NextRecordKey(const QStringList& keysOfReview, const QString& what) {
    qint64 max = 0;
    for (const QString& key : keysOfReview) {
        bool ok = false;
        const qint64 n = key.trimmed().toLongLong(&ok);
        if (ok && n > max)
            max = n;
    }
    if (max >= 99999)
        return {{},
                QStringLiteral("No %1 can be added: every %1 key up to 99999 of this review is "
                               "in use.")
                    .arg(what)};
    return {QString::number(max + 1).rightJustified(5, QLatin1Char('0')), {}};
}

QString TypeOfCategory(const QString& category) {
    if (category == QLatin1String("Loss and Damage"))
        return QStringLiteral("L");
    if (category == QLatin1String("Shipment"))
        return QStringLiteral("S");
    if (category == QLatin1String("General"))
        return QStringLiteral("G");
    return {};
}

QString FilterValueOf(const QString& caption) {
    QString c = caption;
    // Removed before comparing, so "&All" also counts as "All".
    c.remove(QLatin1Char('&'));
    if (c == QLatin1String("All"))
        return {};
    if (c == QLatin1String("Transport and Delivery"))
        return QStringLiteral("Transport & Delivery");
    return c;
}

QString ResetQuestionKey(const QString& hhgType) {
    if (hhgType == QLatin1String("S"))
        return QStringLiteral("62");
    if (hhgType == QLatin1String("L"))
        return QStringLiteral("5");
    return {};
}

ViolationDateCheck CheckViolationDate(const QDate& date, const QDate& today) {
    // Today itself passes, and an invalid (empty) date is returned unchanged without a warning.
    if (date.isValid() && date > today)
        return {today, QStringLiteral("Violation date cannot be in the future.")};
    return {date, {}};
}

}  // namespace hhg
