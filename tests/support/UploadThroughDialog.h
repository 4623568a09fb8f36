#pragma once

#include <QPushButton>
#include <QTest>
#include <memory>

#include "TransferParts.h"
#include "exchange/upload/TdlgUploadStatus.h"
#include "exchange/upload/TdlgWebServiceUpload.h"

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
    // A click on the review's tick box, then on OK.
    if (!TransferParts::clickTick(d.get(),
                                  TransferParts::rowOf(d.get(), QStringLiteral("REVKEY"), revKey)))
        return nullptr;
    auto* ok = d->findChild<QPushButton*>(QStringLiteral("btnOk"));
    if (!ok)
        return nullptr;
    QTest::mouseClick(ok, Qt::LeftButton);
    if (!QTest::qWaitFor([&d] { return !d->IsUploading(); }, 10000))
        return nullptr;
    return d;
}

// The status log the upload dialog shows in place of its list (null before
// an upload).
inline TdlgUploadStatus* StatusLogOf(QWidget* dialog) {
    return dialog ? dialog->findChild<TdlgUploadStatus*>() : nullptr;
}
