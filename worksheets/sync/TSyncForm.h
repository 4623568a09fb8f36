#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/forms/TbaseMdiChildForm.h"
#include "platform/db/Dataset.h"
#include "worksheets/sync/TSyncObject.h"

class Database;
class Query;

using TSyncObjectList = std::vector<std::unique_ptr<TSyncObject>>;

// The base of every worksheet window. It holds the worksheet's violation
// rules and, when the window closes, brings the review's VIOLDATA in line
// with what the worksheet shows: rows are inserted, updated or deleted (after
// the user confirms, when [Sync] "Confirm" is on) and Part B becomes
// incomplete again.
//
// Deriving a worksheet:
//  - install the rules when the window opens: SetWorksheetCode(code) for the
//    VIOLATIONTEMPLATES rows of a code, or SetRuleQuery(query) with a query
//    of the worksheet's own (REVKEY set, opened) yielding the rule columns;
//  - override WorksheetClosing() to save the worksheet's data and reinstall
//    the rule query (ReloadRuleQuery) so the stored counts are those of the
//    moment of closing (or, for values the rules read that are to commit
//    with the violations, WritesWithViolations); do not override closeEvent;
//  - a worksheet with counting rules of its own overrides ComputeNewCounts
//    (and WorksheetHasViolation when its findings live elsewhere); deciding,
//    confirming and writing stay here.
//
// Table and column names of rule rows are used only when the database knows
// them; a rule naming anything else is left alone and logged. Every value is
// a bound parameter.
class TSyncForm : public TbaseMdiChildForm {
    Q_OBJECT
public:
    // A count of the worksheet's own over the review's rows of a count
    // table: the rows, a column's sum or its rows above 0, over the rows
    // whose group column (CountTableGroup) holds group, or every row when
    // group is empty.
    struct TableCount {
        enum Kind { Rows, Sum, AboveZero };
        Kind kind = Rows;
        QString column;
        QString group;
        // The same count as one expression of a statement over the rows
        // (group column groupColumn).
        QString sql(const QString& groupColumn) const;
    };
    // db: the connection to work on (the application's when null).
    TSyncForm(QWidget* owner, bool asMdiChild, bool useMaximized, Database* db = nullptr);
    ~TSyncForm() override;

    // Whether closing synchronises ([Sync] "Enabled"; cleared by the review
    // window for safety audits) and whether the user confirms first ([Sync]
    // "Confirm").
    bool SyncEnabled = true;
    bool ConfirmSync = true;

    Dataset* RuleQuery() const { return m_ruleQuery; }
    QString WorksheetCode() const { return m_worksheetCode; }
    const TSyncObjectList& SyncObjects() const { return m_syncObjects; }
    Database& database() const { return *m_db; }

    // Takes the VIOLATIONTEMPLATES rules of a worksheet code (none for "").
    void SetWorksheetCode(const QString& code);
    // Makes query (kept by the worksheet) the rule query and loads its rules.
    void SetRuleQuery(Dataset* query);
    void MarkPartBIncomplete(const TSyncObject& rule);

    // Rebuilds the rule list from the rule query, with the stored counts.
    virtual void LoadSyncObjects();
    // Installs rules a worksheet builds itself, as the rule query's rows
    // would be: each is checked and the stored counts are read.
    void SetSyncObjects(TSyncObjectList rules);
    // Computes, decides, confirms and writes. Throws when a count or a write
    // fails; nothing of VIOLDATA or REVIEW has changed then.
    virtual void SyncViolations();
    virtual bool ViolationExists(const QString& key);
    virtual bool WorksheetHasViolation(const TSyncObject& rule);
    virtual void InsertViolation(const TSyncObject& rule);
    virtual void DeleteViolation(const TSyncObject& rule);
    virtual void UpdateViolation(const TSyncObject& rule);

    // SyncViolations with its failure shown to the user; false when it failed.
    bool SyncShowingErrors();
    // The review's accidents as the last synchronisation counted them (none
    // when it counted no accident rule).
    std::optional<qint64> AccidentsCounted() const { return m_accidentsCounted; }

    // Receives the text of rules that were left alone (default: a line in
    // "ErrorLog.txt" of the program folder).
    std::function<void(const QString&)> LogRuleError;
    // Shows a failure (default: a warning box over the window).
    std::function<void(const QString&)> ShowError;

protected:
    // While a worksheet is the active window the audit status report is off; it comes back
    // when the worksheet loses activation.
    void FormActivate() override;
    void changeEvent(QEvent* event) override;
    // The worksheet's counts for one rule, by its WorksheetTable. Leaves them
    // empty for a table without a counting rule.
    virtual void ComputeNewCounts(TSyncObject& rule);
    // Runs first when the window closes: save the worksheet and reinstall its
    // rules here. An exception keeps the window open and is shown.
    virtual void WorksheetClosing() {}
    // A worksheet whose close writes values of its own that its rules read
    // (the numbers of its header) says so: once WorksheetClosing has run,
    // WriteWithViolations writes them (and reinstalls the rules after them),
    // and they are committed with the violations in one commit. When either
    // write is refused both are undone, the window stays open with what was
    // typed and the refusal is shown; a lost connection is answered as in
    // WorksheetClosing.
    virtual bool WritesWithViolations() const { return false; }
    virtual void WriteWithViolations() {}
    // The table whose column a rule's WorksheetFieldName names (checked when
    // the rules load); empty when the worksheet checks the name itself.
    virtual QString FieldNameTable(const TSyncObject& rule) const { return rule.WorksheetTable; }
    // Asked before WorksheetClosing: false keeps the window open (the
    // worksheet has told the user why).
    virtual bool WorksheetCanClose() { return true; }
    // Shows TdlgConfirmSync; false when the user cancelled.
    virtual bool ConfirmActions();
    // Further writes of a worksheet that belong to the synchronisation: they
    // run after the rules' actions, and only when it writes (it ran and, when
    // asked, was confirmed). A worksheet that writes them says so
    // (WritesFurtherActions): its writes and the rules' then run under one
    // savepoint.
    virtual bool HasFurtherActions() { return false; }
    virtual void WriteFurtherActions() {}
    virtual bool WritesFurtherActions() const { return false; }
    // Writes every rule's action as one unit and commits-retaining (with the
    // worksheet's own values, at the close's one commit, when it writes them
    // with the violations); on a failure everything is rolled back and the
    // error says so.
    void ApplyActions();
    // Closes query, sets its REVKEY, reopens it and installs it.
    void ReloadRuleQuery(Query* query, const QString& revKey);

    // Counts of the worksheet's own over the review's rows of a count table
    // (upper-case name): read with the stored counts of the rules in one
    // statement whenever the rules load (the default: none).
    virtual QList<TableCount> CountTableExpressions(const QString& /*table*/) { return {}; }
    // The column a count table's rows are grouped by as the rules load, so
    // that a count over one group costs no condition per row (the default:
    // none, one row of sums). Grouped counts over every row are the groups'
    // counts added, a sum null where every group's is.
    virtual QString CountTableGroup(const QString& /*table*/) const { return {}; }
    // The integer text a count of CountTableExpressions had when the rules
    // last loaded; none when it was not read then.
    std::optional<QString> CountedWithRules(const QString& table, const TableCount& count) const;

    // "SELECT expression AS cnt from": the integer text of the first row's
    // value ("0" for no row, null or not a number). Errors propagate.
    QString CountValue(const QString& expression, const QString& from, const Params& params = {});
    // The same for several expressions over one from, read in one statement.
    QStringList CountValues(const QStringList& expressions, const QString& from,
                            const Params& params = {});

    void closeEvent(QCloseEvent* event) override;

private:
    void readStoredCounts();
    // The worksheet's own values and the violations written under one
    // savepoint and committed once (WritesWithViolations); false when the
    // window stays open (the user was told why). typed: whether the window
    // held typing of its own as the close began.
    bool writeWithViolations(bool typed);
    // The counts the rule's VIOLDATA row holds now; empty unless exactly one
    // row has the key. Read with the review's other rows while a
    // synchronisation decides.
    SyncCounts WrittenCounts(const TSyncObject& rule);
    struct WrittenRow {
        int rows = 0;
        SyncCounts counts;
        // The row's other unique columns (null when there is none).
        QVariant fedState, source;
    };
    static QString keyText(const QString& key);
    QHash<QString, WrittenRow> readWrittenRows();
    void checkNames(TSyncObject& rule);
    bool knownTable(const QString& table);
    bool knownColumn(const QString& table, const QString& column);
    void countDrug(TSyncObject& rule);
    // The drug and alcohol counts of a review, read once for all its rules:
    // each finding's type and key, the review's finding rows by key (their
    // records and drivers), its records by type (their number, those with a
    // driver, and the drivers) and its answers to keyed questions by key
    // (their four counts).
    struct DrugReview {
        struct Finding {
            QString type;
            std::optional<QString> key;
        };
        QHash<QString, Finding> findings;
        QHash<QString, std::pair<QSet<QString>, QSet<QString>>> found;
        struct TypeRows {
            qint64 rows = 0, withDriver = 0;
            QSet<QString> drivers;
        };
        QHash<QString, TypeRows> types;
        QHash<QString, QList<QStringList>> answers;
    };
    const DrugReview& drugReview(const QString& revKey);
    // The rule's counts from drugReview; false when only the rule's own
    // statement can give them.
    bool countDrugOnce(TSyncObject& rule);
    void countDq(TSyncObject& rule);
    // The review's driver qualification findings: their number and
    // questions by key, the "not applicable" answers by question and the
    // drivers with answers.
    struct DqCounts {
        QHash<QString, qint64> findings;
        QHash<QString, QSet<QString>> questions;
        QHash<QString, qint64> notApplicable;
        qint64 checked = 0;
    };
    DqCounts& dqCounts(const QString& revKey);
    void countHhg(TSyncObject& rule);
    // The household goods types of the questions that carry the key.
    QStringList hhgQuestionTypes(const QString& revKey, const QString& key);
    // Household goods: every key's question types, each key's answers to its
    // questions (their four counts) and the keys HHGWKS_VIOLATIONS shows.
    struct HhgReview {
        QHash<QString, QStringList> types;
        QHash<QString, QList<QStringList>> answers;
        QSet<QString> shown;
        // The review's answers whose answer-list row carries the key.
        QHash<QString, qint64> listed;
    };
    // Read once per review while a synchronisation decides.
    const HhgReview& hhgReview(const QString& revKey);
    // The questionnaire counts of the review's one answer to a question of
    // the key ("0" each without one); none when several answers carry it.
    std::optional<QStringList> hhgAnswerCounts(const QString& revKey, const QString& key);
    void countHm(TSyncObject& rule);
    // Hazardous materials: the review's answers to keyed questions, by key
    // (each with its question's category, its answer and its four counts),
    // read once for all the rules.
    struct HmAnswer {
        QVariant category;
        QString answer;
        QStringList counts;
    };
    const QHash<QString, QList<HmAnswer>>& hmAnswers(const QString& revKey);
    // The rule's counts from hmAnswers; false when only the rule's own
    // statements can give them.
    bool countHmOnce(TSyncObject& rule);
    void countAccident(TSyncObject& rule);
    // Accidents, read in one statement for every rule: the review's
    // accidents, those of each finding column the rules count, and the rows
    // that meet each value an accident rule looks for (by field, value and
    // key).
    struct AccidentCounts {
        qint64 accidents = 0;
        QHash<QString, qint64> findings;
        QHash<QString, qint64> matches;
    };
    const AccidentCounts& accidentCounts(const QString& revKey);
    static QString accidentMatch(const TSyncObject& rule);
    // The review's COMPANY_WKS_DATA row (one at most, by its key), read once
    // while deciding.
    struct CompanyCounts {
        bool exists = false;
        QString accidentsChecked;
        bool noAccidentRegister = false;
        QString shippingPapersChecked;
        QString trainingRecordsChecked;
    };
    CompanyCounts companyCounts(const QString& revKey);
    void reopenViolData();
    // Writes gathered into one EXECUTE BLOCK: the engine runs a statement as
    // a whole or undoes all of it, so the block needs no savepoint of its own.
    struct WriteBlock {
        QStringList inputs, statements;
        Params values;
        // A block input of the column's type holding value, as the block's
        // statements name it.
        QString input(const QString& column, const QVariant& value);
        // The inputs of a rule's four new counts, in VIOLDATA's column order.
        QStringList counts(const TSyncObject& rule);
        void run(Database& db);
    };
    // Adds writes to the block being gathered, or runs them at once.
    void queueWrites(const std::function<void(WriteBlock&)>& add);

    Database* m_db;
    QPointer<Dataset> m_ruleQuery;
    Query* m_defaultQuery = nullptr;
    QString m_worksheetCode;
    TSyncObjectList m_syncObjects;
    // What SyncViolations reads once while it decides: nothing is written
    // until then, so a second read would give the same.
    struct Pass {
        // The review's VIOLDATA rows by key (one read instead of an
        // existence test per rule).
        QHash<QString, WrittenRow> written;
        // CountValue's and CountValues' results by statement and parameters
        // (many rules of a worksheet share their checked count).
        QHash<QString, QStringList> counts;
        // The keys of the review's rows of a worksheet table, by table.
        QHash<QString, QSet<QString>> worksheetKeys;
        // Household goods, by review.
        QHash<QString, HhgReview> hhg;
        // Driver qualification: the review's findings, by review.
        QHash<QString, DqCounts> dq;
        // Drug and alcohol, by review.
        QHash<QString, DrugReview> drug;
        // Hazardous materials answers, by review.
        QHash<QString, QHash<QString, QList<HmAnswer>>> hm;
        // Accidents, by review.
        QHash<QString, AccidentCounts> accidents;
    };
    std::optional<Pass> m_pass;
    std::optional<qint64> m_accidentsCounted;
    // While the worksheet's own values and the violations are written as one
    // unit: ApplyActions leaves the commit to the unit, and whether it wrote
    // (the violations are announced once the unit has committed).
    std::optional<bool> m_oneCommit;
    // The reviews whose Part B the actions being written marked incomplete.
    std::optional<QSet<QString>> m_marked;
    // The rules' writes while the actions are gathered.
    std::optional<WriteBlock> m_writes;
    // The VIOLDATA rows the decisions were made on, by key, and their
    // review, while the actions are written.
    std::optional<std::pair<QString, QHash<QString, WrittenRow>>> m_decidedOn;
    // The condition of an update or delete of the rule's rows. Where the one
    // row of the key the decision saw has its whole unique key (review,
    // federal/state, key, source), that key, which finds the row through the
    // unique index rather than among every row of the review; otherwise the
    // review and key: every row of the key.
    QString rowsOf(WriteBlock& block, const TSyncObject& rule);
    // CountTableExpressions' values by table and expression, as last loaded.
    QHash<QString, QHash<QString, QString>> m_countedWithRules;
};
