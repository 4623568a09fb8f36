#pragma once

#include <functional>

#include "app/forms/TbaseRavloDialog.h"

class QFormLayout;

// What the five personnel and engineering record dialogs share: a form
// layout in the client area and the warning that refuses a save.
class TdlgCtfrBase : public TbaseRavloDialog {
    Q_OBJECT
public:
    TdlgCtfrBase(QWidget* owner, const char* formName, const QString& caption, int helpContext);

    // How refusals of these dialogs reach the user (a warning box titled
    // "Warning"; tests replace it). Warn forwards to it.
    static std::function<void(QWidget* dialog, const QString& text)>& WarnHook();

protected:
    // The dialog dataset's text of a field, trimmed.
    QString FieldText(const QString& field) const;

    QFormLayout* Form;
};
