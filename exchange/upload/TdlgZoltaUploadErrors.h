#pragma once

#include "exchange/upload/TbaseUploadErrors.h"

class QPushButton;

// "ZOLTA Upload Errors", the start page's twin of the MDI window (opened from
// the start page as a maximised MDI child).
class TdlgZoltaUploadErrors : public TbaseUploadErrors {
    Q_OBJECT
public:
    explicit TdlgZoltaUploadErrors(QWidget* owner = nullptr, Database* db = nullptr,
                                   bool asMdiChild = false);

private:
    QString CarrierColumnTitle() const override;

    QPushButton* SpeedButton1;  // Print
    QPushButton* SpeedButton3;  // Delete
    QPushButton* SpeedButton2;  // Close
};
