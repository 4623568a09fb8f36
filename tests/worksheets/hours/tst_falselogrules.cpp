/*
 * Qt tests of the rules for false logs: how a chosen type becomes a record, how documents, times
 * and months are read, how totals and default checked counts are worked out, and which names and
 * columns go with a counter. Each test builds its own driver or list of records in memory, calls
 * the rule functions and compares the results, so no test depends on another having run. Where a
 * slot has a partner ending in _data, Qt runs the partner first to fill a table and then runs the
 * slot once per row. The expected values in those tables therefore state the rules, and the slot
 * bodies only apply them.
 */
#include <QTest>

#include "worksheets/hours/FalseLogRules.h"

using namespace falselogs;

namespace {

// A column of the current data row, inside an expression.
template <class T>
T fetch(const char* column) {
    // T must be the exact type the column was added with: qData checks the type id and aborts the
    // test on a mismatch, so a column of QString cannot be fetched as int.
    return *static_cast<T*>(QTest::qData(column, qMetaTypeId<T>()));
}

DayNumber day(int y, int m, int d) {
    return dayOf(QDate(y, m, d));
}

// A driver with a calendar of January to March 2026, today pinned.
TDriverHours model(QDate today = QDate(2026, 3, 20)) {
    // The clock captures the date by value, so it stays valid after this function has returned and
    // the driver is moved or copied out.
    TDriverHours h({}, [today] { return today; });
    h.DrKey = QStringLiteral("00001");
    // The last day of the range is passed first, then the first day.
    h.SetDayRange(day(2026, 3, 31), day(2026, 1, 1));
    return h;
}

}  // namespace

class tst_FalseLogRules : public QObject {
    Q_OBJECT
private slots:
    void typeItems_data();
    void typeItems();
    void recordKeepsDocumentsAcrossSides();
    void documentsOnce();
    void timeText_data();
    void timeText();
    void months_data();
    void months();
    void formManner();
    void countFalseLogs_data();
    void countFalseLogs();
    void checkedDefaults();
    void countText_data();
    void countText();
    void rowsAndNames();
    void hosColumns_data();
    void hosColumns();
};

// A work type packs violation type and side into one letter: X, N and C are the Federal ones,
// while S, T and U stand for the same three on the State side. Item 7, for example, is work type
// U, stored as type C with side S.
void tst_FalseLogRules::typeItems_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("workType");
    QTest::addColumn<QString>("violType");  // of the record; empty: no record
    QTest::addColumn<QString>("sf");
    QTest::newRow("blank") << 0 << ""
                           << ""
                           << "";
    QTest::newRow("Checked (Fed)") << 1 << "X"
                                   << "X"
                                   << "F";
    QTest::newRow("Nominal (Fed)") << 2 << "N"
                                   << "N"
                                   << "F";
    QTest::newRow("Critical (Fed)") << 3 << "C"
                                    << "C"
                                    << "F";
    QTest::newRow("separator clears") << 4 << ""
                                      << ""
                                      << "";
    QTest::newRow("Checked (State)") << 5 << "S"
                                     << "X"
                                     << "S";
    QTest::newRow("Nominal (State)") << 6 << "T"
                                     << "N"
                                     << "S";
    QTest::newRow("Critical (State)") << 7 << "U"
                                      << "C"
                                      << "S";
}

// Follows an item to its work type, into a record and back to the item. The driver's side passed
// is F in every row, so the State rows also show that the type's letter decides the side.
void tst_FalseLogRules::typeItems() {
    QFETCH(int, item);
    QFETCH(QString, workType);
    QFETCH(QString, violType);
    QCOMPARE(WorkTypeOfItem(item), workType);
    TFalseHours logs;
    // A date that held a record before: the type decides whether it stays.
    logs.AddDate(day(2026, 3, 3));
    // The result is the record's index, or -1 when an empty type has removed the date's record.
    const int index = ApplyWorkType(logs, day(2026, 3, 3), workType, 'F');
    if (violType.isEmpty()) {
        QCOMPARE(index, -1);
        QCOMPARE(logs.Count(), 0);
        // An empty type always maps back to item 0, so the separator, item 4, does not return to
        // itself. That is why rows without a record end here, before the round trip below.
        QCOMPARE(ItemOfWorkType(workType), 0);
        return;
    }
    const TDHFalseRec* r = logs.RecordAt(index);
    QCOMPARE(r->ViolType, violType);
    QCOMPARE(r->SF, fetch<QString>("sf"));
    // Shown again as the same type and item.
    QCOMPARE(WorkTypeOfRecord(*r), workType);
    QCOMPARE(ItemOfWorkType(WorkTypeOfRecord(*r)), item);
    QCOMPARE(TypeItems().size(), 8);
}

// Changing the type of a date must edit its record in place, since the documents entered there
// would otherwise be lost. The driver's side passed is the opposite of the type's side in each
// call.
void tst_FalseLogRules::recordKeepsDocumentsAcrossSides() {
    TFalseHours logs;
    const int i = ApplyWorkType(logs, day(2026, 3, 3), "C", 'S');
    logs.RecordAt(i)->Docs.append({QTime(8, 15), "Fuel Receipt"});
    logs.RecordAt(i)->DocShows = "Fuel at 08:15";
    const int j = ApplyWorkType(logs, day(2026, 3, 3), "U", 'F');
    QCOMPARE(j, i);
    QCOMPARE(logs.RecordAt(j)->SF, QString("S"));
    QCOMPARE(logs.RecordAt(j)->Docs.size(), 1);
    QCOMPARE(logs.RecordAt(j)->DocShows, QString("Fuel at 08:15"));
    // A new date takes the type's side, not the driver's.
    const int k = ApplyWorkType(logs, day(2026, 3, 4), "N", 'S');
    QCOMPARE(logs.RecordAt(k)->SF, QString("F"));
}

// AddDocOnce returns the index of the new document, or -1 if one with the same time and text is
// there already. Two missing times count as equal, so the second untimed fuel receipt is refused,
// while another minute or another text makes a new entry.
void tst_FalseLogRules::documentsOnce() {
    TDHFalseRec r;
    QCOMPARE(AddDocOnce(r, {QTime(8, 15), "Fuel Receipt"}), 0);
    QCOMPARE(AddDocOnce(r, {QTime(8, 15), "Fuel Receipt"}), -1);
    QCOMPARE(AddDocOnce(r, {QTime(8, 16), "Fuel Receipt"}), 1);
    QCOMPARE(AddDocOnce(r, {std::nullopt, "Fuel Receipt"}), 2);
    QCOMPARE(AddDocOnce(r, {std::nullopt, "Fuel Receipt"}), -1);
    QCOMPARE(AddDocOnce(r, {std::nullopt, "O'Hare toll"}), 3);
    QCOMPARE(DocTimeText(r.Docs[1]), QString("08:16"));
    QCOMPARE(DocTimeText(r.Docs[2]), QString());
    QCOMPARE(AppendOffDuty(""), QString("Off-Duty all day"));
    QCOMPARE(AppendOffDuty("In Dayton"), QString("In Dayton\nOff-Duty all day"));
}

// Accepted times run from 00:00 to 23:59, and a one-digit hour comes back padded.
void tst_FalseLogRules::timeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("time");  // empty: refused
    QTest::newRow("hh:nn") << "08:15"
                           << "08:15";
    QTest::newRow("h:nn filled") << "8:15"
                                 << "08:15";
    QTest::newRow("midnight") << "00:00"
                              << "00:00";
    QTest::newRow("last minute") << "23:59"
                                 << "23:59";
    QTest::newRow("24:00 refused") << "24:00"
                                   << "";
    QTest::newRow("minute 60 refused") << "12:60"
                                       << "";
    QTest::newRow("letters refused") << "ab:cd"
                                     << "";
    QTest::newRow("no colon refused") << "1215"
                                      << "";
    QTest::newRow("empty refused") << ""
                                   << "";
}

void tst_FalseLogRules::timeText() {
    QFETCH(QString, text);
    QFETCH(QString, time);
    const auto t = IsValidTimeText(text);
    // Refusal is turned into an empty string so that one column can hold both outcomes; a valid
    // time never formats as empty.
    QCOMPARE(t ? t->toString("hh:mm") : QString(), time);
}

// With today in March 2026 the twelve months start at April 2025. June is then item 2 counting up
// (April 0, May 1) and item 11 - 2 = 9 counting down.
void tst_FalseLogRules::months_data() {
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("itemOfJune");
    QTest::newRow("ascending") << false << "April 2025"
                               << "March 2026" << 2;
    QTest::newRow("descending") << true << "March 2026"
                                << "April 2025" << 9;
}

void tst_FalseLogRules::months() {
    QFETCH(bool, descending);
    const QDate today(2026, 3, 20);
    const QStringList items = MonthItems(today, descending);
    QCOMPARE(items.size(), 12);
    QCOMPARE(items.first(), fetch<QString>("first"));
    QCOMPARE(items.last(), fetch<QString>("last"));
    QFETCH(int, itemOfJune);
    QCOMPARE(ItemOfMonth(today, QDate(2025, 6, 14), descending), itemOfJune);
    // Any day of a month finds its item, but the way back gives the first of the month: 14 June
    // goes in and 1 June comes out.
    QCOMPARE(MonthOfItem(today, itemOfJune, descending), QDate(2025, 6, 1));
    // March 2025 has the same month number as today but lies one month before the list, so
    // matching by month alone would wrongly find an item.
    QCOMPARE(ItemOfMonth(today, QDate(2025, 3, 31), descending), -1);
    const QList<DayNumber> days = PageDays(today, descending);
    // The days stop at today, not at the end of the month: 1 April 2025 to 20 March 2026 is 354
    // days, both ends included.
    QCOMPARE(days.size(), int(day(2026, 3, 20) - day(2025, 4, 1) + 1));
    QCOMPARE(descending ? days.first() : days.last(), day(2026, 3, 20));
    QCOMPARE(descending ? days.last() : days.first(), day(2025, 4, 1));
}

// NormalizeFormManner keeps the day count and date in step with the item flags: with an item set,
// a missing count becomes 1 and a missing date the given day; with none set, both are cleared.
void tst_FalseLogRules::formManner() {
    TDHFormManner fm;
    SetFormMannerItem(fm, 3, true);  // Co-Driver Name
    QVERIFY(fm.CoDrName);
    NormalizeFormManner(fm, day(2026, 3, 5));
    QCOMPARE(fm.VTotal, 1);
    QCOMPARE(fm.ViolDate, OptionalDay(day(2026, 3, 5)));
    // A day already set and more days stay.
    fm.VTotal = 4;
    NormalizeFormManner(fm, day(2026, 3, 9));
    QCOMPARE(fm.VTotal, 4);
    QCOMPARE(fm.ViolDate, OptionalDay(day(2026, 3, 5)));
    SetFormMannerItem(fm, 3, false);
    NormalizeFormManner(fm, day(2026, 3, 9));
    QCOMPARE(fm.VTotal, 0);
    QVERIFY(!fm.ViolDate);
    for (int tag = 1; tag <= 8; ++tag) {
        SetFormMannerItem(fm, tag, true);
        QVERIFY(FormMannerItem(fm, tag));
    }
    // The loop has switched on tags 1 to 8, so these fields must each be reached by one of them.
    QVERIFY(fm.Signature && fm.VehicleNum && fm.BL3 && fm.Locations);
    // Text that is not a number reads as 0 here, whereas ReadCountText refuses it.
    QCOMPARE(ReadDaysText(" 12"), 12);
    QCOMPARE(ReadDaysText("x"), 0);
}

// Type Q in the first row is in no total. A side other than F counts as State, even an unknown
// letter, but a blank type counts nowhere.
void tst_FalseLogRules::countFalseLogs_data() {
    // Records as (type, side); the six totals Fed C/N/X, State C/N/X.
    QTest::addColumn<QList<QStringList>>("records");
    QTest::addColumn<QList<int>>("totals");
    QTest::newRow("both sides") << QList<QStringList>{{"X", "F"}, {"C", "F"}, {"C", "F"},
                                                      {"N", "S"}, {"X", "S"}, {"Q", "F"}}
                                << QList<int>{2, 0, 1, 0, 1, 1};
    // A stored record without a side counts as State, as the recount takes it.
    QTest::newRow("blank side") << QList<QStringList>{{"C", ""}, {"N", ""}, {"X", ""}}
                                << QList<int>{0, 0, 0, 1, 1, 1};
    QTest::newRow("other side letter")
        << QList<QStringList>{{"C", "Q"}} << QList<int>{0, 0, 0, 1, 0, 0};
    QTest::newRow("blank type") << QList<QStringList>{{"", "F"}, {"", ""}}
                                << QList<int>{0, 0, 0, 0, 0, 0};
}

// Feeds the same records to CountFalseLogs and to the driver's recount and requires both to agree.
// A change to how either one treats sides or types has to be made in the other too.
void tst_FalseLogRules::countFalseLogs() {
    QFETCH(QList<QStringList>, records);
    QFETCH(QList<int>, totals);
    TFalseHours logs;
    QList<FalseLogMark> marks;
    int d = 1;
    for (const QStringList& rec : records) {
        // Each record gets its own March day, so that none of them meets another on the same date.
        TDHFalseRec* r = logs.RecordAt(logs.AddDate(day(2026, 3, d++)));
        r->ViolType = rec.at(0);
        r->SF = rec.at(1);
        marks.append({rec.at(0), rec.at(1)});
    }
    logs.FedNominal = 9;  // stale totals are cleared
    CountFalseLogs(logs);
    // The extra parentheses keep the commas of the braced list from splitting it into several
    // macro arguments.
    QCOMPARE((QList<int>{logs.FedCritical, logs.FedNominal, logs.FedChecked, logs.StateCritical,
                         logs.StateNominal, logs.StateChecked}),
             totals);
    // "All False Logs" and the number-checked warning meet: the critical and
    // nominal totals are the discovered counters of the recount.
    TDriverHours h = model();
    h.RecountViolations(marks);
    const HoursCounter* fl = FindHoursCounter("FL");
    const HoursCounter* fln = FindHoursCounter("FLN");
    // A counter holds one index into Discovered for each side; FL gives the critical totals and
    // FLN the nominal ones. The checked totals are not part of this comparison.
    QCOMPARE(int(h.Discovered[size_t(fl->fed)]), logs.FedCritical);
    QCOMPARE(int(h.Discovered[size_t(fln->fed)]), logs.FedNominal);
    QCOMPARE(int(h.Discovered[size_t(fl->state)]), logs.StateCritical);
    QCOMPARE(int(h.Discovered[size_t(fln->state)]), logs.StateNominal);
}

// Sets up five Federal days before the 90-day window and five State days inside it, so that each
// row of the defaults shows which days it takes.
void tst_FalseLogRules::checkedDefaults() {
    // Today 25 April 2026: the 90-day window starts after 24 January 2026.
    TDriverHours h = model(QDate(2026, 4, 25));
    h.FedState = 'S';
    h.Rule = 7;
    // Federal: five January days (old) with hours; State: five March days, blank side.
    for (int d = 5; d <= 9; ++d) {
        TDHEntry* e = h.DayOf(day(2026, 1, d));
        e->InReview = true;
        e->FedState = 'F';
        // 9 January is in the review but has no hours, which makes the Federal duty count 4
        // against 5 period days.
        e->OnDuty = d == 9 ? 0 : 8;
    }
    for (int d = 2; d <= 6; ++d) h.DayOf(day(2026, 3, d))->InReview = true;
    h.DayOf(day(2026, 3, 2))->OnDuty = 10;
    // This day has no hours, yet its ML violation makes it count as on duty. With the 10 hours of
    // 2 March that gives the State count of 2.
    h.DayOf(day(2026, 3, 3))->Violations.append({"ML"});
    TFalseHours logs;
    // No side is set on these records. They are counted on the side of their calendar day: 4 March
    // as State, 5 January as Federal.
    logs.AddDate(day(2026, 3, 4));
    logs.AddDate(day(2026, 1, 5));
    logs.AddDate(day(2026, 2, 1));  // outside the period: counts nowhere
    const CheckedDefaults d = ComputeCheckedDefaults(h, logs);
    // [row][side]: Federal 5 period days, 4 on duty; State 5 and 2 (hours or No RODS).
    QCOMPARE(d.period[crDriving][0], 5);
    QCOMPARE(d.duty[crDriving][0], 4);
    QCOMPARE(d.period[crNoRods][1], 5);
    QCOMPARE(d.duty[crFormManner][1], 2);
    // Rule subtracted, not below 0.
    QCOMPARE(d.period[crCumulative][0], 0);
    // Two State duty days less a rule of 7 would be -5, so the result is held at 0.
    QCOMPARE(d.duty[crCumulative][1], 0);
    // False: period days and false days.
    QCOMPARE(d.period[crFalse][1], 5);
    QCOMPARE(d.duty[crFalse][0], 1);
    QCOMPARE(d.duty[crFalse][1], 1);
    // DVIR: only the last 90 days.
    QCOMPARE(d.period[crMissing][0], 0);
    QCOMPARE(d.period[crIncomplete][1], 5);
    QCOMPARE(d.duty[crNoFix][1], 2);
    h.Rule = 6;
    // Fourteen more days join the five of March, giving 19 State days; less the rule of 6 that
    // leaves 13, which shows the subtraction when it does not hit the floor.
    for (int dd = 7; dd <= 20; ++dd) h.DayOf(day(2026, 3, dd))->InReview = true;
    QCOMPARE(ComputeCheckedDefaults(h, logs).period[crCumulative][1], 19 - 6);
}

// Accepted counts have at most three digits. Using -1 for refusal cannot clash with a real value,
// because negative text is refused as well.
void tst_FalseLogRules::countText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");  // -1: refused
    QTest::newRow("blank is 0") << "" << 0;
    QTest::newRow("blanks are 0") << "   " << 0;
    QTest::newRow("digits") << " 12" << 12;
    QTest::newRow("three digits") << "999" << 999;
    QTest::newRow("four digits refused") << "1000" << -1;
    QTest::newRow("letters refused") << "1a" << -1;
    QTest::newRow("negative refused") << "-1" << -1;
}

void tst_FalseLogRules::countText() {
    const auto n = ReadCountText(fetch<QString>("text"));
    QCOMPARE(n ? *n : -1, fetch<int>("value"));
    QCOMPARE(CheckedRefusedMessage(), QString("Number or blank required."));
}

// Row codes and labels follow the driver's PropertyPassenger and Rule: the cumulative row is 6B
// and 60 Hr under rule 6, but 70 under rule 7.
void tst_FalseLogRules::rowsAndNames() {
    TDriverHours h = model();
    h.PropertyPassenger = "1";
    h.Rule = 6;
    QCOMPARE(RowCode(h, crDriving), QString("10"));
    QCOMPARE(RowCode(h, crCumulative), QString("6B"));
    QCOMPARE(RowLabel(h, crOnDuty), QString("15 Hr"));
    QCOMPARE(RowLabel(h, crCumulative), QString("60 Hr"));
    h.PropertyPassenger = "0";
    h.Rule = 7;
    QCOMPARE(RowCode(h, crOnDuty), QString("14"));
    QCOMPARE(RowCode(h, crCumulative), QString("70"));
    QCOMPARE(RowCode(h, crNoFix), QString("DC"));
    QCOMPARE(DiscoveredName(crDriving, true), QString("edSumV10F"));
    // The name functions take no driver, so this name keeps its 15 even though the row's code is
    // now 14. Case counts in the comparison, including the small s in this prefix.
    QCOMPARE(CheckedName(crOnDuty, false), QString("edsumC15S"));
    QCOMPARE(CheckedName(crMissing, false), QString("edSumCDMS"));
    // The arguments run checked, critical, nominal, a different order from the totals tested
    // above.
    QCOMPARE(FalseInfoText(1, 2, 3),
             QString("Total False Logs:\r\n  Checked  - 1\r\n  Critical - 2\r\n  Nominal  - 3"));
}

// A field is C, a counter and a side letter. The suffix is the field without its C, and the
// checked column is normally the field itself in upper case.
void tst_FalseLogRules::hosColumns_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("checked");  // empty: refused
    QTest::addColumn<QString>("suffix");
    QTest::newRow("C10F") << "C10F"
                          << "C10F"
                          << "10F";
    QTest::newRow("C7BS") << "C7BS"
                          << "C7BS"
                          << "7BS";
    QTest::newRow("CDRF reads the DR counters") << "CDRF"
                                                << "CDRF"
                                                << "DRF";
    // Nominal false logs keep their own suffix but share the checked column of the critical ones,
    // so both are measured against one number.
    QTest::newRow("CFLNF counts nominal against CFLF") << "CFLNF"
                                                       << "CFLF"
                                                       << "FLNF";
    QTest::newRow("lower case") << "cmls"
                                << "CMLS"
                                << "MLS";
    QTest::newRow("unknown counter") << "C99F"
                                     << ""
                                     << "";
    QTest::newRow("discovered column") << "VFLF"
                                       << ""
                                       << "";
    // The whole field has to match; beginning with a known name is not enough.
    QTest::newRow("not a name") << "C10F) or (1=1"
                                << ""
                                << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void tst_FalseLogRules::hosColumns() {
    QFETCH(QString, field);
    QFETCH(QString, checked);
    const auto c = HosColumnsOf(field);
    QCOMPARE(c.has_value(), !checked.isEmpty());
    if (c) {
        QCOMPARE(c->checkedColumn, checked);
        QCOMPARE(c->suffix, fetch<QString>("suffix"));
    }
}

// The moc file has to be included below because the Q_OBJECT class is defined in this source file
// and not in a header; without it the program would not link.
QTEST_MAIN(tst_FalseLogRules)
#include "tst_falselogrules.moc"
