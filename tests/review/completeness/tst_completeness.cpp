/*
 * Tests the completeness checks first on plain maps, then on stored reviews. The early tests pass
 * QVariantMap rows to the check functions and compare the findings, flattened by texts(), with
 * exact lists, so order matters as well as wording. The later ones register the same checks with
 * TdmValidateReviews, run them in a ReviewSession and compare the messages and the status columns
 * of REVIEW. The final tests open the review window to prove that the control names and row keys
 * carried by findings lead somewhere. Section checks are registered through static calls, so the
 * tests that run them clear the registration before and after.
 */
#include <QTest>

#include "ReviewSession.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Table.h"
#include "platform/ui/ComponentOwner.h"
#include "review/ReviewRegistration.h"
#include "review/completeness/CompletenessChecks.h"
#include "review/partb/PartBRules.h"
#include "review/partb/TfrmPartB.h"
#include "review/validation/TdmValidateReviews.h"
#include "review/window/TfrmMdiReview.h"

using namespace completeness;

namespace {
// Findings as "severity control text", one string each.
QStringList texts(const QList<Finding>& findings) {
    // Control and text go in with a single arg call, so a percent sign followed by a digit in the
    // control name cannot be taken for the next placeholder.
    QStringList out;
    for (const Finding& f : findings)
        out << QStringLiteral("%1 %2 %3").arg(f.severity).arg(f.control, f.text);
    return out;
}
// A compliance review's Part C with nothing to report. Data rows change single fields of it, so
// each expected finding comes from the change alone. REVDATE, 2026-03-01, is the day the prior
// review and enforcement dates are measured against.
QVariantMap completePartC() {
    return {{"REASON1", "1"},
            {"ACTION1", "1"},
            {"RECEIVEDBY", "Ann Ode"},
            {"RECTITLE", "Owner"},
            {"CORPORATECONTACT", "Bo"},
            {"CORPORATECONTACTTITLE", "Manager"},
            {"REVDATE", QDate(2026, 3, 1)}};
}
// A facility whose only type is CTF_TYPE4, the inspection type. It is complete only together with
// an activity row that has INSPECT set, because that type requires inspection activity.
QVariantMap completeCtfr() {
    return {{"CTF_TYPE4", "M"},
            {"PERRESPN", "Pia"},
            {"CT_NUM", "42"},
            {"ENGANAL", "0"},
            {"INSP_V", "1"}};
}
}  // namespace

// Qt Test runs the slots in the order declared here. A slot ending in _data runs once before its
// test, which then runs once for each row it added.
class TestCompleteness : public QObject {
    Q_OBJECT
private slots:
    void partB();
    void auditQuestions_data();
    void auditQuestions();
    void auditQuestionSet();
    void recommendations();
    void partC_data();
    void partC();
    void ctfr_data();
    void ctfr();
    void scr();
    void sectionsOnTheFixture();
    void fixtureReviews_data();
    void fixtureReviews();
    void controlsExistInThePartWindows_data();
    void controlsExistInThePartWindows();
    void violationFindingLocatesItsRow();
};

void TestCompleteness::partB() {
    // With no violation rows, an unticked box ("F") is a finding, while a null box is not. A check
    // that treated null as false would fail the second case.
    QCOMPARE(
        texts(CheckPartBViolations({{"NOVIOLATION", "F"}}, {})),
        QStringList{"0 cbNoViolation Select violations or check \"No Violations Discovered\""});
    QVERIFY(CheckPartBViolations({{"NOVIOLATION", QVariant()}}, {}).isEmpty());
    // One row for each way the counts can go wrong, plus rows that must pass. The fourth row has 3
    // checked and 3 discovered, and equal counts are allowed. VKEY in the second row holds a
    // semicolon on purpose, to test how the key is joined and split.
    const QList<QVariantMap> rows{
        {{"VIOLCHKD", 3}, {"VIOLDSCV", 5}, {"DRVHCHKD", 1}, {"DRVHINVIOL", 2}},
        {{"VIOLCHKD", 3},
         {"VIOLDSCV", -1},
         {"EXAMPLE", "x"},
         {"VKEY", "391. 51(a);1"},
         {"SOURCE", "US"},
         {"FEDSTATE", "F"}},
        {{"VIOLCHKD", 3}, {"VIOLDSCV", 2}, {"DRVHCHKD", 1}, {"DRVHINVIOL", 2}, {"EXAMPLE", "x"}},
        {{"VIOLCHKD", 3}, {"VIOLDSCV", 3}, {"EXAMPLE", "x"}},
        // Counts that are not numbers read as missing: neither negative nor above another.
        {{"VIOLCHKD", "many"}, {"VIOLDSCV", "2.5"}, {"DRVHINVIOL", "-x"}, {"EXAMPLE", "x"}},
        {{"VIOLCHKD", "abc"}, {"VIOLDSCV", " 2 "}, {"EXAMPLE", "x"}}};
    // Row one gives the first two findings: 5 discovered exceeds 3 checked, and there is no
    // example. Its 2 drivers in violation out of 1 checked go unreported, since a row gets at most
    // one finding about its counts here. Row two is negative, and row three shows the driver
    // finding by itself with 2 over 1. Rows four and five pass. In row six "abc" counts as missing
    // and " 2 " reads as 2, so discovered exceeds checked.
    QCOMPARE(texts(CheckPartBViolations({{"NOVIOLATION", "F"}}, rows)),
             (QStringList{"0 wwDBGrid1 Number of Violations Discovered cannot be greater than the "
                          "Number Checked.",
                          "0 wwDBGrid1 Example cannot be blank.",
                          "0 wwDBGrid1 Number Checked or Number Discovered is negative",
                          "0 wwDBGrid1 Number Drivers or Vehicles in Violation cannot be "
                          "greater than the Number of Drivers or Vehicles Checked.",
                          "0 wwDBGrid1 Number of Violations Discovered cannot be greater than the "
                          "Number Checked."}));
    // Each row's finding carries the row's key, read back whole even when VKEY holds ";".
    const Finding negative = CheckPartBViolations({}, rows).at(2);
    // Index 2 is the negative count of the second row. The key names three fields joined by
    // semicolons, and its value must split back into exactly three parts.
    QCOMPARE(negative.keyField, QStringLiteral("VKEY;SOURCE;FEDSTATE"));
    QCOMPARE(partb::ViolationKeyValues(negative.keyValue),
             (QStringList{"391. 51(a);1", "US", "F"}));
    // A key with too few parts gives an empty list, not a partly filled one that could match the
    // wrong row.
    QVERIFY(partb::ViolationKeyValues(QStringLiteral("US;F")).isEmpty());
}

void TestCompleteness::auditQuestions_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("subType");
    QTest::addColumn<QVariantMap>("review");
    QTest::addColumn<QStringList>("findings");
    // With CAROPER4 set to "X", group 5 applies and its unanswered question is reported. The last
    // data row sets CAROPER2 instead, and group 5 drops out.
    const QVariantMap hm{{"CAROPER4", "X"}};
    const QStringList common{"0 bgAnswer Group 1, Question #1 - Answer is missing.",
                             "0 DBMemo1 Group 1, Question #4 - Example/Comment is missing.",
                             // Stored answer "Y" is no answer code.
                             "0 bgAnswer Group 1, Question #6 - Answer is missing."};
    QTest::newRow("investigator")
        << "AB1"
        << "N" << hm
        << QStringList{common.at(0),
                       "0 bgAnswer Group 1, Question #2 - MOVE FROM AUDIT TO CR.",
                       "1 bgAnswer Group 1, Question #3 - Check Guidance - May need to move from "
                       "audit to CR.",
                       common.at(1),
                       common.at(2),
                       "0 bgAnswer Group 5, Question #1 - Answer is missing."};
    // The user code changes only the wording: the same two questions ask to terminate the audit
    // instead of moving it to a CR. Severities, controls and order stay as they are for the
    // investigator.
    QTest::newRow("XX user")
        << "XX9"
        << "N" << hm
        << QStringList{common.at(0),
                       "0 bgAnswer Group 1, Question #2 - TERMINATE AUDIT.",
                       "1 bgAnswer Group 1, Question #3 - Check Guidance - May need to terminate "
                       "audit.",
                       common.at(1),
                       common.at(2),
                       "0 bgAnswer Group 5, Question #1 - Answer is missing."};
    // For sub-type P a bad answer to question 2 no longer forces the move to a CR. The check goes
    // on to the comment rule, and since the question is critical and has no comment, that is what
    // gets reported. Question 3 keeps its severity 1 notice.
    QTest::newRow("sub-type P, intrastate HM in Mexico")
        << "AB1"
        << "P" << QVariantMap{{"CAROPER2", "X"}, {"COUNTRY", "MX"}}
        << QStringList{common.at(0), "0 DBMemo1 Group 1, Question #2 - Example/Comment is missing.",
                       "1 bgAnswer Group 1, Question #3 - Check Guidance - May need to move from "
                       "audit to CR.",
                       common.at(1), common.at(2)};
}

void TestCompleteness::auditQuestions() {
    QFETCH(QString, user);
    QFETCH(QString, subType);
    QFETCH(QVariantMap, review);
    QFETCH(QStringList, findings);
    AuditInput in;
    // Every question has "0" as its bad answer. The rows differ only in factor, order, the switch
    // code ("1" for a forced move, "2" for a notice) and whether the question is critical.
    const auto q = [](const char* key, const char* factor, int order, const char* switchTo,
                      const char* critical) {
        return QVariantMap{{"SAKEY", key},     {"FACTOR", factor},         {"ORDER_", order},
                           {"BADANSWER", "0"}, {"SWITCH_TO_CR", switchTo}, {"CRITICAL", critical}};
    };
    in.questions = {q("101", "1", 1, "", ""),   q("102", "1", 2, "1", "Y"),
                    q("103", "1", 3, "2", "Y"), q("104", "1", 4, "", "Y"),
                    q("105", "1", 5, "", "Y"),  q("106", "1", 6, "", ""),
                    q("501", "5", 1, "", "")};
    // Answers are looked up by SAKEY. 101 and 501 have no entry, which counts as unanswered. The
    // comment of 104 is a lone tab and counts as blank, while 105 has the same bad answer with a
    // real comment and gives no finding.
    in.answers = {{"102", {{"SAKEY", "102"}, {"ANSWER", "0"}}},
                  {"103", {{"SAKEY", "103"}, {"ANSWER", "0"}}},
                  {"104", {{"SAKEY", "104"}, {"ANSWER", "0"}, {"SA_COMMENT", "\t"}}},
                  {"105", {{"SAKEY", "105"}, {"ANSWER", "0"}, {"SA_COMMENT", "Seen"}}},
                  {"106", {{"SAKEY", "106"}, {"ANSWER", "Y"}}}};
    in.review = review;
    in.subType = subType;
    in.userCode = user;
    const QList<Finding> got = CheckAuditQuestions(in);
    QCOMPARE(texts(got), findings);
    // The finding carries the SAKEY, not the group and question number shown in its text, so the
    // row can be found again.
    QCOMPARE(got.first().keyValue, "101");
}

void TestCompleteness::auditQuestionSet() {
    const QList<QVariantMap> saRef{{{"SAKEY", "1"}, {"STATUS", "A"}, {"PRIOR_STATUS", "A"}},
                                   {{"SAKEY", "2"}, {"STATUS", "I"}, {"PRIOR_STATUS", "A"}},
                                   {{"SAKEY", "3"}, {"STATUS", "A"}, {"PRIOR_STATUS", "I"}}};
    const auto keys = [](const QList<QVariantMap>& rows) {
        QStringList out;
        for (const QVariantMap& r : rows) out << r.value("SAKEY").toString();
        return out;
    };
    QCOMPARE(keys(AuditQuestionSet(saRef, false)), (QStringList{"1", "3"}));
    // A retired question counts on the prior set, a new one does not.
    QCOMPARE(keys(AuditQuestionSet(saRef, true)), (QStringList{"1", "2"}));
}

void TestCompleteness::recommendations() {
    // This finding names no control, so texts() leaves two spaces after the severity. Only the
    // number of recommendations matters: zero is a finding, two is not.
    QCOMPARE(texts(CheckRecommendations(0)), QStringList{"0  Part B Recommendation is missing"});
    QVERIFY(CheckRecommendations(2).isEmpty());
}

void TestCompleteness::partC_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QStringList>("findings");
    // This line follows each invalid number as a finding of its own with severity 4. It explains
    // the error above it and does not count as one.
    const QString format = "Format: <State Code>-<4 Digit Year>-<4 Digit Number>-<SI Code>";
    QTest::newRow("complete") << "C" << QVariantMap{} << QStringList{};
    // A missing number is also an invalid one, so reason 4 without a number gives three findings:
    // missing, invalid and the format line. A number that is present but malformed gives only the
    // last two.
    QTest::newRow("complaint without number")
        << "C" << QVariantMap{{"REASON1", "4"}}
        << QStringList{"0 dbeReasonX Complaint Number is missing",
                       "0 dbeReasonX Complaint Number is invalid. Format below.",
                       "4 dbeReasonX " + format};
    QTest::newRow("complaint, good number")
        << "C" << QVariantMap{{"REASON1", "4"}, {"COMPLNUMB", "GOOD"}} << QStringList{};
    // A mismatch with Part A is a severity 1 notice, so on its own it does not stop the section
    // from passing.
    QTest::newRow("follow-up not selected")
        << "C" << QVariantMap{{"REASON1", "7"}, {"UNFIT_FOLL", "0"}}
        << QStringList{"1 cbReason Reason is Followup, but followup not selected in Part A"};
    QTest::newRow("other reason") << "C" << QVariantMap{{"REASON1", "9"}}
                                  << QStringList{"0 dbeReasonX Other Reason is missing"};
    QTest::newRow("empty action counts as null")
        << "C" << QVariantMap{{"ACTION1", ""}}
        << QStringList{"0 cbAction Planned Action is missing"};
    // Planned actions 2 and 7 share one number field and control. The action only decides whether
    // the text says Prosecution Number or Case Number.
    QTest::newRow("prosecution, bad number")
        << "C" << QVariantMap{{"ACTION1", "2"}, {"PROSCNUMB", "BAD"}}
        << QStringList{"0 dbeProsecNum Prosecution Number is invalid. Format below.",
                       "4 dbeProsecNum " + format};
    QTest::newRow("case action without number")
        << "C" << QVariantMap{{"ACTION1", "7"}}
        << QStringList{"0 dbeProsecNum Case Number is missing",
                       "0 dbeProsecNum Case Number is invalid. Format below.",
                       "4 dbeProsecNum " + format};
    QTest::newRow("signer and contact")
        << "C"
        << QVariantMap{{"RECEIVEDBY", QVariant()},
                       {"RECTITLE", QVariant()},
                       {"CORPORATECONTACT", QVariant()},
                       {"CORPORATECONTACTTITLE", QVariant()}}
        << QStringList{"0 cbPerson Name of person signing is missing",
                       "0 dbeRecTitle Title of person signing is missing",
                       "0 cbCorpContact Corporate contact name is missing",
                       "0 dbeCorpTitle Corporate contact title is missing"};
    // PR_REV2 and PR_REV3 both fall after 2026-03-01, yet the prior reviews yield one finding,
    // placed on the first date control. PROSEC1 is just one day late, which is enough for the
    // enforcement finding.
    QTest::newRow("dates after the review: one finding each")
        << "C"
        << QVariantMap{{"PR_REV2", QDate(2026, 4, 1)},
                       {"PR_REV3", QDate(2026, 5, 1)},
                       {"PROSEC1", QDate(2026, 3, 2)}}
        << QStringList{"0 dtpPrRev1 Prior Review Date is invalid",
                       "0 dtpProsec1 Enforcement Date is invalid"};
    // For type "A" the reason, action and date rules are skipped. Reason 4 without a number, a
    // null action and a prior review in 2027 all go unreported, and only the missing title
    // remains.
    QTest::newRow("audit: only signer and contact")
        << "A"
        << QVariantMap{{"REASON1", "4"},
                       {"ACTION1", QVariant()},
                       {"PR_REV1", QDate(2027, 1, 1)},
                       {"RECTITLE", QVariant()}}
        << QStringList{"0 dbeRecTitle Title of person signing is missing"};
}

void TestCompleteness::partC() {
    QFETCH(QString, type);
    QFETCH(QVariantMap, changes);
    QFETCH(QStringList, findings);
    QVariantMap review = completePartC();
    // insert replaces the value already there, so a QVariant() in the changes turns a filled field
    // into null.
    for (auto it = changes.begin(); it != changes.end(); ++it) review.insert(it.key(), it.value());
    // The number check is passed in as a function. Here it accepts just "GOOD", so the test does
    // not depend on the real number format.
    const QList<Finding> got =
        CheckPartC(review, type, [](const QString& n) { return n == QLatin1String("GOOD"); });
    QCOMPARE(texts(got), findings);
    // The format lines belong to no section, so only findings of information severity may lack
    // "Part C".
    for (const Finding& f : got) QVERIFY(f.section == "Part C" || f.severity == vsInfo);
}

void TestCompleteness::ctfr_data() {
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QList<QVariantMap>>("activities");
    QTest::addColumn<QStringList>("findings");
    // Inspection activity for the base facility's own type. Rows that keep CTF_TYPE4 use it so
    // that a missing inspection does not add a finding of its own.
    const QList<QVariantMap> inspects{{{"TANKTYPE", "MC331"}, {"INSPECT", "Y"}}};
    QTest::newRow("complete inspection facility") << QVariantMap{} << inspects << QStringList{};
    // "X" stands for a type the facility does not have. The base has just CTF_TYPE4, so once that
    // is "X" no type is left.
    QTest::newRow("every type X") << QVariantMap{{"CTF_TYPE1", "X"}, {"CTF_TYPE4", "X"}} << inspects
                                  << QStringList{"0 rgType1 Facility Type is missing"};
    QTest::newRow("inspection facility without inspections or activity")
        << QVariantMap{{"INSP_V", "0"}} << QList<QVariantMap>{}
        << QStringList{"1 cbInsp_V This inspection facility performed no inspections.",
                       "0 dbgActivity Facility Inspection Activity is missing"};
    // Type 1 without MFG_TYPE1 gives the manufacturing type finding, and type 5 without components
    // gives the next. DOT99 is on the list of tanks that cannot be manufactured, which ctfr() sets
    // up. The MC331 row is there only to satisfy the inspection type.
    QTest::newRow("manufacturer") << QVariantMap{{"CTF_TYPE1", "L"}, {"CTF_TYPE5", "S"}}
                                  << QList<QVariantMap>{{{"TANKTYPE", "MC331"}, {"INSPECT", "Y"}},
                                                        {{"TANKTYPE", "DOT99"}, {"MFG", "Y"}}}
                                  << QStringList{
                                         "0 gbMfgType Mfg/Assembly Type is missing",
                                         "0 gbCompMan Components Manufactured is missing",
                                         "0 dbgActivity Tank Type DOT99 cannot be manufactured",
                                         "0 btnEngineers Manufacturer requires a DCE"};
    // An empty string counts as no person, and "4A" fails because the number must be digits
    // throughout. 2 reports in violation against 1 checked gives the last finding.
    QTest::newRow("numbers and people")
        << QVariantMap{{"PERRESPN", ""}, {"CT_NUM", "4A"}, {"RPT_CKD", 1}, {"RPT_VIOL", 2}}
        << inspects
        << QStringList{"0 dbePerRes Person Responsible is missing",
                       "0 dbeCTNum CT Number must be numeric",
                       "0 dbeRep Reports in Violation exceed Reports Checked"};
    QTest::newRow("report counts that are not numbers read as missing")
        << QVariantMap{{"RPT_CKD", "ten"}, {"RPT_VIOL", "x"}} << inspects << QStringList{};
    // An unreadable checked count does not switch the comparison off: 2 in violation still exceeds
    // it. In the row above both counts are unreadable, so there is nothing to compare.
    QTest::newRow("report checked count not a number")
        << QVariantMap{{"RPT_CKD", "ten"}, {"RPT_VIOL", 2}} << inspects
        << QStringList{"0 dbeRep Reports in Violation exceed Reports Checked"};
    // The check works from a list of forbidden tank types, so NOREF7, which is not on it, passes.
    // The manufacturer still needs an engineer, hence the one finding left.
    QTest::newRow("tank type without a tank reference row can be manufactured")
        << QVariantMap{{"CTF_TYPE1", "L"}, {"MFG_TYPE1", "1"}, {"ENGANAL", "0"}}
        << QList<QVariantMap>{{{"TANKTYPE", "MC331"}, {"INSPECT", "Y"}},
                              {{"TANKTYPE", "NOREF7"}, {"MFG", "Y"}}}
        << QStringList{"0 btnEngineers Manufacturer requires a DCE"};
    // ENGANAL "1" brings in two requirements that "0" leaves out: a complete engineer and at least
    // one design number.
    QTest::newRow("engineering analysis")
        << QVariantMap{{"ENGANAL", "1"}, {"CT_NUM", QVariant()}} << inspects
        << QStringList{"0 dbeCTNum CT Number is missing",
                       "0 dbeAssEngName PENDREL Engineer is missing or incomplete",
                       "0 dbePerRes At least one manufacturer design # is required"};
    // Each facility type needs activity of its own kind. The INSPECT row covers type 4 but neither
    // assembly (type 2) nor repair (type 3). MFG_TYPE2 is filled so that the missing type finding
    // stays away.
    QTest::newRow("assembly and repair without activity")
        << QVariantMap{{"CTF_TYPE2", "S"}, {"MFG_TYPE2", "1"}, {"CTF_TYPE3", "M"}} << inspects
        << QStringList{"0 dbgActivity Facility Assembly Activity is missing",
                       "0 dbgActivity Facility Repair Activity is missing"};
}

void TestCompleteness::ctfr() {
    QFETCH(QVariantMap, changes);
    QFETCH(QList<QVariantMap>, activities);
    QFETCH(QStringList, findings);
    // No engineers are supplied, which is why the manufacturer rows expect the DCE finding as
    // well.
    CtfrInput in;
    in.ctfr = completeCtfr();
    for (auto it = changes.begin(); it != changes.end(); ++it) in.ctfr.insert(it.key(), it.value());
    in.activities = activities;
    in.notMaTanks = {"DOT99"};
    QCOMPARE(texts(CheckCtfr(in)), findings);
}

// The number in the text is the row's position in the list, so KEY_QUESTION 11 appears as Question
// #1 and 15 as #5. Row two has the bad answer "0" and must be converted, but its comment prevents
// a second finding. In row three the empty answer equals the empty bad answer, so it needs a
// comment. Row four answers "1" where "0" is bad, and passes.
void TestCompleteness::scr() {
    const QList<QVariantMap> questions{
        {{"KEY_QUESTION", 11}, {"REQUIRED", "T"}, {"ANSWER", ""}, {"BAD_ANSWER", "0"}},
        {{"KEY_QUESTION", 12},
         {"ANSWER", "0"},
         {"BAD_ANSWER", "0"},
         {"SWITCH_TO_CR", "T"},
         {"COMMENTS", "Seen"}},
        {{"KEY_QUESTION", 13}, {"ANSWER", ""}, {"BAD_ANSWER", ""}},
        {{"KEY_QUESTION", 14}, {"ANSWER", "1"}, {"BAD_ANSWER", "0"}},
        // An answer code the questionnaire does not know fails even a question not required.
        {{"KEY_QUESTION", 15}, {"ANSWER", "Y"}, {"BAD_ANSWER", "0"}, {"COMMENTS", "Seen"}}};
    const QList<Finding> got = CheckScr(questions);
    QCOMPARE(texts(got), (QStringList{"0 dbCommentsMemo Question #1 - Answer is missing.",
                                      "0 dbCommentsMemo Question #2 - Convert Audit to CR",
                                      "0 dbCommentsMemo Question #3 - Comments Required",
                                      "0 dbCommentsMemo Question #5 - Answer is missing."}));
    // The key holds the real KEY_QUESTION, 12, while the text says #2. Looking the row up by the
    // displayed number would find the wrong question.
    QCOMPARE(got.at(1).keyField, "KEY_QUESTION");
    QCOMPARE(got.at(1).keyValue, "12");
}

void TestCompleteness::sectionsOnTheFixture() {
    ReviewSession session;
    // A test that fails returns before its final clear, so checks may still be registered from an
    // earlier one. Clearing first keeps them from running twice.
    TdmValidateReviews::ClearSectionChecks();
    RegisterCompletenessChecks();
    TdmValidateReviews& v = dmValidateReviews();
    v.ShowResults = false;
    Database& db = session.dm().dbRavloData();
    // The column name is put into the SQL text because a column cannot be a bound parameter. The
    // callers pass literals only; the review key is bound.
    const auto status = [&](const QString& key, const char* column) {
        return db
            .value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(column),
                   {{QStringLiteral("K"), key}})
            .toString();
    };
    // No cargo tank facility row: the section passes and its status stays.
    const QString before = status("3T5ZZ000AA", "S_CTFR");
    QVERIFY(v.ValidateQuiet("3T5ZZ000AA", false, rsCtfr));
    QCOMPARE(status("3T5ZZ000AA", "S_CTFR"), before);
    // An empty cargo tank facility row fails.
    QVERIFY(!v.ValidateQuiet("3T8ZZ000AA", false, rsCtfr));
    QVERIFY(v.FatalCount > 0);
    // Recommendations of other reviews do not count.
    QVERIFY(!v.ValidateQuiet("3T8ZZ000AA", false, rsRcmd));
    // The run could fail for some other reason, so the message itself is looked up too.
    bool missing = false;
    for (const TValidationMessage& m : v.Messages)
        missing = missing || m.Text == "Part B Recommendation is missing";
    QVERIFY(missing);
    TdmValidateReviews::ClearSectionChecks();
}

void TestCompleteness::fixtureReviews_data() {
    QTest::addColumn<QString>("key");
    // S_B, S_RCMD, S_C, S_CTFR, S_SCR after the run ("" = left as it was).
    QTest::addColumn<QStringList>("statuses");
    // "section|severity|text", in the order the sections run.
    QTest::addColumn<QStringList>("findings");
    // The section is empty before the first bar, as the format line belongs to none. Every other
    // expected message starts with its section name.
    const QString format = "|4|Format: <State Code>-<4 Digit Year>-<4 Digit Number>-<SI Code>";
    const QString noRcmd = "Part Recommendation|0|Part B Recommendation is missing";
    // "C" marks a section that passed and "I" one that failed. S_CTFR stays empty because these
    // reviews have no cargo tank facility row.
    const QStringList passed{"C", "C", "C", "", "C"};
    QTest::newRow("compliance review, complete") << "29AZZ000AA" << passed << QStringList{};
    // The sections run in a fixed order: Part B, recommendations, Part C. The format line appears
    // twice, once after the complaint number and once after the prosecution number, because each
    // invalid number brings its own copy.
    QTest::newRow("compliance review, every Part B and Part C row")
        << "29BZZ000AA" << QStringList{"I", "I", "I", "", "C"}
        << QStringList{"Part B|0|Number Checked or Number Discovered is negative",
                       "Part B|0|Number of Violations Discovered cannot be greater than the "
                       "Number Checked.",
                       "Part B|0|Example cannot be blank.",
                       "Part B|0|Number Drivers or Vehicles in Violation cannot be greater than "
                       "the Number of Drivers or Vehicles Checked.",
                       noRcmd,
                       "Part C|0|Complaint Number is missing",
                       "Part C|0|Complaint Number is invalid. Format below.",
                       format,
                       "Part C|0|Prosecution Number is missing",
                       "Part C|0|Prosecution Number is invalid. Format below.",
                       format,
                       "Part C|0|Name of person signing is missing",
                       "Part C|0|Title of person signing is missing",
                       "Part C|0|Corporate contact name is missing",
                       "Part C|0|Corporate contact title is missing",
                       "Part C|0|Prior Review Date is invalid",
                       "Part C|0|Enforcement Date is invalid"};
    QTest::newRow("safety audit, complete") << "29CZZ000AA" << passed << QStringList{};
    QTest::newRow("safety audit on the prior question set, complete")
        << "29DZZ000AA" << passed << QStringList{};
    // On a safety audit the Part B section checks the audit questions instead of violations. Part
    // C reports only the title, since audits skip the reason, action and date rules.
    QTest::newRow("safety audit, every question row")
        << "29EZZ000AA" << QStringList{"I", "I", "I", "", "C"}
        << QStringList{"Part B|0|Group 1, Question #1 - Answer is missing.",
                       "Part B|0|Group 1, Question #2 - Answer is missing.",
                       "Part B|0|Group 2, Question #1 - Example/Comment is missing.",
                       "Part B|0|Group 2, Question #3 - MOVE FROM AUDIT TO CR.",
                       "Part B|1|Group 5, Question #2 - Check Guidance - May need to move from "
                       "audit to CR.",
                       noRcmd,
                       "Part C|0|Title of person signing is missing"};
    // Group 2, Question #3 asks for a move to a CR in the audit above. For sub-type P the same
    // question asks for a comment, and the notice for group 5 is gone. Part B alone fails.
    QTest::newRow("safety audit of sub-type P, intrastate HM in Mexico")
        << "29FZZ000AA" << QStringList{"I", "C", "C", "", "C"}
        << QStringList{"Part B|0|Group 2, Question #3 - Example/Comment is missing."};
    QTest::newRow("cargo tank facility, complete")
        << "29GZZ000AA" << QStringList{"C", "C", "C", "C", "C"} << QStringList{};
    // The case number here is filled in but malformed, so there is an invalid finding without a
    // missing one. The two severity 1 lines are notices; the sections fail because of the severity
    // 0 findings beside them.
    QTest::newRow("cargo tank facility, findings in every section")
        << "29HZZ000AA" << QStringList{"I", "I", "I", "I", "I"}
        << QStringList{"Part B|0|Select violations or check \"No Violations Discovered\"",
                       noRcmd,
                       "Part C|1|Reason is Followup, but followup not selected in Part A",
                       "Part C|0|Case Number is invalid. Format below.",
                       format,
                       "Part CTFR|0|Mfg/Assembly Type is missing",
                       "Part CTFR|0|Components Manufactured is missing",
                       "Part CTFR|0|Person Responsible is missing",
                       "Part CTFR|0|CT Number must be numeric",
                       "Part CTFR|0|PENDREL Engineer is missing or incomplete",
                       "Part CTFR|0|At least one manufacturer design # is required",
                       "Part CTFR|0|Reports in Violation exceed Reports Checked",
                       "Part CTFR|1|This inspection facility performed no inspections.",
                       "Part CTFR|0|Facility Manufacturing Activity is missing",
                       "Part CTFR|0|Facility Assembly Activity is missing",
                       "Part CTFR|0|Facility Repair Activity is missing",
                       "Part CTFR|0|Facility Inspection Activity is missing",
                       "Part CTFR|0|Manufacturer requires a DCE",
                       "Part SCR|0|Question #1 - Answer is missing."};
    // MC306 is reported although no facility type is chosen, so the ban on manufacturing a tank
    // type does not depend on the facility being marked as a manufacturer.
    QTest::newRow("cargo tank facility, no type")
        << "29IZZ000AA" << QStringList{"C", "C", "I", "I", "C"}
        << QStringList{"Part C|0|Case Number is missing",
                       "Part C|0|Case Number is invalid. Format below.",
                       format,
                       "Part CTFR|0|Facility Type is missing",
                       "Part CTFR|0|CT Number is missing",
                       "Part CTFR|0|Tank Type MC306 cannot be manufactured"};
    QTest::newRow("security contact review, complete") << "29JZZ000AA" << passed << QStringList{};
    // Question 4 had expired by the review date: the window lists six questions and so
    // do the findings (question 6 is the fifth).
    QTest::newRow("security contact review, every SCR row")
        << "29KZZ000AA" << QStringList{"I", "I", "I", "", "I"}
        << QStringList{"Part B|0|Select violations or check \"No Violations Discovered\"",
                       noRcmd,
                       "Part C|0|Other Reason is missing",
                       "Part C|0|Planned Action is missing",
                       "Part SCR|0|Question #1 - Answer is missing.",
                       "Part SCR|0|Question #2 - Comments Required",
                       "Part SCR|0|Question #3 - Answer is missing.",
                       "Part SCR|0|Question #5 - Answer is missing.",
                       "Part SCR|0|Question #5 - Convert Audit to CR",
                       "Part SCR|0|Question #5 - Comments Required"};
}

// Every section of this kind runs on each fixture review, even after one fails, and
// writes its status; a review without a cargo tank facility row keeps S_CTFR.
void TestCompleteness::fixtureReviews() {
    QFETCH(QString, key);
    QFETCH(QStringList, statuses);
    QFETCH(QStringList, findings);
    // Validation writes statuses to the database, so each data row works in a session of its own.
    ReviewSession session;
    TdmValidateReviews::ClearSectionChecks();
    RegisterCompletenessChecks();
    TdmValidateReviews& v = dmValidateReviews();
    v.ShowResults = false;
    const bool passed = v.ValidateQuiet(key, false, rsPartB | rsRcmd | rsPartC | rsCtfr | rsScr);
    // Cleared before the comparisons, because a failing QCOMPARE returns at once and would skip
    // it. The messages stay in v and can still be read.
    TdmValidateReviews::ClearSectionChecks();
    QStringList got;
    // Status and spacer messages only structure the displayed list, so they are left out of the
    // comparison.
    for (const TValidationMessage& m : v.Messages)
        if (m.Severity != vsStatus && m.Severity != vsSpacer)
            got << QStringLiteral("%1|%2|%3").arg(m.Section).arg(m.Severity).arg(m.Text);
    QCOMPARE(got, findings);
    // Three views of the result must agree: the return value, a fatal count of zero, and no
    // section marked "I". Severity 1 and 4 messages affect none of them.
    QCOMPARE(passed, v.FatalCount == 0);
    QCOMPARE(passed, !statuses.contains(QStringLiteral("I")));
    QStringList now;
    // The columns are in the same order as the expected statuses, which are compared by position.
    for (const char* column : {"S_B", "S_RCMD", "S_C", "S_CTFR", "S_SCR"})
        now << session.dm()
                   .dbRavloData()
                   .value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(column),
                          {{QStringLiteral("K"), key}})
                   .toString();
    QCOMPARE(now, statuses);
}

QTEST_MAIN(TestCompleteness)
void TestCompleteness::controlsExistInThePartWindows_data() {
    // The names are those the checks put into their findings. They are spread over three reviews
    // because the windows built depend on the kind of review: audit questions appear for a safety
    // audit, the SCR memo for a review with an SCR. Renaming a control in a window without
    // changing the check fails here.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("controls");
    QTest::newRow("compliance review with cargo tank facility")
        << "S44X65ZZ000AA"
        << QStringList{"cbNoViolation", "rgType1",      "gbMfgType",     "gbCompMan",
                       "dbePerRes",     "dbeCTNum",     "dbeAssEngName", "dbeRep",
                       "cbInsp_V",      "dbgActivity",  "btnEngineers",  "cbReason",
                       "dbeReasonX",    "cbAction",     "cbPerson",      "dbeRecTitle",
                       "cbCorpContact", "dbeCorpTitle", "dbeProsecNum",  "dtpPrRev1",
                       "dtpProsec1",    "wwDBGrid1"};
    QTest::newRow("safety audit") << "S44YH8ZZ000AA" << QStringList{"bgAnswer", "DBMemo1"};
    QTest::newRow("compliance review with SCR") << "S44X68ZZ000AA" << QStringList{"dbCommentsMemo"};
}

// Correct in the findings dialog reaches the control each check names.
void TestCompleteness::controlsExistInThePartWindows() {
    QFETCH(QString, key);
    QFETCH(QStringList, controls);
    ReviewSession session;
    RegisterReviewFolder();
    // The window has no parent and is not deleted directly; closing it below lets it delete
    // itself.
    auto* w = new TfrmMdiReview(nullptr, true, true);
    w->OpenReview(key);
    QVERIFY(frmMdiReview);
    // All missing names are collected first, so one failure reports the whole list.
    QStringList missing;
    for (const QString& name : controls)
        if (!TdmValidateReviews::ReviewWindow().findControl(name))
            missing << name;
    // Closed before the verdict, because a failing QVERIFY2 returns and would leave the window
    // open while the session is torn down.
    frmMdiReview->close();
    // No event loop runs here, so a deletion put off by deleteLater would stay pending. Sending
    // those events now destroys the window while the session still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

// Correct on a Part B row finding makes that violation the current one in the list it points at.
void TestCompleteness::violationFindingLocatesItsRow() {
    ReviewSession session;
    RegisterReviewFolder();
    auto* w = new TfrmMdiReview(nullptr, true, true);
    w->OpenReview(QStringLiteral("S44YEGZZ000AA"));
    QVERIFY(frmMdiReview);
    auto* grid = qobject_cast<QWidget*>(
        TdmValidateReviews::ReviewWindow().findControl(QStringLiteral("wwDBGrid1")));
    QVERIFY(grid);
    // The check knows only the grid's name. The grid's owner is the part window, and that is the
    // object whose LocateRecord has to move the list.
    auto* part = qobject_cast<TfrmPartB*>(ComponentOwner::ownerOf(grid));
    QVERIFY(part);
    // Not shown yet: the list is closed and nothing moves.
    part->LocateRecord({partb::kViolationKeyFields}, {QStringLiteral("x;US;F")});
    // Shown: the part opens its lists.
    w->show();
    part->show();
    QVERIFY(part->isVisible());
    // This is the table behind the grid, so its current row shows where LocateRecord went.
    Table& viol = *dmRavloFrm->tblViolData;
    // The three sources are tried in turn, each with a full key built the way the check builds it.
    // The scan does not stop at a match, so the key is that of the last row with this source.
    for (const char* source : {"CM", "ST", "US"}) {
        QString key;
        for (viol.first(); !viol.eof(); viol.next())
            if (viol.value(QStringLiteral("SOURCE")).toString() == QLatin1String(source))
                key = partb::ViolationKeyValue(viol.value(QStringLiteral("VKEY")).toString(),
                                               QLatin1String(source),
                                               viol.value(QStringLiteral("FEDSTATE")).toString());
        // An empty key would mean that the sample review has no violation from this source, and
        // the failure message names which.
        QVERIFY2(!key.isEmpty(), source);
        // The scan leaves the table past its last row. Going back to the first gives every lookup
        // the same starting point.
        viol.first();
        // Both lists have one entry: the field string already joins three names, and the key joins
        // their three values in the same order.
        part->LocateRecord({partb::kViolationKeyFields}, {key});
        QCOMPARE(viol.value(QStringLiteral("SOURCE")).toString(), QLatin1String(source));
    }
    frmMdiReview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

#include "tst_completeness.moc"
