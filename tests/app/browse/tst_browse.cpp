/*
 * Exercises the browse list window of a database program and the helpers behind it: column
 * fitting, select-list parsing, ORDER BY rewriting, file deletion by key, layout storage,
 * searching, filtering, row deletion, lookup, HTML export and printing. QtTest calls init() and
 * cleanup() around each test, so a test starts from a new TestDb holding a five-row BRWTEST table.
 * Many window tests open a list through openList(), drive it by actions and mouse events, and read
 * back the dataset, the status texts, the ini file or the table. Modal dialogs are answered from
 * zero-length timers queued beforehand, because the call that opens such a dialog does not return
 * until it closes. Plain functions are checked against data tables, whose rows come from the slots
 * ending in _data.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <QStackedWidget>
#include <QStyledItemDelegate>
#include "Controls.h"
#include "Gallery.h"
#include "ListClicks.h"
#include "SearchOffer.h"
#include "TestDb.h"
#include "TitleCount.h"
#include "app/browse/BrowseHtmlExport.h"
#include "app/browse/BrowseSql.h"
#include "app/browse/TBrowseLayout.h"
#include "app/browse/TBrowseToolBar.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TdlgFilter.h"
#include "app/browse/TdlgHtmlPrint.h"
#include "app/browse/TdlgLocate.h"
#include "app/browse/TdlgRecordView.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/forms/TbaseRavloDialog.h"
#include "app/forms/TbaseRavloLookupDialog.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/report/ReportDevice.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/ShellMessage.h"
#include "review/drivers/TCheckMarkDelegate.h"

namespace {

// Flattens a parsed select list to one comparable text, each item as name|alias|position. An item
// without an alias leaves the middle part blank, so two items read "R.NAME|COMPANY|1; CITY||2".
QString describe(const QList<TFieldInfoEx>& list) {
    QStringList out;
    for (const TFieldInfoEx& i : list)
        out << QStringLiteral("%1|%2|%3").arg(i.FieldName, i.Alias).arg(i.Position);
    return out.join(QStringLiteral("; "));
}

// Receives the message a list posts when it closes.
class Receiver : public QObject {
public:
    // One pair per message received: the event type and its wParam.
    QList<QPair<int, int>> got;
    // Records the close message and reports it as handled; other events take the normal QObject
    // path, which deferred deletion and timers rely on.
    bool event(QEvent* e) override {
        if (int(e->type()) == ShellMessage::AdminListClosed) {
            got.append({int(e->type()), static_cast<ShellMessage*>(e)->wParam()});
            return true;
        }
        return QObject::event(e);
    }
};

// A record dialog that does its work without showing itself.
class QuietDialog : public TbaseRavloDialog {
public:
    explicit QuietDialog(QWidget* owner, QStringList* log) : TbaseRavloDialog(owner), m_log(log) {}
    // Logs mode, whether a module was passed, and the NAME of the row the dataset stands on, for
    // example "0:module:CLARK". Returning mrOk makes the list act as if the user had saved.
    int EditRecord(Dataset* ds, int mode, QObject* module) override {
        *m_log << QStringLiteral("%1:%2:%3")
                      .arg(mode)
                      .arg(module ? "module" : "none", ds->value("NAME").toString());
        // The dialog disposes of itself, but only once control is back in an event loop, so the
        // caller can still touch it right after this call returns.
        deleteLater();
        return mrOk;
    }

private:
    // Belongs to the test and must outlive the dialog.
    QStringList* m_log;
};

// Clicks the title of the list's column showing field, as a user sorts.
bool clickTitle(TbaseRavloBrowse* list, const QString& field) {
    return ListClicks::clickTitle(list->BrowseGrid, field);
}

}  // namespace

// The slots run in the order declared here. A slot named like another with _data added is not a
// test itself: it fills the table whose rows are fetched by the slot of the shorter name, which
// then runs once for each row.
class TestBrowse : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void closingListMeasuresNoTitles();
    void proportionalWidths_data();
    void proportionalWidths();
    void fittedMinimums_data();
    void fittedMinimums();
    void columnsShowWholeWhereTextsFit();
    void textsMeasuredWhenShownAndOnce();
    void longListMeasuresTheRowsInView();
    void cellsMeasuredAsTheStyleMeasuresThem();
    void parseSelectList_data();
    void parseSelectList();
    void orderByItem_data();
    void orderByItem();
    void replaceOrderBy_data();
    void replaceOrderBy();
    void recordCountText();
    void fileKeys();
    void layoutDefaultsAndRoundTrip();
    void emptyListAndSelection();
    void titleClicksSortAndFlip();
    void headerClickWithoutSelectListItem();
    void memTableSort();
    void editAndAddThroughDialog();
    void addWithoutDialogUsesRecordView();
    void locateAndFilter();
    void filterOffersShownColumnsOnly();
    void searchOffersShownFieldsByTitle();
    void searchJoinsTitleLines_data();
    void searchJoinsTitleLines();
    void columnMoveReordersFields();
    void lookupDialogPicksRow();
    void deleteSeveralRows();
    void deleteRefusals();
    void selectRange();
    void uniqueNameAndCloseMessage();
    void closeSavesLayout();
    void printExport();
    void grabWindow();

private:
    TbaseRavloBrowse* openList(const QString& sql,
                               const QString& caption = QStringLiteral("Test List"));
    // A list whose grid shows three columns under titles of their own and
    // keeps a fourth (B) out of sight.
    TbaseRavloBrowse* openTitledList();
    // Holds the database that the lists' queries refer to, so it has to outlive the windows in
    // m_windows.
    std::unique_ptr<TestDb> m_t;
    // Windows for cleanup() to delete. Guarded pointers are needed because a window may be gone by
    // then, deleted after its own close or together with a parent such as the MDI area in
    // grabWindow().
    QList<QPointer<QWidget>> m_windows;
};

// Runs before each test, and again for each row of a data table, so no test sees rows or settings
// changed by another through this database.
void TestBrowse::init() {
    m_t = std::make_unique<TestDb>();
    // Lists keep their layout in Ravlo.ini in the program folder. Pointing that folder at the test
    // database's folder keeps the settings beside the test data, where the tests also write and
    // read them.
    ProgramFolder::setPath(m_t->folder());
    Database& db = m_t->db();
    db.execute(
        QStringLiteral("CREATE TABLE BRWTEST (A VARCHAR(5) NOT NULL, B INTEGER NOT NULL, "
                       "NAME VARCHAR(20), CITY VARCHAR(20), PRIMARY KEY (A, B))"));
    db.commitRetaining();
    // The values are chosen for the tests below: a quote inside O'BRIEN, a city spelled both
    // "Boston" and "boston", and keys where neither A nor B alone tells the rows apart.
    const QList<QVariantList> rows = {{"X", 1, "O'BRIEN", "Boston"},
                                      {"X", 2, "ADAMS", "boston"},
                                      {"Y", 1, "CLARK", "Austin"},
                                      {"Y", 2, "BAKER", "Boston"},
                                      {"Z", 1, "DAVIS", "Chicago"}};
    for (const QVariantList& r : rows)
        db.execute(QStringLiteral("INSERT INTO BRWTEST (A, B, NAME, CITY) VALUES (:A, :B, :N, :C)"),
                   {{"A", r[0]}, {"B", r[1]}, {"N", r[2]}, {"C", r[3]}});
    db.commitRetaining();
}

void TestBrowse::cleanup() {
    // The windows go before the database, since their queries were built on a reference to it.
    // Entries whose window is already gone are null, and deleting null does nothing.
    for (const QPointer<QWidget>& w : std::as_const(m_windows)) delete w.data();
    m_windows.clear();
    m_t.reset();
}

// Opens a list on sql the way the program does: the list calls the factory for a module and looks
// up the dataset inside it by object name. The caption matters beyond the title bar, because the
// list's object name and its ini sections are derived from it ("Layout Test" gives brwLayoutTest).
TbaseRavloBrowse* TestBrowse::openList(const QString& sql, const QString& caption) {
    auto* list = new TbaseRavloBrowse(nullptr, true, true);
    m_windows << list;
    list->setWindowTitle(caption);
    // Answers yes to every question, so a test that does not install its own handler never waits
    // for a user.
    list->AskUser = [](const QString&, bool) { return true; };
    Database* db = &m_t->db();
    list->ShowWithSql(
        nullptr,
        [db](QObject* owner) {
            auto* module = new QObject(owner);
            // The query starts without a statement; the sql is handed to ShowWithSql separately.
            // The module owns the query and is itself owned by whatever object the list passes in.
            auto* q = new Query(*db, {}, module);
            q->setObjectName(QStringLiteral("qyList"));
            return module;
        },
        QStringLiteral("qyList"), sql);
    return list;
}

TbaseRavloBrowse* TestBrowse::openTitledList() {
    TbaseRavloBrowse* list = openList("select A, B, NAME, CITY from BRWTEST order by A, B");
    // B is still part of the dataset, which lets the tests tell a field that exists from a column
    // that is offered to the user.
    list->HiddenFields = QStringList{"B"};
    // The order Person, Home town, Code is neither the order of the select list nor alphabetical,
    // so a sorted offer can be told from one that merely follows the grid.
    QList<DbGridColumn> shown(3);
    shown[0] = {.fieldName = "NAME", .title = "Person"};
    shown[1] = {.fieldName = "CITY", .title = "Home\ntown"};
    shown[2] = {.fieldName = "A", .title = "Code"};
    list->BrowseGrid->setGridColumns(shown);
    return list;
}

void TestBrowse::proportionalWidths_data() {
    QTest::addColumn<QList<int>>("wanted");
    QTest::addColumn<QList<int>>("minimum");
    QTest::addColumn<int>("available");
    QTest::addColumn<QList<int>>("widths");
    // The wanted widths add up to 400 and 800 is available, so each column doubles.
    QTest::newRow("room: in proportion")
        << QList<int>{100, 300} << QList<int>{10, 10} << 800 << QList<int>{200, 600};
    // By proportion the first column would get 10 * 480 / 410, about 11, which is below its
    // minimum of 80. It takes 80, and the other 400 is split 300 to 100 between the rest.
    QTest::newRow("a share below its minimum keeps the minimum")
        << QList<int>{10, 300, 100} << QList<int>{80, 10, 10} << 480 << QList<int>{80, 300, 100};
    // A third of 100 is cut to 33 for each column; the odd pixel goes to the last, so the widths
    // still add up to exactly 100.
    QTest::newRow("rounding goes to the last free column")
        << QList<int>{1, 1, 1} << QList<int>{0, 0, 0} << 100 << QList<int>{33, 33, 34};
    // The minimums add up to 210, more than the 150 available, so the result is allowed to exceed
    // the window.
    QTest::newRow("too narrow: every column at its minimum, the grid scrolls")
        << QList<int>{100, 100} << QList<int>{90, 120} << 150 << QList<int>{90, 120};
}

void TestBrowse::proportionalWidths() {
    QFETCH(QList<int>, wanted);
    QFETCH(QList<int>, minimum);
    QFETCH(int, available);
    QFETCH(QList<int>, widths);
    QCOMPARE(TwwDBgridEx::ProportionalWidths(wanted, minimum, available), widths);
}

void TestBrowse::fittedMinimums_data() {
    QTest::addColumn<QList<int>>("designed");
    QTest::addColumn<QList<int>>("needed");
    QTest::addColumn<int>("available");
    QTest::addColumn<QList<int>>("minimums");
    // Each column takes the larger of design and text: 100 and 80, together 180 of the 300
    // available.
    QTest::newRow("room for both: a text wider than its design widens its column")
        << QList<int>{100, 50} << QList<int>{60, 80} << 300 << QList<int>{100, 80};
    // The larger values add up to 360, too much for 240, while the texts alone need 180. The 60
    // left over covers a third of the 180 by which the designs exceed the texts, so the columns
    // get 80 + 40, 40 + 20 and 60 + 0.
    QTest::newRow("room for the texts only: the designs give up the same share")
        << QList<int>{200, 100, 60} << QList<int>{80, 40, 60} << 240 << QList<int>{120, 60, 60};
    // The border case: 80 + 40 equals the 120 available, so nothing is left for the designs and
    // the columns shrink to their texts, but the list still fits without scrolling.
    QTest::newRow("the texts fill the room exactly")
        << QList<int>{200, 100} << QList<int>{80, 40} << 120 << QList<int>{80, 40};
    // The texts need 240 of only 200. Since scrolling cannot be avoided, shrinking would gain
    // nothing and the designed widths are returned untouched.
    QTest::newRow("no room for the texts: the designs stand and the grid scrolls")
        << QList<int>{200, 100} << QList<int>{150, 90} << 200 << QList<int>{200, 100};
}

void TestBrowse::fittedMinimums() {
    QFETCH(QList<int>, designed);
    QFETCH(QList<int>, needed);
    QFETCH(int, available);
    QFETCH(QList<int>, minimums);
    QCOMPARE(TwwDBgridEx::FittedMinimums(designed, needed, available), minimums);
}

// A list that closes takes its rows from the grid without laying the grid's
// columns out again: no title is measured, every width stays.
void TestBrowse::closingListMeasuresNoTitles() {
    MemTable t;
    t.addField("NAME", ColumnType::Text, 30);
    t.addField("QTY", ColumnType::Integer);
    t.open();
    t.appendRecord({"Abbott household", 40});
    DataSource source(&t);
    // Declared after the table and the source, so it is destroyed before them.
    TwwDBgridEx grid;
    grid.setDataSource(&source);
    grid.setGridColumns({{"NAME", "Shipment Name"}, {"QTY", "Quantity"}});
    grid.resize(500, 200);
    grid.show();
    QApplication::processEvents();
    // Installed only after the grid has been shown and laid out, so the count covers just the
    // detaching of the data source below.
    const TitleCount* style = new TitleCount(grid.horizontalHeader());
    const QList<int> widths{grid.columnWidth(0), grid.columnWidth(1)};
    grid.setDataSource(nullptr);
    QCOMPARE(style->titles(), 0);
    QCOMPARE((QList<int>{grid.columnWidth(0), grid.columnWidth(1)}), widths);
}

// A list whose fields are designed wider than the window, with texts and
// titles that fit it, shows every column whole and does not scroll.
void TestBrowse::columnsShowWholeWhereTextsFit() {
    MemTable t;
    t.addField("NAME", ColumnType::Text, 30);
    t.addField("TOWN", ColumnType::Text, 30);
    t.addField("QTY", ColumnType::Integer);
    t.addField("NOTE", ColumnType::Text, 30);
    t.open();
    t.appendRecord({"Abbott household", "Dayton OH", 40, "Binding"});
    DataSource source(&t);
    TwwDBgridEx grid;
    grid.setDataSource(&source);
    grid.setGridColumns({{"NAME", "Shipment Name"},
                         {"TOWN", "From Location"},
                         {"QTY", "Quantity"},
                         {"NOTE", "Estimate"}});
    // Before the grid is shown its minimum column widths still stand for the designed widths;
    // their sum is the width at which nothing would have to give way.
    int designed = 0;
    for (int c = 0; c < 4; ++c) designed += grid.minimumColumnWidth(c);
    // Two thirds of the designed width is too narrow for the designs but is meant to leave room
    // for the short texts, the case where FittedMinimums shares out what is left.
    grid.resize(designed * 2 / 3, 200);
    grid.show();
    QApplication::processEvents();
    // Guards the setup: if the window were wide enough for the designs, the checks below would
    // pass without proving anything.
    QVERIFY(grid.viewport()->width() < designed);
    // The header's length is the sum of the column widths, so staying within the viewport means
    // there is nothing to scroll sideways.
    QVERIFY2(grid.horizontalHeader()->length() <= grid.viewport()->width(),
             qPrintable(QString::number(grid.horizontalHeader()->length())));
    const QStringList faults = Gallery::textFaults(&grid);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

// Measuring what the texts need reads the rows in view: a list that was not
// on show (another page of its window) fits its columns when it shows, as a
// list on show all along does, and measures its texts once while its rows
// stay as they are (a resize measures nothing again).
void TestBrowse::textsMeasuredWhenShownAndOnce() {
    // Counts how often a cell is measured. sizeHint() is const, hence the cast; it is well defined
    // because the delegate itself is created as a non-const object.
    struct Counting : QStyledItemDelegate {
        int calls = 0;
        QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
            ++const_cast<Counting*>(this)->calls;
            return QStyledItemDelegate::sizeHint(o, i);
        }
    };
    MemTable t;
    t.addField("NAME", ColumnType::Text, 30);
    t.addField("TOWN", ColumnType::Text, 30);
    t.open();
    for (int i = 0; i < 40; ++i)
        t.appendRecord({QStringLiteral("Household %1 of a longer name").arg(i), "Dayton OH"});
    DataSource source(&t);
    QStackedWidget pages;
    pages.resize(500, 300);
    auto* front = new QWidget(&pages);
    // The first page added becomes the current one, so the grid added later as the second page
    // stays out of sight until the test switches to it.
    pages.addWidget(front);
    auto* hidden = new TwwDBgridEx(&pages);
    auto* shown = new TwwDBgridEx(front);
    // This grid sits on the front page without a layout and is sized by hand to match the pages,
    // so that both grids have the same room for their columns.
    shown->resize(500, 300);
    auto* counter = new Counting;
    hidden->setItemDelegate(counter);
    pages.addWidget(hidden);
    for (TwwDBgridEx* grid : {hidden, shown}) {
        grid->setDataSource(&source);
        grid->setGridColumns({{"NAME", "Shipment Name"}, {"TOWN", "From Location"}});
    }
    pages.show();
    QApplication::processEvents();
    pages.setCurrentWidget(hidden);
    QApplication::processEvents();
    // Equal widths can only be expected from grids of equal size, so that is checked first.
    QCOMPARE(hidden->size(), shown->size());
    for (int c = 0; c < 2; ++c) QCOMPARE(hidden->columnWidth(c), shown->columnWidth(c));
    const int measured = counter->calls;
    // Without this the comparison after the resize would also hold for a delegate that was never
    // asked.
    QVERIFY(measured > 0);
    // The narrower grid has to share out its columns again, but the rows have not changed, so the
    // text widths found earlier must be reused and the count must stand still.
    hidden->resize(hidden->width() - 40, hidden->height());
    QApplication::processEvents();
    QCOMPARE(counter->calls, measured);
}

// A list of thousands of rows fits its columns to the texts in view, not to
// every row it read: the rows measured are one page of them, and a row far
// below is not among them.
void TestBrowse::longListMeasuresTheRowsInView() {
    struct Counting : QStyledItemDelegate {
        // Row numbers rather than a count of calls, because a row is measured once for each of its
        // columns.
        QSet<int> rows;
        QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
            const_cast<Counting*>(this)->rows.insert(i.row());
            return QStyledItemDelegate::sizeHint(o, i);
        }
    };
    MemTable t;
    t.addField("NAME", ColumnType::Text, 60);
    t.addField("TOWN", ColumnType::Text, 30);
    t.open();
    // Row 3000 alone has a long name. It would widen the NAME column if it were measured, and it
    // lies far beyond one page of a grid 240 pixels high.
    for (int i = 0; i < 5000; ++i)
        t.appendRecord({i == 3000 ? QStringLiteral("A household of a much longer name than any")
                                  : QStringLiteral("Household %1").arg(i),
                        "Dayton OH"});
    // Appending has moved through the table; this puts the current record back at the top, away
    // from row 3000.
    t.first();
    DataSource source(&t);
    TwwDBgridEx grid;
    auto* counter = new Counting;
    grid.setItemDelegate(counter);
    grid.setDataSource(&source);
    grid.setGridColumns({{"NAME", "Name", 40}, {"TOWN", "From", 40}});
    grid.resize(300, 240);
    grid.show();
    QApplication::processEvents();
    // Counts the rows from the top pixel to the bottom pixel of the viewport. rowAt() gives -1
    // where there is no row, so a grid that did not fill its viewport would fail the check on the
    // next line.
    const int inView = grid.rowAt(grid.viewport()->height() - 1) - grid.rowAt(0) + 1;
    QVERIFY(inView > 1 && inView < 100);
    // One row more than the page is tolerated.
    QVERIFY2(counter->rows.size() <= inView + 1, qPrintable(QString::number(counter->rows.size())));
    QVERIFY(!counter->rows.contains(3000));
}

namespace {
// A grid that shows what it measures, beside what the view itself measures.
struct MeasuringGrid : TwwDBgridEx {
    using DbGrid::measuredColumnWidth;
    using QTableView::sizeHintForColumn;
};

// A style that counts the text cells it measures (not those with a check box).
class CountingStyle : public QProxyStyle {
public:
    // Mutable because the style is asked through a const function.
    mutable int measured = 0;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        // The cast gives null for an option of another kind, so the pointer has to be tested
        // before its features are read. The size itself is passed through unchanged, which keeps
        // the counting from affecting the layout.
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (type == CT_ItemViewItem && item &&
            !(item->features & QStyleOptionViewItem::HasCheckIndicator))
            ++measured;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};
}  // namespace

// A list fits its columns to what the style measures for each text in view
// (empty and null cells, trailing blanks, several lines, a text wider than
// the list that wraps, numbers, dates, a check box), measured without laying
// each cell out through the style where its delegate measures as the styled
// one; at every width and whether on show or not, the widths are the view's.
void TestBrowse::cellsMeasuredAsTheStyleMeasuresThem() {
    MemTable t;
    t.addField("NAME", ColumnType::Text, 200);
    t.addField("FLAG", ColumnType::Text, 1);
    t.addField("COUNT", ColumnType::Integer);
    t.addField("AMOUNT", ColumnType::Float);
    t.addField("SEEN", ColumnType::DateTime);
    t.addField("DONE", ColumnType::Text, 1);
    t.open();
    // Each name is a case where a shortcut for measuring text could differ from the style: null,
    // empty, trailing and leading blanks, a line break, ligatures and several scripts, and a text
    // longer than the list is wide.
    const QStringList names{
        QString(),
        QStringLiteral(""),
        QStringLiteral("PAT"),
        QStringLiteral("PAT    "),
        QStringLiteral("  leading blanks"),
        QStringLiteral("two\nlines of text"),
        QStringLiteral("Winston-Salem Über Ærø ﬁne Ελληνικά العربية"),
        QStringLiteral("a driver's name far longer than the list is wide, so that the style "
                       "wraps it at the list's width where it wraps at all, again and again"),
        QStringLiteral("PAT"),
    };
    // The columns repeat at different intervals, so the 60 rows mix the cases. Month 1 to 12 and
    // day 1 to 28 make a valid date in every row, and the largest count, 59 * 1234567, still fits
    // an int.
    for (int i = 0; i < 60; ++i) {
        // A null name is stored as a null value and an empty one as an empty text, since both
        // kinds of cell are to be measured.
        const QString name = names[i % names.size()];
        t.appendRecord({name.isNull() ? QVariant() : QVariant(name),
                        i % 3 ? QStringLiteral("T") : QString(), i * 1234567,
                        i % 4 ? QVariant(i * 1000.25) : QVariant(),
                        QDateTime(QDate(2024, 1 + i % 12, 1 + i % 28), QTime(i % 24, 5)),
                        i % 2 ? QStringLiteral("T") : QStringLiteral("F")});
    }
    t.first();
    DataSource source(&t);
    QWidget window;
    auto* grid = new MeasuringGrid;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    auto* counting = new CountingStyle;
    // setStyle() does not take ownership, so the style is given the grid as its parent and is
    // deleted with it.
    counting->setParent(grid);
    grid->setStyle(counting);
    // Draws the FLAG column in its own way while the other columns go through the same delegate,
    // so both kinds of column are compared under one grid-wide delegate.
    grid->setItemDelegate(new TCheckMarkDelegate({QStringLiteral("FLAG")}, grid));
    grid->setDataSource(&source);
    DbGridColumn done{"DONE", "Done", 40};
    done.checkBox = true;
    grid->setGridColumns({{"NAME", "Name"},
                          {"FLAG", "F"},
                          {"COUNT", "Count"},
                          {"AMOUNT", "Amount"},
                          {"SEEN", "Seen"},
                          done});
    // Compares the grid's own width for each column with what the table view works out through the
    // style. QVERIFY2 leaves only the lambda on a failure: the test is marked failed, but the
    // later calls still run and report their own stage.
    const auto same = [grid](const char* when) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            QVERIFY2(grid->measuredColumnWidth(c) == grid->sizeHintForColumn(c),
                     qPrintable(QStringLiteral("%1, column %2: %3 against the view's %4")
                                    .arg(QLatin1String(when))
                                    .arg(c)
                                    .arg(grid->measuredColumnWidth(c))
                                    .arg(grid->sizeHintForColumn(c))));
    };
    same("not on show");
    // The comparison above went through the style for the view's figures, so the count is reset
    // before the grid is shown.
    counting->measured = 0;
    window.resize(900, 400);
    window.show();
    QApplication::processEvents();
    // The list measured its text cells as it came on show without the style.
    QCOMPARE(counting->measured, 0);
    same("on show");
    // Now the long name is wider than the list, where wrapping at the list's width comes into
    // play.
    window.resize(260, 300);
    QApplication::processEvents();
    same("narrow");
    // Brings other rows into view; a width remembered from the rows seen before would no longer
    // match the view's.
    grid->verticalScrollBar()->setValue(25);
    QApplication::processEvents();
    same("scrolled");
    // The view adds a pixel to a column's hint for the grid line, and without word wrap a long
    // text is no longer limited by wrapping, so both settings change the expected widths.
    grid->setShowGrid(false);
    grid->setWordWrap(false);
    same("one line, no grid lines");
    // A delegate of its own measures the cells itself.
    auto* own = new QStyledItemDelegate(grid);
    // A column's delegate takes precedence over the grid's. The grid may then not assume that the
    // cells measure like styled text and has to ask this delegate.
    grid->setItemDelegateForColumn(0, own);
    same("a column's own delegate");
}

void TestBrowse::parseSelectList_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("items");
    // An item with an alias keeps its expression as written, prefix included, while a plain column
    // is reduced to its bare name: R.CITY becomes CITY.
    QTest::newRow("alias and prefix")
        << "SELECT R.NAME AS COMPANY, R.CITY FROM REVIEW R" << true << "R.NAME|COMPANY|1; CITY||2";
    // Names come back in upper case, and a line break separates words just as a blank does.
    QTest::newRow("lower case, line breaks")
        << "select a,\r\n  b as bee\nfrom t order by 1" << true << "A||1; B|BEE|2";
    // The comma inside the quotes belongs to the literal, so this is two items, not three.
    QTest::newRow("separator literal") << "SELECT LAST || ', ' || FIRST AS FULLNAME, CITY FROM T"
                                       << true << "LAST || ', ' || FIRST|FULLNAME|1; CITY||2";
    // Neither a comma nor a FROM inside parentheses ends anything: the list has three items and
    // stops at the outer FROM.
    QTest::newRow("function with commas")
        << "SELECT COALESCE(A, B) AS AB, SUBSTRING(C FROM 1 FOR 2) AS C2, D FROM T" << true
        << "COALESCE(A, B)|AB|1; SUBSTRING(C FROM 1 FOR 2)|C2|2; D||3";
    // A star names no columns, so parsing reports failure and leaves the list empty.
    QTest::newRow("star") << "select * from T" << false << "";
    // FROM counts only as a whole word; DATEFROM and FROMCITY must not end the list early.
    QTest::newRow("column named like a keyword part")
        << "SELECT DATEFROM, FROMCITY FROM T" << true << "DATEFROM||1; FROMCITY||2";
}

void TestBrowse::parseSelectList() {
    QFETCH(QString, sql);
    QFETCH(bool, parsed);
    QFETCH(QString, items);
    QList<TFieldInfoEx> list;
    QCOMPARE(::ParseSelectList(sql, list), parsed);
    QCOMPARE(describe(list), items);
}

// The position column is the field's place in the dataset, used as a fallback. A match in the
// select list comes first, then the name of a real column, then that position.
void TestBrowse::orderByItem_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("isColumn");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("item");
    const QString example = QStringLiteral("SELECT R.NAME AS COMPANY, R.CITY FROM REVIEW R");
    QTest::newRow("alias") << example << "COMPANY" << false << 1 << "1";
    // The field is given in lower case and the statement has R.CITY; both the case and the prefix
    // are ignored in finding item 2.
    QTest::newRow("prefixed name") << example << "city" << true << 2 << "2";
    QTest::newRow("third item") << "SELECT A, B, C FROM T"
                                << "C" << true << 3 << "3";
    // NAME matches no item but is a real column, so it is sorted by name although a position of 3
    // was offered.
    QTest::newRow("no item: column name") << "SELECT A, B FROM T"
                                          << "NAME" << true << 3 << "NAME";
    QTest::newRow("no item, not a column: position") << "SELECT A, B FROM T"
                                                     << "X" << false << 2 << "2";
    QTest::newRow("star: name") << "SELECT * FROM T"
                                << "CITY" << true << 4 << "CITY";
    QTest::newRow("single item alias: position") << "SELECT NAME AS N FROM T"
                                                 << "N" << false << 1 << "1";
    // "A B" is a column, but its name cannot stand in a statement as it is, so the position is
    // used instead.
    QTest::newRow("not an identifier") << "SELECT * FROM T"
                                       << "A B" << true << 2 << "2";
    // Neither a column nor a position above zero: the empty result means there is nothing to sort
    // on.
    QTest::newRow("calculated") << "SELECT * FROM T"
                                << "CALC" << false << 0 << "";
}

void TestBrowse::orderByItem() {
    QFETCH(QString, sql);
    QFETCH(QString, field);
    QFETCH(bool, isColumn);
    QFETCH(int, position);
    QFETCH(QString, item);
    QList<TFieldInfoEx> list;
    ::ParseSelectList(sql, list);
    QCOMPARE(::OrderByItemFor(list, field, isColumn, position), item);
}

// Direction 1 is ascending and adds no word; 2 adds "desc". The used column is the clause's
// content without the keywords, which a list shows as its OrderByItem.
void TestBrowse::replaceOrderBy_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("used");
    QTest::newRow("none") << "select * from T"
                          << "3" << 1 << "select * from T Order By 3"
                          << "3";
    QTest::newRow("descending") << "select * from T"
                                << "NAME" << 2 << "select * from T Order By NAME desc"
                                << "NAME desc";
    // The old clause is cut from its first letter on. The blank before it stays and the new clause
    // brings its own, hence the two blanks in the result.
    QTest::newRow("any case cut") << "select * from T oRdEr bY x, y"
                                  << "1" << 1 << "select * from T  Order By 1"
                                  << "1";
    QTest::newRow("previous rewrite") << "select * from T Order By 2 desc"
                                      << "2" << 1 << "select * from T  Order By 2"
                                      << "2";
    // Only the outermost clause is replaced. Cutting at the first "order by" would take the end of
    // the sub-select with it and leave its parenthesis open.
    QTest::newRow("sub-select's own order by")
        << "select * from T where A in (select first 3 A from U order by A) order by B"
        << "1" << 1 << "select * from T where A in (select first 3 A from U order by A)  Order By 1"
        << "1";
    // The only clause found belongs to the sub-select, so nothing is cut and the new one is added
    // at the end.
    QTest::newRow("sub-select only")
        << "select A, (select first 1 X from U order by X) as M from T"
        << "2" << 2 << "select A, (select first 1 X from U order by X) as M from T Order By 2 desc"
        << "2 desc";
    QTest::newRow("quoted literal")
        << "select * from T where N <> 'order by'"
        << "1" << 1 << "select * from T where N <> 'order by' Order By 1"
        << "1";
    QTest::newRow("block comment")
        << "select * from T /* order by N */ where 1 = 1"
        << "1" << 1 << "select * from T /* order by N */ where 1 = 1 Order By 1"
        << "1";
    // The line break is needed because the new clause would otherwise become part of the comment
    // and the rows would come back unsorted.
    QTest::newRow("line comment at the end")
        << "select * from T -- order by N"
        << "1" << 1 << "select * from T -- order by N\n Order By 1"
        << "1";
    // Here the text left after cutting already ends with the comment's own line break, so no
    // second one is added.
    QTest::newRow("comment before its own clause")
        << "select * from T -- list\norder by N"
        << "1" << 1 << "select * from T -- list\n Order By 1"
        << "1";
}

void TestBrowse::replaceOrderBy() {
    QFETCH(QString, sql);
    QFETCH(QString, item);
    QFETCH(int, direction);
    QFETCH(QString, result);
    QFETCH(QString, used);
    QString orderBy;
    QCOMPARE(::ReplaceOrderBy(sql, item, direction, &orderBy), result);
    QCOMPARE(orderBy, used);
}

// An empty list leaves out the selected part. The direction goes from unsorted (0) to ascending
// (1), then alternates between descending (2) and ascending.
void TestBrowse::recordCountText() {
    QCOMPARE(RecordCountText(0, 0), QStringLiteral("0 Record(s)"));
    QCOMPARE(RecordCountText(5, 0), QStringLiteral("5 Record(s) - 0 selected"));
    QCOMPARE(RecordCountText(5, 3), QStringLiteral("5 Record(s) - 3 selected"));
    QCOMPARE(NextSortDirection(0), 1);
    QCOMPARE(NextSortDirection(1), 2);
    QCOMPARE(NextSortDirection(2), 1);
}

// The key is a prefix compared with regard to case, so ABC1 also takes ABC10.pdf and ABC1_2.ZIP,
// while abc1.pdf and XABC1.pdf stay. The extension is compared without regard to case, and
// ABC1.txt stays because its extension is not listed. Both ABC1.pdf and abc1.pdf must be able to
// exist, so the test needs a file system that tells them apart.
void TestBrowse::fileKeys() {
    QTemporaryDir dir;
    const QStringList names = {"ABC1.pdf", "ABC1_2.ZIP", "ABC10.pdf", "abc1.pdf",
                               "ABC1.txt", "XABC1.pdf",  "AB.pdf"};
    for (const QString& n : names) {
        QFile f(dir.filePath(n));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QStringList exts = {".pdf", ".zip"};
    // An empty key would match every file, and wildcards, separators or ".." could reach beyond
    // the intended names. Such keys must delete nothing, which the listing at the end confirms as
    // well.
    for (const char* bad : {"", "..", "../ABC1", "AB*", "A?C1", "AB/C", "AB\\C"})
        QVERIFY2(DeleteKeyFiles(dir.path(), bad, exts).isEmpty(), bad);
    QStringList deleted = DeleteKeyFiles(dir.path(), "ABC1", exts);
    // The order in which the files are deleted is not part of what is checked.
    deleted.sort();
    QCOMPARE(deleted, QStringList({"ABC1.pdf", "ABC10.pdf", "ABC1_2.ZIP"}));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
             QStringList({"AB.pdf", "ABC1.txt", "XABC1.pdf", "abc1.pdf"}));
}

void TestBrowse::layoutDefaultsAndRoundTrip() {
    IniFile ini(m_t->folder() + "/layout.ini");
    TBrowseLayout l = TBrowseLayout::Read(ini, "brwX");
    QCOMPARE(l.Autosize, true);
    QVERIFY(l.Columns.isEmpty());
    // Buttons say what they do unless the user turned their captions off.
    QCOMPARE(l.ShowCaptions, true);
    QCOMPARE(l.List, false);
    QCOMPARE(l.EditPos, QPoint(9, 0));
    QCOMPARE(l.OptionPos, QPoint(9, 29));

    l.Autosize = false;
    l.Columns = {{"NAME", 120}, {"A", 0}, {"GONE", 50}, {"B", 40}};
    l.ShowCaptions = false;
    l.EditPos = QPoint(20, 3);
    l.Write(ini, "brwX");
    // Autosize is a section of its own with one key per list, unlike the other settings, which are
    // kept in a section named after the list. The columns have a third one, name plus "_Columns",
    // where the order of the keys is the order of the columns.
    QCOMPARE(ini.readString("Autosize", "brwX"), QStringLiteral("0"));
    QCOMPARE(ini.keys("brwX_Columns"), QStringList({"NAME", "A", "GONE", "B"}));

    // A second object on the same file while the first is still open: what Write() stored has to
    // be visible to it already.
    IniFile again(ini.fileName());
    const TBrowseLayout r = TBrowseLayout::Read(again, "brwX");
    QCOMPARE(r.Autosize, false);
    QCOMPARE(r.ShowCaptions, false);
    QCOMPARE(r.EditPos, QPoint(20, 3));

    Query q(m_t->db(), "select A, B, NAME, CITY from BRWTEST");
    q.open();
    // Stored columns: file order, unknown and hidden fields left out, 0 wide gives 10.
    const QList<DbGridColumn> stored = StoredBrowseColumns(q, {"b"}, r.Columns);
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0].fieldName, QStringLiteral("NAME"));
    QCOMPARE(stored[0].width, 120);
    QCOMPARE(stored[1].fieldName, QStringLiteral("A"));
    QCOMPARE(stored[1].width, 10);
    // Defaults: visible fields not hidden, display width x "0" + 4.
    q.fieldByName("CITY")->setVisible(false);
    // A is hidden and CITY was just made invisible, so B and NAME remain. NAME is 20 characters
    // long, which at 7 pixels each plus 4 gives 144.
    const QList<DbGridColumn> defaults = DefaultBrowseColumns(q, {"a"}, 7);
    QCOMPARE(defaults.size(), 2);
    QCOMPARE(defaults[0].fieldName, QStringLiteral("B"));
    QCOMPARE(defaults[1].fieldName, QStringLiteral("NAME"));
    QCOMPARE(defaults[1].width, 20 * 7 + 4);

    // An empty column list keeps what the file holds.
    TBrowseLayout none;
    none.Write(ini, "brwX");
    QCOMPARE(ini.keys("brwX_Columns").size(), 4);
}

// The actions that need rows have to be off in an empty list while adding stays possible, and the
// pInfo panel is shown only there.
void TestBrowse::emptyListAndSelection() {
    TbaseRavloBrowse* list = openList("select A, B, NAME from BRWTEST where A = 'none'");
    QCOMPARE(list->StatusText(0), QStringLiteral("0 Record(s)"));
    for (const char* name : {"acDelete", "acEdit", "acFilter", "acFirst", "acLast", "acSearch",
                             "acSelectAll", "acSelectRange", "acUnselectAll"}) {
        NAMED(a, QAction, list, name);
        QVERIFY2(!a->isEnabled(), name);
    }
    QVERIFY(list->acAdd->isEnabled());
    NAMED(emptyPanel, QWidget, list, "pInfo");
    QVERIFY(emptyPanel->isVisible());

    TbaseRavloBrowse* full = openList("select A, B, NAME from BRWTEST", "Full");
    QCOMPARE(full->StatusText(0), QStringLiteral("5 Record(s) - 0 selected"));
    QVERIFY(full->acDelete->isEnabled());
    NAMED(fullPanel, QWidget, full, "pInfo");
    QVERIFY(!fullPanel->isVisible());
    // Each call adds a row to the selection instead of replacing it, so three rows are selected
    // afterwards.
    for (int row : {0, 2, 4}) full->BrowseGrid->selectRowNumber(row);
    QCOMPARE(full->StatusText(0), QStringLiteral("5 Record(s) - 3 selected"));
    full->acSelectAll->trigger();
    QCOMPARE(full->StatusText(0), QStringLiteral("5 Record(s) - 5 selected"));
    full->acUnselectAll->trigger();
    QCOMPARE(full->StatusText(0), QStringLiteral("5 Record(s) - 0 selected"));
    // A hidden action stays disabled.
    full->acSelectRange->setVisible(false);
    full->UpdateRecordCount();
    QVERIFY(!full->acSelectRange->isEnabled());
}

// A title click rewrites the query's ORDER BY and reopens it. The direction belongs to the list,
// not to the column, so it flips on each click even when the column changes.
void TestBrowse::titleClicksSortAndFlip() {
    TbaseRavloBrowse* list = openList("SELECT T.NAME AS WHO, T.CITY, T.A, T.B FROM BRWTEST T");
    Dataset* ds = list->BrowseDataset();
    auto firstText = [&](const char* f) { return ds->textAt(0, ds->fieldByName(f)); };

    QVERIFY(clickTitle(list, "WHO"));
    QCOMPARE(ListClicks::sortMark(list->BrowseGrid), 1);
    // WHO is an alias, so the statement sorts by its place in the select list.
    QCOMPARE(list->OrderByItem, QStringLiteral("1"));
    QVERIFY(qobject_cast<Query*>(ds)->sql().endsWith(" Order By 1"));
    QCOMPARE(firstText("WHO"), QStringLiteral("ADAMS"));
    QCOMPARE(list->StatusText(1), QStringLiteral("Sorted on: WHO"));

    QVERIFY(clickTitle(list, "CITY"));  // another column flips the direction
    QCOMPARE(ListClicks::sortMark(list->BrowseGrid), 2);
    QCOMPARE(list->OrderByItem, QStringLiteral("2 desc"));
    // The database compares character codes, where lower-case letters come after upper-case ones,
    // so "boston" is last in ascending order and first in descending.
    QCOMPARE(firstText("CITY"), QStringLiteral("boston"));
    QVERIFY(list->BrowseGrid->horizontalHeader()->isSortIndicatorShown());
    QCOMPARE(list->BrowseGrid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    QVERIFY(clickTitle(list, "CITY"));
    QCOMPARE(ListClicks::sortMark(list->BrowseGrid), 1);
    QCOMPARE(list->OrderByItem, QStringLiteral("2"));
    QCOMPARE(firstText("CITY"), QStringLiteral("Austin"));
    QCOMPARE(list->StatusText(0), QStringLiteral("5 Record(s) - 0 selected"));
}

void TestBrowse::headerClickWithoutSelectListItem() {
    // R.* gives fields that match no item of the select list: the statement
    // stays valid and the rows are sorted.
    TbaseRavloBrowse* list = openList("SELECT R.*, R.NAME AS WHO FROM BRWTEST R");
    Dataset* ds = list->BrowseDataset();
    QVERIFY(clickTitle(list, "CITY"));
    QCOMPARE(list->OrderByItem, QStringLiteral("CITY"));
    QVERIFY(ds->isActive());
    QCOMPARE(ds->textAt(0, ds->fieldByName("CITY")), QStringLiteral("Austin"));
    // NAME is sorted by its name, although the select list also holds R.NAME under the alias WHO.
    // It is the second click, hence the descending order with O'BRIEN on top.
    QVERIFY(clickTitle(list, "NAME"));
    QCOMPARE(list->OrderByItem, QStringLiteral("NAME desc"));
    QCOMPARE(ds->textAt(0, ds->fieldByName("NAME")), QStringLiteral("O'BRIEN"));
}

// There is no statement to rewrite here, so the rows are sorted in the table itself. They are
// appended as b, c, a, so neither expected order is there from the start.
void TestBrowse::memTableSort() {
    auto* list = new TbaseRavloBrowse(nullptr, true, true);
    m_windows << list;
    list->ShowDataset(
        [](QObject* owner) {
            auto* module = new QObject(owner);
            auto* t = new MemTable(module);
            t->setObjectName("mtNames");
            t->addField("NAME", ColumnType::Text, 10);
            t->open();
            for (const char* n : {"b", "c", "a"}) t->appendRecord({n});
            return module;
        },
        "mtNames");
    Dataset* ds = list->BrowseDataset();
    QVERIFY(clickTitle(list, "NAME"));
    QCOMPARE(ds->textAt(0, ds->field(0)), QStringLiteral("a"));
    QCOMPARE(ListClicks::sortMark(list->BrowseGrid), 1);
    QVERIFY(clickTitle(list, "NAME"));
    QCOMPARE(ds->textAt(0, ds->field(0)), QStringLiteral("c"));
    QCOMPARE(ListClicks::sortMark(list->BrowseGrid), 2);
}

void TestBrowse::editAndAddThroughDialog() {
    TbaseRavloBrowse* list = openList("select A, B, NAME from BRWTEST order by A, B");
    QStringList log;
    list->DialogClass = [&log](QWidget* owner) { return new QuietDialog(owner, &log); };
    // The third row in the order of A and B is (Y, 1), CLARK, the name both log entries must show.
    list->BrowseDataset()->setRecNo(3);
    // Selects a row other than the current one, so the check that the selection was cleared has
    // something to clear.
    list->BrowseGrid->selectRowNumber(0);
    list->acEdit->trigger();
    list->acAdd->trigger();
    // Mode 0 is edit and 1 is add. The add call comes with the dataset still on CLARK, after the
    // reopen that followed the edit.
    QCOMPARE(log, QStringList({"0:module:CLARK", "1:module:CLARK"}));
    // The list was reopened on the same row, the selection cleared.
    QCOMPARE(list->BrowseDataset()->recNo(), 3);
    QCOMPARE(list->BrowseGrid->selectedCount(), 0);
    // A double click in the title area opens nothing; the owner's handler wins.
    QHeaderView* titles = list->BrowseGrid->horizontalHeader();
    QTest::mouseDClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(titles->sectionViewportPosition(2) + 4, titles->height() / 2));
    QCOMPARE(log.size(), 2);
    int picked = 0;
    list->setOnRowDblClick([&] { ++picked; });
    Dataset* ds = list->BrowseDataset();
    QVERIFY(ds->locate("NAME", "CLARK"));
    // Record numbers start at 1 and grid rows at 0.
    QVERIFY(Controls::doubleClickRow(list->BrowseGrid, ds->recNo() - 1));
    QCOMPARE(picked, 1);
    QCOMPARE(log.size(), 2);
    QCOMPARE(list->GetFieldText("NAME"), QStringLiteral("CLARK"));
}

// With no DialogClass set, acAdd falls back on a general record dialog that builds one editor for
// each field according to its type.
void TestBrowse::addWithoutDialogUsesRecordView() {
    auto* list = new TbaseRavloBrowse(nullptr, true, true);
    m_windows << list;
    list->ShowDataset(
        [](QObject* owner) {
            auto* module = new QObject(owner);
            auto* t = new MemTable(module);
            t->setObjectName("mtVisits");
            t->addField("NAME", ColumnType::Text, 10);
            t->addField("NOTES", ColumnType::Memo);
            t->addField("SEEN", ColumnType::DateTime);
            t->addField("DONE", ColumnType::Boolean);
            t->open();
            return module;
        },
        "mtVisits");
    QStringList kinds;
    // Queued before the action is triggered, so it runs in the dialog's own event loop. If no such
    // dialog comes up, kinds stays empty and the comparison after the trigger fails.
    QTimer::singleShot(0, [&kinds] {
        auto* dlg = qobject_cast<TdlgRecordView*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        kinds << QString(dlg->findChild<QWidget*>("db_NAME")->metaObject()->className())
              << QString(dlg->findChild<QWidget*>("db_NOTES")->metaObject()->className())
              << QString(dlg->findChild<QWidget*>("db_SEEN")->metaObject()->className())
              << QString(dlg->findChild<QWidget*>("db_DONE")->metaObject()->className());
        QTest::keyClicks(dlg->findChild<QWidget*>("db_NAME"), "EVANS");
        QTest::keyClicks(dlg->findChild<QWidget*>("db_NOTES"), "two words");
        Gallery::check(dlg, "TdlgRecordView", QString());
        Gallery::checkChoices(dlg, "TdlgRecordView");
        dlg->findChild<QPushButton*>("btnOk")->click();
    });
    list->acAdd->trigger();
    QCOMPARE(kinds, QStringList({"DbEdit", "DbMemo", "DbDateEdit", "DbCheckBox"}));
    Dataset* ds = list->BrowseDataset();
    // The table started empty, so the one record is the one typed into the dialog.
    QCOMPARE(ds->recordCount(), 1);
    QCOMPARE(ds->value("NAME").toString(), QString("EVANS"));
    QCOMPARE(ds->value("NOTES").toString(), QString("two words"));
}

// In the order of A and B the rows are O'BRIEN Boston, ADAMS boston, CLARK Austin, BAKER Boston
// and DAVIS Chicago; the expected hits below follow from that.
void TestBrowse::locateAndFilter() {
    TbaseRavloBrowse* list = openList("select A, B, NAME, CITY from BRWTEST order by A, B");
    Dataset* ds = list->BrowseDataset();
    auto* locate = new TdlgLocate(list->BrowseGrid, "NAME", list);
    locate->show();
    NAMED(field, QComboBox, locate, "cbField");
    NAMED(value, QLineEdit, locate, "edValue");
    NAMED(first, QPushButton, locate, "btnFirst");
    NAMED(next, QPushButton, locate, "btnNext");
    NAMED(result, QLabel, locate, "lbResult");
    // Chooses the field, types the text and presses Find First (or Find
    // Next); true when the dialog found a row.
    auto find = [&](const QString& caption, const QString& text, bool fromNext) {
        if (field->currentText() != caption && !Controls::choose(field, field->findText(caption)))
            return false;
        Controls::typeInto(value, text);
        Controls::click(fromNext ? next : first);
        return result->text().isEmpty();
    };
    // The start of the text, without regard to case.
    QVERIFY(find("NAME", "cl", false));
    QCOMPARE(ds->value("NAME").toString(), QString("CLARK"));
    // A search without a hit must leave the cursor where it was.
    QVERIFY(!find("NAME", "zz", false));
    QCOMPARE(ds->value("NAME").toString(), QString("CLARK"));
    QVERIFY(find("CITY", "BOS", false));
    QCOMPARE(ds->value("NAME").toString(), QString("O'BRIEN"));
    // Find Next goes on from the current row: O'BRIEN, then ADAMS, then BAKER. After the last hit
    // it does not start again from the top.
    QVERIFY(find("CITY", "bos", true));
    QCOMPARE(ds->value("NAME").toString(), QString("ADAMS"));
    QVERIFY(find("CITY", "bos", true));
    QCOMPARE(ds->value("NAME").toString(), QString("BAKER"));
    QVERIFY(!find("CITY", "bos", true));
    QCOMPARE(ds->value("NAME").toString(), QString("BAKER"));

    // "%" stands for any run of characters; the whole text must match.
    TdlgFilter::ApplyFilter(ds, {{"CITY", "bos%"}});
    QCOMPARE(ds->recordCount(), 3);
    TdlgFilter::ApplyFilter(ds, {{"CITY", "bos"}});
    QCOMPARE(ds->recordCount(), 0);
    // All conditions have to hold. ADAMS and BAKER contain an "a" and live in Boston; O'BRIEN
    // lives there too but has no "a".
    TdlgFilter::ApplyFilter(ds, {{"NAME", "%a%"}, {"CITY", "boston"}});
    QCOMPARE(ds->recordCount(), 2);
    // An empty list of conditions removes the filter.
    TdlgFilter::ApplyFilter(ds, {});
    QCOMPARE(ds->recordCount(), 5);
    delete locate;
}

// A list's Search offers what the grid shows, by the column titles the user
// reads, sorted; a hidden column is not offered.
void TestBrowse::searchOffersShownFieldsByTitle() {
    TbaseRavloBrowse* list = openTitledList();
    QVERIFY(clickTitle(list, "CITY"));
    NAMED(search, QAction, list, "acSearch");
    const SearchOffer offer = OfferedBySearch(search);
    // Captions and names run in parallel, sorted by caption, so entry 1 is "Home town" for the
    // field CITY.
    QCOMPARE(offer.captions, QStringList({"Code", "Home town", "Person"}));
    QCOMPARE(offer.names, QStringList({"A", "CITY", "NAME"}));
    // The list's sort field is the one chosen.
    QCOMPARE(offer.current, QString("Home town"));
    // The review window's lists name the button alike.
    QCOMPARE(offer.nextButton, QString("Find Next"));
}

// A title of several lines is offered on one line, as it reads.
void TestBrowse::searchJoinsTitleLines_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("offered");
    QTest::newRow("words") << "Home\ntown"
                           << "Home town";
    QTest::newRow("blank before the break") << "Viol \nDscv"
                                            << "Viol Dscv";
    QTest::newRow("after a slash") << "Crit/\nAcute"
                                   << "Crit/Acute";
    QTest::newRow("after a hyphen") << "Non-\nRatable"
                                    << "Non-Ratable";
    QTest::newRow("slash inside a line") << "Dr/Veh \nin Viol"
                                         << "Dr/Veh in Viol";
    QTest::newRow("three lines") << "Primary\nState\nSection #"
                                 << "Primary State Section #";
}

void TestBrowse::searchJoinsTitleLines() {
    QFETCH(QString, title);
    // QTEST compares the value with the "offered" column of the current data row.
    QTEST(TdlgLocate::TitleOnOneLine(title), "offered");
}

// The Filter offers what Search offers: the columns the grid shows, by
// their titles; a field the list keeps out of sight is no filter.
void TestBrowse::filterOffersShownColumnsOnly() {
    TbaseRavloBrowse* list = openTitledList();
    QStringList captions, names;
    // Runs inside the filter dialog's event loop, reads what it offers and cancels it, which lets
    // the trigger below return.
    QTimer::singleShot(0, list, [&] {
        auto* dlg = qobject_cast<TdlgFilter*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        NAMED(values, QTableWidget, dlg, "tblValues");
        for (int r = 0; r < values->rowCount(); ++r) {
            captions << values->item(r, 0)->text();
            // The visible text is the title; the field name it stands for is kept in the item's
            // user data.
            names << values->item(r, 0)->data(Qt::UserRole).toString();
        }
        NAMED(cancel, QPushButton, dlg, "btnCancel");
        cancel->click();
    });
    Controls::trigger(list, "acFilter", __FILE__, __LINE__);
    QCOMPARE(captions, QStringList({"Code", "Home town", "Person"}));
    QCOMPARE(names, QStringList({"A", "CITY", "NAME"}));
}

void TestBrowse::columnMoveReordersFields() {
    TbaseRavloBrowse* list = openList("select A, B, NAME, CITY from BRWTEST order by A, B");
    list->HiddenFields = QStringList{"B"};
    QList<DbGridColumn> shown(3);
    shown[0].fieldName = "A";
    shown[1].fieldName = "NAME";
    shown[2].fieldName = "CITY";
    list->BrowseGrid->setGridColumns(shown);
    Dataset* ds = list->BrowseDataset();
    auto names = [ds] {
        QStringList out;
        for (const Field* f : ds->fields()) out << f->name();
        return out;
    };
    // CITY dragged to the front of the grid.
    list->BrowseGrid->horizontalHeader()->moveSection(2, 0);
    QCOMPARE(names(), QStringList({"CITY", "A", "B", "NAME"}));
    // A dragged behind NAME.
    list->BrowseGrid->horizontalHeader()->moveSection(1, 2);
    QCOMPARE(names(), QStringList({"CITY", "B", "NAME", "A"}));
    // The values stay with their fields, and a reopen keeps the order.
    list->RefreshData();
    QCOMPARE(names(), QStringList({"CITY", "B", "NAME", "A"}));
    QCOMPARE(ds->value("CITY").toString(), QString("Boston"));
    QCOMPARE(ds->field(0)->asString(), QString("Boston"));
}

// Execute() builds the list inside a modal dialog, so the checks and the double click run from a
// timer. The states are noted in variables and compared after the dialog has closed.
void TestBrowse::lookupDialogPicksRow() {
    Database* db = &m_t->db();
    QPointer<TbaseRavloLookupDialog> dlg = new TbaseRavloLookupDialog;
    m_windows << dlg.data();
    bool editHidden = false, rangeHidden = false;
    QTimer::singleShot(0, [&] {
        // The cast is valid because Execute() is called below with this very type.
        auto* list = static_cast<TbaseRavloBrowse*>(dlg->LookupBrowse);
        NAMED(separator, QAction, list, "btnSep5");
        NAMED(close, QAction, list, "acClose");
        editHidden = !list->acEdit->isVisible() && !separator->isVisible();
        rangeHidden = !list->acSelectRange->isVisible();
        QVERIFY(list->IsEmbedded());
        QVERIFY(!close->isVisible());
        // Sorted by NAME the rows are ADAMS, BAKER, CLARK, so row 2 is CLARK. The double click
        // picks the row and ends the dialog with mrOk.
        QVERIFY(Controls::doubleClickRow(list->BrowseGrid, 2));
    });
    const int result = dlg->Execute<TbaseRavloBrowse>(
        [db](TbaseRavloBrowse* b) {
            b->ShowWithDialog(
                nullptr,
                [db](QObject* owner) {
                    auto* m = new QObject(owner);
                    auto* q = new Query(*db, "select A, B, NAME from BRWTEST order by NAME", m);
                    q->setObjectName("qyPick");
                    return m;
                },
                "qyPick");
        },
        false, false);
    QCOMPARE(result, int(mrOk));
    QVERIFY(editHidden);
    QVERIFY(rangeHidden);
    // The dialog object still exists after Execute() returns, so the picked row can be read from
    // it.
    QCOMPARE(dlg->GetFieldText("NAME"), QStringLiteral("CLARK"));
}

void TestBrowse::deleteSeveralRows() {
    TbaseRavloBrowse* list = openList("select A, B, NAME from BRWTEST order by A, B");
    list->DeleteTable = "BRWTEST";
    list->KeyFields = QStringList{"A", "B"};
    QStringList asked;
    list->AskUser = [&](const QString& text, bool) {
        asked << text;
        return true;
    };
    // (X,1) and (Y,2): their own rows go, not (X,2) or (Y,1); a quote in a
    // value is only data.
    list->BrowseGrid->selectRowNumber(0);
    list->BrowseGrid->selectRowNumber(3);
    // The values come in row order as a list ready for an SQL IN, with the quote in O'BRIEN
    // doubled.
    QCOMPARE(list->GetSelectedInList("NAME", true, false), QStringLiteral("('O''BRIEN','BAKER')"));
    list->acDelete->trigger();
    QCOMPARE(asked, QStringList{"Delete the selected records?"});
    // Had the keys been matched column by column, A in (X, Y) and B in (1, 2) would also have
    // removed (X, 2) and (Y, 1). Just these two and (Z, 1) must remain.
    const auto rest = m_t->db().rows("select A, B from BRWTEST order by A, B");
    QCOMPARE(rest.size(), 3);
    QCOMPARE(rest[0], (QVariantList{"X", 2}));
    QCOMPARE(rest[1], (QVariantList{"Y", 1}));
    QCOMPARE(rest[2], (QVariantList{"Z", 1}));
    QCOMPARE(list->StatusText(0), QStringLiteral("3 Record(s) - 0 selected"));

    // A failing statement leaves every row.
    list->DeleteTable = "NO_SUCH_TABLE";
    list->acSelectAll->trigger();
    QString error;
    // Receives the error as text, so the test can see that one was reported.
    FieldLink::setErrorHandler([&](QWidget*, const RavloError& e) { error = e.message(); });
    list->acDelete->trigger();
    // The handler refers to a local variable and must not stay installed once this test has
    // returned.
    FieldLink::setErrorHandler({});
    QVERIFY(!error.isEmpty());
    QCOMPARE(m_t->db().value("select count(*) from BRWTEST").toInt(), 3);
}

void TestBrowse::deleteRefusals() {
    TbaseRavloBrowse* list = openList("select A, B, NAME from BRWTEST");
    list->DeleteTable = "BRWTEST";
    list->KeyFields = QStringList{"A", "B"};
    QStringList asked;
    list->AskUser = [&](const QString& text, bool withCancel) {
        // The added question mark shows that the question offered Cancel. That is why the second
        // expected text ends in two, one of them its own.
        asked << text + (withCancel ? "?" : "");
        return false;  // Cancel
    };
    list->acDelete->trigger();
    list->BrowseGrid->selectRowNumber(1);
    list->acDelete->trigger();
    QCOMPARE(asked, QStringList({"Nothing selected to delete.", "Delete the selected records??"}));
    QCOMPARE(m_t->db().value("select count(*) from BRWTEST").toInt(), 5);
    // Without key fields the rows cannot be identified, so nothing is asked and nothing deleted,
    // although a row is still selected.
    list->KeyFields.clear();
    asked.clear();
    list->acDelete->trigger();
    QVERIFY(asked.isEmpty());
    QCOMPARE(m_t->db().value("select count(*) from BRWTEST").toInt(), 5);
}

void TestBrowse::selectRange() {
    TbaseRavloBrowse* list = openList("select A, B, NAME, CITY from BRWTEST order by CITY, A, B");
    Dataset* ds = list->BrowseDataset();
    // The statement has an order of its own, but the range needs a field chosen by a title click,
    // and there is none yet.
    list->acSelectRange->trigger();  // no sort field: nothing
    QCOMPARE(list->BrowseGrid->selectedCount(), 0);
    QVERIFY(clickTitle(list, "CITY"));
    // Rows: Austin, Boston, Boston, Chicago, boston. A click on the second
    // row takes its city as the range value.
    TwwDBgridEx* grid = list->BrowseGrid;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->model()->index(1, 0)).center());
    QCOMPARE(ds->recNo(), 2);
    QCOMPARE(list->StatusText(2), QStringLiteral("Range Value: Boston"));
    list->acSelectRange->trigger();
    // The range compares without regard to case, so it takes "boston" in the last row as well and
    // skips Chicago between them. The current record does not move.
    QCOMPARE(list->BrowseGrid->selectedRowNumbers(), QList<int>({1, 2, 4}));
    QCOMPARE(ds->recNo(), 2);
    QStringList cities;
    // The result counts the three selected rows, while the list holds each distinct spelling once.
    // The selection is cleared by the call.
    QCOMPARE(list->GetSelectedValues("CITY", cities, true), 3);
    QCOMPARE(cities, QStringList({"Boston", "boston"}));
    QCOMPARE(list->BrowseGrid->selectedCount(), 0);
}

void TestBrowse::uniqueNameAndCloseMessage() {
    Receiver receiver;
    // Used by both lists below; each call builds a new module with a query of its own.
    auto module = [this](QObject* owner) {
        auto* m = new QObject(owner);
        auto* q = new Query(m_t->db(), "select A, B from BRWTEST", m);
        q->setObjectName("qyList");
        return m;
    };
    QPointer<TbaseRavloBrowse> a = new TbaseRavloBrowse(nullptr, true, true);
    a->setWindowTitle("Documents");
    a->ShowForMainWindow(nullptr, module, "qyList", &receiver);
    QCOMPARE(a->objectName(), QStringLiteral("brwDocuments"));
    QPointer<TbaseRavloBrowse> b = new TbaseRavloBrowse(nullptr, true, true);
    b->setWindowTitle("Documents");
    b->ShowDataset(module, "qyList");
    // The first list is still open under the plain name, so the second gets a suffix. Without it
    // both would write their settings to the same ini section.
    QVERIFY(b->objectName().startsWith("brwDocuments_"));
    const QString bName = b->objectName();

    b->close();  // another name: no message
    // Posted events wait for an event loop, which is not running here, so they are delivered by
    // hand.
    QCoreApplication::sendPostedEvents(&receiver);
    QVERIFY(receiver.got.isEmpty());
    a->close();
    QCoreApplication::sendPostedEvents(&receiver);
    QCOMPARE(receiver.got, (QList<QPair<int, int>>{{1124, 5}}));
    // Deferred deletion likewise needs an event loop or this explicit request; without it both
    // pointers would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!a && !b);
    // Each list kept its place under its own name.
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    QVERIFY(ini.valueExists("brwDocuments", "Width"));
    QVERIFY(ini.valueExists(bName, "Width"));
}

void TestBrowse::closeSavesLayout() {
    const QString iniPath = ProgramFolder::file("Ravlo.ini");
    {
        IniFile ini(iniPath);
        ini.writeInteger("brwLayoutTest_Columns", "NAME", 150);
        ini.writeInteger("brwLayoutTest_Columns", "A", 0);
        ini.writeBool("Autosize", "brwLayoutTest", false);
    }
    QPointer<TbaseRavloBrowse> list = openList("select A, B, NAME from BRWTEST", "Layout Test");
    QCOMPARE(list->objectName(), QStringLiteral("brwLayoutTest"));
    QCOMPARE(list->BrowseGrid->ProportionalColumns(), false);
    const QList<DbGridColumn> cols = list->BrowseGrid->gridColumns();
    // B is in the query but not among the stored columns, so it is not shown.
    QCOMPARE(cols.size(), 2);
    QCOMPARE(list->BrowseGrid->GetColumnWidth("NAME"), 150);
    QCOMPARE(list->BrowseGrid->GetColumnWidth("A"), 10);
    // The new width exists only in the grid until the list closes, so the reopen must not reload
    // the 150 from the file.
    list->BrowseGrid->SetColumnWidth("NAME", 90);
    list->RefreshData();  // a reopen keeps the widths
    QCOMPARE(list->BrowseGrid->GetColumnWidth("NAME"), 90);
    NAMED(tools, TBrowseToolBar, list, "EditToolbar");
    tools->setShowCaptions(false);
    list->close();
    IniFile ini(iniPath);
    // Closing writes the widths as shown: the changed 90, and for A the 10 that replaced the
    // stored 0.
    QCOMPARE(ini.values("brwLayoutTest_Columns"),
             (QList<QPair<QString, QString>>{{"NAME", "90"}, {"A", "10"}}));
    QCOMPARE(ini.readString("Autosize", "brwLayoutTest"), QStringLiteral("0"));
    QCOMPARE(ini.readString("brwLayoutTest", "ShowCaptions"), QStringLiteral("0"));
    QVERIFY(ini.valueExists("brwLayoutTest", "Width"));
}

void TestBrowse::printExport() {
    // The caption holds characters with a meaning in HTML, to show that they are escaped in the
    // page title.
    TbaseRavloBrowse* list = openList("select NAME, CITY from BRWTEST order by NAME", "People <&>");
    const QString file = m_t->folder() + "/export.htm";
    WriteBrowseHtml(file, list->windowTitle(), *list->BrowseDataset(),
                    list->BrowseGrid->gridColumns());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    QVERIFY(html.contains("<title>People &lt;&amp;&gt;</title>"));
    QVERIFY(html.contains("<th>NAME</th><th>CITY</th>"));
    QVERIFY(html.contains("<td>O'BRIEN</td><td>Boston</td>"));
    // One heading row and five data rows.
    QCOMPARE(html.count("<tr>"), 6);
    QCOMPARE(TbaseRavloBrowse::BrowseReportFile(), m_t->folder() + "/browsereport.htm");

    // The preview shows the file and prints it page by page.
    QPointer<TdlgHtmlPrint> preview = new TdlgHtmlPrint(list);
    preview->LoadFile(file);
    NAMED(shown, QTextBrowser, preview.data(), "WebBrowser");
    QVERIFY(shown->toPlainText().contains("O'BRIEN"));
    Gallery::check(preview, "ravlo_preview", QString());
    PrintJob job;
    job.file = m_t->folder() + "/preview.pdf";
    // Asks for A4 on purpose: the finished file must still come out in Letter size.
    job.paper.size = QPageSize(QPageSize::A4);
    preview->PrintTo(job);
    // A rough check that pages were written, not just an empty file.
    QVERIFY(QFileInfo(m_t->folder() + "/preview.pdf").size() > 1000);
    // On US Letter, whatever paper the printer starts with.
    QProcess info;
    // Reads the page size back with the external pdfinfo tool, which must be installed. It reports
    // points, 72 to the inch, so 8.5 x 11 inches appear as 612 x 792.
    info.start("pdfinfo", {m_t->folder() + "/preview.pdf"});
    QVERIFY(info.waitForFinished(30000));
    const QString pages = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(pages.contains("612 x 792"), qPrintable(pages));
    // A printer that cannot print it is said, and the preview stays.
    PrintJob nowhere;
    // The folder does not exist, so the file cannot be created and PrintTo() has to throw instead
    // of returning quietly.
    nowhere.file = m_t->folder() + "/no/such/dir/preview.pdf";
    QVERIFY_THROWS_EXCEPTION(RavloError, preview->PrintTo(nowhere));
    delete preview.data();
    QVERIFY_THROWS_EXCEPTION(RavloError, WriteBrowseHtml(m_t->folder() + "/no/such/dir/x.htm", "x",
                                                         *list->BrowseDataset(), {}));
}

void TestBrowse::grabWindow() {
    TbaseRavloBrowse* list = openList("select A, B, NAME, CITY from BRWTEST", "Locations");
    list->resize(700, 300);
    QVERIFY(clickTitle(list, "NAME"));
    list->BrowseGrid->selectRowNumber(1);
    list->BrowseGrid->selectRowNumber(2);
    Gallery::check(list, "ravlo_browse", QString());
    TbaseRavloBrowse* empty = openList("select A, B from BRWTEST where B < 0", "Empty");
    empty->resize(500, 250);
    Gallery::check(empty, "ravlo_browse_empty", QString());
    // A failed check inside Gallery::check() can only return from that function, so the test has
    // to look for it here before going on.
    if (QTest::currentTestFailed())
        return;

    // As an MDI child of the main window's area, with captions on the buttons.
    QMdiArea area;
    area.resize(1000, 360);
    // Lists opened while this is set become children of the area. The setting is static and the
    // area is local, so it is taken back right after the list below is opened.
    TbaseMdiChildForm::setMdiArea(&area);
    area.show();
    {
        IniFile ini(ProgramFolder::file("Ravlo.ini"));
        ini.writeBool("brwCountries", "ShowCaptions", true);
    }
    TbaseRavloBrowse* child = openList("select A, NAME, CITY from BRWTEST", "Countries");
    TbaseMdiChildForm::setMdiArea(nullptr);
    // The area owns this child and deletes it at the end of the function; the guarded pointer in
    // m_windows is null by the time cleanup() runs.
    QVERIFY(child->subWindow());
    NAMED(childTools, TBrowseToolBar, child, "EditToolbar");
    QVERIFY(childTools->ShowCaptions());
    Gallery::check(&area, "ravlo_browse_mdi", QString());
}

// Supplies main() with a QApplication and runs the slots. The include after it is needed because a
// Q_OBJECT class defined in a .cpp file gets its meta-object code from moc only this way.
QTEST_MAIN(TestBrowse)
#include "tst_browse.moc"
