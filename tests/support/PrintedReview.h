#pragma once

#include <QString>

#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "reports/framework/TReportRegistry.h"
#include "review/RatingStore.h"
#include "review/validation/TdmValidateReviews.h"

// What printing every required report of a review leaves behind, for sample
// reviews that are not complete enough for every report to run: the rating
// that printing Part B runs (it writes 0 into empty counts, also where a
// review cannot be rated), each required part's printed mark and the
// review's, then one quiet check (a printed part whose check fails on the
// sample's data is incomplete again at any check). The statuses it leaves are
// the baseline a walk without edits must keep.
inline void LeaveRequiredPrinted(Database& db, Table& review, const QString& key) {
    const auto column = [&](const char* name) {
        return db
            .value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(name),
                   {{"K", key}})
            .toString()
            .trimmed();
    };
    const QString type = column("REVTYPE");
    QString sub = column("REVTYPE2");
    if (sub.isEmpty())
        sub = QStringLiteral("Z");
    RatingStore(
        db, rating::RatingSettings::load(),
        [](const QString&, const QString&, rating::MessageIcon, const QStringList&) { return 0; })
        .RateReviewAlways(key);
    db.execute(
        "update REVIEW set OOS_SITE = coalesce(OOS_SITE, 0), OOS_ZOLTA = "
        "coalesce(OOS_ZOLTA, 0), INSP_SITE = coalesce(INSP_SITE, 0), INSP_ZOLTA = "
        "coalesce(INSP_ZOLTA, 0) where REVKEY = :K",
        {{"K", key}});
    for (int i = 0; i < ReportRegistry().Count(); ++i) {
        const TReportItem& item = ReportRegistry().Items(i);
        if (!item.Required || !item.AppliesTo(type, sub) || item.StatusField.isEmpty())
            continue;
        db.execute(QStringLiteral("update REVIEW set %1 = 'P' where REVKEY = :K")
                       .arg(db.checkedColumn(QStringLiteral("REVIEW"), item.StatusField)),
                   {{"K", key}});
    }
    db.execute("update REVIEW set S_COMPLETE = 'P' where REVKEY = :K", {{"K", key}});
    db.commitRetaining();
    dmValidateReviews().ValidateQuiet(key, false, 95);
    db.commitRetaining();
    review.refresh();
}

// The review's status columns as "S_X=v …", in one fixed order.
inline QString ReviewStatuses(Database& db, const QString& key) {
    static const char* const kStatuses[] = {"S_COMPLETE", "S_A",   "S_B",    "S_C",   "S_RCMD",
                                            "S_CTFR",     "S_SCR", "S_EXPL", "S_TOV", "S_RECEIPT"};
    QStringList out;
    for (const char* s : kStatuses)
        out << QLatin1String(s) + u'=' +
                   db.value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(s),
                            {{"K", key}})
                       .toString()
                       .trimmed();
    return out.join(u' ');
}

// The columns that moved between two ReviewStatuses texts, as
// "S_X=before -> S_X=now"; empty when none did.
inline QString MovedStatuses(const QString& before, const QString& now) {
    const QStringList a = before.split(u' '), b = now.split(u' ');
    QStringList out;
    for (int i = 0; i < a.size(); ++i)
        if (a.value(i) != b.value(i))
            out << a.value(i) + QStringLiteral(" -> ") + b.value(i);
    return out.join(QStringLiteral(", "));
}
