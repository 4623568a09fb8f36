#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "platform/io/RavloError.h"

// The rules of backup archives that need no database: the component words of
// "backup.info", the archive version, the order of a manifest and the row
// conversions applied to packets of older archives.
namespace backup {

// Bits of a component set; they may be combined.
enum Component : quint8 {
    bcComplete = 1,         // every table of TABLEINFO (the other bits are then ignored)
    bcUserData = 2,         // FILELIST BACKUP 'Y': the review tables
    bcSystemRefData = 4,    // FILELIST BACKUP 'N': shipped reference data
    bcUserRefData = 8,      // FILELIST BACKUP 'P': reference data users maintain
    bcSelectedTables = 16,  // a table list chosen by the caller
};

// The "Components" value of backup.info: the words of the set's bits in the
// order 1, 2, 8, 4, 16, joined, less the final character ("Select tables" for
// 16 alone; 2 + 8 ends in a comma).
QString ComponentsText(quint8 components);

// The archive version from its "RavloVersion" value: the first three
// characters read as a number with "." whatever the locale ("ver" stands for
// 6.2). Empty or unreadable text gives 0, so every conversion applies.
double ArchiveVersion(const QString& ravloVersion);

// Version thresholds below which a conversion applies.
constexpr double kAccidentRateVersion = 6.4;  // ACC_PRATE1 from ACC_PRATE
constexpr double kDocIdVersion = 6.5;         // HRSFDOC rows get a fresh DOC_ID

// One manifest row: the table and its import order (null: first).
struct ManifestEntry {
    QString tableName;
    QVariant importOrder;
};

// The manifest rows in import order: rows without an order first, then by
// order; rows of equal order keep the manifest's own order.
QList<ManifestEntry> SortedByImportOrder(QList<ManifestEntry> manifest);

// The packet files in manifest order: for each manifest row (import order) the
// first file named like the table plus ".xml" (compared without regard to
// case). Names of rows without a file go to missing; files no row names are
// dropped.
QStringList OrderByManifest(const QList<ManifestEntry>& manifest, const QStringList& files,
                            QStringList* missing = nullptr);

// Country codes that an older release wrote and that now have another code
// ("CD" → "CA", "ES" → "SV", "HO" → "HN", "PN" → "PA", "FG" → "DE"); empty
// when the code is not one of them.
QString RenamedCountryCode(const QString& country);

// The lookups the country conversion asks, afresh for each row: the
// ISO_COUNTRIES ISO_CODE_ALPHA2 whose ZOLTA_VALUE is the given state (empty
// when none), and the COUNTRY of the given STATES row (empty when none).
struct CountryLookups {
    std::function<QString(const QString& state)> isoCodeOfZoltaValue;
    std::function<QString(const QString& state)> countryOfState;
};

// The country codes of a REVIEW (addresses false) or ADDRESSES row of an
// archive: renamed codes first; then, for addresses only, "CW" and "CA" with a
// state that is no Canadian province take the ISO code whose ZOLTA_VALUE is the
// state and lose the state, and "CN" with a Canadian province becomes "CA".
// Returns whether anything changed.
bool ConvertCountry(bool addresses, QVariant& country, QVariant& state,
                    const CountryLookups& lookups);

// Review actions of older archives, where each action was its own "X" column:
// unless ACTION1 is already a digit 1–9, the first "X" of ACTION1, ACTION2,
// ACTION3, ACTION5 becomes ACTION1 "1", "2", "3" or "6" and ACTION2, ACTION3
// and ACTION5 are emptied (ACTION4 stays). Returns whether anything changed.
struct ReviewActions {
    QVariant action1, action2, action3, action5;
};
bool FoldReviewActions(ReviewActions& actions);

// Work that replaces rows of many users (a restore, a review import) refused
// because other users are connected to the database; nothing was changed.
class OtherUsersConnected : public RavloError {
public:
    using RavloError::RavloError;
};

// The text of that refusal: work ("The restore") and how many others are
// connected.
QString OtherUsersRefusal(const QString& work, int others);

// Whether a name from an archive can stand in SQL text as an identifier: plain
// upper-case letters, digits, "_" and "$", starting with a letter. Dialect 1
// has no quoted identifiers, so other names are refused.
bool IsPlainIdentifier(const QString& name);

}  // namespace backup
