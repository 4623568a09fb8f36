#pragma once

#include "app/forms/TbasePartForm.h"

class CtfrState;
class PageNavigator;
class QTabWidget;
class WindowPage;

// The cargo tank facility review ("CTFR"): the part window of review types F
// and G. It edits the review's CTFR row, its CTFRACT rows (one per tank type)
// and the CTFRDTL questionnaire rows; the facility types chosen on the Start
// page decide which pages and controls are open. Each page is its own class
// over the shared CtfrState (CtfrStartPage, CtfrGeneralPage,
// CtfrPersonnelPage, CtfrInspectionsPage, CtfrRepairsPage,
// CtfrManufacturingPage, CtfrEngineeringPage); the window opens and saves
// the data and drives the pages through a PageNavigator.
class TfrmCTFRData : public TbasePartForm {
    Q_OBJECT
public:
    explicit TfrmCTFRData(QWidget* owner);
    ~TfrmCTFRData() override;

    // Keeps revKey, opens everything, shows the Start page and tells every
    // page the data is open (the lists are built, the "@" questions loaded
    // and the facility types applied).
    void OpenCTFR(const QString& revKey);
    // Makes the review's activity rows (sqlInitCtfrAct), opens the datasets
    // and makes the missing CTFR and detail rows.
    void OpenPartData() override;
    bool SaveAndValidate() override;
    bool SaveAndValidateQuietly() override;
    // The review's CTFR row, which Part A shows too (its CT number).
    QHash<QString, DataSource*> SharedRows() const override;

private:
    // Shows the tabs of the pages the facility types and the engineering
    // analysis open, hides the others.
    void ShowOpenPages();

    // Adds the review's missing CTFRACT rows (its key as a 13-character text).
    const QString sqlInitCtfrAct;
    CtfrState* m_state;
    QTabWidget* PageControl;
    PageNavigator* m_navigator;
    WindowPage *tabStart, *tabInspections, *tabRepairs, *tabManufacturing, *tabEngineering;
};
