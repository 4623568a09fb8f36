/*
 * Sets up name, title, help context and form layout for the derived dialogs, and sends their
 * warnings through one replaceable function.
 */
#include "review/ctfr/TdlgCtfrBase.h"

#include <QFormLayout>
#include <QMessageBox>

#include "platform/db/Dataset.h"

TdlgCtfrBase::TdlgCtfrBase(QWidget* owner, const char* formName, const QString& caption,
                           int helpContext)
    : TbaseRavloDialog(owner) {
    setObjectName(QLatin1String(formName));
    setWindowTitle(caption);
    setProperty("HelpContext", helpContext);
    // Looks the hook up at each warning, so replacing it also affects dialogs already created.
    Form = new QFormLayout(ClientArea);
    // Every personnel and engineering dialog warns through the one shared hook.
    Warn = [this](const QString& text) { WarnHook()(this, text); };
}

std::function<void(QWidget*, const QString&)>& TdlgCtfrBase::WarnHook() {
    static std::function<void(QWidget*, const QString&)> hook = [](QWidget* w, const QString& t) {
        QMessageBox::warning(w, QStringLiteral("Warning"), t);
    };
    return hook;
}

QString TdlgCtfrBase::FieldText(const QString& field) const {
    // No dataset, or no such field, reads as empty text.
    Dataset* ds = dataset();
    const Field* f = ds ? ds->findField(field) : nullptr;
    return f ? f->asString().trimmed() : QString();
}
