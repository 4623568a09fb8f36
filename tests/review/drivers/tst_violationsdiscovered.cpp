/*
 * Tests how violations found in the worksheets are compiled into one table and how that table's
 * list and row dialog behave. The compile is called directly where the rows matter and through the
 * list's action where confirmation, failure and availability matter. A new fixture and data module
 * stand behind each case, and the callbacks of the windows record their texts in m_messages. The
 * compile works on an empty table only, and several cases rest on that: one row is enough to
 * switch the action off.
 */
#include <QTest>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>

#include "AppDataModule.h"
#include "Controls.h"
#include "Gallery.h"
#include "ReviewFixture.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/RavloGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/io/RavloError.h"
#include "review/drivers/TbrwViolationsDiscovered.h"
#include "review/drivers/TdlgViolationsDiscovered.h"
#include "review/drivers/ViolationsCompile.h"

namespace {
const QString kDiscoveredRev = QStringLiteral("ZZ0000-03201");
// The blanks belong to the key. It is compared with stored keys by equality, so dropping one would
// find nothing.
const QString kDqKey = QStringLiteral("391. 11(b)(  2)          1");
}  // namespace

// The table of violations: the compile from the worksheets, the list and its
// row dialog, on the shared sample reviews.
class TestViolationsDiscovered : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void compileGivesOneRowPerSourceRow();
    void compileCompletesTheRows();
    void failureMidwayLeavesTableEmpty();
    void availabilityFollowsTheTable();
    void rowAddedByHand();
    void editKeepsTheSection();
    void gallery();

private:
    Database& db() { return m_app->db(); }
    TbrwViolationsDiscovered* openList();
    QList<QVariantList> rows(const QString& where);

    // m_app is built from m_fx, and cleanup releases it first. m_area is kept from case to case,
    // so windows left in it must be removed by hand.
    std::unique_ptr<ReviewFixture> m_fx;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<AppDataModule> m_app;
    QPointer<TbrwViolationsDiscovered> m_list;
    QStringList m_messages;
};

void TestViolationsDiscovered::init() {
    // List windows show as MDI children, as in the program.
    if (!m_area) {
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1200, 700);
        TbaseMdiChildForm::setMdiArea(m_area.get());
    }
    // The sample data is set up anew for each case, so every compile starts from an empty table
    // unless the case itself has filled it.
    m_fx = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_fx);
    CurrentRevKey = kDiscoveredRev;
    m_messages.clear();
}

void TestViolationsDiscovered::cleanup() {
    // Lists a case opened besides m_list go first: closing m_list activates
    // the next child, whose database is about to go.
    for (QMdiSubWindow* frame : m_area->subWindowList())
        if (frame->widget() != m_list.data())
            delete frame;
    // From here on the order matters: the window goes, then the deletions it has put off, then the
    // data module and last the fixture it was built from.
    if (m_list)
        m_list->close();
    delete m_list;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_app.reset();
    m_fx.reset();
    CurrentRevKey.clear();
}

// Opens a list on the review and answers yes to both kinds of question, Confirm for the compile
// and AskUser for deleting. It may be called again in one case; m_list then follows the newest
// window.
TbrwViolationsDiscovered* TestViolationsDiscovered::openList() {
    m_list = new TbrwViolationsDiscovered(nullptr, true, false);
    m_list->Confirm = [this](const QString& t) {
        m_messages << t;
        return true;
    };
    m_list->ShowError = [this](const QString& t) { m_messages << t; };
    m_list->AskUser = [this](const QString& t, bool) {
        m_messages << t;
        return true;
    };
    m_list->OpenReview(kDiscoveredRev);
    return m_list;
}

// Reads the stored rows in the order of their ids. The condition is added to an existing where
// clause and so must begin with "and"; an empty one gives the whole review. Tests pick columns by
// position: 0 is the source, 1 the key, 3 federal or state, 5 the driver's name, 8 the section. A
// change in the select list shifts them.
QList<QVariantList> TestViolationsDiscovered::rows(const QString& where) {
    return db().rows(
        "select WKS_SOURCE, VKEY, DRKEY, FEDSTATE, VIOLATION_DATE, DRIVERNAME, "
        "INFORMATION, VIOLATION_DESCRIPTION, SECTION1, CRITICAL from "
        "VIOLATIONS_DISCOVERED where REVKEY = :R " +
            where + " order by VIOL_DISC_ID",
        {{"R", kDiscoveredRev}});
}

void TestViolationsDiscovered::compileGivesOneRowPerSourceRow() {
    // The result is the number of rows written, and it must match the sources below: 1 + 2 + 1 + 6
    // + 3 + 3 = 16.
    QCOMPARE(CompileWorksheetViolations(db(), kDiscoveredRev), 16);
    QMap<QString, int> perSource;
    for (const QVariantList& r : rows({})) ++perSource[r.value(0).toString()];
    const QMap<QString, int> expected{{"DQ", 1},  {"HHG", 2},      {"D&A", 1},
                                      {"HOS", 6}, {"Accident", 3}, {"HM", 3}};
    QCOMPARE(perSource, expected);
    // Two findings of one driver on one day are two rows; the Alaska driver's
    // finding comes once, from the Alaska rule.
    const auto hours = rows("and WKS_SOURCE = 'HOS' and VIOLATION_DATE < '2025-02-05'");
    QCOMPARE(hours.size(), 3);
    QCOMPARE(hours[0].value(2).toString(), QString("00001"));
    QCOMPARE(hours[1].value(2).toString(), QString("00001"));
    QCOMPARE(hours[2].value(2).toString(), QString("00002"));
    QCOMPARE(hours[2].value(3).toString(), QString("S"));
    // The accident keys are written exactly.
    QStringList keys;
    for (const QVariantList& r : rows("and WKS_SOURCE = 'Accident'")) keys << r.value(1).toString();
    QCOMPARE(keys, QStringList({"390. 15(b)(  2)          1", "390. 15(b)(  1)          1",
                                "390. 15(b)               1"}));
    // A table that is not empty gets no compile.
    QCOMPARE(CompileWorksheetViolations(db(), kDiscoveredRev), -1);
    QCOMPARE(ViolationsDiscoveredCount(db(), kDiscoveredRev), 16);
}

void TestViolationsDiscovered::compileCompletesTheRows() {
    CompileWorksheetViolations(db(), kDiscoveredRev);
    // value(0) yields an empty row if the source is missing, and the comparisons then fail without
    // reading past the end.
    const QVariantList dq = rows("and WKS_SOURCE = 'DQ'").value(0);
    QCOMPARE(dq.value(1).toString(), kDqKey);
    QCOMPARE(dq.value(3).toString(), QString("F"));  // recorded federal and state: federal
    QCOMPARE(dq.value(5).toString(), QString("Adams, Amy"));
    QCOMPARE(dq.value(6).toString(), QString("Adams, Amy"));
    QCOMPARE(dq.value(4).toDateTime().date(), QDate(2025, 1, 10));
    // Checked by itself first: if the description and the looked-up text were both empty, the
    // comparison after it would pass.
    QVERIFY(!dq.value(7).toString().isEmpty());
    QCOMPARE(
        dq.value(7).toString(),
        db().value("select SHORTDSCPT from VIOLUS where VKEY = :K", {{"K", kDqKey}}).toString());
    // The HM registration violation is recorded for the state only.
    const QVariantList hm = rows(
                                "and WKS_SOURCE = 'HM' and DRKEY = '00001' and VIOLATION_DATE = "
                                "'2025-04-01'")
                                .value(0);
    QCOMPARE(hm.value(3).toString(), QString("S"));
    QCOMPARE(hm.value(8).toString(), QString("107.608(a)"));
    // Rows of the HM answers without a trip date take the record's date.
    QCOMPARE(rows("and WKS_SOURCE = 'HM' and VIOLATION_DATE = '2025-04-03'").size(), 1);
    // The register row concerns no driver.
    QVERIFY(rows("and VKEY = '390. 15(b)               1'").value(0).value(5).isNull());
}

void TestViolationsDiscovered::failureMidwayLeavesTableEmpty() {
    openList();
    // The hook runs after each step of the compile. Throwing after step 7 stops it when earlier
    // steps have already had their turn, so an empty table proves that their work is undone as
    // well.
    m_list->AfterCompileStep = [](int step) {
        if (step == 7)
            throw RavloError("disk full");
    };
    NAMED(compile, QAction, m_list, "acGetViolations");
    QVERIFY(compile->isEnabled());
    compile->trigger();
    // The first message is the question before the compile, the second the error's own text.
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages.last(), QString("disk full"));
    QCOMPARE(ViolationsDiscoveredCount(db(), kDiscoveredRev), 0);
    // After a failure the action is offered again together with its key, so the user can repeat
    // it.
    QVERIFY(compile->isEnabled());
    QCOMPARE(compile->shortcut(), QKeySequence(Qt::Key_F10));
}

void TestViolationsDiscovered::availabilityFollowsTheTable() {
    openList();
    NAMED(compile, QAction, m_list, "acGetViolations");
    QVERIFY(compile->isEnabled());
    NAMED(button, QWidget, m_list, "tbGetViolations");
    QVERIFY(button->isEnabled());
    // A refusal at the question must leave the table empty. This callback records nothing, so the
    // first message checked later comes from the second list.
    m_list->Confirm = [](const QString&) { return false; };
    compile->trigger();
    QCOMPARE(ViolationsDiscoveredCount(db(), kDiscoveredRev), 0);
    // Opens a second list while the first stays in the MDI area; cleanup removes the one that
    // m_list no longer names.
    openList();
    // The pointer still belonged to the first window, so the action is looked up anew in the new
    // one.
    compile = Controls::find<QAction>(m_list, "acGetViolations", __FILE__, __LINE__);
    QVERIFY(compile);
    compile->trigger();
    QCOMPARE(m_messages.value(0),
             QString("This process will compile all violations in the review.\r\nAfter this "
                     "process runs, new violations will have to be \r\nadded to this screen "
                     "manually. Choose OK to proceed."));
    QCOMPARE(m_list->BrowseDataset()->recordCount(), 16);
    QVERIFY(!compile->isEnabled());
    // The key is taken away together with the action and comes back as F10 once the table is
    // empty.
    QVERIFY(compile->shortcut().isEmpty());
    // Opened again on a filled table: not offered; offered again after the last row goes.
    m_list->close();
    delete m_list;
    openList();
    compile = Controls::find<QAction>(m_list, "acGetViolations", __FILE__, __LINE__);
    QVERIFY(compile);
    QVERIFY(!compile->isEnabled());
    // Deleting the rows in the open list must switch the action on again without opening the
    // window anew.
    m_list->BrowseGrid->selectAll();
    m_list->acDelete->trigger();
    QCOMPARE(ViolationsDiscoveredCount(db(), kDiscoveredRev), 0);
    QVERIFY(compile->isEnabled());
    QCOMPARE(compile->shortcut(), QKeySequence(Qt::Key_F10));
}

void TestViolationsDiscovered::rowAddedByHand() {
    openList();
    Dataset* ds = m_list->BrowseDataset();
    // The dialog is used directly, without the list's own command, so the review key and the
    // Inform callback have to be set here before the record is prepared.
    QPointer<TdlgViolationsDiscovered> dlg = new TdlgViolationsDiscovered(m_list);
    dlg->RevKey = kDiscoveredRev;
    dlg->Inform = [this](const QString& t) { m_messages << t; };
    dlg->PrepareRecord(ds, TbaseRavloDialog::dmAdd);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    NAMED(section, QComboBox, dlg, "cbSection");
    QVERIFY(section->isEnabled());
    QCOMPARE(section->count(), 3);
    // No section is preselected; the user has to choose, and OK without a choice must be refused.
    QCOMPARE(section->currentIndex(), -1);
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCOMPARE(m_messages, QStringList{"Section # must contain a value."});
    // The state row of the driver qualification violation.
    const int state = section->findText("391.11(b)(2) - S");
    QVERIFY(state >= 0);
    QVERIFY(Controls::choose(section, state));
    NAMED(info, QLineEdit, dlg, "dbeIdInfo");
    Controls::typeInto(info, "Seen at the terminal");
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    // Still the one message from the refusal, so the second OK went through without a word.
    QCOMPARE(m_messages.size(), 1);
    // The table was empty before, so the first row is the one just added. The key, mark, section
    // and description all follow from the chosen entry; the typed text alone was entered by hand.
    const QVariantList r = rows({}).value(0);
    QVERIFY(r.value(0).isNull());  // no worksheet source
    QCOMPARE(r.value(1).toString(), kDqKey);
    QCOMPARE(r.value(3).toString(), QString("S"));  // the chosen item's mark
    QCOMPARE(r.value(8).toString(), QString("391.11(b)(2)"));
    QCOMPARE(
        r.value(7).toString(),
        db().value("select SHORTDSCPT from VIOLUS where VKEY = :K", {{"K", kDqKey}}).toString());
    QCOMPARE(r.value(6).toString(), QString("Seen at the terminal"));
}

void TestViolationsDiscovered::editKeepsTheSection() {
    CompileWorksheetViolations(db(), kDiscoveredRev);
    openList();
    QPointer<TdlgViolationsDiscovered> dlg = new TdlgViolationsDiscovered(m_list);
    dlg->RevKey = kDiscoveredRev;
    dlg->PrepareRecord(m_list->BrowseDataset(), TbaseRavloDialog::dmEdit);
    dlg->show();
    NAMED(section, QComboBox, dlg, "cbSection");
    // On an existing row the box holds just that row's section, here without a mark behind it, and
    // is locked, so an edit cannot turn the row into another violation.
    QCOMPARE(section->count(), 1);
    QCOMPARE(section->currentText(), m_list->BrowseDataset()->value("SECTION1").toString());
    QVERIFY(!section->isEnabled());
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
}

void TestViolationsDiscovered::gallery() {
    CompileWorksheetViolations(db(), kDiscoveredRev);
    // Maximised in the main window's MDI area, as the program opens it.
    m_area->show();
    QApplication::processEvents();
    // The room is meant for the inside of the area, so what its frame takes is added. An area of
    // 1200 x 700 with a viewport of 1198 x 698 adds 2 x 2. It must be shown and laid out first, or
    // the two sizes would not be settled.
    m_area->resize(Gallery::mdiRoom() + (m_area->size() - m_area->viewport()->size()));
    Gallery::row("TbrwViolationsDiscovered", "Table of Violations", [this]() -> QWidget* {
        openList();
        // The list sits in an MDI frame, and the frame is what must be maximized.
        m_list->parentWidget()->showMaximized();
        return m_list;
    });
    // A check that fails inside a helper ends the helper only, so the failure is asked for here
    // before the list is used further.
    if (QTest::currentTestFailed())
        return;
    // Every description shows whole beside its neighbours, however long,
    // and still when the window is made smaller.
    TwwDBgridEx* grid = m_list->BrowseGrid;
    const int description = grid->datasetModel()->columnOf("VIOLATION_DESCRIPTION");
    QVERIFY(description >= 0);
    QCOMPARE(grid->datasetModel()->rowCount(), 16);
    // A maximum of 0 means there is nothing to scroll to sideways: all columns fit at this width.
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    QStringList cut = Gallery::cutTexts(grid, description);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    // A maximized window does not take a smaller size, so it returns to normal first. The events
    // are processed before measuring again, as the rows have to adapt to the narrower column.
    m_list->parentWidget()->showNormal();
    m_list->parentWidget()->resize(1000, 500);
    QApplication::processEvents();
    cut = Gallery::cutTexts(grid, description);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    QPointer<TdlgViolationsDiscovered> dlg = new TdlgViolationsDiscovered(m_list);
    dlg->RevKey = kDiscoveredRev;
    dlg->PrepareRecord(m_list->BrowseDataset(), TbaseRavloDialog::dmAdd);
    Gallery::row("TdlgViolationsDiscovered", "Add Table of Violations Record",
                 [&]() -> QWidget* { return dlg; });
    // Each violation the row can take shows its description whole.
    NAMED(shown, QLineEdit, dlg, "dbeViolDesc");
    NAMED(section, QComboBox, dlg, "cbSection");
    QVERIFY(section->count() > 0);
    // The frame takes width from both sides of the field. A text of 300 pixels with a frame of 2
    // needs 300 + 4 + 4 = 308 pixels.
    const int frame = shown->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, shown);
    for (int i = 0; i < section->count(); ++i) {
        QVERIFY(Controls::choose(section, i));
        QApplication::processEvents();
        const QString text = shown->text();
        // An empty description would fit any width, so it must be ruled out before measuring.
        QVERIFY(!text.isEmpty());
        QVERIFY2(shown->fontMetrics().horizontalAdvance(text) + 2 * frame + 4 <= shown->width(),
                 qPrintable(text + " is cut"));
    }
    if (dlg)
        Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
}

QTEST_MAIN(TestViolationsDiscovered)
#include "tst_violationsdiscovered.moc"
