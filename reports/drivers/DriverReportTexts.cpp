/*
 * Turns raw column values into the strings the driver reports print. The functions keep no state
 * and depend on their arguments alone, so print handlers can call them for each row in any order.
 */
#include "reports/drivers/DriverReportTexts.h"

#include "review/drivers/DriverRules.h"

namespace DriverTexts {

QString YesNo(const QVariant& value) {
    const QString v = value.toString();
    if (v.isEmpty())
        return QStringLiteral("No");
    // Only the first character decides, so "true" and "10" both give "Yes".
    const QChar c = v.at(0).toUpper();
    return c == QLatin1Char('1') || c == QLatin1Char('T') || c == QLatin1Char('Y')
               ? QStringLiteral("Yes")
               : QStringLiteral("No");
}

QString Member(const QVariant& value) {
    // Set as every worksheet counts it: "T", "1" or "Y".
    return drivers::IsFlagSet(value.toString()) ? QStringLiteral("Yes") : QStringLiteral(" ");
}

QString Ssn(const QString& ssn) {
    if (ssn.size() != 9)
        return ssn;
    // 123456789 becomes 123-45-6789.
    return ssn.left(3) + QLatin1Char('-') + ssn.mid(3, 2) + QLatin1Char('-') + ssn.mid(5);
}

QString Fit(const QString& text, int width) {
    // With width 5, "AB" gains three blanks and "ABCDEFG" becomes "ABCDE", so the result is
    // exactly width characters long.
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

QString DriverName(const QVariantMap& row, int width) {
    return (row.value(QStringLiteral("LNAME")).toString() + QStringLiteral(", ") +
            row.value(QStringLiteral("FNAME")).toString())
        .left(width);
}

QString License(const QVariantMap& row) {
    const QString state = row.value(QStringLiteral("CDLSTATE")).toString();
    const QString number = row.value(QStringLiteral("CDLNUM")).toString();
    // With only one part stored the separator stays: state TX without a number gives "TX - ".
    if (state.isEmpty() && number.isEmpty())
        return QStringLiteral(" ");
    return state + QStringLiteral(" - ") + number;
}

QString EmploymentType(const QString& code) {
    if (code == QLatin1String("R"))
        return QStringLiteral("Single-employer driver");
    if (code == QLatin1String("C"))
        return QStringLiteral("Multi-employer driver");
    if (code == QLatin1String("O"))
        return QStringLiteral("Outside Company");
    // An unknown or empty code prints as one blank.
    return QStringLiteral(" ");
}

QString NoteDescription(const QVariantMap& n) {
    // A column absent from the row reads as an empty string.
    const auto s = [&](const char* c) { return n.value(QLatin1String(c)).toString(); };
    QString text = s("DESCRIPTION2");
    const QString source = s("SOURCE");
    if (source == QLatin1String("DL"))
        text += QStringLiteral(" - ") + s("DRIVER_NAME");
    else if (source == QLatin1String("AC"))
        text += QStringLiteral(" - Report Number ") + s("REPORT_NUMBER");
    else if (source == QLatin1String("SP"))
        text += QStringLiteral(" - Number ") + s("SHIPPING_PAPER_NUMBER");
    else if (source == QLatin1String("SH"))
        text += QStringLiteral(" - Number ") + s("SHIPMENTNUMBER");
    else if (source == QLatin1String("LD"))
        text += QStringLiteral(" - Claim Number ") + s("CLAIMNUMBER");
    // A source outside the five codes leaves DESCRIPTION2 alone, without a suffix.
    return text;
}

QString DiscoveredOf(int drivers, const QVariant& notApplicable) {
    // The leading blank separates this text from the count the caller puts before it; 12 drivers
    // less 2 give " discovered of 10 checked".
    return QStringLiteral(" discovered of %1 checked").arg(drivers - notApplicable.toInt());
}

}  // namespace DriverTexts
