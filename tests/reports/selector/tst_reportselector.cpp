/*
 * Drives the report selector dialog with light one-page reports in place of most real ones, and
 * checks its tree, the PDF files it writes and the rows it records in PDFTRACKING. Before each
 * test row init() refills the global report registry and empties the tracking tables and the PDF
 * folder. A test then builds a dialog through make(), whose callbacks collect questions and
 * warnings instead of showing boxes, picks a report with select() and starts it with run(). The
 * results are read back from the database, the folder and the text of the PDFs. WriteCombined and
 * the review hook are also tested on their own.
 */
#include <cerrno>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "Controls.h"
#include "Gallery.h"
#include "PdfText.h"
#include "ReportSession.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/SafeFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLabel.h"
#include "platform/ui/ThemePainting.h"
#include "reports/audit/AuditLanguage.h"
#include "reports/audit/TrptSAResult.h"
#include "reports/audit/TrptSafetyAudit.h"
#include "reports/framework/ReportRegistrationTable.h"
#include "reports/framework/TReportRegistry.h"
#include "reports/selector/ReportSelectorRegistration.h"
#include "reports/selector/ReviewPdfFiles.h"
#include "reports/selector/TdlgReportSelector.h"
#include "review/ReviewHooks.h"

namespace {

const QString kSelectorCompliance = QStringLiteral("3E9ZZ000AA");  // C
const QString kSelectorInactivation = QStringLiteral("3ECZZ000AA");
const QString kNewEntrant = QStringLiteral("3JSZZ000AA");  // A/N

// A stand-in for any report: one page showing its title, or no data when the
// title is listed in Empty.
class TrptStandIn : public TbaseReport {
public:
    // Shared by every instance, since the dialog creates the reports itself and a test has no
    // other way to reach them. A test sets it before run(), and init() clears it.
    static inline QStringList Empty;
    explicit TrptStandIn(const QString& title) : m_title(title) {
        setWindowTitle(title);
        ReportTitle->setCaption(title);
    }
    // The second condition decides whether there is data. For a title in Empty the parameter is 1,
    // so "1 = 0" is false and the query finds no row although the review exists; otherwise "0 = 0"
    // leaves the row of RevKey.
    void PrepareData() override {
        qyReport->close();
        qyReport->setSql(
            QStringLiteral("select REVKEY from REVIEW where REVKEY = :REVKEY and "
                           ":EMPTY = 0"));
        qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
        qyReport->setParam(QStringLiteral("EMPTY"), Empty.contains(m_title) ? 1 : 0);
    }
    // The caption is set again after the base class has applied its output, so the page ends up
    // with m_title whatever the base did to the label. The tests find each part in a PDF by this
    // text.
    void ApplyOutput() override {
        TbaseReport::ApplyOutput();
        ReportTitle->setCaption(m_title);
    }

private:
    QString m_title;
};

// The registry as the program fills it, every row bound to a stand-in.
void registerAllStandIns() {
    // Clearing first lets init() call this before each test without adding the rows twice. The
    // factory captures its title by value because it is called long after the loop has moved on.
    ReportRegistry().Clear();
    for (const TReportRegistration& r : ReportRegistrationTable())
        ReportRegistry().Register(
            r.Title, r.Category,
            {r.ClassName, [t = r.Title](QWidget*) -> TbaseReport* { return new TrptStandIn(t); }},
            r.Required, LetterSet(r.ReviewTypes), LetterSet(r.ReviewSubTypes), r.Sequence,
            r.StatusField);
}

// Flattens a node's children into one list. A leaf directly below gives "Part A - General", or
// "Part A - General = Printed" with the status; a leaf in a category gives "General: Driver
// Listing". withStatus is not passed down to the recursion, so entries from categories come
// without a status.
QStringList childTexts(QTreeWidgetItem* parent, bool withStatus = false) {
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* c = parent->child(i);
        if (c->childCount() > 0)
            for (const QString& t : childTexts(c)) out << c->text(0) + ": " + t;
        else
            out << (withStatus ? c->text(0) + " = " + c->text(1) : c->text(0));
    }
    return out;
}

// A PDF of one page per text.
void writePdf(const QString& file, const QStringList& pages) {
    // The writer starts with a page of its own, so newPage() is called only between texts. The
    // painter is declared last and therefore destroyed first, which ends the drawing before the
    // writer goes and leaves a finished file when the function returns.
    QPdfWriter w(file);
    QPainter p(&w);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            w.newPage();
        p.drawText(QPointF(200, 400), pages.at(i));
    }
}

// Needs the qpdf program on the search path. If it cannot start, takes longer than 30 seconds or
// ends with a code other than 0, which includes its code for mere warnings, the result is false.
bool qpdfCheck(const QString& file) {
    QProcess p;
    p.start("qpdf", {"--check", file});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

}  // namespace

// The slots run in the order they are declared and share one session. init() does not touch the
// REVIEW table, so a change there, such as the one in statusColumnAndColours, stays for the tests
// that follow.
class TestReportSelector : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void treeContents_data();
    void treeContents();
    void statusTexts_data();
    void statusTexts();
    void statusColumnAndColours();
    void sequenceMatrix_data();
    void sequenceMatrix();
    void combinedPdf_data();
    void combinedPdf();
    void damagedPartKeepsPreviousCombined();
    void cancelledOrRefusedWritesNothing();
    void statusCopiesAndNoDataParts();
    void showsTitleCaptionAndWhereThePdfIs();
    void unwritableFolderIsNamed();
    void fullDiskRecordsNoCombinedPdf_data();
    void fullDiskRecordsNoCombinedPdf();
    void languageFromPdfInfo();
    void openedThroughTheHook();

private:
    // Lives from initTestCase to cleanupTestCase. It holds the database and the list of messages
    // in which the dialog's warnings are collected.
    std::unique_ptr<ReportSession> m_s;
    // The questions the dialog asked since init(), in order, so a test can check both their
    // wording and that none was asked.
    QStringList m_questions;
    // The one reply given to every question. It is read when the question comes, so a test may
    // change it after make() and before run().
    bool m_answer = false;

    Database& db() { return m_s->db(); }
    // Builds a dialog that never waits for a user. The default ExecuteReport returns true, as for
    // a report that ran to its end; tests of a refusal replace it afterwards. Note that Prepare
    // takes its arguments in another order than this method does. The callbacks hold this object,
    // so the dialog must not outlive it.
    std::unique_ptr<TdlgReportSelector> make(const QString& key, const QString& type,
                                             const QString& sub = "Z", const QString& scr = "") {
        auto d = std::make_unique<TdlgReportSelector>();
        d->ExecuteReport = [](TbaseReport&, const QString&, bool) { return true; };
        d->AskYesNo = [this](const QString& t) {
            m_questions << t;
            return m_answer;
        };
        d->ShowWarning = [this](const QString& t) { m_s->messages << t; };
        // The report comes from the registered factory, so whatever init() or the test registered
        // is what runs, and it passes through the session's prepare() before the dialog gets it.
        d->CreateReport = [this](const TReportItem& item) {
            TbaseReport* r = item.ReportClass.Create(nullptr);
            m_s->prepare(*r);
            return r;
        };
        d->Prepare(key, scr, type, sub);
        return d;
    }
    // Gives one text per row in sequence order, such as "1:Combo:3E9ZZ000AA_combo_001.pdf:F", so a
    // whole table state compares as one list. The three texts go into a single arg() call, which
    // keeps a percent sign in a value from being taken for a placeholder.
    QStringList trackingRows(const QString& key) {
        QStringList out;
        for (const QVariantList& r :
             db().rows("select SEQUENCE_NUMBER, REPORT_PART, FILENAME, UPLOADED from PDFTRACKING "
                       "where REVKEY = :K order by SEQUENCE_NUMBER",
                       {{"K", key}}))
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(r.at(0).toInt())
                       .arg(r.at(1).toString(), r.at(2).toString(), r.at(3).toString());
        return out;
    }
    QString pdf(const QString& name) { return ProgramFolder::file("PDF") + "/" + name; }
    // Clicks the report titled `title` in the selector's tree, as a user picks it.
    static bool select(const TdlgReportSelector& d, const QString& title) {
        // A missing tree or a click that fails gives false, so callers wrap this in QVERIFY and do
        // not go on to run whatever was selected before.
        auto* tree = d.findChild<QTreeWidget*>(QStringLiteral("ReportsTree"));
        return tree && Controls::clickItem(tree, Controls::leaf(tree, title));
    }
    // Clicks Run.
    static void run(const TdlgReportSelector& d) {
        Controls::click(d.findChild<QPushButton*>(QStringLiteral("btnRun")));
    }
};

void TestReportSelector::initTestCase() {
    m_s = std::make_unique<ReportSession>();
}

void TestReportSelector::cleanupTestCase() {
    // The registry is global and still holds the factories of the last test, so it is emptied
    // here.
    ReportRegistry().Clear();
    m_s.reset();
}

void TestReportSelector::init() {
    // Runs before each data row as well as each plain test, so every row of sequenceMatrix starts
    // with no tracking rows and no files, and its sequences count from 1.
    registerAllStandIns();
    TrptStandIn::Empty.clear();
    db().execute("delete from PDFTRACKING");
    db().execute("delete from PDFINFO");
    db().commitRetaining();
    // Two removals because the name may stand for either kind of entry: the first deletes a plain
    // file, as unwritableFolderIsNamed puts there, and the second deletes a folder with its
    // contents.
    QFile::remove(ProgramFolder::file("PDF"));
    QDir(ProgramFolder::file("PDF")).removeRecursively();
    m_s->messages.clear();
    m_questions.clear();
    m_answer = false;
}

// --- The tree -------------------------------------------------------------------------

void TestReportSelector::treeContents_data() {
    // The required list must match exactly and in order, while the two supplemental lists name
    // only entries that must or must not be among the others.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("scr");
    QTest::addColumn<QStringList>("required");
    QTest::addColumn<QStringList>("supplementalHas");
    QTest::addColumn<QStringList>("supplementalLacks");
    const QStringList audit{"Part A - General",
                            "Part B - Questions & Answers",
                            "Part B - SCR Questions & Answers",
                            "Part B - Proposed Result",
                            "Part B - Recommendations",
                            "Part C - Summary"};
    QTest::newRow("new entrant audit with SCR")
        << "A"
        << "N"
        << "1" << audit << QStringList{"General: Driver Listing"}
        << QStringList{"Safety Audit: Scoring Report"};
    // The application audit differs from the new entrant one by a single swap: the proposed result
    // goes from the required parts, and the scoring report appears among the supplemental ones.
    QStringList application = audit;
    application.removeAll("Part B - Proposed Result");
    QTest::newRow("application audit")
        << "A"
        << "P"
        << "1" << application << QStringList{"Safety Audit: Scoring Report"} << QStringList{};
    QStringList noScr = audit;
    noScr.removeAll("Part B - SCR Questions & Answers");
    QTest::newRow("audit without SCR") << "A"
                                       << "N"
                                       << "" << noScr << QStringList{} << QStringList{};
    // With sub-type "Z" neither the proposed result nor the scoring report is listed, as each is
    // tied to one sub-type. mid(0, 1) takes just "Part A - General" from the list, and the three
    // other parts are added by hand.
    QTest::newRow("no sub-type") << "A"
                                 << "Z"
                                 << ""
                                 << application.mid(0, 1) +
                                        QStringList{"Part B - Questions & Answers",
                                                    "Part B - Recommendations", "Part C - Summary"}
                                 << QStringList{} << QStringList{"Safety Audit: Scoring Report"};
    const QStringList compliance{"Part A - General", "Part B - Violations",
                                 "Part B - Recommendations", "Part C - Summary"};
    // An SCR value of "0" leaves the SCR part out just as the empty one does in the rows above;
    // "1" in the next row brings it in.
    QTest::newRow("J without SCR")
        << "J"
        << "Z"
        << "0" << compliance << QStringList{"General: Table of Violations"} << QStringList{};
    QTest::newRow("K with SCR") << "K"
                                << "Z"
                                << "1"
                                << QStringList{"Part A - General", "Part B - Violations",
                                               "Part B - SCR Questions & Answers",
                                               "Part B - Recommendations", "Part C - Summary"}
                                << QStringList{} << QStringList{};
    // The SCR value "1" adds nothing here: this type has the request as its only required report.
    QTest::newRow("inactivation") << "I"
                                  << "Z"
                                  << "1" << QStringList{"Inactivation Request"}
                                  << QStringList{"General: Driver Listing", "General: All Notes"}
                                  << QStringList{"General: Table of Violations"};
    QTest::newRow("type Z") << "Z"
                            << "Z"
                            << "" << QStringList{}
                            << QStringList{"Driver Qualification: Violations by Section #"}
                            << QStringList{"Driver Qualification: Violations by Driver"};
}

void TestReportSelector::treeContents() {
    QFETCH(QString, type);
    QFETCH(QString, sub);
    QFETCH(QString, scr);
    QFETCH(QStringList, required);
    QFETCH(QStringList, supplementalHas);
    QFETCH(QStringList, supplementalLacks);
    // The same review key serves all rows while the type varies, so the tree has to follow the
    // arguments given to Prepare and not what is stored for the review.
    auto d = make(kSelectorCompliance, type, sub, scr);
    NAMED(reports, QTreeWidget, d.get(), "ReportsTree");
    // The tree has two roots in a fixed order: the required reports at 0 and the supplemental ones
    // at 1. The other tests that walk the tree count on this too.
    QTreeWidgetItem* supplementalNode = reports->topLevelItem(1);
    QCOMPARE(childTexts(reports->topLevelItem(0)), required);
    const QStringList supplemental = childTexts(supplementalNode);
    for (const QString& s : supplementalHas) QVERIFY2(supplemental.contains(s), qPrintable(s));
    for (const QString& s : supplementalLacks) QVERIFY2(!supplemental.contains(s), qPrintable(s));
    // Category nodes follow the sorted registry: each category once.
    QStringList categories;
    for (int i = 0; i < supplementalNode->childCount(); ++i)
        categories << supplementalNode->child(i)->text(0);
    // removeDuplicates() returns how many entries it took out, so 0 means that no category has two
    // nodes.
    QCOMPARE(categories.removeDuplicates(), 0);
}

void TestReportSelector::statusTexts_data() {
    // An empty letter counts as incomplete and replaces the old text, even "Printed". A letter
    // outside the known set changes nothing: "X" over "Printed" stays "Printed", and over an empty
    // text stays empty.
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << ""
                           << "Printed"
                           << "Incomplete";
    QTest::newRow("I") << "I"
                       << ""
                       << "Incomplete";
    QTest::newRow("C") << "C"
                       << ""
                       << "Complete";
    QTest::newRow("P") << "P"
                       << ""
                       << "Printed";
    QTest::newRow("N") << "N"
                       << ""
                       << "Not printed";
    QTest::newRow("unknown keeps") << "X"
                                   << "Printed"
                                   << "Printed";
    QTest::newRow("unknown at first") << "X"
                                      << ""
                                      << "";
}

void TestReportSelector::statusTexts() {
    QFETCH(QString, letter);
    QFETCH(QString, old);
    QFETCH(QString, text);
    QCOMPARE(ReportSelection::StatusText(letter, old), text);
}

void TestReportSelector::statusColumnAndColours() {
    // One value for each required part: S_A, S_B, S_RCMD and S_C belong to Parts A, B,
    // Recommendations and C. The NULL in S_C must read like an empty letter and show "Incomplete".
    db().execute(
        "update REVIEW set S_A = 'P', S_B = 'N', S_RCMD = 'C', S_C = NULL "
        "where REVKEY = :K",
        {{"K", kSelectorCompliance}});
    db().commitRetaining();
    auto d = make(kSelectorCompliance, "C");
    NAMED(reports, QTreeWidget, d.get(), "ReportsTree");
    NAMED(btnRun, QPushButton, d.get(), "btnRun");
    QTreeWidgetItem* requiredNode = reports->topLevelItem(0);
    QTreeWidgetItem* supplementalNode = reports->topLevelItem(1);
    QCOMPARE(d->windowTitle(), "Reports for Copperfield Haulers Inc");
    QStringList rows = childTexts(requiredNode, true);
    QCOMPARE(rows.at(0), "Part A - General = Printed");
    QCOMPARE(rows.at(1), "Part B - Violations = Not printed");
    QCOMPARE(rows.at(2), "Part B - Recommendations = Complete");
    QCOMPARE(rows.at(3), "Part C - Summary = Incomplete");
    // Supplemental reports show no status, even with a status column.
    QVERIFY(childTexts(supplementalNode, true).contains("General: Table of Violations"));
    // childTexts drops the status for reports inside categories, so the check above cannot show
    // that the column is empty. This loop reads column 1 of each supplemental report itself.
    for (int i = 0; i < supplementalNode->childCount(); ++i)
        for (int j = 0; j < supplementalNode->child(i)->childCount(); ++j)
            QVERIFY(supplementalNode->child(i)->child(j)->text(1).isEmpty());
    const QPalette pal;
    // The two states that still need work share one light red. "Complete" takes its colour from
    // the palette passed in, so it is compared with that palette and not with fixed numbers.
    QCOMPARE(ReportSelection::StatusColor("Incomplete", pal), QColor(255, 213, 213));
    QCOMPARE(ReportSelection::StatusColor("Not printed", pal), QColor(255, 213, 213));
    QCOMPARE(ReportSelection::StatusColor("Printed", pal), QColor(192, 220, 192));
    QCOMPARE(ReportSelection::StatusColor("Complete", pal), pal.color(QPalette::ToolTipBase));
    // A report without a status (every supplemental one) shows a light grey
    // cell, as the picture shows it.
    d->show();
    // The pixel checks below need a window that is really on screen, with its columns laid out.
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    // A report inside a closed category has no visible rectangle, so the category is opened and
    // the row scrolled into view before its position is asked for.
    QTreeWidgetItem* category = supplementalNode->child(0);
    category->setExpanded(true);
    QTreeWidgetItem* supplemental = category->child(0);
    reports->scrollToItem(supplemental);
    QApplication::processEvents();
    Gallery::check(d.get(), "TdlgReportSelector-supplemental", QString());
    Gallery::checkChoices(d.get(), "TdlgReportSelector");
    // A failed check inside the helper only returns from the helper. Without this test the
    // function would go on after the failure.
    if (QTest::currentTestFailed())
        return;
    const QImage shot = reports->viewport()->grab().toImage();
    // Four pixels into the second column and halfway down the row lies inside the status cell. The
    // cell has no text, so the pixel there shows its background.
    const QPoint cell(reports->header()->sectionViewportPosition(1) + 4,
                      reports->visualItemRect(supplemental).center().y());
    QCOMPARE(shot.pixelColor(cell), ThemePainting::inactiveCaptionText());
    // Run is offered for report nodes only.
    QVERIFY(Controls::clickItem(reports, supplementalNode->child(0)));
    QVERIFY(!btnRun->isEnabled());
    QVERIFY(select(*d, "Part A - General"));
    QVERIFY(btnRun->isEnabled());
    // A double click runs the current node: a root does nothing.
    reports->scrollToItem(requiredNode);
    QTest::mouseDClick(reports->viewport(), Qt::LeftButton, Qt::NoModifier,
                       reports->visualItemRect(requiredNode).center());
    QCOMPARE(reports->currentItem(), requiredNode);
    // init() removed the folder, so a file found here would come from the double click. Either no
    // folder was made or it is empty.
    QVERIFY(!QDir(ProgramFolder::file("PDF")).exists() ||
            QDir(ProgramFolder::file("PDF")).isEmpty());
}

// --- PDF files and their rows ---------------------------------------------------------

void TestReportSelector::sequenceMatrix_data() {
    // Each row gives the tracking rows before the run, the reply to the dialog's question, the
    // question expected and the rows after it. The pattern is that only the latest row of the same
    // part can be rewritten, and that a new row takes the number after the highest one of either
    // part.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("existing");  // seq:part:uploaded
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("after");  // seq:part:file:uploaded
    const QString rcmd = "Part B - Recommendations";
    const QString amended = "Is this an amended review/audit?";
    const QString c = kSelectorCompliance;
    QTest::newRow("first run") << c << "C" << rcmd << QStringList{} << false << QStringList{}
                               << QStringList{"1:Combo:" + c + "_combo_001.pdf:F"};
    // A rewritten file is one not sent yet.
    QTest::newRow("not amended reuses")
        << c << "C" << rcmd << QStringList{"1:Combo:T"} << false << QStringList{amended}
        << QStringList{"1:Combo:" + c + "_combo_001.pdf:F"};
    // The reply "yes" adds a row: sequence 1 keeps its file and its "T", and the run gets 2 with
    // file _combo_002.pdf and "F".
    QTest::newRow("amended takes a new sequence")
        << c << "C" << rcmd << QStringList{"1:Combo:T"} << true << QStringList{amended}
        << QStringList{"1:Combo:" + c + "_combo_001.pdf:T", "2:Combo:" + c + "_combo_002.pdf:F"};
    // Both parts draw on one series of numbers. The inactivation holds 1, so the first combined
    // file gets 2, and no question is asked because there is no combined row to rewrite.
    QTest::newRow("inactivation row is not rewritten")
        << c << "C" << rcmd << QStringList{"1:InActive:T"} << false << QStringList{}
        << QStringList{"1:InActive:" + c + "_001.pdf:T", "2:Combo:" + c + "_combo_002.pdf:F"};
    // The highest number is 2 but belongs to the other part. The search goes back to the combined
    // row 1 and rewrites that one, leaving 2 alone.
    QTest::newRow("latest combo reused past an inactivation")
        << c << "C" << rcmd << QStringList{"1:Combo:F", "2:InActive:F"} << false
        << QStringList{amended}
        << QStringList{"1:Combo:" + c + "_combo_001.pdf:F", "2:InActive:" + c + "_002.pdf:F"};
    const QString k = kSelectorInactivation;
    const QString over = "Overwrite the Inactivation report?";
    // The reply is set to "yes" but must not be used: with no earlier row there is nothing to
    // overwrite and so no question.
    QTest::newRow("first inactivation")
        << k << "I"
        << "Inactivation Request" << QStringList{} << true << QStringList{}
        << QStringList{"1:InActive:" + k + "_001.pdf:F"};
    // For an inactivation the reply works the other way round: "yes" rewrites the row, and "no" in
    // the next row of this table adds sequence 2. For a combined file "yes" is what adds a row.
    QTest::newRow("inactivation overwritten")
        << k << "I"
        << "Inactivation Request" << QStringList{"1:InActive:T"} << true << QStringList{over}
        << QStringList{"1:InActive:" + k + "_001.pdf:F"};
    QTest::newRow("inactivation again")
        << k << "I"
        << "Inactivation Request" << QStringList{"1:InActive:T"} << false << QStringList{over}
        << QStringList{"1:InActive:" + k + "_001.pdf:T", "2:InActive:" + k + "_002.pdf:F"};
    QTest::newRow("combo row is not rewritten")
        << k << "I"
        << "Inactivation Request" << QStringList{"1:Combo:F"} << true << QStringList{}
        << QStringList{"1:Combo:" + k + "_combo_001.pdf:F", "2:InActive:" + k + "_002.pdf:F"};
}

void TestReportSelector::sequenceMatrix() {
    QFETCH(QString, key);
    QFETCH(QString, type);
    QFETCH(QString, report);
    QFETCH(QStringList, existing);
    QFETCH(bool, answer);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, after);
    // An old date for the rows put in beforehand, so that a date written by the run stands out
    // below.
    const QDateTime old(QDate(2020, 1, 1), QTime(8, 0));
    for (const QString& e : existing) {
        const QStringList p = e.split(':');
        const int seq = p.at(0).toInt();
        // The names come from the functions of ReviewPdfFiles, so the prepared rows follow its
        // naming: sequence 1 gives key_combo_001.pdf for a combined file and key_001.pdf for an
        // inactivation.
        const QString file = p.at(1) == "Combo" ? ReviewPdfFiles::ComboBaseName(key, seq) + ".pdf"
                                                : ReviewPdfFiles::InactivationFile(key, seq);
        db().execute(
            "insert into PDFTRACKING (REVKEY, SEQUENCE_NUMBER, FILENAME, UPLOADED, "
            "DATE_CREATED, REPORT_PART) values (:K, :S, :F, :U, :D, :P)",
            {{"K", key}, {"S", seq}, {"F", file}, {"U", p.at(2)}, {"D", old}, {"P", p.at(1)}});
    }
    db().commitRetaining();
    m_answer = answer;
    auto d = make(key, type);
    QVERIFY(select(*d, report));
    run(*d);
    QCOMPARE(m_questions, asked);
    QCOMPARE(trackingRows(key), after);
    QVERIFY2(m_s->messages.isEmpty(), qPrintable(m_s->messages.join("; ")));
    // The row of this run is dated now, and its file exists.
    const QString part = type == "C" ? "Combo" : "InActive";
    // Finds the row this run wrote, which is the last expected one of its part and not always the
    // last of the table. With rows 1:Combo and 2:InActive a combined run rewrites 1, so its file
    // is the one to look for.
    QStringList last;
    for (const QString& a : after)
        if (a.split(':').at(1) == part)
            last = a.split(':');
    QVERIFY(QFile::exists(pdf(last.at(2))));
    // All prepared rows carry the old date, so a later maximum can only come from the row written
    // or rewritten by this run.
    const QDateTime created =
        db().value("select max(DATE_CREATED) from PDFTRACKING where REVKEY = :K", {{"K", key}})
            .toDateTime();
    QVERIFY(created > old);
    if (type == "C") {
        // The parts in tree order, Part C left out.
        const QString text = PdfText::Squeezed(PdfText::OfFile(pdf(last.at(2))));
        // indexOf gives -1 for a missing text, so the one chain of comparisons proves both
        // presence and order: with a at 0 or more, b and r cannot be -1.
        const qsizetype a = text.indexOf("Part A - General");
        const qsizetype b = text.indexOf("Part B - Violations");
        const qsizetype r = text.indexOf("Part B - Recommendations");
        QVERIFY2(a >= 0 && a < b && b < r, qPrintable(text));
        QVERIFY(!text.contains("Part C - Summary"));
        // Each part also has a file of its own with the same sequence. From "_combo_002.pdf"
        // right(7) takes "002.pdf" and left(3) then "002", which gives key_S_A_002.pdf. Part C is
        // not merged and so gets no numbered file.
        QVERIFY(QFile::exists(pdf(key + "_S_A_" + last.at(2).right(7).left(3) + ".pdf")));
        QVERIFY(!QFile::exists(pdf(key + "_S_C_" + last.at(2).right(7).left(3) + ".pdf")));
    }
}

void TestReportSelector::combinedPdf_data() {
    QTest::addColumn<int>("files");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("four") << 4;
}

void TestReportSelector::combinedPdf() {
    QFETCH(int, files);
    QTemporaryDir dir;
    QStringList list, expected;
    // Two pages per file, so four files give eight texts. Searching them in order shows that
    // neither pages nor files were swapped or lost.
    for (int i = 1; i <= files; ++i) {
        const QString f = dir.filePath(QStringLiteral("part%1.pdf").arg(i));
        const QStringList pages{QStringLiteral("Part %1 page 1").arg(i),
                                QStringLiteral("Part %1 page 2").arg(i)};
        writePdf(f, pages);
        list << f;
        expected << pages;
    }
    // An empty result means no error. That also holds for an empty list, where the call succeeds
    // without making a file.
    QCOMPARE(ReviewPdfFiles::WriteCombined(list, dir.path(), "K_combo_001"), QString());
    const QString out = dir.filePath("K_combo_001.pdf");
    QCOMPARE(QFile::exists(out), files > 0);
    // The working file beside the target must be gone after the call, whether or not there was
    // something to merge.
    QVERIFY(!QFile::exists(dir.filePath("K_combo_001.new.pdf")));
    if (files == 0)
        return;
    QVERIFY(qpdfCheck(out));
    const QString missing = PdfText::MissingInOrder(PdfText::OfFile(out), expected);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestReportSelector::damagedPartKeepsPreviousCombined() {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.pdf"), bad = dir.filePath("bad.pdf");
    writePdf(good, {"Good part"});
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The header looks like a PDF but nothing usable follows, so the damage shows only when the
    // content is read.
    f.write("%PDF-1.4\nthis is not a PDF at all");
    f.close();
    QCOMPARE(ReviewPdfFiles::WriteCombined({good}, dir.path(), "K_combo_001"), QString());
    // The bytes are read in a function of their own so that the file is closed again before the
    // next call tries to replace it.
    const QByteArray before = [&] {
        QFile o(dir.filePath("K_combo_001.pdf"));
        o.open(QIODevice::ReadOnly);
        return o.readAll();
    }();
    // The good part comes first, so the failure arises with usable content already at hand. The
    // error must name the damaged file, and the earlier combined file must stay as it was, byte
    // for byte.
    const QString error = ReviewPdfFiles::WriteCombined({good, bad}, dir.path(), "K_combo_001");
    QVERIFY2(error.contains(bad), qPrintable(error));
    QFile o(dir.filePath("K_combo_001.pdf"));
    QVERIFY(o.open(QIODevice::ReadOnly));
    QCOMPARE(o.readAll(), before);
    QVERIFY(!QFile::exists(dir.filePath("K_combo_001.new.pdf")));
}

void TestReportSelector::cancelledOrRefusedWritesNothing() {
    // One title leads to the combined file and the other to a single status copy, so both ways of
    // writing are shown to stop when the run is cancelled.
    for (const char* title : {"Part B - Recommendations", "Part C - Summary"}) {
        auto d = make(kSelectorCompliance, "C");
        d->ExecuteReport = [](TbaseReport& r, const QString&, bool) {
            r.Cancelled = true;
            return false;
        };
        QVERIFY(select(*d, title));
        run(*d);
    }
    // A "no data" stop is not a run either.
    auto d = make(kSelectorCompliance, "C");
    // Here the report returns false without setting Cancelled. The result alone must be enough to
    // stop the PDF.
    d->ExecuteReport = [](TbaseReport&, const QString&, bool) { return false; };
    QVERIFY(select(*d, "Table of Violations"));
    run(*d);
    QVERIFY(trackingRows(kSelectorCompliance).isEmpty());
    QVERIFY(!QDir(ProgramFolder::file("PDF")).exists() ||
            QDir(ProgramFolder::file("PDF")).isEmpty());
    QVERIFY(m_questions.isEmpty());
}

void TestReportSelector::statusCopiesAndNoDataParts() {
    auto d = make(kSelectorCompliance, "C");
    for (const char* title : {"Part C - Summary", "Table of Violations"}) {
        QVERIFY(select(*d, title));
        run(*d);
    }
    // These two reports are saved under their status column with no sequence in the name. They are
    // not recorded in PDFTRACKING and take no number from the combined files.
    QVERIFY(QFile::exists(pdf(kSelectorCompliance + "_S_C.pdf")));
    QVERIFY(QFile::exists(pdf(kSelectorCompliance + "_S_TOV.pdf")));
    QVERIFY(trackingRows(kSelectorCompliance).isEmpty());
    // A part without data is told, not merged; with no part at all nothing
    // is recorded.
    TrptStandIn::Empty = {"Part B - Violations"};
    QVERIFY(select(*d, "Part B - Recommendations"));
    run(*d);
    // The whole list is compared, so this also shows that the two runs above gave no message.
    QCOMPARE(m_s->messages, QStringList{"There is no data to print for this report."});
    const QString text = PdfText::OfFile(pdf(kSelectorCompliance + "_combo_001.pdf"));
    QVERIFY(text.contains("Part A - General"));
    QVERIFY(!text.contains("Part B - Violations"));
    TrptStandIn::Empty = {"Part A - General", "Part B - Violations", "Part B - Recommendations"};
    m_s->messages.clear();
    m_answer = true;  // amended: a new sequence that never gets a file
    // The selection from the run before still stands, so Run starts the same report again.
    run(*d);
    // Three messages for the three parts without data and one for the combined file that could not
    // be made. Sequence 2 is named in the last message but leaves no row; only the row of the
    // first run remains.
    QCOMPARE(m_s->messages.size(), 4);
    QCOMPARE(m_s->messages.last(),
             "No report of the review printed a PDF file, so the combined review PDF \"" +
                 kSelectorCompliance + "_combo_002.pdf\" was not written.");
    QCOMPARE(trackingRows(kSelectorCompliance),
             QStringList{"1:Combo:" + kSelectorCompliance + "_combo_001.pdf:F"});
}

void TestReportSelector::showsTitleCaptionAndWhereThePdfIs() {
    auto d = make(kSelectorCompliance, "C");
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    // The caption with the carrier's name fits beside the title bar's buttons.
    QCOMPARE(d->windowTitle(), "Reports for Copperfield Haulers Inc");
    // The text width plus 100 pixels leaves room for the buttons of the title bar.
    QVERIFY(d->width() >= d->fontMetrics().horizontalAdvance(d->windowTitle()) + 100);
    // The selected row still shows its title: the title cell holds more than
    // the selection colour.
    QVERIFY(select(*d, "Part A - General"));
    NAMED(reports, QTreeWidget, d.get(), "ReportsTree");
    NAMED(statusLine, QLabel, d.get(), "StatusLine");
    QTreeWidgetItem* node = reports->currentItem();
    QVERIFY(node->isSelected());
    Gallery::check(d.get(), "TdlgReportSelector-selected", QString());
    if (QTest::currentTestFailed())
        return;
    // The test cannot read text from a picture, so it takes the most frequent colour of the title
    // cell as its background and counts the pixels that differ clearly from it. A cell filled with
    // only the selection colour would give none.
    const QImage shot = reports->viewport()->grab().toImage();
    // The row's rectangle is cut to the first column, so that the status cell with its own colour
    // does not enter the count.
    const QRect cell = reports->visualItemRect(node).intersected(
        QRect(0, 0, reports->columnWidth(0), shot.height()));
    // Pixels far from the cell's own background colour are the title's text.
    QHash<QRgb, int> counts;
    QList<QColor> pixels;
    for (int y = cell.top() + 2; y < cell.bottom() - 2; ++y)
        for (int x = cell.left() + 30; x < cell.right() - 2; ++x) {
            // The loop runs in widget coordinates while the picture may have several pixels for
            // each of them, so both are multiplied by the device pixel ratio.
            const QColor c =
                shot.pixelColor(x * shot.devicePixelRatio(), y * shot.devicePixelRatio());
            ++counts[c.rgb()];
            pixels << c;
        }
    // A colour that is not in the table counts as 0, so the first entry already beats this
    // starting value unless black itself occurs in the cell.
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    int textPixels = 0;
    for (const QColor& c : std::as_const(pixels))
        if (qAbs(c.lightness() - QColor(background).lightness()) > 60)
            ++textPixels;
    QVERIFY2(textPixels > 20, qPrintable(QString::number(textPixels)));
    // After a PDF is written the status line says where.
    QCOMPARE(statusLine->text(), QString());
    QVERIFY(select(*d, "Table of Violations"));
    run(*d);
    QVERIFY2(statusLine->text().contains(pdf(kSelectorCompliance + "_S_TOV.pdf")),
             qPrintable(statusLine->text()));
    QVERIFY(select(*d, "Part B - Recommendations"));
    run(*d);
    QVERIFY2(statusLine->text().contains(pdf(kSelectorCompliance + "_combo_001.pdf")),
             qPrintable(statusLine->text()));
}

void TestReportSelector::unwritableFolderIsNamed() {
    // A plain file takes the name of the folder, which keeps the folder from being made. This
    // works because init() has removed any folder of that name.
    QFile blocker(ProgramFolder::file("PDF"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto d = make(kSelectorCompliance, "C");
    QVERIFY(select(*d, "Part B - Recommendations"));
    run(*d);
    // Removed before the checks, since a failed check leaves the function at once and would leave
    // the file behind.
    QFile::remove(ProgramFolder::file("PDF"));
    QCOMPARE(m_s->messages, QStringList{"The PDF folder \"" + ProgramFolder::file("PDF") +
                                        "\" cannot be written."});
    QVERIFY(trackingRows(kSelectorCompliance).isEmpty());
}

void TestReportSelector::fullDiskRecordsNoCombinedPdf_data() {
    QTest::addColumn<QString>("failing");  // the file the disk cannot take
    QTest::newRow("combined file") << kSelectorCompliance + "_combo_001.pdf";
    QTest::newRow("a part's file") << kSelectorCompliance + "_S_A_001.pdf";
}

// A disk that fills while the combined review PDF is made: the file and the
// reason are told, no PDFTRACKING row is written or rewritten (the upload
// would send what stands under the name), and no file is left cut short.
void TestReportSelector::fullDiskRecordsNoCombinedPdf() {
    QFETCH(QString, failing);
    const QString combo = pdf(kSelectorCompliance + "_combo_001.pdf");
    // The expected message is built by the same function from the full path and the system's own
    // text for a full disk, so it matches in whatever language the system reports errors.
    const QString refused = SafeFile::failureText(pdf(failing), qt_error_string(ENOSPC));
    auto d = make(kSelectorCompliance, "C");
    QVERIFY(select(*d, "Part B - Recommendations"));
    {
        // The fault lasts as long as this object. The block ends it right after the run, so that
        // the next run can write its files.
        const SafeFileFault fault(failing, 1000);
        run(*d);
    }
    QVERIFY2(m_s->messages.contains(refused), qPrintable(m_s->messages.join('\n')));
    QVERIFY(trackingRows(kSelectorCompliance).isEmpty());
    QVERIFY(!QFile::exists(combo));
    // Hidden files are included because a plain listing skips names that begin with a dot, and a
    // leftover partial file could have one.
    QVERIFY(QDir(ProgramFolder::file("PDF"))
                .entryList({"*.part"}, QDir::Files | QDir::Hidden)
                .isEmpty());

    // Made again over a whole file: the file and its row stay as they were.
    m_s->messages.clear();
    run(*d);
    QVERIFY2(m_s->messages.isEmpty(), qPrintable(m_s->messages.join('\n')));
    QCOMPARE(trackingRows(kSelectorCompliance),
             QStringList{"1:Combo:" + kSelectorCompliance + "_combo_001.pdf:F"});
    // Marks the row as sent and dates it back. A rewrite would set "F" and the current date, so
    // both values show whether the failed run below touched it.
    db().execute("update PDFTRACKING set UPLOADED = 'T', DATE_CREATED = :D",
                 {{"D", QDateTime(QDate(2020, 1, 1), QTime(8, 0))}});
    db().commitRetaining();
    QFile whole(combo);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray before = whole.readAll();
    whole.close();
    {
        const SafeFileFault fault(failing, 1000);
        run(*d);  // not amended: the same sequence, its row rewritten on success
    }
    QVERIFY2(m_s->messages.contains(refused), qPrintable(m_s->messages.join('\n')));
    QCOMPARE(trackingRows(kSelectorCompliance),
             QStringList{"1:Combo:" + kSelectorCompliance + "_combo_001.pdf:T"});
    QCOMPARE(db().value("select DATE_CREATED from PDFTRACKING").toDateTime(),
             QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    // The combined file was replaced by nothing: its bytes equal those read before the fault, also
    // when only a part's file failed.
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QCOMPARE(whole.readAll(), before);
    QVERIFY(qpdfCheck(combo));
    QVERIFY(QDir(ProgramFolder::file("PDF"))
                .entryList({"*.part"}, QDir::Files | QDir::Hidden)
                .isEmpty());
}

void TestReportSelector::languageFromPdfInfo() {
    // The real audit reports: their copies follow the language kept for their
    // registered titles.
    ReportRegistry().Clear();
    for (const char* name : {"TrptSafetyAudit", "TrptSAResult"})
        for (const TReportRegistration& r : ReportRegistrationTable())
            if (r.ClassName == QLatin1String(name))
                ReportRegistry().Register(r.Title, r.Category,
                                          {r.ClassName,
                                           [cls = r.ClassName](QWidget*) -> TbaseReport* {
                                               // One factory serves both classes, so it has to
                                               // decide by the registered class name which report
                                               // to create.
                                               if (cls == "TrptSafetyAudit")
                                                   return new TrptSafetyAudit;
                                               return new TrptSAResult;
                                           }},
                                          r.Required, LetterSet(r.ReviewTypes),
                                          LetterSet(r.ReviewSubTypes), r.Sequence, r.StatusField);
    // Selecting this report is what starts the combined run, so it is needed as well. Its sequence
    // is 80 and it holds no translated text, so TrptStandIn is enough.
    ReportRegistry().Register(
        "Part B - Recommendations", "",
        {"TrptStandIn",
         [](QWidget*) -> TbaseReport* { return new TrptStandIn("Part B - Recommendations"); }},
        true, LetterSet("A"), 0, 80, "S_RCMD");
    // Two different languages for one review, so the texts below show that each part looks up the
    // language of its own title and that one setting does not spill over to the other.
    AuditLanguage::Store(kNewEntrant, "Part B - Questions & Answers", "Spanish");
    AuditLanguage::Store(kNewEntrant, "Part B - Proposed Result", "English");
    auto d = make(kNewEntrant, "A", "N", "1");
    QVERIFY(select(*d, "Part B - Recommendations"));
    run(*d);
    const QString questions = PdfText::OfFile(pdf(kNewEntrant + "_S_B_001.pdf"));
    QVERIFY(questions.contains("¿Tiene el transportista la responsabilidad financiera"));
    QVERIFY(!questions.contains("Does the carrier have the required minimum"));
    // Each part's file carries its status column as registered.
    QVERIFY(!QFile::exists(pdf(kNewEntrant + "_S_EXPL_001.pdf")));
    const QString result = PdfText::OfFile(pdf(kNewEntrant + "_S_Expl_001.pdf"));
    QVERIFY(result.contains("Your Proposed Safety Audit Result is:"));
    QVERIFY(!result.contains("Su Resultado"));
    QVERIFY(qpdfCheck(pdf(kNewEntrant + "_combo_001.pdf")));
}

void TestReportSelector::openedThroughTheHook() {
    // Starts from an empty table, so that the target found below can only have been added by
    // RegisterReportSelector().
    ReviewHooks::clear();
    QVERIFY(!ReviewHooks::hasReviewTarget("TdlgReportSelector"));
    RegisterReportSelector();
    QVERIFY(ReviewHooks::hasReviewTarget("TdlgReportSelector"));
    // The dialog opens modally for the review and frees itself on Close.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TdlgReportSelector*>(w)) {
                QCOMPARE(d->windowTitle(), "Reports for Copperfield Haulers Inc");
                auto* runButton = d->findChild<QPushButton*>(QStringLiteral("btnRun"));
                // Nothing is selected in a newly opened dialog, so Run must not be offered yet.
                QVERIFY(runButton && !runButton->isEnabled());
                Controls::click(d->findChild<QPushButton*>(QStringLiteral("btnClose")));
            }
    });
    ReviewHooks::ReviewContext c;
    c.revKey = kSelectorCompliance;
    c.reviewType = "C";
    QVERIFY(ReviewHooks::openReviewTarget("TdlgReportSelector", c));
    // Closing only schedules the deletion. Sending the pending delete events carries it out now,
    // so the loop below can tell whether the dialog was really freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TdlgReportSelector*>(w));
    // The hooks are global, so the target is taken out again once the test is done.
    ReviewHooks::clear();
}

QTEST_MAIN(TestReportSelector)
#include "tst_reportselector.moc"
