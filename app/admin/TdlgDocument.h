#pragma once

#include "app/forms/TbaseRavloDialog.h"

// The text of one rating letter document.
class TdlgDocument : public TbaseRavloDialog {
    Q_OBJECT
public:
    explicit TdlgDocument(QWidget* owner);
};
