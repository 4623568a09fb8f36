/*
 * Edits a user's code and name through data-bound edits, while the password passes through two
 * plain edits that never show the stored value. FormShow remembers the code the record came with,
 * PasswordChange opens the confirmation edit as soon as something is typed, and ValidateRecord
 * checks everything before it puts the hash into the record. AfterAddAnother resets this state
 * when the dialog goes on to a further new user.
 */
#include "app/admin/TdlgUsers.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "app/admin/AdminDialogRows.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "app/rules/FieldChecks.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbEdit.h"

TdlgUsers::TdlgUsers(QWidget* owner) : TbaseRavloDialog(owner) {
    setObjectName(QStringLiteral("dlgUsers"));
    setWindowTitle(QStringLiteral("User"));
    setProperty("HelpContext", 273);
    ShowWarning = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };

    auto* layout = new QVBoxLayout(ClientArea);
    auto* gbIdentity = new QGroupBox(QStringLiteral("Identity "), ClientArea);
    gbIdentity->setObjectName(QStringLiteral("gbIdentity"));
    auto* identity = new QFormLayout(gbIdentity);
    auto bound = [this, gbIdentity](const char* name, const char* field) {
        auto* e = new DbEdit(gbIdentity);
        e->setObjectName(QLatin1String(name));
        e->setDataSource(DialogDatasource);
        e->setDataField(QLatin1String(field));
        return e;
    };
    dbSICODE = bound("dbSICODE", "SICODE");
    dbLNAME = bound("dbLNAME", "LNAME");
    dbFNAME = bound("dbFNAME", "FNAME");
    for (DbEdit* e : {dbSICODE, dbLNAME, dbFNAME}) e->setMinimumWidth(RecordEditWidth(e));
    identity->addRow(QStringLiteral("SI Code"), dbSICODE);
    identity->addRow(QStringLiteral("Name (Last)"), dbLNAME);
    identity->addRow(QStringLiteral("(First)"), dbFNAME);
    layout->addWidget(gbIdentity);

    auto* gbPassword = new QGroupBox(QStringLiteral("Set Password "), ClientArea);
    gbPassword->setObjectName(QStringLiteral("gbPassword"));
    auto* password = new QFormLayout(gbPassword);
    edPassword = new QLineEdit(gbPassword);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edConfirm = new QLineEdit(gbPassword);
    edConfirm->setObjectName(QStringLiteral("edConfirm"));
    for (QLineEdit* e : {edPassword, edConfirm}) e->setEchoMode(QLineEdit::Password);
    // ValidateRecord takes the enabled state as the sign that a confirmation is due, so it must
    // stay in step with the password edit; PasswordChange sees to that.
    edConfirm->setEnabled(false);
    password->addRow(QStringLiteral("Password"), edPassword);
    password->addRow(QStringLiteral("Confirm"), edConfirm);
    layout->addWidget(gbPassword);

    setTabOrder(dbSICODE, dbLNAME);
    setTabOrder(dbLNAME, dbFNAME);
    setTabOrder(dbFNAME, edPassword);
    setTabOrder(edPassword, edConfirm);
    connect(edPassword, &QLineEdit::textChanged, this, &TdlgUsers::PasswordChange);
    // After the base handler: a saved row was followed by a new, empty one.
    connect(acAdd, &QAction::triggered, this, &TdlgUsers::AfterAddAnother);
}

void TdlgUsers::FormShow() {
    TbaseRavloDialog::FormShow();
    Dataset* ds = dataset();
    // ValidateRecord compares with this to tell an unchanged code from a new one.
    m_oldSiCode = ds ? ds->fieldByName(QStringLiteral("SICODE"))->asString() : QString();
    if (m_oldSiCode == QLatin1String(kBuiltInUser))
        for (QWidget* w : std::initializer_list<QWidget*>{dbSICODE, dbLNAME, dbFNAME, edPassword})
            w->setEnabled(false);
    SetControlColor(edConfirm, InfoBackground());
    FocusFirstField({dbSICODE, dbLNAME, dbFNAME, edPassword});
}

void TdlgUsers::PasswordChange() {
    // The password edit starts empty: anything typed is a new password.
    const bool changed = !edPassword->text().isEmpty();
    // Emptying the password disables the confirmation again; text left in it no longer counts.
    edConfirm->setEnabled(changed);
    SetControlColor(edConfirm, changed ? palette().color(QPalette::Base) : InfoBackground());
}

// Returns false in every case, so that ValidateRecord can warn, move the focus and refuse in a
// single statement.
bool TdlgUsers::Refuse(const QString& text, QWidget* focus) {
    ShowWarning(text);
    focus->setFocus();
    return false;
}

// The first failed check ends the validation, so the user gets one warning at a time. PASSWRD is
// set only after all checks have passed.
bool TdlgUsers::ValidateRecord() {
    Dataset* ds = dataset();
    if (!ds)
        return true;
    Database& db = ds->database() ? *ds->database() : *AppDatabase;
    const QString code = ds->fieldByName(QStringLiteral("SICODE"))->asString();
    if (code.isEmpty())
        return Refuse(QStringLiteral("SI Code required for each user."), dbSICODE);
    // The code is checked before it is looked up.
    if (!IsValidSiCode(db, code))
        return Refuse(QStringLiteral("SI Code is invalid"), dbSICODE);
    // An edited user who keeps the code would be counted as a duplicate of the own row, so the
    // count runs only for a new user or a changed code. Changing "A1" to "B2" looks for "B2" and
    // refuses when one row or more has it.
    if ((DialogMode == dmAdd || code != m_oldSiCode) &&
        db.value(QStringLiteral("select Count(sicode) as Num from SiLog where sicode = :SICODE"),
                 {{QStringLiteral("SICODE"), code}})
                .toLongLong() > 0)
        return Refuse(QStringLiteral("SI Code ") + code + QStringLiteral(" already exists."),
                      dbSICODE);
    if (edConfirm->isEnabled() && edConfirm->text() != edPassword->text())
        return Refuse(QStringLiteral("Password Confirmation does not match password"), edConfirm);
    // An empty edit means no new password: PASSWRD keeps what it holds.
    if (!edPassword->text().isEmpty())
        ds->fieldByName(QStringLiteral("PASSWRD"))->setValue(HashPassword(edPassword->text()));
    return true;
}

void TdlgUsers::AfterAddAnother() {
    Dataset* ds = dataset();
    // Only a fresh row in insert state resets the edits. A SICODE that has a value belongs to a
    // user still being entered, whose typed password must stay.
    if (!ds || ds->state() != Dataset::State::Insert ||
        !ds->fieldByName(QStringLiteral("SICODE"))->isNull())
        return;
    m_oldSiCode.clear();
    // This also fires PasswordChange, which disables the confirmation for the next user.
    edPassword->clear();
    edConfirm->clear();
}
