#pragma once

#include <functional>

#include "app/forms/TbaseForm.h"
#include "platform/db/DbTypes.h"

class QAction;
class QPushButton;
class DataSource;
class Dataset;

// The modal record dialog: edits the current row of one dataset in View, Edit
// or Add mode. Made with new by its caller (owner: the caller's window) and
// run once by EditRecord; it frees itself when it closes.
//
// Deriving: give the dialog its own objectName (its form name, e.g.
// "dlgCountry") and caption, put data-aware controls into ClientArea bound to
// DialogDatasource, and override ValidateRecord (and AfterSave) where needed.
// A dialog left named "baseRavloDialog" builds one control and one label per
// field of the dataset when it is shown (BuildControls).
class TbaseRavloDialog : public TbaseForm {
    Q_OBJECT
public:
    enum { dmEdit = 0, dmAdd = 1 };

    explicit TbaseRavloDialog(QWidget* owner = nullptr);

    // Binds DialogDatasource to dataSet, prepares the row (edit, or a new row
    // in add mode; nothing when view only) and the caption, and shows the
    // dialog modally. Returns mrOk or mrCancel; the caller refreshes its own
    // view afterwards. The dialog is freed by the time this returns.
    virtual int EditRecord(Dataset* dataSet, int mode, QObject* dataModule = nullptr);
    // The preparation of EditRecord without showing the dialog.
    void PrepareRecord(Dataset* dataSet, int mode, QObject* dataModule = nullptr);

    QAction* acAdd;  // "Add Another", F12; only in add mode (a caller may disable it)

    // How a refusal reaches the user: a warning box; tests replace it.
    std::function<void(const QString& text)> Warn;

protected:
    // Sets every data-aware control of the dialog read-only with the tooltip colour.
    virtual void MakeReadOnly();
    // Lays out one data-aware control ("db_" + field name) and one label
    // ("lbl_" + field name) per field of the dataset in ClientArea, and sizes
    // the dialog to them.
    virtual void BuildControls();
    // True when a row of tableName has every field equal to its value (at
    // least one pair). The table and field names are checked against the
    // database; the values are bound. Database errors reach the caller.
    virtual bool DuplicateExists(const QString& tableName, const Params& fieldValues);

    Dataset* dataset() const;

    int DialogMode = dmEdit;
    QObject* DialogDataModule = nullptr;  // the caller's data module; not owned
    bool ViewOnly = false;                // the dataset cannot be written

    DataSource* DialogDatasource;
    QWidget* ClientArea;   // the dialog's controls go here
    QWidget* ButtonPanel;  // bottom panel with the three buttons
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnAdd;
    QAction* acOk;      // "Ok", F11
    QAction* acCancel;  // "Cancel", Esc

    // Checks the row before it is saved; show the reason and return false to
    // keep the dialog open. The controls have written their values by then.
    virtual bool ValidateRecord() { return true; }
    // Shows text through Warn, focuses control (when given and shown) and
    // returns false: the end of a failed check in ValidateRecord.
    bool Refuse(const QString& text, QWidget* control = nullptr);
    // Runs after OK saved the row, before the dialog closes.
    virtual void AfterSave() {}
    // Runs once when the dialog is first shown: colours disabled controls,
    // builds the plain dialog's controls and applies view-only.
    virtual void FormShow();

    void acOkExecute();
    void acCancelExecute();
    void acAddExecute();

    void showEvent(QShowEvent* event) override;
    // On the first show: the buttons follow the fields in the Tab order, and
    // the focus is in the first field unless the dialog set it elsewhere.
    void OpenInFirstField();
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs step; a failure is shown to the user and gives false.
    bool Attempt(const std::function<void()>& step);
    bool FlushControls();
    bool SaveRecord();
    void CancelEdit();
    bool m_shown = false;
};
