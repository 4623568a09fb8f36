/*
 * Qt Test suite that pins down how a carrier review is judged: which violations get marked, how
 * the marks are counted per factor, how six factor results combine into one rating, and when a
 * review gets no rating at all. Most tests come in pairs, a data slot that fills a table and a
 * slot of the same name that runs once per row. Each run builds its own review, changes the few
 * fields its row is about, calls one rating function and compares the fields written back. Dialogs
 * are replaced by a scripted recorder, so questions and messages are compared as plain text. The
 * last tests run the whole chain of marking, counting and rating in one call.
 */
#include <QTest>

#include "app/data/RavloHelpers.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "review/SafetyRating.h"

using namespace rating;

namespace {

// Records every message and answers with the scripted button indexes (0 once
// the script runs out).
struct FakeDialog {
    QStringList texts;
    QStringList captions;
    QList<int> answers;
    // The returned callable captures this, so the FakeDialog must outlive every call made through
    // it. The tests keep it as a local in the same scope as the call.
    MessageDialog fn() {
        return
            [this](const QString& text, const QString& caption, MessageIcon, const QStringList&) {
                texts << text;
                captions << caption;
                // Answers are used up from the front, one per message. The fallback 0 is the first
                // button, which the missing-data questions treat as Yes, cancel, so an unscripted
                // question of that kind makes the calculation return false instead of passing
                // unnoticed.
                return answers.isEmpty() ? 0 : answers.takeFirst();
            };
    }
};

// The initializers follow the field order rateFed, rateStateHM, rateStateNonHM, includeStateCA.
// The last one stays off so that an interstate review is still marked by the federal-only method.
RatingSettings allRated() {
    return {true, true, true, false};
}

// An interstate hazardous-materials carrier's compliance review with enough
// data that the rating asks nothing.
RatingReview ratableReview() {
    RatingReview r;
    r.revType = "C";
    // This operation makes factor 5 count. Tests that clear it without setting carOper2 get "N"
    // for that factor instead of a result.
    r.carOper4 = "X";
    // The two ticks confirm that having no inspections and no accidents is intended. Without them
    // the zero counts would raise the questions tested in missingInspectionsAndAccidents.
    r.noInspection = "1";
    r.noAccident = "1";
    // Index i holds factor i + 1. Only factors 1 to 5 have counts, because factor 6 is judged from
    // accidents and miles. The fields are optional, so they are set to a real zero here rather
    // than left without a value.
    for (int i = 0; i < 5; ++i) {
        r.acute[i] = 0;
        r.critical[i] = 0;
    }
    return r;
}

// "vkey|fedstate|source|modified|discovered|checked|critical"
QList<RatingViolation> violations(const QStringList& specs) {
    QList<RatingViolation> rows;
    for (const QString& spec : specs) {
        const QStringList p = spec.split('|');
        RatingViolation v;
        // value() returns an empty string for an index past the end and toInt() turns an empty
        // string into 0, so a spec may leave out trailing fields. "390.1|F|US||1|1" gives an
        // unchanged row, one discovered of one checked, with no mark yet.
        v.vkey = p.value(0);
        v.fedState = p.value(1);
        v.source = p.value(2);
        v.modDesc = p.value(3);
        v.discovered = p.value(4).toInt();
        v.checked = p.value(5).toInt();
        v.critical = p.value(6);
        rows << v;
    }
    return rows;
}

// Marks come back in row order, so an expected list also proves that marking did not reorder the
// rows.
QStringList marks(const QList<RatingViolation>& rows) {
    QStringList m;
    for (const RatingViolation& v : rows) m << v.critical;
    return m;
}

QString factors(const RatingReview& r) {
    QString s;
    // An empty result becomes "-" so that each character keeps its factor's position. A review
    // whose six factors were cleared reads "------".
    for (const QString& f : r.factor) s += f.isEmpty() ? QStringLiteral("-") : f;
    return s;
}

// Pairs of violation key and federal mark, "A" for acute and "C" for critical. 396.1 is listed
// with an empty mark on purpose, to show that being listed is not enough to be marked. Keys such
// as 999.1 are left out to cover the unlisted case.
const FederalMarks kFederal{
    {"390.1", "A"}, {"395.8", "C"}, {"391.45", "C"}, {"396.1", ""}, {"393.9", "A"}};

}  // namespace

// Qt Test runs each private slot as a test and calls the slot with the _data suffix first to get
// its rows. A new pair must keep that naming, and the column names and types must match the QFETCH
// lines, or the fetch fails at run time.
class TestRating : public QObject {
    Q_OBJECT
private slots:
    void settingsDefaultToFalse();
    void factorOfViolationKey_data();
    void factorOfViolationKey();
    void fitnessFactorByCount_data();
    void fitnessFactorByCount();
    void factor4OutOfService_data();
    void factor4OutOfService();
    void accidentFactor_data();
    void accidentFactor();
    void overallRating_data();
    void overallRating();
    void auditResult_data();
    void auditResult();
    void stateInclusiveMarking_data();
    void stateInclusiveMarking();
    void federalMarking_data();
    void federalMarking();
    void markingMethod_data();
    void markingMethod();
    void countFactorViolations();
    void unfitRule_data();
    void unfitRule();
    void ratability_data();
    void ratability();
    void everyUnratableReviewIsExplained();
    void explainShowsOnlyWhenAsked();
    void passengerAndPlacardGuards_data();
    void passengerAndPlacardGuards();
    void missingInspectionsAndAccidents_data();
    void missingInspectionsAndAccidents();
    void rateReviewClearsUnratable();
    void rateReviewMarksCountsAndRates();
    void clearRatingAndPartsChanged_data();
    void clearRatingAndPartsChanged();
};

// Covers a present key, a key that is not written at all, a value that is not a number and an
// explicit zero. Only RateFed, written as "1", may come back true.
void TestRating::settingsDefaultToFalse() {
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    {
        // The inner scope destroys the writer before the settings are loaded, so load() does not
        // run while this object still has the file in use.
        IniFile ini(dir.filePath("Ravlo.ini"));
        ini.writeString("Rating", "RateFed", "1");
        ini.writeString("Rating", "IncludeStateCA", "yes");  // not a number: default
        ini.writeString("Rating", "RateStateNonHM", "0");
    }
    CloseCachedIni();
    const RatingSettings s = RatingSettings::load();
    // Called again after loading, while the temporary folder still exists. The folder is deleted
    // when dir goes out of scope at the end of the test.
    CloseCachedIni();
    QCOMPARE(s.rateFed, true);
    QCOMPARE(s.rateStateHM, false);
    QCOMPARE(s.rateStateNonHM, false);
    QCOMPARE(s.includeStateCA, false);
}

void TestRating::factorOfViolationKey_data() {
    QTest::addColumn<QString>("vkey");
    QTest::addColumn<int>("factor");
    // The part number, the three digits before the dot, selects the factor. Factor 0 means the key
    // belongs to none. Its rows 394, 178 and 398 lie beside or between rated parts, so a mapping
    // by simple ranges such as 392 to 396 would fail here.
    const QList<QPair<int, QStringList>> table{{1, {"387", "390"}},
                                               {2, {"382", "383", "391"}},
                                               {3, {"392", "395"}},
                                               {4, {"393", "396"}},
                                               {5, {"171", "172", "173", "177", "180", "397"}},
                                               {0, {"394", "178", "398"}}};
    for (const auto& [factor, parts] : table)
        for (const QString& part : parts)
            QTest::newRow(qPrintable(part)) << part + ".11(a)" << factor;
    // Keys without three leading digits must give 0 rather than a factor guessed from the digits
    // that are there.
    QTest::newRow("letters") << "39A.1" << 0;
    QTest::newRow("short") << "39" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestRating::factorOfViolationKey() {
    QFETCH(QString, vkey);
    QFETCH(int, factor);
    QCOMPARE(FactorOfViolationKey(vkey), factor);
}

void TestRating::fitnessFactorByCount_data() {
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("acute");
    QTest::addColumn<int>("critical");
    QTest::addColumn<QString>("expected");
    // The same five cases run for every counted factor. Acute and critical violations weigh the
    // same: a sum of 0 gives "S", 1 gives "C" and 2 gives "U". Factor 4 fits this table because
    // the base review has no inspections.
    for (int f = 1; f <= 5; ++f) {
        QTest::addRow("factor %d none", f) << f << 0 << 0 << "S";
        QTest::addRow("factor %d one acute", f) << f << 1 << 0 << "C";
        QTest::addRow("factor %d one critical", f) << f << 0 << 1 << "C";
        QTest::addRow("factor %d acute and critical", f) << f << 1 << 1 << "U";
        QTest::addRow("factor %d two critical", f) << f << 0 << 2 << "U";
    }
}

void TestRating::fitnessFactorByCount() {
    QFETCH(int, factor);
    QFETCH(int, acute);
    QFETCH(int, critical);
    QFETCH(QString, expected);
    RatingReview r = ratableReview();
    // Factors are numbered from 1 in the table but stored from index 0.
    r.acute[factor - 1] = acute;
    r.critical[factor - 1] = critical;
    FakeDialog d;
    QVERIFY(ComputeFitnessRating(r, d.fn()));
    QCOMPARE(r.factor[factor - 1], expected);
    // A review with both boxes ticked must be rated without any message, which also shows that the
    // base review really asks nothing.
    QVERIFY(d.texts.isEmpty());
}

// Factor 4 depends on vehicles out of service as well as on violations. From three inspections on,
// the out-of-service share sets the starting result and violations can lower it by one step. Below
// three the share is ignored and the violation count decides as for the other factors.
void TestRating::factor4OutOfService_data() {
    QTest::addColumn<int>("inspSite");
    QTest::addColumn<int>("inspZolta");
    QTest::addColumn<int>("oosSite");
    QTest::addColumn<int>("oosZolta");
    QTest::addColumn<int>("violations");  // factor-4 acute count
    QTest::addColumn<QString>("fitness");
    QTest::addColumn<QString>("audit");  // with one failed critical question more
    // One of three is about 33.3 percent, under the 34 percent limit, so the start is "S". In the
    // audit the extra failed critical question scores 1, below the 3 points that fail a factor.
    QTest::newRow("1 of 3 out, none") << 3 << 0 << 1 << 0 << 0 << "S"
                                      << "P";
    // The site and inspZolta counts are added before the share is taken: 2 + 1 inspections and 1 +
    // 1 out of service make 66.7 percent. The fitness result starts at "C", and the audit score
    // becomes 2, which still passes.
    QTest::newRow("2 of 3 out, none") << 2 << 1 << 1 << 1 << 0 << "C"
                                      << "P";
    QTest::newRow("2 of 3 out, one") << 3 << 0 << 2 << 0 << 1 << "U"
                                     << "F";
    // A good share softens the violations. Two acute ones would give "U" by count alone but lower
    // "S" only to "C" here. The audit has no such relief: 3 points for two acute and 1 for the
    // critical question make 4.
    QTest::newRow("1 of 3 out, two") << 0 << 3 << 0 << 1 << 2 << "C"
                                     << "F";
    // 17 of 50 is exactly 34 percent. The fitness limit includes that value, so the result is
    // already "C" without a violation.
    QTest::newRow("exactly 34%, none") << 50 << 0 << 17 << 0 << 0 << "C"
                                       << "P";
    // The two methods differ at the limit. The fitness result treats 34 percent as too high, while
    // the audit adds its point only above it: 1.5 + 1 stays at 2.5 and passes, where an added
    // point would make 3.5 and fail.
    QTest::newRow("exactly 34%, one") << 50 << 0 << 17 << 0 << 1 << "U"
                                      << "P";
    QTest::newRow("35%, one") << 20 << 0 << 7 << 0 << 1 << "U"
                              << "F";
    // With two inspections even a share of 100 percent has no effect, and no violations means "S".
    QTest::newRow("2 inspections both out, none") << 2 << 0 << 2 << 0 << 0 << "S"
                                                  << "P";
    // The count rule applies again below three inspections, so two violations give "U". The audit
    // score is 3 + 1 = 4 from the questions alone.
    QTest::newRow("2 inspections, two") << 1 << 1 << 0 << 0 << 2 << "U"
                                        << "F";
}

void TestRating::factor4OutOfService() {
    QFETCH(int, inspSite);
    QFETCH(int, inspZolta);
    QFETCH(int, oosSite);
    QFETCH(int, oosZolta);
    QFETCH(int, violations);
    QFETCH(QString, fitness);
    QFETCH(QString, audit);
    RatingReview r = ratableReview();
    r.inspSite = inspSite;
    r.inspZolta = inspZolta;
    r.oosSite = oosSite;
    r.oosZolta = oosZolta;
    // Index 3 is factor 4. The violations are entered as acute, but for the fitness result
    // critical ones would weigh the same.
    r.acute[3] = violations;
    FakeDialog d;
    QVERIFY(ComputeFitnessRating(r, d.fn()));
    QCOMPARE(r.factor[3], fitness);

    // The audit scores 1.5 per acute and 1 per critical question; one failed
    // critical question more makes 35 % with one acute question score 3.5.
    QList<AuditAnswer> answers{{"4", "C", "0", "0"}};
    for (int i = 0; i < violations; ++i) answers << AuditAnswer{"4", "A", "0", "0"};
    // The audit uses a fresh review so that no result of the fitness calculation can carry over.
    // Its counts come from the answers, so acute[3] is not set.
    RatingReview a = ratableReview();
    a.revType = "A";
    a.inspSite = inspSite;
    a.inspZolta = inspZolta;
    a.oosSite = oosSite;
    a.oosZolta = oosZolta;
    QVERIFY(ComputeAuditResult(a, answers));
    QCOMPARE(a.factor[3], audit);
}

// The rate is accidents times 1,000,000 divided by miles. It is unsatisfactory from 1.501 with
// long-haul drivers and from 1.701 without. The comparison uses the unrounded rate, while the
// stored one is rounded and capped.
void TestRating::accidentFactor_data() {
    QTest::addColumn<double>("accidents");
    QTest::addColumn<double>("miles");
    QTest::addColumn<double>("longHaulDrivers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("stored");
    // A single accident does not make the factor unsatisfactory, even though its rate of 10 is far
    // above both limits. The rate is stored all the same.
    QTest::newRow("1 in 100,000 miles") << 1.0 << 100000.0 << 3.0 << "S" << 10.0;
    // 2,000,000 / 1,332,445 is just over 1.501, so it reaches the long-haul limit. The next row
    // has the same rate without long-haul drivers and stays under 1.701.
    QTest::newRow("2 in 1,332,445, long haul") << 2.0 << 1332445.0 << 1.0 << "U" << 1.5;
    QTest::newRow("2 in 1,332,445, local") << 2.0 << 1332445.0 << 0.0 << "S" << 1.5;
    // 1501 accidents in a thousand million miles give exactly 1.501, and the limit itself counts
    // as unsatisfactory. It is stored as 1.5, just like the passing rate in the next row, so the
    // stored value must not be used to judge the factor.
    QTest::newRow("exactly 1.501, long haul") << 1501.0 << 1e9 << 1.0 << "U" << 1.5;
    QTest::newRow("just below 1.501") << 1500.0 << 1e9 << 1.0 << "S" << 1.5;
    QTest::newRow("exactly 1.701, local") << 1701.0 << 1e9 << 0.0 << "U" << 1.7;
    QTest::newRow("just below 1.701, local") << 1700.0 << 1e9 << 0.0 << "S" << 1.7;
    // The true rate is 1500, but the stored value stops at 999.99. The cap does not change the
    // result.
    QTest::newRow("1500 per million capped") << 1500.0 << 1e6 << 0.0 << "U" << 999.99;
    // Zero miles must not lead to a division. The rate is stored as 0 and the factor is
    // satisfactory, even with five accidents.
    QTest::newRow("no miles") << 5.0 << 0.0 << 1.0 << "S" << 0.0;
    QTest::newRow("no accidents") << 0.0 << 5000.0 << 1.0 << "S" << 0.0;
}

void TestRating::accidentFactor() {
    QFETCH(double, accidents);
    QFETCH(double, miles);
    QFETCH(double, longHaulDrivers);
    QFETCH(QString, expected);
    QFETCH(double, stored);
    RatingReview r = ratableReview();
    r.accident = accidents;
    r.mileTot = miles;
    r.drsOver = longHaulDrivers;
    FakeDialog d;
    QVERIFY(ComputeFitnessRating(r, d.fn()));
    QCOMPARE(r.factor[5], expected);
    // The rate is optional, so reading it here relies on the calculation having stored a value,
    // including 0 when there are no miles or accidents.
    QCOMPARE(*r.accPrate1, stored);

    // The copy keeps its compliance type, because ComputeAuditResult is called directly and does
    // the audit calculation anyway. With no answers given, the accident limits are tested on their
    // own, and "U" must become "F" at the same rates.
    RatingReview a = r;
    QVERIFY(ComputeAuditResult(a, {}));
    QCOMPARE(a.factor[5], expected == "U" ? QString("F") : QString("P"));
    QCOMPARE(*a.accPrate1, stored);
}

// The rating depends on how many factors are "U" and how many are "C", whichever factors they are.
// Without a "U", up to two "C" give "S" and three give "C". With one "U", up to two "C" give "C"
// and three give "U". Two "U" are enough for "U".
void TestRating::overallRating_data() {
    QTest::addColumn<QString>("factorResults");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all satisfactory") << "SSSSSS"
                                      << "S";
    QTest::newRow("two conditional") << "CSCSSS"
                                     << "S";
    QTest::newRow("three conditional") << "CCCSSS"
                                       << "C";
    QTest::newRow("one unsatisfactory") << "SUSSSS"
                                        << "C";
    QTest::newRow("one U two C") << "UCCSSS"
                                 << "C";
    QTest::newRow("one U three C") << "UCCCSS"
                                   << "U";
    QTest::newRow("accident U three C") << "CCCSSU"
                                        << "U";
    QTest::newRow("two unsatisfactory") << "USSSSU"
                                        << "U";
}

void TestRating::overallRating() {
    QFETCH(QString, factorResults);
    QFETCH(QString, expected);
    RatingReview r = ratableReview();
    // The position in "SCU" is the number of acute violations that produces that letter, so "C"
    // becomes 1 and "U" becomes 2.
    for (int i = 0; i < 5; ++i) r.acute[i] = QString("SCU").indexOf(factorResults.at(i));
    if (factorResults.at(5) == 'U') {
        // Two accidents in 1000 miles are 2000 per million, over both limits, so factor 6 is "U"
        // with or without long-haul drivers.
        r.accident = 2;
        r.mileTot = 1000;
    }
    FakeDialog d;
    QVERIFY(ComputeFitnessRating(r, d.fn()));
    // Checked before the rating, so that a failure tells whether the setup gave other factors than
    // planned or the factors were combined wrongly.
    QCOMPARE(factors(r), factorResults);
    QCOMPARE(r.pRating, expected);
}

// Each failed acute question scores 1.5 and each failed critical one 1, and a factor fails from 3
// points. The audit as a whole fails once three factors have failed.
void TestRating::auditResult_data() {
    // Answers "factor:critical:badanswer:answer".
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("operation");  // CAROPER4, CAROPER2, CAROPER2 in MX or none
    QTest::addColumn<QString>("expected");   // FACTOR1..6 and P_RATING
    QTest::addColumn<QList<int>>("counts");  // FACTOR1_A, FACTOR1_C, ... FACTOR5_C
    // Ten zeros are an acute and a critical count for each of the five counted factors.
    const QList<int> none(10, 0);
    QTest::newRow("nothing failed") << QStringList{"1:A:0:1", "2:C:1:0"} << "4"
                                    << "PPPPPP P" << none;
    // Two acute questions score exactly 3, which already fails. One acute and one critical in the
    // next row score 2.5 and pass, though both are still counted.
    QTest::newRow("two acute fail a factor")
        << QStringList{"2:A:0:0", "2:A:0:0"} << "4"
        << "PFPPPP P" << QList<int>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("acute and critical pass")
        << QStringList{"3:A:0:0", "3:C:1:1"} << "4"
        << "PPPPPP P" << QList<int>{0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    QTest::newRow("three critical fail") << QStringList{"1:C:0:0", "1:C:0:0", "1:C:0:0"} << "4"
                                         << "FPPPPP P" << QList<int>{0, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("two failed factors pass")
        << QStringList{"1:A:0:0", "1:A:0:0", "2:C:0:0", "2:C:0:0", "2:C:0:0"} << "4"
        << "FFPPPP P" << QList<int>{2, 0, 0, 3, 0, 0, 0, 0, 0, 0};
    // Factors 1, 2 and 5 each reach 3 points. This is the smallest number of failed factors that
    // fails the audit, as the row before passes with two.
    QTest::newRow("three failed factors")
        << QStringList{"1:A:0:0", "1:A:0:0", "2:A:0:0", "2:A:0:0", "5:A:0:0", "5:A:0:0"} << "4"
        << "FFPPFP F" << QList<int>{2, 0, 2, 0, 0, 0, 0, 0, 2, 0};
    // The same answers as in the row before, without a hazmat operation. Factor 5 becomes "N" and
    // its answers are not even counted, so two failed factors remain and the audit passes.
    QTest::newRow("hazmat ignored without hazmat carrier")
        << QStringList{"1:A:0:0", "1:A:0:0", "2:A:0:0", "2:A:0:0", "5:A:0:0", "5:A:0:0"} << ""
        << "FFPPNP P" << QList<int>{2, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("intrastate hazmat counts")
        << QStringList{"5:C:0:0", "5:C:0:0", "5:C:0:0"} << "2"
        << "PPPPFP P" << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
    // An intrastate hazmat operation counts for factor 5 unless the country is MX. Then the factor
    // is "N" and its three failed questions leave no count.
    QTest::newRow("intrastate hazmat in Mexico")
        << QStringList{"5:C:0:0", "5:C:0:0", "5:C:0:0"} << "2MX"
        << "PPPPNP P" << none;
    // Factor 7, a factor that is not a number and questions without an acute or critical mark add
    // nothing. Enough of them are listed that counting them by mistake would show in the result.
    QTest::newRow("other factors and unmarked ignored")
        << QStringList{"7:A:0:0", "7:A:0:0", "1::0:0", "1::0:0", "x:A:0:0"} << "4"
        << "PPPPPP P" << none;
}

void TestRating::auditResult() {
    QFETCH(QStringList, answers);
    QFETCH(QString, operation);
    QFETCH(QString, expected);
    QFETCH(QList<int>, counts);
    RatingReview r = ratableReview();
    r.revType = "A";
    r.carOper4 = operation == "4" ? "X" : "";
    r.carOper2 = operation.startsWith("2") ? "X" : "";
    // Whatever follows the first character is the country: "2MX" gives MX, while "4" and the empty
    // operation give an empty country.
    r.country = operation.mid(1);
    r.factor[0] = "S";  // stale results go
    QList<AuditAnswer> rows;
    for (const QString& a : answers) {
        const QStringList p = a.split(':');
        // split() keeps empty parts, so "1::0:0" still has four fields and the unmarked question
        // can be indexed without running past the end.
        rows << AuditAnswer{p[0], p[1], p[2], p[3]};
    }
    QVERIFY(ComputeAuditResult(r, rows));
    QCOMPARE(factors(r) + " " + r.pRating, expected);
    QList<int> got;
    for (int i = 0; i < 5; ++i) got << *r.acute[i] << *r.critical[i];
    QCOMPARE(got, counts);
}

// This method judges all rows with the same key as one group. One row takes the main mark "A" or
// "C" and the other rows take "B" or "D", which are not counted later. A critical group needs at
// least two violations discovered and 10 percent of those checked, both taken over the whole
// group.
void TestRating::stateInclusiveMarking_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected");
    // The federal row gets the main mark although the state row comes first in the list.
    QTest::newRow("acute group over federal and state rows")
        << QStringList{"390.1|S|ST||1|1", "390.1|F|US||1|1"} << QStringList{"B", "A"};
    // One of ten is 10 percent, but a single discovered violation is not enough.
    QTest::newRow("critical 1 of 10 loses marks")
        << QStringList{"395.8|F|US||1|10"} << QStringList{""};
    // Two of twenty is exactly 10 percent and is kept. The state row adds nothing to the sums but
    // is marked along with its group.
    QTest::newRow("critical 2 of 20 keeps marks")
        << QStringList{"395.8|F|US||2|20", "395.8|S|ST||0|0"} << QStringList{"C", "D"};
    // Each row alone has only one violation. Together they make 2 of 10, or 20 percent, so both
    // keep a mark.
    QTest::newRow("critical 1 of 5 twice judged on sums")
        << QStringList{"395.8|F|US||1|5", "395.8|S|ST||1|5"} << QStringList{"C", "D"};
    // The lower side of the limit: 2 of 21 is about 9.5 percent.
    QTest::newRow("critical 2 of 21 loses marks")
        << QStringList{"395.8|F|US||2|21"} << QStringList{""};
    // With nothing checked there is no share to compute, and the mark stays. The federal-only
    // method decides the opposite way.
    QTest::newRow("critical nothing checked keeps mark")
        << QStringList{"391.45|F|US||0|0"} << QStringList{"C"};
    // A change takes a federal row out of the marking but not a state row, so the state row is
    // left to carry the main mark.
    QTest::newRow("changed federal row skipped, state row marked")
        << QStringList{"390.1|F|US|1|1|1", "390.1|S|ST|1|1|1"} << QStringList{"", "A"};
    // Marks already on the rows do not survive. The first two are cleared because the federal list
    // gives them no mark, and the old "B" is replaced by "A" as the row is alone in its group.
    QTest::newRow("unlisted and unmarked keys cleared")
        << QStringList{"999.1|F|US||1|1|A", "396.1|F|US||1|1|C", "393.9|F|XX||1|1|B"}
        << QStringList{"", "", "A"};
    // The rows of a group need not be next to each other, and the marks are written back at their
    // original positions.
    QTest::newRow("groups found in key order")
        << QStringList{"395.8|F|US||5|5", "390.1|F|US||1|1", "395.8|S|ST||0|0", "390.1|S|ST||1|1"}
        << QStringList{"C", "A", "D", "B"};
}

void TestRating::stateInclusiveMarking() {
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    QList<RatingViolation> v = violations(rows);
    MarkCriticalViolations(v, kFederal);
    QCOMPARE(marks(v), expected);
}

// The federal-only method judges each row by itself and uses only "A" and "C". A critical row
// needs at least two violations and more than 10 percent, where the state-inclusive method accepts
// exactly 10.
void TestRating::federalMarking_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("acute on every federal row, never B")
        << QStringList{"390.1|F|US||1|1", "390.1|F|XX||1|1"} << QStringList{"A", "A"};
    QTest::newRow("state rows never marked") << QStringList{"390.1|S|ST||1|1"} << QStringList{""};
    QTest::newRow("changed rows never marked")
        << QStringList{"390.1|F|US|1|1|1"} << QStringList{""};
    // Exactly 10 percent is dropped here but kept by the state-inclusive method. The next row,
    // with 3 of 20 or 15 percent, is kept.
    QTest::newRow("critical 2 of 20 dropped") << QStringList{"395.8|F|US||2|20"} << QStringList{""};
    QTest::newRow("critical 3 of 20 kept") << QStringList{"395.8|F|US||3|20"} << QStringList{"C"};
    // A share of 100 percent does not help when only one violation was discovered.
    QTest::newRow("critical 1 of 1 dropped") << QStringList{"395.8|F|US||1|1"} << QStringList{""};
    // Two violations with nothing checked give no share, so the mark is dropped without dividing
    // by zero.
    QTest::newRow("critical nothing checked dropped")
        << QStringList{"395.8|F|US||2|0"} << QStringList{""};
    // Summed, the rows would make 3 of 10 and both would qualify. Judged singly, the first has
    // only one violation and loses its mark.
    QTest::newRow("critical judged per row")
        << QStringList{"395.8|F|US||1|5", "395.8|F|XX||2|5"} << QStringList{"", "C"};
    QTest::newRow("stale mark cleared") << QStringList{"396.1|F|US||1|1|C"} << QStringList{""};
}

void TestRating::federalMarking() {
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    QList<RatingViolation> v = violations(rows);
    MarkFederalCriticalViolations(v, kFederal);
    QCOMPARE(marks(v), expected);
}

// State-inclusive marking is chosen by the setting, by a required permit, or for an intrastate
// review that is rated by a state preference. An interstate review does not switch to it through
// the state preferences.
void TestRating::markingMethod_data() {
    QTest::addColumn<bool>("includeStateCA");
    QTest::addColumn<QString>("permit");
    QTest::addColumn<bool>("interstate");
    QTest::addColumn<bool>("rateStateHM");
    QTest::addColumn<bool>("rateStateNonHM");
    QTest::addColumn<bool>("stateInclusive");
    QTest::newRow("setting") << true << "F" << true << false << false << true;
    QTest::newRow("permit") << false << "T" << true << false << false << true;
    QTest::newRow("intrastate, state HM rated") << false << "" << false << true << false << true;
    QTest::newRow("intrastate, state non-HM rated")
        << false << "" << false << false << true << true;
    QTest::newRow("intrastate, no state rating") << false << "" << false << false << false << false;
    QTest::newRow("interstate, state rated") << false << "" << true << true << true << false;
}

void TestRating::markingMethod() {
    QFETCH(bool, includeStateCA);
    QFETCH(QString, permit);
    QFETCH(bool, interstate);
    QFETCH(bool, rateStateHM);
    QFETCH(bool, rateStateNonHM);
    QFETCH(bool, stateInclusive);
    RatingReview r = ratableReview();
    r.carOper4.clear();
    // An intrastate review is ratable only by its own preference.
    (interstate ? r.shpOper1 : rateStateHM ? r.carOper2 : r.carOper3) = "X";
    r.permitRequired = permit;
    const RatingSettings s{true, rateStateHM, rateStateNonHM, includeStateCA};
    QCOMPARE(UsesStateInclusiveMarking(r, s), stateInclusive);

    // The rating marks by the same choice: a state row is marked only by the
    // state-inclusive method.
    QList<RatingViolation> v = violations({"390.1|S|ST||1|1"});
    RefreshCriticalMarks(r, s, v, kFederal);
    QCOMPARE(v[0].critical, stateInclusive ? QString("A") : QString());
}

void TestRating::countFactorViolations() {
    // Mixes countable rows with rows that must be ignored: secondary marks "B" and "D", a part
    // without a factor, a key with a letter in its part number and a row without a mark.
    QList<RatingViolation> v =
        violations({"395.8|F|US||0|0|C", "395.8|S|ST||0|0|D", "392.2|F|US||0|0|C",
                    "390.1|F|US||0|0|A", "390.1|S|ST||0|0|B", "394.1|F|US||0|0|C",
                    "39X.1|F|US||0|0|A", "172.1|S|ST||0|0|A", "393.9|F|US||0|0|"});
    RatingReview r;
    r.acute[1] = 7;  // stale counts are replaced
    CountFactorViolations(r, v);
    QList<int> got;
    for (int i = 0; i < 5; ++i) got << *r.acute[i] << *r.critical[i];
    // Values alternate between acute and critical per factor. Factor 3 has 3 critical because the
    // "C" on 395.8 counts twice and the one on 392.2 once, while the "D" row adds nothing. The
    // 172.1 row is counted for factor 5 although this review has no hazmat operation.
    QCOMPARE(got, (QList<int>{1, 0, 0, 0, 0, 3, 0, 0, 1, 0}));
}

// Passenger and placard answers "1" and "3" count as yes, and the other values used here as no.
// Both give code 3, passengers alone 1, placard alone 2 and neither 4. In a follow-up, any yes
// gives 8 and none gives 9. Reviews outside the rule get 6.
void TestRating::unfitRule_data() {
    QTest::addColumn<QString>("revType");
    QTest::addColumn<QString>("interstateOper");  // CAROPER1/CAROPER4/SHPOPER1
    QTest::addColumn<QString>("passengers");
    QTest::addColumn<QString>("placard");
    QTest::addColumn<QString>("followUp");
    QTest::addColumn<QString>("code");
    // A follow-up value of "0" is treated like an empty one, so the ordinary codes apply.
    QTest::newRow("both interstate") << "C"
                                     << "1"
                                     << "1"
                                     << "3"
                                     << "0"
                                     << "3";
    QTest::newRow("passengers only") << "G"
                                     << "4"
                                     << "3"
                                     << "2"
                                     << ""
                                     << "1";
    QTest::newRow("placard only") << "J"
                                  << "1"
                                  << "2"
                                  << "1"
                                  << ""
                                  << "2";
    QTest::newRow("neither") << "C"
                             << "4"
                             << "4"
                             << " "
                             << ""
                             << "4";
    // A follow-up no longer tells passengers and placard apart. This row and the next two all
    // expect 8.
    QTest::newRow("follow-up both") << "C"
                                    << "1"
                                    << "1"
                                    << "1"
                                    << "1"
                                    << "8";
    QTest::newRow("follow-up passengers") << "C"
                                          << "1"
                                          << "1"
                                          << "4"
                                          << "1"
                                          << "8";
    QTest::newRow("follow-up placard") << "C"
                                       << "1"
                                       << ""
                                       << "3"
                                       << "1"
                                       << "8";
    QTest::newRow("follow-up neither") << "C"
                                       << "4"
                                       << ""
                                       << ""
                                       << "1"
                                       << "9";
    // Audits and reviews without a type get 6 whatever the other answers are, even with all of
    // them set to yes.
    QTest::newRow("audit") << "A"
                           << "1"
                           << "1"
                           << "1"
                           << "1"
                           << "6";
    QTest::newRow("empty type") << ""
                                << "1"
                                << "1"
                                << "1"
                                << ""
                                << "6";
    // An interstate shipper alone does not bring the review under the rule. It takes one of the
    // two interstate carrier operations.
    QTest::newRow("shipper only") << "C"
                                  << "S"
                                  << "1"
                                  << "1"
                                  << "1"
                                  << "6";
    QTest::newRow("intrastate") << "C"
                                << ""
                                << "1"
                                << "1"
                                << "1"
                                << "6";
}

void TestRating::unfitRule() {
    QFETCH(QString, revType);
    QFETCH(QString, interstateOper);
    QFETCH(QString, passengers);
    QFETCH(QString, placard);
    QFETCH(QString, followUp);
    QFETCH(QString, code);
    RatingReview r;
    r.revType = revType;
    r.carOper1 = interstateOper == "1" ? "X" : "";
    r.carOper4 = interstateOper == "4" ? "X" : "";
    r.shpOper1 = interstateOper == "S" ? "X" : "";
    // The intrastate operation is set in every row to show that it neither brings a review under
    // the rule nor keeps it out.
    r.carOper3 = "X";
    r.unfitOvr15 = passengers;
    r.unfitPlac = placard;
    r.unfitFoll = followUp;
    SetUnfitRule(r);
    QCOMPARE(r.unfitRule, code);
}

// A review can be refused for its type, for being a terminal review, or because the preference
// that covers its operation is off. The settings are packed as bits, so 6 turns off only federal
// rating, 5 only state HM and 3 only state non-HM.
void TestRating::ratability_data() {
    QTest::addColumn<QString>("revType");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("operation");  // 1, 4, S (interstate), 2, 3 or none
    QTest::addColumn<int>("settings");       // bits: 1 RateFed, 2 RateStateHM, 4 RateStateNonHM
    QTest::addColumn<QString>("reasons");    // joined by "|", empty when rated
    QTest::newRow("compliance, interstate") << "C"
                                            << ""
                                            << "1" << 1 << "";
    // An audit is rated even with no operation and every preference off.
    QTest::newRow("audit, no operation") << "A"
                                         << ""
                                         << "" << 0 << "";
    QTest::newRow("terminal") << "C"
                              << "T"
                              << "1" << 7 << "Terminal Review";
    QTest::newRow("shipper type K") << "K"
                                    << ""
                                    << "1" << 7 << "Shipper Only Review Type";
    // Reasons add up, with the one for the review type ahead of the terminal one. The order
    // matters because the joined text is compared exactly.
    QTest::newRow("shipper type H, terminal")
        << "H"
        << "T"
        << "1" << 7 << "Shipper Only Review Type|Terminal Review";
    // All preferences are off here, yet only the type is reported. A review of a type that cannot
    // be rated is not also blamed on a preference.
    QTest::newRow("facility only") << "F"
                                   << ""
                                   << "1" << 0 << "CTFR Only Review Type";
    QTest::newRow("type N") << "N"
                            << ""
                            << "1" << 7 << "Non-Ratable Review Type";
    QTest::newRow("type I") << "I"
                            << ""
                            << "1" << 7 << "Non-Ratable Review Type";
    QTest::newRow("no type") << ""
                             << ""
                             << "1" << 7 << "Non-Ratable Review Type";
    QTest::newRow("federal not rated")
        << "G"
        << ""
        << "4" << 6 << "User selected preference not to rate federal reviews";
    QTest::newRow("interstate shipper not rated")
        << "J"
        << ""
        << "S" << 6 << "User selected preference not to rate federal reviews";
    QTest::newRow("state HM not rated")
        << "C"
        << ""
        << "2" << 5 << "User selected preference not to rate state HM reviews";
    // Only the state HM preference is on, which shows that an intrastate review does not depend on
    // the federal one.
    QTest::newRow("state HM rated") << "C"
                                    << ""
                                    << "2" << 2 << "";
    QTest::newRow("state non-HM not rated")
        << "C"
        << ""
        << "3" << 3 << "User selected preference not to rate state non HM reviews";
    QTest::newRow("state non-HM rated") << "C"
                                        << ""
                                        << "3" << 4 << "";
}

void TestRating::ratability() {
    QFETCH(QString, revType);
    QFETCH(QString, place);
    QFETCH(QString, operation);
    QFETCH(int, settings);
    QFETCH(QString, reasons);
    RatingReview r;
    r.revType = revType;
    r.place = place;
    r.carOper1 = operation == "1" ? "X" : "";
    r.carOper4 = operation == "4" ? "X" : "";
    r.shpOper1 = operation == "S" ? "X" : "";
    r.carOper2 = operation == "2" ? "X" : "";
    r.carOper3 = operation == "3" ? "X" : "";
    const RatingSettings s{bool(settings & 1), bool(settings & 2), bool(settings & 4), false};
    QCOMPARE(NoRatingReasons(r, s).join('|'), reasons);
    QCOMPARE(IsReviewRatable(r, s), reasons.isEmpty());
    FakeDialog d;
    // The return value is true when the review gets no rating, the reverse of IsReviewRatable.
    // With "RATINGEXPL" as the source the message is shown even if there was no earlier rating.
    QCOMPARE(ExplainNoRating(r, s, "RATINGEXPL", d.fn()), !reasons.isEmpty());
    if (!reasons.isEmpty())
        QCOMPARE(d.texts, QStringList{"This review will not receive a rating because:\r" +
                                      QString(reasons).replace('|', '\r')});
}

// Runs 12 types, 2 places, 32 sets of operations and 8 sets of preferences, 6144 reviews in all.
// It guards against a review being refused with an empty explanation. "Z" and the lowercase "c"
// stand in for types the rules do not know.
void TestRating::everyUnratableReviewIsExplained() {
    const QStringList types{"", "A", "C", "F", "G", "H", "I", "J", "K", "N", "Z", "c"};
    const QStringList opers{"", "X"};
    for (const QString& type : types)
        for (const QString& place : {QString(), QString("T")})
            for (int ops = 0; ops < 32; ++ops)
                for (int bits = 0; bits < 8; ++bits) {
                    RatingReview r;
                    r.revType = type;
                    r.place = place;
                    // Each of the five low bits of ops switches one operation on, so every
                    // combination occurs, including none and all together.
                    r.carOper1 = opers[ops & 1];
                    r.carOper2 = opers[(ops >> 1) & 1];
                    r.carOper3 = opers[(ops >> 2) & 1];
                    r.carOper4 = opers[(ops >> 3) & 1];
                    r.shpOper1 = opers[(ops >> 4) & 1];
                    const RatingSettings s{bool(bits & 1), bool(bits & 2), bool(bits & 4), false};
                    FakeDialog d;
                    const bool unrated = ExplainNoRating(r, s, "RATINGEXPL", d.fn());
                    QCOMPARE(unrated, !IsReviewRatable(r, s));
                    QCOMPARE(d.texts.size(), unrated ? 1 : 0);
                    if (unrated)
                        QVERIFY(d.texts[0].count('\r') >= 1);
                }
}

void TestRating::explainShowsOnlyWhenAsked() {
    RatingReview r;
    r.revType = "K";
    FakeDialog d;
    // From another source, and with no earlier rating to lose, the review is still reported as
    // unrated but the user is not interrupted.
    QVERIFY(ExplainNoRating(r, {}, "PARTB", d.fn()));
    QVERIFY(d.texts.isEmpty());

    // An existing rating changes that: the message now appears for the same source and adds that
    // the earlier rating has been erased.
    r.pRating = "S";
    QVERIFY(ExplainNoRating(r, {}, "PARTB", d.fn()));
    QCOMPARE(d.texts, QStringList{"This review will not receive a rating because:\rShipper Only "
                                  "Review Type\r\rA previous rating on this review has been "
                                  "erased."});
    QCOMPARE(d.captions, QStringList{"Information"});
}

// Two unanswered questions stop the rating with an error. The passenger question applies only with
// passenger cargo, and the placard question only with a hazmat operation.
void TestRating::passengerAndPlacardGuards_data() {
    QTest::addColumn<bool>("passengerCargo");
    QTest::addColumn<QString>("passengers");
    QTest::addColumn<QString>("hmOper");  // "2", "4" or none
    QTest::addColumn<QString>("placard");
    QTest::addColumn<QString>("message");  // empty when the rating goes on
    const QString passengerMsg =
        "This report cannot be printed until the\r\nPassenger question on the Cargo/HM Page\r\nis "
        "answered.";
    const QString placardMsg =
        "This report cannot be printed until the\r\nPlacard question on the Cargo/HM Page of Part "
        "A\r\nis answered.";
    QTest::newRow("passengers unanswered") << true << ""
                                           << ""
                                           << "" << passengerMsg;
    QTest::newRow("passengers answered") << true << "4"
                                         << ""
                                         << ""
                                         << "";
    QTest::newRow("no passenger cargo") << false << ""
                                        << ""
                                        << ""
                                        << "";
    QTest::newRow("placard blank, interstate HM") << false << ""
                                                  << "4"
                                                  << " " << placardMsg;
    QTest::newRow("placard blank, intrastate HM") << false << ""
                                                  << "2"
                                                  << " " << placardMsg;
    // Only a blank, a single space, stops the rating. An empty placard value lets it go on, unlike
    // the passenger question, where empty means unanswered.
    QTest::newRow("placard empty") << false << ""
                                   << "4"
                                   << ""
                                   << "";
    QTest::newRow("placard blank, no HM") << false << ""
                                          << ""
                                          << " "
                                          << "";
    // Both questions are open, but only the passenger message is shown. The first failure ends the
    // check.
    QTest::newRow("passengers checked first") << true << ""
                                              << "4"
                                              << " " << passengerMsg;
}

void TestRating::passengerAndPlacardGuards() {
    QFETCH(bool, passengerCargo);
    QFETCH(QString, passengers);
    QFETCH(QString, hmOper);
    QFETCH(QString, placard);
    QFETCH(QString, message);
    RatingReview r = ratableReview();
    r.carOper4 = hmOper == "4" ? "X" : "";
    r.carOper2 = hmOper == "2" ? "X" : "";
    // Keeps the carrier interstate in the rows without a hazmat operation.
    r.carOper1 = "X";
    r.hasPassengerCargo = passengerCargo;
    r.unfitOvr15 = passengers;
    r.unfitPlac = placard;
    FakeDialog d;
    QCOMPARE(ComputeFitnessRating(r, d.fn()), message.isEmpty());
    QCOMPARE(d.texts, message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(d.captions, QStringList{"Error"});
        // A stopped calculation must not leave a rating behind on the review.
        QVERIFY(r.pRating.isEmpty());
    }
}

// The answer given is whether to cancel, so 1, No, is the one that continues. The questions column
// is a bit set, which allows 3 to mean that both were asked in order.
void TestRating::missingInspectionsAndAccidents_data() {
    QTest::addColumn<QString>("noInspection");
    QTest::addColumn<int>("inspections");
    QTest::addColumn<QString>("noAccident");
    QTest::addColumn<double>("accidents");
    QTest::addColumn<double>("miles");
    QTest::addColumn<QList<int>>("answers");  // 0 Yes (cancel), 1 No (go on)
    QTest::addColumn<int>("questions");       // 1 inspections, 2 accidents, 3 both
    QTest::addColumn<bool>("result");
    // One accident in 10 miles is a huge rate, but a single accident leaves factor 6 satisfactory,
    // so the expected rating is still "S".
    QTest::newRow("nothing missing") << "" << 1 << "" << 1.0 << 10.0 << QList<int>{} << 0 << true;
    QTest::newRow("ticked boxes") << "1" << 0 << "1" << 0.0 << 10.0 << QList<int>{} << 0 << true;
    QTest::newRow("no inspections, cancel")
        << "" << 0 << "1" << 0.0 << 0.0 << QList<int>{0} << 1 << false;
    QTest::newRow("no inspections, go on")
        << "" << 0 << "1" << 0.0 << 0.0 << QList<int>{1} << 1 << true;
    QTest::newRow("no accidents, cancel")
        << "1" << 0 << "" << 0.0 << 10.0 << QList<int>{0} << 2 << false;
    // Without miles no accident rate can be worked out, and the accident question is not asked.
    QTest::newRow("no accidents without miles")
        << "1" << 0 << "" << 0.0 << 0.0 << QList<int>{} << 0 << true;
    QTest::newRow("both, go on") << "" << 0 << "" << 0.0 << 10.0 << QList<int>{1, 1} << 3 << true;
    // Cancelling at the inspection question must skip the accident question, though its conditions
    // are met too.
    QTest::newRow("first cancel stops")
        << "" << 0 << "" << 0.0 << 10.0 << QList<int>{0} << 1 << false;
}

void TestRating::missingInspectionsAndAccidents() {
    QFETCH(QString, noInspection);
    QFETCH(int, inspections);
    QFETCH(QString, noAccident);
    QFETCH(double, accidents);
    QFETCH(double, miles);
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);
    QFETCH(bool, result);
    const QString inspectionQ =
        "The vehicle inspection information is used in the\rrating methodology.  There are no "
        "vehicle inspections listed\rin Part A.\r\rDo you want to cancel the report and change "
        "this information?";
    const QString accidentQ =
        "The total number of recordable accidents is used in the rating/scoring \rmethodology.  "
        "There are no recordable accidents listed in Part A.\r\rDo you want to cancel the report "
        "and change this information?";
    // The empty type runs the fitness rating and "A" the audit. Both must ask the same questions
    // in the same order, and they differ only in the letter for a good result.
    for (const QString& type : {QString(), QString("A")}) {
        RatingReview r = ratableReview();
        r.noInspection = noInspection;
        r.inspZolta = inspections;
        r.noAccident = noAccident;
        r.accident = accidents;
        r.mileTot = miles;
        FakeDialog d;
        d.answers = answers;
        QCOMPARE(RunRatingMethod(type, r, {}, d.fn()), result);
        QStringList asked;
        if (questions & 1)
            asked << inspectionQ;
        if (questions & 2)
            asked << accidentQ;
        QCOMPARE(d.texts, asked);
        // A cancelled run leaves the rating empty, and one that went on must have stored a rating.
        QCOMPARE(r.pRating.isEmpty(), !result);
        if (result)
            QCOMPARE(r.pRating, type == "A" ? QString("P") : QString("S"));
    }
}

// Starts from a review full of earlier results and makes it a terminal review, so that anything
// left behind would show.
void TestRating::rateReviewClearsUnratable() {
    RatingReview r = ratableReview();
    r.place = "T";
    r.factor = {"S", "S", "S", "S", "N", "S"};
    r.pRating = "S";
    r.accPrate1 = 1.0;
    r.dateTime = "2612140930";
    r.sB = "P";
    QList<RatingViolation> v = violations({"390.1|F|US||1|1|A"});
    FakeDialog d;
    // Returns true although no rating was given. False is the outcome when a question or an
    // unanswered field stops the calculation, so having no rating is not treated as a failure.
    QVERIFY(RateReview(r, v, kFederal, allRated(), d.fn()));
    QCOMPARE(marks(v), QStringList{""});
    QCOMPARE(factors(r), QString("------"));
    // The counts and the accident rate end up without a value rather than at zero, so a cleared
    // review can be told from one that was counted and had no violations.
    QVERIFY(r.pRating.isEmpty() && !r.accPrate1 && r.dateTime.isEmpty() && !r.acute[0]);
    QCOMPARE(r.sB, QString("C"));
    // The rule code is set even for an unrated review. This one has an interstate hazmat operation
    // with neither question answered, which gives 4.
    QCOMPARE(r.unfitRule, QString("4"));

    // Always rates, whatever the ratability.
    QVERIFY(RateReview(r, v, kFederal, allRated(), d.fn(), true));
    QCOMPARE(marks(v), QStringList{"A"});
    QCOMPARE(r.pRating, QString("S"));
}

void TestRating::rateReviewMarksCountsAndRates() {
    RatingReview r = ratableReview();
    // Replaces the hazmat operation by the other interstate one, which takes factor 5 out of the
    // rating.
    r.carOper4.clear();
    r.carOper1 = "X";
    r.inspSite = 3;
    r.oosSite = 2;
    // An out-of-service count without a value must be taken as zero in the sum, and the
    // calculation stores that zero.
    r.oosZolta = std::nullopt;
    QList<RatingViolation> v =
        violations({"395.8|F|US||5|10", "395.8|S|ST||0|0", "390.1|F|US||1|1", "393.9|F|US||1|1"});
    FakeDialog d;
    QVERIFY(RateReview(r, v, kFederal, allRated(), d.fn()));
    QCOMPARE(marks(v), (QStringList{"C", "", "A", "A"}));  // federal-only method
    // Factor 1 has one acute violation. Factor 3 has one mark on 395.8 that counts twice. Factor 4
    // starts at "C" with 2 of 3 vehicles out of service and drops to "U" through 393.9. Factor 5
    // does not apply, and there are no accidents.
    QCOMPARE(factors(r), QString("CSUUNS"));
    QCOMPARE(r.pRating, QString("U"));  // two "U"
    QCOMPARE(*r.critical[2], 2);
    QCOMPARE(*r.acute[4], 0);
    QCOMPARE(*r.oosZolta, 0);
    QCOMPARE(r.unfitRule, QString("4"));
}

// The status strings join three one-letter fields. ClearRating and MarkPartsChanged are each run
// from the same starting state, so the last two columns do not build on each other.
void TestRating::clearRatingAndPartsChanged_data() {
    QTest::addColumn<QString>("revType");
    QTest::addColumn<QString>("revType2");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("before");       // S_A S_B S_EXPL
    QTest::addColumn<QString>("afterClear");   // the same after ClearRating
    QTest::addColumn<QString>("afterChange");  // after MarkPartsChanged
    QTest::addColumn<bool>("stamped");
    // Clearing resets the second status to "C". Changing part A resets the first one as well and
    // stamps the review, while the third keeps its letter.
    QTest::newRow("compliance, part A") << "C"
                                        << ""
                                        << "A"
                                        << "PPP"
                                        << "PCP"
                                        << "CCP" << true;
    QTest::newRow("compliance, part B") << "C"
                                        << ""
                                        << "B"
                                        << "PPP"
                                        << "PCP"
                                        << "PCP" << true;
    // The part name is compared in full. "PartA" is not "A", so the first status stays as it was.
    QTest::newRow("PartA text is not part A") << "G"
                                              << ""
                                              << "PartA"
                                              << "PPI"
                                              << "PCI"
                                              << "PCI" << true;
    // For a new entrant audit, clearing also sets the third status to "N", while a change leaves
    // it alone. No time is stamped for an audit.
    QTest::newRow("new entrant audit") << "A"
                                       << "N"
                                       << ""
                                       << "CPP"
                                       << "CCN"
                                       << "CCP" << false;
    // An audit of another kind keeps all three statuses when cleared. A change to part A still
    // resets the first one.
    QTest::newRow("other audit") << "A"
                                 << "R"
                                 << "A"
                                 << "PIP"
                                 << "PIP"
                                 << "CIP" << false;
    QTest::newRow("no type") << ""
                             << ""
                             << "A"
                             << "PCC"
                             << "PCC"
                             << "CCC" << false;
}

void TestRating::clearRatingAndPartsChanged() {
    QFETCH(QString, revType);
    QFETCH(QString, revType2);
    QFETCH(QString, part);
    QFETCH(QString, before);
    QFETCH(QString, afterClear);
    QFETCH(QString, afterChange);
    QFETCH(bool, stamped);
    RatingReview r = ratableReview();
    r.revType = revType;
    r.revType2 = revType2;
    r.sA = before.mid(0, 1);
    r.sB = before.mid(1, 1);
    r.sExpl = before.mid(2, 1);
    r.dateTime = "old";
    const auto statuses = [](const RatingReview& x) { return x.sA + x.sB + x.sExpl; };

    // ClearRating works on a copy, so the statuses in r are still the starting ones when
    // MarkPartsChanged is tested.
    RatingReview cleared = r;
    ClearRating(cleared);
    QCOMPARE(statuses(cleared), afterClear);
    QVERIFY(cleared.dateTime.isEmpty());

    // The time is passed in, which makes the stamp predictable. It is written as two digits each
    // for year, month, day, hour and minute, so 7:05 on 14 December 2026 becomes 2612140705.
    const QDateTime now(QDate(2026, 12, 14), QTime(7, 5));
    MarkPartsChanged(r, part, now);
    QCOMPARE(statuses(r), afterChange);
    // Types that are not stamped must keep the old text rather than end up empty.
    QCOMPARE(r.dateTime, stamped ? QString("2612140705") : QString("old"));
}

// Starts the tests with a core application and no GUI, which is enough because the dialogs are
// faked. The moc include after it is needed because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(TestRating)
#include "tst_rating.moc"
