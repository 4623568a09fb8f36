/*
 * Rules for driver records, written as free functions that keep no state and read no clock: the
 * caller passes in today's date, so a result depends on the arguments alone. They interpret flag
 * texts, pick the next free key, decide employment on a date, validate a record and fill one
 * default. Apart from the digit test behind the key search, no function here calls another.
 */
#include "review/drivers/DriverRules.h"

namespace drivers {

bool IsFlagSet(const QString& flag) {
    return flag == u"T" || flag == u"1" || flag == u"Y";
}

// Unlike IsFlagSet, "Y" gives false here, so the two are not interchangeable.
bool ShowsCheckMark(const QString& flag) {
    return flag == u"T" || flag == u"1";
}

namespace {
bool allDigits(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
}  // namespace

QString NextDriverKey(const QStringList& keysOfReview) {
    qint64 highest = 0;
    for (const QString& key : keysOfReview) {
        // Keys from imports may hold anything: only digit keys below "1000"
        // (compared as text) are this program's own numbers.
        if (!allDigits(key) || key.compare(QStringLiteral("1000")) >= 0)
            continue;
        // "00012" counts as 12, while "999" was skipped because '9' sorts after '1'.
        highest = std::max(highest, key.toLongLong());
    }
    // Skipped keys can still occupy a number: with "09999" and "10000" present, the search starts
    // at 10000 and the loop moves on to "10001".
    qint64 next = highest + 1;
    auto text = [](qint64 n) { return QStringLiteral("%1").arg(n, 5, 10, QChar('0')); };
    while (keysOfReview.contains(text(next))) ++next;
    return text(next);
}

bool EmployedOn(const QDate& hire, const QDate& leave, const QDate& rehire, const QDate& date,
                const QDate& today) {
    if (!hire.isValid() || hire > date)
        return false;
    if (!leave.isValid())
        return date <= today;
    // The leave day itself still counts as employed.
    if (date <= leave)
        return true;
    if (!rehire.isValid() || rehire > date)
        return false;
    return date <= today;
}

DateRefusal CheckDriverRecord(const QString& firstName, const QString& lastName, const QDate& hire,
                              const QDate& leave, const QDate& rehire, const QDate& today) {
    const QString future = QStringLiteral("No future dates allowed.");
    if (firstName.trimmed().isEmpty())
        return {QStringLiteral("Driver First name is required."), QStringLiteral("FNAME")};
    if (lastName.trimmed().isEmpty())
        return {QStringLiteral("Driver Last name is required."), QStringLiteral("LNAME")};
    if (hire.isValid() && hire > today)
        return {future, QStringLiteral("HIREDATE")};
    if (leave.isValid() && leave > today)
        return {future, QStringLiteral("LEAVEDATE")};
    if (rehire.isValid() && rehire > today)
        return {future, QStringLiteral("REHIRE")};
    // A leave date needs a hire date; equal dates pass.
    if (leave.isValid() && (!hire.isValid() || hire > leave))
        return {QStringLiteral("Date Left must be after Date Hired."), QStringLiteral("LEAVEDATE")};
    if (rehire.isValid() && (!leave.isValid() || leave > rehire))
        return {QStringLiteral("Date Rehired must be after Date Left."), QStringLiteral("REHIRE")};
    // An empty refusal means the record passed.
    return {};
}

QVariant SfAfterSave(const QVariant& sf, const QString& intrastate) {
    // Only an exact "T" triggers the default; an existing value is kept.
    if ((sf.isNull() || sf.toString().isEmpty()) && intrastate == u"T")
        return QStringLiteral("S");
    return sf;
}

}  // namespace drivers
