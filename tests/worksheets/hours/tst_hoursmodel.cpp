/*
 * Checks the driver-hours model by setting up small calendars in memory and comparing what the
 * model reports with figures worked out by hand. Table-driven cases take their inputs and expected
 * results from a data slot, turn them into day entries, call one operation and compare its return
 * value together with the state it left behind. Calendars and counter lists are written as short
 * text, so a mismatch shows which day or counter differs. The remaining cases run a fixed sequence
 * of calls, in which later expectations build on earlier steps. No test leaves state for another.
 */
#include <QTest>

#include "platform/db/MemTable.h"
#include "worksheets/hours/TDriverHours.h"
#include "worksheets/hours/TFalseHours.h"
#include "worksheets/hours/TOldTblState.h"

namespace {

// A column of the current data row, inside an expression.
template <class T>
T modelFetch(const char* column) {
    // qData looks up the column in the data row now running and returns an untyped pointer. T must
    // therefore be the very type given to addColumn, and the call only works inside a table-driven
    // test.
    return *static_cast<T*>(QTest::qData(column, qMetaTypeId<T>()));
}

DayNumber modelDay(int y, int m, int d) {
    return dayOf(QDate(y, m, d));
}

// A model over 1-20 March 2026 with today pinned to 20 March.
TDriverHours marchModel(QDate today = QDate(2026, 3, 20)) {
    // The clock is a function that captured the date by value, so it stays valid after this helper
    // has returned.
    TDriverHours h({}, [today] { return today; });
    // The last day comes first in the arguments. Index 0 is then 1 March and index 19 is 20 March.
    h.SetDayRange(modelDay(2026, 3, 20), modelDay(2026, 3, 1));
    return h;
}

// Days as text: "index:onduty[R]" per marked day, for compact comparisons.
QString describe(const TDriverHours& h) {
    QStringList out;
    for (int i = 0; i < h.DayCount(); ++i) {
        const TDHEntry* e = h.DayAt(i);
        // A restart is listed even on a day without hours. "5:8R" reads as index 5, 8 hours on
        // duty, restart "R".
        if (e->OnDuty != 0 || !e->Restart.isEmpty())
            out << QStringLiteral("%1:%2%3").arg(i).arg(e->OnDuty).arg(e->Restart);
    }
    return out.join(' ');
}

}  // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the table for
// the slot of the same name.
class tst_HoursModel : public QObject {
    Q_OBJECT
private slots:
    void setDayRange_data();
    void setDayRange();
    void dayAccessors();
    void cumulativeOnDuty_data();
    void cumulativeOnDuty();
    void recount_data();
    void recount();
    void deleteCodesAndClearChecked();
    void falseLogOrder();
    void tableStates();
};

void tst_HoursModel::setDayRange_data() {
    QTest::addColumn<int>("first");  // days of March 2026
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("days");  // marked days 2 (5h) and 6 (8h restart) of March
    QTest::newRow("same range") << 1 << 10 << true << 10 << "1:5 5:8R";
    // Day -1 counts from 28 February and so means 27 February. Two February days now precede 1
    // March, which makes 12 days and moves 2 March from index 1 to index 3.
    QTest::newRow("earlier start shifts indexes") << -1 << 10 << true << 12 << "3:5 7:8R";
    QTest::newRow("later start drops day 2") << 4 << 10 << true << 7 << "2:8R";
    QTest::newRow("shorter end drops day 6") << 1 << 5 << true << 5 << "1:5";
    QTest::newRow("no overlap") << 15 << 20 << true << 6 << "";
    QTest::newRow("one day") << 6 << 6 << true << 1 << "0:8R";
    // A refused range must leave the calendar as it was, so both refused rows expect the 10
    // original days and their marks.
    QTest::newRow("last before first refused") << 10 << 9 << false << 10 << "1:5 5:8R";
    QTest::newRow("far before refused") << 10 << 1 << false << 10 << "1:5 5:8R";
}

void tst_HoursModel::setDayRange() {
    QFETCH(int, first);
    QFETCH(int, last);
    TDriverHours h;
    QVERIFY(h.SetDayRange(modelDay(2026, 3, 10), modelDay(2026, 3, 1)));
    h.DayOf(modelDay(2026, 3, 2))->OnDuty = 5;
    h.DayOf(modelDay(2026, 3, 6))->OnDuty = 8;
    h.DayOf(modelDay(2026, 3, 6))->Restart = "R";
    // describe() does not show findings, so this one is checked separately at the end, to prove
    // that a kept day keeps its findings too.
    h.DayOf(modelDay(2026, 3, 6))->AddViolation();
    // The base is the day before 1 March, so base + n is n March.
    const DayNumber base = modelDay(2026, 3, 1) - 1;
    QCOMPARE(h.SetDayRange(base + last, base + first), modelFetch<bool>("ok"));
    QCOMPARE(h.DayCount(), modelFetch<int>("count"));
    QCOMPARE(describe(h), modelFetch<QString>("days"));
    // DayOf gives null in the rows where 6 March falls outside the new range, and the check is
    // then skipped.
    if (const TDHEntry* kept = h.DayOf(modelDay(2026, 3, 6)))
        QCOMPARE(kept->Violations.size(), 1);
}

void tst_HoursModel::dayAccessors() {
    TDriverHours h = marchModel();
    QCOMPARE(h.DayIndex(modelDay(2026, 3, 1)), 0);
    QCOMPARE(h.DayIndex(modelDay(2026, 3, 20)), 19);
    QCOMPARE(h.DayIndex(modelDay(2026, 2, 28)), -1);
    QCOMPARE(h.DayIndex(modelDay(2026, 3, 21)), -1);
    QCOMPARE(h.DayDate(19), OptionalDay(modelDay(2026, 3, 20)));
    QCOMPARE(h.DayDate(20), OptionalDay());
    QCOMPARE(h.DayDate(-1), OptionalDay());
    QVERIFY(!h.DayAt(20));
    QVERIFY(!h.DayOf(modelDay(2026, 2, 28)));
    h.Clear();
    QCOMPARE(h.DayCount(), 0);
    QCOMPARE(h.FirstDay(), OptionalDay());
    QCOMPARE(h.DayIndex(modelDay(2026, 3, 1)), -1);

    TDHEntry e;
    QCOMPARE(e.FindViolation("11"), -1);
    e.Violations[e.AddViolation()].VType = "11";
    e.Violations[e.AddViolation()].VType = "110";
    // Codes are compared whole: "11" is not taken for the start of "110", neither here nor after
    // "11" itself is deleted below.
    QCOMPARE(e.FindViolation("110"), 1);
    // Two findings have the indexes 0 and 1, so 2 is just past the end and is refused.
    QVERIFY(!e.DeleteViolation(2));
    QVERIFY(e.DeleteViolation(0));
    QCOMPARE(e.FindViolation("11"), -1);
    QVERIFY(!e.ViolationAt(1));
}

void tst_HoursModel::cumulativeOnDuty_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("dayOfMarch");       // 0: no day
    QTest::addColumn<QString>("notInReview");  // days of March outside the period
    QTest::addColumn<int>("restartOn");        // 0: none
    QTest::addColumn<float>("sum");
    // Every day of the period has (day of month) hours on duty.
    QTest::newRow("7 days") << 7 << 10 << "" << 0 << float(10 + 9 + 8 + 7 + 6 + 5 + 4);
    QTest::newRow("8 days") << 8 << 10 << "" << 0 << float(10 + 9 + 8 + 7 + 6 + 5 + 4 + 3);
    // The walk goes back from 10 March and ends at the restart on the 7th, whose own hours still
    // count: 34 in all, although a window of 8 days would reach back to the 3rd.
    QTest::newRow("restart day counted, walk stops") << 8 << 10 << "" << 7 << float(10 + 9 + 8 + 7);
    QTest::newRow("restart on the day itself") << 8 << 10 << "" << 10 << 10.f;
    // 8 March is outside the period, so the walk ends at 10 + 9 = 19. It does not skip the gap and
    // go on with the 7th.
    QTest::newRow("gap in period stops") << 8 << 10 << "8" << 0 << float(10 + 9);
    QTest::newRow("day itself outside period") << 8 << 10 << "10" << 0 << 0.f;
    QTest::newRow("walk stops at calendar start") << 8 << 3 << "" << 0 << float(3 + 2 + 1);
    QTest::newRow("day after the calendar") << 7 << 21 << "" << 0 << 0.f;
    QTest::newRow("no day") << 7 << 0 << "" << 0 << 0.f;
    QTest::newRow("window below 1") << 0 << 10 << "" << 0 << 0.f;
    QTest::newRow("window of 1") << 1 << 10 << "" << 0 << 10.f;
}

void tst_HoursModel::cumulativeOnDuty() {
    QFETCH(int, dayOfMarch);
    QFETCH(int, restartOn);
    TDriverHours h = marchModel();
    for (int d = 1; d <= 20; ++d) {
        TDHEntry* e = h.DayOf(modelDay(2026, 3, d));
        e->InReview = true;
        // Hours equal to the day of the month make a wrong sum easy to trace: one day too many at
        // the far end of the 7-day window adds 3.
        e->OnDuty = float(d);
    }
    // Without SkipEmptyParts an empty text would give one empty part, read as day 0, for which
    // there is no entry to write to.
    for (const QString& d : modelFetch<QString>("notInReview").split(' ', Qt::SkipEmptyParts))
        h.DayOf(modelDay(2026, 3, d.toInt()))->InReview = false;
    if (restartOn)
        h.DayOf(modelDay(2026, 3, restartOn))->Restart = "R";
    const OptionalDay at = dayOfMarch ? OptionalDay(modelDay(2026, 3, dayOfMarch)) : std::nullopt;
    QCOMPARE(h.CumulativeOnDuty(modelFetch<int>("n"), at), modelFetch<float>("sum"));
}

void tst_HoursModel::recount_data() {
    QTest::addColumn<QString>("findings");   // "dayOfMarch:side:code ...", side "_" blank
    QTest::addColumn<QString>("falseLogs");  // "type:side ..."
    QTest::addColumn<int>("formMannerDays");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("counts");  // "index=count ..." of the non-zero counters
    const QDate today(2026, 3, 20);
    QTest::newRow("federal and state pairs")
        << "1:F:10 2:S:10 3:F:11 4:S:11 5:F:70 6:S:70 7:F:6B 8:S:6B"
        << "" << 0 << today << "0=1 1=1 2=1 3=1 8=1 11=1 12=1 15=1";
    QTest::newRow("DR state counter first") << "5:F:DR 6:S:DR"
                                            << "" << 0 << today << "26=1 27=1";
    QTest::newRow("false logs by side")
        << ""
        << "C:F N:F C:S N:S C: N:x X:F Z:F :S" << 0 << today << "18=1 19=1 20=2 21=2";
    QTest::newRow("form and manner takes VTotal") << ""
                                                  << "" << 4 << today << "22=4";
    // The 4 days of VTotal and the one FM finding share a counter: 4 + 1 = 5.
    QTest::newRow("FM day finding adds to it") << "3:F:FM"
                                               << "" << 4 << today << "22=5";
    // Three ways to be left out: a blank side, an unknown code and an empty code.
    QTest::newRow("blank side counts nowhere") << "7:_:11 8:F:QQ 9:F:"
                                               << "" << 0 << today << "";
    QTest::newRow("duplicates count twice") << "9:S:ML 9:S:ML"
                                            << "" << 0 << today << "17=2";
    // On 30 May 2026, 1 March is 90 days old; on 31 May it is 91 and 2 March 90.
    QTest::newRow("DVIR 90 days old counts")
        << "1:F:DM 2:S:DI 1:F:DS 1:F:DC 1:F:11"
        << "" << 0 << QDate(2026, 5, 30) << "1=1 24=1 29=1 30=1 32=1";
    // Only the age of the day differs from the row above. DM, DS and DC on 1 March drop out, while
    // code 11 of the same day and DI on 2 March still count.
    QTest::newRow("DVIR 91 days old does not") << "1:F:DM 2:S:DI 1:F:DS 1:F:DC 1:F:11"
                                               << "" << 0 << QDate(2026, 5, 31) << "1=1 29=1";
}

void tst_HoursModel::recount() {
    TDriverHours h = marchModel(modelFetch<QDate>("today"));
    for (int d = 1; d <= 20; ++d) h.DayOf(modelDay(2026, 3, d))->InReview = true;
    // A finding outside the period never counts.
    TDHEntry* outside = h.DayOf(modelDay(2026, 3, 20));
    outside->InReview = false;
    outside->FedState = 'F';
    outside->Violations[outside->AddViolation()].VType = "10";
    for (const QString& f : modelFetch<QString>("findings").split(' ', Qt::SkipEmptyParts)) {
        const QStringList p = f.split(':');
        TDHEntry* e = h.DayOf(modelDay(2026, 3, p[0].toInt()));
        // Blanks separate the findings in the text, so a blank side has to be written as "_".
        e->FedState = p[1] == "_" ? QChar(' ') : p[1].at(0);
        e->Violations[e->AddViolation()].VType = p[2];
    }
    QList<FalseLogMark> marks;
    // Either half may be empty: ":S" gives an empty type and "C:" an empty side.
    for (const QString& f : modelFetch<QString>("falseLogs").split(' ', Qt::SkipEmptyParts))
        marks.append({f.section(':', 0, 0), f.section(':', 1)});
    h.FormManner.VTotal = modelFetch<int>("formMannerDays");
    // A counter the recount failed to reset would show up as 7 or more in the comparison.
    h.Discovered.fill(7);  // stale counts go
    h.RecountViolations(marks);
    QStringList counts;
    for (int i = 0; i < kHoursCounterCount; ++i)
        if (h.Discovered[size_t(i)])
            counts << QStringLiteral("%1=%2").arg(i).arg(h.Discovered[size_t(i)]);
    QCOMPARE(counts.join(' '), modelFetch<QString>("counts"));
}

void tst_HoursModel::deleteCodesAndClearChecked() {
    TDriverHours h = marchModel();
    const QStringList codes{"60", "6B", "70", "7B", "", "11"};
    for (int d : {1, 2}) {
        TDHEntry* e = h.DayOf(modelDay(2026, 3, d));
        e->InReview = d == 1;  // day 2 lies outside the period
        for (const QString& c : codes) e->Violations[e->AddViolation()].VType = c;
    }
    // Two of the six codes go on day 1, leaving 4. Day 2 is outside the period and keeps all 6.
    QVERIFY(h.DeleteViolationCodes("60 6B"));
    QCOMPARE(h.DayOf(modelDay(2026, 3, 1))->Violations.size(), 4);
    QCOMPARE(h.DayOf(modelDay(2026, 3, 2))->Violations.size(), 6);
    // The result tells whether anything was deleted, so repeating the call gives false.
    QVERIFY(!h.DeleteViolationCodes("60 6B"));
    QVERIFY(h.DeleteViolationCodes("10 11 14 60 70"));
    QStringList left;
    for (const TDHViolation& v : h.DayOf(modelDay(2026, 3, 1))->Violations) left << v.VType;
    QCOMPARE(left, QStringList({"7B", ""}));  // an empty code is in no list

    // With every counter at 1, the checks below can tell the cleared ones from those left alone.
    h.Checked.fill(1);
    h.ClearPropertyChecked();
    for (const char* code : {"11", "14", "60", "70"}) {
        QCOMPARE(h.Checked[size_t(HoursCounterIndex(code, 'F'))], quint16(0));
        QCOMPARE(h.Checked[size_t(HoursCounterIndex(code, 'S'))], quint16(0));
    }
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("10", 'F'))], quint16(1));
    h.ClearPassengerChecked();
    for (const char* code : {"10", "15", "6B", "7B"})
        QCOMPARE(h.Checked[size_t(HoursCounterIndex(code, 'S'))], quint16(0));
    QCOMPARE(h.Checked[size_t(HoursCounterIndex("ML", 'F'))], quint16(1));
    // -1 means there is no counter for this code and side. It must not be used as a subscript,
    // since the cast to size_t would turn it into a huge index.
    QCOMPARE(HoursCounterIndex("ML", ' '), -1);
    QCOMPARE(HoursCounterIndex("QQ", 'F'), -1);
}

void tst_HoursModel::falseLogOrder() {
    TFalseHours f("/data/folder");
    QCOMPARE(f.DataFolder, QString("/data/folder/"));
    QCOMPARE(f.IndexOfDate(modelDay(2026, 3, 5)), -1);  // empty list
    // AddDate returns the position the day takes in date order. The list grows as 10, then 2 10,
    // then 2 10 20, then 2 5 10 20, hence 0, 0, 2 and 1.
    QCOMPARE(f.AddDate(modelDay(2026, 3, 10)), 0);
    QCOMPARE(f.AddDate(modelDay(2026, 3, 2)), 0);
    QCOMPARE(f.AddDate(modelDay(2026, 3, 20)), 2);
    QCOMPARE(f.AddDate(modelDay(2026, 3, 5)), 1);
    f.RecordAt(1)->ViolType = "C";
    QCOMPARE(f.AddDate(modelDay(2026, 3, 5)), 1);  // an existing day keeps its record
    QCOMPARE(f.RecordAt(1)->ViolType, QString("C"));
    QStringList order;
    for (const TDHFalseRec& r : f.Records())
        order << QStringLiteral("%1@%2").arg(dateOf(r.Date).day()).arg(r.Index);
    QCOMPARE(order, QStringList({"2@0", "5@1", "10@2", "20@3"}));
    QCOMPARE(f.IndexOfDate(modelDay(2026, 3, 10)), 2);
    QCOMPARE(f.IndexOfDate(modelDay(2026, 3, 7)), -1);  // between two records
    QCOMPARE(f.IndexOfDate(modelDay(2026, 3, 1)), -1);
    QCOMPARE(f.IndexOfDate(modelDay(2026, 3, 21)), -1);
    f.DeleteAt(0);
    // An index past the end deletes nothing. Only 2 March is gone, and the three records left are
    // renumbered from 0.
    f.DeleteAt(9);
    QCOMPARE(f.RecordAt(0)->Index, 0);
    QCOMPARE(f.RecordAt(2)->Index, 2);
    QVERIFY(!f.RecordAt(3));

    // The reference points to a record held by f, so no date is added or deleted while it is in
    // use.
    TDHFalseRec& r = *f.RecordAt(0);
    QCOMPARE(r.AddDoc({QTime(8, 15), "Fuel Receipt"}), 0);
    QCOMPARE(r.AddDoc({std::nullopt, "Toll Receipt"}), 1);
    r.DeleteDoc(0);
    QCOMPARE(r.DocAt(0)->DocType, QString("Toll Receipt"));
    QVERIFY(!r.DocAt(1));
    // Clear empties the contents of the record but keeps its date, which gives the record its
    // place in the list.
    r.Clear();
    QVERIFY(r.Docs.isEmpty() && r.ViolType.isEmpty());
    QCOMPARE(r.Date, modelDay(2026, 3, 5));
}

void tst_HoursModel::tableStates() {
    MemTable a, b;
    for (MemTable* t : {&a, &b}) {
        t->addField("K", ColumnType::Text, 5);
        t->open();
        for (const char* k : {"1", "2"}) {
            t->append();
            t->fieldByName("K")->setValue(k);
            t->post();
        }
    }
    a.setFilterValues({{"K", "2"}});
    a.setFiltered(true);
    b.close();
    const QList<Dataset*> tables{&a, &b};
    const QList<TOldTblState> states = SaveTableStates(tables);
    // Each table is now put into the opposite state, so that restoring has something to undo in
    // both directions: a loses its filter, b is opened and gets one.
    a.clearFilter();
    b.open();
    b.setFilterValues({{"K", "1"}});
    b.setFiltered(true);
    // The same table list goes to saving and restoring, in the same order.
    RestoreTableStates(tables, states);
    QVERIFY(a.isActive() && a.isFiltered());
    // One record out of two shows that the filter is in force again, not just flagged as on.
    QCOMPARE(a.recordCount(), 1);
    QVERIFY(!b.isActive() && !b.isFiltered());
    QVERIFY(b.filterValues().isEmpty());
}

// No widgets are used, so the test runs without a GUI application. The moc include below is needed
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(tst_HoursModel)
#include "tst_hoursmodel.moc"
