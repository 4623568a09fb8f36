#pragma once

#include <QImage>

#include "platform/report/ReportElement.h"

// A picture from a file or from memory. A file that cannot be read leaves the
// element empty: a missing logo must not stop a report.
class ReportImage : public ReportElement {
public:
    using ReportElement::ReportElement;
    // Returns whether the picture was read.
    bool loadFile(const QString& fileName);
    void setImage(const QImage& image) { m_image = image; }
    const QImage& image() const { return m_image; }
    void clear() { m_image = QImage(); }
    // Scale to the whole box instead of keeping the picture's proportions.
    void setStretchToFit(bool on) { m_stretch = on; }

    ElementLayout layout(ReportContext&) override;

private:
    QImage m_image;
    bool m_stretch = false;
};
