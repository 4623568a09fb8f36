#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
class Dataset;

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
    // The current row of a REVIEW dataset.
    static ReviewOperations fromDataset(const Dataset& review);
    // Read from REVIEW.
    static ReviewOperations load(Database& db, const QString& revKey);
};

bool HasHmOperation(const ReviewOperations& ops);
bool IsHmCarrierReview(const ReviewOperations& ops);
bool IsHmShipperReview(const ReviewOperations& ops);
bool IsInterstateCarrierReview(const ReviewOperations& ops);
bool HasInterstateOperation(const ReviewOperations& ops);

// Takes one hazardous-materials role ("C" carrier or "S" shipper) away from the
// rows of ptaHm (the open review's PTAHM rows; opened when closed): rows of
// that role are deleted, rows of both roles ("B") keep the other one.
void RemoveHmRole(Dataset& ptaHm, const QString& role);

// Opens each dataset filtered on the review (unfiltered without a key, or
// without a RevKey field), or closes them all, then commits the database's
// work keeping its transaction. A table is filtered before it is opened, so
// that it fetches only the review's rows. A failure on one dataset does not
// stop the others.
void SetReviewFilter(Database& db, const QString& revKey, const QList<Dataset*>& dataSets,
                     bool open);

// Puts the row into edit state when it is not being edited or inserted and
// sets its TRANDATE to today (no time); nothing without a table.
void StampTranDate(Dataset* table, const QDate& today);
void StampTranDate(Dataset* table);

// The review part whose notes a spell-check filter value stands for, " " when
// none; and the other way round, empty when none.
QString GetSpellCheckPart(Database& db, const QString& filterValue);
QString GetSpellCheckFilter(Database& db, const QString& reviewPart);
