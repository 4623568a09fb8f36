#pragma once

#include "app/forms/TbasePartForm.h"

class DbEdit;
class PartCPeople;
class QComboBox;
class TMainForm;

// Part C of a safety audit: who signed for the audit, the corporate contact,
// special study codes and comments. It changes no part status.
class TfrmPartCSA : public TbasePartForm {
    Q_OBJECT
public:
    explicit TfrmPartCSA(QWidget* owner = nullptr);
    ~TfrmPartCSA() override;

    void SaveData(bool reopen) override;
    bool SaveAndValidate() override;
    bool SaveAndValidateQuietly() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void CommentsPanelExit();

    QComboBox *cbPerson, *cbCorpContact;
    DbEdit *dbeRecTitle, *dbeCorpTitle, *dbeStudy1, *dbeStudy2;
    QWidget* CommentsPanel;
    TMainForm* frmNotes;
    PartCPeople* People;

    void prepareMemo();
};
