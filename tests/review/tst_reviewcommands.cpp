// The commands of the review window and of the windows it opens, pressed
// through their actions as a user presses them on the sample reviews, with
// what each must do checked in the database or on screen.
#include <QTest>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include "CommandWatch.h"
#include "Controls.h"
#include "WindowExits.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TdlgLocate.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/forms/TbasePartForm.h"
#include "app/services/THtmlHelp.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/HelpWindow.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "reports/framework/TbaseReport.h"
#include "reports/selector/TdlgReportSelector.h"
#include "review/audit/TFrmSAQuest2004.h"
#include "review/audit/TfrmQuestions.h"
#include "review/notes/TfrmListAllNotes.h"
#include "review/validation/TdlgValidationErrors.h"
#include "review/window/ReviewPartTable.h"
#include "review/window/TfrmMdiReview.h"

namespace {
// Printed review of type C with the four parts; Part B with one violation of
// every source; the notes review; the review drivers review.
const QString kCompliance = QStringLiteral("S44X63ZZ000AA");
const QString kPartB = QStringLiteral("S44YEGZZ000AA");
const QString kNotes = QStringLiteral("ZZ0000-06001");
const QString kDrivers = QStringLiteral("ZZ0000-03201");
// A safety audit and a review with SCR questions.
const QString kAudit = QStringLiteral("S44X60ZZ000AA");
const QString kScr = QStringLiteral("S44X68ZZ000AA");
// An inactivation request.
const QString kInactivation = QStringLiteral("S44X67ZZ000AA");
// A cargo tank facility review with every personnel list filled.
const QString kCtfr = QStringLiteral("S44X64ZZ000AA");

void showTab(const QString& caption) {
    QVERIFY(frmMdiReview);
    NAMED(tabs, TThemedPanel, frmMdiReview, "tpTabs");
    for (int i = 0; i < tabs->buttonCount(); ++i)
        if (TThemedButton* b = tabs->getButton(i); b->caption() == caption) {
            if (frmMdiReview->CurrentTabCaption() != caption)
                QTest::mouseClick(b, Qt::LeftButton);
            QTRY_COMPARE(frmMdiReview->CurrentTabCaption(), caption);
            return;
        }
    QFAIL(qPrintable("no tab " + caption));
}

QList<QWidget*> mdiChildren(const char* cls) {
    QList<QWidget*> found;
    for (QMdiSubWindow* s : TbaseMdiChildForm::mdiArea()->subWindowList())
        if (s->widget() && s->widget()->inherits(cls))
            found << s->widget();
    return found;
}

// The rows a report's query gives for its review.
int reportRows(TbaseReport& r) {
    r.PrepareData();
    r.qyReport->open();
    return r.qyReport->recordCount();
}

}  // namespace

class TestReviewCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void checkAllDataRefreshesTheWindow();
    void correctShowsThePartOfTheFinding();
    void listsCloseWithTheirReview();
    void twoManageReviewsWindows();
    void notesPrintTheTickedNotes();
    void locateShowsItsWholeTitle();
    void questionKeys_data();
    void questionKeys();
    void reviewKeys_data();
    void reviewKeys();
    void partTools_data();
    void partTools();
    void partDeletes_data();
    void partDeletes();
    void partCommands_data();
    void partCommands();

private:
    TfrmMdiReview* review(const QString& key);
    std::unique_ptr<WindowExits::Shell> m_shell;
    std::unique_ptr<THtmlHelp> m_help;
};

void TestReviewCommands::initTestCase() {
    m_shell = std::make_unique<WindowExits::Shell>();
    // The program's help, for the commands that open a topic.
    const QString shipped = QStringLiteral(RAVLO_TEST_DATA_DIR "/../../resources/help");
    const QString help = ProgramFolder::file(QStringLiteral("Help"));
    QDir().mkpath(help);
    for (const QString& name : QDir(shipped).entryList({"*.htm", "*.css"}, QDir::Files))
        QFile::copy(shipped + "/" + name, help + "/" + name);
    QFile::copy(shipped + "/HelpIds.dat", ProgramFolder::file("HelpIds.dat"));
    m_help = std::make_unique<THtmlHelp>();
    QVERIFY(m_help->isConnected());
}

void TestReviewCommands::cleanupTestCase() {
    m_help.reset();
    m_shell.reset();
}

TfrmMdiReview* TestReviewCommands::review(const QString& key) {
    m_shell->closeReview();
    if (!m_shell->openReview(key))
        return nullptr;
    QApplication::setActiveWindow(&m_shell->main());
    if (frmMdiReview->subWindow())
        m_shell->main().mdiArea()->setActiveSubWindow(frmMdiReview->subWindow());
    return frmMdiReview;
}

// Check All Data stores every part's status: the tab pictures and the
// review's status caption show what it stored, not what the window read when
// it opened.
void TestReviewCommands::checkAllDataRefreshesTheWindow() {
    Database& db = m_shell->db();
    const QVariantMap key{{"K", kCompliance}};
    // Stored as complete, but Part A is not: the check stores what it finds.
    db.execute("update REVIEW set S_A = 'I', S_COMPLETE = 'C' where REVKEY = :K", key);
    TfrmMdiReview* w = review(kCompliance);
    QVERIFY(w);
    NAMED(tabBar, TThemedPanel, w, "tpTabs");
    NAMED(statusCaption, QLabel, w, "lblAuth");
    QCOMPARE(statusCaption->text(), QStringLiteral("Review Complete"));
    QStringList ticksAtOpen;
    for (int i = 0; i < tabBar->buttonCount(); ++i)
        ticksAtOpen << QString::number(tabBar->getButton(i)->imageIndex());
    {
        QTimer answer;  // the check's own questions, if any
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->done(QMessageBox::Ok);
        });
        answer.start();
        w->action(QStringLiteral("acCheckAllData"))->trigger();
    }
    dlgValidationErrors().hide();
    const QString revType =
        db.value("select REVTYPE from REVIEW where REVKEY = :K", key).toString();
    const QVariant stored = db.value("select S_COMPLETE from REVIEW where REVKEY = :K", key);
    QCOMPARE(stored.toString(), QStringLiteral("I"));
    QStringList ticksStored;
    for (int i = 0; i < tabBar->buttonCount(); ++i) {
        TThemedButton* tab = tabBar->getButton(i);
        const QString column = ReviewPartTable::StatusColumn(tab->caption());
        const QString status =
            db.value("select " + column + " from REVIEW where REVKEY = :K", key).toString();
        ticksStored << QString::number(status == u"C" || status == u"P" ? 3 : 0);
        QCOMPARE(tab->imageIndex() == 3, status == u"C" || status == u"P");
    }
    QVERIFY(ticksStored != ticksAtOpen);  // the check changed what a tab shows
    QCOMPARE(statusCaption->text(), StatusCaptionFor(revType, stored).text);
}

// Correct on a finding of another part than the one shown brings that part
// forward and its control into focus.
void TestReviewCommands::correctShowsThePartOfTheFinding() {
    Database& db = m_shell->db();
    db.execute("update REVIEW set NAME_ = '' where REVKEY = :K", QVariantMap{{"K", kCompliance}});
    TfrmMdiReview* w = review(kCompliance);
    QVERIFY(w);
    showTab(QStringLiteral("Part C"));
    w->action(QStringLiteral("acCheckAllData"))->trigger();
    TdlgValidationErrors& dlg = dlgValidationErrors();
    QVERIFY(dlg.isVisible());
    NAMED(list, QTreeWidget, &dlg, "lvList");
    NAMED(correct, QAction, &dlg, "acCorrect");
    QTreeWidgetItem* finding = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(2).contains(QStringLiteral("Legal Name missing")))
            finding = list->topLevelItem(i);
    QVERIFY(finding);
    QVERIFY(correct->isEnabled());
    list->clearSelection();
    finding->setSelected(true);
    correct->trigger();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(w->CurrentTabCaption(), QStringLiteral("Part A"));
    auto* name = qobject_cast<QWidget*>(w->FindPartControl(QStringLiteral("dbeName")));
    QVERIFY(name);
    QVERIFY(name->isVisible());
    QTRY_VERIFY(name->hasFocus() || QApplication::focusWidget() == name);
    m_shell->closeReview();
}

// The review's own list windows close with it.
void TestReviewCommands::listsCloseWithTheirReview() {
    TfrmMdiReview* w = review(kDrivers);
    QVERIFY(w);
    w->action(QStringLiteral("acDrivers"))->trigger();
    QTRY_COMPARE(mdiChildren("TbrwDrivers").size(), 1);
    m_shell->closeReview();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_COMPARE(mdiChildren("TbrwDrivers").size(), 0);
}

// Manage Reviews/Audits opens one more list at each click.
void TestReviewCommands::twoManageReviewsWindows() {
    m_shell->closeReview();
    QAction* manage = m_shell->main().action(QStringLiteral("acManageReviewsAudits"));
    QVERIFY(manage && manage->isEnabled());
    manage->trigger();
    manage->trigger();
    QTRY_COMPARE(mdiChildren("TbrwManageSubjects").size(), 2);
    for (QWidget* list : mdiChildren("TbrwManageSubjects")) list->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "List all Notes" prints the ticked notes; the report selector's "All
// Notes" prints every note of the review.
void TestReviewCommands::notesPrintTheTickedNotes() {
    Database& db = m_shell->db();
    TfrmMdiReview* w = review(kNotes);
    QVERIFY(w);
    w->action(QStringLiteral("acNotesAll"))->trigger();
    QTRY_COMPARE(mdiChildren("TfrmListAllNotes").size(), 1);
    auto* list = qobject_cast<TfrmListAllNotes*>(mdiChildren("TfrmListAllNotes").first());
    list->acUnselectAll->trigger();
    list->GridMouseDown(10);  // ticks the current note
    const QVariantMap key{{"K", kNotes}};
    const int all = db.value("select count(*) from NOTE where REVKEY = :K", key).toInt();
    QVERIFY(all > 1);
    {
        QList<int> rows;
        CommandWatch watch;
        watch.onWindow = [&rows](QWidget* w) {
            if (auto* r = qobject_cast<TbaseReport*>(w))
                rows << reportRows(*r);
            return false;  // the watch cancels it
        };
        watch.press([list] { list->acPrintAll->trigger(); });
        QTRY_COMPARE(watch.seenAs(QStringLiteral("report: ")), QStringList("Print Selected Notes"));
        // Print stored the ticks first: one note ticked, one printed.
        QCOMPARE(db.value("select count(*) from NOTE where REVKEY = :K and TAG = 'T'", key).toInt(),
                 1);
        QCOMPARE(rows, QList<int>{1});
    }
    list->close();

    auto* selector = new TdlgReportSelector(w);
    selector->Prepare(kNotes, "0", "C", "Z");
    QVERIFY(selector->SelectReport(QStringLiteral("All Notes")));
    QStringList captions;
    QList<int> rows;
    selector->ExecuteReport = [&](TbaseReport& r, const QString& revKey, bool) {
        r.RevKey = revKey;  // as Execute stores it
        captions << r.windowTitle();
        rows << reportRows(r);
        return false;
    };
    selector->btnRunClick();
    QCOMPARE(captions, QStringList("List All Notes"));
    QCOMPARE(rows, QList<int>{all});
    delete selector;
    m_shell->closeReview();
}

// Part B's Search opens wide enough for its whole title.
void TestReviewCommands::locateShowsItsWholeTitle() {
    TfrmMdiReview* w = review(kPartB);
    QVERIFY(w);
    showTab(QStringLiteral("Part B"));
    QWidget* partB = nullptr;
    for (const QPointer<TbasePartForm>& p : std::as_const(w->PartForms))
        if (p && p->objectName() == u"frmPartB")
            partB = p;
    QVERIFY(partB);
    auto* search = partB->findChild<QAbstractButton*>(QStringLiteral("btnSearch"));
    QVERIFY(search);
    int width = 0, wanted = 0;
    QString title;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<TdlgLocate*>(QApplication::activeModalWidget()));
        auto* locate = qobject_cast<TdlgLocate*>(QApplication::activeModalWidget());
        title = locate->windowTitle();
        width = locate->width();
        // A title bar draws the caption in bold beside the window's icon and
        // up to five buttons, which take some 200 pixels; at 274 pixels the
        // caption was cut to "Locate Fiel… ue".
        QFont bold = locate->font();
        bold.setBold(true);
        wanted = QFontMetrics(bold).horizontalAdvance(title) + 200;
        locate->btnClose->click();
    });
    QTest::mouseClick(search, Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Locate Field Value"));
    QVERIFY2(width >= wanted, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(wanted)));
    m_shell->closeReview();
}

// The keys of the two question windows, typed in the comment box as a user
// types them, and their answer and move buttons: the answer they give is
// stored, the moves they make are made.
void TestReviewCommands::questionKeys_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // "answer <code>", "next", "prior", "next group", "list hidden".
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("button");  // clicked in place of the key
    const int ctrl = Qt::ControlModifier;
    const int ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    QTest::newRow("audit: Ctrl+Y") << "audit" << int(Qt::Key_Y) << ctrl << "answer 1" << QString();
    QTest::newRow("audit: Ctrl+N") << "audit" << int(Qt::Key_N) << ctrl << "answer 0" << QString();
    QTest::newRow("audit: Ctrl+B") << "audit" << int(Qt::Key_B) << ctrl << "answer 2" << QString();
    QTest::newRow("audit: Ctrl+Right")
        << "audit" << int(Qt::Key_Right) << ctrl << "next" << QString();
    QTest::newRow("audit: Ctrl+Left")
        << "audit" << int(Qt::Key_Left) << ctrl << "prior" << QString();
    QTest::newRow("audit: Ctrl+Page Down")
        << "audit" << int(Qt::Key_PageDown) << ctrl << "next group" << QString();
    QTest::newRow("SCR: Ctrl+Alt+Y")
        << "SCR" << int(Qt::Key_Y) << ctrlAlt << "answer 1" << QString();
    QTest::newRow("SCR: Ctrl+Alt+O")
        << "SCR" << int(Qt::Key_O) << ctrlAlt << "answer 0" << QString();
    QTest::newRow("SCR: Ctrl+Alt+A")
        << "SCR" << int(Qt::Key_A) << ctrlAlt << "answer 2" << QString();
    QTest::newRow("SCR: Ctrl+Alt+N") << "SCR" << int(Qt::Key_N) << ctrlAlt << "next" << QString();
    QTest::newRow("SCR: Ctrl+Alt+P") << "SCR" << int(Qt::Key_P) << ctrlAlt << "prior" << QString();
    QTest::newRow("SCR: Ctrl+Alt+E")
        << "SCR" << int(Qt::Key_E) << ctrlAlt << "next group" << QString();
    QTest::newRow("SCR: Ctrl+Alt+Q")
        << "SCR" << int(Qt::Key_Q) << ctrlAlt << "list hidden" << QString();
    // The same answers and moves by the windows' buttons.
    const auto click = [](const char* window, const char* button, const char* effect) {
        QTest::addRow("%s: %s", window, button)
            << QString::fromLatin1(window) << 0 << 0 << QString::fromLatin1(effect)
            << QString::fromLatin1(button);
    };
    click("audit", "btnYes", "answer 1");
    click("audit", "btnNo", "answer 0");
    click("audit", "btnNA", "answer 2");
    click("audit", "BtnNextQ", "next");
    click("audit", "BtnPrevQ", "prior");
    click("audit", "BtnNext2", "next group");
    click("SCR", "YesPanel", "answer 1");
    click("SCR", "NoPanel", "answer 0");
    click("SCR", "NaPanel", "answer 2");
}

void TestReviewCommands::questionKeys() {
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);
    QFETCH(QString, button);
    const bool audit = window == u"audit";
    TfrmMdiReview* w = review(audit ? kAudit : kScr);
    QVERIFY(w);
    showTab(audit ? QStringLiteral("Part B") : QStringLiteral("SCR"));
    TbasePartForm* part = nullptr;
    for (const QPointer<TbasePartForm>& p : std::as_const(w->PartForms))
        if (p && p->inherits(audit ? "TFrmSAQuest2004" : "TfrmQuestions"))
            part = p;
    QVERIFY(part);
    // The window's data: its current row's key, answer and group.
    Dataset* rows = nullptr;
    QWidget* comment = nullptr;
    QString keyField, table;
    const auto group = [&]() -> QString {
        if (auto* sa = qobject_cast<TFrmSAQuest2004*>(part))
            return sa->cbFactors->currentText();
        return rows->value(QStringLiteral("KEY_QUESTION_CATEGORY")).toString();
    };
    if (auto* sa = qobject_cast<TFrmSAQuest2004*>(part)) {
        rows = sa->qySaData;
        comment = sa->DBMemo1;
        keyField = QStringLiteral("SAKEY");
        table = QStringLiteral("SADATA");
    } else {
        auto* scr = static_cast<TfrmQuestions*>(part);
        rows = scr->qyAnswers;
        comment = scr->dbCommentsMemo;
        keyField = QStringLiteral("KEY_QUESTION");
        table = QStringLiteral("ANSWERS");
    }
    QVERIFY(rows && rows->recordCount() > 1);
    // From the first question, or the second for a move back.
    rows->first();
    if (effect == u"prior")
        rows->next();
    // The answer page, opened on the question chosen in the list.
    if (auto* sa = qobject_cast<TFrmSAQuest2004*>(part))
        sa->PageControl1->setCurrentWidget(sa->TabSheet2);
    QApplication::setActiveWindow(&m_shell->main());
    comment->setFocus();
    QTRY_VERIFY(comment->hasFocus());
    const QString before = rows->value(keyField).toString();
    const QString groupBefore = group();
    const int rowBefore = rows->recNo();
    // Whatever the answer asks (a comment, a change of review type) is answered.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->done(QMessageBox::Ok);
    });
    answer.start();
    if (button.isEmpty()) {
        QTest::keyClick(comment, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    } else {
        auto* b = part->findChild<QAbstractButton*>(button);
        QVERIFY2(b && b->isVisible() && b->isEnabled(), qPrintable(button));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    answer.stop();
    if (effect.startsWith(u"answer ")) {
        // The answer stays on its question and is stored, at the latest
        // when the review closes.
        QCOMPARE(rows->value(keyField).toString(), before);
        QCOMPARE(rows->value(QStringLiteral("ANSWER")).toString(), effect.mid(7));
        const QString revKey = w->RevKey;
        m_shell->closeReview();
        QCOMPARE(m_shell->db()
                     .value("select ANSWER from " + table + " where REVKEY = :R and " + keyField +
                                " = :Q",
                            QVariantMap{{"R", revKey}, {"Q", before}})
                     .toString(),
                 effect.mid(7));
        return;
    } else if (effect == u"next") {
        QCOMPARE(rows->recNo(), rowBefore + 1);
    } else if (effect == u"prior") {
        QCOMPARE(rows->recNo(), rowBefore - 1);
    } else if (effect == u"next group") {
        QVERIFY2(group() != groupBefore, qPrintable(group()));
    } else if (effect == u"list hidden") {
        QVERIFY(!static_cast<TfrmQuestions*>(part)->ListGrid->isVisible());
        static_cast<TfrmQuestions*>(part)->acShowQuestions->trigger();
    }
    m_shell->closeReview();
}

// The review window's keys, pressed while a part shows, as a user presses
// them: the window each opens, or nothing where the review's type has no
// such command.
void TestReviewCommands::reviewKeys_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<int>("key");
    // What comes up (see CommandWatch), or "closed": the review window goes.
    QTest::addColumn<QStringList>("comesUp");
    const auto row = [](const char* review, const QString& revKey, const char* key, int k,
                        const QStringList& comesUp) {
        QTest::addRow("%s: %s", review, key) << revKey << k << comesUp;
    };
    const int ctrl = Qt::CTRL;
    row("compliance", kCompliance, "Ctrl+E", ctrl | Qt::Key_E,
        {"mdi TbrwDrivers: Review Driver List"});
    row("compliance", kCompliance, "Ctrl+T", ctrl | Qt::Key_T,
        {"mdi TbrwViolationsDiscovered: Table of Violations"});
    row("compliance", kCompliance, "Ctrl+D", ctrl | Qt::Key_D,
        {"mdi TdlgDrugWorksheet: Drug & Alcohol Worksheet"});
    row("compliance", kCompliance, "Ctrl+Q", ctrl | Qt::Key_Q,
        {"mdi TfrmDQWorksheet: Driver Qualification Worksheet"});
    row("compliance", kCompliance, "Ctrl+H", ctrl | Qt::Key_H,
        {"mdi TdlgHoursWorksheet2004: Hours of Service Worksheet"});
    row("compliance", kCompliance, "Ctrl+G", ctrl | Qt::Key_G,
        {"mdi TfrmHHGWorksheet: Household Goods Worksheet"});
    row("compliance", kCompliance, "Ctrl+A", ctrl | Qt::Key_A,
        {"mdi TfrmAccidentWorksheet: Accident Worksheet"});
    row("compliance", kCompliance, "Ctrl+M", ctrl | Qt::Key_M,
        {"mdi TfrmHMWorksheet: Hazardous Materials Worksheet"});
    row("compliance", kCompliance, "Ctrl+P", ctrl | Qt::Key_P,
        {"mdi TbrwWorksheetPicklist: Profile Driver Picklist"});
    row("compliance", kCompliance, "Ctrl+L", ctrl | Qt::Key_L,
        {"TdlgValidationErrors: Incomplete/Missing Information"});
    row("compliance", kCompliance, "Esc", Qt::Key_Escape, {"closed"});
    // A safety audit has no table of violations; an inactivation request no
    // worksheets.
    row("safety audit", kAudit, "Ctrl+T", ctrl | Qt::Key_T, {});
    row("safety audit", kAudit, "Ctrl+D", ctrl | Qt::Key_D,
        {"mdi TdlgDrugWorksheet: Drug & Alcohol Worksheet"});
    row("inactivation", kInactivation, "Ctrl+D", ctrl | Qt::Key_D, {});
    row("inactivation", kInactivation, "Ctrl+M", ctrl | Qt::Key_M, {});
    row("inactivation", kInactivation, "Ctrl+T", ctrl | Qt::Key_T, {});
}

void TestReviewCommands::reviewKeys() {
    QFETCH(QString, revKey);
    QFETCH(int, key);
    QFETCH(QStringList, comesUp);
    QPointer<TfrmMdiReview> w = review(revKey);
    QVERIFY(w);
    // The focus on the part tab in front, a control that takes no typing.
    NAMED(tabBar, TThemedPanel, w.data(), "tpTabs");
    TThemedButton* tab = tabBar->getButton(0);
    QVERIFY(tab);
    tab->setFocus();
    QTRY_VERIFY(tab->hasFocus());
    QMdiArea* area = m_shell->main().mdiArea();
    QStringList seen;
    QList<QPointer<QWidget>> opened;
    {
        CommandWatch watch(area);
        seen = watch.press([&] {
            QTest::keyClick(tab, Qt::Key(key & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        });
        opened = watch.mdiChildren;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (comesUp == QStringList("closed")) {
        QTRY_VERIFY(!w);
        return;
    }
    QCOMPARE(seen, comesUp);
    for (const QPointer<QWidget>& child : opened)
        if (child)
            WindowExits::closeAnswering(child, {QStringLiteral("TdlgConfirmSync.btnOk")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_shell->closeReview();
}

namespace {
// Shows the page of a part window's page control as a click on its tab does.
QWidget* showPartPage(TbasePartForm* part, const QString& pageName) {
    auto* page = part->findChild<QWidget*>(pageName);
    if (!page)
        return nullptr;
    for (QTabWidget* tabs : part->findChildren<QTabWidget*>())
        if (const int i = tabs->indexOf(page); i >= 0) {
            QTabBar* bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            return tabs->currentWidget() == page ? page : nullptr;
        }
    return nullptr;
}

TbasePartForm* partForm(TfrmMdiReview* w, const char* cls) {
    for (const QPointer<TbasePartForm>& p : std::as_const(w->PartForms))
        if (p && p->inherits(cls))
            return p;
    return nullptr;
}
}  // namespace

// The tool buttons of the part windows with list pages: which are enabled on
// each page.
void TestReviewCommands::partTools_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    const auto b = [](const char* page, const QStringList& on, const QStringList& off) {
        QTest::addRow("Part B, %s", page) << kPartB << "Part B"
                                          << "TfrmPartB" << page << on << off;
    };
    b("tsFederal", {"btnAdd", "cbGroupsFilter"}, {"btnDelete", "bbFedSt"});
    b("tsState", {"btnAdd", "cbGroupsFilter"}, {"btnDelete", "bbFedSt"});
    b("tsCustom", {"btnAdd", "btnDelete", "cbGroupsFilter"}, {"bbFedSt"});
    b("tsSelected", {"btnAdd", "btnDelete", "bbFedSt"}, {"cbGroupsFilter"});
    const auto r = [](const char* page, const QStringList& on, const QStringList& off) {
        QTest::addRow("RCMD, %s", page) << kCompliance << "RCMD"
                                        << "TfrmRcmd" << page << on << off;
    };
    r("tsStandard", {"cbGroupsFilter"}, {"btnAdd", "btnDelete"});
    r("tsCustom", {"btnAdd", "btnDelete", "cbGroupsFilter"}, {});
    r("tsSelected", {"btnAdd", "btnDelete"}, {"cbGroupsFilter"});
}

void TestReviewCommands::partTools() {
    QFETCH(QString, revKey);
    QFETCH(QString, tab);
    QFETCH(QString, cls);
    QFETCH(QString, page);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    TfrmMdiReview* w = review(revKey);
    QVERIFY(w);
    showTab(tab);
    TbasePartForm* part = partForm(w, qPrintable(cls));
    QVERIFY(part);
    QVERIFY(showPartPage(part, page));
    for (const QString& name : enabled + disabled) {
        auto* control = part->findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(control->isEnabled() == enabled.contains(name), qPrintable(name));
    }
    m_shell->closeReview();
}

// Delete on a part's Selected page asks, and on OK takes the chosen row off
// the review.
void TestReviewCommands::partDeletes_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("table");
    QTest::newRow("Part B") << kPartB << "Part B"
                            << "TfrmPartB"
                            << "tsSelected"
                            << "Delete selected violation?"
                            << "VIOLDATA";
    QTest::newRow("RCMD") << kCompliance << "RCMD"
                          << "TfrmRcmd"
                          << "tsSelected"
                          << "Delete the selected Recommendation?"
                          << "RCMDDATA";
}

void TestReviewCommands::partDeletes() {
    QFETCH(QString, revKey);
    QFETCH(QString, tab);
    QFETCH(QString, cls);
    QFETCH(QString, page);
    QFETCH(QString, question);
    QFETCH(QString, table);
    Database& db = m_shell->db();
    const QString count = "select count(*) from " + table + " where REVKEY = :K";
    const int before = db.value(count, QVariantMap{{"K", revKey}}).toInt();
    QVERIFY2(before > 0, qPrintable(table));
    TfrmMdiReview* w = review(revKey);
    QVERIFY(w);
    showTab(tab);
    TbasePartForm* part = partForm(w, qPrintable(cls));
    QVERIFY(part);
    QVERIFY(showPartPage(part, page));
    auto* del = part->findChild<QAbstractButton*>(QStringLiteral("btnDelete"));
    QVERIFY(del && del->isEnabled());
    CommandWatch watch;
    watch.answers = {QStringLiteral("OK"), QStringLiteral("Yes")};
    QCOMPARE(watch.press([del] { QTest::mouseClick(del, Qt::LeftButton); }),
             QStringList("box: " + question));
    QCOMPARE(db.value(count, QVariantMap{{"K", revKey}}).toInt(), before - 1);
    m_shell->closeReview();
}

// The commands of the part windows whose pages hold their buttons, pickers
// and address tools: each shown and enabled on its page, pressed as a user
// presses it (an action triggered, a button or a list clicked), with what
// comes up (see CommandWatch), the list it shows and its effect on the
// database once the review is closed.
void TestReviewCommands::partCommands_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("page");
    // An object name, "<parent>.<child>" for one inside another, or
    // "<group>/<caption>" for a group's button.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("answers");  // a question's answer (see CommandWatch)
    QTest::addColumn<QStringList>("comesUp");
    QTest::addColumn<QString>("shows");   // a widget shown afterwards
    QTest::addColumn<QString>("sql");     // a value of the review (:K)
    QTest::addColumn<QString>("effect");  // "=" unchanged, "+N"/"-N" for a count, else the value
    const QStringList ok{"OK", "Yes"};
    const QStringList cancel{"Cancel", "No"};
    const auto a = [](const char* tag, const char* page, const char* control,
                      const QStringList& answers, const QStringList& comesUp,
                      const QString& sql = {}, const QString& effect = {}) {
        QTest::addRow("Part A, %s", tag) << kCompliance << "Part A"
                                         << "TfrmRevPartA" << page << control << answers << comesUp
                                         << QString() << sql << effect;
    };
    const QString vehicles = QStringLiteral("select count(*) from VEHICLE_DATA where REVKEY = :K");
    const QString addresses = QStringLiteral("select count(*) from ADDRESSES where REVKEY = :K");
    const QString classes = QStringLiteral("select count(*) from PTACLASS where REVKEY = :K");
    a("classifications", "tsIdentification", "memClass", {},
      {"TfrmCarrClass: Select Carrier Classifications"}, classes, "=");
    // The carrier number's mask is for audits of a new applicant only.
    a("Show/hide NVR #", "tsIdentification", "Button1", {}, {"hidden"});
    QTest::addRow("Part A, Show/hide NVR # (applicant audit)")
        << QStringLiteral("S44X61ZZ000AA") << "Part A"
        << "TfrmRevPartA"
        << "tsIdentification"
        << "Button1" << QStringList() << QStringList() << "unmasked dbeVAD" << QString()
        << QString();
    a("cargo", "tsCargoHM", "memCargo", {}, {"TfrmSelCargo: Select Cargo"});
    a("HM categories", "tsCargoHM", "sgHM", {}, {"TfrmHMEdit: Edit HM Information"});
    QTest::addRow("Part A, HM Permitting Info.")
        << kCompliance << "Part A"
        << "TfrmRevPartA"
        << "tsCargoHM"
        << "BtnPermit" << QStringList() << QStringList{"HelpWindow: Ravlo Help - Part A"}
        << "help PartA.htm#hmpermit" << QString() << QString();
    a("Sample Size", "tsPerformance", "btnSampSize", {}, {"hidden"});
    a("vehicle types: Add", "tsDriverVehicle", "SpeedButton1", {},
      {"TdlgSelectItems: Select Vehicle Types to Add"}, vehicles, "=");
    a("vehicle types: Remove, Cancel", "tsDriverVehicle", "SpeedButton2", cancel,
      {"box: Remove Truck Tractors?"}, vehicles, "=");
    a("vehicle types: Remove, OK", "tsDriverVehicle", "SpeedButton2", ok,
      {"box: Remove Truck Tractors?"}, vehicles, "-1");
    // The note on what the numbers then cover comes first (its own window).
    a("scope: Terminal or Division", "tsMisc", "rgPlace/Terminal or Division", {},
      {"TfrmMsgBtns: Information"}, "select PLACE from REVIEW where REVKEY = :K", "T");
    a("Address: Copy Address", "tsAddress", "acCopyAddress", {}, {"TbaseForm: Address Types"},
      addresses, "=");
    a("Address: Delete Address, Cancel", "tsAddress", "acDeleteAddress", cancel,
      {"box: Delete Address?"}, addresses, "=");
    // The principal address is required: it comes back empty.
    a("Address: Delete Address, OK", "tsAddress", "acDeleteAddress", ok, {"box: Delete Address?"},
      "select count(*) from ADDRESSES where REVKEY = :K and STREET is null", "+1");
    // A part reviewed is ticked by a click on its box.
    QTest::addRow("Part C, Parts Reviewed: 395")
        << kCompliance << "Part C"
        << "TfrmPartC"
        << "tsPartsReviewed"
        << "ck395" << QStringList() << QStringList() << QString()
        << "select CK395 from REVIEW where REVKEY = :K"
        << "C";
    const auto c = [](const char* tag, const char* page, const char* control,
                      const QStringList& answers, const QStringList& comesUp, const char* shows,
                      const QString& sql = {}, const QString& effect = {}) {
        QTest::addRow("CTFR, %s", tag) << kCtfr << "CTFR"
                                       << "TfrmCTFRData" << page << control << answers << comesUp
                                       << QString::fromLatin1(shows) << sql << effect;
    };
    c("Registered Inspectors", "tabPersonnel", "btnRegistered", {}, {}, "brwRegistered");
    c("Authorized Inspectors", "tabPersonnel", "btnAuthorized", {}, {}, "brwAuthorized");
    c("Engineers", "tabPersonnel", "btnEngineers", {}, {}, "brwEngineers");
    c("Other Personnel", "tabPersonnel", "btnOtherPers", {}, {}, "brwOtherPers");
    c("Inspections/Testing Part 1", "tabInspections", "ThemedButton5", {}, {}, "tabInspPart1");
    c("Inspections/Testing Part 2", "tabInspections", "ThemedButton6", {}, {}, "tabInspPart2");
    c("Manufacturing/Assembly Part 2", "tabManufacturing", "ThemedButton8", {}, {}, "tabManAssem2");
    const QString ri = QStringLiteral("select count(*) from CTFR_RI where REVKEY = :K");
    c("Registered Inspectors: Add", "tabPersonnel", "brwRegistered.acAdd", {},
      {"TdlgCtfrRegistered: Add Registered Inspector Record"}, "", ri, "=");
    c("Registered Inspectors: Delete", "tabPersonnel", "brwRegistered.acDelete", ok,
      {"box: Delete the selected records?"}, "", ri, "-1");
    const QString eng = QStringLiteral("select count(*) from CTFRENG where REVKEY = :K");
    c("Engineering Info: Add", "tabEngineering", "brwEngInfo.acAdd", {},
      {"TdlgCtfrEngInfo: Add Engineering Info Record"}, "", eng, "=");
    c("Engineering Info: Delete", "tabEngineering", "brwEngInfo.acDelete", ok,
      {"box: Delete the selected records?"}, "", eng, "-1");
    const auto i = [](const char* tag, const char* page, const char* control,
                      const QStringList& answers, const QStringList& comesUp,
                      const QString& sql = {}, const QString& effect = {}) {
        QTest::addRow("inactivation, %s", tag) << kInactivation << "Inactivation Request"
                                               << "TfrmInactive" << page << control << answers
                                               << comesUp << QString() << sql << effect;
    };
    // The sample request gives "Merger".
    i("reason: Letter", "tsIdentification", "rgReasInact/Letter", {}, {},
      "select INACTREAS from REVIEW where REVKEY = :K", "3");
    i("area: Intrastate", "tsIdentification", "rgInterstate/Intrastate", {}, {},
      "select INTERSTATE from REVIEW where REVKEY = :K", "N");
    i("Address: Copy Address", "tsAddress", "acCopyAddress", {}, {"TbaseForm: Address Types"},
      addresses, "=");
    i("Address: Delete Address, Cancel", "tsAddress", "acDeleteAddress", cancel,
      {"box: Delete Address?"}, addresses, "=");
}

namespace {
// The control a row names inside a part window.
QObject* partControl(QWidget* part, const QString& path) {
    if (path.contains(u'/')) {
        auto* group = part->findChild<QWidget*>(path.section(u'/', 0, 0));
        if (!group)
            return nullptr;
        for (QAbstractButton* b : group->findChildren<QAbstractButton*>())
            if (b->text().remove(u'&') == path.section(u'/', 1))
                return b;
        return nullptr;
    }
    QObject* found = part;
    for (const QString& name : path.split(u'.'))
        if (found = found ? found->findChild<QObject*>(name) : nullptr; !found)
            return nullptr;
    return found;
}
}  // namespace

void TestReviewCommands::partCommands() {
    QFETCH(QString, revKey);
    QFETCH(QString, tab);
    QFETCH(QString, cls);
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, comesUp);
    QFETCH(QString, shows);
    QFETCH(QString, sql);
    QFETCH(QString, effect);
    Database& db = m_shell->db();
    const QVariantMap key{{"K", revKey}};
    const QString before = sql.isEmpty() ? QString() : db.value(sql, key).toString();
    TfrmMdiReview* w = review(revKey);
    QVERIFY(w);
    showTab(tab);
    TbasePartForm* part = partForm(w, qPrintable(cls));
    QVERIFY(part);
    QVERIFY(showPartPage(part, page));
    QObject* target = partControl(part, control);
    QVERIFY2(target, qPrintable(control));
    // A list's Delete takes the rows chosen in it: the first one.
    if (auto* list = qobject_cast<TbaseRavloBrowse*>(target->parent());
        list && target->objectName() == u"acDelete") {
        list->BrowseGrid->unselectAll();
        list->BrowseGrid->selectRowNumber(0);
    }
    if (shows.startsWith(u"unmasked ")) {  // masked before
        auto* edit = part->findChild<QLineEdit*>(shows.mid(9));
        QVERIFY(edit && edit->echoMode() != QLineEdit::Normal);
    }
    QString topic;  // of a help window that came up
    if (comesUp == QStringList("hidden")) {
        auto* widget = qobject_cast<QWidget*>(target);
        QVERIFY(widget && !widget->isVisible());
        m_shell->closeReview();
        return;
    }
    std::function<void()> press;
    if (auto* action = qobject_cast<QAction*>(target)) {
        QVERIFY(action->isVisible());
        QVERIFY(action->isEnabled());
        press = [action] { action->trigger(); };
    } else {
        auto* widget = qobject_cast<QWidget*>(target);
        QVERIFY(widget);
        QVERIFY(widget->isVisible());
        QVERIFY(widget->isEnabled());
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            widget = area->viewport();
        // A radio button or a check box takes a click on its mark.
        const QPoint at = qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget)
                              ? QPoint(8, widget->height() / 2)
                              : widget->rect().center();
        press = [widget, at] { QTest::mouseClick(widget, Qt::LeftButton, {}, at); };
    }
    {
        CommandWatch watch;
        watch.answers = answers;
        watch.onWindow = [&topic](QWidget* window) {
            if (auto* help = dynamic_cast<HelpWindow*>(window))
                topic = help->currentTopic() + u'#' + help->browser()->source().fragment();
            return false;
        };
        QCOMPARE(watch.press(press), comesUp);
    }
    if (shows.startsWith(u"help ")) {
        QCOMPARE(topic, shows.mid(5));
    } else if (shows.startsWith(u"unmasked ")) {
        auto* edit = part->findChild<QLineEdit*>(shows.mid(9));
        QVERIFY(edit);
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    } else if (!shows.isEmpty()) {
        auto* shown = part->findChild<QWidget*>(shows);
        QVERIFY(shown);
        QVERIFY(shown->isVisible());
    }
    m_shell->closeReview();
    if (sql.isEmpty())
        return;
    const QString after = db.value(sql, key).toString();
    if (effect == u"=")
        QCOMPARE(after, before);
    else if (effect.startsWith(u'+') || effect.startsWith(u'-'))
        QCOMPARE(after.toInt() - before.toInt(), effect.toInt());
    else
        QCOMPARE(after, effect);
}

QTEST_MAIN(TestReviewCommands)
#include "tst_reviewcommands.moc"
