#include "worksheets/sync/TSyncForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QMessageBox>
#include <QScopeGuard>

#include "app/data/LostConnection.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/prefs/SettingDefaults.h"
#include "app/shell/RavloGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/sync/TdlgConfirmSync.h"

namespace {

const QString kWorksheetTemplates =
    QStringLiteral("select * from ViolationTemplates\nwhere WorkSheet = :WorkSheet");

QString text(const Dataset& ds, const char* field) {
    const Field* f = ds.findField(QLatin1String(field));
    return f ? f->asString() : QString();
}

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

QVariant countParam(const QString& count) {
    return count.isEmpty() ? QVariant() : QVariant(count.toLongLong());
}

// The keys and new counts of a rule's VIOLDATA row, with further values.
Params countParams(const TSyncObject& rule, Params more = {}) {
    more.insert(QStringLiteral("REVKEY"), rule.RevKey);
    more.insert(QStringLiteral("VKEY"), rule.VKey);
    more.insert(QStringLiteral("DSCV"), countParam(rule.NewDiscovered));
    more.insert(QStringLiteral("CHKD"), countParam(rule.NewChecked));
    more.insert(QStringLiteral("DRVIN"), countParam(rule.NewDriversInViolation));
    more.insert(QStringLiteral("DRVCHKD"), countParam(rule.NewDriversChecked));
    return more;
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
    m_syncObjects.clear();
    if (!m_ruleQuery)
        return;
    Dataset& q = *m_ruleQuery;
    if (!q.isActive())
        q.open();
    for (q.first(); !q.eof(); q.next()) {
        auto rule = std::make_unique<TSyncObject>();
        rule->VKey = text(q, "VKEY");
        rule->WorksheetTable = text(q, "WORKSHEETTABLE");
        rule->WorksheetFieldName = text(q, "WORKSHEETFIELDNAME");
        rule->WorksheetFieldValue = text(q, "WORKSHEETFIELDVALUE");
        rule->VKeyInWorksheet = text(q, "VKEYINWORKSHEET") == QLatin1String("T");
        rule->CountTableName = text(q, "COUNTTABLENAME");
        rule->CountViolDscFld = text(q, "COUNTVIOLDSCFLD");
        rule->CountViolChkFld = text(q, "COUNTVIOLCHKFLD");
        rule->RevKey = CurrentRevKey;
        // A rule without a violation key produces no violation: it decides
        // nothing, marks nothing and is not offered for confirmation.
        if (rule->VKey.isEmpty())
            rule->Refusal =
                QStringLiteral("A violation rule of \"%1\" was skipped: it has no violation key.")
                    .arg(rule->WorksheetTable);
        else
            checkNames(*rule);
        if (rule->Refusal.isEmpty()) {
            readStoredCounts(*rule);
        } else if (LogRuleError) {
            LogRuleError(rule->Refusal);
        }
        m_syncObjects.push_back(std::move(rule));
    }
}

// --- Names from rule rows ----------------------------------------------------

bool TSyncForm::knownTable(const QString& table) {
    if (m_tables.isEmpty()) {
        const QStringList names = m_db->tableNames();
        m_tables = QSet<QString>(names.begin(), names.end());
    }
    return m_tables.contains(table.toUpper());
}

bool TSyncForm::knownColumn(const QString& table, const QString& column) {
    const QString t = table.toUpper();
    auto it = m_columns.find(t);
    if (it == m_columns.end()) {
        const QStringList names = m_db->columnNames(t);
        it = m_columns.insert(t, QSet<QString>(names.begin(), names.end()));
    }
    return it->contains(column.toUpper());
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

// The sums of the rule's discovered and checked columns over the review's
// rows of its count table, and the rows above 0 of each, read in one
// statement ("0" for a rule without the column, empty for a sum over no rows).
void TSyncForm::readStoredCounts(TSyncObject& rule) {
    const QString zero = QStringLiteral("0");
    rule.StoredDiscovered = rule.StoredChecked = zero;
    rule.StoredDriversInViolation = rule.StoredDriversChecked = zero;
    // Both names were checked against the metadata when the rule was loaded.
    QStringList expressions;
    for (const QString& column : {rule.CountViolDscFld, rule.CountViolChkFld})
        if (!column.isEmpty())
            expressions
                << QStringLiteral("sum(%1)").arg(column.toUpper())
                << QStringLiteral("count(case when %1 > 0 then 1 end)").arg(column.toUpper());
    if (expressions.isEmpty())
        return;
    const QList<QVariantList> rows =
        m_db->rows(QStringLiteral("select %1 from %2\nwhere RevKey = :REVKEY")
                       .arg(expressions.join(QStringLiteral(", ")), rule.CountTableName.toUpper()),
                   {{QStringLiteral("REVKEY"), rule.RevKey}});
    const QVariantList r = rows.value(0);
    int at = 0;
    if (!rule.CountViolDscFld.isEmpty()) {
        rule.StoredDiscovered = storedText(r.value(at));
        rule.StoredDriversInViolation = integerText(r.value(at + 1));
        at += 2;
    }
    if (!rule.CountViolChkFld.isEmpty()) {
        rule.StoredChecked = storedText(r.value(at));
        rule.StoredDriversChecked = integerText(r.value(at + 1));
    }
}

// --- Synchronisation ---------------------------------------------------------

void TSyncForm::SyncViolations() {
    int pending = 0;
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
    m_pass.reset();
    if (pending > 0 || HasFurtherActions()) {
        if (ConfirmSync && !ConfirmActions())
            return;
        ApplyActions();
    }
    reopenViolData();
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
    // One savepoint keeps the other pending work of the default transaction
    // (the worksheet's own saved data) out of the rollback.
    try {
        m_db->inSavepoint(QStringLiteral("SYNC_WRITE"), [&] {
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
            WriteFurtherActions();
        });
    } catch (const std::exception& e) {
        const auto* re = dynamic_cast<const RavloError*>(&e);
        throw RavloError(QStringLiteral("Writing the violations failed; every change of this "
                                        "synchronisation was undone.\n%1")
                             .arg(re ? re->message() : QString::fromUtf8(e.what())));
    }
    m_db->commitRetaining();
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
    m_db->eachRow(
        QStringLiteral("select VKEY, VIOLDSCV, VIOLCHKD, DRVHINVIOL, DRVHCHKD from VIOLDATA\n"
                       "where RevKey = :REVKEY and VKEY is not null"),
        {{QStringLiteral("REVKEY"), CurrentRevKey}}, [&out](const QVariantList& r) {
            WrittenRow& row = out[keyText(r.value(0).toString())];
            ++row.rows;
            row.counts = {storedText(r.value(1)), storedText(r.value(2)), storedText(r.value(3)),
                          storedText(r.value(4))};
        });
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
    // Names were checked against the metadata when the rule was loaded.
    QString sql = QStringLiteral("Select count(*) as Num from ") + rule.WorksheetTable.toUpper();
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
    return m_db->value(sql, p).toLongLong() > 0;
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
    m_db->execute(QStringLiteral("insert into ViolData \n"
                                 "(RevKey, FedState,Source, vKey,Section1_F, Descriptn,ViolDscv, "
                                 "ViolChkd, DrvhInViol, DrvhChkd)\n values \n"
                                 "(:REVKEY, 'F', 'US', :VKEY, :SECTION, :DESCRIPTN, :DSCV, :CHKD, "
                                 ":DRVIN, :DRVCHKD)"),
                  countParams(rule, {{QStringLiteral("SECTION"), section},
                                     {QStringLiteral("DESCRIPTN"), description}}));
    MarkPartBIncomplete(rule);
}

void TSyncForm::UpdateViolation(const TSyncObject& rule) {
    m_db->execute(QStringLiteral("update ViolData set \n  ViolDscv = :DSCV,\n  ViolChkd = :CHKD,\n"
                                 "  DrvhInViol = :DRVIN,\n  DrvhChkd = :DRVCHKD\n"
                                 "where RevKey = :REVKEY\n  and vKey = :VKEY"),
                  countParams(rule));
    MarkPartBIncomplete(rule);
}

void TSyncForm::DeleteViolation(const TSyncObject& rule) {
    if (rule.VKey.isEmpty())
        m_db->execute(
            QStringLiteral("delete from ViolData where RevKey = :REVKEY and vKey is null"),
            {{QStringLiteral("REVKEY"), CurrentRevKey}});
    else
        m_db->execute(
            QStringLiteral("delete from ViolData where RevKey = :REVKEY and vKey = :VKEY"),
            {{QStringLiteral("REVKEY"), rule.RevKey}, {QStringLiteral("VKEY"), rule.VKey}});
    MarkPartBIncomplete(rule);
}

void TSyncForm::MarkPartBIncomplete(const TSyncObject& rule) {
    // A null status is not "I" either.
    m_db->execute(QStringLiteral("update REVIEW set \n  S_B = 'I'\nwhere RevKey = :REVKEY\n"
                                 "  and S_B IS DISTINCT FROM 'I'"),
                  {{QStringLiteral("REVKEY"), rule.RevKey}});
}

// --- Counting rules ------------------------------------------------------------

QString TSyncForm::CountValue(const QString& expression, const QString& from,
                              const Params& params) {
    const QString sql = QStringLiteral("SELECT ") + expression + QStringLiteral(" AS cnt ") + from;
    if (!m_pass)
        return integerText(m_db->value(sql, params));
    QString key = sql;
    for (auto it = params.begin(); it != params.end(); ++it)
        key += u'\n' + it.key() + u'=' + it.value().toString();
    auto found = m_pass->counts.constFind(key);
    if (found == m_pass->counts.constEnd())
        found = m_pass->counts.insert(key, integerText(m_db->value(sql, params)));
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
    const Params p{{QStringLiteral("REVKEY"), rule.RevKey}, {QStringLiteral("VKEY"), rule.VKey}};
    if (rule.CountTableName.isEmpty()) {
        const QString from = QStringLiteral(
            "from DRUGWKS_ANSWERS a, DRUGWKS_QUESTIONS b  where a.REVKEY = :REVKEY"
            " and a.KEYQUESTION = b.KEYQUESTION and b.VKEY = :VKEY");
        rule.setFresh({CountValue(QStringLiteral("NUMBERDISCOVERED"), from, p),
                       CountValue(QStringLiteral("NUMBERCHECKED"), from, p),
                       CountValue(QStringLiteral("DRIVERSINVIOLATION"), from, p),
                       CountValue(QStringLiteral("DRIVERSCHECKED"), from, p)});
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
        const QString n = CountValue(QStringLiteral("count(*)"), base, tp);
        const QString d = CountValue(QStringLiteral("count(distinct DRKEY)"), base, tp);
        rule.setFresh({n, n, d, d});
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
    rule.setFresh({CountValue(QStringLiteral("count(distinct r.REC_ID)"), found, fp),
                   CountValue(QStringLiteral("count(d.DRKEY)"), checked, fp),
                   CountValue(QStringLiteral("count(distinct r.DRKEY)"), found, fp),
                   CountValue(QStringLiteral("count(distinct d.DRKEY)"), checked, fp)});
}

void TSyncForm::countDq(TSyncObject& rule) {
    WaitCursor wait;
    const Params p{{QStringLiteral("REVKEY"), rule.RevKey}, {QStringLiteral("VKEY"), rule.VKey}};
    const qint64 notApplicable =
        CountValue(QStringLiteral("distinct(e.Notapplicable)"),
                   QStringLiteral("from DQViolations D   join DQViolations_NotApplicable e on "
                                  "d.RevKey = e.RevKey and d.KeyQuestion = e.KeyQuestion "
                                  "where d.RevKey = :REVKEY and d.vKey = :VKEY"),
                   p)
            .toLongLong();
    const qint64 checked =
        CountValue(QStringLiteral("count(*)"),
                   QStringLiteral("from DRIVERS_DQWORKSHEET where RevKey = :REVKEY"),
                   {{QStringLiteral("REVKEY"), rule.RevKey}})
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

void TSyncForm::countHhg(TSyncObject& rule) {
    // The type of the question that carries the key; shipment and claim keys
    // usually sit only on the answer list, so without a question row of that
    // key the type of the question whose answer carries it counts.
    const bool onQuestion =
        m_db->exists(QStringLiteral("select 1 from HHGWKS_QUESTIONS where VKEY = :VKEY"),
                     {{QStringLiteral("VKEY"), rule.VKey}});
    auto hasType = [&](const char* type) {
        const Params tp{{QStringLiteral("VKEY"), rule.VKey},
                        {QStringLiteral("T"), QLatin1String(type)}};
        if (onQuestion)
            return m_db->exists(QStringLiteral("select 1 from HHGWKS_QUESTIONS where VKEY = "
                                               ":VKEY and HHG_TYPE = :T"),
                                tp);
        return m_db->exists(
            QStringLiteral(
                "select 1 from HHGWKS_ANSWERLIST l join HHGWKS_QUESTIONS q on "
                "q.KEYQUESTION = l.KEYQUESTION where l.VKEY = :VKEY and q.HHG_TYPE = :T"),
            tp);
    };
    const Params p{{QStringLiteral("REVKEY"), rule.RevKey}, {QStringLiteral("VKEY"), rule.VKey}};
    const Params rk{{QStringLiteral("REVKEY"), rule.RevKey}};
    auto answerListDiscovered = [&] {
        return CountValue(
            QStringLiteral("COUNT(*)"),
            QStringLiteral("FROM HHGWKS_ANSWERS a, HHGWKS_ANSWERLIST l WHERE a.REVKEY = "
                           ":REVKEY  AND l.VKEY = :VKEY  AND a.KEYQUESTION = "
                           "L.KEYQUESTION  AND a.ANSWER = l.ANSWERCODE  AND l.VKEY IS NOT NULL"),
            p);
    };
    const QString zero = QStringLiteral("0");
    if (hasType("G")) {
        const QString from = QStringLiteral(
            "FROM HHGWKS_ANSWERS a, HHGWKS_QUESTIONS b  WHERE a.REVKEY = :REVKEY AND "
            "a.KEYQUESTION = b.KEYQUESTION and b.VKEY = :VKEY");
        rule.setFresh({CountValue(QStringLiteral("NUMBERDISCOVERED"), from, p),
                       CountValue(QStringLiteral("NUMBERCHECKED"), from, p),
                       CountValue(QStringLiteral("SHIPMENTINVIOLATION"), from, p),
                       CountValue(QStringLiteral("SHIPMENTCHECKED"), from, p)});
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

void TSyncForm::countHm(TSyncObject& rule) {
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
        rule.setFresh({CountValue(QStringLiteral("NUMBERDISCOVERED"), from, p),
                       CountValue(QStringLiteral("NUMBERCHECKED"), from, p),
                       CountValue(QStringLiteral("DRIVERSINVIOLATION"), from, p),
                       CountValue(QStringLiteral("DRIVERSCHECKED"), from, p)});
        return;
    }
    QString checkedColumn;
    if (category == QLatin1Char('M') || category == QLatin1Char('S'))
        checkedColumn = QStringLiteral("HM_SHIP_PAPER_CHKD");
    else if (category == QLatin1Char('T'))
        checkedColumn = QStringLiteral("HM_TRAIN_RCRD_CHKD");
    else
        return;
    const QString from = QStringLiteral(
        "FROM HMWKS_ANSWERS a, HMWKS_QUESTIONS q, COMPANY_WKS_DATA c WHERE a.REVKEY = :REVKEY"
        "  AND q.VKEY = :VKEY  AND a.KEYQUESTION = q.KEYQUESTION  AND c.REVKEY = a.REVKEY"
        "  AND a.ANSWER = 'T' ");
    rule.setFresh({CountValue(QStringLiteral("COUNT(*)"), from, p),
                   CountValue(checkedColumn, from, p), zero, zero});
}

void TSyncForm::countAccident(TSyncObject& rule) {
    const QString checked = CountValue(
        QStringLiteral("DISTINCT ACC_ACCIDENT_CHKD"),
        QStringLiteral("FROM accidentwks_data ac, company_wks_data cwd WHERE ac.REVKEY = :REVKEY"
                       "  AND ac.revkey = cwd.revkey "),
        {{QStringLiteral("REVKEY"), rule.RevKey}});
    QString further;
    const QString column = AccidentFindingColumn(rule.VKey);
    if (!column.isEmpty())
        further = QStringLiteral(" and %1 = 'T'").arg(column);
    // ACCIDENT_VIOLATIONS holds one row per review and key: joined, it
    // multiplies the count by one or by none. Its keys are read once per
    // synchronisation, so its three DISTINCT branches are not grouped again
    // for every rule.
    const auto readKeys = [&] {
        QSet<QString> keys;
        for (const QString& k :
             m_db->strings(QStringLiteral("select VKEY from ACCIDENT_VIOLATIONS where REVKEY = "
                                          ":REVKEY"),
                           {{QStringLiteral("REVKEY"), rule.RevKey}}))
            keys.insert(keyText(k));
        return keys;
    };
    QSet<QString> keysNow;
    const QSet<QString>* keys = &keysNow;
    if (m_pass) {
        auto it = m_pass->accidentKeys.find(rule.RevKey);
        if (it == m_pass->accidentKeys.end())
            it = m_pass->accidentKeys.insert(rule.RevKey, readKeys());
        keys = &*it;
    } else {
        keysNow = readKeys();
    }
    const QString discovered =
        keys->contains(keyText(rule.VKey))
            ? CountValue(QStringLiteral("COUNT(*)"),
                         QStringLiteral("FROM accidentwks_data ac, company_wks_data cwd "
                                        "WHERE ac.REVKEY = :REVKEY  AND ac.revkey = cwd.revkey ") +
                             further,
                         {{QStringLiteral("REVKEY"), rule.RevKey}})
            : QStringLiteral("0");
    const QString zero = QStringLiteral("0");
    rule.setFresh({discovered, checked, zero, zero});
}

// --- Closing -------------------------------------------------------------------

void TSyncForm::closeEvent(QCloseEvent* event) {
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
        WorksheetClosing();
    } catch (const std::exception& e) {
        // A lost connection is told once. Without typing of its own the
        // worksheet closes (it loses nothing); with typing it stays, and the
        // typing is written when the database answers.
        const LossAnswer loss = AnswerConnectionLoss(&e);
        if (loss == LossAnswer::NotLost)
            return fail(e);
        if (loss == LossAnswer::StillLost) {
            if (typed) {
                event->ignore();
                return;
            }
            TbaseMdiChildForm::closeEvent(event);
            return;
        }
        try {
            WorksheetClosing();
        } catch (const std::exception& again) {
            return fail(again);
        }
    }
    if (SyncEnabled)
        SyncShowingErrors();
    TbaseMdiChildForm::closeEvent(event);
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
