/*
 * Passes chosen drivers to an outside program in a fixed order: check the settings, export the
 * table, start the program, then mark the drivers in DRDATA. Each of the first three steps can end
 * the hand-off. The result travels as a ZarvoOutcome whose empty message means success, so every
 * failure must carry a text.
 */
#include "review/drivers/ZarvoHandOff.h"

#include <QDir>
#include <QFileInfo>

#include "app/data/RavloHelpers.h"
#include "app/prefs/SettingDefaults.h"
#include "platform/db/Database.h"
#include "platform/io/IniFile.h"

ZarvoSettings ReadZarvoSettings(IniFile& ini) {
    const QString section = QStringLiteral("ZARVO");
    ZarvoSettings s;
    s.program = ini.readString(section, QStringLiteral("Program")).trimmed();
    s.folder = ini.readString(section, QStringLiteral("DataFolder")).trimmed();
    // An empty folder falls back to the program's own: "/opt/zarvo/run" gives "/opt/zarvo".
    // Without a program it stays empty.
    if (s.folder.isEmpty() && !s.program.isEmpty())
        s.folder = QFileInfo(s.program).absolutePath();
    s.mode = ReadSetting(ini, section, QStringLiteral("ZARVOTrans"));
    return s;
}

ZarvoStarter DefaultZarvoStarter() {
    return [](const QString& program, const QStringList& args, const QString& folder) {
        return RunProgram(program, args, folder, false);
    };
}

ZarvoOutcome CheckZarvoSettings(const ZarvoSettings& settings) {
    if (settings.program.isEmpty())
        return {QStringLiteral("ZARVO not installed on this computer."), false};
    // A missing program setting is mere information, but one that points to nothing is a warning.
    // The folder shares the program's message.
    if (settings.folder.isEmpty() || !QFileInfo(settings.program).isFile() ||
        !QFileInfo(settings.folder).isDir())
        return {QStringLiteral("Unable to find ZARVO executable."), true};
    return {};
}

ZarvoOutcome HandDriversToZarvo(Database& db, const QString& revKey, const QStringList& driverKeys,
                                const ZarvoSettings& settings, const ZarvoStarter& start) {
    if (ZarvoOutcome refused = CheckZarvoSettings(settings); !refused.started())
        return refused;
    const QString noDrivers =
        QStringLiteral("Please select driver(s) before trying to transfer information to ZARVO.");
    // An empty selection skips the export, and an export that returns false shows the same
    // message.
    if (driverKeys.isEmpty() ||
        !ExportDriversToZarvo(revKey, settings.folder, driverKeys, settings.mode, false))
        return {noDrivers, true};
    // The program is told "ZARVOTmp.Dbf"; on a case-sensitive file system the table must carry
    // exactly that name, whatever case the dBase library gave it.
    QDir folder(settings.folder);
    const QString handOff = QStringLiteral("ZARVOTmp.Dbf");
    for (const QString& name : folder.entryList(QDir::Files))
        if (name != handOff && name.compare(handOff, Qt::CaseInsensitive) == 0) {
            folder.remove(handOff);
            folder.rename(name, handOff);
        }
    if (!start(settings.program,
               {settings.folder, QStringLiteral("ZARVOTmp.Dbf"), QStringLiteral("C")},
               settings.folder))
        return {QStringLiteral("Could not start ZARVO."), true};
    // Marked only now: a driver counts as handed off once the program has it.
    db.inSavepoint(QStringLiteral("ZARVO_MARK"), [&] {
        // One update runs per key, all inside the savepoint, so a failure midway does not leave
        // only some of the drivers marked.
        for (const QString& key : driverKeys)
            db.execute(
                QStringLiteral("update DRDATA set ZARVO = '1' where REVKEY = :R and DRKEY = :K"),
                {{QStringLiteral("R"), revKey}, {QStringLiteral("K"), key}});
    });
    db.commitRetaining();
    return {};
}
