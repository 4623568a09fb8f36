#pragma once

#include <QString>
#include <QVariantMap>

// The rules of the driver, driver qualification and notes reports that turn
// stored values into printed text.
namespace DriverTexts {

// "Yes" when the first character (upper-cased) is 1, T or Y; "No" otherwise
// and for an empty value.
QString YesNo(const QVariant& value);
// A worksheet membership (ZARVO too): "Yes" for a set flag ("T", "1" or "Y"),
// else one blank.
QString Member(const QVariant& value);
// Nine characters print as 3-2-4 groups; anything else as stored.
QString Ssn(const QString& ssn);
// Cut or padded with blanks to width.
QString Fit(const QString& text, int width);
// "LNAME, FNAME" cut to width.
QString DriverName(const QVariantMap& row, int width);
// "CDLSTATE - CDLNUM", one blank when both are empty.
QString License(const QVariantMap& row);
QString EmploymentType(const QString& code);
// The description line of a note: DESCRIPTION2 and what the note belongs to.
QString NoteDescription(const QVariantMap& note);
// The group total of the by-section report: " discovered of n checked",
// n = drivers in the worksheet less those not applicable (null: 0).
QString DiscoveredOf(int drivers, const QVariant& notApplicable);

}  // namespace DriverTexts
