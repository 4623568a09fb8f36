#include "review/ctfr/TdlgCtfrEngineers.h"

#include <QFormLayout>
#include <QGroupBox>

#include "app/admin/AdminDialogRows.h"
#include "app/data/RavloHelpers.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/FieldLink.h"
#include "review/ctfr/CtfrStore.h"

namespace {
const QStringList& kAddressColumns = CtfrStore::EngineerAddressColumns();

template <class W>
W* boundTo(QWidget* parent, DataSource* source, const char* name, const char* field) {
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    w->setDataSource(source);
    w->setDataField(QLatin1String(field));
    return w;
}
}  // namespace

TdlgCtfrEngineers::TdlgCtfrEngineers(QWidget* owner)
    : TdlgCtfrBase(owner, "dlgCtfrEngineers", QStringLiteral("Design Certifying Engineer"), 53) {
    qyAddress =
        new Query(*AppDatabase,
                  QStringLiteral("select * from ADDRESSES where KEY_ADDRESS = :KEY_ADDRESS"), this);
    qyAddress->setObjectName(QStringLiteral("qyAddress"));
    // The dialog's save writes the row itself, with the engineer row, under one
    // savepoint (ValidateRecord); the statements say the same for any other post.
    qyAddress->setInsertSql(CtfrStore::EngineerAddressSql(true));
    qyAddress->setModifySql(CtfrStore::EngineerAddressSql(false));
    qyAddress->onNewRecord = [this](Dataset& ds) { qyAddressNewRecord(ds); };
    dsAddress = new DataSource(qyAddress, this);
    qyStates = new Query(
        *AppDatabase, QStringLiteral("select STATE, STATENAME from STATES order by STATE"), this);
    qyStates->setObjectName(QStringLiteral("qyStates"));
    qyStates->afterOpen = [](Dataset& ds) {
        ds.fieldByName(QStringLiteral("STATE"))->setDisplayLabel(QStringLiteral("State Abbr."));
        ds.fieldByName(QStringLiteral("STATENAME"))->setDisplayLabel(QStringLiteral("State Name"));
    };
    dsStates = new DataSource(qyStates, this);

    QList<QWidget*> order =
        AddDialogRows(ClientArea, DialogDatasource, Form, {{"Engineer Name:", "DCE_PERSON"}});
    cbInhouse = boundTo<DbCheckBox>(ClientArea, DialogDatasource, "cbInhouse", "DCE_INHSE");
    cbInhouse->setText(QStringLiteral("In-House"));
    cbExp = boundTo<DbCheckBox>(ClientArea, DialogDatasource, "cbExp", "DCE_EXP");
    cbExp->setText(QStringLiteral("Adequate Education && Experience"));
    Form->addRow(cbInhouse);
    Form->addRow(cbExp);

    GroupBox1 = new QGroupBox(QStringLiteral("Out of House DCE"), ClientArea);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* group = new QFormLayout(GroupBox1);
    auto* company = boundTo<DbEdit>(GroupBox1, DialogDatasource, "dbDCE_CMPNY", "DCE_CMPNY");
    auto* ctNum = boundTo<DbEdit>(GroupBox1, DialogDatasource, "dbDCE_CT_NUM", "DCE_CT_NUM");
    auto* street = boundTo<DbEdit>(GroupBox1, dsAddress, "dbSTREET", "STREET");
    auto* city = boundTo<DbEdit>(GroupBox1, dsAddress, "dbCITY", "CITY");
    auto* state = boundTo<DbLookupComboBox>(GroupBox1, dsAddress, "dbSTATE", "STATE");
    state->setListSource(dsStates, QStringLiteral("STATE"), QStringLiteral("STATE;STATENAME"));
    auto* zip = boundTo<DbEdit>(GroupBox1, dsAddress, "dbZIP_CODE", "ZIP_CODE");
    company->setMaxLength(40);
    ctNum->setMaxLength(5);
    group->addRow(QStringLiteral("Company Name:"), company);
    group->addRow(QStringLiteral("CT #:"), ctNum);
    group->addRow(QStringLiteral("Address:"), street);
    group->addRow(QString(), city);
    group->addRow(QString(), state);
    group->addRow(QString(), zip);
    Form->addRow(GroupBox1);
    for (QWidget* w : {static_cast<QWidget*>(cbInhouse), static_cast<QWidget*>(cbExp),
                       static_cast<QWidget*>(company), static_cast<QWidget*>(ctNum),
                       static_cast<QWidget*>(street), static_cast<QWidget*>(city),
                       static_cast<QWidget*>(state), static_cast<QWidget*>(zip)}) {
        setTabOrder(order.last(), w);
        order << w;
    }
    connect(cbInhouse, &QCheckBox::clicked, this, [this] { cbInhouseClick(); });
    // Add Another starts a new engineer, which needs its own address.
    connect(DialogDatasource, &DataSource::stateChanged, this, [this](Dataset::State s) {
        if (s == Dataset::State::Insert && isVisible() && !qyAddress->isEditing())
            PrepareAddress();
    });
}

void TdlgCtfrEngineers::FormShow() {
    qyStates->open();
    PrepareAddress();
    TdlgCtfrBase::FormShow();
}

void TdlgCtfrEngineers::PrepareAddress() {
    Dataset* ds = dataset();
    if (!ds || ViewOnly)
        return;
    const QVariant key = ds->value(QStringLiteral("KEY_ADDRESS"));
    qyAddress->close();
    qyAddress->setParam(QStringLiteral("KEY_ADDRESS"), key.isNull() ? QVariant(-1) : key);
    qyAddress->open();
    if (key.isNull() || qyAddress->isEmpty())
        qyAddress->append();
    else
        qyAddress->edit();
    if (!key.isNull() && qyAddress->state() == Dataset::State::Insert)
        qyAddress->setValue(QStringLiteral("KEY_ADDRESS"), key);  // a key without its row
    ApplyInhouse(false);
}

void TdlgCtfrEngineers::qyAddressNewRecord(Dataset& address) {
    Dataset* engineer = dataset();
    const int key = dmRavloFrm->NextAddressKey();
    address.setValue(QStringLiteral("KEY_ADDRESS"), key);
    address.setValue(QStringLiteral("KEY_ADDRESS_TYPE"), 7);
    if (engineer) {
        if (!engineer->isEditing())
            engineer->edit();
        engineer->setValue(QStringLiteral("KEY_ADDRESS"), key);
        address.setValue(QStringLiteral("REVKEY"), engineer->value(QStringLiteral("REVKEY")));
    }
}

void TdlgCtfrEngineers::cbInhouseClick() {
    ApplyInhouse(true);
}

void TdlgCtfrEngineers::ApplyInhouse(bool clear) {
    const bool inHouse = cbInhouse->isChecked();
    Dataset* engineer = dataset();
    if (inHouse && clear && !ViewOnly) {
        if (engineer) {
            if (!engineer->isEditing())
                engineer->edit();
            engineer->setValue(QStringLiteral("DCE_CMPNY"), QVariant());
            engineer->setValue(QStringLiteral("DCE_CT_NUM"), QVariant());
        }
        if (qyAddress->isEditing())
            for (const char* f : {"STREET", "CITY", "STATE", "ZIP_CODE"})
                qyAddress->setValue(QLatin1String(f), QVariant());
    }
    for (QWidget* w : GroupBox1->findChildren<QWidget*>()) {
        if (w->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
            SetControlColor(w, inHouse ? InfoBackground() : QColor(Qt::white));
    }
    GroupBox1->setEnabled(!inHouse);
}

bool TdlgCtfrEngineers::ValidateRecord() {
    if (FieldText(QStringLiteral("DCE_PERSON")).isEmpty())
        return Refuse(QStringLiteral("An Engineers name is required."),
                      findChild<QWidget*>(QStringLiteral("dbDCE_PERSON")));
    Dataset* engineer = dataset();
    if (!engineer || !engineer->isEditing())
        return true;
    Database& db = *engineer->database();
    try {
        if (qyAddress->isEditing())
            qyAddress->updateRecord();
        db.inSavepoint(QStringLiteral("CTFR_DCE_SAVE"), [&] {
            if (qyAddress->state() == Dataset::State::Insert) {
                // A new address takes the next key; one another program took
                // first meanwhile gives way to the next.
                InsertWithNextKey(
                    db, QStringLiteral("KEY_ADDRESS"),
                    [&](const QVariantList& taken) {
                        return taken.isEmpty() ? qyAddress->value(QStringLiteral("KEY_ADDRESS"))
                                               : QVariant(TdmRavloFrm::NextAddressKey(db, taken));
                    },
                    [&](const QVariant& key) {
                        Params values;
                        for (const QString& c : kAddressColumns)
                            values.insert(c, qyAddress->value(c));
                        values.insert(QStringLiteral("KEY_ADDRESS"), key);
                        CtfrStore::WriteEngineerAddress(db, values, true);
                        qyAddress->setValue(QStringLiteral("KEY_ADDRESS"), key);
                        engineer->setValue(QStringLiteral("KEY_ADDRESS"), key);
                    });
            } else if (qyAddress->isEditing()) {
                Params values;
                for (const QString& c : kAddressColumns) values.insert(c, qyAddress->value(c));
                CtfrStore::WriteEngineerAddress(db, values, false);
            }
            engineer->post();
        });
        db.commitRetaining();
    } catch (const OperationAborted&) {
        return false;
    } catch (const RavloError& e) {
        // Nothing of the two rows was stored; the user's values stay.
        FieldLink::showError(this, e);
        return false;
    }
    return true;
}
