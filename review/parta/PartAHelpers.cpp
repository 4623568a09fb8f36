#include "review/parta/PartAHelpers.h"

#include <QWidget>

#include "platform/db/Dataset.h"
#include "platform/io/RavloError.h"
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
