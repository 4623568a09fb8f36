/*
 * Builds a dialog of labelled, data-bound rows over one administrator record; the constructor
 * creates the rows, and FormShow adjusts them to the shown record after the base class has done
 * its part.
 */
#include "app/admin/TdlgFieldAdministrator.h"

#include <QAction>
#include <QFormLayout>

#include "app/admin/AdminDialogRows.h"

TdlgFieldAdministrator::TdlgFieldAdministrator(QWidget* owner) : TbaseRavloDialog(owner) {
    setObjectName(QStringLiteral("dlgFieldAdministrator"));
    setWindowTitle(QStringLiteral("Edit name and address of Field Administrator"));
    setProperty("HelpContext", 103);
    auto* form = new QFormLayout(ClientArea);
    m_fields = AddDialogRows(ClientArea, DialogDatasource, form,
                             {{"Field Administrator:", "FA_NAME"},
                              {"Service Center:", "SC_NAME", TDialogRow::ReadOnlyEdit},
                              {"Street:", "SC_ADDRESS"},
                              {"C&ity:", "SC_CITY"},
                              {"State:", "SC_STATE", TDialogRow::UsState},
                              {"Zip:", "SC_ZIP"}});
}

void TdlgFieldAdministrator::FormShow() {
    TbaseRavloDialog::FormShow();
    // Hidden after the base handler has run, so nothing that handler does to the action can bring
    // it back.
    acAdd->setVisible(false);
    FocusFirstField(m_fields);
}
