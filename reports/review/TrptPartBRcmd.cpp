/*
 * Builds three parts of a review printout: numbered recommendations, the Part C summary and a
 * table of violations. Their constructors lay out the bands, PrepareData sets SQL filtered by the
 * review key, and ApplyOutput sets the titles and header items. The first two copy values from the
 * current row in a before-print callback, while the table binds its elements to query fields. Part
 * C can also stop the report beforehand through its prerequisite check.
 */
#include "reports/review/TrptPartBRcmd.h"

#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportRegion.h"
#include "platform/report/ReportRichText.h"
#include "reports/review/PartLayout.h"
#include "reports/review/PartReportTexts.h"

using namespace PartLayout;

namespace {
// Used by both the constructor and ApplyOutput, so the initial title and the ordinary final one
// stay the same.
const QString kRcmdTitle = QStringLiteral("Part B Requirements and/or Recommendations ");
const QString kTwelveBlanks(12, QLatin1Char(' '));
}  // namespace

// --- Recommendations -------------------------------------------------------------

TrptPartBRcmd::TrptPartBRcmd(QWidget* owner)
    : TrptReviewPart(QStringLiteral("TrptPartBRcmd"), owner) {
    HideOptionsPage();
    ReportTitle->setCaption(kRcmdTitle);
    ReportBand& d = Report->detailBand();
    d.setHeight(22);
    auto* number = Label(d, QString(), 0, 2, 30, 14, 9, true);
    auto* text = Memo(d, 34, 2, 730, 14, 9);
    // The number comes from a running counter and not from ORDER_, which just sorts the rows:
    // ORDER_ values 10 and 20 print as "1." and "2.". The increment comes first because m_row
    // starts at 0.
    d.setBeforePrint([=, this] {
        number->setCaption(QString::number(++m_row) + QLatin1Char('.'));
        text->setCaption(CurrentRow().value(QStringLiteral("RCMDTEXT")).toString());
    });
}

// Resets the counter that the detail callback increments. Without this, printing three
// recommendations and then running the same object again would start at "4.".
void TrptPartBRcmd::ReportBeforePrint() {
    TrptReviewPart::ReportBeforePrint();
    m_row = 0;
}

void TrptPartBRcmd::PrepareData() {
    qyReport->close();
    qyReport->setSql(
        QStringLiteral("select ORDER_, RCMDTEXT\nfrom RCMDDATA\n"
                       "where REVKEY = :REVKEY\norder by ORDER_"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
}

void TrptPartBRcmd::ApplyOutput() {
    TbaseReport::ApplyOutput();
    // The review row is fetched separately because the main query returns just ORDER_ and
    // RCMDTEXT, not the review types.
    const QVariantMap r = ReviewParts::ReviewRow(RevKey);
    // Both codes must match: N with Q selects the breakdowns title, while N with another second
    // code keeps the usual one. The title is set in either case, so one left from an earlier run
    // is replaced.
    const bool breakdowns = r.value(QStringLiteral("REVTYPE")).toString() == QLatin1String("N") &&
                            r.value(QStringLiteral("REVTYPE2")).toString() == QLatin1String("Q");
    ReportTitle->setCaption(
        breakdowns ? QStringLiteral("Safety Management Process Breakdowns and Remedies")
                   : kRcmdTitle);
    ReportSubTitle->setCaption(kTwelveBlanks);
    setHeaderItems(THeaderItems::all());
}

// --- Part C ------------------------------------------------------------------------

namespace {
// An entry serves as both the printed heading and the suffix of a CK column, so "325" reads CK325.
// Adding a part means adding its column to the SELECT in PrepareData and raising the count of 19
// here, in both loops and in edParts. The array order is the left-to-right print order.
const char* const kParts[19] = {"325", "382", "383", "387", "390", "391", "392",
                                "393", "395", "396", "397", "398", "399", "171",
                                "172", "173", "177", "178", "180"};
}

TrptPartC::TrptPartC(QWidget* owner) : TrptReviewPart(QStringLiteral("TrptPartC"), owner) {
    HideOptionsPage();
    ReportTitle->setCaption(QStringLiteral("Part C"));
    ReportBand& d = Report->detailBand();
    d.setHeight(520);
    // Groups the upper block so that fillDetail can hide it with one call. Elements added to the
    // region go with it; those added directly to the band, from 304 down, do not.
    rgFirst = d.add<ReportRegion>();
    rgFirst->setGeometry(0, 0, 768, 300);
    ReportRegion& f = *rgFirst;
    edReason = Captioned(f, QStringLiteral("Reason for Review:"), 0, 4, 150, 600);
    edCompliance = Captioned(f, QStringLiteral("Compliance #:"), 0, 20, 150, 300);
    edAction = Captioned(f, QStringLiteral("Planned Action:"), 0, 36, 150, 600);
    edProsecution = Captioned(f, QStringLiteral("Prosecution #:"), 0, 52, 150, 300);
    Label(f, QStringLiteral("Parts Reviewed Certification:"), 0, 74, 300, 14, 8, true);
    // Columns are 40 apart and 38 wide, so the last starts at 18 * 40 = 720 and ends at 758,
    // inside the region's width of 768. A wider step or a further part would need this checked
    // again.
    for (int i = 0; i < 19; ++i) {
        Label(f, QString::fromLatin1(kParts[i]), i * 40, 90, 38, 14, 8, true)
            ->setAlignment(Qt::AlignCenter);
        edParts[i] = Label(f, QString(), i * 40, 106, 38, 16, 10);
        edParts[i]->setAlignment(Qt::AlignCenter);
    }
    Label(f, QStringLiteral("Prior Reviews"), 0, 130, 200, 14, 8, true);
    Label(f, QStringLiteral("Prior Prosecutions"), 300, 130, 200, 14, 8, true);
    for (int i = 0; i < 3; ++i) {
        edPriorRev[i] = Label(f, QString(), 0, 146 + 16 * i, 250);
        edPriorPros[i] = Label(f, QString(), 300, 146 + 16 * i, 250);
    }
    Label(f, QStringLiteral("Unsat/Unfit Information"), 0, 200, 300, 14, 9, true);
    Memo(f, 0, 218, 560)
        ->setCaption(QStringLiteral(
            "Is the motor carrier of passengers subject to the safety fitness procedures contained "
            "in "
            "49 CFR part 385 subpart A, AND does it transport passengers in a commercial motor "
            "vehicle?"));
    edUnfitOvr15 = Label(f, QString(), 570, 218, 190);
    Label(f,
          QStringLiteral("Does carrier transport placardable quantities of  hazardous materials?"),
          0, 248, 560);
    edUnfitPlac = Label(f, QString(), 570, 248, 190);
    edUnfitRule = Captioned(f, QStringLiteral("Unsat/Unfit rule:"), 0, 266, 150, 600);

    // The two headings here are kept in members, unlike the fixed ones, because fillDetail blanks
    // them when their value is empty.
    lbStudy = Label(d, QStringLiteral("Study Code:"), 0, 304, 150, 14, 8, true);
    edStudy = Label(d, QString(), 150, 304, 300);
    lbNotRated = Label(d, QStringLiteral("Reason not Rated:"), 0, 320, 150, 14, 8, true);
    edNotRated = Label(d, QString(), 150, 320, 600);
    Label(d, QStringLiteral("Remarks:"), 0, 340, 150, 14, 8, true);
    auto* remarks = d.add<ReportRichText>();
    // Bound to the REMARKS alias of the main query, so fillDetail does not set it. Renaming the
    // alias in PrepareData would break this link.
    remarks->setField(QStringLiteral("REMARKS"));
    remarks->setGeometry(0, 356, 768, 16);
    remarks->setFont(Font(9));
    edContact = Captioned(d, QStringLiteral("Corporate Contact: "), 0, 378, 170, 500);
    edContactTitle = Captioned(d, QStringLiteral("Corporate Contact Title: "), 0, 394, 170, 500);
    Label(d, QStringLiteral("Special Study Information:"), 0, 414, 200, 14, 8, true);
    edStudy1 = Label(d, QString(), 200, 414, 560);
    edStudy2 = Label(d, QString(), 200, 430, 560);

    // Holds fixed text with underscores to be filled in by hand; no query value is placed here.
    ReportBand& s = Report->summaryBand();
    s.setHeight(100);
    Label(s, QStringLiteral("Upload Authorized:     Yes ____   No ____"), 0, 10, 360);
    Label(s, QStringLiteral("Authorized by: ______________________"), 380, 10, 380);
    Label(s, QStringLiteral("Uploaded:     Yes ____   No ____"), 0, 36, 360);
    Label(s, QStringLiteral("Failure Code: ________    Date: __________"), 380, 36, 380);
    Label(s, QStringLiteral("Verified by: ______________________"), 0, 62, 360);
    Label(s, QStringLiteral("Date: __________"), 380, 62, 380);
    d.setBeforePrint([this] { fillDetail(); });
}

void TrptPartC::PrepareData() {
    qyReport->close();
    // The left joins keep the review row even when it has no memo, reason or planned action; those
    // columns are then null. Several MEMO rows for one review would return that review several
    // times. The aliases REMARKS, REASON and PLANNEDACTION are the names the layout and fillDetail
    // read.
    qyReport->setSql(QStringLiteral(
        "select r.REVKEY, r.NAME_, r.REASON1, r.ACTION1, r.COMPLNUMB, r.REASONOTH, r.PROSCNUMB,\n"
        "  r.STATEPROSECNUMB, r.MORVANECA, r.PR_REV1, r.PR_REV2, r.PR_REV3, r.PROSEC1,\n"
        "  r.PROSEC2, r.PROSEC3, r.STUDY1, r.STUDY2, r.REVTYPE, r.REVTYPE2, r.REVTYPE3,\n"
        "  r.REVENUE, r.FYEND, r.UNFIT_OVR15, r.UNFIT_PLAC, r.UNFIT_RULE, r.SINUM, r.ASI,\n"
        "  r.ASI2, r.CK325, r.CK382, r.CK383, r.CK387, r.CK390, r.CK391, r.CK392, r.CK393,\n"
        "  r.CK395, r.CK396, r.CK397, r.CK398, r.CK399, r.CK171, r.CK172, r.CK173, r.CK177,\n"
        "  r.CK180, r.CK178, r.CORPORATECONTACT, r.CORPORATECONTACTTITLE,\n"
        "  m.MEMO as REMARKS, s.DESCRIPTION as REASON, p.DESCRIPTION as PLANNEDACTION\n"
        "from REVIEW r\n"
        "  left join MEMO m on r.REVKEY = m.REVKEY\n"
        "  left join REASONS_FOR_REVIEW s on r.REASON1 = s.KEY_REASON_FOR_REVIEW\n"
        "  left join PLANNED_ACTIONS p on r.ACTION1 = p.KEY_PLANNED_ACTION\n"
        "where r.REVKEY = :REVKEY"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
}

void TrptPartC::ApplyOutput() {
    TbaseReport::ApplyOutput();
    setHeaderItems(THeaderItems::all());
    ReportTitle->setCaption(QStringLiteral("Part C"));
    ReportSubTitle->setCaption(QString());
}

// Copies the current row into the labels, passing plain values through PartTexts::Printed.
// Captions are assigned even when empty, so text from an earlier row does not linger.
void TrptPartC::fillDetail() {
    const QVariantMap r = CurrentRow();
    const auto v = [&](const QString& c) { return PartTexts::Printed(r.value(c)); };
    const QString type = v(QStringLiteral("REVTYPE"));
    // Type A hides the whole upper region, though its captions are still filled below. Visibility
    // is set both ways, so a later row of another type shows the region again.
    rgFirst->setVisible(type != QLatin1String("A"));
    edReason->setCaption(v(QStringLiteral("REASON")));
    edAction->setCaption(v(QStringLiteral("PLANNEDACTION")));
    edCompliance->setCaption(PartTexts::ComplianceNumber(r));
    edProsecution->setCaption(PartTexts::ProsecutionNumber(r));
    // Just the value "C" gives a check mark: CK325 = "C" marks the 325 column, while another value
    // or a blank leaves it empty.
    for (int i = 0; i < 19; ++i)
        edParts[i]->setCaption(v(QStringLiteral("CK") + QLatin1String(kParts[i])) ==
                                       QLatin1String("C")
                                   ? QStringLiteral("\u2714")
                                   : QString());
    for (int i = 0; i < 3; ++i) {
        edPriorRev[i]->setCaption(v(QStringLiteral("PR_REV%1").arg(i + 1)));
        edPriorPros[i]->setCaption(v(QStringLiteral("PROSEC%1").arg(i + 1)));
    }
    edUnfitOvr15->setCaption(PartTexts::UnfitAnswer(v(QStringLiteral("UNFIT_OVR15"))));
    edUnfitPlac->setCaption(PartTexts::UnfitAnswer(v(QStringLiteral("UNFIT_PLAC"))));
    edUnfitRule->setCaption(PartTexts::UnfitRule(v(QStringLiteral("UNFIT_RULE"))));
    const QString study = v(QStringLiteral("REVTYPE3")), notRated = v(QStringLiteral("REVTYPE2"));
    // The heading is cleared along with its value, so an absent study code leaves no lone heading;
    // the not-rated pair below works the same way.
    lbStudy->setCaption(study.isEmpty() ? QString() : QStringLiteral("Study Code:"));
    edStudy->setCaption(study);
    lbNotRated->setCaption(notRated.isEmpty() ? QString() : QStringLiteral("Reason not Rated:"));
    // Starts as the raw REVTYPE2 code, which is printed as it stands for types other than N. For
    // type N, the description from AUDIT_TYPES replaces it, while the heading above still depends
    // on the code being present.
    QString notRatedText = notRated;
    if (type == QLatin1String("N"))
        notRatedText =
            dmRavloFrm->dbRavloData()
                .value(QStringLiteral("select TYPEDESCRIPTION from AUDIT_TYPES "
                                      "where KEYREVIEWTYPE = 'N' and KEYAUDITTYPE = :KEYAUDITTYPE"),
                       {{QStringLiteral("KEYAUDITTYPE"), notRated}})
                .toString();
    edNotRated->setCaption(notRatedText);
    edContact->setCaption(v(QStringLiteral("CORPORATECONTACT")));
    edContactTitle->setCaption(v(QStringLiteral("CORPORATECONTACTTITLE")));
    edStudy1->setCaption(v(QStringLiteral("STUDY1")));
    edStudy2->setCaption(v(QStringLiteral("STUDY2")));
}

// Returns false to stop the report. It works from the key passed in and reads the review row
// itself, so it does not need PrepareData to have run. A refusal is shown and ends the check
// before the streamlined question can be asked; that question appears just for reviews that
// qualify, because && skips AskYesNo otherwise.
bool TrptPartC::CheckPrerequisites(const QString& revKey) {
    const QVariantMap r = ReviewParts::ReviewRow(revKey);
    const QString refusal = ReviewParts::Refusal(ClassName(), r);
    if (!refusal.isEmpty()) {
        ShowInformation(refusal);
        return false;
    }
    // Yes cancels the report so that the parts can be marked.
    if (PartTexts::AsksStreamlinedQuestion(r) && AskYesNo(PartTexts::kStreamlinedQuestion))
        return false;
    return true;
}

// --- Table of violations ---------------------------------------------------------

TrptTableOfViolations::TrptTableOfViolations(QWidget* owner)
    : TrptReviewPart(QStringLiteral("TrptTableOfViolations"), owner) {
    HideOptionsPage();
    ReportTitle->setCaption(QStringLiteral("TABLE OF VIOLATIONS"));
    ReportBand& t = Report->titleBand();
    t.setHeight(22);
    Label(t, QStringLiteral("Section #"), 0, 4, 150, 16, 8, true);
    Label(t, QStringLiteral("Identifying Information"), 160, 4, 480, 16, 8, true);
    Label(t, QStringLiteral("Violation Date"), 650, 4, 110, 16, 8, true);
    ReportBand& d = Report->detailBand();
    d.setHeight(16);
    // Adds a bound element and returns it, so a column can take extra settings such as wrapping or
    // a date format. The left offsets and widths passed below repeat those of the title band
    // headings and must change with them.
    const auto column = [&](const QString& field, double left, double width) {
        auto* text = d.add<ReportDataText>(field, field);
        text->setGeometry(left, 0, width, 16);
        text->setFont(Font(8));
        return text;
    };
    column(QStringLiteral("SECTION1"), 0, 150);
    column(QStringLiteral("INFORMATION"), 160, 480)->setWordWrap(true);
    column(QStringLiteral("VIOLATION_DATE"), 650, 110)
        ->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
}

void TrptTableOfViolations::PrepareData() {
    qyReport->close();
    // The three bound names, SECTION1, INFORMATION and VIOLATION_DATE, must be among the columns
    // this returns, as no callback fills the cells. Rows sharing a SECTION1 have no further sort
    // key, so their relative order is not fixed.
    qyReport->setSql(
        QStringLiteral("select * from VIOLATIONS_DISCOVERED\n"
                       "where REVKEY = :REVKEY\norder by SECTION1"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
}

void TrptTableOfViolations::ApplyOutput() {
    // Calls TbaseReport directly, which bypasses any override in TrptReviewPart. The captions are
    // set after it, so they replace whatever that call may have put there.
    TbaseReport::ApplyOutput();
    ReportSubTitle->setCaption(kTwelveBlanks);
    setHeaderItems(THeaderItems::all());
    ReportTitle->setCaption(QStringLiteral("TABLE OF VIOLATIONS"));
}
