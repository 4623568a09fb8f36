/*
 * Drives the drug and alcohol worksheet and its record dialogs as a user would, then reads the
 * stored rows back by SQL. Tests either open the whole worksheet with open() or put one dialog
 * over a TdmDrgWks of their own. Messages and questions go to lists in the test object instead of
 * windows, and prepared answers are taken from there. CurrentRevKey and CurrentViolationType are
 * globals that have to be set before the data module or worksheet that depends on them is made.
 * Windows are deleted through posted events, so tests send those events before they check what
 * closing left behind.
 */
#include <QTest>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QStackedWidget>

#include "Controls.h"
#include "FieldsNet.h"
#include "Gallery.h"
#include "RecordDialogGallery.h"
#include "ReviewSession.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbRadioGroup.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/TExplorerGroup.h"
#include "review/ReviewHooks.h"
#include "review/drivers/TdmDrgWks.h"
#include "worksheets/WorksheetRegistration.h"
#include "worksheets/drug/DrugRules.h"
#include "worksheets/drug/DrugStore.h"
#include "worksheets/drug/TdlgDrugWorksheet.h"
#include "worksheets/drug/TdlgPositiveRefused.h"
#include "worksheets/drug/TdlgPostAccident.h"
#include "worksheets/drug/TdlgPreEmployment.h"
#include "worksheets/drug/TdlgTestingCalculator.h"
#include "worksheets/drug/TdlgViolationQuestions.h"

namespace {
// The tests rely on this review's drivers: 00001 was hired on 01/06/2020, left on 03/01/2022, was
// re-hired on 01/09/2023 and has two post-accident findings; 00002 has no hire date; 00003 has a
// pre-employment finding that the worksheet removes.
const QString kDrugRev = QStringLiteral("ZZ0000-04701");
const QString kNoDrivers = QStringLiteral("ZZ0000-04702");
// The run of blanks is part of the key: the violation is looked up by equality, so a shortened gap
// would find nothing.
const QString kQuestion2 = QStringLiteral("382.601(b)               1");

// The worksheet with the user's answer to the synchronisation's confirmation.
class ConfirmingWorksheet : public TdlgDrugWorksheet {
public:
    using TdlgDrugWorksheet::TdlgDrugWorksheet;
    bool accept = true;

protected:
    // False means that the user cancelled: the worksheet still closes, but without synchronising
    // the violations.
    bool ConfirmActions() override { return accept; }
};

// Midnight of the given day, as the date fields are set with date-and-time values.
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}
}  // namespace

class TestDrugWorksheet : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after each test function and each of its data
    // rows, so rows do not see one another's messages or answers.
    void init();
    void cleanup();
    void openingSeedsAnswersAndDataRow();
    void answer12FollowsNoRandom();
    void calculatorRebuild();
    void calculatorRowsInRowOrder();
    void calculatorRow_data();
    void calculatorRow();
    void findingsOfDriversWhoLeft();
    void employmentCheck_data();
    void employmentCheck();
    void positiveRefusedValidation_data();
    void positiveRefusedValidation();
    void testedBoxClears_data();
    void testedBoxClears();
    void typedDateOutsideLimits_data();
    void typedDateOutsideLimits();
    void fieldsNet_data();
    void fieldsNet();
    void twoPostAccidentRowsOfOneDriver();
    void questionDialog();
    void questionDialogWithoutDrivers();
    void closeRemovesUnselectedQuestionViolations_data();
    void closeRemovesUnselectedQuestionViolations();
    void closingStoresLayoutsOnce();
    void listsReadOnlyTheirOwnRows();
    void gallery();

private:
    // Usable only between init() and cleanup(), since the session owns the data module it comes
    // from.
    Database& db() { return m_session->dm().dbRavloData(); }
    // Returns the worksheet kept in m_ws. A worksheet passed as w is shown in place of a plain
    // one, which lets a test supply a subclass.
    TdlgDrugWorksheet* open(const QString& rev = kDrugRev, TdlgDrugWorksheet* w = nullptr);
    // Runs the worksheet's command `name` (a side bar link's action).
    void command(const char* name);
    QStringList column(const QString& sql, const Params& p = {});
    // Sets up a finding dialog over ds with the test's answers and warnings.
    template <class D>
    D* dialog(TdmDrgWks& dm, Query* ds, int mode);
    // A tested finding of driver 00002 of the type ("P", "A", "S"), and the
    // dialog that edits it (null when the finding's row is not found).
    void insertTestedFinding(const QString& type);
    TdlgDrugFinding* findingDialog(const QString& type, TdmDrgWks& dm);

    // Replaced for each test; every window and data module that uses its database has to be gone
    // before it is reset.
    std::unique_ptr<ReviewSession> m_session;
    // Becomes null by itself once the window is deleted, which tells cleanup() whether a test has
    // already closed it.
    QPointer<TdlgDrugWorksheet> m_ws;
    // m_warnings takes the texts of warnings and errors alike, m_asked those of the employment
    // questions, both in the order they came.
    QStringList m_warnings, m_asked;
    // Answers still to be given, taken from the front, one for each question.
    QList<int> m_answers;
    // Made by the first open() and shared by the later ones; init() and cleanup() leave it alone.
    QMdiArea* m_area = nullptr;
};

void TestDrugWorksheet::init() {
    m_session = std::make_unique<ReviewSession>();
    // Tests change these globals, for example to the review without drivers, so they are set back
    // here and not left to the test that ran before.
    CurrentRevKey = kDrugRev;
    CurrentViolationType.clear();
    AccidentDriversOnly = false;
    m_warnings.clear();
    m_asked.clear();
    m_answers.clear();
}

void TestDrugWorksheet::cleanup() {
    if (m_ws) {
        // With synchronisation on, closing could rewrite the review's violations, which only the
        // closing test wants.
        m_ws->SyncEnabled = false;
        m_ws->close();
    }
    // No event loop runs between tests, so deferred deletions wait until they are sent by hand.
    // The windows have to go first, while the session's database still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_session.reset();
}

TdlgDrugWorksheet* TestDrugWorksheet::open(const QString& rev, TdlgDrugWorksheet* w) {
    // The area has to be registered before the first worksheet is created, as worksheets are its
    // child windows.
    if (!m_area) {
        m_area = new QMdiArea;
        m_area->resize(1200, 800);
        TbaseMdiChildForm::setMdiArea(m_area);
    }
    // Set before the worksheet is constructed here. A worksheet passed in was constructed earlier,
    // under the key current at that time, which after init() is kDrugRev.
    CurrentRevKey = rev;
    m_ws = w ? w : new TdlgDrugWorksheet(nullptr, true);
    // Both hooks are in place before OpenWorksheet(), so messages raised while opening are caught
    // as well and no message window holds up the test.
    m_ws->Warn = [this](const QString& s) { m_warnings << s; };
    m_ws->ShowError = [this](const QString& s) { m_warnings << s; };
    // Lets tests close the worksheet without a confirmation; a test that wants one turns it on
    // after open().
    m_ws->ConfirmSync = false;
    m_ws->OpenWorksheet(rev);
    return m_ws;
}

void TestDrugWorksheet::command(const char* name) {
    // The side bar links are actions found by their object name. The place passed on is this line,
    // not that of the calling test.
    Controls::trigger(m_ws, name, __FILE__, __LINE__);
}

QStringList TestDrugWorksheet::column(const QString& sql, const Params& p) {
    // One string for each row, which lets a test compare a whole result at once: driver 00001,
    // trip date 2021-12-01 and a null result read "00001 2021-12-01 -".
    QStringList out;
    // Columns joined by blanks; dates as yyyy-MM-dd, null as "-".
    for (const QVariantList& r : db().rows(sql, p)) {
        QStringList cells;
        // The null check comes first because a null value still carries a type and would otherwise
        // turn into an empty text. Dates may arrive with or without a time; both get the same
        // form.
        for (const QVariant& v : r)
            cells << (v.isNull()                           ? QStringLiteral("-")
                      : v.typeId() == QMetaType::QDate     ? v.toDate().toString("yyyy-MM-dd")
                      : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString("yyyy-MM-dd")
                                                           : v.toString());
        out << cells.join(' ');
    }
    return out;
}

template <class D>
D* TestDrugWorksheet::dialog(TdmDrgWks& dm, Query* ds, int mode) {
    // The dialog has no parent. After an OK that it accepts it is deleted with the next deferred
    // deletions, so callers must not use the pointer beyond that point.
    auto* dlg = new D(nullptr);
    dlg->Warn = [this](const QString& s) { m_warnings << s; };
    // An unplanned question is answered No and still recorded, so it shows up as a wrong count in
    // m_asked and not as a test that hangs.
    dlg->Employment.Ask = [this](const QString& s) {
        m_asked << s;
        return m_answers.isEmpty() ? int(QMessageBox::No) : m_answers.takeFirst();
    };
    // The hooks are set before the record is prepared, so whatever preparing reports already
    // reaches the test. In edit mode the dialog works on the current row of ds, which the caller
    // has to locate first.
    dlg->PrepareRecord(ds, mode, &dm);
    dlg->show();
    return dlg;
}

void TestDrugWorksheet::insertTestedFinding(const QString& type) {
    // The dates keep their natural order, accident, trip, collection, result, so the dialog has no
    // reason to complain about the row itself. Callers insert it before they create the data
    // module whose lists have to show it.
    db().execute(
        "insert into DRUGWKS_DRIVERVIOLATIONS (REVKEY, DRKEY, VIOLATIONTYPE, TRIPDATE, "
        "ACCIDENTDATE, TESTED, TESTED_DRUG, TESTEDALCOHOL, COLLECTDRUG, RESULTDRUG, "
        "COLLECTALCOHOL, RESULTALCOHOL) values (:R, '00002', :T, '2024-02-01', "
        "'2024-01-30', 'T', 'T', 'T', '2024-02-02', '2024-02-05', '2024-02-02', "
        "'2024-02-03')",
        {{"R", kDrugRev}, {"T", type}});
}

// The finding rows of the type ("P", "A", "S").
static Query* findingRows(TdmDrgWks& dm, const QString& type) {
    // Whatever is neither "P" nor "A" counts as reasonable suspicion.
    return type == "P" ? dm.tbPositiveRefused : type == "A" ? dm.tbPostAccident : dm.tbSuspicion;
}

TdlgDrugFinding* TestDrugWorksheet::findingDialog(const QString& type, TdmDrgWks& dm) {
    Query* ds = findingRows(dm, type);
    // Moves the list to the driver's row, which the edit dialog then takes as its record. Tests
    // watch the same list through findingRows() to see the dialog's changes before they are saved.
    if (!ds->locate("DRKEY", "00002"))
        return nullptr;
    // The template needs the concrete class at compile time, hence one call for each type; the
    // result is handed on as the common base.
    if (type == "P")
        return dialog<TdlgPositiveRefused>(dm, ds, TbaseRavloDialog::dmEdit);
    if (type == "A")
        return dialog<TdlgPostAccident>(dm, ds, TbaseRavloDialog::dmEdit);
    return dialog<TdlgReasonableSuspicion>(dm, ds, TbaseRavloDialog::dmEdit);
}

// --- Opening and the field reactions ---------------------------------------------------------

void TestDrugWorksheet::openingSeedsAnswersAndDataRow() {
    // Opening alone writes the answers, the data row and the calculator's rows; nothing has been
    // entered when the following checks read them.
    open();
    // Every question gets its answer, the two the review had stay as they were.
    QCOMPARE(column("select KEYQUESTION from DRUGWKS_ANSWERS where REVKEY = :R order by 1",
                    {{"R", kDrugRev}}),
             column("select KEYQUESTION from DRUGWKS_QUESTIONS order by 1"));
    QCOMPARE(column("select count(*) from DRUGWKS_QUESTIONS where CATEGORY = 'Program'")
                 .value(0)
                 .toInt(),
             5);
    // NAMED declares a variable for the child with the given object name, so each one in a
    // function needs a variable name of its own.
    NAMED(data, Query, m_ws, "tbDrugData");
    NAMED(title, QLabel, m_ws, "pnlTitle");
    NAMED(systemMessage, QWidget, m_ws, "grpSystemMessage");
    NAMED(programQuestions, QGroupBox, m_ws, "gbProgramQuestions");
    NAMED(specimens, QGroupBox, m_ws, "gbSpecimens");
    // The defaults of a new data row: quarterly selection, testing done by "I".
    QCOMPARE(data->value("SELECTIONPERIOD").toString(), QString("Q"));
    QCOMPARE(data->value("TESTINGDONEBY").toString(), QString("I"));
    // The title is compared with its blanks: one in front after opening, three after a page has
    // been chosen by command.
    QCOMPARE(title->text(), QString(" Program"));
    // isHidden() reports the widget's own state and so does not depend on whether the page around
    // it is showing.
    QVERIFY(systemMessage->isHidden());
    QVERIFY(programQuestions->isEnabled());
    // The quarterly calculator: four periods, the average and the status.
    QCOMPARE(
        column("select TESTINGPERIOD from DRUGWKS_TESTING where REVKEY = :R order by "
               "ROW_ORDER",
               {{"R", kDrugRev}}),
        (QStringList{"Jan - Mar", "Apr - Jun", "Jul - Sep", "Oct - Dec", "Yearly Avg.", "Status"}));
    // Failing the programme disables its groups.
    data->setValue("PROGRAM", "T");
    // The group reacts inside setValue() itself; no save and no event processing is needed in
    // between.
    QVERIFY(!programQuestions->isEnabled());
    QVERIFY(!specimens->isEnabled());
    // Substances may not exceed the total.
    data->setValue("TOTALPOSITIVE", 2);
    // Three of one substance against a total of two is refused with an exception, while two, equal
    // to the total, is accepted.
    QVERIFY_THROWS_EXCEPTION(RavloError, data->setValue("COCAINE", 3));
    data->setValue("COCAINE", 2);
    // No explicit save precedes this: closing has to store the pending edit. The stored row then
    // reads "T22", programme failed, total 2, cocaine 2.
    m_ws->close();
    QCOMPARE(column("select PROGRAM || TOTALPOSITIVE || COCAINE from DRUGWKS_DATA where REVKEY "
                    "= :R",
                    {{"R", kDrugRev}}),
             QStringList("T22"));

    // A review without drivers: the programme questions wait for them.
    open(kNoDrivers);
    NAMED(noDriversMessage, QWidget, m_ws, "grpSystemMessage");
    NAMED(messageText, QLabel, m_ws, "lblSystemMessage");
    NAMED(noDriversQuestions, QGroupBox, m_ws, "gbProgramQuestions");
    QVERIFY(!noDriversMessage->isHidden());
    QCOMPARE(messageText->text(),
             QString("Some options have been disabled until driver data has been entered."));
    QVERIFY(!noDriversQuestions->isEnabled());
}

// Closing the worksheet stores each of its lists' layouts with at most one
// write of the settings file, and, when nothing changed since the last close,
// with none.
void TestDrugWorksheet::closingStoresLayoutsOnce() {
    const auto openAndClose = [this] {
        open();
        // Counted while the window is still there, as the lists are deleted with it.
        const int lists = int(m_ws->findChildren<TbaseRavloBrowse*>().size());
        // The counter runs for the whole program, so only the difference around the close says
        // anything.
        const int before = IniFile::savesSoFar();
        m_ws->close();
        // The deletion is completed before the counter is read again, so writes made while the
        // window is destroyed are included.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return std::pair{lists, IniFile::savesSoFar() - before};
    };
    const auto [lists, first] = openAndClose();
    // Makes sure the lists were really found, as the bound below depends on their number.
    QVERIFY(lists >= 8);
    QVERIFY2(first <= lists, qPrintable(QString::number(first)));
    // The second round opens and closes with the layouts just stored, so there is nothing left to
    // write.
    QCOMPARE(openAndClose().second, 0);
}

// Each list of the worksheet reads the rows it shows and no others: the
// driver module behind it opens the other lists' rows only where they are
// used (a finding's choice of driver).
void TestDrugWorksheet::listsReadOnlyTheirOwnRows() {
    open();
    int lists = 0;
    for (TbaseRavloBrowse* list : m_ws->findChildren<TbaseRavloBrowse*>()) {
        // Lists backed by another kind of data module are passed over; they do not count towards
        // the eight either.
        auto* dm = qobject_cast<TdmDrgWks*>(list->BrowseDataModule);
        if (!dm)
            continue;
        ++lists;
        // Collects each active dataset of the module, so a second one opened needlessly makes the
        // comparison fail just as a missing one would.
        QStringList open;
        for (Query* q : dm->datasets())
            if (q->isActive())
                open << q->objectName();
        QCOMPARE(open, QStringList(list->BrowseDataset()->objectName()));
    }
    // Without this the test would pass when no list matched and the loop compared nothing.
    QVERIFY(lists >= 8);
}

void TestDrugWorksheet::answer12FollowsNoRandom() {
    open();
    // Reads the table and not the control, so each use below shows that setting RANDOM stored
    // answer 12 at once.
    auto answer = [this] {
        return column("select ANSWER from DRUGWKS_ANSWERS where REVKEY = :R and KEYQUESTION = 12",
                      {{"R", kDrugRev}})
            .value(0);
    };
    NAMED(data, Query, m_ws, "tbDrugData");
    NAMED(calculatorCommand, QAction, m_ws, "acCalculator");
    NAMED(randomQuestions, QGroupBox, m_ws, "gbRandomQuestions");
    NAMED(calculator, QGroupBox, m_ws, "gbCalculator");
    NAMED(driver, QGroupBox, m_ws, "gbDriver");
    NAMED(selectionPeriod, QWidget, m_ws, "rgSelectionPeriod");
    QCOMPARE(answer(), QString("F"));
    // Switching RANDOM on sets the answer to "T" and blocks the calculator and the random
    // questions; switching it off again has to undo all of it.
    data->setValue("RANDOM", "T");
    QCOMPARE(answer(), QString("T"));
    QVERIFY(!calculatorCommand->isEnabled());
    QVERIFY(!randomQuestions->isEnabled());
    data->setValue("RANDOM", "F");
    QCOMPARE(answer(), QString("F"));
    QVERIFY(calculatorCommand->isEnabled());
    // Owner/operators need no calculator.
    data->setValue("TESTINGDONEBY", "O");
    QVERIFY(!calculator->isEnabled() && !driver->isEnabled() && !selectionPeriod->isEnabled());
    // Set after "O" on purpose, to show that the disabled groups come back.
    data->setValue("TESTINGDONEBY", "C");
    QVERIFY(calculator->isEnabled());
}

// --- The calculator ----------------------------------------------------------------------------

void TestDrugWorksheet::calculatorRebuild() {
    open();
    auto periods = [this] {
        return column(
            "select TESTINGPERIOD from DRUGWKS_TESTING where REVKEY = :R order by "
            "ROW_ORDER",
            {{"R", kDrugRev}});
    };
    db().execute(
        "update DRUGWKS_TESTING set ACTUALDRIVERS = 7 where REVKEY = :R and "
        "TESTINGPERIOD = 'Jan - Mar'",
        {{"R", kDrugRev}});
    NAMED(data, Query, m_ws, "tbDrugData");
    NAMED(calculator, TdlgTestingCalculator, m_ws, "dlgTestingCalculator");
    // The week labels depend on the year. A fixed day in 2025 keeps the expected last week at Dec
    // 24 whenever the test runs; in a leap year it would be Dec 23.
    calculator->Today = [] { return QDate(2025, 3, 1); };
    data->setValue("SELECTIONPERIOD", "W");
    // 52 weeks plus the average and the status. The last week is therefore at index 51, where the
    // check below starts.
    QCOMPARE(periods().size(), 54);
    QCOMPARE(periods().first(), QString("1: Jan 01-Jan 07"));
    QCOMPARE(periods().mid(51), (QStringList{"52: Dec 24-Dec 30", "Yearly Avg.", "Status"}));
    data->setValue("SELECTIONPERIOD", "Q");
    QCOMPARE(periods().size(), 6);
    // A mark in the rows just built. Building them again would lose the 7, so finding it
    // afterwards proves that the same selection left the rows alone.
    db().execute(
        "update DRUGWKS_TESTING set ACTUALDRIVERS = 7 where REVKEY = :R and "
        "TESTINGPERIOD = 'Jan - Mar'",
        {{"R", kDrugRev}});
    // The same count again changes nothing.
    data->setValue("SELECTIONPERIOD", "Q");
    QCOMPARE(column("select ACTUALDRIVERS from DRUGWKS_TESTING where REVKEY = :R and "
                    "TESTINGPERIOD = 'Jan - Mar'",
                    {{"R", kDrugRev}}),
             QStringList("7"));
    // The older layout (one "Total" row) is dropped when the worksheet opens.
    db().execute("delete from DRUGWKS_TESTING where REVKEY = :R", {{"R", kNoDrivers}});
    db().execute("insert into DRUGWKS_TESTING (REVKEY, TESTINGPERIOD) values (:R, 'Total')",
                 {{"R", kNoDrivers}});
    // The first call finds the single "Total" row, deletes it and reports true; the second has
    // nothing left to drop and reports false.
    QVERIFY(drug::store::DropOlderCalculatorLayout(db(), kNoDrivers));
    QVERIFY(!drug::store::DropOlderCalculatorLayout(db(), kNoDrivers));
    // A "Total" row among others is no older layout: every row stays.
    for (const char* period : {"Total", "Jan - Mar"})
        db().execute("insert into DRUGWKS_TESTING (REVKEY, TESTINGPERIOD) values (:R, :P)",
                     {{"R", kNoDrivers}, {"P", period}});
    // "Total" alone marks the older layout. With "Jan - Mar" beside it the rows are in use, and
    // the count below confirms that both are still there.
    QVERIFY(!drug::store::DropOlderCalculatorLayout(db(), kNoDrivers));
    QCOMPARE(column("select count(*) from DRUGWKS_TESTING where REVKEY = :R", {{"R", kNoDrivers}}),
             QStringList("2"));
}

void TestDrugWorksheet::calculatorRowsInRowOrder() {
    // Rows added in another order than they are used: the calculator reads ROW_ORDER.
    const QList<QPair<QString, int>> rows{{"Status", 6},    {"Jan - Mar", 1}, {"Yearly Avg.", 5},
                                          {"Oct - Dec", 4}, {"Apr - Jun", 2}, {"Jul - Sep", 3}};
    // Goes with rows by index: 10, 10, 12 and 8 drivers for the quarters in calendar order, and 0
    // for the two summary rows.
    const QList<int> drivers{0, 10, 0, 8, 10, 12};
    for (int i = 0; i < rows.size(); ++i)
        db().execute(
            "insert into DRUGWKS_TESTING (REVKEY, TESTINGPERIOD, ROW_ORDER, "
            "ACTUALDRIVERS, ACTUALDRUG, ACTUALALCOHOL) values (:R, :P, :O, :D, :G, 0)",
            {{"R", kNoDrivers},
             {"P", rows[i].first},
             {"O", rows[i].second},
             {"D", drivers[i]},
             {"G", rows[i].first == "Jan - Mar" ? 5 : 0}});
    // Works on the review's rows without a worksheet around it. It has no parent, so the test
    // deletes it at the end.
    auto* calc = new TdlgTestingCalculator(nullptr, db(), kNoDrivers);
    calc->PeriodCount = 4;
    // The stored rows already match four periods, so this keeps them with the numbers inserted
    // above, as the results below depend on those.
    calc->BuildTestingPeriods(false);
    QStringList warned;
    calc->Warn = [&warned](const QString& s) { warned << s; };
    calc->RecalcTesting();
    QVERIFY(warned.isEmpty());
    const auto yearly = db().rows(
                                "select ACTUALDRIVERS, REQUIREDDRUG, REQUIREDALCOHOL, "
                                "ACTUALDRUG from DRUGWKS_TESTING where REVKEY = :R and "
                                "TESTINGPERIOD = 'Yearly Avg.'",
                                {{"R", kNoDrivers}})
                            .value(0);
    // 40 drivers over four quarters average 10, which requires 5 drug tests and 1 alcohol test;
    // the 5 drug tests of the first quarter are the year's total.
    QCOMPARE(yearly.value(0).toDouble(), 10.0);
    QCOMPARE(yearly.value(1).toDouble(), 5.0);
    QCOMPARE(yearly.value(2).toDouble(), 1.0);
    QCOMPARE(yearly.value(3).toDouble(), 5.0);
    const auto status = db().rows(
                                "select ACTUALDRUG, ACTUALALCOHOL from DRUGWKS_TESTING where "
                                "REVKEY = :R and TESTINGPERIOD = 'Status'",
                                {{"R", kNoDrivers}})
                            .value(0);
    // Five drug tests meet the five required, while no alcohol test misses the one required.
    QCOMPARE(status.value(0).toDouble(), 1.0);
    QCOMPARE(status.value(1).toDouble(), -1.0);
    // A count above the drivers is corrected with its warning.
    db().execute(
        "update DRUGWKS_TESTING set ACTUALALCOHOL = 11 where REVKEY = :R and "
        "TESTINGPERIOD = 'Apr - Jun'",
        {{"R", kNoDrivers}});
    // The update went past the calculator's own query, which is closed so that the next
    // calculation works from the changed rows.
    calc->qyTesting->close();
    calc->RecalcTesting();
    // The quarter has 10 drivers, so 11 alcohol tests are cut to 10 with a single warning. The
    // corrected number is written back to the table, not only used in the calculation.
    QCOMPARE(warned, QStringList(drug::kTooManyAlcoholTests));
    QCOMPARE(column("select ACTUALALCOHOL from DRUGWKS_TESTING where REVKEY = :R and "
                    "TESTINGPERIOD = 'Apr - Jun'",
                    {{"R", kNoDrivers}})
                 .value(0)
                 .toDouble(),
             10.0);
    delete calc;
}

void TestDrugWorksheet::calculatorRow_data() {
    QTest::addColumn<QString>("drKey");
    QTest::addColumn<QVariant>("tripDate");
    QTest::addColumn<int>("drug");
    QTest::addColumn<int>("alcohol");
    QTest::addColumn<QString>("row");  // DRUGCALC ALCOHOLCALC TRIPDATE; empty: no row
    // A status of -1 stands for failed and becomes "T" in the row; 1 and 0, passed and undecided,
    // both become "F".
    QTest::newRow("both failed") << "00001" << QVariant(day(2024, 6, 1)) << -1 << -1
                                 << "T T 2024-06-01";
    QTest::newRow("drug passed") << "00001" << QVariant(day(2024, 6, 1)) << 1 << -1
                                 << "F T 2024-06-01";
    // TRIPDATE gets the fixed date that CalculatorTripDate() returns for a missing one.
    QTest::newRow("no trip date: the stand-in date")
        << "00002" << QVariant() << 1 << 1 << "F F 1900-07-20";
    QTest::newRow("a short key still counts")
        << "7" << QVariant(day(2024, 6, 1)) << 0 << 0 << "F F 2024-06-01";
    // Without a driver nothing is written, although both statuses failed.
    QTest::newRow("no random driver") << "" << QVariant(day(2024, 6, 1)) << -1 << -1 << "";
}

void TestDrugWorksheet::calculatorRow() {
    QFETCH(QString, drKey);
    QFETCH(QVariant, tripDate);
    QFETCH(int, drug);
    QFETCH(int, alcohol);
    QFETCH(QString, row);
    // Has to come first: opening creates the "Status" row that the following update changes.
    open();
    db().execute(
        "update DRUGWKS_TESTING set ACTUALDRUG = :D, ACTUALALCOHOL = :A where REVKEY "
        "= :R and TESTINGPERIOD = 'Status'",
        {{"D", drug}, {"A", alcohol}, {"R", kDrugRev}});
    NAMED(data, Query, m_ws, "tbDrugData");
    // An empty text stands for no driver and is passed on as null.
    data->setValue("RANDOMDRKEY", drKey.isEmpty() ? QVariant() : QVariant(drKey));
    data->setValue("RANDOMTRIPDATE", tripDate);
    // Written twice: the driver keeps one row.
    m_ws->ComputeCalculatorRow();
    m_ws->ComputeCalculatorRow();
    // Selects by review and type only, so a second row of any driver would be noticed too.
    const QStringList rows = column(
        "select DRUGCALC, ALCOHOLCALC, TRIPDATE from DRUGWKS_DRIVERVIOLATIONS "
        "where REVKEY = :R and VIOLATIONTYPE = 'C'",
        {{"R", kDrugRev}});
    QCOMPARE(rows, row.isEmpty() ? QStringList() : QStringList(row));
    // Writing the calculator's row must not save or cancel the worksheet's own pending edit.
    QVERIFY(data->isEditing());
}

void TestDrugWorksheet::findingsOfDriversWhoLeft() {
    // The finding is still there after opening, which shows that it is the change to the page, and
    // not opening, that removes it.
    open();
    QCOMPARE(column("select DRKEY from DRUGWKS_DRIVERVIOLATIONS where REVKEY = :R and "
                    "VIOLATIONTYPE = 'E'",
                    {{"R", kDrugRev}}),
             QStringList("00003"));
    NAMED(title, QLabel, m_ws, "pnlTitle");
    NAMED(pages, QStackedWidget, m_ws, "pcWorksheet");
    NAMED(preEmployment, TbaseRavloBrowse, m_ws, "brwPreEmployment");
    NAMED(postAccident, TbaseRavloBrowse, m_ws, "brwPostAccident");
    // One command does several things at once: it sets the global type, changes the title and the
    // page, and deletes the findings of drivers who left before the list shows them.
    command("acPreEmployment");
    QCOMPARE(CurrentViolationType, QString("E"));
    QCOMPARE(title->text(), QString("   Pre-Employment"));
    QCOMPARE(pages->currentWidget()->objectName(), QString("tsPreEmployment"));
    QVERIFY(preEmployment->BrowseDataset()->isEmpty());
    QVERIFY(column("select DRKEY from DRUGWKS_DRIVERVIOLATIONS where REVKEY = :R and "
                   "VIOLATIONTYPE = 'E'",
                   {{"R", kDrugRev}})
                .isEmpty());
    // Ann's two post-accident tests stay.
    command("acPostAccident");
    QCOMPARE(CurrentViolationType, QString("A"));
    // Driver 00001 left too but was re-hired, and both findings are kept.
    QCOMPARE(postAccident->BrowseDataset()->recordCount(), 2);
}

// --- The record dialogs ------------------------------------------------------------------------

void TestDrugWorksheet::employmentCheck_data() {
    QTest::addColumn<QString>("drKey");
    QTest::addColumn<QDateTime>("trip");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("asked");
    // The first case has an answer ready although no question may come; the count of 0 shows that
    // it was not needed.
    const QList<int> no{QMessageBox::No}, yes{QMessageBox::Yes}, cancel{QMessageBox::Cancel};
    QTest::newRow("employed") << "00001" << day(2021, 6, 1) << no << true << 0;
    // June 1, 2022 lies between leaving on March 1, 2022 and the re-hire on January 9, 2023, so
    // the question comes up. Only Yes saves; No and Cancel have the same effect.
    QTest::newRow("not employed, No") << "00001" << day(2022, 6, 1) << no << false << 1;
    QTest::newRow("not employed, Cancel") << "00001" << day(2022, 6, 1) << cancel << false << 1;
    QTest::newRow("not employed, Yes") << "00001" << day(2022, 6, 1) << yes << true << 1;
    // Without a hire date there is nothing to compare with, so even a trip in 1999 is stored
    // without a question.
    QTest::newRow("no hire date") << "00002" << day(1999, 6, 1) << no << true << 0;
}

void TestDrugWorksheet::employmentCheck() {
    QFETCH(QString, drKey);
    QFETCH(QDateTime, trip);
    QFETCH(QList<int>, answers);
    QFETCH(bool, saved);
    QFETCH(int, asked);
    // Set before the data module and the new record are made. The test fills in only driver and
    // trip date, yet the row has to be stored with type "S".
    CurrentViolationType = "S";
    TdmDrgWks dm(nullptr, &db());
    m_answers = answers;
    auto* dlg = dialog<TdlgReasonableSuspicion>(dm, dm.tbSuspicion, TbaseRavloDialog::dmAdd);
    dm.tbSuspicion->setValue("DRKEY", drKey);
    dm.tbSuspicion->setValue("TRIPDATE", trip);
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    // Deletes the dialog if OK closed it; a dialog that refused to close is not affected and stays
    // in use below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_asked.size(), asked);
    // The dates are those of driver 00001, the only one for whom a question is expected here.
    if (asked)
        QCOMPARE(m_asked.first(),
                 drug::EmploymentQuestion("Trip Date", trip.date(), QDate(2020, 1, 6),
                                          QDate(2022, 3, 1), QDate(2023, 1, 9)));
    const QStringList stored = column(
        "select DRKEY, TRIPDATE from DRUGWKS_DRIVERVIOLATIONS where REVKEY = :R and "
        "VIOLATIONTYPE = 'S'",
        {{"R", kDrugRev}});
    QCOMPARE(stored,
             saved ? QStringList(drKey + " " + trip.date().toString("yyyy-MM-dd")) : QStringList());
    if (!saved) {
        QVERIFY(dlg);
        // Declining the question empties the date, so the user has to enter another one before the
        // record can be saved.
        QVERIFY(dm.tbSuspicion->value("TRIPDATE").isNull());
        // The dialog works on the local data module and so has to be closed before that goes out
        // of scope.
        Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void TestDrugWorksheet::positiveRefusedValidation_data() {
    QTest::addColumn<QString>("drKey");
    QTest::addColumn<QDateTime>("trip");
    QTest::addColumn<QDateTime>("result");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("stored");  // DRKEY TRIPDATE RESULTDRUG of the new row; empty: none
    // The trip date would raise the employment question for 00001, but with no driver the check
    // stops at the first warning and asks nothing.
    QTest::newRow("no driver") << "" << day(2022, 6, 1) << QDateTime()
                               << QStringList("A Driver is required.") << 0 << "";
    // The test stores a finding of this type for 00002 beforehand; a second one is refused.
    QTest::newRow("driver already added")
        << "00002" << QDateTime() << QDateTime()
        << QStringList("This driver has already been added. Select another driver.") << 0 << "";
    // No answers are prepared in this test, so each question is answered No.
    QTest::newRow("trip date declined: stays open")
        << "00001" << day(2022, 6, 1) << QDateTime() << QStringList() << 1 << "";
    // Driver 00001 was employed on both days, so only the order of the dates is at fault and no
    // question is asked.
    QTest::newRow("result before the trip")
        << "00001" << day(2024, 2, 1) << day(2024, 1, 15)
        << QStringList("Drug Result cannot be before Trip Date.") << 0 << "";
    // The trip falls within the first employment, the result after the driver left. Unlike a
    // declined trip date, a declined result date does not stop the save: it is emptied and the
    // rest is stored.
    QTest::newRow("result declined: cleared and saved")
        << "00001" << day(2021, 12, 1) << day(2022, 6, 1) << QStringList() << 1
        << "00001 2021-12-01 -";
}

void TestDrugWorksheet::positiveRefusedValidation() {
    QFETCH(QString, drKey);
    QFETCH(QDateTime, trip);
    QFETCH(QDateTime, result);
    QFETCH(QStringList, warnings);
    QFETCH(int, asked);
    QFETCH(QString, stored);
    // Inserted before the data module is created, so that its list already knows the driver when
    // the new record is checked.
    db().execute(
        "insert into DRUGWKS_DRIVERVIOLATIONS (REVKEY, DRKEY, VIOLATIONTYPE) values "
        "(:R, '00002', 'P')",
        {{"R", kDrugRev}});
    CurrentViolationType = "P";
    TdmDrgWks dm(nullptr, &db());
    auto* dlg = dialog<TdlgPositiveRefused>(dm, dm.tbPositiveRefused, TbaseRavloDialog::dmAdd);
    NAMED(returnTest, DbDateEdit, dlg, "dtReturn");
    NAMED(testedDrug, DbCheckBox, dlg, "cbTestedDrug");
    // The return date starts disabled and has to become available once there is a trip date and
    // the drug test is ticked.
    QVERIFY(!returnTest->isEnabled());
    dm.tbPositiveRefused->setValue("DRKEY", drKey.isEmpty() ? QVariant() : QVariant(drKey));
    dm.tbPositiveRefused->setValue("TRIPDATE", trip.isNull() ? QVariant() : QVariant(trip));
    // Ticking the drug test's "Tested" stores it and runs the dialog's rules.
    QVERIFY(!testedDrug->isChecked());
    Controls::click(testedDrug);
    QCOMPARE(dm.tbPositiveRefused->value("TESTED_DRUG").toString(), QString("T"));
    // Tests the enabling only for cases with a trip date; the others make no statement about it.
    QVERIFY(trip.isNull() || returnTest->isEnabled());
    // Written after the tick, so the result is entered into a record whose drug test already
    // counts as done.
    dm.tbPositiveRefused->setValue("RESULTDRUG", result.isNull() ? QVariant() : QVariant(result));
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_warnings, warnings);
    QCOMPARE(m_asked.size(), asked);
    // Leaves out the row of 00002 that the test itself inserted, so an empty result means that OK
    // stored nothing.
    const QStringList rows = column(
        "select DRKEY, TRIPDATE, RESULTDRUG from "
        "DRUGWKS_DRIVERVIOLATIONS where REVKEY = :R and VIOLATIONTYPE = 'P' and DRKEY <> '00002'",
        {{"R", kDrugRev}});
    QCOMPARE(rows, stored.isEmpty() ? QStringList() : QStringList(stored));
    if (stored.isEmpty()) {
        QVERIFY(dlg);
        Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void TestDrugWorksheet::testedBoxClears_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("cleared");
    QTest::addColumn<QStringList>("kept");
    // The same box name means different things: "cbTested" is the alcohol test in the
    // positive/refused dialog, the drug test in the post-accident dialog and both tests in the
    // suspicion dialog.
    const QStringList alcohol{"COLLECTALCOHOL", "RESULTALCOHOL"}, drug{"COLLECTDRUG", "RESULTDRUG"};
    QTest::newRow("positive, alcohol") << "P"
                                       << "cbTested" << alcohol << drug;
    QTest::newRow("positive, drug") << "P"
                                    << "cbTestedDrug" << drug << alcohol;
    QTest::newRow("post-accident, drug") << "A"
                                         << "cbTested" << drug << alcohol;
    QTest::newRow("post-accident, alcohol") << "A"
                                            << "cbTestedAlcohol" << alcohol << drug;
    // Here one box clears both results but leaves the drug collection date in place.
    QTest::newRow("suspicion") << "S"
                               << "cbTested" << QStringList{"RESULTDRUG", "RESULTALCOHOL"}
                               << QStringList{"COLLECTDRUG"};
}

void TestDrugWorksheet::testedBoxClears() {
    QFETCH(QString, type);
    QFETCH(QString, box);
    QFETCH(QStringList, cleared);
    QFETCH(QStringList, kept);
    // Starts from a row with each collection and result filled, so an empty field later can only
    // come from the click.
    insertTestedFinding(type);
    TdmDrgWks dm(nullptr, &db());
    TdlgDrugFinding* dlg = findingDialog(type, dm);
    QVERIFY(dlg);
    Query* ds = findingRows(dm, type);
    auto* check = dlg->findChild<DbCheckBox*>(box);
    // The box has to be ticked at first, or the click would tick it instead of clearing it.
    QVERIFY(check && check->isChecked());
    check->click();
    // The fields are emptied by the click itself, before OK; the loop at the end checks that the
    // same is true of the stored row.
    for (const QString& f : cleared) QVERIFY2(ds->value(f).isNull(), qPrintable(f));
    for (const QString& f : kept) QVERIFY2(!ds->value(f).isNull(), qPrintable(f));
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_warnings.isEmpty());
    // A column name cannot be a query parameter, so it is put into the text. The cast lets dates
    // share the "-" that marks a null here.
    for (const QString& f : cleared)
        QCOMPARE(column(QString("select coalesce(cast(%1 as varchar(10)), '-') from "
                                "DRUGWKS_DRIVERVIOLATIONS where REVKEY = :R and DRKEY = '00002'")
                            .arg(f),
                        {{"R", kDrugRev}}),
                 QStringList("-"));
}

// The limits of a finding's dates hold for typed dates too, not only for the
// calendars: refused naming the field, kept on screen, not stored.
void TestDrugWorksheet::typedDateOutsideLimits_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("why");
    // Built from the current day, since the limit moves with it: three days ahead is always too
    // late.
    QTest::newRow("trip date after today")
        << "dtTripDate"
        << "TRIPDATE" << QDate::currentDate().addDays(3).toString("MM/dd/yyyy")
        << QString("is later than %1, the latest date")
               .arg(QDate::currentDate().toString("MM/dd/yyyy"));
    // A result may not come before its collection, stored as 02/02/2024.
    QTest::newRow("drug result before its collection")
        << "dtResultDrug"
        << "RESULTDRUG"
        << "01/15/2024"
        << "is earlier than 02/02/2024, the earliest date";
    // The trip of 02/01/2024 is the earliest day for a collection, so the day before is refused.
    QTest::newRow("drug collection before the trip")
        << "dtCollectDrug"
        << "COLLECTDRUG"
        << "01/31/2024"
        << "is earlier than 02/01/2024, the earliest date";
}

void TestDrugWorksheet::typedDateOutsideLimits() {
    QFETCH(QString, picker);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, why);
    // Trip, collection and result lie one and three days apart, which gives each of the cases
    // below a known earliest date.
    db().execute(
        "insert into DRUGWKS_DRIVERVIOLATIONS (REVKEY, DRKEY, VIOLATIONTYPE, TRIPDATE, "
        "TESTED_DRUG, COLLECTDRUG, RESULTDRUG) values (:R, '00002', 'P', '2024-02-01', 'T', "
        "'2024-02-02', '2024-02-05')",
        {{"R", kDrugRev}});
    QStringList errors;
    // The handler applies to FieldLink as a whole and not to this dialog alone. It collects the
    // messages that would otherwise be shown.
    FieldLink::setErrorHandler([&errors](QWidget*, const RavloError& e) { errors << e.message(); });
    TdmDrgWks dm(nullptr, &db());
    QVERIFY(dm.tbPositiveRefused->locate("DRKEY", "00002"));
    const QString sql = QString(
                            "select %1 from DRUGWKS_DRIVERVIOLATIONS where REVKEY = :R and "
                            "DRKEY = '00002'")
                            .arg(column);
    // The local variable named column hides the member function, hence this->. The value read here
    // is the one that has to survive OK and Cancel.
    const QStringList stored = this->column(sql, {{"R", kDrugRev}});
    // A QPointer turns null when the dialog is deleted, so the later check really shows that OK
    // left it open.
    QPointer<TdlgPositiveRefused> dlg =
        dialog<TdlgPositiveRefused>(dm, dm.tbPositiveRefused, TbaseRavloDialog::dmEdit);
    auto* date = dlg->findChild<DbDateEdit*>(picker);
    QVERIFY(date && date->isEnabled());
    // Selects the date on display so that the typed text replaces it and is not added to it.
    date->lineEdit()->selectAll();
    QTest::keyClicks(date->lineEdit(), typed);
    // Tries to pass the typed text to the record. False means it was refused, with the message
    // sent to the handler and not thrown.
    QVERIFY(!date->link()->flushShowingErrors());
    QCOMPARE(errors.size(), 1);
    // For the result case this starts "'01/15/2024' is earlier than 02/02/2024, the earliest date
    // for field" and the field's caption. Only the beginning is compared, so more text may follow.
    QVERIFY2(errors.first().startsWith(
                 QString("'%1' %2 for field '%3'").arg(typed, why, date->link()->caption())),
             qPrintable(errors.first()));
    // The refused text stays on screen for the user to correct and does not jump back to the
    // stored date.
    QCOMPARE(date->lineEdit()->text(), typed);
    // OK meets the same refusal: the dialog stays, nothing is stored.
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dlg);
    QCOMPARE(this->column(sql, {{"R", kDrugRev}}), stored);
    // Gives up the typed date, which is the way out of a dialog that OK cannot close.
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Taken out because it writes to this function's own list. The last comparison then shows that
    // cancelling stored nothing either.
    FieldLink::setErrorHandler({});
    QCOMPARE(this->column(sql, {{"R", kDrugRev}}), stored);
}

// Every date and number field of each finding's dialog, given a value it
// must refuse and left: one message naming it, nothing stored.
void TestDrugWorksheet::fieldsNet_data() {
    QTest::addColumn<QString>("type");
    QTest::newRow("positive or refused") << "P";
    QTest::newRow("post-accident") << "A";
    QTest::newRow("reasonable suspicion") << "S";
}

void TestDrugWorksheet::fieldsNet() {
    QFETCH(QString, type);
    insertTestedFinding(type);
    TdmDrgWks dm(nullptr, &db());
    // Held by a QPointer, as the dialog deletes itself when it is closed.
    QPointer<TdlgDrugFinding> dlg = findingDialog(type, dm);
    QVERIFY(dlg);
    // The fields are tried out in there; the dialog is cancelled only when that succeeded.
    if (!FieldsNet::verify(dlg))
        return;
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestDrugWorksheet::twoPostAccidentRowsOfOneDriver() {
    CurrentViolationType = "A";
    TdmDrgWks dm(nullptr, &db());
    // Both rows belong to driver 00001, so only REC_ID tells them apart, and ordering by it fixes
    // which is the second.
    const QStringList ids = column(
        "select REC_ID from DRUGWKS_DRIVERVIOLATIONS where REVKEY = :R "
        "and VIOLATIONTYPE = 'A' order by REC_ID",
        {{"R", kDrugRev}});
    QCOMPARE(ids.size(), 2);
    QVERIFY(dm.tbPostAccident->locate("REC_ID", ids[1].toInt()));
    auto* dlg = dialog<TdlgPostAccident>(dm, dm.tbPostAccident, TbaseRavloDialog::dmEdit);
    NAMED(example, DbCheckBox, dlg, "cbExample");
    Controls::click(example);
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Saving has to reach the edited row alone. An update that went by driver and type would set
    // "T" in both.
    QCOMPARE(column("select EXAMPLE from DRUGWKS_DRIVERVIOLATIONS where REVKEY = :R and "
                    "VIOLATIONTYPE = 'A' order by REC_ID",
                    {{"R", kDrugRev}}),
             (QStringList{"F", "T"}));
    // A third test of the same driver is accepted.
    auto* add = dialog<TdlgPostAccident>(dm, dm.tbPostAccident, TbaseRavloDialog::dmAdd);
    // The positive/refused dialog would turn this driver away as already added, but a driver can
    // have several accidents.
    dm.tbPostAccident->setValue("DRKEY", "00001");
    Controls::trigger(add, "acOk", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_warnings.isEmpty());
    QCOMPARE(column("select count(*) from DRUGWKS_DRIVERVIOLATIONS where REVKEY = :R and DRKEY = "
                    "'00001' and VIOLATIONTYPE = 'A'",
                    {{"R", kDrugRev}}),
             QStringList("3"));
}

void TestDrugWorksheet::questionDialog() {
    // No worksheet is opened here, so the answers have to be created before the data module looks
    // for question 2.
    drug::store::SeedAnswers(db(), kDrugRev);
    TdmDrgWks dm(nullptr, &db());
    QVERIFY(dm.tbProgramQuestions->locate("KEYQUESTION", 2));
    // Set up by hand and not through dialog(), as it needs no answer to an employment question.
    auto* dlg = new TdlgViolationQuestions(nullptr);
    dlg->Warn = [this](const QString& s) { m_warnings << s; };
    dlg->PrepareRecord(dm.tbProgramQuestions, TbaseRavloDialog::dmEdit, &dm);
    dlg->show();
    NAMED(noDrivers, QLabel, dlg, "pnlNoDrivers");
    NAMED(violations, QGroupBox, dlg, "gbViolations");
    NAMED(selected, QCheckBox, dlg, "cbSelected");
    QVERIFY(noDrivers->isHidden());
    // The details can be edited only while the question is selected.
    QVERIFY(!violations->isEnabled());
    Controls::click(selected);
    QVERIFY(violations->isEnabled());
    // The checks in their order.
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    // The OK before this found no driver and gave the first warning. Three discovered of two
    // checked then gives the second.
    dm.tbProgramQuestions->setValue("DRKEY", "00002");
    dm.tbProgramQuestions->setValue("NUMBERDISCOVERED", 3);
    dm.tbProgramQuestions->setValue("NUMBERCHECKED", 2);
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    // Three of three is allowed, so the check moves on to the drivers, where two in violation of
    // one checked gives the third warning.
    dm.tbProgramQuestions->setValue("NUMBERCHECKED", 3);
    dm.tbProgramQuestions->setValue("DRIVERSINVIOLATION", 2);
    dm.tbProgramQuestions->setValue("DRIVERSCHECKED", 1);
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    // Three refused attempts gave three warnings, so each OK stops at the first rule that fails.
    QCOMPARE(m_warnings,
             (QStringList{"A Driver is required.",
                          "Number discovered cannot be larger than number checked.",
                          "Number of drivers discovered cannot be larger than number of drivers "
                          "checked."}));
    // "Selected" cleared empties the answer.
    Controls::click(selected);
    // Succeeds although the driver numbers were still wrong a moment ago: a question that is not
    // selected is not held to those rules.
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // "F--" is the answer "F" followed by a null driver and a null number discovered.
    QCOMPARE(column("select ANSWER || coalesce(DRKEY, '-') || coalesce(cast(NUMBERDISCOVERED as "
                    "varchar(10)), '-') "
                    "from DRUGWKS_ANSWERS where REVKEY = :R and KEYQUESTION = 2",
                    {{"R", kDrugRev}}),
             QStringList("F--"));
}

void TestDrugWorksheet::questionDialogWithoutDrivers() {
    // The data module reads the review from this global, so it is changed before dm is made;
    // init() restores it for the next test.
    CurrentRevKey = kNoDrivers;
    drug::store::SeedAnswers(db(), kNoDrivers);
    TdmDrgWks dm(nullptr, &db());
    QVERIFY(dm.tbRandomQuestions->locate("KEYQUESTION", 12));
    auto* dlg = new TdlgViolationQuestions(nullptr);
    dlg->PrepareRecord(dm.tbRandomQuestions, TbaseRavloDialog::dmEdit, &dm);
    dlg->show();
    NAMED(noDrivers, QLabel, dlg, "pnlNoDrivers");
    NAMED(selected, QCheckBox, dlg, "cbSelected");
    // isVisible() needs the dialog to be shown, which is why show() comes before it.
    QVERIFY(noDrivers->isVisible());
    // The message is broken into lines by hand; the blank after "has" is part of its text.
    QCOMPARE(noDrivers->text().split('\n'),
             (QStringList{"No Drivers exist for this", "Review.  Editing has ", "been disabled."}));
    QVERIFY(!selected->isEnabled());
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// --- Closing -------------------------------------------------------------------------------------

void TestDrugWorksheet::closeRemovesUnselectedQuestionViolations_data() {
    QTest::addColumn<bool>("sync");
    QTest::addColumn<bool>("accept");
    // Stands for two outcomes at once: the violation is still there and the review's S_B is still
    // "C".
    QTest::addColumn<bool>("kept");
    QTest::newRow("synchronised") << true << true << false;
    // Cancelling leaves the data exactly as if synchronisation had been off.
    QTest::newRow("cancelled") << true << false << true;
    QTest::newRow("synchronisation off") << false << true << true;
}

void TestDrugWorksheet::closeRemovesUnselectedQuestionViolations() {
    QFETCH(bool, sync);
    QFETCH(bool, accept);
    QFETCH(bool, kept);
    // Made before open(), with the same arguments open() would use, so that the subclass with the
    // prepared answer is the one opened.
    auto* w = new ConfirmingWorksheet(nullptr, true);
    w->accept = accept;
    open(kDrugRev, w);
    // Has to follow open(), which switches the confirmation off.
    w->ConfirmSync = true;
    w->SyncEnabled = sync;
    // The window closes in all three cases, also when the confirmation is cancelled.
    QVERIFY(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The review starts with a stored violation for question 2 although that question is not
    // selected; synchronising removes it.
    QCOMPARE(column("select VKEY from VIOLDATA where REVKEY = :R and VKEY = :V",
                    {{"R", kDrugRev}, {"V", kQuestion2}})
                 .size(),
             kept ? 1 : 0);
    QCOMPARE(column("select S_B from REVIEW where REVKEY = :R", {{"R", kDrugRev}}),
             QStringList(kept ? "C" : "I"));
    // Synchronising works in both directions: besides removing violations it adds those that the
    // findings support, found here by the start of their key.
    if (!kept) {
        // The post-accident findings that hold became violations.
        QVERIFY(!column("select VKEY from VIOLDATA where REVKEY = :R and VKEY starting with "
                        "'382.303'",
                        {{"R", kDrugRev}})
                     .isEmpty());
    }
}

void TestDrugWorksheet::gallery() {
    // Registers the worksheet's review target, which the next line looks for.
    RegisterWorksheetsFolder();
    QVERIFY(ReviewHooks::hasReviewTarget("TdlgDrugWorksheet"));
    // The function opens the worksheet on its calculator page, so later steps can go on using
    // m_ws.
    Gallery::row("TdlgDrugWorksheet", "Drug & Alcohol Worksheet", [this]() -> QWidget* {
        open();
        command("acCalculator");
        return m_ws;
    });
    // A failed check inside the gallery code returns only from the function it is in, so this test
    // has to stop by itself before it uses the window.
    if (QTest::currentTestFailed())
        return;
    // The reports are registered elsewhere; until then their commands are off.
    NAMED(summaryCommand, QAction, m_ws, "acViolationsSummary");
    NAMED(title, QLabel, m_ws, "pnlTitle");
    // Holds whether or not the report is registered, because the command's state has to follow the
    // registration.
    QCOMPARE(summaryCommand->isEnabled(), ReviewHooks::hasReport("TrptDrugViolationsSummary"));
    command("acProgram");
    QCOMPARE(title->text(), QString("   Program"));
    Gallery::check(m_ws, "TdlgDrugWorksheet_Program", "Drug & Alcohol Worksheet");

    drug::store::SeedAnswers(db(), kDrugRev);
    // A data module for the dialogs alone, separate from those of the open worksheet; the rows
    // below refer to its lists.
    TdmDrgWks dm(nullptr, &db());
    // The two edit dialogs show the current row of their list, so both lists are positioned first.
    // The dialogs that add a record need no such row.
    QVERIFY(dm.tbPostAccident->locate("DRKEY", "00001"));
    QVERIFY(dm.tbProgramQuestions->locate("KEYQUESTION", 1));
    // Each entry holds a function that creates its dialog, so no dialog exists until
    // RecordDialogRows() asks for it.
    const QList<RecordDialogRow> rows{
        {"TdlgPreEmployment", "Add Pre-Employment Record",
         [] { return new TdlgPreEmployment(nullptr); }, dm.tbPreEmployment,
         TbaseRavloDialog::dmAdd},
        {"TdlgReasonableSuspicion", "Add Reasonable Suspicion Record",
         [] { return new TdlgReasonableSuspicion(nullptr); }, dm.tbSuspicion,
         TbaseRavloDialog::dmAdd},
        {"TdlgPostAccident", "Edit Post Accident record",
         [] { return new TdlgPostAccident(nullptr); }, dm.tbPostAccident, TbaseRavloDialog::dmEdit},
        {"TdlgPositiveRefused", "Add Positive/Refused Record",
         [] { return new TdlgPositiveRefused(nullptr); }, dm.tbPositiveRefused,
         TbaseRavloDialog::dmAdd},
        {"TdlgViolationQuestions", "Edit Violation Questions record",
         [] { return new TdlgViolationQuestions(nullptr); }, dm.tbProgramQuestions,
         TbaseRavloDialog::dmEdit},
    };
    RecordDialogRows(rows, &dm);
}

// The worksheet and its dialogs are widgets, so this main function has to create the application
// object before any test runs.
QTEST_MAIN(TestDrugWorksheet)
#include "tst_drugworksheet.moc"
