#pragma once

#include <QString>

#include <functional>

class IniFile;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QWidget;
class Report;

// What the two report dialogs (TbaseReport, TdlgBaseReport) share: the texts
// they show, the output choice as the settings file keeps it, and the checks
// of a file output.
namespace ReportOutput {

inline const QString kFileRequired =
    QStringLiteral("File type and File name required to print to file.");
inline const QString kNoData = QStringLiteral("There is no data to print for this report.");

// "Ravlo.ini" beside the program.
QString SettingsFileName();

// The output option as "OutputDevice" keeps it: 1 screen, 2 printer, 3 file,
// 0 when none is chosen.
int ChosenDevice(const QRadioButton* screen, const QRadioButton* printer, const QRadioButton* file);
// Chooses the option of a stored value; any other value leaves the choice.
void ChooseDevice(int value, QRadioButton* screen, QRadioButton* printer, QRadioButton* file);

// A file name as typed, without any double quote (names pasted from a file
// manager often come quoted).
QString WithoutQuotes(const QString& fileName);

// Whether a review key may become part of a file name: 1 to 13 of 0-9, A-Z.
bool IsFileNameSafeKey(const QString& revKey);

// The warning box of the reports ("Warning", OK).
void ShowWarning(QWidget* parent, const QString& text);

// Runs output() (a print) and tells whether it worked: an output that cannot
// be written (file, printer, page list) is shown through warn and gives
// false. Database errors pass through to the caller.
bool Attempt(const std::function<void()>& output, const std::function<void(const QString&)>& warn);

// The "Output to " group with its "Screen", "Printer" and "File" options;
// changed(), when set, runs whenever an option becomes chosen.
QGroupBox* MakeOutputGroup(QWidget* parent, QRadioButton*& screen, QRadioButton*& printer,
                           QRadioButton*& file, const std::function<void()>& changed);

// The box of the output file's name ("edFilename"), as wide as the name it
// holds (up to kFileNameRoom pixels), so that the whole path shows; the
// dialog widens with it.
inline constexpr int kFileNameRoom = 720;
QLineEdit* MakeFileNameEdit(QWidget* parent);

}  // namespace ReportOutput
