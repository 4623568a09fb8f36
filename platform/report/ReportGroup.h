#pragma once

#include <QVariant>
#include <functional>

#include "platform/report/ReportBand.h"

class ReportCursor;

// Records with the same break value, framed by a header and a footer band.
// The group closes when the value changes; two nulls are the same value.
class ReportGroup {
public:
    using Expression = std::function<QVariant(const ReportCursor&)>;
    explicit ReportGroup(QString breakField) : m_field(std::move(breakField)) {}
    explicit ReportGroup(Expression expression) : m_expression(std::move(expression)) {}
    ReportGroup(const ReportGroup&) = delete;
    ReportGroup& operator=(const ReportGroup&) = delete;

    ReportBand& header() { return m_header; }
    ReportBand& footer() { return m_footer; }
    // Each group after the first starts on a new page.
    void setNewPage(bool on) { m_newPage = on; }
    bool newPage() const { return m_newPage; }
    // Move the whole group to the next page when it does not fit on the rest
    // of this one (a group taller than a page still breaks). Without it the
    // header is still kept with the group's first record.
    void setKeepTogether(bool on) { m_keepTogether = on; }
    bool keepTogether() const { return m_keepTogether; }

    QVariant value(const ReportCursor& cursor) const;
    static bool sameValue(const QVariant& a, const QVariant& b);

    // Records printed so far in the current group (the full count in the
    // footer), and groups started so far.
    int recordCount() const { return m_records; }
    int groupCount() const { return m_groups; }

    // Used while rendering.
    void start() {
        m_records = 0;
        ++m_groups;
    }
    void countRecord() { ++m_records; }
    void reset() { m_records = m_groups = 0; }

private:
    QString m_field;
    Expression m_expression;
    ReportBand m_header{ReportBand::GroupHeader};
    ReportBand m_footer{ReportBand::GroupFooter};
    bool m_newPage = false;
    bool m_keepTogether = false;
    int m_records = 0;
    int m_groups = 0;
};
