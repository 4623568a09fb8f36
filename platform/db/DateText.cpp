/*
 * Turns typed dates into QDateTime values and back into month/day/year text. Parsing checks the
 * shape with one pattern, then leaves the ranges to QDate and QTime, so a text that fails at
 * either stage gives an invalid result.
 */
#include "platform/db/DateText.h"

#include <QRegularExpression>
#include <QTime>

int expandTwoDigitYear(int twoDigits, int currentYear) {
    // With currentYear 2026, first is 1931 and its century 1900: 30 gives 1930, which lies before
    // 1931 and so becomes 2030.
    const int first = currentYear - 95;
    int year = first - first % 100 + twoDigits;
    if (year < first)
        year += 100;
    return year;
}

QDateTime parseDateText(const QString& text, int currentYear) {
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(?:(\d{1,2})[/.-](\d{1,2})[/.-](\d{1,4})|(\d{4})-(\d{1,2})-(\d{1,2}))(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?\s*([AaPp][Mm])?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    int y, mo, d;
    // Groups 1 to 3 hold month, day and year; when they are empty, the year-first form matched in
    // groups 4 to 6.
    if (m.capturedLength(1)) {
        mo = m.captured(1).toInt();
        d = m.captured(2).toInt();
        const QString ys = m.captured(3);
        y = ys.toInt();
        // The digits typed decide, not the value: "26" is expanded, "0026" stays year 26.
        if (ys.size() <= 2)
            y = expandTwoDigitYear(y, currentYear);
    } else {
        y = m.captured(4).toInt();
        mo = m.captured(5).toInt();
        d = m.captured(6).toInt();
    }
    const QDate date(y, mo, d);
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (m.capturedLength(7)) {
        int h = m.captured(7).toInt();
        const QString ampm = m.captured(11).toUpper();
        if (!ampm.isEmpty()) {
            if (h < 1 || h > 12)
                return {};
            // The remainder turns 12 into 0, so 12 AM is hour 0, 12 PM is 12 and 2 PM is 14.
            h = h % 12 + (ampm == QLatin1String("PM") ? 12 : 0);
        }
        // Padded on the right as a fraction: ".5" means 500 milliseconds, not 5.
        QString ms = m.captured(10);
        while (!ms.isEmpty() && ms.size() < 3) ms += '0';
        time = QTime(h, m.captured(8).toInt(), m.captured(9).toInt(), ms.toInt());
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

QString formatDateText(const QDateTime& value) {
    if (!value.isValid())
        return {};
    if (value.time() == QTime(0, 0))
        return value.date().toString(QStringLiteral("MM/dd/yyyy"));
    return value.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

QDateTime wallClockDateTime(const QDate& date, const QTime& time) {
    QDateTime local(date, time);
    if (local.isValid() || !date.isValid() || !time.isValid())
        return local;
    return QDateTime(date, time, Qt::UTC);
}
