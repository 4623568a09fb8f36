#include "platform/io/ProgramClosing.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include "platform/io/ProgramFolder.h"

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
    QFile f(ProgramFolder::file(QStringLiteral("ErrorLog.txt")));
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&f);
    out << "==== " << QDateTime::currentDateTime().toString(Qt::ISODateWithMs) << '\n'
        << why << '\n'
        << "Error: " << message << '\n';
    for (const QString& l : details) out << l << '\n';
    out << '\n';
}
