#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// One Paradox table file (".db") through pxlib: its fields and records, and
// the update of a text field. Text is read and written in the table's code page.
class ParadoxTable {
public:
    ParadoxTable() = default;
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    // Throws RavloError naming the file when it is missing or not a table.
    void open(const QString& fileName, bool writable = false);
    void close();
    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString& name) const;  // -1 when absent; without regard to case
    int recordCount() const;
    // Values of one record in field order (text, integer, double or null).
    QVariantList record(int recNo) const;
    // Replaces one text field of a record.
    void setText(int recNo, const QString& field, const QString& text);

    // Writes a new table of text fields (name, width) with the given rows;
    // for hand-off files and tests.
    static void create(const QString& fileName, const QList<QPair<QString, int>>& fields,
                       const QList<QStringList>& rows);

private:
    struct px_doc* m_doc = nullptr;
    QString m_file;
    QStringList m_fields;
};
