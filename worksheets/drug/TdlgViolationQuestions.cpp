/*
 * Adapts the shared question and answer dialog to questions that name a drug driver: it supplies
 * the list of drivers, locks the "Selected" box while the no-drivers panel is up, and checks the
 * driver before the employment dates.
 */
#include "worksheets/drug/TdlgViolationQuestions.h"

#include <QLabel>

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "review/drivers/TdmDrgWks.h"

TdlgViolationQuestions::TdlgViolationQuestions(QWidget* owner)
    : TdlgQuestionAnswer(owner, "dlgViolationQuestions", QStringLiteral("Violation Questions"),
                         89) {
    pnlNoDrivers->setText(
        QStringLiteral("No Drivers exist for this\nReview.  Editing has \nbeen disabled."));
}

Dataset* TdlgViolationQuestions::DriverList() {
    auto* dm = qobject_cast<TdmDrgWks*>(DialogDataModule);
    if (!dm)
        return nullptr;
    // Closed first so that the query runs again and the list holds the drivers as they are now.
    dm->qyDrData->close();
    dm->qyDrData->open();
    return dm->qyDrData;
}

void TdlgViolationQuestions::FormShow() {
    TdlgQuestionAnswer::FormShow();
    // isVisibleTo also works before the dialog itself is on screen, when isVisible would still be
    // false.
    if (pnlNoDrivers->isVisibleTo(this))
        cbSelected->setEnabled(false);
}

bool TdlgViolationQuestions::CheckDriverFields() {
    Dataset* d = dataset();
    // Only a "T" answer needs a driver; a key of blanks counts as none.
    if (d->value(QStringLiteral("ANSWER")).toString() == u"T" &&
        d->value(QStringLiteral("DRKEY")).toString().trimmed().isEmpty()) {
        Warn(QStringLiteral("A Driver is required."));
        lcbDriver->setFocus();
        return false;
    }
    return Employment.Check(this, dataset(), qobject_cast<TdmDrgWks*>(DialogDataModule),
                            {dtTripDate, "TRIPDATETIME", QStringLiteral("Trip date/time")});
}
