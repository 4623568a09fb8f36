// Saves, loads and recounts the hours of 100 drivers with a year of days,
// findings and false logs each, and takes the on-duty sums of every day; then
// writes and reads the same rows with bare prepared statements, in the same
// run and on the same database. The second save changes every day and every
// false log (the findings stay as they are): both sides read what is stored
// and write only the rows that differ. The database is a copy of the shipped
// one (forced writes on). Five rounds, the side that goes first taking turns;
// the medians count, the first save and the rewrite each held to its goal.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "bench/BenchTools.h"
#include "platform/db/Database.h"
#include "worksheets/hours/HoursStore.h"

namespace {

const int kDrivers = 100;
const QDate kToday(2026, 12, 31);
const QDate kFirst(2026, 1, 1);

// Turns the index from zero into a five-digit key from one: 0 gives 00001 and 99 gives 00100. The
// setup in main and both sides use it, so they address the same driver rows.
QString driverKey(int i) {
    return QStringLiteral("%1").arg(i + 1, 5, 10, QChar('0'));
}

// Gives both sides the same data for a driver. The round enters the on-duty hours and the type of
// the false logs, so a second save finds each of those changed, while the findings do not depend
// on it. Findings and documents are appended, so the models must be empty on entry.
void fill(TDriverHours& h, TFalseHours& f, const QString& rev, int driver, int round) {
    h.RevKey = f.RevKey = rev;
    h.DrKey = f.DrKey = driverKey(driver);
    h.SetDayRange(dayOf(kToday), dayOf(kFirst));
    for (int i = 0; i < h.DayCount(); ++i) {
        TDHEntry& e = *h.DayAt(i);
        e.InReview = true;
        e.FedState = i % 3 ? 'F' : 'S';
        // The hours run from 1 to 14 and then wrap. For driver 0, day 0 has 1 hour in round 0 and
        // 2 in round 1; day 13 goes from 14 back to 1. Two neighbouring rounds therefore differ on
        // every day.
        e.OnDuty = float((i + driver + round) % 14 + 1);
        if (i % 7 == 6)
            e.Restart = QStringLiteral("R");
        // Each day gets this finding, and every tenth day a second one with zero hours. Over 365
        // days that makes 365 of the first kind and 37 of the second (days 0, 10 and so on to
        // 360), the two totals the peer writes to DRDATA.
        e.Violations.append({QStringLiteral("11"), 0.5f, i % 2 == 0, false});
        if (i % 10 == 0)
            e.Violations.append({QStringLiteral("DM"), 0, false, true});
    }
    h.FormManner.VTotal = 2;
    h.FormManner.Signature = true;
    // The dates lie 17 days apart, the last one 323 days after the first of January, so they stay
    // within the year and no two are equal. The peer looks false logs up by date and depends on
    // that.
    for (int k = 0; k < 20; ++k) {
        TDHFalseRec& r = *f.RecordAt(f.AddDate(dayOf(kFirst) + k * 17));
        r.ViolType = (k + round) % 2 ? QStringLiteral("C") : QStringLiteral("N");
        r.SF = QStringLiteral("F");
        r.DocShows = QStringLiteral("Fuel receipt in another city");
        r.AddDoc({QTime(8, k), QStringLiteral("Fuel Receipt")});
    }
}

double ours(Database& db, const QString& rev, int round) {
    HoursStore store(db);
    std::vector<std::unique_ptr<TDriverHours>> models;
    std::vector<std::unique_ptr<TFalseHours>> falseLogs;
    for (int d = 0; d < kDrivers; ++d) {
        // The model gets a fixed today instead of the clock's, so the result does not change with
        // the day the benchmark is run.
        models.push_back(std::make_unique<TDriverHours>(QString(), [] { return kToday; }));
        falseLogs.push_back(std::make_unique<TFalseHours>());
        fill(*models.back(), *falseLogs.back(), rev, d, round);
    }
    // The models are filled before this point, so the timing begins with the first save.
    bench::Stopwatch t;
    for (int d = 0; d < kDrivers; ++d)
        store.SaveDriverHours(*models[size_t(d)], falseLogs[size_t(d)].get());
    const double saved = t.wallMs();
    double sum = 0;
    for (int d = 0; d < kDrivers; ++d) {
        // Loading goes into new models, so what is recounted and summed comes from the database
        // and not from the objects just saved.
        TDriverHours h(QString(), [] { return kToday; });
        TFalseHours f;
        if (store.LoadDriverHours(h, rev, driverKey(d)) != HoursLoadResult::Ok)
            qFatal("load failed: %s", qPrintable(store.lastError()));
        store.LoadFalseHours(f, rev, driverKey(d));
        // The recount takes the false logs as input, so it has to follow their load.
        h.RecountViolations(f);
        for (int i = 0; i < h.DayCount(); ++i)
            sum += h.CumulativeOnDuty(7, h.DayDate(i)) + h.CumulativeOnDuty(8, h.DayDate(i));
    }
    const double ms = t.wallMs();
    std::printf("ours: %.1f ms (cpu %.1f): saves %.1f, loads %.1f (on-duty total %.0f)\n", ms,
                t.cpuMs(), saved, ms - saved, sum);
    return ms;
}

// The peer saves as ours does: it reads what is stored and writes only the
// rows that differ (updated where they stand, found by their database key),
// adds the new ones and removes those that went; false logs of a driver whose
// logs changed are written again, the form-and-manner row only when it
// changed.
double bare(Database& db, const QString& rev, int round) {
    // One pair of models serves all drivers. They are cleared before each fill, or the findings
    // and logs of the previous driver would pile up.
    TDriverHours h;
    TFalseHours f;
    bench::Stopwatch t;
    // Starts with a space because it is joined straight onto the SQL texts. Each statement built
    // with it needs both keys bound before it runs.
    const QString where = QStringLiteral(" WHERE REVKEY = :REVKEY AND DRKEY = :DRKEY");
    Statement delFalse(db, "DELETE FROM HRSFALSE" + where),
        delDoc(db, "DELETE FROM HRSFDOC" + where), delFm(db, "DELETE FROM HRSFM" + where);
    // RDB$DB_KEY is Firebird's own address of a row and lets an update find it without an index.
    // It is by default guaranteed for the current transaction, so the addresses are read and used
    // before the commit that ends each driver.
    Statement readDaily(db, "SELECT CKDAY, SF, RESET, ONDUTY, RDB$DB_KEY FROM HRSDAILY" + where);
    Statement readData(db,
                       "SELECT DATE1, SF, VTYPE, HRVIOL, EXAMPLE, DOCUMNTBLE, RDB$DB_KEY FROM "
                       "HRSDATA" +
                           where);
    Statement readFalse(db, "SELECT DATE_, VIOLTYPE FROM HRSFALSE" + where);
    Statement readFm(db, "SELECT SIGNATURE, VTOTAL FROM HRSFM" + where);
    Statement insDaily(db,
                       "INSERT INTO HRSDAILY (REVKEY, DRKEY, CKDAY, SF, RESET, ONDUTY) VALUES "
                       "(:REVKEY, :DRKEY, :D, :SF, :R, :H)");
    Statement updDaily(db,
                       "UPDATE HRSDAILY SET SF = :SF, RESET = :R, ONDUTY = :H WHERE "
                       "RDB$DB_KEY = :DBK");
    Statement insData(db,
                      "INSERT INTO HRSDATA (REVKEY, DRKEY, SF, VTYPE, DATE1, HRVIOL, EXAMPLE, "
                      "DOCUMNTBLE) VALUES (:REVKEY, :DRKEY, :SF, :V, :D, :H, :E, :X)");
    Statement updData(db,
                      "UPDATE HRSDATA SET SF = :SF, VTYPE = :V, HRVIOL = :H, EXAMPLE = :E, "
                      "DOCUMNTBLE = :X WHERE RDB$DB_KEY = :DBK");
    Statement delData(db, "DELETE FROM HRSDATA WHERE RDB$DB_KEY = :DBK");
    Statement insFm(db,
                    "INSERT INTO HRSFM (REVKEY, DRKEY, SIGNATURE, VTOTAL) VALUES (:REVKEY, "
                    ":DRKEY, :S, :V)");
    Statement insFalse(db,
                       "INSERT INTO HRSFALSE (REVKEY, DRKEY, DATE_, VIOLTYPE, SF, DOCSHOWS) "
                       "VALUES (:REVKEY, :DRKEY, :D, :V, :SF, :S)");
    Statement insDoc(db,
                     "INSERT INTO HRSFDOC (REVKEY, DRKEY, DATE_, TIME_, DOCTYPE) VALUES "
                     "(:REVKEY, :DRKEY, :D, :T, :X)");
    Statement updDriver(db, "UPDATE DRDATA SET V11F = :V, VDMF = :M" + where);
    // NULL becomes a null string, which Qt compares equal to an empty one. A day stored with RESET
    // as NULL thus matches an empty Restart and causes no update.
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    for (int d = 0; d < kDrivers; ++d) {
        h.Clear();
        f.Clear();
        fill(h, f, rev, d, round);
        const Params k{{"REVKEY", rev}, {"DRKEY", driverKey(d)}};
        // False logs: written again when any differs.
        QHash<QDate, QString> storedFalse;
        readFalse.bind(k);
        readFalse.execute();
        while (readFalse.next())
            storedFalse.insert(readFalse.row()[0].toDate(), text(readFalse.row()[1]));
        // The logs are the same when the counts agree and each date has the same type. A missing
        // date yields a question mark, which is neither of the two types fill uses. The type is
        // enough to compare, since it is the one false-log value that changes with the round. On
        // the first save 0 stored rows meet 20 logs, and all are written.
        bool falseSame = storedFalse.size() == f.Records().size();
        for (const TDHFalseRec& r : f.Records())
            falseSame =
                falseSame && storedFalse.value(dateOf(r.Date), QStringLiteral("?")) == r.ViolType;
        if (!falseSame) {
            for (Statement* s : {&delDoc, &delFalse}) {
                s->bind(k);
                s->execute();
            }
            for (const TDHFalseRec& r : f.Records()) {
                insFalse.bind(k);
                insFalse.bind(
                    {{"D", dateOf(r.Date)}, {"V", r.ViolType}, {"SF", r.SF}, {"S", r.DocShows}});
                insFalse.execute();
                for (const TDHFalseDoc& doc : r.Docs) {
                    insDoc.bind(k);
                    // The time is dereferenced without a test; fill gives each document one.
                    insDoc.bind({{"D", dateOf(r.Date)},
                                 {"T", doc.Time->toString("hh:mm")},
                                 {"X", doc.DocType}});
                    insDoc.execute();
                }
            }
        }
        // The calendar: what is stored, by day.
        QHash<QDate, QVariantList> storedDays;
        readDaily.bind(k);
        readDaily.execute();
        while (readDaily.next()) storedDays.insert(readDaily.row()[0].toDate(), readDaily.row());
        // A date can have more than one finding, so each holds a list, in the order the rows
        // arrive. The loop below pairs stored and new findings by that position.
        QHash<QDate, QList<QVariantList>> storedFindings;
        readData.bind(k);
        readData.execute();
        while (readData.next()) storedFindings[readData.row()[0].toDate()].append(readData.row());
        // The driver's keys are bound once here. The binds inside the loop name the other
        // parameters and rely on these two staying bound from day to day.
        insDaily.bind(k);
        insData.bind(k);
        for (int i = 0; i < h.DayCount(); ++i) {
            const TDHEntry& e = *h.DayAt(i);
            const QDate date = dateOf(*h.DayDate(i));
            const QString sf(e.FedState);
            const auto was = storedDays.constFind(date);
            if (was == storedDays.cend()) {
                insDaily.bind({{"D", date}, {"SF", sf}, {"R", e.Restart}, {"H", double(e.OnDuty)}});
                insDaily.execute();
            } else if (text((*was)[1]) != sf || text((*was)[2]) != e.Restart ||
                       (*was)[3].toDouble() != double(e.OnDuty)) {
                // The row's address alone selects it, so neither driver key nor date is bound. In
                // the second round the changed hours bring each day here.
                updDaily.bind(
                    {{"DBK", (*was)[4]}, {"SF", sf}, {"R", e.Restart}, {"H", double(e.OnDuty)}});
                updDaily.execute();
            }
            const QList<QVariantList> findings = storedFindings.value(date);
            // Runs to the longer of the two lists. A position with a stored row but no finding is
            // deleted, one with a finding but no row is inserted, and one with both is compared.
            // With two stored and one in the model, position 0 is compared and position 1 deleted.
            for (qsizetype v = 0; v < std::max(findings.size(), e.Violations.size()); ++v) {
                if (v >= e.Violations.size()) {
                    delData.bind({{"DBK", findings[v][6]}});
                    delData.execute();
                    continue;
                }
                const TDHViolation& viol = e.Violations[v];
                // Zero hours are stored as NULL. The comparison below tests for NULL separately,
                // because a NULL read as a number is 0 and would pass for a stored zero. The 0.5
                // used here is exact in both float and double, so comparing with equality holds.
                const QVariant hrs = viol.HrViol > 0 ? QVariant(double(viol.HrViol)) : QVariant();
                const Params values{{"SF", sf},
                                    {"V", viol.VType},
                                    {"H", hrs},
                                    {"E", viol.Example ? "1" : "0"},
                                    {"X", viol.Documentable ? "1" : "0"}};
                if (v >= findings.size()) {
                    insData.bind(values);
                    insData.bind({{"D", date}});
                    insData.execute();
                } else if (text(findings[v][1]) != sf || text(findings[v][2]) != viol.VType ||
                           findings[v][3].isNull() != hrs.isNull() ||
                           findings[v][3].toDouble() != hrs.toDouble() ||
                           text(findings[v][4]) != values["E"].toString() ||
                           text(findings[v][5]) != values["X"].toString()) {
                    updData.bind(values);
                    updData.bind({{"DBK", findings[v][6]}});
                    updData.execute();
                }
            }
        }
        readFm.bind(k);
        readFm.execute();
        // Compares with what fill sets, a signature and a total of 2. Without a row the first test
        // fails and the columns are not touched, so the first save inserts the row and the second
        // leaves it.
        const bool fmSame =
            readFm.next() && text(readFm.row()[0]) == "1" && readFm.row()[1].toInt() == 2;
        if (!fmSame) {
            delFm.bind(k);
            delFm.execute();
            insFm.bind(k);
            insFm.bind({{"S", "1"}, {"V", 2}});
            insFm.execute();
        }
        // Changes the DRDATA row that main inserted for this driver; an update would add none. It
        // runs on each save, whether or not anything differs.
        updDriver.bind(k);
        updDriver.bind({{"V", 365}, {"M", 37}});
        updDriver.execute();
        db.commitRetaining();
    }
    const double saved = t.wallMs();
    // Counts column values rather than rows, so each fetched row is really taken up and the
    // printed figure shows how much was read.
    qint64 n = 0;
    const QStringList reads{
        "SELECT * FROM DRDATA",
        "SELECT CKDAY, SF, RESET, ONDUTY FROM HRSDAILY",
        "SELECT DATE1, VTYPE, HRVIOL, EXAMPLE, DOCUMNTBLE FROM HRSDATA",
        "SELECT * FROM HRSFM",
        "SELECT VIOLTYPE, SF FROM HRSFALSE",
        "SELECT DATE_, VIOLTYPE, SF, DOCSHOWS, LOGSHOWS, EXAMPLE, DOCUMNTBLE FROM HRSFALSE",
        "SELECT DATE_, TIME_, DOCTYPE FROM HRSFDOC"};
    // The seven selects are prepared once and run for each of the 100 drivers, 700 runs in all.
    std::vector<std::unique_ptr<Statement>> selects;
    for (const QString& sql : reads)
        selects.push_back(std::make_unique<Statement>(db, sql + where));
    for (int d = 0; d < kDrivers; ++d) {
        const Params k{{"REVKEY", rev}, {"DRKEY", driverKey(d)}};
        for (auto& s : selects) {
            s->bind(k);
            s->execute();
            while (s->next()) n += s->row().size();
        }
    }
    const double ms = t.wallMs();
    std::printf("bare statements: %.1f ms (cpu %.1f): saves %.1f, reads %.1f (%lld values read)\n",
                ms, t.cpuMs(), saved, ms - saved, n);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.fdb");
    if (!QFile::copy(RAVLO_SHIPPED_DB, path))
        qFatal("cannot copy the shipped database");
    // The copy takes over the permissions of its source, so a shipped file that is read-only would
    // give a database that cannot be written.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Database db;
    db.open(path);
    constexpr int kReps = 5;
    QStringList revs;
    // Ours and bare alternate in the list, so repetition rep finds its own at rep * 2 and the
    // peer's at rep * 2 + 1: repetition 2 uses entries 4 and 5.
    for (int rep = 1; rep <= kReps; ++rep)
        revs << QStringLiteral("BENCHOURS%1").arg(rep) << QStringLiteral("BENCHBARE%1").arg(rep);
    // Each of the ten reviews gets 100 driver rows in advance, outside the timing, with no hours
    // rows yet. This keeps the first save of each side an insert into empty ground.
    for (const QString& rev : revs) {
        db.execute("INSERT INTO REVIEW (REVKEY, REVTYPE) VALUES (:R, 'C')", {{"R", rev}});
        for (int d = 0; d < kDrivers; ++d)
            db.execute("INSERT INTO DRDATA (REVKEY, DRKEY, HRS) VALUES (:R, :D, 'T')",
                       {{"R", rev}, {"D", driverKey(d)}});
    }
    db.commitRetaining();
    // A first save onto empty rows, then a save over the rows of the first
    // with every row changed, each side on rows of its own, the side that
    // goes first taking turns; the median of each counts.
    QList<double> peer[2], mine[2];
    // Round 0 must come before round 1 of the same repetition, because round 1 measures a save
    // over the rows that round 0 left.
    for (int rep = 0; rep < kReps; ++rep)
        for (const int round : {0, 1}) {
            const auto runOurs = [&] { mine[round] << ours(db, revs[rep * 2], round); };
            const auto runPeer = [&] { peer[round] << bare(db, revs[rep * 2 + 1], round); };
            if (rep % 2 == 0) {
                runOurs();
                runPeer();
            } else {
                runPeer();
                runOurs();
            }
        }
    using bench::median;
    const double p0 = median(peer[0]), p1 = median(peer[1]), m0 = median(mine[0]),
                 m1 = median(mine[1]);
    std::printf("first save: ours %.0f ms, peer %.0f ms, ratio %.2f (goal <= 1.1)\n", m0, p0,
                m0 / p0);
    std::printf("rewrite: ours %.0f ms, peer %.0f ms, ratio %.2f (goal <= 1.1)\n", m1, p1, m1 / p1);
    db.commit();
    // The worse of the two; both on the last line.
    std::printf("ratio hours = %.2f, first save %.2f, rewrite %.2f\n", std::max(m0 / p0, m1 / p1),
                m0 / p0, m1 / p1);
    return 0;
}
