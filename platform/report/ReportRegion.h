#pragma once

#include "platform/report/ReportElement.h"

// Elements that are shown, hidden and moved together. Child positions are
// relative to the region; the region stretches with its content and takes no
// room while hidden, so the elements below it close up.
class ReportRegion : public ReportElement {
public:
    using ReportElement::ReportElement;

    template <class T, class... Args>
    T* add(Args&&... args) {
        auto e = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = e.get();
        m_elements.push_back(std::move(e));
        return raw;
    }
    const ReportElements& elements() const { return m_elements; }
    ReportElement* element(const QString& name) const { return findElement(m_elements, name); }

    bool stretches() const override { return true; }
    ElementLayout layout(ReportContext& ctx) override {
        return layoutElements(m_elements, height(), ctx);
    }

private:
    ReportElements m_elements;
};
