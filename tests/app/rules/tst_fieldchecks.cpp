/*
 * Checks the rules for single input fields: digits, phone numbers, investigator codes, permitted
 * characters, section numbers, postal codes and times. Most tests are tables in which a row gives
 * the input and the expected verdict, often with the exact message the user would see. The checks
 * that need stored data get it from a TestDb or a temporary Ravlo.ini set up inside the test, so
 * the tests share no members. Section numbers are tested twice, first with an in-memory lookup for
 * the rules and then against the SECTCHK table.
 */
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "TestDb.h"
#include "app/rules/FieldChecks.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"

// Holds no state of its own. A test that needs a database, a folder or an edit box creates it
// locally, and it is gone when the test returns.
class TestFieldChecks : public QObject {
    Q_OBJECT
private slots:
    void digitsOnly_data();
    void digitsOnly();
    void digitsMinLength_data();
    void digitsMinLength();
    void phoneNumber_data();
    void phoneNumber();
    void siCodeAndStates();
    void allowedChars_data();
    void allowedChars();
    void allowedCharsReadsProgramSettings();
    void sectionNumber_data();
    void sectionNumber();
    void sectionNumberUsesSectChk();
    void zipCode_data();
    void zipCode();
    void timeText_data();
    void timeText();
    void zipEditLength_data();
    void zipEditLength();
};

// Text without characters passes, so a required field needs a separate check.
void TestFieldChecks::digitsOnly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("digits") << "0123456789" << true << "";
    // Both a and b are wrong, but the message names only the first. CheckAllowedChars() does the
    // opposite and names the last.
    QTest::newRow("first offender named") << "12a4b" << false << "a not allowed.";
    // The offending blank is itself put into the message, which therefore begins with two blanks.
    QTest::newRow("blank") << " 12" << false << "  not allowed.";
}

void TestFieldChecks::digitsOnly() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    // Filled beforehand to prove that the check clears the message on success and does not leave
    // an old one standing.
    QString out = "stale";
    QCOMPARE(CheckDigitsOnly(text, out), ok);
    QCOMPARE(out, message);
}

// The length is a minimum, so ten digits pass for 9. The rows with a letter and a dash are nine
// characters long as well, which shows that they fail for the character and not for the length.
void TestFieldChecks::digitsMinLength_data() {
    QTest::addColumn<int>("minLength");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("exact") << 9 << "123456789" << true;
    QTest::newRow("longer") << 9 << "1234567890" << true;
    QTest::newRow("short") << 9 << "12345678" << false;
    QTest::newRow("letter") << 9 << "12345678X" << false;
    QTest::newRow("dash") << 9 << "12-345678" << false;
}

void TestFieldChecks::digitsMinLength() {
    QFETCH(int, minLength);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QCOMPARE(IsDigitsMinLength(minLength, text), ok);
}

// Rows give two results: whether the number is valid, and whether it counts as empty. The caller
// can then tell a missing number from a wrong one.
void TestFieldChecks::phoneNumber_data() {
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("country");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("empty");
    QTest::newRow("US formatted") << "(555) 123-4567"
                                  << "US" << true << false;
    // The US check looks at the digits and passes over the signs: this has eleven with the country
    // code, while 555-1234 has seven and fails.
    QTest::newRow("US with country code") << "+1 555 123 4567"
                                          << "US" << true << false;
    QTest::newRow("US too short") << "555-1234"
                                  << "US" << false << false;
    QTest::newRow("US empty") << ""
                              << "US" << false << true;
    // Text without a single digit counts as empty for the US, even though characters were typed.
    QTest::newRow("US no digits") << "n/a"
                                  << "US" << false << true;
    QTest::newRow("CA formatted") << "(555) 123-4567"
                                  << "CA" << true << false;
    // Canada sets no ten-digit minimum, so seven digits pass. It is stricter about signs, though:
    // the plus sign accepted for the US fails in the next row.
    QTest::newRow("CA short is fine") << "555-1234"
                                      << "CA" << true << false;
    QTest::newRow("CA plus sign") << "+1 555 1234"
                                  << "CA" << false << false;
    QTest::newRow("MX period") << "555.1234"
                               << "MX" << false << false;
    QTest::newRow("no country, empty") << ""
                                       << "" << true << true;
}

void TestFieldChecks::phoneNumber() {
    QFETCH(QString, phone);
    QFETCH(QString, country);
    QFETCH(bool, ok);
    QFETCH(bool, empty);
    // Starts as the opposite of the expected value, so the test fails if the function does not set
    // it.
    bool isEmpty = !empty;
    QCOMPARE(IsValidPhoneNumber(phone, country, isEmpty), ok);
    QCOMPARE(isEmpty, empty);
}

// Sets up the STATES rows it relies on, then checks codes by their two-character prefix and the
// characters after it.
void TestFieldChecks::siCodeAndStates() {
    TestDb t;
    Database& db = t.db();
    // Updates the row if the state exists and inserts it otherwise, so the test does not depend on
    // what the database already holds.
    db.execute(
        "update or insert into STATES (STATE, COUNTRY) values ('MD', 'US') matching (STATE)");
    db.execute(
        "update or insert into STATES (STATE, COUNTRY) values ('QC', 'CA') matching (STATE)");
    // QQ must be unknown for QQ1234 to fail because of its prefix.
    db.execute("delete from STATES where STATE = 'QQ'");
    // MD and QC pass through their STATES rows. US0 shows that one digit is enough, and USX12 that
    // a letter may stand in third place, while US012A fails for its last letter. Lower-case us0999
    // is refused, unlike in IsFederalUser(). The quote in M'1234 must give a plain false and not
    // an SQL error.
    const QList<QPair<QString, bool>> codes{{"US0999", true}, {"XX1234", true},  {"MD1234", true},
                                            {"QC0001", true}, {"QQ1234", false}, {"US0", true},
                                            {"USX12", true},  {"US012A", false}, {"M'1234", false},
                                            {"", false},      {"us0999", false}};
    // The loop has no data rows to name a failure, so the code itself is passed as the failure
    // text.
    for (const auto& [code, ok] : codes) QVERIFY2(IsValidSiCode(db, code) == ok, qPrintable(code));

    QVERIFY(IsStateOfCountry(db, "MD", "US"));
    QVERIFY(IsStateOfCountry(db, "QC", "CA"));
    QVERIFY(!IsStateOfCountry(db, "MD", "CA"));
    // The text has to be compared as one value. Pasted between quotes in a statement, it would end
    // the value after MD and add a condition that is true.
    QVERIFY(!IsStateOfCountry(db, "MD' or ''='", "US"));
}

// Letters A to Z in both cases, digits and blanks pass without being listed; other characters pass
// only if the ini key lists them. allowedChars() writes the keys these rows use.
void TestFieldChecks::allowedChars_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iniKey");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    // The apostrophe, ampersand and hyphen pass only because CHR_NAME lists them.
    QTest::newRow("name with listed signs") << "O'BRIEN & SONS-WEST 2"
                                            << "CHR_NAME" << true << "";
    QTest::newRow("name with comma")
        << "SMITH, JOHN"
        << "CHR_NAME" << false << "The character ',' is not allowed in Name.";
    QTest::newRow("street with #")
        << "12 Main St #4"
        << "CHR_ADDR" << false << "The character '#' is not allowed in Address.";
    // Both # and $ are wrong and the message names $, the last one.
    QTest::newRow("last offender named")
        << "a#b$c"
        << "CHR_CITY" << false << "The character '$' is not allowed in City.";
    // This key has no wording of its own, so the message shows the key without CHR_, whereas
    // CHR_ADDR is shown as Address.
    QTest::newRow("zip key label")
        << "12345-6789"
        << "CHR_ZIP_CODE" << false << "The character '-' is not allowed in ZIP_CODE.";
    // A letter outside ASCII is treated like a sign and needs to be listed.
    QTest::newRow("non-ASCII letter")
        << "Müller"
        << "CHR_CITY" << false << "The character 'ü' is not allowed in City.";
    // A key that is not in the file adds no characters and is not an error in itself; the period
    // is refused as unlisted.
    QTest::newRow("missing key") << "a.b"
                                 << "CHR_OTHER" << false
                                 << "The character '.' is not allowed in OTHER.";
    QTest::newRow("no key") << "a.b"
                            << "" << false << "The character '.' is not allowed in .";
    QTest::newRow("empty text") << ""
                                << "CHR_ADDR" << true << "";
}

void TestFieldChecks::allowedChars() {
    QFETCH(QString, text);
    QFETCH(QString, iniKey);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // This ini is handed to the check directly, so the program folder plays no part. CHR_CITY,
    // CHR_ZIP_CODE and CHR_OTHER are not written, and their rows therefore run with a missing key.
    IniFile ini(dir.filePath("Ravlo.ini"));
    ini.writeString("General", "CHR_NAME", "&-'");
    ini.writeString("General", "CHR_ADDR", "");
    QString out = "stale";
    QCOMPARE(CheckAllowedChars(text, iniKey, out, ini), ok);
    QCOMPARE(out, message);
}

// Without an ini argument the check reads Ravlo.ini in the program folder, so setPath() has to
// come before the call.
void TestFieldChecks::allowedCharsReadsProgramSettings() {
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    IniFile(dir.filePath("Ravlo.ini")).writeString("General", "CHR_ADDR", "#.");
    QString message;
    QVERIFY(CheckAllowedChars("12 Main St. #4", "CHR_ADDR", message));
    // Only the comma is unlisted here, as # is in the key, so the message must name the comma.
    QVERIFY(!CheckAllowedChars("12 Main St, #4", "CHR_ADDR", message));
    QCOMPARE(message, "The character ',' is not allowed in Address.");
}

// A row without a message is a valid number. The parts and their period rule come from the table
// in sectionNumber(), so a new part in a row needs an entry there.
void TestFieldChecks::sectionNumber_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("message");
    QTest::newRow("well formed") << "391.11(b)(2)"
                                 << "";
    QTest::newRow("empty parentheses") << "391.11()"
                                       << "";
    QTest::newRow("too short") << "39"
                               << "Section # is incomplete.";
    // A period in second or first place leaves fewer than two digits before it. This is reported
    // before the part is looked up, otherwise "3.9" would be called an unknown start.
    QTest::newRow("period second") << "3.91"
                                   << "First part of Section # must have at least 2 digits.";
    QTest::newRow("period first") << ".391"
                                  << "First part of Section # must have at least 2 digits.";
    QTest::newRow("unknown part") << "999.1"
                                  << "Section # cannot start with 999";
    // The first three characters, 391, are a known part that needs a period; the fourth character
    // is 1, so the number is refused.
    QTest::newRow("no period") << "39111"
                               << "Section # must contain a period in the fourth position";
    QTest::newRow("period fifth") << "3911.1"
                                  << "Section # must contain a period in the fourth position";
    // Part 325 is marked as doing without the period, so the 1 in fourth place is accepted.
    QTest::newRow("part without periods") << "32511(a)"
                                          << "";
    // The part is the first three characters, period included: "40." is looked up. It is marked
    // true, since its period stands third and the fourth character is 2.
    QTest::newRow("short part with period") << "40.25(a)"
                                            << "";
    QTest::newRow("open parenthesis") << "391.11(b"
                                      << "Unmatching parentheses";
    QTest::newRow("close parenthesis") << "391.11b)"
                                       << "Unmatching parentheses";
    // One opening and two closing parentheses: having both kinds is not enough, their numbers must
    // agree.
    QTest::newRow("one close too many") << "391.11(b))"
                                        << "Unmatching parentheses";
    QTest::newRow("hyphen outside HM") << "391.11-a"
                                       << "\"-\" allowed only in HM section numbers";
    // Shows that a leading 1 does not make a part HM: 139 is refused a hyphen, while 172 below may
    // have one.
    QTest::newRow("hyphen part 139") << "139.1-2"
                                     << "\"-\" allowed only in HM section numbers";
    QTest::newRow("hyphen HM 172") << "172.101-a"
                                   << "";
    QTest::newRow("hyphen HM 397") << "397.3-1"
                                   << "";
    QTest::newRow("hyphen HM 511") << "511.1-2"
                                   << "";
    QTest::newRow("upper-case letter") << "391.11(B)"
                                       << "\"B\" not allowed in section number";
    QTest::newRow("blank") << "391.11 (b)"
                           << "\" \" not allowed in section number";
    // Has an upper-case B and an unclosed parenthesis. The character is reported, so the
    // characters are judged before the parentheses are.
    QTest::newRow("first offender wins") << "391.11(B"
                                         << "\"B\" not allowed in section number";
}

void TestFieldChecks::sectionNumber() {
    QFETCH(QString, section);
    QFETCH(QString, message);
    // The value says whether the part may go without a period in fourth place. 999 is left out on
    // purpose, as the unknown part.
    const QHash<QString, bool> parts{{"391", false}, {"40.", true},  {"325", true}, {"139", false},
                                     {"172", false}, {"397", false}, {"511", false}};
    // Stands in for the SECTCHK table with three answers: nothing for an unknown part, false if
    // the period is required, true if it is not. Unknown must stay apart from false, because each
    // leads to a different message.
    const SectionPartLookup lookup = [&parts](const QString& part) -> std::optional<bool> {
        if (!parts.contains(part))
            return std::nullopt;
        return parts.value(part);
    };
    QString out = "stale";
    // The verdict and the message have to agree: success exactly when no message is expected.
    QCOMPARE(CheckSectionNumber(section, out, lookup), message.isEmpty());
    QCOMPARE(out, message);
}

// Runs the overload that looks parts up in SECTCHK. NODEC '1' corresponds to true in the table of
// sectionNumber(), so 32511 passes while 3911, with part 391 and '0', is refused for its missing
// period.
void TestFieldChecks::sectionNumberUsesSectChk() {
    TestDb t;
    Database& db = t.db();
    db.execute("update or insert into SECTCHK (PART, NODEC) values ('391', '0') matching (PART)");
    db.execute("update or insert into SECTCHK (PART, NODEC) values ('325', '1') matching (PART)");
    db.execute("delete from SECTCHK where PART = '999'");
    QString message;
    QVERIFY(CheckSectionNumber(db, "391.11(b)(2)", message));
    QVERIFY(CheckSectionNumber(db, "32511", message));
    QVERIFY(!CheckSectionNumber(db, "3911", message));
    QCOMPARE(message, "Section # must contain a period in the fourth position");
    QVERIFY(!CheckSectionNumber(db, "999.1", message));
    QCOMPARE(message, "Section # cannot start with 999");
    // The part looked up is 3'1. Its quote must reach the query as data, so the result is an
    // unknown part and not an SQL error.
    QVERIFY(!CheckSectionNumber(db, "3'1.1", message));
    QCOMPARE(message, "Section # cannot start with 3'1");
}

// The country picks the pattern. Canada alternates letters and digits, the US and PR take five
// digits or five, a dash and four, Mexico takes five only, and a country without a pattern, such
// as DE, accepts any text.
void TestFieldChecks::zipCode_data() {
    QTest::addColumn<QString>("zip");
    QTest::addColumn<QString>("country");
    QTest::addColumn<bool>("ok");
    // The blank is optional and case does not matter, neither in the code nor in the country, as
    // the next row shows.
    QTest::newRow("CA with blank") << "K1A 0B6"
                                   << "CA" << true;
    QTest::newRow("CA lower case") << "k1a0b6"
                                   << "ca" << true;
    QTest::newRow("CA short") << "K1A0B"
                              << "CA" << false;
    // Six characters, as required, but beginning with a digit, so the order of letters and digits
    // is checked and not just the length.
    QTest::newRow("CA shifted") << "1K1A0B"
                                << "CA" << false;
    QTest::newRow("US five") << "12345"
                             << "US" << true;
    QTest::newRow("US nine") << "12345-6789"
                             << "US" << true;
    QTest::newRow("US nine short") << "12345-678"
                                   << "US" << false;
    QTest::newRow("US nine without dash") << "12345 6789"
                                          << "US" << false;
    QTest::newRow("US four") << "1234"
                             << "US" << false;
    QTest::newRow("US letters") << "ABCDE"
                                << "US" << false;
    QTest::newRow("US letter in extension") << "12345-678A"
                                            << "US" << false;
    QTest::newRow("PR nine") << "00901-1234"
                             << "PR" << true;
    QTest::newRow("MX five") << "12345"
                             << "MX" << true;
    QTest::newRow("MX nine") << "12345-6789"
                             << "MX" << false;
    QTest::newRow("other country") << "anything at all"
                                   << "DE" << true;
    QTest::newRow("blanks only") << "   "
                                 << "US" << false;
    QTest::newRow("empty, no country") << ""
                                       << "" << true;
    // A code cannot be judged without its country, so even 12345 is refused.
    QTest::newRow("no country") << "12345"
                                << "" << false;
}

void TestFieldChecks::zipCode() {
    QFETCH(QString, zip);
    QFETCH(QString, country);
    QFETCH(bool, ok);
    QCOMPARE(IsValidZipCode(zip, country), ok);
}

// Times run from 00:00 to 23:59. A single-digit hour is read as if it had a leading zero, so 9:30
// counts as 09:30, but the colon is required and 930 fails.
void TestFieldChecks::timeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("leading zero supplied") << "9:30" << true;
    QTest::newRow("full") << "09:30" << true;
    QTest::newRow("midnight") << "00:00" << true;
    QTest::newRow("last minute") << "23:59" << true;
    QTest::newRow("hour 24") << "24:00" << false;
    // Guards against checking the hour digit by digit: 2 and 9 are each possible in their place,
    // but 29 is not an hour.
    QTest::newRow("hour 29") << "29:59" << false;
    QTest::newRow("minute 60") << "12:60" << false;
    QTest::newRow("no colon") << "930" << false;
    QTest::newRow("six characters") << "123:45" << false;
    QTest::newRow("letters") << "ab:cd" << false;
    QTest::newRow("empty") << "" << false;
}

void TestFieldChecks::timeText() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QCOMPARE(IsValidTimeText(text), ok);
}

// The limits fit the longest form that zipCode_data() accepts: "K1A 0B6" has 7 characters, a
// Mexican code 5 and "12345-6789" 10. Without a country the US values apply.
void TestFieldChecks::zipEditLength_data() {
    QTest::addColumn<QString>("country");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("width");
    QTest::newRow("CA") << "CA" << 7 << 65;
    QTest::newRow("MX") << "MX" << 5 << 55;
    QTest::newRow("US") << "US" << 10 << 100;
    QTest::newRow("none") << "" << 10 << 100;
}

void TestFieldChecks::zipEditLength() {
    QFETCH(QString, country);
    QFETCH(int, maxLength);
    QFETCH(int, width);
    // Not shown and in no layout, so its width is the one SetZipEditLength() gave it.
    QLineEdit edit;
    SetZipEditLength(&edit, country);
    QCOMPARE(edit.maxLength(), maxLength);
    QCOMPARE(edit.width(), width);
}

// The edit box in zipEditLength() needs an application object, which this macro creates before
// running the tests.
QTEST_MAIN(TestFieldChecks)
#include "tst_fieldchecks.moc"
