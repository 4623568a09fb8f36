/*
 * Judges a Part A review by running tables of rows over an Input of plain values and adding a
 * Finding for each row whose condition holds. LoadInput copies the module's datasets into the
 * Input, CheckPartA runs the tables in a fixed order through runRows, and Report passes the
 * findings to the module and tells whether a fatal one is among them. The conditions of one check
 * share a Ctx with the current address, the numbers of the rows that fired in the group and an
 * optional message. Row order therefore matters: a later row may ask whether an earlier one fired,
 * and a row can end its group.
 */
#include "review/parta/PartAChecks.h"

#include <QSet>

#include "app/data/RavloHelpers.h"
#include "app/rules/FieldChecks.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "review/validation/TdmValidateReviews.h"

namespace partachecks {
namespace {

// What a row's condition sees: the input, the rows of its group that fired,
// and a message the condition may set in place of the row's own text.
struct Ctx {
    // Held by reference, so the Input has to outlive the Ctx; in CheckPartA both last for the one
    // call.
    const Input& in;
    const Address* address = nullptr;
    // Row numbers are unique within one table, not across tables. runRows empties the set first,
    // so a number never carries over from another group or from the previous address.
    QSet<int> fired;
    QString message;

    // A column that is absent from the map reads as empty text, the same as a null one, so no
    // condition can tell the two apart.
    QString text(const char* column) const {
        return in.review.value(QLatin1String(column)).toString();
    }
    bool empty(const char* column) const { return text(column).isEmpty(); }
    // Set means any text at all, while isX wants exactly "X". A column holding "F" is set but not
    // X; hmCarrier and interstateCarrier use this wider test, interstateOperation the narrower
    // one.
    bool set(const char* column) const { return !empty(column); }
    bool isX(const char* column) const { return text(column) == QLatin1String("X"); }
    // A missing or null column counts as 0, so rows that test a count with "<= 0" or "== 0" also
    // catch a blank one.
    double num(const char* column) const {
        const QVariant v = in.review.value(QLatin1String(column));
        return v.isNull() ? 0 : v.toDouble();
    }
    // The argument is a set of one-letter types, not a word: typeIs("HK") holds for type H or type
    // K. An empty type matches no set.
    bool typeIs(const char* letters) const {
        return !in.type.isEmpty() && QLatin1String(letters).contains(in.type.at(0));
    }
    bool sub(char letter) const {
        return !in.subType.isEmpty() && in.subType.at(0) == QLatin1Char(letter);
    }
    bool auditSub(char letter) const { return typeIs("A") && sub(letter); }
    // CheckPartA skips two whole groups for these types, and many carrier rows test it themselves.
    // An empty type is not among them, so such a review is checked like a carrier's.
    bool fhik() const { return typeIs("FHIK"); }
    bool hmCarrier() const { return set("CAROPER2") || set("CAROPER4"); }
    bool interstateCarrier() const { return set("CAROPER1") || set("CAROPER4"); }
    bool interstateOperation() const {
        return isX("CAROPER1") || isX("CAROPER4") || isX("SHPOPER1");
    }
    bool intrastateX() const { return isX("CAROPER2") || isX("CAROPER3"); }
    bool noTax() const { return text("TAXTYPE") == QLatin1String("N") || empty("TAXTYPE"); }
    // Identification rows 18 and 20 split on this: a missing FED_NUM is reported by row 18 when it
    // holds, and otherwise by row 20, and then only if ST_NUM is empty too.
    bool nvrRequired() const { return auditSub('P') || interstateOperation(); }
    bool hasCargo(const char* code) const {
        for (const auto& c : in.cargo)
            if (c.first == QLatin1String(code))
                return true;
        return false;
    }
    // Exactly one cargo row, "DT": a driveaway operation owns no power units.
    bool onlyDriveaway() const {
        // The size test comes first so that first() is never called on an empty list. "DT" beside
        // another cargo gives false, and power units are then expected.
        return in.cargo.size() == 1 && in.cargo.first().first == QLatin1String("DT");
    }
    // The checker gets message by reference, so its explanation becomes the finding's text; the
    // rows that call this have no text of their own. With no checker in the Input each value
    // passes, which lets a caller without one still run the tables.
    bool allowed(const QString& value, const char* key) {
        return !in.allowedChars || in.allowedChars(value, QLatin1String(key), message);
    }
};

// Countries named by a list of two-letter codes.
bool countryIn(const QString& country, const char* list) {
    // The list is split so that whole codes are compared, not parts of the string. An empty
    // country is in no list; a condition that negates this has to test for a blank country itself,
    // as Identification row 15 does.
    return !country.isEmpty() &&
           QString::fromLatin1(list).split(QLatin1Char(' ')).contains(country);
}

bool missing(const QVariant& v) {
    return v.isNull() || v.toString().isEmpty();
}

// One check as data. The conditions are lambdas without captures, which convert to plain function
// pointers, so anything a condition needs must reach it through Ctx.
struct Row {
    // Other conditions refer to a row by this number through fired, so renumbering means changing
    // them too: Identification row 5 asks for 4, and Driver/Vehicle row 8 asks for 7.
    int no;
    bool (*when)(Ctx&);
    const char* text;  // the condition's message wins when it sets one
    quint8 severity;
    const char* control;
    const char* continuation = nullptr;  // a second row with no section
    bool stop = false;                   // the group ends after this row fires
};

const Row kIdentification[] = {
    {1, [](Ctx& c) { return c.empty("NAME_"); }, "Legal Name missing", vsFatal, "dbeName"},
    {2, [](Ctx& c) { return c.text("NAME_").startsWith(QLatin1Char(' ')); },
     "Leading space in legal name is not allowed", vsFatal, "dbeName"},
    {3, [](Ctx& c) { return !c.allowed(c.text("NAME_"), "CHR_NAME"); }, "", vsFatal, "dbeName"},
    {4, [](Ctx& c) { return !c.allowed(c.text("NAME_DBA"), "CHR_NAME"); }, "", vsFatal,
     "dbeDBAName"},
    {5,
     [](Ctx& c) { return !c.fired.contains(4) && c.text("NAME_DBA").startsWith(QLatin1Char(' ')); },
     "Leading space in DBA name is not allowed", vsFatal, "dbeDBAName"},
    {6, [](Ctx& c) { return c.typeIs("I") && c.empty("INACTREAS"); },
     "Reason for Inactivation is missing", vsFatal, ""},
    {7, [](Ctx& c) { return c.typeIs("HK") && !c.isX("SHPOPER1") && !c.isX("SHPOPER2"); },
     "Shipper Operation Type Required", vsFatal, "cbxInterHMS"},
    {8, [](Ctx& c) { return c.typeIs("HK") && c.noTax(); }, "Company has no Tax ID", vsWarning,
     "dbeTaxID"},
    {9,
     [](Ctx& c) {
         return !c.fhik() && !c.isX("CAROPER1") && !c.isX("CAROPER2") && !c.isX("CAROPER3") &&
                !c.isX("CAROPER4");
     },
     "Carrier Operation Type Required", vsFatal, "cbxInterNHMC"},
    {10, [](Ctx& c) { return !c.fhik() && c.noTax(); }, "Company has no Tax ID", vsWarning,
     "dbeTaxID"},
    {11,
     [](Ctx& c) {
         // An audit with no CAROPER column marked gets both row 9 and this one; with CAROPER2
         // alone marked, row 9 is content and only this one fires.
         return c.typeIs("A") && !c.sub('N') && !c.isX("CAROPER1") && !c.isX("CAROPER4");
     },
     "Operation type(s) must include Interstate Carrier", vsFatal, "cbxInterNHMC"},
    {12, [](Ctx& c) { return c.typeIs("FG") && !c.isX("CTOPER1"); },
     "Cargo Tank Operation Type Required", vsFatal, "cbxInterNHMC"},
    {13, [](Ctx& c) { return c.typeIs("F") && c.noTax(); }, "Company has no Tax ID", vsWarning,
     "dbeTaxID"},
    {14, [](Ctx& c) { return !c.typeIs("I") && c.empty("COUNTRY"); }, "Country is missing", vsFatal,
     "cboCountry"},
    {15,
     [](Ctx& c) {
         // The set test leaves a blank country to row 14; without it the negated countryIn would
         // report the same blank a second time.
         return c.auditSub('N') && c.set("COUNTRY") && !countryIn(c.text("COUNTRY"), "US CA");
     },
     "Country must be U.S. or Canada", vsFatal, "cboCountry"},
    {16,
     [](Ctx& c) { return c.typeIs("A") && !c.sub('N') && countryIn(c.text("COUNTRY"), "US CA"); },
     "Country cannot be U.S. or Canada", vsFatal, "cboCountry"},
    {17, [](Ctx& c) { return c.auditSub('P') && c.empty("APPL_NUM"); },
     "Application Tracking # required", vsFatal, "dbeAppl"},
    {18, [](Ctx& c) { return c.nvrRequired() && c.empty("FED_NUM"); }, "NVR # is required", vsFatal,
     "dbeVAD"},
    {19,
     [](Ctx& c) {
         // An empty number belongs to rows 18 and 20. CheckDigitsOnly puts its reason into message
         // when it refuses the text, and the line below adds which number was meant.
         if (c.empty("FED_NUM") || CheckDigitsOnly(c.text("FED_NUM"), c.message))
             return false;
         c.message += QStringLiteral(" in US NVR number");
         return true;
     },
     "", vsFatal, "dbeVAD"},
    {20, [](Ctx& c) { return !c.nvrRequired() && c.empty("FED_NUM") && c.empty("ST_NUM"); },
     "US NVR or State # is required", vsFatal, "dbeVAD"},
    {21, [](Ctx& c) { return c.typeIs("FG") && c.in.ctNumber.isEmpty(); }, "CT Number is missing",
     vsFatal, "dbeCTNum"},
    {22,
     [](Ctx& c) {
         return c.typeIs("FG") && !c.in.ctNumber.isEmpty() && !IsNumericText(c.in.ctNumber);
     },
     "CT Number must be numeric", vsFatal, "dbeCTNum"},
    {23,
     [](Ctx& c) {
         // These three tax types ask for a TAXID with a minimum length of 9. Type "N" or a blank
         // type is not tested here, because the noTax rows deal with it.
         const QString t = c.text("TAXTYPE");
         return (t == QLatin1String("E") || t == QLatin1String("S") || t == QLatin1String("ES")) &&
                !IsDigitsMinLength(9, c.text("TAXID"));
     },
     "Tax ID incomplete", vsFatal, "dbeTaxID"},
    {24, [](Ctx& c) { return !c.fhik() && c.in.classes.isEmpty(); },
     "Carrier Classification missing", vsFatal, "memClass"},
    {25,
     [](Ctx& c) {
         // Class "21" needs its own wording in CLASSOTHER; a null and an empty text both count as
         // missing.
         if (c.fhik())
             return false;
         for (const auto& k : c.in.classes)
             if (k.first == QLatin1String("21") && missing(k.second))
                 return true;
         return false;
     },
     "Other Classification is missing", vsFatal, "edClassOther"},
    {26,
     [](Ctx& c) {
         // With no classes at all row 24 has already reported, so this row stays silent. Otherwise
         // the number is needed if class "01" is present or the country is in the list below:
         // without "01", a blank ICC fires for country MX but not for US.
         if (c.fhik() || c.in.classes.isEmpty() || c.auditSub('P') || !c.interstateCarrier())
             return false;
         bool forHire = false;
         for (const auto& k : c.in.classes) forHire = forHire || k.first == QLatin1String("01");
         if (!forHire && !countryIn(c.text("COUNTRY"), "MX BZ CR SV GT HN PA"))
             return false;
         // The separate empty test makes a blank ICC fire whatever IsAllDigits answers for an
         // empty string.
         return !IsAllDigits(c.text("ICC")) || c.empty("ICC");
     },
     "MC/MX Number missing or invalid", vsFatal, "dbeICC"},
};

// Address rows: the message is the row's address type followed by the text.
const Row kAddress[] = {
    {1, [](Ctx& c) { return c.address->street.isEmpty(); }, " - Street is missing", vsFatal,
     "dbeStreet"},
    {2,
     [](Ctx& c) {
         // An empty street is left to row 1, so one blank field does not give two findings; the
         // city rows are split the same way.
         return !c.address->street.isEmpty() && !c.allowed(c.address->street, "CHR_ADDR");
     },
     "", vsFatal, "dbeStreet"},
    {3, [](Ctx& c) { return c.address->city.isEmpty(); }, " - City is missing", vsFatal, "dbeCity"},
    {4,
     [](Ctx& c) { return !c.address->city.isEmpty() && !c.allowed(c.address->city, "CHR_CITY"); },
     "", vsFatal, "dbeCity"},
    {5, [](Ctx& c) { return c.address->country.isEmpty(); }, " - Country is missing", vsFatal,
     "lcCountry"},
    {6,
     [](Ctx& c) {
         const Address& a = *c.address;
         // Rows 6 and 7 both need a country and stateRequired "Y", then part on whether the state
         // is empty, so an address gets one of them at most.
         return !a.country.isEmpty() && a.stateRequired == QLatin1String("Y") && a.state.isEmpty();
     },
     " - State is missing", vsFatal, "cbState"},
    {7,
     [](Ctx& c) {
         const Address& a = *c.address;
         if (a.country.isEmpty() || a.stateRequired != QLatin1String("Y") || a.state.isEmpty() ||
             !c.in.stateOfCountry || c.in.stateOfCountry(a.state, a.country))
             return false;
         // A message set by a condition replaces the row's text together with its prefix, so the
         // address type has to be put in here by hand. Row 9 does the same.
         c.message = a.typeDescription + QStringLiteral(" - ") + a.state +
                     QStringLiteral(" is not a state of ") + a.country;
         return true;
     },
     "", vsFatal, "cbState"},
    {8, [](Ctx& c) { return c.address->zip.isEmpty(); }, "- Zip code is missing", vsFatal,
     "dbeZipCode"},
    {9,
     [](Ctx& c) {
         const Address& a = *c.address;
         if (a.zip.isEmpty() || IsValidZipCode(a.zip, a.country))
             return false;
         c.message = a.typeDescription + QStringLiteral(" - ") + a.zip +
                     QStringLiteral(" is not a valid zip code");
         return true;
     },
     "", vsFatal, "dbeZipCode"},
    {10,
     [](Ctx& c) {
         // A finding needs both a refusal and none left false. When the helper refuses a number
         // but sets none, the row stays silent; the toll free and fax rows work alike.
         bool none = false;
         return !IsValidPhoneNumber(c.address->phoneMain, c.address->country, none) && !none;
     },
     " - Phone number is invalid", vsFatal, "dbePhone"},
    {11,
     [](Ctx& c) {
         bool none = false;
         return !IsValidPhoneNumber(c.address->tollFree, c.address->country, none) && !none;
     },
     " - Toll free number is invalid", vsFatal, "dbeTollFree"},
    {12,
     [](Ctx& c) {
         bool none = false;
         return !IsValidPhoneNumber(c.address->fax, c.address->country, none) && !none;
     },
     " - Fax number is invalid", vsFatal, "dbeFax"},
};

bool hmScope(Ctx& c) {
    return c.hmCarrier() && !c.fhik();
}
// Whether the shipped-HM row applies to the review's type.
bool shipperScope(Ctx& c) {
    if (c.typeIs("CGJ"))
        return true;
    if (c.typeIs("HK"))
        return !(c.set("CAROPER2") && c.set("CAROPER4"));
    if (c.typeIs("FI"))
        return false;
    return c.hmCarrier();
}

const Row kCargoHM[] = {
    {1, [](Ctx& c) { return hmScope(c) && c.text("PLACARD").trimmed().isEmpty(); },
     "Placard is missing", vsFatal, "cbPlacard"},
    {2, [](Ctx& c) { return hmScope(c) && c.in.carried.isEmpty(); }, "No HM is carried", vsFatal,
     "sgHM"},
    {3,
     [](Ctx& c) {
         // The empty list is excluded here because the loop below would find nothing against it
         // and fire, although row 2 already covers that case. After that, a single carried row
         // with a package other than "N" is enough to keep this row silent.
         if (!hmScope(c) || !c.in.hmTanks || c.in.carried.isEmpty())
             return false;
         for (const HmRow& h : c.in.carried)
             if (h.package != QLatin1String("N"))
                 return false;
         return true;
     },
     "Non-bulk carrier has HM tanks", vsWarning, "sgHM"},
    {4,
     [](Ctx& c) {
         if (!hmScope(c) || c.in.hmTanks)
             return false;
         for (const HmRow& h : c.in.carried) {
             // Codes 1, 2 and 3 are exempt. Code "4" with package "B" fires, while " 2 " with
             // package "B" does not, thanks to the trim. A code that is not a number becomes 0 and
             // is not exempt.
             const int code = h.code.trimmed().toInt();
             if (code != 1 && code != 2 && code != 3 &&
                 (h.package == QLatin1String("A") || h.package == QLatin1String("B")))
                 return true;
         }
         return false;
     },
     "HM bulk carrier has no HM tanks", vsWarning, "gdVehicleData"},
    {5,
     [](Ctx& c) {
         // Any text in PERMIT_REQUIRED counts as an answer. The question is due as soon as one
         // carried row has "T", and later rows do not alter that.
         if (!hmScope(c) || c.set("PERMIT_REQUIRED"))
             return false;
         for (const HmRow& h : c.in.carried)
             if (h.permitRequired == QLatin1String("T"))
                 return true;
         return false;
     },
     "Permit question not answered.", vsFatal, "rgPermit"},
    {6,
     [](Ctx& c) { return !c.fhik() && !c.isX("CAROPER2") && !c.isX("CAROPER4") && c.in.hmTanks; },
     "Non HM carrier has HM tanks", vsWarning, "sgHM"},
    {7,
     [](Ctx& c) {
         return shipperScope(c) && (c.isX("SHPOPER1") || c.isX("SHPOPER2")) && c.in.shipped == 0;
     },
     "No HM is shipped", vsFatal, "sgHM"},
    {8, [](Ctx& c) { return !c.fhik() && c.in.cargo.isEmpty(); }, "Cargo is missing", vsFatal,
     "memCargo"},
    {9,
     [](Ctx& c) {
         if (c.fhik())
             return false;
         for (const auto& k : c.in.cargo)
             if (k.first == QLatin1String("ZZ") && missing(k.second))
                 return true;
         return false;
     },
     "Other Cargo is missing", vsFatal, "edCargoOther"},
    {10,
     [](Ctx& c) {
         return !c.fhik() && c.text("UNFIT_OVR15").trimmed().isEmpty() && c.hasCargo("PS");
     },
     "Passenger question not anwsered.", vsFatal, "cbMoreThan15"},
    {11,
     [](Ctx& c) {
         if (c.fhik())
             return false;
         // A blank answer becomes 0, matches none of the three cases and is left to row 10. Answer
         // 1 needs an interstate mark, 2 an intrastate one and 3 both: answer 3 with just CAROPER1
         // marked fires.
         const int answer = c.text("UNFIT_OVR15").trimmed().toInt();
         const bool inter = c.isX("CAROPER1") || c.isX("CAROPER4");
         const bool intra = c.intrastateX();
         return (answer == 1 && !inter) || (answer == 2 && !intra) ||
                (answer == 3 && !(inter && intra));
     },
     "Invalid answer to Passenger question", vsFatal, "cbMoreThan15"},
    {12, [](Ctx& c) { return c.typeIs("A") && c.text("PERMIT_REQUIRED") == QLatin1String("T"); },
     "Safety Audit should not be conducted on a permit-required motor carrier", vsWarning,
     "rgPermit"},
};

// The driver and power unit counts differ by more than half either way.
bool outOfBand(double part, double whole) {
    // Callers pass a whole above 20, so this never divides by zero. The limits themselves are in
    // band: 15 power units for 30 drivers is exactly 50 percent and does not fire.
    const double pct = part / whole * 100.0;
    return pct < 50.0 || pct > 150.0;
}

const Row kDriverVehicle[] = {
    {1, [](Ctx& c) { return c.num("MILETOT") < 1 && !c.auditSub('P'); },
     "Total Fleet Miles is missing", vsFatal, "dbeTotFleet"},
    {2, [](Ctx& c) { return c.num("DR_TOTAL") <= 0; }, "Number of Drivers is missing", vsFatal,
     "dbeDrfLocl"},
    {3, [](Ctx& c) { return c.num("DR_TOTAL") > 0 && c.num("DR_TOTAL") < c.num("CDL"); },
     "CDL drivers exceed total drivers.", vsFatal, "dbeCDL"},
    {4, [](Ctx& c) { return c.in.pu >= 1 && c.typeIs("CGJ") && c.in.pu == c.in.sp; },
     "Usually don't rate company with 1-8 passenger vehicles.", vsWarning, "gdVehicleData"},
    {5,
     [](Ctx& c) {
         // Excluding pu == sp keeps this row from firing together with row 4 when the small and
         // mid counts happen to be equal.
         return c.in.pu >= 1 && c.typeIs("CGJ") && c.in.pu != c.in.sp && c.in.pu == c.in.mp;
     },
     "Make sure Company has CMVs or change to non-ratable review.", vsWarning, "gdVehicleData"},
    {6, [](Ctx& c) { return c.in.pu < 1 && !c.onlyDriveaway(); }, "Power Equipment is missing",
     vsFatal, "gdVehicleData"},
    {7, [](Ctx& c) { return c.num("DR_TOTAL") > 20 && outOfBand(c.in.pu, c.num("DR_TOTAL")); },
     "Driver data and Vehicle data appear inconsistent, please verify", vsWarning, "dbeDrfLocl"},
    {8,
     [](Ctx& c) {
         // Row 7 takes drivers as the base, this row power units, and both give the same text,
         // hence the look at fired. With 60 drivers and 35 units, row 7 sees 58 percent and is
         // silent, while this row sees 171 percent and fires.
         return c.num("DR_TOTAL") > 20 && !c.fired.contains(7) && c.in.pu > 20 &&
                outOfBand(c.num("DR_TOTAL"), c.in.pu);
     },
     "Driver data and Vehicle data appear inconsistent, please verify", vsWarning, "dbeDrfLocl"},
    {9,
     [](Ctx& c) {
         // Leased drivers count for either side: a DRVLEAS above 0 keeps both this row and row 11
         // silent even when the inter and intra counts are zero.
         return c.interstateCarrier() && c.num("DRFOVER") == 0 && c.num("DRFLOCL") == 0 &&
                c.num("DRVLEAS") == 0;
     },
     "Interstate carrier has no interstate drivers", vsWarning, "dbeDrfLocl"},
    {10,
     [](Ctx& c) { return !c.interstateCarrier() && c.num("DRFOVER") > 0 && c.num("DRFLOCL") > 0; },
     "Intrastate only carrier should not have interstate drivers", vsWarning, "dbeDrfLocl"},
    {11,
     [](Ctx& c) {
         return c.intrastateX() && c.num("DRSOVER") == 0 && c.num("DRSLOCL") == 0 &&
                c.num("DRVLEAS") == 0;
     },
     "Intrastate carrier has no intrastate drivers", vsWarning, "dbeDrslocl"},
    {12, [](Ctx& c) { return !c.intrastateX() && c.num("DRSOVER") > 0 && c.num("DRSLOCL") > 0; },
     "Interstate only carrier should not have intrastate drivers", vsWarning, "dbeDrslocl"},
    {13, [](Ctx& c) { return c.num("CDL") < c.num("DR_TOTAL"); },
     "Number of CDL drivers is less than total drivers", vsWarning, "dbeCDL"},
    {14, [](Ctx& c) { return c.typeIs("A") && c.in.sp > 0 && c.in.pu == c.in.sp; },
     "Safety Audits are not done on small passenger carriers", vsFatal, "gdVehicleData"},
    {15, [](Ctx& c) { return c.num("POWER_UNITS_US") == 0 && !c.onlyDriveaway(); },
     "Power units used in US cannot be zero or blank.", vsFatal, "dbePowerUnit"},
    {16, [](Ctx& c) { return c.in.pu < c.num("POWER_UNITS_US"); },
     "Power Units in use cannot exceed total power units.", vsFatal, "dbePowerUnit"},
    {17,
     [](Ctx& c) {
         // Both limits are allowed, and a blank percentage counts as 0 and passes.
         return c.num("PERCENT_POWER_UNITS_US") > 100 || c.num("PERCENT_POWER_UNITS_US") < 0;
     },
     "Power unit percentage must be between 0 and 100.", vsFatal, "dbePctPowerUnit"},
};

const Row kPerformance[] = {
    {1,
     [](Ctx& c) {
         return c.text("NOINSPECTION") != QLatin1String("1") &&
                c.num("INSP_SITE") + c.num("INSP_ZOLTA") <= 0;
     },
     "The vehicle inspection information is used in the rating", vsWarning, "dbeOOSite",
     "methodology.  There are no vehicle inspections listed."},
    {2,
     [](Ctx& c) {
         // Without mileage this warning is held back; row 3 then looks at the opposite case,
         // accidents with no mileage, for audits of subtype P.
         return c.text("NOACCIDENT") != QLatin1String("1") && c.num("ACCIDENT") <= 0 &&
                c.num("MILETOT") > 0;
     },
     "The total number of recordable accidents is used in the rating", vsWarning, "dbeAccident",
     "methodology.  There are no recordable accidents listed."},
    {3, [](Ctx& c) { return c.auditSub('P') && c.num("ACCIDENT") > 0 && c.num("MILETOT") <= 0; },
     "Cannot have accidents without mileage", vsFatal, "dbeAccident"},
    {4, [](Ctx& c) { return c.num("INSP_SITE") < c.num("OOS_SITE"); },
     "OOS vehicles must be <= # inspected", vsFatal, "dbeOOSite"},
    {5, [](Ctx& c) { return c.num("INSP_ZOLTA") < c.num("OOS_ZOLTA"); },
     "ZOLTA OOS vehicles must be <= ZOLTA # inspected", vsFatal, "dbeOOSZOLTA"},
    {6, [](Ctx& c) { return c.in.totalUnits < c.num("INSP_SITE"); },
     "Vehicles inspected on site must be <= total vehicles", vsFatal, "dbeInspSite"},
};

// Exactly one capital letter from A to G; a blank, a lower-case or a longer value is refused.
bool locationLetter(const QString& l) {
    return l.size() == 1 && l.at(0) >= QLatin1Char('A') && l.at(0) <= QLatin1Char('G');
}

// Row 6 carries the stop flag: when LOCATION is not a valid letter the group ends there, and rows
// 7 to 9, which compare that letter, do not run.
const Row kMisc[] = {
    {1, [](Ctx& c) { return c.empty("REVDATE"); }, "Date Signed is missing", vsFatal, "dpRevDate"},
    {2, [](Ctx& c) { return c.empty("PERSON1"); }, "Person #1 Interviewed is missing", vsFatal,
     "dbePerson1"},
    {3, [](Ctx& c) { return c.set("PERSON1") && c.empty("TITLE1"); },
     "Title of Person #1 is missing", vsFatal, "dbeTitle1"},
    {4, [](Ctx& c) { return c.empty("PERSON2") && c.set("TITLE2"); },
     "Person #2 Interviewed is missing", vsFatal, "dbePerson2"},
    {5, [](Ctx& c) { return c.set("PERSON2") && c.empty("TITLE2"); },
     "Title of Person #2 is missing", vsFatal, "dbeTitle2"},
    {6, [](Ctx& c) { return !locationLetter(c.text("LOCATION")); },
     "Location of Review/Audit is missing", vsFatal, "cbxLocation", nullptr, true},
    {7,
     [](Ctx& c) {
         return countryIn(c.text("COUNTRY"), "US AS GU MP PR VI") &&
                c.text("LOCATION") == QLatin1String("B");
     },
     "Audit/Review on US carrier must be performed in the US.", vsFatal, "cbxLocation"},
    {8, [](Ctx& c) { return c.text("LOCATION") == QLatin1String("F") && !c.auditSub('N'); },
     "New Entrant Seminars are only for New Entrant Audits.", vsFatal, "cbxLocation"},
    {9,
     [](Ctx& c) {
         return c.text("LOCATION") == QLatin1String("G") && !(c.typeIs("N") && c.sub('Q'));
     },
     "KESTRIN Off-site location is only for KESTRIN2010 non-ratable reviews.", vsFatal,
     "cbxLocation"},
};

// The table's length is deduced from the array, so a row added to a table is run without a count
// to keep in step.
template <size_t N>
void runRows(Ctx& c, const Row (&rows)[N], const QString& section, QList<Finding>& out,
             const QString& prefix = {}, const QString& keyValue = {}) {
    c.fired.clear();
    for (const Row& r : rows) {
        // Cleared for each row because a condition may fill the message and still return false;
        // the leftover would then replace the wording of the next row that fires.
        c.message.clear();
        if (!r.when(c))
            continue;
        // Recorded before the next condition runs, since later rows may depend on it.
        c.fired.insert(r.no);
        const QString text = !c.message.isEmpty() ? c.message : prefix + QLatin1String(r.text);
        Finding f{section, text, r.severity, QLatin1String(r.control), {}, {}};
        // Only the address runs pass a key, which ties the finding to its address record. An
        // address with an empty key gets a finding without one.
        if (!keyValue.isEmpty()) {
            f.keyField = QStringLiteral("KEY_ADDRESS");
            f.keyValue = keyValue;
        }
        out << f;
        // The second half of a long text goes out as its own finding, without section or control.
        // Its severity is vsSpacer, so it has no say in Passes.
        if (r.continuation)
            out << Finding{QString(), QLatin1String(r.continuation), vsSpacer, {}, {}, {}};
        if (r.stop)
            return;
    }
}

}  // namespace

QList<Finding> CheckPartA(const Input& in) {
    QList<Finding> out;
    Ctx c{in, nullptr, {}, {}};
    runRows(c, kIdentification, QStringLiteral("Part A, Identification"), out);
    for (const Address& a : in.addresses) {
        // Has to be set before the address table runs, because its conditions dereference the
        // pointer without a test. A review with no addresses gets no findings from this group.
        c.address = &a;
        runRows(c, kAddress, QStringLiteral("Part A, Address"), out, a.typeDescription, a.key);
    }
    // Keeps the following groups from seeing the last address of the loop.
    c.address = nullptr;
    runRows(c, kCargoHM, QStringLiteral("Part A, Cargo/HM"), out);
    // Cargo/HM ran for these types too, because its shipper row can apply to H and K; its carrier
    // rows test the type themselves.
    if (!c.fhik()) {
        runRows(c, kDriverVehicle, QStringLiteral("Part A, Driver/Vehicle"), out);
        runRows(c, kPerformance, QStringLiteral("Part A, Performance"), out);
    }
    if (!c.typeIs("I"))
        runRows(c, kMisc, QStringLiteral("Part A, Misc"), out);
    return out;
}

// Warnings and continuation rows do not block, and an empty list passes.
bool Passes(const QList<Finding>& findings) {
    for (const Finding& f : findings)
        if (f.severity == vsFatal)
            return false;
    return true;
}

// Collected from the same tables that CheckPartA runs, so a control named by a new row shows up
// here by itself. Rows with an empty control name are left out, and a name used by several rows
// appears once.
QStringList ControlNames() {
    QStringList names;
    auto add = [&names](const auto& rows) {
        for (const Row& r : rows)
            if (*r.control && !names.contains(QLatin1String(r.control)))
                names << QLatin1String(r.control);
    };
    add(kIdentification);
    add(kAddress);
    add(kCargoHM);
    add(kDriverVehicle);
    add(kPerformance);
    add(kMisc);
    return names;
}

namespace {
QString str(Query* q, const char* column) {
    const Field* f = q->findField(QLatin1String(column));
    return f ? f->asString() : QString();
}
// A query that is closed, empty or has a null TOTAL gives 0, which the rows treat as no units.
double total(Query* q) {
    if (!q->isActive() || q->isEmpty())
        return 0;
    const QVariant v = q->value(QStringLiteral("TOTAL"));
    return v.isNull() ? 0 : v.toDouble();
}
// Moves the query's own cursor, so the callback reads the current row from that same query, and
// afterwards the query no longer stands where it did before. A closed query is skipped.
template <typename F>
void eachRow(Query* q, F f) {
    if (!q->isActive())
        return;
    for (q->first(); !q->eof(); q->next()) f();
}
}  // namespace

Input LoadInput(TdmValidateReviews& m) {
    Input in;
    Query* r = m.qyReview;
    // The conditions look columns up by upper-case name and the map is case-sensitive, so a name
    // stored in another case would read as blank.
    for (const Field* f : r->fields()) in.review.insert(f->name().toUpper(), f->value());
    // A null letter becomes an empty type, which typeIs and sub match with nothing.
    in.type = m.RevTypeLetter.isNull() ? QString() : QString(m.RevTypeLetter);
    in.subType = m.RevSubTypeLetter.isNull() ? QString() : QString(m.RevSubTypeLetter);
    eachRow(m.qyAddresses, [&] {
        Query* a = m.qyAddresses;
        // Filled by position: the columns must stay in the order in which Address declares its
        // members.
        in.addresses << Address{
            str(a, "KEY_ADDRESS"), str(a, "TYPE_DESCRIPTION"), str(a, "STREET"), str(a, "CITY"),
            str(a, "COUNTRY"),     str(a, "STATE_REQUIRED"),   str(a, "STATE"),  str(a, "ZIP_CODE"),
            str(a, "PHONE_MAIN"),  str(a, "PHONE_TOLLFREE"),   str(a, "FAX")};
    });
    eachRow(m.qyPtaClass, [&] {
        // Trimmed because the rows compare codes with literals such as "21"; a code padded with
        // blanks would never match. Cargo codes need the same for "DT", "PS" and "ZZ".
        in.classes << qMakePair(str(m.qyPtaClass, "CLASSCODE").trimmed(),
                                m.qyPtaClass->value(QStringLiteral("CLASSOTHER")));
    });
    eachRow(m.qyPtaCargo, [&] {
        in.cargo << qMakePair(str(m.qyPtaCargo, "CARGOCODE").trimmed(),
                              m.qyPtaCargo->value(QStringLiteral("CARGOOTHER")));
    });
    eachRow(m.qyPtaHmCarr, [&] {
        Query* h = m.qyPtaHmCarr;
        in.carried << HmRow{str(h, "HMCODE"), str(h, "HMPACKAGE"), str(h, "PERMIT_REQUIRED")};
    });
    in.shipped = m.qyPtaHmShip->isActive() ? m.qyPtaHmShip->recordCount() : 0;
    in.hmTanks = m.qyHmTank->isActive() && !m.qyHmTank->isEmpty();
    in.pu = total(m.qyTotalPower);
    in.sp = total(m.qyTotalUnits_S);
    in.mp = total(m.qyTotalUnits_M);
    // A column without any value counts as 0, not as an unknown total.
    in.totalUnits =
        m.database()
            .value(QStringLiteral("select sum(coalesce(OWNED, 0) + coalesce(TERM_LEASED, 0) + "
                                  "coalesce(TRIP_LEASED, 0)) from VEHICLE_DATA where REVKEY = "
                                  "cast(:REVKEY as varchar(255))"),
                   {{QStringLiteral("REVKEY"), m.RevKey}})
            .toDouble();
    if (m.qyCtfr->isActive() && !m.qyCtfr->isEmpty())
        in.ctNumber = str(m.qyCtfr, "CT_NUM");
    in.allowedChars = [](const QString& text, const QString& key, QString& message) {
        return CheckAllowedChars(text, key, message);
    };
    // The lambda below keeps a reference to the database, so the Input must not be used after the
    // module's database is gone.
    Database& db = m.database();
    in.stateOfCountry = [&db](const QString& state, const QString& country) {
        return IsStateOfCountry(db, state, country);
    };
    return in;
}

bool Report(TdmValidateReviews& m, const QList<Finding>& findings) {
    // Findings without a control name pass a null pointer instead of looking up an empty name.
    // Warnings are added as well as fatal findings; the result depends on the fatal ones alone.
    for (const Finding& f : findings)
        m.AddKeyedMessage(f.section, f.text, f.severity,
                          f.control.isEmpty() ? nullptr : m.FindControl(f.control), f.keyField,
                          f.keyValue);
    return Passes(findings);
}

bool ValidatePartA(TdmValidateReviews& m) {
    return Report(m, CheckPartA(LoadInput(m)));
}

}  // namespace partachecks
