#include "review/SafetyRating.h"

#include <algorithm>

#include "app/data/RavloHelpers.h"
#include "app/prefs/SettingDefaults.h"
#include "platform/io/ProgramFolder.h"

namespace rating {

namespace {

bool isSet(const QString& v) {
    return !v.isEmpty();
}
bool isX(const QString& v) {
    return v == QLatin1String("X");
}

// A floating-point column read as a whole number.
qint64 whole(double v) {
    return qRound64(v);
}

int orZero(const std::optional<int>& v) {
    return v.value_or(0);
}

// The first character of REVTYPE is one of the letters of the list.
bool typeIn(const QString& revType, const char* letters) {
    return !revType.isEmpty() && QLatin1String(letters).contains(revType.at(0));
}

int inspections(const RatingReview& r) {
    return orZero(r.inspSite) + orZero(r.inspZolta);
}

// Out-of-service vehicles per 100 inspected; only meaningful with inspections.
double outOfServiceRate(const RatingReview& r) {
    return double(orZero(r.oosSite) + orZero(r.oosZolta)) * 100.0 / double(inspections(r));
}

void zeroEmptyInspectionCounts(RatingReview& r) {
    for (auto* v : {&r.oosSite, &r.oosZolta, &r.inspSite, &r.inspZolta})
        if (!v->has_value())
            *v = 0;
}

// The accident rate stored (two decimals) and whether it fails factor 6.
bool accidentFactorFails(RatingReview& r) {
    const double rate = AccidentRate(r);
    r.accPrate1 = QString::asprintf("%1.2f", rate).toDouble();
    const double threshold = whole(r.drfOver) + whole(r.drsOver) >= 1 ? 1.501 : 1.701;
    return rate >= threshold && whole(r.accident) >= 2;
}

void setNoHazardousMaterials(RatingReview& r) {
    r.factor[4] = QStringLiteral("N");
    r.acute[4] = 0;
    r.critical[4] = 0;
}

constexpr char kInspectionQuestion[] =
    "The vehicle inspection information is used in the\rrating methodology.  There are no "
    "vehicle inspections listed\rin Part A.\r\rDo you want to cancel the report and change "
    "this information?";
constexpr char kAccidentQuestion[] =
    "The total number of recordable accidents is used in the rating/scoring \rmethodology.  "
    "There are no recordable accidents listed in Part A.\r\rDo you want to cancel the report "
    "and change this information?";
constexpr char kCannotPrint[] = "This report cannot be printed until the\r\n";

bool askCancel(const MessageDialog& dialog, const char* text) {
    return dialog(QString::fromLatin1(text), QStringLiteral("Confirm"), MessageIcon::Question,
                  {QStringLiteral("Yes"), QStringLiteral("No")}) == 0;
}

void showMissingAnswer(const MessageDialog& dialog, const QString& question) {
    dialog(QLatin1String(kCannotPrint) + question, QStringLiteral("Error"), MessageIcon::Error,
           {QStringLiteral("OK")});
}

}  // namespace

RatingSettings RatingSettings::load() {
    // Through the kept-open reader the rest of the program shares.
    const QString file = ProgramFolder::file(QStringLiteral("Ravlo.ini"));
    // A missing key means what the preferences show for it.
    const auto flag = [&file](const char* key) {
        return CachedSettingFlag(file, QStringLiteral("Rating"), QLatin1String(key));
    };
    RatingSettings s;
    s.rateFed = flag("RateFed");
    s.rateStateHM = flag("RateStateHM");
    s.rateStateNonHM = flag("RateStateNonHM");
    s.includeStateCA = flag("IncludeStateCA");
    return s;
}

QStringList FactorParts(int factor) {
    static const QStringList parts[5] = {
        {QStringLiteral("387"), QStringLiteral("390")},
        {QStringLiteral("382"), QStringLiteral("383"), QStringLiteral("391")},
        {QStringLiteral("392"), QStringLiteral("395")},
        {QStringLiteral("393"), QStringLiteral("396")},
        {QStringLiteral("397"), QStringLiteral("171"), QStringLiteral("172"), QStringLiteral("173"),
         QStringLiteral("177"), QStringLiteral("180")}};
    return factor >= 1 && factor <= 5 ? parts[factor - 1] : QStringList();
}

int FactorOfViolationKey(const QString& vkey) {
    const QString part = vkey.left(3);
    if (part.size() != 3 || !IsAllDigits(part))
        return 0;
    for (int factor = 1; factor <= 5; ++factor)
        if (FactorParts(factor).contains(part))
            return factor;
    return 0;
}

bool HasInterstateOperation(const RatingReview& r) {
    return isSet(r.carOper1) || isSet(r.carOper4) || isSet(r.shpOper1);
}

bool IsHmCarrierReview(const RatingReview& r) {
    return isSet(r.carOper2) || isSet(r.carOper4);
}

QStringList NoRatingReasons(const RatingReview& r, const RatingSettings& s) {
    QStringList reasons;
    if (typeIn(r.revType, "F"))
        reasons << QStringLiteral("CTFR Only Review Type");
    else if (typeIn(r.revType, "HK"))
        reasons << QStringLiteral("Shipper Only Review Type");
    else if (!typeIn(r.revType, "ACGJ"))
        // "N" and every other type that is never rated, an empty one included.
        reasons << QStringLiteral("Non-Ratable Review Type");
    if (r.place == QLatin1String("T"))
        reasons << QStringLiteral("Terminal Review");
    if (!reasons.isEmpty())
        return reasons;
    // The operation decides which preference applies, in this order.
    if (HasInterstateOperation(r)) {
        if (!s.rateFed)
            reasons << QStringLiteral("User selected preference not to rate federal reviews");
    } else if (isX(r.carOper2)) {
        if (!s.rateStateHM)
            reasons << QStringLiteral("User selected preference not to rate state HM reviews");
    } else if (isX(r.carOper3)) {
        if (!s.rateStateNonHM)
            reasons << QStringLiteral("User selected preference not to rate state non HM reviews");
    }
    return reasons;
}

bool IsReviewRatable(const RatingReview& r, const RatingSettings& s) {
    return NoRatingReasons(r, s).isEmpty();
}

QString NoRatingText(const RatingReview& r, const RatingSettings& s) {
    const QStringList reasons = NoRatingReasons(r, s);
    if (reasons.isEmpty())
        return {};
    QString text = QStringLiteral("This review will not receive a rating because:");
    for (const QString& reason : reasons) text += QLatin1Char('\r') + reason;
    if (!r.pRating.isEmpty())
        text += QStringLiteral("\r\rA previous rating on this review has been erased.");
    return text;
}

bool ExplainNoRating(const RatingReview& r, const RatingSettings& s, const QString& callerTag,
                     const MessageDialog& dialog) {
    const QString text = NoRatingText(r, s);
    if (text.isEmpty())
        return false;
    if (!r.pRating.isEmpty() || callerTag == QLatin1String("RATINGEXPL"))
        dialog(text, QStringLiteral("Information"), MessageIcon::Warning, {QStringLiteral("Ok")});
    return true;
}

bool UsesStateInclusiveMarking(const RatingReview& r, const RatingSettings& s) {
    return s.includeStateCA || r.permitRequired == QLatin1String("T") ||
           (!HasInterstateOperation(r) && (s.rateStateHM || s.rateStateNonHM));
}

void ClearCriticalMarks(QList<RatingViolation>& rows) {
    for (RatingViolation& v : rows) v.critical.clear();
}

namespace {

// Marks the VKEY group from group[first] with the first-row and further-row
// letters; returns the index after the group.
int markGroup(const QList<RatingViolation*>& group, int first, const QString& firstMark,
              const QString& furtherMark) {
    const QString vkey = group.at(first)->vkey;
    int i = first;
    for (; i < group.size() && group.at(i)->vkey == vkey; ++i)
        group.at(i)->critical = i == first ? firstMark : furtherMark;
    return i;
}

}  // namespace

int MarkAcuteGroup(const QList<RatingViolation*>& group, int first) {
    return markGroup(group, first, QStringLiteral("A"), QStringLiteral("B"));
}

int MarkCriticalGroup(const QList<RatingViolation*>& group, int first) {
    const int end = markGroup(group, first, QStringLiteral("C"), QStringLiteral("D"));
    int discovered = 0;
    int checked = 0;
    for (int i = first; i < end; ++i) {
        discovered += group.at(i)->discovered;
        checked += group.at(i)->checked;
    }
    // A critical violation needs a pattern: judged on the group's sums, and
    // kept when nothing was checked.
    if (checked > 0 && (discovered <= 1 || double(discovered) / double(checked) < 0.1))
        for (int i = first; i < end; ++i) group.at(i)->critical.clear();
    return end;
}

void MarkCriticalViolations(QList<RatingViolation>& rows, const FederalMarks& federal) {
    // Walk in VKEY, FEDSTATE order without disturbing the caller's order.
    QList<RatingViolation*> sorted;
    sorted.reserve(rows.size());
    for (RatingViolation& v : rows) sorted << &v;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
        if (a->vkey != b->vkey)
            return a->vkey < b->vkey;
        if (a->fedState != b->fedState)
            return a->fedState < b->fedState;
        return a->source < b->source;
    });
    int i = 0;
    while (i < sorted.size()) {
        RatingViolation* v = sorted.at(i);
        v->critical.clear();
        // A federal violation the investigator changed is no longer the listed one.
        const bool changedFederal =
            (isSet(v->modDesc) || isSet(v->modSect)) && v->fedState != QLatin1String("S");
        const QString mark = changedFederal ? QString() : federal.value(v->vkey);
        if (mark == QLatin1String("A"))
            i = MarkAcuteGroup(sorted, i);
        else if (mark == QLatin1String("C"))
            i = MarkCriticalGroup(sorted, i);
        else
            ++i;
    }
}

void MarkFederalCriticalViolations(QList<RatingViolation>& rows, const FederalMarks& federal) {
    for (RatingViolation& v : rows) {
        v.critical.clear();
        if (isSet(v.modDesc) || isSet(v.modSect) || v.fedState != QLatin1String("F"))
            continue;
        const QString mark = federal.value(v.vkey);
        if (mark == QLatin1String("A"))
            v.critical = mark;
        else if (mark == QLatin1String("C") && v.checked > 0 && v.discovered >= 2 &&
                 double(v.discovered) / double(v.checked) > 0.1)
            v.critical = mark;
    }
}

namespace {

void markByChosenMethod(const RatingReview& r, const RatingSettings& s,
                        QList<RatingViolation>& rows, const FederalMarks& federal) {
    if (UsesStateInclusiveMarking(r, s))
        MarkCriticalViolations(rows, federal);
    else
        MarkFederalCriticalViolations(rows, federal);
}

}  // namespace

void RefreshCriticalMarks(const RatingReview& r, const RatingSettings& s,
                          QList<RatingViolation>& rows, const FederalMarks& federal) {
    if (IsReviewRatable(r, s))
        markByChosenMethod(r, s, rows, federal);
    else
        ClearCriticalMarks(rows);
}

QString UnfitRule(const RatingReview& r) {
    if (!typeIn(r.revType, "CGJ") || !(isX(r.carOper1) || isX(r.carOper4)))
        return QStringLiteral("6");
    const auto interstate = [](const QString& answer) {
        return answer == QLatin1String("1") || answer == QLatin1String("3");
    };
    const bool passengers = interstate(r.unfitOvr15);
    const bool placard = interstate(r.unfitPlac);
    const bool followUp = r.unfitFoll == QLatin1String("1");
    if (!passengers && !placard)
        return followUp ? QStringLiteral("9") : QStringLiteral("4");
    if (followUp)
        return QStringLiteral("8");
    return passengers ? (placard ? QStringLiteral("3") : QStringLiteral("1")) : QStringLiteral("2");
}

void SetUnfitRule(RatingReview& r) {
    r.unfitRule = UnfitRule(r);
}

void CountFactorViolations(RatingReview& r, const QList<RatingViolation>& rows) {
    std::array<int, 5> acute{};
    std::array<int, 5> critical{};
    for (const RatingViolation& v : rows) {
        // Only the first row of a VKEY group carries "A" or "C".
        const int f = FactorOfViolationKey(v.vkey);
        if (f == 0)
            continue;
        if (v.critical == QLatin1String("A"))
            ++acute[f - 1];
        else if (v.critical == QLatin1String("C"))
            critical[f - 1] += v.vkey.startsWith(QLatin1String("395")) ? 2 : 1;
    }
    for (int i = 0; i < 5; ++i) {
        r.acute[i] = acute[i];
        r.critical[i] = critical[i];
    }
}

double AccidentRate(const RatingReview& r) {
    if (r.mileTot <= 0)
        return 0;
    const double rate = double(whole(r.accident)) * 1000000.0 / r.mileTot;
    return rate > 999.99 ? 999.99 : rate;
}

bool ComputeFitnessRating(RatingReview& r, const MessageDialog& dialog) {
    if (r.hasPassengerCargo && r.unfitOvr15.trimmed().isEmpty()) {
        showMissingAnswer(
            dialog, QStringLiteral("Passenger question on the Cargo/HM Page\r\nis answered."));
        return false;
    }
    // A blank placard answer is one never given; an empty (null) one does not stop the rating.
    if ((isX(r.carOper2) || isX(r.carOper4)) && r.unfitPlac == QLatin1String(" ")) {
        showMissingAnswer(
            dialog,
            QStringLiteral("Placard question on the Cargo/HM Page of Part A\r\nis answered."));
        return false;
    }
    const auto byCount = [](int n) {
        return n == 0 ? QStringLiteral("S") : n == 1 ? QStringLiteral("C") : QStringLiteral("U");
    };
    for (int i = 0; i < 5; ++i) r.factor[i] = byCount(orZero(r.acute[i]) + orZero(r.critical[i]));

    zeroEmptyInspectionCounts(r);
    if (inspections(r) > 2) {
        // The out-of-service rate decides with enough inspections; even several
        // violations then give no more than conditional below 34 %.
        const bool violations = orZero(r.acute[3]) + orZero(r.critical[3]) > 0;
        if (outOfServiceRate(r) >= 34)
            r.factor[3] = violations ? QStringLiteral("U") : QStringLiteral("C");
        else
            r.factor[3] = violations ? QStringLiteral("C") : QStringLiteral("S");
    }

    r.factor[5] = accidentFactorFails(r) ? QStringLiteral("U") : QStringLiteral("S");
    if (!IsHmCarrierReview(r))
        setNoHazardousMaterials(r);

    const auto u = std::count(r.factor.begin(), r.factor.end(), QStringLiteral("U"));
    const auto c = std::count(r.factor.begin(), r.factor.end(), QStringLiteral("C"));
    if (u == 0)
        r.pRating = c <= 2 ? QStringLiteral("S") : QStringLiteral("C");
    else if (u == 1)
        r.pRating = c <= 2 ? QStringLiteral("C") : QStringLiteral("U");
    else
        r.pRating = QStringLiteral("U");
    return true;
}

bool ComputeAuditResult(RatingReview& r, const QList<AuditAnswer>& answers) {
    const bool hmCarrier =
        isSet(r.carOper4) || (isSet(r.carOper2) && r.country != QLatin1String("MX"));
    for (int i = 0; i < 6; ++i) r.factor[i].clear();
    for (int i = 0; i < 5; ++i) {
        r.acute[i] = 0;
        r.critical[i] = 0;
    }
    for (const AuditAnswer& a : answers) {
        bool ok = false;
        const int f = a.factor.toInt(&ok);
        if (!ok || f < 1 || f > 5 || a.answer.isEmpty() || a.answer != a.badAnswer)
            continue;
        if (a.critical.startsWith(QLatin1Char('A')))
            r.acute[f - 1] = *r.acute[f - 1] + 1;
        else if (a.critical.startsWith(QLatin1Char('C')))
            r.critical[f - 1] = *r.critical[f - 1] + 1;
    }
    const auto score = [&r](int i) { return 1.5 * *r.acute[i] + *r.critical[i]; };
    for (int i = 0; i < 5; ++i)
        r.factor[i] = score(i) >= 3 ? QStringLiteral("F") : QStringLiteral("P");

    zeroEmptyInspectionCounts(r);
    if (inspections(r) > 2) {
        // Unlike the fitness rating, exactly 34 % adds nothing here.
        const double score4 = score(3) + (outOfServiceRate(r) > 34 ? 1 : 0);
        r.factor[3] = score4 >= 3 ? QStringLiteral("F") : QStringLiteral("P");
    }

    r.factor[5] = accidentFactorFails(r) ? QStringLiteral("F") : QStringLiteral("P");
    if (!hmCarrier)
        setNoHazardousMaterials(r);

    const auto failed = std::count_if(r.factor.begin(), r.factor.end(), [](const QString& f) {
        return f.startsWith(QLatin1Char('F'), Qt::CaseInsensitive);
    });
    r.pRating = failed >= 3 ? QStringLiteral("F") : QStringLiteral("P");
    return true;
}

bool RunRatingMethod(const QString& type, RatingReview& r, const QList<AuditAnswer>& answers,
                     const MessageDialog& dialog) {
    if (r.noInspection != QLatin1String("1") && inspections(r) <= 0 &&
        askCancel(dialog, kInspectionQuestion))
        return false;
    if (r.noAccident != QLatin1String("1") && whole(r.accident) <= 0 && whole(r.mileTot) > 0 &&
        askCancel(dialog, kAccidentQuestion))
        return false;
    if (type == QLatin1String("A"))
        return ComputeAuditResult(r, answers);
    return ComputeFitnessRating(r, dialog);
}

bool RateReview(RatingReview& r, QList<RatingViolation>& rows, const FederalMarks& federal,
                const RatingSettings& s, const MessageDialog& dialog, bool always) {
    SetUnfitRule(r);
    if (!always && !IsReviewRatable(r, s)) {
        ClearCriticalMarks(rows);
        ClearRating(r);
        return true;
    }
    markByChosenMethod(r, s, rows, federal);
    CountFactorViolations(r, rows);
    return RunRatingMethod(QString(), r, {}, dialog);
}

void ClearRating(RatingReview& r) {
    for (QString& f : r.factor) f.clear();
    r.acute.fill(std::nullopt);
    r.critical.fill(std::nullopt);
    r.pRating.clear();
    r.accPrate1.reset();
    r.dateTime.clear();
    if (r.sB == QLatin1String("P"))
        r.sB = QStringLiteral("C");
    if (r.revType == QLatin1String("A") && r.revType2 == QLatin1String("N") &&
        r.sExpl == QLatin1String("P"))
        r.sExpl = QStringLiteral("N");
}

void MarkPartsChanged(RatingReview& r, const QString& part, const QDateTime& now) {
    if (part == QLatin1String("A") && r.sA == QLatin1String("P"))
        r.sA = QStringLiteral("C");
    if (r.sB == QLatin1String("P"))
        r.sB = QStringLiteral("C");
    if (typeIn(r.revType, "CGJ"))
        r.dateTime = now.toString(QStringLiteral("yyMMddHHmm"));
}

}  // namespace rating
