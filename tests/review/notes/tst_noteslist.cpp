/*
 * Tests the list of all notes of a review, from the cleaning of the NOTE table to the window over
 * it. NotesStore::CleanNotes removes empty notes, gives "XX" to those without a second source and
 * joins notes that would then clash; it is checked straight on the database. The window tests
 * start from openList, which runs the window's own CleanNotes and leaves every note ticked. They
 * then tick, edit, delete, close and print, and compare the table through notes(), which writes
 * each note as source/second source/tick/text.
 */
#include <QStatusBar>
#include <QTest>

#include "Controls.h"
#include "Gallery.h"
#include "ReviewSession.h"
#include "app/data/TdmRavloFrm.h"
#include "app/notes/TMainForm.h"
#include "platform/db/Query.h"
#include "platform/io/Rtf.h"
#include "platform/ui/DbGrid.h"
#include "review/ReviewHooks.h"
#include "review/notes/NotesStore.h"
#include "review/notes/TfrmListAllNotes.h"

namespace {

// The tests change the notes of kReview. kOther is there to prove that cleaning one review leaves
// another alone.
const QString kReview = QStringLiteral("ZZ0000-06001");
const QString kOther = QStringLiteral("ZZ0000-06002");

}  // namespace

class TestNotesList : public QObject {
    Q_OBJECT
private slots:
    // Each test that needs the database builds its own ReviewFixture or ReviewSession. listWindow
    // counts on that: it expects 20 notes although earlier tests delete them or add a trigger.
    void combinedDescription_data();
    void combinedDescription();
    void cleanNotes();
    void failedCleanChangesNothing();
    void clashingSecondSourcesJoin_data();
    void clashingSecondSourcesJoin();
    void listWindow();
    void tickClickTurnsOnce();
    void printNeedsTheReport();
    void gallery();

private:
    QStringList notes(Database& db, const QString& revKey);
    TfrmListAllNotes* openList(ReviewSession& s);
};

namespace {
// A press on the current note's row of the list, x pixels from its left.
void pressOnCurrentNote(QWidget* window, int x) {
    NAMED(grid, DbGrid, window, "Grid");
    // The grid may take over the query's position a little later, so this waits for it.
    QTRY_VERIFY(grid->currentIndex().isValid());
    const int y = grid->visualRect(grid->currentIndex()).center().y();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(x, y));
}
}  // namespace

QStringList TestNotesList::notes(Database& db, const QString& revKey) {
    // Ends the running transaction, so that the read below sees what has been committed since.
    db.commit();
    QStringList out;
    for (const QVariantList& r :
         db.rows("select SOURCE, SOURCE2, TAG, MEMO from NOTE where REVKEY = :K "
                 "order by SOURCE, SOURCE2",
                 {{"K", revKey}}))
        out << QStringLiteral("%1/%2/%3/%4")
                   .arg(r.at(0).toString(), r.at(1).isNull() ? "null" : r.at(1).toString(),
                        r.at(2).toString(), r.at(3).toString());
    return out;
}

// The source code decides which number or name follows the description. Any source without one,
// such as PA, shows the description alone.
void TestNotesList::combinedDescription_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("driver") << "DL"
                            << "Items - Nash,  Nora";
    QTest::newRow("accident") << "AC"
                              << "Items - AR-1";
    QTest::newRow("shipping paper") << "SP"
                                    << "Items - SP-2";
    QTest::newRow("shipment") << "SH"
                              << "Items - SH-3";
    QTest::newRow("claim") << "LD"
                           << "Items - CL-4";
    QTest::newRow("section note") << "PA"
                                  << "Items";
}

void TestNotesList::combinedDescription() {
    QFETCH(QString, source);
    QFETCH(QString, expected);
    // Filled by position: source, description, then driver name, accident, shipping paper,
    // shipment and claim.
    const NotesStore::NoteItem item{source, "Items", "Nash,  Nora", "AR-1", "SP-2", "SH-3", "CL-4"};
    QCOMPARE(NotesStore::CombinedDescription(item), expected);
    NotesStore::NoteItem longOne = item;
    longOne.description2 = QString(70, 'x');
    // The result is cut to 64 characters. This holds in the PA row too, where nothing is appended,
    // so the limit applies to the description itself and not just to the addition.
    QCOMPARE(NotesStore::CombinedDescription(longOne).size(), 64);
}

void TestNotesList::cleanNotes() {
    ReviewFixture f;
    Database& db = f.db();
    // Databases of older installations have no unique key over the notes,
    // so identical notes occur there.
    db.execute("alter table NOTE drop constraint UQ_NOTE");
    // The dropped constraint must be committed before the identical rows go in.
    db.commit();
    const Params k{{"K", kReview}};
    db.execute("delete from NOTE where REVKEY = :K", k);
    // Two identical notes without a second source: one must remain, under "XX".
    for (int i = 0; i < 2; ++i)
        db.execute(
            "insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values (:K, 'PA', null, "
            "'Same text')",
            k);
    // The same text under a second source of its own is a different note and stays.
    db.execute(
        "insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values (:K, 'PA', 'X', "
        "'Same text')",
        k);
    // An empty text and a null text both count as an empty note, so PB and PC disappear.
    db.execute("insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values (:K, 'PB', 'X', '')", k);
    db.execute("insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values (:K, 'PC', '1', null)", k);
    db.commit();
    const QStringList other = notes(db, kOther);

    NotesStore::CleanNotes(db, kReview);
    QCOMPARE(notes(db, kReview), (QStringList{"PA/X//Same text", "PA/XX//Same text"}));
    QCOMPARE(notes(db, kOther), other);
}

// Cleaning deletes empty notes and fills in second sources. The trigger makes the second kind of
// step fail, and the deletions must then be undone as well.
void TestNotesList::failedCleanChangesNothing() {
    ReviewFixture f;
    Database& db = f.db();
    db.executeRaw("create exception NO_XX 'Second sources are frozen.'");
    // The exception is committed first because the trigger refers to it.
    db.commit();
    db.executeRaw(
        "create trigger NOTE_NO_XX for NOTE before update as begin "
        "if (new.SOURCE2 = 'XX') then exception NO_XX; end");
    db.commit();
    const QStringList before = notes(db, kReview);
    QVERIFY(before.contains("HG/7//"));  // the empty note is still there
    QVERIFY_THROWS_EXCEPTION(std::exception, NotesStore::CleanNotes(db, kReview));
    // Commits whatever CleanNotes may have left pending. Had it not rolled back by itself, its
    // deletions would become permanent here and show in the comparison.
    db.commitRetaining();
    QCOMPARE(notes(db, kReview), before);
}

void TestNotesList::clashingSecondSourcesJoin_data() {
    QTest::addColumn<QString>("underXX");  // the text of the note under "XX"
    QTest::addColumn<QString>("missing");  // of the note without second source
    QTest::addColumn<QString>("joined");   // as plain text
    // The text under "XX" comes first and a blank line separates the two. Equal texts are kept
    // once. Beside rich text, the plain one follows as a line of its own.
    QTest::newRow("two texts") << "First"
                               << "Second"
                               << "First\r\n\r\nSecond";
    QTest::newRow("the same text") << "Same"
                                   << "Same"
                                   << "Same";
    QTest::newRow("rich beside plain") << "{\\rtf1\\ansi Rich {\\b one}.}"
                                       << "Plain"
                                       << "Rich one.\r\nPlain";
}

void TestNotesList::clashingSecondSourcesJoin() {
    // An imported review holds a note without second source beside one of
    // the same source under "XX": the list opens, with both texts in one note.
    QFETCH(QString, underXX);
    QFETCH(QString, missing);
    QFETCH(QString, joined);
    ReviewFixture f;
    Database& db = f.db();
    const Params k{{"K", kReview}, {"A", underXX}, {"B", missing}};
    db.execute("delete from NOTE where REVKEY = :K", {{"K", kReview}});
    // The ticks differ, T here and F on the other note, so the result tells which of the two rows
    // survived.
    db.execute(
        "insert into NOTE (REVKEY, SOURCE, SOURCE2, TAG, MEMO) values (:K, 'PA', 'XX', "
        "'T', :A)",
        k);
    db.execute(
        "insert into NOTE (REVKEY, SOURCE, SOURCE2, TAG, MEMO) values (:K, 'PA', null, "
        "'F', :B)",
        k);
    // This note has no partner under "XX", so it is renamed and keeps its text.
    db.execute("insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values (:K, 'PB', null, 'Own')",
               {{"K", kReview}});
    db.commit();
    // UQ_NOTE is still in force here, unlike in cleanNotes, so the joining has to work under that
    // constraint.
    NotesStore::CleanNotes(db, kReview);
    const QList<QVariantList> rows =
        db.rows("select SOURCE, SOURCE2, TAG, MEMO from NOTE where REVKEY = :K order by SOURCE",
                {{"K", kReview}});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].value(1).toString(), QStringLiteral("XX"));
    QCOMPARE(rows[0].value(2).toString(), QStringLiteral("T"));
    // The joined text may be rich text, so it is compared by its plain content.
    QCOMPARE(rtfToPlainText(rows[0].value(3).toString()).trimmed(), joined);
    QCOMPARE(rows[1].value(0).toString() + "/" + rows[1].value(1).toString() + "/" +
                 rows[1].value(3).toString(),
             QStringLiteral("PB/XX/Own"));
}

// The session is a parameter only so that no caller can open the list without one. The caller
// closes the window.
TfrmListAllNotes* TestNotesList::openList(ReviewSession& s) {
    Q_UNUSED(s);
    auto* w = new TfrmListAllNotes(nullptr, true, false);
    // Both handlers are set before the notes are loaded: an error message fails the test, and a
    // question is answered with yes, so neither waits for a user.
    w->ShowError = [](const QString& m) { QFAIL(qPrintable(m)); };
    w->Confirm = [](const QString&) { return true; };
    w->CleanNotes(kReview);
    return w;
}

void TestNotesList::listWindow() {
    ReviewSession s;
    TfrmListAllNotes* w = openList(s);
    NAMED(q, Query, w, "qyNotes");
    NAMED(status, QStatusBar, w, "StatusBar1");
    QCOMPARE(q->recordCount(), 20);  // the empty note went
    QCOMPARE(status->currentMessage(), QStringLiteral("20 notes"));
    QStringList descriptions;
    // The loop leaves the query behind the last note, so first() is needed again before anything
    // is pressed or edited.
    for (q->first(); !q->eof(); q->next())
        descriptions << q->value("COMBINED_DESCRIPTION").toString();
    for (const char* d :
         {"Driver - Nash,  Nora", "Accident - AR-1001", "Shipping Paper - SP-2002",
          "Shipment - SH-3003", "Loss and Damage Claim - CL-4004", "Part A", "Hazardous Materials"})
        QVERIFY2(descriptions.contains(QLatin1String(d)), d);
    QCOMPARE(descriptions.first(), QString());  // the source without SPELL_CHECK row sorts first
    for (const QString& n : notes(s.db(), kReview)) QVERIFY2(n.contains("/T/"), qPrintable(n));
    // Opening the list also gave "XX" to the note that had no second source.
    QVERIFY(notes(s.db(), kReview).contains("HM/XX/T/A note without a second source."));

    // A press on the tick column toggles the current note; elsewhere nothing.
    q->first();
    const QString source = q->value("SOURCE").toString();
    // At 10 pixels the press hits the tick column, at 60 another one. The T must end as F: had
    // both presses counted, it would be T again.
    pressOnCurrentNote(w, 10);
    pressOnCurrentNote(w, 60);
    QCOMPARE(s.db()
                 .value("select TAG from NOTE where REVKEY = :K and SOURCE = :S",
                        {{"K", kReview}, {"S", source}})
                 .toString(),
             QStringLiteral("F"));
    Controls::trigger(w, "acUnselectAll", __FILE__, __LINE__);
    for (const QString& n : notes(s.db(), kReview)) QVERIFY2(n.contains("/F/"), qPrintable(n));

    // The edited note is stored by Save Note, and by closing.
    q->first();
    // The first note is ZQ/X, the one without a description. Its tick stays F from the step
    // before.
    q->edit();
    q->setValue("MEMO", "Edited text.");
    Controls::trigger(w, "acSave", __FILE__, __LINE__);
    QVERIFY(notes(s.db(), kReview).contains("ZQ/X/F/Edited text."));
    // Moves on so that the deletion hits another note and ZQ/X is left for the check on closing.
    q->next();
    Controls::trigger(w, "acDelete", __FILE__,
                      __LINE__);  // the confirmation says yes: the note goes
    QCOMPARE(q->recordCount(), 19);
    QCOMPARE(notes(s.db(), kReview).size(), 19);
    q->first();
    // Left in edit mode without Save Note, so that closing alone has to store the text.
    q->edit();
    q->setValue("MEMO", "Stored on close.");
    w->close();
    QVERIFY(notes(s.db(), kReview).contains("ZQ/X/F/Stored on close."));

    // Every opening ticks all notes again.
    TfrmListAllNotes* again = openList(s);
    // The notes were closed unticked, with one deleted: the ticks come back, the deleted note does
    // not.
    NAMED(notesAgain, Query, again, "qyNotes");
    QCOMPARE(notesAgain->recordCount(), 19);
    for (const QString& n : notes(s.db(), kReview)) QVERIFY2(n.contains("/T/"), qPrintable(n));
    again->close();
}

void TestNotesList::tickClickTurnsOnce() {
    // The list turns the tick on the press; the grid's check box must not
    // turn it back when the button is released.
    ReviewSession s;
    TfrmListAllNotes* w = openList(s);
    NAMED(grid, DbGrid, w, "Grid");
    NAMED(q, Query, w, "qyNotes");
    q->first();
    const QString source = q->value("SOURCE").toString();
    QCOMPARE(q->value("TAG").toString(), QStringLiteral("T"));
    // Row 0 is the note that first() went to, and column 0 holds its tick.
    Controls::clickCheck(grid, grid->model()->index(0, 0));
    // Read before the save, so a second turn on release would already show here as T.
    QCOMPARE(q->value("TAG").toString(), QStringLiteral("F"));
    Controls::trigger(w, "acSave", __FILE__, __LINE__);
    QCOMPARE(s.db()
                 .value("select TAG from NOTE where REVKEY = :K and SOURCE = :S",
                        {{"K", kReview}, {"S", source}})
                 .toString(),
             QStringLiteral("F"));
    w->close();
}

void TestNotesList::printNeedsTheReport() {
    ReviewSession s;
    // Starts with no report registered, whatever ran before.
    ReviewHooks::clear();
    TfrmListAllNotes* w = openList(s);
    NAMED(print, QAction, w, "acPrintAll");
    QVERIFY(!print->isEnabled());
    QString printed;
    ReviewHooks::ReportRequest asked;
    ReviewHooks::registerReport("TrptListAllNotes", [&](const QString& key, QWidget*,
                                                        const ReviewHooks::ReportRequest& request) {
        printed = key;
        asked = request;
        return true;
    });
    // Registering the report enables the action of a window that is already open.
    QVERIFY(print->isEnabled());
    print->trigger();
    QCOMPARE(printed, kReview);
    // The list prints the ticked notes: the caption that limits the report.
    QCOMPARE(asked.caption, QStringLiteral("Print Selected Notes"));
    QVERIFY(!asked.checkPrerequisites);
    w->close();
    // The registered function refers to local variables of this test, so it has to go before they
    // do.
    ReviewHooks::clear();
}

void TestNotesList::gallery() {
    ReviewSession s;
    // The window comes from openList, so the picture shows cleaned notes with every tick set.
    Gallery::row("TfrmListAllNotes", "List all Notes", [this, &s]() -> QWidget* {
        // At the size it opens with.
        return static_cast<QWidget*>(openList(s));
    });
}

QTEST_MAIN(TestNotesList)
#include "tst_noteslist.moc"
