#pragma once

#include <QTest>
#include <memory>

#include "exchange/upload/TdlgUploadStatus.h"
#include "exchange/upload/TdlgWebServiceUpload.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbGrid.h"

// The upload dialog as the main window opens it, with the review ticked and
// uploaded; returned once the upload has ended, or null when the review is
// not offered or the upload does not end.
inline std::unique_ptr<TdlgWebServiceUpload> UploadThroughDialog(const QString& revKey) {
    auto d = std::make_unique<TdlgWebServiceUpload>();
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->Prepare();
    d->show();
    if (!QTest::qWaitForWindowExposed(d.get()))
        return nullptr;
    Dataset* ds = d->dsPreview->dataset();
    if (!ds->locate(QStringLiteral("REVKEY"), revKey))
        return nullptr;
    // A click on the review's tick box, then on OK.
    DbGrid* grid = d->SelectionGrid;
    const int row = ds->currentRow();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      QPoint(12, grid->visualRect(grid->model()->index(row, 0)).center().y()));
    QTest::mouseClick(d->btnOk, Qt::LeftButton);
    if (!QTest::qWaitFor([&d] { return !d->IsUploading(); }, 10000))
        return nullptr;
    return d;
}

// The status log the upload dialog shows in place of its list (null before
// an upload).
inline TdlgUploadStatus* StatusLogOf(QWidget* dialog) {
    return dialog ? dialog->findChild<TdlgUploadStatus*>() : nullptr;
}
