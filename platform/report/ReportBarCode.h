#pragma once

#include "platform/report/ReportElement.h"

// A Code 128 bar code (with its check symbol) filling the element's box, the
// data printed below the bars unless switched off.
class ReportBarCode : public ReportElement {
public:
    explicit ReportBarCode(QString name = {}, QString data = {})
        : ReportElement(std::move(name)), m_data(std::move(data)) {}
    const QString& data() const { return m_data; }
    void setData(const QString& data) { m_data = data; }
    void setShowText(bool on) { m_showText = on; }

    // Bars as runs of modules from the left: true for a dark module. Throws
    // RavloError when the data cannot be encoded.
    static std::vector<bool> modules(const QString& data);

    ElementLayout layout(ReportContext& ctx) override;

private:
    QString m_data;
    bool m_showText = true;
    // The bars of the data last laid out: a footer's bar code is laid out on
    // every page with the same data, and encoding it each time cost more than
    // the rest of the page's layout.
    QString m_encodedData;
    std::vector<bool> m_encoded;
};
