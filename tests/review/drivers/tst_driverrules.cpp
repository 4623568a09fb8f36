/*
 * Checks five groups of driver rules with plain values: the next free key, employment on a date,
 * refusal of a record, a value settled after saving and the reading of flags. The tests come in
 * pairs: a _data method fills a table, and QtTest runs the method of the same name once for each
 * row, which fetches the columns by name and compares the results. A column's name and type must
 * therefore agree in both halves. Today's date is passed in as a value, so the outcome does not
 * depend on the day of the run.
 */
#include <QTest>

#include "review/drivers/DriverRules.h"

// The driver rules without windows or database, as tables of cases.
class TestDriverRules : public QObject {
    Q_OBJECT
private slots:
    void nextDriverKey_data();
    void nextDriverKey();
    void employedOn_data();
    void employedOn();
    void checkDriverRecord_data();
    void checkDriverRecord();
    void sfAfterSave_data();
    void sfAfterSave();
    void flags_data();
    void flags();
};

// The next key is one above the highest digit-only key that sorts below "1000" as text, written
// with five digits. For 00001 and 00007 that is 7 + 1, so 00008. Where no key counts, numbering
// starts at 00001.
void TestDriverRules::nextDriverKey_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("next");
    QTest::newRow("first driver") << QStringList{} << "00001";
    QTest::newRow("after 00007") << QStringList{"00001", "00007"} << "00008";
    // Both 12345 and 2000 sort above "1000" as text, so 00003 stays the highest and 3 + 1 gives
    // 00004.
    QTest::newRow("profile keys ignored") << QStringList{"00003", "12345", "2000"} << "00004";
    QTest::newRow("short key 1 counts") << QStringList{"1"} << "00002";
    // "999" sorts after "1000" as text, so it is no number of this program.
    QTest::newRow("999 sorts above 1000") << QStringList{"999"} << "00001";
    // "0-5" and " 7" sort below "1000" but hold a character that is no digit, so the text order
    // alone would not keep them out.
    QTest::newRow("non-digit keys ignored") << QStringList{"A12", "0-5", " 7", "00002"} << "00003";
    QTest::newRow("5 sorts above 1000") << QStringList{"00002", "5"} << "00003";
    // 09999 is the highest key that counts, since 10000 sorts after "1000". The search starts at
    // 10000, finds it and 10001 taken and ends at 10002.
    QTest::newRow("key in use skipped") << QStringList{"09999", "10000", "10001"} << "10002";
    QTest::newRow("hundreds") << QStringList{"00998", "00999"} << "01000";
}

void TestDriverRules::nextDriverKey() {
    QFETCH(QStringList, keys);
    QFETCH(QString, next);
    QCOMPARE(drivers::NextDriverKey(keys), next);
}

// The leave day itself still counts as employed; the days after it do not, until a rehire. A
// default QDate stands for a date not entered.
void TestDriverRules::employedOn_data() {
    QTest::addColumn<QDate>("hire");
    QTest::addColumn<QDate>("leave");
    QTest::addColumn<QDate>("rehire");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("employed");
    const QDate mar1(2024, 3, 1), jun1(2024, 6, 1), jul1(2024, 7, 1);
    const QDate may15(2024, 5, 15), jul15(2024, 7, 15);
    QTest::newRow("before leave") << mar1 << jun1 << QDate() << may15 << true;
    QTest::newRow("on leave day") << mar1 << jun1 << QDate() << jun1 << true;
    QTest::newRow("after leave") << mar1 << jun1 << QDate() << jul15 << false;
    QTest::newRow("rehired") << mar1 << jun1 << jul1 << jul15 << true;
    // 20 June lies after the leave on 1 June and before the rehire on 1 July, so a later rehire
    // must not fill the gap.
    QTest::newRow("between leave and rehire")
        << mar1 << jun1 << jul1 << QDate(2024, 6, 20) << false;
    QTest::newRow("before hire") << mar1 << QDate() << QDate() << QDate(2024, 2, 1) << false;
    QTest::newRow("no hire date") << QDate() << QDate() << QDate() << may15 << false;
    QTest::newRow("still employed") << mar1 << QDate() << QDate() << may15 << true;
    // Today is 2024-08-01 in every row.
    QTest::newRow("future date") << mar1 << QDate() << QDate() << QDate(2024, 9, 1) << false;
    QTest::newRow("rehired, future") << mar1 << jun1 << jul1 << QDate(2024, 9, 1) << false;
}

void TestDriverRules::employedOn() {
    QFETCH(QDate, hire);
    QFETCH(QDate, leave);
    QFETCH(QDate, rehire);
    QFETCH(QDate, date);
    QFETCH(bool, employed);
    // The last argument is today. The two future rows of the table hang on this date.
    QCOMPARE(drivers::EmployedOn(hire, leave, rehire, date, QDate(2024, 8, 1)), employed);
}

// An accepted record gives an empty message and an empty field name; a refused one gives the text
// and the field it concerns.
void TestDriverRules::checkDriverRecord_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QDate>("hire");
    QTest::addColumn<QDate>("leave");
    QTest::addColumn<QDate>("rehire");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    // This must stay the date that checkDriverRecord passes in. With an earlier one there, the row
    // "today allowed" would be refused as a future date.
    const QDate today(2024, 8, 1), d1(2020, 1, 1), d2(2021, 1, 1), d3(2022, 1, 1);
    const QDate tomorrow = today.addDays(1);
    const QString future = "No future dates allowed.";
    const QString left = "Date Left must be after Date Hired.";
    const QString rehired = "Date Rehired must be after Date Left.";
    QTest::newRow("all set") << "A"
                             << "B" << d1 << d2 << d3 << ""
                             << "";
    QTest::newRow("no dates") << "A"
                              << "B" << QDate() << QDate() << QDate() << ""
                              << "";
    // A single blank counts as no first name, just as an empty text does for the last name.
    QTest::newRow("first name") << " "
                                << "B" << d1 << QDate() << QDate()
                                << "Driver First name is required."
                                << "FNAME";
    QTest::newRow("last name") << "A"
                               << "" << d1 << QDate() << QDate() << "Driver Last name is required."
                               << "LNAME";
    QTest::newRow("today allowed") << "A"
                                   << "B" << today << QDate() << QDate() << ""
                                   << "";
    QTest::newRow("future hire") << "A"
                                 << "B" << tomorrow << QDate() << QDate() << future << "HIREDATE";
    // The leave comes after the hire here, so the order is right and the future date alone is
    // refused.
    QTest::newRow("future leave") << "A"
                                  << "B" << d1 << tomorrow << QDate() << future << "LEAVEDATE";
    QTest::newRow("future rehire") << "A"
                                   << "B" << d1 << d2 << tomorrow << future << "REHIRE";
    QTest::newRow("leave before hire") << "A"
                                       << "B" << d2 << d1 << QDate() << left << "LEAVEDATE";
    // A leave date needs a hire date to follow. Without one the refusal is the same as for a wrong
    // order, and it names the leave date, not the empty field.
    QTest::newRow("leave without hire") << "A"
                                        << "B" << QDate() << d1 << QDate() << left << "LEAVEDATE";
    // Equal dates pass: the order is refused when the later event has the earlier date.
    QTest::newRow("equal hire and leave") << "A"
                                          << "B" << d1 << d1 << QDate() << ""
                                          << "";
    QTest::newRow("rehire before leave") << "A"
                                         << "B" << d1 << d3 << d2 << rehired << "REHIRE";
    QTest::newRow("rehire without leave") << "A"
                                          << "B" << d1 << QDate() << d2 << rehired << "REHIRE";
    QTest::newRow("equal leave and rehire") << "A"
                                            << "B" << d1 << d2 << d2 << ""
                                            << "";
}

void TestDriverRules::checkDriverRecord() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QDate, hire);
    QFETCH(QDate, leave);
    QFETCH(QDate, rehire);
    QFETCH(QString, message);
    QFETCH(QString, field);
    const drivers::DateRefusal r =
        drivers::CheckDriverRecord(first, last, hire, leave, rehire, QDate(2024, 8, 1));
    QCOMPARE(r.message, message);
    QCOMPARE(r.field, field);
}

// A null value becomes "S" when the intrastate flag is "T" and otherwise stays null. A value
// already there is kept whatever the flag says.
void TestDriverRules::sfAfterSave_data() {
    QTest::addColumn<QVariant>("sf");
    QTest::addColumn<QString>("intrastate");
    QTest::addColumn<QVariant>("result");
    QTest::newRow("null, intrastate") << QVariant() << "T" << QVariant("S");
    QTest::newRow("null, interstate") << QVariant() << "F" << QVariant();
    QTest::newRow("federal kept") << QVariant("F") << "T" << QVariant("F");
    QTest::newRow("state kept") << QVariant("S") << "F" << QVariant("S");
}

void TestDriverRules::sfAfterSave() {
    QFETCH(QVariant, sf);
    QFETCH(QString, intrastate);
    QFETCH(QVariant, result);
    QCOMPARE(drivers::SfAfterSave(sf, intrastate), result);
}

// Being set and showing a mark are two questions: "Y" counts as set but shows no mark, while "T"
// and "1" do both. Case matters, so "t" does neither.
void TestDriverRules::flags_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("set");
    QTest::addColumn<bool>("mark");
    QTest::newRow("T") << "T" << true << true;
    QTest::newRow("1") << "1" << true << true;
    QTest::newRow("Y") << "Y" << true << false;
    QTest::newRow("F") << "F" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("lower t") << "t" << false << false;
}

void TestDriverRules::flags() {
    QFETCH(QString, flag);
    QFETCH(bool, set);
    QFETCH(bool, mark);
    QCOMPARE(drivers::IsFlagSet(flag), set);
    QCOMPARE(drivers::ShowsCheckMark(flag), mark);
}

// This main creates no application object, as these rules need neither widgets nor an event loop.
// The moc output is included after it because a class with Q_OBJECT is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestDriverRules)
#include "tst_driverrules.moc"
