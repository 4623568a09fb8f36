#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "Controls.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldLink.h"
#include "review/audit/AuditRules.h"
#include "review/audit/AuditStore.h"
#include "review/audit/TFrmSAQuest2004.h"

namespace {
const QString kAudit = QStringLiteral("S44YH8ZZ000AA");  // current set, S_B "P", doc 05 missing
const QString kPrior = QStringLiteral("S44YH9ZZ000AA");  // prior set, CAROPER2 in Mexico
}  // namespace

// The safety audit questionnaire on the shared sample reviews.
class TestAuditWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openingCreatesAnswersAndDefaults_data();
    void openingCreatesAnswersAndDefaults();
    void questionSetAndHmGroups();
    void answering();
    void documentsMarkAndUnmark();
    void unmarkKeepsAnswerAnotherDocumentHolds();
    void saveTurnsPrintedPartBack();
    void locate();
    void commentTypedAndLeft();
    void missingTickIsNoControl();
    void reopeningRewritesNoDocumentMark();

private:
    Database& db() { return m_s->dm().dbRavloData(); }
    QString answer(const QString& revKey, const QString& sakey, const char* column = "ANSWER") {
        return db()
            .value(QStringLiteral("select %1 from SADATA where REVKEY = :R and SAKEY = :S")
                       .arg(QLatin1String(column)),
                   {{"R", revKey}, {"S", sakey}})
            .toString();
    }
    TFrmSAQuest2004* open(const QString& revKey) {
        CurrentRevKey = revKey;
        m_s->dm().tblReview->close();
        m_s->dm().tblReview->setFilterValues({{"REVKEY", revKey}});
        m_s->dm().tblReview->setFiltered(true);
        m_s->dm().tblReview->open();
        m_w = new TFrmSAQuest2004(nullptr);
        m_w->Inform = [this](const QString& t) { m_messages << t; };
        m_w->AskYesNo = [this](const QString& t) {
            m_messages << t;
            return m_answerYes;
        };
        m_w->resize(900, 600);
        m_w->show();
        return m_w;
    }
    // The window's control or dataset by its name (a missing one fails the
    // test at the caller's next check, which finds null).
    template <typename T>
    T* named(const char* name) {
        return Controls::find<T>(m_w.data(), QString::fromLatin1(name), __FILE__, __LINE__);
    }
    Query* rows() { return named<Query>("qySaData"); }
    QStringList listedKeys() {
        QStringList keys;
        Query* q = rows();
        if (!q)
            return keys;
        for (q->first(); !q->eof(); q->next()) keys << q->value("SAKEY").toString();
        q->first();
        return keys;
    }
    void showPage(const char* page) {
        auto* pages = named<QTabWidget>("PageControl1");
        auto* sheet = named<QWidget>(page);
        QVERIFY(pages && sheet);
        Controls::showPage(pages, sheet);
        QCOMPARE(pages->currentWidget(), sheet);
    }
    // Picks a question group from the box on the question list.
    void chooseGroup(int index) {
        showPage("TabSheet1");
        auto* box = named<QComboBox>("cbFactors");
        QVERIFY(box);
        QVERIFY(Controls::choose(box, index));
    }
    // Clicks a group button of the question list.
    void clickButton(const char* name) {
        auto* b = named<QPushButton>(name);
        QVERIFY(b);
        Controls::click(b);
    }
    // Answers the current question with the button of that tag
    // (0 Yes, 1 No, 2 N/A) on the answer page.
    void press(int tag) {
        showPage("TabSheet2");
        clickButton(tag == 0 ? "btnYes" : tag == 1 ? "btnNo" : "btnNA");
    }
    // The documents page's list, with the review's marks.
    Query* docs() { return named<Query>("qySaDocs"); }
    void selectDocument(const QString& dockey) {
        QVERIFY(docs());
        docs()->setFiltered(false);
        QVERIFY(docs()->locate("DOCKEY", dockey));
    }
    // The review's mark of a document, as stored.
    bool missing(const QString& revKey, const QString& dockey) {
        return db().exists("select 1 from SADOCDAT where REVKEY = :R and DOCKEY = :D",
                           {{"R", revKey}, {"D", dockey}});
    }
    // Marks or unmarks a required document as the user does: a double click
    // on its row of the documents page.
    void toggle(const QString& dockey) {
        showPage("TabSheet3");
        selectDocument(dockey);
        auto* grid = named<DbGrid>("wwDBGrid2");
        QVERIFY(grid);
        const QModelIndex i = grid->model()->index(docs()->recNo() - 1, 2);
        QVERIFY(i.isValid());
        grid->scrollTo(i);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                           grid->visualRect(i).center());
        QCOMPARE(docs()->value("DOCKEY").toString(), dockey);
    }
    std::unique_ptr<ReviewSession> m_s;
    QPointer<TFrmSAQuest2004> m_w;
    QStringList m_messages;
    bool m_answerYes = false;
};

void TestAuditWindow::init() {
    m_s = std::make_unique<ReviewSession>();
    m_messages.clear();
    m_answerYes = false;
    FieldLink::setErrorHandler([](QWidget*, const RavloError&) {});
}

void TestAuditWindow::cleanup() {
    delete m_w;
    CurrentRevKey.clear();
    FieldLink::setErrorHandler({});
    m_s.reset();
}

void TestAuditWindow::openingCreatesAnswersAndDefaults_data() {
    QTest::addColumn<bool>("hazmatCargo");
    QTest::newRow("no HG cargo") << false;
    QTest::newRow("HG cargo") << true;
}

void TestAuditWindow::openingCreatesAnswersAndDefaults() {
    QFETCH(bool, hazmatCargo);
    if (hazmatCargo) {
        db().execute("insert into PTACARGO (REVKEY, CARGOCODE) values (:R, 'HG')", {{"R", kAudit}});
        db().commitRetaining();
    }
    open(kAudit);
    QCOMPARE(db().value("select count(*) from SADATA where REVKEY = :R", {{"R", kAudit}}).toInt(),
             db().value("select count(*) from SAREF").toInt());
    // "H" questions: unanswered ones default to N/A without "HG" cargo; an
    // answer already given is never overwritten.
    QCOMPARE(answer(kAudit, "040"), hazmatCargo ? QString() : QStringLiteral("2"));
    QCOMPARE(answer(kAudit, "041"), hazmatCargo ? QString() : QStringLiteral("2"));
    QCOMPARE(answer(kAudit, "021"), QStringLiteral("1"));
    QCOMPARE(answer(kAudit, "002"), QString());
    delete m_w;
    open(kAudit);  // a second opening adds nothing
    QCOMPARE(db().value("select count(*) from SADATA where REVKEY = :R", {{"R", kAudit}}).toInt(),
             db().value("select count(*) from SAREF").toInt());
}

void TestAuditWindow::questionSetAndHmGroups() {
    TFrmSAQuest2004* w = open(kAudit);
    QVERIFY(TFrmSAQuest2004::HmCarrier == false);  // CAROPER1 only
    chooseGroup(1);
    QCOMPARE(listedKeys(), (QStringList{"010", "011", "012", "014"}));
    delete m_w;

    // Answered a retired question: the previous set in every group.
    w = open(kPrior);
    QVERIFY(!TFrmSAQuest2004::HmCarrier);  // CAROPER2 in Mexico is not HM
    chooseGroup(1);
    QCOMPARE(listedKeys(), (QStringList{"010", "011", "012", "013"}));
    NAMED(groups, QComboBox, w, "cbFactors");
    chooseGroup(3);
    clickButton("BtnNext");
    QCOMPARE(groups->currentText(), QStringLiteral("7. Other"));
    clickButton("BtnPrev");
    QCOMPARE(groups->currentText(), QStringLiteral("4. Maintenance"));
    chooseGroup(4);
    QCOMPARE(groups->currentText(), QStringLiteral("4. Maintenance"));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith("This carrier is not involved in interstate HM"));
}

void TestAuditWindow::answering() {
    TFrmSAQuest2004* w = open(kAudit);
    NAMED(list, Query, w, "qySaData");
    NAMED(shown, QLabel, w, "lblAnswer");
    QVERIFY(list->locate("SAKEY", "001"));
    press(0);  // Yes again: nothing happens
    QVERIFY(!w->AnswersChanged);
    QCOMPARE(answer(kAudit, "001", "SA_COMMENT"), QStringLiteral("Policy on file."));
    press(2);  // an existing answer changed: the comment goes
    QVERIFY(w->AnswersChanged);
    QCOMPARE(answer(kAudit, "001"), QStringLiteral("2"));
    QCOMPARE(answer(kAudit, "001", "SA_COMMENT"), QString());
    QCOMPARE(shown->text(), QStringLiteral("Not Applicable"));
    // A finding that turns the audit into a compliance review warns.
    chooseGroup(1);
    QVERIFY(list->locate("SAKEY", "012"));
    press(2);
    press(1);
    QCOMPARE(answer(kAudit, "012"), QStringLiteral("0"));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith("If this question is answered NO"));
}

// The Missing tick shows the mark; a click on it changes nothing (a double
// click marks or unmarks, and answers the questions with it).
void TestAuditWindow::missingTickIsNoControl() {
    open(kAudit);
    showPage("TabSheet3");
    selectDocument("05");
    auto* grid = named<DbGrid>("wwDBGrid2");
    QVERIFY(grid);
    Query& list = *docs();
    QCOMPARE(list.value("MISSING").toString(), QStringLiteral("T"));
    const QModelIndex tick = grid->model()->index(list.recNo() - 1, 0);
    QVERIFY(tick.isValid());
    Controls::clickCheck(grid, tick);
    QCOMPARE(list.value("DOCKEY").toString(), QStringLiteral("05"));
    QCOMPARE(list.value("MISSING").toString(), QStringLiteral("T"));
    QVERIFY(!list.isEditing());
    QVERIFY(missing(kAudit, "05"));
}

// The documents are a table every user shares: opening the review again
// writes none of its rows (a row written, even with its own value, is a lock
// another user opening the same review meets); the marks shown are the
// review's own.
void TestAuditWindow::reopeningRewritesNoDocumentMark() {
    open(kAudit);
    delete m_w.data();
    db().commitRetaining();
    const qint64 since = db().value("select current_transaction from rdb$database").toLongLong();
    open(kAudit);
    selectDocument("05");
    QCOMPARE(docs()->value("MISSING").toString(), QStringLiteral("T"));
    QCOMPARE(
        db().value("select count(*) from SADOCREF where RDB$RECORD_VERSION >= :T", {{"T", since}})
            .toInt(),
        0);
}

void TestAuditWindow::documentsMarkAndUnmark() {
    open(kAudit);
    QVERIFY(missing(kAudit, "05"));
    // Unmarking clears only the answer the program set (012), not 010.
    toggle("05");
    QVERIFY(!missing(kAudit, "05"));
    QCOMPARE(answer(kAudit, "012"), QString());
    QCOMPARE(answer(kAudit, "010"), QStringLiteral("1"));
    // A comment written by the investigator survives marking.
    db().execute(
        "update SADATA set SA_COMMENT = 'Seen two of five.' where REVKEY = :R and "
        "SAKEY = '012'",
        {{"R", kAudit}});
    db().commitRetaining();
    toggle("05");  // 010 was answered the opposite: asked, "No" keeps it
    QCOMPARE(answer(kAudit, "012"), QStringLiteral("0"));
    QCOMPARE(answer(kAudit, "012", "SA_COMMENT"), QStringLiteral("Seen two of five."));
    QCOMPARE(answer(kAudit, "010"), QStringLiteral("1"));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0],
             QStringLiteral(
                 "Group 2 Question # 1 has been marked YES.\nDo you want to change it to NO?"));
    // "N/A" stays; an unknown question key is skipped.
    db().execute("update SADATA set ANSWER = '2' where REVKEY = :R and SAKEY = '001'",
                 {{"R", kAudit}});
    db().commitRetaining();
    toggle("07");
    QCOMPARE(answer(kAudit, "001"), QStringLiteral("2"));
    // "All Documents Missing" skips the HM documents of a non-HM carrier and
    // does nothing the second time.
    m_answerYes = true;
    showPage("TabSheet3");
    clickButton("btnMarkAll");
    QVERIFY(!missing(kAudit, "04"));
    QVERIFY(missing(kAudit, "07"));
    QCOMPARE(answer(kAudit, "014"), QStringLiteral("0"));
    QCOMPARE(answer(kAudit, "014", "SA_COMMENT"), audit::kMissingDocumentComment);
    const int asked = m_messages.size();
    showPage("TabSheet3");
    clickButton("btnMarkAll");
    QCOMPARE(m_messages.size(), asked);
}

void TestAuditWindow::unmarkKeepsAnswerAnotherDocumentHolds() {
    // Question 012 is listed by two documents, both missing: unmarking one
    // leaves the finding the other still gives grounds for.
    db().execute("update SADOCREF set QUESTKEYS = '012       ' where DOCKEY = '02'");
    db().commitRetaining();
    open(kAudit);
    toggle("02");
    QCOMPARE(answer(kAudit, "012"), QStringLiteral("0"));
    toggle("05");
    QCOMPARE(answer(kAudit, "012"), QStringLiteral("0"));
    QCOMPARE(answer(kAudit, "012", "SA_COMMENT"), audit::kMissingDocumentComment);
    // With neither missing, the answer the program set goes.
    toggle("02");
    QCOMPARE(answer(kAudit, "012"), QString());
}

void TestAuditWindow::saveTurnsPrintedPartBack() {
    TFrmSAQuest2004* w = open(kAudit);
    NAMED(list, Query, w, "qySaData");
    QVERIFY(list->locate("SAKEY", "002"));
    press(0);
    toggle("03");
    w->SaveData(true);
    m_s->dm().tblReview->post();
    const auto row =
        db().rows("select S_B, S_EXPL, S_C from REVIEW where REVKEY = :R", {{"R", kAudit}});
    QCOMPARE((QStringList{row[0][0].toString(), row[0][1].toString(), row[0][2].toString()}),
             (QStringList{"C", "N", "C"}));
    QCOMPARE(audit::MissingDocuments(db(), kAudit), (QSet<QString>{"05", "03"}));
}

void TestAuditWindow::locate() {
    TFrmSAQuest2004* w = open(kAudit);
    NAMED(groups, QComboBox, w, "cbFactors");
    NAMED(list, Query, w, "qySaData");
    NAMED(pages, QTabWidget, w, "PageControl1");
    NAMED(answerPage, QWidget, w, "TabSheet2");
    NAMED(question, QLabel, w, "pnlQuestion");
    w->LocateRecord({"SAKEY"}, {"041"});
    QCOMPARE(groups->currentIndex(), 4);
    QCOMPARE(list->value("SAKEY").toString(), QStringLiteral("041"));
    QCOMPARE(pages->currentWidget(), answerPage);
    QVERIFY(question->text().endsWith("  Critical"));
    w->LocateRecord({"SAKEY"}, {"998"});
    QCOMPARE(m_messages, QStringList{"Cannot find question to correct."});
}

void TestAuditWindow::commentTypedAndLeft() {
    TFrmSAQuest2004* w = open(kAudit);
    NAMED(list, Query, w, "qySaData");
    QVERIFY(list->locate("SAKEY", "002"));
    showPage("TabSheet2");
    NAMED(comment, QWidget, w, "DBMemo1");
    QApplication::setActiveWindow(w);
    comment->setFocus();
    QTRY_VERIFY(comment->hasFocus());
    // Typing changes the answers; leaving the box writes the comment.
    QVERIFY(!w->AnswersChanged);
    QTest::keyClicks(comment, "Seen on site.");
    QVERIFY(w->AnswersChanged);
    // (Tab types a tab in a comment: the user clicks the guidance instead.)
    NAMED(guidance, QAbstractScrollArea, w, "DBMemo2");
    QTest::mouseClick(guidance->viewport(), Qt::LeftButton);
    QTRY_VERIFY(!comment->hasFocus());
    QVERIFY(answer(kAudit, "002", "SA_COMMENT").contains("Seen on site."));
    // The window's shortcuts work in the comment and type nothing there.
    comment->setFocus();
    QTRY_VERIFY(comment->hasFocus());
    QTest::keyClick(comment, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(list->value("SAKEY").toString(), QStringLiteral("001"));
    QVERIFY(answer(kAudit, "002", "SA_COMMENT").endsWith("Seen on site."));
}

QTEST_MAIN(TestAuditWindow)
#include "tst_auditwindow.moc"
