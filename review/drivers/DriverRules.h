#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// The rules about a review's drivers that need neither a window nor the
// database: flags, driver keys, employment dates.
namespace drivers {

// A worksheet flag of DRDATA counts as set for "T", "1" or "Y".
bool IsFlagSet(const QString& flag);
// The driver lists draw a check mark for "T" and "1" only.
bool ShowsCheckMark(const QString& flag);

// The next driver key of a review from the keys it has: one more than the
// largest key made of digits only that sorts below "1000" as text (so
// zero-padded keys count and profile keys such as "12345" or "2000" do not;
// other keys are ignored), 1 when there is none, as at least five digits
// with leading zeros; a key already in use is skipped.
QString NextDriverKey(const QStringList& keysOfReview);

// Whether a driver with these employment dates was employed on date, today
// being today: hired on or before it, and either not left, or left on or
// after it, or rehired on or before it; a date after today never counts
// while the driver is employed at present.
bool EmployedOn(const QDate& hire, const QDate& leave, const QDate& rehire, const QDate& date,
                const QDate& today);

// The driver dialog's check of a row: the first failing rule's message and
// the field whose control takes the focus; empty when the row passes.
struct DateRefusal {
    QString message;
    QString field;
    bool refused() const { return !message.isEmpty(); }
};
DateRefusal CheckDriverRecord(const QString& firstName, const QString& lastName, const QDate& hire,
                              const QDate& leave, const QDate& rehire, const QDate& today);

// SF after a save: a null SF becomes "S" for an intrastate-only driver;
// otherwise it stays as it is.
QVariant SfAfterSave(const QVariant& sf, const QString& intrastate);

}  // namespace drivers
