#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "platform/db/Database.h"

class QWidget;

// The main data module: the program's one connection and its one long-lived
// transaction, and the SQL helpers every window uses. Values reach SQL only as
// bound parameters.
class TdmRavloFrm : public QObject {
    Q_OBJECT
public:
    explicit TdmRavloFrm(QObject* parent = nullptr);
    ~TdmRavloFrm() override;

    Database& dbRavloData() { return *m_db; }
    Transaction& transRavloData() { return m_db->defaultTransaction(); }

    QString DatabaseFileName = QStringLiteral("RavloIBData.GDB");
    QString DatabaseFolder;
    // Whether upgrade scripts show their progress and log windows.
    bool ShowScriptUi = true;

    // Opens the database of a folder (or "server:path"). A missing local folder
    // or the folder already open changes nothing. A failed connect throws
    // RavloError with the start-up message; the caller ends the program.
    void OpenDatabase(const QString& path);
    bool isConnected() const { return m_db->isOpen(); }

    // Runs one statement and makes it durable (commit-retaining).
    void ExecSQL(const QString& sql, const Params& params = {});
    // The named field of the first row; an invalid QVariant for null, empty
    // text or no row.
    QVariant GetFieldValue(const QString& sql, const QString& fieldName, const Params& params = {});
    // As GetFieldValue, with 0 in place of "nothing".
    QVariant GetFieldValueOrZero(const QString& sql, const QString& fieldName,
                                 const Params& params = {});
    bool ReviewExists(const QString& revKey);
    QString GetReviewName(const QString& revKey);
    // Replaces lines with the text of a DOCUMENTS row; no row leaves them.
    void LoadDocumentText(QStringList& lines, const QString& documentName);
    bool TableExists(const QString& tableName);
    int NextAddressKey();
    int NextPdfSequence(const QString& revKey);
    // Creates "ZARVOTMP.DBF" in folder when missing.
    void PrepareZarvoTable(const QString& folder);

    // The connect that runs upgrade scripts; a hook for the data-aware layer.
    std::function<void()> AfterConnect;

private:
    void dbRavloDataAfterConnect();
    std::unique_ptr<Database> m_db;
};

// The application's data module and database (set once at start-up).
extern TdmRavloFrm* dmRavloFrm;
extern Database* AppDatabase;

// Runs one statement on AppDatabase and commits-retaining.
void ExecuteSql(const QString& sql, const Params& params = {});
