#include "platform/ui/IconKeepingStyle.h"

#include <QApplication>
#include <QWidget>

QIcon IconKeepingStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                     const QWidget* widget) const {
    // An icon asked for with an option may depend on it; only the direction
    // of the text around it changes the others (arrows point the other way).
    if (option)
        return QProxyStyle::standardIcon(icon, option, widget);
    const bool rightToLeft = widget ? widget->isRightToLeft() : QApplication::isRightToLeft();
    const int key = int(icon) * 2 + (rightToLeft ? 1 : 0);
    const auto it = m_icons.constFind(key);
    if (it != m_icons.cend())
        return *it;
    const QIcon made = QProxyStyle::standardIcon(icon, option, widget);
    m_icons.insert(key, made);
    return made;
}

void IconKeepingStyle::install() {
    // The style in use goes when another takes its place: the new one wraps
    // a style of the same name.
    if (!qobject_cast<IconKeepingStyle*>(QApplication::style()))
        QApplication::setStyle(new IconKeepingStyle(QApplication::style()->name()));
}
