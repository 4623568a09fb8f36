#pragma once

#include <QSet>
#include <QString>

#include "worksheets/hours/TDriverHours.h"
#include "worksheets/hours/TFalseHours.h"

class Database;

// Outcome of loading a driver, numbered as the worksheet's error box knows
// them. The first failing stage ends the load; the model keeps what was read
// so far, without keys.
enum class HoursLoadResult {
    Ok = 0,
    DailyFailed = 2,       // HRSDAILY, or no day range
    DriverFailed = 3,      // DRDATA
    FindingsFailed = 4,    // HRSDATA
    FalseLogsFailed = 5,   // HRSFALSE, read for the recount
    FormMannerFailed = 6,  // HRSFM
};

// Loads and saves the hours models of one driver: HRSDAILY, HRSDATA, HRSFM,
// HRSFALSE, HRSFDOC and the hours columns of DRDATA. Every value is a bound
// parameter; every day is bound as a date. Writes run in the database's
// default transaction under a savepoint and end with a commit-retaining.
class HoursStore {
public:
    explicit HoursStore(Database& db) : m_db(db) {}

    // The save of a closing worksheet shows its progress window once it has
    // run this long and is not nearly done; a shorter one shows none.
    static inline qint64 ProgressAfterMs = 500;

    // Loads a driver into hours (cleared first) and recounts its findings.
    // The calendar runs from the first of the month of the earlier of the
    // first stored day and eleven months before today, to the end of the
    // later of this month and the month of the last stored day. With
    // showProgress a progress window "Loading Driver Data" follows the stages.
    HoursLoadResult LoadDriverHours(TDriverHours& hours, const QString& revKey,
                                    const QString& drKey, bool showProgress = false);
    // The database's message of the last failed load stage.
    QString lastError() const { return m_lastError; }

    // Saves the loaded driver as one unit: falseLogs first (when given and
    // holding the same driver), then a recount, then the days of the review
    // period with their findings, the form-and-manner row and the DRDATA hours
    // columns. Any failure undoes all of it and is thrown to the caller. Only
    // rows of the loaded calendar are replaced, so stored days outside it
    // survive. Does nothing when no driver is loaded. With showProgress the
    // save shows "Saving Driver Data", once it has run progressAfterMs and is
    // not nearly done.
    void SaveDriverHours(TDriverHours& hours, const TFalseHours* falseLogs = nullptr,
                         bool showProgress = false, qint64 progressAfterMs = 0);

    // Recounts the discovered counters from the days in memory and the
    // driver's stored false-log rows. Database errors are thrown.
    void RecountViolations(TDriverHours& hours);

    // Loads the false-log dates and their documents (rows without a date, and
    // documents of no loaded date, are skipped). Database errors are thrown;
    // the keys then stay empty.
    void LoadFalseHours(TFalseHours& falseLogs, const QString& revKey, const QString& drKey);
    // Replaces the driver's stored false-log dates and documents as one unit;
    // a failure undoes it and is thrown. Does nothing when nothing is loaded.
    void SaveFalseHours(const TFalseHours& falseLogs);

private:
    template <class Work>
    void writeAsOne(Work work);
    void loadDriverRow(TDriverHours& hours, const QString& revKey, const QString& drKey);
    bool loadDays(TDriverHours& hours, const QString& revKey, const QString& drKey);
    void loadFindings(TDriverHours& hours, const QString& revKey, const QString& drKey);
    void loadFormManner(TDriverHours& hours, const QString& revKey, const QString& drKey);
    void recount(TDriverHours& hours, const QString& revKey, const QString& drKey);
    // The stored false logs of a driver, as a save finds them.
    struct StoredFalseLogs {
        bool unchanged = false;   // stored as the save would write them
        bool anyRecord = false;   // some date is stored
        QSet<DayNumber> docDays;  // days with documents but no stored log
        // Some document is not of a stored log's date, as stored (time of day
        // included), or some date is stored twice
        bool docsOfOtherDates = false;
    };
    StoredFalseLogs storedFalseLogs(const TFalseHours& falseLogs);
    void writeFalseLogs(const TFalseHours& falseLogs);
    void writeCalendar(const TDriverHours& hours, const std::function<void()>& dayWritten);
    void writeFormManner(const TDriverHours& hours);
    void writeDriverRow(const TDriverHours& hours);

    Database& m_db;
    QString m_lastError;
};
