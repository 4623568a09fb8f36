/*
 * Edits one custom recommendation and opens the list that holds such records. The constructor
 * binds four controls to DialogDatasource, FormShow fills the two group boxes from the database,
 * and ValidateRecord refuses a record that lacks either text and gives a keyless one its key.
 * OpenCustomRecommendationsList passes the list a factory that builds this dialog.
 */
#include "review/rcmd/TdlgCustomRecommendation.h"

#include <QFormLayout>
#include <QMessageBox>

#include "app/admin/AdminLists.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbMemo.h"
#include "review/rcmd/RcmdStore.h"

// One static hook serves all dialogs of this class: assigning through the returned reference
// changes it for each of them until it is assigned again.
std::function<void(QWidget*, const QString&)>& TdlgCustomRecommendation::InformHook() {
    static std::function<void(QWidget*, const QString&)> hook = [](QWidget* w,
                                                                   const QString& text) {
        QMessageBox::information(w, QStringLiteral("Information"), text);
    };
    return hook;
}

TdlgCustomRecommendation::TdlgCustomRecommendation(QWidget* owner) : TbaseRavloDialog(owner) {
    setObjectName(QStringLiteral("dlgCustomRecommendation"));
    setWindowTitle(QStringLiteral("Custom Recommendation"));
    setProperty("HelpContext", 64);
    auto* form = new QFormLayout(ClientArea);
    const auto bind = [this](auto* control, const char* name, const char* field) {
        control->setObjectName(QLatin1String(name));
        control->setDataSource(DialogDatasource);
        control->setDataField(QLatin1String(field));
        return control;
    };
    DBEdit1 = bind(new DbEdit(ClientArea), "DBEdit1", "SHORTTEXT");
    DBEdit1->setMaxLength(66);
    DBMemo1 = bind(new DbMemo(ClientArea), "DBMemo1", "RCMDTEXT");
    DBMemo1->setMinimumSize(480, 200);
    cbPrimary = bind(new DbComboBox(ClientArea), "cbPrimary", "GROUP1");
    cbSecondary = bind(new DbComboBox(ClientArea), "cbSecondary", "GROUP2");
    form->addRow(QStringLiteral("Short description"), DBEdit1);
    form->addRow(QStringLiteral("Full Text"), DBMemo1);
    form->addRow(QStringLiteral("Primary Group"), cbPrimary);
    form->addRow(QStringLiteral("Secondary Group"), cbSecondary);
}

void TdlgCustomRecommendation::FormShow() {
    TbaseRavloDialog::FormShow();
    Dataset* ds = dataset();
    Database* db = ds && ds->database() ? ds->database() : AppDatabase;
    // The blank first entry lets a record belong to no group. The boxes are loaded again
    // afterwards, so that they show the field's value once the entries are there.
    const QStringList titles = QStringList{QString()} + rcmd::GroupTitles(*db, true);
    for (DbComboBox* box : {cbPrimary, cbSecondary}) {
        box->setItems(titles);
        box->link()->load();
    }
}

bool TdlgCustomRecommendation::ValidateRecord() {
    if (!TbaseRavloDialog::ValidateRecord())
        return false;
    Dataset* ds = dataset();
    // Trimming is for the test alone: three spaces count as empty, while text with spaces around
    // it stays in the field as typed.
    const auto empty = [ds](const char* field) {
        return ds->fieldByName(QLatin1String(field))->asString().trimmed().isEmpty();
    };
    if (empty("SHORTTEXT")) {
        InformHook()(this, QStringLiteral("A short description is required."));
        return false;
    }
    if (empty("RCMDTEXT")) {
        InformHook()(this, QStringLiteral("A full description is required."));
        return false;
    }
    // Only a record without a key gets one, so editing an existing record keeps the key that
    // reviews may refer to. This comes after both text checks, so a refused record takes no key.
    if (empty("RCMDKEY")) {
        Database* db = ds->database() ? ds->database() : AppDatabase;
        ds->setValue(QStringLiteral("RCMDKEY"), rcmd::NewKey(*db));
        rcmd::RenumberTakenKeys(*ds);
    }
    return true;
}

TbaseRavloBrowse* OpenCustomRecommendationsList(QWidget* owner, QObject* notifyWindow) {
    auto* list = new TbaseRavloBrowse(owner, true, true);
    list->setWindowTitle(QStringLiteral("Custom Recommendations"));
    return ShowAdminList(
        list,
        {"brwCustomRec",
         64,
         "qyRcmdCust",
         "RcmdCust",
         {QStringLiteral("RCMDKEY")},
         {QStringLiteral("RcmdKey"), QStringLiteral("RcmdText")}},
        [](QWidget* o) -> TbaseRavloDialog* { return new TdlgCustomRecommendation(o); },
        notifyWindow);
}
