#pragma once

#include <QPointer>

#include "review/ctfr/CtfrPage.h"

class TbaseRavloBrowse;

// "Personnel": the registered and authorized inspectors, the design
// certifying engineers and the other personnel, four embedded lists over
// their own TdmCTFR, one shown at a time as its button chooses. The lists are
// made once, when the window first opens its data.
class CtfrPersonnelPage : public CtfrPage {
    Q_OBJECT
public:
    explicit CtfrPersonnelPage(CtfrState& state, QWidget* parent = nullptr);

    // Makes the four lists (once) and shows the registered inspectors.
    void opened() override;

private:
    // tag: 0 registered, 1 authorized, 2 engineers, 3 other personnel.
    void PersonnelButtonClick(int tag);

    QWidget* pnlPersonnel;
    TbaseRavloBrowse* lists[4] = {};  // brwRegistered, brwAuthorized, brwEngineers, brwOtherPers
    QPointer<TbaseRavloBrowse> CurrentList;
};

// "Engineering": the engineering info list (design numbers), shown while an
// engineering analysis is conducted. The list is made once, when the window
// first opens its data.
class CtfrEngineeringPage : public CtfrPage {
    Q_OBJECT
public:
    explicit CtfrEngineeringPage(CtfrState& state, QWidget* parent = nullptr);

    void opened() override;

private:
    TbaseRavloBrowse* brwEngInfo = nullptr;
};
