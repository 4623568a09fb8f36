#pragma once

#include "platform/report/ReportElement.h"

// Formatted notes (RTF, or plain text) wrapped to the element's width; grows
// like a memo and may continue on the next page between lines.
class ReportRichText : public ReportElement {
public:
    explicit ReportRichText(QString name = {}, QString text = {})
        : ReportElement(std::move(name)), m_text(std::move(text)) {}
    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    // The field whose value is the text, when the element is bound to data.
    void setField(const QString& field) { m_field = field; }
    void setStretch(bool on) { m_stretch = on; }
    bool stretches() const override { return m_stretch; }

    ElementLayout layout(ReportContext& ctx) override;

private:
    QString m_text;
    QString m_field;
    bool m_stretch = true;
};
