/*
 * Runs the inactivation window against one sample review and checks what its save writes to the
 * database. A test opens the window through open(), which first puts the review's key in
 * CurrentRevKey, then reads or works the controls, calls save() and reads the stored row back with
 * column(). init() builds a new session for every test and data row, so an edit made in one does
 * not reach the next.
 */
#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include "Controls.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/FieldLink.h"
#include "review/inactive/TfrmInactive.h"

namespace {
// INTERSTATE empty, INACTREAS "3", FED_NUM "12345", no remarks.
const QString kRequest = QStringLiteral("S44YK2ZZ000AA");
}  // namespace

// The inactivation request on its sample review.
class TestInactiveWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstShowing();
    void carrierNumberPadding_data();
    void carrierNumberPadding();
    void reasonIsPositionPlusOne();

private:
    Database& db() { return m_s->dm().dbRavloData(); }
    // A column name cannot be a bound parameter, so it is put into the text with arg(), while the
    // key is bound as K. The value comes from the table, not from the window.
    QString column(const QString& name) {
        return db()
            .value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(name),
                   {{"K", kRequest}})
            .toString();
    }
    TfrmInactive* open() {
        CurrentRevKey = kRequest;
        m_w = new TfrmInactive(nullptr);
        m_w->resize(1000, 650);
        m_w->show();
        return m_w;
    }
    void save() { m_w->SaveData(true); }
    // The radio buttons of a group, in their order on screen, and which is chosen (-1: none).
    static QList<QRadioButton*> buttons(QGroupBox* group) {
        return group->findChildren<QRadioButton*>();
    }
    static int chosen(QGroupBox* group) {
        const QList<QRadioButton*> all = buttons(group);
        for (int i = 0; i < all.size(); ++i)
            if (all[i]->isChecked())
                return i;
        return -1;
    }
    std::unique_ptr<ReviewSession> m_s;
    // Becomes null if the window is destroyed elsewhere, so the delete in cleanup() stays valid,
    // also when a test never opened one.
    QPointer<TfrmInactive> m_w;
};

void TestInactiveWindow::init() {
    m_s = std::make_unique<ReviewSession>();
}

void TestInactiveWindow::cleanup() {
    // The window goes first, then deletions still queued, and the session last, so that the window
    // never outlives the database it was opened on.
    delete m_w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CurrentRevKey.clear();
    m_s.reset();
}

void TestInactiveWindow::firstShowing() {
    TfrmInactive* w = open();
    NAMED(area, QGroupBox, w, "rgInterstate");
    NAMED(reason, QGroupBox, w, "rgReasInact");
    NAMED(investigator, QGroupBox, w, "gbSIInfo");
    // INTERSTATE is empty in the sample, yet the first button is chosen, and the save below turns
    // that default into "Y".
    QCOMPARE(chosen(area), 0);
    // Positions count from 0, so the stored reason "3" shows as position 2.
    QCOMPARE(chosen(reason), 2);
    QVERIFY(!investigator->isEnabled());
    save();
    QCOMPARE(column("INTERSTATE"), QString("Y"));
    QCOMPARE(column("INACTREAS"), QString("3"));
    // The save leaves one MEMO row even though the review has no remarks.
    QCOMPARE(db().value("select count(*) from MEMO where REVKEY = :K", {{"K", kRequest}}).toInt(),
             1);
}

void TestInactiveWindow::carrierNumberPadding_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Five digits get three leading zeros to reach a width of eight.
    QTest::newRow("five digits") << "54321"
                                 << "00054321";
    QTest::newRow("eight, as typed") << "87654321"
                                     << "87654321";
}

void TestInactiveWindow::carrierNumberPadding() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TfrmInactive* w = open();
    // The padding is triggered by leaving the field, so the window must be active for the focus to
    // move.
    QVERIFY(QTest::qWaitForWindowActive(w));
    NAMED(number, QLineEdit, w, "dbeVad");
    Controls::typeInto(number, typed);
    QVERIFY(Controls::tabAway(number));
    // The field already shows the padded number here, before anything is saved.
    QCOMPARE(number->text(), stored);
    save();
    QCOMPARE(column("FED_NUM"), stored);
    QCOMPARE(
        db().value("select TRANDATE from REVIEW where REVKEY = :K", {{"K", kRequest}}).toDate(),
        QDate::currentDate());
}

void TestInactiveWindow::reasonIsPositionPlusOne() {
    TfrmInactive* w = open();
    NAMED(area, QGroupBox, w, "rgInterstate");
    NAMED(reason, QGroupBox, w, "rgReasInact");
    QCOMPARE(buttons(reason).value(4)->text(), QString("Out-of-Business"));
    // Position 4 must be stored as "5". The caption is compared first, so a reordered group fails
    // there and not with a puzzling number.
    Controls::click(buttons(reason).value(4));
    QCOMPARE(buttons(area).value(1)->text(), QString("Intrastate"));
    Controls::click(buttons(area).value(1));
    save();
    QCOMPARE(column("INACTREAS"), QString("5"));
    QCOMPARE(column("INTERSTATE"), QString("N"));
}

QTEST_MAIN(TestInactiveWindow)
#include "tst_inactivewindow.moc"
