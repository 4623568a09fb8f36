/*
 * Gives the Part A windows a country query, a settings lookup and small widget adjustments for
 * digit entry, enabled colouring and lists that open a picker. The functions keep no state of
 * their own. OpensPicker builds on MarksFocus and sends mouse and keyboard through one action, so
 * both report a failure the same way.
 */
#include "review/parta/PartAHelpers.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QWidget>

#include "app/forms/PartWindowPolicy.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/ControlEvents.h"

QString CountryListSql() {
    return QStringLiteral(
        "select ISO_CODE_ALPHA2, COUNTRY_NAME from ISO_COUNTRIES where IS_ACTIVE = 'Y' "
        "order by COMMONLY_USED desc, COUNTRY_NAME");
}

void PaintEnabled(QWidget* w, bool enabled) {
    w->setEnabled(enabled);
    w->setBackgroundRole(enabled ? QPalette::Base : QPalette::Button);
    w->setAutoFillBackground(!enabled);
}

void DigitsOnly(QLineEdit* e, int length) {
    e->setMaxLength(length);
    // A length of 3 gives \d{0,3}, which also accepts an empty entry; the edit owns the validator
    // as its parent.
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(length)), e));
}

QString GeneralSetting(const QString& key, const QString& def) {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    return ini.readString(QStringLiteral("General"), key, def);
}

void MarksFocus(QAbstractScrollArea* list) {
    list->setStyleSheet(QStringLiteral("%1:focus { border: 2px solid palette(highlight); }")
                            .arg(QLatin1String(list->metaObject()->className())));
}

void OpensPicker(QWidget* window, QAbstractScrollArea* list, const std::function<void()>& open) {
    // Opened from the keyboard, it shows when it has the keyboard.
    MarksFocus(list);
    const auto run = [window, open] { runOrShowError(window, open); };
    // Clicks in a scroll area land on its viewport, keys on the area itself, hence two watchers.
    ControlEvents::on(window, list->viewport()).press(run);
    ControlEvents::on(window, list)
        .key(
            [](const QKeyEvent& key) {
                // The keypad's Enter carries KeypadModifier, so it is masked out; Ctrl+Enter still
                // does not open.
                const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
                return mods == Qt::NoModifier &&
                       (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter ||
                        key.key() == Qt::Key_Space);
            },
            run);
}
