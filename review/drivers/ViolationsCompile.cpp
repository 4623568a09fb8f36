/*
 * Copies one review's worksheet findings into VIOLATIONS_DISCOVERED with fixed SQL, without
 * reading the rows into the program. The inserts in kSources come first and fill different
 * columns: some take sections and the critical mark from VIOLUS, while the hours and accident ones
 * give little more than key, driver and date. The updates in kCompletions then even the rows out
 * by looking up VKEY and DRKEY. Every statement is limited to one REVKEY, so the rows of other
 * reviews stay untouched. The count of existing rows decides whether a compile runs at all.
 */
#include "review/drivers/ViolationsCompile.h"

#include "platform/db/Database.h"

namespace {

// Each source row becomes one row of the table. The fixed keys are the
// regulation's 26-character violation keys.
const char* const kSources[] = {
    // 1 driver qualification answers with a violation key
    "insert into VIOLATIONS_DISCOVERED (REVKEY, SECTION1, VKEY, DRKEY, SECTION2, VIOLATION_DATE, "
    "KEYQUESTION, WKS_SOURCE) "
    "select REVKEY, SECTION1, VKEY, DRKEY, SECTION2, TRIPDATE, KEYQUESTION, 'DQ' "
    "from DQVIOLATIONS where REVKEY = :REVKEY and VKEY is not null",
    // 2 household goods answers through their answer list
    "insert into VIOLATIONS_DISCOVERED (REVKEY, SECTION1, VKEY, SECTION2, CRITICAL, "
    "VIOLATION_DATE, WKS_SOURCE) "
    "select a.REVKEY, v.SECTION1, v.VKEY, v.SECTION2, v.CRITICAL, a.VIOLATIONDATE, 'HHG' "
    "from HHGWKS_ANSWERS a "
    "join HHGWKS_ANSWERLIST l on l.KEYQUESTION = a.KEYQUESTION and l.ANSWERCODE = '01' "
    "join VIOLUS v on v.VKEY = l.VKEY "
    "where a.REVKEY = :REVKEY and a.ANSWER in ('01', 'T')",
    // 3 household goods general questions
    "insert into VIOLATIONS_DISCOVERED (REVKEY, SECTION1, VKEY, SECTION2, CRITICAL, "
    "VIOLATION_DATE, WKS_SOURCE) "
    "select a.REVKEY, v.SECTION1, v.VKEY, v.SECTION2, v.CRITICAL, a.VIOLATIONDATE, 'HHG' "
    "from HHGWKS_ANSWERS a "
    "join HHGWKS_QUESTIONS q on q.KEYQUESTION = a.KEYQUESTION "
    "join VIOLUS v on v.VKEY = q.VKEY "
    "where a.REVKEY = :REVKEY and a.ANSWER = 'T' and a.HHG_TYPE = 'G'",
    // 4 drug and alcohol findings
    "insert into VIOLATIONS_DISCOVERED (REVKEY, SECTION1, VKEY, DRKEY, SECTION2, VIOLATION_DATE, "
    "CRITICAL, WKS_SOURCE) "
    "select d.REVKEY, v.SECTION1, v.VKEY, d.DRKEY, v.SECTION2, d.TRIPDATE, v.CRITICAL, 'D&A' "
    "from DRUGWKS_DETAIL d join VIOLUS v on v.VKEY = d.VKEY where d.REVKEY = :REVKEY",
    // 5 hours violations of drivers outside Alaska
    "insert into VIOLATIONS_DISCOVERED (REVKEY, VKEY, FEDSTATE, DRKEY, VIOLATION_DATE, "
    "WKS_SOURCE) "
    "select h.REVKEY, t.VKEY, h.SF, h.DRKEY, h.DATE1, 'HOS' "
    "from HRSDATA h "
    "join HOS_VTYPES t on t.VTYPE = h.VTYPE and t.ALASKA = '0' "
    "join DRDATA d on d.REVKEY = h.REVKEY and d.DRKEY = h.DRKEY "
    "where h.REVKEY = :REVKEY and coalesce(d.AK, '0') = '0' and d.HRS in ('T', '1', 'Y') "
    "order by h.DRKEY, t.VKEY",
    // 6 the same in Alaska
    "insert into VIOLATIONS_DISCOVERED (REVKEY, VKEY, FEDSTATE, DRKEY, VIOLATION_DATE, "
    "WKS_SOURCE) "
    "select h.REVKEY, t.VKEY, h.SF, h.DRKEY, h.DATE1, 'HOS' "
    "from HRSDATA h "
    "join HOS_VTYPES t on t.VTYPE = h.VTYPE and t.ALASKA = '1' "
    "join DRDATA d on d.REVKEY = h.REVKEY and d.DRKEY = h.DRKEY "
    "where h.REVKEY = :REVKEY and d.AK = '1' and d.HRS in ('T', '1', 'Y') "
    "order by h.DRKEY, t.VKEY",
    // 7 form and manner
    "insert into VIOLATIONS_DISCOVERED (REVKEY, VKEY, DRKEY, VIOLATION_DATE, WKS_SOURCE) "
    "select f.REVKEY, (select first 1 t.VKEY from HOS_VTYPES t where t.VTYPE = 'FM'), f.DRKEY, "
    "f.DATE_, 'HOS' from HRSFM f where f.REVKEY = :REVKEY and f.VTOTAL > 0 order by f.DRKEY",
    // 8 false logs, critical
    "insert into VIOLATIONS_DISCOVERED (REVKEY, VKEY, FEDSTATE, DRKEY, VIOLATION_DATE, "
    "WKS_SOURCE) "
    "select f.REVKEY, (select first 1 t.VKEY from HOS_VTYPES t where t.VTYPE = 'FL'), f.SF, "
    "f.DRKEY, f.DATE_, 'HOS' from HRSFALSE f where f.REVKEY = :REVKEY and f.VIOLTYPE = 'C' "
    "order by f.DRKEY",
    // 9 false logs, nominal
    "insert into VIOLATIONS_DISCOVERED (REVKEY, VKEY, FEDSTATE, DRKEY, VIOLATION_DATE, "
    "WKS_SOURCE) "
    "select f.REVKEY, (select first 1 t.VKEY from HOS_VTYPES t where t.VTYPE = 'FN'), f.SF, "
    "f.DRKEY, f.DATE_, 'HOS' from HRSFALSE f where f.REVKEY = :REVKEY and f.VIOLTYPE = 'N' "
    "order by f.DRKEY",
    // 10 accidents not sent to the state
    "insert into VIOLATIONS_DISCOVERED (REVKEY, VKEY, DRKEY, VIOLATION_DATE, WKS_SOURCE) "
    "select REVKEY, '390. 15(b)(  2)          1', DRKEY, ACCIDENT_DATE, 'Accident' "
    "from ACCIDENTWKS_DATA where REVKEY = :REVKEY and NOT_SENT_TO_STATE = 'T'",
    // 11 accidents missing from the register
    "insert into VIOLATIONS_DISCOVERED (REVKEY, VKEY, DRKEY, VIOLATION_DATE, WKS_SOURCE) "
    "select REVKEY, '390. 15(b)(  1)          1', DRKEY, ACCIDENT_DATE, 'Accident' "
    "from ACCIDENTWKS_DATA where REVKEY = :REVKEY and NOT_RECORED_IN_REGISTER = 'T'",
    // 12 no accident register at all
    "insert into VIOLATIONS_DISCOVERED (REVKEY, VKEY, WKS_SOURCE) "
    "select REVKEY, '390. 15(b)               1', 'Accident' "
    "from COMPANY_WKS_DATA where REVKEY = :REVKEY and ACC_NO_ACCIDENT_REGISTER = 'T'",
    // 13 hazardous materials answers with a trip date
    "insert into VIOLATIONS_DISCOVERED (REVKEY, SECTION1, VKEY, DRKEY, SECTION2, VIOLATION_DATE, "
    "CRITICAL, VCAT, WKS_SOURCE) "
    "select a.REVKEY, v.SECTION1, v.VKEY, a.DRKEY, v.SECTION2, a.TRIPDATETIME, v.CRITICAL, "
    "v.VCAT, 'HM' from HMWKS_ANSWERS a "
    "join HMWKS_QUESTIONS q on q.KEYQUESTION = a.KEYQUESTION "
    "join VIOLUS v on v.VKEY = q.VKEY "
    "where a.REVKEY = :REVKEY and a.ANSWER = 'T' and a.TRIPDATETIME is not null",
    // 14 hazardous materials answers of a shipping paper
    "insert into VIOLATIONS_DISCOVERED (REVKEY, SECTION1, VKEY, DRKEY, SECTION2, VIOLATION_DATE, "
    "CRITICAL, VCAT, WKS_SOURCE) "
    "select a.REVKEY, v.SECTION1, v.VKEY, a.DRKEY, v.SECTION2, s.VIOLATION_DATE, v.CRITICAL, "
    "v.VCAT, 'HM' from HMWKS_ANSWERS a "
    "join HMWKS_QUESTIONS q on q.KEYQUESTION = a.KEYQUESTION "
    "join VIOLUS v on v.VKEY = q.VKEY "
    "join HMWKS_SHIPPING_PAPER_DATA s on s.REVKEY = a.REVKEY and "
    "s.KEY_SHIPPING_PAPER = a.KEY_SHIPPING_PAPER "
    "where a.REVKEY = :REVKEY and a.ANSWER = 'T' and a.TRIPDATETIME is null",
    // 15 hazardous materials answers of a training record
    "insert into VIOLATIONS_DISCOVERED (REVKEY, SECTION1, VKEY, DRKEY, SECTION2, VIOLATION_DATE, "
    "CRITICAL, VCAT, WKS_SOURCE) "
    "select a.REVKEY, v.SECTION1, v.VKEY, a.DRKEY, v.SECTION2, t.VIOLATION_DATE, v.CRITICAL, "
    "v.VCAT, 'HM' from HMWKS_ANSWERS a "
    "join HMWKS_QUESTIONS q on q.KEYQUESTION = a.KEYQUESTION "
    "join VIOLUS v on v.VKEY = q.VKEY "
    "join HMWKS_TRAINING_DATA t on t.REVKEY = a.REVKEY and t.KEY_TRAINING = a.KEY_TRAINING "
    "where a.REVKEY = :REVKEY and a.ANSWER = 'T' and a.TRIPDATETIME is null",
};

// The completion from the violation lists, in order.
const char* const kCompletions[] = {
    "update VIOLATIONS_DISCOVERED r set "
    "VCAT = (select v.VCAT from VIOLUS v where v.VKEY = r.VKEY), "
    "SECTION1 = (select v.SECTION1 from VIOLUS v where v.VKEY = r.VKEY), "
    "SECTION2 = (select v.SECTION2 from VIOLUS v where v.VKEY = r.VKEY), "
    "CRITICAL = (select v.CRITICAL from VIOLUS v where v.VKEY = r.VKEY), "
    "VIOLATION_DESCRIPTION = (select v.SHORTDSCPT from VIOLUS v where v.VKEY = r.VKEY) "
    "where r.REVKEY = :REVKEY and exists (select 1 from VIOLUS v where v.VKEY = r.VKEY)",
    // A key recorded both federal and state counts as federal ("F" < "S").
    "update VIOLATIONS_DISCOVERED r set FEDSTATE = (select min(d.FEDSTATE) from VIOLDATA d "
    "where d.REVKEY = r.REVKEY and d.VKEY = r.VKEY) "
    "where r.REVKEY = :REVKEY and exists (select 1 from VIOLDATA d where d.REVKEY = r.REVKEY "
    "and d.VKEY = r.VKEY) and r.VKEY in (select n.VKEY from VIOLATIONS_DISCOVERED n "
    "where n.REVKEY = :REVKEY and n.FEDSTATE is null)",
    "update VIOLATIONS_DISCOVERED r set VIOLATION_DESCRIPTION = (select first 1 c.SHORTDSCPT "
    "from VIOLCM c where c.VKEY = r.VKEY) "
    "where r.REVKEY = :REVKEY and exists (select 1 from VIOLCM c where c.VKEY = r.VKEY)",
    "update VIOLATIONS_DISCOVERED r set "
    "DRIVERNAME = (select substring(coalesce(d.LNAME, '') || ', ' || coalesce(d.FNAME, '') "
    "from 1 for 35) from DRDATA d where d.REVKEY = r.REVKEY and d.DRKEY = r.DRKEY), "
    "INFORMATION = (select coalesce(d.LNAME, '') || ', ' || coalesce(d.FNAME, '') from DRDATA d "
    "where d.REVKEY = r.REVKEY and d.DRKEY = r.DRKEY) "
    "where r.REVKEY = :REVKEY and exists (select 1 from DRDATA d where d.REVKEY = r.REVKEY and "
    "d.DRKEY = r.DRKEY)",
};

}  // namespace

// Counts the rows of every WKS_SOURCE together, so a single row left from one worksheet is enough
// to block a compile of all of them. With no matching row, count(*) still returns one record,
// holding 0.
int ViolationsDiscoveredCount(Database& db, const QString& revKey) {
    return db
        .value(QStringLiteral("select count(*) from VIOLATIONS_DISCOVERED where REVKEY = :REVKEY"),
               {{QStringLiteral("REVKEY"), revKey}})
        .toInt();
}

// Works in three stages: the guard on existing rows, the inserts and updates inside one savepoint,
// and the commit. The inserts must precede the updates, which find their rows by the VKEY and
// DRKEY the inserts wrote.
int CompileWorksheetViolations(Database& db, const QString& revKey,
                               const std::function<void(int step)>& afterStep) {
    // The sources are plain inserts with no test for a finding already copied, so a second run
    // would double the rows. To compile a review again, its rows must be deleted first. The -1
    // stays distinct from 0, which means that the compile ran and found nothing.
    if (ViolationsDiscoveredCount(db, revKey) > 0)
        return -1;
    // One parameter set serves both lists, since each statement names :REVKEY. A statement added
    // to either list needs the same parameter to stay within the review.
    const Params p{{QStringLiteral("REVKEY"), revKey}};
    qint64 added = 0;
    // One unit: a compile that fails midway leaves no half-filled table,
    // so the action stays offered.
    db.inSavepoint(QStringLiteral("VIOL_COMPILE"), [&] {
        int step = 0;
        // The joins decide which findings get through. An hours violation falls to source 5 or 6
        // by the driver's AK: '1' takes the Alaska key of its VTYPE, '0' or null the other, so no
        // driver matches both. A hazardous materials answer without a trip date needs a shipping
        // paper or training record, whose VIOLATION_DATE is used instead. Where a source joins
        // VIOLUS, a VKEY missing there drops the finding.
        for (const char* sql : kSources) {
            // The step number is raised before the callback gets it, so it sees 1 after the first
            // insert and 15 after the last. An exception thrown by the callback leaves the block
            // just as one from a failed statement does.
            added += db.execute(QLatin1String(sql), p);
            if (afterStep)
                afterStep(++step);
        }
        // Order matters for the description: a VKEY in both VIOLUS and VIOLCM first gets the
        // VIOLUS text and ends with that of VIOLCM. Each update has an exists test, so a row
        // without a match keeps what it had instead of being set to null; the row of source 12,
        // which has no DRKEY, gets no driver name. These updates change rows already counted, so
        // nothing is added to the total.
        for (const char* sql : kCompletions) db.execute(QLatin1String(sql), p);
    });
    // Reached only when the block ended without an exception. The savepoint merely groups the work
    // inside the transaction; this commit makes it permanent, along with anything else pending
    // there.
    db.commitRetaining();
    return int(added);
}
