#pragma once

#include "exchange/upload/TbaseUploadErrors.h"

class QAction;
class QToolButton;

// "ZOLTA Upload Errors", the MDI window: Print (Alt+P), Delete (Alt+D) and
// Close (Alt+C).
class TfrmZoltaUploadErrors : public TbaseUploadErrors {
    Q_OBJECT
public:
    explicit TfrmZoltaUploadErrors(QWidget* owner = nullptr, Database* db = nullptr,
                                   bool asMdiChild = true);

private:
    QString CarrierColumnTitle() const override;

    QAction* acPrint;
    QAction* acDelete;
    QAction* acClose;
};
