#include "app/admin/TdlgCountries.h"

#include <QAction>
#include <QFormLayout>

#include "app/admin/AdminDialogRows.h"
#include "platform/ui/DbCheckBox.h"

TdlgCountries::TdlgCountries(QWidget* owner) : TbaseRavloDialog(owner) {
    setObjectName(QStringLiteral("dlgCountries"));
    setWindowTitle(QStringLiteral("Country Commonality"));
    setProperty("HelpContext", 319);
    const QList<QWidget*> controls =
        AddDialogRows(ClientArea, DialogDatasource, new QFormLayout(ClientArea),
                      {{"Country Name", "COUNTRY_NAME", TDialogRow::ReadOnlyEdit},
                       {"Commonly Used?", "COMMONLY_USED", TDialogRow::Check}});
    auto* used = static_cast<DbCheckBox*>(controls.last());
    used->setCheckedValues(QStringLiteral("Y"));
    used->setUncheckedValues(QStringLiteral("N"));
}

void TdlgCountries::FormShow() {
    TbaseRavloDialog::FormShow();
    acAdd->setEnabled(false);
}
