#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

// The hazardous materials worksheet's rules and statements on a review.
// Every value is bound; nothing here commits.
namespace hm {

// The question categories of a shipping paper, in the order its answer rows
// are made; the training records have one.
const QStringList& ShippingPaperCategories();
const QString& TrainingCategory();

// The guard of the shipping paper and training lists: a number checked below
// 1 (empty or not a number as 0) blocks Add and Edit with this message;
// empty when it passes. papers: the shipping paper list, else training.
QString NumberCheckedRefusal(const QString& numberChecked, bool papers);

// The review's shipper and carrier operation marks.
struct Operations {
    bool shipper = false;
    bool carrier = false;
};

// The record an answer row belongs to: a shipping paper or a training record.
struct RecordKey {
    const char* column;  // "KEY_SHIPPING_PAPER" or "KEY_TRAINING"
    int key;
};

namespace store {

// The general answers (as InsertGeneralAnswers) of a review without any
// answer; returns the rows added.
int SeedGeneralAnswers(Database& db, const QString& revKey);
// One row per "General" question: REVKEY, KEYQUESTION, ANSWER "F".
void InsertGeneralAnswers(Database& db, const QString& revKey);
int HMEmployeeCount(Database& db, const QString& revKey);
// Removes the shipping papers (papers) or training records of employees that
// are no HM employees of the review.
void RemoveRecordsOfFormerEmployees(Database& db, const QString& revKey, bool papers);
// RemoveRecordsOfFormerEmployees, then every non-General answer of such
// employees (committing retaining after each statement).
void CleanUpEmployees(Database& db, const QString& revKey, bool papers);
// Removes answers whose training record or shipping paper is gone.
void CleanUpRecordAnswers(Database& db, const QString& revKey);
// The review's maximum key + 1 (1 for the first); past the keys other
// programs took first (NextKeyFunction, SharedRows.h).
int NextRecordKey(Database& db, const QString& revKey, bool papers, const QVariantList& taken = {});
// The answer rows made for a new record of the employee drKey under the key
// from move to the key to (another program took from first).
void MoveRecordAnswers(Database& db, const QString& revKey, const char* column,
                       const QString& drKey, int from, int to);
// Inserts one "F" row per question of the category for the employee and
// record, unless the record has answers of that category for that employee.
// True when rows were added.
bool EnsureRecordAnswers(Database& db, const QString& revKey, const QString& category,
                         const QString& drKey, const RecordKey& record);
// Removes the record's answer rows; with drKey only that employee's.
void RemoveRecordAnswers(Database& db, const QString& revKey, const RecordKey& record,
                         const QString& drKey = {});
// Sets every answer of a category of the record to "F".
void ClearRecordAnswers(Database& db, const QString& revKey, const QString& category,
                        const RecordKey& record);
Operations ReadOperations(Database& db, const QString& revKey);
// The rule query (parameter REVKEY).
QString RuleQuerySql();

}  // namespace store
}  // namespace hm
