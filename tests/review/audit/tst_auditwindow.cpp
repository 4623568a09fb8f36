#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "ReviewSession.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/RavloGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/RavloError.h"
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
    QStringList listedKeys() {
        QStringList keys;
        Query* q = m_w->qySaData;
        for (q->first(); !q->eof(); q->next()) keys << q->value("SAKEY").toString();
        q->first();
        return keys;
    }
    void selectDocument(const QString& dockey) {
        Table& docs = *m_s->dm().tblSADocRef;
        docs.setFiltered(false);
        QVERIFY(docs.locate("DOCKEY", dockey));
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
    w->cbFactors->setCurrentIndex(1);
    w->cbFactorsChange(true);
    QCOMPARE(listedKeys(), (QStringList{"010", "011", "012", "014"}));
    delete m_w;

    // Answered a retired question: the previous set in every group.
    w = open(kPrior);
    QVERIFY(!TFrmSAQuest2004::HmCarrier);  // CAROPER2 in Mexico is not HM
    w->cbFactors->setCurrentIndex(1);
    w->cbFactorsChange(true);
    QCOMPARE(listedKeys(), (QStringList{"010", "011", "012", "013"}));
    w->cbFactors->setCurrentIndex(3);
    w->cbFactorsChange(false);
    w->NextGroup(false);
    QCOMPARE(w->cbFactors->currentText(), QStringLiteral("7. Other"));
    w->PriorGroup(false);
    QCOMPARE(w->cbFactors->currentText(), QStringLiteral("4. Maintenance"));
    w->cbFactors->setCurrentIndex(4);
    w->cbFactorsChange(true);
    QCOMPARE(w->cbFactors->currentText(), QStringLiteral("4. Maintenance"));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith("This carrier is not involved in interstate HM"));
}

void TestAuditWindow::answering() {
    TFrmSAQuest2004* w = open(kAudit);
    QVERIFY(w->qySaData->locate("SAKEY", "001"));
    w->bgAnswerChanging(0);  // Yes again: nothing happens
    QVERIFY(!w->AnswersChanged);
    QCOMPARE(answer(kAudit, "001", "SA_COMMENT"), QStringLiteral("Policy on file."));
    w->bgAnswerChanging(2);  // an existing answer changed: the comment goes
    QVERIFY(w->AnswersChanged);
    QCOMPARE(answer(kAudit, "001"), QStringLiteral("2"));
    QCOMPARE(answer(kAudit, "001", "SA_COMMENT"), QString());
    QCOMPARE(w->lblAnswer->text(), QStringLiteral("Not Applicable"));
    // A finding that turns the audit into a compliance review warns.
    w->cbFactors->setCurrentIndex(1);
    w->cbFactorsChange(false);
    QVERIFY(w->qySaData->locate("SAKEY", "012"));
    w->bgAnswerChanging(2);
    w->bgAnswerChanging(1);
    QCOMPARE(answer(kAudit, "012"), QStringLiteral("0"));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith("If this question is answered NO"));
}

void TestAuditWindow::documentsMarkAndUnmark() {
    TFrmSAQuest2004* w = open(kAudit);
    QCOMPARE(db().value("select MISSING from SADOCREF where DOCKEY = '05'").toString(),
             QStringLiteral("T"));
    // Unmarking clears only the answer the program set (012), not 010.
    selectDocument("05");
    w->ToggleDocument();
    QCOMPARE(answer(kAudit, "012"), QString());
    QCOMPARE(answer(kAudit, "010"), QStringLiteral("1"));
    // A comment written by the investigator survives marking.
    db().execute(
        "update SADATA set SA_COMMENT = 'Seen two of five.' where REVKEY = :R and "
        "SAKEY = '012'",
        {{"R", kAudit}});
    db().commitRetaining();
    selectDocument("05");
    w->ToggleDocument();  // 010 was answered the opposite: asked, "No" keeps it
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
    selectDocument("07");
    w->ToggleDocument();
    QCOMPARE(answer(kAudit, "001"), QStringLiteral("2"));
    // "All Documents Missing" skips the HM documents of a non-HM carrier and
    // does nothing the second time.
    m_answerYes = true;
    w->MarkAllDocuments();
    QCOMPARE(db().value("select MISSING from SADOCREF where DOCKEY = '04'").toString(),
             QStringLiteral("F"));
    QCOMPARE(answer(kAudit, "014"), QStringLiteral("0"));
    QCOMPARE(answer(kAudit, "014", "SA_COMMENT"), audit::kMissingDocumentComment);
    const int asked = m_messages.size();
    w->MarkAllDocuments();
    QCOMPARE(m_messages.size(), asked);
}

void TestAuditWindow::unmarkKeepsAnswerAnotherDocumentHolds() {
    // Question 012 is listed by two documents, both missing: unmarking one
    // leaves the finding the other still gives grounds for.
    db().execute("update SADOCREF set QUESTKEYS = '012       ' where DOCKEY = '02'");
    db().commitRetaining();
    TFrmSAQuest2004* w = open(kAudit);
    selectDocument("02");
    w->ToggleDocument();
    QCOMPARE(answer(kAudit, "012"), QStringLiteral("0"));
    selectDocument("05");
    w->ToggleDocument();
    QCOMPARE(answer(kAudit, "012"), QStringLiteral("0"));
    QCOMPARE(answer(kAudit, "012", "SA_COMMENT"), audit::kMissingDocumentComment);
    // With neither missing, the answer the program set goes.
    selectDocument("02");
    w->ToggleDocument();
    QCOMPARE(answer(kAudit, "012"), QString());
}

void TestAuditWindow::saveTurnsPrintedPartBack() {
    TFrmSAQuest2004* w = open(kAudit);
    QVERIFY(w->qySaData->locate("SAKEY", "002"));
    w->bgAnswerChanging(0);
    selectDocument("03");
    w->ToggleDocument();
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
    w->LocateRecord({"SAKEY"}, {"041"});
    QCOMPARE(w->cbFactors->currentIndex(), 4);
    QCOMPARE(w->qySaData->value("SAKEY").toString(), QStringLiteral("041"));
    QCOMPARE(w->PageControl1->currentWidget(), w->TabSheet2);
    QVERIFY(w->pnlQuestion->text().endsWith("  Critical"));
    w->GoToQuestion("998");
    QCOMPARE(m_messages, QStringList{"Cannot find question to correct."});
}

QTEST_MAIN(TestAuditWindow)
#include "tst_auditwindow.moc"
