/*
 * Qt Test suite for the printed part reports of a review, from their text formatters up to the
 * finished PDF. The formatter tests feed hand-made rows to plain functions and compare strings,
 * while the report tests print from the session's database and read the result back with pdftotext
 * and pdfimages. One ReportSession, created before the first test and dropped after the last,
 * carries the database, the working folder and the list of collected messages. Because the tests
 * share it, init puts the statuses, the PDF folder and the messages back before a test function or
 * data row runs. A test that changes another column has to set or restore that column itself.
 */
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "Controls.h"
#include "Edition.h"
#include "ReportOverlap.h"
#include "ReportSession.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/report/Report.h"
#include "reports/framework/TReportRegistry.h"
#include "reports/review/PartReportTexts.h"
#include "reports/review/ReviewPartReports.h"
#include "reports/review/TrptInactivationReq.h"
#include "reports/review/TrptPartA.h"
#include "reports/review/TrptPartA_CT.h"
#include "reports/review/TrptPartBRcmd.h"
#include "reports/review/TrptPartBViolations.h"
#include "review/ReviewHooks.h"

using namespace PartTexts;

namespace {

// Keys beginning with 3E belong to reviews whose statuses init sets back to C. The keys further
// down, 3F0, 3F1 and Q'045, lie outside that prefix and keep the statuses they were inserted with
// until a print changes them.
const QString kAudit = QStringLiteral("3E8ZZ000AA");       // A
const QString kCompliance = QStringLiteral("3E9ZZ000AA");  // C
const QString kCargoTank = QStringLiteral("3EAZZ000AA");   // G with a cargo tank part
const QString kInactivation = QStringLiteral("3ECZZ000AA");
// Made by the tests: a carrier with an apostrophe, a key holding a quote and
// a review with nothing but its row.
const QString kObrien = QStringLiteral("3F0ZZ045AA");
// The apostrophe would end a string literal early if the key were pasted into SQL text, so this
// key only works where it is bound as a parameter.
const QString kQuoteKey = QStringLiteral("Q'045");
const QString kBare = QStringLiteral("3F1ZZ045AA");

// Builds a review or address row by hand, so the formatters can be tested without a database. A
// column left out is absent from the map, which is a different input from an empty string or a
// null QVariant; several tests rely on that difference. A repeated name would keep the last value.
QVariantMap statusRow(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap m;
    for (const auto& [k, v] : values) m.insert(QString::fromLatin1(k), v);
    return m;
}

// Runs an external tool to its end and hands back its standard output. False means that it could
// not be started, took longer than 30 seconds, crashed or returned a non-zero code. The output is
// filled in once the process has finished, so after a bad exit code it may hold partial text.
bool runTool(const QString& program, const QStringList& args, QString* out) {
    QProcess p;
    p.start(program, args);
    // A program that fails to start also ends here with false, so a machine without the tool fails
    // the test and does not hang it.
    if (!p.waitForFinished(30000))
        return false;
    *out = QString::fromUtf8(p.readAllStandardOutput());
    // Both parts are needed: after a crash the exit code says nothing, and a normal exit can still
    // report an error by its code.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

// Qt Test calls the private slots in the order they are declared, and a slot ending in _data fills
// the table for the slot of the same name. The helpers stand under plain private, since as slots
// without parameters they would be run as tests.
class TestPartReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void refusals_data();
    void refusals();
    void printedMarks_data();
    void printedMarks();
    void registered();

    void partATexts();
    void addressHeadingsNameAddressOnce();
    void addressCityLine_data();
    void addressCityLine();
    void cargoTankLists();
    void partBSections();
    void explanationDocument_data();
    void explanationDocument();
    void ratingBlock();
    void partCTexts();
    void streamlinedQuestion_data();
    void streamlinedQuestion();
    void partCAsksBeforePrinting();
    void partBRefusedRatingSaysNothingMore();
    void displayRatingLeavesNoRating();

    void goldenText_data();
    void goldenText();
    void editionHeader_data();
    void editionHeader();
    void noDataIsTold_data();
    void noDataIsTold();
    void quotesAndNonAsciiPrintAsStored();

private:
    // Empty until initTestCase has run. The helpers below go through it, and reports made from it
    // are locals of the tests, so they are gone before cleanupTestCase releases the session.
    std::unique_ptr<ReportSession> m_s;

    Database& db() { return m_s->db(); }
    // The report of that class, its messages collected.
    std::unique_ptr<TrptReviewPart> makeReport(const QString& className) {
        // Data tables can only carry a name, so the name is turned into a type here. A report
        // added to the tables needs its own branch.
        if (className == "TrptPartA")
            return m_s->make<TrptPartA>();
        if (className == "TrptPartA_CT")
            return m_s->make<TrptPartA_CT>();
        if (className == "TrptInactivationReq")
            return m_s->make<TrptInactivationReq>();
        if (className == "TrptPartBViolations")
            return m_s->make<TrptPartBViolations>();
        if (className == "TrptPartBRcmd")
            return m_s->make<TrptPartBRcmd>();
        if (className == "TrptPartC")
            return m_s->make<TrptPartC>();
        // This is the fallback for whatever name was not matched above, not just for
        // TrptTableOfViolations itself, so a mistyped name in a data row ends up here without an
        // error.
        return m_s->make<TrptTableOfViolations>();
    }
    // Reads one column of one review as text; NULL comes back as an empty string. The column name
    // is put into the statement because SQL cannot bind identifiers, so it must be a literal from
    // the test, while the key is bound and may hold quotes.
    QString status(const QString& key, const QString& column) {
        return db()
            .value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(column),
                   {{"K", key}})
            .toString();
    }
    // The report's PDF copy as pdftotext -layout reads it; its texts must not
    // overlap.
    QString pdfText(TbaseReport& r, const QString& key) {
        // A variable and not a literal, because SavePdfCopy changes it: it goes in as "probe" and
        // comes back as the name of the written file. For key 3E9ZZ000AA that is
        // 3E9ZZ000AA_probe.pdf, the name editionHeader builds by hand.
        QString suffix = QStringLiteral("probe");
        // A refused or failed print gives an empty string, as does a failed pdftotext below.
        // Callers test for emptiness first and show the collected messages as the reason.
        if (!r.SavePdfCopy(key, suffix))
            return {};
        // Checked on the laid-out document before the text is extracted, because pdftotext would
        // still return words that are printed on top of each other.
        ReportOverlap::Check(r.Layout().document(), r.objectName());
        const QString file = ProgramFolder::file("PDF") + "/" + suffix;
        // With RAVLO_SHOTS set to a folder, a copy of the PDF is kept there under the report's
        // object name. The old copy is removed first because QFile::copy does not overwrite.
        // Reports printed more than once leave their last version.
        if (const QString shots = qEnvironmentVariable("RAVLO_SHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            QFile::remove(QDir(shots).filePath(r.objectName() + ".pdf"));
            QFile::copy(file, QDir(shots).filePath(r.objectName() + ".pdf"));
        }
        QString text;
        if (!runTool("pdftotext", {"-layout", file, "-"}, &text))
            return {};
        // Compatibility normalization turns ligatures and similar forms back into plain letters: a
        // single "fi" glyph becomes f and i. Without it a search for an ordinary word could miss
        // text that is printed correctly.
        return text.normalized(QString::NormalizationForm_KC);
    }
};

void TestPartReports::initTestCase() {
    m_s = std::make_unique<ReportSession>();
    // Rate interstate carriers, as an installation does.
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    // The three made-up reviews differ in key and name only. Their Parts A and B and
    // recommendations start as P, printed, and Part C as C, complete, so the prerequisites of Part
    // B and Part C are met without printing anything first.
    const QString insert = QStringLiteral(
        "insert into REVIEW (REVKEY, REVTYPE, REVDATE, NAME_, FED_NUM, COUNTRY, CAROPER1, "
        "INTERSTATE, S_A, S_B, S_C, S_RCMD) values (:K, 'C', '2026-11-20', :N, '450045', 'US', "
        "'X', 'T', 'P', 'P', 'C', 'P')");
    // Apostrophe, double quotes and a non-ASCII letter in one name; quotesAndNonAsciiPrintAsStored
    // looks for exactly this string in the PDF.
    db().execute(insert, {{"K", kObrien}, {"N", QStringLiteral("O'Brien's Haul \"Ltd\" Åsa")}});
    db().execute(insert, {{"K", kQuoteKey}, {"N", QStringLiteral("Quote Key Carrier")}});
    db().execute(insert, {{"K", kBare}, {"N", QStringLiteral("Bare Review Carrier")}});
    // Country QQ stands for a country without a known name, so the printed line falls back to the
    // code. Only this one of the three reviews gets an address, and kBare's lack of one is what
    // makes its inactivation request report that there is no data.
    db().execute(
        "insert into ADDRESSES (KEY_ADDRESS, KEY_ADDRESS_TYPE, REVKEY, STREET, CITY, STATE, "
        "ZIP_CODE, COUNTRY) values (450101, 1, :K, :S, 'Zürich', 'ZH', '8001', 'QQ')",
        {{"K", kObrien}, {"S", QStringLiteral("1 O'Connell \"Quay\"")}});
    // The stored line break matters: the test expects both lines of the text in print. kBare gets
    // no recommendation, which noDataIsTold depends on.
    db().execute(
        "insert into RCMDDATA (REVKEY, RCMDKEY, ORDER_, RCMDTEXT) values (:K, 's001', 1, :T)",
        {{"K", kObrien},
         {"T", QStringLiteral("Keep the driver's log \"daily\".\nSecond line: ñ")}});
    db().execute(
        "insert into RCMDDATA (REVKEY, RCMDKEY, ORDER_, RCMDTEXT) values (:K, 's001', 1, 'Quoted')",
        {{"K", kQuoteKey}});
    // Both RTF groups are left open on purpose of the test data: the Part C check expects the
    // remark to print as "Remark of O'Brien bold" even though no closing brace follows.
    db().execute("insert into MEMO (REVKEY, MEMO) values (:K, :M)",
                 {{"K", kObrien}, {"M", QStringLiteral("{\\rtf1 Remark of O'Brien {\\b bold")}});
    // Committed here so that a later rollback cannot take the rows away from the tests.
    db().commitRetaining();
}

void TestPartReports::cleanupTestCase() {
    // Ends the session while the test application is still running, and not in the destructor of
    // the test object.
    m_s.reset();
}

// Runs before a test function and, for a data-driven one, before each of its rows, so a row can
// rely on the state below whatever the row before it printed.
void TestPartReports::init() {
    db().execute("delete from REPORTPAGECOUNTS");
    // C means complete but not yet printed. Starting from C everywhere lets printedMarks see which
    // letters a print changes. S_SCR, P_RATING and the CK columns are not in this list, so tests
    // that touch them handle them on their own.
    db().execute(
        "update REVIEW set S_A = 'C', S_B = 'C', S_C = 'C', S_RCMD = 'C', S_CTFR = 'C', "
        "S_TOV = 'C', S_RECEIPT = 'C' where REVKEY starting with '3E'");
    // A rating run earlier may have changed the marks the rows are ordered by.
    db().execute("update VIOLDATA set CRITICAL = 'C' where REVKEY = :K", {{"K", kCompliance}});
    db().commitRetaining();
    // With the folder gone, a PDF found there later was written by the current row. Otherwise
    // editionHeader, which opens the file by name, could read the one of the other edition.
    QDir(ProgramFolder::file("PDF")).removeRecursively();
    // Several tests compare the whole message list, so a message left over from an earlier row
    // would fail them. This comes last so the list is empty when the test body starts.
    m_s->messages.clear();
}

// Qt Test calls this after a failed check too, where the rest of the test body is skipped. The
// hooks are not tied to a report object, so clearing them here keeps one test's hooks out of the
// next.
void TestPartReports::cleanup() {
    ReviewHooks::clear();
}

// --- Prerequisites and printed marks -------------------------------------------------

void TestPartReports::refusals_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QVariantMap>("review");
    QTest::addColumn<QString>("refusal");
    // Messages are compared character for character, so the lower-case start here and the two
    // blanks after a full stop in the others are part of the expected value.
    const QString partAFirst = "report Part A - General must be printed before this report.";
    // A null QString compares equal to an empty one, so it does not matter which of the two
    // Refusal returns.
    const QString none;
    QTest::newRow("A incomplete")
        << "TrptPartA" << statusRow({{"S_A", "I"}})
        << "Part A data is incomplete.  Please finish entering in the data.";
    // P is accepted for the report's own status, so a part that has been printed can be printed
    // again.
    for (const char* s : {"C", "P", "N"})
        QTest::addRow("A %s", s) << "TrptPartA" << statusRow({{"S_A", s}}) << none;
    // An empty or missing status is an incomplete part wherever a report tests it.
    const QString aIncomplete = "Part A data is incomplete.  Please finish entering in the data.";
    QTest::newRow("A empty") << "TrptPartA" << statusRow({{"S_A", ""}}) << aIncomplete;
    QTest::newRow("A null") << "TrptPartA" << statusRow({{"S_A", QVariant()}}) << aIncomplete;
    // A single blank has to count as empty too, not as an unknown but acceptable letter.
    QTest::newRow("A blank") << "TrptPartA" << statusRow({{"S_A", " "}}) << aIncomplete;
    QTest::newRow("CT A empty") << "TrptPartA_CT" << statusRow({{"S_A", ""}, {"S_CTFR", "C"}})
                                << partAFirst;
    QTest::newRow("CT empty") << "TrptPartA_CT" << statusRow({{"S_A", "P"}, {"S_CTFR", ""}})
                              << "CTFR data is incomplete.  Please finish entering in the data.";
    QTest::newRow("B A empty") << "TrptPartBViolations" << statusRow({{"S_A", ""}, {"S_B", "C"}})
                               << partAFirst;
    QTest::newRow("B empty") << "TrptPartBViolations" << statusRow({{"S_A", "P"}, {"S_B", ""}})
                             << "Part B data is incomplete.  Please finish entering in the data.";
    QTest::newRow("Rcmd empty")
        << "TrptPartBRcmd" << statusRow({{"S_RCMD", ""}})
        << "Recommendation data is incomplete.  Please finish entering in the data.";
    // This class and the next two have no branch in makeReport. They can be tested all the same
    // because Refusal takes the class name and a row and needs no report object.
    QTest::newRow("audit empty")
        << "TrptSafetyAudit" << statusRow({{"S_B", ""}})
        << "Safety Audit data is incomplete.  Please finish entering in the data.";
    QTest::newRow("SCR empty")
        << "TrptSCRAnswers" << statusRow({{"S_SCR", ""}})
        << "Security Contact data is incomplete.  Please finish entering in the data.";
    // Here S_B is a part that must come first and not the report's own status, so the same empty
    // value gives "must be printed" and not "is incomplete" as in the row "audit empty".
    QTest::newRow("result after B empty")
        << "TrptSAResult" << statusRow({{"S_B", ""}})
        << "The Part B report must be printed before this report.";
    QTest::newRow("CT A I") << "TrptPartA_CT" << statusRow({{"S_A", "I"}, {"S_CTFR", "C"}})
                            << partAFirst;
    QTest::newRow("CT A C") << "TrptPartA_CT" << statusRow({{"S_A", "C"}, {"S_CTFR", "I"}})
                            << partAFirst;
    QTest::newRow("CT incomplete")
        << "TrptPartA_CT" << statusRow({{"S_A", "P"}, {"S_CTFR", "I"}})
        << "CTFR data is incomplete.  Please finish entering in the data.";
    // N in S_A satisfies the prerequisite just as P does.
    QTest::newRow("CT after A N") << "TrptPartA_CT" << statusRow({{"S_A", "N"}, {"S_CTFR", "C"}})
                                  << none;
    QTest::newRow("B A C") << "TrptPartBViolations" << statusRow({{"S_A", "C"}, {"S_B", "C"}})
                           << partAFirst;
    QTest::newRow("B incomplete")
        << "TrptPartBViolations" << statusRow({{"S_A", "P"}, {"S_B", "I"}})
        << "Part B data is incomplete.  Please finish entering in the data.";
    QTest::newRow("B ok") << "TrptPartBViolations" << statusRow({{"S_A", "N"}, {"S_B", "C"}})
                          << none;
    QTest::newRow("Rcmd I")
        << "TrptPartBRcmd" << statusRow({{"S_RCMD", "I"}})
        << "Recommendation data is incomplete.  Please finish entering in the data.";
    // The row holds no S_A or S_B at all and is still accepted, so the recommendations do not wait
    // for Part A or Part B.
    QTest::newRow("Rcmd C") << "TrptPartBRcmd" << statusRow({{"S_RCMD", "C"}}) << none;
    // Argument order is Part A, Part B, recommendations, Part C, the order in which Part C looks
    // at them, with its own status last.
    const auto c = [](const char* a, const char* b, const char* r, const char* cc) {
        return statusRow({{"S_A", a}, {"S_B", b}, {"S_RCMD", r}, {"S_C", cc}});
    };
    QTest::newRow("C A")
        << "TrptPartC" << c("C", "P", "P", "C")
        << "Part A report must be printed before the Part C report can be printed.";
    // Part B is incomplete here and not just unprinted, yet the message is the same: Part C does
    // not tell the two apart for the parts before it.
    QTest::newRow("C B")
        << "TrptPartC" << c("P", "I", "P", "C")
        << "Part B report must be printed before the Part C report can be printed.";
    QTest::newRow("C Rcmd") << "TrptPartC" << c("P", "P", "C", "C")
                            << "Recommendations must be printed before the Part C report can be "
                               "printed.";
    QTest::newRow("C incomplete")
        << "TrptPartC" << c("P", "P", "P", "I")
        << "Part C data is incomplete.  Please finish entering in the data.";
    QTest::newRow("C A empty")
        << "TrptPartC" << c("", "P", "P", "C")
        << "Part A report must be printed before the Part C report can be printed.";
    QTest::newRow("C B empty")
        << "TrptPartC" << c("P", "", "P", "C")
        << "Part B report must be printed before the Part C report can be printed.";
    QTest::newRow("C Rcmd empty") << "TrptPartC" << c("P", "P", "", "C")
                                  << "Recommendations must be printed before the Part C report "
                                     "can be printed.";
    QTest::newRow("C empty") << "TrptPartC" << c("P", "P", "P", "")
                             << "Part C data is incomplete.  Please finish entering in the data.";
    QTest::newRow("C ok after N") << "TrptPartC" << c("N", "P", "P", "C") << none;
    QTest::newRow("inactivation") << "TrptInactivationReq" << c("I", "I", "I", "I") << none;
    QTest::newRow("table") << "TrptTableOfViolations" << c("I", "I", "I", "I") << none;
}

void TestPartReports::refusals() {
    QFETCH(QString, className);
    QFETCH(QVariantMap, review);
    QFETCH(QString, refusal);
    QCOMPARE(ReviewParts::Refusal(className, review), refusal);
}

// The expected string holds one letter per column in the order given below, starting from CCCCCCC.
// Part A's PCCNCCC therefore means that S_A became P and S_RCMD became N while the other five
// stayed. Printing the recommendations gives CCCPCCN, which moves S_RECEIPT to N, and Part C
// changes nothing but its own mark.
void TestPartReports::printedMarks_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");  // S_A S_CTFR S_B S_RCMD S_C S_TOV S_RECEIPT
    QTest::newRow("Part A") << "TrptPartA" << kCompliance << "PCCNCCC";
    QTest::newRow("cargo tank") << "TrptPartA_CT" << kCargoTank << "CPCNCCC";
    // The inactivation request has no status of its own in the list; it marks S_A and, unlike Part
    // A, leaves S_RCMD at C.
    QTest::newRow("inactivation") << "TrptInactivationReq" << kInactivation << "PCCCCCC";
    QTest::newRow("Part B") << "TrptPartBViolations" << kCompliance << "CCPNCCC";
    QTest::newRow("recommendations") << "TrptPartBRcmd" << kCompliance << "CCCPCCN";
    QTest::newRow("Part C") << "TrptPartC" << kCompliance << "CCCCPCC";
    QTest::newRow("table of violations") << "TrptTableOfViolations" << kCompliance << "CCCNCPC";
}

// Part B and Part C print here although S_A is still C, a state that Refusal turns down. The test
// therefore covers what a print marks and not whether it is permitted; refusals covers that.
void TestPartReports::printedMarks() {
    QFETCH(QString, className);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    db().execute("update REVIEW set S_CTFR = 'C', S_TOV = 'C', S_RECEIPT = 'C' where REVKEY = :K",
                 {{"K", key}});
    db().commitRetaining();
    std::unique_ptr<TrptReviewPart> r = makeReport(className);
    // Printed from the dialog to a file, as a user prints a part.
    const QString file = QDir(m_s->folder()).filePath(className + ".pdf");
    QVERIFY2(ReportSession::runFromDialog(*r, key, ReportSession::toPdfFile(file)),
             qPrintable(m_s->messages.join('\n')));
    // One letter is taken per column. An empty status would add nothing and shorten the string, so
    // it fails the comparison and is not mistaken for a C.
    QString got;
    for (const char* c : {"S_A", "S_CTFR", "S_B", "S_RCMD", "S_C", "S_TOV", "S_RECEIPT"})
        got += status(key, c).left(1);
    QCOMPARE(got, expected);
}

// Looks for the seven names among whatever is registered, without fixing their number or order, so
// registering further reports does not break it. A failure prints the missing class name.
void TestPartReports::registered() {
    RegisterReviewPartReports();
    QStringList classes;
    for (int i = 0; i < ReportRegistry().Count(); ++i)
        classes << ReportRegistry().Items(i).ReportClass.ClassName;
    for (const char* c : {"TrptInactivationReq", "TrptPartA", "TrptPartA_CT", "TrptPartBViolations",
                          "TrptPartBRcmd", "TrptPartC", "TrptTableOfViolations"})
        QVERIFY2(classes.contains(c), c);
}

// --- Formatters ------------------------------------------------------------------

// Part A heads each address with its type and " Address:": the types the
// program ships are worded so that the heading says "Address" once.
void TestPartReports::addressHeadingsNameAddressOnce() {
    Query types(db(), "select TYPE_DESCRIPTION from ADDRESS_TYPES");
    types.open();
    // Without this check an empty table would skip the loop and the test would pass having looked
    // at nothing.
    QVERIFY(!types.isEmpty());
    for (types.first(); !types.eof(); types.next()) {
        // A type "Principal Place of Business" gives "Principal Place of Business Address:", the
        // heading goldenText expects. A description that itself ended in "Address" would give
        // "Address Address:".
        const QString heading = types.value("TYPE_DESCRIPTION").toString() + " Address:";
        QVERIFY2(!heading.contains("Address Address"), qPrintable(heading));
    }
}

void TestPartReports::partATexts() {
    // E splits nine digits as 2-7 and labels them EIN; S and a missing type both split them 3-2-4
    // and label them SSN. An empty number gives no label at all.
    QCOMPARE(TaxId("123456789", "E"), QString("12-3456789 (EIN)"));
    QCOMPARE(TaxId("123456789", "S"), QString("123-45-6789 (SSN)"));
    QCOMPARE(TaxId("123456789", ""), QString("123-45-6789 (SSN)"));
    QCOMPARE(TaxId("", "E"), QString());
    // The second argument changes the wording for the same code: T is "Terminal or Division" with
    // A and "Terminal" with C. A code without wording, R here, comes back unchanged.
    QCOMPARE(Scope("P", "A"), QString("Entire Operation"));
    QCOMPARE(Scope("T", "A"), QString("Terminal or Division"));
    QCOMPARE(Scope("P", "C"), QString("Principal Office"));
    QCOMPARE(Scope("T", "C"), QString("Terminal"));
    QCOMPARE(Scope("R", "C"), QString("R"));
    QCOMPARE(Business("C"), QString("Corporation"));
    // Unknown codes are not treated alike by the formatters: Business answers "Other" while
    // Location below gives an empty string. An empty code is empty in both.
    QCOMPARE(Business("Z"), QString("Other"));
    QCOMPARE(Business(""), QString());
    QCOMPARE(Location("A"), QString("Company facility in the U. S."));
    // The leading blank in this text and the next is part of the expected value.
    QCOMPARE(Location("F"), QString(" New Entrant Seminar"));
    QCOMPARE(Location("G"), QString(" Kestrin Off-site"));
    QCOMPARE(Location("Z"), QString());
    QCOMPARE(Location(""), QString());
    QCOMPARE(Placard("Y"), QString("Yes"));
    QCOMPARE(Placard("N"), QString("No"));
    // A filled-in code other than Y counts as No and an empty one prints nothing. PermitRequired
    // differs in the last case: empty there reads "N/A".
    QCOMPARE(Placard("X"), QString("No"));
    QCOMPARE(Placard(""), QString());
    QCOMPARE(PermitRequired("T"), QString("Yes"));
    QCOMPARE(PermitRequired("F"), QString("No"));
    QCOMPARE(PermitRequired(""), QString("N/A"));
    // A null count prints as 0, and a count held as a double prints without decimals.
    QCOMPARE(DriversLeased(QVariant()), QString("0"));
    QCOMPARE(DriversLeased(3.0), QString("3"));
    QCOMPARE(HmCarrShip("B"), QString("Carr./Ship."));
    QCOMPARE(HmPackage("A"), QString("Bulk/Non-Bulk"));
    QCOMPARE(HmPackage("12"), QString("12"));
    // The free text is appended only to the "other" entry; for a named cargo it is ignored even
    // when it is filled in.
    QCOMPARE(WithOther("other", "Bottled water"), QString("other: Bottled water"));
    QCOMPARE(WithOther("General Freight", "x"), QString("General Freight"));
    QVERIFY(!ShowsDriverBlock("H"));
    QVERIFY(ShowsDriverBlock("C"));
    // Four flags are set, and a text for which none applies reads "N/A", as shipperInter and
    // cargoTank do. The same wording appears in the golden Part A line "Carrier: HM N/A".
    const OperationTexts ops = Operations(
        statusRow({{"CAROPER1", "X"}, {"CAROPER4", "X"}, {"CAROPER3", "X"}, {"SHPOPER2", "X"}}));
    QCOMPARE(ops.carrierInter, QString("HM"));
    QCOMPARE(ops.carrierIntra, QString("Non-HM"));
    QCOMPARE(ops.shipperInter, QString("N/A"));
    QCOMPARE(ops.shipperIntra, QString("HM"));
    QCOMPARE(ops.cargoTank, QString("N/A"));
    // Whole country codes only: "S" and "S G" are no part of the list any more.
    QCOMPARE(StateNumber(statusRow({{"COUNTRY", "GU"}, {"ST_NUM", "7"}})).title,
             QString("State #:"));
    QCOMPARE(StateNumber(statusRow({{"COUNTRY", "S"}, {"ST_NUM", "7"}})).number, QString());
    QCOMPARE(StateNumber(statusRow({{"COUNTRY", "MX"}, {"RFC_NUM", "R1"}})).title,
             QString("RFC #:"));
    // A null number empties the title as well, so no heading is printed with nothing behind it.
    QCOMPARE(StateNumber(statusRow({{"COUNTRY", "CA"}, {"CANADA_NUM", QVariant()}})).title,
             QString());
    QCOMPARE(InactivationReason("5"), QString("Out-of-Business"));
    QCOMPARE(InactivationReason("7"), QString("7"));
    QCOMPARE(Interstate("N"), QString("Intrastate"));
    // A missing value reads as interstate, so a review is shown as intrastate only when a stored
    // code says so.
    QCOMPARE(Interstate(""), QString("Interstate"));
    // Address contact block for whole type numbers 1, 3, 5 only (13 and 35 are no part of it).
    QVERIFY(ShowsAddressContact(3));
    QVERIFY(!ShowsAddressContact(13));
    QVERIFY(!ShowsAddressContact(2));
}

void TestPartReports::addressCityLine_data() {
    QTest::addColumn<QVariantMap>("address");
    QTest::addColumn<QString>("line");
    // Blanks around the stored values are trimmed and the United States is not named, but the
    // separators remain. Four blanks before the country and one before the colonia make the five
    // at the end of this line.
    QTest::newRow("US") << statusRow({{"CITY", " Springfield "},
                                      {"STATE", "MO"},
                                      {"ZIP_CODE", "64101 "},
                                      {"COUNTRY", "US"},
                                      {"COUNTRY_NAME", "United States"}})
                        << "Springfield, MO 64101     ";
    // A Mexican address keeps its state, prints the country in capitals after four blanks and ends
    // with the trimmed colonia.
    QTest::newRow("MX colonia") << statusRow({{"CITY", "Monterrey"},
                                              {"STATE", "NL"},
                                              {"ZIP_CODE", "64000"},
                                              {"COUNTRY", "MX"},
                                              {"COUNTRY_NAME", "Mexico"},
                                              {"COLONIA", "Centro "}})
                                << "Monterrey, NL 64000    MEXICO Centro";
    // The state is left out but its separator is not, hence two blanks between "Bern," and 3000.
    // The blank at the end stands before the missing colonia.
    QTest::newRow("other country drops state") << statusRow({{"CITY", "Bern"},
                                                             {"STATE", "BE"},
                                                             {"ZIP_CODE", "3000"},
                                                             {"COUNTRY", "CH"},
                                                             {"COUNTRY_NAME", "Switzerland"}})
                                               << "Bern,  3000    SWITZERLAND ";
    // With no COUNTRY_NAME in the row the country code is printed in its place.
    QTest::newRow("country unknown")
        << statusRow({{"CITY", "X"}, {"ZIP_CODE", "1"}, {"COUNTRY", "QQ"}}) << "X,  1    QQ ";
    // Without a city the whole line is empty, separators included.
    QTest::newRow("no city") << statusRow({{"CITY", QVariant()}, {"COUNTRY", "US"}}) << "";
}

void TestPartReports::addressCityLine() {
    QFETCH(QVariantMap, address);
    QFETCH(QString, line);
    QCOMPARE(AddressCityLine(address), line);
}

void TestPartReports::cargoTankLists() {
    // The flags come in more than one spelling: "1" and "Y" count as set and "0" does not, so
    // INSP_V and INSP_M give a line while INSP_I gives none.
    const CargoTankLists l = CargoTank(statusRow({{"CTF_TYPE1", "L"},
                                                  {"CTF_TYPE2", "X"},
                                                  {"CTF_TYPE6", "S"},
                                                  {"INSP_V", "1"},
                                                  {"INSP_I", "0"},
                                                  {"INSP_M", "Y"},
                                                  {"MFG_TYPE2", "1"}}));
    QCOMPARE(l.facilities, QStringList({"Manufacturing", "DCE"}));
    // Three CTF_TYPE columns are filled but two sizes are expected: L and S are taken over and X
    // adds none.
    QCOMPARE(l.sizes, QStringList({"L", "S"}));
    QCOMPARE(l.inspections,
             QStringList({"External Visual", "Wet Flourescent Magnetic Particle Test"}));
    QCOMPARE(l.manufacturing, QStringList({"Tank-truck"}));
    // Set, the answer carries the date range, written month first: 2 January 2026 reads
    // 01/02/2026. Not set, it is a bare "No".
    QCOMPARE(
        EngineeringAnalysis(row(
            {{"ENGANAL", "1"}, {"ENGA_BEG", QDate(2026, 1, 2)}, {"ENGA_END", QDate(2026, 3, 4)}})),
        QString("Yes    01/02/2026 - 03/04/2026"));
    QCOMPARE(EngineeringAnalysis(statusRow({{"ENGANAL", "0"}})), QString("No"));
    // The same character is expected in the extracted PDF text of the cargo tank report, so it has
    // to come through the report's font as well.
    QCOMPARE(CheckMark("Y"), QString("\u2714"));
    QCOMPARE(CheckMark("N"), QString());
}

void TestPartReports::partBSections() {
    // For a state violation the SECTION_S columns become Primary and Secondary and the federal
    // section is named as its CFR equivalent. For a federal one SECTION1_F is itself the primary.
    SectionLines s = Sections(statusRow({{"FEDSTATE", "S"},
                                         {"SECTION1_S", "12.1"},
                                         {"SECTION2_S", "12.2"},
                                         {"SECTION1_F", "395.8(a)"}}));
    QCOMPARE(s.source, QString("STATE"));
    QCOMPARE(s.lines,
             QStringList({"Primary: 12.1", "Secondary: 12.2", "CFR Equivalent: 395.8(a)"}));
    // SECTION2_F holds only a blank and adds no "Secondary:" line, so blank counts as empty here
    // too.
    s = Sections(statusRow({{"FEDSTATE", "F"}, {"SECTION1_F", "391.51"}, {"SECTION2_F", " "}}));
    QCOMPARE(s.source, QString("FEDERAL"));
    QCOMPARE(s.lines, QStringList({"Primary: 391.51"}));
    QCOMPARE(CriticalMark("B"), QString("ACUTE"));
    QCOMPARE(CriticalMark("D"), QString("CRITICAL"));
    // An empty code gives one blank and not an empty string, while RatingWord gives a truly empty
    // string for no rating.
    QCOMPARE(CriticalMark(""), QString(" "));
    QCOMPARE(RatingWord("X"), QString("UNKNOWN"));
    QCOMPARE(RatingWord(""), QString());
}

void TestPartReports::explanationDocument_data() {
    // The document name is put together from rating, interstate flag, rule and permit. In these
    // rows, for interstate C and U, rules 1, 2 and 8 lead to 45 and rules 4 and 9 to 60, and
    // permit T adds HMP; U with rule 8 is the exception below. An empty expected name means that
    // no explanation applies.
    QTest::addColumn<QString>("rating");
    QTest::addColumn<bool>("interstate");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("permit");
    QTest::addColumn<QString>("document");
    QTest::newRow("C 1 HMP") << "C" << true << "1"
                             << "T"
                             << "Cond45HMP";
    QTest::newRow("C 8") << "C" << true << "8"
                         << "F"
                         << "Cond45";
    QTest::newRow("C 9 HMP") << "C" << true << "9"
                             << "T"
                             << "Cond60HMP";
    // An empty permit value is treated like F, so HMP is not added.
    QTest::newRow("C 4") << "C" << true << "4"
                         << ""
                         << "Cond60";
    QTest::newRow("C 6 none") << "C" << true << "6"
                              << "T"
                              << "";
    // The rule is empty here and "7" in the next row, and both still give a document: for an
    // intrastate review the rule plays no part and the permit alone decides between IntraHMP and
    // CondSt.
    QTest::newRow("C intra HMP") << "C" << false << ""
                                 << "T"
                                 << "IntraHMP";
    QTest::newRow("C intra") << "C" << false << "7"
                             << "F"
                             << "CondSt";
    // Permit is T, yet the name has no HMP: a satisfactory rating ignores the permit. The rule
    // still matters, as rule 5 in the next row gives no document.
    QTest::newRow("S 9") << "S" << true << "9"
                         << "T"
                         << "Sat";
    QTest::newRow("S 5 none") << "S" << true << "5"
                              << "F"
                              << "";
    QTest::newRow("S intra") << "S" << false << ""
                             << "T"
                             << "SatSt";
    QTest::newRow("U 2") << "U" << true << "2"
                         << "F"
                         << "Unsat45";
    QTest::newRow("U 4 HMP") << "U" << true << "4"
                             << "T"
                             << "Unsat60HMP";
    QTest::newRow("U 7 none") << "U" << true << "7"
                              << "T"
                              << "";
    // Rule 8 with U has a document of its own and takes no HMP despite permit T, whereas C with
    // rule 8 gives the ordinary Cond45.
    QTest::newRow("U 8") << "U" << true << "8"
                         << "T"
                         << "UnsatFol";
    QTest::newRow("U intra") << "U" << false << "1"
                             << "F"
                             << "UnsatSt";
    QTest::newRow("U empty rule") << "U" << true << ""
                                  << "F"
                                  << "";
    QTest::newRow("no rating") << "" << true << "1"
                               << "T"
                               << "";
    QTest::newRow("other letter") << "X" << true << "1"
                                  << "T"
                                  << "";
}

void TestPartReports::explanationDocument() {
    QFETCH(QString, rating);
    QFETCH(bool, interstate);
    QFETCH(QString, rule);
    QFETCH(QString, permit);
    QFETCH(QString, document);
    QCOMPARE(ExplanationDocument(rating, interstate, rule, permit), document);
}

void TestPartReports::ratingBlock() {
    // U, an interstate carrier by CAROPER1, rule 4 and permit T lead to Unsat60HMP, the same case
    // as the row "U 4 HMP" above. The miles get thousands separators, and the null accident count
    // prints as 0.
    RatingBlock b = PartBRating(statusRow({{"P_RATING", "U"},
                                           {"CAROPER1", "X"},
                                           {"UNFIT_RULE", "4"},
                                           {"PERMIT_REQUIRED", "T"},
                                           {"MILETOT", 1250000},
                                           {"ACCIDENT", QVariant()},
                                           {"ACC_PRATE1", 999.99},
                                           {"REASON1", "2"}}));
    QCOMPARE(b.document, QString("Unsat60HMP"));
    QCOMPARE(b.ratingText, QString("UNSATISFACTORY"));
    QVERIFY(b.showFactors);
    QCOMPARE(b.miles, QString("1,250,000"));
    QCOMPARE(b.accidents, QString("0"));
    // The notice belongs to a rate of 999.99; the next block, with 999.98, shows the rate without
    // it, which fixes the limit from both sides.
    QVERIFY(b.showRate && b.showRateNotice);
    QCOMPARE(b.accidentRate, QString("999.99"));
    QVERIFY(b.showFocusedNotice);
    // An unrated review replaces the rating word with a sentence and hides the factors, but the
    // accident rate does not depend on the rating and still shows.
    b = PartBRating(statusRow({{"P_RATING", QVariant()}, {"ACC_PRATE1", 999.98}}));
    QCOMPARE(b.ratingText, QString("This Review is not Rated."));
    QVERIFY(!b.showFactors);
    QVERIFY(b.showRate && !b.showRateNotice);
    // An empty rating hides the factors just as a null one does. The rate disappears because
    // ACC_PRATE1 itself is null.
    b = PartBRating(statusRow({{"P_RATING", ""}, {"ACC_PRATE1", QVariant()}}));
    QVERIFY(!b.showRate);
    QVERIFY(!b.showFactors);
}

void TestPartReports::partCTexts() {
    // The stored value is trimmed before it is looked up, so " 3 " is read as 3. A value without
    // an answer gives an empty string.
    QCOMPARE(UnfitAnswer(" 3 "), QString("Yes - Interstate and Intrastate"));
    QCOMPARE(UnfitAnswer("4"), QString("No"));
    QCOMPARE(UnfitAnswer("x"), QString());
    QCOMPARE(UnfitRule("1"), QString("45-Day - Interstate Passenger"));
    QCOMPARE(UnfitRule("6"), QString("Not Applicable"));
    QCOMPARE(UnfitRule("9"), QString("Follow-up - 60-Day Rule for conditional"));
    // Rules 5 and 7 have no wording and print nothing, unlike rule 6, which prints "Not
    // Applicable".
    QCOMPARE(UnfitRule("5"), QString());
    QCOMPARE(UnfitRule("7"), QString());
    QCOMPARE(UnfitRule(""), QString());
    // REASON1 decides which column is printed: 4 takes COMPLNUMB and 9 takes REASONOTH. With 1 the
    // result is empty although COMPLNUMB is filled, so a stale number does not reach the report.
    QCOMPARE(ComplianceNumber(statusRow({{"REASON1", "4"}, {"COMPLNUMB", "CN1"}})), QString("CN1"));
    QCOMPARE(ComplianceNumber(statusRow({{"REASON1", "9"}, {"REASONOTH", "Other"}})),
             QString("Other"));
    QCOMPARE(ComplianceNumber(statusRow({{"REASON1", "1"}, {"COMPLNUMB", "CN1"}})), QString());
    // Works the same way through ACTION1: 7 takes PROSCNUMB, 6 takes STATEPROSECNUMB, and 1 prints
    // neither even with a number stored.
    QCOMPARE(ProsecutionNumber(statusRow({{"ACTION1", "7"}, {"PROSCNUMB", "P1"}})), QString("P1"));
    QCOMPARE(ProsecutionNumber(statusRow({{"ACTION1", "6"}, {"STATEPROSECNUMB", "S1"}})),
             QString("S1"));
    QCOMPARE(ProsecutionNumber(statusRow({{"ACTION1", "1"}, {"PROSCNUMB", "P1"}})), QString());
}

void TestPartReports::streamlinedQuestion_data() {
    QTest::addColumn<QVariantMap>("review");
    QTest::addColumn<bool>("asks");
    // Three things have to come together for the question: a review type such as C or J, an
    // interstate carrier or shipper, and an N in CK391 or CK395. The three rows expecting false
    // each break one of them.
    QTest::newRow("C 395 N") << statusRow({{"REVTYPE", "C"}, {"CAROPER1", "X"}, {"CK395", "N"}})
                             << true;
    QTest::newRow("J shipper 391 N")
        << statusRow({{"REVTYPE", "J"}, {"SHPOPER1", "X"}, {"CK391", "N"}}) << true;
    QTest::newRow("all marked") << statusRow({{"REVTYPE", "G"}, {"CAROPER4", "X"}, {"CK391", "C"}})
                                << false;
    QTest::newRow("intrastate") << statusRow({{"REVTYPE", "C"}, {"CAROPER2", "X"}, {"CK395", "N"}})
                                << false;
    QTest::newRow("type N") << statusRow({{"REVTYPE", "N"}, {"CAROPER1", "X"}, {"CK395", "N"}})
                            << false;
}

void TestPartReports::streamlinedQuestion() {
    QFETCH(QVariantMap, review);
    QFETCH(bool, asks);
    QCOMPARE(AsksStreamlinedQuestion(review), asks);
}

void TestPartReports::partCAsksBeforePrinting() {
    // The three parts before Part C are set to printed, since otherwise a refusal would come
    // before the question. S_C is already C from init, and the N in CK395 is what brings the
    // question up.
    db().execute(
        "update REVIEW set S_A = 'P', S_B = 'P', S_RCMD = 'P', CK395 = 'N' "
        "where REVKEY = :K",
        {{"K", kCompliance}});
    db().commitRetaining();
    auto r = m_s->make<TrptPartC>();
    // The lambda captures this by reference, so changing it below changes the answer of the same
    // report object.
    bool answerYes = true;
    r->AskYesNo = [&](const QString& t) {
        m_s->messages << t;
        return answerYes;
    };
    QVERIFY(!r->CheckPrerequisites(kCompliance));  // Yes cancels
    // The list must hold the question and nothing else: answering Yes stops the print without a
    // further message.
    QCOMPARE(m_s->messages, QStringList{kStreamlinedQuestion});
    answerYes = false;
    QVERIFY(r->CheckPrerequisites(kCompliance));  // No prints
    // init does not reset CK395, so it is put back here for the tests that follow.
    db().execute("update REVIEW set CK395 = NULL where REVKEY = :K", {{"K", kCompliance}});
    db().commitRetaining();
}

void TestPartReports::partBRefusedRatingSaysNothingMore() {
    // The quote key's review cannot be rated without its counts; whatever the
    // rating says, the report's own status message comes only after a rating.
    auto r = m_s->make<TrptPartBViolations>();
    // The rating's own dialogs are counted here and do not enter the session's messages, which
    // keeps them apart from what the report itself says.
    int ratingMessages = 0;
    r->RatingDialog = [&](const QString&, const QString&, rating::MessageIcon, const QStringList&) {
        ++ratingMessages;
        return 1;  // the second button: cancel where the rating asks
    };
    // S_A at C means Part A is not printed, so Part B has to be refused for kCompliance whether or
    // not the rating asks something first.
    db().execute("update REVIEW set S_A = 'C' where REVKEY = :K", {{"K", kCompliance}});
    db().commitRetaining();
    const bool passed = r->CheckPrerequisites(kCompliance);
    QVERIFY(!passed);
    // Either the rating said nothing and the report gives its single refusal, or the rating
    // already spoke and the report adds nothing. The user is not told twice.
    if (ratingMessages == 0)
        QCOMPARE(m_s->messages,
                 QStringList{"report Part A - General must be printed before this report."});
    else
        QVERIFY(m_s->messages.isEmpty());
}

void TestPartReports::displayRatingLeavesNoRating() {
    // S_B starts as P so that the change back to C at the end can be seen, and P_RATING starts as
    // NULL.
    db().execute("update REVIEW set S_A = 'P', S_B = 'P', P_RATING = NULL where REVKEY = :K",
                 {{"K", kCompliance}});
    db().commitRetaining();
    auto r = m_s->make<TrptPartBViolations>();
    r->RatingDialog = [](const QString&, const QString&, rating::MessageIcon, const QStringList&) {
        return 0;
    };
    // Set by hand, because the button is clicked here without a run that would give the report its
    // key.
    r->RevKey = kCompliance;
    NAMED(displayRating, QPushButton, r.get(), "btnDisplayRating");
    Controls::click(displayRating);
    // The computed word is shown; afterwards the review is unrated and its
    // printed Part B complete again.
    QCOMPARE(m_s->messages.size(), 1);
    // The word depends on the sample data, so it is checked against the possible words only. An
    // empty string is accepted as well.
    QVERIFY2(QStringList({"CONDITIONAL", "SATISFACTORY", "UNSATISFACTORY", "UNKNOWN", ""})
                 .contains(m_s->messages.first()),
             qPrintable(m_s->messages.first()));
    // The column has to be NULL again and not an empty string, so that the trial rating leaves no
    // trace in the review.
    QVERIFY(
        db().value("select P_RATING from REVIEW where REVKEY = :K", {{"K", kCompliance}}).isNull());
    QCOMPARE(status(kCompliance, "S_B"), QString("C"));
}

// --- Printed text ------------------------------------------------------------------

void TestPartReports::goldenText_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("lines");  // in print order, blanks between words squeezed
    // Several of these lines are formatter results seen in print: the tax number split 2-7 with
    // EIN, "HM N/A" from Operations and the address heading. A change of wording in PartTexts
    // therefore has to be made here too.
    QTest::newRow("Part A")
        << "TrptPartA" << kCompliance
        << QStringList{"This is NOT an Official Government Document",
                       "Part A",
                       "Copperfield Haulers Inc U.S. NVR #: 2400441C Review Date: 11/03/2026",
                       "State #: TX",
                       "NOT A GOVERNMENT DOCUMENT",
                       "US NVR # 2400441C",
                       "Legal: Copperfield Haulers Inc",
                       "MC/MX #: MC401 State #: TX",
                       "Federal Tax ID: 40-0004401 (EIN)",
                       "Interstate Intrastate",
                       "Carrier: HM N/A",
                       "Gross Revenue: $2,750,000.00",
                       "for year ending: 12/31/2025",
                       "Principal Place of Business Address:",
                       "101 Harbor Lane",
                       "Springfield, TX 60401",
                       "Contact Name: Dana Whitcombe",
                       "Carrier Classification",
                       "Cargo Classification",
                       "Equipment Owned Term Leased Trip Leased",
                       "Power units used in the U.S.: 22",
                       "Driver Information",
                       "Average trip leased drivers/month: 0",
                       "Is an HM Permit required? No",
                       "Person(s) Interviewed",
                       "Lee Okafor Dispatcher",
                       "12/01/2026 9:30 AM"};
    QTest::newRow("cargo tank") << "TrptPartA_CT" << kCargoTank
                                << QStringList{"Part A - Cargo Tank Information",
                                               "Facility Type Inspesction Types",
                                               "Tank Type Mfg Assembly Repair Inspection",
                                               "MC306 \u2714 \u2714 \u2714 \u2714",
                                               "Engineering Analysis Done?",
                                               "Person Responsible for Cargo Tank Compliance"};
    QTest::newRow("Part B") << "TrptPartBViolations" << kCompliance
                            << QStringList{
                                   "Part B Violations",
                                   "1 FEDERAL Discovered Checked Drivers/Vehicles",
                                   "Primary: 391.51(a) In Violation Checked",
                                   "2 5 2 5",
                                   "Description Failing to maintain driver qualification file",
                                   "2 FEDERAL",
                                   "Primary: 395.8(a)",
                                   "Safety Fitness Rating Information:",
                                   "Total Miles Operated 1,250,000",
                                   "Recordable Accidents 2"};
    QTest::newRow("recommendations")
        << "TrptPartBRcmd" << kCompliance
        << QStringList{"Part B Requirements and/or Recommendations",
                       "1. Maintain a complete driver qualification file"};
    QTest::newRow("Part C")
        << "TrptPartC" << kCompliance
        << QStringList{
               "Part C",
               "Parts Reviewed Certification:",
               "325 382 383 387 390 391 392 393 395 396 397 398 399 171 172 173 177 178 180",
               "Prior Reviews Prior Prosecutions",
               "05/10/2023",
               "Unsat/Unfit Information",
               "Remarks:",
               "Part C: the carrier agreed to correct the record keeping within 30 days.",
               "Corporate Contact: Dana Whitcombe",
               "Upload Authorized:"};
    // Section, description and date are separate columns on the page; they form one line here
    // because the blanks between them are squeezed.
    QTest::newRow("table of violations")
        << "TrptTableOfViolations" << kCompliance
        << QStringList{"TABLE OF VIOLATIONS", "Section # Identifying Information Violation Date",
                       "391.51(a) Driver Holloway, qualification file without road test 09/14/2026",
                       "395.8(a) Driver Varga, no record of duty status on 10/02/2026 10/02/2026"};
    QTest::newRow("inactivation") << "TrptInactivationReq" << kInactivation
                                  << QStringList{"Inactivation Request", "Reason for Inactivation:",
                                                 "Interstate/Instrastate:", "Address:", "SI Code"};
}

void TestPartReports::goldenText() {
    QFETCH(QString, className);
    QFETCH(QString, key);
    QFETCH(QStringList, lines);
    // A named local, so it covers the making of the report as well as its printing. The expected
    // lines include notices that only this edition prints.
    const EditionScope edition(true);  // the public edition's header lines
    std::unique_ptr<TrptReviewPart> r = makeReport(className);
    const QString text = pdfText(*r, key);
    QVERIFY2(!text.isEmpty(), qPrintable(m_s->messages.join("; ")));
    QStringList squeezed;
    // Squeezing runs of blanks makes the comparison independent of column positions, which
    // pdftotext imitates with spaces. Line breaks are kept, so an expected line cannot match
    // across two printed ones.
    for (const QString& l : text.split('\n')) squeezed << l.simplified();
    const QString all = squeezed.join('\n');
    // The search goes on behind the previous match, which enforces print order and stops one piece
    // of text from serving twice. "State #: TX" is matched first in the page heading, and the
    // longer "MC/MX #: MC401 State #: TX" must then be found further down. An expected line may be
    // part of a longer printed line.
    qsizetype at = 0;
    for (const QString& line : lines) {
        const qsizetype found = all.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable("\"" + line + "\" missing after position " +
                                        QString::number(at) + " in:\n" + all));
        at = found + line.size();
    }
}

void TestPartReports::editionHeader_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("publicEdition");
    const QList<std::pair<QString, QString>> reports = {
        {"TrptPartA", kCompliance},           {"TrptPartA_CT", kCargoTank},
        {"TrptPartBViolations", kCompliance}, {"TrptPartBRcmd", kCompliance},
        {"TrptPartC", kCompliance},           {"TrptTableOfViolations", kCompliance}};
    // Each edition is crossed with the six reports listed above. The row name carries both, so a
    // failure shows which edition it belongs to.
    for (bool publicEdition : kEditions)
        for (const auto& [className, key] : reports)
            QTest::newRow(qPrintable(EditionName(publicEdition) + ": " + className))
                << className << key << publicEdition;
}

void TestPartReports::editionHeader() {
    QFETCH(QString, className);
    QFETCH(QString, key);
    QFETCH(bool, publicEdition);
    const EditionScope edition(publicEdition);
    // An 8 x 8 logo, told apart from the reports' other pictures by its size.
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    const QString logoFile = QDir(m_s->folder()).filePath("logo.png");
    QVERIFY(logo.save(logoFile));
    // Written before the report is made, so the logo setting is in place whenever the report reads
    // it.
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("Reports", "ReportLogo", logoFile);

    std::unique_ptr<TrptReviewPart> r = makeReport(className);
    const QString text = pdfText(*r, key);
    QVERIFY2(!text.isEmpty(), qPrintable(m_s->messages.join("; ")));
    // Only the public edition says it is not official (Part A twice) and
    // names itself in the footer.
    QCOMPARE(text.contains("This is NOT an Official Government Document"), publicEdition);
    // The search is case-sensitive, so the mixed-case notice checked above does not satisfy it.
    // This capital form belongs to Part A alone.
    QCOMPARE(text.contains("NOT A GOVERNMENT DOCUMENT"),
             publicEdition && className == QLatin1String("TrptPartA"));
    // The pattern asks for a four-part version number and not a certain one, so a new version does
    // not break the test.
    QCOMPARE(QRegularExpression(QStringLiteral("Ravlo \\d+\\.\\d+\\.\\d+\\.\\d+ PUBLIC"))
                 .match(text)
                 .hasMatch(),
             publicEdition);
    // The agency's reports carry its logo; the public edition's never do.
    QString images;
    // Reads the file that pdfText has just written; its name is the key followed by the suffix
    // "probe". It is still there because init empties the folder only before the next row.
    QVERIFY(runTool("pdfimages", {"-list", ProgramFolder::file("PDF") + "/" + key + "_probe.pdf"},
                    &images));
    // pdfimages lists page, number, type, width and height in that order, so a row such as "1 0
    // image 8 8" is the logo. The multiline option lets ^ match at the start of any row and not
    // just at the table's heading.
    const QRegularExpression logoRow(QStringLiteral("^\\s*\\d+\\s+\\d+\\s+\\w+\\s+8\\s+8\\s"),
                                     QRegularExpression::MultilineOption);
    QVERIFY2(logoRow.match(images).hasMatch() == !publicEdition, qPrintable(images));
}

void TestPartReports::noDataIsTold_data() {
    QTest::addColumn<QString>("className");
    // kBare has no recommendations, no violations and no address, the rows these three reports are
    // built from.
    QTest::newRow("recommendations") << "TrptPartBRcmd";
    QTest::newRow("table of violations") << "TrptTableOfViolations";
    QTest::newRow("inactivation without address") << "TrptInactivationReq";
}

void TestPartReports::noDataIsTold() {
    QFETCH(QString, className);
    std::unique_ptr<TrptReviewPart> r = makeReport(className);
    QString suffix = "x";
    QVERIFY(!r->SavePdfCopy(kBare, suffix));
    // Comparing the whole list makes sure the message comes exactly once and with nothing beside
    // it.
    QCOMPARE(m_s->messages, QStringList{"There is no data to print for this report."});
}

void TestPartReports::quotesAndNonAsciiPrintAsStored() {
    // Part B of a review without violations still prints; Part A without
    // addresses of its own prints the unknown country by its code.
    auto b = m_s->make<TrptPartBViolations>();
    // Part B prints for the same bare review that noDataIsTold sees refused for other reports,
    // because the rating section has something to say even without violations.
    QString text = pdfText(*b, kBare);
    QVERIFY2(text.contains("Safety Fitness Rating Information:"), qPrintable(text));
    auto a = m_s->make<TrptPartA>();
    text = pdfText(*a, kObrien);
    // The text is simplified before the search, so the two blanks that the dropped state ZH leaves
    // after "Zürich," become one, and a line break would not matter either.
    for (const QString& expected :
         {QStringLiteral("O'Brien's Haul \"Ltd\" Åsa"), QStringLiteral("1 O'Connell \"Quay\""),
          QStringLiteral("Zürich, 8001 QQ")})
        QVERIFY2(text.simplified().contains(expected), qPrintable(expected + " in:\n" + text));
    auto rc = m_s->make<TrptPartBRcmd>();
    text = pdfText(*rc, kObrien);
    // The two halves are looked for separately because the stored line break puts them on
    // different printed lines.
    QVERIFY2(text.contains("Keep the driver's log \"daily\".") && text.contains("Second line: ñ"),
             qPrintable(text));
    auto c = m_s->make<TrptPartC>();
    text = pdfText(*c, kObrien);
    QVERIFY2(text.contains("Remark of O'Brien bold"), qPrintable(text));
    // A key holding a quote reaches every query as a value: the report prints
    // to a file of its own choosing.
    auto q = m_s->make<TrptPartBRcmd>();
    const QString file = QDir(m_s->folder()).filePath("quote.pdf");
    QVERIFY(ReportSession::runFromDialog(*q, kQuoteKey, ReportSession::toPdfFile(file)));
    QVERIFY(QFileInfo::exists(file));
    // status binds the key as well, so the apostrophe needs no doubling here.
    QCOMPARE(status(kQuoteKey, "S_RCMD"), QString("P"));
}

// Supplies main with a QApplication, which the dialogs and the button click need. The .moc include
// after it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPartReports)
#include "tst_partreports.moc"
