/*
 * Checks two small dialogs: the message box with captioned buttons and the progress window. The
 * message box is first only built, to measure where its parts stand, and then run modally through
 * ShowButtonsDialog, to see which number comes back for a click, a close or Esc. Both of these
 * tests take their cases from data rows, which Qt Test finds in the slot with the same name plus
 * _data. The progress window is not modal, so the tests call its methods one after the other and
 * read its state in between.
 */
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Gallery.h"
#include "app/forms/TfrmMsgBtns.h"
#include "app/forms/TfrmProgress.h"

class TestMsgBtns : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void result_data();
    void result();
    void progressSteps();
    void progressCannotBeClosedByUser();
};

void TestMsgBtns::layout_data() {
    QTest::addColumn<QStringList>("captions");
    // A perRow of 0, or one above the number of captions, means a single row for all of them.
    QTest::addColumn<int>("perRow");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<int>("rows");
    QTest::newRow("three in one row")
        << QStringList{"Cancel", "State", "Federal"} << 0 << true << 1;
    QTest::newRow("per row above count") << QStringList{"Yes", "No"} << 5 << true << 1;
    QTest::newRow("four, two per row") << QStringList{"A", "B", "C", "D"} << 2 << false << 2;
    QTest::newRow("long caption") << QStringList{"OK",
                                                 "A caption much wider than ninety pixels in Arial"}
                                  << 0 << false << 1;
}

void TestMsgBtns::layout() {
    QFETCH(QStringList, captions);
    QFETCH(int, perRow);
    QFETCH(bool, icon);
    QFETCH(int, rows);
    TfrmMsgBtns dlg;
    // Build alone lays the dialog out, so the geometry can be read here without entering a modal
    // loop.
    dlg.Build("First line of the message\nsecond line", "Caption", perRow,
              icon ? MsgIcon::Question : MsgIcon::None, captions);
    const int columns = (perRow <= 0 || perRow > captions.size()) ? int(captions.size()) : perRow;

    QCOMPARE(dlg.windowTitle(), QString("Caption"));
    // The icon is 50 wide and starts at x 2, so the message beside it starts at 2 + 50 + 2 = 54.
    QCOMPARE(dlg.lblMessage()->x(), icon ? 54 : 2);
    QCOMPARE(dlg.lblMessage()->y(), 10);
    QCOMPARE(dlg.lblMessage()->text(), QString("First line of the message\nsecond line"));
    QCOMPARE(dlg.IconImage() != nullptr, icon);
    if (icon)
        QCOMPARE(dlg.IconImage()->geometry(), QRect(2, 10, 50, 50));

    const QList<QPushButton*>& buttons = dlg.buttons();
    QCOMPARE(buttons.size(), captions.size());
    // Buttons of one row share their top, so the number of different tops is the number of rows.
    QSet<int> tops;
    for (int i = 0; i < buttons.size(); ++i) {
        const QRect g = buttons[i]->geometry();
        QCOMPARE(buttons[i]->text(), captions[i]);
        QVERIFY(g.width() >= 100);
        QCOMPARE(g.width(), buttons[0]->width());  // one width for all
        // Centres spread evenly across the row: 1/(n+1), 2/(n+1), ...
        const int column = i % columns;
        // The division comes first and drops the remainder: at a width of 403 with three columns
        // the step is 403 / 4 = 100 and the centres are 100, 200 and 300. Multiplying first would
        // ask for 302 at the last one.
        QCOMPARE(g.left() + g.width() / 2, dlg.width() / (columns + 1) * (column + 1));
        QVERIFY(dlg.rect().contains(g));
        tops.insert(g.top());
    }
    QCOMPARE(tops.size(), rows);
    // QRect::bottom() is top + height - 1, hence the + 1; the 10 is the margin below the last row.
    QCOMPARE(dlg.height(), buttons.last()->geometry().bottom() + 1 + 10);
    if (QTest::currentDataTag() == QByteArray("three in one row"))
        Gallery::check(&dlg, "TfrmMsgBtns-three-in-a-row", "Caption");
}

void TestMsgBtns::result_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("click");  // -1: close without a button, -2: Esc
    // The index of the caption that counts as the answer. Closing picks Cancel before No, wherever
    // it stands in the list, and gives -1 where no caption is a way out.
    QTest::addColumn<int>("expected");
    const QStringList yesNo{"Yes", "No"};
    const QStringList stateFed{"Cancel", "State", "Federal"};
    QTest::newRow("yes") << yesNo << 0 << 0;
    QTest::newRow("no") << yesNo << 1 << 1;
    QTest::newRow("yes/no closed means no") << yesNo << -1 << 1;
    QTest::newRow("yes/no Esc means no") << yesNo << -2 << 1;
    QTest::newRow("yes/no/cancel closed means cancel")
        << QStringList{"&Yes", "&No", "&Cancel"} << -1 << 2;
    QTest::newRow("federal") << stateFed << 2 << 2;
    QTest::newRow("state/federal closed means cancel") << stateFed << -1 << 0;
    QTest::newRow("ok closed") << QStringList{"OK"} << -1 << 0;
    QTest::newRow("no safe choice closed") << QStringList{"Replace", "Keep"} << -1 << -1;
}

void TestMsgBtns::result() {
    QFETCH(QStringList, captions);
    QFETCH(int, click);
    QFETCH(int, expected);
    bool seen = false;
    // Queued before the call below, because that blocks until the dialog ends; the timer then
    // fires inside the dialog's own event loop.
    QTimer::singleShot(0, this, [&] {
        auto* dlg = qobject_cast<TfrmMsgBtns*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        seen = true;
        if (click >= 0)
            QTest::mouseClick(dlg->buttons().at(click), Qt::LeftButton);
        else if (click == -1)
            dlg->close();
        else
            QTest::keyClick(dlg, Qt::Key_Escape);
    });
    const int got =
        ShowButtonsDialog(nullptr, "Continue?", "Confirm", 0, MsgIcon::Question, captions);
    // Without this, a call that returned the expected number and showed no dialog would pass.
    QVERIFY(seen);
    QCOMPARE(got, expected);
}

void TestMsgBtns::progressSteps() {
    TfrmProgress p;
    QCOMPARE(p.lblMessage()->text(), QString());
    p.Start(12, "Backup", "Preparing");
    QVERIFY(p.isVisible());
    QVERIFY(!p.isModal());
    QCOMPARE(p.windowTitle(), QString("Backup"));
    QCOMPARE(p.ProgressBar1()->maximum(), 12);
    QCOMPARE(p.GetPosition(), 0);

    p.StepWithMessage("Table REVIEW");
    QCOMPARE(p.GetPosition(), 1);
    QCOMPARE(p.lblMessage()->text(), QString("Table REVIEW"));
    p.StepIt();
    QCOMPARE(p.GetPosition(), 2);
    p.SetMessage("Almost done");
    QCOMPARE(p.lblMessage()->text(), QString("Almost done"));
    p.SetPosition(12);
    p.StepIt();  // stays at the end rather than being ignored or wrapping
    QCOMPARE(p.GetPosition(), 12);
    // Raising the maximum keeps the position, so the next step goes from 12 to 13.
    p.SetMax(20);
    p.StepIt();
    QCOMPARE(p.GetPosition(), 13);
    Gallery::check(&p, "TfrmProgress-steps", "Backup");
}

void TestMsgBtns::progressCannotBeClosedByUser() {
    TfrmProgress p;
    p.Start(3, "Restore", "Working");
    QVERIFY(!(p.windowFlags() & Qt::WindowCloseButtonHint));
    // Esc rejects an ordinary QDialog; this window has to stay up.
    QTest::keyClick(&p, Qt::Key_Escape);
    QVERIFY(p.isVisible());
    QVERIFY(p.close());  // its owner may close it
    QVERIFY(!p.isVisible());
}

QTEST_MAIN(TestMsgBtns)
#include "tst_msgbtns.moc"
