#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// The safety fitness rating of a compliance review, the safety audit result of
// a safety audit, the acute and critical marks of a review's violations and
// the unfit-rule code. Everything here works on plain rows; RatingStore reads
// them from the database and writes the results back.
namespace rating {

// [Rating] of "Ravlo.ini"; every key is false when absent.
struct RatingSettings {
    bool rateFed = false;         // rate reviews of carriers with an interstate operation
    bool rateStateHM = false;     // rate intrastate hazardous-materials carriers
    bool rateStateNonHM = false;  // rate intrastate carriers of other goods
    bool includeStateCA = false;  // mark state violations acute/critical as well

    // From "Ravlo.ini" in the program folder, through the kept-open reader.
    static RatingSettings load();
};

// The REVIEW columns the rating reads and writes; an empty text is a null
// column. UNFIT_PLAC keeps a stored single blank: the carrier's placard
// question was never answered.
struct RatingReview {
    QString revType, revType2, place;
    QString carOper1, carOper2, carOper3, carOper4, shpOper1;
    QString country, permitRequired;
    QString unfitOvr15, unfitPlac, unfitFoll;
    QString noInspection, noAccident;
    double accident = 0;  // recordable accidents (null reads as 0)
    double mileTot = 0;   // total miles
    double drfOver = 0;   // interstate drivers beyond 100 air miles
    double drsOver = 0;   // intrastate drivers beyond 100 air miles
    std::optional<int> inspSite, inspZolta, oosSite, oosZolta;
    bool hasPassengerCargo = false;  // a PTACARGO row with CARGOCODE "PS"

    // Results.
    std::array<QString, 6> factor;               // FACTOR1 ... FACTOR6
    std::array<std::optional<int>, 5> acute;     // FACTOR1_A ... FACTOR5_A
    std::array<std::optional<int>, 5> critical;  // FACTOR1_C ... FACTOR5_C
    QString pRating;                             // P_RATING
    std::optional<double> accPrate1;             // ACC_PRATE1
    QString dateTime;                            // DATE_TIME "yymmddhhmm"
    QString unfitRule;                           // UNFIT_RULE
    QString sA, sB, sExpl;                       // part statuses
};

// One VIOLDATA row of the review.
struct RatingViolation {
    QString vkey, fedState, source;
    QString modSect, modDesc;
    int discovered = 0;  // VIOLDSCV
    int checked = 0;     // VIOLCHKD
    QString critical;    // "A"/"B" acute, "C"/"D" critical (first/further row of a VKEY group)
};

// VIOLUS.CRITICAL by VKEY ("A" acute, "C" critical, "" neither).
using FederalMarks = QHash<QString, QString>;

// One answered audit question: SAREF.FACTOR, SAREF.CRITICAL, SAREF.BADANSWER
// and SADATA.ANSWER.
struct AuditAnswer {
    QString factor, critical, badAnswer, answer;
};

enum class MessageIcon { Warning, Error, Question, Information };

// Shows a message with the given button captions and returns the index of the
// button pressed (0 also when the box is closed without one).
using MessageDialog = std::function<int(const QString& text, const QString& caption,
                                        MessageIcon icon, const QStringList& buttons)>;

// The regulation parts whose violations count for factor 1 to 5.
QStringList FactorParts(int factor);
// The rating factor (1 to 5) of a violation key's regulation part, 0 for none.
int FactorOfViolationKey(const QString& vkey);

bool HasInterstateOperation(const RatingReview& r);
bool IsHmCarrierReview(const RatingReview& r);

// Why the review gets no rating; empty when it is rated. The one rule behind
// IsReviewRatable and ExplainNoRating.
QStringList NoRatingReasons(const RatingReview& r, const RatingSettings& s);
bool IsReviewRatable(const RatingReview& r, const RatingSettings& s);
// The explanation as shown; empty when the review is rated.
QString NoRatingText(const RatingReview& r, const RatingSettings& s);
// True when the review gets no rating; shows the reasons when the review had
// a rating or the caller is the rating explanation report ("RATINGEXPL").
bool ExplainNoRating(const RatingReview& r, const RatingSettings& s, const QString& callerTag,
                     const MessageDialog& dialog);

// True for the state-inclusive marking, false for the federal-only one.
bool UsesStateInclusiveMarking(const RatingReview& r, const RatingSettings& s);
void ClearCriticalMarks(QList<RatingViolation>& rows);
void MarkCriticalViolations(QList<RatingViolation>& rows, const FederalMarks& federal);
void MarkFederalCriticalViolations(QList<RatingViolation>& rows, const FederalMarks& federal);
// Mark the VKEY group that starts at group[first]; return the index after it.
int MarkAcuteGroup(const QList<RatingViolation*>& group, int first);
int MarkCriticalGroup(const QList<RatingViolation*>& group, int first);
// The marks a ratable review gets by the method its settings choose; an
// unratable review's marks are cleared.
void RefreshCriticalMarks(const RatingReview& r, const RatingSettings& s,
                          QList<RatingViolation>& rows, const FederalMarks& federal);

QString UnfitRule(const RatingReview& r);
void SetUnfitRule(RatingReview& r);
void CountFactorViolations(RatingReview& r, const QList<RatingViolation>& rows);

// Recordable accidents per million miles, capped at 999.99 (not rounded).
double AccidentRate(const RatingReview& r);
bool ComputeFitnessRating(RatingReview& r, const MessageDialog& dialog);
bool ComputeAuditResult(RatingReview& r, const QList<AuditAnswer>& answers);
// Asks about missing inspections and accidents, then computes the audit result
// for type "A" and the fitness rating otherwise.
bool RunRatingMethod(const QString& type, RatingReview& r, const QList<AuditAnswer>& answers,
                     const MessageDialog& dialog);

// The unfit rule, the marks, the factor counts and the fitness rating of a
// ratable review (of any review with always); an unratable one loses its
// rating and marks. False when the rating was refused or cancelled: the rows
// are then left half-done and must not be stored.
bool RateReview(RatingReview& r, QList<RatingViolation>& rows, const FederalMarks& federal,
                const RatingSettings& s, const MessageDialog& dialog, bool always = false);

void ClearRating(RatingReview& r);
// A rating input changed: printed Part B (and Part A for part "A") back to
// complete, and a new time stamp for rated review types.
void MarkPartsChanged(RatingReview& r, const QString& part, const QDateTime& now);

}  // namespace rating
