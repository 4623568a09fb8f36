/*
 * Lays out and fills a report of two parts: a sub-report with one numbered band for each VIOLDATA
 * row, and a region with accident figures, rating factors and the proposed rating. The constructor
 * creates every label once; the values arrive later, when the before-print callbacks read the
 * current records. The callback of the main band restarts the numbering and fills the rating
 * region, so both depend on PrepareData having opened the two queries for RevKey.
 * CheckPrerequisites rates the review ahead of the status test, and MarkPrinted commits before the
 * base writes the printed mark.
 */
#include "reports/review/TrptPartBViolations.h"

#include <QBoxLayout>
#include <QPushButton>

#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDatasetCursor.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportRegion.h"
#include "platform/report/ReportRichText.h"
#include "platform/report/ReportSubReport.h"
#include "reports/review/PartReportTexts.h"
#include "review/RatingStore.h"

using namespace PartLayout;

namespace {

// Fixed wording for a focused investigation. buildRating sets both texts once; fillRating only
// shows or hides the region that holds them.
const QString kFocused1 = QStringLiteral(
    "If this was a focused investigation, which will be noted in the Review Type on the first "
    "page of this report (Part A), some factors shown above may be marked \u201cSATISFACTORY\u201d "
    "even if they were not reviewed. ");
const QString kFocused2 = QStringLiteral(
    "A focused investigation does not include review of all regulatory parts and factors as set "
    "forth in 49 C.F.R. Part 385, Appendix B\u2019s safety rating methodology and cannot therefore "
    "result in a SATISFACTORY safety rating.  It may, however, result in a less than SATISFACTORY "
    "rating if sufficient violations are discovered in the parts and factors examined to result "
    "in a CONDITIONAL or UNSATISFACTORY rating.");

}  // namespace

// The class name handed to the base picks this report's row in ReviewParts::Marks and its branch
// in ReviewParts::Refusal, so it must match those strings exactly.
TrptPartBViolations::TrptPartBViolations(QWidget* owner)
    : TrptReviewPart(QStringLiteral("TrptPartBViolations"), owner) {
    HideOptionsPage();
    ReportTitle->setCaption(QStringLiteral("Part B Violations "));
    btnDisplayRating = new QPushButton(QStringLiteral("Display Rating"), this);
    btnDisplayRating->setObjectName(QStringLiteral("btnDisplayRating"));
    // The button becomes the first item of the bottom row, but only when the form's last layout
    // item is itself a box layout. Otherwise it stays a child of the form without a place in a
    // layout.
    if (auto* top = qobject_cast<QBoxLayout*>(layout()))
        if (auto* row = qobject_cast<QBoxLayout*>(top->itemAt(top->count() - 1)->layout()))
            row->insertWidget(0, btnDisplayRating);
    setTabOrder(btnCancel, btnDisplayRating);
    connect(btnDisplayRating, &QPushButton::clicked, this,
            &TrptPartBViolations::btnDisplayRatingClick);
    // Both builders add to the main report's detail band. The callback set by the first one calls
    // fillRating, which uses labels the second one creates; this works because the callback runs
    // at print time, after the constructor has finished.
    buildViolations();
    buildRating(40);
}

TrptPartBViolations::~TrptPartBViolations() = default;

// Creates the labels of one violation band and keeps pointers to those whose text varies. The
// band's callback then rewrites the same labels for each row, so it has to set every one of them
// or a value of the previous row would stay.
void TrptPartBViolations::buildViolations() {
    ReportBand& d = Report->detailBand();
    d.setHeight(400);
    // REVKEY has no value yet; PrepareData supplies it through OpenSubReport. Sorting by CRITICAL
    // keeps rows with the same mark together, and VKEY settles the order within such a group.
    MakeSubReport(qyReportViolData, d, this,
                  QStringLiteral("select * from VIOLDATA where REVKEY = :REVKEY "
                                 "order by CRITICAL, VKEY"),
                  0, 20);
    ReportBand& b = qyReportViolData.element->report().detailBand();
    b.setHeight(110);
    auto* number = Label(b, QString(), 0, 4, 30, 14, 9, true);
    auto* source = Label(b, QString(), 34, 4, 100, 14, 8, true);
    ReportLabel* sections[3];
    // The tops are 20, 34 and 48, which leaves the Description row at 66 clear.
    for (int i = 0; i < 3; ++i) sections[i] = Label(b, QString(), 34, 20 + 14 * i, 300);
    Label(b, QStringLiteral("Discovered"), 340, 4, 80, 14, 8, true);
    Label(b, QStringLiteral("Checked"), 420, 4, 80, 14, 8, true);
    Label(b, QStringLiteral("Drivers/Vehicles"), 500, 4, 150, 14, 8, true);
    Label(b, QStringLiteral("In Violation    Checked"), 500, 18, 150, 14, 8, true);
    auto* discovered = Label(b, QString(), 340, 34, 70);
    auto* checked = Label(b, QString(), 420, 34, 70);
    auto* inViolation = Label(b, QString(), 500, 34, 70);
    auto* vehiclesChecked = Label(b, QString(), 580, 34, 70);
    auto* critical = Label(b, QString(), 660, 4, 100, 14, 8, true);
    Label(b, QStringLiteral("Description"), 34, 66, 100, 14, 8, true);
    auto* description = Memo(b, 134, 66, 630);
    Label(b, QStringLiteral("Example"), 34, 84, 100, 14, 8, true);
    auto* example = Memo(b, 134, 84, 630);
    auto* line = b.add<ReportLine>();
    line->setGeometry(0, 104, 768, 4);
    Query* q = qyReportViolData.query;
    // The label pointers and the section array are captured by value because these locals are gone
    // when the callback runs. The query pointer comes from a member and is read anew for each
    // band.
    b.setBeforePrint([=, this] {
        const QVariantMap v = ReviewParts::RowOf(*q);
        const auto s = [&](const char* c) { return v.value(QLatin1String(c)).toString(); };
        number->setCaption(QString::number(++m_row));
        const PartTexts::SectionLines lines = PartTexts::Sections(v);
        source->setCaption(lines.source);
        // A violation may have fewer than three lines. With two, the third label gets the empty
        // default of value(2) and is hidden, which also removes the text a former row left there.
        for (int i = 0; i < 3; ++i) {
            sections[i]->setCaption(lines.lines.value(i));
            sections[i]->setVisible(i < lines.lines.size());
        }
        discovered->setCaption(s("VIOLDSCV"));
        checked->setCaption(s("VIOLCHKD"));
        inViolation->setCaption(s("DRVHINVIOL"));
        vehiclesChecked->setCaption(s("DRVHCHKD"));
        critical->setCaption(PartTexts::CriticalMark(s("CRITICAL")));
        // The two memos treat blanks in opposite ways: a stored single space becomes an empty
        // description, while an empty example becomes a single space.
        description->setCaption(s("DESCRIPTN") == QLatin1String(" ") ? QString() : s("DESCRIPTN"));
        example->setCaption(s("EXAMPLE").isEmpty() ? QStringLiteral(" ") : s("EXAMPLE"));
    });
    d.setBeforePrint([this] {
        // Without this reset, a second run of the same form would continue the violation numbers
        // of the first.
        m_row = 0;
        fillRating();
    });
}

// Builds the rating region at the given top of the detail band. Labels that fillRating changes or
// hides are kept in members; the plain captions are not needed again.
void TrptPartBViolations::buildRating(double top) {
    ReportBand& d = Report->detailBand();
    rgRating = d.add<ReportRegion>();
    rgRating->setGeometry(0, top, 768, 340);
    ReportRegion& r = *rgRating;
    Label(r, QStringLiteral("Safety Fitness Rating Information:"), 0, 8, 400, 16, 10, true);
    edMiles = Captioned(r, QStringLiteral("Total Miles Operated  "), 0, 28, 260, 150);
    edAccidents = Captioned(r, QStringLiteral("Recordable Accidents"), 0, 44, 260, 150);
    // Caption and value are separate labels here, because fillRating hides both when there is no
    // rate to show.
    lbRate =
        Label(r, QStringLiteral("Recordable Accidents/Million Miles"), 0, 60, 260, 14, 8, true);
    edRate = Label(r, QString(), 260, 60, 150);
    lbRateNotice = Label(r, QStringLiteral("Accident rates over 999.99 are converted to 999.99."),
                         400, 60, 360);
    edOosSite = Captioned(r, QStringLiteral("OOS Vehicle (CR):"), 0, 76, 260, 150);
    edInspSite = Captioned(r, QStringLiteral("Number of Vehicle Inspected (CR):"), 0, 92, 260, 150);
    edOosZolta = Captioned(r, QStringLiteral("OOS Vehicle (ZOLTA):"), 0, 108, 260, 150);
    edInspZolta =
        Captioned(r, QStringLiteral("Number of Vehicles Inspected (ZOLTA):"), 0, 124, 260, 150);
    lbProposed =
        Label(r, QStringLiteral("Your proposed safety rating is :"), 0, 144, 260, 16, 9, true);
    edRating = Label(r, QString(), 260, 144, 300, 16, 9, true);

    // The factor table has a region of its own, so one call hides its headings and all its cells.
    rgFactors = r.add<ReportRegion>();
    rgFactors->setGeometry(0, 166, 768, 120);
    ReportRegion& f = *rgFactors;
    Label(f, QStringLiteral("Rating Factors"), 0, 0, 200, 14, 8, true);
    Label(f, QStringLiteral("Acute"), 300, 0, 80, 14, 8, true);
    Label(f, QStringLiteral("Critical"), 400, 0, 80, 14, 8, true);
    // Row i starts at 16 + 16 * i, so Factor 6 (i = 5) starts at 96, inside the region's height of
    // 120. Column 0 holds the factor itself, 1 the acute and 2 the critical value.
    for (int i = 0; i < 6; ++i) {
        Label(f, QStringLiteral("Factor %1:").arg(i + 1), 0, 16 + 16 * i, 80, 14, 8, true);
        edFactor[i][0] = Label(f, QString(), 80, 16 + 16 * i, 200);
        edFactor[i][1] = Label(f, QString(), 300, 16 + 16 * i, 80);
        edFactor[i][2] = Label(f, QString(), 400, 16 + 16 * i, 80);
    }
    edDocument1 = r.add<ReportRichText>();
    edDocument1->setGeometry(0, 290, 768, 16);
    edDocument1->setFont(Font(9));
    edDocument2 = r.add<ReportRichText>();
    edDocument2->setGeometry(0, 310, 768, 16);
    edDocument2->setFont(Font(9));
    rgFocused = r.add<ReportRegion>();
    rgFocused->setGeometry(0, 330, 768, 40);
    Memo(*rgFocused, 0, 0, 768, 14, 9)->setCaption(kFocused1);
    Memo(*rgFocused, 0, 20, 768, 14, 9)->setCaption(kFocused2);
    // The focused notice ends at 330 + 40 = 370, so the region is raised from its first height of
    // 340.
    rgRating->setHeight(372);
}

// Fills the rating region from qyReport's current record. PartTexts::PartBRating decides the texts
// and which parts show. Each label and visibility is set on every call, since the controls keep
// their state from one print to the next.
void TrptPartBViolations::fillRating() {
    const QVariantMap r = CurrentRow();
    const auto s = [&](const char* c) { return r.value(QLatin1String(c)).toString(); };
    const PartTexts::RatingBlock b = PartTexts::PartBRating(r);
    edMiles->setCaption(b.miles);
    edAccidents->setCaption(b.accidents);
    lbRate->setVisible(b.showRate);
    edRate->setVisible(b.showRate);
    edRate->setCaption(b.accidentRate);
    lbRateNotice->setVisible(b.showRateNotice);
    edOosSite->setCaption(s("OOS_SITE"));
    edInspSite->setCaption(s("INSP_SITE"));
    edOosZolta->setCaption(s("OOS_ZOLTA"));
    edInspZolta->setCaption(s("INSP_ZOLTA"));
    // Three columns belong to each of factors 1 to 5: i = 1 reads FACTOR2, FACTOR2_A and
    // FACTOR2_C. Factor 6 is filled after the loop from FACTOR6 alone, with dashes for acute and
    // critical.
    for (int i = 0; i < 5; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        edFactor[i][0]->setCaption(s(("FACTOR" + n).constData()));
        edFactor[i][1]->setCaption(s(("FACTOR" + n + "_A").constData()));
        edFactor[i][2]->setCaption(s(("FACTOR" + n + "_C").constData()));
    }
    edFactor[5][0]->setCaption(s("FACTOR6"));
    edFactor[5][1]->setCaption(QStringLiteral("-"));
    edFactor[5][2]->setCaption(QStringLiteral("-"));
    rgFactors->setVisible(b.showFactors);
    lbProposed->setVisible(b.showFactors);
    edRating->setCaption(b.ratingText);
    // Without the factor table the caption before the rating is hidden too, and the text gets a
    // wider field that ends at 200 + 567 = 767, just inside the region's 768.
    if (b.showFactors)
        edRating->setGeometry(260, 144, 300, 16);
    else
        edRating->setGeometry(200, 144, 567, 16);
    // Both texts start empty, so a review without a document name, or with a name that DOCUMENTS
    // lacks, clears what an earlier print left in the boxes.
    QString text1, text2;
    if (!b.document.isEmpty()) {
        const QList<QVariantList> rows = dmRavloFrm->dbRavloData().rows(
            QStringLiteral("select DOCUMENT_TEXT, DOCUMENT_TEXT2 from DOCUMENTS "
                           "where DOCUMENT_NAME = :NAME"),
            {{QStringLiteral("NAME"), b.document}});
        if (!rows.isEmpty()) {
            text1 = rows.first().value(0).toString();
            text2 = rows.first().value(1).toString();
        }
    }
    edDocument1->setText(text1);
    edDocument2->setText(text2);
    rgFocused->setVisible(b.showFocusedNotice);
}

// Opens the main row and the violations with the same key, so that the two parts of the report
// describe the same review.
void TrptPartBViolations::PrepareData() {
    qyReport->close();
    qyReport->setSql(QStringLiteral("select *\nfrom REVIEW\nwhere REVKEY = :REVKEY"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
    qyReport->open();
    OpenSubReport(qyReportViolData, RevKey);
}

// The base runs first, so the blank subtitle, the full header and the title set here are what
// remains.
void TrptPartBViolations::ApplyOutput() {
    TbaseReport::ApplyOutput();
    ReportSubTitle->setCaption(QString(12, QLatin1Char(' ')));
    setHeaderItems(THeaderItems::all());
    ReportTitle->setCaption(QStringLiteral("Part B Violations "));
}

// The rating comes first, and Refusal then reads the REVIEW row afresh. A review can therefore
// have been rated even though the status test goes on to refuse the print.
bool TrptPartBViolations::CheckPrerequisites(const QString& revKey) {
    // A refused rating has told the user why already.
    if (!Store().RateReview(revKey))
        return false;
    return TrptReviewPart::CheckPrerequisites(revKey);
}

void TrptPartBViolations::MarkPrinted() {
    dmRavloFrm->dbRavloData().commitRetaining();
    // The SQL is empty until PrepareData has run, and then there is no query to reopen. The reopen
    // follows the commit, so that the row is read again after it.
    if (!qyReport->sql().isEmpty()) {
        qyReport->close();
        qyReport->open();
    }
    TrptReviewPart::MarkPrinted();
}

void TrptPartBViolations::showEvent(QShowEvent* event) {
    // The button's state is decided only here, so RevKey has to be set before the form is shown.
    TrptReviewPart::showEvent(event);
    // A ratable review shows its proposed rating in the report itself.
    btnDisplayRating->setEnabled(!Store().IsReviewRatable(RevKey));
}

// Rates the review just long enough to show the result. P_RATING has to be read before
// ClearRating, and the table is refreshed last so that an open one does not keep values from
// before or during the rating.
void TrptPartBViolations::btnDisplayRatingClick() {
    RatingStore store = Store();
    store.RateReviewAlways(RevKey);
    const QString rating =
        dmRavloFrm->dbRavloData()
            .value(QStringLiteral("select P_RATING from REVIEW where REVKEY = :K"),
                   {{QStringLiteral("K"), RevKey}})
            .toString();
    ShowInformation(PartTexts::RatingWord(rating));
    store.ClearRating(RevKey);
    if (dmRavloFrm->tblReview->isActive())
        dmRavloFrm->tblReview->refresh();
}
