/*
 * Loads the preferences dialog from a temporary Ravlo.ini, saves it again and checks which keys
 * are written, changed or left as they were. A dialog test calls open(), which writes the starting
 * text to disk and builds a fresh dialog from it; after SaveSettings the test reads the file back
 * through a second IniFile. The database fixture is made once and shared by the whole run, so a
 * test that changes a table has to put the row back. The dialog and its ini object are dropped
 * after each test or data row.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "Controls.h"
#include "ReviewFixture.h"
#include "app/data/TdmRavloFrm.h"
#include "app/prefs/PrefSettings.h"
#include "app/prefs/TfrmPref.h"
#include "app/rules/FederalUser.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/io/IniFile.h"

namespace {
// Stands for a missing key, so that a test can tell "not written" from "written with no text".
const QString kAbsent = QStringLiteral("<absent>");

// Splits at the first slash: "General/Country" reads key Country of section General. Asking
// valueExists first matters, because a plain read could not show that a save left a key out.
QString valueOf(const IniFile& ini, const QString& sectionKey) {
    const QString section = sectionKey.section(QChar('/'), 0, 0);
    const QString key = sectionKey.section(QChar('/'), 1);
    return ini.valueExists(section, key) ? ini.readString(section, key) : kAbsent;
}
}  // namespace

// Qt Test runs the private slots. It calls initTestCase() once before them and cleanup() after
// each test, and it feeds a slot such as loadAndSave() with the rows of the slot of the same name
// ending in _data.
class TestPreferences : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void federalUser_data();
    void federalUser();
    void loadAndSave_data();
    void loadAndSave();
    void changedLookupsAreWritten();
    void countryNotActiveShowsFirst();
    void federalUserLeavesPartAKeys();
    void fontSizeOutsideRangeNotOffered();
    void setToDefault();

private:
    // Opens the dialog over an ini file holding text; the caller saves.
    TfrmPref* open(const QString& text, const QString& userCode = QStringLiteral("VA1234"));
    // Declared first and therefore destroyed last. The dialog and AppDatabase both refer to the
    // database inside it, so it has to outlive them.
    std::unique_ptr<ReviewFixture> m_db;
    // One folder for the whole run, so each open() writes over the same Ravlo.ini.
    QTemporaryDir m_dir;
    std::unique_ptr<IniFile> m_ini;
    // Does not own the dialog, so cleanup() must delete it. It turns null when the dialog is
    // destroyed, which keeps a second cleanup() from deleting it twice.
    QPointer<TfrmPref> m_dlg;
};

void TestPreferences::initTestCase() {
    m_db = std::make_unique<ReviewFixture>();
    // The dialog gets its database as an argument; code that goes through the global pointer has
    // to find the same fixture.
    AppDatabase = &m_db->db();
}

void TestPreferences::cleanup() {
    // Deleting null does nothing, so this also fits tests such as federalUser() that open no
    // dialog.
    delete m_dlg.data();
    m_ini.reset();
}

// Builds the dialog in the order the program needs: file on disk, IniFile over it, dialog, then
// LoadSettings. Meant for one call per test, since cleanup() deletes only the dialog m_dlg points
// to last.
TfrmPref* TestPreferences::open(const QString& text, const QString& userCode) {
    const QString path = m_dir.filePath(QStringLiteral("Ravlo.ini"));
    QFile f(path);
    // Truncate drops the text of the previous test; otherwise the tail of a longer old file would
    // stay behind the new text.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    // Closing flushes the text to disk before IniFile opens the same path.
    f.close();
    m_ini = std::make_unique<IniFile>(path);
    // No parent widget is given, so nothing but cleanup() deletes this dialog.
    m_dlg = new TfrmPref(nullptr, m_db->db(), userCode);
    m_dlg->LoadSettings(*m_ini);
    return m_dlg;
}

// The prefix decides, whatever its case: US1234 and dv0001 are federal. XX0000 is not, although
// IsValidSiCode() accepts the prefix XX.
void TestPreferences::federalUser_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("federal");
    QTest::newRow("US") << "US1234" << true;
    QTest::newRow("DV lower case") << "dv0001" << true;
    QTest::newRow("state") << "VA1234" << false;
    QTest::newRow("XX") << "XX0000" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPreferences::federalUser() {
    QFETCH(QString, code);
    QFETCH(bool, federal);
    QCOMPARE(IsFederalUser(code), federal);
}

// Each row holds a starting file, one key and the value expected after a load and save with no
// control touched. The rows show three outcomes: a missing key is written with its default, a
// stored value is kept, or a missing key stays missing.
void TestPreferences::loadAndSave_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("written");
    const QString empty;
    QTest::newRow("exit warning defaults to ticked") << empty << "General/ExitWarning"
                                                     << "1";
    QTest::newRow("missing scaling loads ticked") << empty << "General/ScaleForms"
                                                  << "1";
    QTest::newRow("scaling off stays off") << "[General]\nScaleForms=0\n"
                                           << "General/ScaleForms"
                                           << "0";
    // A save must not create this key from whatever the country box happens to show; it is written
    // only after a change, as changedLookupsAreWritten() checks.
    QTest::newRow("country not written untouched") << empty << "General/Country" << kAbsent;
    QTest::newRow("location default") << empty << "General/Location"
                                      << "A";
    QTest::newRow("location kept") << "[General]\nLocation=D\n"
                                   << "General/Location"
                                   << "D";
    QTest::newRow("auto start default") << empty << "General/AutoStart"
                                        << "1";
    // The stored 7 survives the round trip and is not replaced by the default 1.
    QTest::newRow("auto start out of range kept") << "[General]\nAutoStart=7\n"
                                                  << "General/AutoStart"
                                                  << "7";
    QTest::newRow("sync enabled default") << empty << "Sync/Enabled"
                                          << "1";
    // An unticked box is written as 0, not left out. A left-out key would load as ticked next
    // time, because the default is 1.
    QTest::newRow("sync off as 0") << "[Sync]\nEnabled=0\n"
                                   << "Sync/Enabled"
                                   << "0";
    QTest::newRow("spanish default") << empty << "Reports/SpanishReports"
                                     << "1";
    QTest::newRow("rate fed default") << empty << "Rating/RateFed"
                                      << "1";
    QTest::newRow("rate state HM default") << empty << "Rating/RateStateHM"
                                           << "0";
    QTest::newRow("include state kept") << "[Rating]\nIncludeStateCA=1\n"
                                        << "Rating/IncludeStateCA"
                                        << "1";
    QTest::newRow("office untouched") << "[Reports]\nOfficeState=VA\nOfficeNumber=9\n"
                                      << "Reports/OfficeNumber"
                                      << "9";
    QTest::newRow("office description untouched")
        << empty << "Reports/OfficeDescription" << kAbsent;
    QTest::newRow("SC_KEY untouched") << empty << "Reports/SC_KEY" << kAbsent;
    // open() uses VA1234 here, which is not federal, so the header goes through a normal load and
    // save. federalUserLeavesPartAKeys() covers the other case.
    QTest::newRow("header of a state user") << "[Reports]\nPartAHeader=State DOT\n"
                                            << "Reports/PartAHeader"
                                            << "State DOT";
    QTest::newRow("zarvo default") << empty << "ZARVO/ZARVOTrans"
                                   << "H";
    QTest::newRow("zarvo status") << "[ZARVO]\nZARVOTrans=S\n"
                                  << "ZARVO/ZARVOTrans"
                                  << "S";
    // Unlike the out-of-range AutoStart, an unknown letter is not kept: Q loads as history and is
    // saved as H.
    QTest::newRow("zarvo unknown is history") << "[ZARVO]\nZARVOTrans=Q\n"
                                              << "ZARVO/ZARVOTrans"
                                              << "H";
    QTest::newRow("font name default") << empty << "General/FontName"
                                       << "MS Sans serif";
    QTest::newRow("bold edits key") << "[General]\nEditBold=1\n"
                                    << "General/EditBold"
                                    << "1";
    QTest::newRow("web service version") << "[General]\nWebserviceVersion=1\n"
                                         << "General/WebserviceVersion"
                                         << "1";
    QTest::newRow("recipient kept") << "[Email]\nRecipient=a@b.example\n"
                                    << "Email/Recipient"
                                    << "a@b.example";
    QTest::newRow("brimholt id kept") << "[General]\nBrimholtID=BR100\n"
                                      << "General/BrimholtID"
                                      << "BR100";
}

// Saves right after loading, so a difference in the file comes from the dialog's own load and
// save. A new IniFile reads the result, which keeps the check independent of the object
// SaveSettings wrote through.
void TestPreferences::loadAndSave() {
    QFETCH(QString, ini);
    QFETCH(QString, key);
    QFETCH(QString, written);
    TfrmPref* dlg = open(ini);
    dlg->SaveSettings(*m_ini);
    IniFile reread(m_ini->fileName());
    QCOMPARE(valueOf(reread, key), written);
}

// Changes three lookup boxes and checks the stored codes, not the shown texts. The first
// comparisons prove that the codes were found on loading: "ca" in lower case gives Canada, and
// state VA with number 2 gives Norfolk, VA.
void TestPreferences::changedLookupsAreWritten() {
    TfrmPref* dlg = open(QStringLiteral(
        "[General]\nCountry=ca\n[Reports]\nOfficeState=VA\nOfficeNumber=2\nSC_KEY=EAST\n"));
    NAMED(country, QComboBox, dlg, "cbCountry");
    NAMED(office, QComboBox, dlg, "cbOffice");
    NAMED(fieldAdministrator, QComboBox, dlg, "cbFieldAdministrator");
    QCOMPARE(country->currentText(), QStringLiteral("Canada"));
    QCOMPARE(office->currentText(), QStringLiteral("Norfolk, VA"));
    QCOMPARE(fieldAdministrator->currentText(),
             QStringLiteral("Jordan Sample, Eastern Service Center"));
    // The country is chosen from its list on the General page; the office
    // and field administrator boxes sit on a page the window keeps hidden,
    // so they are set as their stored keys would set them.
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QVERIFY(Controls::choose(country, country->findText(QStringLiteral("Mexico"))));
    office->setCurrentText(QStringLiteral("Austin, TX"));
    // The item text is a person and a centre, while the item data is the stored key, so the entry
    // is found by its data.
    fieldAdministrator->setCurrentIndex(fieldAdministrator->findData(QStringLiteral("WEST")));
    dlg->SaveSettings(*m_ini);
    IniFile reread(m_ini->fileName());
    QCOMPARE(valueOf(reread, QStringLiteral("General/Country")), QStringLiteral("MX"));
    QCOMPARE(valueOf(reread, QStringLiteral("Reports/OfficeState")), QStringLiteral("TX"));
    // Choosing an office replaces state, number and description together. VA with 2 becomes TX
    // with 0; a leftover 2 would point to another office. The description, missing from the
    // starting text, now appears because the office changed.
    QCOMPARE(valueOf(reread, QStringLiteral("Reports/OfficeNumber")), QStringLiteral("0"));
    QCOMPARE(valueOf(reread, QStringLiteral("Reports/OfficeDescription")),
             QStringLiteral("Austin, TX"));
    QCOMPARE(valueOf(reread, QStringLiteral("Reports/SC_KEY")), QStringLiteral("WEST"));
}

// A stored country that is no longer active is not in the list, so the box falls back to its first
// entry. Saving must still leave FR in the file and not write the country that merely shows.
void TestPreferences::countryNotActiveShowsFirst() {
    // Has to come before open(), which builds and loads the dialog.
    m_db->db().execute(
        QStringLiteral("update ISO_COUNTRIES set IS_ACTIVE = 'N' where ISO_CODE_ALPHA2 = 'FR'"));
    TfrmPref* dlg = open(QStringLiteral("[General]\nCountry=FR\n"));
    NAMED(country, QComboBox, dlg, "cbCountry");
    QCOMPARE(country->currentIndex(), 0);
    QCOMPARE(country->currentText(), QStringLiteral("Afghanistan"));
    dlg->SaveSettings(*m_ini);
    IniFile reread(m_ini->fileName());
    QCOMPARE(valueOf(reread, QStringLiteral("General/Country")), QStringLiteral("FR"));
    // The fixture outlives this test, so FR is made active again for the tests that follow.
    m_db->db().execute(
        QStringLiteral("update ISO_COUNTRIES set IS_ACTIVE = 'Y' where ISO_CODE_ALPHA2 = 'FR'"));
}

// For a federal user the state customization tab is hidden and its keys are left alone on saving,
// even if a hidden control holds new text.
void TestPreferences::federalUserLeavesPartAKeys() {
    const QString text =
        QStringLiteral("[Reports]\nPartAHeader=Old header\nPartAMsg1=m1\nPartAAddr3=a3\n");
    TfrmPref* dlg = open(text, QStringLiteral("US0999"));
    NAMED(addressPages, QTabWidget, dlg, "pcAddress");
    NAMED(stateCustomization, QWidget, dlg, "tsStateCustomization");
    NAMED(header, QLineEdit, dlg, "edPartAHeader");
    QVERIFY(!addressPages->isTabVisible(addressPages->indexOf(stateCustomization)));
    // Without this change the test would pass even if the header were saved, since the loaded text
    // would simply be written back.
    header->setText(QStringLiteral("Changed"));
    dlg->SaveSettings(*m_ini);
    IniFile reread(m_ini->fileName());
    QCOMPARE(valueOf(reread, QStringLiteral("Reports/PartAHeader")), QStringLiteral("Old header"));
    QCOMPARE(valueOf(reread, QStringLiteral("Reports/PartAMsg1")), QStringLiteral("m1"));
    QCOMPARE(valueOf(reread, QStringLiteral("Reports/PartAAddr3")), QStringLiteral("a3"));
    // A key missing from the starting text must not be created either.
    QCOMPARE(valueOf(reread, QStringLiteral("Reports/PartAMsg2")), kAbsent);
}

// The list offers 8 to 12. A stored 20 matches no entry and leaves the box without a selection, so
// the test picks 11 before saving.
void TestPreferences::fontSizeOutsideRangeNotOffered() {
    TfrmPref* dlg = open(QStringLiteral("[General]\nFontSize=20\n"));
    // The font boxes are on the Display page the window keeps hidden.
    NAMED(fontSize, QComboBox, dlg, "cbFontSize");
    QCOMPARE(fontSize->count(), 5);
    QCOMPARE(fontSize->itemText(0), QStringLiteral("8"));
    QCOMPARE(fontSize->itemText(4), QStringLiteral("12"));
    QCOMPARE(fontSize->currentIndex(), -1);
    fontSize->setCurrentText(QStringLiteral("11"));
    dlg->SaveSettings(*m_ini);
    // Saving sets the program's FontSize as well as the key in the file.
    QCOMPARE(FontSize, 11);
    IniFile reread(m_ini->fileName());
    QCOMPARE(valueOf(reread, QStringLiteral("General/FontSize")), QStringLiteral("11"));
}

// Starts with four values that differ from the defaults, so each check after the click proves a
// change: Courier to MS Sans serif, 12 to 10, and both bold boxes from ticked to unticked. Only
// the controls are checked; nothing is saved.
void TestPreferences::setToDefault() {
    TfrmPref* dlg =
        open(QStringLiteral("[General]\nFontName=Courier\nFontSize=12\nFontBold=1\nEditBold=1\n"));
    NAMED(fontName, QComboBox, dlg, "cbFontName");
    NAMED(fontSize, QComboBox, dlg, "cbFontSize");
    NAMED(fontBold, QCheckBox, dlg, "cbFontBold");
    NAMED(editBold, QCheckBox, dlg, "cbEditBold");
    NAMED(setDefault, QPushButton, dlg, "btnSetDefault");
    // Shows that the stored font was loaded; otherwise the default seen after the click could have
    // been there from the start.
    QCOMPARE(fontName->currentText(), QStringLiteral("Courier"));
    setDefault->click();  // on the hidden Display page: no mouse reaches it
    QCOMPARE(fontName->currentText(), QStringLiteral("MS Sans serif"));
    QCOMPARE(fontSize->currentText(), QStringLiteral("10"));
    QVERIFY(!fontBold->isChecked());
    QVERIFY(!editBold->isChecked());
}

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
