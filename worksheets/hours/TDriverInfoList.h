#pragma once

#include <QList>
#include <QString>

class Database;

struct TDriverInfo {
    QString DrKey;
    QString FName;
    QString LName;
};

// The hours drivers of a review (DRDATA rows with HRS "T"), by last and first
// name: what the worksheet's driver box lists.
class TDriverInfoList {
public:
    void Clear() { m_items.clear(); }
    int Count() const { return m_items.size(); }
    void Load(Database& db, const QString& revKey);
    // A copy of the record at index; all empty outside the list.
    TDriverInfo Get(int index) const;

private:
    QList<TDriverInfo> m_items;
};
