/*
 * Checks the safety fitness rating explanation at two levels. The rule tests feed hand-built rows
 * to the RatingExplanation functions and compare the texts, totals, boxes and chart cells they
 * return, without touching the database. The report tests run TrptSafetyFitnessRating on one
 * stored review and look at the messages it raises and the text of its PDF. Both kinds share one
 * ReportSession, and init puts the rating settings and the message list back to a known state
 * before a test or data row runs. Tests that change the stored review restore it before checking
 * results, because the tests after them read the same row.
 */
#include <QTest>

#include "PdfText.h"
#include "ReportSession.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/CommandRegistry.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/report/Report.h"
#include "reports/framework/TReportRegistry.h"
#include "reports/rating/RatingExplanation.h"
#include "reports/rating/RatingReports.h"
#include "reports/rating/TrptSafetyFitnessRating.h"
#include "review/ReviewHooks.h"

namespace RX = RatingExplanation;

namespace {

const QString kRated = QStringLiteral("3U4ZZ000AA");  // C, rated, Part B printed
const QString kPartBFirst =
    QStringLiteral("The Part B report must be printed before this report can be printed.");

// Builds a field map like a database row. A field left out is absent, while one given as
// QVariant() is present but null, and the tests use both forms. If a key is given twice the later
// value wins, since insert replaces.
QVariantMap row(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap m;
    for (const auto& [k, v] : values) m.insert(QString::fromLatin1(k), v);
    return m;
}

}  // namespace

// QTest runs the private slots in the order they are declared and joins a slot to the _data slot
// of the same name. Moving a slot therefore changes which tests see the database after it.
class TestRatingExplanation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void stateSentence_data();
    void stateSentence();
    void rowMarks_data();
    void rowMarks();
    void factorTotals();
    void vehicle_data();
    void vehicle();
    void accident_data();
    void accident();
    void overall_data();
    void overall();

    void prerequisites_data();
    void prerequisites();
    void settingsChooseTheSentence();
    void registered();
    void goldenText();

private:
    // Lives from initTestCase to cleanupTestCase, so db() and the tests may use it only between
    // those two calls.
    std::unique_ptr<ReportSession> m_s;

    Database& db() { return m_s->db(); }
    // Writes the given keys to the [Rating] section and leaves the others as they were. A test can
    // thus change one setting and keep the rest from init. Call it before making the report, so
    // that the report cannot pick up older values.
    void setRating(std::initializer_list<std::pair<const char*, bool>> keys) {
        IniFile ini(ProgramFolder::file("Ravlo.ini"));
        for (const auto& [k, v] : keys) ini.writeBool("Rating", QLatin1String(k), v);
        // The rating reads through the kept-open reader.
        CloseCachedIni();
    }
};

void TestRatingExplanation::initTestCase() {
    m_s = std::make_unique<ReportSession>();
}

void TestRatingExplanation::cleanupTestCase() {
    m_s.reset();
}

// QTest calls this before every data row as well as before every plain test. A row that turns
// RateFed off therefore does not affect the next one.
void TestRatingExplanation::init() {
    setRating({{"RateFed", true},
               {"RateStateHM", false},
               {"RateStateNonHM", false},
               {"IncludeStateCA", false}});
    // prerequisites expects exactly one message, and goldenText none, so leftovers from an earlier
    // test would fail them.
    m_s->messages.clear();
}

// --- Rules ---------------------------------------------------------------------------

void TestRatingExplanation::stateSentence_data() {
    // One reason is enough to show the sentence: state marks included, a permit of "T", or an
    // intrastate carrier rated by the state. The first row has rateState true and still expects no
    // sentence, because the carrier is interstate.
    QTest::addColumn<bool>("includeStateCA");
    QTest::addColumn<QString>("permit");
    QTest::addColumn<bool>("interstate");
    QTest::addColumn<bool>("rateState");
    QTest::addColumn<bool>("shown");
    QTest::newRow("interstate, nothing else") << false << "F" << true << true << false;
    QTest::newRow("state marks included") << true << "F" << true << false << true;
    QTest::newRow("permit required") << false << "T" << true << false << true;
    QTest::newRow("intrastate rated by state") << false << "" << false << true << true;
    QTest::newRow("intrastate not rated by state") << false << "" << false << false << false;
}

void TestRatingExplanation::stateSentence() {
    QFETCH(bool, includeStateCA);
    QFETCH(QString, permit);
    QFETCH(bool, interstate);
    QFETCH(bool, rateState);
    QFETCH(bool, shown);
    const bool state = RX::ShowsStateSentence(includeStateCA, permit, interstate, rateState);
    QCOMPARE(state, shown);
    const QString text = RX::ExplanationText(state);
    QVERIFY(
        text.startsWith("This report lists the facts which were used to determine the Safety "
                        "Fitness Rating for the above motor carrier. "));
    // The searched text runs on into "A check mark", so it pins the place of the sentence as well
    // as its wording. It has to stand directly before the check mark explanation, which is printed
    // in both cases.
    QCOMPARE(text.contains(" Federal and State violations are combined for rating purposes. "
                           "However, only the federal or federal equivalent section number is "
                           "shown below. A check mark"),
             shown);
    QVERIFY(text.endsWith("All information within a FACTOR block relates only to that FACTOR. "));
}

// A row tests three separate results: the mark from FEDSTATE and CRITICALS, the points from the
// factor and SECTION, and the bracketed letter from CRITICAL. Expected texts include their inner
// spaces, so an empty letter gives two spaces between the brackets.
void TestRatingExplanation::rowMarks_data() {
    QTest::addColumn<int>("factor");
    QTest::addColumn<QVariantMap>("violation");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("critical");
    QTest::newRow("federal, state twin critical")
        << 2
        << row({{"FEDSTATE", "F"}, {"CRITICALS", "C"}, {"SECTION", "391.51(a)"}, {"CRITICAL", "C"}})
        << "F+"
        << "1"
        << "( C )";
    // Null CRITICALS means no plus sign. Later rows leave the field out altogether and expect the
    // same plain "F".
    QTest::newRow("federal, state twin not critical") << 2
                                                      << row({{"FEDSTATE", "F"},
                                                              {"CRITICALS", QVariant()},
                                                              {"SECTION", "391.11"},
                                                              {"CRITICAL", "A"}})
                                                      << "F"
                                                      << "1"
                                                      << "( A )";
    QTest::newRow("state only")
        << 1 << row({{"FEDSTATE", "S"}, {"CRITICALS", ""}, {"SECTION", "387.7(a)"}}) << "S"
        << "1"
        << "(  )";
    // CRITICAL "B" prints as A here, and "D" prints as C in the next row. The reader sees just the
    // two kinds, acute and critical, whichever of the two letters is stored.
    QTest::newRow("further acute row")
        << 3 << row({{"FEDSTATE", "F"}, {"SECTION", "392.2"}, {"CRITICAL", "B"}}) << "F"
        << "1"
        << "( A )";
    QTest::newRow("further critical row")
        << 4 << row({{"FEDSTATE", "F"}, {"SECTION", "396.3(a)(1)"}, {"CRITICAL", "D"}}) << "F"
        << "1"
        << "( C )";
    QTest::newRow("hours section counts 2")
        << 3 << row({{"FEDSTATE", "F"}, {"SECTION", "395.8(a)"}, {"CRITICAL", "C"}}) << "F"
        << "2"
        << "( C )";
    // The same section as in the row above, 395.8(a), but under factor 1. It counts 1 instead of
    // 2, so the double count depends on the factor as well as on the section number.
    QTest::newRow("395 outside factor 3")
        << 1 << row({{"FEDSTATE", "F"}, {"SECTION", "395.8(a)"}}) << "F"
        << "1"
        << "(  )";
    QTest::newRow("empty mark") << 2
                                << row({{"FEDSTATE", "F"}, {"SECTION", "391.11"}, {"CRITICAL", ""}})
                                << "F"
                                << "1"
                                << "(  )";
}

void TestRatingExplanation::rowMarks() {
    QFETCH(int, factor);
    QFETCH(QVariantMap, violation);
    QFETCH(QString, mark);
    QFETCH(QString, points);
    QFETCH(QString, critical);
    const RX::ViolationRow r = RX::Row(factor, violation);
    QCOMPARE(r.mark, mark);
    QCOMPARE(r.points, points);
    QCOMPARE(r.critical, critical);
    // The section has to come through unchanged, including subsections such as "396.3(a)(1)".
    QCOMPARE(r.section, violation.value("SECTION").toString());
}

void TestRatingExplanation::factorTotals() {
    // Acute and critical points add up (null as 0); the letter chooses the box.
    const QVariantMap r = row({{"FACTOR2", "C"},
                               {"FACTOR2_A", QVariant()},
                               {"FACTOR2_C", 1},
                               {"FACTOR3", "U"},
                               {"FACTOR3_A", 2},
                               {"FACTOR3_C", 1},
                               {"FACTOR5", "N"}});
    // Factor 2 has a null acute count and 1 critical point, so the total is 0 + 1 = 1. Factor 3
    // below has 2 + 1 = 3.
    RX::FactorBlock b = RX::Factor(2, r);
    QCOMPARE(b.totalLine, QString("TOTAL POINTS: 1 = CONDITIONAL"));
    QCOMPARE(b.box, RX::Box::Conditional);
    b = RX::Factor(3, r);
    QCOMPARE(b.totalLine, QString("TOTAL POINTS: 3 = UNSATISFACTORY"));
    QCOMPARE(b.box, RX::Box::Unsatisfactory);
    // The row has no FACTOR1 field, and a missing letter must leave every box unmarked instead of
    // falling back to a rating.
    QCOMPARE(RX::Factor(1, r).box, RX::Box::None);
    // FACTOR5 is "N" in this row. That letter replaces the usual heading with the not applicable
    // line, whose three leading spaces are part of the expected text.
    QVERIFY(RX::HmNotApplicable(r));
    QCOMPARE(RX::HmHeading(r), QString("   Not Applicable - Not a carrier of Hazardous Material"));
    QCOMPARE(RX::HmHeading(row({{"FACTOR5", "S"}})), QString("VIOLATIONS AFFECTING RATING"));
}

// From 3 inspections on, the rating is marked in the chart and the plain box stays None; below 3
// it is the other way round. The enums go through the table as int, so they need no metatype
// registration.
void TestRatingExplanation::vehicle_data() {
    QTest::addColumn<QVariantMap>("review");
    QTest::addColumn<QString>("totalLine");
    QTest::addColumn<QString>("performance");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("chart");
    using C = RX::Chart;
    using B = RX::Box;
    // Fills a review with one critical point, which is why these rows start with "TOTAL POINTS:
    // 1". The first two numbers are inspections and the last two out-of-service counts, and each
    // pair is added up before dividing.
    const auto oos = [](int site, int zolta, int oosSite, int oosZolta, const char* letter) {
        return row({{"INSP_SITE", site},
                    {"INSP_ZOLTA", zolta},
                    {"OOS_SITE", oosSite},
                    {"OOS_ZOLTA", oosZolta},
                    {"FACTOR4", letter},
                    {"FACTOR4_C", 1}});
    };
    // 1 + 3 out of service in 3 + 9 inspections is 4 of 12, or 33.3%. The next row reaches the
    // same 4 of 12 from the site fields alone and differs in its letter, which moves the mark to
    // another chart cell.
    QTest::newRow("33.3 conditional")
        << oos(3, 9, 1, 3, "C") << "TOTAL POINTS: 1 & 33.3% OOS = CONDITIONAL    (see chart)"
        << "Out-of-Service (OOS) Percentage: 33.3" << int(B::None) << int(C::ConditionalBelow34);
    QTest::newRow("33.3 satisfactory")
        << oos(12, 0, 4, 0, "S") << "TOTAL POINTS: 1 & 33.3% OOS = SATISFACTORY    (see chart)"
        << "Out-of-Service (OOS) Percentage: 33.3" << int(B::None) << int(C::SatisfactoryBelow34);
    // 17 of 50 is exactly 34%, the edge of the chart. For a conditional rating the edge belongs to
    // the upper half.
    QTest::newRow("34.0 conditional")
        << oos(50, 0, 17, 0, "C") << "TOTAL POINTS: 1 & 34.0% OOS = CONDITIONAL    (see chart)"
        << "Out-of-Service (OOS) Percentage: 34.0" << int(B::None) << int(C::Conditional34OrMore);
    // Unsatisfactory is marked only above 34.
    QTest::newRow("34.0 unsatisfactory has no box")
        << oos(50, 0, 0, 17, "U") << "TOTAL POINTS: 1 & 34.0% OOS = UNSATISFACTORY  (see chart)"
        << "Out-of-Service (OOS) Percentage: 34.0" << int(B::None) << int(C::None);
    // 341 of 1000 is 34.1%, the smallest step above the edge that shows at one decimal.
    QTest::newRow("34.1 unsatisfactory")
        << oos(1000, 0, 0, 341, "U") << "TOTAL POINTS: 1 & 34.1% OOS = UNSATISFACTORY  (see chart)"
        << "Out-of-Service (OOS) Percentage: 34.1" << int(B::None)
        << int(C::Unsatisfactory34OrMore);
    QTest::newRow("3 of 3 unsatisfactory")
        << oos(1, 2, 2, 1, "U") << "TOTAL POINTS: 1 & 100.0% OOS = UNSATISFACTORY  (see chart)"
        << "Out-of-Service (OOS) Percentage: 100.0" << int(B::None)
        << int(C::Unsatisfactory34OrMore);
    // 2 of 3 is 66.7%, yet the letter says satisfactory. The chart has a satisfactory cell just
    // for the range below 34, so nothing is marked, while the total line still prints the stored
    // rating.
    QTest::newRow("satisfactory above 34 has no box")
        << oos(3, 0, 2, 0, "S") << "TOTAL POINTS: 1 & 66.7% OOS = SATISFACTORY    (see chart)"
        << "Out-of-Service (OOS) Percentage: 66.7" << int(B::None) << int(C::None);
    // 1 + 1 = 2 inspections are too few for a percentage. The total line drops its OOS part and
    // the chart hint, and the mark goes to the plain box.
    QTest::newRow("fewer than 3") << oos(1, 1, 2, 0, "C") << "TOTAL POINTS: 1 = CONDITIONAL"
                                  << "Fewer than 3 inspections" << int(B::Conditional)
                                  << int(C::None);
    // Fields that are missing here, such as INSP_ZOLTA and FACTOR4_C, count as 0 just like the
    // null ones.
    QTest::newRow("nulls read as 0")
        << row({{"INSP_SITE", QVariant()}, {"OOS_SITE", QVariant()}, {"FACTOR4", "S"}})
        << "TOTAL POINTS: 0 = SATISFACTORY"
        << "Fewer than 3 inspections" << int(B::Satisfactory) << int(C::None);
}

void TestRatingExplanation::vehicle() {
    QFETCH(QVariantMap, review);
    QFETCH(QString, totalLine);
    QFETCH(QString, performance);
    QFETCH(int, box);
    QFETCH(int, chart);
    const RX::VehicleBlock v = RX::Vehicle(review);
    QCOMPARE(v.totalLine, totalLine);
    QCOMPARE(v.performanceLine, performance);
    QCOMPARE(int(v.box), box);
    QCOMPARE(int(v.chart), chart);
}

// Covers the rate line, the footnote, the extra line and the range limits. One accident hides the
// rate line, and a carrier with no drivers in DRFOVER and DRSOVER counts as urban, with the limit
// raised from 1.500 to 1.700.
void TestRatingExplanation::accident_data() {
    QTest::addColumn<QVariantMap>("review");
    QTest::addColumn<QString>("rateLine");  // empty: hidden
    QTest::addColumn<bool>("footnote");
    QTest::addColumn<QString>("extraLine");
    QTest::addColumn<QString>("ranges");
    QTest::addColumn<int>("box");
    // DRSOVER is null throughout, so the drivers argument alone decides whether a row is urban.
    const auto acc = [](QVariant accidents, double miles, QVariant rate, int drivers,
                        const char* letter) {
        return row({{"ACCIDENT", accidents},
                    {"MILETOT", miles},
                    {"ACC_PRATE1", rate},
                    {"DRFOVER", drivers},
                    {"DRSOVER", QVariant()},
                    {"FACTOR6", letter}});
    };
    QTest::newRow("unsatisfactory rate")
        << acc(2, 1250000, 1.6, 14, "U") << "(2 X 1,000,000) ÷ 1,250,000 = 1.60 = UNSATISFACTORY"
        << false << ""
        << "0.000 - 1.500|>1.500" << int(RX::Box::Unsatisfactory);
    // The formula as printed would give 5 X 1,000,000 / 1,000 = 5,000, but the line shows the
    // 999.99 held in ACC_PRATE1. The asterisk refers to the footnote, so both must appear
    // together.
    QTest::newRow("capped") << acc(5, 1000, 999.99, 4, "U")
                            << "(5 X 1,000,000) ÷ 1,000 = 999.99* = UNSATISFACTORY" << true << ""
                            << "0.000 - 1.500|>1.500" << int(RX::Box::Unsatisfactory);
    // The rate lies exactly on the 1.500 limit. Factor 6 has a box for satisfactory and one for
    // unsatisfactory, so a conditional letter shows in the line but marks neither.
    QTest::newRow("conditional has no box")
        << acc(3, 2000000, 1.5, 2, "C") << "(3 X 1,000,000) ÷ 2,000,000 = 1.50 = CONDITIONAL"
        << false << ""
        << "0.000 - 1.500|>1.500" << int(RX::Box::None);
    QTest::newRow("one accident")
        << acc(1, 100000, 10.0, 2, "S") << "" << false
        << "Factor Rating Cannot be Less Than Satisfactory because carrier has only one accident"
        << "0.000 - 1.500|>1.500" << int(RX::Box::Satisfactory);
    // A null accident count prints as 0 in the formula.
    QTest::newRow("urban") << acc(QVariant(), 500000, 0.0, 0, "S")
                           << "(0 X 1,000,000) ÷ 500,000 = 0.00 = SATISFACTORY" << false
                           << "URBAN CARRIER - All Driver operate within <100 air miles"
                           << "0.000 - 1.700|>1.700" << int(RX::Box::Satisfactory);
    // Both conditions hold, and there is room for one extra line: the urban text takes it. The
    // single accident still hides the rate line.
    QTest::newRow("urban wins over one accident")
        << acc(1, 500000, 2.0, 0, "S") << "" << false
        << "URBAN CARRIER - All Driver operate within <100 air miles"
        << "0.000 - 1.700|>1.700" << int(RX::Box::Satisfactory);
}

void TestRatingExplanation::accident() {
    QFETCH(QVariantMap, review);
    QFETCH(QString, rateLine);
    QFETCH(bool, footnote);
    QFETCH(QString, extraLine);
    QFETCH(QString, ranges);
    QFETCH(int, box);
    const RX::AccidentBlock a = RX::Accident(review);
    // An empty expected line stands for a hidden one. In that case just the flag is checked and
    // the content of rateLine is left open.
    QCOMPARE(a.showRate, !rateLine.isEmpty());
    if (a.showRate)
        QCOMPARE(a.rateLine, rateLine);
    QCOMPARE(a.showFootnote, footnote);
    QCOMPARE(a.extraLine, extraLine);
    // Joined with a bar so that one column can hold both limits.
    QCOMPARE(a.satisfactoryRange + "|" + a.unsatisfactoryRange, ranges);
    QCOMPARE(int(a.box), box);
}

// The formula row is chosen from the counts. With no unsatisfactory factor, up to 2 conditional
// give row 0 and 3 give row 1; with one unsatisfactory they give rows 2 and 3; two unsatisfactory
// give row 4. Letters S and N add to neither count.
void TestRatingExplanation::overall_data() {
    QTest::addColumn<QString>("factors");  // FACTOR1 to FACTOR6
    QTest::addColumn<QString>("rating");
    QTest::addColumn<int>("unsat");
    QTest::addColumn<int>("cond");
    QTest::addColumn<int>("formulaRow");
    QTest::newRow("two conditional") << "CCSSNS"
                                     << "S" << 0 << 2 << 0;
    QTest::newRow("three conditional") << "CCCSNS"
                                       << "C" << 0 << 3 << 1;
    QTest::newRow("one unsatisfactory") << "USCSSS"
                                        << "C" << 1 << 1 << 2;
    QTest::newRow("three conditional, one unsatisfactory") << "CCCUNS"
                                                           << "U" << 1 << 3 << 3;
    QTest::newRow("two unsatisfactory") << "UUSSSS"
                                        << "U" << 2 << 0 << 4;
    // With an empty P_RATING the text falls back to unsatisfactory, while six satisfactory factors
    // still select row 0. Text and formula row thus come from different fields.
    QTest::newRow("unknown letter reads unsatisfactory") << "SSSSSS"
                                                         << "" << 0 << 0 << 0;
}

void TestRatingExplanation::overall() {
    QFETCH(QString, factors);
    QFETCH(QString, rating);
    QFETCH(int, unsat);
    QFETCH(int, cond);
    QFETCH(int, formulaRow);
    QVariantMap r{{"P_RATING", rating}};
    // The string is indexed six times, so a new data row must give six letters, with the first one
    // for FACTOR1.
    for (int i = 0; i < 6; ++i) r.insert(QString("FACTOR%1").arg(i + 1), QString(factors[i]));
    const RX::OverallBlock o = RX::Overall(r);
    QCOMPARE(o.unsatisfactory, unsat);
    QCOMPARE(o.conditional, cond);
    QCOMPARE(o.formulaRow, formulaRow);
    QCOMPARE(o.ratingText, rating == "S"   ? QString("SATISFACTORY")
                           : rating == "C" ? QString("CONDITIONAL")
                                           : QString("UNSATISFACTORY"));
    // Five entries match the row numbers 0 to 4 expected in the table.
    QCOMPARE(RX::Formula().size(), 5);
}

// --- The report ------------------------------------------------------------------------

void TestRatingExplanation::prerequisites_data() {
    // The text is pasted into the SQL as the set clause, and an empty one leaves the review as it
    // is. A row may change S_B, FACTOR1 or PLACE; another column would also have to be added to
    // the restoring update in the test.
    QTest::addColumn<QString>("update");  // applied to the rated review, then undone
    QTest::addColumn<bool>("rateFed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    QTest::newRow("printed and rated") << "" << true << true << "";
    QTest::newRow("Part B printed again") << "S_B = 'N'" << true << true << "";
    QTest::newRow("Part B complete") << "S_B = 'C'" << true << false << kPartBFirst;
    QTest::newRow("Part B incomplete") << "S_B = 'I'" << true << false << kPartBFirst;
    // An empty status is an incomplete part.
    QTest::newRow("Part B status empty") << "S_B = ''" << true << false << kPartBFirst;
    QTest::newRow("Part B status null") << "S_B = NULL" << true << false << kPartBFirst;
    // A review without a factor letter is refused with the same message as an unprinted Part B,
    // although S_B is untouched here.
    QTest::newRow("not rated yet") << "FACTOR1 = NULL" << true << false << kPartBFirst;
    // The expected text ends at the colon because the test looks for it inside the message, so the
    // reasons that follow are not pinned.
    QTest::newRow("federal rating off")
        << "" << false << false << "This review will not receive a rating because:";
    QTest::newRow("terminal review") << "PLACE = 'T'" << true << false << "Terminal Review";
}

void TestRatingExplanation::prerequisites() {
    QFETCH(QString, update);
    QFETCH(bool, rateFed);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    setRating({{"RateFed", rateFed}});
    const QVariantMap before = ReviewParts::ReviewRow(kRated);  // to put back what the row changes
    if (!update.isEmpty())
        db().execute("update REVIEW set " + update + " where REVKEY = :K", {{"K", kRated}});
    auto r = m_s->make<TrptSafetyFitnessRating>();
    // The result is kept and not checked yet. A failing QCOMPARE returns from the function at
    // once, and the update below would then never put the review back.
    const bool ok = r->CheckPrerequisites(kRated);
    // Writes the three columns back from the snapshot whichever of them was changed. This also
    // returns a null as a null, since the values are bound and not pasted as text.
    db().execute("update REVIEW set S_B = :S_B, FACTOR1 = :F1, PLACE = :PLACE where REVKEY = :K",
                 {{"S_B", before.value("S_B")},
                  {"F1", before.value("FACTOR1")},
                  {"PLACE", before.value("PLACE")},
                  {"K", kRated}});
    db().commitRetaining();
    QCOMPARE(ok, accepted);
    if (message.isEmpty()) {
        QVERIFY2(m_s->messages.isEmpty(), qPrintable(m_s->messages.join("; ")));
    } else {
        // The count guards against a second complaint about the same review, which a search of the
        // first message would miss.
        QCOMPARE(m_s->messages.size(), 1);
        QVERIFY2(m_s->messages.first().contains(message), qPrintable(m_s->messages.first()));
    }
    // Nothing was rated or cleared by the test.
    QCOMPARE(ReviewParts::ReviewRow(kRated).value("P_RATING").toString(), QString("U"));
}

void TestRatingExplanation::settingsChooseTheSentence() {
    const QString sentence = "only the federal or federal equivalent section number";
    // Makes a new report for each value, so the second pass cannot reuse what the first report
    // read from the settings.
    for (const bool include : {false, true}) {
        setRating({{"IncludeStateCA", include}});
        auto r = m_s->make<TrptSafetyFitnessRating>();
        const QString text = PdfText::Squeezed(PdfText::OfReport(*r, kRated, "rating-state"));
        QVERIFY(r->IncludeStateCA == include);
        QCOMPARE(text.contains(sentence), include);
    }
    // An intrastate carrier rated by the state settings gets it too.
    db().execute("update REVIEW set CAROPER1 = NULL, CAROPER2 = 'X' where REVKEY = :K",
                 {{"K", kRated}});
    // RateStateHM alone is switched on and RateStateNonHM stays false from init. IncludeStateCA
    // goes back to false because the loop ended with true, which would show the sentence by
    // itself.
    setRating({{"IncludeStateCA", false}, {"RateStateHM", true}});
    auto r = m_s->make<TrptSafetyFitnessRating>();
    const QString text = PdfText::Squeezed(PdfText::OfReport(*r, kRated, "rating-intrastate"));
    // Sets the carrier back before the two checks, since a failing QVERIFY would leave the
    // function and hand goldenText an intrastate review.
    db().execute("update REVIEW set CAROPER1 = 'X', CAROPER2 = NULL where REVKEY = :K",
                 {{"K", kRated}});
    db().commitRetaining();
    QVERIFY(r->RateStateReviews);
    QVERIFY(text.contains(sentence));
}

void TestRatingExplanation::registered() {
    // Emptied first, so that the command and the report found below can come from nothing but
    // RegisterRatingReports.
    CommandRegistry::clear();
    ReviewHooks::clear();
    RegisterRatingReports();
    QVERIFY(CommandRegistry::hasCommand("acRptSafetyAuditStatus"));
    QVERIFY(ReviewHooks::hasReport("TrptSafetyFitnessRating"));
    // The report registry is not cleared, so the item is looked up by title and not by position.
    // The pointer refers into the registry, which must not change while it is in use.
    const TReportItem* item = nullptr;
    for (int i = 0; i < ReportRegistry().Count(); ++i)
        if (ReportRegistry().Items(i).Title == "Fitness Rating Explanation")
            item = &ReportRegistry().Items(i);
    // Stops the test here if the title was not found, before the pointer is followed.
    QVERIFY(item);
    QCOMPARE(item->Sequence, 10);
    QVERIFY(!item->Required);
}

// Compares the whole printed report for the stored review with a list of expected pieces, given in
// the order of the page.
void TestRatingExplanation::goldenText() {
    auto r = m_s->make<TrptSafetyFitnessRating>();
    const QString text = PdfText::OfReport(*r, kRated, "TrptSafetyFitnessRating");
    // When no text comes out, the failure shows the messages of the report, which tell why it
    // refused to print.
    QVERIFY2(!text.isEmpty(), qPrintable(m_s->messages.join("; ")));
    // Many pieces would fit several factors, such as "1 Point = Conditional", and belong to one
    // just by their place in the list. Totals come from the review and not from the rows: factor 3
    // lists rows of 1 and 2 points above a total of 2. Factors 2 and 4 are conditional and 3 and 6
    // unsatisfactory, which gives the two counts of 2 and the last formula row.
    const QString missing = PdfText::MissingInOrder(
        text, {"Safety Fitness Rating Explanation",
               "Juniper Ridge Cartage Co",
               "This report lists the facts which were used to determine the Safety Fitness Rating",
               "A check mark",
               "identifies the range within which the data fell",
               "FACTOR 1: General (CFR Parts 387, 390)",
               "VIOLATIONS AFFECTING RATING POINTS",
               "S 387.7(a) 1 ( ) √ 0 Point = Satisfactory",
               "F 390.15(b) 1 ( ) 1 Point = Conditional",
               ">1 Point = Unsatisfactory",
               "TOTAL POINTS: 0 = SATISFACTORY",
               "FACTOR 2: Driver Qualification (CFR Parts 382, 383, 391)",
               "F+ 391.51(a) 1 (C)",
               "√ 1 Point = Conditional",
               "TOTAL POINTS: 1 = CONDITIONAL",
               "FACTOR 3: Operational/Driving (CFR Parts 392, 395)",
               "F 392.2 1 (A)",
               "F 395.8(a) 2 (A)",
               "√ >1 Point = Unsatisfactory",
               "TOTAL POINTS: 2 = UNSATISFACTORY",
               "FACTOR 4: Vehicle/Maintenance (CFR Parts 393, 396, Performance Data (OOS%))",
               "F 396.3(a)(1) 1 (C)",
               "TOTAL POINTS: 1 & 33.3% OOS = CONDITIONAL (see chart)",
               "Out-of-Service (OOS) Percentage: 33.3",
               "Fewer than 3 Inspections 3 or more Inspections",
               "OOS Less than 34%",
               "√ Conditional",
               "OOS 34% or Higher",
               "FACTOR 5: Hazardous Material (CFR Parts 397, 171, 172, 173, 177, 180)",
               "Not Applicable - Not a carrier of Hazardous Material",
               "NONE",
               "FACTOR 6: Accident (Recordable Accident Rate)",
               "(2 X 1,000,000) ÷ 1,250,000 = 1.60 = UNSATISFACTORY",
               "√ >1.500 = Unsatisfactory",
               "OVERALL SAFETY FITNESS RATING = UNSATISFACTORY",
               "Factors rated Unsatisfactory: 2",
               "Factors rated Conditional: 2",
               "FORMULA TO CALCULATE THE OVERALL SAFETY FITNESS RATING",
               "√ 2 or more any Unsatisfactory"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // The absent texts are searched in the squeezed form, as in settingsChooseTheSentence, so both
    // tests look for the state sentence in the same kind of text.
    const QString squeezed = PdfText::Squeezed(text);
    // The federal-only sentence, the footnote and the other factor 5 texts stay out.
    for (const QString absent :
         {"federal equivalent section number", "*Accident rates over 999.99", "URBAN CARRIER"})
        QVERIFY2(!squeezed.contains(absent), qPrintable(absent));
    QVERIFY(!squeezed.contains("Factor Rating Cannot be Less Than Satisfactory"));
    // Factors 1 to 4 print one total each. Factor 6 ends in its rate line, which does not carry
    // these words.
    QCOMPARE(squeezed.count("TOTAL POINTS:"), 4);  // factor 5 hides its total
    QVERIFY(m_s->messages.isEmpty());
}

// The class is defined in this source file, so the generated moc code has to be included after it
// for the slots to be found.
QTEST_MAIN(TestRatingExplanation)
#include "tst_ratingexplanation.moc"
