#include "Gallery.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace Gallery {

QString shotsFolder() { return qEnvironmentVariable("RAVLO_SHOTS"); }

QString picturePath(const QString& fileName) {
    static QTemporaryDir scratch;
    QString folder = shotsFolder();
    if (folder.isEmpty())
        folder = scratch.path();
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

QStringList watchMessageBoxes(const std::function<void()>& open) {
    QStringList texts;
    // Modal boxes run their own event loop, so a timer sees them while open()
    // is still inside exec().
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&texts] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            texts << box->text();
            box->done(QMessageBox::Cancel);
        }
    });
    timer.start();
    open();
    QApplication::processEvents();
    timer.stop();
    return texts;
}

void check(QWidget* window, const QString& className, const QString& expectedCaption) {
    QVERIFY2(window, qPrintable(className + QStringLiteral(": the window did not open")));
    if (!window->isVisible()) window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window) || QGuiApplication::platformName() == QLatin1String("offscreen"));
    QApplication::processEvents();
    if (!expectedCaption.isNull()) QCOMPARE(window->windowTitle(), expectedCaption);
    const QString folder = shotsFolder();
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(className + QStringLiteral(".png"));
    QVERIFY2(window->grab().save(file), qPrintable(QStringLiteral("cannot save ") + file));
}

void row(const QString& className, const QString& expectedCaption, const std::function<QWidget*()>& open) {
    QPointer<QWidget> window;
    const QStringList boxes = watchMessageBoxes([&] { window = open(); });
    QVERIFY2(boxes.isEmpty(), qPrintable(className + QStringLiteral(" showed: ") + boxes.join(QStringLiteral(" | "))));
    check(window, className, expectedCaption);
}

}  // namespace Gallery
