#include <QTest>

#include "Walk.h"
#include "WindowExits.h"
#include "WindowWalk.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"

// The review window on a sample review of every review type, and every part
// window it shows on its tabs, page by page: Tab, the focus mark, the keys and
// the control each part opens in.
class TestWalkParts : public QObject {
    Q_OBJECT
private slots:
    void parts();
};

void TestWalkParts::parts() {
    WindowExits::Shell shell;
    // The sample streets hold signs that the investigator's settings allow.
    IniFile(ProgramFolder::file(QStringLiteral("Ravlo.ini")))
        .writeString(QStringLiteral("General"), QStringLiteral("CHR_ADDR"),
                     QStringLiteral("'.,#-/&"));
    Walk::Faults faults;
    Walk::Figures figures;
    Walk::Walker walker(faults, figures);
    QStringList missing;
    const QList<WindowWalk::SampleReview> reviews = WindowWalk::sampleReviews(shell.db(), &missing);
    if (!missing.isEmpty())
        qInfo("review types without a sample review: %s", qPrintable(missing.join(", ")));
    for (const WindowWalk::SampleReview& r : reviews) {
        // A review without a type opens on the wizard that gives it one (the
        // wizard is walked from its own command), not on its parts.
        if (r.type == u"Z")
            continue;
        QApplication::setActiveWindow(&shell.main());
        QWidget* review = nullptr;
        WindowWalk::catchWindows([&] { review = shell.openReview(r.revKey); }, [](QWidget*) {});
        QVERIFY2(review, qPrintable(r.type + u' ' + r.revKey));
        // The program's window is active again once the opening's progress
        // window has gone, as the window system makes it.
        QApplication::setActiveWindow(&shell.main());
        WindowWalk::forEachPart(review, [&](const QString&, QWidget* part) {
            if (!part)
                return;
            const QString name = QString::fromLatin1(part->metaObject()->className());
            walker.walkWindow(name, part);
        });
        shell.closeReview();
    }
    figures.print("the part windows");
    faults.verify();
}

QTEST_MAIN(TestWalkParts)
#include "tst_walkparts.moc"
