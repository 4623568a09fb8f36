#pragma once

#include "app/forms/TbaseRavloDialog.h"

#include <QDate>
#include <functional>

class DataSource;
class Query;
class QTabWidget;
class TMainForm;

// "Driver": one DRDATA row in view, edit or add mode ("Add Another"), with
// the driver's free-text note (NOTE, SOURCE "DL", SOURCE2 = the driver key)
// on the "Notes" tab.
class TdlgDrivers : public TbaseRavloDialog {
    Q_OBJECT
public:
    explicit TdlgDrivers(QWidget* owner = nullptr);

    // Today for the date checks, and the message box (tests replace them).
    std::function<QDate()> Today;
    std::function<void(const QString&)> Inform;

protected:
    bool ValidateRecord() override;
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setFlagDefaults();
    // The note of the current driver: opened (appended when missing) for
    // editing.
    void tabNotesEnter();
    void postNote();
    void closeNote();
    void addAnother();
    void cancel();
    // The control bound to a field of the driver row (null when none).
    QWidget* ControlFor(const QString& field) const;

    QTabWidget* pgcDriver;
    QWidget *tabInformation, *tabNotes;
    TMainForm* frmNotes = nullptr;
    Query* tbNotes;
    Query* qyStates;
    DataSource *dsNotes, *dsStates;
};
