#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "worksheets/hours/HoursDays.h"

class Database;
class TDriverHours;
class TFalseHours;
class TfrmAdjPeriod;
class TfrmFalseDocDlg;

// What the pages of the hours worksheet share: the loaded driver's hours and
// false logs, the review, the driver's name as the list shows it, the
// rounding of typed hours and the marks of what changed. The pages read and
// change it; loading a driver goes through here and is announced, so that
// each page shows the new driver itself. What the window needs of a page
// (edits to store before a save, the settings it writes) lives here too, so
// that the window never calls a page. The worksheet's message boxes, its two
// dialogs and its "today" run through the members here alone (tests replace
// them).
class HoursState : public QObject {
    Q_OBJECT
public:
    // window: disabled while a save runs; db: where the hours are.
    HoursState(QWidget* window, Database& db);
    ~HoursState() override;

    Database& database() const { return m_db; }
    // The worksheet window (its input waits while long work runs).
    QWidget* Window() const { return m_window; }

    std::unique_ptr<TDriverHours> Hours;
    std::unique_ptr<TFalseHours> FalseHours;
    // The false logs were read for the loaded driver (they may fail alone).
    bool FalseLoaded = false;
    QString RevKey;
    // The loaded driver as the start page's list names him (for messages).
    QString DriverName;
    // A driver was chosen on the start page in this window.
    bool DriverChosen = false;
    // The start questions or periods changed since the hours page was filled.
    bool StartChanged = false;
    // The rounding step of typed hours.
    float RoundStep = 0.25f;
    // The False page lists the days from today backwards.
    bool FalseDescending = false;
    // "Today" of the driver models; read each time a model asks, so that one
    // replaced after opening takes effect.
    HoursClock Clock = systemHoursClock();
    // Message boxes: icon, text, buttons; returns the button pressed.
    std::function<QMessageBox::StandardButton(QMessageBox::Icon, const QString&,
                                              QMessageBox::StandardButtons)>
        Message;
    // Runs the period dialog; true for OK.
    std::function<bool(TfrmAdjPeriod&)> RunAdjPeriod;
    // Runs the document dialog; true for OK.
    std::function<bool(TfrmFalseDocDlg&)> RunFalseDocDlg;

    QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons) const;
    bool DriverLoaded() const;
    // The loaded driver's key (the hours' own); empty when none is loaded.
    QString DriverKey() const;
    // The review the worksheet shows: the program's current one, else its own.
    QString ReviewKey() const;

    // New, empty models for a worksheet being opened.
    void Open(const QString& revKey);
    // Loads a driver (an empty key: none) and announces it; load failures are
    // shown and leave what could be read.
    void LoadDriver(const QString& drKey, const QString& name);
    // Saves the loaded driver and commits with the window's input blocked;
    // false (with the failure shown) when it could not be saved.
    // closing: the worksheet is closing (a quick save shows no progress).
    bool SaveDriver(bool closing = false);
    // A page whose typed values reach the driver only when it stores them:
    // store returns false (the page has said why) when one is refused.
    void AddPendingEdits(std::function<bool()> store);
    // Stores every page's pending edits, then saves the driver; false when
    // an edit was refused (nothing saved) or the save failed.
    bool SaveAll(bool closing = false);
    // The number-checked warning; true when the caller may go on.
    bool NumberCheckedWarning(bool reportWording);

signals:
    // After a driver (or none) was loaded.
    void driverLoaded();
    // The start page was left with changed questions or periods.
    void startApplied();
    // Drivers may have been added to or taken from the worksheet.
    void driversChanged();

private:
    QList<std::function<bool()>> m_pendingEdits;
    QWidget* m_window;
    Database& m_db;
};
