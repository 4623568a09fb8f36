#pragma once

#include <QString>
#include <QStringList>

class Database;
class QWidget;

struct UpgradeResult {
    QStringList applied;  // scripts that ran completely and are now ".done"
    QStringList failed;   // scripts rolled back (they stay ".sql")
    QStringList skipped;  // empty scripts (renamed ".done", nothing run)
    QStringList log;      // error lines of the failed scripts
};

// Runs every pending "*.sql" script of folder, in file-name order, each in its
// own transaction: a script that ran completely is committed and renamed
// ".done" (replacing an older ".done" of the same name); one that failed or
// was cancelled is rolled back and keeps its name, so it runs again at the
// next connect. A DDL statement commits what ran before it, so a failed
// script may be applied in part: "<name>.applied" beside it records which
// statements are committed, and the next run skips them (a statement whose
// text was changed since runs again). With showUi the progress window and, after a failure, the
// "Execution Log" naming the script, the statement and the server's text.
UpgradeResult RunUpgradeScripts(Database& db, const QString& folder, bool showUi = true,
                                QWidget* parent = nullptr);
