#include <QAbstractButton>
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "SampleWorksheets.h"
#include "TypingKept.h"
#include "Walk.h"
#include "WindowExits.h"
#include "WindowWalk.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "review/window/TfrmMdiReview.h"

// Typing kept: every window that keeps what is typed into it (the review
// window with its parts, the worksheets) gets a valid value in every editable
// control, is closed one way, and opened again: every value is stored. Runs
// are windows times ways. A record dialog is not walked here: its Cancel drops
// the typing by design and its OK is its save (the exits nets check both).
class TestWalkTyping : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typing_data();
    void typing();
    void cleanupTestCase();

private:
    std::unique_ptr<WindowExits::Shell> m_shell;
    Walk::Faults m_faults;
    Walk::Figures m_figures;
};

namespace {

// The ways a window closes, as a user closes it.
enum class Close { Button, Escape, TitleBar, Command, Review, Quit };

QString closeName(Close way) {
    switch (way) {
        case Close::Button:
            return QStringLiteral("its close button");
        case Close::Escape:
            return QStringLiteral("Esc");
        case Close::TitleBar:
            return QStringLiteral("the title bar's close");
        case Close::Command:
            return QStringLiteral("its close command");
        case Close::Review:
            return QStringLiteral("closing its review");
        case Close::Quit:
            return QStringLiteral("quitting the program");
    }
    return {};
}

// What a row walks: the review window (a review, no worksheet command) or a
// worksheet the review window's command opens.
struct Target {
    QString revKey;
    QString command;  // empty: the review window and its parts
};

}  // namespace

void TestWalkTyping::initTestCase() {
    m_shell = std::make_unique<WindowExits::Shell>();
    IniFile(ProgramFolder::file(QStringLiteral("Ravlo.ini")))
        .writeString(QStringLiteral("General"), QStringLiteral("CHR_ADDR"),
                     QStringLiteral("'.,#-/&"));
}

void TestWalkTyping::cleanupTestCase() {
    m_figures.print("typing kept");
    m_faults.verify();
    m_shell.reset();
}

void TestWalkTyping::typing_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("way");
    // The review window on the sample reviews that hold every part window
    // between them, each part on the first review that shows it.
    QStringList parts;
    for (const WindowWalk::SampleReview& r : WindowWalk::sampleReviews(m_shell->db())) {
        if (r.type == u"Z")
            continue;
        QWidget* review = nullptr;
        WindowWalk::catchWindows([&] { review = m_shell->openReview(r.revKey); }, [](QWidget*) {});
        bool adds = false;
        WindowWalk::forEachPart(review, [&](const QString&, QWidget* part) {
            const QString cls = part ? Walk::classOf(part) : QString();
            if (part && !parts.contains(cls)) {
                parts << cls;
                adds = true;
            }
        });
        if (!adds)
            continue;
        for (Close way : {Close::Escape, Close::TitleBar, Close::Command, Close::Quit})
            QTest::addRow("review %s / %s", qPrintable(r.type), qPrintable(closeName(way)))
                << r.revKey << QString() << int(way);
    }
    m_shell->closeReview();
    // Each worksheet the review window opens, on the sample review that fills it.
    using namespace SampleWorksheets;
    for (const ReviewWorksheetCommand& c : kReviewWorksheetCommands)
        for (const Sheet* sheet : {&kDrug, &kDQ, &kHours, &kHHG, &kAccident, &kHM})
            if (qstrcmp(sheet->cls, c.worksheetClass) == 0)
                for (Close way : {Close::Button, Close::Escape, Close::TitleBar, Close::Command,
                                  Close::Review, Close::Quit})
                    QTest::addRow("%s / %s", c.worksheetClass, qPrintable(closeName(way)))
                        << sheet->revKey << QString::fromLatin1(c.action) << int(way);
    // The other windows the review window's commands open beside it (the
    // notes, the lists), on the sample review whose window offers the most
    // commands.
    const QString revKey = Walk::busiestReview(*m_shell);
    QStringList sheets;
    for (const ReviewWorksheetCommand& c : kReviewWorksheetCommands)
        sheets << QString::fromLatin1(c.action);
    for (QAction* a : frmMdiReview->actions()) {
        const QString command = a->objectName();
        if (!a->isEnabled() || sheets.contains(command) || WindowWalk::leavesWindow(command) ||
            Walk::isEditCommand(a))
            continue;
        Walk::Walker::activate(frmMdiReview);
        const WindowWalk::Caught caught =
            WindowWalk::catchWindows([a] { a->trigger(); }, [](QWidget*) {});
        QWidget* opened = nullptr;
        for (const QPointer<QWidget>& w : caught.mdiChildren)
            if (w && w != frmMdiReview)
                opened = w;
        if (!opened)
            continue;
        const QString cls = Walk::classOf(opened);
        WindowExits::closeAnswering(opened);
        for (Close way : {Close::Button, Close::Escape, Close::TitleBar, Close::Command,
                          Close::Review, Close::Quit})
            QTest::addRow("%s / %s", qPrintable(cls), qPrintable(closeName(way)))
                << revKey << command << int(way);
    }
    m_shell->closeReview();
}

void TestWalkTyping::typing() {
    QFETCH(QString, revKey);
    QFETCH(QString, command);
    QFETCH(int, way);
    WindowExits::Shell& shell = *m_shell;
    Walk::Typist typist(m_faults, m_figures);
    // Opens the review (and the worksheet) as a user does; the windows
    // typed into, by the name their faults file under.
    const auto open = [&]() -> QList<QPair<QString, QPointer<QWidget>>> {
        QList<QPair<QString, QPointer<QWidget>>> windows;
        QApplication::setActiveWindow(&shell.main());
        QWidget* review = nullptr;
        WindowWalk::catchWindows([&] { review = shell.openReview(revKey); }, [](QWidget*) {});
        QApplication::setActiveWindow(&shell.main());
        if (!review)
            return windows;
        if (command.isEmpty()) {
            WindowWalk::forEachPart(review, [&](const QString&, QWidget* part) {
                if (part)
                    windows << qMakePair(Walk::classOf(part), QPointer<QWidget>(part));
            });
            return windows;
        }
        QAction* a = frmMdiReview->action(command);
        if (!a || !a->isEnabled())
            return windows;
        const WindowWalk::Caught caught =
            WindowWalk::catchWindows([a] { a->trigger(); }, [](QWidget*) {});
        // The newest copy: a review may show an old one beside it.
        for (const QPointer<QWidget>& w : caught.mdiChildren)
            if (w) {
                Walk::Walker::activate(w);
                WindowWalk::chooseFirst(w);
                windows = {qMakePair(Walk::classOf(w), w)};
            }
        return windows;
    };
    const auto windows = open();
    QVERIFY2(!windows.isEmpty(), "the window did not open");
    QList<QList<Walk::Typed>> typed;
    for (const auto& [name, w] : windows)
        typed << (w ? typist.typeAll(name, w) : QList<Walk::Typed>());
    for (QList<Walk::Typed>& t : typed) Walk::Typist::settle(t);
    typist.messages().take();
    // Closed one way.
    const QPointer<QWidget> window =
        command.isEmpty() ? QPointer<QWidget>(frmMdiReview) : windows.first().second;
    QVERIFY(window);
    QMdiSubWindow* frame = Walk::Walker::frameOf(window);
    const Close how = Close(way);
    QPushButton* closeButton = nullptr;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (!closeButton && b->isVisible() && WindowWalk::leavesWindow(b->text()) &&
            Walk::nameIn(b, window) == b->objectName())
            closeButton = b;
    QAction* closeCommand = nullptr;
    for (QAction* a : window->findChildren<QAction*>())
        if (!closeCommand && a->isEnabled() &&
            (a->objectName() == u"acExit" || a->objectName() == u"acClose" ||
             a->objectName() == u"acCloseReview"))
            closeCommand = a;
    if ((how == Close::Button && !closeButton) || (how == Close::Command && !closeCommand)) {
        for (const auto& [n, w] : windows)
            if (w && !command.isEmpty())
                WindowExits::closeAnswering(w);
        shell.closeReview();
        QSKIP("the window has no close button or command");
    }
    ++m_figures.closes;
    // A window that asks before it goes (the worksheet's violations to
    // synchronise) is answered OK, as a user closing it does.
    const auto confirm = [](QWidget* w) {
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() &&
                (b->objectName().compare(u"btnOk", Qt::CaseInsensitive) == 0 ||
                 b->text().remove(u'&') == u"OK")) {
                b->click();
                return;
            }
    };
    const auto close = [&] {
        switch (how) {
            case Close::Button:
                QTest::mouseClick(closeButton, Qt::LeftButton);
                break;
            case Close::Escape:
                Walk::Walker::activate(window);
                QTest::keyClick(
                    QApplication::focusWidget() ? QApplication::focusWidget() : window.data(),
                    Qt::Key_Escape);
                break;
            case Close::TitleBar:
                if (frame)
                    frame->close();
                break;
            case Close::Command:
                closeCommand->trigger();
                break;
            case Close::Review:
                if (frmMdiReview)
                    frmMdiReview->close();
                break;
            case Close::Quit:
                shell.main().close();
                break;
        }
    };
    // A question whether to go on closing (or quitting) is answered Yes, any
    // other No: the user closes the window.
    const auto goOn = [](const QString& text) {
        return text.contains(QLatin1String("Close"), Qt::CaseInsensitive) ||
               text.contains(QLatin1String("Exit"), Qt::CaseInsensitive) ||
               text.contains(QLatin1String("quit"), Qt::CaseInsensitive);
    };
    typist.messages().paused = true;
    const WindowWalk::Caught closing = WindowWalk::catchWindows(close, confirm, goOn);
    typist.messages().paused = false;
    if (how == Close::Quit) {
        // The program ends: what its close left open goes with the process,
        // closed by nobody. It starts again on the same database.
        QVERIFY2(!shell.main().isVisible(), "the program did not quit");
        for (QMdiSubWindow* s : shell.main().mdiArea()->subWindowList())
            if (s->widget() && !s->widget()->inherits("TfrmStartPage"))
                delete s;
        shell.main().show();
        QApplication::setActiveWindow(&shell.main());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QStringList told = typist.messages().take();
    for (const QString& s : closing.seen) told << s;
    const QString name = windows.first().first;
    // The window must have gone; one its review's close leaves open is an
    // owned window that does not close with it (its typing is not yet
    // stored, nor lost).
    if (window && window->isVisible() && how != Close::Quit) {
        m_faults.add(command.isEmpty() ? QStringLiteral("TfrmMdiReview") : name, Walk::kTyping,
                     QStringLiteral("closing by ") + closeName(how),
                     QStringLiteral("the window stays open when closed by %1 (%2)")
                         .arg(closeName(how), told.join(QStringLiteral(" / ")).left(200)));
        for (QMdiSubWindow* s : shell.main().mdiArea()->subWindowList())
            if (s->widget() && Walk::classOf(s->widget()) == name)
                WindowExits::closeAnswering(s->widget());
        shell.closeReview();
        return;
    }
    // Whatever stays open goes, then the window opens again and shows what
    // was stored.
    if (!command.isEmpty())
        for (QMdiSubWindow* s : shell.main().mdiArea()->subWindowList())
            if (s->widget() && Walk::classOf(s->widget()) == name)
                WindowExits::closeAnswering(s->widget());
    shell.closeReview();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    typist.messages().take();
    const auto again = open();
    QVERIFY2(again.size() == windows.size(), "the window did not open again");
    for (int i = 0; i < again.size(); ++i)
        if (again.at(i).second)
            typist.compare(again.at(i).first, again.at(i).second, typed.at(i), closeName(how));
    if (!command.isEmpty())
        for (QMdiSubWindow* s : shell.main().mdiArea()->subWindowList())
            if (s->widget() && Walk::classOf(s->widget()) == name)
                WindowExits::closeAnswering(s->widget());
    shell.closeReview();
    typist.messages().take();
}

QTEST_MAIN(TestWalkTyping)
#include "tst_walktyping.moc"
