#pragma once

#include <QString>
#include <functional>

class Dataset;
class QWidget;

// Small pieces shared by the Part A windows.

// The active countries, the commonly used ones first, then by name.
QString CountryListSql();

// Runs work and shows any error it raises in a message box over owner.
// Returns false when it failed.
bool runOrShowError(QWidget* owner, const std::function<void()>& work);

// Posts the row. When the database refuses, the error is shown and the edit
// stays as typed (on screen and pending), so the next save tries again; the
// user's typing is never lost. Returns whether the post succeeded.
bool PostOrKeep(Dataset& ds, QWidget* owner);

// Gives control and every control inside it the help topic, date editors 23.
void SetHelpContextTree(QWidget* control, int helpContext);
