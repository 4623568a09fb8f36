/*
 * Checks the audit and SCR rule functions with plain values, from the parsing of question keys to
 * the titles of SCR answers. Rules with many cases take them from data tables that hold input and
 * expected result side by side, and the others are compared inline. The cases share no state and
 * can run in any order.
 */
#include <QTest>

#include "review/audit/AuditRules.h"
#include "review/audit/ScrRules.h"

using namespace audit;

// The safety audit questionnaire's rules that need neither a window nor a
// database.
class TestAuditRules : public QObject {
    Q_OBJECT
private slots:
    void questKeys_data();
    void questKeys();
    void markDecision_data();
    void markDecision();
    void hmCarrier_data();
    void hmCarrier();
    void texts();
    void questionsHeldByMissing_data();
    void questionsHeldByMissing();
    void statusesAfterSave();
    void scrNumbering();
    void scrAnswerTitle_data();
    void scrAnswerTitle();
};

// An entry is ten characters wide: a three-character key, optionally a parenthesis and the key of
// a second document, then blanks. So 030(04 with four blanks is one entry, and the next starts at
// the eleventh character. The last entry may be short: 010 after ten blanks still counts, while 02
// is no full key and is dropped.
void TestAuditRules::questKeys_data() {
    QTest::addColumn<QString>("questKeys");
    QTest::addColumn<QStringList>("keys");  // "sakey" or "sakey(doc"
    QTest::newRow("one") << "002       " << QStringList{"002"};
    QTest::newRow("two entries") << "010       011       " << QStringList{"010", "011"};
    QTest::newRow("second document") << "030(04    011       " << QStringList{"030(04", "011"};
    QTest::newRow("short last entry kept when it holds a key")
        << "010       02" << QStringList{"010"};
    QTest::newRow("unknown key skipped") << "999       010       " << QStringList{"010"};
    QTest::newRow("blank entry skipped") << "          010" << QStringList{"010"};
    // Thirty-two entries go in and thirty come out, which pins down the limit and also that
    // repeated keys are not merged.
    QString many;
    for (int i = 0; i < 32; ++i) many += QStringLiteral("010       ");
    QTest::newRow("at most 30") << many << QStringList(30, "010");
}

void TestAuditRules::questKeys() {
    QFETCH(QString, questKeys);
    QFETCH(QStringList, keys);
    // The callback accepts any key but 999, which plays the unknown one. Entries are written back
    // as text so that one string shows both parts: sakey 030 with secondDocument 04 gives 030(04.
    QStringList got;
    for (const QuestKeyEntry& e :
         ParseQuestKeys(questKeys, [](const QString& k) { return k != QLatin1String("999"); }))
        got << (e.secondDocument.isEmpty() ? e.sakey : e.sakey + u'(' + e.secondDocument);
    QCOMPARE(got, keys);
}

void TestAuditRules::markDecision_data() {
    QTest::addColumn<QString>("answer");
    // The action travels as an int, so the enum needs no metatype to be a data column. With 0 as
    // the finding, an empty, unknown or equal answer is set, 1 is asked about, and 2 and 3 are
    // kept.
    QTest::addColumn<int>("action");
    // BADANSWER "0" throughout.
    QTest::newRow("empty") << "" << int(MarkAction::Set);
    QTest::newRow("blank") << " " << int(MarkAction::Set);
    QTest::newRow("bad code") << "7" << int(MarkAction::Set);
    QTest::newRow("already the finding") << "0" << int(MarkAction::Set);
    QTest::newRow("the opposite") << "1" << int(MarkAction::Ask);
    QTest::newRow("not applicable") << "2" << int(MarkAction::Keep);
    QTest::newRow("UV") << "3" << int(MarkAction::Keep);
}

void TestAuditRules::markDecision() {
    QFETCH(QString, answer);
    QFETCH(int, action);
    QCOMPARE(int(MarkDecision(answer, "0")), action);
}

// An X in CAROPER4 makes an HM carrier even in MX, while an X in CAROPER2 does so in US but not in
// MX. The three strings have the same type, so a swapped argument would still compile.
void TestAuditRules::hmCarrier_data() {
    QTest::addColumn<QString>("carOper4");
    QTest::addColumn<QString>("carOper2");
    QTest::addColumn<QString>("country");
    QTest::addColumn<bool>("hm");
    QTest::newRow("interstate HM") << "X"
                                   << ""
                                   << "MX" << true;
    QTest::newRow("intrastate HM") << ""
                                   << "X"
                                   << "US" << true;
    QTest::newRow("intrastate HM in Mexico") << ""
                                             << "X"
                                             << "MX" << false;
    QTest::newRow("none") << ""
                          << ""
                          << "US" << false;
}

void TestAuditRules::hmCarrier() {
    QFETCH(QString, carOper4);
    QFETCH(QString, carOper2);
    QFETCH(QString, country);
    QFETCH(bool, hm);
    QCOMPARE(IsHmCarrier(carOper4, carOper2, country), hm);
}

void TestAuditRules::texts() {
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments. An unknown code such as 9 gives an empty text, just as an empty code does.
    QCOMPARE((QStringList{AnswerListText("1"), AnswerListText("0"), AnswerListText("3"),
                          AnswerListText("2"), AnswerListText("9"), AnswerListText("")}),
             (QStringList{"Yes", "No", "UV", "N/A", "", ""}));
    // Unmarking clears an answer that equals the finding and whose comment is exactly the
    // program's own. Text added to that comment, or a different answer, keeps it.
    QVERIFY(UnmarkClears("0", "0", kMissingDocumentComment));
    QVERIFY(!UnmarkClears("0", "0", kMissingDocumentComment + " and more"));
    QVERIFY(!UnmarkClears("1", "0", kMissingDocumentComment));
    QCOMPARE(ComplianceReviewWarning("1", "XX1234"),
             QStringLiteral("If this question is answered YES, terminate this audit.\r\n\r\nA "
                            "Compliance Review will need to be done on this carrier."));
    QCOMPARE(ComplianceReviewWarning("0", "US0999"),
             QStringLiteral("If this question is answered NO\r\n\r\nchange review type to do a CR "
                            "on this carrier."));
}

// An entry that names a second document holds its question only while that document is missing
// too. With 06=014(02 alone, 014 is not held; once 02 is also missing, it is. Expected lists are
// written in ascending order, because the test sorts its result before comparing.
void TestAuditRules::questionsHeldByMissing_data() {
    QTest::addColumn<QStringList>("missing");  // DOCKEY=QUESTKEYS
    QTest::addColumn<QStringList>("held");
    QTest::newRow("none missing") << QStringList{} << QStringList{};
    QTest::newRow("another document lists the question")
        << QStringList{"02=012       010       "} << QStringList{"010", "012"};
    QTest::newRow("second document missing too")
        << QStringList{"06=014(02    ", "02=010       "} << QStringList{"010", "014"};
    QTest::newRow("second document not missing")
        << QStringList{"06=014(02    013       "} << QStringList{"013"};
}

void TestAuditRules::questionsHeldByMissing() {
    QFETCH(QStringList, missing);
    QFETCH(QStringList, held);
    QMap<QString, QString> docs;
    // Splits at the first equals sign and keeps the trailing blanks of the rest, since the entries
    // are read by fixed width.
    for (const QString& m : missing) docs.insert(m.section('=', 0, 0), m.section('=', 1));
    QStringList got = QuestionsHeldByMissing(docs).values();
    got.sort();
    QCOMPARE(got, held);
}

void TestAuditRules::statusesAfterSave() {
    // After a change the printed statuses P, P, P become C, N, C, and without one they stay. The
    // last case starts from I, N, P and keeps the P in sC, so that P alone is not enough to turn
    // it back.
    const AuditStatuses printed{"P", "P", "P"};
    const AuditStatuses after = StatusesAfterSave(true, printed);
    QCOMPARE((QStringList{after.sB, after.sExpl, after.sC}), (QStringList{"C", "N", "C"}));
    const AuditStatuses same = StatusesAfterSave(false, printed);
    QCOMPARE((QStringList{same.sB, same.sExpl, same.sC}), (QStringList{"P", "P", "P"}));
    const AuditStatuses open = StatusesAfterSave(true, {"I", "N", "P"});
    QCOMPARE(open.sC, QStringLiteral("P"));
}

void TestAuditRules::scrNumbering() {
    // The count restarts whenever a value differs from the one before it, so the last question of
    // 1, 2, 1 gets number 1 again and not 2.
    QCOMPARE(scr::NumberQuestions({"1", "1", "2", "2", "2"}), (QList<int>{1, 2, 1, 2, 3}));
    QCOMPARE(scr::NumberQuestions({"1", "2", "1"}), (QList<int>{1, 1, 1}));
    QVERIFY(scr::NumberQuestions({}).isEmpty());
}

// T adds the note that an answer is required; F and an empty value do not. An empty code drops the
// incorrect response but not the comma, hence the title with [, Answer is Required].
void TestAuditRules::scrAnswerTitle_data() {
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("required");
    QTest::addColumn<QString>("title");
    QTest::newRow("no") << "0"
                        << "F"
                        << "Answer - [Incorrect Response=No]";
    QTest::newRow("yes required") << "1"
                                  << "T"
                                  << "Answer - [Incorrect Response=Yes, Answer is Required]";
    QTest::newRow("n/a") << "2"
                         << ""
                         << "Answer - [Incorrect Response=N/A]";
    QTest::newRow("none required") << ""
                                   << "T"
                                   << "Answer - [, Answer is Required]";
}

void TestAuditRules::scrAnswerTitle() {
    QFETCH(QString, bad);
    QFETCH(QString, required);
    QFETCH(QString, title);
    QCOMPARE(scr::AnswerTitle(bad, required), title);
}

// Runs on a QCoreApplication and needs no display. A case that created a widget would abort here
// and would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestAuditRules)
#include "tst_auditrules.moc"
