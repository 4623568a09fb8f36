/*
 * Checks how validating a review turns section results into status letters in REVIEW and into rows
 * of the findings dialog. The table-driven tests call the rule functions directly with plain
 * values. The others start a session on a database, register small lambdas as section checks, run
 * them through the validation module and read the stored columns back. Registered checks live in
 * static state shared between tests and often capture a test's locals by reference, so they are
 * cleared both before and after a test.
 */
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "Controls.h"
#include "ReviewSession.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "review/validation/ReviewStatus.h"
#include "review/validation/TdlgValidationErrors.h"
#include "review/validation/TdmValidateReviews.h"

namespace {
// The session's database must already hold these reviews, and the tests depend on their stored
// state. This one has type A and sub-type N, which the "B:AN" entry below relies on.
const QString kAuditN = QStringLiteral("S44X60ZZ000AA");
const QString kValidationCompliance =
    QStringLiteral("S44X63ZZ000AA");  // all applicable parts printed
// S_B and S_RCMD must not be printed here: a passing check would then leave P, and the test
// expects C. The review also needs at least one recommendation, or the RCMD check fails.
const QString kCtfrG = QStringLiteral("S44X65ZZ000AA");
const QString kValidationInactivation = QStringLiteral("S44X67ZZ000AA");
const QString kScrJ = QStringLiteral("S44X68ZZ000AA");
}  // namespace

// Qt Test runs the private slots in order of declaration, with init and cleanup around each row of
// a data table. A slot ending in _data only fills the table for the slot of the same name.
class TestValidation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void overallStatus_data();
    void overallStatus();
    void sectionStatus_data();
    void sectionStatus();
    void caseNumber_data();
    void caseNumber();
    void checksWriteSectionAndOverallStatus();
    void uploadedReviewLosesStampWhenAPartIsEdited();
    void unregisteredSectionKeepsItsStatus();
    void recommendationCountIsThisReviews();
    void pendingEditsArePostedWithoutReconnecting();
    void dialogListsFindingsAndCorrects();

private:
    QString column(const QString& key, const QString& name);
    std::unique_ptr<ReviewSession> m_s;
};

// A data tag exists only while a row of a table is running, so its absence marks the tests that
// need a database. A new table-driven test that uses m_s would therefore find it null.
void TestValidation::init() {
    // The table-driven rules need no database; the other tests start one.
    if (!QTest::currentDataTag())
        m_s = std::make_unique<ReviewSession>();
    TdmValidateReviews::ClearSectionChecks();
}

// The order matters: the checks go first because they may refer to locals of the finished test,
// and the dialog is hidden while the session still exists. Without a session the dialog is not
// touched, so the table-driven tests do not ask for it.
void TestValidation::cleanup() {
    TdmValidateReviews::ClearSectionChecks();
    if (m_s)
        dlgValidationErrors().hide();
    m_s.reset();
}

// A column name cannot be a bound parameter, so it is pasted into the SQL and must come from the
// test itself; the key is bound. A null column reads as an empty string, which the S_UPLOADED
// checks use. The read goes over the data module's own connection, so it is no proof of a commit
// to other users.
QString TestValidation::column(const QString& key, const QString& name) {
    return m_s->dm()
        .dbRavloData()
        .value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(name),
               {{QStringLiteral("K"), key}})
        .toString();
}

void TestValidation::overallStatus_data() {
    // Columns in the order S_A, S_B, S_RCMD, S_C, S_CTFR, S_EXPL, S_SCR, separated by "|".
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<bool>("uploaded");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("clearUploaded");
    QTest::newRow("compliance all printed and uploaded") << "C"
                                                         << ""
                                                         << "P|P|P|P|I|N|I" << true << "M" << false;
    // One counted column at C is enough to lower P to C, so the review is no longer wholly printed
    // and the upload stamp must go.
    QTest::newRow("compliance, Part C edited after upload")
        << "C"
        << ""
        << "P|P|P|C|I|N|I" << true << "C" << true;
    QTest::newRow("compliance printed, not uploaded") << "C"
                                                      << ""
                                                      << "P|P|P|P|I|N|I" << false << "P" << false;
    QTest::newRow("compliance one incomplete") << "C"
                                               << ""
                                               << "C|I|C|C|C|C|C" << false << "I" << true;
    QTest::newRow("empty column is incomplete") << "C"
                                                << ""
                                                << "C||C|C|C|C|C" << false << "I" << true;
    QTest::newRow("inactivation judged on S_A alone") << "I"
                                                      << ""
                                                      << "P|I|I|I|I|I|I" << false << "P" << false;
    QTest::newRow("inactivation incomplete S_A") << "I"
                                                 << ""
                                                 << "I|P|P|P|P|P|P" << false << "I" << true;
    QTest::newRow("SCR counts only for sub-type S (J)") << "J"
                                                        << ""
                                                        << "C|C|C|C|I|I|I" << false << "C" << true;
    QTest::newRow("SCR counts for N with S") << "N"
                                             << "S"
                                             << "C|C|C|C|I|I|I" << false << "I" << true;
    QTest::newRow("CTFR counts for G") << "G"
                                       << ""
                                       << "P|P|P|P|I|I|I" << false << "I" << true;
    QTest::newRow("CTFR ignored for C") << "C"
                                        << ""
                                        << "P|P|P|P|I|I|I" << false << "P" << false;
    // N in S_EXPL counts as done but not printed: the four P columns alone would give P, and N
    // pulls the result down to C. For sub-type P the same columns stay at P.
    QTest::newRow("explanation N for audit N gives complete")
        << "A"
        << "N"
        << "P|P|P|P|I|N|I" << false << "C" << true;
    QTest::newRow("explanation ignored for audit P") << "A"
                                                     << "P"
                                                     << "P|P|P|P|I|N|I" << false << "P" << false;
    // X in S_B neither makes the review incomplete nor lowers it from P to C, unlike the empty
    // column above, which counts as I.
    QTest::newRow("other letter counts as not applicable")
        << "C"
        << ""
        << "P|X|P|P|I|I|I" << false << "P" << false;
}

void TestValidation::overallStatus() {
    QFETCH(QString, type);
    QFETCH(QString, sub);
    QFETCH(QString, columns);
    QFETCH(bool, uploaded);
    QFETCH(QString, expected);
    QFETCH(bool, clearUploaded);
    // split keeps empty parts, so "C||C|C|C|C|C" still gives seven entries with c[1] empty. A row
    // must hold exactly six bars or more, since the code indexes up to c[6].
    const QStringList c = columns.split(u'|');
    const auto overall =
        ReviewStatus::Compute(type, sub, {c[0], c[1], c[2], c[3], c[4], c[5], c[6]}, uploaded);
    QCOMPARE(overall.sComplete, expected);
    QCOMPARE(overall.clearUploaded, clearUploaded);
}

void TestValidation::sectionStatus_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty passes") << "" << true << "C";
    QTest::newRow("incomplete passes") << "I" << true << "C";
    QTest::newRow("not printed passes") << "N" << true << "C";
    QTest::newRow("printed stays printed") << "P" << true << "P";
    QTest::newRow("printed fails") << "P" << false << "I";
    QTest::newRow("complete fails") << "C" << false << "I";
}

void TestValidation::sectionStatus() {
    QFETCH(QString, current);
    QFETCH(bool, passed);
    QFETCH(QString, expected);
    QCOMPARE(ReviewStatus::AfterCheck(current, passed), expected);
}

// The text has 19 characters: state in 1-2, year in 4-7, number in 9-12, agency in 14-15 and
// number in 17-19. Dashes are required at 3 and 8 but not at 13 and 16. The year runs from 1980 to
// next year, so the upper limit is computed from today's date instead of being fixed.
void TestValidation::caseNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    const int next = QDate::currentDate().year() + 1;
    QTest::newRow("state case") << "OH-2025-0042-US-007" << true;
    QTest::newRow("state agency") << "OH-2025-0042-TX-007" << true;
    QTest::newRow("dots and dashes in numbers") << "OH-2025-0.-4-US-0.-" << true;
    QTest::newRow("13th and 16th not checked") << "OH-2025-0042xUSy007" << true;
    QTest::newRow("next year") << QStringLiteral("OH-%1-0042-US-007").arg(next) << true;
    QTest::newRow("year after next") << QStringLiteral("OH-%1-0042-US-007").arg(next + 1) << false;
    QTest::newRow("1979") << "OH-1979-0042-US-007" << false;
    QTest::newRow("1980") << "OH-1980-0042-US-007" << true;
    QTest::newRow("unknown state") << "QQ-2025-0042-US-007" << false;
    QTest::newRow("unknown agency") << "OH-2025-0042-QQ-007" << false;
    QTest::newRow("short") << "OH-2025-0042-US-07" << false;
    QTest::newRow("letter in number") << "OH-2025-00A2-US-007" << false;
    QTest::newRow("no dash after state") << "OH 2025-0042-US-007" << false;
    QTest::newRow("empty") << "" << false;
}

void TestValidation::caseNumber() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // Takes the place of the state lookup. It refuses US, yet rows with US as agency must be
    // valid, so the rule has to accept US without asking the lookup.
    const auto isState = [](const QString& s) { return s == u"OH" || s == u"TX"; };
    QCOMPARE(IsValidCaseNumberText(text, isState, QDate::currentDate().year()), valid);
}

void TestValidation::checksWriteSectionAndOverallStatus() {
    TdmValidateReviews& v = dmValidateReviews();
    v.ShowResults = false;
    QStringList seen;
    // When a check runs, the module has already loaded the review: the entry joins the type letter
    // C to the address description, giving "A:CPrincipal Place of Business". The false return
    // marks the section I; the messages feed the counts.
    TdmValidateReviews::RegisterSectionCheck(rsPartA, [&seen](TdmValidateReviews& m) {
        seen << QStringLiteral("A:") + m.RevTypeLetter +
                    m.qyAddresses->fieldByName("TYPE_DESCRIPTION")->asString();
        m.AddMessage("Part A, Identification", "Company name is missing.", vsFatal,
                     m.FindControl("edName"));
        m.AddMessage("Part A", "Check the phone number.", vsWarning);
        return false;
    });
    TdmValidateReviews::RegisterSectionCheck(rsRcmd, [&seen](TdmValidateReviews& m) {
        seen << "RCMD";
        return m.qyRcmdData->value("NUM").toInt() > 0;
    });
    // Registered but not in the first run's mask, so "B" must be missing from the first list and
    // appear only once rsPartB is asked for.
    TdmValidateReviews::RegisterSectionCheck(rsPartB, [&seen](TdmValidateReviews&) {
        seen << "B";
        return true;
    });

    // The failing Part A does not stop the later sections.
    QVERIFY(!v.Validate(kValidationCompliance, true, rsPartA | rsRcmd));
    QCOMPARE(seen, QStringList({"A:CPrincipal Place of Business", "RCMD"}));
    QCOMPARE(column(kValidationCompliance, "S_A"), QString("I"));
    QCOMPARE(column(kValidationCompliance, "S_RCMD"), QString("P"));  // passed, printed stays
    QCOMPARE(column(kValidationCompliance, "S_COMPLETE"), QString("I"));
    QCOMPARE(v.FatalCount, 1);
    QCOMPARE(v.WarningCount, 1);
    QCOMPARE(v.Messages.size(), 2);        // no status line while something is fatal
    QVERIFY(!v.Messages.first().Control);  // no review window: no control
    // The case number check reads STATES.
    QVERIFY(v.IsValidCaseNumber("OH-2025-0042-US-007"));
    QVERIFY(!v.IsValidCaseNumber("ZQ-2025-0042-US-007"));

    seen.clear();
    QVERIFY(v.ValidateQuiet(kCtfrG, false, rsPartB | rsRcmd));
    QCOMPARE(seen, QStringList({"B", "RCMD"}));
    QCOMPARE(column(kCtfrG, "S_B"), QString("C"));
    QCOMPARE(column(kCtfrG, "S_RCMD"), QString("C"));
    // A passing run adds two entries of its own, a spacer and then the status line, although the
    // checks reported nothing.
    QCOMPARE(v.Messages.size(), 2);
    QCOMPARE(v.Messages.at(0).Severity, quint8(vsSpacer));
    QCOMPARE(v.Messages.at(1).Severity, quint8(vsStatus));
    QCOMPARE(v.Messages.at(1).Text, QString("All Required data is complete, No errors found."));
    QVERIFY(!dlgValidationErrors().isVisible());

    // Sections 95 of an audit run Part B's bit: its check sees the type A.
    seen.clear();
    // Registering for the same section replaces the earlier check: the list below has one entry
    // for Part B, in the new form. The checks for Part A and RCMD are still the first ones.
    TdmValidateReviews::RegisterSectionCheck(rsPartB, [&seen](TdmValidateReviews& m) {
        seen << QStringLiteral("B:") + m.RevTypeLetter + m.RevSubTypeLetter;
        return true;
    });
    v.ValidateQuiet(kAuditN, false, rsAll);
    QCOMPARE(seen, QStringList({"A:APrincipal Place of Business", "B:AN", "RCMD"}));
}

// Follows the first two rows of the overall status table through the database: printed and
// uploaded gives M with the stamp kept, then S_C set to C gives C and empties the stamp.
void TestValidation::uploadedReviewLosesStampWhenAPartIsEdited() {
    Database& db = m_s->dm().dbRavloData();
    db.execute("update REVIEW set S_UPLOADED = '2026-03-20' where REVKEY = :K",
               {{"K", kValidationCompliance}});
    db.commitRetaining();
    TdmValidateReviews& v = dmValidateReviews();
    v.UpdateReviewStatus(kValidationCompliance);
    QCOMPARE(column(kValidationCompliance, "S_COMPLETE"), QString("M"));
    QVERIFY(!column(kValidationCompliance, "S_UPLOADED").isEmpty());
    QCOMPARE(v.ShowUI, false);

    db.execute("update REVIEW set S_C = 'C' where REVKEY = :K", {{"K", kValidationCompliance}});
    db.commitRetaining();
    v.UpdateReviewStatus(kValidationCompliance);
    QCOMPARE(column(kValidationCompliance, "S_COMPLETE"), QString("C"));
    QVERIFY(column(kValidationCompliance, "S_UPLOADED").isEmpty());

    // Type I: S_A alone decides.
    v.UpdateReviewStatus(kValidationInactivation);
    QCOMPARE(column(kValidationInactivation, "S_COMPLETE"), QString("C"));
}

void TestValidation::unregisteredSectionKeepsItsStatus() {
    TdmValidateReviews& v = dmValidateReviews();
    v.ShowResults = false;
    QVERIFY(v.Validate(kScrJ, false, rsScr));
    QCOMPARE(column(kScrJ, "S_SCR"), QString("I"));
    QCOMPARE(v.Messages.first().Severity, quint8(vsInfo));
    QCOMPARE(v.Messages.first().Section, QString("Part SCR"));
}

void TestValidation::recommendationCountIsThisReviews() {
    TdmValidateReviews& v = dmValidateReviews();
    // Starts at -1 so that a check that never ran cannot pass for a count of zero.
    int count = -1;
    TdmValidateReviews::RegisterSectionCheck(rsRcmd, [&count](TdmValidateReviews& m) {
        count = m.qyRcmdData->value("NUM").toInt();
        return count > 0;
    });
    v.ValidateQuiet(kScrJ, false, rsRcmd);  // other reviews hold three rows
    QCOMPARE(count, 0);
    QCOMPARE(column(kScrJ, "S_RCMD"), QString("I"));
    // This review has two recommendations. A count taken over the whole table would give the same
    // number for both reviews and fail one of the comparisons.
    v.ValidateQuiet(kValidationCompliance, false, rsRcmd);
    QCOMPARE(count, 2);
}

void TestValidation::pendingEditsArePostedWithoutReconnecting() {
    TdmRavloFrm& dm = m_s->dm();
    // An unrelated open query, moved off its first row, serves as the witness: a reconnect would
    // close it or lose its position.
    Query other(dm.dbRavloData(), "select REVKEY from REVIEW order by REVKEY");
    other.open();
    other.moveBy(3);
    const int position = other.recNo();
    Table* review = dm.tblReview;
    review->open();
    QVERIFY(review->locate("REVKEY", kScrJ));
    review->edit();
    // Left unposted on purpose of the check: validation itself must post and commit it, even
    // though no Part A check is registered. The apostrophe also shows that the value survives the
    // trip to the database intact.
    review->setValue("PERSON1", "PAT O'NEIL");

    dmValidateReviews().ValidateQuiet(kScrJ, false, rsPartA);
    QVERIFY(!review->isEditing());
    // Committed: a second attachment sees the edit.
    auto second = m_s->attachAgain();
    QCOMPARE(
        second->value("select PERSON1 from REVIEW where REVKEY = :K", {{"K", kScrJ}}).toString(),
        QString("PAT O'NEIL"));
    // No reconnect: other datasets stay open where they were.
    QVERIFY(other.isActive());
    QCOMPARE(other.recNo(), position);
}

void TestValidation::dialogListsFindingsAndCorrects() {
    // A part-like window with a control on a tab sheet that is not current.
    QWidget part;
    auto* tabs = new QTabWidget(&part);
    tabs->addTab(new QWidget, "First");
    auto* page = new QWidget;
    auto* edit = new QLineEdit(page);
    edit->setObjectName("edName");
    tabs->addTab(page, "Second");
    part.show();

    TdmValidateReviews& v = dmValidateReviews();
    // The edit pointer is captured by value and handed over as the message's control, which is how
    // the dialog later knows where Correct should go.
    TdmValidateReviews::RegisterSectionCheck(rsPartA, [edit](TdmValidateReviews& m) {
        m.AddMessage("Part A", "Name missing.", vsFatal, edit);
        m.AddMessage("Part A", "Phone looks short.", vsWarning);
        return false;
    });
    TdmValidateReviews::RegisterSectionCheck(rsRcmd, [](TdmValidateReviews&) { return true; });
    v.ShowResults = true;
    v.Validate(kValidationCompliance, true, rsPartA);
    TdlgValidationErrors& dlg = dlgValidationErrors();
    // Validate has returned with the dialog still on screen, so the test can go on to work its
    // controls.
    QVERIFY(dlg.isVisible());
    NAMED(list, QTreeWidget, &dlg, "lvList");
    NAMED(summary, QLabel, &dlg, "SummaryPanel");
    NAMED(warningsShown, QCheckBox, &dlg, "cbWarnings");
    NAMED(correct, QAction, &dlg, "acCorrect");
    QCOMPARE(dlg.windowTitle(), QString("Incomplete/Missing Information"));
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(0), QString("Fatal"));
    QCOMPARE(list->topLevelItem(1)->text(0), QString("Warning"));
    QCOMPARE(summary->text(), QString(" Fatal Errors: 1,  Warnings: 1"));
    QVERIFY(warningsShown->isChecked());
    // Hiding warnings removes the row from the list, from two rows to one, and the second key
    // press brings it back.
    QTest::keyClick(warningsShown, Qt::Key_Space);  // off
    QCOMPARE(list->topLevelItemCount(), 1);
    QTest::keyClick(warningsShown, Qt::Key_Space);  // on again

    // Correct: nothing selected, then the fatal row.
    QStringList warnings;
    dlg.Warn = [&warnings](const QString& t) { warnings << t; };
    // Triggering a disabled QAction does nothing, so Correct must be enabled before the empty
    // selection can produce its warning.
    dlg.SetCorrectEnabled(true);
    list->clearSelection();
    correct->trigger();
    QCOMPARE(
        warnings,
        QStringList("Nothing has been selected to correct, please choose an item from the list."));
    QVERIFY(dlg.isVisible());
    list->topLevelItem(0)->setSelected(true);
    // Correcting has to bring the control's tab page to the front, since "First" was current until
    // now, and then hide the dialog so that the part can be edited.
    correct->trigger();
    QCOMPARE(tabs->currentWidget(), page);
    QVERIFY(!dlg.isVisible());

    // A clean run shows the status line.
    TdmValidateReviews::RegisterSectionCheck(rsPartA, [](TdmValidateReviews&) { return true; });
    v.Validate(kValidationCompliance, true, rsPartA);
    // The same dialog is filled anew. Row 0 is the spacer, so the status line is row 1, with its
    // text in column 2.
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(1)->text(0), QString("Status"));
    QCOMPARE(list->topLevelItem(1)->text(2),
             QString("All Required data is complete, No errors found."));
}

// The widgets need the application object that this macro creates. The moc output is included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestValidation)
#include "tst_validation.moc"
