/*
 * Drives the Part B window and the violation editor with clicks and keys, then compares what is
 * shown, what the tables hold and what the database has stored. Each test starts with a new
 * ReviewSession; open() shows the window on a review, and editor() shows the editor alone, without
 * a modal run. Questions and errors go through hooks into m_asked and m_errors, with answers taken
 * from m_answers, so no message box waits for a user. Tests that need the real modal run start a
 * timer first, as the click that opens the dialog does not return until it is closed.
 */
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "Controls.h"
#include "ReviewSession.h"
#include "app/browse/TdlgLocate.h"
#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/db/WriteConflict.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/FieldLink.h"
#include "review/partb/TfrmPartB.h"
#include "review/partb/TfrmPartBDet.h"

namespace {
const QString kWith = QStringLiteral("S44YEGZZ000AA");           // four violations, S_B "P"
const QString kWindowWithout = QStringLiteral("S44YEHZZ000AA");  // none, NOVIOLATION "T"
// Gives a section the form of the stored keys: 24 characters filled with blanks, then " 1". The
// stem must already have its inner blanks, as in "391. 51(a)" or "392.  2".
QString windowKey(const QString& stem) {
    return stem.leftJustified(24, u' ') + QStringLiteral(" 1");
}
}  // namespace

// The Part B window and the violation editor on the shared sample reviews.
class TestPartBWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addFromLists();
    void cancelOfNewListViolationLeavesNoRow_data();
    void cancelOfNewListViolationLeavesNoRow();
    void leavingStoredViolationKeepsIt_data();
    void leavingStoredViolationKeepsIt();
    void listFilters();
    void conversion();
    void noViolationBox();
    void reopeningReadsWhatAnotherUserChanged();
    void enteringSelectedMarksViolations();
    void selectedGridKeepsItsLayout();
    void acuteGuards_data();
    void acuteGuards();
    void descriptionChange_data();
    void descriptionChange();
    void descriptionLeftUnchanged();
    void sectionLeave();
    void cfrEquivalent();
    void closeKeepsDialogOpenOnBadInput();
    void customListSave();
    void firstFocus_data();
    void firstFocus();
    void searchThenEnterAddsTheViolationFound();
    void nothingWrittenBeforeOk_data();
    void nothingWrittenBeforeOk();

private:
    Database& db() { return m_s->dm().dbRavloData(); }
    Table& viol() { return *m_s->dm().tblViolData; }
    QString value(const QString& sql, const Params& p = {}) {
        return db().value(sql, p).toString();
    }
    int violations(const QString& revKey) {
        return db()
            .value("select count(*) from VIOLDATA where REVKEY = :K", {{"K", revKey}})
            .toInt();
    }
    // Opens the window in the order a user's session needs: the review key first, then the window
    // that reads it. Messages are collected in m_messages and every confirmation is answered yes,
    // so a delete goes through without a dialog. The window is kept in m_w; delete it before
    // opening another, or cleanup() reaches only the last one.
    TfrmPartB* open(const QString& revKey) {
        CurrentRevKey = revKey;
        m_w = new TfrmPartB(nullptr);
        m_w->resize(1000, 600);
        m_w->Inform = [this](const QString& t) { m_messages << t; };
        m_w->Confirm = [](const QString&) { return true; };
        m_w->show();
        return m_w;
    }
    // The editor on the review's violation with this source and key, shown
    // and active without a modal run; the focus comes with the window to the
    // control named focusFirst when one is named (no enter behaviour runs).
    TfrmPartBDet* editor(const QString& revKey, const QString& source, const QString& vkey,
                         bool isNew = false, const QString& focusFirst = {}) {
        CurrentRevKey = revKey;
        // A row that was just appended is not stored yet, so a search by key could not find it.
        // With an empty vkey the table is left standing on it.
        if (!vkey.isEmpty()) {  // else the caller has the row in hand
            SetReviewFilter(db(), revKey,
                            {m_s->dm().tblReview, m_s->dm().tblViolData, m_s->dm().tblViolUS,
                             m_s->dm().tblViolST},
                            true);
            if (!viol().locate("SOURCE;VKEY", {source, vkey}))
                return nullptr;
            // The federal list is put on the violation's row as well, as it stands when the editor
            // is opened from that list.
            m_s->dm().tblViolUS->locate("VKEY", vkey);
        }
        m_d = new TfrmPartBDet(nullptr);
        m_d->Prepare(isNew);
        // Given before show(), the focus arrives together with the window's activation and not as
        // a move from another control.
        if (!focusFirst.isEmpty())
            m_d->findChild<QWidget*>(focusFirst)->setFocus();
        m_d->show();
        m_d->activateWindow();
        // Null when the window does not become active in time, so callers test the result before
        // they use it. m_d still holds the editor then, and cleanup() deletes it.
        return QTest::qWaitForWindowActive(m_d) ? m_d.data() : nullptr;
    }
    // A new typed-in violation in hand, as "Add Violation" makes it.
    void appendTypedIn(const QString& fedState) {
        CurrentRevKey = kWith;
        // The filter comes before append(), because the values below go into the row being
        // inserted and the table must stay on it. The row is not posted here: the editor gets it
        // as a pending insert, with "1" in the two fields that mark a changed description and
        // section.
        SetReviewFilter(db(), kWith, {m_s->dm().tblReview, m_s->dm().tblViolData}, true);
        viol().append();
        viol().setValue("REVKEY", kWith);
        viol().setValue("MODDESC", "1");
        viol().setValue("MODSECT", "1");
        viol().setValue("SOURCE", "XX");
        viol().setValue("FEDSTATE", fedState);
    }
    // Shows the Part B window's page by clicking its tab.
    static void showPage(TfrmPartB* w, const char* page) {
        Controls::showPage(w->findChild<QTabWidget*>(QStringLiteral("pgcPartB")),
                           w->findChild<QWidget*>(QLatin1String(page)));
    }
    // Double-clicks the grid's current row, as a user opens or adds it.
    static void openRow(DbGrid* grid) {
        // A failed QVERIFY in a helper only returns from the helper; the test is marked as failed
        // but its own lines go on.
        QVERIFY(grid->isVisible());
        QTRY_VERIFY(grid->currentIndex().isValid());
        // Scrolling first makes sure that the row's rectangle lies inside the viewport. The click
        // goes to the viewport because that is the widget of an item view that receives the mouse.
        grid->scrollTo(grid->currentIndex());
        const QRect r = grid->visualRect(grid->currentIndex());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Picks the entry reading `text` from the box's list.
    static bool chooseText(QComboBox* box, const QString& text) {
        const int row = box->findText(text);
        // findText() gives -1 for an entry the box does not have, and the caller then sees false
        // instead of a wrong choice.
        return row >= 0 && Controls::choose(box, row);
    }
    // Presses OK as the user does; what the editor ended with, mrNone while
    // it stays open.
    static int pressOk(TfrmPartBDet* d) {
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("btnOK"));
        if (!ok)
            return -1;
        // click() runs the button's handler before it returns, so the result read next is already
        // that of the OK checks.
        ok->click();
        return d->modalResult();
    }
    // Leaves the control holding the focus with a click on another one.
    static void clickAway(TfrmPartBDet* d) {
        // edDrVhChkd serves as the neutral place to go: the tests only need the control they leave
        // to lose the focus.
        Controls::click(d->findChild<QWidget*>(QStringLiteral("edDrVhChkd")));
    }
    // Enters the editor's description (from another control when the focus
    // came to it with the window) and types over what it shows.
    static void typeDescription(QPlainTextEdit* memo, const QString& text) {
        // Setting the focus on a control that already has it sends no focus event, so the editor's
        // enter behaviour would not run. Going elsewhere first makes the entry a real one.
        if (memo->hasFocus())
            clickAway(qobject_cast<TfrmPartBDet*>(memo->window()));
        memo->setFocus(Qt::MouseFocusReason);
        memo->selectAll();
        QTest::keyClicks(memo, text);
    }
    std::unique_ptr<ReviewSession> m_s;
    QPointer<TfrmPartB> m_w;
    QPointer<TfrmPartBDet> m_d;
    QStringList m_asked, m_errors, m_messages;
    QList<bool> m_answers;  // answers of the questions, in turn; No when none is left
};

void TestPartBWindow::init() {
    m_s = std::make_unique<ReviewSession>();
    m_asked.clear();
    m_errors.clear();
    m_messages.clear();
    m_answers.clear();
    FieldLink::setErrorHandler(
        [this](QWidget*, const RavloError& e) { m_errors << QString::fromUtf8(e.what()); });
    // Keeps the question and takes the next prepared answer. With the list empty the answer is No,
    // so a test that prepares nothing declines whatever is asked.
    TfrmPartBDet::AskHook() = [this](QWidget*, const QString& q) {
        m_asked << q;
        return m_answers.isEmpty() ? false : m_answers.takeFirst();
    };
    TfrmPartBDet::ErrorHook() = [this](QWidget*, const QString& e) { m_errors << e; };
}

void TestPartBWindow::cleanup() {
    // The windows are destroyed before the session, as they show its tables and may still save on
    // the way out. Objects waiting in deleteLater() are flushed for the same reason. The handler
    // set in init() is taken back because it captures this test object.
    delete m_d;
    delete m_w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CurrentRevKey.clear();
    FieldLink::setErrorHandler({});
    m_s.reset();
}

void TestPartBWindow::addFromLists() {
    TfrmPartB* w = open(kWindowWithout);
    QList<bool> opened;
    // Stands in for the editor and reports OK, so what is found in the database afterwards was
    // written by the window itself.
    w->EditViolation = [&opened](QWidget*, bool isNew) {
        opened << isNew;
        return int(mrOk);
    };
    NAMED(federal, DbGrid, w, "dbGridF");
    NAMED(state, DbGrid, w, "dbGridS");
    NAMED(noViolation, QCheckBox, w, "cbNoViolation");
    NAMED(states, QComboBox, w, "cbList");
    Table& us = *m_s->dm().tblViolUS;
    QVERIFY(us.locate("VKEY", windowKey("382.115(a)")));
    openRow(federal);
    // Placed again because adding the violation may have moved the list; the second double-click
    // has to meet the same row to show that it opens and does not add.
    QVERIFY(us.locate("VKEY", windowKey("382.115(a)")));
    openRow(federal);  // the same row again: opened, not added
    QCOMPARE(opened, (QList<bool>{true, false}));
    QCOMPARE(violations(kWindowWithout), 1);
    auto row = db().rows(
        "select FEDSTATE, SOURCE, VKEY, VKEY2, SECTION1_F, CRITICAL, DESCRIPTN "
        "from VIOLDATA where REVKEY = :K",
        {{"K", kWindowWithout}});
    // FEDSTATE and SOURCE are compared as one text: "F" and "US" give "FUS", a federal violation
    // from the federal list.
    QCOMPARE(row[0][0].toString() + row[0][1].toString(), QStringLiteral("FUS"));
    QCOMPARE(row[0][2].toString(), windowKey("382.115(a)"));
    QCOMPARE(row[0][3].toString(), windowKey("382.115(a)"));
    QCOMPARE(row[0][4].toString(), QStringLiteral("382.115(a)"));
    QCOMPARE(row[0][5].toString(), QStringLiteral("A"));
    QVERIFY(!row[0][6].toString().isEmpty());
    // One violation is enough to hide the box and to turn the review's NOVIOLATION from "T" to
    // "F".
    QVERIFY(noViolation->isHidden());
    QCOMPARE(value("select NOVIOLATION from REVIEW where REVKEY = :K", {{"K", kWindowWithout}}),
             QStringLiteral("F"));
    QCOMPARE(value("select TAG from VIOLUS where VKEY = :K", {{"K", windowKey("382.115(a)")}}),
             QStringLiteral("T"));

    // A state row naming a federal key is stored under it, and beside the
    // federal form of the same key.
    showPage(w, "tsState");
    // The state list has to show MD before its row can be located and double-clicked.
    QVERIFY(chooseText(states, "MD"));
    Table& st = *m_s->dm().tblViolST;
    QVERIFY(st.locate("VKEY", windowKey("MD 25-111")));
    openRow(state);
    showPage(w, "tsFederal");
    QVERIFY(us.locate("VKEY", windowKey("391. 51(a)")));
    openRow(federal);
    // Both violations share VKEY 391.51(a) and differ in FEDSTATE. Sorting by it puts the federal
    // one in row 0 and the state one in row 1.
    row = db().rows(
        "select FEDSTATE, SOURCE, VKEY2, SECTION1_S, SECTION1_F, CRITICAL from VIOLDATA "
        "where REVKEY = :K and VKEY = :V order by FEDSTATE",
        {{"K", kWindowWithout}, {"V", windowKey("391. 51(a)")}});
    QCOMPARE(row.size(), 2);
    QCOMPARE(row[0][0].toString() + row[0][1].toString(), QStringLiteral("FUS"));
    QCOMPARE(row[1][0].toString() + row[1][1].toString(), QStringLiteral("SST"));
    QCOMPARE(row[1][2].toString(), windowKey("MD 25-111"));
    QCOMPARE(row[1][3].toString(), QStringLiteral("25-111"));
    // The state violation carries the section and the mark of its federal equivalent beside its
    // own section 25-111.
    QCOMPARE(row[1][4].toString(), QStringLiteral("391.51(a)"));
    QCOMPARE(row[1][5].toString(), QStringLiteral("C"));
    QCOMPARE(value("select TAG from VIOLST where VKEY = :K", {{"K", windowKey("MD 25-111")}}),
             QStringLiteral("T"));
}

void TestPartBWindow::cancelOfNewListViolationLeavesNoRow_data() {
    QTest::addColumn<bool>("changeSection");
    QTest::newRow("untouched") << false;
    QTest::newRow("section changed") << true;
}

void TestPartBWindow::cancelOfNewListViolationLeavesNoRow() {
    QFETCH(bool, changeSection);
    TfrmPartB* w = open(kWindowWithout);
    bool driven = false;
    // The real editor, driven while its modal run waits.
    QTimer timer;
    // The double-click below does not return while the editor is open, so the timer looks for it
    // every 10 ms from inside the modal loop. Ticks before the editor is ready do nothing, and
    // driven stops later ticks from acting a second time while the first is still typing.
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, [&] {
        auto* d = w->findChild<TfrmPartBDet*>();
        // Typed into once it is the active window, as a user sees it.
        if (!d || !d->isVisible() || !d->isActiveWindow() || driven)
            return;
        driven = true;
        NAMED(cancel, QPushButton, d, "btnCancel");
        NAMED(section, DbEdit, d, "edSection1");
        QVERIFY(cancel->isEnabled());
        // The result of leaving the section is kept and tested only after Cancel. A failed QVERIFY
        // returns from the callback, and before the click that would leave the modal run without
        // anyone to end it.
        bool left = true;
        if (changeSection) {
            Controls::typeInto(section, "392.3");
            left = Controls::tabAway(section);
        }
        cancel->click();
        QVERIFY(left);
    });
    timer.start();
    NAMED(federal, DbGrid, w, "dbGridF");
    NAMED(noViolation, QCheckBox, w, "cbNoViolation");
    // Stands the list on the row that will be added. The window inserts the violation before or
    // while the editor runs, and Cancel has to take it back even after a section was typed.
    QVERIFY(m_s->dm().tblViolUS->locate("VKEY", windowKey("392.  2")));
    openRow(federal);
    timer.stop();
    QVERIFY(driven);
    QCOMPARE(violations(kWindowWithout), 0);
    // With the new row gone the review has no violation again, so the box that adding would hide
    // is offered.
    QVERIFY(noViolation->isVisible());
}

void TestPartBWindow::leavingStoredViolationKeepsIt_data() {
    QTest::addColumn<QString>("edit");   // what the user did first
    QTest::addColumn<QString>("leave");  // then the way out
    QTest::newRow("untouched, title bar") << ""
                                          << "title bar";
    QTest::newRow("description changed, title bar") << "description"
                                                    << "title bar";
    QTest::newRow("failed OK, Escape") << "failed OK"
                                       << "Escape";
    QTest::newRow("failed OK, Cancel") << "failed OK"
                                       << "Cancel";
    QTest::newRow("failed OK, title bar") << "failed OK"
                                          << "title bar";
}

// A stored violation's editor, run by a double click on the Selected page
// and left without OK, leaves the violation as it was stored.
void TestPartBWindow::leavingStoredViolationKeepsIt() {
    QFETCH(QString, edit);
    QFETCH(QString, leave);
    // A picture of all columns of the review's violations in a fixed order, so that comparing
    // before and after catches a change in any field and any row added or lost.
    const auto stored = [this] {
        return db().rows("select * from VIOLDATA where REVKEY = :K order by VKEY, SOURCE",
                         {{"K", kWith}});
    };
    const QList<QVariantList> before = stored();
    if (edit == "failed OK") {
        // The database is made to refuse one particular value: 9 in VIOLCHKD. Other updates pass.
        // The exception is created and committed first because the trigger refers to it by name.
        db().executeRaw("create exception E_VIOL 'The violation was refused.'");
        db().commitRetaining();
        db().executeRaw(
            "create trigger T_VIOL for VIOLDATA before update as begin if (new.VIOLCHKD = 9) "
            "then exception E_VIOL; end");
        db().commitRetaining();
    }
    TfrmPartB* w = open(kWith);
    NAMED(selected, DbGrid, w, "wwDBGrid1");
    showPage(w, "tsSelected");
    // The double-click acts on the grid's current row, so the violation is chosen in the table
    // before openRow().
    QVERIFY(viol().locate("SOURCE", "US"));
    bool driven = false;
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, [&] {
        auto* d = w->findChild<TfrmPartBDet*>();
        // Typed into once it is the active window, as a user sees it.
        if (!d || !d->isVisible() || !d->isActiveWindow() || driven)
            return;
        driven = true;
        NAMED(cancel, QPushButton, d, "btnCancel");
        // Cancel is off for a stored violation and on for a new one. A failed OK switches it on,
        // which the branch below checks.
        QVERIFY(!cancel->isEnabled());  // a stored violation
        if (edit == "description") {
            NAMED(memo, DbMemo, d, "dbmDescription");
            // One answer is prepared for the question on entering. The question on leaving,
            // whether to change the text back, finds the list empty and gets No, so the changed
            // text is still in the editor when it is closed.
            m_answers = {true};  // change the critical description: continue
            typeDescription(memo, "Changed, then left by the title bar.");
            clickAway(d);
        } else if (edit == "failed OK") {
            NAMED(checked, DbEdit, d, "edViolChkd");
            NAMED(ok, QPushButton, d, "btnOK");
            // 9 satisfies the editor's own checks and is refused only by the trigger, so the
            // failure comes at the write itself. It must be reported once and leave the dialog
            // open.
            Controls::typeInto(checked, "9");
            ok->click();
            QCOMPARE(m_errors.size(), 1);
            QVERIFY(d->isVisible());
            QVERIFY(cancel->isEnabled());  // the user can always leave
        }
        if (leave == "Escape")
            QTest::keyClick(d, Qt::Key_Escape);
        else if (leave == "Cancel")
            cancel->click();
        else {
            // What the window system sends for the title bar's button.
            QCloseEvent close;
            // Sent to the window handle and not to the widget, so that it takes the path of a
            // close coming from outside and meets the dialog's own close handling.
            QApplication::sendEvent(d->windowHandle(), &close);
        }
    });
    timer.start();
    openRow(selected);
    timer.stop();
    QVERIFY(driven);
    // An editor released with deleteLater() is still a child of the window until this flush, and
    // the search below would find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w->findChild<TfrmPartBDet*>());
    QCOMPARE(stored(), before);
}

void TestPartBWindow::listFilters() {
    // A QDateTime made from a date and an empty QTime stands at midnight, so both dates are
    // exactly the start of today. That is the limit case: effective today is listed, rescinded
    // today is not.
    db().execute("update VIOLUS set EFFECTIVE_DATE = :T where VKEY = :K",
                 {{"T", QDateTime(QDate::currentDate(), QTime())}, {"K", windowKey("393.  9(a)")}});
    db().execute("update VIOLUS set RESCIND_DATE = :T where VKEY = :K",
                 {{"T", QDateTime(QDate::currentDate(), QTime())}, {"K", windowKey("392.  2")}});
    db().commitRetaining();
    TfrmPartB* w = open(kWindowWithout);
    // Walks the table from first to last and collects the keys it lets through, which are the rows
    // the filters leave. It goes back to the first row afterwards, so any earlier position in the
    // list is lost.
    const auto shown = [](Dataset& ds) {
        QStringList keys;
        for (ds.first(); !ds.eof(); ds.next()) keys << ds.value("VKEY").toString();
        ds.first();
        return keys;
    };
    Table& us = *m_s->dm().tblViolUS;
    QStringList keys = shown(us);
    QVERIFY(keys.contains(windowKey("393.  9(a)")));    // effective today
    QVERIFY(!keys.contains(windowKey("392.  2")));      // rescinded today
    QVERIFY(!keys.contains(windowKey("390.201(a)")));   // not yet in force
    QVERIFY(!keys.contains(windowKey("392.  9a(a)")));  // rescinded long ago
    NAMED(groups, QComboBox, w, "cbGroupsFilter");
    NAMED(states, QComboBox, w, "cbList");
    QVERIFY(chooseText(groups, "Driver's Records"));
    // Only one federal row in force belongs to the chosen group; the group and the dates have to
    // hold together.
    QCOMPARE(shown(us), QStringList{windowKey("391. 23(a)")});

    showPage(w, "tsState");
    // Entry 0 takes the group filter away again, so the lists below depend on the state alone.
    // 392.2 appears here although it was rescinded above, as that date was set in VIOLUS and this
    // list is VIOLST.
    QVERIFY(Controls::choose(groups, 0));
    Table& st = *m_s->dm().tblViolST;
    QCOMPARE(shown(st), (QStringList{windowKey("392.  2"), windowKey("ST 10.1")}));
    QVERIFY(chooseText(states, "MD"));
    QCOMPARE(shown(st), (QStringList{windowKey("MD 25-111"), windowKey("MD 25-210")}));

    // Without any state but "ZZ" the state choice is hidden.
    delete m_w;
    db().execute("delete from VIOLST where STATE <> 'ZZ'");
    db().commitRetaining();
    w = open(kWindowWithout);
    QVERIFY(w->findChild<QComboBox*>(QStringLiteral("cbList"))->isHidden());
    QVERIFY(w->findChild<QLabel*>(QStringLiteral("lblState"))->isHidden());
}

void TestPartBWindow::conversion() {
    // The federal twin of the state violation is already in the review.
    db().execute(
        "insert into VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, SECTION1_F) "
        "values (:R, 'F', 'ST', :V, '395.8(a)')",
        {{"R", kWith}, {"V", windowKey("395.  8(a)")}});
    db().commitRetaining();
    TfrmPartB* w = open(kWith);
    NAMED(states, QComboBox, w, "cbList");
    NAMED(convert, QPushButton, w, "bbFedSt");
    showPage(w, "tsState");
    // VA is chosen on purpose: the conversion further down must still take MD 25-111, which shows
    // that the page's state has no say in it.
    QVERIFY(chooseText(states, "VA"));
    showPage(w, "tsSelected");
    QVERIFY(convert->isEnabled());
    // The button works on the violation the table stands on, here the federal 391.51(a).
    QVERIFY(viol().locate("FEDSTATE;SOURCE", {"F", "US"}));
    Controls::click(convert);
    auto row = db().rows(
        "select SECTION1_S, SECTION1_F, VKEY2 from VIOLDATA where REVKEY = :R "
        "and FEDSTATE = 'S' and SOURCE = 'US' and VKEY = :V",
        {{"R", kWith}, {"V", windowKey("MD 25-111")}});
    QCOMPARE(row.size(), 1);  // the first state in key order, not the chosen one
    QCOMPARE(row[0][0].toString(), QStringLiteral("25-111"));
    // In the converted row the state key is in VKEY and the federal key in VKEY2, the reverse of a
    // state violation added from its list. SECTION1_F is empty, and SOURCE stays US.
    QVERIFY(row[0][1].isNull());
    QCOMPARE(row[0][2].toString(), windowKey("391. 51(a)"));
    // The conversion also moves the review's S_B on from "P" to "C".
    QCOMPARE(value("select S_B from REVIEW where REVKEY = :K", {{"K", kWith}}),
             QStringLiteral("C"));

    // The state violation 395.8(a) would become the federal row inserted at the start, so it is
    // refused with a message. The count of 2 is that row and the untouched state one.
    QVERIFY(viol().locate("FEDSTATE;SOURCE", {"S", "ST"}));
    Controls::click(convert);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].contains("already holds the Federal form"));
    QCOMPARE(db().value("select count(*) from VIOLDATA where REVKEY = :R and VKEY = :V",
                        {{"R", kWith}, {"V", windowKey("395.  8(a)")}})
                 .toInt(),
             2);
    // The typed-in 392.60(a) has no state row naming it as equivalent. The message is the second
    // one collected, hence index 1.
    QVERIFY(viol().locate("SOURCE", "XX"));
    Controls::click(convert);
    QCOMPARE(m_messages.value(1), QStringLiteral("No State equivalent to 392.60(a)."));
}

void TestPartBWindow::noViolationBox() {
    TfrmPartB* w = open(kWindowWithout);
    {
        // The block limits the name noViolation to the first window; the second window needs the
        // same name for its own box.
        NAMED(noViolation, QCheckBox, w, "cbNoViolation");
        QVERIFY(noViolation->isVisible());
        QVERIFY(noViolation->isChecked());
        Controls::click(noViolation);
    }
    // The click alone is not what is tested here: the box's state is read back from REVIEW after
    // SaveData().
    w->SaveData(true);
    QCOMPARE(value("select NOVIOLATION from REVIEW where REVKEY = :K", {{"K", kWindowWithout}}),
             QStringLiteral("F"));
    delete m_w;

    w = open(kWith);
    NAMED(noViolation, QCheckBox, w, "cbNoViolation");
    NAMED(remove, QPushButton, w, "btnDelete");
    QVERIFY(noViolation->isHidden());
    showPage(w, "tsSelected");
    // The sample review has four violations and one click removes one. Confirm answers yes, and
    // after each removal the button must still have a current row to work on.
    for (int i = 0; i < 4; ++i) Controls::click(remove);
    QCOMPARE(violations(kWith), 0);
    QVERIFY(noViolation->isVisible());
    // The box comes back without its tick: a review emptied by deleting is not declared free of
    // violations until the user says so.
    QVERIFY(!noViolation->isChecked());
    QCOMPARE(value("select S_B from REVIEW where REVKEY = :K", {{"K", kWith}}),
             QStringLiteral("C"));
}

// The review is closed and opened again after another user changed its
// violations: the window shows them as stored, and editing a changed one
// writes.
void TestPartBWindow::reopeningReadsWhatAnotherUserChanged() {
    open(kWith);
    // Reading the four rows first matters, since the tables of the session live on after the
    // window and could otherwise go on showing them.
    QCOMPARE(viol().recordCount(), 4);
    delete m_w;

    // This connection plays the other user, beside the one the window's tables use. Its commit
    // ends the changes before the window is opened again.
    Database& other = m_s->db();
    other.execute("delete from VIOLDATA where REVKEY = :K and SOURCE = 'CM'", {{"K", kWith}});
    other.execute("update VIOLDATA set VIOLDSCV = 7 where REVKEY = :K and SOURCE = 'US'",
                  {{"K", kWith}});
    other.commit();

    open(kWith);
    QCOMPARE(viol().recordCount(), 3);
    QVERIFY(!viol().locate("SOURCE", QStringLiteral("CM")));
    QVERIFY(viol().locate("SOURCE", QStringLiteral("US")));
    QCOMPARE(viol().value("VIOLDSCV").toInt(), 7);
    // The edit starts from the row as the other user left it. Had the table kept the old values,
    // this post would be one over a changed row; 9 read through the other connection shows that it
    // was written.
    viol().edit();
    viol().setValue("VIOLCHKD", 9);
    viol().post();
    db().commitRetaining();
    QCOMPARE(other
                 .value("select VIOLCHKD from VIOLDATA where REVKEY = :K and SOURCE = 'US'",
                        {{"K", kWith}})
                 .toInt(),
             9);
}

void TestPartBWindow::enteringSelectedMarksViolations() {
    // The option is set in the ini file before the window opens, and the cached copy is closed so
    // that the new value is read.
    IniFile(ProgramFolder::file("Ravlo.ini")).writeBool("Rating", "RateFed", true);
    CloseCachedIni();
    // Emptying the marks first means that the "C" found later can only come from entering the
    // Selected page.
    db().execute("update VIOLDATA set CRITICAL = null where REVKEY = :R", {{"R", kWith}});
    db().commitRetaining();
    TfrmPartB* w = open(kWith);
    showPage(w, "tsSelected");
    CloseCachedIni();
    QCOMPARE(
        value("select CRITICAL from VIOLDATA where REVKEY = :R and SOURCE = 'US'", {{"R", kWith}}),
        QStringLiteral("C"));
    // The mark is checked twice: stored in the database above, and in the table the grid shows,
    // which must not lag behind it.
    QVERIFY(viol().locate("SOURCE", "US"));
    QCOMPARE(viol().value("CRITICAL").toString(), QStringLiteral("C"));
}

void TestPartBWindow::selectedGridKeepsItsLayout() {
    TfrmPartB* w = open(kWith);
    w->findChild<DbGrid*>(QStringLiteral("wwDBGrid1"))->setColumnWidth(0, 177);
    // The width is saved when the window goes, so it is deleted before the ini file is read. The
    // entry bears the name of the column's field, SECTION1_F for column 0.
    delete m_w;
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    QCOMPARE(ini.readInteger("SelectedGrid", "SECTION1_F"), 177);
    // A stored width wider than the title's is taken as it is.
    ini.writeInteger("SelectedGrid", "SECTION1_F", 210);
    w = open(kWith);
    QCOMPARE(w->findChild<DbGrid*>(QStringLiteral("wwDBGrid1"))->columnWidth(0), 210);
}

void TestPartBWindow::acuteGuards_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("vkey");
    QTest::addColumn<bool>("isNew");
    // How many questions a click on the section brings, then on the description. Only the federal
    // violation with a critical mark asks. When it is new the description may be entered without a
    // question, while the section still asks.
    QTest::addColumn<int>("sectionQuestions");
    QTest::addColumn<int>("descriptionQuestions");
    QTest::newRow("federal critical") << "US" << windowKey("391. 51(a)") << false << 1 << 1;
    QTest::newRow("federal critical, new") << "US" << windowKey("391. 51(a)") << true << 1 << 0;
    QTest::newRow("state") << "ST" << windowKey("395.  8(a)") << false << 0 << 0;
    QTest::newRow("federal without mark") << "XX" << windowKey("392. 60(a)") << false << 0 << 0;
}

void TestPartBWindow::acuteGuards() {
    QFETCH(QString, source);
    QFETCH(QString, vkey);
    QFETCH(bool, isNew);
    QFETCH(int, sectionQuestions);
    QFETCH(int, descriptionQuestions);
    TfrmPartBDet* d = editor(kWith, source, vkey, isNew);
    QVERIFY(d);
    NAMED(section, DbEdit, d, "edSection1");
    NAMED(memo, DbMemo, d, "dbmDescription");
    // No answers are prepared, so a question gets No. The test counts questions and reads the
    // first text; it changes nothing.
    Controls::click(section);
    QCOMPARE(m_asked.size(), sectionQuestions);
    if (sectionQuestions)
        QCOMPARE(m_asked[0], QStringLiteral("If you change this Section Number.\r\nThe violation "
                                            "will no longer be Acute/Critical.\r\n\r\nDo you want "
                                            "to continue?"));
    // Emptied between the clicks so that the second count covers the description alone.
    m_asked.clear();
    Controls::click(memo);
    QCOMPARE(m_asked.size(), descriptionQuestions);
}

void TestPartBWindow::descriptionChange_data() {
    QTest::addColumn<bool>("changeBack");
    QTest::newRow("kept") << false;
    QTest::newRow("changed back") << true;
}

void TestPartBWindow::descriptionChange() {
    QFETCH(bool, changeBack);
    TfrmPartBDet* d = editor(kWith, "US", windowKey("391. 51(a)"));
    QVERIFY(d);
    NAMED(memo, DbMemo, d, "dbmDescription");
    NAMED(pages, QTabWidget, d, "pgcInfo");
    NAMED(save, QWidget, d, "tsSave");
    NAMED(notes, QWidget, d, "tsNotes");
    const QString stored = memo->toPlainText();
    // The first answer is for the question on entering the description, the second for the one on
    // leaving it changed. Both are taken in this order from the list.
    m_answers = {true, changeBack};  // continue; then change it back or not
    typeDescription(memo, "A description of my own.");
    clickAway(d);
    QCOMPARE(m_asked.size(), 2);
    QVERIFY(m_asked[1].startsWith("You have changed this Description."));
    // Ends the edit in hand so that the query below reads the values the editor left in the row.
    viol().checkBrowseMode();
    auto row = db().rows(
        "select SOURCE, VKEY2, MODDESC, CRITICAL, DESCRIPTN from VIOLDATA "
        "where REVKEY = :R and VKEY = :V and FEDSTATE = 'F'",
        {{"R", kWith}, {"V", windowKey("391. 51(a)")}});
    QCOMPARE(row.size(), 1);
    // Changing back restores everything: source US, the mark C and the stored text, in the
    // database and in the memo.
    if (changeBack) {
        QCOMPARE(row[0][0].toString(), QStringLiteral("US"));
        QCOMPARE(row[0][3].toString(), QStringLiteral("C"));
        QCOMPARE(row[0][4].toString(), stored);
        QCOMPARE(memo->toPlainText(), stored);
        return;
    }
    // Keeping the text makes the violation a typed-in one: SOURCE becomes XX, MODDESC is set and
    // the critical mark is dropped.
    QCOMPARE(row[0][0].toString(), QStringLiteral("XX"));
    QCOMPARE(row[0][1].toString(), windowKey("391. 51(a)"));  // the list key stays
    QCOMPARE(row[0][2].toString(), QStringLiteral("1"));
    QVERIFY(row[0][3].isNull());
    // A typed-in violation can be saved to the custom list, so the page for it appears and the
    // notes page goes.
    QVERIFY(pages->isTabVisible(pages->indexOf(save)));
    QVERIFY(!pages->isTabVisible(pages->indexOf(notes)));
}

void TestPartBWindow::descriptionLeftUnchanged() {
    // The focus may come to the description with the window itself (no
    // enter handler runs): leaving it unchanged keeps the violation as listed.
    TfrmPartBDet* d = editor(kWith, "US", windowKey("391. 51(a)"), false, "dbmDescription");
    QVERIFY(d);
    NAMED(memo, DbMemo, d, "dbmDescription");
    QVERIFY(memo->hasFocus());
    const QString stored = memo->toPlainText();
    clickAway(d);
    // Neither question may appear: the entry was not seen by the editor and the text is the one
    // stored.
    QVERIFY2(m_asked.isEmpty(), qPrintable(m_asked.join(" | ")));

    // A real change answered "change it back" asks once, not again on the
    // next leave (entering asks each time whether to go on: yes).
    const auto changeQuestions = [this] {
        return m_asked.filter(QStringLiteral("You have changed this Description.")).size();
    };
    m_answers = {true, true};  // continue; change it back
    typeDescription(memo, "A description of my own.");
    clickAway(d);
    QCOMPARE(changeQuestions(), 1);
    QCOMPARE(memo->toPlainText(), stored);
    // Entering asks again and takes this answer. Leaving must not ask, because the text was
    // changed back and equals the stored one; the count therefore stays at 1.
    m_answers = {true};  // continue
    Controls::click(memo);
    QVERIFY(memo->hasFocus());
    clickAway(d);
    QCOMPARE(changeQuestions(), 1);
    viol().checkBrowseMode();
    const auto row = db().rows(
        "select SOURCE, MODDESC, CRITICAL from VIOLDATA "
        "where REVKEY = :R and VKEY = :V and FEDSTATE = 'F'",
        {{"R", kWith}, {"V", windowKey("391. 51(a)")}});
    QCOMPARE(row.size(), 1);
    QCOMPARE(row[0][0].toString(), QStringLiteral("US"));
    // After changing back the violation must look untouched: still US and C, with no mark in
    // MODDESC.
    QVERIFY(row[0][1].toString().trimmed().isEmpty());
    QCOMPARE(row[0][2].toString(), QStringLiteral("C"));
}

void TestPartBWindow::sectionLeave() {
    // A state violation: no acute question; VKEY (the federal key) stays,
    // VKEY2 takes the typed section's key and the row becomes typed in.
    TfrmPartBDet* d = editor(kWith, "ST", windowKey("395.  8(a)"));
    QVERIFY(d);
    NAMED(section, DbEdit, d, "edSection1");
    NAMED(cfr, QComboBox, d, "cbCfrEquiv");
    // The same edit control serves both kinds; for a state violation it is linked to SECTION1_S,
    // for which the CFR box is shown beside it.
    QCOMPARE(section->dataField(), QStringLiteral("SECTION1_S"));
    QVERIFY(cfr->isVisible());
    Controls::typeInto(section, "25-299");
    QVERIFY(Controls::tabAway(section));
    QVERIFY(m_asked.isEmpty());
    viol().checkBrowseMode();
    auto row = db().rows(
        "select SOURCE, VKEY, VKEY2, MODSECT, SECTION1_S from VIOLDATA where "
        "REVKEY = :R and FEDSTATE = 'S'",
        {{"R", kWith}});
    QCOMPARE(row.size(), 1);
    QCOMPARE(row[0][0].toString(), QStringLiteral("XX"));
    QCOMPARE(row[0][1].toString(), windowKey("395.  8(a)"));
    // Only the start is compared, as the key goes on with its blanks and number after the section.
    QVERIFY(row[0][2].toString().startsWith("25-299"));
    QCOMPARE(row[0][3].toString(), QStringLiteral("1"));
    QCOMPARE(row[0][4].toString(), QStringLiteral("25-299"));
    // editor() overwrites m_d, so the first editor is deleted before the second is opened on the
    // same tables.
    delete m_d;

    // A federal section with quotes or letters is refused by the syntax check.
    d = editor(kWith, "XX", windowKey("392. 60(a)"));
    QVERIFY(d);
    NAMED(federalSection, DbEdit, d, "edSection1");
    Controls::typeInto(federalSection, "39'x.1");
    QVERIFY(Controls::tabAway(federalSection));
    // A single question means that the syntax check alone spoke. No answer is prepared, so it gets
    // No and the violation must still be in the review.
    QCOMPARE(m_asked.size(), 1);
    QVERIFY(m_asked[0].endsWith("\r\rDo you want to delete this violation?"));
    QCOMPARE(db().value("select count(*) from VIOLDATA where REVKEY = :R and VKEY = :V",
                        {{"R", kWith}, {"V", windowKey("392. 60(a)")}})
                 .toInt(),
             1);
}

void TestPartBWindow::cfrEquivalent() {
    // A typed-in violation of the review already uses a federal key.
    db().execute(
        "insert into VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, VKEY2, SECTION1_F) "
        "values (:R, 'F', 'XX', :V, :V, '391.11(a)')",
        {{"R", kWith}, {"V", windowKey("391. 11(a)")}});
    db().commitRetaining();
    // A new typed-in state violation, as "Add Violation" makes it.
    appendTypedIn("S");
    TfrmPartBDet* d = editor(kWith, "XX", QString(), true);
    QVERIFY(d);
    NAMED(section, DbEdit, d, "edSection1");
    NAMED(cfr, QComboBox, d, "cbCfrEquiv");
    Controls::typeInto(section, "40-5");
    QVERIFY(Controls::tabAway(section));
    // As long as no equivalent is chosen, VKEY and VKEY2 both hold the violation's own key. It is
    // kept here to show that VKEY returns to it.
    const QString own = viol().value("VKEY2").toString();
    QVERIFY(own.startsWith("40-5"));
    QCOMPARE(viol().value("VKEY").toString(), own);
    // Enters the box, picks the equivalent from its list and leaves with Tab.
    const auto choose = [cfr](const QString& vkey) {
        // The box is entered and left like a user would, since the choice is judged on leaving.
        // Entry 0 is the empty one; the others are found by the federal key they carry as data.
        cfr->setFocus(Qt::MouseFocusReason);
        QVERIFY(Controls::choose(cfr, vkey.isEmpty() ? 0 : cfr->findData(vkey)));
        QVERIFY(Controls::tabAway(cfr));
    };
    // 391.11(a) is held by the typed-in violation inserted above, so the choice is refused and
    // VKEY keeps the own key.
    choose(windowKey("391. 11(a)"));
    QCOMPARE(m_errors, QStringList{"Duplicate CFR Equivalent"});
    QCOMPARE(viol().value("VKEY").toString(), own);
    // A free key replaces VKEY and brings the section text with it; VKEY2 is not involved.
    choose(windowKey("393.  9(a)"));
    QCOMPARE(viol().value("VKEY").toString(), windowKey("393.  9(a)"));
    QCOMPARE(viol().value("SECTION1_F").toString(), QStringLiteral("393.9(a)"));
    // Taking the equivalent away puts the own key back into VKEY, so it is not left empty or on
    // the old choice.
    choose(QString());
    QCOMPARE(viol().value("VKEY").toString(), own);
}

void TestPartBWindow::closeKeepsDialogOpenOnBadInput() {
    TfrmPartBDet* d = editor(kWith, "XX", windowKey("392. 60(a)"));
    QVERIFY(d);
    NAMED(checked, DbEdit, d, "edViolChkd");
    NAMED(discovered, DbEdit, d, "edViolDscv");
    // The dialog stays open on mrNone, so one editor is taken through three attempts: -1 checked
    // is refused as negative, 3 discovered of 1 checked as too many, and 1 of 1 is accepted and
    // stored.
    Controls::typeInto(checked, "-1");
    QCOMPARE(pressOk(d), int(mrNone));
    QCOMPARE(m_errors.last(), QStringLiteral("Number Checked or Number Discovered is negative."));
    Controls::typeInto(checked, "1");
    Controls::typeInto(discovered, "3");
    QCOMPARE(pressOk(d), int(mrNone));
    QVERIFY(m_errors.last().startsWith("Number of Violations Discovered cannot be"));
    Controls::typeInto(discovered, "1");
    QCOMPARE(pressOk(d), int(mrOk));
    QCOMPARE(
        value("select VIOLDSCV from VIOLDATA where REVKEY = :R and SOURCE = 'XX'", {{"R", kWith}}),
        QStringLiteral("1"));
}

void TestPartBWindow::customListSave() {
    TfrmPartBDet* d = editor(kWith, "XX", windowKey("392. 60(a)"));
    QVERIFY(d);
    NAMED(saveBox, QCheckBox, d, "cbxSave");
    NAMED(shortText, QLineEdit, d, "edShortText");
    NAMED(group1, QComboBox, d, "cbGroup1");
    NAMED(group2, QComboBox, d, "cbGroup2");
    Controls::check(saveBox, true);
    QVERIFY(shortText->isVisibleTo(d));
    // "No Group" is the first entry and stays chosen for group 1, which is why GROUP1 is null in
    // the saved row.
    QCOMPARE(group1->itemText(0), QStringLiteral("No Group"));
    // Ticking the box makes the short text required. The refused attempt must leave the editor
    // usable for the second one.
    QCOMPARE(pressOk(d), int(mrNone));  // no short text yet
    QVERIFY(m_errors.last().startsWith("You must enter a Short Description"));
    Controls::typeInto(shortText, "My own rule");
    QVERIFY(Controls::choose(group2, group2->findText("Driver's Records")));
    QCOMPARE(group2->currentText(), QStringLiteral("Driver's Records"));
    QCOMPARE(pressOk(d), int(mrOk));
    auto row = db().rows("select SHORTDSCPT, GROUP1, GROUP2, SECTION1 from VIOLCM where VKEY = :K",
                         {{"K", windowKey("392. 60(a)")}});
    QCOMPARE(row.size(), 1);
    QCOMPARE(row[0][0].toString(), QStringLiteral("My own rule"));
    QVERIFY(row[0][1].isNull());
    QCOMPARE(row[0][2].toString(), QStringLiteral("Driver's Records"));
    // Once saved to the list, the violation itself changes from typed in (XX) to custom (CM).
    QCOMPARE(value("select SOURCE from VIOLDATA where REVKEY = :R and VKEY = :V",
                   {{"R", kWith}, {"V", windowKey("392. 60(a)")}}),
             QStringLiteral("CM"));
    delete m_d;

    // A custom save that the list refuses is reported and keeps the dialog.
    db().execute("insert into VIOLCM (VKEY, SECTION1, FEDSTATE) values (:K, '390.98(a)', 'F')",
                 {{"K", windowKey("390. 98(a)")}});
    db().execute(
        "insert into VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, VKEY2, SECTION1_F, "
        "VIOLDSCV, VIOLCHKD, DRVHINVIOL, DRVHCHKD, DESCRIPTN, EXAMPLE) values (:R, 'F', "
        "'XX', :V, :V2, '390.98(a)', 1, 1, 1, 1, 'd', 'e')",
        {{"R", kWith}, {"V", windowKey("390. 98(a)")}, {"V2", windowKey("392. 61")}});
    db().commitRetaining();
    // The row was inserted by SQL, behind the back of the open table, which has to read again
    // before editor() can locate it.
    viol().refresh();
    d = editor(kWith, "XX", windowKey("390. 98(a)"));
    QVERIFY(d);
    NAMED(saveAgain, QCheckBox, d, "cbxSave");
    Controls::check(saveAgain, true);
    Controls::typeInto(d->findChild<QLineEdit*>(QStringLiteral("edShortText")), "x");
    // The errors of the first part are dropped, so the comparison proves that the refusal is
    // reported exactly once.
    m_errors.clear();
    QCOMPARE(pressOk(d), int(mrNone));
    QCOMPARE(m_errors, QStringList{"Duplicate Primary Section Number"});
    // Nothing may remain under VKEY2, the key the new list row would have had.
    QCOMPARE(
        db().value("select count(*) from VIOLCM where VKEY = :K", {{"K", windowKey("392. 61")}})
            .toInt(),
        0);
}

// The editor opens where the work on the violation starts: its description
// when it has none, else the count of violations discovered.
void TestPartBWindow::firstFocus_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("vkey");  // empty: a new typed-in violation
    QTest::addColumn<QString>("fedState");
    QTest::addColumn<QString>("focus");
    QTest::newRow("stored federal, described") << "US" << windowKey("391. 51(a)") << "F"
                                               << "edViolDscv";
    QTest::newRow("stored state, described") << "ST" << windowKey("395.  8(a)") << "S"
                                             << "edViolDscv";
    QTest::newRow("stored typed-in, described") << "XX" << windowKey("392. 60(a)") << "F"
                                                << "edViolDscv";
    QTest::newRow("new typed-in, federal") << "XX" << QString() << "F"
                                           << "dbmDescription";
    QTest::newRow("new typed-in, state") << "XX" << QString() << "S"
                                         << "dbmDescription";
}

void TestPartBWindow::firstFocus() {
    QFETCH(QString, source);
    QFETCH(QString, vkey);
    QFETCH(QString, fedState);
    QFETCH(QString, focus);
    // The new row must be in hand before the editor opens; the empty vkey then tells editor() to
    // leave the table on it and also makes isNew true.
    if (vkey.isEmpty())
        appendTypedIn(fedState);
    TfrmPartBDet* d = editor(kWith, source, vkey, vkey.isEmpty());
    QVERIFY(d);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QCOMPARE(focused->objectName(), focus);
    // Placing the first focus must not set off the questions that belong to a user entering a
    // guarded control.
    QVERIFY2(m_asked.isEmpty(), qPrintable(m_asked.join(" | ")));
}

// Counts the OK check refuses (9 discovered of 3 checked) are never
// written: not when the description or a section is left, which changes the
// violation in hand, nor over another user's change of the row; the
// violation stays as stored until OK's checks pass.
void TestPartBWindow::nothingWrittenBeforeOk_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("vkey");
    QTest::addColumn<QString>("left");  // the control left after the counts
    QTest::newRow("description left") << "US" << windowKey("391. 51(a)") << "description";
    QTest::newRow("section left") << "ST" << windowKey("395.  8(a)") << "section";
}

void TestPartBWindow::nothingWrittenBeforeOk() {
    QFETCH(QString, source);
    QFETCH(QString, vkey);
    QFETCH(QString, left);
    const QString row = QStringLiteral(" where REVKEY = :R and VKEY = :V");
    const QString where = QStringLiteral(" from VIOLDATA") + row;
    const Params key{{"R", kWith}, {"V", vkey}};
    // EXAMPLE is left out of these columns because the other user changes it; what remains are the
    // fields this editor's own work would alter.
    const auto stored = [&] {
        return db().rows("select VIOLDSCV, VIOLCHKD, DESCRIPTN, SOURCE, SECTION1_S" + where, key);
    };
    int conflicts = 0;
    // Answers a conflict with Overwrite, so a write that should not happen would go through and
    // show up in the data as well as in the count.
    WriteConflicts::setHandler([&conflicts](const WriteConflict&) {
        ++conflicts;
        return WriteConflictChoice::Overwrite;
    });
    // The handler refers to the local counter, so it has to be removed on any way out, including
    // the early return of a failed check.
    const auto noHandler = qScopeGuard([] { WriteConflicts::setHandler({}); });
    TfrmPartBDet* d = editor(kWith, source, vkey);
    QVERIFY(d);
    // Another user changes the violation's example meanwhile.
    Params theirs = key;
    theirs.insert("EXAMPLE", "Theirs");
    // The change is made after the editor has read the row, so any write by the editor from here
    // on would be one over another user's change.
    m_s->db().execute("update VIOLDATA set EXAMPLE = :EXAMPLE" + row, theirs);
    m_s->db().commitRetaining();
    const QList<QVariantList> before = stored();
    NAMED(discovered, DbEdit, d, "edViolDscv");
    NAMED(checked, DbEdit, d, "edViolChkd");
    // Typed in this order, the counts are 9 discovered and 3 checked, which the OK check refuses.
    Controls::typeInto(discovered, "9");
    Controls::typeInto(checked, "3");
    if (left == "description") {
        NAMED(memo, DbMemo, d, "dbmDescription");
        // Yes on entering the description, No to changing it back. The violation in hand thus
        // turns into a typed-in one, still without a write.
        m_answers = {true, false};  // continue; keep the change
        typeDescription(memo, "A description of my own.");
        clickAway(d);
    } else {
        NAMED(section, DbEdit, d, "edSection1");
        Controls::typeInto(section, "25-299");
        QVERIFY(Controls::tabAway(section));
    }
    // Lets work that was queued by leaving the control run before the database is looked at, so a
    // late write would be caught too.
    QCoreApplication::processEvents();
    QCOMPARE(conflicts, 0);
    QCOMPARE(stored(), before);
    // OK stops at its checks, before the write: no conflict is met, the row is as stored, and the
    // other user's text is still there.
    QCOMPARE(pressOk(d), int(mrNone));
    QVERIFY(m_errors.last().startsWith("Number of Violations Discovered cannot be"));
    QCOMPARE(conflicts, 0);
    QCOMPARE(stored(), before);
    QCOMPARE(m_s->db().value("select EXAMPLE" + where, key).toString(), QStringLiteral("Theirs"));
}

// Search opens on the value to find; once it closes, the list has the focus
// again, so that Enter adds the violation it found.
void TestPartBWindow::searchThenEnterAddsTheViolationFound() {
    TfrmPartB* w = open(kWindowWithout);
    QStringList opened;
    // Records the violation in hand when the editor would open, which tells what Enter really
    // added.
    w->EditViolation = [&opened](QWidget*, bool) {
        opened << dmRavloFrm->tblViolData->value("VKEY").toString();
        return int(mrOk);
    };
    NAMED(federal, DbGrid, w, "dbGridF");
    NAMED(search, QWidget, w, "btnSearch");
    NAMED(groups, QWidget, w, "cbGroupsFilter");
    showPage(w, "tsFederal");
    // The focus elsewhere in the window, as after choosing a group.
    groups->setFocus();
    QTRY_VERIFY(groups->hasFocus());
    QString firstFocus;
    bool driven = false;
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, [&] {
        // The search dialog runs modally inside the click on the button, so the timer waits until
        // it is the active window before typing into it.
        auto* dlg = qobject_cast<TdlgLocate*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isActiveWindow() || driven)
            return;
        driven = true;
        // Noted before any key is sent, as typing and Enter could move the focus. It is compared
        // only after the dialog has closed.
        firstFocus =
            QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // Typed where the dialog opens: the value, found with Enter.
        QTest::keyClicks(QApplication::focusWidget(), "391.51");
        // Enter starts the search and leaves the dialog open; the Close button then ends the modal
        // run, which lets the click on search return.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Controls::click(dlg->findChild<QPushButton*>(QStringLiteral("btnClose")));
    });
    timer.start();
    Controls::click(search);
    timer.stop();
    QVERIFY(driven);
    QCOMPARE(firstFocus, QStringLiteral("edValue"));
    // The text "391.51" without blanks finds the key "391. 51(a)", and the list stands on that row
    // once the dialog is gone.
    QCOMPARE(m_s->dm().tblViolUS->value("VKEY").toString(), windowKey("391. 51(a)"));
    // The window in front again, as the window system makes it.
    QApplication::setActiveWindow(w);
    // The focus is waited for because it may return only after the window is active again. The key
    // then goes to whatever has the focus and not straight to the grid, so a lost focus would fail
    // the test.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(federal));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(opened, QStringList{windowKey("391. 51(a)")});
}

QTEST_MAIN(TestPartBWindow)
#include "tst_partbwindow.moc"
