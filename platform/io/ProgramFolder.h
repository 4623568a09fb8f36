#pragma once

#include <QString>

// The folder that holds "Ravlo.ini", the database file and the program's
// subfolders ("Scripts", "PDF", "Data", "Backup", ...).
//
// It is the executable's folder when that folder is writable (a build tree or
// a portable install); otherwise a per-user folder ($XDG_DATA_HOME/ravlo),
// completed at every start with the installed files it lacks (files the user
// has are never touched, so a failed or partial first copy heals itself).
namespace ProgramFolder {

// The resolved folder, without a trailing separator. Resolved once.
QString path();

// Overrides the folder (tests, and the companion programs' own choice).
void setPath(const QString& folder);

// Resolves the folder for an executable folder; exposed for tests.
QString resolve(const QString& executableFolder, const QString& userDataFolder);

// The folder of the installed files (the executable's folder), and whether
// the program folder is the per-user one instead.
QString installedPath();
bool isPerUser();

// Copies every installed file (not the programs) that userFolder lacks;
// returns the relative names copied. Existing files are left as they are.
QStringList completeUserFolder(const QString& installedFolder, const QString& userFolder);

// The text that tells the user, once per per-user folder, where the program
// keeps its files and why; empty every later time (a marker file remembers).
QString takePerUserNotice(const QString& userFolder, const QString& installedFolder);

// Translates a Windows-style relative folder or file name ("Scripts\",
// "Backup\Temp\", "PDF\x.pdf") to a path inside the program folder. Absolute
// paths are returned with '/' separators and otherwise unchanged.
QString translate(const QString& windowsRelative);

// A path inside the program folder: path() + "/" + translate(relative).
QString file(const QString& relative);

}  // namespace ProgramFolder
