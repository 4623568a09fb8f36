#pragma once

#include "worksheets/hours/HoursPage.h"

class QTreeWidget;

// The violation list: part of the window, though no command leads to it. A
// click on a column title sorts by it, a second click the other way.
class HoursViolListPage : public HoursPage {
    Q_OBJECT
public:
    HoursViolListPage(HoursState& state, QWidget* parent = nullptr);

    // Sizes the columns for the screen the window is on.
    void opened() override;

private:
    void columnClicked(int column);

    QTreeWidget* lvViolList;
    int m_sort = 0;
};
