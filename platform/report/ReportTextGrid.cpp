#include "platform/report/ReportTextGrid.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kRowTolerance = 3.0;
constexpr double kColumnTolerance = 4.0;
}  // namespace

ReportTextGrid::ReportTextGrid(const ReportDocument& doc) {
    struct Pending {
        int page;
        std::vector<ReportItem> items;
    };
    std::vector<Pending> pages;
    std::vector<double> lefts;
    for (int p = 0; p < doc.pageCount(); ++p) {
        Pending pending{p, doc.textItems(p)};
        for (const ReportItem& item : pending.items) lefts.push_back(item.rect.left());
        pages.push_back(std::move(pending));
    }
    std::sort(lefts.begin(), lefts.end());
    for (double x : lefts)
        if (m_columns.empty() || x - m_columns.back() > kColumnTolerance)
            m_columns.push_back(x);
    auto columnOf = [this](double x) {
        auto it = std::upper_bound(m_columns.begin(), m_columns.end(), x + kColumnTolerance);
        return std::max(0, int(it - m_columns.begin()) - 1);
    };

    for (Pending& page : pages) {
        std::stable_sort(
            page.items.begin(), page.items.end(),
            [](const ReportItem& a, const ReportItem& b) { return a.rect.top() < b.rect.top(); });
        size_t first = m_rows.size();
        double rowTop = -1e9;
        for (const ReportItem& item : page.items) {
            if (m_rows.size() == first || item.rect.top() - rowTop > kRowTolerance) {
                m_rows.push_back({page.page, {}});
                rowTop = item.rect.top();
            }
            // Right- and centre-aligned texts start where their ink starts.
            double left = item.rect.left();
            if (!(item.alignment & Qt::AlignLeft) && item.rect.width() > 0) {
                const double w = ReportText::textWidth(item.font, item.text);
                if (item.alignment & Qt::AlignRight)
                    left = item.rect.right() - w;
                else if (item.alignment & Qt::AlignHCenter)
                    left = item.rect.center().x() - w / 2;
            }
            m_rows.back().cells.push_back({columnOf(item.rect.left()), left, item.text});
        }
        for (size_t r = first; r < m_rows.size(); ++r) {
            auto& cells = m_rows[r].cells;
            std::stable_sort(cells.begin(), cells.end(),
                             [](const Cell& a, const Cell& b) { return a.left < b.left; });
        }
    }
}

QStringList ReportTextGrid::rowTexts(const Row& row) const {
    QStringList out;
    for (const Cell& cell : row.cells) {
        while (out.size() <= cell.column) out << QString();
        QString& slot = out[cell.column];
        slot = slot.isEmpty() ? cell.text : slot + QChar(' ') + cell.text;
    }
    return out;
}
