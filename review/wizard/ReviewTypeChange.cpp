/*
 * Changes the type of a stored review and erases what the rule for the new type lists.
 * TypeChangeRuleFor picks a row of kRules from the new type and sub-type, TypeChangeAsks decides
 * from the old type whether the user is asked, and only a confirmed question leads to the steps,
 * which runStep turns into deletes and nulled columns. ApplyReviewTypeChange drives this on the
 * caller's table: steps, type columns, statuses, rating, then one post and one commit. The helpers
 * that set columns need the row in edit and leave posting to it.
 */
#include "review/wizard/ReviewTypeChange.h"

#include "app/rules/ReviewRules.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/io/RavloError.h"
#include "review/SafetyRating.h"

namespace {

using S = EraseStep;
using Sub = TypeChangeRule::SubType;

// Old types that are asked about; nullptr stands for any type.
const TypeChangeRule kRules[] = {
    {"C", 'C', "AFGIJKN", {S::E1, S::E2, S::E3, S::E4, S::E5, S::E6}, Sub::Cleared, false},
    {"J", 'J', "AFGIN", {S::E1, S::E2, S::E3, S::E5, S::E6}, Sub::Cleared, false},
    {"G", 'G', "AIJKN", {S::E3, S::E4, S::E5, S::E6}, Sub::Cleared, false},
    {"F", 'F', nullptr, {S::E7, S::E3, S::E4, S::E5, S::E6, S::E8}, Sub::Cleared, false},
    {"N new entrant",
     'N',
     "ACFGIJKN",
     {S::E10, S::E1, S::E2, S::E3, S::E4, S::E5, S::E6},
     Sub::Chosen,
     false},
    {"N with SCR", 'N', "AFGI", {S::E1, S::E2, S::E3, S::E5, S::E6}, Sub::SecurityContact, false},
    {"N other", 'N', "AFGIJKN", {S::E1, S::E2, S::E3, S::E4, S::E5, S::E6}, Sub::Chosen, true},
    {"H", 'H', nullptr, {S::E1, S::E2, S::E3, S::E4, S::E5, S::E6, S::E7}, Sub::Cleared, false},
    {"K", 'K', nullptr, {S::E1, S::E2, S::E3, S::E5, S::E6, S::E7}, Sub::Cleared, false},
    {"A", 'A', nullptr, {S::E1, S::E2, S::E3, S::E4, S::E6, S::E9}, Sub::Chosen, false},
};

// Three rows share the letter N, so they are fetched by name. The name must match a row of kRules
// exactly: running past the loop is undefined behaviour, so renaming a row means changing the
// callers as well.
const TypeChangeRule& ruleNamed(const char* name) {
    for (const TypeChangeRule& r : kRules)
        if (qstrcmp(r.name, name) == 0)
            return r;
    Q_UNREACHABLE();
}

// The REVIEW columns that the steps clear, besides the rows they delete.
const QStringList& columnsClearedBy(EraseStep step) {
    // These lists are static because the function returns a reference. The empty one serves the
    // steps that only delete rows.
    static const QStringList none;
    static const QStringList e3{"INACTREAS", "INTERSTATE"};
    static const QStringList e5{"OPTYPE"};
    static const QStringList e6{"APPL_NUM"};
    // CK397 stays: it is not a Part A count.
    static const QStringList e7{
        "ACCIDENT",   "MILETOT",      "PLACARD",    "OOS_ZOLTA",       "OOS_SITE",   "INSP_ZOLTA",
        "INSP_SITE",  "ACC_PRATE1",   "CK325",      "CK382",           "CK383",      "CK387",
        "CK390",      "CK391",        "CK392",      "CK393",           "CK395",      "CK396",
        "CK398",      "CK399",        "DRVLEAS",    "DRFOVER",         "DRSOVER",    "DRFLOCL",
        "DRSLOCL",    "DR_TOTAL",     "CDL",        "UNFIT_OVR15",     "UNFIT_PLAC", "UNFIT_RULE",
        "UNFIT_FOLL", "NOINSPECTION", "NOACCIDENT", "PERMIT_REQUIRED", "ICC"};
    static const QStringList e9{"NOVIOLATION"};
    switch (step) {
        case S::E3:
            return e3;
        case S::E5:
            return e5;
        case S::E6:
            return e6;
        case S::E7:
            return e7;
        case S::E9:
            return e9;
        default:
            return none;
    }
}

// The statements of a step, each with the review key bound.
QStringList statementsOf(EraseStep step) {
    // E2, E3 and E6 reach the empty default: E2 deletes through DeleteReviewTableRows in runStep,
    // and E3 and E6 only clear columns.
    switch (step) {
        case S::E1:
            return {"delete from ADDRESSES where REVKEY = :REVKEY and KEY_ADDRESS_TYPE > 2"};
        // Of the address types 1, 2, 3 and 5, E1 deletes 3 and 5, while E1p deletes 3 alone.
        case S::E1p:
            return {
                "delete from ADDRESSES where REVKEY = :REVKEY and KEY_ADDRESS_TYPE > 2 "
                "and KEY_ADDRESS_TYPE <> 5"};
        case S::E4:
            return {"delete from ANSWERS where REVKEY = :REVKEY"};
        case S::E5:
            return {"delete from SADATA where REVKEY = :REVKEY",
                    "delete from SADOCDAT where REVKEY = :REVKEY"};
        case S::E7:
            return {"delete from VEHICLE_DATA where REVKEY = :REVKEY",
                    "delete from PTACARGO where REVKEY = :REVKEY",
                    "delete from PTACLASS where REVKEY = :REVKEY"};
        case S::E8:
            return {"delete from PTAHM where REVKEY = :REVKEY"};
        case S::E9:
            return {"delete from VIOLDATA where REVKEY = :REVKEY"};
        case S::E10:
            // Unlike E7, which deletes every vehicle row of the review, this keeps the types from
            // 7 upwards.
            return {"delete from VEHICLE_DATA where REVKEY = :REVKEY and KEY_VEHICLE_TYPE < 7"};
        default:
            return {};
    }
}

// The deletes reach the database at once, while the nulled columns wait in the review row until
// the caller posts it. The row must therefore be in edit, and both halves must lie inside the
// caller's savepoint to be undone together.
void runStep(Database& db, Dataset& review, const QString& revKey, EraseStep step) {
    const Params key{{QStringLiteral("REVKEY"), revKey}};
    for (const QString& sql : statementsOf(step)) db.execute(sql, key);
    if (step == S::E2)
        DeleteReviewTableRows(db, revKey, QStringLiteral("CTFR"));
    if (step == S::E7) {
        // The carrier role leaves the review's hazardous materials.
        Table ptaHm(db, QStringLiteral("PTAHM"));
        // RemoveHmRole is handed the table as a whole, so this filter is what keeps the rows of
        // other reviews out of its reach.
        ptaHm.setFilterValues({{QStringLiteral("REVKEY"), revKey}});
        ptaHm.setFiltered(true);
        RemoveHmRole(ptaHm, QStringLiteral("C"));
    }
    for (const QString& column : columnsClearedBy(step)) review.setValue(column, QVariant());
}

QString text(const Dataset& ds, const char* column) {
    return ds.value(QLatin1String(column)).toString().trimmed();
}

// The rating's own rule for clearing, applied to the row the window holds.
void clearRatingOnRow(Dataset& review) {
    // ClearRating works on a plain record, so the fields are copied in, cleared and copied back.
    // It sees the type, S_B and S_EXPL as they stand on the row now, so the new type and the reset
    // statuses must already be set.
    rating::RatingReview r;
    r.revType = text(review, "REVTYPE");
    r.revType2 = text(review, "REVTYPE2");
    r.sB = text(review, "S_B");
    r.sExpl = text(review, "S_EXPL");
    rating::ClearRating(r);
    // Six factors exist, but only the first five have _A and _C columns: i = 0 writes FACTOR1,
    // FACTOR1_A and FACTOR1_C, and i = 5 writes FACTOR6 alone. Empty or unset values are stored as
    // null.
    for (int i = 0; i < 6; ++i) {
        const QString f = QStringLiteral("FACTOR%1").arg(i + 1);
        review.setValue(f, r.factor[i].isEmpty() ? QVariant() : QVariant(r.factor[i]));
        if (i < 5) {
            review.setValue(f + QStringLiteral("_A"),
                            r.acute[i] ? QVariant(*r.acute[i]) : QVariant());
            review.setValue(f + QStringLiteral("_C"),
                            r.critical[i] ? QVariant(*r.critical[i]) : QVariant());
        }
    }
    review.setValue(QStringLiteral("P_RATING"), QVariant());
    review.setValue(QStringLiteral("ACC_PRATE1"), QVariant());
    review.setValue(QStringLiteral("DATE_TIME"), QVariant());
    review.setValue(QStringLiteral("S_B"), r.sB);
    review.setValue(QStringLiteral("S_EXPL"), r.sExpl);
}

QVariant textOrNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

}  // namespace

// Only the first character of each argument counts. For example, "N" with "2" gives the new
// entrant rule, "N" with "S" the one with SCR, and "N" with "3" or an empty sub-type the "N other"
// rule.
const TypeChangeRule* TypeChangeRuleFor(const QString& newType, const QString& subType) {
    if (newType.isEmpty())
        return nullptr;
    const QChar letter = newType.at(0);
    // N is settled before the loop, which would stop at the first N row whatever the sub-type.
    if (letter == u'N') {
        const QChar sub = subType.isEmpty() ? QChar() : subType.at(0);
        if (sub == u'1' || sub == u'2' || sub == u'N')
            return &ruleNamed("N new entrant");
        if (sub == u'S')
            return &ruleNamed("N with SCR");
        return &ruleNamed("N other");
    }
    for (const TypeChangeRule& r : kRules)
        if (QLatin1Char(r.letter) == letter)
            return &r;
    return nullptr;
}

// The answer also decides whether anything is erased, because the caller runs the steps only when
// this is true. For the new type C, an old type A is in "AFGIJKN" and asks; an old type H is not,
// so the type changes without a question and without a step.
bool TypeChangeAsks(const TypeChangeRule& rule, const QString& oldType) {
    if (oldType.isEmpty() || oldType == u"Z")
        return false;  // a review without a type loses nothing
    if (!rule.asksFor)
        return true;
    return QString::fromLatin1(rule.asksFor).contains(oldType.at(0));
}

QList<EraseStep> TypeChangeSteps(const TypeChangeRule& rule, const QString& subType) {
    // A copy, so that swapping the first step leaves the shared rule as it is. For type A with
    // sub-type "N" the list starts with E1, with any other sub-type with E1p; the remaining steps
    // are the same.
    QList<EraseStep> steps = rule.steps;
    // A safety audit other than a new entrant keeps the addresses of type 5.
    if (rule.letter == 'A' && subType != u"N" && !steps.isEmpty() && steps.first() == S::E1)
        steps.first() = S::E1p;
    return steps;
}

QStringList DeleteReviewTableRows(Database& db, const QString& revKey, const QString& nameFilter) {
    QStringList emptied;
    // FILENAME breaks ties in IMPORTORDER, which keeps the order of the deletes and of the
    // returned list repeatable.
    const auto rows = db.rows(
        QStringLiteral("select FILENAME, BACKUP from FILELIST order by IMPORTORDER, FILENAME"));
    for (const QVariantList& row : rows) {
        const QString name = row.value(0).toString().trimmed();
        if (!nameFilter.isEmpty() && !name.contains(nameFilter, Qt::CaseSensitive))
            continue;
        if (row.value(1).toString().trimmed() != u"Y")
            continue;
        // The REVIEW row is the one being changed, and ADDRESSES is thinned out by address type in
        // E1 and E1p, so neither may be emptied here even when the list marks it.
        if (name.compare(u"REVIEW", Qt::CaseInsensitive) == 0 ||
            name.compare(u"ADDRESSES", Qt::CaseInsensitive) == 0)
            continue;
        // Only review tables of this database: a list row naming anything else
        // never reaches SQL text.
        if (!db.tableExists(name) || !db.columnExists(name, QStringLiteral("REVKEY")))
            continue;
        // A table name cannot be bound as a parameter, so it passes through checkedTable before it
        // is put into the statement; the key is bound.
        const QString table = db.checkedTable(name);
        db.execute(QStringLiteral("delete from %1 where REVKEY = :REVKEY").arg(table),
                   {{QStringLiteral("REVKEY"), revKey}});
        emptied << table;
    }
    return emptied;
}

void ResetPartStatuses(Dataset& review) {
    for (const char* column :
         {"S_COMPLETE", "S_A", "S_B", "S_C", "S_RCMD", "S_SCR", "S_CTFR", "S_TOV"})
        review.setValue(QLatin1String(column), QStringLiteral("I"));
    for (const char* column : {"S_EXPL", "S_RECEIPT"})
        review.setValue(QLatin1String(column), QStringLiteral("N"));
}

TypeChangeResult ApplyReviewTypeChange(Database& db, Table& review, const QString& revKey,
                                       const QString& oldRevType, const TRevTypeChangeInfo& info,
                                       const TypeChangeUi& ui) {
    const QString oldType = oldRevType == u"Z" ? QString() : oldRevType;
    if (info.RevType.isEmpty())
        return TypeChangeResult::NotChanged;
    // This tests the old type as passed in, not the normalized one: a review at "Z" still gets the
    // warning, while one with an empty old type is refused silently.
    const auto cannot = [&] {
        if (!oldRevType.isEmpty() && ui.warning)
            ui.warning(QString::fromLatin1(kCouldNotChange).arg(info.CarrierName));
        return TypeChangeResult::NotChanged;
    };

    // Pending edits are posted ahead of the savepoint, so undoing a failed change does not take
    // them back.
    if (review.isEditing())
        review.post();
    review.setFilterValues({{QStringLiteral("REVKEY"), revKey}});
    review.setFiltered(true);
    if (!review.isActive())
        review.open();
    if (review.isEmpty()) {
        review.close();
        return cannot();
    }
    const TypeChangeRule* rule = TypeChangeRuleFor(info.RevType, info.RevType2);
    if (!rule)
        return cannot();

    const bool asks = TypeChangeAsks(*rule, oldType);
    // A missing confirm callback counts as No, so data is not erased unasked.
    if (asks && !(ui.confirm && ui.confirm(QString::fromLatin1(kDataMayBeErased)))) {
        // Declined: the review stays exactly as it was, Include SCR included.
        if (ui.information)
            ui.information(QString::fromLatin1(kTypeRestored));
        return TypeChangeResult::Declined;
    }

    // Every erase step, the type and the statuses form one unit.
    db.execute(QStringLiteral("SAVEPOINT TYPE_CHANGE"));
    try {
        review.edit();
        review.setValue(QStringLiteral("INCLUDE_SCR"), info.IncludeScr);
        // Without a question no step runs, but the type columns, statuses and rating below are
        // still replaced.
        if (asks)
            for (EraseStep step : TypeChangeSteps(*rule, info.RevType2))
                runStep(db, review, revKey, step);
        review.setValue(QStringLiteral("REVTYPE"), QString(QLatin1Char(rule->letter)));
        switch (rule->revType2) {
            case Sub::Cleared:
                review.setValue(QStringLiteral("REVTYPE2"), QVariant());
                break;
            case Sub::Chosen:
                review.setValue(QStringLiteral("REVTYPE2"), textOrNull(info.RevType2));
                break;
            case Sub::SecurityContact:
                review.setValue(QStringLiteral("REVTYPE2"), QStringLiteral("S"));
                break;
        }
        // Only the "N other" rule keeps a special-study code; under the other rules the column
        // becomes null.
        review.setValue(QStringLiteral("REVTYPE3"),
                        rule->keepsSpecialStudy ? textOrNull(info.RevType3) : QVariant());
        // The statuses come before the rating because clearRatingOnRow reads S_B and S_EXPL from
        // the row and writes them back after ClearRating has had its say.
        ResetPartStatuses(review);
        clearRatingOnRow(review);
        review.post();
        db.execute(QStringLiteral("RELEASE SAVEPOINT TYPE_CHANGE"));
        db.commitRetaining();
    } catch (const std::exception& e) {
        try {
            db.execute(QStringLiteral("ROLLBACK TO SAVEPOINT TYPE_CHANGE"));
        } catch (...) {
            // The first failure is the one to report.
        }
        try {
            // A failure before or during the post leaves the row in edit, and cancelling drops the
            // new values. If the post had already gone through there is nothing to cancel, so the
            // row is read again.
            if (review.isEditing())
                review.cancel();
            else
                review.refresh();
        } catch (...) {
        }
        const auto* error = dynamic_cast<const RavloError*>(&e);
        if (ui.error)
            ui.error(QString::fromLatin1(kChangeFailed) +
                     (error ? error->message() : QString::fromUtf8(e.what())));
        return TypeChangeResult::Failed;
    }
    // This runs after the commit and outside the try block, so an exception from the callback is
    // not reported as a failed change.
    if (ui.statusesReset)
        ui.statusesReset();
    return TypeChangeResult::Changed;
}

TRevTypeChangeInfo ReadTypeChangeInfo(Database& db, const QString& revKey) {
    TRevTypeChangeInfo info;
    info.RevKey = revKey;
    const auto found =
        db.rows(QStringLiteral("select NAME_DBA, NAME_, REVTYPE, REVTYPE2, REVTYPE3, INCLUDE_SCR "
                               "from REVIEW where REVKEY = :REVKEY"),
                {{QStringLiteral("REVKEY"), revKey}});
    // Without a row the other texts stay empty, and an empty RevType later counts as a review
    // without a type.
    if (found.isEmpty())
        return info;
    const QVariantList& r = found.first();
    const auto t = [&r](int i) { return r.value(i).toString().trimmed(); };
    info.CarrierName = FormatCarrierName(t(0), t(1), 46);
    info.RevType = t(2);
    info.RevType2 = t(3);
    info.RevType3 = t(4);
    info.IncludeScr = t(5);
    return info;
}
