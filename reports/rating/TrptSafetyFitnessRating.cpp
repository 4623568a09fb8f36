/*
 * Lays out the rating explanation once, in the constructor, and fills it from the REVIEW row just
 * before the detail band prints. The build functions stack blocks down the band, each taking a top
 * and returning where its block ends, and keep pointers to the elements that vary; the fill
 * functions later set captions and visibility through those pointers. The RatingExplanation
 * functions decide what applies, so the code here holds positions and the mapping of their enums
 * to box indices. PrepareData must have opened the main query and the five violation lists for the
 * review before the fill functions run.
 */
#include "reports/rating/TrptSafetyFitnessRating.h"

#include "app/data/TdmRavloFrm.h"
#include "app/prefs/SettingDefaults.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDatasetCursor.h"
#include "platform/report/ReportRegion.h"
#include "platform/report/ReportShape.h"
#include "platform/report/ReportSubReport.h"
#include "reports/rating/RatingExplanation.h"
#include "review/RatingStore.h"

using namespace PartLayout;
namespace RX = RatingExplanation;

namespace {

constexpr double kWidth = 768;
// Each block starts kBlockTop above its grey bar, so that a block that opens
// a page keeps its bar clear of the header's box; kGap more separates blocks.
constexpr double kBlockTop = 4;
constexpr double kGap = 6;
// Right-hand column of a factor block: "POINTS" and the range boxes.
constexpr double kBoxColumn = 480;

// A bar across the page with a bold heading.
void Bar(ReportElementOwner& owner, const QString& caption, const QString& text, double top) {
    auto* bar = owner.add<ReportShape>();
    bar->setGeometry(0, top, kWidth, 20);
    bar->setBrush(QColor(225, 225, 225));
    Label(owner, caption, 6, top + 3, 90, 14, 9, true);
    Label(owner, text, 96, top + 3, kWidth - 100, 14, 9, true);
}

// A check box: the frame and the label that shows the mark; returns the label.
ReportLabel* CheckBox(ReportElementOwner& owner, double left, double top) {
    auto* frame = owner.add<ReportShape>();
    frame->setGeometry(left, top, 13, 13);
    // The label is 15 high and starts 1 above the 13-high frame, so both share a centre. Its empty
    // caption means an unmarked box.
    auto* mark = Label(owner, QString(), left, top - 1, 13, 15, 9, true);
    mark->setAlignment(Qt::AlignCenter);
    return mark;
}

// A block of the explanation: the region placed in the band (kept on one
// page when asked) and, kBlockTop below its top, the region that holds the
// block's elements.
struct Block {
    ReportRegion* outer;
    ReportRegion* inner;
};

// Leaves both regions without geometry. The caller first adds its elements to inner and then calls
// Place, once their total height is known.
Block AddBlock(ReportBand& band, bool keepTogether) {
    auto* outer = band.add<ReportRegion>();
    outer->setKeepTogether(keepTogether);
    auto* inner = outer->add<ReportRegion>();
    return {outer, inner};
}

// Places a block of height (its elements') at top; returns where the block ends.
double Place(const Block& b, double top, double height) {
    // The inner region is placed relative to the outer one, so element positions inside a block
    // never depend on where the block lands in the band.
    b.inner->setGeometry(0, kBlockTop, kWidth, height);
    b.outer->setGeometry(0, top, kWidth, kBlockTop + height);
    return top + kBlockTop + height;
}

// The empty text matters as much as the mark: setting it clears a box that an earlier fill had
// marked.
QString Mark(bool on) {
    return on ? RX::CheckMark() : QString();
}

}  // namespace

TrptSafetyFitnessRating::TrptSafetyFitnessRating(QWidget* owner)
    : TrptReviewPart(QStringLiteral("TrptSafetyFitnessRating"), owner) {
    HideOptionsPage();
    ReportTitle->setCaption(QStringLiteral("Safety Fitness Rating Explanation"));
    ReportBand& d = Report->detailBand();
    mmExplanation = Memo(d, 0, 0, kWidth, 14, 9);
    // Taking kBlockTop off puts the first grey bar at exactly 30. Factor 1 then ends at 26 + 4 +
    // 118 = 148, and factor 2 starts at 154 after the gap.
    double top = 30 - kBlockTop;
    for (int factor = 1; factor <= 5; ++factor) top = buildFactor(factor, top) + kGap;
    top = buildAccident(top) + kGap;
    top = buildOverall(top);
    d.setHeight(top);
    d.setBeforePrint([this] { DetailBandBeforePrint(); });
}

TrptSafetyFitnessRating::~TrptSafetyFitnessRating() = default;

Query* TrptSafetyFitnessRating::qyReportF(int factor) const {
    // Factors count from 1 and the array has five entries, so factor 6, which has no violation
    // list, must not be passed.
    return m_factors[size_t(factor - 1)].list.query;
}

// Builds the block of factor 1 to 5 and records in m_factors the elements that fillFactor, and for
// factor 4 also fillVehicle, will change.
double TrptSafetyFitnessRating::buildFactor(int factor, double top) {
    // Fetched before the local variable named block is declared, which hides the member function
    // of that name for the rest of this function.
    FactorBlock& b = block(factor);
    // The vehicle block with its chart may be cut; the others stay whole.
    const Block block = AddBlock(Report->detailBand(), factor != 4);
    b.region = block.inner;
    ReportRegion& r = *b.region;
    Bar(r, QStringLiteral("FACTOR %1:").arg(factor), RX::FactorHeading(factor), 0);
    b.lbViolations =
        Label(r, QStringLiteral("VIOLATIONS AFFECTING RATING"), 6, 26, 460, 14, 8, true);

    // The list and the box column end at the same design height, so the total
    // line below follows whichever of them is longer.
    MakeSubReport(b.list, r, this, RX::FactorQuery(factor), 42, 15);
    b.list.query->setObjectName(QStringLiteral("qyReportF%1").arg(factor));
    // Replaces the full-width, 15-high geometry set by MakeSubReport. The list now ends at 42 + 54
    // = 96, as does the points region at 26 + 70.
    b.list.element->setGeometry(0, 42, kBoxColumn - 10, 54);
    ReportBand& row = b.list.element->report().detailBand();
    row.setHeight(15);
    auto* mark = Label(row, QString(), 16, 0, 26);
    auto* section = Label(row, QString(), 46, 0, 200);
    auto* points = Label(row, QString(), 250, 0, 30);
    points->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* critical = Label(row, QString(), 300, 0, 80);
    Query* q = b.list.query;
    // Captures by copy, because the handler runs after this function's locals are gone. The list's
    // cursor is built on this same query, so RowOf reads the violation that is about to print.
    row.setBeforePrint([=] {
        const RX::ViolationRow v = RX::Row(factor, ReviewParts::RowOf(*q));
        mark->setCaption(v.mark);
        section->setCaption(v.section);
        points->setCaption(v.points);
        critical->setCaption(v.critical);
    });
    // Starts at the same height as the list; fillFactor shows exactly one of the two.
    b.lbNone = Label(r, QStringLiteral("NONE"), 16, 42, 100);

    // A region of its own lets fillFactor hide the heading, boxes and captions together for factor
    // 5.
    b.rgPoints = r.add<ReportRegion>();
    b.rgPoints->setGeometry(kBoxColumn, 26, kWidth - kBoxColumn, 70);
    ReportRegion& p = *b.rgPoints;
    Label(p, QStringLiteral("POINTS"), 0, 0, 100, 14, 8, true);
    // The order must follow RX::Box after None, since the fill functions mark index i for box
    // value i + 1.
    const QStringList captions{QStringLiteral("0     Point     = Satisfactory"),
                               QStringLiteral("1     Point     = Conditional"),
                               QStringLiteral(">1   Point     = Unsatisfactory ")};
    for (int i = 0; i < 3; ++i) {
        b.marks[size_t(i)] = CheckBox(p, 0, 18 + 18 * i);
        Label(p, captions[i], 20, 17 + 18 * i, 260);
    }
    b.lbTotal = Label(r, QString(), 6, 100, kWidth - 6, 14, 9, true);
    // Just clears the total line, which ends at 114. For factor 4 the chart starts here and the
    // height becomes 248: 118, 20 for the performance line, 18 + 2 * 44 for the grid and 4 below
    // it.
    double height = 118;
    if (factor == 4)
        height = buildVehicleChart(r, height);
    return Place(block, top, height);
}

// Adds the performance line and the chart to the block of factor 4. It takes and returns heights
// inside the block, not in the band.
double TrptSafetyFitnessRating::buildVehicleChart(ReportRegion& r, double top) {
    lbPerformance = Label(r, QString(), 6, top, 500, 14, 8, true);
    top += 20;
    // Columns: row captions, fewer than 3 inspections, 3 or more inspections.
    const double c0 = 0, c1 = 170, c2 = 390, rowHead = 18, rowHeight = 44;
    const auto frame = [&](double left, double y, double width, double height) {
        r.add<ReportShape>()->setGeometry(left, y, width, height);
    };
    // The grid is made of overlapping outlines: the whole chart, the heading row, the middle
    // column over its full height, and then the upper cell of each outer column.
    frame(c0, top, kWidth, rowHead + 2 * rowHeight);
    frame(c0, top, kWidth, rowHead);
    frame(c1, top, c2 - c1, rowHead + 2 * rowHeight);
    // The middle column is one cell for both rows.
    frame(c0, top + rowHead, c1 - c0, rowHeight);
    // The lower cells need no frames of their own, as the bottom edges of the upper cells and the
    // outer frame close them.
    frame(c2, top + rowHead, kWidth - c2, rowHeight);
    Label(r, QStringLiteral("Fewer than 3 Inspections"), c1 + 6, top + 2, c2 - c1 - 12, 14, 8, true)
        ->setAlignment(Qt::AlignCenter);
    Label(r, QStringLiteral("3 or more Inspections"), c2 + 6, top + 2, kWidth - c2 - 12, 14, 8,
          true)
        ->setAlignment(Qt::AlignCenter);
    Label(r, QStringLiteral("OOS Less than 34%"), c0 + 6, top + rowHead + 14, c1 - 12, 14, 8, true);
    Label(r, QStringLiteral("OOS 34% or Higher"), c0 + 6, top + rowHead + rowHeight + 14, c1 - 12,
          14, 8, true);
    // Starts 14 above the line between the two rows and is 28 high, so the text is centred across
    // both of them.
    auto* same = Label(r, QStringLiteral("Rate same as other Regulatory Factors 1, 2, and 3"),
                       c1 + 8, top + rowHead + rowHeight - 14, c2 - c1 - 16, 28);
    same->setWordWrap(true);
    same->setAlignment(Qt::AlignCenter);
    // Per row of the 3-or-more column: the rating without and with a pattern.
    const std::array<QString, 4> words{QStringLiteral("Satisfactory"),
                                       QStringLiteral("Conditional"), QStringLiteral("Conditional"),
                                       QStringLiteral("Unsatisfactory")};
    // The index i / 2 picks the chart row and i % 2 the line within it, in the order of RX::Chart
    // after None. For i = 3, Unsatisfactory34OrMore, the box lands at top + 18 + 44 + 6 + 18, the
    // second line of the lower row.
    for (int i = 0; i < 4; ++i) {
        const double y = top + rowHead + rowHeight * (i / 2) + 6 + 18 * (i % 2);
        m_chartMarks[size_t(i)] = CheckBox(r, c2 + 8, y);
        Label(r, words[size_t(i)], c2 + 28, y - 1, 90);
        // Odd entries are the ratings that apply with a pattern, so only they get the condition
        // text.
        if (i % 2 == 1) {
            auto* pattern =
                Label(r,
                      QStringLiteral(
                          "If a pattern of Non-Compliance with a Critical or an Acute Violation"),
                      c2 + 118, y - 10, kWidth - c2 - 124, 26, 7);
            pattern->setWordWrap(true);
        }
    }
    return top + rowHead + 2 * rowHeight + 4;
}

// Factor 6 has no violation list; its rate, ranges and marks come from fillAccident. It has two
// boxes, index 0 for Satisfactory and 1 for Unsatisfactory, and none for Conditional.
double TrptSafetyFitnessRating::buildAccident(double top) {
    const Block block = AddBlock(Report->detailBand(), true);
    ReportRegion& r = *block.inner;
    Bar(r, QStringLiteral("FACTOR 6:"), RX::FactorHeading(6), 0);
    lbRateLine = Label(r, QString(), 6, 30, kBoxColumn - 12, 14, 9, true);
    lbExtraLine = Label(r, QString(), 6, 50, kWidth - 6, 14, 8, true);
    // Grouped so that fillAccident can hide both ranges and their boxes in one step.
    rgAccidentRanges = r.add<ReportRegion>();
    rgAccidentRanges->setGeometry(kBoxColumn, 26, kWidth - kBoxColumn, 40);
    for (int i = 0; i < 2; ++i) {
        m_accidentMarks[size_t(i)] = CheckBox(*rgAccidentRanges, 0, 4 + 18 * i);
        m_accidentRanges[size_t(i)] = Label(*rgAccidentRanges, QString(), 20, 3 + 18 * i, 260);
    }
    lbFootnote = Label(r, QStringLiteral("*Accident rates over 999.99 are converted to 999.99."), 6,
                       70, kWidth - 6, 14, 7);
    return Place(block, top, 88);
}

// Makes two blocks, the result and the formula table, so that each is kept whole separately. No
// gap is added after the second, because the constructor uses the returned value as the band's
// height.
double TrptSafetyFitnessRating::buildOverall(double top) {
    const Block overall = AddBlock(Report->detailBand(), true);
    ReportRegion& o = *overall.inner;
    auto* bar = o.add<ReportShape>();
    bar->setGeometry(0, 0, kWidth, 22);
    bar->setBrush(QColor(225, 225, 225));
    Label(o, QStringLiteral("OVERALL SAFETY FITNESS RATING"), 6, 3, 300, 16, 10, true);
    lbOverall = Label(o, QString(), 320, 3, 300, 16, 10, true);
    lbUnsatCount = Captioned(o, QStringLiteral("Factors rated Unsatisfactory:"), 6, 28, 190, 60);
    lbCondCount = Captioned(o, QStringLiteral("Factors rated Conditional:"), 6, 44, 190, 60);
    top = Place(overall, top, 64) + kGap;

    const Block formula = AddBlock(Report->detailBand(), true);
    ReportRegion& f = *formula.inner;
    auto* head = f.add<ReportShape>();
    head->setGeometry(0, 0, kWidth, 20);
    head->setBrush(QColor(225, 225, 225));
    Label(f, QStringLiteral("FORMULA TO CALCULATE THE OVERALL SAFETY FITNESS RATING"), 6, 3,
          kWidth - 12, 14, 9, true);
    Label(f, QStringLiteral("Unsatisfactory Factors"), 40, 26, 180, 14, 8, true);
    Label(f, QStringLiteral("Conditional Factors"), 240, 26, 180, 14, 8, true);
    Label(f, QStringLiteral("Overall Safety Fitness Rating"), 440, 26, 260, 14, 8, true);
    const QList<RX::FormulaRow>& rows = RX::Formula();
    // Each row takes one slot of the five in m_formulaMarks, and fillOverall writes to all five,
    // so RX::Formula() must return exactly five rows.
    for (int i = 0; i < rows.size(); ++i) {
        const double y = 46 + 18 * i;
        m_formulaMarks[size_t(i)] = CheckBox(f, 16, y);
        Label(f, rows[i].unsatisfactory, 40, y - 1, 180);
        Label(f, rows[i].conditional, 240, y - 1, 180);
        Label(f, rows[i].overall, 440, y - 1, 260);
    }
    // Five rows give 46 + 90 + 6 = 142.
    const double height = 46 + 18 * rows.size() + 6;
    return Place(formula, top, height);
}

// --- The run ----------------------------------------------------------------------

bool TrptSafetyFitnessRating::CheckPrerequisites(const QString& revKey) {
    // The checks go from the general to the particular: the review exists, it gets a rating, and
    // its Part B is done. Everything is looked up by revKey, so the answer does not depend on
    // which review is open.
    Database& db = dmRavloFrm->dbRavloData();
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("select S_B, FACTOR1 from REVIEW where REVKEY = :REVKEY"),
                {{QStringLiteral("REVKEY"), revKey}});
    if (rows.isEmpty()) {
        ShowInformation(
            QStringLiteral("The review \"%1\" was not found in the database.").arg(revKey));
        return false;
    }
    // A review without a rating: the rating says why itself.
    if (Store().ExplainNoRating(revKey, QStringLiteral("RATINGEXPL")))
        return false;
    const QString partB = rows.first().value(0).toString().trimmed();
    // Null and blank read alike after trimming. Both conditions must hold: with S_B "C" the report
    // is refused even if FACTOR1 is filled, and a blank FACTOR1 refuses it whatever S_B holds.
    // Either cause leads to the same message.
    const bool rated = !rows.first().value(1).toString().trimmed().isEmpty();
    // An empty Part B status is an incomplete part, not a printed one.
    if (!partB.isEmpty() && partB != QLatin1String("I") && partB != QLatin1String("C") && rated)
        return true;
    ShowInformation(
        QStringLiteral("The Part B report must be printed before this report can be printed."));
    return false;
}

void TrptSafetyFitnessRating::LoadSettings() {
    TrptReviewPart::LoadSettings();
    const IniFile& ini = *SettingsFile;
    const QString section = QStringLiteral("Rating");
    IncludeStateCA = ReadSettingFlag(ini, section, QStringLiteral("IncludeStateCA"));
    // ShowsStateSentence takes a single flag for rating state reviews, so either setting being on
    // is enough.
    RateStateReviews = ReadSettingFlag(ini, section, QStringLiteral("RateStateHM")) ||
                       ReadSettingFlag(ini, section, QStringLiteral("RateStateNonHM"));
}

void TrptSafetyFitnessRating::PrepareData() {
    qyReport->close();
    // Fetches all columns because the RatingExplanation functions pick their own fields from the
    // row by name.
    qyReport->setSql(QStringLiteral("select * from REVIEW where REVKEY = :REVKEY"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
    qyReport->open();
    // The lists get the same key as the main query, so the violations and the REVIEW row belong to
    // one review.
    for (FactorBlock& b : m_factors) OpenSubReport(b.list, RevKey);
}

void TrptSafetyFitnessRating::ApplyOutput() {
    // Names TbaseReport, not the direct base class, so an override in TrptReviewPart would not run
    // here. The captions and header items follow the call so that these values are the ones that
    // remain.
    TbaseReport::ApplyOutput();
    ReportTitle->setCaption(QStringLiteral("Safety Fitness Rating Explanation"));
    ReportSubTitle->setCaption(QString());
    setHeaderItems(THeaderItems::all());
}

void TrptSafetyFitnessRating::DetailBandBeforePrint() {
    // At print time: a PDF copy loads the settings only just before printing.
    const QVariantMap r = CurrentRow();
    const bool interstate = HasInterstateOperation(ReviewOperations::fromValues(r));
    const bool state = RX::ShowsStateSentence(IncludeStateCA,
                                              r.value(QStringLiteral("PERMIT_REQUIRED")).toString(),
                                              interstate, RateStateReviews);
    mmExplanation->setCaption(RX::ExplanationText(state) + QStringLiteral("\n "));
    for (int factor = 1; factor <= 5; ++factor) fillFactor(factor, r);
    // Must come after the loop. For factor 4, fillFactor has already set the total line and the
    // boxes from RX::Factor, which does not tell that factor's points; fillVehicle overwrites them
    // with the right ones.
    fillVehicle(r);
    fillAccident(r);
    fillOverall(r);
}

void TrptSafetyFitnessRating::fillFactor(int factor, const QVariantMap& review) {
    FactorBlock& b = block(factor);
    // A query that is not open counts as an empty list, so NONE is printed instead.
    const bool listed = b.list.query->isActive() && b.list.query->recordCount() > 0;
    b.list.element->setVisible(listed);
    b.lbNone->setVisible(!listed);
    const RX::FactorBlock f = RX::Factor(factor, review);
    b.lbTotal->setCaption(f.totalLine);
    // Box::None is 0 and matches no index, which clears all three boxes; Conditional is 2 and
    // marks index 1.
    for (int i = 0; i < 3; ++i) b.marks[size_t(i)]->setCaption(Mark(int(f.box) == i + 1));
    if (factor == 5) {
        // Visibility is set both ways, so a review with hazardous material shows again what an
        // earlier one without it had hidden. The list or NONE stays visible in either case.
        const bool applies = !RX::HmNotApplicable(review);
        b.lbViolations->setCaption(RX::HmHeading(review));
        b.rgPoints->setVisible(applies);
        b.lbTotal->setVisible(applies);
    }
}

void TrptSafetyFitnessRating::fillVehicle(const QVariantMap& review) {
    FactorBlock& b = block(4);
    const RX::VehicleBlock v = RX::Vehicle(review);
    b.lbTotal->setCaption(v.totalLine);
    for (int i = 0; i < 3; ++i) b.marks[size_t(i)]->setCaption(Mark(int(v.box) == i + 1));
    lbPerformance->setCaption(v.performanceLine);
    // ConditionalBelow34 is 2 and marks slot 1, the second line of the upper row. Chart::None
    // clears all four, as when the rating is told by the range boxes.
    for (int i = 0; i < 4; ++i) m_chartMarks[size_t(i)]->setCaption(Mark(int(v.chart) == i + 1));
}

void TrptSafetyFitnessRating::fillAccident(const QVariantMap& review) {
    const RX::AccidentBlock a = RX::Accident(review);
    lbRateLine->setCaption(a.rateLine);
    lbRateLine->setVisible(a.showRate);
    // Hiding the region also hides the marks set below. The extra line is outside it and still
    // prints when the rate does not apply.
    rgAccidentRanges->setVisible(a.showRate);
    lbExtraLine->setCaption(a.extraLine);
    lbFootnote->setVisible(a.showFootnote);
    // A Conditional rating comes with Box::None, so both boxes stay empty.
    m_accidentMarks[0]->setCaption(Mark(a.box == RX::Box::Satisfactory));
    m_accidentMarks[1]->setCaption(Mark(a.box == RX::Box::Unsatisfactory));
    m_accidentRanges[0]->setCaption(a.satisfactoryRange + QStringLiteral("     = Satisfactory"));
    m_accidentRanges[1]->setCaption(a.unsatisfactoryRange +
                                    QStringLiteral("            = Unsatisfactory"));
}

void TrptSafetyFitnessRating::fillOverall(const QVariantMap& review) {
    const RX::OverallBlock o = RX::Overall(review);
    lbOverall->setCaption(QStringLiteral("= ") + o.ratingText);
    lbUnsatCount->setCaption(QString::number(o.unsatisfactory));
    lbCondCount->setCaption(QString::number(o.conditional));
    // Unlike Box and Chart, formulaRow has no value for none and counts from 0, so it is compared
    // with i directly and one row is marked for each value from 0 to 4.
    for (int i = 0; i < 5; ++i) m_formulaMarks[size_t(i)]->setCaption(Mark(o.formulaRow == i));
}
