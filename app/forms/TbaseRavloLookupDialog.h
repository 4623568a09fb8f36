#pragma once

#include <QDialog>
#include <functional>

#include "app/forms/TbaseForm.h"

class QAction;
class QPushButton;
class TbaseMdiChildForm;

// What the lookup dialog needs of the list window it embeds, besides the
// list's widgets found by name ("BrowseGrid", "acSelectAll", "acSelectRange",
// "acUnselectAll", "btnSep1", "acEdit", "acAdd", "acDelete", "btnSep5").
class TLookupList {
public:
    virtual ~TLookupList() = default;
    // Replaces Edit on a double click on a row.
    virtual void setOnRowDblClick(std::function<void()> handler) = 0;
    // The current row's value of a field as text.
    virtual QString GetFieldText(const QString& fieldName) = 0;
};

// A modal pick list: embeds a list window and returns the chosen row. The
// caller sets the caption, runs Execute once and, on mrOk, reads the row from
// the list (GetFieldText). The dialog and its list live on, hidden, until the
// owner is freed.
class TbaseRavloLookupDialog : public QDialog {
    Q_OBJECT
public:
    explicit TbaseRavloLookupDialog(QWidget* owner = nullptr);

    // Makes the list window (a TLookupList too) with the given owner, as a
    // window of its own (asMdiChild false, useMaximized true).
    using ListFactory = std::function<TbaseMdiChildForm*(QWidget* owner)>;
    // Opens the list's rows once it is embedded: its ShowWithDialog with the
    // dialog class, data module class and dataset name.
    using ListOpener = std::function<void(TbaseMdiChildForm* list)>;

    // Shows the list modally; returns mrOk or mrCancel.
    int Execute(const ListFactory& makeList, const ListOpener& openList, bool allowMultiSelect,
                bool allowEdit);
    // The same for a list class List constructed as List(owner, false, true):
    //   dlg->Execute<TbaseRavloBrowse>([&](TbaseRavloBrowse* b) {
    //       b->ShowWithDialog(nullptr, makeModule, "qyDrivers_Lookup"); }, false, false);
    template <class List, class Open>
    int Execute(Open openList, bool allowMultiSelect, bool allowEdit) {
        return Execute(
            [](QWidget* owner) -> TbaseMdiChildForm* { return new List(owner, false, true); },
            [openList](TbaseMdiChildForm* l) { openList(static_cast<List*>(l)); }, allowMultiSelect,
            allowEdit);
    }

    // The embedded list; null before Execute.
    TbaseMdiChildForm* LookupBrowse = nullptr;
    // The chosen row's value of a field as text.
    QString GetFieldText(const QString& fieldName) const;
    // What the last Execute returned.
    int modalResult() const { return m_modalResult; }

protected:
    void done(int r) override;
    // Opens as wide as the list's columns need, within the screen.
    void showEvent(QShowEvent* event) override;

private:
    // The embedded list's lookup side; null before Execute.
    TLookupList* lookupList() const;

    bool AllowMultiSelect = false;
    bool AllowEdit = false;

    QWidget* BrowsePanel;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QAction* acOk;      // F12
    QAction* acCancel;  // Esc

    void hideListItems(const QStringList& names);
    int m_modalResult = mrNone;
};
