#include <QTest>

#include <QScopeGuard>

#include "TestDb.h"
#include "platform/db/DatasetRegistry.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/WriteConflict.h"

// Two attachments to one database file, as two users on one server: a change
// one of them committed is never overwritten by the other without a word, while
// the datasets of one connection never conflict with each other.
class TestTwoUsers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readValuesMatchWhatIsStored_data();
    void readValuesMatchWhatIsStored();
    void overwriteOfAnotherUsersChange_data();
    void overwriteOfAnotherUsersChange();
    void sameValuesWrittenByBothAskNothing_data();
    void sameValuesWrittenByBothAskNothing();
    void otherColumnsChangedMeanwhileAreKept();
    void withoutHandlerTheEditStays();
    void ownConnectionNeverConflicts_data();
    void ownConnectionNeverConflicts();
    void deleteOfChangedRow_data();
    void deleteOfChangedRow();
    void updateOfRowDeletedElsewhere_data();
    void updateOfRowDeletedElsewhere();
    void lockMetOnSave();
    void lostConnectionReconnectsOnSave();
    void lostConnectionTakesBackPosts_data();
    void lostConnectionTakesBackPosts();
    void violationWithoutPrimaryKey_data();
    void violationWithoutPrimaryKey();
    void keylessRowsOfOneConnectionNeverConflict();

private:
    Database& mine() { return m_e->db(); }
    QVariant stored(const QString& column) {
        return m_other->value(QStringLiteral("SELECT %1 FROM R WHERE K = 'A1'").arg(column));
    }
    // The other user changes the row and commits.
    void otherSets(const QString& column, const QVariant& value) {
        m_other->execute(QStringLiteral("UPDATE R SET %1 = :V WHERE K = 'A1'").arg(column),
                         {{"V", value}});
        m_other->commitRetaining();
    }
    void answer(WriteConflictChoice choice) {
        WriteConflicts::setHandler([this, choice](const WriteConflict& c) {
            m_asked << c;
            return choice;
        });
    }

    std::unique_ptr<EmptyDb> m_e;
    std::unique_ptr<Database> m_other;
    QList<WriteConflict> m_asked;
};

void TestTwoUsers::init() {
    m_e = std::make_unique<EmptyDb>();
    mine().execute(
        "CREATE TABLE R (K VARCHAR(13) NOT NULL PRIMARY KEY, NAME VARCHAR(60), C CHAR(8), "
        "N NUMERIC(15,2), AMT NUMERIC(9,2), DT DATE, MEMO BLOB SUB_TYPE 1, QTY INTEGER, "
        "F FLOAT)");
    mine().commitRetaining();
    // The timestamp holds a tenth of a millisecond, finer than it is read.
    mine().execute(
        "INSERT INTO R (K, NAME, C, N, AMT, DT, MEMO, QTY, F) VALUES ('A1', 'Acme', 'AB', "
        "12.34, 56.78, '2024-05-06 07:08:09.1234', 'a memo of the row', NULL, 1.1)");
    mine().commitRetaining();
    m_other = std::make_unique<Database>();
    m_other->open(m_e->path());
    m_asked.clear();
    WriteConflicts::setHandler({});
}

void TestTwoUsers::cleanup() {
    WriteConflicts::setHandler({});
    m_other.reset();
    m_e.reset();
}

// The values a dataset read are found again by its update: no column type
// makes an unchanged row look changed.
void TestTwoUsers::readValuesMatchWhatIsStored_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << "NAME" << QVariant("Acme Two");
    QTest::newRow("padded char") << "C" << QVariant("CD");
    QTest::newRow("numeric as double") << "N" << QVariant(1.25);
    QTest::newRow("scaled numeric") << "AMT" << QVariant(3.21);
    QTest::newRow("timestamp finer than read")
        << "DT" << QVariant(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    QTest::newRow("memo") << "MEMO" << QVariant("another memo");
    QTest::newRow("null") << "QTY" << QVariant(7);
    QTest::newRow("single precision") << "F" << QVariant(2.5);
}

void TestTwoUsers::readValuesMatchWhatIsStored() {
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    answer(WriteConflictChoice::Reload);
    Table t(mine(), "R");
    t.open();
    t.edit();
    t.setValue(column, value);
    t.post();
    mine().commitRetaining();
    QCOMPARE(m_asked.size(), 0);
    QCOMPARE(stored(column), t.value(column));
    QCOMPARE(t.state(), Dataset::State::Browse);
    // Deleting the row as read compares every column.
    t.remove();
    mine().commitRetaining();
    QCOMPARE(m_asked.size(), 0);
    QVERIFY(m_other->value("SELECT COUNT(*) FROM R").toInt() == 0);
}

void TestTwoUsers::overwriteOfAnotherUsersChange_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("theirs");
    QTest::addColumn<QVariant>("ours");
    QTest::addColumn<bool>("overwrite");
    const struct {
        const char* name;
        const char* column;
        QVariant theirs, ours;
    } cases[] = {
        {"text", "NAME", "Their Name", "My Name"},
        {"null they filled", "QTY", 5, 7},
        {"numeric as double", "N", 99.5, 1.25},
        {"scaled numeric", "AMT", 10.01, 3.21},
        {"timestamp", "DT", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 10)),
         QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
        {"memo", "MEMO", "their memo", "my memo"},
    };
    for (const auto& c : cases) {
        for (bool overwrite : {false, true})
            QTest::addRow("%s, %s", c.name, overwrite ? "overwrite" : "reload")
                << c.column << c.theirs << c.ours << overwrite;
    }
}

void TestTwoUsers::overwriteOfAnotherUsersChange() {
    QFETCH(QString, column);
    QFETCH(QVariant, theirs);
    QFETCH(QVariant, ours);
    QFETCH(bool, overwrite);
    answer(overwrite ? WriteConflictChoice::Overwrite : WriteConflictChoice::Reload);
    Table t(mine(), "R");
    t.open();
    otherSets(column, theirs);
    t.edit();
    t.setValue(column, ours);
    t.post();
    mine().commitRetaining();
    QCOMPARE(m_asked.size(), 1);
    QCOMPARE(m_asked[0].table, QString("R"));
    QCOMPARE(m_asked[0].columns, QStringList{column});
    QVERIFY(!m_asked[0].deleting && !m_asked[0].rowGone);
    QCOMPARE(t.state(), Dataset::State::Browse);
    // Either way the window shows what is stored.
    QCOMPARE(stored(column), t.value(column));
    QCOMPARE(QVariant::compare(stored(column), overwrite ? ours : theirs),
             QPartialOrdering::Equivalent);
}

void TestTwoUsers::sameValuesWrittenByBothAskNothing_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << "NAME" << QVariant("Both Names");
    QTest::newRow("padded char") << "C" << QVariant("CD");
    QTest::newRow("null they filled") << "QTY" << QVariant(5);
    QTest::newRow("numeric as double") << "N" << QVariant(99.5);
    QTest::newRow("scaled numeric") << "AMT" << QVariant(10.01);
    QTest::newRow("timestamp") << "DT" << QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 10)));
    QTest::newRow("memo") << "MEMO" << QVariant("the same memo");
}

// Two users write the same value (defaults written when both open a review
// for the first time): the row already holds it, so nobody is asked.
void TestTwoUsers::sameValuesWrittenByBothAskNothing() {
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    answer(WriteConflictChoice::Reload);
    Table t(mine(), "R");
    t.open();
    otherSets(column, value);
    t.edit();
    t.setValue(column, value);
    t.post();
    mine().commitRetaining();
    QCOMPARE(m_asked.size(), 0);
    QCOMPARE(t.state(), Dataset::State::Browse);
    QCOMPARE(QVariant::compare(stored(column), t.value(column)), QPartialOrdering::Equivalent);
    // A later edit of the row finds what it read.
    t.edit();
    t.setValue("NAME", "Later");
    t.post();
    mine().commitRetaining();
    QCOMPARE(m_asked.size(), 0);
    QCOMPARE(stored("NAME").toString(), QString("Later"));
}

void TestTwoUsers::otherColumnsChangedMeanwhileAreKept() {
    answer(WriteConflictChoice::Overwrite);
    Table t(mine(), "R");
    t.open();
    otherSets("NAME", "Their Name");
    t.edit();
    t.setValue("QTY", 3);
    t.post();
    mine().commitRetaining();
    QCOMPARE(m_asked.size(), 0);
    QCOMPARE(stored("NAME").toString(), QString("Their Name"));
    QCOMPARE(stored("QTY").toInt(), 3);
    QCOMPARE(t.value("NAME").toString(), QString("Their Name"));  // read back
}

void TestTwoUsers::withoutHandlerTheEditStays() {
    Table t(mine(), "R");
    t.open();
    otherSets("NAME", "Their Name");
    t.edit();
    t.setValue("NAME", "My Name");
    try {
        t.post();
        QFAIL("the post went through");
    } catch (const RavloError& e) {
        QCOMPARE(e.message(), WriteConflicts::message());
    }
    QCOMPARE(t.state(), Dataset::State::Edit);
    QCOMPARE(t.value("NAME").toString(), QString("My Name"));
    QCOMPARE(stored("NAME").toString(), QString("Their Name"));
}

void TestTwoUsers::ownConnectionNeverConflicts_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("another dataset, uncommitted") << "dataset";
    QTest::newRow("another dataset, committed") << "dataset committed";
    QTest::newRow("a statement") << "statement";
}

void TestTwoUsers::ownConnectionNeverConflicts() {
    QFETCH(QString, how);
    answer(WriteConflictChoice::Reload);
    // A table and a window's own query over the same row, on one connection.
    Table t(mine(), "R");
    Query q(mine(), "SELECT K, NAME, QTY FROM R WHERE K = :K");
    q.setWriteBack("R", {"K"}, {"K", "NAME", "QTY"});
    q.setParam("K", "A1");
    t.open();
    q.open();
    if (how.startsWith("dataset")) {
        q.edit();
        q.setValue("NAME", "From The Query");
        q.post();
        if (how.endsWith("committed"))
            mine().commitRetaining();
    } else {
        mine().execute("UPDATE R SET NAME = 'From A Statement' WHERE K = 'A1'");
    }
    t.edit();
    t.setValue("NAME", "From The Table");
    t.post();
    t.edit();
    t.remove();
    mine().commitRetaining();
    QCOMPARE(m_asked.size(), 0);
    QCOMPARE(m_other->value("SELECT COUNT(*) FROM R").toInt(), 0);
}

void TestTwoUsers::deleteOfChangedRow_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("reload") << false;
    QTest::newRow("delete all the same") << true;
}

void TestTwoUsers::deleteOfChangedRow() {
    QFETCH(bool, overwrite);
    answer(overwrite ? WriteConflictChoice::Overwrite : WriteConflictChoice::Reload);
    mine().execute("INSERT INTO R (K, NAME) VALUES ('B2', 'Second')");
    mine().commitRetaining();
    Table t(mine(), "R");
    t.setIndexFieldNames("K");
    t.open();
    otherSets("MEMO", "their memo");
    t.remove();
    mine().commitRetaining();
    QCOMPARE(m_asked.size(), 1);
    QVERIFY(m_asked[0].deleting);
    QCOMPARE(m_asked[0].columns, QStringList{"MEMO"});
    QCOMPARE(m_other->value("SELECT COUNT(*) FROM R WHERE K = 'A1'").toInt(), overwrite ? 0 : 1);
    QCOMPARE(t.recordCount(), overwrite ? 1 : 2);
    if (!overwrite) {
        QCOMPARE(t.value("K").toString(), QString("A1"));
        QCOMPARE(t.value("MEMO").toString(), QString("their memo"));
    }

    // A row the other user deleted is gone as this user wanted: nothing to ask.
    m_asked.clear();
    t.locate("K", "B2");
    m_other->execute("DELETE FROM R WHERE K = 'B2'");
    m_other->commitRetaining();
    t.remove();
    QCOMPARE(m_asked.size(), 0);
    QCOMPARE(t.recordCount(), overwrite ? 0 : 1);
}

void TestTwoUsers::updateOfRowDeletedElsewhere_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("reload") << false;
    QTest::newRow("write it back") << true;
}

void TestTwoUsers::updateOfRowDeletedElsewhere() {
    QFETCH(bool, overwrite);
    answer(overwrite ? WriteConflictChoice::Overwrite : WriteConflictChoice::Reload);
    Table t(mine(), "R");
    t.open();
    m_other->execute("DELETE FROM R WHERE K = 'A1'");
    m_other->commitRetaining();
    t.edit();
    t.setValue("NAME", "Still Mine");
    t.post();
    mine().commitRetaining();
    QCOMPARE(m_asked.size(), 1);
    QVERIFY(m_asked[0].rowGone);
    QCOMPARE(t.state(), Dataset::State::Browse);
    if (overwrite) {
        QCOMPARE(stored("NAME").toString(), QString("Still Mine"));
        QCOMPARE(stored("MEMO").toString(), QString("a memo of the row"));
        QCOMPARE(t.recordCount(), 1);
    } else {
        QVERIFY(stored("NAME").isNull());
        QVERIFY(t.isEmpty());
    }
}

void TestTwoUsers::lockMetOnSave() {
    WriteConflicts::setLockMessage("Another user is saving this one; try again.");
    answer(WriteConflictChoice::Overwrite);
    Table t(mine(), "R");
    t.open();
    // The other user is writing the row and has not committed yet.
    m_other->execute("UPDATE R SET NAME = 'Being Saved' WHERE K = 'A1'");
    t.edit();
    t.setValue("NAME", "Mine");
    try {
        t.post();
        QFAIL("the post went through");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), QString("Another user is saving this one; try again."));
        QVERIFY(e.isLockConflict());
    }
    QCOMPARE(t.state(), Dataset::State::Edit);
    QCOMPARE(t.value("NAME").toString(), QString("Mine"));
    m_other->rollback();
    t.post();
    mine().commitRetaining();
    QCOMPARE(stored("NAME").toString(), QString("Mine"));
    QCOMPARE(m_asked.size(), 0);
}

// The attachment is ended under the datasets (a server stopped and started
// again): the next save attaches again and writes what was typed; work
// posted before the loss and never committed is named as lost.
void TestTwoUsers::lostConnectionReconnectsOnSave() {
    QList<Database::ConnectionLoss> losses;
    mine().setReconnectHandler([this, &losses](const Database::ConnectionLoss& loss) {
        losses << loss;
        mine().reattach();
        DatasetRegistry::of(mine()).reloadKeepingEdits();
        if (loss.workLost)
            throw RavloError("lost: " + loss.work.join(", "));
    });
    const auto endMyAttachment = [this] {
        const QVariant id = mine().value("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
        m_other->execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID", {{"ID", id}});
        m_other->commit();  // a new monitoring snapshot next time
        QVERIFY(!mine().isConnectionAlive());
    };
    Table t(mine(), "R");
    Table added(mine(), "R");
    t.open();
    added.open();
    t.edit();
    t.setValue("NAME", "Typed Before");
    added.append();
    added.setValue("K", "C3");
    added.setValue("NAME", "New Row");
    endMyAttachment();

    t.post();  // reconnects: the edit is written, the insert still pending
    QCOMPARE(losses.size(), 1);
    QVERIFY(!losses[0].workLost);
    QCOMPARE(added.state(), Dataset::State::Insert);
    QCOMPARE(added.value("NAME").toString(), QString("New Row"));
    added.post();
    mine().commitRetaining();
    QCOMPARE(stored("NAME").toString(), QString("Typed Before"));
    QCOMPARE(m_other->value("SELECT NAME FROM R WHERE K = 'C3'").toString(), QString("New Row"));

    // A post that was never committed goes with the lost transaction: the
    // next save says so, and the edit typed since is kept for the save after.
    t.edit();
    t.setValue("QTY", 11);
    t.post();
    t.edit();
    t.setValue("NAME", "Typed After");
    endMyAttachment();
    try {
        mine().commitRetaining();
        QFAIL("the loss went unsaid");
    } catch (const RavloError& e) {
        QCOMPARE(e.message(), QString("lost: R"));
    }
    QCOMPARE(t.state(), Dataset::State::Edit);
    t.post();
    mine().commitRetaining();
    QCOMPARE(stored("NAME").toString(), QString("Typed After"));
    QVERIFY(stored("QTY").isNull());
}

// The handler a program sets: posts the lost transaction held uncommitted go
// back into their datasets' edits, so that they are written with the typing
// once the database answers; only work that cannot go back is lost.
void TestTwoUsers::lostConnectionTakesBackPosts_data() {
    QTest::addColumn<bool>("typedSince");   // an edit of the same row typed after the post
    QTest::addColumn<bool>("attachFails");  // the first reattach fails; the next step's works
    QTest::newRow("posted, nothing typed since") << false << false;
    QTest::newRow("posted, the row typed again since") << true << false;
    QTest::newRow("posted, the first reattach fails") << true << true;
}

void TestTwoUsers::lostConnectionTakesBackPosts() {
    QFETCH(bool, typedSince);
    QFETCH(bool, attachFails);
    bool failNext = attachFails;
    QStringList lost;
    mine().setReconnectHandler([&](const Database::ConnectionLoss& loss) {
        const bool back = DatasetRegistry::of(mine()).takeBackPosts() && mine().forgetLostWork();
        if (failNext) {
            failNext = false;
            throw RavloError("the server does not answer");
        }
        mine().reattach();
        DatasetRegistry::of(mine()).reloadKeepingEdits();
        if (loss.workLost && !back)
            lost << loss.work;
    });
    const auto unset = qScopeGuard([this] { mine().setReconnectHandler({}); });
    Table t(mine(), "R");
    t.open();
    QVERIFY(t.locate("K", QString("A1")));
    const QVariant qtyBefore = stored("QTY");
    t.edit();
    t.setValue("QTY", 11);
    {
        Database::SaveScope step(mine());  // the loss cuts the step off before its commit
        t.post();
    }
    QVERIFY(mine().hasUncommittedWork());
    if (typedSince) {
        t.edit();
        t.setValue("NAME", "Typed Since");
    }
    const QVariant id = mine().value("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    m_other->execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID", {{"ID", id}});
    m_other->commit();
    if (attachFails) {
        QVERIFY_THROWS_EXCEPTION(RavloError, mine().commitRetaining());
        // The post is the row's edit again; the failed attach forgot nothing of it.
        QCOMPARE(t.state(), Dataset::State::Edit);
        QCOMPARE(t.value("QTY").toInt(), 11);
        QCOMPARE(t.findField("QTY")->oldValue().toString(), qtyBefore.toString());
    }
    // The step that meets the loss: a commit, which is then done.
    mine().commitRetaining();
    QCOMPARE(lost, QStringList());
    QCOMPARE(t.state(), Dataset::State::Edit);
    QCOMPARE(t.value("QTY").toInt(), 11);
    t.post();
    mine().commitRetaining();
    QCOMPARE(stored("QTY").toInt(), 11);
    if (typedSince)
        QCOMPARE(stored("NAME").toString(), QString("Typed Since"));
    QVERIFY(!mine().hasUncommittedWork());
}

// VIOLDATA has no primary key: a violation's counts edited in Part B while
// another user changed or deleted the violation, or deleted it, answered
// either way as on a keyed table.
void TestTwoUsers::violationWithoutPrimaryKey_data() {
    QTest::addColumn<QString>("theyDo");  // "change", "delete"
    QTest::addColumn<bool>("weDelete");
    QTest::addColumn<bool>("overwrite");
    for (const char* theyDo : {"change", "delete"})
        for (bool weDelete : {false, true})
            for (bool overwrite : {false, true}) {
                if (weDelete && QByteArray(theyDo) == "delete")
                    continue;  // gone as wanted: nothing to ask
                QTest::addRow("they %s, we %s, %s", theyDo, weDelete ? "delete" : "edit",
                              overwrite ? "overwrite" : "reload")
                    << theyDo << weDelete << overwrite;
            }
}

void TestTwoUsers::violationWithoutPrimaryKey() {
    QFETCH(QString, theyDo);
    QFETCH(bool, weDelete);
    QFETCH(bool, overwrite);
    TestDb shipped;
    Database& db = shipped.db();
    const auto other = shipped.attachAgain();
    const auto addViolation = [](Database& d, const char* vkey, int discovered) {
        d.execute(
            "INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, VKEY2, VIOLDSCV, VIOLCHKD, "
            "DESCRIPTN) VALUES ('S44X63ZZ000AA', 'F', 'US', :V, :V, :D, 5, 'a description')",
            {{"V", vkey}, {"D", discovered}});
        d.commitRetaining();
    };
    addViolation(db, "391. 51(a)               1", 1);
    addViolation(db, "395.  8(a)               1", 2);
    const auto storedCount = [&](const char* column) {
        return other->value(QStringLiteral("SELECT %1 FROM VIOLDATA WHERE REVKEY = "
                                           "'S44X63ZZ000AA' AND VKEY LIKE '395%'")
                                .arg(column));
    };
    answer(overwrite ? WriteConflictChoice::Overwrite : WriteConflictChoice::Reload);

    // The review's violations, as the program's shared table holds them.
    Table viol(db, "VIOLDATA");
    viol.setIndexFieldNames("REVKEY;FEDSTATE;VKEY;SOURCE");
    viol.setFilterValues({{"REVKEY", "S44X63ZZ000AA"}});
    viol.setFiltered(true);
    viol.open();
    QVERIFY(viol.locate("VKEY", "395.  8(a)               1"));

    if (theyDo == "change")
        other->execute(
            "UPDATE VIOLDATA SET VIOLDSCV = 4, DESCRIPTN = 'their words' "
            "WHERE VKEY LIKE '395%'");
    else
        other->execute("DELETE FROM VIOLDATA WHERE VKEY LIKE '395%'");
    // A violation the other user added shows once the rows are read again.
    addViolation(*other, "392. 60(a)               1", 1);

    if (weDelete) {
        viol.remove();
    } else {
        viol.edit();
        viol.setValue("VIOLDSCV", 3);
        viol.post();
    }
    db.commitRetaining();
    QCOMPARE(m_asked.size(), 1);
    QCOMPARE(m_asked[0].table, QString("VIOLDATA"));
    QCOMPARE(m_asked[0].deleting, weDelete);
    QCOMPARE(m_asked[0].rowGone, theyDo == "delete");
    if (theyDo == "change")
        QVERIFY(m_asked[0].columns.contains("VIOLDSCV"));
    QCOMPARE(viol.state(), Dataset::State::Browse);

    const int rows =
        other->value("SELECT COUNT(*) FROM VIOLDATA WHERE REVKEY = 'S44X63ZZ000AA'").toInt();
    if (!overwrite) {
        // Nothing of this user's is written; the window shows what is stored.
        QCOMPARE(rows, theyDo == "delete" ? 2 : 3);
        QCOMPARE(viol.recordCount(), rows);
        if (theyDo == "change") {
            QCOMPARE(storedCount("VIOLDSCV").toInt(), 4);
            QVERIFY(viol.locate("VKEY", "395.  8(a)               1"));
            QCOMPARE(viol.value("VIOLDSCV").toInt(), 4);
        }
    } else if (weDelete) {
        QCOMPARE(rows, 2);
        QVERIFY(storedCount("VIOLDSCV").isNull());
    } else {
        // This edit is written over theirs (or the violation written back),
        // their other changes kept.
        QCOMPARE(rows, 3);
        QCOMPARE(storedCount("VIOLDSCV").toInt(), 3);
        QCOMPARE(storedCount("VIOLCHKD").toInt(), 5);
        QCOMPARE(storedCount("DESCRIPTN").toString(),
                 QString(theyDo == "change" ? "their words" : "a description"));
        QCOMPARE(viol.value("VIOLDSCV").toInt(), 3);
        QCOMPARE(viol.value("DESCRIPTN"), storedCount("DESCRIPTN"));
        // The row written is the one the window holds: a later edit finds it.
        m_asked.clear();
        viol.edit();
        viol.setValue("VIOLCHKD", 6);
        viol.post();
        db.commitRetaining();
        QCOMPARE(m_asked.size(), 0);
        QCOMPARE(storedCount("VIOLCHKD").toInt(), 6);
        QCOMPARE(
            other->value("SELECT COUNT(*) FROM VIOLDATA WHERE REVKEY = 'S44X63ZZ000AA'").toInt(),
            3);
    }
}

// Rows without a key changed by another dataset or a statement of the same
// connection, or by an insert of this dataset, are this user's own.
void TestTwoUsers::keylessRowsOfOneConnectionNeverConflict() {
    answer(WriteConflictChoice::Reload);
    mine().execute(
        "CREATE TABLE N (REVKEY VARCHAR(13), TXT VARCHAR(40), MEMO BLOB SUB_TYPE 1, "
        "DT DATE)");
    mine().commitRetaining();
    mine().execute("INSERT INTO N VALUES ('A1', 'one', 'memo', '2024-05-06 07:08:09.1234')");
    mine().execute("INSERT INTO N VALUES ('A1', 'one', 'memo', '2024-05-06 07:08:09.1234')");
    mine().commitRetaining();
    Table t(mine(), "N");
    t.open();
    mine().execute("UPDATE N SET TXT = 'by a statement' WHERE TXT = 'one'");
    // Two rows alike: the edit writes one of them only.
    t.edit();
    t.setValue("MEMO", "mine");
    t.post();
    t.append();
    t.setValue("REVKEY", "A1");
    t.setValue("TXT", "added");
    t.post();
    t.edit();
    t.setValue("TXT", "added, then changed");
    t.post();
    mine().commitRetaining();
    QCOMPARE(m_asked.size(), 0);
    QCOMPARE(m_other->value("SELECT COUNT(*) FROM N WHERE MEMO = 'mine'").toInt(), 1);
    QCOMPARE(m_other->value("SELECT COUNT(*) FROM N WHERE TXT = 'added, then changed'").toInt(), 1);
    t.remove();
    t.first();
    t.remove();
    mine().commitRetaining();
    QCOMPARE(m_asked.size(), 0);
    QCOMPARE(m_other->value("SELECT COUNT(*) FROM N").toInt(), 1);
}

QTEST_GUILESS_MAIN(TestTwoUsers)
#include "tst_twousers.moc"
