#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Dataset;

// The sums, rates and answer rules of the Cargo/HM, Driver/Vehicle and
// Performance pages of Part A. Pure: the window feeds them the stored values
// and writes what they return.
namespace parta {

// The operation type columns of a review: "X" when set.
struct Operations {
    QString car1, car2, car3, car4, shp1, shp2;
    static Operations fromDataset(const Dataset& review);
    bool isX(const QString& v) const { return v == QLatin1String("X"); }
};

// --- Cargo and hazardous materials ------------------------------------------
// The four answers of the passenger and placard questions, in list order; the
// stored code is the position plus 1.
const QStringList& AnswerItems();
// The list position of a stored answer ("1"-"4"); -1 when empty or unknown.
int StoredAnswerIndex(const QString& stored);
// Why the answer at list position item does not fit the operation types;
// empty when it does.
QString PassengerRefusal(int item, const Operations& ops);
QString PlacardRefusal(int item, const Operations& ops);
// PLACARD of a placard answer: "N" for "No", "Y" for the three Yes answers.
QString PlacardValue(int item);
// The placard question applies to an HM carrier whose type is neither H nor K.
bool PlacardQuestionApplies(const Operations& ops, const QString& revType);
// A carried category (HMCARRSHIP "C" or "B") whose PERMIT_REQUIRED is "T".
struct HmCarriage {
    QString carrShip;
    QString permitRequired;
};
bool PermitNeeded(const QList<HmCarriage>& rows);
// Other cargo naming a limousine calls for "Passengers" once.
bool OtherCargoAddsPassengers(const QString& cargoOther, bool hasPassengers);

// --- Drivers and vehicles --------------------------------------------------
constexpr double kMaxDrivers = 99999;
// Null counts as 0; CDL takes no part.
struct DriverCounts {
    QVariant drflocl, drfover, drslocl, drsover, drvleas;
};
struct DriverTotals {
    double local = 0, beyond = 0, inter = 0, intra = 0, regular = 0, total = 0;
    bool tooMany() const { return total > kMaxDrivers; }
};
DriverTotals ComputeDriverTotals(const DriverCounts& c);
// A count in plain decimal ("38", never "3.8e+01").
QString PlainNumber(double value);

// A null count counts as 0.
int TotalPower(const QVariant& owned, const QVariant& termLeased, const QVariant& tripLeased);
struct VehicleRow {
    bool powerUnit = false;
    QVariant owned, termLeased, tripLeased;
};
struct VehicleTotals {
    qint64 power = 0, owned = 0, termLeased = 0, tripLeased = 0;
};
VehicleTotals ComputeVehicleTotals(const QList<VehicleRow>& rows);

// --- Performance -------------------------------------------------------------
// Out-of-service percentage in single precision, "%3.2f"; "0.00" without
// inspections.
QString OosPercentText(int oosTotal, int inspectedTotal);

struct AccidentRate {
    QString text;       // "%1.2f" of the rate, "<no mileage>" without mileage
    bool note = false;  // the "over 999.99" note shows
};
// Accidents per million miles, clamped at 999.99.
AccidentRate ComputeAccidentRate(double accidents, double miles);

// What the No Inspections / No Accidents box does: its new enabled state
// (unchanged when absent) and whether a checked box is unchecked and its
// column stored as "0".
struct MarkRule {
    std::optional<bool> enabled;
    bool uncheck = false;
};
MarkRule NoInspectionsRule(int inspectedTotal, bool checked);
MarkRule NoAccidentsRule(double accidents, bool checked);
// The rule of the review's own inspection count: a whole number enables the
// box below 1 and disables it otherwise; other text leaves it alone.
std::optional<bool> InspectionSiteRule(const QString& text);

}  // namespace parta
