/*
 * Turns the text and records of a carrier profile into values ready for storing, without touching
 * a database. Two paths run through it: the header path searches the raw text and grades the file
 * for the listing, while the import path describes the file's sections to the XML provider and
 * then maps each section's elements to table columns. The two halves of the import path meet by
 * element name, so a name in a table mapping has to exist in the column list of its section. The
 * only state is a few constant tables built on first use, so the functions can be called in any
 * order.
 */
#include "exchange/profile/ProfileRules.h"

#include <QHash>
#include <QRegularExpression>
#include <map>

#include "platform/db/DateText.h"
#include "platform/io/RavloError.h"

namespace profile {

// The extern declaration in the header gives this constant external linkage. A namespace-level
// const without it would be local to this file, and other users would fail to link.
const QString kRootElement = QStringLiteral("RPT_REG_CARRIER_PROFILE_XML");

namespace {

// Searches for the exact text of the tag, so the closing bracket keeps NVR_NUMBER from matching
// NVR_NUMBER_DISPLAY, and a tag with attributes is not found. The value comes back as written,
// with its spaces and entities; callers trim or decode where they need to.
QString headerValue(const QString& text, const QString& element) {
    const QString open = u'<' + element + u'>';
    const int start = text.indexOf(open);
    if (start < 0)
        return {};
    const int from = start + int(open.size());
    // Starting behind the opening tag ignores a closing tag that stands earlier in the text and
    // keeps the length passed to mid from going negative.
    const int end = text.indexOf(QStringLiteral("</") + element + u'>', from);
    return end < 0 ? QString() : text.mid(from, end - from);
}

QList<XtrColumn> cols(std::initializer_list<std::pair<const char*, int>> list) {
    QList<XtrColumn> out;
    for (const auto& [name, width] : list) out.append({QLatin1String(name), width});
    return out;
}

// "NAME1".."NAMEn" of one width.
void numbered(QList<XtrColumn>& out, const char* stem, int from, int to, int width) {
    // Both bounds are included and the columns go behind those already in the list: stem "CLASS"
    // from 1 to 12 appends CLASS1 to CLASS12.
    for (int n = from; n <= to; ++n) out.append({QLatin1String(stem) + QString::number(n), width});
}

// Fills what the sections have in common. Group columns are left alone here; the census section
// sets its own afterwards. The name comes from SectionName, so the enum and the transform share
// one spelling.
XtrTransform section(Section s, const char* group, const char* record, QList<XtrColumn> columns) {
    XtrTransform t;
    t.name = SectionName(s);
    t.groupElement = QLatin1String(group);
    t.recordElement = QLatin1String(record);
    t.columns = std::move(columns);
    return t;
}

using Pairs = QList<std::pair<QString, QString>>;

// Columns that take the element of the same name.
Pairs same(std::initializer_list<const char*> names) {
    Pairs out;
    for (const char* n : names) out.append({QLatin1String(n), QLatin1String(n)});
    return out;
}

// The table column comes first and the XML element second. Swapped, the mapping would still
// compile but name the wrong side. Lists from here and from same() are joined with +, which keeps
// their written order.
Pairs renamed(std::initializer_list<std::pair<const char*, const char*>> list) {
    Pairs out;
    for (const auto& [column, element] : list)
        out.append({QLatin1String(column), QLatin1String(element)});
    return out;
}

// Built once, on the first call, and constant from then on. That is what lets TableMap hand out
// references that stay valid while the program runs.
const std::map<QString, ProfileTableMap>& tableMaps() {
    static const std::map<QString, ProfileTableMap> maps = [] {
        std::map<QString, ProfileTableMap> m;
        // Both arguments travel as references, and the pair builds its key before its value, so
        // the name is copied out of t before t is moved. A second entry for the same table would
        // be dropped silently, since emplace keeps the first.
        auto add = [&m](ProfileTableMap t) { m.emplace(t.table, std::move(t)); };
        // Keys of this table start at 1000, so the first three rows get 1000, 1001 and 1002. CITY
        // and STATE take the suffixed elements because the unsuffixed names belong to the census
        // address.
        add({QStringLiteral("PROFILE_CRASHES"), QStringLiteral("KEY_CRASH"), 1000, Section::Crashes,
             same({"REPORT_NUMBER", "REPORT_DATE", "REPORT_TIME", "LOCATION"}) +
                 renamed({{"CITY", "CITY1"},
                          {"COUNTY", "COUNTY"},
                          {"STATE", "STATE1"},
                          {"FATALITIES", "FATALITIES1"},
                          {"INJURIES", "INJURIES1"}}) +
                 same({"HAZMAT_FLAG", "TOW_AWAY"})});
        // The three crash tables draw on the same section: one crash record holds the crash, its
        // driver and its vehicle side by side. REPORT_NUMBER is repeated in each of them and is
        // the value that ties their rows together.
        add({QStringLiteral("PROFILE_CRASHES_DRIVERS"), QStringLiteral("KEY_CRASH_DRIVER"), 1000,
             Section::Crashes,
             same({"REPORT_NUMBER", "REPORT_DATE", "DRIVER_LAST_NAME", "DRIVER_FIRST_NAME",
                   "DRIVER_MI", "DRIVER_BDAY", "DRIVER_LIC_STATE", "DRIVER_LIC_NUMBER"})});
        add({QStringLiteral("PROFILE_CRASHES_VEHICLES"), QStringLiteral("KEY_CRASH_VEHICLE"), 1,
             Section::Crashes,
             same({"REPORT_NUMBER", "CARRIER_NAME", "CARRIER_CITY", "CARRIER_STATE",
                   "VEH_LIC_STATE", "VEH_LIC_NUMBER"})});
        // The inspection section spells its report number REPORT_NUMBER1, while the crash section
        // uses REPORT_NUMBER. Mapping the column to the element of the same name would miss it.
        add({QStringLiteral("PROFILE_INSPECTIONS"), QStringLiteral("KEY_INSPECTION"), 1,
             Section::Inspections,
             renamed({{"REPORT_NUMBER", "REPORT_NUMBER1"}}) +
                 same({"INSP_LEVEL_CODE", "INSP_DATE", "INSP_TIME"}) +
                 renamed({{"COUNTY_NAME", "COUNTY_NAME1"},
                          {"REPORT_STATE", "REPORT_STATE"},
                          {"LOCATION", "LOCATION1"}}) +
                 same({"HM", "TOTAL_VIOL", "TOTAL_OOS"})});
        // Reads the same inspection records as PROFILE_INSPECTIONS but numbers its rows from
        // 10000, so the third row gets 10002. Only the first name, middle initial and report
        // number have a suffixed element here.
        add({QStringLiteral("PROFILE_INSPECTIONS_DRIVERS"), QStringLiteral("KEY_INSPECTION_DRIVER"),
             10000, Section::Inspections,
             renamed({{"REPORT_NUMBER", "REPORT_NUMBER1"},
                      {"DRIVER_LAST_NAME", "DRIVER_LAST_NAME"},
                      {"DRIVER_FIRST_NAME", "DRIVER_FIRST_NAME1"},
                      {"DRIVER_MI", "DRIVER_MI1"},
                      {"INSP_DATE", "INSP_DATE"},
                      {"DRIVER_DOB", "DRIVER_DOB"},
                      {"DRIVER_LICENSE_STATE", "DRIVER_LICENSE_STATE"},
                      {"DRIVER_LICENSE", "DRIVER_LICENSE"}})});
        // The census section has its own REVIEW_DATE, RATING_DATE and SAFETY_RATING. The suffixed
        // elements are those of the ratings section, one set for each past review.
        add({QStringLiteral("PROFILE_RATINGS"), QStringLiteral("KEY_RATING"), 1, Section::Ratings,
             renamed({{"REVIEW_DATE", "REVIEW_DATE1"},
                      {"REVIEW_TYPE", "REVIEW_TYPE"},
                      {"RATING_DATE", "RATING_DATE1"},
                      {"SAFETY_RATING", "SAFETY_RATING1"}}) +
                 same({"SAFETY_INSPECTOR_KEY", "REASON_NOT_RATED_CODE",
                       "REASON_NOT_RATED_CODE_DESC"})});
        add({QStringLiteral("PROFILE_ENFORCEMENTS"), QStringLiteral("KEY_ENFORCEMENT"), 1,
             Section::Enforcements,
             same({"CASE_NUMBER", "CLOSED_DATE", "ENF_CLOSE_DESC", "PAYMENT_RECEIVED",
                   "SETTLEMENT_AMOUNT", "SETTLEMENT_AGREEMENT", "CONSENT_ORDER", "FINAL_ORDER_AA",
                   "FINAL_ORDER_RD", "CRIMINAL_CONVICTION", "ENF_TOOLS_USED1", "ENF_TOOLS_USED2",
                   "ENF_TOOLS_USED3", "ENF_TOOLS_USED4", "ENF_TOOLS_USED5", "ENF_TOOLS_USED6"})});
        // LEGAL_NAME1 and DBA_NAME1 are the names given in the insurance record; the unsuffixed
        // elements are the census names of the carrier.
        add({QStringLiteral("PROFILE_INSURANCE"), QStringLiteral("KEY_INSURANCE"), 1,
             Section::Insurance,
             same({"DOCKET_NUMBER", "PREFIX"}) +
                 renamed({{"LEGAL_NAME", "LEGAL_NAME1"}, {"DBA_NAME", "DBA_NAME1"}}) +
                 same({"COMMON_STAT", "CONTRACT_STAT", "BROKER_STAT", "MIN_COV_AMOUNT", "BIPD_REQ",
                       "BIPD_OK", "CARGO_REQ", "CARGO_OK", "BOND_REQ", "BOND_OK"}) +
                 renamed({{"LIABILITY_INSURANCE", "CF_LIABILITY_INSURANCE"}})});
        return m;
    }();
    return maps;
}

// The comparison is exact and case-sensitive, so callers have to trim first.
bool isOneOf(const QString& value, std::initializer_list<const char*> list) {
    for (const char* v : list)
        if (value == QLatin1String(v))
            return true;
    return false;
}

}  // namespace

TProfileItems ParseProfileHeader(const QString& fileText) {
    // Text behind a NUL is cut off so that no tag can be found there. Without a NUL, indexOf gives
    // -1 and the whole text is used.
    const int nul = fileText.indexOf(QChar(0));
    const QString text = nul < 0 ? fileText : fileText.left(nul);
    TProfileItems items;
    // Only the ampersand entity is decoded, since the header is read without an XML parser. A name
    // such as "A &AMP; B" becomes "A & B"; other entities stay as written.
    items.CarrierName =
        headerValue(text, QStringLiteral("LEGAL_NAME"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
    items.CarrierNumber = headerValue(text, QStringLiteral("NVR_NUMBER"));
    const QDateTime run = parseDateText(headerValue(text, QStringLiteral("CF_RUN_DATE")).trimmed());
    // An unreadable date leaves RunDate invalid, which IsOutOfDate later counts as out of date.
    if (run.isValid())
        items.RunDate = run.date();
    const QString version = headerValue(text, QStringLiteral("CF_XML_VERSION")).trimmed();
    const int dot = version.indexOf(u'.');
    // "2.1" splits into major "2" and minor "1". Without a dot, which includes a missing version,
    // the whole text goes into the minor part and the major part stays empty; VersionTooOld then
    // reports too old because an empty text is no number.
    if (dot < 0) {
        items.MinorVersion = version;
    } else {
        items.MajorVersion = version.left(dot);
        items.MinorVersion = version.mid(dot + 1);
    }
    return items;
}

// The parts are compared as whole numbers, not as a decimal fraction: 2.10 has minor 10 and ranks
// above 2.9. So 1.9 and 2.0 are too old and 2.1 is accepted.
bool VersionTooOld(const QString& major, const QString& minor) {
    bool ok = false;
    const int m = major.trimmed().toInt(&ok);
    if (!ok || m < 2)
        return true;
    // From major 3 on the minor part is not looked at, so it may even be empty. Only major 2
    // reaches the minor test below.
    if (m > 2)
        return false;
    const int n = minor.trimmed().toInt(&ok);
    return !ok || n < 1;
}

// Day 14 still counts as current: a file run on 1 March is fine on 15 March and out of date on 16
// March. A run date after today gives a negative distance and passes.
bool IsOutOfDate(const QDate& runDate, const QDate& today) {
    return !runDate.isValid() || runDate.daysTo(today) > 14;
}

QChar ProfileStatus(const TProfileItems& items, const QDate& today, bool imported) {
    QChar status = u'N';
    if (VersionTooOld(items.MajorVersion, items.MinorVersion))
        status = u'V';
    if (IsOutOfDate(items.RunDate, today))
        status = u'O';
    if (imported)
        status = u'I';
    return status;
}

QString SectionName(Section s) {
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // section added without a name. The return below only serves values outside the enum.
    switch (s) {
        case Section::Census:
            return QStringLiteral("census");
        case Section::Crashes:
            return QStringLiteral("crashes");
        case Section::Inspections:
            return QStringLiteral("inspections");
        case Section::Ratings:
            return QStringLiteral("ratings");
        case Section::Enforcements:
            return QStringLiteral("enforcements");
        case Section::Insurance:
            return QStringLiteral("insurance");
    }
    return {};
}

// Covers PROFILE_COMPANIES and PROFILE_INSPECTIONS_VEHICLES too, which TableMap does not know, so
// a table can have a progress text without having a mapping there.
QString ImportStep(const QString& table) {
    static const QHash<QString, QString> steps{
        {QStringLiteral("PROFILE_COMPANIES"), QStringLiteral("Company")},
        {QStringLiteral("PROFILE_CRASHES"), QStringLiteral("Crash")},
        {QStringLiteral("PROFILE_CRASHES_DRIVERS"), QStringLiteral("Crash Driver")},
        {QStringLiteral("PROFILE_CRASHES_VEHICLES"), QStringLiteral("Crash Vehicle")},
        {QStringLiteral("PROFILE_INSPECTIONS"), QStringLiteral("Inspection")},
        {QStringLiteral("PROFILE_INSPECTIONS_DRIVERS"), QStringLiteral("Inspection Driver")},
        {QStringLiteral("PROFILE_INSPECTIONS_VEHICLES"), QStringLiteral("Inspection Vehicle")},
        {QStringLiteral("PROFILE_RATINGS"), QStringLiteral("Rating")},
        {QStringLiteral("PROFILE_ENFORCEMENTS"), QStringLiteral("Enforcement")},
        {QStringLiteral("PROFILE_INSURANCE"), QStringLiteral("Insurance")}};
    const auto it = steps.constFind(table);
    return it == steps.constEnd() ? QString()
                                  : QStringLiteral("Importing %1 data...").arg(it.value());
}

// OperationMarks looks up CARRIER_TYPE, both operation descriptions, HAZMAT_C1 and HAZMAT_S1 by
// these names, so a rename here has to be made there as well. NVR_NUMBER is absent because
// ProfileProvider declares it as a group column.
QList<XtrColumn> CensusColumns() {
    QList<XtrColumn> c = cols({{"NVR_NUMBER_DISPLAY", 16},
                               {"LEGAL_NAME", 120},
                               {"DBA_NAME", 120},
                               {"STREET", 50},
                               {"CITY", 30},
                               {"STATE", 2},
                               {"PHY_STATE_COUNTRY", 2},
                               {"ZIP_CODE", 10},
                               {"PHONE", 16},
                               {"COUNTY_NAME", 25},
                               {"STATUS_CODE", 8},
                               {"INACTIVE_DATE", 10},
                               {"CARRIER_TYPE", 50},
                               {"CARRIER_OPERATION_DESC", 50},
                               {"SHIPPER_OPERATION_DESC", 50},
                               {"DRIVERS", 12},
                               {"POWER_UNITS", 12},
                               {"SAFETY_RATING", 14},
                               {"RATING_DATE", 10},
                               {"REVIEW_DATE", 10},
                               {"MILEAGE_YEAR", 4},
                               {"CARRIER_REPORTED_MILEAGE", 16},
                               {"REVOCATION_RESCINDED_DATE", 10},
                               {"EIN", 10},
                               {"MAIL_STREET", 50},
                               {"MAIL_CITY", 25},
                               {"MAIL_STATE", 2},
                               {"MAIL_STATE_COUNTRY", 2},
                               {"MAIL_ZIP_CODE", 10},
                               {"TRUCK_UNITS", 10},
                               {"BUS_UNITS", 10},
                               {"REVOCATION_DATE", 10},
                               {"NEW_ENTRANT_CODE", 2},
                               {"NEW_ENTRANT_ENTRY_DATE", 10},
                               {"NEW_ENTRANT_EXIT_DATE", 10},
                               {"NEW_ENTRANT_CODE_DESC", 50}});
    // These calls add 21 columns: CLASS1 to CLASS12, then three each for cargo, carrier hazmat and
    // shipper hazmat.
    numbered(c, "CLASS", 1, 12, 50);
    numbered(c, "CARGO", 1, 3, 50);
    numbered(c, "HAZMAT_C", 1, 3, 50);
    numbered(c, "HAZMAT_S", 1, 3, 50);
    return c;
}

// Builds a new provider on each call, with one transform for each Section value, in the order of
// the enum. An element missing from these lists is not declared to the provider, so a new table
// mapping may need a column here first.
TXMLTransformProviderEx ProfileProvider() {
    TXMLTransformProviderEx p;
    p.RootElement = kRootElement;

    XtrTransform census =
        section(Section::Census, "G_NVR_NUMBER", "G_RPT_REG_CP_CENSUS_ID", CensusColumns());
    // The carrier number is declared on the group element G_NVR_NUMBER instead of the record
    // element. This is the only transform here that has group columns.
    census.groupColumns = cols({{"NVR_NUMBER", 12}});
    p.Transforms.append(census);

    // The list joins the columns of all three crash tables, since a record carries the crash,
    // driver and vehicle values together.
    p.Transforms.append(section(Section::Crashes, "G_RPT_REG_CP_CRASH", "G_RPT_REG_CP_CRASH_ID",
                                cols({{"REPORT_NUMBER", 12},
                                      {"REPORT_DATE", 10},
                                      {"REPORT_TIME", 5},
                                      {"LOCATION", 35},
                                      {"CITY1", 35},
                                      {"COUNTY", 30},
                                      {"STATE1", 2},
                                      {"FATALITIES1", 6},
                                      {"INJURIES1", 5},
                                      {"HAZMAT_FLAG", 3},
                                      {"TOW_AWAY", 3},
                                      {"DRIVER_LAST_NAME", 20},
                                      {"DRIVER_FIRST_NAME", 20},
                                      {"DRIVER_MI", 1},
                                      {"DRIVER_BDAY", 10},
                                      {"DRIVER_LIC_STATE", 2},
                                      {"DRIVER_LIC_NUMBER", 30},
                                      {"CARRIER_NAME", 120},
                                      {"CARRIER_CITY", 30},
                                      {"CARRIER_STATE", 2},
                                      {"VEH_LIC_STATE", 2},
                                      {"VEH_LIC_NUMBER", 6}})));

    // Holds the values that occur once in an inspection, including its driver and carrier. The
    // units follow in numbered groups below.
    QList<XtrColumn> insp = cols({{"REPORT_NUMBER1", 12},
                                  {"INSP_LEVEL_CODE", 1},
                                  {"INSP_DATE", 10},
                                  {"INSP_TIME", 5},
                                  {"COUNTY_NAME1", 25},
                                  {"REPORT_STATE", 2},
                                  {"LOCATION1", 30},
                                  {"HM", 3},
                                  {"TOTAL_VIOL", 10},
                                  {"TOTAL_OOS", 10},
                                  {"DRIVER_LAST_NAME", 20},
                                  {"DRIVER_FIRST_NAME1", 22},
                                  {"DRIVER_MI1", 1},
                                  {"DRIVER_DOB", 10},
                                  {"DRIVER_LICENSE_STATE", 2},
                                  {"DRIVER_LICENSE", 30},
                                  {"CARRIER_NAME1", 120},
                                  {"CARRIER_CITY1", 25},
                                  {"CARRIER_STATE1", 2}});
    // Six unit slots of four columns each add 24 columns to the 19 above. They are appended slot
    // by slot, and some widths depend on the slot, which is why numbered() does not fit here.
    for (int n = 1; n <= 6; ++n) {
        const QString s = QString::number(n);
        // The first slot's company number is 14 wide, the other five are 15. In the same way the
        // VIN is 46 wide except in slot 6, where it is 32.
        insp.append({QStringLiteral("COMPANY_NUMBER") + s, n == 1 ? 14 : 15});
        insp.append({QStringLiteral("UNIT_TYPE") + s, 15});
        insp.append({QStringLiteral("VEH_ST_LICENSE") + s, 15});
        insp.append({QStringLiteral("UNIT_VIN") + s, n == 6 ? 32 : 46});
    }
    p.Transforms.append(
        section(Section::Inspections, "G_RPT_REG_CP_INSP", "G_RPT_REG_CP_INSP_ID", insp));

    p.Transforms.append(section(Section::Ratings, "G_RPT_REG_CP_REVIEW", "G_RPT_REG_CP_REVIEW_ID",
                                cols({{"REVIEW_DATE1", 10},
                                      {"REVIEW_TYPE", 18},
                                      {"RATING_DATE1", 10},
                                      {"SAFETY_RATING1", 14},
                                      {"SAFETY_INSPECTOR_KEY", 6},
                                      {"REASON_NOT_RATED_CODE", 32},
                                      {"REASON_NOT_RATED_CODE_DESC", 60}})));

    QList<XtrColumn> enf = cols({{"CASE_NUMBER", 24},
                                 {"CLOSED_DATE", 10},
                                 {"ENF_CLOSE_DESC", 30},
                                 {"PAYMENT_RECEIVED", 10},
                                 {"SETTLEMENT_AMOUNT", 12},
                                 {"SETTLEMENT_AGREEMENT", 10},
                                 {"CONSENT_ORDER", 10},
                                 {"FINAL_ORDER_AA", 10},
                                 {"FINAL_ORDER_RD", 10},
                                 {"CRIMINAL_CONVICTION", 10},
                                 {"ENF_TOOLS_USED1", 30}});
    // Starts at 2 because ENF_TOOLS_USED1 is already in the list above with width 30, while the
    // remaining five take 32.
    numbered(enf, "ENF_TOOLS_USED", 2, 6, 32);
    p.Transforms.append(
        section(Section::Enforcements, "G_RPT_REG_CP_ENF", "G_RPT_REG_CP_ENF_ID", enf));

    p.Transforms.append(section(Section::Insurance, "G_RPT_REG_CP_VARNEL", "G_RPT_REG_CP_VARNEL_ID",
                                cols({{"PREFIX", 2},
                                      {"DOCKET_NUMBER", 13},
                                      {"LEGAL_NAME1", 120},
                                      {"DBA_NAME1", 120},
                                      {"COMMON_STAT", 16},
                                      {"CONTRACT_STAT", 16},
                                      {"BROKER_STAT", 16},
                                      {"MIN_COV_AMOUNT", 10},
                                      {"BIPD_REQ", 12},
                                      {"BIPD_OK", 8},
                                      {"CARGO_REQ", 12},
                                      {"CARGO_OK", 8},
                                      {"BOND_REQ", 12},
                                      {"BOND_OK", 8},
                                      {"CF_LIABILITY_INSURANCE", 24}})));
    return p;
}

// Throws for an unknown name instead of returning an empty mapping, so a misspelt table stops the
// import at once. PROFILE_COMPANIES and PROFILE_INSPECTIONS_VEHICLES throw as well, because their
// rows are not built from a mapping of this kind.
const ProfileTableMap& TableMap(const QString& table) {
    const auto& maps = tableMaps();
    const auto it = maps.find(table);
    if (it == maps.end())
        throw RavloError(QStringLiteral("No profile mapping for table %1.").arg(table));
    return it->second;
}

// Serves as the single statement of the slot layout, which InspectionVehicleRows also works from.
// The column list and each slot's element list are parallel: the entry at an index in one belongs
// to the same index in the other.
const InspectionVehicleMap& InspectionVehicleSlots() {
    static const InspectionVehicleMap map = [] {
        InspectionVehicleMap m;
        m.columns = QStringList{QStringLiteral("REPORT_NUMBER"),  QStringLiteral("CARRIER_NAME"),
                                QStringLiteral("CARRIER_CITY"),   QStringLiteral("CARRIER_STATE"),
                                QStringLiteral("COMPANY_NUMBER"), QStringLiteral("UNIT_TYPE"),
                                QStringLiteral("VEH_ST_LICENSE"), QStringLiteral("UNIT_VIN")};
        // Counted from zero in the column list above: COMPANY_NUMBER is at 4 and UNIT_TYPE at 5.
        // Inserting or moving a column ahead of them means changing both numbers.
        m.companyColumn = 4;
        m.unitTypeColumn = 5;
        for (int n = 1; n <= 6; ++n) {
            const QString s = QString::number(n);
            // The first four elements are the same for each slot, so every vehicle row repeats the
            // report number and the carrier. Only the last four carry the slot number, as in
            // UNIT_VIN3.
            m.slotElements.append(
                {QStringLiteral("REPORT_NUMBER1"), QStringLiteral("CARRIER_NAME1"),
                 QStringLiteral("CARRIER_CITY1"), QStringLiteral("CARRIER_STATE1"),
                 QStringLiteral("COMPANY_NUMBER") + s, QStringLiteral("UNIT_TYPE") + s,
                 QStringLiteral("VEH_ST_LICENSE") + s, QStringLiteral("UNIT_VIN") + s});
        }
        return m;
    }();
    return map;
}

// An inspection that names no unit still gives one row, from slot 1, and six filled slots give
// six.
QList<QList<std::pair<QString, QString>>> InspectionVehicleRows(const XtrRecord& inspection) {
    const InspectionVehicleMap& map = InspectionVehicleSlots();
    QList<QList<std::pair<QString, QString>>> rows;
    for (qsizetype n = 0; n < map.slotElements.size(); ++n) {
        const QStringList& elements = map.slotElements[n];
        // A later slot is dropped only when both deciding elements are empty; a slot with just a
        // licence or a VIN does not count. The loop goes on after a gap, so with slot 2 empty and
        // slot 3 filled the result has the rows of slots 1 and 3.
        if (n > 0 && inspection.value(elements[map.companyColumn]).isEmpty() &&
            inspection.value(elements[map.unitTypeColumn]).isEmpty())
            continue;
        QList<std::pair<QString, QString>> row;
        for (qsizetype c = 0; c < map.columns.size(); ++c)
            row.append({map.columns[c], inspection.value(elements[c])});
        rows.append(row);
    }
    return rows;
}

// The country is trimmed for the test only and the state comes back unchanged. "US" with "TX"
// gives "TX", while a lower-case "us" or an empty country gives an empty state.
QString StateForCountry(const QString& country, const QString& state) {
    return isOneOf(country.trimmed(), {"US", "CA", "MX", "AU"}) ? state : QString();
}

QString PhoneMain(const QString& phone) {
    // Needs exactly three digits in brackets at the start and at least one character after them.
    // "(555) 123-4567" gives "555-123-4567" because the spaces after the bracket are not captured,
    // while "(555)" alone does not match and is returned trimmed.
    static const QRegularExpression parenthesised(QStringLiteral(R"(^\((\d{3})\)\s*(.+)$)"));
    const auto m = parenthesised.match(phone.trimmed());
    if (!m.hasMatch())
        return phone.trimmed();
    return m.captured(1) + u'-' + m.captured(2);
}

// Compares the whole text exactly, so "PQ" with a space around it or in lower case is passed
// through.
QString ModernState(const QString& state) {
    return state == u"PQ" ? QStringLiteral("QC") : state;
}

// All seven marks are in the result, set or not, so a caller can also clear the ones that no
// longer apply.
QHash<QString, bool> OperationMarks(const XtrRecord& c) {
    const QString type = c.value(QStringLiteral("CARRIER_TYPE"));
    const QString carrierOp = c.value(QStringLiteral("CARRIER_OPERATION_DESC"));
    const QString shipperOp = c.value(QStringLiteral("SHIPPER_OPERATION_DESC"));
    // A substring test, because the type text may name more than one role; a text with both
    // CARRIER and CARGO in it sets marks of both kinds.
    const bool carrier = type.contains(QLatin1String("CARRIER"));
    // The first of the three numbered elements decides whether the carrier has hazmat; the same
    // goes for the shipper on the next line.
    const bool hazmatC = !c.value(QStringLiteral("HAZMAT_C1")).isEmpty();
    const bool hazmatS = !c.value(QStringLiteral("HAZMAT_S1")).isEmpty();
    // The operation text has to match in full, so an empty or different description leaves inter
    // and intra both false and no CAROPER mark is set.
    const bool inter = carrierOp == u"INTERSTATE";
    const bool intra = carrierOp == u"INTRASTATE";
    // For type "CARRIER", operation "INTERSTATE" and a filled HAZMAT_C1, CAROPER1 and CAROPER4 are
    // set. The same carrier as "INTRASTATE" gets CAROPER2 and CAROPER3, and without hazmat just
    // CAROPER3. The shipper marks ignore the type and need HAZMAT_S1, so a shipper without hazmat
    // gets neither.
    return {{QStringLiteral("CAROPER1"), carrier && inter},
            {QStringLiteral("CAROPER2"), carrier && intra && hazmatC},
            {QStringLiteral("CAROPER3"), carrier && intra},
            {QStringLiteral("CAROPER4"), carrier && inter && hazmatC},
            {QStringLiteral("CTOPER1"), type.contains(QLatin1String("CARGO"))},
            {QStringLiteral("SHPOPER1"), shipperOp == u"INTERSTATE" && hazmatS},
            {QStringLiteral("SHPOPER2"), shipperOp == u"INTRASTATE" && hazmatS}};
}

}  // namespace profile
