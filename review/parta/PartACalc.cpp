/*
 * Turns stored review values into the totals, rates, refusal texts and control rules that Part A
 * displays. Operation flags feed the passenger and placard decisions, while driver, vehicle,
 * inspection and accident counts feed the figures and the box rules. Nothing is kept between
 * calls, so the functions can be called in any order. An empty refusal means the answer is
 * accepted, and an absent optional means the control keeps its state.
 */
#include "review/parta/PartACalc.h"

#include <QStringList>

#include "platform/db/Dataset.h"

namespace parta {

// With an inactive dataset or a missing column the flag becomes an empty string and so reads as
// not set.
Operations Operations::fromDataset(const Dataset& review) {
    auto text = [&review](const char* column) {
        const Field* f = review.isActive() ? review.findField(QLatin1String(column)) : nullptr;
        return f ? f->asString() : QString();
    };
    // The values fill the struct by position, so their order must follow the member order of
    // Operations.
    return {text("CAROPER1"), text("CAROPER2"), text("CAROPER3"),
            text("CAROPER4"), text("SHPOPER1"), text("SHPOPER2")};
}

const QStringList& AnswerItems() {
    static const QStringList items{
        QStringLiteral("Yes - Interstate"), QStringLiteral("Yes - Intrastate"),
        QStringLiteral("Yes - Interstate and Intrastate"), QStringLiteral("No")};
    return items;
}

int StoredAnswerIndex(const QString& stored) {
    const QString t = stored.trimmed();
    if (t.isEmpty())
        return -1;
    // Only the first character decides: "3" gives 2, while "0", "5" or a letter gives -1.
    const int n = t.at(0).digitValue();
    return n >= 1 && n <= 4 ? n - 1 : -1;
}

QString PassengerRefusal(int item, const Operations& o) {
    // The passenger rule knows an interstate carrier by either column being set.
    const bool inter = !o.car1.isEmpty() || !o.car4.isEmpty();
    const bool interX = o.isX(o.car1) || o.isX(o.car4);
    const bool intra = o.isX(o.car2) || o.isX(o.car3);
    switch (item) {
        case 0:
            return inter ? QString()
                         : QStringLiteral(
                               "Operation Type does not list this as an Interstate Carrier.");
        case 1:
            return intra ? QString()
                         : QStringLiteral(
                               "Operation Type does not list this as an Intrastate Carrier.");
        case 2:
            return intra && interX ? QString()
                                   : QStringLiteral(
                                         "Operation Type does not list this as both\ran "
                                         "Interstate and Intrastate Carrier.");
        // Position 3, the plain "No", is accepted whatever the operation types are.
        default:
            return {};
    }
}

QString PlacardRefusal(int item, const Operations& o) {
    switch (item) {
        case 0:
            // Only car4 counts here: a review with car1 alone set is refused.
            return o.isX(o.car4)
                       ? QString()
                       : QStringLiteral(
                             "Operation Type does not list this as an Interstate HM Carrier.");
        case 1:
            return o.isX(o.car2)
                       ? QString()
                       : QStringLiteral(
                             "Operation Type does not list this as an Intrastate HM Carrier.");
        case 2:
            return o.isX(o.car2) && o.isX(o.car4)
                       ? QString()
                       : QStringLiteral(
                             "Operation Type does not list this as both\ran Interstate and "
                             "Intrastate HM Carrier.");
        default:
            return {};
    }
}

QString PlacardValue(int item) {
    return item == 3 ? QStringLiteral("N") : QStringLiteral("Y");
}

bool PlacardQuestionApplies(const Operations& o, const QString& revType) {
    const bool hmCarrier = o.isX(o.car2) || o.isX(o.car4);
    const bool shipperType =
        revType.startsWith(QLatin1Char('H')) || revType.startsWith(QLatin1Char('K'));
    return hmCarrier && !shipperType;
}

bool PermitNeeded(const QList<HmCarriage>& rows) {
    // One matching row is enough: "C" with "T" counts, "S" with "T" does not, and an empty list
    // gives false.
    for (const HmCarriage& r : rows)
        if ((r.carrShip == QLatin1String("C") || r.carrShip == QLatin1String("B")) &&
            r.permitRequired == QLatin1String("T"))
            return true;
    return false;
}

bool OtherCargoAddsPassengers(const QString& cargoOther, bool hasPassengers) {
    // Case and position do not matter, so "Stretch limos" matches.
    return !hasPassengers && cargoOther.toUpper().contains(QLatin1String("LIMO"));
}

namespace {
double count(const QVariant& v) {
    return v.isNull() ? 0 : v.toDouble();
}
qint64 whole(const QVariant& v) {
    return v.isNull() ? 0 : v.toLongLong();
}
}  // namespace

DriverTotals ComputeDriverTotals(const DriverCounts& c) {
    DriverTotals t;
    const double fl = count(c.drflocl), fo = count(c.drfover), sl = count(c.drslocl),
                 so = count(c.drsover);
    // With fl 3, sl 4, fo 2, so 1 and 5 leased: local 7, beyond 3, inter 5, intra 5, regular 10,
    // total 15.
    t.local = fl + sl;
    t.beyond = fo + so;
    t.inter = fl + fo;
    t.intra = sl + so;
    t.regular = fl + sl + fo + so;
    t.total = t.regular + count(c.drvleas);
    return t;
}

QString PlainNumber(double value) {
    // 38.0 survives the trip through qint64 and prints as "38"; a fractional value fails the
    // comparison and takes the fixed-point form below.
    if (value == static_cast<double>(static_cast<qint64>(value)))
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'f', -1);
}

int TotalPower(const QVariant& owned, const QVariant& termLeased, const QVariant& tripLeased) {
    return static_cast<int>(whole(owned) + whole(termLeased) + whole(tripLeased));
}

VehicleTotals ComputeVehicleTotals(const QList<VehicleRow>& rows) {
    VehicleTotals t;
    for (const VehicleRow& r : rows) {
        // Power is limited to power units, but the three sums below take every row: a row of
        // another kind with 4 owned adds 4 to owned and nothing to power.
        if (r.powerUnit)
            t.power += TotalPower(r.owned, r.termLeased, r.tripLeased);
        t.owned += whole(r.owned);
        t.termLeased += whole(r.termLeased);
        t.tripLeased += whole(r.tripLeased);
    }
    return t;
}

QString OosPercentText(int oosTotal, int inspectedTotal) {
    float pct = 0;
    // The test keeps a zero total out of the division; 1 of 3 gives "33.33".
    if (inspectedTotal > 0)
        pct = static_cast<float>(oosTotal) * 100.0f / static_cast<float>(inspectedTotal);
    return QString::asprintf("%3.2f", static_cast<double>(pct));
}

AccidentRate ComputeAccidentRate(double accidents, double miles) {
    AccidentRate r;
    if (miles <= 0) {
        // Without mileage there is no rate, and so nothing was converted.
        r.text = QStringLiteral("<no mileage>");
        return r;
    }
    long double rate =
        static_cast<long double>(accidents) * 1000000.0L / static_cast<long double>(miles);
    const long double cap = 999.99L;
    // 5 accidents in 1,000 miles make 5000, which becomes 999.99. Assigning the cap itself is what
    // lets the equality test below set the note.
    if (rate > cap)
        rate = cap;
    r.note = rate == cap;
    r.text = QString::asprintf("%1.2f", static_cast<double>(rate));
    return r;
}

MarkRule NoInspectionsRule(int inspectedTotal, bool checked) {
    MarkRule r;
    // With inspections present and the box unchecked neither branch runs, so enabled stays absent.
    if (inspectedTotal <= 0) {
        r.enabled = true;
    } else if (checked) {
        r.enabled = false;
        r.uncheck = true;
    }
    return r;
}

MarkRule NoAccidentsRule(double accidents, bool checked) {
    MarkRule r;
    // Unlike the inspection rule, this one gives an enabled state on every call.
    r.enabled = accidents <= 0;
    r.uncheck = accidents > 0 && checked;
    return r;
}

std::optional<bool> InspectionSiteRule(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok);
    // "3a" is not a whole number and gives no decision, whereas "0" gives true and "2" gives
    // false.
    if (!ok)
        return std::nullopt;
    return n < 1;
}

}  // namespace parta
