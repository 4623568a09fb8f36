#pragma once

#include <QApplication>
#include <QStringList>
#include <exception>
#include <functional>

// The application object with the crash hook: an exception that escapes an
// event handler is caught in notify() and handed, with the call stack, to the
// installed handler instead of ending the program. set_terminate() covers
// exceptions that escape elsewhere; after its handler has run the program ends.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    ~GuardedApplication() override;

    // message, call stack lines, fatal (true when the program must end after it)
    using Handler = std::function<void(const QString&, const QStringList&, bool)>;
    static void setExceptionHandler(Handler handler);
    static bool hasExceptionHandler();

    bool notify(QObject* receiver, QEvent* event) override;

    // The text of the exception being handled (call inside a catch block).
    static QString currentExceptionText();
    // The call stack of the caller, one line per frame, names demangled.
    static QStringList callStack(int skipFrames = 1);

    // Reports the exception being handled to the installed handler; used by
    // notify() and by code that catches at its own boundary.
    static void reportCurrentException(bool fatal);
    static void report(const QString& text, const QStringList& stack, bool fatal);
    // While notify() reports an exception that escaped an event handler
    // (outside its catch block), that exception, so that the handler can
    // tell its kind; null otherwise.
    static std::exception_ptr reportedException();
};
