#pragma once

#include "platform/ui/WindowPage.h"

class PartAState;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TfrmSelCargo;

// The Cargo/HM page of Part A: the cargo categories (with the passenger
// question) and the HM categories (with the placard and permit questions).
// It reads the tables anew each time it is shown.
class PartACargoPage : public WindowPage {
    Q_OBJECT
public:
    PartACargoPage(PartAState& state, QWidget* parent);

    void shown() override;
    void closing() override;

private:
    void build();
    void fill();
    void showCargo();
    void pickCargo();
    void cargoOtherLeft();
    bool addPassengersForLimo();
    void passengersAnswered(int item);
    void placardAnswered(int item);
    void showPlacardQuestion();
    void fillHmGrid();
    void pickHm();
    void permitClicked(int button);

    PartAState& m_state;
    // The cargo picker, kept while the window lives (it only hides).
    TfrmSelCargo* m_cargo = nullptr;

    QGroupBox *gbSelCargoCat, *gbSelHM;
    QPlainTextEdit* memCargo;
    QLabel *lblOthCargo, *LMoreThan15, *lblNotHM, *lblPlacard, *lblPermit;
    QLineEdit* edCargoOther;
    QComboBox *cbMoreThan15, *cbPlacard;
    QTableWidget* sgHM;
    QGroupBox* rgPermit;
    QButtonGroup* rgPermitButtons;
    QPushButton* BtnPermit;
};
