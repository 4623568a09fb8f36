/*
 * Checks the text helpers of the driver reports, then the printed output of the violation, driver
 * list, notes and accident reports for one review. A report test makes its report from the shared
 * session, sets buttons and selections as a user would, and takes the text with PdfText::OfReport.
 * Options therefore have to be set before the text is taken. One test goes below the page: it
 * compares the rows behind the section report with a statement over the count views, using extra
 * answers that are rolled back afterwards.
 */
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <QHeaderView>
#include <QTreeWidget>

#include "Controls.h"
#include "DqAnswers.h"
#include "PdfText.h"
#include "ReportSession.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports/drivers/DriverReportTexts.h"
#include "reports/drivers/DriverReports.h"
#include "reports/drivers/TrptAccident.h"

using namespace DriverTexts;

namespace {
// Key of the review whose stored drivers, notes and accidents the expected texts describe. Tests
// that add rows to it must take them out again, or later expectations no longer hold.
const QString kDrivers = QStringLiteral("3S4ZZ000AA");
}

// Qt Test runs the private slots in the order declared here, not in the order of the definitions
// below.
class TestDriverReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void yesNo_data();
    void yesNo();
    void texts();
    void memberMarks_data();
    void memberMarks();
    void noteDescriptions_data();
    void noteDescriptions();

    void dqGoldenText_data();
    void dqGoldenText();
    void dqRefusesWithoutWorksheetDrivers();
    void dqSectionRowsAsTheViews_data();
    void dqSectionRowsAsTheViews();
    void driverListGoldenText_data();
    void driverListGoldenText();
    void notesGoldenText_data();
    void notesGoldenText();
    void accidentListItem();
    void accidentSummary();
    void accidentDetail_data();
    void accidentDetail();

private:
    std::unique_ptr<ReportSession> m_s;
    // Goes through m_s, so it may be called only between initTestCase and cleanupTestCase.
    Database& db() { return m_s->db(); }
};

void TestDriverReports::initTestCase() {
    m_s = std::make_unique<ReportSession>();
}

void TestDriverReports::cleanupTestCase() {
    m_s.reset();
}

void TestDriverReports::init() {
    // accidentDetail compares the complete message list in its "nothing chosen" row, so each row
    // has to start with an empty one.
    m_s->messages.clear();
}

void TestDriverReports::yesNo_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("word");
    // A null value and a blank text both read as No, so a flag that was never filled in needs no
    // special care from the caller.
    QTest::newRow("empty") << QVariant() << "No";
    QTest::newRow("blank text") << QVariant("") << "No";
    QTest::newRow("1") << QVariant("1") << "Yes";
    // Lower case counts, and so does the whole word in the next row. The rule is wider than a
    // comparison with a single T or Y.
    QTest::newRow("t") << QVariant("t") << "Yes";
    QTest::newRow("Yes") << QVariant("Yes") << "Yes";
    QTest::newRow("F") << QVariant("F") << "No";
    QTest::newRow("0") << QVariant("0") << "No";
    QTest::newRow("N") << QVariant("N") << "No";
}

void TestDriverReports::yesNo() {
    QFETCH(QVariant, value);
    QFETCH(QString, word);
    QCOMPARE(YesNo(value), word);
}

void TestDriverReports::memberMarks_data() {
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<QString>("mark");
    // Every worksheet counts "T", "1" and "Y" as set.
    QTest::newRow("T") << QVariant("T") << "Yes";
    QTest::newRow("1") << QVariant("1") << "Yes";
    QTest::newRow("Y") << QVariant("Y") << "Yes";
    // An unset flag gives a single blank here, where YesNo gives No. F, 0 and null are treated
    // alike.
    QTest::newRow("F") << QVariant("F") << " ";
    QTest::newRow("0") << QVariant("0") << " ";
    QTest::newRow("null") << QVariant() << " ";
}

void TestDriverReports::memberMarks() {
    QFETCH(QVariant, flag);
    QFETCH(QString, mark);
    QCOMPARE(Member(flag), mark);
}

void TestDriverReports::texts() {
    // Dashes go in for exactly nine digits, split three, two and four. Eight or ten digits come
    // back unchanged, and the driver detail report prints such a number as it is stored.
    QCOMPARE(Ssn("123456789"), "123-45-6789");
    QCOMPARE(Ssn("12345678"), "12345678");
    QCOMPARE(Ssn("1234567890"), "1234567890");
    // Brings a text to a fixed width: four characters get two blanks on the right, and eight are
    // cut to the first six.
    QCOMPARE(Fit("R-77", 6), "R-77  ");
    QCOMPARE(Fit("ABCDEFGH", 6), "ABCDEF");
    // With state and number both empty or null the result is one blank, so no lone dash is
    // printed.
    QCOMPARE(License({{"CDLSTATE", ""}, {"CDLNUM", QVariant()}}), " ");
    QCOMPARE(License({{"CDLSTATE", "OH"}, {"CDLNUM", "D1"}}), "OH - D1");
    QCOMPARE(EmploymentType("C"), "Multi-employer driver");
    QCOMPARE(EmploymentType("X"), " ");
    // The second argument is taken off the first: 3 less 1 gives 2 checked, and null takes off
    // nothing. The text begins with a blank because the number discovered is printed in front of
    // it.
    QCOMPARE(DiscoveredOf(3, QVariant()), " discovered of 3 checked");
    QCOMPARE(DiscoveredOf(3, 1), " discovered of 2 checked");
}

void TestDriverReports::noteDescriptions_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    QTest::newRow("driver") << "DL"
                            << "Item - O'Brien, Kit";
    QTest::newRow("accident") << "AC"
                              << "Item - Report Number R-1";
    QTest::newRow("shipping paper") << "SP"
                                    << "Item - Number SP-9";
    QTest::newRow("shipment") << "SH"
                              << "Item - Number SH-2";
    QTest::newRow("claim") << "LD"
                           << "Item - Claim Number C-3";
    QTest::newRow("other") << "PA"
                           << "Item";
}

void TestDriverReports::noteDescriptions() {
    QFETCH(QString, source);
    QFETCH(QString, text);
    // The row carries a value for each possible suffix, so SOURCE alone decides which is printed.
    // With PA none is used and the description stands by itself.
    QCOMPARE(NoteDescription({{"DESCRIPTION2", "Item"},
                              {"SOURCE", source},
                              {"DRIVER_NAME", "O'Brien, Kit"},
                              {"REPORT_NUMBER", "R-1"},
                              {"SHIPPING_PAPER_NUMBER", "SP-9"},
                              {"SHIPMENTNUMBER", "SH-2"},
                              {"CLAIMNUMBER", "C-3"}}),
             text);
}

void TestDriverReports::dqGoldenText_data() {
    QTest::addColumn<bool>("bySection");
    // Chooses between the federal and the state button. The absent list of each row names drivers
    // that belong to the other side.
    QTest::addColumn<bool>("federal");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("by driver, federal") << false << true
                                        << QStringList{"Driver Qualification Worksheet Violations",
                                                       "Federal Violations by Driver",
                                                       "O'BRIEN, KIT Hire Date: 08/01/2019",
                                                       "Section Description Trip Date",
                                                       "391.51(a)",
                                                       "02/01/2026",
                                                       "File not found",
                                                       "391.45(a)",
                                                       "02/03/2026",
                                                       "ZED, RAY",
                                                       "391.51(a)",
                                                       "02/05/2026"}
                                        << QStringList{"AMOS"};
    QTest::newRow("by driver, state")
        << false << false
        << QStringList{"State Violations by Driver", "AMOS, LU", "391.45(a)", "02/04/2026"}
        << QStringList{"O'BRIEN", "ZED"};
    // Within a section the drivers are listed with their dates, followed by a total. Section
    // 391.51(a) has two drivers listed and so reports 2 discovered.
    QTest::newRow("by section, federal") << true << true
                                         << QStringList{"Federal Violations by Section #",
                                                        "391.45(a)",
                                                        "Driver Trip Date",
                                                        "O'BRIEN, KIT 02/03/2026",
                                                        "Total: 1 discovered of 3 checked",
                                                        "391.51(a)",
                                                        "O'BRIEN, KIT 02/01/2026",
                                                        "ZED, RAY 02/05/2026",
                                                        "Total: 2 discovered of 2 checked"}
                                         << QStringList{"AMOS"};
    // The federal row also gives 3 checked for 391.45(a). The number checked is counted per
    // question over the whole review, not per side, so switching sides does not change it.
    QTest::newRow("by section, state")
        << true << false
        << QStringList{"State Violations by Section #", "AMOS, LU 02/04/2026",
                       "Total: 1 discovered of 3 checked"}
        << QStringList{"O'BRIEN", "ZED"};
}

void TestDriverReports::dqGoldenText() {
    QFETCH(bool, bySection);
    QFETCH(bool, federal);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    QString text;
    if (bySection) {
        auto r = m_s->make<TrptDQViolationsByViolation>();
        // The button is looked up by name inside the report and clicked, which takes the same path
        // as a user's choice. The click must come before OfReport, or the text would show the side
        // chosen at the start.
        NAMED(side, QRadioButton, r.get(), federal ? "rbFederal" : "rbState");
        Controls::click(side);
        // This review has drivers marked in the worksheet, so the report must accept it. The test
        // below covers the refusal.
        QVERIFY(r->CheckPrerequisites(kDrivers));
        text = PdfText::OfReport(*r, kDrivers, "TrptDQViolationsByViolation");
    } else {
        auto r = m_s->make<TrptDQViolationsByDriver>();
        NAMED(side, QRadioButton, r.get(), federal ? "rbFederal" : "rbState");
        Controls::click(side);
        text = PdfText::OfReport(*r, kDrivers, "TrptDQViolationsByDriver");
    }
    m_s->check(text, lines, absent);
}

void TestDriverReports::dqRefusesWithoutWorksheetDrivers() {
    auto r = m_s->make<TrptDQViolationsByViolation>();
    QStringList info;
    // Puts the message into a local list so that it can be compared. The lambda holds info by
    // reference, so it may be called only while this test is running.
    r->ShowInformation = [&](const QString& t) { info << t; };
    // The quote at the end is part of the key. A statement with the key pasted into its text would
    // have its literal ended early by it.
    QVERIFY(!r->CheckPrerequisites("3E9ZZ000AA'"));
    QCOMPARE(info, QStringList{"Please mark all the checked drivers in the worksheet."});
}

// "Violations by Section #" counts each question's checked and "not
// applicable" answers in one grouping over the review; its rows are those of
// the statement that joined the per-question count views.
void TestDriverReports::dqSectionRowsAsTheViews_data() {
    QTest::addColumn<QString>("review");
    QTest::addColumn<bool>("federal");
    QTest::addColumn<QString>(
        "answers");  // added to review 3S4ZZ000AA: driver:question:answer[:other]
    QTest::newRow("fixture, federal") << kDrivers << true << "";
    QTest::newRow("fixture, state") << kDrivers << false << "";
    // Four answers, separated by semicolons: driver 00003 gets 03 on question 002 and an empty
    // answer on 003, driver 00002 gets 02 on 003, and driver 00001 gets 02 on 006.
    QTest::newRow("not applicable and empty answers")
        << kDrivers << true << "00003:002:03;00003:003:;00002:003:02;00001:006:02";
    // Uses the optional fourth part: 391.99 is passed along with answer 01 on question 004.
    QTest::newRow("other section") << kDrivers << true << "00003:004:01:391.99";
    // The one row in which both lists may be empty. Its key contains a quote and reaches the
    // comparison statement as the bound value R.
    QTest::newRow("review without answers") << "3E9ZZ000AA'" << true << "";
}

void TestDriverReports::dqSectionRowsAsTheViews() {
    QFETCH(QString, review);
    QFETCH(bool, federal);
    QFETCH(QString, answers);
    // The answers go to kDrivers even when the row names another review. Both row sets have to be
    // read before the rollback below takes the answers out again.
    InsertDqAnswers(db(), kDrivers, answers);
    auto r = m_s->make<TrptDQViolationsByViolation>();
    NAMED(sideButton, QRadioButton, r.get(), federal ? "rbFederal" : "rbState");
    Controls::click(sideButton);
    Query& q = r->OpenData(review);
    // Turns a row into one comparable text. Null gets its own mark, so a count that is null
    // differs from an empty text and from 0.
    const auto line = [](const QVariantList& v) {
        QStringList s;
        for (const QVariant& x : v) s << (x.isNull() ? QStringLiteral("<null>") : x.toString());
        return s.join('|');
    };
    QStringList ours;
    for (; !q.eof(); q.next()) {
        QVariantList v;
        // The names must stand in the same order as the select list below, because the joined
        // texts are compared by position.
        for (const char* f : {"DRIVERNAME", "TRIPDATE", "SECTION1", "VKEY", "SHORTDSCPT",
                              "KEYQUESTION", "CHECKED", "NOTAPPLICABLE"})
            v << q.value(QString::fromLatin1(f));
        ours << line(v);
    }
    q.close();
    QStringList joined;
    // An empty INTRASTATE counts as federal, as every imported driver has one.
    const QString side = federal ? QStringLiteral("coalesce(d.INTRASTATE, '') <> 'T'")
                                 : QStringLiteral("d.INTRASTATE = 'T'");
    // The left joins keep a violation whose question has no row in a count view and leave null in
    // that count. The side condition is one of two fixed texts put in by arg(), while the review
    // is bound as a parameter.
    for (const QVariantList& v :
         db().rows(QStringLiteral(
                       "select d.DRIVERNAME, d.TRIPDATE, d.SECTION1, d.VKEY, d.SHORTDSCPT, "
                       "d.KEYQUESTION, "
                       "c.CHECKED, e.NOTAPPLICABLE from DQVIOLATIONS d left join "
                       "DQVIOLATIONS_CHECKED c on "
                       "d.REVKEY = c.REVKEY and d.KEYQUESTION = c.KEYQUESTION left join "
                       "DQVIOLATIONS_NOTAPPLICABLE e on d.REVKEY = e.REVKEY and d.KEYQUESTION = "
                       "e.KEYQUESTION where d.REVKEY = :R and %1 and not d.VKEY is null")
                       .arg(side),
                   {{"R", review}}))
        joined << line(v);
    // Comes before the checks on purpose: a failing QVERIFY or QCOMPARE returns from the function
    // at once, and the added answers would then stay for the tests that follow.
    db().rollbackRetaining();
    // The comparison statement has no order by, so both lists are sorted and only their content
    // counts, duplicates included.
    ours.sort();
    joined.sort();
    // Two empty lists would compare as equal and prove nothing, so rows are required whenever the
    // review is kDrivers.
    QVERIFY(!ours.isEmpty() || review != kDrivers);
    QCOMPARE(ours, joined);
}

void TestDriverReports::driverListGoldenText_data() {
    QTest::addColumn<bool>("detail");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");
    // Fields without a value leave no text, so the shortest line is a name and a single Yes.
    QTest::newRow("summary")
        << false << QStringList{}
        << QStringList{"Driver List Report", "Driver Name", "AMOS, LU 12/01/1988 Yes",
                       "O'BRIEN, KIT OH - D490001 04/05/1979 08/01/2019 Yes Yes Yes Yes Yes",
                       "ZED, RAY Yes"}
        << QStringList{};
    QTest::newRow("detail, chosen by key") << true << QStringList{"O'BRIEN, KIT"}
                                           << QStringList{"Driver Detail Report",
                                                          "O'BRIEN, KIT",
                                                          "Address: 4 Elm Row Dayton OH 45402",
                                                          "License Information",
                                                          "License Number: OH - D490001",
                                                          "Social Security #: 123-45-6789",
                                                          "Employment Information",
                                                          "Hire Date: 08/01/2019",
                                                          "Employment Type: Single-employer driver",
                                                          "Owner: Yes",
                                                          "Intrastate: No",
                                                          "ZARVO: Yes"}
                                           << QStringList{"AMOS", "ZED"};
    // The name "-" matches no driver, so the option for chosen drivers is on with nothing
    // selected. The report then prints everyone, whereas the accident report in the same position
    // prints nothing.
    QTest::newRow("detail, nothing chosen prints everyone")
        << true << QStringList{"-"}
        << QStringList{"AMOS, LU", "Social Security #: 12345678",
                       "Employment Type: Multi-employer driver", "O'BRIEN, KIT", "ZED, RAY"}
        << QStringList{};
}

void TestDriverReports::driverListGoldenText() {
    QFETCH(bool, detail);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    auto r = m_s->make<TrptDriverList>();
    // The review is set before the controls are used, since the loop below needs the list of that
    // review's drivers.
    r->RevKey = kDrivers;
    NAMED(detailed, QRadioButton, r.get(), "rbDetail");
    NAMED(someDrivers, QRadioButton, r.get(), "rbSelectDriver");
    NAMED(drivers, QListWidget, r.get(), "lbDrivers");
    // The summary row touches no control, so it also checks that the summary of all drivers is
    // what the report starts with.
    if (detail) {
        Controls::click(detailed);
        Controls::click(someDrivers);
        // Each item is set or cleared explicitly, so the result does not depend on what was
        // selected beforehand.
        for (int i = 0; i < drivers->count(); ++i)
            drivers->item(i)->setSelected(selected.contains(drivers->item(i)->text()));
    }
    m_s->check(PdfText::OfReport(*r, kDrivers, "TrptDriverList"), lines, absent);
}

void TestDriverReports::notesGoldenText_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");
    // Expects a driver name with an apostrophe and an umlaut in the text, so both have to come
    // through printing unharmed.
    QTest::newRow("all notes") << "List All Notes"
                               << QStringList{"All Review/Audit Notes",
                                              "Accident - Report Number R-77",
                                              "Rear-end collision at the depot.",
                                              "Driver - O'BRIEN, KIT",
                                              "Kit's log book is complete.",
                                              "Part A",
                                              "Met the owner Müller at the"}
                               << QStringList{};
    QTest::newRow("selected notes")
        << "Print Selected Notes" << QStringList{"Part A", "Met the owner Müller at the"}
        << QStringList{"Report Number", "Kit's log"};
}

void TestDriverReports::notesGoldenText() {
    QFETCH(QString, caption);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    auto r = m_s->make<TrptListAllNotes>();
    // The window title is the one thing that differs between the two rows: the same report prints
    // the full list under one caption and a selection under the other. It has to be set before the
    // text is taken.
    r->setWindowTitle(caption);
    m_s->check(PdfText::OfReport(*r, kDrivers, "TrptListAllNotes"), lines, absent);
}

void TestDriverReports::accidentListItem() {
    // The parts are separated by tabs and the first three padded to 14, 12 and 4 characters. The
    // name comes last and is not padded.
    QCOMPARE(TrptAccident::ListItemText({{"REPORT_NUMBER", "R-77"},
                                         {"ACCIDENT_DATE", QDate(2026, 1, 10)},
                                         {"STATE", "OH"},
                                         {"LNAME", "O'BRIEN"},
                                         {"FNAME", "KIT"}}),
             "R-77          \t01/10/2026  \tOH  \tO'BRIEN, KIT");
    // The limits from the other side: 15 characters of report number are cut to 14, and a missing
    // date and state become 12 and 4 blanks. The name is cut to 32 after joining, so forty letters
    // of last name push the first name out.
    QCOMPARE(
        TrptAccident::ListItemText(
            {{"REPORT_NUMBER", "123456789012345"}, {"LNAME", QString(40, 'L')}, {"FNAME", "F"}})
            .split('\t'),
        (QStringList{"12345678901234", QString(12, ' '), "    ", QString(32, 'L')}));
}

void TestDriverReports::accidentSummary() {
    auto r = m_s->make<TrptAccident>();
    // No button is clicked, so the summary must be the starting choice. The first accident prints
    // no address, which leaves its time next to the driver's name.
    m_s->check(PdfText::OfReport(*r, kDrivers, "TrptAccident-summary"),
               {"Accident List Report", "Location of Accident",
                "Date and Time of Street Address City State Driver's Name",
                "01/10/2026 00:00 O'BRIEN, KIT No",
                "06/01/2025 14:30 Route 9 at Mill Rd Xenia OH AMOS, LU 0 2 Yes"},
               {"Post-Accident Record"});
}

void TestDriverReports::accidentDetail_data() {
    QTest::addColumn<QString>("choose");  // "all", "none" or a report number
    // Two is the number for R-77 when it is printed. It is 0 when R-78 alone is chosen, because
    // the blocks are counted for R-77 by name.
    QTest::addColumn<int>("blocks");      // detail blocks of R-77
    QTest::addColumn<bool>("r78");
    QTest::newRow("all accidents") << "all" << 2 << true;
    QTest::newRow("one chosen") << "R-78" << 0 << true;
    // The word "none" equals no report number, so the loop in the test clears each item while the
    // option for chosen accidents stays on.
    QTest::newRow("nothing chosen") << "none" << 0 << false;
}

void TestDriverReports::accidentDetail() {
    QFETCH(QString, choose);
    QFETCH(int, blocks);
    QFETCH(bool, r78);
    auto r = m_s->make<TrptAccident>();
    r->RevKey = kDrivers;
    NAMED(detailed, QRadioButton, r.get(), "rbDetail");
    NAMED(someAccidents, QRadioButton, r.get(), "rbSelectAccidents");
    NAMED(accidents, QTreeWidget, r.get(), "lbAccidents");
    Controls::click(detailed);
    // Guards the loops below: with an empty list they would run zero times and pass without
    // checking anything.
    QCOMPARE(accidents->topLevelItemCount(), 2);
    // Each value stands under its own heading: the list's columns carry the
    // headings, and every value fits its column.
    QTreeWidgetItem* heading = accidents->headerItem();
    QVERIFY(!accidents->isHeaderHidden());
    QCOMPARE(heading->text(0), QString("Report #"));
    QCOMPARE(heading->text(1), QString("Accident Date"));
    QCOMPARE(heading->text(2), QString("State"));
    QCOMPARE(heading->text(3), QString("Driver Name"));
    // Widths are measured in the list's own font. The header may have a different one, so its
    // captions are measured separately with the header's metrics.
    const QFontMetrics fm = accidents->fontMetrics();
    for (int i = 0; i < accidents->topLevelItemCount(); ++i)
        for (int c = 0; c < 3; ++c) {
            const QString value = accidents->topLevelItem(i)->text(c);
            QVERIFY2(fm.horizontalAdvance(value) <= accidents->columnWidth(c), qPrintable(value));
            QVERIFY(accidents->header()->fontMetrics().horizontalAdvance(heading->text(c)) <=
                    accidents->columnWidth(c));
        }
    if (choose != "all") {
        Controls::click(someAccidents);
        // ListItemText pads report numbers with blanks, so the text is trimmed before it is
        // compared with the chosen number. Each item is set or cleared explicitly, as in the
        // driver list test.
        for (int i = 0; i < accidents->topLevelItemCount(); ++i)
            accidents->topLevelItem(i)->setSelected(accidents->topLevelItem(i)->text(0).trimmed() ==
                                                    choose);
    }
    // Squeezing the text lets the phrases below be searched with single blanks, whatever spacing
    // the page layout puts between the words.
    const QString text =
        PdfText::Squeezed(PdfText::OfReport(*r, kDrivers, "TrptAccident-" + choose));
    // With nothing chosen the report gives no text and exactly one message. The test ends here,
    // since the checks below all expect printed pages.
    if (choose == "none") {
        QVERIFY(text.isEmpty());
        QCOMPARE(m_s->messages, QStringList{"There is no data to print for this report."});
        return;
    }
    QVERIFY(text.contains("Accident Detail Report"));
    // The summary's column headings stay off the detail pages.
    QVERIFY(!text.contains("Location of Accident"));
    // The tests 13 days either side of the accident each give a block; those
    // 14 days away give none.
    QCOMPARE(int(text.count("Report Number R-77")), blocks);
    QCOMPARE(int(text.count("Post-Accident Record")), blocks);
    if (blocks > 0) {
        // Worked from the accident date 01/10/2026: 13 days back is 12/28/2025 and 13 days on is
        // 01/23/2026, both printed. One day further out, 12/27/2025 and 01/24/2026, must not
        // appear.
        QVERIFY(text.contains("Accident Date 12/28/2025"));
        QVERIFY(text.contains("Accident Date 01/23/2026"));
        QVERIFY(!text.contains("12/27/2025"));
        QVERIFY(!text.contains("01/24/2026"));
    }
    QCOMPARE(text.contains("Report Number R-78"), r78);
    // Needs no condition, because both rows that get this far include R-78 and the accident of
    // that date.
    QVERIFY(text.contains("Accident Date & Time 06/01/2025 14:30"));
}

// The reports are made of widgets, which need an application object before the first of them is
// built. The main() made here creates it ahead of the test object.
QTEST_MAIN(TestDriverReports)
#include "tst_driverreports.moc"
