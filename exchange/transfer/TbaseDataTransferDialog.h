#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "app/forms/TbaseForm.h"

class Database;
class Dataset;
class DataSource;
class DbGrid;
class IniFile;
class QAction;
class QBoxLayout;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QTreeWidget;
class TDirectoryEdit;
class TPreviewQuery;
struct DbGridColumn;

// The views of a selection dialog, as ApplyFilter receives them.
enum TransferView { tvAvailable = 0, tvUnavailable = 1, tvPrevious = 2, tvAll = 3 };

// The selection dialog that every import, export and upload starts from: a
// folder, four view buttons, a grid of candidate rows with a tick column
// (SELECTED "T"/"F"), and OK / Cancel. OK runs Transfer() once at least one
// row is ticked and the user made a selection; it is usable only in the
// Available view. See docs/ARCHITECTURE.md for how to derive from it.
class TbaseDataTransferDialog : public TbaseForm {
    Q_OBJECT
public:
    // db: the connection of tbPreview (the program's connection when null).
    explicit TbaseDataTransferDialog(QWidget* owner = nullptr, Database* db = nullptr);
    ~TbaseDataTransferDialog() override;

    // ---- what the opener sets or reads
    bool CloseOnOk = true;       // OK closes the dialog after Transfer
    bool Embedded = false;       // placed in an owner's page; never modal
    bool SelectionMade = false;  // a click in the grid or Select All happened

    // Opens the settings, loads them, shows the Available view and, unless
    // Embedded, runs modally. Returns the modal result (mrOk after a transfer
    // that closed the dialog); the dialog frees itself when it closes.
    virtual int Execute();
    // Execute's preparation without showing: settings, LoadSettings, the
    // Available view, the preview opened, UpdatePreviewState.
    void Prepare();

protected:
    bool SkipPreviewCheck = false;  // no "No Data" panel, OK never disabled by it

    // ---- operations descendants override (base versions noted)
    // Text of field of the ticked rows (Embedded: of the current row only).
    virtual QStringList GetSelectedList(const QString& fieldName);
    // Adds GetSelectedList to list; returns how many were added.
    virtual int GetSelectedValues(const QString& fieldName, QStringList& list);
    // Ticked rows (Embedded: 1).
    virtual int SelectedCount();
    // The dialog's work, run by OK. Base: nothing. One that refuses or fails
    // (having said why) calls KeepOpen: the dialog stays, with what the user
    // chose and typed.
    virtual void Transfer();
    void KeepOpen() { m_keepOpen = true; }
    // Shows one view (TransferView). Base: nothing.
    virtual void ApplyFilter(int view);
    // Previous view, double click confirmed: ds sits on the row. Base: nothing.
    virtual void MoveBackToAvailable(Dataset& ds);
    // Read and write the dialog's settings (Settings()). Base: nothing.
    virtual void LoadSettings();
    virtual void SaveSettings();
    // "No Data" panel and OK after the preview rows changed.
    virtual void UpdatePreviewState();

    // Replaces one line of tbPreview's select text and reopens it (used by
    // ApplyFilter overrides).
    void SetPreviewSqlLine(int index, const QString& text);
    // The checked view, -1 when none is.
    int CurrentView() const;
    // Checks a view button without running its action (or none for -1).
    void CheckView(int view);

    // ---- parts descendants place, relabel or hide (names as the form has them)
    QLabel* lbFolder;
    TDirectoryEdit* DirectoryEdit;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QFrame* ButtonPanel;
    QToolButton* sbAvailable;
    QToolButton* sbUnavailable;
    QToolButton* sbPrevious;
    QToolButton* sbAll;
    DbGrid* SelectionGrid;
    DataSource* dsPreview;
    TPreviewQuery* tbPreview = nullptr;  // null without a connection
    QMenu* PopupMenu;
    QAction* acOk;
    QAction* acCancel;
    QAction* acUnavailable;
    QAction* acPrevious;

    // The dataset the grid shows: dsPreview's.
    Dataset* PreviewDataset() const;
    // Grid columns; a check box column for SELECTED. Every column is
    // read-only: ticks change only through a click or the actions.
    void SetGridColumns(const QList<DbGridColumn>& columns);
    // The row under the grid area: descendants add widgets beside the grid.
    QBoxLayout* ContentLayout() const { return m_content; }
    // A list of files left of the grid ("lvFiles", one column headed
    // heading), between the folder and the grid in tab order; choosing a row,
    // by the keys or by any click (on the current row as well), calls
    // onChoose with its text.
    QTreeWidget* AddFileList(const QString& heading,
                             const std::function<void(const QString&)>& onChoose);
    // "Ravlo.ini" as it is now: read again at every call, so the dialog never
    // holds an older copy of the file.
    IniFile& Settings();
    // [General] key as a folder for DirectoryEdit (the program folder when
    // unset), and back.
    void LoadFolderSetting(const QString& key);
    void SaveFolderSetting(const QString& key);
    // Information, warning and question boxes with the dialog's caption.
    void Inform(const QString& text);
    void Warn(const QString& text);

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseView(int view);
    void acOkExecute();
    void acSearchExecute();
    void selectAll(bool on);
    void gridDoubleClicked();

    QFrame* MessagePanel;
    QAction* acAvailable;
    QAction* acAll;
    QAction* acSearch;
    QAction* acSelectAll;
    QAction* acUnselectAll;

    QBoxLayout* m_content;
    QStackedLayout* m_gridStack;
    bool m_settingsSaved = false;
    bool m_keepOpen = false;
    std::unique_ptr<IniFile> m_settings;
};
