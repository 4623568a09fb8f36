#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class Database;
class QAction;
class QWidget;
class TdlgErrorMsg;

struct TExceptionHandling {
    // The database whose table EXCEPTIONS receives error rows; set at the main
    // window's first activation. Until then errors go to the plain report.
    Database* ErrorLogDatabase = nullptr;
    bool LoggingEnabled = true;
    bool NotificationEnabled = false;  // mail every report to the recipient
    bool UsageLoggingEnabled = true;
    // When the usage log holds exactly this many lines it is emptied before
    // the next line; 0: only a report empties it.
    int MaxUsageLogCount = 0;
    bool Enabled = true;
};

struct TEmailHandling {
    QString Recipient;  // the support mailbox
};

// Every unhandled error ends here. The component keeps a usage log of recent
// actions, activated windows and focused controls; for each error it gathers
// application, memory and system details, writes one row to table EXCEPTIONS
// (committed at once, in a transaction of its own), optionally mails the report,
// and shows the "System Error" dialog.
//
// Errors that come before the log database is set, or while its table cannot
// be written, are written to "ErrorLog.txt" in the program folder and shown in
// a plain message box.
class TApplicationOptions : public QObject {
    Q_OBJECT
public:
    explicit TApplicationOptions(QObject* parent = nullptr);
    ~TApplicationOptions() override;

    TExceptionHandling ExceptionHandling;
    TEmailHandling EmailHandling;
    QString UserName;
    QString AppVersion;
    QStringList UsageLog;
    // The main window (named in the report and in the mail subject).
    QPointer<QWidget> MainForm;

    // Makes this component the receiver of the crash hook.
    void InstallCrashHook();

    // Reports an error. Called inside a catch block (or while the crash hook
    // reports an exception that escaped an event handler), it first tells the
    // kinds that are no system error by themselves: a lost connection, a
    // value a field refuses, another user's lock (in the program's words, in
    // a plain box). Anything else is a System Error: a row in EXCEPTIONS and
    // the report dialog (Continue, Terminate, Send).
    void HandleException(const QString& message, const QStringList& callStack, bool& handled);

    void AddUsageLine(const QString& line);
    void LogAction(QAction* action, QObject* executedBy = nullptr);
    void LogForm(QWidget* form);
    void LogControl(QWidget* control);

    // "Application Name   : ..." and "Application Version: ...".
    void GetAppInfo(QStringList& lines) const { AppInfoLines(AppVersion, lines); }
    static void AppInfoLines(const QString& version, QStringList& lines);
    // The operating-system lines with padded labels.
    static void GetOsInfo(QStringList& lines);
    static QString GetWinUserName();
    static QString GetWinComputerName();

    // The sections of an error report.
    QStringList AppStatusLines() const;
    static QStringList MemoryLines();
    static QStringList OsLines();

    // "mmddyyyyhhnnsszzz" of a time.
    static QString ExceptionKey(const QDateTime& time);
    QString LogFileName() const;

    // Shows the dialog and returns its result; tests replace it.
    std::function<int(TdlgErrorMsg&)> ShowDialog;
    // Shows the plain message box of errors that could not be logged.
    std::function<void(const QString&)> ShowPlainError;

signals:
    // The user chose to end the program: run the normal close path.
    void TerminateRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeRow(const QString& key, const QDateTime& when, const QString& message,
                  const QStringList& app, const QStringList& mem, const QStringList& os,
                  const QStringList& stack);
    void writeLogFile(const QString& message, const QStringList& app, const QStringList& mem,
                      const QStringList& os, const QStringList& stack, const QString& why) const;
    void mailReport(const QString& message, const QStringList& app, const QStringList& mem,
                    const QStringList& os, const QStringList& stack);
    QString mailSubject() const;
    void requestTerminate();
    // Tells the exception being handled when it is no system error; true
    // when it was told.
    bool TellWithoutReport();
    void focusChanged(QWidget* now);

    QString m_lastKey;
    QPointer<QWidget> m_lastForm;
    bool m_busy = false;
    bool m_hooked = false;
};

// The one options component of the program (set by its constructor).
extern TApplicationOptions* ApplicationOptions;

// The processor's name ("model name" of /proc/cpuinfo); empty when unknown.
QString GetCpuName();
