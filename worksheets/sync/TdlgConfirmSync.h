#pragma once

#include <QList>

#include "app/forms/TbaseForm.h"
#include "worksheets/sync/TSyncForm.h"

class Database;
class QPushButton;
class QTreeWidget;

// Shows the violation changes a synchronisation is about to make, one ticked
// row per rule with an action; unticking a row leaves that rule alone.
class TdlgConfirmSync : public TbaseForm {
    Q_OBJECT
public:
    TdlgConfirmSync(QWidget* owner, Database& db);

    // Fills the list and shows the dialog modally. Afterwards every rule whose
    // row was unticked has no action. Returns mrOk or mrCancel; the dialog
    // frees itself.
    int Execute(const TSyncObjectList& rules);
    // Fills the list without showing it.
    void Fill(const TSyncObjectList& rules);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The three pictures of the rows, by index: remove (0), add (1), change (2).
    static QIcon SyncIcon(int index);

    QTreeWidget* lvSync;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // Sizes the columns to their texts and the dialog to the columns.
    void fitColumns();
    // A VIOLUS column of a key; "Unknown: <key>" unless exactly one row.
    QString violUsText(const QString& column, const QString& key);
    Database& m_db;
    QList<TSyncObject*> m_rows;
};
