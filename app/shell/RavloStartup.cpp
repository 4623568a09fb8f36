/*
 * Makes the decisions of a program start: it fills in and reads the settings, finds and probes the
 * database file, tests the clock and the investigator code, and shortens custom recommendation
 * keys. The functions keep no state between calls; they judge what they are given and hand back a
 * result. DatabaseFileProblem and InvestigatorCodeProblem return an empty text when nothing is
 * wrong. ReportStartupError logs a problem and then shows it. The last functions tie the data
 * module, the write-conflict question and the main window's closing into the running program.
 */
#include "app/shell/RavloStartup.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <algorithm>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/prefs/SettingDefaults.h"
#include "app/rules/FieldChecks.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "platform/db/WriteConflict.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"

const QString NoDatabaseMessage = QStringLiteral(
    "Cannot find the RAVLO Database.\rMake sure the file RavloIBData.gdb is in the Ravlo.exe "
    "directory or the "
    "..\\Data\\ subdirectory.");
const QString ClockMessage = QStringLiteral("Your system clock is set incorrectly.  Please reset");

StartupSettings ApplyStartupSettings(IniFile& ini) {
    const QString general = QStringLiteral("General");
    const QString rating = QStringLiteral("Rating");
    // IncludeUpdated marks this step as done. Without it IncludeStateCA would be set back to true
    // at every start, over a user who had since turned it off.
    if (!ini.readBool(rating, QStringLiteral("IncludeUpdated"), false)) {
        ini.writeBool(rating, QStringLiteral("IncludeStateCA"), true);
        ini.writeBool(rating, QStringLiteral("IncludeUpdated"), true);
    }
    ini.writeString(general, QStringLiteral("CHR_NAME"), QStringLiteral("&-'"));
    StartupSettings s;
    s.ScaleForms = ReadSettingFlag(ini, general, QStringLiteral("ScaleForms"));
    s.FontName = ReadSetting(ini, general, QStringLiteral("FontName"));
    s.FontSize = ini.readInteger(general, QStringLiteral("FontSize"),
                                 DefaultSetting(general, QStringLiteral("FontSize")).toInt());
    s.FontBold = ReadSettingFlag(ini, general, QStringLiteral("FontBold"));
    s.BoldEdit = ReadSettingFlag(ini, general, QStringLiteral("BoldEdit"));
    s.AutoStart = ini.readInteger(general, QStringLiteral("AutoStart"),
                                  DefaultSetting(general, QStringLiteral("AutoStart")).toInt());
    s.RemoteDatabase = ini.readString(general, QStringLiteral("RemoteDatabase"));
    s.DBFileName = ini.readString(general, QStringLiteral("DBFileName"), s.DBFileName);
    return s;
}

QString LocateDatabaseFolder(const QString& remoteDatabase, const QString& programFolder,
                             const QString& dbFileName) {
    // A remote setting wins outright and is not looked for on disk, since it may name a path on a
    // server.
    if (!remoteDatabase.isEmpty())
        return remoteDatabase;
    const QString folder = AddBackslash(programFolder, false);
    // Returns the folder just as it was passed in, while the Data branch below returns a path
    // ending in a slash.
    if (QFileInfo::exists(folder + dbFileName))
        return programFolder;
    const QString data = folder + QStringLiteral("Data/");
    if (QFileInfo::exists(data + dbFileName))
        return data;
    return QString();
}

QString DatabaseFileProblem(const QString& file) {
    // Must come before the open: ReadWrite would create a missing file and leave an empty one
    // where the database belongs.
    if (!QFileInfo::exists(file))
        return {};
    QFile f(file);
    if (f.open(QIODevice::ReadWrite))
        return {};
    return f.errorString();
}

QString UnopenableDatabaseMessage(const QString& file, const QString& reason) {
    return QStringLiteral(
               "The RAVLO database \"%1\" exists but cannot be opened:\r%2\rMake sure that "
               "your user may read and write it.")
        .arg(QDir::toNativeSeparators(file), reason);
}

bool ClockIsWrong(const QDate& today) {
    // The limit day itself still passes; only earlier days count as wrong.
    return today < QDate(2004, 2, 12);
}

AutoStartWindow AutoStartFor(int autoStart) {
    switch (autoStart) {
        case 1:
            return AutoStartWindow::StartPage;
        case 2:
            return AutoStartWindow::ReviewList;
        case 3:
            return AutoStartWindow::LastReview;
        default:
            return AutoStartWindow::None;
    }
}

QString InvestigatorCode(bool publicEdition, const IniFile& ini, Database& db) {
    if (publicEdition)
        return QStringLiteral("ZZ0000");
    // Trimmed and upper-cased before the check, so " us0123 " is checked as "US0123".
    const QString code =
        ini.readString(QStringLiteral("General"), QStringLiteral("UserCode")).trimmed().toUpper();
    return !code.isEmpty() && IsValidSiCode(db, code) ? code : QString();
}

QString InvestigatorCodeProblem(const QString& code, const QString& iniPath) {
    const QString setting =
        QStringLiteral(
            "Set UserCode in the [General] section of \"Ravlo.ini\" (%1) to your SI "
            "code, for example UserCode=US0123, then start RAVLO again.")
            .arg(iniPath);
    if (code.isEmpty())
        return QStringLiteral(
                   "No valid investigator code is set, so no review can be "
                   "started.\r") +
               setting;
    // Review keys carry the investigator's number.
    const QString number = code.mid(3, 3);
    // For "US0123" the three characters from the fourth on are "123". A code of three characters
    // or fewer leaves nothing to test and counts as having no digits.
    bool digits = !number.isEmpty();
    // isDigit also accepts digits of other scripts, so the range test limits the number to 0 to 9.
    for (QChar c : number) digits = digits && c.isDigit() && c.unicode() < 128;
    if (digits)
        return {};
    return QStringLiteral(
               "The investigator code \"%1\" needs digits from its fourth character "
               "on.\r")
               .arg(code) +
           setting;
}

bool ExitWarningAsks(const IniFile& ini) {
    return ReadSettingFlag(ini, QStringLiteral("General"), QStringLiteral("ExitWarning"));
}

KeyStripResult StripCustomRecommendationPrefix(Database& db) {
    KeyStripResult result;
    if (!db.tableExists(QStringLiteral("RCMDCUST"))) {
        result.tableMissing = true;
        return result;
    }
    // keys mirrors the table as the loop changes it, so each test for a taken key sees the renames
    // already made.
    QSet<QString> keys;
    QStringList candidates;
    for (const QVariantList& row : db.rows(QStringLiteral("select RCMDKEY from RCMDCUST"))) {
        const QString key = row.value(0).toString();
        keys.insert(key);
        if (key.startsWith('C'))
            candidates.append(key);
    }
    // Shorter keys first, so that "C5" becomes "5" before "CC5" becomes "C5".
    std::sort(candidates.begin(), candidates.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    // With "C5" and "CC5" both are renamed, giving "5" and "C5". If "5" exists as well, "C5"
    // stays, and so "CC5" finds its own short form taken and stays too.
    for (const QString& key : candidates) {
        const QString shortKey = key.mid(1);
        if (keys.contains(shortKey)) {
            result.collisions.append(key);
            continue;
        }
        db.execute(QStringLiteral("update RCMDCUST set RCMDKEY = :NEWKEY where RCMDKEY = :OLDKEY"),
                   {{QStringLiteral("NEWKEY"), shortKey}, {QStringLiteral("OLDKEY"), key}});
        keys.remove(key);
        keys.insert(shortKey);
        result.renamed.append(key);
    }
    // One commit covers all the renames; a start that renamed nothing commits nothing.
    if (!result.renamed.isEmpty())
        db.commitRetaining();
    return result;
}

void WriteStartupLog(const QString& text) {
    // Carriage returns become blanks, so that a text with such breaks takes one line of the log.
    AppendLogEntry(QStringLiteral("RavloStartup.log"),
                   QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral("  ") +
                       QString(text).replace('\r', ' ') + QLatin1Char('\n'));
}

void ReportStartupError(const QString& text, bool showBox) {
    // Logged first, so the text is on file before the box waits for the user. A box needs a
    // QApplication; with none running, the log entry is all there is.
    WriteStartupLog(text);
    if (showBox && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::critical(nullptr, QStringLiteral("RAVLO"), DisplayText(text));
}

QString DisplayText(const QString& text) {
    QString t = text;
    // Pairs go first; otherwise each "\r\n" would end up as two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace('\r', '\n');
    return t;
}

WriteConflictChoice AskAboutWriteConflict(QWidget* parent, bool rowGone) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), WriteConflicts::message(),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(
        rowGone ? QStringLiteral("The other user deleted this record.\nReload leaves it deleted; "
                                 "your change is lost.\nOverwrite saves the record again with "
                                 "your change.")
                : QStringLiteral("Reload shows the record as the other user saved it; your "
                                 "change is lost.\nOverwrite keeps your change and writes it "
                                 "over theirs."));
    // Writing over another user's work takes a deliberate click.
    QPushButton* reload = box.addButton(QStringLiteral("Reload"), QMessageBox::RejectRole);
    box.addButton(QStringLiteral("Overwrite"), QMessageBox::AcceptRole);
    box.setDefaultButton(reload);
    box.setEscapeButton(reload);
    box.exec();
    // Escape or closing the box counts as a click on Reload, so only choosing Overwrite gives the
    // other answer.
    return box.clickedButton() == reload ? WriteConflictChoice::Reload
                                         : WriteConflictChoice::Overwrite;
}

void ConnectShellHooks(ShellHooks& hooks, TdmRavloFrm& dataModule) {
    // The hook holds a reference to the data module, which must therefore live as long as the hook
    // can be called.
    hooks.postPendingEdits = [&dataModule] { dataModule.CloseTables(true); };
    // The window is looked up when a conflict arises, so the question opens over the one in use
    // then.
    WriteConflicts::setHandler([](const WriteConflict& conflict) {
        return AskAboutWriteConflict(QApplication::activeWindow(), conflict.rowGone);
    });
}

void QuitWithMainWindow(TfrmRavlo& mainWindow) {
    // Queued: the close event finishes first.
    QObject::connect(&mainWindow, &TfrmRavlo::closed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
}
