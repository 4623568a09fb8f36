/*
 * Drives the real CTFR window, largely by clicks and typing, and compares three places: the
 * widgets, the window's datasets and the database tables. Each test gets a new session from init,
 * opens the window through open, and finds its controls by object name. Messages that FieldLink
 * reports land in m_errors, so a refusal can be checked without a dialog. cleanup takes the window
 * down before the session whose database it uses.
 */
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "Controls.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/dialogs/TdlgErrorMsg.h"
#include "app/shell/TApplicationOptions.h"
#include "platform/db/Query.h"
#include "platform/services/GuardedApplication.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbRadioGroup.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/TThemedButton.h"
#include "review/ctfr/CtfrRules.h"
#include "review/ctfr/TfrmCTFRData.h"
#include "review/validation/TdmValidateReviews.h"

namespace {
const QString kF = QStringLiteral("S44X64ZZ000AA");  // every list filled, see 030_ctfr.sql
const QString kG = QStringLiteral("S44X65ZZ000AA");  // the CTFR row only
}  // namespace

// The cargo tank facility part window on the shared sample reviews.
class TestCtfrWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again for each data row, so m_errors starts
    // empty every time. The session comes first because db() and the window work on its database.
    void init() {
        m_s = std::make_unique<ReviewSession>();
        dmValidateReviews().ShowResults = false;
        m_errors.clear();
        // The handler captures this and writes to m_errors, so cleanup has to take it out again.
        FieldLink::setErrorHandler(
            [this](QWidget*, const RavloError& e) { m_errors << e.message(); });
    }
    void cleanup() {
        FieldLink::setErrorHandler({});
        delete m_w;
        CurrentRevKey.clear();
        m_s.reset();
    }
    void firstOpenMakesRowsOnce();
    void facilityTypes_data();
    void facilityTypes();
    void inspectionAndTankChoices();
    void questionsCappedAndBlanksHidden();
    void refusedPostKeepsEdit();
    void databaseFailureIsAPlainMessage_data();
    void databaseFailureIsAPlainMessage();
    void answersOnlyXYN_data();
    void answersOnlyXYN();
    void engineeringToggles();
    void activityShading();

private:
    Database& db() { return m_s->dm().dbRavloData(); }
    // The table name and the where text are pasted into the statement and only the key is bound.
    // The where text therefore has to begin with "and", as it follows the REVKEY condition.
    int count(const QString& table, const QString& key, const QString& where = {}) {
        return db()
            .value(QStringLiteral("select count(*) from %1 where REVKEY = :R %2").arg(table, where),
                   {{"R", key}})
            .toInt();
    }
    // A window left from an earlier call is deleted first, so a test can open twice and see what a
    // second visit does. CurrentRevKey is set before the window is constructed, and the window is
    // shown before OpenCTFR fills it.
    TfrmCTFRData* open(const QString& key) {
        delete m_w;
        CurrentRevKey = key;
        m_w = new TfrmCTFRData(nullptr);
        m_w->resize(1000, 700);
        m_w->show();
        m_w->OpenCTFR(key);
        return m_w;
    }
    // Looks up the position of the stored value and clicks the button named after it, so the
    // choice takes the same path as a user's. The value must be one of itemValues: otherwise the
    // index is -1 and no button "item-1" is found.
    void choose(DbRadioGroup* rg, const QString& value) {
        const int i = rg->itemValues().indexOf(value);
        Controls::click(rg->findChild<QRadioButton*>(QStringLiteral("item%1").arg(i)));
    }
    QTabWidget* pages() { return m_w->findChild<QTabWidget*>(QStringLiteral("PageControl")); }
    QWidget* page(const char* name) { return m_w->findChild<QWidget*>(QLatin1String(name)); }
    // Asks the tab bar and not the page itself, because a page that is merely not the current one
    // is hidden as well.
    bool tabShown(const char* name) { return pages()->isTabVisible(pages()->indexOf(page(name))); }
    void showPage(const char* name) { Controls::showPage(pages(), page(name)); }
    std::unique_ptr<ReviewSession> m_s;
    // Turns null by itself when the window is deleted, so open and cleanup can both delete it
    // without a double delete.
    QPointer<TfrmCTFRData> m_w;
    QStringList m_errors;
};

void TestCtfrWindow::firstOpenMakesRowsOnce() {
    // The review has no other rows of the part, so without its CTFR row the window meets it as if
    // for the first time.
    db().execute("delete from CTFR where REVKEY = :R", {{"R", kG}});
    db().commitRetaining();
    // The expected number of activity rows is taken from TANKREF, one for each tank, so the test
    // holds when tanks are added there.
    const int tanks = db().value("select count(*) from TANKREF").toInt();
    open(kG);
    QCOMPARE(count("CTFRACT", kG), tanks);
    // Every row the part adds is written and committed at once (another user
    // showing the part meanwhile reads them): the eleven fixed rows, CTFR,
    // I/R, R/P and M/R.
    QCOMPARE(count("CTFRDTL", kG), 14);
    QCOMPARE(count("CTFRDTL", kG, "and MODULE = 'M' and TYPE_ in ('A','B','C','D','E')"), 5);
    QCOMPARE(count("CTFRDTL", kG, "and MODULE = 'I' and TYPE_ in ('V','I','K','L','T','P')"), 6);
    QCOMPARE(count("CTFR", kG), 1);
    QVERIFY(!db().hasUncommittedWork());
    NAMED(ctfrRow, Query, m_w, "qyCTFR");
    NAMED(contentRow, Query, m_w, "qyCtfrDtl_Insp1");
    // The boxes of a new row hold "0" and not null, in CTFR as well as in the content row.
    QCOMPARE(ctfrRow->value("MFG_TYPE1").toString(), QString("0"));
    QCOMPARE(contentRow->value("ANSW11").toString(), QString("0"));
    // Saving must work on the rows made at opening. The counts stay at 1 and 14, and each of the
    // three R/P, M/R and I/R rows is there once.
    m_w->SaveAndValidate();
    QCOMPARE(count("CTFR", kG), 1);
    QCOMPARE(count("CTFRDTL", kG), 14);
    QCOMPARE(count("CTFRDTL", kG, "and MODULE = 'R' and TYPE_ = 'P'"), 1);
    QCOMPARE(count("CTFRDTL", kG, "and MODULE = 'M' and TYPE_ = 'R'"), 1);
    QCOMPARE(count("CTFRDTL", kG, "and MODULE = 'I' and TYPE_ = 'R'"), 1);
    QCOMPARE(db().value("select INSP_M_REG from CTFR where REVKEY = :R", {{"R", kG}}).toString(),
             QString("0"));

    // The second visit finds the rows and adds none, neither on opening nor on a save.
    open(kG);
    m_w->SaveData(false);
    QCOMPARE(count("CTFRACT", kG), tanks);
    QCOMPARE(count("CTFRDTL", kG), 14);
    QCOMPARE(count("CTFR", kG), 1);
}

void TestCtfrWindow::facilityTypes_data() {
    // The number is zero-based while the widgets and fields count from 1: 2 stands for rgType3 and
    // CTF_TYPE3, the repair choice.
    QTest::addColumn<int>("type");  // rgType1 … 6 as 0 … 5
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("manufacturing");
    QTest::addColumn<bool>("repairs");
    QTest::addColumn<bool>("inspections");
    QTest::addColumn<QString>("nulledColumn");  // cleared on every activity row
    QTest::addColumn<QString>("mfgType1");      // F has MFG_TYPE1 "1"
    // F starts with Manufacturing S, Repair M, Inspection L.
    QTest::newRow("repair back to N/A") << 2 << "X" << true << false << true << "REPAIR"
                                        << "1";
    // Closing manufacturing also resets the type box, so MFG_TYPE1 goes from "1" to "0"; the other
    // rows leave it alone.
    QTest::newRow("manufacturing N/A") << 0 << "X" << false << true << true << "MFG"
                                       << "0";
    QTest::newRow("inspection N/A") << 3 << "X" << true << true << false << "INSPECT"
                                    << "1";
    QTest::newRow("DCE N/A changes nothing") << 5 << "X" << true << true << true << ""
                                             << "1";
    QTest::newRow("assembly chosen") << 1 << "S" << true << true << true << ""
                                     << "1";
}

void TestCtfrWindow::facilityTypes() {
    QFETCH(int, type);
    QFETCH(QString, size);
    QFETCH(bool, manufacturing);
    QFETCH(bool, repairs);
    QFETCH(bool, inspections);
    QFETCH(QString, nulledColumn);
    QFETCH(QString, mfgType1);
    open(kF);
    NAMED(ctfrRow, Query, m_w, "qyCTFR");
    NAMED(rg, DbRadioGroup, m_w, QStringLiteral("rgType%1").arg(type + 1));
    NAMED(gbMfgType, QGroupBox, m_w, "gbMfgType");
    NAMED(gbCompMan, QGroupBox, m_w, "gbCompMan");
    NAMED(activity, DbGrid, m_w, "dbgActivity");
    // All three tabs must show at the start, or a hidden tab further down would prove nothing
    // about the choice.
    QVERIFY(tabShown("tabManufacturing") && tabShown("tabRepairs") && tabShown("tabInspections"));
    choose(rg, size);
    // The choice is in the row as soon as the button is clicked, without a save.
    QCOMPARE(ctfrRow->value(QStringLiteral("CTF_TYPE%1").arg(type + 1)).toString(), size);
    QCOMPARE(tabShown("tabManufacturing"), manufacturing);
    QCOMPARE(tabShown("tabRepairs"), repairs);
    QCOMPARE(tabShown("tabInspections"), inspections);
    QCOMPARE(ctfrRow->value("MFG_TYPE1").toString(), mfgType1);
    // The group of manufacturing types follows the facility type: it is enabled in the rows where
    // MFG_TYPE1 keeps its "1" and disabled once manufacturing is N/A.
    QCOMPARE(gbMfgType->isEnabled(), mfgType1 == "1");
    for (const char* c : {"MFG", "ASSEMBLY", "REPAIR", "INSPECT"}) {
        const QString col = QLatin1String(c);
        // Counts in the table and not in the grid, so the clearing must already have been written
        // when the click returns.
        const int nonNull = count("CTFRACT", kF, QStringLiteral("and %1 is not null").arg(col));
        const int gridColumn = activity->datasetModel()->columnOf(col);
        // Assembly is not chosen in this review, so its column is empty and hidden unless the row
        // under test picks size "S" for it.
        if (col == nulledColumn || (col == "ASSEMBLY" && size != "S")) {
            QCOMPARE(nonNull, 0);
            QVERIFY(activity->isColumnHidden(gridColumn));
        } else if (col != "ASSEMBLY") {
            // The review has eight activity rows with these columns filled; a choice that does not
            // concern a column must leave all eight values.
            QCOMPARE(nonNull, 8);
            QVERIFY(!activity->isColumnHidden(gridColumn));
        }
    }
    // At least one of the four activities stays chosen in each data row, so the grid stays
    // enabled. No row picks the component type, so gbCompMan stays disabled.
    QVERIFY(activity->isEnabled());
    QVERIFY(!gbCompMan->isEnabled());
}

void TestCtfrWindow::inspectionAndTankChoices() {
    open(kF);
    NAMED(pcInspections, QTabWidget, m_w, "pcInspections");
    NAMED(part2Button, TThemedButton, m_w, "ThemedButton6");
    NAMED(inspectionRow, Query, m_w, "qyCtfrDTL_Insp2");
    NAMED(firstQuestion, QLabel, m_w, "LInsp1");
    // Inspections part 2: only the types performed on part 1 (V and I).
    showPage("tabInspections");
    QCOMPARE(pages()->currentWidget(), page("tabInspections"));
    // The inner tab bar is hidden, so the user changes between the parts with the buttons.
    QVERIFY(pcInspections->tabBar()->isHidden());
    QCOMPARE(pcInspections->currentWidget(), page("tabInspPart1"));
    Controls::click(part2Button);
    QCOMPARE(pcInspections->currentWidget(), page("tabInspPart2"));
    QList<QRadioButton*> inspections;
    // The buttons are collected in the order of InspectionTypes, and the list of expected flags
    // below relies on that order: the first two are V and I.
    for (const ctfr::InspectionType& t : ctfr::InspectionTypes())
        inspections << m_w->findChild<QRadioButton*>(QLatin1String(t.button));
    QList<bool> enabled;
    for (QRadioButton* rb : inspections) enabled << rb->isEnabled();
    QCOMPARE(enabled, (QList<bool>{true, true, false, false, false, false}));
    Controls::click(inspections[1]);
    // Picking a type moves the dataset to the row of that type, and the question labels change
    // with it.
    QCOMPARE(inspectionRow->value("TYPE_").toString(), QString("I"));
    QCOMPARE(firstQuestion->text(), QString("Internal visual item 1"));

    // Manufacturing part 2: only tank types with MFG "Y" (MC331, NVR406).
    NAMED(gbMfg2A, QGroupBox, m_w, "gbMfg2A");
    NAMED(gbMfg2B, QGroupBox, m_w, "gbMfg2B");
    NAMED(tankRow, Query, m_w, "qyCTFRDTL_Manu2");
    showPage("tabManufacturing");
    NAMED(mfgPart2Button, TThemedButton, m_w, "ThemedButton8");
    Controls::click(mfgPart2Button);
    QList<QRadioButton*> tanks;
    for (const ctfr::TankType& t : ctfr::TankTypes())
        tanks << m_w->findChild<QRadioButton*>(QLatin1String(t.button));
    enabled.clear();
    for (QRadioButton* rb : tanks) enabled << rb->isEnabled();
    QCOMPARE(enabled, (QList<bool>{true, false, true, false, false}));
    // Nothing is picked yet, so both groups of answers are closed even though two tank types could
    // be chosen.
    QVERIFY(!gbMfg2A->isEnabled() && !gbMfg2B->isEnabled());
    // The button is disabled, so the click must neither pick the type nor open the answers.
    Controls::click(tanks[1]);  // MC338: not made here
    QVERIFY(!gbMfg2A->isEnabled());
    Controls::click(tanks[2]);  // NVR406
    QVERIFY(gbMfg2A->isEnabled() && gbMfg2B->isEnabled());
    // The groups are open and the dataset stands on row "C" of the picked tank; the stored "N"
    // shows that its answers were read.
    QCOMPARE(tankRow->value("TYPE_").toString(), QString("C"));
    QCOMPARE(tankRow->value("ANSW1").toString(), QString("N"));
}

void TestCtfrWindow::questionsCappedAndBlanksHidden() {
    // The internal visual inspection gets the thirteen questions of the
    // sample type in place of its own.
    db().execute("delete from CTFR_QUESTIONS where KEY_MODULE = 'I' and KEY_TYPE = 'I'");
    // The type's own questions were deleted first, so the thirteen moved here are the whole list
    // and the limit of twelve is put to the test.
    db().execute(
        "update CTFR_QUESTIONS set KEY_TYPE = 'I' where KEY_MODULE = 'I' and "
        "KEY_TYPE = 'S'");
    db().commitRetaining();
    open(kF);
    NAMED(part2Button, TThemedButton, m_w, "ThemedButton6");
    NAMED(external, QRadioButton, m_w, "rbExternal");
    NAMED(internal, QRadioButton, m_w, "rbInternal");
    QList<QLabel*> labels;
    QList<DbRadioGroup*> answers;
    QList<QFrame*> separators;
    for (int n = 1; n <= 12; ++n) {
        // The twelfth label is spelled Linsp12 with a small i, unlike the others, and lookup by
        // object name is case-sensitive.
        NAMED(l, QLabel, m_w,
              n == 12 ? QStringLiteral("Linsp12") : QStringLiteral("LInsp%1").arg(n));
        NAMED(a, DbRadioGroup, m_w, QStringLiteral("rg%1").arg(n));
        labels << l;
        answers << a;
        // There is no twelfth separator, so this list has eleven entries, and the loops further
        // down must not index it with 11.
        if (n < 12) {
            NAMED(sep, QFrame, m_w, QStringLiteral("sep%1").arg(n));
            separators << sep;
        }
    }
    showPage("tabInspections");
    Controls::click(part2Button);
    Controls::click(internal);
    for (int n = 0; n < 12; ++n) {
        QVERIFY(!labels[n]->isHidden());
        QVERIFY(!answers[n]->isHidden());
        QCOMPARE(labels[n]->text(), QStringLiteral("Sample question %1").arg(n + 1));
    }
    // The label shows the short text and the tooltip the long one. The thirteenth question has no
    // slot, so the last label must show the twelfth.
    QCOMPARE(labels[11]->toolTip(), QString("Sample inspection question 12 of thirteen."));
    // Going from twelve questions to two checks that the leftovers of the previous type are
    // hidden. Index 2 is the third question, so n >= 2 covers everything after the second.
    Controls::click(external);  // two questions
    for (int n = 0; n < 12; ++n) {
        QCOMPARE(labels[n]->isHidden(), n >= 2);
        QCOMPARE(answers[n]->isHidden(), n >= 2);
        // separators[1] is sep2, so the line after the second question stays visible and sep3 is
        // the first one hidden.
        if (n < 11)
            QCOMPARE(separators[n]->isHidden(), n >= 2);
    }
}

void TestCtfrWindow::refusedPostKeepsEdit() {
    open(kF);
    // The save runs before the refusing hook is set, so what gets refused later is the edit typed
    // below.
    m_w->SaveData(true);
    NAMED(ctfrRow, Query, m_w, "qyCTFR");
    NAMED(ctNumber, DbEdit, m_w, "dbeCTNum");
    NAMED(part2Button, TThemedButton, m_w, "ThemedButton6");
    // beforePost throws before anything is written, which stands in for any reason a post may
    // fail.
    ctfrRow->beforePost = [](Dataset&) { throw RavloError("The row was refused."); };
    Controls::typeInto(ctNumber, "CT0099");
    // Inspections part 2 stores the row first, to read the inspections performed.
    showPage("tabInspections");
    Controls::click(part2Button);
    // The click reports through the FieldLink handler and returns normally; the row stays in edit
    // with the typed number, so the user can correct it.
    QCOMPARE(m_errors, QStringList{"The row was refused."});
    QVERIFY(ctfrRow->isEditing());
    QCOMPARE(ctfrRow->value("CT_NUM").toString(), QString("CT0099"));
    // The part's save reports the refusal and keeps the edit as well.
    QVERIFY_THROWS_EXCEPTION(RavloError, m_w->SaveAndValidate());
    QVERIFY(ctfrRow->isEditing());
    QCOMPARE(ctfrRow->value("CT_NUM").toString(), QString("CT0099"));
    QCOMPARE(db().value("select CT_NUM from CTFR where REVKEY = :R", {{"R", kF}}).toString(),
             QString("CT1004"));
    // With the hook gone the same click stores the edit that was kept, without typing it again:
    // CT1004 becomes CT0099 in the table.
    ctfrRow->beforePost = {};
    Controls::click(part2Button);
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(!ctfrRow->isEditing());
    QCOMPARE(db().value("select CT_NUM from CTFR where REVKEY = :R", {{"R", kF}}).toString(),
             QString("CT0099"));
}

// A handler of the window that meets a database failure (neither another
// user's lock nor a lost connection) tells it in a plain message over the
// window, as every part window does: it reaches neither the System Error box
// nor the error log, and what was typed stays.
void TestCtfrWindow::databaseFailureIsAPlainMessage_data() {
    QTest::addColumn<QString>("table");   // the table whose writes the database refuses
    QTest::addColumn<QString>("action");  // what the user does
    QTest::newRow("a facility type taken back clears its activity") << "CTFRACT"
                                                                    << "facility type";
    QTest::newRow("Inspections part 2 stores the CTFR row first") << "CTFR"
                                                                  << "inspections part 2";
}

void TestCtfrWindow::databaseFailureIsAPlainMessage() {
    QFETCH(QString, table);
    QFETCH(QString, action);
    open(kF);
    NAMED(ctfrRow, Query, m_w, "qyCTFR");
    // The window is already open, so its opening is not affected. The exception is committed
    // before the trigger that names it, and the trigger refuses updates of the table but not
    // inserts.
    db().executeRaw("create exception E_REFUSED 'Refused by the database'");
    db().commitRetaining();
    db().executeRaw(QStringLiteral("create trigger T_REFUSE for %1 before update as begin "
                                   "exception E_REFUSED; end")
                        .arg(table));
    db().commitRetaining();
    // Taken before the action, so that the comparison at the end sees only log entries made by it.
    const int logged = db().value("select count(*) from EXCEPTIONS").toInt();
    // What escapes a handler goes where the program sends it.
    TApplicationOptions options;
    options.ExceptionHandling.ErrorLogDatabase = &db();
    options.InstallCrashHook();
    QStringList systemErrors, plain;
    // Answers Continue in place of the box, so an escaped failure is noted and the test does not
    // wait for a user.
    options.ShowDialog = [&](TdlgErrorMsg&) {
        systemErrors << action;
        return int(TdlgErrorMsg::Continue);
    };
    options.ShowPlainError = [&](const QString& text) { plain << text; };
    // Plays the part of the program's outermost handler. The report has to be made inside the
    // catch block, because it works on the exception being handled.
    const auto asTheProgram = [](const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            GuardedApplication::reportCurrentException(false);
        }
    };

    if (action == "facility type") {
        NAMED(repair, DbRadioGroup, m_w, "rgType3");
        asTheProgram([&] { choose(repair, "X"); });
        // The choice stays in the row although the clearing of the activity that goes with it was
        // refused.
        QCOMPARE(ctfrRow->value("CTF_TYPE3").toString(), QString("X"));
    } else {
        NAMED(ctNumber, DbEdit, m_w, "dbeCTNum");
        NAMED(part2Button, TThemedButton, m_w, "ThemedButton6");
        Controls::typeInto(ctNumber, "CT0099");
        showPage("tabInspections");
        asTheProgram([&] { Controls::click(part2Button); });
        QVERIFY(ctfrRow->isEditing());
        QCOMPARE(ctfrRow->value("CT_NUM").toString(), QString("CT0099"));
    }
    // Takes the program-wide handler out before options and the lists its callbacks write to go
    // out of scope.
    GuardedApplication::setExceptionHandler({});
    // The failure must be told exactly once, by the window's own message in m_errors: the box, the
    // log and the program's plain message all stay unused.
    QCOMPARE(systemErrors, QStringList());
    QCOMPARE(db().value("select count(*) from EXCEPTIONS").toInt(), logged);
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().contains("Refused by the database"), qPrintable(m_errors.first()));
    QCOMPARE(plain, QStringList());
}

void TestCtfrWindow::answersOnlyXYN_data() {
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("part 2 Y") << "qyCtfrDTL_Insp2"
                              << "ANSW1"
                              << "Y" << true;
    // Only capital letters are codes, so "y" is refused where "Y" is taken.
    QTest::newRow("part 2 lower y") << "qyCtfrDTL_Insp2"
                                    << "ANSW1"
                                    << "y" << false;
    QTest::newRow("repair 1") << "qyCtfrDtl_Repair"
                              << "ANSW2"
                              << "1" << false;
    QTest::newRow("manufacturing X") << "qyCTFRDTL_Manu2"
                                     << "ANSW18"
                                     << "X" << true;
    QTest::newRow("equipment Q") << "qyCTFR"
                                 << "EQPT_V"
                                 << "Q" << false;
    QTest::newRow("registration N") << "qyCTFR"
                                    << "REG_SUB"
                                    << "N" << true;
    // This row of the content list holds check boxes, so "1" is a valid value here, while the
    // repair answers above refuse it.
    QTest::newRow("content box 1") << "qyCtfrDtl_Insp1"
                                   << "ANSW3"
                                   << "1" << true;
}

void TestCtfrWindow::answersOnlyXYN() {
    QFETCH(QString, dataset);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, taken);
    open(kF);
    auto* ds = qobject_cast<Dataset*>(m_w->FindPartComponent(dataset));
    QVERIFY(ds);
    const QString before = ds->value(field).toString();
    // The dataset has to be in edit state before a field can be set; otherwise a refusal could
    // come from the state and not from the value.
    ds->edit();
    bool refused = false;
    try {
        // The value is checked when the field is set, so nothing needs to be posted to see the
        // refusal.
        ds->setValue(field, value);
    } catch (const RavloError&) {
        refused = true;
    }
    QCOMPARE(!refused, taken);
    // A refused value leaves the field as it was: after "y" it still reads what it held before.
    QCOMPARE(ds->value(field).toString(), taken ? value : before);
}

void TestCtfrWindow::engineeringToggles() {
    open(kF);  // analysis conducted, not verified
    NAMED(ctfrRow, Query, m_w, "qyCTFR");
    NAMED(engineer, QGroupBox, m_w, "gbPENDRELEngineer");
    NAMED(started, DbDateEdit, m_w, "dbeEngBeg");
    NAMED(completed, DbDateEdit, m_w, "dbeEngEnd");
    NAMED(verifiedOn, DbDateEdit, m_w, "dbeEngVer");
    NAMED(conducted, DbCheckBox, m_w, "dbcbEngAnal");
    NAMED(verified, DbCheckBox, m_w, "dbcbEngVer");
    showPage("tabGeneral");
    QVERIFY(tabShown("tabEngineering"));
    QVERIFY(engineer->isEnabled() && started->isEnabled());
    QVERIFY(!verifiedOn->isEnabled());
    // The click ticks the box, and the date of verification opens with it.
    Controls::click(verified);
    QVERIFY(verifiedOn->isEnabled());
    // The box was ticked, so this click takes the tick away. The row gets "0", the Engineering tab
    // disappears and its fields are disabled.
    Controls::click(conducted);
    QCOMPARE(ctfrRow->value("ENGANAL").toString(), QString("0"));
    QVERIFY(!tabShown("tabEngineering"));
    QVERIFY(!engineer->isEnabled() && !completed->isEnabled());
}

void TestCtfrWindow::activityShading() {
    open(kF);
    NAMED(act, Query, m_w, "qyCTFRAct");
    NAMED(grid, DbGrid, m_w, "dbgActivity");
    QVERIFY(act->locate("TANKTYPE", "MC306"));  // NOTMA "1"
    const int shaded = act->currentRow();
    QVERIFY(act->locate("TANKTYPE", "MC331"));  // NOTMA "0"
    const int plain = act->currentRow();
    act->last();  // the current row is drawn selected; neither of the two
    QVERIFY(act->currentRow() != shaded && act->currentRow() != plain);
    // A cell is shaded when the grid paints its corner in the palette's dark colour.
    const QImage picture = grid->viewport()->grab().toImage();
    // visualRect gives coordinates of the viewport, which is what was grabbed, so they can be used
    // on the picture directly. The point lies two pixels inside the cell, clear of its edge.
    const auto isShaded = [&](int row, const char* field) {
        const QModelIndex cell =
            grid->model()->index(row, grid->datasetModel()->columnOf(QLatin1String(field)));
        const QPoint corner = grid->visualRect(cell).topLeft() + QPoint(2, 2);
        return picture.pixelColor(corner).rgb() == grid->palette().color(QPalette::Dark).rgb();
    };
    // The shading belongs to the cell and not to the row: for MC306 the MFG cell is dark while
    // REPAIR keeps the normal colour.
    QVERIFY(isShaded(shaded, "MFG"));
    QVERIFY(!isShaded(shaded, "REPAIR"));
    QVERIFY(!isShaded(plain, "MFG"));
}

QTEST_MAIN(TestCtfrWindow)
#include "tst_ctfrwindow.moc"
