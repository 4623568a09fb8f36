#pragma once

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "app/browse/BrowseSql.h"
#include "app/forms/TbaseMdiChildForm.h"
#include "app/forms/TbaseRavloLookupDialog.h"

class DataSource;
class Database;
class Dataset;
class IniFile;
class MemTable;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class TBrowseToolBar;
class TbaseRavloDialog;
class TwwDBgridEx;

// The list window: a grid over one dataset of a data module, with search,
// filter, sorting by a click on a column title, multiple selection, delete by
// key fields, add and edit through a record dialog, printing through an HTML
// export, and a layout kept in "Ravlo.ini". It is an MDI child, a list
// embedded in another window (a lookup dialog, a worksheet) or a modal window.
//
// Deriving: construct with (owner, asMdiChild, useMaximized) and, in the
// subclass's constructor, set the caption and any of DeleteTable, KeyFields,
// HiddenFields, OrderByItem, DialogClass, DataModuleClass; then the caller
// runs one of the Show operations (or EmbedIn first, then a Show operation).
// Override BeforeDeleteRow for rows that go with each deleted row, AfterDelete
// for work after a delete, InitBrowse to adjust the
// dataset before it opens (call the base), UpdateRecordCount to extend the
// status line.
class TbaseRavloBrowse : public TbaseMdiChildForm, public TLookupList {
    Q_OBJECT
public:
    // Makes a record dialog owned by owner.
    using TRecordDialogClass = std::function<TbaseRavloDialog*(QWidget* owner)>;
    // Makes a data module (a QObject whose children are named datasets) owned by owner.
    using TDataModuleClass = std::function<QObject*(QObject* owner)>;

    TbaseRavloBrowse(QWidget* owner, bool asMdiChild, bool useMaximized);
    ~TbaseRavloBrowse() override;

    // ---- overrides of the MDI child
    // Inherited, then the Close button and its separator are hidden.
    void EmbedIn(QWidget* parent) override;
    // Names the window ("brw" + caption without blanks, made unique), runs
    // InitBrowse, then the inherited placement.
    void ShowForm() override;

    // ---- Show operations (each stores its arguments and runs ShowForm)
    virtual void ShowDataset(TDataModuleClass dataModuleClass, const QString& datasetName);
    virtual void ShowWithDialog(TRecordDialogClass dialogClass, TDataModuleClass dataModuleClass,
                                const QString& datasetName);
    virtual void ShowWithParams(TRecordDialogClass dialogClass, TDataModuleClass dataModuleClass,
                                const QString& datasetName, const QStringList& paramNames,
                                const QStringList& paramValues);
    virtual void ShowWithSql(TRecordDialogClass dialogClass, TDataModuleClass dataModuleClass,
                             const QString& datasetName, const QString& queryText);
    // The administration lists of the main window: notifyWindow hears when
    // the list closes (CloseNotifyWindow).
    virtual void ShowForMainWindow(TRecordDialogClass dialogClass, TDataModuleClass dataModuleClass,
                                   const QString& datasetName, QObject* notifyWindow);
    virtual void ShowDatasetWithParams(const QString& datasetName, const QStringList& paramNames,
                                       const QStringList& paramValues);

    // ---- what the windows that show a list ask of it
    // Commits retaining, reopens the dataset on the same row, counts again.
    virtual void RefreshData();
    // A list that reads when shown (ReadWhenShown) and was not shown or
    // refreshed yet: it holds no rows.
    bool RowsWaiting() const { return m_rowsWaiting; }
    // The record count in the status bar, the row actions and the empty-list panel.
    virtual void UpdateRecordCount();
    // Copies every action of source as a new action owned by target, named
    // <source owner's name>_<n>; a copy triggers its original.
    virtual QList<QAction*> CopyActions(const QList<QAction*>& source, QObject* target);
    // The current row's value of a field as text.
    QString GetFieldText(const QString& fieldName) override;

    // "(" + the field's value of every selected row ("," between; each in
    // single quotes, inner quotes doubled, when quoted) + ")"; empty without a
    // selection. For display and file names: SQL takes bound values.
    QString GetSelectedInList(const QString& fieldName, bool quoted, bool freeSelection);
    // Adds the distinct values of the field over the selected rows to list;
    // returns the number of selected rows.
    int GetSelectedValues(const QString& fieldName, QStringList& list, bool freeSelection);

    // TLookupList
    void setOnRowDblClick(std::function<void()> handler) override { OnRowDblClick = handler; }

    // The dataset shown (null before InitBrowse bound one).
    Dataset* BrowseDataset() const;
    // A status-bar panel's text (0 records, 1 sort, 2 range value).
    QString StatusText(int panel) const;

    // The file that Print writes.
    static QString BrowseReportFile();

    // ---- what a caller sets before a Show operation (or a subclass in its constructor)
    TRecordDialogClass DialogClass;
    TDataModuleClass DataModuleClass;
    QObject* BrowseDataModule = nullptr;  // owned; freed when the window closes
    QString DeleteTable;
    QStringList KeyFields;
    QStringList HiddenFields;
    QString OrderByItem;
    // Embedded in a page not on show as it is set up, the list reads its
    // rows when it is first shown or refreshed (a worksheet's lists of the
    // same rows as the page it opens on).
    bool ReadWhenShown = false;

    // The window that list windows notify when they close; one for all.
    static QPointer<QObject> CloseNotifyWindow;

    // Asks the user (text, with a Cancel button when withCancel); true for OK.
    // Tests replace it.
    std::function<bool(const QString& text, bool withCancel)> AskUser;

    // ---- what embedding windows place and put in their own menus
    TwwDBgridEx* BrowseGrid;
    QAction *acEdit, *acAdd, *acDelete, *acSelectRange, *acSelectAll, *acUnselectAll;
    // Edit and Add themselves, for a window that puts a check of its own
    // in front of them (it takes over the actions' triggered signal).
    void acEditExecute();
    void acAddExecute();

protected:
    // ---- the list's own operations, for the lists derived from this one
    // Makes the data module, binds and opens the dataset, loads the layout.
    // Throws RavloError when there is no dataset.
    virtual void InitBrowse();
    // The last InitBrowse read the rows itself (the dataset was not open).
    bool RowsReadByInit() const { return m_rowsReadByInit; }
    virtual void SaveLayout();
    virtual void LoadLayout();
    // Fills SelectList from the dataset's statement (SQL datasets only).
    virtual void ParseSelectList();
    // The ORDER BY item for a click on the column of fieldName.
    virtual QString OrderByItemFor(const QString& fieldName);
    virtual void ClearGridColumns();
    // RangeValue := the current row's text of SortField; shown in the status bar.
    virtual void UpdateRangeValue();
    // Runs for each selected row just before its delete statement, under the
    // same savepoint (a throw undoes the whole delete), with the row's key
    // values by key column (upper-case); the base does nothing.
    virtual void BeforeDeleteRow(Database& /*db*/, const QVariantMap& /*keyValues*/) {}
    // Runs after the delete statement; the base does nothing.
    virtual void AfterDelete() {}
    // True when the memory table has an index of that name (made by a sort).
    virtual bool IndexExists(MemTable* table, const QString& name);
    // The parameter values of a query, as texts, in parameter order.
    virtual void SaveParams(Dataset* dataSet, QStringList& values);
    virtual void RestoreParams(Dataset* dataSet, const QStringList& values);
    // Closes the dataset and sets text as its statement (queries only).
    virtual void SetQueryText(Dataset* dataSet, const QString& text);
    virtual void SetParamValues(Dataset* dataSet, const QStringList& names,
                                const QStringList& values);
    // No per-user rights are applied.
    virtual void ApplyUserRights() {}
    // IniSection := name; name, or name + "_" + the number of open windows when taken.
    virtual QString MakeUniqueName(const QString& name);

    // ---- state
    QString DatasetName;
    QString QueryText;
    QStringList ParamNames;
    QStringList ParamValues;
    QString SortField;
    int SortDirection = 0;  // 0 unsorted, 1 ascending, 2 descending
    QString RangeValue;
    QList<TFieldInfoEx> SelectList;
    QStringList SavedParamValues;
    QString IniFileName;
    QString IniSection;
    std::unique_ptr<IniFile> BrowseIni;
    bool ColumnsAutosize = true;
    bool TitleAreaPressed = false;
    std::function<void()> OnRowDblClick;
    QPointer<TbaseRavloDialog> EditDialog;

    // ---- components
    QStatusBar* StatusBar;
    QWidget* BrowseButtonbar;
    TBrowseToolBar* EditToolbar;
    TBrowseToolBar* OptionToolbar;
    QWidget* pInfo;
    DataSource* BrowseSource;  // named "DataSource"
    QMenu* EditMenu;
    QMenu* OptionsMenu;
    QMenu* GridPopupMenu;
    QAction *acSearch, *acFilter, *acFirst, *acLast, *acPrint, *acCustomizeGridColumns, *acHelp,
        *acClose;
    QAction *btnSep1, *btnSep5, *btnSep4;

    // ---- handlers
    void acSearchExecute();
    void acFilterExecute();
    virtual void acDeleteExecute();
    void acSelectRangeExecute();
    void acSelectAllExecute();
    void acUnselectAllExecute();
    void acFirstExecute();
    void acLastExecute();
    // Writes "browsereport.htm" in the program folder; then the preview shows it.
    void acPrintExecute();
    void acCustomizeGridColumnsExecute();
    void acHelpExecute();
    void acCloseExecute();
    void BrowseGridTitleButtonClick(const QString& fieldName);
    // A column moved in the grid (positions from 0): the dataset's field
    // order follows, so the record dialogs and exports see the same order.
    void BrowseGridColumnMoved(int from, int to);
    virtual void BrowseGridDblClick();

    // A tool-button picture: a short glyph in a colour.
    static QIcon GlyphIcon(const QString& glyph, const QColor& colour);
    // An option of the list, on its option toolbar and in its Options menu.
    // A refusal in the program's own words goes to refuse; a database error
    // takes the road of the list's other commands (runOrReportError): a
    // System Error, except another user's lock or a lost connection, which
    // are told plainly in the program's words.
    QAction* addOption(const char* name, const QString& caption, const QString& hint,
                       const QIcon& icon, std::function<void()> handler,
                       std::function<void(const QString&)> refuse);

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void FormActivate() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_rowsReadByInit = false;
    bool m_showingFreshRows = false;  // ShowForm shows rows InitBrowse has just read
    bool m_rowsWaiting = false;       // opened without its rows until it is shown
    void buildWindow();
    QAction* makeAction(const char* name, const QString& caption, const QKeySequence& key,
                        void (TbaseRavloBrowse::*handler)());
    void layoutButtonbar();
    void placeInfoPanel();
    QList<QAction*> rowActions() const;
    void postCloseMessage();
    void deleteSelectedRows();
    // Reads the rows again, on the same row (RefreshData without its commit).
    void readRows();
    int m_refreshDepth = 0;
    QSet<QString> m_memIndexes;
};
