#pragma once

#include <QString>
#include <QStringList>

// Once the main window has closed (or the application object is going), the
// windows still open are torn down with nobody left to read what they say:
// an error raised then goes to the log, never to a box alone on an empty
// screen. The places that turn errors into boxes ask here first.

// Whether the program is closing.
bool ProgramClosing();
// Why an error raised while the program closes is in the log.
QString ClosingLogReason();
// Set when the main window's close is accepted; a main window that starts
// clears it.
void SetProgramClosing(bool closing);
// While the program is closing: writes text to the log ("ErrorLog.txt" of the
// program folder, and the process's own log) and returns true. Otherwise
// returns false and the caller shows its box.
bool LogIfProgramClosing(const QString& text);
// Appends one entry to "ErrorLog.txt" of the program folder: the time, why it
// was logged, the error and its detail lines. Appended, as a log is, not
// written whole.
void AppendToErrorLog(const QString& why, const QString& message, const QStringList& details = {});
