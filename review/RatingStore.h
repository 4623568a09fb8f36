#pragma once

#include <QString>

#include "review/SafetyRating.h"

class Database;

// Reads a review's rating inputs from the database, runs the rating
// operations on them and writes what they change back: each operation's
// writes form one unit in the default transaction, which then commits
// retaining. A refused or cancelled rating writes nothing.
class RatingStore {
public:
    RatingStore(Database& db, const rating::RatingSettings& settings, rating::MessageDialog dialog);

    // Marks, counts and rates a ratable review; clears the rating and marks
    // of an unratable one. False when refused or cancelled.
    bool RateReview(const QString& revKey);
    // The same without the ratability test.
    bool RateReviewAlways(const QString& revKey);
    // Audit result for type "A", fitness rating otherwise, on the stored counts.
    bool RunRatingMethod(const QString& revKey, const QString& type);
    bool ComputeFitnessRating(const QString& revKey);
    bool ComputeAuditResult(const QString& revKey);

    // False also for a review that does not exist.
    bool IsReviewRatable(const QString& revKey);
    bool ExplainNoRating(const QString& revKey, const QString& callerTag);

    void ClearRating(const QString& revKey);
    void MarkPartsChanged(const QString& revKey, const QString& part);
    void SetUnfitRule(const QString& revKey);
    void CountFactorViolations(const QString& revKey);

    // The marks of the method the settings choose, or none when unratable.
    void RefreshCriticalMarks(const QString& revKey);
    void MarkCriticalViolations(const QString& revKey);
    void MarkFederalCriticalViolations(const QString& revKey);
    void ClearCriticalMarks(const QString& revKey);

    // The review answered audit questions retired from the current set since.
    bool UsesPriorAuditQuestions(const QString& revKey);

    // Throws RavloError when the review does not exist.
    rating::RatingReview loadReview(const QString& revKey);

private:
    struct Violations;
    Violations loadViolations(const QString& revKey);
    QList<rating::AuditAnswer> loadAuditAnswers(const QString& revKey);
    bool rate(const QString& revKey, bool always);
    void saveReview(const QString& revKey, const rating::RatingReview& before,
                    const rating::RatingReview& after);
    void saveMarks(const QString& revKey, const Violations& before,
                   const QList<rating::RatingViolation>& after);
    template <class Work>
    void writeAsOne(Work work);
    // Applies change to the review's row and stores it; a change that returns
    // false refuses and stores nothing.
    template <class Change>
    bool changeReview(const QString& revKey, Change change);
    template <class Change>
    void changeMarks(const QString& revKey, Change change);

    Database& m_db;
    rating::RatingSettings m_settings;
    rating::MessageDialog m_dialog;
};
