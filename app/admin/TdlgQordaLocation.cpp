/*
 * Edits one office record and keeps its number in step with its state. FormShow hooks a handler
 * onto the dataset's STATE field; each change then runs StateChange, which writes OFFICE from
 * NextOfficeNumber and registers a function for choosing again if the key is taken. The hook sits
 * on a field the dialog does not own, so the destructor removes it.
 */
#include "app/admin/TdlgQordaLocation.h"

#include <QFormLayout>

#include "app/admin/AdminDialogRows.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

QString NextOfficeNumber(Database& db, const QString& state, const QVariantList& taken) {
    return QString::number(
        NextNumber(db, QStringLiteral("select max(OFFICE) from QORDALOG where STATE = :STATE"),
                   {{QStringLiteral("STATE"), state}}, taken, 0));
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
    // The handler captures this dialog; left on the field, the next change of STATE would call
    // into a destroyed object.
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
    // OFFICE can be written only while the record is being edited or inserted.
    if (!ds || !ds->isEditing())
        return;
    const QString state = ds->fieldByName(QStringLiteral("STATE"))->asString();
    // Clearing the state leaves the office number as it was.
    if (state.isEmpty())
        return;
    Database* db = ds->database() ? ds->database() : AppDatabase;
    ds->fieldByName(QStringLiteral("OFFICE"))->setValue(NextOfficeNumber(*db, state));
    // Another user's office of the state taken meanwhile: the next number.
    RenumberTakenKeys(*ds, QStringLiteral("OFFICE"), [ds, db](const QVariantList& taken) {
        // STATE is read again at the time of the call, and the dialog itself is not captured.
        return QVariant(
            NextOfficeNumber(*db, ds->fieldByName(QStringLiteral("STATE"))->asString(), taken));
    });
}
