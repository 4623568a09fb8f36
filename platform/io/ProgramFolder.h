#pragma once

#include <QString>

// The folder that holds "Ravlo.ini", the database file and the program's
// subfolders ("Scripts", "PDF", "Data", "Backup", ...).
//
// It is the executable's folder when that folder is writable (a build tree or
// a portable install); otherwise a per-user folder ($XDG_DATA_HOME/ravlo),
// seeded on first use from the files installed beside the executable.
namespace ProgramFolder {

// The resolved folder, without a trailing separator. Resolved once.
QString path();

// Overrides the folder (tests, and the companion programs' own choice).
void setPath(const QString& folder);

// Resolves the folder for an executable folder; exposed for tests.
QString resolve(const QString& executableFolder, const QString& userDataFolder);

// Translates a Windows-style relative folder or file name ("Scripts\",
// "Backup\Temp\", "PDF\x.pdf") to a path inside the program folder. Absolute
// paths are returned with '/' separators and otherwise unchanged.
QString translate(const QString& windowsRelative);

// A path inside the program folder: path() + "/" + translate(relative).
QString file(const QString& relative);

}  // namespace ProgramFolder
