/*
 * Prints the household goods and hazardous materials violations of one review from a table of
 * layouts. Each table row holds pieces of SQL, which Statement joins into one query, and names the
 * fields the bands show. The constructor builds the bands of the row's layout and gives them
 * handlers; PrepareData later sets the query and, for reports grouped by violation, reads the
 * number checked. The handlers take their texts from the query's current row as the bands print,
 * so field names in the table must match the select list.
 */
#include "reports/cargo/WorksheetViolationReports.h"

#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports/framework/ReportRegistrationTable.h"
#include "reports/review/PartLayout.h"
#include "reports/review/PartReportTexts.h"

using namespace PartLayout;

namespace WorksheetViolations {

namespace {

// Household goods item answers: answer "01" of one type, the violation of
// the answer-list row "01" of the same question.
const QString kHhgSelect = QStringLiteral(
    "a.NUMBERDISCOVERED, a.NUMBERCHECKED, a.SHIPMENTINVIOLATION, a.SHIPMENTCHECKED, "
    "d.SHIPMENTNAME, d.SHIPMENTDATE, a.VIOLATIONDATE, a.COMMENTS, c.SECTION1, c.SHORTDSCPT");
const QString kHhgFrom =
    QStringLiteral("HHGWKS_ANSWERS a, HHGWKS_ANSWERLIST b, VIOLUS c, HHGWKS_SHIPMENT_DATA d");
// Without the ANSWERCODE test an answer would repeat for each answer-list row of its question that
// has a violation. These are inner joins, so an answer without a matching shipment row is not
// listed.
const QString kHhgJoins = QStringLiteral(
    "and a.KEYQUESTION = b.KEYQUESTION\n"
    "and b.VKEY = c.VKEY and b.ANSWERCODE = '01'\n"
    "and a.KEYSHIPMENT = d.KEYSHIPMENT and a.REVKEY = d.REVKEY");
const QString kShipments = QStringLiteral("and a.HHG_TYPE = 'S' and a.ANSWER = '01'");
// Claim answers also carry their claim.
const QString kClaimSelect =
    kHhgSelect + QStringLiteral(", d.SHIPMENTNUMBER, e.CLAIMNUMBER, e.CLAIMDATE");
// Has to stay below kHhgFrom: the constants of one file are initialised in the order they are
// written, and this one is built from the other.
const QString kClaimFrom = kHhgFrom + QStringLiteral(", HHGWKS_LOSSDAMAGE_DATA e");
// The shipment joins still apply here, so a claim answer is listed only when both its shipment row
// and its claim row exist.
const QString kClaimJoins =
    kHhgJoins + QStringLiteral("\nand a.KEYLOSSDAMAGE = e.KEYLOSSDAMAGE and a.REVKEY = e.REVKEY");
const QString kClaims = QStringLiteral("and a.HHG_TYPE = 'L' and a.ANSWER = '01'");

// Answers and the violation of their question (general answers, hazardous
// materials answers "T").
const QString kQuestionJoins =
    QStringLiteral("and a.KEYQUESTION = b.KEYQUESTION\nand b.VKEY = c.VKEY");
// Carries no COMMENTS, which the by-violation layout does not read. The by-item row adds
// a.COMMENTS itself, because that layout prints them.
const QString kPaperSelect = QStringLiteral(
    "p.SHIPPING_PAPER_NUMBER, p.SHIPPING_NAME, p.VIOLATION_DATE, c.SECTION1, c.SHORTDSCPT");
const QString kPaperFrom =
    QStringLiteral("HMWKS_ANSWERS a, HMWKS_QUESTIONS b, VIOLUS c, HMWKS_SHIPPING_PAPER_DATA p");
// A question whose CATEGORY is null is left out too, since "not in" is not true for null in SQL.
const QString kPapers =
    QStringLiteral("and b.CATEGORY not in ('Training','General') and a.ANSWER = 'T'");
const QString kPaperJoins =
    kQuestionJoins +
    QStringLiteral("\nand a.KEY_SHIPPING_PAPER = p.KEY_SHIPPING_PAPER and a.REVKEY = p.REVKEY");
// In SQL a null joined with || makes the whole text null, so coalesce keeps the half of the name
// that is there. EMPLOYEE is also the name that the by-item row sorts and groups by.
const QString kTrainingSelect = QStringLiteral(
    "coalesce(e.FNAME, '') || ' ' || coalesce(e.LNAME, '') as EMPLOYEE, t.VIOLATION_DATE, "
    "c.SECTION1, c.SHORTDSCPT, a.COMMENTS");
const QString kTrainingFrom =
    QStringLiteral("HMWKS_ANSWERS a, HMWKS_QUESTIONS b, VIOLUS c, HMWKS_TRAINING_DATA t, DRDATA e");
const QString kTraining = QStringLiteral(
    "and b.CATEGORY not in ('Shipping Paper - Shipper','Shipping Paper - Carrier','General') "
    "and a.ANSWER = 'T'");
// The employee is reached through the training row, not the answer, so t has to be joined before e
// means anything. Both joins compare REVKEY as well as the record's own key.
const QString kTrainingJoins =
    kQuestionJoins + QStringLiteral(
                         "\nand a.KEY_TRAINING = t.KEY_TRAINING and a.REVKEY = t.REVKEY\n"
                         "and t.DRKEY = e.DRKEY and t.REVKEY = e.REVKEY");

}  // namespace

const std::vector<Spec>& Specs() {
    static const std::vector<Spec> specs{
        {"TrptHHGGeneral",
         "Household Goods General Report",
         Layout::General,
         QStringLiteral("a.*, b.QUESTION, c.SECTION1, c.SHORTDSCPT"),
         QStringLiteral("HHGWKS_ANSWERS a, HHGWKS_QUESTIONS b, VIOLUS c"),
         QStringLiteral("and a.HHG_TYPE = 'G' and a.ANSWER = 'T'"),
         kQuestionJoins,
         QStringLiteral("c.SECTION1"),
         "",
         {},
         "VIOLATIONDATE",
         ""},
        {"TrptHHGViolationByShipment",
         "Violation by Shipment Report",
         Layout::ByItem,
         kHhgSelect,
         kHhgFrom,
         kShipments,
         kHhgJoins,
         QStringLiteral("d.SHIPMENTNAME"),
         "SHIPMENTNAME",
         {{"", "SHIPMENTNAME"}, {"Shipment Date:", "SHIPMENTDATE"}},
         "VIOLATIONDATE",
         ""},
        {"TrptHHGShipmentByViolation",
         "Shipment by Violation Report",
         Layout::ByViolation,
         kHhgSelect,
         kHhgFrom,
         kShipments,
         kHhgJoins,
         QStringLiteral("c.SECTION1"),
         "SECTION1",
         {{"Shipper", "SHIPMENTNAME"},
          {"Shipment Date", "SHIPMENTDATE"},
          {"Violation Date", "VIOLATIONDATE"}},
         "",
         "HHG_SHIPMENT_CHKD"},
        {"TrptHHGViolationbyLossDamage",
         "Violation by Loss and Damage Claim Report",
         Layout::ByItem,
         kClaimSelect,
         kClaimFrom,
         kClaims,
         kClaimJoins,
         QStringLiteral("e.CLAIMNUMBER"),
         "CLAIMNUMBER",
         {{"Claim Number:", "CLAIMNUMBER"}, {"Claim Date:", "CLAIMDATE"}},
         "VIOLATIONDATE",
         ""},
        {"TrptHHGLossDamageByViolation",
         "Loss and Damage Claim by Violation Report",
         Layout::ByViolation,
         kClaimSelect,
         kClaimFrom,
         kClaims,
         kClaimJoins,
         QStringLiteral("c.SECTION1"),
         "SECTION1",
         {{"Shipment Name", "SHIPMENTNAME"},
          {"Violation Date", "VIOLATIONDATE"},
          {"Claim Number", "CLAIMNUMBER"},
          {"Claim Date", "CLAIMDATE"}},
         "",
         "HHG_LOSSDMG_CLAIM_CHKD"},
        {"TrptHMGeneral",
         "Hazardous Material General Violations Report",
         Layout::General,
         QStringLiteral("a.*, b.QUESTION, b.CATEGORY, c.SECTION1, c.SHORTDSCPT"),
         QStringLiteral("HMWKS_ANSWERS a, HMWKS_QUESTIONS b, VIOLUS c"),
         QStringLiteral("and a.ANSWER = 'T'"),
         kQuestionJoins,
         QStringLiteral("c.VKEY"),
         "",
         {},
         "",
         ""},
        {"TrptHMShippingPaperByViolation",
         "Shipping Papers By Violation Report",
         Layout::ByViolation,
         kPaperSelect,
         kPaperFrom,
         kPapers,
         kPaperJoins,
         QStringLiteral("c.SECTION1"),
         "SECTION1",
         {{"Shipping Paper Number", "SHIPPING_PAPER_NUMBER"},
          {"Shipping Name", "SHIPPING_NAME"},
          {"Violation Date", "VIOLATION_DATE"}},
         "",
         "HM_SHIP_PAPER_CHKD"},
        {"TrptHMViolationsByShippingPaper",
         "Violations By Shipping Paper Report",
         Layout::ByItem,
         kPaperSelect + QStringLiteral(", a.COMMENTS"),
         kPaperFrom,
         kPapers,
         kPaperJoins,
         QStringLiteral("p.SHIPPING_PAPER_NUMBER"),
         "SHIPPING_PAPER_NUMBER",
         {{"", "SHIPPING_PAPER_NUMBER"}, {"", "SHIPPING_NAME"}},
         "VIOLATION_DATE",
         ""},
        {"TrptHMTrainingByViolation",
         "Training By Violation Report",
         Layout::ByViolation,
         kTrainingSelect,
         kTrainingFrom,
         kTraining,
         kTrainingJoins,
         QStringLiteral("c.SECTION1"),
         "SECTION1",
         {{"Employee", "EMPLOYEE"}, {"Violation Date", "VIOLATION_DATE"}},
         "",
         "HM_TRAIN_RCRD_CHKD"},
        {"TrptHMViolationsByTraining",
         "Violations By Training Report",
         Layout::ByItem,
         kTrainingSelect,
         kTrainingFrom,
         kTraining,
         kTrainingJoins,
         QStringLiteral("EMPLOYEE"),
         "EMPLOYEE",
         {{"HM Employee:", "EMPLOYEE"}},
         "VIOLATION_DATE",
         ""},
    };
    return specs;
}

// Compares the class name exactly, including case. The pointer leads into the static table, so the
// caller must not delete it; an unknown name gives null.
const Spec* SpecOf(const QString& className) {
    for (const Spec& s : Specs())
        if (className == QLatin1String(s.className))
            return &s;
    return nullptr;
}

QString Statement(const Spec& spec) {
    return QStringLiteral("select ") + spec.select + QStringLiteral("\nfrom ") + spec.from +
           QStringLiteral("\nwhere a.REVKEY = :REVKEY\n") + spec.answers + QLatin1Char('\n') +
           spec.joins + QStringLiteral("\norder by ") + spec.order;
}

// The leading space separates the text from the count printed before it: a count of 3 and a
// checked value of 12 read "3 discovered of 12 checked".
QString DiscoveredOf(const QVariant& checked) {
    return QStringLiteral(" discovered of %1 checked").arg(checked.toInt());
}

}  // namespace WorksheetViolations

using namespace WorksheetViolations;

namespace {
// A field that the row lacks gives an invalid QVariant and no error, so a misspelled name in the
// table shows up only in the printed text.
QString fieldText(const QVariantMap& row, const char* field) {
    return PartTexts::Printed(row.value(QLatin1String(field)));
}
}  // namespace

// Keeps a reference to the spec, not a copy, so the spec must outlive the report; rows of Specs()
// do. The bands are laid out once here, before any data is read.
TrptWorksheetViolations::TrptWorksheetViolations(const Spec& spec, QWidget* owner)
    : TrptHoursReport(QString::fromLatin1(spec.className), owner), m_spec(spec) {
    HideOptionsPage();
    ReportTitle->setCaption(QString::fromLatin1(spec.title));
    switch (spec.layout) {
        case Layout::General:
            buildGeneral();
            break;
        case Layout::ByViolation:
            buildByViolation();
            break;
        case Layout::ByItem:
            buildByItem();
            break;
    }
}

void TrptWorksheetViolations::buildGeneral() {
    ReportBand& d = Report->detailBand();
    // Tests the first character, so an empty string means no date. The pointer itself must not be
    // null, which is why rows without a date hold "".
    const bool dated = *m_spec.violationDate;
    // The comment line is the lowest: with a date it ends at 38 + 16 = 54, without one at 22 + 16
    // = 38, and both fit the chosen height.
    d.setHeight(dated ? 56 : 40);
    auto* section = Label(d, QString(), 0, 4, 140, 16, 8, true);
    auto* description = Memo(d, 145, 4, 615, 16);
    ReportLabel* date = nullptr;
    if (dated)
        date = Captioned(d, QStringLiteral("Violation Date:"), 145, 22, 100, 120, 16);
    auto* comment = Captioned(d, QStringLiteral("Comment:"), 145, dated ? 38 : 22, 70, 545, 16);
    // Captures the label pointers by value, because the local variables are gone by the time the
    // band prints.
    d.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReport);
        section->setCaption(fieldText(r, "SECTION1"));
        description->setCaption(fieldText(r, "SHORTDSCPT"));
        if (date)
            date->setCaption(fieldText(r, m_spec.violationDate));
        comment->setCaption(fieldText(r, "COMMENTS"));
    });
}

void TrptWorksheetViolations::buildByViolation() {
    ReportGroup& g = Report->addGroup(QString::fromLatin1(m_spec.group));
    g.header().setHeight(40);
    auto* section = Label(g.header(), QString(), 0, 4, 140, 16, 9, true);
    auto* description = Label(g.header(), QString(), 145, 4, 615, 16, 9, true);
    // The columns share 740 units from the left edge at 20, ending at 760 like the description
    // above. Four columns give 185 each, starting at 20, 205, 390 and 575, with labels 180 wide to
    // leave a gap of 5.
    const double width = 740.0 / double(m_spec.columns.size());
    for (size_t i = 0; i < m_spec.columns.size(); ++i)
        Label(g.header(), QString::fromLatin1(m_spec.columns[i].caption), 20 + double(i) * width,
              22, width - 5, 14, 8, true);
    g.header().setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReport);
        section->setCaption(fieldText(r, "SECTION1"));
        description->setCaption(fieldText(r, "SHORTDSCPT"));
    });
    ReportBand& d = Report->detailBand();
    d.setHeight(16);
    QList<ReportLabel*> cells;
    // Uses the same left edge and width as the headings, so each value stands under its caption.
    // Cells stay in the order of the spec's columns, which the handler relies on when it pairs
    // them by index.
    for (size_t i = 0; i < m_spec.columns.size(); ++i)
        cells << Label(d, QString(), 20 + double(i) * width, 0, width - 5, 16);
    d.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReport);
        for (size_t i = 0; i < m_spec.columns.size(); ++i)
            cells.at(int(i))->setCaption(fieldText(r, m_spec.columns[i].field));
    });
    g.footer().setHeight(22);
    Label(g.footer(), QStringLiteral("Total:"), 20, 2, 40, 16, 8, true);
    auto* count = Label(g.footer(), QString(), 60, 2, 30, 16);
    // The count's box ends at 90, where the next label starts; aligning it right makes the two
    // read as one phrase.
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* checked = Label(g.footer(), QString(), 90, 2, 400, 16);
    // Capturing g itself with [=] would copy the group it refers to. The pointer lets the footer
    // ask the live group for its count.
    ReportGroup* group = &g;
    // m_checked is read through this at print time, so it holds what PrepareData stored for the
    // run. It is one number for the whole review, the same in each group's footer, while the count
    // belongs to the group.
    g.footer().setBeforePrint([=, this] {
        count->setCaption(QString::number(group->recordCount()));
        checked->setCaption(DiscoveredOf(m_checked));
    });
}

void TrptWorksheetViolations::buildByItem() {
    ReportGroup& g = Report->addGroup(QString::fromLatin1(m_spec.group));
    g.header().setHeight(40);
    // Gets one label for each column, captioned or not, so that the index in the handler matches
    // m_spec.columns.
    QList<ReportLabel*> heads;
    double left = 0;
    for (const Column& c : m_spec.columns) {
        const QString caption = QString::fromLatin1(c.caption);
        // A column without a caption gets a bold label that shows the value alone. Either kind
        // moves on by 305, so two columns start at 0 and 305; a third would start at 610 and, at
        // 300 wide, run past the 760 that the lines below use.
        if (caption.isEmpty()) {
            heads << Label(g.header(), QString(), left, 4, 300, 16, 9, true);
            left += 305;
        } else {
            heads << Captioned(g.header(), caption, left, 4, 110, 190, 16);
            left += 305;
        }
    }
    Label(g.header(), QStringLiteral("Section"), 20, 22, 120, 14, 8, true);
    Label(g.header(), QStringLiteral("Description"), 145, 22, 400, 14, 8, true);
    g.header().setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReport);
        for (size_t i = 0; i < m_spec.columns.size(); ++i)
            heads.at(int(i))->setCaption(fieldText(r, m_spec.columns[i].field));
    });
    ReportBand& d = Report->detailBand();
    d.setHeight(52);
    auto* section = Label(d, QString(), 20, 0, 120, 16);
    auto* description = Memo(d, 145, 0, 615, 16);
    auto* date = Captioned(d, QStringLiteral("Violation Date "), 145, 18, 100, 120, 16);
    auto* comments = Captioned(d, QStringLiteral("Comments:"), 145, 34, 80, 535, 16);
    d.setBeforePrint([=, this] {
        const QVariantMap r = Row(*qyReport);
        section->setCaption(fieldText(r, "SECTION1"));
        description->setCaption(fieldText(r, "SHORTDSCPT"));
        // There is no test for an empty field name here, unlike in the general layout, so each
        // by-item row has to name its violation date field.
        date->setCaption(fieldText(r, m_spec.violationDate));
        comments->setCaption(fieldText(r, "COMMENTS"));
    });
}

// Sets up the query without opening it. The old result is closed first, and the key is bound after
// the statement that contains :REVKEY is set.
void TrptWorksheetViolations::PrepareData() {
    qyReport->close();
    qyReport->setSql(WorksheetViolations::Statement(m_spec));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
    // Only by-violation rows name a checkedColumn; for the others the select would have no column.
    // The name is put into the text because SQL parameters can stand for values but not for column
    // names.
    if (m_spec.layout == Layout::ByViolation) {
        // The column comes from the layout table, never from data.
        m_checked = dmRavloFrm->dbRavloData().value(
            QStringLiteral("select %1 as NUM\nfrom COMPANY_WKS_DATA c\n"
                           "where c.REVKEY = :REVKEY")
                .arg(QString::fromLatin1(m_spec.checkedColumn)),
            {{QStringLiteral("REVKEY"), RevKey}});
    }
}

// Sets the title again after the base class has run, so the layout's title is the one that
// remains; the subtitle is replaced by twelve blanks.
void TrptWorksheetViolations::ApplyOutput() {
    TrptHoursReport::ApplyOutput();
    ReportTitle->setCaption(QString::fromLatin1(m_spec.title));
    ReportSubTitle->setCaption(QString(12, QLatin1Char(' ')));
}

void RegisterWorksheetViolationReports() {
    for (const Spec& s : Specs()) {
        // Points at the table row itself. Capturing s by value would tie each report's reference
        // to a copy inside the factory, whereas the row lasts until the program ends.
        const Spec* spec = &s;
        RegisterReportClass(
            {QString::fromLatin1(s.className), [spec](QWidget* owner) -> TbaseReport* {
                 return new TrptWorksheetViolations(*spec, owner);
             }});
    }
}
