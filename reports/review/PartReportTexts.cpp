/*
 * Turns the stored codes and values of a review into the words printed on its parts. The functions
 * keep no changing state: they take single values or a row as a QVariantMap and return text, flags
 * or small structs, and the calling report decides where these go. How an unknown code ends
 * differs between the functions: it comes back unchanged, turns blank or becomes a fixed word.
 * PartBRating builds on RatingWord and ExplanationDocument, and HasInterstateOperation settles the
 * interstate question for it and for AsksStreamlinedQuestion.
 */
#include "reports/review/PartReportTexts.h"

#include <QLocale>

#include "app/rules/ReviewRules.h"

namespace PartTexts {

namespace {

// An absent column and a null one both read as an empty string here, so a rule that must tell null
// from empty asks the row's QVariant instead.
QString str(const QVariantMap& row, const char* column) {
    return row.value(QLatin1String(column)).toString();
}

// A code as a small number: trimmed, 0 when empty or not a number.
int codeNumber(const QString& value) {
    // " 4 " gives 4 and "4A" gives 0. The cases of UnfitAnswer and UnfitRule start at 1, so 0
    // lands in their default and prints blank.
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

QString Printed(const QVariant& value) {
    // The stored type decides, not the look of the text: a string that happens to read like a date
    // is returned as it is.
    const int type = value.metaType().id();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        // toDate drops the time of a QDateTime, and an invalid date prints blank.
        const QDate d = value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    }
    return value.toString();
}

// An empty code is refused before the list is searched, so it does not match even a list that
// holds an empty string. The comparison is case-sensitive: "us" is not found in {"US"}.
bool IsOneOf(const QString& code, const QStringList& members) {
    return !code.isEmpty() && members.contains(code);
}

QString TaxId(const QString& taxId, const QString& taxType) {
    if (taxId.isEmpty())
        return {};
    // left and mid return whatever is there, so a short number still gets its dash and suffix:
    // "12" of type "E" gives "12- (EIN)".
    if (taxType == QLatin1String("E"))
        return taxId.left(2) + QLatin1Char('-') + taxId.mid(2, 7) + QStringLiteral(" (EIN)");
    return taxId.left(3) + QLatin1Char('-') + taxId.mid(3, 2) + QLatin1Char('-') + taxId.mid(5, 4) +
           QStringLiteral(" (SSN)");
}

// The same place code reads differently on an audit: "P" with review type "A" gives "Entire
// Operation", with another type "Principal Office". A place other than "P" or "T" prints as its
// own code.
QString Scope(const QString& place, const QString& revType) {
    const bool audit = revType == QLatin1String("A");
    if (place == QLatin1String("P"))
        return audit ? QStringLiteral("Entire Operation") : QStringLiteral("Principal Office");
    if (place == QLatin1String("T"))
        return audit ? QStringLiteral("Terminal or Division") : QStringLiteral("Terminal");
    return place;
}

QString Business(const QString& org) {
    if (org.isEmpty())
        return {};
    if (org == QLatin1String("A"))
        return QStringLiteral("Individual");
    if (org == QLatin1String("B"))
        return QStringLiteral("Partnership");
    if (org == QLatin1String("C"))
        return QStringLiteral("Corporation");
    // An empty code has already returned blank, so "Other" stands for a code that is filled in but
    // is not A, B or C.
    return QStringLiteral("Other");
}

OperationTexts Operations(const QVariantMap& r) {
    const auto x = [&](const char* c) { return str(r, c) == QLatin1String("X"); };
    const QString hm = QStringLiteral("HM"), nonHm = QStringLiteral("Non-HM"),
                  na = QStringLiteral("N/A");
    OperationTexts t;
    // HM is tested first, so a carrier with both CAROPER4 and CAROPER1 marked "X" reads "HM". The
    // column numbers do not run in parallel: HM is column 4 for interstate but column 2 for
    // intrastate.
    t.carrierInter = x("CAROPER4") ? hm : x("CAROPER1") ? nonHm : na;
    t.carrierIntra = x("CAROPER2") ? hm : x("CAROPER3") ? nonHm : na;
    t.shipperInter = x("SHPOPER1") ? hm : na;
    t.shipperIntra = x("SHPOPER2") ? hm : na;
    t.cargoTank = x("CTOPER1") ? QStringLiteral("CT") : na;
    return t;
}

QString Location(const QString& code) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("A"), QStringLiteral("Company facility in the U. S.")},
        {QStringLiteral("B"), QStringLiteral("Company facility in another country")},
        {QStringLiteral("C"), QStringLiteral("Qorda Field Office")},
        {QStringLiteral("D"), QStringLiteral("Qorda Border Office")},
        {QStringLiteral("E"), QStringLiteral("Other")},
        {QStringLiteral("F"), QStringLiteral(" New Entrant Seminar")},
        {QStringLiteral("G"), QStringLiteral(" Kestrin Off-site")}};
    // value() gives an empty string for a code that is not in the table, so an unknown location
    // prints blank instead of its letter.
    return names.value(code);
}

StateNumberText StateNumber(const QVariantMap& r) {
    const QString country = str(r, "COUNTRY");
    static const QStringList usLike = {"US", "AS", "GU", "MP", "PR", "VI"};
    const QVariant st = r.value(QStringLiteral("ST_NUM")), rfc = r.value(QStringLiteral("RFC_NUM")),
                   ca = r.value(QStringLiteral("CANADA_NUM"));
    // The three tests name different countries, so a null number falls through to the empty result
    // and does not borrow another country's number. The tests look for null only: an empty but not
    // null ST_NUM still prints its title.
    if (IsOneOf(country, usLike) && !st.isNull())
        return {QStringLiteral("State #:"), st.toString()};
    if (country == QLatin1String("MX") && !rfc.isNull())
        return {QStringLiteral("RFC #:"), rfc.toString()};
    if (country == QLatin1String("CA") && !ca.isNull())
        return {QStringLiteral("ID #:"), ca.toString()};
    return {};
}

QString AddressCityLine(const QVariantMap& a) {
    // Without a city the whole line stays blank, which avoids a lone comma and stray spaces. This
    // covers a null or absent CITY, not an empty string.
    if (a.value(QStringLiteral("CITY")).isNull())
        return {};
    const QString country = str(a, "COUNTRY");
    // The state prints for the US, Canada and Mexico and is left out for other countries, even
    // when the row holds one.
    const QString state = IsOneOf(country, {"US", "CA", "MX"}) ? str(a, "STATE") : QString();
    QString countryName;
    // A US address names no country. Elsewhere the name prints in capitals, or the code stands in
    // when the lookup found no name: COUNTRY "CA" without COUNTRY_NAME prints "CA".
    if (country != QLatin1String("US")) {
        countryName = str(a, "COUNTRY_NAME").toUpper();
        if (countryName.isEmpty())
            countryName = country;
    }
    // The separators are fixed, so an empty piece leaves its blanks behind. Laredo, TX, 78040 in
    // the US gives "Laredo, TX 78040" followed by trailing blanks.
    return str(a, "CITY").trimmed() + QStringLiteral(", ") + state + QLatin1Char(' ') +
           str(a, "ZIP_CODE").trimmed() + QStringLiteral("    ") + countryName + QLatin1Char(' ') +
           str(a, "COLONIA").trimmed();
}

bool ShowsAddressContact(int addressType) {
    return addressType == 1 || addressType == 3 || addressType == 5;
}

QString HmCarrShip(const QString& code) {
    if (code == QLatin1String("B"))
        return QStringLiteral("Carr./Ship.");
    if (code == QLatin1String("C"))
        return QStringLiteral("Carried");
    if (code == QLatin1String("S"))
        return QStringLiteral("Shipped");
    // An unknown code prints as it is stored, and so does an empty one.
    return code;
}

QString HmPackage(const QString& code) {
    if (code == QLatin1String("A"))
        return QStringLiteral("Bulk/Non-Bulk");
    if (code == QLatin1String("B"))
        return QStringLiteral("Bulk");
    if (code == QLatin1String("N"))
        return QStringLiteral("Non-Bulk");
    return code;
}

QString WithOther(const QString& description, const QString& other) {
    // The whole description must read "OTHER", in either case, and keeps its own spelling: "Other"
    // with "hay" gives "Other: hay", while "Other goods" stays untouched.
    if (description.compare(QLatin1String("OTHER"), Qt::CaseInsensitive) == 0)
        return description + QStringLiteral(": ") + other;
    return description;
}

QString DriversLeased(const QVariant& drvleas) {
    // Both null and empty count as no leased drivers and print a zero, not a blank.
    if (drvleas.isNull() || drvleas.toString().isEmpty())
        return QStringLiteral("0");
    return drvleas.toString();
}

QString Placard(const QString& placard) {
    if (placard.isEmpty())
        return {};
    // Once empty is ruled out, a value other than "Y" reads "No".
    return placard == QLatin1String("Y") ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString PermitRequired(const QString& permit) {
    if (permit == QLatin1String("F"))
        return QStringLiteral("No");
    if (permit == QLatin1String("T"))
        return QStringLiteral("Yes");
    // An empty or unknown value prints "N/A", so a missing answer is not mistaken for "No".
    return QStringLiteral("N/A");
}

bool ShowsDriverBlock(const QString& revType) {
    // An empty review type is not in the list, so the block shows for it.
    return !IsOneOf(revType, {"F", "H", "K"});
}

CargoTankLists CargoTank(const QVariantMap& c) {
    CargoTankLists l;
    // none is the stored mark for "nothing here": "X" for the facility columns, "0" for the
    // inspection and manufacturing columns.
    const auto filled = [](const QString& v, const QString& none) {
        return !v.isEmpty() && v != none;
    };
    static const QStringList facilities = {"Manufacturing",   "Assembly",      "Repair",
                                           "Inspection/Test", "Component Mfg", "DCE"};
    // facilities and sizes grow together, so equal positions belong together: CTF_TYPE2 = "B" adds
    // "Assembly" to one and "B" to the other. The column number less one is the index into the
    // names, so their order must follow the columns.
    for (int n = 1; n <= 6; ++n) {
        const QString v = c.value(QStringLiteral("CTF_TYPE%1").arg(n)).toString();
        if (filled(v, QStringLiteral("X"))) {
            l.facilities << facilities.at(n - 1);
            l.sizes << v;
        }
    }
    // The order of this table is the order of the printed list; the row's own column order plays
    // no part.
    static const QList<QPair<const char*, const char*>> inspections = {
        {"INSP_V", "External Visual"},
        {"INSP_I", "Internal Visual"},
        {"INSP_K", "Leaking"},
        {"INSP_L", "Lining"},
        {"INSP_T", "Thickness"},
        {"INSP_P", "Pressure Test"},
        {"INSP_M", "Wet Flourescent Magnetic Particle Test"}};
    for (const auto& [column, name] : inspections)
        if (filled(str(c, column), QStringLiteral("0")))
            l.inspections << QString::fromLatin1(name);
    static const QList<QPair<const char*, const char*>> types = {{"MFG_TYPE1", "Semi-trailer"},
                                                                 {"MFG_TYPE2", "Tank-truck"},
                                                                 {"MFG_TYPE3", "Full-Trailer"},
                                                                 {"MFG_TYPE4", "Other"}};
    for (const auto& [column, name] : types)
        if (filled(str(c, column), QStringLiteral("0")))
            l.manufacturing << QString::fromLatin1(name);
    return l;
}

QString EngineeringAnalysis(const QVariantMap& c) {
    // An ENGANAL other than "1", including an empty one, answers "No", and the dates are then not
    // read.
    if (str(c, "ENGANAL") != QLatin1String("1"))
        return QStringLiteral("No");
    // A missing date leaves its side of the range blank while the dash still prints.
    const auto date = [&](const char* column) {
        const QDate d = c.value(QLatin1String(column)).toDate();
        return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    };
    return QStringLiteral("Yes    ") + date("ENGA_BEG") + QStringLiteral(" - ") + date("ENGA_END");
}

QString CheckMark(const QString& value) {
    return value == QLatin1String("Y") ? QStringLiteral("\u2714") : QString();
}

QString InactivationReason(const QString& code) {
    static const QStringList reasons = {"Duplicate Subject Entry", "Merger",          "Letter",
                                        "Telephone Contact",       "Out-of-Business", "Other"};
    // The length test keeps longer codes out of the number range: "3" gives "Letter", while "12"
    // becomes 0 and prints as "12". The bounds check below also protects reasons.at().
    const int n = code.size() == 1 ? code.toInt() : 0;
    return n >= 1 && n <= 6 ? reasons.at(n - 1) : code;
}

QString Interstate(const QString& code) {
    // An empty or unknown code reads "Interstate"; "N" alone gives the other word.
    return code == QLatin1String("N") ? QStringLiteral("Intrastate") : QStringLiteral("Interstate");
}

QString RatingWord(const QString& rating) {
    if (rating.isEmpty())
        return {};
    if (rating == QLatin1String("C"))
        return QStringLiteral("CONDITIONAL");
    if (rating == QLatin1String("S"))
        return QStringLiteral("SATISFACTORY");
    if (rating == QLatin1String("U"))
        return QStringLiteral("UNSATISFACTORY");
    // A letter outside C, S and U is shown as "UNKNOWN", which keeps it apart from an empty
    // rating, which prints nothing.
    return QStringLiteral("UNKNOWN");
}

QString CriticalMark(const QString& critical) {
    if (IsOneOf(critical, {"C", "D"}))
        return QStringLiteral("CRITICAL");
    if (IsOneOf(critical, {"A", "B"}))
        return QStringLiteral("ACUTE");
    // Other codes give a single blank, not an empty string, so a caller cannot use isEmpty() to
    // detect "no mark".
    return QStringLiteral(" ");
}

SectionLines Sections(const QVariantMap& v) {
    // "Greater than a blank": something printable after the leading blanks.
    const auto present = [](const QString& s) { return s > QLatin1String(" "); };
    SectionLines out;
    // A FEDSTATE other than "F", including an empty one, is treated as a state violation below.
    if (str(v, "FEDSTATE") == QLatin1String("F")) {
        out.source = QStringLiteral("FEDERAL");
        out.lines << QStringLiteral("Primary: ") + str(v, "SECTION1_F");
        if (present(str(v, "SECTION2_F")))
            out.lines << QStringLiteral("Secondary: ") + str(v, "SECTION2_F");
        return out;
    }
    out.source = QStringLiteral("STATE");
    // The primary line is added even when the section is blank; the lines after it depend on their
    // content. For a state violation the federal section moves to the end as the CFR equivalent.
    out.lines << QStringLiteral("Primary: ") + str(v, "SECTION1_S");
    if (present(str(v, "SECTION2_S")))
        out.lines << QStringLiteral("Secondary: ") + str(v, "SECTION2_S");
    if (present(str(v, "SECTION1_F")))
        out.lines << QStringLiteral("CFR Equivalent: ") + str(v, "SECTION1_F");
    return out;
}

QString ExplanationDocument(const QString& rating, bool interstate, const QString& unfitRule,
                            const QString& permitRequired) {
    // Only the first character of the rating and of the rule counts.
    const QString r = rating.left(1), u = unfitRule.left(1);
    const bool hmp = permitRequired == QLatin1String("T");
    // Picks between the two document names by the permit alone; "F" and an empty permit both take
    // the second.
    const auto pick = [hmp](const char* withPermit, const char* other) {
        return QString::fromLatin1(hmp ? withPermit : other);
    };
    // The rating comes first, then the operation, then the rule. Rating "C", interstate, rule "4"
    // and permit "T" give "Cond60HMP"; the same rating without an interstate operation gives
    // "IntraHMP" whatever the rule says.
    if (r == QLatin1String("C")) {
        if (!interstate)
            return pick("IntraHMP", "CondSt");
        if (IsOneOf(u, {"1", "2", "3", "8"}))
            return pick("Cond45HMP", "Cond45");
        if (IsOneOf(u, {"4", "5", "9"}))
            return pick("Cond60HMP", "Cond60");
    } else if (r == QLatin1String("S")) {
        if (!interstate)
            return QStringLiteral("SatSt");
        if (IsOneOf(u, {"1", "2", "3", "4", "8", "9"}))
            return QStringLiteral("Sat");
    } else if (r == QLatin1String("U")) {
        if (!interstate)
            return pick("IntraHMP", "UnsatSt");
        if (IsOneOf(u, {"1", "2", "3"}))
            return pick("Unsat45HMP", "Unsat45");
        if (IsOneOf(u, {"4", "5"}))
            return pick("Unsat60HMP", "Unsat60");
        if (IsOneOf(u, {"8", "9"}))
            return QStringLiteral("UnsatFol");
    }
    // Reached by an unknown or empty rating and by an interstate review whose rule has no branch,
    // such as "6". Callers must expect an empty name.
    return {};
}

RatingBlock PartBRating(const QVariantMap& r) {
    RatingBlock b;
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QVariant rating = r.value(QStringLiteral("P_RATING"));
    // rated looks only for null. An empty but not null rating leaves it true while showFactors
    // below becomes false.
    b.rated = !rating.isNull();
    const QVariant miles = r.value(QStringLiteral("MILETOT"));
    // Miles print without decimals and with English grouping, whatever the system's locale:
    // 1234567 gives "1,234,567". Unlike accidents, null miles stay blank and do not become "0".
    b.miles = miles.isNull() ? QString() : en.toString(miles.toDouble(), 'f', 0);
    const QVariant acc = r.value(QStringLiteral("ACCIDENT"));
    b.accidents = acc.isNull() ? QStringLiteral("0") : acc.toString();
    const QVariant rate = r.value(QStringLiteral("ACC_PRATE1"));
    b.showRate = !rate.isNull() && !rate.toString().isEmpty();
    if (b.showRate) {
        b.accidentRate = en.toString(rate.toDouble(), 'f', 2);
        // Compares the rate as text rounded to two decimals, so small floating-point differences
        // do not matter. QString::number is used because it adds no grouping or locale signs.
        b.showRateNotice = QString::number(rate.toDouble(), 'f', 2) == QLatin1String("999.99");
    }
    const QString letter = rating.toString();
    b.showFactors = b.rated && !letter.isEmpty();
    // An unrated review gets its sentence here and does not reach RatingWord, which would return
    // blank for an empty letter.
    b.ratingText = b.showFactors ? RatingWord(letter) : QStringLiteral("This Review is not Rated.");
    b.showFocusedNotice = str(r, "REASON1") == QLatin1String("2");
    b.document =
        ExplanationDocument(letter, HasInterstateOperation(ReviewOperations::fromValues(r)),
                            str(r, "UNFIT_RULE"), str(r, "PERMIT_REQUIRED"));
    return b;
}

QString UnfitAnswer(const QString& value) {
    // The switch sees the trimmed number, so "1" and " 1 " give the same answer.
    switch (codeNumber(value)) {
        case 1:
            return QStringLiteral("Yes - Interstate");
        case 2:
            return QStringLiteral("Yes - Intrastate");
        case 3:
            return QStringLiteral("Yes - Interstate and Intrastate");
        case 4:
            return QStringLiteral("No");
        default:
            return {};
    }
}

QString UnfitRule(const QString& value) {
    switch (codeNumber(value)) {
        case 1:
            return QStringLiteral("45-Day - Interstate Passenger");
        case 2:
            return QStringLiteral("45-Day - Interstate Placardable HM");
        case 3:
            return QStringLiteral("45-Day - Interstate Passenger and Placardable HM");
        case 4:
            return QStringLiteral("60-Day - no Interstate Passengers or Placardable HM");
        case 6:
            return QStringLiteral("Not Applicable");
        case 8:
            return QStringLiteral("Follow-up - 45-Day Rule for conditional");
        case 9:
            return QStringLiteral("Follow-up - 60-Day Rule for conditional");
        // A number without a case of its own, such as 7, prints blank, as does text that is not a
        // number.
        default:
            return {};
    }
}

QString ComplianceNumber(const QVariantMap& r) {
    // The reason of the review decides which column holds the number; with another reason nothing
    // prints, even if a column is filled.
    const QString reason = str(r, "REASON1");
    if (reason == QLatin1String("4"))
        return str(r, "COMPLNUMB");
    if (reason == QLatin1String("9"))
        return str(r, "REASONOTH");
    return {};
}

QString ProsecutionNumber(const QVariantMap& r) {
    const QString action = str(r, "ACTION1");
    // Works like ComplianceNumber, with ACTION1 choosing between the federal and the state column.
    if (IsOneOf(action, {"2", "7"}))
        return str(r, "PROSCNUMB");
    if (action == QLatin1String("6"))
        return str(r, "STATEPROSECNUMB");
    return {};
}

bool AsksStreamlinedQuestion(const QVariantMap& r) {
    if (!IsOneOf(str(r, "REVTYPE"), {"C", "G", "J"}))
        return false;
    if (!HasInterstateOperation(ReviewOperations::fromValues(r)))
        return false;
    // One "N" is enough to ask. An empty column does not count as unmarked.
    for (const char* column : {"CK391", "CK392", "CK395", "CK396"})
        if (str(r, column) == QLatin1String("N"))
            return true;
    return false;
}

// The extern declaration in the header gives this constant external linkage; without that include,
// a const at namespace scope would be private to this source. It is built during static
// initialization, so other static initializers should not read it.
const QString kStreamlinedQuestion = QStringLiteral(
    "Unless this is a Streamlined CR,\r\nParts 391, 392, 395, 396 must be reviewed. One or more "
    "of them is not marked.\r\n\r\nDo you want to cancel the report and change this information?");

}  // namespace PartTexts
