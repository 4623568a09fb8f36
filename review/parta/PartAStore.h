#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "review/parta/PartARules.h"

class Database;
class Dataset;

// The database side of Part A and its pickers. Values are bound; every
// change ends with a commit that keeps the transaction open.
namespace PartAStore {

// Part A as it stands: review is the open REVIEW row; classCodes the
// CLASS_TYPES keys in table order.
parta::Snapshot TakeSnapshot(Database& db, const Dataset& review, const QString& revKey,
                             const QStringList& classCodes);
// The texts of the tracked and rating-input columns of the REVIEW row only.
// A numeric rating input that is empty reads "0", as the rating counts it:
// the 0 the rating writes into an empty count changes nothing.
parta::Snapshot ColumnTexts(const Dataset& review);
// Compares with stored and writes what a change calls for into the REVIEW
// row (posted); a changed rating input marks the parts changed.
parta::ChangeResult DetectChanges(Database& db, Dataset& review, const QString& revKey,
                                  const QStringList& classCodes, parta::Snapshot& stored);

// CLASS_TYPES keys in table order.
QStringList ClassCodes(Database& db);

// One HM category as the HM editor shows it, with the marks of one review.
struct HmCategoryMarks {
    QString code, text;
    parta::HmMarks marks;
};
// Every HMREF category in CODE_ORDER with the review's PTAHM marks. The marks
// are the review's own, kept by the editor: HMREF, which every user shares,
// is only read.
QList<HmCategoryMarks> ReviewHmMarks(Database& db, const QString& revKey);
// The first row that the editor refuses, as its message; empty when none.
QString CheckHmMarks(const QList<HmCategoryMarks>& rows);
// PTAHM := the marks: an unmarked category's row goes, a fully marked new
// one is added.
void SaveHmMarks(Database& db, const QString& revKey, const QList<HmCategoryMarks>& rows);

// Classifications and cargo: rows added for chosen codes, removed for the rest.
void SaveClassSelection(Database& db, const QString& revKey, const QStringList& allCodes,
                        const QSet<QString>& chosen);
void SaveCargoSelection(Database& db, const QString& revKey, const QSet<QString>& chosen);

// The HM removal after an operation type box was unchecked: roles taken away
// from PTAHM, parts reviewed and rating cleared, audit answers cleared, the
// answers naming a transport no longer covered cleared, and the box's column
// emptied. review is the open REVIEW row, ptaHm the review's PTAHM rows.
void ApplyOperationUncheck(Database& db, Dataset& review, Dataset& ptaHm, const QString& revKey,
                           const parta::HmRemoval& removal, const parta::AnswersToClear& answers,
                           const QString& senderColumn);
// SADATA answers and comments of questions 052-070 of an audit.
void ClearAuditHmAnswers(Database& db, const QString& revKey, const QString& revType);

// The reference pickers callers may open: (reference table, data table,
// reference key, data key, display field).
struct SelectItemsSource {
    QString refTable, dataTable, refKey, dataKey, displayField;
};
const QList<SelectItemsSource>& SelectItemsSources();
// Reference rows the review does not have yet: (key, display text).
QList<QPair<QVariant, QString>> AvailableItems(Database& db, const SelectItemsSource& s,
                                               const QString& revKey);
// Inserts one data row per chosen key. Refuses a source not in the list.
void InsertItems(Database& db, const SelectItemsSource& s, const QString& revKey,
                 const QVariantList& keys);

}  // namespace PartAStore
