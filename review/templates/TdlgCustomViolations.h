#pragma once

#include "app/forms/TbaseRavloDialog.h"

class DbComboBox;
class QComboBox;
class QLabel;
class QWidget;

// The record dialog of the custom violations list: a violation of the user's
// own, federal or state, with its sections, a federal equivalent for a state
// violation, descriptions and two groups.
class TdlgCustomViolations : public TbaseRavloDialog {
    Q_OBJECT
public:
    explicit TdlgCustomViolations(QWidget* owner = nullptr);

protected:
    // The checks before saving, in order; a new violation gets its key, and
    // every saved one today's date.
    bool ValidateRecord() override;
    void FormShow() override;

private:
    // A state violation shows its federal equivalent; a federal one has none.
    void checkFedState();
    // The federal equivalent chosen (index into cbCfrEquiv): its key follows.
    void cbCfrEquivChange(int index);
    // A group chosen: its title, or nothing for "No Group".
    void cbGroup1CloseUp(int index);
    void cbGroup2CloseUp(int index);

    DbComboBox* cbFedState;
    QWidget *dbSECTION1, *dbSECTION2, *dbSHORTDSCPT, *dbDESCRIPTN;
    QLabel* lblCfrEquiv;
    QComboBox* cbCfrEquiv;
    QComboBox *cbGroup1, *cbGroup2;

    bool isEditing() const;
    bool isState() const;
    void loadLists();
    void showCurrentChoices();
    void groupCloseUp(QComboBox* combo, const char* field, int index);
};
