/*
 * Runs a lookup dialog over a plain list and copies the wanted fields of its current row into a
 * map, so the caller needs no access to the list or its dataset.
 */
#include "worksheets/common/PickRow.h"

#include "app/forms/TbaseRavloLookupDialog.h"
#include "platform/db/Dataset.h"

namespace wks {

QVariantMap PickRow(QWidget* owner, const QString& caption,
                    const TbaseRavloBrowse::TDataModuleClass& module, const QString& datasetName,
                    const QStringList& hidden, const QStringList& fields) {
    auto* dlg = new TbaseRavloLookupDialog(owner);
    dlg->setWindowTitle(caption);
    const int result = dlg->Execute<TbaseRavloBrowse>(
        [&](TbaseRavloBrowse* b) {
            b->HiddenFields = hidden;
            // No record dialog is passed, as the list serves only for choosing.
            b->ShowWithDialog(nullptr, module, datasetName);
        },
        false, false);
    if (result != mrOk)
        return {};
    auto* list = dynamic_cast<TbaseRavloBrowse*>(dlg->LookupBrowse);
    Dataset* rows = list ? list->BrowseDataset() : nullptr;
    // An OK on an empty list counts as no choice, like a cancel.
    if (!rows || rows->isEmpty())
        return {};
    QVariantMap row;
    for (const QString& f : fields) row.insert(f, rows->value(f));
    return row;
}

}  // namespace wks
