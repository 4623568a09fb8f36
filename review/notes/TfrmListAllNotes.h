#pragma once

#include <functional>

#include "app/forms/TbaseMdiChildForm.h"

class DataSource;
class DbGrid;
class Query;
class QSplitter;
class QStatusBar;
class QToolBar;
class TMainForm;

// Every note of one review in a list, each described by the item it belongs
// to, the current note in an embedded notes editor. Notes can be ticked (the
// tick is NOTE.TAG), printed when ticked, deleted and saved.
class TfrmListAllNotes : public TbaseMdiChildForm {
    Q_OBJECT
public:
    explicit TfrmListAllNotes(QWidget* owner, bool asMdiChild = true, bool useMaximized = true);
    ~TfrmListAllNotes() override;

    // Tidies the review's notes, opens the list, embeds the editor, ticks every
    // note and shows the window. Database errors of the tidying propagate.
    void CleanNotes(const QString& revKey);

    // Asks a yes/no question (OK and Cancel); tests replace it.
    std::function<bool(const QString&)> Confirm;
    // Reports a failure; tests replace it.
    std::function<void(const QString&)> ShowError;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets TAG of every listed note to value and stores them.
    void SetAllTags(const QString& value);

    void acSelectAllExecute();
    void acUnselectAllExecute();
    void acDeleteExecute();
    void acPrintAllExecute();
    void acSaveExecute();
    void acCloseExecute();
    // A press within the grid's first 40 pixels toggles the current note's tick.
    void GridMouseDown(int x);

    Query* qyNotes;
    DataSource* dsNotes;
    DbGrid* Grid;
    QWidget* pnlEditor;
    QSplitter* Splitter;
    TMainForm* frmNotes = nullptr;
    QToolBar* ToolBar;
    QStatusBar* StatusBar;
    QAction *acSelectAll, *acUnselectAll, *acDelete, *acPrintAll, *acSave, *acClose;

    // Posts the current row (the editor's text with it) and commits; a
    // failure is reported and false returned, the edit kept.
    bool writeBack();
    // The current row, or every row, in edit and back: used by Save Note.
    void updatePrintEnabled();
    QString m_revKey;
};
