#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// What the printed parts of a review make of the stored codes. Every rule
// works on plain values so that the reports and their tests share it.
namespace PartTexts {

// Whether code is one of the members (a whole code, never a part of one).
bool IsOneOf(const QString& code, const QStringList& members);

// A stored value as it prints: dates as "MM/dd/yyyy", the rest as text.
QString Printed(const QVariant& value);

// --- Part A -------------------------------------------------------------------
// "12-3456789 (EIN)" for TAXTYPE "E", "123-45-6789 (SSN)" otherwise; empty stays empty.
QString TaxId(const QString& taxId, const QString& taxType);
QString Scope(const QString& place, const QString& revType);
QString Business(const QString& org);
// The operation grid: carrier interstate/intrastate, shipper interstate/intrastate, cargo tank.
struct OperationTexts {
    QString carrierInter, carrierIntra, shipperInter, shipperIntra, cargoTank;
};
OperationTexts Operations(const QVariantMap& review);
QString Location(const QString& code);
// "State #:" / "RFC #:" / "ID #:" and the number, both empty when none applies.
struct StateNumberText {
    QString title, number;
};
StateNumberText StateNumber(const QVariantMap& review);
// City, state, zip, country name and colonia of one address row; a missing
// country name prints the country code.
QString AddressCityLine(const QVariantMap& address);
bool ShowsAddressContact(int addressType);
QString HmCarrShip(const QString& code);
QString HmPackage(const QString& code);
// A classification description that reads "OTHER" gains ": " + the other text.
QString WithOther(const QString& description, const QString& other);
QString DriversLeased(const QVariant& drvleas);
QString Placard(const QString& placard);
QString PermitRequired(const QString& permit);
bool ShowsDriverBlock(const QString& revType);

// --- Cargo tank ---------------------------------------------------------------
// Facility names with their size letters, inspection and manufacturing lists.
struct CargoTankLists {
    QStringList facilities, sizes, inspections, manufacturing;
};
CargoTankLists CargoTank(const QVariantMap& ctfr);
QString EngineeringAnalysis(const QVariantMap& ctfr);
QString CheckMark(const QString& value);  // U+2714 for "Y"

// --- Inactivation request -----------------------------------------------------
QString InactivationReason(const QString& code);
QString Interstate(const QString& code);

// --- Part B -------------------------------------------------------------------
QString RatingWord(const QString& rating);
QString CriticalMark(const QString& critical);
// The section lines of one violation: source, primary, secondary, CFR equivalent.
struct SectionLines {
    QString source;
    QStringList lines;
};
SectionLines Sections(const QVariantMap& violation);
// The DOCUMENTS row that explains a rating; empty when none applies.
QString ExplanationDocument(const QString& rating, bool interstate, const QString& unfitRule,
                            const QString& permitRequired);
// The rating block's texts from the review row.
struct RatingBlock {
    bool rated = false;
    QString miles, accidents, accidentRate;
    bool showRate = false, showRateNotice = false;
    QString ratingText;  // the rating word, or "This Review is not Rated."
    bool showFactors = false;
    bool showFocusedNotice = false;
    QString document;
};
RatingBlock PartBRating(const QVariantMap& review);

// --- Part C -------------------------------------------------------------------
QString UnfitAnswer(const QString& value);
QString UnfitRule(const QString& value);
QString ComplianceNumber(const QVariantMap& review);
QString ProsecutionNumber(const QVariantMap& review);
// Whether a review of type C, G or J with an interstate operation left one of
// the parts 391, 392, 395, 396 unmarked.
bool AsksStreamlinedQuestion(const QVariantMap& review);
extern const QString kStreamlinedQuestion;

}  // namespace PartTexts
