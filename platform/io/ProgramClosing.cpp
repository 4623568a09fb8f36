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

void SetProgramClosing(bool closing) {
    closingFlag() = closing;
}

bool LogIfProgramClosing(const QString& text) {
    if (!ProgramClosing())
        return false;
    qWarning("Error while the program closed: %s", qPrintable(text));
    if (ProgramFolder::path().isEmpty())
        return true;
    // Appended as the error handler appends: a log, not a file written whole.
    QFile f(ProgramFolder::file(QStringLiteral("ErrorLog.txt")));
    if (f.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream out(&f);
        out << "==== " << QDateTime::currentDateTime().toString(Qt::ISODateWithMs) << '\n'
            << "The error came while the program was closing.\n"
            << "Error: " << text << "\n\n";
    }
    return true;
}
