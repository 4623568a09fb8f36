// The worksheet violation synchroniser on 300 rules over 20,000 worksheet
// rows: loading the rules (stored counts) and one synchronisation with the
// confirmation off, against the same statements run bare through Database on
// an identical copy of the database, in the same run. Copies of the shipped
// database (forced writes on); three rounds, the side that goes first taking
// turns; the medians count.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "app/data/RavloGlobals.h"
#include "bench/BenchTools.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/io/ProgramFolder.h"
#include "worksheets/sync/TSyncForm.h"

namespace {

const int kRules = 300;
const int kReviews = 67;  // 67 x 300 answers: 20,100 worksheet rows
// The same text as rev(0), so the review that gets synchronised is the first one seed writes.
const QString kRev = QStringLiteral("BENCH-0000");

QString rev(int r) {
    return QStringLiteral("BENCH-%1").arg(r, 4, 10, QChar('0'));
}
// Pads the section to 25 characters and puts one more digit after it: vkey(7) is "382.007", 18
// spaces and "1", 26 characters in all. Questions, VIOLDATA rows and rules take their keys from
// here, so they match exactly.
QString vkey(int q) {
    return QStringLiteral("382.%1").arg(q, 3, 10, QChar('0')).leftJustified(25) + "1";
}

// Builds the database once; each timed run then gets its own copy of it.
void seed(const QString& path) {
    QFile::copy(QStringLiteral(RAVLO_SHIPPED_DB), path);
    // QFile::copy carries over the source's permissions, so a read-only source would give a copy
    // that cannot be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Database db;
    db.open(path);
    Statement q(db,
                "INSERT INTO HMWKS_QUESTIONS (KEYQUESTION, QUESTION, VKEY) VALUES (:Q, 'q', :V)");
    for (int i = 0; i < kRules; ++i) {
        // The answers below use the same 1000 + i, as they are joined to their questions by
        // KEYQUESTION.
        q.bind({{"Q", 1000 + i}, {"V", vkey(i)}});
        q.execute();
    }
    Statement a(
        db,
        "INSERT INTO HMWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER, NUMBERDISCOVERED, "
        "NUMBERCHECKED, DRIVERSINVIOLATION, DRIVERSCHECKED) VALUES (:R, :Q, :A, :N, 5, 1, 1)");
    for (int r = 0; r < kReviews; ++r) {
        db.execute("INSERT INTO REVIEW (REVKEY, REVTYPE, S_B) VALUES (:R, 'C', 'C')",
                   {{"R", rev(r)}});
        // Answers 3, 7, 11 and so on are "F", 75 of the 300. NUMBERDISCOVERED is 2 for an even
        // rule and 3 for an odd one; the other three counts are the same for each.
        for (int i = 0; i < kRules; ++i) {
            // A quarter of the findings are gone from the worksheet.
            a.bind(
                {{"R", rev(r)}, {"Q", 1000 + i}, {"A", i % 4 == 3 ? "F" : "T"}, {"N", 2 + i % 2}});
            a.execute();
        }
        // One driver per review, which gives every rule the stored counts 2, 5, 1, 1: the two
        // sums, then the drivers with a value above 0.
        db.execute("INSERT INTO DRDATA (REVKEY, DRKEY, V11F, C11F) VALUES (:R, '00001', 2, 5)",
                   {{"R", rev(r)}});
    }
    // VIOLDATA of the review: a third agree, a third differ, a third missing.
    Statement v(
        db,
        "INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, VIOLDSCV, VIOLCHKD, DRVHINVIOL, "
        "DRVHCHKD) VALUES (:R, 'F', 'US', :V, :N, 5, 1, 1)");
    // Only kRev gets these rows. Rule 0 is stored with 2, rule 1 with 9, and rule 2 has no row, so
    // it can only be inserted.
    for (int i = 0; i < kRules; ++i) {
        if (i % 3 == 2)
            continue;
        v.bind({{"R", kRev}, {"V", vkey(i)}, {"N", i % 3 == 0 ? 2 : 9}});
        v.execute();
    }
    db.commit();
}

// The rules: general hazardous materials questions, with stored counts from
// the drivers' counters.
void fillRules(MemTable& rules) {
    for (const char* f :
         {"VKEY", "WORKSHEETTABLE", "WORKSHEETFIELDNAME", "WORKSHEETFIELDVALUE", "VKEYINWORKSHEET",
          "COUNTTABLENAME", "COUNTVIOLDSCFLD", "COUNTVIOLCHKFLD"})
        rules.addField(f, ColumnType::Text, 31);
    QList<QVariantList> rows;
    // The values stand in the order in which the fields were added above; the two nulls are
    // WORKSHEETFIELDNAME and WORKSHEETFIELDVALUE.
    for (int i = 0; i < kRules; ++i)
        rows << QVariantList{vkey(i), "HMWKS_VIOLATIONS", QVariant(), QVariant(),
                             "T",     "DRDATA",           "V11F",     "C11F"};
    rules.loadRows(rows);
    rules.open();
}

// Adds nothing but a constructor, so the work timed is that of TSyncForm itself.
class BenchWorksheet : public TSyncForm {
public:
    explicit BenchWorksheet(Database* db) : TSyncForm(nullptr, false, false, db) {}
};

// Returns nanoseconds. Opening the database and setting the current review come before the clock
// starts, and counting the actions comes after it stops, so neither is in the time.
qint64 runOurs(const QString& path, int& written) {
    Database db;
    db.open(path);
    CurrentRevKey = kRev;
    QElapsedTimer t;
    t.start();
    // Declared before the worksheet, which is given a pointer to it, so it is destroyed after the
    // worksheet.
    MemTable rules;
    fillRules(rules);
    BenchWorksheet ws(&db);
    ws.ConfirmSync = false;
    ws.SetRuleQuery(&rules);
    ws.SyncViolations();
    const qint64 ms = t.nsecsElapsed();
    written = 0;
    for (const auto& r : ws.SyncObjects()) written += r->Action != saNone;
    return ms;
}

// A null count reads as "0" here, while the stored sums in runBare turn null into empty text; the
// two would compare as different.
QString num(const QVariant& v) {
    return v.isNull() ? QStringLiteral("0") : QString::number(v.toLongLong());
}

// Works in three passes: the stored counts of every rule, then the fresh counts and the action of
// each, then the writes. All decisions are thus made before the first row changes.
qint64 runBare(const QString& path, int& written) {
    Database db;
    db.open(path);
    QElapsedTimer t;
    t.start();
    // Both arrays hold discovered, checked, drivers in violation and drivers checked, in that
    // order. The action is 0 for none, 1 for insert, 2 for update and 3 for delete.
    struct Rule {
        QString key, stored[4], fresh[4];
        int action = 0;
    };
    QList<Rule> rules;
    const Params rk{{"REVKEY", kRev}};
    for (int i = 0; i < kRules; ++i) {
        Rule r;
        r.key = vkey(i);
        auto sum = [&](const char* sql) {
            const QVariant v = db.value(sql, rk);
            return v.isNull() ? QString() : QString::number(v.toLongLong());
        };
        // The four statements run again for each rule, although all rules share the same counters:
        // 1,200 reads in all.
        r.stored[0] = sum("select sum(V11F) as RetVal from DRDATA\nwhere RevKey = :REVKEY");
        r.stored[1] = sum("select sum(C11F) as RetVal from DRDATA\nwhere RevKey = :REVKEY");
        r.stored[2] =
            sum("select count(*) as RetVal from DRDATA\nwhere RevKey = :REVKEY\n  and V11F > 0");
        r.stored[3] =
            sum("select count(*) as RetVal from DRDATA\nwhere RevKey = :REVKEY\n  and C11F > 0");
        rules << r;
    }
    for (Rule& r : rules) {
        const Params p{{"REVKEY", kRev}, {"VKEY", r.key}};
        // The category is read for the cost of the statement; the result is not used.
        db.value(
            "SELECT q.CATEGORY FROM HMWKS_ANSWERS a, HMWKS_QUESTIONS q WHERE a.REVKEY = "
            ":REVKEY  AND q.VKEY = :VKEY  AND a.KEYQUESTION = q.KEYQUESTION",
            p);
        // The order must follow that of stored, as the two are compared position by position. A
        // column name cannot be a bound parameter, so it is put into the text.
        const char* cols[] = {"NUMBERDISCOVERED", "NUMBERCHECKED", "DRIVERSINVIOLATION",
                              "DRIVERSCHECKED"};
        for (int c = 0; c < 4; ++c)
            r.fresh[c] = num(db.value(
                QStringLiteral(
                    "SELECT %1 AS cnt FROM HMWKS_ANSWERS a, HMWKS_QUESTIONS b WHERE a.REVKEY = "
                    ":REVKEY  AND b.VKEY = :VKEY  AND a.KEYQUESTION = b.KEYQUESTION")
                    .arg(cols[c]),
                p));
        const bool exists =
            db.value(
                  "Select count(*) as Num from ViolData  where RevKey = :REVKEY  and VKey = :VKEY",
                  p)
                .toLongLong() > 0;
        const bool has = db.value(
                               "Select count(*) as Num from HMWKS_VIOLATIONS\nwhere RevKey = "
                               ":REVKEY\n  and VKey = :VKEY",
                               p)
                             .toLongLong() > 0;
        // Compares the drivers' counters with the answers, not with the counts in VIOLDATA. An
        // even rule has 2, 5, 1, 1 on both sides; an odd one has 3, 5, 1, 1 in its answers and
        // differs.
        const bool differ =
            !std::equal(std::begin(r.stored), std::end(r.stored), std::begin(r.fresh));
        // A violation only in VIOLDATA is deleted, one only in the worksheet is inserted, and one
        // in both is updated if its counts differ.
        r.action = exists && !has ? 3 : has && !exists ? 1 : exists && has && differ ? 2 : 0;
    }
    db.execute("SAVEPOINT SYNC_WRITE");
    written = 0;
    for (const Rule& r : rules) {
        const Params p{{"REVKEY", kRev}, {"VKEY", r.key}};
        const Params counts{{"REVKEY", kRev},
                            {"VKEY", r.key},
                            {"DSCV", r.fresh[0].toLongLong()},
                            {"CHKD", r.fresh[1].toLongLong()},
                            {"DRVIN", r.fresh[2].toLongLong()},
                            {"DRVCHKD", r.fresh[3].toLongLong()}};
        if (r.action == 1) {
            // Section and description are taken only when exactly one row matches the key;
            // otherwise the violation is inserted without them.
            const auto v =
                db.rows("select Section1, ShortDscpt, DESCRIPTN from ViolUs  where vKey = :VKEY",
                        {{"VKEY", r.key}});
            Params ins = counts;
            ins.insert("SECTION", v.size() == 1 ? v[0][0].toString() : QString());
            ins.insert("DESCRIPTN", v.size() == 1 ? v[0][2] : QVariant());
            db.execute(
                "insert into ViolData \n(RevKey, FedState,Source, vKey,Section1_F, "
                "Descriptn,ViolDscv, ViolChkd, "
                "DrvhInViol, DrvhChkd)\n values \n(:REVKEY, 'F', 'US', :VKEY, :SECTION, "
                ":DESCRIPTN, :DSCV, :CHKD, "
                ":DRVIN, :DRVCHKD)",
                ins);
        } else if (r.action == 2) {
            db.execute(
                "update ViolData set \n  ViolDscv = :DSCV,\n  ViolChkd = :CHKD,\n  DrvhInViol = "
                ":DRVIN,\n"
                "  DrvhChkd = :DRVCHKD\nwhere RevKey = :REVKEY\n  and vKey = :VKEY",
                counts);
        } else if (r.action == 3) {
            db.execute("delete from ViolData where RevKey = :REVKEY and vKey = :VKEY", p);
        }
        // IS DISTINCT FROM also matches a null S_B. Once the first action has set 'I', the later
        // updates find no row to change, but their statements still run and count in the time.
        if (r.action) {
            db.execute(
                "update REVIEW set \n  S_B = 'I'\nwhere RevKey = :REVKEY\n  and S_B IS DISTINCT "
                "FROM 'I'",
                rk);
            ++written;
        }
    }
    // The commit is inside the timed part, so its forced writes to disk are counted.
    db.execute("RELEASE SAVEPOINT SYNC_WRITE");
    db.commitRetaining();
    return t.nsecsElapsed();
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, which picks the platform plugin; no display
    // is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    const QString seedPath = dir.filePath("seed.fdb");
    seed(seedPath);
    QList<double> ours, bare;
    int wOurs = 0, wBare = 0;
    // A synchronisation changes its database, so each side and round starts from a fresh copy,
    // such as ours0.fdb or bare2.fdb. The copy is made before the run starts its clock.
    const auto copy = [&](const char* side, int round) {
        const QString path = dir.filePath(QStringLiteral("%1%2.fdb").arg(side).arg(round));
        QFile::copy(seedPath, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    };
    bench::takingTurns(
        3,
        [&](int round) {
            ours << runOurs(copy("ours", round), wOurs) / 1e6;
            return true;
        },
        [&](int round) {
            bare << runBare(copy("bare", round), wBare) / 1e6;
            return true;
        });
    // Each run resets its count, so these are the last round's. The times compare only if both
    // sides acted on the same number of rules.
    if (wOurs != wBare) {
        std::fprintf(stderr, "different work: ours %d rules, bare %d\n", wOurs, wBare);
        return 1;
    }
    for (int round = 0; round < 3; ++round)
        std::printf("round %d: ours %.1f ms, bare %.1f ms\n", round, ours[round], bare[round]);
    std::printf("%d rules with an action\n", wOurs);
    // Above 1 means the form took longer than the bare statements: 1.20 is a fifth more.
    std::printf("ratio sync = %.2f\n", bench::median(ours) / bench::median(bare));
    return 0;
}
