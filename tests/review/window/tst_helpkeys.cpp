#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include "Controls.h"
#include "Edition.h"
#include "HelpSection.h"
#include "ReviewSession.h"
#include "ShippedHelp.h"
#include "app/admin/AdminLists.h"
#include "app/admin/TdlgCountries.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseMdiChildForm.h"
#include "app/forms/TbasePartForm.h"
#include "app/prefs/TfrmPref.h"
#include "app/services/THtmlHelp.h"
#include "exchange/brimholt/TdlgImportBrimholt.h"
#include "exchange/profile/TdlgXmlProfileImport.h"
#include "exchange/reviews/TdlgExportReviews.h"
#include "exchange/reviews/TdlgExportReviewsToEmail.h"
#include "exchange/reviews/TdlgImportReviews.h"
#include "exchange/transfer/TdlgExportSystemData.h"
#include "exchange/transfer/TdlgImportSystemData.h"
#include "exchange/upload/TdlgUploadStatus.h"
#include "exchange/upload/TdlgWebServiceUpload.h"
#include "exchange/upload/TdlgZoltaUploadErrors.h"
#include "exchange/upload/TfrmZoltaUploadErrors.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/HelpWindow.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "reports/framework/TbaseReport.h"
#include "reports/framework/TdlgBaseReport.h"
#include "review/ReviewRegistration.h"
#include "review/list/TRecentReviews.h"
#include "review/parta/TfrmRevPartA.h"
#include "review/partb/TfrmPartB.h"
#include "review/startpage/TfrmStartPage.h"
#include "review/validation/TdlgValidationErrors.h"
#include "review/window/TfrmMdiReview.h"
#include "review/wizard/TwizStartNewReview.h"
#include "worksheets/WorksheetRegistration.h"
#include "worksheets/dq/TfrmDQWorksheet.h"
#include "worksheets/hhg/TdlgHHGQuestion.h"
#include "worksheets/hhg/TdlgHHGQuestionAnswer.h"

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
    void f1InWindow_data();
    void f1InWindow();
    void f1InStartPageOfMainWindow();
    void f1InDQWorksheetDriverGrids();
    void helpAboveStayOnTopWindow_data();
    void helpAboveStayOnTopWindow();
    void f1OnEveryControlOfEveryPart_data();
    void f1OnEveryControlOfEveryPart();
    void tabWalksEveryPage_data();
    void tabWalksEveryPage();

private:
    // F1 on a control: the topic the help window then shows ("File.htm" or
    // "File.htm#section").
    QString f1(QWidget* control);
    // The review of key opened through the review window, registered as the
    // program registers its folders, shown and activated; messages collects
    // what its message hook is told. Null when it did not open.
    QPointer<TfrmMdiReview> openShownReview(const QString& key, QStringList& messages);
    // Closes what openShownReview opened and clears what it set.
    void closeReview(const QPointer<TfrmMdiReview>& review);
    // The part window of review shown under the caption part (null: none).
    static TbasePartForm* shownPart(TfrmMdiReview* review, const QString& part);
    // Shows the pages that hold tabs (a tab widget on a page of another one).
    static void revealTabs(QTabWidget* tabs, QWidget* form);

    std::unique_ptr<ReviewSession> m_s;
    std::unique_ptr<THtmlHelp> m_help;
    QStringList m_notices;
};

QPointer<TfrmMdiReview> TestHelpKeys::openShownReview(const QString& key, QStringList& messages) {
    RegisterReviewFolder();
    RegisterWorksheetsFolder();
    TfrmMdiReview::MessageHook() = [&messages](QMessageBox::Icon, const QString& text) {
        messages << text;
    };
    auto* opened = new TfrmMdiReview(nullptr, true, true);
    opened->OpenReview(key);
    QCoreApplication::processEvents();
    QPointer<TfrmMdiReview> review = frmMdiReview;
    if (!review)
        return review;
    review->setAttribute(Qt::WA_DeleteOnClose, false);
    review->resize(1200, 800);
    review->show();
    QApplication::setActiveWindow(review);
    return review;
}

void TestHelpKeys::closeReview(const QPointer<TfrmMdiReview>& review) {
    if (review && !review->close())
        delete review.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete review.data();
    TfrmMdiReview::MessageHook() = nullptr;
    CurrentRevKey.clear();
}

TbasePartForm* TestHelpKeys::shownPart(TfrmMdiReview* review, const QString& part) {
    TbasePartForm* form = nullptr;
    for (TbasePartForm* f : review->findChildren<TbasePartForm*>())
        if (f->isVisible() && f->property("PartCaption").toString() == part)
            form = f;
    return form;
}

void TestHelpKeys::revealTabs(QTabWidget* tabs, QWidget* form) {
    for (QWidget* w = tabs; w && w != form; w = w->parentWidget())
        if (auto* outer = qobject_cast<QTabWidget*>(
                w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            outer->setCurrentWidget(w);
}

void TestHelpKeys::initTestCase() {
    m_s = std::make_unique<ReviewSession>();
    QVERIFY(InstallShippedHelp(ProgramFolder::path()));
    QFile blank(ProgramFolder::file(QStringLiteral("Help/Blank.htm")));
    QVERIFY(blank.open(QIODevice::WriteOnly));
    blank.write("<html><body></body></html>");
    blank.close();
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
    QRect placed;
    QTimer::singleShot(0, this, [&] {
        QVERIFY(QApplication::activeModalWidget() == wizard.data());
        auto* scratch = wizard->findChild<QRadioButton*>(QStringLiteral("rbFromScratch"));
        QTest::keyClick(scratch ? static_cast<QWidget*>(scratch) : wizard.data(), Qt::Key_F1);
        if (HelpWindow* w = m_help->window()) {
            topic = w->currentTopic();
            heldBy = w->parentWidget();
            shown = w->isVisible();
            placed = w->geometry();
        }
        // Cancel, as its button does; the wizard's own close when the command is missing.
        if (auto* cancel = wizard->findChild<QAction*>(QStringLiteral("acCancel")))
            cancel->trigger();
        else
            wizard->close();
    });
    wizard->ShowModal();
    QCOMPARE(topic, QString("NewReview.htm"));
    QVERIFY(shown);
    // Opened first from a modal dialog, the help is placed on the screen with
    // room above it for its title bar, not left at the corner of the screen.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QVERIFY2(work.contains(placed) && placed.top() - work.top() >= titleBar,
             qPrintable(QStringLiteral("help at %1,%2 %3x%4")
                            .arg(placed.x())
                            .arg(placed.y())
                            .arg(placed.width())
                            .arg(placed.height())));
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
        pages = a->findChild<QTabWidget*>(QStringLiteral("pgcPartA"));
    } else {
        auto* b = new TfrmPartB(nullptr);
        w.reset(b);
        pages = b->findChild<QTabWidget*>(QStringLiteral("pgcPartB"));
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

namespace {

// The first control of a window that takes the keyboard and shows.
QWidget* firstFocusable(QWidget* window) {
    for (QWidget* c : window->findChildren<QWidget*>())
        if ((c->focusPolicy() & Qt::TabFocus) && c->isVisibleTo(window) && c->isEnabled())
            return c;
    return window;
}

}  // namespace

void TestHelpKeys::f1InWindow_data() {
    QTest::addColumn<bool>("publicEdition");
    QTest::addColumn<std::function<QWidget*()>>("open");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("section");
    using Open = std::function<QWidget*()>;
    // Each window in each edition.
    for (const bool edition : kEditions) {
        const auto prepared = [](auto* dialog) {
            dialog->setAttribute(Qt::WA_DeleteOnClose, false);
            dialog->Prepare();
            return static_cast<QWidget*>(dialog);
        };
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "report output"))
            << edition << Open([] {
                   auto* r = new TbaseReport;
                   r->setWindowTitle(QStringLiteral("Part A"));
                   r->Prepare(QStringLiteral("S44X63ZZ000AA"), true);
                   return static_cast<QWidget*>(r);
               })
            << "ReportOutput.htm"
            << "";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "list report output"))
            << edition << Open([] {
                   auto* d = new TdlgBaseReport;
                   d->setWindowTitle(QStringLiteral("Safety Audit Status"));
                   return static_cast<QWidget*>(d);
               })
            << "ReportOutput.htm"
            << "list";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "preferences"))
            << edition << Open([] {
                   auto* pref = new TfrmPref(nullptr, *AppDatabase, QStringLiteral("VA1234"));
                   pref->setAttribute(Qt::WA_DeleteOnClose, false);
                   IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
                   pref->LoadSettings(ini);
                   return static_cast<QWidget*>(pref);
               })
            << "Preferences.htm"
            << "";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "profile import"))
            << edition << Open([prepared] { return prepared(new TdlgXmlProfileImport); })
            << "Transfers.htm"
            << "profile";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "Brimholt import"))
            << edition << Open([prepared] { return prepared(new TdlgImportBrimholt); })
            << "Transfers.htm"
            << "brimholt";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "review import"))
            << edition << Open([prepared] { return prepared(new TdlgImportReviews); })
            << "Transfers.htm"
            << "importreviews";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "system data import"))
            << edition << Open([prepared] { return prepared(new TdlgImportSystemData); })
            << "Transfers.htm"
            << "importsystem";
        // The windows the agency edition offers (their classes are in every build).
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "review export"))
            << edition << Open([prepared] { return prepared(new TdlgExportReviews); })
            << "Transfers.htm"
            << "exportreviews";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "system data export"))
            << edition << Open([prepared] { return prepared(new TdlgExportSystemData); })
            << "Transfers.htm"
            << "exportsystem";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "e-mail export"))
            << edition << Open([prepared] { return prepared(new TdlgExportReviewsToEmail); })
            << "Transfers.htm"
            << "email";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "upload"))
            << edition << Open([prepared] { return prepared(new TdlgWebServiceUpload); })
            << "Transfers.htm"
            << "upload";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "upload status"))
            << edition << Open([] {
                   auto* log = new TdlgUploadStatus;
                   log->setAttribute(Qt::WA_DeleteOnClose, false);
                   if (auto* details =
                           Controls::find<QPushButton>(log, "btnMore", __FILE__, __LINE__))
                       Controls::click(details);  // "Details" shows the list
                   return static_cast<QWidget*>(log);
               })
            << "Transfers.htm"
            << "upload";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "upload errors"))
            << edition << Open([] {
                   auto* v = new TfrmZoltaUploadErrors(nullptr, nullptr, false);
                   v->setAttribute(Qt::WA_DeleteOnClose, false);
                   v->LoadTree();
                   return static_cast<QWidget*>(v);
               })
            << "Transfers.htm"
            << "uploaderrors";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "upload errors, start page's"))
            << edition << Open([] {
                   auto* v = new TdlgZoltaUploadErrors;
                   v->setAttribute(Qt::WA_DeleteOnClose, false);
                   v->LoadTree();
                   return static_cast<QWidget*>(v);
               })
            << "Transfers.htm"
            << "uploaderrors";
        // The countries list and its dialog, and the household goods question
        // editor with its answer dialog, each have a topic of their own rather
        // than the main window's or the worksheet page's.
        const auto shown = [](QWidget* w) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            return w;
        };
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "Countries list"))
            << edition << Open([shown] { return shown(OpenCountriesList(nullptr, nullptr)); })
            << "Countries.htm"
            << "";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "Country Commonality"))
            << edition << Open([shown] { return shown(new TdlgCountries(nullptr)); })
            << "Countries.htm"
            << "";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "household goods question editor"))
            << edition << Open([shown] { return shown(new TdlgHHGQuestion(nullptr)); })
            << "HHGWorksheet.htm"
            << "questioneditor";
        QTest::newRow(qPrintable(EditionName(edition) + ", " + "household goods answer"))
            << edition << Open([shown] { return shown(new TdlgHHGQuestionAnswer(nullptr)); })
            << "HHGWorksheet.htm"
            << "questioneditor";
    }
}

// F1 on a control of each window opens its own topic, never the contents.
void TestHelpKeys::f1InWindow() {
    QFETCH(bool, publicEdition);
    QFETCH(std::function<QWidget*()>, open);
    QFETCH(QString, topic);
    QFETCH(QString, section);
    EditionScope edition(publicEdition);
    CurrentRevKey = QStringLiteral("S44X63ZZ000AA");
    std::unique_ptr<QWidget> window(open());
    window->show();
    QWidget* control = firstFocusable(window.get());
    m_notices.clear();
    QTest::keyClick(control, Qt::Key_F1);
    HelpWindow* help = m_help->window();
    QVERIFY(help);
    QCOMPARE(help->currentTopic(), topic);
    QCOMPARE(help->browser()->source().fragment(), section);
    if (!section.isEmpty()) {
        QCoreApplication::processEvents();
        const QString shown = SectionAtTheTop(help->browser(), section);
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
    }
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.join('\n')));
    m_help->HelpHandler(THtmlHelp::HELP_QUIT, {});
    QTRY_VERIFY(!m_help->window());
    CurrentRevKey.clear();
}

// The start page has no control that takes the keyboard, so inside the main
// window the focus stays on the frame: F1 there means the page in front.
void TestHelpKeys::f1InStartPageOfMainWindow() {
    TRecentReviews recent;
    recent.SectionName = m_s->path();
    RecentReviews = &recent;
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1200, 700);
    main.show();
    TbaseMdiChildForm::setMdiArea(area);
    QPointer<TfrmStartPage> page = new TfrmStartPage(nullptr, true, true);
    page->ShowForm();
    QApplication::setActiveWindow(&main);
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTRY_VERIFY(area->activeSubWindow() && area->activeSubWindow()->widget() == page.data());
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &main;
    QVERIFY(!page->isAncestorOf(focus));
    m_notices.clear();
    QTest::keyClick(focus, Qt::Key_F1);
    QVERIFY(m_help->window());
    QCOMPARE(m_help->window()->currentTopic(), QString("StartPage.htm"));
    QVERIFY(m_notices.isEmpty());
    m_help->HelpHandler(THtmlHelp::HELP_QUIT, {});
    QTRY_VERIFY(!m_help->window());
    delete page.data();
    TbaseMdiChildForm::setMdiArea(nullptr);
    RecentReviews = nullptr;
}

// The driver lists the worksheet embeds answer with the worksheet's pages,
// not with the review's driver list they are made of.
void TestHelpKeys::f1InDQWorksheetDriverGrids() {
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    TbaseMdiChildForm::setMdiArea(&area);
    QPointer<TfrmDQWorksheet> ws = new TfrmDQWorksheet(nullptr, true);
    ws->ConfirmSync = false;
    ws->SyncEnabled = false;
    ws->OpenWorksheet(QStringLiteral("S44X63ZZ000AA"));
    const QList<std::pair<const char*, const char*>> pages{
        {"tsDrivers", "drivers"}, {"tsWorksheetDrivers", "worksheetdrivers"}};
    for (const auto& [pageName, section] : pages) {
        auto* page = ws->findChild<QWidget*>(QLatin1String(pageName));
        QVERIFY2(page, pageName);
        if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget()))
            stack->setCurrentWidget(page);
        QTableView* grid = page->findChild<QTableView*>();
        QVERIFY2(grid, pageName);
        m_notices.clear();
        QTest::keyClick(grid, Qt::Key_F1);
        QVERIFY(m_help->window());
        QCOMPARE(m_help->window()->currentTopic(), QString("DQWorksheet.htm"));
        QCOMPARE(m_help->window()->browser()->source().fragment(), QString(section));
        QVERIFY(m_notices.isEmpty());
        m_help->HelpHandler(THtmlHelp::HELP_QUIT, {});
        QTRY_VERIFY(!m_help->window());
    }
    ws->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete ws.data();
    TbaseMdiChildForm::setMdiArea(nullptr);
}

// The validation list stays on top of the other windows: help asked from it
// belongs to it, so that it shows above it, and stays open when it goes;
// also when the system has made another window the active one meanwhile.
void TestHelpKeys::helpAboveStayOnTopWindow_data() {
    QTest::addColumn<bool>("listActive");
    QTest::newRow("the list active") << true;
    QTest::newRow("another window active") << false;
}

void TestHelpKeys::helpAboveStayOnTopWindow() {
    QFETCH(bool, listActive);
    TdlgValidationErrors& list = dlgValidationErrors();
    QVERIFY(list.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    list.show();
    QWidget other;
    other.resize(200, 100);
    QWidget* active = &list;
    if (!listActive) {
        other.show();
        active = &other;
    }
    QApplication::setActiveWindow(active);
    QVERIFY(QTest::qWaitForWindowActive(active));
    m_notices.clear();
    NAMED(findings, QTreeWidget, &list, "lvList");
    QTest::keyClick(findings, Qt::Key_F1);
    HelpWindow* help = m_help->window();
    QVERIFY(help);
    QCOMPARE(help->currentTopic(), QString("Validation.htm"));
    QCOMPARE(help->parentWidget(), static_cast<QWidget*>(&list));
    QVERIFY(help->windowHandle());
    QCOMPARE(help->windowHandle()->transientParent(), list.windowHandle());
    list.hide();
    QCoreApplication::processEvents();
    QVERIFY(m_help->window());
    QCOMPARE(m_help->window()->parentWidget(), nullptr);
    QTRY_VERIFY(m_help->window()->isVisible());
    m_help->HelpHandler(THtmlHelp::HELP_QUIT, {});
    QTRY_VERIFY(!m_help->window());
}

QString TestHelpKeys::f1(QWidget* control) {
    // The window shows an empty page first, so that a request that shows
    // nothing new is not read as the topic before it.
    if (HelpWindow* w = m_help->window())
        w->showTopic(QStringLiteral("Blank.htm"));
    QTest::keyClick(control, Qt::Key_F1);
    HelpWindow* w = m_help->window();
    if (!w)
        return QStringLiteral("(no help window)");
    const QString section = w->browser()->source().fragment();
    return section.isEmpty() ? w->currentTopic() : w->currentTopic() + '#' + section;
}

// Every part of the review window, in each edition and each kind of review:
// F1 on every control of every page that takes the keyboard (its edits,
// lists, buttons and the page tabs themselves) opens a topic of the part, never
// the review window's or the contents. A page tab opens its page's topic (one
// that the page's own controls open), and F1 where a click on a part's button
// leaves the focus opens a topic of that part.
void TestHelpKeys::f1OnEveryControlOfEveryPart_data() {
    QTest::addColumn<bool>("publicEdition");
    QTest::addColumn<QString>("key");
    const QList<std::pair<const char*, const char*>> reviews{
        {"safety audit with SCR", "S44X61ZZ000AA"},
        {"compliance review", "S44X63ZZ000AA"},
        {"review with CTFR", "S44X64ZZ000AA"},
        {"inactivation request", "S44X67ZZ000AA"}};
    for (const bool edition : kEditions)
        for (const auto& [name, key] : reviews)
            QTest::newRow(qPrintable(EditionName(edition) + ", " + name))
                << edition << QString::fromLatin1(key);
}

void TestHelpKeys::f1OnEveryControlOfEveryPart() {
    QFETCH(bool, publicEdition);
    QFETCH(QString, key);
    EditionScope edition(publicEdition);
    QStringList messages;
    const QPointer<TfrmMdiReview> review = openShownReview(key, messages);
    QVERIFY(review);
    QVERIFY(QTest::qWaitForWindowActive(review));
    NAMED(panel, TThemedPanel, review.data(), "tpTabs");
    const QString reviewTopic = m_help->TopicForContext(review->property("HelpContext").toInt());
    QStringList faults;
    const auto isPartTopic = [&](const QString& topic) {
        return topic.section('#', 0, 0) != reviewTopic && topic != QLatin1String("Contents.htm");
    };
    const auto focusable = [](QWidget* c) {
        return c->focusPolicy() != Qt::NoFocus && c->isVisible() && c->isEnabled();
    };
    // Back from the help window to the review, as a user clicks into it.
    const auto backToReview = [&] {
        QCoreApplication::processEvents();
        if (HelpWindow* w = m_help->window())
            w->hide();
        QApplication::setActiveWindow(review);
        QTRY_VERIFY(QApplication::activeWindow() == review.data() &&
                    (!QApplication::focusWidget() ||
                     QApplication::focusWidget()->window() == review.data()));
    };
    for (int b = 0; b < panel->buttonCount(); ++b) {
        TThemedButton* button = panel->getButton(b);
        const QString part = button->caption();
        backToReview();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        TbasePartForm* form = shownPart(review, part);
        if (!form) {
            faults << part + ": its button shows no part";
            continue;
        }
        // Where the click left the focus.
        QWidget* focus = QApplication::focusWidget();
        const QString afterClick = f1(focus ? focus : review.data());

        QSet<QString> partFiles;
        QHash<QWidget*, QString> seen;  // control -> its topic
        const auto f1On = [&](QWidget* c) {
            if (seen.contains(c))
                return seen.value(c);
            const QString topic = f1(c);
            seen.insert(c, topic);
            partFiles.insert(topic.section('#', 0, 0));
            if (!isPartTopic(topic))
                faults << QStringLiteral("%1: F1 on %2 \"%3\" opens %4")
                              .arg(part, QString::fromLatin1(c->metaObject()->className()),
                                   c->objectName(), topic);
            return topic;
        };
        // Each page of each tab widget of the part, shown as a user shows it;
        // then the controls outside any page.
        for (QTabWidget* tabs : form->findChildren<QTabWidget*>()) {
            revealTabs(tabs, form);
            if (!tabs->isVisible())
                continue;
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                    continue;
                // The tab clicked as a user clicks it, the review in front;
                // F1 where that leaves the focus.
                backToReview();
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                                  tabs->tabBar()->tabRect(i).center());
                QCoreApplication::processEvents();
                QCOMPARE(tabs->currentIndex(), i);
                QWidget* tabFocus = QApplication::focusWidget();
                const QString afterTabClick = f1(tabFocus ? tabFocus : review.data());
                QWidget* page = tabs->widget(i);
                QSet<QString> pageTopics;
                for (QWidget* c : page->findChildren<QWidget*>())
                    if (focusable(c) && !qobject_cast<QTabBar*>(c))
                        pageTopics.insert(f1On(c));
                seen.remove(tabs->tabBar());
                const QString tabTopic = f1On(tabs->tabBar());
                const QString pageSays = QStringList(pageTopics.values()).join(", ");
                if (!pageTopics.isEmpty() && !pageTopics.contains(tabTopic))
                    faults << QStringLiteral(
                                  "%1: F1 on the tab \"%2\" opens %3, its page's "
                                  "controls open %4")
                                  .arg(part, tabs->tabText(i), tabTopic, pageSays);
                if (!pageTopics.isEmpty() && !pageTopics.contains(afterTabClick))
                    faults << QStringLiteral(
                                  "%1: F1 after a click on the tab \"%2\" opens %3 "
                                  "(focus on %4 \"%5\"), its page's controls open %6")
                                  .arg(part, tabs->tabText(i), afterTabClick,
                                       tabFocus ? QString::fromLatin1(
                                                      tabFocus->metaObject()->className())
                                                : QStringLiteral("nothing"),
                                       tabFocus ? tabFocus->objectName() : QString(), pageSays);
            }
        }
        for (QWidget* c : form->findChildren<QWidget*>())
            if (focusable(c))
                f1On(c);
        if (!partFiles.contains(afterClick.section('#', 0, 0)))
            faults << QStringLiteral(
                          "%1: F1 after a click on the part's button opens %2 "
                          "(focus on %3 \"%4\"), its controls open %5")
                          .arg(part, afterClick,
                               focus ? QString::fromLatin1(focus->metaObject()->className())
                                     : QStringLiteral("nothing"),
                               focus ? focus->objectName() : QString(),
                               QStringList(partFiles.values()).join(", "));
    }
    for (const QString& fault : faults) qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), "F1 opens a topic outside its part (the warnings above)");
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.join('\n')));
    m_help->HelpHandler(THtmlHelp::HELP_QUIT, {});
    closeReview(review);
}

// The keyboard through every page of every part, as a user without a mouse
// goes: from the page's first control, Tab reaches every enabled control of
// the part shown (the page's and those beside the pages), never stays on one
// (a grid or memo that keeps Tab for itself), and raises no message on the
// way.
void TestHelpKeys::tabWalksEveryPage_data() {
    QTest::addColumn<QString>("key");
    const QList<std::pair<const char*, const char*>> reviews{
        {"safety audit with SCR", "S44X61ZZ000AA"},
        {"compliance review", "S44X63ZZ000AA"},
        {"review with CTFR", "S44X64ZZ000AA"},
        {"inactivation request", "S44X67ZZ000AA"}};
    for (const auto& [name, key] : reviews) QTest::newRow(name) << QString::fromLatin1(key);
}

void TestHelpKeys::tabWalksEveryPage() {
    QFETCH(QString, key);
    // The sample streets hold signs that the investigator's settings allow.
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    ini.writeString(QStringLiteral("General"), QStringLiteral("CHR_ADDR"),
                    QStringLiteral("'.,#-/&"));
    const auto allowedBack = qScopeGuard(
        [&ini] { ini.deleteKey(QStringLiteral("General"), QStringLiteral("CHR_ADDR")); });
    QStringList messages;
    const QPointer<TfrmMdiReview> review = openShownReview(key, messages);
    QVERIFY(review);
    QVERIFY(QTest::qWaitForWindowActive(review));
    NAMED(panel, TThemedPanel, review.data(), "tpTabs");
    QStringList faults;
    // A window that comes up on the way is noted and left.
    QStringList raised;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, [&raised] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        QStringList texts;
        for (QLabel* l : d->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                texts << l->text();
        raised << d->windowTitle() + ": " + texts.join(' ');
        auto* box = qobject_cast<QMessageBox*>(d);
        if (box && !box->buttons().isEmpty())
            box->buttons().constLast()->click();
        else
            d->reject();
    });
    answer.start();
    // What Tab stops at: a control that takes Tab focus and hands it to no
    // proxy, shown and enabled.
    const auto stop = [](QWidget* c) {
        return (c->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !c->focusProxy() &&
               c->isVisible() && c->isEnabled();
    };
    const auto named = [](QWidget* c) {
        return QStringLiteral("%1 \"%2\"")
            .arg(QLatin1String(c->metaObject()->className()), c->objectName());
    };
    // From the first control of page, Tab until every control of the part
    // is reached.
    const auto walk = [&](const QString& where, TbasePartForm* form, QWidget* page) {
        QList<QWidget*> controls;
        for (QWidget* c : form->findChildren<QWidget*>())
            if (stop(c))
                controls << c;
        QWidget* first = nullptr;
        for (QWidget* c = page->nextInFocusChain(); c != page && !first; c = c->nextInFocusChain())
            if (stop(c) && page->isAncestorOf(c))
                first = c;
        if (!first)
            return;
        QApplication::setActiveWindow(review);
        first->setFocus(Qt::TabFocusReason);
        QSet<QWidget*> reached{QApplication::focusWidget()};
        // Round the whole window (its other windows' controls too) twice at most.
        const int limit = 2 * int(review->window()->findChildren<QWidget*>().size());
        for (int i = 0; i < limit; ++i) {
            bool all = true;
            for (QWidget* c : controls) all = all && reached.contains(c);
            if (all)
                break;
            QWidget* from = QApplication::focusWidget();
            if (!from) {
                faults << where + QStringLiteral(": the focus went nowhere");
                break;
            }
            QTest::keyClick(from, Qt::Key_Tab);
            QWidget* to = QApplication::focusWidget();
            if (!to) {
                // Back from a window that came up, as a user clicks into the review.
                QApplication::setActiveWindow(review);
                to = QApplication::focusWidget();
            }
            if (to == from && from->inherits("TDbRichEdit")) {
                // The notes editor types a tab: its ruler sets tab stops. The
                // walk goes on past it.
                to = from->nextInFocusChain();
                while (to != from && !stop(to)) to = to->nextInFocusChain();
                to->setFocus(Qt::TabFocusReason);
            } else if (to == from) {
                faults << where + QStringLiteral(": Tab stays on ") + named(from);
                break;
            }
            reached.insert(to);
        }
        for (const QString& text : raised + messages)
            faults << where + QStringLiteral(": Tab raised \"") + text + u'"';
        raised.clear();
        messages.clear();
        // Of a group of radio buttons Tab stops at the chosen one; the
        // arrows move between them.
        const auto groupReached = [&reached](QWidget* c) {
            auto* radio = qobject_cast<QRadioButton*>(c);
            if (!radio || !radio->autoExclusive())
                return false;
            for (QRadioButton* r : c->parentWidget()->findChildren<QRadioButton*>(
                     QString(), Qt::FindDirectChildrenOnly))
                if (reached.contains(r))
                    return true;
            return false;
        };
        for (QWidget* c : controls)
            if (!reached.contains(c) && !groupReached(c))
                faults << where + QStringLiteral(": Tab never reaches ") + named(c);
    };
    for (int b = 0; b < panel->buttonCount(); ++b) {
        TThemedButton* button = panel->getButton(b);
        const QString part = button->caption();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        TbasePartForm* form = shownPart(review, part);
        if (!form) {
            faults << part + ": its button shows no part";
            continue;
        }
        const QList<QTabWidget*> tabWidgets = form->findChildren<QTabWidget*>();
        if (tabWidgets.isEmpty())
            walk(part, form, form);
        for (QTabWidget* tabs : tabWidgets) {
            revealTabs(tabs, form);
            if (!tabs->isVisible())
                continue;
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                    continue;
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                walk(part + QStringLiteral(", ") + tabs->tabText(i).remove(u'&'), form,
                     tabs->widget(i));
            }
        }
    }
    for (const QString& fault : faults) qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), "Tab misses controls of a part (the warnings above)");
    closeReview(review);
}

QTEST_MAIN(TestHelpKeys)
#include "tst_helpkeys.moc"
