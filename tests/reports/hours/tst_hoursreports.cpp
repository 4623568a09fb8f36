/*
 * Runs the hours of service reports on a prepared review and checks the rules behind their
 * figures. The first tests call the calculation functions directly; the later ones make real
 * report forms through a ReportSession, print the review kHours, and read the PDF text or the
 * tables HRSONDUTY and HRSDAILY that the on-duty report writes. One session and database serve the
 * whole run, so a test that edits the review's data puts it back before its checks, because a
 * failed check leaves the test function at once. init resets just the messages and the worksheet's
 * driver key, not the database.
 */
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include "Controls.h"
#include "PdfText.h"
#include "ReportSession.h"
#include "TestDb.h"
#include "platform/report/Report.h"
#include "reports/hours/HoursRecordReports.h"
#include "reports/hours/HoursReportRules.h"
#include "reports/hours/HoursSummaryReports.h"
#include "reports/hours/TrptHOSOnDutyViolations.h"
#include "worksheets/hours/OnDutyReportDriverKey.h"

using namespace HoursRules;

namespace {
// Key of the review that the database tests print. The SQL in onDutyWritesOnlyWhatDiffers_data
// spells the same key out, so both have to change together.
const QString kHours = QStringLiteral("3LCZZ000AA");

// Every row of HRSONDUTY, each value with its type (null apart), sorted.
QStringList onDutyTable(Database& db) {
    // There is no filter on the review, so rows left behind for other reviews show up in the
    // comparison too.
    QStringList out;
    for (const QVariantList& r :
         db.rows("select REVKEY, DRKEY, DATE1, SF, ONDUTY, RESTART, DAY7, DAY8, FM, FALSE_, HR10, "
                 "HR14, HR70, NORODS, DVIR from HRSONDUTY")) {
        QStringList cells;
        // The type name keeps a number apart from the same digits stored as text, and "null" keeps
        // a missing value apart from an empty string. 17 significant digits are enough to tell any
        // two different doubles apart.
        for (const QVariant& v : r)
            cells << (v.isNull() ? QStringLiteral("null")
                                 : QString::fromLatin1(v.typeName()) + QLatin1Char(':') +
                                       (v.typeId() == QMetaType::Double
                                            ? QString::number(v.toDouble(), 'g', 17)
                                            : v.toString()));
        out << cells.join(QLatin1Char('|'));
    }
    // The query has no order of its own, so the rows are sorted to make two snapshots comparable.
    out.sort();
    return out;
}
}  // namespace

class TestHoursReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void rollingOnDuty_data();
    void rollingOnDuty();
    void restartDaysOfInterleavedDrivers();
    void columnsAndTexts();
    void severity_data();
    void severity();
    void falseLogIncludes_data();
    void falseLogIncludes();
    void falseLogCountWalk();
    void dvirCountsAndStar();
    void dvirStarCountsFromReviewDate_data();
    void dvirStarCountsFromReviewDate();

    void onDutyTableAndRestarts();
    void onDutyWritesOnlyWhatDiffers_data();
    void onDutyWritesOnlyWhatDiffers();
    void onDutyDriverChoice_data();
    void onDutyDriverChoice();
    void summaryZerosCountersAndSkipsBadTypes();
    void summaryDriverPercent_data();
    void summaryDriverPercent();
    void goldenText_data();
    void goldenText();
    void byTypeRefusals();

private:
    // Made once in initTestCase and shared by the whole run: the report forms, the database and
    // the collected messages are all reached through it.
    std::unique_ptr<ReportSession> m_s;
    Database& db() { return m_s->db(); }
    std::unique_ptr<TbaseReport> makeByName(const QString& name) {
        if (name == "TrptHOSOnDutyViolations")
            return m_s->make<TrptHOSOnDutyViolations>();
        if (name == "TrptHoursOfServiceViolations")
            return m_s->make<TrptHoursOfServiceViolations>();
        if (name == "TrptHOSHrsViol")
            return m_s->make<TrptHOSHrsViol>();
        if (name == "TrptHOSSeverity")
            return m_s->make<TrptHOSSeverity>();
        if (name == "TrptHOSFormAndManner")
            return m_s->make<TrptHOSFormAndManner>();
        if (name == "TrptHOSFalsifications")
            return m_s->make<TrptHOSFalsifications>();
        // Any name not matched above ends here, so a new report needs its own branch or its golden
        // rows would be run against the DVIR report.
        return m_s->make<TrptHOSDVIRViolation>();
    }
};

void TestHoursReports::initTestCase() {
    m_s = std::make_unique<ReportSession>();
}

void TestHoursReports::cleanupTestCase() {
    m_s.reset();
}

void TestHoursReports::init() {
    m_s->messages.clear();
    // This key is a global. A whole driver key left in it would limit the next on-duty print to
    // that driver and disable the form's options.
    OnDutyReportDriverKey.clear();
}

// --- Computations ---------------------------------------------------------------------

void TestHoursReports::rollingOnDuty_data() {
    QTest::addColumn<QList<double>>("hours");
    QTest::addColumn<QStringList>("restarts");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("days");
    QTest::addColumn<double>("total");
    const QList<double> ten(8, 10.0);
    const QStringList none(8, QString());
    // The window ends on the given position and reaches back the given number of days. At position
    // 7, seven days cover positions 1 to 7 and give 70; eight days cover 0 to 7 and give 80.
    QTest::newRow("eight days, 7") << ten << none << 7 << 7 << 70.0;
    QTest::newRow("eight days, 8") << ten << none << 7 << 8 << 80.0;
    // A window that reaches back past the first day just takes the days there are, here one day of
    // 10 hours.
    QTest::newRow("first day") << ten << none << 0 << 7 << 10.0;
    // A window of zero or fewer days holds nothing and gives 0 rather than an error.
    QTest::newRow("N 0") << ten << none << 7 << 0 << 0.0;
    QTest::newRow("N negative") << ten << none << 7 << -2 << 0.0;
    QStringList restart = none;
    restart[3] = "R";
    // The sum goes back no further than the restart day, which itself counts: from position 5 it
    // takes days 5, 4 and 3, so 30 and not 60.
    QTest::newRow("cut at the restart") << ten << restart << 5 << 7 << 30.0;
    QTest::newRow("the restart day itself") << ten << restart << 3 << 7 << 10.0;
    QTest::newRow("the day after a restart") << ten << restart << 4 << 8 << 20.0;
    QTest::newRow("tenths stay") << QList<double>{10.1, 0.2} << QStringList{"", ""} << 1 << 7
                                 << 10.3;
}

void TestHoursReports::rollingOnDuty() {
    QFETCH(QList<double>, hours);
    QFETCH(QStringList, restarts);
    QFETCH(int, position);
    QFETCH(int, days);
    QFETCH(double, total);
    // qFuzzyCompare is of no use when one side is 0, as in the rows with N of 0 or less, so 1 is
    // added to both sides.
    QVERIFY(qFuzzyCompare(1 + RollingOnDuty(hours, restarts, position, days), 1 + total));
}

void TestHoursReports::restartDaysOfInterleavedDrivers() {
    // The result holds positions in the whole list, not per driver. Index 2 is A's 12 March, which
    // follows 9 March; index 6 is B's 14 March, which follows 10 March.
    const auto d = [](const char* k, int day) { return DayRow{k, QDate(2026, 3, day)}; };
    // Driver B's first day comes after A's last: not a gap of B's.
    QCOMPARE(RestartDays(
                 {d("A", 8), d("A", 9), d("A", 12), d("A", 13), d("B", 9), d("B", 10), d("B", 14)}),
             (QList<int>{2, 6}));
    // A driver's first day is never a restart, even when it is the first row after another
    // driver's.
    QCOMPARE(RestartDays({d("A", 20), d("B", 1)}), QList<int>{});
}

void TestHoursReports::columnsAndTexts() {
    // Two limits share one column: 10 with 11, and 14 with 15. The 60 and 70 hour codes and their
    // B forms all go to HR70. A code without a column, such as DM, gives None.
    QCOMPARE(OnDutyColumnOf("10"), OnDutyColumn::HR10);
    QCOMPARE(OnDutyColumnOf("11"), OnDutyColumn::HR10);
    QCOMPARE(OnDutyColumnOf("14"), OnDutyColumn::HR14);
    QCOMPARE(OnDutyColumnOf("15"), OnDutyColumn::HR14);
    for (const char* v : {"60", "70", "6B", "7B"}) QCOMPARE(OnDutyColumnOf(v), OnDutyColumn::HR70);
    QCOMPARE(OnDutyColumnOf("ML"), OnDutyColumn::NoRods);
    QCOMPARE(OnDutyColumnOf("DM"), OnDutyColumn::None);
    QVERIFY(IsDvirKind("DR") && !IsDvirKind("ML"));
    // Counter names are built as V or C, then a code, then the side F or S. FN counts its
    // violations under VFLN but shares the checked counter CFL with FL, since both read the same
    // records.
    QCOMPARE(SummaryColumnsOf("FN", "F").violations, "VFLNF");
    QCOMPARE(SummaryColumnsOf("FN", "S").checked, "CFLS");
    QCOMPARE(SummaryColumnsOf("FL", "F").checked, "CFLF");
    QCOMPARE(SummaryColumnsOf("10", "S").violations, "V10S");
    // A column code is exactly two characters, digits or capitals. Lower case, a quote, a trailing
    // space or any other length is refused, so such text cannot become part of a column name.
    for (const char* ok : {"10", "6B", "ML"}) QVERIFY(IsColumnCode(ok));
    for (const char* bad : {"x1", "ABC", "1'", "", "1 "}) QVERIFY(!IsColumnCode(bad));
    // Percentages are cut, not rounded: 2 of 3 is 66.7 and prints as 66. With nothing checked the
    // result is blank, which differs from the "0" for no violations among 5.
    QCOMPARE(Percent(2, 3), "66");
    QCOMPARE(Percent(1, 0), "");
    QCOMPARE(Percent(0, 5), "0");
    // The range includes its last day. A 60 hour limit spans 7 days, 4 to 10 March, and a 70 hour
    // limit spans 8, from 3 March. Other limits print a single date, with a four-digit year.
    QCOMPARE(ViolationDays(QDate(2005, 3, 10), 60), "03/04/05 - 03/10/05");
    QCOMPARE(ViolationDays(QDate(2005, 3, 10), 70), "03/03/05 - 03/10/05");
    QCOMPARE(ViolationDays(QDate(2005, 3, 10), 11), "03/10/2005");
    // With a limit the label names it. Without one, FM still gets a plain unit and ML gets
    // nothing.
    QCOMPARE(HoursLabel(11, "11"), "Hrs after 11");
    QCOMPARE(HoursLabel(0, "FM"), "Hrs.");
    QCOMPARE(HoursLabel(0, "ML"), "");
    // Zero and null both print as blank, so a column shows a figure just where there is one. Other
    // values get two decimals, and 1.5 has a leading space.
    QCOMPARE(HoursText(0.0), "");
    QCOMPARE(HoursText(QVariant()), "");
    QCOMPARE(HoursText(1.5), " 1.50");
    // An item is listed when its flag is "1". Every label ends in a line break, the last one too,
    // so the list takes several lines in print.
    QCOMPARE(MissingItems({{"SIGNATURE", "1"}, {"MILES", "1"}, {"BL3", "0"}}),
             "Signature\nTotal Miles Driven\n");
    QCOMPARE(MissingItems({{"SIGNATURE", "0"}}), "");
}

void TestHoursReports::severity_data() {
    QTest::addColumn<double>("excess");
    QTest::addColumn<QString>("sf");
    QTest::addColumn<QString>("column");
    // Each column includes its upper bound: 1.0 is still column 1, while 1.01 is column 2. The
    // bounds are 1, 2, 3 and 5, and anything above 5 falls in column 5.
    QTest::newRow("0.5") << 0.5 << "F"
                         << "Fed1";
    QTest::newRow("1") << 1.0 << "F"
                       << "Fed1";
    QTest::newRow("1.01") << 1.01 << "S"
                          << "St2";
    QTest::newRow("3") << 3.0 << "F"
                       << "Fed3";
    QTest::newRow("5") << 5.0 << "F"
                       << "Fed4";
    QTest::newRow("5.01") << 5.01 << "F"
                          << "Fed5";
    // Any side other than F counts as State, the empty one included. Two hours is the upper bound
    // of column 2.
    QTest::newRow("other side") << 2.0 << ""
                                << "St2";
}

void TestHoursReports::severity() {
    QFETCH(double, excess);
    QFETCH(QString, sf);
    QFETCH(QString, column);
    QCOMPARE(SeverityColumn(excess, sf), column);
}

void TestHoursReports::falseLogIncludes_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("condition");
    const QStringList e = FalseLogIncludeEntries();
    // The expected conditions are matched to the entries by position, so an entry added or moved
    // in FalseLogIncludeEntries needs the same change in the list below.
    QCOMPARE(e.size(), 15);
    const QStringList expected{"",
                               "",
                               "and (a.violtype = 'C' or a.violtype = 'N')",
                               "and (a.violtype = 'C' or a.violtype = 'N') and a.example <> '0'",
                               "and (a.violtype = 'C' or a.violtype = 'N') and a.documntble <> '0'",
                               "",
                               "and a.violtype = 'C'",
                               "and a.violtype = 'C' and a.example <> '0'",
                               "and a.violtype = 'C' and a.documntble <> '0'",
                               "",
                               "and a.violtype = 'N'",
                               "and a.violtype = 'N' and a.example <> '0'",
                               "and a.violtype = 'N' and a.documntble <> '0'",
                               "",
                               "and a.violtype = 'X'"};
    // The index is part of the row name because entry texts need not be unique, and it shows which
    // expected condition a failure belongs to.
    for (int i = 0; i < e.size(); ++i)
        QTest::addRow("%d %s", i, qPrintable(e.at(i))) << e.at(i) << expected.at(i);
}

void TestHoursReports::falseLogIncludes() {
    QFETCH(QString, entry);
    QFETCH(QString, condition);
    QCOMPARE(FalseLogCondition(entry), condition);
}

void TestHoursReports::falseLogCountWalk() {
    FalseLogCounts c;
    // Types C and N have counters of their own, and both X and an empty type count as checked. An
    // entry with no side is counted nowhere, which is why the last pair changes none of the six
    // figures.
    for (const auto& [sf, type] : QList<std::pair<QString, QString>>{
             {"F", "C"}, {"F", "C"}, {"F", "N"}, {"F", "X"}, {"S", "N"}, {"S", ""}, {"", "C"}})
        c.Add(sf, type);
    QCOMPARE((QList<int>{c.fedCritical, c.fedNominal, c.fedChecked, c.stCritical, c.stNominal,
                         c.stChecked}),
             (QList<int>{2, 1, 1, 0, 1, 1}));
    QCOMPARE(FalseLogSideCondition("Federal"), "and a.sf = 'F'");
    // "Both" gives an empty condition, so the query is left unfiltered by side.
    QCOMPARE(FalseLogSideCondition("Both"), "");
}

void TestHoursReports::dvirCountsAndStar() {
    DvirCounts c;
    // Each call to Add stands for one driver, and Row gives violations, records checked, drivers
    // in violation and drivers checked. For DM that is 2 + 0, 5 + 3, 1 and 2: the second driver
    // has no violation but was checked.
    c.Add({{"VDMF", 2}, {"CDMF", 5}});
    c.Add({{"VDMF", 0}, {"CDMF", 3}, {"VDRF", 1}, {"CDSS", -1}});
    QCOMPARE((c.Row("DM", "F")), (std::array<qint32, 4>{2, 8, 1, 2}));
    // DR has its own violation counter, yet its checked figures are those of DM, so 8 records and
    // 2 drivers appear again.
    QCOMPARE((c.Row("DR", "F")), (std::array<qint32, 4>{1, 8, 1, 2}));
    // The -1 added for CDSS leaves both the record count and the driver count at 0, so a negative
    // counter is ignored and not subtracted.
    QCOMPARE((c.Row("DS", "S")), (std::array<qint32, 4>{0, 0, 0, 0}));
    const QDate today(2026, 3, 20);
    // The star begins on the 91st day: a finding exactly 90 days old prints without it.
    QCOMPARE(DvirDate(today.addDays(-91), today), today.addDays(-91).toString("MM/dd/yyyy") + "*");
    QCOMPARE(DvirDate(today.addDays(-90), today), today.addDays(-90).toString("MM/dd/yyyy"));
}

// --- Runs ---------------------------------------------------------------------------------

void TestHoursReports::dvirStarCountsFromReviewDate_data() {
    // The review's oldest finding is dated 11/01/2025; today's date plays no part.
    QTest::addColumn<QDate>("reviewDate");
    QTest::addColumn<bool>("star");
    // From 1 November 2025, 30 January 2026 is 90 days later and 31 January is 91, so these two
    // rows stand on either side of the limit.
    QTest::newRow("90 days after") << QDate(2026, 1, 30) << false;
    QTest::newRow("91 days after") << QDate(2026, 1, 31) << true;
    QTest::newRow("the fixture's date") << QDate(2026, 3, 20) << true;
    QTest::newRow("the finding's own day") << QDate(2025, 11, 1) << false;
}

void TestHoursReports::dvirStarCountsFromReviewDate() {
    QFETCH(QDate, reviewDate);
    QFETCH(bool, star);
    const auto setDate = [this](const QDate& d) {
        db().execute("update REVIEW set REVDATE = :D where REVKEY = :K", {{"D", d}, {"K", kHours}});
        db().commitRetaining();
    };
    // The date has to be stored before the report is made and printed, since the report takes it
    // from the review.
    setDate(reviewDate);
    auto r = m_s->make<TrptHOSDVIRViolation>();
    const QString text = PdfText::Squeezed(PdfText::OfReport(*r, kHours, "TrptHOSDVIRViolation"));
    // The review's date goes back before the checks, as later tests expect the star on the
    // November finding in the golden text.
    setDate(QDate(2026, 3, 20));
    // This makes sure the finding was printed at all. Without it, a report that lost the line
    // would pass the rows that expect no star.
    QVERIFY2(text.contains("Federal DUNN, AVA 11/01/2025"), qPrintable(text));
    QCOMPARE(text.contains("11/01/2025*"), star);
    // The finding of 9 March 2026 is never starred: it is 11 days old at the latest review date
    // used and lies after the other ones.
    QVERIFY(!text.contains("03/09/2026*"));
}

void TestHoursReports::onDutyTableAndRestarts() {
    auto r = m_s->make<TrptHOSOnDutyViolations>();
    // OpenData alone does the calculation and fills the tables, so neither the dialog nor a PDF is
    // needed here.
    r->OpenData(kHours);
    // The gap before 12 March makes it a restart day; the other driver's
    // earlier days change nothing.
    QCOMPARE(db().rows("select DRKEY, CKDAY from HRSDAILY where REVKEY = :K and RESET = 'R'",
                       {{"K", kHours}})
                 .size(),
             1);
    QCOMPARE(
        db().value("select CKDAY from HRSDAILY where REVKEY = :K and RESET = 'R'", {{"K", kHours}})
            .toDate(),
        QDate(2026, 3, 12));
    QStringList rows;
    for (const QVariantList& v : db().rows(
             "select DRKEY, DATE1, DAY7, DAY8, HR10, HR70, NORODS, DVIR, FM, FALSE_ from HRSONDUTY "
             "order by DRKEY, DATE1"))
        rows << QStringList{v.at(0).toString(),
                            v.at(1).toDate().toString("dd"),
                            QString::number(v.at(2).toDouble()),
                            QString::number(v.at(3).toDouble()),
                            v.at(4).toString(),
                            v.at(5).toString(),
                            v.at(6).toString(),
                            v.at(7).toString(),
                            v.at(8).toString(),
                            v.at(9).toString()}
                    .join('|');
    // DAY7 adds up hour by hour until the restart: 10, then 22.5 with 12.5 more, then 32.6 with
    // 10.1 more. 12 March starts again at 9 and the 13th makes 20. The 5.01 under HR70 stands
    // beside a total of 20, so it is not worked out from that total. Driver 00002 keeps 23 on the
    // 11th because no hours were added.
    QCOMPARE(rows, (QStringList{"00001|08|10|10||||0||", "00001|09|22.5|22.5|1.5|||2||",
                                "00001|10|32.6|32.6||||0|2|", "00001|12|9|9||||0||C",
                                "00001|13|20|20||5.01||0||N", "00002|09|8|8||||0||",
                                "00002|10|23|23||||0|0|X", "00002|11|23|23|||Y|0||"}));
}

void TestHoursReports::onDutyWritesOnlyWhatDiffers_data() {
    // What happens between a print and the next: statements run before the
    // second print and after it (to put the review back), and the rows the
    // second print writes to HRSONDUTY and to HRSDAILY.
    QTest::addColumn<QStringList>("between");
    QTest::addColumn<QStringList>("undo");
    QTest::addColumn<int>("onDutyWrites");
    QTest::addColumn<int>("dailyWrites");
    // day9 picks the source day in HRSDAILY and row9 the calculated row for the same driver and
    // day in HRSONDUTY. The two tables name their date column differently.
    const QString day9 = "REVKEY = '3LCZZ000AA' and DRKEY = '00001' and CKDAY = '2026-03-09'";
    const QString row9 = "REVKEY = '3LCZZ000AA' and DRKEY = '00001' and DATE1 = '2026-03-09'";
    // %1 stands for the review key of the copy. "first 1" matters in the row with stale rows: once
    // the first copy is in, two rows match the condition, and each insert must still add just one.
    const QString copy9 =
        "select first 1 %1, DRKEY, DATE1, SF, ONDUTY, RESTART, DAY7, DAY8, FM, FALSE_, "
        "HR10, HR14, HR70, NORODS, DVIR from HRSONDUTY where " +
        row9;
    const QString into =
        "insert into HRSONDUTY (REVKEY, DRKEY, DATE1, SF, ONDUTY, RESTART, DAY7, "
        "DAY8, FM, FALSE_, HR10, HR14, HR70, NORODS, DVIR) ";
    // A repeated print of unchanged data must write nothing to either table, though it calculates
    // everything again.
    QTest::newRow("nothing changed") << QStringList{} << QStringList{} << 0 << 0;
    // The day's own row and the next day's totals; the days after the
    // restart keep theirs.
    QTest::newRow("a day's hours changed")
        << QStringList{"update HRSDAILY set ONDUTY = ONDUTY + 1 where " + day9}
        << QStringList{"update HRSDAILY set ONDUTY = ONDUTY - 1 where " + day9} << 2 << 0;
    // The print sets the mark again by itself, which is the one write to HRSDAILY, so there is
    // nothing to undo. The on-duty rows still hold the right values and are left alone.
    QTest::newRow("restart mark cleared")
        << QStringList{"update HRSDAILY set RESET = null where REVKEY = '3LCZZ000AA' and "
                       "CKDAY = '2026-03-12'"}
        << QStringList{} << 0 << 1;
    // The table keeps just the review printed last, so the print removes all three rows, including
    // the one with a null key.
    QTest::newRow("rows of other reviews")
        << QStringList{into + copy9.arg("'OTHER'"), into + copy9.arg("null"),
                       into +
                           "values ('OTHER', '00001', '2026-03-09', 'F', 1, null, 1, 1, null, "
                           "null, null, null, null, null, 0)"}
        << QStringList{} << 3 << 0;
    // Each of these goes (the padded key is another review's to this table).
    QTest::newRow("stale rows of the review")
        << QStringList{into + copy9.arg("REVKEY"), into + copy9.arg("REVKEY || ' '"),
                       into +
                           "values ('3LCZZ000AA', '99999', '2026-03-09', 'F', 1, null, 1, 1, "
                           "null, null, null, null, null, null, 0)"}
        << QStringList{} << 3 << 0;
    // Each statement spoils one row, so three rows are written, the first once although two of its
    // columns are wrong. The comparison is strict: 0 differs from an empty HR10, and "R " with a
    // trailing space differs from "R".
    QTest::newRow("values changed in the table")
        << QStringList{"update HRSONDUTY set DAY7 = 99, SF = null where " + row9,
                       "update HRSONDUTY set HR10 = 0 where REVKEY = '3LCZZ000AA' and DRKEY = "
                       "'00002' and DATE1 = '2026-03-10'",
                       "update HRSONDUTY set RESTART = 'R ' where RESTART = 'R'"}
        << QStringList{} << 3 << 0;
    // A time of day makes it another day's row: the day's row is stored again.
    QTest::newRow("day with a time")
        << QStringList{"update HRSONDUTY set DATE1 = DATE1 + 0.5 where " + row9} << QStringList{}
        << 2 << 0;
}

void TestHoursReports::onDutyWritesOnlyWhatDiffers() {
    QFETCH(QStringList, between);
    QFETCH(QStringList, undo);
    QFETCH(int, onDutyWrites);
    QFETCH(int, dailyWrites);
    // Every print uses a newly made report, so nothing a former form held in memory can hide a
    // needless write.
    const auto print = [this] { m_s->make<TrptHOSOnDutyViolations>()->OpenData(kHours); };
    // What a print leaves when it finds the table empty.
    const auto fromEmpty = [&] {
        db().execute("delete from HRSONDUTY");
        db().commitRetaining();
        print();
        return onDutyTable(db());
    };
    // Taken before any change, this is the state the table must return to at the end.
    const QStringList first = fromEmpty();
    for (const QString& sql : between) db().execute(sql);
    db().commitRetaining();
    // The counts are read after the statements above have been committed, so their own changes are
    // not charged to the print.
    const QMap<QString, qint64> before = rowChanges(db());
    print();
    // Read at once after the print, because fromEmpty below deletes and writes rows of its own.
    const QMap<QString, qint64> after = rowChanges(db());
    const QStringList left = onDutyTable(db());
    // A print into an empty table with the same changed data gives the reference: updating old
    // rows must leave exactly what a full rebuild would.
    const QStringList expected = fromEmpty();
    // The review is put back and printed again before the first check, so a failure here does not
    // spoil the data for the tests that follow.
    for (const QString& sql : undo) db().execute(sql);
    db().commitRetaining();
    print();
    QCOMPARE(left, expected);
    // The write counts are what catch a print that deletes and rebuilds everything, since its
    // final table would look the same.
    QCOMPARE(after.value("HRSONDUTY") - before.value("HRSONDUTY"), qint64(onDutyWrites));
    QCOMPARE(after.value("HRSDAILY") - before.value("HRSDAILY"), qint64(dailyWrites));
    // The print may write to its two tables only. The keys come from the later reading, so a table
    // first written by the print is compared as well.
    for (const QString& table : after.keys())
        if (table != "HRSONDUTY" && table != "HRSDAILY")
            QCOMPARE(after.value(table), before.value(table));
    // Only a change of the review's hours changes what the table holds.
    QCOMPARE(left != first, !undo.isEmpty());
    // After the undo and one more print the table must equal the first snapshot, so no trace of
    // the changed rows stays behind.
    QCOMPARE(onDutyTable(db()), first);
}

void TestHoursReports::onDutyDriverChoice_data() {
    QTest::addColumn<QString>("worksheetDriver");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("drivers");
    QTest::newRow("all") << "" << QStringList{} << QStringList{"00001", "00002"};
    // A whole key from the worksheet fixes the driver, and the form's own choice is then disabled.
    QTest::newRow("from the worksheet") << "00002" << QStringList{} << QStringList{"00002"};
    // A key shorter than a whole driver key leaves every driver listed.
    QTest::newRow("short key") << "002" << QStringList{} << QStringList{"00001", "00002"};
    QTest::newRow("four characters") << "0002" << QStringList{} << QStringList{"00001", "00002"};
    QTest::newRow("selected") << "" << QStringList{"O'NEIL, BO"} << QStringList{"00002"};
    // "-" matches no driver name. The list is not empty, so the test still clicks the button for
    // chosen drivers but then selects none, which differs from leaving the form untouched.
    QTest::newRow("none selected") << "" << QStringList{"-"} << QStringList{};
}

void TestHoursReports::onDutyDriverChoice() {
    QFETCH(QString, worksheetDriver);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, drivers);
    // The key is set before the form is made, so the report finds it at whatever point it reads
    // the global.
    OnDutyReportDriverKey = worksheetDriver;
    auto r = m_s->make<TrptHOSOnDutyViolations>();
    // Controls are found by object name, so renaming one in the form breaks these tests.
    NAMED(options, QWidget, r.get(), "tabOptions");
    NAMED(list, QListWidget, r.get(), "lbDrivers");
    // Showing the dialog lists the drivers.
    r->Prepare(kHours, true);
    r->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.get()));
    // Five characters make a whole driver key. Anything shorter, the empty key included, leaves
    // the choice to the user.
    const bool choice = worksheetDriver.size() < 5;
    QCOMPARE(options->isEnabled(), choice);
    if (choice) {
        QStringList names;
        for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
        QCOMPARE(names, (QStringList{"DUNN, AVA", "O'NEIL, BO"}));  // drivers 00001, 00002
    }
    if (!selected.isEmpty()) {
        NAMED(someDrivers, QRadioButton, r.get(), "rbSelectDriver");
        Controls::click(someDrivers);
        // Every item is set one way or the other, so a selection the form made by itself cannot
        // remain.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(selected.contains(list->item(i)->text()));
    }
    QString suffix = "probe";
    const bool written = r->SavePdfCopy(kHours, suffix);
    r->hide();
    // With no driver chosen the report must refuse to write a file instead of printing an empty
    // one.
    QCOMPARE(written, !drivers.isEmpty());
    QStringList got;
    // The query covers the whole table. It works because a print also removes rows it no longer
    // needs, so with no driver chosen the table ends up empty.
    for (const QVariantList& v : db().rows("select distinct DRKEY from HRSONDUTY order by DRKEY"))
        got << v.at(0).toString();
    QCOMPARE(got, drivers);
    if (drivers.isEmpty())
        QCOMPARE(m_s->messages, QStringList{"There is no data to print for this report."});
}

void TestHoursReports::summaryZerosCountersAndSkipsBadTypes() {
    // A type whose code names no column, and one that is no code at all.
    db().execute(
        "insert into HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, SUMMARY) values "
        "('Q9', '0', 'No such counter', 'T')");
    db().execute(
        "insert into HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, SUMMARY) values "
        "('1''', '0', 'Quote code', 'T')");
    // Both bad types are marked for the summary, so the report meets them while it gathers its
    // counters and must skip them without failing.
    auto r = m_s->make<TrptHoursOfServiceViolations>();
    const QString text = PdfText::Squeezed(PdfText::OfReport(*r, kHours, "TrptHOSSummary-bad"));
    // The two types go before the checks. Otherwise they would stay for the other tests that print
    // a summary.
    db().execute("delete from HOS_VTYPES where VTYPE in ('Q9', '1''')");
    db().commitRetaining();
    // A good type still prints in full: 1 violation in 5 records is 20 percent, and 1 driver in
    // violation of 1 checked is 100.
    QVERIFY2(text.contains("Driving (property) 1 5 20 1 1 100"), qPrintable(text));
    QVERIFY(!text.contains("No such counter"));
    QCOMPARE(
        db().value("select V10F from DRDATA where REVKEY = :K and DRKEY = '00001'", {{"K", kHours}})
            .toInt(),
        0);
    // toInt() gives 0 for a null as well, so this second check is the one that shows a real zero
    // is stored in the counter.
    QVERIFY(!db().value("select V10F from DRDATA where REVKEY = :K and DRKEY = '00001'",
                        {{"K", kHours}})
                 .isNull());
}

void TestHoursReports::summaryDriverPercent_data() {
    // The second driver's driving counters beside the first's 1 of 5.
    QTest::addColumn<int>("violations");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("line");
    // A driver with a violation counts as checked even when no records are. The records give 2 of
    // 5, or 40 percent, and the drivers 2 of 2, not 2 of 1.
    QTest::newRow("in violation, none checked") << 1 << 0 << "Driving (property) 2 5 40 2 2 100";
    // 1 violation in 5 + 3 records is 12.5 percent, printed as 12. The second driver counts as
    // checked but not in violation, so 1 of 2 is 50.
    QTest::newRow("checked, no violation") << 0 << 3 << "Driving (property) 1 8 12 1 2 50";
    QTest::newRow("both") << 2 << 4 << "Driving (property) 3 9 33 2 2 100";
}

void TestHoursReports::summaryDriverPercent() {
    QFETCH(int, violations);
    QFETCH(int, checked);
    QFETCH(QString, line);
    // Takes variants so that the same statement can write the test's numbers and later set both
    // counters back to null.
    const auto setCounters = [this](const QVariant& v, const QVariant& c) {
        db().execute("update DRDATA set V11F = :V, C11F = :C where REVKEY = :K and DRKEY = '00002'",
                     {{"V", v}, {"C", c}, {"K", kHours}});
        db().commitRetaining();
    };
    setCounters(violations, checked);
    auto r = m_s->make<TrptHoursOfServiceViolations>();
    const QString text = PdfText::Squeezed(PdfText::OfReport(*r, kHours, "TrptHOSSummary-drivers"));
    // Null, not 0, is the value to go back to, and it is restored before the check below can leave
    // the function.
    setCounters(QVariant(), QVariant());
    QVERIFY2(text.contains(line), qPrintable(text));
}

void TestHoursReports::goldenText_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("lines");
    // The printed rows carry the figures checked in onDutyTableAndRestarts. A day with no hours
    // still appears, as 0.00 with the running total of 23.00.
    QTest::newRow("on duty") << "TrptHOSOnDutyViolations"
                             << ""
                             << QStringList{"On Duty Hours and Violations",
                                            "Totals Hours Violations",
                                            "Date Fed/State Duty Hours 7 Day 8 Day 10/11 Hr "
                                            "14/15 Hr 7/8 Day No RODS DVIR F&M False Logs",
                                            "AVA DUNN",
                                            "03/08/2026 Federal 10.00 10.00 10.00",
                                            "03/09/2026 Federal 12.50 22.50 22.50 1.50 2",
                                            "03/10/2026 Federal 10.10 32.60 32.60 2",
                                            "03/12/2026 Federal 9.00 9.00 9.00 Y",
                                            "03/13/2026 Federal 11.00 20.00 20.00 5.01 Y",
                                            "BO O'NEIL",
                                            "03/11/2026 State 0.00 23.00 23.00 Y"};
    // With State chosen, Federal findings drop out of the totals by violation: 1 in 3 is 33
    // percent, cut from 33.3.
    QTest::newRow("summary") << "TrptHoursOfServiceViolations"
                             << "State"
                             << QStringList{"Hours of Service - Violation Summary - State",
                                            "Summary by Violation",
                                            "Section # Violations Checked Percent",
                                            "No record of duty status 1 3 33 1 1 100",
                                            "On duty (property) 1 3 33 1 1 100",
                                            "Violations by Driver",
                                            "O'NEIL, BO 0 0 1 3 0 0 0 0 1 3 0 0 0 1"};
    // The 70 hour finding prints as a range of eight days ending on its own date, 13 March, while
    // the 11 and 14 hour findings print a single date.
    QTest::newRow("by type") << "TrptHOSHrsViol"
                             << ""
                             << QStringList{
                                    "Hours of Service - Hours Violations by Type",
                                    "All Federal and State",
                                    "395.3(a)(2) - ",
                                    "St O'NEIL, BO 03/10/2026 5.00 Hrs after 14",
                                    "Fed DUNN, AVA 03/09/2026 1.50 Hrs after 11 Ex",
                                    "Fed DUNN, AVA 03/06/26 - 03/13/26 5.01 Hrs after 70 Doc"};
    // The same three findings, sorted by excess: 1.50 falls in the second column, 5.01 in the
    // last, and 5.00 stays in the fourth because a bound belongs to the lower column.
    QTest::newRow("severity") << "TrptHOSSeverity"
                              << "Federal and State"
                              << QStringList{"Hours of Service - Violation Severity Report",
                                             "Federal",
                                             "Rules 1 or Less GT 1 & LE 2 GT 2 & LE 3 GT 3 & LE 5 "
                                             "GT 5 Totals",
                                             "70 hours in 8 days 0 0 0 0 1 1",
                                             "Driving (property) 0 1 0 0 0 1",
                                             "State",
                                             "On duty (property) 0 0 0 1 0 1",
                                             "GT = Greater Than; LE = Less than or Equal"};
    // The missing items take one line each, so the second one, "Total Miles Driven", stands on a
    // line of its own after the driver's row.
    QTest::newRow("form and manner")
        << "TrptHOSFormAndManner"
        << ""
        << QStringList{"Hours of Service: RODS Form and Manner Violation List",
                       "395.8(f) Failing to require driver to prepare record of duty status",
                       "Driver Name Example Date Total Violations Missing or Incorrect Items",
                       "Federal DUNN, AVA 03/10/2026 2 Signature", "Total Miles Driven"};
    // The totals count the three rows above them: one critical and one nominal for Federal, and
    // the State row with no violation as checked.
    QTest::newRow("false logs, one line")
        << "TrptHOSFalsifications"
        << "one"
        << QStringList{"Hours of Service: False Logs",
                       "Contains Type: Federal and State - All Days Checked",
                       "395.8(e) False reports of record duty status",
                       "Driver Date Document - Time Violation Type",
                       "O'NEIL, BO 03/10/2026 State No Violation",
                       "DUNN, AVA 03/12/2026 Fed Fuel receipt - 08:15 Critical",
                       "DUNN, AVA 03/13/2026 Fed Nominal",
                       "Violation Total (Based on Selected Criteria)",
                       "Federal Critical: 1 State Critical: 0",
                       "Federal Nominal: 1 State Nominal: 0",
                       "Federal Checked: 0 State Checked: 1",
                       "Federal TOTAL: 2 State TOTAL: 1"};
    // The multi-line form groups by driver, so O'NEIL's 10 March comes after DUNN's later dates. A
    // finding without documents says so in place of a list.
    QTest::newRow("false logs, multi")
        << "TrptHOSFalsifications"
        << "multi"
        << QStringList{"Hours of Service: Record of Duty Status Falsifications List",
                       "DUNN, AVA",
                       "03/12/2026 Critical Federal",
                       "Documents: Fuel receipt in Ohio",
                       "Logs: Off duty at home",
                       "Toll ticket 17:40",
                       "Fuel receipt 08:15",
                       "03/13/2026 Nominal Federal",
                       "NO DOCUMENT LISTED",
                       "O'NEIL, BO",
                       "03/10/2026 Checked State"};
    // Sections without findings still print, with "None". The November finding is 139 days before
    // the review date of 20 March, hence its star. The totals repeat 8 records and 2 drivers
    // checked for both kinds, as DvirCounts does.
    QTest::newRow("dvir") << "TrptHOSDVIRViolation"
                          << ""
                          << QStringList{"Hours of Service: DVIR Violation Report",
                                         "Missing - 396.11(c)(2)",
                                         "NAME DATE",
                                         "Federal DUNN, AVA 03/09/2026",
                                         "Federal DUNN, AVA 03/09/2026 Ex",
                                         "Signature of Mechanic - 396.11(c)(1)",
                                         "None",
                                         "Missing - 396.11(a)",
                                         "Federal DUNN, AVA 11/01/2025* Doc",
                                         "Violations - Federal",
                                         "Viol. Discovered Records Checked Drivers in Violation "
                                         "Drivers Checked",
                                         "Missing - 396.11(c)(2) 2 8 1 2",
                                         "Missing - 396.11(a) 1 8 1 2",
                                         "Violations - State"};
}

void TestHoursReports::goldenText() {
    QFETCH(QString, report);
    QFETCH(QString, option);
    std::unique_ptr<TbaseReport> r = makeByName(report);
    // The report's options, chosen as a user does.
    const char* choice = nullptr;
    if (qobject_cast<TrptHoursOfServiceViolations*>(r.get()) && option == "State")
        choice = "rbState";
    // The severity report is printed in this one way, so the option text in its data row has no
    // say in which button is clicked.
    if (qobject_cast<TrptHOSSeverity*>(r.get()))
        choice = "rbFedState";
    if (qobject_cast<TrptHOSFalsifications*>(r.get()))
        choice = option == "one" ? "rbOneLine" : "rbMultiLines";
    if (choice) {
        NAMED(button, QRadioButton, r.get(), choice);
        Controls::click(button);
    }
    // The option is part of the name, so the two rows for falsifications get different names.
    const QString text = PdfText::OfReport(*r, kHours, report + "-" + option);
    // An empty text means nothing was printed, and the collected messages then tell why the report
    // refused.
    QVERIFY2(!text.isEmpty(), qPrintable(m_s->messages.join("; ")));
    QFETCH(QStringList, lines);
    // The expected lines must appear in the given order, but other text may stand between them, so
    // the lists need not repeat the whole report.
    const QString missing = PdfText::MissingInOrder(text, lines);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestHoursReports::byTypeRefusals() {
    auto r = m_s->make<TrptHOSHrsViol>();
    // The same form is used for all three steps below, so each step has to set the choices that
    // the one before it changed.
    NAMED(someTypes, QRadioButton, r.get(), "rbSelected");
    NAMED(allTypes, QRadioButton, r.get(), "rbAll");
    NAMED(types, QListWidget, r.get(), "lbViolTypes");
    NAMED(reportType, QComboBox, r.get(), "cbxRptType");
    NAMED(federalOrState, QComboBox, r.get(), "cbxSF");
    // Showing the dialog lists the types.
    r->Prepare(kHours, true);
    r->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.get()));
    Controls::click(someTypes);
    QString suffix = "probe";
    // Choosing "selected types" without selecting any must be refused with a message of its own,
    // before the question of data comes up.
    QVERIFY(!r->SavePdfCopy(kHours, suffix));
    QCOMPARE(m_s->messages, QStringList{"Select some Violation Types"});
    // Only a type without rows chosen: nothing to print.
    m_s->messages.clear();
    // The list shows descriptions and not codes, so the text for 6B is looked up in the table
    // first.
    QStringList type6B;
    for (const QVariantList& v :
         db().rows("select DESCRIPTION from HOS_VTYPES where HRSRPT = 'T' and VTYPE = '6B'"))
        type6B << v.at(0).toString();
    // Without a match nothing would be selected, and the report would give the earlier message
    // about selecting types instead of the one tested here.
    QVERIFY(!type6B.isEmpty());
    for (int i = 0; i < types->count(); ++i)
        types->item(i)->setSelected(type6B.contains(types->item(i)->text()));
    QVERIFY(!r->SavePdfCopy(kHours, suffix));
    QCOMPARE(m_s->messages, QStringList{"There is no data to print for this report."});
    // Federal examples only.
    m_s->messages.clear();
    // Going back to all types matters: the selection of 6B is still in the list and would leave
    // nothing to print.
    Controls::click(allTypes);
    QTest::keyClick(reportType, Qt::Key_Down);  // the second entry
    QTest::keyClick(federalOrState, Qt::Key_Down);
    // These checks show that one key press moved each box from its first entry to its second, so
    // the text below is printed with the intended choices.
    QCOMPARE(reportType->currentIndex(), 1);
    QCOMPARE(federalOrState->currentIndex(), 1);
    const QString text = PdfText::Squeezed(PdfText::OfReport(*r, kHours, "TrptHOSHrsViol-ex"));
    QVERIFY(text.contains("All Federal Examples"));
    QVERIFY(text.contains("Fed DUNN, AVA 03/09/2026 1.50 Hrs after 11 Ex"));
    // O'NEIL's finding is a State one, so the name must be gone from the report altogether.
    QVERIFY(!text.contains("O'NEIL"));
}

// These tests show real dialogs and click their controls, so they need a full widget application.
QTEST_MAIN(TestHoursReports)
#include "tst_hoursreports.moc"
