#pragma once

#include <functional>

#include "platform/report/ReportElement.h"

// A horizontal strip of the report printed at a fixed moment: once (title,
// summary), per page (page header and footer), per group, or per record
// (detail). The before-print event runs each time, before the band is laid
// out, so it may change the band's height and its elements.
class ReportBand : public ReportElementOwner {
public:
    enum Type { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
    explicit ReportBand(Type type, double height = 0) : m_type(type), m_height(height) {}
    ReportBand(const ReportBand&) = delete;
    ReportBand& operator=(const ReportBand&) = delete;

    Type type() const { return m_type; }
    double height() const { return m_height; }
    void setHeight(double h) { m_height = h; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    // Start the band on a new page (summary, a second table).
    bool newPage() const { return m_newPage; }
    void setNewPage(bool on) { m_newPage = on; }
    void setBeforePrint(std::function<void()> handler) { m_beforePrint = std::move(handler); }

    // Runs the before-print event; false when the band is hidden afterwards.
    bool prepare() {
        if (m_beforePrint)
            m_beforePrint();
        return m_visible;
    }
    ElementLayout layout(ReportContext& ctx) const {
        return layoutElements(elements(), m_height, ctx);
    }

private:
    Type m_type;
    double m_height;
    bool m_visible = true;
    bool m_newPage = false;
    std::function<void()> m_beforePrint;
};
