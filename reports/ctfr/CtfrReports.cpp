/*
 * Lays out and fills three printed reports on one review, chosen by RevKey: the engineering
 * analysis, the personnel lists and the worksheet. Each constructor creates the labels, memos and
 * regions once and attaches before-print callbacks; PrepareData then points the queries at the
 * review, and the callbacks read rows and set captions while printing. The first two reports fill
 * a band from its current row. The worksheet instead gathers its activity rows into m_state during
 * PrepareData and fills its summary band in one call of fill(), so PrepareData has to run before
 * printing starts.
 */
#include "reports/ctfr/CtfrReports.h"

#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDatasetCursor.h"
#include "platform/report/ReportRegion.h"
#include "platform/report/ReportSubReport.h"
#include "reports/framework/ReportOutput.h"
#include "reports/review/PartReportTexts.h"
#include "reports/review/TrptReviewPart.h"

using namespace PartLayout;
using namespace Ctfr;

namespace {

QString number(const QVariant& v) {
    // A null prints as nothing instead of 0. Other values get up to 12 significant digits without
    // trailing zeros, so 25.50 prints as 25.5.
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 12);
}
// The first row of a query (opened when needed); empty without rows.
QVariantMap firstRow(Query& q) {
    // An open query is only rewound, not run again, so the rows stay those of the last opening.
    // bind closes a query so that this opens it afresh for the new review.
    if (!q.isActive())
        q.open();
    q.first();
    return q.eof() ? QVariantMap() : ReviewParts::RowOf(q);
}
ReportLabel* heading(ReportElementOwner& owner, const QString& caption, double top) {
    return Label(owner, caption, 0, top, 500, 18, 10, true);
}
Query* newQuery(QObject* parent) {
    // The SQL text is left empty here and supplied by PrepareData. dmRavloFrm is dereferenced at
    // once, so it must exist before a report is constructed.
    return new Query(dmRavloFrm->dbRavloData(), QString(), parent);
}
// Closes the query, then sets its text and its one parameter, but does not open it. Code that
// reads rows has to open it first, as firstRow and HasData do when it is not active.
void bind(Query* q, const QString& sql, const QString& paramName, const QString& revKey) {
    q->close();
    q->setSql(sql);
    q->setParam(paramName, revKey);
}

}  // namespace

// --- Engineering analysis ----------------------------------------------------------------------

TrptCTFREngrAnalysis::TrptCTFREngrAnalysis(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptCTFREngrAnalysis"), owner) {
    HideOptionsPage();
    ReportTitle->setCaption(QStringLiteral("CTFR Engineering Analysis Report"));
    ReportBand& d = Report->detailBand();
    d.setHeight(300);
    using Text = std::function<QString(const QVariantMap&)>;
    // Pairs each value label with the function that derives its text from a row. The list is built
    // once here, and the before-print callback walks it for each printed row, so a new field needs
    // just one more call of field().
    QList<QPair<ReportLabel*, Text>> fields;
    const auto field = [&](const QString& caption, double left, double top, double captionWidth,
                           Text t) {
        fields << qMakePair(Captioned(d, caption, left, top, captionWidth, 220, 16), std::move(t));
    };
    // These three helpers return functions that keep the pointer c, not a copy of the text. They
    // run long after the constructor has ended, so c must point to something lasting, such as the
    // string literals passed below.
    const auto column = [](const char* c) {
        return [c](const QVariantMap& r) { return ColumnText(r, c); };
    };
    // Goes through number(), so a null measurement leaves its label blank.
    const auto numeric = [](const char* c) {
        return [c](const QVariantMap& r) { return number(r.value(QLatin1String(c))); };
    };
    const auto day = [](const char* c) {
        return [c](const QVariantMap& r) { return PartTexts::Printed(r.value(QLatin1String(c))); };
    };
    field(QStringLiteral("PENDREL Engineer : "), 0, 4, 130, [](const QVariantMap& r) {
        return ColumnText(r, "ENG_FIRST") + QLatin1Char(' ') + ColumnText(r, "ENG_LAST");
    });
    field(QStringLiteral("Agency/Location:"), 0, 20, 130, column("ENG_AGENCY"));
    field(QStringLiteral("Phone:"), 0, 36, 130, column("ENG_PHONE"));
    field(QStringLiteral("E-Mail:"), 380, 36, 60, column("ENG_EMAIL"));
    Label(d, QStringLiteral("Engineering Analysis:"), 0, 60, 200, 16, 9, true);
    field(QStringLiteral("Date Started:"), 20, 78, 110, day("ENGA_BEG"));
    field(QStringLiteral("Date Completed:"), 20, 94, 110, day("ENGA_END"));
    field(QStringLiteral("Date Verified:"), 20, 110, 110, day("ENGVERD"));
    Label(d, QStringLiteral("Tank Identification:"), 380, 60, 200, 16, 9, true);
    field(QStringLiteral("Spec. No."), 400, 78, 110, column("SPEC_NUM"));
    field(QStringLiteral("Mfg. Design No."), 400, 94, 110, column("DESIGN_NUM"));
    field(QStringLiteral("Job No."), 400, 110, 110, column("JOB_NUM"));
    Label(d, QStringLiteral("Tank Details:"), 0, 134, 200, 16, 9, true);
    // The tank details' captions are the longest of their column.
    const double details =
        CaptionWidth({QStringLiteral("Max Lading Density:"), QStringLiteral("No. of Compartment:"),
                      QStringLiteral("Nominal Capacity:")},
                     120);
    // The left column uses the computed width for its captions down to Overturn Type, which keeps
    // the values in one vertical line.
    field(QStringLiteral("MAWP:"), 20, 152, details, numeric("MAWP"));
    field(QStringLiteral("Nominal Capacity:"), 20, 168, details, numeric("NOM_CAP"));
    field(QStringLiteral("Max Lading Density:"), 20, 184, details, numeric("MAXDENS"));
    field(QStringLiteral("No. of Compartment:"), 20, 200, details, numeric("NUM_CMPRT"));
    field(QStringLiteral("Shell Material:"), 400, 152, 110, column("SHL_MAT"));
    field(QStringLiteral("Head Material:"), 400, 168, 110, column("HEAD_MAT"));
    field(QStringLiteral("Shell Thickness:"), 400, 184, 110, numeric("MIN_SHL"));
    field(QStringLiteral("Head Thickness:"), 400, 200, 110, numeric("MIN_HEAD"));
    // Coded columns go through the rule functions, which turn a code into words and an unknown
    // code into an empty text.
    field(QStringLiteral("Design Type:"), 20, 224, details,
          [](const QVariantMap& r) { return DesignType(ColumnText(r, "DSGN_TYPE")); });
    field(QStringLiteral("Design Style:"), 20, 240, details, [](const QVariantMap& r) {
        return DesignStyle(ColumnText(r, "DSGN_STYLE"), ColumnText(r, "DSGN_ST_OT"));
    });
    field(QStringLiteral("Overturn Type:"), 20, 256, details, [](const QVariantMap& r) {
        return OverturnType(ColumnText(r, "OVER_PRO"), ColumnText(r, "OVR_PRO_OT"));
    });
    // fields is captured by copy because the local list is gone once the constructor returns. The
    // row is read once, and the text functions share that one map.
    d.setBeforePrint([this, fields] {
        const QVariantMap r = Row(*qyReport);
        for (const auto& [label, t] : fields) label->setCaption(t(r));
    });
}

void TrptCTFREngrAnalysis::PrepareData() {
    // The inner join gives no row when CTFRENG has none for the review. REVKEY exists in both
    // tables, so the condition names the table.
    bind(qyReport,
         QStringLiteral("select *\nfrom CTFR a, CTFRENG b\nwhere a.REVKEY = :REVKEY\n"
                        "and a.REVKEY = b.REVKEY"),
         QStringLiteral("REVKEY"), RevKey);
}

void TrptCTFREngrAnalysis::ApplyOutput() {
    TrptHoursReport::ApplyOutput();
    // Set after the base call, so these captions stand over anything the base class writes to the
    // same two labels.
    ReportTitle->setCaption(QStringLiteral("CTFR Engineering Analysis Report"));
    ReportSubTitle->setCaption(QString(12, QLatin1Char(' ')));
}

// --- Personnel -----------------------------------------------------------------------------------

TrptCTFRPersonnel::TrptCTFRPersonnel(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptCTFRPersonnel"), owner) {
    HideOptionsPage();
    ReportTitle->setCaption(QStringLiteral("CTFR Personnel Report"));
    // Together with qyReport these make four queries, one for each list of the report.
    qyReportAI = newQuery(this);
    qyReportOP = newQuery(this);
    qyReportDCE = newQuery(this);
    // The report's own rows print nothing. The four lists sit in the summary band instead, at 0,
    // 20, 40 and 60 with a height of 20 each, which adds up to its 80.
    Report->detailBand().setHeight(0);
    ReportBand& s = Report->summaryBand();
    s.setHeight(80);
    // Adds one list to the summary band: an entry in m_lists, a sub-report over the query, and a
    // title band with optional column heads. It returns the sub-report's detail band, which the
    // caller sizes and fills. HasData later goes through the same m_lists, so a list added here is
    // counted there too.
    const auto addList = [&](Query* q, const QString& title, const QStringList& heads,
                             double top) -> ReportBand& {
        SubReport& list = m_lists.emplace_back();
        MakeSubReport(list, s, q, top, 20);
        ReportBand& t = list.element->report().titleBand();
        // The title takes 8 to 26. Column heads start at 26 and are 14 high, ending at 40, so a
        // list with heads needs the taller band.
        t.setHeight(heads.isEmpty() ? 28 : 42);
        heading(t, title, 8);
        // The first head goes to 220 and any later one to 300, so a third head would land on top
        // of the second.
        for (int i = 0; i < heads.size(); ++i)
            Label(t, heads.at(i), i == 0 ? 220 : 300, 26, 200, 14, 8, true);
        return list.element->report().detailBand();
    };

    ReportBand& ri = addList(qyReport, QStringLiteral("REGISTERED INSPECTORS"),
                             {QStringLiteral("QUALIFIED"), QStringLiteral("INSPECTION ")}, 0);
    ri.setHeight(16);
    auto* riName = Label(ri, QString(), 0, 0, 215, 16);
    auto* riQualified = Label(ri, QString(), 220, 0, 75, 16);
    auto* riInspections = Memo(ri, 300, 0, 460, 16);
    // The label pointers are captured by value, since the local variables end with the constructor
    // while the callback runs at print time. The other lists below do the same.
    ri.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReport);
        riName->setCaption(ColumnText(r, "NAME_"));
        // Anything but "T", a blank included, prints as "No".
        riQualified->setCaption(ColumnText(r, "QUALIFIED") == QLatin1String("T")
                                    ? QStringLiteral("Yes")
                                    : QStringLiteral("No"));
        riInspections->setCaption(InspectorInspections(r));
    });

    ReportBand& ai = addList(qyReportAI, QStringLiteral("AUTHORIZED INSPECTORS"),
                             {QStringLiteral("AGENCY")}, 20);
    ai.setHeight(16);
    auto* aiName = Label(ai, QString(), 0, 0, 215, 16);
    auto* aiAgency = Label(ai, QString(), 220, 0, 400, 16);
    ai.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReportAI);
        aiName->setCaption(ColumnText(r, "NAME_"));
        aiAgency->setCaption(ColumnText(r, "AGENCY"));
    });

    ReportBand& op =
        addList(qyReportOP, QStringLiteral("OTHER PERSONNEL"), {QStringLiteral("POSITION")}, 40);
    op.setHeight(16);
    auto* opName = Label(op, QString(), 0, 0, 215, 16);
    auto* opPosition = Label(op, QString(), 220, 0, 540, 16);
    op.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReportOP);
        opName->setCaption(ColumnText(r, "NAME_"));
        opPosition->setCaption(QStringLiteral("Person responsible for ") +
                               ColumnText(r, "DESCRIPTION"));
    });

    ReportBand& dce = addList(qyReportDCE, QStringLiteral("DESIGN CERTIFYING ENGINEERS"), {}, 60);
    dce.setHeight(72);
    auto* person = Captioned(dce, QStringLiteral("Name:"), 0, 2, 70, 300, 16);
    auto* company = Captioned(dce, QStringLiteral("Company:"), 0, 18, 70, 300, 16);
    auto* experience = Label(dce, QString(), 400, 2, 300, 16);
    auto* inHouse = Label(dce, QString(), 400, 18, 300, 16);
    // Groups street, city and CT number so that one call can hide them together. It covers 34 to
    // 70 of the 72 high band.
    auto* address = dce.add<ReportRegion>();
    address->setGeometry(0, 34, 768, 36);
    auto* street = Captioned(*address, QStringLiteral("Address:"), 0, 0, 70, 300, 16);
    auto* city = Label(*address, QString(), 70, 16, 300, 16);
    auto* ct = Captioned(*address, QStringLiteral("CT # :"), 400, 0, 50, 100, 16);
    dce.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReportDCE);
        person->setCaption(ColumnText(r, "DCE_PERSON"));
        company->setCaption(ColumnText(r, "DCE_CMPNY"));
        // The two remarks on the right appear only for a "T"; otherwise their labels are emptied,
        // which also clears the text of the previous engineer.
        experience->setCaption(ColumnText(r, "DCE_EXP") == QLatin1String("T")
                                   ? QStringLiteral("Adequate Education & Experience")
                                   : QString());
        const bool house = ColumnText(r, "DCE_INHSE") == QLatin1String("T");
        inHouse->setCaption(house ? QStringLiteral("In-House") : QString());
        // An in-house engineer prints without the address block. The visibility is set for each
        // row, so the block comes back for the next engineer who is not in-house.
        address->setVisible(!house);
        street->setCaption(ColumnText(r, "STREET"));
        city->setCaption(CityLine(r));
        ct->setCaption(ColumnText(r, "DCE_CT_NUM"));
    });
}

TrptCTFRPersonnel::~TrptCTFRPersonnel() = default;

void TrptCTFRPersonnel::PrepareData() {
    // The four statements name their parameter RK, so one name serves each bind call.
    const QString rk = QStringLiteral("RK");
    bind(qyReport, QStringLiteral("select *\nfrom CTFR_RI\nwhere REVKEY = :RK"), rk, RevKey);
    bind(qyReportAI, QStringLiteral("select *\nfrom CTFR_AI\nwhere REVKEY = :RK"), rk, RevKey);
    // The join fetches DESCRIPTION for the printed position. It is an inner join, so a person
    // whose POSITION_ has no match in CTFR_POSITIONS gives no row.
    bind(qyReportOP,
         QStringLiteral("select *\nfrom CTFRPERS a, CTFR_POSITIONS b\nwhere a.REVKEY = :RK\n"
                        "and a.POSITION_ = b.KEY_POSITION"),
         rk, RevKey);
    // The review key is qualified: ADDRESSES has one too.
    bind(qyReportDCE,
         QStringLiteral("select *\nfrom CTFRDCE a, ADDRESSES b\nwhere a.REVKEY = :RK\n"
                        "and a.KEY_ADDRESS = b.KEY_ADDRESS"),
         rk, RevKey);
}

// The report counts as having data when at least one of its four lists has a row; an empty
// qyReport alone does not stop it. With four empty lists it warns the user and returns false.
bool TrptCTFRPersonnel::HasData() {
    bool any = false;
    for (const auto& l : m_lists) {
        // The loop does not stop at the first list with rows, so the four queries are open when it
        // ends.
        if (!l.query->isActive())
            l.query->open();
        any = any || l.query->recordCount() > 0;
    }
    if (!any)
        ShowWarning(ReportOutput::kNoData);
    return any;
}

void TrptCTFRPersonnel::ApplyOutput() {
    TrptHoursReport::ApplyOutput();
    ReportTitle->setCaption(QStringLiteral("CTFR Personnel Report"));
    ReportSubTitle->setCaption(QString(12, QLatin1Char(' ')));
}

// --- Worksheet -----------------------------------------------------------------------------------

// The elements the worksheet fills before its sections print.
struct TrptCTFRWorkSheet::Parts {
    // These are plain pointers to elements that the constructor adds to the summary band and its
    // regions. fill() uses them without a null check, so the constructor has to set each one that
    // fill() touches.
    ReportMemo* activity = nullptr;
    ReportRegion* stamps = nullptr;
    ReportLabel *stampR = nullptr, *stampRDate = nullptr, *stampU = nullptr, *stampUDate = nullptr;
    ReportLabel* noStamp = nullptr;
    ReportMemo* findings = nullptr;
    ReportRegion* inspection = nullptr;
    // One line of the inspection table. The inspection's name is fixed at construction and needs
    // no pointer; these are the parts that change with the review.
    struct Line {
        ReportRegion* region;
        ReportLabel *registered, *equipment;
        ReportMemo* missing;
    };
    // Runs parallel to Inspections(): line i belongs to entry i there.
    QList<Line> lines;
    ReportLabel *checked = nullptr, *violations = nullptr;
    ReportMemo* deficiencies = nullptr;
    ReportRegion* repair = nullptr;
    ReportMemo* repairLines = nullptr;
    ReportRegion* manufacture = nullptr;
    ReportMemo* records = nullptr;
    ReportLabel *weldPerformance = nullptr, *impact = nullptr, *weldProcedure = nullptr;
    ReportRegion* quality = nullptr;
    ReportMemo* qualityLines = nullptr;
};

TrptCTFRWorkSheet::TrptCTFRWorkSheet(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptCTFRWorkSheet"), owner), m(std::make_unique<Parts>()) {
    HideOptionsPage();
    ReportTitle->setCaption(QStringLiteral("CTFR Worksheet Report"));
    // These five queries serve fill(). The query of the checklist sub-report is separate and is
    // reached through qyReportManType.
    qyReportInsp = newQuery(this);
    qyReportCTFRDTL = newQuery(this);
    qyReportTestProc = newQuery(this);
    qyReportRepair = newQuery(this);
    qyReportManufacture = newQuery(this);

    // The activity rows feed the state; the sections print once, after them.
    Report->detailBand().setHeight(0);
    ReportBand& s = Report->summaryBand();
    // The height is the sum of the four sections: 100 general, 350 inspection, 60 repair and 200
    // manufacture. Each section's top is the sum of the heights before it, so resizing one means
    // moving those below it.
    s.setHeight(710);

    // General information.
    auto* general = s.add<ReportRegion>();
    general->setGeometry(0, 0, 768, 100);
    heading(*general, QStringLiteral("General Information"), 0);
    Label(*general, QStringLiteral("Cargo Tank Facility Activity:"), 10, 22, 300, 16, 8, true);
    m->activity = Memo(*general, 30, 38, 730, 14);
    m->stamps = general->add<ReportRegion>();
    // The stamps take 56 to 88 of the general section, and the findings memo follows at 88.
    m->stamps->setGeometry(0, 56, 768, 32);
    m->stampR = Captioned(*m->stamps, QStringLiteral("R Stamp Number:"), 30, 0, 120, 150, 16);
    m->stampRDate = Captioned(*m->stamps, QStringLiteral("Expires: "), 300, 0, 60, 100, 16);
    m->stampU = Captioned(*m->stamps, QStringLiteral("U Stamp Number "), 30, 16, 120, 150, 16);
    m->stampUDate = Captioned(*m->stamps, QStringLiteral("Expires: "), 300, 16, 60, 100, 16);
    // Designed hidden; nothing decides yet when it should print.
    m->noStamp = Label(*general, QStringLiteral("No R Stamp or U Stamp on File "), 30, 56, 300, 16);
    m->noStamp->setVisible(false);
    m->findings = Memo(*general, 30, 88, 730, 12);

    // Inspections and tests.
    m->inspection = s.add<ReportRegion>();
    m->inspection->setGeometry(0, 100, 768, 350);
    heading(*m->inspection, QStringLiteral("Inspection Information"), 8);
    const QStringList heads{"Inspection/Test\nType(s) Performed", "Registered",
                            "All Required\nEquipment", "Inspection/Testing Failed to Include"};
    // Column positions shared by the heads and the inspection lines, so that both stay aligned.
    // Each column ends before the next begins: 10 + 225 is 235, and the second starts at 240.
    const double lefts[4] = {10, 240, 320, 410};
    const double widths[4] = {225, 75, 85, 350};
    for (int i = 0; i < 4; ++i) {
        ReportMemo* head = Memo(*m->inspection, lefts[i], 28, widths[i], 14);
        head->setFont(Font(8, true));
        head->setCaption(heads.at(i));
    }
    // The lines start below the heads. Seven inspections of 30 each take top from 60 to 270, where
    // the reports region of 80 ends exactly at the section's 350. A further entry in Inspections()
    // would need a taller section.
    double top = 60;
    for (const Inspection& insp : Inspections()) {
        Parts::Line line{};
        line.region = m->inspection->add<ReportRegion>();
        line.region->setGeometry(0, top, 768, 30);
        Memo(*line.region, lefts[0], 0, widths[0], 14)->setCaption(QString::fromLatin1(insp.text));
        line.registered = Label(*line.region, QString(), lefts[1], 0, widths[1], 14);
        line.equipment = Label(*line.region, QString(), lefts[2], 0, widths[2], 14);
        line.missing = Memo(*line.region, lefts[3], 0, widths[3], 14);
        // Appended in the order of Inspections(), which fill() relies on when it pairs them by
        // index.
        m->lines << line;
        top += 30;
    }
    // Inspection reports.
    auto* reports = m->inspection->add<ReportRegion>();
    reports->setGeometry(0, top, 768, 80);
    heading(*reports, QStringLiteral("Inspection Reports"), 8);
    m->checked =
        Captioned(*reports, QStringLiteral("Inspection Reports Checked"), 10, 28, 180, 60, 16);
    m->violations =
        Captioned(*reports, QStringLiteral("Violations Discovered"), 300, 28, 150, 60, 16);
    Label(*reports, QStringLiteral("Deficiencies"), 10, 46, 200, 16, 8, true);
    m->deficiencies = Memo(*reports, 30, 62, 730, 14);

    // Repairs.
    m->repair = s.add<ReportRegion>();
    m->repair->setGeometry(0, 450, 768, 60);
    heading(*m->repair, QStringLiteral("Repair Information"), 8);
    Label(*m->repair, QStringLiteral("Testing"), 10, 28, 200, 16, 8, true);
    m->repairLines = Memo(*m->repair, 30, 44, 730, 14);

    // Manufacture and assembly.
    m->manufacture = s.add<ReportRegion>();
    m->manufacture->setGeometry(0, 510, 768, 200);
    heading(*m->manufacture, QStringLiteral("Manufacture/Assembly Information"), 8);
    Label(*m->manufacture, QStringLiteral("Manufacture/Assembly Records"), 10, 28, 300, 16, 8,
          true);
    m->records = Memo(*m->manufacture, 30, 44, 730, 14);
    Label(*m->manufacture, QStringLiteral("Additional Records"), 10, 62, 200, 16, 8, true);
    Label(*m->manufacture, QStringLiteral("Date"), 240, 62, 100, 16, 8, true);
    // The captions start at 30 and are 210 wide, which puts the three dates at 240, below the
    // "Date" head.
    m->weldPerformance =
        Captioned(*m->manufacture, QStringLiteral("Welder Performance Test"), 30, 78, 210, 100, 16);
    m->impact = Captioned(*m->manufacture, QStringLiteral("Impact Test on Steel Plate"), 30, 94,
                          210, 100, 16);
    m->weldProcedure =
        Captioned(*m->manufacture, QStringLiteral("Welder Procedure Test"), 30, 110, 210, 100, 16);
    Label(*m->manufacture, QStringLiteral("Manufacture/Assembly Checklist"), 10, 128, 300, 16, 8,
          true);
    // Prints one band for each manufactured tank type. No SQL is given here; PrepareData sets it
    // before opening the sub-report.
    MakeSubReport(qyReportManType, *m->manufacture, this, QString(), 144, 16);
    ReportBand& c = qyReportManType.element->report().detailBand();
    c.setHeight(52);
    auto* tank = Label(c, QString(), 30, 4, 200, 16, 9, true);
    Label(c, QStringLiteral("Deficiencies"), 50, 20, 150, 16, 8, true);
    auto* deficient = Memo(c, 200, 20, 560, 14);
    Label(c, QStringLiteral("Not Reviewed"), 50, 36, 150, 16, 8, true);
    auto* notReviewed = Memo(c, 200, 36, 560, 14);
    // These labels change with each row of the sub-report, so they are filled here and not in
    // fill(), and Parts does not hold them.
    c.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReportManType.query);
        tank->setCaption(ColumnText(r, "TANKTYPE"));
        // The same 18 answers are read twice, once for "N" and once for "X". ANSW2 = "N" puts
        // "MAWP" under Deficiencies, while ANSW2 = "X" puts it under Not Reviewed.
        const QString n = ChecklistItems(r, QStringLiteral("N"));
        deficient->setCaption(n.isEmpty() ? QStringLiteral("No Deficiencies") : n);
        notReviewed->setCaption(ChecklistItems(r, QStringLiteral("X")));
    });
    m->quality = m->manufacture->add<ReportRegion>();
    m->quality->setGeometry(0, 164, 768, 36);
    Label(*m->quality, QStringLiteral("Quality Control (Manufacture/Assembly)"), 10, 4, 400, 16, 8,
          true);
    m->qualityLines = Memo(*m->quality, 30, 20, 730, 14);

    // The summary band is filled in one go just before it prints, from m_state and the queries
    // that PrepareData set up.
    s.setBeforePrint([this] { fill(); });
}

// Defined here because the unique_ptr in m can delete a Parts only where that type is complete.
TrptCTFRWorkSheet::~TrptCTFRWorkSheet() = default;

void TrptCTFRWorkSheet::PrepareData() {
    // Add appends to the activity lists, so without this reset a second run would print each tank
    // type twice, as in "MC331, MC331".
    m_state = CtfrWorksheetState();
    const QString rev = QStringLiteral("REVKEY");
    bind(qyReport,
         QStringLiteral("select *\nfrom CTFRACT a, CTFR b\nwhere a.REVKEY = :REVKEY\n"
                        "and a.REVKEY = b.REVKEY"),
         rev, RevKey);
    qyReport->open();
    // The rows are read in full before printing begins. They come joined with the review's CTFR
    // row, so stamps and registration columns repeat on each of them.
    for (qyReport->first(); !qyReport->eof(); qyReport->next()) m_state.Add(Row(*qyReport));
    // Puts the query back on its first row, since the loop above left it at the end.
    qyReport->first();

    // The %1 takes further conditions on CTFRDTL. They belong to the outer join and not to the
    // where clause, so the CTFR row still comes back, with null detail columns, when no detail row
    // matches.
    const QString detail = QStringLiteral(
        "select *\nfrom CTFR a\nleft outer join CTFRDTL b on a.REVKEY = b.REVKEY\n%1\n"
        "where a.REVKEY = :REVKEY");
    bind(qyReportInsp, detail.arg(QStringLiteral("and b.MODULE = 'I' and b.TYPE_ = 'R'")), rev,
         RevKey);
    bind(qyReportRepair, detail.arg(QStringLiteral("and b.MODULE = 'R'")), rev, RevKey);
    bind(qyReportManufacture, detail.arg(QStringLiteral("and b.MODULE = 'M' and b.TYPE_ = 'R'")),
         rev, RevKey);
    // Fetches the review's detail rows without a filter on MODULE or TYPE_; AnswerBits picks the
    // row it needs by letter.
    bind(qyReportCTFRDTL, QStringLiteral("select *\nfrom CTFRDTL\nwhere REVKEY = :REVKEY"), rev,
         RevKey);
    // Opened here because fill() goes straight to first() on this query and on TESTPROC. The three
    // bound just above are opened by firstRow.
    qyReportCTFRDTL->open();
    // TESTPROC is read whole and has no review key, so bind, which sets a parameter, does not fit.
    qyReportTestProc->close();
    qyReportTestProc->setSql(QStringLiteral("select *\nfrom TESTPROC"));
    qyReportTestProc->open();
    qyReportManType.query->close();
    // Each of the five tank types has its own checklist, told apart by TYPE_: an MC331 row joins
    // the detail row of type A, an NVR412 row that of type E. The outer join keeps a tank type
    // that has no checklist row. Types outside the five are left out.
    qyReportManType.query->setSql(
        QStringLiteral("select *\nfrom CTFRACT a\n"
                       "left outer join CTFRDTL b on a.REVKEY = b.REVKEY\n"
                       "and b.MODULE = 'M' and ((b.TYPE_ = 'A' and a.TANKTYPE = 'MC331') or\n"
                       "(b.TYPE_ = 'B' and a.TANKTYPE = 'MC338') or\n"
                       "(b.TYPE_ = 'C' and a.TANKTYPE = 'NVR406') or\n"
                       "(b.TYPE_ = 'D' and a.TANKTYPE = 'NVR407') or\n"
                       "(b.TYPE_ = 'E' and a.TANKTYPE = 'NVR412'))\n"
                       "where a.REVKEY = :REVKEY\n"
                       "and a.MFG = 'Y'\n"
                       "and a.TANKTYPE in ('MC331','MC338','NVR406','NVR407','NVR412')\n"
                       "order by a.TANKTYPE"));
    // Must follow setSql, since the text has to be in place before the sub-report opens with the
    // review key.
    OpenSubReport(qyReportManType, RevKey);
}

// Fills the summary band section by section. It expects m_state to be complete and the detail and
// TESTPROC queries to be open. A section that is hidden still gets its captions, so showing or
// hiding depends on the flags alone.
void TrptCTFRWorkSheet::fill() {
    const CtfrWorksheetState& st = m_state;
    // The four activity lines print even when a list is empty; the text after the dash is then
    // blank.
    m->activity->setCaption(QStringLiteral("Inspection - ") + ActivityList(st.inspection) +
                            QStringLiteral("\nRepair - ") + ActivityList(st.repair) +
                            QStringLiteral("\nAssembly - ") + ActivityList(st.assembly) +
                            QStringLiteral("\nManufacture - ") + ActivityList(st.manufacture));
    m->stamps->setVisible(st.stampOnFile == QLatin1String("Y"));
    m->stampR->setCaption(st.stampR);
    m->stampRDate->setCaption(PartTexts::Printed(st.stampRDate));
    m->stampU->setCaption(st.stampU);
    m->stampUDate->setCaption(PartTexts::Printed(st.stampUDate));
    // Each raised flag adds one line. With none raised the memo is set to an empty text.
    QStringList findings;
    const QString y = QStringLiteral("Y");
    if (st.registrationLetterMissing == y)
        findings << QStringLiteral("Registration Letter Not on File [107.504(e)]");
    if (st.registrationNotCurrent == y)
        findings << QStringLiteral("Registration Information Not Current [107.504(d)]");
    if (st.noReferenceMaterials == y)
        findings << QStringLiteral("Facility does not have appropiate reference materials");
    if (st.remoteWork == y)
        findings << QStringLiteral("Inspections, Tests or Repairs at remote locations");
    m->findings->setCaption(findings.join(QLatin1Char('\n')));

    // Inspections: one line per inspection performed.
    m->inspection->setVisible(st.showInspection == y);
    // Without a row this is an empty map, so each inspection line below is hidden and the reports
    // part prints no counts.
    const QVariantMap insp = firstRow(*qyReportInsp);
    // The rows are copied out once because FailedToInclude searches them again for each
    // inspection.
    QList<QVariantMap> detailRows;
    for (qyReportCTFRDTL->first(); !qyReportCTFRDTL->eof(); qyReportCTFRDTL->next())
        detailRows << Row(*qyReportCTFRDTL);
    QMap<QString, QString> testProc;
    for (qyReportTestProc->first(); !qyReportTestProc->eof(); qyReportTestProc->next()) {
        const QVariantMap r = Row(*qyReportTestProc);
        // Maps keys such as "1A" to the procedure's short text. If a key occurs twice, the later
        // row replaces the earlier one.
        testProc.insert(ColumnText(r, "KEY_"), ColumnText(r, "SHORTTXT"));
    }
    for (int i = 0; i < Inspections().size(); ++i) {
        const Inspection& kind = Inspections().at(i);
        const QString column = QString::fromLatin1(kind.column);
        // "INSP_V" gives "V", which leads to EQPT_V. It is cut from the column name because
        // kind.letter is empty for INSP_M, whose equipment column is still read.
        const QString letter = column.mid(5);
        const Parts::Line& line = m->lines.at(i);
        // Only an inspection marked "1" shows its line.
        line.region->setVisible(insp.value(column).toString() == QLatin1String("1"));
        line.registered->setCaption(Registered(insp.value(column + QStringLiteral("_REG"))));
        line.equipment->setCaption(Equipment(insp.value(QStringLiteral("EQPT_") + letter)));
        // Stays empty for INSP_M and for an inspection without a detail row.
        line.missing->setCaption(FailedToInclude(kind, detailRows, testProc));
    }
    m->checked->setCaption(ColumnText(insp, "RPT_CKD"));
    m->violations->setCaption(ColumnText(insp, "RPT_VIOL"));
    m->deficiencies->setCaption(ReportDeficiencies(insp).join(QLatin1Char('\n')));

    m->repair->setVisible(st.showRepair == y);
    // With no row RepairLines gets an empty map and returns "No Violations Discovered".
    m->repairLines->setCaption(RepairLines(firstRow(*qyReportRepair)).join(QLatin1Char('\n')));

    m->manufacture->setVisible(st.showManufacture == y);
    // One row supplies the records, the three test dates and the quality control findings.
    const QVariantMap made = firstRow(*qyReportManufacture);
    m->records->setCaption(ManufactureRecords(made).join(QLatin1Char('\n')));
    m->weldPerformance->setCaption(PartTexts::Printed(made.value(QStringLiteral("WELDPERF"))));
    m->impact->setCaption(PartTexts::Printed(made.value(QStringLiteral("IMPACT"))));
    m->weldProcedure->setCaption(PartTexts::Printed(made.value(QStringLiteral("WELDPROC"))));
    const QStringList quality = ManufactureQualityControl(made);
    // The quality part, heading included, disappears when there are no findings, whereas the
    // records memo says "No Violations" in that case.
    m->quality->setVisible(!quality.isEmpty());
    m->qualityLines->setCaption(quality.join(QLatin1Char('\n')));
}

void TrptCTFRWorkSheet::ApplyOutput() {
    TrptHoursReport::ApplyOutput();
    ReportTitle->setCaption(QStringLiteral("CTFR Worksheet Report"));
    ReportSubTitle->setCaption(QString(12, QLatin1Char(' ')));
}
