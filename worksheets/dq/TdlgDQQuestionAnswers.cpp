/*
 * Edits one answer of a worksheet question through controls bound to the current row of the
 * dialog's dataset. The violation is handled apart from them: a label shows it, so SetViolation
 * writes VKEY into the row and looks up the label's text in the same step. Select goes through
 * PickViolation to SetViolation, and Clear sends an empty key down the same path. FormShow
 * prepares the flags and the label, and ValidateRecord makes sure that both flags are stored as
 * "T" or "F".
 */
#include "worksheets/dq/TdlgDQQuestionAnswers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/TdmRavloMain.h"
#include "app/forms/TbaseRavloLookupDialog.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"

TdlgDQQuestionAnswers::TdlgDQQuestionAnswers(QWidget* owner) : TbaseRavloDialog(owner) {
    setObjectName(QStringLiteral("dlgDQQuestionAnswers"));
    setWindowTitle(QStringLiteral("DQ Question Answer"));
    edAnswer = new DbEdit(ClientArea);
    edAnswer->setObjectName(QStringLiteral("edAnswer"));
    edAnswer->setDataSource(DialogDatasource);
    edAnswer->setDataField(QStringLiteral("ANSWERDESCRIPTION"));
    cbDefault = new DbCheckBox(ClientArea);
    cbDefault->setObjectName(QStringLiteral("cbDefault"));
    cbDefault->setText(QStringLiteral("Default Answer"));
    cbDefault->setCheckedValues(QStringLiteral("T"));
    cbDefault->setUncheckedValues(QStringLiteral("F"));
    cbDefault->setDataSource(DialogDatasource);
    cbDefault->setDataField(QStringLiteral("IS_DEFAULT"));
    cbNotApplicable = new DbCheckBox(ClientArea);
    cbNotApplicable->setObjectName(QStringLiteral("cbNotApplicable"));
    cbNotApplicable->setText(QStringLiteral("Not Applicable Answer"));
    cbNotApplicable->setCheckedValues(QStringLiteral("T"));
    cbNotApplicable->setUncheckedValues(QStringLiteral("F"));
    cbNotApplicable->setDataSource(DialogDatasource);
    cbNotApplicable->setDataField(QStringLiteral("IS_NOTAPPLICABLE"));
    lblViolation = new QLabel(QStringLiteral("Not set"), ClientArea);
    lblViolation->setObjectName(QStringLiteral("lblViolation"));
    btnSelect = new QPushButton(QStringLiteral("Select"), ClientArea);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnSelect->setToolTip(QStringLiteral("Select Violation"));
    btnClear = new QPushButton(QStringLiteral("Clear"), ClientArea);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setToolTip(QStringLiteral("Clear Violation"));
    auto* violation = new QHBoxLayout;
    violation->addWidget(lblViolation, 1);
    violation->addWidget(btnSelect);
    violation->addWidget(btnClear);
    auto* form = new QFormLayout(ClientArea);
    form->addRow(QStringLiteral("Answer"), edAnswer);
    form->addRow(QString(), cbDefault);
    form->addRow(QString(), cbNotApplicable);
    form->addRow(QStringLiteral("Violation"), violation);
    setTabOrder(edAnswer, cbDefault);
    setTabOrder(cbDefault, cbNotApplicable);
    setTabOrder(cbNotApplicable, btnSelect);
    setTabOrder(btnSelect, btnClear);
    // The lookup list gets its own TdmRavloMain on this row's database, which is why the lambdas
    // capture the database pointer and not the dataset. An empty result stands for a missing
    // database as well as for a cancelled dialog, so callers treat both as "nothing chosen".
    PickViolation = [this]() -> QString {
        Dataset* d = dataset();
        Database* db = d ? d->database() : nullptr;
        if (!db)
            return {};
        auto* dlg = new TbaseRavloLookupDialog(this);
        dlg->setWindowTitle(QStringLiteral("Select Violation"));
        const int result = dlg->Execute<TbaseRavloBrowse>(
            [db](TbaseRavloBrowse* b) {
                b->ShowWithDialog(
                    nullptr,
                    [db](QObject* owner) -> QObject* { return new TdmRavloMain(*db, owner); },
                    QStringLiteral("qyViolUS_Lookup"));
            },
            false, false);
        return result == mrOk ? dlg->GetFieldText(QStringLiteral("VKEY")) : QString();
    };
    connect(btnSelect, &QPushButton::clicked, this, [this] {
        // A cancelled pick must leave the present violation alone. Handed on to SetViolation, the
        // empty key would clear it.
        const QString key = PickViolation ? PickViolation() : QString();
        if (!key.isEmpty())
            SetViolation(key);
    });
    connect(btnClear, &QPushButton::clicked, this, [this] { SetViolation(QString()); });
    // "Add Another" starts the next answer with both boxes cleared.
    connect(acAdd, &QAction::triggered, this, [this] { clearFlags(); });
    resize(460, 200);
}

// Reads the text from ViolUS at each call. A key that has no row there reads "Not set" just like
// an empty key, although the answer still holds its VKEY.
QString TdlgDQQuestionAnswers::ViolationText(const QString& vkey) const {
    Dataset* d = dataset();
    if (vkey.isEmpty() || !d || !d->database())
        return QStringLiteral("Not set");
    const auto rows = d->database()->rows(
        QStringLiteral("select Section1, ShortDscpt from ViolUS where vKey = :VKEY"),
        {{QStringLiteral("VKEY"), vkey}});
    if (rows.isEmpty())
        return QStringLiteral("Not set");
    return rows[0][0].toString() + QStringLiteral("  ") + rows[0][1].toString();
}

void TdlgDQQuestionAnswers::SetViolation(const QString& vkey) {
    Dataset* d = dataset();
    if (!d)
        return;
    // Choosing a violation can be the first change to the row, so it is put into edit state before
    // the value is set.
    if (!d->isEditing())
        d->edit();
    // No violation is stored as null, not as empty text: the worksheet's qySyncViols collects the
    // answer list's keys with "not vkey is null", and an empty string would pass that test.
    d->setValue(QStringLiteral("VKEY"), vkey.isEmpty() ? QVariant() : QVariant(vkey));
    lblViolation->setText(ViolationText(vkey));
}

void TdlgDQQuestionAnswers::clearFlags() {
    // Does nothing on a row that is not being edited, so it can be called without checking the
    // state first.
    if (Dataset* d = dataset(); d && d->isEditing()) {
        d->setValue(QStringLiteral("IS_DEFAULT"), QStringLiteral("F"));
        d->setValue(QStringLiteral("IS_NOTAPPLICABLE"), QStringLiteral("F"));
    }
}

void TdlgDQQuestionAnswers::FormShow() {
    TbaseRavloDialog::FormShow();
    // Only a new answer starts with cleared flags; an existing one keeps what it has stored.
    if (DialogMode == dmAdd)
        clearFlags();
    if (Dataset* d = dataset())
        lblViolation->setText(ViolationText(d->value(QStringLiteral("VKEY")).toString()));
}

// Normalizes instead of refusing: a flag that is null or empty becomes "F" and the result is true
// in every case.
bool TdlgDQQuestionAnswers::ValidateRecord() {
    // A cleared box is stored "F".
    if (Dataset* d = dataset())
        for (const char* f : {"IS_DEFAULT", "IS_NOTAPPLICABLE"})
            if (d->value(QLatin1String(f)).toString() != QLatin1String("T"))
                d->setValue(QLatin1String(f), QStringLiteral("F"));
    return true;
}
