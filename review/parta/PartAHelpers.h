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
bool guarded(QWidget* owner, const std::function<void()>& work);

// Posts the row. When the database refuses, the error is shown, the edit is
// dropped and the stored row read again, so the screen never shows a value
// that was not stored. Returns whether the post succeeded.
bool PostOrRestore(Dataset& ds, QWidget* owner);

// Gives control and every control inside it the help topic, date editors 23.
void SetHelpContextTree(QWidget* control, int helpContext);
