/*
 * Prints the proposed result of a safety audit as an English and a Spanish score page, each with a
 * corrective-action notice that can follow it. The constructor lays out both languages once; a run
 * then only fills and shows the parts it needs. LoadSettings must come before PrepareData, which
 * uses the office settings as query parameters, and PrepareData before ApplyOutput, which scores
 * the review row it kept. The wording and scoring rules come from AuditTexts, while the notice
 * text is put together only when its band prints.
 */
#include "reports/audit/TrptSAResult.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "app/prefs/SettingDefaults.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDatasetCursor.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportSubReport.h"
#include "reports/audit/AuditLanguage.h"
#include "reports/audit/SafetyAuditTexts.h"

using namespace PartLayout;
using AuditTexts::SafetyAuditScore;

namespace {

// buildPage reads these lists by position: headings1 needs five entries, headings2 six and rows
// seven, in the order of the score table.
struct PageWords {
    QStringList headings1, headings2, rows;
    QString resultCaption, explanationCaption, note, document, noticeHeading;
};

// Both sets are built on first use and live until the program ends, so the returned reference
// stays valid.
const PageWords& Words(bool spanish) {
    static const PageWords english{
        {"Factor", "Failed Questions", "Performance", "Total", "Factor"},
        {"", "Critical", "Acute", "Test Status", "Points", "Status"},
        {"1. General", "2. Driver", "3. Operations", "4. Maintenance", "5. Hazardous Materials",
         "6. Accidents", "SUM"},
        QStringLiteral("Your Proposed Safety Audit Result is:"),
        QStringLiteral("Explanation of Scoring Methodology"),
        QStringLiteral("NOTE: Carrier has the right to request a review of this determination if "
                       "there are factual or procedural disputes."),
        QStringLiteral("SrScore"),
        QStringLiteral("Corrective Action and/or Appeal Procedures")};
    // QString reads the plain literals in these lists as UTF-8, so this file has to stay in that
    // encoding for the accents to print.
    static const PageWords spanish_{
        {"Factor", "Preguntas Falladas", "Interpretación del ", "Total", "Resultado"},
        {"", "Crítica", "Aguda", "Resultado del Examen", "de Puntos", "del Factor "},
        {"1. General", "2. Conductor", "3. Operaciones", "4. Mantenimiento",
         "5. Materiales Peligrosos", "6. Accidentes", "Suma"},
        QStringLiteral("Su Resultado de la Auditoria de Seguridad Propuesta es:"),
        QStringLiteral("Explicación de la Metodología de Puntuación"),
        QStringLiteral("Nota: El Transportista tiene derecho de pedir una revision de esta "
                       "determinación, si estos son reales o vías de discusión. "),
        QStringLiteral("SrScoreSP"),
        QStringLiteral("Acción Correctiva y/o Procedimientos de Apelación")};
    return spanish ? spanish_ : english;
}

// Left edge and width of the table's columns: the factor, then the five cells.
constexpr double kColLeft[6] = {0, 200, 270, 340, 530, 620};
// Each left edge plus its width is the next left edge, and the last column ends at 620 + 148 =
// 768, the width of the rules; changing a width means moving the edges after it.
constexpr double kColWidth[6] = {200, 70, 70, 190, 90, 148};
constexpr double kRowTop = 36, kRowHeight = 18;

}  // namespace

// The merge cursor has to exist before buildPage runs, because both notices are given it there.
TrptSAResult::TrptSAResult(QWidget* owner) : TrptReviewPart(QStringLiteral("TrptSAResult"), owner) {
    ReportTitle->setCaption(QStringLiteral("Part B"));
    ShowMissingDocument = [this](const QString& text) {
        QMessageBox::warning(this, QStringLiteral("Warning"), text);
    };

    auto* group = new QGroupBox(tabOptions);
    group->setObjectName(QStringLiteral("gbLanguage"));
    cbxLanguage = new QComboBox(group);
    cbxLanguage->setObjectName(QStringLiteral("cbxLanguage"));
    // The letters steer which pages print, while the captions are what gets stored and handed back
    // to SetLanguage. Renaming a caption therefore orphans the texts stored earlier.
    cbxLanguage->addItem(QStringLiteral("English"), QStringLiteral("E"));
    cbxLanguage->addItem(QStringLiteral("Spanish"), QStringLiteral("S"));
    cbxLanguage->addItem(QStringLiteral("Both English and Spanish"), QStringLiteral("B"));
    // Adding the first item to an empty box selects it, so the choice is cleared again; -1 is how
    // chooseDefaultLanguage knows that nobody has chosen yet.
    cbxLanguage->setCurrentIndex(-1);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Language:"), cbxLanguage);
    auto* options = new QVBoxLayout(tabOptions);
    options->addWidget(group);
    options->addStretch();

    // The language is kept once the run has printed (a refused run changes
    // nothing), under the required report's title also when run as "Scoring Report".
    disconnect(acOk, &QAction::triggered, this, nullptr);
    // With the earlier connections to this form dropped, this handler has to start the run itself.
    // Leaving an inherited one in place could start it twice.
    connect(acOk, &QAction::triggered, this, [this] {
        acOkExecute();
        if (OkRan())
            AuditLanguage::Store(RevKey,
                                 AuditLanguage::RegisteredTitle(AuditLanguage::kResultSequence),
                                 cbxLanguage->currentText());
    });

    // The form owns the query as a child object, and the cursor is a member. Members are destroyed
    // before QObject deletes the children, so the cursor goes before the query it reads.
    qyMerge = new Query(dmRavloFrm->dbRavloData(), QString(), this);
    m_mergeCursor = std::make_unique<ReportDatasetCursor>(*qyMerge);

    ReportBand& d = Report->detailBand();
    // Four parts of 20 pixels: English score at 0, English notice at 20, Spanish score at 40,
    // Spanish notice at 60.
    d.setHeight(80);
    buildPage(m_english, false);
    buildPage(m_spanish, true);
}

TrptSAResult::~TrptSAResult() = default;

// The box isn't editable, so a text that matches no entry changes nothing, and an unset box still
// gets its default later.
void TrptSAResult::SetLanguage(const QString& language) {
    cbxLanguage->setCurrentText(language);
}

// Creates the labels of one language with placeholder text and keeps pointers to those fillPage
// and the notice band set later.
void TrptSAResult::buildPage(ScorePage& p, bool spanish) {
    const PageWords& w = Words(spanish);
    ReportBand& d = Report->detailBand();
    p.page = d.add<ReportSubReport>();
    // The four parts stand one below the other, 20 pixels each as designed;
    // each stretches to its content and pushes the next down.
    p.page->setGeometry(0, spanish ? 40 : 0, 768, 20);
    // This sub-report gets no cursor, unlike the notice, so it has to print without records.
    p.page->report().setSkipWhenNoRecords(false);
    ReportBand& b = p.page->report().detailBand();
    b.setHeight(300);
    for (int c = 0; c < 6; ++c) {
        // Five upper headings cover six columns: heading 0 sits over column 0, heading 1 over
        // columns 1 and 2 with 70 + 70 = 140 pixels, and headings 2, 3 and 4 over columns 3, 4 and
        // 5.
        if (c < 5 && !w.headings1.value(c).isEmpty()) {
            // "Failed Questions" spans the two count columns.
            const int col = c == 0 ? 0 : c + (c >= 2 ? 1 : 0);
            const double width = c == 1 ? kColWidth[1] + kColWidth[2] : kColWidth[col];
            Label(b, w.headings1.at(c), kColLeft[col], 0, width, 14, 8, true)
                ->setAlignment(Qt::AlignCenter);
        }
        Label(b, w.headings2.at(c), kColLeft[c], 14, kColWidth[c], 14, 8, true)
            ->setAlignment(Qt::AlignCenter);
    }
    b.add<ReportLine>()->setGeometry(0, 31, 768, 1);
    // The rows follow SafetyAuditScore::Table, so row 6 is the sum; its top is 36 + 6 * 18 = 144,
    // with the rule at 142.
    for (int r = 0; r < 7; ++r) {
        const double top = kRowTop + r * kRowHeight;
        if (r == 6)
            b.add<ReportLine>()->setGeometry(0, top - 2, 768, 1);
        Label(b, w.rows.at(r), 4, top, kColWidth[0] - 4, 16, 9, r == 6);
        for (int c = 0; c < 5; ++c) {
            // Column 0 holds the factor's name, so cell c stands in column c + 1.
            p.cells[size_t(r)][size_t(c)] = Label(b, QStringLiteral("-"), kColLeft[c + 1], top,
                                                  kColWidth[c + 1], 16, 9, r == 6);
            p.cells[size_t(r)][size_t(c)]->setAlignment(Qt::AlignCenter);
        }
    }
    // 36 + 7 * 18 + 12 = 174; everything below the table is placed relative to this.
    const double below = kRowTop + 7 * kRowHeight + 12;
    Label(b, w.resultCaption, 0, below, 500, 20, 11, true);
    p.result = Label(b, QString(), 510, below - 2, 250, 24, 14, true);
    Label(b, w.explanationCaption, 0, below + 32, 500, 16, 10, true);
    p.explanation = Memo(b, 0, below + 50, 768, 14, 8);
    Memo(b, 0, below + 70, 768, 14, 8)->setCaption(w.note);
    p.sentence = Memo(b, 0, below + 90, 768, 14, 9);
    p.sentence->setFont(Font(9, true));

    p.notice = d.add<ReportSubReport>();
    p.notice->setGeometry(0, spanish ? 60 : 20, 768, 20);
    p.notice->setNewPage(true);
    p.notice->report().setCursor(m_mergeCursor.get());
    ReportBand& n = p.notice->report().detailBand();
    n.setHeight(40);
    Label(n, w.noticeHeading, 0, 0, 768, 18, 11, true);
    p.noticeText = Memo(n, 0, 24, 768, 14, 8);
    // Set at print time, because neither the office row nor m_days exists while the constructor
    // runs. The band keeps a reference to p, so p has to outlive the report's printing, as the
    // form's two page members do.
    n.setBeforePrint([this, &p, spanish] {
        QString text = AuditTexts::Notice(ReviewParts::RowOf(*qyMerge), m_days, spanish);
        // The English notice opens with its heading, printed above as a label.
        if (!spanish)
            text = text.section(QStringLiteral("\r\n"), 2);
        // The memos get plain LF line ends, as the explanation does in fillPage.
        p.noticeText->setCaption(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    });
}

void TrptSAResult::LoadSettings() {
    TrptReviewPart::LoadSettings();
    const QString reports = QStringLiteral("Reports");
    SC_KEY = SettingsFile->readString(reports, QStringLiteral("SC_KEY"));
    OfficeState = SettingsFile->readString(reports, QStringLiteral("OfficeState"));
    SpanishReports = ReadSettingFlag(*SettingsFile, reports, QStringLiteral("SpanishReports"));
}

// An empty letter means no choice yet, and ApplyOutput would then show neither language.
QString TrptSAResult::LanguageLetter() const {
    return cbxLanguage->currentIndex() < 0 ? QString() : cbxLanguage->currentData().toString();
}

// Fills in a default only while the box is unset, so a remembered or chosen language survives
// repeated calls.
void TrptSAResult::chooseDefaultLanguage() {
    if (cbxLanguage->currentIndex() < 0)
        cbxLanguage->setCurrentIndex(
            cbxLanguage->findData(SpanishReports ? QStringLiteral("B") : QStringLiteral("E")));
}

void TrptSAResult::showEvent(QShowEvent* event) {
    TrptReviewPart::showEvent(event);
    PageControl->setCurrentWidget(tabOptions);
    chooseDefaultLanguage();
}

void TrptSAResult::PrepareData() {
    qyReport->close();
    // SafetyAuditScore and ChooseResult read their columns from this row by name. One dropped from
    // the list would read as empty and silently score as zero or as passed.
    qyReport->setSql(
        QStringLiteral("select REVKEY, NAME_, REVTYPE, REVTYPE2, UNFIT_RULE, COUNTRY,\n"
                       "  CAROPER1, CAROPER2, CAROPER4, INSP_ZOLTA, INSP_SITE, FACTOR6,\n"
                       "  OOS_ZOLTA, OOS_SITE, FACTOR1, FACTOR2, FACTOR3, FACTOR4, FACTOR5,\n"
                       "  FACTOR1_A, FACTOR2_A, FACTOR3_A, FACTOR4_A, FACTOR5_A,\n"
                       "  FACTOR1_C, FACTOR2_C, FACTOR3_C, FACTOR4_C, FACTOR5_C,\n"
                       "  ACCIDENT, ACC_PRATE1, P_RATING\n"
                       "from REVIEW where REVKEY = :REVKEY"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
    qyReport->open();
    // Keeps the row, so scoring and the choice of the notice don't go back to the query.
    m_review = CurrentRow();
    m_days = AuditTexts::NoticeDays(m_review.value(QStringLiteral("UNFIT_RULE")).toString());
    qyMerge->close();
    // The two tables aren't joined to each other; each is narrowed by its own parameter. The
    // result is a single row only if each side finds a single one, as rows on both sides multiply.
    qyMerge->setSql(QStringLiteral(
        "select F.FA_NAME, F.SC_NAME, F.SC_ADDRESS, F.SC_CITY, F.SC_STATE, F.SC_ZIP,\n"
        "  O.ADDRESS, O.CITY, O.STATE, O.ZIP\n"
        "from FIELD_ADMINISTRATORS F, QORDALOG O\n"
        "where F.SERVICE_CENTER_KEY = :SC_KEY\n"
        "and O.STATE = :STATE and O.OFFICE = 0"));
    qyMerge->setParam(QStringLiteral("SC_KEY"), SC_KEY);
    qyMerge->setParam(QStringLiteral("STATE"), OfficeState);
    qyMerge->open();
}

// Both page sets are switched on or off in each run, so nothing stays visible from an earlier
// choice.
void TrptSAResult::ApplyOutput() {
    TbaseReport::ApplyOutput();
    setHeaderItems(THeaderItems::all());
    ReportSubTitle->setCaption(QString());
    // A PDF copy without a remembered language prints what the dialog would
    // have offered, never an empty page.
    chooseDefaultLanguage();
    const QString letter = LanguageLetter();
    const bool english = letter == QLatin1String("E") || letter == QLatin1String("B");
    const bool spanish = letter == QLatin1String("S") || letter == QLatin1String("B");
    m_english.page->setVisible(english);
    m_spanish.page->setVisible(spanish);
    // The Spanish score starts a new page only when English pages come before it; printed alone it
    // begins on the first.
    m_spanish.page->setNewPage(english);
    if (english)
        fillPage(m_english, false);
    if (spanish)
        fillPage(m_spanish, true);
    // The choice doesn't depend on the language, so both notices show or stay hidden by the same
    // rule.
    const AuditTexts::ResultChoice choice =
        AuditTexts::ChooseResult(m_review, SafetyAuditScore(m_review).OverallStatus());
    const bool notice = choice == AuditTexts::ResultChoice::NewEntrantFailed;
    m_english.notice->setVisible(english && notice);
    m_spanish.notice->setVisible(spanish && notice);
}

// Scores the kept row afresh for each language, since the words in the cells differ while the
// numbers don't.
void TrptSAResult::fillPage(ScorePage& p, bool spanish) {
    const SafetyAuditScore score(m_review);
    const SafetyAuditScore::Table cells = score.Cells(spanish);
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c) p.cells[r][c]->setCaption(cells[r][c]);
    p.result->setCaption(SafetyAuditScore::StatusWord(score.OverallStatus(), spanish));
    const QString document = Words(spanish).document;
    QStringList lines;
    dmRavloFrm->LoadDocumentText(lines, document);
    // A missing text is reported but doesn't stop the print. With both languages chosen each page
    // loads its own document, so two messages can appear.
    if (lines.isEmpty())
        ShowMissingDocument(QStringLiteral("The document \"%1\" was not found in the database; "
                                           "its text is left empty.")
                                .arg(document));
    p.explanation->setCaption(lines.join(QLatin1Char('\n')));
    // Uses the same choice as ApplyOutput, so the sentence and the notice always agree.
    p.sentence->setCaption(AuditTexts::ResultSentence(
        AuditTexts::ChooseResult(m_review, score.OverallStatus()), spanish));
}
