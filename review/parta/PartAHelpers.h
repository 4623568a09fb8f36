#pragma once

#include <QString>
#include <functional>

class QAbstractScrollArea;
class QLineEdit;
class QWidget;

// Small pieces shared by the Part A windows (the part windows' error policy
// is app/forms/PartWindowPolicy.h).

// The active countries, the commonly used ones first, then by name.
QString CountryListSql();

// Enables or disables w and paints its background as an entry or as the
// window (a disabled entry shows as such).
void PaintEnabled(QWidget* w, bool enabled);

// Lets e take at most length digits: counts are never negative.
void DigitsOnly(QLineEdit* e, int length);

// A value of the program's settings file (section General).
QString GeneralSetting(const QString& key, const QString& def = {});

// A list the user only moves through (a list of picks, a grid with no rows
// yet) shows a frame while it has the keyboard: nothing else of it would.
void MarksFocus(QAbstractScrollArea* list);

// Opens a list's picker on a click and on Enter or Space while the list has
// the focus, so that a page can be finished without a mouse. The watchers
// belong to window, which also shows a failure.
void OpensPicker(QWidget* window, QAbstractScrollArea* list, const std::function<void()>& open);
