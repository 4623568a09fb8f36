#pragma once

#include "app/browse/TbaseRavloBrowse.h"

class QToolButton;

// The list of reviews ("Reviews/Audits"): the current or the archived
// reviews, from which a review is opened, started, archived or un-archived,
// spell-checked, printed and checked.
class TbrwManageSubjects : public TbaseRavloBrowse {
    Q_OBJECT
public:
    TbrwManageSubjects(QWidget* owner, bool asMdiChild = true, bool useMaximized = true);

    // Opens a list window on the program's data module (the "Manage
    // Reviews/Audits" command).
    static TbrwManageSubjects* Open(QWidget* owner);

    void InitBrowse() override;
    void LoadLayout() override;
    void UpdateRecordCount() override;
    void BrowseGridDblClick() override;
    // Deletes the selected reviews with every row and file of theirs.
    void acDeleteExecute() override;

private:
    // The view filters.
    static const QString CurrentFilter;
    static const QString ArchivedFilter;
    // The statement of the list for a view filter and an order item.
    static QString SelectText(const QString& filter, const QString& orderItem);

    void ReloadList();
    // Sets ARCHIVED of the selected reviews to flag ("T" or "F"); the key
    // argument is not used.
    void SetArchived(const QString& revKey, const QString& flag);

    QString ArchiveFilter;

    QAction *acCurrent, *acArchived, *acChangeStatus, *acSpellCheck, *acPrintReports, *acCheckData;
    QToolButton *btnCurrent, *btnArchived, *btnChangeStatus;

    void acCurrentExecute();
    void acArchivedExecute();
    void acChangeStatusExecute();
    void acSpellCheckExecute();
    void acPrintReportsExecute();
    void acCheckDataExecute();
    // Open (Edit) and Add of this list.
    void acEditExecute();
    void acAddExecute();

    QAction* addOption(const char* name, const QString& caption, const QString& hint,
                       const QKeySequence& key, void (TbrwManageSubjects::*handler)());
    // The view's filter, buttons and captions, then its rows read.
    void showView(bool archived);
    // The view's filter, buttons and captions alone.
    void setView(bool archived);
    // The display labels of the list's fields.
    void labelFields();
    // Sizes the tool bars to their buttons and the button bar to both.
    void fitBars();
    void applyViewButtons();
    QString currentKey() const;
    bool m_archivedView = false;
};
