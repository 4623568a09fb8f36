#include "worksheets/sync/TSyncForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QMessageBox>
#include <QScopeGuard>
#include <algorithm>

#include "app/data/LostConnection.h"
#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/prefs/SettingDefaults.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/FieldLink.h"
#include "review/ReviewHooks.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/sync/TdlgConfirmSync.h"

namespace {

const QString kWorksheetTemplates =
    QStringLiteral("select * from ViolationTemplates\nwhere WorkSheet = :WorkSheet");

// The integer text of a count's value: "0" for null or a non-number.
QString integerText(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("0");
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(static_cast<qint64>(d)) : QStringLiteral("0");
}

// A stored count as text: empty for null (a sum over no rows, a column never
// written), as countParam writes it back.
QString storedText(const QVariant& v) {
    return v.isNull() ? QString() : integerText(v);
}

// Four counts read together, in the order of SyncCounts.
SyncCounts fourOf(const QStringList& c) {
    return {c.value(0), c.value(1), c.value(2), c.value(3)};
}

QVariant countParam(const QString& count) {
    return count.isEmpty() ? QVariant() : QVariant(count.toLongLong());
}

void appendErrorLog(const QString& line) {
    AppendLogEntry(QStringLiteral("ErrorLog.txt"),
                   QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")) +
                       QStringLiteral("  ") + line + QLatin1Char('\n'));
}

// Restores the cursor however the counting ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TSyncForm::TSyncForm(QWidget* owner, bool asMdiChild, bool useMaximized, Database* db)
    : TbaseMdiChildForm(owner, asMdiChild, useMaximized), m_db(db ? db : AppDatabase) {
    setWindowTitle(QStringLiteral("SyncForm"));
    if (!m_db)
        throw RavloError(QStringLiteral("The worksheet cannot open: no database is connected."));
    m_defaultQuery = new Query(*m_db, kWorksheetTemplates, this);
    m_defaultQuery->setObjectName(QStringLiteral("defaultqry"));
    m_ruleQuery = m_defaultQuery;
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    SyncEnabled = ReadSettingFlag(ini, QStringLiteral("Sync"), QStringLiteral("Enabled"));
    ConfirmSync = ReadSettingFlag(ini, QStringLiteral("Sync"), QStringLiteral("Confirm"));
    LogRuleError = appendErrorLog;
    ShowError = [this](const QString& message) {
        // As the program closes (a logout, a shutdown) nobody reads a box.
        if (!LogIfProgramClosing(message))
            QMessageBox::warning(this, windowTitle(), message);
    };
}

TSyncForm::~TSyncForm() {
    m_syncObjects.clear();
    if (m_ruleQuery)
        m_ruleQuery->close();
}

void TSyncForm::SetWorksheetCode(const QString& code) {
    m_worksheetCode = code;
    if (code.isEmpty() || !m_ruleQuery)
        return;
    m_ruleQuery->close();
    m_ruleQuery->setParam(QStringLiteral("WorkSheet"), code);
    m_ruleQuery->open();
    LoadSyncObjects();
}

void TSyncForm::SetRuleQuery(Dataset* query) {
    if (m_ruleQuery == m_defaultQuery && query != m_defaultQuery) {
        delete m_defaultQuery;
        m_defaultQuery = nullptr;
    }
    m_ruleQuery = query;
    LoadSyncObjects();
}

void TSyncForm::ReloadRuleQuery(Query* query, const QString& revKey) {
    query->close();
    // A rule query that is the same for every review has no REVKEY.
    if (query->paramNames().contains(QStringLiteral("REVKEY")))
        query->setParam(QStringLiteral("REVKEY"), revKey);
    query->open();
    SetRuleQuery(query);
}

void TSyncForm::LoadSyncObjects() {
    TSyncObjectList rules;
    if (!m_ruleQuery) {
        m_syncObjects.clear();
        return;
    }
    Dataset& q = *m_ruleQuery;
    if (!q.isActive())
        q.open();
    // Each column is found once; its field gives every row's value.
    const auto column = [&q](const char* name) { return q.findField(QLatin1String(name)); };
    const Field* vKey = column("VKEY");
    const Field* worksheetTable = column("WORKSHEETTABLE");
    const Field* worksheetFieldName = column("WORKSHEETFIELDNAME");
    const Field* worksheetFieldValue = column("WORKSHEETFIELDVALUE");
    const Field* vKeyInWorksheet = column("VKEYINWORKSHEET");
    const Field* countTableName = column("COUNTTABLENAME");
    const Field* countViolDscFld = column("COUNTVIOLDSCFLD");
    const Field* countViolChkFld = column("COUNTVIOLCHKFLD");
    const auto valueOf = [](const Field* f) { return f ? f->asString() : QString(); };
    for (q.first(); !q.eof(); q.next()) {
        auto rule = std::make_unique<TSyncObject>();
        rule->VKey = valueOf(vKey);
        rule->WorksheetTable = valueOf(worksheetTable);
        rule->WorksheetFieldName = valueOf(worksheetFieldName);
        rule->WorksheetFieldValue = valueOf(worksheetFieldValue);
        rule->VKeyInWorksheet = valueOf(vKeyInWorksheet) == QLatin1String("T");
        rule->CountTableName = valueOf(countTableName);
        rule->CountViolDscFld = valueOf(countViolDscFld);
        rule->CountViolChkFld = valueOf(countViolChkFld);
        rules.push_back(std::move(rule));
    }
    SetSyncObjects(std::move(rules));
}

void TSyncForm::SetSyncObjects(TSyncObjectList rules) {
    m_syncObjects = std::move(rules);
    for (const auto& rule : m_syncObjects) {
        rule->RevKey = CurrentRevKey;
        // A rule without a violation key produces no violation: it decides
        // nothing, marks nothing and is not offered for confirmation.
        if (rule->VKey.isEmpty())
            rule->Refusal =
                QStringLiteral("A violation rule of \"%1\" was skipped: it has no violation key.")
                    .arg(rule->WorksheetTable);
        else
            checkNames(*rule);
        if (!rule->Refusal.isEmpty() && LogRuleError)
            LogRuleError(rule->Refusal);
    }
    readStoredCounts();
}

// --- Names from rule rows ----------------------------------------------------

// The database keeps the definitions it found (until one changes through
// it): a worksheet closed again reads none of them anew.
bool TSyncForm::knownTable(const QString& table) {
    return m_db->tableExists(table);
}

bool TSyncForm::knownColumn(const QString& table, const QString& column) {
    return m_db->columnExists(table, column);
}

void TSyncForm::checkNames(TSyncObject& rule) {
    auto refuse = [&rule](const QString& what, const QString& name) {
        rule.Refusal =
            QStringLiteral("Violation rule \"%1\" was skipped: %2 \"%3\" is not in the database.")
                .arg(rule.VKey, what, name);
    };
    if (!knownTable(rule.WorksheetTable))
        return refuse(QStringLiteral("the worksheet table"), rule.WorksheetTable);
    const QString fieldTable = FieldNameTable(rule);
    if (!rule.WorksheetFieldName.isEmpty() && !fieldTable.isEmpty() &&
        !knownColumn(fieldTable, rule.WorksheetFieldName))
        return refuse(QStringLiteral("the worksheet column"), rule.WorksheetFieldName);
    if (rule.CountViolDscFld.isEmpty() && rule.CountViolChkFld.isEmpty())
        return;
    if (!knownTable(rule.CountTableName))
        return refuse(QStringLiteral("the count table"), rule.CountTableName);
    for (const QString& column : {rule.CountViolDscFld, rule.CountViolChkFld})
        if (!column.isEmpty() && !knownColumn(rule.CountTableName, column))
            return refuse(QStringLiteral("the count column"), column);
}

// --- Stored counts -----------------------------------------------------------

// The sums of each rule's discovered and checked columns over the review's
// rows of its count table, and the rows above 0 of each ("0" for a rule
// without the column, empty for a sum over no rows): one statement per count
// table, whatever the number of rules that count in it.
namespace {

// A count's key among those read with the rules.
QString countKey(const TSyncForm::TableCount& c) {
    // Built in one piece (the kind is one digit; a column in capitals
    // already is not copied): a close looks a few hundred of them up.
    const QString column = c.column.toUpper();
    QString key;
    key.reserve(column.size() + c.group.size() + 3);
    key.append(QChar(u'0' + int(c.kind))).append(u'|').append(column).append(u'|');
    return key.append(c.group);
}

// A sum of one group added to the sum of others: null while every one is;
// integers stay exact.
QVariant addSum(const QVariant& to, const QVariant& v) {
    if (v.isNull())
        return to;
    if (to.isNull())
        return v;
    const auto whole = [](const QVariant& x) {
        return x.typeId() == QMetaType::LongLong || x.typeId() == QMetaType::Int ||
               x.typeId() == QMetaType::Short || x.typeId() == QMetaType::ULongLong ||
               x.typeId() == QMetaType::UInt;
    };
    if (whole(to) && whole(v))
        return QVariant(to.toLongLong() + v.toLongLong());
    return QVariant(to.toDouble() + v.toDouble());
}

}  // namespace

QString TSyncForm::TableCount::sql(const QString& groupColumn) const {
    const QString in =
        group.isEmpty()
            ? QString()
            : QStringLiteral("%1 = '%2'")
                  .arg(groupColumn, QString(group).replace(u'\'', QStringLiteral("''")));
    switch (kind) {
        case Rows:
            return in.isEmpty() ? QStringLiteral("count(*)")
                                : QStringLiteral("count(case when %1 then 1 end)").arg(in);
        case Sum:
            return in.isEmpty() ? QStringLiteral("sum(%1)").arg(column)
                                : QStringLiteral("sum(case when %1 then %2 end)").arg(in, column);
        case AboveZero:
            return in.isEmpty() ? QStringLiteral("count(case when %1 > 0 then 1 end)").arg(column)
                                : QStringLiteral("count(case when %1 > 0 and %2 then 1 end)")
                                      .arg(column, in);
    }
    return {};
}

void TSyncForm::readStoredCounts() {
    const QString zero = QStringLiteral("0");
    // The columns of each count table, upper-case, each once.
    QMap<QString, QStringList> columnsOf;
    for (const auto& rule : m_syncObjects) {
        if (!rule->Refusal.isEmpty())
            continue;
        rule->StoredDiscovered = rule->StoredChecked = zero;
        rule->StoredDriversInViolation = rule->StoredDriversChecked = zero;
        for (const QString& column : {rule->CountViolDscFld, rule->CountViolChkFld}) {
            if (column.isEmpty())
                continue;
            QStringList& columns = columnsOf[rule->CountTableName.toUpper()];
            if (!columns.contains(column.toUpper()))
                columns << column.toUpper();
        }
    }
    // Sum and rows above 0 by table and column, and what the worksheet's
    // own counting reads over the same rows.
    QHash<QString, std::pair<QString, QString>> read;
    m_countedWithRules.clear();
    for (auto t = columnsOf.cbegin(); t != columnsOf.cend(); ++t) {
        const QList<TableCount> own = CountTableExpressions(t.key());
        const QString groupColumn = CountTableGroup(t.key());
        // The rules' columns, then those only the worksheet's counts name:
        // each column's sum and rows above 0, and the rows, per group.
        // Every name was checked against the metadata when its rule was
        // loaded, or comes from the worksheet's own code.
        QStringList columns = *t;
        for (const TableCount& c : own)
            if (c.kind != TableCount::Rows && !columns.contains(c.column.toUpper()))
                columns << c.column.toUpper();
        QStringList expressions;
        if (!groupColumn.isEmpty())
            expressions << groupColumn;
        expressions << QStringLiteral("count(*)");
        for (const QString& column : columns)
            expressions << QStringLiteral("sum(%1)").arg(column)
                        << QStringLiteral("count(case when %1 > 0 then 1 end)").arg(column);
        QString sql = QStringLiteral("select %1 from %2\nwhere RevKey = :REVKEY")
                          .arg(expressions.join(QStringLiteral(", ")), t.key());
        if (!groupColumn.isEmpty())
            sql += QStringLiteral("\ngroup by ") + groupColumn;
        const QList<QVariantList> rows =
            m_db->rows(sql, {{QStringLiteral("REVKEY"), CurrentRevKey}});
        // Each group's counts, and those of every row (the groups added).
        struct Counts {
            qint64 rows = 0;
            QList<QVariant> sums;
            QList<qint64> above;
        };
        const auto empty = [&] {
            Counts c;
            c.sums.resize(columns.size());
            c.above.resize(columns.size());
            return c;
        };
        Counts all = empty();
        QHash<QString, Counts> groups;
        const int first = groupColumn.isEmpty() ? 0 : 1;
        for (const QVariantList& r : rows) {
            Counts c = empty();
            c.rows = r.value(first).toLongLong();
            all.rows += c.rows;
            for (qsizetype i = 0; i < columns.size(); ++i) {
                c.sums[i] = r.value(first + 1 + 2 * int(i));
                c.above[i] = r.value(first + 2 + 2 * int(i)).toLongLong();
                all.sums[i] = addSum(all.sums[i], c.sums[i]);
                all.above[i] += c.above[i];
            }
            // A row of no group (null) counts only among every row.
            if (first == 1 && !r.value(0).isNull())
                groups.insert(r.value(0).toString(), c);
        }
        for (qsizetype i = 0; i < t->size(); ++i)
            read.insert(t.key() + u'.' + t->at(i),
                        {storedText(all.sums[i]), QString::number(all.above[i])});
        for (const TableCount& c : own) {
            if (!c.group.isEmpty() && groupColumn.isEmpty())
                continue;  // a group the table is not read by: counted alone
            const Counts& of = c.group.isEmpty() ? all : groups.value(c.group, empty());
            const qsizetype i = columns.indexOf(c.column.toUpper());
            QString value;
            switch (c.kind) {
                case TableCount::Rows:
                    value = QString::number(of.rows);
                    break;
                case TableCount::Sum:
                    value = integerText(of.sums.value(i));
                    break;
                case TableCount::AboveZero:
                    value = QString::number(of.above.value(i));
                    break;
            }
            m_countedWithRules[t.key()].insert(countKey(c), value);
        }
    }
    for (const auto& rule : m_syncObjects) {
        if (!rule->Refusal.isEmpty())
            continue;
        const QString table = rule->CountTableName.toUpper() + u'.';
        if (!rule->CountViolDscFld.isEmpty())
            std::tie(rule->StoredDiscovered, rule->StoredDriversInViolation) =
                read.value(table + rule->CountViolDscFld.toUpper());
        if (!rule->CountViolChkFld.isEmpty())
            std::tie(rule->StoredChecked, rule->StoredDriversChecked) =
                read.value(table + rule->CountViolChkFld.toUpper());
    }
}

std::optional<QString> TSyncForm::CountedWithRules(const QString& table,
                                                   const TableCount& count) const {
    const auto t = m_countedWithRules.constFind(table.toUpper());
    if (t == m_countedWithRules.cend())
        return std::nullopt;
    const auto v = t->constFind(countKey(count));
    return v == t->cend() ? std::nullopt : std::optional(*v);
}

// --- Synchronisation ---------------------------------------------------------

void TSyncForm::SyncViolations() {
    int pending = 0;
    m_accidentsCounted.reset();
    m_pass.emplace();
    m_pass->written = readWrittenRows();
    const auto decided = qScopeGuard([this] { m_pass.reset(); });
    for (const auto& rule : m_syncObjects) {
        rule->Action = saNone;
        if (!rule->Refusal.isEmpty())
            continue;
        ComputeNewCounts(*rule);
        if (rule->fresh().isEmpty()) {
            if (LogRuleError)
                LogRuleError(QStringLiteral(
                                 "Violation rule \"%1\" was skipped: no counting rule for \"%2\".")
                                 .arg(rule->VKey, rule->WorksheetTable));
            continue;
        }
        rule->Action = DecideSyncAction(ViolationExists(rule->VKey), WorksheetHasViolation(*rule),
                                        rule->stored(), rule->fresh());
        // The stored counts come from the worksheet's count table, which
        // many rules lack: a row that already holds the new counts is left
        // alone, so a worksheet closed without a change never turns a
        // printed Part B back to incomplete.
        if (rule->Action == saUpdate && WrittenCounts(*rule) == rule->fresh())
            rule->Action = saNone;
        if (rule->Action != saNone)
            ++pending;
    }
    m_decidedOn.emplace(CurrentRevKey, std::move(m_pass->written));
    const auto written = qScopeGuard([this] { m_decidedOn.reset(); });
    m_pass.reset();
    bool applied = false;
    if (pending > 0 || HasFurtherActions()) {
        // As the program closes (a logout, a shutdown) nobody is there to
        // confirm: the violations stay as they were, and the worksheet's
        // next close asks again.
        if (ConfirmSync && ProgramClosing()) {
            LogIfProgramClosing(
                QStringLiteral(
                    "The review's violations were not synchronised with the worksheet \"%1\": "
                    "nobody was there to confirm the changes as the program closed. They are as "
                    "they were; closing the worksheet again asks.")
                    .arg(windowTitle()));
            return;
        }
        if (ConfirmSync && !ConfirmActions())
            return;
        ApplyActions();
        applied = true;
    }
    reopenViolData();
    if (applied && m_oneCommit)
        *m_oneCommit = true;
    else if (applied)
        emit ReviewHooks::notifier()->violationsSynchronised(CurrentRevKey);
}

bool TSyncForm::SyncShowingErrors() {
    try {
        SyncViolations();
        return true;
    } catch (const std::exception& e) {
        const auto* re = dynamic_cast<const RavloError*>(&e);
        if (ShowError)
            ShowError(QStringLiteral("The review's violations were not synchronised with the "
                                     "worksheet; they are as they were.\n\n%1")
                          .arg(re ? re->message() : QString::fromUtf8(e.what())));
        return false;
    }
}

bool TSyncForm::ConfirmActions() {
    auto* dlg = new TdlgConfirmSync(this, *m_db);
    return dlg->Execute(m_syncObjects) == mrOk;
}

void TSyncForm::ApplyActions() {
    m_marked.emplace();
    const auto written = qScopeGuard([this] {
        m_marked.reset();
        m_writes.reset();
    });
    const auto write = [&] {
        // The rules' writes run as one statement: all of them or, when one
        // fails, none, while the other pending work of the default
        // transaction (the worksheet's own saved data) stays.
        m_writes.emplace();
        for (const auto& rule : m_syncObjects) {
            switch (rule->Action) {
                case saInsert:
                    InsertViolation(*rule);
                    break;
                case saUpdate:
                    UpdateViolation(*rule);
                    break;
                case saDelete:
                    DeleteViolation(*rule);
                    break;
                default:
                    break;
            }
        }
        WriteBlock block = std::move(*m_writes);
        m_writes.reset();
        block.run(*m_db);
        WriteFurtherActions();
    };
    try {
        // Further writes of the worksheet's own join the block's under one
        // savepoint, so that a failure of either undoes both.
        if (WritesFurtherActions())
            m_db->inSavepoint(QStringLiteral("SYNC_WRITE"), write);
        else
            write();
    } catch (const std::exception& e) {
        const auto* re = dynamic_cast<const RavloError*>(&e);
        throw RavloError(QStringLiteral("Writing the violations failed; every change of this "
                                        "synchronisation was undone.\n%1")
                             .arg(re ? re->message() : QString::fromUtf8(e.what())));
    }
    if (!m_oneCommit)
        m_db->commitRetaining();
}

QString TSyncForm::WriteBlock::input(const QString& column, const QVariant& value) {
    const QString name = QStringLiteral("P%1").arg(inputs.size());
    inputs << QStringLiteral("%1 TYPE OF COLUMN %2 = :%1").arg(name, column);
    values.insert(name, value);
    // The block's statements name an input with a colon; the blank after it
    // keeps the bound-parameter parsing from taking it for a value to bind.
    return QStringLiteral(": ") + name;
}

QStringList TSyncForm::WriteBlock::counts(const TSyncObject& rule) {
    return {input(QStringLiteral("VIOLDATA.VIOLDSCV"), countParam(rule.NewDiscovered)),
            input(QStringLiteral("VIOLDATA.VIOLCHKD"), countParam(rule.NewChecked)),
            input(QStringLiteral("VIOLDATA.DRVHINVIOL"), countParam(rule.NewDriversInViolation)),
            input(QStringLiteral("VIOLDATA.DRVHCHKD"), countParam(rule.NewDriversChecked))};
}

void TSyncForm::WriteBlock::run(Database& db) {
    if (statements.isEmpty())
        return;
    // The text depends only on the writes' kinds and order: a worksheet
    // closed again prepares nothing anew.
    db.execute(QStringLiteral("EXECUTE BLOCK (%1)\nAS\nBEGIN\n%2\nEND")
                   .arg(inputs.join(QStringLiteral(",\n")), statements.join(u'\n')),
               values);
}

void TSyncForm::queueWrites(const std::function<void(WriteBlock&)>& add) {
    if (m_writes)
        return add(*m_writes);
    WriteBlock one;
    add(one);
    one.run(*m_db);
}

void TSyncForm::reopenViolData() {
    if (!dmRavloFrm || &dmRavloFrm->dbRavloData() != m_db)
        return;
    Table* t = dmRavloFrm->tblViolData;
    if (t && t->isActive()) {
        t->close();
        t->open();
    }
}

// --- Existence tests and writes ------------------------------------------------

bool TSyncForm::ViolationExists(const QString& key) {
    if (key.isEmpty())
        return true;
    if (m_pass)
        return m_pass->written.contains(keyText(key));
    return m_db->value(QStringLiteral("Select count(*) as Num from ViolData  where RevKey = :REVKEY"
                                      "  and VKey = :VKEY"),
                       {{QStringLiteral("REVKEY"), CurrentRevKey}, {QStringLiteral("VKEY"), key}})
               .toLongLong() > 0;
}

// SQL compares keys without their trailing blanks.
QString TSyncForm::keyText(const QString& key) {
    qsizetype n = key.size();
    while (n > 0 && key.at(n - 1) == u' ') --n;
    return key.left(n);
}

QHash<QString, TSyncForm::WrittenRow> TSyncForm::readWrittenRows() {
    QHash<QString, WrittenRow> out;
    const auto take = [&out](const QVariantList& r) {
        WrittenRow& row = out[keyText(r.value(0).toString())];
        ++row.rows;
        row.counts = {storedText(r.value(1)), storedText(r.value(2)), storedText(r.value(3)),
                      storedText(r.value(4))};
        row.fedState = r.value(5);
        row.source = r.value(6);
    };
    const QString select = QStringLiteral(
        "select VKEY, VIOLDSCV, VIOLCHKD, DRVHINVIOL, DRVHCHKD, FEDSTATE, SOURCE from VIOLDATA\n"
        "where RevKey = :REVKEY and ");
    // While deciding, only the rules' keys are looked up. The review holds
    // the violations of every worksheet: a worksheet of a few rules reads the
    // rows of its own keys (one statement, always with four keys, the first
    // repeated where there are fewer, so that its text stays the same)
    // rather than all of them.
    constexpr qsizetype kFewKeys = 4;
    if (m_pass) {
        QSet<QString> keys;
        for (const auto& rule : m_syncObjects)
            if (rule->Refusal.isEmpty() && !rule->VKey.isEmpty())
                keys.insert(keyText(rule->VKey));
        if (keys.size() <= kFewKeys) {
            if (keys.isEmpty())
                return out;
            Params p{{QStringLiteral("REVKEY"), CurrentRevKey}};
            QStringList names;
            QStringList given = keys.values();
            for (qsizetype i = 0; i < kFewKeys; ++i) {
                names << QStringLiteral(":K%1").arg(i);
                p.insert(QStringLiteral("K%1").arg(i), given.value(i, given.first()));
            }
            m_db->eachRow(
                select + QStringLiteral("VKEY in (%1)").arg(names.join(QStringLiteral(", "))), p,
                take);
            return out;
        }
    }
    m_db->eachRow(select + QStringLiteral("VKEY is not null"),
                  {{QStringLiteral("REVKEY"), CurrentRevKey}}, take);
    return out;
}

SyncCounts TSyncForm::WrittenCounts(const TSyncObject& rule) {
    const WrittenRow row = (m_pass ? m_pass->written : readWrittenRows()).value(keyText(rule.VKey));
    // Two rows of one key cannot be told apart: the update writes both.
    return row.rows == 1 ? row.counts : SyncCounts{};
}

bool TSyncForm::WorksheetHasViolation(const TSyncObject& rule) {
    if (rule.VKey.isEmpty())
        return false;
    // Rules that look for their key in the review's rows of a worksheet
    // table: while deciding, the table's keys are read once for all of them
    // instead of a probe per rule (each probe may scan the review's rows).
    const QString table = rule.WorksheetTable.toUpper();
    // The driver qualification view holds the keyed rows of DQVIOLATIONS,
    // whose keys the count has read already.
    if (m_pass && rule.VKeyInWorksheet && rule.WorksheetFieldName.isEmpty() &&
        table == QLatin1String("DQWORKSHEET_ANSWERVIOLATIONS"))
        return dqCounts(rule.RevKey).findings.contains(keyText(rule.VKey));
    // The accident rules' values are counted with the accidents.
    if (m_pass && table == QLatin1String("ACCIDENTWKS_DATA") && !rule.WorksheetFieldName.isEmpty())
        return accidentCounts(CurrentRevKey).matches.value(accidentMatch(rule)) > 0;
    // The household goods view's keys come with the rules' counts.
    if (m_pass && rule.VKeyInWorksheet && rule.WorksheetFieldName.isEmpty() &&
        table == QLatin1String("HHGWKS_VIOLATIONS"))
        return hhgReview(CurrentRevKey).shown.contains(keyText(rule.VKey));
    if (m_pass && rule.VKeyInWorksheet && rule.WorksheetFieldName.isEmpty() &&
        table != QLatin1String("DQTMP")) {
        auto keys = m_pass->worksheetKeys.constFind(table);
        if (keys == m_pass->worksheetKeys.constEnd()) {
            QSet<QString> read;
            // The name was checked against the metadata when the rule was loaded.
            m_db->eachRow(QStringLiteral("select VKEY from %1 where RevKey = :REVKEY").arg(table),
                          {{QStringLiteral("REVKEY"), CurrentRevKey}},
                          [&read](const QVariantList& r) {
                              if (!r.value(0).isNull())
                                  read.insert(keyText(r.value(0).toString()));
                          });
            keys = m_pass->worksheetKeys.insert(table, read);
        }
        return keys->contains(keyText(rule.VKey));
    }
    // Names were checked against the metadata when the rule was loaded. The
    // first row answers: nothing counts the rest.
    QString sql = QStringLiteral("Select 1 from ") + rule.WorksheetTable.toUpper();
    Params p{{QStringLiteral("VKEY"), rule.VKey}};
    if (rule.WorksheetTable.compare(QLatin1String("DQTmp"), Qt::CaseInsensitive) == 0) {
        sql += QStringLiteral("\nwhere VKey = :VKEY");
    } else {
        sql += QStringLiteral("\nwhere RevKey = :REVKEY");
        p.insert(QStringLiteral("REVKEY"), CurrentRevKey);
        if (rule.VKeyInWorksheet)
            sql += QStringLiteral("\n  and VKey = :VKEY");
    }
    if (!rule.WorksheetFieldName.isEmpty()) {
        sql += QStringLiteral("\n  and %1 = :FIELDVALUE").arg(rule.WorksheetFieldName.toUpper());
        p.insert(QStringLiteral("FIELDVALUE"), rule.WorksheetFieldValue);
    }
    if (!sql.contains(QLatin1String(":VKEY")))
        p.remove(QStringLiteral("VKEY"));
    return m_db->exists(sql, p);
}

void TSyncForm::InsertViolation(const TSyncObject& rule) {
    QString section;
    QVariant description;
    const auto rows = m_db->rows(
        QStringLiteral("select Section1, ShortDscpt, DESCRIPTN from ViolUs  where vKey = :VKEY"),
        {{QStringLiteral("VKEY"), rule.VKey}});
    if (rows.size() == 1) {
        section = rows[0][0].toString();
        description = rows[0][2];
    }
    queueWrites([&](WriteBlock& b) {
        const QString rev = b.input(QStringLiteral("VIOLDATA.REVKEY"), rule.RevKey);
        const QString key = b.input(QStringLiteral("VIOLDATA.VKEY"), rule.VKey);
        const QString sec = b.input(QStringLiteral("VIOLDATA.SECTION1_F"), section);
        const QString desc = b.input(QStringLiteral("VIOLDATA.DESCRIPTN"), description);
        const QStringList c = b.counts(rule);
        b.statements << QStringLiteral(
                            "insert into ViolData (RevKey, FedState, Source, vKey, Section1_F, "
                            "Descriptn, ViolDscv, ViolChkd, DrvhInViol, DrvhChkd) values (%1, 'F', "
                            "'US', %2, %3, %4, %5);")
                            .arg(rev, key, sec, desc, c.join(QStringLiteral(", ")));
    });
    MarkPartBIncomplete(rule);
}

QString TSyncForm::rowsOf(WriteBlock& block, const TSyncObject& rule) {
    const QString rev = block.input(QStringLiteral("VIOLDATA.REVKEY"), rule.RevKey);
    const QString key = block.input(QStringLiteral("VIOLDATA.VKEY"), rule.VKey);
    const WrittenRow* seen = nullptr;
    if (m_decidedOn && m_decidedOn->first == rule.RevKey) {
        const auto found = m_decidedOn->second.constFind(keyText(rule.VKey));
        if (found != m_decidedOn->second.cend())
            seen = &*found;
    }
    if (!seen || seen->rows != 1 || seen->fedState.isNull() || seen->source.isNull())
        return QStringLiteral("RevKey = %1 and vKey = %2").arg(rev, key);
    // The only index of VIOLDATA is its unique key: with the review alone
    // the write reads every row of the review to find the key's one row.
    const QString fedState = block.input(QStringLiteral("VIOLDATA.FEDSTATE"), seen->fedState);
    const QString source = block.input(QStringLiteral("VIOLDATA.SOURCE"), seen->source);
    return QStringLiteral("RevKey = %1 and FedState = %2 and vKey = %3 and Source = %4")
        .arg(rev, fedState, key, source);
}

void TSyncForm::UpdateViolation(const TSyncObject& rule) {
    queueWrites([&](WriteBlock& b) {
        const QStringList c = b.counts(rule);
        const QString where = rowsOf(b, rule);
        b.statements << QStringLiteral(
                            "update ViolData set ViolDscv = %1, ViolChkd = %2, DrvhInViol = %3, "
                            "DrvhChkd = %4 where %5;")
                            .arg(c[0], c[1], c[2], c[3], where);
    });
    MarkPartBIncomplete(rule);
}

void TSyncForm::DeleteViolation(const TSyncObject& rule) {
    queueWrites([&](WriteBlock& b) {
        if (rule.VKey.isEmpty()) {
            const QString rev = b.input(QStringLiteral("VIOLDATA.REVKEY"), CurrentRevKey);
            b.statements << QStringLiteral(
                                "delete from ViolData where RevKey = %1 and vKey is null;")
                                .arg(rev);
            return;
        }
        const QString where = rowsOf(b, rule);
        b.statements << QStringLiteral("delete from ViolData where %1;").arg(where);
    });
    MarkPartBIncomplete(rule);
}

void TSyncForm::MarkPartBIncomplete(const TSyncObject& rule) {
    // Once per review while the actions are written: nothing else there
    // sets the status back.
    if (m_marked && m_marked->contains(rule.RevKey))
        return;
    if (m_marked)
        m_marked->insert(rule.RevKey);
    // A null status is not "I" either.
    queueWrites([&](WriteBlock& b) {
        const QString rev = b.input(QStringLiteral("REVIEW.REVKEY"), rule.RevKey);
        b.statements << QStringLiteral(
                            "update REVIEW set S_B = 'I' where RevKey = %1 and S_B IS DISTINCT "
                            "FROM 'I';")
                            .arg(rev);
    });
}

// --- Counting rules ------------------------------------------------------------

QString TSyncForm::CountValue(const QString& expression, const QString& from,
                              const Params& params) {
    return CountValues({expression}, from, params).value(0);
}

QStringList TSyncForm::CountValues(const QStringList& expressions, const QString& from,
                                   const Params& params) {
    QStringList columns;
    for (qsizetype i = 0; i < expressions.size(); ++i)
        columns << expressions[i] +
                       (i == 0 ? QStringLiteral(" AS cnt") : QStringLiteral(" AS cnt%1").arg(i));
    const QString sql =
        QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + u' ' + from;
    const auto read = [&] {
        // One expression: the first row's value, the rest not fetched.
        // Several are aggregates, or of a from of one row.
        if (expressions.size() == 1)
            return QStringList{integerText(m_db->value(sql, params))};
        const QVariantList first = m_db->rows(sql, params).value(0);
        QStringList out;
        for (qsizetype i = 0; i < expressions.size(); ++i) out << integerText(first.value(i));
        return out;
    };
    if (!m_pass)
        return read();
    QString key = sql;
    for (auto it = params.begin(); it != params.end(); ++it)
        key += u'\n' + it.key() + u'=' + it.value().toString();
    auto found = m_pass->counts.constFind(key);
    if (found == m_pass->counts.constEnd())
        found = m_pass->counts.insert(key, read());
    return *found;
}

void TSyncForm::ComputeNewCounts(TSyncObject& rule) {
    const QString& t = rule.WorksheetTable;
    if (t == QLatin1String("DRUGWKS_VIOLATIONS"))
        countDrug(rule);
    else if (t == QLatin1String("DQWorksheet_AnswerViolations"))
        countDq(rule);
    else if (t == QLatin1String("HHGWKS_VIOLATIONS"))
        countHhg(rule);
    else if (t == QLatin1String("HMWKS_VIOLATIONS"))
        countHm(rule);
    else if (t == QLatin1String("ACCIDENTWKS_DATA"))
        countAccident(rule);
}

void TSyncForm::countDrug(TSyncObject& rule) {
    if (m_pass && countDrugOnce(rule))
        return;
    const Params p{{QStringLiteral("REVKEY"), rule.RevKey}, {QStringLiteral("VKEY"), rule.VKey}};
    if (rule.CountTableName.isEmpty()) {
        const QString from = QStringLiteral(
            "from DRUGWKS_ANSWERS a, DRUGWKS_QUESTIONS b  where a.REVKEY = :REVKEY"
            " and a.KEYQUESTION = b.KEYQUESTION and b.VKEY = :VKEY");
        rule.setFresh(fourOf(
            CountValues({QStringLiteral("NUMBERDISCOVERED"), QStringLiteral("NUMBERCHECKED"),
                         QStringLiteral("DRIVERSINVIOLATION"), QStringLiteral("DRIVERSCHECKED")},
                        from, p)));
        return;
    }
    // The finding's row type and violation key come from DRUGWKS_FINDINGS; a
    // value that names no finding has no counting rule.
    const auto finding = m_db->rows(
        QStringLiteral("select VIOLATIONTYPE, VKEY from DRUGWKS_FINDINGS where FINDING = :FINDING"),
        {{QStringLiteral("FINDING"), rule.WorksheetFieldValue}});
    if (finding.size() != 1)
        return;
    // The driver counts are counts of distinct drivers: one driver with two
    // records of a type is one driver.
    if (finding[0].value(1).isNull()) {  // the key chosen on the row: every test of the type
        const QString base = QStringLiteral(
            "from DRUGWKS_DRIVERVIOLATIONS where REVKEY = :REVKEY and ViolationType = :TYPE");
        const Params tp{{QStringLiteral("REVKEY"), rule.RevKey},
                        {QStringLiteral("TYPE"), finding[0].value(0)}};
        const QStringList nd = CountValues(
            {QStringLiteral("count(*)"), QStringLiteral("count(distinct DRKEY)")}, base, tp);
        rule.setFresh({nd[0], nd[0], nd[1], nd[1]});
        return;
    }
    // Discovered are the records that show the finding's key: those of the
    // findings sharing it (a record meeting two of them once) and positive or
    // refused tests given that key on their own row. Checked are the records
    // of the types of the findings sharing it.
    const QString found = QStringLiteral(
        "from DRUGWKS_FINDING_ROWS r where r.REVKEY = :REVKEY and r.DRKEY is not null and "
        "r.VKEY = (select f.VKEY from DRUGWKS_FINDINGS f where f.FINDING = :FINDING)");
    const QString checked = QStringLiteral(
        "from DRUGWKS_DRIVERVIOLATIONS d where d.REVKEY = :REVKEY and d.VIOLATIONTYPE in "
        "(select s.VIOLATIONTYPE from DRUGWKS_FINDINGS f join DRUGWKS_FINDINGS s on s.VKEY = "
        "f.VKEY where f.FINDING = :FINDING)");
    const Params fp{{QStringLiteral("REVKEY"), rule.RevKey},
                    {QStringLiteral("FINDING"), rule.WorksheetFieldValue}};
    const QStringList f = CountValues(
        {QStringLiteral("count(distinct r.REC_ID)"), QStringLiteral("count(distinct r.DRKEY)")},
        found, fp);
    const QStringList c = CountValues(
        {QStringLiteral("count(d.DRKEY)"), QStringLiteral("count(distinct d.DRKEY)")}, checked, fp);
    rule.setFresh({f[0], c[0], f[1], c[1]});
}

bool TSyncForm::countDrugOnce(TSyncObject& rule) {
    const DrugReview& review = drugReview(rule.RevKey);
    const auto text = [](qint64 n) { return QString::number(n); };
    if (rule.CountTableName.isEmpty()) {
        // Several answers carry the key: the rule's own statement takes its
        // first row, in the engine's order, which only that statement knows.
        const QList<QStringList> answers = review.answers.value(keyText(rule.VKey));
        if (answers.size() > 1)
            return false;
        const QString zero = QStringLiteral("0");
        rule.setFresh(
            fourOf(answers.isEmpty() ? QStringList{zero, zero, zero, zero} : answers.first()));
        return true;
    }
    const auto finding = review.findings.constFind(keyText(rule.WorksheetFieldValue));
    if (finding == review.findings.cend())
        return true;      // a value that names no finding has no counting rule
    if (!finding->key) {  // the key chosen on the row: every test of the type
        const DrugReview::TypeRows rows = review.types.value(finding->type);
        rule.setFresh({text(rows.rows), text(rows.rows), text(rows.drivers.size()),
                       text(rows.drivers.size())});
        return true;
    }
    const auto found = review.found.value(*finding->key);
    // Checked are the records of the types of the findings sharing the key.
    qint64 checked = 0;
    QSet<QString> drivers, types;
    for (const DrugReview::Finding& f : review.findings)
        if (f.key == finding->key && !types.contains(f.type)) {
            types.insert(f.type);
            const DrugReview::TypeRows rows = review.types.value(f.type);
            checked += rows.withDriver;
            drivers.unite(rows.drivers);
        }
    rule.setFresh(
        {text(found.first.size()), text(checked), text(found.second.size()), text(drivers.size())});
    return true;
}

const TSyncForm::DrugReview& TSyncForm::drugReview(const QString& revKey) {
    auto cached = m_pass->drug.constFind(revKey);
    if (cached != m_pass->drug.constEnd())
        return *cached;
    // Each rule's own statements count one finding's rows: every branch of
    // DRUGWKS_FINDING_ROWS scans the review's records once per rule. Here
    // each table and view is read once for the review and counted as those
    // statements count (distinct records and drivers; keys, types, drivers
    // and findings compared without trailing blanks, as SQL compares them;
    // a null meets nothing).
    DrugReview read;
    const auto nullable = [](const QVariant& v) {
        return v.isNull() ? std::nullopt : std::optional(keyText(v.toString()));
    };
    m_db->eachRow(QStringLiteral("select FINDING, VIOLATIONTYPE, VKEY from DRUGWKS_FINDINGS"), {},
                  [&](const QVariantList& r) {
                      read.findings.insert(keyText(r.value(0).toString()),
                                           {keyText(r.value(1).toString()), nullable(r.value(2))});
                  });
    const Params rk{{QStringLiteral("REVKEY"), revKey}};
    m_db->eachRow(QStringLiteral("select VKEY, REC_ID, DRKEY from DRUGWKS_FINDING_ROWS where "
                                 "REVKEY = :REVKEY and DRKEY is not null and VKEY is not null"),
                  rk, [&](const QVariantList& r) {
                      auto& [records, drivers] = read.found[keyText(r.value(0).toString())];
                      if (!r.value(1).isNull())
                          records.insert(r.value(1).toString());
                      drivers.insert(keyText(r.value(2).toString()));
                  });
    m_db->eachRow(QStringLiteral("select VIOLATIONTYPE, DRKEY from DRUGWKS_DRIVERVIOLATIONS "
                                 "where REVKEY = :REVKEY and VIOLATIONTYPE is not null"),
                  rk, [&](const QVariantList& r) {
                      DrugReview::TypeRows& rows = read.types[keyText(r.value(0).toString())];
                      ++rows.rows;
                      if (r.value(1).isNull())
                          return;
                      ++rows.withDriver;
                      rows.drivers.insert(keyText(r.value(1).toString()));
                  });
    m_db->eachRow(QStringLiteral("select b.VKEY, a.NUMBERDISCOVERED, a.NUMBERCHECKED, "
                                 "a.DRIVERSINVIOLATION, a.DRIVERSCHECKED from DRUGWKS_ANSWERS a, "
                                 "DRUGWKS_QUESTIONS b where a.REVKEY = :REVKEY and a.KEYQUESTION "
                                 "= b.KEYQUESTION and b.VKEY is not null"),
                  rk, [&](const QVariantList& r) {
                      read.answers[keyText(r.value(0).toString())].append(
                          {integerText(r.value(1)), integerText(r.value(2)),
                           integerText(r.value(3)), integerText(r.value(4))});
                  });
    return *m_pass->drug.insert(revKey, read);
}

void TSyncForm::countDq(TSyncObject& rule) {
    WaitCursor wait;
    const Params p{{QStringLiteral("REVKEY"), rule.RevKey}, {QStringLiteral("VKEY"), rule.VKey}};
    const auto checkedDrivers = [&] {
        return CountValue(QStringLiteral("count(*)"),
                          QStringLiteral("from DRIVERS_DQWORKSHEET where RevKey = :REVKEY"),
                          {{QStringLiteral("REVKEY"), rule.RevKey}})
            .toLongLong();
    };
    if (m_pass) {
        DqCounts& dq = dqCounts(rule.RevKey);
        const QString key = keyText(rule.VKey);
        // The first of the distinct "not applicable" counts of the key's
        // questions: a distinct sorts, so the smallest.
        std::optional<qint64> notApplicable;
        for (const QString& question : dq.questions.value(key)) {
            const auto n = dq.notApplicable.constFind(question);
            if (n != dq.notApplicable.cend() && (!notApplicable || *n < *notApplicable))
                notApplicable = *n;
        }
        const QString discovered = QString::number(dq.findings.value(key));
        const QString chk = QString::number(dq.checked - notApplicable.value_or(0));
        rule.setFresh({discovered, chk, discovered, chk});
        return;
    }
    const qint64 checked = checkedDrivers();
    const qint64 notApplicable =
        CountValue(QStringLiteral("distinct(e.Notapplicable)"),
                   QStringLiteral("from DQViolations D   join DQViolations_NotApplicable e on "
                                  "d.RevKey = e.RevKey and d.KeyQuestion = e.KeyQuestion "
                                  "where d.RevKey = :REVKEY and d.vKey = :VKEY"),
                   p)
            .toLongLong();
    // The driver qualification findings of the key. No join with the
    // per-question count views: they hold one row per review and question, so
    // they change no count, and an outer join regroups them for every finding.
    const QString discovered = CountValue(
        QStringLiteral("count(d.vkey)"),
        QStringLiteral("from DQViolations D where d.RevKey = :REVKEY and d.vKey = :VKEY"), p);
    const QString chk = QString::number(checked - notApplicable);
    rule.setFresh({discovered, chk, discovered, chk});
}

TSyncForm::DqCounts& TSyncForm::dqCounts(const QString& revKey) {
    auto found = m_pass->dq.find(revKey);
    if (found != m_pass->dq.end())
        return *found;
    // Each rule's own statements scan the review's answers once per rule and
    // group them (the findings by key and question, the "not applicable"
    // answers by question, the checked drivers by a DISTINCT). The engine
    // sorts every answer for each of them, which grows faster than the
    // answers do; here the review's answers are read once, unsorted, and
    // counted against the answer list's rows that give a finding or a "not
    // applicable" (a handful), as the rules' joins count them:
    //  - a finding is an answer whose (question, answer code) meets a list
    //    row with a key, of a driver with a DRDATA row (DQVIOLATIONS' keyed
    //    branch; its other branch has no key), once for every such row;
    //  - a "not applicable" answer meets a list row marked so
    //    (DQVIOLATIONS_NOTAPPLICABLE), once for every such row;
    //  - the checked drivers are the review's distinct drivers with answers
    //    (DRIVERS_DQWORKSHEET).
    // A null on either side of a join meets nothing; keys, questions and
    // codes compare without trailing blanks, as SQL compares them.
    struct ListRow {
        std::optional<QString> key;  // none: no finding
        bool notApplicable = false;
    };
    const auto joinKey = [](const QVariant& question, const QVariant& code) {
        return std::pair(keyText(question.toString()), keyText(code.toString()));
    };
    QHash<std::pair<QString, QString>, QList<ListRow>> list;
    m_db->eachRow(
        QStringLiteral("select KEYQUESTION, ANSWERCODE, VKEY, IS_NOTAPPLICABLE from "
                       "DQWORKSHEET_ANSWERLIST where VKEY is not null or "
                       "IS_NOTAPPLICABLE = 'T'"),
        {}, [&](const QVariantList& r) {
            if (r.value(0).isNull() || r.value(1).isNull())
                return;
            list[joinKey(r.value(0), r.value(1))].append(
                {r.value(2).isNull() ? std::nullopt : std::optional(keyText(r.value(2).toString())),
                 !r.value(3).isNull() && keyText(r.value(3).toString()) == QLatin1String("T")});
        });
    const Params rk{{QStringLiteral("REVKEY"), revKey}};
    QSet<QString> drivers;
    if (std::any_of(list.cbegin(), list.cend(), [](const QList<ListRow>& rows) {
            return std::any_of(rows.cbegin(), rows.cend(),
                               [](const ListRow& row) { return row.key.has_value(); });
        }))
        m_db->eachRow(
            QStringLiteral("select DRKEY from DRDATA where REVKEY = :REVKEY"), rk,
            [&drivers](const QVariantList& r) { drivers.insert(keyText(r.value(0).toString())); });
    DqCounts read;
    QSet<QString> answered;
    m_db->eachRow(QStringLiteral("select DRKEY, KEYQUESTION, ANSWER from DQWORKSHEET_ANSWERS "
                                 "where REVKEY = :REVKEY"),
                  rk, [&](const QVariantList& r) {
                      const QString driver = keyText(r.value(0).toString());
                      answered.insert(driver);
                      if (r.value(1).isNull() || r.value(2).isNull())
                          return;
                      const auto rows = list.constFind(joinKey(r.value(1), r.value(2)));
                      if (rows == list.cend())
                          return;
                      const QString question = keyText(r.value(1).toString());
                      for (const ListRow& row : *rows) {
                          if (row.key && drivers.contains(driver)) {
                              ++read.findings[*row.key];
                              read.questions[*row.key].insert(question);
                          }
                          if (row.notApplicable)
                              ++read.notApplicable[question];
                      }
                  });
    read.checked = answered.size();
    return *m_pass->dq.insert(revKey, read);
}

void TSyncForm::countHhg(TSyncObject& rule) {
    // The type of the question that carries the key; shipment and claim keys
    // usually sit only on the answer list, so without a question row of that
    // key the type of the question whose answer carries it counts.
    const Params vk{{QStringLiteral("VKEY"), rule.VKey}};
    QStringList types = hhgQuestionTypes(rule.RevKey, rule.VKey);
    if (types.isEmpty())
        types = m_db->strings(
            QStringLiteral("select q.HHG_TYPE from HHGWKS_ANSWERLIST l join HHGWKS_QUESTIONS q on "
                           "q.KEYQUESTION = l.KEYQUESTION where l.VKEY = :VKEY"),
            vk);
    auto hasType = [&types](const char* type) { return types.contains(QLatin1String(type)); };
    const Params p{{QStringLiteral("REVKEY"), rule.RevKey}, {QStringLiteral("VKEY"), rule.VKey}};
    const Params rk{{QStringLiteral("REVKEY"), rule.RevKey}};
    auto answerListDiscovered = [&] {
        if (m_pass)
            return QString::number(hhgReview(rule.RevKey).listed.value(keyText(rule.VKey)));
        return CountValue(
            QStringLiteral("COUNT(*)"),
            QStringLiteral("FROM HHGWKS_ANSWERS a, HHGWKS_ANSWERLIST l WHERE a.REVKEY = "
                           ":REVKEY  AND l.VKEY = :VKEY  AND a.KEYQUESTION = "
                           "L.KEYQUESTION  AND a.ANSWER = l.ANSWERCODE  AND l.VKEY IS NOT NULL"),
            p);
    };
    const QString zero = QStringLiteral("0");
    if (hasType("G")) {
        if (const auto counts = hhgAnswerCounts(rule.RevKey, rule.VKey)) {
            rule.setFresh(fourOf(*counts));
            return;
        }
        const QString from = QStringLiteral(
            "FROM HHGWKS_ANSWERS a, HHGWKS_QUESTIONS b  WHERE a.REVKEY = :REVKEY AND "
            "a.KEYQUESTION = b.KEYQUESTION and b.VKEY = :VKEY");
        rule.setFresh(fourOf(
            CountValues({QStringLiteral("NUMBERDISCOVERED"), QStringLiteral("NUMBERCHECKED"),
                         QStringLiteral("SHIPMENTINVIOLATION"), QStringLiteral("SHIPMENTCHECKED")},
                        from, p)));
    } else if (hasType("S")) {
        const QString checked = CountValue(
            QStringLiteral("HHG_SHIPMENT_CHKD"),
            QStringLiteral("FROM HHGWKS_SHIPMENT_DATA s, COMPANY_WKS_DATA c  WHERE c.REVKEY = "
                           "s.REVKEY and s.REVKEY = :REVKEY"),
            rk);
        rule.setFresh({answerListDiscovered(), checked, zero, zero});
    } else if (hasType("L")) {
        const QString checked = CountValue(
            QStringLiteral("HHG_LOSSDMG_CLAIM_CHKD"),
            QStringLiteral("from HHGWKS_LOSSDAMAGE_DATA l, COMPANY_WKS_DATA c where l.REVKEY = "
                           "c.REVKEY and l.REVKEY = :REVKEY"),
            rk);
        rule.setFresh({answerListDiscovered(), checked, zero, zero});
    }
}

QStringList TSyncForm::hhgQuestionTypes(const QString& revKey, const QString& key) {
    if (!m_pass)
        return m_db->strings(
            QStringLiteral("select HHG_TYPE from HHGWKS_QUESTIONS where VKEY = :VKEY"),
            {{QStringLiteral("VKEY"), key}});
    return hhgReview(revKey).types.value(keyText(key));
}

const TSyncForm::HhgReview& TSyncForm::hhgReview(const QString& revKey) {
    auto found = m_pass->hhg.constFind(revKey);
    if (found != m_pass->hhg.constEnd())
        return *found;
    // What the household goods rules ask of a review, read in one statement
    // for all of them rather than one or more per rule (each statement costs
    // about as much as the few rows they read): the types of the questions
    // that carry each key (a handful), the review's answers to them with
    // their counts, the keys of the review's HHGWKS_VIOLATIONS rows, and the
    // review's answers whose answer-list row carries a key (the shipment and
    // claim findings). SQL compares keys without their trailing blanks, as
    // keyText does.
    HhgReview read;
    m_db->eachRow(
        QStringLiteral(
            "select 'T', VKEY, HHG_TYPE, null, null, null, null from HHGWKS_QUESTIONS where "
            "VKEY is not null\n"
            "union all\n"
            "select 'A', b.VKEY, null, a.NUMBERDISCOVERED, a.NUMBERCHECKED, "
            "a.SHIPMENTINVIOLATION, a.SHIPMENTCHECKED from HHGWKS_ANSWERS a, HHGWKS_QUESTIONS "
            "b where a.REVKEY = :REVKEY and a.KEYQUESTION = b.KEYQUESTION and b.VKEY is not "
            "null\n"
            "union all\n"
            "select 'V', VKEY, null, null, null, null, null from HHGWKS_VIOLATIONS where "
            "REVKEY = :REVKEY\n"
            "union all\n"
            "select 'L', l.VKEY, null, null, null, null, null from HHGWKS_ANSWERS a, "
            "HHGWKS_ANSWERLIST l where a.REVKEY = :REVKEY and a.KEYQUESTION = l.KEYQUESTION and "
            "a.ANSWER = l.ANSWERCODE and l.VKEY is not null"),
        {{QStringLiteral("REVKEY"), revKey}}, [&read](const QVariantList& r) {
            const QString part = r.value(0).toString();
            if (part == QLatin1String("L")) {
                ++read.listed[keyText(r.value(1).toString())];
                return;
            }
            if (part == QLatin1String("V")) {
                if (!r.value(1).isNull())
                    read.shown.insert(keyText(r.value(1).toString()));
                return;
            }
            const QString key = keyText(r.value(1).toString());
            if (part == QLatin1String("T"))
                read.types[key].append(r.value(2).toString());
            else
                read.answers[key].append({integerText(r.value(3)), integerText(r.value(4)),
                                          integerText(r.value(5)), integerText(r.value(6))});
        });
    return *m_pass->hhg.insert(revKey, read);
}

std::optional<QStringList> TSyncForm::hhgAnswerCounts(const QString& revKey, const QString& key) {
    if (!m_pass)
        return std::nullopt;
    const QList<QStringList> found = hhgReview(revKey).answers.value(keyText(key));
    // Several answers: the rule's own statement takes its first row, in the
    // engine's order, which only that statement knows.
    if (found.size() > 1)
        return std::nullopt;
    const QString zero = QStringLiteral("0");
    return found.isEmpty() ? QStringList{zero, zero, zero, zero} : found.first();
}

const QHash<QString, QList<TSyncForm::HmAnswer>>& TSyncForm::hmAnswers(const QString& revKey) {
    auto cached = m_pass->hm.constFind(revKey);
    if (cached != m_pass->hm.constEnd())
        return *cached;
    // Each rule's own statements read the key's answers twice (their
    // category, then their counts); here the review's answers to keyed
    // questions are read once for all the rules.
    QHash<QString, QList<HmAnswer>> read;
    m_db->eachRow(QStringLiteral("select q.VKEY, q.CATEGORY, a.ANSWER, a.NUMBERDISCOVERED, "
                                 "a.NUMBERCHECKED, a.DRIVERSINVIOLATION, a.DRIVERSCHECKED from "
                                 "HMWKS_ANSWERS a, HMWKS_QUESTIONS q where a.REVKEY = :REVKEY and "
                                 "a.KEYQUESTION = q.KEYQUESTION and q.VKEY is not null"),
                  {{QStringLiteral("REVKEY"), revKey}}, [&read](const QVariantList& r) {
                      read[keyText(r.value(0).toString())].append(
                          {r.value(1),
                           r.value(2).isNull() ? QString() : keyText(r.value(2).toString()),
                           {integerText(r.value(3)), integerText(r.value(4)),
                            integerText(r.value(5)), integerText(r.value(6))}});
                  });
    return *m_pass->hm.insert(revKey, read);
}

bool TSyncForm::countHmOnce(TSyncObject& rule) {
    const QList<HmAnswer> answers = hmAnswers(rule.RevKey).value(keyText(rule.VKey));
    // The rule's category is its key's first answer's, in the engine's
    // order, which only its own statement knows when the answers disagree.
    for (const HmAnswer& a : answers)
        if (a.category != answers.first().category)
            return false;
    const QChar category =
        HmCountCategory(answers.isEmpty() ? QVariant() : answers.first().category);
    const QString zero = QStringLiteral("0");
    if (category == QLatin1Char('G')) {
        if (answers.size() > 1)
            return false;  // the counts of the first row, likewise
        rule.setFresh(fourOf(answers.isEmpty() ? QStringList{zero, zero, zero, zero}
                                               : answers.first().counts));
        return true;
    }
    if (category != QLatin1Char('M') && category != QLatin1Char('S') &&
        category != QLatin1Char('T'))
        return true;  // no counting rule
    const CompanyCounts company = companyCounts(rule.RevKey);
    if (!company.exists) {
        rule.setFresh({zero, zero, zero, zero});
        return true;
    }
    const QString answered =
        QString::number(std::count_if(answers.cbegin(), answers.cend(), [](const HmAnswer& a) {
            return a.answer == QLatin1String("T");
        }));
    const QString& checked = category == QLatin1Char('T') ? company.trainingRecordsChecked
                                                          : company.shippingPapersChecked;
    rule.setFresh({answered, answered == zero ? zero : checked, zero, zero});
    return true;
}

void TSyncForm::countHm(TSyncObject& rule) {
    if (m_pass && countHmOnce(rule))
        return;
    const Params p{{QStringLiteral("REVKEY"), rule.RevKey}, {QStringLiteral("VKEY"), rule.VKey}};
    const QChar category = HmCountCategory(m_db->value(
        QStringLiteral("SELECT q.CATEGORY FROM HMWKS_ANSWERS a, HMWKS_QUESTIONS q WHERE a.REVKEY = "
                       ":REVKEY  AND q.VKEY = :VKEY  AND a.KEYQUESTION = q.KEYQUESTION"),
        p));
    const QString zero = QStringLiteral("0");
    if (category == QLatin1Char('G')) {
        const QString from = QStringLiteral(
            "FROM HMWKS_ANSWERS a, HMWKS_QUESTIONS b WHERE a.REVKEY = :REVKEY  AND b.VKEY = :VKEY"
            "  AND a.KEYQUESTION = b.KEYQUESTION");
        rule.setFresh(fourOf(
            CountValues({QStringLiteral("NUMBERDISCOVERED"), QStringLiteral("NUMBERCHECKED"),
                         QStringLiteral("DRIVERSINVIOLATION"), QStringLiteral("DRIVERSCHECKED")},
                        from, p)));
        return;
    }
    QString checkedColumn;
    if (category == QLatin1Char('M') || category == QLatin1Char('S'))
        checkedColumn = QStringLiteral("HM_SHIP_PAPER_CHKD");
    else if (category == QLatin1Char('T'))
        checkedColumn = QStringLiteral("HM_TRAIN_RCRD_CHKD");
    else
        return;
    // The answers "T" of the key's questions, each joined with the review's
    // one COMPANY_WKS_DATA row (its key): none counts without that row, and
    // the checked number is the row's once any answer holds. The row is read
    // once, not joined with every answer.
    const CompanyCounts company = companyCounts(rule.RevKey);
    if (!company.exists) {
        rule.setFresh({zero, zero, zero, zero});
        return;
    }
    const QString answered =
        CountValue(QStringLiteral("COUNT(*)"),
                   QStringLiteral("FROM HMWKS_ANSWERS a, HMWKS_QUESTIONS q WHERE a.REVKEY = :REVKEY"
                                  "  AND q.VKEY = :VKEY  AND a.KEYQUESTION = q.KEYQUESTION"
                                  "  AND a.ANSWER = 'T' "),
                   p);
    const QString& checked = category == QLatin1Char('T') ? company.trainingRecordsChecked
                                                          : company.shippingPapersChecked;
    rule.setFresh({answered, answered == zero ? zero : checked, zero, zero});
}

TSyncForm::CompanyCounts TSyncForm::companyCounts(const QString& revKey) {
    const QStringList c = CountValues(
        {QStringLiteral("count(*)"), QStringLiteral("max(ACC_ACCIDENT_CHKD)"),
         QStringLiteral("count(case when ACC_NO_ACCIDENT_REGISTER = 'T' then 1 end)"),
         QStringLiteral("max(HM_SHIP_PAPER_CHKD)"), QStringLiteral("max(HM_TRAIN_RCRD_CHKD)")},
        QStringLiteral("from COMPANY_WKS_DATA where REVKEY = :REVKEY"),
        {{QStringLiteral("REVKEY"), revKey}});
    return {c[0] != QLatin1String("0"), c[1], c[2] != QLatin1String("0"), c[3], c[4]};
}

QString TSyncForm::accidentMatch(const TSyncObject& rule) {
    return rule.WorksheetFieldName.toUpper() + u'\n' + rule.WorksheetFieldValue + u'\n' +
           (rule.VKeyInWorksheet ? rule.VKey : QString());
}

const TSyncForm::AccidentCounts& TSyncForm::accidentCounts(const QString& revKey) {
    auto cached = m_pass->accidents.constFind(revKey);
    if (cached != m_pass->accidents.constEnd())
        return *cached;
    // Each rule's own statements count the review's accidents, those of its
    // finding column and, to know whether the worksheet shows its
    // violation, look for its value: here one statement counts them all.
    // Column names come from the fixed finding columns, or were checked
    // against the metadata when the rule was loaded; values are bound.
    QStringList expressions{QStringLiteral("count(*)")};
    QStringList findings, matches;
    Params params{{QStringLiteral("REVKEY"), revKey}};
    for (const auto& rule : m_syncObjects) {
        if (!rule->Refusal.isEmpty() ||
            rule->WorksheetTable.compare(QLatin1String("ACCIDENTWKS_DATA"), Qt::CaseInsensitive) !=
                0)
            continue;
        const QString column = AccidentFindingColumn(rule->VKey);
        if (!column.isEmpty() && column != QLatin1String("ACC_NO_ACCIDENT_REGISTER") &&
            !findings.contains(column)) {
            findings << column;
            expressions << QStringLiteral("count(case when %1 = 'T' then 1 end)").arg(column);
        }
        if (rule->WorksheetFieldName.isEmpty() || matches.contains(accidentMatch(*rule)))
            continue;
        matches << accidentMatch(*rule);
        const QString value = QStringLiteral("F%1").arg(matches.size());
        params.insert(value, rule->WorksheetFieldValue);
        QString condition =
            QStringLiteral("%1 = :%2").arg(rule->WorksheetFieldName.toUpper(), value);
        if (rule->VKeyInWorksheet) {
            const QString key = QStringLiteral("K%1").arg(matches.size());
            params.insert(key, rule->VKey);
            condition += QStringLiteral(" and VKEY = :%1").arg(key);
        }
        expressions << QStringLiteral("count(case when %1 then 1 end)").arg(condition);
    }
    const QVariantList row =
        m_db->rows(QStringLiteral("select %1 from ACCIDENTWKS_DATA where REVKEY = :REVKEY")
                       .arg(expressions.join(QStringLiteral(", "))),
                   params)
            .value(0);
    AccidentCounts read;
    read.accidents = integerText(row.value(0)).toLongLong();
    for (qsizetype i = 0; i < findings.size(); ++i)
        read.findings.insert(findings[i], integerText(row.value(1 + i)).toLongLong());
    for (qsizetype i = 0; i < matches.size(); ++i)
        read.matches.insert(matches[i],
                            integerText(row.value(1 + findings.size() + i)).toLongLong());
    if (revKey == CurrentRevKey)
        m_accidentsCounted = read.accidents;
    return *m_pass->accidents.insert(revKey, read);
}

void TSyncForm::countAccident(TSyncObject& rule) {
    // Every count joins the review's accidents with its one COMPANY_WKS_DATA
    // row (its key): without that row nothing counts; with it, checked is
    // the row's number once the review has an accident. The row and the
    // number of accidents are read once for all rules.
    const QString zero = QStringLiteral("0");
    const CompanyCounts company = companyCounts(rule.RevKey);
    const Params rk{{QStringLiteral("REVKEY"), rule.RevKey}};
    const QString accidents =
        !company.exists ? zero
        : m_pass        ? QString::number(accidentCounts(rule.RevKey).accidents)
                        : CountValue(QStringLiteral("COUNT(*)"),
                                     QStringLiteral("FROM ACCIDENTWKS_DATA WHERE REVKEY = :REVKEY"), rk);
    const QString checked = accidents == zero ? zero : company.accidentsChecked;
    // ACCIDENT_VIOLATIONS gives a review with accidents a row for each of the
    // three keys AccidentFindingColumn knows, and nothing else: a rule of
    // another key finds nothing, and a review without accidents counts none
    // anyway. So the view (three DISTINCT branches) is not read to learn it.
    // The missing register is the company row's answer: all accidents or none.
    const QString column = AccidentFindingColumn(rule.VKey);
    QString discovered = zero;
    if (column == QLatin1String("ACC_NO_ACCIDENT_REGISTER"))
        discovered = company.noAccidentRegister ? accidents : zero;
    else if (!column.isEmpty() && accidents != zero && m_pass)
        discovered = QString::number(accidentCounts(rule.RevKey).findings.value(column));
    else if (!column.isEmpty() && accidents != zero)
        discovered = CountValue(
            QStringLiteral("COUNT(*)"),
            QStringLiteral("FROM ACCIDENTWKS_DATA WHERE REVKEY = :REVKEY AND %1 = 'T'").arg(column),
            rk);
    rule.setFresh({discovered, checked, zero, zero});
}

// --- Closing -------------------------------------------------------------------

void TSyncForm::closeEvent(QCloseEvent* event) {
    // A field left as the window goes tells its refusal after the close.
    const FieldLink::ClosingScope closing;
    if (!WorksheetCanClose()) {
        event->ignore();
        return;
    }
    const bool typed = HoldsTyping(this);
    const auto fail = [this, event](const std::exception& e) {
        const auto* re = dynamic_cast<const RavloError*>(&e);
        if (ShowError)
            ShowError(re ? re->message() : QString::fromUtf8(e.what()));
        event->ignore();
    };
    try {
        // A lost connection is told once. Without typing of its own the
        // worksheet closes (it loses nothing); with typing it stays, and the
        // typing is written when the database answers.
        if (!RunAnsweringConnectionLoss([this] { WorksheetClosing(); })) {
            if (typed) {
                event->ignore();
                return;
            }
            TbaseMdiChildForm::closeEvent(event);
            return;
        }
    } catch (const std::exception& e) {
        return fail(e);
    }
    if (WritesWithViolations()) {
        if (!writeWithViolations(typed)) {
            event->ignore();
            return;
        }
    } else if (SyncEnabled) {
        SyncShowingErrors();
    }
    TbaseMdiChildForm::closeEvent(event);
}

bool TSyncForm::writeWithViolations(bool typed) {
    bool syncing = false;
    const auto unit = [&] {
        m_oneCommit = false;
        const auto done = qScopeGuard([this] { m_oneCommit.reset(); });
        syncing = false;
        // One commit for both: a forced write waits for the disk once, and
        // the review never holds the worksheet's values without the
        // violations they give, nor the reverse.
        m_db->inSavepoint(QStringLiteral("CLOSE_WRITE"), [&] {
            WriteWithViolations();
            syncing = true;
            if (SyncEnabled)
                SyncViolations();
        });
        syncing = false;
        m_db->commitRetaining();
        return *m_oneCommit;
    };
    const auto fail = [&](const std::exception& e) {
        const auto* re = dynamic_cast<const RavloError*>(&e);
        const QString cause = re ? re->message() : QString::fromUtf8(e.what());
        if (ShowError)
            ShowError(syncing ? QStringLiteral("The review's violations were not synchronised "
                                               "with the worksheet; they are as they were, and "
                                               "so is what the worksheet writes as it closes: it "
                                               "stays open with what was typed.\n\n%1")
                                    .arg(cause)
                              : cause);
        return false;
    };
    bool applied = false;
    try {
        // A lost connection is told once, as for the worksheet's own close:
        // with typing of its own the window stays, and the typing is written
        // when the database answers; without, it closes (it loses nothing).
        if (!RunAnsweringConnectionLoss([&] { applied = unit(); }))
            return !typed;
    } catch (const std::exception& e) {
        return fail(e);
    }
    TypingWritten(this);
    if (applied)
        emit ReviewHooks::notifier()->violationsSynchronised(CurrentRevKey);
    return true;
}

void TSyncForm::FormActivate() {
    TbaseMdiChildForm::FormActivate();
    wks::EnableAuditStatusReport(false);
}

void TSyncForm::changeEvent(QEvent* event) {
    TbaseMdiChildForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        wks::EnableAuditStatusReport(true);
}
