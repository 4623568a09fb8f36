#pragma once

#include <QDateEdit>
#include <QTimeEdit>

// A date or time box where Tab and Shift+Tab go on to the window's next
// control, as from every other field (Qt's own box moves between the day,
// month and year with Tab and never lets the keyboard leave); the arrow keys
// and the separators move between the parts.
template <class Edit>
class TabLeaving : public Edit {
public:
    using Edit::Edit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

using TabLeavingDateEdit = TabLeaving<QDateEdit>;
using TabLeavingTimeEdit = TabLeaving<QTimeEdit>;
