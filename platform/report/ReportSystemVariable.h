#pragma once

#include "platform/report/ReportTextElement.h"

// Print date and time, and the page texts that need the finished page count.
class ReportSystemVariable : public ReportTextElement {
public:
    enum Kind { PrintDate, PrintTime, PrintDateTime, PageNumber, PageCount, PageNofM };
    explicit ReportSystemVariable(QString name = {}, Kind kind = PageNofM)
        : ReportTextElement(std::move(name)), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    // Dates: a date pattern. Page texts: "[Page]" and "[Pages]" stand for the
    // page number and count ("Page [Page] of [Pages]" by default).
    void setDisplayFormat(const QString& format) { m_format = format; }

    // The page text of template for page n of m.
    static QString pageText(const QString& templ, int n, int m);

protected:
    QString text(ReportContext& ctx) const override;
    PageVariable pageVariable() const override;

private:
    Kind m_kind;
    QString m_format;
};
