/*
 * Lays out and fills four reports on a review: driver qualification findings by driver, the same
 * findings by section, the driver list and the notes. Each constructor builds its bands and labels
 * once and installs before-print handlers that later copy the current qyReport row into those
 * labels. PrepareData replaces the query text and binds RevKey, and ApplyOutput sets the titles.
 * Where a report has radio buttons, both methods read them, so one choice steers the rows and the
 * headings together. A grouped report relies on its query sorting by the group's field first.
 */
#include "reports/drivers/DriverReports.h"

#include <QGroupBox>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "platform/db/BoundList.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRegion.h"
#include "platform/report/ReportRichText.h"
#include "reports/drivers/DriverReportTexts.h"
#include "reports/review/PartLayout.h"
#include "reports/review/PartReportTexts.h"

using namespace PartLayout;
using namespace DriverTexts;

namespace {
const QString kDqTitle = QStringLiteral("Driver Qualification Worksheet Violations");
// A driver not marked intrastate-only ("T") answers to the federal rules,
// also one whose mark is empty (as every imported driver's is).
QString intraState(bool federal) {
    // The fragment begins with "and", so it must follow an existing where condition on the alias
    // d. Without coalesce a null INTRASTATE compared with 'T' would be unknown in SQL, and the row
    // would drop out of the federal list as well as the state list.
    return federal ? QStringLiteral("  and (coalesce(d.INTRASTATE, '') <> 'T')\n")
                   : QStringLiteral("  and (d.INTRASTATE = 'T')\n");
}
// Per question of the review: the drivers answered (CHECKED) and those
// answered "not applicable" (NOTAPPLICABLE), null where there are none, as
// the views DQVIOLATIONS_CHECKED and DQVIOLATIONS_NOTAPPLICABLE count them.
// Grouped once over the review's answers: every finding comes from one of
// them, so an inner join keeps every finding, and the engine joins it by hash
// where an outer join with the views regrouped them for every finding.
const QString kDqQuestionCounts = QStringLiteral(
    "select a.KEYQUESTION,\n"
    "    nullif(sum(case when a.ANSWER <> '' then 1 else 0 end), 0) as CHECKED,\n"
    "    nullif(sum((select count(*) from DQWORKSHEET_ANSWERLIST l where l.KEYQUESTION = "
    "a.KEYQUESTION\n"
    "      and l.ANSWERCODE = a.ANSWER and l.IS_NOTAPPLICABLE = 'T')), 0) as NOTAPPLICABLE\n"
    "  from DQWORKSHEET_ANSWERS a where a.REVKEY = :REVKEY group by a.KEYQUESTION");
// The drivers marked as checked in the review's worksheet.
int checkedDrivers(const QString& revKey) {
    // A null or invalid result converts to 0, which CheckPrerequisites treats as no driver marked.
    return dmRavloFrm->dbRavloData()
        .value(QStringLiteral("select count(*) from DRIVERS_DQWORKSHEET where REVKEY = :REVKEY"),
               {{QStringLiteral("REVKEY"), revKey}})
        .toInt();
}
}  // namespace

// --- Driver qualification by driver --------------------------------------------------------

TrptDQViolationsByDriver::TrptDQViolationsByDriver(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptDQViolationsByDriver"), owner) {
    SetOptionsFirst(true);
    // The buttons come back as a list read by position, so the object names, the captions and the
    // at() calls below must keep the same order.
    const QList<QRadioButton*> side = AddRadioGroup(
        QStringLiteral("Violations Types "), {"rbFederal", "rbState"}, {"Federal", "State"}, 0);
    rbFederal = side.at(0);
    rbState = side.at(1);
    ReportTitle->setCaption(kDqTitle);
    // PrepareData orders by DRIVERNAME first, which keeps the rows of one name together; another
    // sort order would break the group into pieces and repeat its header.
    ReportGroup& g = Report->addGroup(QStringLiteral("DRIVERNAME"));
    g.header().setHeight(40);
    auto* name = Label(g.header(), QString(), 0, 4, 400, 16, 10, true);
    Label(g.header(), QStringLiteral("Hire Date:"), 420, 4, 70, 16, 8, true);
    auto* hire = Label(g.header(), QString(), 490, 4, 100, 16);
    Label(g.header(), QStringLiteral("Section"), 20, 22, 120, 14, 8, true);
    Label(g.header(), QStringLiteral("Description"), 145, 22, 400, 14, 8, true);
    Label(g.header(), QStringLiteral("Trip Date"), 550, 22, 90, 14, 8, true);
    // The label pointers are captured by value because the handler runs long after the
    // constructor's local variables are gone; a capture by reference would dangle.
    g.header().setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReport);
        name->setCaption(r.value(QStringLiteral("DRIVERNAME")).toString());
        hire->setCaption(PartTexts::Printed(r.value(QStringLiteral("HIREDATE"))));
    });
    ReportBand& d = Report->detailBand();
    // Three lines share the 54 units: section, description and trip date at 0, the additional
    // information and answer at 18, the comments at 34 to 50.
    d.setHeight(54);
    auto* section = Label(d, QString(), 20, 0, 120, 16);
    auto* description = Memo(d, 145, 0, 400, 16, 8);
    auto* trip = Label(d, QString(), 550, 0, 90, 16);
    auto* info = Label(d, QString(), 145, 18, 200, 16);
    auto* answer = Label(d, QString(), 350, 18, 200, 16);
    Label(d, QStringLiteral("Comments: "), 145, 34, 76, 16, 8, true);
    auto* comments = Memo(d, 225, 34, 535, 16, 8);
    d.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReport);
        // The lambda borrows the row r by reference, which is fine as both live only for this one
        // call. A column missing from the query reads as an empty caption, so a misspelt name
        // shows up as a blank and not as an error.
        const auto s = [&](const char* c) { return r.value(QLatin1String(c)).toString(); };
        section->setCaption(s("SECTION1"));
        description->setCaption(s("SHORTDSCPT"));
        trip->setCaption(PartTexts::Printed(r.value(QStringLiteral("TRIPDATE"))));
        info->setCaption(s("ADDITIONALINFO"));
        answer->setCaption(s("ADDITIONALANSWER"));
        comments->setCaption(s("COMMENTS"));
    });
}

void TrptDQViolationsByDriver::PrepareData() {
    qyReport->close();
    // The column names here are the ones the print handlers look up, so a rename has to be made in
    // both places. Findings without a VKEY are left out, and within one driver the rows run by
    // trip date.
    qyReport->setSql(QStringLiteral("select d.DRIVERNAME, d.TRIPDATE, d.SECTION1, d.VKEY, "
                                    "d.SHORTDSCPT, d.HIREDATE, d.ADDITIONALINFO, "
                                    "d.ADDITIONALANSWER, d.COMMENTS\nfrom DQVIOLATIONS d\n"
                                    "where d.REVKEY = :REVKEY\n") +
                     intraState(rbFederal->isChecked()) +
                     QStringLiteral("  and not d.VKEY is null\norder by d.DRIVERNAME, d.TRIPDATE"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
}

void TrptDQViolationsByDriver::ApplyOutput() {
    // The base class goes first so that the captions set afterwards are the ones that stand.
    TrptHoursReport::ApplyOutput();
    ReportTitle->setCaption(kDqTitle);
    ReportSubTitle->setCaption(rbFederal->isChecked()
                                   ? QStringLiteral("Federal Violations by Driver")
                                   : QStringLiteral("State Violations by Driver"));
}

// --- Driver qualification by section ---------------------------------------------------------

TrptDQViolationsByViolation::TrptDQViolationsByViolation(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptDQViolationsByViolation"), owner) {
    SetOptionsFirst(true);
    const QList<QRadioButton*> side = AddRadioGroup(
        QStringLiteral("Violations Types "), {"rbFederal", "rbState"}, {"Federal", "State"}, 0);
    rbFederal = side.at(0);
    rbState = side.at(1);
    // CheckPrerequisites speaks through this callback and does not open a message box itself, so
    // the way the text is shown can be replaced without touching the check.
    ShowInformation = [this](const QString& text) {
        QMessageBox::information(this, QStringLiteral("Information"), text);
    };
    ReportTitle->setCaption(kDqTitle);
    // Grouping follows VKEY, the first sort column of the query in PrepareData. The header takes
    // its section and description from the row that is current when it prints.
    ReportGroup& g = Report->addGroup(QStringLiteral("VKEY"));
    g.header().setHeight(40);
    auto* section = Label(g.header(), QString(), 0, 4, 140, 16, 9, true);
    auto* description = Label(g.header(), QString(), 145, 4, 615, 16, 9, true);
    Label(g.header(), QStringLiteral("Driver"), 20, 22, 300, 14, 8, true);
    Label(g.header(), QStringLiteral("Trip Date"), 330, 22, 100, 14, 8, true);
    g.header().setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReport);
        section->setCaption(r.value(QStringLiteral("SECTION1")).toString());
        description->setCaption(r.value(QStringLiteral("SHORTDSCPT")).toString());
    });
    ReportBand& d = Report->detailBand();
    d.setHeight(16);
    auto* driver = Label(d, QString(), 20, 0, 300, 16);
    auto* trip = Label(d, QString(), 330, 0, 100, 16);
    d.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReport);
        driver->setCaption(r.value(QStringLiteral("DRIVERNAME")).toString());
        trip->setCaption(PartTexts::Printed(r.value(QStringLiteral("TRIPDATE"))));
        // Kept for the footer, which prints after the details: it uses the value left by the last
        // detail row of the group. A null is stored as it is and counts as 0 in DiscoveredOf.
        m_notApplicable = r.value(QStringLiteral("NOTAPPLICABLE"));
    });
    g.footer().setHeight(22);
    Label(g.footer(), QStringLiteral("Total:"), 20, 2, 50, 16, 8, true);
    auto* total = Label(g.footer(), QString(), 70, 2, 400, 16);
    // A pointer is taken because the handler captures by value: capturing the reference g that way
    // would copy the group object and lose touch with the live record count.
    ReportGroup* group = &g;
    g.footer().setBeforePrint([=, this] {
        // With 3 records in the group, 12 drivers in the worksheet and 2 not applicable, this
        // prints "3 discovered of 10 checked".
        total->setCaption(QString::number(group->recordCount()) +
                          DiscoveredOf(m_drivers, m_notApplicable));
    });
}

// Returns false after telling the user when the worksheet has no driver rows, since the footer
// totals are measured against that number. It works from the revKey argument and not from the
// member RevKey.
bool TrptDQViolationsByViolation::CheckPrerequisites(const QString& revKey) {
    if (checkedDrivers(revKey) == 0) {
        ShowInformation(QStringLiteral("Please mark all the checked drivers in the worksheet."));
        return false;
    }
    return true;
}

void TrptDQViolationsByViolation::PrepareData() {
    qyReport->close();
    // The counts subquery yields one row per KEYQUESTION, so joining it adds columns to a finding
    // without multiplying the findings. The finished text names :REVKEY twice, inside the subquery
    // and in the outer where, and the single binding below serves both.
    qyReport->setSql(
        QStringLiteral("select d.DRIVERNAME, d.TRIPDATE, d.SECTION1, d.VKEY, d.SHORTDSCPT, "
                       "d.KEYQUESTION, c.CHECKED, c.NOTAPPLICABLE\nfrom DQVIOLATIONS d\n"
                       "  join (") +
        kDqQuestionCounts +
        QStringLiteral(") c on c.KEYQUESTION = d.KEYQUESTION\nwhere d.REVKEY = :REVKEY\n") +
        intraState(rbFederal->isChecked()) +
        QStringLiteral("  and not d.VKEY is null\norder by d.VKEY, d.TRIPDATE"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
    // Counted once per run and kept in a member, so the group footers need no query of their own.
    // It has to be set before the first footer prints.
    m_drivers = checkedDrivers(RevKey);
}

void TrptDQViolationsByViolation::ApplyOutput() {
    // Title and subtitle come after the base call for the same reason as in the report by driver.
    TrptHoursReport::ApplyOutput();
    ReportTitle->setCaption(kDqTitle);
    ReportSubTitle->setCaption(rbFederal->isChecked()
                                   ? QStringLiteral("Federal Violations by Section #")
                                   : QStringLiteral("State Violations by Section #"));
}

// --- Driver list -------------------------------------------------------------------------------

TrptDriverList::TrptDriverList(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptDriverList"), owner) {
    SetOptionsFirst(true);
    // Position 0 is Summary and position 1 is Detail; the handlers below test these two members to
    // choose the layout.
    const QList<QRadioButton*> mode = AddRadioGroup(
        QStringLiteral("Report Selection"), {"rbSummary", "rbDetail"}, {"Summary", "Detail"}, 0);
    rbSummary = mode.at(0);
    rbDetail = mode.at(1);
    GroupBox2 = new QGroupBox(tabOptions);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* box = new QVBoxLayout(GroupBox2);
    rbAllDrivers = new QRadioButton(QStringLiteral("All Drivers"), GroupBox2);
    rbAllDrivers->setObjectName(QStringLiteral("rbAllDrivers"));
    rbAllDrivers->setChecked(true);
    // Both buttons have GroupBox2 as their parent, so Qt makes them exclude each other; moving one
    // to another parent would allow both to be checked at once.
    rbSelectDriver = new QRadioButton(QStringLiteral("Select Driver(s)"), GroupBox2);
    rbSelectDriver->setObjectName(QStringLiteral("rbSelectDriver"));
    lbDrivers = new QListWidget(GroupBox2);
    lbDrivers->setObjectName(QStringLiteral("lbDrivers"));
    lbDrivers->setSelectionMode(QAbstractItemView::MultiSelection);
    // Matches the initial choice of all drivers. The toggled signal of rbSelectDriver then passes
    // its state straight to setEnabled. A selection left in the disabled list has no effect,
    // because PrepareData looks at the radio button first.
    lbDrivers->setEnabled(false);
    box->addWidget(rbAllDrivers);
    box->addWidget(rbSelectDriver);
    box->addWidget(lbDrivers);
    GroupBox2->setVisible(false);
    // Inserts ahead of the layout's last item, which stays last: with three items present the box
    // goes in at index 2.
    OptionsLayout()->insertWidget(OptionsLayout()->count() - 1, GroupBox2);
    connect(rbSelectDriver, &QRadioButton::toggled, lbDrivers, &QWidget::setEnabled);
    // The signal fires when the button is switched off too, hence the test before loading. Each
    // switch to Detail reads the list again for the current RevKey, which also discards any
    // earlier selection.
    connect(rbDetail, &QRadioButton::toggled, this, [this](bool detail) {
        GroupBox2->setVisible(detail);
        if (detail)
            LoadDriverList();
    });

    // Summary headings below the carrier box.
    const QStringList heads{
        "Driver Name", "License State - Number", "Birth Date", "Hire Date", "Driver Qual.",
        "Hours",       "Drug & Alcohol",         "Accident",   "HM",        "ZARVO"};
    // heads, lefts, widths, the summary cells and the summary texts are matched by index, ten of
    // each. A column added or moved must change in all five, or values land under the wrong
    // heading. The last column ends at 725 + 40 = 765, inside the width of 768.
    const double lefts[10] = {0, 190, 330, 400, 470, 525, 575, 640, 695, 725};
    const double widths[10] = {185, 135, 68, 68, 52, 48, 62, 52, 28, 40};
    for (int i = 0; i < 10; ++i) {
        m_headings << Label(*HeaderBand, heads.at(i), lefts[i], 146, widths[i], 26, 7, true);
        m_headings.last()->setWordWrap(true);
    }
    HeaderBand->setBeforePrint([this] {
        // Decided at print time, as the user chooses the mode after construction. The headings run
        // from 146 to 172, so the summary needs 175; the detail layout hides them and closes the
        // band at 142, above where they start.
        HeaderBand->setHeight(rbSummary->isChecked() ? 175 : 142);
        for (ReportLabel* h : m_headings) h->setVisible(rbSummary->isChecked());
    });

    // The detail block: the address, then the licence and the employment
    // groups under their headings, the six worksheet memberships beside the
    // six rows of the employment group.
    const QStringList captions{
        "Address:",   "License Number:", "Date of  Birth:", "Social Security #:",
        "Hire Date:", "Leave Date:",     "Re-Hire Date:",   "Employment Type:",
        "Owner:",     "Intrastate:"};
    const double captionWidth = CaptionWidth(captions, 130);
    const double groupTop[2] = {46, 118};  // License, Employment Information
    // Row 0, the address, is at 24. Rows 1 to 3 are the licence group at 64, 80 and 96; rows 4 to
    // 9 are the employment group, from 46 + 72 + 18 = 136 down to 216. Adding a caption shifts
    // these limits, so the 4 here and in the membership rows must move with it.
    const auto rowTop = [&](int i) {
        if (i == 0)
            return 24.0;
        return i < 4 ? groupTop[0] + 18 + (i - 1) * 16 : groupTop[1] + 18 + (i - 4) * 16;
    };
    // The last row starts at 216, so the block is 216 + 16 + 12 = 244 high and the band, with the
    // 20 above the block, 264.
    const double blockHeight = rowTop(int(captions.size()) - 1) + 16 + 12;
    ReportBand& d = Report->detailBand();
    d.setHeight(20 + blockHeight);
    // The band carries both layouts, one region each, and the print handler makes exactly one of
    // them visible for a row.
    rgSummary = d.add<ReportRegion>();
    rgSummary->setGeometry(0, 0, 768, 16);
    QList<ReportLabel*> cells;
    for (int i = 0; i < 10; ++i) cells << Label(*rgSummary, QString(), lefts[i], 0, widths[i], 16);
    rgDetail = d.add<ReportRegion>();
    rgDetail->setGeometry(0, 20, 768, blockHeight);
    ReportRegion& r = *rgDetail;
    auto* name = Label(r, QString(), 0, 4, 400, 16, 10, true);
    Label(r, QStringLiteral("License Information"), 0, groupTop[0], 200, 16, 8, true);
    Label(r, QStringLiteral("Employment Information"), 0, groupTop[1], 200, 16, 8, true);
    QList<ReportLabel*> values;
    // The address stands out to the left of the groups; every value starts
    // at the same place.
    for (int i = 0; i < captions.size(); ++i) {
        // With a caption width of 130, the address caption spans 0 to 150 and the others 20 to
        // 150. The address value then gets 618 and ends at 768, while the others get 250 and end
        // at 400, clear of the memberships that begin at 420.
        const double left = i == 0 ? 0 : 20;
        values << Captioned(r, captions.at(i), left, rowTop(i), captionWidth + 20 - left,
                            (i == 0 ? 768 : 400) - 20 - captionWidth);
    }
    const QStringList member{
        "Driver Qualification", "Hours of Service", "Drug & Alcohol", "Accident", "HM", "ZARVO"};
    QList<ReportLabel*> memberships;
    for (int i = 0; i < member.size(); ++i)
        memberships << Captioned(r, member.at(i) + QLatin1Char(':'), 420, rowTop(4 + i), 150, 60);
    auto* line = r.add<ReportLabel>(QString(), QString());
    line->setGeometry(0, blockHeight - 6, 768, 4);
    d.setBeforePrint([=, this] {
        const QVariantMap v = Row(*qyReport);
        const auto s = [&](const char* c) { return v.value(QLatin1String(c)).toString(); };
        const bool summary = rbSummary->isChecked();
        rgSummary->setVisible(summary);
        rgDetail->setVisible(!summary);
        // Built before the modes part because both print them. The order must match the last six
        // summary headings and the member captions of the detail block.
        const QStringList marks{Member(v.value("DQ")),   Member(v.value("HRS")),
                                Member(v.value("DRUG")), Member(v.value("ACC")),
                                Member(v.value("HM")),   Member(v.value("ZARVO"))};
        if (summary) {
            // Four driver values followed by the six marks make the ten texts the loop below
            // indexes. The name is cut to 28 characters to suit its column, against 64 in the
            // detail block.
            const QStringList texts =
                QStringList{DriverName(v, 28), License(v), PartTexts::Printed(v.value("DOB")),
                            PartTexts::Printed(v.value("HIREDATE"))} +
                marks;
            for (int i = 0; i < 10; ++i) cells.at(i)->setCaption(texts.at(i));
            return;
        }
        name->setCaption(DriverName(v, 64));
        QStringList address{s("ADDRESS1"), s("ADDRESS2"), s("CITY"), s("STATE"), s("ZIPCODE")};
        // Empty parts go before the join, so a driver without a second address line gets no double
        // blank. A null QString compares equal to an empty one in Qt, so this removes both kinds.
        address.removeAll(QString());
        // The order follows captions, entry for entry. The last two print "Yes" only for a stored
        // "T"; an empty value prints "No".
        const QStringList texts{
            address.join(QStringLiteral(" ")),
            License(v),
            PartTexts::Printed(v.value("DOB")),
            Ssn(s("SSN")),
            PartTexts::Printed(v.value("HIREDATE")),
            PartTexts::Printed(v.value("LEAVEDATE")),
            PartTexts::Printed(v.value("REHIRE")),
            EmploymentType(s("DRTYPE")),
            s("OWNER") == QLatin1String("T") ? QStringLiteral("Yes") : QStringLiteral("No"),
            s("INTRASTATE") == QLatin1String("T") ? QStringLiteral("Yes") : QStringLiteral("No")};
        for (int i = 0; i < texts.size(); ++i) values.at(i)->setCaption(texts.at(i));
        for (int i = 0; i < marks.size(); ++i) memberships.at(i)->setCaption(marks.at(i));
    });
}

// Fills the visible list and DriverKeys side by side, so that row i of the list belongs to key i.
// Both are cleared first, and the list must not be sorted or edited afterwards, or the chosen
// names would select other drivers.
void TrptDriverList::LoadDriverList() {
    lbDrivers->clear();
    DriverKeys.clear();
    for (const QVariantList& r : dmRavloFrm->dbRavloData().rows(
             QStringLiteral("select LNAME || ', ' || FNAME as DRIVERNAME, DRKEY from DRDATA\n"
                            "where REVKEY = :REVKEY\norder by LNAME, FNAME"),
             {{QStringLiteral("REVKEY"), RevKey}})) {
        lbDrivers->addItem(r.value(0).toString());
        DriverKeys << r.value(1).toString();
    }
}

void TrptDriverList::PrepareData() {
    QString filter;
    Params keys;
    // Chosen by key, so that any name prints; nothing chosen prints everyone.
    if (rbDetail->isChecked() && rbSelectDriver->isChecked()) {
        QStringList chosen;
        // Stops at the shorter of the two lists, so an index is valid in both.
        for (int i = 0; i < lbDrivers->count() && i < DriverKeys.size(); ++i)
            if (lbDrivers->item(i)->isSelected())
                chosen << DriverKeys.at(i);
        // An empty choice adds no filter at all, which avoids an "in" condition with nothing in
        // it.
        if (!chosen.isEmpty())
            filter = QStringLiteral("and DRKEY in ") +
                     BoundInList(chosen, keys, QStringLiteral("D")) + QLatin1Char('\n');
    }
    qyReport->close();
    // The text comes before the bindings because it is what names the parameters. Taking all
    // columns lets both layouts use one query, as the print handler picks its fields by name.
    qyReport->setSql(QStringLiteral("select * from DRDATA\nwhere REVKEY = :REVKEY\n") + filter +
                     QStringLiteral("order by LNAME, FNAME"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
    // Binds the values that BoundInList put into keys for the names in the filter; without a
    // filter keys is empty and the loop does nothing.
    for (auto it = keys.begin(); it != keys.end(); ++it) qyReport->setParam(it.key(), it.value());
}

void TrptDriverList::ApplyOutput() {
    TrptHoursReport::ApplyOutput();
    ReportTitle->setCaption(rbSummary->isChecked() ? QStringLiteral("Driver List Report")
                                                   : QStringLiteral("Driver Detail Report"));
    // Twelve blanks replace whatever subtitle the base class set, so none is visible.
    ReportSubTitle->setCaption(QString(12, QLatin1Char(' ')));
}

// --- Notes -----------------------------------------------------------------------------------

TrptListAllNotes::TrptListAllNotes(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptListAllNotes"), owner) {
    // There are no controls to offer here: the one variation, all notes or the tagged ones,
    // depends on the window title.
    HideOptionsPage();
    ReportTitle->setCaption(QStringLiteral("All Review/Audit Notes"));
    ReportBand& d = Report->detailBand();
    d.setHeight(44);
    auto* description = Label(d, QString(), 0, 6, 768, 16, 9, true);
    auto* memo = d.add<ReportRichText>();
    // The rich text takes its content from the MEMO column by field name, so the handler below
    // only has to compose the description line.
    memo->setField(QStringLiteral("MEMO"));
    memo->setGeometry(0, 24, 768, 16);
    memo->setFont(Font(9));
    d.setBeforePrint(
        [this, description] { description->setCaption(NoteDescription(Row(*qyReport))); });
}

void TrptListAllNotes::PrepareData() {
    qyReport->close();
    // SOURCE2 holds the key of the record a note belongs to, and SOURCE tells which kind it is.
    // Left joins try each table and keep notes that match none; numeric keys are cast because
    // SOURCE2 is compared as text. Should a key match in several tables, NoteDescription still
    // prints only the one SOURCE names. The tag filter depends on the exact window title "Print
    // Selected Notes", so changing that title would bring back every note.
    qyReport->setSql(
        QStringLiteral(
            "select n.REVKEY, n.SOURCE, n.SOURCE2, n.MEMO, s.DESCRIPTION2,\n"
            "  d.LNAME || ', ' || d.FNAME as DRIVER_NAME, n.TAG, a.REPORT_NUMBER,\n"
            "  h.SHIPPING_PAPER_NUMBER, p.SHIPMENTNUMBER, l.CLAIMNUMBER\n"
            "from NOTE n\n"
            "left join DRDATA d on (n.REVKEY = d.REVKEY and n.SOURCE2 = d.DRKEY)\n"
            "left join ACCIDENTWKS_DATA a on (n.REVKEY = a.REVKEY and n.SOURCE2 = "
            "cast(a.KEY_ACCIDENT as varchar(15)))\n"
            "left join HMWKS_SHIPPING_PAPER_DATA h on (n.REVKEY = h.REVKEY and n.SOURCE2 = "
            "cast(h.KEY_SHIPPING_PAPER as varchar(15)))\n"
            "left join HHGWKS_SHIPMENT_DATA p on (n.REVKEY = p.REVKEY and n.SOURCE2 = "
            "p.KEYSHIPMENT)\n"
            "left join HHGWKS_LOSSDAMAGE_DATA l on (n.REVKEY = l.REVKEY and n.SOURCE2 = "
            "l.KEYLOSSDAMAGE)\n"
            "left join SPELL_CHECK s on n.SOURCE = s.FILTERVALUE\n"
            "where n.REVKEY = :REVKEY\n") +
        (windowTitle() == QLatin1String("Print Selected Notes")
             ? QStringLiteral(" and n.TAG = 'T'\n")
             : QString()) +
        QStringLiteral("order by s.DESCRIPTION2, d.LNAME || ', ' || d.FNAME"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
}

void TrptListAllNotes::ApplyOutput() {
    TrptHoursReport::ApplyOutput();
    // Set again after the base call, so the constructor's title holds for the selected notes as
    // well.
    ReportTitle->setCaption(QStringLiteral("All Review/Audit Notes"));
}
