#include "platform/report/Report.h"

#include <algorithm>

#include "platform/io/RavloError.h"
#include "platform/report/ReportCursor.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/ReportSystemVariable.h"

class Report::BandSink {
public:
    virtual ~BandSink() = default;
    virtual void put(ElementLayout&& band, bool newPage) = 0;
    // Start the next band on a new page unless this one is still empty.
    virtual void breakPage() {}
    // Bands between begin and end move to the next page together when they do
    // not fit on the rest of this one.
    virtual void beginKeep() {}
    virtual void endKeep() {}
};

namespace {

constexpr double kEpsilon = 0.01;

// Cuts the items of a band at height avail (or higher, so that no line of
// text is cut through). Returns the part above the cut; band keeps the rest,
// moved up to start at 0.
ElementLayout splitBand(ElementLayout& band, double cut, bool keepWhole);

ElementLayout cutBand(ElementLayout& band, double avail, bool mayForce) {
    double cut = avail;
    for (bool changed = true; changed;) {
        changed = false;
        for (const ReportItem& item : band.items) {
            if (item.rect.top() >= cut - kEpsilon || item.rect.bottom() <= cut + kEpsilon)
                continue;
            double at = item.rect.top();
            for (double b : item.breaks)
                if (item.rect.top() + b <= cut + kEpsilon)
                    at = item.rect.top() + b;
            if (at < cut - kEpsilon) {
                cut = at;
                changed = true;
            }
        }
    }
    // Nothing fits: on an empty page keep whatever starts on it whole, else
    // leave the band for the next page.
    const bool force = cut <= kEpsilon;
    if (force && !mayForce)
        return {};
    return splitBand(band, force ? avail : cut, force);
}

// Splits a band at cut: items that start above it go to the part returned
// (a rich text crossing it is divided, unless keepWhole), the others stay in
// band, moved up.
ElementLayout splitBand(ElementLayout& band, double cut, bool keepWhole) {
    ElementLayout head;
    head.height = cut;
    ElementLayout rest;
    rest.height = std::max(0.0, band.height - cut);
    for (ReportItem& item : band.items) {
        const bool starts = item.rect.top() < cut - kEpsilon ||
                            (item.rect.top() <= kEpsilon && item.rect.height() <= kEpsilon);
        if (!starts) {
            item.moveBy(0, -cut);
            rest.items.push_back(std::move(item));
            continue;
        }
        if (item.rect.bottom() <= cut + kEpsilon || keepWhole ||
            item.kind != ReportItem::Document) {
            head.items.push_back(std::move(item));
            continue;
        }
        // A rich text continues below the cut.
        const double part = cut - item.rect.top();
        ReportItem tail = item;
        tail.rect = QRectF(item.rect.left(), 0, item.rect.width(), item.rect.height() - part);
        tail.docOffset += part;
        tail.breaks.clear();
        for (double b : item.breaks)
            if (b > part + kEpsilon)
                tail.breaks.push_back(b - part);
        item.rect.setHeight(part);
        item.breaks.clear();
        head.items.push_back(std::move(item));
        rest.items.push_back(std::move(tail));
    }
    band = std::move(rest);
    return head;
}

void addItems(ReportPage& page, ElementLayout&& band, double dx, double dy) {
    for (ReportItem& item : band.items) {
        item.moveBy(dx, dy);
        page.items.push_back(std::move(item));
    }
}

bool bandIsEmpty(const ReportBand& band) {
    return band.elements().empty() && band.height() <= 0;
}

class PageBuilder final : public Report::BandSink {
public:
    PageBuilder(Report& report, ReportContext& ctx, ReportDocument& doc, int& currentPage)
        : m_report(report),
          m_ctx(ctx),
          m_doc(doc),
          m_currentPage(currentPage),
          m_content(report.contentRect()) {}

    void put(ElementLayout&& band, bool newPage) override {
        if (m_keepDepth > 0) {
            m_kept.push_back({std::move(band), newPage, false});
            return;
        }
        place(std::move(band), newPage);
    }
    void breakPage() override {
        if (m_keepDepth > 0) {
            m_kept.push_back({{}, false, true});
            return;
        }
        if (m_open && !m_fresh)
            nextPage();
    }
    void beginKeep() override { ++m_keepDepth; }
    void endKeep() override {
        if (m_keepDepth == 0 || --m_keepDepth > 0)
            return;
        std::vector<Kept> kept = std::move(m_kept);
        m_kept.clear();
        double total = 0;
        for (const Kept& k : kept) total += k.band.height;
        ensureOpen();
        if (total > bottom() - m_y + kEpsilon && !m_fresh &&
            total <= bottom() - m_freshTop + kEpsilon)
            nextPage();
        for (Kept& k : kept) {
            if (k.pageBreak)
                breakPage();
            else
                place(std::move(k.band), k.newPage);
        }
    }

    void finish() {
        ensureOpen();
        closePage();
        // The second pass: totals are known now.
        const int count = m_doc.pageCount();
        for (int i = 0; i < count; ++i) {
            for (ReportItem& item : m_doc.pages[size_t(i)].items)
                if (item.pageVariable != PageVariable::None)
                    item.text = ReportSystemVariable::pageText(item.text, i + 1, count);
        }
    }

private:
    struct Kept {
        ElementLayout band;
        bool newPage;
        bool pageBreak;
    };

    double bottom() const { return m_content.bottom() - m_footerReserve; }

    void ensureOpen() {
        if (!m_open)
            openPage();
    }

    void openPage() {
        m_doc.pages.emplace_back();
        m_currentPage = m_doc.pageCount();
        m_open = true;
        m_y = m_content.top();
        ReportBand& footer = m_report.pageFooterBand();
        m_footerReserve = footer.isVisible() && !bandIsEmpty(footer) ? footer.height() : 0;
        ReportBand& header = m_report.pageHeaderBand();
        if (!bandIsEmpty(header) && header.prepare()) {
            ElementLayout l = header.layout(m_ctx);
            const double h = std::min(l.height, bottom() - m_y);
            addItems(m_doc.pages.back(), std::move(l), m_content.left(), m_y);
            m_y += h;
        }
        m_freshTop = m_y;
        m_fresh = true;
    }

    void closePage() {
        if (!m_open)
            return;
        ReportBand& footer = m_report.pageFooterBand();
        if (!bandIsEmpty(footer) && footer.prepare()) {
            ElementLayout l = footer.layout(m_ctx);
            const double top = m_content.bottom() - l.height;
            addItems(m_doc.pages.back(), std::move(l), m_content.left(), top);
        }
        m_open = false;
    }

    void nextPage() {
        closePage();
        openPage();
    }

    void place(ElementLayout&& band, bool newPage) {
        ensureOpen();
        if (newPage && !m_fresh)
            nextPage();
        // Elements that start a new page (a sub-report) divide the band.
        for (;;) {
            auto mark = std::min_element(
                band.items.begin(), band.items.end(), [](const ReportItem& a, const ReportItem& b) {
                    return (a.kind == ReportItem::PageBreak ? a.rect.top() : 1e18) <
                           (b.kind == ReportItem::PageBreak ? b.rect.top() : 1e18);
                });
            if (mark == band.items.end() || mark->kind != ReportItem::PageBreak)
                break;
            const double at = mark->rect.top();
            band.items.erase(mark);
            ElementLayout head = splitBand(band, at, false);
            placeFlowing(std::move(head));
            if (!m_fresh)
                nextPage();
        }
        placeFlowing(std::move(band));
    }

    void placeFlowing(ElementLayout&& band) {
        for (;;) {
            const double avail = bottom() - m_y;
            if (band.height <= avail + kEpsilon) {
                const double h = band.height;
                if (h > kEpsilon || !band.items.empty())
                    m_fresh = false;
                addItems(m_doc.pages.back(), std::move(band), m_content.left(), m_y);
                m_y += h;
                return;
            }
            // A band moves whole to the next page; a band taller than a page
            // is cut, starting on this one.
            if (avail < 1 && m_fresh)
                throw RavloError(QStringLiteral(
                    "The page header and footer of the report leave no room for its other bands."));
            if (avail < 1 || (!m_fresh && band.height <= bottom() - m_freshTop + kEpsilon)) {
                nextPage();
                continue;
            }
            ElementLayout head = cutBand(band, avail, m_fresh);
            if (!head.items.empty()) {
                addItems(m_doc.pages.back(), std::move(head), m_content.left(), m_y);
                m_fresh = false;
            }
            nextPage();
        }
    }

    Report& m_report;
    ReportContext& m_ctx;
    ReportDocument& m_doc;
    int& m_currentPage;
    QRectF m_content;
    bool m_open = false;
    bool m_fresh = true;
    double m_y = 0;
    double m_freshTop = 0;
    double m_footerReserve = 0;
    int m_keepDepth = 0;
    std::vector<Kept> m_kept;
};

// Bands one below the other, for a sub-report.
class StripBuilder final : public Report::BandSink {
public:
    void put(ElementLayout&& band, bool) override {
        for (ReportItem& item : band.items) {
            item.moveBy(0, strip.height);
            strip.items.push_back(std::move(item));
        }
        strip.height += band.height;
    }
    ElementLayout strip;
};

}  // namespace

Report::Report() = default;
Report::~Report() = default;

QSizeF Report::pagePixels() const {
    QSizeF mm = m_pageSize.size(QPageSize::Millimeter);
    if (m_orientation == Landscape)
        mm.transpose();
    return QSizeF(ReportUnits::fromMm(mm.width()), ReportUnits::fromMm(mm.height()));
}

QRectF Report::contentRect() const {
    const QSizeF page = pagePixels();
    const double l = ReportUnits::fromMm(m_marginsMm.left());
    const double t = ReportUnits::fromMm(m_marginsMm.top());
    const double r = ReportUnits::fromMm(m_marginsMm.right());
    const double b = ReportUnits::fromMm(m_marginsMm.bottom());
    return QRectF(l, t, page.width() - l - r, page.height() - t - b);
}

ReportGroup& Report::addGroup(const QString& breakField) {
    m_groups.push_back(std::make_unique<ReportGroup>(breakField));
    return *m_groups.back();
}

ReportGroup& Report::addGroup(ReportGroup::Expression expression) {
    m_groups.push_back(std::make_unique<ReportGroup>(std::move(expression)));
    return *m_groups.back();
}

ReportElement* Report::element(const QString& name) const {
    std::vector<const ReportBand*> bands{&m_title, &m_pageHeader, &m_detail, &m_summary,
                                         &m_pageFooter};
    for (const auto& g : m_groups) {
        bands.push_back(&g->header());
        bands.push_back(&g->footer());
    }
    for (const ReportBand* b : bands)
        if (ReportElement* e = b->element(name))
            return e;
    return nullptr;
}

bool Report::printBand(ReportBand& band, BandSink& sink, ReportContext& ctx) {
    if (bandIsEmpty(band) || !band.prepare())
        return false;
    sink.put(band.layout(ctx), band.newPage());
    return true;
}

void Report::runBands(BandSink& sink, ReportContext& ctx) {
    ctx.cursor = m_cursor;
    for (const auto& g : m_groups) g->reset();
    printBand(m_title, sink, ctx);
    if (!m_cursor) {
        printBand(m_detail, sink, ctx);
        printBand(m_summary, sink, ctx);
        return;
    }
    ReportCursor& cur = *m_cursor;
    struct Walk {
        ReportCursor& c;
        explicit Walk(ReportCursor& cursor) : c(cursor) { c.beginWalk(); }
        ~Walk() {
            // Restoring the cursor's position is a courtesy; it must not
            // replace the error that may be unwinding.
            try {
                c.endWalk();
            } catch (...) {
            }
        }
    } walk(cur);
    const size_t levels = m_groups.size();
    std::vector<QVariant> values(levels);
    size_t startLevel = 0;
    bool firstRecord = true;
    for (cur.first(); !cur.eof();) {
        int keeps = 0;
        for (size_t g = startLevel; g < levels; ++g) {
            ReportGroup& group = *m_groups[g];
            group.start();
            if (group.newPage() && !firstRecord)
                sink.breakPage();
            // The header stays with the first record; the whole group when asked.
            sink.beginKeep();
            ++keeps;
            if (group.keepTogether())
                sink.beginKeep();
            printBand(group.header(), sink, ctx);
        }
        for (const auto& g : m_groups) g->countRecord();
        printBand(m_detail, sink, ctx);
        for (; keeps > 0; --keeps) sink.endKeep();

        for (size_t g = 0; g < levels; ++g) values[g] = m_groups[g]->value(cur);
        cur.next();
        size_t breakLevel = levels;
        if (cur.eof()) {
            breakLevel = 0;
        } else {
            for (size_t g = 0; g < levels; ++g) {
                if (!ReportGroup::sameValue(values[g], m_groups[g]->value(cur))) {
                    breakLevel = g;
                    break;
                }
            }
        }
        if (breakLevel < levels) {
            // Footers see the last record of their group.
            cur.prior();
            for (size_t g = levels; g-- > breakLevel;) {
                printBand(m_groups[g]->footer(), sink, ctx);
                if (m_groups[g]->keepTogether())
                    sink.endKeep();
            }
            cur.next();
        }
        startLevel = breakLevel;
        firstRecord = false;
    }
    printBand(m_summary, sink, ctx);
}

const ReportDocument& Report::render() {
    if (m_beforePrint)
        m_beforePrint();
    ReportDocument doc;
    doc.pageSize = pagePixels();
    doc.title = m_titleText;
    ReportContext ctx;
    ctx.printDateTime = m_printDateTime.isValid() ? m_printDateTime : QDateTime::currentDateTime();
    PageBuilder builder(*this, ctx, doc, m_currentPage);
    try {
        runBands(builder, ctx);
        builder.finish();
    } catch (...) {
        m_currentPage = 0;
        throw;
    }
    m_currentPage = 0;
    m_document = std::move(doc);
    return m_document;
}

ElementLayout Report::renderStrip(const QDateTime& printDateTime) {
    if (m_beforePrint)
        m_beforePrint();
    if (m_cursor && m_skipWhenEmpty) {
        m_cursor->first();
        if (m_cursor->eof())
            return {};
    }
    ReportContext ctx;
    ctx.printDateTime = printDateTime;
    StripBuilder builder;
    runBands(builder, ctx);
    return std::move(builder.strip);
}

void Report::print() {
    std::unique_ptr<ReportDevice> device = ReportDevice::create(m_output.deviceType);
    render();
    device->write(m_document, m_output);
}
