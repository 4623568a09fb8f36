/*
 * Keeps a running trail of what the user does and turns errors into reports. Focus changes and an
 * application-wide event filter feed UsageLog with forms, controls and actions. InstallCrashHook
 * passes errors to HandleException, which first lets TellWithoutReport answer the kinds that need
 * only a message; the others are written to the EXCEPTIONS table, or to the log file when that
 * fails, mailed if enabled and shown in a dialog that may end the program. A fatal error is only
 * written down. UsageLog goes into each report and is cleared once the user has been shown the
 * error.
 */
#include "app/shell/TApplicationOptions.h"

#include <pwd.h>
#include <unistd.h>

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMetaMethod>
#include <QSysInfo>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include "app/data/LostConnection.h"
#include "app/data/RavloHelpers.h"
#include "app/dialogs/TdlgErrorMsg.h"
#include "app/services/TEmailServices.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/WriteConflict.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/GuardedApplication.h"
#include "platform/ui/FieldLink.h"

// The instance made last; its destructor clears this pointer, so code that may run outside its
// lifetime must test it for null.
TApplicationOptions* ApplicationOptions = nullptr;

namespace {

// Marks an action whose trigger is already connected. An action added to both a menu and a toolbar
// raises ActionAdded twice and would otherwise be logged twice per trigger.
const char* const kLoggedProperty = "_usageLogged";

// An unreadable file gives an empty text, from which memInfoValue yields 0 and GetCpuName an empty
// name.
QString readProcFile(const QString& name) {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The value (in kB) of a "/proc/meminfo" key.
qint64 memInfoValue(const QString& text, const QString& key) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(key + QLatin1Char(':')))
            continue;
        // From "MemTotal:   16000000 kB" this cuts "16000000", dropping the unit.
        return line.mid(key.size() + 1).trimmed().section(QLatin1Char(' '), 0, 0).toLongLong();
    }
    return 0;
}

QString kilobytes(qint64 kb) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(kb) + QStringLiteral(" K");
}

// The window a widget belongs to: an MDI child's widget or a top-level window.
QWidget* formOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        // The widget inside an MDI frame is no window of its own. Without this test the walk would
        // go on up to the main window, and all MDI children would be logged as that one form.
        if (qobject_cast<QMdiSubWindow*>(p->parentWidget()))
            return p;
        if (p->isWindow())
            return p;
    }
    return nullptr;
}

QString nameAndClass(const QObject* o) {
    return o->objectName() + QLatin1Char('(') + QLatin1String(o->metaObject()->className()) +
           QLatin1Char(')');
}

// "6.1.0-13-amd64" gives major 6, minor 1 and the build "0-13-amd64".
QString buildLine(const QString& label) {
    const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    const QString major = parts.value(0);
    const QString minor = parts.value(1);
    const QString build = parts.mid(2).join(QLatin1Char('.'));
    return label + major + QLatin1Char('.') + minor + QStringLiteral(" Build(") + build +
           QLatin1Char(')');
}

}  // namespace

// The outer loop runs over the keys, so a "model name" anywhere in the file wins over the later
// ones. The whole key must match: "cpu" does not take "cpu MHz". With several processors the first
// entry is used.
QString GetCpuName() {
    const QString text = readProcFile(QStringLiteral("/proc/cpuinfo"));
    for (const char* key : {"model name", "Hardware", "cpu model", "cpu"}) {
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const int colon = line.indexOf(QLatin1Char(':'));
            if (colon > 0 && line.left(colon).trimmed() == QLatin1String(key))
                return line.mid(colon + 1).trimmed();
        }
    }
    return {};
}

TApplicationOptions::TApplicationOptions(QObject* parent) : QObject(parent) {
    ApplicationOptions = this;
    EmailHandling.Recipient = TEmailServices::SupportAddress();
    ShowDialog = [](TdlgErrorMsg& dlg) { return dlg.exec(); };
    ShowPlainError = [](const QString& text) {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Ravlo"), text);
    };
    // With a plain QCoreApplication there are no widgets, and neither the filter nor the focus
    // signal is set up. On a QApplication the filter sees the events of all its widgets, so no
    // form has to register itself.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(this);
        connect(app, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { focusChanged(now); });
    }
}

TApplicationOptions::~TApplicationOptions() {
    if (ApplicationOptions == this)
        ApplicationOptions = nullptr;
    // The handler captures this, so it must not outlive the object. An instance that never
    // installed one leaves the current handler alone.
    if (m_hooked)
        GuardedApplication::setExceptionHandler({});
}

void TApplicationOptions::InstallCrashHook() {
    m_hooked = true;
    GuardedApplication::setExceptionHandler(
        [this](const QString& message, const QStringList& stack, bool fatal) {
            bool handled = false;
            if (fatal) {
                // The program ends after this: write the report, show nothing.
                const QStringList app = AppStatusLines();
                const QStringList mem = MemoryLines();
                const QStringList os = OsLines();
                // The file comes first, so that the report is kept even if writing the row fails.
                writeLogFile(message, app, mem, os, stack,
                             QStringLiteral("The program ended after this error."));
                if (ExceptionHandling.LoggingEnabled && ExceptionHandling.ErrorLogDatabase &&
                    ExceptionHandling.ErrorLogDatabase->isOpen()) {
                    const QDateTime now = QDateTime::currentDateTime();
                    writeRow(ExceptionKey(now), now, message, app, mem, os, stack);
                }
                return;
            }
            HandleException(message, stack, handled);
        });
}

// ---- usage log -------------------------------------------------------------

void TApplicationOptions::AddUsageLine(const QString& line) {
    if (!ExceptionHandling.UsageLoggingEnabled)
        return;
    if (ExceptionHandling.MaxUsageLogCount > 0 &&
        UsageLog.size() == ExceptionHandling.MaxUsageLogCount)
        UsageLog.clear();
    UsageLog << line;
}

void TApplicationOptions::LogAction(QAction* action, QObject* executedBy) {
    const QString caption = action->text();
    QString line = QStringLiteral("Action executed: ");
    if (caption.isEmpty())
        line += action->objectName();
    else
        line += caption + QStringLiteral(" (") + action->objectName() + QStringLiteral(") ");
    if (executedBy)
        line += QStringLiteral(" Executed by: ") + nameAndClass(executedBy);
    AddUsageLine(line);
}

void TApplicationOptions::LogForm(QWidget* form) {
    // Remembered even when usage logging is off, since that test sits in AddUsageLine.
    m_lastForm = form;
    AddUsageLine(QStringLiteral("Form Activated : ") + nameAndClass(form));
}

void TApplicationOptions::LogControl(QWidget* control) {
    AddUsageLine(QStringLiteral("Control Focused:   ") + nameAndClass(control));
}

void TApplicationOptions::focusChanged(QWidget* now) {
    // now is null when the program loses the focus. m_lastForm is kept, so returning to the same
    // form adds no second form line.
    if (!now)
        return;
    QWidget* form = formOf(now);
    if (form && form != m_lastForm)
        LogForm(form);
    if (now != form)
        LogControl(now);
}

bool TApplicationOptions::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends this event when a widget is given an action, so actions made at any time are picked
    // up here.
    if (event->type() == QEvent::ActionAdded) {
        QAction* action = static_cast<QActionEvent*>(event)->action();
        if (action && !action->property(kLoggedProperty).toBool()) {
            action->setProperty(kLoggedProperty, true);
            connect(action, &QAction::triggered, this, [this, action] { LogAction(action); });
        }
    } else if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // With a focus widget the focusChanged path logs the form; this covers windows in which
        // nothing takes the focus.
        if (w->isWindow() && w != m_lastForm && !QApplication::focusWidget())
            LogForm(w);
    }
    return QObject::eventFilter(watched, event);
}

// ---- information -------------------------------------------------------------

QString TApplicationOptions::GetWinUserName() {
    // getpwuid returns null for a user id without an account entry; the USER variable then stands
    // in.
    if (const passwd* pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString TApplicationOptions::GetWinComputerName() {
    return QSysInfo::machineHostName();
}

void TApplicationOptions::AppInfoLines(const QString& version, QStringList& lines) {
    lines << QStringLiteral("Application Name   : ") + QCoreApplication::applicationFilePath()
          << QStringLiteral("Application Version: ") + version;
}

void TApplicationOptions::GetOsInfo(QStringList& lines) {
    lines << QStringLiteral("OS Version   : ") + QSysInfo::prettyProductName()
          << buildLine(QStringLiteral("OS Build     : "))
          << QStringLiteral("Computer Name: ") + GetWinComputerName()
          << QStringLiteral("CPU          : ") + GetCpuName();
}

QStringList TApplicationOptions::AppStatusLines() const {
    QStringList lines;
    lines << QStringLiteral("Application Name: ") + QCoreApplication::applicationFilePath()
          << QStringLiteral("Application Version: ") + AppVersion
          << QStringLiteral("Current User: ") + UserName;
    // The lines below ask for widgets, which exist only under a QApplication.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return lines;
    if (MainForm)
        lines << QStringLiteral("Main Form: ") + MainForm->objectName();
    if (QWidget* active = QApplication::activeWindow())
        lines << QStringLiteral("Active Form: ") + active->objectName();
    if (QWidget* focus = QApplication::focusWidget())
        lines << QStringLiteral("Active Control: ") + focus->objectName();
    lines << QStringLiteral("Current Forms:");
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            lines << QStringLiteral("     ") + w->objectName() + QStringLiteral("  -  ") +
                         QLatin1String(w->metaObject()->className());
    return lines;
}

QStringList TApplicationOptions::MemoryLines() {
    const QString mem = readProcFile(QStringLiteral("/proc/meminfo"));
    const qint64 total = memInfoValue(mem, QStringLiteral("MemTotal"));
    qint64 avail = memInfoValue(mem, QStringLiteral("MemAvailable"));
    // Kernels that do not report MemAvailable leave 0 here; MemFree is the next best figure,
    // though it leaves out memory the system could reclaim.
    if (avail == 0)
        avail = memInfoValue(mem, QStringLiteral("MemFree"));
    const qint64 swapTotal = memInfoValue(mem, QStringLiteral("SwapTotal"));
    const qint64 swapFree = memInfoValue(mem, QStringLiteral("SwapFree"));
    // With total 16000000 and 4000000 available this gives 75. An unreadable /proc/meminfo leaves
    // total at 0, which must not be divided by.
    const int load = total > 0 ? int((total - avail) * 100 / total) : 0;
    return {QStringLiteral("Memory Load: %1%").arg(load),
            QStringLiteral("Physical Memory: ") + kilobytes(total),
            QStringLiteral("Free Physical Memory: ") + kilobytes(avail),
            QStringLiteral("User Virtual Memory: ") + kilobytes(total + swapTotal),
            QStringLiteral("User Free Virtual Memory: ") + kilobytes(avail + swapFree)};
}

QStringList TApplicationOptions::OsLines() {
    return {QStringLiteral("OS Version: ") + QSysInfo::prettyProductName(),
            buildLine(QStringLiteral("OS Build: ")),
            QStringLiteral("Computer Name: ") + GetWinComputerName(),
            QStringLiteral("CPU: ") + GetCpuName()};
}

QString TApplicationOptions::ExceptionKey(const QDateTime& time) {
    // Seventeen digits down to the millisecond. The month leads, so the keys do not sort by time
    // across years.
    return time.toString(QStringLiteral("MMddyyyyHHmmsszzz"));
}

QString TApplicationOptions::LogFileName() const {
    // Where AppendToErrorLog writes.
    return ProgramFolder::file(QStringLiteral("ErrorLog.txt"));
}

// ---- the report ----------------------------------------------------------------

bool TApplicationOptions::TellWithoutReport() {
    // A lost connection is no system error: the user is told once what is
    // kept, and the program goes on.
    std::exception_ptr current = std::current_exception();
    // current_exception is set only while an exception is being handled; otherwise the guard
    // supplies the one it is reporting. The choice below goes by the type, not by the message
    // text.
    if (!current)
        current = GuardedApplication::reportedException();
    if (current) {
        try {
            std::rethrow_exception(current);
        } catch (const LostConnectionError& e) {
            TellConnectionLost(e.message());
            return true;
        } catch (const FieldRefusal& e) {
            // A typed value a field refuses, met by a command that saves:
            // told as where the field is left, and only when the user has
            // not just read it.
            FieldLink::showError(QApplication::activeWindow(), e);
            return true;
        } catch (const DbError& e) {
            // A step that met the loss outside a save: attached again, or
            // told once like any other.
            if (e.isConnectionLost() && AnswerConnectionLoss(&e) != LossAnswer::NotLost)
                return true;
            // Another user's lock passes by itself: it is told in words,
            // never in the engine's, and is no system error offering to end
            // the program.
            if (e.isLockConflict()) {
                if (ShowPlainError)
                    ShowPlainError(AppDatabase ? WriteConflicts::lockWords(*AppDatabase, e)
                                               : WriteConflicts::lockMessage());
                return true;
            }
        } catch (...) {
        }
    }
    // No exception at hand, or one of another kind: the caller goes on with a full report.
    return false;
}

void TApplicationOptions::HandleException(const QString& message, const QStringList& callStack,
                                          bool& handled) {
    // Every way in (the crash hook, the main window's commands) tells these
    // kinds alike.
    if (TellWithoutReport())
        return;
    if (message.contains(QLatin1String("focus a disabled or invisible window"),
                         Qt::CaseInsensitive)) {
        // The only place in this function that sets handled; the message is dropped without a log
        // entry or a box.
        handled = true;
        return;
    }
    // Gathered before any box opens; later the error dialog itself would be named as the active
    // form.
    const QStringList app = AppStatusLines();
    const QStringList mem = MemoryLines();
    const QStringList os = OsLines();
    if (ProgramClosing()) {
        // Raised while the windows are torn down: nobody reads a box now.
        writeLogFile(message, app, mem, os, callStack, ClosingLogReason());
        return;
    }
    if (m_busy) {
        // An error while the dialog of an earlier one is open: keep it on file only.
        writeLogFile(message, app, mem, os, callStack,
                     QStringLiteral("The error came while another error was being reported."));
        return;
    }
    m_busy = true;
    // Clears the flag on every way out, early returns and exceptions included. Left set, it would
    // send later errors to the file alone.
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{m_busy};

    if (ExceptionHandling.LoggingEnabled) {
        QString why;
        // why stays empty only if the row gets written; any text in it leads to the file below.
        if (!ExceptionHandling.ErrorLogDatabase || !ExceptionHandling.ErrorLogDatabase->isOpen()) {
            why = QStringLiteral("The error log table is not open yet.");
        } else {
            QDateTime now = QDateTime::currentDateTime();
            QString key = ExceptionKey(now);
            // The time moves on with the key, so KEYEXCEPTION and ERRORDATE still agree: a key
            // ending in 042 that was just used becomes 043.
            while (key == m_lastKey) {  // two errors in one millisecond
                now = now.addMSecs(1);
                key = ExceptionKey(now);
            }
            try {
                writeRow(key, now, message, app, mem, os, callStack);
                // Set only after the row is in, as a key whose insert failed is still free.
                m_lastKey = key;
            } catch (const std::exception& e) {
                why =
                    QStringLiteral("The error could not be logged: ") + QString::fromUtf8(e.what());
            }
        }
        if (!why.isEmpty()) {
            // writeLogFile puts UsageLog into the report, so the clearing must follow it. This
            // path ends with a plain message: no mail, no dialog and no offer to end the program.
            writeLogFile(message, app, mem, os, callStack, why);
            UsageLog.clear();
            if (ShowPlainError)
                ShowPlainError(message);
            return;
        }
    }

    if (ExceptionHandling.NotificationEnabled) {
        try {
            mailReport(message, app, mem, os, callStack);
        } catch (...) {
            // A report that cannot be mailed is still logged and shown.
        }
    }

    TdlgErrorMsg dlg;
    dlg.SetReport(
        {message, app, mem, os, callStack, UsageLog, EmailHandling.Recipient, mailSubject()});
    if (MainForm && MainForm->isVisible()) {
        QRect r(QPoint(), dlg.size());
        r.moveCenter(MainForm->frameGeometry().center());
        dlg.move(r.topLeft());
    }
    const int result = ShowDialog ? ShowDialog(dlg) : int(TdlgErrorMsg::Continue);
    // Cleared after the report has used it, so the next report starts with its own trail.
    UsageLog.clear();
    // Sending the report to support ends the program too, not only Terminate.
    if (result == TdlgErrorMsg::Terminate || result == TdlgErrorMsg::SendToSupport)
        requestTerminate();
}

// Needs an ErrorLogDatabase that is set and open; both callers test that first. HandleException
// catches a standard exception from here and falls back to the log file.
void TApplicationOptions::writeRow(const QString& key, const QDateTime& when,
                                   const QString& message, const QStringList& app,
                                   const QStringList& mem, const QStringList& os,
                                   const QStringList& stack) {
    Database& db = *ExceptionHandling.ErrorLogDatabase;
    const QString nl = QStringLiteral("\r\n");
    // A transaction of its own, committed at once: the row must outlive
    // whatever the program does next.
    TransactionScope scope(db);
    db.execute(
        QStringLiteral("INSERT INTO EXCEPTIONS (KEYEXCEPTION, USERNAME, WINUSERNAME, WINCPTRNAME, "
                       "ERRORDATE, ERRORTEXT, APPINFO, MEMINFO, OSINFO, USAGELOG, CALLSTACK) "
                       "VALUES (:KEYEXCEPTION, :USERNAME, :WINUSERNAME, :WINCPTRNAME, :ERRORDATE, "
                       ":ERRORTEXT, :APPINFO, :MEMINFO, :OSINFO, :USAGELOG, :CALLSTACK)"),
        {{QStringLiteral("KEYEXCEPTION"), key},
         {QStringLiteral("USERNAME"), UserName},
         {QStringLiteral("WINUSERNAME"), GetWinUserName()},
         {QStringLiteral("WINCPTRNAME"), GetWinComputerName()},
         {QStringLiteral("ERRORDATE"), when},
         {QStringLiteral("ERRORTEXT"), message},
         {QStringLiteral("APPINFO"), app.join(nl)},
         {QStringLiteral("MEMINFO"), mem.join(nl)},
         {QStringLiteral("OSINFO"), os.join(nl)},
         {QStringLiteral("USAGELOG"), UsageLog.join(nl)},
         {QStringLiteral("CALLSTACK"), stack.join(nl)}},
        &scope.transaction());
    scope.commit();
}

void TApplicationOptions::writeLogFile(const QString& message, const QStringList& app,
                                       const QStringList& mem, const QStringList& os,
                                       const QStringList& stack, const QString& why) const {
    AppendToErrorLog(why, message, app + mem + os + UsageLog + stack);
}

QString TApplicationOptions::mailSubject() const {
    return QStringLiteral("APP ERROR: ") + (MainForm ? MainForm->windowTitle() : QString());
}

// Whatever this throws is swallowed by HandleException, so a mail failure does not stop the
// dialog.
void TApplicationOptions::mailReport(const QString& message, const QStringList& app,
                                     const QStringList& mem, const QStringList& os,
                                     const QStringList& stack) {
    TEmailServices& mail = EmailServices();
    mail.SetSubject(mailSubject());
    mail.SetRecipient(EmailHandling.Recipient);
    mail.MailBody = QStringList{message} + app + mem + os + UsageLog + stack;
    mail.Send();
}

void TApplicationOptions::requestTerminate() {
    // A connected receiver takes over the ending entirely; nothing is closed here then.
    if (isSignalConnected(QMetaMethod::fromSignal(&TApplicationOptions::TerminateRequested))) {
        emit TerminateRequested();
        return;
    }
    // Without a main window that takes over, close every window the normal
    // way (each may save its edits) and end only when all have closed.
    QTimer::singleShot(0, [] {
        // Runs from the event loop, after HandleException and its dialog have returned.
        QApplication::closeAllWindows();
        // A window still visible has refused to close, for example over unsaved edits; the program
        // then goes on.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                return;
        QCoreApplication::quit();
    });
}
