/*
 * Drives the recommendations window, its edit dialog and the custom list dialog against a fresh
 * ReviewSession for each test, then counts and reads the rows stored in RCMDDATA (the review's
 * own) and RCMDCUST (the custom list). Modal steps would stop a test, so open() replaces the
 * window's confirmation and edit hooks, and init() collects the dialogs' messages in m_messages. A
 * test puts what the user would type into m_script, which runs on each dialog the window asks for,
 * just before OK is clicked. Dialogs and window must be deleted before the session whose tables
 * they use.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "Controls.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbMemo.h"
#include "review/rcmd/RcmdStore.h"
#include "review/rcmd/TdlgCustomRecommendation.h"
#include "review/rcmd/TdlgRcmdEdit.h"
#include "review/rcmd/TfrmRcmd.h"

namespace {
// The keys of the three rows are "s001", "i40" and "7". As "7" is the only numeric one, the tests
// expect "8" as the next new key.
const QString kPrinted = QStringLiteral("S44YK0ZZ000AA");    // three rows, S_RCMD "P"
const QString kRcmdAudit = QStringLiteral("S44YK1ZZ000AA");  // no rows
}  // namespace

// The recommendations window and its dialog on the shared sample reviews.
class TestRcmdWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listFilters_data();
    void listFilters();
    void chooseTwiceGivesOneRowInOrder();
    void printedPartTurnsChanged_data();
    void printedPartTurnsChanged();
    void typedAndCustomKeysDoNotCollide();
    void emptyTextsAreRefused_data();
    void emptyTextsAreRefused();
    void keepingUnchangedTextAsCustomIsRefused();
    void changedTextBecomesCustomWithSameKey();
    void customListDialogChecks_data();
    void customListDialogChecks();
    void tickIsNoControl_data();
    void tickIsNoControl();

private:
    Database& db() { return m_s->dm().dbRavloData(); }
    // The result comes back as text, so the tests compare counts with strings such as "0".
    QString value(const QString& sql, const QString& revKey = {}) {
        return db().value(sql, {{"K", revKey}}).toString();
    }
    int rows(const QString& revKey) {
        return db()
            .value("select count(*) from RCMDDATA where REVKEY = :K", {{"K", revKey}})
            .toInt();
    }
    // CurrentRevKey has to be set before the window is made. Both hooks are in place before
    // show(), so no question or dialog can come up modally and wait for a user.
    TfrmRcmd* open(const QString& revKey) {
        CurrentRevKey = revKey;
        m_w = new TfrmRcmd(nullptr);
        m_w->resize(1000, 600);
        m_w->Confirm = [](const QString&) { return true; };
        // The dialog runs without a modal loop: the test's script answers it.
        m_w->EditRecommendation = [this](Dataset* ds, const QString& rev, const QString& key,
                                         const QString& group, int kind, int mode) {
            // A guarded pointer, because the click on OK may close and delete the dialog. It is
            // then null and the delete below does nothing.
            QPointer<TdlgRcmdEdit> d = new TdlgRcmdEdit(nullptr);
            d->Prepare(ds, rev, key, group, kind, mode);
            d->show();
            // The script acts on the dialog after Prepare(), so it can already read the new key.
            // With no script set, OK is clicked on the dialog as it came up.
            if (m_script)
                m_script(d);
            if (auto* ok = d->findChild<QPushButton*>("btnOk"))
                Controls::click(ok);
            delete d;
            // The window is told OK in every case, even if the dialog refused the texts, so a
            // script has to leave the dialog in a state that can be saved.
            return int(mrOk);
        };
        m_w->show();
        return m_w;
    }
    // The dialog on the current row of a list, outside the window.
    TdlgRcmdEdit* dialog(Dataset* ds, const QString& key, int kind, int mode) {
        // The caller must have moved ds to the wanted row before an edit. m_d keeps only the
        // latest dialog, so a test that opens several deletes each one before the next.
        m_d = new TdlgRcmdEdit(nullptr);
        m_d->Prepare(ds, CurrentRevKey, key, {}, kind, mode);
        m_d->show();
        return m_d;
    }
    // Double-clicks the grid's current row, as a user opens it.
    static void openRow(QWidget* window, const char* gridName) {
        NAMED(grid, DbGrid, window, gridName);
        QVERIFY(grid->isVisible());
        // The grid may take over the table's current row only once events have run, hence the
        // wait.
        QTRY_VERIFY(grid->currentIndex().isValid());
        // Scrolled into view first: the rectangle of a row outside the visible part would put the
        // double click beside the viewport.
        grid->scrollTo(grid->currentIndex());
        const QRect r = grid->visualRect(grid->currentIndex());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Clicks the button of that name in the window or dialog.
    static void press(QWidget* window, const char* name) {
        NAMED(button, QAbstractButton, window, name);
        Controls::click(button);
    }
    // Shows the page of that name by clicking its tab.
    static void showPage(QWidget* window, const char* page) {
        NAMED(pages, QTabWidget, window, "pgcRcmd");
        NAMED(tab, QWidget, window, page);
        Controls::showPage(pages, tab);
        QCOMPARE(pages->currentWidget(), tab);
    }
    // Types into the dialog's short and full description.
    static void describe(QWidget* dialog, const QString& shortText, const QString& fullText) {
        NAMED(shortEdit, QLineEdit, dialog, "dbeShortDescription");
        NAMED(fullMemo, DbMemo, dialog, "dbmFullDescription");
        // An empty short text leaves that field untouched, and a given one is typed onto what is
        // there. The full text is always replaced, so an empty string clears it.
        if (!shortText.isEmpty())
            QTest::keyClicks(shortEdit, shortText);
        fullMemo->setPlainText(fullText);
    }
    std::unique_ptr<ReviewSession> m_s;
    // Guarded pointers: when a test deletes the window or a dialog itself they turn null, and
    // cleanup() can delete them again without harm.
    QPointer<TfrmRcmd> m_w;
    QPointer<TdlgRcmdEdit> m_d;
    std::function<void(TdlgRcmdEdit*)> m_script;
    QStringList m_messages;
};

void TestRcmdWindow::init() {
    m_s = std::make_unique<ReviewSession>();
    m_messages.clear();
    m_script = {};
    // The message hooks belong to the dialog classes, not to one dialog, and hold a pointer to
    // this object. Setting them here covers every dialog a test opens later.
    TdlgRcmdEdit::InformHook() = [this](QWidget*, const QString& t) { m_messages << t; };
    TdlgCustomRecommendation::InformHook() = [this](QWidget*, const QString& t) {
        m_messages << t;
    };
}

// The dialog goes before the window, and both go before the session, because they work on its
// tables. The queued deletions are carried out in between for the same reason.
void TestRcmdWindow::cleanup() {
    delete m_d;
    delete m_w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CurrentRevKey.clear();
    m_s.reset();
}

void TestRcmdWindow::listFilters_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("review, English")
        << kPrinted << "English"
        << "General" << QStringList{"s001", "s006", "s007"} << QStringList{"s005"};
    // The same key "s006" is shown for a review and hidden for an audit, which proves that the
    // kind of review decides and not the language or the group.
    QTest::newRow("audit hides CR-only")
        << kRcmdAudit << "English"
        << "General" << QStringList{"s001", "s007"} << QStringList{"s006"};
    QTest::newRow("Spanish") << kPrinted << "Spanish"
                             << "General" << QStringList{"s005"} << QStringList{"s001", "s007"};
    // "s007" is listed under "General" but not here, because a chosen group hides rows that belong
    // to other groups.
    QTest::newRow("group Drivers")
        << kPrinted << "English"
        << "Drivers" << QStringList{"s001"} << QStringList{"s002", "s007"};
}

void TestRcmdWindow::listFilters() {
    QFETCH(QString, revKey);
    QFETCH(QString, language);
    QFETCH(QString, group);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    TfrmRcmd* w = open(revKey);
    NAMED(groups, QComboBox, w, "cbGroupsFilter");
    NAMED(languages, QComboBox, w, "cbLanguage");
    // The first entry of the group box shows every group.
    QCOMPARE(groups->itemText(0), QString("General"));
    QVERIFY(Controls::choose(languages, languages->findText(language)));
    QVERIFY(Controls::choose(groups, groups->findText(group)));
    Table& list = *m_s->dm().tblRcmdStd;
    // locate() finds only rows the filters let through, so a key that is not found counts as
    // hidden. The table is asked rather than the grid, which may not have every row in view.
    for (const QString& key : shown) QVERIFY2(list.locate("RCMDKEY", key), qPrintable(key));
    for (const QString& key : hidden) QVERIFY2(!list.locate("RCMDKEY", key), qPrintable(key));
}

void TestRcmdWindow::chooseTwiceGivesOneRowInOrder() {
    TfrmRcmd* w = open(kRcmdAudit);
    Table& std = *m_s->dm().tblRcmdStd;
    // "s002" is chosen twice and "s003" once, so two rows are expected, with ORDER_ 0 and 1. A
    // second row for "s002" would make the count 3 and could move "s003" on to 2.
    for (const char* key : {"s002", "s002", "s003"}) {
        QVERIFY(std.locate("RCMDKEY", QString(key)));
        // Chosen as an edit, whatever its mark: the row must not be added twice.
        auto* d = dialog(&std, key, TdlgRcmdEdit::kStandard, TdlgRcmdEdit::mEdit);
        NAMED(ok, QPushButton, d, "btnOk");
        QCOMPARE(d->windowTitle(), QString("Edit Standard Recommendation"));
        QCOMPARE(ok->text(), QString("&Use in Review"));
        Controls::click(ok);
        // Ends this round's dialog before m_d is pointed at the next one, which would otherwise
        // leave the old one behind on the same table.
        delete m_d;
    }
    QCOMPARE(rows(kRcmdAudit), 2);
    QCOMPARE(
        value("select ORDER_ from RCMDDATA where REVKEY = :K and RCMDKEY = 's002'", kRcmdAudit),
        QString("0"));
    QCOMPARE(
        value("select ORDER_ from RCMDDATA where REVKEY = :K and RCMDKEY = 's003'", kRcmdAudit),
        QString("1"));
    // The part opened again marks what the review holds.
    delete w;
    w = open(kRcmdAudit);
    // Also makes "s002" the current row, which is the one openRow() then double-clicks.
    QVERIFY(std.locate("RCMDKEY", QString("s002")));
    QCOMPARE(std.fieldByName("SELECTED")->asString(), QString("T"));
    // Its double click now removes it again.
    openRow(w, "dbgStdRcmd");
    QCOMPARE(rows(kRcmdAudit), 1);
}

void TestRcmdWindow::printedPartTurnsChanged_data() {
    QTest::addColumn<bool>("viaDelete");
    QTest::newRow("OK of the dialog") << false;
    QTest::newRow("delete from the selected list") << true;
}

// Both ways of changing the list must turn the status from "P" to "C". Deleting "7" brings the
// three rows down to two; choosing "s003", which the review does not hold yet, brings them up to
// four.
void TestRcmdWindow::printedPartTurnsChanged() {
    QFETCH(bool, viaDelete);
    TfrmRcmd* w = open(kPrinted);
    if (viaDelete) {
        showPage(w, "tsSelected");
        QVERIFY(m_s->dm().tblRcmdData->locate("RCMDKEY", QString("7")));
        // The question before the deletion is answered with yes by the Confirm hook set in open().
        press(w, "btnDelete");
        QCOMPARE(rows(kPrinted), 2);
        QCOMPARE(
            value("select count(*) from RCMDDATA where REVKEY = :K and RCMDKEY = '7'", kPrinted),
            QString("0"));
    } else {
        QVERIFY(m_s->dm().tblRcmdStd->locate("RCMDKEY", QString("s003")));
        openRow(w, "dbgStdRcmd");
        QCOMPARE(rows(kPrinted), 4);
    }
    QCOMPARE(value("select S_RCMD from REVIEW where REVKEY = :K", kPrinted), QString("C"));
}

void TestRcmdWindow::typedAndCustomKeysDoNotCollide() {
    TfrmRcmd* w = open(kPrinted);
    showPage(w, "tsSelected");
    QStringList typed;
    // The key is read while the dialog is still open, so it must be given when the dialog is
    // prepared and not only on saving.
    m_script = [&typed](TdlgRcmdEdit* d) {
        describe(d, {}, QStringLiteral("Typed recommendation"));
        typed << d->RcmdKey();
    };
    press(w, "btnAdd");
    press(w, "btnAdd");
    showPage(w, "tsCustom");
    QString custom;
    m_script = [&custom](TdlgRcmdEdit* d) {
        describe(d, QStringLiteral("Own"), QStringLiteral("Own recommendation"));
        custom = d->RcmdKey();
    };
    press(w, "btnAdd");
    // The review already holds key "7" and the non-numeric "i40".
    QCOMPARE(typed, QStringList({"8", "9"}));
    // The custom list was empty, yet its first key is "10": new keys count on from the review's
    // rows as well. Otherwise a custom "8" would be taken for the typed "8" once both are in the
    // review.
    QCOMPARE(custom, QString("10"));
    // Three rows from the start, two typed ones and the custom one, since adding to the custom
    // list also uses the recommendation in this review.
    QCOMPARE(rows(kPrinted), 6);
    QCOMPARE(value("select SELECTED from RCMDCUST where RCMDKEY = '10'"), QString("T"));

    // Removing the custom one from the review leaves every other row.
    Table& cust = *m_s->dm().tblRcmdCust;
    QVERIFY(cust.locate("RCMDKEY", QString("10")));
    // The row is only to be removed, so no text may be typed should a dialog come up.
    m_script = {};
    openRow(w, "dbgCustRcmd");
    QCOMPARE(rows(kPrinted), 5);
    QCOMPARE(value("select count(*) from RCMDDATA where REVKEY = :K and RCMDKEY in ('8', '9', "
                   "'7', 'i40', 's001')",
                   kPrinted),
             QString("5"));

    // With both tables emptied the next key is "1" again: it is worked out from the rows that
    // exist, not from a counter that goes on.
    db().execute("delete from RCMDCUST");
    db().execute("delete from RCMDDATA");
    QCOMPARE(rcmd::NewKey(db()), QString("1"));
}

void TestRcmdWindow::emptyTextsAreRefused_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("fullText");
    QTest::addColumn<QString>("message");
    QTest::newRow("custom without short text") << int(TdlgRcmdEdit::kCustom) << ""
                                               << "Text"
                                               << "A short description is required.";
    QTest::newRow("custom without full text") << int(TdlgRcmdEdit::kCustom) << "Short"
                                              << ""
                                              << "A Full description is required.";
    // A typed recommendation needs no short description, so only the full text is asked for. The
    // custom kind requires both.
    QTest::newRow("typed without text") << int(TdlgRcmdEdit::kSelected) << ""
                                        << ""
                                        << "A Full description is required.";
}

void TestRcmdWindow::emptyTextsAreRefused() {
    QFETCH(int, kind);
    QFETCH(QString, shortText);
    QFETCH(QString, fullText);
    QFETCH(QString, message);
    open(kRcmdAudit);
    // A custom recommendation is added to the custom list, any other kind straight to the rows of
    // the review.
    Dataset* ds = kind == TdlgRcmdEdit::kCustom ? static_cast<Dataset*>(m_s->dm().tblRcmdCust)
                                                : m_s->dm().tblRcmdData;
    auto* d = dialog(ds, {}, kind, TdlgRcmdEdit::mAdd);
    describe(d, shortText, fullText);
    press(d, "btnOk");
    // The whole list is compared, so a second message would fail the test as well as a wrong one.
    QCOMPARE(m_messages, QStringList{message});
    QVERIFY(ds->isEditing());  // the dialog stays open on its row
    QVERIFY(d->isVisible());
    press(d, "btnCancel");
    // After Cancel neither table may keep a trace of the refused row.
    QCOMPARE(rows(kRcmdAudit), 0);
    QCOMPARE(value("select count(*) from RCMDCUST"), QString("0"));
}

void TestRcmdWindow::keepingUnchangedTextAsCustomIsRefused() {
    open(kPrinted);
    Table& data = *m_s->dm().tblRcmdData;
    QVERIFY(data.locate("RCMDKEY", QString("s001")));
    auto* d = dialog(&data, {}, TdlgRcmdEdit::kSelected, TdlgRcmdEdit::mEdit);
    NAMED(keep, QCheckBox, d, "cbxPerm");
    QVERIFY(!keep->isHidden());
    bool asked = false;
    // Set up before the click, because the click does not return while the message box is open.
    // The timer fires inside the box's own event loop, finds the box by its title and presses its
    // button. The variable asked proves that the box did appear.
    QTimer::singleShot(0, [&asked] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == u"Information")
                if (auto* ok = w->findChild<QPushButton*>()) {
                    asked = true;
                    ok->click();
                }
    });
    Controls::click(keep);
    QVERIFY(asked);
    // The refusal takes the tick back, so OK would not save an unchanged standard text as a custom
    // one.
    QVERIFY(!keep->isChecked());
}

void TestRcmdWindow::changedTextBecomesCustomWithSameKey() {
    open(kPrinted);
    Table& data = *m_s->dm().tblRcmdData;
    QVERIFY(data.locate("RCMDKEY", QString("s001")));
    auto* d = dialog(&data, {}, TdlgRcmdEdit::kSelected, TdlgRcmdEdit::mEdit);
    NAMED(keep, QCheckBox, d, "cbxPerm");
    // The text has to change before the box is ticked; ticking it on the unchanged text is
    // refused.
    describe(d, {}, QStringLiteral("Keep every driver file up to date."));
    Controls::click(keep);
    // Ticking the box turns the edit into an add, which is how the row comes to a new key.
    QCOMPARE(d->windowTitle(), QString("Add Selected Recommendation"));
    // The highest numeric key is "7", so the row leaves "s001" for "8". The old key must be gone,
    // or the review would hold the recommendation twice.
    press(d, "btnOk");
    // The review's row took a new key, and the custom list the same one.
    QCOMPARE(
        value("select count(*) from RCMDDATA where REVKEY = :K and RCMDKEY = 's001'", kPrinted),
        QString("0"));
    QCOMPARE(value("select RCMDTEXT from RCMDDATA where REVKEY = :K and RCMDKEY = '8'", kPrinted),
             QString("Keep every driver file up to date."));
    // No short text was typed, so the custom list takes the full text for it.
    QCOMPARE(value("select SHORTTEXT from RCMDCUST where RCMDKEY = '8'"),
             QString("Keep every driver file up to date."));
}

void TestRcmdWindow::customListDialogChecks_data() {
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("fullText");
    QTest::addColumn<QString>("message");
    QTest::newRow("no short text") << ""
                                   << "Full"
                                   << "A short description is required.";
    QTest::newRow("no full text") << "Short"
                                  << ""
                                  << "A full description is required.";
    // With both texts given OK must pass without a message; the empty message column stands for
    // success.
    QTest::newRow("both") << "Short"
                          << "Full"
                          << "";
}

void TestRcmdWindow::customListDialogChecks() {
    QFETCH(QString, shortText);
    QFETCH(QString, fullText);
    QFETCH(QString, message);
    Table& cust = *m_s->dm().tblRcmdCust;
    // No recommendations window is open in this test, so the custom table has to be opened here
    // before the dialog can add a row to it.
    cust.open();
    auto* d = new TdlgCustomRecommendation(nullptr);
    d->PrepareRecord(&cust, TbaseRavloDialog::dmAdd);
    NAMED(shortEdit, DbEdit, d, "DBEdit1");
    NAMED(fullMemo, DbMemo, d, "DBMemo1");
    QTest::keyClicks(shortEdit, shortText);
    fullMemo->setPlainText(fullText);
    // OK checks the row (and saves it when it passes).
    Controls::trigger(d, "acOk", __FILE__, __LINE__);
    // mrOk is set only when the row passed, which tells a refused OK from an accepted one.
    const bool ok = d->modalResult() == mrOk;
    QCOMPARE(ok, message.isEmpty());
    QCOMPARE(m_messages.join(""), message);
    // The custom list is empty at this point, but the review rows reach up to "7", so the key is
    // "8" and not "1".
    if (ok)
        QCOMPARE(cust.fieldByName("RCMDKEY")->asString(), QString("8"));  // above the review keys
    // After a refusal the new row is still being edited. It is dropped here so that no half-filled
    // row is left when the dialog and the session are deleted.
    if (cust.isEditing())
        cust.cancel();
    delete d;
}

// The tick of the standard list shows that the review holds the
// recommendation; a click on it changes nothing (a double click chooses).
void TestRcmdWindow::tickIsNoControl_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("tick");
    QTest::newRow("held by the review") << "s001"
                                        << "T";
    QTest::newRow("not held") << "s003"
                              << "F";
}

void TestRcmdWindow::tickIsNoControl() {
    QFETCH(QString, key);
    QFETCH(QString, tick);
    TfrmRcmd* w = open(kPrinted);
    NAMED(grid, DbGrid, w, "dbgStdRcmd");
    Table& std = *m_s->dm().tblRcmdStd;
    QVERIFY(std.locate("RCMDKEY", key));
    QCOMPARE(std.value("SELECTED").toString(), tick);
    // The grid follows the table only after events have run. Without the wait the click could land
    // on the row that was current before.
    QTRY_COMPARE(grid->currentIndex().row(), std.currentRow());
    // The tick is in the first column, so the click goes to column 0 of the current row.
    Controls::clickCheck(grid, grid->currentIndex().siblingAtColumn(0));
    QCOMPARE(std.value("SELECTED").toString(), tick);
    // The table must not even enter edit mode, since a later post could then store a changed mark.
    // The three rows of the review stay as they were.
    QVERIFY(!std.isEditing());
    QCOMPARE(rows(kPrinted), 3);
}

QTEST_MAIN(TestRcmdWindow)
#include "tst_rcmdwindow.moc"
