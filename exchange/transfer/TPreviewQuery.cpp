#include "exchange/transfer/TPreviewQuery.h"

TPreviewQuery::TPreviewQuery(Database& db, QObject* parent) : Query(db, {}, parent) {}

void TPreviewQuery::setLines(const QStringList& lines) {
    m_lines = lines;
    setSql(m_lines.join(QLatin1Char('\n')));
}

void TPreviewQuery::setLine(int index, const QString& text) {
    if (index < 0)
        return;
    while (m_lines.size() <= index) m_lines.append(QString());
    m_lines[index] = text;
    setSql(m_lines.join(QLatin1Char('\n')));
}
