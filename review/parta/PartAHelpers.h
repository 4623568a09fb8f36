#pragma once

#include <QString>
#include <functional>

class Dataset;
class QAbstractScrollArea;
class QLineEdit;
class QWidget;

// Small pieces shared by the Part A windows.

// The active countries, the commonly used ones first, then by name.
QString CountryListSql();

// Runs work; a std::exception it raises (a RavloError, a database error
// among them) is shown with its own text in a plain message box over owner
// (FieldLink::showError: an OK box, said once, held back while another box is
// up) and goes no further. It is never a System Error: no report dialog, no
// Terminate, no EXCEPTIONS row. Returns false when work failed. Compare the
// lists' runOrReportError (app/browse), which hands a failure to the
// application's error handler.
bool runOrShowError(QWidget* owner, const std::function<void()>& work);

// Posts the row. When the database refuses, the error is shown and the edit
// stays as typed (on screen and pending), so the next save tries again; the
// user's typing is never lost. Returns whether the post succeeded.
bool PostOrKeep(Dataset& ds, QWidget* owner);

// Gives control and every control inside it the help topic, date editors 23.
void SetHelpContextTree(QWidget* control, int helpContext);

// Enables or disables w and paints its background as an entry or as the
// window (a disabled entry shows as such).
void PaintEnabled(QWidget* w, bool enabled);

// Lets e take at most length digits: counts are never negative.
void DigitsOnly(QLineEdit* e, int length);

// A value of the program's settings file (section General).
QString GeneralSetting(const QString& key, const QString& def = {});

// Opens a list's picker on a click and on Enter or Space while the list has
// the focus, so that a page can be finished without a mouse. The watchers
// belong to window, which also shows a failure.
void OpensPicker(QWidget* window, QAbstractScrollArea* list, const std::function<void()>& open);
