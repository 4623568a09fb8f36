/*
 * Loads one review with its violations and audit answers from the database, hands them to the
 * functions of namespace rating, and writes back what those changed. The rating functions work on
 * plain structures in memory; the SQL stays here. An operation reads a "before" state, lets a
 * rating function alter a copy, and stores the differences through writeAsOne, which commits. A
 * change to the review passes through changeReview, a change to the critical marks through
 * changeMarks, and a full rating writes both in one step. A missing review ends loadReview with a
 * RavloError, which the callers here let pass.
 */
#include "review/RatingStore.h"

#include <array>
#include <type_traits>

#include "platform/db/Database.h"
#include "platform/io/RavloError.h"

using namespace rating;

namespace {

// Ends in two line breaks because rate() appends the message of the database error to it.
constexpr char kCountFailed[] =
    "The violations of this review could not be counted, so the review was not rated.\r\r";

// Text columns compare without trailing blanks.
QString text(const QVariant& v) {
    // Strips blanks from the end only: "AB  " becomes "AB", " A" stays " A", and both a NULL and
    // an all-blank value come out empty.
    QString s = v.toString();
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

// Keeps NULL apart from zero; toInt() alone would turn both into 0.
std::optional<int> optionalInt(const QVariant& v) {
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

// Turns empty text into NULL. As text() reads NULL back as empty, a column that was NULL and stays
// empty compares equal in saveReview and is not written.
QVariant textValue(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// The counterpart of optionalInt: no value becomes NULL, while a stored 0 stays a 0.
template <class T>
QVariant optionalValue(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

// The REVIEW columns the rating writes, with their values in r.
QList<QPair<QString, QVariant>> resultColumns(const RatingReview& r) {
    // The order must not depend on the values in r, because saveReview compares two of these lists
    // position by position. A field of RatingReview that is missing here is never stored, even
    // when a rating function changes it.
    QList<QPair<QString, QVariant>> c;
    for (int i = 0; i < 6; ++i) {
        const QString f = QStringLiteral("FACTOR%1").arg(i + 1);
        c.append({f, textValue(r.factor[i])});
        // Factor 6 has no _A and _C columns: i = 0 gives FACTOR1, FACTOR1_A and FACTOR1_C, while i
        // = 5 gives FACTOR6 alone.
        if (i < 5) {
            c.append({f + QStringLiteral("_A"), optionalValue(r.acute[i])});
            c.append({f + QStringLiteral("_C"), optionalValue(r.critical[i])});
        }
    }
    c.append({QStringLiteral("P_RATING"), textValue(r.pRating)});
    c.append({QStringLiteral("ACC_PRATE1"), optionalValue(r.accPrate1)});
    c.append({QStringLiteral("DATE_TIME"), textValue(r.dateTime)});
    c.append({QStringLiteral("UNFIT_RULE"), textValue(r.unfitRule)});
    c.append({QStringLiteral("S_A"), textValue(r.sA)});
    c.append({QStringLiteral("S_B"), textValue(r.sB)});
    c.append({QStringLiteral("S_EXPL"), textValue(r.sExpl)});
    c.append({QStringLiteral("OOS_SITE"), optionalValue(r.oosSite)});
    c.append({QStringLiteral("OOS_ZOLTA"), optionalValue(r.oosZolta)});
    c.append({QStringLiteral("INSP_SITE"), optionalValue(r.inspSite)});
    c.append({QStringLiteral("INSP_ZOLTA"), optionalValue(r.inspZolta)});
    return c;
}

}  // namespace

// The review's violations, and for each the stored values that identify its row.
struct RatingStore::Violations {
    // Runs parallel to keys: rows[i] holds the trimmed values the rating works on, keys[i] the
    // untouched ones that find the same row again for the update.
    QList<RatingViolation> rows;
    QList<std::array<QVariant, 3>> keys;  // FEDSTATE, VKEY, SOURCE as stored
    FederalMarks federal;
};

RatingStore::RatingStore(Database& db, const RatingSettings& settings, MessageDialog dialog)
    : m_db(db), m_settings(settings), m_dialog(std::move(dialog)) {}

// Throws a RavloError when no row has this key, so a caller that wants a plain "no" has to test
// for existence first, as IsReviewRatable does.
RatingReview RatingStore::loadReview(const QString& revKey) {
    // The first read of a save: a connection lost since the last step is
    // taken up again here, as by every statement of the database.
    std::unique_ptr<Statement> held;
    // The statement is made inside the callback, so that running the callback again prepares and
    // binds a new one. The pointer lives outside because the row is read after the callback has
    // ended.
    m_db.recovering(nullptr, [&] {
        held = std::make_unique<Statement>(
            m_db,
            QStringLiteral(
                "SELECT REVTYPE, REVTYPE2, PLACE, CAROPER1, CAROPER2, CAROPER3, CAROPER4, "
                "SHPOPER1, COUNTRY, PERMIT_REQUIRED, UNFIT_OVR15, UNFIT_PLAC, UNFIT_FOLL, "
                "NOINSPECTION, "
                "NOACCIDENT, ACCIDENT, MILETOT, DRFOVER, DRSOVER, INSP_SITE, INSP_ZOLTA, OOS_SITE, "
                "OOS_ZOLTA, FACTOR1, FACTOR1_A, FACTOR1_C, FACTOR2, FACTOR2_A, FACTOR2_C, FACTOR3, "
                "FACTOR3_A, FACTOR3_C, FACTOR4, FACTOR4_A, FACTOR4_C, FACTOR5, FACTOR5_A, "
                "FACTOR5_C, FACTOR6, P_RATING, ACC_PRATE1, DATE_TIME, UNFIT_RULE, S_A, S_B, S_EXPL "
                "FROM REVIEW WHERE REVKEY = :REVKEY"));
        held->bind(QStringLiteral("REVKEY"), revKey);
        held->execute();
    });
    Statement& st = *held;
    if (!st.next())
        throw RavloError(QStringLiteral("The review %1 was not found.").arg(revKey));
    const auto t = [&st](const char* column) { return text(st.value(QLatin1String(column))); };
    // A NULL number reads as 0 here; columns where NULL has its own meaning go through the next
    // helper instead.
    const auto n = [&st](const char* column) { return st.value(QLatin1String(column)).toDouble(); };
    const auto i = [&st](const char* column) {
        return optionalInt(st.value(QLatin1String(column)));
    };
    RatingReview r;
    r.revType = t("REVTYPE");
    r.revType2 = t("REVTYPE2");
    r.place = t("PLACE");
    r.carOper1 = t("CAROPER1");
    r.carOper2 = t("CAROPER2");
    r.carOper3 = t("CAROPER3");
    r.carOper4 = t("CAROPER4");
    r.shpOper1 = t("SHPOPER1");
    r.country = t("COUNTRY");
    r.permitRequired = t("PERMIT_REQUIRED");
    r.unfitOvr15 = t("UNFIT_OVR15");
    // Kept as stored: a single blank means the placard question was never answered.
    r.unfitPlac = st.value(QStringLiteral("UNFIT_PLAC")).toString();
    r.unfitFoll = t("UNFIT_FOLL");
    r.noInspection = t("NOINSPECTION");
    r.noAccident = t("NOACCIDENT");
    r.accident = n("ACCIDENT");
    r.mileTot = n("MILETOT");
    r.drfOver = n("DRFOVER");
    r.drsOver = n("DRSOVER");
    r.inspSite = i("INSP_SITE");
    r.inspZolta = i("INSP_ZOLTA");
    r.oosSite = i("OOS_SITE");
    r.oosZolta = i("OOS_ZOLTA");
    for (int f = 0; f < 6; ++f) {
        const QString name = QStringLiteral("FACTOR%1").arg(f + 1);
        r.factor[f] = text(st.value(name));
        if (f < 5) {
            r.acute[f] = optionalInt(st.value(name + QStringLiteral("_A")));
            r.critical[f] = optionalInt(st.value(name + QStringLiteral("_C")));
        }
    }
    r.pRating = t("P_RATING");
    // Stays unset for NULL, so that a missing rate is not taken for a rate of 0 and is written
    // back as NULL.
    const QVariant rate = st.value(QStringLiteral("ACC_PRATE1"));
    if (!rate.isNull())
        r.accPrate1 = rate.toDouble();
    r.dateTime = t("DATE_TIME");
    r.unfitRule = t("UNFIT_RULE");
    r.sA = t("S_A");
    r.sB = t("S_B");
    r.sExpl = t("S_EXPL");
    st.closeCursor();
    // One matching cargo row with the code PS is enough; the flag comes from PTACARGO and not from
    // the REVIEW row.
    r.hasPassengerCargo = m_db.exists(
        QStringLiteral("SELECT 1 FROM PTACARGO WHERE REVKEY = :REVKEY AND CARGOCODE = 'PS'"),
        {{QStringLiteral("REVKEY"), revKey}});
    return r;
}

RatingStore::Violations RatingStore::loadViolations(const QString& revKey) {
    Violations v;
    const Params key{{QStringLiteral("REVKEY"), revKey}};
    for (const QVariantList& row : m_db.rows(
             QStringLiteral("SELECT FEDSTATE, VKEY, SOURCE, MODSECT, MODDESC, VIOLDSCV, VIOLCHKD, "
                            "CRITICAL FROM VIOLDATA WHERE REVKEY = :REVKEY "
                            "ORDER BY VKEY, FEDSTATE, SOURCE"),
             key)) {
        RatingViolation r;
        r.fedState = text(row[0]);
        // Left untrimmed, unlike the other texts, so that it is spelled exactly as the keys of the
        // federal marks below, which are made with the same toString().
        r.vkey = row[1].toString();
        r.source = text(row[2]);
        r.modSect = text(row[3]);
        r.modDesc = text(row[4]);
        r.discovered = row[5].toInt();
        r.checked = row[6].toInt();
        r.critical = text(row[7]);
        v.rows << r;
        // The raw variants keep trailing blanks and NULLs, which saveMarks needs to match the
        // stored row.
        v.keys.append({row[0], row[1], row[2]});
    }
    // The federal list's marks, keyed as the review's rows spell the VKEY.
    for (const QVariantList& row :
         m_db.rows(QStringLiteral("SELECT DISTINCT d.VKEY, u.CRITICAL FROM VIOLDATA d "
                                  "JOIN VIOLUS u ON u.VKEY = d.VKEY WHERE d.REVKEY = :REVKEY"),
                   key))
        v.federal.insert(row[0].toString(), text(row[1]));
    // A violation whose VKEY is not in VIOLUS has no entry in federal, since the join drops it.
    return v;
}

// A single answered question that is now inactive but was active before is enough to move the
// whole review to the prior set.
bool RatingStore::UsesPriorAuditQuestions(const QString& revKey) {
    return m_db.exists(
        QStringLiteral("SELECT SAKEY FROM SADATA WHERE ANSWER <> '' AND REVKEY = :REVKEY "
                       "AND SAKEY IN (SELECT SAKEY FROM SAREF WHERE STATUS = 'I' "
                       "AND PRIOR_STATUS = 'A')"),
        {{QStringLiteral("REVKEY"), revKey}});
}

// With the prior set chosen, a question counts by its PRIOR_STATUS alone: an answered one that is
// active now but was not active before is left out. Unanswered questions are left out in both
// cases.
QList<AuditAnswer> RatingStore::loadAuditAnswers(const QString& revKey) {
    // A review that answered retired questions is judged on the question set it used.
    const QString set = UsesPriorAuditQuestions(revKey) ? QStringLiteral("r.PRIOR_STATUS = 'A'")
                                                        : QStringLiteral("r.STATUS = 'A'");
    QList<AuditAnswer> answers;
    for (const QVariantList& row :
         m_db.rows(QStringLiteral("SELECT r.FACTOR, r.CRITICAL, r.BADANSWER, d.ANSWER "
                                  "FROM SAREF r JOIN SADATA d ON d.SAKEY = r.SAKEY "
                                  "WHERE d.ANSWER <> '' AND d.REVKEY = :REVKEY AND %1 "
                                  "ORDER BY r.FACTOR, r.ORDER_")
                       .arg(set),
                   {{QStringLiteral("REVKEY"), revKey}}))
        answers << AuditAnswer{text(row[0]), text(row[1]), text(row[2]), text(row[3])};
    return answers;
}

// An exception from the work leaves before the commit is reached, so a failed write is not
// committed here. The work should hold only the writes that belong together, with the reading and
// rating done beforehand.
template <class Work>
void RatingStore::writeAsOne(Work work) {
    // A savepoint keeps the other pending work of the default transaction
    // apart: when a write fails, only this operation's writes are undone.
    m_db.inSavepoint(QStringLiteral("RATING_WRITE"), work);
    // Makes the finished writes permanent. It also runs when the work found nothing to change.
    m_db.commitRetaining();
}

// Updates just the columns whose value differs, so the columns the rating left alone are not
// overwritten with values read earlier.
void RatingStore::saveReview(const QString& revKey, const RatingReview& before,
                             const RatingReview& after) {
    const auto was = resultColumns(before);
    const auto now = resultColumns(after);
    QStringList sets;
    Params params{{QStringLiteral("REVKEY"), revKey}};
    for (int i = 0; i < now.size(); ++i) {
        // For example, FACTOR1_A going from no value to 2 adds "FACTOR1_A = :FACTOR1_A" and binds
        // 2; a column that is NULL before and after is skipped.
        if (was[i].second == now[i].second)
            continue;
        // The column name doubles as the parameter name. It goes into the SQL text unescaped,
        // which works because the names come from the fixed list in resultColumns.
        sets << now[i].first + QStringLiteral(" = :") + now[i].first;
        params.insert(now[i].first, now[i].second);
    }
    // Without a changed column the statement would have an empty SET list, which is not valid SQL.
    if (sets.isEmpty())
        return;
    m_db.execute(QStringLiteral("UPDATE REVIEW SET %1 WHERE REVKEY = :REVKEY").arg(sets.join(", ")),
                 params);
}

// Pairs the lists by index, so the rating functions may change the marks but must not add, remove
// or reorder rows.
void RatingStore::saveMarks(const QString& revKey, const Violations& before,
                            const QList<RatingViolation>& after) {
    for (int i = 0; i < after.size(); ++i) {
        if (after[i].critical == before.rows[i].critical)
            continue;
        // FEDSTATE, VKEY and SOURCE may be NULL, and a plain "=" never matches NULL; IS NOT
        // DISTINCT FROM treats two NULLs as equal. Rows of the review that agree in all three get
        // the same mark.
        m_db.execute(QStringLiteral("UPDATE VIOLDATA SET CRITICAL = :CRITICAL "
                                    "WHERE REVKEY = :REVKEY AND FEDSTATE IS NOT DISTINCT FROM "
                                    ":FEDSTATE AND VKEY IS NOT DISTINCT FROM :VKEY "
                                    "AND SOURCE IS NOT DISTINCT FROM :SOURCE"),
                     {{QStringLiteral("CRITICAL"), textValue(after[i].critical)},
                      {QStringLiteral("REVKEY"), revKey},
                      {QStringLiteral("FEDSTATE"), before.keys[i][0]},
                      {QStringLiteral("VKEY"), before.keys[i][1]},
                      {QStringLiteral("SOURCE"), before.keys[i][2]}});
    }
}

// Takes two kinds of callback: one that returns nothing is always stored and yields true, while
// one that returns a value can refuse with false, and then neither a write nor a commit happens.
template <class Change>
bool RatingStore::changeReview(const QString& revKey, Change change) {
    const RatingReview before = loadReview(revKey);
    RatingReview after = before;
    // Decided at compile time, since a void call could not be used as the condition of the other
    // branch.
    if constexpr (std::is_void_v<decltype(change(after))>)
        change(after);
    else if (!change(after))
        return false;  // refused: nothing to store
    writeAsOne([&] { saveReview(revKey, before, after); });
    return true;
}

// Stores the marks in VIOLDATA only; counts and factors in REVIEW stay as they were, even if the
// new marks would alter them. The review is loaded for the callback, so a missing one throws here
// too.
template <class Change>
void RatingStore::changeMarks(const QString& revKey, Change change) {
    const RatingReview review = loadReview(revKey);
    const Violations v = loadViolations(revKey);
    QList<RatingViolation> marked = v.rows;
    change(review, marked, v.federal);
    writeAsOne([&] { saveMarks(revKey, v, marked); });
}

// Returns false without writing when the violations cannot be read or the rating function
// declines. Only the violations' read is guarded: a failure to load the review or to save the
// result reaches the caller as an exception.
bool RatingStore::rate(const QString& revKey, bool always) {
    const RatingReview before = loadReview(revKey);
    Violations v;
    try {
        v = loadViolations(revKey);
    } catch (const RavloError& e) {
        // Rating on counts that could not be refreshed would give a wrong result.
        m_dialog(QLatin1String(kCountFailed) + e.message(), QStringLiteral("Error"),
                 MessageIcon::Error, {QStringLiteral("OK")});
        return false;
    }
    RatingReview after = before;
    QList<RatingViolation> marked = v.rows;
    // The prefix is needed despite the using directive: inside a member function the plain name
    // would find the member RateReview first. It works on the copies, so v.rows and before still
    // hold the stored state for the comparison.
    if (!rating::RateReview(after, marked, v.federal, m_settings, m_dialog, always))
        return false;
    // Marks and review share one savepoint, so a stored rating cannot end up beside marks from an
    // earlier one.
    writeAsOne([&] {
        saveMarks(revKey, v, marked);
        saveReview(revKey, before, after);
    });
    return true;
}

bool RatingStore::RateReview(const QString& revKey) {
    return rate(revKey, false);
}

bool RatingStore::RateReviewAlways(const QString& revKey) {
    return rate(revKey, true);
}

// Only type "A" uses the audit answers; for another type the query is skipped and an empty list is
// passed.
bool RatingStore::RunRatingMethod(const QString& revKey, const QString& type) {
    const QList<AuditAnswer> answers =
        type == QLatin1String("A") ? loadAuditAnswers(revKey) : QList<AuditAnswer>();
    return changeReview(revKey, [&](RatingReview& r) {
        return rating::RunRatingMethod(type, r, answers, m_dialog);
    });
}

bool RatingStore::ComputeFitnessRating(const QString& revKey) {
    return changeReview(
        revKey, [this](RatingReview& r) { return rating::ComputeFitnessRating(r, m_dialog); });
}

bool RatingStore::ComputeAuditResult(const QString& revKey) {
    const QList<AuditAnswer> answers = loadAuditAnswers(revKey);
    return changeReview(revKey,
                        [&](RatingReview& r) { return rating::ComputeAuditResult(r, answers); });
}

// Answers false for an unknown key, where loadReview would throw.
bool RatingStore::IsReviewRatable(const QString& revKey) {
    if (!m_db.exists(QStringLiteral("SELECT 1 FROM REVIEW WHERE REVKEY = :REVKEY"),
                     {{QStringLiteral("REVKEY"), revKey}}))
        return false;
    return rating::IsReviewRatable(loadReview(revKey), m_settings);
}

bool RatingStore::ExplainNoRating(const QString& revKey, const QString& callerTag) {
    return rating::ExplainNoRating(loadReview(revKey), m_settings, callerTag, m_dialog);
}

void RatingStore::ClearRating(const QString& revKey) {
    changeReview(revKey, [](RatingReview& r) { rating::ClearRating(r); });
}

void RatingStore::MarkPartsChanged(const QString& revKey, const QString& part) {
    // Read once before the change, so that the rating function gets a fixed time and does not
    // consult the clock itself.
    const QDateTime now = QDateTime::currentDateTime();
    changeReview(revKey, [&](RatingReview& r) { rating::MarkPartsChanged(r, part, now); });
}

void RatingStore::SetUnfitRule(const QString& revKey) {
    changeReview(revKey, [](RatingReview& r) { rating::SetUnfitRule(r); });
}

// Counts from the marks as they are stored now, so marks that need renewing must be saved before
// this call. Only the review is written.
void RatingStore::CountFactorViolations(const QString& revKey) {
    const QList<RatingViolation> rows = loadViolations(revKey).rows;
    changeReview(revKey, [&](RatingReview& r) { rating::CountFactorViolations(r, rows); });
}

// Unlike the other mark operations, this one also depends on the review and the settings.
void RatingStore::RefreshCriticalMarks(const QString& revKey) {
    changeMarks(revKey, [this](const RatingReview& r, QList<RatingViolation>& rows,
                               const FederalMarks& federal) {
        rating::RefreshCriticalMarks(r, m_settings, rows, federal);
    });
}

void RatingStore::MarkCriticalViolations(const QString& revKey) {
    changeMarks(revKey,
                [](const RatingReview&, QList<RatingViolation>& rows, const FederalMarks& federal) {
                    rating::MarkCriticalViolations(rows, federal);
                });
}

void RatingStore::MarkFederalCriticalViolations(const QString& revKey) {
    changeMarks(revKey,
                [](const RatingReview&, QList<RatingViolation>& rows, const FederalMarks& federal) {
                    rating::MarkFederalCriticalViolations(rows, federal);
                });
}

void RatingStore::ClearCriticalMarks(const QString& revKey) {
    changeMarks(revKey, [](const RatingReview&, QList<RatingViolation>& rows, const FederalMarks&) {
        rating::ClearCriticalMarks(rows);
    });
}
