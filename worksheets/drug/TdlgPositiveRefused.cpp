/*
 * Builds the entry form for one drug-test finding, binds its controls to fields of
 * DialogDatasource and guards what may be saved. FormShow fills the violation list, ApplyRules
 * switches the date pickers from the trip date and the two Tested boxes, and ValidateRecord runs
 * the last checks before the base dialog's own. The driver lookup comes ready from the base class,
 * while the trip date and example box are inherited pointers that the constructor fills.
 */
#include "worksheets/drug/TdlgPositiveRefused.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "review/drivers/TdmDrgWks.h"

TdlgPositiveRefused::TdlgPositiveRefused(QWidget* owner)
    : TdlgDrugFinding(owner, "dlgPositiveRefused", QStringLiteral("Positive/Refused")) {
    setProperty("HelpContext", 86);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Driver"), lcbDriver);
    dtTripDate = addDate(ClientArea, form, "dtTripDate", "Trip Date", "TRIPDATE");
    cbTestType = new DbComboBox(ClientArea);
    cbTestType->setObjectName(QStringLiteral("cbTestType"));
    // The two lists pair by position, so Pre-Employment goes with E and Reasonable Suspicion with
    // S. A label added or moved in the first list needs its code at the same place in the second.
    cbTestType->setItems({QStringLiteral("Random"), QStringLiteral("Pre-Employment"),
                          QStringLiteral("Post-Accident"), QStringLiteral("Reasonable Suspicion"),
                          QStringLiteral("Follow-up"), QStringLiteral("Return to Duty")},
                         {QStringLiteral("R"), QStringLiteral("E"), QStringLiteral("A"),
                          QStringLiteral("S"), QStringLiteral("F"), QStringLiteral("D")});
    cbTestType->setDataSource(DialogDatasource);
    cbTestType->setDataField(QStringLiteral("TESTTYPE"));
    form->addRow(QStringLiteral("Test Type"), cbTestType);

    gbAlcohol = addGroup("gbAlcohol", QStringLiteral("Testing Info "));
    auto* alcohol = new QFormLayout(gbAlcohol);
    auto* alcoholBox = new QVBoxLayout;
    // The Tested box belongs to ClientArea and sits above gbAlcohol, not inside it. ApplyRules
    // disables the whole group while the box is clear, and Qt disables children with their parent,
    // so a box inside could not be ticked again. The drug side is built the same way.
    cbTested = addCheck(ClientArea, alcoholBox, "cbTested", "Tested ", "TESTED");
    dtCollectAlcohol =
        addDate(gbAlcohol, alcohol, "dtCollectAlcohol", "Alcohol Collected", "COLLECTALCOHOL");
    dtResultAlcohol =
        addDate(gbAlcohol, alcohol, "dtResultAlcohol", "Alcohol Result", "RESULTALCOHOL");
    alcoholBox->addWidget(gbAlcohol);
    gbDrug = addGroup("gbDrug", QStringLiteral("Drug Info "));
    auto* drug = new QFormLayout(gbDrug);
    auto* drugBox = new QVBoxLayout;
    cbTestedDrug = addCheck(ClientArea, drugBox, "cbTestedDrug", "Tested ", "TESTED_DRUG");
    dtCollectDrug = addDate(gbDrug, drug, "dtCollectDrug", "Drug Collected", "COLLECTDRUG");
    dtResultDrug = addDate(gbDrug, drug, "dtResultDrug", "Drug Result", "RESULTDRUG");
    drugBox->addWidget(gbDrug);
    auto* tests = new QHBoxLayout;
    tests->addLayout(alcoholBox);
    tests->addLayout(drugBox);

    gbReturn = addGroup("gbReturn", QStringLiteral("Return to Duty "));
    auto* ret = new QFormLayout(gbReturn);
    dtReturn = addDate(gbReturn, ret, "dtReturn", "Test Performed", "RETURNNTFD");
    // The negative result date is kept in CITEDATE, so ApplyRules and ValidateRecord refer to it
    // by that field name.
    dtNegative = addDate(gbReturn, ret, "dtNegative", "Negative Results", "CITEDATE");
    auto* retChecks = new QVBoxLayout;
    cbDriverNoReturn =
        addCheck(gbReturn, retChecks, "cbDriverNoReturn",
                 "Used driver without negative Return-to-duty test", "DRIVERNORETURN");
    ret->addRow(retChecks);

    gbViolation = addGroup("gbViolation", QStringLiteral("Violation Info "));
    auto* viol = new QFormLayout(gbViolation);
    // Starts without a dataset because the violation query belongs to the data module, which
    // FormShow asks for. The dialog is its parent and deletes it.
    dsViolations = new DataSource(nullptr, this);
    lcbViolation = new DbLookupComboBox(gbViolation);
    lcbViolation->setObjectName(QStringLiteral("lcbViolation"));
    lcbViolation->setDataSource(DialogDatasource);
    lcbViolation->setDataField(QStringLiteral("VKEY"));
    viol->addRow(QStringLiteral("Section #"), lcbViolation);
    auto* violChecks = new QVBoxLayout;
    cbPositiveDriver = addCheck(gbViolation, violChecks, "cbPositiveDriver", "Used Positive driver",
                                "POSITIVEDRIVER");
    cbNoSapEval = addCheck(gbViolation, violChecks, "cbNoSapEval", "Failed to be evaluated by SAP",
                           "NOSAPEVAL");
    cbBadFollow = addCheck(gbViolation, violChecks, "cbBadFollow",
                           "Failed to perform follow-up tests", "BADFOLLOW");
    viol->addRow(violChecks);

    auto* example = new QVBoxLayout;
    cbExample = addCheck(ClientArea, example, "cbExample", "Use as an Example", "EXAMPLE");
    auto* l = new QVBoxLayout(ClientArea);
    l->addLayout(form);
    l->addLayout(tests);
    l->addWidget(gbReturn);
    l->addWidget(gbViolation);
    l->addLayout(example);
    QWidget* order[] = {lcbDriver,        dtTripDate,       cbTestType,   cbTested,
                        dtCollectAlcohol, dtResultAlcohol,  cbTestedDrug, dtCollectDrug,
                        dtResultDrug,     dtReturn,         dtNegative,   cbDriverNoReturn,
                        lcbViolation,     cbPositiveDriver, cbNoSapEval,  cbBadFollow,
                        cbExample};
    // Each pass links a control to the one before it, so the loop starts at 1: 17 controls make 16
    // links.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    watchTested(cbTested, {QStringLiteral("COLLECTALCOHOL"), QStringLiteral("RESULTALCOHOL")});
    watchTested(cbTestedDrug, {QStringLiteral("COLLECTDRUG"), QStringLiteral("RESULTDRUG")});
    resize(640, 640);
}

void TdlgPositiveRefused::FormShow() {
    if (TdmDrgWks* dm = module()) {
        // Closing first makes open run the query again, so the list is current each time the form
        // is shown. Without a module the lookup gets no list here, but the base FormShow still
        // runs.
        dm->qyViolUS->close();
        dm->qyViolUS->open();
        dsViolations->setDataset(dm->qyViolUS);
        lcbViolation->setListSource(dsViolations, QStringLiteral("VKEY"),
                                    QStringLiteral("SECTION1;SHORTDSCPT"));
    }
    TdlgDrugFinding::FormShow();
}

void TdlgPositiveRefused::ApplyRules() {
    const bool trip = !isBlank(dtTripDate);
    // Without a trip date the six dependent dates are cleared in the record and their pickers
    // switched off below, whatever the Tested boxes say. The boxes themselves are not cleared
    // here.
    if (!trip)
        clearFields({QStringLiteral("RETURNNTFD"), QStringLiteral("CITEDATE"),
                     QStringLiteral("COLLECTALCOHOL"), QStringLiteral("RESULTALCOHOL"),
                     QStringLiteral("COLLECTDRUG"), QStringLiteral("RESULTDRUG")});
    setPickers({dtReturn, dtNegative}, trip);
    cbDriverNoReturn->setEnabled(trip);
    const QDate tripDate = pickedDate(dtTripDate);
    for (auto [box, group, collect, result] :
         {std::tuple{cbTested, gbAlcohol, dtCollectAlcohol, dtResultAlcohol},
          std::tuple{cbTestedDrug, gbDrug, dtCollectDrug, dtResultDrug}}) {
        const bool on = trip && box->isChecked();
        group->setEnabled(on);
        setPickers({collect, result}, on);
        setEarliest(collect, tripDate);
        const QDate collected = pickedDate(collect);
        // A result starts at its collection date, or at the trip date while no collection is
        // picked. With a trip on 1 March and collection on 5 March, the earliest result is 5
        // March; with collection blank it is 1 March.
        setEarliest(result, collected.isValid() ? collected : tripDate);
    }
}

bool TdlgPositiveRefused::ValidateRecord() {
    if (!CheckDriver(true))
        return false;
    const QString trip = QStringLiteral("Trip Date");
    const QString drugCollected = QStringLiteral("Collected Drug");
    const QString alcoholCollected = QStringLiteral("Collected Alcohol");
    // Each entry names the later date first and then the one it must not precede: collection on 8
    // May against a trip on 10 May is out of order. Results are paired with the trip as well as
    // with their collection, so the trip still limits them when the collection date is blank.
    if (!CheckDateOrder(
            {{dtCollectDrug, drugCollected, dtTripDate, trip},
             {dtResultDrug, QStringLiteral("Drug Result"), dtTripDate, trip},
             {dtCollectAlcohol, alcoholCollected, dtTripDate, trip},
             {dtResultAlcohol, QStringLiteral("Alcohol Result"), dtTripDate, trip},
             {dtResultDrug, QStringLiteral("Drug Result"), dtCollectDrug, drugCollected},
             {dtResultAlcohol, QStringLiteral("Alcohol Result"), dtCollectAlcohol,
              alcoholCollected}}))
        return false;
    if (!CheckDatesKeeping(
            {{dtTripDate, "TRIPDATE", QStringLiteral("Trip Date")},
             {dtReturn, "RETURNNTFD", QStringLiteral("Return to Duty Notification")},
             {dtNegative, "CITEDATE", QStringLiteral("Cite Date")},
             {dtCollectDrug, "COLLECTDRUG", QStringLiteral("Collected Drug")},
             {dtCollectAlcohol, "COLLECTALCOHOL", QStringLiteral("Collected Alcohol")}}))
        return false;
    // Unlike the two checks above, the outcome is not tested here, so this step does not make the
    // method return false.
    CheckDatesClearing({{dtResultDrug, "RESULTDRUG", QStringLiteral("Drug Result")},
                        {dtResultAlcohol, "RESULTALCOHOL", QStringLiteral("Alcohol Result")}});
    // Names TbaseRavloDialog directly, so a ValidateRecord in TdlgDrugFinding would be passed
    // over.
    return TbaseRavloDialog::ValidateRecord();
}
