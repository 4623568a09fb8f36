#pragma once

#include <QDateTime>
#include <QMarginsF>
#include <QPageSize>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/ReportBand.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportOutputSettings.h"

class ReportCursor;

// A band report built in code. Rendering lays the bands out once into
// finished pages (a second pass fills in "page n of m"); every output device
// then paints or walks those pages.
//
// Order of printing: title on the first page; per record the group headers
// that start, the detail band and the group footers that end; the summary
// after the last record. Page header and footer frame every page. Without a
// cursor the detail band prints once.
class Report {
public:
    enum Orientation { Portrait, Landscape };
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Page: US Letter, 6.35 mm margins, portrait unless set.
    void setPageSize(const QPageSize& size) { m_pageSize = size; }
    const QPageSize& pageSize() const { return m_pageSize; }
    void setOrientation(Orientation o) { m_orientation = o; }
    Orientation orientation() const { return m_orientation; }
    void setMarginsMm(const QMarginsF& mm) { m_marginsMm = mm; }
    const QMarginsF& marginsMm() const { return m_marginsMm; }
    QSizeF pagePixels() const;
    QRectF contentRect() const;

    ReportBand& titleBand() { return m_title; }
    ReportBand& pageHeaderBand() { return m_pageHeader; }
    ReportBand& detailBand() { return m_detail; }
    ReportBand& summaryBand() { return m_summary; }
    ReportBand& pageFooterBand() { return m_pageFooter; }
    // Groups nest in the order added, the first outermost.
    ReportGroup& addGroup(const QString& breakField);
    ReportGroup& addGroup(ReportGroup::Expression expression);
    const std::vector<std::unique_ptr<ReportGroup>>& groups() const { return m_groups; }
    // The element of that name in any band, or null.
    ReportElement* element(const QString& name) const;

    // The report's data; not owned. The detail band prints once per record.
    void setCursor(ReportCursor* cursor) { m_cursor = cursor; }
    ReportCursor* cursor() const { return m_cursor; }
    // As a sub-report: print nothing at all when the cursor has no records
    // (the default for sub-reports).
    void setSkipWhenNoRecords(bool on) { m_skipWhenEmpty = on; }
    bool skipWhenNoRecords() const { return m_skipWhenEmpty; }

    void setTitle(const QString& title) { m_titleText = title; }
    const QString& title() const { return m_titleText; }
    // Runs once at the start of every rendering.
    void setBeforePrint(std::function<void()> handler) { m_beforePrint = std::move(handler); }
    // Fixes the printed date and time (current time when unset).
    void setPrintDateTime(const QDateTime& dt) { m_printDateTime = dt; }

    ReportOutputSettings& output() { return m_output; }
    const ReportOutputSettings& output() const { return m_output; }

    // Lays out every page again and keeps the result.
    const ReportDocument& render();
    const ReportDocument& document() const { return m_document; }
    // Pages of the last rendering (or printing).
    int pageCount() const { return m_document.pageCount(); }
    // The page being laid out, from 1, while rendering.
    int currentPage() const { return m_currentPage; }
    // Renders and sends the pages to the device named in output(); throws
    // RavloError when the output cannot be written.
    void print();

    // The bands laid out one below the other without pages, as a sub-report
    // prints inside its parent's band.
    ElementLayout renderStrip(const QDateTime& printDateTime);

    // Receives the laid-out bands in print order (pages or a strip).
    class BandSink;

private:
    void runBands(BandSink& sink, ReportContext& ctx);
    bool printBand(ReportBand& band, BandSink& sink, ReportContext& ctx);

    QPageSize m_pageSize{QPageSize::Letter};
    Orientation m_orientation = Portrait;
    QMarginsF m_marginsMm{6.35, 6.35, 6.35, 6.35};
    ReportBand m_title{ReportBand::Title};
    ReportBand m_pageHeader{ReportBand::PageHeader};
    ReportBand m_detail{ReportBand::Detail};
    ReportBand m_summary{ReportBand::Summary};
    ReportBand m_pageFooter{ReportBand::PageFooter};
    std::vector<std::unique_ptr<ReportGroup>> m_groups;
    ReportCursor* m_cursor = nullptr;
    bool m_skipWhenEmpty = false;
    QString m_titleText;
    std::function<void()> m_beforePrint;
    QDateTime m_printDateTime;
    ReportOutputSettings m_output;
    ReportDocument m_document;
    int m_currentPage = 0;
};
