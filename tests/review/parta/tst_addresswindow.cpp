/*
 * Drives the embedded address window with mouse, focus and toolbar events and checks what ends up
 * in the ADDRESSES table. Every test, and every data row, starts with a new session, a host widget
 * and a window opened on the same review key. The tests look up named children of the window, act
 * on them, and read the result back by SQL, so a change that stayed in the controls would not
 * pass. The copy test arms its answers to the dialogs before it triggers the action, because the
 * dialogs appear while the trigger call is still running.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "BoxAnswerer.h"
#include "Controls.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbLookupComboBox.h"
#include "review/parta/TfrmReviewAddresses.h"

namespace {
const QString kCompliance = QStringLiteral("S44X63ZZ000AA");
// The copy goes from 10032 to 10031. The row 10032 holds PO BOX 1204; 10031 holds 7 O'CONNELL ST
// until it is overwritten.
constexpr int kPrincipal = 10031;  // filled, type 1
constexpr int kMailing = 10032;    // filled, type 2
}  // namespace

// The address window used as a user does: with the mouse and the toolbar.
class TestAddressWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void statePickedWithTheMouse();
    void copyAsksBeforeOverwriting_data();
    void copyAsksBeforeOverwriting();

private:
    Database& db() { return m_s->dm().dbRavloData(); }
    QString street(int key) {
        return db()
            .value(QStringLiteral("select STREET from ADDRESSES where KEY_ADDRESS = :K"),
                   {{"K", key}})
            .toString();
    }
    // Chooses the row of the copy dialog that holds the address copyKey and
    // presses OK once the dialog is up.
    void chooseInCopyDialog(int copyKey) {
        // A zero timer fires on the next pass of the event loop, including the loop that runs
        // while the dialog is open, so this has to be armed before the action is triggered. It
        // arms itself again until the dialog is found.
        QTimer::singleShot(0, this, [this, copyKey] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("dlgAddressTypes") || !w->isVisible())
                    continue;
                auto* grid = w->findChild<DbGrid*>(QStringLiteral("grdAddressTypes"));
                Dataset* ds = grid->dataSource()->dataset();
                // Moving the grid's dataset to the row takes the place of clicking it.
                QVERIFY(ds->locate(QStringLiteral("KEY_ADDRESS_TYPE"), copyKey));
                w->findChild<QAbstractButton*>(QStringLiteral("btnOk"))->click();
                return;
            }
            chooseInCopyDialog(copyKey);  // not shown yet
        });
    }
    // Declared before the host, so it is also destroyed after it.
    std::unique_ptr<ReviewSession> m_s;
    std::unique_ptr<QWidget> m_host;
    // Not owning; cleanup only clears it once the host is gone.
    TfrmReviewAddresses* m_w = nullptr;
};

void TestAddressWindow::init() {
    m_s = std::make_unique<ReviewSession>();
    // Set before the window is built, and cleared in cleanup so that no key reaches the next test.
    CurrentRevKey = kCompliance;
    m_host = std::make_unique<QWidget>();
    m_host->resize(1000, 600);
    m_w = new TfrmReviewAddresses(nullptr);
    m_w->EmbedIn(m_host.get());  // as Part A places it
    m_w->OpenAddresses(kCompliance);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestAddressWindow::cleanup() {
    // The widgets go before the session whose database they show.
    m_host.reset();
    m_w = nullptr;
    CurrentRevKey.clear();
    m_s.reset();
}

void TestAddressWindow::statePickedWithTheMouse() {
    NAMED(addresses, Query, m_w, "qyAddresses");
    NAMED(state, DbLookupComboBox, m_w, "cbState");
    NAMED(zip, DbEdit, m_w, "dbeZipCode");
    NAMED(city, DbEdit, m_w, "dbeCity");
    QVERIFY(addresses->locate("KEY_ADDRESS", kPrincipal));
    QVERIFY(state->isEnabled());
    state->setFocus();
    QTRY_VERIFY(state->hasFocus());
    state->showPopup();
    QAbstractItemView* list = state->view();
    QTRY_VERIFY(list->isVisible());
    // The open list stays usable: the control is not disabled under it.
    QVERIFY(state->isEnabled());
    QVERIFY(list->isEnabled());
    // The state code is in the item's user role, so the row is found whatever text it displays.
    // With a limit of one hit, the size check proves that MI exists, not that it is unique.
    const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::UserRole,
                                                       QStringLiteral("MI"), 1, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // Scrolled first, since a click on a row outside the viewport would miss it.
    list->scrollTo(found.first());
    const QRect cell = list->visualRect(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(state->value().toString(), QStringLiteral("MI"));
    QCOMPARE(addresses->value("STATE").toString(), QStringLiteral("MI"));
    // The focus stays on the state; it does not jump on to the zip code.
    QTRY_VERIFY(state->hasFocus());
    QVERIFY(!zip->hasFocus());
    // Leaving it saves the choice.
    city->setFocus();
    // Retries while events are processed, until the save has reached the table.
    QTRY_COMPARE(db().value("select STATE from ADDRESSES where KEY_ADDRESS = 10031").toString(),
                 QStringLiteral("MI"));
}

void TestAddressWindow::copyAsksBeforeOverwriting_data() {
    QTest::addColumn<bool>("emptyTarget");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("street");  // of the principal address afterwards
    QTest::newRow("filled, No keeps it") << false << QMessageBox::No << 1 << "7 O'CONNELL ST";
    QTest::newRow("filled, Yes replaces it") << false << QMessageBox::Yes << 1 << "PO BOX 1204";
    // An answer is prepared here too; the count of 0 shows that it was not used.
    QTest::newRow("empty: copied without a question")
        << true << QMessageBox::No << 0 << "PO BOX 1204";
}

void TestAddressWindow::copyAsksBeforeOverwriting() {
    QFETCH(bool, emptyTarget);
    QFETCH(QMessageBox::StandardButton, answer);
    if (emptyTarget) {
        // A fresh principal address: only its country is set.
        db().execute(
            "update ADDRESSES set STREET = null, CITY = null, STATE = null, ZIP_CODE = "
            "null, PHONE_MAIN = null where KEY_ADDRESS = 10031");
        db().commitRetaining();
        m_w->SaveData(true);
    }
    NAMED(addresses, Query, m_w, "qyAddresses");
    NAMED(copy, QAction, m_w, "acCopyAddress");
    QVERIFY(addresses->locate("KEY_ADDRESS", kPrincipal));
    // Must stay in scope until its texts have been counted.
    BoxAnswerer boxes({answer});
    chooseInCopyDialog(kMailing);
    copy->trigger();
    QFETCH(int, questions);
    QCOMPARE(int(boxes.texts.size()), questions);
    QTEST(street(kPrincipal), "street");
    // The source address is unchanged in each case.
    QCOMPARE(street(kMailing), QStringLiteral("PO BOX 1204"));
}

QTEST_MAIN(TestAddressWindow)
#include "tst_addresswindow.moc"
