#pragma once

#include "app/forms/TbaseRavloDialog.h"

class DbComboBox;
class DbEdit;
class DbMemo;
class TbaseRavloBrowse;
class QObject;

// The record dialog of the "Custom Recommendations" list.
class TdlgCustomRecommendation : public TbaseRavloDialog {
    Q_OBJECT
public:
    explicit TdlgCustomRecommendation(QWidget* owner);

    // How a refusal reaches the user (replaced by tests).
    static std::function<void(QWidget*, const QString&)>& InformHook();

protected:
    bool ValidateRecord() override;
    void FormShow() override;

private:
    DbEdit* DBEdit1;
    DbMemo* DBMemo1;
    DbComboBox *cbPrimary, *cbSecondary;
};

// The main window's list of custom recommendations ("brwCustomRec"), a
// maximised MDI child of owner; notifyWindow hears when it closes.
TbaseRavloBrowse* OpenCustomRecommendationsList(QWidget* owner, QObject* notifyWindow);
