#pragma once

#include <functional>

#include "platform/report/ReportElement.h"

// The common part of every element that prints text: alignment, word wrap,
// stretching and the get-text event, which may change the text just before it
// is printed.
class ReportTextElement : public ReportElement {
public:
    using GetText = std::function<void(QString& text)>;
    using ReportElement::ReportElement;

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a) { m_alignment = a; }
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on) { m_wordWrap = on; }
    void setStretch(bool on) { m_stretch = on; }
    bool stretches() const override { return m_stretch; }
    void setOnGetText(GetText handler) { m_getText = std::move(handler); }

    // The text as it would print now.
    QString printedText(ReportContext& ctx) const;
    ElementLayout layout(ReportContext& ctx) override;

protected:
    virtual QString text(ReportContext& ctx) const = 0;
    // A text known only when every page is laid out.
    virtual PageVariable pageVariable() const { return PageVariable::None; }

private:
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_wordWrap = false;
    bool m_stretch = false;
    GetText m_getText;
};
