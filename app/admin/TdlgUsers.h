#pragma once

#include <functional>

#include "app/forms/TbaseRavloDialog.h"

class QLineEdit;
class DbEdit;

// A user of the program. The stored password is never shown: the password
// edit takes a new password, which is stored as a salted hash once it
// matches its confirmation. The built-in user cannot be changed.
class TdlgUsers : public TbaseRavloDialog {
    Q_OBJECT
public:
    explicit TdlgUsers(QWidget* owner);

    // How a refusal reaches the user (a warning box); tests replace it.
    std::function<void(const QString& text)> ShowWarning;

protected:
    bool ValidateRecord() override;
    void FormShow() override;

private:
    void PasswordChange();
    void AfterAddAnother();
    bool Refuse(const QString& text, QWidget* focus);
    QString m_oldSiCode;
    DbEdit *dbSICODE, *dbLNAME, *dbFNAME;
    QLineEdit* edPassword;
    QLineEdit* edConfirm;
};

// The code of the built-in user, which can be neither changed nor deleted.
inline constexpr char kBuiltInUser[] = "US0999";
