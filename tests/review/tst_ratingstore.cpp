/*
 * Runs a RatingStore on a small sample database and checks what it leaves in the REVIEW and
 * VIOLDATA rows. Each test builds its own TestDb and commits its sample review before calling the
 * store, then reads the rows back and compares them. Whatever the store would ask or tell the user
 * goes to a Prompts object, so the texts can be checked and no dialog opens. The cases cover a
 * full rating, refusals, a write that fails halfway, a review that may no longer be rated and the
 * scoring of an audit.
 */
#include <QTest>

#include "TestDb.h"
#include "review/RatingStore.h"

using namespace rating;

namespace {

// Stands in for the message dialog. The function from fn() keeps a pointer to this object, so a
// Prompts must stay in place for as long as the store that was given it.
struct Prompts {
    QStringList texts;
    // With {1} the first prompt gets 1 and the next gets 0. No test here fills the list, so each
    // prompt gets button 0.
    QList<int> answers;  // button indexes to give, 0 once used up
    MessageDialog fn() {
        return [this](const QString& text, const QString&, MessageIcon, const QStringList&) {
            texts << text;
            return answers.isEmpty() ? 0 : answers.takeFirst();
        };
    }
};

// VKEYs of the shipped federal list: 390.35 and 391.45(a) critical, 387.7(a)
// acute, 392.2 neither.
const QString k390 = "390. 35                  1";
// The blanks are part of the key: the number after the dot is right-aligned in three places, so
// ORDER BY VKEY puts these four in numeric order.
const QString k391 = "391. 45(a)               1";
const QString k387 = "387.  7(a)               1";
const QString k392 = "392.  2                  1";

// An interstate passenger carrier's compliance review: 2 of 3 vehicles out of
// service, 2 accidents in a million miles with long-haul drivers, a follow-up
// review.
void addReview(Database& db, const QString& key) {
    // S_A and S_B start as 'P' so that a change shows: a rating must keep both, while losing the
    // rating turns S_B into 'C'.
    db.execute(
        "INSERT INTO REVIEW (REVKEY, REVTYPE, CAROPER1, INSP_SITE, OOS_SITE, ACCIDENT, MILETOT, "
        "DRFOVER, UNFIT_OVR15, UNFIT_FOLL, S_A, S_B) VALUES (:K, 'C', 'X', 3, 2, 2, 1000000, 1, "
        "'4', '1', 'P', 'P')",
        {{"K", key}});
    db.execute("INSERT INTO PTACARGO (REVKEY, CARGOCODE) VALUES (:K, 'PS')", {{"K", key}});
    // Values in the order FEDSTATE, VKEY, SOURCE, MODDESC, VIOLDSCV, VIOLCHKD, CRITICAL. The marks
    // already on 391 ("C") and 392 ("A") are stale on purpose: a rating has to clear them.
    const QList<QVariantList> rows{{"F", k390, "US", QVariant(), 3, 10, QVariant()},
                                   {"F", k391, "US", QVariant(), 1, 10, "C"},
                                   {"F", k387, "US", QVariant(), 1, 1, QVariant()},
                                   {"S", k387, "ST", QVariant(), 1, 1, QVariant()},
                                   {"F", k392, "US", QVariant(), 1, 1, "A"},
                                   {"F", k390, "XX", "1", 5, 5, QVariant()}};
    for (const QVariantList& r : rows)
        db.execute(
            "INSERT INTO VIOLDATA (REVKEY, FEDSTATE, VKEY, SOURCE, MODDESC, VIOLDSCV, "
            "VIOLCHKD, CRITICAL) VALUES (:K, :F, :V, :S, :M, :D, :C, :CR)",
            {{"K", key},
             {"F", r[0]},
             {"V", r[1]},
             {"S", r[2]},
             {"M", r[3]},
             {"D", r[4]},
             {"C", r[5]},
             {"CR", r[6]}});
    db.commitRetaining();
}

// Gives one mark per violation, "-" for NULL. All three sort columns are needed, as 387 occurs
// twice by FEDSTATE and 390 twice by SOURCE. Straight after addReview the result is "- - - - C A".
QString marks(Database& db, const QString& key) {
    QStringList m;
    for (const QVariantList& r :
         db.rows("SELECT CRITICAL FROM VIOLDATA WHERE REVKEY = :K ORDER BY VKEY, FEDSTATE, SOURCE",
                 {{"K", key}}))
        m << (r[0].isNull() ? "-" : r[0].toString());
    return m.join(' ');
}

// Takes whole rows, so a change in any column of the two tables shows. PTACARGO is not covered and
// needs a check of its own.
QList<QVariantList> snapshot(Database& db, const QString& key) {
    return db.rows("SELECT * FROM REVIEW WHERE REVKEY = :K", {{"K", key}}) +
           db.rows("SELECT * FROM VIOLDATA WHERE REVKEY = :K ORDER BY VKEY, FEDSTATE, SOURCE",
                   {{"K", key}});
}

// The fourth value is the one that differs from the state-inclusive settings used in
// ratesAndWritesColumns.
const RatingSettings kFederalOnly{true, false, false, false};

}  // namespace

class TestRatingStore : public QObject {
    Q_OBJECT
private slots:
    void ratesAndWritesColumns();
    void refusedRatingWritesNothing_data();
    void refusedRatingWritesNothing();
    void failedWriteUndoesOnlyItsOwnWork();
    void unratableReviewLosesRating();
    void auditResultUsesTheAnsweredQuestionSet();
};

void TestRatingStore::ratesAndWritesColumns() {
    TestDb t;
    addReview(t.db(), "R1");
    Prompts p;
    RatingStore store(t.db(), kFederalOnly, p.fn());
    QVERIFY(store.RateReview("R1"));
    // With every question answered in the sample, rating it must not prompt at all.
    QVERIFY(p.texts.isEmpty());

    // Rows in VKEY order: 387 F, 387 S, 390 F US, 390 F XX (changed), 391, 392.
    QCOMPARE(marks(t.db(), "R1"), QString("A - C - - -"));

    // Another attachment sees the result: it was committed.
    auto other = t.attachAgain();
    const QList<QVariantList> got = other->rows(
        "SELECT FACTOR1, FACTOR1_A, FACTOR1_C, FACTOR2, FACTOR2_A, FACTOR3, FACTOR4, FACTOR4_A, "
        "FACTOR5, FACTOR5_A, FACTOR5_C, FACTOR6, P_RATING, ACC_PRATE1, UNFIT_RULE, INSP_ZOLTA, "
        "OOS_ZOLTA, S_A, S_B, DATE_TIME FROM REVIEW WHERE REVKEY = 'R1'");
    QCOMPARE(got.size(), 1);
    // In the order of the select list. FACTOR1 counts one acute (387) and one critical (390)
    // violation; the state row of 387 adds nothing. ACC_PRATE1 is 2 accidents in 1,000,000 miles,
    // so 2.0.
    const QVariantList expected{"U", 1,   1,   "S", 0,   "S", "C", 0,   "N", 0,
                                0,   "U", "U", 2.0, "9", 0,   0,   "P", "P", QVariant()};
    QCOMPARE(got[0].size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // NULL is compared first because as text it would equal an empty string. Comparing the
        // rest as text keeps the column's number type out of it: 2.0 and 2 both give "2".
        QCOMPARE(got[0][i].isNull(), expected[i].isNull());
        if (!expected[i].isNull())
            QCOMPARE(got[0][i].toString(), expected[i].toString());
    }

    // The state-inclusive marking groups the federal and state rows of a key.
    RatingStore stateInclusive(t.db(), {true, false, false, true}, p.fn());
    stateInclusive.RefreshCriticalMarks("R1");
    // The walk marks the rest of a key's group, the changed row included.
    QCOMPARE(marks(t.db(), "R1"), QString("A B C D - -"));
}

void TestRatingStore::refusedRatingWritesNothing_data() {
    QTest::addColumn<QString>("change");
    // Only the start of the text shown, as the test compares with startsWith. The line breaks,
    // \r\n or \r, must match too.
    QTest::addColumn<QString>("message");
    // The answer here is a blank, in the passenger row NULL; both must count as unanswered.
    QTest::newRow("placard unanswered")
        << "UPDATE REVIEW SET CAROPER4 = 'X', UNFIT_PLAC = ' '"
        << "This report cannot be printed until the\r\nPlacard question on the Cargo/HM Page of "
           "Part A\r\nis answered.";
    QTest::newRow("passengers unanswered")
        << "UPDATE REVIEW SET UNFIT_OVR15 = NULL"
        << "This report cannot be printed until the\r\nPassenger question on the Cargo/HM Page\r\n"
           "is answered.";
    // The cancelling comes from the empty Prompts, which answers with button 0.
    QTest::newRow("inspections missing, cancelled")
        << "UPDATE REVIEW SET INSP_SITE = NULL, OOS_SITE = NULL"
        << "The vehicle inspection information is used in the\rrating methodology.  There are no "
           "vehicle inspections listed\rin Part A.\r\rDo you want to cancel the report and "
           "change this information?";
    QTest::newRow("violations unreadable")
        << "ALTER TABLE VIOLDATA DROP MODDESC"
        << "The violations of this review could not be counted, so the review was not rated.";
}

void TestRatingStore::refusedRatingWritesNothing() {
    QFETCH(QString, change);
    QFETCH(QString, message);
    TestDb t;
    addReview(t.db(), "R1");
    t.db().execute(change);
    // Committed before the snapshot, so that both snapshots read the changed review and the same
    // set of columns.
    t.db().commitRetaining();
    const auto before = snapshot(t.db(), "R1");
    Prompts p;
    RatingStore store(t.db(), kFederalOnly, p.fn());
    QVERIFY(!store.RateReview("R1"));
    // Exactly one prompt: the first obstacle ends the rating.
    QCOMPARE(p.texts.size(), 1);
    QVERIFY2(p.texts[0].startsWith(message), qPrintable(p.texts[0]));
    QCOMPARE(snapshot(t.db(), "R1"), before);
}

void TestRatingStore::failedWriteUndoesOnlyItsOwnWork() {
    TestDb t;
    addReview(t.db(), "R1");
    // The marks are written before the review row, which the check refuses.
    t.db().execute("ALTER TABLE REVIEW ADD CONSTRAINT CK_NOT_U CHECK (P_RATING <> 'U')");
    t.db().commitRetaining();
    const auto before = snapshot(t.db(), "R1");
    // Another window's pending, uncommitted edit.
    t.db().execute("INSERT INTO PTACARGO (REVKEY, CARGOCODE) VALUES ('R1', 'GM')");
    Prompts p;
    RatingStore store(t.db(), kFederalOnly, p.fn());
    // A failed write reaches the caller as an exception, unlike unreadable violations, which give
    // a message and false.
    QVERIFY_THROWS_EXCEPTION(DbError, store.RateReview("R1"));
    QCOMPARE(snapshot(t.db(), "R1"), before);
    // Rolling back the whole transaction would restore the snapshot as well, but would lose this
    // pending row.
    QVERIFY(t.db().exists("SELECT 1 FROM PTACARGO WHERE REVKEY = 'R1' AND CARGOCODE = 'GM'"));
}

void TestRatingStore::unratableReviewLosesRating() {
    TestDb t;
    addReview(t.db(), "R1");
    Prompts p;
    RatingStore store(t.db(), kFederalOnly, p.fn());
    QVERIFY(store.RateReview("R1"));
    // DATE_TIME, left NULL by the rating, is filled so that its clearing can be seen.
    t.db().execute("UPDATE REVIEW SET PLACE = 'T', DATE_TIME = '2612140700' WHERE REVKEY = 'R1'");
    t.db().commitRetaining();
    QVERIFY(!store.IsReviewRatable("R1"));
    // An unknown key is simply not ratable; it raises no error.
    QVERIFY(!store.IsReviewRatable("NO SUCH KEY"));

    QVERIFY(store.ExplainNoRating("R1", "PARTB"));
    QCOMPARE(p.texts, QStringList{"This review will not receive a rating because:\rTerminal "
                                  "Review\r\rA previous rating on this review has been erased."});

    // True although no rating results: the cleared columns were written. They are read only after
    // this call, so the test does not tell whether ExplainNoRating had already cleared them.
    QVERIFY(store.RateReview("R1"));
    QCOMPARE(marks(t.db(), "R1"), QString("- - - - - -"));
    const QVariantList row = t.db().rows(
        "SELECT FACTOR1, FACTOR1_A, FACTOR6, P_RATING, ACC_PRATE1, DATE_TIME, S_B, UNFIT_RULE "
        "FROM REVIEW WHERE REVKEY = 'R1'")[0];
    // The first six columns, FACTOR1 to DATE_TIME, must be NULL; S_B and UNFIT_RULE hold values.
    for (int i = 0; i < 6; ++i) QVERIFY2(row[i].isNull(), qPrintable(QString::number(i)));
    QCOMPARE(row[6].toString(), QString("C"));
    QCOMPARE(row[7].toString(), QString("9"));
}

void TestRatingStore::auditResultUsesTheAnsweredQuestionSet() {
    TestDb t;
    Database& db = t.db();
    db.execute(
        "INSERT INTO REVIEW (REVKEY, REVTYPE, CAROPER1, NOINSPECTION, NOACCIDENT) "
        "VALUES ('A1', 'A', 'X', '1', '1')");
    // Questions: key, factor, critical, bad answer, status, prior status.
    const QList<QStringList> questions{
        {"Q1", "1", "A", "0", "A", "A"}, {"Q2", "1", "A", "0", "I", "A"},  // retired since
        {"Q3", "2", "C", "1", "A", "A"}, {"Q4", "2", "C", "1", "A", "I"},  // new since
        {"Q5", "2", "C", "1", "A", "A"}, {"Q6", "2", "C", "1", "A", "A"}};
    for (const QStringList& q : questions)
        db.execute(
            "INSERT INTO SAREF (SAKEY, FACTOR, ORDER_, CRITICAL, BADANSWER, STATUS, "
            "PRIOR_STATUS) VALUES (:K, :F, 1, :C, :B, :S, :P)",
            {{"K", q[0]}, {"F", q[1]}, {"C", q[2]}, {"B", q[3]}, {"S", q[4]}, {"P", q[5]}});
    // Q2 stays unanswered, which keeps the current set in use. Q6 is answered "0" while its bad
    // answer is "1", so it never counts.
    const QList<QStringList> answers{
        {"Q1", "0"}, {"Q3", "1"}, {"Q4", "1"}, {"Q5", "1"}, {"Q6", "0"}};
    for (const QStringList& a : answers)
        db.execute("INSERT INTO SADATA (REVKEY, SAKEY, ANSWER) VALUES ('A1', :K, :A)",
                   {{"K", a[0]}, {"A", a[1]}});
    db.commitRetaining();

    Prompts p;
    RatingStore store(db, kFederalOnly, p.fn());
    // Queries again at each call, so the same lambda serves both ratings.
    const auto result = [&db] {
        return db.rows(
            "SELECT FACTOR1, FACTOR1_A, FACTOR2, FACTOR2_C, FACTOR5, P_RATING FROM "
            "REVIEW WHERE REVKEY = 'A1'")[0];
    };
    // Current set: Q1 (1.5) passes factor 1; Q3, Q4, Q5 fail factor 2 (3 points).
    QVERIFY(!store.UsesPriorAuditQuestions("A1"));
    QVERIFY(store.RunRatingMethod("A1", "A"));
    // One failed factor still leaves P_RATING at "P", here and in the second rating.
    QCOMPARE(result(), (QVariantList{"P", 1, "F", 3, "N", "P"}));

    // Answering the retired Q2 switches to the prior set: Q4 no longer counts,
    // Q1 and Q2 fail factor 1.
    db.execute("INSERT INTO SADATA (REVKEY, SAKEY, ANSWER) VALUES ('A1', 'Q2', '0')");
    QVERIFY(store.UsesPriorAuditQuestions("A1"));
    QVERIFY(store.RunRatingMethod("A1", "A"));
    // Two acute answers make 2 x 1.5 = 3 points and fail factor 1; Q3 and Q5 make 2 points and
    // pass factor 2.
    QCOMPARE(result(), (QVariantList{"F", 2, "P", 2, "N", "P"}));
    QVERIFY(p.texts.isEmpty());
}

// No GUI application is needed, since the prompts never open a window.
QTEST_GUILESS_MAIN(TestRatingStore)
#include "tst_ratingstore.moc"
