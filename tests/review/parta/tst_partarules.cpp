/*
 * Checks the Part A rule functions table by table: a slot ending in _data fills rows of input and
 * expected output, and Qt Test then runs the slot of the same name once per row. Everything is
 * built in memory from the row, so rows do not depend on each other or on their order. The
 * functions are called directly and their results compared with the row, in several tests as short
 * strings that pack a group of flags or answers. The help numbers have no table and are checked as
 * fixed pairs.
 */
#include <QTest>

#include "review/parta/PartARules.h"

using namespace parta;

// The rules of Part A that need no database.
class TestPartARules : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a test with its table by the _data suffix, so both slots must be renamed
    // together. QFETCH likewise finds a column by its name and type as given to addColumn.
    void changeTracking_data();
    void changeTracking();
    void statusWrites_data();
    void statusWrites();
    void defaults_data();
    void defaults();
    void hmRemoval_data();
    void hmRemoval();
    void answersNamingTransport_data();
    void answersNamingTransport();
    void hmMarks_data();
    void hmMarks();
    void countryRules_data();
    void countryRules();
    void helpContexts();
};

namespace {
// Builds a snapshot in which each tracked and rating column holds its own text (t0, t1, r0, r1),
// so a mix-up of two columns would show. Two calls give equal but independent snapshots, and one
// edit to the second is then the only difference.
Snapshot base() {
    Snapshot s;
    // Sized from the column list itself, so a position found with TrackedColumns().indexOf() is
    // the position of that column's value here.
    for (int i = 0; i < TrackedColumns().size(); ++i) s.tracked << QStringLiteral("t%1").arg(i);
    for (int i = 0; i < RatingInputColumns().size(); ++i) s.rating << QStringLiteral("r%1").arg(i);
    s.classes = QList<bool>(12, false);
    s.cargo = QList<bool>(30, false);
    s.hm.insert("1", {"C", "B"});
    return s;
}
}  // namespace

void TestPartARules::changeTracking_data() {
    // One edit per row, or none when empty. The part after the colon must be a name in the
    // matching column list.
    QTest::addColumn<QString>(
        "what");  // "tracked:COL", "rating:COL", "class", "cargo", "hmgone", "hmnew"
    // changed and rating are separate results: a rating input alone sets rating and leaves changed
    // false. In these rows identity comes only together with changed.
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("identity");
    QTest::addColumn<bool>("rating");
    QTest::newRow("nothing") << "" << false << false << false;
    QTest::newRow("DBA name") << "tracked:NAME_DBA" << true << true << false;
    QTest::newRow("application number") << "tracked:APPL_NUM" << true << true << false;
    // A tracked column that does not count as identity: changed is set, identity is not.
    QTest::newRow("person interviewed") << "tracked:PERSON1" << true << false << false;
    QTest::newRow("revenue") << "tracked:REVENUE" << true << false << false;
    QTest::newRow("accident count") << "rating:ACCIDENT" << false << false << true;
    QTest::newRow("permit answer") << "rating:PERMIT_REQUIRED" << false << false << true;
    QTest::newRow("classification") << "class" << true << false << false;
    QTest::newRow("cargo") << "cargo" << true << false << false;
    // Removal and addition are separate rows because a comparison that walks the categories of one
    // snapshot only would miss one of the two.
    QTest::newRow("HM category removed") << "hmgone" << true << false << false;
    QTest::newRow("HM category added") << "hmnew" << true << false << false;
}

void TestPartARules::changeTracking() {
    QFETCH(QString, what);
    QFETCH(bool, changed);
    QFETCH(bool, identity);
    QFETCH(bool, rating);
    Snapshot stored = base();
    Snapshot now = base();
    // "tracked:" has 8 characters and "rating:" has 7, hence mid(8) and mid(7). "tracked:REVENUE"
    // gives REVENUE, whose index is then overwritten. A name not in the list would give index -1,
    // which is no valid position.
    if (what.startsWith("tracked:"))
        now.tracked[TrackedColumns().indexOf(what.mid(8))] = "new";
    else if (what.startsWith("rating:"))
        now.rating[RatingInputColumns().indexOf(what.mid(7))] = "new";
    else if (what == "class")
        now.classes[3] = true;
    else if (what == "cargo")
        now.cargo[29] = true;
    else if (what == "hmgone")
        now.hm.clear();
    else if (what == "hmnew")
        now.hm.insert("7", {"S", "N"});
    // The call both reports the difference and brings stored up to date, so the result has to be
    // kept from this first call.
    const ChangeResult r = CompareSnapshots(stored, now);
    QCOMPARE(r.changed, changed);
    QCOMPARE(r.identity, identity);
    QCOMPARE(r.rating, rating);
    // The snapshot took the new state: comparing again finds nothing.
    const ChangeResult again = CompareSnapshots(stored, now);
    QVERIFY(!again.changed && !again.rating);
}

void TestPartARules::statusWrites_data() {
    QTest::addColumn<bool>("identity");
    QTest::addColumn<QString>("before");    // S_B,S_C,S_RCMD,S_SCR
    QTest::addColumn<QString>("expected");  // column=value, sorted
    // S_B, S_C and S_SCR are P and go to C.
    QTest::newRow("identity, printed parts") << true << "P,P,C,P"
                                             << "S_A=I S_B=C S_C=C S_COMPLETE=I S_SCR=C";
    QTest::newRow("identity, nothing printed") << true << "I,C,C,I"
                                               << "S_A=I S_COMPLETE=I";
    // Without an identity change even four P statuses stay as they are, and only S_A is written.
    QTest::newRow("other column") << false << "P,P,P,P"
                                  << "S_A=I";
}

void TestPartARules::statusWrites() {
    QFETCH(bool, identity);
    QFETCH(QString, before);
    QFETCH(QString, expected);
    // The order is fixed as S_B, S_C, S_RCMD, S_SCR, and a row must give all four, since b[3] is
    // read without a check.
    const QStringList b = before.split(',');
    const QMap<QString, QString> statuses{
        {"S_B", b[0]}, {"S_C", b[1]}, {"S_RCMD", b[2]}, {"S_SCR", b[3]}};
    ChangeResult c;
    c.changed = true;
    c.identity = identity;
    QStringList got;
    const auto w = StatusWrites(c, statuses);
    for (auto it = w.cbegin(); it != w.cend(); ++it) got << it.key() + "=" + it.value();
    QCOMPARE(got.join(' '), expected);
    // With no change reported nothing is written, not even S_A.
    QVERIFY(StatusWrites(ChangeResult{}, statuses).isEmpty());
}

// The country comes from the setting, or is US when that is empty, but audits P and R give MX. The
// location depends on the audit's subtype: N gives A, P gives B, R gives D, and other cases stay
// empty.
void TestPartARules::defaults_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("location");
    QTest::newRow("no setting") << ""
                                << "C"
                                << ""
                                << "US"
                                << "";
    QTest::newRow("setting") << "CA"
                             << "C"
                             << ""
                             << "CA"
                             << "";
    QTest::newRow("audit N") << "CA"
                             << "A"
                             << "N"
                             << "CA"
                             << "A";
    QTest::newRow("audit P") << ""
                             << "A"
                             << "P"
                             << "MX"
                             << "B";
    // The setting says US and still loses to MX, which shows that the subtype is stronger than the
    // setting.
    QTest::newRow("audit R") << "US"
                             << "A"
                             << "R"
                             << "MX"
                             << "D";
    // An unlisted subtype gets no location and follows the ordinary country rule.
    QTest::newRow("audit other") << ""
                                 << "A"
                                 << "X"
                                 << "US"
                                 << "";
}

void TestPartARules::defaults() {
    QFETCH(QString, ini);
    QFETCH(QString, type);
    QFETCH(QString, sub);
    QFETCH(QString, country);
    QFETCH(QString, location);
    QCOMPARE(DefaultCountry(ini, type, sub), country);
    QCOMPARE(DefaultAuditLocation(type, sub), location);
}

// A role leads to a question only while its other box is unchecked. A yes to the shipper question
// also covers the carrier, and an audit adds one last question about its answers.
void TestPartARules::hmRemoval_data() {
    // state: shipperRole, shipperBoxChecked, carrierRole, carrierBoxChecked, audit.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("answers");  // Y/N per question asked, in order
    QTest::addColumn<QString>("asked");    // S, C, A per question asked
    // A no to any question gives 1000: the removal is cancelled as a whole and an earlier yes
    // counts for nothing.
    QTest::addColumn<QString>("result");   // cancelled/shipper/carrier/audit as 0/1
    QTest::newRow("shipper only, yes") << "10000"
                                       << "Y"
                                       << "S"
                                       << "0100";
    QTest::newRow("shipper only, no") << "10000"
                                      << "N"
                                      << "S"
                                      << "1000";
    QTest::newRow("other shipper box still checked") << "11000"
                                                     << ""
                                                     << ""
                                                     << "0000";
    // One answer sets both flags: S is asked, C is skipped, and the result is 0110.
    QTest::newRow("carrier after shipper yes: not asked") << "10100"
                                                          << "Y"
                                                          << "S"
                                                          << "0110";
    QTest::newRow("carrier alone, yes") << "00100"
                                        << "Y"
                                        << "C"
                                        << "0010";
    QTest::newRow("carrier alone, no") << "00100"
                                       << "N"
                                       << "C"
                                       << "1000";
    QTest::newRow("audit carrier, yes yes") << "00101"
                                            << "YY"
                                            << "CA"
                                            << "0011";
    // The carrier question was answered yes, but the no to A drops that too, so carrierRemoved
    // must be 0.
    QTest::newRow("audit carrier, yes no") << "00101"
                                           << "YN"
                                           << "CA"
                                           << "1000";
    // Two questions lead to three removals, because the carrier goes with the shipper's yes.
    QTest::newRow("audit shipper and carrier, yes yes") << "10101"
                                                        << "YY"
                                                        << "SA"
                                                        << "0111";
    QTest::newRow("audit shipper yes, third no") << "10101"
                                                 << "YN"
                                                 << "SA"
                                                 << "1000";
    QTest::newRow("carrier box still checked") << "00110"
                                               << ""
                                               << ""
                                               << "0000";
}

void TestPartARules::hmRemoval() {
    QFETCH(QString, state);
    QFETCH(QString, answers);
    QFETCH(QString, asked);
    QFETCH(QString, result);
    HmRemovalState s;
    s.shipperRole = state[0] == '1';
    s.shipperBoxChecked = state[1] == '1';
    s.carrierRole = state[2] == '1';
    s.carrierBoxChecked = state[3] == '1';
    s.audit = state[4] == '1';
    QString questions;
    // The callback plays the user. It records the question first, so questions.size() - 1 is the
    // index of its answer: with "YN" the first question reads Y, the second N. A question beyond
    // the end of answers reads an empty string and counts as no.
    const HmRemoval r = DecideHmRemoval(s, [&](HmQuestion q) {
        questions += q == HmQuestion::Shipper ? 'S' : q == HmQuestion::Carrier ? 'C' : 'A';
        return answers.mid(questions.size() - 1, 1) == QLatin1String("Y");
    });
    // Compares order and number of the questions, so a needless question fails even when the
    // result would be right.
    QCOMPARE(questions, asked);
    const QString got = QString("%1%2%3%4")
                            .arg(int(r.cancelled))
                            .arg(int(r.shipperRemoved))
                            .arg(int(r.carrierRemoved))
                            .arg(int(r.auditAnswersRemoved));
    QCOMPARE(got, result);
}

// Without an intrastate carrier plac 2 and ovr15 3 are cleared; without an interstate carrier plac
// 1 is cleared.
void TestPartARules::answersNamingTransport_data() {
    QTest::addColumn<bool>("intra");
    QTest::addColumn<bool>("inter");
    QTest::addColumn<QString>("plac");
    QTest::addColumn<QString>("ovr15");
    QTest::addColumn<bool>("placard");
    QTest::addColumn<bool>("passenger");
    QTest::newRow("no intrastate carrier: 2 and 3 go") << false << true << "2"
                                                       << "3" << true << true;
    QTest::newRow("no intrastate carrier: 1 and 4 stay") << false << true << "1"
                                                         << "4" << false << false;
    // The two answers are judged differently here: plac 1 goes while ovr15 2 stays.
    QTest::newRow("no interstate carrier: 1 goes") << true << false << "1"
                                                   << "2" << true << false;
    QTest::newRow("both kept") << true << true << "3"
                               << "3" << false << false;
    // Neither carrier is kept, yet there is nothing to clear, so both flags stay false.
    QTest::newRow("empty answers") << false << false << ""
                                   << "" << false << false;
}

void TestPartARules::answersNamingTransport() {
    QFETCH(bool, intra);
    QFETCH(bool, inter);
    QFETCH(QString, plac);
    QFETCH(QString, ovr15);
    QFETCH(bool, placard);
    QFETCH(bool, passenger);
    const AnswersToClear a = AnswersNamingTransport(intra, inter, plac, ovr15);
    QCOMPARE(a.placard, placard);
    QCOMPARE(a.passenger, passenger);
}

// Two marks become one letter per pair. Carried and shipped give C, S, or B for both; bulk and
// non-bulk give B, N, or A for both. The letter B therefore means something different in each
// column.
void TestPartARules::hmMarks_data() {
    QTest::addColumn<QString>("marks");  // C S B N as 0/1
    QTest::addColumn<QString>("carrShip");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("error");
    QTest::newRow("carried bulk") << "1010"
                                  << "C"
                                  << "B"
                                  << "";
    QTest::newRow("all four") << "1111"
                              << "B"
                              << "A"
                              << "";
    QTest::newRow("shipped non-bulk") << "0101"
                                      << "S"
                                      << "N"
                                      << "";
    // A row without marks is valid; the errors concern only a row where one pair is marked and the
    // other is empty.
    QTest::newRow("none") << "0000"
                          << ""
                          << ""
                          << "";
    QTest::newRow("carried only") << "1000"
                                  << "C"
                                  << ""
                                  << "Any HM carried or shipped must indicate Bulk or Non-Bulk.";
    QTest::newRow("bulk only")
        << "0010"
        << ""
        << "B"
        << "Any HM in a Bulk or Non-Bulk must indicate whether carried or shipped.";
}

void TestPartARules::hmMarks() {
    QFETCH(QString, marks);
    QFETCH(QString, carrShip);
    QFETCH(QString, package);
    QFETCH(QString, error);
    HmMarks m{marks[0] == '1', marks[1] == '1', marks[2] == '1', marks[3] == '1'};
    QCOMPARE(CarriageOf(m), carrShip);
    QCOMPARE(PackagingOf(m), package);
    QCOMPARE(HmRowError(m), error);
    // Goes back from letters to marks and to letters again. This has to hold for the half-filled
    // rows as well, such as C with no packaging.
    const HmMarks back = MarksOf(carrShip, package);
    QCOMPARE(CarriageOf(back), carrShip);
    QCOMPARE(PackagingOf(back), package);
}

// US and PR share one rule, with 12 characters; the other countries here allow 17. Countries
// without a caption still name a column, ST_NUM.
void TestPartARules::countryRules_data() {
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("mexicanForC");
    QTest::addColumn<bool>("mexicanForAuditP");
    QTest::newRow("US") << "US"
                        << "State #:"
                        << "ST_NUM" << 12 << false << false;
    QTest::newRow("PR") << "PR"
                        << "State #:"
                        << "ST_NUM" << 12 << false << false;
    QTest::newRow("CA") << "CA"
                        << "Canadian #:"
                        << "CANADA_NUM" << 17 << false << false;
    // The Mexican status shows for type C but not for audit P, so country alone does not decide
    // it.
    QTest::newRow("MX") << "MX"
                        << "RFC #:"
                        << "RFC_NUM" << 17 << true << false;
    // GT has no caption of its own but behaves like MX for the Mexican status.
    QTest::newRow("GT") << "GT"
                        << ""
                        << "ST_NUM" << 17 << true << false;
    QTest::newRow("FR") << "FR"
                        << ""
                        << "ST_NUM" << 17 << false << false;
    QTest::newRow("empty") << ""
                           << ""
                           << "ST_NUM" << 17 << false << false;
}

void TestPartARules::countryRules() {
    QFETCH(QString, country);
    QFETCH(QString, caption);
    QFETCH(QString, column);
    QFETCH(int, maxLength);
    QFETCH(bool, mexicanForC);
    QFETCH(bool, mexicanForAuditP);
    const StateNumberRule r = StateNumberFor(country);
    QCOMPARE(r.caption, caption);
    QCOMPARE(r.column, column);
    QCOMPARE(r.maxLength, maxLength);
    // Visibility has no column in the table: the field is expected to show exactly when it has a
    // caption.
    QCOMPARE(r.visible, !caption.isEmpty());
    QCOMPARE(MexicanStatusVisible("C", "", country), mexicanForC);
    QCOMPARE(MexicanStatusVisible("A", "P", country), mexicanForAuditP);
    // Audit N is expected to follow type C, so it reuses that column.
    QCOMPARE(MexicanStatusVisible("A", "N", country), mexicanForC);
}

// Page and letter together choose the number. Unknown and empty letters must still return one, as
// the last pairs show.
void TestPartARules::helpContexts() {
    QCOMPARE(HelpContextFor(PartAPage::Identification, "A"), 225);
    QCOMPARE(HelpContextFor(PartAPage::Performance, "C"), 188);
    QCOMPARE(HelpContextFor(PartAPage::Misc, "N"), 175);
    QCOMPARE(HelpContextFor(PartAPage::CargoHM, "Z"), 37);  // unknown letter: column G
    QCOMPARE(HelpContextFor(PartAPage::DriverVehicle, ""), 38);
    QCOMPARE(AddressHelpContextFor("I"), 157);
    QCOMPARE(AddressHelpContextFor("Q"), 36);
}

// No application object is created; the rules under test work on plain values.
QTEST_APPLESS_MAIN(TestPartARules)
#include "tst_partarules.moc"
