#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "review/SafetyRating.h"

// What the fitness rating explanation prints for a rated review. Every rule
// works on the REVIEW row (column names in upper case) or on one row of a
// factor's violation list, so that the report and its tests share it.
namespace RatingExplanation {

// The check mark printed in the box of the range that applies.
QString CheckMark();

// "SATISFACTORY", "CONDITIONAL" or "UNSATISFACTORY" for "S", "C" or "U";
// empty for anything else.
QString RatingText(const QString& letter);

// Which of a factor's three range boxes ("0 Point", "1 Point", ">1 Point")
// carries the mark.
enum class Box { None, Satisfactory, Conditional, Unsatisfactory };
Box BoxOf(const QString& letter);

// --- The explanation ------------------------------------------------------------
// Whether the sentence on federal and state violations is printed.
bool ShowsStateSentence(bool includeStateCA, const QString& permitRequired, bool interstate,
                        bool rateStateReviews);
QString ExplanationText(bool withStateSentence);

// --- Factor lists ---------------------------------------------------------------
// The heading of factor 1 to 6.
QString FactorHeading(int factor);
using rating::FactorParts;
// The list of the factor's federal violations (with their state twin's mark)
// and its state-only violations, by VKEY; parameter :REVKEY.
QString FactorQuery(int factor);

struct ViolationRow {
    QString mark;      // "F", "S", or "F+" when the state twin is critical too
    QString section;   // the section number shown
    QString points;    // "1", or "2" for hours-of-service sections in factor 3
    QString critical;  // "( A )" or "( C )"; "(  )" for a violation without a mark
};
// One row of a factor list: FEDSTATE, CRITICALS, SECTION, CRITICAL.
ViolationRow Row(int factor, const QVariantMap& violation);

// --- Factor blocks --------------------------------------------------------------
struct FactorBlock {
    QString totalLine;   // "TOTAL POINTS: 2 = CONDITIONAL"
    QString ratingText;  // the words after the last "="
    Box box = Box::None;
};
// Factors 1 to 3 and 5 (the points of factor 4 are told by Vehicle).
FactorBlock Factor(int factor, const QVariantMap& review);

// Factor 5 of a carrier without hazardous material.
bool HmNotApplicable(const QVariantMap& review);
QString HmHeading(const QVariantMap& review);

// The out-of-service chart of factor 4.
enum class Chart {
    None,
    SatisfactoryBelow34,
    ConditionalBelow34,
    Conditional34OrMore,
    Unsatisfactory34OrMore
};
struct VehicleBlock {
    bool enoughInspections = false;  // at least 3
    float percent = 0;               // out-of-service inspections in percent
    QString totalLine;
    QString performanceLine;
    QString ratingText;
    Box box = Box::None;  // with fewer than 3 inspections only
    Chart chart = Chart::None;
};
VehicleBlock Vehicle(const QVariantMap& review);

struct AccidentBlock {
    QString ratingText;
    Box box = Box::None;   // Satisfactory or Unsatisfactory, none for "C"
    bool showRate = true;  // the rate line and the range chart
    QString rateLine;
    bool showFootnote = false;
    QString extraLine;  // the urban carrier or one-accident text, or empty
    QString satisfactoryRange, unsatisfactoryRange;
};
AccidentBlock Accident(const QVariantMap& review);

struct OverallBlock {
    QString ratingText;
    int unsatisfactory = 0;  // factors 1 to 6 rated "U"
    int conditional = 0;     // factors 1 to 6 rated "C"
    int formulaRow = 0;      // 0 to 4, the row of the formula table that is marked
};
OverallBlock Overall(const QVariantMap& review);

// The formula table: unsatisfactory and conditional factors, overall rating.
struct FormulaRow {
    QString unsatisfactory, conditional, overall;
};
const QList<FormulaRow>& Formula();

}  // namespace RatingExplanation
