// Closing each worksheet (driver qualification, hours, drug and alcohol,
// household goods, hazardous materials, accidents) of a review of 50 and one
// of 500 drivers, as a user closes it: the worksheet opened as the review
// window opens it (its registered opener, in the main window's area), one
// answer changed through its control, and the window's own close timed until
// the window is gone: its answers saved and committed, its lists closed and
// their layouts stored, its rules reloaded, counted afresh and the review's
// violations written and committed. Forced writes on, as shipped. The same
// window is closed on a review without drivers too (changed where it can
// be): what the window costs without rows to count. The drug and alcohol
// worksheet is closed at 1,000 drivers as well.
//
// The peer writes the same rows with bare statements (the rows the close
// changed, found by comparing the review's rows before and after a close of
// ours), reads the counts its rules need in the cheapest correct way, one
// grouped read of each view or table they count (every rule's counts at
// once), and commits. A close should cost at most its close without drivers
// plus one and a half times that, and closing at 500 drivers at most about
// twelve times closing at 50.
//
// The window's own close is far larger than the peer's work on a small
// review, so each round closes the window without drivers and at every size
// in turn (a slow spell of the machine falls on all of them alike, not on
// the one measured then); each close is taken less the close without
// drivers of its own round, and the median over 15 rounds counts.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/forms/TbaseMdiChildForm.h"
#include "bench/DriverReviews.h"
#include "bench/YearsOfReviews.h"
#include "platform/db/Database.h"
#include "platform/ui/IconKeepingStyle.h"
#include "review/ReviewHooks.h"
#include "worksheets/WorksheetRegistration.h"
#include "worksheets/hours/FalseLogRules.h"
#include "worksheets/hours/HoursState.h"
#include "worksheets/hours/THoursGridModel.h"
#include "worksheets/hours/TdlgHoursWorksheet2004.h"
#include "worksheets/questions/TAnswerListQuestion.h"
#include "worksheets/sync/TSyncForm.h"

namespace {

constexpr int kRounds = 15;

// A worksheet: its registered class, the tables of its own that a close may
// write, and one change through a control of the open window. A change goes back and forth between
// two states: a second change undoes the first.
struct Kind {
    const char* name;
    const char* cls;
    QStringList tables;
    std::function<bool(QWidget*)> change;
};

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

template <class T>
T* named(QWidget* w, const char* name) {
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        std::fprintf(stderr, "no %s in %s\n", name, w->metaObject()->className());
    return found;
}

// Picks another answer in the box as a user does: the first, or the second
// when the first is shown.
bool toggleAnswer(QComboBox* box) {
    if (!box || box->count() < 2)
        return false;
    const int row = box->currentIndex() == 0 ? 1 : 0;
    box->setCurrentIndex(row);
    emit box->activated(row);
    return true;
}

// Types another number into a field and leaves it: 3, or 4 when it shows 3.
bool toggleNumber(QLineEdit* field) {
    if (!field)
        return false;
    field->setFocus(Qt::OtherFocusReason);
    field->setText(field->text() == QLatin1String("3") ? QStringLiteral("4") : QStringLiteral("3"));
    emit field->editingFinished();
    return true;
}

bool toggleBox(QCheckBox* box) {
    if (!box || !box->isEnabled())
        return false;
    box->click();
    return true;
}

QList<Kind> kinds() {
    const QString d = QStringLiteral("DRDATA");
    return {
        {"driver qualification",
         "TfrmDQWorksheet",
         {d, QStringLiteral("DQWORKSHEET_ANSWERS")},
         // The first question of the first driver answered otherwise, on the
         // questions page.
         [](QWidget* w) {
             auto* questions = named<QAction>(w, "acQuestions");
             if (!questions)
                 return false;
             questions->trigger();
             settle();
             const auto panels = w->findChildren<TAnswerListQuestion*>();
             return !panels.isEmpty() &&
                    toggleAnswer(panels.first()->findChild<QComboBox*>(
                        panels.first()->objectName() + QStringLiteral("_AnswerComboBox")));
         }},
        {"hours",
         "TdlgHoursWorksheet2004",
         {d, QStringLiteral("HRSDAILY"), QStringLiteral("HRSDATA"), QStringLiteral("HRSFM")},
         // The first driver chosen, its hours shown and the current day's
         // duty hours typed into the grid: 14, or 8.5 when it shows 14.
         [](QWidget* w) {
             auto* ws = static_cast<TdlgHoursWorksheet2004*>(w);
             ws->state().Message = [](QMessageBox::Icon, const QString&,
                                      QMessageBox::StandardButtons buttons) {
                 return buttons & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No;
             };
             auto* drivers = named<QComboBox>(w, "cbDrivers");
             auto* hours = named<QAction>(w, "acHours");
             auto* grid = named<QTableView>(w, "sgHours");
             if (!drivers || !hours || !grid || drivers->count() == 0)
                 return false;
             drivers->setCurrentIndex(0);
             settle();
             hours->trigger();
             settle();
             QAbstractItemModel* model = grid->model();
             const int row = std::max(0, grid->currentIndex().row());
             const QModelIndex duty = model->index(row, THoursGridModel::colDuty);
             const bool fourteen = model->data(duty).toString() == QLatin1String("14.00");
             return model->setData(duty, fourteen ? QStringLiteral("8.5") : QStringLiteral("14"),
                                   Qt::EditRole);
         }},
        {"drug and alcohol",
         "TdlgDrugWorksheet",
         {QStringLiteral("DRUGWKS_DATA"), QStringLiteral("DRUGWKS_ANSWERS"),
          QStringLiteral("DRUGWKS_DRIVERVIOLATIONS"), QStringLiteral("DRUGWKS_TESTING")},
         // "No Random Testing Performed" ticked or cleared.
         [](QWidget* w) { return toggleBox(named<QCheckBox>(w, "cbRandom")); }},
        {"household goods",
         "TfrmHHGWorksheet",
         {QStringLiteral("HHGWKS_ANSWERS"), QStringLiteral("COMPANY_WKS_DATA")},
         [](QWidget* w) { return toggleNumber(named<QLineEdit>(w, "edNumShipmentsChecked")); }},
        {"hazardous materials",
         "TfrmHMWorksheet",
         {QStringLiteral("HMWKS_ANSWERS"), QStringLiteral("COMPANY_WKS_DATA")},
         [](QWidget* w) {
             return toggleNumber(named<QLineEdit>(w, "edNumTrainingRecordsChecked"));
         }},
        {"accident",
         "TfrmAccidentWorksheet",
         {QStringLiteral("ACCIDENTWKS_DATA"), QStringLiteral("COMPANY_WKS_DATA")},
         // "No Accident Register" ticked or cleared.
         [](QWidget* w) { return toggleBox(named<QCheckBox>(w, "cbNoRegister")); }},
    };
}

// Opens the worksheet as the review window does; the window, or null.
QWidget* openWorksheet(QMdiArea& area, const Kind& kind, const QString& rev) {
    const QList<QMdiSubWindow*> before = area.subWindowList();
    ReviewHooks::ReviewContext context;
    context.revKey = rev;
    context.reviewType = QStringLiteral("C");
    CurrentRevKey = rev;
    ReviewHooks::openReviewTarget(QLatin1String(kind.cls), context);
    settle();
    for (QMdiSubWindow* s : area.subWindowList())
        if (!before.contains(s) && s->widget()) {
            if (auto* ws = qobject_cast<TSyncForm*>(s->widget())) {
                // The confirmation of the violations is the user's to read,
                // not the program's time.
                ws->ConfirmSync = false;
                ws->ShowError = [](const QString& text) {
                    std::fprintf(stderr, "error: %s\n", qPrintable(text));
                };
            }
            return s->widget();
        }
    return nullptr;
}

// Closes the window through its own close; the time in ms until it is gone,
// or -1 when it stayed.
double closeWorksheet(QWidget* window, double* cpu) {
    QPointer<QWidget> w(window);
    bench::Stopwatch t;
    w->close();
    for (int i = 0; w && i < 100; ++i) settle();
    settle();
    *cpu = t.cpuMs();
    return w ? -1 : t.wallMs();
}

// ---- The rows of a review, to find what a close wrote

// A table's rows of the review by their key (the primary key, the unique
// key of VIOLDATA, or else every column).
struct TableRows {
    QString table;
    QStringList columns, key;
    QMap<QString, QVariantList> rows;
};
using Snapshot = QList<TableRows>;

QString keyOf(const TableRows& t, const QVariantList& row) {
    QStringList parts;
    for (const QString& k : t.key) {
        const QVariant v = row.value(int(t.columns.indexOf(k)));
        parts << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    return parts.join(QChar(u'\x1f'));
}

Snapshot snapshot(Database& db, const QStringList& tables, const QString& rev) {
    Snapshot out;
    for (const QString& table : tables) {
        TableRows t;
        t.table = table;
        t.columns = bench::storedColumns(db, table);
        t.key = db.primaryKey(table);
        if (t.key.isEmpty() && table == QLatin1String("VIOLDATA"))
            t.key = QStringList{QStringLiteral("REVKEY"), QStringLiteral("FEDSTATE"),
                                QStringLiteral("VKEY"), QStringLiteral("SOURCE")};
        if (t.key.isEmpty())
            t.key = t.columns;
        for (const QVariantList& r : db.rows(QStringLiteral("select %1 from %2 where REVKEY = :R")
                                                 .arg(t.columns.join(QLatin1Char(',')), table),
                                             {{QStringLiteral("R"), rev}}))
            t.rows.insert(keyOf(t, r), r);
        out << t;
    }
    return out;
}

struct Write {
    QString sql;
    Params params;
};

// The statements that take the rows from `from` to `to`, one a row.
QList<Write> writesBetween(const Snapshot& from, const Snapshot& to) {
    QList<Write> out;
    for (int i = 0; i < from.size(); ++i) {
        const TableRows& a = from[i];
        const TableRows& b = to[i];
        const auto where = [&](const QVariantList& row, Params& p) {
            QStringList terms;
            for (const QString& k : a.key) {
                const QString name = QStringLiteral("K%1").arg(p.size());
                p.insert(name, row.value(int(a.columns.indexOf(k))));
                terms << QStringLiteral("%1 is not distinct from :%2").arg(k, name);
            }
            return terms.join(QStringLiteral(" and "));
        };
        for (auto it = a.rows.cbegin(); it != a.rows.cend(); ++it) {
            Write w;
            if (!b.rows.contains(it.key())) {
                w.sql = QStringLiteral("delete from %1 where ").arg(a.table) + where(*it, w.params);
                out << w;
                continue;
            }
            const QVariantList& now = b.rows[it.key()];
            QStringList sets;
            for (int c = 0; c < a.columns.size(); ++c)
                if (now[c] != (*it)[c] || now[c].isNull() != (*it)[c].isNull()) {
                    const QString name = QStringLiteral("V%1").arg(w.params.size());
                    w.params.insert(name, now[c]);
                    sets << QStringLiteral("%1 = :%2").arg(a.columns[c], name);
                }
            if (sets.isEmpty())
                continue;
            w.sql = QStringLiteral("update %1 set %2 where ")
                        .arg(a.table, sets.join(QStringLiteral(", "))) +
                    where(*it, w.params);
            out << w;
        }
        for (auto it = b.rows.cbegin(); it != b.rows.cend(); ++it) {
            if (a.rows.contains(it.key()))
                continue;
            Write w;
            QStringList marks;
            for (int c = 0; c < b.columns.size(); ++c) {
                const QString name = QStringLiteral("V%1").arg(c);
                w.params.insert(name, (*it)[c]);
                marks << QLatin1Char(':') + name;
            }
            w.sql = QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(b.table, b.columns.join(QLatin1Char(',')), marks.join(u','));
            out << w;
        }
    }
    return out;
}

// The rows of a snapshot that differ from another, as text (none: equal).
int differences(const Snapshot& a, const Snapshot& b) {
    return int(writesBetween(a, b).size());
}

// The counts the worksheet's rules need, read bare in one grouped statement
// for each view or table they count (the review as :R); the rows read go to
// sum.
QStringList groupedCounts(const QString& name, Database& db) {
    if (name == QLatin1String("driver qualification"))
        return {QStringLiteral("select d.VKEY, count(*) from DQVIOLATIONS d where d.REVKEY = :R "
                               "group by d.VKEY"),
                QStringLiteral("select count(*) from DRIVERS_DQWORKSHEET where REVKEY = :R"),
                QStringLiteral("select d.VKEY, min(e.NOTAPPLICABLE) from DQVIOLATIONS d join "
                               "DQVIOLATIONS_NOTAPPLICABLE e on d.REVKEY = e.REVKEY and "
                               "d.KEYQUESTION = e.KEYQUESTION where d.REVKEY = :R group by "
                               "d.VKEY")};
    if (name == QLatin1String("hours")) {
        // Every count the rules need, with the sums and rows above 0 that are
        // stored and each rule's value (its checked column over the hours
        // drivers): one statement over the review's drivers, grouped by the
        // hours mark. Every count is over all the drivers (the groups added)
        // or over the hours drivers (the 'T' group), so no row is tested
        // for its mark. A driver is one DRDATA row of the review, so drivers
        // are counted as rows.
        QStringList columns;
        for (const QVariantList& r :
             db.rows(QStringLiteral("select distinct WORKSHEETFIELDNAME from HOS_VIOLATIONS"))) {
            const auto of = falselogs::HosColumnsOf(r.value(0).toString());
            if (!of)
                continue;
            for (const QString& c : {QStringLiteral("V") + of->suffix, of->checkedColumn})
                if (!columns.contains(c))
                    columns << c;
        }
        QStringList expressions{QStringLiteral("HRS"), QStringLiteral("count(*)")};
        for (const QString& c : columns)
            expressions << QStringLiteral("sum(%1)").arg(c)
                        << QStringLiteral("count(case when %1 > 0 then 1 end)").arg(c);
        return {QStringLiteral("select %1 from DRDATA where REVKEY = :R group by HRS")
                    .arg(expressions.join(QStringLiteral(", ")))};
    }
    if (name == QLatin1String("drug and alcohol"))
        return {QStringLiteral("select VKEY, count(distinct REC_ID), count(distinct DRKEY) from "
                               "DRUGWKS_FINDING_ROWS where REVKEY = :R and DRKEY is not null "
                               "group by VKEY"),
                QStringLiteral("select VIOLATIONTYPE, DRKEY, count(*) from "
                               "DRUGWKS_DRIVERVIOLATIONS where REVKEY = :R group by "
                               "VIOLATIONTYPE, DRKEY"),
                QStringLiteral("select b.VKEY, a.NUMBERDISCOVERED, a.NUMBERCHECKED, "
                               "a.DRIVERSINVIOLATION, a.DRIVERSCHECKED from DRUGWKS_ANSWERS a "
                               "join DRUGWKS_QUESTIONS b on a.KEYQUESTION = b.KEYQUESTION where "
                               "a.REVKEY = :R and b.VKEY is not null"),
                QStringLiteral("select VKEY from DRUGWKS_VIOLATIONS where REVKEY = :R")};
    if (name == QLatin1String("household goods"))
        return {QStringLiteral("select b.VKEY, a.NUMBERDISCOVERED, a.NUMBERCHECKED, "
                               "a.SHIPMENTINVIOLATION, a.SHIPMENTCHECKED from HHGWKS_ANSWERS a "
                               "join HHGWKS_QUESTIONS b on a.KEYQUESTION = b.KEYQUESTION where "
                               "a.REVKEY = :R and b.VKEY is not null"),
                QStringLiteral("select l.VKEY, count(*) from HHGWKS_ANSWERS a join "
                               "HHGWKS_ANSWERLIST l on a.KEYQUESTION = l.KEYQUESTION and "
                               "a.ANSWER = l.ANSWERCODE where a.REVKEY = :R and l.VKEY is not "
                               "null group by l.VKEY"),
                QStringLiteral("select VKEY from HHGWKS_VIOLATIONS where REVKEY = :R"),
                QStringLiteral("select HHG_SHIPMENT_CHKD, HHG_LOSSDMG_CLAIM_CHKD from "
                               "COMPANY_WKS_DATA where REVKEY = :R")};
    if (name == QLatin1String("hazardous materials"))
        return {QStringLiteral("select q.VKEY, q.CATEGORY, count(*), count(case when a.ANSWER = "
                               "'T' then 1 end), min(a.NUMBERDISCOVERED), min(a.NUMBERCHECKED), "
                               "min(a.DRIVERSINVIOLATION), min(a.DRIVERSCHECKED) from "
                               "HMWKS_ANSWERS a join HMWKS_QUESTIONS q on q.KEYQUESTION = "
                               "a.KEYQUESTION where a.REVKEY = :R and q.VKEY is not null group "
                               "by q.VKEY, q.CATEGORY"),
                QStringLiteral("select VKEY from HMWKS_VIOLATIONS where REVKEY = :R"),
                QStringLiteral("select HM_SHIP_PAPER_CHKD, HM_TRAIN_RCRD_CHKD from "
                               "COMPANY_WKS_DATA where REVKEY = :R")};
    return {QStringLiteral("select count(*), count(case when NOT_SENT_TO_STATE = 'T' then 1 "
                           "end), count(case when NOT_RECORED_IN_REGISTER = 'T' then 1 end) from "
                           "ACCIDENTWKS_DATA where REVKEY = :R"),
            QStringLiteral("select ACC_ACCIDENT_CHKD, ACC_NO_ACCIDENT_REGISTER from "
                           "COMPANY_WKS_DATA where REVKEY = :R")};
}

// The peer's turn: the rows of the change and of the violations written bare,
// the counts read between them, one commit.
double peerTurn(Database& db, const QStringList& counts, const QString& rev,
                const QList<Write>& writes, qint64& rows, double* cpu) {
    const auto violations = [](const Write& w) {
        return w.sql.contains(QLatin1String(" VIOLDATA ")) ||
               w.sql.contains(QLatin1String(" REVIEW "));
    };
    bench::Stopwatch t;
    for (const Write& w : writes)
        if (!violations(w))
            db.execute(w.sql, w.params);
    for (const QString& sql : counts) rows += db.rows(sql, {{QStringLiteral("R"), rev}}).size();
    for (const Write& w : writes)
        if (violations(w))
            db.execute(w.sql, w.params);
    db.commitRetaining();
    *cpu = t.cpuMs();
    return t.wallMs();
}

struct Figures {
    double close = 0, peer = 0, closeCpu = 0, peerCpu = 0;
    double beyond = 0;  // the close less the close without drivers, in its round
    int rowsWritten = 0;
};

// One close of the worksheet on the review without drivers, changed where
// the window allows it (no driver, no answer of one): its time, or -1.
double emptyClose(QMdiArea& area, const Kind& kind, bool* changed) {
    QWidget* w = openWorksheet(area, kind, bench::driverReview(0));
    if (!w)
        return -1;
    *changed = kind.change(w);
    settle();
    double cpu = 0;
    return closeWorksheet(w, &cpu);
}

// The rounds of one size: the two states a close takes the review between,
// the rows each side writes to get from one to the other, and the times.
struct SizeRuns {
    int drivers = 0;
    QString rev;
    Snapshot state[2];
    QList<Write> writes[2];
    int at = 1;
    qint64 rows = 0;
    QList<double> ours, peer, oursCpu, peerCpu;
    // Each close less the close without drivers of the same round.
    QList<double> beyond;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    IconKeepingStyle::install();  // as the program starts
    bench::DriverReviewsProgram program;
    if (!program.open({0, 50, 500, 1000}, true))
        return 1;
    Database& db = program.db();
    RegisterWorksheetsFolder();
    QMdiArea area;
    area.resize(1366, 740);
    area.show();
    TbaseMdiChildForm::setMdiArea(&area);
    // A box a worksheet shows is answered, and named.
    QTimer boxes;
    bench::answerBoxes(boxes);

    // Words on the command line keep only the worksheets whose names hold
    // one of them (to look at one close in a profiler).
    const QStringList only = app.arguments().mid(1);
    double worst = 0, worstGrowth = 0, drugGrowth = 0;
    QString worstName, worstGrowthName;
    QStringList drifted;
    for (const Kind& kind : kinds()) {
        const QString name = QString::fromLatin1(kind.name);
        if (!bench::chosen(only, name))
            continue;
        const bool drug = name == QLatin1String("drug and alcohol");
        bool emptyChanged = false;
        QMap<int, Figures> fig;
        const QStringList tables =
            kind.tables + QStringList{QStringLiteral("VIOLDATA"), QStringLiteral("REVIEW")};
        const QStringList counts = groupedCounts(name, db);
        QList<SizeRuns> sizes;
        for (const int drivers : drug ? QList<int>{50, 500, 1000} : QList<int>{50, 500}) {
            SizeRuns run;
            run.drivers = drivers;
            run.rev = bench::driverReview(drivers);
            // One close of ours with the change, the other: the two states
            // the rounds go between, and the rows each side writes.
            for (Snapshot& s : run.state) {
                QWidget* w = openWorksheet(area, kind, run.rev);
                double cpu = 0;
                if (!w || !kind.change(w) || closeWorksheet(w, &cpu) < 0) {
                    std::fprintf(stderr, "the %s worksheet did not open, change or close\n",
                                 kind.name);
                    return 1;
                }
                s = snapshot(db, tables, run.rev);
            }
            run.writes[0] = writesBetween(run.state[1], run.state[0]);
            run.writes[1] = writesBetween(run.state[0], run.state[1]);
            sizes << run;
        }
        // Each round closes the window without drivers, then at every size
        // in turn, the size that goes first and the side that goes first
        // changing from round to round. The first round warms the engine's
        // caches and is not counted.
        QList<double> empties;
        for (int round = 0; round <= kRounds; ++round) {
            const double ms = emptyClose(area, kind, &emptyChanged);
            if (ms < 0) {
                std::fprintf(stderr, "the %s worksheet did not open or close without drivers\n",
                             kind.name);
                return 1;
            }
            if (round > 0)
                empties << ms;
            const double emptyMs = ms;
            for (int i = 0; i < sizes.size(); ++i) {
                SizeRuns& run = sizes[(i + round) % sizes.size()];
                const bool ok = bench::oneTurn(
                    round % 2 == 0,
                    [&] {
                        QWidget* w = openWorksheet(area, kind, run.rev);
                        if (!w || !kind.change(w)) {
                            std::fprintf(stderr, "the %s worksheet did not open or change\n",
                                         kind.name);
                            return false;
                        }
                        settle();
                        double cpu = 0;
                        const double ms = closeWorksheet(w, &cpu);
                        if (ms < 0) {
                            std::fprintf(stderr, "the %s worksheet did not close\n", kind.name);
                            return false;
                        }
                        run.at = 1 - run.at;
                        if (round > 0) {
                            run.ours << ms;
                            run.oursCpu << cpu;
                            run.beyond << ms - emptyMs;
                        }
                        return true;
                    },
                    [&] {
                        double cpu = 0;
                        const double ms =
                            peerTurn(db, counts, run.rev, run.writes[1 - run.at], run.rows, &cpu);
                        run.at = 1 - run.at;
                        if (round > 0) {
                            run.peer << ms;
                            run.peerCpu << cpu;
                        }
                        return true;
                    });
                if (!ok)
                    return 1;
            }
        }
        const double empty = bench::median(empties);
        for (const SizeRuns& run : sizes) {
            // Both sides wrote the same rows: the review is in one of the two states.
            if (differences(snapshot(db, tables, run.rev), run.state[run.at]) != 0)
                drifted << QStringLiteral("%1 at %2").arg(name).arg(run.drivers);
            Figures& f = fig[run.drivers];
            f.close = bench::median(run.ours);
            f.peer = bench::median(run.peer);
            f.closeCpu = bench::median(run.oursCpu);
            f.peerCpu = bench::median(run.peerCpu);
            f.beyond = bench::median(run.beyond);
            f.rowsWritten = int(run.writes[0].size());
        }
        const Figures& s = fig[50];
        const Figures& l = fig[500];
        // The rows' share of a close is what it costs beyond the close
        // without drivers of the same round; the goal holds at 50 and at 500.
        const double ratio = std::max(s.beyond / s.peer, l.beyond / l.peer);
        const double growth = l.close / s.close;
        std::printf(
            "%-20s without drivers: close %.1f ms%s; 50: close %.1f ms (cpu %.1f), peer %.1f ms "
            "(cpu %.1f); 500: close %.1f ms (cpu %.1f), peer %.1f ms (cpu %.1f), %d rows "
            "written; (close - without drivers in its round)/peer 50: %.2f, 500: %.2f; 500/50 "
            "%.2f\n",
            kind.name, empty, emptyChanged ? "" : " (nothing to change)", s.close, s.closeCpu,
            s.peer, s.peerCpu, l.close, l.closeCpu, l.peer, l.peerCpu, l.rowsWritten,
            s.beyond / s.peer, l.beyond / l.peer, growth);
        if (drug) {
            drugGrowth = fig[1000].close / s.close;
            std::printf("%-20s 1000: close %.1f ms, peer %.1f ms; 1000/50 %.2f (goal <= 4)\n",
                        kind.name, fig[1000].close, fig[1000].peer, drugGrowth);
        }
        std::fflush(stdout);
        if (ratio > worst) {
            worst = ratio;
            worstName = name;
        }
        if (growth > worstGrowth) {
            worstGrowth = growth;
            worstGrowthName = name;
        }
    }
    boxes.stop();
    TbaseMdiChildForm::setMdiArea(nullptr);
    std::printf(
        "worst close beyond the close without drivers over its peer: %s (goal <= 1.5 at 50 and "
        "500)\n",
        qPrintable(worstName));
    std::printf("growth 500/50 drivers = %.2f, worst %s (goal <= 12)\n", worstGrowth,
                qPrintable(worstGrowthName));
    if (!drifted.isEmpty())
        std::printf("the two sides left different rows: %s\n", qPrintable(drifted.join(u',')));
    // Every figure a goal reads is on the last line, and a miss is said there.
    QStringList missed;
    if (worst > 1.5)
        missed << QStringLiteral("%1 beyond its close without drivers over 1.5x its peer")
                      .arg(worstName);
    if (worstGrowth > 12)
        missed << QStringLiteral("growth 500/50 = %1").arg(worstGrowth, 0, 'f', 2);
    if (drugGrowth > 4)
        missed << QStringLiteral("drug and alcohol 1000/50 = %1").arg(drugGrowth, 0, 'f', 2);
    if (!drifted.isEmpty())
        missed << QStringLiteral("the sides wrote different rows");
    std::printf("ratio worksheet_close = %.2f, growth 500/50 = %.2f, drug 1000/50 = %.2f%s\n",
                worst, worstGrowth, drugGrowth, qPrintable(bench::missedNote(missed)));
    return 0;
}
