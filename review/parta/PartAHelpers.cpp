#include "review/parta/PartAHelpers.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QWidget>

#include "platform/db/Dataset.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/FieldLink.h"

QString CountryListSql() {
    return QStringLiteral(
        "select ISO_CODE_ALPHA2, COUNTRY_NAME from ISO_COUNTRIES where IS_ACTIVE = 'Y' "
        "order by COMMONLY_USED desc, COUNTRY_NAME");
}

bool runOrShowError(QWidget* owner, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const RavloError& e) {
        FieldLink::showError(owner, e);
    } catch (const std::exception& e) {
        FieldLink::showError(owner, RavloError(QString::fromUtf8(e.what())));
    }
    return false;
}

bool PostOrKeep(Dataset& ds, QWidget* owner) {
    if (!ds.isEditing())
        return true;
    try {
        ds.post();
        return true;
    } catch (const RavloError& e) {
        FieldLink::showError(owner, e);
        return false;
    }
}

void SetHelpContextTree(QWidget* control, int helpContext) {
    if (!control)
        return;
    // A date field and the editor inside it, which has the keyboard focus,
    // take the topic on entering dates.
    const auto inDateField = [control](QWidget* w) {
        for (; w; w = w == control ? nullptr : w->parentWidget())
            if (qobject_cast<DbDateEdit*>(w))
                return true;
        return false;
    };
    control->setProperty("HelpContext", inDateField(control) ? 23 : helpContext);
    for (QWidget* w : control->findChildren<QWidget*>())
        w->setProperty("HelpContext", inDateField(w) ? 23 : helpContext);
}

void PaintEnabled(QWidget* w, bool enabled) {
    w->setEnabled(enabled);
    w->setBackgroundRole(enabled ? QPalette::Base : QPalette::Button);
    w->setAutoFillBackground(!enabled);
}

void DigitsOnly(QLineEdit* e, int length) {
    e->setMaxLength(length);
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(length)), e));
}

QString GeneralSetting(const QString& key, const QString& def) {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    return ini.readString(QStringLiteral("General"), key, def);
}

void OpensPicker(QWidget* window, QAbstractScrollArea* list, const std::function<void()>& open) {
    const auto run = [window, open] { runOrShowError(window, open); };
    ControlEvents::on(window, list->viewport()).press(run);
    ControlEvents::on(window, list)
        .key(
            [](const QKeyEvent& key) {
                const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
                return mods == Qt::NoModifier &&
                       (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter ||
                        key.key() == Qt::Key_Space);
            },
            run);
}
