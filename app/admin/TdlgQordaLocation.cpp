#include "app/admin/TdlgQordaLocation.h"

#include <QFormLayout>

#include "app/admin/AdminDialogRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

QString NextOfficeNumber(Database& db, const QString& state) {
    const QList<QVariantList> rows = db.rows(
        QStringLiteral("select State, Max(Office)+1 as Office from QordaLog where State = :STATE "
                       "group by state"),
        {{QStringLiteral("STATE"), state}});
    return rows.isEmpty() ? QStringLiteral("0") : rows.first().value(1).toString();
}

TdlgQordaLocation::TdlgQordaLocation(QWidget* owner) : TbaseRavloDialog(owner) {
    setObjectName(QStringLiteral("dlgQordaLocation"));
    setWindowTitle(QStringLiteral("QORDA Location"));
    setProperty("HelpContext", 165);
    auto* form = new QFormLayout(ClientArea);
    m_fields = AddDialogRows(ClientArea, DialogDatasource, form,
                             {{"&Street:", "ADDRESS"},
                              {"C&ity:", "CITY"},
                              {"&State:", "STATE", TDialogRow::UsState},
                              {"&Zip:", "ZIP"},
                              {"&Phone:", "PHONE"},
                              {"&Fax:", "FAX"}});
}

TdlgQordaLocation::~TdlgQordaLocation() {
    if (Dataset* ds = dataset())
        if (Field* f = ds->findField(QStringLiteral("STATE")))
            f->onChange = nullptr;
}

void TdlgQordaLocation::FormShow() {
    TbaseRavloDialog::FormShow();
    FocusFirstField(m_fields);
    // Only while the dialog is shown: the list's own edits keep their number.
    if (Dataset* ds = dataset())
        if (Field* f = ds->findField(QStringLiteral("STATE")))
            f->onChange = [this](Field&) { StateChange(); };
}

void TdlgQordaLocation::StateChange() {
    Dataset* ds = dataset();
    if (!ds || !ds->isEditing())
        return;
    const QString state = ds->fieldByName(QStringLiteral("STATE"))->asString();
    if (state.isEmpty())
        return;
    Database* db = ds->database() ? ds->database() : AppDatabase;
    ds->fieldByName(QStringLiteral("OFFICE"))->setValue(NextOfficeNumber(*db, state));
}
