#pragma once

#include "app/forms/TbaseRavloDialog.h"

// Name and address of a field administrator; the service centres are fixed,
// so there is nothing to add.
class TdlgFieldAdministrator : public TbaseRavloDialog {
    Q_OBJECT
public:
    explicit TdlgFieldAdministrator(QWidget* owner);

protected:
    void FormShow() override;

private:
    QList<QWidget*> m_fields;
};
