/*
 * Tests the Part A checks in memory, on one record altered case by case, and through the
 * validation module, on two reviews in the session's database. passingInput builds a record
 * without findings, apply changes named parts of it, and CheckPartA returns the findings, which
 * are compared by text, count, severity and control. Since the unchanged record is silent, a
 * finding can be put down to the change made. The database tests register the Part A check before
 * they validate, then look at the messages and at the status stored in REVIEW. The last test
 * resolves the control names to widgets of the form.
 */
#include <QTest>

#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "review/parta/PartAChecks.h"
#include "review/parta/TfrmRevPartA.h"
#include "review/parta/TfrmReviewAddresses.h"
#include "review/validation/TdmValidateReviews.h"

using namespace partachecks;

namespace {
const QString kPasses = QStringLiteral("S44YBOZZ000AA");
const QString kFails = QStringLiteral("S44YBPZZ000AA");

// A compliance review that passes every check without a finding (the
// in-memory twin of the fixture's passing review).
Input passingInput() {
    Input in;
    in.type = "C";
    // The numbers depend on each other: 10 + 15 + 0 + 0 + 0 drivers make DR_TOTAL 25, which equals
    // CDL, POWER_UNITS_US and pu below. Changing one of them alone can set off a comparison, so
    // many rows change two or three together.
    const QList<QPair<const char*, QVariant>> columns = {{"NAME_", "GOOD ROADS CARRIERS INC"},
                                                         {"FED_NUM", "3125001"},
                                                         {"COUNTRY", "US"},
                                                         {"CAROPER1", "X"},
                                                         {"CAROPER4", "X"},
                                                         {"TAXTYPE", "E"},
                                                         {"TAXID", "123456789"},
                                                         {"ICC", "123456"},
                                                         {"PLACARD", "Y"},
                                                         {"UNFIT_PLAC", "1"},
                                                         {"MILETOT", 1000000},
                                                         {"DRFLOCL", 10},
                                                         {"DRFOVER", 15},
                                                         {"DRSLOCL", 0},
                                                         {"DRSOVER", 0},
                                                         {"DRVLEAS", 0},
                                                         {"DR_TOTAL", 25},
                                                         {"CDL", 25},
                                                         {"POWER_UNITS_US", 25},
                                                         {"PERCENT_POWER_UNITS_US", 100},
                                                         {"INSP_SITE", 3},
                                                         {"OOS_SITE", 1},
                                                         {"INSP_ZOLTA", 7},
                                                         {"OOS_ZOLTA", 2},
                                                         {"NOINSPECTION", "0"},
                                                         {"ACCIDENT", 1},
                                                         {"NOACCIDENT", "0"},
                                                         {"REVDATE", "2026-04-01"},
                                                         {"PERSON1", "JANE ROE"},
                                                         {"TITLE1", "OWNER"},
                                                         {"LOCATION", "A"}};
    for (const auto& c : columns) in.review.insert(QLatin1String(c.first), c.second);
    // Filled by position, so the order has to follow the members of Address. The key 25001 is
    // expected again in rows(), and the second value opens the texts of the address findings.
    in.addresses << Address{"25001",
                            "Principal Place of Business",
                            "25 MAIN ST",
                            "TOLEDO",
                            "US",
                            "Y",
                            "OH",
                            "43604",
                            "4195550125",
                            "",
                            ""};
    // A null second value means that the code has no text of its own.
    in.classes << qMakePair(QStringLiteral("01"), QVariant());
    in.cargo << qMakePair(QStringLiteral("GF"), QVariant());
    // Non-bulk and without a permit, so neither the missing tanks nor the permit question is
    // reported.
    in.carried << HmRow{"4", "N", "F"};
    in.pu = 25;
    in.totalUnits = 25;
    // The character rule is passed in as a callback, which keeps the record independent of a
    // database. Here "#" is the one refused character, and the message set through the third
    // parameter becomes the text of the finding.
    in.allowedChars = [](const QString& text, const QString&, QString& message) {
        if (!text.contains('#'))
            return true;
        message = QStringLiteral("# is not allowed");
        return false;
    };
    // Knows a single pair, so another state, or OH with another country, counts as foreign.
    in.stateOfCountry = [](const QString& state, const QString& country) {
        return state == "OH" && country == "US";
    };
    return in;
}

QList<QPair<QString, QVariant>> codeList(const QString& spec) {
    QList<QPair<QString, QVariant>> list;
    // With empty parts skipped, "cargo=" gives an empty list, which is how a row says that there
    // is no cargo at all.
    for (const QString& item : spec.split(',', Qt::SkipEmptyParts)) {
        // "ZZ:" is a code with a null text, "ZZ:FARM" one with a text.
        const QString code = item.section(':', 0, 0);
        // Takes everything after the first colon, so a text may contain colons. A bare "01" and
        // "21:" both end up with a null text.
        const QString text = item.section(':', 1);
        list << qMakePair(code, text.isEmpty() ? QVariant() : QVariant(text));
    }
    return list;
}

// Changes of the passing input, separated by ";": COLUMN=value (empty is
// null), type=, sub=, classes=, cargo=, carried=code/package/permit,...,
// shipped=, tanks=1, pu=, sp=, mp=, units=, ct=, addr.<field>=.
Input apply(const QString& changes) {
    // Each call starts from a new record, so cases cannot influence each other. Changes are
    // applied from left to right.
    Input in = passingInput();
    for (const QString& change : changes.split(';', Qt::SkipEmptyParts)) {
        const QString name = change.section('=', 0, 0);
        // Everything after the first "=", untrimmed: "NAME_= X" keeps the leading blank that its
        // case is about.
        const QString value = change.section('=', 1);
        // A name that this chain does not list is taken as a REVIEW column. Its number arrives as
        // a string there, whereas passingInput stores integers, so the checks have to read both.
        if (name == "type")
            in.type = value;
        else if (name == "sub")
            in.subType = value;
        else if (name == "classes")
            in.classes = codeList(value);
        else if (name == "cargo")
            in.cargo = codeList(value);
        else if (name == "carried") {
            // Replaces the list instead of adding to it: "carried=1/N/T" leaves one row and
            // "carried=" none.
            in.carried.clear();
            for (const QString& r : value.split(',', Qt::SkipEmptyParts))
                in.carried << HmRow{r.section('/', 0, 0), r.section('/', 1, 1),
                                    r.section('/', 2, 2)};
        } else if (name == "shipped")
            in.shipped = value.toInt();
        else if (name == "tanks")
            in.hmTanks = value == "1";
        else if (name == "pu")
            in.pu = value.toDouble();
        else if (name == "sp")
            in.sp = value.toDouble();
        else if (name == "mp")
            in.mp = value.toDouble();
        else if (name == "units")
            in.totalUnits = value.toDouble();
        else if (name == "ct")
            in.ctNumber = value;
        else if (name.startsWith("addr.")) {
            // Relies on passingInput having put one address in the list.
            Address& a = in.addresses.first();
            const QString field = name.mid(5);
            // The last branch takes every name that the others do not, so a further address field
            // needs its own branch before it.
            QString* target = field == "street"     ? &a.street
                              : field == "city"     ? &a.city
                              : field == "country"  ? &a.country
                              : field == "state"    ? &a.state
                              : field == "zip"      ? &a.zip
                              : field == "phone"    ? &a.phoneMain
                              : field == "tollfree" ? &a.tollFree
                                                    : &a.fax;
            *target = value;
        } else
            in.review.insert(name, value.isEmpty() ? QVariant() : QVariant(value));
    }
    return in;
}
}  // namespace

// The Part A checks: one case per row of the six groups, and the validation
// run on the fixture's two reviews.
class TestPartAChecks : public QObject {
    Q_OBJECT
private slots:
    void passingInputHasNoFinding();
    void rows_data();
    void rows();
    void warningsNeverFail();
    void passingReview();
    void failingReview();
    void controlsExist();
};

void TestPartAChecks::passingInputHasNoFinding() {
    const QList<Finding> findings = CheckPartA(passingInput());
    // Printed before the check below ends the test, so that a failing run tells which checks
    // fired.
    for (const Finding& f : findings) qWarning() << f.section << f.text;
    QVERIFY(findings.isEmpty());
}

void TestPartAChecks::rows_data() {
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("count");  // findings with the message; 0: none
    QTest::addColumn<int>("severity");
    QTest::addColumn<QString>("control");
    // Severities travel through the table as int; rows() casts the value of the finding to match.
    const int F = vsFatal, W = vsWarning;
    // Driver and vehicle checks 7 and 8 share this text, so a count of 1 also shows that they did
    // not both fire.
    const QString drivers = "Driver data and Vehicle data appear inconsistent, please verify";
    // Identification
    QTest::newRow("id 1 no name") << "NAME_="
                                  << "Legal Name missing" << 1 << F << "dbeName";
    QTest::newRow("id 2 leading blank")
        << "NAME_= X"
        << "Leading space in legal name is not allowed" << 1 << F << "dbeName";
    QTest::newRow("id 3 name characters") << "NAME_=A#B"
                                          << "# is not allowed" << 1 << F << "dbeName";
    QTest::newRow("id 4 DBA characters") << "NAME_DBA=A#B"
                                         << "# is not allowed" << 1 << F << "dbeDBAName";
    // This value breaks both DBA rules, but once the character finding has fired the leading blank
    // is not reported as well.
    QTest::newRow("id 5 after 4 fired")
        << "NAME_DBA= A#B"
        << "Leading space in DBA name is not allowed" << 0 << F << "";
    QTest::newRow("id 5 DBA leading blank")
        << "NAME_DBA= DBA"
        << "Leading space in DBA name is not allowed" << 1 << F << "dbeDBAName";
    // An empty control name means that the finding leads to no control.
    QTest::newRow("id 6 inactivation reason")
        << "type=I"
        << "Reason for Inactivation is missing" << 1 << F << "";
    QTest::newRow("id 7 H without shipper")
        << "type=H"
        << "Shipper Operation Type Required" << 1 << F << "cbxInterHMS";
    // TAXTYPE=N counts as having no tax ID, and so does an empty TAXTYPE in check 10. It is a
    // warning and does not fail the section.
    QTest::newRow("id 8 K without tax id") << "type=K;SHPOPER1=X;TAXTYPE=N"
                                           << "Company has no Tax ID" << 1 << W << "dbeTaxID";
    QTest::newRow("id 9 no carrier type")
        << "CAROPER1=;CAROPER4="
        << "Carrier Operation Type Required" << 1 << F << "cbxInterNHMC";
    QTest::newRow("id 9 skipped for H") << "type=H;SHPOPER1=X;CAROPER1=;CAROPER4="
                                        << "Carrier Operation Type Required" << 0 << F << "";
    QTest::newRow("id 10 no tax id") << "TAXTYPE="
                                     << "Company has no Tax ID" << 1 << W << "dbeTaxID";
    // Marks 1 and 4 each make the carrier interstate, so both are cleared to leave only the
    // intrastate mark 3.
    QTest::newRow("id 11 audit R intrastate")
        << "type=A;sub=R;COUNTRY=MX;CAROPER1=;CAROPER4=;CAROPER3=X"
        << "Operation type(s) must include Interstate Carrier" << 1 << F << "cbxInterNHMC";
    QTest::newRow("id 11 not for sub-type N")
        << "type=A;sub=N;CAROPER1=;CAROPER4=;CAROPER3=X"
        << "Operation type(s) must include Interstate Carrier" << 0 << F << "";
    QTest::newRow("id 12 cargo tank type")
        << "type=G;ct=123"
        << "Cargo Tank Operation Type Required" << 1 << F << "cbxInterNHMC";
    QTest::newRow("id 13 F without tax id") << "type=F;CTOPER1=X;ct=1;TAXTYPE=N"
                                            << "Company has no Tax ID" << 1 << W << "dbeTaxID";
    QTest::newRow("id 14 no country") << "COUNTRY="
                                      << "Country is missing" << 1 << F << "cboCountry";
    QTest::newRow("id 14 not for I") << "type=I;INACTREAS=2;COUNTRY="
                                     << "Country is missing" << 0 << F << "";
    QTest::newRow("id 15 new entrant in Mexico")
        << "type=A;sub=N;COUNTRY=MX"
        << "Country must be U.S. or Canada" << 1 << F << "cboCountry";
    // The opposite of check 15: sub-type N has to be in the U.S. or Canada, sub-type P must not
    // be. The other cases with sub-type P therefore set COUNTRY=MX, and from check 18 on APPL_NUM
    // as well.
    QTest::newRow("id 16 pre-authority in US")
        << "type=A;sub=P;APPL_NUM=1"
        << "Country cannot be U.S. or Canada" << 1 << F << "cboCountry";
    QTest::newRow("id 17 application number")
        << "type=A;sub=P;COUNTRY=MX"
        << "Application Tracking # required" << 1 << F << "dbeAppl";
    QTest::newRow("id 18 NVR for interstate") << "FED_NUM="
                                              << "NVR # is required" << 1 << F << "dbeVAD";
    // Sub-type P needs the number even when no carrier mark is set.
    QTest::newRow("id 18 NVR for pre-authority")
        << "type=A;sub=P;COUNTRY=MX;APPL_NUM=1;CAROPER1=;CAROPER4=;FED_NUM="
        << "NVR # is required" << 1 << F << "dbeVAD";
    // The character that is not a digit opens the message, so the expected text starts with the A
    // of 31A5.
    QTest::newRow("id 19 NVR digits") << "FED_NUM=31A5"
                                      << "A not allowed. in US NVR number" << 1 << F << "dbeVAD";
    // An intrastate carrier may give either number, so the finding needs both to be empty; the
    // next case fills ST_NUM alone and is silent.
    QTest::newRow("id 20 intrastate without numbers")
        << "CAROPER1=;CAROPER4=;CAROPER3=X;FED_NUM=;ST_NUM="
        << "US NVR or State # is required" << 1 << F << "dbeVAD";
    QTest::newRow("id 20 state number is enough")
        << "CAROPER1=;CAROPER4=;CAROPER3=X;FED_NUM=;ST_NUM=77"
        << "US NVR or State # is required" << 0 << F << "";
    // passingInput sets no CT number, so choosing the operation type is enough to miss it.
    QTest::newRow("id 21 CT number missing") << "type=G;CTOPER1=X"
                                             << "CT Number is missing" << 1 << F << "dbeCTNum";
    QTest::newRow("id 22 CT number text") << "type=G;CTOPER1=X;ct=12A"
                                          << "CT Number must be numeric" << 1 << F << "dbeCTNum";
    QTest::newRow("id 23 short tax id") << "TAXTYPE=S;TAXID=1234"
                                        << "Tax ID incomplete" << 1 << F << "dbeTaxID";
    QTest::newRow("id 24 no classification")
        << "classes="
        << "Carrier Classification missing" << 1 << F << "memClass";
    // The colon gives class 21 a null text, and this class requires one.
    QTest::newRow("id 25 other classification")
        << "classes=01,21:"
        << "Other Classification is missing" << 1 << F << "edClassOther";
    // The record has class 01, for which an empty number is reported. With class 02 alone a
    // malformed number is let through for a US carrier, but an empty one is reported when the
    // country is MX.
    QTest::newRow("id 26 MC number") << "ICC="
                                     << "MC/MX Number missing or invalid" << 1 << F << "dbeICC";
    QTest::newRow("id 26 Mexican carrier") << "classes=02;ICC=12A"
                                           << "MC/MX Number missing or invalid" << 0 << F << "";
    QTest::newRow("id 26 MX without for-hire")
        << "classes=02;COUNTRY=MX;ICC="
        << "MC/MX Number missing or invalid" << 1 << F << "dbeICC";
    // Sub-type P is exempt, although the country is MX here too.
    QTest::newRow("id 26 not for pre-authority")
        << "type=A;sub=P;COUNTRY=MX;APPL_NUM=1;ICC="
        << "MC/MX Number missing or invalid" << 0 << F << "";
    // Addresses
    const QString T = "Principal Place of Business";
    // T has to equal the address type in passingInput, as the finding puts it before its text. The
    // two character findings carry the text of the callback alone.
    QTest::newRow("addr 1 street")
        << "addr.street=" << T + " - Street is missing" << 1 << F << "dbeStreet";
    QTest::newRow("addr 2 street characters") << "addr.street=1#2"
                                              << "# is not allowed" << 1 << F << "dbeStreet";
    QTest::newRow("addr 3 city") << "addr.city=" << T + " - City is missing" << 1 << F << "dbeCity";
    QTest::newRow("addr 4 city characters") << "addr.city=#"
                                            << "# is not allowed" << 1 << F << "dbeCity";
    QTest::newRow("addr 5 country")
        << "addr.country=" << T + " - Country is missing" << 1 << F << "lcCountry";
    QTest::newRow("addr 6 state") << "addr.state=" << T + " - State is missing" << 1 << F
                                  << "cbState";
    // The state is filled in, but the callback does not know it for US; the message names both
    // values.
    QTest::newRow("addr 7 foreign state")
        << "addr.state=ZZ" << T + " - ZZ is not a state of US" << 1 << F << "cbState";
    // There is no blank before the hyphen in this text, unlike in its neighbours, and the
    // comparison is exact.
    QTest::newRow("addr 8 zip") << "addr.zip=" << T + "- Zip code is missing" << 1 << F
                                << "dbeZipCode";
    QTest::newRow("addr 9 bad zip")
        << "addr.zip=4360" << T + " - 4360 is not a valid zip code" << 1 << F << "dbeZipCode";
    QTest::newRow("addr 10 phone")
        << "addr.phone=555" << T + " - Phone number is invalid" << 1 << F << "dbePhone";
    // The passing record leaves the toll free and fax numbers empty without a finding, so these
    // two are checked only when filled.
    QTest::newRow("addr 11 toll free")
        << "addr.tollfree=555" << T + " - Toll free number is invalid" << 1 << F << "dbeTollFree";
    QTest::newRow("addr 12 fax") << "addr.fax=555" << T + " - Fax number is invalid" << 1 << F
                                 << "dbeFax";
    // Cargo and hazardous materials
    QTest::newRow("hm 1 placard blank") << "PLACARD= "
                                        << "Placard is missing" << 1 << F << "cbPlacard";
    QTest::newRow("hm 2 nothing carried") << "carried="
                                          << "No HM is carried" << 1 << F << "sgHM";
    // The passing record carries a non-bulk material, which does not go with HM tanks. The next
    // case is the reverse, bulk without tanks.
    QTest::newRow("hm 3 non-bulk with tanks")
        << "tanks=1"
        << "Non-bulk carrier has HM tanks" << 1 << W << "sgHM";
    QTest::newRow("hm 4 bulk without tanks")
        << "carried=5/A/F"
        << "HM bulk carrier has no HM tanks" << 1 << W << "gdVehicleData";
    // Code 1 is exempt from the tank warning. Its permit mark T raises the permit question, which
    // PERMIT_REQUIRED answers.
    QTest::newRow("hm 4 explosives need no tanks")
        << "carried=1/B/T;PERMIT_REQUIRED=T"
        << "HM bulk carrier has no HM tanks" << 0 << W << "";
    // The passing record has no PERMIT_REQUIRED, so a carried row with the permit mark T is enough
    // to leave the question open.
    QTest::newRow("hm 5 permit question")
        << "carried=1/N/T"
        << "Permit question not answered." << 1 << F << "rgPermit";
    // Mark 4 is the only HM carrier mark of the record, so clearing it makes this a non-HM
    // carrier.
    QTest::newRow("hm 6 non-HM carrier with tanks")
        << "CAROPER4=;tanks=1"
        << "Non HM carrier has HM tanks" << 1 << W << "sgHM";
    // Whether a shipper has to ship something depends on the review type. Type C asks for it with
    // the carrier marks left as they are, and shipped=1 answers it.
    QTest::newRow("hm 7 C shipper") << "SHPOPER1=X"
                                    << "No HM is shipped" << 1 << F << "sgHM";
    QTest::newRow("hm 7 C shipper ships") << "SHPOPER1=X;shipped=1"
                                          << "No HM is shipped" << 0 << F << "";
    // For type H the carrier marks matter: without mark 4 the finding fires, while with marks 2
    // and 4 both set it does not.
    QTest::newRow("hm 7 H shipper") << "type=H;CAROPER4=;SHPOPER1=X"
                                    << "No HM is shipped" << 1 << F << "sgHM";
    QTest::newRow("hm 7 H with both carrier roles") << "type=H;CAROPER2=X;SHPOPER1=X"
                                                    << "No HM is shipped" << 0 << F << "";
    QTest::newRow("hm 7 F never") << "type=F;CTOPER1=X;ct=1;SHPOPER2=X"
                                  << "No HM is shipped" << 0 << F << "";
    // For type N it is the other way round: without an HM carrier mark nothing is reported, and
    // with mark 4 of the passing record the finding fires.
    QTest::newRow("hm 7 N non-HM carrier") << "type=N;sub=S;CAROPER4=;SHPOPER1=X"
                                           << "No HM is shipped" << 0 << F << "";
    QTest::newRow("hm 7 N HM carrier") << "type=N;sub=S;SHPOPER2=X"
                                       << "No HM is shipped" << 1 << F << "sgHM";
    QTest::newRow("hm 8 no cargo") << "cargo="
                                   << "Cargo is missing" << 1 << F << "memCargo";
    // GF needs no text, but ZZ does, and the colon gives it a null one.
    QTest::newRow("hm 9 other cargo") << "cargo=GF,ZZ:"
                                      << "Other Cargo is missing" << 1 << F << "edCargoOther";
    // Passenger cargo makes the question necessary, and the record has no UNFIT_OVR15. A missing
    // answer is reported once; the next case shows that it is not also called invalid.
    QTest::newRow("hm 10 passenger answer")
        << "cargo=PS"
        << "Passenger question not anwsered." << 1 << F << "cbMoreThan15";
    QTest::newRow("hm 10 no second finding")
        << "cargo=PS"
        << "Invalid answer to Passenger question" << 0 << F << "";
    // A stored 2 is the intrastate answer, which does not fit the interstate marks 1 and 4 of the
    // record. A stored 1 does.
    QTest::newRow("hm 11 intrastate answer")
        << "cargo=PS;UNFIT_OVR15=2"
        << "Invalid answer to Passenger question" << 1 << F << "cbMoreThan15";
    QTest::newRow("hm 11 interstate answer fits")
        << "cargo=PS;UNFIT_OVR15=1"
        << "Invalid answer to Passenger question" << 0 << F << "";
    // The permit question is answered here, so what remains is a warning about the kind of review.
    QTest::newRow("hm 12 audit with permit")
        << "type=A;sub=N;carried=1/N/T;PERMIT_REQUIRED=T"
        << "Safety Audit should not be conducted on a permit-required motor carrier" << 1 << W
        << "rgPermit";
    // Drivers and vehicles
    QTest::newRow("dv 1 miles") << "MILETOT=0"
                                << "Total Fleet Miles is missing" << 1 << F << "dbeTotFleet";
    // Null mileage is accepted for sub-type P, while 0 is reported for the ordinary review above.
    QTest::newRow("dv 1 not for pre-authority") << "type=A;sub=P;COUNTRY=MX;APPL_NUM=1;MILETOT="
                                                << "Total Fleet Miles is missing" << 0 << F << "";
    QTest::newRow("dv 2 drivers") << "DR_TOTAL=0"
                                  << "Number of Drivers is missing" << 1 << F << "dbeDrfLocl";
    QTest::newRow("dv 2 skipped for H") << "type=H;SHPOPER1=X;shipped=1;DR_TOTAL=0"
                                        << "Number of Drivers is missing" << 0 << F << "";
    QTest::newRow("dv 3 CDL above total")
        << "CDL=30"
        << "CDL drivers exceed total drivers." << 1 << F << "dbeCDL";
    // sp covers all of pu, 5 of 5. The next case does the same with mp and gets another text.
    QTest::newRow("dv 4 small passenger")
        << "pu=5;sp=5"
        << "Usually don't rate company with 1-8 passenger vehicles." << 1 << W << "gdVehicleData";
    QTest::newRow("dv 5 mid passenger")
        << "pu=5;mp=5"
        << "Make sure Company has CMVs or change to non-ratable review." << 1 << W
        << "gdVehicleData";
    QTest::newRow("dv 6 no power") << "pu=0"
                                   << "Power Equipment is missing" << 1 << F << "gdVehicleData";
    // Cargo DT lifts the demand for power equipment, and in check 15 the demand for units used in
    // the US.
    QTest::newRow("dv 6 driveaway") << "pu=0;cargo=DT"
                                    << "Power Equipment is missing" << 0 << F << "";
    // Check 7 relates units to drivers: 10 / 21 is 48 percent, below the 50 percent that is still
    // accepted two cases on. POWER_UNITS_US follows pu down so that it does not exceed it.
    QTest::newRow("dv 7 too few units")
        << "DR_TOTAL=21;CDL=21;pu=10;POWER_UNITS_US=10" << drivers << 1 << W << "dbeDrfLocl";
    // 40 / 21 is 190 percent, above the 150 percent that is still accepted. The count of 1 shows
    // that check 8 adds nothing after check 7 has fired.
    QTest::newRow("dv 7 fires, 8 not asked")
        << "DR_TOTAL=21;CDL=21;pu=40" << drivers << 1 << W << "dbeDrfLocl";
    // 25 units for 50 drivers is exactly 50 percent and passes check 7. Check 8 turns the relation
    // round, 50 / 25 = 200 percent, and warns.
    QTest::newRow("dv 7 50% passes, 8 200% warns")
        << "DR_TOTAL=50;CDL=50" << drivers << 1 << W << "dbeDrfLocl";
    // 150 / 100 is exactly 150 percent, and the reverse, 100 / 150, is 67 percent; both pass.
    QTest::newRow("dv 7 150% passes, 8 67% passes")
        << "DR_TOTAL=100;CDL=100;pu=150" << drivers << 0 << W << "";
    // 15 / 30 passes check 7 at 50 percent. The reverse would be 200 percent, but with 15 units
    // check 8 does not apply.
    QTest::newRow("dv 8 not above 20 units")
        << "DR_TOTAL=30;CDL=30;pu=15;POWER_UNITS_US=15" << drivers << 0 << W << "";
    QTest::newRow("dv 9 no interstate drivers")
        << "DRFLOCL=0;DRFOVER=0"
        << "Interstate carrier has no interstate drivers" << 1 << W << "dbeDrfLocl";
    // The 10 and 15 interstate drivers of the record stay in place. DRSLOCL=1 adds an intrastate
    // one, so that check 11 has nothing to report.
    QTest::newRow("dv 10 intrastate with interstate drivers")
        << "CAROPER1=;CAROPER4=;CAROPER3=X;DRSLOCL=1"
        << "Intrastate only carrier should not have interstate drivers" << 1 << W << "dbeDrfLocl";
    // Mark 3 joins marks 1 and 4, so drivers of both kinds are expected, but both intrastate
    // counts are 0.
    QTest::newRow("dv 11 no intrastate drivers")
        << "CAROPER3=X"
        << "Intrastate carrier has no intrastate drivers" << 1 << W << "dbeDrslocl";
    QTest::newRow("dv 12 interstate with intrastate drivers")
        << "DRSLOCL=1;DRSOVER=1"
        << "Interstate only carrier should not have intrastate drivers" << 1 << W << "dbeDrslocl";
    // Fewer CDL drivers than drivers, 20 of 25, is only a warning; more than the total, as in
    // check 3, is fatal.
    QTest::newRow("dv 13 few CDL drivers")
        << "CDL=20"
        << "Number of CDL drivers is less than total drivers" << 1 << W << "dbeCDL";
    // Small passenger vehicles make up all power units, as in check 4, but for this audit that is
    // fatal instead of a warning.
    QTest::newRow("dv 14 audit of small passenger carrier")
        << "type=A;sub=N;pu=25;sp=25"
        << "Safety Audits are not done on small passenger carriers" << 1 << F << "gdVehicleData";
    QTest::newRow("dv 15 power units in US")
        << "POWER_UNITS_US="
        << "Power units used in US cannot be zero or blank." << 1 << F << "dbePowerUnit";
    QTest::newRow("dv 15 driveaway")
        << "POWER_UNITS_US=0;cargo=DT"
        << "Power units used in US cannot be zero or blank." << 0 << F << "";
    // 30 is compared with pu, which is 25.
    QTest::newRow("dv 16 more in US than owned")
        << "POWER_UNITS_US=30"
        << "Power Units in use cannot exceed total power units." << 1 << F << "dbePowerUnit";
    // One above the upper end; the passing record has 100, which is accepted.
    QTest::newRow("dv 17 percentage")
        << "PERCENT_POWER_UNITS_US=101"
        << "Power unit percentage must be between 0 and 100." << 1 << F << "dbePctPowerUnit";
    // Performance
    QTest::newRow("perf 1 no inspections")
        << "INSP_SITE=0;INSP_ZOLTA=0;OOS_SITE=0;OOS_ZOLTA=0"
        << "The vehicle inspection information is used in the rating" << 1 << W << "dbeOOSite";
    // The message takes two findings. The second one continues the sentence, has the severity
    // vsSpacer and names no control.
    QTest::newRow("perf 1 continuation")
        << "INSP_SITE=0;INSP_ZOLTA=0;OOS_SITE=0;OOS_ZOLTA=0"
        << "methodology.  There are no vehicle inspections listed." << 1 << int(vsSpacer) << "";
    QTest::newRow("perf 1 marked none")
        << "INSP_SITE=0;INSP_ZOLTA=0;OOS_SITE=0;OOS_ZOLTA=0;NOINSPECTION=1"
        << "The vehicle inspection information is used in the rating" << 0 << W << "";
    QTest::newRow("perf 2 no accidents")
        << "ACCIDENT=0"
        << "The total number of recordable accidents is used in the rating" << 1 << W
        << "dbeAccident";
    QTest::newRow("perf 2 continuation")
        << "ACCIDENT=0"
        << "methodology.  There are no recordable accidents listed." << 1 << int(vsSpacer) << "";
    QTest::newRow("perf 2 marked none")
        << "ACCIDENT=0;NOACCIDENT=1"
        << "The total number of recordable accidents is used in the rating" << 0 << W << "";
    // The one accident of the passing record remains. Sub-type P is used because check 1 of the
    // driver group does not ask it for mileage.
    QTest::newRow("perf 3 accidents without miles")
        << "type=A;sub=P;COUNTRY=MX;APPL_NUM=1;MILETOT=0"
        << "Cannot have accidents without mileage" << 1 << F << "dbeAccident";
    // 5 out of service against 3 inspected on site; the next case has 9 against 7 in the profile
    // counts.
    QTest::newRow("perf 4 site OOS")
        << "OOS_SITE=5"
        << "OOS vehicles must be <= # inspected" << 1 << F << "dbeOOSite";
    QTest::newRow("perf 5 profile OOS")
        << "OOS_ZOLTA=9"
        << "ZOLTA OOS vehicles must be <= ZOLTA # inspected" << 1 << F << "dbeOOSZOLTA";
    // The 3 inspected vehicles are compared with totalUnits, not with pu, which stays at 25.
    QTest::newRow("perf 6 more inspected than owned")
        << "units=2"
        << "Vehicles inspected on site must be <= total vehicles" << 1 << F << "dbeInspSite";
    // Misc
    QTest::newRow("misc 1 date") << "REVDATE="
                                 << "Date Signed is missing" << 1 << F << "dpRevDate";
    QTest::newRow("misc 1 not for I") << "type=I;INACTREAS=2;REVDATE="
                                      << "Date Signed is missing" << 0 << F << "";
    QTest::newRow("misc 2 person 1")
        << "PERSON1="
        << "Person #1 Interviewed is missing" << 1 << F << "dbePerson1";
    QTest::newRow("misc 3 title 1") << "TITLE1="
                                    << "Title of Person #1 is missing" << 1 << F << "dbeTitle1";
    // The second person is optional, as the passing record shows, but a title asks for a name and
    // a name for a title.
    QTest::newRow("misc 4 person 2")
        << "TITLE2=CLERK"
        << "Person #2 Interviewed is missing" << 1 << F << "dbePerson2";
    QTest::newRow("misc 5 title 2") << "PERSON2=SAM"
                                    << "Title of Person #2 is missing" << 1 << F << "dbeTitle2";
    // H is filled in but treated like an empty location, with the same text.
    QTest::newRow("misc 6 location")
        << "LOCATION=H"
        << "Location of Review/Audit is missing" << 1 << F << "cbxLocation";
    QTest::newRow("misc 6 no location")
        << "LOCATION="
        << "Location of Review/Audit is missing" << 1 << F << "cbxLocation";
    QTest::newRow("misc 7 US carrier abroad")
        << "LOCATION=B"
        << "Audit/Review on US carrier must be performed in the US." << 1 << F << "cbxLocation";
    // PR counts as the US for this rule, while MX in the next case does not.
    QTest::newRow("misc 7 territory")
        << "LOCATION=B;COUNTRY=PR"
        << "Audit/Review on US carrier must be performed in the US." << 1 << F << "cbxLocation";
    QTest::newRow("misc 7 Mexican carrier abroad")
        << "LOCATION=B;COUNTRY=MX"
        << "Audit/Review on US carrier must be performed in the US." << 0 << F << "";
    // Location F is accepted only where the new entrant audit follows, type A with sub-type N.
    QTest::newRow("misc 8 seminar")
        << "LOCATION=F"
        << "New Entrant Seminars are only for New Entrant Audits." << 1 << F << "cbxLocation";
    QTest::newRow("misc 8 new entrant")
        << "type=A;sub=N;LOCATION=F"
        << "New Entrant Seminars are only for New Entrant Audits." << 0 << F << "";
    // Location G is refused for the type C record and accepted for type N with sub-type Q.
    QTest::newRow("misc 9 off-site")
        << "LOCATION=G"
        << "KESTRIN Off-site location is only for KESTRIN2010 non-ratable reviews." << 1 << F
        << "cbxLocation";
    QTest::newRow("misc 9 non-ratable Q")
        << "type=N;sub=Q;LOCATION=G"
        << "KESTRIN Off-site location is only for KESTRIN2010 non-ratable reviews." << 0 << F << "";
}

void TestPartAChecks::rows() {
    QFETCH(QString, changes);
    QFETCH(QString, message);
    QFETCH(int, count);
    QFETCH(int, severity);
    QFETCH(QString, control);
    const QList<Finding> findings = CheckPartA(apply(changes));
    QList<Finding> matching;
    // Selects by the whole text, so other findings caused by the same change do not disturb a case
    // and need not be listed in its row.
    for (const Finding& f : findings)
        if (f.text == message)
            matching << f;
    // A wrong count ends the function at the next check, so the full list is printed before it.
    if (matching.size() != count)
        for (const Finding& f : findings) qWarning() << f.section << f.text;
    QCOMPARE(matching.size(), count);
    for (const Finding& f : matching) {
        QCOMPARE(int(f.severity), severity);
        QCOMPARE(f.control, control);
        // Address findings also have to name the row they are about; 25001 is the key given in
        // passingInput.
        if (f.section == "Part A, Address") {
            QCOMPARE(f.keyField, QStringLiteral("KEY_ADDRESS"));
            QCOMPARE(f.keyValue, QStringLiteral("25001"));
        }
    }
}

void TestPartAChecks::warningsNeverFail() {
    // Warnings and continuation rows only: the section passes.
    const QList<Finding> findings =
        CheckPartA(apply("TAXTYPE=N;ACCIDENT=0;CDL=20;DRFLOCL=0;DRFOVER=0"));
    // Makes sure that Passes is not tried on an empty list. The five are the tax ID, the accident
    // message with its continuation, the 20 CDL drivers of 25 and the missing interstate drivers.
    QVERIFY(findings.size() >= 5);
    QVERIFY(Passes(findings));
    // One fatal finding next to a warning is enough to fail.
    QVERIFY(!Passes(CheckPartA(apply("TAXTYPE=N;NAME_="))));
}

namespace {
// Counts fatal messages only. A section without one gets no entry, and value() then returns 0 for
// it.
QMap<QString, int> fatalsBySection(const QList<TValidationMessage>& messages) {
    QMap<QString, int> bySection;
    for (const TValidationMessage& m : messages)
        if (m.Severity == vsFatal)
            ++bySection[m.Section];
    return bySection;
}
}  // namespace

void TestPartAChecks::passingReview() {
    ReviewSession s;
    // The registered checks belong to the class, not to an object, so those of an earlier test are
    // removed before the one under test is added.
    TdmValidateReviews::ClearSectionChecks();
    TdmValidateReviews::RegisterSectionCheck(rsPartA, ValidatePartA);
    TdmValidateReviews& v = dmValidateReviews();
    QVERIFY(v.ValidateQuiet(kPasses, false, rsPartA));
    // Passing alone would still allow warnings, so each message is examined: none may come from a
    // Part A section.
    for (const TValidationMessage& m : v.Messages)
        QVERIFY2(!m.Section.startsWith("Part A"), qPrintable(m.Section + ": " + m.Text));
    // Read from the table to show that the quiet run also stores its result.
    QCOMPARE(s.dm()
                 .dbRavloData()
                 .value("select S_A from REVIEW where REVKEY = :K", {{"K", kPasses}})
                 .toString(),
             QStringLiteral("C"));
}

void TestPartAChecks::failingReview() {
    ReviewSession s;
    TdmValidateReviews::ClearSectionChecks();
    TdmValidateReviews::RegisterSectionCheck(rsPartA, ValidatePartA);
    TdmValidateReviews& v = dmValidateReviews();
    QVERIFY(!v.ValidateQuiet(kFails, false, rsPartA));
    const QMap<QString, int> fatals = fatalsBySection(v.Messages);
    // One fatal message is required from each of the six groups, which shows that a failure in one
    // does not keep the later ones from running.
    for (const char* section : {"Part A, Identification", "Part A, Address", "Part A, Cargo/HM",
                                "Part A, Driver/Vehicle", "Part A, Performance", "Part A, Misc"})
        QVERIFY2(fatals.value(QLatin1String(section)) >= 1, section);
    // Text, key field and key value have to match in the same message. The results are collected
    // over all messages because the position of this one is not fixed.
    bool keyed = false;
    for (const TValidationMessage& m : v.Messages)
        keyed |= m.Text == "Principal Place of Business - Street is missing" &&
                 m.KeyField == "KEY_ADDRESS" && m.KeyValue == "25011";
    QVERIFY(keyed);
    QCOMPARE(s.dm()
                 .dbRavloData()
                 .value("select S_A from REVIEW where REVKEY = :K", {{"K", kFails}})
                 .toString(),
             QStringLiteral("I"));
}

void TestPartAChecks::controlsExist() {
    ReviewSession s;
    // Set before the form is built, and cleared at the end for the next test.
    CurrentRevKey = kPasses;
    auto* w = new TfrmRevPartA(nullptr);
    auto* addresses = w->findChild<TfrmReviewAddresses*>();
    QVERIFY(addresses);
    for (const QString& name : ControlNames()) {
        // The cast gives null for an object that is not a widget, so such a name fails like one
        // that is not found.
        auto* c = qobject_cast<QWidget*>(w->FindPartComponent(name));
        QVERIFY2(c, qPrintable(name));
        // Part A's own controls come before the address window's namesakes.
        QVERIFY(name != "dbeName" || !addresses->isAncestorOf(c));
    }
    // The form has no parent, so it is deleted by hand, while the session still exists.
    delete w;
    CurrentRevKey.clear();
}

// Creates the application object that the widgets of controlsExist need.
QTEST_MAIN(TestPartAChecks)
#include "tst_partachecks.moc"
