/*
 * Opens the Part B window on a review without violations and tests its list grids from the user's
 * side: the tick cannot be changed by hand, and Enter adds the current row. The session and the
 * window are built anew for each test, so nothing added by one is seen by the next. EditViolation
 * is replaced by a function that records its isNew argument and reports mrOk, which keeps the
 * modal editor out of the way while the window does its own adding.
 */
#include <QTest>

#include "Controls.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseForm.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/DbGrid.h"
#include "review/partb/TfrmPartB.h"

namespace {
const QString kWithout = QStringLiteral("S44YEHZZ000AA");  // no violation yet
// Builds a list key: the stem filled with blanks to 24 characters, then " 1", 26 in all for a
// short stem. "382.115(a)" has 10 characters and so gets 14 blanks.
QString key(const QString& stem) {
    return stem.leftJustified(24, u' ') + QStringLiteral(" 1");
}
}  // namespace

// The catalogue lists of Part B as the investigator meets them: the tick
// shows membership only, and a violation is added the way the hint says.
class TestPartBLists : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tickIsReadOnly_data();
    void tickIsReadOnly();
    void enterAddsAsTheHintSays();

private:
    Database& db() { return m_s->dm().dbRavloData(); }
    int violations() {
        return db()
            .value("select count(*) from VIOLDATA where REVKEY = :K", {{"K", kWithout}})
            .toInt();
    }
    std::unique_ptr<ReviewSession> m_s;
    QPointer<TfrmPartB> m_w;
    // The isNew argument of each call of EditViolation, in order: true for an added violation,
    // false for one opened again.
    QList<bool> m_opened;
};

void TestPartBLists::init() {
    m_s = std::make_unique<ReviewSession>();
    m_opened.clear();
    CurrentRevKey = kWithout;
    m_w = new TfrmPartB(nullptr);
    m_w->resize(1000, 600);
    m_w->EditViolation = [this](QWidget*, bool isNew) {
        m_opened << isNew;
        return int(mrOk);
    };
    m_w->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_w));
}

void TestPartBLists::cleanup() {
    // The window is destroyed while the session whose tables it shows still exists; only then is
    // the session released.
    delete m_w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CurrentRevKey.clear();
    m_s.reset();
}

void TestPartBLists::tickIsReadOnly_data() {
    QTest::addColumn<QString>("grid");
    QTest::newRow("Federal") << "dbGridF";
    QTest::newRow("State") << "dbGridS";
    QTest::newRow("Custom") << "dbGridC";
}

void TestPartBLists::tickIsReadOnly() {
    QFETCH(QString, grid);
    auto* g = m_w->findChild<DbGrid*>(grid);
    QVERIFY(g);
    const QModelIndex tick = g->model()->index(0, 0);
    QVERIFY(tick.isValid());
    QVERIFY(tick.data(Qt::CheckStateRole).isValid());  // still shown as a tick
    QVERIFY(!(g->model()->flags(tick) & Qt::ItemIsUserCheckable));
    QVERIFY(!(g->model()->flags(tick) & Qt::ItemIsEditable));
    const QVariant before = tick.data(Qt::CheckStateRole);
    // The flags only tell the view what to offer. The model itself must refuse the write too and
    // leave the value as it was.
    QVERIFY(!g->model()->setData(tick, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(tick.data(Qt::CheckStateRole), before);
    // The hint names both ways to add.
    QVERIFY2(g->toolTip().contains("double-click") && g->toolTip().contains("Enter"),
             qPrintable(g->toolTip()));
}

void TestPartBLists::enterAddsAsTheHintSays() {
    Table& us = *m_s->dm().tblViolUS;
    QVERIFY(us.locate("VKEY", key("382.115(a)")));
    NAMED(federal, DbGrid, m_w, "dbGridF");
    federal->setFocus();
    QTest::keyClick(federal, Qt::Key_Return);
    QCOMPARE(m_opened, QList<bool>{true});
    QCOMPARE(violations(), 1);
    QCOMPARE(
        db().value("select TAG from VIOLUS where VKEY = :K", {{"K", key("382.115(a)")}}).toString(),
        QStringLiteral("T"));
    // Enter on the same row opens it again; nothing is added twice.
    QVERIFY(us.locate("VKEY", key("382.115(a)")));
    // Return added the row and the keypad's Enter opens it, so both keys are covered. The count
    // staying at 1 shows that isNew false came without a second insert.
    QTest::keyClick(federal, Qt::Key_Enter);
    QCOMPARE(m_opened, (QList<bool>{true, false}));
    QCOMPARE(violations(), 1);
}

QTEST_MAIN(TestPartBLists)
#include "tst_partblists.moc"
