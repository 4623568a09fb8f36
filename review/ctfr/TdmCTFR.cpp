#include "review/ctfr/TdmCTFR.h"

#include "app/data/RavloGlobals.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "review/ctfr/CtfrStore.h"

namespace {
// Column, display label, and for reals the decimals shown ("###.##" → 2).
struct Label {
    const char* column;
    const char* label;
    int decimals = -1;
};

const Label kLabels[] = {
    {"NAME_", "Name"},
    {"QUALIFIED", "Qualified"},
    {"INSP_V", "External"},
    {"INSP_I", "Internal"},
    {"INSP_K", "Leakage"},
    {"INSP_L", "Lining"},
    {"INSP_T", "Thickness"},
    {"INSP_M", "Particle"},
    {"INSP_P", "Pressure"},
    {"INSP_REP", "Repairs"},
    {"INSP_MOD", "S,M or R"},
    {"INSP_MAN", "Manufact."},
    {"AGENCY", "Agency"},
    {"POSITION_", "Position ID"},
    {"DESCRIPTION", "Position"},
    {"KEY_CTFRDCE", "DCE Key"},
    {"KEY_ADDRESS", "Address Key"},
    {"DCE_PERSON", "Name"},
    {"DCE_INHSE", "In-house"},
    {"DCE_CMPNY", "Company"},
    {"DCE_CT_NUM", "CT #"},
    {"DCE_EXP", "Experience"},
    {"DESIGN_NUM", "Design #"},
    {"JOB_NUM", "Job #"},
    {"SPEC_NUM", "Spec. #"},
    {"MAWP", "MAWP", 2},
    {"NOM_CAP", "Nom. Capacity", 0},
    {"MAXDENS", "Max Lading", 3},
    {"SHL_MAT", "Shell Material"},
    {"HEAD_MAT", "Head Material"},
    {"MIN_SHL", "Min Shell", 3},
    {"MIN_HEAD", "Min Head", 3},
    {"DSGN_TYPE", "Design Type"},
    {"DSGN_STYLE", "Desgin Style"},
    {"DSGN_ST_OT", "Other Style"},
    {"NUM_CMPRT", "# Compartments"},
    {"OVER_PRO", "Overturn Protection"},
    {"OVR_PRO_OT", "Other Overturn Prot."},
};

// "###.##": at most that many decimals, no trailing zeros.
QString formatReal(double v, int decimals) {
    QString s = QString::number(v, 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

void applyLabels(Dataset& ds) {
    for (const Label& l : kLabels) {
        Field* f = ds.findField(QLatin1String(l.column));
        if (!f)
            continue;
        f->setDisplayLabel(QString::fromUtf8(l.label));
        if (l.decimals >= 0 && f->type() == ColumnType::Float) {
            const int decimals = l.decimals;
            f->onGetText = [decimals](const Field& field) {
                return field.isNull() ? QString() : formatReal(field.asFloat(), decimals);
            };
        }
    }
}

const QStringList kRiFlags{"QUALIFIED", "INSP_V", "INSP_I",   "INSP_K",   "INSP_L",  "INSP_M",
                           "INSP_P",    "INSP_T", "INSP_REP", "INSP_MOD", "INSP_MAN"};
}  // namespace

TdmCTFR::TdmCTFR(QObject* owner, Database* db) : QObject(owner), m_db(db ? db : AppDatabase) {
    setObjectName(QStringLiteral("dmCTFR"));
    const QStringList byName{QStringLiteral("REVKEY"), QStringLiteral("NAME_")};
    qyCTFR_RI = makeQuery("qyCTFR_RI", QStringLiteral("CTFR_RI"),
                          QStringLiteral("select * from CTFR_RI where REVKEY = :REVKEY"), byName);
    qyCTFR_AI = makeQuery("qyCTFR_AI", QStringLiteral("CTFR_AI"),
                          QStringLiteral("select * from CTFR_AI where REVKEY = :REVKEY"), byName);
    const QString persSelect = QStringLiteral(
        "select p.REVKEY, p.NAME_, p.POSITION_, c.DESCRIPTION from CTFRPERS p left join "
        "CTFR_POSITIONS c on c.KEY_POSITION = p.POSITION_ where p.REVKEY = :REVKEY");
    qyCTFRPers = makeQuery("qyCTFRPers", QStringLiteral("CTFRPERS"), persSelect, byName);
    // The position's description is read back with the posted row.
    qyCTFRPers->setRefreshSql(persSelect + QStringLiteral(" and p.NAME_ = :NAME_"));
    qyCTFRDCE = makeQuery("qyCTFRDCE", QStringLiteral("CTFRDCE"),
                          QStringLiteral("select * from CTFRDCE where REVKEY = :REVKEY"),
                          {QStringLiteral("KEY_CTFRDCE"), QStringLiteral("REVKEY")});
    RenumberTakenKeys(*qyCTFRDCE, QStringLiteral("KEY_CTFRDCE"), [this](const QVariantList& taken) {
        return CtfrStore::NextDceKey(*m_db, taken);
    });
    qyCTFREng = makeQuery("qyCTFREng", QStringLiteral("CTFRENG"),
                          QStringLiteral("select * from CTFRENG where REVKEY = :REVKEY"),
                          {QStringLiteral("REVKEY"), QStringLiteral("DESIGN_NUM")});
    DataModuleCreate();
}

Query* TdmCTFR::makeQuery(const char* name, const QString& table, const QString& select,
                          const QStringList& keys) {
    auto* q = new Query(*m_db, select, this);
    q->setObjectName(QLatin1String(name));
    q->setWriteBack(table, keys);
    q->afterOpen = [](Dataset& ds) { applyLabels(ds); };
    q->onNewRecord = [this](Dataset& ds) { qyCTFRDCENewRecord(ds); };
    return q;
}

void TdmCTFR::DataModuleCreate() {
    for (Query* q : {qyCTFR_RI, qyCTFR_AI, qyCTFRPers, qyCTFRDCE, qyCTFREng})
        q->setParam(QStringLiteral("REVKEY"), CurrentRevKey);
}

void TdmCTFR::qyCTFRDCENewRecord(Dataset& dataSet) {
    dataSet.setValue(QStringLiteral("REVKEY"), CurrentRevKey);
    if (&dataSet == qyCTFR_RI) {
        for (const QString& f : kRiFlags) dataSet.setValue(f, QStringLiteral("F"));
    } else if (&dataSet == qyCTFRDCE) {
        dataSet.setValue(QStringLiteral("KEY_CTFRDCE"), CtfrStore::NextDceKey(*m_db));
        dataSet.setValue(QStringLiteral("DCE_EXP"), QStringLiteral("F"));
        dataSet.setValue(QStringLiteral("DCE_INHSE"), QStringLiteral("T"));
    }
}
