/*
 * Drives the column chooser dialog through its own widgets and checks what OK does to a grid and
 * two tool bars. Each test starts from a fresh in-memory table, a grid showing two of its five
 * fields, and bars with captions on. A test opens the dialog with chooser(), changes list items,
 * check boxes or radio buttons, clicks OK, then reads the result from the grid, fields or bars.
 * Reopening the dialog shows whether it picks up the state left behind.
 */
#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "Controls.h"
#include "app/browse/TBrowseToolBar.h"
#include "app/browse/TdlgConfigureColumns.h"
#include "app/browse/TwwDBgridEx.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"

namespace {

// Gives field names, not titles, in grid order, so columns that share a label can still be told
// apart.
QStringList columnFields(const TwwDBgridEx& grid) {
    QStringList out;
    for (const DbGridColumn& c : grid.gridColumns()) out << c.fieldName;
    return out;
}

// Returns the labels as the list shows them, top to bottom; these differ from field names once a
// display label is set.
QStringList itemTexts(const QListWidget* list, bool checkedOnly = false) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (!checkedOnly || list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

// Ticks or clears item `row` of the chooser's column list as a user does
// (makes it the current item and presses Space) when it is not as wanted.
void tick(QListWidget* list, int row, bool ticked) {
    // Space toggles the check mark, so pressing it on an item already in the wanted state would
    // undo it.
    if ((list->item(row)->checkState() == Qt::Checked) == ticked)
        return;
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Space);
}

}  // namespace

// Qt Test runs each private slot as a test, except init() and cleanup(), which it calls before and
// after every one. No state passes from one test to the next.
class TestConfigureColumns : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hiddenFieldsNeverOffered();
    void checkingInsertsAtItemPlace();
    void sameLabelActsOnFirstField();
    void autosizeAndCaptions();

private:
    // A new chooser filled from the grid and the tool bars and shown; OK
    // applies the choice and closes (and frees) it.
    TdlgConfigureColumns* chooser(const QStringList& hiddenFields = {});
    std::unique_ptr<MemTable> m_table;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<TwwDBgridEx> m_grid;
    std::unique_ptr<TBrowseToolBar> m_edit, m_option;
    // A QPointer because the dialog frees itself after OK: it then reads null, and deleting null
    // does nothing.
    QPointer<TdlgConfigureColumns> m_dlg;
};

void TestConfigureColumns::init() {
    m_table = std::make_unique<MemTable>();
    for (const char* name : {"CODE", "NAME", "CITY", "STATE", "ALIAS"})
        m_table->addField(name, ColumnType::Text, 10);
    m_table->open();
    m_table->appendRecord({"1", "Acme", "Boston", "MA", "A"});
    m_source = std::make_unique<DataSource>(m_table.get());
    m_grid = std::make_unique<TwwDBgridEx>();
    m_grid->resize(500, 200);
    m_grid->setDataSource(m_source.get());
    // The last value is the width, so NAME starts at 110. In the chooser NAME and STATE start
    // ticked, the other three unticked.
    m_grid->setGridColumns({{"NAME", {}, 110}, {"STATE", {}, 40}});
    m_edit = std::make_unique<TBrowseToolBar>("EditToolbar");
    m_option = std::make_unique<TBrowseToolBar>("OptionToolbar");
    for (TBrowseToolBar* bar : {m_edit.get(), m_option.get()}) {
        bar->addAction(new QAction("Search", bar));
        bar->addAction(new QAction("Filter", bar));
        bar->setShowCaptions(true);
    }
}

TdlgConfigureColumns* TestConfigureColumns::chooser(const QStringList& hiddenFields) {
    // Drops a dialog that was never closed with OK. Widget pointers taken from the earlier dialog
    // are dead after this call.
    delete m_dlg.data();
    m_dlg = new TdlgConfigureColumns;
    m_dlg->Fill(m_grid.get(), m_edit.get(), m_option.get(), hiddenFields);
    m_dlg->show();
    return m_dlg;
}

void TestConfigureColumns::cleanup() {
    // The dialog goes first because it was filled with pointers to the grid and bars; then the
    // grid goes before its data source, and the source before its table.
    delete m_dlg.data();
    m_grid.reset();
    m_edit.reset();
    m_option.reset();
    m_source.reset();
    m_table.reset();
}

void TestConfigureColumns::hiddenFieldsNeverOffered() {
    // The hidden names differ in case from CODE and ALIAS, so this also checks that matching
    // ignores case.
    NAMED(columns, QListWidget, chooser({"code", "Alias"}), "clbColumns");
    QCOMPARE(itemTexts(columns), QStringList({"NAME", "CITY", "STATE"}));
    QCOMPARE(itemTexts(columns, true), QStringList({"NAME", "STATE"}));
    // The grid's columns are made visible; a field without one keeps its state.
    m_table->fieldByName("CITY")->setVisible(false);
    // NAME has a grid column, so opening the chooser must show it again, even without OK; CITY has
    // none and stays hidden.
    m_table->fieldByName("NAME")->setVisible(false);
    TdlgConfigureColumns* dlg = chooser();
    QVERIFY(m_table->fieldByName("NAME")->isVisible());
    QVERIFY(!m_table->fieldByName("CITY")->isVisible());
    NAMED(autosize, QCheckBox, dlg, "cbAutosize");
    NAMED(captions, QCheckBox, dlg, "cbShowCaptions");
    NAMED(top, QRadioButton, dlg, "rbTop");
    QCOMPARE(autosize->isChecked(), true);
    QCOMPARE(captions->isChecked(), true);
    QVERIFY(top->isChecked());
}

void TestConfigureColumns::checkingInsertsAtItemPlace() {
    // With proportional sizing off, the widths set here can be compared exactly after OK.
    m_grid->setProportionalColumns(false);
    m_grid->SetColumnWidth("STATE", 120);  // wider than its title and size need
    TdlgConfigureColumns* dlg = chooser();
    NAMED(columns, QListWidget, dlg, "clbColumns");
    NAMED(ok, QPushButton, dlg, "btnOk");
    // Items: CODE, NAME, CITY, STATE, ALIAS.
    tick(columns, 2, true);  // CITY at place 2
    tick(columns, 4, true);  // ALIAS past the end
    Controls::click(ok);
    QCOMPARE(columnFields(*m_grid), QStringList({"NAME", "STATE", "CITY", "ALIAS"}));
    QCOMPARE(m_grid->GetColumnWidth("STATE"), 120);
    QCOMPARE(m_grid->GetColumnWidth("NAME"), 110);

    dlg = chooser();
    NAMED(columns2, QListWidget, dlg, "clbColumns");
    NAMED(ok2, QPushButton, dlg, "btnOk");
    // Removing NAME leaves STATE, CITY, ALIAS; CODE, at row 0, then goes in front. Unticking also
    // hides the field itself, not just its column.
    tick(columns2, 1, false);  // NAME goes
    tick(columns2, 0, true);   // CODE first
    Controls::click(ok2);
    QCOMPARE(columnFields(*m_grid), QStringList({"CODE", "STATE", "CITY", "ALIAS"}));
    QVERIFY(!m_table->fieldByName("NAME")->isVisible());
    QCOMPARE(m_grid->datasetModel()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("CODE"));
}

void TestConfigureColumns::sameLabelActsOnFirstField() {
    m_table->fieldByName("CITY")->setDisplayLabel("Place");
    m_table->fieldByName("STATE")->setDisplayLabel("Place");
    TdlgConfigureColumns* dlg = chooser();
    NAMED(columns, QListWidget, dlg, "clbColumns");
    NAMED(ok, QPushButton, dlg, "btnOk");
    QCOMPARE(itemTexts(columns), QStringList({"CODE", "NAME", "Place", "Place", "ALIAS"}));
    // The second "Place" item is the last word on CITY; STATE is left alone.
    tick(columns, 2, false);
    tick(columns, 3, true);
    Controls::click(ok);
    QCOMPARE(columnFields(*m_grid), QStringList({"NAME", "STATE", "CITY"}));
}

void TestConfigureColumns::autosizeAndCaptions() {
    TdlgConfigureColumns* dlg = chooser();
    NAMED(autosize, QCheckBox, dlg, "cbAutosize");
    NAMED(captions, QCheckBox, dlg, "cbShowCaptions");
    NAMED(right, QRadioButton, dlg, "rbRight");
    NAMED(ok, QPushButton, dlg, "btnOk");
    Controls::check(autosize, false);
    Controls::check(captions, false);
    Controls::click(right);
    Controls::click(ok);
    QVERIFY(!m_grid->ProportionalColumns());
    QCOMPARE(m_grid->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    for (TBrowseToolBar* bar : {m_edit.get(), m_option.get()}) {
        QCOMPARE(bar->ShowCaptions(), false);
        QCOMPARE(bar->List(), true);  // kept although captions are off
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // The size is read from the button the bar made for its first action, since the bar's
        // style alone would not show that the buttons shrank.
        auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().first()));
        QCOMPARE(b->size(), QSize(28, 27));
    }
    dlg = chooser();
    NAMED(autosize2, QCheckBox, dlg, "cbAutosize");
    NAMED(captions2, QCheckBox, dlg, "cbShowCaptions");
    NAMED(right2, QRadioButton, dlg, "rbRight");
    NAMED(ok2, QPushButton, dlg, "btnOk");
    // The new dialog must read these back from the grid and bars, not fall back to the initial
    // ticked box and top position.
    QVERIFY(!autosize2->isChecked());
    QVERIFY(right2->isChecked());
    Controls::check(captions2, true);
    Controls::check(autosize2, true);
    Controls::click(ok2);
    // Nothing selects the right-hand position this time; text beside the icon comes from the
    // List() setting kept while captions were off.
    QCOMPARE(m_edit->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // Proportional columns still keep their titles: a grid too narrow for
    // them scrolls.
    QCOMPARE(m_grid->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestConfigureColumns)
#include "tst_configurecolumns.moc"
