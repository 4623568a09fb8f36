#include "ReportOverlap.h"

#include <QTest>

#include "platform/report/ReportDocument.h"

namespace ReportOverlap {

QRectF DrawnBox(const ReportItem& item) {
    const QString& t = item.text;
    qsizetype first = 0;
    while (first < t.size() && t.at(first).isSpace()) ++first;
    qsizetype end = t.size();
    while (end > first && t.at(end - 1).isSpace()) --end;
    if (first == end)
        return {};
    const double whole = ReportText::textWidth(item.font, t);
    const double lead = ReportText::textWidth(item.font, t.left(first));
    const double ink = ReportText::textWidth(item.font, t.mid(first, end - first));
    const double height = ReportText::lineHeight(item.font);
    const QRectF& r = item.rect;
    double x = r.left();
    if (item.alignment & Qt::AlignRight)
        x = r.right() - whole;
    else if (item.alignment & Qt::AlignHCenter)
        x = r.center().x() - whole / 2;
    double y = r.top();
    if (item.alignment & Qt::AlignBottom)
        y = r.bottom() - height;
    else if (item.alignment & Qt::AlignVCenter)
        y = r.center().y() - height / 2;
    return QRectF(x + lead, y, ink, height);
}

namespace {

// Texts on one line closer than this touch (a caption and its value stand a
// blank apart, some 2.5 pt).
constexpr double kLeastGap = 1.5;
// Two headings (bold) on one line closer than this read as one heading: they
// need more than a blank between them (3 pt).
constexpr double kLeastHeadingGap = 4.0;
// Shapes this close touch (a pen's width, and half of it on either side).
constexpr double kTouch = 1.5;

// Whether two texts stand on one line: they share most of the lower one's height.
bool oneLine(const QRectF& a, const QRectF& b) {
    const double shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return shared >= 0.4 * std::min(a.height(), b.height());
}

bool holds(const QRectF& outer, const QRectF& inner) {
    return outer.adjusted(-kTouch, -kTouch, kTouch, kTouch).contains(inner);
}

// A filled shape (a bar) that touches an outlined box it neither holds nor
// lies in: a bar against the header's box.
void shapeFaults(QStringList& faults, int page, const ReportPage& items) {
    std::vector<const ReportItem*> shapes;
    for (const ReportItem& item : items.items)
        if (item.kind == ReportItem::Rect || item.kind == ReportItem::RoundRect)
            shapes.push_back(&item);
    for (const ReportItem* bar : shapes) {
        if (bar->brush.style() == Qt::NoBrush)
            continue;
        for (const ReportItem* other : shapes) {
            // Filled shapes side by side are one drawing (a bar code's bars).
            if (other->brush.style() != Qt::NoBrush || other->pen.style() == Qt::NoPen ||
                holds(bar->rect, other->rect) || holds(other->rect, bar->rect))
                continue;
            if (!bar->rect.adjusted(-kTouch, -kTouch, kTouch, kTouch).intersects(other->rect))
                continue;
            faults << QStringLiteral("page %1: a bar at %2,%3 touches a box at %4,%5 (%6 x %7)")
                          .arg(page + 1)
                          .arg(qRound(bar->rect.left()))
                          .arg(qRound(bar->rect.top()))
                          .arg(qRound(other->rect.left()))
                          .arg(qRound(other->rect.top()))
                          .arg(qRound(other->rect.width()))
                          .arg(qRound(other->rect.height()));
        }
    }
}

}  // namespace

QStringList Faults(const ReportDocument& doc) {
    QStringList faults;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const std::vector<ReportItem> items = doc.textItems(p);
        std::vector<QRectF> boxes;
        boxes.reserve(items.size());
        for (const ReportItem& item : items) boxes.push_back(DrawnBox(item));
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j) {
                const QRectF& a = boxes[i];
                const QRectF& b = boxes[j];
                if (a.isEmpty() || b.isEmpty() || !oneLine(a, b))
                    continue;
                // Lines set a little tighter than their fonts' height share a
                // sliver and do not stand on one line; texts over each other,
                // or side by side with less than a small gap, do.
                const double gap = std::max(a.left(), b.left()) - std::min(a.right(), b.right());
                const QString what =
                    gap < 0 && -gap >= 1.0 ? QStringLiteral("over") : QStringLiteral("runs into");
                const bool headings = items[i].font.bold() && items[j].font.bold();
                if (gap >= (headings ? kLeastHeadingGap : kLeastGap))
                    continue;
                const bool aFirst = a.left() <= b.left();
                QString fault = QStringLiteral("page %1: \"%2\" %3 \"%4\"")
                                    .arg(p + 1)
                                    .arg(items[aFirst ? i : j].text.trimmed(), what,
                                         items[aFirst ? j : i].text.trimmed());
                if (gap >= 0)
                    fault +=
                        QStringLiteral(" (%1 pt apart)").arg(ReportUnits::toPoints(gap), 0, 'f', 1);
                faults << fault;
            }
        shapeFaults(faults, p, doc.pages[size_t(p)]);
    }
    return faults;
}

void Check(const ReportDocument& doc, const QString& name) {
    const QStringList faults = Faults(doc);
    if (faults.isEmpty())
        return;
    const QString message = name + QStringLiteral(": texts drawn over each other: ") +
                            faults.mid(0, 8).join(QStringLiteral("; ")) +
                            (faults.size() > 8 ? QStringLiteral(" ...") : QString());
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

}  // namespace ReportOverlap
