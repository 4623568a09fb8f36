/*
 * Builds two small entry forms on the same base, one for a test before employment and one for a
 * test on reasonable suspicion. In both, ApplyRules clears and switches off the result dates until
 * there is a trip date, and ValidateRecord starts with CheckDriver and ends in the base dialog's
 * check. The second form adds a Tested box, and date checks between those two steps.
 */
#include "worksheets/drug/TdlgPreEmployment.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "platform/db/Dataset.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbLookupComboBox.h"

TdlgPreEmployment::TdlgPreEmployment(QWidget* owner)
    : TdlgDrugFinding(owner, "dlgPreEmployment", QStringLiteral("Pre-Employment")) {
    setProperty("HelpContext", 88);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Driver"), lcbDriver);
    dtTripDate = addDate(ClientArea, form, "dtTripDate", "First Trip Date", "TRIPDATE");
    // Kept in a local because ApplyRules switches only the picker, not the group around it.
    auto* result = addGroup("gbResult", QStringLiteral("Result Notification "));
    auto* resultForm = new QFormLayout(result);
    dtResultDrug = addDate(result, resultForm, "dtResultDrug", "Date", "RESULTDRUG");
    auto* checks = new QVBoxLayout;
    cbUsedDriver = addCheck(ClientArea, checks, "cbUsedDriver",
                            "Used Driver prior to drug test result", "USEDDRIVER");
    cbExample = addCheck(ClientArea, checks, "cbExample", "Use as an Example", "EXAMPLE");
    // EXCEPTED means excused by documentation here, but the Reasonable Suspicion form below uses
    // the same field name for a failure to keep documentation.
    cbExcepted =
        addCheck(ClientArea, checks, "cbExcepted", "Excepted by Documentation", "EXCEPTED");
    auto* l = new QVBoxLayout(ClientArea);
    l->addLayout(form);
    l->addWidget(result);
    l->addLayout(checks);
    l->addStretch();
    setTabOrder(lcbDriver, dtTripDate);
    setTabOrder(dtTripDate, dtResultDrug);
    setTabOrder(dtResultDrug, cbUsedDriver);
    setTabOrder(cbUsedDriver, cbExample);
    setTabOrder(cbExample, cbExcepted);
    resize(480, 300);
}

void TdlgPreEmployment::ApplyRules() {
    const bool trip = !isBlank(dtTripDate);
    if (!trip)
        clearFields({QStringLiteral("RESULTDRUG")});
    // No earliest date is set, so this method does not hold the result to the first trip date.
    setPickers({dtResultDrug}, trip);
}

bool TdlgPreEmployment::ValidateRecord() {
    // The && stops at a failed CheckDriver, so the base check does not run then.
    return CheckDriver(true) && TbaseRavloDialog::ValidateRecord();
}

TdlgReasonableSuspicion::TdlgReasonableSuspicion(QWidget* owner)
    : TdlgDrugFinding(owner, "dlgReasonableSuspicion", QStringLiteral("Reasonable Suspicion")) {
    setProperty("HelpContext", 92);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Driver"), lcbDriver);
    dtTripDate = addDate(ClientArea, form, "dtTripDate", "Trip Date", "TRIPDATE");
    auto* tested = new QVBoxLayout;
    // Placed outside gbTestingInfo, because ApplyRules disables that group while the box is clear
    // and would otherwise disable the box with it.
    cbTested = addCheck(ClientArea, tested, "cbTested", "Tested", "TESTED");
    gbTestingInfo = addGroup("gbTestingInfo", QStringLiteral("Testing Info "));
    auto* info = new QFormLayout(gbTestingInfo);
    dtResultDrug = addDate(gbTestingInfo, info, "dtResultDrug", "Drug Result", "RESULTDRUG");
    dtResultAlcohol =
        addDate(gbTestingInfo, info, "dtResultAlcohol", "Alcohol Result", "RESULTALCOHOL");
    auto* checks = new QVBoxLayout;
    cbExcepted = addCheck(ClientArea, checks, "cbExcepted",
                          "Failed to maintain documentation of observation", "EXCEPTED");
    cbInvalidTraining =
        addCheck(ClientArea, checks, "cbInvalidTraining",
                 "Supervisor/Observer failed to have proper training.", "INVALIDTRAINING");
    cbExample = addCheck(ClientArea, checks, "cbExample", "Use as an Example", "EXAMPLE");
    auto* l = new QVBoxLayout(ClientArea);
    l->addLayout(form);
    l->addLayout(tested);
    l->addWidget(gbTestingInfo);
    l->addLayout(checks);
    l->addStretch();
    QWidget* order[] = {lcbDriver,       dtTripDate, cbTested,          dtResultDrug,
                        dtResultAlcohol, cbExcepted, cbInvalidTraining, cbExample};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    watchTested(cbTested, {QStringLiteral("RESULTDRUG"), QStringLiteral("RESULTALCOHOL")});
    resize(500, 380);
}

void TdlgReasonableSuspicion::ApplyRules() {
    const bool trip = !isBlank(dtTripDate);
    if (!trip)
        clearFields({QStringLiteral("RESULTDRUG"), QStringLiteral("RESULTALCOHOL")});
    // A ticked box counts only together with a trip date. When the trip date is removed, the group
    // is disabled even though the box may stay ticked.
    const bool on = trip && cbTested->isChecked();
    gbTestingInfo->setEnabled(on);
    setPickers({dtResultDrug, dtResultAlcohol}, on);
    // This form has no collection dates, so both results are limited by the trip date itself.
    for (DbDateEdit* p : {dtResultDrug, dtResultAlcohol}) setEarliest(p, pickedDate(dtTripDate));
}

bool TdlgReasonableSuspicion::ValidateRecord() {
    if (!CheckDriver(true))
        return false;
    const QString trip = QStringLiteral("Trip Date");
    if (!CheckDateOrder({{dtResultDrug, QStringLiteral("Drug Result"), dtTripDate, trip},
                         {dtResultAlcohol, QStringLiteral("Alcohol Result"), dtTripDate, trip}}))
        return false;
    // The result dates are listed here among the checks that can stop the save, while the
    // Positive/Refused and Post Accident dialogs pass theirs to CheckDatesClearing.
    if (!CheckDatesKeeping({{dtTripDate, "TRIPDATE", QStringLiteral("Trip Date")},
                            {dtResultDrug, "RESULTDRUG", QStringLiteral("Drug Result")},
                            {dtResultAlcohol, "RESULTALCOHOL", QStringLiteral("Alcohol Result")}}))
        return false;
    return TbaseRavloDialog::ValidateRecord();
}
