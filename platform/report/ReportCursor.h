#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// What the bands need of their data: a forward walk over records with values
// by field name, and one step back so that a group footer still sees the last
// record of its group. After next() past the last record eof() is true and
// prior() returns to the last record.
class ReportCursor {
public:
    virtual ~ReportCursor() = default;
    // Around each walk of the report over the data.
    virtual void beginWalk() {}
    virtual void endWalk() {}
    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual bool eof() const = 0;
    virtual QVariant value(const QString& field) const = 0;
};

// Rows kept in memory; field names are matched without regard to case.
class ReportRowsCursor final : public ReportCursor {
public:
    ReportRowsCursor() = default;
    explicit ReportRowsCursor(QList<QVariantMap> rows) { setRows(std::move(rows)); }

    void setRows(QList<QVariantMap> rows) {
        m_rows.clear();
        for (const QVariantMap& row : rows) {
            QVariantMap upper;
            for (auto it = row.begin(); it != row.end(); ++it)
                upper.insert(it.key().toUpper(), it.value());
            m_rows << upper;
        }
        m_pos = 0;
    }
    int count() const { return int(m_rows.size()); }

    void first() override { m_pos = 0; }
    void next() override {
        if (m_pos < count())
            ++m_pos;
    }
    void prior() override {
        if (m_pos > 0)
            --m_pos;
    }
    bool eof() const override { return m_pos >= count(); }
    QVariant value(const QString& field) const override {
        return eof() ? QVariant() : m_rows[m_pos].value(field.toUpper());
    }

private:
    QList<QVariantMap> m_rows;
    int m_pos = 0;
};
