#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>

#include "review/parta/PartAChecks.h"

class TdmValidateReviews;

// The completeness checks of the recommendations, Part C, the cargo tank
// facility review and the SCR questions. Each Check* works on plain rows
// (column names in upper case) so that every row of its table can be tried
// without a database; each Validate* feeds it the validation module's
// datasets, reports the findings and returns whether the section passed.
namespace completeness {

using partachecks::Finding;

// Part B of a review that is not an audit: the "no violations" box and each
// violation row (VIOLDATA).
QList<Finding> CheckPartBViolations(const QVariantMap& review,
                                    const QList<QVariantMap>& violations);

struct AuditInput {
    QList<QVariantMap> questions;        // SAREF rows of the set, by FACTOR and ORDER_
    QMap<QString, QVariantMap> answers;  // the review's SADATA rows by SAKEY
    QVariantMap review;                  // CAROPER2, CAROPER4, COUNTRY
    QString subType;
    QString userCode;
};
// The audit questions of Part B of a safety audit.
QList<Finding> CheckAuditQuestions(const AuditInput& in);
// The question set: STATUS "A", or for a review on the prior set PRIOR_STATUS
// "A" (as the questionnaire and the rating choose it).
QList<QVariantMap> AuditQuestionSet(const QList<QVariantMap>& saRef, bool priorSet);

QList<Finding> CheckRecommendations(int recommendations);

// Part C of a review of type letter type; caseNumber tells a valid case or
// prosecution number.
QList<Finding> CheckPartC(const QVariantMap& review, const QString& type,
                          const std::function<bool(const QString&)>& caseNumber);

struct CtfrInput {
    QVariantMap ctfr;               // the review's CTFR row
    QList<QVariantMap> activities;  // CTFRACT rows with an activity "Y"
    QSet<QString> notMaTanks;       // TANKREF types with NOTMA "1"
    int designs = 0;                // CTFRENG rows of the review
    int engineers = 0;              // CTFRDCE rows of the review
};
QList<Finding> CheckCtfr(const CtfrInput& in);

// The SCR questions in their order (QUESTIONS with the review's ANSWERS).
QList<Finding> CheckScr(const QList<QVariantMap>& questions);

bool ValidatePartB(TdmValidateReviews& m);
bool ValidateAuditQuestions(TdmValidateReviews& m);
bool ValidateRecommendations(TdmValidateReviews& m);
bool ValidatePartC(TdmValidateReviews& m);
bool ValidateCTFR(TdmValidateReviews& m);
bool ValidateSCR(TdmValidateReviews& m);

// Plugs the five checks into the validation module.
void RegisterCompletenessChecks();

}  // namespace completeness
