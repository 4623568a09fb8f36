#pragma once

#include "app/forms/TbaseRavloDialog.h"

// Whether a country is offered among the commonly used ones.
class TdlgCountries : public TbaseRavloDialog {
    Q_OBJECT
public:
    explicit TdlgCountries(QWidget* owner);

protected:
    void FormShow() override;
};
