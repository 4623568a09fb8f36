#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

// The rules that follow from a review's type and operation, and the small
// review-data helpers the part windows share.

// The review's parts, which are also the captions of the review window's tabs.
// includeScr comes in empty when the review has not decided it; it is then
// decided ("1" for N with sub-type S, for J and K, else the review row's
// INCLUDE_SCR given as reviewIncludeScr) and handed back.
QStringList GetReviewParts(const QString& revType, const QString& revType2, QString& includeScr,
                           const QString& reviewIncludeScr);

// "<type> - <sub-type>", the type alone without a sub-type, "Review Type Not
// Set" without a review.
QString GetReviewTypeDescription(Database& db, const QString& revKey);

// The carrier's name for captions: the legal name, or the DBA name followed by
// as much of the legal name as fits ("ACME (JOHN SMITH dba)").
QString FormatCarrierName(const QString& dbaName, const QString& legalName, int width);

// The caption of the review window: type description + " - " + carrier name.
QString GetReviewCaption(Database& db, const QString& revKey, const QString& nameDba,
                         const QString& name);

// The operation columns of a REVIEW row; each holds "X" when set.
struct ReviewOperations {
    QString carOper1;  // interstate non-HM carrier
    QString carOper2;  // intrastate HM carrier
    QString carOper4;  // interstate HM carrier
    QString shpOper1;  // interstate HM shipper
    QString shpOper2;  // intrastate HM shipper

    // From a row given as column name -> value (names in any case).
    static ReviewOperations fromValues(const QVariantMap& row);
    // Read from REVIEW.
    static ReviewOperations load(Database& db, const QString& revKey);
};

bool HasHmOperation(const ReviewOperations& ops);
bool IsHmCarrierReview(const ReviewOperations& ops);
bool IsHmShipperReview(const ReviewOperations& ops);
bool IsInterstateCarrierReview(const ReviewOperations& ops);
bool HasInterstateOperation(const ReviewOperations& ops);

// Takes one hazardous-materials role ("C" carrier or "S" shipper) away from the
// review's PTAHM rows: rows of that role go, rows of both roles ("B") keep the
// other one. Returns the rows changed; the caller refreshes its own view.
int RemoveHmRole(Database& db, const QString& revKey, const QString& role);

// What SetReviewFilter and StampTranDate need of a dataset.
class ReviewDataset {
public:
    virtual ~ReviewDataset() = default;
    virtual bool isActive() const = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    // Editing, inserting or in key-search state.
    virtual bool isModifying() const = 0;
    virtual void edit() = 0;
    virtual void post() = 0;
    virtual bool hasField(const QString& name) const = 0;
    virtual void setFieldValue(const QString& name, const QVariant& value) = 0;
    // Shows only the rows whose field equals value.
    virtual void setEqualityFilter(const QString& field, const QVariant& value) = 0;
    virtual void clearFilter() = 0;
    virtual bool controlsDisabled() const = 0;
    virtual void disableControls() = 0;
    virtual void enableControls() = 0;
};

// Opens each dataset filtered on the review (unfiltered without a key, or
// without a RevKey field), or closes them all, then commits the database's
// work keeping its transaction. A failure on one dataset does not stop the
// others.
void SetReviewFilter(Database& db, const QString& revKey, const QList<ReviewDataset*>& dataSets,
                     bool open);

// Puts the row into edit state when it is not being edited and sets its
// TRANDATE to today (no time); nothing without a table.
void StampTranDate(ReviewDataset* table, const QDate& today);
void StampTranDate(ReviewDataset* table);

// The review part whose notes a spell-check filter value stands for, " " when
// none; and the other way round, empty when none.
QString GetSpellCheckPart(Database& db, const QString& filterValue);
QString GetSpellCheckFilter(Database& db, const QString& reviewPart);
