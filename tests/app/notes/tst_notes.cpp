/*
 * Drives the note editor window on a test database and checks what reaches the NOTE table, files
 * and the screen. init gives each test its own database and data module, openNote puts a window on
 * it, and the tests type and trigger commands as a user would. Closing the window writes the text,
 * after which noteRow reads the row through a second attachment, which sees committed work only.
 * Modal dialogs are answered by zero timers queued before the command that opens them. Other tests
 * need no note: ruler arithmetic, embedding, file commands and the keys the editor shares with its
 * host.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QShortcutEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <cerrno>

#include "Controls.h"
#include "Gallery.h"

#include "TestDb.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TfrmMsgBtns.h"
#include "app/notes/TMainForm.h"
#include "app/notes/TRulerBar.h"
#include "app/services/TSpellCheckServices.h"
#include "app/services/TdlgSpellCheck.h"
#include "app/shell/TAboutBox.h"
#include "platform/db/Query.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/Rtf.h"
#include "platform/io/SafeFile.h"
#include "platform/report/ReportDevice.h"
#include "platform/services/GuardedApplication.h"

class TestNotes : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each test function and again around each of its data
    // rows, so no case sees notes left by another.
    void init();
    void cleanup();
    void openNote_data();
    void openNote();
    void openWithoutSecondSourceChangesOnlyThatRow();
    void richTextSurvivesSaveAndReopen();
    void plainTextStoredWithCrLf();
    void closePostsAndCommits();
    void failedWriteKeepsWindowAndText();
    void rulerGeometry_data();
    void rulerGeometry();
    void rulerMarkersFollowParagraph();
    void draggedMarkerSetsIndent();
    void plainTextEditorHidesFormatting();
    void spellCheckKeepsFormattingAndMode();
    void statusTexts();
    void fileRoundTrip();
    void aboutTexts();
    void grab();
    void printFailureIsSaid();
    void editorKeys_data();
    void editorKeys();

private:
    // The text of the editor's status panel `index` (0: caret, 1: modified).
    QString status(int index) const {
        // A missing window or label gives a text that no test expects, so the comparison fails
        // with a readable message instead of a null pointer being followed.
        const auto* panel =
            m_form ? m_form->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(index))
                   : nullptr;
        return panel ? panel->text() : QStringLiteral("(no StatusPanel%1)").arg(index);
    }
    // A note window on the test database, shown outside any MDI area.
    TMainForm* openNote(const QString& source, const QString& source2);
    QVariantList noteRow(const QString& source, const QString& source2);

    // Members are destroyed in reverse order, so the data module goes before the database it has
    // open; cleanup keeps to the same order.
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<TdmRavloFrm> m_dm;
    // A closed window deletes itself, and QPointer then turns null. A plain pointer would be
    // deleted a second time in cleanup.
    QPointer<TMainForm> m_form;
};

void TestNotes::init() {
    m_t = std::make_unique<TestDb>();
    // Set before the data module is made, so that whatever is looked up in the program folder from
    // then on is looked up in the test's folder.
    ProgramFolder::setPath(m_t->folder());
    m_dm = std::make_unique<TdmRavloFrm>();
    m_dm->ShowScriptUi = false;
    m_dm->OpenDatabase(m_t->folder());
    // Both globals are borrowed pointers into m_dm. They are valid only until cleanup, which
    // clears them before it frees the module.
    dmRavloFrm = m_dm.get();
    AppDatabase = &m_dm->dbRavloData();
}

void TestNotes::cleanup() {
    // Does nothing if the test has closed the window and it is already gone, as the pointer is
    // null then.
    delete m_form;
    // Windows closed by a test go before the database they used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dmRavloFrm = nullptr;
    AppDatabase = nullptr;
    m_dm.reset();
    m_t.reset();
}

TMainForm* TestNotes::openNote(const QString& source, const QString& source2) {
    // m_form follows the latest window. When a test opens a second one, the first must have been
    // closed before, since nothing else holds it. The caller gets a borrowed pointer that is dead
    // once the closed window's deferred delete has run.
    m_form = new TMainForm(nullptr, true, false);
    m_form->OpenNote(QStringLiteral("ZZ0000-00001"), source, source2);
    return m_form;
}

// LABEL, TAG and MEMO of one note as a second attachment sees them.
QVariantList TestNotes::noteRow(const QString& source, const QString& source2) {
    // A new attachment for each call, so the row is read from the database and not from the
    // window's own data set. The comparison with SOURCE2 cannot match a null, so such a row is not
    // found here. For a missing row the list is empty, and value(2) on it then reads as empty
    // text.
    const auto db = m_t->attachAgain();
    const auto rows = db->rows(
        "select LABEL, TAG, MEMO from NOTE where REVKEY = 'ZZ0000-00001' and SOURCE = :S and "
        "SOURCE2 = :S2",
        {{"S", source}, {"S2", source2}});
    return rows.isEmpty() ? QVariantList{} : rows.first();
}

void TestNotes::openNote_data() {
    QTest::addColumn<QString>("source2");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("storedSource2");
    // Without a second source a new note is stored under 'X'. The last case differs: a note with
    // this source exists already under '17', and it is opened instead of a new one being made
    // under 'X'.
    QTest::newRow("new section note") << "" << false << "X";
    QTest::newRow("new item note") << "17" << false << "17";
    QTest::newRow("existing item note") << "17" << true << "17";
    QTest::newRow("existing note by source alone") << "" << true << "17";
}

void TestNotes::openNote() {
    QFETCH(QString, source2);
    QFETCH(bool, existing);
    QFETCH(QString, storedSource2);
    if (existing)
        m_dm->ExecSQL(
            "insert into NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) values ('ZZ0000-00001', "
            "'DL', '17', 'Driver', 'Old text')");
    TMainForm* f = openNote("DL", source2);
    QVERIFY(f->windowTitle().startsWith("Note for "));
    // A new note's row is there at once, for other users of the database.
    NAMED(noteData, Query, f, "tbNotes");
    // The data set is in edit state from the start, so typed text has a row to go to when the
    // window closes.
    QCOMPARE(noteData->state(), Dataset::State::Edit);
    QCOMPARE(noteRow("DL", storedSource2).isEmpty(), false);
    QCOMPARE(noteData->value("SOURCE2").toString(), storedSource2);
    QCOMPARE(f->Editor->toPlainText(), existing ? QString("Old text") : QString());
    // The caret stands at the start after opening, which is why the typed words come before the
    // old text below.
    QTest::keyClicks(f->Editor, "New words ");
    f->close();
    // close() only schedules the deletion, and no event loop runs here to carry it out. The
    // deferred deletes are sent by hand so that m_form can be tested for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_form);  // closed without asking, and freed
    const QVariantList row = noteRow("DL", storedSource2);
    QVERIFY(!row.isEmpty());
    QCOMPARE(rtfToPlainText(row[2].toString()),
             existing ? QString("New words Old text") : QString("New words "));
    if (existing)
        QCOMPARE(row[0].toString(), QString("Driver"));  // the other columns stay
}

void TestNotes::openWithoutSecondSourceChangesOnlyThatRow() {
    // The first row of the source may lack a second source altogether.
    m_dm->ExecSQL(
        "insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values ('ZZ0000-00001', 'A1', null, "
        "'first')");
    m_dm->ExecSQL(
        "insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values ('ZZ0000-00001', 'A1', 'X', "
        "'second')");
    // Both rows share REVKEY and SOURCE, so a write that used these two alone as its key would
    // change the second row as well. The empty second source has to find the row with the null and
    // stay with it.
    TMainForm* f = openNote("A1", "");
    QCOMPARE(f->Editor->toPlainText(), QString("first"));
    QTest::keyClicks(f->Editor, "edited ");
    f->close();
    const auto db = m_t->attachAgain();
    const auto rows = db->rows(
        "select SOURCE2, MEMO from NOTE where REVKEY = 'ZZ0000-00001' and SOURCE = 'A1' order by "
        "SOURCE2 nulls first");
    // Two rows also show that the null was not taken for a missing note and a third row added.
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows[0][0].isNull());
    QCOMPARE(rtfToPlainText(rows[0][1].toString()), QString("edited first"));
    // Compared as stored, without conversion from RTF: the row that was not opened still holds the
    // bare text it was inserted with.
    QCOMPARE(rows[1][1].toString(), QString("second"));
}

void TestNotes::richTextSurvivesSaveAndReopen() {
    TMainForm* f = openNote("PB", "");
    f->show();
    NAMED(bold, QAction, f, "BoldButton");
    NAMED(italic, QAction, f, "ItalicButton");
    NAMED(bullets, QAction, f, "BulletsButton");
    NAMED(centre, QAction, f, "CenterAlign");
    QTest::keyClicks(f->Editor, "plain ");
    // The format commands are toggles that act on what is typed next. Bold is on for "bold" only;
    // italic goes on before " italic" and off again after Return, so that "point" is neither.
    // Bullets and centring are set after Return and so touch the second paragraph alone.
    bold->trigger();
    QTest::keyClicks(f->Editor, "bold");
    bold->trigger();
    italic->trigger();
    QTest::keyClicks(f->Editor, " italic");
    QTest::keyClick(f->Editor, Qt::Key_Return);
    italic->trigger();
    bullets->trigger();
    centre->trigger();
    QTest::keyClicks(f->Editor, "point");
    f->close();
    const QString stored = noteRow("PB", "X").value(2).toString();
    QVERIFY(isRtfText(stored));
    QVERIFY2(stored.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans Serif;}"),
             qPrintable(stored));

    f = openNote("PB", "");
    QTextDocument* doc = f->Editor->document();
    QCOMPARE(doc->toPlainText(), QString("plain bold italic\npoint"));
    // A cursor reports the format of the character before it, so the position is moved one on to
    // read the character at pos. In "plain bold italic" the b of "bold" is at 6 and the i of
    // "italic" at 11.
    const auto formatAt = [doc](int pos) {
        QTextCursor c(doc);
        c.setPosition(pos + 1);
        return c.charFormat();
    };
    QCOMPARE(formatAt(0).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatAt(6).fontWeight(), int(QFont::Bold));
    QVERIFY(!formatAt(6).fontItalic());
    QVERIFY(formatAt(11).fontItalic());
    QCOMPARE(formatAt(11).fontWeight(), int(QFont::Normal));
    const QTextBlock second = doc->lastBlock();
    QVERIFY(!doc->firstBlock().textList());
    QVERIFY(second.textList());
    QCOMPARE(second.textList()->format().style(), QTextListFormat::ListDisc);
    // The mask drops the vertical alignment bits, which would otherwise take part in the
    // comparison.
    QCOMPARE(second.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY(!doc->isModified());
    // The tool bar follows the caret.
    NAMED(reopenedBullets, QAction, f, "BulletsButton");
    NAMED(reopenedCentre, QAction, f, "CenterAlign");
    // Setting the caret into the second paragraph is enough; the buttons must show its format
    // without being clicked.
    f->Editor->setTextCursor(QTextCursor(second));
    QVERIFY(reopenedBullets->isChecked());
    QVERIFY(reopenedCentre->isChecked());
}

void TestNotes::plainTextStoredWithCrLf() {
    // A plain-text editor shows a rich note's text and stores plain text.
    m_dm->ExecSQL(
        "insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values ('ZZ0000-00001', 'PC', 'X', "
        ":M)",
        {{"M", "{\\rtf1\\ansi {\\b one}\\par two\\par}"}});
    // The mode is switched before the note is opened, so the RTF in the row is loaded by an editor
    // that already works in plain text.
    m_form = new TMainForm(nullptr, true, false);
    m_form->MakePlainTextEditor();
    m_form->OpenNote("ZZ0000-00001", "PC", "X");
    QCOMPARE(m_form->Editor->toPlainText(), QString("one\ntwo"));
    QTextCursor c(m_form->Editor->document());
    c.movePosition(QTextCursor::End);
    m_form->Editor->setTextCursor(c);
    QTest::keyClick(m_form->Editor, Qt::Key_Return);
    QTest::keyClicks(m_form->Editor, "three");
    m_form->close();
    // The document separates lines by a single line feed, the table by CR LF. The closing \par of
    // the RTF adds no empty line: the text read was "one\ntwo", and Return at its end starts the
    // third line.
    QCOMPARE(noteRow("PC", "X").value(2).toString(), QString("one\r\ntwo\r\nthree"));
}

void TestNotes::closePostsAndCommits() {
    TMainForm* f = openNote("PA", "");
    QTest::keyClicks(f->Editor, "Seen elsewhere");
    // The row is there from the opening, the typing is written by the close.
    QCOMPARE(noteRow("PA", "X").value(2).toString(), QString());
    // Up to here the typed text lives in the window only. The same query that gave an empty memo
    // before must give the text now.
    f->close();
    QCOMPARE(rtfToPlainText(noteRow("PA", "X").value(2).toString()), QString("Seen elsewhere"));
}

void TestNotes::failedWriteKeepsWindowAndText() {
    TMainForm* f = openNote("PA", "");
    QTest::keyClicks(f->Editor, "Mine");
    // Another installation's copy is writing the same note and has not
    // committed yet.
    const auto other = m_t->attachAgain();
    // Left uncommitted on purpose: the open transaction holds the row, so the window's own write
    // of it cannot go through.
    other->execute(
        "update NOTE set MEMO = 'theirs' where REVKEY = 'ZZ0000-00001' and SOURCE = 'PA' and "
        "SOURCE2 = 'X'");
    // Announced before the close that logs it. Qt Test fails the test if the message does not
    // come, so this also checks that the error is reported.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Unhandled error:.*"));
    QVERIFY(!f->close());
    // Had the refused close scheduled a deletion all the same, it would happen here and the next
    // check would find m_form null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_form);
    QCOMPARE(m_form->Editor->toPlainText(), QString("Mine"));
    other->rollback();
    // Drops the pending edit, so that cleanup can delete the window without the unsaved row in the
    // way.
    if (auto* noteData = m_form->findChild<Query*>(QStringLiteral("tbNotes")))
        noteData->cancel();
}

void TestNotes::rulerGeometry_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("firstX");
    QTest::addColumn<int>("leftX");
    QTest::addColumn<int>("rightX");
    // first x 4/3 + 2; (left + first) x 4/3 + 2; width - 6 - (right + 6) x 4/3.
    QTest::newRow("no indents") << 0 << 0 << 0 << 600 << 2 << 2 << 586;
    // Fractions are cut off in the product: 10 x 4/3 = 13.3 gives 13 + 2 = 15, and 18 x 4/3 = 24
    // gives 26. On the right, 11 x 4/3 = 14.7 counts as 14, so 600 - 6 - 14 = 580.
    QTest::newRow("truncated") << 10 << 8 << 5 << 600 << 15 << 26 << 580;
    // left is counted from the first line's indent, so it is negative when the other lines start
    // further left: 36 - 18 = 18 pt, which is 24 + 2 = 26.
    QTest::newRow("hanging") << 36 << -18 << 0 << 400 << 50 << 26 << 386;
    QTest::newRow("half inch") << 36 << 0 << 36 << 500 << 50 << 50 << 438;
}

void TestNotes::rulerGeometry() {
    QFETCH(int, first);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, width);
    QFETCH(int, firstX);
    QFETCH(int, leftX);
    QFETCH(int, rightX);
    QCOMPARE(TRulerBar::FirstMarkerLeft(first), firstX);
    QCOMPARE(TRulerBar::LeftMarkerLeft(first, left), leftX);
    QCOMPARE(TRulerBar::RightMarkerLeft(width, right), rightX);
    // Dropping a marker where it stands gives the indent back.
    QCOMPARE(TRulerBar::FirstIndentAt(firstX), first);
    // The way back must undo the cut-off fractions too: x 26 with a first indent of 10 has to give
    // exactly 8, or a marker that is only clicked would shift the paragraph.
    QCOMPARE(TRulerBar::LeftIndentAt(leftX, first), left);
    QCOMPARE(TRulerBar::RightIndentAt(width, rightX), right);
}

void TestNotes::rulerMarkersFollowParagraph() {
    m_form = new TMainForm(nullptr, false, false);
    m_form->resize(600, 300);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    auto* ruler = m_form->findChild<TRulerBar*>();
    QVERIFY(ruler);
    QCOMPARE(ruler->caption(), QString("\t|").repeated(100));
    // \fi360\li720\ri720: first line at 18 pt... 36 + 18 = 54 pt, others 36 pt.
    m_form->Editor->setValue("{\\rtf1\\ansi\\pard\\fi360\\li720\\ri720 Indented\\par}");
    // The caret goes to the end and back to the start, as the keys move it.
    QTest::keyClick(m_form->Editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(m_form->Editor, Qt::Key_Home, Qt::ControlModifier);
    const int w = ruler->width();
    // 54 pt puts the first marker at 72 + 2 = 74. The left indent is passed as the difference to
    // it, 36 - 54 = -18, which puts that marker at 36 x 4/3 + 2 = 50.
    QCOMPARE(ruler->markerLeft(TRulerBar::FirstInd), TRulerBar::FirstMarkerLeft(54));
    QCOMPARE(ruler->markerLeft(TRulerBar::LeftInd), TRulerBar::LeftMarkerLeft(54, -18));
    QCOMPARE(ruler->markerLeft(TRulerBar::RightInd), TRulerBar::RightMarkerLeft(w, 36));
}

void TestNotes::draggedMarkerSetsIndent() {
    m_form = new TMainForm(nullptr, false, false);
    m_form->resize(600, 300);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    auto* r = m_form->findChild<TRulerBar*>();
    QVERIFY(r);
    // Drag the left marker (bottom, at x 2..12) to x 50: its middle to 55.
    const int y = r->height() - 3;
    QTest::mousePress(r, Qt::LeftButton, {}, QPoint(7, y));
    // Built by hand so that the event says the left button is held during the move. The button
    // that caused it is none, as for any mouse move.
    QMouseEvent move(QEvent::MouseMove, QPointF(55, y), r->mapToGlobal(QPointF(55, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(r, &move);
    QTest::mouseRelease(r, Qt::LeftButton, {}, QPoint(55, y));
    // (50 + 5 - 6) / (4/3) = 36 pt: the other lines start half an inch in.
    const QTextBlockFormat bf = m_form->Editor->textCursor().blockFormat();
    // The document measures in pixels, 4/3 to the point, so 36 pt are 48. Only the left marker was
    // moved: the margin grows by 48 and the text indent takes the same 48 back, which leaves the
    // first line at 0. In RTF, in twentieths of a point, that is 720.
    QCOMPARE(bf.leftMargin(), 48.0);
    QCOMPARE(bf.textIndent(), -48.0);
    QCOMPARE(r->markerLeft(TRulerBar::LeftInd), 50);
    QCOMPARE(r->markerLeft(TRulerBar::FirstInd), 2);
    // And the RTF says so.
    QVERIFY(documentToRtf(*m_form->Editor->document()).contains("\\fi-720\\li720"));
}

void TestNotes::plainTextEditorHidesFormatting() {
    m_form = new TMainForm(nullptr, false, false);
    m_form->show();
    m_form->MakePlainTextEditor();
    QVERIFY(m_form->Editor->storesPlainText());
    NAMED(bar, QToolBar, m_form, "StandardToolBar");
    NAMED(paste, QAction, m_form, "EditPasteCmd");
    // The formatting items follow Paste on the tool bar: font, size, styles,
    // alignment, bullets and their separators.
    const QList<QAction*> items = bar->actions();
    const qsizetype formatting = items.indexOf(paste) + 1;
    // Guards the loop below. If Paste were not on the bar, indexOf would give -1 and the loop
    // would start at 0; if it were the last item, the loop would check nothing.
    QVERIFY(formatting > 0 && formatting < items.size());
    for (qsizetype i = formatting; i < items.size(); ++i) QVERIFY(!items[i]->isVisible());
    for (const char* name : {"FilePrintCmd", "SpellCheckCmd", "EditCutCmd", "EditCopyCmd",
                             "EditPasteCmd", "EditUndoCmd"}) {
        NAMED(command, QAction, m_form, name);
        QVERIFY(command->isVisible());
    }
}

void TestNotes::spellCheckKeepsFormattingAndMode() {
    // Only one answer is queued below, for the check dialog itself, so no further dialog may
    // follow it.
    SpellCheckServices().SetShowCompletedDialog(false);
    TMainForm* f = openNote("PB", "");
    f->show();
    f->Editor->setHtml("<p>The <b>vehicel</b> was checked.</p>");
    // Runs inside the check dialog's loop, which trigger() below enters. A QVERIFY that fails in
    // here marks the test as failed but leaves only the lambda.
    QTimer::singleShot(0, this, [] {
        auto* dlg = qobject_cast<TdlgSpellCheck*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        dlg->button("btnReplace")->click();
    });
    NAMED(spellCheck, QAction, f, "SpellCheckCmd");
    NAMED(bold, QAction, f, "BoldButton");
    spellCheck->trigger();
    QCOMPARE(f->Editor->toPlainText(), QString("The vehicle was checked."));
    QVERIFY(!f->Editor->storesPlainText());
    QVERIFY(bold->isVisible());
    f->close();
    const QString stored = noteRow("PB", "X").value(2).toString();
    QVERIFY(isRtfText(stored));
    // The replacement has to take over the format of the word it replaces, so the bold must still
    // stand right before it in the stored RTF.
    QVERIFY2(stored.contains("\\b vehicle"), qPrintable(stored));
}

void TestNotes::statusTexts() {
    m_form = new TMainForm(nullptr, true, false);
    QVERIFY(m_form->windowTitle().startsWith("Untitled - "));
    m_form->OpenNote("ZZ0000-00001", "PB", "");
    m_form->resize(600, 300);
    m_form->show();
    QApplication::setActiveWindow(m_form);
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // Text set by the program does not count as a change, so the second panel stays empty until a
    // key is typed.
    m_form->Editor->setValue("first line\r\nsecond");
    QCOMPARE(status(1), QString());
    QTextCursor c(m_form->Editor->document());
    c.movePosition(QTextCursor::End);
    m_form->Editor->setTextCursor(c);
    // Lines and columns count from 1: after the six letters of "second" the caret is in column 7.
    QCOMPARE(status(0), QString("Line:   2   Col:   7"));
    QTest::keyClicks(m_form->Editor, "x");
    QCOMPARE(status(1), QString("Modified"));
    QCOMPARE(status(0), QString("Line:   2   Col:   8"));

    // Ctrl+N asks about the changes first; "No" clears the text.
    QString asked;
    // Index 1 is the "No" button. The lambda may use asked by reference because it runs while the
    // key press below is still being handled.
    QTimer::singleShot(0, this, [&] {
        auto* dlg = qobject_cast<TfrmMsgBtns*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        asked = dlg->lblMessage()->text();
        dlg->buttons().at(1)->click();
    });
    QTest::keyClick(m_form->Editor, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(asked, QString("Save changes to Untitled?"));
    QCOMPARE(m_form->Editor->toPlainText(), QString());
    QCOMPARE(status(1), QString());
}

// Answers the next file dialog with path, as a user picks a file and
// presses the dialog's button.
static void answerFileDialog(const QString& path) {
    // To be called before the command is triggered, as that blocks in the dialog. path is captured
    // by value because the timer fires after this function has returned. accept is called by name,
    // since QFileDialog does not make it public.
    QTimer::singleShot(0, [path] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        dlg->selectFile(path);
        // The dialog's Open/Save button.
        QMetaObject::invokeMethod(dlg, "accept");
    });
}

void TestNotes::fileRoundTrip() {
    m_form = new TMainForm(nullptr, false, false);
    m_form->show();
    NAMED(saveAs, QAction, m_form, "FileSaveAsCmd");
    NAMED(open, QAction, m_form, "FileOpenCmd");
    NAMED(fresh, QAction, m_form, "FileNewCmd");
    m_form->Editor->setHtml("<p>Hello <b>there</b></p><p>again</p>");
    const QString rtf = m_t->folder() + "/note.rtf";
    const QString txt = m_t->folder() + "/note.txt";
    // Each answer serves one dialog, so it is queued anew before every command. The two saves
    // differ in the extension alone, and that decides whether RTF or plain text is written.
    answerFileDialog(rtf);
    saveAs->trigger();
    answerFileDialog(txt);
    saveAs->trigger();
    QFile t(txt);
    QVERIFY(t.open(QIODevice::ReadOnly));
    // The file is opened without QIODevice::Text, so the CR LF is compared as it stands in the
    // file.
    QCOMPARE(t.readAll(), QByteArray("Hello there\r\nagain"));
    // Saved, the text is no longer modified: New asks nothing.
    fresh->trigger();
    // No timer is queued for a question here, so New must clear the text without asking.
    QCOMPARE(m_form->Editor->toPlainText(), QString());
    answerFileDialog(rtf);
    open->trigger();
    QCOMPARE(m_form->Editor->toPlainText(), QString("Hello there\nagain"));
    QVERIFY(!m_form->Editor->document()->isModified());
    QTextCursor c(m_form->Editor->document());
    // Position 8 follows the h of "there", and the cursor reports the format of that character.
    c.setPosition(8);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(m_form->windowTitle().startsWith("note.rtf - "));
    // A dropped file that cannot be read is said, naming it; the text stays.
    QStringList said;
    // Collects what would be shown to the user, so that the failed drop can be counted and read
    // without a dialog.
    GuardedApplication::setExceptionHandler(
        [&said](const QString& text, const QStringList&, bool) { said << text; });
    const QString missing = m_t->folder() + "/missing.rtf";
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(missing)});
    // A scroll area such as the editor takes drags on its viewport, so both events are sent there.
    // files must outlive them, as they hold only a pointer to it.
    QWidget* page = m_form->Editor->viewport();
    const QPoint at = page->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
    // The handler refers to the local list, and a failing check leaves the function at once. It is
    // therefore removed before the first check and not at the end.
    GuardedApplication::setExceptionHandler({});
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(missing), qPrintable(said.first()));
    QCOMPARE(m_form->Editor->toPlainText(), QString("Hello there\nagain"));
    QVERIFY(m_form->windowTitle().startsWith("note.rtf - "));
}

void TestNotes::aboutTexts() {
    // The second number is the part still free: 1000 - 250 = 750 of 1000 are in use, 75 %. A total
    // of 0 must give 0 % and not a division by zero.
    QCOMPARE(TAboutBox::LoadText(1000, 250), QString("75 %"));
    QCOMPARE(TAboutBox::LoadText(0, 0), QString("0 %"));
    QVERIFY(TAboutBox::MemoryText(8123456).endsWith(" KB"));
    // The list is in the order of trial, the longer extension first. An id without a module gives
    // an empty list, not a guessed name.
    QCOMPARE(TMainForm::LanguageModuleNames("/p/Ravlo", 1036),
             QStringList({"/p/Ravlo.FRA", "/p/Ravlo.FR"}));
    QVERIFY(TMainForm::LanguageModuleNames("/p/Ravlo", 1043).isEmpty());
}

void TestNotes::grab() {
    TMainForm* f = openNote("PB", "");
    f->resize(640, 360);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    f->Editor->setValue(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 MS Sans Serif;}}\\f0\\fs16 Carrier keeps "
        "{\\b driver files} and {\\i logs}.\\par\\pard\\fi-360\\li720{\\pntext\\'b7\\tab}"
        "{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}Bulleted point\\par\\pard\\qc Centred\\par}");
    QTest::keyClick(f->Editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(f->Editor, Qt::Key_Home, Qt::ControlModifier);
    Gallery::check(f, "notes_editor", QString());

    // Embedded as a plain-text editor: no menu, no formatting controls.
    QWidget host;
    host.resize(500, 200);
    // Owned by host and freed with it, so it is not put into m_form.
    auto* plain = new TMainForm(&host, false, false);
    plain->MakePlainTextEditor();
    plain->EmbedIn(&host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    NAMED(menu, QMenuBar, plain, "MainMenu");
    NAMED(fontName, QComboBox, plain, "FontName");
    NAMED(exitCommand, QAction, plain, "FileExitCmd");
    // A child counts as invisible as long as its parent is not shown, so these checks mean
    // something only after host is up.
    QVERIFY(!menu->isVisible());
    QVERIFY(!fontName->isVisible());
    QVERIFY(!exitCommand->isEnabled());
    plain->Editor->setValue("Remarks as plain text.\r\nSecond line.");
    Gallery::check(&host, "notes_plain", QString());
}

// A note printed to a file that cannot be written is said, naming the file
// and the reason.
void TestNotes::printFailureIsSaid() {
    TMainForm* form = openNote("PA", "X");
    QTemporaryDir dir;
    PrintJob job;
    job.file = dir.filePath("no such folder/note.pdf");
    // PrintTo gives the failure as its result: a text if something went wrong, an empty string if
    // not. The folder in the path does not exist, hence ENOENT as the reason.
    QCOMPARE(form->PrintTo(job), SafeFile::failureText(dir.filePath("no such folder/note.pdf"),
                                                       qt_error_string(ENOENT)));
    // The same form prints again after the failure, now into a folder that exists, so the first
    // attempt must leave nothing behind that blocks the second.
    job.file = dir.filePath("note.pdf");
    QCOMPARE(form->PrintTo(job), QString());
    QVERIFY(QFile::exists(dir.filePath("note.pdf")));
}

namespace {

// Counts the shortcut events while it lives, and the ambiguous ones.
class ShortcutSpy : public QObject {
public:
    // A filter on the application object sees the events of all objects in its thread before they
    // do, whichever widget or action the shortcut belongs to.
    ShortcutSpy() { qApp->installEventFilter(this); }
    ~ShortcutSpy() override { qApp->removeEventFilter(this); }
    int shortcuts = 0;
    int ambiguous = 0;

protected:
    // Only counts: the base class returns false, so the event goes on to its receiver and the
    // command still runs.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            ++shortcuts;
            // Qt marks the event as ambiguous when more than one shortcut claims the key. A
            // QAction does not emit triggered for such an event, so neither command would run.
            if (static_cast<QShortcutEvent*>(event)->isAmbiguous())
                ++ambiguous;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// Where the focus is in the editor, Ctrl+P is its Print, also where the
// window that embeds it claims the key for a command of its own (that
// command keeps it everywhere else); and Tab goes on to the next control, it
// types no tab.
void TestNotes::editorKeys_data() {
    QTest::addColumn<bool>("embedded");
    QTest::newRow("note window") << false;
    QTest::newRow("embedded in a window with Ctrl+P of its own") << true;
}

void TestNotes::editorKeys() {
    QFETCH(bool, embedded);
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* before = new QLineEdit(&host);
    layout->addWidget(before);
    auto* page = new QWidget(&host);
    layout->addWidget(page);
    auto* after = new QLineEdit(&host);
    layout->addWidget(after);
    int hostCommand = 0;
    auto* own = new QAction(QStringLiteral("Picklist"), &host);
    own->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // This context covers all that has the focus inside host, the embedded editor included, so
    // both commands claim Ctrl+P there. That clash is the point of the embedded case.
    own->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(own, &QAction::triggered, this, [&hostCommand] { ++hostCommand; });
    host.addAction(own);
    m_form = new TMainForm(embedded ? page : nullptr, false, false);
    // In the case without embedding host is never shown, and the note window stands alone.
    QWidget* window = embedded ? static_cast<QWidget*>(&host) : m_form.data();
    if (embedded)
        m_form->EmbedIn(page);
    window->resize(600, 400);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    NAMED(print, QAction, m_form, "FilePrintCmd");
    // The print command's printing is not what this looks at.
    QObject::disconnect(print, &QAction::triggered, m_form, nullptr);
    int printed = 0;
    // Connected after the form's own slots were cut off, so this counter is all that a trigger of
    // the command reaches and no printing starts.
    connect(print, &QAction::triggered, this, [&printed] { ++printed; });
    m_form->Editor->setFocus();
    // Focus may arrive only after some events have been handled, so it is waited for.
    QTRY_VERIFY(m_form->Editor->hasFocus());
    QTest::keyClicks(m_form->Editor, "Remarks");
    {
        // The key is the print command's alone there, run as its shortcut:
        // Qt finds one claimant, not two it would have to choose between,
        // and the editor does not keep the key to itself.
        ShortcutSpy spy;
        // spy lives for this one key press, so the Ctrl+P sent to the other field further down
        // does not enter its counts.
        QTest::keyClick(m_form->Editor, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(spy.shortcuts, 1);
        QCOMPARE(spy.ambiguous, 0);
    }
    QCOMPARE(printed, 1);
    QCOMPARE(hostCommand, 0);
    // The focus must leave the editor and the text must stay as typed; a tab character added to it
    // would show in the comparison.
    QTest::keyClick(m_form->Editor, Qt::Key_Tab);
    QVERIFY(!m_form->Editor->hasFocus());
    QCOMPARE(m_form->Editor->toPlainText(), QString("Remarks"));
    if (!embedded)
        return;
    // Outside the editor the window's own command has the key.
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    // printed stays at 1 from before: the editor's claim on the key ends with its focus.
    QTest::keyClick(before, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(hostCommand, 1);
    QCOMPARE(printed, 1);
}

QTEST_MAIN(TestNotes)
#include "tst_notes.moc"
