#pragma once

#include <QStringList>
#include <QVariantMap>

#include "app/browse/TbaseRavloBrowse.h"

namespace wks {

// A selection dialog captioned caption over the dataset datasetName of the
// data module made by module, in a plain list (hidden columns hidden), one
// row, no editing. Returns the chosen row's values of fields; empty when the
// user cancelled or there was no row.
QVariantMap PickRow(QWidget* owner, const QString& caption,
                    const TbaseRavloBrowse::TDataModuleClass& module, const QString& datasetName,
                    const QStringList& hidden, const QStringList& fields);

}  // namespace wks
