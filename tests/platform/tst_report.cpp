/*
 * Builds small reports in memory, renders them and compares the finished pages with positions
 * worked out from band heights, margins and line heights. A test typically attaches a cursor or
 * none, sets up bands and elements, calls render() and then reads texts and rectangles off the
 * returned document, often through pageTexts() and findText(). The expected numbers rest on a
 * Letter page at 96 dpi with 24 px margins, which leaves 768 by 1008 px to print on. Cursors and
 * handlers are tied to the report by address or reference, so what they refer to has to live until
 * the last render() of the test.
 */
#include <QTest>

#include "ReportOverlap.h"
#include "platform/db/MemTable.h"
#include "platform/io/RavloError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportCursor.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportDatasetCursor.h"
#include "platform/report/ReportImage.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportMemo.h"
#include "platform/report/ReportRegion.h"
#include "platform/report/ReportRichText.h"
#include "platform/report/ReportShape.h"
#include "platform/report/ReportSubReport.h"
#include "platform/report/ReportSystemVariable.h"

// Layout and pagination, checked on the finished pages.
class TestReport : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order they are declared. A slot whose name ends in
    // _data fills the table for the slot without that ending, which then runs once per row, so the
    // two names must be changed together.
    void detailPaginatesWithPageNofM();
    void stretchingPushesLaterElements_data();
    void stretchingPushesLaterElements();
    void shortenedBandBelowHiddenMemo_data();
    void shortenedBandBelowHiddenMemo();
    void memoTallerThanPageContinues();
    void tallBandAfterFullPage();
    void richTextStretchesAndSplits();
    void richTextReadsRtf();
    void noCursorPrintsDetailOnce();
    void overlappingTextsAreFound_data();
    void overlappingTextsAreFound();
    void headingsAndBarsKeepApart_data();
    void headingsAndBarsKeepApart();
    void groupsBreakCountAndStartPages();
    void groupsKeepTogether_data();
    void groupsKeepTogether();
    void subReportsStretchTheirBand();
    void subReportStartsNewPage_data();
    void subReportStartsNewPage();
    void eventsChangeBandsAndText();
    void missingImageLeavesElementEmpty();
    void datasetPipeline();
    void displayFormats_data();
    void displayFormats();
};

namespace {

// N counts from 1 and matches the number in NAME, so a printed text tells which record it came
// from.
QList<QVariantMap> numberedRows(int n) {
    QList<QVariantMap> rows;
    for (int i = 1; i <= n; ++i)
        rows << QVariantMap{{"NAME", QStringLiteral("Row %1").arg(i)}, {"N", i}};
    return rows;
}

// Texts of one page, top to bottom.
QStringList pageTexts(const ReportDocument& doc, int page) {
    // Sorted on a copy, so the document keeps its own order. The sort is stable because texts of
    // one row share the same top: they stay in the order in which the page holds them, and
    // eventsChangeBandsAndText() counts on "ROW 1" coming before "1.00".
    std::vector<ReportItem> items = doc.textItems(page);
    std::stable_sort(items.begin(), items.end(), [](const ReportItem& a, const ReportItem& b) {
        return a.rect.top() < b.rect.top();
    });
    QStringList out;
    for (const ReportItem& i : items) out << i.text;
    return out;
}

// The page counts from 0 and must exist, since the index is not checked. The whole text has to
// match, and the first match in page order wins. The pointer goes into the document itself, so it
// is good only as long as that document's pages are left alone. Null means that the text is not on
// the page.
const ReportItem* findText(const ReportDocument& doc, int page, const QString& text) {
    for (const ReportItem& i : doc.pages[size_t(page)].items)
        if (i.kind == ReportItem::Text && i.text == text)
            return &i;
    return nullptr;
}

}  // namespace

void TestReport::detailPaginatesWithPageNofM() {
    ReportRowsCursor rows(numberedRows(100));
    Report report;
    report.setCursor(&rows);
    report.pageHeaderBand().setHeight(40);
    report.pageHeaderBand().add<ReportLabel>("Head", "Header")->setGeometry(0, 0, 300, 20);
    report.detailBand().setHeight(20);
    report.detailBand().add<ReportDataText>("Name", "NAME")->setGeometry(0, 0, 300, 20);
    report.pageFooterBand().setHeight(30);
    report.pageFooterBand().add<ReportSystemVariable>("Pages")->setGeometry(0, 5, 300, 20);
    const ReportDocument& doc = report.render();

    // Letter at 96 dpi less 6.35 mm margins leaves 1008 px: 938 for details.
    QCOMPARE(report.pageCount(), 3);
    QCOMPARE(pageTexts(doc, 0).first(), QString("Header"));
    QCOMPARE(pageTexts(doc, 0).at(1), QString("Row 1"));
    QCOMPARE(pageTexts(doc, 0).last(), QString("Page 1 of 3"));
    // 938 px hold 46 rows of 20 px (920) and leave 18 px, too little for another. So page one ends
    // with row 46, page two takes rows 47 to 92 and the last page gets the remaining 8.
    QCOMPARE(pageTexts(doc, 1).at(1), QString("Row 47"));
    QCOMPARE(pageTexts(doc, 2).last(), QString("Page 3 of 3"));
    QCOMPARE(pageTexts(doc, 2).size(), 2 + 8);
    // Footer at the bottom of the printable area, details above it.
    const ReportItem* footer = findText(doc, 0, "Page 1 of 3");
    QVERIFY(footer);
    QCOMPARE(footer->rect.bottom() + 5, doc.pageSize.height() - ReportUnits::fromMm(6.35));
    QVERIFY(findText(doc, 0, "Row 46")->rect.bottom() <= footer->rect.top());
}

void TestReport::stretchingPushesLaterElements_data() {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("regionVisible");
    // A positive count is the number of lines the memo must take; -1 has the test ask
    // ReportText::wrap(), because where the long text breaks depends on the font at hand.
    QTest::addColumn<int>("memoLines");
    QTest::newRow("short memo keeps its height") << "one line" << true << 1;
    QTest::newRow("long memo pushes") << QString("word ").repeated(120) << true << -1;
    QTest::newRow("line breaks count") << "a\nb\nc\nd\ne" << true << 5;
    QTest::newRow("hidden region closes up") << "a\nb\nc" << false << 3;
}

void TestReport::stretchingPushesLaterElements() {
    QFETCH(QString, memo);
    QFETCH(bool, regionVisible);
    QFETCH(int, memoLines);
    Report report;
    ReportBand& band = report.detailBand();
    band.setHeight(100);
    auto* m = band.add<ReportMemo>("Memo", memo);
    m->setGeometry(0, 0, 200, 20);
    auto* region = band.add<ReportRegion>("Region");
    region->setGeometry(0, 30, 400, 30);
    region->add<ReportLabel>("InRegion", "Inside")->setGeometry(10, 5, 100, 20);
    region->setVisible(regionVisible);
    band.add<ReportLabel>("Below", "Below")->setGeometry(0, 70, 100, 20);
    band.add<ReportLabel>("Beside", "Beside")->setGeometry(300, 0, 100, 20);
    const ReportDocument& doc = report.render();

    const double top = ReportUnits::fromMm(6.35);
    const double lh = ReportText::lineHeight(m->font());
    const int lines =
        memoLines > 0 ? memoLines : int(ReportText::wrap(m->font(), memo, 200).size());
    QVERIFY(lines > 0);
    // The memo grows but does not shrink: a single line needing less than 20 px gives 0 here, five
    // lines give 5 * lh - 20.
    const double growth = std::max(0.0, lines * lh - 20);
    const double regionRoom = regionVisible ? 0 : 30;
    QCOMPARE(findText(doc, 0, "Below")->rect.top(), top + 70 + growth - regionRoom);
    QCOMPARE(findText(doc, 0, "Beside")->rect.top(), top);
    QCOMPARE(findText(doc, 0, "Inside") != nullptr, regionVisible);
    if (regionVisible)
        QCOMPARE(findText(doc, 0, "Inside")->rect.top(), top + 35 + growth);
}

void TestReport::shortenedBandBelowHiddenMemo_data() {
    QTest::addColumn<bool>("comment");
    QTest::addColumn<double>("band");
    QTest::newRow("without comment: the short band") << false << 26.0;
    QTest::newRow("with comment: the full band") << true << 75.0;
}

// A question with an optional comment below it: without the comment the
// band is shortened and the comment hidden; the next row starts below the
// whole short band, not where the hidden comment's design place would put it.
void TestReport::shortenedBandBelowHiddenMemo() {
    QFETCH(bool, comment);
    QFETCH(double, band);
    ReportRowsCursor rows(numberedRows(2));
    Report report;
    report.setCursor(&rows);
    ReportBand& d = report.detailBand();
    d.add<ReportDataText>("Question", "NAME")->setGeometry(0, 2, 300, 14);
    auto* memo = d.add<ReportMemo>("Comment", "A comment");
    memo->setGeometry(34, 40, 300, 20);
    auto* line = d.add<ReportLine>("Separator");
    // Called for the band before it is laid out, so what it sets decides the row about to print.
    // Without the comment the line goes to 24 and the band ends at 26, while the memo's design box
    // still reaches down to 60.
    d.setBeforePrint([&d, memo, line, comment] {
        memo->setVisible(comment);
        line->setGeometry(0, comment ? 70 : 24, 400, 1);
        d.setHeight(comment ? 75 : 26);
    });
    const ReportDocument& doc = report.render();
    const ReportItem* first = findText(doc, 0, "Row 1");
    const ReportItem* second = findText(doc, 0, "Row 2");
    QVERIFY(first && second);
    // Both questions sit 2 px down in their band, so the distance between them is the height the
    // first band really took: 26 or 75, not the 60 at which the hidden memo would end.
    QCOMPARE(second->rect.top() - first->rect.top(), band);
}

// One memo of 150 lines is put between a title and a summary, and the texts of the pages are
// strung together again. A line lost, doubled or out of order at a page break shows up as a
// difference in that one list.
void TestReport::memoTallerThanPageContinues() {
    QStringList numbered;
    for (int i = 1; i <= 150; ++i) numbered << QStringLiteral("Line %1").arg(i);
    Report report;
    report.pageFooterBand().setHeight(20);
    report.pageFooterBand().add<ReportSystemVariable>("P")->setGeometry(0, 0, 200, 20);
    report.titleBand().setHeight(20);
    report.titleBand().add<ReportLabel>("T", "Title")->setGeometry(0, 0, 200, 20);
    report.detailBand().setHeight(20);
    report.detailBand().add<ReportMemo>("Memo", numbered.join('\n'))->setGeometry(0, 0, 400, 20);
    report.summaryBand().setHeight(20);
    report.summaryBand().add<ReportLabel>("End", "The end")->setGeometry(0, 0, 200, 20);
    const ReportDocument& doc = report.render();

    QStringList all;
    for (int p = 0; p < doc.pageCount(); ++p) {
        QStringList texts = pageTexts(doc, p);
        QCOMPARE(texts.takeLast(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(doc.pageCount()));
        all << texts;
    }
    QVERIFY(doc.pageCount() >= 2);
    QCOMPARE(all, QStringList() << "Title" << numbered << "The end");
    // The first page is used, not left empty for the tall band.
    QCOMPARE(pageTexts(doc, 0).at(1), QString("Line 1"));
}

void TestReport::tallBandAfterFullPage() {
    // 50 rows leave 8 px, less than a line of the memo that follows.
    ReportRowsCursor rows(numberedRows(50));
    QStringList numbered;
    for (int i = 1; i <= 80; ++i) numbered << QStringLiteral("Line %1").arg(i);
    Report report;
    report.setCursor(&rows);
    report.detailBand().setHeight(20);
    report.detailBand().add<ReportDataText>("Name", "NAME")->setGeometry(0, 0, 300, 20);
    report.summaryBand().setHeight(20);
    report.summaryBand().add<ReportMemo>("Memo", numbered.join('\n'))->setGeometry(0, 0, 400, 20);
    const ReportDocument& doc = report.render();

    QCOMPARE(pageTexts(doc, 0).last(), QString("Row 50"));
    QCOMPARE(pageTexts(doc, 1).first(), QString("Line 1"));
    const double bottom = doc.pageSize.height() - ReportUnits::fromMm(6.35);
    for (const ReportPage& page : doc.pages)
        for (const ReportItem& i : page.items) QVERIFY(i.rect.bottom() <= bottom + 0.01);
}

// The rich text is designed 20 px high and holds 120 paragraphs, so it must both stretch its band
// and be cut at page edges. The label designed at 25 has to follow the last paragraph, on whatever
// page that lands.
void TestReport::richTextStretchesAndSplits() {
    QStringList paragraphs;
    for (int i = 1; i <= 120; ++i) paragraphs << QStringLiteral("Paragraph %1").arg(i);
    Report report;
    report.detailBand().setHeight(30);
    report.detailBand()
        .add<ReportRichText>("Rich", paragraphs.join('\n'))
        ->setGeometry(0, 0, 500, 20);
    report.detailBand().add<ReportLabel>("After", "After")->setGeometry(0, 25, 100, 20);
    const ReportDocument& doc = report.render();

    QVERIFY(doc.pageCount() >= 2);
    QStringList all;
    for (int p = 0; p < doc.pageCount(); ++p) all << pageTexts(doc, p);
    QCOMPARE(all, QStringList() << paragraphs << "After");
    // Every part of the text sits inside the printable area.
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const ReportItem& i : doc.pages[size_t(p)].items)
            QVERIFY2(i.rect.bottom() <= doc.pageSize.height() - ReportUnits::fromMm(6.35) + 0.01,
                     qPrintable(QString::number(p)));
}

// A text that opens with the RTF signature is read as markup, not printed as it stands: the font
// table and the control words must leave no trace, and \par ends a line.
void TestReport::richTextReadsRtf() {
    Report report;
    report.detailBand().setHeight(20);
    auto* rich =
        report.detailBand().add<ReportRichText>("Rich",
                                                "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
                                                "Plain \\b bold\\b0  text\\par Second line\\par}");
    rich->setGeometry(0, 0, 400, 20);
    report.detailBand().add<ReportLabel>("After", "After")->setGeometry(0, 20, 100, 20);
    const ReportDocument& doc = report.render();
    const QStringList texts = pageTexts(doc, 0);
    QCOMPARE(texts.size(), 3);
    // The bold word splits the line into runs, yet one text is expected for the line. simplified()
    // evens out the blanks, of which the first after \b0 ends the control word and the second
    // belongs to the text.
    QCOMPARE(texts[0].simplified(), QString("Plain bold text"));
    QCOMPARE(texts[1], QString("Second line"));
    QCOMPARE(texts[2], QString("After"));
}

// Three cases on one report: a page header too tall for the page, no cursor, and a cursor without
// rows. No cursor means that the detail band prints once; a cursor with no rows means that it does
// not print, yet the report still has one page.
void TestReport::noCursorPrintsDetailOnce() {
    Report report;
    // A header that fills the page leaves no room: an error, not endless pages.
    report.pageHeaderBand().setHeight(1100);
    report.detailBand().setHeight(20);
    report.detailBand().add<ReportLabel>("L", "Once")->setGeometry(0, 0, 100, 20);
    QVERIFY_THROWS_EXCEPTION(RavloError, report.render());
    report.pageHeaderBand().setHeight(0);
    ReportRowsCursor empty;
    report.render();
    QCOMPARE(pageTexts(report.document(), 0), QStringList{"Once"});
    report.setCursor(&empty);
    report.render();
    QCOMPARE(report.pageCount(), 1);
    QCOMPARE(pageTexts(report.document(), 0), QStringList{});
}

// A group is a run of equal DRIVER values, taken in the order of the cursor. Two empty drivers in
// a row count as a group of their own, so the five rows make three groups.
void TestReport::groupsBreakCountAndStartPages() {
    ReportRowsCursor rows({{{"DRIVER", "Ann"}, {"DAY", 1}},
                           {{"DRIVER", "Ann"}, {"DAY", 2}},
                           {{"DRIVER", QVariant()}, {"DAY", 3}},
                           {{"DRIVER", QVariant()}, {"DAY", 4}},
                           {{"DRIVER", "Bob"}, {"DAY", 5}}});
    Report report;
    report.setCursor(&rows);
    ReportGroup& group = report.addGroup("DRIVER");
    // Each group after the first begins a page; the first does not leave a blank one before it,
    // which is why three groups give three pages.
    group.setNewPage(true);
    group.header().setHeight(20);
    group.header().add<ReportDataText>("G", "DRIVER")->setGeometry(0, 0, 100, 20);
    group.footer().setHeight(20);
    auto* count = group.footer().add<ReportLabel>("Count");
    count->setGeometry(0, 0, 100, 20);
    // The footer text is asked for once the group has ended. The record count and the row seen
    // through the cursor must then still belong to that group: Ann's footer says 2, not the 3 of
    // the row that caused the break.
    count->setOnGetText([&](QString& t) {
        t = QStringLiteral("%1 days, last %2")
                .arg(group.recordCount())
                .arg(rows.value("DAY").toInt());
    });
    report.detailBand().setHeight(20);
    report.detailBand().add<ReportDataText>("D", "DAY")->setGeometry(0, 0, 100, 20);
    const ReportDocument& doc = report.render();

    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(pageTexts(doc, 0), (QStringList{"Ann", "1", "2", "2 days, last 2"}));
    // The header of the empty driver puts no text on the page, so the list begins with the first
    // record.
    QCOMPARE(pageTexts(doc, 1), (QStringList{"3", "4", "2 days, last 4"}));
    QCOMPARE(pageTexts(doc, 2), (QStringList{"Bob", "5", "1 days, last 5"}));
    QCOMPARE(group.groupCount(), 3);
}

void TestReport::groupsKeepTogether_data() {
    QTest::addColumn<int>("firstGroupRows");
    QTest::addColumn<bool>("keepTogether");
    QTest::addColumn<QStringList>("secondPage");
    // A 30 px header and 47 rows of 20 px leave 38 px: room for the second
    // group's header but not for its first record.
    QTest::newRow("header stays with first record")
        << 47 << false << QStringList{"B", "1", "2", "3"};
    // 45 rows leave 78 px: the header and two records would fit.
    QTest::newRow("group broken across pages") << 45 << false << QStringList{"3"};
    // Header and three records need 30 + 60 = 90 px, more than the 78 left, so the group moves as
    // a whole. Without keeping together 30 + 40 fit and record 3 goes over alone, with no second
    // header.
    QTest::newRow("group kept together") << 45 << true << QStringList{"B", "1", "2", "3"};
}

void TestReport::groupsKeepTogether() {
    QFETCH(int, firstGroupRows);
    QFETCH(bool, keepTogether);
    QFETCH(QStringList, secondPage);
    QList<QVariantMap> data;
    for (int i = 0; i < firstGroupRows; ++i) data << QVariantMap{{"G", "A"}, {"N", 100 + i}};
    for (int i = 1; i <= 3; ++i) data << QVariantMap{{"G", "B"}, {"N", i}};
    ReportRowsCursor rows(data);
    Report report;
    report.setCursor(&rows);
    ReportGroup& group = report.addGroup([](const ReportCursor& c) { return c.value("G"); });
    group.setKeepTogether(keepTogether);
    group.header().setHeight(30);
    group.header().add<ReportDataText>("G", "G")->setGeometry(0, 0, 100, 20);
    report.detailBand().setHeight(20);
    report.detailBand().add<ReportDataText>("N", "N")->setGeometry(0, 0, 100, 20);
    const ReportDocument& doc = report.render();

    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(pageTexts(doc, 1), secondPage);
}

// Three sub-reports stand one under another, 20 px each: one with rows, one with an empty cursor
// and one hidden. The label below them shows what room each took.
void TestReport::subReportsStretchTheirBand() {
    ReportRowsCursor addresses(
        {{{"STREET", "1 Main"}}, {{"STREET", "2 Side"}}, {{"STREET", "3 Back"}}});
    ReportRowsCursor none;
    Report report;
    ReportBand& band = report.detailBand();
    band.setHeight(60);
    auto* first = band.add<ReportSubReport>("Addresses");
    first->setGeometry(0, 0, 400, 20);
    first->report().setCursor(&addresses);
    first->report().titleBand().setHeight(20);
    first->report().titleBand().add<ReportLabel>("AT", "Addresses:")->setGeometry(0, 0, 200, 20);
    first->report().detailBand().setHeight(18);
    first->report().detailBand().add<ReportDataText>("S", "STREET")->setGeometry(20, 0, 200, 18);
    auto* empty = band.add<ReportSubReport>("Empty");
    empty->setGeometry(0, 20, 400, 20);
    // No rows means that nothing of the sub-report prints, its title included, and that its 20 px
    // close up. That differs from having no cursor, where the detail prints once, as the hidden
    // one does when it is shown below.
    empty->report().setCursor(&none);
    empty->report().titleBand().setHeight(20);
    empty->report().titleBand().add<ReportLabel>("ET", "Nothing here")->setGeometry(0, 0, 200, 20);
    auto* hidden = band.add<ReportSubReport>("Hidden");
    hidden->setGeometry(0, 40, 400, 20);
    hidden->report().detailBand().setHeight(20);
    hidden->report().detailBand().add<ReportLabel>("HT", "Hidden text")->setGeometry(0, 0, 200, 20);
    hidden->setVisible(false);
    band.add<ReportLabel>("After", "After")->setGeometry(0, 60, 100, 20);
    const ReportDocument& doc = report.render();

    const double top = ReportUnits::fromMm(6.35);
    QCOMPARE(pageTexts(doc, 0), (QStringList{"Addresses:", "1 Main", "2 Side", "3 Back", "After"}));
    QCOMPARE(findText(doc, 0, "3 Back")->rect.top(), top + 20 + 2 * 18);
    // The first grew by 74 - 20, the empty and the hidden took no room.
    QCOMPARE(findText(doc, 0, "After")->rect.top(), top + 60 + 54 - 20 - 20);
    QVERIFY(report.element("S") != nullptr);

    hidden->setVisible(true);
    report.render();
    QVERIFY(pageTexts(report.document(), 0).contains("Hidden text"));
}

void TestReport::subReportStartsNewPage_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<QStringList>>("pages");
    QTest::newRow("with rows") << 2
                               << QList<QStringList>{{"Before", "Page 1 of 2"},
                                                     {"S1", "S2", "After", "Page 2 of 2"}};
    QTest::newRow("empty, no break") << 0 << QList<QStringList>{{"Before", "After", "Page 1 of 1"}};
}

void TestReport::subReportStartsNewPage() {
    QFETCH(int, rows);
    QFETCH(QList<QStringList>, pages);
    QList<QVariantMap> data;
    for (int i = 1; i <= rows; ++i) data << QVariantMap{{"S", QStringLiteral("S%1").arg(i)}};
    ReportRowsCursor cursor(data);
    Report report;
    report.pageFooterBand().setHeight(20);
    report.pageFooterBand().add<ReportSystemVariable>("P")->setGeometry(0, 0, 200, 20);
    ReportBand& band = report.detailBand();
    band.setHeight(60);
    band.add<ReportLabel>("Before", "Before")->setGeometry(0, 0, 100, 20);
    auto* sub = band.add<ReportSubReport>("Second");
    sub->setGeometry(0, 20, 400, 20);
    // The break comes before the sub-report and depends on its having rows. "Before" stays on page
    // one; "After", designed below the sub-report, follows it to page two. With no rows it closes
    // up on page one.
    sub->setNewPage(true);
    sub->report().setCursor(&cursor);
    sub->report().detailBand().setHeight(20);
    sub->report().detailBand().add<ReportDataText>("S", "S")->setGeometry(0, 0, 100, 20);
    band.add<ReportLabel>("After", "After")->setGeometry(0, 40, 100, 20);
    const ReportDocument& doc = report.render();

    QCOMPARE(doc.pageCount(), int(pages.size()));
    for (int p = 0; p < doc.pageCount(); ++p) QCOMPARE(pageTexts(doc, p), pages[p]);
    if (rows > 0)
        QCOMPARE(findText(doc, 1, "S1")->rect.top(), ReportUnits::fromMm(6.35));
}

void TestReport::eventsChangeBandsAndText() {
    ReportRowsCursor rows(numberedRows(4));
    Report report;
    report.setCursor(&rows);
    int reportEvents = 0;
    report.setBeforePrint([&] { ++reportEvents; });
    ReportBand& detail = report.detailBand();
    detail.setHeight(20);
    auto* name = detail.add<ReportDataText>("Name", "NAME");
    name->setGeometry(0, 0, 100, 20);
    auto* value = detail.add<ReportDataText>("Value", "N");
    value->setGeometry(200, 0, 100, 20);
    value->setDisplayFormat("#,##0.00");
    QStringList seen;
    // Height, visibility and left edge are set anew for each row, so that one row's change does
    // not carry over to the next. The handler must also run for a band that is hidden: row 3 hides
    // it, and row 4 can show it again only because its handler is called. The list in seen proves
    // that the four calls came.
    detail.setBeforePrint([&] {
        const int n = rows.value("N").toInt();
        seen << rows.value("NAME").toString();
        detail.setHeight(n == 2 ? 50 : 20);
        detail.setVisible(n != 3);
        name->setLeft(n == 4 ? 30 : 0);
    });
    name->setOnGetText([](QString& t) { t = t.toUpper(); });
    const ReportDocument& doc = report.render();

    QCOMPARE(reportEvents, 1);
    QCOMPARE(seen, (QStringList{"Row 1", "Row 2", "Row 3", "Row 4"}));
    QCOMPARE(pageTexts(doc, 0), (QStringList{"ROW 1", "1.00", "ROW 2", "2.00", "ROW 4", "4.00"}));
    const double top = ReportUnits::fromMm(6.35);
    // Row 1 takes 20 px, row 2 takes 50 and the hidden row 3 none, which puts row 4 at 70.
    QCOMPARE(findText(doc, 0, "ROW 4")->rect.top(), top + 70);
    QCOMPARE(findText(doc, 0, "ROW 4")->rect.left(), top + 30);
}

// A file that cannot be loaded is reported by the return value, with no exception, and leaves a
// null image, for which no item reaches the page.
void TestReport::missingImageLeavesElementEmpty() {
    Report report;
    report.detailBand().setHeight(100);
    auto* image = report.detailBand().add<ReportImage>("Logo");
    image->setGeometry(0, 0, 100, 100);
    QVERIFY(!image->loadFile("/nonexistent/logo.bmp"));
    QVERIFY(image->image().isNull());
    report.render();
    QCOMPARE(report.pageCount(), 1);
    QVERIFY(report.document().pages[0].items.empty());

    // The picture is 10 by 20 in a box of 100 by 100. The height is the tighter side, 100 / 20 = 5
    // times, so it is drawn 50 by 100.
    QImage red(10, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    image->setImage(red);
    const ReportDocument& doc = report.render();
    QCOMPARE(doc.pages[0].items.size(), size_t(1));
    // Proportions kept, centred in the box.
    QCOMPARE(doc.pages[0].items[0].rect.size(), QSizeF(50, 100));
}

// Rendering moves through the records of a live table that others may be using. Afterwards the
// current record must be the one from before, and the table's controls must be enabled again,
// after an error too.
void TestReport::datasetPipeline() {
    MemTable table;
    table.addField("DRIVER", ColumnType::Text, 20);
    table.addField("DAY", ColumnType::Integer);
    table.open();
    table.appendRecord({"Ann", 1});
    table.appendRecord({"Ann", 2});
    table.appendRecord({"Bob", 3});
    // Leaves the table on record 2, away from either end, so that a render that stops on the first
    // or last record is noticed below.
    table.first();
    table.next();  // the user's current row
    ReportDatasetCursor cursor(table);
    Report report;
    report.setCursor(&cursor);
    ReportGroup& group = report.addGroup("DRIVER");
    group.header().setHeight(20);
    group.header().add<ReportDataText>("G", "DRIVER")->setGeometry(0, 0, 100, 20);
    group.footer().setHeight(20);
    auto* last = group.footer().add<ReportDataText>("Last", "DAY");
    last->setGeometry(0, 0, 100, 20);
    last->setOnGetText([](QString& t) { t = "last " + t; });
    report.detailBand().setHeight(20);
    report.detailBand().add<ReportDataText>("D", "DAY")->setGeometry(0, 0, 100, 20);
    QStringList seen;
    // Asks the table and not the cursor, so it checks that the table itself stands on the record
    // being printed when a handler runs.
    report.detailBand().setBeforePrint([&] { seen << table.value("DRIVER").toString(); });
    const ReportDocument& doc = report.render();

    QCOMPARE(pageTexts(doc, 0), (QStringList{"Ann", "1", "2", "last 2", "Bob", "3", "last 3"}));
    QCOMPARE(seen, (QStringList{"Ann", "Ann", "Bob"}));
    QCOMPARE(table.recNo(), 2);
    QVERIFY(!table.controlsDisabled());

    // A misspelt field is an error, not a blank column.
    report.detailBand().add<ReportDataText>("Bad", "NO_SUCH_FIELD")->setGeometry(200, 0, 100, 20);
    QVERIFY_THROWS_EXCEPTION(RavloError, report.render());
    QVERIFY(!table.controlsDisabled());

    // A closed table is opened by the render and stays open. The misspelt field is still in the
    // band, but while hidden it raises no error.
    table.close();
    report.detailBand().element("Bad")->setVisible(false);
    report.render();
    QVERIFY(table.isActive());
    QCOMPARE(report.document().pageCount(), 1);
}

void TestReport::displayFormats_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    const QDateTime noon(QDate(2026, 7, 4), QTime(12, 30, 5));
    QTest::newRow("null") << QVariant() << "0.00"
                          << "";
    QTest::newRow("date") << QVariant(QDateTime(QDate(2026, 7, 4), QTime(0, 0))) << ""
                          << "07/04/2026";
    QTest::newRow("date and time") << QVariant(noon) << ""
                                   << "07/04/2026 12:30:05";
    QTest::newRow("date pattern") << QVariant(noon) << "MMMM d, yyyy"
                                  << "July 4, 2026";
    QTest::newRow("two places") << QVariant(2.006) << "0.00"
                                << "2.01";
    QTest::newRow("thousands") << QVariant(1234567) << "#,##0"
                               << "1,234,567";
    QTest::newRow("no separator") << QVariant(-1234.5) << "0.0"
                                  << "-1234.5";
    // Text is not turned into a number even when it looks like one and a number format is set, so
    // the leading zeros of a code survive.
    QTest::newRow("text as is") << QVariant("00123") << "0.00"
                                << "00123";
}

void TestReport::displayFormats() {
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(ReportDataText::formatValue(value, format), text);
}

void TestReport::overlappingTextsAreFound_data() {
    // A bold caption at 0,0 (120 wide) and a second text: what the report
    // tests' check makes of them.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("overlap");
    const QString longCaption = QStringLiteral("Post Accident Alcohol Testing not done");
    const int left = Qt::AlignLeft | Qt::AlignTop;
    // The caption's box ends at 120, before the value at 130, so the boxes do not meet. It is the
    // printed text, longer than its box, that runs into the value.
    QTest::newRow("caption runs into its value")
        << longCaption << "Yes" << QRectF(130, 0, 60, 14) << left << true;
    QTest::newRow("value beside a caption that fits")
        << "Fatal"
        << "Yes" << QRectF(130, 0, 60, 14) << left << false;
    QTest::newRow("heading printed over a value")
        << longCaption << "Location of Accident" << QRectF(40, 4, 200, 14) << left << true;
    // The boxes share 3 px (11 to 14), yet the lines count as apart: lines set this tightly must
    // not be reported.
    QTest::newRow("next line, set tightly")
        << longCaption << "Alcohol Result" << QRectF(0, 11, 300, 14) << left << false;
    QTest::newRow("right-aligned text reaching back")
        << "Fatal" << longCaption << QRectF(100, 0, 40, 14) << int(Qt::AlignRight | Qt::AlignTop)
        << true;
    QTest::newRow("blanks before a text are no ink")
        << "Fatal" << QString(20, ' ') + "Yes" << QRectF(0, 0, 200, 14) << left << false;
}

void TestReport::overlappingTextsAreFound() {
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QRectF, rect);
    QFETCH(int, alignment);
    QFETCH(bool, overlap);
    Report report;
    ReportBand& band = report.detailBand();
    band.setHeight(40);
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPointSizeF(8);
    bold.setBold(true);
    auto* a = band.add<ReportLabel>("A", caption);
    a->setGeometry(0, 0, 120, 14);
    a->setFont(bold);
    auto* b = band.add<ReportLabel>("B", text);
    b->setGeometry(rect.left(), rect.top(), rect.width(), rect.height());
    b->setAlignment(Qt::Alignment(alignment));
    const QStringList faults = ReportOverlap::Faults(report.render());
    QVERIFY2(faults.isEmpty() != overlap, qPrintable(faults.join("; ")));
}

void TestReport::headingsAndBarsKeepApart_data() {
    // Two bold headings side by side, or a grey bar below a box: how far
    // apart they stand, and whether the check finds them run together.
    QTest::addColumn<bool>("bar");
    // Gaps are in px at 96 dpi: 2 pt are 2.67 px and 4 pt are 5.33, so the rows use 2.7 and 5.4. A
    // negative gap moves the bar up into the box.
    QTest::addColumn<double>("gap");
    QTest::addColumn<bool>("fault");
    QTest::newRow("headings 2 pt apart") << false << 2.7 << true;
    QTest::newRow("headings touching") << false << 0.0 << true;
    QTest::newRow("headings 4 pt apart") << false << 5.4 << false;
    QTest::newRow("bar against the box above") << true << 0.0 << true;
    QTest::newRow("bar 4 pt below the box") << true << 5.4 << false;
    QTest::newRow("bar inside its box") << true << -30.0 << false;
}

void TestReport::headingsAndBarsKeepApart() {
    QFETCH(bool, bar);
    QFETCH(double, gap);
    QFETCH(bool, fault);
    Report report;
    ReportBand& band = report.detailBand();
    band.setHeight(200);
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPointSizeF(7);
    bold.setBold(true);
    if (bar) {
        auto* box = band.add<ReportShape>();
        box->setGeometry(0, 0, 700, 60);
        auto* grey = band.add<ReportShape>();
        grey->setBrush(QColor(225, 225, 225));
        // The box ends at 60, so the bar starts at 60 + gap. With -30 it covers 30 to 50 and is
        // also drawn in by 10 px on each side, 10 to 690 of 700, so that it lies wholly inside.
        grey->setGeometry(gap < 0 ? 10 : 0, 60 + gap, gap < 0 ? 680 : 700, 20);
    } else {
        auto* a = band.add<ReportLabel>("A", QStringLiteral("Date and Time of"));
        a->setGeometry(0, 0, 88, 14);
        a->setFont(bold);
        // Where the first heading's ink ends, measured as the check does.
        const ReportDocument alone = report.render();
        // The report is rendered again further down, so the document and its first text are
        // copied, not referred to. The ink is measured from the text's own left edge, since B is
        // placed in band coordinates and A stands at 0 there.
        const ReportItem first = alone.textItems(0).at(0);
        const double right = ReportOverlap::DrawnBox(first).right() - first.rect.left();
        auto* b = band.add<ReportLabel>("B", QStringLiteral("Street Address"));
        b->setGeometry(right + gap, 0, 150, 14);
        b->setFont(bold);
    }
    const QStringList faults = ReportOverlap::Faults(report.render());
    QVERIFY2(faults.isEmpty() != fault, qPrintable(faults.join("; ")));
}

// QTEST_MAIN supplies main() with the application object that fonts need. The moc output is
// included because the class is declared in a source file.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
