/*
 * Keeps false-log records in a list ordered by date, each record carrying its own position in
 * Index. AddDate and DeleteAt change the list and then renumber from the changed place on, which
 * keeps the positions right. RecordAt and DocAt return pointers into the lists, so a pointer must
 * not be kept across an add or a delete.
 */
#include "worksheets/hours/TFalseHours.h"

QString WithTrailingSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// ---- TDHFalseRec

void TDHFalseRec::Clear() {
    ViolType.clear();
    SF.clear();
    Example = false;
    Documentable = false;
    DocShows.clear();
    LogShows.clear();
    Docs.clear();
}

TDHFalseDoc* TDHFalseRec::DocAt(int index) {
    return index >= 0 && index < Docs.size() ? &Docs[index] : nullptr;
}

const TDHFalseDoc* TDHFalseRec::DocAt(int index) const {
    return index >= 0 && index < Docs.size() ? &Docs[index] : nullptr;
}

int TDHFalseRec::AddDoc(const TDHFalseDoc& doc) {
    Docs.append(doc);
    return Docs.size() - 1;
}

void TDHFalseRec::DeleteDoc(int index) {
    if (index >= 0 && index < Docs.size())
        Docs.removeAt(index);
}

// ---- TFalseHours

TFalseHours::TFalseHours(const QString& dataFolder) : DataFolder(WithTrailingSlash(dataFolder)) {}

void TFalseHours::Clear() {
    RevKey.clear();
    DrKey.clear();
    FedNominal = FedCritical = FedChecked = 0;
    StateNominal = StateCritical = StateChecked = 0;
    m_records.clear();
}

int TFalseHours::AddDate(DayNumber day) {
    // Stops at the first record not before day, which is either that day's record or the place to
    // insert: with days 10 and 20, day 15 goes in at index 1.
    int i = 0;
    while (i < m_records.size() && m_records[i].Date < day) ++i;
    if (i < m_records.size() && m_records[i].Date == day)
        return i;
    TDHFalseRec r;
    r.Date = day;
    m_records.insert(i, r);
    // The new record still has Index 0, and the records after it have moved up by one.
    renumberFrom(i);
    return i;
}

void TFalseHours::DeleteAt(int index) {
    if (index < 0 || index >= m_records.size())
        return;
    m_records.removeAt(index);
    renumberFrom(index);
}

TDHFalseRec* TFalseHours::RecordAt(int index) {
    return index >= 0 && index < m_records.size() ? &m_records[index] : nullptr;
}

const TDHFalseRec* TFalseHours::RecordAt(int index) const {
    return index >= 0 && index < m_records.size() ? &m_records[index] : nullptr;
}

int TFalseHours::IndexOfDate(DayNumber day) const {
    // The empty test comes first because first() and last() need at least one record.
    if (m_records.isEmpty() || day < m_records.first().Date || day > m_records.last().Date)
        return -1;
    for (int i = 0; i < m_records.size(); ++i) {
        if (m_records[i].Date == day)
            return i;
        // The list is sorted, so no later record can match.
        if (m_records[i].Date > day)
            break;
    }
    return -1;
}

void TFalseHours::renumberFrom(int index) {
    for (int i = index; i < m_records.size(); ++i) m_records[i].Index = i;
}
