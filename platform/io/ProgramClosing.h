#pragma once

#include <QString>
#include <QStringList>
#include <functional>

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
// was logged, the error and its detail lines (a carriage return in them
// breaks a line, as it does in a message box). Appended, as a log is, not
// written whole; an entry the disk does not take goes to the process's own
// log instead.
void AppendToErrorLog(const QString& why, const QString& message, const QStringList& details = {});
// Appends entry (whole lines) to the log file fileName of the program folder:
// whole or not at all; when it cannot, the entry and the reason go to the
// process's own log. Returns whether the file took it.
bool AppendLogEntry(const QString& fileName, const QString& entry);

// Runs write, which stores something on the way out of a window (settings,
// pending rows): when it fails, the failure is logged (the process's log and
// "ErrorLog.txt") and goes no further, so that a destructor or a close
// handler goes on and the failure costs only what it could not store. what
// names what was not stored ("The hours worksheet's settings"). Returns
// whether write succeeded.
bool StoreOnClosing(const QString& what, const std::function<void()>& write) noexcept;
