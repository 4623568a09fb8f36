#include "worksheets/hours/HoursStore.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <limits>
#include <memory>

#include "app/forms/TfrmProgress.h"
#include "platform/db/Database.h"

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

// Whether a stored row holds what binding these values would store: null
// where the value binds null, otherwise the same text.
bool storedAs(const QVariantList& stored, const QVariantList& bound) {
    if (stored.size() != bound.size())
        return false;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QVariant& s = stored[i];
        const QVariant& b = bound[i];
        if (s.isNull() || b.isNull()) {
            if (s.isNull() != b.isNull())
                return false;
        } else if (s.toString() != b.toString()) {
            return false;
        }
    }
    return true;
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

// The progress window of a load or save, when one was asked for.
class Progress {
public:
    Progress(bool show, int max, const QString& caption) {
        if (!show)
            return;
        m_window = std::make_unique<TfrmProgress>();
        m_window->Start(max, caption, QString());
    }
    void step() {
        if (m_window)
            m_window->StepIt();
    }

private:
    std::unique_ptr<TfrmProgress> m_window;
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
    const QList<QVariantList> rows = m_db.rows(
        QStringLiteral("SELECT CKDAY, SF, RESET, ONDUTY FROM HRSDAILY WHERE %1").arg(kDriverWhere),
        keys(revKey, drKey));
    // At least the last eleven months and this month; stored days before or
    // after widen the range, so that a save never drops a day it did not show.
    const QDate today = hours.Today();
    QDate from = today.addMonths(-11);
    QDate to = today;
    for (const QVariantList& r : rows) {
        if (const OptionalDay d = storedDay(r[0])) {
            from = std::min(from, dateOf(*d));
            to = std::max(to, dateOf(*d));
        }
    }
    from = QDate(from.year(), from.month(), 1);
    to = QDate(to.year(), to.month(), to.daysInMonth());
    if (!hours.SetDayRange(dayOf(to), dayOf(from)))
        return false;
    for (const QVariantList& r : rows) {
        const OptionalDay d = storedDay(r[0]);
        TDHEntry* e = d ? hours.DayOf(*d) : nullptr;
        if (!e)
            continue;
        e->InReview = true;
        const QString sf = text(r[1]);
        e->FedState = sf.isEmpty() ? hours.FedState : sf.at(0).toUpper();
        if (!r[3].isNull())
            e->OnDuty = float(r[3].toDouble());
        e->Restart = text(r[2]);
    }
    return true;
}

void HoursStore::loadFindings(TDriverHours& hours, const QString& revKey, const QString& drKey) {
    const QList<QVariantList> rows = m_db.rows(
        QStringLiteral("SELECT DATE1, VTYPE, HRVIOL, EXAMPLE, DOCUMNTBLE FROM HRSDATA WHERE %1")
            .arg(kDriverWhere),
        keys(revKey, drKey));
    for (const QVariantList& r : rows) {
        const OptionalDay d = storedDay(r[0]);
        TDHEntry* e = d ? hours.DayOf(*d) : nullptr;
        if (!e)
            continue;
        TDHViolation v;
        v.VType = text(r[1]);
        if (!r[2].isNull())
            v.HrViol = float(r[2].toDouble());
        v.Example = isYes(r[3]);
        v.Documentable = isYes(r[4]);
        e->Violations.append(v);
    }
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
    for (const QVariantList& r :
         m_db.rows(QStringLiteral("SELECT VIOLTYPE, SF FROM HRSFALSE WHERE %1").arg(kDriverWhere),
                   keys(revKey, drKey)))
        marks.append({text(r[0]), text(r[1])});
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
                                 bool showProgress) {
    if (hours.DrKey.isEmpty())
        return;
    Progress progress(showProgress, hours.DayCount() + 8, QStringLiteral("Saving Driver Data"));
    writeAsOne([&] {
        if (falseLogs && falseLogs->RevKey == hours.RevKey && falseLogs->DrKey == hours.DrKey)
            writeFalseLogs(*falseLogs);
        progress.step();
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

bool HoursStore::falseLogsStored(const TFalseHours& falseLogs) {
    const Params k = keys(falseLogs.RevKey, falseLogs.DrKey);
    QMap<DayNumber, QVariantList> stored;
    for (const QVariantList& r :
         m_db.rows(QStringLiteral("SELECT DATE_, VIOLTYPE, SF, DOCSHOWS, LOGSHOWS, EXAMPLE, "
                                  "DOCUMNTBLE FROM HRSFALSE WHERE %1")
                       .arg(kDriverWhere),
                   k)) {
        const OptionalDay d = storedDay(r[0]);
        if (!d || stored.contains(*d))
            return false;
        stored.insert(*d, r.mid(1));
    }
    QMap<DayNumber, QList<QVariantList>> storedDocs;
    for (const QVariantList& r :
         m_db.rows(QStringLiteral("SELECT DATE_, TIME_, DOCTYPE FROM HRSFDOC WHERE %1 "
                                  "ORDER BY DOC_ID")
                       .arg(kDriverWhere),
                   k)) {
        const OptionalDay d = storedDay(r[0]);
        if (d && stored.contains(*d))
            storedDocs[*d].append(r.mid(1));
    }
    if (stored.size() != falseLogs.Records().size())
        return false;
    for (const TDHFalseRec& r : falseLogs.Records()) {
        const auto it = stored.constFind(r.Date);
        if (it == stored.cend() || !storedAs(*it, {r.ViolType, r.SF, r.DocShows, r.LogShows,
                                                   yesNo(r.Example), yesNo(r.Documentable)}))
            return false;
        QList<QVariantList> docs;
        for (const TDHFalseDoc& doc : r.Docs) docs.append({boundTime(doc), doc.DocType});
        if (!storedAs(storedDocs.value(r.Date), docs))
            return false;
    }
    return true;
}

void HoursStore::writeFalseLogs(const TFalseHours& falseLogs) {
    if (falseLogsStored(falseLogs))
        return;
    const Params k = keys(falseLogs.RevKey, falseLogs.DrKey);
    // Documents go with the dates that are replaced; documents of no stored
    // date cannot be shown and are left as they are.
    m_db.execute(QStringLiteral("DELETE FROM HRSFDOC d WHERE d.REVKEY = :REVKEY AND "
                                "d.DRKEY = :DRKEY AND EXISTS (SELECT 1 FROM HRSFALSE f WHERE "
                                "f.REVKEY = d.REVKEY AND f.DRKEY = d.DRKEY AND f.DATE_ = d.DATE_)"),
                 k);
    m_db.execute(QStringLiteral("DELETE FROM HRSFALSE WHERE %1").arg(kDriverWhere), k);
    for (const TDHFalseRec& r : falseLogs.Records()) {
        Params p = k;
        p.insert(QStringLiteral("DAY"), boundDate(r.Date));
        p.insert(QStringLiteral("NEXTDAY"), boundDate(r.Date + 1));
        m_db.execute(QStringLiteral("DELETE FROM HRSFDOC WHERE %1 AND DATE_ >= :DAY AND "
                                    "DATE_ < :NEXTDAY")
                         .arg(kDriverWhere),
                     p);
        p.remove(QStringLiteral("NEXTDAY"));
        p.insert(QStringLiteral("VIOLTYPE"), r.ViolType);
        p.insert(QStringLiteral("SF"), r.SF);
        p.insert(QStringLiteral("DOCSHOWS"), r.DocShows);
        p.insert(QStringLiteral("LOGSHOWS"), r.LogShows);
        p.insert(QStringLiteral("EXAMPLE"), yesNo(r.Example));
        p.insert(QStringLiteral("DOCUMNTBLE"), yesNo(r.Documentable));
        m_db.execute(QStringLiteral("INSERT INTO HRSFALSE (REVKEY, DRKEY, DATE_, VIOLTYPE, SF, "
                                    "DOCSHOWS, LOGSHOWS, EXAMPLE, DOCUMNTBLE) VALUES (:REVKEY, "
                                    ":DRKEY, :DAY, :VIOLTYPE, :SF, :DOCSHOWS, :LOGSHOWS, "
                                    ":EXAMPLE, :DOCUMNTBLE)"),
                     p);
        for (const TDHFalseDoc& doc : r.Docs) {
            Params d = k;
            d.insert(QStringLiteral("DAY"), boundDate(r.Date));
            d.insert(QStringLiteral("TIME_"), boundTime(doc));
            d.insert(QStringLiteral("DOCTYPE"), doc.DocType);
            m_db.execute(
                QStringLiteral("INSERT INTO HRSFDOC (REVKEY, DRKEY, DATE_, TIME_, "
                               "DOCTYPE) VALUES (:REVKEY, :DRKEY, :DAY, :TIME_, :DOCTYPE)"),
                d);
        }
    }
}

// The stored rows that the loaded calendar replaces are those of its days:
// rows of other days (or of no day) are left as they are. Days of the calendar
// outside the review period are deleted and not written again: only the review
// period is kept, and findings on such days are dropped that way too, on purpose.
// A day whose stored rows are those it would be written as is left alone.
void HoursStore::writeCalendar(const TDriverHours& hours, const std::function<void()>& dayWritten) {
    if (!hours.FirstDay())
        return;
    const Params k = keys(hours.RevKey, hours.DrKey);
    Params range = k;
    range.insert(QStringLiteral("FIRST"), boundDate(*hours.FirstDay()));
    range.insert(QStringLiteral("AFTER"), boundDate(*hours.LastDay() + 1));
    // A day's rows: its HRSDAILY row, then its HRSDATA rows, in the columns
    // the inserts below bind.
    QHash<DayNumber, QList<QVariantList>> stored;
    for (const QVariantList& r :
         m_db.rows(QStringLiteral("SELECT CKDAY, SF, RESET, ONDUTY FROM HRSDAILY WHERE %1 AND "
                                  "CKDAY >= :FIRST AND CKDAY < :AFTER")
                       .arg(kDriverWhere),
                   range))
        if (const OptionalDay d = storedDay(r[0]))
            stored[*d].prepend(r.mid(1));
    QHash<DayNumber, int> storedFindings;
    for (const QVariantList& r :
         m_db.rows(QStringLiteral("SELECT DATE1, SF, VTYPE, HRVIOL, EXAMPLE, DOCUMNTBLE FROM "
                                  "HRSDATA WHERE %1 AND DATE1 >= :FIRST AND DATE1 < :AFTER")
                       .arg(kDriverWhere),
                   range))
        if (const OptionalDay d = storedDay(r[0])) {
            stored[*d].append(r.mid(1));
            ++storedFindings[*d];
        }
    const auto dayRow = [&](const TDHEntry& e) -> QVariantList {
        return {QString(e.FedState), e.Restart, double(e.OnDuty)};
    };
    const auto findingRow = [&](const TDHEntry& e, const TDHViolation& v) -> QVariantList {
        return {QString(e.FedState), v.VType,
                v.HrViol > 0 ? QVariant(double(v.HrViol)) : QVariant(), yesNo(v.Example),
                yesNo(v.Documentable)};
    };
    // The days to write, and the stored days to clear first.
    QList<int> write;
    QList<DayNumber> clear;
    for (int i = 0; i < hours.DayCount(); ++i) {
        const TDHEntry& e = *hours.DayAt(i);
        const DayNumber d = *hours.DayDate(i);
        const auto it = stored.constFind(d);
        if (!e.InReview) {
            if (it != stored.cend())
                clear.append(d);
            continue;
        }
        if (it != stored.cend()) {
            // Stored as one daily row and these findings, in this order.
            QList<QVariantList> rows{dayRow(e)};
            for (const TDHViolation& v : e.Violations) rows.append(findingRow(e, v));
            if (storedFindings.value(d) + 1 == it->size() && storedAs(*it, rows))
                continue;
            clear.append(d);
        }
        write.append(i);
    }
    // Many changed days go with one delete of the range, as on a first save.
    constexpr qsizetype kDaysClearedOneByOne = 32;
    if (clear.size() > kDaysClearedOneByOne) {
        m_db.execute(QStringLiteral("DELETE FROM HRSDAILY WHERE %1 AND CKDAY >= :FIRST AND "
                                    "CKDAY < :AFTER")
                         .arg(kDriverWhere),
                     range);
        m_db.execute(QStringLiteral("DELETE FROM HRSDATA WHERE %1 AND DATE1 >= :FIRST AND "
                                    "DATE1 < :AFTER")
                         .arg(kDriverWhere),
                     range);
        write.clear();
        for (int i = 0; i < hours.DayCount(); ++i)
            if (hours.DayAt(i)->InReview)
                write.append(i);
    } else if (!clear.isEmpty()) {
        Statement daily(
            m_db,
            QStringLiteral("DELETE FROM HRSDAILY WHERE %1 AND CKDAY = :DAY").arg(kDriverWhere));
        Statement findings(
            m_db,
            QStringLiteral("DELETE FROM HRSDATA WHERE %1 AND DATE1 = :DAY").arg(kDriverWhere));
        daily.bind(k);
        findings.bind(k);
        for (const DayNumber d : std::as_const(clear)) {
            daily.bind(QStringLiteral("DAY"), boundDate(d));
            daily.execute();
            findings.bind(QStringLiteral("DAY"), boundDate(d));
            findings.execute();
        }
    }
    Statement day(m_db, QStringLiteral("INSERT INTO HRSDAILY (REVKEY, DRKEY, CKDAY, SF, RESET, "
                                       "ONDUTY) VALUES (:REVKEY, :DRKEY, :DAY, :SF, :RESET, "
                                       ":ONDUTY)"));
    Statement finding(m_db, QStringLiteral("INSERT INTO HRSDATA (REVKEY, DRKEY, SF, VTYPE, DATE1, "
                                           "HRVIOL, EXAMPLE, DOCUMNTBLE) VALUES (:REVKEY, :DRKEY, "
                                           ":SF, :VTYPE, :DAY, :HRVIOL, :EXAMPLE, :DOCUMNTBLE)"));
    day.bind(k);
    finding.bind(k);
    for (const int i : std::as_const(write)) {
        const TDHEntry& e = *hours.DayAt(i);
        const QDate date = boundDate(*hours.DayDate(i));
        day.bind(QStringLiteral("DAY"), date);
        day.bind(QStringLiteral("SF"), QString(e.FedState));
        day.bind(QStringLiteral("RESET"), e.Restart);
        day.bind(QStringLiteral("ONDUTY"), double(e.OnDuty));
        day.execute();
        finding.bind(QStringLiteral("DAY"), date);
        finding.bind(QStringLiteral("SF"), QString(e.FedState));
        for (const TDHViolation& v : e.Violations) {
            finding.bind(QStringLiteral("VTYPE"), v.VType);
            finding.bind(QStringLiteral("HRVIOL"),
                         v.HrViol > 0 ? QVariant(double(v.HrViol)) : QVariant());
            finding.bind(QStringLiteral("EXAMPLE"), yesNo(v.Example));
            finding.bind(QStringLiteral("DOCUMNTBLE"), yesNo(v.Documentable));
            finding.execute();
        }
    }
    for (int i = 0; i < hours.DayCount(); ++i)
        if (hours.DayAt(i)->InReview)
            dayWritten();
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
    QStringList columns, sets, values, written;
    QVariantList bound;
    for (auto it = p.cbegin(); it != p.cend(); ++it) {
        columns << it.key();
        values << QLatin1Char(':') + it.key();
        if (it.key() != QLatin1String("REVKEY") && it.key() != QLatin1String("DRKEY")) {
            sets << it.key() + QStringLiteral(" = :") + it.key();
            written << it.key();
            bound << it.value();
        }
    }
    const QList<QVariantList> stored = m_db.rows(
        QStringLiteral("SELECT %1 FROM DRDATA WHERE %2").arg(written.join(", "), kDriverWhere),
        keys(hours.RevKey, hours.DrKey));
    if (stored.size() == 1 && storedAs(stored.first(), bound))
        return;
    const qint64 n = m_db.execute(
        QStringLiteral("UPDATE DRDATA SET %1 WHERE %2").arg(sets.join(", "), kDriverWhere), p);
    if (n == 0)
        m_db.execute(QStringLiteral("INSERT INTO DRDATA (%1) VALUES (%2)")
                         .arg(columns.join(", "), values.join(", ")),
                     p);
}
