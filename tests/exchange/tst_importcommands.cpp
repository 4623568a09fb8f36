// The commands of the import dialogs, one table per dialog: each dialog is
// opened from the main window's Import menu as a user opens it, and the
// commands its window offers (the file list, the tick column, the view
// buttons and their keys, Select All / Un-select All / Search by key and by
// the pop-up menu, OK and Cancel, Enter and Escape) are pressed in the order a
// row gives. A row reads what the window then shows (the files, the rows and
// their ticks, which commands are offered), what comes up (message boxes,
// the locate dialog), whether the dialog closed, and what reached the
// database.
#include <QTest>

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include "BrimholtLines.h"
#include "CommandWatch.h"
#include "Controls.h"
#include "Edition.h"
#include "PelvoTables.h"
#include "ReviewFixture.h"
#include "TestZip.h"
#include "WindowExits.h"
#include "app/shell/TfrmRavlo.h"
#include "exchange/backup/TdmBackupRestore.h"
#include "exchange/brimholt/TdmPelvoImport.h"
#include "exchange/reviews/TdmReviewTransfers.h"
#include "exchange/transfer/TbaseDataTransferDialog.h"
#include "platform/db/Database.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbGrid.h"
#include "profile/SmallProfile.h"

namespace {

// The "box: " in front is how a message box stands in the watch's list. The text is compared
// letter for letter, so a new wording in the program has to be followed here.
const QString kNoImport =
    QStringLiteral("box: Nothing Selected. Please make a selection then try again.");
// Two sample reviews that travel in the review archive.
const QString kGranite = QStringLiteral("S450N0ZZ000AA");
const QString kIronwood = QStringLiteral("S450N2ZZ000AA");

}  // namespace

// Each dialog has a pair of slots. The _data slot gives rows of steps and of the entries expected
// in seen; the test slot points Ravlo.ini at its own subfolder, brings the database to a known
// state, calls run() and compares the whole list. An expected list holds the entries of the steps
// in their order, then "closes", "stays open" or "never opens", then the effect on the database as
// the last entry. cleanup() undoes the row's changes, so rows do not depend on their order.
class TestImportCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void reviewImport_data();
    void reviewImport();
    void systemDataImport_data();
    void systemDataImport();
    void profileImport_data();
    void profileImport();
    void brimholtImport_data();
    void brimholtImport();
    void pelvoImport_data();
    void pelvoImport();

private:
    // Opens the dialog of the main window's command, presses steps in it and
    // returns what was seen, then "closes" or "stays open" (it is cancelled
    // then), then effect() read after it is gone.
    QStringList run(const QString& command, const QStringList& steps,
                    const std::function<QString()>& effect);
    // One step pressed in the dialog, or one look at it ("?files", "?rows",
    // "?commands"), written to seen.
    void step(QWidget* dialog, const QString& what, CommandWatch& watch, QStringList& seen);
    // New reviews by carrier name since the row began, and the carrier names
    // that changed.
    QString reviewChanges();
    // The reviews' names as the row begins.
    void takeNames();
    // The shell's own connection. initTestCase() releases the fixture's, so preparation, import
    // and checks all go through this one.
    Database& db() { return m_shell->db(); }

    std::unique_ptr<WindowExits::Shell> m_shell;
    // Holds one subfolder for each dialog, so that a dialog lists only the files meant for it. It
    // is removed with the test object.
    QTemporaryDir m_dir;
    QMap<QString, QString> m_reviews;  // REVKEY -> NAME_ when the row began
    QMap<QString, QString> m_names;    // REVKEY -> NAME_ the row's cleanup puts back
    // Kept after initTestCase() because cleanup() restores the countries from this same archive.
    QString m_systemArchive;
};

// The files for four of the dialogs are written once, here. For Pelvo only the folder is made;
// pelvoImport() writes its tables anew for each row.
void TestImportCommands::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_shell = std::make_unique<WindowExits::Shell>();
    // The program's connection is the only one: the system-data import
    // refuses to run beside another.
    m_shell->fixture().release();
    // The folders must exist first, because opening a file for writing does not create its folder.
    for (const char* f : {"reviews", "system", "profiles", "brimholt", "pelvo"})
        QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(f)));

    // Reviews: an archive of two reviews, and a ".cap" file of the old kind.
    const QString reviews = m_dir.filePath("reviews");
    // Written while the reviews still have their own names. reviewImport() changes the names in
    // the database later, and the import is recognised by the archive's names coming back.
    QVERIFY(dmReviewTransfers()->WriteArchive({kGranite, kIronwood}, reviews + "/two.zip"));
    QFile cap(reviews + "/old.cap");
    QVERIFY(cap.open(QIODevice::WriteOnly));
    // Nothing was written, so the file is empty. The dialog is expected to list it all the same
    // and to show no rows for it.
    cap.close();

    // System data: a backup of the countries and the states.
    m_systemArchive = m_dir.filePath("system/system.zip");
    // Has to be taken while both tables are full: systemDataImport() empties ISO_COUNTRIES, and
    // cleanup() relies on this copy to fill it again.
    QVERIFY(dmBackupRestore()->BackupTables({"ISO_COUNTRIES", "STATES"}, m_systemArchive));

    // Profiles: two of today, one out of date, one of an old format.
    const QDate today = QDate::currentDate();
    // A failed QVERIFY leaves only this lambda, not initTestCase(), but the failure is still
    // recorded.
    const auto profile = [this](const char* file, const QByteArray& bytes) {
        QFile f(m_dir.filePath(QStringLiteral("profiles/") + QLatin1String(file)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The names end in "COMMAND TEST", by which cleanup() finds the imported reviews, and their
    // first words give the alphabetical order in which the rows are expected. Three profiles share
    // format 2.1, so the aged one differs from the first two by its date alone, and the last one
    // by its format alone.
    profile("alpha.xml", smallProfile("ALPHA COMMAND TEST", "2.1", today));
    profile("bravo.xml", smallProfile("BRAVO COMMAND TEST", "2.1", today));
    profile("aged.xml", smallProfile("CHARLIE AGED COMMAND TEST", "2.1", today.addDays(-20)));
    profile("version.xml", smallProfile("DELTA VERSION COMMAND TEST", "1.9", today));

    // Brimholt: an extract of two carriers, and a zip without a census file.
    const QByteArray carriers = census("K1", " 4100001", "ECHO BRIMHOLT ONE") + "\n" +
                                census("K2", " 4100002", "FOXTROT BRIMHOLT TWO") + "\n";
    writeTestZip(m_dir.filePath("brimholt/extract.zip"),
                 {{"CENCR1.DAT", carriers}, {"COMTRN1.DAT", "\n"}});
    // Expected to be missing from the dialog's file list: the first Brimholt row sees only
    // extract.zip, although both archives lie in the folder.
    writeTestZip(m_dir.filePath("brimholt/nocensus.zip"), {{"COMTRN1.DAT", "\n"}});
}

void TestImportCommands::cleanupTestCase() {
    m_shell.reset();
}

// Runs after each row, also after a failed one, so a row that stopped half-way leaves nothing to
// the next.
void TestImportCommands::cleanup() {
    // Every row starts from the same data: the imported reviews and profiles
    // go, the changed names come back, the countries are all there.
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it)
        db().execute("update REVIEW set NAME_ = :N where REVKEY = :K",
                     {{"N", it.value()}, {"K", it.key()}});
    // Only reviewImport() fills this map. Emptied here, it makes the loop above do nothing after
    // the rows of the other dialogs.
    m_names.clear();
    // The first pattern needs the name to end in "COMMAND TEST", as the profile and Pelvo names
    // do, including the review that pelvoImport() inserts itself. The second needs a blank after
    // BRIMHOLT, as in "ECHO BRIMHOLT ONE". A new test carrier must fit one of the two, or its
    // review stays behind and disturbs later rows.
    const auto made = db().rows(
        "select REVKEY from REVIEW where NAME_ like '%COMMAND TEST' or NAME_ like '%BRIMHOLT %'");
    // The keys were all read before the first delete. REVIEW stands last in the list of tables,
    // after those whose rows carry its key. A table name cannot be a bound parameter, so it is put
    // into the text, while the key is bound.
    for (const QVariantList& r : made)
        for (const char* table : {"ADDRESSES", "PTACLASS", "PTACARGO", "PTAHM", "PROFILE_COMPANIES",
                                  "DRDATA", "REVIEW"})
            db().execute(QStringLiteral("delete from %1 where REVKEY = :K").arg(table),
                         {{"K", r.value(0)}});
    // Committed before the restore, so the deletes and the names stand whether or not the restore
    // succeeds.
    db().commitRetaining();
    // A system data row that imported nothing leaves the table empty; one that ended with
    // "countries: all" has filled it, and the restore is skipped.
    if (db().value("select count(*) from ISO_COUNTRIES").toInt() == 0)
        QVERIFY(dmBackupRestore()->RestoreTables({"ISO_COUNTRIES"}, m_systemArchive, false).ok());
}

// Call it after the row's own preparation and just before run(). Taken earlier, it would make
// reviewChanges() report the changes of the preparation as the work of the dialog.
void TestImportCommands::takeNames() {
    m_reviews.clear();
    for (const QVariantList& r : db().rows("select REVKEY, NAME_ from REVIEW"))
        m_reviews.insert(r.value(0).toString().trimmed(), r.value(1).toString().trimmed());
}

// Compares the table with the names taken by takeNames(). A key not known then is a new review; a
// known key with another name is a changed one. With "CHANGED GRANITE PASS FREIGHT" noted and
// "GRANITE PASS FREIGHT" now in the table, the result is "names back: GRANITE PASS FREIGHT". A
// review that has disappeared is not reported.
QString TestImportCommands::reviewChanges() {
    QStringList added, changed;
    // Sorted, because the names are joined in this order and the expected texts list them
    // alphabetically.
    const auto rows = db().rows("select REVKEY, NAME_ from REVIEW order by NAME_");
    for (const QVariantList& r : rows) {
        // Trimmed just as in takeNames(); otherwise a key padded with blanks would not be found
        // and would count as new.
        const QString key = r.value(0).toString().trimmed();
        const QString name = r.value(1).toString().trimmed();
        if (!m_reviews.contains(key))
            added << name;
        else if (m_reviews.value(key) != name)
            changed << name;
    }
    QStringList out;
    if (!added.isEmpty())
        out << QStringLiteral("new reviews: ") + added.join(QStringLiteral(", "));
    if (!changed.isEmpty())
        out << QStringLiteral("names back: ") + changed.join(QStringLiteral(", "));
    return out.isEmpty() ? QStringLiteral("no review changed") : out.join(QStringLiteral("; "));
}

// Triggers the menu command and drives the dialog from a handler that the watch calls for each
// window coming up. The steps run from a timer in the event loop, while this function waits below
// for done and for the window to close. Only then is effect() called, so it reads what the
// finished dialog has left in the database.
QStringList TestImportCommands::run(const QString& command, const QStringList& steps,
                                    const std::function<QString()>& effect) {
    QStringList seen;
    QAction* a = m_shell->main().action(command);
    // A disabled action would ignore trigger(), and the row would wrongly read "never opens".
    // QTest::qFail is called directly because QVERIFY returns without a value, which does not
    // compile in a function that returns a list.
    if (!a || !a->isEnabled()) {
        QTest::qFail(qPrintable(command + " is not offered"), __FILE__, __LINE__);
        return seen;
    }
    CommandWatch watch(m_shell->main().mdiArea());
    QPointer<QWidget> dialog;
    bool shown = false;  // the dialog came up (it is freed once it closes)
    // Set after the last step and the closing Cancel. A hidden dialog is not enough to go on, as
    // the timer's function may still have entries to write.
    bool done = false;
    // A dialog that closed is deleted later: it is gone once it is hidden.
    const auto open = [&dialog] { return dialog && dialog->isVisible(); };
    // Returns true for the windows handled here and false for the rest. Message boxes and the
    // locate dialog take the second way and stay in watch.seen, where the rows expect them. The
    // window's entry is already in that list when the handler is called, so removeLast() takes out
    // the ones no row reports.
    watch.onWindow = [&](QWidget* w) {
        // A progress window runs its course; the dialog is driven below.
        if (w->inherits("TfrmProgress")) {
            watch.seen.removeLast();
            return true;
        }
        // Once a dialog has been taken, a further window of the same base class is not driven.
        if (!qobject_cast<TbaseDataTransferDialog*>(w) || dialog)
            return false;
        dialog = w;
        shown = true;
        watch.seen.removeLast();
        // A zero timer runs the steps from the event loop after this handler has returned, not
        // inside it. With w as its context, the timer is dropped if the window is destroyed first.
        QTimer::singleShot(0, w, [&, w] {
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w))
                seen << QStringLiteral("the dialog did not become active");
            for (const QString& s : steps) {
                // A step may close the dialog, as OK does. The steps after it are then left out,
                // since they would act on a window that is about to be deleted.
                if (!open())
                    break;
                step(w, s, watch, seen);
            }
            // Noted before the Cancel below, which would otherwise turn every "stays open" into
            // "closes".
            seen << (open() ? QStringLiteral("stays open") : QStringLiteral("closes"));
            if (open())
                if (auto* cancel = Controls::find<QPushButton>(w, QStringLiteral("btnCancel"),
                                                               __FILE__, __LINE__))
                    cancel->click();
            done = true;
        });
        return true;
    };
    watch.press([a] { a->trigger(); });
    if (!shown) {
        // The command ran to its end without showing the dialog.
        watch.stop();
        // No step ran to copy the watch's entries, so they are taken whole. Without a Pelvo folder
        // this gives the "Pelvo not found" box, "never opens" and the unchanged database.
        seen << watch.seen << QStringLiteral("never opens") << effect();
        return seen;
    }
    // Waits for both conditions for up to 20 seconds, and the import itself falls within that
    // time. On a timeout the failure is recorded, but the function goes on and still returns what
    // was seen.
    if (!QTest::qWaitFor([&] { return done && !open(); }, 20000))
        QTest::qFail("the dialog did not run its steps or did not close", __FILE__, __LINE__);
    watch.stop();
    seen << effect();
    return seen;
}

// Picks the action by the first word of the step. Steps starting with "?" only read the window and
// write one entry; the others press something and write nothing unless their target is missing.
// Most branches then reach the end, where the windows raised by the step are added. A step that
// matches no word is taken as a key.
void TestImportCommands::step(QWidget* dialog, const QString& what, CommandWatch& watch,
                              QStringList& seen) {
    auto* grid =
        Controls::find<DbGrid>(dialog, QStringLiteral("SelectionGrid"), __FILE__, __LINE__);
    if (!grid)
        return;
    QAbstractItemModel* model = grid->model();
    // Marks the end of the watch's list before the step, so that only entries added by this step
    // are copied at the end.
    const qsizetype before = watch.seen.size();
    // All that follows the first blank: "file two.zip" gives "two.zip", and "pop-up Un-select All"
    // keeps its inner blank and gives "Un-select All". A step without a blank gives an empty text.
    const QString arg = what.section(u' ', 1);
    // The grid's row as the eye reads it: its tick and its name column.
    const auto rowText = [&](int row) {
        // Column 0 is the tick. The name column is found by its heading, as the dialogs call it
        // differently; without a known heading, column 1 is used.
        int nameColumn = 1;
        for (int c = 1; c < model->columnCount(); ++c)
            if (QStringList{"Carrier Name", "Name", "Tables"}.contains(
                    model->headerData(c, Qt::Horizontal).toString()))
                nameColumn = c;
        // The tick is the check state of column 0, not its text, so a ticked row reads "[x]
        // GRANITE PASS FREIGHT" and an unticked one "[ ] GRANITE PASS FREIGHT".
        const bool ticked = model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return QStringLiteral("[%1] ").arg(ticked ? QChar(u'x') : QChar(u' ')) +
               model->index(row, nameColumn).data().toString().trimmed();
    };
    const auto rowPoint = [&](int row, int x) {
        // The caller chooses how far from the left to click; the height is the middle of the row.
        // The point is in viewport coordinates, so clicks with it go to the grid's viewport.
        return QPoint(x, grid->visualRect(model->index(row, 0)).center().y());
    };
    if (what == u"?files") {
        auto* files = dialog->findChild<QTreeWidget*>(QStringLiteral("lvFiles"));
        QStringList names;
        // With no file list in the dialog the loop does not start, and the entry is "files: " with
        // nothing after it.
        for (int i = 0; files && i < files->topLevelItemCount(); ++i)
            names << files->topLevelItem(i)->text(0);
        seen << QStringLiteral("files: ") + names.join(QStringLiteral(", "));
    } else if (what == u"?rows") {
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r) rows << rowText(r);
        // A visible panel takes the place of the rows, giving "rows: No Data". An empty grid
        // without it gives "rows: ", so the two kinds of empty list stay distinct in the expected
        // texts.
        auto* noData = dialog->findChild<QWidget*>(QStringLiteral("MessagePanel"));
        seen << (noData && noData->isVisible()
                     ? QStringLiteral("rows: No Data")
                     : QStringLiteral("rows: ") + rows.join(QStringLiteral(", ")));
    } else if (what == u"?commands") {
        // OK, then the view buttons as shown ("*" the checked one).
        auto* ok = Controls::find<QPushButton>(dialog, QStringLiteral("btnOk"), __FILE__, __LINE__);
        // Only visible buttons are listed, so a dialog without views reads "views: none". After
        // Shift+F2 the entry is "OK off; views: Available Unavailable* Previous All". OK counts as
        // on only when it is both visible and enabled.
        QStringList views;
        for (const char* name : {"sbAvailable", "sbUnavailable", "sbPrevious", "sbAll"}) {
            auto* b = dialog->findChild<QToolButton*>(QLatin1String(name));
            if (b && b->isVisible())
                views << b->text() + (b->isChecked() ? QStringLiteral("*") : QString());
        }
        seen << QStringLiteral("OK %1; views: %2")
                    .arg(ok && ok->isVisible() && ok->isEnabled() ? "on" : "off",
                         views.isEmpty() ? QStringLiteral("none") : views.join(u' '));
    } else if (what == u"?mode") {
        // The tool bar's import mode: the checked one of its toggle buttons.
        QStringList modes;
        // Named by the tool tip of the checked button, such as "Subject data only". If two were
        // checked at once, both would appear and the row would fail.
        for (const char* name : {"tbSubject", "tbDrivers", "tbBoth"}) {
            auto* b = dialog->findChild<QToolButton*>(QLatin1String(name));
            if (b && b->isVisible() && b->isChecked())
                modes << b->toolTip();
        }
        seen << QStringLiteral("mode: ") + modes.join(QStringLiteral(", "));
    } else if (what == u"?path") {
        // The temporary folder has another name in each run, so it is written as "<dir>", which
        // gives "<dir>/pelvo". The text is copied first because replace() changes the string it is
        // called on.
        auto* path =
            Controls::find<QLineEdit>(dialog, QStringLiteral("edPelvoPath"), __FILE__, __LINE__);
        if (path)
            seen << QStringLiteral("path: ") +
                        QString(path->text()).replace(m_dir.path(), QStringLiteral("<dir>")) +
                        (path->isReadOnly() ? QStringLiteral(" (read-only)") : QString());
    } else if (what.startsWith(u"file ")) {
        auto* files =
            Controls::find<QTreeWidget>(dialog, QStringLiteral("lvFiles"), __FILE__, __LINE__);
        const auto items =
            files ? files->findItems(arg, Qt::MatchExactly) : QList<QTreeWidgetItem*>{};
        // Reached for an unknown name and for a missing list alike. The entry makes the comparison
        // fail with a text that names the file.
        if (items.isEmpty()) {
            seen << QStringLiteral("no file ") + arg;
            return;
        }
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                          files->visualItemRect(items.first()).center());
    } else if (what.startsWith(u"list ")) {
        // A key typed in the file list.
        auto* files =
            Controls::find<QTreeWidget>(dialog, QStringLiteral("lvFiles"), __FILE__, __LINE__);
        const QKeySequence key(arg);
        if (!files || key.isEmpty())
            return;
        // With the focus the first file becomes current. With two.zip and old.cap in the list,
        // Down therefore lands on old.cap and Up goes back to two.zip. In a list of one file, Down
        // has nowhere further to go and that file is the one chosen.
        files->setFocus();
        QTest::keyClick(files, key[0].key(), key[0].keyboardModifiers());
    } else if (what.startsWith(u"tick ")) {
        // A click on the row's tick box.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowPoint(arg.toInt(), 12));
    } else if (what.startsWith(u"double-click ")) {
        // The middle of the grid is used, away from the tick box, so that the double click is not
        // taken for two clicks on the tick.
        grid->setFocus();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           rowPoint(arg.toInt(), grid->viewport()->width() / 2));
    } else if (what.startsWith(u"pop-up ")) {
        // Sends the grid's signal itself in place of a right click, for a point in the first row.
        // The menu is looked for after the signal has returned, so the slot that shows it must not
        // block until the menu closes.
        emit grid->customContextMenuRequested(rowPoint(0, 60));
        QMenu* menu = nullptr;
        if (!QTest::qWaitFor([&] {
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu && menu->isVisible();
            }))
            seen << QStringLiteral("no pop-up menu");
        QAction* item = nullptr;
        // Without a menu the loop runs over an empty list, and the step ends below with "no pop-up
        // item" as well.
        for (QAction* a : menu ? menu->actions() : QList<QAction*>{})
            if (a->text() == arg)
                item = a;
        if (!item) {
            seen << QStringLiteral("no pop-up item ") + arg;
            // A pop-up left open would take the mouse clicks and keys of the steps that follow.
            if (menu)
                menu->close();
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    } else if (what.startsWith(u"button ")) {
        // Searches push buttons and tool buttons together by their visible text, so "button OK"
        // and "button All" need no object names. Hidden buttons are passed over, but a disabled
        // one is found: the click on it then does nothing, which some rows count on.
        QAbstractButton* b = nullptr;
        for (QAbstractButton* c : dialog->findChildren<QAbstractButton*>())
            if (c->text() == arg && c->isVisible())
                b = c;
        if (!b) {
            seen << QStringLiteral("no button ") + arg;
            return;
        }
        QTest::mouseClick(b, Qt::LeftButton);
    } else if (what.startsWith(u"answer ")) {
        // Must stand before the step that raises the box, as in "answer OK", "tick 0", "button
        // OK". It replaces any earlier answer and presses nothing, so there is no wait. In the
        // rows without it, a question box is expected to end as Cancel.
        watch.answers = QStringList{arg};
        return;
    } else {
        // A key, typed where the user's focus is: the grid, its window active
        // again once a box it raised has gone (a window's keys reach only the
        // active window).
        const QKeySequence key(what);
        if (key.isEmpty()) {
            seen << QStringLiteral("unknown step ") + what;
            return;
        }
        if (QApplication::activeWindow() != dialog) {
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog))
                seen << QStringLiteral("the dialog did not become active again");
        }
        grid->setFocus();
        QTest::keyClick(grid, key[0].key(), key[0].keyboardModifiers());
    }
    // Gives the event loop time to deliver what the step set off, such as a message box, before
    // the watch's list is read.
    QTest::qWait(60);
    // Only the new entries are copied, after what the step wrote itself. A look such as "?rows"
    // therefore shows none of the boxes that came before it.
    if (watch.seen.size() > before)
        seen << watch.seen.mid(before);
}

// ------------------------------------------------------------ review import

void TestImportCommands::reviewImport_data() {
    // Steps that only press add nothing to seen. For the row that unticks one review, "file
    // two.zip" and "tick 0" are silent, "?rows" gives the first entry, OK gives "closes", and the
    // effect names IRONWOOD TRANSIT CO alone, because the unticked review keeps its changed name.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("seen");
    const QString both = QStringLiteral("names back: GRANITE PASS FREIGHT, IRONWOOD TRANSIT CO");
    const QString none = QStringLiteral("no review changed");
    const QString rows = QStringLiteral("rows: [x] GRANITE PASS FREIGHT, [x] IRONWOOD TRANSIT CO");
    QTest::newRow("open: the folder's transfer files, no views")
        << QStringList{"?files", "?rows", "?commands"}
        << QStringList{"files: two.zip, old.cap", "rows: ", "OK on; views: none", "stays open",
                       none};
    QTest::newRow("a file lists its reviews, all ticked")
        << QStringList{"file two.zip", "?rows"} << QStringList{rows, "stays open", none};
    // The list's first file is current once it has the focus.
    QTest::newRow("the keys choose a file too")
        << QStringList{"list Down", "?rows", "list Up", "?rows"}
        << QStringList{"rows: ", rows, "stays open", none};
    QTest::newRow("OK imports the ticked reviews")
        << QStringList{"file two.zip", "button OK"} << QStringList{"closes", both};
    QTest::newRow("Enter is OK") << QStringList{"file two.zip", "Return"}
                                 << QStringList{"closes", both};
    QTest::newRow("a click on a tick leaves that review out")
        << QStringList{"file two.zip", "tick 0", "?rows", "button OK"}
        << QStringList{"rows: [ ] GRANITE PASS FREIGHT, [x] IRONWOOD TRANSIT CO", "closes",
                       "names back: IRONWOOD TRANSIT CO"};
    // There are rows but none is ticked, so the dialog stays open for another choice. The .cap row
    // further down differs: with no rows at all, the message is another one and the dialog closes.
    QTest::newRow("Ctrl+U, OK: nothing selected")
        << QStringList{"file two.zip", "Ctrl+U", "?rows", "button OK"}
        << QStringList{"rows: [ ] GRANITE PASS FREIGHT, [ ] IRONWOOD TRANSIT CO", kNoImport,
                       "stays open", none};
    QTest::newRow("Ctrl+U, Ctrl+A, OK: every review")
        << QStringList{"file two.zip", "Ctrl+U", "Ctrl+A", "?rows", "button OK"}
        << QStringList{rows, "closes", both};
    QTest::newRow("pop-up Un-select All, then Select All")
        << QStringList{"file two.zip", "pop-up Un-select All", "?rows", "pop-up Select All",
                       "?rows"}
        << QStringList{"rows: [ ] GRANITE PASS FREIGHT, [ ] IRONWOOD TRANSIT CO", rows,
                       "stays open", none};
    // The locate dialog is not driven by run(), so its class and title stay in the watch's list
    // and prove that it came up.
    QTest::newRow("Ctrl+S: locate")
        << QStringList{"file two.zip", "Ctrl+S"}
        << QStringList{"TdlgLocate: Locate Field Value", "stays open", none};
    QTest::newRow("pop-up Search: locate")
        << QStringList{"file two.zip", "pop-up Search"}
        << QStringList{"TdlgLocate: Locate Field Value", "stays open", none};
    // The views are not offered: their keys change nothing.
    QTest::newRow("Shift+F2, Shift+F3, Shift+F4 do nothing")
        << QStringList{"file two.zip", "Shift+F2", "Shift+F3", "Shift+F4", "?commands", "button OK"}
        << QStringList{"OK on; views: none", "closes", both};
    QTest::newRow("a .cap file: nothing to import")
        << QStringList{"file old.cap", "?rows", "button OK"}
        << QStringList{"rows: ", "box: Nothing to Import.", "closes", none};
    QTest::newRow("OK before a file is chosen: nothing to import")
        << QStringList{"button OK"} << QStringList{"box: Nothing to Import.", "closes", none};
    QTest::newRow("Cancel imports nothing")
        << QStringList{"file two.zip", "button Cancel"} << QStringList{"closes", none};
    QTest::newRow("Esc imports nothing")
        << QStringList{"file two.zip", "Esc"} << QStringList{"closes", none};
}

void TestImportCommands::reviewImport() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, seen);
    // Three of the dialogs read this same setting, so each test writes its own folder before the
    // dialog opens.
    IniFile(ProgramFolder::file("Ravlo.ini"))
        .writeString("General", "ImportPath", m_dir.filePath("reviews"));
    // The two reviews of the archive carry other names until it is imported:
    // "names back" are the imported ones.
    for (const QString& key : {kGranite, kIronwood}) {
        // The name is saved before the update below changes it, and cleanup() writes it back.
        // Without this, a row that cancels would leave "CHANGED GRANITE PASS FREIGHT" in the
        // table, and the next row would save that as the true name.
        m_names.insert(key, db().value("select NAME_ from REVIEW where REVKEY = :K", {{"K", key}})
                                .toString()
                                .trimmed());
        db().execute("update REVIEW set NAME_ = 'CHANGED ' || NAME_ where REVKEY = :K",
                     {{"K", key}});
    }
    // Committed, so that a rollback during the import could not bring the old names back and pass
    // for an import.
    db().commitRetaining();
    takeNames();
    const QStringList got =
        run(QStringLiteral("acImportRavloXML"), steps, [this] { return reviewChanges(); });
    // QCOMPARE reports only the first entry in which two lists differ, so the whole list is
    // written out as one line. The other tests do the same.
    if (got != seen)
        qWarning().noquote() << "got:" << got.join(QStringLiteral(" | "));
    QCOMPARE(got, seen);
}

// ------------------------------------------------------- system data import

void TestImportCommands::systemDataImport_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("seen");
    // The grid shows names for reading, "Countries" and "States and provinces", while the archive
    // was made from the tables ISO_COUNTRIES and STATES.
    const QString rows = QStringLiteral("rows: [x] Countries, [x] States and provinces");
    const QString none = QStringLiteral("countries: none");
    // None of the four views carries a "*", yet OK is on.
    QTest::newRow("open: the folder's backups, no view checked")
        << QStringList{"?files", "?rows", "?commands"}
        << QStringList{"files: system.zip",
                       "rows: ", "OK on; views: Available Unavailable Previous All", "stays open",
                       none};
    QTest::newRow("a backup lists its tables, all ticked")
        << QStringList{"file system.zip", "?rows"} << QStringList{rows, "stays open", none};
    QTest::newRow("the keys choose a backup too")
        << QStringList{"list Down", "?rows"} << QStringList{rows, "stays open", none};
    // The states are still there: appending them again fails, and says so.
    QTest::newRow("OK appends the ticked tables")
        << QStringList{"file system.zip", "button OK"}
        << QStringList{"box: These tables were not imported: STATES.", "closes", "countries: all"};
    // With the states unticked, the box about STATES seen in the row above does not come up, and
    // the countries still arrive.
    QTest::newRow("Available, a click on a tick leaves that table out")
        << QStringList{"file system.zip", "Shift+F1", "tick 1", "?rows", "button OK"}
        << QStringList{"rows: [x] Countries, [ ] States and provinces", "closes", "countries: all"};
    QTest::newRow("Ctrl+U, OK: nothing selected")
        << QStringList{"file system.zip", "Ctrl+U", "?rows", "button OK"}
        << QStringList{"rows: [ ] Countries, [ ] States and provinces", kNoImport, "stays open",
                       none};
    QTest::newRow("pop-up Un-select All, Select All")
        << QStringList{"file system.zip", "pop-up Un-select All", "pop-up Select All", "?rows"}
        << QStringList{rows, "stays open", none};
    // The click on OK falls between two looks and leaves no entry: the button is disabled then, so
    // neither a box nor a close may follow. The second look shows that the dialog is still there
    // with OK on again.
    QTest::newRow("Shift+F2 turns OK off, Shift+F1 on again")
        << QStringList{"file system.zip", "Shift+F2", "?commands",
                       "button OK",       "Shift+F1", "?commands"}
        << QStringList{"OK off; views: Available Unavailable* Previous All",
                       "OK on; views: Available* Unavailable Previous All", "stays open", none};
    QTest::newRow("the view buttons as the keys")
        << QStringList{"button All", "?commands", "button Available", "?commands"}
        << QStringList{"OK off; views: Available Unavailable Previous All*",
                       "OK on; views: Available* Unavailable Previous All", "stays open", none};
    // Unlike the review import, which says "Nothing to Import." and closes, this dialog asks for a
    // selection and stays open when no file was chosen.
    QTest::newRow("OK before a backup is chosen: nothing selected")
        << QStringList{"button OK"} << QStringList{kNoImport, "stays open", none};
    QTest::newRow("Ctrl+S: locate")
        << QStringList{"file system.zip", "Ctrl+S"}
        << QStringList{"TdlgLocate: Locate Field Value", "stays open", none};
    QTest::newRow("Esc imports nothing")
        << QStringList{"file system.zip", "Esc"} << QStringList{"closes", none};
}

// Empties the countries but leaves the states in place. An append of the countries then shows up
// in a count, and an append of the states has to fail, which gives the box expected in the OK row.
void TestImportCommands::systemDataImport() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, seen);
    IniFile(ProgramFolder::file("Ravlo.ini"))
        .writeString("General", "ImportPath", m_dir.filePath("system"));
    // Taken before the delete, as the measure for "all". It must be above 0, or "none" and "all"
    // would be the same count.
    const int countries = db().value("select count(*) from ISO_COUNTRIES").toInt();
    QVERIFY(countries > 0);
    db().execute("delete from ISO_COUNTRIES");
    db().commitRetaining();
    const QStringList got = run(QStringLiteral("acImportSystemXML"), steps, [&] {
        const int n = db().value("select count(*) from ISO_COUNTRIES").toInt();
        // If there were 5 countries at first, 0 now reads "countries: none", 5 reads "countries:
        // all" and 3 reads "countries: 3 of 5", which no row expects.
        return n == 0           ? QStringLiteral("countries: none")
               : n == countries ? QStringLiteral("countries: all")
                                : QStringLiteral("countries: %1 of %2").arg(n).arg(countries);
    });
    if (got != seen)
        qWarning().noquote() << "got:" << got.join(QStringLiteral(" | "));
    QCOMPARE(got, seen);
}

// ----------------------------------------------------------- profile import

void TestImportCommands::profileImport_data() {
    // This dialog has no step that chooses a file: its profiles are there when it opens. None is
    // ticked at first, unlike the review import, where choosing a file ticks all its rows.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("seen");
    const QString none = QStringLiteral("no review changed");
    // The profile of 20 days ago is expected both here and under Unavailable, while the one of
    // format 1.9 appears only under Unavailable and All.
    const QString available = QStringLiteral(
        "rows: [ ] ALPHA COMMAND TEST, [ ] BRAVO COMMAND TEST, [ ] CHARLIE AGED COMMAND TEST");
    QTest::newRow("open: the Available profiles, the out-of-date one too")
        << QStringList{"?rows", "?commands"}
        << QStringList{available, "OK on; views: Available* Unavailable Previous All", "stays open",
                       none};
    QTest::newRow("OK without a tick: nothing selected")
        << QStringList{"button OK"} << QStringList{kNoImport, "stays open", none};
    QTest::newRow("a tick, OK: that profile becomes a review")
        << QStringList{"tick 1", "?rows", "button OK"}
        << QStringList{
               "rows: [ ] ALPHA COMMAND TEST, [x] BRAVO COMMAND TEST, [ ] CHARLIE AGED COMMAND "
               "TEST",
               "closes", "new reviews: BRAVO COMMAND TEST"};
    QTest::newRow("Ctrl+A, Enter: every Available profile")
        << QStringList{"Ctrl+A", "Return"}
        << QStringList{
               "closes",
               "new reviews: ALPHA COMMAND TEST, BRAVO COMMAND TEST, CHARLIE AGED COMMAND TEST"};
    QTest::newRow("Ctrl+A, Ctrl+U, OK: nothing selected")
        << QStringList{"Ctrl+A", "Ctrl+U", "?rows", "button OK"}
        << QStringList{available, kNoImport, "stays open", none};
    QTest::newRow("Shift+F2: out of date or of an old format; OK off")
        << QStringList{"Shift+F2", "?rows", "?commands"}
        << QStringList{"rows: [ ] CHARLIE AGED COMMAND TEST, [ ] DELTA VERSION COMMAND TEST",
                       "OK off; views: Available Unavailable* Previous All", "stays open", none};
    QTest::newRow("Shift+F2: a click does not tick")
        << QStringList{"Shift+F2", "tick 0", "?rows"}
        << QStringList{"rows: [ ] CHARLIE AGED COMMAND TEST, [ ] DELTA VERSION COMMAND TEST",
                       "stays open", none};
    QTest::newRow("Shift+F3: none imported yet")
        << QStringList{"Shift+F3", "?rows", "?commands"}
        << QStringList{"rows: No Data", "OK off; views: Available Unavailable Previous* All",
                       "stays open", none};
    QTest::newRow("Shift+F4: every profile")
        << QStringList{"Shift+F4", "?rows"}
        << QStringList{
               "rows: [ ] ALPHA COMMAND TEST, [ ] BRAVO COMMAND TEST, [ ] CHARLIE AGED COMMAND "
               "TEST, [ ] DELTA VERSION COMMAND TEST",
               "stays open", none};
    QTest::newRow("the Unavailable button, then Available")
        << QStringList{"button Unavailable", "button Available", "?rows", "?commands"}
        << QStringList{available, "OK on; views: Available* Unavailable Previous All", "stays open",
                       none};
    QTest::newRow("Ctrl+S: locate")
        << QStringList{"Ctrl+S"}
        << QStringList{"TdlgLocate: Locate Field Value", "stays open", none};
    // The tick matters here: without it there would be nothing to import, and Esc would prove
    // nothing.
    QTest::newRow("Esc imports nothing")
        << QStringList{"tick 0", "Esc"} << QStringList{"closes", none};
}

void TestImportCommands::profileImport() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, seen);
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    ini.writeString("General", "ProfilePath", m_dir.filePath("profiles"));
    // Written for each row, so that a row opens with the same filter whatever the setting held
    // before.
    ini.writeString("General", "ProfileFilter", "1");
    takeNames();
    const QStringList got =
        run(QStringLiteral("acImportXMLProfile"), steps, [this] { return reviewChanges(); });
    if (got != seen)
        qWarning().noquote() << "got:" << got.join(QStringLiteral(" | "));
    QCOMPARE(got, seen);
}

// ---------------------------------------------------------- Brimholt import

void TestImportCommands::brimholtImport_data() {
    // Before an extract is chosen this dialog has OK off and the "No Data" panel, where the review
    // import has OK on and plain empty rows. Once an extract is chosen, its carriers come
    // unticked.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("seen");
    const QString none = QStringLiteral("no review changed");
    const QString rows = QStringLiteral("rows: [ ] ECHO BRIMHOLT ONE, [ ] FOXTROT BRIMHOLT TWO");
    QTest::newRow("open: the folder's extracts, no views")
        << QStringList{"?files", "?rows", "?commands"}
        << QStringList{"files: extract.zip", "rows: No Data", "OK off; views: none", "stays open",
                       none};
    QTest::newRow("an extract lists its carriers, none ticked")
        << QStringList{"file extract.zip", "?rows", "?commands"}
        << QStringList{rows, "OK on; views: none", "stays open", none};
    QTest::newRow("the keys choose an extract too")
        << QStringList{"list Down", "?rows"} << QStringList{rows, "stays open", none};
    QTest::newRow("a tick, OK: that carrier becomes a review")
        << QStringList{"file extract.zip", "tick 1", "button OK"}
        << QStringList{"closes", "new reviews: FOXTROT BRIMHOLT TWO"};
    QTest::newRow("OK without a tick: nothing selected")
        << QStringList{"file extract.zip", "button OK"}
        << QStringList{kNoImport, "stays open", none};
    QTest::newRow("Ctrl+A, Enter: every carrier")
        << QStringList{"file extract.zip", "Ctrl+A", "Return"}
        << QStringList{"closes", "new reviews: ECHO BRIMHOLT ONE, FOXTROT BRIMHOLT TWO"};
    // Ends as it began, with no tick, and OK then asks for a selection. This shows that Un-select
    // All clears the ticks themselves and not just their display.
    QTest::newRow("pop-up Select All, Un-select All")
        << QStringList{"file extract.zip", "pop-up Select All", "pop-up Un-select All", "?rows",
                       "button OK"}
        << QStringList{rows, kNoImport, "stays open", none};
    // The views are not offered: their keys change nothing.
    QTest::newRow("Shift+F2, Shift+F3, Shift+F4 do nothing")
        << QStringList{"file extract.zip", "Shift+F2", "Shift+F3", "Shift+F4",
                       "?commands",        "tick 0",   "button OK"}
        << QStringList{"OK on; views: none", "closes", "new reviews: ECHO BRIMHOLT ONE"};
    QTest::newRow("Ctrl+S: locate")
        << QStringList{"file extract.zip", "Ctrl+S"}
        << QStringList{"TdlgLocate: Locate Field Value", "stays open", none};
    QTest::newRow("Esc imports nothing")
        << QStringList{"file extract.zip", "tick 0", "Esc"} << QStringList{"closes", none};
}

void TestImportCommands::brimholtImport() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, seen);
    IniFile(ProgramFolder::file("Ravlo.ini"))
        .writeString("General", "ImportPath", m_dir.filePath("brimholt"));
    // Nothing is prepared in the database for this dialog. Its carriers come in as new reviews,
    // which cleanup() finds again by their names.
    takeNames();
    const QStringList got =
        run(QStringLiteral("acImportBrimholt"), steps, [this] { return reviewChanges(); });
    if (got != seen)
        qWarning().noquote() << "got:" << got.join(QStringLiteral(" | "));
    QCOMPARE(got, seen);
}

// ------------------------------------------------------------- Pelvo import

void TestImportCommands::pelvoImport_data() {
    // Holds the state to prepare, as the words pelvoImport() compares with: "a review of GOLF",
    // "no folder" or "a missing folder". An empty text, or one it does not know, means the plain
    // state with the folder set.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("seen");
    // The effect: new reviews, the drivers of the carriers' reviews, and the
    // viewer's rows that point at a review.
    const QString none = QStringLiteral("no review changed; drivers: 0; keyed: INDIA");
    // Two of the four carriers are missing here: HOTEL for its date of 20 days ago and INDIA for
    // the key it already has.
    const QString available =
        QStringLiteral("rows: [ ] GOLF PELVO COMMAND TEST, [ ] JULIET PELVO COMMAND TEST");
    // GOLF has two drivers in the viewer's table, hence "drivers: 2". Its key appears because the
    // import also marks the carrier's row in that table.
    const QString golf =
        QStringLiteral("new reviews: GOLF PELVO COMMAND TEST; drivers: 2; keyed: GOLF, INDIA");
    const QString moveBack =
        QStringLiteral("box: Do you wish to move this record back to Available?");
    QTest::newRow("open: the Available carriers, the folder, both kinds of data")
        << QString() << QStringList{"?path", "?rows", "?commands", "?mode"}
        << QStringList{"path: <dir>/pelvo (read-only)",
                       available,
                       "OK on; views: Available* Unavailable Previous All",
                       "mode: Both subject and driver data",
                       "stays open",
                       none};
    QTest::newRow("OK without a tick: nothing selected")
        << QString() << QStringList{"button OK"} << QStringList{kNoImport, "stays open", none};
    QTest::newRow("a tick, OK: the carrier and its drivers")
        << QString() << QStringList{"tick 0", "?rows", "button OK"}
        << QStringList{"rows: [x] GOLF PELVO COMMAND TEST, [ ] JULIET PELVO COMMAND TEST", "closes",
                       golf};
    QTest::newRow("Subject data only: the carrier without its drivers")
        << QString() << QStringList{"button Subject data only", "?mode", "tick 0", "button OK"}
        << QStringList{"mode: Subject data only", "closes",
                       "new reviews: GOLF PELVO COMMAND TEST; drivers: 0; keyed: GOLF, INDIA"};
    QTest::newRow("Driver data only, the carrier has no review: refused")
        << QString() << QStringList{"button Driver data only", "?mode", "tick 0", "button OK"}
        << QStringList{"mode: Driver data only",
                       "box: Cannot Import Drivers.  NVR number cannot be found in RAVLO", "closes",
                       none};
    // The drivers go to the review that is already there. GOLF's row in the viewer's table gets no
    // key, so INDIA alone remains keyed.
    QTest::newRow("Driver data only, the carrier's review: its drivers")
        << QStringLiteral("a review of GOLF")
        << QStringList{"button Driver data only", "tick 0", "button OK"}
        << QStringList{"closes", "no review changed; drivers: 2; keyed: INDIA"};
    // No answer step is given, so the question ends as Cancel. The carrier is not imported, but
    // its two drivers still reach the existing review.
    QTest::newRow("a carrier of a review's name: asked, Cancel keeps the review")
        << QStringLiteral("a review of GOLF") << QStringList{"tick 0", "button OK"}
        << QStringList{"box: GOLF PELVO COMMAND TEST already exists in the system. Import Anyway?",
                       "closes", "no review changed; drivers: 2; keyed: INDIA"};
    // There are then two reviews of the same name, and the count covers both. It is still 2, so
    // the drivers went in only once.
    QTest::newRow("a carrier of a review's name: asked, OK imports it")
        << QStringLiteral("a review of GOLF") << QStringList{"answer OK", "tick 0", "button OK"}
        << QStringList{"box: GOLF PELVO COMMAND TEST already exists in the system. Import Anyway?",
                       "closes", golf};
    // JULIET has no driver rows, so the count stays at 2 although two carriers come in.
    QTest::newRow("Ctrl+A, Enter: every Available carrier")
        << QString() << QStringList{"Ctrl+A", "?rows", "Return"}
        << QStringList{"rows: [x] GOLF PELVO COMMAND TEST, [x] JULIET PELVO COMMAND TEST", "closes",
                       "new reviews: GOLF PELVO COMMAND TEST, JULIET PELVO COMMAND TEST; "
                       "drivers: 2; keyed: GOLF, INDIA, JULIET"};
    QTest::newRow("pop-up Select All, Un-select All, OK: nothing selected")
        << QString()
        << QStringList{"pop-up Select All", "pop-up Un-select All", "?rows", "button OK"}
        << QStringList{available, kNoImport, "stays open", none};
    QTest::newRow("Shift+F2: the out-of-date carriers; OK off, a click does not tick")
        << QString() << QStringList{"Shift+F2", "tick 0", "?rows", "?commands"}
        << QStringList{"rows: [ ] HOTEL AGED PELVO COMMAND TEST",
                       "OK off; views: Available Unavailable* Previous All", "stays open", none};
    QTest::newRow("Shift+F3: the imported carriers; OK off")
        << QString() << QStringList{"Shift+F3", "?rows", "?commands"}
        << QStringList{"rows: [ ] INDIA DONE PELVO COMMAND TEST",
                       "OK off; views: Available Unavailable Previous* All", "stays open", none};
    // The answer is set before the double click that raises the question. INDIA loses its key:
    // Previous is then empty, Available lists it between GOLF and JULIET, and the effect reads
    // "keyed: none".
    QTest::newRow("Previous, a double click, OK: back to Available")
        << QString()
        << QStringList{"Shift+F3", "answer OK", "double-click 0", "?rows", "Shift+F1", "?rows"}
        << QStringList{moveBack, "rows: No Data",
                       "rows: [ ] GOLF PELVO COMMAND TEST, [ ] INDIA DONE PELVO COMMAND TEST, "
                       "[ ] JULIET PELVO COMMAND TEST",
                       "stays open", "no review changed; drivers: 0; keyed: none"};
    QTest::newRow("Previous, a double click, Cancel: it stays")
        << QString() << QStringList{"Shift+F3", "double-click 0", "?rows"}
        << QStringList{moveBack, "rows: [ ] INDIA DONE PELVO COMMAND TEST", "stays open", none};
    QTest::newRow("a double click in Available asks nothing")
        << QString() << QStringList{"double-click 0", "?rows"}
        << QStringList{available, "stays open", none};
    QTest::newRow("Shift+F4: every carrier")
        << QString() << QStringList{"Shift+F4", "?rows"}
        << QStringList{
               "rows: [ ] GOLF PELVO COMMAND TEST, [ ] HOTEL AGED PELVO COMMAND TEST, "
               "[ ] INDIA DONE PELVO COMMAND TEST, [ ] JULIET PELVO COMMAND TEST",
               "stays open", none};
    QTest::newRow("the view buttons as the keys")
        << QString() << QStringList{"button All", "?commands", "button Available", "?commands"}
        << QStringList{"OK off; views: Available Unavailable Previous All*",
                       "OK on; views: Available* Unavailable Previous All", "stays open", none};
    QTest::newRow("Ctrl+S: locate")
        << QString() << QStringList{"Ctrl+S"}
        << QStringList{"TdlgLocate: Locate Field Value", "stays open", none};
    QTest::newRow("pop-up Search: locate")
        << QString() << QStringList{"pop-up Search"}
        << QStringList{"TdlgLocate: Locate Field Value", "stays open", none};
    QTest::newRow("Cancel imports nothing")
        << QString() << QStringList{"tick 0", "button Cancel"} << QStringList{"closes", none};
    QTest::newRow("Esc imports nothing")
        << QString() << QStringList{"tick 0", "Esc"} << QStringList{"closes", none};
    // No steps are given because there is no dialog to press them in. The box comes up before any
    // window, and run() returns by its "never opens" way.
    QTest::newRow("no Pelvo folder set: the dialog does not open")
        << QStringLiteral("no folder") << QStringList{}
        << QStringList{"box: Pelvo not found on this machine.", "never opens", none};
    QTest::newRow("the Pelvo folder is gone: the dialog does not open")
        << QStringLiteral("a missing folder") << QStringList{}
        << QStringList{"box: Pelvo not found on this machine.", "never opens", none};
}

void TestImportCommands::pelvoImport() {
    QFETCH(QString, before);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, seen);
    // The viewer's import belongs to the agency's machines.
    const EditionScope agency(false);
    // The viewer's tables, afresh for every row: two carriers of today, one
    // out of date, one imported before.
    const QString folder = m_dir.filePath("pelvo");
    // The dates are reckoned from the current day, so the carriers of today stay current and the
    // aged one stays 20 days old whenever the test runs.
    const QString today = QDate::currentDate().toString("MM/dd/yyyy");
    const QString aged = QDate::currentDate().addDays(-20).toString("MM/dd/yyyy");
    // The import writes review keys into this table and a move back clears them, so a table left
    // from the row before would change the lists. The fifth value is the key, filled for INDIA
    // only.
    writeSubjects(
        folder,
        {{"3900101", "GOLF PELVO COMMAND TEST", "", today, "", "CARRIER", "INTERSTATE"},
         {"3900102", "HOTEL AGED PELVO COMMAND TEST", "", aged, "", "CARRIER", "INTERSTATE"},
         {"3900103", "INDIA DONE PELVO COMMAND TEST", "", today, "PELVOTESTKEY1", "CARRIER",
          "INTERSTATE"},
         {"3900104", "JULIET PELVO COMMAND TEST", "", today, "", "CARRIER", "INTERSTATE"}});
    // Two drivers belong to GOLF's number and one to HOTEL's. HOTEL is never imported in these
    // rows, so the driver count is either 0 or 2.
    writeInspDrivers(folder, {{"3900101", "TESTPELVO", "ANN", "01/02/1980", "L1", "OHL1"},
                              {"3900101", "TESTPELVO", "BO", "03/04/1975", "L2", "MIL2"},
                              {"3900102", "TESTAGED", "CY", "05/06/1970", "L3", "OHL3"}});
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    // An empty setting and a path that does not exist are two separate cases, and both must end in
    // the same message.
    ini.writeString("Aliases", "PROFILEDATA",
                    before == u"no folder"          ? QString()
                    : before == u"a missing folder" ? m_dir.filePath("no-pelvo-here")
                                                    : folder);
    // The number is stored with a leading zero, '03900101', while the viewer's table has
    // "3900101"; the import has to see them as the same carrier. The name ends in "COMMAND TEST",
    // so cleanup() removes this review too.
    if (before == u"a review of GOLF") {
        // The carrier came in before by another way: same name, same number.
        db().execute(
            "insert into REVIEW (REVKEY, FED_NUM, NAME_, REVTYPE, S_COMPLETE) values "
            "('PELVOTESTKEY2', '03900101', 'GOLF PELVO COMMAND TEST', 'Z', 'I')");
        db().commitRetaining();
    }
    // Comes after the insert above, so that the prepared review is not reported as new.
    takeNames();
    const QStringList got = run(QStringLiteral("acImportPelvo"), steps, [&] {
        // Counted over the reviews of all the Pelvo carriers, so drivers put under a wrong one of
        // them would show up as well.
        const int drivers =
            db().value(
                    "select count(*) from DRDATA d join REVIEW r on r.REVKEY = d.REVKEY "
                    "where r.NAME_ like '%PELVO COMMAND TEST'")
                .toInt();
        QStringList keyed;
        // Reads the table from the folder itself and not through the setting, so it also works in
        // the rows where the setting is empty or names a missing folder. Each keyed carrier is
        // given by the first word of its name, such as INDIA.
        for (const PelvoSubject& s : TdmPelvoImport(db(), folder).ReadSubjects())
            if (!s.RevKey.isEmpty())
                keyed << s.Name.section(u' ', 0, 0);
        return reviewChanges() + QStringLiteral("; drivers: %1; keyed: %2")
                                     .arg(drivers)
                                     .arg(keyed.isEmpty() ? QStringLiteral("none")
                                                          : keyed.join(QStringLiteral(", ")));
    });
    // Cleared before the comparison, because a failed QCOMPARE returns at once and would leave the
    // setting to the tests that follow.
    ini.writeString("Aliases", "PROFILEDATA", QString());
    if (got != seen)
        qWarning().noquote() << "got:" << got.join(QStringLiteral(" | "));
    QCOMPARE(got, seen);
}

QTEST_MAIN(TestImportCommands)
#include "tst_importcommands.moc"
