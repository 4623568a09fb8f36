#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "AppDataModule.h"
#include "BoxAnswerer.h"
#include "Controls.h"
#include "ReviewFixture.h"
#include "TransferParts.h"
#include "app/shell/CommandRegistry.h"
#include "exchange/transfer/TPreviewQuery.h"
#include "exchange/upload/TdlgUploadStatus.h"
#include "exchange/upload/TdlgWebServiceUpload.h"
#include "exchange/upload/TdlgZoltaUploadErrors.h"
#include "exchange/upload/TfrmZoltaUploadErrors.h"
#include "exchange/upload/UploadCommands.h"
#include "exchange/upload/UploadService.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbGrid.h"
#include "review/ReviewHooks.h"

namespace {

// The two twins share the carrier name TWIN PEAKS LOGISTICS, so a test can tell them apart by key
// but not by name. Status P puts a review in the Available view and M in the Previous one.
const QString kTwinReady = QStringLiteral("S450PSZZ000AA");     // P, 4 errors
const QString kTwinUploaded = QStringLiteral("S450PTZZ000AA");  // M, 1 error
const QString kKingfisher = QStringLiteral("S450PUZZ000AA");    // P

// A service that reports one message at a time from the event loop.
class SlowService : public UploadService {
public:
    explicit SlowService(const UploadContext& c) : context(c) {}
    // Returns at once after queueing four messages; the work happens later in step(). The log is
    // kept as a plain pointer, so it has to outlive the run. With 20 ms before each step, four
    // messages and a fifth step that reports the end, a run takes at least 100 ms.
    void UploadReviews(const QStringList& keys, TdlgUploadStatus& log) override {
        received = keys;
        m_log = &log;
        m_steps = {{"Connecting to the server", mkInformation},
                   {"Sending " + keys.join(", "), mkDetail},
                   {"The server refused one review", mkError},
                   {"Upload finished", mkSuccess}};
        // Passing this as the timer's context drops a pending step if the service is destroyed
        // first.
        QTimer::singleShot(20, this, [this] { step(); });
    }
    UploadContext context;
    QStringList received;

private:
    // Sends one message, then arms the timer for the next. The empty list is tested on entry, so
    // finished() comes one step after the last message and not together with it.
    void step() {
        if (m_steps.isEmpty()) {
            emit finished();
            return;
        }
        const auto [text, kind] = m_steps.takeFirst();
        m_log->AddMessage(text, kind);
        QTimer::singleShot(20, this, [this] { step(); });
    }
    TdlgUploadStatus* m_log = nullptr;
    QList<std::pair<QString, int>> m_steps;
};

// Flattens a subtree in the order it is read on screen, parent before children, with two spaces of
// indent per level. A date under a review is at depth 2 and comes out as "    06/01/2026", so one
// list comparison checks order and nesting together.
QStringList treeTexts(QTreeWidgetItem* item, int depth = 0) {
    QStringList out{QString(depth * 2, ' ') + item->text(0)};
    for (int i = 0; i < item->childCount(); ++i) out << treeTexts(item->child(i), depth + 1);
    return out;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. That matters for the error tests:
// errorTreeGroupsByReview counts the fixture's own UPLOAD_ERRORS rows, and
// deletesRemoveWhatTheNodeShows then replaces them and ends with an empty table. A new test that
// touches that table belongs after the tree test or must restore the rows.
class TestUpload : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void serverText_data();
    void serverText();
    void filterLinesAndStatusMoves();
    void transferWithoutService_data();
    void transferWithoutService();
    void slowServiceKeepsDialogAlive();
    void statusLogKinds();
    void errorTreeGroupsByReview();
    void deletesRemoveWhatTheNodeShows_data();
    void deletesRemoveWhatTheNodeShows();
    void printWritesFileOrNamesIt();
    void errorWindowOpensMaximised_data();
    void errorWindowOpensMaximised();

private:
    Database& db() { return m_app->db(); }
    // A null status and an unknown key both come back as an empty string.
    QString status(const QString& key) {
        return db()
            .value("select S_COMPLETE from REVIEW where REVKEY = :K", {{"K", key}})
            .toString();
    }
    // The condition is pasted in as it stands, so it must begin with the word "where"; without
    // one, the whole table is counted.
    qlonglong errors(const QString& where = QString(), const Params& p = {}) {
        return db().value("select count(*) from UPLOAD_ERRORS " + where, p).toLongLong();
    }
    // Reads the keys by walking the dialog's own dataset, which leaves its current row on the last
    // one. Code that acts on the current row must therefore pick its row again after calling this.
    QStringList listed(TdlgWebServiceUpload& d) {
        QStringList out;
        Dataset* ds = TransferParts::rows(&d);
        if (!ds)
            return out;
        for (int r = 0; r < ds->rowCount(); ++r) {
            ds->moveToRow(r);
            out << ds->value("REVKEY").toString();
        }
        return out;
    }
    // Must run before Prepare() on the dialog under test, because the server text and the choice
    // of service follow from these three values.
    void writeUploadSettings(int version, const QString& target, bool dev) {
        IniFile ini(ProgramFolder::file("Ravlo.ini"));
        ini.writeInteger("General", "WebserviceVersion", version);
        ini.writeString("General", "ZOLTATarget", target);
        ini.writeBool("General", "UploadToDev", dev);
    }

    // The data module is built on the fixture, so it is declared after it and destroyed before it.
    std::unique_ptr<ReviewFixture> m_t;
    std::unique_ptr<AppDataModule> m_app;
};

void TestUpload::initTestCase() {
    m_t = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_t);
}

void TestUpload::cleanupTestCase() {
    // The module goes first, while the fixture it was built from still exists.
    m_app.reset();
    m_t.reset();
}

// Qt Test calls this before each test function and again before each data row, so settings left by
// one case do not reach the next. Tests that need other values write them over these.
void TestUpload::init() {
    writeUploadSettings(1, "P", false);
}

// Version 1 goes by the target letter and ignores the dev flag: "P" with dev set still gives "
// (Production) v2", and a letter other than B, D or P gives an empty text. The other versions go
// by the flag and ignore the letter: version 0 with "B" and no flag gives " (Production) v1", and
// version 2 is treated the same way.
void TestUpload::serverText_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("dev");
    QTest::addColumn<QString>("text");
    QTest::newRow("v2 beta") << 1 << "B" << false << " (Beta) v2";
    QTest::newRow("v2 development") << 1 << "D" << false << " (Development) v2";
    QTest::newRow("v2 production") << 1 << "P" << true << " (Production) v2";
    QTest::newRow("v2 other letter") << 1 << "X" << false << "";
    QTest::newRow("v2 empty") << 1 << "" << false << "";
    QTest::newRow("v1 development") << 0 << "P" << true << " (Development) v1";
    QTest::newRow("v1 production") << 0 << "B" << false << " (Production) v1";
    QTest::newRow("version 2") << 2 << "P" << false << " (Production) v1";
}

void TestUpload::serverText() {
    QFETCH(int, version);
    QFETCH(QString, target);
    QFETCH(bool, dev);
    QFETCH(QString, text);
    writeUploadSettings(version, target, dev);
    TdlgWebServiceUpload d;
    // The dialog lives on the stack, so closing it must not delete it. The other tests switch the
    // attribute off for the same reason.
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.Prepare();
    NAMED(server, QLineEdit, &d, "edServer");
    QCOMPARE(server->text(), text);
    QVERIFY(server->isReadOnly());
}

// Goes through the four views of the review list, then moves one review out of Available and
// another back into it. The status is read from the database and not from the grid, so the moves
// are known to have been stored.
void TestUpload::filterLinesAndStatusMoves() {
    TdlgWebServiceUpload d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.Prepare();
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    NAMED(remove, QAction, &d, "acRemoveFromAvailableList");
    // The filter is the fifth line of the query, index 4. value() yields an empty string if the
    // query is shorter, which shows up as a failed comparison and not as a crash.
    QCOMPARE(TransferParts::sqlLines(&d).value(4), QString("where s_Complete = 'P'"));
    QVERIFY(listed(d).contains(kTwinReady) && listed(d).contains(kKingfisher));
    QVERIFY(!listed(d).contains(kTwinUploaded));
    QVERIFY(remove->isEnabled());

    // The view without a filter keeps a single space on that line, so the lines after it hold
    // their positions. acPrevious comes last because the check after the loop needs the uploaded
    // reviews to be listed.
    const std::pair<const char*, QString> views[] = {
        {"acUnavailable", "where (s_Complete in ('C','I') or s_complete is null)"},
        {"acAll", " "},
        {"acPrevious", "where s_Complete = 'M'"}};
    for (const auto& [action, line] : views) {
        Controls::trigger(&d, action, __FILE__, __LINE__);
        QCOMPARE(TransferParts::sqlLines(&d).value(4), line);
        QVERIFY(!remove->isEnabled());
    }
    QVERIFY(listed(d).contains(kTwinUploaded));

    // Remove from Available List: P -> M, the upload date stays empty.
    Controls::trigger(&d, "acAvailable", __FILE__, __LINE__);
    // Clicking the row makes it current, which the action depends on; switching views and calling
    // listed() both move the current row.
    QVERIFY(TransferParts::clickRow(&d, TransferParts::rowOf(&d, "REVKEY", kKingfisher)));
    remove->trigger();  // the grid's pop-up item on the current row
    QCOMPARE(status(kKingfisher), QString("M"));
    QVERIFY(db().value("select S_UPLOADED from REVIEW where REVKEY = :K", {{"K", kKingfisher}})
                .isNull());
    QVERIFY(!listed(d).contains(kKingfisher));

    // Moving back: M -> P with the upload date cleared.
    Controls::trigger(&d, "acPrevious", __FILE__, __LINE__);
    {
        // A double click on its row, the question answered OK.
        BoxAnswerer boxes;
        NAMED(grid, DbGrid, &d, "SelectionGrid");
        const int row = TransferParts::rowOf(&d, "REVKEY", kTwinUploaded);
        QVERIFY(row >= 0);
        // The tick box supplies only the height of the row. The click lands in the middle of the
        // grid, away from the box, so it does not change the tick.
        const QPoint at(grid->viewport()->width() / 2, TransferParts::tickBoxOf(grid, row).y());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(boxes.texts, QStringList{"Do you wish to move this record back to Available?"});
    }
    QCOMPARE(status(kTwinUploaded), QString("P"));
    QVERIFY(db().value("select S_UPLOADED from REVIEW where REVKEY = :K", {{"K", kTwinUploaded}})
                .isNull());
    // Back as it was for the other tests.
    db().execute("update REVIEW set S_COMPLETE = 'P' where REVKEY = :K", {{"K", kKingfisher}});
    // The upload date has to be written back as well, since the move cleared it. The other review
    // never had one, so its status is enough.
    db().execute("update REVIEW set S_COMPLETE = 'M', S_UPLOADED = '2026-06-03' where REVKEY = :K",
                 {{"K", kTwinUploaded}});
}

// Two ways of having no service: version 2 ends without a word, while version 0 names the service
// that could not be found. The name in that message is the server text for the same settings, here
// " (Production) v1".
void TestUpload::transferWithoutService_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("version 2: nothing happens") << 2 << QStringList{};
    QTest::newRow("version 0 not registered")
        << 0 << QStringList{"The upload service (Production) v1 is not available in this program."};
}

void TestUpload::transferWithoutService() {
    QFETCH(int, version);
    QFETCH(QStringList, boxes);
    writeUploadSettings(version, "P", false);
    TdlgWebServiceUpload d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.Prepare();
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    NAMED(host, QWidget, &d, "pnlHost");
    NAMED(ok, QPushButton, &d, "btnOk");
    // Ticks the listed reviews, so the transfer has something to send and the outcome depends on
    // the service alone.
    Controls::trigger(&d, "acSelectAll", __FILE__, __LINE__);
    // Has to exist before the click, so that it is in place when a box opens.
    BoxAnswerer answer;
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(answer.texts, boxes);
    // The dialog must stay as it was before the click: OK still offered, the log panel still
    // hidden and the review still Available.
    QVERIFY(!ok->isHidden());
    QVERIFY(host->isHidden());
    QCOMPARE(status(kTwinReady), QString("P"));
}

// Follows one upload from start to end: the state just after OK, the layout with the log embedded,
// the refusal to close while busy, and the release once the service reports that it has finished.
void TestUpload::slowServiceKeepsDialogAlive() {
    SlowService* made = nullptr;
    // The factory hands the service over to its caller and keeps a plain pointer for the checks
    // below. It holds a reference to a local variable, so the registration has to be withdrawn
    // before this function returns.
    upload::RegisterUploadService(1, [&made](const UploadContext& c) {
        auto s = std::make_unique<SlowService>(c);
        made = s.get();
        return s;
    });
    writeUploadSettings(1, "D", false);
    TdlgWebServiceUpload d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.Prepare();
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    NAMED(host, QWidget, &d, "pnlHost");
    NAMED(ok, QPushButton, &d, "btnOk");
    NAMED(cancel, QPushButton, &d, "btnCancel");
    // One tick out of several listed reviews, so the received keys show that the ticked row is
    // sent and not the whole list.
    QVERIFY(TransferParts::clickTick(&d, TransferParts::rowOf(&d, "REVKEY", kTwinReady)));
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(made);
    QCOMPARE(made->received, QStringList{kTwinReady});
    QCOMPARE(made->context.target, QString("D"));
    QCOMPARE(made->context.hostPanel, host);
    // The service has only armed its timer by now, so these checks see the dialog in the middle of
    // an upload. OK is gone, and Cancel has become a Close button that cannot be used yet.
    QVERIFY(d.IsUploading());
    QVERIFY(ok->isHidden());
    QCOMPARE(cancel->text(), QString("Close"));
    QVERIFY(!cancel->isEnabled());
    QVERIFY(host->isVisible());
    auto* statusLog = d.findChild<TdlgUploadStatus*>();
    QVERIFY(statusLog && statusLog->IsEmbedded());
    NAMED(logClose, QPushButton, statusLog, "btnClose");
    NAMED(logList, QTreeWidget, statusLog, "lvMessages");
    NAMED(logMessage, QLabel, statusLog, "lblMessage");
    // The embedded log has no use for its own Close button; the dialog's button does that work.
    QVERIFY(logClose->isHidden());
    {
        // The log has a room of its own: nothing else of the dialog shows
        // under it, and its list has space for lines.
        QApplication::processEvents();
        // Both rectangles are mapped into the dialog's coordinates, since widgets with different
        // parents cannot be compared directly. Left out are hidden widgets, separate windows, the
        // panel with its contents, and the panel's ancestors, which overlap it by nature.
        const QRect log(host->mapTo(&d, QPoint()), host->size());
        for (QWidget* w : d.findChildren<QWidget*>()) {
            if (!w->isVisible() || w->isWindow() || w == host || host->isAncestorOf(w) ||
                w->isAncestorOf(host))
                continue;
            const QRect r(w->mapTo(&d, QPoint()), w->size());
            QVERIFY2(!r.intersects(log),
                     qPrintable(w->objectName() + " (" + w->metaObject()->className() +
                                ") lies under the status log"));
        }
        QVERIFY(logList->isVisible());
        QVERIFY(logList->height() >= 60);
    }
    // The window cannot be closed while the service works.
    d.close();
    QVERIFY(d.isVisible());
    // Waiting here runs the event loop, which is what lets the timers of the service fire. The
    // five seconds are an upper limit; the run itself needs little more than 100 ms.
    QTRY_VERIFY_WITH_TIMEOUT(!d.IsUploading(), 5000);
    QVERIFY(cancel->isEnabled());
    QCOMPARE(statusLog->Messages(),
             (QStringList{"Connecting to the server", "Sending " + kTwinReady,
                          "The server refused one review", "Upload finished"}));
    // The refused review is followed by a success message, and the label shows the latest of the
    // two.
    QCOMPARE(logMessage->text(), QString("Upload finished"));
    // Takes the factory out while the variable it refers to still exists, and leaves version 1
    // without a service for later tests.
    upload::RegisterUploadService(1, nullptr);
    cancel->click();
    QVERIFY(!d.isVisible());
}

// Information and success messages put their own text in the label, an error puts a fixed sentence
// there, and a detail leaves the label alone and gets no icon. The rows share one log, so each
// expected label depends on those before it: "Another detail" still shows "Accepted".
void TestUpload::statusLogKinds() {
    TdlgUploadStatus log;
    log.setAttribute(Qt::WA_DeleteOnClose, false);
    NAMED(message, QLabel, &log, "lblMessage");
    NAMED(close, QPushButton, &log, "btnClose");
    NAMED(list, QTreeWidget, &log, "lvMessages");
    NAMED(more, QPushButton, &log, "btnMore");
    QCOMPARE(log.windowTitle(), QString("Upload Status"));
    QCOMPARE(message->text(), QString("Waiting..."));
    QVERIFY(!close->isEnabled());
    const struct {
        const char* text;
        int kind;
        const char* label;
        bool icon;
    } rows[] = {{"Reading reviews", mkInformation, "Reading reviews", true},
                {"Detail line", mkDetail, "Reading reviews", false},
                {"Refused", mkError, "There were errors...", true},
                {"Accepted", mkSuccess, "Accepted", true},
                {"Another detail", mkDetail, "Accepted", false}};
    for (const auto& r : rows) {
        log.AddMessage(r.text, r.kind);
        QCOMPARE(message->text(), QString(r.label));
        // New messages are added at the end, so the last item is the one just logged.
        QTreeWidgetItem* item = list->topLevelItem(list->topLevelItemCount() - 1);
        QCOMPARE(item->text(0), QString(r.text));
        QCOMPARE(!item->icon(0).isNull(), r.icon);
    }
    // "Details" opens the list, "Less" closes it again.
    Controls::click(more);
    Controls::click(more);
    QCOMPARE(more->text(), QString("Details"));
    QCOMPARE(log.height(), 147);
    Controls::click(more);
    QCOMPARE(more->text(), QString("Less"));
    QCOMPARE(log.height(), 300);
}

// Needs the fixture's six error rows untouched: one for a review that no longer exists, four for
// the first twin and one for the second. Reviews are grouped by key, dates run from newest to
// oldest, and rows without a date come last.
void TestUpload::errorTreeGroupsByReview() {
    TdlgZoltaUploadErrors v;
    v.setAttribute(Qt::WA_DeleteOnClose, false);
    v.LoadTree();
    NAMED(tree, QTreeWidget, &v, "tvReviews");
    NAMED(carriers, QLabel, &v, "pnlCarriers");
    NAMED(items, QLabel, &v, "pnlItems");
    NAMED(caption, QLabel, &v, "pnlCaption");
    NAMED(grid, DbGrid, &v, "grdErrors");
    QTreeWidgetItem* root = tree->topLevelItem(0);
    const QString d1 = TbaseUploadErrors::DateCaption(QDate(2026, 6, 1));
    const QString d2 = TbaseUploadErrors::DateCaption(QDate(2026, 6, 2));
    const QString d30 = TbaseUploadErrors::DateCaption(QDate(2026, 5, 30));
    QCOMPARE(d1, QString("06/01/2026"));
    // Deleted review first (no name), then the twins apart, each by its key.
    QCOMPARE(treeTexts(root),
             (QStringList{"Reviews/Audits", "  (unknown carrier)", "    " + d30,
                          "  TWIN PEAKS LOGISTICS", "    " + d2, "    " + d1, "    (no date)",
                          "  TWIN PEAKS LOGISTICS", "    " + d1}));
    // The two nodes read the same on screen, so the key stored with each is what proves which
    // review it stands for.
    QCOMPARE(root->child(1)->data(0, Qt::UserRole).value<TRevData>().RevKey, kTwinReady);
    QCOMPARE(root->child(2)->data(0, Qt::UserRole).value<TRevData>().RevKey, kTwinUploaded);
    QCOMPARE(carriers->text(), QString("3 Carriers"));
    QCOMPARE(items->text(), QString("6 error item(s)"));
    QCOMPARE(caption->text(), QString("  All upload errors"));
    QCOMPARE(grid->columns().value(0).title, QString("Carrier Name"));

    // Moving to a node (the keys, or a click) shows its errors.
    tree->setCurrentItem(root->child(1));
    QCOMPARE(items->text(), QString("4 error item(s)"));
    QCOMPARE(caption->text(), QString("  All upload errors for TWIN PEAKS LOGISTICS"));
    QCOMPARE(grid->columns().value(0).fieldName, QString("ERRORDATE"));
    tree->setCurrentItem(root->child(1)->child(1));
    QCOMPARE(items->text(), QString("2 error item(s)"));
    QCOMPARE(caption->text(), QString("  All upload errors for TWIN PEAKS LOGISTICS on ") + d1);
    QCOMPARE(grid->columns().size(), 1);
    tree->setCurrentItem(root->child(2)->child(0));
    QCOMPARE(items->text(), QString("1 error item(s)"));

    // The MDI window loads the same tree but titles its first column differently, which is how the
    // two windows are told apart later.
    TfrmZoltaUploadErrors mdi(nullptr, nullptr, false);
    mdi.setAttribute(Qt::WA_DeleteOnClose, false);
    mdi.LoadTree();
    NAMED(mdiGrid, DbGrid, &mdi, "grdErrors");
    NAMED(mdiDelete, QAction, &mdi, "acDelete");
    QCOMPARE(mdiGrid->columns().value(0).title, QString("Company Name"));
    QCOMPARE(mdiDelete->shortcut(), QKeySequence(Qt::ALT | Qt::Key_D));
}

// Each path is walked from the root: {1, 1} is the first twin's second date, June 1, and an empty
// path is the root itself. The question reads the same for either twin, so the filter on the key
// is what shows that the right review was emptied. An empty filter stands for the whole table.
void TestUpload::deletesRemoveWhatTheNodeShows_data() {
    QTest::addColumn<QList<int>>("path");  // child indexes from the root
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("gone");  // rows that go
    const QString d1 = TbaseUploadErrors::DateCaption(QDate(2026, 6, 1));
    QTest::newRow("one day of one review")
        << QList<int>{1, 1} << "Delete all log errors for TWIN PEAKS LOGISTICS on " + d1 + "?"
        << "where REVKEY = '" + kTwinReady + "' and ERRORDATE = '2026-06-01'";
    // A null date is not matched by "=", so this case needs "is null".
    QTest::newRow("rows without a date")
        << QList<int>{1, 2} << "Delete all log errors for TWIN PEAKS LOGISTICS on (no date)?"
        << "where REVKEY = '" + kTwinReady + "' and ERRORDATE is null";
    QTest::newRow("one review") << QList<int>{2}
                                << "Delete all log errors for TWIN PEAKS LOGISTICS?"
                                << "where REVKEY = '" + kTwinUploaded + "'";
    QTest::newRow("deleted review")
        << QList<int>{0} << "Delete all log errors for (unknown carrier)?"
        << "where REVKEY = 'ZZGONE0000001'";
    QTest::newRow("everything") << QList<int>{} << "Delete all log errors?"
                                << "";
}

void TestUpload::deletesRemoveWhatTheNodeShows() {
    QFETCH(QList<int>, path);
    QFETCH(QString, question);
    QFETCH(QString, gone);
    db().execute("delete from UPLOAD_ERRORS");
    // The fixture's rows, afresh for each case.
    const QList<QVariantList> rows = {
        {kTwinReady, QDateTime(QDate(2026, 6, 1), QTime()), "a"},
        {kTwinReady, QDateTime(QDate(2026, 6, 1), QTime()), "b"},
        {kTwinReady, QDateTime(QDate(2026, 6, 2), QTime()), "c"},
        {kTwinReady, QVariant(), "d"},
        {kTwinUploaded, QDateTime(QDate(2026, 6, 1), QTime()), "e"},
        {"ZZGONE0000001", QDateTime(QDate(2026, 5, 30), QTime()), "f"}};
    for (const QVariantList& r : rows)
        db().execute("insert into UPLOAD_ERRORS (REVKEY, ERRORDATE, ERRORTEXT) values (:K, :D, :T)",
                     {{"K", r[0]}, {"D", r[1]}, {"T", r[2]}});
    db().commitRetaining();
    // For June 1 of the first twin this gives 6 rows before and 2 to go, so 4 must remain. The
    // check below keeps a case from passing with a filter that matches nothing.
    const qlonglong before = errors();
    const qlonglong going =
        gone.isEmpty() ? before
                       : db().value("select count(*) from UPLOAD_ERRORS " + gone).toLongLong();
    QVERIFY(going > 0);

    TdlgZoltaUploadErrors v;
    v.setAttribute(Qt::WA_DeleteOnClose, false);
    v.LoadTree();
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    NAMED(tree, QTreeWidget, &v, "tvReviews");
    NAMED(remove, QPushButton, &v, "SpeedButton3");
    QTreeWidgetItem* item = tree->topLevelItem(0);
    for (int i : path) item = item->child(i);
    tree->setCurrentItem(item);
    {
        // No first: nothing goes, the tree is read again.
        BoxAnswerer no({QMessageBox::No});
        Controls::click(remove);
        QCOMPARE(no.texts, QStringList{question});
        QCOMPARE(errors(), before);
    }
    // The tree was filled again after the answer No, so the old item pointer may no longer be
    // valid and the path is walked afresh.
    item = tree->topLevelItem(0);
    for (int i : path) item = item->child(i);
    tree->setCurrentItem(item);
    {
        BoxAnswerer yes({QMessageBox::Yes});
        Controls::click(remove);
        QCOMPARE(yes.texts, QStringList{question});
        // The total shows that no other rows went, and the filtered count that the right ones did.
        QCOMPARE(errors(), before - going);
        if (!gone.isEmpty())
            QCOMPARE(db().value("select count(*) from UPLOAD_ERRORS " + gone).toLongLong(), 0LL);
    }

    // With nothing selected.
    tree->setCurrentItem(nullptr);
    BoxAnswerer nothing;
    Controls::click(remove);
    QCOMPARE(nothing.texts, QStringList{"You must select something to delete."});
}

// The first print must fail with a message that names the file, and the second must write it.
void TestUpload::printWritesFileOrNamesIt() {
    TdlgZoltaUploadErrors v;
    v.setAttribute(Qt::WA_DeleteOnClose, false);
    v.LoadTree();
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    NAMED(print, QPushButton, &v, "SpeedButton1");
    const QString file = ProgramFolder::file("uploaderrors.htm");
    // Clears away a file from an earlier run; otherwise the folder of the same name could not be
    // created.
    QFile::remove(file);
    // A folder where the file should go: it cannot be written.
    QVERIFY(QDir().mkpath(file));
    BoxAnswerer boxes;
    Controls::click(print);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].contains("uploaderrors.htm"), qPrintable(boxes.texts[0]));
    // The folder has to go before the second print, which needs the name for its file.
    QVERIFY(QDir(file).removeRecursively());
    // Set before the click, so the preview is closed even if the click does not return until then.
    // The window is recognised by its class name, without needing its type here.
    QTimer::singleShot(200, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("TdlgHtmlPrint") && w->isVisible())
                w->close();
    });
    Controls::click(print);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // No node was selected, so the page carries the caption for the complete list.
    QVERIFY(f.readAll().contains("All upload errors"));
}

void TestUpload::errorWindowOpensMaximised_data() {
    QTest::addColumn<bool>("fromStartPage");
    QTest::addColumn<QString>("firstTitle");
    QTest::newRow("menu command") << false << "Company Name";
    QTest::newRow("start page's twin") << true << "Carrier Name";
}

// Opens the error window by both routes and checks its type, its place in the MDI area and the
// layout of its grid. Each run adds its own long error, so the second finds two such rows.
void TestUpload::errorWindowOpensMaximised() {
    QFETCH(bool, fromStartPage);
    QFETCH(QString, firstTitle);
    // An error far longer than its column's share of the width.
    const QString longText =
        "FATAL: the carrier's census data does not match: " + QString("word ").repeated(40);
    AppDatabase->execute(
        "insert into UPLOAD_ERRORS (REVKEY, ERRORDATE, ERRORTEXT) values "
        "(:K, :D, :T)",
        {{"K", kTwinReady}, {"D", QDate(2026, 6, 3)}, {"T", longText.trimmed()}});
    AppDatabase->commitRetaining();
    // As the main window's command and the start page's link open them: a
    // maximised MDI child.
    QMdiArea area;
    area.resize(1000, 600);
    area.show();
    // The area must be known before the window is opened, since the window becomes a child of it.
    TbaseMdiChildForm::setMdiArea(&area);
    // With the hooks emptied first, the one called below can only come from
    // RegisterUploadCommands().
    ReviewHooks::clear();
    RegisterUploadCommands();
    if (fromStartPage)
        QVERIFY(ReviewHooks::openUploadErrorsWindow());
    else
        CommandRegistry::runCommand("acZoltaUploadErrors");
    QCOMPARE(area.subWindowList().size(), 1);
    auto* w = qobject_cast<TbaseUploadErrors*>(area.subWindowList().first()->widget());
    QVERIFY(w && w->subWindow());
    QCOMPARE(bool(qobject_cast<TdlgZoltaUploadErrors*>(w)), fromStartPage);
    QVERIFY(w->subWindow()->isMaximized());
    QCOMPARE(area.activeSubWindow(), w->subWindow());
    NAMED(grid, DbGrid, w, "grdErrors");
    // The grid gets its width once the layout has run, so the test waits before measuring.
    QTRY_VERIFY(grid->viewport()->width() > 0);
    QCOMPARE(grid->columns().value(0).title, firstTitle);
    // The columns share the width 27 : 16 : 48 and nothing scrolls sideways.
    const int room = grid->viewport()->width();
    QCOMPARE(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2), room);
    // 27 + 16 + 48 makes 91 shares. With 950 pixels the third column should get 950 * 48 / 91 =
    // 501, and 499 to 503 is accepted to allow for rounding.
    QVERIFY2(qAbs(grid->columnWidth(2) - room * 48 / 91) <= 2,
             qPrintable(QString::number(grid->columnWidth(2))));
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
    // The long error's row grows to show all of it.
    int row = -1;
    // Keeps the last match, as the text can occur more than once. It is trimmed on both sides
    // because the repeated word leaves a space at the end.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 2).data().toString() == longText.trimmed())
            row = r;
    QVERIFY(row >= 0);
    const QFontMetrics fm(grid->font());
    // The height of 10000 is just a bound large enough not to limit the wrapped text; the
    // rectangle that comes back has the height really needed.
    const QRect needed = fm.boundingRect(QRect(0, 0, grid->columnWidth(2) - 8, 10000),
                                         Qt::TextWordWrap, longText.trimmed());
    QVERIFY2(grid->rowHeight(row) >= needed.height(),
             qPrintable(QString("%1 < %2").arg(grid->rowHeight(row)).arg(needed.height())));
    // Shows that the text did wrap over more than two lines, so the comparison above was not met
    // by a row of ordinary height.
    QVERIFY(grid->rowHeight(row) > 2 * fm.height());
    w->close();
    // Closing only schedules the deletion, and the event loop is not reached again here. Sending
    // the event by hand destroys the window while the area still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The area is a local variable, so the pointer to it must be withdrawn before the function
    // returns.
    TbaseMdiChildForm::setMdiArea(nullptr);
    ReviewHooks::clear();
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// meta-object code, required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestUpload)
#include "tst_upload.moc"
