#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QString>
#include <memory>
#include <vector>

#include "platform/report/ReportDocument.h"

class ReportCursor;

// What an element may read while it is laid out.
struct ReportContext {
    ReportCursor* cursor = nullptr;  // the data of the band being printed, if any
    QDateTime printDateTime;
};

// Items of an element or a band, relative to its top-left corner, and the
// height it takes.
struct ElementLayout {
    std::vector<ReportItem> items;
    double height = 0;
};

// A thing placed in a band, in pixels (1/96 inch) from the band's top-left
// corner. Position, size, font and visibility may change while the report
// prints (in band events), and take effect for the next band printed.
class ReportElement {
public:
    explicit ReportElement(QString name = {});
    virtual ~ReportElement();
    ReportElement(const ReportElement&) = delete;
    ReportElement& operator=(const ReportElement&) = delete;

    const QString& name() const { return m_name; }
    double left() const { return m_left; }
    double top() const { return m_top; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    void setLeft(double v) { m_left = v; }
    void setTop(double v) { m_top = v; }
    void setWidth(double v) { m_width = v; }
    void setHeight(double v) { m_height = v; }
    void setGeometry(double left, double top, double width, double height);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    const QFont& font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }

    // An element whose height follows its content; elements of the band
    // below it move with its bottom, and it takes no room while hidden.
    virtual bool stretches() const { return false; }
    // Items relative to the element's own top-left corner.
    virtual ElementLayout layout(ReportContext& ctx) = 0;

private:
    QString m_name;
    double m_left = 0, m_top = 0, m_width = 100, m_height = 20;
    bool m_visible = true;
    QFont m_font;
    QColor m_color = Qt::black;
};

using ReportElements = std::vector<std::unique_ptr<ReportElement>>;

ReportElement* findElement(const ReportElements& elements, const QString& name);

// Owns the elements of a band or a region.
class ReportElementOwner {
public:
    template <class T, class... Args>
    T* add(Args&&... args) {
        auto e = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = e.get();
        m_elements.push_back(std::move(e));
        return raw;
    }
    const ReportElements& elements() const { return m_elements; }
    // Searches regions and sub-reports too; null when no element has the name.
    ReportElement* element(const QString& name) const { return findElement(m_elements, name); }

private:
    ReportElements m_elements;
};

// Lays out elements that share one box (a band or a region) of designHeight:
// stretching elements push the elements that start below their designed
// bottom, and the box grows or shrinks by as much as its lowest content.
ElementLayout layoutElements(const ReportElements& elements, double designHeight,
                             ReportContext& ctx);
