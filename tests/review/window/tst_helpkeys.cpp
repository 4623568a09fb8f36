#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "ReviewSession.h"
#include "app/services/THtmlHelp.h"
#include "app/shell/RavloGlobals.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/HelpWindow.h"
#include "platform/ui/DbDateEdit.h"
#include "review/parta/TfrmRevPartA.h"
#include "review/partb/TfrmPartB.h"
#include "review/wizard/TwizStartNewReview.h"

// F1 in the program's windows: the help connection watches the keys of the
// whole program, so a modal dialog and a part window inside the review show
// the topic of the control's own help context.
class TestHelpKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void f1InModalWizard();
    void f1InPartWindow_data();
    void f1InPartWindow();

private:
    std::unique_ptr<ReviewSession> m_s;
    std::unique_ptr<THtmlHelp> m_help;
    QStringList m_notices;
};

void TestHelpKeys::initTestCase() {
    m_s = std::make_unique<ReviewSession>();
    const QString shipped = QStringLiteral(RAVLO_TEST_DATA_DIR "/../../resources/help");
    const QString help = ProgramFolder::file(QStringLiteral("Help"));
    QDir().mkpath(help);
    for (const QString& name : QDir(shipped).entryList({"*.htm", "*.css"}, QDir::Files))
        QVERIFY(QFile::copy(shipped + "/" + name, help + "/" + name));
    QVERIFY(QFile::copy(shipped + "/HelpIds.dat", ProgramFolder::file("HelpIds.dat")));
    m_help = std::make_unique<THtmlHelp>();
    m_help->Notify = [this](const QString& title, const QString& text) {
        m_notices << title + "|" + text;
    };
    QVERIFY(m_help->isConnected());
}

void TestHelpKeys::cleanupTestCase() {
    m_help.reset();
    m_s.reset();
}

void TestHelpKeys::f1InModalWizard() {
    QPointer<TwizStartNewReview> wizard = new TwizStartNewReview(nullptr);
    wizard->UserCode = QStringLiteral("ZZ0000");
    wizard->PrepareNewReview();
    QString topic;
    QWidget* heldBy = nullptr;
    bool shown = false;
    QTimer::singleShot(0, this, [&] {
        QVERIFY(QApplication::activeModalWidget() == wizard.data());
        QTest::keyClick(wizard->rbFromScratch, Qt::Key_F1);
        if (HelpWindow* w = m_help->window()) {
            topic = w->currentTopic();
            heldBy = w->parentWidget();
            shown = w->isVisible();
        }
        wizard->acCancelExecute();
    });
    wizard->ShowModal();
    QCOMPARE(topic, QString("NewReview.htm"));
    QVERIFY(shown);
    // While the wizard runs the help is its window, so the wizard's modality
    // does not block it; afterwards it stays open on its own.
    QCOMPARE(heldBy, static_cast<QWidget*>(wizard.data()));
    QVERIFY(m_help->window());
    QCOMPARE(m_help->window()->parentWidget(), nullptr);
    QTRY_VERIFY(m_help->window()->isVisible());
    QVERIFY(m_notices.isEmpty());
    delete wizard.data();
    m_help->HelpHandler(THtmlHelp::HELP_QUIT, {});
}

void TestHelpKeys::f1InPartWindow_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("dateControl");
    QTest::newRow("Part A, Misc, compliance review") << "PartA"
                                                     << "S44X63ZZ000AA"
                                                     << "tsMisc"
                                                     << "PartA.htm"
                                                     << "misc" << false;
    // A date field has a topic of its own, which comes before its page's.
    QTest::newRow("Part A, Misc, a date") << "PartA"
                                          << "S44X63ZZ000AA"
                                          << "tsMisc"
                                          << "DateEntry.htm"
                                          << "" << true;
    QTest::newRow("Part A, Identification, safety audit") << "PartA"
                                                          << "S44X61ZZ000AA"
                                                          << "tsIdentification"
                                                          << "PartA.htm"
                                                          << "identification" << false;
    QTest::newRow("Part A, Address") << "PartA"
                                     << "S44X63ZZ000AA"
                                     << "tsAddress"
                                     << "Addresses.htm"
                                     << "" << false;
    QTest::newRow("Part B, State") << "PartB"
                                   << "S44X63ZZ000AA"
                                   << "tsState"
                                   << "PartB.htm"
                                   << "state" << false;
}

void TestHelpKeys::f1InPartWindow() {
    QFETCH(QString, window);
    QFETCH(QString, revKey);
    QFETCH(QString, page);
    QFETCH(QString, topic);
    QFETCH(QString, section);
    QFETCH(bool, dateControl);
    CurrentRevKey = revKey;
    std::unique_ptr<QWidget> w;
    QTabWidget* pages = nullptr;
    if (window == "PartA") {
        auto* a = new TfrmRevPartA(nullptr);
        w.reset(a);
        pages = a->pgcPartA;
    } else {
        auto* b = new TfrmPartB(nullptr);
        w.reset(b);
        pages = b->pgcPartB;
    }
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QWidget* tab = w->findChild<QWidget*>(page);
    QVERIFY(tab);
    pages->setCurrentWidget(tab);
    // A control of the page that takes the keyboard: a date field, or any
    // other.
    const auto inDate = [tab](QWidget* c) {
        for (QWidget* w = c; w && w != tab; w = w->parentWidget())
            if (qobject_cast<DbDateEdit*>(w))
                return true;
        return false;
    };
    QWidget* control = nullptr;
    for (QWidget* c : tab->findChildren<QWidget*>())
        if ((c->focusPolicy() & Qt::TabFocus) && c->isVisibleTo(tab) && inDate(c) == dateControl) {
            control = c;
            break;
        }
    QVERIFY(control);
    m_notices.clear();
    QTest::keyClick(control, Qt::Key_F1);
    HelpWindow* help = m_help->window();
    QVERIFY(help);
    QCOMPARE(help->currentTopic(), topic);
    QCOMPARE(help->browser()->source().fragment(), section);
    QVERIFY(m_notices.isEmpty());
    m_help->HelpHandler(THtmlHelp::HELP_QUIT, {});
    QTRY_VERIFY(!m_help->window());
}

QTEST_MAIN(TestHelpKeys)
#include "tst_helpkeys.moc"
