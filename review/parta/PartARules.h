#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

// The rules of the Part A window that need no window: change tracking, the
// defaults of a new review, the hazardous-material removal questions, the
// country rules and the HM marks. The window and the stores call them; tests
// drive them directly.
namespace parta {

// --- Change tracking -------------------------------------------------------
// The REVIEW columns whose edit makes Part A incomplete, in snapshot order.
const QStringList& TrackedColumns();
// Those of them that identify the carrier or the review.
const QStringList& IdentityColumns();
// The columns the rating reads.
const QStringList& RatingInputColumns();

// What Part A looked like at the last show or save.
struct Snapshot {
    QStringList tracked;  // texts of TrackedColumns()
    QStringList rating;   // texts of RatingInputColumns()
    QList<bool> classes;  // the first 12 classification codes: held or not
    QList<bool> cargo;    // the 30 cargo codes: held or not
    // HM code -> (HMCARRSHIP, HMPACKAGE); a code gone from PTAHM keeps its pair.
    QMap<QString, QPair<QString, QString>> hm;
};

struct ChangeResult {
    bool changed = false;   // a tracked column, classification, cargo or HM pair
    bool identity = false;  // one of IdentityColumns()
    bool rating = false;    // a rating input
};

// After the program itself wrote REVIEW columns (a default, a count, the
// rating), stored takes their new texts where it held the texts the write
// replaced: such writes are not edits, while an edit made before them still is.
// before and after hold the column texts around the write.
void KeepProgramWrites(Snapshot& stored, const Snapshot& before, const Snapshot& after);

// Compares now with the stored snapshot and renews it. An HM code that PTAHM
// no longer holds counts as a change while its recorded pair was not empty.
ChangeResult CompareSnapshots(Snapshot& stored, const Snapshot& now);

// The status columns a change writes (column -> new value), given the
// review's current S_B, S_C, S_RCMD and S_SCR.
QMap<QString, QString> StatusWrites(const ChangeResult& change,
                                    const QMap<QString, QString>& statuses);

// --- Defaults --------------------------------------------------------------
// The country of a new review: the setting, else "US"; "MX" for an audit of
// sub-type "P" or "R".
QString DefaultCountry(const QString& iniCountry, const QString& revType, const QString& revType2);
// LOCATION of a new audit by sub-type ("N" A, "P" B, "R" D), else empty.
QString DefaultAuditLocation(const QString& revType, const QString& revType2);

// The location list: (item text, code).
const QList<QPair<QString, QString>>& LocationCodes();
// The cargo list: (code, description), in list order.
const QList<QPair<QString, QString>>& CargoCodes();

// --- Hazardous-material removal -------------------------------------------
enum class HmQuestion { Shipper, Carrier, Audit };
QString HmQuestionText(HmQuestion q);

struct HmRemovalState {
    bool shipperRole = false;        // SHPOPER1 or SHPOPER2 still set
    bool shipperBoxChecked = false;  // either HM shipper box still checked
    bool carrierRole = false;        // CAROPER2 or CAROPER4 still set
    bool carrierBoxChecked = false;  // either HM carrier box still checked
    bool audit = false;              // REVTYPE "A"
};
struct HmRemoval {
    bool cancelled = false;
    bool shipperRemoved = false;
    bool carrierRemoved = false;
    bool auditAnswersRemoved = false;
};
// Asks what the unchecked box calls for; ask returns true for Yes.
HmRemoval DecideHmRemoval(const HmRemovalState& s, const std::function<bool(HmQuestion)>& ask);

// Which of UNFIT_PLAC / UNFIT_OVR15 an unchecked carrier box clears: the
// answers that name a kind of transport no carrier box covers any more.
struct AnswersToClear {
    bool placard = false;
    bool passenger = false;
};
AnswersToClear AnswersNamingTransport(bool intraCarrierChecked, bool interCarrierChecked,
                                      const QString& unfitPlac, const QString& unfitOvr15);

// --- HM marks --------------------------------------------------------------
struct HmMarks {
    bool carried = false, shipped = false, bulk = false, nonBulk = false;
};
HmMarks MarksOf(const QString& carrShip, const QString& package);
// HMCARRSHIP and HMPACKAGE of marks: "C"/"S"/"B" and "B"/"N"/"A", empty when none.
QString CarriageOf(const HmMarks& m);
QString PackagingOf(const HmMarks& m);
// The editor's refusal of one row, or empty.
QString HmRowError(const HmMarks& m);

// --- Country rules ---------------------------------------------------------
bool IsCentralAmericanOrMexican(const QString& country);
struct StateNumberRule {
    QString caption;
    QString column;
    int maxLength = 17;
    bool visible = false;
};
StateNumberRule StateNumberFor(const QString& country);
bool MexicanStatusVisible(const QString& revType, const QString& revType2, const QString& country);

// --- Dates -----------------------------------------------------------------
// The latest Date Report Signed on the day today: seven days after it.
QDate LatestReportSignedDate(const QDate& today);

// --- Help topics -----------------------------------------------------------
enum class PartAPage { Identification, CargoHM, DriverVehicle, Performance, Misc };
int HelpContextFor(PartAPage page, const QString& revType);
// The address window's topic by review type.
int AddressHelpContextFor(const QString& revType);

}  // namespace parta
