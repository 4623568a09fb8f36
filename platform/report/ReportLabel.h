#pragma once

#include "platform/report/ReportTextElement.h"

// Fixed text.
class ReportLabel : public ReportTextElement {
public:
    explicit ReportLabel(QString name = {}, QString caption = {})
        : ReportTextElement(std::move(name)), m_caption(std::move(caption)) {}
    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

protected:
    QString text(ReportContext&) const override { return m_caption; }

private:
    QString m_caption;
};
