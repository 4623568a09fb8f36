#include "platform/report/ReportSystemVariable.h"

QString ReportSystemVariable::pageText(const QString& templ, int n, int m) {
    QString t = templ;
    t.replace(QStringLiteral("[Pages]"), QString::number(m));
    t.replace(QStringLiteral("[Page]"), QString::number(n));
    return t;
}

PageVariable ReportSystemVariable::pageVariable() const {
    switch (m_kind) {
        case PageNumber:
            return PageVariable::PageNumber;
        case PageCount:
            return PageVariable::PageCount;
        case PageNofM:
            return PageVariable::PageNofM;
        default:
            return PageVariable::None;
    }
}

QString ReportSystemVariable::text(ReportContext& ctx) const {
    const QDateTime now =
        ctx.printDateTime.isValid() ? ctx.printDateTime : QDateTime::currentDateTime();
    switch (m_kind) {
        case PrintDate:
            return now.toString(m_format.isEmpty() ? QStringLiteral("MM/dd/yyyy") : m_format);
        case PrintTime:
            return now.toString(m_format.isEmpty() ? QStringLiteral("h:mm:ss AP") : m_format);
        case PrintDateTime:
            return now.toString(m_format.isEmpty() ? QStringLiteral("MM/dd/yyyy h:mm:ss AP")
                                                   : m_format);
        case PageNumber:
            return m_format.isEmpty() ? QStringLiteral("[Page]") : m_format;
        case PageCount:
            return m_format.isEmpty() ? QStringLiteral("[Pages]") : m_format;
        case PageNofM:
            return m_format.isEmpty() ? QStringLiteral("Page [Page] of [Pages]") : m_format;
    }
    return QString();
}
