#include "worksheets/hours/HoursStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "app/forms/TfrmProgress.h"
#include "platform/db/Database.h"
#include "platform/db/RowStore.h"

namespace {

const QString kDriverWhere = QStringLiteral("REVKEY = :REVKEY AND DRKEY = :DRKEY");

Params keys(const QString& revKey, const QString& drKey) {
    return {{QStringLiteral("REVKEY"), revKey}, {QStringLiteral("DRKEY"), drKey}};
}

QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

QString yesNo(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool isYes(const QVariant& v) {
    return text(v) == QLatin1String("1");
}

// The day of a stored date (time of day cut off); none for null.
OptionalDay storedDay(const QVariant& v) {
    if (v.isNull())
        return std::nullopt;
    return optionalDayOf(v.toDateTime().date());
}

QDate boundDate(DayNumber day) {
    return dateOf(day);
}

// A whole number read from a number or a text column; fallback when the value
// is null or does not read as a number.
template <class T>
T storedNumber(const QVariant& v, T fallback) {
    if (v.isNull())
        return fallback;
    bool ok = false;
    const int n = text(v).trimmed().toInt(&ok);
    if (!ok || n < 0 || n > int(std::numeric_limits<T>::max()))
        return fallback;
    return T(n);
}

// A document time stored as "hh:nn"; none when empty or unreadable.
std::optional<QTime> storedTime(const QVariant& v) {
    const QString t = text(v).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const char* format : {"h:mm", "hh:mm", "h:mm:ss", "hh:mm:ss"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

// Whether two values that are not null store the same text. Values of one
// kind are compared as they stand (a double's shortest text is the same
// exactly when the numbers and their signs are): a save compares a year of
// days, and going through text costs more than the rest of the comparison.
bool sameText(const QVariant& s, const QVariant& b) {
    const int type = s.typeId();
    if (type == b.typeId()) {
        switch (type) {
            case QMetaType::QString:
                return *static_cast<const QString*>(s.constData()) ==
                       *static_cast<const QString*>(b.constData());
            case QMetaType::Double: {
                const double x = *static_cast<const double*>(s.constData());
                const double y = *static_cast<const double*>(b.constData());
                if (std::isnan(x) || std::isnan(y))
                    return std::isnan(x) && std::isnan(y);
                return x == y && std::signbit(x) == std::signbit(y);
            }
            case QMetaType::Int:
                return *static_cast<const int*>(s.constData()) ==
                       *static_cast<const int*>(b.constData());
            default:
                break;
        }
    }
    return s.toString() == b.toString();
}

// Whether the stored values (as many as bound) hold what binding these values
// would store: null where the value binds null, otherwise the same text.
bool storedAs(const QVariant* stored, const QVariantList& bound) {
    for (qsizetype i = 0; i < bound.size(); ++i) {
        const QVariant& s = stored[i];
        const QVariant& b = bound[i];
        if (s.isNull() || b.isNull()) {
            if (s.isNull() != b.isNull())
                return false;
        } else if (!sameText(s, b)) {
            return false;
        }
    }
    return true;
}

bool storedAs(const QVariantList& stored, const QVariantList& bound) {
    return stored.size() == bound.size() && storedAs(stored.constData(), bound);
}

bool storedAs(const QList<QVariantList>& stored, const QList<QVariantList>& bound) {
    if (stored.size() != bound.size())
        return false;
    for (qsizetype i = 0; i < stored.size(); ++i)
        if (!storedAs(stored[i], bound[i]))
            return false;
    return true;
}

QVariant boundTime(const TDHFalseDoc& doc) {
    return doc.Time ? QVariant(doc.Time->toString(QStringLiteral("hh:mm"))) : QVariant();
}

// The progress window of a load or save, when one was asked for. Asked to
// wait, it shows only once the work has run that long and is not nearly
// done (a save of a few milliseconds as a worksheet closes would spend more
// on building and showing the window than on its work). A save steps once a day of the calendar:
// the bar shows the steps done and the pending events are handed to the platform every
// kPassEveryMs, not at each step (a pass and a repaint for each of a year's days cost more than the
// save itself).
class Progress {
public:
    Progress(bool show, int max, QString caption, qint64 afterMs = 0)
        : m_show(show), m_afterMs(afterMs), m_max(max), m_caption(std::move(caption)) {
        if (!show)
            return;
        m_started.start();
        m_passed.start();
    }
    void step() {
        ++m_steps;
        constexpr qint64 kPassEveryMs = 50;
        if (!m_show || (m_window && m_passed.elapsed() < kPassEveryMs))
            return;
        if (!m_window) {
            // Nearly done: more than four fifths of the steps taken.
            if (m_started.elapsed() < m_afterMs || m_steps * 5 > m_max * 4)
                return;
            m_window = std::make_unique<TfrmProgress>();
            m_window->Start(m_max, m_caption, QString());
        }
        m_window->SetPosition(m_steps);
        QCoreApplication::processEvents();
        m_passed.start();
    }

private:
    bool m_show;
    qint64 m_afterMs;
    int m_max;
    QString m_caption;
    std::unique_ptr<TfrmProgress> m_window;
    QElapsedTimer m_started, m_passed;
    int m_steps = 0;
};

// New rows of one table of a driver, stored through one compiled request made
// with the first row: a save that adds nothing compiles nothing. The request
// ends with the object, before the save's savepoint does.
class AddedRows {
public:
    AddedRows(Database& db, const QString& table, const QStringList& columns)
        : m_db(db),
          m_table(table),
          m_columns(QStringList{QStringLiteral("REVKEY"), QStringLiteral("DRKEY")} + columns) {}
    // The driver's keys, then a value for each column.
    void add(const QVariantList& values) {
        if (!m_store)
            m_store.emplace(m_db, m_table, m_columns);
        m_store->store(values);
    }

private:
    Database& m_db;
    QString m_table;
    QStringList m_columns;
    std::optional<RowStore> m_store;
};

// A stored row of a calendar table, as read: its day column, its values in
// the columns' order, then its database key.
struct StoredRow {
    DayNumber day;
    bool atMidnight;  // the day column holds the day alone, without a time
    QVariantList row;
    const QVariant* values() const { return row.constData() + 1; }
    const QVariant& key() const { return row.constLast(); }
};

// The rows of one calendar table (a day column and value columns) of a
// driver's days: read with their database keys, then added, updated where
// they stand or removed by that key.
class DayRows {
public:
    DayRows(Database& db, const QString& table, const QString& dayColumn,
            const QStringList& columns)
        : m_db(db),
          m_table(table),
          m_dayColumn(dayColumn),
          m_columns(columns),
          m_added(db, table, QStringList{dayColumn} + columns) {
        QStringList sets;
        for (qsizetype c = 0; c < columns.size(); ++c)
            sets << QStringLiteral("%1 = :V%2").arg(columns[c]).arg(c + 1);
        const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE RDB$DB_KEY = :DBK");
        m_update = update.arg(table, sets.join(QStringLiteral(", ")));
        m_updateDay = update.arg(
            table, (QStringList{dayColumn + QStringLiteral(" = :V0")} + sets).join(u", "));
        m_remove = QStringLiteral("DELETE FROM %1 WHERE RDB$DB_KEY = :DBK").arg(table);
    }
    // The stored rows of the days in range (":FIRST" to before ":AFTER"), by
    // day; those of one day in the order read.
    std::vector<StoredRow> read(const Params& range) {
        std::vector<StoredRow> rows;
        m_db.eachRow(
            QStringLiteral("SELECT %1, %2, RDB$DB_KEY FROM %3 WHERE %4 AND %1 >= "
                           ":FIRST AND %1 < :AFTER")
                .arg(m_dayColumn, m_columns.join(QStringLiteral(", ")), m_table, kDriverWhere),
            range, [&](const QVariantList& r) {
                if (r[0].isNull())
                    return;
                const QDateTime at = r[0].toDateTime();
                if (const OptionalDay d = optionalDayOf(at.date()))
                    rows.push_back({*d, at.time() == QTime(0, 0), r});
            });
        std::stable_sort(rows.begin(), rows.end(),
                         [](const StoredRow& a, const StoredRow& b) { return a.day < b.day; });
        return rows;
    }
    void add(const Params& driver, const QDate& day, const QVariantList& values) {
        m_added.add(QVariantList{driver.value(QStringLiteral("REVKEY")),
                                 driver.value(QStringLiteral("DRKEY")), day} +
                    values);
    }
    // Updates and removals are bound by position through statements the
    // database keeps prepared: a rewrite of a year of days runs them hundreds
    // of times per driver, and every driver's save alike. A row whose day
    // column holds its day alone keeps it; one with a time of day gets the day.
    void update(const StoredRow& stored, const QDate& day, const QVariantList& values) {
        // Parameters in order of appearance: (V0,) the values, DBK.
        QVariantList bound;
        bound.reserve(values.size() + 2);
        if (!stored.atMidnight)
            bound << day;
        bound << values << stored.key();
        m_db.executeBound(stored.atMidnight ? m_update : m_updateDay, bound);
    }
    void remove(const StoredRow& stored) { m_db.executeBound(m_remove, {stored.key()}); }

private:
    Database& m_db;
    QString m_table, m_dayColumn;
    QStringList m_columns;
    QString m_update, m_updateDay, m_remove;
    AddedRows m_added;
};

}  // namespace

// ---- loading

HoursLoadResult HoursStore::LoadDriverHours(TDriverHours& hours, const QString& revKey,
                                            const QString& drKey, bool showProgress) {
    hours.Clear();
    m_lastError.clear();
    Progress progress(showProgress, 7, QStringLiteral("Loading Driver Data"));
    // Each stage, its failure code; the first failure ends the load.
    const auto stage = [&](HoursLoadResult failure, auto work) {
        try {
            if (!work())
                return failure;
        } catch (const std::exception& e) {
            m_lastError = QString::fromUtf8(e.what());
            return failure;
        }
        progress.step();
        return HoursLoadResult::Ok;
    };
    const std::pair<HoursLoadResult, std::function<bool()>> stages[] = {
        {HoursLoadResult::DriverFailed, [&] { return loadDriverRow(hours, revKey, drKey), true; }},
        {HoursLoadResult::DailyFailed, [&] { return loadDays(hours, revKey, drKey); }},
        {HoursLoadResult::FindingsFailed, [&] { return loadFindings(hours, revKey, drKey), true; }},
        {HoursLoadResult::FormMannerFailed,
         [&] { return loadFormManner(hours, revKey, drKey), true; }},
        {HoursLoadResult::FalseLogsFailed, [&] { return recount(hours, revKey, drKey), true; }},
    };
    for (const auto& [failure, work] : stages) {
        const HoursLoadResult r = stage(failure, work);
        if (r != HoursLoadResult::Ok)
            return r;
    }
    hours.RevKey = revKey;
    hours.DrKey = drKey;
    progress.step();
    return HoursLoadResult::Ok;
}

void HoursStore::loadDriverRow(TDriverHours& hours, const QString& revKey, const QString& drKey) {
    QStringList checked;
    for (const HoursCounter& c : HoursCounters())
        if (c.checkedRead)
            checked << QLatin1String(c.checkedFed) << QLatin1String(c.checkedState);
    const QList<QVariantList> rows = m_db.rows(
        QStringLiteral("SELECT RULE, AK, SF, PROPERTY_PASSENGER, FED60EQ, FED70EQ, ST60EQ, "
                       "ST70EQ, %1 FROM DRDATA WHERE %2")
            .arg(checked.join(QStringLiteral(", ")), kDriverWhere),
        keys(revKey, drKey));
    if (rows.isEmpty())
        return;
    const QVariantList& r = rows.first();
    hours.Rule = storedNumber<quint8>(r[0], hours.Rule);
    if (!r[1].isNull())
        hours.Alaska = isYes(r[1]);
    const QString sf = text(r[2]);
    hours.FedState = sf.isEmpty() ? QLatin1Char('F') : sf.at(0).toUpper();
    const QString pp = text(r[3]);
    hours.PropertyPassenger = pp.isEmpty() ? QStringLiteral("0") : pp.left(1);
    hours.Fed60Eq = storedNumber<quint16>(r[4], hours.Fed60Eq);
    hours.Fed70Eq = storedNumber<quint16>(r[5], hours.Fed70Eq);
    hours.St60Eq = storedNumber<quint16>(r[6], hours.St60Eq);
    hours.St70Eq = storedNumber<quint16>(r[7], hours.St70Eq);
    int column = 8;
    for (const HoursCounter& c : HoursCounters()) {
        if (!c.checkedRead)
            continue;
        hours.Checked[size_t(c.fed)] = storedNumber<quint16>(r[column++], 0);
        hours.Checked[size_t(c.state)] = storedNumber<quint16>(r[column++], 0);
    }
}

bool HoursStore::loadDays(TDriverHours& hours, const QString& revKey, const QString& drKey) {
    struct StoredDay {
        DayNumber day;
        QString sf, restart;
        std::optional<float> onDuty;
    };
    std::vector<StoredDay> days;
    m_db.eachRow(
        QStringLiteral("SELECT CKDAY, SF, RESET, ONDUTY FROM HRSDAILY WHERE %1").arg(kDriverWhere),
        keys(revKey, drKey), [&](const QVariantList& r) {
            if (const OptionalDay d = storedDay(r[0]))
                days.push_back(
                    {*d, text(r[1]), text(r[2]),
                     r[3].isNull() ? std::nullopt : std::optional<float>(float(r[3].toDouble()))});
        });
    // At least the last eleven months and this month; stored days before or
    // after widen the range, so that a save never drops a day it did not show.
    const QDate today = hours.Today();
    QDate from = today.addMonths(-11);
    QDate to = today;
    for (const StoredDay& d : days) {
        from = std::min(from, dateOf(d.day));
        to = std::max(to, dateOf(d.day));
    }
    from = QDate(from.year(), from.month(), 1);
    to = QDate(to.year(), to.month(), to.daysInMonth());
    if (!hours.SetDayRange(dayOf(to), dayOf(from)))
        return false;
    for (const StoredDay& d : days) {
        TDHEntry* e = hours.DayOf(d.day);
        if (!e)
            continue;
        e->InReview = true;
        e->FedState = d.sf.isEmpty() ? hours.FedState : d.sf.at(0).toUpper();
        if (d.onDuty)
            e->OnDuty = *d.onDuty;
        e->Restart = d.restart;
    }
    return true;
}

void HoursStore::loadFindings(TDriverHours& hours, const QString& revKey, const QString& drKey) {
    m_db.eachRow(
        QStringLiteral("SELECT DATE1, VTYPE, HRVIOL, EXAMPLE, DOCUMNTBLE FROM HRSDATA WHERE %1")
            .arg(kDriverWhere),
        keys(revKey, drKey), [&](const QVariantList& r) {
            const OptionalDay d = storedDay(r[0]);
            TDHEntry* e = d ? hours.DayOf(*d) : nullptr;
            if (!e)
                return;
            TDHViolation v;
            v.VType = text(r[1]);
            if (!r[2].isNull())
                v.HrViol = float(r[2].toDouble());
            v.Example = isYes(r[3]);
            v.Documentable = isYes(r[4]);
            e->Violations.append(v);
        });
}

void HoursStore::loadFormManner(TDriverHours& hours, const QString& revKey, const QString& drKey) {
    hours.FormManner.Clear();
    const QList<QVariantList> rows = m_db.rows(
        QStringLiteral("SELECT SIGNATURE, DRNAME, CODRNAME, LOCATIONS, MILES, TOTHRS, BL3, "
                       "VEHICLENUM, VTOTAL, DATE_ FROM HRSFM WHERE %1")
            .arg(kDriverWhere),
        keys(revKey, drKey));
    if (rows.isEmpty())
        return;
    const QVariantList& r = rows.first();
    TDHFormManner& fm = hours.FormManner;
    fm.Signature = isYes(r[0]);
    fm.DrName = isYes(r[1]);
    fm.CoDrName = isYes(r[2]);
    fm.Locations = isYes(r[3]);
    fm.Miles = isYes(r[4]);
    fm.TotHrs = isYes(r[5]);
    fm.BL3 = isYes(r[6]);
    fm.VehicleNum = isYes(r[7]);
    if (!r[8].isNull())
        fm.VTotal = r[8].toInt();
    fm.ViolDate = storedDay(r[9]);
}

void HoursStore::RecountViolations(TDriverHours& hours) {
    recount(hours, hours.RevKey, hours.DrKey);
}

void HoursStore::recount(TDriverHours& hours, const QString& revKey, const QString& drKey) {
    QList<FalseLogMark> marks;
    m_db.eachRow(QStringLiteral("SELECT VIOLTYPE, SF FROM HRSFALSE WHERE %1").arg(kDriverWhere),
                 keys(revKey, drKey), [&](const QVariantList& r) {
                     marks.append({text(r[0]), text(r[1])});
                 });
    hours.RecountViolations(marks);
}

void HoursStore::LoadFalseHours(TFalseHours& falseLogs, const QString& revKey,
                                const QString& drKey) {
    falseLogs.Clear();
    for (const QVariantList& r :
         m_db.rows(QStringLiteral("SELECT DATE_, VIOLTYPE, SF, DOCSHOWS, LOGSHOWS, EXAMPLE, "
                                  "DOCUMNTBLE FROM HRSFALSE WHERE %1")
                       .arg(kDriverWhere),
                   keys(revKey, drKey))) {
        const OptionalDay d = storedDay(r[0]);
        if (!d)
            continue;
        TDHFalseRec& rec = *falseLogs.RecordAt(falseLogs.AddDate(*d));
        rec.ViolType = text(r[1]);
        rec.SF = text(r[2]);
        rec.DocShows = text(r[3]);
        rec.LogShows = text(r[4]);
        rec.Example = isYes(r[5]);
        rec.Documentable = isYes(r[6]);
    }
    for (const QVariantList& r :
         m_db.rows(QStringLiteral("SELECT DATE_, TIME_, DOCTYPE FROM HRSFDOC WHERE %1 "
                                  "ORDER BY DOC_ID")
                       .arg(kDriverWhere),
                   keys(revKey, drKey))) {
        const OptionalDay d = storedDay(r[0]);
        TDHFalseRec* rec = d ? falseLogs.RecordAt(falseLogs.IndexOfDate(*d)) : nullptr;
        if (rec)
            rec->AddDoc({storedTime(r[1]), text(r[2])});
    }
    falseLogs.RevKey = revKey;
    falseLogs.DrKey = drKey;
}

// ---- saving

template <class Work>
void HoursStore::writeAsOne(Work work) {
    // A savepoint keeps the other pending work of the default transaction
    // apart: when a write fails, only this save is undone.
    m_db.inSavepoint(QStringLiteral("HOURS_SAVE"), work);
    m_db.commitRetaining();
}

void HoursStore::SaveFalseHours(const TFalseHours& falseLogs) {
    if (falseLogs.DrKey.isEmpty())
        return;
    writeAsOne([&] { writeFalseLogs(falseLogs); });
}

void HoursStore::SaveDriverHours(TDriverHours& hours, const TFalseHours* falseLogs,
                                 bool showProgress, qint64 progressAfterMs) {
    if (hours.DrKey.isEmpty())
        return;
    Progress progress(showProgress, hours.DayCount() + 8, QStringLiteral("Saving Driver Data"),
                      progressAfterMs);
    writeAsOne([&] {
        const bool withFalseLogs =
            falseLogs && falseLogs->RevKey == hours.RevKey && falseLogs->DrKey == hours.DrKey;
        if (withFalseLogs)
            writeFalseLogs(*falseLogs);
        progress.step();
        // Once written, the driver's stored false logs are exactly these
        // (their marks are one-character columns): no need to read them back.
        if (withFalseLogs)
            hours.RecountViolations(*falseLogs);
        else
            RecountViolations(hours);
        progress.step();
        writeCalendar(hours, [&] { progress.step(); });
        writeFormManner(hours);
        progress.step();
        writeDriverRow(hours);
        progress.step();
    });
}

// Each write below first reads what is stored: rows that would be written
// again as they are stay untouched, since every page a save changes costs a
// synchronous write.

HoursStore::StoredFalseLogs HoursStore::storedFalseLogs(const TFalseHours& falseLogs) {
    const Params k = keys(falseLogs.RevKey, falseLogs.DrKey);
    StoredFalseLogs out;
    // Each stored date: its column as stored and its values but the texts.
    struct StoredLog {
        QVariant date;
        QVariantList values;
    };
    QMap<DayNumber, StoredLog> stored;
    bool notOnePerDate = false;  // a date stored twice, or a row without one
    for (const QVariantList& r :
         m_db.rows(QStringLiteral("SELECT DATE_, VIOLTYPE, SF, EXAMPLE, DOCUMNTBLE FROM HRSFALSE "
                                  "WHERE %1")
                       .arg(kDriverWhere),
                   k)) {
        out.anyRecord = true;
        const OptionalDay d = storedDay(r[0]);
        if (!d || stored.contains(*d))
            notOnePerDate = true;
        else
            stored.insert(*d, {r[0], r.mid(1)});
    }
    QMap<DayNumber, QList<QVariantList>> storedDocs;
    for (const QVariantList& r :
         m_db.rows(QStringLiteral("SELECT DATE_, TIME_, DOCTYPE FROM HRSFDOC WHERE %1 "
                                  "ORDER BY DOC_ID")
                       .arg(kDriverWhere),
                   k)) {
        const OptionalDay d = storedDay(r[0]);
        if (!d) {
            out.docsOfOtherDates = true;
            continue;
        }
        // The documents of a stored date go with it when the logs are written
        // again; only those of other days need a delete of their own.
        const auto log = stored.constFind(*d);
        if (log == stored.cend()) {
            out.docDays.insert(*d);
            out.docsOfOtherDates = true;
            continue;
        }
        storedDocs[*d].append(r.mid(1));
        if (r[0] != log->date)
            out.docsOfOtherDates = true;  // the same day, another time of it
    }
    out.docsOfOtherDates = out.docsOfOtherDates || notOnePerDate;
    if (notOnePerDate || stored.size() != falseLogs.Records().size())
        return out;
    for (const TDHFalseRec& r : falseLogs.Records()) {
        const auto it = stored.constFind(r.Date);
        if (it == stored.cend() ||
            !storedAs(it->values, {r.ViolType, r.SF, yesNo(r.Example), yesNo(r.Documentable)}))
            return out;
        QList<QVariantList> docs;
        for (const TDHFalseDoc& doc : r.Docs) docs.append({boundTime(doc), doc.DocType});
        if (!storedAs(storedDocs.value(r.Date), docs))
            return out;
    }
    // The texts are read only when everything else is as stored: a save that
    // changed the logs does without reading them, and a driver without false
    // logs has none to read.
    if (stored.isEmpty()) {
        out.unchanged = true;
        return out;
    }
    QMap<DayNumber, QVariantList> texts;
    for (const QVariantList& r :
         m_db.rows(QStringLiteral("SELECT DATE_, DOCSHOWS, LOGSHOWS FROM HRSFALSE WHERE %1")
                       .arg(kDriverWhere),
                   k))
        if (const OptionalDay d = storedDay(r[0]))
            texts.insert(*d, r.mid(1));
    for (const TDHFalseRec& r : falseLogs.Records()) {
        const auto it = texts.constFind(r.Date);
        if (it == texts.cend() || !storedAs(*it, {r.DocShows, r.LogShows}))
            return out;
    }
    out.unchanged = true;
    return out;
}

void HoursStore::writeFalseLogs(const TFalseHours& falseLogs) {
    const StoredFalseLogs stored = storedFalseLogs(falseLogs);
    if (stored.unchanged)
        return;
    const Params k = keys(falseLogs.RevKey, falseLogs.DrKey);
    // Documents go with the dates that are replaced; documents of no stored
    // date cannot be shown and are left as they are, unless a date written
    // now takes them over.
    if (stored.anyRecord) {
        // When every document read is of a stored date, they all go.
        if (stored.docsOfOtherDates)
            m_db.execute(
                QStringLiteral("DELETE FROM HRSFDOC d WHERE d.REVKEY = :REVKEY AND "
                               "d.DRKEY = :DRKEY AND EXISTS (SELECT 1 FROM HRSFALSE f WHERE "
                               "f.REVKEY = d.REVKEY AND f.DRKEY = d.DRKEY AND f.DATE_ = d.DATE_)"),
                k);
        else
            m_db.execute(QStringLiteral("DELETE FROM HRSFDOC WHERE %1").arg(kDriverWhere), k);
        m_db.execute(QStringLiteral("DELETE FROM HRSFALSE WHERE %1").arg(kDriverWhere), k);
    }
    AddedRows records(m_db, QStringLiteral("HRSFALSE"),
                      {QStringLiteral("DATE_"), QStringLiteral("VIOLTYPE"), QStringLiteral("SF"),
                       QStringLiteral("DOCSHOWS"), QStringLiteral("LOGSHOWS"),
                       QStringLiteral("EXAMPLE"), QStringLiteral("DOCUMNTBLE")});
    AddedRows docs(m_db, QStringLiteral("HRSFDOC"),
                   {QStringLiteral("DATE_"), QStringLiteral("TIME_"), QStringLiteral("DOCTYPE")});
    for (const TDHFalseRec& r : falseLogs.Records()) {
        const QDate day = boundDate(r.Date);
        if (stored.docDays.contains(r.Date)) {
            Params p = k;
            p.insert(QStringLiteral("DAY"), day);
            p.insert(QStringLiteral("NEXTDAY"), boundDate(r.Date + 1));
            m_db.execute(QStringLiteral("DELETE FROM HRSFDOC WHERE %1 AND DATE_ >= :DAY AND "
                                        "DATE_ < :NEXTDAY")
                             .arg(kDriverWhere),
                         p);
        }
        records.add({falseLogs.RevKey, falseLogs.DrKey, day, r.ViolType, r.SF, r.DocShows,
                     r.LogShows, yesNo(r.Example), yesNo(r.Documentable)});
        for (const TDHFalseDoc& doc : r.Docs)
            docs.add({falseLogs.RevKey, falseLogs.DrKey, day, boundTime(doc), doc.DocType});
    }
}

// The stored rows that the loaded calendar replaces are those of its days:
// rows of other days (or of no day) are left as they are. Days of the calendar
// outside the review period are deleted and not written again: only the review
// period is kept, and findings on such days are dropped that way too, on purpose.
// A stored row that would be written as it is stays untouched; one that differs
// is updated where it stands (no new index entries, no garbage left behind),
// found again by its database key, read in this transaction.
void HoursStore::writeCalendar(const TDriverHours& hours, const std::function<void()>& dayWritten) {
    if (!hours.FirstDay())
        return;
    const Params driver = keys(hours.RevKey, hours.DrKey);
    Params range = driver;
    range.insert(QStringLiteral("FIRST"), boundDate(*hours.FirstDay()));
    range.insert(QStringLiteral("AFTER"), boundDate(*hours.LastDay() + 1));
    DayRows daily(m_db, QStringLiteral("HRSDAILY"), QStringLiteral("CKDAY"),
                  {QStringLiteral("SF"), QStringLiteral("RESET"), QStringLiteral("ONDUTY")});
    DayRows findings(m_db, QStringLiteral("HRSDATA"), QStringLiteral("DATE1"),
                     {QStringLiteral("SF"), QStringLiteral("VTYPE"), QStringLiteral("HRVIOL"),
                      QStringLiteral("EXAMPLE"), QStringLiteral("DOCUMNTBLE")});
    const std::vector<StoredRow> storedDaily = daily.read(range);
    const std::vector<StoredRow> storedFindings = findings.read(range);
    // The stored rows of a day: both lists are in the order of days, as the
    // calendar is.
    struct DayCursor {
        const std::vector<StoredRow>& rows;
        std::size_t at = 0;
        std::pair<const StoredRow*, qsizetype> of(DayNumber d) {
            while (at < rows.size() && rows[at].day < d) ++at;
            const std::size_t first = at;
            while (at < rows.size() && rows[at].day == d) ++at;
            return {rows.data() + first, qsizetype(at - first)};
        }
    };
    DayCursor dailyOf{storedDaily}, findingsOf{storedFindings};

    for (int i = 0; i < hours.DayCount(); ++i) {
        const TDHEntry& e = *hours.DayAt(i);
        const DayNumber d = *hours.DayDate(i);
        const auto [wasDaily, dailyCount] = dailyOf.of(d);
        const auto [wasFindings, findingCount] = findingsOf.of(d);
        if (!e.InReview) {
            for (qsizetype r = 0; r < dailyCount; ++r) daily.remove(wasDaily[r]);
            for (qsizetype r = 0; r < findingCount; ++r) findings.remove(wasFindings[r]);
            continue;
        }
        const QDate date = boundDate(d);
        const QString sf(e.FedState);
        const QVariantList day{sf, e.Restart, double(e.OnDuty)};
        if (dailyCount == 0)
            daily.add(driver, date, day);
        else if (!storedAs(wasDaily->values(), day))
            daily.update(*wasDaily, date, day);
        // The day's findings in order: the stored ones are updated in turn,
        // those beyond the day's go and the day's beyond them are added.
        for (qsizetype f = 0; f < std::max(findingCount, e.Violations.size()); ++f) {
            if (f >= e.Violations.size()) {
                findings.remove(wasFindings[f]);
                continue;
            }
            const TDHViolation& v = e.Violations[f];
            const QVariantList finding{sf, v.VType,
                                       v.HrViol > 0 ? QVariant(double(v.HrViol)) : QVariant(),
                                       yesNo(v.Example), yesNo(v.Documentable)};
            if (f >= findingCount)
                findings.add(driver, date, finding);
            else if (!storedAs(wasFindings[f].values(), finding))
                findings.update(wasFindings[f], date, finding);
        }
        dayWritten();
    }
}

void HoursStore::writeFormManner(const TDriverHours& hours) {
    const Params k = keys(hours.RevKey, hours.DrKey);
    const TDHFormManner& fm = hours.FormManner;
    // The insert leaves SF null.
    const QList<QVariantList> stored = m_db.rows(
        QStringLiteral("SELECT SF, SIGNATURE, DRNAME, CODRNAME, LOCATIONS, MILES, TOTHRS, BL3, "
                       "VEHICLENUM, VTOTAL, DATE_ FROM HRSFM WHERE %1")
            .arg(kDriverWhere),
        k);
    if (stored.size() == 1 &&
        storedAs(stored.first().mid(0, 10),
                 {QVariant(), yesNo(fm.Signature), yesNo(fm.DrName), yesNo(fm.CoDrName),
                  yesNo(fm.Locations), yesNo(fm.Miles), yesNo(fm.TotHrs), yesNo(fm.BL3),
                  yesNo(fm.VehicleNum), fm.VTotal}) &&
        storedDay(stored.first().at(10)) == fm.ViolDate)
        return;
    m_db.execute(QStringLiteral("DELETE FROM HRSFM WHERE %1").arg(kDriverWhere), k);
    Params p = k;
    p.insert(QStringLiteral("SIGNATURE"), yesNo(fm.Signature));
    p.insert(QStringLiteral("DRNAME"), yesNo(fm.DrName));
    p.insert(QStringLiteral("CODRNAME"), yesNo(fm.CoDrName));
    p.insert(QStringLiteral("LOCATIONS"), yesNo(fm.Locations));
    p.insert(QStringLiteral("MILES"), yesNo(fm.Miles));
    p.insert(QStringLiteral("TOTHRS"), yesNo(fm.TotHrs));
    p.insert(QStringLiteral("BL3"), yesNo(fm.BL3));
    p.insert(QStringLiteral("VEHICLENUM"), yesNo(fm.VehicleNum));
    p.insert(QStringLiteral("VTOTAL"), fm.VTotal);
    p.insert(QStringLiteral("DATE_"), fm.ViolDate ? QVariant(boundDate(*fm.ViolDate)) : QVariant());
    m_db.execute(QStringLiteral("INSERT INTO HRSFM (REVKEY, DRKEY, SIGNATURE, DRNAME, CODRNAME, "
                                "LOCATIONS, MILES, TOTHRS, BL3, VEHICLENUM, VTOTAL, DATE_) VALUES "
                                "(:REVKEY, :DRKEY, :SIGNATURE, :DRNAME, :CODRNAME, :LOCATIONS, "
                                ":MILES, :TOTHRS, :BL3, :VEHICLENUM, :VTOTAL, :DATE_)"),
                 p);
}

void HoursStore::writeDriverRow(const TDriverHours& hours) {
    Params p = keys(hours.RevKey, hours.DrKey);
    p.insert(QStringLiteral("RULE"), QString::number(hours.Rule));
    p.insert(QStringLiteral("AK"), yesNo(hours.Alaska));
    p.insert(QStringLiteral("SF"), QString(hours.FedState.toUpper()));
    p.insert(QStringLiteral("PROPERTY_PASSENGER"), hours.PropertyPassenger);
    p.insert(QStringLiteral("FED60EQ"), QString::number(hours.Fed60Eq));
    p.insert(QStringLiteral("FED70EQ"), QString::number(hours.Fed70Eq));
    p.insert(QStringLiteral("ST60EQ"), QString::number(hours.St60Eq));
    p.insert(QStringLiteral("ST70EQ"), QString::number(hours.St70Eq));
    const int fmFed = FindHoursCounter(QStringLiteral("FM"))->fed;
    const int fmState = FindHoursCounter(QStringLiteral("FM"))->state;
    for (const HoursCounter& c : HoursCounters()) {
        // Form and manner is counted in days, on the Federal side only.
        p.insert(QLatin1String(c.discoveredFed), c.fed == fmFed
                                                     ? int(hours.FormManner.VTotal)
                                                     : int(hours.Discovered[size_t(c.fed)]));
        p.insert(QLatin1String(c.discoveredState),
                 c.state == fmState ? 0 : int(hours.Discovered[size_t(c.state)]));
        if (c.checkedFed) {
            p.insert(QLatin1String(c.checkedFed), int(hours.Checked[size_t(c.checkedValueFed)]));
            p.insert(QLatin1String(c.checkedState),
                     int(hours.Checked[size_t(c.checkedValueState)]));
        }
    }
    // Every driver's row has the same columns (the fixed table of counters):
    // the statement's text is built once.
    // A row that already holds these values is left alone (every page a save
    // changes costs a synchronous write); a row that is not there (another
    // program removed it) is written anew. One statement finds the row,
    // decides and writes, without reading the row a second time. Each value
    // is bound once, by position, as a column of a one-row source typed as
    // its column: the engine takes it in once and compares, sets or inserts
    // it from there (bound at each of its uses, a value was taken in four
    // times, which cost the statement almost half its time).
    static const QString merge = [&p] {
        QStringList source, columns, sets, values, differs;
        for (auto it = p.cbegin(); it != p.cend(); ++it) {
            const QString& c = it.key();
            source << QStringLiteral("CAST(:%1 AS TYPE OF COLUMN DRDATA.%1) %1").arg(c);
            columns << c;
            values << QStringLiteral("s.") + c;
            if (c != QLatin1String("REVKEY") && c != QLatin1String("DRKEY")) {
                sets << QStringLiteral("%1 = s.%1").arg(c);
                differs << QStringLiteral("t.%1 IS DISTINCT FROM s.%1").arg(c);
            }
        }
        return QStringLiteral(
                   "MERGE INTO DRDATA t USING (SELECT %1 FROM RDB$DATABASE) s ON t.REVKEY = "
                   "s.REVKEY AND t.DRKEY = s.DRKEY WHEN MATCHED AND (%2) THEN UPDATE SET %3 "
                   "WHEN NOT MATCHED THEN INSERT (%4) VALUES (%5)")
            .arg(source.join(", "), differs.join(" OR "), sets.join(", "), columns.join(", "),
                 values.join(", "));
    }();
    // The parameters in the order they appear: that of the names.
    m_db.executeBound(merge, p.values());
}
