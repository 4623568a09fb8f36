/*
 * Drives the spell check dialog with a fake speller, so no real spell checker takes part. The
 * table-driven tests pin its percentage and row filter arithmetic. The main test fills
 * SPELL_CHECK, unticks some rows, runs the rest and then compares the database with what the fake
 * was shown. Corrections travel through the text control: the fake edits it, and its return code
 * decides whether the dialog stores the result.
 */
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include "BoxAnswerer.h"
#include "Controls.h"
#include "Gallery.h"
#include "ReviewSession.h"
#include "app/data/TdmRavloFrm.h"
#include "app/notes/TMainForm.h"
#include "app/services/TSpellCheckServices.h"
#include "review/spell/TdlgSpellCheckReview.h"

namespace {

const QString kSpellReview = QStringLiteral("ZZ0000-06001");

// Stands in for the spell check: records each text it is shown, corrects one
// word and cancels the texts that hold "cancel me".
class FakeSpeller : public TSpellCheckServices {
public:
    QStringList seen;
    int CheckSpelling(QWidget* control) override {
        // A control other than a QTextEdit yields 0, the same value as QDialog::Rejected, and
        // leaves no entry in seen.
        auto* edit = qobject_cast<QTextEdit*>(control);
        if (!edit)
            return 0;
        QString text = edit->toPlainText();
        // Recorded before any edit, so the test can look for the misspelt word here and for its
        // correction in the database.
        seen << text;
        if (text.contains(QLatin1String("cancel me"))) {
            // The text is changed before rejecting on purpose: a dialog that stored the control's
            // content whatever the result would then be caught by the final DESCRIPTN check.
            edit->setPlainText(QStringLiteral("changed, then cancelled"));
            return QDialog::Rejected;
        }
        if (text.contains(QLatin1String("recieved"))) {
            // find returns a cursor with the match selected, and insertText replaces that
            // selection. Only the first occurrence in a text is corrected.
            QTextCursor c = edit->document()->find(QStringLiteral("recieved"));
            c.insertText(QStringLiteral("received"));
        }
        return QDialog::Accepted;
    }
};

}  // namespace

class TestSpellCheckReview : public QObject {
    Q_OBJECT
private slots:
    void progress_data();
    void progress();
    void itemFilter();
    void runOverTickedItems();
    void gallery();
};

void TestSpellCheckReview::progress_data() {
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("position");
    QTest::newRow("3 of 5") << 3 << 5 << 60;
    // 1 of 3 is 33.33 percent and must come out as 33.
    QTest::newRow("1 of 3 truncates") << 1 << 3 << 33;
    QTest::newRow("all") << 4 << 4 << 100;
    // A total of zero must give 0 instead of dividing by it.
    QTest::newRow("nothing to do") << 0 << 0 << 0;
}

void TestSpellCheckReview::progress() {
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(int, position);
    QCOMPARE(TdlgSpellCheckReview::Progress(done, total), position);
}

void TestSpellCheckReview::itemFilter() {
    TdlgSpellCheckReview::Item item;
    item.tableName = "NOTE";
    item.filterKey = "Source";
    item.filterValue = "PA";
    // The column name is expected in upper case, while the apostrophe in the key stays single
    // because the map holds plain values, not SQL text.
    QCOMPARE(TdlgSpellCheckReview::ItemFilter("K'1", item),
             (QVariantMap{{"REVKEY", "K'1"}, {"SOURCE", "PA"}}));
    // Without a key the value "PA" is still set, yet it must not reach the filter.
    item.filterKey.clear();
    QCOMPARE(TdlgSpellCheckReview::ItemFilter("K'1", item), (QVariantMap{{"REVKEY", "K'1"}}));
}

void TestSpellCheckReview::runOverTickedItems() {
    ReviewSession s;
    Database& db = s.dm().dbRavloData();
    db.execute("delete from SPELL_CHECK");
    // Each string is a ready list of SQL values spliced into the insert, which lets null stand
    // unquoted. The last row names a column that does not exist, to provoke a skipped item.
    const char* rows[] = {"'NOTE', 'MEMO', 'Part A Notes', 'SOURCE', 'PA', 'T', 1",
                          "'VIOLDATA', 'DESCRIPTN', 'Violation Descriptions', null, null, 'F', 2",
                          "'VIOLDATA', 'EXAMPLE', 'Violation Examples', null, null, 'F', 3",
                          "'NOTE', 'MEMO', 'Driver Notes', 'SOURCE', 'DL', 'T', 4",
                          "'NOTE', 'NO_SUCH_COLUMN', 'Nothing real', null, null, 'F', 5"};
    for (const char* r : rows)
        db.executeRaw(QStringLiteral("insert into SPELL_CHECK (TABLENAME, COLUMNNAME, DESCRIPTION, "
                                     "FILTERKEY, FILTERVALUE, RTF, ORDER_) values (%1)")
                          .arg(QLatin1String(r)));
    db.execute("update VIOLDATA set DESCRIPTN = 'Please cancel me.' where REVKEY = :K",
               {{"K", kSpellReview}});
    db.commitRetaining();

    FakeSpeller speller;
    auto* dlg = new TdlgSpellCheckReview;
    dlg->Speller = &speller;
    dlg->Prepare(kSpellReview);
    NAMED(items, QTableWidget, dlg, "grdItems");
    NAMED(progress, QProgressBar, dlg, "ProgressBar");
    NAMED(ok, QPushButton, dlg, "btnOk");
    NAMED(cancel, QPushButton, dlg, "btnCancel");
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Spell check Notes Test Freight"));
    QCOMPARE(items->rowCount(), 5);
    // The user unticks the two examples' rows: to the tick, Space.
    for (int row : {2, 3}) {
        items->setCurrentCell(row, 0);
        QTest::keyClick(items, Qt::Key_Space);
        QCOMPARE(items->item(row, 0)->checkState(), Qt::Unchecked);
    }
    // Has to exist before acOk runs, because it collects the text of the box that the run raises.
    BoxAnswerer boxes;
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts.first().endsWith("were not checked:\nNothing real"));

    // Three of the five rows stayed ticked, and 3 of 5 is 60. The skipped and the cancelled item
    // count as done, and unticked rows still count in the total.
    QCOMPARE(progress->value(), 60);
    QCOMPARE(dlg->SkippedItems(), QStringList{"Nothing real"});
    QCOMPARE(speller.seen.size(), 2);  // the Part A note and the one description
    QVERIFY(speller.seen.at(0).contains("The carrier recieved the notice."));
    QVERIFY(ok->isHidden());
    QCOMPARE(cancel->text(), QStringLiteral("Finished"));
    db.commitRetaining();
    const QString note =
        db.value("select MEMO from NOTE where REVKEY = :K and SOURCE = 'PA'", {{"K", kSpellReview}})
            .toString();
    // Both halves matter: the correction must have arrived and the misspelling must be gone.
    QVERIFY2(note.contains("received") && !note.contains("recieved"), qPrintable(note));
    // The cancelled row keeps its text.
    QCOMPARE(db.value("select DESCRIPTN from VIOLDATA where REVKEY = :K", {{"K", kSpellReview}})
                 .toString(),
             QStringLiteral("Please cancel me."));
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
}

void TestSpellCheckReview::gallery() {
    ReviewSession s;
    Gallery::row("TdlgSpellCheckReview", "Spell check Notes Test Freight", []() -> QWidget* {
        auto* dlg = new TdlgSpellCheckReview;
        dlg->Prepare(kSpellReview);
        return dlg;
    });
}

QTEST_MAIN(TestSpellCheckReview)
#include "tst_spellcheckreview.moc"
