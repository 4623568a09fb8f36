#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>

#include "Controls.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/DbRadioGroup.h"
#include "platform/ui/FieldLink.h"
#include "review/parta/TfrmRevPartA.h"
#include "review/parta/TfrmReviewAddresses.h"

namespace {
const QString kAuditP = QStringLiteral("S44X61ZZ000AA");
const QString kCompliance = QStringLiteral("S44X63ZZ000AA");
}  // namespace

// The Part A window and the address window on the shared sample reviews.
class TestPartAWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void changeTracking_data();
    void changeTracking();
    void programWritesAreNotEdits_data();
    void programWritesAreNotEdits();
    void saveBeforeFirstShowChangesNothing();
    void defaultCountry_data();
    void defaultCountry();
    void countryRule();
    void failedWriteKeepsTyping_data();
    void failedWriteKeepsTyping();
    void refusedDateNamesCaption_data();
    void refusedDateNamesCaption();
    void reportSignedAWeekAheadOfToday_data();
    void reportSignedAWeekAheadOfToday();
    void addressCountryChange();
    void investigatorCodeTheListLacks();
    void miscTabOrderFollowsThePage();
    void everyStopShowsTheFocus_data();
    void everyStopShowsTheFocus();

private:
    Database& db() { return m_s->dm().dbRavloData(); }
    QString column(const QString& key, const QString& name) {
        return db()
            .value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(name),
                   {{"K", key}})
            .toString();
    }
    // The window on the review, shown and active; null when it cannot be
    // made active.
    TfrmRevPartA* open(const QString& key) {
        CurrentRevKey = key;
        m_w = new TfrmRevPartA(nullptr);
        m_w->resize(900, 650);
        m_w->show();
        m_w->activateWindow();
        return QTest::qWaitForWindowActive(m_w) ? m_w : nullptr;
    }
    // Brings a page to the front, as a click on its tab does; the page.
    QWidget* showPage(const QString& page) {
        auto* pages = m_w->findChild<QTabWidget*>(QStringLiteral("pgcPartA"));
        QWidget* p = m_w->findChild<QWidget*>(page);
        if (!pages || !p)
            return nullptr;
        pages->setCurrentWidget(p);
        return p;
    }
    // Chooses the country of that code in the Identification page's list.
    bool chooseCountry(QComboBox* box, const char* code) {
        const int row = box->findData(QString::fromLatin1(code), Qt::UserRole);
        return row >= 0 && Controls::choose(box, row);
    }
    std::unique_ptr<ReviewSession> m_s;
    TfrmRevPartA* m_w = nullptr;
    QStringList m_errors;
};

void TestPartAWindow::init() {
    m_s = std::make_unique<ReviewSession>();
    m_errors.clear();
    FieldLink::setErrorHandler(
        [this](QWidget*, const RavloError& e) { m_errors << QString::fromUtf8(e.what()); });
    // Defaults the window would write on showing, stored already, so that a
    // test sees only its own edit.
    db().execute(
        "update REVIEW set PLACE = 'P', CTOPER1 = 'F', NOINSPECTION = '0', NOACCIDENT = '0', ORG = "
        "'C' "
        "where REVKEY = :K",
        {{"K", kCompliance}});
    db().commitRetaining();
}

void TestPartAWindow::cleanup() {
    delete m_w;
    m_w = nullptr;
    CurrentRevKey.clear();
    FieldLink::setErrorHandler({});
    m_s.reset();
}

void TestPartAWindow::changeTracking_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("statuses");  // S_A S_B S_C S_COMPLETE after the save
    // The compliance review starts with every part printed.
    QTest::newRow("DBA name: identity") << "NAME_DBA" << QVariant("NEW DBA") << "I C C I";
    QTest::newRow("person interviewed") << "PERSON1" << QVariant("JOE") << "I P P P";
    QTest::newRow("accident count: rating input") << "ACCIDENT" << QVariant(3) << "C C P P";
    QTest::newRow("US power units: untracked") << "POWER_UNITS_US" << QVariant(5) << "P P P P";
}

void TestPartAWindow::changeTracking() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QString, statuses);
    TfrmRevPartA* w = open(kCompliance);
    QVERIFY(w);
    Table& r = *m_s->dm().tblReview;
    r.edit();
    r.setValue(name, value);
    r.post();
    w->SaveData(true);
    QCOMPARE(QStringList({column(kCompliance, "S_A"), column(kCompliance, "S_B"),
                          column(kCompliance, "S_C"), column(kCompliance, "S_COMPLETE")})
                 .join(' '),
             statuses);
    // A second save without edits changes nothing more.
    db().execute("update REVIEW set S_A = 'P' where REVKEY = :K", {{"K", kCompliance}});
    r.refresh();
    w->SaveData(true);
    QCOMPARE(column(kCompliance, "S_A"), QStringLiteral("P"));
}

void TestPartAWindow::programWritesAreNotEdits_data() {
    QTest::addColumn<QString>("setup");     // REVIEW columns before opening
    QTest::addColumn<QString>("page");      // shown after the window
    QTest::addColumn<bool>("rated");        // the rating's writes while open
    QTest::addColumn<QString>("edit");      // a column the user changes, or none
    QTest::addColumn<QString>("written");   // column=value the program wrote
    QTest::addColumn<QString>("statuses");  // S_A S_B after the save
    // The compliance review starts with every part printed.
    QTest::newRow("PLACE default on showing") << "PLACE = null"
                                              << "" << false << ""
                                              << "PLACE=P"
                                              << "P P";
    QTest::newRow("rating's 0 in empty counts") << "OOS_ZOLTA = null, INSP_ZOLTA = null"
                                                << "" << true << ""
                                                << "OOS_ZOLTA=0"
                                                << "P P";
    QTest::newRow("follow-up blank when not applicable")
        << "CAROPER1 = null, CAROPER4 = null, UNFIT_FOLL = '0'"
        << "" << false << ""
        << "UNFIT_FOLL= "
        << "P P";
    QTest::newRow("LOCATION default on the Misc page") << "LOCATION = null"
                                                       << "tsMisc" << false << ""
                                                       << "LOCATION=A"
                                                       << "P P";
    QTest::newRow("driver total on the Driver/Vehicle page") << "DR_TOTAL = null"
                                                             << "tsDriverVehicle" << false << ""
                                                             << "DR_TOTAL="
                                                             << "P P";
    QTest::newRow("an edit before a default stays an edit") << "LOCATION = null"
                                                            << "tsMisc" << false << "PERSON1"
                                                            << "LOCATION=A"
                                                            << "I P";
    QTest::newRow("an edit of a rating input beside the rating's writes")
        << "OOS_ZOLTA = null, INSP_ZOLTA = null"
        << "" << true << "OOS_SITE"
        << "OOS_ZOLTA=0"
        << "C C";
}

void TestPartAWindow::programWritesAreNotEdits() {
    QFETCH(QString, setup);
    QFETCH(QString, page);
    QFETCH(bool, rated);
    QFETCH(QString, edit);
    QFETCH(QString, written);
    QFETCH(QString, statuses);
    db().execute(QStringLiteral("update REVIEW set %1 where REVKEY = :K").arg(setup),
                 {{"K", kCompliance}});
    db().commitRetaining();
    TfrmRevPartA* w = open(kCompliance);
    QVERIFY(w);
    Table& r = *m_s->dm().tblReview;
    if (!edit.isEmpty()) {
        r.edit();
        r.setValue(edit, edit == u"PERSON1" ? QVariant("JOE") : QVariant(4));
        r.post();
    }
    if (!page.isEmpty())
        QVERIFY(showPage(page));
    if (rated) {
        // Printing Part B rates the review: it writes 0 into the empty counts.
        db().execute(
            "update REVIEW set OOS_ZOLTA = coalesce(OOS_ZOLTA, 0), INSP_ZOLTA = "
            "coalesce(INSP_ZOLTA, 0) where REVKEY = :K",
            {{"K", kCompliance}});
        db().commitRetaining();
        r.refresh();
    }
    w->SaveData(true);
    const QString name = written.section('=', 0, 0);
    const QString value = written.section('=', 1);
    if (!value.isEmpty())
        QCOMPARE(column(kCompliance, name), value);
    else
        QVERIFY(!column(kCompliance, name).isEmpty());
    QCOMPARE(column(kCompliance, "S_A") + ' ' + column(kCompliance, "S_B"), statuses);
}

void TestPartAWindow::saveBeforeFirstShowChangesNothing() {
    // The review window saves every part once after opening them, before
    // any is shown.
    CurrentRevKey = kCompliance;
    m_w = new TfrmRevPartA(nullptr);
    m_w->SaveData(true);
    QCOMPARE(column(kCompliance, "S_A"), QStringLiteral("P"));
    QCOMPARE(column(kCompliance, "S_COMPLETE"), QStringLiteral("P"));
}

void TestPartAWindow::defaultCountry_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("country");
    QTest::newRow("compliance review") << kCompliance << "US";
    QTest::newRow("audit P") << kAuditP << "MX";
}

void TestPartAWindow::defaultCountry() {
    QFETCH(QString, key);
    QFETCH(QString, country);
    db().execute("update REVIEW set COUNTRY = null where REVKEY = :K", {{"K", key}});
    db().execute("update ADDRESSES set COUNTRY = null where REVKEY = :K", {{"K", key}});
    db().commitRetaining();
    QVERIFY(open(key));
    QCOMPARE(column(key, "COUNTRY"), country);
    for (const QVariantList& row : db().rows(
             "select KEY_ADDRESS_TYPE, COUNTRY from ADDRESSES where REVKEY = :K", {{"K", key}}))
        QCOMPARE(row.at(1).toString(), row.at(0).toInt() <= 2 ? country : QString());
}

void TestPartAWindow::countryRule() {
    TfrmRevPartA* w = open(kCompliance);
    QVERIFY(w);
    NAMED(page, QWidget, w, "tsIdentification");
    NAMED(country, DbLookupComboBox, page, "cboCountry");
    NAMED(icc, DbEdit, page, "dbeICC");
    NAMED(stateCaption, QLabel, page, "lblStNum");
    NAMED(stateNumber, DbEdit, page, "dbeStNum");
    NAMED(mexicanStatus, DbRadioGroup, page, "rgOP");
    QVERIFY(icc->isEnabled());  // holds class "01"
    QVERIFY(chooseCountry(country, "CA"));
    QCOMPARE(stateCaption->text(), QStringLiteral("Canadian #:"));
    QCOMPARE(stateNumber->dataField(), QStringLiteral("CANADA_NUM"));
    QCOMPARE(stateNumber->maxLength(), 17);
    QVERIFY(icc->isEnabled());
    QVERIFY(mexicanStatus->isHidden());
    // Without class "01" a country outside MX and Central America clears the MC/MX number.
    db().execute("update REVIEW set ICC = '123456' where REVKEY = :K", {{"K", kCompliance}});
    db().execute("delete from PTACLASS where REVKEY = :K and CLASSCODE = '01'",
                 {{"K", kCompliance}});
    m_s->dm().tblReview->refresh();
    QVERIFY(chooseCountry(country, "FR"));
    QVERIFY(stateCaption->isHidden());
    QVERIFY(!icc->isEnabled());
    QCOMPARE(column(kCompliance, "ICC"), QString());
    QVERIFY(chooseCountry(country, "MX"));
    QVERIFY(!mexicanStatus->isHidden());
    QVERIFY(icc->isEnabled());
}

void TestPartAWindow::failedWriteKeepsTyping_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Legal Name") << "dbeName"
                                << "NAME_"
                                << "REFUSED FREIGHT LLC";
    QTest::newRow("DBA Name") << "dbeDBAName"
                              << "NAME_DBA"
                              << "REFUSED DBA";
    QTest::newRow("US NVR #") << "dbeVAD"
                              << "FED_NUM"
                              << "7654321";
    QTest::newRow("State #") << "dbeStNum"
                             << "ST_NUM"
                             << "ST-99";
    QTest::newRow("review date") << "dpRevDate"
                                 << "REVDATE"
                                 << "02/03/2021";
    QTest::newRow("Territory") << "dbeTerr"
                               << "TERR"
                               << "ZZ";
}

// A write the database refuses keeps what the user typed on screen and
// pending, says why, and the next save tries again.
void TestPartAWindow::failedWriteKeepsTyping() {
    QFETCH(QString, control);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    db().executeRaw("create exception E_REFUSED 'Value refused'");
    db().commitRetaining();
    db().executeRaw(QStringLiteral("create trigger T_REFUSE for REVIEW before update as begin "
                                   "if (new.%1 is distinct from old.%1) then exception "
                                   "E_REFUSED; end")
                        .arg(field));
    db().commitRetaining();
    const QString stored = column(kCompliance, field);
    TfrmRevPartA* w = open(kCompliance);
    QVERIFY(w);
    // The addresses embedded in Part A have a "dbeName" of their own: the
    // control is looked for on its page.
    QWidget* page =
        showPage(control == "dbeTerr" || control == "dpRevDate" ? "tsMisc" : "tsIdentification");
    QVERIFY(page);
    QWidget* edit = Controls::find<QWidget>(page, control, __FILE__, __LINE__);
    QVERIFY(edit);
    QLineEdit* line = qobject_cast<QLineEdit*>(edit);
    if (auto* date = qobject_cast<DbDateEdit*>(edit))
        line = date->lineEdit();
    QVERIFY(line);
    Controls::typeInto(line, typed);
    // Leaving the control writes it (the date on the pointer leaving it).
    if (control == "dpRevDate") {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(edit, &leave);
    } else {
        QVERIFY(Controls::tabAway(line));
    }
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().contains("Value refused"), qPrintable(m_errors.first()));
    QCOMPARE(line->text(), typed);
    QCOMPARE(column(kCompliance, field), stored);
    QVERIFY(m_s->dm().tblReview->isEditing());
    // Once the database takes it, the next save stores the typing.
    db().executeRaw("drop trigger T_REFUSE");
    db().commitRetaining();
    w->SaveData(true);
    QCOMPARE(m_errors.size(), 1);
    const QString now = column(kCompliance, field);
    if (control == "dpRevDate")
        QVERIFY2(now.startsWith("2021-02-03"), qPrintable(now));
    else
        QCOMPARE(now, typed);
}

// A date that is no date names its field as the page captions it.
void TestPartAWindow::refusedDateNamesCaption_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("caption");
    QTest::newRow("fiscal year") << "dtFiscalYearEnd"
                                 << "Fiscal Year Ending";
    QTest::newRow("report signed") << "dpRevDate"
                                   << "Date Report Signed";
}

void TestPartAWindow::refusedDateNamesCaption() {
    QFETCH(QString, edit);
    QFETCH(QString, caption);
    TfrmRevPartA* w = open(kCompliance);
    QVERIFY(w);
    auto* date = w->findChild<DbDateEdit*>(edit);
    QVERIFY(date);
    date->lineEdit()->clear();
    QTest::keyClicks(date->lineEdit(), "13/45/2026");
    QVERIFY(!date->link()->flushShowingErrors());
    QCOMPARE(m_errors,
             QStringList{QString("'13/45/2026' is not a valid date and time value for field '%1'.")
                             .arg(caption)});
}

// The Date Report Signed is at most seven days after today, the day the
// date is checked on: a window left open past midnight takes the new day's
// limit, typed or picked.
void TestPartAWindow::reportSignedAWeekAheadOfToday_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");  // empty: stored
    const QDate day(2026, 3, 10);
    QTest::newRow("a week ahead") << day << "03/17/2026" << QString();
    QTest::newRow("eight days ahead")
        << day << "03/18/2026"
        << "'03/18/2026' is later than 03/17/2026, the latest date for field 'Date Report Signed'.";
    QTest::newRow("after midnight, a week ahead of the new day")
        << day.addDays(1) << "03/18/2026" << QString();
    QTest::newRow("today") << day << "03/10/2026" << QString();
    QTest::newRow("over a year end")
        << QDate(2026, 12, 28) << "01/05/2027"
        << "'01/05/2027' is later than 01/04/2027, the latest date for field 'Date Report Signed'.";
}

void TestPartAWindow::reportSignedAWeekAheadOfToday() {
    QFETCH(QDate, today);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    TfrmRevPartA* w = open(kCompliance);
    QVERIFY(w);
    auto* date = w->findChild<DbDateEdit*>(QStringLiteral("dpRevDate"));
    QVERIFY(date);
    // The day before, the calendar offers a week ahead of that day; the
    // window stays open past midnight.
    QDate now = today.addDays(-1);
    w->Today = [&now] { return now; };
    date->showCalendar();
    QCOMPARE(date->calendar()->maximumDate(), today.addDays(6));
    date->calendar()->window()->hide();
    now = today;
    date->showCalendar();
    QCOMPARE(date->calendar()->maximumDate(), today.addDays(7));
    date->calendar()->window()->hide();
    date->lineEdit()->clear();
    QTest::keyClicks(date->lineEdit(), typed);
    QCOMPARE(date->link()->flushShowingErrors(), refusal.isEmpty());
    QCOMPARE(m_errors, refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(date->lineEdit()->text(), typed);
    const QDate stored = m_s->dm().tblReview->fieldByName("REVDATE")->asDateTime().date();
    QCOMPARE(stored == QDate::fromString(typed, "MM/dd/yyyy"), refusal.isEmpty());
}

void TestPartAWindow::addressCountryChange() {
    CurrentRevKey = kCompliance;
    QWidget host;
    auto* a = new TfrmReviewAddresses(nullptr);
    a->EmbedIn(&host);  // as its hosts place it
    a->OpenAddresses(kCompliance);
    host.resize(1000, 600);
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    NAMED(addresses, Query, a, "qyAddresses");
    NAMED(states, Query, a, "qyStates");
    NAMED(country, DbLookupComboBox, a, "lcCountry");
    NAMED(state, DbLookupComboBox, a, "cbState");
    NAMED(colonia, DbEdit, a, "dbeColonia");
    QCOMPARE(addresses->recordCount(), 3);  // type 7 is not listed
    QVERIFY(addresses->locate("KEY_ADDRESS", 24001));
    // Leaving the list without a change keeps every field.
    country->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(country->hasFocus());
    QVERIFY(Controls::tabAway(country));
    QCOMPARE(db().value("select STREET from ADDRESSES where KEY_ADDRESS = 24001").toString(),
             QStringLiteral("9 DEPOT LN"));
    // A real change empties the address and keeps the new country.
    country->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(country->hasFocus());
    QVERIFY(Controls::choose(country, country->findData(QStringLiteral("CA"), Qt::UserRole)));
    QTRY_VERIFY(country->hasFocus());
    QVERIFY(Controls::tabAway(country));
    const QVariantList row = db().rows(
                                     "select STREET, CITY, STATE, CONTACT_NAME, COUNTRY from "
                                     "ADDRESSES where KEY_ADDRESS = 24001")
                                 .value(0);
    QVERIFY(row.at(0).isNull() && row.at(1).isNull() && row.at(2).isNull() && row.at(3).isNull());
    QCOMPARE(row.at(4).toString(), QStringLiteral("CA"));
    QCOMPARE(addresses->value("KEY_ADDRESS").toInt(), 24001);
    QCOMPARE(state->isEnabled(), !states->isEmpty());
    QVERIFY(!colonia->isEnabled());
}

// Tab on the Misc page goes the way the page reads: down the people and
// their Territory and Gross Revenue, then the scope, the location and the
// dates.
void TestPartAWindow::miscTabOrderFollowsThePage() {
    TfrmRevPartA* w = open(kCompliance);
    QVERIFY(w);
    QVERIFY(showPage("tsMisc"));
    const QStringList reading{"cbSiNum",     "dbeSILName", "cbAsi1",         "cbAsi2",
                              "dbePerson1",  "dbeTitle1",  "dbePerson2",     "dbeTitle2",
                              "dbeTerr",     "dbeRevenue", "cbFollowUp",     "rgPlace",
                              "cbxLocation", "dpRevDate",  "dtFiscalYearEnd"};
    // The stop a focused control stands for: itself or the named control
    // holding it (a radio button's group, a date field's editor).
    const auto stopOf = [&reading](QWidget* focus) {
        for (QWidget* f = focus; f; f = f->parentWidget())
            if (reading.contains(f->objectName()))
                return f->objectName();
        return focus ? focus->objectName() : QString();
    };
    QStringList expected;
    for (const QString& name : reading) {
        auto* c = w->findChild<QWidget*>(name);
        QVERIFY2(c, qPrintable(name));
        if (c->isVisible() && c->isEnabled())
            expected << name;
    }
    QVERIFY(expected.size() >= 8);
    auto* first = w->findChild<QWidget*>(expected.first());
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(QApplication::focusWidget());
    QStringList walked{stopOf(QApplication::focusWidget())};
    while (walked.size() < expected.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString stop = stopOf(QApplication::focusWidget());
        if (stop != walked.last())  // a date field's two editors are one stop
            walked << stop;
    }
    QCOMPARE(walked, expected);
}

// The control with the keyboard shows it: the lists that open a picker, an
// empty grid.
void TestPartAWindow::everyStopShowsTheFocus_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    QTest::newRow("Carrier Classification") << "tsIdentification"
                                            << "memClass";
    QTest::newRow("Selected Cargo Categories") << "tsCargoHM"
                                               << "memCargo";
    QTest::newRow("the empty vehicle grid") << "tsDriverVehicle"
                                            << "gdVehicleData";
}

void TestPartAWindow::everyStopShowsTheFocus() {
    QFETCH(QString, page);
    QFETCH(QString, control);
    db().execute("delete from VEHICLE_DATA where REVKEY = :K", {{"K", kCompliance}});
    db().commitRetaining();
    TfrmRevPartA* w = open(kCompliance);
    QVERIFY(w);
    QVERIFY(showPage(page));
    NAMED(target, QWidget, w, control);
    QVERIFY(target->isVisible() && target->isEnabled());
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    const QImage focused = target->grab().toImage();
    // The keyboard moves on to another control of the window.
    QWidget* other = nullptr;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (!other && e->isVisible() && e->isEnabled() && !target->isAncestorOf(e) && e != target)
            other = e;
    QVERIFY(other);
    other->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!target->hasFocus());
    QVERIFY2(target->grab().toImage() != focused, "the control looks the same with the focus");
}

void TestPartAWindow::investigatorCodeTheListLacks() {
    // The public edition's investigator code is in no investigator list:
    // Misc still shows it beside the last name.
    db().execute("delete from SILOG where SICODE = 'ZZ0000'");
    db().execute("update REVIEW set SINUM = 'ZZ0000', SI_LNAME = 'PUBLIC' where REVKEY = :K",
                 {{"K", kCompliance}});
    db().commitRetaining();
    QVERIFY(open(kCompliance));
    QWidget* page = showPage("tsMisc");
    QVERIFY(page);
    NAMED(code, DbLookupComboBox, page, "cbSiNum");
    NAMED(lastName, DbEdit, page, "dbeSILName");
    QCOMPARE(code->currentText(), QStringLiteral("ZZ0000"));
    QCOMPARE(lastName->text(), QStringLiteral("PUBLIC"));
    QCOMPARE(column(kCompliance, "SINUM"), QStringLiteral("ZZ0000"));
}

QTEST_MAIN(TestPartAWindow)
#include "tst_partawindow.moc"
