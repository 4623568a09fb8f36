#pragma once

#include "platform/report/ReportLabel.h"

// Plain text of many lines, wrapped to the element's width; the element grows
// to hold every line and continues on the next page when the band is taller
// than a page.
class ReportMemo : public ReportLabel {
public:
    explicit ReportMemo(QString name = {}, QString text = {})
        : ReportLabel(std::move(name), std::move(text)) {
        setWordWrap(true);
        setStretch(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
};
