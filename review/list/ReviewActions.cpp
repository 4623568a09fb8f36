/*
 * Carries out the actions that lists share on a single review. OtherReviewOpen is the gate a
 * caller asks first, and opening or printing follows. Printing and spell checking pack the key and
 * owner into a ReviewContext and hand it to the target registered in ReviewHooks. CurrentRevKey is
 * the shared state: OtherReviewOpen reads it when a review window is known only through the shell
 * hook, and PrintReports sets it.
 */
#include "review/list/ReviewActions.h"

#include <QRegularExpression>

#include "app/browse/BrowseSql.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseForm.h"
#include "app/shell/CommandRegistry.h"
#include "review/ReviewHooks.h"
#include "review/window/TfrmMdiReview.h"

namespace ReviewActions {

namespace {
QString firstLetter(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QStringLiteral("Z") : t.left(1);
}
}  // namespace

bool OtherReviewOpen(const QString& revKey) {
    const ShellHooks& h = shellHooks();
    const bool open = frmMdiReview || (h.reviewWindowOpen && h.reviewWindowOpen());
    if (!open)
        return false;
    const QString shown = frmMdiReview ? frmMdiReview->RevKey : CurrentRevKey;
    return revKey.isEmpty() || shown != revKey;
}

void OpenReviewWindow(const QString& revKey) {
    if (const ShellHooks& h = shellHooks(); h.openReview) {
        h.openReview(revKey);
        return;
    }
    auto* window = new TfrmMdiReview(TbaseForm::MainForm(), true, true);
    window->OpenReview(revKey);
}

bool PrintReports(const QString& revKey, QWidget* owner) {
    const QString target = QLatin1String(TfrmMdiReview::kReportSelector);
    if (!ReviewHooks::hasReviewTarget(target))
        return false;
    // Set only after the target check, so a false return leaves the current key as it was.
    CurrentRevKey = revKey;
    ReviewHooks::ReviewContext context;
    context.owner = owner;
    context.revKey = revKey;
    const QList<QVariantList> rows = dmRavloFrm->dbRavloData().rows(
        QStringLiteral("select RevType, RevType2, Include_SCR from review where revkey = "
                       "cast(:REVKEY as varchar(255))"),
        {{QStringLiteral("REVKEY"), revKey}});
    // A missing row gives an empty list here, so both letters become "Z", includeScr is false and
    // syncEnabled is true.
    const QVariantList r = rows.value(0);
    context.reviewType = firstLetter(r.value(0).toString());
    context.subType = firstLetter(r.value(1).toString());
    context.includeScr = r.value(2).toString() == u"1";
    context.syncEnabled = context.reviewType != u"A";
    return ReviewHooks::openReviewTarget(target, context);
}

bool SpellCheck(const QString& revKey, QWidget* owner) {
    ReviewHooks::ReviewContext context;
    context.owner = owner;
    context.revKey = revKey;
    return ReviewHooks::openReviewTarget(QLatin1String(TfrmMdiReview::kSpellCheckReview), context);
}

QStringList DeleteReviewFiles(const QString& folder, const QString& revKey) {
    // The key serves as a file name prefix. An empty key fails the match, since it would otherwise
    // be a prefix of every name.
    static const QRegularExpression safe(QStringLiteral("^[0-9A-Z]+$"));
    if (!safe.match(revKey).hasMatch())
        return {};
    return DeleteKeyFiles(folder, revKey, {QStringLiteral(".pdf"), QStringLiteral(".zip")});
}

}  // namespace ReviewActions
