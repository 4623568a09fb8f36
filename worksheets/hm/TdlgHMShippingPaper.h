#pragma once

#include "worksheets/hm/HMStore.h"
#include "worksheets/hm/TdlgHMRecord.h"

class DbCheckBox;
class DbDateEdit;
class DbEdit;
class DbLookupComboBox;
class Query;
class QGroupBox;
class QTabWidget;
class RecordNote;

// "Shipping Paper": one shipping paper checked, with its missing-description,
// shipper and carrier answers and its note ("SP"). The shipper (carrier)
// answers of a review that is no shipper (carrier) are "F" and not editable.
class TdlgHMShippingPaper : public TdlgHMRecord {
    Q_OBJECT
public:
    explicit TdlgHMShippingPaper(QWidget* owner = nullptr);

protected:
    void FormShow() override;
    bool ValidateRecord() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QTabWidget* pgcPaper;
    QWidget *tsInformation, *tsNotes;
    DbEdit *edShippingPaperNumber, *edShippingName, *edPackingGroup, *edQuantity,
        *edIdentificationNumber;
    DbLookupComboBox* lcbHazardClass;
    DbCheckBox* cbHazardousWaste;
    DbDateEdit* dtViolationDate;
    THMAnswerGrid *grdShipper, *grdCarrier, *grdMissing;
    Query* qyHMLookup;
    RecordNote* Note = nullptr;

    // Applies the review's operation marks to the shipper and carrier grids.
    void ApplyOperationCheck();
};
