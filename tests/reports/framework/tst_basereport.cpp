/*
 * Tests the report windows TbaseReport and TdlgBaseReport through two small subclasses, from
 * header texts and saved settings to the dialog, the preview, the PDF copy, the page count and the
 * printed mark. One fixture and one data module serve all tests, and init puts statuses, page
 * counts, settings and written files back before each row. Execute does not return while a window
 * is open, so a test first starts a timer that will click or close that window from within its
 * event loop. Warnings are collected in a list, and the results are read back from the database,
 * Ravlo.ini or the PDF.
 */
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include "app/data/RavloGlobals.h"

#include "AppDataModule.h"
#include "Controls.h"
#include "Edition.h"
#include "ReviewFixture.h"
#include "app/data/TdmRavloFrm.h"
#include "app/rules/ReviewKeys.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBarCode.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/ReportImage.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportPreview.h"
#include "reports/framework/ReportHeader.h"
#include "reports/framework/ReportRegistrationTable.h"
#include "reports/framework/StorePageCount.h"
#include "reports/framework/TbaseReport.h"
#include "reports/framework/TdlgBaseReport.h"
#include "review/ReviewHooks.h"

namespace {

// The keys of these reviews begin with 3E. init resets the statuses by that prefix, so a review
// added for these tests has to share it.
const QString kAudit = QStringLiteral("3E8ZZ000AA");         // A, two drivers
const QString kCompliance = QStringLiteral("3E9ZZ000AA");    // C
// With no drivers the query of TrptProbe comes back empty, which makes this the review for the "no
// data" cases.
const QString kInactivation = QStringLiteral("3ECZZ000AA");  // I, no drivers

// A small report of a required part: the review's drivers, one per line.
class TrptProbe : public TbaseReport {
public:
    explicit TrptProbe(QWidget* owner = nullptr) : TbaseReport(owner) {
        // The window title is also the name of the section in Ravlo.ini and of the default output
        // file, "Probe Report.pdf". The tests look for both under this text.
        setWindowTitle(QStringLiteral("Probe Report"));
        // A run that starts with an empty Title takes this caption as its title, and the page
        // count is stored under it.
        ReportTitle->setCaption(QStringLiteral("Drivers of the Review"));
        Report->detailBand().setHeight(16);
        auto* name = Report->detailBand().add<ReportDataText>(QStringLiteral("LNAME"),
                                                              QStringLiteral("LNAME"));
        name->setGeometry(0, 0, 200, 16);
    }
    // Counts the calls of MarkPrinted. It has to stay 0 after a refused run and after a PDF copy.
    int marks = 0;
    // The header lines the report shows.
    THeaderItems items = THeaderItems::all();
    // What the base does with the settings, as a report that keeps options
    // of its own calls it.
    using TbaseReport::LoadSettings;
    using TbaseReport::SaveSettings;
    // The base does its part first, so the header lines chosen by the test are applied last. A
    // test may change items up to the start of the run.
    void ApplyOutput() override {
        TbaseReport::ApplyOutput();
        setHeaderItems(items);
    }

protected:
    // Expects RevKey to be set already. The query is closed before its statement is replaced, and
    // the key is bound, so a quote in it stays plain data.
    void PrepareData() override {
        qyReport->close();
        qyReport->setSql(QStringLiteral(
            "select LNAME, FNAME from DRDATA where REVKEY = :REVKEY order by DRKEY"));
        qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
    }

    // Marks S_A itself, whatever StatusField says, so the tests can read the printed mark from
    // that one column even in rows with another status field or none.
    void MarkPrinted() override {
        ++marks;
        MarkStatusPrinted(QStringLiteral("S_A"), true);
        TbaseReport::MarkPrinted();
    }
};

// Lists the carriers of all reviews of one type. Unlike TrptProbe it needs no review key, and its
// window title names the section "Probe Status" in Ravlo.ini.
class TdlgProbe : public TdlgBaseReport {
public:
    explicit TdlgProbe(QWidget* owner = nullptr) : TdlgBaseReport(owner) {
        setWindowTitle(QStringLiteral("Probe Status"));
        ppReport->detailBand().setHeight(16);
        ppReport->detailBand().add<ReportDataText>(QStringLiteral("NAME_"),
                                                   QStringLiteral("NAME_"));
    }

protected:
    // Reads type at the time of the run, so a test can change it between two runs of the same
    // window.
    void PrepareData() override {
        qyReport->close();
        qyReport->setSql(
            QStringLiteral("select NAME_ from REVIEW where REVTYPE = :T order by REVKEY"));
        qyReport->setParam(QStringLiteral("T"), type);
    }

public:
    // A letter that no review has makes the report empty, which the last step of dlgBaseReport
    // uses.
    QString type = QStringLiteral("A");
    using TdlgBaseReport::LoadSettings;
    using TdlgBaseReport::SaveSettings;
};

// Closes the next preview window as soon as it shows; counts the previews.
class PreviewCloser : public QObject {
public:
    // Has to exist before Execute is called: the preview is modal, and only a timer already
    // running can reach it from the event loop.
    PreviewCloser() {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The test has no pointer to the preview, so it is looked for among the top-level
            // windows at each tick.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) {
                    // Counted before it is closed. A closed preview is no longer visible, so the
                    // next tick does not count it again.
                    ++shown;
                    p->reject();
                }
        });
        m_timer.start();
    }
    int shown = 0;

private:
    // A member, so the polling ends when the closer goes out of scope at the end of the test.
    QTimer m_timer;
};

// Runs action on the modal window once it is showing.
void whenShown(QWidget* window, std::function<void()> action) {
    // Call this before the window is opened, as the call that opens it blocks. The timer has no
    // parent and goes on asking until the window shows, so the window has to outlive the wait.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, window, action] {
        if (!window->isVisible())
            return;
        // Stopped before the action runs, because the action may wait in an event loop of its own,
        // as the Escape case of dialogOutcomes does. A timer still running would start the action
        // again inside it.
        timer->stop();
        // The code now running was called by this timer, so the timer is only marked for deletion
        // here and not deleted on the spot.
        timer->deleteLater();
        action();
    });
    timer->start();
}

// The element of the report's bands named `name`, as type T (null when none).
template <class T>
T* element(const TbaseReport& r, const char* name) {
    // An element of another type gives null just like a missing one, so one check by the caller
    // covers both.
    return dynamic_cast<T*>(r.Layout().element(QString::fromLatin1(name)));
}

// The control `name` of a shown report window (null, the test failed, when none).
template <class T>
T* control(QWidget* window, const char* name) {
    // A failure is reported with the position of this line and not with that of the caller.
    return Controls::find<T>(window, QString::fromLatin1(name), __FILE__, __LINE__);
}

// Types `text` over what the edit holds, as a user does; nothing typed
// clears it.
void retype(QLineEdit* edit, const QString& text) {
    Controls::typeInto(edit, text);
    // Typing an empty text presses no key at all, so the old text has to be removed by Delete.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
}

// Runs a command line tool and returns true only when it ended normally with code 0. The tests
// rely on qpdf and pdftotext being found on the search path.
bool runTool(const QString& program, const QStringList& args, QString* out = nullptr) {
    QProcess p;
    p.start(program, args);
    // Also false when the program could not be started; out is left untouched then.
    if (!p.waitForFinished(30000))
        return false;
    // Filled before the exit code is looked at, so a caller can show what a failing tool printed.
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

// The tests run in the order of declaration but do not build on one another, since init and
// cleanup restore the shared state around each row. Tests that open a window fetch its controls
// first and work them as a user would.
class TestBaseReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void fixtureKeysAreReviewKeys();
    void headerTexts_data();
    void headerTexts();
    void headerFilledFromReview();
    void runReportEffects_data();
    void runReportEffects();
    void pageCountKeepsOneRowPerTitle();
    void missingReviewIsToldNotPrinted_data();
    void missingReviewIsToldNotPrinted();
    void executeStartsFromDefaults();
    void dialogOutcomes_data();
    void dialogOutcomes();
    void dialogRefusesIncompleteInput_data();
    void dialogRefusesIncompleteInput();
    void unwritableFileMarksNothing();
    void settingsLoadAndSave();
    void logoLoadedOnlyWhenPresent();
    void pdfCopy_data();
    void pdfCopy();
    void pdfCopyRefusals_data();
    void pdfCopyRefusals();
    void hookRunsRegisteredReport();
    void dlgBaseReport();

private:
    // The data module is built on the fixture, so it is declared after it and would also be
    // destroyed before it.
    std::unique_ptr<ReviewFixture> m_t;
    std::unique_ptr<AppDataModule> m_app;
    // Not owned. It points into m_app and is valid only between initTestCase and cleanupTestCase.
    TdmRavloFrm* m_dm = nullptr;
    // The warnings given by the window under test, in order. init empties the list, so a test can
    // compare the whole of it.
    QStringList m_warnings;

    // Makes a report without an owner whose warnings go to m_warnings. The caller holds it, and
    // the handler refers to this test object.
    template <class T>
    std::unique_ptr<T> make() {
        auto r = std::make_unique<T>();
        r->ShowWarning = [this](const QString& text) { m_warnings << text; };
        return r;
    }
    // Reads one column of a review. The column name becomes part of the statement because a name
    // cannot be bound, so only fixed names belong here; the key is bound.
    QString status(const QString& key, const QString& column) {
        return m_dm->dbRavloData()
            .value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(column),
                   {{"K", key}})
            .toString();
    }
    // Looks a count up by the title as stored. A title that was cut has to be asked for in its cut
    // form.
    QVariant pageCount(const QString& key, const QString& title) {
        return m_dm->dbRavloData().value(
            "select PAGECOUNT from REPORTPAGECOUNTS where REVKEY = :K and REPORTTITLE = :T",
            {{"K", key}, {"T", title}});
    }
    // The probe report's output settings as a user left them.
    static IniFile probeSettings(int device, int fileType, const QString& fileName) {
        // This is the file the report itself reads, and the section is its window title. The
        // object is returned so that a test can reload it and see what the report saved.
        IniFile ini(ProgramFolder::file("Ravlo.ini"));
        ini.writeInteger("Probe Report", "OutputDevice", device);
        ini.writeInteger("Probe Report", "FileType", fileType);
        ini.writeString("Probe Report", "Filename", fileName);
        return ini;
    }
    // Counts the rows of all reviews, which also shows a count stored under an unexpected key or
    // title.
    int pageCountRows() {
        return m_dm->dbRavloData().value("select count(*) from REPORTPAGECOUNTS").toInt();
    }
};

// One fixture for the whole program; each test starts from its state again.
void TestBaseReport::initTestCase() {
    m_t = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_t);
    m_dm = &m_app->dm();
}

void TestBaseReport::cleanupTestCase() {
    // The reverse of the order of creation: the data module goes while the fixture it was built on
    // still exists.
    m_app.reset();
    m_t.reset();
}

// Puts back whatever a test may have changed, before each data row too.
void TestBaseReport::init() {
    Database& db = m_dm->dbRavloData();
    db.execute("delete from REPORTPAGECOUNTS");
    // C is the state before printing, and a run changes S_A to P. Without this reset a row that
    // expects no mark would see the P of the row before it.
    db.execute("update REVIEW set S_A = 'C', S_RCMD = 'C' where REVKEY starting with '3E'");
    db.commitRetaining();
    // Without the file the windows find no saved settings and keep their defaults.
    QFile::remove(ProgramFolder::file("Ravlo.ini"));
    QDir(ProgramFolder::file("PDF")).removeRecursively();
    // dialogOutcomes tells by this file whether a run took place, so the one written by its OK row
    // must be gone before the Cancel row.
    QFile::remove(QDir(m_t->folder()).filePath("probe.pdf"));
    m_warnings.clear();
}

void TestBaseReport::cleanup() {
    // Frees the objects marked for deletion now, so they do not linger into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The registered reports are shared by the whole program. hookRunsRegisteredReport begins by
    // checking that its name is still free.
    ReviewHooks::clear();
}

void TestBaseReport::fixtureKeysAreReviewKeys() {
    // The shared fixture's keys are made as review keys are, from counts of
    // 4400 to 4404 seconds after 1 January 1970 (local time).
    const QStringList types = {"A", "C", "G", "J", "I"};
    // The first time, 4400 seconds, is 01:13:20. In base 36 it is 3E8, as 3 * 1296 + 14 * 36 + 8 =
    // 4400, and that is how kAudit begins. Four seconds later it is 3EC, the beginning of
    // kInactivation.
    for (int i = 0; i < types.size(); ++i) {
        // Called before each key and again after the loop, so that no key depends on one made
        // earlier.
        ResetTimeKey();
        const QDateTime at(QDate(1970, 1, 1), QTime(0, 0).addSecs(4400 + i));
        const QString key = MakeReviewKey(QStringLiteral("ZZ0"), 0, 0, at, {});
        // Finding the expected type under the computed key shows that the review exists and that
        // the key was made correctly.
        QCOMPARE(status(key, "REVTYPE"), types.at(i));
    }
    ResetTimeKey();
    QVERIFY(m_t->files().contains("044_report_reviews.sql"));
}

void TestBaseReport::headerTexts_data() {
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QStringList>(
        "texts");  // name, NVR title, NVR, tracking title, tracking, state title, state, date
    // A compliance review of a US carrier. The other rows change one to three of its columns, so
    // what differs in their texts comes from those changes.
    const QVariantMap base{{"NAME_", "Copperfield Haulers Inc"},
                           {"FED_NUM", "2400441"},
                           {"OPTYPE", "C"},
                           {"REVTYPE", "C"},
                           {"COUNTRY", "US"},
                           {"ST_NUM", "TX-1"},
                           {"REVDATE", QDateTime(QDate(2026, 11, 3), QTime(0, 0))}};
    // Copies the base row, then replaces or adds the given columns. A column named in neither is
    // missing from the row, which is another case than one set to a null variant.
    auto with = [&](QVariantMap changes) {
        QVariantMap r = base;
        for (auto it = changes.begin(); it != changes.end(); ++it) r.insert(it.key(), it.value());
        return r;
    };
    QTest::newRow("compliance review") << base << QStringList{"Copperfield Haulers Inc",
                                                              "U.S. NVR #:",
                                                              "2400441C",
                                                              "",
                                                              "",
                                                              "State #:",
                                                              "TX-1",
                                                              "11/03/2026"};
    // With A and P the tracking number takes the place of the NVR number and its title. The next
    // row shows that an APPL_NUM alone does not do this when the second type is N.
    QTest::newRow("application audit A/P")
        << with({{"REVTYPE", "A"}, {"REVTYPE2", "P"}, {"APPL_NUM", "AP004400"}})
        << QStringList{"Copperfield Haulers Inc",
                       "",
                       "",
                       "Application Tracking #:",
                       "AP004400",
                       "State #:",
                       "TX-1",
                       "11/03/2026"};
    QTest::newRow("audit A/N keeps NVR")
        << with({{"REVTYPE", "A"}, {"REVTYPE2", "N"}, {"APPL_NUM", "AP1"}})
        << QStringList{"Copperfield Haulers Inc",
                       "U.S. NVR #:",
                       "2400441C",
                       "",
                       "",
                       "State #:",
                       "TX-1",
                       "11/03/2026"};
    // The letter C is joined to the number as "2400441C", while N leaves it bare.
    QTest::newRow("OPTYPE N adds nothing")
        << with({{"OPTYPE", "N"}}) << QStringList{"Copperfield Haulers Inc",
                                                  "U.S. NVR #:",
                                                  "2400441",
                                                  "",
                                                  "",
                                                  "State #:",
                                                  "TX-1",
                                                  "11/03/2026"};
    // CW is treated as US is: the number comes from ST_NUM under the title "State #:".
    QTest::newRow("CW with number")
        << with({{"COUNTRY", "CW"}}) << QStringList{"Copperfield Haulers Inc",
                                                    "U.S. NVR #:",
                                                    "2400441C",
                                                    "",
                                                    "",
                                                    "State #:",
                                                    "TX-1",
                                                    "11/03/2026"};
    // Without a number its title goes as well, so no "State #:" is left standing alone.
    QTest::newRow("US without number")
        << with({{"ST_NUM", QVariant()}})
        << QStringList{
               "Copperfield Haulers Inc", "U.S. NVR #:", "2400441C", "", "", "", "", "11/03/2026"};
    // The title and the number change together. ST_NUM still holds TX-1 in this row but is not
    // used for a Mexican carrier.
    QTest::newRow("MX with RFC")
        << with({{"COUNTRY", "MX"}, {"RFC_NUM", "SERE010203AB1"}})
        << QStringList{"Copperfield Haulers Inc", "U.S. NVR #:", "2400441C", "", "", "RFC #:",
                       "SERE010203AB1",           "11/03/2026"};
    // There is no falling back to ST_NUM: both texts stay empty although TX-1 is present.
    QTest::newRow("MX without RFC")
        << with({{"COUNTRY", "MX"}})
        << QStringList{
               "Copperfield Haulers Inc", "U.S. NVR #:", "2400441C", "", "", "", "", "11/03/2026"};
    // Canada has a third column and title. As with Mexico, the row below expects both texts empty
    // when its number is missing.
    QTest::newRow("CA with number") << with({{"COUNTRY", "CA"}, {"CANADA_NUM", "ON-884211"}})
                                    << QStringList{"Copperfield Haulers Inc",
                                                   "U.S. NVR #:",
                                                   "2400441C",
                                                   "",
                                                   "",
                                                   "ID #:",
                                                   "ON-884211",
                                                   "11/03/2026"};
    QTest::newRow("CA without number")
        << with({{"COUNTRY", "CA"}})
        << QStringList{
               "Copperfield Haulers Inc", "U.S. NVR #:", "2400441C", "", "", "", "", "11/03/2026"};
    // S occurs inside "USCW", so looking the country up as a part of that text would accept it.
    // Only a whole code may count.
    QTest::newRow("single letter of USCW is no country")
        << with({{"COUNTRY", "S"}})
        << QStringList{
               "Copperfield Haulers Inc", "U.S. NVR #:", "2400441C", "", "", "", "", "11/03/2026"};
    // The place adds its ending to the carrier's name and leaves the other seven texts alone.
    QTest::newRow("terminal") << with({{"PLACE", "T"}})
                              << QStringList{"Copperfield Haulers Inc - Terminal",
                                             "U.S. NVR #:",
                                             "2400441C",
                                             "",
                                             "",
                                             "State #:",
                                             "TX-1",
                                             "11/03/2026"};
    // 30 December 1899 is day zero of the date count and stands for no date, so it must print as
    // empty text, just like the null in the next row.
    QTest::newRow("zero date") << with({{"REVDATE", QDateTime(QDate(1899, 12, 30), QTime(0, 0))}})
                               << QStringList{"Copperfield Haulers Inc",
                                              "U.S. NVR #:",
                                              "2400441C",
                                              "",
                                              "",
                                              "State #:",
                                              "TX-1",
                                              ""};
    QTest::newRow("no date") << with({{"REVDATE", QVariant()}})
                             << QStringList{"Copperfield Haulers Inc",
                                            "U.S. NVR #:",
                                            "2400441C",
                                            "",
                                            "",
                                            "State #:",
                                            "TX-1",
                                            ""};
    // A long DBA name stands alone. The short one in the next row is followed by the legal name in
    // brackets.
    QTest::newRow("long DBA name")
        << with({{"NAME_DBA", "Extraordinarily Long Doing Business As Name Of Carrier"}})
        << QStringList{"Extraordinarily Long Doing Business As Name Of Carrier",
                       "U.S. NVR #:",
                       "2400441C",
                       "",
                       "",
                       "State #:",
                       "TX-1",
                       "11/03/2026"};
    QTest::newRow("short DBA name") << with({{"NAME_DBA", "Copper"}})
                                    << QStringList{"Copper (Copperfield Haulers Inc dba)",
                                                   "U.S. NVR #:",
                                                   "2400441C",
                                                   "",
                                                   "",
                                                   "State #:",
                                                   "TX-1",
                                                   "11/03/2026"};
}

void TestBaseReport::headerTexts() {
    QFETCH(QVariantMap, row);
    QFETCH(QStringList, texts);
    const THeaderTexts h = HeaderTextsFor(row);
    // The eight texts are compared as one list, in the order given beside the column "texts". A
    // text added to the header needs a place in both.
    QCOMPARE(QStringList({h.CarrierName, h.NvrTitle, h.NvrNumber, h.TrackingTitle, h.TrackingNumber,
                          h.StateTitle, h.StateNumber, h.ReviewDate}),
             texts);
}

// Shows that all captions are filled from the review while the chosen items decide only what is
// visible. SavePdfCopy serves here as a way to run the report without opening a dialog.
void TestBaseReport::headerFilledFromReview() {
    auto r = make<TrptProbe>();
    // Only the name and the state number are wanted. The state number of this Mexican carrier is
    // its RFC number.
    r->items = {THeaderItem::hiName, THeaderItem::hiStateNumber};
    // A variable and not a literal, because SavePdfCopy writes the file name back into it.
    QString suffix = QStringLiteral("header");
    r->SavePdfCopy(QStringLiteral("3EBZZ000AA"), suffix);  // J, Mexican carrier
    const auto* carrier = element<ReportLabel>(*r, "CarrierName");
    const auto* stateTitle = element<ReportLabel>(*r, "lbStateTitle");
    const auto* state = element<ReportLabel>(*r, "StateNumber");
    const auto* nvr = element<ReportLabel>(*r, "NAVRONumber");
    const auto* nvrTitle = element<ReportLabel>(*r, "lbNVRTitle");
    const auto* date = element<ReportLabel>(*r, "ReviewDate");
    const auto* tracking = element<ReportLabel>(*r, "TrackingNumber");
    const auto* barCode = element<ReportBarCode>(*r, "ppBarCode1");
    // One check for all the elements, before the first of them is used.
    QVERIFY(carrier && stateTitle && state && nvr && nvrTitle && date && tracking && barCode);
    QCOMPARE(carrier->caption(),
             QStringLiteral("Rio Sereno (Transportes Rio Sereno SA de CV dba)"));
    QCOMPARE(stateTitle->caption(), QStringLiteral("RFC #:"));
    QCOMPARE(state->caption(), QStringLiteral("SERE010203AB1"));
    // Filled in although the number is hidden, as the checks further down show.
    QCOMPARE(nvr->caption(), QStringLiteral("0900443C"));
    QCOMPARE(date->caption(), QStringLiteral("11/05/2026"));
    QCOMPARE(barCode->data(), QStringLiteral("3EBZZ000AA"));
    QVERIFY(carrier->isVisible());
    QVERIFY(state->isVisible());
    QVERIFY(!nvr->isVisible());
    // A title has to disappear together with its number.
    QVERIFY(!nvrTitle->isVisible());
    QVERIFY(!date->isVisible());
    QVERIFY(!tracking->isVisible());
}

void TestBaseReport::runReportEffects_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("statusField");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("ran");
    // A null text means that no row may be stored. It is tested with isNull, so an empty but not
    // null text would ask for a count under an empty title.
    QTest::addColumn<QString>("storedTitle");  // null: no page count
    QTest::newRow("no data") << kInactivation << "S_A"
                             << "Part A - General" << false << QString();
    QTest::newRow("preview counts and marks") << kAudit << "S_A"
                                              << "Part A - General" << true << "Part A - General";
    // A receipt is printed and marked like the others but leaves no page count. The probe marks
    // S_A in this row too.
    QTest::newRow("receipt is not counted") << kAudit << "S_RECEIPT"
                                            << "Receipt" << true << QString();
    // An empty Title is replaced by the caption of the report's title label.
    QTest::newRow("title from the report") << kAudit << ""
                                           << "" << true << "Drivers of the Review";
    // The stored title keeps the first 40 characters, and the 40th is the y of "forty".
    QTest::newRow("title cut to 40") << kAudit << ""
                                     << "A title that runs on for well over forty characters"
                                     << true << "A title that runs on for well over forty";
}

// Runs the report straight to the preview and checks the return value, the preview, the mark, the
// page count and the warnings. All of them have to agree on whether the report ran.
void TestBaseReport::runReportEffects() {
    QFETCH(QString, key);
    QFETCH(QString, statusField);
    QFETCH(QString, title);
    QFETCH(bool, ran);
    QFETCH(QString, storedTitle);
    auto r = make<TrptProbe>();
    r->StatusField = statusField;
    r->Title = title;
    PreviewCloser closer;
    // The first false leaves out the dialog, so the preview is the only window that the closer has
    // to deal with.
    QCOMPARE(r->Execute(key, false, true, true), ran);
    QCOMPARE(closer.shown, ran ? 1 : 0);
    QCOMPARE(r->marks, ran ? 1 : 0);
    QCOMPARE(status(key, "S_A"), QString(ran ? "P" : "C"));
    // The number of rows is checked before the row itself, so a count stored under a wrong title
    // fails here.
    QCOMPARE(pageCountRows(), storedTitle.isNull() ? 0 : 1);
    // Two drivers at one line each fit on a single page.
    if (!storedTitle.isNull())
        QCOMPARE(pageCount(key, storedTitle).toInt(), 1);
    QCOMPARE(m_warnings,
             ran ? QStringList() : QStringList{"There is no data to print for this report."});
    // The run keeps the title it found, so the caller can read it afterwards.
    if (title.isEmpty() && ran)
        QCOMPARE(r->Title, QStringLiteral("Drivers of the Review"));
}

void TestBaseReport::pageCountKeepsOneRowPerTitle() {
    // The second call for the same key and title replaces the first: 3 becomes 5, and there is
    // still one row.
    StorePageCount(kAudit, QStringLiteral("Part A - General"), 3);
    StorePageCount(kAudit, QStringLiteral("Part A - General"), 5);
    // A key holding a quote is bound, never pasted into the statement.
    StorePageCount(QStringLiteral("O'KEY"), QStringLiteral("Part A - General"), 2);
    // Three calls leave two rows, one for each key.
    QCOMPARE(pageCountRows(), 2);
    QCOMPARE(pageCount(kAudit, "Part A - General").toInt(), 5);
    QCOMPARE(pageCount("O'KEY", "Part A - General").toInt(), 2);
}

void TestBaseReport::missingReviewIsToldNotPrinted_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("unknown key") << "ZZZZZZZZZZ";
    // Pasted between quotes, this key would end the text early and add ''='', which is true for
    // all rows. As a bound value it is just a key that no review has.
    QTest::newRow("key with a quote") << "3E8ZZ' or ''='";
}

// A missing review has a message of its own that names the key, apart from the one for a review
// without data.
void TestBaseReport::missingReviewIsToldNotPrinted() {
    QFETCH(QString, key);
    auto r = make<TrptProbe>();
    PreviewCloser closer;
    QVERIFY(!r->Execute(key, false, true, false));
    QCOMPARE(
        m_warnings,
        QStringList{QStringLiteral("The review \"%1\" was not found in the database.").arg(key)});
    // Nothing may follow the message: no preview, no mark and no page count.
    QCOMPARE(closer.shown, 0);
    QCOMPARE(r->marks, 0);
    QCOMPARE(pageCountRows(), 0);
}

void TestBaseReport::executeStartsFromDefaults() {
    // Stored as file output, HTML and a name elsewhere. The dialog must show none of these in this
    // run.
    IniFile ini = probeSettings(3, 2, "/elsewhere/kept.html");
    auto r = make<TrptProbe>();
    // Becomes null by itself when the window is deleted, which r would not notice.
    QPointer<TrptProbe> alive(r.get());
    NAMED(cancel, QPushButton, r.get(), "btnCancel");
    NAMED(fileType, QComboBox, r.get(), "cbFileType");
    NAMED(fileName, QLineEdit, r.get(), "edFilename");
    NAMED(duplex, QComboBox, r.get(), "cbDuplex");
    NAMED(pages, QLineEdit, r.get(), "edPage");
    NAMED(printer, QRadioButton, r.get(), "rbPrinter");
    NAMED(settings, QStackedWidget, r.get(), "stSettings");
    NAMED(printerSettings, QGroupBox, r.get(), "gbPrinterSettings");
    // What the dialog showed, read before Cancel.
    QString shownType, shownName, shownDuplex, shownPages;
    bool printerChosen = false;
    QWidget* shownSettings = nullptr;
    // The values are only read here and compared after Execute is back. A failing QCOMPARE would
    // leave just this function, before the click on Cancel, and the dialog would stay open.
    whenShown(r.get(), [&] {
        shownType = fileType->currentText();
        shownName = fileName->text();
        shownDuplex = duplex->currentText();
        shownPages = pages->text();
        printerChosen = printer->isChecked();
        shownSettings = settings->currentWidget();
        Controls::click(cancel);
    });
    QVERIFY(!r->Execute(kAudit, true, false, false));
    QVERIFY(r->Cancelled);
    QCOMPARE(shownType, QStringLiteral("PDF File"));
    // The default name is the window title with the ending of the file type, in the program
    // folder.
    QCOMPARE(shownName, QDir(ProgramFolder::path()).filePath("Probe Report.pdf"));
    QCOMPARE(shownDuplex, QStringLiteral("None"));
    QVERIFY(shownPages.isEmpty());
    QVERIFY(printerChosen);
    // The settings page shown has to match the chosen output, here the printer.
    QCOMPARE(shownSettings, printerSettings);
    // The caller owns the form: closing the dialog did not free it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A window that deleted itself on closing would be gone by now, and r would then free it a
    // second time.
    QVERIFY(alive);
    // Closing saved the choices under the caption.
    ini.reload();
    // Cancel saves as well: the device went from 3 to 2 and the file type from 2 to 0. The
    // fallback values 0 and -1 differ from the expected ones, so a missing entry fails.
    QCOMPARE(ini.readInteger("Probe Report", "OutputDevice", 0), 2);
    QCOMPARE(ini.readInteger("Probe Report", "FileType", -1), 0);
}

// Of the four ways to leave the dialog only OK may run the report. The other three have to count
// as cancelled.
void TestBaseReport::dialogOutcomes_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ran");
    QTest::newRow("OK") << "ok" << true;
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("window closed") << "close" << false;
}

void TestBaseReport::dialogOutcomes() {
    QFETCH(QString, how);
    QFETCH(bool, ran);
    auto r = make<TrptProbe>();
    NAMED(file, QRadioButton, r.get(), "rbFile");
    NAMED(fileName, QLineEdit, r.get(), "edFilename");
    NAMED(ok, QPushButton, r.get(), "btnOk");
    NAMED(cancel, QPushButton, r.get(), "btnCancel");
    // All rows choose the same file output first, so the way the dialog is left is the only
    // difference between them.
    whenShown(r.get(), [&] {
        Controls::click(file);
        retype(fileName, QDir(m_t->folder()).filePath("probe.pdf"));
        if (how == "ok")
            Controls::click(ok);
        else if (how == "cancel")
            Controls::click(cancel);
        else if (how == "escape") {
            // Escape is a window shortcut: it answers only once the window is active, which
            // can lag behind showing on a busy machine. Close anyway so a failure cannot hang.
            r->activateWindow();
            if (!QTest::qWaitForWindowActive(r.get())) {
                r->close();
                // Leaves only this function, not the test. The window was closed just before, so
                // Execute can return.
                QFAIL("the report window never became active");
            }
            QTest::keyClick(r.get(), Qt::Key_Escape);
        } else
            r->close();
    });
    QCOMPARE(r->Execute(kAudit, true, true, true), ran);
    QCOMPARE(r->Cancelled, !ran);
    // Looks at the file itself and not only at the return value. init removed the one from an
    // earlier row.
    QCOMPARE(QFileInfo::exists(QDir(m_t->folder()).filePath("probe.pdf")), ran);
    QCOMPARE(status(kAudit, "S_A"), QString(ran ? "P" : "C"));
}

void TestBaseReport::dialogRefusesIncompleteInput_data() {
    // This chooses the radio button and the edit that text is typed into: the file name for
    // "file", the page list otherwise.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    QTest::newRow("file without name") << "file"
                                       << ""
                                       << "File type and File name required to print to file.";
    // This list has two mistakes. The message names the first one from the left, the range, and
    // says nothing of the x.
    QTest::newRow("backwards page range")
        << "printer"
        << "3-1,x"
        << "The page list \"3-1,x\" is not valid: the range \"3-1\" runs backwards.";
    // The 2 is accepted, so only the x is named.
    QTest::newRow("page that is no number")
        << "printer"
        << "2,x"
        << "The page list \"2,x\" is not valid: \"x\" is not a page number.";
    // This case cannot be produced on a machine that has a printer. The row is then left out, and
    // a note in the log says so.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        QTest::newRow("printer, none installed") << "printer"
                                                 << "" << NoPrinterInstalledText();
    else
        qInfo("A printer is installed here: the row without one is not run.");
}

void TestBaseReport::dialogRefusesIncompleteInput() {
    QFETCH(QString, output);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    auto r = make<TrptProbe>();
    NAMED(file, QRadioButton, r.get(), "rbFile");
    NAMED(fileName, QLineEdit, r.get(), "edFilename");
    NAMED(printer, QRadioButton, r.get(), "rbPrinter");
    NAMED(pages, QLineEdit, r.get(), "edPage");
    NAMED(ok, QPushButton, r.get(), "btnOk");
    NAMED(cancel, QPushButton, r.get(), "btnCancel");
    bool stayedOpen = false;
    // OK has to be refused with the dialog still open, so that the user can correct the input.
    // Cancel then closes it and lets Execute return.
    whenShown(r.get(), [&] {
        if (output == "file") {
            Controls::click(file);
            retype(fileName, text);
        } else {
            Controls::click(printer);
            retype(pages, text);
        }
        Controls::click(ok);
        // The click has been dealt with when it returns, so an accepted dialog would already be
        // hidden here.
        stayedOpen = r->isVisible();
        Controls::click(cancel);
    });
    QVERIFY(!r->Execute(kAudit, true, true, true));
    QVERIFY(stayedOpen);
    // The whole list is compared: one refusal may give one warning only.
    QCOMPARE(m_warnings, QStringList{warning});
    QCOMPARE(status(kAudit, "S_A"), QStringLiteral("C"));
}

void TestBaseReport::unwritableFileMarksNothing() {
    // The folder is not there, so the name passes as input and the failure comes only when the
    // file is written.
    const QString target = QDir(m_t->folder()).filePath("missing-folder/out.pdf");
    auto r = make<TrptProbe>();
    NAMED(file, QRadioButton, r.get(), "rbFile");
    NAMED(fileName, QLineEdit, r.get(), "edFilename");
    NAMED(ok, QPushButton, r.get(), "btnOk");
    NAMED(cancel, QPushButton, r.get(), "btnCancel");
    bool stayedOpen = false;
    whenShown(r.get(), [&] {
        Controls::click(file);
        retype(fileName, target);
        Controls::click(ok);
        // A failed write keeps the dialog open, just as incomplete input does, so another name can
        // be tried.
        stayedOpen = r->isVisible();
        Controls::click(cancel);
    });
    QVERIFY(!r->Execute(kAudit, true, true, true));
    QVERIFY(stayedOpen);
    // Checked before first() is called, which needs a list that is not empty.
    QCOMPARE(m_warnings.size(), 1);
    // The message has to name the file that could not be written; its exact wording is left open.
    QVERIFY2(m_warnings.first().contains(target), qPrintable(m_warnings.first()));
    QCOMPARE(status(kAudit, "S_A"), QStringLiteral("C"));
    QCOMPARE(pageCountRows(), 0);
}

void TestBaseReport::settingsLoadAndSave() {
    // The quotes are part of the stored value, and loading has to take them off.
    IniFile ini = probeSettings(3, 2, "\"/data/out file.html\"");
    auto r = make<TrptProbe>();
    NAMED(file, QRadioButton, r.get(), "rbFile");
    NAMED(printer, QRadioButton, r.get(), "rbPrinter");
    NAMED(fileType, QComboBox, r.get(), "cbFileType");
    NAMED(fileName, QLineEdit, r.get(), "edFilename");
    r->LoadSettings();
    QVERIFY(file->isChecked());
    QCOMPARE(fileType->currentText(), QStringLiteral("HTML file"));
    QCOMPARE(fileName->text(), QStringLiteral("/data/out file.html"));
    // An unknown device value leaves the choice as it is.
    ini.writeInteger("Probe Report", "OutputDevice", 7);
    r->LoadSettings();
    // The choice is still the file from the first load, as 7 stands for none of the three outputs.
    QVERIFY(file->isChecked());

    // The user's choices in the shown dialog.
    r->show();
    // Clicks and keys are sent as a user's would be, so the window has to be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(r.get()));
    Controls::click(file);
    QVERIFY(Controls::choose(fileType, 3));
    retype(fileName, "\"/data/typed.png\"");
    // The printer is chosen last, so the saved device is 2, yet the file type and name have to be
    // saved too.
    Controls::click(printer);
    r->SaveSettings();
    // The object still holds what it wrote itself, so the file has to be read again.
    ini.reload();
    QCOMPARE(ini.readString("Probe Report", "OutputDevice"), QStringLiteral("2"));
    QCOMPARE(ini.readString("Probe Report", "FileType"), QStringLiteral("3"));
    QCOMPARE(ini.readString("Probe Report", "Filename"), QStringLiteral("/data/typed.png"));
    // The file device takes the typed name without its quotes.
    Controls::click(file);
    // ApplyOutput is called directly here and not through Execute, so the test has to set the key
    // itself.
    r->RevKey = kAudit;
    r->ApplyOutput();
    // File type 3, chosen above, is the graphic file; the printer would give another device.
    QCOMPARE(r->Layout().output().deviceType, QStringLiteral("GraphicFile"));
    QCOMPARE(r->Layout().output().fileName, QStringLiteral("/data/typed.png"));
    r->hide();
}

void TestBaseReport::logoLoadedOnlyWhenPresent() {
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    // A path to a missing file has to be passed over quietly: no picture, and no warning either,
    // as the last check of this test confirms.
    ini.writeString("Reports", "ReportLogo", QDir(m_t->folder()).filePath("no-such-logo.jpg"));
    auto r = make<TrptProbe>();
    const auto* logoImage = element<ReportImage>(*r, "NVRLogo");
    const auto* disclaimer = element<ReportLabel>(*r, "Disclaimer");
    QVERIFY(logoImage && disclaimer);
    r->LoadSettings();
    QVERIFY(logoImage->image().isNull());
    // The picture is made here, so the test does not need an image file from elsewhere.
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    const QString file = QDir(m_t->folder()).filePath("logo.png");
    QVERIFY(logo.save(file));
    ini.writeString("Reports", "ReportLogo", file);
    {
        // This edition lasts until the end of the block, and the logo and the disclaimer exclude
        // each other in it.
        const EditionScope agency(false);
        r->LoadSettings();
        QVERIFY(!logoImage->image().isNull());
        QVERIFY(logoImage->isVisible());
        QVERIFY(!disclaimer->isVisible());
    }
    // The public edition never shows a logo, set or not.
    const EditionScope publicEdition(true);
    r->LoadSettings();
    // The picture loaded a moment ago has to be taken out again, not just hidden.
    QVERIFY(logoImage->image().isNull());
    QVERIFY(!logoImage->isVisible());
    QVERIFY(disclaimer->isVisible());
    QVERIFY(m_warnings.isEmpty());
}

void TestBaseReport::pdfCopy_data() {
    QTest::addColumn<bool>("publicEdition");
    for (bool publicEdition : kEditions)
        QTest::newRow(qPrintable(EditionName(publicEdition))) << publicEdition;
}

// Writes the copy once for each edition and reads it back with outside tools, so the test judges
// the finished file and not the layout in memory.
void TestBaseReport::pdfCopy() {
    QFETCH(bool, publicEdition);
    const EditionScope edition(publicEdition);
    auto r = make<TrptProbe>();
    // Goes in as "PartA" and comes back as the file name, "3E8ZZ000AA_PartA.pdf".
    QString suffix = QStringLiteral("PartA");
    QVERIFY(r->SavePdfCopy(kAudit, suffix));
    QCOMPARE(suffix, kAudit + "_PartA.pdf");
    const QString file = ProgramFolder::file("PDF") + "/" + suffix;
    QVERIFY(QFileInfo::exists(file));
    // A copy is neither counted nor marked printed.
    QCOMPARE(r->marks, 0);
    QCOMPARE(pageCountRows(), 0);
    QVERIFY(m_warnings.isEmpty());

    // Kept for a person to look at, as the gallery keeps window pictures.
    if (const QString shots = qEnvironmentVariable("RAVLO_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        // QFile::copy does not replace an existing file, so the old one is removed first. Both
        // editions use this name, and the later row is the one that stays.
        QFile::remove(QDir(shots).filePath("TbaseReport.pdf"));
        QFile::copy(file, QDir(shots).filePath("TbaseReport.pdf"));
    }
    QString check;
    // Checks the structure of the file before its text is looked at.
    QVERIFY2(runTool("qpdf", {"--check", file}, &check), qPrintable(check));
    QString text;
    // The layout option keeps texts of one line together, and the dash sends the result to
    // standard output.
    QVERIFY(runTool("pdftotext", {"-layout", file, "-"}, &text));
    text = text.normalized(QString::NormalizationForm_KC);  // ligatures such as "ffi"
    // The texts come from all parts of the page: the title, the header, both drivers, the page
    // number and the review key.
    for (const QString& expected :
         {QStringLiteral("Drivers of the Review"),
          QStringLiteral("Lantern Express (Prairie Lantern Freight LLC dba)"),
          QStringLiteral("3400441C"), QStringLiteral("Review Date:"), QStringLiteral("Varga"),
          QStringLiteral("Holloway"), QStringLiteral("Page 1 of 1"), kAudit})
        QVERIFY2(text.contains(expected), qPrintable(expected + " missing in:\n" + text));
    // The header's disclaimer and the footer's " PUBLIC" only in the public edition.
    QCOMPARE(text.contains(QStringLiteral("This is NOT an Official Government Document")),
             publicEdition);
    // The version is matched by its form, four numbers with dots, so a new version does not break
    // the test. The comparison works both ways: the word must be missing in the other edition.
    QVERIFY2(QRegularExpression(QStringLiteral("Ravlo \\d+\\.\\d+\\.\\d+\\.\\d+ PUBLIC"))
                     .match(text)
                     .hasMatch() == publicEdition,
             qPrintable(text));
}

void TestBaseReport::pdfCopyRefusals_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no data") << kInactivation << "There is no data to print for this report.";
    // The key becomes part of a file name, so one with a quote is refused before a file is
    // written. The next two rows do the same for a path and for lower case letters.
    QTest::newRow("quote in key")
        << "3E8'ZZ"
        << "The review key \"3E8'ZZ\" cannot be part of a file name, so no PDF file was written.";
    // Put in front of the file name, this key would lead out of the PDF folder.
    QTest::newRow("path in key") << "../3E8ZZ000AA"
                                 << "The review key \"../3E8ZZ000AA\" cannot be part of a file "
                                    "name, so no PDF file was written.";
    QTest::newRow("lower case") << "3e8zz000aa"
                                << "The review key \"3e8zz000aa\" cannot be part of a file name, "
                                   "so no PDF file was written.";
    // This key has the form of a review key and passes that check, so the refusal comes from the
    // database.
    QTest::newRow("unknown review") << "ZZZZZZZZZZ"
                                    << "The review \"ZZZZZZZZZZ\" was not found in the database.";
}

void TestBaseReport::pdfCopyRefusals() {
    QFETCH(QString, key);
    QFETCH(QString, warning);
    auto r = make<TrptProbe>();
    QString suffix = QStringLiteral("PartA");
    QVERIFY(!r->SavePdfCopy(key, suffix));
    // The name is handed back even when the copy is refused, so a caller cannot take it as a sign
    // of success.
    QCOMPARE(suffix, key + "_PartA.pdf");
    QCOMPARE(m_warnings, QStringList{warning});
    const QDir pdf(ProgramFolder::file("PDF"));
    // The folder may or may not have been made by then, but it must not hold a file.
    QVERIFY(!pdf.exists() || pdf.entryList(QDir::Files).isEmpty());
    // The key with the path must not have put a file one level higher either.
    QVERIFY(!QFileInfo::exists(QDir(m_t->folder()).filePath("3E8ZZ000AA_PartA.pdf")));
}

void TestBaseReport::hookRunsRegisteredReport() {
    QVERIFY(!ReviewHooks::hasReport("TrptPartA"));
    // Registers the probe under the name that the hook will ask for; before this the name was
    // unknown.
    QCOMPARE(RegisterReportClass(ReportClassOf<TrptProbe>("TrptPartA")), 1);
    QVERIFY(ReviewHooks::hasReport("TrptPartA"));
    // The worksheet command: dialog, screen; Cancel means it did not run.
    QTimer cancel;
    cancel.setInterval(20);
    // The hook makes the report itself, so the test has no pointer to it and looks among the
    // visible windows for one derived from TbaseReport.
    connect(&cancel, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* report = dynamic_cast<TbaseReport*>(w); report && report->isVisible())
                if (auto* button = report->findChild<QPushButton*>("btnCancel"))
                    Controls::click(button);
    });
    // Started before the hook is called, because that call returns only after the dialog has been
    // closed.
    cancel.start();
    QVERIFY(!ReviewHooks::runReport("TrptPartA", kAudit, nullptr));
    QCOMPARE(status(kAudit, "S_A"), QStringLiteral("C"));
}

// Goes through the second window class in one pass: which controls each output enables, the
// settings, a PDF and a run without rows. The steps share one window, so their order matters.
void TestBaseReport::dlgBaseReport() {
    auto d = std::make_unique<TdlgProbe>();
    d->ShowWarning = [this](const QString& text) { m_warnings << text; };
    NAMED(screen, QRadioButton, d.get(), "rbScreen");
    NAMED(printer, QRadioButton, d.get(), "rbPrinter");
    NAMED(toFile, QRadioButton, d.get(), "rbFile");
    NAMED(copies, QSpinBox, d.get(), "seCopies");
    NAMED(fileType, QComboBox, d.get(), "cbFileType");
    NAMED(fileName, QLineEdit, d.get(), "edFilename");
    NAMED(folder, QPushButton, d.get(), "btnSelectFolder");
    // Enable rules of the three options.
    Controls::click(printer);
    // The printer was clicked just before, so this click is a real change even if the window
    // opened with the screen chosen.
    Controls::click(screen);
    QVERIFY(!copies->isEnabled() && !fileType->isEnabled() && !folder->isEnabled());
    Controls::click(printer);
    // Copies belong to the printer, the file name and folder to the file. The three checks show
    // that each output enables its own controls and disables the others.
    QVERIFY(copies->isEnabled() && !fileName->isEnabled());
    Controls::click(toFile);
    QVERIFY(!copies->isEnabled() && fileName->isEnabled() && folder->isEnabled());
    QCOMPARE(fileType->count(), 8);

    // Settings: the four keys, file type 1 ("PDF File") by default.
    d->LoadSettings();
    QCOMPARE(fileType->currentText(), QStringLiteral("PDF File"));
    // The number of copies can be typed only while the printer is chosen. Two presses of the Up
    // key bring it from 1 to 3.
    Controls::click(printer);
    QTest::keyClick(copies, Qt::Key_Up);
    QTest::keyClick(copies, Qt::Key_Up);
    QCOMPARE(copies->value(), 3);
    Controls::click(screen);
    d->SaveSettings();
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    // The copies are saved although the screen is chosen by then and their box is disabled.
    QCOMPARE(ini.readString("Probe Status", "Copies"), QStringLiteral("3"));
    QCOMPARE(ini.readString("Probe Status", "OutputDevice"), QStringLiteral("1"));

    const QString file = QDir(m_t->folder()).filePath("status.pdf");
    // Writes the file directly, with no dialog to answer.
    d->PrintToPdf(file);
    QString text;
    QVERIFY(runTool("pdftotext", {file, "-"}, &text));
    text = text.normalized(QString::NormalizationForm_KC);
    QVERIFY(text.contains("Prairie Lantern Freight LLC"));
    // The probe sets only its window title, so the title line of the page still shows the text of
    // the base class.
    QVERIFY(text.contains("Report Title"));
    QVERIFY(!text.contains("PUBLIC"));

    // No rows: told, nothing printed.
    d->type = QStringLiteral("Q");
    QVERIFY(!d->Execute(false, true));
    // This is the only warning of the whole test, so the steps before it must have given none.
    QCOMPARE(m_warnings, QStringList{"There is no data to print for this report."});
}

// Supplies a main function with the QApplication that windows and timers need.
QTEST_MAIN(TestBaseReport)
#include "tst_basereport.moc"
