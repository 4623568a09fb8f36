/*
 * Puts Print, Delete and Close buttons on the upload error window and connects them to the
 * printing and deleting it inherits from TbaseUploadErrors. Apart from the buttons, it supplies
 * only the title of the carrier column.
 */
#include "exchange/upload/TdlgZoltaUploadErrors.h"

#include <QBoxLayout>
#include <QPushButton>

TdlgZoltaUploadErrors::TdlgZoltaUploadErrors(QWidget* owner, Database* db, bool asMdiChild)
    : TbaseUploadErrors(owner, asMdiChild, db) {
    setObjectName(QStringLiteral("dlgZoltaUploadErrors"));
    // Buttons join the row in the order of the calls, so Delete stands between Print and Close
    // despite the member numbering.
    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        ButtonRow()->addWidget(b);
        return b;
    };
    SpeedButton1 = button("SpeedButton1", QStringLiteral("&Print"));
    SpeedButton3 = button("SpeedButton3", QStringLiteral("&Delete"));
    SpeedButton2 = button("SpeedButton2", QStringLiteral("&Close"));
    ButtonRow()->addStretch(1);
    connect(SpeedButton1, &QPushButton::clicked, this, &TdlgZoltaUploadErrors::PrintErrors);
    connect(SpeedButton3, &QPushButton::clicked, this, &TdlgZoltaUploadErrors::DeleteErrors);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { close(); });
}

QString TdlgZoltaUploadErrors::CarrierColumnTitle() const {
    return QStringLiteral("Carrier Name");
}
