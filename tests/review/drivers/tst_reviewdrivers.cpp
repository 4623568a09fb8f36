/*
 * Drives the driver list, its actions and the driver dialog against a sample database and checks
 * what ends up stored, shown or told to the user. Before each case init builds a new fixture and
 * data module and sets the global review key; cleanup closes the list first and then takes the two
 * down in reverse order. Questions, messages and program starts go through replaceable callbacks,
 * so nothing blocks and their texts collect in m_messages. Stored results are read back with SQL,
 * not from the windows, so that a value merely displayed does not pass for a saved one.
 */
#include <QTest>

#include <QMdiArea>

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QWindow>

#include "AppDataModule.h"
#include "Controls.h"
#include "FieldsNet.h"
#include "Gallery.h"
#include "ReviewFixture.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/RavloGlobals.h"
#include "app/dialogs/TdlgErrorMsg.h"
#include "app/shell/TApplicationOptions.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "review/drivers/TCheckMarkDelegate.h"
#include "review/drivers/TbrwDrivers.h"
#include "review/drivers/TdlgDrivers.h"
#include "review/drivers/TdmDrgWks.h"

namespace {
const QString kDriversRev = QStringLiteral("ZZ0000-03201");

// The flag column's mark drawn as a text in its box, centred and a pixel
// below the cell's top, over the cell drawn by the style without its text.
class MarkAsText : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints in two layers: first the style draws the cell without text, which keeps background
    // and selection, then the mark goes on top. It is the yardstick for TCheckMarkDelegate in
    // flagMarksLookAsDrawnText, so a change here changes what that test demands.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The comparison grids have two columns, the name at 0 and the flag at 1.
        if (index.column() != 1) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // initStyleOption has just put the cell's value into the option. Without clearing it the
        // style would draw the letter "T" beneath the mark.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        // Trimming lets " T" count as "T".
        const QString value = index.data().toString().trimmed();
        if (value != "T" && value != "1")
            return;
        const QString mark(QChar(0x2714));
        QFont font("DejaVu Sans");
        // A size in pixels keeps the mark the same height whatever the screen's resolution.
        font.setPixelSize(14);
        const int width = QFontMetrics(font).horizontalAdvance(mark);
        painter->save();
        painter->setFont(font);
        painter->setPen(Qt::black);
        // Centring uses both edges of the box: from 100 to 139 with a mark 12 wide, the text
        // starts at (100 + 139 - 12) / 2 = 113. In a box narrower than the mark the start falls
        // left of the box. The height is one less because the top is one lower, so the bottom edge
        // stays where it was.
        const QRect r = option.rect;
        painter->drawText(
            QRect((r.left() + r.right() - width) / 2, r.top() + 1, width + 2, r.height() - 1),
            Qt::AlignLeft | Qt::AlignTop, mark);
        painter->restore();
    }
};
}  // namespace

// The review's driver list and driver dialog on the shared sample reviews.
class TestReviewDrivers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addToWorksheetTouchesOnlySelectedDrivers();
    void addToWorksheetMeetingALockIsToldInWords();
    void deleteRemovesExactlyTheirNotes_data();
    void deleteRemovesExactlyTheirNotes();
    void zarvoHandOff_data();
    void zarvoHandOff();
    void flagColumnsDrawMarks();
    void flagMarksLookAsDrawnText_data();
    void flagMarksLookAsDrawnText();
    void dialogRefusesAndStoresDigits();
    void dialogAddAnotherAndNote();
    void noteWaitsForOk_data();
    void noteWaitsForOk();
    void gallery();
    void fieldsNet();

private:
    // The connection belongs to m_app, so this works between init and cleanup and not outside
    // them.
    Database& db() { return m_app->db(); }
    // maximized: as the review window opens it.
    TbrwDrivers* openList(bool maximized = false);
    void select(const QStringList& keys);
    // The driver dialog on the current row of the module's drivers, shown
    // and active.
    TdlgDrivers* openDialog(TdmDrgWks& dm, int mode) {
        // Inform is replaced before PrepareRecord so that whatever the dialog says lands in
        // m_messages. The result is null when the window does not become active in time, hence the
        // QVERIFY on it in the callers: typing and focus need an active window.
        auto* dlg = new TdlgDrivers;
        dlg->Inform = [this](const QString& t) { m_messages << t; };
        dlg->PrepareRecord(dm.tbDrivers, mode, &dm);
        dlg->show();
        return QTest::qWaitForWindowActive(dlg) ? dlg : nullptr;
    }
    QString flag(const QString& rev, const QString& key, const QString& column);

    // m_app is built from m_fx and must go before it; cleanup sees to that order. m_area is made
    // once and serves every case.
    std::unique_ptr<ReviewFixture> m_fx;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<AppDataModule> m_app;
    // A QPointer turns null when the window is deleted elsewhere, which cleanup relies on when it
    // tests and deletes the list.
    QPointer<TbrwDrivers> m_list;
    // Questions and plain messages share this list in the order they came, so comparing the whole
    // of it also proves that nothing else was said.
    QStringList m_messages;
};

void TestReviewDrivers::init() {
    // List windows show as MDI children, as in the program.
    if (!m_area) {
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1200, 700);
        TbaseMdiChildForm::setMdiArea(m_area.get());
    }
    // A new fixture for each case keeps one case's deletions and flags out of the next. The data
    // module is built from it and so comes second.
    m_fx = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_fx);
    CurrentRevKey = kDriversRev;
    m_messages.clear();
}

void TestReviewDrivers::cleanup() {
    // Closing and deleting come before the database goes. Deferred deletions normally wait for the
    // event loop, so they are sent by hand here, while the objects they may still use exist.
    if (m_list)
        m_list->close();
    delete m_list;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_app.reset();
    m_fx.reset();
    CurrentRevKey.clear();
}

// Opens the list with its dialogs replaced. The callbacks are set before ShowWithDialog so that no
// real message box can stop the run. Every question is answered with yes; a case that needs a no
// puts in its own AskUser afterwards.
TbrwDrivers* TestReviewDrivers::openList(bool maximized) {
    m_list = new TbrwDrivers(nullptr, true, maximized);
    m_list->AskUser = [this](const QString& text, bool) {
        m_messages << text;
        return true;
    };
    m_list->Inform = [this](const QString& text, bool) { m_messages << text; };
    m_list->ShowWithDialog({}, {}, QStringLiteral("tbDrivers"));
    return m_list;
}

// Selects the rows with the given keys by walking the row numbers and reading the key with
// valueAt, after dropping any earlier selection.
void TestReviewDrivers::select(const QStringList& keys) {
    Dataset* ds = m_list->BrowseDataset();
    m_list->BrowseGrid->unselectAll();
    const Field* f = ds->fieldByName("DRKEY");
    for (int row = 0; row < ds->recordCount(); ++row)
        if (keys.contains(ds->valueAt(row, f).toString()))
            m_list->BrowseGrid->selectRowNumber(row);
    // Guards against a key that is not in the list: for "00004" and "A12" two rows must be
    // selected. A failed QCOMPARE leaves this helper only, but the case is marked as failed.
    QCOMPARE(m_list->BrowseGrid->selectedCount(), int(keys.size()));
}

// Reads one flag from the database. The column's name is joined into the statement because a name
// cannot be bound as a parameter, so callers pass fixed names. A null flag comes back as an empty
// string.
QString TestReviewDrivers::flag(const QString& rev, const QString& key, const QString& column) {
    return db()
        .value("select " + column + " from DRDATA where REVKEY = :R and DRKEY = :K",
               {{"R", rev}, {"K", key}})
        .toString();
}

void TestReviewDrivers::addToWorksheetTouchesOnlySelectedDrivers() {
    openList();
    NAMED(addToHours, QAction, m_list, "acAddToHOS");
    NAMED(addToDq, QAction, m_list, "acAddToDQ");
    NAMED(addToMaintenance, QAction, m_list, "acAddToMnt");
    // The list must be bound to the current review, as the same driver keys occur in another one.
    QCOMPARE(m_list->BrowseDataset()->param("REVKEY").toString(), kDriversRev);
    QCOMPARE(m_list->BrowseDataset()->recordCount(), 6);
    // Nothing selected: nothing changes.
    m_list->BrowseGrid->unselectAll();
    addToHours->trigger();
    QCOMPARE(flag(kDriversRev, "00004", "HRS"), QString("F"));
    // The key "A12" from an import works as any other.
    select({"00004", "A12"});
    addToHours->trigger();
    QCOMPARE(flag(kDriversRev, "00004", "HRS"), QString("T"));
    QCOMPARE(flag(kDriversRev, "A12", "HRS"), QString("T"));
    // Driver 00002 was not selected and keeps its "1"; a rewrite of the whole review would have
    // left "T".
    QCOMPARE(flag(kDriversRev, "00002", "HRS"), QString("1"));
    // The other review's driver 00001 has a null flag here and must keep it. The same holds below
    // for its DQ flag, which stays "F" although a driver with that key is selected in this review.
    QCOMPARE(flag("ZZ0000-03202", "00001", "HRS"), QString());
    select({"00001"});
    addToDq->trigger();
    QCOMPARE(flag("ZZ0000-03202", "00001", "DQ"), QString("F"));
    QVERIFY(!addToMaintenance->isEnabled());
    QVERIFY(m_messages.isEmpty());
}

void TestReviewDrivers::addToWorksheetMeetingALockIsToldInWords() {
    // As in the program, a failure a handler passes on reaches the
    // application's options.
    TApplicationOptions options;
    options.InstallCrashHook();
    QStringList plain;
    // Counts the times the full error dialog is asked for. A lock is an ordinary event, so the
    // count must stay 0 and the text must come through ShowPlainError.
    int systemErrors = 0;
    options.ShowPlainError = [&plain](const QString& text) { plain << text; };
    options.ShowDialog = [&systemErrors](TdlgErrorMsg&) {
        ++systemErrors;
        return int(TdlgErrorMsg::Continue);
    };
    openList();
    NAMED(addToHours, QAction, m_list, "acAddToHOS");
    select({"00004"});
    // Another user is saving the driver: written, not yet committed.
    const auto other = m_fx->attachAgain();
    // Setting the flag to itself changes no value, yet it makes the row's update pending, which is
    // what the list's own update has to run into.
    other->execute("update DRDATA set HRS = HRS where REVKEY = :R and DRKEY = '00004'",
                   {{"R", kDriversRev}});
    addToHours->trigger();
    QCOMPARE(systemErrors, 0);
    // Told once, in the program's words, never in the engine's.
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    QCOMPARE(plain.size(), 1);
    QVERIFY2(plain[0].startsWith("Another user"), qPrintable(plain[0]));
    // The other user's change is withdrawn first, so the "F" read next shows that the failed
    // action itself stored nothing.
    other->rollback();
    QCOMPARE(flag(kDriversRev, "00004", "HRS"), QString("F"));
}

void TestReviewDrivers::deleteRemovesExactlyTheirNotes_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestReviewDrivers::deleteRemovesExactlyTheirNotes() {
    QFETCH(bool, confirm);
    openList();
    // Replaces the yes that openList has set with the answer of the table's row. The text is still
    // recorded, so the question is checked in both rows.
    m_list->AskUser = [&](const QString& text, bool) {
        m_messages << text;
        return confirm;
    };
    select({"00001", "A12"});
    m_list->acDelete->trigger();
    QCOMPARE(m_messages, QStringList{"Delete the selected records?"});
    auto count = [this](const QString& sql) { return db().value(sql).toInt(); };
    // The two selected drivers have one count for both queries: 2 drivers and 2 of their notes
    // before, 0 of each after a confirmed delete.
    const int left = confirm ? 0 : 2;
    QCOMPARE(count("select count(*) from DRDATA where REVKEY = 'ZZ0000-03201' and DRKEY in "
                   "('00001', 'A12')"),
             left);
    QCOMPARE(count("select count(*) from NOTE where REVKEY = 'ZZ0000-03201' and SOURCE = 'DL'"),
             left);
    // Another section's note with the same key, and the other review's note, stay.
    QCOMPARE(count("select count(*) from NOTE where REVKEY = 'ZZ0000-03201' and SOURCE = 'HR'"), 1);
    QCOMPARE(count("select count(*) from NOTE where REVKEY = 'ZZ0000-03202'"), 1);
}

// The rows follow the stages of the hand-off: no entry in the ini file, an entry without a file,
// nobody selected, a start that fails and one that works. The last alone may mark the driver.
void TestReviewDrivers::zarvoHandOff_data() {
    QTest::addColumn<QString>("program");  // "none", "missing", "start", "fail"
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("marked");
    const QStringList amy{"00001"};
    QTest::newRow("not installed")
        << "none" << amy << "ZARVO not installed on this computer." << false;
    QTest::newRow("program missing")
        << "missing" << amy << "Unable to find ZARVO executable." << false;
    QTest::newRow("nothing selected")
        << "start" << QStringList{}
        << "Please select driver(s) before trying to transfer information to ZARVO." << false;
    QTest::newRow("cannot start") << "fail" << amy << "Could not start ZARVO." << false;
    QTest::newRow("started") << "start" << amy << "" << true;
}

void TestReviewDrivers::zarvoHandOff() {
    QFETCH(QString, program);
    QFETCH(QStringList, selected);
    QFETCH(QString, message);
    QFETCH(bool, marked);
    // This folder plays the place where ZARVO is installed; it is removed with its files when the
    // case ends.
    QTemporaryDir zarvo;
    const QString exe = zarvo.filePath("zarvo");
    // An empty file is enough, since StartProgram is replaced and nothing is run. For "missing"
    // the ini entry below still names the path, but no file is there.
    if (program != "missing") {
        QFile f(exe);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The entry is written before the list opens, so the case holds whether the list reads it on
    // opening or on the command.
    IniFile ini(m_fx->folder() + "/Ravlo.ini");
    if (program != "none")
        ini.writeString("ZARVO", "Program", exe);
    openList();
    QStringList started;
    m_list->StartProgram = [&](const QString& p, const QStringList& args, const QString& folder) {
        started << p << args << folder;
        return program == "start";
    };
    if (!selected.isEmpty())
        select(selected);
    NAMED(zarvoCommand, QAction, m_list, "acZARVO");
    zarvoCommand->trigger();
    QCOMPARE(m_messages, message.isEmpty() ? QStringList() : QStringList{message});
    // This flag is set to "1", not to the "T" that the worksheet commands write.
    QCOMPARE(flag(kDriversRev, "00001", "ZARVO"), marked ? QString("1") : QString());
    // The list is flat: the program, then its three arguments (folder, table name and "C"), then
    // the folder it starts in.
    if (program == "start" && !selected.isEmpty())
        QCOMPARE(started, QStringList({exe, zarvo.path(), "ZARVOTmp.Dbf", "C", zarvo.path()}));
    if (program == "start" || program == "fail") {
        // The hand-off holds social security numbers: its owner's only.
        // It carries exactly the name the program is told, whatever case the library chose.
        const QFileInfo table(zarvo.filePath("ZARVOTmp.Dbf"));
        // A table is also expected after a failed start, so it is written before the program is
        // called; with nobody selected none may appear.
        QCOMPARE(table.exists(), !selected.isEmpty());
        // The mask leaves out the bits 0x0700, Qt's rights of the current user, which depend on
        // who runs the test. What remains must be 0x6000, reading and writing for the owner, with
        // nothing for group and others.
        if (table.exists())
            QCOMPARE(int(table.permissions() & 0x7077),
                     int(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    QCOMPARE(flag(kDriversRev, "00002", "ZARVO"), QString("1"));  // marked before, kept
}

// Asks the delegate about one cell in each column and collects the names it claims. They are
// sorted first, so the order of the columns in the grid does not matter.
void TestReviewDrivers::flagColumnsDrawMarks() {
    openList();
    auto* model = m_list->BrowseGrid->datasetModel();
    auto* marks = qobject_cast<TCheckMarkDelegate*>(m_list->BrowseGrid->itemDelegate());
    QVERIFY(marks);
    QStringList marked;
    for (int c = 0; c < model->columnCount(); ++c)
        if (marks->isFlagColumn(model->index(0, c)))
            marked << model->fieldAt(c)->name();
    marked.sort();
    QCOMPARE(marked, QStringList({"ACC", "CDL", "DQ", "DRUG", "HM", "HRS", "MNT", "ZARVO"}));
}

// A flag column's marks look exactly as the mark drawn as a text: on rows
// of every height (shorter than the mark too), on the selected row, in a
// column narrower than the mark and right to left.
void TestReviewDrivers::flagMarksLookAsDrawnText_data() {
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("flagWidth");
    QTest::addColumn<bool>("rightToLeft");
    // The mark is 14 pixels in font size, so a row of 12 is too low for it and a column of 9 is
    // too narrow. These are the cases where clipping and centring could differ.
    QTest::newRow("as listed") << 20 << 40 << false;
    QTest::newRow("tall rows") << 31 << 40 << false;
    QTest::newRow("rows shorter than the mark") << 12 << 40 << false;
    QTest::newRow("narrower than the mark") << 20 << 9 << false;
    QTest::newRow("right to left") << 20 << 40 << true;
}

void TestReviewDrivers::flagMarksLookAsDrawnText() {
    QFETCH(int, rowHeight);
    QFETCH(int, flagWidth);
    QFETCH(bool, rightToLeft);
    MemTable t;
    t.addField("NAME", ColumnType::Text, 20);
    t.addField("FLAG", ColumnType::Text, 1);
    t.open();
    // Six values over 18 rows appear three times each. "T", "1" and " T" get a mark and the other
    // three do not, which makes 9 marked rows.
    const QStringList flags{"T", "F", "1", "", " T", "Y"};
    for (int i = 0; i < 18; ++i)
        t.appendRecord({QStringLiteral("Driver %1").arg(i), flags[i % flags.size()]});
    t.first();
    // Both grids hang on one source and so share the current record; any difference in the
    // pictures then comes from the delegates.
    DataSource ds(&t);
    DbGrid ours, text;
    ours.setItemDelegate(new TCheckMarkDelegate({"FLAG"}, &ours));
    text.setItemDelegate(new MarkAsText(&text));
    for (DbGrid* g : {&ours, &text}) {
        g->setDataSource(&ds);
        g->setColumns({{"NAME", "Name", 90}, {"FLAG", "F", flagWidth}});
        // The minimum is lowered before the row height is set, so that the rows of 12 pixels do
        // not lie below it.
        g->verticalHeader()->setMinimumSectionSize(1);
        g->verticalHeader()->setDefaultSectionSize(rowHeight);
        g->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        g->resize(260, 300);
        g->show();
        // Row 2 holds "1", so the selected row is one that shows a mark.
        g->selectRow(2);
    }
    // Showing and layout need a turn of the event loop before the pictures are taken. These are
    // compared pixel by pixel.
    QApplication::processEvents();
    QCOMPARE(ours.grab().toImage(), text.grab().toImage());
}

void TestReviewDrivers::dialogRefusesAndStoresDigits() {
    TdmDrgWks dm;
    Query* ds = dm.tbDrivers;
    QVERIFY(ds->locate("DRKEY", "00004"));
    QPointer<TdlgDrivers> dlg = new TdlgDrivers;
    // A fixed today keeps the dates used below in the past, whenever the test runs.
    dlg->Today = [] { return QDate(2025, 1, 1); };
    dlg->Inform = [this](const QString& t) { m_messages << t; };
    dlg->PrepareRecord(ds, TbaseRavloDialog::dmEdit, &dm);
    dlg->show();
    QCOMPARE(dlg->windowTitle(), QString("Edit Driver record"));
    // Null flags start as "F".
    QCOMPARE(ds->value("NOT_DRIVER").toString(), QString("F"));
    // The values go straight into the dataset, not through the edits, so the check made by OK is
    // what has to catch them. A leave in 2021 before a hire in 2022 is the wrong order.
    ds->setValue("HIREDATE", QDateTime(QDate(2022, 1, 1), QTime()));
    ds->setValue("LEAVEDATE", QDateTime(QDate(2021, 1, 1), QTime()));
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCOMPARE(m_messages, QStringList{"Date Left must be after Date Hired."});
    // A refusal must leave the record open with what was entered, so that the user can correct it
    // and press OK again.
    QVERIFY(ds->isEditing());
    ds->setValue("LEAVEDATE", QDateTime(QDate(2022, 1, 1), QTime()));  // the same day passes
    ds->setValue("INTRASTATE", "T");
    auto* ssn = dlg->findChild<DbEdit*>("dbeSSN");
    QVERIFY(ssn);
    ssn->setFocus();
    ssn->clear();
    // Nine digits typed as keys show as 987-65-4321 in the field, while the database must receive
    // them without the dashes.
    QTest::keyClicks(ssn, "987654321");
    QCOMPARE(ssn->text(), QString("987-65-4321"));
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCOMPARE(m_messages.size(), 1);
    // value(0) gives an empty row when the query finds nothing, so the comparisons fail in place
    // of reading past the end.
    const QVariantList row =
        db().rows("select SSN, SF, LEAVEDATE from DRDATA where REVKEY = :R and DRKEY = '00004'",
                  {{"R", kDriversRev}})
            .value(0);
    QCOMPARE(row.value(0).toString(), QString("987654321"));
    QCOMPARE(row.value(1).toString(), QString("S"));  // intrastate, SF was empty
    QCOMPARE(row.value(2).toDateTime().date(), QDate(2022, 1, 1));
    delete dlg;
}

void TestReviewDrivers::dialogAddAnotherAndNote() {
    TdmDrgWks dm;
    Query* ds = dm.tbDrivers;
    QPointer<TdlgDrivers> dlg = openDialog(dm, TbaseRavloDialog::dmAdd);
    QVERIFY(dlg);
    NAMED(pages, QTabWidget, dlg, "pgcDriver");
    NAMED(notesPage, QWidget, dlg, "tabNotes");
    NAMED(informationPage, QWidget, dlg, "tabInformation");
    NAMED(notes, Query, dlg, "tbNotes");
    // 00005 follows 00004; the key "A12" of the same review does not disturb the numbering.
    QCOMPARE(ds->value("DRKEY").toString(), QString("00005"));
    // Without a first name nothing is added.
    dlg->acAdd->trigger();
    QCOMPARE(m_messages, QStringList{"Driver First name is required."});
    ds->setValue("FNAME", "Gus");
    ds->setValue("LNAME", "Grey");
    // Opening the Notes page is what begins the new note, so the memo can be set only after it.
    Controls::showPage(pages, notesPage);
    QCOMPARE(pages->currentWidget(), notesPage);
    QVERIFY(notes->state() == Dataset::State::Insert);
    notes->setValue("MEMO", "Gus drives nights.");
    // One press stores the driver together with the waiting note, opens the next record with key
    // 00006 and goes back to the first page. The message count of 1 still stems from the earlier
    // refusal.
    dlg->acAdd->trigger();
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(pages->currentWidget(), informationPage);
    QCOMPARE(ds->value("DRKEY").toString(), QString("00006"));
    QCOMPARE(ds->value("NOT_DRIVER").toString(), QString("F"));
    QCOMPARE(db().value("select MEMO from NOTE where REVKEY = :R and SOURCE = 'DL' and SOURCE2 = "
                        "'00005'",
                        {{"R", kDriversRev}})
                 .toString(),
             QString("Gus drives nights."));
    QCOMPARE(db().value("select FNAME from DRDATA where REVKEY = :R and DRKEY = '00005'",
                        {{"R", kDriversRev}})
                 .toString(),
             QString("Gus"));
    // Cancel drops the record 00006 that was begun but not the one already added: the 6 sample
    // drivers and Gus make 7.
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCOMPARE(
        db().value("select count(*) from DRDATA where REVKEY = :R", {{"R", kDriversRev}}).toInt(),
        7);
    delete dlg;
}

// The driver's note typed, then the Information page and the Notes page
// again: the note is the one typed, still waiting; left without OK, nothing
// of it is written.
void TestReviewDrivers::noteWaitsForOk_data() {
    QTest::addColumn<QString>("leave");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("title bar") << "title bar";
}

void TestReviewDrivers::noteWaitsForOk() {
    QFETCH(QString, leave);
    const auto notesOfTheDriver = [this] {
        return db()
            .value(
                "select count(*) from NOTE where REVKEY = :R and SOURCE = 'DL' and "
                "SOURCE2 = '00001'",
                {{"R", kDriversRev}})
            .toInt();
    };
    db().execute("delete from NOTE where REVKEY = :R and SOURCE = 'DL' and SOURCE2 = '00001'",
                 {{"R", kDriversRev}});
    // Committed before the dialog opens, so the starting count of 0 does not hang on a transaction
    // that the dialog might end.
    db().commitRetaining();
    TdmDrgWks dm;
    QVERIFY(dm.tbDrivers->locate("DRKEY", "00001"));
    QPointer<TdlgDrivers> dlg = openDialog(dm, TbaseRavloDialog::dmEdit);
    QVERIFY(dlg);
    NAMED(pages, QTabWidget, dlg, "pgcDriver");
    NAMED(notesPage, QWidget, dlg, "tabNotes");
    NAMED(informationPage, QWidget, dlg, "tabInformation");
    NAMED(notes, Query, dlg, "tbNotes");
    Controls::showPage(pages, notesPage);
    notes->setValue("MEMO", "Typed, not yet kept.");
    Controls::showPage(pages, informationPage);
    // Leaving the page and coming back must neither read the note anew from the database, where
    // there is none, nor store it.
    Controls::showPage(pages, notesPage);
    QCOMPARE(notes->value("MEMO").toString(), QString("Typed, not yet kept."));
    QCOMPARE(notesOfTheDriver(), 0);
    if (leave == "Cancel") {
        Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    } else {
        // What the window system sends for the title bar's button.
        QCloseEvent close;
        // The event goes to the native window's object and not to the dialog, so it takes the same
        // way through Qt as a real click. Calling close() on the dialog would skip that part.
        QApplication::sendEvent(dlg->windowHandle(), &close);
    }
    // Carries out deletions put off by closing, so the count below is taken after the dialog has
    // finished.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(notesOfTheDriver(), 0);
    delete dlg;
}

void TestReviewDrivers::gallery() {
    // The list as the review window opens it: maximized in the main window's
    // MDI area.
    m_area->resize(Gallery::mdiRoom());
    Gallery::row("TbrwDrivers", "Review Driver List", [this]() -> QWidget* {
        openList(true);
        return m_list;
    });
    TdmDrgWks dm;
    QVERIFY(dm.tbDrivers->locate("DRKEY", "00001"));
    QPointer<TdlgDrivers> dlg = new TdlgDrivers;
    dlg->PrepareRecord(dm.tbDrivers, TbaseRavloDialog::dmEdit, &dm);
    Gallery::row("TdlgDrivers", "Edit Driver record", [&]() -> QWidget* { return dlg; });
    // The QPointer shows whether the dialog is still there; its Notes page gets a second picture
    // only in that case.
    if (dlg) {
        NAMED(pages, QTabWidget, dlg, "pgcDriver");
        NAMED(notesPage, QWidget, dlg, "tabNotes");
        Controls::showPage(pages, notesPage);
        QApplication::processEvents();
        Gallery::check(dlg, "TdlgDrivers_Notes", QString());
        Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
        delete dlg;
    }
}

// The driver record's date and number fields, each given a value it must
// refuse and left: one message naming it, nothing stored.
void TestReviewDrivers::fieldsNet() {
    TdmDrgWks dm;
    QVERIFY(dm.tbDrivers->locate("DRKEY", "00001"));
    auto* dlg = new TdlgDrivers;
    dlg->PrepareRecord(dm.tbDrivers, TbaseRavloDialog::dmEdit, &dm);
    if (!FieldsNet::verify(dlg))
        return;
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    // The dialog was given the address of dm, so a deletion that Cancel has put off is carried out
    // here, before dm goes out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Unlike the plain rules, windows need an application object, which this main creates before the
// cases run.
QTEST_MAIN(TestReviewDrivers)
#include "tst_reviewdrivers.moc"
