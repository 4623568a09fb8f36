/*
 * Builds and fills Part A: the carrier's identity, operations, addresses, classification lists,
 * equipment, drivers and the persons interviewed. The constructor lays out the bands once and
 * keeps pointers to the labels; PrepareData then opens the main query and the five sub-report
 * queries for the same review key. At print time fillDetail copies the main row into the labels,
 * while the address and list bands have callbacks that read their own queries. ApplyOutput,
 * LoadSettings and ReportBeforePrint adjust headings, edition and visibility around that.
 */
#include "reports/review/TrptPartA.h"

#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDatasetCursor.h"
#include "platform/report/ReportImage.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportRegion.h"
#include "platform/report/ReportSubReport.h"
#include "reports/review/PartReportTexts.h"

using namespace PartLayout;

namespace {

// An absent or null column gives an empty string, so a label filled through this goes blank and
// does not keep the text of an earlier row.
QString text(const QVariantMap& row, const char* column) {
    return row.value(QLatin1String(column)).toString();
}

// A null or unreadable date becomes blank. Unlike PartTexts::Printed, this also tries to convert a
// date stored as text.
QString date(const QVariant& v) {
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

}  // namespace

TrptPartA::TrptPartA(QWidget* owner) : TrptReviewPart(QStringLiteral("TrptPartA"), owner) {
    HideOptionsPage();
    ReportTitle->setCaption(QStringLiteral("Part A"));
    buildMain();
}

// Defined here because the sub-report members hold unique_ptrs to ReportDatasetCursor, which
// PartLayout.h only declares. Destroying them needs the complete type, which this source includes.
TrptPartA::~TrptPartA() = default;

void TrptPartA::buildMain() {
    ReportBand& d = Report->detailBand();
    d.setHeight(432);
    lbNotGovernment = Label(d, QString(), 0, 0, 768, 16, 10, true);
    lbNotGovernment->setAlignment(Qt::AlignCenter);
    lbNvr = Label(d, QStringLiteral("US NVR #"), 0, 20, 110, 14, 8, true);
    edNvr = Label(d, QString(), 110, 20, 200, 14);
    edLegal = Captioned(d, QStringLiteral("Legal:"), 0, 36, 110, 650);
    edDba = Captioned(d, QStringLiteral("Operating (DBA):"), 0, 52, 110, 650);
    edIcc = Captioned(d, QStringLiteral("MC/MX #:"), 0, 68, 110, 200);
    lbState = Label(d, QString(), 330, 68, 90, 14, 8, true);
    edState = Label(d, QString(), 420, 68, 200, 14);
    edTaxId = Captioned(d, QStringLiteral("Federal Tax ID:"), 0, 84, 110, 200);
    edReviewType = Captioned(d, QStringLiteral("Review Type:"), 330, 84, 90, 340);
    lbTracking = Label(d, QStringLiteral("Application Tracking #:"), 0, 100, 150, 14, 8, true);
    edTracking = Label(d, QString(), 150, 100, 200, 14);
    edScope = Captioned(d, QStringLiteral("Scope:"), 0, 116, 110, 200);
    // The operation grid.
    Label(d, QStringLiteral("Interstate"), 440, 116, 90, 14, 8, true);
    Label(d, QStringLiteral("Intrastate"), 540, 116, 90, 14, 8, true);
    // The three captions stand at 132, 148 and 164, the same tops as the edOps labels beside them;
    // a change to one must follow in the other.
    const char* rows[] = {"Carrier:", "Shipper:", "Cargo Tank:"};
    for (int i = 0; i < 3; ++i)
        Label(d, QString::fromLatin1(rows[i]), 340, 132 + 16 * i, 100, 14, 8, true);
    // The index is the link to fillDetail: 0 and 1 are the carrier's interstate and intrastate
    // cells, 2 and 3 the shipper's, 4 the cargo tank's, which has no intrastate cell.
    edOps[0] = Label(d, QString(), 440, 132, 90);
    edOps[1] = Label(d, QString(), 540, 132, 90);
    edOps[2] = Label(d, QString(), 440, 148, 90);
    edOps[3] = Label(d, QString(), 540, 148, 90);
    edOps[4] = Label(d, QString(), 440, 164, 90);
    edBusiness = Captioned(d, QStringLiteral("Business:"), 0, 132, 110, 200);
    edRevenue = Captioned(d, QStringLiteral("Gross Revenue:"), 0, 148, 110, 110);
    edFyEnd = Captioned(d, QStringLiteral("for year ending:"), 0, 164, 110, 110);
    edLocation = Captioned(d, QStringLiteral("Location of Review/Audit:"), 0, 184, 160, 300);
    edTerritory = Captioned(d, QStringLiteral("Territory:"), 480, 184, 70, 100);
    lbFocused = Label(d, QStringLiteral("Focused Investigation"), 0, 200, 300, 14, 9, true);
    // The address sub-report takes 220 to 240. The four lists start at 244 in steps of 20 with a
    // height of 16, so the last ends at 320, just above the equipment totals at 324. Adding a list
    // means moving what follows.
    buildAddresses(220);
    buildLists(244);

    // Equipment totals and the driver block below the lists.
    edPowerUnits = Captioned(d, QStringLiteral("Power units used in the U.S.:"), 0, 324, 220, 100);
    edPercentUS =
        Captioned(d, QStringLiteral("Percentage of time used in the U.S.:"), 330, 324, 230, 100);
    // The driver block sits in a region of its own so that fillDetail can hide it with one call.
    // Positions inside it count from the region's corner, and its bottom, 344 + 86 = 430, stays
    // within the band's 432.
    rgDrivers = d.add<ReportRegion>();
    rgDrivers->setGeometry(0, 344, 768, 86);
    ReportRegion& r = *rgDrivers;
    Label(r, QStringLiteral("Driver Information"), 0, 0, 300, 16, 9, true);
    Label(r, QStringLiteral("Inter"), 120, 18, 60, 14, 8, true);
    Label(r, QStringLiteral("Intra"), 190, 18, 60, 14, 8, true);
    Label(r, QStringLiteral("< 100 Miles:"), 0, 34, 120, 14, 8, true);
    edDrFLocal = Label(r, QString(), 120, 34, 60);
    edDrSLocal = Label(r, QString(), 190, 34, 60);
    Label(r, QStringLiteral(">= 100 Miles:"), 0, 50, 120, 14, 8, true);
    edDrFOver = Label(r, QString(), 120, 50, 60);
    edDrSOver = Label(r, QString(), 190, 50, 60);
    edDrvLeas =
        Captioned(r, QStringLiteral("Average trip leased drivers/month:"), 300, 18, 220, 60);
    edDrTotal = Captioned(r, QStringLiteral("Total Drivers:"), 300, 34, 220, 60);
    edCdl = Captioned(r, QStringLiteral("CDL Drivers:"), 300, 50, 220, 60);
    edPlacard = Captioned(r, QStringLiteral("Does carrier transport placardable quantities of HM?"),
                          0, 68, 330, 60);
    edPermit = Captioned(r, QStringLiteral("Is an HM Permit required?"), 400, 68, 170, 60);

    ReportBand& s = Report->summaryBand();
    // The summary labels have no callback of their own; fillDetail sets them while the detail band
    // prints, which comes before the summary.
    s.setHeight(120);
    Label(s, QStringLiteral("Person(s) Interviewed"), 0, 4, 300, 16, 9, true);
    Label(s, QStringLiteral("Name:"), 0, 22, 300, 14, 8, true);
    Label(s, QStringLiteral("Title:"), 380, 22, 300, 14, 8, true);
    edPerson1 = Label(s, QString(), 0, 38, 370);
    edTitle1 = Label(s, QString(), 380, 38, 380);
    edPerson2 = Label(s, QString(), 0, 54, 370);
    edTitle2 = Label(s, QString(), 380, 54, 380);
    // Contact notices of older layouts; never printed.
    rgContactNotices = s.add<ReportRegion>();
    rgContactNotices->setGeometry(0, 74, 768, 40);
    Memo(*rgContactNotices, 0, 0, 768)
        ->setCaption(QStringLiteral("Contact the field office with questions about this review."));

    // The layout is made once, and the values are read again whenever the band is about to print.
    d.setBeforePrint([this] { fillDetail(); });
}

// Places the address sub-report and the callback that fills its band for one address row at a
// time. Its query leaves out address type 7 and, through the inner join, addresses whose type is
// missing from ADDRESS_TYPES.
void TrptPartA::buildAddresses(double top) {
    ReportBand& d = Report->detailBand();
    // Country names missing from ISO_COUNTRIES still print (with their code).
    MakeSubReport(qyAddresses, d, this,
                  QStringLiteral("select a.*, t.TYPE_DESCRIPTION, c.COUNTRY_NAME "
                                 "from ADDRESSES a "
                                 "join ADDRESS_TYPES t on a.KEY_ADDRESS_TYPE = t.KEY_ADDRESS_TYPE "
                                 "left join ISO_COUNTRIES c on c.ISO_CODE_ALPHA2 = a.COUNTRY "
                                 "where a.REVKEY = :REVKEY and a.KEY_ADDRESS_TYPE <> 7 "
                                 "order by a.KEY_ADDRESS_TYPE, a.KEY_ADDRESS"),
                  top, 20);
    ReportBand& b = qyAddresses.element->report().detailBand();
    b.setHeight(64);
    auto* heading = Label(b, QString(), 0, 2, 400, 14, 8, true);
    auto* street = Label(b, QString(), 10, 18, 500);
    auto* city = Label(b, QString(), 10, 34, 600);
    // Contact and cargo tank lines are regions so that an address can hide them as a block. They
    // run from 50 to 96 and from 98 to 114, inside the final band height of 116.
    auto* contact = b.add<ReportRegion>();
    contact->setGeometry(0, 50, 768, 46);
    auto* name = Captioned(*contact, QStringLiteral("Contact Name:"), 10, 0, 100, 300);
    auto* phones = Captioned(*contact, QStringLiteral("Phone numbers:  (1)"), 10, 16, 130, 400);
    auto* email = Captioned(*contact, QStringLiteral("E-Mail Address:"), 420, 0, 100, 240);
    auto* line = contact->add<ReportLine>();
    line->setGeometry(0, 34, 768, 4);
    auto* ct = b.add<ReportRegion>();
    ct->setGeometry(0, 98, 768, 16);
    auto* ctNum = Captioned(*ct, QStringLiteral("CT #:"), 10, 0, 50, 150);
    auto* ctDate = Captioned(*ct, QStringLiteral("Effective Date:"), 260, 0, 100, 150);
    b.setHeight(116);
    // The label pointers are locals and the callback runs after this function has returned, so
    // they are captured by value; capturing them by reference would leave them dangling.
    b.setBeforePrint([=, this] {
        const QVariantMap a = ReviewParts::RowOf(*qyAddresses.query);
        // A type that is null or not a number becomes 0, which hides both regions.
        const int type = a.value(QStringLiteral("KEY_ADDRESS_TYPE")).toInt();
        heading->setCaption(text(a, "TYPE_DESCRIPTION") + QStringLiteral(" Address:"));
        street->setCaption(text(a, "STREET"));
        city->setCaption(PartTexts::AddressCityLine(a));
        // Types 1, 3 and 5 show the contact block; the labels inside it are filled in either case.
        contact->setVisible(PartTexts::ShowsAddressContact(type));
        name->setCaption(text(a, "CONTACT_NAME"));
        // The caption already ends in "(1)", so the value carries on from the main number with
        // "(2)" and the fax. The markers print even when a number is empty.
        phones->setCaption(text(a, "PHONE_MAIN") + QStringLiteral("   (2) ") +
                           text(a, "PHONE_TOLLFREE") + QStringLiteral("   Fax ") + text(a, "FAX"));
        email->setCaption(text(a, "EMAIL"));
        ct->setVisible(type == 3);
        // The cargo tank number and date come from the main review row, not from the address row,
        // which does not select them.
        const QVariantMap review = CurrentRow();
        ctNum->setCaption(text(review, "CT_NUM"));
        ctDate->setCaption(date(review.value(QStringLiteral("CT_DATE"))));
    });
}

// Makes four sub-reports of the same shape from a table, differing in query, heading and in how a
// row fills up to four columns. MakeSubReport has to come first in the loop, since it provides the
// element and the query used after it.
void TrptPartA::buildLists(double top) {
    ReportBand& d = Report->detailBand();
    // Four lists one below the other; each is a sub-report with a heading.
    struct ListDef {
        // Points at a member of the report, so the sub-report outlives this local table.
        PartLayout::SubReport* sub;
        QString sql, heading;
    };
    // The order matters twice: it sets the position on the page, and the index selects the case in
    // the callback's switch. Moving or inserting an entry means renumbering the cases.
    const QList<ListDef> defs = {
        {&qyPtaClass,
         QStringLiteral("select * from PTACLASS p join CLASS_TYPES t on p.CLASSCODE = "
                        "t.KEYCLASSTYPE where p.REVKEY = :REVKEY order by p.CLASSCODE"),
         QStringLiteral("Carrier Classification")},
        {&qyPtACargo,
         QStringLiteral("select * from PTACARGO p join CARGO_TYPES t on p.CARGOCODE = "
                        "t.KEYCARGOTYPE where p.REVKEY = :REVKEY order by p.CARGOCODE"),
         QStringLiteral("Cargo Classification")},
        {&qyPtaHM,
         QStringLiteral("select * from PTAHM p join HMREF h on p.HMCODE = h.CODE "
                        "where p.REVKEY = :REVKEY order by p.HMCODE"),
         QStringLiteral("Hazardous Materials")},
        {&qyVehicleData,
         QStringLiteral("select d.*, t.DESCRIPTION from VEHICLE_DATA d join VEHICLE_TYPES t on "
                        "d.KEY_VEHICLE_TYPE = t.KEY_VEHICLE_TYPE where d.REVKEY = :REVKEY "
                        "order by d.KEY_VEHICLE_TYPE"),
         QStringLiteral("Equipment")},
    };
    for (int i = 0; i < defs.size(); ++i) {
        PartLayout::SubReport& sub = *defs[i].sub;
        // With top 244 the lists land at 244, 264, 284 and 304.
        MakeSubReport(sub, d, this, defs[i].sql, top + i * 20, 16);
        ::Report& r = sub.element->report();
        ReportBand& title = r.titleBand();
        title.setHeight(22);
        Label(title, defs[i].heading, 0, 4, 400, 16, 9, true);
        ReportBand& b = r.detailBand();
        b.setHeight(15);
        // The four columns are made for all the lists, and a list fills those it needs. Columns
        // two to four share their left edges 400, 520 and 640 with the title captions below.
        auto* c1 = Label(b, QString(), 10, 0, 380);
        auto* c2 = Label(b, QString(), 400, 0, 110);
        auto* c3 = Label(b, QString(), 520, 0, 110);
        auto* c4 = Label(b, QString(), 640, 0, 110);
        // A copy of the pointer, so that the callback does not depend on the loop's reference.
        // OpenSubReport reopens this same query, which keeps the pointer usable.
        Query* q = sub.query;
        // The list is recognized by the address of its member, so these headings do not depend on
        // the order in defs. The two lists without a branch show a heading but no column captions.
        if (&sub == &qyVehicleData) {
            Label(title, QStringLiteral("Owned"), 400, 4, 110, 16, 8, true);
            Label(title, QStringLiteral("Term Leased"), 520, 4, 110, 16, 8, true);
            Label(title, QStringLiteral("Trip Leased"), 640, 4, 110, 16, 8, true);
        } else if (&sub == &qyPtaHM) {
            Label(title, QStringLiteral("Carried/Shipped"), 400, 4, 110, 16, 8, true);
            Label(title, QStringLiteral("Bulk"), 520, 4, 110, 16, 8, true);
        }
        // Keeps this list's index for the callback, which runs after the loop has finished.
        const int kind = i;
        // The pointers and kind are copied, while the cargo query is reached through this at print
        // time. That lets the classification list, built before the cargo list, refer to it.
        b.setBeforePrint([=, this] {
            const QVariantMap row = ReviewParts::RowOf(*q);
            // "Other" of a cargo, material or vehicle reads the cargo list's other text.
            const QString cargoOther = ReviewParts::RowOf(*qyPtACargo.query)
                                           .value(QStringLiteral("CARGOOTHER"))
                                           .toString();
            switch (kind) {
                case 0:
                    // A classification carries its own other text in CLASSOTHER; the remaining
                    // lists use cargoOther.
                    c1->setCaption(PartTexts::WithOther(text(row, "CLASSDESCRIPTION"),
                                                        text(row, "CLASSOTHER")));
                    break;
                case 1:
                    c1->setCaption(PartTexts::WithOther(text(row, "CARGODESCRIPTION"), cargoOther));
                    break;
                case 2:
                    c1->setCaption(PartTexts::WithOther(text(row, "TEXT"), cargoOther));
                    c2->setCaption(PartTexts::HmCarrShip(text(row, "HMCARRSHIP")));
                    c3->setCaption(PartTexts::HmPackage(text(row, "HMPACKAGE")));
                    break;
                default:
                    c1->setCaption(PartTexts::WithOther(text(row, "DESCRIPTION"), cargoOther));
                    c2->setCaption(PartTexts::HmCarrShip(text(row, "OWNED")));
                    c3->setCaption(PartTexts::HmPackage(text(row, "TERM_LEASED")));
                    c4->setCaption(text(row, "TRIP_LEASED"));
                    break;
            }
        });
    }
}

// Opens everything the callbacks read. The main query is closed before its text changes, and it is
// opened and set on its first row before the sub-reports are opened.
void TrptPartA::PrepareData() {
    qyReport->close();
    // The left outer join keeps a review without a CTFR row; CT_NUM and CT_DATE are then null and
    // print blank.
    qyReport->setSql(
        QStringLiteral("select r.*, c.CT_NUM, c.CT_DATE from REVIEW r left outer "
                       "join CTFR c on r.REVKEY = c.REVKEY\nwhere r.REVKEY = :REVKEY"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
    qyReport->open();
    qyReport->first();
    // The sub-reports are bound to RevKey directly and not to a column of the main row. A new
    // SubReport member must be added to this list, or its query is not opened here.
    for (PartLayout::SubReport* sub :
         {&qyAddresses, &qyPtaClass, &qyPtACargo, &qyPtaHM, &qyVehicleData})
        OpenSubReport(*sub, RevKey);
}

// Sets the headings after the base call, then the two equipment totals. Those come from the main
// row, so PrepareData must have opened the query before this runs.
void TrptPartA::ApplyOutput() {
    TbaseReport::ApplyOutput();
    setHeaderItems(THeaderItems::all());
    ReportTitle->setCaption(QStringLiteral("Part A"));
    ReportSubTitle->setCaption(QString());
    const QVariantMap r = CurrentRow();
    edPowerUnits->setCaption(text(r, "POWER_UNITS_US"));
    edPercentUS->setCaption(text(r, "PERCENT_POWER_UNITS_US"));
}

// The top line is set in both branches, so switching from the public edition back to the agency's
// removes the notice. The logo is only cleared here, not loaded again.
void TrptPartA::LoadSettings() {
    TbaseReport::LoadSettings();
    // The public edition's top line; the agency's Part A keeps its logo.
    if (PublicEdition()) {
        lbNotGovernment->setCaption(QStringLiteral("NOT A GOVERNMENT DOCUMENT"));
        NVRLogo->clear();
    } else {
        lbNotGovernment->setCaption(QString());
    }
}

// The notices are hidden after the base call, right before printing. The summary band keeps its
// height of 120, so their space stays blank.
void TrptPartA::ReportBeforePrint() {
    TbaseReport::ReportBeforePrint();
    rgContactNotices->setVisible(false);
    Report->summaryBand().setHeight(120);
}

// Copies the current review row into the labels made by buildMain. Labels are overwritten even
// when a value is missing, so nothing of an earlier row remains.
void TrptPartA::fillDetail() {
    const QVariantMap r = CurrentRow();
    const QString type = text(r, "REVTYPE");
    // Review type "A" together with second type "P" is the case that has a tracking number. It
    // blanks the US NVR number and its caption and shows the tracking line; other reviews do the
    // reverse.
    const bool application =
        type == QLatin1String("A") && text(r, "REVTYPE2") == QLatin1String("P");
    const QString opType = text(r, "OPTYPE");
    lbNvr->setCaption(application ? QString() : QStringLiteral("US NVR #"));
    // The operation type is appended to the number unless it is "N": 123456 with "C" prints
    // "123456C", with "N" just "123456".
    edNvr->setCaption(application ? QString()
                                  : text(r, "FED_NUM") +
                                        (opType == QLatin1String("N") ? QString() : opType));
    edLegal->setCaption(text(r, "NAME_"));
    edDba->setCaption(text(r, "NAME_DBA"));
    edIcc->setCaption(text(r, "ICC"));
    // Title and number come as a pair chosen by country, and both are empty when no number
    // applies, so no caption is left without a value.
    const PartTexts::StateNumberText st = PartTexts::StateNumber(r);
    lbState->setCaption(st.title);
    edState->setCaption(st.number);
    edTaxId->setCaption(PartTexts::TaxId(text(r, "TAXID"), text(r, "TAXTYPE")));
    // The description is looked up in the database by RevKey, not taken from the row read above.
    edReviewType->setCaption(GetReviewTypeDescription(dmRavloFrm->dbRavloData(), RevKey));
    lbTracking->setVisible(application);
    edTracking->setVisible(application);
    edTracking->setCaption(text(r, "APPL_NUM"));
    // Needs the review type as well as the place, since an audit words the same place differently.
    edScope->setCaption(PartTexts::Scope(text(r, "PLACE"), type));
    const PartTexts::OperationTexts ops = PartTexts::Operations(r);
    // The order must match the grid positions given to edOps in buildMain.
    edOps[0]->setCaption(ops.carrierInter);
    edOps[1]->setCaption(ops.carrierIntra);
    edOps[2]->setCaption(ops.shipperInter);
    edOps[3]->setCaption(ops.shipperIntra);
    edOps[4]->setCaption(ops.cargoTank);
    edBusiness->setCaption(PartTexts::Business(text(r, "ORG")));
    // Null revenue prints blank, while a stored zero prints "$0.00". The fixed US locale gives
    // 1234567.5 as "$1,234,567.50" on any system.
    const QVariant revenue = r.value(QStringLiteral("REVENUE"));
    edRevenue->setCaption(revenue.isNull() ? QString()
                                           : QLocale(QLocale::English, QLocale::UnitedStates)
                                                 .toCurrencyString(revenue.toDouble(), "$", 2));
    edFyEnd->setCaption(date(r.value(QStringLiteral("FYEND"))));
    edLocation->setCaption(PartTexts::Location(text(r, "LOCATION")));
    edTerritory->setCaption(text(r, "TERR"));
    // The same test on REASON1 sets showFocusedNotice in PartTexts::PartBRating, so the two should
    // change together.
    lbFocused->setVisible(text(r, "REASON1") == QLatin1String("2"));
    // Hides the whole region for review types F, H and K; the labels inside are still filled
    // below.
    rgDrivers->setVisible(PartTexts::ShowsDriverBlock(type));
    edDrFLocal->setCaption(text(r, "DRFLOCL"));
    edDrSLocal->setCaption(text(r, "DRSLOCL"));
    edDrFOver->setCaption(text(r, "DRFOVER"));
    edDrSOver->setCaption(text(r, "DRSOVER"));
    // Passes the raw value because null and empty both have to become "0" here, unlike the driver
    // counts above, which stay blank.
    edDrvLeas->setCaption(PartTexts::DriversLeased(r.value(QStringLiteral("DRVLEAS"))));
    edDrTotal->setCaption(text(r, "DR_TOTAL"));
    edCdl->setCaption(text(r, "CDL"));
    edPlacard->setCaption(PartTexts::Placard(text(r, "PLACARD")));
    edPermit->setCaption(PartTexts::PermitRequired(text(r, "PERMIT_REQUIRED")));
    // These four belong to the summary band and are filled here because the same review row holds
    // them.
    edPerson1->setCaption(text(r, "PERSON1"));
    edTitle1->setCaption(text(r, "TITLE1"));
    edPerson2->setCaption(text(r, "PERSON2"));
    edTitle2->setCaption(text(r, "TITLE2"));
}
