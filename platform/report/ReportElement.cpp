#include "platform/report/ReportElement.h"

#include <algorithm>

#include "platform/report/ReportRegion.h"
#include "platform/report/ReportSubReport.h"

ReportElement::ReportElement(QString name)
    : m_name(std::move(name)), m_font(QStringLiteral("Arial"), 10) {}

ReportElement::~ReportElement() = default;

void ReportElement::setGeometry(double left, double top, double width, double height) {
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

ElementLayout layoutElements(const ReportElements& elements, double designHeight,
                             ReportContext& ctx) {
    struct Placed {
        double designBottom;
        double bottom;
    };
    std::vector<const ReportElement*> order;
    order.reserve(elements.size());
    for (const auto& e : elements) order.push_back(e.get());
    std::stable_sort(
        order.begin(), order.end(),
        [](const ReportElement* a, const ReportElement* b) { return a->top() < b->top(); });

    ElementLayout out;
    std::vector<Placed> stretchers;
    double designLowest = 0, lowest = 0;
    bool anyStretch = false;
    for (const ReportElement* c : order) {
        auto* e = const_cast<ReportElement*>(c);
        // A hidden element that lies wholly below the band's (shortened)
        // height takes no part: counting it at its design place would make
        // the band shorter than what it prints.
        if (!e->isVisible() && e->top() >= designHeight)
            continue;
        // An element follows the nearest stretching element above it, which
        // itself has followed the ones above.
        double shift = 0;
        double nearest = -1;
        for (const Placed& p : stretchers) {
            if (p.designBottom > e->top() + 0.5 || p.designBottom < nearest)
                continue;
            const double s = p.bottom - p.designBottom;
            shift = p.designBottom > nearest ? s : std::max(shift, s);
            nearest = p.designBottom;
        }
        const double top = e->top() + shift;
        const bool stretch = e->stretches();
        anyStretch = anyStretch || stretch;
        double height = e->height();
        if (!e->isVisible()) {
            if (stretch)
                height = 0;
        } else {
            ElementLayout el = e->layout(ctx);
            if (stretch)
                height = el.height;
            for (ReportItem& item : el.items) {
                item.moveBy(e->left(), top);
                out.items.push_back(std::move(item));
            }
        }
        if (stretch)
            stretchers.push_back({e->top() + e->height(), top + height});
        designLowest = std::max(designLowest, e->top() + e->height());
        lowest = std::max(lowest, top + height);
    }
    out.height = designHeight;
    if (anyStretch)
        out.height = std::max(0.0, designHeight + lowest - designLowest);
    return out;
}

ReportElement* findElement(const ReportElements& elements, const QString& name) {
    for (const auto& e : elements) {
        if (e->name().compare(name, Qt::CaseInsensitive) == 0)
            return e.get();
        if (auto* region = dynamic_cast<ReportRegion*>(e.get())) {
            if (ReportElement* inner = findElement(region->elements(), name))
                return inner;
        }
        if (auto* sub = dynamic_cast<ReportSubReport*>(e.get())) {
            if (ReportElement* inner = sub->report().element(name))
                return inner;
        }
    }
    return nullptr;
}
