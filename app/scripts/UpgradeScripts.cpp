/*
 * Applies the pending scripts of a folder, each through a TIbSqlScript in its own transaction, and
 * sorts their names into applied, skipped or failed. Since DDL commits midway, a list of statement
 * hashes is kept beside each script, read before the run and rewritten after each such commit.
 * That list decides which statements are passed over next time. The script is renamed only after
 * its final commit, and the list is deleted once the rename has worked.
 */
#include "app/scripts/UpgradeScripts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "app/dialogs/TfrmShowLog.h"
#include "app/scripts/TIbSqlScript.h"
#include "platform/db/Database.h"
#include "platform/io/SafeFile.h"

namespace {

// Blanks around a statement do not affect its hash, but a change inside it does.
QByteArray statementHash(const QString& statement) {
    return QCryptographicHash::hash(statement.trimmed().toUtf8(), QCryptographicHash::Sha1).toHex();
}

// One line per statement: its hash when it is committed, empty when not.
QList<QByteArray> readApplied(const QString& file) {
    QFile f(file);
    // No file means that nothing is committed yet. The line number is the statement's index, so
    // blank lines must be kept.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray& l : lines) l = l.trimmed();
    return lines;
}

void writeApplied(const QString& file, const QList<QByteArray>& applied) {
    // The closing newline reads back as one more empty entry, which isApplied takes as not
    // committed.
    WriteWholeFile(file, applied.join('\n') + '\n');
}

// "1-3, 5" for the 1-based statement numbers.
QString numberRanges(const QList<int>& numbers) {
    // Expects ascending numbers. For 2, 3, 7 the inner loop runs from 2 to 3 and gives "2-3", then
    // 7 stands alone: "2-3, 7".
    QStringList parts;
    for (int i = 0; i < numbers.size();) {
        int j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        parts << (i == j ? QString::number(numbers[i])
                         : QStringLiteral("%1-%2").arg(numbers[i]).arg(numbers[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace

UpgradeResult RunUpgradeScripts(Database& db, const QString& folder, bool showUi, QWidget* parent) {
    UpgradeResult result;
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return result;
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const QString path = dir.filePath(name);
        // Cutting three characters removes "sql" but keeps the dot, so "a.sql" leads to "a.done"
        // and "a.applied".
        const QString done = path.left(path.size() - 3) + QStringLiteral("done");
        const QString appliedFile = path.left(path.size() - 3) + QStringLiteral("applied");
        QList<QByteArray> applied = readApplied(appliedFile);
        // Both position and text must match. A statement that has moved to another place in the
        // script is compared with the hash recorded for that place.
        const auto isApplied = [&applied](int i, const QString& statement) {
            return i < applied.size() && !applied[i].isEmpty() &&
                   applied[i] == statementHash(statement);
        };
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw RavloError(QStringLiteral("Cannot read the upgrade script \"%1\".").arg(path));
        const QString text = QString::fromUtf8(f.readAll());
        // Closed before the rename at the end, which Windows refuses for a file that is held open
        // this way.
        f.close();

        TransactionScope scope(db);
        TIbSqlScript script(db, scope.transaction());
        script.ShowProgress = showUi;
        script.ShowErrors = false;
        script.DialogParent = parent;
        // split() returns at least one line, so Sql is never empty and Execute does not open its
        // file dialog.
        script.Sql = text.split(QRegularExpression(QStringLiteral("\r?\n")));
        // A failure ends the script; what its DDL did not commit is rolled back.
        script.OnScriptError = [](const QString&, bool& cont, const QString&, int) {
            cont = false;
        };
        bool nothingToRun = false;
        // The statements exist only once Execute has split the text, so emptiness is checked from
        // this hook.
        script.OnBeforeProcess = [&] { nothingToRun = script.statements().isEmpty(); };
        // Statements committed by an earlier, failed run are not run again.
        script.OnBeforeExecStmt = [&](int i, const QString& statement, bool& execute) {
            if (isApplied(i, statement))
                execute = false;
        };
        // Recorded at once, so that even a crash later on cannot make them run twice.
        script.OnCommitted = [&](int last) {
            // A commit covers everything run before it, so all entries up to last are filled. With
            // four statements and DDL at index 2, the first three get hashes and the fourth stays
            // empty.
            const QStringList& st = script.statements();
            if (applied.size() < st.size())
                applied.resize(st.size());
            for (int i = 0; i <= last && i < st.size(); ++i) applied[i] = statementHash(st[i]);
            writeApplied(appliedFile, applied);
        };
        if (text.trimmed().isEmpty()) {
            nothingToRun = true;
        } else {
            script.Execute();
        }

        // A cancelled run has no error line, so both conditions are needed.
        const bool complete = script.errorLog().isEmpty() && !script.cancelled();
        if (!complete) {
            // scope's destructor rolls the script back
            result.failed.append(name);
            QList<int> committed, pending;
            const QStringList& st = script.statements();
            // The applied list already includes what this run committed, so the split into
            // committed and pending is current.
            for (int i = 0; i < st.size(); ++i)
                (isApplied(i, st[i]) ? committed : pending).append(i + 1);
            if (committed.isEmpty())
                result.log.append(
                    QStringLiteral(
                        "Script \"%1\" was not applied; it runs again at the next start.")
                        .arg(name));
            else
                result.log.append(
                    QStringLiteral(
                        "Script \"%1\" was applied in part: statements %2 are committed and "
                        "will not run again; statements %3 were rolled back and run at the "
                        "next start.")
                        .arg(name, numberRanges(committed), numberRanges(pending)));
            result.log.append(script.errorLog());
            if (script.cancelled())
                result.log.append(QStringLiteral("Cancelled by the user."));
            // The scripts that follow are still run, each in its own transaction.
            continue;
        }
        // Committing comes before renaming: if the commit throws, the script keeps its name and
        // stays pending.
        scope.commit();
        (nothingToRun ? result.skipped : result.applied).append(name);
        // A newer script of the same name replaces the old done file.
        if (QFile::exists(done))
            QFile::remove(done);
        // QFile::rename() does not overwrite, which is why the old done file is removed first.
        if (QFile::rename(path, done)) {
            QFile::remove(appliedFile);
        } else {
            // Still pending by name: every statement is recorded as committed,
            // so the next run only renames it.
            const QStringList& st = script.statements();
            applied.resize(st.size());
            for (int i = 0; i < st.size(); ++i) applied[i] = statementHash(st[i]);
            writeApplied(appliedFile, applied);
        }
    }
    if (showUi && !result.log.isEmpty()) {
        TfrmShowLog log(parent);
        log.setLog(result.log);
        log.exec();
    }
    return result;
}
