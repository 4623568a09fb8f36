#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "Walk.h"
#include "WindowExits.h"
#include "WindowWalk.h"
#include "app/shell/TfrmRavlo.h"
#include "review/window/TfrmMdiReview.h"

// Ownership: every window the review window's commands open for the review
// (worksheets, lists, notes) and every part window closes when the review
// closes, each through its own close (a worksheet synchronises as when closed
// by hand); a second press of a command brings its window to the front
// instead of opening a second copy, also after the review was closed and
// opened again.
class TestWalkOwnership : public QObject {
    Q_OBJECT
private slots:
    void ownership();
};

namespace {

// Notes whether a window was asked to close (its own close ran).
class CloseSpy : public QObject {
public:
    QSet<QObject*> closed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            closed.insert(watched);
        return false;
    }
};

QList<QWidget*> childrenOf(QMdiArea* area, const QString& cls) {
    QList<QWidget*> found;
    for (QMdiSubWindow* s : area->subWindowList())
        if (s->widget() && Walk::classOf(s->widget()) == cls)
            found << s->widget();
    return found;
}

}  // namespace

void TestWalkOwnership::ownership() {
    WindowExits::Shell shell;
    Walk::Faults faults;
    Walk::Figures figures;
    QMdiArea* area = shell.main().mdiArea();
    const auto open = [&shell](const QString& revKey) -> TfrmMdiReview* {
        QApplication::setActiveWindow(&shell.main());
        WindowWalk::catchWindows([&] { shell.openReview(revKey); }, [](QWidget*) {});
        QApplication::setActiveWindow(&shell.main());
        return frmMdiReview;
    };
    const QString revKey = Walk::busiestReview(shell);
    TfrmMdiReview* review = frmMdiReview;
    QVERIFY(review);
    const QString name = QStringLiteral("TfrmMdiReview");
    faults.walked(name, Walk::kOwnership);
    CloseSpy spy;
    QList<QPair<QString, QPointer<QWidget>>> owned;  // the command and the window it opened
    for (QWidget* part : review->findChildren<QWidget*>())
        if (part->inherits("TbasePartForm") && part->parentWidget() &&
            !part->parentWidget()->inherits("TbasePartForm"))
            owned << qMakePair(QStringLiteral("its tab"), QPointer<QWidget>(part));
    QStringList opening;  // the commands that open a window of the review
    for (QAction* a : review->actions()) {
        const QString command = a->objectName();
        if (!a->isEnabled() || WindowWalk::leavesWindow(command) || Walk::isEditCommand(a))
            continue;
        Walk::Walker::activate(review);
        const WindowWalk::Caught first =
            WindowWalk::catchWindows([a] { a->trigger(); }, [](QWidget*) {});
        ++figures.commands;
        QWidget* opened = nullptr;
        for (const QPointer<QWidget>& w : first.mdiChildren)
            if (w && w != review)
                opened = w;
        if (!opened)
            continue;
        opening << command;
        figures.windows.insert(Walk::classOf(opened));
        opened->installEventFilter(&spy);
        owned << qMakePair(command, QPointer<QWidget>(opened));
        // Pressed again with the review in front: the same window comes to
        // the front, no second copy.
        Walk::Walker::activate(review);
        const WindowWalk::Caught again =
            WindowWalk::catchWindows([a] { a->trigger(); }, [](QWidget*) {});
        ++figures.commands;
        QWidget* second = nullptr;
        for (const QPointer<QWidget>& w : again.mdiChildren)
            if (w && w != review && w != opened)
                second = w;
        if (second && childrenOf(area, Walk::classOf(second)).size() > 1) {
            faults.add(name, Walk::kOwnership, command,
                       QStringLiteral("%1 pressed again opens a second %2")
                           .arg(command, Walk::classOf(second)));
            second->installEventFilter(&spy);
            owned << qMakePair(command, QPointer<QWidget>(second));
        } else if (area->currentSubWindow() != Walk::Walker::frameOf(opened)) {
            faults.add(name, Walk::kOwnership, command,
                       QStringLiteral("%1 pressed again leaves %2 behind the review window")
                           .arg(command, Walk::classOf(opened)));
        }
    }
    // The review closes: everything it owns closes with it, by its own close.
    QPointer<TfrmMdiReview> closing = review;
    WindowWalk::catchWindows([&] { WindowExits::closeAnswering(review); }, [](QWidget*) {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!closing, "the review window did not close");
    for (const auto& [command, w] : owned) {
        ++figures.closes;
        if (w && w->isVisible())
            faults.add(name, Walk::kOwnership, command + QStringLiteral(" with the review"),
                       QStringLiteral("%1 (opened by %2) stays open when its review closes")
                           .arg(Walk::classOf(w), command));
        else if (w && command != u"its tab" && !spy.closed.contains(w))
            faults.add(name, Walk::kOwnership, command + QStringLiteral(" with the review"),
                       QStringLiteral("%1 (opened by %2) is hidden, not closed, with its review")
                           .arg(Walk::classOf(w), command));
    }
    // Opened again: one copy of each window.
    review = open(revKey);
    QVERIFY(review);
    for (const QString& command : std::as_const(opening)) {
        QAction* a = review->action(command);
        if (!a || !a->isEnabled())
            continue;
        Walk::Walker::activate(review);
        const WindowWalk::Caught caught =
            WindowWalk::catchWindows([a] { a->trigger(); }, [](QWidget*) {});
        for (const QPointer<QWidget>& w : caught.mdiChildren)
            if (w && childrenOf(area, Walk::classOf(w)).size() > 1)
                faults.add(name, Walk::kOwnership, command + QStringLiteral(" again"),
                           QStringLiteral("after the review was closed and opened again, %1 "
                                          "shows a second %2")
                               .arg(command, Walk::classOf(w)));
    }
    // What is left goes.
    QList<QPointer<QWidget>> left;
    for (QMdiSubWindow* s : area->subWindowList())
        if (s->widget() && !s->widget()->inherits("TfrmStartPage") && s->widget() != frmMdiReview)
            left << s->widget();
    for (const QPointer<QWidget>& w : left)
        if (w)
            WindowExits::closeAnswering(w);
    shell.closeReview();
    figures.print("ownership");
    faults.verify();
}

QTEST_MAIN(TestWalkOwnership)
#include "tst_walkownership.moc"
