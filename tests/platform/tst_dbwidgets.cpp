#include <QtTest/qtestspontaneevent.h>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFormLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QWindow>
#include <typeinfo>

#include "Gallery.h"

#include "TestDb.h"
#include "TitleCount.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbImage.h"
#include "platform/ui/DbLabel.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/DbRadioGroup.h"
#include "platform/ui/DbRichMemo.h"
#include "platform/ui/WholeTextTips.h"

class TestDbWidgets : public QObject {
    Q_OBJECT
private slots:
    void init();
    void modelContract();
    void modelFollowsTheFields();
    void gridSourceTakenAwayMeasuresNothing();
    void gridColumnsReadable_data();
    void gridColumnsReadable();
    void gridEditsReachDatabase();
    void gridShowsCutTextsAsCut();
    void gridPaintsBlankCellsAsTheStyle();
    void gridPaintsTextCellsAsTheStyle_data();
    void gridPaintsTextCellsAsTheStyle();
    void gridPaintsTextsAtTheirCellsWidthAsTheStyle_data();
    void gridPaintsTextsAtTheirCellsWidthAsTheStyle();
    void gridScrollBarLooksAsQtsOwn_data();
    void gridScrollBarLooksAsQtsOwn();
    void gridDrawsItsLinesAsTheView_data();
    void gridDrawsItsLinesAsTheView();
    void cutTextsShowWholeOnHover_data();
    void cutTextsShowWholeOnHover();
    void widgetsFollowCurrentRow_data();
    void widgetsFollowCurrentRow();
    void widgetsWriteBackOnPost();
    void refusedValueKeepsTyping();
    void refusalNamesCaption_data();
    void refusalNamesCaption();
    void readOnlyDatasetMakesWidgetsReadOnly();
    void controlBoundToNothingTakesTyping_data();
    void controlBoundToNothingTakesTyping();
    void checkBoxValues_data();
    void checkBoxValues();
    void calendarPickWritesDate();
    void dateLimitsHoldForTyping_data();
    void dateLimitsHoldForTyping();
    void messageRaisesNoSecondUnderIt();
    void refusalToldOncePerAction_data();
    void refusalToldOncePerAction();
    void textTooLongRefused_data();
    void textTooLongRefused();
    void lookupListFitsRowsReadLater();
    void lookupShowsCodeTheListLacks_data();
    void lookupShowsCodeTheListLacks();
    void lookupNamesValueTheListLacks();
    void tabLeavesMemos_data();
    void tabLeavesMemos();
    void imageShowsBlob();

private:
    QStringList m_errors;
};

namespace {

void makeDriver(Database& db) {
    db.execute("CREATE TABLE STATES (CODE CHAR(2) NOT NULL PRIMARY KEY, NAME VARCHAR(30))");
    db.execute(
        "CREATE TABLE DRIVER (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), "
        "CDL CHAR(1), RULE VARCHAR(3), KIND CHAR(1), HIRED DATE, STATE CHAR(2), "
        "NOTE BLOB SUB_TYPE 1, QTY INTEGER)");
    db.commitRetaining();
    db.execute("INSERT INTO STATES VALUES ('MD', 'Maryland')");
    db.execute("INSERT INTO STATES VALUES ('VA', 'Virginia')");
    db.execute(
        "INSERT INTO DRIVER VALUES (1, 'Ann', 'T', '60', '1', '2020-03-04', 'MD', 'first', 5)");
    db.execute("INSERT INTO DRIVER VALUES (2, 'Bob', 'F', '70', '2', NULL, 'VA', NULL, NULL)");
    db.commitRetaining();
}

// A form with one widget of each kind on DRIVER and a state list.
struct Form {
    explicit Form(Database& db)
        : drivers(db, "DRIVER"), states(db, "STATES"), ds(&drivers), ss(&states) {
        drivers.setIndexFieldNames("ID");
        states.setIndexFieldNames("CODE");
        auto* l = new QFormLayout(&w);
        l->addRow("Name", name = new DbEdit);
        l->addRow("Note", note = new DbMemo);
        l->addRow("Rich", rich = new DbRichMemo);
        l->addRow("CDL", cdl = new DbCheckBox("CDL"));
        l->addRow("Rule", rule = new DbComboBox);
        l->addRow("Kind", kind = new DbRadioGroup("Kind"));
        l->addRow("Hired", hired = new DbDateEdit);
        l->addRow("State", state = new DbLookupComboBox);
        l->addRow("Qty", qty = new DbLabel);
        rule->setItems({"60 hours", "70 hours"}, {"60", "70"});
        kind->setItems({"Local", "Long haul"}, {"1", "2"});
        state->setListSource(&ss, "CODE", "NAME;CODE");
        const QList<QPair<QWidget*, const char*>> binds = {
            {name, "NAME"}, {note, "NOTE"},   {rich, "NOTE"},   {cdl, "CDL"}, {rule, "RULE"},
            {kind, "KIND"}, {hired, "HIRED"}, {state, "STATE"}, {qty, "QTY"}};
        for (const auto& [widget, fieldName] : binds) {
            auto* link = widget->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly);
            link->setDataSource(&ds);
            link->setFieldName(fieldName);
        }
        states.open();
        drivers.open();
        w.resize(420, 480);
    }
    QWidget* byName(const QString& n) const {
        const QMap<QString, QWidget*> m = {{"edit", name},  {"memo", note},    {"rich", rich},
                                           {"check", cdl},  {"combo", rule},   {"radio", kind},
                                           {"date", hired}, {"lookup", state}, {"label", qty}};
        return m.value(n);
    }
    Table drivers, states;
    DataSource ds, ss;
    QWidget w;
    DbEdit* name;
    DbMemo* note;
    DbRichMemo* rich;
    DbCheckBox* cdl;
    DbComboBox* rule;
    DbRadioGroup* kind;
    DbDateEdit* hired;
    DbLookupComboBox* state;
    DbLabel* qty;
};

QVariant userValue(QWidget* w) {
    return w->metaObject()->userProperty().read(w);
}

}  // namespace

void TestDbWidgets::init() {
    m_errors.clear();
    FieldLink::setErrorHandler([this](QWidget*, const RavloError& e) { m_errors << e.message(); });
}

void TestDbWidgets::modelContract() {
    MemTable t;
    t.addField("ID", ColumnType::Integer);
    t.addField("NAME", ColumnType::Text, 20);
    t.addField("FLAG", ColumnType::Text, 1);
    DataSource ds(&t);
    DatasetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    t.open();
    for (int i = 1; i <= 5; ++i) t.appendRecord({i, QString("Row %1").arg(i), i % 2 ? "T" : "F"});
    QCOMPARE(model.rowCount(), 5);
    t.setRecNo(2);
    t.insert();
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(model.index(1, 1).data().toString(), QString());  // the new row
    t.fieldByName("NAME")->setValue("New");
    QCOMPARE(model.index(1, 1).data().toString(), QString("New"));
    t.post();
    t.append();
    t.cancel();
    QCOMPARE(model.rowCount(), 6);
    t.last();
    t.remove();
    QCOMPARE(model.rowCount(), 5);
    t.setFilterValues({{"FLAG", "T"}});
    t.setFiltered(true);
    QCOMPARE(model.rowCount(), 2);
    t.close();
    QCOMPARE(model.rowCount(), 0);
    t.open();
    model.setColumns({DbGridColumn{"NAME", "Name", 80}, DbGridColumn{"FLAG", "", 0, false, true}});
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Name"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("FLAG"));
    QCOMPARE(model.index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

// A column shows its field, found by its name, through every change of the
// dataset's fields: a field moved, the fields made again without it, a
// calculated field added.
void TestDbWidgets::modelFollowsTheFields() {
    MemTable t;
    t.addField("ID", ColumnType::Integer);
    t.addField("NAME", ColumnType::Text, 20);
    DataSource ds(&t);
    DatasetModel model(&ds);
    model.setColumns(
        {DbGridColumn{"NAME", "", 0}, DbGridColumn{"ID", "", 0}, DbGridColumn{"LABEL", "", 0}});
    t.open();
    t.appendRecord({1, "One"});
    QCOMPARE(model.index(0, 0).data().toString(), QString("One"));
    QCOMPARE(model.fieldAt(1), t.findField("ID"));
    QCOMPARE(model.fieldAt(2), nullptr);
    t.moveField(0, 1);
    QCOMPARE(model.fieldAt(0), t.findField("NAME"));
    QCOMPARE(model.index(0, 1).data().toString(), QString("1"));
    t.close();
    t.clearFields();
    t.addField("NAME", ColumnType::Text, 20);
    Field* label = t.addCalculatedField("LABEL", ColumnType::Text, 20);
    t.open();
    t.appendRecord({"Two"});
    QCOMPARE(model.fieldAt(1), nullptr);  // ID is gone
    QCOMPARE(model.index(0, 1).data(), QVariant());
    QCOMPARE(model.fieldAt(2), label);
    QCOMPARE(model.index(0, 0).data().toString(), QString("Two"));
}

// A grid whose source is taken away (a list closing) keeps its columns as
// they were laid out and measures none of their titles again: it shows no
// rows now.
void TestDbWidgets::gridSourceTakenAwayMeasuresNothing() {
    MemTable t;
    t.addField("ID", ColumnType::Integer);
    t.addField("NAME", ColumnType::Text, 12);
    t.open();
    t.appendRecord({1, "Prairie Wind"});
    DataSource ds(&t);
    DbGrid grid;
    grid.resize(600, 200);
    grid.setDataSource(&ds);
    grid.setColumns({{"ID", "Driver ID", 10}, {"NAME", "Name", 10}});
    grid.show();
    QApplication::processEvents();
    const TitleCount* style = new TitleCount(grid.horizontalHeader());
    const QList<int> widths{grid.columnWidth(0), grid.columnWidth(1)};
    grid.setDataSource(nullptr);
    QCOMPARE(style->titles(), 0);
    QCOMPARE((QList<int>{grid.columnWidth(0), grid.columnWidth(1)}), widths);
    // Given a source again, the grid lays its columns out for its rows.
    grid.setDataSource(&ds);
    QVERIFY(style->titles() > 0);
    QCOMPARE(grid.model()->rowCount(), 1);
}

void TestDbWidgets::gridColumnsReadable_data() {
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<QString>("fillField");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<bool>("fillGivesUp");
    QTest::addColumn<bool>("narrowedHidden");  // narrowed before it was first shown
    QTest::newRow("room to spare: the last text column fills")
        << 900 << "" << false << false << false;
    QTest::newRow("room to spare: the chosen column fills")
        << 900 << "NAME" << false << false << false;
    QTest::newRow("too narrow: every column keeps its title")
        << 160 << "" << true << false << false;
    QTest::newRow("a little narrow: the fill column gives up what its texts do not need")
        << 0 << "NAME" << false << true << false;
    QTest::newRow("a little narrow while hidden: the fill column gives up once shown")
        << 0 << "NAME" << false << true << true;
}

// Columns are never narrower than their titles or their fields' widths in
// characters, even when their designed pixel width is smaller; the free
// space goes to one column; a table wider than the grid scrolls.
void TestDbWidgets::gridColumnsReadable() {
    QFETCH(int, gridWidth);
    QFETCH(QString, fillField);
    QFETCH(bool, scrolls);
    QFETCH(bool, fillGivesUp);
    QFETCH(bool, narrowedHidden);
    MemTable t;
    t.addField("ID", ColumnType::Integer);
    t.addField("NAME", ColumnType::Text, fillGivesUp ? 40 : 12);
    t.addField("REVIEWDATE", ColumnType::Date);
    t.addField("FLAG", ColumnType::Text, 1);
    t.open();
    t.appendRecord({1, "Prairie Wind", QDate(2026, 3, 4), "T"});
    DataSource ds(&t);
    DbGrid grid;
    grid.resize(gridWidth, 200);
    grid.setDataSource(&ds);
    DbGridColumn flag{"FLAG", "Tick", 16};
    flag.checkBox = true;
    grid.setColumns(
        {{"ID", "Driver ID", 10}, {"NAME", "Name", 10}, {"REVIEWDATE", "Review Date", 10}, flag});
    if (!fillField.isEmpty())
        grid.setFillField(fillField);
    if (gridWidth == 0)
        grid.resize(900, 200);
    if (!narrowedHidden) {
        grid.show();
        QApplication::processEvents();
    }
    if (gridWidth == 0) {
        // Narrower than the columns by less than NAME's room beyond its text.
        int columns = 0;
        for (int c = 0; c < 4; ++c) columns += grid.minimumColumnWidth(c);
        const int frame =
            narrowedHidden ? 2 * grid.frameWidth() : grid.width() - grid.viewport()->width();
        grid.resize(columns - 40 + frame, 200);
        QApplication::processEvents();
    }
    if (narrowedHidden) {
        grid.show();
        QApplication::processEvents();
    }
    const int zero = grid.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    if (fillGivesUp) {
        int total = 0;
        for (int c = 0; c < 4; ++c) total += grid.columnWidth(c);
        QCOMPARE(total, grid.viewport()->width());
        QVERIFY(grid.columnWidth(1) < grid.minimumColumnWidth(1));
        QVERIFY(Gallery::cutTexts(&grid, 1).isEmpty());
        return;
    }
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        const QString title = grid.model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(
            grid.columnWidth(c) >= grid.horizontalHeader()->fontMetrics().horizontalAdvance(title),
            qPrintable(title));
        QVERIFY(grid.columnWidth(c) >= grid.minimumColumnWidth(c));
        total += grid.columnWidth(c);
    }
    QVERIFY(grid.columnWidth(1) >= 12 * zero);     // NAME holds 12 characters
    const int fill = fillField.isEmpty() ? 2 : 1;  // the tick column never fills
    if (scrolls) {
        QVERIFY(total > grid.viewport()->width());
        QVERIFY(grid.horizontalScrollBar()->maximum() > 0);
    } else {
        QCOMPARE(total, grid.viewport()->width());
        for (int c = 0; c < 4; ++c)
            if (c != fill)
                QCOMPARE(grid.columnWidth(c), grid.minimumColumnWidth(c));
        QVERIFY(grid.columnWidth(fill) > grid.minimumColumnWidth(fill));
    }
}

void TestDbWidgets::gridEditsReachDatabase() {
    EmptyDb e;
    makeDriver(e.db());
    Table t(e.db(), "DRIVER");
    t.setIndexFieldNames("ID");
    DataSource ds(&t);
    DbGrid grid;
    grid.setDataSource(&ds);
    grid.setColumns({DbGridColumn{"ID", "Id", 40, true}, DbGridColumn{"NAME", "Driver", 120},
                     DbGridColumn{"CDL", "CDL", 40, false, true}});
    t.open();
    grid.resize(300, 150);
    grid.show();
    DatasetModel* m = grid.datasetModel();
    QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(m->setData(m->index(1, 1), "Bobby"));
    QCOMPARE(t.recNo(), 2);
    QCOMPARE(grid.currentIndex().row(), 1);
    QVERIFY(m->setData(m->index(1, 2), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(t.state(), Dataset::State::Edit);
    grid.setCurrentIndex(m->index(0, 1));  // leaving the row posts it
    QCOMPARE(t.state(), Dataset::State::Browse);
    QCOMPARE(e.db().rows("SELECT NAME, CDL FROM DRIVER WHERE ID = 2"),
             QList<QVariantList>({{"Bobby", "T"}}));
    // The dataset moving moves the grid.
    t.last();
    QCOMPARE(grid.currentIndex().row(), 1);
    // Insert key adds a row in the grid.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Insert);
    QCOMPARE(t.state(), Dataset::State::Insert);
    QCOMPARE(m->rowCount(), 3);
    QTest::keyClick(&grid, Qt::Key_Escape);
    QCOMPARE(m->rowCount(), 2);
    QVERIFY(m_errors.isEmpty());
    Gallery::check(&grid, "dbgrid", QString());
}

// A grid narrower than its columns scrolls; whatever its edge cuts, a title
// or a cell, shows as cut or whole, never as a shorter text that reads as
// another value (a quantity of 40 as "4").
void TestDbWidgets::gridShowsCutTextsAsCut() {
    MemTable t;
    t.addField("NAME", ColumnType::Text, 20);
    t.addField("QTY", ColumnType::Integer);
    t.addField("CITY", ColumnType::Text, 20);
    t.open();
    t.appendRecord({"Gasoline, unleaded", 40, "Tacoma, Washington"});
    t.appendRecord({"Diesel fuel", 1250, "Portland, Oregon"});
    DataSource ds(&t);
    DbGrid grid;
    grid.setDataSource(&ds);
    grid.setColumns({{"NAME", "Proper Shipping Name", 180},
                     {"QTY", "Quantity", 90},
                     {"CITY", "Location", 150}});
    grid.resize(400, 150);
    grid.show();
    QApplication::processEvents();
    const int frame = grid.width() - grid.viewport()->width();
    // What the titles and texts need: a grid as wide lays its columns out
    // whole.
    int needs = 0;
    for (int c = 0; c < 3; ++c)
        needs += std::max(grid.horizontalHeader()->sectionSizeHint(c),
                          static_cast<QAbstractItemView&>(grid).sizeHintForColumn(c));
    // The grid's edge at every point of the Quantity and Location columns
    // where the columns do not fit.
    const int end = std::min(needs, grid.columnViewportPosition(2) + grid.columnWidth(2));
    QVERIFY(end > grid.columnViewportPosition(1) + grid.columnWidth(1));
    for (int edge = grid.columnViewportPosition(1) + 1; edge < end; ++edge) {
        grid.resize(edge + frame, 150);
        QApplication::processEvents();
        const QStringList faults = Gallery::textFaults(&grid);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("edge at %1: ").arg(edge) +
                                              faults.join(QStringLiteral("; "))));
    }
}

namespace {
// A style that counts the items it draws without a text.
class CountingBlanks : public QProxyStyle {
public:
    mutable int blanks = 0;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (element == CE_ItemViewItem && item && item->text.isEmpty())
            ++blanks;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};
}  // namespace

// A grid paints its blank cells (null and empty texts) without asking the
// style to lay out what they lack, and looks exactly as the style paints
// every cell: texts, blanks, a selected row, a check box, narrow or scrolled.
void TestDbWidgets::gridPaintsBlankCellsAsTheStyle() {
    MemTable t;
    t.addField("NAME", ColumnType::Text, 20);
    t.addField("CITY", ColumnType::Text, 20);
    t.addField("QTY", ColumnType::Integer);
    t.addField("DONE", ColumnType::Text, 1);
    t.open();
    for (int i = 0; i < 30; ++i)
        t.appendRecord({i % 3 ? QVariant(QStringLiteral("Driver %1").arg(i)) : QVariant(),
                        i % 2 ? QStringLiteral("") : QStringLiteral("Tacoma"),
                        i % 4 ? QVariant(i * 10) : QVariant(), i % 2 ? "T" : "F"});
    t.first();
    DataSource ds(&t);
    DbGridColumn done{"DONE", "Done", 40};
    done.checkBox = true;
    const QList<DbGridColumn> columns{
        {"NAME", "Name", 120}, {"CITY", "City", 90}, {"QTY", "Quantity", 70}, done};
    DbGrid ours, styled;
    auto* counting = new CountingBlanks;
    counting->setParent(&ours);
    ours.setStyle(counting);
    auto* theirs = new CountingBlanks;
    theirs->setParent(&styled);
    styled.setStyle(theirs);
    styled.setItemDelegate(new QStyledItemDelegate(&styled));
    for (DbGrid* grid : {&ours, &styled}) {
        grid->setDataSource(&ds);
        grid->setColumns(columns);
        grid->resize(420, 300);
        grid->show();
        grid->selectRow(2);
    }
    QApplication::processEvents();
    const auto same = [&] { QCOMPARE(ours.grab().toImage(), styled.grab().toImage()); };
    counting->blanks = 0;
    same();
    QCOMPARE(counting->blanks, 0);
    QVERIFY(theirs->blanks > 0);
    for (DbGrid* grid : {&ours, &styled}) {
        grid->resize(230, 200);
        grid->verticalScrollBar()->setValue(7);
        grid->horizontalScrollBar()->setValue(40);
    }
    QApplication::processEvents();
    same();
    // Under the program's own style, whose blank items show nothing of
    // their own, with rows of alternating colours too.
    for (DbGrid* grid : {&ours, &styled}) {
        grid->setStyle(QApplication::style());
        grid->setAlternatingRowColors(true);
    }
    QApplication::processEvents();
    same();
    for (DbGrid* grid : {&ours, &styled}) grid->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    same();
}

// A grid paints its cells of one line of text (left-aligned texts and
// right-aligned numbers, whole or cut short with a mark) exactly as the
// style paints them, in every state a cell is seen in.
void TestDbWidgets::gridPaintsTextCellsAsTheStyle_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("scrolled");  // sideways, pixels
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("wordWrap");
    QTest::newRow("whole") << 520 << 0 << false << true << false << true << false << true;
    QTest::newRow("cut short, alternating")
        << 260 << 0 << true << true << false << true << false << true;
    QTest::newRow("cut short on one line")
        << 260 << 0 << false << true << false << true << false << false;
    QTest::newRow("scrolled, no grid lines")
        << 230 << 35 << false << false << false << true << false << false;
    QTest::newRow("focus in the grid")
        << 300 << 0 << false << true << true << true << false << false;
    QTest::newRow("disabled") << 300 << 0 << true << true << false << false << false << true;
    QTest::newRow("right to left") << 300 << 0 << false << true << false << true << true << false;
}

void TestDbWidgets::gridPaintsTextCellsAsTheStyle() {
    QFETCH(int, width);
    QFETCH(int, scrolled);
    QFETCH(bool, alternate);
    QFETCH(bool, grid);
    QFETCH(bool, focus);
    QFETCH(bool, enabled);
    QFETCH(bool, rightToLeft);
    QFETCH(bool, wordWrap);
    MemTable t;
    t.addField("NAME", ColumnType::Text, 40);
    t.addField("CITY", ColumnType::Text, 20);
    t.addField("QTY", ColumnType::Integer);
    t.addField("AMOUNT", ColumnType::Float);
    t.open();
    const QStringList names{"ABERNATHY, JOSEPHINE Q", "LI", "O'BRIEN-MACALLISTER, W", "Åsa Ødegård",
                            "Ivy WWW iii 123"};
    for (int i = 0; i < 20; ++i)
        t.appendRecord(
            {names[i % names.size()], i % 2 ? "Tacoma" : "Walla Walla", i * 12345, i * 10.25});
    t.first();
    DataSource ds(&t);
    const QList<DbGridColumn> columns{{"NAME", "Name", 110},
                                      {"CITY", "City", 60},
                                      {"QTY", "Quantity", 45},
                                      {"AMOUNT", "Amount", 50}};
    DbGrid ours, styled;
    styled.setItemDelegate(new QStyledItemDelegate(&styled));
    for (DbGrid* g : {&ours, &styled}) {
        g->setDataSource(&ds);
        g->setColumns(columns);
        g->setAlternatingRowColors(alternate);
        g->setWordWrap(wordWrap);
        g->setShowGrid(grid);
        g->setEnabled(enabled);
        g->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        g->resize(width, 260);
        g->show();
        g->selectRow(3);
        g->setCurrentIndex(g->model()->index(3, 1));
    }
    QApplication::processEvents();
    // Each grid in turn has the focus in the active window when grabbed.
    QList<QImage> shots;
    for (DbGrid* g : {&ours, &styled}) {
        g->horizontalScrollBar()->setValue(scrolled);
        g->verticalScrollBar()->setValue(2);
        if (focus) {
            g->activateWindow();
            g->setFocus(Qt::TabFocusReason);
            QVERIFY(QTest::qWaitForWindowActive(g));
        }
        QApplication::processEvents();
        shots << g->grab().toImage();
    }
    QCOMPARE(shots[0], shots[1]);
}

// A grid lays out each text it measures and paints once, in its font: a
// text paints exactly as the style paints it in a cell a little narrower,
// as wide or a little wider than the text (where a space at its end or a
// letter's overhang decides whether it stays on its line), and again after
// the grid's font changed.
void TestDbWidgets::gridPaintsTextsAtTheirCellsWidthAsTheStyle_data() {
    QTest::addColumn<bool>("wordWrap");
    QTest::newRow("wrapping at words") << true;
    QTest::newRow("on one line") << false;
}

void TestDbWidgets::gridPaintsTextsAtTheirCellsWidthAsTheStyle() {
    QFETCH(bool, wordWrap);
    MemTable t;
    t.addField("NAME", ColumnType::Text, 40);
    t.addField("CITY", ColumnType::Text, 20);
    t.open();
    const QStringList names{"DRIVER 12", "PAT", "Ivy WWW iii 123", "LI   ", "ff, fj", "TACOMA"};
    for (const QString& name : names) t.appendRecord({name, "Tacoma"});
    t.first();
    DataSource ds(&t);
    DbGrid ours, styled;
    styled.setItemDelegate(new QStyledItemDelegate(&styled));
    for (DbGrid* g : {&ours, &styled}) {
        g->setDataSource(&ds);
        g->setColumns({{"NAME", "Name", 80}, {"CITY", "City", 60}});
        g->setWordWrap(wordWrap);
        g->resize(300, 200);
        g->show();
    }
    QApplication::processEvents();
    for (const int pointSize : {0, 13}) {
        if (pointSize > 0)
            for (DbGrid* g : {&ours, &styled}) {
                QFont f = g->font();
                f.setPointSize(pointSize);
                g->setFont(f);
            }
        const QFontMetricsF metrics(ours.font());
        const int margin = ours.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        for (const QString& name : names) {
            const int text = qCeil(metrics.horizontalAdvance(name.trimmed())) + 2 * margin + 1;
            for (int width = text - 7; width <= text + 7; ++width) {
                for (DbGrid* g : {&ours, &styled}) g->setColumnWidth(0, width);
                QApplication::processEvents();
                QVERIFY2(ours.grab().toImage() == styled.grab().toImage(),
                         qPrintable(QStringLiteral("%1 at %2 pixels").arg(name).arg(width)));
            }
        }
    }
}

// A grid's tall scroll bar, drawn band by band, looks exactly as Qt's own
// scroll bar in its place: short and tall, at the top, in the middle and at
// the end of the rows, disabled, right to left, and under the program's own
// style.
void TestDbWidgets::gridScrollBarLooksAsQtsOwn_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("scrolled");  // percent of the way down
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("programStyle");
    QTest::newRow("short") << 70 << 20 << 0 << true << false << false;
    QTest::newRow("one band and a row") << 135 << 30 << 0 << true << false << false;
    QTest::newRow("tall, at the top") << 540 << 50 << 0 << true << false << false;
    QTest::newRow("tall, halfway") << 540 << 400 << 50 << true << false << false;
    QTest::newRow("tall, at the end") << 431 << 1000 << 100 << true << false << false;
    QTest::newRow("disabled") << 300 << 60 << 30 << false << false << false;
    QTest::newRow("right to left") << 300 << 60 << 30 << true << true << false;
    QTest::newRow("the program's style") << 540 << 500 << 20 << true << false << true;
}

void TestDbWidgets::gridScrollBarLooksAsQtsOwn() {
    QFETCH(int, height);
    QFETCH(int, rows);
    QFETCH(int, scrolled);
    QFETCH(bool, enabled);
    QFETCH(bool, rightToLeft);
    QFETCH(bool, programStyle);
    MemTable t;
    t.addField("NAME", ColumnType::Text, 20);
    t.open();
    for (int i = 0; i < rows; ++i) t.appendRecord({QStringLiteral("Driver %1").arg(i)});
    t.first();
    DataSource ds(&t);
    DbGrid ours, qts;
    qts.setVerticalScrollBar(new QScrollBar(Qt::Vertical, &qts));
    QVERIFY(typeid(*qts.verticalScrollBar()) == typeid(QScrollBar));
    QVERIFY(typeid(*ours.verticalScrollBar()) != typeid(QScrollBar));
    for (DbGrid* g : {&ours, &qts}) {
        if (programStyle)
            g->setStyle(QApplication::style());
        g->setDataSource(&ds);
        g->setColumns({{"NAME", "Name", 120}});
        g->setEnabled(enabled);
        g->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        g->resize(200, height);
        g->show();
    }
    QApplication::processEvents();
    for (DbGrid* g : {&ours, &qts}) {
        QScrollBar* bar = g->verticalScrollBar();
        bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) * scrolled / 100);
    }
    QApplication::processEvents();
    QVERIFY(ours.verticalScrollBar()->isVisible());
    QCOMPARE(ours.verticalScrollBar()->value(), qts.verticalScrollBar()->value());
    QCOMPARE(ours.verticalScrollBar()->grab().toImage(), qts.verticalScrollBar()->grab().toImage());
    QCOMPARE(ours.grab().toImage(), qts.grab().toImage());
}

// A grid draws its solid lines itself, exactly where and as the table view
// draws them, in every layout a grid is seen in; a grid whose lines it cannot
// place as the view does (spans) or of another line style has the view draw
// them. The grid answers its own line style and shown state.
void TestDbWidgets::gridDrawsItsLinesAsTheView_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("scrolledX");
    QTest::addColumn<int>("scrolledY");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<bool>("hiddenAndMoved");  // a row and a column hidden, two columns moved
    QTest::addColumn<bool>("headersHidden");
    QTest::addColumn<bool>("span");
    QTest::addColumn<int>("style");  // Qt::PenStyle
    QTest::newRow("plain, the last row cut")
        << 420 << 0 << 0 << false << false << false << false << false << int(Qt::SolidLine);
    QTest::newRow("wider than its columns")
        << 700 << 0 << 0 << false << true << false << false << false << int(Qt::SolidLine);
    QTest::newRow("scrolled both ways")
        << 230 << 40 << 7 << false << false << false << false << false << int(Qt::SolidLine);
    QTest::newRow("right to left")
        << 420 << 0 << 0 << true << false << false << false << false << int(Qt::SolidLine);
    QTest::newRow("right to left, wide and scrolled")
        << 700 << 0 << 5 << true << true << false << false << false << int(Qt::SolidLine);
    QTest::newRow("right to left, narrow and scrolled")
        << 230 << 40 << 3 << true << false << true << false << false << int(Qt::SolidLine);
    QTest::newRow("hidden and moved sections")
        << 420 << 0 << 0 << false << false << true << false << false << int(Qt::SolidLine);
    QTest::newRow("hidden rows, alternating, scrolled")
        << 300 << 25 << 4 << false << true << true << false << false << int(Qt::SolidLine);
    QTest::newRow("headers hidden")
        << 300 << 10 << 2 << false << false << false << true << false << int(Qt::SolidLine);
    QTest::newRow("spanned cells")
        << 420 << 0 << 0 << false << false << false << false << true << int(Qt::SolidLine);
    QTest::newRow("dotted lines") << 420 << 0 << 2 << false << false << false << false << false
                                  << int(Qt::DotLine);
    QTest::newRow("no lines") << 420 << 0 << 0 << false << false << false << false << false
                              << int(Qt::NoPen);
}

void TestDbWidgets::gridDrawsItsLinesAsTheView() {
    QFETCH(int, width);
    QFETCH(int, scrolledX);
    QFETCH(int, scrolledY);
    QFETCH(bool, rightToLeft);
    QFETCH(bool, alternate);
    QFETCH(bool, hiddenAndMoved);
    QFETCH(bool, headersHidden);
    QFETCH(bool, span);
    QFETCH(int, style);
    MemTable t;
    t.addField("NAME", ColumnType::Text, 20);
    t.addField("CITY", ColumnType::Text, 20);
    t.addField("QTY", ColumnType::Integer);
    t.addField("NOTE", ColumnType::Text, 10);
    t.open();
    for (int i = 0; i < 30; ++i)
        t.appendRecord(
            {QStringLiteral("Driver %1").arg(i), i % 2 ? "Tacoma" : "", i * 10, i % 3 ? "x" : ""});
    t.first();
    DataSource ds(&t);
    const QList<DbGridColumn> columns{
        {"NAME", "Name", 120}, {"CITY", "City", 90}, {"QTY", "Quantity", 70}, {"NOTE", "Note", 50}};
    // The view's own lines: the grid given them through the table view.
    DbGrid ours, view;
    QCOMPARE(ours.gridStyle(), Qt::SolidLine);
    QCOMPARE(ours.property("gridStyle").value<Qt::PenStyle>(), Qt::SolidLine);
    QVERIFY(ours.showGrid());
    ours.setGridStyle(Qt::PenStyle(style));
    view.setGridStyle(Qt::PenStyle(style));
    static_cast<QTableView&>(view).setGridStyle(Qt::PenStyle(style));
    QCOMPARE(ours.gridStyle(), Qt::PenStyle(style));
    QCOMPARE(view.gridStyle(), Qt::PenStyle(style));
    for (DbGrid* g : {&ours, &view}) {
        g->setDataSource(&ds);
        g->setColumns(columns);
        g->setAlternatingRowColors(alternate);
        g->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        g->resize(width, 300);
        if (hiddenAndMoved) {
            g->setRowHidden(1, true);
            g->setRowHidden(5, true);
            g->setColumnHidden(1, true);
            g->horizontalHeader()->moveSection(3, 0);
        }
        if (headersHidden) {
            g->horizontalHeader()->hide();
            g->verticalHeader()->hide();
        }
        if (span)
            g->setSpan(2, 0, 2, 2);
        g->show();
        g->selectRow(3);
    }
    QApplication::processEvents();
    QList<QImage> shots, parts;
    for (DbGrid* g : {&ours, &view}) {
        g->horizontalScrollBar()->setValue(scrolledX);
        g->verticalScrollBar()->setValue(scrolledY);
        QApplication::processEvents();
        shots << g->grab().toImage();
        // A paint of two parts of the grid: each part's lines, and no more.
        QImage part(g->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        part.fill(Qt::magenta);
        g->viewport()->render(&part, QPoint(), QRegion(15, 20, 90, 40) + QRegion(60, 100, 140, 9),
                              QWidget::DrawChildren);
        parts << part;
    }
    QCOMPARE(shots[0], shots[1]);
    QCOMPARE(parts[0], parts[1]);
    QCOMPARE(ours.showGrid(), true);
}

namespace {
// The tool tip hovering at `at` over `area` brings up, or empty.
QString hoverTip(QWidget* area, const QPoint& at) {
    QHelpEvent help(QEvent::ToolTip, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &help);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    // Gone at once, so that the next hover starts afresh.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel"))
            w->hide();
    return tip;
}
}  // namespace

// A list's text that does not show whole in its cell or title shows whole on
// hover; a text that shows whole brings no tip, and a tip of the list's own
// wins.
void TestDbWidgets::cutTextsShowWholeOnHover_data() {
    QTest::addColumn<int>("row");  // -1: the column title
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("tip");  // empty: none
    QTest::newRow("a cut name") << 0 << 0 << "O'BRIEN, KATHLEEN MARGARET";
    QTest::newRow("a name that fits") << 1 << 0 << "";
    QTest::newRow("a cut name with a tip of its own") << 2 << 0 << "the driver's own tip";
    QTest::newRow("a state that fits") << 0 << 1 << "";
    QTest::newRow("a cut title") << -1 << 0 << "Driver Name and Initials";
    QTest::newRow("a title that fits") << -1 << 1 << "";
}

void TestDbWidgets::cutTextsShowWholeOnHover() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, tip);
    QTreeWidget list;
    list.setHeaderLabels({"Driver Name and Initials", "State"});
    new QTreeWidgetItem(&list, {"O'BRIEN, KATHLEEN MARGARET", "WA"});
    new QTreeWidgetItem(&list, {"AMOS", "OH"});
    auto* own = new QTreeWidgetItem(&list, {"VAN DER BERG, JOHANNES", "OR"});
    own->setToolTip(0, QStringLiteral("the driver's own tip"));
    list.setColumnWidth(0, 90);
    list.resize(300, 150);
    WholeTextTips::install(&list);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QString shown;
    if (row < 0) {
        QHeaderView* titles = list.header();
        const QPoint at(titles->sectionViewportPosition(column) + 10, titles->height() / 2);
        shown = hoverTip(titles->viewport(), at);
    } else {
        const QRect cell = list.visualRect(list.model()->index(row, column));
        shown = hoverTip(list.viewport(), cell.center());
    }
    QCOMPARE(shown, tip);
}

void TestDbWidgets::widgetsFollowCurrentRow_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");
    QTest::addColumn<QVariant>("closed");
    const QVariant none;
    QTest::newRow("edit") << "edit" << QVariant("Ann") << QVariant("Bob") << QVariant("");
    QTest::newRow("memo") << "memo" << QVariant("first") << QVariant("") << QVariant("");
    QTest::newRow("check") << "check" << QVariant("T") << QVariant("F") << QVariant("F");
    QTest::newRow("combo") << "combo" << QVariant("60") << QVariant("70") << QVariant("");
    QTest::newRow("radio") << "radio" << QVariant("1") << QVariant("2") << QVariant("");
    QTest::newRow("date") << "date" << QVariant(QDateTime(QDate(2020, 3, 4), QTime(0, 0))) << none
                          << none;
    QTest::newRow("lookup") << "lookup" << QVariant("MD") << QVariant("VA") << none;
    QTest::newRow("label") << "label" << QVariant("5") << QVariant("") << QVariant("");
}

void TestDbWidgets::widgetsFollowCurrentRow() {
    QFETCH(QString, widget);
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);
    QFETCH(QVariant, closed);
    EmptyDb e;
    makeDriver(e.db());
    Form f(e.db());
    QWidget* w = f.byName(widget);
    QCOMPARE(userValue(w), first);
    f.drivers.next();
    QCOMPARE(userValue(w), second);
    f.drivers.first();
    QCOMPARE(userValue(w), first);
    f.drivers.close();
    QCOMPARE(userValue(w), closed);
}

void TestDbWidgets::widgetsWriteBackOnPost() {
    EmptyDb e;
    makeDriver(e.db());
    Form f(e.db());
    f.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.w));
    f.drivers.next();
    // Typing puts the row into edit state; the text is written when the row is posted.
    f.name->setFocus();
    f.name->selectAll();
    QTest::keyClicks(f.name, "Robert");
    QCOMPARE(f.drivers.state(), Dataset::State::Edit);
    f.cdl->click();
    f.rule->setCurrentIndex(0);
    emit f.rule->activated(0);
    f.kind->findChild<QRadioButton*>("item0")->click();
    f.hired->lineEdit()->setFocus();
    QTest::keyClicks(f.hired->lineEdit(), "1/2/30");
    f.state->setCurrentIndex(0);
    emit f.state->activated(0);
    f.note->setFocus();
    QTest::keyClicks(f.note, "second");
    f.drivers.post();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('\n')));
    QCOMPARE(
        e.db().rows("SELECT NAME, CDL, RULE, KIND, HIRED, STATE, NOTE FROM DRIVER WHERE ID = 2"),
        QList<QVariantList>({{"Robert", "T", "60", "1", QDateTime(QDate(2030, 1, 2), QTime(0, 0)),
                              "MD", "second"}}));
    // The rich memo shows what the plain memo stored.
    QCOMPARE(f.rich->toPlainText(), QString("second"));
    // Cancel restores what the widgets show.
    f.name->setFocus();
    QTest::keyClicks(f.name, "xyz");
    f.drivers.cancel();
    QCOMPARE(f.name->text(), QString("Robert"));
    Gallery::check(&f.w, "dbwidgets", QString());
}

void TestDbWidgets::refusedValueKeepsTyping() {
    MemTable t;
    t.addField("QTY", ColumnType::Integer);
    t.addField("DAY", ColumnType::DateTime);
    t.open();
    t.appendRecord({1});
    DataSource ds(&t);
    DbEdit qty;
    qty.setDataSource(&ds);
    qty.setDataField("QTY");
    DbDateEdit day;
    day.setDataSource(&ds);
    day.setDataField("DAY");
    qty.end(false);
    QTest::keyClicks(&qty, "x");
    QCOMPARE(t.state(), Dataset::State::Edit);
    try {
        t.post();
        QFAIL("posted");
    } catch (const RavloError& e) {
        QCOMPARE(e.message(), QString("'1x' is not a valid integer value for field 'QTY'."));
    }
    QCOMPARE(qty.text(), QString("1x"));
    QCOMPARE(t.state(), Dataset::State::Edit);
    qty.setText("7");
    emit qty.valueChanged();
    QTest::keyClicks(day.lineEdit(), "13/45/2026");
    QVERIFY_THROWS_EXCEPTION(RavloError, t.post());
    day.lineEdit()->clear();
    emit day.valueChanged();
    t.post();
    QCOMPARE(t.fieldByName("QTY")->asInteger(), 7);
    QVERIFY(t.fieldByName("DAY")->isNull());
}

// A refused value names the field as the window captions it.
void TestDbWidgets::refusalNamesCaption_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("field");  // as the message names it
    QTest::newRow("label beside it") << "buddy"
                                     << "Fiscal Year Ending";
    QTest::newRow("accessible name") << "accessible"
                                     << "Fiscal Year End";
    QTest::newRow("display label") << "display"
                                   << "FY End";
    QTest::newRow("no caption") << "none"
                                << "FYEND";
}

void TestDbWidgets::refusalNamesCaption() {
    QFETCH(QString, how);
    QFETCH(QString, field);
    MemTable t;
    t.addField("FYEND", ColumnType::DateTime);
    t.open();
    t.appendRecord({QVariant()});
    if (how == "display")
        t.fieldByName("FYEND")->setDisplayLabel("FY End");
    DataSource ds(&t);
    QWidget w;
    auto* label = new QLabel("Fiscal &Year Ending:", &w);
    auto* day = new DbDateEdit(&w);
    if (how == "buddy")
        label->setBuddy(day);
    if (how == "accessible")
        day->setAccessibleName("Fiscal Year End");
    day->setDataSource(&ds);
    day->setDataField("FYEND");
    QTest::keyClicks(day->lineEdit(), "13/45/2026");
    QVERIFY(!day->link()->flushShowingErrors());
    QCOMPARE(
        m_errors,
        QStringList{
            QString("'13/45/2026' is not a valid date and time value for field '%1'.").arg(field)});
}

void TestDbWidgets::readOnlyDatasetMakesWidgetsReadOnly() {
    EmptyDb e;
    makeDriver(e.db());
    Query q(e.db(), "SELECT * FROM DRIVER");
    DataSource ds(&q);
    DbEdit name;
    name.setDataSource(&ds);
    name.setDataField("NAME");
    DbCheckBox cdl;
    cdl.setDataSource(&ds);
    cdl.setDataField("CDL");
    q.open();
    QVERIFY(name.QLineEdit::isReadOnly());
    QVERIFY(!cdl.isEnabled());
    // A window making its controls read-only by property name reaches the link.
    MemTable t;
    t.addField("NAME", ColumnType::Text, 10);
    t.open();
    t.appendRecord({"a"});
    DataSource ts(&t);
    DbEdit other;
    other.setProperty("dataField", "NAME");
    other.setDataSource(&ts);
    QVERIFY(!other.QLineEdit::isReadOnly());
    other.setProperty("readOnly", true);
    t.next();
    QVERIFY(other.QLineEdit::isReadOnly());
    QCOMPARE(other.text(), QString("a"));
    QTest::keyClicks(&name, "zz");
    QCOMPARE(q.state(), Dataset::State::Browse);
    DatasetModel m(&ds);
    QVERIFY(!(m.flags(m.index(0, 1)) & Qt::ItemIsEditable));
}

// A data-aware control that stands for no field (a value its window reads
// itself) takes typing unless made read-only; one bound to a source whose
// field is missing does not.
void TestDbWidgets::controlBoundToNothingTakesTyping_data() {
    QTest::addColumn<bool>("date");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("askedReadOnly");
    QTest::addColumn<bool>("takes");
    QTest::newRow("date, bound to nothing") << true << false << false << true;
    QTest::newRow("edit, bound to nothing") << false << false << false << true;
    QTest::newRow("date, bound to nothing, read-only") << true << false << true << false;
    QTest::newRow("date, field missing") << true << true << false << false;
    QTest::newRow("edit, field missing") << false << true << false << false;
}

void TestDbWidgets::controlBoundToNothingTakesTyping() {
    QFETCH(bool, date);
    QFETCH(bool, bound);
    QFETCH(bool, askedReadOnly);
    QFETCH(bool, takes);
    MemTable t;  // never opened: no field to find
    DataSource source(&t);
    DbDateEdit dateEdit;
    DbEdit edit;
    QLineEdit* typed = date ? dateEdit.lineEdit() : &edit;
    if (bound) {
        dateEdit.setDataSource(&source);
        dateEdit.setDataField("SEEN");
        edit.setDataSource(&source);
        edit.setDataField("SEEN");
    }
    if (askedReadOnly) {
        dateEdit.setReadOnly(true);
        edit.setReadOnly(true);
    }
    QTest::keyClicks(typed, "3/4/26");
    QCOMPARE(typed->text(), takes ? QString("3/4/26") : QString());
    if (date) {
        auto* calendarButton = dateEdit.findChild<QWidget*>("dropDown");
        QVERIFY(calendarButton);
        QCOMPARE(calendarButton->isEnabled(), takes);
    }
}

void TestDbWidgets::checkBoxValues_data() {
    QTest::addColumn<QString>("checkedValues");
    QTest::addColumn<QString>("uncheckedValues");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("writtenWhenToggled");
    QTest::newRow("T/F") << "T"
                         << "F"
                         << "T" << true << "F";
    QTest::newRow("lower t") << "T"
                             << "F"
                             << "t" << true << "F";
    QTest::newRow("1/0") << "1"
                         << "0"
                         << "0" << false << "1";
    QTest::newRow("Y/N list") << "Y;T;1"
                              << "N"
                              << "1" << true << "N";
    QTest::newRow("unknown shows unchecked") << "Y"
                                             << "N"
                                             << "?" << false << "Y";
}

void TestDbWidgets::checkBoxValues() {
    QFETCH(QString, checkedValues);
    QFETCH(QString, uncheckedValues);
    QFETCH(QString, stored);
    QFETCH(bool, shown);
    QFETCH(QString, writtenWhenToggled);
    MemTable t;
    t.addField("FLAG", ColumnType::Text, 1);
    t.open();
    t.appendRecord({stored});
    DataSource ds(&t);
    DbCheckBox box;
    box.setCheckedValues(checkedValues);
    box.setUncheckedValues(uncheckedValues);
    box.setDataSource(&ds);
    box.setDataField("FLAG");
    QCOMPARE(box.isChecked(), shown);
    box.click();
    QCOMPARE(t.fieldByName("FLAG")->asString(), writtenWhenToggled);
}

void TestDbWidgets::calendarPickWritesDate() {
    MemTable t;
    t.addField("DAY", ColumnType::DateTime);
    t.open();
    t.appendRecord({QDateTime(QDate(2026, 1, 5), QTime(8, 30))});
    DataSource ds(&t);
    DbDateEdit day;
    day.setDataSource(&ds);
    day.setDataField("DAY");
    day.setMaximumDate(QDate(2026, 6, 30));  // before the calendar is first needed
    day.show();
    QCOMPARE(day.lineEdit()->text(), QString("01/05/2026"));
    day.showCalendar();
    QCOMPARE(day.calendar()->maximumDate(), QDate(2026, 6, 30));
    QCOMPARE(day.calendar()->selectedDate(), QDate(2026, 1, 5));
    Gallery::check(day.calendar()->window(), "dbdateedit-calendar", QString());
    emit day.calendar()->clicked(QDate(2026, 2, 7));
    QVERIFY(!day.calendar()->isVisible());
    QCOMPARE(t.state(), Dataset::State::Edit);
    // The time of day the field held stays.
    QCOMPARE(t.fieldByName("DAY")->asDateTime(), QDateTime(QDate(2026, 2, 7), QTime(8, 30)));
}

// A limit holds for the field, not only for its calendar: a typed date
// outside is refused naming the field and the limit, stays on screen and is
// not stored.
void TestDbWidgets::dateLimitsHoldForTyping_data() {
    QTest::addColumn<QDate>("earliest");
    QTest::addColumn<QDate>("latest");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");  // empty: stored
    const QDate lo(2026, 3, 1), hi(2026, 6, 30);
    QTest::newRow("after the latest") << QDate() << hi << "07/01/2026"
                                      << "'07/01/2026' is later than 06/30/2026, the latest date "
                                         "for field 'Signed'.";
    QTest::newRow("the latest itself") << QDate() << hi << "06/30/2026" << QString();
    QTest::newRow("before the earliest")
        << lo << QDate() << "02/28/2026"
        << "'02/28/2026' is earlier than 03/01/2026, the earliest date for field 'Signed'.";
    QTest::newRow("the earliest itself") << lo << QDate() << "03/01/2026" << QString();
    QTest::newRow("inside both") << lo << hi << "04/15/2026" << QString();
    QTest::newRow("two-digit year after the latest")
        << lo << hi << "7/4/26"
        << "'07/04/2026' is later than 06/30/2026, the latest date for field 'Signed'.";
}

void TestDbWidgets::dateLimitsHoldForTyping() {
    QFETCH(QDate, earliest);
    QFETCH(QDate, latest);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    MemTable t;
    t.addField("DAY", ColumnType::DateTime);
    t.open();
    const QDateTime stored(QDate(2026, 4, 1), QTime(0, 0));
    t.appendRecord({stored});
    DataSource ds(&t);
    QWidget w;
    auto* label = new QLabel("&Signed:", &w);
    auto* day = new DbDateEdit(&w);
    label->setBuddy(day);
    day->setDataSource(&ds);
    day->setDataField("DAY");
    day->setMinimumDate(earliest);
    day->setMaximumDate(latest);
    QCOMPARE(day->calendar()->minimumDate(), earliest.isValid() ? earliest : QDate(100, 1, 1));
    QCOMPARE(day->calendar()->maximumDate(), latest.isValid() ? latest : QDate(9999, 12, 31));
    day->lineEdit()->clear();
    QTest::keyClicks(day->lineEdit(), typed);
    const bool written = day->link()->flushShowingErrors();
    QCOMPARE(written, refusal.isEmpty());
    if (refusal.isEmpty()) {
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(t.fieldByName("DAY")->asDateTime().date(), QDate::fromString(typed, "MM/dd/yyyy"));
        return;
    }
    QCOMPARE(m_errors, QStringList{refusal});
    QCOMPARE(day->lineEdit()->text(), typed);
    QCOMPARE(t.fieldByName("DAY")->asDateTime(), stored);
    QVERIFY_THROWS_EXCEPTION(RavloError, t.post());  // a save meets the same refusal
    QCOMPARE(t.fieldByName("DAY")->asDateTime(), stored);
}

// A message box takes the focus and the pointer from the field being left:
// the leave handlers that this runs again raise no second message under the
// first, and one leaving tells a refusal once.
void TestDbWidgets::messageRaisesNoSecondUnderIt() {
    MemTable t;
    t.addField("QTY", ColumnType::Integer);
    t.open();
    t.appendRecord({1});
    DataSource ds(&t);
    DbEdit qty;
    qty.setDataSource(&ds);
    qty.setDataField("QTY");
    int depth = 0, deepest = 0;
    FieldLink::setErrorHandler([&](QWidget*, const RavloError& e) {
        m_errors << e.message();
        const QScopedValueRollback<int> in(depth, depth + 1);
        deepest = std::max(deepest, depth);
        if (depth > 1)
            return;  // the fault: stop it here rather than at the stack's end
        QVERIFY(FieldLink::messageUp());
        // What the box does to the field under it, as a platform would.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(&qty, &out);
        QVERIFY(FieldLink::causedByMessage(&out));
        // A handler that is not guarded shows nothing either while it is up.
        FieldLink::showError(&qty, RavloError("another"));
    });
    qty.end(false);
    QTest::keyClicks(&qty, "x");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&qty, &out);
    QCOMPARE(deepest, 1);
    QCOMPARE(m_errors, QStringList{"'1x' is not a valid integer value for field 'QTY'."});
    QVERIFY(!FieldLink::messageUp());
    QVERIFY(!FieldLink::causedByMessage(&out));
    // The window's own handler of the same leaving meets the same refusal.
    QVERIFY_THROWS_EXCEPTION(RavloError, t.post());
    try {
        t.post();
    } catch (const RavloError& e) {
        FieldLink::showError(&qty, e);
    }
    QCOMPARE(m_errors.size(), 1);
    // The event loop run between is still the same action of the user: a
    // close writes the field, runs it and then reports the failed post.
    QCoreApplication::processEvents();
    try {
        t.post();
    } catch (const RavloError& e) {
        FieldLink::showError(&qty, e);
    }
    QCOMPARE(m_errors.size(), 1);
    // Once the user presses a key, a later leaving tells it again.
    QTest::keyClick(&qty, Qt::Key_End);
    QApplication::sendEvent(&qty, &out);
    QCOMPARE(m_errors.size(), 2);
    // The program waiting meanwhile (a slow machine's event loop blocking
    // between the two) starts no action of the user: told once all the same.
    QEventLoop waiting;
    QTimer::singleShot(0, &waiting, &QEventLoop::quit);
    waiting.exec();
    QApplication::sendEvent(&qty, &out);
    QCOMPARE(m_errors.size(), 2);
    QCOMPARE(qty.text(), QString("1x"));
    QCOMPARE(t.fieldByName("QTY")->asInteger(), 1);
}

// One action of the user tells a refusal once, however its work runs: the
// event loop waiting, a timer firing or events posted and run in between (what
// a slow machine does while a close writes the field and then reports its
// failed post) start no new action; the user's next key, mouse press or
// title-bar close does.
void TestDbWidgets::refusalToldOncePerAction_data() {
    QTest::addColumn<QString>("between");
    QTest::addColumn<int>("told");
    QTest::newRow("nothing") << "nothing" << 1;
    QTest::newRow("the event loop waits") << "wait" << 1;
    QTest::newRow("a timer fires") << "timer" << 1;
    QTest::newRow("posted events run") << "posted" << 1;
    QTest::newRow("a key pressed") << "key" << 2;
    QTest::newRow("a mouse button pressed") << "mouse" << 2;
    QTest::newRow("a title-bar close") << "close" << 2;
}

void TestDbWidgets::refusalToldOncePerAction() {
    QFETCH(QString, between);
    QFETCH(int, told);
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.resize(200, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A text of the row's own: what an earlier row told is no part of this one.
    const RavloError refusal(
        QStringLiteral("'12x4' is not a valid float value for field 'GROSSREV' (%1).")
            .arg(QLatin1String(QTest::currentDataTag())));
    FieldLink::showError(field, refusal);
    if (between == "wait") {
        QEventLoop waiting;
        QTimer::singleShot(20, &waiting, &QEventLoop::quit);
        waiting.exec();
    } else if (between == "timer") {
        QTest::qWait(30);
    } else if (between == "posted") {
        QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
    } else if (between == "key") {
        QTest::keyClick(field, Qt::Key_End);
    } else if (between == "mouse") {
        // Through the window, as the window system delivers it.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, field->geometry().center());
    } else if (between == "close") {
        // What the window system sends for the title bar's button.
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QApplication::instance()->notify(window.windowHandle(), &close);
    }
    FieldLink::showError(field, refusal);
    QCOMPARE(m_errors.size(), told);
    QVERIFY(FieldLink::justShown(refusal.message()));
    // A refusal of its own is told at once, whatever came before.
    FieldLink::showError(field, RavloError("another"));
    QCOMPARE(m_errors.size(), told + 1);
}

// A text field of a fixed size, typed into where nothing caps the length (a
// memo, a grid cell): the text is refused at once, naming the field, not by
// the database when the row is posted.
void TestDbWidgets::textTooLongRefused_data() {
    QTest::addColumn<bool>("cell");
    QTest::addColumn<int>("length");
    QTest::newRow("memo left") << false << 14;
    QTest::newRow("grid cell") << true << 15;
    QTest::newRow("memo, as long as the field takes") << false << 10;
}

void TestDbWidgets::textTooLongRefused() {
    QFETCH(bool, cell);
    QFETCH(int, length);
    MemTable t;
    t.addField("NOTE", ColumnType::Text, 10);
    t.open();
    t.appendRecord({"short"});
    DataSource ds(&t);
    const QString typed(length, QLatin1Char('w'));
    const QStringList told =
        length > 10 ? QStringList{QStringLiteral("The text is too long for field 'NOTE': it takes "
                                                 "at most 10 characters, not %1.")
                                      .arg(length)}
                    : QStringList{};
    if (cell) {
        DbGrid grid;
        grid.setDataSource(&ds);
        DatasetModel* model = grid.datasetModel();
        QCOMPARE(model->setData(model->index(0, 0), typed), told.isEmpty());
        QCoreApplication::processEvents();  // told once the editor is done
        QCOMPARE(m_errors, told);
    } else {
        DbMemo memo;
        memo.setDataSource(&ds);
        memo.setDataField("NOTE");
        memo.setValue(typed);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&memo, &out);
        QCOMPARE(m_errors, told);
        QCOMPARE(memo.value(), typed);  // on screen for correction
    }
    QCOMPARE(t.fieldByName("NOTE")->asString(), told.isEmpty() ? typed : QStringLiteral("short"));
    if (t.isEditing())
        t.cancel();
}

void TestDbWidgets::lookupListFitsRowsReadLater() {
    // The drop-down's columns are measured when it opens, so a name read
    // after the list was first filled still shows whole.
    EmptyDb e;
    makeDriver(e.db());
    Form f(e.db());
    const QString longName = "Commonwealth of Virginia North";
    e.db().execute("UPDATE STATES SET NAME = :N WHERE CODE = 'VA'", {{"N", longName}});
    e.db().commitRetaining();
    f.states.refresh();
    f.w.show();
    f.state->showPopup();
    auto* list = qobject_cast<QTableView*>(f.state->view());
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());
    QVERIFY(list->columnWidth(0) >= list->fontMetrics().horizontalAdvance(longName));
    f.state->hidePopup();
}

void TestDbWidgets::lookupShowsCodeTheListLacks_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("rows");  // of the drop-down
    QTest::newRow("listed code: its name") << QVariant("VA") << "Virginia" << 2;
    QTest::newRow("code the list lacks: the code") << QVariant("ZZ") << "ZZ" << 3;
    QTest::newRow("empty: nothing") << QVariant() << "" << 2;
}

void TestDbWidgets::lookupShowsCodeTheListLacks() {
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(int, rows);
    EmptyDb e;
    makeDriver(e.db());
    e.db().execute("UPDATE DRIVER SET STATE = :S WHERE ID = 2", {{"S", stored}});
    e.db().commitRetaining();
    Form f(e.db());
    f.drivers.refresh();
    f.drivers.next();
    QCOMPARE(f.state->value(), stored);
    QCOMPARE(f.state->currentText(), shown);
    QCOMPARE(f.state->count(), rows);
    // Back on a listed code, the list is the list again; the value the
    // list lacks comes back with its row.
    f.drivers.first();
    QCOMPARE(f.state->currentText(), QString("Maryland"));
    QCOMPARE(f.state->count(), 2);
    f.drivers.next();
    QCOMPARE(f.state->currentText(), shown);
    f.states.refresh();  // the list read again
    QCOMPARE(f.state->currentText(), shown);
    QCOMPARE(f.state->count(), rows);
}

// A value the list has no row for is named as its window names it, where it
// gives a name (the name of a driver the list no longer offers); the value
// itself shows where it gives none.
void TestDbWidgets::lookupNamesValueTheListLacks() {
    EmptyDb e;
    makeDriver(e.db());
    e.db().execute("UPDATE DRIVER SET STATE = 'ZZ' WHERE ID = 2");
    e.db().commitRetaining();
    Form f(e.db());
    QStringList asked;
    f.state->setMissingName([&asked](const QVariant& v) {
        asked << v.toString();
        return v.toString() == "ZZ" ? QStringLiteral("Zeta Land") : QString();
    });
    f.drivers.refresh();
    f.drivers.next();
    QCOMPARE(f.state->currentText(), QString("Zeta Land"));
    QCOMPARE(f.state->value(), QVariant("ZZ"));
    QCOMPARE(f.state->count(), 3);
    QCOMPARE(asked, QStringList{"ZZ"});
    // A listed value is not asked for.
    f.drivers.first();
    QCOMPARE(f.state->currentText(), QString("Maryland"));
    QCOMPARE(asked.size(), 1);
    // Nothing to name it by: the value.
    e.db().execute("UPDATE DRIVER SET STATE = 'QQ' WHERE ID = 2");
    e.db().commitRetaining();
    f.drivers.refresh();
    f.drivers.last();
    QCOMPARE(f.state->currentText(), QString("QQ"));
}

// One Tab leaves a memo and a rich memo as every other field: it types no tab.
void TestDbWidgets::tabLeavesMemos_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("memo") << "memo";
    QTest::newRow("rich memo") << "rich";
}

void TestDbWidgets::tabLeavesMemos() {
    QFETCH(QString, kind);
    EmptyDb e;
    makeDriver(e.db());
    Form f(e.db());
    f.w.show();
    QApplication::setActiveWindow(&f.w);
    QVERIFY(QTest::qWaitForWindowActive(&f.w));
    QWidget* memo = f.byName(kind);
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    const QString before = userValue(memo).toString();
    QTest::keyClick(memo, Qt::Key_Tab);
    QVERIFY(!memo->hasFocus());
    QCOMPARE(userValue(memo).toString(), before);
    // Shift+Tab comes back, and leaves the other way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(memo->hasFocus());
    QTest::keyClick(memo, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(!memo->hasFocus());
    QCOMPARE(userValue(memo).toString(), before);
}

void TestDbWidgets::imageShowsBlob() {
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    MemTable t;
    t.addField("PIC", ColumnType::Blob);
    t.open();
    t.appendRecord({png});
    t.appendRecord({QVariant()});
    t.first();
    DataSource ds(&t);
    DbImage image;
    image.resize(40, 30);
    image.setDataSource(&ds);
    image.setDataField("PIC");
    QVERIFY(!image.pixmap().isNull());
    t.next();
    QVERIFY(image.pixmap().isNull());
}

QTEST_MAIN(TestDbWidgets)
#include "tst_dbwidgets.moc"
