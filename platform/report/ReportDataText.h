#pragma once

#include "platform/report/ReportTextElement.h"

// The value of one field of the band's data, shown through a display format.
class ReportDataText : public ReportTextElement {
public:
    explicit ReportDataText(QString name = {}, QString field = {})
        : ReportTextElement(std::move(name)), m_field(std::move(field)) {}
    const QString& field() const { return m_field; }
    void setField(const QString& field) { m_field = field; }
    // Dates and times: a date pattern ("MM/dd/yyyy", "h:mm AP"). Numbers: "0",
    // "0.00", "#,##0.00" (digits after the point, thousands separated when the
    // pattern has a comma). Empty: dates as users read them everywhere
    // ("MM/dd/yyyy", with the time when not midnight), others as they stand.
    const QString& displayFormat() const { return m_format; }
    void setDisplayFormat(const QString& format) { m_format = format; }

    static QString formatValue(const QVariant& value, const QString& format);

protected:
    QString text(ReportContext& ctx) const override;

private:
    QString m_field;
    QString m_format;
};
