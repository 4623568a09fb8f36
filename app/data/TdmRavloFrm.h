#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

class QWidget;
class RavloError;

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
    // Also while a lost connection could not be made again: saves then try
    // once more.
    bool isConnected() const { return m_db->isOpen() || m_db->isLost(); }

    // Runs one statement and makes it durable (commit-retaining).
    void ExecSQL(const QString& sql, const Params& params = {});
    // The named field of the first row; an invalid QVariant for null, empty
    // text or no row.
    QVariant GetFieldValue(const QString& sql, const QString& fieldName, const Params& params = {});
    // As GetFieldValue, with 0 in place of "nothing".
    QVariant GetFieldValueOrZero(const QString& sql, const QString& fieldName,
                                 const Params& params = {});
    // Any error gives false, but a lost connection: LostConnectionError.
    bool ReviewExists(const QString& revKey);
    QString GetReviewName(const QString& revKey);
    // Replaces lines with the text of a DOCUMENTS row; no row leaves them.
    void LoadDocumentText(QStringList& lines, const QString& documentName);
    bool TableExists(const QString& tableName);
    int NextAddressKey();
    // The next KEY_ADDRESS, which numbers addresses across every review
    // (past the keys taken: see NextKeyFunction in SharedRows.h).
    static int NextAddressKey(Database& db, const QVariantList& taken = {});
    // The review's next PDFTRACKING sequence, past the numbers taken.
    int NextPdfSequence(const QString& revKey, const QVariantList& taken = {});
    // Creates "ZARVOTMP.DBF" in folder when missing.
    void PrepareZarvoTable(const QString& folder);

    // The connect that runs upgrade scripts; a hook for the data-aware layer.
    std::function<void()> AfterConnect;

    // Posts pending edits of the module's tables, closes them and, with
    // clearFilters, drops their filters. A failing post reaches the caller.
    void CloseTables(bool clearFilters);
    // Posts every table with pending edits and commits-retaining. A failing post
    // is reported (thrown) after the others were tried, and nothing is
    // committed over it: the edits stay for the user to mend.
    void PostTables();
    void EnableTableControls(bool enable);
    // Closes and reopens the connection; every open dataset of every window is
    // reopened with its parameters. With postEdits, pending edits are posted and
    // committed first; when that commit fails the error is reported and the
    // connection is kept as it is (nothing is rolled back).
    void ReconnectKeepingState(bool postEdits);
    QVariant FindSavedValue(const QString& ownerName, const QString& dataSetName,
                            const QString& paramName) const;
    // A save found the connection gone (the server stopped, the attachment
    // was ended): attaches again, runs the upgrade scripts as every connect
    // does and reads every open dataset again, keeping what the user typed,
    // so that the save goes on. Throws LostConnectionError naming what was
    // not written when the server does not answer (the edits stay for the
    // next save) or when posted work of the lost transaction went with it.
    void ReconnectAfterLoss(const Database::ConnectionLoss& loss);
    // Posts every edit the user made (a modified edit of any dataset of the
    // connection) and commits-retaining; what cannot be posted stays as it
    // is for the next save to report. Runs after a lost connection came back.
    void WriteKeptEdits();

    // The shared tables (not opened until a window opens them).
    Table *tblReview, *tblMemo, *tblViolData, *tblViolUS, *tblViolST, *tblViolCm, *tblRcmdData,
        *tblRcmdStd, *tblRcmdCust, *tblDrData, *tblSiLog, *tblQordaLog, *tblStates, *tblPtaCargo,
        *tblPtaHM, *tblPtaClass, *tblClass_Types, *tblHMRef, *tblFileList, *tblLocally_Defined_Data,
        *tblSectChk, *tblNote, *tblSaRef, *tblSAData, *tblSADocData, *tblSADocRef, *tblCtfr,
        *tblCtfrEng, *tblCtfrDce, *tblCtfrPers, *tblCtfr_AI, *tblCtfr_RI, *tblCtfrAct, *tblCtfrDtl,
        *tblTankRef, *tblTestProc, *tblReasonsForReview, *tbViolTemplates, *tblHHGQuestions,
        *tblHrsFalse, *tblHrsFDoc, *tblHrsFm, *tblHrsData, *tblHrsDaily, *tblExceptions,
        *tblAddresses;
    Query *qyRevStatus, *qyPDFTracking, *qyPDF;
    DataSource *dsReview, *dsMemo, *dsViolData, *dsViolUS, *dsViolSt, *dsViolCm, *dsRcmdData,
        *dsRcmdStd, *dsRcmdCust, *dsDrData, *dsSiLog, *dsQordaLog, *dsHMRef, *dsNote, *dsSaRef,
        *dsSADocRef, *dsCtfr, *dsCtfrEng, *dsCtfrDce, *dsCtfrPers, *dsCtfr_AI, *dsCtfr_RI,
        *dsTankRef, *dsTestProc, *dsReasonsForReview;
    const QList<Table*>& tables() const { return m_tables; }

    // Shows a message to the user (a message box in the program; tests replace it).
    std::function<void(const QString&)> ShowMessage;

private:
    struct SavedParam {
        QString owner, dataset, param;
        QVariant value;
    };
    void dbRavloDataAfterConnect();
    void createComponents();
    Table* addTable(const QString& objectName, const QString& tableName,
                    const QString& indexFields = {});
    DataSource* addSource(const QString& objectName, Dataset* ds);
    std::unique_ptr<Database> m_db;
    QList<Table*> m_tables;
    QList<SavedParam> m_savedParams;
};

// The application's data module and database (set once at start-up).
extern TdmRavloFrm* dmRavloFrm;
extern Database* AppDatabase;

// The start-up message for a failed connect: the fixed words, why in a plain
// sentence of what to do, and the engine's text last.
QString CannotStartMessage(const RavloError& e);

// Runs one statement on AppDatabase and commits-retaining.
void ExecuteSql(const QString& sql, const Params& params = {});
