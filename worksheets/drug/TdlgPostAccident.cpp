/*
 * Builds the entry form for one test after an accident and checks its dates. The trip date decides
 * whether the date pickers are usable, while the accident date is the point that collection and
 * result dates are measured from. DriverList supplies the drivers to choose from, ApplyRules keeps
 * the pickers in step with the trip date and the Tested boxes, and ValidateRecord runs the firm
 * checks first, then asks the user about a trip dated before the accident.
 */
#include "worksheets/drug/TdlgPostAccident.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "review/drivers/TdmDrgWks.h"

TdlgPostAccident::TdlgPostAccident(QWidget* owner)
    : TdlgDrugFinding(owner, "dlgPostAccident", QStringLiteral("Post Accident")) {
    setProperty("HelpContext", 87);
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Driver"), lcbDriver);
    dtTripDate = addDate(ClientArea, top, "dtTripDate", "Trip Date", "TRIPDATE");

    gbDrug = addGroup("gbDrug", QStringLiteral("Drug "));
    auto* drug = new QFormLayout(gbDrug);
    // Both Tested boxes lie inside their groups, so ApplyRules switches the pickers and leaves the
    // groups enabled. Disabling a group would disable its box too, and the user could not tick it.
    cbTested = new DbCheckBox(QStringLiteral("Tested "), gbDrug);
    drug->addRow(cbTested);
    dtCollectDrug = addDate(gbDrug, drug, "dtCollectDrug", "Drug Collection", "COLLECTDRUG");
    dtResultDrug = addDate(gbDrug, drug, "dtResultDrug", "Drug Result", "RESULTDRUG");
    gbAlcohol = addGroup("gbAlcohol", QStringLiteral("Alcohol "));
    auto* alcohol = new QFormLayout(gbAlcohol);
    cbTestedAlcohol = new DbCheckBox(QStringLiteral("Tested"), gbAlcohol);
    alcohol->addRow(cbTestedAlcohol);
    dtCollectAlcohol =
        addDate(gbAlcohol, alcohol, "dtCollectAlcohol", "Alcohol Collection", "COLLECTALCOHOL");
    dtResultAlcohol =
        addDate(gbAlcohol, alcohol, "dtResultAlcohol", "Alcohol Result", "RESULTALCOHOL");
    // Here TESTED is the drug test and TESTEDALCOHOL the alcohol test. In the Positive/Refused
    // dialog TESTED stands for alcohol and TESTED_DRUG for drug, so code that handles both cannot
    // go by the field name alone.
    for (auto [box, name, field] :
         {std::tuple{cbTested, "cbTested", "TESTED"},
          std::tuple{cbTestedAlcohol, "cbTestedAlcohol", "TESTEDALCOHOL"}}) {
        box->setObjectName(QLatin1String(name));
        box->setDataSource(DialogDatasource);
        box->setDataField(QLatin1String(field));
    }

    gbAccident = addGroup("gbAccident", QStringLiteral("Accident Info "));
    auto* accident = new QFormLayout(gbAccident);
    dtAccidentDate = addDate(gbAccident, accident, "dtAccidentDate", "Date", "ACCIDENTDATE");
    auto* flags = new QHBoxLayout;
    cbFatal = addCheck(gbAccident, flags, "cbFatal", "Fatal", "ACCIDENTFATAL");
    cbCitation = addCheck(gbAccident, flags, "cbCitation", "Citation", "CITATION");
    accident->addRow(flags);
    // Two pickers in this group carry the caption "Date": the one above is ACCIDENTDATE, this one
    // is CITEDATE.
    dtCiteDate = addDate(gbAccident, accident, "dtCiteDate", "Date", "CITEDATE");

    auto* reasons = new QVBoxLayout;
    cbReason =
        addCheck(ClientArea, reasons, "cbReason", "No test performed, Reason on File", "REASON");
    cbNoTest = addCheck(ClientArea, reasons, "cbNoTest", "No test performed", "NOTEST");
    cbExample = addCheck(ClientArea, reasons, "cbExample", "Use as an Example", "EXAMPLE");

    gbViolation = addGroup("gbViolation", QStringLiteral("Violation Info"));
    auto* violation = new QVBoxLayout(gbViolation);
    cbAlcTestNotDone = addCheck(gbViolation, violation, "cbAlcTestNotDone",
                                "Alcohol test not performed in time", "ALCTESTNOTDONE");
    cbDrugTestNotDone = addCheck(gbViolation, violation, "cbDrugTestNotDone",
                                 "Drug test not performed in time", "DRUGTESTNOTDONE");
    cbFailedKeepAlcohol = addCheck(gbViolation, violation, "cbFailedKeepAlcohol",
                                   "Failed to keep a record of why the alcohol test was not done",
                                   "FAILEDKEEPALCOHOL");
    cbFailedKeepDrug =
        addCheck(gbViolation, violation, "cbFailedKeepDrug",
                 "Failed to keep a record of why the drug test was not done", "FAILEDKEEPDRUG");

    auto* tests = new QHBoxLayout;
    tests->addWidget(gbDrug);
    tests->addWidget(gbAlcohol);
    auto* l = new QVBoxLayout(ClientArea);
    l->addLayout(top);
    l->addLayout(tests);
    l->addWidget(gbAccident);
    l->addLayout(reasons);
    l->addWidget(gbViolation);
    QWidget* order[] = {lcbDriver,        dtTripDate,        cbTested,
                        dtCollectDrug,    dtResultDrug,      cbTestedAlcohol,
                        dtCollectAlcohol, dtResultAlcohol,   dtAccidentDate,
                        cbFatal,          cbCitation,        dtCiteDate,
                        cbReason,         cbNoTest,          cbExample,
                        cbAlcTestNotDone, cbDrugTestNotDone, cbFailedKeepAlcohol,
                        cbFailedKeepDrug};
    // The array holds 19 controls and gives 18 links. A new control has to be added to it to take
    // its place in the chain.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    watchTested(cbTested, {QStringLiteral("COLLECTDRUG"), QStringLiteral("RESULTDRUG")});
    watchTested(cbTestedAlcohol,
                {QStringLiteral("COLLECTALCOHOL"), QStringLiteral("RESULTALCOHOL")});
    resize(620, 640);
}

// Returns one of the module's own queries, so the caller must not delete it. The pointer dm is
// used without a test and must not be null.
Dataset* TdlgPostAccident::DriverList(TdmDrgWks* dm) {
    // Both lists are read again each time: drivers may have joined meanwhile.
    for (Query* q : {dm->qyDrDataDrugACC, dm->qyDrData}) {
        q->close();
        q->open();
    }
    return AccidentDriversOnly ? dm->qyDrDataDrugACC : dm->qyDrData;
}

void TdlgPostAccident::ApplyRules() {
    const bool trip = !isBlank(dtTripDate);
    if (!trip)
        clearFields({QStringLiteral("ACCIDENTDATE"), QStringLiteral("CITEDATE"),
                     QStringLiteral("COLLECTDRUG"), QStringLiteral("RESULTDRUG"),
                     QStringLiteral("RESULTALCOHOL")});
    setPickers({dtAccidentDate, dtCiteDate}, trip);
    const QDate accident = pickedDate(dtAccidentDate);
    for (auto [box, collect, result] :
         {std::tuple{cbTested, dtCollectDrug, dtResultDrug},
          std::tuple{cbTestedAlcohol, dtCollectAlcohol, dtResultAlcohol}}) {
        const bool tested = trip && box->isChecked();
        setPickers({collect}, tested);
        const QDate collected = pickedDate(collect);
        // The result waits for a collection date as well as for the Tested box. With the box
        // ticked and no collection date, only the collection picker is on; once 3 June is picked,
        // the next run turns the result picker on with 3 June as its earliest date.
        setPickers({result}, tested && collected.isValid());
        setEarliest(collect, accident);
        setEarliest(result, collected.isValid() ? collected : accident);
    }
}

bool TdlgPostAccident::ValidateRecord() {
    // Passes false where the Pre-Employment dialog passes true, since a driver may have several
    // rows of this kind.
    if (!CheckDriver(false))
        return false;
    const QString accidentLabel = QStringLiteral("Accident Date");
    const QString drugCollected = QStringLiteral("Collected Drug");
    const QString alcoholCollected = QStringLiteral("Collected Alcohol");
    // The first four entries measure from the accident date, and the last two hold each result to
    // its own collection. A result on 6 May with collection on 7 May is out of order even when the
    // accident was on 5 May.
    if (!CheckDateOrder(
            {{dtCollectDrug, drugCollected, dtAccidentDate, accidentLabel},
             {dtResultDrug, QStringLiteral("Drug Result"), dtAccidentDate, accidentLabel},
             {dtCollectAlcohol, alcoholCollected, dtAccidentDate, accidentLabel},
             {dtResultAlcohol, QStringLiteral("Alcohol Result"), dtAccidentDate, accidentLabel},
             {dtResultDrug, QStringLiteral("Drug Result"), dtCollectDrug, drugCollected},
             {dtResultAlcohol, QStringLiteral("Alcohol Result"), dtCollectAlcohol,
              alcoholCollected}}))
        return false;
    QList<DrugDate> keeping;
    // The trip date joins the list only when the driver has changed, which is why the list is
    // built in steps: five dates then, otherwise four.
    if (DriverChanged())
        keeping << DrugDate{dtTripDate, "TRIPDATE", QStringLiteral("Trip Date")};
    keeping << DrugDate{dtAccidentDate, "ACCIDENTDATE", QStringLiteral("Accident Date")}
            << DrugDate{dtCiteDate, "CITEDATE", QStringLiteral("Cite Date")}
            << DrugDate{dtCollectDrug, "COLLECTDRUG", QStringLiteral("Collected Drug")}
            << DrugDate{dtCollectAlcohol, "COLLECTALCOHOL", QStringLiteral("Collected Alcohol")};
    if (!CheckDatesKeeping(keeping))
        return false;
    CheckDatesClearing({{dtResultDrug, "RESULTDRUG", QStringLiteral("Drug Result")},
                        {dtResultAlcohol, "RESULTALCOHOL", QStringLiteral("Alcohol Result")}});
    const QDate trip = pickedDate(dtTripDate);
    const QDate accident = pickedDate(dtAccidentDate);
    // Both dates must be present for the question to arise. A trip on 3 May with an accident on 4
    // May asks, while both on 4 May passes silently. An answer other than Yes puts the focus back
    // on the trip date and stops the save.
    if (trip.isValid() && accident.isValid() && trip < accident) {
        const QString question = QStringLiteral(
            "Warning: trip date is before accident date. Are you sure these dates are correct?");
        if (Employment.Question(this, question) != QMessageBox::Yes) {
            dtTripDate->setFocus();
            return false;
        }
    }
    return TbaseRavloDialog::ValidateRecord();
}
