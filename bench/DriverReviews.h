#pragma once

// Reviews of 50 and of 500 drivers (or of other sizes) for the benchmarks of worksheets and
// reports that grow with a review's drivers: every driver in every driver
// worksheet (qualification answers to every question, five days of hours,
// a drug and alcohol record, hazardous materials training), and the review's
// household goods answers and accidents (one per five drivers).
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "bench/BenchTools.h"
#include "platform/db/Database.h"
#include "platform/io/ProgramFolder.h"

namespace bench {

const QList<int> kDriverSizes = {50, 500};

inline QString driverReview(int drivers) {
    return QStringLiteral("WSCLOSE%1").arg(drivers, 4, 10, QChar('0'));
}

// One review per size: its drivers, each in every driver worksheet, and the
// review-level data of the others.
inline void seedDriverReviews(Database& db, const QList<int>& sizes = kDriverSizes) {
    db.executeRaw(QStringLiteral("create table BENCH_NUMBERS (I integer)"));
    db.commit();
    {
        Statement n(db, QStringLiteral("insert into BENCH_NUMBERS values (:I)"));
        const int most = *std::max_element(sizes.begin(), sizes.end());
        for (int i = 0; i < most; ++i) {
            n.bind(QStringLiteral("I"), i);
            n.execute();
        }
    }
    const auto run = [&db](const QString& sql, const Params& p) {
        Statement s(db, sql);
        s.bind(p);
        s.execute();
    };
    for (const int drivers : sizes) {
        const Params p{{QStringLiteral("R"), driverReview(drivers)},
                       {QStringLiteral("N"), drivers},
                       {QStringLiteral("B"), drivers * 1000}};
        // The review's count of accidents is the worksheet's (one per five
        // drivers), so that closing the accident worksheet has nothing to say.
        run(QStringLiteral("insert into REVIEW (REVKEY, REVTYPE, S_B, ACCIDENT) values (:R, 'C', "
                           "'C', :A)"),
            {{QStringLiteral("R"), driverReview(drivers)}, {QStringLiteral("A"), drivers / 5}});
        run(QStringLiteral(
                "insert into DRDATA (REVKEY, DRKEY, LNAME, FNAME, DQ, HRS, DRUG, HM, INTRASTATE, "
                "AK, V11F, C11F, V14F, C14F) select :R, lpad(I, 5, '0'), 'DRIVER ' || I, "
                "'PAT', 'T', 'T', 'T', 'T', 'F', '0', mod(I, 3), 5, mod(I, 2), 4 from "
                "BENCH_NUMBERS "
                "where I < :N"),
            p);
        run(QStringLiteral(
                "insert into HRSDAILY (REVKEY, DRKEY, CKDAY, SF, ONDUTY) "
                "select :R, lpad(D.I, 5, '0'), dateadd(H.I day to timestamp '2025-03-01'), "
                "'F', 8.5 from BENCH_NUMBERS D join BENCH_NUMBERS H on H.I < 5 "
                "where D.I < :N"),
            p);
        // Every question answered for every driver: a violation now and then,
        // "not applicable" now and then.
        run(QStringLiteral(
                "insert into DQWORKSHEET_ANSWERS (REVKEY, DRKEY, KEYQUESTION, ANSWER, TRIPDATE) "
                "select :R, lpad(D.I, 5, '0'), Q.KEYQUESTION, case "
                "when Q.KEYQUESTION = '001' and mod(D.I, 5) = 0 then '03' "
                "when Q.KEYQUESTION = '006' and mod(D.I, 7) = 0 then '02' "
                "when mod(D.I + cast(Q.KEYQUESTION as integer), 3) = 0 then '02' else '01' end, "
                "timestamp '2025-02-01' from BENCH_NUMBERS D cross join DQWORKSHEET_QUESTIONS Q "
                "where D.I < :N"),
            p);
        run(QStringLiteral("insert into DRUGWKS_DATA (REVKEY) values (:R)"),
            {{QStringLiteral("R"), driverReview(drivers)}});
        run(QStringLiteral("insert into DRUGWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER, "
                           "NUMBERDISCOVERED, NUMBERCHECKED, DRIVERSINVIOLATION, DRIVERSCHECKED) "
                           "select :R, KEYQUESTION, 'T', 1, :N, 1, :N from DRUGWKS_QUESTIONS "
                           "where VKEY is not null"),
            p);
        run(QStringLiteral(
                "insert into DRUGWKS_DRIVERVIOLATIONS (REC_ID, REVKEY, DRKEY, VIOLATIONTYPE, "
                "TRIPDATE, RESULTDRUG, RESULTALCOHOL, USEDDRIVER, EXCEPTED) "
                "select :B + I, :R, lpad(I, 5, '0'), substring('SPAE' from mod(I, 4) + 1 for 1), "
                "timestamp '2025-01-10', timestamp '2025-01-12', timestamp '2025-01-12', "
                "case when mod(I, 7) = 0 then 'T' else 'F' end, "
                "case when mod(I, 11) = 0 then 'T' else 'F' end from BENCH_NUMBERS where I < :N"),
            p);
        run(QStringLiteral(
                "insert into HMWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER, DRKEY, KEY_TRAINING, "
                "NUMBERDISCOVERED, NUMBERCHECKED, DRIVERSINVIOLATION, DRIVERSCHECKED) "
                "select :R, Q.KEYQUESTION, case when mod(D.I, 10) = 0 then 'T' else 'F' end, "
                "lpad(D.I, 5, '0'), D.I, 1, 2, 1, 2 from BENCH_NUMBERS D "
                "cross join HMWKS_QUESTIONS Q where D.I < :N and Q.CATEGORY = 'Training'"),
            p);
        run(QStringLiteral("insert into HMWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER, "
                           "NUMBERDISCOVERED, NUMBERCHECKED, DRIVERSINVIOLATION, DRIVERSCHECKED) "
                           "select :R, KEYQUESTION, 'T', 1, 3, 1, 3 from HMWKS_QUESTIONS "
                           "where CATEGORY = 'General'"),
            p);
        run(QStringLiteral("insert into HHGWKS_ANSWERS (REVKEY, KEYQUESTION, HHG_TYPE, ANSWER, "
                           "NUMBERDISCOVERED, NUMBERCHECKED, SHIPMENTINVIOLATION, "
                           "SHIPMENTCHECKED) select :R, KEYQUESTION, 'G', 'T', 1, 4, 1, 4 "
                           "from HHGWKS_QUESTIONS where HHG_TYPE = 'G' and VKEY is not null"),
            p);
        run(QStringLiteral("insert into COMPANY_WKS_DATA (REVKEY, ACC_ACCIDENT_CHKD, "
                           "HM_TRAIN_RCRD_CHKD, ACC_NO_ACCIDENT_REGISTER) values (:R, :N, :N, "
                           "'T')"),
            p);
        run(QStringLiteral("insert into ACCIDENTWKS_DATA (REVKEY, KEY_ACCIDENT, DRKEY, "
                           "NOT_SENT_TO_STATE, NOT_RECORED_IN_REGISTER) select :R, :B + I, "
                           "lpad(I, 5, '0'), case when mod(I, 3) = 0 then 'T' else 'F' end, "
                           "case when mod(I, 4) = 0 then 'T' else 'F' end "
                           "from BENCH_NUMBERS where I < :N / 5"),
            p);
    }
    db.commit();
    db.executeRaw(QStringLiteral("drop table BENCH_NUMBERS"));
    db.commit();
}

// The shipped database at path with a review of each size, built with forced
// writes off (a scratch file while it is filled); false when it could not be
// made.
inline bool buildDriverReviews(const QString& path, const QList<int>& sizes = kDriverSizes) {
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(RAVLO_SHIPPED_DB), path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (!runTool(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"),
                                          QStringLiteral("-user"), QStringLiteral("SYSDBA"), path}))
        return false;
    Database db;
    db.open(path);
    seedDriverReviews(db, sizes);
    return true;
}

// The program's data module open on a database of a review of each size in a
// folder of its own, the application's while it lives.
class DriverReviewsProgram {
public:
    // False when the database could not be made. It writes as shipped, as
    // users have it: forced writes on, every commit waits for the disk.
    bool open(const QList<int>& sizes = kDriverSizes, bool forcedWrites = true) {
        const QString path = m_dir.filePath(QStringLiteral("RavloIBData.GDB"));
        if (!buildDriverReviews(path, sizes))
            return false;
        if (forcedWrites && !setForcedWrites(path, true))
            return false;
        ProgramFolder::setPath(m_dir.path());
        m_dm = std::make_unique<TdmRavloFrm>();
        m_dm->ShowScriptUi = false;
        m_dm->OpenDatabase(m_dir.path());
        dmRavloFrm = m_dm.get();
        AppDatabase = &m_dm->dbRavloData();
        return true;
    }
    ~DriverReviewsProgram() {
        dmRavloFrm = nullptr;
        AppDatabase = nullptr;
    }
    Database& db() { return m_dm->dbRavloData(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TdmRavloFrm> m_dm;
};

// Answers, as a user would, a box or dialog a worksheet shows while the
// benchmark drives it, and names it on stderr: the benchmark should meet none.
inline void answerBoxes(QTimer& boxes) {
    boxes.setInterval(1);
    QObject::connect(&boxes, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            std::fprintf(stderr, "answered: %s %s\n", qPrintable(modal->windowTitle()),
                         box ? qPrintable(box->text()) : "");
            if (box)
                box->done(QMessageBox::Ok);
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        }
    });
    boxes.start();
}

}  // namespace bench
