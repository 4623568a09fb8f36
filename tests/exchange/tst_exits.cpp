// Every window of the exchange folder, opened as a user opens it (the main
// window's File menu) and left every way: see WindowExits.h.
#include <QTemporaryDir>
#include <QTest>

#include "WindowExits.h"
#include "app/data/RavloGlobals.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/io/IniFile.h"
#include "platform/io/ParadoxTable.h"
#include "platform/io/ProgramFolder.h"

using WindowExits::Way;
using WindowExits::Window;

// windows_data describes each window as an entry of m_windows and turns the entries into test
// rows; windows then runs once per row and hands the same list to the shared exit runner.
class TestExchangeExits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windows_data();
    void windows();

private:
    std::unique_ptr<WindowExits::Shell> m_shell;
    // A member and not a local, because the rows are run after windows_data has returned and still
    // need the entries.
    QList<Window> m_windows;
    QTemporaryDir m_pelvo;  // the Pelvo data the agency's import opens
};

void TestExchangeExits::initTestCase() {
    m_shell = std::make_unique<WindowExits::Shell>();
    if (!PublicEdition()) {
        // A machine with Pelvo: its data folder named in the settings.
        QVERIFY(m_pelvo.isValid());
        // A single made-up record is enough for the import dialog to find a table to open.
        ParadoxTable::create(m_pelvo.filePath("Subject.db"),
                             {{"Census", 8}, {"Name", 55}, {"ProfileDate", 10}, {"RevKey", 13}},
                             {{"3900020", "EXIT TEST CARRIERS", "01/02/2025", ""}});
        // Points the alias at the temporary folder, so the import does not depend on what is
        // installed on the machine.
        IniFile(ProgramFolder::file("Ravlo.ini"))
            .writeString("Aliases", "PROFILEDATA", m_pelvo.path());
    }
}

void TestExchangeExits::cleanupTestCase() {
    m_shell.reset();
}

void TestExchangeExits::windows_data() {
    // The list is filled from scratch, so a second call would not double the entries.
    m_windows.clear();
    // Nothing a dialog left without OK may add or change: the reviews and
    // the lists the imports fill.
    const QStringList tables = {QStringLiteral("REVIEW"), QStringLiteral("STATES"),
                                QStringLiteral("DOCUMENTS")};
    // Returns a function that looks its action up only when a row runs, not while the table is
    // built. An action that is missing or disabled fails that row under its name; the name pointer
    // is kept as it is, which works because the callers pass string literals.
    const auto byCommand = [this](const char* name) {
        return [this, name] {
            QAction* a = m_shell->main().action(QLatin1String(name));
            QVERIFY2(a && a->isEnabled(), name);
            a->trigger();
        };
    };
    const auto command = [&](const char* cls, const char* action) {
        m_windows << Window{
            .name = QLatin1String(cls), .cls = cls, .open = byCommand(action), .tables = tables};
    };
    // Written out because leaving the wizard asks a question, and the entry lists the text that is
    // to be answered with yes.
    m_windows << Window{.name = QStringLiteral("TwizBackupRestore"),
                        .cls = "TwizBackupRestore",
                        .open = byCommand("acBackupRestore"),
                        .tables = tables,
                        .yes = {QStringLiteral("Do you wish to exit the Backup/Restore session?")}};
    command("TdlgExportSystemData", "acExportSystemXML");
    command("TdlgImportSystemData", "acImportSystemXML");
    command("TdlgExportReviews", "acExportRavloXML");
    command("TdlgExportReviewsToEmail", "acExportEmail");
    command("TdlgImportReviews", "acImportRavloXML");
    command("TdlgXmlProfileImport", "acImportXMLProfile");
    command("TdlgImportBrimholt", "acImportBrimholt");
    if (PublicEdition()) {
        // With no ways to leave, these entries open nothing and carry a reason instead, so the
        // list still names every window in both editions.
        for (const char* cls :
             {"TdlgWebServiceUpload", "TfrmZoltaUploadErrors", "TdlgPelvoDataImport"})
            m_windows << Window{.name = QLatin1String(cls),
                                .ways = {},
                                .why = QStringLiteral("a command of the agency edition only")};
    } else {
        command("TdlgWebServiceUpload", "acExportZOLTA");
        command("TfrmZoltaUploadErrors", "acZoltaUploadErrors");
        command("TdlgPelvoDataImport", "acImportPelvo");
    }
    // These windows have no menu command of their own, so each entry names the test that covers
    // them.
    m_windows << Window{.name = QStringLiteral("TdlgUploadStatus, TdlgZoltaUploadErrors"),
                        .ways = {},
                        .why = QStringLiteral("shown by an upload while it runs "
                                              "(tst_webserviceupload leaves them)")}
              << Window{.name = QStringLiteral("TfrmProfileQuickView"),
                        .ways = {},
                        .why = QStringLiteral("opened from the start page of a review started "
                                              "from a profile: tst_exits_review")};
    // Comes last, once the list is complete.
    WindowExits::addRows(m_windows);
}

void TestExchangeExits::windows() {
    WindowExits::runRow(m_windows);
}

QTEST_MAIN(TestExchangeExits)
#include "tst_exits.moc"
