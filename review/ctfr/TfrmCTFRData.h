#pragma once

#include <QList>
#include <QPointer>
#include <functional>

#include "app/forms/TbasePartForm.h"

class DataSource;
class Dataset;
class DbCheckBox;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbRadioGroup;
class Field;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class Query;
class TThemedButton;
class TbaseRavloBrowse;

// The cargo tank facility review ("CTFR"): the part window of review types F
// and G. It edits the review's CTFR row, its CTFRACT rows (one per tank type)
// and the CTFRDTL questionnaire rows; the facility types chosen on the Start
// page decide which pages and controls are open. The personnel and
// engineering lists are embedded list windows over TdmCTFR.
class TfrmCTFRData : public TbasePartForm {
    Q_OBJECT
public:
    explicit TfrmCTFRData(QWidget* owner);

    // Keeps revKey, opens everything, builds the lists, shows the Start page,
    // loads the "@" questions and applies the facility types.
    void OpenCTFR(const QString& revKey);
    // Makes the review's activity rows (sqlInitCtfrAct), opens the datasets
    // and makes the missing CTFR and detail rows.
    void OpenPartData() override;
    bool SaveAndValidate() override;
    bool SaveAndValidateQuietly() override;

    // How a refused post is shown (a message box; tests replace it).
    std::function<void(const QString&)> ShowError;

private:
    // Posts dataSet when it is editing, commits-retaining and reopens it with
    // its controls held still. A refused post is shown and the edit kept (the
    // dataset is not reopened); returns whether it refreshed.
    bool RefreshDataset(Dataset* dataSet);
    // Shows the first twelve questions of CTFR_QUESTIONS (module "I") of keyType.
    void LoadInspectionQuestions(const QString& keyType);

    // ---- handlers
    void DatasetNewRecord(Dataset& dataSet);
    void FaciltyTypeClick();
    void PageControlChange();
    void tabInspectionsShow();
    void tabManufacturingShow();
    void ThemedButton5Click();  // inspections part 1
    void ThemedButton6Click();  // inspections part 2
    void ThemedButton7Click();  // manufacturing part 1
    void ThemedButton8Click();  // manufacturing part 2
    // index: the position of the button in ctfr::InspectionTypes() / TankTypes().
    void InspectionTypeClick(int index);
    void TankTypeClick(int index);
    void pcManufacturingEnter();
    void dbcbEngAnalClick();
    void dbcbEngVerClick();
    // Whether the cell of the activity grid is shaded (the "Mfg" cell of a
    // tank type marked NOTMA "1").
    bool dbgActivityCalcCellColors(int row, const QString& fieldName) const;
    void BuildPersonnelLists();
    // tag: 0 registered, 1 authorized, 2 engineers, 3 other personnel.
    void PersonnelButtonClick(int tag);

    QString RevKey;
    // Adds the review's missing CTFRACT rows (its key as a 13-character text).
    const QString sqlInitCtfrAct;

    // ---- datasets
    Query *qyCTFR, *qyCTFRAct, *qyCtfrDtl_Insp1, *qyCtfrDTL_Insp2, *qyCtfrDtl_Repair,
        *qyCtfrDTL_Manu1, *qyCTFRDTL_Manu2, *qyCtfrQuestions;
    DataSource *dsCTFR, *dsCTFRAct, *dsCtfrDtl_Insp1, *dsCtfrDTL_Insp2, *dsCtfrDtl_Repair,
        *dsCtfrDTL_Manu1, *dsCTFRDTL_Manu2;

    // ---- pages
    QTabWidget* PageControl;
    QWidget *tabStart, *tabGeneral, *tabPersonnel, *tabInspections, *tabRepairs, *tabManufacturing,
        *tabEngineering;
    QTabWidget *pcInspections, *pcManufacturing;
    QWidget *tabInspPart1, *tabInspPart2, *tabManAssem1, *tabManAssem2;
    TThemedButton *ThemedButton5, *ThemedButton6, *ThemedButton7, *ThemedButton8;

    // ---- Start page
    DbEdit *dbeCTNum, *dbeRStamp, *dbeUStamp;
    DbDateEdit* dpRevDate;
    QList<DbRadioGroup*> rgTypes;  // rgType1 … rgType6
    QGroupBox *gbMfgType, *gbCompMan;
    QList<DbCheckBox*> cbMfgTypes;  // cbMfgType1 … 4
    QList<DbCheckBox*> cbMfgComps;  // cbMfgComp1 … 6
    DbGrid* dbgActivity;

    // ---- General page
    DbCheckBox *dbcbEngAnal, *dbcbEngVer, *cbRemote, *cbReference;
    DbDateEdit *dbeEngBeg, *dbeEngEnd, *dbeEngVer;
    QGroupBox* gbPENDRELEngineer;

    // ---- Inspections, part 2
    QList<QRadioButton*> rbInspections;  // rbExternal … rbPressure
    QList<QLabel*> LInsp;                // LInsp1 … LInsp11, Linsp12
    QList<DbRadioGroup*> rgQuestions;    // rg1 … rg12
    QList<QFrame*> sepLines;             // sep1 … sep11

    // ---- Manufacturing, part 2
    QList<QRadioButton*> rbTanks;  // rbMc331 … rbNvr412
    QGroupBox *gbMfg2A, *gbMfg2B;

    // ---- lists
    QWidget* pnlPersonnel;
    TbaseRavloBrowse *brwRegistered, *brwAuthorized, *brwEngineers, *brwOtherPers, *brwEngInfo;
    QPointer<TbaseRavloBrowse> CurrentList;

    void buildStart();
    void buildGeneral();
    void buildPersonnel();
    void buildInspections();
    void buildRepairs();
    void buildManufacturing();
    Query* makeDataset(const char* name, const QString& sql, const char* table,
                       const QStringList& keys);
    // Sets a CTFR column, putting the row into edit only when it changes.
    void setCtfrValue(const QString& column, const QString& value);
    QString ctfrText(const QString& column) const;
    bool m_inspectionsShown = false;
    bool m_manufacturingShown = false;
    bool m_listsBuilt = false;
};
