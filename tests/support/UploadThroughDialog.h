#pragma once

#include <QTest>
#include <memory>

#include "exchange/transfer/TransferSelection.h"
#include "exchange/upload/TdlgWebServiceUpload.h"
#include "platform/db/Dataset.h"

// The upload dialog as the main window opens it, with the review ticked and
// uploaded; returned once the upload has ended, or null when the review is
// not offered or the upload does not end.
inline std::unique_ptr<TdlgWebServiceUpload> UploadThroughDialog(const QString& revKey) {
    auto d = std::make_unique<TdlgWebServiceUpload>();
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->Prepare();
    d->show();
    Dataset* ds = d->dsPreview->dataset();
    if (!ds->locate(QStringLiteral("REVKEY"), revKey))
        return nullptr;
    transfer::ToggleTicked(*ds, ds->currentRow());
    d->acOk->trigger();
    if (!QTest::qWaitFor([&d] { return !d->IsUploading(); }, 10000))
        return nullptr;
    return d;
}
