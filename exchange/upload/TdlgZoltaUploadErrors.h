#pragma once

#include "exchange/upload/TbaseUploadErrors.h"

class QPushButton;

// "ZOLTA Upload Errors", the start page's modal twin of the MDI window.
class TdlgZoltaUploadErrors : public TbaseUploadErrors {
    Q_OBJECT
public:
    explicit TdlgZoltaUploadErrors(QWidget* owner = nullptr, Database* db = nullptr);

    QPushButton* SpeedButton1;  // Print
    QPushButton* SpeedButton3;  // Delete
    QPushButton* SpeedButton2;  // Close

protected:
    QString CarrierColumnTitle() const override;
};
