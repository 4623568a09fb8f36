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

QStringList Faults(const ReportDocument& doc) {
    QStringList faults;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const std::vector<ReportItem> items = doc.textItems(p);
        std::vector<QRectF> boxes;
        boxes.reserve(items.size());
        for (const ReportItem& item : items) boxes.push_back(DrawnBox(item));
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j) {
                const QRectF both = boxes[i].intersected(boxes[j]);
                if (both.isEmpty())
                    continue;
                // Lines set a little tighter than their fonts' height share a
                // sliver; texts over each other share most of a line.
                const double lower = std::min(boxes[i].height(), boxes[j].height());
                if (both.width() < 1.0 || both.height() < 0.4 * lower)
                    continue;
                faults << QStringLiteral("page %1: \"%2\" over \"%3\"")
                              .arg(p + 1)
                              .arg(items[i].text.trimmed(), items[j].text.trimmed());
            }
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
