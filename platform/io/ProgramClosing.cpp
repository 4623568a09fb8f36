#include "platform/io/ProgramClosing.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"

namespace {
bool& closingFlag() {
    static bool closing = false;
    return closing;
}
}  // namespace

bool ProgramClosing() {
    return closingFlag() || QCoreApplication::closingDown();
}

QString ClosingLogReason() {
    return QStringLiteral("The error came while the program was closing.");
}

void SetProgramClosing(bool closing) {
    closingFlag() = closing;
}

bool LogIfProgramClosing(const QString& text) {
    if (!ProgramClosing())
        return false;
    qWarning("Error while the program closed: %s", qPrintable(text));
    if (!ProgramFolder::path().isEmpty())
        AppendToErrorLog(ClosingLogReason(), text);
    return true;
}

void AppendToErrorLog(const QString& why, const QString& message, const QStringList& details) {
    // The messages break their lines with a carriage return, as the boxes
    // show them; a file keeps them as lines.
    const auto lines = [](QString text) {
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    };
    QString entry;
    QTextStream out(&entry);
    out << "==== " << QDateTime::currentDateTime().toString(Qt::ISODateWithMs) << '\n'
        << lines(why) << '\n'
        << "Error: " << lines(message) << '\n';
    for (const QString& l : details) out << lines(l) << '\n';
    out << '\n';
    out.flush();
    AppendLogEntry(QStringLiteral("ErrorLog.txt"), entry);
}

bool AppendLogEntry(const QString& fileName, const QString& entry) {
    const QString failure = AppendWholeEntry(ProgramFolder::file(fileName), entry.toUtf8());
    if (failure.isEmpty())
        return true;
    qWarning("%s The entry was:\n%s", qPrintable(failure), qPrintable(entry.trimmed()));
    return false;
}

bool StoreOnClosing(const QString& what, const std::function<void()>& write) noexcept {
    QString reason;
    try {
        write();
        return true;
    } catch (const RavloError& e) {
        reason = e.message();
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        reason = QStringLiteral("Unknown error");
    }
    try {
        const QString text = QStringLiteral("%1 could not be stored: %2").arg(what, reason);
        qWarning("%s", qPrintable(text));
        if (!ProgramFolder::path().isEmpty())
            AppendToErrorLog(QStringLiteral("The error came while a window closed."), text);
    } catch (...) {
        // Nothing is left to tell it with.
    }
    return false;
}
