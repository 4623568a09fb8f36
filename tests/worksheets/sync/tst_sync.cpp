#include <QTest>

#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include "Controls.h"
#include "DqAnswers.h"
#include "Gallery.h"
#include "ReviewFixture.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/MemTable.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/SafeFile.h"
#include "platform/ui/DbGrid.h"
#include "review/partb/TfrmPartB.h"
#include "worksheets/sync/SyncDecision.h"
#include "worksheets/sync/TSyncForm.h"
#include "worksheets/sync/TdlgConfirmSync.h"

namespace {

const QString kSyncRev = QStringLiteral("ZZ0000-03401");
const QString kAudit = QStringLiteral("ZZ0000-03402");
const QString kRandom = QStringLiteral("382.305                  1");   // drug question 12
const QString kProgram = QStringLiteral("382.115(a)               1");  // drug question 1

// A worksheet whose rules are rows the test gives; its counting rules are
// reachable for the tests.
class ProbeWorksheet : public TSyncForm {
public:
    explicit ProbeWorksheet(Database* db) : TSyncForm(nullptr, false, false, db) {
        rules.addField("VKEY", ColumnType::Text, 26);
        rules.addField("WORKSHEETTABLE", ColumnType::Text, 31);
        rules.addField("WORKSHEETFIELDNAME", ColumnType::Text, 31);
        rules.addField("WORKSHEETFIELDVALUE", ColumnType::Text, 20);
        rules.addField("VKEYINWORKSHEET", ColumnType::Text, 1);
        rules.addField("COUNTTABLENAME", ColumnType::Text, 31);
        rules.addField("COUNTVIOLDSCFLD", ColumnType::Text, 31);
        rules.addField("COUNTVIOLCHKFLD", ColumnType::Text, 31);
        LogRuleError = [this](const QString& s) { logged << s; };
        ShowError = [this](const QString& s) { shown << s; };
        ConfirmSync = false;
    }
    // VKEY, table, field name, field value, VKEYINWORKSHEET, count table, columns.
    void install(const QList<QVariantList>& rows) {
        rules.close();
        rules.emptyTable();
        rules.loadRows(rows);
        rules.open();
        SetRuleQuery(&rules);
    }
    SyncCounts counts(const QVariantList& row) {
        install({row});
        TSyncObject& r = *SyncObjects().front();
        ComputeNewCounts(r);
        return r.fresh();
    }
    // The same rule's counts as a synchronisation makes them, reading the
    // review once for all its rules.
    SyncCounts countsInOneRead(const QVariantList& row) {
        install({row});
        counted.reset();
        SyncViolations();
        return counted.value_or(SyncCounts{});
    }
    // A count read with the rules, and the same count read alone.
    std::optional<QString> countedWithRules(const TableCount& c) const {
        return CountedWithRules(QStringLiteral("DRDATA"), c);
    }
    QString countedAlone(const TableCount& c) {
        return CountValue(c.sql(QStringLiteral("HRS")),
                          QStringLiteral("from DRDATA where REVKEY = :R"),
                          {{QStringLiteral("R"), CurrentRevKey}});
    }
    MemTable rules;
    QStringList logged, shown;
    std::optional<SyncCounts> counted;
    // Counts of its own over DRDATA, read grouped by HRS when groupByHours.
    QList<TableCount> own;
    bool groupByHours = false;

protected:
    void ComputeNewCounts(TSyncObject& rule) override {
        TSyncForm::ComputeNewCounts(rule);
        counted = rule.fresh();
    }
    QList<TableCount> CountTableExpressions(const QString& table) override {
        return table == QLatin1String("DRDATA") ? own : QList<TableCount>{};
    }
    QString CountTableGroup(const QString& table) const override {
        return groupByHours && table == QLatin1String("DRDATA") ? QStringLiteral("HRS") : QString();
    }
};

QVariantList drugRule(const QString& key) {
    return {key, "DRUGWKS_VIOLATIONS", QVariant(), QVariant(),
            "T", QVariant(),           QVariant(), QVariant()};
}

}  // namespace

class TestSync : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void decision_data();
    void decision();
    void actions_data();
    void actions();
    void writesReachTheKeysRows_data();
    void writesReachTheKeysRows();
    void emptyKeyIsSkipped_data();
    void emptyKeyIsSkipped();
    void closing_data();
    void closing();
    void drugFindings_data();
    void drugFindings();
    void questionnaireCounts();
    void householdGoodsTypes_data();
    void householdGoodsTypes();
    void householdGoodsShownKeys_data();
    void householdGoodsShownKeys();
    void hazmatCategories();
    void accidentCondition_data();
    void accidentCondition();
    void qualificationCounts_data();
    void qualificationCounts();
    void catalogueTexts();
    void unknownNamesAreSkipped();
    void templatesGiveStoredCounts();
    void storedCountsOfRulesSharingATable();
    void groupedCountsAreTheStatementsCounts_data();
    void groupedCountsAreTheStatementsCounts();
    void failingCountChangesNothing();
    void failingWriteChangesNothing();
    void severalActionsWrittenTogether();
    void partBTicksWhatASyncWrote();
    void gallery();
    void ruleLogEntryWholeOrNotAtAll();

private:
    Database& db() { return m_dm->dbRavloData(); }
    QVariantList viol(const QString& key, const QString& rev = kSyncRev);
    QString statusB(const QString& rev = kSyncRev);
    void answerDrug(int question, const QVariantList& counts);
    // Runs after the next modal dialog opens: unticks the rows given and
    // presses the button.
    void answerDialog(const QList<int>& untick, bool ok);

    std::unique_ptr<ReviewFixture> m_fx;
    std::unique_ptr<TdmRavloFrm> m_dm;
    std::unique_ptr<ProbeWorksheet> m_ws;
    QStringList m_dialogRows;
};

void TestSync::init() {
    m_fx = std::make_unique<ReviewFixture>();
    ProgramFolder::setPath(m_fx->folder());
    m_dm = std::make_unique<TdmRavloFrm>();
    m_dm->ShowScriptUi = false;
    m_dm->OpenDatabase(m_fx->folder());
    dmRavloFrm = m_dm.get();
    AppDatabase = &m_dm->dbRavloData();
    CurrentRevKey = kSyncRev;
    m_ws = std::make_unique<ProbeWorksheet>(&db());
}

void TestSync::cleanup() {
    m_ws.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dmRavloFrm = nullptr;
    AppDatabase = nullptr;
    m_dm.reset();
    m_fx.reset();
    CurrentRevKey.clear();
}

QVariantList TestSync::viol(const QString& key, const QString& rev) {
    const auto rows = db().rows(
        "SELECT VIOLDSCV, VIOLCHKD, DRVHINVIOL, DRVHCHKD, SECTION1_F, DESCRIPTN, FEDSTATE, SOURCE "
        "FROM VIOLDATA WHERE REVKEY = :R AND VKEY = :V",
        {{"R", rev}, {"V", key}});
    return rows.isEmpty() ? QVariantList() : rows.first();
}

QString TestSync::statusB(const QString& rev) {
    return db().value("SELECT S_B FROM REVIEW WHERE REVKEY = :R", {{"R", rev}}).toString();
}

void TestSync::answerDrug(int question, const QVariantList& counts) {
    db().execute(
        "UPDATE OR INSERT INTO DRUGWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER, NUMBERDISCOVERED, "
        "NUMBERCHECKED, DRIVERSINVIOLATION, DRIVERSCHECKED) VALUES (:R, :Q, 'T', :A, :B, :C, :D) "
        "MATCHING (REVKEY, KEYQUESTION)",
        {{"R", kSyncRev},
         {"Q", question},
         {"A", counts[0]},
         {"B", counts[1]},
         {"C", counts[2]},
         {"D", counts[3]}});
}

void TestSync::answerDialog(const QList<int>& untick, bool ok) {
    QTimer::singleShot(0, this, [this, untick, ok] {
        TdlgConfirmSync* dlg = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((dlg = qobject_cast<TdlgConfirmSync*>(w)) && dlg->isVisible())
                break;
        QVERIFY(dlg);
        NAMED(rows, QTreeWidget, dlg, "lvSync");
        NAMED(okButton, QPushButton, dlg, "btnOk");
        NAMED(cancelButton, QPushButton, dlg, "btnCancel");
        m_dialogRows.clear();
        for (int i = 0; i < rows->topLevelItemCount(); ++i)
            m_dialogRows << rows->topLevelItem(i)->text(0);
        // A row is unticked as a user does: made current, Space.
        for (int i : untick) {
            rows->setCurrentItem(rows->topLevelItem(i));
            QTest::keyClick(rows, Qt::Key_Space);
            QCOMPARE(rows->topLevelItem(i)->checkState(0), Qt::Unchecked);
        }
        QTest::mouseClick(ok ? okButton : cancelButton, Qt::LeftButton);
    });
}

// --- The decision -------------------------------------------------------------

void TestSync::decision_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("has");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("fresh");
    QTest::addColumn<int>("action");
    const QStringList same{"1", "2", "1", "2"};
    QTest::newRow("neither") << false << false << same << same << int(saNone);
    QTest::newRow("only VIOLDATA: delete") << true << false << same << same << int(saDelete);
    QTest::newRow("only worksheet: insert") << false << true << same << same << int(saInsert);
    QTest::newRow("both, equal") << true << true << same << same << int(saNone);
    QTest::newRow("both, one differs")
        << true << true << same << QStringList{"1", "3", "1", "2"} << int(saUpdate);
    QTest::newRow("null sum against 0 differs") << true << true << QStringList{"", "0", "0", "0"}
                                                << QStringList{"0", "0", "0", "0"} << int(saUpdate);
    QTest::newRow("no counting rule: nothing")
        << true << false << same << QStringList{"", "", "", ""} << int(saNone);
    QTest::newRow("no counting rule, insert side")
        << false << true << same << QStringList{"", "", "", ""} << int(saNone);
}

void TestSync::decision() {
    QFETCH(bool, exists);
    QFETCH(bool, has);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, fresh);
    QFETCH(int, action);
    const SyncCounts s{stored[0], stored[1], stored[2], stored[3]};
    const SyncCounts f{fresh[0], fresh[1], fresh[2], fresh[3]};
    QCOMPARE(int(DecideSyncAction(exists, has, s, f)), action);
}

// --- Actions against the database ----------------------------------------------

void TestSync::actions_data() {
    QTest::addColumn<QVariantList>("answer");     // counts of question 12, empty: no answer
    QTest::addColumn<QVariantList>("violation");  // stored VIOLDATA counts, empty: no row
    QTest::addColumn<QVariantList>("expected");   // VIOLDATA counts after, empty: no row
    QTest::addColumn<QString>("statusB");
    // Beside rules of four other keys: a worksheet of a few rules looks up
    // its keys' VIOLDATA rows one by one, one of more rules reads them all.
    QTest::addColumn<bool>("amongOthers");
    const QVariantList none;
    for (const bool others : {false, true}) {
        const auto row = [others](const char* tag) {
            return &QTest::newRow(
                others ? qPrintable(QStringLiteral("%1, among five rules").arg(QLatin1String(tag)))
                       : tag);
        };
        *row("insert") << QVariantList{2, 5, 1, 3} << none << QVariantList{2, 5, 1, 3} << "I"
                       << others;
        *row("update") << QVariantList{2, 5, 1, 3} << QVariantList{1, 1, 1, 1}
                       << QVariantList{2, 5, 1, 3} << "I" << others;
        // Rules without count columns have the stored counts "0": only
        // all-zero new counts leave the row alone.
        *row("zero counts stay") << QVariantList{0, 0, 0, 0} << QVariantList{7, 7, 7, 7}
                                 << QVariantList{7, 7, 7, 7} << "C" << others;
        // Whatever the stored counts say, a row that holds the new counts
        // already is not written again, and Part B keeps its status.
        *row("row holds the new counts already")
            << QVariantList{2, 5, 1, 3} << QVariantList{2, 5, 1, 3} << QVariantList{2, 5, 1, 3}
            << "C" << others;
        *row("delete") << none << QVariantList{1, 1, 1, 1} << none << "I" << others;
        *row("nothing either side") << none << none << none << "C" << others;
    }
}

void TestSync::actions() {
    QFETCH(QVariantList, answer);
    QFETCH(QVariantList, violation);
    QFETCH(QVariantList, expected);
    QFETCH(QString, statusB);
    QFETCH(bool, amongOthers);
    db().execute("DELETE FROM DRUGWKS_ANSWERS WHERE REVKEY = :R", {{"R", kSyncRev}});
    if (!answer.isEmpty())
        answerDrug(12, answer);
    if (!violation.isEmpty())
        db().execute(
            "INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, VIOLDSCV, VIOLCHKD, DRVHINVIOL, "
            "DRVHCHKD) VALUES (:R, 'F', 'XX', :V, :A, :B, :C, :D)",
            {{"R", kSyncRev},
             {"V", kRandom},
             {"A", violation[0]},
             {"B", violation[1]},
             {"C", violation[2]},
             {"D", violation[3]}});
    db().commitRetaining();
    QList<QVariantList> rules{drugRule(kRandom)};
    for (int i = 1; amongOthers && i <= 4; ++i)
        rules << drugRule(QStringLiteral("OTHER %1").arg(i));
    m_ws->install(rules);
    m_ws->SyncViolations();
    const QVariantList row = viol(kRandom);
    QCOMPARE(row.isEmpty(), expected.isEmpty());
    for (int i = 0; i < expected.size(); ++i) QCOMPARE(row[i].toInt(), expected[i].toInt());
    QCOMPARE(this->statusB(), statusB);
    if (!violation.isEmpty() || expected.isEmpty())
        return;
    // A new row is federal, from the federal list, with the catalogue's texts.
    QCOMPARE(row[4].toString(), QString("382.305"));
    QCOMPARE(row[5].toString(), QString("Failing to implement a random testing program."));
    QCOMPARE(row[6].toString(), QString("F"));
    QCOMPARE(row[7].toString(), QString("US"));
}

void TestSync::writesReachTheKeysRows_data() {
    // The key's VIOLDATA rows before ("federal/state source" each, "-" for
    // null), and whether the worksheet still counts the key (an update) or
    // not (a delete): the write reaches every row of the key, however its
    // other unique columns are filled.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("counted");
    const QList<std::pair<const char*, QStringList>> shapes{
        {"one federal row", {"F US"}},
        {"one state row of another source", {"S XX"}},
        {"one row without a source", {"F -"}},
        {"one row without federal or state", {"- US"}},
        {"two rows of the key", {"F US", "S US"}},
    };
    for (const auto& [tag, rows] : shapes) {
        QTest::addRow("%s, updated", tag) << rows << true;
        QTest::addRow("%s, deleted", tag) << rows << false;
    }
}

void TestSync::writesReachTheKeysRows() {
    QFETCH(QStringList, rows);
    QFETCH(bool, counted);
    db().execute("DELETE FROM DRUGWKS_ANSWERS WHERE REVKEY = :R", {{"R", kSyncRev}});
    if (counted)
        answerDrug(12, {2, 5, 1, 3});
    const auto orNull = [](const QString& s) { return s == "-" ? QVariant() : QVariant(s); };
    for (const QString& r : rows)
        db().execute(
            "INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, VIOLDSCV, VIOLCHKD, DRVHINVIOL, "
            "DRVHCHKD) VALUES (:R, :F, :S, :V, 1, 1, 1, 1)",
            {{"R", kSyncRev},
             {"F", orNull(r.section(' ', 0, 0))},
             {"S", orNull(r.section(' ', 1, 1))},
             {"V", kRandom}});
    db().commitRetaining();
    m_ws->install({drugRule(kRandom)});
    m_ws->SyncViolations();
    const auto left = db().rows(
        "SELECT VIOLDSCV, VIOLCHKD, DRVHINVIOL, DRVHCHKD FROM VIOLDATA WHERE REVKEY = :R AND "
        "VKEY = :V",
        {{"R", kSyncRev}, {"V", kRandom}});
    QCOMPARE(left.size(), counted ? rows.size() : 0);
    for (const QVariantList& row : left) QCOMPARE(row, (QVariantList{2, 5, 1, 3}));
    QCOMPARE(statusB(), QStringLiteral("I"));
}

void TestSync::emptyKeyIsSkipped_data() {
    QTest::addColumn<QString>("status");  // S_B before
    QTest::addColumn<bool>("confirm");
    QTest::newRow("status null") << QString() << false;
    QTest::newRow("status complete, confirmed") << "C" << true;
}

void TestSync::emptyKeyIsSkipped() {
    // A rule without a violation key beside one with a key: the keyless rule
    // decides nothing, marks nothing and is not offered; the other still works.
    QFETCH(QString, status);
    QFETCH(bool, confirm);
    db().execute(
        "INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY) VALUES (:R, 'F', 'XX', NULL)",
        {{"R", kSyncRev}});
    db().execute("UPDATE REVIEW SET S_B = :S WHERE REVKEY = :R",
                 {{"S", status.isNull() ? QVariant() : QVariant(status)}, {"R", kSyncRev}});
    db().commitRetaining();
    m_ws->install({drugRule(QString())});
    QCOMPARE(m_ws->logged.size(), 1);
    QVERIFY2(m_ws->logged.first().contains("no violation key"), qPrintable(m_ws->logged.first()));
    m_ws->SyncViolations();
    QCOMPARE(db().value("SELECT COUNT(*) FROM VIOLDATA WHERE REVKEY = :R AND VKEY IS NULL",
                        {{"R", kSyncRev}})
                 .toInt(),
             1);
    QVERIFY(!viol(kProgram).isEmpty());
    QCOMPARE(statusB(), status);
    // Beside a rule that acts, the dialog lists that rule alone.
    answerDrug(12, {1, 2, 1, 2});
    db().commitRetaining();
    m_ws->ConfirmSync = confirm;
    m_ws->install({drugRule(QString()), drugRule(kRandom)});
    if (confirm)
        answerDialog({}, true);
    m_ws->SyncViolations();
    if (confirm)
        QCOMPARE(m_dialogRows, QStringList{"Failing to implement a random testing program"});
    QVERIFY(!viol(kRandom).isEmpty());
    QCOMPARE(db().value("SELECT COUNT(*) FROM VIOLDATA WHERE REVKEY = :R AND VKEY IS NULL",
                        {{"R", kSyncRev}})
                 .toInt(),
             1);
}

// --- Closing: settings, review type, the dialog -----------------------------------

void TestSync::closing_data() {
    QTest::addColumn<QString>("review");
    QTest::addColumn<QString>("ini");  // [Sync] lines
    QTest::addColumn<int>("dialog");   // 0 none, 1 OK, 2 OK all unticked, 3 Cancel
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("reopened");
    QTest::newRow("confirmed") << kSyncRev << "" << 1 << true << true;
    QTest::newRow("confirm off") << kSyncRev << "Confirm=0" << 0 << true << true;
    QTest::newRow("all unticked") << kSyncRev << "" << 2 << false << true;
    QTest::newRow("cancel") << kSyncRev << "" << 3 << false << false;
    QTest::newRow("sync off") << kSyncRev << "Enabled=0" << 0 << false << false;
    QTest::newRow("safety audit") << kAudit << "" << 0 << false << false;
}

void TestSync::closing() {
    QFETCH(QString, review);
    QFETCH(QString, ini);
    QFETCH(int, dialog);
    QFETCH(bool, written);
    QFETCH(bool, reopened);
    {
        IniFile f(ProgramFolder::file("Ravlo.ini"));
        for (const QString& line : ini.split(';', Qt::SkipEmptyParts))
            f.writeString("Sync", line.section('=', 0, 0), line.section('=', 1));
    }
    m_ws.reset();
    CurrentRevKey = review;
    // The audit holds the same findings as the compliance review.
    if (review == kAudit) {
        db().execute(
            "INSERT INTO DRUGWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER, NUMBERDISCOVERED) "
            "VALUES (:R, 12, 'T', 1)",
            {{"R", kAudit}});
        db().execute(
            "INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY) VALUES (:R, 'F', 'US', :V)",
            {{"R", kAudit}, {"V", kProgram}});
        db().commitRetaining();
    }
    auto* ws = new ProbeWorksheet(&db());
    ws->setAttribute(Qt::WA_DeleteOnClose);
    ws->ConfirmSync = IniFile(ProgramFolder::file("Ravlo.ini")).readBool("Sync", "Confirm", true);
    ws->SyncEnabled = review != kAudit &&
                      IniFile(ProgramFolder::file("Ravlo.ini")).readBool("Sync", "Enabled", true);
    {
        // The settings reach a new worksheet as they stand.
        ProbeWorksheet fresh(&db());
        QCOMPARE(fresh.SyncEnabled, !ini.contains("Enabled=0"));
    }
    ws->install({drugRule(kRandom), drugRule(kProgram)});
    int opens = 0;
    m_dm->tblViolData->open();
    m_dm->tblViolData->afterOpen = [&opens](Dataset&) { ++opens; };
    if (dialog)
        answerDialog(dialog == 2 ? QList<int>{0, 1} : QList<int>{}, dialog != 3);
    ws->show();
    ws->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dm->tblViolData->afterOpen = nullptr;
    if (dialog)
        QCOMPARE(m_dialogRows, QStringList({"Failing to implement a random testing program",
                                            "Failing to implement an alcohol and/or controlled "
                                            "substances testing program"}));
    QCOMPARE(!viol(kRandom, review).isEmpty(), written);  // inserted
    QCOMPARE(viol(kProgram, review).isEmpty(), written);  // deleted
    QCOMPARE(statusB(review), QString(written ? "I" : "C"));
    QCOMPARE(opens > 0, reopened);
}

// --- Counting rules --------------------------------------------------------------

void TestSync::drugFindings_data() {
    QTest::addColumn<QString>("finding");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariantMap>("violating");  // columns of the row that counts
    QTest::addColumn<QVariantMap>("clean");      // columns of a row of the same type that does not
    const QVariant d(QDateTime(QDate(2026, 3, 1), QTime()));
    const QVariant later(QDateTime(QDate(2026, 3, 9), QTime()));
    auto flag = [&](const char* name, const char* type) {
        QTest::newRow(name) << name << type << QVariantMap{{name, "T"}} << QVariantMap{{name, "F"}};
    };
    auto missing = [&](const char* name, const char* type) {
        QTest::newRow(name) << name << type << QVariantMap{{name, QVariant()}}
                            << QVariantMap{{name, d}};
    };
    flag("USEDDRIVER", "E");
    QTest::newRow("USEDDRIVER by dates")
        << "USEDDRIVER"
        << "E" << QVariantMap{{"TRIPDATE", d}, {"RESULTDRUG", later}}
        << QVariantMap{{"TRIPDATE", later}, {"RESULTDRUG", d}};
    flag("EXCEPTED", "S");
    missing("RESULTDRUG", "S");
    missing("RESULTALCOHOL", "S");
    QTest::newRow("INVALIDTRAINING")
        << "INVALIDTRAINING"
        << "S" << QVariantMap{{"INVALIDTRAINING", "T"}, {"RESULTDRUG", d}}
        << QVariantMap{
               {"INVALIDTRAINING", "T"}, {"RESULTDRUG", QVariant()}, {"RESULTALCOHOL", QVariant()}};
    flag("NOSAPEVAL", "P");
    flag("BADFOLLOW", "P");
    flag("POSITIVEDRIVER", "P");
    flag("DRIVERNORETURN", "P");
    missing("COLLECTDRUG", "A");
    missing("COLLECTALCOHOL", "A");
    flag("ALCTESTNOTDONE", "A");
    flag("DRUGTESTNOTDONE", "A");
    flag("FAILEDKEEPALCOHOL", "A");
    flag("FAILEDKEEPDRUG", "A");
    QTest::newRow("NOFIELD") << "NOFIELD"
                             << "P" << QVariantMap{} << QVariantMap{};
}

void TestSync::drugFindings() {
    QFETCH(QString, finding);
    QFETCH(QString, type);
    QFETCH(QVariantMap, violating);
    QFETCH(QVariantMap, clean);
    // Records meet no finding but the one the row gives them (findings that
    // share a key count together).
    const QVariant d(QDateTime(QDate(2026, 3, 1), QTime()));
    const QMap<QString, QVariantMap> base{{"E", {{"TRIPDATE", d}, {"RESULTDRUG", d}}},
                                          {"S", {{"RESULTDRUG", d}, {"RESULTALCOHOL", d}}},
                                          {"A", {{"COLLECTDRUG", d}, {"COLLECTALCOHOL", d}}}};
    auto add = [&](const QString& rev, const QString& driver, const QString& type,
                   const QVariantMap& given) {
        QStringList names{"REVKEY", "DRKEY", "VIOLATIONTYPE"}, params{":REVKEY", ":DRKEY", ":TYPE"};
        Params p{{"REVKEY", rev}, {"DRKEY", driver}, {"TYPE", type}};
        QVariantMap cols = base.value(type);
        cols.insert(given);
        for (auto it = cols.begin(); it != cols.end(); ++it) {
            names << it.key();
            params << ":" + it.key();
            p.insert(it.key(), it.value());
        }
        db().execute(QString("INSERT INTO DRUGWKS_DRIVERVIOLATIONS (%1) VALUES (%2)")
                         .arg(names.join(", "), params.join(", ")),
                     p);
    };
    // Driver 00001 has a violating and a clean record, driver 00002 two
    // violating ones: the driver counts count each driver once.
    add(kSyncRev, "00001", type, violating);
    add(kSyncRev, "00001", type, clean);
    add(kSyncRev, "00002", type, violating);
    add(kSyncRev, "00002", type, violating);
    add(kSyncRev, "00003", type == "S" ? "A" : "S", violating);  // another type never counts
    add(kAudit, "00004", type, violating);                       // nor another review
    const QVariantList rule{kProgram, "DRUGWKS_VIOLATIONS",       QVariant(), finding,
                            "T",      "DRUGWKS_DRIVERVIOLATIONS", QVariant(), QVariant()};
    const SyncCounts c = m_ws->counts(rule);
    if (finding == "NOFIELD")
        QCOMPARE(c, (SyncCounts{"4", "4", "2", "2"}));
    else
        QCOMPARE(c, (SyncCounts{"3", "4", "2", "2"}));
    // A synchronisation, which reads the review's records once for all its
    // rules, counts the same.
    QCOMPARE(m_ws->countsInOneRead(rule), c);
    // A value that names no finding has no counting rule.
    QVariantList unknown = rule;
    unknown[3] = finding.toLower();
    QVERIFY(m_ws->counts(unknown).isEmpty());
    QVERIFY(m_ws->countsInOneRead(unknown).isEmpty());
}

void TestSync::questionnaireCounts() {
    answerDrug(1, {3, 9, 2, 4});
    QCOMPARE(m_ws->counts(drugRule(kProgram)), (SyncCounts{"3", "9", "2", "4"}));
    // No answer row: every count is "0".
    QCOMPARE(m_ws->counts(drugRule("382.601(b)               1")),
             (SyncCounts{"0", "0", "0", "0"}));
    // A synchronisation reads the review's answers once for all its rules,
    // and counts the same.
    QCOMPARE(m_ws->countsInOneRead(drugRule(kProgram)), (SyncCounts{"3", "9", "2", "4"}));
    QCOMPARE(m_ws->countsInOneRead(drugRule("382.601(b)               1")),
             (SyncCounts{"0", "0", "0", "0"}));
}

void TestSync::householdGoodsTypes_data() {
    // Keys of the shipped sample: G on general question 1; S only on the
    // answer lists of shipment questions 2 and 4; L only on the answer list of
    // claim question 3; N nowhere.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("questionType");  // a further question row with the key
    QTest::addColumn<bool>("answered");         // and an answer to it
    // Empty: no counting rule; "*": whichever answer the count statement
    // meets first.
    QTest::addColumn<QStringList>("counts");
    const QString g = "375.211(a)               1", s = "375.401(a)               1",
                  l = "370.  5(a)               1", n = "392.  2                  1";
    QTest::newRow("general") << g << "" << false << QStringList{"4", "6", "2", "3"};
    QTest::newRow("general before shipment")
        << g << "S" << false << QStringList{"4", "6", "2", "3"};
    QTest::newRow("general, key on an unanswered question too")
        << g << "G" << false << QStringList{"4", "6", "2", "3"};
    QTest::newRow("general, two answers of the key") << g << "G" << true << QStringList{"*"};
    QTest::newRow("general, key with trailing blanks")
        << g + "  "
        << "" << false << QStringList{"4", "6", "2", "3"};
    QTest::newRow("shipment from its answer")
        << s << "" << false << QStringList{"2", "8", "0", "0"};
    QTest::newRow("claim from its answer") << l << "" << false << QStringList{"1", "5", "0", "0"};
    QTest::newRow("shipment on its question too")
        << s << "S" << false << QStringList{"2", "8", "0", "0"};
    QTest::newRow("the question's type first")
        << s << "L" << false << QStringList{"2", "5", "0", "0"};
    QTest::newRow("no such key") << n << "" << false << QStringList{};
}

void TestSync::householdGoodsTypes() {
    QFETCH(QString, key);
    QFETCH(QString, questionType);
    QFETCH(bool, answered);
    QFETCH(QStringList, counts);
    if (!questionType.isEmpty())
        db().execute(
            "INSERT INTO HHGWKS_QUESTIONS (KEYQUESTION, HHG_TYPE, VKEY) VALUES ('901', :T, :V)",
            {{"T", questionType}, {"V", key}});
    if (answered)
        db().execute(
            "INSERT INTO HHGWKS_ANSWERS (REVKEY, KEYQUESTION, HHG_TYPE, ANSWER, NUMBERDISCOVERED, "
            "NUMBERCHECKED, SHIPMENTINVIOLATION, SHIPMENTCHECKED) VALUES (:R, '901', 'G', 'T', 7, "
            "9, 1, 1)",
            {{"R", kSyncRev}});
    db().execute(
        "INSERT INTO HHGWKS_ANSWERS (REVKEY, KEYQUESTION, HHG_TYPE, ANSWER, NUMBERDISCOVERED, "
        "NUMBERCHECKED, "
        "SHIPMENTINVIOLATION, SHIPMENTCHECKED) VALUES (:R, '1', 'G', 'T', 4, 6, 2, 3)",
        {{"R", kSyncRev}});
    // Shipment answers "No" (code 01 of question 2 carries key S) twice.
    for (const char* ship : {"00001", "00002"})
        db().execute(
            "INSERT INTO HHGWKS_ANSWERS (REVKEY, KEYQUESTION, HHG_TYPE, ANSWER, KEYSHIPMENT) "
            "VALUES (:R, '2', 'S', '01', :S)",
            {{"R", kSyncRev}, {"S", ship}});
    db().execute(
        "INSERT INTO HHGWKS_ANSWERS (REVKEY, KEYQUESTION, HHG_TYPE, ANSWER, KEYLOSSDAMAGE) "
        "VALUES (:R, '3', 'L', '01', '00001')",
        {{"R", kSyncRev}});
    db().execute("INSERT INTO HHGWKS_SHIPMENT_DATA (REVKEY, KEYSHIPMENT) VALUES (:R, '00001')",
                 {{"R", kSyncRev}});
    db().execute("INSERT INTO HHGWKS_LOSSDAMAGE_DATA (REVKEY, KEYLOSSDAMAGE) VALUES (:R, '00001')",
                 {{"R", kSyncRev}});
    db().execute(
        "INSERT INTO COMPANY_WKS_DATA (REVKEY, HHG_SHIPMENT_CHKD, HHG_LOSSDMG_CLAIM_CHKD) VALUES "
        "(:R, 8, 5)",
        {{"R", kSyncRev}});
    const SyncCounts c = m_ws->counts({key, "HHGWKS_VIOLATIONS", QVariant(), QVariant(), "T",
                                       QVariant(), QVariant(), QVariant()});
    if (counts.isEmpty())
        QVERIFY(c.isEmpty());
    else if (counts != QStringList{"*"})
        QCOMPARE(c, (SyncCounts{counts[0], counts[1], counts[2], counts[3]}));
    // A synchronisation reads the types and answers once for all its rules:
    // the violation it writes holds the same counts.
    m_ws->SyncViolations();
    QStringList written;
    for (const QVariant& v : viol(key).mid(0, 4)) written << v.toString();
    const QStringList fresh =
        c.isEmpty() ? QStringList()
                    : QStringList{c.discovered, c.checked, c.driversInViolation, c.driversChecked};
    QCOMPARE(written, fresh);
}

void TestSync::householdGoodsShownKeys_data() {
    // Whether a synchronisation writes a key's violation follows the
    // worksheet's view (HHGWKS_VIOLATIONS), read with the rules' counts.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("written");
    const QString g = "375.211(a)               1", s = "375.401(a)               1";
    QTest::newRow("general question answered yes") << g << "1"
                                                   << "G"
                                                   << "T" << true;
    QTest::newRow("general question answered no") << g << "1"
                                                  << "G"
                                                  << "F" << false;
    QTest::newRow("shipment answer that carries the key") << s << "2"
                                                          << "S"
                                                          << "01" << true;
    QTest::newRow("shipment answer that carries none") << s << "2"
                                                       << "S"
                                                       << "02" << false;
}

void TestSync::householdGoodsShownKeys() {
    QFETCH(QString, key);
    QFETCH(QString, question);
    QFETCH(QString, type);
    QFETCH(QString, answer);
    QFETCH(bool, written);
    db().execute(
        "INSERT INTO HHGWKS_ANSWERS (REVKEY, KEYQUESTION, HHG_TYPE, ANSWER, KEYSHIPMENT, "
        "NUMBERDISCOVERED, NUMBERCHECKED, SHIPMENTINVIOLATION, SHIPMENTCHECKED) VALUES (:R, :Q, "
        ":T, :A, '00001', 1, 2, 1, 2)",
        {{"R", kSyncRev}, {"Q", question}, {"T", type}, {"A", answer}});
    db().execute("INSERT INTO HHGWKS_SHIPMENT_DATA (REVKEY, KEYSHIPMENT) VALUES (:R, '00001')",
                 {{"R", kSyncRev}});
    db().execute("INSERT INTO COMPANY_WKS_DATA (REVKEY, HHG_SHIPMENT_CHKD) VALUES (:R, 3)",
                 {{"R", kSyncRev}});
    // A row of the key stands already: kept while the worksheet shows the
    // key, removed when it does not.
    db().execute(
        "INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, VIOLDSCV) VALUES (:R, 'F', 'US', "
        ":V, 9)",
        {{"R", kSyncRev}, {"V", key}});
    const QVariant shown =
        db().value("select count(*) from HHGWKS_VIOLATIONS where REVKEY = :R and VKEY = :V",
                   {{"R", kSyncRev}, {"V", key}});
    QCOMPARE(shown.toInt() > 0, written);
    m_ws->counts({key, "HHGWKS_VIOLATIONS", QVariant(), QVariant(), "T", QVariant(), QVariant(),
                  QVariant()});
    m_ws->SyncViolations();
    const QVariantList row = viol(key);
    if (written)
        QCOMPARE(row.value(0).toString(), QStringLiteral("1"));  // the fresh count
    else
        QVERIFY(row.isEmpty());
}

void TestSync::hazmatCategories() {
    db().execute("UPDATE HMWKS_QUESTIONS SET CATEGORY = NULL WHERE KEYQUESTION = 1");
    db().execute(
        "INSERT INTO HMWKS_QUESTIONS (KEYQUESTION, CATEGORY, VKEY) VALUES (99, 'Xtra', '392.  2    "
        "              1')");
    db().execute(
        "INSERT INTO COMPANY_WKS_DATA (REVKEY, HM_SHIP_PAPER_CHKD, HM_TRAIN_RCRD_CHKD) VALUES (:R, "
        "12, 7)",
        {{"R", kSyncRev}});
    const QList<QVariantList> answers{{1, "T", 3, 4, 1, 2},
                                      {2, "T", 0, 0, 0, 0},
                                      {3, "T", 0, 0, 0, 0},
                                      {4, "F", 0, 0, 0, 0},
                                      {99, "T", 0, 0, 0, 0}};
    for (const QVariantList& a : answers)
        db().execute(
            "INSERT INTO HMWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER, NUMBERDISCOVERED, "
            "NUMBERCHECKED, "
            "DRIVERSINVIOLATION, DRIVERSCHECKED) VALUES (:R, :Q, :A, :B, :C, :D, :E)",
            {{"R", kSyncRev},
             {"Q", a[0]},
             {"A", a[1]},
             {"B", a[2]},
             {"C", a[3]},
             {"D", a[4]},
             {"E", a[5]}});
    auto rule = [](const QString& key) {
        return QVariantList{key, "HMWKS_VIOLATIONS", QVariant(), QVariant(),
                            "T", QVariant(),         QVariant(), QVariant()};
    };
    QCOMPARE(m_ws->counts(rule("107.608(a)               1")),
             (SyncCounts{"3", "4", "1", "2"}));  // null: G
    QCOMPARE(m_ws->counts(rule("172.704(a)               1")),
             (SyncCounts{"1", "7", "0", "0"}));  // Training
    QCOMPARE(m_ws->counts(rule("172.202(a)(  1)          1")),
             (SyncCounts{"1", "12", "0", "0"}));  // Shipping
    QCOMPARE(m_ws->counts(rule("177.817(e)               1")),
             (SyncCounts{"0", "0", "0", "0"}));                           // answered "F"
    QVERIFY(m_ws->counts(rule("392.  2                  1")).isEmpty());  // unknown category
    // A synchronisation reads the review's answers once for all its rules,
    // and counts the same.
    const QStringList keys{"107.608(a)               1", "172.704(a)               1",
                           "172.202(a)(  1)          1", "177.817(e)               1",
                           "392.  2                  1"};
    for (const QString& key : keys)
        QCOMPARE(m_ws->countsInOneRead(rule(key)), m_ws->counts(rule(key)));
    // The training and shipping counts join the answers with the company row.
    db().execute("DELETE FROM COMPANY_WKS_DATA WHERE REVKEY = :R", {{"R", kSyncRev}});
    QCOMPARE(m_ws->counts(rule("172.704(a)               1")), (SyncCounts{"0", "0", "0", "0"}));
    QCOMPARE(m_ws->counts(rule("107.608(a)               1")),
             (SyncCounts{"3", "4", "1", "2"}));  // the general count does not
    for (const QString& key : keys)
        QCOMPARE(m_ws->countsInOneRead(rule(key)), m_ws->counts(rule(key)));
    QCOMPARE(HmCountCategory(QVariant()), QChar('G'));
    QCOMPARE(HmCountCategory(QString("Missing")), QChar('M'));
}

void TestSync::accidentCondition_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accidents");  // the review has its three accidents
    QTest::addColumn<bool>("company");    // and its COMPANY_WKS_DATA row
    QTest::addColumn<QStringList>("counts");
    const QString sent = "390. 15(b)(  2)          1", recorded = "390. 15(b)(  1)          1",
                  noRegister = "390. 15(b)               1";
    QTest::newRow("not sent to state") << sent << true << true << QStringList{"1", "9"};
    QTest::newRow("not in register") << recorded << true << true << QStringList{"2", "9"};
    QTest::newRow("no register") << noRegister << true << true << QStringList{"3", "9"};
    // Only the exact 26-character key carries a condition.
    QTest::newRow("short form of the key")
        << "390. 15(b)(  1)" << true << true << QStringList{"0", "9"};
    // Every count joins the accidents with the company row.
    QTest::newRow("no accidents") << sent << false << true << QStringList{"0", "0"};
    QTest::newRow("no accidents, no register")
        << noRegister << false << true << QStringList{"0", "0"};
    QTest::newRow("no company row") << recorded << true << false << QStringList{"0", "0"};
    QTest::newRow("no company row, no register")
        << noRegister << true << false << QStringList{"0", "0"};
}

void TestSync::accidentCondition() {
    QFETCH(QString, key);
    QFETCH(bool, accidents);
    QFETCH(bool, company);
    QFETCH(QStringList, counts);
    const QList<QVariantList> rows{{1, "T", "T"}, {2, "F", "T"}, {3, "F", "F"}};
    if (accidents)
        for (const QVariantList& a : rows)
            db().execute(
                "INSERT INTO ACCIDENTWKS_DATA (REVKEY, KEY_ACCIDENT, NOT_SENT_TO_STATE, "
                "NOT_RECORED_IN_REGISTER) VALUES ('ZZ0000-03401', :K, :S, :N)",
                {{"K", a[0]}, {"S", a[1]}, {"N", a[2]}});
    if (company)
        db().execute(
            "INSERT INTO COMPANY_WKS_DATA (REVKEY, ACC_ACCIDENT_CHKD, ACC_NO_ACCIDENT_REGISTER) "
            "VALUES ('ZZ0000-03401', 9, 'T')");
    // The view gives rules for the three keys only; a rule of another key
    // finds no view rows and counts 0.
    const QVariantList rule{key, "ACCIDENTWKS_DATA", QVariant(), QVariant(),
                            "F", QVariant(),         QVariant(), QVariant()};
    const SyncCounts c = m_ws->counts(rule);
    QCOMPARE(c, (SyncCounts{counts[0], counts[1], "0", "0"}));
    // A synchronisation counts the accidents once for all its rules, alike.
    QCOMPARE(m_ws->countsInOneRead(rule), c);
    QCOMPARE(AccidentFindingColumn(key).isEmpty(), key.size() != 26);
}

// Driver qualification: discovered are the key's findings, checked the
// worksheet's drivers less the "not applicable" answers of the findings'
// question. The per-question count views held one row per question, so the
// discovered count left out of its statement must agree with the statement
// that joined them.
void TestSync::qualificationCounts_data() {
    QTest::addColumn<QString>("answers");  // driver:question:answer[:other section], ";"
    QTest::addColumn<QString>("discovered");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("answerList");
    QTest::newRow("no answers") << ""
                                << "0"
                                << "0" << QString();
    QTest::newRow("one finding") << "00011:001:02"
                                 << "1"
                                 << "1" << QString();
    QTest::newRow("findings of two questions") << "00011:001:02;00012:003:02;00012:001:01"
                                               << "2"
                                               << "2" << QString();
    QTest::newRow("not applicable on the finding's question")
        << "00011:001:02;00012:001:03;00013:003:02"
        << "2"
        << "2" << QString();
    QTest::newRow("not applicable on another question") << "00011:001:02;00012:006:02"
                                                        << "1"
                                                        << "2" << QString();
    QTest::newRow("other section has no key") << "00011:001:01:391.11;00012:003:02"
                                              << "1"
                                              << "2" << QString();
    // The key sits on questions 001 and 003, with one and two "not
    // applicable" answers: the first of the distinct counts is the smaller.
    QTest::newRow("not applicable on both of the key's questions")
        << "00011:001:02;00011:003:02;00012:001:03;00012:003:09;00013:003:09"
        << "2"
        << "2" << QString();
    QTest::newRow("not applicable only on the key's second question")
        << "00011:001:02;00011:003:02;00012:003:09;00013:003:09"
        << "2"
        << "1" << QString();
    // A driver of no DRDATA row has no findings, but is checked.
    QTest::newRow("finding of a driver without a driver row") << "00011:001:02;00019:001:02"
                                                              << "1"
                                                              << "2" << QString();
    QTest::newRow("findings of the key for two drivers") << "00011:001:02;00012:001:02;00013:001:01"
                                                         << "2"
                                                         << "3" << QString();
    // A driver whose answer is left empty is checked all the same.
    QTest::newRow("question left empty") << "00011:001:02;00012:001:"
                                         << "1"
                                         << "2" << QString();
    // Answer-list rows of the test's own (question:code:K for the key or -
    // for none:T or F for "not applicable"), beside the shipped ones.
    QTest::newRow("answer code of a finding and a not applicable alike")
        << "00011:001:08;00012:001:02;00013:003:01"
        << "2"
        << "2"
        << "001:08:K:T";
    QTest::newRow("two answer-list rows of one answer") << "00011:001:02;00012:001:01"
                                                        << "2"
                                                        << "2"
                                                        << "001:02:K:F";
    QTest::newRow("two not applicable rows of one answer")
        << "00011:001:02;00012:001:03;00013:001:01"
        << "1"
        << "1"
        << "001:03:-:T";
}

void TestSync::qualificationCounts() {
    QFETCH(QString, answers);
    QFETCH(QString, discovered);
    QFETCH(QString, checked);
    QFETCH(QString, answerList);
    const QString key = QStringLiteral("391. 51(a)               1");
    for (const char* driver : {"00011", "00012", "00013"})
        db().execute(
            "INSERT INTO DRDATA (REVKEY, DRKEY, LNAME, FNAME, DQ) VALUES (:R, :D, "
            "'Dq', :D, 'T')",
            {{"R", kSyncRev}, {"D", QString::fromLatin1(driver)}});
    // A "not applicable" answer of question 003 (the shipped list has none).
    db().execute(
        "INSERT INTO DQWORKSHEET_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, "
        "ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE) VALUES ('909', '003', '09', "
        "'Not applicable', NULL, 'F', 'T')");
    int listKey = 900;
    for (const QString& row : answerList.split(';', Qt::SkipEmptyParts)) {
        const QStringList f = row.split(':');
        db().execute(
            "INSERT INTO DQWORKSHEET_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, "
            "ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE) VALUES (:L, :Q, :C, 'Test', "
            ":V, 'F', :N)",
            {{"L", QString::number(++listKey)},
             {"Q", f.value(0)},
             {"C", f.value(1)},
             {"V", f.value(2) == "K" ? QVariant(key) : QVariant()},
             {"N", f.value(3)}});
    }
    InsertDqAnswers(db(), kSyncRev, answers);
    const SyncCounts c = m_ws->counts({key, "DQWorksheet_AnswerViolations", QVariant(), QVariant(),
                                       "T", QVariant(), QVariant(), QVariant()});
    QCOMPARE(c, (SyncCounts{discovered, checked, discovered, checked}));
    // A synchronisation reads the review's findings once for all its rules:
    // the violation it writes holds the same counts.
    m_ws->SyncViolations();
    const QVariantList written = viol(key);
    if (discovered == "0") {
        QVERIFY(written.isEmpty());
    } else {
        QCOMPARE(written.value(0).toString(), discovered);
        QCOMPARE(written.value(1).toString(), checked);
        QCOMPARE(written.value(2).toString(), discovered);
        QCOMPARE(written.value(3).toString(), checked);
    }
    const QVariant joined = db().value(
        "select count(d.vkey) from DQViolations D left join DQViolations_Checked C on d.RevKey = "
        "c.RevKey and d.KeyQuestion = c.KeyQuestion left join DQViolations_NotApplicable e on "
        "d.RevKey = e.RevKey and d.KeyQuestion = e.KeyQuestion where d.RevKey = :R and d.vKey = "
        ":V",
        {{"R", kSyncRev}, {"V", key}});
    QCOMPARE(QString::number(joined.toLongLong()), discovered);
}

void TestSync::catalogueTexts() {
    // A key of the catalogue brings its section and description; one that is
    // not there leaves both empty and reads "Unknown: <key>" in the dialog.
    const QString unknown = "999. 99                  1";
    answerDrug(12, {1, 1, 1, 1});
    db().execute("INSERT INTO DRUGWKS_QUESTIONS (KEYQUESTION, QUESTION, VKEY) VALUES (90, 'x', :V)",
                 {{"V", unknown}});
    answerDrug(90, {1, 1, 1, 1});
    m_ws->ConfirmSync = true;
    m_ws->install({drugRule(unknown), drugRule(kRandom)});
    answerDialog({}, true);
    m_ws->SyncViolations();
    QCOMPARE(m_dialogRows.first(), "Unknown: " + unknown);
    QVERIFY(viol(unknown)[4].toString().isEmpty());
    QVERIFY(viol(unknown)[5].toString().isEmpty());
    QCOMPARE(viol(kRandom)[4].toString(), QString("382.305"));
}

void TestSync::unknownNamesAreSkipped() {
    answerDrug(1, {1, 1, 1, 1});
    m_ws->install({
        {kRandom, "NO_SUCH_TABLE", QVariant(), QVariant(), "T", QVariant(), QVariant(), QVariant()},
        {kRandom, "DRUGWKS_VIOLATIONS", "NO_SUCH_COLUMN", "x", "T", QVariant(), QVariant(),
         QVariant()},
        {kRandom, "DRUGWKS_VIOLATIONS", QVariant(), QVariant(), "T", "DRDATA", "V11F; DROP",
         QVariant()},
        {kRandom, "REVIEW", QVariant(), QVariant(), "F", QVariant(), QVariant(), QVariant()},
        drugRule(kProgram),
    });
    QCOMPARE(m_ws->logged.size(), 3);
    QVERIFY(m_ws->logged[0].contains("NO_SUCH_TABLE"));
    m_ws->SyncViolations();
    QCOMPARE(m_ws->logged.size(), 4);  // REVIEW has no counting rule
    QVERIFY(viol(kRandom).isEmpty());
    QCOMPARE(viol(kProgram).value(0).toInt(), 1);  // the good rule still ran
}

void TestSync::templatesGiveStoredCounts() {
    // Driver 1 holds 2 of 5, driver 2 0 of 3 (fixture); a third driver no counts.
    db().execute("INSERT INTO DRDATA (REVKEY, DRKEY) VALUES (:R, '00003')", {{"R", kSyncRev}});
    m_ws->SetWorksheetCode("HD");
    QCOMPARE(m_ws->WorksheetCode(), QString("HD"));
    QCOMPARE(m_ws->RuleQuery()->objectName(), QString("defaultqry"));
    const TSyncObject* r11 = nullptr;
    for (const auto& r : m_ws->SyncObjects())
        if (r->CountViolDscFld == "V11F")
            r11 = r.get();
    QVERIFY(r11);
    QCOMPARE(r11->RevKey, kSyncRev);
    QVERIFY(r11->VKeyInWorksheet);
    QCOMPARE(r11->stored(), (SyncCounts{"2", "8", "1", "2"}));
    // A review without drivers: null sums are "", row counts "0".
    CurrentRevKey = kAudit;
    m_ws->SetWorksheetCode("HD");
    QCOMPARE(m_ws->SyncObjects().front()->stored(), (SyncCounts{"", "", "0", "0"}));
    QVERIFY(m_ws->logged.isEmpty());
}

// The stored counts of rules that count in one table are read together: a
// column one rule counts as discovered and another as checked, one rule
// counting a column twice, the table named in another case, and a rule
// without a count table.
void TestSync::storedCountsOfRulesSharingATable() {
    // Driver 1 holds 2 of 5, driver 2 0 of 3 (fixture).
    auto rule = [](const char* key, QVariant table, QVariant discovered, QVariant checked) {
        return QVariantList{key, "DRDATA", QVariant(), QVariant(), "F", table, discovered, checked};
    };
    m_ws->install({rule("K1", "DRDATA", "V11F", "C11F"), rule("K2", "DRDATA", "C11F", QVariant()),
                   rule("K3", "drdata", "V11F", "V11F"),
                   rule("K4", QVariant(), QVariant(), QVariant()),
                   rule("K5", "DRDATA", QVariant(), "V11F")});
    const QList<SyncCounts> expected{{"2", "8", "1", "2"},
                                     {"8", "0", "2", "0"},
                                     {"2", "2", "1", "1"},
                                     {"0", "0", "0", "0"},
                                     {"0", "2", "0", "1"}};
    QCOMPARE(m_ws->SyncObjects().size(), std::size_t(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(m_ws->SyncObjects()[std::size_t(i)]->stored(), expected[i]);
    QVERIFY(m_ws->logged.isEmpty());
}

// Counts read with the rules' stored counts, the rows grouped by a column,
// are those the counts' own expressions give over the rows (a sum null where
// every value is, a group without rows counting 0), and the stored counts
// are those of the rows read ungrouped.
void TestSync::groupedCountsAreTheStatementsCounts_data() {
    QTest::addColumn<QStringList>("statements");
    const QString update = QStringLiteral("UPDATE DRDATA SET %1 WHERE REVKEY = :R");
    QTest::newRow("the fixture's drivers") << QStringList{};
    QTest::newRow("hours and other drivers") << QStringList{
        update.arg("HRS = 'T'"), update.arg("HRS = 'F'") + QStringLiteral(" AND V11F > 0")};
    QTest::newRow("no driver") << QStringList{"DELETE FROM DRDATA WHERE REVKEY = :R"};
    QTest::newRow("no hours driver") << QStringList{update.arg("HRS = 'F'")};
    QTest::newRow("hours marks unset") << QStringList{update.arg("HRS = NULL")};
    QTest::newRow("some hours marks unset") << QStringList{
        update.arg("HRS = 'T'"), update.arg("HRS = NULL") + QStringLiteral(" AND V11F > 0")};
    QTest::newRow("columns never written")
        << QStringList{update.arg("HRS = 'T', V11F = NULL, C11F = NULL")};
    QTest::newRow("values only where the mark is unset")
        << QStringList{update.arg("HRS = 'T', V11F = NULL, C11F = NULL"),
                       update.arg("HRS = NULL, V11F = 4, C11F = 7") +
                           QStringLiteral(" AND DRKEY = (SELECT MIN(DRKEY) FROM DRDATA "
                                          "WHERE REVKEY = :R)")};
}

void TestSync::groupedCountsAreTheStatementsCounts() {
    QFETCH(QStringList, statements);
    for (const QString& sql : statements) db().execute(sql, {{"R", kSyncRev}});
    db().commitRetaining();
    using C = TSyncForm::TableCount;
    QList<C> own;
    for (const QString& group : {QString(), QStringLiteral("T"), QStringLiteral("F")}) {
        own << C{C::Rows, {}, group};
        for (const char* column : {"V11F", "C11F", "V14F"})
            own << C{C::Sum, column, group} << C{C::AboveZero, column, group};
    }
    const QVariantList rule{"K1", "DRDATA", QVariant(), QVariant(), "F", "DRDATA", "V11F", "C11F"};
    // Ungrouped: the stored counts as every worksheet reads them.
    m_ws->install({rule});
    const SyncCounts ungrouped = m_ws->SyncObjects().front()->stored();
    m_ws->own = own;
    m_ws->groupByHours = true;
    m_ws->install({rule});
    QCOMPARE(m_ws->SyncObjects().front()->stored(), ungrouped);
    for (const C& c : own) {
        const std::optional<QString> read = m_ws->countedWithRules(c);
        QVERIFY2(read, qPrintable(c.sql("HRS")));
        QCOMPARE(*read, m_ws->countedAlone(c));
    }
    // Without a group column only the counts over every row are read.
    m_ws->groupByHours = false;
    m_ws->install({rule});
    for (const C& c : own) {
        const std::optional<QString> read = m_ws->countedWithRules(c);
        QCOMPARE(read.has_value(), c.group.isEmpty());
        if (read)
            QCOMPARE(*read, m_ws->countedAlone(c));
    }
    QVERIFY(m_ws->logged.isEmpty());
}

void TestSync::failingCountChangesNothing() {
    answerDrug(12, {1, 1, 1, 1});
    db().execute(
        "INSERT INTO HMWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER, NUMBERDISCOVERED, NUMBERCHECKED, "
        "DRIVERSINVIOLATION, DRIVERSCHECKED) VALUES (:R, 1, 'T', 1, 1, 1, 1)",
        {{"R", kSyncRev}});
    // The hazardous materials view, which tells whether the worksheet shows
    // the finding, now fails when read.
    db().executeRaw(
        "CREATE OR ALTER VIEW HMWKS_VIOLATIONS (REVKEY, VKEY, CATEGORY, KEYQUESTION, DRKEY, "
        "KEY_SHIPPING_PAPER, KEY_TRAINING) AS SELECT A.REVKEY, CAST(CAST(A.ANSWER AS INTEGER) AS "
        "VARCHAR(26)), CAST(NULL AS VARCHAR(20)), A.KEYQUESTION, A.DRKEY, A.KEY_SHIPPING_PAPER, "
        "A.KEY_TRAINING FROM HMWKS_ANSWERS A");
    db().commitRetaining();
    m_ws->install({drugRule(kRandom),
                   drugRule(kProgram),
                   {"107.608(a)               1", "HMWKS_VIOLATIONS", QVariant(), QVariant(), "T",
                    QVariant(), QVariant(), QVariant()}});
    QVERIFY(!m_ws->SyncShowingErrors());
    QCOMPARE(m_ws->shown.size(), 1);
    QVERIFY(viol(kRandom).isEmpty());
    QVERIFY(!viol(kProgram).isEmpty());
    QCOMPARE(statusB(), QString("C"));
}

void TestSync::failingWriteChangesNothing() {
    answerDrug(12, {1, 1, 1, 1});
    db().commitRetaining();
    // Pending work of the worksheet's own, not yet committed.
    db().execute("INSERT INTO DRDATA (REVKEY, DRKEY) VALUES (:R, '00009')", {{"R", kSyncRev}});
    // Another user holds the row of the key to delete: the delete cannot run.
    auto other = m_fx->attachAgain();
    other->execute("UPDATE VIOLDATA SET VIOLDSCV = 5 WHERE REVKEY = :R AND VKEY = :V",
                   {{"R", kSyncRev}, {"V", kProgram}});
    m_ws->install({drugRule(kRandom), drugRule(kProgram)});
    QVERIFY(!m_ws->SyncShowingErrors());
    QVERIFY(m_ws->shown.value(0).contains("undone"));
    other->rollback();
    QVERIFY(viol(kRandom).isEmpty());  // the insert before it was undone
    QVERIFY(!viol(kProgram).isEmpty());
    QCOMPARE(statusB(), QString("C"));
    // The worksheet's own data stays.
    QCOMPARE(db().value("SELECT COUNT(*) FROM DRUGWKS_ANSWERS WHERE REVKEY = :R", {{"R", kSyncRev}})
                 .toInt(),
             1);
    QVERIFY(db().exists("SELECT 1 FROM DRDATA WHERE REVKEY = :R AND DRKEY = '00009'",
                        {{"R", kSyncRev}}));
}

void TestSync::severalActionsWrittenTogether() {
    // One synchronisation inserts, updates and deletes: every row as each
    // action alone leaves it, and Part B marked.
    const QString gone = QStringLiteral("OTHER 1");
    answerDrug(12, {2, 5, 1, 3});
    answerDrug(1, {3, 4, 2, 1});
    db().execute(
        "INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, VIOLDSCV) VALUES (:R, 'F', 'US', "
        ":V, 4)",
        {{"R", kSyncRev}, {"V", gone}});
    db().commitRetaining();
    QVERIFY(!viol(kProgram).isEmpty());
    m_ws->install({drugRule(kRandom), drugRule(kProgram), drugRule(gone)});
    m_ws->SyncViolations();
    QCOMPARE(viol(kRandom).mid(0, 4), (QVariantList{2, 5, 1, 3}));
    QCOMPARE(viol(kRandom).value(4).toString(), QString("382.305"));
    QCOMPARE(viol(kProgram).mid(0, 4), (QVariantList{3, 4, 2, 1}));
    QVERIFY(viol(gone).isEmpty());
    QCOMPARE(statusB(), QString("I"));
}

// Part B, open on the review while a worksheet synchronises, ticks the
// violation the worksheet wrote in its federal list at once (no change of
// page first) and no longer offers "No violation discovered".
void TestSync::partBTicksWhatASyncWrote() {
    db().execute("DELETE FROM VIOLDATA WHERE REVKEY = :R", {{"R", kSyncRev}});
    db().commitRetaining();
    auto partB = std::make_unique<TfrmPartB>(nullptr);
    partB->resize(1000, 600);
    partB->show();
    QVERIFY(QTest::qWaitForWindowExposed(partB.get()));
    NAMED(noViolation, QCheckBox, partB.get(), "cbNoViolation");
    NAMED(federal, DbGrid, partB.get(), "dbGridF");
    Dataset& list = *m_dm->tblViolUS;
    const auto tick = [&list] {
        return list.locate("VKEY", kRandom) ? list.value("TAG").toString() : QString("none");
    };
    QCOMPARE(tick(), QString("F"));
    QVERIFY(!noViolation->isHidden());
    answerDrug(12, {2, 5, 1, 3});
    db().commitRetaining();
    m_ws->install({drugRule(kRandom)});
    m_ws->SyncViolations();
    QCOMPARE(viol(kRandom).mid(0, 4), (QVariantList{2, 5, 1, 3}));
    QCOMPARE(tick(), QString("T"));
    QVERIFY(noViolation->isHidden());
    QVERIFY(federal->isVisible());
}

void TestSync::gallery() {
    m_ws->install({drugRule(kRandom), drugRule(kProgram), drugRule("382.601(b)               1")});
    const auto& rules = m_ws->SyncObjects();
    rules[0]->Action = saUpdate;
    rules[0]->setFresh({"1", "1", "1", "1"});
    rules[1]->Action = saInsert;
    rules[1]->setFresh({"2", "5", "1", "3"});
    rules[2]->Action = saDelete;
    rules[2]->setFresh({"0", "0", "0", "0"});
    QPointer<TdlgConfirmSync> shown;
    Gallery::row("TdlgConfirmSync", "Violations Synchronize", [this, &rules, &shown]() -> QWidget* {
        auto* dlg = new TdlgConfirmSync(nullptr, db());
        dlg->Fill(rules);
        shown = dlg;
        return dlg;
    });
    QVERIFY(shown);
    // Every description shows whole beside the counts, and the counts show
    // their titles, with no horizontal scroll bar.
    NAMED(list, QTreeWidget, shown.data(), "lvSync");
    QApplication::processEvents();
    const int indicator = list->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QString text = list->topLevelItem(i)->text(0);
        QVERIFY2(list->columnWidth(0) >= list->fontMetrics().horizontalAdvance(text) + indicator +
                                             list->iconSize().width(),
                 qPrintable(text + " is cut"));
    }
    int right = 0;
    for (int c = 0; c < list->columnCount(); ++c) {
        QVERIFY(list->columnWidth(c) >= list->header()->sectionSizeHint(c));
        right += list->columnWidth(c);
    }
    QVERIFY(right <= list->viewport()->width());
    QVERIFY(shown->width() <= Gallery::kScreenWidth);
    shown->close();
}

// The rules' own log ("ErrorLog.txt") takes an entry whole or not at all: on
// a full disk the file stays as it was and the entry goes to the process's
// log, so the next entry is not lost in a cut one.
void TestSync::ruleLogEntryWholeOrNotAtAll() {
    TSyncForm plain(nullptr, false, false, &db());
    QVERIFY(plain.LogRuleError);
    const QString log = ProgramFolder::file("ErrorLog.txt");
    QFile::remove(log);
    plain.LogRuleError("first rule");
    const auto bytes = [&log] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    QVERIFY(before.endsWith("first rule\n"));
    {
        const SafeFileFault fault("ErrorLog.txt", before.size() + 4);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("No space left on device.*second rule",
                                                QRegularExpression::DotMatchesEverythingOption));
        plain.LogRuleError("second rule");
    }
    QCOMPARE(bytes(), before);
    plain.LogRuleError("third rule");
    QVERIFY(bytes().startsWith(before));
    QVERIFY(bytes().endsWith("third rule\n"));
}

QTEST_MAIN(TestSync)
#include "tst_sync.moc"
