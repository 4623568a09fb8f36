#pragma once

#include "platform/report/ReportElement.h"

// Elements that are shown, hidden and moved together. Child positions are
// relative to the region; the region stretches with its content and takes no
// room while hidden, so the elements below it close up.
class ReportRegion : public ReportElement, public ReportElementOwner {
public:
    using ReportElement::ReportElement;

    // Moves the whole region to the next page rather than cutting it, unless
    // it is taller than a page.
    void setKeepTogether(bool on) { m_keepTogether = on; }

    bool stretches() const override { return true; }
    ElementLayout layout(ReportContext& ctx) override {
        ElementLayout l = layoutElements(elements(), height(), ctx);
        if (m_keepTogether && l.height > 0) {
            // An undrawn box over the whole region: a page is never cut
            // through an item, so it is not cut through the region either.
            ReportItem keep;
            keep.kind = ReportItem::Rect;
            keep.pen = QPen(Qt::NoPen);
            keep.rect = QRectF(0, 0, width(), l.height);
            l.items.insert(l.items.begin(), keep);
        }
        return l;
    }

private:
    bool m_keepTogether = false;
};
