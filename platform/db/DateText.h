#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Dates as users type and read them (month/day/year).
//
// A two-digit year falls in the hundred years that begin 95 years before the
// current year: in 2026, "30" means 2030 and "32" means 1932.
int expandTwoDigitYear(int twoDigits, int currentYear);

// Parses "12/31/2026", "12/31/26", "12-31-26", "2026-12-31" and the same with a
// time ("12/31/2026 14:05", "... 2:05:10 PM"). An invalid QDateTime when the
// text is not a date; a blank text is invalid too.
QDateTime parseDateText(const QString& text, int currentYear = QDate::currentDate().year());

// "MM/dd/yyyy", followed by " hh:mm:ss" when the time is not midnight.
QString formatDateText(const QDateTime& value);

// A wall-clock date and time without a zone, as dialect-1 timestamps and data
// packets hold them. Local time when that time exists here; a time that a
// daylight-saving change skips is kept as the same date and time in UTC, so
// that date() and time() give back exactly what was stored.
QDateTime wallClockDateTime(const QDate& date, const QTime& time);
