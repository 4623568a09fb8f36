/*
 * Builds the shared tables, queries and data sources on one database connection, opens that
 * connection and brings it back after a planned reopen or a loss. The constructor creates the
 * datasets unopened and attaches their row rules; OpenDatabase then connects and hands over to
 * dbRavloDataAfterConnect, which both reconnect paths run too, because it starts the transaction
 * the datasets work in. Closing, posting and switching controls walk m_tables, while reconnecting
 * walks the registry of datasets on the connection, which reaches other windows as well. Changes
 * become durable through commitRetaining, so the shared transaction carries on after each commit.
 */
#include "app/data/TdmRavloFrm.h"

#include <shapefil.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "app/data/LostConnection.h"
#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/SharedRows.h"
#include "app/scripts/UpgradeScripts.h"
#include "platform/db/DatasetRegistry.h"
#include "platform/db/DbError.h"
#include "platform/db/ServerPath.h"
#include "platform/db/StepRecovery.h"
#include "platform/db/WriteConflict.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"

// The constructor sets neither of these pointers, but the destructor resets them, each only if it
// still refers to the module being destroyed.
TdmRavloFrm* dmRavloFrm = nullptr;
Database* AppDatabase = nullptr;

// The Database object exists from here on but is not opened, so the methods can use m_db without a
// null check and ask isConnected() about its state.
TdmRavloFrm::TdmRavloFrm(QObject* parent) : QObject(parent), m_db(std::make_unique<Database>()) {
    setObjectName(QStringLiteral("dmRavloFrm"));
    m_db->setObjectName(QStringLiteral("dbRavloData"));
    // The handler may capture this because the module owns m_db. ReconnectAfterLoss is therefore
    // entered from within a database step that met the loss, as well as directly from
    // ReconnectKeepingState.
    m_db->setReconnectHandler(
        [this](const Database::ConnectionLoss& loss) { ReconnectAfterLoss(loss); });
    WriteConflicts::setLockMessage(
        QStringLiteral("Another user is saving this review; try again."),
        QStringLiteral("Another user, at workstation %1, is saving this review; try again."));
    createComponents();
}

// The table becomes a child of the module, which deletes it, and joins m_tables. Creation order is
// thus the order in which CloseTables and PostTables handle the tables.
Table* TdmRavloFrm::addTable(const QString& objectName, const QString& tableName,
                             const QString& indexFields) {
    auto* t = new Table(*m_db, tableName, this);
    t->setObjectName(objectName);
    // With no index fields given, the table keeps its own default order.
    if (!indexFields.isEmpty())
        t->setIndexFieldNames(indexFields);
    m_tables.append(t);
    return t;
}

// Sources are children of the module too, but no list of them is kept: they are reached only
// through their members or by object name.
DataSource* TdmRavloFrm::addSource(const QString& objectName, Dataset* ds) {
    auto* s = new DataSource(ds, this);
    s->setObjectName(objectName);
    return s;
}

// Runs once, from the constructor. Tables come before sources because each source takes the table
// pointer at creation; the event handlers come last, when the tables they hang on exist.
void TdmRavloFrm::createComponents() {
    tblReview = addTable("tblReview", "REVIEW");
    tblMemo = addTable("tblMemo", "MEMO");
    tblViolData = addTable("tblViolData", "VIOLDATA", "REVKEY;FEDSTATE;VKEY;SOURCE");
    tblViolUS = addTable("tblViolUS", "VIOLUS");
    tblViolST = addTable("tblViolST", "VIOLST");
    tblViolCm = addTable("tblViolCm", "VIOLCM");
    tblRcmdData = addTable("tblRcmdData", "RCMDDATA", "ORDER_");
    tblRcmdStd = addTable("tblRcmdStd", "RCMDSTD");
    tblRcmdCust = addTable("tblRcmdCust", "RCMDCUST");
    tblDrData = addTable("tblDrData", "DRDATA");
    tblSiLog = addTable("tblSiLog", "SILOG");
    tblQordaLog = addTable("tblQordaLog", "QORDALOG");
    tblStates = addTable("tblStates", "STATES");
    tblPtaCargo = addTable("tblPtaCargo", "PTACARGO");
    tblPtaHM = addTable("tblPtaHM", "PTAHM");
    tblPtaClass = addTable("tblPtaClass", "PTACLASS");
    tblClass_Types = addTable("tblClass_Types", "CLASS_TYPES");
    tblHMRef = addTable("tblHMRef", "HMREF");
    tblFileList = addTable("tblFileList", "FILELIST");
    tblLocally_Defined_Data = addTable("tblLocally_Defined_Data", "LOCALLY_DEFINED_DATA");
    tblSectChk = addTable("tblSectChk", "SECTCHK");
    tblNote = addTable("tblNote", "NOTE");
    tblSaRef = addTable("tblSaRef", "SAREF", "FACTOR;ORDER_");
    tblSAData = addTable("tblSAData", "SADATA", "SAKEY");
    tblSADocData = addTable("tblSADocData", "SADOCDAT");
    tblSADocRef = addTable("tblSADocRef", "SADOCREF");
    tblCtfr = addTable("tblCtfr", "CTFR");
    tblCtfrEng = addTable("tblCtfrEng", "CTFRENG");
    tblCtfrDce = addTable("tblCtfrDce", "CTFRDCE");
    tblCtfrPers = addTable("tblCtfrPers", "CTFRPERS");
    tblCtfr_AI = addTable("tblCtfr_AI", "CTFR_AI");
    tblCtfr_RI = addTable("tblCtfr_RI", "CTFR_RI");
    tblCtfrAct = addTable("tblCtfrAct", "CTFRACT");
    tblCtfrDtl = addTable("tblCtfrDtl", "CTFRDTL");
    tblTankRef = addTable("tblTankRef", "TANKREF");
    tblTestProc = addTable("tblTestProc", "TESTPROC");
    tblReasonsForReview =
        addTable("tblReasonsForReview", "REASONS_FOR_REVIEW", "KEY_REASON_FOR_REVIEW");
    tbViolTemplates = addTable("tbViolTemplates", "VIOLATIONTEMPLATES");
    tblHHGQuestions = addTable("tblHHGQuestions", "HHGWKS_QUESTIONS");
    tblHrsFalse = addTable("tblHrsFalse", "HRSFALSE");
    tblHrsFDoc = addTable("tblHrsFDoc", "HRSFDOC");
    tblHrsFm = addTable("tblHrsFm", "HRSFM");
    tblHrsData = addTable("tblHrsData", "HRSDATA");
    tblHrsDaily = addTable("tblHrsDaily", "HRSDAILY");
    tblExceptions = addTable("tblExceptions", "EXCEPTIONS");
    tblAddresses = addTable("tblAddresses", "ADDRESSES");

    qyRevStatus = new Query(
        *m_db,
        QStringLiteral("select name_ as LegalName, RevType, RevType2, CarShp, CarOper1,CarOper2,"
                       "CarOper3,CarOper4,ShpOper1,shpOper2 from review where RevKey = :RevKey"),
        this);
    qyRevStatus->setObjectName(QStringLiteral("qyRevStatus"));
    // The descending order puts the review's highest sequence number in the first row.
    qyPDFTracking = new Query(
        *m_db,
        QStringLiteral(
            "select * from PDFTracking where RevKey = :REVKEY order by sequence_number DESC"),
        this);
    qyPDFTracking->setObjectName(QStringLiteral("qyPDFTracking"));
    qyPDFTracking->setInsertSql(
        QStringLiteral("insert into PDFTracking (REVKEY, SEQUENCE_NUMBER, FILENAME, UPLOADED, "
                       "DATE_UPLOADED, DATE_CREATED, "
                       "REPORT_PART) values (:REVKEY, :SEQUENCE_NUMBER, :FILENAME, :UPLOADED, "
                       ":DATE_UPLOADED, :DATE_CREATED, "
                       ":REPORT_PART)"));
    // The :OLD_ parameters carry the key as it was before the edit, so a row can be renumbered:
    // changing sequence 3 to 4 searches for 3 and writes 4. Searching by the new value would find
    // no row.
    qyPDFTracking->setModifySql(QStringLiteral(
        "update PDFTracking set REVKEY = :REVKEY, SEQUENCE_NUMBER = :SEQUENCE_NUMBER, FILENAME = "
        ":FILENAME, "
        "UPLOADED = :UPLOADED, DATE_UPLOADED = :DATE_UPLOADED, DATE_CREATED = :DATE_CREATED, "
        "REPORT_PART = :REPORT_PART where REVKEY = :OLD_REVKEY and SEQUENCE_NUMBER = "
        ":OLD_SEQUENCE_NUMBER"));
    qyPDFTracking->setDeleteSql(
        QStringLiteral("delete from PDFTracking where REVKEY = :OLD_REVKEY and SEQUENCE_NUMBER = "
                       ":OLD_SEQUENCE_NUMBER"));
    qyPDFTracking->setRefreshSql(QStringLiteral(
        "select * from PDFTracking where REVKEY = :REVKEY and SEQUENCE_NUMBER = :SEQUENCE_NUMBER"));
    // An aggregate without grouping returns one row even for a review with no PDF rows; seq_num is
    // then null, not zero.
    qyPDF = new Query(
        *m_db,
        QStringLiteral(
            "Select max(SEQUENCE_NUMBER) as seq_num from PDFTRACKING where REVKEY = :REVKEY"),
        this);
    qyPDF->setObjectName(QStringLiteral("qyPDF"));

    dsReview = addSource("dsReview", tblReview);
    dsMemo = addSource("dsMemo", tblMemo);
    dsViolData = addSource("dsViolData", tblViolData);
    dsViolUS = addSource("dsViolUS", tblViolUS);
    dsViolSt = addSource("dsViolSt", tblViolST);
    dsViolCm = addSource("dsViolCm", tblViolCm);
    dsRcmdData = addSource("dsRcmdData", tblRcmdData);
    dsRcmdStd = addSource("dsRcmdStd", tblRcmdStd);
    dsRcmdCust = addSource("dsRcmdCust", tblRcmdCust);
    dsDrData = addSource("dsDrData", tblDrData);
    dsSiLog = addSource("dsSiLog", tblSiLog);
    dsQordaLog = addSource("dsQordaLog", tblQordaLog);
    dsHMRef = addSource("dsHMRef", tblHMRef);
    dsNote = addSource("dsNote", tblNote);
    dsSaRef = addSource("dsSaRef", tblSaRef);
    dsSADocRef = addSource("dsSADocRef", tblSADocRef);
    dsCtfr = addSource("dsCtfr", tblCtfr);
    dsCtfrEng = addSource("dsCtfrEng", tblCtfrEng);
    dsCtfrDce = addSource("dsCtfrDce", tblCtfrDce);
    dsCtfrPers = addSource("dsCtfrPers", tblCtfrPers);
    dsCtfr_AI = addSource("dsCtfr_AI", tblCtfr_AI);
    dsCtfr_RI = addSource("dsCtfr_RI", tblCtfr_RI);
    dsTankRef = addSource("dsTankRef", tblTankRef);
    dsTestProc = addSource("dsTestProc", tblTestProc);
    dsReasonsForReview = addSource("dsReasonsForReview", tblReasonsForReview);

    // The review's explanation part is "not printed" until printed, never incomplete.
    tblReview->beforePost = [](Dataset& ds) {
        const QString s = ds.fieldByName(QStringLiteral("S_EXPL"))->asString();
        // Only an empty value and "I" are replaced; any other state already stored in the field
        // passes through unchanged.
        if (s.isEmpty() || s == QStringLiteral("I"))
            ds.setValue(QStringLiteral("S_EXPL"), QStringLiteral("N"));
    };
    // Fills the key only when it is missing, unlike stampRevKey below, so a memo that already
    // carries a review key keeps it.
    tblMemo->beforePost = [](Dataset& ds) {
        if (ds.fieldByName(QStringLiteral("REVKEY"))->asString().isEmpty())
            ds.setValue(QStringLiteral("REVKEY"), CurrentRevKey);
    };
    // Overwrites the key whatever it held. CurrentRevKey is not captured but read when the event
    // fires, so the row gets the review that is current then, not the one at construction.
    const Dataset::Event stampRevKey = [](Dataset& ds) {
        ds.setValue(QStringLiteral("REVKEY"), CurrentRevKey);
    };
    // Stamped at every post, so an edited row also takes the current review's key; tables that use
    // afterInsert get the key once, when the row is new.
    tblCtfrEng->beforePost = stampRevKey;
    tblHHGQuestions->beforePost = stampRevKey;
    tblCtfrDce->afterInsert = stampRevKey;
    // Gives a new row explicit starting values, so these fields hold a definite "X" or "0" rather
    // than null. The loops build the field names, so renaming a column means changing the pattern
    // here.
    tblCtfr->afterInsert = [](Dataset& ds) {
        ds.setValue(QStringLiteral("REVKEY"), CurrentRevKey);
        for (int i = 1; i <= 6; ++i)
            ds.setValue(QStringLiteral("CTF_TYPE%1").arg(i), QStringLiteral("X"));
        for (int i = 1; i <= 4; ++i)
            ds.setValue(QStringLiteral("MFG_TYPE%1").arg(i), QStringLiteral("0"));
        // Each letter sets two fields: "V" gives INSP_V and INSP_V_REG, so the seven letters cover
        // fourteen fields.
        for (const char* l : {"V", "I", "K", "L", "T", "P", "M"}) {
            ds.setValue(QStringLiteral("INSP_%1").arg(QLatin1String(l)), QStringLiteral("0"));
            ds.setValue(QStringLiteral("INSP_%1_REG").arg(QLatin1String(l)), QStringLiteral("0"));
        }
        for (const char* f : {"ENGANAL", "ENGVER", "REMOTE", "REFERENCE"})
            ds.setValue(QLatin1String(f), QStringLiteral("0"));
        ds.setValue(QStringLiteral("REG_UPD"), QStringLiteral("X"));
    };
    tblCtfr_RI->afterInsert = [](Dataset& ds) {
        ds.setValue(QStringLiteral("REVKEY"), CurrentRevKey);
        for (const char* f : {"QUALIFIED", "INSP_V", "INSP_I", "INSP_K", "INSP_L", "INSP_T",
                              "INSP_P", "INSP_REP", "INSP_MOD", "INSP_MAN"})
            ds.setValue(QLatin1String(f), QStringLiteral("0"));
    };
    // Person rows without a name never outlive the closing of their table.
    const Dataset::Event dropNameless = [](Dataset& ds) {
        // A row still being typed is posted first, so that it is judged by the same scan as the
        // stored ones; a failing post stops the close before anything is removed.
        if (ds.isEditing())
            ds.post();
        // Bound controls would otherwise follow the cursor through every row of the scan.
        ds.disableControls();
        try {
            ds.first();
            while (!ds.eof()) {
                // Removing a row brings the following one under the cursor, so next() is called
                // only for rows that stay. With rows A, nameless, B, an extra next() after the
                // removal would step over B unchecked.
                if (ds.fieldByName(QStringLiteral("NAME_"))->isNull())
                    ds.remove();
                else
                    ds.next();
            }
        } catch (...) {
            // Controls come back on the failure path too, and the rethrow lets the code closing
            // the table see the error.
            ds.enableControls();
            throw;
        }
        ds.enableControls();
    };
    tblCtfrPers->beforeClose = dropNameless;
    tblCtfr_AI->beforeClose = dropNameless;
    tblCtfr_RI->beforeClose = dropNameless;

    tblDrData->addCalculatedField(QStringLiteral("FullName"), ColumnType::Text, 32);
    // Worked out from the two name columns and not stored: LNAME "Smith" and FNAME "John" give
    // "Smith, John". The comma stays even when one part is empty.
    tblDrData->onCalcFields = [](Dataset& ds) {
        ds.setValue(QStringLiteral("FullName"),
                    ds.fieldByName(QStringLiteral("LNAME"))->asString() + QStringLiteral(", ") +
                        ds.fieldByName(QStringLiteral("FNAME"))->asString());
    };
    tblRcmdData->addCalculatedField(QStringLiteral("Group1"), ColumnType::Text, 32);
    // Looks the group up with a query of its own each time the row is calculated, so scrolling
    // through many recommendations costs one query per calculation.
    tblRcmdData->onCalcFields = [this](Dataset& ds) {
        const QString key = ds.fieldByName(QStringLiteral("RCMDKEY"))->asString();
        // A row without a key, such as one just inserted, has nothing to look up and leaves Group1
        // unset.
        if (key.isEmpty())
            return;
        // Custom keys are stored as plain numbers since the "C" prefix was
        // dropped; standard keys start with "s".
        const bool standard = key.startsWith('s');
        // A table name cannot be a bound parameter. It is put into the text here because it is one
        // of two fixed words; the key itself is bound. "s12" is searched in RCMDSTD, where the
        // upper() on both sides also matches "S12", while "12" is searched in RCMDCUST.
        const QString table = standard ? QStringLiteral("RCMDSTD") : QStringLiteral("RCMDCUST");
        const auto rows = m_db->rows(
            QStringLiteral("select GROUP1 from %1 where upper(RCMDKEY) = upper(:K)").arg(table),
            {{QStringLiteral("K"), key}});
        if (!rows.isEmpty())
            ds.setValue(QStringLiteral("Group1"), rows.first().value(0));
    };
    // Returns a handler with its own copy of the prefix, since the handler outlives this function.
    // ShowMessage is reached through this, so a function assigned after construction is still
    // used.
    const auto violDataError = [this](const QString& prefix) {
        return [this, prefix](Dataset&, const RavloError& e) {
            // Calling an empty std::function throws, which would hide the database error being
            // reported.
            if (ShowMessage)
                ShowMessage(prefix + e.message());
            return Dataset::ErrorAction::Fail;
        };
    };
    tblViolData->onPostError = violDataError(QStringLiteral("an error occured during posting: "));
    tblViolData->onDeleteError = violDataError(QStringLiteral("an error occured during update: "));
}

// Commits after each posted table, so a later failure does not undo the earlier ones. A failing
// post leaves its own table and those after it open, with their filters in place.
void TdmRavloFrm::CloseTables(bool clearFilters) {
    if (!isConnected())
        return;
    for (Table* t : m_tables) {
        if (t->isEditing()) {
            t->post();
            m_db->commitRetaining();
        }
        t->close();
        if (clearFilters)
            t->clearFilter();
    }
}

// Covers only the module's own tables: its queries and the datasets of other windows are not
// switched.
void TdmRavloFrm::EnableTableControls(bool enable) {
    for (Table* t : m_tables) enable ? t->enableControls() : t->disableControls();
}

// Collects failures instead of stopping at the first. If the second of three edited tables fails,
// the first and third are still posted, the error carries the second's message, and the commit is
// not reached.
void TdmRavloFrm::PostTables() {
    if (!isConnected())
        return;
    EnableTableControls(false);
    QStringList failures;
    for (Table* t : m_tables) {
        if (!t->isEditing())
            continue;
        try {
            t->post();
        } catch (const LostConnectionError&) {
            // It names every edit that could not be written.
            EnableTableControls(true);
            throw;
        } catch (const RavloError& e) {
            // One message per failing table; they are joined into a single error, one to a line.
            failures.append(e.message());
        }
    }
    EnableTableControls(true);
    if (!failures.isEmpty())
        throw RavloError(failures.join('\n'));
    m_db->commitRetaining();
}

// A parameter is identified by owner, dataset and parameter name together, because two windows may
// each hold a dataset of the same name. The list is the one filled by the last
// ReconnectKeepingState.
QVariant TdmRavloFrm::FindSavedValue(const QString& ownerName, const QString& dataSetName,
                                     const QString& paramName) const {
    for (const SavedParam& p : m_savedParams)
        if (p.owner == ownerName && p.dataset == dataSetName && p.param == paramName)
            return p.value;
    // A parameter that was never saved gets the integer 1 rather than an invalid value, so the
    // caller has something to bind.
    return 1;
}

// Takes one of two ways: a dead attachment goes through ReconnectAfterLoss, which keeps edits in
// place; a live one is closed and reopened here, with parameters saved before and restored after.
void TdmRavloFrm::ReconnectKeepingState(bool postEdits) {
    if (!isConnected())
        return;
    if (!m_db->isConnectionAlive()) {
        // Nothing can be posted or committed over a lost attachment: the
        // edits are kept through the reconnect and posted after it.
        ReconnectAfterLoss(m_db->currentLoss());
        // Reached only if the reattach did not throw. The registry is walked instead of m_tables
        // because edits may sit in datasets of other windows.
        if (postEdits) {
            for (Dataset* ds : DatasetRegistry::of(*m_db).datasets())
                if (ds->isEditing())
                    ds->post();
            m_db->commitRetaining();
        }
        return;
    }
    EnableTableControls(false);
    // The guarded pointer turns null if a dataset is deleted between the close and the reopen, for
    // instance while scripts or the AfterConnect hook run.
    struct Reopen {
        QPointer<Dataset> ds;
        QString owner;
    };
    QList<Reopen> reopen;
    try {
        const QList<Dataset*> all = DatasetRegistry::of(*m_db).datasets();
        if (postEdits)
            for (Dataset* ds : all)
                if (ds->isEditing())
                    ds->post();
        // Nothing is closed before the pending work is safe: a failing commit
        // is reported and the connection stays as it was.
        if (postEdits)
            m_db->commitRetaining();
        // Emptied only after the commit has succeeded, so values from an earlier reconnect cannot
        // be found in place of the present ones.
        m_savedParams.clear();
        // Inactive datasets are left out and so stay closed after the reconnect.
        for (Dataset* ds : all) {
            if (!ds->isActive())
                continue;
            // Must match what FindSavedValue is given later, so the same string is kept in the
            // Reopen entry; a dataset without a parent has an empty owner.
            const QString owner = ds->parent() ? ds->parent()->objectName() : QString();
            const Params params = ds->params();
            for (auto it = params.begin(); it != params.end(); ++it)
                m_savedParams.append({owner, ds->objectName(), it.key(), it.value()});
            reopen.append({ds, owner});
            // Edits remain here only when postEdits is false: they are then discarded on purpose,
            // so that closing does not meet a row still in edit.
            if (ds->isEditing())
                ds->cancel();
            ds->close();
        }
        // Taken before the close, so the reopening goes to the same database.
        const QString path = m_db->path();
        m_db->close();
        m_db->open(path);
        // Has to come before any dataset is reopened: it brings the tables up to date and starts
        // the transaction they read in.
        dbRavloDataAfterConnect();
        for (const Reopen& r : reopen) {
            if (!r.ds)
                continue;
            // Parameters are set before open() because the query runs with them. For
            // qyPDFTracking, the REVKEY saved under "dmRavloFrm" is found again and the same
            // review's rows return.
            for (const QString& name : r.ds->paramNames())
                r.ds->setParam(name, FindSavedValue(r.owner, r.ds->objectName(), name));
            r.ds->open();
        }
    } catch (...) {
        // An error part-way leaves the remaining datasets closed, but the controls must not stay
        // switched off.
        EnableTableControls(true);
        throw;
    }
    EnableTableControls(true);
}

// The order matters: typing goes into fields, lost posts go back into edits, then the connection
// is made again and the datasets are read around those edits. It can end in an exception even when
// the connection is back, if posted work was lost.
void TdmRavloFrm::ReconnectAfterLoss(const Database::ConnectionLoss& loss) {
    // The program ends and its windows go: what could be written was written
    // before its main window closed; nothing attaches again (a server away
    // would hold every window's end), and nothing walks the windows.
    if (ProgramEnding())
        throw LostConnectionError(LostConnectionMessage({}, loss.serverText), loss.serverText);
    // What the lost transaction held and the database never committed (a
    // step cut off by the loss) goes back into its window's edit, kept and
    // written when the server answers as typing never posted is; what
    // cannot go back is named by its window and field.
    // Typing still in its control goes into its field first: the datasets
    // read again below keep their edits, where a control would show the
    // stored value over what was typed.
    TakeTypingIntoFields(*m_db);
    // The order of the two calls counts: forgetLostWork runs only when takeBackPosts succeeded, so
    // otherwise the record of the lost work survives to be named. When no work was lost, neither
    // is called and workGone is false.
    const bool workGone =
        loss.workLost && !(DatasetRegistry::of(*m_db).takeBackPosts() && m_db->forgetLostWork());
    // Gathered before the reattach so that both error messages below can use it, whether the
    // server answers or not.
    const QStringList lost = workGone ? LostPosts(*m_db, loss.work) : QStringList();
    try {
        m_db->reattach();
        // Inside the same try as the reattach: a failing upgrade script is also reported as a lost
        // connection, with the pending edits named.
        dbRavloDataAfterConnect();
    } catch (const RavloError& e) {
        // Nothing is closed: the datasets keep the user's edits for the next
        // step once the server answers; the database keeps its record of
        // the work that could not go back, for the next try to name.
        throw LostConnectionError(LostConnectionMessage(PendingEdits(*m_db), lost, e.message()),
                                  e.message());
    }
    EnableTableControls(false);
    try {
        DatasetRegistry::of(*m_db).reloadKeepingEdits();
    } catch (...) {
        EnableTableControls(true);
        throw;
    }
    EnableTableControls(true);
    // The loss is over: a later one is told again.
    SetConnectionLost(false);
    // The typing kept through the loss is written once the step that met the
    // loss is done (it may be a post of one of these datasets).
    QTimer::singleShot(0, this, [this] { WriteKeptEdits(); });
    // Thrown last, so the datasets are already reloaded and the kept edits already scheduled; the
    // caller still learns that its earlier posts are gone.
    if (workGone)
        throw LostConnectionError(LostConnectionMessage(lost, loss.serverText, PendingFate::Lost),
                                  loss.serverText);
}

void TdmRavloFrm::WriteKeptEdits() {
    // Time has passed since this was scheduled: the connection may have been closed or lost again,
    // and posting would then start another reconnect.
    if (!m_db->isOpen() || m_db->isLost())
        return;
    try {
        bool wrote = false;
        const QList<Dataset*> all = DatasetRegistry::of(*m_db).datasets();
        // An edit that was opened but not changed is left in edit mode, unlike in
        // ReconnectKeepingState, which posts it too.
        for (Dataset* ds : all)
            if (ds->isEditing() && ds->isModified()) {
                ds->post();
                wrote = true;
            }
        // With nothing posted there is no reason to commit.
        if (wrote)
            m_db->commitRetaining();
        // What windows write themselves (a worksheet's counts, a question's
        // answer), each with its own commit.
        WriteKeptTyping();
    } catch (const RavloError&) {
        // The edit that cannot be posted stays in its window; the user's next
        // save reports why.
    }
}

// The children are deleted by hand because QObject would do it in its own destructor, which runs
// after the member m_db is destroyed. Only direct children are listed: each deletes its own, and
// listing those as well would delete them twice.
TdmRavloFrm::~TdmRavloFrm() {
    // The datasets go before the connection they work on.
    qDeleteAll(findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly));
    if (dmRavloFrm == this)
        dmRavloFrm = nullptr;
    if (AppDatabase == m_db.get())
        AppDatabase = nullptr;
}

// Builds a heading, a plain reason and the engine's text, separated by "\r". An error that is not
// a DbError has no separate reason: its message follows the heading directly.
QString CannotStartMessage(const RavloError& e) {
    const QString head = QStringLiteral("Cannot start the RAVLO database.\r");
    const auto* db = dynamic_cast<const DbError*>(&e);
    // The program's own refusal says what is wrong by itself.
    if (!db)
        return head + e.message();
    // Why, in plain words first; the engine's words after them. Where the
    // engine answered, the words for a missing engine would send the user
    // looking for it.
    QString why;
    // Tested from the most specific cause down, with the missing engine as what is left. The
    // database being open elsewhere is recognised only by a phrase in the engine's text, so that
    // test depends on its wording.
    if (db->isLoginRefused())
        why = QStringLiteral(
            "The database server refused the user name or password set in [Database] of "
            "\"Ravlo.ini\".");
    else if (e.message().contains(QStringLiteral("already opened with engine instance"),
                                  Qt::CaseInsensitive))
        why = QStringLiteral(
            "Another program, or another copy of RAVLO, has the database open. Close it and "
            "start RAVLO again.");
    else if (db->isConnectionLost())
        why = QStringLiteral(
            "The database server does not answer: make sure it is running and that this "
            "computer can reach it.");
    else
        why = QStringLiteral("Make sure the Firebird database engine is installed.");
    return head + why + QStringLiteral("\r\r") + e.message();
}

void TdmRavloFrm::OpenDatabase(const QString& path) {
    // Runs ahead of both early returns, so the tables are closed and their filters dropped even
    // when the path turns out to be the open one.
    CloseTables(true);
    if (!DatabaseFolder.isEmpty() && path.compare(DatabaseFolder, Qt::CaseInsensitive) == 0)
        return;
    // A false answer returns while the previous connection is still open and DatabaseFolder
    // unchanged.
    if (!DatabaseFolderExists(isServerPath(path) ? path
                                                 : AddBackslash(path, false) + DatabaseFileName))
        return;
    m_db->close();
    QString name;
    if (isServerPath(path)) {
        // Keeps everything up to the last separator of either kind: "srv:C:\data\R.GDB" gives the
        // folder "srv:C:\data\", while the full path is opened. With no separator cut is -1 and
        // the folder becomes empty.
        const int cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
        DatabaseFolder = path.left(cut + 1);
        name = path;
    } else {
        DatabaseFolder = path;
        name = AddBackslash(path, false) + DatabaseFileName;
    }
    try {
        // The administrator password matters only for a server; it lives in
        // the settings (the shipped "Ravlo.ini" holds its default), never in
        // the program, and is not shown or logged.
        IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
        const QString password =
            ini.readString(QStringLiteral("Database"), QStringLiteral("Password"));
        // Only a server path insists on a password; a local one opens with an empty value. This
        // error passes through the catch below and so gains the start-up heading.
        if (isServerPath(path) && password.isEmpty())
            throw RavloError(QStringLiteral(
                "The password of the database server is missing: set [Database] Password in "
                "\"Ravlo.ini\"."));
        // Must precede open(), which uses the password to attach.
        m_db->setServerPassword(password);
        m_db->open(name);
    } catch (const RavloError& e) {
        // Otherwise a second try with the same folder would match the check at the top and return
        // as if the database were open.
        DatabaseFolder.clear();
        throw RavloError(CannotStartMessage(e));
    }
    // A Firebird file of another program: said now, before the upgrade
    // scripts touch it, rather than as "Table unknown" at the first list.
    if (!m_db->exists(QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = :R"),
                      {{QStringLiteral("R"), QStringLiteral("REVIEW")}})) {
        m_db->close();
        DatabaseFolder.clear();
        throw RavloError(QStringLiteral("Cannot start the RAVLO database.\r\"%1\" is a Firebird "
                                        "database, but not a RAVLO database: it holds none of "
                                        "RAVLO's tables.")
                             .arg(QDir::toNativeSeparators(name)));
    }
    // A restore, transfer or PDF stopped by force is settled before anything
    // reads the database or its files.
    SettleStoppedSteps(m_db.get());
    try {
        dbRavloDataAfterConnect();
    } catch (const RavloError& e) {
        DatabaseFolder.clear();
        // The engine answered the attach: only a loss since says the server
        // is away; anything else says what failed by itself.
        const auto* db = dynamic_cast<const DbError*>(&e);
        throw RavloError(db && db->isConnectionLost()
                             ? CannotStartMessage(e)
                             : QStringLiteral("Cannot start the RAVLO database.\r") + e.message());
    }
}

// The common end of every connect and reconnect. Scripts run before the shared transaction starts,
// so that it begins on the upgraded tables, and the hook runs last, when both are ready. A failing
// script leaves the transaction unstarted and the hook uncalled.
void TdmRavloFrm::dbRavloDataAfterConnect() {
    RunUpgradeScripts(*m_db, ProgramFolder::file(QStringLiteral("Scripts/")), ShowScriptUi);
    m_db->defaultTransaction().start();
    if (AfterConnect)
        AfterConnect();
}

// The commit covers the whole shared transaction, so rows posted earlier by other windows become
// durable along with this statement.
void TdmRavloFrm::ExecSQL(const QString& sql, const Params& params) {
    m_db->execute(sql, params);
    m_db->commitRetaining();
}

// The same for code without the module at hand. The null check turns a call made before start-up
// or after the module's end into a reportable error.
void ExecuteSql(const QString& sql, const Params& params) {
    if (!AppDatabase)
        throw RavloError(QStringLiteral("The database is not open."));
    AppDatabase->execute(sql, params);
    AppDatabase->commitRetaining();
}

QVariant TdmRavloFrm::GetFieldValue(const QString& sql, const QString& fieldName,
                                    const Params& params) {
    // A read on a connection that was lost reconnects as every statement of
    // the database does.
    std::unique_ptr<Statement> held;
    // The block may run again after a reconnect, so it prepares, binds and executes from the
    // start: a statement made on the lost attachment could not be reused.
    m_db->recovering(nullptr, [&] {
        held = std::make_unique<Statement>(*m_db, sql);
        held->bind(params);
        held->execute();
    });
    Statement& s = *held;
    // Looked up before any row is fetched, so a misspelt field name is reported even when the
    // result is empty.
    const int col = s.columnIndex(fieldName);
    if (col < 0)
        throw DbError(
            QStringLiteral("%1: Field '%2' not found").arg(QStringLiteral("Query"), fieldName));
    QVariant v;
    if (s.next()) {
        const QVariant got = s.value(col);
        // Null and empty text both count as nothing, so a caller cannot tell them from a missing
        // row.
        if (!got.isNull() && !got.toString().isEmpty())
            v = got;
    }
    s.closeCursor();
    return v;
}

// An invalid result becomes 0, which lets callers use toInt() directly; a stored 0 and a missing
// row look the same.
QVariant TdmRavloFrm::GetFieldValueOrZero(const QString& sql, const QString& fieldName,
                                          const Params& params) {
    const QVariant v = GetFieldValue(sql, fieldName, params);
    return v.isValid() ? v : QVariant(0);
}

bool TdmRavloFrm::ReviewExists(const QString& revKey) {
    try {
        // The count must be exactly one, so a missing review gives false.
        return m_db->value(
                       QStringLiteral("select count(*) as Num from Review where RevKey = :REVKEY"),
                       {{QStringLiteral("REVKEY"), revKey}})
                   .toLongLong() == 1;
    } catch (const LostConnectionError&) {
        // Not "no such review": the caller tells the loss.
        throw;
    } catch (const RavloError&) {
        return false;
    }
}

// "Unknown" stands only for a missing row: a review whose name is null returns an empty string.
QString TdmRavloFrm::GetReviewName(const QString& revKey) {
    const auto rows = m_db->rows(QStringLiteral("select name_ from review where RevKey = :REVKEY"),
                                 {{QStringLiteral("REVKEY"), revKey}});
    return rows.isEmpty() ? QStringLiteral("Unknown") : rows.first().value(0).toString();
}

void TdmRavloFrm::LoadDocumentText(QStringList& lines, const QString& documentName) {
    const auto rows = m_db->rows(
        QStringLiteral("select Document_text from Documents where Document_Name = :NAME"),
        {{QStringLiteral("NAME"), documentName}});
    if (rows.isEmpty())
        return;
    QString text = rows.first().value(0).toString();
    // Line ends are unified first so that no line keeps a trailing "\r": "a\r\nb" becomes the two
    // lines "a" and "b". An empty text still replaces lines, with a single empty one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines = text.split('\n');
}

// Asks the TableInfo table, not Firebird's own catalogue, and matches names in upper case. The
// unquoted alias Num comes back as "NUM", the name requested here.
bool TdmRavloFrm::TableExists(const QString& tableName) {
    return GetFieldValueOrZero(
               QStringLiteral("select Count(*) as Num from TableInfo where TableName = :NAME"),
               QStringLiteral("NUM"), {{QStringLiteral("NAME"), tableName.toUpper()}})
               .toInt() > 0;
}

int TdmRavloFrm::NextAddressKey() {
    return NextAddressKey(*m_db);
}

int TdmRavloFrm::NextAddressKey(Database& db, const QVariantList& taken) {
    // No parameters are passed, because the maximum runs over all addresses rather than one
    // review's.
    return NextNumber(db, QStringLiteral("select max(KEY_ADDRESS) from ADDRESSES"), {}, taken);
}

int TdmRavloFrm::NextPdfSequence(const QString& revKey, const QVariantList& taken) {
    // Whatever NextNumber returns, the first sequence used for a review is at least 1.
    return std::max(1, NextNumber(*m_db,
                                  QStringLiteral("select max(SEQUENCE_NUMBER) from PDFTRACKING "
                                                 "where REVKEY = :REVKEY"),
                                  {{QStringLiteral("REVKEY"), revKey}}, taken));
}

// An existing file of that name, in any mix of case, is left untouched with its contents and
// permissions.
void TdmRavloFrm::PrepareZarvoTable(const QString& folder) {
    const QString dir = AddBackslash(folder, false);
    for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Files))
        if (fi.fileName().compare(QStringLiteral("ZARVOTMP.dbf"), Qt::CaseInsensitive) == 0)
            return;
    const QString path = dir + QStringLiteral("ZARVOTMP.DBF");
    // The library takes a byte string, so the path is first converted to the encoding the system
    // uses for file names.
    DBFHandle h = DBFCreate(QFile::encodeName(path).constData());
    if (!h)
        throw RavloError(QStringLiteral("Cannot create the file \"%1\".").arg(path));
    struct FieldDef {
        const char* name;
        char type;
        int width;
    };
    static const FieldDef fields[] = {
        {"DRFNAME", 'C', 15},  {"DRLNAME", 'C', 20},   {"DRMI", 'C', 1}, {"DRDOB", 'D', 8},
        {"DRLICNUM", 'C', 24}, {"DRLICSTATE", 'C', 2}, {"SSN", 'C', 9},  {"STATUS", 'C', 7}};
    // The columns are defined while the table has no records; the last argument gives them no
    // decimals. DRDOB takes eight characters, the dBase form of a date as YYYYMMDD.
    for (const FieldDef& f : fields) DBFAddNativeFieldType(h, f.name, f.type, f.width, 0);
    // Closing writes out the header, so the file is complete on disk before its permissions are
    // narrowed.
    DBFClose(h);
    // The table will hold social security numbers: for its owner's eyes only.
    // (The dBase library may change the case of the extension.)
    for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Files))
        if (fi.fileName().compare(QStringLiteral("ZARVOTMP.DBF"), Qt::CaseInsensitive) == 0)
            QFile::setPermissions(fi.absoluteFilePath(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
