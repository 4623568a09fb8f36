/*
 * Runs the prepared statements in order on the transaction it was given, calling the optional
 * hooks around each one. A statement is either a command number for the application or SQL for the
 * engine. Only DDL is committed here; the final commit or rollback belongs to the owner of the
 * transaction.
 */
#include "app/scripts/TIbSqlScript.h"

#include "platform/db/Database.h"

TIbSqlScript::TIbSqlScript(Database& db, Transaction& tr, QObject* parent)
    : TCustomSqlScript(parent), m_db(db), m_tr(tr) {}

void TIbSqlScript::RunStatements() {
    // Called after splitting and substitution, so a handler can already read statements().
    if (OnBeforeProcess)
        OnBeforeProcess();
    const int count = m_statements.size();
    for (int i = 0; i < count; ++i) {
        const QString& s = m_statements[i];
        if (s.trimmed().isEmpty())
            continue;
        // "INT#12" calls OnAppCommand with 12. A bad number throws out of the whole run without
        // being logged or offered to OnScriptError; without a handler the line is ignored and its
        // number is not checked.
        if (s.startsWith(QStringLiteral("INT#"))) {
            if (OnAppCommand) {
                bool ok = false;
                const int command = s.mid(4).trimmed().toInt(&ok);
                if (!ok)
                    throw RavloError(QStringLiteral("'%1' is not a valid integer value")
                                         .arg(s.mid(4).trimmed()));
                OnAppCommand(command);
            }
        } else {
            bool execute = true;
            if (OnBeforeExecStmt)
                OnBeforeExecStmt(i, s, execute);
            if (!execute)
                continue;
            bool committed = false;
            try {
                // Without parameter parsing: a script's ":" is plain text.
                Statement st(m_db, s, &m_tr, Statement::Parsing::Raw);
                st.execute();
                // The engine applies DDL only at commit; later statements of
                // the script (an UPDATE of a column just added) need it now.
                if (st.isDdl()) {
                    // This also makes the earlier statements of the transaction durable. If the
                    // commit itself fails, it is logged as this statement's error and not counted
                    // as a success.
                    m_tr.commitRetaining();
                    committed = true;
                }
                ++m_succeeded;
            } catch (const RavloError& e) {
                logError(i, e.message(), s);
                bool cont = true;
                if (OnScriptError)
                    OnScriptError(e.message(), cont, s, i);
                // Without a handler the run continues after an error. Stopping here, or by cancel
                // below, leaves OnAfterProcess uncalled.
                if (!cont)
                    return;
            }
            // Outside the statement's error handling: the statement did run.
            if (committed && OnCommitted)
                OnCommitted(i);
        }
        if (!step(i, count))
            return;
        if (OnProgress)
            OnProgress(int((i + 1) * 100.0 / count), i + 1, count);
    }
    if (OnAfterProcess)
        OnAfterProcess();
}
