/*
 * Table-driven checks of the rule functions behind Part C: which detail field a reason or action
 * shows, what an action writes to the number columns, how prior dates are ordered and how a
 * carrier number is padded. Qt Test runs each check once for every row of the _data slot with the
 * same name, and the check fetches the row's columns by name. No database or window takes part, so
 * the program runs without an application object.
 */
#include <QTest>

#include "review/partc/PartCRules.h"

using namespace partc;

// The reason and action details, the prior dates and the carrier number of
// Part C and the inactivation request.
class TestPartCRules : public QObject {
    Q_OBJECT
private slots:
    void reasons_data();
    void reasons();
    void actions_data();
    void actions();
    void priorDates_data();
    void priorDates();
    void carrierNumber_data();
    void carrierNumber();
};

void TestPartCRules::reasons_data() {
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("caption");  // empty: hidden
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<bool>("clears");
    QTest::newRow("complaint") << "4"
                               << "Complaint #:"
                               << "COMPLNUMB" << true << false;
    QTest::newRow("other") << "9"
                           << "Other Reason:"
                           << "REASONOTH" << false << false;
    // A reason without a detail of its own has no caption and no column, and tells the caller to
    // clear the details stored for other reasons.
    QTest::newRow("routine") << "1"
                             << ""
                             << "" << false << true;
    // With no reason chosen the detail is hidden as well, but nothing may be cleared: an empty
    // choice must not cost the review its stored details.
    QTest::newRow("none chosen") << ""
                                 << ""
                                 << "" << false << false;
}

void TestPartCRules::reasons() {
    QFETCH(QString, reason);
    QFETCH(QString, caption);
    QFETCH(QString, column);
    QFETCH(bool, upper);
    QFETCH(bool, clears);
    const Detail d = ReasonDetail(reason);
    // The table has no column for visibility: an empty caption stands for a hidden detail, so both
    // are checked from one value.
    QCOMPARE(d.visible, !caption.isEmpty());
    QCOMPARE(d.caption, caption);
    QCOMPARE(d.column, column);
    QCOMPARE(d.upperCase, upper);
    // Only the complaint number, reason "4", comes with a hint; for the other rows the hint must
    // be empty.
    QCOMPARE(d.hint.isEmpty(), reason != "4");
    QCOMPARE(ReasonClearsDetails(reason), clears);
}

void TestPartCRules::actions_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("complaint");
    QTest::addColumn<QString>("prosecution");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<bool>("clear");
    // The complaint number is copied only while the prosecution number is empty. Here "OH-1" meets
    // an empty number, so copyComplaint is expected.
    QTest::newRow("prosecution, copies") << "2"
                                         << "Prosecution #:"
                                         << "PROSCNUMB"
                                         << "OH-1"
                                         << "" << true << false;
    // A prosecution number that is already there wins: "OH-2" must not be overwritten by the
    // complaint number "OH-1".
    QTest::newRow("prosecution, kept") << "2"
                                       << "Prosecution #:"
                                       << "PROSCNUMB"
                                       << "OH-1"
                                       << "OH-2" << false << false;
    QTest::newRow("case, copies") << "7"
                                  << "Case #:"
                                  << "PROSCNUMB"
                                  << "OH-1"
                                  << "" << true << false;
    // Action "6" keeps its number in a column of its own. It has the same caption as action "2",
    // yet nothing is copied although the prosecution number is empty.
    QTest::newRow("state prosecution") << "6"
                                       << "Prosecution #:"
                                       << "STATEPROSECNUMB"
                                       << "OH-1"
                                       << "" << false << false;
    // An action without a number asks for both numbers to be cleared, even when they are filled as
    // here.
    QTest::newRow("no action: both cleared") << "1"
                                             << ""
                                             << ""
                                             << "OH-1"
                                             << "OH-2" << false << true;
}

void TestPartCRules::actions() {
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(QString, column);
    QFETCH(QString, complaint);
    QFETCH(QString, prosecution);
    QFETCH(bool, copy);
    QFETCH(bool, clear);
    const Detail d = ActionDetail(action);
    QCOMPARE(d.visible, !caption.isEmpty());
    QCOMPARE(d.caption, caption);
    QCOMPARE(d.column, column);
    // The numbers of actions "2" and "7" are entered in upper case; the state number of action "6"
    // is left as typed.
    QCOMPARE(d.upperCase, action == "2" || action == "7");
    const ActionWrites w = ActionWritesFor(action, complaint, prosecution);
    QCOMPARE(w.copyComplaint, copy);
    QCOMPARE(w.clearNumbers, clear);
}

void TestPartCRules::priorDates_data() {
    QTest::addColumn<QList<QDate>>("stored");
    QTest::addColumn<QList<QDate>>("sorted");
    // By age the dates are c (1999), a (2001), b (2003), so the newest-first order is b, a, c.
    const QDate a(2001, 5, 1), b(2003, 2, 1), c(1999, 1, 1);
    QTest::newRow("empty first") << QList<QDate>{QDate(), a, b} << QList<QDate>{b, a, QDate()};
    QTest::newRow("oldest first") << QList<QDate>{c, a, b} << QList<QDate>{b, a, c};
    // Empty dates are moved to the end but not dropped, so the list keeps its three entries, one
    // for each place.
    QTest::newRow("all empty") << QList<QDate>{QDate(), QDate(), QDate()}
                               << QList<QDate>{QDate(), QDate(), QDate()};
    QTest::newRow("one date last")
        << QList<QDate>{QDate(), QDate(), c} << QList<QDate>{c, QDate(), QDate()};
}

void TestPartCRules::priorDates() {
    QFETCH(QList<QDate>, stored);
    QFETCH(QList<QDate>, sorted);
    QCOMPARE(SortPriorDates(stored), sorted);
}

void TestPartCRules::carrierNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Numbers are filled with zeros on the left up to eight characters: five digits get three
    // zeros.
    QTest::newRow("five digits") << "12345"
                                 << "00012345";
    QTest::newRow("eight") << "12345678"
                           << "12345678";
    // Nine digits are already past the width and come back whole, not cut to eight.
    QTest::newRow("longer") << "123456789"
                            << "123456789";
    // An empty number stays empty; padding it would turn "no number" into eight zeros.
    QTest::newRow("empty") << ""
                           << "";
}

void TestPartCRules::carrierNumber() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(PadCarrierNumber(typed), stored);
    // The reason code is the zero-based index plus one, as text: 0 gives "1" and 5 gives "6".
    // These two checks do not depend on the row and simply run again with each one.
    QCOMPARE(InactivationReason(0), QStringLiteral("1"));
    QCOMPARE(InactivationReason(5), QStringLiteral("6"));
}

QTEST_APPLESS_MAIN(TestPartCRules)
#include "tst_partcrules.moc"
