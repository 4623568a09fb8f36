/*
 * Checks how review and violation keys are built and how the rules for a review's parts, names,
 * operations, filters and dates behave. Tests with a _data partner run once for each row of its
 * table; the database tests create their own TestDb, insert the rows they need and read the
 * results back, often with plain SQL. The review key maker remembers the last second it used
 * between calls, so that state is reset before every run and the expected keys do not depend on
 * which tests ran earlier.
 */
#include <QTest>
#include <QTimeZone>

#include "TestDb.h"
#include "app/rules/ReviewKeys.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/Table.h"
#include "platform/io/RavloError.h"

namespace {

// Builds a wall-clock time in the machine's own zone. The expected keys are the same in every zone
// because the key counts seconds from the local date and time as they read, not from the UTC
// instant behind them.
QDateTime localTime(int y, int m, int d, int h, int min, int s, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::LocalTime);
}

const QDateTime kNoon = localTime(2004, 2, 12, 12, 0, 0);  // 1,076,587,200 seconds

// The PTAHM rows of the reviews, as "<revkey><code><role>".
QStringList hmRows(Database& db) {
    // Reads through SQL rather than through a Table, so the result shows what is stored, not what
    // a filtered dataset displays. The order by makes the list comparable as a whole.
    QStringList out;
    for (const auto& r : db.rows("select REVKEY, HMCODE, HMCARRSHIP from PTAHM "
                                 "order by REVKEY, HMCODE"))
        out << r.value(0).toString() + r.value(1).toString() + r.value(2).toString();
    return out;
}

// Takes rows in the form hmRows returns. The positions are fixed: two characters of review key,
// one of code, the rest role, so "R13B" becomes review R1, code 3, role B. A longer key or code
// would be split in the wrong place.
void addHmRows(Database& db, const QStringList& rows) {
    for (const QString& r : rows)
        db.execute("insert into PTAHM (REVKEY, HMCODE, HMCARRSHIP) values (:K, :C, :R)",
                   {{"K", r.left(2)}, {"C", r.mid(2, 1)}, {"R", r.mid(3)}});
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot whose name ends in _data is not run as a test; it fills the table for the slot of the same
// name without the suffix.
class TestReviewKeys : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and again before each data row. Without it the
    // second row of reviewKey, which also uses kNoon, would find that second already taken and
    // start with HSZ001 instead of HSZ000.
    void init() { ResetTimeKey(); }

    void intToBase36_data();
    void intToBase36();
    void intToLetters_data();
    void intToLetters();
    void reviewKey_data();
    void reviewKey();
    void reviewKeysNeverRepeat();
    void reviewKeySkipsKeysInUse();
    void reviewKeyRefusesTimesBeyondItsWidth();
    void reviewKeyForUser();
    void violationKeyStem_data();
    void violationKeyStem();
    void violationKeyTakesFirstFreeNumber();
    void violationKeyRefusesWhenNumbersRunOut();
    void violationKeyLooksInEveryList();

    void reviewParts_data();
    void reviewParts();
    void carrierName_data();
    void carrierName();
    void operationTests_data();
    void operationTests();
    void operationsOfReviewRow();
    void reviewTypeDescription_data();
    void reviewTypeDescription();
    void removeHmRole();
    void reviewFilterOpensAndCloses();
    void stampTranDate();
    void spellCheckMapping();
};

// Zero and negative numbers give empty text, not "0", so a caller that needs a fixed width must
// pad the result. Digits are lower case here, while the finished review keys are upper case. For
// example, 999 is 27 * 36 + 27, and digit 27 is "r", which gives "rr".
void TestReviewKeys::intToBase36_data() {
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "";
    QTest::newRow("negative") << qint64(-7) << "";
    QTest::newRow("one digit") << qint64(35) << "z";
    QTest::newRow("carry") << qint64(36) << "10";
    QTest::newRow("999") << qint64(999) << "rr";
    QTest::newRow("time") << qint64(1076587200) << "hsz000";
}

void TestReviewKeys::intToBase36() {
    QFETCH(qint64, n);
    QFETCH(QString, text);
    QCOMPARE(IntToBase36(n), text);
}

// Letters are base-26 digits with A as 0, so two of them reach 26 * 26 - 1 = 675.
void TestReviewKeys::intToLetters_data() {
    QTest::addColumn<qint64>("n");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::newRow("zero") << qint64(0) << 2 << "AA" << true;
    QTest::newRow("25") << qint64(25) << 2 << "AZ" << true;
    QTest::newRow("26") << qint64(26) << 2 << "BA" << true;
    QTest::newRow("largest") << qint64(675) << 2 << "ZZ" << true;
    // A number that is too large still writes its full text and only the return value reports it,
    // whereas a negative number leaves the output alone. Callers must therefore look at the result
    // before using the text.
    QTest::newRow("too wide") << qint64(676) << 2 << "BAA" << false;
    QTest::newRow("negative untouched") << qint64(-1) << 2 << "keep" << false;
}

void TestReviewKeys::intToLetters() {
    QFETCH(qint64, n);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(bool, fits);
    // The starting text makes it visible whether the function wrote to its output at all.
    QString out = "keep";
    QCOMPARE(IntToLetters(n, width, out), fits);
    QCOMPARE(out, text);
}

// A key is six base-36 digits of time, the three-character prefix, the number in base 36 padded to
// two digits, and the sequence as two letters. "MD1", 5 and 27 at noon give HSZ000 + MD1 + 05 +
// BB, where 27 is 1 * 26 + 1.
void TestReviewKeys::reviewKey_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<qint64>("sequence");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("key");
    QTest::newRow("public code") << "ZZ0" << qint64(0) << qint64(0) << kNoon << "HSZ000ZZ000AA";
    QTest::newRow("federal code") << "US0" << qint64(999) << qint64(0) << kNoon << "HSZ000US0RRAA";
    QTest::newRow("sequence") << "MD1" << qint64(5) << qint64(27) << kNoon << "HSZ000MD105BB";
    // 1296 is 36 * 36, the first number that needs three digits. It is not cut, so this key has 14
    // characters instead of the usual 13.
    QTest::newRow("number of three digits stays whole")
        << "US0" << qint64(1296) << qint64(0) << kNoon << "HSZ000US0100AA";
    // Milliseconds are rounded to the nearest second and an exact half goes to the even one: 0.5
    // becomes 0, 1.5 becomes 2, and 0.501 is past the half and becomes 1. Plain rounding up of
    // halves would fail the first of these rows.
    QTest::newRow("half second to even, down")
        << "ZZ0" << qint64(0) << qint64(0) << localTime(2004, 2, 12, 12, 0, 0, 500)
        << "HSZ000ZZ000AA";
    QTest::newRow("half second to even, up")
        << "ZZ0" << qint64(0) << qint64(0) << localTime(2004, 2, 12, 12, 0, 1, 500)
        << "HSZ002ZZ000AA";
    QTest::newRow("more than half") << "ZZ0" << qint64(0) << qint64(0)
                                    << localTime(2004, 2, 12, 12, 0, 0, 501) << "HSZ001ZZ000AA";
}

void TestReviewKeys::reviewKey() {
    QFETCH(QString, prefix);
    QFETCH(qint64, number);
    QFETCH(qint64, sequence);
    QFETCH(QDateTime, now);
    QFETCH(QString, key);
    // The empty last argument means no lookup of keys in use, so only the time remembered from
    // earlier calls could move the key.
    QCOMPARE(MakeReviewKey(prefix, number, sequence, now, {}), key);
}

void TestReviewKeys::reviewKeysNeverRepeat() {
    // The same second twice, then the clock set back: each key is new.
    QCOMPARE(MakeReviewKey("ZZ0", 0, 0, kNoon, {}), "HSZ000ZZ000AA");
    // Each key's second must be later than the last one used. The repeated noon moves on to 001,
    // and the clock set back an hour still gives 002. Once the clock is ahead again the real time
    // is used: ten seconds past noon is digit A.
    QCOMPARE(MakeReviewKey("ZZ0", 0, 0, kNoon, {}), "HSZ001ZZ000AA");
    QCOMPARE(MakeReviewKey("ZZ0", 0, 0, kNoon.addSecs(-3600), {}), "HSZ002ZZ000AA");
    QCOMPARE(MakeReviewKey("ZZ0", 0, 0, kNoon.addSecs(10), {}), "HSZ00AZZ000AA");
}

void TestReviewKeys::reviewKeySkipsKeysInUse() {
    // Reviews made in an earlier run at the same seconds (a clock set back).
    const QSet<QString> held{"HSZ000ZZ000AA", "HSZ001ZZ000AA"};
    // The callback is asked about each candidate, and the time moves on one second while the
    // answer is yes: 000 and 001 are held, so 002 is returned.
    QCOMPARE(MakeReviewKey("ZZ0", 0, 0, kNoon, [&](const QString& k) { return held.contains(k); }),
             "HSZ002ZZ000AA");

    TestDb t;
    // The part above has already used second 002. Without a fresh start the next key would begin
    // after it, and the single stored review would never be met.
    ResetTimeKey();
    t.db().execute("insert into REVIEW (REVKEY) values (:K)", {{"K", "HSZ000ZZ000AA"}});
    const QString key = MakeReviewKey("ZZ0", 0, 0, kNoon, [&](const QString& k) {
        return t.db().exists("select 1 from REVIEW where REVKEY = :K", {{"K", k}});
    });
    QCOMPARE(key, "HSZ001ZZ000AA");
    // The convenience form checks REVIEW itself and makes keys of the present time.
    const QString now = MakeReviewKey(t.db(), "ZZ0", 0, 0);
    QCOMPARE(now.size(), 13);
    // Plain text comparison follows time here, because the time comes first at a fixed width and
    // the digits sort before the capital letters. The present time is therefore greater than a key
    // from 2004.
    QVERIFY(now > key);
    QVERIFY(now.endsWith("ZZ000AA"));
}

void TestReviewKeys::reviewKeyRefusesTimesBeyondItsWidth() {
    // The last second that fits six base-36 digits is 36^6 - 1.
    const QDateTime last =
        QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(2176782335LL);
    // Keeps the date and time as they read in UTC but relabels them as local, since the key is
    // made from the local reading. Converting the instant instead would shift the count by the
    // zone's offset.
    const QDateTime lastLocal(last.date(), last.time(), Qt::LocalTime);
    QCOMPARE(MakeReviewKey("ZZ0", 0, 0, lastLocal, {}), "ZZZZZZZZ000AA");
    // The same second is already used, so the key would have to move to 36^6, which needs a
    // seventh digit. An error is raised rather than a key of another width.
    QVERIFY_THROWS_EXCEPTION(RavloError, MakeReviewKey("ZZ0", 0, 0, lastLocal, {}));
}

void TestReviewKeys::reviewKeyForUser() {
    TestDb t;
    // The user code splits into the prefix "US0" and the number 999, which is RR in base 36. Only
    // the end of the key is compared, because the front is the present time. A code that is too
    // short, or has letters where the number belongs, is refused.
    const QString key = MakeReviewKeyForUser(t.db(), "US0999");
    QVERIFY2(key.endsWith("US0RRAA"), qPrintable(key));
    QVERIFY_THROWS_EXCEPTION(RavloError, MakeReviewKeyForUser(t.db(), "US"));
    QVERIFY_THROWS_EXCEPTION(RavloError, MakeReviewKeyForUser(t.db(), "USXABC"));
}

// The stem is always 24 characters. Numbers are padded on the left with blanks so that keys sort
// by number: 391.11(b)(2) becomes "391. 11(b)(  2)", 15 characters, followed by nine blanks.
void TestReviewKeys::violationKeyStem_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("stem");
    QTest::newRow("two-digit number, paragraph") << "391.11(b)(2)"
                                                 << "391. 11(b)(  2)         ";
    QTest::newRow("one-digit number") << "392.2"
                                      << "392.  2                 ";
    QTest::newRow("three-digit number") << "382.301(a)"
                                        << "382.301(a)              ";
    QTest::newRow("two-digit paragraph") << "390.15(b)(12)"
                                         << "390. 15(b)( 12)         ";
    // With a two-digit part the section number gets no padding; only the blanks at the end are
    // added.
    QTest::newRow("two-digit part") << "40.25(a)"
                                    << "40.25(a)                ";
    QTest::newRow("three-digit paragraph stays") << "395.8(k)(123)"
                                                 << "395.  8(k)(123)         ";
    // The section number 3 gets one blank here, while the 8 of 395.8(k)(123) gets two. The
    // paragraph number is still padded to three places.
    QTest::newRow("paragraph straight after number") << "396.3(1)"
                                                     << "396. 3(  1)             ";
    // The blanks put in front of the 1 count towards the 24 characters, so the cut falls inside
    // "(xyz)".
    QTest::newRow("long section cut to 24") << "172.101(a)(1)(i)(A)(xyz)(99)"
                                            << "172.101(a)(  1)(i)(A)(xy";
    QTest::newRow("empty") << ""
                           << "                        ";
}

void TestReviewKeys::violationKeyStem() {
    QFETCH(QString, section);
    QFETCH(QString, stem);
    QCOMPARE(ViolationKeyStem(section), stem);
}

// The number after the stem takes two places, right-justified, which makes the whole key 26
// characters. Gaps are filled first: with 1, 2 and 4 held the answer is 3, and with 1 to 12 held
// it is 13.
void TestReviewKeys::violationKeyTakesFirstFreeNumber() {
    const QString stem = "391. 11(b)(  2)         ";
    QCOMPARE(MakeViolationKey("391.11(b)(2)", {}), stem + " 1");
    QSet<QString> held{stem + " 1", stem + " 2", stem + " 4"};
    QCOMPARE(MakeViolationKey("391.11(b)(2)", [&](const QString& k) { return held.contains(k); }),
             stem + " 3");
    for (int n = 1; n <= 12; ++n) held.insert(stem + QString::number(n).rightJustified(2, ' '));
    QCOMPARE(MakeViolationKey("391.11(b)(2)", [&](const QString& k) { return held.contains(k); }),
             stem + "13");
}

void TestReviewKeys::violationKeyRefusesWhenNumbersRunOut() {
    try {
        // Every number is reported as taken, so the search has to end by itself after 99. Number
        // 100 would need a third place and make the key 27 characters long.
        MakeViolationKey("392.2", [](const QString&) { return true; });
        QFAIL("a 27-character key was made");
    } catch (const RavloError& e) {
        QCOMPARE(e.message(),
                 "No violation key is left for section 392.2: the numbers 1 to 99 are all in use.");
    }
}

void TestReviewKeys::violationKeyLooksInEveryList() {
    TestDb t;
    Database& db = t.db();
    const QString stem = "392.  2                 ";
    // Clears the sections used below so that the numbers start from a known state. The blank after
    // "392.  2" in the pattern keeps the rows of section 392.20 and its like.
    for (const char* table : {"VIOLUS", "VIOLST", "VIOLCM", "VIOLDATA"})
        db.execute(QString("delete from %1 where VKEY starting with '392.  2 ' "
                           "or VKEY starting with '382.301(' or VKEY starting with '391. 11('")
                       .arg(table));
    // Each of the four tables holds a different number, so 5 is the answer only when all of them
    // are searched. If one were skipped, its number would be handed out again.
    db.execute("insert into VIOLUS (VKEY) values (:K)", {{"K", stem + " 1"}});
    db.execute("insert into VIOLST (VKEY, STATE) values (:K, 'MD')", {{"K", stem + " 2"}});
    db.execute("insert into VIOLCM (VKEY) values (:K)", {{"K", stem + " 3"}});
    db.execute("insert into VIOLDATA (REVKEY, VKEY) values ('R', :K)", {{"K", stem + " 4"}});
    // Another section's key and a key differing only in case take nothing.
    db.execute("insert into VIOLUS (VKEY) values (:K)", {{"K", "392.  20                 5"}});
    db.execute("insert into VIOLUS (VKEY) values (:K)", {{"K", "382.301(A)               1"}});
    QCOMPARE(MakeViolationKey(db, "392.2"), stem + " 5");
    QCOMPARE(MakeViolationKey(db, "382.301(a)"), "382.301(a)               1");
    QCOMPARE(MakeViolationKey(db, "391.11(b)(2)"), "391. 11(b)(  2)          1");
}

// includeScr is both input and output: "0" or "1" is kept, and a blank one is decided during the
// call. The "parts" column is the expected list and "decided" the value expected in includeScr
// afterwards.
void TestReviewKeys::reviewParts_data() {
    QTest::addColumn<QString>("revType");
    QTest::addColumn<QString>("revType2");
    QTest::addColumn<QString>("includeScr");
    QTest::addColumn<QString>("rowIncludeScr");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("decided");
    const QStringList base{"Part A", "Part B", "RCMD", "Part C"};
    const QStringList withScr{"Part A", "Part B", "SCR", "RCMD", "Part C"};
    // The caller's "0" wins over the "1" of the row, which is consulted only when includeScr is
    // blank.
    QTest::newRow("C without SCR") << "C"
                                   << ""
                                   << "0"
                                   << "1" << base << "0";
    QTest::newRow("C with SCR") << "C"
                                << ""
                                << "1"
                                << "" << withScr << "1";
    QTest::newRow("C decided from row") << "C"
                                        << ""
                                        << ""
                                        << "1" << withScr << "1";
    QTest::newRow("C decided without row") << "C"
                                           << ""
                                           << ""
                                           << "" << base << "0";
    // SCR is listed for this type although the flag stays "0", so the flag alone does not tell
    // whether the part is present. Type N with sub-type S behaves the same way.
    QTest::newRow("K always SCR") << "K"
                                  << ""
                                  << "0"
                                  << "0" << withScr << "0";
    // For this type a blank flag becomes "1" even though the row says "0".
    QTest::newRow("J decided") << "J"
                               << ""
                               << ""
                               << "0" << withScr << "1";
    QTest::newRow("N special S") << "N"
                                 << "S"
                                 << "0"
                                 << "" << withScr << "0";
    QTest::newRow("N other sub-type") << "N"
                                      << "3"
                                      << "0"
                                      << "" << base << "0";
    QTest::newRow("H") << "H"
                       << ""
                       << "0"
                       << "" << base << "0";
    QTest::newRow("Z") << "Z"
                       << ""
                       << "0"
                       << "" << base << "0";
    QTest::newRow("A") << "A"
                       << "N"
                       << "0"
                       << "" << base << "0";
    QTest::newRow("A with SCR") << "A"
                                << "N"
                                << "1"
                                << "" << withScr << "1";
    QTest::newRow("F") << "F"
                       << ""
                       << "0"
                       << "" << QStringList(base) + QStringList{"CTFR"} << "0";
    QTest::newRow("G with SCR") << "G"
                                << ""
                                << "1"
                                << "" << QStringList(withScr) + QStringList{"CTFR"} << "1";
    QTest::newRow("I with SCR") << "I"
                                << ""
                                << "1"
                                << "" << QStringList{"SCR", "Inactivation Request"} << "1";
    QTest::newRow("I without SCR") << "I"
                                   << ""
                                   << "0"
                                   << "" << QStringList{"Inactivation Request"} << "0";
    // Without a type there are no parts, but the flag is still settled from the row, so callers
    // can rely on it being filled.
    QTest::newRow("no type, still decided") << ""
                                            << ""
                                            << ""
                                            << "1" << QStringList{} << "1";
}

void TestReviewKeys::reviewParts() {
    QFETCH(QString, revType);
    QFETCH(QString, revType2);
    QFETCH(QString, includeScr);
    QFETCH(QString, rowIncludeScr);
    QFETCH(QStringList, parts);
    QFETCH(QString, decided);
    // This call must come before the comparison of includeScr, because it changes that local copy.
    QCOMPARE(GetReviewParts(revType, revType2, includeScr, rowIncludeScr), parts);
    QCOMPARE(includeScr, decided);
}

void TestReviewKeys::carrierName_data() {
    QTest::addColumn<QString>("dba");
    QTest::addColumn<QString>("legal");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("name");
    const QString longLegal = "ACME INTERSTATE TRUCKING AND WAREHOUSING CORPORATION OF AMERICA";
    QTest::newRow("legal only, cut") << "" << longLegal << 46 << longLegal.left(46);
    QTest::newRow("both") << "ACME"
                          << "JOHN SMITH" << 55 << "ACME (JOHN SMITH dba)";
    // The punctuation and "dba" around the legal name take seven characters. Of 20, ACME uses 4,
    // which leaves 9 for the legal name: "ACME INTE". The closing text is never what gets cut.
    QTest::newRow("legal cut to fit") << "ACME" << longLegal << 20 << "ACME (ACME INTE dba)";
    // 44 + 7 + 4 is exactly 55, so JOHN fits whole. With 45 only three places would remain, and
    // the legal name is dropped altogether instead of being cut to "JOH".
    QTest::newRow("dba at the limit")
        << QString(44, 'D') << "JOHN" << 55 << QString(44, 'D') + " (JOHN dba)";
    QTest::newRow("dba too long, cut") << QString(60, 'D') << "JOHN" << 55 << QString(55, 'D');
    QTest::newRow("dba just too long") << QString(45, 'D') << "JOHN" << 55 << QString(45, 'D');
}

void TestReviewKeys::carrierName() {
    QFETCH(QString, dba);
    QFETCH(QString, legal);
    QFETCH(int, width);
    QFETCH(QString, name);
    QCOMPARE(FormatCarrierName(dba, legal, width), name);
}

void TestReviewKeys::operationTests_data() {
    QTest::addColumn<QString>("set");  // the operation columns holding "X"
    QTest::addColumn<bool>("hm");
    QTest::addColumn<bool>("hmCarrier");
    QTest::addColumn<bool>("hmShipper");
    QTest::addColumn<bool>("interstateCarrier");
    QTest::addColumn<bool>("interstate");
    QTest::newRow("none") << "" << false << false << false << false << false;
    QTest::newRow("CAROPER1") << "CAROPER1" << false << false << false << true << true;
    QTest::newRow("CAROPER2") << "CAROPER2" << true << true << false << false << false;
    QTest::newRow("CAROPER4") << "CAROPER4" << true << true << false << true << true;
    // A shipper operation can make the review interstate without making it an interstate carrier
    // review, which is why the last two columns differ here.
    QTest::newRow("SHPOPER1") << "SHPOPER1" << true << false << true << false << true;
    QTest::newRow("SHPOPER2") << "SHPOPER2" << true << false << true << false << false;
    QTest::newRow("intrastate both")
        << "CAROPER2,SHPOPER2" << true << true << true << false << false;
}

void TestReviewKeys::operationTests() {
    QFETCH(QString, set);
    QFETCH(bool, hm);
    QFETCH(bool, hmCarrier);
    QFETCH(bool, hmShipper);
    QFETCH(bool, interstateCarrier);
    QFETCH(bool, interstate);
    // Since this column is set in every row, the "none" case also shows that CAROPER3 on its own
    // answers false to all five questions.
    QVariantMap row{{"CAROPER3", "X"}};  // intrastate non-HM carrier counts for none
    // The column names are put in as lower case, so the rows expecting true also show that
    // fromValues finds them that way.
    for (const QString& c : set.split(',', Qt::SkipEmptyParts)) row[c.toLower()] = "X";
    const ReviewOperations ops = ReviewOperations::fromValues(row);
    QCOMPARE(HasHmOperation(ops), hm);
    QCOMPARE(IsHmCarrierReview(ops), hmCarrier);
    QCOMPARE(IsHmShipperReview(ops), hmShipper);
    QCOMPARE(IsInterstateCarrierReview(ops), interstateCarrier);
    QCOMPARE(HasInterstateOperation(ops), interstate);
}

void TestReviewKeys::operationsOfReviewRow() {
    TestDb t;
    Database& db = t.db();
    db.execute("insert into REVIEW (REVKEY, CAROPER2, SHPOPER1) values ('R1', 'X', 'X')");
    Table review(db, "REVIEW");
    review.open();
    QVERIFY(review.locate("REVKEY", "R1"));
    // The open dataset and the separate query by key must give the same operations for the same
    // row.
    for (const ReviewOperations& ops :
         {ReviewOperations::fromDataset(review), ReviewOperations::load(db, "R1")}) {
        QVERIFY(IsHmCarrierReview(ops) && IsHmShipperReview(ops) && HasInterstateOperation(ops));
        QVERIFY(!IsInterstateCarrierReview(ops));
    }
    // No review R9 was inserted; a missing row counts as one with no operations and raises no
    // error.
    QVERIFY(!HasHmOperation(ReviewOperations::load(db, "R9")));
}

void TestReviewKeys::reviewTypeDescription_data() {
    QTest::addColumn<QString>("revType");
    QTest::addColumn<QVariant>("revType2");
    QTest::addColumn<QString>("description");
    QTest::newRow("type and sub-type") << "A" << QVariant("N") << "Safety Audit - New Entrant";
    QTest::newRow("no sub-type") << "C" << QVariant() << "Compliance Review";
    QTest::newRow("unknown sub-type") << "C" << QVariant("Q") << "Compliance Review";
    QTest::newRow("unknown type") << "Q" << QVariant() << "";
}

void TestReviewKeys::reviewTypeDescription() {
    QFETCH(QString, revType);
    QFETCH(QVariant, revType2);
    QFETCH(QString, description);
    TestDb t;
    Database& db = t.db();
    // The lookup rows may already exist, hence update or insert. The blanks after "Safety Audit"
    // are there on purpose: the expected text has a single blank before the dash, so the
    // description must be trimmed before the sub-type is joined to it.
    db.execute(
        "update or insert into REVIEW_TYPES (KEYREVIEWTYPE, TYPEDESCRIPTION) "
        "values ('A', 'Safety Audit  ') matching (KEYREVIEWTYPE)");
    db.execute(
        "update or insert into REVIEW_TYPES (KEYREVIEWTYPE, TYPEDESCRIPTION) "
        "values ('C', 'Compliance Review') matching (KEYREVIEWTYPE)");
    db.execute(
        "update or insert into AUDIT_TYPES (KEYREVIEWTYPE, KEYAUDITTYPE, TYPEDESCRIPTION) "
        "values ('A', 'N', 'New Entrant') matching (KEYREVIEWTYPE, KEYAUDITTYPE)");
    db.execute(
        "insert into REVIEW (REVKEY, REVTYPE, REVTYPE2, NAME_, NAME_DBA) "
        "values ('K1', :T, :T2, 'JOHN SMITH', 'ACME')",
        {{"T", revType}, {"T2", revType2}});
    QCOMPARE(GetReviewTypeDescription(db, "K1"), description);
    // The quotes are part of the key's value, so no review matches. A review that is not found
    // gives this fixed text, whereas a review with an unknown type gives an empty description.
    QCOMPARE(GetReviewTypeDescription(db, "K1' or '1'='1"), "Review Type Not Set");
    QCOMPARE(GetReviewCaption(db, "K1", "ACME", "JOHN SMITH"),
             description + " - ACME (JOHN SMITH dba)");
}

void TestReviewKeys::removeHmRole() {
    TestDb t;
    Database& db = t.db();
    // The codes of R1 cover each case: C rows at both the first and last place of the walk, so a
    // deletion at either end is tried, an S row that must stay, and a B row that holds both roles.
    addHmRows(db, {"R11C", "R12S", "R13B", "R14C", "R21C"});
    Table ptaHm(db, "PTAHM");
    ptaHm.setIndexFieldNames("REVKEY;HMCODE");
    SetReviewFilter(db, "R1", {&ptaHm}, true);
    ptaHm.close();  // closed tables are opened for the walk, keeping their filter

    // A row holding only the given role is deleted, while B loses that role and keeps the other:
    // R13B becomes R13S. Removing S afterwards therefore deletes both rows that are left.
    RemoveHmRole(ptaHm, "C");
    QCOMPARE(ptaHm.recordCount(), 2);
    QCOMPARE(hmRows(db), QStringList({"R12S", "R13S", "R21C"}));  // R2 is left alone
    RemoveHmRole(ptaHm, "S");
    QVERIFY(ptaHm.isEmpty());
    QCOMPARE(hmRows(db), QStringList({"R21C"}));
}

namespace {
// A table that tells how many rows it fetched.
class HeldTable : public Table {
public:
    using Table::Table;
    // recordCount() could also be 2 if the whole table were read and then filtered in memory. This
    // count tells the two cases apart.
    int held() const { return storedRows().size(); }
};
}  // namespace

void TestReviewKeys::reviewFilterOpensAndCloses() {
    TestDb t;
    Database& db = t.db();
    addHmRows(db, {"R11C", "R12S", "R21B"});
    HeldTable ptaHm(db, "PTAHM");
    Table states(db, "STATES"), missing(db, "NO_SUCH_TABLE");
    ptaHm.setIndexFieldNames("REVKEY;HMCODE");

    // The table that cannot be opened and the null pointer each stand before a valid one, so the
    // later checks show that neither ends the loop. STATES is opened without a filter.
    SetReviewFilter(db, "R1", {&missing, &ptaHm, nullptr, &states}, true);
    QVERIFY(!missing.isActive());
    QCOMPARE(ptaHm.recordCount(), 2);
    QCOMPARE(ptaHm.held(), 2);  // only the review's rows were read
    QVERIFY(states.isActive() && !states.isFiltered());
    // The casts give the list one element type, which the loop over an initializer list needs. The
    // check includes the table that failed to open, whose controls must be enabled again as well.
    for (const Dataset* d : {static_cast<Dataset*>(&ptaHm), static_cast<Dataset*>(&states),
                             static_cast<Dataset*>(&missing)})
        QVERIFY(!d->controlsDisabled());

    // An open dataset being edited is posted before it follows the next review.
    ptaHm.edit();
    ptaHm.setValue("HMPACKAGE", "N");
    SetReviewFilter(db, "R2", {&ptaHm}, true);
    QCOMPARE(ptaHm.state(), Dataset::State::Browse);
    QCOMPARE(ptaHm.recordCount(), 1);
    QCOMPARE(ptaHm.held(), 1);
    QCOMPARE(db.value("select HMPACKAGE from PTAHM where REVKEY = 'R1' and HMCODE = '1'"), "N");

    // A key with a quote is a value like any other.
    SetReviewFilter(db, "R'1", {&ptaHm}, true);
    QVERIFY(ptaHm.isEmpty());

    // Without a key the rows are not filtered.
    SetReviewFilter(db, "", {&ptaHm}, true);
    // All three rows added at the top are back, those of both reviews.
    QCOMPARE(ptaHm.recordCount(), 3);

    // Closing posts pending edits and drops the filter.
    SetReviewFilter(db, "R1", {&ptaHm}, true);
    ptaHm.edit();
    ptaHm.setValue("HMPACKAGE", "A");
    SetReviewFilter(db, "R1", {&ptaHm}, false);
    QVERIFY(!ptaHm.isActive() && !ptaHm.isFiltered());
    QCOMPARE(db.value("select HMPACKAGE from PTAHM where REVKEY = 'R1' and HMCODE = '1'"), "A");

    // Controls the caller disabled stay disabled.
    ptaHm.disableControls();
    // The disabling is counted: the filter call may undo only its own, and the caller's remains
    // until enableControls() below.
    SetReviewFilter(db, "R1", {&ptaHm}, true);
    QVERIFY(ptaHm.controlsDisabled());
    ptaHm.enableControls();
}

void TestReviewKeys::stampTranDate() {
    TestDb t;
    Database& db = t.db();
    db.execute("insert into REVIEW (REVKEY) values ('R1')");
    Table review(db, "REVIEW");
    review.open();
    // Stamping a row that is only being browsed puts it in edit state and leaves it there. The
    // caller must post, or the date is not stored.
    StampTranDate(&review, QDate(2026, 3, 4));
    QCOMPARE(review.state(), Dataset::State::Edit);
    review.post();
    QCOMPARE(db.value("select TRANDATE from REVIEW where REVKEY = 'R1'"),
             QDateTime(QDate(2026, 3, 4), QTime(0, 0)));

    review.append();  // a row being inserted stays in insert state
    review.setValue("REVKEY", "R2");
    StampTranDate(&review, QDate(2026, 3, 5));
    QCOMPARE(review.state(), Dataset::State::Insert);
    review.post();
    QCOMPARE(db.value("select TRANDATE from REVIEW where REVKEY = 'R2'"),
             QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    StampTranDate(nullptr);  // nothing happens
}

void TestReviewKeys::spellCheckMapping() {
    TestDb t;
    Database& db = t.db();
    db.execute("delete from SPELL_CHECK");
    db.execute(
        "insert into SPELL_CHECK (TABLENAME, COLUMNNAME, FILTERVALUE, REVIEWPART) "
        "values ('NOTE', 'MEMO', 'PA', 'Part A')");
    db.execute(
        "insert into SPELL_CHECK (TABLENAME, COLUMNNAME, FILTERVALUE, REVIEWPART) "
        "values ('NOTE', 'MEMO', 'DL', null)");
    // Three answers have to be kept apart: the mapped part, empty text when the row exists but its
    // part is null, and a single blank when the code is not in the table. In the other direction
    // an unknown part gives empty text.
    QCOMPARE(GetSpellCheckPart(db, "PA"), "Part A");
    QCOMPARE(GetSpellCheckPart(db, "DL"), "");
    QCOMPARE(GetSpellCheckPart(db, "ZZ"), " ");
    QCOMPARE(GetSpellCheckFilter(db, "Part A"), "PA");
    QCOMPARE(GetSpellCheckFilter(db, "Part Q"), "");
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestReviewKeys)
#include "tst_reviewkeys.moc"
