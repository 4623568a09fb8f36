/*
 * Edits one violation record. Most fields are bound to the dialog's data source, but the CFR
 * equivalent and the two groups are plain combo boxes kept in step by hand: loadLists fills them
 * on construction, FormShow selects the entries that match the record, and the handlers write the
 * user's choice back. The Federal/State choice decides whether a CFR equivalent is offered and
 * kept. ValidateRecord checks the section numbers and sets the key and the update date.
 */
#include "review/templates/TdlgCustomViolations.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QLabel>

#include "app/admin/AdminDialogRows.h"
#include "app/data/TdmRavloFrm.h"
#include "app/rules/FieldChecks.h"
#include "app/rules/ReviewKeys.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbComboBox.h"

namespace {

// Second value on each CFR entry: the violation key. The section number sits in the default user
// role.
constexpr int kVKeyRole = Qt::UserRole + 1;

// A missing dataset, a null field and a field of blanks all read as an empty string, so callers
// need one test only.
QString fieldText(Dataset* ds, const char* name) {
    return ds ? ds->value(QLatin1String(name)).toString().trimmed() : QString();
}

}  // namespace

TdlgCustomViolations::TdlgCustomViolations(QWidget* owner) : TbaseRavloDialog(owner) {
    setObjectName(QStringLiteral("dlgCustomViolations"));
    setWindowTitle(QStringLiteral("Custom Violation"));
    setProperty("HelpContext", 65);

    auto* form = new QFormLayout(ClientArea);
    cbFedState = new DbComboBox(ClientArea);
    cbFedState->setObjectName(QStringLiteral("cbFedState"));
    // The words are shown and the codes are stored. isState compares the shown word and
    // ValidateRecord the stored code, so a change here has to reach both.
    cbFedState->setItems({QStringLiteral("Federal"), QStringLiteral("State")},
                         {QStringLiteral("F"), QStringLiteral("S")});
    cbFedState->setDataSource(DialogDatasource);
    cbFedState->setDataField(QStringLiteral("FEDSTATE"));
    form->addRow(QStringLiteral("Federal/State"), cbFedState);
    // The editors are picked out by position, so the indexes below must follow the order of this
    // row list.
    const QList<QWidget*> sections =
        AddDialogRows(ClientArea, DialogDatasource, form,
                      {{"Primary Section #", "SECTION1"}, {"Secondary Section #", "SECTION2"}});
    dbSECTION1 = sections.at(0);
    dbSECTION2 = sections.at(1);

    lblCfrEquiv = new QLabel(QStringLiteral("CFR Equivalent"), ClientArea);
    lblCfrEquiv->setObjectName(QStringLiteral("lblCfrEquiv"));
    cbCfrEquiv = new QComboBox(ClientArea);
    cbCfrEquiv->setObjectName(QStringLiteral("cbCfrEquiv"));
    cbCfrEquiv->setToolTip(QStringLiteral("Section    Critical/Acute    Description"));
    cbCfrEquiv->setMinimumWidth(420);
    form->addRow(lblCfrEquiv, cbCfrEquiv);

    const QList<QWidget*> texts = AddDialogRows(
        ClientArea, DialogDatasource, form,
        {{"Short Description", "SHORTDSCPT"}, {"Description", "DESCRIPTN", TDialogRow::Memo}});
    dbSHORTDSCPT = texts.at(0);
    dbDESCRIPTN = texts.at(1);
    dbDESCRIPTN->setMinimumSize(420, 160);

    cbGroup1 = new QComboBox(ClientArea);
    cbGroup1->setObjectName(QStringLiteral("cbGroup1"));
    cbGroup2 = new QComboBox(ClientArea);
    cbGroup2->setObjectName(QStringLiteral("cbGroup2"));
    form->addRow(QStringLiteral("Group 1"), cbGroup1);
    form->addRow(QStringLiteral("Group 2"), cbGroup2);

    setTabOrder(cbFedState, dbSECTION1);
    setTabOrder(dbSECTION2, cbCfrEquiv);
    setTabOrder(cbCfrEquiv, dbSHORTDSCPT);
    setTabOrder(dbDESCRIPTN, cbGroup1);
    setTabOrder(cbGroup1, cbGroup2);

    // Unlike activated, this signal also fires when the box changes from code. Comparing with the
    // field first avoids writing back a value the record already holds.
    connect(cbFedState, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        // The choice reaches the field at once, then the rule follows it.
        if (Dataset* ds = dataset();
            ds && ds->isEditing() && fieldText(ds, "FEDSTATE") != cbFedState->value())
            ds->setValue(QStringLiteral("FEDSTATE"), cbFedState->value());
        checkFedState();
    });
    // activated fires for the user's choice only, so the setCurrentIndex calls in
    // showCurrentChoices and checkFedState do not write to the record.
    connect(cbCfrEquiv, qOverload<int>(&QComboBox::activated), this,
            &TdlgCustomViolations::cbCfrEquivChange);
    connect(cbGroup1, qOverload<int>(&QComboBox::activated), this,
            &TdlgCustomViolations::cbGroup1CloseUp);
    connect(cbGroup2, qOverload<int>(&QComboBox::activated), this,
            &TdlgCustomViolations::cbGroup2CloseUp);
    loadLists();
}

void TdlgCustomViolations::loadLists() {
    if (!AppDatabase)
        return;
    // One empty entry first, then every federal violation.
    const QList<QVariantList> federal = AppDatabase->rows(QStringLiteral(
        "select first 1 cast('' as varchar(20)) as SECTION1, cast('' as varchar(1)) as CRITICAL, "
        "cast('' as varchar(80)) as SHORTDSCPT, cast('' as varchar(26)) as VKEY, 0 as DUMMY "
        "from VIOLUS "
        "union all "
        "select SECTION1, CRITICAL, SHORTDSCPT, VKEY, 1 as DUMMY "
        "from VIOLUS "
        "order by 5, 4"));
    // DUMMY is 0 for the blank row and 1 for the others, so the blank row sorts to index 0, which
    // stands for no equivalent. A row with "391.11", "C" and "Driver" is shown as "391.11    C
    // Driver".
    for (const QVariantList& r : federal) {
        const QString shown =
            r.at(4).toInt() == 0
                ? QString()
                : QStringLiteral("%1    %2    %3")
                      .arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString());
        cbCfrEquiv->addItem(shown, r.at(0).toString());
        cbCfrEquiv->setItemData(cbCfrEquiv->count() - 1, r.at(3).toString(), kVKeyRole);
    }
    // The blank row is itself selected from VIOLUS, so an empty table does not even return that
    // one.
    if (cbCfrEquiv->count() == 0)  // no federal list at all: the empty entry alone
        cbCfrEquiv->addItem(QString(), QString());
    // RDB$Database supplies the single "No Group" row. Its key "0" sorts as text before "1", which
    // puts it at index 0, where showCurrentChoices falls back to.
    const QList<QVariantList> groups =
        AppDatabase->rows(QStringLiteral("select cast('0' as varchar(2)) as keygroup,\n"
                                         "cast('No Group' as varchar(32)) as GROUPTITLE\n"
                                         "from RDB$Database\n"
                                         "union\n"
                                         "select keygroup, GROUPTITLE\n"
                                         "from VIOLATION_GROUPS\n"
                                         "where grouptitle != 'All Violations'\n"
                                         "order by 1"));
    // Only the titles are loaded, because GROUP1 and GROUP2 store the title and not the group key.
    for (QComboBox* combo : {cbGroup1, cbGroup2})
        for (const QVariantList& r : groups) combo->addItem(r.at(1).toString());
}

bool TdlgCustomViolations::isEditing() const {
    Dataset* ds = dataset();
    return ds && ds->isEditing();
}

// Reads the box, not the field. With nothing chosen the answer is false, so checkFedState treats
// that like Federal.
bool TdlgCustomViolations::isState() const {
    return cbFedState->currentText() == QLatin1String("State");
}

void TdlgCustomViolations::FormShow() {
    TbaseRavloDialog::FormShow();
    showCurrentChoices();
    checkFedState();
}

void TdlgCustomViolations::showCurrentChoices() {
    Dataset* ds = dataset();
    const QString key = fieldText(ds, "FEDEQKEY");
    const QString section = fieldText(ds, "FEDEQUIV");
    int equiv = 0;
    // A stored key alone decides the match; the section is compared only when the key is empty,
    // and then the first entry with that section wins. The search starts at 1 to skip the blank
    // entry, which remains selected when nothing matches.
    for (int i = 1; i < cbCfrEquiv->count(); ++i)
        if (key.isEmpty() ? cbCfrEquiv->itemData(i).toString() == section && !section.isEmpty()
                          : cbCfrEquiv->itemData(i, kVKeyRole).toString() == key) {
            equiv = i;
            break;
        }
    cbCfrEquiv->setCurrentIndex(equiv);
    for (auto [combo, field] : {std::pair{cbGroup1, "GROUP1"}, std::pair{cbGroup2, "GROUP2"}}) {
        // An empty or unknown title shows as "No Group", but the field keeps its value until the
        // user picks an entry.
        const int i = combo->findText(fieldText(ds, field));
        combo->setCurrentIndex(i < 0 ? 0 : i);
    }
}

void TdlgCustomViolations::checkFedState() {
    const bool state = isState();
    lblCfrEquiv->setVisible(state);
    cbCfrEquiv->setVisible(state);
    // Outside edit mode the CFR row is only hidden. While editing, leaving State also clears both
    // equivalent fields, so a federal violation does not keep a federal counterpart.
    if (state || !isEditing())
        return;
    Dataset* ds = dataset();
    ds->setValue(QStringLiteral("FEDEQUIV"), QVariant());
    ds->setValue(QStringLiteral("FEDEQKEY"), QVariant());
    cbCfrEquiv->setCurrentIndex(0);
}

// Section and key are written together so that they name the same violation. The blank entry at
// index 0 has neither and sets both fields to null.
void TdlgCustomViolations::cbCfrEquivChange(int index) {
    if (!isState() || !isEditing() || index < 0)
        return;
    Dataset* ds = dataset();
    const QString section = cbCfrEquiv->itemData(index).toString();
    const QString key = cbCfrEquiv->itemData(index, kVKeyRole).toString();
    ds->setValue(QStringLiteral("FEDEQUIV"), section.isEmpty() ? QVariant() : QVariant(section));
    ds->setValue(QStringLiteral("FEDEQKEY"), key.isEmpty() ? QVariant() : QVariant(key));
}

// "No Group" is stored as null and any other title as its text, which showCurrentChoices turns
// back into the same entry.
void TdlgCustomViolations::groupCloseUp(QComboBox* combo, const char* field, int index) {
    if (!isEditing() || index < 0)
        return;
    const QString title = combo->itemText(index);
    dataset()->setValue(QLatin1String(field),
                        title.compare(QLatin1String("No Group"), Qt::CaseInsensitive) == 0
                            ? QVariant()
                            : QVariant(title));
}

void TdlgCustomViolations::cbGroup1CloseUp(int index) {
    groupCloseUp(cbGroup1, "GROUP1", index);
}

void TdlgCustomViolations::cbGroup2CloseUp(int index) {
    groupCloseUp(cbGroup2, "GROUP2", index);
}

// The base check runs first, but its result is returned only if nothing here refuses. The tests go
// in order, so the user is told of one problem at a time.
bool TdlgCustomViolations::ValidateRecord() {
    const bool inherited = TbaseRavloDialog::ValidateRecord();
    Dataset* ds = dataset();
    if (!ds)
        return inherited;
    const QString fedState = fieldText(ds, "FEDSTATE");
    const QString section1 = fieldText(ds, "SECTION1");
    const QString section2 = fieldText(ds, "SECTION2");
    const bool federal = fedState == QLatin1String("F");
    if (fedState.isEmpty())
        return Refuse(QStringLiteral("Federal/State information required."), cbFedState);
    if (section1.isEmpty())
        return Refuse(QStringLiteral("A primary section # is required."), dbSECTION1);
    Database& db = *ds->database();
    QString message;
    // Only federal numbers go through CheckSectionNumber; a state's own numbering is accepted as
    // typed. The secondary section may stay empty.
    if (federal && !CheckSectionNumber(db, section1, message))
        return Refuse(QStringLiteral("Primary Section #:  ") + message, dbSECTION1);
    if (!section2.isEmpty() && federal && !CheckSectionNumber(db, section2, message))
        return Refuse(QStringLiteral("Secondary Section #:  ") + message, dbSECTION2);
    // An edited violation keeps its key, also when its section changes.
    if (DialogMode == dmAdd)
        ds->setValue(QStringLiteral("VKEY"), MakeViolationKey(db, section1));
    // Set for new and edited records alike, with the time at midnight so that only the day counts.
    // A record refused above keeps its earlier date.
    ds->setValue(QStringLiteral("UPDATE_"), QDateTime(QDate::currentDate(), QTime(0, 0)));
    return inherited;
}
