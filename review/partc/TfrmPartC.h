#pragma once

#include <QList>

#include "app/forms/TbasePartForm.h"

class DbDateEdit;
class DbEdit;
class DbLookupComboBox;
class PartCPeople;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class Query;
class TMainForm;

// Part C of every review type but the safety audit: who received the
// report, the reason for the review and the planned action with their
// numbers, prior dates, study codes, the corporate contact, the regulation
// parts reviewed and the remarks. It edits the data module's REVIEW and MEMO
// rows of the open review.
class TfrmPartC : public TbasePartForm {
    Q_OBJECT
public:
    explicit TfrmPartC(QWidget* owner = nullptr);
    ~TfrmPartC() override;

    void SaveData(bool reopen) override;
    bool SaveAndValidate() override;
    bool SaveAndValidateQuietly() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadPartC();
    void SortPriorDates();
    void MarkPartCChanged();

    void FormShow();
    void cbReasonChange(bool byUser);
    void cbActionChange(bool byUser);
    void partsBoxClick(QCheckBox* box);
    void cbMorvaneChange();
    void tsRemarksEnter();

    bool FirstShow = true;
    bool ShowDone = false;

    QTabWidget* pgcPartC;
    QWidget *tsGeneral, *tsPartsReviewed, *tsRemarks;
    QComboBox *cbPerson, *cbCorpContact, *cbMorvane;
    DbEdit *dbeRecTitle, *dbeReasonX, *dbeProsecNum, *dbeStudy1, *dbeStudy2, *dbeCorpTitle;
    DbLookupComboBox *cbReason, *cbAction;
    QLabel *lblComplNum, *lblProsecNum, *lblMorvane;
    QList<DbDateEdit*> PriorDates;  // dtpPrRev1-3, dtpProsec1-3
    QGroupBox *gbSafety, *gbHazMat;
    QList<QCheckBox*> PartsBoxes;  // ck325 ... ck397
    QPlainTextEdit* memoPartCTemplate;
    Query* qyActions;
    TMainForm* frmNotes;
    PartCPeople* People;

    void applyReasonLayout(const QString& reason);
    void applyActionLayout(const QString& action);
    QString reviewText(const char* column) const;
};
