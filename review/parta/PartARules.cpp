/*
 * Holds the decisions of Part A as plain functions: each works from its arguments and fixed lists,
 * and touches neither the database nor a window. Change tracking runs in two steps:
 * CompareSnapshots finds what differs from the last recorded state and brings that state up to
 * date, then StatusWrites turns the result into section status values. KeepProgramWrites adjusts
 * the recorded state between comparisons. The rest covers default values, the code lists, the
 * questions asked before HM data is removed, the HM marks and their stored letters, and help
 * topics.
 */
#include "review/parta/PartARules.h"

namespace parta {

// The order counts: CompareSnapshots finds the name of a changed value by its position here, so a
// snapshot's tracked values must be listed in this same order.
const QStringList& TrackedColumns() {
    static const QStringList c = {
        "FED_NUM",  "ST_NUM",  "RFC_NUM",  "CANADA_NUM", "NAME_",   "NAME_DBA", "COUNTRY",
        "ICC",      "TAXID",   "TAXTYPE",  "CTOPER1",    "SINUM",   "ASI",      "ASI2",
        "REVDATE",  "PLACARD", "PERSON1",  "TITLE1",     "PERSON2", "TITLE2",   "DRVLEAS",
        "DR_TOTAL", "CDL",     "LOCATION", "APPL_NUM",   "ORG",     "OPTYPE",   "REVENUE"};
    return c;
}

// Each name must also be in TrackedColumns, since only tracked values are looked up here. A change
// in one of these reaches beyond Part A's own status in StatusWrites.
const QStringList& IdentityColumns() {
    static const QStringList c = {"FED_NUM",    "NAME_",   "NAME_DBA", "ST_NUM",
                                  "CANADA_NUM", "REVDATE", "RFC_NUM",  "APPL_NUM"};
    return c;
}

// Differences in a snapshot's rating values set only the rating flag of the result, not the
// changed flag, so by themselves they cause no status write.
const QStringList& RatingInputColumns() {
    static const QStringList c = {
        "CAROPER1",   "CAROPER2",   "CAROPER3",       "CAROPER4",  "SHPOPER1", "SHPOPER2",
        "PLACE",      "ACCIDENT",   "MILETOT",        "OOS_ZOLTA", "OOS_SITE", "INSP_ZOLTA",
        "INSP_SITE",  "DRFOVER",    "DRSOVER",        "DRFLOCL",   "DRSLOCL",  "UNFIT_OVR15",
        "UNFIT_PLAC", "UNFIT_FOLL", "PERMIT_REQUIRED"};
    return c;
}

// Takes values changed between before and after into the recorded state, so that the next
// comparison does not report them. A value is taken only where the record still equals before.
// With before "5" and after "7", a recorded "5" becomes "7", but a recorded "6" stays, and the
// difference is still reported. Classes, cargo and HM marks are left alone.
void KeepProgramWrites(Snapshot& stored, const Snapshot& before, const Snapshot& after) {
    const auto keep = [](QStringList& kept, const QStringList& was, const QStringList& is) {
        // The loop ends with the shortest list, so lists of unequal length are never read past
        // their end.
        for (int i = 0; i < kept.size() && i < was.size() && i < is.size(); ++i)
            if (was.at(i) != is.at(i) && kept.at(i) == was.at(i))
                kept[i] = is.at(i);
    };
    keep(stored.tracked, before.tracked, after.tracked);
    keep(stored.rating, before.rating, after.rating);
}

// Reports how now differs from stored and then makes stored match it, so the same change is
// reported once. The caller must act on the result, because a second call with the same data finds
// nothing.
ChangeResult CompareSnapshots(Snapshot& stored, const Snapshot& now) {
    ChangeResult r;
    const QStringList& cols = TrackedColumns();
    for (int i = 0; i < now.tracked.size(); ++i) {
        // A position that stored lacks reads as an empty string, so against a fresh record only
        // values that are not empty count as changes.
        if (now.tracked.at(i) == stored.tracked.value(i))
            continue;
        r.changed = true;
        if (IdentityColumns().contains(cols.value(i)))
            r.identity = true;
    }
    stored.tracked = now.tracked;
    if (now.classes != stored.classes || now.cargo != stored.cargo)
        r.changed = true;
    stored.classes = now.classes;
    stored.cargo = now.cargo;
    // A category gone from PTAHM is absent from now.hm: it changed when its
    // recorded pair held anything, and it keeps that pair only while it is empty.
    QMap<QString, QPair<QString, QString>> hm = stored.hm;
    for (auto it = stored.hm.cbegin(); it != stored.hm.cend(); ++it) {
        if (now.hm.contains(it.key()))
            continue;
        if (!it.value().first.isEmpty() || !it.value().second.isEmpty()) {
            r.changed = true;
            // The category stays in the record with an empty pair. If "X1" held ("C", "B") and is
            // gone, this call reports a change and records ("", ""); the next call finds that pair
            // empty and stays silent.
            hm[it.key()] = {};
        }
    }
    for (auto it = now.hm.cbegin(); it != now.hm.cend(); ++it) {
        // A category not recorded yet compares as a pair of empty strings, so a new row without
        // marks is no change.
        if (stored.hm.value(it.key()) != it.value())
            r.changed = true;
        hm[it.key()] = it.value();
    }
    stored.hm = hm;
    if (now.rating != stored.rating) {
        r.rating = true;
        stored.rating = now.rating;
    }
    return r;
}

// Returns only the columns to write; an empty map means there is nothing to do. Any change sets
// S_A to "I". An identity change also sets S_COMPLETE to "I" and moves the four other sections
// from "P" to "C". With S_B "P" and S_C "I", the result is S_A "I", S_B "C" and S_COMPLETE "I",
// and S_C is not touched.
QMap<QString, QString> StatusWrites(const ChangeResult& change,
                                    const QMap<QString, QString>& statuses) {
    QMap<QString, QString> w;
    if (!change.changed)
        return w;
    w.insert("S_A", "I");
    if (!change.identity)
        return w;
    for (const char* col : {"S_B", "S_C", "S_RCMD", "S_SCR"})
        if (statuses.value(col) == QLatin1String("P"))
            w.insert(col, "C");
    w.insert("S_COMPLETE", "I");
    return w;
}

// The configured country, or "US" when there is none, holds unless the review is type A with
// second type P or R. Those give "MX" whatever is configured: "CA" with A and P still returns
// "MX".
QString DefaultCountry(const QString& iniCountry, const QString& revType, const QString& revType2) {
    QString country = iniCountry.isEmpty() ? QStringLiteral("US") : iniCountry;
    if (revType == QLatin1String("A") &&
        (revType2 == QLatin1String("P") || revType2 == QLatin1String("R")))
        country = QStringLiteral("MX");
    return country;
}

QString DefaultAuditLocation(const QString& revType, const QString& revType2) {
    if (revType != QLatin1String("A"))
        return {};
    // Only the first letter of the second type counts, and an empty one becomes 0, which falls to
    // the default. The letters returned are codes from LocationCodes: N gives "A", the company
    // facility in the U. S.
    switch (revType2.isEmpty() ? 0 : revType2.at(0).unicode()) {
        case 'N':
            return QStringLiteral("A");
        case 'P':
            return QStringLiteral("B");
        case 'R':
            return QStringLiteral("D");
        default:
            return {};
    }
}

// Here the text comes first and the code second, the reverse of CargoCodes, so the two lists
// cannot be read by the same code.
const QList<QPair<QString, QString>>& LocationCodes() {
    static const QList<QPair<QString, QString>> l = {{"Company facility in the U. S.", "A"},
                                                     {"Company facility in another country", "B"},
                                                     {"QORDA Field Office", "C"},
                                                     {"QORDA Border Office", "D"},
                                                     {"New Entrant Seminar", "F"},
                                                     {"KESTRIN Off-site", "G"},
                                                     {"Other", "E"}};
    return l;
}

// The code comes first and the text second. The cargo picker builds its rows from this list and
// maps them back by position, so it must stay the same while the program runs, as the static
// constant ensures.
const QList<QPair<QString, QString>>& CargoCodes() {
    static const QList<QPair<QString, QString>> l = {{"GF", "General Freight"},
                                                     {"HG", "Household Goods"},
                                                     {"ML", "Metal: Sheets, Coils, Rolls"},
                                                     {"MV", "Motor Vehicles"},
                                                     {"DT", "Driveaway / Towaway"},
                                                     {"LM", "Logs, Poles, Beams, Lumber"},
                                                     {"BM", "Building Materials"},
                                                     {"MH", "Mobile Homes"},
                                                     {"MC", "Machinery, Large Objects"},
                                                     {"PD", "Fresh Produce"},
                                                     {"LG", "Liquids / Gases in Cargo Tanks"},
                                                     {"IM", "Intermodal"},
                                                     {"PS", "Passengers"},
                                                     {"OE", "Oil Field Equipment"},
                                                     {"LS", "Livestock"},
                                                     {"GH", "Grain, Feed, Hay"},
                                                     {"CC", "Coal / Coke"},
                                                     {"MT", "Meat"},
                                                     {"GB", "Garbage, Refuse, Trash"},
                                                     {"UM", "U.S. Mail"},
                                                     {"CH", "Chemicals"},
                                                     {"DB", "Commodities Dry Bulk"},
                                                     {"RF", "Refrigerated Foods"},
                                                     {"BV", "Beverages"},
                                                     {"PP", "Paper Products"},
                                                     {"UT", "Utility"},
                                                     {"AG", "Farm Supply"},
                                                     {"CS", "Construction"},
                                                     {"WW", "Water Well"},
                                                     {"ZZ", "Other"}};
    return l;
}

// The shipper and carrier questions share the second text, which is why DecideHmRemoval need not
// ask both.
QString HmQuestionText(HmQuestion q) {
    if (q == HmQuestion::Audit)
        return QStringLiteral(
            "You have removed the HM carrier type(s).\r\nIf you continue, all Safety Audit HM "
            "information will be removed.\r\n\r\nDo you want to continue?");
    return QStringLiteral(
        "You have removed the HM operation type(s).\r\nIf you continue, all HM information will be "
        "removed.\r\n\r\nDo you want to continue?");
}

// Works out what to remove when a role the review has is no longer checked, asking before each
// step. Nothing is removed here; the caller acts on the result. With both roles unchecked in an
// audit, a yes to Shipper covers the carrier too, and the next question is Audit.
HmRemoval DecideHmRemoval(const HmRemovalState& s, const std::function<bool(HmQuestion)>& ask) {
    HmRemoval r;
    if (s.shipperRole && !s.shipperBoxChecked) {
        if (!ask(HmQuestion::Shipper)) {
            r.cancelled = true;
            return r;
        }
        r.shipperRemoved = true;
    }
    if (s.carrierRole && !s.carrierBoxChecked) {
        // The carrier question is skipped once the shipper one got a yes. When it is asked, a no
        // cancels the whole removal.
        if (!r.shipperRemoved && !ask(HmQuestion::Carrier)) {
            r.cancelled = true;
            return {true, false, false, false};
        }
        r.carrierRemoved = true;
    }
    if (r.carrierRemoved && s.audit) {
        // A no here returns a new result in place of r, so the removals already agreed to are
        // dropped along with this one.
        if (!ask(HmQuestion::Audit))
            return {true, false, false, false};
        r.auditAnswersRemoved = true;
    }
    return r;
}

// Tells which of the two answers to clear once a carrier box is unchecked. An answer starting with
// 2 goes with the intra box, one with 1 goes with the inter box, and one with 3 goes with either.
// With only inter unchecked, "3" is cleared and "2" stays.
AnswersToClear AnswersNamingTransport(bool intraCarrierChecked, bool interCarrierChecked,
                                      const QString& unfitPlac, const QString& unfitOvr15) {
    AnswersToClear a;
    auto startsWithOneOf = [](const QString& s, const char* chars) {
        return !s.isEmpty() && QByteArray(chars).contains(s.at(0).toLatin1());
    };
    if (!intraCarrierChecked) {
        a.placard |= startsWithOneOf(unfitPlac, "23");
        a.passenger |= startsWithOneOf(unfitOvr15, "23");
    }
    if (!interCarrierChecked) {
        a.placard |= startsWithOneOf(unfitPlac, "13");
        a.passenger |= startsWithOneOf(unfitOvr15, "13");
    }
    return a;
}

// Splits the two stored letters into four marks. "B" means both roles in carrShip but bulk alone
// in package, where "A" stands for both kinds. An empty or unknown letter sets no mark.
HmMarks MarksOf(const QString& carrShip, const QString& package) {
    HmMarks m;
    m.shipped = carrShip == QLatin1String("S") || carrShip == QLatin1String("B");
    m.carried = carrShip == QLatin1String("C") || carrShip == QLatin1String("B");
    m.bulk = package == QLatin1String("B") || package == QLatin1String("A");
    m.nonBulk = package == QLatin1String("N") || package == QLatin1String("A");
    return m;
}

// The reverse of the role half of MarksOf: carried and shipped together give "B", and neither
// gives an empty string.
QString CarriageOf(const HmMarks& m) {
    if (m.carried && m.shipped)
        return QStringLiteral("B");
    return m.carried ? QStringLiteral("C") : m.shipped ? QStringLiteral("S") : QString();
}

// The reverse of the packaging half of MarksOf; both kinds must be tested first, or "A" would
// never be returned.
QString PackagingOf(const HmMarks& m) {
    if (m.bulk && m.nonBulk)
        return QStringLiteral("A");
    return m.bulk ? QStringLiteral("B") : m.nonBulk ? QStringLiteral("N") : QString();
}

// A row needs a role and a packaging, or neither. Carried alone gives the first message, bulk
// alone the second, and an empty row passes with an empty string.
QString HmRowError(const HmMarks& m) {
    const bool role = m.carried || m.shipped;
    const bool pack = m.bulk || m.nonBulk;
    if (role && !pack)
        return QStringLiteral("Any HM carried or shipped must indicate Bulk or Non-Bulk.");
    if (pack && !role)
        return QStringLiteral(
            "Any HM in a Bulk or Non-Bulk must indicate whether carried or shipped.");
    return {};
}

bool IsCentralAmericanOrMexican(const QString& country) {
    static const QStringList l = {"MX", "BZ", "CR", "SV", "GT", "HN", "PA"};
    return l.contains(country);
}

// Picks the label and the column for the number by country. The territories count as the U. S., so
// "PR" gives "State #:" and ST_NUM. Other countries still get ST_NUM as their column but an empty
// label.
StateNumberRule StateNumberFor(const QString& country) {
    static const QStringList us = {"US", "AS", "GU", "MP", "PR", "VI"};
    if (us.contains(country))
        return {QStringLiteral("State #:"), QStringLiteral("ST_NUM"), 12, true};
    if (country == QLatin1String("CA"))
        return {QStringLiteral("Canadian #:"), QStringLiteral("CANADA_NUM"), 17, true};
    if (country == QLatin1String("MX"))
        return {QStringLiteral("RFC #:"), QStringLiteral("RFC_NUM"), 17, true};
    return {QString(), QStringLiteral("ST_NUM"), 17, false};
}

// For type A the second type must be N as well; for the other types the country alone decides.
bool MexicanStatusVisible(const QString& revType, const QString& revType2, const QString& country) {
    if (revType == QLatin1String("A"))
        return revType2 == QLatin1String("N") && IsCentralAmericanOrMexican(country);
    return IsCentralAmericanOrMexican(country);
}

namespace {
// Maps the first letter of the review type to a column of the help tables: "A" gives 0 and "K"
// gives 7. An empty type also falls to 3. Both tables need nine columns in this letter order.
int columnOf(const QString& revType) {
    const int i = revType.isEmpty() ? -1 : QStringLiteral("ACFGHIJKN").indexOf(revType.at(0));
    return i < 0 ? 3 : i;  // any other letter: column G
}
}  // namespace

QDate LatestReportSignedDate(const QDate& today) {
    // The seventh day itself still counts as the latest date: for March 28 it is April 4. An
    // invalid date stays invalid.
    return today.addDays(7);
}

// The page's enum value is the row, with no range check, so the enumerators must keep the order of
// the rows below and a new page needs a new row. Cargo/HM with type "C" is row 1, column 1, which
// gives 25.
int HelpContextFor(PartAPage page, const QString& revType) {
    static const int table[5][9] = {
        {225, 151, 47, 39, 243, 154, 279, 243, 174},  // Identification
        {223, 25, 0, 37, 242, 0, 280, 242, 171},      // Cargo/HM
        {224, 82, 0, 38, 242, 0, 281, 242, 172},      // Driver/Vehicle
        {229, 188, 0, 43, 0, 0, 282, 0, 178},         // Performance
        {226, 169, 48, 40, 244, 0, 283, 244, 175},    // Misc
    };
    return table[static_cast<int>(page)][columnOf(revType)];
}

// Uses the same letter columns as HelpContextFor, without a page: type "F" is column 2 and gives
// 46.
int AddressHelpContextFor(const QString& revType) {
    static const int table[9] = {221, 15, 46, 36, 241, 157, 15, 241, 170};
    return table[columnOf(revType)];
}

}  // namespace parta
