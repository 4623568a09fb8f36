#include "review/ctfr/TbrwCtfrEngineers.h"

#include "app/browse/TwwDBgridEx.h"
#include "platform/db/Dataset.h"
#include "review/ctfr/CtfrStore.h"

TbrwCtfrEngineers::TbrwCtfrEngineers(QWidget* owner) : TbaseRavloBrowse(owner, false, false) {}

void TbrwCtfrEngineers::acDeleteExecute() {
    Dataset* ds = BrowseDataset();
    if (BrowseGrid->selectedCount() == 0) {
        AskUser(QStringLiteral("Nothing selected to delete."), false);
    } else if (ds && ds->database() &&
               AskUser(QStringLiteral("Delete the selected records?"), true)) {
        const Field* revKey = ds->fieldByName(QStringLiteral("REVKEY"));
        const Field* dceKey = ds->fieldByName(QStringLiteral("KEY_CTFRDCE"));
        QList<CtfrStore::EngineerKey> keys;
        for (int row : BrowseGrid->selectedRowNumbers())
            keys << CtfrStore::EngineerKey{ds->valueAt(row, revKey).toString(),
                                           ds->valueAt(row, dceKey)};
        CtfrStore::DeleteEngineers(*ds->database(), keys);
        ds->database()->commitRetaining();
        AfterDelete();
        BrowseGrid->unselectAll();
        ds->close();
        ds->open();
    }
    UpdateRecordCount();
}
