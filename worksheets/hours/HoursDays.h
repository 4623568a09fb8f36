#pragma once

#include <QDate>
#include <functional>
#include <optional>

// Calendar days of the hours-of-service model. A day is a whole number (the
// Julian day of its date), so the day after d is d + 1 and the distance between
// two days is a subtraction. "No day" is an empty optional, never a magic value.
using DayNumber = qint64;
using OptionalDay = std::optional<DayNumber>;

inline DayNumber dayOf(const QDate& date) {
    return date.toJulianDay();
}
inline QDate dateOf(DayNumber day) {
    return QDate::fromJulianDay(day);
}
// The day of a date, or none for an invalid (null) date.
inline OptionalDay optionalDayOf(const QDate& date) {
    return date.isValid() ? OptionalDay(date.toJulianDay()) : std::nullopt;
}

// The first and the last day of a date's month.
inline QDate firstOfMonth(const QDate& date) {
    return QDate(date.year(), date.month(), 1);
}
inline QDate lastOfMonth(const QDate& date) {
    return QDate(date.year(), date.month(), date.daysInMonth());
}

// Gives "today". The model and its store ask it instead of the system clock,
// so that tests can pin the date.
using HoursClock = std::function<QDate()>;
inline HoursClock systemHoursClock() {
    return [] { return QDate::currentDate(); };
}
