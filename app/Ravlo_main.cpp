// The program block. The full start sequence lives in the application shell.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RAVLO"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("RAVLO"));
    w.resize(1024, 768);
    w.show();
    return app.exec();
}
