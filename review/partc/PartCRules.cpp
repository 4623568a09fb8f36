/*
 * Turns the codes of reasons and planned actions into descriptions of what to show or write, and
 * puts dates and numbers into their expected form. The functions keep no state and touch no row or
 * widget; the caller applies what they return.
 */
#include "review/partc/PartCRules.h"

#include <algorithm>

namespace partc {

namespace {
const QString kNumberHint =
    QStringLiteral("Format: <State Code>-<4 Digit Year>-<4 Digit Number>-<SI Code>");
}

Detail ReasonDetail(const QString& reason) {
    if (reason == QLatin1String("4"))
        return {true, QStringLiteral("Complaint #:"), QStringLiteral("COMPLNUMB"), true,
                kNumberHint};
    if (reason == QLatin1String("9"))
        return {true, QStringLiteral("Other Reason:"), QStringLiteral("REASONOTH"), false, {}};
    // Other codes, and an empty one, give the default Detail, which is not visible.
    return {};
}

// No choice clears nothing, and "4" and "9" each keep the other's value: "5" gives true, "9" and
// "" give false.
bool ReasonClearsDetails(const QString& reason) {
    return !reason.isEmpty() && reason != QLatin1String("4") && reason != QLatin1String("9");
}

Detail ActionDetail(const QString& action) {
    if (action == QLatin1String("2"))
        return {true, QStringLiteral("Prosecution #:"), QStringLiteral("PROSCNUMB"), true,
                kNumberHint};
    if (action == QLatin1String("6"))
        return {
            true, QStringLiteral("Prosecution #:"), QStringLiteral("STATEPROSECNUMB"), false, {}};
    // Shares its column with action "2", so one number shows under either caption.
    if (action == QLatin1String("7"))
        return {true, QStringLiteral("Case #:"), QStringLiteral("PROSCNUMB"), true, kNumberHint};
    return {};
}

ActionWrites ActionWritesFor(const QString& action, const QString& complaint,
                             const QString& prosecution) {
    ActionWrites w;
    // A prosecution number already present is never replaced. Action "6" and an empty action write
    // nothing.
    if (action == QLatin1String("2") || action == QLatin1String("7"))
        w.copyComplaint = !complaint.isEmpty() && prosecution.isEmpty();
    else if (action != QLatin1String("6") && !action.isEmpty())
        w.clearNumbers = true;
    return w;
}

QList<QDate> SortPriorDates(const QList<QDate>& dates) {
    QList<QDate> sorted = dates;
    // An empty date counts as the smallest, so newest first puts it last.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QDate& a, const QDate& b) {
        // Two empty dates must compare as equal, or the sort's ordering would be inconsistent.
        // March, empty, May becomes May, March, empty.
        if (!a.isValid() || !b.isValid())
            return a.isValid() && !b.isValid();
        return a > b;
    });
    return sorted;
}

QString PadCarrierNumber(const QString& text) {
    if (text.isEmpty() || text.size() >= 8)
        return text;
    return text.rightJustified(8, QLatin1Char('0'));
}

QString InactivationReason(int position) {
    // Position 0 gives "1"; -1 for no button would give "0".
    return QString::number(position + 1);
}

}  // namespace partc
