#include "platform/report/ReportDatasetCursor.h"

void ReportDatasetCursor::beginWalk() {
    if (!m_ds.isActive())
        m_ds.open();
    if (m_walks++ > 0)
        return;
    m_start = m_ds.bookmark();
    m_ds.disableControls();
}

void ReportDatasetCursor::endWalk() {
    if (m_walks == 0 || --m_walks > 0)
        return;
    if (m_ds.isActive() && m_start >= 0 && m_ds.isBookmarkValid(m_start))
        m_ds.gotoBookmark(m_start);
    m_ds.enableControls();
}

void ReportDatasetCursor::first() {
    if (!m_ds.isActive())
        m_ds.open();
    m_ds.first();
    m_pastEnd = m_ds.isEmpty();
}

void ReportDatasetCursor::next() {
    if (m_pastEnd)
        return;
    // The dataset stays on its last row at its end; the report needs a step
    // past it.
    if (m_ds.recNo() >= m_ds.recordCount())
        m_pastEnd = true;
    else
        m_ds.next();
}

void ReportDatasetCursor::prior() {
    if (m_pastEnd)
        m_pastEnd = m_ds.isEmpty();
    else
        m_ds.prior();
}

bool ReportDatasetCursor::eof() const {
    return m_pastEnd || !m_ds.isActive() || m_ds.isEmpty();
}

QVariant ReportDatasetCursor::value(const QString& field) const {
    return eof() ? QVariant() : m_ds.value(field);
}
