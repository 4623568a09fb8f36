/*
 * Prints the answered questions of a safety audit in the language picked on the options page,
 * after bringing the stored audit result up to date. CheckPrerequisites decides whether a review
 * may print and has its rating computed or cleared. PrepareData then reads the audit's subtype and
 * sets up the query, and the band handlers fill in each question. Two members link these steps:
 * m_subType steers the legend and the asterisks, and m_hazmatQuestion is gathered from the detail
 * rows for the note in the summary.
 */
#include "reports/audit/TrptSafetyAudit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLine.h"
#include "reports/audit/AuditLanguage.h"
#include "reports/audit/SafetyAuditTexts.h"
#include "reports/review/PartLayout.h"
#include "review/RatingStore.h"

using namespace PartLayout;

namespace {
constexpr double kHeaderHeight = 142;
// Room for the asterisk legend below the carrier box.
constexpr double kLegendTop = 144;
// The legend starts at 144 and is 28 high, so it ends at 172, just inside this height.
constexpr double kHeaderWithLegend = 174;
}  // namespace

TrptSafetyAudit::TrptSafetyAudit(QWidget* owner)
    : TrptReviewPart(QStringLiteral("TrptSafetyAudit"), owner) {
    ReportTitle->setCaption(QStringLiteral("Part B - Questions and Answers"));

    gbLanguage =
        new QGroupBox(QStringLiteral("Print Questions in English and Spanish"), tabOptions);
    gbLanguage->setObjectName(QStringLiteral("gbLanguage"));
    cbLanguage = new QComboBox(gbLanguage);
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    cbLanguage->addItems({QStringLiteral("English"), QStringLiteral("Spanish"),
                          QStringLiteral("Both English and Spanish")});
    cbLanguage->setCurrentText(QStringLiteral("English"));
    auto* form = new QFormLayout(gbLanguage);
    form->addRow(QStringLiteral("Language:"), cbLanguage);
    auto* options = new QVBoxLayout(tabOptions);
    options->addWidget(gbLanguage);
    options->addStretch();

    // The language is kept once the run has printed: a refused run changes nothing.
    disconnect(acOk, &QAction::triggered, this, nullptr);
    // This handler takes the place of the connections dropped above, so one click calls
    // acOkExecute once from here. OkRan is asked afterwards, because its answer depends on the run
    // that has just ended.
    connect(acOk, &QAction::triggered, this, [this] {
        acOkExecute();
        if (OkRan())
            AuditLanguage::Store(RevKey,
                                 AuditLanguage::RegisteredTitle(AuditLanguage::kQuestionsSequence),
                                 cbLanguage->currentText());
    });

    lbLegend = Label(*HeaderBand,
                     QStringLiteral("An asterisk (*) beside an answer indicates an area of "
                                    "non-compliance by the motor carrier, and negatively affects "
                                    "the results of the audit."),
                     0, kLegendTop, 768, 28, 8, true);
    lbLegend->setWordWrap(true);
    lbLegend->setVisible(false);
    // The subtype is unknown when the form is built, so visibility and height are settled at print
    // time. They change together: a hidden legend leaves no empty strip, and a shown one does not
    // run into the first question.
    HeaderBand->setBeforePrint([this] {
        const bool legend = AuditTexts::MarksBadAnswers(m_subType);
        lbLegend->setVisible(legend);
        HeaderBand->setHeight(legend ? kHeaderWithLegend : kHeaderHeight);
    });

    ReportBand& d = Report->detailBand();
    d.setHeight(96);
    Label(d, QStringLiteral("Question"), 0, 4, 80, 14, 8, true);
    lbCategory = Label(d, QString(), 80, 4, 680, 14, 8, true);
    mmEnglish = Memo(d, 80, 20, 680, 14, 8);
    mmSpanish = Memo(d, 80, 36, 680, 14, 8);
    Label(d, QStringLiteral("Answer"), 0, 54, 80, 14, 8, true);
    lbAnswer = Label(d, QString(), 80, 54, 40);
    lbAsterisk = Label(d, QStringLiteral("*"), 122, 52, 20, 16, 11, true);
    Label(d, QStringLiteral("Comments"), 0, 70, 80, 14, 8, true);
    mmComment = Memo(d, 80, 70, 680, 14, 8);
    auto* line = d.add<ReportLine>();
    line->setGeometry(0, 90, 768, 1);
    d.setBeforePrint([this] { DetailBandBeforePrint(); });

    ReportBand& s = Report->summaryBand();
    s.setHeight(30);
    mmHazmatNote = Memo(s, 0, 8, 768, 14, 8);
    // The caption is worked out when the summary prints, since only then have the detail rows had
    // their chance to set m_hazmatQuestion.
    s.setBeforePrint(
        [this] { mmHazmatNote->setCaption(AuditTexts::HazmatNote(m_hazmatQuestion)); });
}

// The box is not editable, so a text that matches none of its entries leaves the present choice as
// it is.
void TrptSafetyAudit::SetLanguage(const QString& language) {
    cbLanguage->setCurrentText(language);
}

// The page is chosen after the base class has handled the event, so the form comes up on the
// language choice each time it is shown.
void TrptSafetyAudit::showEvent(QShowEvent* event) {
    TrptReviewPart::showEvent(event);
    PageControl->setCurrentWidget(tabOptions);
}

void TrptSafetyAudit::PrepareData() {
    // Cleared for each run; otherwise a hazmat question of an earlier review would still count for
    // this one.
    m_hazmatQuestion = false;
    m_subType = ReviewParts::ReviewRow(RevKey).value(QStringLiteral("REVTYPE2")).toString();
    // An audit made with the earlier question set is matched against the questions that were
    // active then, by PRIOR_STATUS instead of STATUS. Both texts end in a line break because the
    // order clause is appended directly.
    const QString questionSet = Store().UsesPriorAuditQuestions(RevKey)
                                    ? QStringLiteral("  and r.PRIOR_STATUS = 'A'\n")
                                    : QStringLiteral("  and r.STATUS = 'A'\n");
    qyReport->close();
    qyReport->setSql(
        QStringLiteral("select r.SAKEY, r.FACTOR, r.ORDER_, r.SECTION, r.CRITICAL, r.SHORTQ, "
                       "r.LONGQ,\n  r.BADANSWER, r.LONGQ_SPANISH, r.SHORTQ_SPANISH,\n"
                       "  d.REVKEY, d.ANSWER, d.SA_COMMENT\n"
                       "from SAREF r, SADATA d\n"
                       "where d.SAKEY = r.SAKEY and d.ANSWER <> '' and d.REVKEY = :REVKEY\n") +
        questionSet + QStringLiteral("order by r.FACTOR, r.ORDER_"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
}

void TrptSafetyAudit::ApplyOutput() {
    // TbaseReport is named directly, so an override of this step in TrptReviewPart would not run
    // here.
    TbaseReport::ApplyOutput();
    ReportSubTitle->setCaption(QString(12, QLatin1Char(' ')));
    setHeaderItems(THeaderItems::all());
}

void TrptSafetyAudit::DetailBandBeforePrint() {
    // Runs once per question. A language that is not wanted is hidden, yet its caption is still
    // set, so the two text fields keep their fixed places.
    const QVariantMap q = CurrentRow();
    lbCategory->setCaption(AuditTexts::CategoryLine(q));
    if (q.value(QStringLiteral("FACTOR")).toString() == QLatin1String("5"))
        m_hazmatQuestion = true;
    const AuditTexts::QuestionLanguages shown =
        AuditTexts::QuestionTexts(cbLanguage->currentText());
    mmEnglish->setVisible(shown.english);
    mmEnglish->setCaption(q.value(QStringLiteral("LONGQ")).toString());
    mmSpanish->setVisible(shown.spanish);
    mmSpanish->setCaption(q.value(QStringLiteral("LONGQ_SPANISH")).toString());
    const QString answer = q.value(QStringLiteral("ANSWER")).toString();
    lbAnswer->setCaption(AuditTexts::AnswerWord(answer));
    lbAsterisk->setVisible(AuditTexts::ShowsAsterisk(
        m_subType, answer, q.value(QStringLiteral("BADANSWER")).toString()));
    // A null comment prints as a single blank.
    const QVariant comment = q.value(QStringLiteral("SA_COMMENT"));
    mmComment->setCaption(comment.isNull() ? QStringLiteral(" ") : comment.toString());
}

// Returns false to stop the printing, either because the review is refused, which is shown to the
// user here, or because the rating method did not succeed. It writes to the review's rating even
// when it returns false.
bool TrptSafetyAudit::CheckPrerequisites(const QString& revKey) {
    const QVariantMap r = ReviewParts::ReviewRow(revKey);
    const QString refusal = ReviewParts::Refusal(ClassName(), r);
    if (!refusal.isEmpty()) {
        ShowInformation(refusal);
        return false;
    }
    // The audit result is computed (or cleared) for the printed review; a
    // refused result has told the user why already.
    RatingStore store = Store();
    bool result = true;
    if (r.value(QStringLiteral("PLACE")).toString() != QLatin1String("T"))
        result = store.RunRatingMethod(revKey, r.value(QStringLiteral("REVTYPE")).toString());
    else
        store.ClearRating(revKey);
    // The row r was read before the rating ran, so FACTOR1 tells whether an earlier result was
    // stored. If the new computation fails, that old result is cleared rather than left standing
    // as if it were current.
    if (!result && !r.value(QStringLiteral("FACTOR1")).isNull())
        store.ClearRating(revKey);
    // An open review table still holds the values from before the rating changed.
    if (dmRavloFrm->tblReview->isActive())
        dmRavloFrm->tblReview->refresh();
    return result;
}
