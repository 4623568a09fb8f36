#include "review/ctfr/TdlgCtfrPersonnel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "app/admin/AdminDialogRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLookupComboBox.h"

namespace {
const QString kNameRequired = QStringLiteral("An inspector name is required.");

// The inspections of a registered inspector: caption and column, in the
// order the group shows them.
const std::pair<const char*, const char*> kInspections[] = {
    {"Repairs", "INSP_REP"},
    {"Thickness Test", "INSP_T"},
    {"Leakage Test", "INSP_K"},
    {"Pressure Test", "INSP_P"},
    {"Lining Inspection", "INSP_L"},
    {"Internal Visual Inspection", "INSP_I"},
    {"External Visual Inspection", "INSP_V"},
    {"Streching,Modification,Rebarreling", "INSP_MOD"},
    {"Manufacturing Operations", "INSP_MAN"},
    {"Wet Magnetic Particle Test", "INSP_M"},
};
}  // namespace

TdlgCtfrRegistered::TdlgCtfrRegistered(QWidget* owner)
    : TdlgCtfrBase(owner, "dlgCtfrRegistered", QStringLiteral("Registered Inspector"), 60) {
    QList<QWidget*> order =
        AddDialogRows(ClientArea, DialogDatasource, Form,
                      {{"Name", "NAME_"}, {"Qualified", "QUALIFIED", TDialogRow::Check}});
    auto* group = new QGroupBox(QStringLiteral("Inspections "), ClientArea);
    group->setObjectName(QStringLiteral("gbInspections"));
    auto* column = new QVBoxLayout(group);
    for (const auto& [caption, field] : kInspections) {
        auto* box = new DbCheckBox(QLatin1String(caption), group);
        box->setObjectName(QStringLiteral("db") + QLatin1String(field));
        box->setDataSource(DialogDatasource);
        box->setDataField(QLatin1String(field));
        column->addWidget(box);
        setTabOrder(order.last(), box);
        order << box;
    }
    Form->addRow(group);
}

bool TdlgCtfrRegistered::ValidateRecord() {
    if (FieldText(QStringLiteral("NAME_")).isEmpty())
        return Refuse(kNameRequired, findChild<QWidget*>(QStringLiteral("dbNAME_")));
    return true;
}

TdlgCtfrAuthorized::TdlgCtfrAuthorized(QWidget* owner)
    : TdlgCtfrBase(owner, "dlgCtfrAuthorized", QStringLiteral("Authorized Inspector"), 51) {
    AddDialogRows(ClientArea, DialogDatasource, Form, {{"Name", "NAME_"}, {"Agency", "AGENCY"}});
}

bool TdlgCtfrAuthorized::ValidateRecord() {
    if (FieldText(QStringLiteral("NAME_")).isEmpty())
        return Refuse(kNameRequired, findChild<QWidget*>(QStringLiteral("dbNAME_")));
    return true;
}

TdlgCtfrOtherPersonnel::TdlgCtfrOtherPersonnel(QWidget* owner)
    : TdlgCtfrBase(owner, "dlgCtfrOtherPersonnel", QStringLiteral("Other Personnel"), 57) {
    AddDialogRows(ClientArea, DialogDatasource, Form, {{"Name", "NAME_"}});
    qyPositions = new Query(
        *AppDatabase,
        QStringLiteral("select KEY_POSITION, DESCRIPTION from CTFR_POSITIONS order by DESCRIPTION"),
        this);
    qyPositions->setObjectName(QStringLiteral("qyPositions"));
    dsPositions = new DataSource(qyPositions, this);
    auto* position = new DbLookupComboBox(ClientArea);
    position->setObjectName(QStringLiteral("dbPOSITION_"));
    position->setDataSource(DialogDatasource);
    position->setDataField(QStringLiteral("POSITION_"));
    position->setListSource(dsPositions, QStringLiteral("KEY_POSITION"),
                            QStringLiteral("DESCRIPTION"));
    Form->addRow(QStringLiteral("Position"), position);
    setTabOrder(findChild<QWidget*>(QStringLiteral("dbNAME_")), position);
}

void TdlgCtfrOtherPersonnel::FormShow() {
    qyPositions->open();
    TdlgCtfrBase::FormShow();
}
