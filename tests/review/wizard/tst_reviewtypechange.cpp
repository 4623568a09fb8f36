/*
 * Tests what happens to a review when its type is changed, first as a pure rule lookup and then
 * against a review database. The database cases go through one apply() helper, which reads the
 * stored old type, builds the wanted type information and hands both to ApplyReviewTypeChange
 * together with callbacks that record what the user would see. Expected results are then read back
 * by SQL, and where it matters also from the table object that holds the current row. The session
 * is created on first use and dropped after every test row, so erased data from one case can't
 * reach the next.
 */
#include <QTest>

#include "ReviewSession.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Table.h"
#include "review/wizard/ReviewTypeChange.h"

namespace {

// The enum value is the index into the names, so this array has to follow the declaration order of
// EraseStep. A step with value 1 prints as E1', and one with value 2 as E2. The joined string lets
// a whole step list, order included, be compared in one go.
QString stepNames(const QList<EraseStep>& steps) {
    static const char* names[] = {"E1", "E1'", "E2", "E3", "E4", "E5",
                                  "E6", "E7",  "E8", "E9", "E10"};
    QStringList out;
    for (EraseStep s : steps) out << QLatin1String(names[int(s)]);
    return out.join(u' ');
}

// What the change said to the user, and the answer it got.
struct Talk {
    // Consent is the default; a test that wants a refusal sets this to false before the change
    // runs.
    bool answer = true;
    QStringList questions, information, warnings, errors;
    int statusRefreshes = 0;
    // The callbacks capture this object by pointer, so the Talk must stay in place and outlive
    // every use of the returned ui. That is why the tests keep it as a local and pass it to
    // apply() by reference.
    TypeChangeUi ui() {
        TypeChangeUi u;
        u.confirm = [this](const QString& t) {
            questions << t;
            return answer;
        };
        u.information = [this](const QString& t) { information << t; };
        u.warning = [this](const QString& t) { warnings << t; };
        u.error = [this](const QString& t) { errors << t; };
        // Counted rather than flagged, so that a second refresh for the same change would show.
        u.statusesReset = [this] { ++statusRefreshes; };
        return u;
    }
};

}  // namespace

class TestReviewTypeChange : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ruleTable_data();
    void ruleTable();
    void resetPartStatuses();
    void apply_data();
    void apply();
    void declineChangesNothing();
    void typeWithoutRule();
    void deleteReviewTableRows();
    void failingDeleteLeavesEverything();
    void heldRowKeepsClearedColumns();

private:
    // Created on first call, which lets ruleTable() run without opening a database. All the
    // helpers below go through here, so within one case they share one session and see the same
    // connection.
    ReviewSession& session() {
        if (!m_s)
            m_s = std::make_unique<ReviewSession>();
        return *m_s;
    }
    // The statement must contain a :REVKEY placeholder, as that is the one value bound here.
    QVariant value(const QString& sql, const QString& key) {
        return session().dm().dbRavloData().value(sql, {{"REVKEY", key}});
    }
    // Trimming makes a null, an empty and an all-blank column come out equal, so comparing with
    // QString() means "nothing left in it". The column name is pasted into the SQL, since names
    // can't be bound.
    QString reviewText(const QString& column, const QString& key) {
        return value(QStringLiteral("select %1 from REVIEW where REVKEY = :REVKEY").arg(column),
                     key)
            .toString()
            .trimmed();
    }
    // Extra conditions land after the REVKEY test, so a non-empty "where" has to begin with "and".
    int count(const QString& table, const QString& key, const QString& where = {}) {
        return value(QStringLiteral("select count(*) from %1 where REVKEY = :REVKEY %2")
                         .arg(table, where),
                     key)
            .toInt();
    }
    // Starts from the stored information and then overlays the choices a user would make.
    // INCLUDE_SCR is set to "1" here while the 1P5 review stores "0", which is how the tests tell
    // a saved change from one that was dropped.
    TRevTypeChangeInfo info(const QString& key, const QString& type, const QString& sub) {
        TRevTypeChangeInfo i = ReadTypeChangeInfo(session().dm().dbRavloData(), key);
        i.RevType = type;
        i.RevType2 = sub;
        i.IncludeScr = QStringLiteral("1");
        return i;
    }
    // The old type has to be read before the change, because afterwards the stored row carries the
    // new one. A caller can get it back through oldType.
    TypeChangeResult apply(const QString& key, const QString& type, const QString& sub, Talk& talk,
                           QString* oldType = nullptr) {
        const QString old = reviewText("REVTYPE", key);
        if (oldType)
            *oldType = old;
        return ApplyReviewTypeChange(session().dm().dbRavloData(), *session().dm().tblReview, key,
                                     old, info(key, type, sub), talk.ui());
    }
    std::unique_ptr<ReviewSession> m_s;
};

void TestReviewTypeChange::init() {
    // Each case that touches the database gets a fresh copy (session()).
}

// Runs after each data row too, not just after each test function, so a row may erase freely.
void TestReviewTypeChange::cleanup() {
    m_s.reset();
}

void TestReviewTypeChange::ruleTable_data() {
    QTest::addColumn<QString>("oldType");
    QTest::addColumn<QString>("newType");
    QTest::addColumn<QString>("subType");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("steps");
    // Held as int because the enum would otherwise need registering with Qt's meta-type system to
    // be used as a test column.
    QTest::addColumn<int>("revType2");  // TypeChangeRule::SubType
    QTest::addColumn<bool>("keepsSpecialStudy");
    const int cleared = int(TypeChangeRule::SubType::Cleared);
    const int chosen = int(TypeChangeRule::SubType::Chosen);
    const int scr = int(TypeChangeRule::SubType::SecurityContact);
    QTest::newRow("Z to C asks nothing") << "Z"
                                         << "C"
                                         << "" << false << "E1 E2 E3 E4 E5 E6" << cleared << false;
    QTest::newRow("none to H asks nothing")
        << ""
        << "H"
        << "" << false << "E1 E2 E3 E4 E5 E6 E7" << cleared << false;
    QTest::newRow("A to C") << "A"
                            << "C"
                            << "" << true << "E1 E2 E3 E4 E5 E6" << cleared << false;
    QTest::newRow("C to J asks nothing") << "C"
                                         << "J"
                                         << "" << false << "E1 E2 E3 E5 E6" << cleared << false;
    QTest::newRow("H to J asks nothing") << "H"
                                         << "J"
                                         << "" << false << "E1 E2 E3 E5 E6" << cleared << false;
    // G has neither E1 nor E2. That fits apply(), where the change from A to G leaves address
    // types 1 2 3 5 in place and the CTFR count isn't checked.
    QTest::newRow("C to G asks nothing") << "C"
                                         << "G"
                                         << "" << false << "E3 E4 E5 E6" << cleared << false;
    QTest::newRow("F to F") << "F"
                            << "F"
                            << "" << true << "E7 E3 E4 E5 E6 E8" << cleared << false;
    // With the same new type the old one decides about the question: C to N with sub-type 1 asks,
    // while H to N with sub-type N below does not.
    QTest::newRow("C to N new entrant")
        << "C"
        << "N"
        << "1" << true << "E10 E1 E2 E3 E4 E5 E6" << chosen << false;
    QTest::newRow("H to N new entrant")
        << "H"
        << "N"
        << "N" << false << "E10 E1 E2 E3 E4 E5 E6" << chosen << false;
    // Security Contact leaves out E4, the step that other N rows have. In apply() the ANSWERS row
    // survives for sub-type S and is gone for the rules that do contain E4.
    QTest::newRow("C to N with SCR") << "C"
                                     << "N"
                                     << "S" << false << "E1 E2 E3 E5 E6" << scr << false;
    QTest::newRow("G to N with SCR") << "G"
                                     << "N"
                                     << "S" << true << "E1 E2 E3 E5 E6" << scr << false;
    // The one row that expects the special study to be kept; it has the same steps as an ordinary
    // change to C.
    QTest::newRow("C to N special study") << "C"
                                          << "N"
                                          << "3" << false << "E1 E2 E3 E4 E5 E6" << chosen << true;
    QTest::newRow("K to K") << "K"
                            << "K"
                            << "" << true << "E1 E2 E3 E5 E6 E7" << cleared << false;
    QTest::newRow("C to A new entrant") << "C"
                                        << "A"
                                        << "N" << true << "E1 E2 E3 E4 E6 E9" << chosen << false;
    // Differs from the new entrant row above only in E1' standing for E1. The effect shows in
    // apply(): address type 5 remains for sub-type P and is removed for sub-type N.
    QTest::newRow("C to A pre-authority") << "C"
                                          << "A"
                                          << "P" << true << "E1' E2 E3 E4 E6 E9" << chosen << false;
}

void TestReviewTypeChange::ruleTable() {
    QFETCH(QString, oldType);
    QFETCH(QString, newType);
    QFETCH(QString, subType);
    // The rule is found from the new type and sub-type alone. The old type enters only in
    // TypeChangeAsks, so rows with the same target share their steps whatever they start from.
    const TypeChangeRule* rule = TypeChangeRuleFor(newType, subType);
    QVERIFY(rule);
    QTEST(TypeChangeAsks(*rule, oldType), "asks");
    QTEST(stepNames(TypeChangeSteps(*rule, subType)), "steps");
    QTEST(int(rule->revType2), "revType2");
    QTEST(rule->keepsSpecialStudy, "keepsSpecialStudy");
    // A missing rule is reported as a null pointer, which callers must test before using it.
    // typeWithoutRule() shows what the user gets in that case.
    QVERIFY(!TypeChangeRuleFor("I", ""));
    QVERIFY(!TypeChangeRuleFor("", ""));
}

void TestReviewTypeChange::resetPartStatuses() {
    Table& review = *session().dm().tblReview;
    // Narrows the table to one review before opening, so that edit() works on the intended row.
    review.setFilterValues({{"REVKEY", "1P5ZZ000AA"}});
    review.setFiltered(true);
    review.open();
    review.edit();
    // Works on the row being edited and leaves posting to the caller. The parts go to "I", but
    // S_EXPL and S_RECEIPT go to "N", so the two groups are checked apart.
    ResetPartStatuses(review);
    for (const char* c : {"S_COMPLETE", "S_A", "S_B", "S_C", "S_RCMD", "S_SCR", "S_CTFR", "S_TOV"})
        QCOMPARE(review.value(c).toString(), QString("I"));
    QCOMPARE(review.value("S_EXPL").toString(), QString("N"));
    QCOMPARE(review.value("S_RECEIPT").toString(), QString("N"));
    // Not posted: the stored row still holds its statuses.
    QCOMPARE(reviewText("S_A", "1P5ZZ000AA"), QString("P"));
    // Leaves edit mode without writing, so the reset stays confined to the row in memory.
    review.cancel();
}

void TestReviewTypeChange::apply_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("newType");
    QTest::addColumn<QString>("subType");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("addressTypes");  // left after the change
    QTest::addColumn<int>("answers");           // ANSWERS rows left
    QTest::addColumn<QString>("revType2");
    // A review without a type loses nothing.
    QTest::newRow("Z to C") << "1P4ZZ000AA"
                            << "C"
                            << "" << false << "1 2 3" << 1 << "";
    // The 1P5 review is already of type A with sub-type P, yet choosing A again still asks and
    // erases: a repeated type counts as a change.
    QTest::newRow("A to A new entrant") << "1P5ZZ000AA"
                                        << "A"
                                        << "N" << true << "1 2" << 0 << "N";
    QTest::newRow("A to A pre-authority") << "1P5ZZ000AA"
                                          << "A"
                                          << "P" << true << "1 2 5" << 0 << "P";
    QTest::newRow("A to N with SCR") << "1P5ZZ000AA"
                                     << "N"
                                     << "S" << true << "1 2" << 1 << "S";
    QTest::newRow("A to G") << "1P5ZZ000AA"
                            << "G"
                            << "" << true << "1 2 3 5" << 0 << "";
}

void TestReviewTypeChange::apply() {
    QFETCH(QString, key);
    QFETCH(QString, newType);
    QFETCH(QString, subType);
    Talk talk;
    // Covers the whole path in one call: question, erasing, new type and status refresh. If it
    // doesn't report Changed, the checks below would have no meaning, and QCOMPARE leaves the
    // function at once.
    QCOMPARE(apply(key, newType, subType, talk), TypeChangeResult::Changed);
    QTEST(!talk.questions.isEmpty(), "asked");
    if (!talk.questions.isEmpty())
        QCOMPARE(talk.questions.first(),
                 QString("If you continue, data may be erased.\r\nDo you want to continue?"));
    QVERIFY(talk.warnings.isEmpty() && talk.errors.isEmpty());
    // One refresh is due even when no question was asked, since the statuses are reset in that
    // case as well.
    QCOMPARE(talk.statusRefreshes, 1);

    QStringList types;
    for (const QVariantList& r : session().dm().dbRavloData().rows(
             "select KEY_ADDRESS_TYPE from ADDRESSES where REVKEY = :REVKEY "
             "order by KEY_ADDRESS_TYPE",
             {{"REVKEY", key}}))
        types << r.value(0).toString();
    // The query sorts by type, so the joined text is stable. For A to A new entrant, types 1 2 3 5
    // shrink to "1 2".
    QTEST(types.join(u' '), "addressTypes");
    QTEST(count("ANSWERS", key), "answers");
    QCOMPARE(reviewText("REVTYPE", key), newType);
    QTEST(reviewText("REVTYPE2", key), "revType2");
    // REVTYPE3 ends up empty for every row here, including the 1P5 review that starts with "SS".
    QCOMPARE(reviewText("REVTYPE3", key), QString());
    QCOMPARE(reviewText("INCLUDE_SCR", key), QString("1"));
    QCOMPARE(reviewText("S_COMPLETE", key), QString("I"));
    QCOMPARE(reviewText("S_EXPL", key), QString("N"));
    QCOMPARE(reviewText("P_RATING", key), QString());
    QCOMPARE(reviewText("FACTOR1_A", key), QString());
    // Without a question the review had no type, and its type-specific data is kept. Z to C shows
    // it: the rule lists E1 and E4, yet address types 1 2 3 and one answer remain.
    if (talk.questions.isEmpty())
        return;
    // Every erasing rule clears the type-specific REVIEW columns and the CTFR part.
    QCOMPARE(reviewText("INACTREAS", key), QString());
    QCOMPARE(reviewText("APPL_NUM", key), QString());
    if (newType != u"G")
        QCOMPARE(count("CTFR", key), 0);
}

void TestReviewTypeChange::declineChangesNothing() {
    Talk talk;
    talk.answer = false;
    const QString key = "1P5ZZ000AA";
    // The 1P5 review is of type A, so C needs consent, and the refusal has to come before the
    // first write.
    QCOMPARE(apply(key, "C", "", talk), TypeChangeResult::Declined);
    QCOMPARE(talk.information, QStringList{"Original Review Type has been restored."});
    QCOMPARE(reviewText("REVTYPE", key), QString("A"));
    QCOMPARE(reviewText("REVTYPE2", key), QString("P"));
    QCOMPARE(reviewText("REVTYPE3", key), QString("SS"));
    QCOMPARE(reviewText("INCLUDE_SCR", key), QString("0"));  // the box said "1"
    QCOMPARE(reviewText("S_A", key), QString("P"));
    QCOMPARE(count("ADDRESSES", key), 4);
    QCOMPARE(count("CTFR", key), 1);
    // A refusal must also undo what was put into the held row. If it stayed in edit mode, or still
    // showed "1", a later post by the window would store part of the refused change.
    QVERIFY(!session().dm().tblReview->isEditing());
    QCOMPARE(session().dm().tblReview->value("INCLUDE_SCR").toString(), QString("0"));
}

void TestReviewTypeChange::typeWithoutRule() {
    Talk talk;
    const QString key = "1P5ZZ000AA";
    QCOMPARE(apply(key, "I", "", talk), TypeChangeResult::NotChanged);
    QCOMPARE(talk.warnings,
             QStringList{"Could not change review FAILSAFE (FAILSAFE FREIGHT INC dba)\r\nto the "
                         "selected review type."});
    // The missing rule is noticed before the question, so the user isn't asked to agree to
    // something that can't happen.
    QVERIFY(talk.questions.isEmpty());
    QCOMPARE(reviewText("REVTYPE", key), QString("A"));
    QCOMPARE(reviewText("INCLUDE_SCR", key), QString("0"));
    // An unknown review says so too; an empty new type does nothing at all.
    Talk other;
    QCOMPARE(ApplyReviewTypeChange(session().dm().dbRavloData(), *session().dm().tblReview,
                                   "NOSUCHKEY", "C", info("NOSUCHKEY", "C", ""), other.ui()),
             TypeChangeResult::NotChanged);
    QCOMPARE(other.warnings.size(), 1);
    QCOMPARE(ApplyReviewTypeChange(session().dm().dbRavloData(), *session().dm().tblReview, key,
                                   "A", info(key, "", ""), other.ui()),
             TypeChangeResult::NotChanged);
    // Still 1 from the unknown review before it, which shows that the empty type added no warning
    // of its own.
    QCOMPARE(other.warnings.size(), 1);
}

void TestReviewTypeChange::deleteReviewTableRows() {
    // The change function isn't involved here; the deletion helper is called directly so that its
    // results can be looked at before anything is committed.
    Database& db = session().dm().dbRavloData();
    // List rows that are no review table of this database are left alone.
    db.execute(
        "insert into FILELIST (FILENAME, BACKUP, IMPORTORDER) values "
        "('NOSUCH_CTFR', 'Y', 900)");
    // CTFR_QUESTIONS and CTFR_POSITIONS are listed with BACKUP "N".
    db.commitRetaining();
    // The retained commit above keeps the added list row through the rollbacks that follow, so it
    // is also present for the second deletion.
    const QString key = "3EAZZ000AA";  // the G review of the report fixture: every CTFR table
    // Guards the fixture: with no rows to begin with, the zero counts after the deletion would
    // prove nothing.
    QVERIFY(count("CTFRDCE", key) > 0);
    const QStringList emptied = DeleteReviewTableRows(db, key, "CTFR");
    // The comparison covers the order of the tables as well as their names, and the two BACKUP "N"
    // tables must be absent.
    QCOMPARE(emptied, (QStringList{"CTFR", "CTFRACT", "CTFRDTL", "CTFR_RI", "CTFR_AI", "CTFRPERS",
                                   "CTFRDCE", "CTFRENG"}));
    for (const QString& t : emptied) QCOMPARE(count(t, key), 0);
    QVERIFY(DeleteReviewTableRows(db, key, "ctfr").isEmpty());  // case-sensitive
    // Nothing was committed: a rollback brings every row back.
    db.rollback();
    QVERIFY(count("CTFR", key) > 0);
    QVERIFY(count("CTFRDCE", key) > 0);

    // Without a table name the deletion reaches beyond the CTFR part, to VIOLDATA and NOTE for
    // example. REVIEW and ADDRESSES must still be left out, because the review itself and its
    // addresses have to survive it.
    const QStringList all = DeleteReviewTableRows(db, key, QString());
    QVERIFY(!all.contains("REVIEW") && !all.contains("ADDRESSES"));
    QVERIFY(all.contains("VIOLDATA") && all.contains("NOTE"));
    QCOMPARE(count("REVIEW", key), 1);
    QVERIFY(count("ADDRESSES", key) > 0);
    db.rollback();
}

void TestReviewTypeChange::failingDeleteLeavesEverything() {
    Database& db = session().dm().dbRavloData();
    // The SCR answers refuse to go: the change fails after addresses and the
    // CTFR part were already deleted in its unit.
    db.executeRaw("CREATE EXCEPTION E_NO_DELETE 'answers are kept'");
    db.commitRetaining();
    // The trigger refuses deletes on ANSWERS from inside the engine, so the failure comes in the
    // middle of the real sequence. Both commits matter: a definition left uncommitted would vanish
    // when the failed change is rolled back.
    db.executeRaw(
        "CREATE TRIGGER T_NO_DELETE FOR ANSWERS BEFORE DELETE AS "
        "BEGIN EXCEPTION E_NO_DELETE; END");
    db.commitRetaining();
    Talk talk;
    const QString key = "1P5ZZ000AA";
    QCOMPARE(apply(key, "C", "", talk), TypeChangeResult::Failed);
    QCOMPARE(talk.errors.size(), 1);
    // The message opens with fixed text and carries the engine's own reason after it, so the text
    // of the exception must be found in the same string.
    QVERIFY(talk.errors.first().startsWith(
        "The review type could not be changed; nothing was erased.\r\r"));
    QVERIFY(talk.errors.first().contains("answers are kept"));
    QCOMPARE(talk.statusRefreshes, 0);
    // Commits whatever the failed change may have left pending. Had a delete escaped the rollback,
    // it would now be stored and the counts below would fall short.
    db.commitRetaining();
    QCOMPARE(count("ADDRESSES", key), 4);
    QCOMPARE(count("CTFR", key), 1);
    QCOMPARE(count("ANSWERS", key), 1);
    QCOMPARE(count("SADATA", key), 1);
    QCOMPARE(reviewText("REVTYPE", key), QString("A"));
    QCOMPARE(reviewText("INACTREAS", key), QString("2"));
    QCOMPARE(reviewText("INCLUDE_SCR", key), QString("0"));
    QCOMPARE(reviewText("S_A", key), QString("P"));
    // The held row has to match the database again. Old data in the table but new values in memory
    // would let the next post write them.
    Table& review = *session().dm().tblReview;
    QVERIFY(!review.isEditing());
    QCOMPARE(review.value("REVTYPE").toString(), QString("A"));
    QCOMPARE(review.value("INACTREAS").toString(), QString("2"));
}

void TestReviewTypeChange::heldRowKeepsClearedColumns() {
    // The F review: Part A lists and counts go, the HM carrier role too.
    Talk talk;
    const QString key = "1P6ZZ000AA";
    // The change from F to H has to clear both the stored review and the row that tblReview holds;
    // the second half of the test depends on the latter.
    QCOMPARE(apply(key, "H", "", talk), TypeChangeResult::Changed);
    QCOMPARE(talk.questions.size(), 1);
    QCOMPARE(count("VEHICLE_DATA", key), 0);
    QCOMPARE(count("PTACARGO", key), 0);
    QCOMPARE(count("PTACLASS", key), 0);
    // The PTAHM row itself stays and only its HMCARRSHIP value is checked, so this part is an
    // update and not a delete.
    QCOMPARE(count("PTAHM", key), 1);
    QCOMPARE(value("select HMCARRSHIP from PTAHM where REVKEY = :REVKEY", key).toString(),
             QString("S"));
    QCOMPARE(reviewText("ACCIDENT", key), QString());
    QCOMPARE(reviewText("CK325", key), QString());
    QCOMPARE(reviewText("CK397", key), QString("T"));  // not a Part A count
    // The window posts the row it holds afterwards: the cleared columns stay cleared.
    Table& review = *session().dm().tblReview;
    // No filter is set in this test, so the change itself must have left the table standing on the
    // review it worked on.
    QCOMPARE(review.value("REVKEY").toString(), key);
    review.edit();
    review.setValue("NAME_", "TANKLINE SERVICES COMPANY");
    // A held row with stale values could write INACTREAS or MILETOT back at this point. Editing an
    // unrelated column and then reading the cleared ones shows that it doesn't.
    review.post();
    session().dm().dbRavloData().commitRetaining();
    QCOMPARE(reviewText("NAME_", key), QString("TANKLINE SERVICES COMPANY"));
    QCOMPARE(reviewText("INACTREAS", key), QString());
    QCOMPARE(reviewText("MILETOT", key), QString());
    QCOMPARE(reviewText("REVTYPE", key), QString("H"));
}

// The moc output is included after this because a class with Q_OBJECT is declared in a .cpp file;
// without it the link would fail on the missing meta-object code.
QTEST_MAIN(TestReviewTypeChange)
#include "tst_reviewtypechange.moc"
