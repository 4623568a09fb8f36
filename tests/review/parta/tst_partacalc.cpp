/*
 * Checks the calculation rules behind three Part A pages by passing in plain values and comparing
 * the returned texts, flags and sums. The table-driven tests take their rows from the _data
 * function of the same name, while the sums and the stored answers are tried with fixed values.
 * Carrier roles enter through ops(), so that a row can name a combination of marks in a few
 * digits. No test leaves state behind, so the order in which they run does not matter.
 */
#include <QTest>

#include "review/parta/PartACalc.h"

using namespace parta;

namespace {
// "1234" + "SS": CAROPER1-4 set where the digit stands, SHPOPER1-2 where "S".
Operations ops(const QString& carriers) {
    // Gives "X" for a digit that occurs in the string and a null string otherwise: "24" sets the
    // second and the fourth mark and leaves the rest empty.
    auto x = [&carriers](QChar c) {
        return carriers.contains(c) ? QStringLiteral("X") : QString();
    };
    return {x(u'1'), x(u'2'), x(u'3'), x(u'4'), {}, {}};
}
}  // namespace

// The answer rules, sums and rates of the Cargo/HM, Driver/Vehicle and
// Performance pages.
class TestPartACalc : public QObject {
    Q_OBJECT
private slots:
    void answerMatrix_data();
    void answerMatrix();
    void storedAnswers();
    void placardQuestionApplies_data();
    void placardQuestionApplies();
    void permitNeeded_data();
    void permitNeeded();
    void limoAddsPassengers_data();
    void limoAddsPassengers();
    void driverTotals();
    void vehicleTotals();
    void oosPercent_data();
    void oosPercent();
    void accidentRate_data();
    void accidentRate();
    void markRules_data();
    void markRules();
    void inspectionSiteRule_data();
    void inspectionSiteRule();
};

void TestPartACalc::answerMatrix_data() {
    QTest::addColumn<QString>("carriers");
    // Index of the chosen answer: 0 interstate, 1 intrastate, 2 both, 3 no.
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("passenger");  // refusal, empty when accepted
    QTest::addColumn<QString>("placard");
    const QString inter = "Operation Type does not list this as an Interstate Carrier.";
    const QString intra = "Operation Type does not list this as an Intrastate Carrier.";
    // The carriage return before "an" belongs to the expected text, since whole strings are
    // compared.
    const QString both =
        "Operation Type does not list this as both\ran Interstate and Intrastate "
        "Carrier.";
    const QString hmInter = "Operation Type does not list this as an Interstate HM Carrier.";
    const QString hmIntra = "Operation Type does not list this as an Intrastate HM Carrier.";
    const QString hmBoth =
        "Operation Type does not list this as both\ran Interstate and "
        "Intrastate HM Carrier.";
    // For the interstate answer, mark 1 satisfies the passenger question only, while mark 4
    // satisfies the placard question as well.
    QTest::newRow("inter, CAROPER1") << "1" << 0 << "" << hmInter;
    QTest::newRow("inter, CAROPER4") << "4" << 0 << ""
                                     << "";
    QTest::newRow("inter, intra only") << "3" << 0 << inter << hmInter;
    // For the intrastate answer, mark 2 serves both questions and mark 3 only the passenger one.
    QTest::newRow("intra, CAROPER1 only") << "1" << 1 << intra << hmIntra;
    QTest::newRow("intra, CAROPER2") << "2" << 1 << ""
                                     << "";
    QTest::newRow("intra, CAROPER3") << "3" << 1 << "" << hmIntra;
    // "Both" needs an interstate and an intrastate mark. "12" has them for passengers but lacks
    // the interstate HM mark 4; "24" has them for both questions; "14" has two interstate marks
    // and is refused twice.
    QTest::newRow("both, CAROPER2 no CAROPER4") << "12" << 2 << "" << hmBoth;
    QTest::newRow("both, CAROPER2 and 4") << "24" << 2 << ""
                                          << "";
    QTest::newRow("both, intra only") << "3" << 2 << both << hmBoth;
    QTest::newRow("both, inter only") << "14" << 2 << both << hmBoth;
    // "No" claims nothing about the carrier, so it is accepted without a mark.
    QTest::newRow("no, nothing set") << "" << 3 << ""
                                     << "";
}

void TestPartACalc::answerMatrix() {
    QFETCH(QString, carriers);
    QFETCH(int, item);
    QFETCH(QString, passenger);
    QFETCH(QString, placard);
    QCOMPARE(PassengerRefusal(item, ops(carriers)), passenger);
    QCOMPARE(PlacardRefusal(item, ops(carriers)), placard);
    // Depends on the answer alone: indexes 0 to 2 give Y and 3 gives N, even where the answer is
    // refused.
    QCOMPARE(PlacardValue(item), item == 3 ? QStringLiteral("N") : QStringLiteral("Y"));
}

void TestPartACalc::storedAnswers() {
    // The stored digit counts from 1 and the index from 0, so "4" becomes 3. Null, a blank and a
    // digit beyond the four items all give -1, no answer.
    QCOMPARE(StoredAnswerIndex(QString()), -1);
    QCOMPARE(StoredAnswerIndex(" "), -1);
    QCOMPARE(StoredAnswerIndex("1"), 0);
    QCOMPARE(StoredAnswerIndex("4"), 3);
    QCOMPARE(StoredAnswerIndex("9"), -1);
    QCOMPARE(AnswerItems().size(), 4);
    QCOMPARE(AnswerItems().at(3), QStringLiteral("No"));
}

void TestPartACalc::placardQuestionApplies_data() {
    QTest::addColumn<QString>("carriers");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("applies");
    // The question needs an HM mark, 2 or 4, and a review type other than H and K. "13" fails the
    // first condition, the last two rows fail the second.
    QTest::newRow("intra HM carrier") << "2"
                                      << "C" << true;
    QTest::newRow("inter HM carrier audit") << "4"
                                            << "A" << true;
    QTest::newRow("non-HM carrier") << "13"
                                    << "C" << false;
    QTest::newRow("HM carrier, type H") << "4"
                                        << "H" << false;
    QTest::newRow("HM carrier, type K") << "2"
                                        << "K" << false;
}

void TestPartACalc::placardQuestionApplies() {
    QFETCH(QString, carriers);
    QFETCH(QString, type);
    QFETCH(bool, applies);
    QCOMPARE(PlacardQuestionApplies(ops(carriers), type), applies);
}

void TestPartACalc::permitNeeded_data() {
    QTest::addColumn<QString>("rows");  // carriage:permit, separated by blanks
    QTest::addColumn<bool>("needed");
    // A row counts when it is carried, C or B, and has the permit mark T itself. In "C:F S:T" the
    // two facts stand on different rows, so no permit is needed.
    QTest::newRow("none") << "" << false;
    QTest::newRow("carried, permit") << "C:T" << true;
    QTest::newRow("both roles, permit") << "B:T" << true;
    QTest::newRow("shipped only, permit") << "S:T" << false;
    QTest::newRow("carried, no permit") << "C:F S:T" << false;
    QTest::newRow("one of several") << "C:F B:T" << true;
}

void TestPartACalc::permitNeeded() {
    QFETCH(QString, rows);
    QFETCH(bool, needed);
    QList<HmCarriage> list;
    // Skipping empty parts turns the empty string into an empty list instead of one blank row.
    for (const QString& r : rows.split(' ', Qt::SkipEmptyParts))
        list << HmCarriage{r.section(':', 0, 0), r.section(':', 1, 1)};
    QCOMPARE(PermitNeeded(list), needed);
}

void TestPartACalc::limoAddsPassengers_data() {
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("hasPassengers");
    QTest::addColumn<bool>("adds");
    // "limo" is found anywhere in the text and in either case. If passenger cargo is already
    // there, nothing is added a second time.
    QTest::newRow("upper") << "LIMO" << false << true;
    QTest::newRow("mixed case inside") << "stretch Limousines" << false << true;
    QTest::newRow("already there") << "LIMO" << true << false;
    QTest::newRow("other text") << "LUMBER" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestPartACalc::limoAddsPassengers() {
    QFETCH(QString, other);
    QFETCH(bool, hasPassengers);
    QFETCH(bool, adds);
    QCOMPARE(OtherCargoAddsPassengers(other, hasPassengers), adds);
}

void TestPartACalc::driverTotals() {
    // The worked example; CDL is no input at all.
    DriverTotals t = ComputeDriverTotals({10, 20, 5, 0, 3});
    // local is the first and third input, 10 + 5; beyond the second and fourth, 20 + 0; inter the
    // first two, 10 + 20; intra the next two, 5 + 0. regular is 30 + 5 = 35, and the fifth input
    // is added only to the total, 35 + 3 = 38.
    QCOMPARE(t.local, 15.0);
    QCOMPARE(t.beyond, 20.0);
    QCOMPARE(t.inter, 30.0);
    QCOMPARE(t.intra, 5.0);
    QCOMPARE(t.regular, 35.0);
    QCOMPARE(t.total, 38.0);
    QVERIFY(!t.tooMany());
    // Null counts as 0.
    t = ComputeDriverTotals({QVariant(), 7, QVariant(), QVariant(), QVariant()});
    QCOMPARE(t.total, 7.0);
    QCOMPARE(t.local, 0.0);
    // 99999 is allowed, 100000 is not.
    QVERIFY(!ComputeDriverTotals({99999, {}, {}, {}, {}}).tooMany());
    // The limit applies to the total: neither 50000 is too large, but their sum is 100000.
    QVERIFY(ComputeDriverTotals({50000, 50000, {}, {}, {}}).tooMany());
    // Printed without separators, decimals or an exponent.
    QCOMPARE(PlainNumber(100000), QStringLiteral("100000"));
    QCOMPARE(PlainNumber(38), QStringLiteral("38"));
}

void TestPartACalc::vehicleTotals() {
    QCOMPARE(TotalPower(QVariant(), 2, QVariant()), 2);
    // Each row is the power unit flag followed by owned, term-leased and trip-leased counts, with
    // null as 0. power takes the flagged rows only: 20 + (3 + 2 + 1) = 26. The other sums include
    // the unflagged row: 20 + 7 + 3 = 30, 0 + 1 + 2 = 3 and 0 + 0 + 1 = 1.
    const VehicleTotals t = ComputeVehicleTotals(
        {{true, 20, QVariant(), QVariant()}, {false, 7, 1, 0}, {true, 3, 2, 1}});
    QCOMPARE(t.power, 26);  // power units only
    QCOMPARE(t.owned, 30);
    QCOMPARE(t.termLeased, 3);
    QCOMPARE(t.tripLeased, 1);
}

void TestPartACalc::oosPercent_data() {
    QTest::addColumn<int>("oos");
    QTest::addColumn<int>("inspected");
    QTest::addColumn<QString>("text");
    QTest::newRow("worked example") << 3 << 10 << "30.00";
    // Nothing inspected gives 0.00 instead of a division by zero, even if vehicles are listed as
    // out of service.
    QTest::newRow("no inspections") << 0 << 0 << "0.00";
    QTest::newRow("out of service without inspections") << 2 << 0 << "0.00";
    QTest::newRow("thirds") << 1 << 3 << "33.33";
    QTest::newRow("two thirds, single precision") << 2 << 3 << "66.67";
    QTest::newRow("all") << 4 << 4 << "100.00";
}

void TestPartACalc::oosPercent() {
    QFETCH(int, oos);
    QFETCH(int, inspected);
    QFETCH(QString, text);
    QCOMPARE(OosPercentText(oos, inspected), text);
}

void TestPartACalc::accidentRate_data() {
    QTest::addColumn<double>("accidents");
    QTest::addColumn<double>("miles");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("note");
    // The rate is accidents per million miles. 5 in 1000 miles would be 5000, so the text is
    // capped at 999.99 and note is set; 1 in 2000000 miles is 0.50.
    QTest::newRow("clamped") << 5.0 << 1000.0 << "999.99" << true;
    QTest::newRow("half") << 1.0 << 2000000.0 << "0.50" << false;
    // Mileage of zero or less gives a fixed text instead of a division, and no note.
    QTest::newRow("no mileage") << 3.0 << 0.0 << "<no mileage>" << false;
    QTest::newRow("negative mileage") << 3.0 << -5.0 << "<no mileage>" << false;
    QTest::newRow("no accidents") << 0.0 << 1000.0 << "0.00" << false;
}

void TestPartACalc::accidentRate() {
    QFETCH(double, accidents);
    QFETCH(double, miles);
    QFETCH(QString, text);
    QFETCH(bool, note);
    const AccidentRate r = ComputeAccidentRate(accidents, miles);
    QCOMPARE(r.text, text);
    QCOMPARE(r.note, note);
}

void TestPartACalc::markRules_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<double>("count");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("enabled");  // -1 unchanged, 0 disabled, 1 enabled
    QTest::addColumn<bool>("uncheck");
    // A count of 0 enables the box. A count above 0 disables and unchecks a checked box, but
    // leaves the state of a clear one as it is.
    QTest::newRow("inspections: none") << "insp" << 0.0 << true << 1 << false;
    QTest::newRow("inspections: some, box checked") << "insp" << 10.0 << true << 0 << true;
    QTest::newRow("inspections: some, box clear") << "insp" << 10.0 << false << -1 << false;
    // Differs from the inspections rule in the last case: a clear box is disabled too.
    QTest::newRow("accidents: none") << "acc" << 0.0 << false << 1 << false;
    QTest::newRow("accidents: some, box checked") << "acc" << 2.0 << true << 0 << true;
    QTest::newRow("accidents: some, box clear") << "acc" << 2.0 << false << 0 << false;
}

void TestPartACalc::markRules() {
    QFETCH(QString, rule);
    QFETCH(double, count);
    QFETCH(bool, checked);
    QFETCH(int, enabled);
    QFETCH(bool, uncheck);
    const MarkRule r =
        rule == "insp" ? NoInspectionsRule(int(count), checked) : NoAccidentsRule(count, checked);
    // An empty optional, which means no change, becomes -1 so that one int column covers the three
    // outcomes.
    QCOMPARE(r.enabled.has_value() ? int(*r.enabled) : -1, enabled);
    QCOMPARE(r.uncheck, uncheck);
}

void TestPartACalc::inspectionSiteRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("enabled");  // -1 ignored
    // 0 enables and another number disables; blanks around the number are accepted. Text that is
    // empty or not a number gives no decision at all.
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("some") << " 4 " << 0;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("not a number") << "x1" << -1;
}

void TestPartACalc::inspectionSiteRule() {
    QFETCH(QString, text);
    QFETCH(int, enabled);
    const std::optional<bool> r = InspectionSiteRule(text);
    QCOMPARE(r.has_value() ? int(*r) : -1, enabled);
}

// Creates no application object, so the rules tried here have to work without one.
QTEST_APPLESS_MAIN(TestPartACalc)
#include "tst_partacalc.moc"
