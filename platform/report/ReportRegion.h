#pragma once

#include "platform/report/ReportElement.h"

// Elements that are shown, hidden and moved together. Child positions are
// relative to the region; the region stretches with its content and takes no
// room while hidden, so the elements below it close up.
class ReportRegion : public ReportElement, public ReportElementOwner {
public:
    using ReportElement::ReportElement;

    bool stretches() const override { return true; }
    ElementLayout layout(ReportContext& ctx) override {
        return layoutElements(elements(), height(), ctx);
    }
};
