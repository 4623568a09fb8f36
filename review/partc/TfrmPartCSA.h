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

    void SaveData(bool reopen) override;
    bool SaveAndValidate() override;
    bool SaveAndValidateQuietly() override;

    void FormShow();
    void CommentsPanelExit();

    QComboBox *cbPerson, *cbCorpContact;
    DbEdit *dbeRecTitle, *dbeCorpTitle, *dbeStudy1, *dbeStudy2;
    QWidget* CommentsPanel;
    TMainForm* frmNotes;
    PartCPeople* People;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepareMemo();
};
