/*
 * Checks how the working investigator code is derived from the edition, the settings file and a
 * database, and what text is given when the code is unusable. Each row of the first test writes
 * its own INI file, reads it back through a second IniFile and compares the result with the row.
 * The second test needs no file: it passes a code string and a path, and looks at the message
 * returned.
 */
#include <QTemporaryDir>
#include <QTest>

#include "TestDb.h"
#include "app/data/RavloGlobals.h"
#include "app/shell/RavloStartup.h"
#include "platform/io/IniFile.h"

// Which investigator the program works as, in both editions, and what a
// missing code tells the user.
class TestInvestigatorCode : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fromSettings_data();
    void fromSettings();
    void problemNamesTheSetting_data();
    void problemNamesTheSetting();

private:
    std::unique_ptr<TestDb> m_db;
    QTemporaryDir m_dir;
};

void TestInvestigatorCode::initTestCase() {
    // Made once and shared by the rows, which just hand it to the lookup.
    m_db = std::make_unique<TestDb>();
}

void TestInvestigatorCode::fromSettings_data() {
    QTest::addColumn<bool>("publicEdition");
    QTest::addColumn<QString>("stored");  // "<missing>": no key
    QTest::addColumn<QString>("code");
    QTest::newRow("public: always ZZ0000") << true << "US0123"
                                           << "ZZ0000";
    QTest::newRow("public, nothing set") << true << "<missing>"
                                         << "ZZ0000";
    QTest::newRow("agency: federal code") << false << "US0123"
                                          << "US0123";
    QTest::newRow("agency: state code, trimmed, upper-cased") << false << " md0456 "
                                                              << "MD0456";
    QTest::newRow("agency: safety auditor") << false << "XX1234"
                                            << "XX1234";
    QTest::newRow("agency: missing") << false << "<missing>"
                                     << "";
    QTest::newRow("agency: empty") << false << ""
                                   << "";
    // An unknown prefix, like a letter among the digits, gives an empty code rather than the
    // stored text, so an empty result covers both missing and malformed settings.
    QTest::newRow("agency: no such state") << false << "QQ0123"
                                           << "";
    QTest::newRow("agency: letters after the prefix") << false << "US0A12"
                                                      << "";
}

void TestInvestigatorCode::fromSettings() {
    QFETCH(bool, publicEdition);
    QFETCH(QString, stored);
    // The row's tag names the file, so tags must stay distinct; otherwise a row could read the
    // UserCode of an earlier one.
    const QString file = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".ini");
    {
        IniFile ini(file);
        // An unrelated key makes the section exist, so the missing rows test an absent key in a
        // real file.
        ini.writeString("General", "Other", "x");
        if (stored != QLatin1String("<missing>"))
            ini.writeString("General", "UserCode", stored);
    }
    QTEST(InvestigatorCode(publicEdition, IniFile(file), m_db->db()), "code");
}

void TestInvestigatorCode::problemNamesTheSetting_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("start");  // empty: no problem
    QTest::newRow("public code") << "ZZ0000"
                                 << "";
    QTest::newRow("agency code") << "US0123"
                                 << "";
    QTest::newRow("none set") << ""
                              << "No valid investigator code is set";
    QTest::newRow("no number") << "US"
                               << "The investigator code \"US\" needs digits";
}

void TestInvestigatorCode::problemNamesTheSetting() {
    QFETCH(QString, code);
    QFETCH(QString, start);
    const QString text = InvestigatorCodeProblem(code, "/opt/ravlo/Ravlo.ini");
    // startsWith accepts an empty prefix for any text, so the rows without a problem need an exact
    // comparison and an early return.
    if (start.isEmpty()) {
        QCOMPARE(text, QString());
        return;
    }
    QVERIFY2(text.startsWith(start), qPrintable(text));
    for (const char* part : {"UserCode", "[General]", "\"Ravlo.ini\" (/opt/ravlo/Ravlo.ini)"})
        QVERIFY2(text.contains(QLatin1String(part)), qPrintable(text));
}

QTEST_MAIN(TestInvestigatorCode)
#include "tst_investigatorcode.moc"
