/*
 * Lays out and fills three printed hours-of-service reports: form and manner violations, false
 * logs, and vehicle inspection report violations. Each constructor places the labels once and
 * attaches before-print callbacks, PrepareData then sets the SQL for the review in RevKey, and the
 * callbacks copy the current row into the labels as the bands print. The last two reports print
 * their content in the summary band through sub reports, and gather totals in PrepareData that the
 * summary callback reads, so the totals must be filled before printing starts. ApplyOutput sets
 * the titles after the base class has done its part.
 */
#include "reports/hours/HoursRecordReports.h"

#include <QComboBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRegion.h"
#include "platform/report/ReportSubReport.h"

using namespace PartLayout;
using namespace HoursRules;

namespace {
// Every value but "F", an empty one included, reads as State.
QString sideWord(const QString& sf) {
    return sf == QLatin1String("F") ? QStringLiteral("Federal") : QStringLiteral("State");
}
// A null or unreadable date becomes an invalid QDate, whose text is empty, so the cell stays
// blank.
QString dateText(const QVariant& v) {
    return v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
}
}  // namespace

// --- Form and manner -----------------------------------------------------------------------

TrptHOSFormAndManner::TrptHOSFormAndManner(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptHOSFormAndManner"), owner) {
    HideOptionsPage();
    ReportBand& h = *HeaderBand;
    // These left positions (80, 290, 385, 495) are repeated by the detail labels below. Move a
    // heading and its column together.
    Label(h, QStringLiteral("Driver Name"), 80, 148, 200, 14, 8, true);
    Label(h, QStringLiteral("Example Date"), 290, 148, 90, 14, 8, true);
    Label(h, QStringLiteral("Total Violations"), 385, 148, 100, 14, 8, true);
    Label(h, QStringLiteral("Missing or Incorrect Items"), 495, 148, 260, 14, 8, true);
    SetHeaderHeight(165);
    ReportBand& d = Report->detailBand();
    d.setHeight(18);
    auto* lblSF = Label(d, QString(), 0, 0, 75, 16);
    auto* lblDrName = Label(d, QString(), 80, 0, 200, 16);
    auto* lblDate_ = Label(d, QString(), 290, 0, 90, 16);
    auto* lblVtotal = Label(d, QString(), 385, 0, 60, 16);
    lblVtotal->setAlignment(Qt::AlignCenter);
    auto* MemoMissingItems = Memo(d, 495, 0, 265, 16, 8);
    // The callback runs long after the constructor has returned, so the label pointers are
    // captured by value; a capture by reference would point at locals that no longer exist.
    d.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReport);
        lblSF->setCaption(sideWord(r.value(QStringLiteral("SF")).toString()));
        lblDrName->setCaption(r.value(QStringLiteral("LNAME")).toString() + QStringLiteral(", ") +
                              r.value(QStringLiteral("FNAME")).toString());
        lblDate_->setCaption(dateText(r.value(QStringLiteral("DATE_"))));
        lblVtotal->setCaption(r.value(QStringLiteral("VTOTAL")).toString());
        // The text holds one line per missing item and a closing line break, which is why this
        // column is a memo and not a label.
        MemoMissingItems->setCaption(MissingItems(r));
    });
}

void TrptHOSFormAndManner::PrepareData() {
    qyReport->close();
    // The inner join leaves out a day whose driver has no DRDATA row, and the VTOTAL test leaves
    // out days with a zero or null total.
    qyReport->setSql(
        QStringLiteral("select a.*, b.LNAME, b.FNAME\nfrom HRSFM a, DRDATA b\n"
                       "where a.REVKEY = :REVKEY\n"
                       "and a.REVKEY = b.REVKEY and a.DRKEY = b.DRKEY\n"
                       "and a.VTOTAL > 0\norder by b.LNAME, b.FNAME, a.DATE_"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
}

void TrptHOSFormAndManner::ApplyOutput() {
    // The base goes first, so that the captions set below have the last word.
    TrptHoursReport::ApplyOutput();
    ReportTitle->setCaption(
        QStringLiteral("Hours of Service: RODS Form and Manner Violation List"));
    ReportSubTitle->setCaption(
        QStringLiteral("395.8(f) Failing to require driver to prepare record of duty status in "
                       "form and manner prescribed"));
}

// --- False logs -------------------------------------------------------------------------------

TrptHOSFalsifications::TrptHOSFalsifications(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptHOSFalsifications"), owner) {
    SetOptionsFirst(true);
    const QList<QRadioButton*> layout =
        AddRadioGroup(QStringLiteral("&Report Type"), {"rbOneLine", "rbMultiLines"},
                      {"One Line per Violation", "Multiple Lines per Violation"}, 0);
    // The buttons are taken by position, so these indexes must follow the order of the names
    // passed to AddRadioGroup.
    rbOneLine = layout.at(0);
    rbMultiLines = layout.at(1);
    const QList<QRadioButton*> side =
        AddRadioGroup(QStringLiteral("&Include"), {"rbFederal", "rbState", "rbBoth"},
                      {"Federal", "State", "Both"}, 2);
    rbFederal = side.at(0);
    rbState = side.at(1);
    rbBoth = side.at(2);
    cbInclude = new QComboBox(tabOptions);
    cbInclude->setObjectName(QStringLiteral("cbInclude"));
    // The chosen text itself, not its index, is later looked up by FalseLogCondition, so the
    // entries must reach the box unchanged.
    cbInclude->addItems(FalseLogIncludeEntries());
    // Puts the box in front of the last item of the layout. In an empty layout the index would be
    // -1, which Qt treats as appending.
    OptionsLayout()->insertWidget(OptionsLayout()->count() - 1, cbInclude);

    // The rows of qyReport print nothing themselves; the lists and totals all stand in the summary
    // band, so the detail band takes no room.
    Report->detailBand().setHeight(0);
    ReportBand& s = Report->summaryBand();
    s.setHeight(200);
    Label(s, QStringLiteral("395.8(e) False reports of record duty status"), 0, 4, 600, 16, 10,
          true);

    // One line per violation.
    MakeSubReport(qyReportOneLine, s, this, QString(), 24, 16);
    ::Report& one = qyReportOneLine.element->report();
    one.titleBand().setHeight(20);
    // heads, lefts, widths and cells run in parallel, one entry per column. The blank third
    // heading stands over the Fed or State column.
    const QStringList heads{"Driver", "Date", "", "Document - Time", "Violation Type"};
    const double lefts[5] = {0, 230, 320, 380, 620};
    const double widths[5] = {225, 85, 55, 235, 140};
    for (int i = 0; i < 5; ++i)
        Label(one.titleBand(), heads.at(i), lefts[i], 2, widths[i], 14, 8, true);
    one.detailBand().setHeight(16);
    QList<ReportLabel*> cells;
    for (int i = 0; i < 5; ++i)
        cells << Label(one.detailBand(), QString(), lefts[i], 0, widths[i], 16);
    // Looks up one document for each printed row, the one with the lowest DOC_ID, instead of
    // joining the documents in, so a violation with several documents still takes one line. The
    // coalesce is needed because joining a null TIME_ would make the whole text null: a document
    // "Fuel" without a time prints as "Fuel - ".
    one.detailBand().setBeforePrint([this, cells] {
        const QVariantMap r = Row(*qyReportOneLine.query);
        const QVariant doc = dmRavloFrm->dbRavloData().value(
            QStringLiteral("select first 1 DOCTYPE || ' - ' || coalesce(TIME_, '') from HRSFDOC "
                           "where REVKEY = :REVKEY and DRKEY = :DRKEY and DATE_ = :DATE_ "
                           "order by DOC_ID"),
            {{QStringLiteral("REVKEY"), RevKey},
             {QStringLiteral("DRKEY"), r.value(QStringLiteral("DRKEY"))},
             {QStringLiteral("DATE_"), r.value(QStringLiteral("DATE_"))}});
        cells.at(0)->setCaption(r.value(QStringLiteral("FULLNAME")).toString());
        cells.at(1)->setCaption(dateText(r.value(QStringLiteral("DATE_"))));
        cells.at(2)->setCaption(r.value(QStringLiteral("SF")).toString() == QLatin1String("F")
                                    ? QStringLiteral("Fed")
                                    : QStringLiteral("State"));
        cells.at(3)->setCaption(doc.toString());
        cells.at(4)->setCaption(FalseLogTypeWord(r.value(QStringLiteral("VIOLTYPE")).toString()));
    });

    // Several lines per violation: by driver, by day, one line per document.
    MakeSubReport(qyReportMulti, s, this, QString(), 44, 16);
    ::Report& multi = qyReportMulti.element->report();
    ReportGroup& driver = multi.addGroup(QStringLiteral("FULLNAME"));
    driver.header().setHeight(22);
    auto* name = Label(driver.header(), QString(), 0, 4, 500, 16, 9, true);
    driver.header().setBeforePrint(
        [this, name] { name->setCaption(Row(*qyReportMulti.query).value("FULLNAME").toString()); });
    // The day group sits inside the driver group. A day with three documents arrives as three rows
    // of the joined query: this header prints the day's own facts once, and the detail band prints
    // a line for each document.
    ReportGroup& day = multi.addGroup(QStringLiteral("DATE_"));
    day.setKeepTogether(true);
    day.header().setHeight(40);
    auto* date = Label(day.header(), QString(), 20, 2, 90, 16, 8, true);
    auto* type = Label(day.header(), QString(), 115, 2, 80, 16, 8, true);
    auto* sf = Label(day.header(), QString(), 200, 2, 80, 16, 8, true);
    auto* docs = Memo(day.header(), 20, 20, 740, 0, 8);
    auto* logs = Memo(day.header(), 20, 22, 740, 0, 8);
    day.header().setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReportMulti.query);
        const QString v = r.value(QStringLiteral("VIOLTYPE")).toString();
        date->setCaption(dateText(r.value(QStringLiteral("DATE_"))));
        // Any type but C and N reads Checked here, the word the totals use, whereas the one-line
        // list prints "No Violation" for X.
        type->setCaption(v == QLatin1String("C")   ? QStringLiteral("Critical")
                         : v == QLatin1String("N") ? QStringLiteral("Nominal")
                                                   : QStringLiteral("Checked"));
        sf->setCaption(sideWord(r.value(QStringLiteral("SF")).toString()));
        // The same two memos serve every day, so caption and visibility are both set each time,
        // also for empty text. Otherwise a day without remarks would show those of the day before.
        const QString d = r.value(QStringLiteral("DOCSHOWS")).toString().trimmed();
        const QString l = r.value(QStringLiteral("LOGSHOWS")).toString().trimmed();
        docs->setCaption(d.isEmpty() ? QString() : QStringLiteral("Documents: ") + d);
        docs->setVisible(!d.isEmpty());
        logs->setCaption(l.isEmpty() ? QString() : QStringLiteral("Logs: ") + l);
        logs->setVisible(!l.isEmpty());
    });
    multi.detailBand().setHeight(16);
    auto* doctype = Label(multi.detailBand(), QString(), 40, 0, 400, 16);
    auto* time = Label(multi.detailBand(), QString(), 450, 0, 100, 16);
    multi.detailBand().setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReportMulti.query);
        const QString v = r.value(QStringLiteral("VIOLTYPE")).toString();
        // The outer join yields a null DOCTYPE for a day without documents. Only a critical or
        // nominal violation then says so; a day that was merely checked leaves the line blank.
        const bool none = r.value(QStringLiteral("DOCTYPE")).isNull();
        doctype->setCaption(none ? (v == QLatin1String("C") || v == QLatin1String("N")
                                        ? QStringLiteral("NO DOCUMENT LISTED")
                                        : QString())
                                 : r.value(QStringLiteral("DOCTYPE")).toString());
        time->setCaption(r.value(QStringLiteral("TIME_")).toString());
    });

    Label(s, QStringLiteral("Violation Total (Based on Selected Criteria)"), 0, 70, 500, 16, 9,
          true);
    const QStringList words{"Critical: ", "Nominal: ", "Checked: ", "TOTAL: "};
    // Indexes 0 to 3 are the federal column and 4 to 7 the state column, with i % 4 as the line.
    // Index 6 is "State Checked: " at left 300 and top 90 + 2 * 16 = 122, its number at left 450.
    for (int i = 0; i < 8; ++i) {
        const QString side = i < 4 ? QStringLiteral("Federal ") : QStringLiteral("State ");
        Label(s, side + words.at(i % 4), (i / 4) * 300, 90 + (i % 4) * 16, 150, 16);
        lbTotals[i] = Label(s, QString(), (i / 4) * 300 + 150, 90 + (i % 4) * 16, 80, 16);
    }
    s.setBeforePrint([this] {
        const HoursRules::FalseLogCounts& c = FalseLogCounts;
        // The order must match the labels made above: critical, nominal, checked and their sum,
        // federal before state. The sums are worked out here, since FalseLogCounts keeps no total.
        const int values[8] = {
            c.fedCritical, c.fedNominal, c.fedChecked, c.fedCritical + c.fedNominal + c.fedChecked,
            c.stCritical,  c.stNominal,  c.stChecked,  c.stCritical + c.stNominal + c.stChecked};
        for (int i = 0; i < 8; ++i) lbTotals[i]->setCaption(QString::number(values[i]));
    });
}

// Builds the tail of a where clause from the two choices. Each part ends in a line break, so an
// "order by" can follow directly, and a choice without a restriction leaves just an empty line.
// The conditions name their columns through the alias a, so each query that takes them must call
// HRSFALSE a.
QString TrptHOSFalsifications::conditions() const {
    const QString side = rbFederal->isChecked() ? QStringLiteral("Federal")
                         : rbState->isChecked() ? QStringLiteral("State")
                                                : QStringLiteral("Both");
    return FalseLogSideCondition(side) + QLatin1Char('\n') +
           FalseLogCondition(cbInclude->currentText()) + QLatin1Char('\n');
}

// Puts the same conditions into both lists, the totals and qyReport, so that the rows shown, the
// numbers below them and the decision to print rest on the same choice.
void TrptHOSFalsifications::PrepareData() {
    // Add only ever increases the counters; without this reset a second printing from the same
    // form would add to the first one's totals.
    FalseLogCounts = {};
    const QString where = conditions();
    qyReportMulti.query->close();
    // Outer joins keep a violation that has no documents or no driver record. The times run latest
    // first within a day.
    qyReportMulti.query->setSql(
        QStringLiteral("select c.LNAME || ', ' || c.FNAME as FULLNAME, a.DATE_, a.VIOLTYPE, a.SF, "
                       "b.TIME_, a.EXAMPLE, a.DOCUMNTBLE, b.DOCTYPE, a.LOGSHOWS, a.DOCSHOWS\n"
                       "from HRSFALSE a\n"
                       "left outer join HRSFDOC b on a.REVKEY = b.REVKEY and a.DRKEY = b.DRKEY "
                       "and a.DATE_ = b.DATE_\n"
                       "left outer join DRDATA c on a.REVKEY = c.REVKEY and a.DRKEY = c.DRKEY\n"
                       "where a.REVKEY = :REVKEY\n") +
        where + QStringLiteral("order by c.LNAME, a.DATE_, b.TIME_ desc"));
    qyReportOneLine.query->close();
    qyReportOneLine.query->setSql(
        QStringLiteral("select c.LNAME || ', ' || c.FNAME as FULLNAME, a.DATE_, a.VIOLTYPE, a.SF, "
                       "a.EXAMPLE, a.DOCUMNTBLE, a.DRKEY\nfrom HRSFALSE a\n"
                       "left outer join DRDATA c on a.REVKEY = c.REVKEY and a.DRKEY = c.DRKEY\n"
                       "where a.REVKEY = :REVKEY\n") +
        where + QStringLiteral("order by a.DATE_"));
    // Both lists are prepared whichever layout is chosen; ApplyOutput decides which one is
    // visible.
    OpenSubReport(qyReportMulti, RevKey);
    OpenSubReport(qyReportOneLine, RevKey);
    // Counts straight from HRSFALSE and not from the joined list, where a day with three documents
    // would count three times.
    for (const QVariantList& r : dmRavloFrm->dbRavloData().rows(
             QStringLiteral("select a.SF, a.VIOLTYPE from HRSFALSE a where a.REVKEY = :REVKEY\n") +
                 where,
             {{QStringLiteral("REVKEY"), RevKey}}))
        FalseLogCounts.Add(r.value(0).toString(), r.value(1).toString());
    // The rows counted decide whether there is anything to print.
    qyReport->close();
    qyReport->setSql(QStringLiteral("select a.DRKEY from HRSFALSE a where a.REVKEY = :REVKEY\n") +
                     where);
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
}

void TrptHOSFalsifications::ApplyOutput() {
    TrptHoursReport::ApplyOutput();
    const bool oneLine = rbOneLine->isChecked();
    ReportTitle->setCaption(
        oneLine ? QStringLiteral("Hours of Service: False Logs")
                : QStringLiteral("Hours of Service: Record of Duty Status Falsifications List"));
    // Names the choices in the subtitle, for example "Contains Type: State - All Critical
    // Violations ". The wording has to keep in step with conditions().
    QString sub = rbFederal->isChecked() ? QStringLiteral("Contains Type: Federal ")
                  : rbState->isChecked() ? QStringLiteral("Contains Type: State ")
                                         : QStringLiteral("Contains Type: Federal and State ");
    // The box also holds blank separator entries. Choosing one adds no condition, and here no
    // dangling dash.
    if (!cbInclude->currentText().isEmpty())
        sub += QStringLiteral("- ") + cbInclude->currentText() + QLatin1Char(' ');
    ReportSubTitle->setCaption(sub);
    // The two lists overlap in the summary band (tops 24 and 44), so exactly one of them may be
    // visible.
    qyReportOneLine.element->setVisible(oneLine);
    qyReportMulti.element->setVisible(!oneLine);
}

// --- Vehicle inspection reports -----------------------------------------------------------

TrptHOSDVIRViolation::TrptHOSDVIRViolation(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptHOSDVIRViolation"), owner) {
    HideOptionsPage();
    Report->detailBand().setHeight(0);
    ReportBand& s = Report->summaryBand();
    // headings, kinds and the rows table further down share one order, and m_sections is indexed
    // by it too. A change of order has to be made in all three tables, or counts would print
    // beside the wrong text.
    static const char* const headings[5] = {
        "Missing - 396.11(c)(2) ", "Signature of Mechanic - 396.11(c)(1)",
        "Incomplete or Inaccurate - 396.11(b)", "No Corrective Actions - 396.11(c)",
        "Missing - 396.11(a) "};
    static const char* const kinds[5] = {"DM", "DS", "DI", "DC", "DR"};
    double top = 0;
    for (int i = 0; i < 5; ++i) {
        Section& sec = m_sections[size_t(i)];
        sec.kind = QLatin1String(kinds[i]);
        auto* region = s.add<ReportRegion>();
        // Each section gets a region 60 high, spaced 62 apart: tops 0, 62, 124, 186 and 248, which
        // leaves top at 310 for the totals.
        region->setGeometry(0, top, 768, 60);
        Label(*region, QLatin1String(headings[i]), 0, 4, 500, 16, 10, true);
        Label(*region, QStringLiteral("NAME"), 80, 22, 200, 14, 8, true);
        Label(*region, QStringLiteral("DATE"), 290, 22, 100, 14, 8, true);
        // Takes nearly the same place as the list below it (38 against 40); the summary callback
        // shows it only when the section has no rows.
        sec.none = Label(*region, QStringLiteral("None"), 80, 38, 200, 16);
        MakeSubReport(sec.sub, *region, this, QString(), 40, 16);
        ReportBand& d = sec.sub.element->report().detailBand();
        auto* sf = Label(d, QString(), 0, 0, 75, 16);
        auto* name = Label(d, QString(), 80, 0, 200, 16);
        auto* date = Label(d, QString(), 290, 0, 100, 16);
        auto* ex = Label(d, QString(), 400, 0, 40, 16);
        auto* doc = Label(d, QString(), 445, 0, 40, 16);
        // Taken out so that the callback captures just this pointer; naming sec inside it would
        // copy the whole Section. The query object must therefore stay the same one, and
        // PrepareData changes only its SQL and parameters.
        Query* q = sec.sub.query;
        d.setBeforePrint([=, this] {
            const QVariantMap r = Row(*q);
            sf->setCaption(sideWord(r.value(QStringLiteral("SF")).toString()));
            name->setCaption(r.value(QStringLiteral("LNAME")).toString() + QStringLiteral(", ") +
                             r.value(QStringLiteral("FNAME")).toString());
            // ReviewDate is read through this at print time, so the date that PrepareData found is
            // the one used, not the value at construction.
            date->setCaption(DvirDate(r.value(QStringLiteral("DATE1")).toDate(), ReviewDate));
            ex->setCaption(r.value(QStringLiteral("EXAMPLE")).toString() == QLatin1String("1")
                               ? QStringLiteral("Ex")
                               : QString());
            doc->setCaption(r.value(QStringLiteral("DOCUMNTBLE")).toString() == QLatin1String("1")
                                ? QStringLiteral("Doc")
                                : QString());
        });
        top += 62;
    }
    static const char* const rows[5] = {"Missing - 396.11(c)(2)",
                                        "Signature of Mechanic - 396.11(c)(1)",
                                        "Incomplete or Inaccurate - 396.11(b)",
                                        "No Corrective actions - 396.11(c)", "Missing - 396.11(a)"};
    const QStringList heads{"Viol. Discovered", "Records Checked", "Drivers in Violation",
                            "Drivers Checked"};
    for (int t = 0; t < 2; ++t) {
        // With top at 310 the federal block starts at 320 and the state block at 450. The last
        // state line ends at 450 + 34 + 5 * 16 = 564, within the band height of 590 set below.
        const double y = top + 10 + t * 130;
        Label(
            s,
            t == 0 ? QStringLiteral("Violations - Federal") : QStringLiteral("Violations - State"),
            0, y, 400, 16, 10, true);
        // "Drivers in Violation" is the widest heading: each column is wider
        // than it, so that the centred headings keep a gap between them.
        for (int c = 0; c < 4; ++c)
            Label(s, heads.at(c), 280 + c * 122, y + 18, 120, 14, 8, true)
                ->setAlignment(Qt::AlignCenter);
        for (int r = 0; r < 5; ++r) {
            Label(s, QLatin1String(rows[r]), 0, y + 34 + r * 16, 275, 16);
            for (int c = 0; c < 4; ++c) {
                // The columns start at 280, 402, 524 and 646, the last ending at 766, just inside
                // the 768 width used for the regions.
                m_totals[t][r][c] = Label(s, QString(), 280 + c * 122, y + 34 + r * 16, 120, 16);
                m_totals[t][r][c]->setAlignment(Qt::AlignCenter);
            }
        }
    }
    s.setHeight(top + 280);
    s.setBeforePrint([this] {
        // Decided at print time because the row counts are known only once PrepareData has set up
        // the section queries.
        for (Section& sec : m_sections) sec.none->setVisible(sec.sub.query->recordCount() == 0);
        for (int t = 0; t < 2; ++t)
            for (int r = 0; r < 5; ++r) {
                // Row returns its four numbers in the order of the column headings: violations,
                // records checked, drivers in violation, drivers checked.
                const auto values = DvirCounts.Row(
                    m_sections[size_t(r)].kind, t == 0 ? QStringLiteral("F") : QStringLiteral("S"));
                for (int c = 0; c < 4; ++c)
                    m_totals[t][r][c]->setCaption(QString::number(values[size_t(c)]));
            }
    });
}

void TrptHOSDVIRViolation::PrepareData() {
    // Starts from zero, as Add accumulates and the form can print more than once.
    DvirCounts = {};
    ReviewDate = dmRavloFrm->dbRavloData()
                     .value(QStringLiteral("select REVDATE from REVIEW where REVKEY = :REVKEY"),
                            {{QStringLiteral("REVKEY"), RevKey}})
                     .toDate();
    if (!ReviewDate.isValid())
        ReviewDate = QDate::currentDate();
    qyReport->close();
    // Takes every driver of the review, not just those with a violation, because the checked
    // counters of the others belong in the totals too.
    qyReport->setSql(QStringLiteral("select * from DRDATA where REVKEY = :REVKEY order by DRKEY"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
    qyReport->open();
    // Adds each driver's row exactly once; a repeated row would inflate the driver counts as well
    // as the sums.
    for (qyReport->first(); !qyReport->eof(); qyReport->next()) DvirCounts.Add(Row(*qyReport));
    // The loop ends behind the last row, so the query is put back to its start for whatever reads
    // it next.
    qyReport->first();
    for (Section& sec : m_sections) {
        sec.sub.query->close();
        // The five sections share this text and differ only in the VTYPE value. The inner join
        // leaves out a violation whose driver has no DRDATA row.
        sec.sub.query->setSql(
            QStringLiteral("select b.SF, b.DATE1, b.EXAMPLE, b.DOCUMNTBLE, a.LNAME, a.FNAME\n"
                           "from HRSDATA b, DRDATA a\n"
                           "where b.REVKEY = :REVKEY\n"
                           "and a.REVKEY = b.REVKEY\nand a.DRKEY = b.DRKEY\n"
                           "and b.VTYPE = :VTYPE\norder by b.DATE1"));
        // Set here because OpenSubReport is handed only the review key. It comes after setSql,
        // which brings in the :VTYPE placeholder.
        sec.sub.query->setParam(QStringLiteral("VTYPE"), sec.kind);
        OpenSubReport(sec.sub, RevKey);
    }
}

void TrptHOSDVIRViolation::ApplyOutput() {
    TrptHoursReport::ApplyOutput();
    ReportTitle->setCaption(QStringLiteral("Hours of Service: DVIR Violation Report"));
    // This report has no subtitle, so the caption is emptied rather than left at whatever it held.
    ReportSubTitle->setCaption(QString());
}
