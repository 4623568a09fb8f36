#pragma once

#include <QList>
#include <QString>
#include <QTime>
#include <optional>

#include "worksheets/hours/HoursDays.h"

// A document that proves a false log: its title (table FALSE_DOCUMENTS) and
// the time of day it shows on its record's day, none when it shows no time.
struct TDHFalseDoc {
    std::optional<QTime> Time;
    QString DocType;
    bool operator==(const TDHFalseDoc&) const = default;
};

// One false-log date of a driver.
class TDHFalseRec {
public:
    int Index = 0;  // its position in TFalseHours::Records, kept by the list
    DayNumber Date = 0;
    QString ViolType;  // "C" critical, "N" nominal, "X" checked (no violation)
    QString SF;        // "F" or "S"
    bool Example = false;
    bool Documentable = false;
    QString DocShows;  // what the documents show
    QString LogShows;  // what the logs show
    QList<TDHFalseDoc> Docs;

    // Empties the texts, flags and documents (date and position stay).
    void Clear();
    TDHFalseDoc* DocAt(int index);
    const TDHFalseDoc* DocAt(int index) const;
    // Appends a document; returns its index.
    int AddDoc(const TDHFalseDoc& doc);
    void DeleteDoc(int index);
};

// The false-log dates of one driver, always sorted by day, at most one record
// per day, and the six totals that the worksheet counts from them. Pure data;
// HoursStore loads and saves it. An empty DrKey means nothing is loaded.
class TFalseHours {
public:
    explicit TFalseHours(const QString& dataFolder = {});

    const QString DataFolder;  // as given, ending in "/"
    QString RevKey;
    QString DrKey;
    int FedNominal = 0;
    int FedCritical = 0;
    int FedChecked = 0;
    int StateNominal = 0;
    int StateCritical = 0;
    int StateChecked = 0;

    void Clear();
    int Count() const { return m_records.size(); }
    const QList<TDHFalseRec>& Records() const { return m_records; }
    // The record of day, made when missing (in day order); returns its index.
    int AddDate(DayNumber day);
    void DeleteAt(int index);
    TDHFalseRec* RecordAt(int index);
    const TDHFalseRec* RecordAt(int index) const;
    // Index of the record of day, -1 when there is none.
    int IndexOfDate(DayNumber day) const;

private:
    void renumberFrom(int index);
    QList<TDHFalseRec> m_records;
};

// Ends a folder name with "/" (empty stays empty).
QString WithTrailingSlash(const QString& folder);
