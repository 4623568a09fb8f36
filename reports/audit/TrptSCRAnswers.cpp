/*
 * Prints one review's security contact answers, one band per question under category headings.
 * PrepareData sets up the query and builds the subtitle, ApplyOutput puts that subtitle on the
 * page, and the band handlers fill the labels from the current row while printing. The running
 * question number lives in m_row, which has to start from zero for each printing.
 */
#include "reports/audit/TrptSCRAnswers.h"

#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLine.h"
#include "reports/audit/SafetyAuditTexts.h"
#include "reports/review/PartLayout.h"

using namespace PartLayout;

namespace {
const QString kSubTitle = QStringLiteral("Sensitive Security Information");
}

TrptSCRAnswers::TrptSCRAnswers(QWidget* owner)
    : TrptReviewPart(QStringLiteral("TrptSCRAnswers"), owner) {
    HideOptionsPage();
    ReportTitle->setCaption(QStringLiteral("Security Contact Q & A"));
    ReportGroup& g = Report->addGroup(QStringLiteral("CATEGORY_DESCRIPTION"));
    g.header().setHeight(28);
    auto* category = Label(g.header(), QString(), 0, 9, 768, 16, 10, true);
    // The caption depends on the row that opens the group, so it is read at print time; the label
    // is created empty.
    g.header().setBeforePrint([this, category] {
        category->setCaption(CurrentRow().value(QStringLiteral("CATEGORY_DESCRIPTION")).toString());
    });

    ReportBand& d = Report->detailBand();
    d.setHeight(75);
    lbNumber = Label(d, QString(), 0, 2, 30, 14, 8, true);
    mmQuestion = Memo(d, 34, 2, 520, 14, 8);
    Label(d, QStringLiteral("Answer:"), 570, 2, 60, 14, 8, true);
    lbAnswer = Label(d, QString(), 630, 2, 130);
    lbComments = Label(d, QStringLiteral("Comments"), 34, 21, 100, 14, 8, true);
    mmComment = Memo(d, 34, 40, 726, 14, 8);
    lnSeparator = d.add<ReportLine>();
    lnSeparator->setGeometry(0, 70, 768, 1);
    d.setBeforePrint([this] { DetailBandBeforePrint(); });
}

// Without the reset a second printing from the same form would go on from the last number of the
// first.
void TrptSCRAnswers::ReportBeforePrint() {
    TrptReviewPart::ReportBeforePrint();
    m_row = 0;
}

void TrptSCRAnswers::PrepareData() {
    const QVariantMap review = ReviewParts::ReviewRow(RevKey);
    m_subTitle = kSubTitle;
    if (review.value(QStringLiteral("NO_PLAN")).toString() == QLatin1String("T"))
        m_subTitle += QStringLiteral(" - No Plan");
    qyReport->close();
    // The condition on A.REVKEY drops rows without an answer record for this review, so the right
    // joins add no unanswered questions to the list.
    qyReport->setSql(QStringLiteral(
        "select A.REVKEY, A.ANSWER, A.COMMENTS,\n"
        "  Q.KEY_QUESTION, Q.SECTION_NUMBER, Q.CRITICAL, Q.SHORT_QUESTION, Q.LONG_QUESTION,\n"
        "  Q.BAD_ANSWER, Q.FACTOR, Q.GUIDANCE, Q.DOCUMENTS, Q.SHORT_SPANISH, Q.LONG_SPANISH,\n"
        "  Q.SWITCH_TO_CR, Q.KEY_QUESTION_CATEGORY, Q.EFFECTIVE, Q.EXPIRES, Q.REQUIRED,\n"
        "  Q.SEQUENCE_NUMBER, C.DESCRIPTION as CATEGORY_DESCRIPTION\n"
        "from ANSWERS A\n"
        "  right join QUESTIONS Q on A.KEY_QUESTION = Q.KEY_QUESTION\n"
        "  right join QUESTION_CATEGORIES C on Q.KEY_QUESTION_CATEGORY = C.KEY_CATEGORY\n"
        "where A.REVKEY = :REVKEY\n"
        "order by Q.SEQUENCE_NUMBER, Q.KEY_QUESTION_CATEGORY"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
}

void TrptSCRAnswers::ApplyOutput() {
    TbaseReport::ApplyOutput();
    setHeaderItems(THeaderItems::all());
    ReportSubTitle->setCaption(m_subTitle);
}

void TrptSCRAnswers::DetailBandBeforePrint() {
    const QVariantMap q = CurrentRow();
    // Counted up before use, so the first question prints as 1.
    lbNumber->setCaption(QString::number(++m_row));
    mmQuestion->setCaption(q.value(QStringLiteral("SHORT_QUESTION")).toString());
    lbAnswer->setCaption(AuditTexts::ScrAnswerWord(q.value(QStringLiteral("ANSWER")).toString()));
    const QString comment = q.value(QStringLiteral("COMMENTS")).toString();
    const bool hasComment = !comment.isEmpty();
    lbComments->setVisible(hasComment);
    mmComment->setVisible(hasComment);
    mmComment->setCaption(comment);
    // Closes the gap of a missing comment: the line moves up from 70 to 24 and the band shrinks
    // from 75 to 26. Both branches set both values, because the same band object serves the next
    // row.
    lnSeparator->setTop(hasComment ? 70 : 24);
    Report->detailBand().setHeight(hasComment ? 75 : 26);
}
