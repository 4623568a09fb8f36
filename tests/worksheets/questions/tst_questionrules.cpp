/*
 * Checks the rules behind question panels, answer lists, dates, categories and numeric keys by
 * calling plain functions with fixed inputs, so no form or database is involved. The table-driven
 * tests build rows of inputs and expected results, then a matching function runs once per row and
 * compares. Question rules come from the questions namespace, while categories, trip dates and key
 * numbering are called through dq. The tests share no members, so each can run alone or in another
 * order.
 */
#include <QTest>

#include "worksheets/dq/DQRules.h"
#include "worksheets/questions/QuestionRules.h"

using namespace questions;

// Qt Test finds the private slots by reflection and, before a slot such as arrange(), calls the
// one with the same name plus _data. The pairing is by name only, so both must be renamed
// together. keys() has no table and runs once.
class TestQuestionRules : public QObject {
    Q_OBJECT
private slots:
    void arrange_data();
    void arrange();
    void filter_data();
    void filter();
    void itemText_data();
    void itemText();
    void states_data();
    void states();
    void additionalAnswer_data();
    void additionalAnswer();
    void categories_data();
    void categories();
    void tripDate_data();
    void tripDate();
    void keys();
};

void TestQuestionRules::arrange_data() {
    // QFETCH looks columns up by this name and exact type, so a change here must be repeated in
    // arrange().
    QTest::addColumn<QStringList>("sequences");
    QTest::addColumn<QList<int>>("order");
    // The result lists input indexes in display order: 7 is at index 2, 12 at 3, 999 at 1 and 1000
    // at 0. A text sort would put "1000" first.
    QTest::newRow("numbers, not text")
        << QStringList{"1000", "999", "7", "12"} << QList<int>{2, 3, 1, 0};
    // The sort must be stable: the two "2" entries keep indexes 0 and 2 in that order, behind the
    // "1".
    QTest::newRow("equal keep list order") << QStringList{"2", "1", "2"} << QList<int>{1, 0, 2};
    QTest::newRow("empty and junk first") << QStringList{"3", "", "x"} << QList<int>{1, 2, 0};
    QTest::newRow("no panels") << QStringList{} << QList<int>{};
}

void TestQuestionRules::arrange() {
    QFETCH(QStringList, sequences);
    QFETCH(QList<int>, order);
    QCOMPARE(ArrangeOrder(sequences), order);
}

void TestQuestionRules::filter_data() {
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<QList<bool>>("visible");
    const QStringList panels{"Medical", "License", "medical", ""};
    Q_UNUSED(panels);
    // A list holding one empty string means no filter, unlike the empty list in the last row,
    // which hides every panel.
    QTest::newRow("empty value shows all")
        << QStringList{""} << QList<bool>{true, true, true, true};
    QTest::newRow("exact, case-sensitive")
        << QStringList{"Medical"} << QList<bool>{true, false, false, false};
    QTest::newRow("several unite")
        << QStringList{"Medical", "License"} << QList<bool>{true, true, false, false};
    QTest::newRow("nothing matches")
        << QStringList{"Annual"} << QList<bool>{false, false, false, false};
    QTest::newRow("no values") << QStringList{} << QList<bool>{false, false, false, false};
}

void TestQuestionRules::filter() {
    QFETCH(QStringList, filter);
    QFETCH(QList<bool>, visible);
    // Each expected flag belongs to the panel at the same position in this literal, so the two
    // must change together.
    QCOMPARE(FilterVisibility({"Medical", "License", "medical", ""}, filter), visible);
}

void TestQuestionRules::itemText_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("vkey");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("excluded");
    // The key loses its final character and the padding before it, and what remains goes in
    // brackets after the description.
    QTest::newRow("violation") << "Missing"
                               << "391. 45(a)               1"
                               << "Missing [391. 45(a)]" << false;
    QTest::newRow("no key") << "In file"
                            << ""
                            << "In file" << false;
    // Once the final character is dropped from "1" no key text is left, so no empty brackets are
    // added.
    QTest::newRow("letter only") << "Odd"
                                 << "1"
                                 << "Odd" << false;
    QTest::newRow("OTHER left out") << "OTHER"
                                    << ""
                                    << "OTHER" << true;
    QTest::newRow("other any case") << "oThEr"
                                    << ""
                                    << "oThEr" << true;
    // Exclusion needs the whole description to be "other" in any case; a longer text that merely
    // starts with it stays in the list.
    QTest::newRow("longer other kept") << "Other violation"
                                       << ""
                                       << "Other violation" << false;
}

void TestQuestionRules::itemText() {
    QFETCH(QString, description);
    QFETCH(QString, vkey);
    QFETCH(QString, text);
    QFETCH(bool, excluded);
    QCOMPARE(AnswerItemText(description, vkey), text);
    QCOMPARE(ExcludedFromDqList(description), excluded);
}

void TestQuestionRules::states_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("vkey");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("state");
    QTest::addColumn<QList<bool>>(
        "look");  // expanded, other shown, viol shown, other on, viol on, colour
    const QString k = "391. 45(a)               1";
    QTest::newRow("plain") << "In file" << true << "" << false << int(AnswerState::Plain)
                           << QList<bool>{false, false, false, true, true, false};
    // With no selection the state is Plain, and the look equals that of an ordinary answer.
    QTest::newRow("nothing selected") << "" << false << "" << false << int(AnswerState::Plain)
                                      << QList<bool>{false, false, false, true, true, false};
    QTest::newRow("violation") << "Missing [391. 45(a)]" << true << k << false
                               << int(AnswerState::Violation)
                               << QList<bool>{true, false, true, true, true, true};
    // The text is tested before the key: this answer has a violation key, yet its leading "Other"
    // decides the state. Here a longer text counts, unlike in the exclusion rule.
    QTest::newRow("other beats its key")
        << "Other violation [391. 45(a)]" << true << k << false << int(AnswerState::Other)
        << QList<bool>{true, true, false, true, true, true};
    // Keeping a plain panel expanded shows the violation part but disables both inputs. When
    // collapsed, both enabled flags are true instead.
    QTest::newRow("plain kept expanded")
        << "In file" << true << "" << true << int(AnswerState::Plain)
        << QList<bool>{true, false, true, false, false, false};
    QTest::newRow("other kept expanded") << "other" << true << "" << true << int(AnswerState::Other)
                                         << QList<bool>{true, true, false, true, false, true};
    QTest::newRow("violation kept expanded")
        << "Missing" << true << k << true << int(AnswerState::Violation)
        << QList<bool>{true, false, true, false, true, true};
}

void TestQuestionRules::states() {
    QFETCH(QString, text);
    QFETCH(bool, selected);
    QFETCH(QString, vkey);
    QFETCH(bool, keep);
    QFETCH(int, state);
    QFETCH(QList<bool>, look);
    const AnswerState s = StateOf(text, selected, vkey);
    QCOMPARE(int(s), state);
    const PanelLook l = LookFor(s, keep, PanelLook{});
    // The order must follow the "look" column. The outer parentheses are needed because the
    // preprocessor would otherwise split the braced list at its commas into extra macro arguments.
    QCOMPARE((QList<bool>{l.expanded, l.otherVisible, l.violationVisible, l.otherEnabled,
                          l.violationEnabled, l.highlighted}),
             look);
}

void TestQuestionRules::additionalAnswer_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDate>("date");
    QTest::newRow("written form") << "03/31/2024" << QDate(2024, 3, 31);
    QTest::newRow("older date-and-time text") << "3/31/2024 12:00:00 AM" << QDate(2024, 3, 31);
    QTest::newRow("older short") << "3/5/2024" << QDate(2024, 3, 5);
    QTest::newRow("iso") << "2024-03-31" << QDate(2024, 3, 31);
    // Empty and unreadable text both give an invalid QDate, which compares equal to a default one.
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("junk") << "soon" << QDate();
}

void TestQuestionRules::additionalAnswer() {
    QFETCH(QString, stored);
    QFETCH(QDate, date);
    QCOMPARE(ReadAdditionalAnswer(stored), date);
    // Writing a date and reading it back must return the same day; invalid dates have no such
    // round trip.
    if (date.isValid())
        QCOMPARE(ReadAdditionalAnswer(AdditionalAnswerText(date)), date);
    QCOMPARE(AdditionalAnswerText(QDate(2024, 3, 5)), QString("03/05/2024"));
    // An input mask left blank still holds its slashes, and that must count as no date.
    QVERIFY(!MaskedDate("  /  /    ").isValid());
}

void TestQuestionRules::categories_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("employment");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<bool>("changes");
    const QStringList r{"General", "Medical", "License", "Hire Related", "Annual"};
    QTest::newRow("C") << "C"
                       << "Multi-employer driver"
                       << QStringList{"Medical", "License", "Multi-Employer only"} << true;
    QTest::newRow("F") << "F"
                       << "Farm Vehicle driver" << QStringList{"Medical", "License"} << true;
    QTest::newRow("O never Medical")
        << "O"
        << "Furnished by other motor carrier" << QStringList{"License", "Other"} << true;
    QTest::newRow("R") << "R"
                       << "Single-employer driver" << r << true;
    // An empty type gets the same categories as R, but its employment text differs.
    QTest::newRow("empty as R") << ""
                                << "Not Set" << r << true;
    // Only the first character decides, so "Ox" behaves as "O".
    QTest::newRow("first character")
        << "Ox"
        << "Furnished by other motor carrier" << QStringList{"License", "Other"} << true;
    // An unknown type returns no value at all, which is distinct from an empty category list, so
    // the list is not dereferenced below.
    QTest::newRow("other type") << "X"
                                << "" << QStringList{} << false;
}

void TestQuestionRules::categories() {
    QFETCH(QString, type);
    QFETCH(QString, employment);
    QFETCH(QStringList, categories);
    QFETCH(bool, changes);
    QCOMPARE(dq::EmploymentTypeText(type), employment);
    const auto list = dq::CategoriesFor(type);
    QCOMPARE(list.has_value(), changes);
    if (list)
        QCOMPARE(*list, categories);
}

void TestQuestionRules::tripDate_data() {
    QTest::addColumn<QDate>("trip");
    QTest::addColumn<QDate>("hire");
    QTest::addColumn<QDate>("result");
    QTest::addColumn<QString>("warning");
    // This fixed day must equal the one passed to CheckTripDate in tripDate(), or the future rows
    // lose their meaning.
    const QDate today(2026, 6, 15), hire(2024, 1, 10);
    QTest::newRow("future becomes today")
        << today.addDays(1) << hire << today << "Trip date cannot be in the future.";
    QTest::newRow("today passes") << today << hire << today << "";
    // One day early, 2024-01-09, is moved up to the hire date 2024-01-10 with a warning; the hire
    // day itself passes unchanged.
    QTest::newRow("before hire becomes hire")
        << hire.addDays(-1) << hire << hire << "Trip date must be after drivers date of hire.";
    QTest::newRow("hire day passes") << hire << hire << hire << "";
    // An invalid hire date switches the lower limit off, so even a 1990 trip is kept.
    QTest::newRow("no hire date") << QDate(1990, 1, 1) << QDate() << QDate(1990, 1, 1) << "";
}

void TestQuestionRules::tripDate() {
    QFETCH(QDate, trip);
    QFETCH(QDate, hire);
    QFETCH(QDate, result);
    QFETCH(QString, warning);
    const dq::TripDateCheck c = dq::CheckTripDate(trip, QDate(2026, 6, 15), hire);
    QCOMPARE(c.date, result);
    QCOMPARE(c.warning, warning);
}

void TestQuestionRules::keys() {
    QCOMPARE(dq::NextQuestionKey({}).key, QString("001"));
    // The highest number plus one is used, so the gap at 002 stays unfilled and "x" is ignored.
    QCOMPARE(dq::NextQuestionKey({"001", "003", "x"}).key, QString("004"));  // after a deletion
    QCOMPARE(dq::NextQuestionKey({"9", "10"}).key, QString("011"));          // numeric, not text
    QVERIFY(!dq::NextQuestionKey({"999"}).refusal.isEmpty());
    QCOMPARE(dq::NextAnswerCode({}).key, QString("01"));
    QCOMPARE(dq::NextAnswerCode({"01", "03"}).key,
             QString("04"));  // highest + 1, never a reused code
    // Two digits end at 99, so the caller gets an empty key together with a refusal text, not a
    // wrapped or longer code.
    QVERIFY(dq::NextAnswerCode({"99"}).key.isEmpty());
    QVERIFY(!dq::NextAnswerCode({"99"}).refusal.isEmpty());
    QCOMPARE(dq::NextAnswerListKey({"007", "012"}).key, QString("013"));
    QVERIFY(!dq::NextAnswerListKey({"999"}).refusal.isEmpty());
    QVERIFY(dq::IsFlagSet("1") && dq::IsFlagSet("Y") && dq::IsFlagSet("T") && !dq::IsFlagSet("F"));
}

// Supplies main() for this test class. The moc output is included after it because a Q_OBJECT
// class defined in a .cpp file has no header for moc to process.
QTEST_MAIN(TestQuestionRules)
#include "tst_questionrules.moc"
