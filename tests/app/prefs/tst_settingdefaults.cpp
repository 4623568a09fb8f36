#include <QTemporaryDir>
#include <QTest>

#include "app/data/RavloHelpers.h"
#include "app/prefs/PrefSettings.h"
#include "app/prefs/SettingDefaults.h"
#include "app/shell/RavloStartup.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "review/SafetyRating.h"

// One set of defaults: the preferences dialog, the readers of the program
// and the shipped "Ravlo.ini" agree on what a missing key means.
class TestSettingDefaults : public QObject {
    Q_OBJECT
private slots:
    void shippedFileCarriesTheDefaults();
    void missingKeysMeanWhatPreferencesShow();
    void writtenValuesWinEverywhere();
};

void TestSettingDefaults::shippedFileCarriesTheDefaults() {
    const QString shipped = QStringLiteral(RAVLO_TEST_DATA_DIR "/../../resources/Ravlo.ini");
    QVERIFY(QFile::exists(shipped));
    const IniFile ini(shipped);
    for (const SettingDefault& d : SettingDefaults()) {
        const QString section = QLatin1String(d.section), key = QLatin1String(d.key);
        // The first start decides whether state violations count (an upgrade step).
        if (key == QLatin1String("IncludeStateCA")) {
            QVERIFY(!ini.valueExists(section, key));
            continue;
        }
        QVERIFY2(ini.valueExists(section, key), d.key);
        QCOMPARE(ini.readString(section, key), QString::fromLatin1(d.value));
    }
    // The agency edition's investigator code is a key to fill, shipped empty.
    QVERIFY(ini.valueExists("General", "UserCode"));
    QCOMPARE(ini.readString("General", "UserCode"), QString());
}

void TestSettingDefaults::missingKeysMeanWhatPreferencesShow() {
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    const QString file = dir.filePath("Ravlo.ini");
    IniFile(file).writeString("General", "Other", "1");  // a file without the keys
    CloseCachedIni();
    const IniFile ini(file);
    const PrefSettings shown = ReadPrefSettings(ini, false);
    const rating::RatingSettings rating = rating::RatingSettings::load();
    CloseCachedIni();
    // A new investigator's interstate reviews are rated, as the box shows.
    QCOMPARE(shown.RateFed, true);
    QCOMPARE(rating.rateFed, shown.RateFed);
    QCOMPARE(rating.rateStateHM, shown.RateStateHM);
    QCOMPARE(rating.rateStateNonHM, shown.RateStateNonHM);
    QCOMPARE(rating.includeStateCA, shown.IncludeStateCA);
    // "Prompt before closing" ticked means Exit asks.
    QCOMPARE(shown.ExitWarning, true);
    QCOMPARE(ExitWarningAsks(ini), shown.ExitWarning);
    QCOMPARE(ReadSettingFlag(ini, "Sync", "Enabled"), shown.SyncEnabled);
    QCOMPARE(ReadSettingFlag(ini, "Reports", "SpanishReports"), shown.SpanishReports);
    QCOMPARE(ReadSetting(ini, "ZARVO", "ZARVOTrans"), shown.ZarvoTrans);
}

void TestSettingDefaults::writtenValuesWinEverywhere() {
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    const QString file = dir.filePath("Ravlo.ini");
    {
        IniFile w(file);
        w.writeString("Rating", "RateFed", "0");
        w.writeString("Rating", "RateStateHM", "1");
        w.writeString("General", "ExitWarning", "0");
    }
    CloseCachedIni();
    const IniFile ini(file);
    const PrefSettings shown = ReadPrefSettings(ini, false);
    const rating::RatingSettings rating = rating::RatingSettings::load();
    CloseCachedIni();
    QCOMPARE(shown.RateFed, false);
    QCOMPARE(rating.rateFed, false);
    QCOMPARE(shown.RateStateHM, true);
    QCOMPARE(rating.rateStateHM, true);
    QCOMPARE(shown.ExitWarning, false);
    QCOMPARE(ExitWarningAsks(ini), false);
}

QTEST_MAIN(TestSettingDefaults)
#include "tst_settingdefaults.moc"
