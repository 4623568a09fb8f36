/*
 * Prints the accidents of one review either as a list with one line each or as a detail sheet per
 * accident with its post-accident test record. The constructor builds the options and both layouts
 * once, as two sub-reports in the summary band, whose handlers fill the labels from the current
 * row at print time. Switching to Detail loads the accident list; PrepareData() turns its
 * selection and the chosen order into SQL, HasData() decides whether there is anything to print,
 * and ApplyOutput() shows one of the two sub-reports. The list keeps an accident's key beside its
 * text, which ties a selected line to the query.
 */
#include "reports/drivers/TrptAccident.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "platform/db/BoundList.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRegion.h"
#include "platform/report/ReportSubReport.h"
#include "reports/drivers/DriverReportTexts.h"
#include "reports/framework/ReportOutput.h"
#include "reports/review/PartReportTexts.h"

using namespace PartLayout;
using namespace DriverTexts;

namespace {

// Both sub-report queries select this list, so it may only use the aliases a, d and r of their
// common from clause. The band handlers look values up by these column names; a column dropped
// here would reach them as a null value.
const QString kColumns = QStringLiteral(
    "a.ACCIDENT_DATE, a.ACCIDENT_NOT_ON_FILE, a.CITY, a.DRIVER_CITED, a.DRKEY, a.FED_STATE,\n"
    "  a.HM_INCIDENT, a.KEY_ACCIDENT, a.LOCATION, a.NON_PREVENTABLE, a.NOT_ON_PROFILE,\n"
    "  a.NOT_RECORED_IN_REGISTER, a.NOT_SENT_TO_STATE, a.NUMBER_FATALITIES, a.NUMBER_INJURED,\n"
    "  a.NUMBER_TOWED, a.RECOMMENDED_FOR_REMOVAL, a.RECORDABLE_ACCIDENT, a.REPORT_DATE,\n"
    "  a.REPORT_NUMBER, a.REVKEY, a.STATE, d.LNAME, d.FNAME, d.DOB, d.CDLNUM, r.NAME_,\n"
    "  r.FED_NUM, r.CANADA_NUM, r.RFC_NUM, r.REVDATE");
// Indexed by the position of the checked button in rgOrderBy, so the two have to stay in step. The
// detail query is a select distinct, where SQL wants the order columns in the select list; the
// columns named here are all in kColumns.
const QString kOrders[4] = {QStringLiteral("a.STATE, a.ACCIDENT_DATE"),
                            QStringLiteral("d.LNAME, a.ACCIDENT_DATE"),
                            QStringLiteral("a.REPORT_DATE"), QStringLiteral("a.REPORT_NUMBER")};

// The accident's time of day, printed beside its date.
QString timeOfDay(const QVariant& v) {
    // A null date gives an empty text. Otherwise the clock runs to 24 hours, so five past two in
    // the afternoon prints as 14:05.
    return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("hh:mm"));
}

}  // namespace

// --- Tabbed list -------------------------------------------------------------------------------

TTabListBox::TTabListBox(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setHeaderHidden(true);
    // A click toggles one item and leaves the others as they are, so several accidents can be
    // picked without a modifier key.
    setSelectionMode(QAbstractItemView::MultiSelection);
    setUniformRowHeights(true);
}

// Sets the widths of all columns but the last, which is the extra one: three widths make four
// columns. Headings have to be set before this call, as the least width is taken from the heading
// texts present now.
void TTabListBox::SetTabStops(const QList<int>& widths) {
    setColumnCount(int(widths.size()) + 1);
    // A column is never narrower than its heading.
    for (int i = 0; i < widths.size(); ++i)
        setColumnWidth(i, std::max(widths.at(i), header()->sectionSizeHint(i)));
}

void TTabListBox::SetHeadings(const QStringList& titles) {
    setHeaderLabels(titles);
    setHeaderHidden(titles.isEmpty());
}

// The key is stored under Qt::UserRole of column 0, where ItemKey() reads it back. A tab inside a
// value would start a new column and push the rest to the right.
void TTabListBox::AddItem(const QString& text, const QVariant& key) {
    auto* item = new QTreeWidgetItem(this, text.split(QLatin1Char('\t')));
    item->setData(0, Qt::UserRole, key);
}

// An index outside the list gives a null variant, as topLevelItem() returns null there.
QVariant TTabListBox::ItemKey(int index) const {
    const QTreeWidgetItem* item = topLevelItem(index);
    return item ? item->data(0, Qt::UserRole) : QVariant();
}

// --- Accident report
// ------------------------------------------------------------------------------

TrptAccident::TrptAccident(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptAccident"), owner) {
    SetOptionsFirst(true);
    const QList<QRadioButton*> mode = AddRadioGroup(
        QStringLiteral("Report Selection"), {"rbSummary", "rbDetail"}, {"Summary", "Detail"}, 0);
    rbSummary = mode.at(0);
    rbDetail = mode.at(1);
    gbSelect = new QGroupBox(tabOptions);
    gbSelect->setObjectName(QStringLiteral("gbSelect"));
    auto* box = new QVBoxLayout(gbSelect);
    rbAllAccidents = new QRadioButton(QStringLiteral("All Accidents"), gbSelect);
    rbAllAccidents->setObjectName(QStringLiteral("rbAllAccidents"));
    rbAllAccidents->setChecked(true);
    rbSelectAccidents = new QRadioButton(QStringLiteral("Select Accident(s)"), gbSelect);
    rbSelectAccidents->setObjectName(QStringLiteral("rbSelectAccidents"));
    lblHeading = new QLabel(
        QStringLiteral("Report #                     Accident Date      State         Driver Name"),
        gbSelect);
    lbAccidents = new TTabListBox(gbSelect);
    lbAccidents->setObjectName(QStringLiteral("lbAccidents"));
    // The list carries its own column headings, so that every value stands
    // under its heading whatever the font; the heading text stays for the
    // enable rule but is not shown.
    lbAccidents->SetHeadings({QStringLiteral("Report #"), QStringLiteral("Accident Date"),
                              QStringLiteral("State"), QStringLiteral("Driver Name")});
    lblHeading->setVisible(false);
    {
        // The padded texts of the first three columns (14, 12 and 4
        // characters) fit their columns.
        const int zero = lbAccidents->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        const int pad = 2 * lbAccidents->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
        // With a digit 8 pixels wide and a frame margin of 2, pad is 16 and the columns become
        // 128, 112 and 48 pixels; with a small font the floors of 105, 90 and 40 hold. The
        // driver's name goes into the fourth column, which gets no width here.
        lbAccidents->SetTabStops({std::max(105, 14 * zero + pad), std::max(90, 12 * zero + pad),
                                  std::max(40, 4 * zero + pad)});
    }
    lbAccidents->setMinimumSize(332 * 3 / 2, 72 * 3 / 2);
    box->addWidget(rbAllAccidents);
    box->addWidget(rbSelectAccidents);
    box->addWidget(lbAccidents);
    // The starting state is set by hand, because the toggled handlers below only run on a later
    // change.
    gbSelect->setVisible(false);
    lbAccidents->setEnabled(false);
    lblHeading->setEnabled(false);
    // Goes in before the layout's last item, so that item stays at the end.
    OptionsLayout()->insertWidget(OptionsLayout()->count() - 1, gbSelect);
    rgOrderBy = AddRadioGroup(QStringLiteral("Order by"),
                              {"rbOrderState", "rbOrderDriver", "rbOrderDate", "rbOrderNumber"},
                              {"Accident State, Accident Date", "Driver Last Name, Accident Date",
                               "Report Date", "Report Number"},
                              3);
    connect(rbSelectAccidents, &QRadioButton::toggled, this, [this](bool on) {
        lbAccidents->setEnabled(on);
        lblHeading->setEnabled(on);
    });
    // Each switch to Detail reads the accidents again, which drops an earlier selection because
    // LoadAccidents() clears the list. As long as Detail was never chosen the list is empty, a
    // case PrepareData() allows for.
    connect(rbDetail, &QRadioButton::toggled, this, [this](bool detail) {
        gbSelect->setVisible(detail);
        if (detail)
            LoadAccidents();
    });

    // Summary headings below the carrier box.
    const QStringList heads{"Date and Time of Accident",
                            "Street Address",
                            "City",
                            "State",
                            "Driver's Name",
                            "   No.  of Deaths",
                            "No. of Non-Fatal Injuries",
                            "H/M"};
    // The date's heading wraps in its column and keeps a gap to the next.
    const double lefts[8] = {0, 100, 255, 378, 412, 590, 640, 720};
    // The two arrays place both the headings and the cells of the summary line, so a change here
    // moves them together.
    const double widths[8] = {92, 150, 118, 32, 176, 48, 78, 40};
    // The headings belong to the summary: the detail pages print none of them.
    m_headings << Label(*HeaderBand, QStringLiteral("Location of Accident"), 100, 146, 310, 12, 7,
                        true);
    // Centred over street address, city and state: the label runs from 100 to 410, where the state
    // column ends (378 + 32).
    m_headings.last()->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < 8; ++i) {
        m_headings << Label(*HeaderBand, heads.at(i), lefts[i], 158, widths[i], 24, 7, true);
        m_headings.last()->setWordWrap(true);
    }
    // Decided at print time, since the variant can change after construction. The headings end at
    // 182 (158 + 24), inside the summary's 185; the detail height of 142 stops above the first of
    // them at 146, so they have to be hidden too.
    HeaderBand->setBeforePrint([this] {
        const bool summary = rbSummary->isChecked();
        HeaderBand->setHeight(summary ? 185 : 142);
        for (ReportLabel* h : m_headings) h->setVisible(summary);
    });

    // The rows of qyReport print nothing themselves; the accidents come from the two sub-reports
    // in the summary band.
    Report->detailBand().setHeight(0);
    ReportBand& s = Report->summaryBand();
    s.setHeight(40);
    // Gets no SQL yet, as the text depends on the chosen order and is set by PrepareData().
    MakeSubReport(qySummary, s, this, QString(), 0, 16);
    ReportBand& line = qySummary.element->report().detailBand();
    QList<ReportLabel*> cells;
    for (int i = 0; i < 8; ++i) cells << Label(line, QString(), lefts[i], 0, widths[i], 16, 7);
    // Text i goes into cell i, so the texts have to follow the order of the headings. Street
    // address and city are cut at 32 characters.
    line.setBeforePrint([this, cells] {
        const QVariantMap a = Row(*qySummary.query);
        const QVariant when = a.value(QStringLiteral("ACCIDENT_DATE"));
        const QStringList texts{PartTexts::Printed(when) + QLatin1Char(' ') + timeOfDay(when),
                                a.value(QStringLiteral("LOCATION")).toString().left(32),
                                a.value(QStringLiteral("CITY")).toString().left(32),
                                a.value(QStringLiteral("STATE")).toString(),
                                DriverName(a, 32),
                                a.value(QStringLiteral("NUMBER_FATALITIES")).toString(),
                                a.value(QStringLiteral("NUMBER_INJURED")).toString(),
                                YesNo(a.value(QStringLiteral("HM_INCIDENT")))};
        for (int i = 0; i < 8; ++i) cells.at(i)->setCaption(texts.at(i));
    });

    MakeSubReport(qyDetail, s, this, QString(), 20, 16);
    ReportBand& d = qyDetail.element->report().detailBand();
    d.setHeight(400);
    // One captioned line of the detail sheet, with the function that makes its text from the row.
    struct Item {
        const char* caption;
        std::function<QString(const QVariantMap&)> text;
    };
    // This helper and the next two make a line's text function from a column name. They keep only
    // the pointer, so the name has to be a string literal.
    const auto yes = [](const char* c) {
        return [c](const QVariantMap& r) { return YesNo(r.value(QLatin1String(c))); };
    };
    const auto plain = [](const char* c, int width = 32) {
        return [c, width](const QVariantMap& r) {
            return r.value(QLatin1String(c)).toString().left(width);
        };
    };
    const auto day = [](const char* c) {
        return [c](const QVariantMap& r) { return PartTexts::Printed(r.value(QLatin1String(c))); };
    };
    // Sections and lines print in the order given here. A new line needs its column in the detail
    // query as well.
    const QList<std::pair<QString, QList<Item>>> sections{
        {"Accident Information",
         {{"Report Number", plain("REPORT_NUMBER")},
          {"Report Date", day("REPORT_DATE")},
          {"Accident Date & Time",
           [](const QVariantMap& r) {
               const QVariant w = r.value(QStringLiteral("ACCIDENT_DATE"));
               return w.isNull() ? QString()
                                 : PartTexts::Printed(w) + QStringLiteral("  ") + timeOfDay(w);
           }},
          {"Location", plain("LOCATION")},
          {"City", plain("CITY")},
          {"State", plain("STATE")},
          {"# Fatalities", plain("NUMBER_FATALITIES")},
          {"# Injuries", plain("NUMBER_INJURED")},
          {"# Towed", plain("NUMBER_TOWED")},
          {"HM Incident", yes("HM_INCIDENT")},
          {"Intrastate", yes("FED_STATE")}}},
        {"Driver",
         {{"First Name", plain("FNAME")},
          {"Last Name", plain("LNAME")},
          {"Birth Date", day("DOB")},
          {"License #", plain("CDLNUM")},
          {"Driver Cited", yes("DRIVER_CITED")}}},
        {"Violation",
         {{"Not recorded in Register", yes("NOT_RECORED_IN_REGISTER")},
          {"Accident records not mailed to state", yes("NOT_SENT_TO_STATE")}}},
        {"Other",
         {{"Not on Profile", yes("NOT_ON_PROFILE")},
          {"Not Preventable", yes("NON_PREVENTABLE")},
          {"Recommended for removal", yes("RECOMMENDED_FOR_REMOVAL")}}}};
    // Pairs value labels with their text functions, for the accident part and the post-accident
    // part alike, so that one loop in the handler fills them all.
    QList<std::pair<ReportLabel*, std::function<QString(const QVariantMap&)>>> fields;
    double top = 4;
    for (const auto& [title, items] : sections) {
        Label(d, title, 0, top, 400, 16, 9, true);
        top += 18;
        for (const Item& item : items) {
            fields.append(
                {Captioned(d, QLatin1String(item.caption), 20, top, 250, 480), item.text});
            top += 15;
        }
        top += 4;
    }
    // A region of its own, so that the whole record can be hidden at once.
    auto* post = d.add<ReportRegion>();
    post->setGeometry(0, top, 768, 20);
    Label(*post, QStringLiteral("Post-Accident Record"), 0, 0, 400, 16, 9, true);
    const QList<Item> postItems{
        {"Driver", [](const QVariantMap& r) { return DriverName(r, 32); }},
        {"Trip Date", day("TRIPDATE")},
        {"Accident Date", day("ACCIDENTDATE")},
        {"Fatal", yes("ACCIDENTFATAL")},
        {"Citation", yes("CITATION")},
        {"Citation Date", day("CITEDATE")},
        {"Tested for Drugs", yes("TESTED")},
        {"Drug Collection", day("COLLECTDRUG")},
        {"Drug Result", day("RESULTDRUG")},
        {"Tested for Alcohol", yes("TESTEDALCOHOL")},
        {"Alcohol Collection", day("COLLECTALCOHOL")},
        {"Alcohol Result", day("RESULTALCOHOL")},
        {"Post Accident Alcohol Testing not done or within time frame", yes("ALCTESTNOTDONE")},
        {"Post Accident Drug Testing not done or within time frame", yes("DRUGTESTNOTDONE")},
        {"Failed to keep record of why Post Accident Alcohol not done", yes("FAILEDKEEPALCOHOL")},
        {"Failed to keep record of why Post Accident Drug not done", yes("FAILEDKEEPDRUG")},
        {"No test performed", yes("NOTEST")},
        {"No test performed, Reason on File", yes("REASON")},
        {"Use as an Example", yes("EXAMPLE")}};
    QStringList postCaptions;
    for (const Item& item : postItems) postCaptions << QLatin1String(item.caption);
    // One caption width for all these lines keeps their values in one column; the value takes what
    // is left up to 748.
    const double postWidth = CaptionWidth(postCaptions, 250);
    double y = 18;
    for (const Item& item : postItems) {
        fields.append(
            {Captioned(*post, QLatin1String(item.caption), 20, y, postWidth, 748 - 20 - postWidth),
             item.text});
        y += 15;
    }
    post->setHeight(y + 4);
    auto* rule = d.add<ReportLabel>(QString(), QString());
    rule->setGeometry(0, top + y + 8, 768, 8);
    // Replaces the provisional 400. The 19 post-accident lines bring y to 303, so the band is 407
    // + 303 + 16 = 726 high and ends at the lower edge of the rule.
    d.setHeight(top + y + 16);
    // The handler holds its own copy of fields, as the local list is gone by the time the band
    // prints.
    d.setBeforePrint([this, fields, post] {
        const QVariantMap r = Row(*qyDetail.query);
        for (const auto& [label, text] : fields) label->setCaption(text(r));
        // The left join leaves VIOLATIONTYPE null for an accident without a matching test record,
        // and the region is hidden then.
        post->setVisible(r.value(QStringLiteral("VIOLATIONTYPE")).toString() == QLatin1String("A"));
    });
}

// Builds the text of all four columns, joined by the tabs at which TTabListBox::AddItem() splits.
// Their order has to match the headings set in the constructor.
QString TrptAccident::ListItemText(const QVariantMap& a) {
    return Fit(a.value(QStringLiteral("REPORT_NUMBER")).toString(), 14) + QLatin1Char('\t') +
           Fit(PartTexts::Printed(a.value(QStringLiteral("ACCIDENT_DATE"))), 12) +
           QLatin1Char('\t') + Fit(a.value(QStringLiteral("STATE")).toString(), 4) +
           QLatin1Char('\t') + DriverName(a, 32);
}

// Lists the accidents by report number, whatever the Order by choice says. The join leaves out an
// accident without a driver row, as the report queries do.
void TrptAccident::LoadAccidents() {
    lbAccidents->clear();
    Query q(
        dmRavloFrm->dbRavloData(),
        QStringLiteral("select a.KEY_ACCIDENT, a.REPORT_NUMBER, a.ACCIDENT_DATE, a.STATE, "
                       "d.LNAME, d.FNAME, d.CDLNUM, a.REVKEY\n"
                       "from ACCIDENTWKS_DATA a, DRDATA d\n"
                       "where a.REVKEY = :REVKEY and a.REVKEY = d.REVKEY and a.DRKEY = d.DRKEY\n"
                       "order by a.REPORT_NUMBER, a.REPORT_DATE"));
    q.setParam(QStringLiteral("REVKEY"), RevKey);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QVariantMap a = Row(q);
        lbAccidents->AddItem(ListItemText(a), a.value(QStringLiteral("KEY_ACCIDENT")));
    }
}

QString TrptAccident::orderBy() const {
    for (int i = 0; i < rgOrderBy.size(); ++i)
        if (rgOrderBy.at(i)->isChecked())
            return kOrders[i];
    return kOrders[3];
}

// Gives qyReport the summary SQL and the key without opening it; HasData() counts its rows once it
// is active. The two sub-report queries are set and opened here whichever variant is chosen, as
// ApplyOutput() only switches their visibility.
void TrptAccident::PrepareData() {
    const QString from = QStringLiteral(
        "from ACCIDENTWKS_DATA a\n"
        "  join DRDATA d on a.REVKEY = d.REVKEY and a.DRKEY = d.DRKEY\n"
        "  join REVIEW r on a.REVKEY = r.REVKEY\n");
    const QString summary = QStringLiteral("select ") + kColumns + QLatin1Char('\n') + from +
                            QStringLiteral("where a.REVKEY = :REVKEY\norder by ") + orderBy();
    qyReport->close();
    qyReport->setSql(summary);
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
    qySummary.query->close();
    qySummary.query->setSql(summary);
    OpenSubReport(qySummary, RevKey);

    // The accidents chosen, as bound keys; none matches nothing.
    QStringList chosen;
    Params keys;
    // With All Accidents checked, every listed key is taken, selected or not.
    for (int i = 0; i < lbAccidents->topLevelItemCount(); ++i)
        if (rbAllAccidents->isChecked() || lbAccidents->topLevelItem(i)->isSelected())
            chosen << lbAccidents->ItemKey(i).toString();
    // Under All Accidents an empty list adds no condition, because the list may simply not have
    // been loaded; a condition on no keys would leave the detail empty.
    const QString filter = rbAllAccidents->isChecked() && lbAccidents->topLevelItemCount() == 0
                               ? QString()
                               : QStringLiteral("  and a.KEY_ACCIDENT in ") +
                                     BoundInList(chosen, keys, QStringLiteral("A")) +
                                     QLatin1Char('\n');
    qyDetail.query->close();
    // The test record is joined by review and driver, with an accident date less than 14 days from
    // the accident's own: 13 days apart matches, exactly 14 does not. These conditions stand in
    // the left join, since in the where clause they would drop accidents without a record.
    // Distinct removes equal rows only, so two differing records give two sheets for one accident.
    qyDetail.query->setSql(
        QStringLiteral("select distinct ") + kColumns +
        QStringLiteral(",\n  v.TRIPDATE, v.ACCIDENTDATE, v.ACCIDENTFATAL, v.CITATION, "
                       "v.CITEDATE, v.TESTED, v.COLLECTDRUG, v.RESULTDRUG, v.TESTEDALCOHOL,\n"
                       "  v.COLLECTALCOHOL, v.RESULTALCOHOL, v.ALCTESTNOTDONE, v.DRUGTESTNOTDONE, "
                       "v.FAILEDKEEPALCOHOL, v.FAILEDKEEPDRUG, v.NOTEST, v.REASON,\n"
                       "  v.EXAMPLE, v.VIOLATIONTYPE\n") +
        from +
        QStringLiteral("  left join DRUGWKS_DRIVERVIOLATIONS v on v.REVKEY = a.REVKEY and "
                       "v.DRKEY = a.DRKEY and\n"
                       "    a.ACCIDENT_DATE - v.ACCIDENTDATE > -14 and\n"
                       "    a.ACCIDENT_DATE - v.ACCIDENTDATE < 14 and\n"
                       "    v.VIOLATIONTYPE = 'A'\n"
                       "where a.REVKEY = :REVKEY\n") +
        filter + QStringLiteral("order by ") + orderBy());
    // BoundInList() put the keys into the SQL as named parameters, so each needs its value before
    // the query opens.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        qyDetail.query->setParam(it.key(), it.value());
    OpenSubReport(qyDetail, RevKey);
}

bool TrptAccident::HasData() {
    Dataset* data = qyReport;
    const bool any = data->isActive() && data->recordCount() > 0;
    bool selected = false;
    for (int i = 0; i < lbAccidents->topLevelItemCount(); ++i)
        selected = selected || lbAccidents->topLevelItem(i)->isSelected();
    // Detail with Select Accident(s) and nothing selected counts as no data even though qyReport
    // has rows, since that query covers the whole review.
    if (any && (rbSummary->isChecked() || rbAllAccidents->isChecked() || selected))
        return true;
    ShowWarning(ReportOutput::kNoData);
    return false;
}

void TrptAccident::ApplyOutput() {
    // The base class goes first, so that the captions set below are the ones that stand.
    TrptHoursReport::ApplyOutput();
    ReportSubTitle->setCaption(QString(12, QLatin1Char(' ')));
    const bool summary = rbSummary->isChecked();
    ReportTitle->setCaption(summary ? QStringLiteral("Accident List Report")
                                    : QStringLiteral("Accident Detail Report"));
    qySummary.element->setVisible(summary);
    qyDetail.element->setVisible(!summary);
}
