/*
 * Drives the Part C window and its safety audit form as a user would, then checks what reached the
 * database. Each test gets a fresh ReviewSession, opens the window on the review named by the
 * global CurrentRevKey, and finds the controls by object name. Changes first sit in the review
 * table's edit buffer, so a test calls save() before it reads the stored columns back by SQL. The
 * window uses the session's tables and must therefore be gone before the session is.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include "Controls.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/notes/TMainForm.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "review/partc/TfrmPartC.h"
#include "review/partc/TfrmPartCSA.h"
#include "review/validation/TdmValidateReviews.h"

namespace {
// Received by JANE ROE, reason "4", action "6", prior reviews (empty,
// 2001-05-01, 2003-02-01), S_C "P", no remarks.
const QString kReview = QStringLiteral("S44YK0ZZ000AA");
// A safety audit with S_C "P" and comments stored as rich text.
const QString kAudit = QStringLiteral("S44YK1ZZ000AA");
}  // namespace

// Part C and the audit Part C on the shared sample reviews.
class TestPartCWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storedActionShowsItsNumber();
    void reasonChange_data();
    void reasonChange();
    void actionChange_data();
    void actionChange();
    void priorDatesNewestFirst();
    void printedPartCTurnsChanged_data();
    void printedPartCTurnsChanged();
    void personList();
    void remarksTemplate();
    void auditPartC();

private:
    Database& db() { return m_s->dm().dbRavloData(); }
    // Reads the stored value by SQL, past the review table's buffer, so an edit shows here only
    // after save(). The column name is put into the text because SQL takes parameters for values,
    // not for names.
    QVariant column(const QString& name, const QString& revKey = kReview) {
        return db().value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(name),
                          {{"K", revKey}});
    }
    Table& review() { return *m_s->dm().tblReview; }
    // CurrentRevKey is set first, since the window is given no key of its own. m_w keeps the
    // window so that cleanup() can delete it even when a test stops at a failed check.
    TfrmPartC* open() {
        CurrentRevKey = kReview;
        auto* w = new TfrmPartC(nullptr);
        m_w = w;
        w->resize(1000, 650);
        w->show();
        w->activateWindow();
        // Typing tests fail where the focus is missing (typeName).
        static_cast<void>(QTest::qWaitForWindowActive(w));
        return w;
    }
    // A failed check in here returns from this helper only. The test is marked as failed, but its
    // next lines still run.
    void choose(DbLookupComboBox* box, const QString& key) {
        // As the user picks it from the list: the item whose key it is.
        const int row = box->findData(key);
        QVERIFY2(row >= 0, qPrintable(key));
        QVERIFY(Controls::choose(box, row));
        QCOMPARE(box->value().toString(), key);
    }
    // Types a name into a person box and leaves it with Tab.
    void typeName(QComboBox* box, const QString& name) {
        // Leaving the box matters as much as the typing: the tests look at the stored name and
        // title only after the focus has moved on.
        Controls::typeInto(box, name);
        QVERIFY(Controls::tabAway(box));
    }
    // Posts the review row if it is being edited and commits it, because column() would otherwise
    // still read the old values. The test of isEditing() avoids a post when no edit is open.
    void save() {
        if (review().isEditing())
            review().post();
        db().commitRetaining();
        m_s->dm().dbRavloData().commitRetaining();
    }
    std::unique_ptr<ReviewSession> m_s;
    QPointer<QWidget> m_w;
};

void TestPartCWindow::init() {
    m_s = std::make_unique<ReviewSession>();
}

// The order counts: the window goes first, with the deletions it has queued, and the session with
// its tables goes last. The section checks are cleared because auditPartC() registers one that
// refers to a local variable of that test, which no longer exists by now.
void TestPartCWindow::cleanup() {
    delete m_w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CurrentRevKey.clear();
    TdmValidateReviews::ClearSectionChecks();
    m_s.reset();
}

// Opening alone must set up both details, without any choice by the user: the stored action "6"
// leads to the state prosecution number and the stored reason "4" to the complaint number.
void TestPartCWindow::storedActionShowsItsNumber() {
    TfrmPartC* w = open();
    NAMED(lblProsecNum, QLabel, w, "lblProsecNum");
    NAMED(dbeProsecNum, DbEdit, w, "dbeProsecNum");
    NAMED(lblComplNum, QLabel, w, "lblComplNum");
    NAMED(dbeReasonX, DbEdit, w, "dbeReasonX");
    NAMED(lblMorvane, QLabel, w, "lblMorvane");
    QVERIFY(!lblProsecNum->isHidden());
    QCOMPARE(lblProsecNum->text(), QString("Prosecution #:"));
    QCOMPARE(dbeProsecNum->dataField(), QString("STATEPROSECNUMB"));
    QCOMPARE(dbeProsecNum->text(), QString("ST-2025-77"));
    QCOMPARE(lblComplNum->text(), QString("Complaint #:"));
    QCOMPARE(dbeReasonX->dataField(), QString("COMPLNUMB"));
    QVERIFY(lblMorvane->isHidden());
}

void TestPartCWindow::reasonChange_data() {
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("label");  // empty: the detail is hidden
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("4 complaint") << "4"
                                 << "Complaint #:"
                                 << "COMPLNUMB" << false;
    QTest::newRow("9 other") << "9"
                             << "Other Reason:"
                             << "REASONOTH" << false;
    QTest::newRow("1 clears both") << "1"
                                   << ""
                                   << "" << true;
}

void TestPartCWindow::reasonChange() {
    QFETCH(QString, reason);
    QFETCH(QString, label);
    QFETCH(QString, field);
    QFETCH(bool, cleared);
    TfrmPartC* w = open();
    // Gives the other reason a value first, so that the later check can tell "cleared" from "was
    // empty all along".
    review().edit();
    review().setValue("REASONOTH", "Walk-in");
    review().post();
    NAMED(cbReason, DbLookupComboBox, w, "cbReason");
    NAMED(lblComplNum, QLabel, w, "lblComplNum");
    NAMED(dbeReasonX, DbEdit, w, "dbeReasonX");
    choose(cbReason, reason);
    QCOMPARE(dbeReasonX->isHidden(), label.isEmpty());
    if (!label.isEmpty()) {
        QCOMPARE(lblComplNum->text(), label);
        QCOMPARE(dbeReasonX->dataField(), field);
    }
    save();
    // Only reason "1" empties the two columns. With "9" the complaint number is no longer shown
    // but stays stored, and with "4" the same holds for "Walk-in".
    QCOMPARE(column("REASONOTH").isNull(), cleared);
    QCOMPARE(column("COMPLNUMB").isNull(), cleared);
    QCOMPARE(column("S_C").toString(), QString("C"));  // a user change
}

void TestPartCWindow::actionChange_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    // A null QVariant in these two columns means that the database column must be null afterwards.
    QTest::addColumn<QVariant>("prosecution");  // PROSCNUMB afterwards
    QTest::addColumn<QVariant>("state");        // STATEPROSECNUMB afterwards
    // The complaint number the sample review already holds, expected again in PROSCNUMB wherever
    // the action copies it.
    const QVariant complaint = QString("VA-2025-0001-US-001");
    QTest::newRow("2 copies the complaint")
        << "2"
        << "Prosecution #:"
        << "PROSCNUMB" << complaint << QVariant(QString("ST-2025-77"));
    QTest::newRow("7 case") << "7"
                            << "Case #:"
                            << "PROSCNUMB" << complaint << QVariant(QString("ST-2025-77"));
    // The review already has action "6". PROSCNUMB stays null, because a state prosecution takes
    // no copy of the complaint number.
    QTest::newRow("6 state") << "6"
                             << "Prosecution #:"
                             << "STATEPROSECNUMB" << QVariant() << QVariant(QString("ST-2025-77"));
    // Without a number of its own the action clears both columns, so the stored "ST-2025-77" is
    // lost too.
    QTest::newRow("1 clears both") << "1"
                                   << ""
                                   << "" << QVariant() << QVariant();
}

void TestPartCWindow::actionChange() {
    QFETCH(QString, action);
    QFETCH(QString, label);
    QFETCH(QString, field);
    QFETCH(QVariant, prosecution);
    QFETCH(QVariant, state);
    TfrmPartC* w = open();
    NAMED(cbAction, DbLookupComboBox, w, "cbAction");
    NAMED(lblProsecNum, QLabel, w, "lblProsecNum");
    NAMED(dbeProsecNum, DbEdit, w, "dbeProsecNum");
    choose(cbAction, action);
    QCOMPARE(dbeProsecNum->isHidden(), label.isEmpty());
    if (!label.isEmpty()) {
        QCOMPARE(lblProsecNum->text(), label);
        QCOMPARE(dbeProsecNum->dataField(), field);
    }
    save();
    // Null is compared apart from the text, since toString() turns both a null and an empty column
    // into an empty string. For STATEPROSECNUMB only null or not null is checked.
    QCOMPARE(column("PROSCNUMB").isNull(), prosecution.isNull());
    if (!prosecution.isNull())
        QCOMPARE(column("PROSCNUMB").toString(), prosecution.toString());
    QCOMPARE(column("STATEPROSECNUMB").isNull(), state.isNull());
}

// Nothing is edited here: opening the window and saving is enough to store the dates in order. The
// sample's (empty, 2001-05-01, 2003-02-01) becomes 2003-02-01, 2001-05-01, empty. The prosecution
// dates are ordered in the same way, with the single date in the first place.
void TestPartCWindow::priorDatesNewestFirst() {
    open();
    save();
    QCOMPARE(column("PR_REV1").toDate(), QDate(2003, 2, 1));
    QCOMPARE(column("PR_REV2").toDate(), QDate(2001, 5, 1));
    QVERIFY(column("PR_REV3").isNull());
    QCOMPARE(column("PROSEC1").toDate(), QDate(2004, 7, 1));
    QVERIFY(column("PROSEC2").isNull());
}

void TestPartCWindow::printedPartCTurnsChanged_data() {
    // The name of the check box in upper case is also the name of its column, so "ck382" is read
    // back from CK382. A ticked box stores "C" and a cleared one "N".
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("stored");
    QTest::newRow("ticking 382") << "ck382"
                                 << "C";
    QTest::newRow("clearing 391") << "ck391"
                                  << "N";
}

void TestPartCWindow::printedPartCTurnsChanged() {
    QFETCH(QString, box);
    QFETCH(QString, stored);
    TfrmPartC* w = open();
    auto* ck = w->findChild<QCheckBox*>(box);
    QVERIFY(ck);
    QVERIFY(w->findChild<QCheckBox*>("ck395")->isEnabled());
    QVERIFY(!w->findChild<QCheckBox*>("ck171")->isEnabled());  // no HM operation
    // Opening the window must leave the status at "P"; otherwise the "C" at the end would not
    // prove that the click caused it.
    QCOMPARE(column("S_C").toString(), QString("P"));
    Controls::click(ck);
    save();
    QCOMPARE(column(box.toUpper()).toString(), stored);
    QCOMPARE(column("S_C").toString(), QString("C"));
}

void TestPartCWindow::personList() {
    TfrmPartC* w = open();
    NAMED(cbPerson, QComboBox, w, "cbPerson");
    QStringList items;
    for (int i = 0; i < cbPerson->count(); ++i) items << cbPerson->itemText(i);
    // PERSON1 differs from RECEIVEDBY only in case.
    QCOMPARE(items, QStringList({"JANE ROE", "SAM POE"}));
    QCOMPARE(cbPerson->currentText(), QString("JANE ROE"));
    // The name is typed in lower case on purpose: the title of SAM POE must still be found, while
    // RECEIVEDBY keeps the name just as it was typed.
    typeName(cbPerson, "sam poe");
    save();
    QCOMPARE(column("RECTITLE").toString(), QString("SAFETY MANAGER"));
    QCOMPARE(column("RECEIVEDBY").toString(), QString("sam poe"));
    QCOMPARE(column("S_C").toString(), QString("C"));
}

// The sample review has no remarks, so the text found in MEMO at the end can only come from
// showing the Remarks page. The memo row is posted and committed first, because the query reads
// the stored row and not the buffer.
void TestPartCWindow::remarksTemplate() {
    TfrmPartC* w = open();
    NAMED(pages, QTabWidget, w, "pgcPartC");
    NAMED(remarks, QWidget, w, "tsRemarks");
    Controls::showPage(pages, remarks);
    m_s->dm().tblMemo->post();
    db().commitRetaining();
    const QString memo =
        db().value("select MEMO from MEMO where REVKEY = :K", {{"K", kReview}}).toString();
    QVERIFY(memo.startsWith("PART C Template:"));
    QVERIFY(memo.contains("DOCUMENTS PROVIDED TO CARRIER:"));
}

void TestPartCWindow::auditPartC() {
    // The check sees what the user typed last: it reads the stored MEMO.
    QString seen;
    // Registered before the window is used, so that SaveAndValidate() runs it. It returns true to
    // let the validation pass and notes which remarks were stored at that moment. If the form
    // validated before it saved, seen would still hold the old text.
    TdmValidateReviews::RegisterSectionCheck(rsPartC, [this, &seen](TdmValidateReviews&) {
        seen = db().value("select MEMO from MEMO where REVKEY = :K", {{"K", kAudit}}).toString();
        return true;
    });
    CurrentRevKey = kAudit;
    auto* w = new TfrmPartCSA(nullptr);
    m_w = w;
    w->resize(900, 600);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    NAMED(notes, TMainForm, w, "frmNotes");
    NAMED(cbPerson, QComboBox, w, "cbPerson");
    QCOMPARE(w->windowTitle(), QString("Part C Safety Audit"));
    // The rich text was made plain.
    QCOMPARE(notes->Editor->toPlainText().trimmed(), QString("Signed at the terminal."));
    // Leaving the box fills in the title that belongs to the name, DISPATCHER, which is checked
    // after saving.
    typeName(cbPerson, "Leo Kim");
    notes->Editor->setFocus();
    notes->Editor->setPlainText("Signed by the dispatcher.");
    // No save() here: SaveAndValidate() itself has to write the remarks and the person.
    QVERIFY(w->SaveAndValidate());
    QCOMPARE(seen.trimmed(), QString("Signed by the dispatcher."));
    QCOMPARE(column("RECTITLE", kAudit).toString(), QString("DISPATCHER"));
    // Unlike a change in the review's Part C, new remarks and a new person leave the audit's
    // status at "P".
    QCOMPARE(column("S_C", kAudit).toString(), QString("P"));  // no status change
}

QTEST_MAIN(TestPartCWindow)
#include "tst_partcwindow.moc"
