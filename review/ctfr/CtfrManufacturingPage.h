#pragma once

#include <QList>

#include "review/ctfr/CtfrPage.h"

class QGroupBox;
class QRadioButton;
class QTabWidget;
class TThemedButton;

// "Manufacturing": part 1 has the additional records, the company records and
// the quality control procedures; part 2 the checklist of one tank type (of
// those the activity grid marks made here). Two themed buttons switch the
// parts.
class CtfrManufacturingPage : public CtfrPage {
    Q_OBJECT
public:
    explicit CtfrManufacturingPage(CtfrState& state, QWidget* parent = nullptr);

    // The first time: the part buttons take over from the tabs; part 1
    // shows. Every time: the activity rows are stored and read again, and the
    // tank types made here are open (a failure is told over the window).
    void shown() override;

private:
    void showTankTypes();
    void ThemedButton7Click();  // part 1
    void ThemedButton8Click();  // part 2, with the tank type chosen before
    // index: the position of the button in ctfr::TankTypes().
    void TankTypeClick(int index);
    void pcManufacturingEnter();

    QTabWidget* pcManufacturing;
    QWidget *tabManAssem1, *tabManAssem2;
    TThemedButton *ThemedButton7, *ThemedButton8;
    QList<QRadioButton*> rbTanks;  // rbMc331 … rbNvr412
    QGroupBox *gbMfg2A, *gbMfg2B;
    bool m_shownOnce = false;
};
