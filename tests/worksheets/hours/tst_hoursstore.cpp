/*
 * Checks loading and saving a driver's hours against a database supplied by a fixture that is
 * rebuilt for every test function and data row. A typical test loads the model objects through a
 * HoursStore, changes them, saves them, and then reads the tables directly or loads a second model
 * to compare. Two text snapshots serve the saves: one holds the stored values, the other adds the
 * record version, so that a row rewritten with the same values can be told from one left alone.
 * Snapshots of versions have to be taken after the setup and before the save, or the setup's own
 * writes count as the save's. A fixed date takes the place of today, since the range of days
 * loaded depends on it.
 */
#include <QTest>

#include "ReviewFixture.h"
#include "StatementLog.h"
#include "worksheets/hours/HoursStore.h"
#include "worksheets/hours/TDriverInfoList.h"

namespace {

// A column of the current data row, inside an expression.
template <class T>
T storeFetch(const char* column) {
    // qData finds the column of the current row by name and checks it against the type id, so T
    // must be the very type given to addColumn. The result is a copy, which outlives the row.
    return *static_cast<T*>(QTest::qData(column, qMetaTypeId<T>()));
}

const QString kStoreRev = "S44Z68ZZ000AA";  // the fixture's hours review
// With this date the loaded range runs from 2025-04-01 to 2026-03-31, and the March 2026 days used
// below lie inside it.
const QDate kToday(2026, 3, 20);

DayNumber storeDay(int y, int m, int d) {
    return dayOf(QDate(y, m, d));
}

// The date is captured by value, because the clock is called after this function has returned.
HoursClock fixed(QDate today) {
    return [today] { return today; };
}

// A missing day becomes a null QDate, so a comparison with a real date fails with a message
// instead of reading an empty optional.
QDate dateOr(const OptionalDay& d) {
    return d ? dateOf(*d) : QDate();
}

// Every hours row of the review, as text, for before/after comparisons.
QStringList storedRows(Database& db) {
    QStringList out;
    // The rows are ordered because two snapshots are compared as lists, position by position. The
    // dated tables are ordered within a driver by day, and the findings by type and hours as well.
    const QStringList selects{
        "SELECT DRKEY, CKDAY, SF, RESET, ONDUTY FROM HRSDAILY WHERE REVKEY = :R ORDER BY 1, 2",
        "SELECT DRKEY, DATE1, SF, VTYPE, HRVIOL, EXAMPLE, DOCUMNTBLE FROM HRSDATA WHERE REVKEY = "
        ":R ORDER BY 1, 2, 4, 5",
        "SELECT * FROM HRSFM WHERE REVKEY = :R ORDER BY DRKEY",
        "SELECT DRKEY, DATE_, VIOLTYPE, SF, EXAMPLE FROM HRSFALSE WHERE REVKEY = :R ORDER BY 1, 2",
        "SELECT DRKEY, DATE_, TIME_, DOCTYPE FROM HRSFDOC WHERE REVKEY = :R ORDER BY 1, 2, 4",
        "SELECT * FROM DRDATA WHERE REVKEY = :R ORDER BY DRKEY"};
    for (const QString& sql : selects)
        for (const QVariantList& r : db.rows(sql, {{"R", kStoreRev}})) {
            QStringList cells;
            // A null is spelled out, so that a column changed from null to an empty text shows as
            // a difference.
            for (const QVariant& v : r) cells << (v.isNull() ? "null" : v.toString());
            out << cells.join('|');
        }
    return out;
}

// Every hours row of the review as "table|day|transaction that wrote it|
// values", so that a save can be seen to have left a row alone.
QStringList rowVersions(Database& db) {
    // RDB$RECORD_VERSION is Firebird's number of the transaction that wrote the record. A rewrite
    // with equal values therefore shows only if it ran in another transaction than the write
    // before it.
    QStringList out;
    // DRDATA has no day, so the driver key stands in its place and its row reads "DRDATA|00001".
    const QList<QPair<const char*, const char*>> tables{
        {"HRSDAILY", "CKDAY"}, {"HRSDATA", "DATE1"}, {"HRSFM", "DATE_"},
        {"HRSFALSE", "DATE_"}, {"HRSFDOC", "DATE_"}, {"DRDATA", "DRKEY"}};
    for (const auto& [table, dayColumn] : tables)
        for (const QVariantList& r : db.rows(
                 QStringLiteral("SELECT %2, RDB$RECORD_VERSION, t.* FROM %1 t WHERE REVKEY = :R")
                     .arg(QLatin1String(table), QLatin1String(dayColumn)),
                 {{"R", kStoreRev}})) {
            QStringList cells{QLatin1String(table)};
            // Ten characters keep the date of an ISO text: "2026-03-03T10:30:00" becomes
            // "2026-03-03". The five characters of a driver key pass unchanged. The full value
            // still follows among the columns of t.*, so a change in the time of day alone is seen
            // too.
            cells << r.value(0).toString().left(10);
            for (const QVariant& v : r.mid(1)) cells << (v.isNull() ? "null" : v.toString());
            out << cells.join('|');
        }
    // The queries have no ORDER BY, so sorting here makes two snapshots comparable and fixes the
    // order in which writtenSince reports its rows.
    out.sort();
    return out;
}

// The changes of changeWritesItsRows.
enum Change { Nothing, OnDuty, LogText, DocText, DocType, Finding };

// "table|day" of each row whose version is not among before: the rows
// written since.
QStringList writtenSince(Database& db, const QStringList& before) {
    // Goes through the rows that exist now, so a deleted row is not reported. The result keeps the
    // sorted order of rowVersions, which the expected lists have to follow: DRDATA, HRSDAILY,
    // HRSDATA, HRSFALSE, HRSFDOC, HRSFM.
    QStringList changed;
    for (const QString& row : rowVersions(db))
        if (!before.contains(row))
            changed << row.section('|', 0, 1);
    // Several findings or documents of one day share the same "table|day" and count once.
    changed.removeDuplicates();
    return changed;
}

// Writes a day's findings in list order as type/hours/flags. The flags are two digits, example and
// then documentable: "11/0.5/10" is type 11 with half an hour, an example, not documentable.
QString findings(const TDHEntry& e) {
    QStringList out;
    for (const TDHViolation& v : e.Violations)
        out << QStringLiteral("%1/%2/%3%4")
                   .arg(v.VType)
                   .arg(v.HrViol)
                   .arg(v.Example)
                   .arg(v.Documentable);
    return out.join(' ');
}

}  // namespace

// QTest runs init before and cleanup after each test function, and around each row of a function
// that has a _data partner. Changes one row makes to the tables therefore do not reach the next.
class tst_HoursStore : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fx = std::make_unique<ReviewFixture>(); }
    // The stores are locals of the test functions, so they are gone before the fixture and its
    // database are destroyed here.
    void cleanup() { m_fx.reset(); }
    void everyCounterHasItsColumn();
    void loadsTheFixtureDriver();
    void loadRange_data();
    void loadRange();
    void saveLoadRoundTrip();
    void failedSaveKeepsStoredRows();
    void saveRewritesOnlyChangedRows();
    void changeWritesItsRows_data();
    void changeWritesItsRows();
    void manyDaysRewritten();
    void driverRowWrittenInOneStatement_data();
    void driverRowWrittenInOneStatement();
    void unchangedFalseLogsReadOnce_data();
    void unchangedFalseLogsReadOnce();
    void failedLoadStageGivesItsCode();
    void driverInfoList();

private:
    Database& db() { return m_fx->db(); }
    // Closing the connection drops the statements still prepared on it, which would otherwise
    // stand in the way of changing a table's definition. Call it before building a HoursStore.
    void reopen() {
        db().close();
        db().open(m_fx->path());
    }
    // Loads the driver 00001 and saves it once, so that its stored rows read
    // as the model writes them; false when it did not load.
    bool loadAndSave(HoursStore& store, TDriverHours& h, TFalseHours& f) {
        if (store.LoadDriverHours(h, kStoreRev, "00001") != HoursLoadResult::Ok)
            return false;
        store.LoadFalseHours(f, kStoreRev, "00001");
        // After this save the model and the tables agree, so a further save writes just what the
        // test changes in between.
        store.SaveDriverHours(h, &f);
        return true;
    }
    // Set between init and cleanup only; db() and reopen() dereference it without a check.
    std::unique_ptr<ReviewFixture> m_fx;
};

void tst_HoursStore::everyCounterHasItsColumn() {
    int discovered = 0, checked = 0;
    for (const HoursCounter& c : HoursCounters()) {
        // A counter may lack a column for some side, which is then a null pointer and is skipped.
        for (const char* col : {c.discoveredFed, c.discoveredState, c.checkedFed, c.checkedState}) {
            if (!col)
                continue;
            QVERIFY2(db().columnExists("DRDATA", col), col);
            // Sorted by the column's first letter: names beginning with V count as discovered,
            // such as VFMF, the rest as checked, such as CDMF.
            ++(col[0] == 'V' ? discovered : checked);
        }
        // Compares addresses, not contents: the lookup has to return this very table entry. That
        // needs codes that are unique in the table, and c must stay a reference, since a copy
        // would have another address.
        QCOMPARE(FindHoursCounter(c.code), &c);
    }
    // The totals catch a column dropped from the counter table, which the loop alone would pass
    // over as a null. They change along with the table.
    QCOMPARE(discovered, 34);
    QCOMPARE(checked, 32);
}

void tst_HoursStore::loadsTheFixtureDriver() {
    HoursStore store(db());
    TDriverHours h({}, fixed(kToday));
    QCOMPARE(store.LoadDriverHours(h, kStoreRev, "00001"), HoursLoadResult::Ok);
    QCOMPARE(h.RevKey, kStoreRev);
    QCOMPARE(h.DrKey, QString("00001"));
    // The range covers whole months: the eleven before the current one, and the current one to its
    // last day, which here lies after today.
    QCOMPARE(dateOr(h.FirstDay()), QDate(2025, 4, 1));
    QCOMPARE(dateOr(h.LastDay()), QDate(2026, 3, 31));
    int inReview = 0;
    // InReview adds 1 for a day under review and 0 otherwise, so the sum is the number of such
    // days in the range.
    for (int i = 0; i < h.DayCount(); ++i) inReview += h.DayAt(i)->InReview;
    QCOMPARE(inReview, 5);
    const TDHEntry& d4 = *h.DayOf(storeDay(2026, 3, 4));
    QCOMPARE(d4.FedState, QChar('F'));  // stored "f"
    QCOMPARE(d4.Restart, QString("R"));
    QCOMPARE(d4.OnDuty, 9.25f);
    const TDHEntry& d5 = *h.DayOf(storeDay(2026, 3, 5));
    QVERIFY(d5.InReview);
    QCOMPARE(d5.FedState, QChar('F'));           // no side stored: the driver's
    QCOMPARE(findings(d5), QString("QQ/0/00"));  // unknown code kept
    // Two findings of one type on the same day stay separate entries, the first with half an hour
    // and the second with none.
    QCOMPARE(findings(*h.DayOf(storeDay(2026, 3, 2))), QString("11/0.5/10 11/0/01"));
    // Checked counters as stored, except DR, which repeats DM.
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("11", 'F'))], quint16(10));
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("11", 'S'))], quint16(3));
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("70", 'S'))], quint16(2));
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("DM", 'F'))], quint16(4));
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("DR", 'F'))], quint16(0));
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("DR", 'S'))], quint16(0));
    // Recounted: the duplicate twice, the blank false-log side as State.
    QStringList counts;
    // Lists the counters that are not zero as index=count. The index is the position in the
    // counter table, so a counter inserted there shifts the numbers expected below.
    for (int i = 0; i < kHoursCounterCount; ++i)
        if (h.Discovered[size_t(i)])
            counts << QStringLiteral("%1=%2").arg(i).arg(h.Discovered[size_t(i)]);
    QCOMPARE(counts.join(' '), QString("1=2 7=1 18=1 21=1 22=3 24=1"));
    QVERIFY(h.FormManner.Signature && h.FormManner.Locations && !h.FormManner.Miles);
    QCOMPARE(h.FormManner.VTotal, 3);
    QCOMPARE(dateOr(h.FormManner.ViolDate), QDate(2026, 3, 3));

    // A second driver goes through the same store into another model, which shows that the store
    // can be used again after a load. This driver's stored limits differ for the Federal and State
    // sides.
    TDriverHours other({}, fixed(kToday));
    QCOMPARE(store.LoadDriverHours(other, kStoreRev, "00002"), HoursLoadResult::Ok);
    QCOMPARE(other.FedState, QChar('S'));
    QCOMPARE(other.Rule, quint8(6));
    QVERIFY(other.Alaska);
    QCOMPARE(other.PropertyPassenger, QString("1"));
    QCOMPARE(QList<int>({other.Fed60Eq, other.Fed70Eq, other.St60Eq, other.St70Eq}),
             QList<int>({70, 80, 50, 65}));

    TFalseHours f;
    store.LoadFalseHours(f, kStoreRev, "00001");
    QCOMPARE(f.DrKey, QString("00001"));
    // The records come in date order, so the first and last index are enough to pin the range.
    QCOMPARE(f.Count(), 3);
    QCOMPARE(dateOf(f.RecordAt(0)->Date), QDate(2026, 3, 3));
    QCOMPARE(dateOf(f.RecordAt(2)->Date), QDate(2026, 3, 12));
    const TDHFalseRec& r = *f.RecordAt(0);
    QCOMPARE(r.ViolType, QString("C"));
    QVERIFY(r.Example && r.Documentable);
    QCOMPARE(r.DocShows, QString("Fuel bought in Dayton at 08:15"));
    // A document stored without a time loads with an empty optional rather than midnight.
    QCOMPARE(r.Docs,
             QList<TDHFalseDoc>({{QTime(8, 15), "Fuel Receipt"}, {std::nullopt, "Toll Receipt"}}));
    // The blank side stays blank in the record; it is taken as State just for the count above.
    QCOMPARE(f.RecordAt(1)->SF, QString(""));
}

// The rule behind the rows: the range starts on the first day of the month eleven months before
// today's and ends with today's month. For 2027-01-10 that gives 2026-02-01 to 2027-01-31. A
// stored day outside widens the range to its whole month at that end and leaves the other end
// alone: 2025-12-15 moves the start to 2025-12-01, and 2027-02-03 moves the end to 2027-02-28.
void tst_HoursStore::loadRange_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("stored");  // null: no stored day
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::newRow("no days") << kToday << QDate() << QDate(2025, 4, 1) << QDate(2026, 3, 31);
    QTest::newRow("across the year end")
        << QDate(2027, 1, 10) << QDate() << QDate(2026, 2, 1) << QDate(2027, 1, 31);
    QTest::newRow("earlier stored day")
        << QDate(2027, 1, 10) << QDate(2025, 12, 15) << QDate(2025, 12, 1) << QDate(2027, 1, 31);
    QTest::newRow("stored day after this month")
        << QDate(2026, 12, 20) << QDate(2027, 2, 3) << QDate(2026, 1, 1) << QDate(2027, 2, 28);
}

void tst_HoursStore::loadRange() {
    QFETCH(QDate, stored);
    // The day has to be in the table before the load, as the range is worked out from it. A null
    // date marks the row without a stored day, and nothing is inserted.
    if (stored.isValid())
        db().execute(
            "INSERT INTO HRSDAILY (REVKEY, DRKEY, CKDAY, SF, ONDUTY) VALUES (:R, '00004', "
            ":D, 'F', 8)",
            {{"R", kStoreRev}, {"D", stored}});
    HoursStore store(db());
    TDriverHours h({}, fixed(storeFetch<QDate>("today")));
    QCOMPARE(store.LoadDriverHours(h, kStoreRev, "00004"), HoursLoadResult::Ok);
    QCOMPARE(dateOr(h.FirstDay()), storeFetch<QDate>("first"));
    QCOMPARE(dateOr(h.LastDay()), storeFetch<QDate>("last"));
    if (!stored.isValid())
        return;
    QVERIFY(h.DayOf(dayOf(stored))->InReview);
    // Saved and loaded again, the day is still there.
    store.SaveDriverHours(h);
    // A count of exactly 1 rules out both a lost day and a second row for it.
    QCOMPARE(db().value("SELECT COUNT(*) FROM HRSDAILY WHERE REVKEY = :R AND DRKEY = '00004' "
                        "AND CKDAY = :D",
                        {{"R", kStoreRev}, {"D", stored}})
                 .toInt(),
             1);
}

void tst_HoursStore::saveLoadRoundTrip() {
    HoursStore store(db());
    TDriverHours h({}, fixed(kToday));
    TFalseHours f;
    QCOMPARE(store.LoadDriverHours(h, kStoreRev, "00001"), HoursLoadResult::Ok);
    store.LoadFalseHours(f, kStoreRev, "00001");
    TDHEntry& d3 = *h.DayOf(storeDay(2026, 3, 3));
    // AddViolation returns the index of the new finding. The reference points into the day's list,
    // so do not add another finding to this day while v is in use.
    TDHViolation& v = d3.Violations[d3.AddViolation()];
    v.VType = "10";
    v.HrViol = 0;  // stored as null
    TDHEntry& d10 = *h.DayOf(storeDay(2026, 3, 10));
    d10.InReview = true;
    d10.FedState = 'S';
    d10.OnDuty = 7.5f;
    d10.Violations[d10.AddViolation()] = {"ML", 2.25f, true, false};
    // Taking the day out of the review has to remove its stored finding as well, which is of type
    // 14; the count of that type and the V14S counter are checked below.
    h.DayOf(storeDay(2026, 3, 6))->InReview = false;  // leaves the period with its finding
    h.Checked[size_t(HoursCounterIndex("DM", 'F'))] = 6;
    h.Checked[size_t(HoursCounterIndex("DM", 'S'))] = 2;
    h.FormManner.VTotal = 4;
    // An empty date has to reach the table as null, not keep the date stored before.
    h.FormManner.ViolDate.reset();
    h.Alaska = true;
    h.Fed60Eq = 70;
    h.Fed70Eq = 80;
    h.St70Eq = 160;  // the highest State limit has three digits
    f.DeleteAt(f.IndexOfDate(storeDay(2026, 3, 12)));
    // AddDate returns the index of the new record, and the reference is used before the list
    // changes again.
    TDHFalseRec& added = *f.RecordAt(f.AddDate(storeDay(2026, 3, 15)));
    added.ViolType = "C";
    added.SF = "S";
    added.LogShows = "Sleeper berth";
    added.AddDoc({QTime(23, 5), "Scale Ticket"});
    added.AddDoc({std::nullopt, "Toll Receipt"});
    store.SaveDriverHours(h, &f);

    const Params k{{"R", kStoreRev}};
    const auto one = [&](const QString& sql) { return db().value(sql, k); };
    QCOMPARE(
        one("SELECT COUNT(*) FROM HRSDATA WHERE REVKEY = :R AND VTYPE = '10' AND HRVIOL IS NULL")
            .toInt(),
        1);
    // Rows without a day are left out, because the save keeps them and they do not come from the
    // model.
    QCOMPARE(
        one("SELECT HRVIOL FROM HRSDATA WHERE REVKEY = :R AND VTYPE = 'ML' AND DATE1 IS NOT NULL")
            .toDouble(),
        2.25);
    QCOMPARE(one("SELECT COUNT(*) FROM HRSDATA WHERE REVKEY = :R AND DATE1 IS NULL").toInt(),
             1);  // no day: kept
    QCOMPARE(one("SELECT COUNT(*) FROM HRSDATA WHERE REVKEY = :R AND VTYPE = '14'").toInt(),
             0);  // left the period
    // Five days were loaded, 2026-03-10 came in and 2026-03-06 went out, which leaves five.
    QCOMPARE(one("SELECT COUNT(*) FROM HRSDAILY WHERE REVKEY = :R AND DRKEY = '00001'").toInt(), 5);
    QCOMPARE(
        one("SELECT TIME_ FROM HRSFDOC WHERE REVKEY = :R AND DOCTYPE = 'Scale Ticket'").toString(),
        QString("23:05"));
    // The date is part of the condition because the false log of 2026-03-03 has a Toll Receipt of
    // its own.
    QVERIFY(one("SELECT TIME_ FROM HRSFDOC WHERE REVKEY = :R AND DOCTYPE = 'Toll Receipt' AND "
                "DATE_ = '2026-03-15'")
                .isNull());
    QCOMPARE(one("SELECT COUNT(*) FROM HRSFDOC WHERE REVKEY = :R AND DOCTYPE = 'Bill of Lading'")
                 .toInt(),
             1);  // of no date: kept
    QVERIFY(one("SELECT DATE_ FROM HRSFM WHERE REVKEY = :R").isNull());
    const QVariantList dr = db().rows(
                                    "SELECT CDRF, CDRS, CDMF, VFMF, VFMS, VFLS, VFLF, VMLS, V14S, "
                                    "RULE, AK, FED60EQ, ST70EQ "
                                    "FROM DRDATA WHERE REVKEY = :R AND DRKEY = '00001'",
                                    k)
                                .first();
    // CDRF and CDRS repeat the DM counters set above, 6 and 2, although the model's own DR
    // counters were loaded as 0. VFMF is the new VTotal of 4, VMLS counts the finding added on
    // 2026-03-10 as State, and V14S is 0 since its day left the review. The rule, the Alaska flag
    // and the limits are held as text.
    QCOMPARE(dr, QVariantList({6, 2, 6, 4, 0, 1, 1, 1, 0, "7", "1", "70", "160"}));

    // Loading into new objects makes sure that what is compared came from the tables. The same
    // clock gives both models the same range, so equal indexes mean equal days.
    TDriverHours back({}, fixed(kToday));
    TFalseHours fBack;
    QCOMPARE(store.LoadDriverHours(back, kStoreRev, "00001"), HoursLoadResult::Ok);
    store.LoadFalseHours(fBack, kStoreRev, "00001");
    for (int i = 0; i < h.DayCount(); ++i) {
        const TDHEntry& a = *h.DayAt(i);
        const TDHEntry& b = *back.DayAt(i);
        QCOMPARE(b.InReview, a.InReview);
        // A day outside the review has no stored row, so its other values are not expected to come
        // back.
        if (!a.InReview)
            continue;
        QCOMPARE(b.OnDuty, a.OnDuty);
        QCOMPARE(b.Restart, a.Restart);
        QCOMPARE(b.FedState, a.FedState);
        QCOMPARE(b.Violations, a.Violations);
    }
    QCOMPARE(back.FormManner, h.FormManner);
    QCOMPARE(back.Discovered, h.Discovered);
    QCOMPARE(back.Checked, h.Checked);
    QVERIFY(back.Alaska);
    QCOMPARE(back.St70Eq, quint16(160));
    QCOMPARE(fBack.Records().size(), f.Records().size());
    for (int i = 0; i < f.Count(); ++i) {
        QCOMPARE(fBack.RecordAt(i)->Date, f.RecordAt(i)->Date);
        QCOMPARE(fBack.RecordAt(i)->LogShows, f.RecordAt(i)->LogShows);
        QCOMPARE(fBack.RecordAt(i)->Docs, f.RecordAt(i)->Docs);
    }

    // A driver without a DRDATA row gets one.
    TDriverHours fresh({}, fixed(kToday));
    // A driver without any row still loads as Ok, with an empty model that can be filled and
    // saved.
    QCOMPARE(store.LoadDriverHours(fresh, kStoreRev, "00009"), HoursLoadResult::Ok);
    fresh.Checked[size_t(HoursCounterIndex("ML", 'S'))] = 3;
    store.SaveDriverHours(fresh);
    QCOMPARE(one("SELECT CMLS FROM DRDATA WHERE REVKEY = :R AND DRKEY = '00009'").toInt(), 3);
}

void tst_HoursStore::failedSaveKeepsStoredRows() {
    // Form and manner is written after the days and findings: a refusal
    // there stops the save half-way.
    reopen();  // no statement of the fixture holds the table
    // The exception has to exist before the trigger that names it, hence a commit after each of
    // the two statements. The second commit also puts the trigger in force before the save.
    db().execute("CREATE EXCEPTION HOURS_TEST_REFUSED 'refused by the test'");
    db().commitRetaining();
    db().execute(
        "CREATE TRIGGER HOURS_TEST_FM FOR HRSFM BEFORE INSERT AS BEGIN "
        "IF (NEW.VTOTAL = 99) THEN EXCEPTION HOURS_TEST_REFUSED; END");
    db().commitRetaining();
    const QStringList before = storedRows(db());

    HoursStore store(db());
    TDriverHours h({}, fixed(kToday));
    TFalseHours f;
    QCOMPARE(store.LoadDriverHours(h, kStoreRev, "00001"), HoursLoadResult::Ok);
    store.LoadFalseHours(f, kStoreRev, "00001");
    // These changes touch the days, the findings and the false logs as well, so that a
    // half-finished save would show in several tables. The total of 99 is what the trigger
    // refuses. It fires on inserts, so the test counts on the save inserting the HRSFM row.
    h.DayOf(storeDay(2026, 3, 2))->InReview = false;
    h.DayOf(storeDay(2026, 3, 3))->Violations.clear();
    h.FormManner.VTotal = 99;
    f.DeleteAt(0);
    bool thrown = false;
    try {
        store.SaveDriverHours(h, &f);
    } catch (const DbError& e) {
        thrown = true;
        // The text of the error shows that the save stopped at the trigger and not for some other
        // reason earlier on.
        QVERIFY2(QString::fromUtf8(e.what()).contains("refused by the test"), e.what());
    }
    QVERIFY(thrown);
    // Compared twice: at once, to see that the failed save took its changes back, and again after
    // a commit, to see that no part of them was still pending and became permanent.
    QCOMPARE(storedRows(db()), before);
    db().commit();
    QCOMPARE(storedRows(db()), before);
}

void tst_HoursStore::saveRewritesOnlyChangedRows() {
    HoursStore store(db());
    TDriverHours h({}, fixed(kToday));
    TFalseHours f;
    QVERIFY(loadAndSave(store, h, f));
    const QStringList saved = storedRows(db());
    const QStringList versions = rowVersions(db());

    // Saved again as it is: no row is written.
    store.SaveDriverHours(h, &f);
    QCOMPARE(rowVersions(db()), versions);

    // A change writes its own rows and nothing else: "table|day" of the rows
    // whose versions the save changed.
    TDHEntry& d3 = *h.DayOf(storeDay(2026, 3, 3));
    QVERIFY(d3.InReview && !d3.Violations.isEmpty());
    // Takes its own snapshot before each change, so the changes can build on one another: the
    // second starts from what the first has saved. The model is not reloaded, and d3 stays bound
    // to its day throughout.
    const auto writtenBy = [&](const std::function<void()>& change) {
        const QStringList before = rowVersions(db());
        change();
        store.SaveDriverHours(h, &f);
        return writtenSince(db(), before);
    };
    QCOMPARE(writtenBy([&] { d3.OnDuty += 1; }), QStringList{"HRSDAILY|2026-03-03"});
    const QString firstType = d3.Violations[0].VType;
    // A finding changes the driver's counters too.
    const QStringList findingWritten{"DRDATA|00001", "HRSDATA|2026-03-03"};
    QCOMPARE(writtenBy([&] { d3.Violations[0].VType = "ML"; }), findingWritten);
    // The new finding is a second row of the same day, so the expected list is the same as for the
    // changed one.
    QCOMPARE(writtenBy([&] { d3.Violations[d3.AddViolation()].VType = "10"; }), findingWritten);
    // Makes sure that the tables do differ at this point; otherwise the last comparison would
    // prove nothing.
    QVERIFY(storedRows(db()) != saved);

    // Written back as it was, the rows read as after the first save.
    d3.OnDuty -= 1;
    d3.Violations[0].VType = firstType;
    d3.Violations.removeLast();
    store.SaveDriverHours(h, &f);
    // Values are compared here, not versions: the rows have been written several times and carry
    // new versions even though they read the same.
    QCOMPARE(storedRows(db()), saved);
}

// One change of a saved driver, and the rows ("table|day") whose versions the
// next save changes: the save compares every value as stored, the false logs'
// texts included, and writes again only what differs.
void tst_HoursStore::changeWritesItsRows_data() {
    QTest::addColumn<int>("change");
    // The day 2026-03-03 is stored with a time of day before the driver loads.
    QTest::addColumn<bool>("dayWithTime");
    // The document of a date without a false log (2026-04-01) is stored too.
    QTest::addColumn<bool>("otherDocument");
    QTest::addColumn<QStringList>("written");
    // The false logs are written as a set: a change in one of them writes the driver's three logs
    // and their documents again. The document of 2026-04-01 is not in the list, so it has to be
    // left alone.
    const QStringList falseLogs{"HRSFALSE|2026-03-03", "HRSFALSE|2026-03-10", "HRSFALSE|2026-03-12",
                                "HRSFDOC|2026-03-03"};
    QTest::newRow("nothing") << int(Nothing) << false << true << QStringList();
    QTest::newRow("on-duty hours")
        << int(OnDuty) << false << true << QStringList{"HRSDAILY|2026-03-03"};
    QTest::newRow("on-duty hours, day stored with a time")
        << int(OnDuty) << true << true << QStringList{"HRSDAILY|2026-03-03"};
    // The hours of a finding do not enter the counters, so DRDATA is missing here, unlike when its
    // type changes.
    QTest::newRow("a finding's hours")
        << int(Finding) << false << true << QStringList{"HRSDATA|2026-03-03"};
    QTest::newRow("false log, what the log shows") << int(LogText) << false << true << falseLogs;
    QTest::newRow("false log, what the documents show")
        << int(DocText) << false << true << falseLogs;
    QTest::newRow("false log, a document's type") << int(DocType) << false << true << falseLogs;
    QTest::newRow("false log, no document of another date")
        << int(LogText) << false << false << falseLogs;
}

void tst_HoursStore::changeWritesItsRows() {
    QFETCH(int, change);
    QFETCH(bool, dayWithTime);
    QFETCH(bool, otherDocument);
    QFETCH(QStringList, written);
    if (!otherDocument)
        db().execute("DELETE FROM HRSFDOC WHERE REVKEY = :R AND DATE_ = '2026-04-01'",
                     {{"R", kStoreRev}});
    HoursStore store(db());
    TDriverHours h({}, fixed(kToday));
    TFalseHours f;
    QVERIFY(loadAndSave(store, h, f));
    // The time is added after loadAndSave, so the model holds the plain day while the save meets a
    // row stored at 10:30. The snapshot follows this update, which is therefore not counted as the
    // save's writing.
    if (dayWithTime)
        db().execute(
            "UPDATE HRSDAILY SET CKDAY = '2026-03-03 10:30' WHERE REVKEY = :R AND "
            "DRKEY = '00001' AND CKDAY = '2026-03-03'",
            {{"R", kStoreRev}});
    const QStringList before = rowVersions(db());
    TDHEntry& d3 = *h.DayOf(storeDay(2026, 3, 3));
    TDHFalseRec& log3 = *f.RecordAt(f.IndexOfDate(storeDay(2026, 3, 3)));
    QVERIFY(!d3.Violations.isEmpty() && !log3.Docs.isEmpty());
    // The case numbers are the values of Change in order, from OnDuty as 1 to Finding as 5;
    // Nothing, 0, falls to the default. Reordering the enumerators means changing the cases too.
    switch (change) {
        case 1:
            d3.OnDuty += 1;
            break;
        case 2:
            log3.LogShows += " and back";
            break;
        case 3:
            log3.DocShows += " and back";
            break;
        case 4:
            log3.Docs[0].DocType = "Scale Ticket";
            break;
        case 5:
            d3.Violations[0].HrViol += 1;
            break;
        default:
            break;
    }
    store.SaveDriverHours(h, &f);
    QCOMPARE(writtenSince(db(), before), written);
    // The day column holds the day alone after the save.
    QCOMPARE(db().value("SELECT COUNT(*) FROM HRSDAILY WHERE REVKEY = :R AND DRKEY = '00001' "
                        "AND CKDAY = '2026-03-03'",
                        {{"R", kStoreRev}})
                 .toInt(),
             1);
    // What was saved loads back.
    TFalseHours back;
    store.LoadFalseHours(back, kStoreRev, "00001");
    const TDHFalseRec& back3 = *back.RecordAt(back.IndexOfDate(storeDay(2026, 3, 3)));
    QCOMPARE(back3.LogShows, log3.LogShows);
    QCOMPARE(back3.DocShows, log3.DocShows);
    QCOMPARE(back3.Docs, log3.Docs);
    // The document of a date without a false log is still there after the save if it was stored,
    // and is not created if it was not.
    QCOMPARE(db().value("SELECT COUNT(*) FROM HRSFDOC WHERE REVKEY = :R AND DATE_ = '2026-04-01'",
                        {{"R", kStoreRev}})
                 .toInt(),
             otherDocument ? 1 : 0);
}

// The driver's row is found, compared and written by one statement, whether
// it holds the save's values already (left alone), holds others (updated) or
// was removed by another program since the load (written anew).
void tst_HoursStore::driverRowWrittenInOneStatement_data() {
    QTest::addColumn<QString>("meanwhile");  // run after the load
    QTest::addColumn<bool>("changed");       // a counter changed before the save
    QTest::addColumn<bool>("written");       // the row is written (else left alone)
    QTest::newRow("as stored") << QString() << false << false;
    QTest::newRow("a counter changed") << QString() << true << true;
    QTest::newRow("changed by another program")
        << QStringLiteral("UPDATE DRDATA SET FED60EQ = '99' WHERE REVKEY = :R AND DRKEY = '00001'")
        << false << true;
    QTest::newRow("removed by another program")
        << QStringLiteral("DELETE FROM DRDATA WHERE REVKEY = :R AND DRKEY = '00001'") << false
        << true;
}

void tst_HoursStore::driverRowWrittenInOneStatement() {
    QFETCH(QString, meanwhile);
    QFETCH(bool, changed);
    QFETCH(bool, written);
    HoursStore store(db());
    TDriverHours h({}, fixed(kToday));
    TFalseHours f;
    QVERIFY(loadAndSave(store, h, f));
    const QString rowSql = QStringLiteral(
        "SELECT RDB$RECORD_VERSION, FED60EQ, C14F FROM DRDATA WHERE REVKEY = :R AND DRKEY = "
        "'00001'");
    const Params k{{"R", kStoreRev}};
    // Read before the change from outside, so these are the values the model holds and the save
    // has to bring back, such as FED60EQ after it was set to 99.
    const QVariantList saved = db().rows(rowSql, k).value(0);
    if (!meanwhile.isEmpty())
        db().execute(meanwhile, k);
    if (changed)
        h.Checked[size_t(HoursCounterIndex("14", 'F'))] += 1;
    // Read after the change from outside. If the row was removed, this is an empty list, which is
    // why the version is compared only where the row should be left alone.
    const QVariantList before = db().rows(rowSql, k).value(0);
    QList<StatementLog::Run> onDrivers;
    {
        // The log has a block of its own so that it covers the save and not the queries around it.
        StatementLog log(db());
        store.SaveDriverHours(h, &f);
        for (const StatementLog::Run& r : log.runs())
            if (r.sql.contains(QLatin1String("DRDATA"), Qt::CaseInsensitive))
                onDrivers << r;
    }
    // One statement in every case, so there is no separate look-up before the write, nor a second
    // attempt when the row is gone.
    QCOMPARE(onDrivers.size(), 1);
    const QVariantList after = db().rows(rowSql, k).value(0);
    // Three values mean that the row exists; a missing row would give an empty list. This is what
    // shows that a removed row was written anew.
    QCOMPARE(after.size(), 3);
    // A row left alone keeps its version; the row holds the save's values.
    if (!written)
        QCOMPARE(after.value(0), before.value(0));
    QCOMPARE(after.value(1).toString(), saved.value(1).toString());
    QCOMPARE(after.value(2).toInt(), saved.value(2).toInt() + (changed ? 1 : 0));
}

// A save of false logs as stored reads them, then their texts only when
// there are logs to compare them with.
void tst_HoursStore::unchangedFalseLogsReadOnce_data() {
    // Even without false logs one read remains, as the save has to find out that none are stored.
    QTest::addColumn<bool>("logs");  // the driver has false logs
    QTest::addColumn<int>("reads");  // statements over HRSFALSE in the save
    QTest::newRow("false logs") << true << 2;
    QTest::newRow("no false log") << false << 1;
}

void tst_HoursStore::unchangedFalseLogsReadOnce() {
    QFETCH(bool, logs);
    QFETCH(int, reads);
    // Removed before the load, so that the model and the tables agree on there being no logs.
    if (!logs)
        for (const char* table : {"HRSFDOC", "HRSFALSE"})
            db().execute(QStringLiteral("DELETE FROM %1 WHERE REVKEY = :R AND DRKEY = '00001'")
                             .arg(QLatin1String(table)),
                         {{"R", kStoreRev}});
    HoursStore store(db());
    TDriverHours h({}, fixed(kToday));
    TFalseHours f;
    QVERIFY(loadAndSave(store, h, f));
    QCOMPARE(f.Records().isEmpty(), !logs);
    const QStringList versions = rowVersions(db());
    int falseReads = 0;
    {
        StatementLog log(db());
        store.SaveDriverHours(h, &f);
        // Adds 1 for each statement that has HRSFALSE among its tables, however often it names it.
        for (const StatementLog::Run& r : log.runs())
            falseReads += StatementLog::tablesOf(r.sql).contains(QStringLiteral("HRSFALSE"));
    }
    QCOMPARE(falseReads, reads);
    QCOMPARE(rowVersions(db()), versions);
}

// Every day of a long period changed at once: each row gets its own day's
// values, and only the changed rows are written.
void tst_HoursStore::manyDaysRewritten() {
    HoursStore store(db());
    TDriverHours h({}, fixed(kToday));
    TFalseHours f;
    QCOMPARE(store.LoadDriverHours(h, kStoreRev, "00001"), HoursLoadResult::Ok);
    store.LoadFalseHours(f, kStoreRev, "00001");
    // 77 days from 2025-12-01 reach to 2026-02-15, inside the loaded range and clear of the
    // fixture's days in March.
    const DayNumber first = storeDay(2025, 12, 1);
    const int kDays = 77;  // more than two blocks of updates and a few single ones
    for (int i = 0; i < kDays; ++i) {
        TDHEntry& e = *h.DayOf(first + i);
        // Gives each day a row and at least one finding, so that the second save has something to
        // update in both tables. Hours run from 1 to 14 and start over, and a restart falls on
        // each seventh day.
        e.InReview = true;
        e.OnDuty = float(i % 14 + 1);
        e.Restart = i % 7 == 6 ? "R" : "";
        if (e.Violations.isEmpty())
            e.Violations.append({"11", 0.5f, i % 2 == 0, false});
    }
    store.SaveDriverHours(h, &f);
    const QStringList before = rowVersions(db());
    QStringList expected;
    for (int i = 0; i < kDays; ++i) {
        // Skips i = 4, 9 and so on up to 74, which is 15 days. The other 62 are changed, giving
        // 124 expected entries over the two tables.
        if (i % 5 == 4)
            continue;  // left as it is
        TDHEntry& e = *h.DayOf(first + i);
        // The amount added grows with the day, so values written to the wrong row would show: i =
        // 0 goes from 1 to 2... up to i = 76 from 7 to 26.25. Quarters are exact in a float, so
        // equality can be tested after the reload.
        e.OnDuty += 0.25f * float(i + 1);
        e.FedState = i % 3 ? 'F' : 'S';
        // For i = 0 a finding added above keeps its 0.5 hours, so its row differs by the side
        // alone, which is set to S for multiples of 3.
        e.Violations[0].HrViol = float(i) + 0.5f;
        expected << "HRSDAILY|" + dateOf(first + i).toString(Qt::ISODate)
                 << "HRSDATA|" + dateOf(first + i).toString(Qt::ISODate);
    }
    store.SaveDriverHours(h, &f);
    QStringList changed = writtenSince(db(), before);
    // The driver's row holds the recounted totals and may be written as well; this test is about
    // the rows of the days.
    changed.removeAll("DRDATA|00001");
    expected.sort();
    changed.sort();
    QCOMPARE(changed, expected);

    TDriverHours back({}, fixed(kToday));
    QCOMPARE(store.LoadDriverHours(back, kStoreRev, "00001"), HoursLoadResult::Ok);
    for (int i = 0; i < kDays; ++i) {
        const TDHEntry& a = *h.DayOf(first + i);
        const TDHEntry& b = *back.DayOf(first + i);
        QVERIFY(b.InReview);
        QCOMPARE(b.OnDuty, a.OnDuty);
        QCOMPARE(b.FedState, a.FedState);
        QCOMPARE(b.Restart, a.Restart);
        QCOMPARE(b.Violations, a.Violations);
    }
}

void tst_HoursStore::failedLoadStageGivesItsCode() {
    reopen();
    // With the table gone, the load gets past the days and fails at the findings, which have a
    // result code of their own.
    db().execute("DROP TABLE HRSDATA");
    db().commitRetaining();
    HoursStore store(db());
    TDriverHours h({}, fixed(kToday));
    QCOMPARE(store.LoadDriverHours(h, kStoreRev, "00001"), HoursLoadResult::FindingsFailed);
    // The empty key marks the model as holding no driver, although the days already read remain in
    // it.
    QVERIFY(h.DrKey.isEmpty());
    QVERIFY(h.DayOf(storeDay(2026, 3, 2))->InReview);  // what was read stays
    QVERIFY(store.lastError().contains("HRSDATA"));
}

void tst_HoursStore::driverInfoList() {
    TDriverInfoList list;
    list.Load(db(), kStoreRev);
    QCOMPARE(list.Count(), 3);
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.Get(i).LName + ',' + list.Get(i).FName + ',' + list.Get(i).DrKey;
    // The order is by last name, not by key: 00004 comes before 00001.
    QCOMPARE(names, QStringList({"ABBOTT,ZED,00004", "ADAMS,LEE,00001", "BAKER,ANN,00002"}));
    // An index past the end or below zero gives an entry with empty texts, so callers need not
    // check the range first.
    QVERIFY(list.Get(3).DrKey.isEmpty());
    QVERIFY(list.Get(-1).LName.isEmpty());
    list.Clear();
    QCOMPARE(list.Count(), 0);
}

// Runs the tests under a QCoreApplication, without a display. The moc file has to be included
// after the class because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_HoursStore)
#include "tst_hoursstore.moc"
