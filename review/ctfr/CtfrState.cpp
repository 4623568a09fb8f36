/*
 * Builds the window's datasets, gives each editable one its sources and rules, and offers the
 * reads, writes and refresh the pages go through. The constructor makes the queries with
 * makeDataset, which hangs two callbacks on each: new rows get their keys and defaults from
 * datasetNewRecord, and opened rows get a validator on their answer columns. Nothing is opened
 * here, so RevKey has to be set before a row is inserted. The CTFR reads and writes work on the
 * current row of qyCTFR and do nothing without it.
 */
#include "review/ctfr/CtfrState.h"

#include <QWidget>

#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace {
// Ends in "and ", so a further condition must be appended before the text is a complete statement.
const QString kCtfrDetailSql = QStringLiteral("select * from CTFRDTL where REVKEY = :REVKEY and ");
// Write-back keys of a detail row: the review, the MODULE and the TYPE_ together tell it from the
// others in CTFRDTL.
const QStringList kCtfrDetailKeys{QStringLiteral("REVKEY"), QStringLiteral("MODULE"),
                                  QStringLiteral("TYPE_")};

// Columns whose values are questionnaire answers ("X", "Y", "N").
bool isCtfrAnswerColumn(const Dataset& ds, const QString& column, const Query* insp1) {
    if (column.startsWith(QLatin1String("ANSW")))
        return &ds != insp1;  // the content-violation boxes hold "1"/"0"
    return column.startsWith(QLatin1String("EQPT_")) || column == QLatin1String("REG_SUB") ||
           column == QLatin1String("REG_UPD") || column == QLatin1String("REP_MOD");
}
}  // namespace

CtfrState::CtfrState(QWidget* window) : QObject(window), m_window(window) {
    qyCTFR =
        makeDataset(window, "qyCTFR", QStringLiteral("select * from CTFR where REVKEY = :REVKEY"),
                    "CTFR", {QStringLiteral("REVKEY")});
    // The left join keeps an activity row whose tank type is absent from TANKREF; its NOTMA is
    // then null. Write-back goes to CTFRACT only.
    qyCTFRAct = makeDataset(
        window, "qyCTFRAct",
        QStringLiteral("select a.REVKEY, a.TANKTYPE, a.MFG, a.ASSEMBLY, a.REPAIR, a.INSPECT, "
                       "t.NOTMA from CTFRACT a left join TANKREF t on t.TANKTYPE = a.TANKTYPE "
                       "where a.REVKEY = :REVKEY order by a.TANKTYPE"),
        "CTFRACT", {QStringLiteral("REVKEY"), QStringLiteral("TANKTYPE")});
    // Five queries share the one table and differ only in this condition, so each row belongs to
    // the query whose MODULE and TYPE_ it matches. For example, MODULE 'R' with TYPE_ 'P' is seen
    // by qyCtfrDtl_Repair alone.
    const auto detail = [&](const char* name, const char* where) {
        return makeDataset(window, name, kCtfrDetailSql + QLatin1String(where), "CTFRDTL",
                           kCtfrDetailKeys);
    };
    qyCtfrDtl_Insp1 = detail("qyCtfrDtl_Insp1", "MODULE = 'I' and TYPE_ = 'R'");
    qyCtfrDTL_Insp2 =
        detail("qyCtfrDTL_Insp2", "MODULE = 'I' and TYPE_ in ('V', 'I', 'K', 'L', 'T', 'P')");
    qyCtfrDtl_Repair = detail("qyCtfrDtl_Repair", "MODULE = 'R' and TYPE_ = 'P'");
    qyCtfrDTL_Manu1 = detail("qyCtfrDTL_Manu1", "MODULE = 'M' and TYPE_ = 'R'");
    qyCTFRDTL_Manu2 =
        detail("qyCTFRDTL_Manu2", "MODULE = 'M' and TYPE_ in ('A', 'B', 'C', 'D', 'E')");
    qyCtfrQuestions = new Query(
        *AppDatabase,
        QStringLiteral("select SHORT_DESCRIPTION, LONG_DESCRIPTION from CTFR_QUESTIONS where "
                       "KEY_MODULE = 'I' and KEY_TYPE = :KEY_TYPE order by QUESTION_ORDER"),
        window);
    qyCtfrQuestions->setObjectName(QStringLiteral("qyCtfrQuestions"));
    qyCtfrQuestions->setParam(QStringLiteral("KEY_TYPE"), QStringLiteral("@"));

    const auto source = [window](Dataset* ds, const char* name) {
        auto* s = new DataSource(ds, window);
        s->setObjectName(QLatin1String(name));
        return s;
    };
    dsCTFR = source(qyCTFR, "dsCTFR");
    dsCTFRAct = source(qyCTFRAct, "dsCTFRAct");
    dsCtfrDtl_Insp1 = source(qyCtfrDtl_Insp1, "dsCtfrDtl_Insp1");
    dsCtfrDTL_Insp2 = source(qyCtfrDTL_Insp2, "dsCtfrDTL_Insp2");
    dsCtfrDtl_Repair = source(qyCtfrDtl_Repair, "dsCtfrDtl_Repair");
    dsCtfrDTL_Manu1 = source(qyCtfrDTL_Manu1, "dsCtfrDTL_Manu1");
    dsCTFRDTL_Manu2 = source(qyCTFRDTL_Manu2, "dsCTFRDTL_Manu2");
}

Query* CtfrState::makeDataset(QWidget* window, const char* name, const QString& sql,
                              const char* table, const QStringList& keys) {
    auto* q = new Query(*AppDatabase, sql, window);
    q->setObjectName(QLatin1String(name));
    q->setWriteBack(QLatin1String(table), keys);
    q->onNewRecord = [this](Dataset& ds) { datasetNewRecord(ds); };
    // Runs at each open, so the validators are put on again after a close and reopen such as the
    // one in RefreshDataset.
    q->afterOpen = [this](Dataset& ds) {
        for (Field* f : ds.fields()) {
            // The member is read when a dataset opens, not when this callback is made; qyCTFR and
            // qyCTFRAct get the callback before qyCtfrDtl_Insp1 has been assigned.
            if (!isCtfrAnswerColumn(ds, f->name(), qyCtfrDtl_Insp1))
                continue;
            // Only the three answer codes are ever written.
            f->onValidate = [](Field& field, const QVariant& v) {
                // Null and empty text pass, so an answer can be cleared; other text must satisfy
                // ctfr::IsAnswer or the throw refuses it.
                const QString text = v.toString();
                if (!v.isNull() && !text.isEmpty() && !ctfr::IsAnswer(text))
                    throw RavloError(QStringLiteral("'%1' is not a valid answer for %2.")
                                         .arg(text, field.name()));
            };
        }
    };
    return q;
}

// Compares addresses to learn which dataset got the row. The activity rows, qyCtfrDTL_Insp2 and
// qyCTFRDTL_Manu2 receive only REVKEY here: the latter two cover several TYPE_ values, so whoever
// inserts has to set MODULE and TYPE_.
void CtfrState::datasetNewRecord(Dataset& dataSet) {
    dataSet.setValue(QStringLiteral("REVKEY"), RevKey);
    // Writes the same "0" that ctfr::ui::check stores for an unticked box, so these columns don't
    // start out null.
    const auto zero = [&dataSet](const QString& f) { dataSet.setValue(f, QStringLiteral("0")); };
    const auto detail = [&dataSet](const char* module, const char* type) {
        dataSet.setValue(QStringLiteral("MODULE"), QLatin1String(module));
        dataSet.setValue(QStringLiteral("TYPE_"), QLatin1String(type));
    };
    if (&dataSet == qyCTFR) {
        for (int i = 1; i <= 4; ++i) zero(QStringLiteral("MFG_TYPE%1").arg(i));
        for (int i = 1; i <= 6; ++i) zero(QStringLiteral("MFG_COMP%1").arg(i));
        for (const char* f : {"ENGANAL", "ENGVER", "REMOTE", "REFERENCE"}) zero(QLatin1String(f));
        // Each letter gives two columns, such as INSP_V_REG and INSP_V. With the 4 types, 6
        // components and 4 single flags above, a new CTFR row starts with 28 zeros.
        for (const char* l : {"V", "I", "K", "L", "T", "P", "M"}) {
            zero(QStringLiteral("INSP_%1_REG").arg(QLatin1String(l)));
            zero(QStringLiteral("INSP_%1").arg(QLatin1String(l)));
        }
    } else if (&dataSet == qyCtfrDtl_Insp1) {
        // MODULE and TYPE_ must agree with the condition in this dataset's query, or the posted
        // row would be missing after a reopen.
        detail("I", "R");
        for (int i = 1; i <= 11; ++i) zero(QStringLiteral("ANSW%1").arg(i));
    } else if (&dataSet == qyCtfrDtl_Repair) {
        detail("R", "P");
    } else if (&dataSet == qyCtfrDTL_Manu1) {
        detail("M", "R");
    }
}

QString CtfrState::CtfrText(const QString& column) const {
    if (!qyCTFR->isActive() || qyCTFR->rowCount() == 0)
        return {};
    return qyCTFR->value(column).toString();
}

void CtfrState::SetCtfrValue(const QString& column, const QString& value) {
    // Comparing first keeps an unchanged value from putting the row into edit, which would leave
    // an edit to post for nothing.
    if (!qyCTFR->isActive() || qyCTFR->rowCount() == 0 || CtfrText(column) == value)
        return;
    if (!qyCTFR->isEditing())
        qyCTFR->edit();
    qyCTFR->setValue(column, value);
}

ctfr::FacilityState CtfrState::Facility() const {
    // The order matters: entry 0 is CTF_TYPE1 and entry 5 is CTF_TYPE6. Without a CTFR row the
    // list still has six entries, all empty.
    QStringList sizes;
    for (int i = 1; i <= 6; ++i) sizes << CtfrText(QStringLiteral("CTF_TYPE%1").arg(i));
    return ctfr::ApplyFacilityTypes(sizes);
}

bool CtfrState::EngineeringConducted() const {
    return CtfrText(QStringLiteral("ENGANAL")) == QLatin1String("1");
}

bool CtfrState::RefreshDataset(Dataset* dataSet) {
    // False means "not refreshed" for a null dataset, an aborted update and a refused post alike.
    if (!dataSet)
        return false;
    if (dataSet->isEditing()) {
        try {
            // Brings what is still being typed in the controls into the record before the post; an
            // abort here ends the refresh with the edit still open.
            dataSet->updateRecord();
        } catch (const OperationAborted&) {
            return false;
        }
        // The user's edit stays for them to mend; nothing is reopened over it.
        if (!PostOrKeep(*dataSet, m_window))
            return false;
    }
    // Also runs when nothing was being edited, so writes already pending on this connection are
    // committed too.
    if (Database* db = dataSet->database())
        db->commitRetaining();
    dataSet->disableControls();
    try {
        dataSet->close();
        dataSet->open();
    } catch (...) {
        // Balances disableControls when close or open throws; otherwise the bound controls would
        // stay frozen. The exception still reaches the caller.
        dataSet->enableControls();
        throw;
    }
    dataSet->enableControls();
    return true;
}
