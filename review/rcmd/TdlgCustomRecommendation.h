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

    DbEdit* DBEdit1;
    DbMemo* DBMemo1;
    DbComboBox *cbPrimary, *cbSecondary;

    // How a refusal reaches the user (replaced by tests).
    static std::function<void(QWidget*, const QString&)>& InformHook();

    bool ValidateRecord() override;

protected:
    void FormShow() override;
};

// The main window's list of custom recommendations ("brwCustomRec"), a
// maximised MDI child of owner; notifyWindow hears when it closes.
TbaseRavloBrowse* OpenCustomRecommendationsList(QWidget* owner, QObject* notifyWindow);
