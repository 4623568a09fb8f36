#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Database;
class IniFile;

// The hand-off of drivers to the outside driver licence program. Its place
// comes from "Ravlo.ini" [ZARVO]: Program (the program file), DataFolder
// (where the hand-off table "ZARVOTMP.DBF" is written; the program's folder
// when empty) and ZARVOTrans (the transfer mode, default "H").
struct ZarvoSettings {
    QString program;
    QString folder;
    QString mode;
};
ZarvoSettings ReadZarvoSettings(IniFile& ini);

// How the hand-off ended: the message shown (empty when the program started)
// and whether it is a warning rather than an information.
struct ZarvoOutcome {
    QString message;
    bool warning = false;
    bool started() const { return message.isEmpty(); }
};

// Starts a program with arguments in a working folder without waiting; false
// when it cannot be started. Tests replace it.
using ZarvoStarter =
    std::function<bool(const QString& program, const QStringList& args, const QString& folder)>;
ZarvoStarter DefaultZarvoStarter();

// Whether the settings name a program and folder that exist: the outcome of
// a hand-off that stops before anything is written.
ZarvoOutcome CheckZarvoSettings(const ZarvoSettings& settings);

// Writes the review's drivers of driverKeys to the hand-off table, starts
// the program with the arguments folder, "ZARVOTmp.Dbf" and "C", and only
// once it has started marks the handed drivers ZARVO "1" (every key bound).
// The table holds social security numbers: it is readable by its owner only,
// and nothing of it is logged.
ZarvoOutcome HandDriversToZarvo(Database& db, const QString& revKey, const QStringList& driverKeys,
                                const ZarvoSettings& settings, const ZarvoStarter& start);
