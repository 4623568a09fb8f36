/*
 * Checks windows that can live as MDI children, run modally or sit inside another window, along
 * with the part windows and the lookup dialog built on them. init sets up a database and a visible
 * main window and registers its area and Window menu with the form classes before a test makes a
 * window. Each test then shows, embeds or closes windows and looks at geometry, menu entries,
 * Ravlo.ini or the stored rows. Calls that block in a modal run are driven by a timer started just
 * before them.
 */
#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

#include "TestDb.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseMdiChildForm.h"
#include "app/forms/TbasePartForm.h"
#include "app/forms/TbaseRavloLookupDialog.h"
#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"

class TestMdiChild : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mdiChildState_data();
    void mdiChildState();
    void placementSavedAndRestored();
    void modalWindowPlacement();
    void windowMenuEntries();
    void windowMenuShowsAmpersands();
    void embedIn();
    void partSaveData();
    void partSaveDataFailingPost();
    void findPartComponent_data();
    void findPartComponent();
    void lookupDialog_data();
    void lookupDialog();

private:
    std::unique_ptr<TestDb> m_t;
    // Owns the area and the menu that the next two pointers refer to, so those are valid only from
    // init until cleanup resets this one.
    std::unique_ptr<QMainWindow> m_main;
    QMdiArea* m_area = nullptr;
    QMenu* m_menu = nullptr;
};

namespace {

// The small window classes below make their tables in their constructors, which take no database;
// they get it from here. It is set in init and null between tests.
Database* g_db = nullptr;

class Child : public TbaseMdiChildForm {
public:
    // Windows of this class are made with new and not deleted by the tests: they go away after
    // closing, or together with the window that contains them.
    Child(const QString& caption, bool asMdiChild, bool useMaximized = true)
        : TbaseMdiChildForm(nullptr, asMdiChild, useMaximized) {
        setWindowTitle(caption);
    }
};

// A part window with two tables and one bound edit.
class Part : public TbasePartForm {
public:
    // Creates the tables but leaves them closed until OpenPartData. tblA is made before tblB, and
    // PartDataSets is expected to list them in that order. The object names are what
    // FindPartComponent searches for.
    explicit Part(QWidget* owner = nullptr) : TbasePartForm(owner) {
        setWindowTitle("Part");
        tblA = new Table(*g_db, "DLGTEST", this);
        tblA->setObjectName("tblA");
        tblA->setIndexFieldNames("ID");
        tblB = new Table(*g_db, "DLGTEST", this);
        tblB->setObjectName("tblB");
        // Only tblA is bound to a control. tblB shows that saving covers datasets that no control
        // displays.
        source = new DataSource(tblA, this);
        source->setObjectName("dsA");
        edName = new DbEdit(this);
        edName->setObjectName("edName");
        edName->setDataSource(source);
        edName->setDataField("NAME");
    }
    void OpenPartData() override {
        tblA->open();
        tblB->open();
    }
    Table* tblA;
    Table* tblB;
    DataSource* source;
    DbEdit* edName;
};

// The smallest list a lookup dialog can embed.
class FakeList : public TbaseMdiChildForm, public TLookupList {
public:
    // The lookup dialog makes the list itself from the type given to Execute, so the test can't
    // pass a table in; it opens the one made here through the function it hands over.
    FakeList(QWidget* owner, bool asMdiChild, bool useMaximized)
        : TbaseMdiChildForm(owner, asMdiChild, useMaximized) {
        setWindowTitle("Drivers");
        table = new Table(*g_db, "DLGTEST", this);
        table->setIndexFieldNames("ID");
        auto* source = new DataSource(table, this);
        grid = new DbGrid(this);
        grid->setObjectName("BrowseGrid");
        // Starts with multiple selection, so the test can see the dialog switch the grid to single
        // selection when it doesn't allow more.
        grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grid->setDataSource(source);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        // The actions do nothing when triggered. They exist so that the dialog can hide some of
        // them and the test can find them by name.
        for (const char* name : {"acEdit", "acAdd", "acDelete", "btnSep5", "acSelectAll",
                                 "acSelectRange", "acUnselectAll", "btnSep1"}) {
            auto* a = new QAction(QString::fromLatin1(name), this);
            a->setObjectName(QString::fromLatin1(name));
            addAction(a);
        }
        // The handler arrives after construction, and calling an empty std::function throws, so it
        // is tested first.
        connect(grid, &DbGrid::rowDoubleClicked, this, [this] {
            if (m_dblClick)
                m_dblClick();
        });
    }
    void setOnRowDblClick(std::function<void()> handler) override {
        m_dblClick = std::move(handler);
    }
    // Answers from the table's current row, which is the row the user picked last.
    QString GetFieldText(const QString& fieldName) override {
        return table->fieldByName(fieldName)->asString();
    }
    Table* table;
    DbGrid* grid;

private:
    std::function<void()> m_dblClick;
};

// Finds the file through the program folder that init sets, so each test has its own Ravlo.ini in
// the folder of its database.
IniFile ini() {
    return IniFile(ProgramFolder::file("Ravlo.ini"));
}

}  // namespace

void TestMdiChild::init() {
    m_t = std::make_unique<TestDb>();
    ProgramFolder::setPath(m_t->folder());
    g_db = AppDatabase = &m_t->db();
    m_t->db().execute("CREATE TABLE DLGTEST (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
    m_t->db().commit();
    m_t->db().execute("INSERT INTO DLGTEST (ID, NAME) VALUES (1, 'Alpha')");
    m_t->db().execute("INSERT INTO DLGTEST (ID, NAME) VALUES (2, 'O''Brien')");
    m_t->db().commit();

    m_main = std::make_unique<QMainWindow>();
    // setCentralWidget hands the area over to the main window, which deletes it later.
    m_area = new QMdiArea;
    m_main->setCentralWidget(m_area);
    m_menu = m_main->menuBar()->addMenu("Window");
    m_main->setGeometry(100, 100, 800, 600);
    m_main->show();
    // These three settings are static and shared by all forms, so they have to be made before the
    // first window is created.
    TbaseForm::setMainForm(m_main.get());
    TbaseMdiChildForm::setMdiArea(m_area);
    TbaseMdiChildForm::setWindowMenu(m_menu);
}

// The main window goes first and takes along any child still open in its area, such as the outer
// window of embedIn, while the database their datasets may use still exists. Only then is the
// database dropped.
void TestMdiChild::cleanup() {
    m_main.reset();
    TbaseForm::setMainForm(nullptr);
    AppDatabase = g_db = nullptr;
    m_t.reset();
}

void TestMdiChild::mdiChildState_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("maximized");
    // A null string means that nothing is written to the file, so the constructor's default,
    // maximized, decides. A stored "0" overrides it.
    QTest::newRow("no section") << QString() << true;
    QTest::newRow("stored maximized") << "1" << true;
    QTest::newRow("stored normal") << "0" << false;
}

void TestMdiChild::mdiChildState() {
    QFETCH(bool, maximized);
    QFETCH(QString, stored);
    // Has to be written before the window is made and shown. The section is named after the
    // window's caption.
    if (!stored.isNull())
        ini().writeString("Reviews", "Maximized", stored);
    auto* w = new Child("Reviews", true);
    QVERIFY(w->subWindow());
    QCOMPARE(w->PlacementSection(), QString("Reviews"));
    w->ShowForm();
    QCOMPARE(w->subWindow()->isMaximized(), maximized);
    QCOMPARE(m_area->subWindowList().size(), 1);
    w->close();
}

void TestMdiChild::placementSavedAndRestored() {
    auto* w = new Child("Drivers", true, false);
    // With a viewport 790 wide and a main window frame 630 high, the default placement is 785 by
    // 550 in the upper left corner.
    w->ShowForm();
    // No section: the defaults fill the main window's client area.
    QCOMPARE(w->subWindow()->geometry(),
             QRect(0, 0, m_area->viewport()->width() - 5, m_main->frameGeometry().height() - 80));
    w->subWindow()->setGeometry(10, 20, 300, 200);
    w->setWindowTitle("Drivers (3)");  // the placement stays under the first caption
    w->SavePlacement();
    // The count in the changed caption must not open a section of its own, or the next "Drivers"
    // window would not find its placement.
    QVERIFY(!ini().sectionExists("Drivers (3)"));
    w->close();
    // The frame may leave the area only once events are processed. Waiting for it ensures that the
    // second window starts in an empty area.
    QTRY_VERIFY(m_area->subWindowList().isEmpty());

    auto* again = new Child("Drivers", true, false);
    again->ShowForm();
    QCOMPARE(again->subWindow()->geometry(), QRect(10, 20, 300, 200));
    again->close();
}

// A window that isn't an MDI child runs modally, so ShowForm blocks here. The timer notes geometry
// and modality during the run and then closes the window, which lets ShowForm return.
void TestMdiChild::modalWindowPlacement() {
    QPointer<Child> w = new Child("Notes", false);
    QRect seen;
    bool modal = false;
    QTimer::singleShot(0, this, [&] {
        seen = w->geometry();
        modal = QApplication::activeModalWidget() == w || w->isModalRunning();
        w->close();
    });
    w->ShowForm();
    QVERIFY(modal);
    const QRect main = m_main->frameGeometry();
    // If the frame were exactly 800 by 600 at 100, 100, the window would be at 106, 144 and
    // measure 788 by 551. The sums use the real frame, because title bar and borders differ
    // between systems.
    QCOMPARE(seen, QRect(main.left() + 6, main.top() + 44, main.width() - 12, main.height() - 49));
    QTRY_VERIFY(!w);  // freed once its modal run ended
}

void TestMdiChild::windowMenuEntries() {
    auto* a = new Child("First", true);
    auto* b = new Child("Second", true);
    a->ShowForm();
    b->ShowForm();
    QCOMPARE(m_menu->actions().size(), 2);
    QCOMPARE(m_menu->actions().at(0)->text(), QString("First"));
    // The window shown last is the active one, and only its entry is checked.
    QVERIFY(b->WindowItem()->isChecked());
    QVERIFY(!a->WindowItem()->isChecked());
    // The check mark has to follow the active window in both directions: activating a window in
    // the area moves the mark, and choosing an entry in the menu activates its window.
    m_area->setActiveSubWindow(a->subWindow());
    QVERIFY(a->WindowItem()->isChecked());
    QVERIFY(!b->WindowItem()->isChecked());
    b->WindowItem()->trigger();
    QCOMPARE(m_area->activeSubWindow(), b->subWindow());
    QVERIFY(b->WindowItem()->isChecked());
    // One window is closed through its frame and the other through the form itself; either way its
    // entry has to leave the menu.
    a->subWindow()->close();
    QCOMPARE(m_menu->actions().size(), 1);
    QCOMPARE(m_menu->actions().at(0)->text(), QString("Second"));
    b->close();
    QTRY_VERIFY(m_menu->actions().isEmpty());
}

// A carrier named with "&" keeps it in the Window menu, also when the
// caption changes after the entry was made.
void TestMdiChild::windowMenuShowsAmpersands() {
    auto* w = new Child("TRUCKING & SONS", true);
    w->ShowForm();
    // Qt derives iconText from the entry's text by removing its menu marks, so a doubled "&&"
    // comes out as one "&", and a single one would vanish.
    QCOMPARE(w->WindowItem()->iconText(), QString("TRUCKING & SONS"));
    // A single "&" would make the character after it a shortcut. No mnemonic therefore means that
    // the sign was doubled.
    QVERIFY(QKeySequence::mnemonic(w->WindowItem()->text()).isEmpty());
    w->setWindowTitle("K & L HAULING - Compliance Review");
    QCOMPARE(w->WindowItem()->iconText(), QString("K & L HAULING - Compliance Review"));
    QVERIFY(QKeySequence::mnemonic(w->WindowItem()->text()).isEmpty());
    w->close();
}

void TestMdiChild::embedIn() {
    // Becomes the parent of the embedded window and so deletes it at the end of the test; no close
    // is needed.
    QWidget host;
    host.resize(400, 300);
    host.show();
    auto* w = new Child("Inside", false);
    w->EmbedIn(&host);
    w->ShowForm();  // nothing for an embedded window
    QVERIFY(w->IsEmbedded());
    QCOMPARE(w->parentWidget(), &host);
    QVERIFY(!w->isWindow());
    QVERIFY(w->isVisible());
    // An embedded window is no window of its own, so it gets no entry in the Window menu.
    QVERIFY(!w->WindowItem());
    // The size follows the host once events are processed, hence the repeated comparison.
    QTRY_COMPARE(w->geometry(), host.rect());

    // A window made as an MDI child and then embedded in a maximised child
    // (a worksheet's lists) leaves its frame at once: the frame neither
    // stays in the area nor watches the window, whose showing it would
    // otherwise answer by activating itself, over and over.
    auto* outer = new Child("Outer", true);
    outer->ShowForm();
    QVERIFY(outer->subWindow()->isMaximized());
    auto* list = new Child("List", true);
    // Kept from before the embedding, because the list gives up its frame there. The frame is
    // examined right after EmbedIn, before control returns to the event loop.
    QMdiSubWindow* frame = list->subWindow();
    QVERIFY(frame);
    list->EmbedIn(outer);
    QVERIFY(!m_area->subWindowList().contains(frame));
    QVERIFY(!frame->widget());
    QVERIFY(list->isVisible());
    QCOMPARE(m_area->activeSubWindow(), outer->subWindow());
}

void TestMdiChild::partSaveData() {
    Part part;
    part.setAttribute(Qt::WA_DeleteOnClose, false);
    // The datasets are found while still closed, so the list doesn't depend on OpenPartData having
    // run.
    QCOMPARE(part.PartDataSets(), (QList<Dataset*>{part.tblA, part.tblB}));
    part.OpenPartData();
    part.show();
    part.edName->setFocus();
    part.edName->selectAll();
    QTest::keyClicks(part.edName, "Edited");
    // The focus is still in edName, so SaveData itself has to move the typed text into the field
    // before it posts. The argument true asks for the tables to be open afterwards.
    part.SaveData(true);
    QVERIFY(part.tblA->isActive() && part.tblB->isActive());
    // If saving disables the controls for a while, it must enable them again, or edName would stop
    // following the table.
    QVERIFY(!part.tblA->controlsDisabled());
    QCOMPARE(part.tblA->fieldByName("NAME")->asString(), QString("Edited"));
    QCOMPARE(part.edName->text(), QString("Edited"));
    // A second attachment sees only committed work, so finding "Edited" there proves the commit
    // and not just the post.
    auto other = m_t->attachAgain();
    QCOMPARE(other->value("select NAME from DLGTEST where ID = 1").toString(), QString("Edited"));
    other.reset();
    QVERIFY(part.SaveAndValidate());
    QVERIFY(part.SaveAndValidateQuietly());
    QVERIFY(part.tblA->isActive());
    // With false the same call leaves both tables closed.
    part.SaveData(false);
    QVERIFY(!part.tblA->isActive());
    QVERIFY(!part.tblB->isActive());
}

// Two changes are pending: a valid one in tblA and a row in tblB whose ID 1 is taken. The failure
// of the second must not let the first be committed by itself, so another attachment still reads
// "Alpha".
void TestMdiChild::partSaveDataFailingPost() {
    Part part;
    part.setAttribute(Qt::WA_DeleteOnClose, false);
    part.OpenPartData();
    part.tblB->append();
    part.tblB->fieldByName("ID")->setValue(1);  // taken
    part.tblA->edit();
    part.tblA->fieldByName("NAME")->setValue("Unsaved");
    QVERIFY_THROWS_EXCEPTION(RavloError, part.SaveData(true));
    // Nothing was committed or closed over the failure.
    QVERIFY(part.tblA->isActive() && part.tblB->isActive());
    QCOMPARE(part.tblB->state(), Dataset::State::Insert);
    auto other = m_t->attachAgain();
    QCOMPARE(other->value("select NAME from DLGTEST where ID = 1").toString(), QString("Alpha"));
}

void TestMdiChild::findPartComponent_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("control") << "edName" << true;
    QTest::newRow("dataset") << "tblB" << true;
    QTest::newRow("data source") << "dsA" << true;
    // Part creates no object of this name; it comes with the base class.
    QTest::newRow("focus edit") << "edToggleFocus" << true;
    QTest::newRow("unknown") << "edNothing" << false;
    // Objects without a name have an empty one, so an empty search must be turned down and not
    // match one of them.
    QTest::newRow("empty") << "" << false;
}

void TestMdiChild::findPartComponent() {
    QFETCH(bool, found);
    QFETCH(QString, name);
    Part part;
    part.setAttribute(Qt::WA_DeleteOnClose, false);
    QObject* c = part.FindPartComponent(name);
    QCOMPARE(c != nullptr, found);
    if (c)
        QCOMPARE(c->objectName(), name);
}

// The rows pair opposite settings with opposite endings: nothing allowed and a row picked, or
// everything allowed and the dialog cancelled.
void TestMdiChild::lookupDialog_data() {
    QTest::addColumn<bool>("allowMultiSelect");
    QTest::addColumn<bool>("allowEdit");
    QTest::addColumn<bool>("pick");  // double click on the second row, else Esc
    QTest::addColumn<int>("expected");
    QTest::newRow("double click picks the row") << false << false << true << int(mrOk);
    QTest::newRow("Esc cancels") << true << true << false << int(mrCancel);
}

void TestMdiChild::lookupDialog() {
    QFETCH(int, expected);
    QFETCH(bool, allowMultiSelect);
    QFETCH(bool, allowEdit);
    QFETCH(bool, pick);
    auto* dlg = new TbaseRavloLookupDialog(m_main.get());
    dlg->setWindowTitle("Select Driver");
    bool itemsAsAsked = false;
    QTimer::singleShot(0, this, [&] {
        // The cast holds because Execute below is given FakeList as the type to create. The list
        // exists only once Execute runs, so it is fetched inside the timer.
        auto* list = static_cast<FakeList*>(dlg->LookupBrowse);
        // The result is kept in a flag and tested after the run: a failing QVERIFY in here would
        // leave only the lambda and keep the dialog waiting.
        itemsAsAsked = list->parentWidget() == dlg->findChild<QWidget*>("BrowsePanel") &&
                       list->findChild<QAction*>("acEdit")->isVisible() == allowEdit &&
                       list->findChild<QAction*>("btnSep5")->isVisible() == allowEdit &&
                       list->findChild<QAction*>("acSelectAll")->isVisible() == allowMultiSelect &&
                       (list->grid->selectionMode() == QAbstractItemView::SingleSelection) ==
                           !allowMultiSelect;
        if (pick) {
            // Row 1 counts from zero, so in ID order this is O'Brien, and column 1 is NAME.
            const QRect cell = list->grid->visualRect(list->grid->model()->index(1, 1));
            // The single click comes first, as with a real mouse, and makes the row current; the
            // double click then accepts it.
            QTest::mouseClick(list->grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(list->grid->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            QTest::keyClick(dlg, Qt::Key_Escape);
        }
    });
    // The function given to Execute opens the table of the newly made list, and the call returns
    // only when the dialog is done.
    const int result =
        dlg->Execute<FakeList>([](FakeList* l) { l->table->open(); }, allowMultiSelect, allowEdit);
    QVERIFY(itemsAsAsked);
    QCOMPARE(result, expected);
    QCOMPARE(dlg->modalResult(), result);
    QVERIFY(!dlg->isVisible());
    // The picked row is read after the dialog has closed, so the list has to outlive the run. That
    // is why the dialog is deleted only after this.
    if (pick)
        QCOMPARE(dlg->GetFieldText("NAME"), QString("O'Brien"));
    delete dlg;
}

QTEST_MAIN(TestMdiChild)
#include "tst_mdichild.moc"
