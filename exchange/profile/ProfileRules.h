#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "exchange/profile/TXMLTransformProviderEx.h"

// What a carrier profile file is and how its values become rows: the header
// items, the listing status, the sections and their mapping tables, and the
// rules that turn census values into the review's values. No database here.
namespace profile {

// The root element of a carrier profile.
extern const QString kRootElement;  // "RPT_REG_CARRIER_PROFILE_XML"

// The header items of one file, found by plain text search.
struct TProfileItems {
    QString CarrierName;
    QString CarrierNumber;
    QDate RunDate;  // invalid when missing or unreadable
    QString MajorVersion;
    QString MinorVersion;
};

// The items of a profile's text (read up to a NUL character): the first
// opening tag of each item up to the next closing tag of it; a missing
// closing tag gives an empty value. "&amp;" in any letter case in the
// carrier name becomes "&".
TProfileItems ParseProfileHeader(const QString& text);

// Versions compare as numbers: below 2.1 (or not a number) is too old.
bool VersionTooOld(const QString& major, const QString& minor);
// The run date lies more than 14 days before today (or is unknown).
bool IsOutOfDate(const QDate& runDate, const QDate& today);
// The listing status, later tests overriding earlier ones: N new, V wrong
// version, O out of date, I imported.
QChar ProfileStatus(const TProfileItems& items, const QDate& today, bool imported);

// The sections of a profile file, each read by one mapping table.
enum class Section { Census, Crashes, Inspections, Ratings, Enforcements, Insurance };
QString SectionName(Section s);
// The provider that reads every section of a profile file in one pass.
TXMLTransformProviderEx ProfileProvider();
// The census elements (columns of PROFILE_COMPANIES take their values by name).
QList<XtrColumn> CensusColumns();

// One profile table written from a section: its key column numbered from
// firstKey in file order, and each column with the element it takes.
struct ProfileTableMap {
    QString table;
    QString keyColumn;
    int firstKey = 1;
    Section section;
    QList<std::pair<QString, QString>> columns;  // column, element
};
// The tables written straight from one record each (every profile table but
// PROFILE_COMPANIES and PROFILE_INSPECTIONS_VEHICLES), in writing order.
const ProfileTableMap& TableMap(const QString& table);

// The progress step that announces the writing of a profile table
// ("Importing Crash Driver data..." for PROFILE_CRASHES_DRIVERS); empty for
// any other table.
QString ImportStep(const QString& table);

// The inspection vehicle rows of one inspection record: slot 1 always, slots
// 2 to 6 when their company number or unit type is set. Each row maps the
// PROFILE_INSPECTIONS_VEHICLES columns (without keys) to text.
QList<QList<std::pair<QString, QString>>> InspectionVehicleRows(const XtrRecord& inspection);
// The same rule as a table: the PROFILE_INSPECTIONS_VEHICLES columns (without
// keys), and for each slot 1 to 6 the element each column takes. A slot past
// the first counts when the element of COMPANY_NUMBER or UNIT_TYPE is set.
struct InspectionVehicleMap {
    QStringList columns;
    QList<QStringList> slotElements;  // [slot - 1][column]
    int companyColumn = 0;
    int unitTypeColumn = 0;
};
const InspectionVehicleMap& InspectionVehicleSlots();

// The state an address keeps: the census state when the country is one of
// US, CA, MX, AU; otherwise none.
QString StateForCountry(const QString& country, const QString& state);
// "(555)123-4567" becomes "555-123-4567"; a phone in another form stays.
QString PhoneMain(const QString& phone);
// Quebec's old code: "PQ" becomes "QC"; any other state stays.
QString ModernState(const QString& state);

// The operation marks of REVIEW from the census row ("X" when set): CAROPER1
// to CAROPER4, CTOPER1, SHPOPER1, SHPOPER2.
QHash<QString, bool> OperationMarks(const XtrRecord& census);

}  // namespace profile
