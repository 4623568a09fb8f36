// The commands of the review window and of the windows it opens, pressed
// through their actions as a user presses them on the sample reviews, with
// what each must do checked in the database or on screen.
#include <QTest>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include "BoxAnswerer.h"
#include "CommandWatch.h"
#include "Controls.h"
#include "ListOffers.h"
#include "StatementLog.h"
#include "WindowExits.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TdlgLocate.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbasePartForm.h"
#include "app/services/THtmlHelp.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/HelpWindow.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "reports/framework/TbaseReport.h"
#include "reports/selector/TdlgReportSelector.h"
#include "review/validation/TdlgValidationErrors.h"
#include "review/validation/TdmValidateReviews.h"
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
// A cargo tank facility review of type G, whose window offers Household Goods
// (Ctrl+G).
const QString kCtfrHhg = QStringLiteral("S44X65ZZ000AA");

void showCommandTab(const QString& caption) {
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
    return r.OpenData(r.RevKey).recordCount();
}

// Check All Data on the review window, its own questions answered with OK.
void checkAllData(TfrmMdiReview* w) {
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->done(QMessageBox::Ok);
    });
    answer.start();
    w->action(QStringLiteral("acCheckAllData"))->trigger();
}

}  // namespace

class TestReviewCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // First: the later rows change the sample lists.
    void partLists_data();
    void partLists();
    void checkAllDataRefreshesTheWindow();
    void correctShowsThePartOfTheFinding();
    void listsCloseWithTheirReview();
    void twoManageReviewsWindows();
    void closingAReviewReadsTheListOnce();
    void openingTheReviewListReadsItsRowsOnce();
    void openingAReviewFromTheListReadsAndWritesOnce();
    void notesPrintTheTickedNotes();
    void locateShowsItsWholeTitle();
    void questionKeys_data();
    void questionKeys();
    void reviewKeys_data();
    void reviewKeys();
    void embeddedListKeys_data();
    void embeddedListKeys();
    void partTools_data();
    void partTools();
    void partBConvert_data();
    void partBConvert();
    void rcmdEditor_data();
    void rcmdEditor();
    void rcmdLanguage_data();
    void rcmdLanguage();
    void partBEditor_data();
    void partBEditor();
    void partDeletes_data();
    void partDeletes();
    void partCommands_data();
    void partCommands();
    void partRowMoves_data();
    void partRowMoves();
    void ctfrPartTwoChoices_data();
    void ctfrPartTwoChoices();
    void auditPartCPeople_data();
    void auditPartCPeople();
    void reviewWindowsAreOneEachAndCloseWithIt_data();
    void reviewWindowsAreOneEachAndCloseWithIt();
    void worksheetClosingWithItsReviewWritesItsViolations();
    void worksheetThatCannotSaveKeepsItsReviewOpen();
    void remarksEditorKeys_data();
    void remarksEditorKeys();

private:
    TfrmMdiReview* review(const QString& key);
    // Opens the review on the part's tab and shows the page of its part
    // window (none: the window as it opens); null when one is missing.
    TbasePartForm* openPart(const QString& revKey, const QString& tab, const QString& cls,
                            const QString& page = {});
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
    checkAllData(w);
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
    showCommandTab(QStringLiteral("Part C"));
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
    // The control the finding names, as "Correct" finds it.
    auto* name = qobject_cast<QWidget*>(
        TdmValidateReviews::ReviewWindow().findControl(QStringLiteral("dbeName")));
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

// Closing a review, checked with Check All Data, brings the review list
// behind it forward once, and the list reads its rows once. The list reads
// when it comes to the front among the program's windows, not each time the
// main window gets the focus back from a box or another program.
void TestReviewCommands::closingAReviewReadsTheListOnce() {
    m_shell->closeReview();
    m_shell->main().action(QStringLiteral("acManageReviewsAudits"))->trigger();
    QTRY_COMPARE(mdiChildren("TbrwManageSubjects").size(), 1);
    auto* list = static_cast<TbaseRavloBrowse*>(mdiChildren("TbrwManageSubjects").first());
    Dataset* rows = list->BrowseDataset();
    int reads = 0;
    // A read: the list opened again, or its rows read again in place.
    const Dataset::Event before = rows->afterOpen;
    const Dataset::Event beforeRefreshed = rows->afterRefresh;
    rows->afterOpen = [&reads, before](Dataset& ds) {
        ++reads;
        if (before)
            before(ds);
    };
    rows->afterRefresh = [&reads, beforeRefreshed](Dataset& ds) {
        ++reads;
        if (beforeRefreshed)
            beforeRefreshed(ds);
    };
    const auto closeList = qScopeGuard([list, rows, before, beforeRefreshed] {
        rows->afterOpen = before;
        rows->afterRefresh = beforeRefreshed;
        dlgValidationErrors().hide();
        list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    // Another window of the program in front and gone again, as a box or a
    // progress window leaves it: the list is as it was.
    QWidget other;
    const auto elsewhereAndBack = [this, &other] {
        other.show();
        QApplication::setActiveWindow(&other);
        other.hide();
        QApplication::setActiveWindow(&m_shell->main());
        QCoreApplication::processEvents();
    };
    QApplication::setActiveWindow(&m_shell->main());
    QCoreApplication::processEvents();
    reads = 0;
    elsewhereAndBack();
    QCOMPARE(reads, 0);

    TfrmMdiReview* w = review(kCompliance);
    QVERIFY(w);
    checkAllData(w);
    QVERIFY(dlgValidationErrors().isVisible());
    reads = 0;
    m_shell->closeReview();
    QTest::qWait(50);  // what the close posted has run
    elsewhereAndBack();
    QCOMPARE(TbaseMdiChildForm::mdiArea()->activeSubWindow(), list->subWindow());
    QCOMPARE(reads, 1);
}

// The review list's menu command reads the list's rows once: its set-up,
// its Current view and the activation that brings it to the front share
// that one read.
void TestReviewCommands::openingTheReviewListReadsItsRowsOnce() {
    m_shell->closeReview();
    QApplication::setActiveWindow(&m_shell->main());
    QCoreApplication::processEvents();
    QStringList reads;
    {
        StatementLog log(m_shell->db());
        m_shell->main().action(QStringLiteral("acManageReviewsAudits"))->trigger();
        QTRY_COMPARE(mdiChildren("TbrwManageSubjects").size(), 1);
        QCoreApplication::processEvents();
        for (const StatementLog::Run& r : log.runs())
            if (StatementLog::tablesOf(r.sql).contains(QStringLiteral("REVIEW")))
                reads << r.sql.simplified();
    }
    auto* list = static_cast<TbaseRavloBrowse*>(mdiChildren("TbrwManageSubjects").first());
    const auto closeList = qScopeGuard([list] {
        list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    QCOMPARE(TbaseMdiChildForm::mdiArea()->activeSubWindow(), list->subWindow());
    QVERIFY2(reads.size() == 1, qPrintable(reads.join(u'\n')));
    // The one read is the Current view's, with the list's titles.
    NAMED(current, QAction, list, "acCurrent");
    QVERIFY(current->isChecked());
    Dataset* rows = list->BrowseDataset();
    QCOMPARE(rows->recordCount(),
             m_shell->db()
                 .value("select count(*) from REVIEW where ARCHIVED is null or ARCHIVED = 'F'")
                 .toInt());
    QCOMPARE(rows->fieldByName(QStringLiteral("NAME_"))->displayLabel(),
             QStringLiteral("Carrier Name"));
}

// Edit on the review list opens the review with the list as it was: the
// list reads no rows, the review's row is read once, and the settings file
// is written once (the review taking the top of the recent reviews, with
// when it was opened), not once per entry.
void TestReviewCommands::openingAReviewFromTheListReadsAndWritesOnce() {
    m_shell->closeReview();
    m_shell->main().action(QStringLiteral("acManageReviewsAudits"))->trigger();
    QTRY_COMPARE(mdiChildren("TbrwManageSubjects").size(), 1);
    auto* list = static_cast<TbaseRavloBrowse*>(mdiChildren("TbrwManageSubjects").first());
    Dataset* rows = list->BrowseDataset();
    const Dataset::Event before = rows->afterOpen;
    int reads = 0;
    rows->afterOpen = [&reads, before](Dataset& ds) {
        ++reads;
        if (before)
            before(ds);
    };
    const auto closeList = qScopeGuard([this, list, rows, before] {
        rows->afterOpen = before;
        m_shell->closeReview();
        list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    const QString section = m_shell->db().path();
    const QString ini = ProgramFolder::file(QStringLiteral("Ravlo.ini"));
    // Earlier reviews fill the recent list, so that the one opened moves up
    // among others.
    for (const QString& key : {kNotes, kDrivers, kPartB}) {
        QVERIFY(review(key));
        m_shell->closeReview();
    }
    QCoreApplication::processEvents();
    QVERIFY(rows->locate(QStringLiteral("REVKEY"), kCompliance, {}));
    // The review's own row, which the tab pictures and the status caption
    // show, is read once.
    Table* reviewRow = m_shell->dm().tblReview;
    int rowReads = 0;
    const Dataset::Event rowOpened = reviewRow->afterOpen;
    const Dataset::Event rowRefreshed = reviewRow->afterRefresh;
    const auto countRowReads = [&rowReads](const Dataset::Event& chained) {
        return [&rowReads, chained](Dataset& ds) {
            ++rowReads;
            if (chained)
                chained(ds);
        };
    };
    reviewRow->afterOpen = countRowReads(rowOpened);
    reviewRow->afterRefresh = countRowReads(rowRefreshed);
    const auto keepRowEvents = qScopeGuard([reviewRow, rowOpened, rowRefreshed] {
        reviewRow->afterOpen = rowOpened;
        reviewRow->afterRefresh = rowRefreshed;
    });
    reads = 0;
    const int saves = IniFile::savesSoFar();
    list->acEdit->trigger();
    QTRY_VERIFY(frmMdiReview && frmMdiReview->RevKey == kCompliance);
    QCoreApplication::processEvents();
    QCOMPARE(reads, 0);
    QCOMPARE(rowReads, 1);
    QCOMPARE(IniFile::savesSoFar() - saves, 1);
    const QStringList stored = IniFile(ini).keys(section);
    QCOMPARE(stored.value(0), kCompliance);
    QCOMPARE(stored.mid(1, 3), (QStringList{kPartB, kDrivers, kNotes}));
}

// "List all Notes" prints the ticked notes; the report selector's "All
// Notes" prints every note of the review.
void TestReviewCommands::notesPrintTheTickedNotes() {
    Database& db = m_shell->db();
    TfrmMdiReview* w = review(kNotes);
    QVERIFY(w);
    w->action(QStringLiteral("acNotesAll"))->trigger();
    QTRY_COMPARE(mdiChildren("TfrmListAllNotes").size(), 1);
    QWidget* list = mdiChildren("TfrmListAllNotes").first();
    Controls::trigger(list, "acUnselectAll", __FILE__, __LINE__);
    {
        // A press on the tick column ticks the current note.
        NAMED(grid, DbGrid, list, "Grid");
        QTRY_VERIFY(grid->currentIndex().isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint(10, grid->visualRect(grid->currentIndex()).center().y()));
    }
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
        watch.press([list] { Controls::trigger(list, "acPrintAll", __FILE__, __LINE__); });
        QTRY_COMPARE(watch.seenAs(QStringLiteral("report: ")), QStringList("Print Selected Notes"));
        // Print stored the ticks first: one note ticked, one printed.
        QCOMPARE(db.value("select count(*) from NOTE where REVKEY = :K and TAG = 'T'", key).toInt(),
                 1);
        QCOMPARE(rows, QList<int>{1});
    }
    list->close();

    auto* selector = new TdlgReportSelector(w);
    selector->Prepare(kNotes, "0", "C", "Z");
    NAMED(reports, QTreeWidget, selector, "ReportsTree");
    NAMED(run, QPushButton, selector, "btnRun");
    QVERIFY(Controls::clickItem(reports, Controls::leaf(reports, QStringLiteral("All Notes"))));
    QStringList captions;
    QList<int> rows;
    selector->ExecuteReport = [&](TbaseReport& r, const QString& revKey, bool) {
        r.RevKey = revKey;  // as Execute stores it
        captions << r.windowTitle();
        rows << reportRows(r);
        return false;
    };
    Controls::click(run);
    QCOMPARE(captions, QStringList("List All Notes"));
    QCOMPARE(rows, QList<int>{all});
    delete selector;
    m_shell->closeReview();
}

// Part B's Search opens wide enough for its whole title, offers the fields
// by their titles on one line and names its button as every list does.
void TestReviewCommands::locateShowsItsWholeTitle() {
    TfrmMdiReview* w = review(kPartB);
    QVERIFY(w);
    showCommandTab(QStringLiteral("Part B"));
    QWidget* partB = nullptr;
    for (TbasePartForm* p : w->findChildren<TbasePartForm*>())
        if (p && p->objectName() == u"frmPartB")
            partB = p;
    QVERIFY(partB);
    auto* search = partB->findChild<QAbstractButton*>(QStringLiteral("btnSearch"));
    QVERIFY(search);
    int width = 0, wanted = 0;
    QString title, next;
    QStringList fields;
    const auto searchOnce = [&] {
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
            NAMED(nextButton, QPushButton, locate, "btnNext");
            next = nextButton->text();
            NAMED(field, QComboBox, locate, "cbField");
            fields.clear();
            for (int i = 0; i < field->count(); ++i) fields << field->itemText(i);
            NAMED(close, QPushButton, locate, "btnClose");
            close->click();
        });
        QTest::mouseClick(search, Qt::LeftButton);
    };
    searchOnce();
    QCOMPARE(title, QStringLiteral("Locate Field Value"));
    QVERIFY2(width >= wanted, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(wanted)));
    QCOMPARE(next, QStringLiteral("Find Next"));
    NAMED(pages, QTabWidget, partB, "pgcPartB");
    NAMED(selected, QWidget, partB, "tsSelected");
    pages->setCurrentWidget(selected);
    searchOnce();
    QVERIFY2(fields.contains(QStringLiteral("Crit/Acute")), qPrintable(fields.join(u'|')));
    QVERIFY2(fields.contains(QStringLiteral("Primary Federal Section #")),
             qPrintable(fields.join(u'|')));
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
    showCommandTab(audit ? QStringLiteral("Part B") : QStringLiteral("SCR"));
    TbasePartForm* part = nullptr;
    for (TbasePartForm* p : w->findChildren<TbasePartForm*>())
        if (p && p->inherits(audit ? "TFrmSAQuest2004" : "TfrmQuestions"))
            part = p;
    QVERIFY(part);
    // The window's data: its current row's key, answer and group.
    Dataset* rows = nullptr;
    QWidget* comment = nullptr;
    QString keyField, table;
    QComboBox* groups = nullptr;
    const auto group = [&]() -> QString {
        if (groups)
            return groups->currentText();
        return rows->value(QStringLiteral("KEY_QUESTION_CATEGORY")).toString();
    };
    if (audit) {
        groups = Controls::find<QComboBox>(part, "cbFactors", __FILE__, __LINE__);
        rows = Controls::find<Query>(part, "qySaData", __FILE__, __LINE__);
        comment = Controls::find<QWidget>(part, "DBMemo1", __FILE__, __LINE__);
        QVERIFY(groups && comment);
        keyField = QStringLiteral("SAKEY");
        table = QStringLiteral("SADATA");
    } else {
        rows = Controls::find<Query>(part, "qyAnswers", __FILE__, __LINE__);
        comment = Controls::find<QWidget>(part, "dbCommentsMemo", __FILE__, __LINE__);
        QVERIFY(comment);
        keyField = QStringLiteral("KEY_QUESTION");
        table = QStringLiteral("ANSWERS");
    }
    QVERIFY(rows && rows->recordCount() > 1);
    // From the first question, or the second for a move back.
    rows->first();
    if (effect == u"prior")
        rows->next();
    // The answer page, opened on the question chosen in the list.
    if (audit) {
        NAMED(pages, QTabWidget, part, "PageControl1");
        NAMED(answerPage, QWidget, part, "TabSheet2");
        Controls::showPage(pages, answerPage);
    }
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
        NAMED(list, QWidget, part, "ListGrid");
        QVERIFY(!list->isVisible());
        Controls::trigger(part, "acShowQuestions", __FILE__, __LINE__);
    }
    m_shell->closeReview();
}

// The review window's keys, pressed while a part shows, as a user presses
// them: the window each opens, or nothing where the review's type has no
// such command. Each from the part's tab, a control that takes no typing,
// and from a text field of the part, which takes keys such as Ctrl+A for
// itself: the window's command wins.
void TestReviewCommands::reviewKeys_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("fromText");
    // What comes up (see CommandWatch), or "closed": the review window goes.
    QTest::addColumn<QStringList>("comesUp");
    const auto row = [](const char* review, const QString& revKey, const char* key, int k,
                        const QStringList& comesUp) {
        for (const bool fromText : {false, true})
            QTest::addRow("%s: %s from %s", review, key, fromText ? "a text field" : "the tab")
                << revKey << k << fromText << comesUp;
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
    QFETCH(bool, fromText);
    QFETCH(QStringList, comesUp);
    QPointer<TfrmMdiReview> w = review(revKey);
    QVERIFY(w);
    // The focus on the part tab in front, a control that takes no typing,
    // or on the first text field of the part shown.
    NAMED(tabBar, TThemedPanel, w.data(), "tpTabs");
    QWidget* tab = tabBar->getButton(0);
    if (fromText) {
        tab = nullptr;
        for (TbasePartForm* p : w->findChildren<TbasePartForm*>())
            if (p->isVisible())
                for (QLineEdit* e : p->findChildren<QLineEdit*>())
                    if (!tab && e->isVisible() && e->isEnabled() && !e->isReadOnly())
                        tab = e;
    }
    QVERIFY(tab);
    tab->setFocus();
    QTRY_VERIFY(tab->hasFocus());
    QMdiArea* area = m_shell->main().mdiArea();
    QStringList seen;
    QList<QPointer<QWidget>> opened;
    // A window kept for the next time (the validation list) counts again.
    for (QWidget* top : QApplication::topLevelWidgets()) top->setProperty("watched", QVariant());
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

// A list embedded in a part window has commands of its own on keys the
// review window's commands use too (Customize, Ctrl+G, against Household
// Goods): pressed in the list, the key runs the list's command, the one of
// the window the focus is in; pressed elsewhere in the review, the review's.
void TestReviewCommands::embeddedListKeys_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("comesUp");  // see CommandWatch
    const QStringList customize{"TdlgConfigureColumns: Configure Browse Window"};
    QTest::newRow("CTFR Personnel, Ctrl+G in the list") << "tabPersonnel"
                                                        << "brwRegistered" << customize;
    QTest::newRow("CTFR Engineering, Ctrl+G in the list") << "tabEngineering"
                                                          << "brwEngInfo" << customize;
    QTest::newRow("CTFR Start, Ctrl+G outside a list")
        << "tabStart" << QString()
        << QStringList{"mdi TfrmHHGWorksheet: Household Goods Worksheet"};
}

void TestReviewCommands::embeddedListKeys() {
    QFETCH(QString, page);
    QFETCH(QString, list);
    QFETCH(QStringList, comesUp);
    // The Engineering page shows once an engineering analysis was conducted.
    const QVariantMap key{{"K", kCtfrHhg}};
    const QVariant analysis =
        m_shell->db().value("select ENGANAL from CTFR where REVKEY = :K", key);
    m_shell->db().execute("update CTFR set ENGANAL = '1' where REVKEY = :K", key);
    const auto restore = qScopeGuard([&] {
        m_shell->closeReview();
        m_shell->db().execute("update CTFR set ENGANAL = :A where REVKEY = :K",
                              QVariantMap{{"K", kCtfrHhg}, {"A", analysis}});
        m_shell->db().commitRetaining();
    });
    TbasePartForm* part = openPart(kCtfrHhg, QStringLiteral("CTFR"), "TfrmCTFRData", page);
    QVERIFY(part);
    QWidget* focus = nullptr;
    if (list.isEmpty()) {
        NAMED(edit, QLineEdit, part, "dbeCTNum");
        focus = edit;
    } else {
        NAMED(embedded, TbaseRavloBrowse, part, list);
        QTRY_VERIFY(embedded->BrowseGrid->isVisible());
        focus = embedded->BrowseGrid;
    }
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());
    QStringList seen;
    QList<QPointer<QWidget>> opened;
    {
        CommandWatch watch(m_shell->main().mdiArea());
        seen = watch.press([&] { QTest::keyClick(focus, Qt::Key_G, Qt::ControlModifier); });
        opened = watch.mdiChildren;
    }
    QCOMPARE(seen, comesUp);
    for (const QPointer<QWidget>& child : opened)
        if (child)
            WindowExits::closeAnswering(child, {QStringLiteral("TdlgConfirmSync.btnOk")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    for (TbasePartForm* p : w->findChildren<TbasePartForm*>())
        if (p && p->inherits(cls))
            return p;
    return nullptr;
}
}  // namespace

TbasePartForm* TestReviewCommands::openPart(const QString& revKey, const QString& tab,
                                            const QString& cls, const QString& page) {
    TfrmMdiReview* w = review(revKey);
    if (!w)
        return nullptr;
    showCommandTab(tab);
    if (QTest::currentTestFailed())
        return nullptr;
    TbasePartForm* part = partForm(w, qPrintable(cls));
    if (!part || (!page.isEmpty() && !showPartPage(part, page)))
        return nullptr;
    return part;
}

// Every window a command of the review opens (a list, a section's note, a
// worksheet) is one: the command again brings it to the front; and it closes
// with the review, so that the review opened again opens it anew.
void TestReviewCommands::reviewWindowsAreOneEachAndCloseWithIt_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("cls");
    QTest::newRow("review driver list") << kDrivers << "acDrivers"
                                        << "TbrwDrivers";
    QTest::newRow("note of the section") << kCompliance << "acNotesCurrentSection"
                                         << "TMainForm";
    QTest::newRow("accident worksheet") << QStringLiteral("ZZ0000-04101") << "acAccidentWorksheet"
                                        << "TfrmAccidentWorksheet";
    QTest::newRow("hours worksheet")
        << QStringLiteral("S44Z68ZZ000AA") << "acHoursOfServiceWorksheet"
        << "TdlgHoursWorksheet2004";
}

void TestReviewCommands::reviewWindowsAreOneEachAndCloseWithIt() {
    QFETCH(QString, revKey);
    QFETCH(QString, command);
    QFETCH(QString, cls);
    IniFile(ProgramFolder::file("Ravlo.ini")).writeBool("Sync", "Confirm", false);
    const auto confirmAgain = qScopeGuard(
        [] { IniFile(ProgramFolder::file("Ravlo.ini")).writeBool("Sync", "Confirm", true); });
    QMdiArea* area = m_shell->main().mdiArea();
    for (int opening = 0; opening < 2; ++opening) {
        TfrmMdiReview* w = review(revKey);
        QVERIFY(w);
        QAction* open = w->action(command);
        QVERIFY(open);
        open->trigger();
        QTRY_COMPARE(mdiChildren(qPrintable(cls)).size(), 1);
        QPointer<QWidget> first = mdiChildren(qPrintable(cls)).first();
        // The review in front again, then the command once more.
        area->setActiveSubWindow(w->subWindow());
        QCOMPARE(area->activeSubWindow(), w->subWindow());
        open->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(mdiChildren(qPrintable(cls)).size(), 1);
        QCOMPARE(mdiChildren(qPrintable(cls)).first(), first.data());
        QVERIFY(area->activeSubWindow() && area->activeSubWindow()->widget() == first);
        m_shell->closeReview();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmMdiReview);
        QTRY_COMPARE(mdiChildren(qPrintable(cls)).size(), 0);
    }
}

// A worksheet left open closes with its review as when closed by hand: what
// it shows reaches the review's violations, and Part B's status, before the
// review is gone.
void TestReviewCommands::worksheetClosingWithItsReviewWritesItsViolations() {
    const QString key = QStringLiteral("ZZ0000-04101");
    Database& db = m_shell->db();
    const QVariantMap review{{"K", key}};
    db.execute("delete from VIOLDATA where REVKEY = :K", review);
    db.execute("update REVIEW set S_B = 'C' where REVKEY = :K", review);
    db.commitRetaining();
    IniFile(ProgramFolder::file("Ravlo.ini")).writeBool("Sync", "Confirm", false);
    const auto confirmAgain = qScopeGuard(
        [] { IniFile(ProgramFolder::file("Ravlo.ini")).writeBool("Sync", "Confirm", true); });
    QVERIFY(this->review(key));
    QVERIFY(m_shell->openWorksheet("acAccidentWorksheet", "TfrmAccidentWorksheet"));
    m_shell->closeReview();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmMdiReview);
    QTRY_COMPARE(mdiChildren("TfrmAccidentWorksheet").size(), 0);
    QVERIFY(db.value("select count(*) from VIOLDATA where REVKEY = :K", review).toInt() > 0);
    QCOMPARE(db.value("select S_B from REVIEW where REVKEY = :K", review).toString(),
             QStringLiteral("I"));
}

// A worksheet whose save fails stays open with its typing, and so does its
// review, which says which window did not close; once the worksheet can
// save, the review closes with it.
void TestReviewCommands::worksheetThatCannotSaveKeepsItsReviewOpen() {
    const QString key = QStringLiteral("ZZ0000-04101");
    Database& db = m_shell->db();
    db.executeRaw("create exception E_NOT_NOW 'The number checked was refused.'");
    db.commitRetaining();
    db.executeRaw(
        "create trigger T_NOT_NOW for COMPANY_WKS_DATA before update as begin if "
        "(new.ACC_ACCIDENT_CHKD = 99) then exception E_NOT_NOW; end");
    db.commitRetaining();
    const auto dropTrigger = qScopeGuard([&db] {
        db.executeRaw("drop trigger T_NOT_NOW");
        db.commitRetaining();
        db.executeRaw("drop exception E_NOT_NOW");
        db.commitRetaining();
    });
    IniFile(ProgramFolder::file("Ravlo.ini")).writeBool("Sync", "Confirm", false);
    const auto confirmAgain = qScopeGuard(
        [] { IniFile(ProgramFolder::file("Ravlo.ini")).writeBool("Sync", "Confirm", true); });
    QStringList said;
    TfrmMdiReview::MessageHook() = [&said](QMessageBox::Icon, const QString& text) {
        said << text;
    };
    const auto noHook = qScopeGuard([] { TfrmMdiReview::MessageHook() = nullptr; });
    QPointer<TfrmMdiReview> w = review(key);
    QVERIFY(w);
    QPointer<QWidget> sheet =
        m_shell->openWorksheet("acAccidentWorksheet", "TfrmAccidentWorksheet");
    QVERIFY(sheet);
    NAMED(checked, QLineEdit, sheet.data(), "edNumAccidentsChecked");
    checked->setText("99");
    {
        BoxAnswerer boxes;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w);
        QVERIFY(sheet);
        QVERIFY2(boxes.texts.join('\n').contains("The number checked was refused."),
                 qPrintable(boxes.texts.join('\n')));
    }
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].contains(sheet->windowTitle()) && said[0].contains("did not close"),
             qPrintable(said[0]));
    QCOMPARE(checked->text(), QString("99"));
    // Corrected, the review closes, its worksheet first.
    checked->setText("6");
    m_shell->closeReview();
    QVERIFY(!w);
    QTRY_VERIFY(!sheet);
    QCOMPARE(
        db.value("select ACC_ACCIDENT_CHKD from COMPANY_WKS_DATA where REVKEY = :K", {{"K", key}})
            .toInt(),
        6);
}

// In the remarks editor of Part C, of a safety audit's Part C and of an
// inactivation request, Ctrl+P is the editor's Print (the review's driver
// picklist keeps it everywhere else), and Tab goes on to the next control.
void TestReviewCommands::remarksEditorKeys_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("page");  // the page holding the editor; empty: shown already
    QTest::newRow("Part C") << kCompliance << "Part C"
                            << "tsRemarks";
    QTest::newRow("safety audit's Part C") << kAudit << "Part C" << QString();
    QTest::newRow("inactivation request") << kInactivation << "Inactivation Request"
                                          << "tsRemarks";
}

void TestReviewCommands::remarksEditorKeys() {
    QFETCH(QString, revKey);
    QFETCH(QString, tab);
    QFETCH(QString, page);
    TfrmMdiReview* w = review(revKey);
    QVERIFY(w);
    showCommandTab(tab);
    TbasePartForm* part = nullptr;
    for (TbasePartForm* p : w->findChildren<TbasePartForm*>())
        if (p->isVisible())
            part = p;
    QVERIFY(part);
    if (!page.isEmpty())
        QVERIFY(showPartPage(part, page));
    NAMED(notes, QWidget, part, "frmNotes");
    NAMED(editor, QWidget, notes, "Editor");
    NAMED(print, QAction, notes, "FilePrintCmd");
    // The print command's printing is not what this looks at.
    QObject::disconnect(print, &QAction::triggered, notes, nullptr);
    int printed = 0;
    connect(print, &QAction::triggered, this, [&printed] { ++printed; });
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    const QString text = editor->property("value").toString();
    QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(printed, 1);
    QCOMPARE(mdiChildren("TbrwWorksheetPicklist").size(), 0);
    QTest::keyClick(editor, Qt::Key_Tab);
    QVERIFY(!editor->hasFocus());
    QCOMPARE(editor->property("value").toString(), text);
    m_shell->closeReview();
}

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
    TbasePartForm* part = openPart(revKey, tab, cls, page);
    QVERIFY(part);
    for (const QString& name : enabled + disabled) {
        auto* control = part->findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(control->isEnabled() == enabled.contains(name), qPrintable(name));
    }
    m_shell->closeReview();
}

// Part B's "Convert Violation's Type" on the violation chosen in the
// Selected list: a state violation becomes the federal one it stands for, a
// federal one without a state row naming it stays and says so.
void TestReviewCommands::partBConvert_data() {
    QTest::addColumn<QString>("section");  // the violation's key VKEY2
    QTest::addColumn<QStringList>("comesUp");
    QTest::addColumn<QString>("stored");  // FEDSTATE, SECTION1_F, SECTION1_S after
    QTest::newRow("state to federal")
        << "MD 25-210                1" << QStringList() << "F, 395.8(a), ";
    QTest::newRow("federal without a state equivalent")
        << "390. 99(a)               1" << QStringList{"box: No State equivalent to 390.99(a)."}
        << "F, 390.99(a), ";
}

void TestReviewCommands::partBConvert() {
    QFETCH(QString, section);
    QFETCH(QStringList, comesUp);
    QFETCH(QString, stored);
    Database& db = m_shell->db();
    const QVariantMap key{{"K", kPartB}, {"V", section}};
    const QString columns =
        QStringLiteral("FEDSTATE, VKEY, SECTION1_F, SECTION2_F, SECTION1_S, SECTION2_S");
    const QVariantList before =
        db.rows("select " + columns + " from VIOLDATA where REVKEY = :K and VKEY2 = :V", key)
            .value(0);
    QVERIFY2(!before.isEmpty(), qPrintable(section));
    const QVariant partB = db.value("select S_B from REVIEW where REVKEY = :K", key);
    const auto restore = qScopeGuard([&] {
        m_shell->closeReview();
        QVariantMap values = key;
        QStringList sets;
        const QStringList names = columns.split(QStringLiteral(", "));
        for (int i = 0; i < names.size(); ++i) {
            sets << names[i] + QStringLiteral(" = :C%1").arg(i);
            values.insert(QStringLiteral("C%1").arg(i), before.value(i));
        }
        db.execute("update VIOLDATA set " + sets.join(QStringLiteral(", ")) +
                       " where REVKEY = :K and VKEY2 = :V",
                   values);
        db.execute("update REVIEW set S_B = :S where REVKEY = :K",
                   QVariantMap{{"S", partB}, {"K", kPartB}});
        db.commitRetaining();
    });
    TbasePartForm* part =
        openPart(kPartB, QStringLiteral("Part B"), "TfrmPartB", QStringLiteral("tsSelected"));
    QVERIFY(part);
    NAMED(list, DbGrid, part, "wwDBGrid1");
    NAMED(convert, QAbstractButton, part, "bbFedSt");
    // The violation is chosen by a click on its row.
    Dataset* ds = list->dataSource()->dataset();
    int row = -1;
    for (int r = 0; r < ds->recordCount() && row < 0; ++r)
        if (ds->valueAt(r, ds->findField(QStringLiteral("VKEY2"))).toString() == section)
            row = r;
    QVERIFY2(row >= 0, qPrintable(section));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 1)).center());
    QCOMPARE(ds->recNo() - 1, row);
    QVERIFY(convert->isVisible() && convert->isEnabled());
    CommandWatch watch;
    QCOMPARE(watch.press([convert] { QTest::mouseClick(convert, Qt::LeftButton); }), comesUp);
    m_shell->closeReview();
    const QVariantList after =
        db.rows(
              "select FEDSTATE, SECTION1_F, SECTION1_S from VIOLDATA where REVKEY = :K and "
              "VKEY2 = :V",
              key)
            .value(0);
    QStringList texts;
    for (const QVariant& v : after) texts << v.toString().trimmed();
    QCOMPARE(texts.join(QStringLiteral(", ")), stored);
}

// RCMD's recommendation editor, opened by a double click as the Part gives
// it: its caption and OK caption by the list and whether the recommendation
// is in the review, and what OK or Cancel leaves in the review's list.
void TestReviewCommands::rcmdEditor_data() {
    QTest::addColumn<QString>("list");    // where the double click is
    QTest::addColumn<bool>("selected");   // the recommendation is in the review
    QTest::addColumn<QString>("button");  // pressed in the editor
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("okCaption");
    QTest::addColumn<bool>("addToCustom");  // "Add to Custom Recommendations" shown
    QTest::addColumn<int>("change");        // of the review's recommendations
    QTest::newRow("standard: Use in Review") << "dbgStdRcmd" << false << "btnOk"
                                             << "Edit Standard Recommendation"
                                             << "&Use in Review" << false << 1;
    QTest::newRow("standard: Cancel") << "dbgStdRcmd" << false << "btnCancel"
                                      << "Edit Standard Recommendation"
                                      << "&Use in Review" << false << 0;
    QTest::newRow("standard in the review: Remove from Review")
        << "dbgStdRcmd" << true << "btnOk"
        << "Delete Standard Recommendation"
        << "&Remove from Review" << false << -1;
    QTest::newRow("selected: Cancel") << "dbgSelRcmd" << true << "btnCancel"
                                      << "Edit Selected Recommendation"
                                      << "&Use in Review" << true << 0;
}

void TestReviewCommands::rcmdEditor() {
    QFETCH(QString, list);
    QFETCH(bool, selected);
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, okCaption);
    QFETCH(bool, addToCustom);
    QFETCH(int, change);
    Database& db = m_shell->db();
    const auto grid = [](const QString& name) -> DbGrid* {
        TbasePartForm* part = partForm(frmMdiReview, "TfrmRcmd");
        return part ? Controls::find<DbGrid>(part, name, __FILE__, __LINE__) : nullptr;
    };
    // The first standard recommendation listed is the one the row works on.
    QVERIFY(review(kCompliance));
    showCommandTab(QStringLiteral("RCMD"));
    DbGrid* standard = grid(QStringLiteral("dbgStdRcmd"));
    QVERIFY(standard);
    Dataset* standardRows = standard->dataSource()->dataset();
    QVERIFY(standardRows->recordCount() > 0);
    const QString rcmd =
        standardRows->valueAt(0, standardRows->findField(QStringLiteral("RCMDKEY")))
            .toString()
            .trimmed();
    m_shell->closeReview();
    const QVariantMap key{{"K", kCompliance}, {"R", rcmd}};
    const QVariantList stored =
        db.rows("select RCMDTEXT, ORDER_ from RCMDDATA where REVKEY = :K and RCMDKEY = :R", key)
            .value(0);
    const auto restore = qScopeGuard([&] {
        m_shell->closeReview();
        db.execute("delete from RCMDDATA where REVKEY = :K and RCMDKEY = :R", key);
        if (!stored.isEmpty())
            db.execute(
                "insert into RCMDDATA (REVKEY, RCMDKEY, RCMDTEXT, ORDER_) values (:K, :R, "
                ":T, :O)",
                QVariantMap{{"K", kCompliance},
                            {"R", rcmd},
                            {"T", stored.value(0)},
                            {"O", stored.value(1)}});
        db.commitRetaining();
    });
    db.execute("delete from RCMDDATA where REVKEY = :K and RCMDKEY = :R", key);
    if (selected)
        db.execute(
            "insert into RCMDDATA (REVKEY, RCMDKEY, RCMDTEXT, ORDER_) values (:K, :R, "
            "'Chosen for the row.', 90)",
            key);
    db.commitRetaining();
    const QString count = QStringLiteral("select count(*) from RCMDDATA where REVKEY = :K");
    const int before = db.value(count, key).toInt();

    QVERIFY(review(kCompliance));
    showCommandTab(QStringLiteral("RCMD"));
    TbasePartForm* part = partForm(frmMdiReview, "TfrmRcmd");
    QVERIFY(part);
    QVERIFY(showPartPage(
        part, list == u"dbgStdRcmd" ? QStringLiteral("tsStandard") : QStringLiteral("tsSelected")));
    DbGrid* g = grid(list);
    QVERIFY(g);
    Dataset* ds = g->dataSource()->dataset();
    int row = -1;
    for (int r = 0; r < ds->recordCount() && row < 0; ++r)
        if (ds->valueAt(r, ds->findField(QStringLiteral("RCMDKEY"))).toString().trimmed() == rcmd)
            row = r;
    QVERIFY2(row >= 0, qPrintable(rcmd));
    const QModelIndex at = g->model()->index(row, 1);
    g->scrollTo(at);
    QString seenCaption, seenOk;
    bool seenPerm = false;
    CommandWatch watch;
    watch.onWindow = [&](QWidget* w) {
        if (!w->inherits("TdlgRcmdEdit"))
            return false;
        seenCaption = w->windowTitle();
        auto* ok = w->findChild<QAbstractButton*>(QStringLiteral("btnOk"));
        auto* perm = w->findChild<QWidget*>(QStringLiteral("cbxPerm"));
        seenOk = ok ? ok->text() : QString();
        seenPerm = perm && perm->isVisible();
        if (auto* b = w->findChild<QAbstractButton*>(button))
            b->click();
        return true;
    };
    watch.press([g, at] {
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
    });
    QTRY_VERIFY(!seenCaption.isEmpty());
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seenOk, okCaption);
    QCOMPARE(seenPerm, addToCustom);
    m_shell->closeReview();
    QCOMPARE(db.value(count, key).toInt() - before, change);
}

// Part B's violation editor, opened by a double click: on a list row not in
// the review it adds the violation and Cancel takes it off again; on a chosen
// violation it opens that one, which only OK leaves (no Cancel).
void TestReviewCommands::partBEditor_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("button");  // pressed in the editor
    QTest::addColumn<bool>("cancelOffered");
    QTest::addColumn<QStringList>("comesUp");  // after the button
    QTest::addColumn<int>("change");           // of the review's violations
    QTest::newRow("chosen violation: OK") << "tsSelected"
                                          << "wwDBGrid1"
                                          << "btnOK" << false << QStringList() << 0;
    QTest::newRow("federal list row: Cancel") << "tsFederal"
                                              << "dbGridF"
                                              << "btnCancel" << true << QStringList() << 0;
}

void TestReviewCommands::partBEditor() {
    QFETCH(QString, page);
    QFETCH(QString, grid);
    QFETCH(QString, button);
    QFETCH(bool, cancelOffered);
    QFETCH(QStringList, comesUp);
    QFETCH(int, change);
    Database& db = m_shell->db();
    const QVariantMap key{{"K", kPartB}};
    const QString count = QStringLiteral("select count(*) from VIOLDATA where REVKEY = :K");
    const int before = db.value(count, key).toInt();
    const QStringList keys = [&] {
        QStringList k;
        for (const QVariantList& r : db.rows("select VKEY2 from VIOLDATA where REVKEY = :K", key))
            k << r.value(0).toString();
        return k;
    }();
    const auto restore = qScopeGuard([&] {
        m_shell->closeReview();
        // A violation the row added goes again.
        for (const QVariantList& r : db.rows("select VKEY2 from VIOLDATA where REVKEY = :K", key))
            if (!keys.contains(r.value(0).toString()))
                db.execute("delete from VIOLDATA where REVKEY = :K and VKEY2 = :V",
                           QVariantMap{{"K", kPartB}, {"V", r.value(0)}});
        db.commitRetaining();
    });
    TbasePartForm* part = openPart(kPartB, QStringLiteral("Part B"), "TfrmPartB", page);
    QVERIFY(part);
    auto* list = Controls::find<DbGrid>(part, grid, __FILE__, __LINE__);
    QVERIFY(list);
    // The list's first row that is not in the review yet, or the first
    // violation chosen.
    Dataset* ds = list->dataSource()->dataset();
    const Field* vkey = ds->findField(QStringLiteral("VKEY"));
    int row = 0;
    if (page != u"tsSelected") {
        QStringList inReview;
        for (const QVariantList& r : db.rows("select VKEY from VIOLDATA where REVKEY = :K", key))
            inReview << r.value(0).toString();
        while (row < ds->recordCount() && inReview.contains(ds->valueAt(row, vkey).toString()))
            ++row;
    }
    QVERIFY(row < ds->recordCount());
    const QModelIndex at = list->model()->index(row, 1);
    list->scrollTo(at);
    QString caption;
    bool cancel = false;
    CommandWatch watch;
    watch.onWindow = [&](QWidget* dialog) {
        if (!dialog->inherits("TfrmPartBDet"))
            return false;
        caption = dialog->windowTitle();
        auto* c = dialog->findChild<QAbstractButton*>(QStringLiteral("btnCancel"));
        cancel = c && c->isVisible() && c->isEnabled();
        auto* b = dialog->findChild<QAbstractButton*>(button);
        if (b && b->isEnabled())
            b->click();
        return true;
    };
    const QStringList seen = watch.press([list, at] {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
    });
    QTRY_VERIFY(!caption.isEmpty());
    QVERIFY2(caption.startsWith(QStringLiteral("CR Part B - Add/Edit Violation Details")),
             qPrintable(caption));
    QCOMPARE(cancel, cancelOffered);
    QCOMPARE(seen.mid(1), comesUp);
    m_shell->closeReview();
    QCOMPARE(db.value(count, key).toInt() - before, change);
}

// RCMD's language choice: the standard list shows the recommendations of
// that language only (English: those without a language too).
void TestReviewCommands::rcmdLanguage_data() {
    QTest::addColumn<int>("downs");  // Down keys typed in the choice
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("where");
    QTest::newRow("Spanish") << 1 << "Spanish"
                             << "LANGUAGE = 'S'";
    QTest::newRow("Spanish, then English") << 2 << "English"
                                           << "(LANGUAGE is null or LANGUAGE = 'E')";
}

void TestReviewCommands::rcmdLanguage() {
    QFETCH(int, downs);
    QFETCH(QString, language);
    QFETCH(QString, where);
    TbasePartForm* part =
        openPart(kCompliance, QStringLiteral("RCMD"), "TfrmRcmd", QStringLiteral("tsStandard"));
    QVERIFY(part);
    NAMED(choice, QComboBox, part, "cbLanguage");
    NAMED(list, DbGrid, part, "dbgStdRcmd");
    choice->setFocus();
    // Down, then Up for the second row: back to the first choice.
    for (int i = 0; i < downs; ++i) QTest::keyClick(choice, i == 0 ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(choice->currentText(), language);
    const int expected = m_shell->db().value("select count(*) from RCMDSTD where " + where).toInt();
    QVERIFY(expected > 0);
    QCOMPARE(list->dataSource()->dataset()->recordCount(), expected);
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
    TbasePartForm* part = openPart(revKey, tab, cls, page);
    QVERIFY(part);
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
    // Part B's and RCMD's tools beyond Add and Delete (Go First and Go Last:
    // partRowMoves).
    const auto b = [](const char* tag, const char* page, const char* control,
                      const QStringList& comesUp, const QString& sql = {},
                      const QString& effect = {}) {
        QTest::addRow("Part B, %s", tag) << kPartB << "Part B"
                                         << "TfrmPartB" << page << control << QStringList()
                                         << comesUp << QString() << sql << effect;
    };
    b("Search", "tsFederal", "btnSearch", {"TdlgLocate: Locate Field Value"});
    b("Search (Selected)", "tsSelected", "btnSearch", {"TdlgLocate: Locate Field Value"});
    // Shown only while the review has no violation.
    b("No violation discovered", "tsFederal", "cbNoViolation", {"hidden"});
    QTest::addRow("RCMD, Search") << kCompliance << "RCMD"
                                  << "TfrmRcmd"
                                  << "tsStandard"
                                  << "btnSearch" << QStringList()
                                  << QStringList{"TdlgLocate: Locate Field Value"} << QString()
                                  << QString() << QString();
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
    TbasePartForm* part = openPart(revKey, tab, cls, page);
    QVERIFY(part);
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

// Go First and Go Last of the part windows with lists: the current list's
// first and last row become current.
void TestReviewCommands::partRowMoves_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("grid");
    QTest::newRow("Part B, Federal") << kPartB << "Part B"
                                     << "TfrmPartB"
                                     << "tsFederal"
                                     << "dbGridF";
    QTest::newRow("Part B, Selected") << kPartB << "Part B"
                                      << "TfrmPartB"
                                      << "tsSelected"
                                      << "wwDBGrid1";
    QTest::newRow("RCMD, Standard") << kCompliance << "RCMD"
                                    << "TfrmRcmd"
                                    << "tsStandard"
                                    << "dbgStdRcmd";
}

void TestReviewCommands::partRowMoves() {
    QFETCH(QString, revKey);
    QFETCH(QString, tab);
    QFETCH(QString, cls);
    QFETCH(QString, page);
    QFETCH(QString, grid);
    TbasePartForm* part = openPart(revKey, tab, cls, page);
    QVERIFY(part);
    auto* list = Controls::find<DbGrid>(part, grid, __FILE__, __LINE__);
    QVERIFY(list);
    NAMED(top, QAbstractButton, part, "btnTop");
    NAMED(bottom, QAbstractButton, part, "btnBottom");
    Dataset* ds = list->dataSource()->dataset();
    QVERIFY(ds && ds->recordCount() > 1);
    const auto row = [ds] { return ds->recNo() - 1; };
    QVERIFY(bottom->isVisible() && bottom->isEnabled());
    QTest::mouseClick(bottom, Qt::LeftButton);
    QCOMPARE(row(), ds->recordCount() - 1);
    QVERIFY(top->isVisible() && top->isEnabled());
    QTest::mouseClick(top, Qt::LeftButton);
    QCOMPARE(row(), 0);
    m_shell->closeReview();
}

// The choices of the cargo tank facility review's second pages: on
// Inspections/Testing Part 2 an inspection type can be chosen exactly when it
// is marked performed on Part 1 (a change there counts at once); on
// Manufacturing/Assembly Part 2 a tank type exactly when the facility makes
// it (the activity grid's Mfg), and the questions open once one is chosen.
void TestReviewCommands::ctfrPartTwoChoices_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("clicks");  // on the first page, before its Part 2
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    const QStringList inspections{"rbExternal", "rbInternal",  "rbLeakage",
                                  "rbLining",   "rbThickness", "rbPressure"};
    const auto insp = [&](const char* tag, const QStringList& clicks, const QStringList& on) {
        QStringList off = inspections;
        for (const QString& o : on) off.removeAll(o);
        QTest::addRow("Inspections: %s", tag) << "tabInspections" << clicks << on << off;
    };
    // The sample performs the external and the internal visual inspection.
    insp("as stored", {}, {"rbExternal", "rbInternal"});
    insp("Leakage performed", {"cbInsp_K"}, {"rbExternal", "rbInternal", "rbLeakage"});
    insp("External Visual not performed", {"cbInsp_V"}, {"rbInternal"});
    insp("Lining, Thickness, Pressure performed", {"cbInsp_L", "cbInsp_T", "cbInsp_P"},
         {"rbExternal", "rbInternal", "rbLining", "rbThickness", "rbPressure"});
    // The magnetic particle test has no Part 2 row.
    insp("Magnetic Particle performed", {"cbInsp_M"}, {"rbExternal", "rbInternal"});
    insp("registered only", {"cbInspReg_K"}, {"rbExternal", "rbInternal"});
    // The sample makes MC331 and NVR406 tanks.
    QTest::newRow("Manufacturing: the tank types made")
        << "tabManufacturing" << QStringList{} << QStringList{"rbMc331", "rbNvr406"}
        << QStringList{"rbMc338", "rbNvr407", "rbNvr412", "gbMfg2A", "gbMfg2B"};
    QTest::newRow("Manufacturing: a type chosen opens the questions")
        << "tabManufacturing" << QStringList{"rbMc331"}
        << QStringList{"rbMc331", "rbNvr406", "gbMfg2A", "gbMfg2B"}
        << QStringList{"rbMc338", "rbNvr407", "rbNvr412"};
}

void TestReviewCommands::ctfrPartTwoChoices() {
    QFETCH(QString, page);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    const bool inspections = page == u"tabInspections";
    TbasePartForm* part = openPart(kCtfr, QStringLiteral("CTFR"), "TfrmCTFRData", page);
    QVERIFY(part);
    // A click on a box's or a button's mark, as the user ticks it.
    const auto click = [part](const QString& name) {
        auto* b = part->findChild<QAbstractButton*>(name);
        QVERIFY2(b && b->isVisible() && b->isEnabled(), qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    };
    // "Inspections/Testing Part 2" or "Manufacturing/Assembly Part 2".
    auto* partTwo = Controls::find<QWidget>(
        part, inspections ? QStringLiteral("ThemedButton6") : QStringLiteral("ThemedButton8"),
        __FILE__, __LINE__);
    QVERIFY(partTwo);
    if (inspections) {
        for (const QString& c : clicks) click(c);
        QTest::mouseClick(partTwo, Qt::LeftButton);
    } else {
        QTest::mouseClick(partTwo, Qt::LeftButton);
        for (const QString& c : clicks) click(c);
    }
    for (const QString& name : enabled + disabled) {
        auto* control = part->findChild<QWidget*>(name);
        QVERIFY2(control && control->isVisible(), qPrintable(name));
        QVERIFY2(control->isEnabled() == enabled.contains(name), qPrintable(name));
    }
    if (inspections) {
        // Choosing a type shows its questions (as many as the type has).
        NAMED(internal, QRadioButton, part, "rbInternal");
        QTest::mouseClick(internal, Qt::LeftButton, {}, QPoint(8, internal->height() / 2));
        const int questions =
            m_shell->db()
                .value(
                    "select count(*) from CTFR_QUESTIONS where KEY_MODULE = 'I' and KEY_TYPE = "
                    "'I'")
                .toInt();
        int shown = 0;
        for (int n = 1; n <= 12; ++n)
            if (auto* rg = part->findChild<QWidget*>(QStringLiteral("rg%1").arg(n));
                rg && rg->isVisible())
                ++shown;
        QCOMPARE(shown, std::min(questions, 12));
    }
    m_shell->closeReview();
    // The boxes clicked are put back for the next row.
    m_shell->db().execute(
        "update CTFR set INSP_V = '1', INSP_I = '1', INSP_K = '0', INSP_L = '0', INSP_T = '0', "
        "INSP_P = '0', INSP_M = '0', INSP_K_REG = '0' where REVKEY = :K",
        QVariantMap{{"K", kCtfr}});
    m_shell->db().commitRetaining();
}

// The audit's Part C: the signer and the corporate contact are chosen from
// the officials of Part A (the one stored first); a choice fills the title of
// that official, both are stored when the review closes, and the part's
// status stays as it was.
void TestReviewCommands::auditPartCPeople_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("downs");  // Down keys typed in the box
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("titleColumn");
    QTest::addColumn<QString>("title");
    const QStringList officials{"ANA ORTEGA", "BO LINDQVIST"};
    // The stored signer is the first official: listed once.
    QTest::newRow("who signed: the stored one first")
        << "cbPerson" << 0 << officials << "RECEIVEDBY"
        << "ANA ORTEGA"
        << "RECTITLE"
        << "OWNER";
    QTest::newRow("who signed: the second official") << "cbPerson" << 1 << officials << "RECEIVEDBY"
                                                     << "BO LINDQVIST"
                                                     << "RECTITLE"
                                                     << "SAFETY DIRECTOR";
    QTest::newRow("corporate contact: the stored one first")
        << "cbCorpContact" << 0 << QStringList{"CY STORED", "ANA ORTEGA", "BO LINDQVIST"}
        << "CORPORATECONTACT"
        << "CY STORED"
        << "CORPORATECONTACTTITLE"
        << "CHAIR";
    QTest::newRow("corporate contact: the second official")
        << "cbCorpContact" << 2 << QStringList{"CY STORED", "ANA ORTEGA", "BO LINDQVIST"}
        << "CORPORATECONTACT"
        << "BO LINDQVIST"
        << "CORPORATECONTACTTITLE"
        << "SAFETY DIRECTOR";
}

void TestReviewCommands::auditPartCPeople() {
    QFETCH(QString, box);
    QFETCH(int, downs);
    QFETCH(QStringList, listed);
    QFETCH(QString, nameColumn);
    QFETCH(QString, name);
    QFETCH(QString, titleColumn);
    QFETCH(QString, title);
    Database& db = m_shell->db();
    const QVariantMap key{{"K", kAudit}};
    const QString columns = QStringLiteral(
        "PERSON1, TITLE1, PERSON2, TITLE2, RECEIVEDBY, RECTITLE, CORPORATECONTACT, "
        "CORPORATECONTACTTITLE, S_C");
    const QVariantList before =
        db.rows("select " + columns + " from REVIEW where REVKEY = :K", key).value(0);
    // The sample's own values come back whatever the row finds.
    const auto restore = qScopeGuard([this, &db, &columns, before] {
        m_shell->closeReview();
        QVariantMap values{{"K", kAudit}};
        QStringList sets;
        const QStringList names = columns.split(QStringLiteral(", "));
        for (int i = 0; i < names.size(); ++i) {
            sets << names[i] + QStringLiteral(" = :V%1").arg(i);
            values.insert(QStringLiteral("V%1").arg(i), before.value(i));
        }
        db.execute("update REVIEW set " + sets.join(QStringLiteral(", ")) + " where REVKEY = :K",
                   values);
        db.commitRetaining();
    });
    // Printed: an edit of the audit's Part C leaves that as it is.
    db.execute(
        "update REVIEW set PERSON1 = 'ANA ORTEGA', TITLE1 = 'OWNER', PERSON2 = 'BO "
        "LINDQVIST', TITLE2 = 'SAFETY DIRECTOR', RECEIVEDBY = 'ANA ORTEGA', RECTITLE = 'OWNER', "
        "CORPORATECONTACT = 'CY STORED', CORPORATECONTACTTITLE = 'CHAIR', S_C = 'P' where "
        "REVKEY = :K",
        key);
    db.commitRetaining();
    TbasePartForm* part = openPart(kAudit, QStringLiteral("Part C"), "TfrmPartCSA");
    QVERIFY(part);
    auto* combo = Controls::find<QComboBox>(part, box, __FILE__, __LINE__);
    QVERIFY(combo);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    QCOMPARE(items, listed);
    combo->setFocus();
    for (int i = 0; i < downs; ++i) QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), name);
    // Leaving the box stores the name.
    NAMED(study, QWidget, part, "dbeStudy1");
    study->setFocus();
    QApplication::processEvents();
    m_shell->closeReview();
    const QVariantList after =
        db.rows(QStringLiteral("select %1, %2, S_C from REVIEW where REVKEY = :K")
                    .arg(nameColumn, titleColumn),
                key)
            .value(0);
    QCOMPARE(after.value(0).toString(), name);
    QCOMPARE(after.value(1).toString(), title);
    QCOMPARE(after.value(2).toString(), QStringLiteral("P"));
}

// Every list a part window embeds, on its page, on the sample data as it
// comes: the items of its pop-up
// menu, its buttons, what F2 (Search), F3 (Filter), F4 (Edit) and F5 (Add)
// bring up and what a double click on a row brings up (see ListOffers).
void TestReviewCommands::partLists_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("offers");
    // Every list of the cargo tank facility review offers every command.
    const auto full = [](const QString& name, const QString& dialog, const QString& record) {
        const QString edit = dialog + ": Edit " + record + " record";
        return QStringList{
            name + " menu: Edit, Add, Delete, First Record, Last Record, Search, Filter",
            name +
                " buttons: Search, Filter, Select Range, Select All, Unselect All, Edit, Add, "
                "Delete, First Record, Last Record, Print, Customize",
            name + " F2: TdlgLocate: Locate Field Value",
            name + " F3: TdlgFilter: Filter",
            name + " F4: " + edit,
            name + " F5: " + dialog + ": Add " + record + " Record",
            name + " double click: " + edit};
    };
    QTest::newRow("CTFR") << kCtfr << "CTFR"
                          << full("brwAuthorized", "TdlgCtfrAuthorized", "Authorized Inspector") +
                                 full("brwEngInfo", "TdlgCtfrEngInfo", "Engineering Info") +
                                 full("brwEngineers", "TdlgCtfrEngineers",
                                      "Design Certifying Engineer") +
                                 full("brwOtherPers", "TdlgCtfrOtherPersonnel", "Other Personnel") +
                                 full("brwRegistered", "TdlgCtfrRegistered",
                                      "Registered Inspector");
}

void TestReviewCommands::partLists() {
    QFETCH(QString, revKey);
    QFETCH(QString, tab);
    QFETCH(QStringList, offers);
    TfrmMdiReview* w = review(revKey);
    QVERIFY(w);
    showCommandTab(tab);
    QStringList seen;
    for (TbasePartForm* part : w->findChildren<TbasePartForm*>())
        for (TbaseRavloBrowse* list : ListOffers::byName(part->findChildren<TbaseRavloBrowse*>())) {
            // A list that shares its page with others shows by its button.
            ListOffers::showPagesOf(list);
            if (auto* b = part->findChild<QAbstractButton*>("btn" + list->objectName().mid(3)))
                QTest::mouseClick(b, Qt::LeftButton);
            seen << ListOffers::offers(list, &m_shell->main(), m_shell->main().mdiArea());
        }
    if (seen != offers)
        for (const QString& line : seen) qWarning("%s", qPrintable(line));
    QCOMPARE(seen, offers);
    m_shell->closeReview();
}

QTEST_MAIN(TestReviewCommands)
#include "tst_reviewcommands.moc"
