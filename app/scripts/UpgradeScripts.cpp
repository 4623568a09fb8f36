#include "app/scripts/UpgradeScripts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "app/scripts/TIbSqlScript.h"
#include "app/dialogs/TfrmShowLog.h"
#include "platform/db/Database.h"

UpgradeResult RunUpgradeScripts(Database& db, const QString& folder, bool showUi, QWidget* parent) {
    UpgradeResult result;
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return result;
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const QString path = dir.filePath(name);
        const QString done = path.left(path.size() - 3) + QStringLiteral("done");
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw RavloError(QStringLiteral("Cannot read the upgrade script \"%1\".").arg(path));
        const QString text = QString::fromUtf8(f.readAll());
        f.close();

        TransactionScope scope(db);
        TIbSqlScript script(db, scope.transaction());
        script.ShowProgress = showUi;
        script.ShowErrors = false;
        script.DialogParent = parent;
        script.Sql = text.split(QRegularExpression(QStringLiteral("\r?\n")));
        // A failure ends the script: it is applied whole or not at all.
        script.OnScriptError = [](const QString&, bool& cont, const QString&, int) { cont = false; };
        bool nothingToRun = false;
        script.OnBeforeProcess = [&] { nothingToRun = script.statements().isEmpty(); };
        if (text.trimmed().isEmpty()) {
            nothingToRun = true;
        } else {
            script.Execute();
        }

        const bool complete = script.errorLog().isEmpty() && !script.cancelled();
        if (!complete) {
            // scope's destructor rolls the script back
            result.failed.append(name);
            result.log.append(QStringLiteral("Script \"%1\" was not applied; it runs again at the next start.").arg(name));
            result.log.append(script.errorLog());
            if (script.cancelled())
                result.log.append(QStringLiteral("Cancelled by the user."));
            continue;
        }
        scope.commit();
        (nothingToRun ? result.skipped : result.applied).append(name);
        // A newer script of the same name replaces the old done file.
        if (QFile::exists(done))
            QFile::remove(done);
        QFile::rename(path, done);
    }
    if (showUi && !result.log.isEmpty()) {
        TfrmShowLog log(parent);
        log.setLog(result.log);
        log.exec();
    }
    return result;
}
