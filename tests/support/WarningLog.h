#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the warnings the process logs (qWarning) while it lives; other
// messages go on to the handler that was there before. One at a time.
class WarningLog {
public:
    WarningLog() { previous() = qInstallMessageHandler(collect); }
    ~WarningLog() { qInstallMessageHandler(previous()); }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    static void clear() { lines().clear(); }
    // Every warning since the last clear(), one a line.
    static QString text() { return lines().join(QLatin1Char('\n')); }

private:
    static QStringList& lines() {
        static QStringList collected;
        return collected;
    }
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg)
            lines() << text;
        else if (previous())
            previous()(type, context, text);
    }
};
