/*
 * Tests the drug and alcohol worksheet reports at three depths: the text rules for single values,
 * the finding queries run on a database, and the text of whole printed reports. One ReportSession
 * serves all the tests and supplies the database, the reports and the list of messages they gave.
 * Each slot ending in _data fills a table whose columns the slot of the same name without that
 * ending fetches row by row. The golden text tests click the report's summary or detail option,
 * render the report to text and pass it to the session with the wanted and unwanted lines.
 * findingKeysAgree stores a review of its own and deletes it after each row, so the reviews the
 * other tests read stay as they were.
 */
#include <QRadioButton>
#include <QTest>

#include "Controls.h"
#include "PdfText.h"
#include "ReportSession.h"
#include "app/data/RavloGlobals.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports/drugs/DrugReportRules.h"
#include "reports/drugs/DrugReports.h"
#include "worksheets/drug/DrugStore.h"
#include "worksheets/sync/TSyncForm.h"

using namespace DrugRules;

namespace {
// The rows expected in rules and both golden text tests belong to this review, so a change to its
// drivers or dates has to be followed in all three tables.
const QString kFindings = QStringLiteral("3S5ZZ000AA");
// This review has a worksheet row but no violations. The worksheet report therefore still prints
// it, while the violations report refuses it.
const QString kNoFindings = QStringLiteral("3S6ZZ000AA");
// Without a worksheet row even the worksheet report has nothing to print; only noData uses this
// key.
const QString kNoWorksheet = QStringLiteral("3S4ZZ000AA");
}  // namespace

// QTest runs the private slots in the order they are declared and calls a _data slot before the
// test it belongs to. A helper must therefore stay out of the private slots section, or it would
// be run as a test.
class TestDrugReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void texts_data();
    void texts();
    void rules_data();
    void rules();
    void findingKeysAgree_data();
    void findingKeysAgree();
    void violationsGoldenText_data();
    void violationsGoldenText();
    void worksheetGoldenText_data();
    void worksheetGoldenText();
    void noData();

private:
    // Lives from initTestCase to cleanupTestCase. The reports and each direct database access of
    // the tests come from it.
    std::unique_ptr<ReportSession> m_s;
    // Gets a report from the session and puts it into its detail or summary form. T must have
    // radio buttons named rbDetail and rbSummary.
    template <class T>
    std::unique_ptr<T> make(bool detail) {
        auto r = m_s->make<T>();
        // The option is chosen as a user does: a click on its button.
        auto* option = r->template findChild<QRadioButton*>(detail ? "rbDetail" : "rbSummary");
        // qFail records the failure but does not leave this function, so the else branch is what
        // keeps a null button from being clicked. The caller still gets the report back.
        if (!option)
            QTest::qFail("the report has no rbDetail or rbSummary", __FILE__, __LINE__);
        else
            Controls::click(option);
        return r;
    }
};

// Runs once, before the first test, so the session is built a single time and its data is shared
// by the rows of all tests.
void TestDrugReports::initTestCase() {
    m_s = std::make_unique<ReportSession>();
}

// Ends the session right after the last test instead of leaving it to the destructor of the test
// object.
void TestDrugReports::cleanupTestCase() {
    m_s.reset();
}

// QTest calls this before each data row as well as each test, so a message from one row cannot be
// counted in the next.
void TestDrugReports::init() {
    m_s->messages.clear();
}

// Each row names a rule, its input and the exact text expected. The inputs are variants because
// null is a case of its own beside F, 0 and the empty string. Only total and driver use b.
void TestDrugReports::texts_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<QString>("text");
    QTest::newRow("trip date") << "trip" << QVariant(QDate(2026, 1, 12)) << QVariant()
                               << "01/12/2026";
    // Both ends of the year 1900 print as two blanks, the same as a null date.
    QTest::newRow("trip date in 1900")
        << "trip" << QVariant(QDate(1900, 1, 1)) << QVariant() << "  ";
    // The late hour shows that the time of day does not carry the last day of the year over into
    // 1901.
    QTest::newRow("trip date late in 1900")
        << "trip" << QVariant(QDateTime(QDate(1900, 12, 31), QTime(23, 0))) << QVariant() << "  ";
    QTest::newRow("no trip date") << "trip" << QVariant() << QVariant() << "  ";
    QTest::newRow("total 2 of 5") << "total" << QVariant(2) << QVariant(5)
                                  << "2 discovered of 5 checked";
    // Zero and null both count as nothing here: with neither figure set the text is a single
    // blank, not "0 discovered of 0 checked".
    QTest::newRow("total 0 of 0") << "total" << QVariant(0) << QVariant(0) << " ";
    QTest::newRow("total null of null") << "total" << QVariant() << QVariant() << " ";
    QTest::newRow("total 0 of null") << "total" << QVariant(0) << QVariant() << " ";
    // One figure is enough to print the sentence. The null one leaves its place empty, which is
    // why the text begins with a blank.
    QTest::newRow("total null of 3")
        << "total" << QVariant() << QVariant(3) << " discovered of 3 checked";
    // In both yes and no rules only F changes the answer. A null is read as T is: Yes from
    // YesUnlessF and No from YesWhenF.
    QTest::newRow("reports missing F") << "unlessF" << QVariant("F") << QVariant() << "No";
    QTest::newRow("reports missing T") << "unlessF" << QVariant("T") << QVariant() << "Yes";
    QTest::newRow("reports missing null") << "unlessF" << QVariant() << QVariant() << "Yes";
    QTest::newRow("random F") << "whenF" << QVariant("F") << QVariant() << "Yes";
    QTest::newRow("random T") << "whenF" << QVariant("T") << QVariant() << "No";
    QTest::newRow("random null") << "whenF" << QVariant() << QVariant() << "No";
    // Flag goes the other way from the rules above: here a null is read as F and gives N.
    QTest::newRow("flag T") << "flag" << QVariant("T") << QVariant() << "Y";
    QTest::newRow("flag F") << "flag" << QVariant("F") << QVariant() << "N";
    QTest::newRow("flag null") << "flag" << QVariant() << QVariant() << "N";
    // The apostrophe must come through as it is, neither doubled nor dropped.
    QTest::newRow("driver") << "driver" << QVariant("D'ANGELO") << QVariant("CY") << "D'ANGELO, CY";
    // A null and an empty name both count as no name, so a single blank is left and no lone comma.
    QTest::newRow("no driver") << "driver" << QVariant() << QVariant("") << " ";
}

void TestDrugReports::texts() {
    QFETCH(QString, rule);
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(QString, text);
    QString got;
    // The last else takes whatever name is not listed before it, so a new rule needs a branch of
    // its own above DriverName.
    if (rule == "trip")
        got = TripDate(a);
    else if (rule == "total")
        got = Total(a, b);
    else if (rule == "unlessF")
        got = YesUnlessF(a);
    else if (rule == "whenF")
        got = YesWhenF(a);
    else if (rule == "flag")
        got = Flag(a);
    else
        got = DriverName({{"LNAME", a}, {"FNAME", b}});
    QCOMPARE(got, text);
}

// Each row lists the complete result of one finding query for kFindings, so an extra finding fails
// the test just as a missing one does. The lists are in string order because rules sorts what it
// got before comparing.
void TestDrugReports::rules_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("rows");  // "<section> <driver>", sorted
    // Post accident: a missing drug collection and a drug test not done name
    // the same violation for PARKER, which prints once.
    QTest::newRow("post accident") << "qyPostCrash"
                                   << QStringList{"382.303(a) 00002", "382.303(b) 00001",
                                                  "382.303(d)(1) 00002", "382.303(d)(2) 00003"};
    QTest::newRow("pre-employment")
        << "qyPreEmployment" << QStringList{"382.301(a) 00001", "382.301(a) 00002"};
    // One driver can appear under several sections: 00001 under 382.215 and 382.503, 00002 under
    // 40.305(a) and 40.309(a). Part 40 comes last because text is compared character by character
    // and "4" follows "3".
    QTest::newRow("positive") << "qyPositive"
                              << QStringList{"382.215 00001", "382.215 00003", "382.503 00001",
                                             "40.305(a) 00002", "40.309(a) 00002"};
    QTest::newRow("suspicion") << "qySuspicion"
                               << QStringList{"382.307(a) 00002", "382.307(a) 00003",
                                              "382.307(b) 00001", "382.307(b) 00003",
                                              "382.307(c) 00001", "382.307(f) 00002"};
}

// Checks one finding query twice: first for the right set of rows, then for their order by
// section.
void TestDrugReports::rules() {
    QFETCH(QString, query);
    QFETCH(QStringList, rows);
    Params params;
    // The statement and the parameters it needs come from one call. REVKEY is added afterwards,
    // and both are then bound together.
    const QString sql = FindingSql(query, params);
    params.insert("REVKEY", kFindings);
    QStringList got;
    for (const QVariantList& row : m_s->db().rows(sql, params)) {
        QCOMPARE(row.value(0).toString(), kFindings);
        // Column 3 is the section as printed and column 2 the driver. Column 1 holds the padded
        // violation key, which findingKeysAgree reads instead.
        got << row.value(3).toString() + ' ' + row.value(2).toString();
    }
    // A copy is sorted, because got must keep the order of the query for the check by section
    // below.
    QStringList sorted = got;
    sorted.sort();
    QCOMPARE(sorted, rows);
    // Ordered by section.
    QStringList sections;
    // The section is the text before the first blank: "382.303(a) 00002" gives "382.303(a)". The
    // order of drivers within one section is left open.
    for (const QString& g : got) sections << g.section(' ', 0, 0);
    QStringList bySection = sections;
    // Sorting changes nothing when the rows already came by section, so equal lists prove the
    // order.
    std::stable_sort(bySection.begin(), bySection.end());
    QCOMPARE(sections, bySection);
}

// A driver finding reaches the review's violations under the key that both
// reports print it under: the synchroniser, the worksheet report's sections,
// "Violations Summary" and its detail all read one list of keys.
void TestDrugReports::findingKeysAgree_data() {
    // The type is stored as VIOLATIONTYPE. It also picks the clean record to start from and the
    // report section to look in.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariantMap>("record");  // what differs from a record meeting no finding
    // The blanks in a key count. Parts and paragraph numbers are right-aligned, as in " 40.309(a)"
    // and "(  1)", and the closing 1 stands in the same column for all keys, so a key typed
    // without its padding would not match.
    QTest::addColumn<QString>("key");
    // A null variant empties the column, which is the finding itself where a result or collection
    // date is missing.
    const QVariant none;
    // These lie on either side of 5 January 2026, the date the clean records use.
    const QVariant before(QDate(2026, 1, 2)), after(QDate(2026, 1, 9));
    // Writes the three columns in the order they were added. The name is what QTest prints for a
    // failing row.
    auto row = [](const char* name, const char* type, QVariantMap record, const char* key) {
        QTest::newRow(name) << type << record << key;
    };
    row("USEDDRIVER", "E", {{"USEDDRIVER", "T"}}, "382.301(a)               1");
    // The flag stays F here. The trip of 2 January lies before the result of 9 January, and the
    // dates alone must give the same key as the flag does.
    row("USEDDRIVER by dates", "E", {{"TRIPDATE", before}, {"RESULTDRUG", after}},
        "382.301(a)               1");
    row("EXCEPTED", "S", {{"EXCEPTED", "T"}}, "382.307(f)               1");
    row("RESULTDRUG", "S", {{"RESULTDRUG", none}}, "382.307(b)               1");
    row("RESULTALCOHOL", "S", {{"RESULTALCOHOL", none}}, "382.307(a)               1");
    row("INVALIDTRAINING", "S", {{"INVALIDTRAINING", "T"}}, "382.307(c)               1");
    row("NOSAPEVAL", "P", {{"NOSAPEVAL", "T"}}, "382.503                  1");
    row("BADFOLLOW", "P", {{"BADFOLLOW", "T"}}, " 40.309(a)               1");
    row("POSITIVEDRIVER", "P", {{"POSITIVEDRIVER", "T"}}, "382.215                  1");
    row("DRIVERNORETURN", "P", {{"DRIVERNORETURN", "T"}}, " 40.305(a)               1");
    // A key stored in the record's own VKEY must come out unchanged when none of the four flags of
    // type P is set.
    row("own key", "P", {{"VKEY", "382.605(b)               1"}}, "382.605(b)               1");
    // This row and the next three reach two keys by two ways each: a missing collection date and a
    // test marked as not done both name 382.303(a) for alcohol and 382.303(b) for drugs.
    row("COLLECTDRUG", "A", {{"COLLECTDRUG", none}}, "382.303(b)               1");
    row("COLLECTALCOHOL", "A", {{"COLLECTALCOHOL", none}}, "382.303(a)               1");
    row("ALCTESTNOTDONE", "A", {{"ALCTESTNOTDONE", "T"}}, "382.303(a)               1");
    row("DRUGTESTNOTDONE", "A", {{"DRUGTESTNOTDONE", "T"}}, "382.303(b)               1");
    row("FAILEDKEEPALCOHOL", "A", {{"FAILEDKEEPALCOHOL", "T"}}, "382.303(d)(  1)          1");
    row("FAILEDKEEPDRUG", "A", {{"FAILEDKEEPDRUG", "T"}}, "382.303(d)(  2)          1");
    // Two findings of one key on one record: one violation, one record.
    row("no alcohol collection and no alcohol test", "A",
        {{"COLLECTALCOHOL", none}, {"ALCTESTNOTDONE", "T"}}, "382.303(a)               1");
}

// Stores a review with one driver and one violation record, synchronises it, and then asks the
// stored violations, the worksheet section and both sources of the violations report for the key.
// All must give the one in the table, blanks included.
void TestDrugReports::findingKeysAgree() {
    QFETCH(QString, type);
    QFETCH(QVariantMap, record);
    QFETCH(QString, key);
    // This key differs from the three used by the other tests, as everything stored under it is
    // deleted at the end of the row.
    const QString rev = QStringLiteral("3S7ZZ000AA");
    Database& db = m_s->db();
    // Trip, result and collection share this one date, so in a clean record no trip comes before
    // its result.
    const QVariant d(QDate(2026, 1, 5));
    // A record of its type that meets no finding, then the row's changes.
    QVariantMap cols{{"REVKEY", rev}, {"DRKEY", "00001"}, {"VIOLATIONTYPE", type}, {"TRIPDATE", d}};
    // Each type lists the columns that could give it a finding, set to harmless values. A column
    // left out would be null, and a null date can be a finding, so a new finding needs its clean
    // value here.
    const QMap<QString, QVariantMap> clean{
        {"E", {{"RESULTDRUG", d}, {"USEDDRIVER", "F"}}},
        {"S",
         {{"RESULTDRUG", d}, {"RESULTALCOHOL", d}, {"EXCEPTED", "F"}, {"INVALIDTRAINING", "F"}}},
        {"A",
         {{"COLLECTDRUG", d},
          {"COLLECTALCOHOL", d},
          {"ALCTESTNOTDONE", "F"},
          {"DRUGTESTNOTDONE", "F"},
          {"FAILEDKEEPALCOHOL", "F"},
          {"FAILEDKEEPDRUG", "F"}}},
        {"P",
         {{"NOSAPEVAL", "F"},
          {"BADFOLLOW", "F"},
          {"POSITIVEDRIVER", "F"},
          {"DRIVERNORETURN", "F"}}}};
    // A later map replaces equal names, so the row's changes have to go in last. For "USEDDRIVER
    // by dates" RESULTDRUG is first 5 January and then 9 January.
    cols.insert(clean.value(type));
    cols.insert(record);
    // The column names serve as parameter names too, which lets cols be bound as it stands.
    const QStringList names = cols.keys();
    const Params r{{"REVKEY", rev}};
    // The review goes again however the row ends.
    struct Remove {
        // Both members are references. The objects behind them are declared earlier in the
        // function and so are destroyed after this one.
        Database& db;
        const Params& r;
        // A failing QCOMPARE returns from the test at once, so the clean-up sits in a destructor.
        // The next row inserts the same key again and must not meet old rows.
        ~Remove() {
            // The tables are emptied in the reverse order of filling, with REVIEW last. A table
            // name cannot be a bound parameter, so it is put into the text, while the key is
            // bound.
            for (const char* table :
                 {"VIOLDATA", "DRUGWKS_DRIVERVIOLATIONS", "DRUGWKS_DATA", "DRDATA", "REVIEW"})
                db.execute(QStringLiteral("delete from %1 where REVKEY = :REVKEY").arg(table), r);
            db.commitRetaining();
        }
    } remove{db, r};
    // The review goes in before the rows that carry its key, and the driver before the violation
    // that names him.
    db.execute("insert into REVIEW (REVKEY, REVTYPE, NAME_) values (:R, 'C', 'Keyes Freight')",
               {{"R", rev}});
    db.execute(
        "insert into DRDATA (REVKEY, DRKEY, LNAME, FNAME, DRUG) values (:R, '00001', "
        "'VALE', 'IDA', 'T')",
        {{"R", rev}});
    db.execute("insert into DRUGWKS_DATA (REVKEY) values (:R)", {{"R", rev}});
    // The first colon stands in the statement and the separator supplies the others: DRKEY and
    // REVKEY give "(DRKEY, REVKEY) values (:DRKEY, :REVKEY)".
    db.execute(QStringLiteral("insert into DRUGWKS_DRIVERVIOLATIONS (%1) values (:%2)")
                   .arg(names.join(", "), names.join(", :")),
               cols);
    // Returns the first column of all rows, not just of the first one, so a second key in the
    // result makes the comparison fail.
    auto keys = [&](const QString& sql, const Params& p) {
        QStringList out;
        for (const QVariantList& r : db.rows(sql, p)) out << r.value(0).toString();
        return out;
    };

    // The synchroniser, with the drug worksheet's rules.
    CurrentRevKey = rev;
    {
        // The form is given the database and the rule query but no review key; the global
        // CurrentRevKey is set before it is built.
        TSyncForm sync(nullptr, false, false, &db);
        sync.ConfirmSync = false;
        Query rules(db, drug::store::RuleQuerySql());
        rules.setParam("REVKEY", rev);
        rules.open();
        // The form receives only a pointer, so the query has to stay alive, with its key bound and
        // opened, until SyncViolations is done.
        sync.SetRuleQuery(&rules);
        sync.SyncViolations();
    }
    const auto viol = db.rows(
        "select VKEY, VIOLDSCV, VIOLCHKD, DRVHINVIOL, DRVHCHKD from VIOLDATA where REVKEY = "
        ":REVKEY",
        r);
    // Checked before viol[0] is read, as an empty result would have no first row.
    QCOMPARE(viol.size(), 1);
    QCOMPARE(viol[0].value(0).toString(), key);
    // The four figures follow the key in the order of the select. With one record, which is in
    // violation, each of them is 1.
    for (int i = 1; i <= 4; ++i) QCOMPARE(viol[0].value(i).toInt(), 1);

    // The worksheet report's section of the type.
    QString query;
    // The table of sections links the type to its query. A type it does not hold would leave the
    // query name empty.
    for (const FindingSection& s : FindingSections())
        if (type == QLatin1String(s.type))
            query = QString::fromLatin1(s.query);
    Params params;
    const QString sql = FindingSql(query, params);
    params.insert("REVKEY", rev);
    QStringList section;
    // Column 1 is the full padded key, not the printed section that rules compares.
    for (const QVariantList& row : db.rows(sql, params)) section << row.value(1).toString();
    QCOMPARE(section, QStringList{key});

    // "Violations Summary": its list and its detail.
    QCOMPARE(keys("select VKEY from DRUGWKS_VIOLATIONS where REVKEY = :REVKEY", r),
             QStringList{key});
    // The detail may hold several lines for one violation, so only the different keys are
    // compared.
    QCOMPARE(keys("select distinct VKEY from DRUGWKS_DETAIL where REVKEY = :REVKEY", r),
             QStringList{key});
}

void TestDrugReports::violationsGoldenText_data() {
    QTest::addColumn<bool>("detail");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");
    // The summary has one line for each violation and names no driver. Only 382.115(a) is expected
    // with an A in the last column.
    QTest::newRow("summary")
        << false
        << QStringList{"Drug & Alcohol Worksheet", "Violations Summary",
                       "Section # Description Acute/Crit.",
                       "382.115(a) Failing to implement an alcohol and/or controlled substances "
                       "testing program A",
                       "382.215 Using a driver known to have tested positive"}
        << QStringList{"Driver:"};
    // PARKER's lines show the sentence made by Total. QUILL has neither a trip date nor figures,
    // so the two labels stand with nothing after them, and the unwanted "1900" makes sure that a
    // missing date is not printed as one.
    QTest::newRow("detail")
        << true
        << QStringList{"Violations Detail",
                       "382.115(a) Failing to implement",
                       "Driver: PARKER, ANN Trip Date: 01/12/2026 Total: 2 discovered of 5 checked",
                       "382.215 Using a driver known",
                       "Driver: PARKER, ANN Trip Date: 02/01/2026 Total: 1 discovered of 1 checked",
                       "382.601(b)(1)",
                       "Driver: QUILL, BO Trip Date: Total:"}
        << QStringList{"1900", "Section # Description"};
}

void TestDrugReports::violationsGoldenText() {
    QFETCH(bool, detail);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    // The option must be clicked before the report is rendered, as it decides which form is
    // printed.
    auto r = make<TrptDrugViolationsSummary>(detail);
    m_s->check(PdfText::OfReport(*r, kFindings,
                                 QStringLiteral("TrptDrugViolationsSummary-%1").arg(detail)),
               lines, absent);
}

void TestDrugReports::worksheetGoldenText_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("detail");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");
    // The line a section of the summary shows when it has no finding.
    const QString none = "No Violations Noted in this Section";
    // Random is the one section of this review without a finding, so the line for an empty section
    // is expected after it.
    QTest::newRow("summary") << kFindings << false
                             << QStringList{"Drug and Alcohol Worksheet Summary Report",
                                            "Program",
                                            "Number of Specimens Confirmed Positive for:",
                                            "Total Positive: 7",
                                            "Marijuana Metabolite: 3",
                                            "Semi-Annual Reports Missing: No",
                                            "Failed to Implement a Program: Yes",
                                            "Section Description Acute/Critical",
                                            "382.115(a) Failing to implement",
                                            "Comments: No written policy on file",
                                            "382.601(b)(1) Failing to designate",
                                            "Random",
                                            "Random Testing Performed: Yes",
                                            none,
                                            "Pre-Employment",
                                            "382.301(a) Using a driver before",
                                            "Post Accident",
                                            "382.303(a)",
                                            "382.303(b)",
                                            "382.303(d)(1)",
                                            "382.303(d)(2)",
                                            "Positive/Refused",
                                            "382.215",
                                            "382.503",
                                            "40.305(a)",
                                            "40.309(a)",
                                            "Reasonable Suspicion",
                                            "382.307(a)",
                                            "382.307(b)",
                                            "382.307(c)",
                                            "382.307(f)"}
                             << QStringList{"Name:"};
    // With no violation in the six sections, neither the column titles nor a comment may appear.
    QTest::newRow("summary without findings") << kNoFindings << false
                                              << QStringList{"Program",
                                                             "Semi-Annual Reports Missing: Yes",
                                                             "Failed to Implement a Program: No",
                                                             none,
                                                             "Random",
                                                             "Random Testing Performed: No",
                                                             none,
                                                             "Pre-Employment",
                                                             none,
                                                             "Post Accident",
                                                             none,
                                                             "Positive/Refused",
                                                             none,
                                                             "Reasonable Suspicion",
                                                             none}
                                              << QStringList{"Section Description", "Comments:"};
    // The detail leaves out the line for empty sections, although Random has no finding here
    // either. PARKER's pre-employment finding rests on dates: the flag prints N, but the first
    // trip of 11/04/2025 came before the notification of 11/07/2025.
    QTest::newRow("detail")
        << kFindings << true
        << QStringList{"Drug and Alcohol Worksheet Detail Report",
                       "Number of Specimens Confirmed Positive for:",
                       "Total Positive: 7",
                       "Program - Failing to implement an alcohol",
                       "Name PARKER, ANN Trip Date 01/12/2026",
                       "Program - Failing to designate",
                       "Name QUILL, BO",
                       "Pre-Employment",
                       "Name: PARKER, ANN",
                       "Result Notification Date: 11/07/2025 First Trip Date: 11/04/2025",
                       "Hire Date: 11/03/2025",
                       "Used Driver prior to drug test result: N",
                       "Use as an Example: Y",
                       "Post Accident",
                       "Name: PARKER, ANN",
                       "Accident Date: 01/19/2026",
                       "Fatal Accident: Y",
                       "Citation Date: 01/21/2026",
                       "Post Accident Drug Testing not done or within time frame: Y",
                       "Positive/Refused",
                       "Section #: 382.215",
                       "Failed to be evaluated by SAP: Y",
                       "Reasonable Suspicion",
                       "Supervisor/Observer failed to have proper training: Y"}
        << QStringList{"No Violations Noted", "Section Description"};
}

void TestDrugReports::worksheetGoldenText() {
    QFETCH(QString, key);
    QFETCH(bool, detail);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    auto r = make<TrptDrugAlcoholViolationSummary>(detail);
    // The name is made from the key and the option, 0 for summary and 1 for detail, so the three
    // rows do not share one.
    const QString text = PdfText::OfReport(
        *r, key, QStringLiteral("TrptDrugAlcoholViolationSummary-%1-%2").arg(key).arg(detail));
    m_s->check(text, lines, absent);
    // The count asks for one such line in each section: Program, Random, Pre-Employment, Post
    // Accident, Positive/Refused and Reasonable Suspicion make 6.
    if (key == kNoFindings)
        QCOMPARE(int(PdfText::Squeezed(text).count("No Violations Noted in this Section")), 6);
}

void TestDrugReports::noData() {
    // No worksheet row, and a worksheet without violations.
    auto worksheet = make<TrptDrugAlcoholViolationSummary>(false);
    // An empty text means that nothing was printed.
    QVERIFY(PdfText::OfReport(*worksheet, kNoWorksheet, "none").isEmpty());
    auto violations = make<TrptDrugViolationsSummary>(true);
    QVERIFY(PdfText::OfReport(*violations, kNoFindings, "none").isEmpty());
    // This constructor makes a list of two equal texts: each of the two reports must have given
    // the message once.
    QCOMPARE(m_s->messages, QStringList(2, "There is no data to print for this report."));
}

// Supplies a main function with the QApplication that the report windows need. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDrugReports)
#include "tst_drugreports.moc"
