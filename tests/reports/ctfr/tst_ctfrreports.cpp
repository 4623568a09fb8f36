/*
 * Checks the rules that turn facility answers into report text, first as plain functions and then
 * through whole printed reports. The rule tests feed hand-built rows to CtfrWorksheetState and the
 * free functions and compare exact strings. The golden-text tests send a report through the shared
 * ReportSession and PdfText, then give check() the lines to expect and the lines that must be
 * absent. The session is created once and lives across the tests, so its message list is emptied
 * before each test function or data row.
 */
#include <QTest>

#include "PdfText.h"
#include "ReportSession.h"
#include "platform/report/Report.h"
#include "reports/ctfr/CtfrReportRules.h"
#include "reports/ctfr/CtfrReports.h"

using namespace Ctfr;

namespace {
// Key of the facility whose stored data the golden texts describe. kEmpty below is the key for
// which the three reports must come out without text.
const QString kFacility = QStringLiteral("3T7ZZ000AA");
const QString kEmpty = QStringLiteral("3T8ZZ000AA");

// Builds a row in the shape the rule functions take: the letter in TYPE_ and the values in ANSW1,
// ANSW2 and so on. The column number is the list index plus one, so answers("K", {"0", "1"}) gives
// ANSW1 = 0 and ANSW2 = 1. Columns past the end of the list are absent, not empty.
QVariantMap answers(const QString& type, const QStringList& values) {
    QVariantMap row{{"TYPE_", type}};
    for (int i = 0; i < values.size(); ++i)
        row.insert(QStringLiteral("ANSW%1").arg(i + 1), values.at(i));
    return row;
}
// Procedure texts keyed by a group digit and a letter for the position in the answer bits: 1C
// belongs to the third position of group 1, 3I to the ninth of group 3. The text of 3D has no
// dash, which the leakage test needs for its whole-text case.
const QMap<QString, QString> kTestProc{{"1A", "V1 - Alpha"},      {"1B", "V2 - Bravo"},
                                       {"1C", "V3 - Charlie"},    {"3B", "K2 - Kilo two"},
                                       {"3C", "K3 - Kilo three"}, {"3D", "No dash here"},
                                       {"3E", "K5 - Kilo five"},  {"3I", "K9 - Kilo nine"}};
}  // namespace

// Qt Test finds the tests as private slots. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per table row.
class TestCtfrReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void activities();
    void stampAndRegistration_data();
    void stampAndRegistration();
    void answerBits_data();
    void answerBits();
    void missingProcedures();
    void leakage_data();
    void leakage();
    void repairLines_data();
    void repairLines();
    void manufacture();
    void codes_data();
    void codes();
    void personnelTexts();

    void engineeringGoldenText();
    void personnelGoldenText();
    void worksheetGoldenText();
    void noData();

private:
    // Set from initTestCase to cleanupTestCase and shared by the tests in between. Between tests
    // init() empties its messages and nothing else.
    std::unique_ptr<ReportSession> m_s;
    // Prepares the report with the session before its text is taken, so the golden tests go
    // through the same two steps in the same order. The caller keeps the report and can look at
    // its state afterwards, as worksheetGoldenText does.
    QString run(TbaseReport& r, const QString& key, const QString& name) {
        m_s->prepare(r);
        return PdfText::OfReport(r, key, name);
    }
};

void TestCtfrReports::initTestCase() {
    m_s = std::make_unique<ReportSession>();
}

void TestCtfrReports::cleanupTestCase() {
    m_s.reset();
}

void TestCtfrReports::init() {
    // noData compares the whole message list, so a message left over from an earlier test would
    // make it fail.
    m_s->messages.clear();
}

void TestCtfrReports::activities() {
    CtfrWorksheetState s;
    // Two tank types go into one state. A type is listed under an activity when its own flag is Y:
    // MC331 has REPAIR = N, so the repair list holds NVR407 alone. Neither row carries an assembly
    // flag, and that list comes out as empty text.
    s.Add({{"TANKTYPE", "MC331"}, {"INSPECT", "Y"}, {"REPAIR", "N"}});
    s.Add({{"TANKTYPE", "NVR407"}, {"INSPECT", "Y"}, {"REPAIR", "Y"}});
    QCOMPARE(ActivityList(s.inspection), "MC331, NVR407");
    QCOMPARE(ActivityList(s.repair), "NVR407");
    QCOMPARE(ActivityList(s.assembly), "");
}

void TestCtfrReports::stampAndRegistration_data() {
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QString>("flags");  // on file, hidden, letter, current, reference, remote,
                                         // inspection, repair, manufacture
    QTest::newRow("nothing") << QVariantMap{{"REG_SUB", "Y"}, {"REG_UPD", "X"}} << "NNNNNNNNN";
    // A stamp number sets the first two flags together: the stamp is on file, and the message
    // about it is hidden.
    QTest::newRow("stamp R") << QVariantMap{{"STAMP_R", "R-1"}, {"REG_SUB", "Y"}, {"REG_UPD", "Y"}}
                             << "YYNNNNNNN";
    // Without a stamp number, an X in CTF_TYPE1 still hides the message while the stamp stays not
    // on file. The next row shows the same for CTF_TYPE3.
    QTest::newRow("no stamp, type 1 X")
        << QVariantMap{{"CTF_TYPE1", "X"}, {"REG_SUB", "Y"}, {"REG_UPD", "Y"}} << "NYNNNNNNN";
    QTest::newRow("no stamp, type 3 X")
        << QVariantMap{{"CTF_TYPE3", "X"}, {"REG_SUB", "Y"}, {"REG_UPD", "Y"}} << "NYNNNNNNN";
    // REG_SUB = N marks the letter as missing, and the absent REG_UPD counts as not current,
    // although the X in the first row did not. REFERENCE = 1 sets the flag for no reference
    // materials, so the 1 there stands for the finding.
    QTest::newRow("registration and remote")
        << QVariantMap{{"REG_SUB", "N"}, {"REFERENCE", "1"}, {"REMOTE", "1"}} << "NNYYYYNNN";
    // The three size letters together switch on the last three flags. The M in CTF_TYPE3 does not
    // hide the stamp message as an X in that column does, so the second flag stays N.
    QTest::newRow("sizes") << QVariantMap{{"CTF_TYPE4", "S"},
                                          {"CTF_TYPE3", "M"},
                                          {"CTF_TYPE2", "L"},
                                          {"REG_SUB", "Y"},
                                          {"REG_UPD", "Y"}}
                           << "NNNNNNYYY";
    QTest::newRow("size letter lower case does not count")
        << QVariantMap{{"CTF_TYPE4", "s"}, {"REG_SUB", "Y"}, {"REG_UPD", "Y"}} << "NNNNNNNNN";
}

void TestCtfrReports::stampAndRegistration() {
    QFETCH(QVariantMap, row);
    QFETCH(QString, flags);
    CtfrWorksheetState s;
    s.Add(row);
    // The nine one-letter flags are joined so that one comparison covers them, and the position of
    // a wrong letter tells which rule failed. The order must stay the one noted beside the flags
    // column.
    QCOMPARE(s.stampOnFile + s.stampMessageHidden + s.registrationLetterMissing +
                 s.registrationNotCurrent + s.noReferenceMaterials + s.remoteWork +
                 s.showInspection + s.showRepair + s.showManufacture,
             flags);
}

void TestCtfrReports::answerBits_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("bits");
    // Traced over the V row: 1 gives 1, 0 and N give 0, Y and X give 1, and the empty sixth answer
    // also gives 1, hence 100111.
    QTest::newRow("0 and N are 0, else 1") << "V" << 6 << "100111";
    // There are two K rows, 0,1 and 1,1. The result 01 shows that the first one is used and the
    // second is neither merged nor preferred.
    QTest::newRow("first row of the letter") << "K" << 2 << "01";
    // A letter without a row gives empty text, not four zeros. Zeros would read as missing
    // procedures further on, whereas empty bits lead to no text at all.
    QTest::newRow("no row") << "T" << 4 << "";
}

void TestCtfrReports::answerBits() {
    QFETCH(QString, letter);
    QFETCH(int, n);
    QFETCH(QString, bits);
    const QList<QVariantMap> rows{answers("V", {"1", "0", "N", "Y", "X", ""}),
                                  answers("K", {"0", "1"}), answers("K", {"1", "1"})};
    QCOMPARE(AnswerBits(rows, letter, n), bits);
}

void TestCtfrReports::missingProcedures() {
    // A 0 in the bits means the procedure is missing. In 1101111 the third position is 0, so the
    // key is 1C. The text is kept whole, dash included, and ends with a line break.
    QCOMPARE(MissingProcedures("1101111", "1", kTestProc), "V3 - Charlie\n");
    QCOMPARE(MissingProcedures("011", "1", kTestProc), "V1 - Alpha\n");
    QCOMPARE(MissingProcedures("", "1", kTestProc), "");
}

void TestCtfrReports::leakage_data() {
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("text");
    // The first bit is 1, so method 27 was used and positions 2 to 4 are looked at: 0, 0, 1 gives
    // 3B and 3C, each printed from after the dash. The zeros at positions 5 to 9 add nothing,
    // although 3E and 3I have texts.
    QTest::newRow("method 27: positions 2 to 4")
        << "100100000"
        << "(EPA Method 27 was used)\nKilo two\nKilo three";
    // The single 0 is at position 4, which leads to 3D.
    QTest::newRow("text without a dash prints whole") << "111011111"
                                                      << "(EPA Method 27 was used)\nNo dash here";
    // The first bit is 0, so positions 5 to 9 count and the zeros at 2 to 4 are passed over. Of 1,
    // 1, 1, 1, 0 the last is missing, which is 3I.
    QTest::newRow("no method 27: positions 5 to 9") << "000011110"
                                                    << "(EPA Method 27 was not used)\nKilo nine";
    // With no bits the heading about method 27 is left out as well, since nothing is known about
    // the method.
    QTest::newRow("no answers") << ""
                                << "";
}

void TestCtfrReports::leakage() {
    QFETCH(QString, bits);
    QFETCH(QString, text);
    QCOMPARE(MissingLeakageProcedures(bits, kTestProc), text);
}

void TestCtfrReports::repairLines_data() {
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QStringList>("lines");
    // The heading "Quality Control (Repairs)" comes with a welding finding below it. The second
    // row has no such finding and must show neither.
    QTest::newRow("repair test missing, one welding finding")
        << QStringList{"Y", "N", "X", "Y", "Y", "N"}
        << QStringList{"Appropriate Test Not Performed After A Repair", "Quality Control (Repairs)",
                       "Welder is not qualified on the type of metal being welded"};
    QTest::newRow("both tests, no welding finding")
        << QStringList{"Y", "X", "Y", "X", "Y", "Y"}
        << QStringList{"Appropriate Test Not Performed After A Repair",
                       "Appropriate Test Not Performed After A Stretching,  Modification or "
                       "Rebarreling"};
    // The result is not an empty list when nothing is found: it holds one line saying so. The N
    // answers at the fourth and fifth places give no welding line here.
    QTest::newRow("tests done: welding answers ignored")
        << QStringList{"N", "N", "N", "N", "N", ""} << QStringList{"No Violations Discovered"};
}

void TestCtfrReports::repairLines() {
    QFETCH(QStringList, row);
    QFETCH(QStringList, lines);
    QCOMPARE(RepairLines(answers("R", row)), lines);
}

void TestCtfrReports::manufacture() {
    // X does not count as a missing record, so Y, X, Y gives the single line for no violations.
    QCOMPARE(ManufactureRecords(answers("R", {"Y", "X", "Y"})), QStringList{"No Violations"});
    // The empty second answer counts as missing just as the N before it does, so two lines come
    // out.
    QCOMPARE(
        ManufactureRecords(answers("R", {"N", "", "Y"})),
        (QStringList{"National Board File Not Available", "Material Analysis Report Not On File"}));
    // Here empty answers count for nothing, unlike in ManufactureRecords. The N answers at the
    // fourth and ninth places give the two lines.
    QCOMPARE(ManufactureQualityControl(answers("R", {"", "", "", "N", "Y", "X", "", "", "N"})),
             (QStringList{"Company is not qualified to do welding at the location of work.",
                          "Job travel sheet not signed off."}));
    // The list below needs one answer per checklist item, so both use 18.
    QCOMPARE(ManufactureChecklistItems().size(), 18);
    QStringList all(18, "Y");
    QCOMPARE(ChecklistItems(answers("D", all), "N"), "");
    // List indexes start at 0 and items at 1: index 1 is the second item, MAWP, index 17 the last,
    // Certification, and index 4 the fifth, Thickness.
    all[1] = "N";
    all[17] = "N";
    all[4] = "X";
    // The second argument picks which answer is collected. N gives the deficiencies and X the
    // items not reviewed, joined by line breaks with none at the end.
    QCOMPARE(ChecklistItems(answers("D", all), "N"), "MAWP\nCertification");
    QCOMPARE(ChecklistItems(answers("D", all), "X"), "Thickness");
}

void TestCtfrReports::codes_data() {
    // Names the function under test, so that one table serves five of them. codes() turns it into
    // the call.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("type F") << "type"
                            << "F"
                            << "Full Trailer";
    QTest::newRow("type S") << "type"
                            << "S"
                            << "Semi Trailer";
    QTest::newRow("type T") << "type"
                            << "T"
                            << "Tank Trailer";
    // A code outside the known letters gives empty text, not the code itself.
    QTest::newRow("type other") << "type"
                                << "Q"
                                << "";
    QTest::newRow("style C") << "style"
                             << "C"
                             << "Circular";
    QTest::newRow("style D") << "style"
                             << "D"
                             << "Double-Conical";
    QTest::newRow("style E") << "style"
                             << "E"
                             << "Elliptical";
    QTest::newRow("style N") << "style"
                             << "N"
                             << "Conical";
    // Code O takes in the free text passed as second argument, here Oval, with a blank after
    // Other.
    QTest::newRow("style O") << "style"
                             << "O"
                             << "Other Oval";
    QTest::newRow("style R") << "style"
                             << "R"
                             << "Semi-Rectangular";
    QTest::newRow("style other") << "style"
                                 << "Z"
                                 << "";
    QTest::newRow("overturn B") << "overturn"
                                << "B"
                                << "Box";
    QTest::newRow("overturn G") << "overturn"
                                << "G"
                                << "Staple with Gussets";
    // Unlike the design style, the overturn text puts no blank between Other and the free text.
    // The engineering report expects the same in OtherHoop.
    QTest::newRow("overturn O") << "overturn"
                                << "O"
                                << "OtherOval";
    QTest::newRow("overturn R") << "overturn"
                                << "R"
                                << "Continuous Rails";
    QTest::newRow("overturn S") << "overturn"
                                << "S"
                                << "Staple";
    QTest::newRow("overturn T") << "overturn"
                                << "T"
                                << "Tombstone";
    QTest::newRow("overturn other") << "overturn"
                                    << ""
                                    << "";
    QTest::newRow("equipment Y") << "equipment"
                                 << "Y"
                                 << "Yes";
    QTest::newRow("equipment N") << "equipment"
                                 << "N"
                                 << "No";
    QTest::newRow("equipment X") << "equipment"
                                 << "X"
                                 << "N/A";
    // A 1 means nothing to Equipment, while Registered below reads it as Yes.
    QTest::newRow("equipment other") << "equipment"
                                     << "1"
                                     << "";
    QTest::newRow("registered 1") << "registered"
                                  << "1"
                                  << "Yes";
    QTest::newRow("registered 0") << "registered"
                                  << "0"
                                  << "No";
}

void TestCtfrReports::codes() {
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QString got;
    // A kind that is none of the four named here falls through to Registered, so a new kind in the
    // table needs its own branch.
    if (kind == "type")
        got = DesignType(code);
    else if (kind == "style")
        got = DesignStyle(code, "Oval");
    else if (kind == "overturn")
        got = OverturnType(code, "Oval");
    else if (kind == "equipment")
        got = Equipment(code);
    else
        got = Registered(code);
    QCOMPARE(got, text);
}

void TestCtfrReports::personnelTexts() {
    // Flags holding T add their text, joined by a comma and a blank, and the F in INSP_I adds
    // none. An empty row gives empty text.
    QCOMPARE(InspectorInspections(
                 {{"INSP_V", "T"}, {"INSP_K", "T"}, {"INSP_MAN", "T"}, {"INSP_I", "F"}}),
             "External Visual, Leakage, Insp. Manufacturing");
    QCOMPARE(InspectorInspections({}), "");
    QCOMPARE(CityLine({{"CITY", "Golden"}, {"STATE", "CO"}, {"ZIP_CODE", "80401"}}),
             "Golden, CO 80401");
    // Without state and ZIP code the city is dropped too, and a single blank is left.
    QCOMPARE(CityLine({{"CITY", "Golden"}}), " ");
}

void TestCtfrReports::engineeringGoldenText() {
    TrptCTFREngrAnalysis r;
    m_s->check(
        run(r, kFacility, "TrptCTFREngrAnalysis"),
        {"CTFR Engineering Analysis Report", "PENDREL Engineer : Ivo Marsh",
         "Agency/Location: Region 3 / Denver", "Phone: 555-0100", "E-Mail: ivo.marsh@example.org",
         "Date Started: 01/05/2026", "Spec. No. NVR407", "Date Completed: 01/20/2026",
         "Mfg. Design No. D-77", "Date Verified: 02/01/2026", "Job No. J-9", "MAWP: 35",
         "Shell Material: SA-240", "Nominal Capacity: 7000", "Design Type: Semi Trailer",
         "Design Style: Other Oval", "Overturn Type: OtherHoop"},
        {});
}

void TestCtfrReports::personnelGoldenText() {
    TrptCTFRPersonnel r;
    // CT77 is expected on the page and CT78 must not appear. The second engineer's expected lines
    // show a company and In-House but no CT number.
    m_s->check(run(r, kFacility, "TrptCTFRPersonnel"),
               {"CTFR Personnel Report",
                "REGISTERED INSPECTORS",
                "QUALIFIED INSPECTION",
                "Pia Lund Yes External Visual, Leakage, Insp. Repair",
                "AUTHORIZED INSPECTORS",
                "AGENCY",
                "Otto Rey State Boiler Office",
                "OTHER PERSONNEL",
                "POSITION",
                "Mara Voss Person responsible for Welding",
                "DESIGN CERTIFYING ENGINEERS",
                "Name: Len Ortiz",
                "Adequate Education & Experience",
                "Company: Ortiz Design LLC",
                "Address: 12 Foundry Rd",
                "CT # : CT77",
                "Golden, CO 80401",
                "Name: Sam Ito",
                "Company: Kettle Creek Tank Works",
                "In-House"},
               {"CT78"});
}

void TestCtfrReports::worksheetGoldenText() {
    TrptCTFRWorkSheet r;
    // Joins the rules tested above on one page: the external visual line keeps its "V3 -" prefix,
    // while leakage texts lose theirs, so "K2 -" must be absent. "No R Stamp" must stay off
    // because a stamp number is printed.
    m_s->check(run(r, kFacility, "TrptCTFRWorkSheet"),
               {"CTFR Worksheet Report",
                "General Information",
                "Cargo Tank Facility Activity:",
                "Inspection - MC331, NVR407",
                "Repair - NVR407",
                "Assembly -",
                "Manufacture - NVR407",
                "R Stamp Number: R-4471",
                "Expires: 01/31/2027",
                "Registration Letter Not on File [107.504(e)]",
                "Inspections, Tests or Repairs at remote locations",
                "Inspection Information",
                "External Visual [180.407(d)] Yes Yes V3 - Sample test procedure item 3",
                "Leakage Test[180.407(h)] No N/A (EPA Method 27 was used)",
                "Sample test procedure item 3",
                "Wet Floursecent Magnetic Particle",
                "Test [180.407(g)(3)]",
                "Inspection Reports",
                "Inspection Reports Checked 12",
                "Violations Discovered 3",
                "Deficiencies",
                "Type of Inspection/Test",
                "Date of Inspection",
                "Repair Information",
                "Testing",
                "Appropriate Test Not Performed After A Repair",
                "Quality Control (Repairs)",
                "Welder is not qualified on the type of metal being welded",
                "Manufacture/Assembly Information",
                "Manufacture/Assembly Records",
                "Material Analysis Report Not On File",
                "Additional Records",
                "Date",
                "Welder Performance Test 10/01/2025",
                "Manufacture/Assembly Checklist",
                "NVR407",
                "Deficiencies MAWP",
                "Certification",
                "Not Reviewed Thickness",
                "Quality Control (Manufacture/Assembly)",
                "Welder is not qualified on type of metal being welded.",
                "Job travel sheet not signed off."},
               {"Internal Visual", "Registration Information Not Current", "No R Stamp",
                "reference materials", "National Board File", "V1 -", "K2 -"});
    // Read after the run, so that the state behind the page agrees with the stamp number printed
    // on it.
    QCOMPARE(r.State().stampOnFile, "Y");
}

void TestCtfrReports::noData() {
    TrptCTFRWorkSheet worksheet;
    QVERIFY(run(worksheet, kEmpty, "none").isEmpty());
    TrptCTFREngrAnalysis engineering;
    QVERIFY(run(engineering, kEmpty, "none").isEmpty());
    TrptCTFRPersonnel personnel;
    QVERIFY(run(personnel, kEmpty, "none").isEmpty());
    // The three reports share one session, and each must add this message exactly once. A report
    // that stays silent or speaks twice changes the count.
    QCOMPARE(m_s->messages, QStringList(3, "There is no data to print for this report."));
}

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is declared in a
// .cpp file, so its generated code must be compiled in here.
QTEST_MAIN(TestCtfrReports)
#include "tst_ctfrreports.moc"
