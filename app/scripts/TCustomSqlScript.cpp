/*
 * Turns a script into separate statements, fills in its variables and hands the statements to
 * RunStatements, which a subclass supplies. Execute sets the order: split, collect and ask for
 * variables if the script was picked from disk, substitute, run, then show the errors.
 * RunStatements reads m_statements, reports through logError and calls step to move the progress
 * window and learn of a cancel. Sql keeps the unsubstituted text, which SaveTo relies on.
 */
#include "app/scripts/TCustomSqlScript.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>

#include "app/dialogs/TdlgProgress.h"
#include "app/dialogs/TdlgVars.h"
#include "app/dialogs/TfrmShowLog.h"
#include "platform/db/SqlScript.h"

TCustomSqlScript::TCustomSqlScript(QObject* parent) : QObject(parent) {}

void TCustomSqlScript::SplitStatements() {
    // Quotes and comments are respected, so a separator inside a literal stays
    // data; statements made only of blanks are not statements.
    m_statements = splitSqlScript(Sql.join(QStringLiteral("\r\n")), StatementSeparator);
}

// Pairs up delimiters within one statement and keeps them as part of the name: "%A%, %B%" gives
// "%A%" and "%B%". A delimiter without a partner is dropped at the end of its statement, and a
// name is listed once.
void TCustomSqlScript::CollectVariables() {
    const QChar delim = VariableDelimeter.isEmpty() ? QChar('%') : VariableDelimeter.at(0);
    for (const QString& s : m_statements) {
        int open = -1;
        for (int i = 0; i < s.size(); ++i) {
            if (s[i] != delim)
                continue;
            if (open < 0) {
                open = i;
            } else {
                const QString name = s.mid(open, i - open + 1);
                if (!Variables.contains(name))
                    Variables.append(name);
                open = -1;
            }
        }
    }
}

void TCustomSqlScript::AskVariables() {
    TdlgVars dlg(DialogParent);
    dlg.setVariables(Variables);
    dlg.exec();
    if (!dlg.result().isEmpty())
        Variables = dlg.result();
}

QString TCustomSqlScript::substitute(const QString& text, const QStringList& variables) {
    QString out = text;
    for (const QString& entry : variables) {
        const int eq = entry.indexOf('=');
        // Skips entries without "=" and those with an empty name. The cut is at the first "=", so
        // "%T%=A=B" puts A=B in place of %T%. Entries are applied in list order, so a later
        // variable is also replaced inside an earlier one's value.
        if (eq <= 0)
            continue;
        out.replace(entry.left(eq), entry.mid(eq + 1));
    }
    return out;
}

void TCustomSqlScript::SubstituteVariables() {
    for (QString& s : m_statements) s = substitute(s, Variables);
}

void TCustomSqlScript::SaveTo(QStringList& lines) const {
    for (const QString& l : Sql) lines.append(substitute(l, Variables));
}

void TCustomSqlScript::logError(int index, const QString& error, const QString& statement) {
    m_errorLog.append(QStringLiteral("%1  %2").arg(index + 1).arg(error));
    m_errorLog.append(QStringLiteral("[%1]").arg(statement));
    m_errorLog.append(QString());
}

// Without a progress window nothing can set the cancel flag here, so the run goes on.
// processEvents() lets a click on Cancel arrive before the flag is read.
bool TCustomSqlScript::step(int index, int count) {
    if (m_progress) {
        m_progress->setStep(index + 1, count);
        QApplication::processEvents();
        m_cancelled = m_progress->cancelled();
    }
    return !m_cancelled;
}

void TCustomSqlScript::Execute() {
    m_statements.clear();
    m_cancelled = false;
    m_succeeded = 0;
    if (!Sql.isEmpty()) {
        // A script supplied in Sql is run without collecting or asking; the caller provides any
        // name=value entries in Variables.
        SplitStatements();
    } else {
        const QString file = QFileDialog::getOpenFileName(
            DialogParent, QStringLiteral("Open SQL Script"), QString(),
            QStringLiteral("SQL Script (*.sql);;Text Files (*.txt);;All Files (*)"));
        if (!file.isEmpty()) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) {
                Sql = QString::fromUtf8(f.readAll()).split(QRegularExpression("\r?\n"));
                SplitStatements();
                CollectVariables();
                if (!Variables.isEmpty())
                    AskVariables();
            }
        }
    }
    // Substitution follows splitting, so a separator inside a value does not cut a statement in
    // two.
    SubstituteVariables();
    if (ShowProgress) {
        m_progress = new TdlgProgress(DialogParent);
        m_progress->setWindowTitle(ProgressCaption);
        m_progress->show();
    }
    m_errorLog.clear();
    try {
        RunStatements();
    } catch (...) {
        // The window must go on this path too, and the pointer must be null because step() tests
        // it.
        delete m_progress;
        m_progress = nullptr;
        throw;
    }
    delete m_progress;
    m_progress = nullptr;
    if (ShowErrors && !m_errorLog.isEmpty()) {
        TfrmShowLog log(DialogParent);
        log.setLog(m_errorLog);
        log.exec();
    }
}
