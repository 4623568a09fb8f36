#pragma once

#include <QList>
#include <QString>
#include <functional>

class Database;
class Dataset;
class Table;

// What the review window hands to the change of type, and what the wizard
// writes back: the chosen type, sub-type, special-study code and Include SCR.
struct TRevTypeChangeInfo {
    QString CarrierName;  // FormatCarrierName(NAME_DBA, NAME_, 46)
    QString RevType;      // REVTYPE
    QString RevType2;     // REVTYPE2
    QString RevType3;     // REVTYPE3, the special-study code
    bool Flag = false;    // cleared by the wizard, read by nobody
    QString RevKey;
    QString IncludeScr;  // "1" or "0"
};

// The erase steps a change of type runs. E1p keeps the addresses of type 5.
enum class EraseStep { E1, E1p, E2, E3, E4, E5, E6, E7, E8, E9, E10 };

// One row of the rule table: what a change to a type erases.
struct TypeChangeRule {
    const char* name;     // "C", "N new entrant", ...
    char letter;          // the new REVTYPE
    const char* asksFor;  // old types that are asked about; nullptr: any type
    QList<EraseStep> steps;
    enum class SubType { Cleared, Chosen, SecurityContact } revType2;
    bool keepsSpecialStudy;  // REVTYPE3 := the entered code, else cleared
};

// The rule for the new type and sub-type; null for a letter without a rule.
const TypeChangeRule* TypeChangeRuleFor(const QString& newType, const QString& subType);
// Whether changing from oldType (already "" for no type) asks first.
bool TypeChangeAsks(const TypeChangeRule& rule, const QString& oldType);
// The rule's erase steps in order; the safety audit's first step depends on the sub-type.
QList<EraseStep> TypeChangeSteps(const TypeChangeRule& rule, const QString& subType);

// How the change talks to the user (a message box in the program).
struct TypeChangeUi {
    // The data-loss question; true for Yes.
    std::function<bool(const QString& text)> confirm;
    std::function<void(const QString& text)> information;
    std::function<void(const QString& text)> warning;
    // A change that failed and was undone, with the reason.
    std::function<void(const QString& text)> error;
    // After the statuses were reset (the review window refreshes its caption).
    std::function<void()> statusesReset;
};

// The outcome of ApplyReviewTypeChange.
enum class TypeChangeResult { Changed, Declined, NotChanged, Failed };

// Applies Info's type to the stored review through review (the REVIEW table the
// review window holds): erase steps, type columns, statuses and rating run in
// one unit under a savepoint and are committed together; on any error nothing
// is erased, the row is left as it was and the error is shown (Failed).
// Declining the question changes nothing at all.
TypeChangeResult ApplyReviewTypeChange(Database& db, Table& review, const QString& revKey,
                                       const QString& oldRevType, const TRevTypeChangeInfo& info,
                                       const TypeChangeUi& ui);

// Deletes the review's rows from the review tables listed in FILELIST with
// BACKUP "Y" whose name contains nameFilter (case-sensitive; empty takes all),
// never from REVIEW or ADDRESSES. A name that is not a table of the database
// with a REVKEY column is skipped. Commits nothing: the caller's unit does.
// Returns the tables emptied, in FILELIST order.
QStringList DeleteReviewTableRows(Database& db, const QString& revKey, const QString& nameFilter);

// Sets the part statuses of review's current row (in edit) to their first
// values: S_COMPLETE, S_A, S_B, S_C, S_RCMD, S_SCR, S_CTFR and S_TOV "I",
// S_EXPL and S_RECEIPT "N". Does not post.
void ResetPartStatuses(Dataset& review);

// The texts of the change.
inline constexpr char kDataMayBeErased[] =
    "If you continue, data may be erased.\r\nDo you want to continue?";
inline constexpr char kTypeRestored[] = "Original Review Type has been restored.";
inline constexpr char kCouldNotChange[] =
    "Could not change review %1\r\nto the selected review type.";
inline constexpr char kChangeFailed[] =
    "The review type could not be changed; nothing was erased.\r\r";

// The record for the stored review: carrier name as captions show it, type,
// sub-type, special-study code and Include SCR; only the key without a row.
TRevTypeChangeInfo ReadTypeChangeInfo(Database& db, const QString& revKey);
