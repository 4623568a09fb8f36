/*
 * Drives the Part A review window through its own widgets and compares what the pages show with
 * what they write to the review's database tables. A test normally sets columns of a sample review
 * first, then opens the window on one page, acts by key, mouse or model, and reads both widget and
 * database. The order matters because showing a page already computes, clears or stores values.
 * Tests share the session, the window pointer and the global CurrentRevKey, which are set up and
 * torn down around every test row. Message boxes and pickers block the call that raises them, so a
 * timer that answers them has to be running beforehand.
 */
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "Controls.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TfrmMsgBtns.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldLink.h"
#include "review/parta/PartAPickers.h"
#include "review/parta/TfrmRevPartA.h"

namespace {
const QString kAuditN = QStringLiteral("S44X60ZZ000AA");
const QString kAuditP = QStringLiteral("S44X61ZZ000AA");
// The review most tests use. They rely on its sample rows: cargo GF and CH, two HM categories, and
// two vehicle types with the counts 12, 3, 0 and 20, 0, 1. Changing those rows changes the
// expected totals and line counts below.
const QString kPagesCompliance = QStringLiteral("S44X63ZZ000AA");
const QString kShipper = QStringLiteral("S44X66ZZ000AA");
const QString kNonHm = QStringLiteral("S44X68ZZ000AA");

// Answers every message box and button dialog that comes up while it lives,
// recording the texts: button dialogs with their first button, message boxes
// with the preferred button. Counts the HM editors it closes.
class Answerer {
public:
    // The answering runs from a timer because a modal dialog keeps the test's own code waiting
    // while its event loop goes on. Create the object before the action that raises the message;
    // afterwards it is too late.
    explicit Answerer(QMessageBox::StandardButton preferred = QMessageBox::Ok)
        : m_preferred(preferred) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }
    // Texts in the order the dialogs were answered. An empty list is how a test proves that no
    // message came up.
    QStringList texts;
    int hmEditors = 0;

private:
    void answer() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // A window can still be visible at the next tick after it was answered. The property
            // marks it, so that its text is recorded once and its button is clicked once.
            if (!w->isVisible() || w->property("answered").toBool())
                continue;
            if (auto* d = qobject_cast<TfrmMsgBtns*>(w)) {
                d->setProperty("answered", true);
                texts << d->lblMessage()->text();
                d->buttons().first()->click();
            } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                box->setProperty("answered", true);
                texts << box->text();
                // button() gives null when the box does not offer the preferred button. The box is
                // then ended as cancelled, since leaving it open would hang the test.
                if (QAbstractButton* b = box->button(m_preferred))
                    b->click();
                else
                    box->done(QMessageBox::Cancel);
            } else if (auto* hm = qobject_cast<TfrmHMEdit*>(w)) {
                hm->setProperty("answered", true);
                // Counted before the close, so that a test can tell from the number whether its
                // click opened the editor at all.
                ++hmEditors;
                hm->close();
            }
        }
    }
    QMessageBox::StandardButton m_preferred;
    // Being a member, the timer stops when the object leaves its scope, and the connection to the
    // lambda ends with it. Tests use inner scopes to end one way of answering before the next
    // begins.
    QTimer m_timer;
};
}  // namespace

// The Cargo/HM, Driver/Vehicle and Performance pages of the Part A window on
// the shared sample reviews.
class TestPartAPages : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void passengerAnswerClearedWithoutPassengers();
    void limoAddsPassengersOnce();
    void answers_data();
    void answers();
    void placardBlankForShipperReview();
    void permitFollowsCategories();
    void auditPermitNotice();
    void hmGridWithoutHmOperation();
    void pickersOpenFromTheKeyboard_data();
    void pickersOpenFromTheKeyboard();
    void pickerClosedByItsTitleBarKeepsTheChoice_data();
    void pickerClosedByItsTitleBarKeepsTheChoice();
    void driverTotals();
    void driverTotalAboveLimitRefused();
    void milesZeroForPreAuthority();
    void countsRefuseOtherText();
    void vehicleTotals();
    void totalsFollowAcceptedCount_data();
    void totalsFollowAcceptedCount();
    void removeVehicleType();
    void performanceTotals();
    void noInspectionsAndNoAccidents();

private:
    Database& db() { return m_s->dm().dbRavloData(); }
    // The column name is put into the SQL text because only values can be bound. A null column
    // comes back as an empty string, so isEmpty() in the tests means "cleared", while a stored
    // blank is still seen as " ".
    QString column(const QString& key, const QString& name) {
        return db()
            .value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(name),
                   {{"K", key}})
            .toString();
    }
    // Takes the assignments as raw SQL, so texts need their own quotes, as in "PLACE = 'P'".
    void setColumns(const QString& key, const QString& assignments) {
        db().execute(QStringLiteral("update REVIEW set %1 where REVKEY = :K").arg(assignments),
                     {{"K", key}});
        db().commitRetaining();
        // The update goes past the dataset, so an open review table would go on holding the old
        // values until it is refreshed.
        if (m_s->dm().tblReview->isActive())
            m_s->dm().tblReview->refresh();
    }
    // The window on the review, active, with the page in front; null when
    // it cannot be made active.
    TfrmRevPartA* open(const QString& key, const char* page) {
        // The window's constructor gets no key, so the global has to name the review before the
        // window is built.
        CurrentRevKey = key;
        // Kept in m_w before anything can fail, so that cleanup() deletes the window even when
        // null is returned. The old pointer is overwritten: a test that opens a second window
        // deletes the first one itself.
        m_w = new TfrmRevPartA(nullptr);
        m_w->resize(900, 650);
        m_w->show();
        m_w->activateWindow();
        // Null also comes back when the page is not found. Keyboard focus needs an active window,
        // so tests stop here rather than send keys that would go nowhere.
        if (!QTest::qWaitForWindowActive(m_w) || !showPage(page))
            return nullptr;
        return m_w;
    }
    // Brings a page to the front, as a click on its tab does.
    bool showPage(const char* page) {
        auto* pages = m_w->findChild<QTabWidget*>(QStringLiteral("pgcPartA"));
        QWidget* p = m_w->findChild<QWidget*>(QLatin1String(page));
        if (!pages || !p)
            return false;
        pages->setCurrentWidget(p);
        return true;
    }
    // Shows the page again, so that it reads the tables anew.
    bool reshowPage(const char* page) { return showPage("tsIdentification") && showPage(page); }
    // Ticks or clears a check box as a user does (Space), when it is not so.
    static void tick(QCheckBox* box, bool on) {
        // A key press makes the box emit clicked() as well as toggled(); setChecked() would leave
        // out clicked() and could pass by the window's handling.
        if (box->isChecked() != on)
            QTest::keyClick(box, Qt::Key_Space);
    }
    // The text of the vehicle grid's footer under a column.
    QString footer(const char* field) {
        // The label's name is the prefix plus the field, so "OWNED" looks for lblFooterOWNED. A
        // missing label gives a text that names it, which makes the comparison fail readably
        // instead of crashing on null.
        auto* l = m_w->findChild<QLabel*>(QStringLiteral("lblFooter") + QLatin1String(field));
        return l ? l->text() : QStringLiteral("<no footer %1>").arg(QLatin1String(field));
    }
    std::unique_ptr<ReviewSession> m_s;
    // Owned by this class, as the window has no parent. It is deleted in cleanup(), or by a test
    // just before it opens another window.
    TfrmRevPartA* m_w = nullptr;
    QStringList m_errors;
};

// Qt Test calls this before every test function and again before every row of a data-driven one,
// so a row never sees what an earlier row left in the session.
void TestPartAPages::init() {
    m_s = std::make_unique<ReviewSession>();
    m_errors.clear();
    // The handler is shared by the field links and captures this object, which is why cleanup()
    // takes it away again.
    FieldLink::setErrorHandler(
        [this](QWidget*, const RavloError& e) { m_errors << QString::fromUtf8(e.what()); });
    // A common starting point for the five reviews. A test that needs other values sets them after
    // this and before it opens the window.
    for (const QString& key : {kAuditN, kAuditP, kPagesCompliance, kShipper, kNonHm})
        setColumns(key,
                   "PLACE = 'P', CTOPER1 = 'F', NOINSPECTION = '0', NOACCIDENT = '0', "
                   "ORG = 'C'");
}

// Runs after a failed test too, since a failing check only returns from the test function. The
// window goes first, while the session with the tables it works on still exists; the session goes
// last. Deleting a null m_w, when no window was opened, does nothing.
void TestPartAPages::cleanup() {
    delete m_w;
    m_w = nullptr;
    CurrentRevKey.clear();
    FieldLink::setErrorHandler({});
    m_s.reset();
}

void TestPartAPages::passengerAnswerClearedWithoutPassengers() {
    // The stored answer contradicts the cargo, which has no PS row. Opening the page alone must
    // remove it; the test touches no widget.
    setColumns(kPagesCompliance, "UNFIT_OVR15 = '1'");
    TfrmRevPartA* w = open(kPagesCompliance, "tsCargoHM");
    QVERIFY(w);
    NAMED(passengers, QComboBox, w, "cbMoreThan15");
    NAMED(cargo, QPlainTextEdit, w, "memCargo");
    NAMED(other, QLineEdit, w, "edCargoOther");
    QVERIFY(column(kPagesCompliance, "UNFIT_OVR15").isEmpty());
    QVERIFY(!passengers->isEnabled());
    QCOMPARE(passengers->currentIndex(), -1);
    QCOMPARE(cargo->toPlainText().split('\n').size(), 2);  // GF and CH
    // The text for other cargo can be entered only with a ZZ row among the cargo, which this
    // review lacks. The next test adds one.
    QVERIFY(!other->isEnabled());
}

void TestPartAPages::limoAddsPassengersOnce() {
    // The ZZ row has to be there before the page shows, because it is what enables the Other Cargo
    // edit.
    db().execute("insert into PTACARGO (REVKEY, CARGOCODE) values (:K, 'ZZ')",
                 {{"K", kPagesCompliance}});
    db().commitRetaining();
    TfrmRevPartA* w = open(kPagesCompliance, "tsCargoHM");
    QVERIFY(w);
    NAMED(other, QLineEdit, w, "edCargoOther");
    NAMED(passengerAnswer, QComboBox, w, "cbMoreThan15");
    QVERIFY(other->isEnabled());
    auto passengers = [this] {
        return db()
            .value("select count(*) from PTACARGO where REVKEY = :K and CARGOCODE = 'PS'",
                   {{"K", kPagesCompliance}})
            .toInt();
    };
    // The same text is entered twice. The first round adds the PS row and tells the user; the
    // second finds the row, adds no other and stays silent, so the count is 1 both times.
    for (int round = 0; round < 2; ++round) {
        // New in each round, so that its list of texts starts empty and the second round's silence
        // can be checked.
        Answerer a;
        // A closed message leaves no window active.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        Controls::typeInto(other, "Stretch Limo");
        QVERIFY(Controls::tabAway(other));
        QCOMPARE(passengers(), 1);
        QCOMPARE(a.texts, round == 0 ? QStringList{"Since \"LIMO\" is listed in Other Cargo,  "
                                                   "Passengers has been selected."}
                                     : QStringList{});
    }
    QCOMPARE(db().value("select CARGOOTHER from PTACARGO where REVKEY = :K and CARGOCODE = 'ZZ'",
                        {{"K", kPagesCompliance}})
                 .toString(),
             QStringLiteral("Stretch Limo"));
    // The PS row added by the limo text also opens the passenger question, without the page being
    // shown again.
    QVERIFY(passengerAnswer->isEnabled());
}

// In the accepted rows the stored code is the item's index plus one: item 0 stores 1 and item 3
// stores 4. In the refused rows the expected value is what was stored before. The placard's two
// columns are joined by "|", so "4|N" checks both at once.
void TestPartAPages::answers_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("operations");  // REVIEW assignments before opening
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::addColumn<QString>("stored");   // UNFIT_OVR15 or UNFIT_PLAC + PLACARD after
    QTest::newRow("passenger intrastate, interstate carrier")
        << "passenger"
        << "CAROPER1 = 'X', CAROPER4 = null, UNFIT_OVR15 = '4'" << 1
        << "Operation Type does not list this as an Intrastate Carrier."
        << "4";
    QTest::newRow("passenger interstate") << "passenger"
                                          << "CAROPER1 = 'X', UNFIT_OVR15 = null" << 0 << ""
                                          << "1";
    // Both columns start as null and the choice is refused, so two empty strings are left around
    // the separator.
    QTest::newRow("placard both, no CAROPER4")
        << "placard"
        << "CAROPER2 = 'X', CAROPER4 = null, UNFIT_PLAC = null, PLACARD = null" << 2
        << "Operation Type does not list this as both\ran Interstate and Intrastate HM Carrier."
        << "|";
    QTest::newRow("placard no") << "placard"
                                << "CAROPER4 = 'X', UNFIT_PLAC = '1', PLACARD = 'Y'" << 3 << ""
                                << "4|N";
    // Shows that a refusal leaves both columns alone: the 1 and the Y are still there, not just
    // one of them.
    QTest::newRow("placard intrastate refused, answer kept")
        << "placard"
        << "CAROPER4 = 'X', CAROPER2 = null, UNFIT_PLAC = '1', PLACARD = 'Y'" << 1
        << "Operation Type does not list this as an Intrastate HM Carrier."
        << "1|Y";
}

void TestPartAPages::answers() {
    QFETCH(QString, box);
    QFETCH(QString, operations);
    QFETCH(int, item);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    setColumns(kPagesCompliance, operations);
    // Without a PS row the passenger box would be disabled and its stored answer cleared on
    // opening, so the row goes in before the window is built.
    if (box == "passenger") {
        db().execute("insert into PTACARGO (REVKEY, CARGOCODE) values (:K, 'PS')",
                     {{"K", kPagesCompliance}});
        db().commitRetaining();
    }
    TfrmRevPartA* w = open(kPagesCompliance, "tsCargoHM");
    QVERIFY(w);
    QComboBox* combo = Controls::find<QComboBox>(
        w, box == "passenger" ? "cbMoreThan15" : "cbPlacard", __FILE__, __LINE__);
    QVERIFY(combo);
    QVERIFY(combo->isEnabled());
    // Read before the choice, because a refused item must put the box back to exactly this index,
    // which can be -1 when nothing was stored.
    const int before = combo->currentIndex();
    Answerer a;
    QVERIFY(Controls::choose(combo, item));
    // The dialog shows a line break for "\r".
    QCOMPARE(a.texts,
             message.isEmpty() ? QStringList{} : QStringList{QString(message).replace('\r', '\n')});
    const QString now = box == "passenger" ? column(kPagesCompliance, "UNFIT_OVR15")
                                           : column(kPagesCompliance, "UNFIT_PLAC") + "|" +
                                                 column(kPagesCompliance, "PLACARD");
    QCOMPARE(now, stored);
    // The box must agree with the table: the new item when it was accepted, the earlier one when a
    // message refused it.
    QCOMPARE(combo->currentIndex(), message.isEmpty() ? item : before);
}

void TestPartAPages::placardBlankForShipperReview() {
    setColumns(kShipper, "CAROPER4 = 'X', UNFIT_PLAC = '1', PLACARD = 'Y'");
    TfrmRevPartA* w = open(kShipper, "tsCargoHM");
    QVERIFY(w);
    NAMED(placard, QComboBox, w, "cbPlacard");
    NAMED(cargo, QPlainTextEdit, w, "memCargo");
    // For this review the two columns are set to a single blank, not to null, so the comparison is
    // with " " and isEmpty() would be false.
    QCOMPARE(column(kShipper, "UNFIT_PLAC"), QStringLiteral(" "));
    QCOMPARE(column(kShipper, "PLACARD"), QStringLiteral(" "));
    QVERIFY(!placard->isEnabled());
    QVERIFY(!cargo->isEnabled());  // the cargo group is off for type H
}

void TestPartAPages::permitFollowsCategories() {
    // Category 1 is carried and needs a permit.
    setColumns(kPagesCompliance, "PERMIT_REQUIRED = 'T'");
    TfrmRevPartA* w = open(kPagesCompliance, "tsCargoHM");
    QVERIFY(w);
    NAMED(permit, QGroupBox, w, "rgPermit");
    NAMED(permitYes, QRadioButton, w, "rgPermit0");
    // One row per HM category the review carries. Column 0 holds the name and columns 1 to 4 one
    // mark each, which the loop below joins into "CSBN".
    NAMED(grid, QTableWidget, w, "sgHM");
    QVERIFY(permit->isEnabled());
    QVERIFY(permitYes->isChecked());
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("Div 1.1"));
    QStringList marks;
    for (int c = 1; c < 5; ++c) marks << grid->item(1, c)->text();
    QCOMPARE(marks.join(""), QStringLiteral("CSBN"));  // category 5: both roles, both packagings
    // Deleted directly in the table, behind the window's back, so the page has to be shown again
    // before it can notice.
    db().execute("delete from PTAHM where REVKEY = :K and HMCODE = '1'", {{"K", kPagesCompliance}});
    db().commitRetaining();
    QVERIFY(reshowPage("tsCargoHM"));  // the grid fills whenever the page shows
    QVERIFY(!permit->isEnabled());
    // Losing the last category that needs a permit clears the stored T as well as disabling the
    // group.
    QVERIFY(column(kPagesCompliance, "PERMIT_REQUIRED").isEmpty());
    QCOMPARE(grid->rowCount(), 1);

    // An answer stored while no category needs a permit goes on showing.
    delete m_w;
    // Category 1 is still deleted in this session. This time the stale answer is there when the
    // window opens, so opening must clear it. The widget pointers taken above belong to the
    // deleted window and must not be used from here on.
    setColumns(kPagesCompliance, "PERMIT_REQUIRED = 'F'");
    QVERIFY(open(kPagesCompliance, "tsCargoHM"));
    QVERIFY(column(kPagesCompliance, "PERMIT_REQUIRED").isEmpty());
}

void TestPartAPages::auditPermitNotice() {
    // The new entrant audit carries category 3, which needs a permit.
    TfrmRevPartA* w = open(kAuditN, "tsCargoHM");
    QVERIFY(w);
    NAMED(permit, QGroupBox, w, "rgPermit");
    NAMED(permitYes, QRadioButton, w, "rgPermit0");
    NAMED(permitNo, QRadioButton, w, "rgPermit1");
    QVERIFY(permit->isEnabled());
    // Stays alive for both answers, so the text count of 1 after "No" shows that only "Yes" brings
    // up the notice, while both answers are stored at once.
    Answerer a;
    QTest::keyClick(permitYes, Qt::Key_Space);
    QCOMPARE(a.texts.size(), 1);
    QVERIFY(a.texts.first().startsWith("NOTICE:  A Safety Audit should not be conducted"));
    QCOMPARE(column(kAuditN, "PERMIT_REQUIRED"), QStringLiteral("T"));
    QTest::keyClick(permitNo, Qt::Key_Space);
    QCOMPARE(a.texts.size(), 1);
    QCOMPARE(column(kAuditN, "PERMIT_REQUIRED"), QStringLiteral("F"));
}

void TestPartAPages::hmGridWithoutHmOperation() {
    // The first half needs a review without an HM operation, the second one with it; the same
    // click must do nothing in one and open the editor in the other.
    TfrmRevPartA* w = open(kNonHm, "tsCargoHM");
    QVERIFY(w);
    {
        NAMED(notHm, QLabel, w, "lblNotHM");
        NAMED(grid, QTableWidget, w, "sgHM");
        QVERIFY(notHm->isVisible());
        QVERIFY(!grid->isEnabled());
        Answerer a;
        // Mouse events of a table go to its viewport, so the click is sent there and not to the
        // grid itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton);
        QCOMPARE(a.hmEditors, 0);
    }
    delete m_w;
    w = open(kPagesCompliance, "tsCargoHM");
    QVERIFY(w);
    NAMED(notHm, QLabel, w, "lblNotHM");
    NAMED(grid, QTableWidget, w, "sgHM");
    QVERIFY(!notHm->isVisible());
    Answerer a;
    // The click returns only after the modal editor has closed, so the count and the refilled grid
    // can be read on the next lines without waiting.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton);
    QCOMPARE(a.hmEditors, 1);
    QCOMPARE(grid->rowCount(), 2);  // filled again after the editor
}

void TestPartAPages::pickersOpenFromTheKeyboard_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("picker");
    const QList<std::pair<const char*, const char*>> lists{
        {"memClass", "TfrmCarrClass"}, {"memCargo", "TfrmSelCargo"}, {"sgHM", "TfrmHMEdit"}};
    const QList<std::pair<const char*, int>> keys{
        {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}};
    // Three lists by three keys give nine rows. An empty picker name in the two rows that follow
    // means that nothing may open.
    for (const auto& [list, picker] : lists)
        for (const auto& [keyName, key] : keys)
            QTest::addRow("%s, %s", list, keyName) << list << key << picker;
    // Other keys leave the list alone.
    QTest::newRow("memClass, Tab") << "memClass" << int(Qt::Key_Tab) << "";
    QTest::newRow("memCargo, A") << "memCargo" << int(Qt::Key_A) << "";
}

// Part A is finished without a mouse: Enter or Space on the focused list of
// classifications, cargo or HM categories opens its picker, as a click does.
void TestPartAPages::pickersOpenFromTheKeyboard() {
    QFETCH(QString, list);
    QFETCH(int, key);
    QFETCH(QString, picker);
    TfrmRevPartA* w =
        open(kPagesCompliance, list == u"memClass" ? "tsIdentification" : "tsCargoHM");
    QVERIFY(w);
    auto* target = w->findChild<QWidget*>(list);
    QVERIFY(target);
    // The list takes the keyboard only on the page in front, which is why the page opened above
    // depends on the list.
    target->setFocus();
    QStringList opened;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&opened] {
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (!t->isVisible() || !QApplication::activeModalWidget() ||
                QApplication::activeModalWidget() != t)
                continue;
            const char* cls = t->metaObject()->className();
            // qstrcmp() gives 0 for equal names, so this skips a window whose class is none of the
            // three pickers.
            if (qstrcmp(cls, "TfrmCarrClass") && qstrcmp(cls, "TfrmSelCargo") &&
                qstrcmp(cls, "TfrmHMEdit"))
                continue;
            // Recorded at each tick that finds the picker up. The comparison with a single name
            // therefore also demands that OK closes it before the next tick.
            opened << QString::fromLatin1(cls);
            // Its OK keeps what was chosen before.
            for (QPushButton* b : t->findChildren<QPushButton*>())
                if (b->text() == u"&OK")
                    QTimer::singleShot(0, b, [b] { b->click(); });
        }
    });
    poll.start();
    // The Enter of the number pad arrives with the keypad modifier and Return without it, so the
    // two reach the list as different events. When a picker opens, the call returns only after it
    // has closed.
    QTest::keyClick(target, Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(opened, picker.isEmpty() ? QStringList() : QStringList{picker});
    QVERIFY(!QApplication::activeModalWidget());
}

// A picker closed by its title bar (where the window manager shows a close
// button though the picker asks for none) keeps the choice, as its OK does.
void TestPartAPages::pickerClosedByItsTitleBarKeepsTheChoice_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("table");
    QTest::newRow("Carrier Classifications") << "memClass"
                                             << "PTACLASS";
    QTest::newRow("Cargo") << "memCargo"
                           << "PTACARGO";
}

void TestPartAPages::pickerClosedByItsTitleBarKeepsTheChoice() {
    QFETCH(QString, list);
    QFETCH(QString, table);
    const QString countSql = QStringLiteral("select count(*) from %1 where REVKEY = :K").arg(table);
    // Counted before the window opens, so the test depends only on the difference and not on how
    // many rows the sample holds.
    const int before = db().value(countSql, {{"K", kPagesCompliance}}).toInt();
    TfrmRevPartA* w =
        open(kPagesCompliance, list == u"memClass" ? "tsIdentification" : "tsCargoHM");
    QVERIFY(w);
    NAMED(memo, QPlainTextEdit, w, list);
    // An empty text document still has one block. Counting it as 0 lets the last check hold there
    // too: one chosen item then gives 0 + 1 lines.
    const int linesBefore = memo->toPlainText().isEmpty() ? 0 : memo->blockCount();
    bool closed = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&closed] {
        QWidget* picker = QApplication::activeModalWidget();
        // Once the close has been queued, later ticks must not select a second item, or the count
        // would rise by more than one.
        if (closed || !picker || !picker->isVisible())
            return;
        auto* items = picker->findChild<QListWidget*>();
        if (!items)
            return;
        // One more item chosen, then the title bar's close.
        for (int i = 0; i < items->count(); ++i)
            if (!items->item(i)->isSelected()) {
                // Only the first unselected item is added. What was selected when the picker
                // opened stays, so the table must grow by exactly one row.
                items->item(i)->setSelected(true);
                break;
            }
        closed = true;
        QTimer::singleShot(0, picker, [picker] { picker->close(); });
    });
    poll.start();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    // Guards the checks below: if no picker with a list came up, the test fails here and not on a
    // puzzling count.
    QVERIFY(closed);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(db().value(countSql, {{"K", kPagesCompliance}}).toInt(), before + 1);
    QCOMPARE(memo->blockCount(), linesBefore + 1);
}

void TestPartAPages::driverTotals() {
    // Null counts as zero and CDL enters no sum. Local is 10 + 5 = 15, beyond 20 + 0 = 20,
    // interstate 10 + 20 = 30, intrastate 5 + 0 = 5. Both ways give 35, and the 3 leased drivers
    // make 38.
    setColumns(kPagesCompliance,
               "DRFLOCL = 10, DRSLOCL = 5, DRFOVER = 20, DRSOVER = null, "
               "DRVLEAS = 3, CDL = 99, DR_TOTAL = null");
    TfrmRevPartA* w = open(kPagesCompliance, "tsDriverVehicle");
    QVERIFY(w);
    const QList<QPair<const char*, QString>> expected = {
        {"lblDrLocal", "15"}, {"lblDrBeyond", "20"}, {"lblDrInter", "30"}, {"lblDrIntra", "5"},
        {"lblDrTot", "35"},   {"lblRegDr", "35"},    {"lblTotDr", "38"}};
    for (const auto& e : expected) {
        auto* label = w->findChild<QLabel*>(QLatin1String(e.first));
        QVERIFY2(label, e.first);
        QCOMPARE(label->text(), e.second);
    }
    // DR_TOTAL was null, so showing the page has stored the total before any edit was touched.
    QCOMPARE(column(kPagesCompliance, "DR_TOTAL").toDouble(), 38.0);
    // Leaving a driver edit after a change recomputes and stores the total.
    NAMED(intraLocal, DbEdit, w, "dbeDrslocl");
    NAMED(total, QLabel, w, "lblTotDr");
    // The new total is 10 + 7 + 20 + 3 = 40.
    Controls::typeInto(intraLocal, "7");
    QVERIFY(Controls::tabAway(intraLocal));
    QCOMPARE(total->text(), QStringLiteral("40"));
    QCOMPARE(column(kPagesCompliance, "DR_TOTAL").toDouble(), 40.0);
    QCOMPARE(column(kPagesCompliance, "DRSLOCL").toDouble(), 7.0);
}

void TestPartAPages::driverTotalAboveLimitRefused() {
    setColumns(kPagesCompliance,
               "DRFLOCL = 50000, DRSLOCL = 0, DRFOVER = 0, DRSOVER = 0, "
               "DRVLEAS = 0, DR_TOTAL = 50000");
    TfrmRevPartA* w = open(kPagesCompliance, "tsDriverVehicle");
    QVERIFY(w);
    NAMED(interBeyond, DbEdit, w, "dbeDrfOver");
    NAMED(total, QLabel, w, "lblTotDr");
    Answerer a;
    // 50000 + 50000 = 100000, one more than the limit allows. The check comes when the edit is
    // left, so the whole number can be typed first.
    Controls::typeInto(interBeyond, "50000");
    QVERIFY(Controls::tabAway(interBeyond));
    QVERIFY(a.texts.contains("Total Drivers cannot be greater than 99999"));
    QVERIFY(column(kPagesCompliance, "DRFOVER").toDouble() == 0);
    // A refusal undoes the entry in four places: the count and the total in the table, the edit's
    // text and the label.
    QCOMPARE(column(kPagesCompliance, "DR_TOTAL").toDouble(), 50000.0);
    QCOMPARE(interBeyond->text(), QStringLiteral("0"));
    QCOMPARE(total->text(), QStringLiteral("50000"));
}

void TestPartAPages::milesZeroForPreAuthority() {
    setColumns(kAuditP, "MILETOT = null");
    // Opening the page is the whole action: it turns the null mileage into a stored 0 for this
    // review.
    QVERIFY(open(kAuditP, "tsDriverVehicle"));
    QCOMPARE(column(kAuditP, "MILETOT"), QStringLiteral("0"));
    // Other reviews keep an empty mileage.
    delete m_w;
    setColumns(kPagesCompliance, "MILETOT = null");
    QVERIFY(open(kPagesCompliance, "tsDriverVehicle"));
    QVERIFY(column(kPagesCompliance, "MILETOT").isEmpty());
}

void TestPartAPages::countsRefuseOtherText() {
    TfrmRevPartA* w = open(kPagesCompliance, "tsDriverVehicle");
    QVERIFY(w);
    NAMED(miles, DbEdit, w, "dbeTotFleet");
    NAMED(vehicles, Query, w, "tbVehicleData");
    // The minus sign and the letter are dropped while typing, and the digits 1, 2 and 5 remain.
    Controls::typeInto(miles, "-12a5");
    QCOMPARE(miles->text(), QStringLiteral("125"));
    // column() asks the database, so the typed text must first go from the edit to its field and
    // then be posted with the row. Without both steps the old value would be read.
    miles->link()->flush();
    m_s->dm().tblReview->post();
    QCOMPARE(column(kPagesCompliance, "MILETOT").toDouble(), 125.0);
    // A negative vehicle count is refused by the grid's row.
    Dataset& v = *vehicles;
    v.first();
    v.edit();
    // setValue() itself throws, before anything is posted, for a negative number as well as for
    // text that is no number.
    QVERIFY_THROWS_EXCEPTION(RavloError, v.setValue("OWNED", -3));
    QVERIFY_THROWS_EXCEPTION(RavloError, v.setValue("OWNED", "many"));
    // Closes the row opened by edit(), so that it is not left half edited when the window is
    // deleted.
    v.cancel();
}

void TestPartAPages::vehicleTotals() {
    // Tractors 12 + 3 + 0 and straight trucks 20 + 0 + 1, both power units.
    setColumns(kPagesCompliance,
               "IS_POWER_UNIT_100 = 'F', POWER_UNITS_US = 4, "
               "PERCENT_POWER_UNITS_US = 50");
    TfrmRevPartA* w = open(kPagesCompliance, "tsDriverVehicle");
    QVERIFY(w);
    NAMED(units, DbEdit, w, "dbePowerUnit");
    NAMED(onlyUs, QCheckBox, w, "cbPowerUnit100");
    NAMED(grid, DbGrid, w, "gdVehicleData");
    // Tractors make 15 and straight trucks 21, together 36. The column footers cut the same
    // figures the other way: owned 12 + 20 = 32, term leased 3 + 0 = 3, trip leased 0 + 1 = 1.
    QCOMPARE(footer("TotalPower"), QStringLiteral("36"));
    QCOMPARE(footer("OWNED"), QStringLiteral("32"));
    QCOMPARE(footer("TERM_LEASED"), QStringLiteral("3"));
    QCOMPARE(footer("TRIP_LEASED"), QStringLiteral("1"));
    QVERIFY(units->isEnabled());
    // Ticking the box replaces the stored 4 and 50 with the full power count and 100 percent, and
    // locks the edit, because the number now follows the grid.
    tick(onlyUs, true);
    QCOMPARE(column(kPagesCompliance, "POWER_UNITS_US"), QStringLiteral("36"));
    QCOMPARE(column(kPagesCompliance, "PERCENT_POWER_UNITS_US"), QStringLiteral("100"));
    QCOMPARE(column(kPagesCompliance, "IS_POWER_UNIT_100"), QStringLiteral("T"));
    QVERIFY(!units->isEnabled());
    // More owned power units follow into the U.S. count: typed into the
    // cell, written when the cell is left.
    DatasetModel* model = grid->datasetModel();
    const QModelIndex owned = model->index(0, model->columnOf("OWNED"));
    // The cell has to be the current one, since the Right key writes the row by moving away from
    // it.
    grid->setCurrentIndex(owned);
    QVERIFY(model->setData(owned, 22));
    QTest::keyClick(grid, Qt::Key_Right);
    // Owned tractors go from 12 to 22, so the total is 22 + 3 + 0 + 21 = 46.
    QCOMPARE(footer("TotalPower"), QStringLiteral("46"));
    QCOMPARE(column(kPagesCompliance, "POWER_UNITS_US"), QStringLiteral("46"));
    tick(onlyUs, false);
    // Clearing the box gives 0, not the 4 that was there before it was ticked.
    QCOMPARE(column(kPagesCompliance, "POWER_UNITS_US"), QStringLiteral("0"));
    QCOMPARE(column(kPagesCompliance, "IS_POWER_UNIT_100"), QStringLiteral("F"));
    QVERIFY(units->isEnabled());
}

void TestPartAPages::totalsFollowAcceptedCount_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("tickedBefore");  // "Power units only in U.S"
    QTest::addColumn<QString>("footer");     // of the column typed into
    // Tractors 12 + 3 + 0, straight trucks 20 + 0 + 1; the tractors' count
    // becomes 10 more.
    QTest::newRow("owned, box ticked after") << "OWNED" << false << "42";
    QTest::newRow("owned, box ticked before") << "OWNED" << true << "42";
    QTest::newRow("term leased") << "TERM_LEASED" << false << "13";
    QTest::newRow("trip leased") << "TRIP_LEASED" << true << "11";
}

void TestPartAPages::totalsFollowAcceptedCount() {
    QFETCH(QString, field);
    QFETCH(bool, tickedBefore);
    QFETCH(QString, footer);
    setColumns(kPagesCompliance, "IS_POWER_UNIT_100 = 'F', POWER_UNITS_US = 4");
    TfrmRevPartA* w = open(kPagesCompliance, "tsDriverVehicle");
    QVERIFY(w);
    NAMED(units, DbEdit, w, "dbePowerUnit");
    NAMED(onlyUs, QCheckBox, w, "cbPowerUnit100");
    NAMED(grid, DbGrid, w, "gdVehicleData");
    NAMED(vehicles, Query, w, "tbVehicleData");
    if (tickedBefore)
        tick(onlyUs, true);
    // The grid accepts the typed count (Enter) and keeps its row open.
    DatasetModel* model = grid->datasetModel();
    const QModelIndex cell = model->index(0, model->columnOf(field));
    QVERIFY(model->setData(cell, model->data(cell, Qt::EditRole).toInt() + 10));
    // The point of the test: the row is accepted in the grid but not yet posted, so totals taken
    // from the table alone would still say 36.
    QVERIFY(vehicles->isEditing());
    // The fetched value hides the member function of the same name, hence the this-> in these two
    // lines.
    QCOMPARE(this->footer(qPrintable(field)), footer);
    QCOMPARE(this->footer("TotalPower"), QStringLiteral("46"));
    if (!tickedBefore)
        tick(onlyUs, true);
    // Ticked before, the U.S. count must follow the change; ticked after, it must pick up the open
    // row. Both orders end at 46.
    QCOMPARE(units->text(), QStringLiteral("46"));
}

void TestPartAPages::removeVehicleType() {
    TfrmRevPartA* w = open(kPagesCompliance, "tsDriverVehicle");
    QVERIFY(w);
    NAMED(vehicles, Query, w, "tbVehicleData");
    NAMED(remove, QPushButton, w, "SpeedButton2");
    auto rows = [this] {
        return db()
            .value("select count(*) from VEHICLE_DATA where REVKEY = :K", {{"K", kPagesCompliance}})
            .toInt();
    };
    // The button removes the current row, so the tractors have to be made current first; the
    // question names them.
    vehicles->first();
    {
        // In its own scope, so that the cancelling answerer is gone before the accepting one
        // starts. Otherwise both would race for the second question.
        Answerer cancel(QMessageBox::Cancel);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(cancel.texts, QStringList{"Remove Truck Tractors?"});
        QCOMPARE(rows(), 2);
    }
    Answerer ok(QMessageBox::Ok);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(rows(), 1);
    // Only the straight trucks are left: 20 + 0 + 1 = 21.
    QCOMPARE(footer("TotalPower"), QStringLiteral("21"));
}

void TestPartAPages::performanceTotals() {
    // Out of service 1 + 2 = 3 of 3 + 7 = 10 inspected is 30.00 percent. The rate is accidents per
    // million miles: 5 in 1000 miles would be 5000, and the label stops at 999.99.
    setColumns(kAuditN,
               "INSP_SITE = 3, INSP_ZOLTA = 7, OOS_SITE = 1, OOS_ZOLTA = 2, "
               "ACCIDENT = 5, MILETOT = 1000");
    TfrmRevPartA* w = open(kAuditN, "tsPerformance");
    QVERIFY(w);
    NAMED(page, QWidget, w, "tsPerformance");
    // These labels are looked up below the page and not the window, so that a widget of the same
    // name on another page cannot be taken for them.
    NAMED(oosTotal, QLabel, page, "lblOOSTot");
    NAMED(inspectedTotal, QLabel, page, "lblInspTot");
    NAMED(oosPercent, QLabel, page, "lblOOSPct");
    NAMED(rate, QLabel, page, "lblCrashRatio");
    NAMED(rateNote, QLabel, page, "Label3");
    NAMED(usOnly, QLabel, page, "lblUSOnly");
    QCOMPARE(oosTotal->text(), QStringLiteral("3"));
    QCOMPARE(inspectedTotal->text(), QStringLiteral("10"));
    QCOMPARE(oosPercent->text(), QStringLiteral("30.00"));
    QCOMPARE(rate->text(), QStringLiteral("999.99"));
    QVERIFY(rateNote->isVisible());
    QVERIFY(usOnly->isVisible());
    // Without mileage there is no rate, and no conversion note either.
    setColumns(kAuditN, "MILETOT = null");
    m_s->dm().tblReview->refresh();
    QVERIFY(reshowPage("tsPerformance"));  // the rate is read whenever the page shows
    QCOMPARE(rate->text(), QStringLiteral("<no mileage>"));
    QVERIFY(!rateNote->isVisible());
}

void TestPartAPages::noInspectionsAndNoAccidents() {
    setColumns(kPagesCompliance,
               "INSP_SITE = null, INSP_ZOLTA = null, OOS_SITE = null, "
               "OOS_ZOLTA = null, NOINSPECTION = '1', ACCIDENT = 2, "
               "NOACCIDENT = '1', MILETOT = 2000000");
    TfrmRevPartA* w = open(kPagesCompliance, "tsPerformance");
    QVERIFY(w);
    NAMED(oosPercent, QLabel, w, "lblOOSPct");
    NAMED(rate, QLabel, w, "lblCrashRatio");
    NAMED(noInspections, DbCheckBox, w, "cbxNoInspections");
    NAMED(noAccidents, DbCheckBox, w, "cbxNoAccidents");
    NAMED(inspectedProfile, DbEdit, w, "dbeInspZolta");
    NAMED(accidents, DbEdit, w, "dbeAccident");
    // With nothing inspected the percentage shows as zero instead of dividing by zero.
    QCOMPARE(oosPercent->text(), QStringLiteral("0.00"));
    QVERIFY(noInspections->isEnabled());
    QVERIFY(noInspections->isChecked());
    // Accidents on showing: the mark goes.
    QCOMPARE(column(kPagesCompliance, "NOACCIDENT"), QStringLiteral("0"));
    QVERIFY(!noAccidents->isChecked());
    QVERIFY(!noAccidents->isEnabled());
    QCOMPARE(rate->text(), QStringLiteral("1.00"));
    // An inspection typed in: the mark goes too.
    Controls::typeInto(inspectedProfile, "4");
    // Read without leaving the edit: typing alone is enough to clear the mark in the table.
    QCOMPARE(column(kPagesCompliance, "NOINSPECTION"), QStringLiteral("0"));
    QVERIFY(!noInspections->isChecked());
    QVERIFY(!noInspections->isEnabled());
    QCOMPARE(column(kPagesCompliance, "INSP_ZOLTA"), QStringLiteral("4"));  // the typed count stays
    // Back to none: the box may be ticked again.
    inspectedProfile->selectAll();
    // Emptying the edit counts as no inspections and unlocks the box again, also without leaving
    // the edit.
    QTest::keyClick(inspectedProfile, Qt::Key_Backspace);
    QVERIFY(noInspections->isEnabled());
    // No accidents left: enabled again.
    Controls::typeInto(accidents, "0");
    // The accident count is taken over by leaving the edit. Zero accidents unlock the box and
    // bring the rate to 0.00, since the mileage is still there.
    QVERIFY(Controls::tabAway(accidents));
    QVERIFY(noAccidents->isEnabled());
    QCOMPARE(rate->text(), QStringLiteral("0.00"));
}

// Creates the application object and runs the private slots as tests. The moc output is included
// below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestPartAPages)
#include "tst_partapages.moc"
