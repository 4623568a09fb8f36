#pragma once

#include "platform/report/Report.h"
#include "platform/report/ReportElement.h"

// A report of its own (bands, groups, its own cursor) printed inside a band.
// Its height is that of its content, so it stretches the band; it prints
// nothing when its cursor has no records, and collapses while hidden. Page
// header and footer of the inner report are not used.
class ReportSubReport : public ReportElement {
public:
    explicit ReportSubReport(QString name = {}) : ReportElement(std::move(name)) {
        m_report.setSkipWhenNoRecords(true);
    }
    Report& report() { return m_report; }
    // Start on a new page (when it prints anything).
    void setNewPage(bool on) { m_newPage = on; }

    bool stretches() const override { return true; }
    ElementLayout layout(ReportContext& ctx) override {
        ElementLayout strip = m_report.renderStrip(ctx.printDateTime);
        if (m_newPage && strip.height > 0) {
            ReportItem mark;
            mark.kind = ReportItem::PageBreak;
            strip.items.insert(strip.items.begin(), mark);
        }
        return strip;
    }

private:
    Report m_report;
    bool m_newPage = false;
};
