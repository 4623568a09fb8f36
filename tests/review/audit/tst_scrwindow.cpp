#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "ReviewSession.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/RavloGlobals.h"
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
    TfrmQuestions* open(const QString& revKey) {
        CurrentRevKey = revKey;
        m_w = new TfrmQuestions(nullptr);
        m_w->resize(900, 600);
        m_w->OpenQuestions(revKey, "J", "Z");
        m_w->show();
        return m_w;
    }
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
    db().execute("delete from ANSWERS where REVKEY = :R", {{"R", kScr}});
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
    QCOMPARE(w->Categories, (QStringList{"1", "2", "3"}));
    if (revDate.isValid()) {  // factors 1 1 2 2 3 3
        QList<int> numbers;
        for (const QString& k : keys) numbers << w->FindSeqNum(k);
        QCOMPARE(numbers, (QList<int>{1, 2, 1, 2, 1, 2}));
    }
}

void TestScrWindow::noPlan() {
    TfrmQuestions* w = open(kScr);
    QVERIFY(!w->cbNoPlan->isChecked());
    w->cbNoPlan->setChecked(true);
    QCOMPARE(answers(), (QStringList{"1=2", "2=2", "3=2", "4=2", "6=2", "7=2"}));
    QVERIFY(scr::NoPlan(db(), kScr));
    // N/A leaves the box alone; Yes clears every answer and the box first.
    w->qyAnswers->locate("KEY_QUESTION", 4);
    w->Answer(2);
    QVERIFY(w->cbNoPlan->isChecked());
    w->Answer(1);
    w->PostPendingAnswer();
    QVERIFY(!w->cbNoPlan->isChecked());
    QVERIFY(!scr::NoPlan(db(), kScr));
    QCOMPARE(answers(), (QStringList{"1=", "2=", "3=", "4=1", "6=", "7="}));
    QCOMPARE(db().value("select COMMENTS from ANSWERS where REVKEY = :R and KEY_QUESTION = 1",
                        {{"R", kScr}})
                 .toString(),
             QStringLiteral("Plan seen."));
    delete m_w;
    // A stored "T" is shown ticked on opening, with every answer N/A.
    scr::SetNoPlan(db(), kScr, true);
    db().commitRetaining();
    w = open(kScr);
    QVERIFY(w->cbNoPlan->isChecked());
    QCOMPARE(w->qyAnswers->value("ANSWER").toString(), QStringLiteral("2"));
}

void TestScrWindow::navigationAndTitles() {
    TfrmQuestions* w = open(kScr);
    QCOMPARE(w->ListGrid->datasetModel()->rowCount(), 6);
    QVERIFY(!w->acPriorGroup->isEnabled());
    QVERIFY(!w->acPriorQuestion->isEnabled());
    QVERIFY(w->QuestionTitlePanel->text().startsWith("1) Security Plan - "));
    w->NextGroup();
    w->NextGroup();
    QCOMPARE(w->qyAnswers->value("KEY_QUESTION").toInt(), 6);
    QVERIFY(!w->acNextGroup->isEnabled());
    QVERIFY(w->acPriorGroup->isEnabled());
    QCOMPARE(w->AnswerTitlePanel->text(), QStringLiteral("Answer - [, Answer is Required]"));
    QVERIFY(w->QuestionTitlePanel->text().startsWith("1) En Route Security - "));
    w->LocateRecord({"KEY_QUESTION"}, {"4"});
    QCOMPARE(w->AnswerTitlePanel->text(),
             QStringLiteral("Answer - [Incorrect Response=Yes, Answer is Required]"));
    QVERIFY(w->acNextQuestion->isEnabled());
    w->qyAnswers->last();
    QVERIFY(!w->acNextQuestion->isEnabled());
}

QTEST_MAIN(TestScrWindow)
#include "tst_scrwindow.moc"
