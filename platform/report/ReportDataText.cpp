#include "platform/report/ReportDataText.h"

#include <QLocale>

#include "platform/db/DateText.h"
#include "platform/report/ReportCursor.h"

QString ReportDataText::text(ReportContext& ctx) const {
    if (!ctx.cursor || ctx.cursor->eof())
        return QString();
    return formatValue(ctx.cursor->value(m_field), m_format);
}

QString ReportDataText::formatValue(const QVariant& value, const QString& format) {
    if (value.isNull() || !value.isValid())
        return QString();
    const int type = value.typeId();
    if (type == QMetaType::QDateTime || type == QMetaType::QDate || type == QMetaType::QTime) {
        if (format.isEmpty()) {
            if (type == QMetaType::QTime)
                return value.toTime().toString(QStringLiteral("hh:mm:ss"));
            return formatDateText(value.toDateTime());
        }
        if (type == QMetaType::QTime)
            return value.toTime().toString(format);
        return value.toDateTime().toString(format);
    }
    const bool numeric = type == QMetaType::Double || type == QMetaType::Float ||
                         type == QMetaType::Int || type == QMetaType::LongLong ||
                         type == QMetaType::Short || type == QMetaType::UInt ||
                         type == QMetaType::ULongLong;
    if (!numeric || format.isEmpty())
        return value.toString();
    const int point = format.indexOf(QChar('.'));
    const int decimals = point < 0 ? 0 : int(format.size()) - point - 1;
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    if (!format.contains(QChar(',')))
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value.toDouble(), 'f', decimals);
}
