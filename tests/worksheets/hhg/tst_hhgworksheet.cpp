/*
 * Drives the household goods worksheet, its dialogs and its window-free rules against the database
 * of a review session, and checks both what is shown and what ends up stored. init() makes a
 * session before each test function and data row, and cleanup() drops it, so expected keys and
 * counts rest on the session's starting rows. Window tests start with open(), which sets m_ws and
 * routes messages and OK/Cancel questions into m_warnings and m_asked. They then use command() to
 * change page, panel() to find a question and choose() to answer it. Dialog tests skip the window
 * and build a TdmHHGWks and a dialog directly.
 */
#include <QTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include "Controls.h"
#include "Gallery.h"
#include "QuestionPanels.h"
#include "ReviewSession.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/TExplorerGroup.h"
#include "review/ReviewHooks.h"
#include "worksheets/WorksheetRegistration.h"
#include "worksheets/hhg/HHGRules.h"
#include "worksheets/hhg/HHGStore.h"
#include "worksheets/hhg/TdlgHHGGeneralQuestion.h"
#include "worksheets/hhg/TdlgHHGQuestion.h"
#include "worksheets/hhg/TdlgHHGQuestionAnswer.h"
#include "worksheets/hhg/TdlgLossDamage.h"
#include "worksheets/hhg/TdlgShipment.h"
#include "worksheets/hhg/TdmHHGWks.h"
#include "worksheets/hhg/TfrmHHGWorksheet.h"
#include "worksheets/questions/TDBQuestions.h"
#include "worksheets/questions/THHGWorksheetQuestion.h"

namespace {
// The tests rely on what each review holds. This one has shipments 00001 to 00003, with a loss and
// damage claim on 00002 only; the next has general answers but no shipments; the last has no
// general answers until its worksheet is first opened.
const QString kHhgRev = QStringLiteral("ZZ0000-04201");
const QString kNoShipments = QStringLiteral("ZZ0000-04202");
const QString kHhgAudit = QStringLiteral("ZZ0000-04203");
}  // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot without that ending. One object serves the whole run, so members keep their values
// from test to test unless init() or cleanup() resets them.
class TestHHGWorksheet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newKeys_data();
    void newKeys();
    void categoryRules_data();
    void categoryRules();
    void discoveredAgainstChecked_data();
    void discoveredAgainstChecked();
    void firstOpenSeedsGeneralRows();
    void cleanUpRemovesAnswersOfDeletedShipmentsOnly_data();
    void cleanUpRemovesAnswersOfDeletedShipmentsOnly();
    void ruleQuery();
    void resetQuestion_data();
    void resetQuestion();
    void futureViolationDate();
    void zeroCheckedAskedOncePerVisit();
    void categoryFilter_data();
    void categoryFilter();
    void closeStoresCounts_data();
    void closeStoresCounts();
    void shipmentWithClaimIsNotDeleted();
    void shipmentDialogValidation_data();
    void shipmentDialogValidation();
    void claimDialog();
    void generalQuestionDialog();
    void questionEditor_data();
    void questionEditor();
    void questionEditorListsValidAnswers();
    void gallery();

private:
    // The reference belongs to the current session and dies with it in cleanup(), so it is fetched
    // again on each use instead of being kept.
    Database& db() { return m_session->dm().dbRavloData(); }
    // Replaces m_ws without closing the window it pointed to, so a test that reopens a worksheet
    // closes the earlier one first.
    TfrmHHGWorksheet* open(const QString& rev = kHhgRev);
    THHGWorksheetQuestion* panel(TDBQuestions* c, const QString& key);
    // The panel of question `key` in the worksheet's question list `list`
    // ("DBQuestions1": shipments, "DBQuestions2": loss and damage claims).
    THHGWorksheetQuestion* panel(const char* list, const QString& key);
    // Runs the worksheet's command `name` (a side bar link's action).
    void command(const char* name);
    // The object name of the page the worksheet shows.
    QString shownPage() const;
    // Returns the first column of each row as text. A NULL becomes an empty string, so it can't be
    // told from an empty value.
    QStringList column(const QString& sql, const Params& p = {});
    // Looks only in review kHhgRev. The result is empty when no such answer row exists, which is
    // how a removed answer is recognised.
    QString answerOf(const QString& question, const QString& shipment);
    // A check that fails in here marks the test as failed but returns only from this helper; the
    // calling test carries on with its next statement.
    void choose(THHGWorksheetQuestion* q, const QString& code);

    // Owns the database that windows and data modules work on, so it has to outlive them.
    std::unique_ptr<ReviewSession> m_session;
    // Turns null by itself when the window is destroyed, which lets cleanup() tell whether there
    // is still a window to close.
    QPointer<TfrmHHGWorksheet> m_ws;
    // Collects the texts of both Warn and ShowError, so an empty list means that neither was
    // called.
    QStringList m_warnings;
    // Texts passed to AskOkCancel, in order; its length is the number of times the user would have
    // been asked.
    QStringList m_asked;
    // Made by the first open() and kept for the rest of the run, because setMdiArea() is called
    // only at that moment.
    QMdiArea* m_area = nullptr;
};

void TestHHGWorksheet::init() {
    m_session = std::make_unique<ReviewSession>();
    // Dialog tests never call open(), so the global review key is set here as well and doesn't
    // carry over from the test before.
    CurrentRevKey = kHhgRev;
    m_warnings.clear();
    m_asked.clear();
}

void TestHHGWorksheet::cleanup() {
    if (m_ws) {
        // Synchronising is switched off so that this closing only tidies up and doesn't start a
        // synchronisation after the test has finished.
        m_ws->SyncEnabled = false;
        m_ws->close();
    }
    // Objects released with deleteLater() are normally destroyed by an event loop, and none runs
    // between tests. The deletions are forced here, ahead of the session reset, so that such
    // objects go while their database still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_session.reset();
}

TfrmHHGWorksheet* TestHHGWorksheet::open(const QString& rev) {
    if (!m_area) {
        m_area = new QMdiArea;
        m_area->resize(1200, 800);
        TbaseMdiChildForm::setMdiArea(m_area);
    }
    CurrentRevKey = rev;
    m_ws = new TfrmHHGWorksheet(nullptr, true);
    // The hooks are set before OpenWorksheet(), so messages raised while the worksheet loads are
    // recorded too and no message box holds up the run.
    m_ws->Warn = [this](const QString& s) { m_warnings << s; };
    m_ws->ShowError = [this](const QString& s) { m_warnings << s; };
    // Answers Cancel by default. A test that needs OK assigns its own hook after open().
    m_ws->AskOkCancel = [this](const QString& s) {
        m_asked << s;
        return false;
    };
    m_ws->ConfirmSync = false;
    m_ws->OpenWorksheet(rev);
    return m_ws;
}

// For a list the caller already holds; the overload below finds the list by its object name first.
THHGWorksheetQuestion* TestHHGWorksheet::panel(TDBQuestions* c, const QString& key) {
    return QuestionPanels::panel<THHGWorksheetQuestion>(c, key);
}

THHGWorksheetQuestion* TestHHGWorksheet::panel(const char* list, const QString& key) {
    // The name is matched against the object names of the window's children. An unknown list gives
    // a null panel rather than a crash, which is why callers check the result. m_ws itself must be
    // set, so open() comes first.
    auto* c = m_ws->findChild<TDBQuestions*>(QLatin1String(list));
    return c ? panel(c, key) : nullptr;
}

void TestHHGWorksheet::command(const char* name) {
    // The position handed over is that of this line, not of the test that called command().
    Controls::trigger(m_ws, name, __FILE__, __LINE__);
}

QString TestHHGWorksheet::shownPage() const {
    return Controls::shownPage(m_ws, QStringLiteral("pcWorksheet"));
}

QStringList TestHHGWorksheet::column(const QString& sql, const Params& p) {
    QStringList out;
    for (const QVariantList& r : db().rows(sql, p)) out << r.value(0).toString();
    return out;
}

QString TestHHGWorksheet::answerOf(const QString& question, const QString& shipment) {
    return db()
        .value(
            "SELECT ANSWER FROM HHGWKS_ANSWERS WHERE REVKEY = :R AND KEYQUESTION = :Q AND "
            "KEYSHIPMENT = :S",
            {{"R", kHhgRev}, {"Q", question}, {"S", shipment}})
        .toString();
}

void TestHHGWorksheet::choose(THHGWorksheetQuestion* q, const QString& code) {
    // The answer as the list shows it, picked from the list.
    const auto rows = db().rows(
        "SELECT ANSWERDESCRIPTION, VKEY FROM HHGWKS_ANSWERLIST WHERE KEYQUESTION = :Q AND "
        "ANSWERCODE = :C",
        {{"Q", q ? q->KeyQuestion : QString()}, {"C", code}});
    // Exactly one row must match. The same codes recur in different questions ("01" exists for
    // several), so the lookup needs the question's key as well. A null q searches with an empty
    // key instead of being dereferenced.
    QVERIFY2(rows.size() == 1, "answer code not in the list");
    // The item text is built by the same function as in the worksheet code, from description and
    // violation key, so the helper doesn't have to know how the two are joined.
    const QString text =
        questions::AnswerItemText(rows[0].value(0).toString(), rows[0].value(1).toString());
    QVERIFY2(QuestionPanels::answer(q, text), qPrintable("not offered: " + text));
}

// --- Rules without windows -------------------------------------------------------------

void TestHHGWorksheet::newKeys_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("key");  // empty: refused
    // The keys are compared as numbers and "x" is passed over: the highest of 5, 62 and 7 is 62,
    // so the next is 63. Compared as text, "7" would win and the result would be 8, a key that
    // could later collide.
    QTest::newRow("question: numeric maximum, unpadded")
        << "question" << QStringList{"5", "62", "7", "x"} << "63";
    QTest::newRow("question: first") << "question" << QStringList{} << "1";
    // The number after 999 would need a fourth digit, so no key is given. The same limit is tested
    // for two-digit codes at 99 and for record keys at 99999.
    QTest::newRow("question: past 999") << "question" << QStringList{"999"} << "";
    // Unlike question keys, the other kinds are padded with zeros: codes to two digits,
    // answer-list keys to three and record keys to five.
    QTest::newRow("answer code") << "code" << QStringList{"01", "02"} << "03";
    QTest::newRow("answer code past 99") << "code" << QStringList{"99"} << "";
    QTest::newRow("answer-list key") << "list" << QStringList{"001", "012"} << "013";
    // 9 + 1 gives 10, padded to "00010"; the width stays at five when the number gains a digit.
    QTest::newRow("shipment") << "record" << QStringList{"00001", "00009"} << "00010";
    QTest::newRow("shipment: first") << "record" << QStringList{} << "00001";
    QTest::newRow("shipment past 99999") << "record" << QStringList{"99999"} << "";
}

void TestHHGWorksheet::newKeys() {
    QFETCH(QString, kind);
    QFETCH(QStringList, keys);
    QFETCH(QString, key);
    // Any kind other than the three named, here "record", falls through to NextRecordKey().
    const hhg::NewKey k = kind == "question" ? hhg::NextQuestionKey(keys)
                          : kind == "code"   ? hhg::NextAnswerCode(keys)
                          : kind == "list"   ? hhg::NextAnswerListKey(keys)
                                             : hhg::NextRecordKey(keys, "shipment");
    QCOMPARE(k.key, key);
    // Key and refusal exclude each other: a refused request has a text and no key, a granted one
    // has a key and no text.
    QCOMPARE(k.refusal.isEmpty(), !key.isEmpty());
}

void TestHHGWorksheet::categoryRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");    // HHG_TYPE of a category
    QTest::addColumn<QString>("filter");  // filter value of a menu caption
    QTest::newRow("General") << "General"
                             << "G"
                             << "General";
    QTest::newRow("Shipment") << "Shipment"
                              << "S"
                              << "Shipment";
    QTest::newRow("Loss and Damage") << "Loss and Damage"
                                     << "L"
                                     << "Loss and Damage";
    // An empty filter value means no restriction, and "All" is not a category, so its type is
    // empty too.
    QTest::newRow("All") << "All"
                         << ""
                         << "";
    // The ampersand that marks a menu shortcut is dropped, since the stored group is plain
    // "Estimate". A group alone has no type letter.
    QTest::newRow("&Estimate") << "&Estimate"
                               << ""
                               << "Estimate";
    // Here the caption and the filter value differ: the menu writes "and" where the filter uses
    // "&". Without this translation the filter would look for a group name in the wrong spelling.
    QTest::newRow("Transport and Delivery") << "Transport and Delivery"
                                            << ""
                                            << "Transport & Delivery";
}

void TestHHGWorksheet::categoryRules() {
    QFETCH(QString, text);
    QFETCH(QString, type);
    QFETCH(QString, filter);
    QCOMPARE(hhg::TypeOfCategory(text), type);
    QCOMPARE(hhg::FilterValueOf(text), filter);
}

void TestHHGWorksheet::discoveredAgainstChecked_data() {
    QTest::addColumn<QVariant>("discovered");
    QTest::addColumn<QVariant>("checked");
    QTest::addColumn<bool>("refused");
    const QVariant null;
    // The limit is strict: 3 discovered of 3 checked is accepted, 4 of 3 is not.
    QTest::newRow("equal") << QVariant(3) << QVariant(3) << false;
    QTest::newRow("one more") << QVariant(4) << QVariant(3) << true;
    QTest::newRow("fewer") << QVariant(2) << QVariant(3) << false;
    QTest::newRow("both null") << null << null << false;
    // In these rows a null counts like 0. One discovered against nothing checked is 1 > 0 and
    // refused, while null against 0, or null against null, is 0 > 0 and accepted.
    QTest::newRow("checked null") << QVariant(1) << null << true;
    QTest::newRow("discovered null") << null << QVariant(0) << false;
}

void TestHHGWorksheet::discoveredAgainstChecked() {
    QFETCH(QVariant, discovered);
    QFETCH(QVariant, checked);
    QFETCH(bool, refused);
    QCOMPARE(hhg::DiscoveredExceedsChecked(discovered, checked), refused);
}

// --- The window ----------------------------------------------------------------------

void TestHHGWorksheet::firstOpenSeedsGeneralRows() {
    // Question key and answer are joined into one text, so "1F" reads as question 1 answered "F".
    const QString generalRows =
        "SELECT KEYQUESTION || ANSWER FROM HHGWKS_ANSWERS WHERE REVKEY = :R AND HHG_TYPE = 'G' "
        "ORDER BY KEYQUESTION";
    // Without this check, rows that were there all along could pass for rows written by the first
    // opening.
    QVERIFY(column(generalRows, {{"R", kHhgAudit}}).isEmpty());
    open(kHhgAudit);
    NAMED(title, QLabel, m_ws, "pnlTitle");
    NAMED(systemMessage, QWidget, m_ws, "grpSystemMessage");
    NAMED(shipmentsChecked, QLineEdit, m_ws, "edNumShipmentsChecked");
    QCOMPARE(shownPage(), QString("tsShipments"));
    QCOMPARE(title->text(), QString("   Shipments"));
    QVERIFY(!systemMessage->isHidden());  // no shipment yet
    // The numbers checked take digits only.
    Controls::typeInto(shipmentsChecked, "1a-2");
    QCOMPARE(shipmentsChecked->text(), QString("12"));
    const QStringList seeded = column(generalRows, {{"R", kHhgAudit}});
    // Questions 1 and 7 each get a row answered "F" when the worksheet opens, before anyone has
    // answered anything.
    QCOMPARE(seeded, (QStringList{"1F", "7F"}));
    m_ws->close();
    open(kHhgAudit);
    // The second opening finds the rows already there and must add no duplicates.
    QCOMPARE(column(generalRows, {{"R", kHhgAudit}}), seeded);
    // A review with answers gets none.
    QCOMPARE(column(generalRows, {{"R", kNoShipments}}), QStringList{"1T"});
}

void TestHHGWorksheet::cleanUpRemovesAnswersOfDeletedShipmentsOnly_data() {
    QTest::addColumn<QString>("rev");
    QTest::addColumn<QStringList>("left");
    // The expected texts are type, question and shipment, in text order. The blank before the
    // shipment key places "S6 00003" ahead of "S62 00001". "G7" has no shipment and must survive,
    // as only answers that name a deleted shipment go.
    QTest::newRow("shipments: the answers of shipment 00009 go")
        << kHhgRev << QStringList{"G1 00003", "G7",       "L3 00002", "L5 00002", "S2 00001",
                                  "S2 00003", "S4 00001", "S6 00003", "S62 00001"};
    QTest::newRow("no shipment: general answers stay") << kNoShipments << QStringList{"G1"};
}

void TestHHGWorksheet::cleanUpRemovesAnswersOfDeletedShipmentsOnly() {
    QFETCH(QString, rev);
    QFETCH(QStringList, left);
    // Called directly on the store, with no worksheet open, so nothing but the clean-up itself can
    // have removed rows.
    hhg::store::CleanUpAnswers(db(), rev);
    // In SQL, joining a NULL makes the whole text NULL. coalesce() supplies an empty text for
    // answers without a shipment, so they appear as "G7" rather than as a blank entry.
    QCOMPARE(column("SELECT HHG_TYPE || KEYQUESTION || coalesce(' ' || KEYSHIPMENT, '') FROM "
                    "HHGWKS_ANSWERS WHERE REVKEY = :R ORDER BY 1",
                    {{"R", rev}}),
             left);
}

void TestHHGWorksheet::ruleQuery() {
    open();
    QStringList keys;
    for (const auto& rule : m_ws->SyncObjects()) {
        // Only the padding at the ends is cut. The blanks inside a key, as in "375.211(a)
        // 1", are part of it and have to match exactly.
        keys << rule->VKey.trimmed();
        QCOMPARE(rule->WorksheetTable, QString("HHGWKS_VIOLATIONS"));
    }
    // The order of the rules isn't under test, so it is fixed by sorting. Duplicates are kept, so
    // a rule listed twice would make the comparison fail.
    keys.sort();
    // General: the question's key; shipment and claim: the key of answer "01"
    // (question 6 has none), each once.
    QCOMPARE(keys, (QStringList{"370.  5(a)               1", "370.  9(a)               1",
                                "375.211(a)               1", "375.213(a)               1",
                                "375.401(a)               1", "375.501(a)               1"}));
    // The same SQL is run by hand for a different review from the one the window has open, to show
    // that the result follows the REVKEY parameter.
    Query q(db(), hhg::store::RuleQuerySql());
    q.setParam("REVKEY", kNoShipments);
    q.open();
    QStringList few;
    for (q.first(); !q.eof(); q.next()) few << q.value("VKEY").toString().trimmed();
    few.sort();
    QCOMPARE(few, (QStringList{"375.211(a)               1", "375.401(a)               1"}));
}

void TestHHGWorksheet::resetQuestion_data() {
    QTest::addColumn<bool>("claims");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("after");  // question=answer of the item, in key order
    // For shipments, question 62 is the one that resets the rest: answered with violation code
    // "01", it turns questions 2 and 4 of that shipment into "F".
    QTest::newRow("shipment, violation on 62") << false << "62"
                                               << "01" << QStringList{"2=F", "4=F", "62=01"};
    // The plain answer "02" on the same question leaves 2=01 and 4=02 as they were stored.
    QTest::newRow("shipment, plain answer on 62") << false << "62"
                                                  << "02" << QStringList{"2=01", "4=02", "62=02"};
    // A violation alone isn't enough: "01" on question 4 changes only question 4.
    QTest::newRow("shipment, violation on another question")
        << false << "4"
        << "01" << QStringList{"2=01", "4=01", "62=02"};
    // Among the claim questions, number 5 has this role, and question 3 is the one set to "F".
    QTest::newRow("claim, violation on 5") << true << "5"
                                           << "01" << QStringList{"3=F", "5=01"};
}

void TestHHGWorksheet::resetQuestion() {
    QFETCH(bool, claims);
    QFETCH(QString, question);
    QFETCH(QString, code);
    QFETCH(QStringList, after);
    open();
    NAMED(shipmentsChecked, QLineEdit, m_ws, "edNumShipmentsChecked");
    NAMED(claimsChecked, QLineEdit, m_ws, "edNumLossDmgChecked");
    NAMED(summaryName, QLabel, m_ws, "lblSummaryName");
    // Both counts are made non-zero because an expanded panel asks about a count of zero, which is
    // the subject of zeroCheckedAskedOncePerVisit().
    Controls::typeInto(shipmentsChecked, "1");
    Controls::typeInto(claimsChecked, "1");
    command(claims ? "acLossDamageQuestions" : "acShipmentQuestions");
    QCOMPARE(shownPage(), QString(claims ? "tsLossDamageQuestions" : "tsShipmentQuestions"));
    // Claim answers are stored under the shipment the claim belongs to. The only claim belongs to
    // 00002, while the shipment page starts at 00001.
    const QString shipment = claims ? "00002" : "00001";
    // Makes sure the page stands on the expected item before an answer is changed, since the
    // answer is stored for the item shown.
    QCOMPARE(summaryName->text(),
             claims ? QString("Baker household") : QString("Abbott household"));
    THHGWorksheetQuestion* q = panel(claims ? "DBQuestions2" : "DBQuestions1", question);
    QVERIFY(q);
    choose(q, code);
    // The list of keys serves both cases, and HHG_TYPE picks the right part of it: 2, 4 and 62 for
    // shipments, 3 and 5 for claims. Keys sort as text, so 62 comes last.
    const QStringList stored = column(
        "SELECT KEYQUESTION || '=' || ANSWER FROM HHGWKS_ANSWERS WHERE REVKEY = :R AND "
        "KEYSHIPMENT = :S AND HHG_TYPE = :T AND KEYQUESTION IN ('2','4','62','3','5') "
        "ORDER BY KEYQUESTION",
        {{"R", kHhgRev}, {"S", shipment}, {"T", claims ? "L" : "S"}});
    QCOMPARE(stored, after);
    // Other shipments keep their answers.
    QCOMPARE(answerOf("2", "00003"), QString("02"));
}

void TestHHGWorksheet::futureViolationDate() {
    open();
    NAMED(shipmentsChecked, QLineEdit, m_ws, "edNumShipmentsChecked");
    Controls::typeInto(shipmentsChecked, "2");
    command("acShipmentQuestions");
    THHGWorksheetQuestion* q = panel("DBQuestions1", "2");
    // The test needs a question whose stored answer is already a violation; a filled ViolationKey
    // confirms that for question 2.
    QVERIFY(q && !q->ViolationKey.isEmpty());
    auto* date = QuestionPanels::part<TDateField>(q, "ViolDate");
    QVERIFY(date);
    QComboBox* answer = QuestionPanels::answerBox(q);
    // The answer chosen again, the panel tells the worksheet of its change,
    // which checks the date.
    QuestionPanels::typeDate(date, QDate::currentDate().addDays(3));
    // The index doesn't change, so the answer stays the same; choosing it only sets off the check
    // of the date typed before.
    QVERIFY(QuestionPanels::answerRow(q, answer->currentIndex()));
    QCOMPARE(m_warnings, QStringList{"Violation date cannot be in the future."});
    // A refused date isn't left in the field but replaced by today's, so the same choice made
    // again goes through.
    QCOMPARE(date->date(), QDate::currentDate());
    // A date of today passes.
    QVERIFY(QuestionPanels::answerRow(q, answer->currentIndex()));
    // The count still includes the first warning; remaining at 1 shows that the second choice
    // raised none.
    QCOMPARE(m_warnings.size(), 1);
}

void TestHHGWorksheet::zeroCheckedAskedOncePerVisit() {
    open();
    NAMED(keepExpanded, QCheckBox, m_ws, "CheckBox1");
    NAMED(shipmentQuestions, TDBQuestions, m_ws, "DBQuestions1");
    NAMED(shipmentsChecked, QLineEdit, m_ws, "edNumShipmentsChecked");
    command("acShipmentQuestions");
    THHGWorksheetQuestion* q = panel(shipmentQuestions, "4");
    QVERIFY(q);
    // A collapsed panel (plain answer) does not ask.
    choose(q, "02");
    // The question depends on the panel being expanded, so this state is checked along with the
    // silence.
    QVERIFY(!q->Expanded());
    QVERIFY(m_asked.isEmpty());
    // An expanded one asks once per visit of the page.
    choose(q, "01");
    QVERIFY(q->Expanded());
    // The plain answer collapses the panel. With the check box ticked afterwards it opens again,
    // and the next "01" would ask a second time if the visit weren't remembered. Hence exactly one
    // entry is expected.
    choose(q, "02");
    Controls::check(keepExpanded, true);  // the answers are shown again
    choose(q, "01");
    QCOMPARE(m_asked,
             QStringList{"Number of Shipments Checked is Zero.\r\nChange the number checked?"});
    // Running the command again counts as a new visit, even though the page is already shown. The
    // panel is looked up afresh rather than carrying the old pointer across the command.
    command("acShipmentQuestions");
    q = panel(shipmentQuestions, "4");
    choose(q, "02");
    // The check box is still ticked, so the panel stays open even for the plain answer "02" and
    // asks once more: one from the first visit plus one from this.
    QCOMPARE(m_asked.size(), 2);
    // OK shows the shipments page; a number checked stops the question.
    m_ws->AskOkCancel = [this](const QString& s) {
        m_asked << s;
        return true;
    };
    command("acShipmentQuestions");
    choose(panel(shipmentQuestions, "4"), "01");
    // This is the third question. Answering OK leads to the page where the number is entered,
    // whereas Cancel left the user on the questions.
    QCOMPARE(shownPage(), QString("tsShipments"));
    Controls::typeInto(shipmentsChecked, "3");
    command("acShipmentQuestions");
    choose(panel(shipmentQuestions, "4"), "02");
    // With 3 shipments checked there is nothing to ask, so the total stays at three although this
    // is a new visit.
    QCOMPARE(m_asked.size(), 3);
}

void TestHHGWorksheet::categoryFilter_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("shown");
    // The keys are sorted as text, which puts "6" before "62".
    QTest::newRow("All") << "All" << QStringList{"2", "4", "6", "62"};
    QTest::newRow("Estimate") << "Estimate" << QStringList{"2"};
    QTest::newRow("Order for Service") << "Order for Service" << QStringList{"4"};
    QTest::newRow("Bill of Lading") << "Bill of Lading" << QStringList{"62"};
    QTest::newRow("Transport and Delivery") << "Transport and Delivery" << QStringList{"6"};
}

void TestHHGWorksheet::categoryFilter() {
    QFETCH(QString, caption);
    QFETCH(QStringList, shown);
    open();
    NAMED(categories, QMenu, m_ws, "pmCategories");
    NAMED(categoryButton, QToolButton, m_ws, "tbCategory");
    NAMED(shipmentQuestions, TDBQuestions, m_ws, "DBQuestions1");
    command("acShipmentQuestions");
    for (QAction* a : categories->actions())
        if (a->text() == caption)
            a->trigger();
    // The button takes over the chosen caption. If no menu entry had this text, nothing would be
    // triggered and this comparison would catch it for captions other than the initial one.
    QCOMPARE(categoryButton->text(), caption);
    QStringList visible;
    // isHidden() tells whether the panel itself was hidden. isVisible() would also depend on its
    // parents being shown, and so wouldn't measure the filter alone.
    for (auto* p : shipmentQuestions->findChildren<THHGWorksheetQuestion*>())
        if (!p->isHidden())
            visible << p->KeyQuestion;
    visible.sort();
    QCOMPARE(visible, shown);
}

void TestHHGWorksheet::closeStoresCounts_data() {
    QTest::addColumn<QString>("rev");
    QTest::addColumn<QString>("shipments");
    QTest::addColumn<QString>("claims");
    QTest::addColumn<QVariantList>("stored");
    QTest::newRow("numbers") << kHhgRev << "4"
                             << "1" << QVariantList{4, 1};
    // An empty field and a text such as "x1" are both stored as 0 rather than NULL, and closing
    // goes on without a warning.
    QTest::newRow("empty and not a number") << kHhgRev << ""
                                            << "x1" << QVariantList{0, 0};
    QTest::newRow("safety audit: stored, not synchronised") << kHhgAudit << "2"
                                                            << "0" << QVariantList{2, 0};
}

void TestHHGWorksheet::closeStoresCounts() {
    QFETCH(QString, rev);
    QFETCH(QString, shipments);
    QFETCH(QString, claims);
    QFETCH(QVariantList, stored);
    const bool audit = rev == kHhgAudit;
    // The second visit closes over data that the first has already stored. It must update that
    // row, so one row is expected further down and not two.
    for (int visit = 0; visit < 2; ++visit) {
        open(rev);
        // Set after open(), because it belongs to the window just created. It decides whether
        // closing also writes violations, which the two branches at the end tell apart.
        m_ws->SyncEnabled = !audit;
        // Put in directly: "x1" is what the edit would not let a user type,
        // the close stores 0 for anything but a number.
        NAMED(shipmentsChecked, QLineEdit, m_ws, "edNumShipmentsChecked");
        NAMED(claimsChecked, QLineEdit, m_ws, "edNumLossDmgChecked");
        shipmentsChecked->setText(shipments);
        claimsChecked->setText(claims);
        m_ws->close();
        QVERIFY(m_warnings.isEmpty());
    }
    const auto rows = db().rows(
        "SELECT HHG_SHIPMENT_CHKD, HHG_LOSSDMG_CLAIM_CHKD FROM COMPANY_WKS_DATA WHERE REVKEY = :R",
        {{"R", rev}});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first(), stored);
    // The window shows what it stored.
    open(rev);
    NAMED(shownChecked, QLineEdit, m_ws, "edNumShipmentsChecked");
    QCOMPARE(shownChecked->text(), stored.value(0).toString());
    // Counted before the branches because both need it: the audit, closed without synchronising,
    // must have none, and the other review must have some.
    const int violations =
        db().value("SELECT COUNT(*) FROM VIOLDATA WHERE REVKEY = :R", {{"R", rev}}).toInt();
    const QString sb =
        db().value("SELECT S_B FROM REVIEW WHERE REVKEY = :R", {{"R", rev}}).toString();
    // Without synchronising, S_B keeps the value "C"; with it, the closing leaves "I".
    if (audit) {
        QCOMPARE(violations, 0);
        QCOMPARE(sb, QString("C"));
    } else {
        QVERIFY(violations > 0);
        QCOMPARE(sb, QString("I"));
        // The shipment violation of question 2 counts against the shipments checked.
        QCOMPARE(db().value("SELECT VIOLCHKD FROM VIOLDATA WHERE REVKEY = :R AND VKEY = :V",
                            {{"R", rev}, {"V", "375.401(a)               1"}})
                     .toInt(),
                 stored.value(0).toInt());
    }
}

void TestHHGWorksheet::shipmentWithClaimIsNotDeleted() {
    open();
    NAMED(list, TbaseRavloBrowse, m_ws, "brwHHGShipments");
    QStringList told;
    // Records the text and agrees to everything, so a shipment that survives was kept by the
    // worksheet's own rule and not by a declined prompt.
    list->AskUser = [&told](const QString& s, bool) {
        told << s;
        return true;
    };
    Dataset* ds = list->BrowseDataset();
    // Empties the selection first, so that the delete command acts on the wanted row alone. The
    // dataset counts records from 1 and the grid counts rows from 0, hence recNo() - 1.
    auto select = [&](const QString& key) {
        list->BrowseGrid->unselectAll();
        QVERIFY(ds->locate("KEYSHIPMENT", key));
        list->BrowseGrid->selectRowNumber(ds->recNo() - 1);
    };
    select("00002");
    list->acDelete->trigger();
    // The claim blocks the deletion, and the message names both the shipment and the claim, so the
    // user knows what to delete first.
    QCOMPARE(told, QStringList{"The shipment \"Baker household\" cannot be deleted: the loss and "
                               "damage claim \"CL-77\" belongs to it. Delete the claim first."});
    select("00003");
    list->acDelete->trigger();
    QCOMPARE(column("SELECT KEYSHIPMENT FROM HHGWKS_SHIPMENT_DATA WHERE REVKEY = :R ORDER BY 1",
                    {{"R", kHhgRev}}),
             (QStringList{"00001", "00002"}));
    // Its answers go at the next clean-up.
    QCOMPARE(answerOf("2", "00003"), QString("02"));
    // Opening the question page runs the clean-up. The answer of the deleted shipment is still
    // there before it and gone after it.
    command("acShipmentQuestions");
    QCOMPARE(answerOf("2", "00003"), QString());
}

void TestHHGWorksheet::shipmentDialogValidation_data() {
    QTest::addColumn<QStringList>("filled");  // fields given before OK
    QTest::addColumn<QString>("message");     // empty: saved
    // The fields stand in the order in which the dialog checks them. mid(0, n) fills the first n,
    // so the message must name the next one: with name and number given, the date is missing.
    const QStringList all{"SHIPMENTNAME", "SHIPMENTNUMBER", "SHIPMENTDATE", "FROMLOCATION",
                          "TOLOCATION"};
    QTest::newRow("nothing") << QStringList{} << "Shipment name is required.";
    QTest::newRow("name") << all.mid(0, 1) << "Shipment number is required.";
    QTest::newRow("number") << all.mid(0, 2) << "Shipment date is required.";
    QTest::newRow("date") << all.mid(0, 3) << "From location is required.";
    QTest::newRow("from") << all.mid(0, 4) << "To location is required.";
    QTest::newRow("all; employee and estimate may stay empty") << all << "";
}

void TestHHGWorksheet::shipmentDialogValidation() {
    QFETCH(QStringList, filled);
    QFETCH(QString, message);
    TdmHHGWks dm(nullptr, &db(), kHhgRev);
    auto* dlg = new TdlgShipment(nullptr);
    QStringList told;
    dlg->Inform = [&told](const QString& s) { told << s; };
    // The record is prepared before the dialog is shown. In add mode this already appends a row
    // with its new key.
    dlg->PrepareRecord(dm.tbShipments, TbaseRavloDialog::dmAdd, &dm);
    dlg->show();
    // The highest stored key is 00003, so the new record gets 00004 before OK is pressed.
    QCOMPARE(dm.tbShipments->value("KEYSHIPMENT").toString(), QString("00004"));
    for (const QString& f : filled)
        dm.tbShipments->setValue(f, f == "SHIPMENTDATE"
                                        ? QVariant(QDateTime(QDate(2025, 9, 1), QTime()))
                                        : QVariant("x"));
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    // A single message is expected even when several fields are empty, as checking stops at the
    // first.
    QCOMPARE(told, message.isEmpty() ? QStringList{} : QStringList{message});
    const int stored =
        db().value("SELECT COUNT(*) FROM HHGWKS_SHIPMENT_DATA WHERE REVKEY = :R", {{"R", kHhgRev}})
            .toInt();
    // The review starts with 3 shipments. A saved record makes it 4, and a refused one must leave
    // nothing behind.
    QCOMPARE(stored, message.isEmpty() ? 4 : 3);
    // After a refusal the dialog is still open with its record in edit, so it is cancelled to
    // close it.
    if (!message.isEmpty())
        Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    // Pending deletions are carried out here because dm is a local variable: a dialog working on
    // its datasets must be gone before the function ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestHHGWorksheet::claimDialog() {
    TdmHHGWks dm(nullptr, &db(), kHhgRev);
    // "Select Shipment" offers the shipments without a claim.
    QStringList offered;
    for (dm.qyShipments_Lookup->first(); !dm.qyShipments_Lookup->eof();
         dm.qyShipments_Lookup->next())
        offered << dm.qyShipments_Lookup->value("KEYSHIPMENT").toString();
    QCOMPARE(offered, (QStringList{"00001", "00003"}));
    auto* dlg = new TdlgLossDamage(nullptr);
    QStringList told;
    dlg->Inform = [&told](const QString& s) { told << s; };
    // Takes the place of the selection window and returns the last shipment offered, 00003, as a
    // map keyed by field name.
    dlg->PickShipment = [&dm]() {
        QVariantMap row;
        dm.qyShipments_Lookup->last();
        for (const char* f : {"KEYSHIPMENT", "SHIPMENTNAME", "SHIPMENTNUMBER", "SHIPMENTDATE"})
            row.insert(f, dm.qyShipments_Lookup->value(f));
        return row;
    };
    dlg->PrepareRecord(dm.tbLossDamage, TbaseRavloDialog::dmAdd, &dm);
    dlg->show();
    NAMED(select, QPushButton, dlg, "btnSelect");
    NAMED(clear, QPushButton, dlg, "btnClear");
    NAMED(shipmentName, QLineEdit, dlg, "edShipmentName");
    // Pressed before a shipment is chosen, which gives the first of the three expected messages.
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    dm.tbLossDamage->setValue("CLAIMNUMBER", "CL-90");
    Controls::click(select);
    QCOMPARE(shipmentName->text(), QString("Carter household"));
    Controls::click(clear);
    // Clearing has to empty the stored key and not just the name shown; otherwise the next OK
    // would save a claim on a shipment the user had taken out.
    QVERIFY(dm.tbLossDamage->value("KEYSHIPMENT").isNull());
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    Controls::click(select);
    // The shipment is back but the date is still missing, so this OK gives the third message and
    // the one after the date is set saves.
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    dm.tbLossDamage->setValue("CLAIMDATE", QDateTime(QDate(2025, 9, 2), QTime()));
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCOMPARE(told, (QStringList{"Shipment name is required.", "Shipment name is required.",
                                "Claim date is required."}));
    // The new claim is numbered 00002 and points to shipment 00003; the two keys are counted
    // separately.
    QCOMPARE(column("SELECT KEYLOSSDAMAGE || ' ' || KEYSHIPMENT || ' ' || SHIPMENTNAME FROM "
                    "HHGWKS_LOSSDAMAGE_DATA WHERE REVKEY = :R ORDER BY 1",
                    {{"R", kHhgRev}}),
             (QStringList{"00001 00002 Baker household", "00002 00003 Carter household"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The lookup holds the rows it read when opened, so it is closed and opened to run again. Of
    // 00001 and 00003, the latter now has a claim, which leaves one.
    dm.qyShipments_Lookup->close();
    dm.qyShipments_Lookup->open();
    QCOMPARE(dm.qyShipments_Lookup->rowCount(), 1);
}

void TestHHGWorksheet::generalQuestionDialog() {
    TdmHHGWks dm(nullptr, &db(), kHhgRev);
    QVERIFY(dm.tbGeneralQuestions->locate("KEYQUESTION", "1"));
    // Runs one complete edit of the current question and returns the messages it gave. The edits
    // below build on one another, each starting from what the previous one stored, so their order
    // matters.
    auto edit = [&dm](const std::function<void(TdlgHHGGeneralQuestion*)>& work) {
        auto* dlg = new TdlgHHGGeneralQuestion(nullptr);
        QStringList told;
        dlg->Inform = [&told](const QString& s) { told << s; };
        dlg->PrepareRecord(dm.tbGeneralQuestions, TbaseRavloDialog::dmEdit, &dm);
        dlg->show();
        work(dlg);
        // A saved dialog has closed itself. One that is still visible was refused last, and its
        // changes are discarded.
        if (dlg->isVisible())
            Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return told;
    };
    // Reads from the database rather than from the dataset, so it sees only what was really saved.
    // If the row is missing, value(0) gives an empty list and the comparison fails cleanly.
    auto stored = [this]() {
        return db()
            .rows(
                "SELECT ANSWER, KEYSHIPMENT, NUMBERDISCOVERED, NUMBERCHECKED, COMMENTS "
                "FROM HHGWKS_ANSWERS WHERE REVKEY = :R AND KEYQUESTION = '1'",
                {{"R", kHhgRev}})
            .value(0);
    };
    // Untouched, the answer keeps its own shipment (not the list's first row).
    QCOMPARE(edit([](TdlgHHGGeneralQuestion* d) {
                 NAMED(question, QLabel, d, "lblQuestion");
                 NAMED(shipmentInfo, QGroupBox, d, "gbShipmentInfo");
                 QCOMPARE(question->text(), QString("Failing to maintain an arbitration program"));
                 QVERIFY(shipmentInfo->isEnabled());
                 Controls::trigger(d, "acOk", __FILE__, __LINE__);
             }),
             QStringList{});
    QCOMPARE(stored(), (QVariantList{"T", "00003", 1, 3, QVariant()}));
    // Discovered above checked is refused; equal passes.
    QCOMPARE(edit([&dm](TdlgHHGGeneralQuestion* d) {
                 dm.tbGeneralQuestions->setValue("NUMBERDISCOVERED", 4);
                 Controls::trigger(d, "acOk", __FILE__, __LINE__);
                 dm.tbGeneralQuestions->setValue("NUMBERDISCOVERED", 3);
                 dm.tbGeneralQuestions->setValue("SHIPMENTINVIOLATION", 1);
                 Controls::trigger(d, "acOk", __FILE__, __LINE__);
                 dm.tbGeneralQuestions->setValue("SHIPMENTCHECKED", 1);
                 Controls::trigger(d, "acOk", __FILE__, __LINE__);
             }),
             (QStringList{"Number discovered cannot be larger than number checked",
                          "Number of shipments discovered cannot be larger than number of "
                          "shipments checked"}));
    QCOMPARE(stored(), (QVariantList{"T", "00003", 3, 3, QVariant()}));
    // Unticking empties shipment, date, comments and counts and stores "F".
    QCOMPARE(edit([](TdlgHHGGeneralQuestion* d) {
                 NAMED(selected, QCheckBox, d, "cbSelected");
                 NAMED(violations, QGroupBox, d, "gbViolations");
                 Controls::click(selected);
                 QVERIFY(!violations->isEnabled());
                 Controls::trigger(d, "acOk", __FILE__, __LINE__);
             }),
             QStringList{});
    // The emptied fields are stored as NULL, not as 0 or empty text.
    QCOMPARE(stored(), (QVariantList{"F", QVariant(), QVariant(), QVariant(), QVariant()}));
    // Ticked again without a shipment: refused.
    QCOMPARE(edit([](TdlgHHGGeneralQuestion* d) {
                 NAMED(selected, QCheckBox, d, "cbSelected");
                 Controls::click(selected);
                 QVERIFY(selected->isChecked());
                 Controls::trigger(d, "acOk", __FILE__, __LINE__);
             }),
             QStringList{"Shipment name is required."});
}

void TestHHGWorksheet::questionEditor_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("message");  // empty: saved
    QTest::addColumn<QString>("type");
    // The checks run in the order question, category, group, and each row leaves out one more
    // leading requirement than it passes. An empty type means that no question row is stored.
    QTest::newRow("no question") << ""
                                 << "Shipment"
                                 << "Estimate"
                                 << "A question is required."
                                 << "";
    QTest::newRow("no category") << "Q?"
                                 << ""
                                 << ""
                                 << "A category is required."
                                 << "";
    // A group is demanded of shipment questions only; the loss and damage and general rows below
    // are saved without one.
    QTest::newRow("shipment without group") << "Q?"
                                            << "Shipment"
                                            << ""
                                            << "A group is required."
                                            << "";
    QTest::newRow("shipment") << "Q?"
                              << "Shipment"
                              << "Estimate"
                              << ""
                              << "S";
    QTest::newRow("loss and damage") << "Q?"
                                     << "Loss and Damage"
                                     << ""
                                     << ""
                                     << "L";
    QTest::newRow("general") << "Q?"
                             << "General"
                             << ""
                             << ""
                             << "G";
}

void TestHHGWorksheet::questionEditor() {
    QFETCH(QString, question);
    QFETCH(QString, category);
    QFETCH(QString, group);
    QFETCH(QString, message);
    QFETCH(QString, type);
    TdmHHGWks dm(nullptr, &db(), kHhgRev);
    auto* dlg = new TdlgHHGQuestion(nullptr);
    QStringList told;
    // This dialog reports through Warn, whereas the record dialogs above use Inform.
    dlg->Warn = [&told](const QString& s) { told << s; };
    // The answer list is put in before the record is prepared, so it is already there to take over
    // the question's key.
    dlg->EmbedAnswerList(&db());
    dlg->PrepareRecord(dm.qyHHGWks_Questions, TbaseRavloDialog::dmAdd, &dm);
    dlg->show();
    QCOMPARE(dm.qyHHGWks_Questions->value("KEYQUESTION").toString(), QString("63"));
    // An answer added now belongs to the question being added.
    auto* answerList = dlg->findChild<TbaseRavloBrowse*>();
    QVERIFY(answerList);
    auto* answers = qobject_cast<TdmHHGWks*>(answerList->BrowseDataModule);
    QVERIFY(answers);
    // The question isn't stored yet, so its key has to be handed to the embedded list; without it,
    // new answers would have no question to belong to.
    QCOMPARE(answers->CurrentQuestionKey, QString("63"));
    answers->qyHHGWks_AnswerList->append();
    QCOMPARE(answers->qyHHGWks_AnswerList->value("KEYQUESTION").toString(), QString("63"));
    // Codes start at "01" for each question, while the answer-list key runs on across all
    // questions and has reached 013.
    QCOMPARE(answers->qyHHGWks_AnswerList->value("ANSWERCODE").toString(), QString("01"));
    QCOMPARE(answers->qyHHGWks_AnswerList->value("KEYANSWERLIST").toString(), QString("013"));
    // The trial row is dropped so that it isn't saved together with the question.
    answers->qyHHGWks_AnswerList->cancel();
    dm.qyHHGWks_Questions->setValue("QUESTION", question);
    dm.qyHHGWks_Questions->setValue("CATEGORY", category);
    dm.qyHHGWks_Questions->setValue("GROUPS", group);
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCOMPARE(told, message.isEmpty() ? QStringList{} : QStringList{message});
    // A missing row reads as an empty text, so the same comparison covers both the refused and the
    // saved cases.
    QCOMPARE(
        db().value("SELECT HHG_TYPE FROM HHGWKS_QUESTIONS WHERE KEYQUESTION = '63'").toString(),
        type);
    if (!message.isEmpty())
        Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An existing question shows its own answers under "Valid Answers ".
void TestHHGWorksheet::questionEditorListsValidAnswers() {
    TdmHHGWks dm(nullptr, &db(), kHhgRev);
    // The dialog edits the row the dataset stands on, so it is positioned before PrepareRecord().
    QVERIFY(dm.qyHHGWks_Questions->locate("KEYQUESTION", "62"));
    const QStringList stored = column(
        "SELECT ANSWERDESCRIPTION FROM HHGWKS_ANSWERLIST WHERE KEYQUESTION = '62' "
        "ORDER BY ANSWERDESCRIPTION");
    // With no stored answers, two empty lists would compare equal and the test would prove
    // nothing.
    QVERIFY(!stored.isEmpty());
    auto* dlg = new TdlgHHGQuestion(nullptr);
    dlg->EmbedAnswerList(&db());
    dlg->PrepareRecord(dm.qyHHGWks_Questions, TbaseRavloDialog::dmEdit, &dm);
    dlg->show();
    auto* answerList = dlg->findChild<TbaseRavloBrowse*>();
    QVERIFY(answerList);
    Dataset* answers = answerList->BrowseDataset();
    QStringList shown;
    for (answers->first(); !answers->eof(); answers->next())
        shown << answers->value("ANSWERDESCRIPTION").toString();
    // Sorted to match the ORDER BY of the query above, as the order used by the list is not what
    // is tested.
    shown.sort();
    QCOMPARE(shown, stored);
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestHHGWorksheet::gallery() {
    // Registration has to come first, as it is what makes the worksheet known as a review target.
    RegisterWorksheetsFolder();
    QVERIFY(ReviewHooks::hasReviewTarget("TfrmHHGWorksheet"));
    Gallery::row("TfrmHHGWorksheet", "Household Goods Worksheet", [this]() -> QWidget* {
        open();
        command("acShipmentQuestions");
        if (m_ws->subWindow())
            m_ws->subWindow()->resize(1150, 720);
        return m_ws;
    });
    // A check that fails inside Gallery::row() or its callback returns only from there, so the
    // failure is looked up here before going on with a window that may be unusable.
    if (QTest::currentTestFailed())
        return;
    // Reports stay off until they are registered.
    NAMED(generalReport, QAction, m_ws, "acRptGeneral");
    QVERIFY(!generalReport->isEnabled());
    // Each dataset is placed on the record its dialog will show, because the dialogs edit the
    // current row.
    TdmHHGWks dm(nullptr, &db(), kHhgRev);
    QVERIFY(dm.tbShipments->locate("KEYSHIPMENT", "00001"));
    QVERIFY(dm.tbLossDamage->locate("KEYLOSSDAMAGE", "00001"));
    QVERIFY(dm.tbGeneralQuestions->locate("KEYQUESTION", "1"));
    QVERIFY(dm.qyHHGWks_Questions->locate("KEYQUESTION", "62"));
    // The parameter is set before opening, so that the list holds the answers of question 62
    // alone.
    dm.qyHHGWks_AnswerList->setParam("KeyQuestion", "62");
    dm.qyHHGWks_AnswerList->open();
    // One dialog of the gallery. make is a factory, so a dialog is built only when its turn comes;
    // ds supplies the record to edit and must already stand on it.
    struct Row {
        const char* cls;
        const char* caption;
        std::function<TbaseRavloDialog*()> make;
        Dataset* ds;
    };
    const QList<Row> rows{
        {"TdlgShipment", "Edit Shipment record", [] { return new TdlgShipment(nullptr); },
         dm.tbShipments},
        {"TdlgLossDamage", "Edit Loss & Damage record", [] { return new TdlgLossDamage(nullptr); },
         dm.tbLossDamage},
        {"TdlgHHGGeneralQuestion", "Edit Household Goods General Question  record",
         [] { return new TdlgHHGGeneralQuestion(nullptr); }, dm.tbGeneralQuestions},
        {"TdlgHHGQuestion", "Edit Household Goods Question record",
         [this] {
             auto* d = new TdlgHHGQuestion(nullptr);
             d->EmbedAnswerList(&db());
             return d;
         },
         dm.qyHHGWks_Questions},
        {"TdlgHHGQuestionAnswer", "Edit Household Goods Questions Answer record",
         [] { return new TdlgHHGQuestionAnswer(nullptr); }, dm.qyHHGWks_AnswerList},
    };
    for (const Row& r : rows) {
        Gallery::row(r.cls, r.caption, [&]() -> QWidget* {
            TbaseRavloDialog* dlg = r.make();
            dlg->PrepareRecord(r.ds, TbaseRavloDialog::dmEdit, &dm);
            return dlg;
        });
        if (QTest::currentTestFailed())
            return;
        // PrepareRecord() put the dataset into edit mode; cancelling ends that without saving
        // before the next dialog uses the same data module.
        r.ds->cancel();
    }
    // The shipments list (TbrwHHGShipments) on its own page.
    command("acShipments");
    // Uses the worksheet opened for the first gallery row, which must therefore still be open
    // here.
    Gallery::check(m_ws, "TbrwHHGShipments", "Household Goods Worksheet");
}

// Supplies main() with an application object fit for widgets. Because the Q_OBJECT class is
// declared in a .cpp file, its moc file is included below it.
QTEST_MAIN(TestHHGWorksheet)
#include "tst_hhgworksheet.moc"
