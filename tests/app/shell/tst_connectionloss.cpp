#include <QTest>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <csignal>

#include "BoxAnswerer.h"
#include "Controls.h"
#include "LossMessages.h"
#include "QuestionPanels.h"
#include "ReviewFixture.h"
#include "WindowExits.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/LostConnection.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/services/ShutdownSignals.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldLink.h"
#include "review/RatingStore.h"
#include "review/window/TfrmMdiReview.h"

// Every moment the database connection can be lost, with a review open: the
// investigator has typed a DBA Name that is not written yet (or has typed
// nothing), the server goes away, and then the investigator saves, brings
// another window to the front, closes the review, opens a review, a
// worksheet or the report list, closes a worksheet or a note or quits, or the
// connection goes while the report list is open over the review. The server then
// answers again, or stays away. Whatever the moment, the program does not
// end by itself, one message says what is kept, and once the database
// answers the next step writes the typing; with nothing typed, nothing is
// said about changes.
class TestConnectionLoss : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void moments_data();
    void moments();
    void firstSaveAfterServerIsBack();
    void writesOutsideDatasets_data();
    void writesOutsideDatasets();
    void keptTypingNamedByWindowAndLabel_data();
    void keptTypingNamedByWindowAndLabel();
    void recordDialogKeepsTyping();
    void endingWhileAway_data();
    void endingWhileAway();

private:
    QString storedDba();
    void loseConnection(bool serverAway);
    void serverBack();
    void typeDba(const QString& text);
    // Check Data, the review window's save; what it raises is what the
    // program's error handler shows.
    void save(TfrmMdiReview* review);
    // A command of a menu: what it raises goes where the program's error
    // handler sends it (a lost connection is told once; anything else would
    // be a System Error, recorded in m_raised).
    void command(const std::function<void()>& step);
    QWidget* worksheet();

    QStringList m_raised;

    std::unique_ptr<WindowExits::Shell> m_shell;
    std::unique_ptr<ShutdownSignals> m_signals;
    QString m_storedBefore;
    bool m_away = false;
};

namespace {
const QString kReview = QStringLiteral("S44X63ZZ000AA");
const QString kTyped = QStringLiteral("TYPED WHILE AWAY");
using LossMessages::kLost;

QStringList lossMessages(const QStringList& texts) {
    return LossMessages::of(texts);
}
}  // namespace

void TestConnectionLoss::initTestCase() {
    // As the program does it, before the first attachment: a signal ends
    // the program through its own close path.
    Database::keepAttachmentsOnSignals();
    m_signals = std::make_unique<ShutdownSignals>();
}

void TestConnectionLoss::init() {
    m_shell = std::make_unique<WindowExits::Shell>();
    QVERIFY(m_shell->openReview(kReview));
    m_storedBefore = storedDba();
    m_away = false;
    m_raised.clear();
}

void TestConnectionLoss::cleanup() {
    if (m_away)
        serverBack();
    m_shell.reset();
    SetConnectionLost(false);
    SetProgramClosing(false);
}

QString TestConnectionLoss::storedDba() {
    auto other = m_shell->fixture().attachAgain();
    return other->value("select NAME_DBA from REVIEW where REVKEY = :K", {{"K", kReview}})
        .toString();
}

// Another attachment ends the program's, as a stopped server would; a server
// that stays away is a file that cannot be attached again.
void TestConnectionLoss::loseConnection(bool serverAway) {
    Database& db = m_shell->db();
    const QVariant id = db.value("select current_connection from rdb$database");
    {
        auto other = m_shell->fixture().attachAgain();
        other->execute("delete from mon$attachments where mon$attachment_id = :ID", {{"ID", id}});
        other->commit();
    }
    QVERIFY(!db.isConnectionAlive());
    if (serverAway) {
        const QString path = m_shell->fixture().path();
        QVERIFY(QFile::rename(path, path + ".away"));
        m_away = true;
    }
}

void TestConnectionLoss::serverBack() {
    const QString path = m_shell->fixture().path();
    QVERIFY(QFile::rename(path + ".away", path));
    m_away = false;
}

// Typed into Part A's DBA Name and taken into the review row, not written.
void TestConnectionLoss::typeDba(const QString& text) {
    auto* edit = frmMdiReview->findChild<DbEdit*>(QStringLiteral("dbeDBAName"));
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    edit->link()->flush();
    QVERIFY(m_shell->dm().tblReview->isEditing());
}

void TestConnectionLoss::save(TfrmMdiReview* review) {
    try {
        review->ValidateCurrentPart(false);
    } catch (const RavloError& e) {
        m_raised << e.message();
    }
}

void TestConnectionLoss::command(const std::function<void()>& step) {
    try {
        step();
    } catch (const LostConnectionError& e) {
        TellConnectionLost(e.message());
    } catch (const RavloError& e) {
        m_raised << e.message();
    } catch (const std::exception& e) {
        m_raised << QString::fromUtf8(e.what());
    }
}

QWidget* TestConnectionLoss::worksheet() {
    return WindowExits::find("TfrmDQWorksheet");
}

void TestConnectionLoss::moments_data() {
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("away");
    for (const char* moment :
         {"save", "activate", "close review", "open review", "open worksheet", "open report",
          "close worksheet", "close note", "report dialog", "quit"})
        for (const bool pending : {true, false})
            for (const bool away : {true, false}) {
                // Another review opens once the one with the typing closed.
                if (pending && QByteArray(moment) == "open review")
                    continue;
                QTest::addRow("%s, %s, server %s", moment,
                              pending ? "typing pending" : "nothing pending",
                              away ? "away" : "back")
                    << QString::fromLatin1(moment) << pending << away;
            }
}

void TestConnectionLoss::moments() {
    QFETCH(QString, moment);
    QFETCH(bool, pending);
    QFETCH(bool, away);
    BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    TfrmRavlo& main = m_shell->main();
    QMdiArea* mdi = main.mdiArea();
    QPointer<QMdiSubWindow> other;
    for (QMdiSubWindow* w : mdi->subWindowList())
        if (w->widget() != frmMdiReview)
            other = w;
    QVERIFY2(other, "no window beside the review");
    // The report list is a modal window of its own: closed once it is up;
    // at the moment "report dialog" the connection goes while it is up.
    // (Opening it writes the typing first.)
    const bool pendingAtLoss = pending && moment != "report dialog";
    bool lost = false;
    QTimer dialogs;
    dialogs.setInterval(20);
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || qobject_cast<QMessageBox*>(modal) || !modal->isVisible())
            return;
        if (moment == "report dialog" && !lost) {
            lost = true;
            loseConnection(away);
        }
        modal->close();
    });
    dialogs.start();
    QPointer<QWidget> sheet;
    if (moment == "close worksheet") {
        command([] { frmMdiReview->action("acDriverQualificationWorksheet")->trigger(); });
        sheet = worksheet();
        QVERIFY(sheet);
        QCOMPARE(m_raised, QStringList());
    }
    if (moment == "close note") {
        // The section's note, opened and left without typing.
        command([] { frmMdiReview->action("acNotesCurrentSection")->trigger(); });
        sheet = WindowExits::find("TMainForm");
        QVERIFY(sheet);
        QCOMPARE(m_raised, QStringList());
    }
    if (pending)
        typeDba(kTyped);
    if (moment == "open review")
        m_shell->closeReview();
    if (moment != "report dialog") {
        lost = true;
        loseConnection(away);
    }

    QPointer<TfrmMdiReview> review = frmMdiReview;
    if (moment == "save") {
        save(review);
    } else if (moment == "activate") {
        mdi->setActiveSubWindow(other);
    } else if (moment == "close review") {
        review->close();
    } else if (moment == "open review") {
        shellHooks().openReview(kReview);
        review = frmMdiReview;
    } else if (moment == "open worksheet") {
        command([&] { review->action("acDriverQualificationWorksheet")->trigger(); });
        sheet = worksheet();
    } else if (moment == "open report" || moment == "report dialog") {
        command([&] { review->action("acReports")->trigger(); });
        QVERIFY(lost);
    } else if (moment == "close worksheet" || moment == "close note") {
        command([&] { qobject_cast<QMdiSubWindow*>(sheet->parentWidget())->close(); });
    } else if (moment == "quit") {
        main.close();
    }
    QTest::qWait(50);
    // Nothing reached the program's error handler as a System Error.
    QVERIFY2(m_raised.size() == (moment == "save" ? lossMessages(m_raised).size() : 0),
             qPrintable(m_raised.join(" | ")));
    // A worksheet opened while the server answers is there; one opened while
    // it is away is not half there.
    if (moment == "open worksheet" && !away)
        QVERIFY(sheet);
    if (moment == "close worksheet" || moment == "close note")
        QTRY_VERIFY(!sheet || !sheet->isVisible());

    // Only the user's quit ends the program.
    QCOMPARE(main.isVisible(), moment != "quit");
    const QStringList told = lossMessages(boxes.texts + m_raised);
    if (!away || !pendingAtLoss) {
        // A server that answers takes the typing without a word; with
        // nothing typed nothing is said about changes.
        for (const QString& t : told) QVERIFY2(!t.contains("changes"), qPrintable(t));
        if (!away)
            QCOMPARE(told, QStringList());
        QVERIFY(told.size() <= 1);
    } else {
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains("Part A: DBA Name"), qPrintable(told.first()));
        if (moment != "quit")
            QVERIFY2(told.first().contains("kept"), qPrintable(told.first()));
    }
    if (moment == "quit") {
        if (away)
            serverBack();
        QCOMPARE(storedDba(), pending && !away ? kTyped : m_storedBefore);
        return;
    }
    // Closing the review with nothing typed is not held up by the loss.
    if (moment == "close review" && !pending)
        QTRY_VERIFY(!review || !review->isVisible());
    if (pendingAtLoss && away) {
        // The typing stays where the user left it.
        QVERIFY(m_shell->dm().tblReview->isEditing());
        QCOMPARE(m_shell->dm().tblReview->value("NAME_DBA").toString(), kTyped);
        QVERIFY(review);
    }
    if (away) {
        serverBack();
        // The next step reaches the database again and writes the typing.
        if (review)
            mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(review->parentWidget()));
        mdi->setActiveSubWindow(other);
        QTest::qWait(50);
    }
    QTRY_COMPARE(storedDba(), pending ? kTyped : m_storedBefore);
    if (moment == "open review" && !review) {
        QVERIFY(m_shell->openReview(kReview));
        review = frmMdiReview;
    }
    QCOMPARE(lossMessages(boxes.texts + m_raised).size(), told.size());
    // The next save works the first time.
    if (review && !review->isHidden()) {
        typeDba(QStringLiteral("SAVED AFTERWARDS"));
        save(review);
        QCOMPARE(m_raised, told.isEmpty() || moment != "save" ? QStringList() : told);
        QCOMPARE(storedDba(), QString("SAVED AFTERWARDS"));
    }
    QCOMPARE(lossMessages(boxes.texts + m_raised).size(), told.size());
}

// A save while the server is away fails and keeps the typing; the first save
// once it answers writes it.
void TestConnectionLoss::firstSaveAfterServerIsBack() {
    BoxAnswerer boxes({QMessageBox::Ok});
    typeDba(kTyped);
    loseConnection(true);
    save(frmMdiReview);
    QTest::qWait(20);
    QCOMPARE(lossMessages(boxes.texts + m_raised).size(), 1);
    serverBack();
    QCOMPARE(storedDba(), m_storedBefore);
    save(frmMdiReview);
    QCOMPARE(lossMessages(boxes.texts + m_raised).size(), 1);
    QCOMPARE(m_raised.size(), 1);
    QCOMPARE(storedDba(), kTyped);
}

// Steps of a save that go past the datasets (a rating's or a worksheet's
// writes under a savepoint, a statement run as it stands, the reads of the
// data module and of the rating with statements of their own) reach the
// database again by themselves, right after the loss and once the server is back after a
// step that could not reconnect.
void TestConnectionLoss::writesOutsideDatasets_data() {
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("failedReconnect");
    for (const char* road : {"savepoint", "statement as it stands", "statement bound by position",
                             "the data module's read", "the rating's read"})
        for (const bool failed : {false, true})
            QTest::addRow("%s, %s", road,
                          failed ? "after a reconnect that failed" : "right after the loss")
                << QString::fromLatin1(road) << failed;
}

void TestConnectionLoss::writesOutsideDatasets() {
    QFETCH(QString, road);
    QFETCH(bool, failedReconnect);
    BoxAnswerer boxes({QMessageBox::Ok});
    Database& db = m_shell->db();
    loseConnection(failedReconnect);
    if (failedReconnect) {
        command([&] { db.value("select 1 from RDB$DATABASE"); });
        QVERIFY(db.isLost());
        serverBack();
    }
    const Params params{{"K", kReview}};
    command([&] {
        if (road == "the data module's read")
            QCOMPARE(
                m_shell->dm()
                    .GetFieldValue("select NAME_ from REVIEW where REVKEY = :K", "NAME_", params)
                    .isValid(),
                true);
        else if (road == "the rating's read")
            RatingStore(db, rating::RatingSettings{}, {}).loadReview(kReview);
        if (road == "statement bound by position")
            db.executeBound("update REVIEW set NAME_DBA = :N where REVKEY = :K",
                            {QStringLiteral("WRITTEN"), kReview});
        else if (road != "savepoint" && road != "statement as it stands")
            db.execute("update REVIEW set NAME_DBA = 'WRITTEN' where REVKEY = :K", params);
        else if (road == "savepoint")
            db.inSavepoint("LOSS_TEST", [&] {
                db.execute("update REVIEW set NAME_DBA = 'WRITTEN' where REVKEY = :K", params);
            });
        else
            db.executeRaw("update REVIEW set NAME_DBA = 'WRITTEN' where REVKEY = 'S44X63ZZ000AA'");
        db.commitRetaining();
    });
    QCOMPARE(m_raised, QStringList());
    QCOMPARE(storedDba(), QString("WRITTEN"));
    QCOMPARE(lossMessages(boxes.texts).size(), failedReconnect ? 1 : 0);
}

// Typing kept through a loss, of every kind of window that holds typing, is
// named by the window it was typed in and the label beside it (a note's text,
// which has none, by its window alone; a grid's cell by its column): never by
// the main window's caption that shows the window in brackets, nor by a
// column's name. The window does not go at the step that met the loss (its
// close, or Part A's save as another tab is clicked), and once the server is
// back the next step writes what it holds.
namespace {
struct KeptTyping {
    const char* name;
    // The review window's command that opens the window typed into (none:
    // Part A itself), and the window's class.
    const char* action;
    const char* cls;
    // The control to type into, inside window, brought into view.
    std::function<QWidget*(QWidget* window)> field;
    QString typed;
    QString named;
    // Rows holding the typing, with :K the review.
    QString stored;
    // The review typed into, when not the one open.
    QString review = {};
};

QWidget* named(QWidget* window, const char* name) {
    auto* w = window->findChild<QWidget*>(QLatin1String(name));
    for (QWidget* c : window->findChildren<QWidget*>(QLatin1String(name)))
        if (c->isVisible())
            w = c;
    return w;
}

const QList<KeptTyping>& keptTyping() {
    static const QList<KeptTyping> rows = {
        {"a note", "acNotesCurrentSection", "TMainForm",
         [](QWidget* w) { return named(w, "Editor"); }, "KEPT NOTE", "Note for Part A",
         "select count(*) from NOTE where REVKEY = :K and MEMO containing 'KEPT NOTE'"},
        {"a worksheet's field", "acDrugAlcoholWorksheet", "TdlgDrugWorksheet",
         [](QWidget* w) { return named(w, "edTotalPositive"); }, "7",
         "Drug & Alcohol Worksheet: Total Positive",
         "select count(*) from DRUGWKS_DATA where REVKEY = :K and TOTALPOSITIVE = 7"},
        {"a worksheet's own count", "acAccidentWorksheet", "TfrmAccidentWorksheet",
         [](QWidget* w) {
             auto* page = named(w, "tsAccidents");
             if (auto* stack = page ? qobject_cast<QStackedWidget*>(page->parentWidget()) : nullptr)
                 stack->setCurrentWidget(page);
             return named(w, "edNumAccidentsChecked");
         },
         "7", "Accident Worksheet: Number of accidents checked",
         "select count(*) from COMPANY_WKS_DATA where REVKEY = :K and ACC_ACCIDENT_CHKD = 7"},
        {"a question panel", "acDriverQualificationWorksheet", "TfrmDQWorksheet",
         [](QWidget* w) -> QWidget* {
             Controls::trigger(w, "acQuestions", __FILE__, __LINE__);
             for (TAnswerListQuestion* panel : w->findChildren<TAnswerListQuestion*>()) {
                 // An answer that asks for its violation's comments.
                 for (int row = 0;
                      panel->isVisible() && row < QuestionPanels::offered(panel).size() &&
                      !QuestionPanels::violationShown(panel);
                      ++row)
                     QuestionPanels::answerRow(panel, row);
                 if (QuestionPanels::violationShown(panel))
                     return QuestionPanels::part<QPlainTextEdit>(panel, "ViolMemo");
             }
             return nullptr;
         },
         "KEPT COMMENT", "Driver Qualification Worksheet: ",
         "select count(*) from DQWORKSHEET_ANSWERS where REVKEY = :K and COMMENTS = 'KEPT "
         "COMMENT'",
         QStringLiteral("ZZ0000-03801")},
        {"a grid's cell", "", "",
         [](QWidget* w) -> QWidget* {
             auto* page = named(w, "tsDriverVehicle");
             auto* pages =
                 page ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()) : nullptr;
             if (!pages)
                 return nullptr;
             Controls::showPage(pages, page);
             auto* grid = qobject_cast<DbGrid*>(named(w, "gdVehicleData"));
             if (!grid)
                 return nullptr;
             int column = -1;
             const QList<DbGridColumn> columns = grid->columns();
             for (int c = 0; c < columns.size(); ++c)
                 if (columns[c].fieldName == u"OWNED")
                     column = c;
             QApplication::setActiveWindow(grid->window());
             grid->setFocus();
             grid->setCurrentIndex(grid->model()->index(0, column));
             QTest::keyClick(grid, Qt::Key_F2);
             QWidget* editor = QApplication::focusWidget();
             return editor && editor != grid ? editor : nullptr;
         },
         "7", "Part A: Owned", "select count(*) from VEHICLE_DATA where REVKEY = :K and OWNED = 7"},
    };
    return rows;
}
}  // namespace

void TestConnectionLoss::keptTypingNamedByWindowAndLabel_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < keptTyping().size(); ++i) QTest::newRow(keptTyping()[i].name) << i;
}

void TestConnectionLoss::keptTypingNamedByWindowAndLabel() {
    QFETCH(int, row);
    const KeptTyping& k = keptTyping()[row];
    const QString review = k.review.isEmpty() ? kReview : k.review;
    if (review != kReview)
        QVERIFY(m_shell->openReview(review));
    BoxAnswerer boxes({QMessageBox::Ok});
    QWidget* window = frmMdiReview;
    if (*k.action) {
        command([&] { frmMdiReview->action(QLatin1String(k.action))->trigger(); });
        QTRY_VERIFY((window = WindowExits::find(k.cls)));
    }
    QWidget* field = k.field(window);
    QVERIFY(field);
    QApplication::setActiveWindow(field->window());
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->selectAll();
    QTest::keyClicks(field, k.typed);
    QCOMPARE(m_raised, QStringList());
    loseConnection(true);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (*k.cls)
        command([&] { frame->close(); });
    else
        command([] { WindowExits::showReviewTab(QStringLiteral("Part B")); });
    QTest::qWait(50);
    const QStringList told = lossMessages(boxes.texts + m_raised);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(u"written yet: ") && told.first().contains(k.named),
             qPrintable(told.first()));
    QVERIFY2(!told.first().contains(u"RAVLO - ["), qPrintable(told.first()));
    // The window keeps what it holds.
    QVERIFY(window->isVisible());
    if (!*k.cls)
        QCOMPARE(frmMdiReview->CurrentTabCaption(), QStringLiteral("Part A"));
    serverBack();
    auto reader = [this] { return m_shell->fixture().attachAgain(); };
    QCOMPARE(reader()->value(k.stored, {{"K", review}}).toInt(), 0);
    // The next step that reaches the database (a list read again) attaches
    // again, and what the window holds is written.
    command([this] {
        m_shell->dm().tblStates->close();
        m_shell->dm().tblStates->open();
    });
    QTRY_COMPARE(reader()->value(k.stored, {{"K", review}}).toInt(), 1);
    QCOMPARE(lossMessages(boxes.texts + m_raised).size(), 1);
    // Written, the window closes as any other (a worksheet synchronising
    // the violations answered, as asked), and nothing more is said.
    if (*k.cls) {
        const QPointer<QWidget> kept = window;
        WindowExits::closeAnswering(window, {QStringLiteral("TdlgConfirmSync.btnOk")});
        QTRY_VERIFY(!kept || !kept->isVisible());
        QCOMPARE(reader()->value(k.stored, {{"K", review}}).toInt(), 1);
        QCOMPARE(lossMessages(boxes.texts + m_raised).size(), 1);
    }
}

// A record dialog (an accident of the register) whose OK meets the lost
// connection stays open with what was typed, named by the dialog and the
// label; its OK once the server is back writes it.
void TestConnectionLoss::recordDialogKeepsTyping() {
    const QString review = QStringLiteral("ZZ0000-04101");
    QVERIFY(m_shell->openReview(review));
    BoxAnswerer boxes({QMessageBox::Ok});
    command([] { frmMdiReview->action(QStringLiteral("acAccidentWorksheet"))->trigger(); });
    QWidget* sheet = nullptr;
    QTRY_VERIFY((sheet = WindowExits::find("TfrmAccidentWorksheet")));
    Controls::trigger(sheet, "acAccident", __FILE__, __LINE__);
    auto* list = sheet->findChild<TbaseRavloBrowse*>(QStringLiteral("brwAccidents"));
    QVERIFY(list && list->BrowseDataset() && list->BrowseDataset()->recordCount() > 0);
    const QVariant key = list->BrowseDataset()->value("KEY_ACCIDENT");
    // In the dialog's own loop: type, OK with the server away, then OK again
    // once it is back.
    int step = 0;
    bool stayedOpen = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (step != 0 || !modal || !modal->isVisible() || !modal->inherits("TdlgAccident"))
            return;
        step = 1;
        auto* city = modal->findChild<DbEdit*>(QStringLiteral("edCity"));
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("btnOk"));
        if (!city || !ok) {
            modal->close();
            return;
        }
        QApplication::setActiveWindow(modal);
        city->setFocus();
        city->selectAll();
        QTest::keyClicks(city, QStringLiteral("KEPT CITY"));
        loseConnection(true);
        ok->click();
        stayedOpen = modal->isVisible();
        serverBack();
        ok->click();
        step = 2;
    });
    poll.start();
    command([&] { list->acEdit->trigger(); });
    QTRY_COMPARE(step, 2);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(stayedOpen);
    QCOMPARE(m_raised, QStringList());
    const QStringList told = lossMessages(boxes.texts);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(u"written yet: ") &&
                 told.first().contains(u"Edit Accident record: City"),
             qPrintable(told.first()));
    QCOMPARE(
        m_shell->fixture()
            .attachAgain()
            ->value("select CITY from ACCIDENTWKS_DATA where REVKEY = :K and KEY_ACCIDENT = :A",
                    {{"K", review}, {"A", key}})
            .toString(),
        QStringLiteral("KEPT CITY"));
    // The worksheet closes as by hand, asking before it writes the review's
    // violations (its accidents hold findings that are none yet): left open,
    // the review's close would ask the same.
    QPointer<QWidget> open = sheet;
    WindowExits::closeAnswering(sheet, {QStringLiteral("TdlgConfirmSync.btnOk")});
    QTRY_VERIFY(!open || !open->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
}

// The program ends while the server is away, Part A's DBA Name typed and
// not written, by the user's quit or by SIGTERM (logout, shutdown), with a
// window in front or not. Quitting asks first whether to stay and wait for
// the database; staying keeps the typing, and it is written once the server
// answers. Ending, the program goes within 10 s without a crash (its windows
// torn down while the server is still away), and the error log names the
// typing with its value in words that are true once the program has ended,
// one line each.
void TestConnectionLoss::endingWhileAway_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("front");
    QTest::newRow("quit") << "quit"
                          << "";
    QTest::newRow("quit, the user stays") << "stay"
                                          << "";
    QTest::newRow("SIGTERM") << "SIGTERM"
                             << "";
    // The report list and the picker write the typing before they open.
    QTest::newRow("SIGTERM over a modal dialog") << "SIGTERM"
                                                 << "TdlgReportSelector";
    // A picker keeps its choice as it closes; with the server away it
    // cannot, and goes all the same.
    QTest::newRow("SIGTERM over a picker") << "SIGTERM"
                                           << "TfrmCarrClass";
    QTest::newRow("SIGTERM over the cargo picker") << "SIGTERM"
                                                   << "TfrmSelCargo";
    // An untyped review opens on the wizard that sets its type; nothing is
    // typed then.
    QTest::newRow("SIGTERM over the type wizard") << "SIGTERM"
                                                  << "TwizStartNewReview";
    // A window of the review opened by its command before the typing goes
    // with the review, by its own close, and says nothing.
    QTest::newRow("SIGTERM with the list of notes open") << "SIGTERM"
                                                         << "acNotesAll";
}

void TestConnectionLoss::endingWhileAway() {
    QFETCH(QString, ending);
    QFETCH(QString, front);
    const bool wizard = front == u"TwizStartNewReview";
    const QString untyped = QStringLiteral("S44X60ZZ000AA");
    TfrmRavlo& main = m_shell->main();
    if (front.startsWith(u"ac")) {
        const int before = main.mdiArea()->subWindowList().size();
        command([&front] { frmMdiReview->action(front)->trigger(); });
        QTRY_COMPARE(main.mdiArea()->subWindowList().size(), before + 1);
        main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frmMdiReview->parent()));
        front.clear();
    }
    QFile::remove(ProgramFolder::file("ErrorLog.txt"));
    if (wizard) {
        m_shell->closeReview();
        m_shell->db().execute("update REVIEW set REVTYPE = 'Z' where REVKEY = :K",
                              {{"K", untyped}});
        m_shell->db().commitRetaining();
    } else {
        typeDba(kTyped);
        // A second field typed and not left: the typing is still in its control.
        DbEdit* name = nullptr;
        for (DbEdit* e : frmMdiReview->findChildren<DbEdit*>(QStringLiteral("dbeName")))
            if (e->isVisible())
                name = e;
        QVERIFY(name);
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("NAME STILL IN ITS FIELD"));
    }
    // "Close Ravlo?" is answered Yes; the question about the typing Yes to
    // quit, No to stay.
    BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    boxes.onShown = [&](QMessageBox* box) {
        const bool staying = ending == u"stay" && box->text().startsWith(kLost);
        boxes.setPreferred({staying ? QMessageBox::No : QMessageBox::Yes, QMessageBox::Ok});
    };
    const auto end = [&] {
        loseConnection(true);
        if (ending == u"SIGTERM") {
            main.WatchShutdownSignals(*m_signals);
            ::raise(SIGTERM);
        } else {
            main.close();
        }
    };
    if (front.isEmpty()) {
        end();
    } else {
        // The window in front runs its own loop: the ending comes from inside.
        QTimer poll;
        poll.setInterval(10);
        bool ended = false;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (ended || !modal || !modal->isVisible() || !modal->inherits(qPrintable(front)))
                return;
            ended = true;
            end();
        });
        poll.start();
        if (front.startsWith(u"Tfrm")) {
            auto* list = frmMdiReview->findChild<QWidget*>(front == u"TfrmCarrClass"
                                                               ? QStringLiteral("memClass")
                                                               : QStringLiteral("memCargo"));
            QVERIFY(list);
            QApplication::setActiveWindow(list->window());
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            command([&] {
                if (wizard)
                    shellHooks().openReview(untyped);
                else
                    frmMdiReview->action(QStringLiteral("acReports"))->trigger();
            });
        }
        QTRY_VERIFY(ended);
    }
    if (ending == u"stay") {
        QTest::qWait(50);
        QVERIFY(main.isVisible());
        const QStringList told = lossMessages(boxes.texts);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(kTyped), qPrintable(told.first()));
        serverBack();
        QMdiArea* mdi = main.mdiArea();
        for (QMdiSubWindow* w : mdi->subWindowList()) mdi->setActiveSubWindow(w);
        QTRY_COMPARE(storedDba(), kTyped);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!main.isVisible(), 10000);
    QVERIFY2(m_raised.isEmpty(), qPrintable(m_raised.join(" | ")));
    QFile file(ProgramFolder::file("ErrorLog.txt"));
    const QString log =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    // The windows go as the program ends, the server still away.
    m_shell->end();
    // At a signal nothing asks; a box that told the loss before the signal
    // came promised nothing of the typing.
    if (ending == u"SIGTERM")
        for (const QString& t : boxes.texts)
            QVERIFY2(t.startsWith(kLost) && !t.contains(u"changes"), qPrintable(t));
    else
        QCOMPARE(lossMessages(boxes.texts).size(), 1);
    // The report list and the picker write the typing before they open;
    // the wizard's review had none.
    if (!front.isEmpty()) {
        QVERIFY2(!log.contains(u"changes"), qPrintable(log));
        serverBack();
        QCOMPARE(storedDba(), wizard ? m_storedBefore : kTyped);
        return;
    }
    for (const QString& typed :
         {QStringLiteral("Part A: DBA Name (\"") + kTyped + QStringLiteral("\")"),
          QStringLiteral("Part A: Legal Name (\"NAME STILL IN ITS FIELD\")")})
        QVERIFY2(log.contains(typed), qPrintable(log));
    QVERIFY2(log.contains(u"These changes could not be written:"), qPrintable(log));
    QVERIFY2(!log.contains(u"They are kept") && !log.contains(u"written yet"), qPrintable(log));
    QVERIFY2(!log.contains(u'\r'), qPrintable(log));
}

QTEST_MAIN(TestConnectionLoss)
#include "tst_connectionloss.moc"
