#pragma once

#include "review/ctfr/CtfrPage.h"

class DbCheckBox;
class DbDateEdit;
class QGroupBox;

// "General": the engineering analysis, remote work and reference material,
// the registration letter, the PENDREL engineer and the person responsible
// for compliance. An analysis conducted opens its dates, the engineer and the
// Engineering page; one verified opens its date.
class CtfrGeneralPage : public CtfrPage {
    Q_OBJECT
public:
    explicit CtfrGeneralPage(CtfrState& state, QWidget* parent = nullptr);

    // Applies the analysis conducted and verified of the row opened.
    void opened() override;

private:
    void dbcbEngAnalClick();
    void dbcbEngVerClick();

    DbCheckBox *dbcbEngAnal, *dbcbEngVer, *cbRemote, *cbReference;
    DbDateEdit *dbeEngBeg, *dbeEngEnd, *dbeEngVer;
    QGroupBox* gbPENDRELEngineer;
};
