/*
 * Opens the SCR questions window on one sample review and compares what it shows with the rows
 * stored in ANSWERS. Every run of a test gets a new ReviewSession from init, and the window must
 * go before the session whose database it uses. Database changes are committed before open(),
 * since opening settles which questions the review has. After that the tests move by actions or
 * LocateRecord and read the current row of qyAnswers and the two title labels.
 */
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "Controls.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"
#include "review/audit/ScrStore.h"
#include "review/audit/TfrmQuestions.h"

namespace {
const QString kScr = QStringLiteral("S44YHAZZ000AA");  // dated 2009-06-01
}

// The SCR questions window on the shared sample reviews.
class TestScrWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { m_s = std::make_unique<ReviewSession>(); }
    // Runs after a failed test too. m_w is a QPointer, so it is null if the test already deleted
    // the window, and deleting null does nothing.
    void cleanup() {
        delete m_w;
        CurrentRevKey.clear();
        m_s.reset();
    }
    void questionSetByDate_data();
    void questionSetByDate();
    void noPlan();
    void navigationAndTitles();

private:
    Database& db() { return m_s->dm().dbRavloData(); }
    // The window has no parent, so m_w is the only handle for deleting it. A test that opens a
    // second window must delete the first, or cleanup would miss it.
    TfrmQuestions* open(const QString& revKey) {
        CurrentRevKey = revKey;
        m_w = new TfrmQuestions(nullptr);
        m_w->resize(900, 600);
        m_w->OpenQuestions(revKey, "J", "Z");
        m_w->show();
        return m_w;
    }
    // Gives "question=answer" strings straight from the table, such as "4=1". A null answer reads
    // as an empty string, giving "1=".
    QStringList answers() {
        QStringList out;
        for (const auto& r : db().rows("select KEY_QUESTION, ANSWER from ANSWERS where REVKEY = :R "
                                       "order by KEY_QUESTION",
                                       {{"R", kScr}}))
            out << r[0].toString() + u'=' + r[1].toString();
        return out;
    }
    std::unique_ptr<ReviewSession> m_s;
    QPointer<TfrmQuestions> m_w;
};

// Question 4 still counts on its expiry day, 2010-12-31. With no review date the current day
// decides, and question 5 takes its place.
void TestScrWindow::questionSetByDate_data() {
    QTest::addColumn<QDate>("revDate");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("2009") << QDate(2009, 6, 1) << QStringList{"1", "2", "3", "4", "6", "7"};
    QTest::newRow("expiry day") << QDate(2010, 12, 31) << QStringList{"1", "2", "3", "4", "6", "7"};
    QTest::newRow("no date: today") << QDate() << QStringList{"1", "2", "3", "5", "6", "7"};
}

void TestScrWindow::questionSetByDate() {
    QFETCH(QDate, revDate);
    QFETCH(QStringList, keys);
    // With the stored answers gone, the rows read back below can only come from opening the
    // window.
    db().execute("delete from ANSWERS where REVKEY = :R", {{"R", kScr}});
    // An invalid date is bound as null, which the third data row needs; a valid one is stored as
    // midnight.
    db().execute("update REVIEW set REVDATE = :D where REVKEY = :R",
                 {{"D", revDate.isValid() ? QVariant(QDateTime(revDate, QTime())) : QVariant()},
                  {"R", kScr}});
    db().commitRetaining();
    TfrmQuestions* w = open(kScr);
    QStringList got;
    for (const auto& r :
         db().rows("select KEY_QUESTION from ANSWERS where REVKEY = :R order by 1", {{"R", kScr}}))
        got << r[0].toString();
    QCOMPARE(got, keys);
    // "Next Group" walks the groups in order: 1, 2, 3.
    NAMED(rows, Query, w, "qyAnswers");
    NAMED(nextGroup, QAction, w, "acNextGroup");
    QStringList groups{rows->value("KEY_QUESTION_CATEGORY").toString()};
    // The window opens on the first group, already noted above. The loop ends only because the
    // action disables itself on the last group.
    while (nextGroup->isEnabled()) {
        nextGroup->trigger();
        groups << rows->value("KEY_QUESTION_CATEGORY").toString();
    }
    QCOMPARE(groups, (QStringList{"1", "2", "3"}));
    if (revDate.isValid()) {  // factors 1 1 2 2 3 3: the number leads the question's title
        NAMED(title, QLabel, w, "QuestionTitlePanel");
        QList<int> numbers;
        // Numbering restarts in each group: keys 1, 2, 3, 4, 6, 7 in groups 1 1 2 2 3 3 give 1, 2,
        // 1, 2, 1, 2.
        for (const QString& k : keys) {
            w->LocateRecord({"KEY_QUESTION"}, {k});
            numbers << title->text().section(u')', 0, 0).toInt();
        }
        QCOMPARE(numbers, (QList<int>{1, 2, 1, 2, 1, 2}));
    }
}

void TestScrWindow::noPlan() {
    TfrmQuestions* w = open(kScr);
    NAMED(noPlan, QCheckBox, w, "cbNoPlan");
    NAMED(yes, QPushButton, w, "YesPanel");
    NAMED(na, QPushButton, w, "NaPanel");
    QVERIFY(!noPlan->isChecked());
    Controls::click(noPlan);
    // Ticking the box writes code 2 (N/A) to every row at once, without moving to another
    // question.
    QCOMPARE(answers(), (QStringList{"1=2", "2=2", "3=2", "4=2", "6=2", "7=2"}));
    QVERIFY(scr::NoPlan(db(), kScr));
    // N/A leaves the box alone; Yes clears every answer and the box first.
    w->LocateRecord({"KEY_QUESTION"}, {"4"});
    Controls::click(na);
    QVERIFY(noPlan->isChecked());
    Controls::click(yes);
    QVERIFY(!noPlan->isChecked());
    // Moving on to the next question stores the answer.
    Controls::trigger(w, "acNextQuestion", __FILE__, __LINE__);
    QVERIFY(!scr::NoPlan(db(), kScr));
    QCOMPARE(answers(), (QStringList{"1=", "2=", "3=", "4=1", "6=", "7="}));
    // Clearing the answers leaves the comments alone.
    QCOMPARE(db().value("select COMMENTS from ANSWERS where REVKEY = :R and KEY_QUESTION = 1",
                        {{"R", kScr}})
                 .toString(),
             QStringLiteral("Plan seen."));
    // This also frees the controls found above, so the box is looked up again after reopening.
    delete m_w;
    // A stored "T" is shown ticked on opening, with every answer N/A.
    scr::SetNoPlan(db(), kScr, true);
    db().commitRetaining();
    w = open(kScr);
    NAMED(noPlanAgain, QCheckBox, w, "cbNoPlan");
    NAMED(rows, Query, w, "qyAnswers");
    QVERIFY(noPlanAgain->isChecked());
    QCOMPARE(rows->value("ANSWER").toString(), QStringLiteral("2"));
}

void TestScrWindow::navigationAndTitles() {
    TfrmQuestions* w = open(kScr);
    NAMED(list, DbGrid, w, "ListGrid");
    NAMED(rows, Query, w, "qyAnswers");
    NAMED(priorGroup, QAction, w, "acPriorGroup");
    NAMED(nextGroup, QAction, w, "acNextGroup");
    NAMED(priorQuestion, QAction, w, "acPriorQuestion");
    NAMED(nextQuestion, QAction, w, "acNextQuestion");
    NAMED(questionTitle, QLabel, w, "QuestionTitlePanel");
    NAMED(answerTitle, QLabel, w, "AnswerTitlePanel");
    QCOMPARE(list->datasetModel()->rowCount(), 6);
    QVERIFY(!priorGroup->isEnabled());
    QVERIFY(!priorQuestion->isEnabled());
    QVERIFY(questionTitle->text().startsWith("1) Security Plan - "));
    // Two steps from group 1 reach group 3, whose first question is 6.
    nextGroup->trigger();
    nextGroup->trigger();
    QCOMPARE(rows->value("KEY_QUESTION").toInt(), 6);
    QVERIFY(!nextGroup->isEnabled());
    QVERIFY(priorGroup->isEnabled());
    // Question 6 has no incorrect response to show, so nothing stands before the comma.
    QCOMPARE(answerTitle->text(), QStringLiteral("Answer - [, Answer is Required]"));
    QVERIFY(questionTitle->text().startsWith("1) En Route Security - "));
    w->LocateRecord({"KEY_QUESTION"}, {"4"});
    QCOMPARE(answerTitle->text(),
             QStringLiteral("Answer - [Incorrect Response=Yes, Answer is Required]"));
    QVERIFY(nextQuestion->isEnabled());
    w->LocateRecord({"KEY_QUESTION"}, {"7"});  // the last question
    QVERIFY(!nextQuestion->isEnabled());
}

QTEST_MAIN(TestScrWindow)
#include "tst_scrwindow.moc"
