#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The program's style: the platform's own, except that its standard icons (a
// window frame's menu button, a tool bar's extension arrow, the open and save
// pictures, the message icons) are decoded from their image files once and
// kept, not again for every window that shows them.
class IconKeepingStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Around a new instance of the style named ("fusion", …).
    explicit IconKeepingStyle(const QString& baseName) : QProxyStyle(baseName) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // Puts one in place of the application's style, around that style.
    static void install();

private:
    mutable QHash<int, QIcon> m_icons;
};
