/*
 * Checks the driver-hours rules through their free functions, the grid model and the period
 * dialog. Nearly every test builds a fresh driver with rulesModel, marks the days under review,
 * puts hours or violation codes on some of them, calls one rule and compares what it returns or
 * leaves on the driver. Data-driven tests take inputs and expected results from the rows of the
 * matching _data slot. "Today" is pinned or passed in, so results do not depend on the clock. Only
 * days flagged InReview belong to the period, and much of what is checked turns on that flag.
 */
#include <QTest>

#include "worksheets/hours/HoursRules.h"
#include "worksheets/hours/THoursGridModel.h"
#include "worksheets/hours/TfrmAdjPeriod.h"

using namespace hours;

namespace {

// A column of the current data row, inside an expression.
template <class T>
T rulesFetch(const char* column) {
    // qData hands back an untyped pointer, so T must be the exact type given to addColumn. A
    // column added as double has to be fetched as double and narrowed afterwards.
    return *static_cast<T*>(QTest::qData(column, qMetaTypeId<T>()));
}

DayNumber rulesDay(int y, int m, int d) {
    return dayOf(QDate(y, m, d));
}

// A driver whose calendar runs from 1 January to 31 March 2026, today pinned.
TDriverHours rulesModel(QDate today = QDate(2026, 3, 20)) {
    // The clock is a callback that captures the date by value, so it still works after this
    // function's parameter is gone.
    TDriverHours h({}, [today] { return today; });
    h.DrKey = QStringLiteral("00001");
    // The last day is passed first and the first day second. Tests may use only days inside this
    // range, because they dereference the result of DayOf without checking it.
    h.SetDayRange(rulesDay(2026, 3, 31), rulesDay(2026, 1, 1));
    return h;
}

// Both ends are inclusive, and a fromDay after toDay marks nothing. It only sets flags, so days
// marked earlier stay in review.
void inReview(TDriverHours& h, int fromDay, int toDay, int month = 3) {
    for (int d = fromDay; d <= toDay; ++d) h.DayOf(rulesDay(2026, month, d))->InReview = true;
}

// Codes come out in list order, so a comparison with this text also checks that the rule kept the
// order of entries and added no duplicate. A day without violations gives an empty string.
QString codes(const TDHEntry& e) {
    QStringList out;
    for (const TDHViolation& v : e.Violations) out << v.VType;
    return out.join(' ');
}

}  // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name plus _data,
// so both must be renamed together. The class has no fields; each test builds what it needs and
// the order of the slots does not matter.
class tst_HoursRules : public QObject {
    Q_OBJECT
private slots:
    void dayLimits_data();
    void dayLimits();
    void rowCodes();
    void dutyText_data();
    void dutyText();
    void roundSettings_data();
    void roundSettings();
    void gridSums_data();
    void gridSums();
    void gridRefusesAndKeeps();
    void withinCaptions_data();
    void withinCaptions();
    void dayCaption();
    void dvirEnabling_data();
    void dvirEnabling();
    void hoursInExcess_data();
    void hoursInExcess();
    void rangeFills_data();
    void rangeFills();
    void periodItems();
    void uncheckMonthUpToToday();
    void adjustPeriod();
    void monthJump();
    void startQuestions_data();
    void startQuestions();
    void numberCheckedStates_data();
    void numberCheckedStates();
    void loadErrors_data();
    void loadErrors();
    void violListSort();
    void adjPeriodDialog();
};

// Driving and on-duty limits follow the carrier (11/14 for property, 10/15 for passengers) except
// on the Alaska federal side. The cumulative limit comes from the driver's own 60/70 equivalents
// for the chosen side.
void tst_HoursRules::dayLimits_data() {
    QTest::addColumn<QString>("carrier");  // "0" property, "1" passengers
    QTest::addColumn<bool>("alaska");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QChar>("side");
    QTest::addColumn<int>("driving");
    QTest::addColumn<int>("onDuty");
    QTest::addColumn<int>("cumulative");
    QTest::newRow("property fed 7 days") << "0" << false << 7 << QChar('F') << 11 << 14 << 70;
    QTest::newRow("property fed 6 days") << "0" << false << 6 << QChar('F') << 11 << 14 << 60;
    QTest::newRow("passenger state 7 days") << "1" << false << 7 << QChar('S') << 10 << 15 << 80;
    // 50 can only come from St60Eq, so this row shows that rule 6 on the state side reads the
    // state value and not the federal 60.
    QTest::newRow("passenger state 6 days") << "1" << false << 6 << QChar('S') << 10 << 15 << 50;
    QTest::newRow("alaska fed 7 days") << "0" << true << 7 << QChar('F') << 15 << 20 << 80;
    // The carrier is passengers, yet 15/20 is expected: on the Alaska federal side the carrier
    // makes no difference. The 70 is Fed60Eq as raised for Alaska.
    QTest::newRow("alaska fed 6 days passenger")
        << "1" << true << 6 << QChar('F') << 15 << 20 << 70;
    // On a state day the Alaska flag does not bring 15/20; the limits fall back to those of the
    // carrier, 11/14 here and 10/15 in the next row.
    QTest::newRow("alaska state day property") << "0" << true << 7 << QChar('S') << 11 << 14 << 80;
    QTest::newRow("alaska state day passenger") << "1" << true << 6 << QChar('S') << 10 << 15 << 50;
    // A federal reading gives Fed70Eq = 70, while a state reading would give St70Eq = 80, so the
    // two cannot be confused.
    QTest::newRow("blank side counts as federal")
        << "0" << false << 7 << QChar(' ') << 11 << 14 << 70;
}

void tst_HoursRules::dayLimits() {
    QFETCH(QString, carrier);
    QFETCH(bool, alaska);
    QFETCH(int, rule);
    QFETCH(QChar, side);
    TDriverHours h = rulesModel();
    h.PropertyPassenger = carrier;
    h.Alaska = alaska;
    h.Rule = quint8(rule);
    // DayLimitsFor is tested against equivalents set here by hand. Setting Alaska alone is not
    // relied on to raise 60/70 to 70/80.
    h.Fed60Eq = alaska ? 70 : 60;
    h.Fed70Eq = alaska ? 80 : 70;
    h.St60Eq = 50;
    h.St70Eq = 80;
    const DayLimits l = DayLimitsFor(h, side);
    QCOMPARE(l.driving, rulesFetch<int>("driving"));
    QCOMPARE(l.onDuty, rulesFetch<int>("onDuty"));
    QCOMPARE(l.cumulative, rulesFetch<int>("cumulative"));
}

void tst_HoursRules::rowCodes() {
    TDriverHours h = rulesModel();
    // Each list is in row order: driving, on duty, cumulative. The carrier picks the code family
    // and the rule picks the 60 or 70 form of the last one.
    const QList<std::tuple<QString, int, QStringList>> cases{{"0", 7, {"11", "14", "70"}},
                                                             {"0", 6, {"11", "14", "60"}},
                                                             {"1", 7, {"10", "15", "7B"}},
                                                             {"1", 6, {"10", "15", "6B"}}};
    for (const auto& [carrier, rule, expected] : cases) {
        h.PropertyPassenger = carrier;
        h.Rule = quint8(rule);
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(HoursRowCode(h, HoursRow(r)), expected[r]);
            // The way back needs no driver: 60, 70, 6B and 7B lead to row 2 whatever the settings.
            // The result is optional and may be dereferenced only for a code that belongs to one
            // of the three rows.
            QCOMPARE(int(*HoursRowOfCode(expected[r])), r);
        }
    }
    // Codes that are not hours codes, and the empty string, give an empty optional rather than a
    // default row.
    QVERIFY(!HoursRowOfCode("ML"));
    QVERIFY(!HoursRowOfCode(""));
}

void tst_HoursRules::dutyText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("hours");
    // Hours are cut down to the step, not rounded to the nearest: 8.2 / 0.25 = 32.8, cut to 32
    // steps, is 8.00, although 8.25 is closer. The leading blank from the input mask is accepted.
    QTest::newRow(".25: 8.2 -> 8.00") << " 8.2" << 0.0 << 0.25 << true << 8.0;
    QTest::newRow(".25: 8.24 -> 8.00") << "8.24" << 0.0 << 0.25 << true << 8.0;
    QTest::newRow(".25: 8.25 stays") << "8.25" << 0.0 << 0.25 << true << 8.25;
    // 8.25 / 0.1 = 82.5, cut to 82 steps, gives 8.20.
    QTest::newRow(".10: 8.25 -> 8.20") << "8.25" << 0.0 << 0.1 << true << 8.2;
    QTest::newRow("off: stored as typed") << "8.23" << 0.0 << 0.01 << true << 8.23;
    // Text equal to the stored value skips the step. Without that, passing through a cell holding
    // 8.23 with a .25 step would silently change it to 8.00.
    QTest::newRow("retyped stored value stays") << "8.23" << 8.23 << 0.25 << true << 8.23;
    QTest::newRow("24 accepted") << "24" << 0.0 << 0.25 << true << 24.0;
    QTest::newRow("24.00 accepted") << "24.00" << 0.0 << 0.25 << true << 24.0;
    // Zero is a valid entry and replaces the stored 5.0; it must not be confused with a refused
    // one.
    QTest::newRow("0 accepted") << " 0.00" << 5.0 << 0.25 << true << 0.0;
    // 24 is the inclusive upper limit. In the refused rows the hours column only repeats the
    // stored value and is not compared, since the function returns nothing.
    QTest::newRow("above 24 refused") << "24.25" << 3.0 << 0.25 << false << 3.0;
    QTest::newRow("99 refused") << "99" << 3.0 << 0.25 << false << 3.0;
    QTest::newRow("negative refused") << "-1" << 3.0 << 0.25 << false << 3.0;
    QTest::newRow("not a number") << "8x" << 3.0 << 0.25 << false << 3.0;
    QTest::newRow("empty mask") << "  .  " << 3.0 << 0.25 << false << 3.0;
}

void tst_HoursRules::dutyText() {
    QFETCH(QString, text);
    QFETCH(double, stored);
    QFETCH(double, step);
    QFETCH(bool, accepted);
    const auto v = AcceptDutyText(text, float(stored), float(step));
    QCOMPARE(bool(v), accepted);
    // Compared as text because the result is a float and the expected value a double; 8.2 has
    // different bits in the two types and a direct comparison would fail.
    if (v)
        QCOMPARE(HoursText(*v), HoursText(rulesFetch<double>("hours")));
}

void tst_HoursRules::roundSettings_data() {
    QTest::addColumn<double>("stored");
    // A stored step need not be one of the three offered. From 0.25 the last button is chosen, 0.2
    // and 0.1 both give the middle one, and 0.09 already counts as off.
    QTest::addColumn<int>("button");
    QTest::newRow("default .25") << 0.25 << 2;
    QTest::newRow("0.2 selects .10") << 0.2 << 1;
    QTest::newRow(".10") << 0.1 << 1;
    QTest::newRow("0.09 is off") << 0.09 << 0;
    QTest::newRow("off") << 0.01 << 0;
}

void tst_HoursRules::roundSettings() {
    QFETCH(double, stored);
    QFETCH(int, button);
    QCOMPARE(RoundButtonForStep(stored), button);
    // The step follows the button chosen.
    const float steps[] = {0.01f, 0.1f, 0.25f};
    // This is not a round trip: a stored 0.2 selects button 1, whose step is 0.1, so the stored
    // value is normalised once the button is applied.
    QCOMPARE(RoundStepForButton(button), steps[button]);
}

void tst_HoursRules::gridSums_data() {
    QTest::addColumn<QString>("setup");  // day:hours[R] of March, in review 1-12 except a gap
    QTest::addColumn<int>("gap");        // a day of March outside the period (0: none)
    QTest::addColumn<int>("row");        // day of March shown
    QTest::addColumn<QString>("sum7");
    QTest::addColumn<QString>("sum8");
    // From day 8 the seven-day sum covers days 2-8 (7 x 10 = 70) and the eight-day sum days 1-8
    // (80), so both windows include the day shown.
    QTest::newRow("plain week") << "1:10 2:10 3:10 4:10 5:10 6:10 7:10 8:10" << 0 << 8 << "70.00"
                                << "80.00";
    // Counting back from day 6 takes days 6, 5 and 4 and stops at the restart, whose own hours
    // still count: 30 in both columns. Days 1-3 are left out.
    QTest::newRow("restart stops the sums") << "1:10 2:10 3:10 4:10R 5:10 6:10" << 0 << 6 << "30.00"
                                            << "30.00";
    QTest::newRow("restart day counts itself") << "3:5 4:10R" << 0 << 4 << "10.00"
                                               << "10.00";
    // Day 3 is not in review, so the count back from day 5 ends after day 4 with 20. Days 1 and 2
    // are in review but lie behind the gap.
    QTest::newRow("gap breaks the sums") << "1:10 2:10 3:10 4:10 5:10" << 3 << 5 << "20.00"
                                         << "20.00";
}

void tst_HoursRules::gridSums() {
    QFETCH(QString, setup);
    QFETCH(int, gap);
    QFETCH(int, row);
    TDriverHours h = rulesModel();
    inReview(h, 1, 12);
    // Only the flag is cleared. The setup below still gives the gap day its 10 hours, so the sum
    // is broken by the missing flag and not by an absence of hours.
    if (gap)
        h.DayOf(rulesDay(2026, 3, gap))->InReview = false;
    // "4:10R" means day 4, 10 hours, restart. The R has to be removed before toFloat, which
    // returns 0 for text that is not wholly a number.
    for (const QString& part : setup.split(' ')) {
        const QStringList dh = part.split(':');
        TDHEntry* e = h.DayOf(rulesDay(2026, 3, dh[0].toInt()));
        e->OnDuty = QString(dh[1]).remove('R').toFloat();
        e->Restart = dh[1].endsWith('R') ? "R" : "";
    }
    THoursGridModel m(&h);
    // The grid has one row per calendar day, so DayIndex doubles as the row number.
    const int r = h.DayIndex(rulesDay(2026, 3, row));
    // The header shows the limit in force and not the length of the window: the seven-day column
    // is headed 60 and the eight-day column 70.
    QCOMPARE(m.headerData(THoursGridModel::colFed7, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Fed 60"));
    QCOMPARE(m.headerData(THoursGridModel::colSt8, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("St 70"));
    QCOMPARE(m.data(m.index(r, THoursGridModel::colFed7), Qt::DisplayRole).toString().trimmed(),
             rulesFetch<QString>("sum7"));
    QCOMPARE(m.data(m.index(r, THoursGridModel::colSt8), Qt::DisplayRole).toString().trimmed(),
             rulesFetch<QString>("sum8"));
    // Above the limit the sum is red.
    const bool above =
        m.data(m.index(r, THoursGridModel::colFed7), Qt::DisplayRole).toDouble() > 60;
    // Two booleans are compared, so the row must be red at 70.00 and must not be red at 10.00,
    // 20.00 or 30.00. A cell without a background yields an invalid colour, which differs from
    // red.
    QCOMPARE(m.data(m.index(r, THoursGridModel::colFed7), Qt::BackgroundRole).value<QColor>() ==
                 QColor(Qt::red),
             above);
    // Days outside the period show no sums and cannot be edited.
    const int outside = h.DayIndex(rulesDay(2026, 3, 20));
    // 20 March is in the calendar but after the review days 1-12, so the row exists and yet shows
    // an empty sum.
    QCOMPARE(m.data(m.index(outside, THoursGridModel::colFed7), Qt::DisplayRole).toString(),
             QString());
    QVERIFY(!(m.flags(m.index(outside, THoursGridModel::colDuty)) & Qt::ItemIsEditable));
    QVERIFY(m.flags(m.index(r, THoursGridModel::colDuty)) & Qt::ItemIsEditable);
    // Sum columns cannot be selected even on a day in the period, where the duty cell is editable.
    QVERIFY(!(m.flags(m.index(r, THoursGridModel::colFed7)) & Qt::ItemIsSelectable));
}

void tst_HoursRules::gridRefusesAndKeeps() {
    TDriverHours h = rulesModel();
    inReview(h, 1, 5);
    h.DayOf(rulesDay(2026, 3, 2))->OnDuty = 6;
    THoursGridModel m(&h);
    m.RoundStep = 0.25f;
    int refused = 0;
    m.DutyRefused = [&] { ++refused; };
    const QModelIndex duty = m.index(h.DayIndex(rulesDay(2026, 3, 2)), THoursGridModel::colDuty);
    // One value above 24, one below 0 and one that is not a number: each makes setData return
    // false and queues one refusal.
    for (const char* bad : {"25", "-3", "abc"})
        QVERIFY(!m.setData(duty, QString(bad), Qt::EditRole));
    // Told from the event loop, once the edit is over.
    QCOMPARE(refused, 0);
    // QTRY_COMPARE runs the event loop until the count is reached. The check for 0 has to come
    // first, before events are processed, or it could not show that the call is deferred.
    QTRY_COMPARE(refused, 3);
    QCOMPARE(m.data(duty, Qt::DisplayRole).toString(), QStringLiteral(" 6.00"));
    // 9.3 / 0.25 = 37.2, cut to 37 steps, is 9.25. That value is exact in a float, so it can be
    // compared directly.
    QVERIFY(m.setData(duty, QStringLiteral("9.3"), Qt::EditRole));
    QCOMPARE(h.DayOf(rulesDay(2026, 3, 2))->OnDuty, 9.25f);
    const QModelIndex restart = m.index(duty.row(), THoursGridModel::colRestart);
    // The restart cell stores its own mark: the typed "x" becomes "R", and an empty text clears it
    // again.
    QVERIFY(m.setData(restart, QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(h.DayOf(rulesDay(2026, 3, 2))->Restart, QStringLiteral("R"));
    QVERIFY(m.setData(restart, QString(), Qt::EditRole));
    QCOMPARE(h.DayOf(rulesDay(2026, 3, 2))->Restart, QString());
    // A day outside the period takes nothing.
    QVERIFY(!m.setData(m.index(h.DayIndex(rulesDay(2026, 3, 9)), THoursGridModel::colDuty), "5",
                       Qt::EditRole));
}

void tst_HoursRules::withinCaptions_data() {
    QTest::addColumn<int>("age");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("within");
    QTest::newRow("180 days old") << 180 << 180 << true;
    QTest::newRow("181 days old") << 181 << 180 << false;
    QTest::newRow("90 days old") << 90 << 90 << true;
    QTest::newRow("91 days old") << 91 << 90 << false;
    // A negative age puts the day 3 days after today. It counts as within the limit, because only
    // days older than the limit fall outside.
    QTest::newRow("future day") << -3 << 90 << true;
}

void tst_HoursRules::withinCaptions() {
    QFETCH(int, age);
    QFETCH(int, days);
    QFETCH(bool, within);
    const DayNumber today = rulesDay(2026, 12, 1);
    const WithinCaption c = WithinDaysCaption(today - age, today, days);
    QCOMPARE(c.within, within);
    const QString date = dateOf(today - age).toString("MM/dd/yy");
    // The word "NOT " carries its own trailing blank, so the text has no double space without it.
    // At 181 days before 12/01/26 the caption is " [06/03/26 is NOT within 180 days] ".
    QCOMPARE(
        c.text,
        QStringLiteral(" [%1 is %2within %3 days] ").arg(date, within ? "" : "NOT ").arg(days));
}

void tst_HoursRules::dayCaption() {
    // The Julian date here is the day of the year: 31 + 28 + 2 = 61 for 2 March 2026. The 15
    // blanks are part of the caption.
    QCOMPARE(DayPanelCaption(rulesDay(2026, 3, 2)), QStringLiteral("Monday, Mar. 02, 2026") +
                                                        QString(15, ' ') +
                                                        QStringLiteral("Julian Date: 61"));
    QCOMPARE(JulianDay(QDate(2026, 1, 1)), 1);
    // 31 December of a leap year is 366, so the count follows the calendar and not a fixed 365.
    QCOMPARE(JulianDay(QDate(2024, 12, 31)), 366);
}

void tst_HoursRules::dvirEnabling_data() {
    // Boxes in order Missing, Missing (a), Incomplete, No Signature, No Corrective Action.
    QTest::addColumn<QString>("checked");  // one letter per box, 1 checked
    QTest::addColumn<bool>("inReview");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<QString>("exes");
    QTest::newRow("nothing checked") << "00000" << true << "11111"
                                     << "00000";
    // Once a Missing box is checked it is the only one left enabled, so it has to be unchecked
    // before another can be chosen.
    QTest::newRow("missing c2 checked") << "10000" << true << "10000"
                                        << "10000";
    QTest::newRow("missing a checked") << "01000" << true << "01000"
                                       << "01000";
    // The last three findings may be combined, so checking one disables both Missing boxes and
    // leaves the other two open.
    QTest::newRow("incomplete checked") << "00100" << true << "00111"
                                        << "00100";
    QTest::newRow("signature and fix") << "00011" << true << "00111"
                                       << "00011";
    // Outside the period nothing is enabled, not even the box that is already checked.
    QTest::newRow("outside the period") << "00100" << false << "00000"
                                        << "00000";
}

void tst_HoursRules::dvirEnabling() {
    QFETCH(QString, checked);
    QFETCH(bool, inReview);
    QFETCH(QString, boxes);
    QFETCH(QString, exes);
    // The checked text must hold one character for each of the kDvirBoxes boxes, as it is indexed
    // without a length check.
    bool c[kDvirBoxes];
    for (int i = 0; i < kDvirBoxes; ++i) c[i] = checked[i] == '1';
    const DvirEnabling e = DvirEnablingFor(c, inReview);
    QString gotBoxes, gotEx;
    for (int i = 0; i < kDvirBoxes; ++i) {
        gotBoxes += e.box[i] ? '1' : '0';
        gotEx += e.ex[i] ? '1' : '0';
        // The document and example controls go together: both are enabled just for a checked box
        // on a day in the period.
        QCOMPARE(e.doc[i], e.ex[i]);
    }
    QCOMPARE(gotBoxes, boxes);
    QCOMPARE(gotEx, exes);
}

void tst_HoursRules::hoursInExcess_data() {
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");  // codes after, with the hours of the 11
    QTest::newRow("added above 0") << false << " 1.50"
                                   << "11:1.5";
    QTest::newRow("nothing below 0.01") << false << " 0.00"
                                        << "";
    QTest::newRow("updated") << true << " 2.25"
                             << "11:2.25";
    // Hours under 0.01 remove an existing entry, so a small leftover such as 0.001 does not keep a
    // violation alive.
    QTest::newRow("deleted below 0.01") << true << "0.001"
                                        << "";
    // An empty mask reads as 0 and so deletes the entry, unlike the duty field, where the same
    // text is refused and the stored value stays.
    QTest::newRow("unreadable counts as 0") << true << "  .  "
                                            << "";
}

void tst_HoursRules::hoursInExcess() {
    QFETCH(bool, existing);
    TDHEntry e;
    // An unrelated finding stands first, so the later check for index 0 shows that adding,
    // updating or deleting the 11 leaves it in place.
    e.Violations.append({"ML", 0, true, false});
    if (existing)
        e.Violations.append({"11", 1, true, true});
    ApplyHoursInExcess(e, "11", ReadExcessText(rulesFetch<QString>("text")));
    const int i = e.FindViolation("11");
    const QString got = i < 0 ? QString() : QStringLiteral("11:%1").arg(e.Violations[i].HrViol);
    QCOMPARE(got, rulesFetch<QString>("result"));
    QCOMPARE(e.FindViolation("ML"), 0);
    // An update changes the hours in the existing entry. Removing it and appending a new one would
    // lose its marks.
    if (existing && i >= 0)
        QVERIFY(e.Violations[i].Example);  // the marks stay
}

void tst_HoursRules::rangeFills_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("days");  // codes of 3-9 March after the fill, "|" between days
    QTest::addColumn<int>("outside");
    QTest::addColumn<int>("excluded");
    // Period: 3-7 March; 5 March holds DI, 6 March DR, 4 March ML already.
    QTest::newRow("no rods across the period end")
        << "ML" << 3 << 9 << "ML|ML|DI ML|DR ML|ML||" << 2 << 0;
    QTest::newRow("earlier end adds nothing") << "ML" << 6 << 3 << "|ML|DI|DR|||" << 0 << 0;
    // Only the DI and DR days count as excluded. Day 4, which holds ML, takes DM beside it.
    QTest::newRow("missing skips DI and DR days")
        << "DM" << 3 << 7 << "DM|ML DM|DI|DR|DM||" << 0 << 2;
    // Day 5 is excluded for its DI. Day 6 already holds DR, so it is neither doubled nor counted.
    QTest::newRow("missing (a) skips DI days") << "DR" << 3 << 6 << "DR|ML DR|DI|DR|||" << 0 << 1;
}

void tst_HoursRules::rangeFills() {
    QFETCH(QString, code);
    TDriverHours h = rulesModel();
    // The driver's side is S while day 6 is set to F below, so a fill that overwrote a set side
    // would show up there.
    h.FedState = 'S';
    inReview(h, 3, 7);
    h.DayOf(rulesDay(2026, 3, 4))->Violations.append({"ML"});
    h.DayOf(rulesDay(2026, 3, 5))->Violations.append({"DI"});
    h.DayOf(rulesDay(2026, 3, 6))->Violations.append({"DR"});
    h.DayOf(rulesDay(2026, 3, 6))->FedState = 'F';
    // Fills the days on the driver directly and returns only the counts, which is why both the
    // days and the result are checked.
    const RangeResult r = FillFindingRange(h, rulesDay(2026, 3, rulesFetch<int>("from")),
                                           rulesDay(2026, 3, rulesFetch<int>("to")), code);
    QStringList days;
    for (int d = 3; d <= 9; ++d) days << codes(*h.DayOf(rulesDay(2026, 3, d)));
    QCOMPARE(days.join('|'), rulesFetch<QString>("days"));
    QCOMPARE(r.outsidePeriod, rulesFetch<int>("outside"));
    QCOMPARE(r.excluded, rulesFetch<int>("excluded"));
    // Excluded days alone give no message: the DM row skips two days and still expects an empty
    // text.
    QCOMPARE(RangeSkippedMessage(r).isEmpty(), r.outsidePeriod == 0);
    // Days reached keep a set side and take the driver's when blank.
    QCOMPARE(h.DayOf(rulesDay(2026, 3, 6))->FedState, QChar('F'));
    // When nothing was added, as with the reversed range, day 3 has not been reached and its side
    // is not checked.
    if (r.added)
        QCOMPARE(h.DayOf(rulesDay(2026, 3, 3))->FedState, QChar('S'));
}

void tst_HoursRules::periodItems() {
    TDriverHours h = rulesModel(QDate(2026, 3, 20));
    // The last argument is the month: this marks 2-10 February and leaves January and March
    // without review days.
    inReview(h, 2, 10, 2);
    const QList<PeriodItem> items = PeriodItems(h);
    QCOMPARE(items.size(), 3);
    // Newest first; the current month reaches today only; checked months show their period.
    QCOMPARE(items[0].text, QStringLiteral("03/01/26 - 03/20/26"));
    QVERIFY(!items[0].checked);
    QCOMPARE(items[1].text, QStringLiteral("02/02/26 - 02/10/26"));
    QVERIFY(items[1].checked);
    QCOMPARE(items[2].text, QStringLiteral("01/01/26 - 01/31/26"));
    // The month is found again from the item's text: the first date, 02/02/26, becomes 1 February
    // 2026. The two-digit year must be read as 2026 and not 1926.
    QCOMPARE(PeriodItemMonth(items[1].text), QDate(2026, 2, 1));
    // An unreadable first date gives no month, even when the second is valid. PeriodItemDates
    // needs both dates to be readable.
    QVERIFY(!PeriodItemMonth("not a date - 01/01/26"));
    QVERIFY(!PeriodItemDates("02/02/26 - soon"));
}

void tst_HoursRules::uncheckMonthUpToToday() {
    TDriverHours h = rulesModel(QDate(2026, 3, 20));
    // Checking the whole month marks days up to the pinned today, 20 March, and leaves the 21st
    // out.
    SetMonthInReview(h, QDate(2026, 3, 1), true);
    QVERIFY(h.DayOf(rulesDay(2026, 3, 20))->InReview);
    QVERIFY(!h.DayOf(rulesDay(2026, 3, 21))->InReview);
    // A day after today keeps what it holds when the month is unchecked.
    h.DayOf(rulesDay(2026, 3, 10))->OnDuty = 8;
    h.DayOf(rulesDay(2026, 3, 10))->Violations.append({"ML"});
    h.DayOf(rulesDay(2026, 3, 25))->OnDuty = 4;
    // Unchecking wipes hours and violations as well as the flag, but stops at today, so the 4
    // hours on the 25th survive.
    SetMonthInReview(h, QDate(2026, 3, 1), false);
    QCOMPARE(h.DayOf(rulesDay(2026, 3, 10))->OnDuty, 0.0f);
    QVERIFY(h.DayOf(rulesDay(2026, 3, 10))->Violations.isEmpty());
    QVERIFY(!h.DayOf(rulesDay(2026, 3, 10))->InReview);
    QCOMPARE(h.DayOf(rulesDay(2026, 3, 25))->OnDuty, 4.0f);
}

void tst_HoursRules::adjustPeriod() {
    TDriverHours h = rulesModel();
    inReview(h, 1, 28, 2);
    inReview(h, 1, 20, 3);
    h.DayOf(rulesDay(2026, 3, 2))->OnDuty = 7;
    h.DayOf(rulesDay(2026, 3, 15))->Restart = "R";
    // Zero hours are not data, so day 16 does not raise the count below although it leaves the
    // period.
    h.DayOf(rulesDay(2026, 3, 16))->OnDuty = 0;
    // Days 2 and 15 hold data and leave a period of 5-10 March.
    QCOMPARE(DaysWithDataLeaving(h, QDate(2026, 3, 5), QDate(2026, 3, 10)), 2);
    // Keeping the current period 1-20 March loses nothing, so the count is 0. Both counts must be
    // taken before AdjustPeriod, which erases the data they look for.
    QCOMPARE(DaysWithDataLeaving(h, QDate(2026, 3, 1), QDate(2026, 3, 20)), 0);
    // Days of the same month outside 5-10 March lose their data and their flag; February, fully in
    // review, is untouched.
    AdjustPeriod(h, QDate(2026, 3, 5), QDate(2026, 3, 10));
    QCOMPARE(h.DayOf(rulesDay(2026, 3, 2))->OnDuty, 0.0f);
    QVERIFY(h.DayOf(rulesDay(2026, 3, 15))->Restart.isEmpty());
    QVERIFY(!h.DayOf(rulesDay(2026, 3, 4))->InReview);
    QVERIFY(h.DayOf(rulesDay(2026, 3, 5))->InReview);
    QVERIFY(!h.DayOf(rulesDay(2026, 3, 11))->InReview);
    // Other months stay.
    QVERIFY(h.DayOf(rulesDay(2026, 2, 28))->InReview);
    QCOMPARE(PeriodItems(h)[0].text, QStringLiteral("03/05/26 - 03/10/26"));
}

void tst_HoursRules::monthJump() {
    TDriverHours h = rulesModel();
    // Months run oldest first here, the reverse of PeriodItems, so an index from one list cannot
    // be used in the other.
    QCOMPARE(MonthJumpItems(h), QStringList({"January 2026", "February 2026", "March 2026"}));
    QCOMPARE(MonthJumpDay(h, 0), OptionalDay(rulesDay(2026, 1, 1)));
    QCOMPARE(MonthJumpDay(h, 2), OptionalDay(rulesDay(2026, 3, 1)));
    // There are three months, so index 3 is past the end and gives no day.
    QVERIFY(!MonthJumpDay(h, 3));
    // The day need not be the first of its month: 14 February leads to index 1.
    QCOMPARE(MonthJumpIndex(h, rulesDay(2026, 2, 14)), 1);
}

void tst_HoursRules::startQuestions_data() {
    QTest::addColumn<QString>("change");  // "7", "6", "property", "passengers"
    QTest::addColumn<QString>("before");  // codes on the day
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("propertyCheckedKept");
    QTest::addColumn<bool>("passengerCheckedKept");
    // Changing the day rule deletes the codes of the other rule for both carriers, here 60 and 6B,
    // but leaves the checked counts alone.
    QTest::newRow("to 7 days drops 60 6B") << "7"
                                           << "60 6B 70 11"
                                           << "70 11" << true << true << true;
    QTest::newRow("to 6 days drops 7B 70") << "6"
                                           << "60 7B 70 ML"
                                           << "60 ML" << true << true << true;
    // A carrier change deletes the other carrier's hours codes and also clears its checked count,
    // so the sample passenger count is lost here and the property one stays.
    QTest::newRow("to property drops passenger codes") << "property"
                                                       << "10 15 6B 7B 11"
                                                       << "11" << true << true << false;
    QTest::newRow("to passengers drops property codes") << "passengers"
                                                        << "11 14 60 70 10"
                                                        << "10" << true << false << true;
    // Neither code belongs to property carriers, so nothing is deleted. Counts are cleared only
    // along with a deletion, and both samples stay.
    QTest::newRow("nothing deleted keeps the checked counts") << "passengers"
                                                              << "10 DM"
                                                              << "10 DM" << false << true << true;
}

void tst_HoursRules::startQuestions() {
    QFETCH(QString, change);
    QFETCH(QString, before);
    TDriverHours h = rulesModel();
    inReview(h, 1, 5);
    for (const QString& c : before.split(' '))
        h.DayOf(rulesDay(2026, 3, 2))->Violations.append({c});
    // Every counter starts above zero, so one that is reset can be told from one that is kept.
    h.Checked.fill(3);
    bool deleted = false;
    if (change == "7" || change == "6")
        deleted = ApplySevenDayChange(h, change == "7");
    else
        deleted = ApplyCarrierChange(h, change == "property");
    QCOMPARE(deleted, rulesFetch<bool>("deleted"));
    QCOMPARE(codes(*h.DayOf(rulesDay(2026, 3, 2))), rulesFetch<QString>("after"));
    // One counter stands for each carrier: 11 on the federal side for property, 10 on the state
    // side for passengers.
    const int property = HoursCounterIndex("11", 'F'), passenger = HoursCounterIndex("10", 'S');
    QCOMPARE(h.Checked[size_t(property)] == 3, rulesFetch<bool>("propertyCheckedKept"));
    QCOMPARE(h.Checked[size_t(passenger)] == 3, rulesFetch<bool>("passengerCheckedKept"));
    // The new setting is stored even when no code had to be deleted.
    if (change == "7" || change == "6")
        QCOMPARE(int(h.Rule), change.toInt());
    else
        QCOMPARE(h.PropertyPassenger, QString(change == "property" ? "0" : "1"));
}

void tst_HoursRules::numberCheckedStates_data() {
    QTest::addColumn<QString>("discovered");  // code:side:n ...
    QTest::addColumn<QString>("checked");
    QTest::addColumn<int>("state");
    // State 1 means no count was entered in any category, 2 that more was discovered than checked,
    // and 0 that there is nothing to warn about.
    QTest::newRow("nothing checked") << ""
                                     << "" << 1;
    QTest::newRow("discovered above checked") << "ML:S:2"
                                              << "ML:S:1" << 2;
    QTest::newRow("discovered equals checked") << "ML:S:2"
                                               << "ML:S:2" << 0;
    // Four FLN are discovered and none are checked, yet no warning follows. The FL count of 1 is
    // needed, because with nothing checked at all the state would be 1.
    QTest::newRow("nominal false logs never warn") << "FLN:F:4"
                                                   << "FL:F:1" << 0;
    QTest::newRow("DR never warns") << "DR:S:3"
                                    << "DM:S:1" << 0;
}

void tst_HoursRules::numberCheckedStates() {
    TDriverHours h = rulesModel();
    // "ML:S:2" sets the counter of ML on the state side to 2. SkipEmptyParts lets an empty text
    // leave the array as it is; a plain split would yield one empty part and p[1] would be out of
    // range.
    auto apply = [](HoursCounterArray& a, const QString& spec) {
        for (const QString& part : spec.split(' ', Qt::SkipEmptyParts)) {
            const QStringList p = part.split(':');
            a[size_t(HoursCounterIndex(p[0], p[1][0]))] = quint16(p[2].toInt());
        }
    };
    apply(h.Discovered, rulesFetch<QString>("discovered"));
    apply(h.Checked, rulesFetch<QString>("checked"));
    QFETCH(int, state);
    QCOMPARE(NumberCheckedState(h), state);
    if (state)
        QVERIFY(NumberCheckedMessage(state, true).contains("before running this report"));
    // Without a report to run the message asks whether to update now. Its lines are separated by a
    // bare \r, and the text must match exactly.
    QCOMPARE(NumberCheckedMessage(1, false),
             QStringLiteral("The number of violations checked has not been\rentered in any "
                            "category.\r\rIt is recommended that you return to the Number Checked "
                            "Page\rand update the number checked.\r\rWould you like to update the "
                            "number checked now?"));
}

void tst_HoursRules::loadErrors_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "Data path is invalid.\r\nError code: 1";
    QTest::newRow("2") << 2 << "Error processing hrsdaily.dbf\r\nError code: 2";
    QTest::newRow("6") << 6 << "Error processing hrsfm.dbf\r\nError code: 6";
    // A code without a text of its own shows just the code line, with no blank line before it.
    QTest::newRow("other") << 9 << "Error code: 9";
}

void tst_HoursRules::loadErrors() {
    QCOMPARE(LoadErrorText(rulesFetch<int>("code")), rulesFetch<QString>("text"));
}

void tst_HoursRules::violListSort() {
    // The sort number holds column and direction: number / 2 is the column, and an odd number
    // means descending. Column 0 is the item text and column n is sub-item n - 1, so 6 sorts
    // sub-item 2 ascending.
    const ViolListItem a{"03/02/26", {"8.00", "F", "1"}}, b{"03/10/26", {"12.50", "s", "0"}};
    QCOMPARE(CompareViolListItems(&a, &b, 0), -1);       // dates
    QCOMPARE(CompareViolListItems(&a, &b, 1), 1);        // descending
    // As text "12.50" would come before "8.00", so a plain string comparison would give the wrong
    // order here.
    QCOMPARE(CompareViolListItems(&a, &b, 2), -1);       // on duty as numbers (8 < 12.5)
    QCOMPARE(CompareViolListItems(&a, &b, 4), -1);       // F/S as text, case-insensitive
    QCOMPARE(CompareViolListItems(&a, &b, 6), 1);        // sub-item 2 as numbers
    QCOMPARE(CompareViolListItems(&a, &b, 20), 0);       // beyond the columns
    QCOMPARE(CompareViolListItems(nullptr, &b, 0), -1);  // missing items first
    // Clicking another column starts ascending at column * 2, so column 3 gives 6. Clicking it
    // again switches between 6 and 7.
    QCOMPARE(NextViolListSort(0, 3), 6);
    QCOMPARE(NextViolListSort(6, 3), 7);
    QCOMPARE(NextViolListSort(7, 3), 6);
}

void tst_HoursRules::adjPeriodDialog() {
    TfrmAdjPeriod dlg;
    QStringList errors;
    // Both callbacks are replaced: errors are collected instead of being shown in a box that would
    // block the test, and the date is fixed.
    dlg.ShowError = [&](const QString& s) { errors << s; };
    dlg.Today = [] { return QDate(2026, 3, 20); };
    dlg.SetMinFrom(QDate(2026, 3, 1));
    dlg.SetMinTo(QDate(2026, 3, 1));
    dlg.SetMaxFrom(QDate(2026, 3, 31));
    dlg.SetMaxTo(QDate(2026, 3, 31));
    dlg.SetFrom(QDate(2026, 3, 5));
    // The period would end a day before it starts, so OK is disabled.
    dlg.SetTo(QDate(2026, 3, 4));
    QVERIFY(!dlg.OkEnabled());
    // 25 March is within the maximum, so OK is enabled although the day is after today. The future
    // check is made only in accept.
    dlg.SetTo(QDate(2026, 3, 25));
    QVERIFY(dlg.OkEnabled());
    dlg.accept();  // a future day is refused and the dialog stays
    QCOMPARE(errors, QStringList{"A future date cannot be entered"});
    // Rejected is also the result of a dialog that has not been closed yet, so it shows here that
    // accept stopped before finishing.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    // Today itself is allowed as the last day; only later days are refused.
    dlg.SetTo(QDate(2026, 3, 20));
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // 2 April is past the maximum of 31 March and also after the To date, so OK is disabled again.
    dlg.SetFrom(QDate(2026, 4, 2));
    QVERIFY(!dlg.OkEnabled());
}

QTEST_MAIN(tst_HoursRules)
#include "tst_hoursrules.moc"
