/*
 * Lays out the form for one HM training record: an employee box, four dates and a grid of training
 * answers, bound to the record of DialogDatasource. The answer rows depend on the employee, so
 * ValidateRecord refuses a record that has none.
 */
#include "worksheets/hm/TdlgHMTraining.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "platform/db/Dataset.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbLookupComboBox.h"
#include "worksheets/common/BoundRows.h"
#include "worksheets/hm/HMStore.h"
#include "worksheets/hm/THMAnswerGrid.h"

TdlgHMTraining::TdlgHMTraining(QWidget* owner) : TdlgHMRecord(owner, false) {
    setObjectName(QStringLiteral("dlgHMTraining"));
    setWindowTitle(QStringLiteral("Training"));
    setProperty("HelpContext", 132);
    auto* form = new QFormLayout;
    lcbEmployee = new DbLookupComboBox(ClientArea);
    lcbEmployee->setObjectName(QStringLiteral("lcbEmployee"));
    lcbEmployee->setDataSource(DialogDatasource);
    lcbEmployee->setDataField(QStringLiteral("DRKEY"));
    // Room for 37 digits in the current font, so the width follows the font size instead of a
    // fixed number of pixels.
    lcbEmployee->setMinimumWidth(37 * fontMetrics().horizontalAdvance(QLatin1Char('0')));
    form->addRow(QStringLiteral("HM Employee"), lcbEmployee);
    // The editors come back in the order of the rows: c[0] is the hire date, c[3] the violation
    // date. The casts below rely on that order and are not checked.
    const QList<QWidget*> c = AddBoundRows(
        ClientArea, form, DialogDatasource,
        {{"dtHireDate", "HM Employment Date", "HIRE_DATE", TBoundRow::Date},
         {"dtInitialTraining", "Initial Training Date", "INITIAL_TRAINING_DATE", TBoundRow::Date},
         {"dtRecurrentTraining", "Recurrent Training Date", "RECURRENT_TRAINING_DATE",
          TBoundRow::Date},
         {"dtViolationDate", "Violation Date", "VIOLATION_DATE", TBoundRow::Date}});
    dtHireDate = static_cast<DbDateEdit*>(c[0]);
    dtInitialTraining = static_cast<DbDateEdit*>(c[1]);
    dtRecurrentTraining = static_cast<DbDateEdit*>(c[2]);
    dtViolationDate = static_cast<DbDateEdit*>(c[3]);
    setTabOrder(lcbEmployee, dtHireDate);
    gbViolationInfo = new QGroupBox(QStringLiteral("Violation Info"), ClientArea);
    gbViolationInfo->setObjectName(QStringLiteral("gbViolationInfo"));
    grdTraining = addGrid(hm::TrainingCategory(), gbViolationInfo, "grdTraining", 74);
    (new QVBoxLayout(gbViolationInfo))->addWidget(grdTraining->Grid);
    auto* l = new QVBoxLayout(ClientArea);
    l->addLayout(form);
    // Only the group box stretches, so a taller window gives its extra height to the answers.
    l->addWidget(gbViolationInfo, 1);
    resize(640, 480);
}

// Only the employee is required; the dates may stay empty. Without a dataset the result is false
// as well.
bool TdlgHMTraining::ValidateRecord() {
    Dataset* d = dataset();
    if (!d)
        return false;
    if (d->value(QStringLiteral("DRKEY")).toString().isEmpty()) {
        Warn(QStringLiteral("A Driver is required."));
        lcbEmployee->setFocus();
        return false;
    }
    return true;
}
