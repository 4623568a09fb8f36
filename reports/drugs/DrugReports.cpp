/*
 * Builds two drug and alcohol reports, each with a summary and a detail variant of which
 * ApplyOutput() shows one. The constructors lay out sub-reports in the summary band and give their
 * bands handlers that copy the current row into labels at print time. PrepareData() then sets the
 * SQL that is not fixed and opens the sub-reports for the review in RevKey, whichever variant is
 * chosen. The second report nests further sub-reports in a band over DRUGWKS_DATA: six violation
 * sections in its summary, answers and driver findings in its detail.
 */
#include "reports/drugs/DrugReports.h"

#include <QRadioButton>

#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDatasetCursor.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportRegion.h"
#include "platform/report/ReportSubReport.h"
#include "reports/drugs/DrugReportRules.h"
#include "reports/review/PartReportTexts.h"

using namespace PartLayout;
using namespace DrugRules;

namespace {

// A null value, or a column the row does not have, gives an empty text.
QString text(const QVariantMap& row, const char* column) {
    return row.value(QLatin1String(column)).toString();
}

// The positive specimen counts of DRUGWKS_DATA, as the two variants print them.
struct Count {
    const char* caption;
    const char* column;
};
// addCounts() and fillCounts() both run over six entries and match label to column by index, so a
// change in their number has to be made in both loops.
const Count kCounts[] = {
    {"Total Positive:", "TOTALPOSITIVE"}, {"Marijuana Metabolite:", "MARIJUANA"},
    {"Cocaine Metabolite:", "COCAINE"},   {"Opiates:", "OPIATES"},
    {"Phencyclidine:", "PHENCYCLIDINE"},  {"Amphetamine:", "AMPHETAMINES"}};

// Places the heading and the six counts; returns the value labels.
QList<ReportLabel*> addCounts(ReportElementOwner& owner, double top) {
    Label(owner, QStringLiteral("Number of Specimens Confirmed Positive for:"), 0, top, 400, 14, 8,
          true);
    QList<ReportLabel*> values;
    // Fills a grid of three columns and two rows: entry 4 (Phencyclidine) lands in column 1 of row
    // 1, at left 20 + 250 = 270 and 32 below top.
    for (int i = 0; i < 6; ++i)
        values << Captioned(owner, QString::fromLatin1(kCounts[i].caption), 20 + (i % 3) * 250,
                            top + 16 + (i / 3) * 16, 140, 90);
    return values;
}

// Expects the list that addCounts() returned, in the same order.
void fillCounts(const QList<ReportLabel*>& values, const QVariantMap& row) {
    for (int i = 0; i < 6; ++i) values.at(i)->setCaption(text(row, kCounts[i].column));
}

// The extra lines of a driver finding by its type.
enum class Kind { Date, Flag, Text };
// One captioned value of a finding; kind tells lineValue() how to print the column.
struct FindingLine {
    const char* caption;
    const char* column;
    Kind kind;
};
// The lines that belong to one VIOLATIONTYPE, with the heading its group gets in the detail
// report.
struct FindingType {
    const char* type;
    const char* heading;
    std::vector<FindingLine> lines;
};
// Built on the first call and kept from then on. buildDetail() makes one block per entry and its
// handler pairs them again by index, so the order must not change between the two.
const std::vector<FindingType>& findingTypes() {
    static const std::vector<FindingType> types{
        {"E",
         "Pre-Employment",
         {{"Hire Date: ", "HIREDATE", Kind::Date},
          {"Used Driver prior to drug test result:", "USEDDRIVER", Kind::Flag},
          {"Excepted by Documentation:", "EXCEPTED", Kind::Flag},
          {"Use as an Example:", "EXAMPLE", Kind::Flag}}},
        {"A",
         "Post Accident",
         {{"Accident Date:", "ACCIDENTDATE", Kind::Date},
          {"Collection Date:", "COLLECTDRUG", Kind::Date},
          {"Fatal Accident:", "ACCIDENTFATAL", Kind::Flag},
          {"Citation:", "CITATION", Kind::Flag},
          {"Citation Date:", "CITEDATE", Kind::Date},
          {"Tested Drug:", "TESTED", Kind::Flag},
          {"Tested Alcohol:", "TESTEDALCOHOL", Kind::Flag},
          {"Post Accident Alcohol Testing not done or within time frame:", "ALCTESTNOTDONE",
           Kind::Flag},
          {"Post Accident Drug Testing not done or within time frame:", "DRUGTESTNOTDONE",
           Kind::Flag},
          {"Failed to keep record of why Post Accident Alcohol not done:", "FAILEDKEEPALCOHOL",
           Kind::Flag},
          {"Failed to keep record of why Post Accident Drug not done:", "FAILEDKEEPDRUG",
           Kind::Flag},
          {"No test performed:", "NOTEST", Kind::Flag},
          {"No test performed, Reason on File:", "REASON", Kind::Flag},
          {"Use as an Example:", "EXAMPLE", Kind::Flag}}},
        {"P",
         "Positive/Refused",
         {{"Section #:", "VKEY", Kind::Text},
          {"Tested:", "TESTED", Kind::Flag},
          {"Used Positive driver", "POSITIVEDRIVER", Kind::Flag},
          {"Failed to be evaluated by SAP:", "NOSAPEVAL", Kind::Flag},
          {"Failed to perform follow-up tests:", "BADFOLLOW", Kind::Flag},
          {"Used driver without negative Return-to-duty test:", "DRIVERNORETURN", Kind::Flag},
          {"Use as an Example:", "EXAMPLE", Kind::Flag}}},
        {"S",
         "Reasonable Suspicion",
         {{"Failed to maintain documentation of observation:", "EXCEPTED", Kind::Flag},
          {"Supervisor/Observer failed to have proper training:", "INVALIDTRAINING", Kind::Flag},
          {"Tested:", "TESTED", Kind::Flag},
          {"Use as an Example:", "EXAMPLE", Kind::Flag}}},
    };
    return types;
}

// Dates and flags have their own printed forms; a flag is "Y" only for "T", so a null prints as
// "N". Text is the stored value without surrounding blanks.
QString lineValue(const QVariantMap& row, const FindingLine& line) {
    const QVariant v = row.value(QLatin1String(line.column));
    switch (line.kind) {
        case Kind::Date:
            return PartTexts::Printed(v);
        case Kind::Flag:
            return Flag(v);
        case Kind::Text:
            break;
    }
    return v.toString().trimmed();
}

}  // namespace

// --- Violations summary --------------------------------------------------------------------

TrptDrugViolationsSummary::TrptDrugViolationsSummary(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptDrugViolationsSummary"), owner) {
    SetOptionsFirst(true);
    const QList<QRadioButton*> mode = AddRadioGroup(
        QStringLiteral("Report Selection"), {"rbSummary", "rbDetail"}, {"Summary", "Detail"}, 0);
    rbSummary = mode.at(0);
    rbDetail = mode.at(1);
    ReportTitle->setCaption(QStringLiteral("Drug & Alcohol Worksheet"));

    // The report walks no data of its own: the summary band shows one of the
    // two lists.
    Report->detailBand().setHeight(0);
    ReportBand& s = Report->summaryBand();
    s.setHeight(40);
    // The SQL is left empty here and in the detail below; PrepareData() sets both.
    MakeSubReport(qySummary, s, this, QString(), 0, 16);
    ReportBand& heads = qySummary.element->report().titleBand();
    heads.setHeight(20);
    Label(heads, QStringLiteral("Section #"), 0, 2, 140, 14, 8, true);
    Label(heads, QStringLiteral("Description"), 145, 2, 520, 14, 8, true);
    Label(heads, QStringLiteral("Acute/Crit."), 680, 2, 80, 14, 8, true);
    ReportBand& line = qySummary.element->report().detailBand();
    auto* section = Label(line, QString(), 0, 0, 140, 16);
    auto* description = Memo(line, 145, 0, 520, 16);
    auto* critical = Label(line, QString(), 680, 0, 80, 16);
    // The label pointers are captured by value, because the local variables are gone when the
    // handler runs.
    line.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qySummary.query);
        section->setCaption(text(r, "SECTION1"));
        description->setCaption(text(r, "SHORTDSCPT"));
        critical->setCaption(text(r, "CRITICAL"));
    });

    MakeSubReport(qyDetail, s, this, QString(), 20, 16);
    ::Report& d = qyDetail.element->report();
    // Starts a new heading whenever SECTION1 changes from one row to the next, which is why the
    // detail query sorts by that column. Unsorted rows would repeat the heading of a section.
    ReportGroup& g = d.addGroup(QStringLiteral("SECTION1"));
    g.header().setHeight(24);
    auto* gSection = Label(g.header(), QString(), 0, 6, 140, 16, 9, true);
    auto* gDescription = Label(g.header(), QString(), 145, 6, 520, 16, 9, true);
    auto* gCritical = Label(g.header(), QString(), 680, 6, 80, 16, 9, true);
    // The heading takes description and rating from the row that is current when the group starts,
    // so they print once for all the drivers below it.
    g.header().setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyDetail.query);
        gSection->setCaption(text(r, "SECTION1"));
        gDescription->setCaption(text(r, "SHORTDSCPT"));
        gCritical->setCaption(text(r, "CRITICAL"));
    });
    ReportBand& row = d.detailBand();
    auto* driver = Captioned(row, QStringLiteral("Driver:"), 20, 0, 50, 220, 16);
    auto* trip = Captioned(row, QStringLiteral("Trip Date:"), 300, 0, 70, 90, 16);
    auto* total = Captioned(row, QStringLiteral("Total:"), 470, 0, 45, 250, 16);
    // One line per driver and trip. DriverName(), TripDate() and Total() give blanks for missing
    // values, so the captions stay while the value is empty.
    row.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyDetail.query);
        driver->setCaption(DriverName(r));
        trip->setCaption(TripDate(r.value(QStringLiteral("TRIPDATE"))));
        total->setCaption(
            Total(r.value(QStringLiteral("DISCOVERED")), r.value(QStringLiteral("CHECKED"))));
    });
}

TrptDrugViolationsSummary::~TrptDrugViolationsSummary() = default;

// Both variants are opened here, so ApplyOutput() only has to choose which one is visible.
// qyReport gets the summary SQL and its key but is not opened in this method.
void TrptDrugViolationsSummary::PrepareData() {
    // The left join keeps a violation whose VKEY is not in VIOLUS; it prints as a line without
    // section and description.
    const QString summary = QStringLiteral(
        "select d.REVKEY, d.VKEY, v.SECTION1, v.SHORTDSCPT, v.CRITICAL\n"
        "from DRUGWKS_VIOLATIONS d\n"
        "left join VIOLUS v on d.VKEY = v.VKEY\n"
        "where d.REVKEY = :REVKEY\n"
        "  and not (d.VKEY is null)\n"
        "order by d.VKEY");
    qyReport->close();
    qyReport->setSql(summary);
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
    qySummary.query->close();
    qySummary.query->setSql(summary);
    OpenSubReport(qySummary, RevKey);
    qyDetail.query->close();
    // The join with DRDATA is an inner one, so a row without a matching driver is left out of the
    // detail though its violation can still stand in the summary.
    qyDetail.query->setSql(QStringLiteral(
        "select a.VKEY, b.LNAME, b.FNAME, a.TRIPDATE, a.DISCOVERED, a.CHECKED, a.SECTION1,\n"
        "  a.SHORTDSCPT, a.CRITICAL\n"
        "from DRUGWKS_DETAIL a, DRDATA b\n"
        "where a.REVKEY = :REVKEY\n"
        "  and not (a.VKEY is null) and\n"
        "  a.REVKEY = b.REVKEY and a.DRKEY = b.DRKEY\n"
        "order by a.SECTION1"));
    OpenSubReport(qyDetail, RevKey);
}

// The base class goes first, so that the captions set below are the ones that stand.
void TrptDrugViolationsSummary::ApplyOutput() {
    TrptHoursReport::ApplyOutput();
    const bool summary = rbSummary->isChecked();
    ReportTitle->setCaption(QStringLiteral("Drug & Alcohol Worksheet"));
    ReportSubTitle->setCaption(summary ? QStringLiteral("Violations Summary")
                                       : QStringLiteral("Violations Detail"));
    qySummary.element->setVisible(summary);
    qyDetail.element->setVisible(!summary);
}

// --- Worksheet report ------------------------------------------------------------------------

TrptDrugAlcoholViolationSummary::TrptDrugAlcoholViolationSummary(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptDrugAlcoholViolationSummary"), owner) {
    SetOptionsFirst(true);
    const QList<QRadioButton*> mode = AddRadioGroup(
        QStringLiteral("Report Selection"), {"rbSummary", "rbDetail"}, {"Summary", "Detail"}, 0);
    rbSummary = mode.at(0);
    rbDetail = mode.at(1);
    ReportTitle->setCaption(QStringLiteral("Drug and Alcohol Worksheet Summary Report"));
    Report->detailBand().setHeight(0);
    Report->summaryBand().setHeight(40);
    // Both variants are laid out once; the radio buttons have no part in building them and are
    // read in ApplyOutput().
    buildSummary();
    buildDetail();
}

TrptDrugAlcoholViolationSummary::~TrptDrugAlcoholViolationSummary() = default;

// Adds one block of the summary: an optional heading, a sub-report of its violations, and the line
// printed when there are none. The caller sets section.query itself and PrepareData() supplies the
// SQL. Pass comments only for a section whose query selects COMMENTS.
void TrptDrugAlcoholViolationSummary::addSection(ReportElementOwner& owner, Section& section,
                                                 const QString& heading, double top, bool comments,
                                                 bool lineUnderNone) {
    // Program and random violations follow their own heading block.
    const double below = heading.isEmpty() ? 0 : 20;
    auto* region = owner.add<ReportRegion>();
    // With a heading the region is 60 high and the line for no violations starts at 40; without
    // one these are 40 and 20.
    region->setGeometry(0, top, 768, below + 40);
    if (!heading.isEmpty())
        Label(*region, heading, 0, 0, 400, 18, 10, true);
    MakeSubReport(section.violations, *region, this, QString(), below, 16);
    ::Report& r = section.violations.element->report();
    ReportBand& heads = r.titleBand();
    heads.setHeight(18);
    Label(heads, QStringLiteral("Section"), 20, 2, 120, 14, 8, true);
    Label(heads, QStringLiteral("Description"), 145, 2, 520, 14, 8, true);
    Label(heads, QStringLiteral("Acute/Critical"), 680, 2, 80, 14, 8, true);
    // Rows that follow each other with the same SECTION1 share one printed line, so a violation
    // found for several drivers is listed once. This needs the rows sorted by section, as both
    // kinds of section query do.
    ReportGroup& g = r.addGroup(QStringLiteral("SECTION1"));
    g.header().setHeight(16);
    auto* s = Label(g.header(), QString(), 20, 0, 120, 16);
    auto* d = Memo(g.header(), 145, 0, 520, 16);
    auto* c = Label(g.header(), QString(), 680, 0, 80, 16);
    // The handlers keep this pointer, so the query has to live as long as the bands do.
    Query* q = section.violations.query;
    g.header().setBeforePrint([=] {
        const QVariantMap row = Row(*q);
        s->setCaption(text(row, "SECTION1"));
        d->setCaption(text(row, "SHORTDSCPT"));
        c->setCaption(text(row, "CRITICAL"));
    });
    ReportBand& detail = r.detailBand();
    // Without comments the rows themselves take no space and only the group headers show.
    detail.setHeight(0);
    if (comments) {
        detail.setHeight(16);
        Label(detail, QStringLiteral("Comments:"), 145, 0, 70, 16, 8, true);
        auto* memo = Memo(detail, 220, 0, 540, 16);
        // Runs per row and not per group, so each answer's comment prints under its section.
        detail.setBeforePrint([=] { memo->setCaption(text(Row(*q), "COMMENTS")); });
    }
    // Visible or not according to the record count of the section, which the handler in
    // buildSummary() checks.
    section.none = region->add<ReportRegion>();
    section.none->setGeometry(0, below + 20, 768, 20);
    Label(*section.none, QStringLiteral("No Violations Noted in this Section"), 20, 0, 400, 16);
    if (lineUnderNone)
        section.none->add<ReportLine>(QString(), ReportLine::Bottom)->setGeometry(0, 0, 768, 18);
}

// Lays the summary out in one band over the DRUGWKS_DATA row of the review. The six violation
// sections hang in that band, so a review without such a row prints none of them.
void TrptDrugAlcoholViolationSummary::buildSummary() {
    MakeSubReport(qyData, Report->summaryBand(), this,
                  QStringLiteral("select * from DRUGWKS_DATA where REVKEY = :REVKEY"), 0, 16);
    ReportBand& b = qyData.element->report().detailBand();
    // The sections fill the band exactly: the last starts at 392 and is 60 high.
    b.setHeight(452);

    // Program: the counts and reports first, then its violations.
    auto* program = b.add<ReportRegion>();
    program->setGeometry(0, 0, 768, 92);
    Label(*program, QStringLiteral("Program"), 0, 0, 400, 18, 10, true);
    // The counts start at 20, so their two rows stand at 36 and 52, above the line at 72.
    const QList<ReportLabel*> counts = addCounts(*program, 20);
    auto* reports =
        Captioned(*program, QStringLiteral("Semi-Annual Reports Missing:"), 20, 72, 200, 60);
    auto* implement =
        Captioned(*program, QStringLiteral("Failed to Implement a Program:"), 290, 72, 200, 60);
    auto* random = b.add<ReportRegion>();
    random->setGeometry(0, 132, 768, 40);
    Label(*random, QStringLiteral("Random"), 0, 0, 400, 18, 10, true);
    auto* performed =
        Captioned(*random, QStringLiteral("Random Testing Performed: "), 20, 20, 200, 60, 16);

    // What addSection() needs for one section. The query name is a key: PrepareData() compares it,
    // and FindingSql() looks it up in FindingSections().
    struct Spec {
        const char* query;
        const char* heading;
        bool comments;
        bool line;
    };
    // Program and Random have no heading here because the regions above already print theirs. They
    // are the ones with comments, as their SQL selects COMMENTS and that of the findings does not.
    // The last section gets no line below it.
    const Spec specs[] = {{"qyProgram", "", true, true},
                          {"qyRandom", "", true, true},
                          {"qyPreEmployment", "Pre-Employment", false, true},
                          {"qyPostCrash", "Post Accident", false, true},
                          {"qyPositive", "Positive/Refused", false, true},
                          {"qySuspicion", "Reasonable Suspicion", false, false}};
    // Each top is the end of the block before it: the Program region ends at 92, its section at
    // 132, the Random region at 172 and its section at 212; from there the sections with a heading
    // take 60 each.
    const double tops[] = {92, 172, 212, 272, 332, 392};
    for (int i = 0; i < 6; ++i) {
        // Each Section lives on the heap, so its address stays the same while m_sections grows.
        auto section = std::make_unique<Section>();
        section->query = QString::fromLatin1(specs[i].query);
        addSection(b, *section, QString::fromLatin1(specs[i].heading), tops[i], specs[i].comments,
                   specs[i].line);
        m_sections.push_back(std::move(section));
    }
    // Reads the record counts of the section queries while the band prints, so PrepareData() has
    // to have opened them by then.
    b.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyData.query);
        fillCounts(counts, r);
        // A null counts as "Yes" here and in the next line, but as "No" for the random testing
        // after them, which prints "Yes" only for a stored "F".
        reports->setCaption(YesUnlessF(r.value(QStringLiteral("QUARTERLYREPORTS"))));
        implement->setCaption(YesUnlessF(r.value(QStringLiteral("PROGRAM"))));
        performed->setCaption(YesWhenF(r.value(QStringLiteral("RANDOM"))));
        for (const auto& s : m_sections)
            s->none->setVisible(s->violations.query->recordCount() == 0);
    });
}

// Lays the detail out in one band over the DRUGWKS_DATA row: the counts at the top, then the
// answers sub-report at 56 and the findings at 76. Their SQL is fixed, so PrepareData() only opens
// them.
void TrptDrugAlcoholViolationSummary::buildDetail() {
    MakeSubReport(qyDetailData, Report->summaryBand(), this,
                  QStringLiteral("select * from DRUGWKS_DATA where REVKEY = :REVKEY"), 20, 16);
    ReportBand& b = qyDetailData.element->report().detailBand();
    b.setHeight(96);
    const QList<ReportLabel*> counts = addCounts(b, 0);
    b.setBeforePrint([=, this] { fillCounts(counts, Row(*qyDetailData.query)); });

    // Every program and random answer that holds.
    MakeSubReport(qyAnswers, b, this,
                  QStringLiteral("select b.CATEGORY, b.QUESTION, d.LNAME, d.FNAME, a.TRIPDATETIME\n"
                                 "from DRUGWKS_ANSWERS a\n"
                                 "join DRUGWKS_QUESTIONS b on a.KEYQUESTION = b.KEYQUESTION\n"
                                 "left join DRDATA d on a.REVKEY = d.REVKEY and a.DRKEY = d.DRKEY\n"
                                 "where a.REVKEY = :REVKEY and a.ANSWER = 'T'\n"
                                 "  and b.CATEGORY in ('Program', 'Random')\n"
                                 "order by b.CATEGORY, a.KEYQUESTION"),
                  56, 20);
    ReportBand& a = qyAnswers.element->report().detailBand();
    a.setHeight(40);
    auto* question = Memo(a, 0, 4, 768, 16, 8);
    question->setFont(Font(8, true));
    auto* name = Captioned(a, QStringLiteral("Name"), 20, 22, 40, 300, 16);
    auto* trip = Captioned(a, QStringLiteral("Trip Date"), 400, 22, 60, 120, 16);
    // The left join keeps an answer that names no driver; DriverName() prints a blank for it. Each
    // row repeats its category, as the answers are sorted by category but not grouped.
    a.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyAnswers.query);
        question->setCaption(text(r, "CATEGORY") + QStringLiteral(" - ") + text(r, "QUESTION"));
        name->setCaption(DriverName(r));
        trip->setCaption(TripDate(r.value(QStringLiteral("TRIPDATETIME"))));
    });

    // Every driver finding, by type.
    MakeSubReport(qyFindings, b, this,
                  QStringLiteral("select v.*, d.LNAME, d.FNAME, d.HIREDATE\n"
                                 "from DRUGWKS_DRIVERVIOLATIONS v\n"
                                 "left join DRDATA d on v.REVKEY = d.REVKEY and v.DRKEY = d.DRKEY\n"
                                 "where v.REVKEY = :REVKEY and v.VIOLATIONTYPE in ('E', 'A', 'P', "
                                 "'S')\n"
                                 "order by position(v.VIOLATIONTYPE in 'EAPS'), d.LNAME, d.FNAME, "
                                 "v.TRIPDATE, v.REC_ID"),
                  76, 20);
    ::Report& f = qyFindings.element->report();
    // The query sorts by the position of the type in 'EAPS' (E is 1, A is 2, P is 3, S is 4), so
    // each type forms one group and the groups print in the order of findingTypes(). Sorting by
    // the type itself would put A before E.
    ReportGroup& g = f.addGroup(QStringLiteral("VIOLATIONTYPE"));
    g.header().setHeight(24);
    auto* heading = Label(g.header(), QString(), 0, 6, 400, 18, 10, true);
    // The query admits just the four types of findingTypes(), so one of them matches; without a
    // match the heading of the group before would stay.
    g.header().setBeforePrint([=, this] {
        const QString type = text(Row(*qyFindings.query), "VIOLATIONTYPE");
        for (const FindingType& t : findingTypes())
            if (type == QLatin1String(t.type))
                heading->setCaption(QString::fromLatin1(t.heading));
    });
    ReportBand& d = f.detailBand();
    auto* driver = Captioned(d, QStringLiteral("Name:"), 20, 2, 50, 300, 16);
    auto* result = Captioned(d, QStringLiteral("Result Notification Date:"), 20, 18, 170, 100, 16);
    auto* first = Captioned(d, QStringLiteral("First Trip Date:"), 400, 18, 110, 100, 16);
    // One type's lines: the region to show or hide and its value labels, in the order of the
    // type's lines.
    struct Block {
        ReportRegion* region;
        QList<ReportLabel*> values;
    };
    std::vector<Block> blocks;
    double tallest = 0;
    for (const FindingType& t : findingTypes()) {
        Block block{d.add<ReportRegion>(), {}};
        // All blocks lie at the same place, 36 below the top, as only one is shown per row. A line
        // takes 16: the 14 lines of type A make 14 * 16 + 8 = 232, the 4 of type E make 72.
        block.region->setGeometry(0, 36, 768, double(t.lines.size()) * 16 + 8);
        for (size_t i = 0; i < t.lines.size(); ++i)
            block.values << Captioned(*block.region, QString::fromLatin1(t.lines[i].caption), 40,
                                      double(i) * 16, 420, 100, 16);
        blocks.push_back(block);
        // With the 232 of type A as the tallest, the band is designed 268 high.
        tallest = qMax(tallest, block.region->height());
    }
    // Designed as tall as the tallest block, so that the band is as tall as
    // the block shown.
    d.setHeight(36 + tallest);
    // Works on its own copies of the pointers in blocks. Block k belongs to entry k of
    // findingTypes().
    d.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyFindings.query);
        driver->setCaption(DriverName(r));
        result->setCaption(PartTexts::Printed(r.value(QStringLiteral("RESULTDRUG"))));
        first->setCaption(PartTexts::Printed(r.value(QStringLiteral("TRIPDATE"))));
        const QString type = text(r, "VIOLATIONTYPE");
        for (size_t k = 0; k < blocks.size(); ++k) {
            const FindingType& t = findingTypes()[k];
            const bool shown = type == QLatin1String(t.type);
            blocks[k].region->setVisible(shown);
            // Hidden blocks keep the values of an earlier row; they are filled again before they
            // are next shown.
            if (shown)
                for (size_t i = 0; i < t.lines.size(); ++i)
                    blocks[k].values.at(int(i))->setCaption(lineValue(r, t.lines[i]));
        }
    });
}

// Sets the SQL of the six sections, which depends on their names, and opens them with the four
// sub-reports whose SQL was fixed at construction. qyReport gets its SQL and key but is not opened
// here.
void TrptDrugAlcoholViolationSummary::PrepareData() {
    qyReport->close();
    qyReport->setSql(QStringLiteral("select * from DRUGWKS_DATA where REVKEY = :REVKEY"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
    for (const auto& s : m_sections) {
        Query* q = s->violations.query;
        q->close();
        // These two sections come from the worksheet's answers and share one SQL text that differs
        // only in the bound category. The remaining four come from the driver findings.
        if (s->query == QLatin1String("qyProgram") || s->query == QLatin1String("qyRandom")) {
            // An answer counts as a violation when it is 'T' and its question's VKEY is in VIOLUS.
            // The answers list of the detail report has no such join, so it can show an answer
            // that is missing here.
            q->setSql(
                QStringLiteral("select a.DRKEY, c.SECTION1, c.SHORTDSCPT, c.CRITICAL, 0, 0, "
                               "a.TRIPDATETIME, a.COMMENTS\n"
                               "from DRUGWKS_ANSWERS a, DRUGWKS_QUESTIONS b, VIOLUS c\n"
                               "where a.REVKEY = :REVKEY\n"
                               "  and a.KEYQUESTION = b.KEYQUESTION\n"
                               "  and b.CATEGORY = :CATEGORY\n"
                               "  and a.ANSWER = 'T'\n"
                               "  and b.VKEY = c.VKEY\n"
                               "order by c.SECTION1"));
            q->setParam(QStringLiteral("CATEGORY"), s->query == QLatin1String("qyProgram")
                                                        ? QStringLiteral("Program")
                                                        : QStringLiteral("Random"));
        } else {
            Params params;
            // FindingSql() returns the text and puts the value for its TYPE parameter into params,
            // which has to be bound before the query opens below.
            q->setSql(FindingSql(s->query, params));
            for (auto it = params.begin(); it != params.end(); ++it)
                q->setParam(it.key(), it.value());
        }
        OpenSubReport(s->violations, RevKey);
    }
    OpenSubReport(qyData, RevKey);
    OpenSubReport(qyDetailData, RevKey);
    OpenSubReport(qyAnswers, RevKey);
    OpenSubReport(qyFindings, RevKey);
}

void TrptDrugAlcoholViolationSummary::ApplyOutput() {
    // The base class goes first, so that the captions set below are the ones that stand.
    TrptHoursReport::ApplyOutput();
    const bool summary = rbSummary->isChecked();
    ReportTitle->setCaption(summary ? QStringLiteral("Drug and Alcohol Worksheet Summary Report")
                                    : QStringLiteral("Drug and Alcohol Worksheet Detail Report"));
    ReportSubTitle->setCaption(QString(12, QLatin1Char(' ')));
    // Hiding one of these two also hides the sub-reports nested in its band, so the sections,
    // answers and findings need no switch of their own.
    qyData.element->setVisible(summary);
    qyDetailData.element->setVisible(!summary);
}
