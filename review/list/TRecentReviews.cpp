/*
 * Keeps a fixed array of recent reviews in step with a settings section and a menu. Adding or
 * removing a review changes the array, writes the section and then rebuilds the menu from the
 * array; loading goes the other way, from section to array to menu. The array has no gaps: used
 * entries come first and empty ones follow. The callbacks and the Menu pointer, when set, take the
 * place of the database and the main window.
 */
#include "review/list/TRecentReviews.h"

#include <QDateTime>
#include <QLocale>
#include <QMenu>

#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseForm.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"

TRecentReviews* RecentReviews = nullptr;

namespace {

TfrmRavlo* mainWindow() {
    return qobject_cast<TfrmRavlo*>(TbaseForm::MainForm());
}

QString openedNow() {
    // The text follows the system's locale and is kept as plain text; nothing here parses it back
    // into a date.
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + QChar(' ') +
           locale.toString(now.time(), QLocale::LongFormat);
}

}  // namespace

TRecentReviews::TRecentReviews() = default;

QString TRecentReviews::iniPath() const {
    return IniFileName.isEmpty() ? ProgramFolder::file(QStringLiteral("Ravlo.ini")) : IniFileName;
}

QMenu* TRecentReviews::menu() const {
    // The guarded pointer turns null when its menu is destroyed, and the main window's menu is
    // then used instead.
    if (Menu)
        return Menu;
    TfrmRavlo* main = mainWindow();
    return main ? main->miRecentReviews() : nullptr;
}

QStringList TRecentReviews::Keys() const {
    QStringList keys;
    for (const TRecentEntry& e : Entries)
        if (!e.ReviewKey.isEmpty())
            keys << e.ReviewKey;
    return keys;
}

QString TRecentReviews::GetLastReviewKey() const {
    // Empty when the list has no reviews, because an unused entry has an empty key.
    return Entries[0].ReviewKey;
}

void TRecentReviews::LoadFromIni() {
    if (SectionName.isEmpty())
        return;
    const IniFile ini(iniPath());
    // Collected apart from Entries, so an exception halfway through the section leaves the current
    // list whole.
    TRecentEntry loaded[Count];
    int filled = 0;
    try {
        for (const auto& [key, value] : ini.values(SectionName)) {
            if (filled == Count)
                break;
            // The callback wins when set. Without it, a missing data module counts as "does not
            // exist", and otherwise exactly one row must match.
            const bool exists =
                ReviewExists
                    ? ReviewExists(key)
                    : dmRavloFrm && dmRavloFrm->dbRavloData()
                                            .value(QStringLiteral("select count(*) from REVIEW "
                                                                  "where REVKEY = :REVKEY"),
                                                   {{QStringLiteral("REVKEY"), key}})
                                            .toLongLong() == 1;
            // Only accepted keys advance the index, so no gap arises: from A, B, C with B gone, A
            // and C land in entries 0 and 1.
            if (exists)
                loaded[filled++] = {key, value.isEmpty() ? QStringLiteral("<unknown>") : value};
        }
    } catch (const std::exception&) {
        // The database could not say which reviews exist: a passing fault
        // must not cost the user the list, so it stays as it was.
        return;
    }
    for (int i = 0; i < Count; ++i) Entries[i] = loaded[i];
    BuildRecentMenu();
}

void TRecentReviews::removeKey(const QString& revKey) {
    // Copies the survivors forward in order: A, B, C, D without B becomes A, C, D and an empty
    // entry. An unknown key changes nothing.
    TRecentEntry kept[Count];
    int n = 0;
    for (const TRecentEntry& e : Entries)
        if (!e.ReviewKey.isEmpty() && e.ReviewKey != revKey)
            kept[n++] = e;
    for (int i = 0; i < Count; ++i) Entries[i] = kept[i];
}

void TRecentReviews::RemoveReview(const QString& revKey) {
    removeKey(revKey);
    SaveToIni();
}

void TRecentReviews::AddReview(const QString& revKey) {
    if (revKey.trimmed().isEmpty())
        return;
    // Removal comes before the shift, so a known key moves instead of pushing another out. With A,
    // B, C, D, adding C gives C, A, B, D, while adding E gives E, A, B, C and drops D.
    removeKey(revKey);
    for (int i = Count - 1; i > 0; --i) Entries[i] = Entries[i - 1];
    Entries[0] = {revKey, openedNow()};
    SaveToIni();
}

void TRecentReviews::SaveToIni() {
    // Without a section (no database chosen yet) the list lives in memory only.
    // The section is written whole in one write of the file (each write is
    // made durable, which costs far more than the few lines): a review's
    // opening waits for it.
    if (!SectionName.isEmpty()) {
        IniFile ini(iniPath());
        ini.writeTogether([this, &ini] {
            // Erasing first gets rid of keys that have left the list, which writing alone would
            // leave in the section.
            ini.eraseSection(SectionName);
            for (const TRecentEntry& e : Entries)
                if (!e.ReviewKey.isEmpty())
                    ini.writeString(SectionName, e.ReviewKey, e.OpenedAt);
        });
    }
    BuildRecentMenu();
}

void TRecentReviews::BuildRecentMenu() {
    QMenu* m = menu();
    if (!m)
        return;
    // The loop runs over a copy of the action list, so removing is allowed. Deletion is deferred
    // because a click on an item can open a review and lead back here while that item is still
    // emitting its signal.
    for (QAction* a : m->actions()) {
        m->removeAction(a);
        if (qobject_cast<TRecentMenuItem*>(a))
            a->deleteLater();
    }
    QObject* owner = TbaseForm::MainForm() ? static_cast<QObject*>(TbaseForm::MainForm()) : m;
    for (const TRecentEntry& e : Entries) {
        if (e.ReviewKey.isEmpty())
            continue;
        QString caption;
        try {
            caption = ReviewName   ? ReviewName(e.ReviewKey)
                      : dmRavloFrm ? dmRavloFrm->GetReviewName(e.ReviewKey)
                                   : QStringLiteral("Unknown");
        } catch (const std::exception&) {
            caption = QStringLiteral("Unknown");
        }
        auto* item = new TRecentMenuItem(e.ReviewKey, owner);
        // An "&" in a carrier's name is text, not a mnemonic.
        item->setText(QString(caption).replace(QChar('&'), QStringLiteral("&&")));
        const QString key = e.ReviewKey;
        // The item is the connection's context, so the connection ends when the item is deleted.
        // The key is captured by value and does not depend on Entries, which may have shifted by
        // then.
        QObject::connect(item, &QAction::triggered, item, [this, key] {
            if (ItemClicked)
                ItemClicked(key);
            else if (TfrmRavlo* main = mainWindow())
                main->RecentReviewClick(key);
        });
        m->addAction(item);
    }
    m->setEnabled(!m->isEmpty());
    if (TfrmRavlo* main = mainWindow(); main && m == main->miRecentReviews())
        main->UpdateCommandStates();
}

// Compares the stored key and not the caption, since two reviews of one carrier can show the same
// text.
QAction* TRecentReviews::MenuItemFor(const QString& revKey) const {
    if (QMenu* m = menu())
        for (QAction* a : m->actions())
            if (auto* item = qobject_cast<TRecentMenuItem*>(a); item && item->ReviewKey == revKey)
                return item;
    return nullptr;
}
