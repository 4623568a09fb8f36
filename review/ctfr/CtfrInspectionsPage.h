#pragma once

#include <QList>

#include "review/ctfr/CtfrPage.h"

class DbRadioGroup;
class QFrame;
class QLabel;
class QRadioButton;
class QTabWidget;
class TThemedButton;

// "Inspections": part 1 has the inspections registered and performed, the
// equipment, the reports checked and the content violations; part 2 the
// questions of one inspection type (of those performed). Two themed buttons
// switch the parts.
class CtfrInspectionsPage : public CtfrPage {
    Q_OBJECT
public:
    explicit CtfrInspectionsPage(CtfrState& state, QWidget* parent = nullptr);

    // Shows the questions of no type ("@").
    void opened() override;
    // The first time: the part buttons take over from the tabs; part 1 shows.
    void shown() override;

private:
    void ThemedButton5Click();  // part 1
    // Part 2: the CTFR row is stored first; the types performed are open.
    void ThemedButton6Click();
    // index: the position of the button in ctfr::InspectionTypes().
    void InspectionTypeClick(int index);
    // Shows the first twelve questions of CTFR_QUESTIONS (module "I") of keyType.
    void LoadInspectionQuestions(const QString& keyType);

    QTabWidget* pcInspections;
    QWidget *tabInspPart1, *tabInspPart2;
    TThemedButton *ThemedButton5, *ThemedButton6;
    QList<QRadioButton*> rbInspections;  // rbExternal … rbPressure
    QList<QLabel*> LInsp;                // LInsp1 … LInsp11, Linsp12
    QList<DbRadioGroup*> rgQuestions;    // rg1 … rg12
    QList<QFrame*> sepLines;             // sep1 … sep11
    bool m_shownOnce = false;
};
