#include "review/list/ReviewListRegistration.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/RavloHelpers.h"
#include "app/forms/TbaseForm.h"
#include "app/shell/CommandRegistry.h"
#include "review/ReviewHooks.h"
#include "review/list/TRecentReviews.h"
#include "review/list/TbrwManageSubjects.h"
#include "review/window/TfrmMdiReview.h"

namespace {

TRecentReviews* recentReviews() {
    if (!RecentReviews) {
        try {
            RecentReviews = new TRecentReviews;
        } catch (const std::exception&) {
            QMessageBox::critical(TbaseForm::MainForm(), QStringLiteral("Error"),
                                  QStringLiteral("Unable to initialize Recent Reviews."));
        }
    }
    return RecentReviews;
}

// The review window records the review it opens and hides that review's
// menu item while it shows it.
void reviewOpened(const QString& revKey) {
    TRecentReviews* recent = recentReviews();
    if (!recent)
        return;
    recent->AddReview(revKey);
    QAction* item = recent->MenuItemFor(revKey);
    if (!item || !frmMdiReview)
        return;
    item->setVisible(false);
    frmMdiReview->HiddenRecentItem = item;
    QObject::connect(frmMdiReview, &QObject::destroyed, item, [item] { item->setVisible(true); });
}

// After a restore, an import or a list command every open list window
// shows the database as it is now (an embedded list follows its host).
void refreshOpenLists() {
    QList<QPointer<TbaseRavloBrowse>> lists;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* own = qobject_cast<TbaseRavloBrowse*>(top))
            lists << own;
        for (TbaseRavloBrowse* b : top->findChildren<TbaseRavloBrowse*>()) lists << b;
    }
    // The first failure ends the round and goes to the caller: one message,
    // not one per window.
    for (const QPointer<TbaseRavloBrowse>& b : std::as_const(lists))
        if (b && !b->IsEmbedded() && b->BrowseDataset())
            b->RefreshData();
}

}  // namespace

void RegisterReviewList() {
    recentReviews();
    SetRefreshReviewBrowsesHook(&refreshOpenLists);
    ShellHooks& hooks = shellHooks();
    hooks.loadRecentReviews = [](const QString& section) {
        if (TRecentReviews* recent = recentReviews()) {
            recent->SectionName = section;
            recent->LoadFromIni();
        }
    };
    hooks.lastReviewKey = [] {
        return RecentReviews ? RecentReviews->GetLastReviewKey() : QString();
    };
    CommandRegistry::registerCommand(QStringLiteral("acManageReviewsAudits"),
                                     [] { TbrwManageSubjects::Open(TbaseForm::MainForm()); });
    static QMetaObject::Connection recording;
    if (!recording)
        recording = QObject::connect(ReviewHooks::notifier(), &ReviewHooks::Notifier::reviewOpened,
                                     ReviewHooks::notifier(), &reviewOpened);
}
