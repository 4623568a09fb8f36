/*
 * Checks the safety audit reports at two levels. The first group of tests calls the scoring,
 * wording and notice functions directly with review rows built in memory, so it needs no stored
 * review. The second group runs the report objects against a database shared through one
 * ReportSession, turns their output into text and looks for expected lines in order. Before each
 * test or data row the remembered languages, the PDF folder, the collected messages and the review
 * hooks are cleared, but changes to REVIEW and the ini file carry over. Tests that alter a review
 * therefore either put it back or leave it fit for the tests declared after them.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "Controls.h"
#include "PdfText.h"
#include "ReportSession.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/report/Report.h"
#include "reports/audit/AuditLanguage.h"
#include "reports/audit/SafetyAuditTexts.h"
#include "reports/audit/TrptSAResult.h"
#include "reports/audit/TrptSCRAnswers.h"
#include "reports/audit/TrptSafetyAudit.h"
#include "review/ReviewHooks.h"

using namespace AuditTexts;

namespace {

const QString kNewEntrant = QStringLiteral("3JSZZ000AA");  // A/N, hazardous materials
const QString kTerminal = QStringLiteral("3JTZZ000AA");    // A/P at a terminal
// Stands for a review that exists for one purpose here: noAnswersIsTold expects a copy of its
// audit to be turned down for lack of data.
const QString kNoAnswers = QStringLiteral("3JUZZ000AA");

// Builds a review as the scoring code reads it, a map from column name to value. A column left out
// of the list yields an invalid QVariant on lookup, which is how the tests model an empty field.
// If a name is given twice, the later value replaces the earlier one.
QVariantMap row(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap m;
    for (const auto& [k, v] : values) m.insert(QString::fromLatin1(k), v);
    return m;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table for the test of the same name. The order matters here because the run tests share one
// database: moving or inserting a test that changes REVIEW can alter what later ones find.
class TestSafetyAudit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void scoreCells_data();
    void scoreCells();
    void noticeDays_data();
    void noticeDays();
    void resultChoice_data();
    void resultChoice();
    void categoryLine_data();
    void categoryLine();
    void answersAndAsterisks();
    void notices();

    void refusalsAndMarks_data();
    void refusalsAndMarks();
    void prerequisitesRateThePrintedReview();
    void languageKeptOnOk_data();
    void languageKeptOnOk();

    void auditGoldenText_data();
    void auditGoldenText();
    void resultGoldenText();
    void resultWithoutRememberedLanguage();
    void missingScoringDocumentIsNamed();
    void scrGoldenText();
    void noAnswersIsTold();

private:
    // One session serves the whole run. It is created in initTestCase and dropped in
    // cleanupTestCase, so db() and the report factories may be used only between those two.
    std::unique_ptr<ReportSession> m_s;

    Database& db() { return m_s->db(); }
    // Reads one column of a review straight from the database, to see what a report stored. The
    // key is bound, but a column name cannot be a bound parameter and is pasted into the
    // statement, so pass fixed names only. NULL and an empty string both come back as empty text.
    QString column(const QString& key, const QString& name) {
        return db()
            .value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(name),
                   {{"K", key}})
            .toString();
    }
};

// These ini values are written once, and init() does not reset them. Anything a later test writes
// to the same file, such as SpanishReports, stays in force for the tests after it.
void TestSafetyAudit::initTestCase() {
    m_s = std::make_unique<ReportSession>();
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    ini.writeString("Reports", "SC_KEY", "SAMPLE");
    ini.writeString("Reports", "OfficeState", "DC");
}

void TestSafetyAudit::cleanupTestCase() {
    m_s.reset();
}

// Qt Test calls this before every data row as well as before every plain test. The row counts in
// PDFINFO and the exact comparisons of the message list rely on starting from nothing.
void TestSafetyAudit::init() {
    db().execute("delete from PDFINFO");
    db().commitRetaining();
    QDir(ProgramFolder::file("PDF")).removeRecursively();
    m_s->messages.clear();
    ReviewHooks::clear();
}

// --- Scoring --------------------------------------------------------------------------

void TestSafetyAudit::scoreCells_data() {
    QTest::addColumn<QVariantMap>("review");
    QTest::addColumn<bool>("spanish");
    // The row index picks a line of the score table and the column index a cell, so one data row
    // checks one cell. Index 3 is factor 4, for example, and index 4 is factor 5.
    QTest::addColumn<int>("rowIndex");  // 0-5 factors 1-6, 6 the sum
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("expected");
    using S = SafetyAuditScore;
    // Site and ZOLTA figures are added together: 2 + 1 = 3 inspections and 1 + 1 = 2 out of
    // service, giving 2 / 3 = 66.7%. The points are 1.5 for the acute answer, 1 for the critical
    // one and 1 more for the failed rate, 3.5 in all. The sum row must carry that extra point too.
    const QVariantMap oos = row({{"INSP_SITE", 2},
                                 {"INSP_ZOLTA", 1},
                                 {"OOS_SITE", 1},
                                 {"OOS_ZOLTA", 1},
                                 {"FACTOR4_A", 1},
                                 {"FACTOR4_C", 1}});
    QTest::newRow("oos failed") << oos << false << 3 << int(S::Performance) << "FAIL - 66.7%";
    QTest::newRow("oos adds a point") << oos << false << 3 << int(S::Points) << "3.5";
    QTest::newRow("oos in the sum") << oos << false << 6 << int(S::Points) << "3.5";
    // Both inspections were out of service, a rate of 100%, yet the cell says PASS without a
    // percentage. Two inspections are too few for the test, while the three in the rows above are
    // enough.
    QTest::newRow("two inspections, no test")
        << row({{"INSP_SITE", 1}, {"INSP_ZOLTA", 1}, {"OOS_SITE", 2}}) << false << 3
        << int(S::Performance) << "PASS";
    // The edge of the limit: 17 of 50 is exactly 34.0% and still passes. A comparison that failed
    // on equality would break this row.
    QTest::newRow("34 passes") << row({{"INSP_SITE", 50}, {"OOS_ZOLTA", 17}}) << false << 3
                               << int(S::Performance) << "PASS - 34.0%";
    // 1 of 20 is 5.0%, padded to the width of a two-digit rate. The second blank after the dash is
    // part of the expected cell.
    QTest::newRow("under 10 keeps the blank") << row({{"INSP_SITE", 20}, {"OOS_SITE", 1}}) << false
                                              << 3 << int(S::Performance) << "PASS -  5.0%";
    // One acute answer at 1.5 points plus two critical ones at 1 point each makes 3.5. The next
    // row shows that a whole total is printed without a decimal part.
    QTest::newRow("acute and critical")
        << row({{"FACTOR1_A", 1}, {"FACTOR1_C", 2}}) << false << 0 << int(S::Points) << "3.5";
    QTest::newRow("whole points") << row({{"FACTOR2_C", 3}}) << false << 1 << int(S::Points) << "3";
    // A missing count is shown as 0, not as an empty cell or a dash. The dash is kept for cells
    // that do not apply, as in the next row.
    QTest::newRow("empty counts") << QVariantMap() << false << 0 << int(S::Critical) << "0";
    QTest::newRow("factor 1-3 performance")
        << QVariantMap() << false << 0 << int(S::Performance) << "-";
    // The count after the dash is the number of failed factors, here 2 and 5. The word itself
    // comes from P_RATING: the row named "passed without count" has a failed factor but no failed
    // rating, and so prints PASS with no number.
    const QVariantMap failed = row({{"P_RATING", "F"}, {"FACTOR2", "F"}, {"FACTOR5", "F"}});
    QTest::newRow("sum failed") << failed << false << 6 << int(S::Status) << "FAIL - 2";
    QTest::newRow("sum failed, Spanish")
        << failed << true << 6 << int(S::Status) << "Reprobado - 2";
    QTest::newRow("factor status") << failed << false << 1 << int(S::Status) << "FAIL";
    QTest::newRow("passed without count")
        << row({{"FACTOR2", "F"}}) << false << 6 << int(S::Status) << "PASS";
    // An empty factor status reads as passed, here in Spanish.
    QTest::newRow("passed, Spanish") << QVariantMap() << true << 0 << int(S::Status) << "Aprobado";
    // For a carrier in MX marked CAROPER2, the factor 5 cell shows a dash although two critical
    // answers are stored. The sum still counts them, so hiding acts on the display of the row and
    // not on the totals. The two rows after that show that CAROPER4, or CAROPER2 with another
    // country, leaves factor 5 visible.
    const QVariantMap mx =
        row({{"COUNTRY", "MX"}, {"CAROPER2", "X"}, {"FACTOR5_C", 2}, {"FACTOR5", "F"}});
    QTest::newRow("MX intrastate hides factor 5") << mx << false << 4 << int(S::Critical) << "-";
    QTest::newRow("hidden factor 5 still summed") << mx << false << 6 << int(S::Critical) << "2";
    QTest::newRow("factor 5 for CAROPER4")
        << row({{"CAROPER4", "X"}, {"FACTOR5_C", 2}}) << false << 4 << int(S::Critical) << "2";
    QTest::newRow("factor 5 for CAROPER2 outside MX")
        << row({{"COUNTRY", "US"}, {"CAROPER2", "X"}, {"FACTOR5_A", 1}}) << false << 4
        << int(S::Points) << "1.5";
    // The rate is right-aligned in seven characters, so 1.25 gets three blanks of padding after
    // the separating one.
    QTest::newRow("accident rate") << row({{"ACCIDENT", 2}, {"ACC_PRATE1", 1.25}, {"FACTOR6", "F"}})
                                   << false << 5 << int(S::Performance) << "FAIL -    1.25";
    QTest::newRow("accident status")
        << row({{"FACTOR6", "F"}}) << false << 5 << int(S::Status) << "FAIL";
    // With a single accident no rate is printed, even though ACC_PRATE1 holds 1.25. The rate cell
    // needs at least the two accidents of the row above.
    QTest::newRow("one accident, no rate") << row({{"ACCIDENT", 1}, {"ACC_PRATE1", 1.25}}) << false
                                           << 5 << int(S::Performance) << "PASS";
    // An empty rate, and in the next row a text that is not a number, must drop the figure
    // altogether. Turning either into 0.00 would print a rate nobody had entered.
    QTest::newRow("empty rate") << row({{"ACCIDENT", 2}, {"ACC_PRATE1", QVariant()}}) << false << 5
                                << int(S::Performance) << "PASS";
    QTest::newRow("rate not a number") << row({{"ACCIDENT", 2}, {"ACC_PRATE1", "n/a"}}) << false
                                       << 5 << int(S::Performance) << "PASS";
    QTest::newRow("accident counts") << QVariantMap() << false << 5 << int(S::Critical) << "-";
}

void TestSafetyAudit::scoreCells() {
    QFETCH(QVariantMap, review);
    QFETCH(bool, spanish);
    QFETCH(int, rowIndex);
    QFETCH(int, col);
    QFETCH(QString, expected);
    // Cells builds the whole table for one language, and the test picks a single cell from it. The
    // indexes come straight from the data rows, so they must stay within 0 to 6 for the row and
    // within the score columns.
    QCOMPARE(SafetyAuditScore(review).Cells(spanish)[size_t(rowIndex)][size_t(col)], expected);
}

void TestSafetyAudit::noticeDays_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("days");
    QTest::newRow("1") << "1"
                       << "45";
    QTest::newRow("2") << "2"
                       << "45";
    // A rule with trailing text still counts as rule 3, so the code must not compare the whole
    // string. An empty rule falls to the longer period of 60 days.
    QTest::newRow("3x") << "3x"
                        << "45";
    QTest::newRow("4") << "4"
                       << "60";
    QTest::newRow("empty") << ""
                           << "60";
}

void TestSafetyAudit::noticeDays() {
    QFETCH(QString, rule);
    QFETCH(QString, days);
    QCOMPARE(NoticeDays(rule), days);
}

// A failed audit leads to the new entrant notice only if REVTYPE2 is N and the carrier is marked
// CAROPER1 or CAROPER4. Other failures shown here lead to the permanent authority sentence, and a
// pass gives the adequate one whatever the audit type.
void TestSafetyAudit::resultChoice_data() {
    QTest::addColumn<QVariantMap>("review");
    QTest::addColumn<QString>("overall");
    QTest::addColumn<int>("choice");
    const int notice = int(ResultChoice::NewEntrantFailed);
    const int permanent = int(ResultChoice::PermanentAuthority);
    const int adequate = int(ResultChoice::Adequate);
    QTest::newRow("new entrant, for hire")
        << row({{"REVTYPE2", "N"}, {"CAROPER1", "X"}}) << "F" << notice;
    QTest::newRow("new entrant, private hazmat")
        << row({{"REVTYPE2", "N"}, {"CAROPER4", "X"}}) << "F" << notice;
    QTest::newRow("new entrant, neither")
        << row({{"REVTYPE2", "N"}, {"CAROPER2", "X"}}) << "F" << permanent;
    QTest::newRow("application audit")
        << row({{"REVTYPE2", "P"}, {"CAROPER1", "X"}}) << "F" << permanent;
    QTest::newRow("passed new entrant")
        << row({{"REVTYPE2", "N"}, {"CAROPER1", "X"}}) << "P" << adequate;
    QTest::newRow("passed application") << row({{"REVTYPE2", "P"}}) << "P" << adequate;
}

void TestSafetyAudit::resultChoice() {
    QFETCH(QVariantMap, review);
    QFETCH(QString, overall);
    QFETCH(int, choice);
    QCOMPARE(int(ChooseResult(review, overall)), choice);
    // Capitals distinguish the sentences: the failed new entrant gets "RESULT: " and the other two
    // get "Result: ". startsWith is case-sensitive by default, so this also catches a sentence
    // taken from the wrong choice.
    QVERIFY(
        ResultSentence(ResultChoice(choice), false)
            .startsWith(choice == int(ResultChoice::NewEntrantFailed) ? "RESULT: " : "Result: "));
    // Reads in both directions. A Spanish sentence in capitals must belong to the failed new
    // entrant, and one not in capitals must begin with "Resultados: ", which the capital form
    // cannot match.
    QVERIFY(ResultSentence(ResultChoice(choice), true).startsWith("RESULTADO")
                ? choice == int(ResultChoice::NewEntrantFailed)
                : ResultSentence(ResultChoice(choice), true).startsWith("Resultados: "));
}

void TestSafetyAudit::categoryLine_data() {
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("critical");
    QTest::addColumn<QString>("line");
    QTest::newRow("general acute") << "1"
                                   << "A"
                                   << "General # 3 - Section # 387.7(a) Acute";
    QTest::newRow("driver critical") << "2"
                                     << "C"
                                     << "Driver # 3 - Section # 387.7(a) Critical";
    // The operation heading has no blank between # and the number, unlike the other categories.
    // The golden text of the audit expects the same form, so evening it out would break both
    // tests. With no critical mark the line keeps its trailing blank.
    QTest::newRow("operation, no blank") << "3"
                                         << ""
                                         << "Operation #3 - Section # 387.7(a) ";
    QTest::newRow("maintenance") << "4"
                                 << "C"
                                 << "Maintenance # 3 - Section # 387.7(a) Critical";
    QTest::newRow("hazardous material") << "5"
                                        << "A"
                                        << "Hazardous Material # 3 - Section # 387.7(a) Acute";
    QTest::newRow("other") << "7"
                           << ""
                           << "Other # 3 - Section # 387.7(a) ";
    // Factor 6 is the accident factor in the score table and has no question category. The line
    // then drops the order and section and keeps only two blanks and the severity word.
    QTest::newRow("unknown factor") << "6"
                                    << "C"
                                    << "  Critical";
}

void TestSafetyAudit::categoryLine() {
    QFETCH(QString, factor);
    QFETCH(QString, critical);
    QFETCH(QString, line);
    QCOMPARE(
        CategoryLine(row(
            {{"FACTOR", factor}, {"ORDER_", 3}, {"SECTION", "387.7(a)"}, {"CRITICAL", critical}})),
        line);
}

void TestSafetyAudit::answersAndAsterisks() {
    const QStringList codes{"1", "0", "2", "9", ""};
    QCOMPARE(QStringList({AnswerWord("1"), AnswerWord("0"), AnswerWord("2"), AnswerWord("9"),
                          AnswerWord("")}),
             QStringList({"Yes", "No", "N/A", " ", " "}));
    // The two reports treat unknown codes differently: the audit prints a blank for 9, while the
    // security contact report prints the code itself. scrGoldenText relies on this for its third
    // answer.
    QCOMPARE(QStringList(
                 {ScrAnswerWord("1"), ScrAnswerWord("0"), ScrAnswerWord("2"), ScrAnswerWord("9")}),
             QStringList({"Yes", "No", "N/A", "9"}));
    // Only new-entrant audits mark a bad answer, and only a bad one.
    for (const char* sub : {"N", "R"}) {
        // An answer is marked when it equals the bad answer given beside it: 0 against 0 gets the
        // asterisk, 1 against 0 does not.
        QVERIFY(ShowsAsterisk(sub, "0", "0"));
        QVERIFY(!ShowsAsterisk(sub, "1", "0"));
        QVERIFY(MarksBadAnswers(sub));
    }
    for (const char* sub : {"P", "", "Q"}) {
        QVERIFY(!ShowsAsterisk(sub, "0", "0"));
        QVERIFY(!MarksBadAnswers(sub));
    }
    QCOMPARE(HazmatNote(false), kHazmatNote);
    QVERIFY(HazmatNote(true).isEmpty());
    QVERIFY(QuestionTexts("English").english && !QuestionTexts("English").spanish);
    QVERIFY(QuestionTexts("Both English and Spanish").english &&
            QuestionTexts("Both English and Spanish").spanish);
    QVERIFY(!QuestionTexts("Spanish").english && QuestionTexts("Spanish").spanish);
}

void TestSafetyAudit::notices() {
    const QVariantMap office = row({{"FA_NAME", "Pat O'Neil"},
                                    {"SC_NAME", "Center"},
                                    {"SC_ADDRESS", "1 Way"},
                                    {"SC_CITY", "Town"},
                                    {"SC_STATE", "MD"},
                                    {"SC_ZIP", "21201"},
                                    {"ADDRESS", "2 Road"},
                                    {"CITY", "Austin"},
                                    {"STATE", "TX"},
                                    {"ZIP", "78701"}});
    // The notice is one string with CR LF between lines, so the fixed indexes below also pin the
    // layout. Adding or removing a line in the text shifts every later index.
    const QStringList en = Notice(office, "45", false).split("\r\n");
    QCOMPARE(en.size(), 27);
    QCOMPARE(en.first(), "Corrective Action and/or Appeal Procedures ");
    QVERIFY(en.at(4).contains("identified by an \"*\" as inadequate WITHIN 45 DAYS OF THE DATE"));
    // Two addresses appear in the notice. The plain ADDRESS and CITY columns come first, and the
    // ones prefixed SC_ follow below the administrator's name, so swapped columns would show up
    // here.
    QCOMPARE(en.at(10), "2 Road");
    QCOMPARE(en.at(11), "Austin, TX, 78701");
    QCOMPARE(en.at(19), "Pat O'Neil, Field Administrator");
    QCOMPARE(en.at(22), "Town, MD, 21201");
    const QStringList es = Notice(office, "60", true).split("\r\n");
    QCOMPARE(es.size(), 25);
    QVERIFY(es.at(2).contains("por un \"*\" como inadecuadas DENTRO 60 DIAS DE LA FECHA"));
    // The Spanish notice is two lines shorter, 25 against 27, and the signature line also moves up
    // by two, from 19 to 17. The difference therefore lies wholly above the signature.
    QCOMPARE(es.at(17), "Pat O'Neil, Field Administrator");
    QVERIFY(es.last().endsWith("practicas de administración de seguridad."));
}

// --- Runs -----------------------------------------------------------------------------

void TestSafetyAudit::refusalsAndMarks_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QVariantMap>("review");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("statusColumn");
    QTest::newRow("audit incomplete")
        << "TrptSafetyAudit" << row({{"S_B", "I"}})
        << "Safety Audit data is incomplete.  Please finish entering in the data."
        << "S_B";
    QTest::newRow("audit ok") << "TrptSafetyAudit" << row({{"S_B", "C"}}) << ""
                              << "S_B";
    // The proposed result needs Part B to be printed, which is the value P. Even a complete but
    // unprinted Part B, value C, is refused, and so is an empty status.
    for (const char* s : {"C", "I", "N", ""})
        QTest::addRow("result after Part B %s", s)
            << "TrptSAResult" << row({{"S_B", s}})
            << "The Part B report must be printed before this report."
            << "S_EXPL";
    QTest::newRow("result ok") << "TrptSAResult" << row({{"S_B", "P"}}) << ""
                               << "S_EXPL";
    QTest::newRow("scr incomplete")
        << "TrptSCRAnswers" << row({{"S_SCR", "I"}})
        << "Security Contact data is incomplete.  Please finish entering in the data."
        << "S_SCR";
    QTest::newRow("scr ok") << "TrptSCRAnswers" << row({{"S_SCR", "N"}}) << ""
                            << "S_SCR";
}

void TestSafetyAudit::refusalsAndMarks() {
    QFETCH(QString, className);
    QFETCH(QVariantMap, review);
    QFETCH(QString, refusal);
    QFETCH(QString, statusColumn);
    QCOMPARE(ReviewParts::Refusal(className, review), refusal);
    const ReviewParts::PartMark* mark = ReviewParts::MarkOf(className);
    // QVERIFY leaves the function when it fails, so the pointer is not followed for a class that
    // has no mark.
    QVERIFY(mark);
    QCOMPARE(mark->statusColumn, statusColumn);
    QVERIFY(mark->recommendationsAgain);
}

void TestSafetyAudit::prerequisitesRateThePrintedReview() {
    // Puts a failed rating into the review first. Without it the checks for empty columns could
    // pass merely because nothing had ever been stored there.
    db().execute("update REVIEW set P_RATING = 'F', FACTOR1 = 'F', FACTOR1_A = 4 where REVKEY = :K",
                 {{"K", kTerminal}});
    db().commitRetaining();
    auto audit = m_s->make<TrptSafetyAudit>();
    // At a terminal the result is cleared and the report runs.
    QVERIFY(audit->CheckPrerequisites(kTerminal));
    QVERIFY(column(kTerminal, "P_RATING").isEmpty());
    QVERIFY(column(kTerminal, "FACTOR1").isEmpty());
    // Elsewhere it is computed from the answers: the bad acute answer of
    // factor 1, the bad critical answers of factors 2 and 4, and the
    // out-of-service rate of 66.7 %.
    QVERIFY(audit->CheckPrerequisites(kNewEntrant));
    QCOMPARE(column(kNewEntrant, "FACTOR1_A"), "1");
    QCOMPARE(column(kNewEntrant, "FACTOR2_C"), "1");
    QCOMPARE(column(kNewEntrant, "FACTOR4_C"), "1");
    // Factors 1, 2 and 4 all have points here, yet the overall rating is still a pass.
    // resultGoldenText has to write its failed rating by hand for this reason.
    QCOMPARE(column(kNewEntrant, "P_RATING"), "P");
    db().execute("update REVIEW set S_B = 'I' where REVKEY = :K", {{"K", kTerminal}});
    db().commitRetaining();
    QVERIFY(!audit->CheckPrerequisites(kTerminal));
    QCOMPARE(m_s->messages.last(),
             "Safety Audit data is incomplete.  Please finish entering in the data.");
    db().execute("update REVIEW set S_B = 'C' where REVKEY = :K", {{"K", kTerminal}});
    db().commitRetaining();
}

void TestSafetyAudit::languageKeptOnOk_data() {
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("kept");
    for (const bool result : {false, true}) {
        const char* report = result ? "proposed result" : "questions";
        // The title is part of what the language is stored under, so these strings must match the
        // ones the reports use when they save it.
        const QString title = result ? "Part B - Proposed Result" : "Part B - Questions & Answers";
        // Only a run that printed keeps the language.
        QTest::addRow("%s, file without a name", report) << result << title << "no name" << false;
        QTest::addRow("%s, no such review", report) << result << title << "no review" << false;
        QTest::addRow("%s, printed", report) << result << title << "printed" << true;
    }
}

void TestSafetyAudit::languageKeptOnOk() {
    QFETCH(bool, result);
    QFETCH(QString, title);
    QFETCH(QString, how);
    QFETCH(bool, kept);
    // A key holding a quote: bound, never pasted.
    const QString key = how == "no review" ? QStringLiteral("3JS'ZZ") : kNewEntrant;
    // Keeps the status columns of the review, since a printed run may change them and later tests
    // use the same review. They are written back once the loop is done.
    const QVariantList statuses =
        db().rows("select S_B, S_EXPL, S_RCMD from REVIEW where REVKEY = :K", {{"K", kNewEntrant}})
            .value(0);
    std::unique_ptr<TbaseReport> r;
    QComboBox* box = nullptr;
    if (result) {
        r = m_s->make<TrptSAResult>();
        // The two reports name their language box differently, cbxLanguage here and cbLanguage in
        // the audit. Each name has to match the object name in its form.
        box = r->findChild<QComboBox*>(QStringLiteral("cbxLanguage"));
    } else {
        r = m_s->make<TrptSafetyAudit>();
        box = r->findChild<QComboBox*>(QStringLiteral("cbLanguage"));
    }
    QVERIFY(box);
    QTemporaryDir dir;
    r->RevKey = key;
    // Sends the run to a PDF file. The empty name stands for a file choice that gives nothing to
    // write to, so that run must not count as printed.
    ReportSession::toPdfFile(how == "no name" ? QString() : dir.filePath("audit.pdf"))(*r);
    // Presses OK twice on the same form with different languages. The second choice has to replace
    // the first, which the count of one PDFINFO row further down confirms.
    for (const QString& text :
         {QStringLiteral("Spanish"), QStringLiteral("Both English and Spanish")}) {
        box->setCurrentText(text);
        Controls::trigger(r.get(), QStringLiteral("acOk"), __FILE__, __LINE__);
        if (kept)
            QCOMPARE(AuditLanguage::Stored(key, title), text);
        else
            QVERIFY(AuditLanguage::Stored(key, title).isNull());
    }
    db().execute("update REVIEW set S_B = :B, S_EXPL = :E, S_RCMD = :R where REVKEY = :K",
                 {{"B", statuses.value(0)},
                  {"E", statuses.value(1)},
                  {"R", statuses.value(2)},
                  {"K", kNewEntrant}});
    db().commitRetaining();
    QCOMPARE(db().value("select count(*) from PDFINFO where REVKEY = :K", {{"K", key}}).toInt(),
             kept ? 1 : 0);
    // A language stored for one report title must not turn up under another title of the same
    // review.
    QVERIFY(AuditLanguage::Stored(key, "other").isNull());
}

void TestSafetyAudit::auditGoldenText_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");
    // The legend explains the asterisk, so it belongs only to audits that mark bad answers. The
    // application audit row lists it, and any asterisk at all, among the texts that must be
    // absent.
    const QString legend = "An asterisk (*) beside an answer indicates an area of non-compliance";
    QTest::newRow("English")
        << kNewEntrant << "English"
        << QStringList{"Part B - Questions and Answers",
                       legend,
                       "Question General # 1 - Section # 387.7(a) Acute",
                       "Does the carrier have the required minimum financial responsibility?",
                       "Answer No *",
                       "Comments Póliza vencida en octubre.",
                       "Question General # 2 - Section # 390.15(b)",
                       "Answer Yes",
                       "Question Driver # 1 - Section # 391.51(a) Critical",
                       "Question Operation #1 - Section # 395.8(a) Critical",
                       "Question Hazardous Material # 1 - Section # 177.817(a) Critical",
                       "Comments Shipping papers \"on hand\".",
                       "Question Other # 1 - Section # 390.35",
                       "Answer N/A"}
        << QStringList{"¿Tiene", "random testing", "No Hazardous Materials questions"};
    QTest::newRow("Spanish")
        << kNewEntrant << "Spanish"
        << QStringList{"Question General # 1",
                       "¿Tiene el transportista la responsabilidad financiera mínima requerida?",
                       "Answer No *"}
        << QStringList{"Does the carrier have the required"};
    QTest::newRow("both")
        << kNewEntrant << "Both English and Spanish"
        << QStringList{"Does the carrier have the required minimum financial responsibility?",
                       "¿Tiene el transportista la responsabilidad financiera mínima requerida?",
                       "Answer No *", "Does the carrier keep an accident register?",
                       "¿Lleva el transportista un registro de accidentes?"}
        << QStringList{};
    QTest::newRow("application audit")
        << kTerminal << "English"
        << QStringList{"Question General # 1 - Section # 387.7(a) Acute", "Answer No",
                       "Comments Files complete.",
                       "Note: No Hazardous Materials questions were asked because the carrier "
                       "does not carry Hazardous Materials in Interstate Commerce."}
        << QStringList{legend, "*"};
}

void TestSafetyAudit::auditGoldenText() {
    QFETCH(QString, key);
    QFETCH(QString, language);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    auto r = m_s->make<TrptSafetyAudit>();
    NAMED(languages, QComboBox, r.get(), "cbLanguage");
    languages->setCurrentText(language);
    const QString text = PdfText::OfReport(*r, key, "TrptSafetyAudit-" + language);
    QVERIFY2(!text.isEmpty(), qPrintable(m_s->messages.join("; ")));
    // Returns an empty string when all lines occur in the given order, otherwise a description for
    // the failure message. Lines may be left out of the list, but those listed must keep the order
    // of the report.
    const QString missing = PdfText::MissingInOrder(text, lines);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    for (const QString& a : absent) QVERIFY2(!text.contains(a), qPrintable(a + " in:\n" + text));
}

void TestSafetyAudit::resultGoldenText() {
    // The rating as the prerequisites compute it (the accident rate of 2
    // accidents in 400,000 miles fails factor 6), then a failed result, as the
    // audit of a worse carrier would give it.
    auto audit = m_s->make<TrptSafetyAudit>();
    // Must come before the update. CheckPrerequisites computes the rating columns afresh and would
    // overwrite the failed values written by hand.
    QVERIFY(audit->CheckPrerequisites(kNewEntrant));
    db().execute(
        "update REVIEW set P_RATING = 'F', FACTOR1 = 'F', FACTOR2 = 'F', FACTOR4 = 'F', "
        "FACTOR1_A = 2, FACTOR2_C = 3 where REVKEY = :K",
        {{"K", kNewEntrant}});
    db().commitRetaining();
    auto r = m_s->make<TrptSAResult>();
    NAMED(languages, QComboBox, r.get(), "cbxLanguage");
    languages->setCurrentText("Both English and Spanish");
    const QString text = PdfText::OfReport(*r, kNewEntrant, "TrptSAResult");
    QVERIFY2(!text.isEmpty(), qPrintable(m_s->messages.join("; ")));
    // The figures follow from the update. Factor 1 has 2 acute answers, 2 x 1.5 = 3 points; factor
    // 2 has 3 critical ones, 3 points; factor 4 has 1 critical answer plus 1 point for the 66.7%
    // rate, 2 points. Together that is 4 critical, 2 acute and 8 points, with factors 1, 2, 4 and
    // 6 failed. The accident rate is 2 accidents per 0.4 million miles, 5.00.
    const QString missing = PdfText::MissingInOrder(
        text, {"Part B",
               "Factor Failed Questions Performance Total Factor",
               "Critical Acute Test Status Points Status",
               "1. General 0 2 - 3 FAIL",
               "2. Driver 3 0 - 3 FAIL",
               "3. Operations 0 0 - 0 PASS",
               "4. Maintenance 1 0 FAIL - 66.7% 2 FAIL",
               "5. Hazardous Materials 0 0 - 0 PASS",
               "6. Accidents - - FAIL - 5.00 - FAIL",
               "SUM 4 2 - 8 FAIL - 4",
               "Your Proposed Safety Audit Result is: FAIL",
               "Explanation of Scoring Methodology",
               "Sample text of the scoring methodology",
               "NOTE: Carrier has the right to request a review",
               "RESULT: Carrier has inadequate basic safety management controls in place.",
               "Corrective Action and/or Appeal Procedures",
               "identified by an \"*\" as inadequate",
               "WITHIN 45 DAYS",
               "2 Sample Avenue",
               "Washington, DC, 20002",
               "Sample Administrator, Field Administrator",
               "Sample Service Center",
               "Washington, DC, 20001",
               "Factor Preguntas Falladas Interpretación del Total Resultado",
               "Crítica Aguda Resultado del Examen de Puntos del Factor",
               "4. Mantenimiento 1 0 Reprobado - 66.7% 2 Reprobado",
               "Suma 4 2 - 8 Reprobado - 4",
               "Su Resultado de la Auditoria de Seguridad Propuesta es: Reprobado",
               "Explicación de la Metodología de Puntuación",
               "Texto de muestra de la metodología",
               "RESULTADO: El transportista tiene puestos controles básicos",
               "Acción Correctiva y/o Procedimientos de Apelación",
               "DENTRO 45 DIAS"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY(m_s->messages.isEmpty());
}

void TestSafetyAudit::resultWithoutRememberedLanguage() {
    // A copy made without a PDFINFO row follows [Reports] SpanishReports
    // instead of printing nothing; a passed audit prints no notice.
    db().execute("update REVIEW set P_RATING = 'P' where REVKEY = :K", {{"K", kTerminal}});
    db().commitRetaining();
    for (const bool spanishToo : {false, true}) {
        // Written before the report object is made, so the setting is in place whenever the report
        // reads it. No language is chosen in the form, and init() has emptied PDFINFO, which
        // leaves this setting to decide.
        IniFile(ProgramFolder::file("Ravlo.ini"))
            .writeBool("Reports", "SpanishReports", spanishToo);
        auto r = m_s->make<TrptSAResult>();
        const QString text =
            PdfText::Squeezed(PdfText::OfReport(*r, kTerminal, "TrptSAResult-default"));
        QVERIFY(text.contains("Your Proposed Safety Audit Result is: PASS"));
        QVERIFY(text.contains(
            "Result: Carrier has adequate basic safety management controls in place."));
        // English is expected in both passes, and Spanish exactly when the setting is on.
        QCOMPARE(text.contains("Su Resultado de la Auditoria"), spanishToo);
        QVERIFY(!text.contains("Corrective Action"));
        QVERIFY(!text.contains("Acción Correctiva"));
    }
}

void TestSafetyAudit::missingScoringDocumentIsNamed() {
    // Renaming the row makes the Spanish scoring text impossible to find under its usual name
    // while leaving its content intact for the way back.
    db().execute(
        "update DOCUMENTS set DOCUMENT_NAME = 'SrScoreX' where DOCUMENT_NAME = 'SrScoreSP'");
    auto r = m_s->make<TrptSAResult>();
    QStringList missing;
    r->ShowMissingDocument = [&](const QString& t) { missing << t; };
    NAMED(languages, QComboBox, r.get(), "cbxLanguage");
    languages->setCurrentText("Spanish");
    const QString text = PdfText::OfReport(*r, kNewEntrant, "TrptSAResult-missing");
    // The name is restored before the first check, because a failing QVERIFY returns at once and
    // would leave the document renamed for the tests that follow.
    db().execute(
        "update DOCUMENTS set DOCUMENT_NAME = 'SrScoreSP' where DOCUMENT_NAME = 'SrScoreX'");
    db().commitRetaining();
    // The report goes on without the text: its heading is still printed, and the missing document
    // is named once through the callback.
    QVERIFY(text.contains("Explicación de la Metodología de Puntuación"));
    QCOMPARE(missing.size(), 1);
    QVERIFY2(missing.first().contains("\"SrScoreSP\""), qPrintable(missing.first()));
}

void TestSafetyAudit::scrGoldenText() {
    auto r = m_s->make<TrptSCRAnswers>();
    const QString text = PdfText::OfReport(*r, kNewEntrant, "TrptSCRAnswers");
    const QString missing = PdfText::MissingInOrder(
        text, {"Security Contact Q & A", "Sensitive Security Information - No Plan",
               "Security Plan", "1 Does the carrier have a security plan? Answer: No", "Comments",
               "No hay plan escrito.", "2 Does the plan assess transportation risks? Answer: N/A",
               "Personnel Security", "3 Have employees had security training? Answer: 9"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // With a plan the sub-title stands alone.
    auto plain = m_s->make<TrptSCRAnswers>();
    // Uses another review, one that has a security plan, and a fresh report object so nothing from
    // the first run carries over.
    const QString other = PdfText::OfReport(*plain, "3E8ZZ000AA", "TrptSCRAnswers-plan");
    QVERIFY(other.contains("Sensitive Security Information"));
    QVERIFY(!other.contains("No Plan"));
}

void TestSafetyAudit::noAnswersIsTold() {
    auto r = m_s->make<TrptSafetyAudit>();
    QString suffix = "probe";
    QVERIFY(!r->SavePdfCopy(kNoAnswers, suffix));
    // Compares the whole list, so the user must be told once and with nothing else. The false
    // return alone would not show that a reason was given.
    QCOMPARE(m_s->messages, QStringList{"There is no data to print for this report."});
}

// Creates the application object before the test object, which the combo boxes and other widgets
// in the report forms need. The moc file is included after it because a class with Q_OBJECT is
// defined in this source file.
QTEST_MAIN(TestSafetyAudit)
#include "tst_safetyaudit.moc"
