#include "platform/services/GuardedApplication.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <QDebug>
#include <QThread>
#include <cstdlib>
#include <exception>
#include <utility>

#include "platform/io/RavloError.h"

namespace {

GuardedApplication::Handler& handlerSlot() {
    static GuardedApplication::Handler h;
    return h;
}

std::terminate_handler previousTerminate = nullptr;

std::exception_ptr& reportedSlot() {
    static std::exception_ptr e;
    return e;
}

[[noreturn]] void onTerminate() {
    static bool once = false;
    if (!once && std::current_exception()) {
        once = true;
        try {
            GuardedApplication::reportCurrentException(true);
        } catch (...) {
        }
    }
    std::abort();
}

// "binary(mangled+0x1f) [0x...]" becomes "binary(demangled+0x1f) [0x...]".
QString demangleFrame(const char* raw) {
    QString line = QString::fromLocal8Bit(raw);
    const int open = line.indexOf(QLatin1Char('('));
    const int plus = line.indexOf(QLatin1Char('+'), open);
    if (open < 0 || plus <= open + 1)
        return line;
    const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLatin1();
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    if (status == 0 && name)
        line.replace(open + 1, plus - open - 1, QString::fromLocal8Bit(name));
    std::free(name);
    return line;
}

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    previousTerminate = std::set_terminate(onTerminate);
}

GuardedApplication::~GuardedApplication() {
    std::set_terminate(previousTerminate);
}

void GuardedApplication::setExceptionHandler(Handler handler) {
    handlerSlot() = std::move(handler);
}

bool GuardedApplication::hasExceptionHandler() {
    return bool(handlerSlot());
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    QString text;
    QStringList stack;
    std::exception_ptr error;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        text = currentExceptionText();
        stack = callStack(1);
        error = std::current_exception();
    }
    // Reported outside the catch block: the handler may run a modal dialog.
    const std::exception_ptr outer = std::exchange(reportedSlot(), error);
    report(text, stack, false);
    reportedSlot() = outer;
    return false;
}

std::exception_ptr GuardedApplication::reportedException() {
    return reportedSlot();
}

QString GuardedApplication::currentExceptionText() {
    try {
        throw;
    } catch (const RavloError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QStringList GuardedApplication::callStack(int skipFrames) {
    void* frames[64];
    const int n = backtrace(frames, 64);
    char** names = backtrace_symbols(frames, n);
    QStringList lines;
    for (int i = qMax(0, skipFrames); i < n; ++i)
        lines << (names ? demangleFrame(names[i])
                        : QStringLiteral("0x%1").arg(quintptr(frames[i]), 0, 16));
    std::free(names);
    return lines;
}

void GuardedApplication::reportCurrentException(bool fatal) {
    report(currentExceptionText(), callStack(2), fatal);
}

void GuardedApplication::report(const QString& text, const QStringList& stack, bool fatal) {
    // The handler shows windows: only the GUI thread may run it.
    const bool guiThread = QCoreApplication::instance() &&
                           QThread::currentThread() == QCoreApplication::instance()->thread();
    if (handlerSlot() && guiThread) {
        try {
            handlerSlot()(text, stack, fatal);
            return;
        } catch (...) {
            // The handler itself failed: fall through to the plain report.
        }
    }
    qCritical().noquote() << "Unhandled error:" << text;
}
