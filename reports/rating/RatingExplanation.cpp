/*
 * Turns one review's stored columns into the texts, check boxes and chart marks of the rating
 * explanation, without touching the database itself. FactorQuery supplies the SQL for a factor's
 * violations and Row shapes each record it returns; Factor, Vehicle, Accident and Overall each
 * build one block from the review record. Ratings are read from the stored letters and not worked
 * out again from points or rates. The functions keep no state between calls, so a caller may build
 * the blocks in any order.
 */
#include "reports/rating/RatingExplanation.h"

#include <QLocale>
#include <cmath>

namespace RatingExplanation {

namespace {

// A missing or null column gives an empty string, and trimming lets a blank-padded letter still
// match "S", "C" or "U".
QString str(const QVariantMap& row, const QString& column) {
    return row.value(column).toString().trimmed();
}

// A count column; null (or not a number) reads as 0.
double number(const QVariantMap& row, const QString& column) {
    const QVariant v = row.value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

// Builds a per-factor column name: column("FACTOR", 4, "_A") gives "FACTOR4_A", and without a
// suffix "FACTOR4", the rating letter.
QString column(const char* prefix, int factor, const char* suffix = "") {
    return QStringLiteral("%1%2%3")
        .arg(QLatin1String(prefix))
        .arg(factor)
        .arg(QLatin1String(suffix));
}

// The acute and critical points of factor 1 to 5 as the total line shows them.
QString points(int factor, const QVariantMap& review) {
    const double total = number(review, column("FACTOR", factor, "_A")) +
                         number(review, column("FACTOR", factor, "_C"));
    // The sum is rounded once, after adding, with halves going away from zero.
    return QString::number(std::llround(total));
}

QString totalLine(const QString& middle, const QString& rating) {
    return QStringLiteral("TOTAL POINTS: %1 %2").arg(middle, rating);
}

}  // namespace

QString CheckMark() {
    // The square-root sign the boxes have always shown.
    return QStringLiteral("\u221A");
}

// Any other letter, including blank and the "N" of a factor that does not apply, gives an empty
// text. BoxOf accepts the same three letters, so text and box stay in step; a new letter has to go
// into both.
QString RatingText(const QString& letter) {
    if (letter == QLatin1String("S"))
        return QStringLiteral("SATISFACTORY");
    if (letter == QLatin1String("C"))
        return QStringLiteral("CONDITIONAL");
    if (letter == QLatin1String("U"))
        return QStringLiteral("UNSATISFACTORY");
    return {};
}

Box BoxOf(const QString& letter) {
    if (letter == QLatin1String("S"))
        return Box::Satisfactory;
    if (letter == QLatin1String("C"))
        return Box::Conditional;
    if (letter == QLatin1String("U"))
        return Box::Unsatisfactory;
    return Box::None;
}

// One condition is enough. The rateStateReviews setting counts only for a carrier that is not
// interstate; for an interstate one the sentence needs includeStateCA or a permit flag of "T".
bool ShowsStateSentence(bool includeStateCA, const QString& permitRequired, bool interstate,
                        bool rateStateReviews) {
    return includeStateCA || permitRequired.trimmed() == QLatin1String("T") ||
           (!interstate && rateStateReviews);
}

QString ExplanationText(bool withStateSentence) {
    QStringList groups{
        QStringLiteral("This report lists the facts which were used to determine "
                       "the Safety Fitness Rating for the above motor carrier.")};
    if (withStateSentence)
        groups << QStringLiteral(
            "Federal and State violations are combined for rating purposes. However, only the "
            "federal or federal equivalent section number is shown below.");
    groups << QStringLiteral(
        "A check mark identifies the range within which the data fell when determining the Safety "
        "Fitness Rating. All information within a FACTOR block relates only to that FACTOR. ");
    return groups.join(QLatin1Char(' '));
}

QString FactorHeading(int factor) {
    switch (factor) {
        case 1:
            return QStringLiteral("General      (CFR Parts 387, 390)");
        case 2:
            return QStringLiteral("Driver Qualification    (CFR Parts 382, 383, 391)");
        case 3:
            return QStringLiteral("Operational/Driving   (CFR Parts 392, 395)");
        case 4:
            return QStringLiteral(
                "Vehicle/Maintenance    (CFR Parts 393, 396, Performance Data (OOS%))");
        case 5:
            return QStringLiteral("Hazardous Material    (CFR Parts 397, 171, 172, 173, 177, 180)");
        case 6:
            return QStringLiteral("Accident (Recordable Accident Rate)");
    }
    return {};
}

QString FactorQuery(int factor) {
    // The parts are this program's own constants, never data.
    const auto partsOf = [&](const QString& column) {
        // Gives, for parts P and Q, "(VKEY starting with 'P' or VKEY starting with 'Q')". The
        // parentheses keep the or-terms together beside the surrounding "and" conditions. The
        // factor needs at least one part, since an empty "()" is not valid SQL.
        QStringList terms;
        for (const QString& part : FactorParts(factor))
            terms << QStringLiteral("%1 starting with '%2'").arg(column, part);
        return QStringLiteral("(") + terms.join(QStringLiteral(" or ")) + QStringLiteral(")");
    };
    const QString join =
        factor == 3 ? QStringLiteral("left outer join") : QStringLiteral("full outer join");
    // The condition on f.REVKEY drops joined rows that have no federal side, whichever join is
    // used, so violations found only in the state table come from the second select. Its "not VKEY
    // in" keeps a violation present in both tables from appearing again as "S". Both halves must
    // list the same columns in the same order for the union, hence the empty CRITICALS in the
    // second; "order by 2" sorts the combined rows by VKEY.
    return QStringLiteral(
               "select f.SECTION1_F as SECTION, f.VKEY as VKEY, f.CRITICAL as CRITICAL, "
               "'F' as FEDSTATE, s.CRITICAL as CRITICALS\n"
               "from VIOLDATA_FED f %1 VIOLDATA_ST s\n"
               "on f.VKEY = s.VKEY and f.REVKEY = s.REVKEY\n"
               "where f.REVKEY = :REVKEY\n"
               "and %2\n"
               "union\n"
               "select SECTION1_F as SECTION, VKEY, CRITICAL, 'S' as FEDSTATE, "
               "cast('' as varchar(1)) as CRITICALS\n"
               "from VIOLDATA_ST\n"
               "where REVKEY = :REVKEY\n"
               "and %3\n"
               "and not VKEY in\n"
               "(select VKEY from VIOLDATA_FED\n"
               "where REVKEY = :REVKEY\n"
               "and %3)\n"
               "order by 2")
        .arg(join, partsOf(QStringLiteral("f.VKEY")), partsOf(QStringLiteral("VKEY")));
}

// Expects a record with the column names FactorQuery selects, and the same factor that query was
// built for.
ViolationRow Row(int factor, const QVariantMap& v) {
    ViolationRow row;
    row.mark = str(v, QStringLiteral("FEDSTATE"));
    // CRITICALS is filled only from a state row joined to a federal one, so "F+" marks a federal
    // violation whose state counterpart carries a CRITICAL value. If that value is blank the mark
    // stays "F".
    if (!str(v, QStringLiteral("CRITICALS")).isEmpty())
        row.mark = QStringLiteral("F+");
    row.section = str(v, QStringLiteral("SECTION"));
    // Section 395 violations count double, but only within factor 3: there "395.8" gives "2" and
    // "392.2" gives "1".
    row.points = factor == 3 && row.section.startsWith(QLatin1String("395")) ? QStringLiteral("2")
                                                                             : QStringLiteral("1");
    QString critical = str(v, QStringLiteral("CRITICAL"));
    // Further rows of a key carry "B" and "D"; the report names the kind.
    if (critical == QLatin1String("B"))
        critical = QStringLiteral("A");
    else if (critical == QLatin1String("D"))
        critical = QStringLiteral("C");
    // A violation without a mark prints its empty parentheses "(  )".
    row.critical = QStringLiteral("( %1 )").arg(critical);
    return row;
}

// With FACTOR2 = "C", FACTOR2_A = 1 and FACTOR2_C = 1 the line reads "TOTAL POINTS: 2 =
// CONDITIONAL". An unrecognised letter leaves nothing after the equals sign and no box marked.
FactorBlock Factor(int factor, const QVariantMap& review) {
    const QString letter = str(review, column("FACTOR", factor));
    FactorBlock b;
    b.ratingText = RatingText(letter);
    b.totalLine = totalLine(points(factor, review) + QStringLiteral(" ="), b.ratingText);
    b.box = BoxOf(letter);
    return b;
}

bool HmNotApplicable(const QVariantMap& review) {
    return str(review, QStringLiteral("FACTOR5")) == QLatin1String("N");
}

QString HmHeading(const QVariantMap& review) {
    return HmNotApplicable(review)
               ? QStringLiteral("   Not Applicable - Not a carrier of Hazardous Material")
               : QStringLiteral("VIOLATIONS AFFECTING RATING");
}

// Factor 4 has two forms: with fewer than 3 inspections it is rated on points like the other
// factors, otherwise the out-of-service rate joins the points and a chart cell is marked instead
// of a box.
VehicleBlock Vehicle(const QVariantMap& review) {
    VehicleBlock b;
    const QString letter = str(review, QStringLiteral("FACTOR4"));
    // Both sources are added before the test, so 2 in INSP_SITE and 1 in INSP_ZOLTA are enough.
    const double inspections =
        number(review, QStringLiteral("INSP_SITE")) + number(review, QStringLiteral("INSP_ZOLTA"));
    const double outOfService =
        number(review, QStringLiteral("OOS_SITE")) + number(review, QStringLiteral("OOS_ZOLTA"));
    b.enoughInspections = inspections >= 3;
    // Returning here also protects the division below, which is reached only with at least 3
    // inspections.
    if (!b.enoughInspections) {
        b.ratingText = RatingText(letter);
        b.totalLine = totalLine(points(4, review) + QStringLiteral(" ="), b.ratingText);
        b.performanceLine = QStringLiteral("Fewer than 3 inspections");
        b.box = BoxOf(letter);
        return b;
    }
    b.percent = float(outOfService * 100.0 / inspections);
    const QString percent = QString::asprintf("%1.1f", double(b.percent));
    // The chart goes by the unrounded rate, not the printed one: 18 out of service in 53
    // inspections is about 33.96, which prints as "34.0" but still counts as below 34.
    const bool below34 = b.percent < 34.0f;
    if (letter == QLatin1String("S")) {
        b.ratingText = QStringLiteral("SATISFACTORY    (see chart)");
        b.chart = below34 ? Chart::SatisfactoryBelow34 : Chart::None;
    } else if (letter == QLatin1String("C")) {
        b.ratingText = QStringLiteral("CONDITIONAL    (see chart)");
        // A conditional rating has a cell on either side of 34, and exactly 34 falls in the upper
        // one. A satisfactory rating has a cell only below 34.
        b.chart = below34 ? Chart::ConditionalBelow34 : Chart::Conditional34OrMore;
    } else {
        b.ratingText = QStringLiteral("UNSATISFACTORY  (see chart)");
        // Marked only above 34: a rate of exactly 34 gets no box.
        b.chart = b.percent > 34.0f ? Chart::Unsatisfactory34OrMore : Chart::None;
    }
    b.totalLine =
        totalLine(QStringLiteral("%1 & %2% OOS =").arg(points(4, review), percent), b.ratingText);
    b.performanceLine = QStringLiteral("Out-of-Service (OOS) Percentage: ") + percent;
    return b;
}

AccidentBlock Accident(const QVariantMap& review) {
    AccidentBlock b;
    const QString letter = str(review, QStringLiteral("FACTOR6"));
    if (letter == QLatin1String("S")) {
        b.ratingText = QStringLiteral("SATISFACTORY");
        b.box = Box::Satisfactory;
    } else if (letter == QLatin1String("C")) {
        // No box is set for a conditional accident rating; only the text shows it.
        b.ratingText = QStringLiteral("CONDITIONAL");
    } else {
        b.ratingText = QStringLiteral("UNSATISFACTORY");
        b.box = Box::Unsatisfactory;
    }
    const double accidents = number(review, QStringLiteral("ACCIDENT"));
    const QVariant rate = review.value(QStringLiteral("ACC_PRATE1"));
    QString rateText = rate.isNull() || rate.toString().trimmed().isEmpty()
                           ? QString()
                           : QString::number(rate.toDouble(), 'f', 2);
    // The test is on the rounded text, so a stored 999.986 is also treated as the cap and gets the
    // asterisk that refers to the footnote.
    const bool capped = rateText == QLatin1String("999.99");
    if (capped)
        rateText += QLatin1Char('*');
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // The quotient is the stored rate, not a calculation made here. With 2 accidents, 1,600,000
    // miles, a rate of 1.25 and letter "S" it reads "(2 X 1,000,000) ÷ 1,600,000 = 1.25 =
    // SATISFACTORY". A null or blank rate leaves its place empty.
    b.rateLine = QStringLiteral("(%1 X 1,000,000) \u00F7 %2 = %3 = %4")
                     .arg(std::llround(accidents))
                     .arg(en.toString(number(review, QStringLiteral("MILETOT")), 'f', 0), rateText,
                          b.ratingText);
    // With exactly one accident the rate line is hidden, and the footnote with it, since its
    // asterisk would not be seen.
    const bool oneAccident = std::llround(accidents) == 1;
    b.showRate = !oneAccident;
    b.showFootnote = capped && b.showRate;
    // Null counts read as 0, so a review with neither column filled is treated as urban. Urban
    // takes precedence over the single-accident sentence, as there is only one extra line.
    const bool urban =
        number(review, QStringLiteral("DRFOVER")) + number(review, QStringLiteral("DRSOVER")) == 0;
    if (urban)
        b.extraLine = QStringLiteral("URBAN CARRIER - All Driver operate within <100 air miles");
    else if (oneAccident)
        b.extraLine = QStringLiteral(
            "Factor Rating Cannot be Less Than Satisfactory because carrier has only one accident");
    // These are printed labels only: the urban limit of 1.700 instead of 1.500 does not affect the
    // box, which follows FACTOR6.
    b.satisfactoryRange = urban ? QStringLiteral("0.000 - 1.700") : QStringLiteral("0.000 - 1.500");
    b.unsatisfactoryRange = urban ? QStringLiteral(">1.700") : QStringLiteral(">1.500");
    return b;
}

// The rating text comes from P_RATING, while the marked formula row comes from counting the factor
// letters; the two are not checked against each other.
OverallBlock Overall(const QVariantMap& review) {
    OverallBlock b;
    const QString letter = str(review, QStringLiteral("P_RATING"));
    b.ratingText = letter == QLatin1String("S")   ? QStringLiteral("SATISFACTORY")
                   : letter == QLatin1String("C") ? QStringLiteral("CONDITIONAL")
                                                  : QStringLiteral("UNSATISFACTORY");
    // Only "U" and "C" are counted, so a blank letter or the "N" of factor 5 affects neither
    // total.
    for (int factor = 1; factor <= 6; ++factor) {
        const QString f = str(review, column("FACTOR", factor));
        if (f == QLatin1String("U"))
            ++b.unsatisfactory;
        else if (f == QLatin1String("C"))
            ++b.conditional;
    }
    // formulaRow is an index into Formula(), whose order must match: no "U" and three "C" give row
    // 1, one "U" and two "C" give row 2, and two or more "U" give row 4 whatever the other count.
    if (b.unsatisfactory == 0)
        b.formulaRow = b.conditional <= 2 ? 0 : 1;
    else if (b.unsatisfactory == 1)
        b.formulaRow = b.conditional <= 2 ? 2 : 3;
    else
        b.formulaRow = 4;
    return b;
}

const QList<FormulaRow>& Formula() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for callers.
    static const QList<FormulaRow> rows = {
        {QStringLiteral("0"), QStringLiteral("2 or fewer"), QStringLiteral("Satisfactory")},
        {QStringLiteral("0"), QStringLiteral("3 or more"), QStringLiteral("Conditional")},
        {QStringLiteral("1"), QStringLiteral("2 or fewer"), QStringLiteral("Conditional")},
        {QStringLiteral("1"), QStringLiteral("3 or more"), QStringLiteral("Unsatisfactory")},
        {QStringLiteral("2 or more"), QStringLiteral("any"), QStringLiteral("Unsatisfactory")},
    };
    return rows;
}

}  // namespace RatingExplanation
