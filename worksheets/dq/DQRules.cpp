/*
 * Holds rules that work on plain values, without a database or window: reading flags and driver
 * types, checking a trip date and numbering new keys. Results carry their own message or refusal
 * text, so the caller decides how to show it. The three key functions share one numbering routine
 * and differ in width and refusal.
 */
#include "worksheets/dq/DQRules.h"

namespace dq {

// The comparison is exact and case-sensitive, so "t" or "true" counts as not set.
bool IsFlagSet(const QString& flag) {
    return flag == QLatin1String("T") || flag == QLatin1String("1") || flag == QLatin1String("Y");
}

// Only the first character decides. An empty type has its own text, whereas an unknown letter
// gives an empty string.
QString EmploymentTypeText(const QString& drType) {
    const QString t = drType.left(1);
    if (t.isEmpty())
        return QStringLiteral("Not Set");
    if (t == QLatin1String("C"))
        return QStringLiteral("Multi-employer driver");
    if (t == QLatin1String("F"))
        return QStringLiteral("Farm Vehicle driver");
    if (t == QLatin1String("O"))
        return QStringLiteral("Furnished by other motor carrier");
    if (t == QLatin1String("R"))
        return QStringLiteral("Single-employer driver");
    return {};
}

std::optional<QStringList> CategoriesFor(const QString& drType) {
    const QString t = drType.left(1);
    if (t == QLatin1String("C"))
        return QStringList{"Medical", "License", "Multi-Employer only"};
    if (t == QLatin1String("F"))
        return QStringList{"Medical", "License"};
    if (t == QLatin1String("O"))
        return QStringList{"License", "Other"};
    // An unset type gets the same categories as "R"; an unknown letter gives nullopt, not an empty
    // list.
    if (t.isEmpty() || t == QLatin1String("R"))
        return QStringList{"General", "Medical", "License", "Hire Related", "Annual"};
    return std::nullopt;
}

// Returns the date to use and a message, empty when the trip date stands. A trip today or on the
// hire date itself passes; with today 10 May, a trip on 12 May comes back as 10 May with the
// message. An invalid trip date is returned without a message, and an invalid hire date skips that
// check.
TripDateCheck CheckTripDate(const QDate& trip, const QDate& today, const QDate& hireDate) {
    if (!trip.isValid())
        return {trip, {}};
    if (trip > today)
        return {today, QStringLiteral("Trip date cannot be in the future.")};
    if (hireDate.isValid() && trip < hireDate)
        return {hireDate, QStringLiteral("Trip date must be after drivers date of hire.")};
    return {trip, {}};
}

namespace {
// Takes the highest number plus one, so gaps are not refilled, and keys that are not numbers are
// skipped. At width 3, "007", "012" and "abc" give "013", and no keys give "001".
NewKey next(const QStringList& keys, int width, const QString& refusal) {
    qint64 max = 0;
    for (const QString& k : keys) {
        bool ok = false;
        const qint64 n = k.trimmed().toLongLong(&ok);
        if (ok && n > max)
            max = n;
    }
    const qint64 n = max + 1;
    // After 999 the next number, 1000, has four digits and no longer fits a width of 3, so the
    // refusal is returned with an empty key.
    if (QString::number(n).size() > width)
        return {{}, refusal};
    return {QString::number(n).rightJustified(width, QLatin1Char('0')), {}};
}
}  // namespace

NewKey NextQuestionKey(const QStringList& keys) {
    return next(
        keys, 3,
        QStringLiteral("No question can be added: every question key up to 999 is in use."));
}

NewKey NextAnswerCode(const QStringList& codesOfQuestion) {
    return next(
        codesOfQuestion, 2,
        QStringLiteral("No answer can be added: the question already uses answer code 99."));
}

NewKey NextAnswerListKey(const QStringList& keys) {
    return next(
        keys, 3,
        QStringLiteral("No answer can be added: every answer-list key up to 999 is in use."));
}

}  // namespace dq
