// Closing each worksheet of a review (driver qualification, hours, drug and
// alcohol, household goods, hazardous materials, accidents) with 50 and with
// 500 drivers: what closing does once the worksheet's data is saved, that is
// reloading the worksheet's rules with their stored counts, counting afresh,
// deciding and writing the review's violations, done by the worksheet classes
// themselves. Closed after no change, and after one answer changed and
// committed, as the worksheet's own closing step saves it.
//
// The peer runs the fresh count statements of the same rules bare through
// Database, one call each, on the same database in the same run: a close
// should cost little more than its counts. Closing at 500 drivers should cost
// at most about ten times closing at 50.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench/DriverReviews.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "worksheets/accident/TfrmAccidentWorksheet.h"
#include "worksheets/dq/TfrmDQWorksheet.h"
#include "worksheets/drug/DrugStore.h"
#include "worksheets/drug/TdlgDrugWorksheet.h"
#include "worksheets/hhg/HHGStore.h"
#include "worksheets/hhg/TfrmHHGWorksheet.h"
#include "worksheets/hm/HMStore.h"
#include "worksheets/hm/TfrmHMWorksheet.h"
#include "worksheets/hours/FalseLogRules.h"
#include "worksheets/hours/TdlgHoursWorksheet2004.h"

namespace {

constexpr int kRounds = 5;

// A worksheet: its class, its rule query and one change of its answers.
struct Kind {
    const char* name;
    std::function<TSyncForm*(Database&)> make;
    QString rules;
    QString change;  // :R the review, :D a driver; undone by running it again
    Params values;   // the two values the change swaps, :ON and :OFF, if any
};

// The values a change swaps: ON becomes OFF, anything else ON.
Params swapping(const char* on, const char* off) {
    return {{QStringLiteral("ON"), QLatin1String(on)}, {QStringLiteral("OFF"), QLatin1String(off)}};
}

QList<Kind> kinds() {
    return {
        {"driver qualification",
         [](Database& d) { return new TfrmDQWorksheet(nullptr, false, &d); },
         QStringLiteral("select distinct vKey, 'DQWorksheet_AnswerViolations' as WorksheetTable, "
                        "null as WorksheetFieldName, null as WorksheetFieldValue, 'T' as "
                        "VKeyInWorksheet, null as CountTableName, null as CountViolDscFld, null "
                        "as CountViolChkFld from dqworksheet_answerlist where not vkey is null"),
         QStringLiteral("update DQWORKSHEET_ANSWERS set ANSWER = case ANSWER when :ON then "
                        ":OFF else :ON end where REVKEY = :R and DRKEY = :D and "
                        "KEYQUESTION = :Q"),
         [] {
             Params p = swapping("02", "01");
             p.insert(QStringLiteral("Q"), QStringLiteral("001"));
             return p;
         }()},
        {"hours",
         [](Database& d) { return new TdlgHoursWorksheet2004(nullptr, false, &d); },
         QStringLiteral("Select * from HOS_Violations\nwhere revkey = :REVKEY"),
         QStringLiteral("update DRDATA set V11F = 3 - V11F where REVKEY = :R and DRKEY = :D"),
         {}},
        {"drug and alcohol", [](Database& d) { return new TdlgDrugWorksheet(nullptr, false, &d); },
         drug::store::RuleQuerySql(),
         QStringLiteral("update DRUGWKS_DRIVERVIOLATIONS set USEDDRIVER = case USEDDRIVER when "
                        ":ON then :OFF else :ON end where REVKEY = :R and DRKEY = :D"),
         swapping("T", "F")},
        {"household goods",
         [](Database& d) { return new TfrmHHGWorksheet(nullptr, false, &d); },
         hhg::store::RuleQuerySql(),
         QStringLiteral("update HHGWKS_ANSWERS set NUMBERDISCOVERED = 3 - NUMBERDISCOVERED where "
                        "REVKEY = :R"),
         {}},
        {"hazardous materials", [](Database& d) { return new TfrmHMWorksheet(nullptr, false, &d); },
         hm::store::RuleQuerySql(),
         QStringLiteral("update HMWKS_ANSWERS set ANSWER = case ANSWER when :ON then :OFF else "
                        ":ON end where REVKEY = :R and DRKEY = :D"),
         swapping("T", "F")},
        {"accident", [](Database& d) { return new TfrmAccidentWorksheet(nullptr, false, &d); },
         QStringLiteral("Select * from accident_violations -- view\nwhere revkey = :REVKEY"),
         QStringLiteral("update ACCIDENTWKS_DATA set NOT_SENT_TO_STATE = case NOT_SENT_TO_STATE "
                        "when :ON then :OFF else :ON end where REVKEY = :R and DRKEY = :D"),
         swapping("T", "F")},
    };
}

// What closing does after the save: the rules reloaded, counted, decided and
// written.
double close(TSyncForm& ws, Query& rules, const QString& rev) {
    QElapsedTimer t;
    t.start();
    rules.close();
    if (rules.paramNames().contains(QStringLiteral("REVKEY")))
        rules.setParam(QStringLiteral("REVKEY"), rev);
    rules.open();
    ws.SetRuleQuery(&rules);
    ws.SyncViolations();
    return bench::msSince(t);
}

QString count(Database& db, const QString& sql, const Params& p) {
    const QVariant v = db.value(sql, p);
    return v.isNull() ? QStringLiteral("0") : QString::number(v.toLongLong());
}

// The fresh counts of every rule of the worksheet, one bare statement each.
double bareCounts(Database& db, const Kind& kind, const QString& rev, qint64& sum) {
    QElapsedTimer t;
    t.start();
    const QString name = QString::fromLatin1(kind.name);
    Params rk{{QStringLiteral("REVKEY"), rev}};
    const auto rules = db.rows(
        kind.rules,
        kind.rules.contains(QStringLiteral(":REVKEY"), Qt::CaseInsensitive) ? rk : Params{});
    QStringList out;
    for (const QVariantList& r : rules) {
        Params p = rk;
        const int keyColumn = name == QLatin1String("driver qualification") ? 0 : 1;
        p.insert(QStringLiteral("VKEY"), r.value(keyColumn));
        if (name == QLatin1String("driver qualification")) {
            out << count(db,
                         QStringLiteral("select count(*) from DQVIOLATIONS where REVKEY = :REVKEY "
                                        "and VKEY = :VKEY"),
                         p)
                << count(db,
                         QStringLiteral("select count(*) from DRIVERS_DQWORKSHEET where REVKEY = "
                                        ":REVKEY"),
                         rk)
                << count(
                       db,
                       QStringLiteral("select distinct e.NOTAPPLICABLE from DQVIOLATIONS d join "
                                      "DQVIOLATIONS_NOTAPPLICABLE e on d.REVKEY = e.REVKEY and "
                                      "d.KEYQUESTION = e.KEYQUESTION where d.REVKEY = :REVKEY and "
                                      "d.VKEY = :VKEY"),
                       p);
        } else if (name == QLatin1String("hours")) {
            const auto columns = falselogs::HosColumnsOf(r.value(3).toString());
            if (!columns)
                continue;
            const QString v = QStringLiteral("V") + columns->suffix;
            const QString c = columns->checkedColumn;
            out << count(
                db, QStringLiteral("select sum(%1) from DRDATA where REVKEY = :REVKEY").arg(v), rk);
            for (const QString& col : {v, c})
                out << count(db,
                             QStringLiteral("select count(distinct DRKEY) from DRDATA where "
                                            "REVKEY = :REVKEY and %1 > 0 and HRS = 'T'")
                                 .arg(col),
                             rk);
        } else if (name == QLatin1String("drug and alcohol")) {
            if (r.value(7).isNull()) {
                for (const char* col :
                     {"NUMBERDISCOVERED", "NUMBERCHECKED", "DRIVERSINVIOLATION", "DRIVERSCHECKED"})
                    out << count(db,
                                 QStringLiteral("select %1 from DRUGWKS_ANSWERS a join "
                                                "DRUGWKS_QUESTIONS b on a.KEYQUESTION = "
                                                "b.KEYQUESTION where a.REVKEY = :REVKEY and "
                                                "b.VKEY = :VKEY")
                                     .arg(QLatin1String(col)),
                                 p);
                continue;
            }
            if (r.value(5).toString() == QLatin1String("NOFIELD")) {
                const QString typed = QStringLiteral(
                    "from DRUGWKS_DRIVERVIOLATIONS where REVKEY = :REVKEY and VIOLATIONTYPE = 'P'");
                out << count(db, QStringLiteral("select count(*) ") + typed, rk)
                    << count(db, QStringLiteral("select count(distinct DRKEY) ") + typed, rk);
                continue;
            }
            Params fp = rk;
            fp.insert(QStringLiteral("FINDING"), r.value(5));
            const QString found = QStringLiteral(
                "from DRUGWKS_FINDING_ROWS r where r.REVKEY = :REVKEY and r.DRKEY is not null "
                "and r.VKEY = (select f.VKEY from DRUGWKS_FINDINGS f where f.FINDING = "
                ":FINDING)");
            const QString checked = QStringLiteral(
                "from DRUGWKS_DRIVERVIOLATIONS d where d.REVKEY = :REVKEY and d.VIOLATIONTYPE "
                "in (select s.VIOLATIONTYPE from DRUGWKS_FINDINGS f join DRUGWKS_FINDINGS s on "
                "s.VKEY = f.VKEY where f.FINDING = :FINDING)");
            out << count(db, QStringLiteral("select count(distinct r.REC_ID) ") + found, fp)
                << count(db, QStringLiteral("select count(d.DRKEY) ") + checked, fp)
                << count(db, QStringLiteral("select count(distinct r.DRKEY) ") + found, fp)
                << count(db, QStringLiteral("select count(distinct d.DRKEY) ") + checked, fp);
        } else if (name == QLatin1String("household goods") ||
                   name == QLatin1String("hazardous materials")) {
            const bool hhg = name == QLatin1String("household goods");
            const QString from =
                hhg ? QStringLiteral(
                          "from HHGWKS_ANSWERS a join HHGWKS_QUESTIONS b on "
                          "a.KEYQUESTION = b.KEYQUESTION where a.REVKEY = :REVKEY and "
                          "b.VKEY = :VKEY")
                    : QStringLiteral(
                          "from HMWKS_ANSWERS a join HMWKS_QUESTIONS b on "
                          "a.KEYQUESTION = b.KEYQUESTION where a.REVKEY = :REVKEY and "
                          "b.VKEY = :VKEY");
            const QString category =
                db.value(QStringLiteral("select b.%1 ").arg(hhg ? "HHG_TYPE" : "CATEGORY") + from,
                         p)
                    .toString();
            if (category.startsWith(QLatin1Char('G'))) {
                for (const char* col : {"NUMBERDISCOVERED", "NUMBERCHECKED",
                                        hhg ? "SHIPMENTINVIOLATION" : "DRIVERSINVIOLATION",
                                        hhg ? "SHIPMENTCHECKED" : "DRIVERSCHECKED"})
                    out << count(db, QStringLiteral("select %1 ").arg(QLatin1String(col)) + from,
                                 p);
            } else {
                const QString training = from + QStringLiteral(" and a.ANSWER = 'T'");
                out << count(db, QStringLiteral("select count(*) ") + training, p)
                    << count(db,
                             QStringLiteral("select HM_TRAIN_RCRD_CHKD from COMPANY_WKS_DATA "
                                            "where REVKEY = :REVKEY"),
                             rk);
            }
        } else {
            out << count(db,
                         QStringLiteral("select ACC_ACCIDENT_CHKD from COMPANY_WKS_DATA where "
                                        "REVKEY = :REVKEY"),
                         rk);
            const QString column = r.value(3).toString();
            const QString cond = column == QLatin1String("REVKEY")
                                     ? QString()
                                     : QStringLiteral(" and %1 = 'T'").arg(column);
            out << count(db,
                         QStringLiteral("select count(*) from ACCIDENTWKS_DATA where REVKEY = "
                                        ":REVKEY") +
                             cond,
                         rk);
        }
    }
    const double ms = bench::msSince(t);
    for (const QString& s : out) sum += s.toLongLong();
    return ms;
}

struct Figures {
    QList<double> same, changed, bare;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::DriverReviewsProgram program;
    if (!program.open())
        return 1;
    Database& db = program.db();

    // Words on the command line keep only the worksheets whose names hold
    // one of them (to look at one close in a profiler).
    const QStringList only = app.arguments().mid(1);
    double worst = 0, worstGrowth = 0;
    QString worstName, worstGrowthName;
    for (const Kind& kind : kinds()) {
        const QString name = QString::fromLatin1(kind.name);
        if (!bench::chosen(only, name))
            continue;
        QMap<int, Figures> fig;
        std::unique_ptr<TSyncForm> ws(kind.make(db));
        ws->ConfirmSync = false;
        ws->SyncEnabled = true;
        Query rules(db, kind.rules);
        qint64 checksum = 0;
        for (const int drivers : bench::kDriverSizes) {
            const QString rev = bench::driverReview(drivers);
            CurrentRevKey = rev;
            close(*ws, rules, rev);  // the review's violations in line first
            for (int round = 0; round < kRounds; ++round) {
                Figures& f = fig[drivers];
                f.bare << bareCounts(db, kind, rev, checksum);
                f.same << close(*ws, rules, rev);
                Params change = kind.values;
                change.insert(QStringLiteral("R"), rev);
                change.insert(QStringLiteral("D"), QStringLiteral("00001"));
                db.execute(kind.change, change);
                // Saved as closing saves a worksheet's answers before it
                // brings the violations in line: committed.
                db.commitRetaining();
                f.changed << close(*ws, rules, rev);
            }
        }
        const Figures& s = fig[50];
        const Figures& l = fig[500];
        const double ratioSame = bench::median(l.same) / bench::median(l.bare);
        const double ratioChanged = bench::median(l.changed) / bench::median(l.bare);
        const double growth = std::max(bench::median(l.same) / bench::median(s.same),
                                       bench::median(l.changed) / bench::median(s.changed));
        std::printf(
            "%-22s 50: close %.2f / %.2f ms (no change / one change), counts %.2f ms; "
            "500: close %.2f / %.2f ms, counts %.2f ms; 500/bare %.2f / %.2f, "
            "500/50 %.2f\n",
            kind.name, bench::median(s.same), bench::median(s.changed), bench::median(s.bare),
            bench::median(l.same), bench::median(l.changed), bench::median(l.bare), ratioSame,
            ratioChanged, growth);
        if (std::max(ratioSame, ratioChanged) > worst) {
            worst = std::max(ratioSame, ratioChanged);
            worstName = QString::fromLatin1(kind.name);
        }
        if (growth > worstGrowth) {
            worstGrowth = growth;
            worstGrowthName = QString::fromLatin1(kind.name);
        }
        ws.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("worst close at 500 drivers over its bare counts: %s (goal <= 1.5)\n",
                qPrintable(worstName));
    std::printf("growth 500/50 drivers = %.2f, worst %s (goal <= 12)\n", worstGrowth,
                qPrintable(worstGrowthName));
    std::printf("ratio worksheet_close = %.2f\n", worst);
    return 0;
}
