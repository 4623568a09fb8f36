#pragma once

#include <QAction>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

// One entry of the recent-reviews list; an empty key means no review.
struct TRecentEntry {
    QString ReviewKey;
    QString OpenedAt;  // short date and long time of the opening
};

// The four reviews opened most recently, kept per database in one section
// of "Ravlo.ini" (key = review key, value = when it was opened), entry 0 the
// most recent. Every change is written at once and rebuilds the main
// window's "Recent Reviews/Audits" menu.
class TRecentReviews {
public:
    static constexpr int Count = 4;

    TRecentReviews();

    // The settings section: the database the list belongs to.
    QString SectionName;
    // The settings file; empty means "Ravlo.ini" in the program folder.
    QString IniFileName;
    TRecentEntry Entries[Count];

    // Whether a review exists; throws on a database error. Empty means the
    // program's database.
    std::function<bool(const QString& revKey)> ReviewExists;
    // The caption of a review's menu item. Empty means the carrier name.
    std::function<QString(const QString& revKey)> ReviewName;
    // The menu to fill and what a click on an item does. An empty menu
    // pointer means the main window's "Recent Reviews/Audits" menu.
    QPointer<QMenu> Menu;
    std::function<void(const QString& revKey)> ItemClicked;

    // Reads the section in file order; keys whose review no longer exists are
    // dropped, at most four are kept. When the database cannot answer, the
    // list stays as it was (nothing is dropped, nothing written).
    void LoadFromIni();
    // Puts the key in front with the current time (never listed twice).
    void AddReview(const QString& revKey);
    void RemoveReview(const QString& revKey);
    void SaveToIni();
    void BuildRecentMenu();
    QString GetLastReviewKey() const;
    QStringList Keys() const;

    // The menu item of a key; null when the menu has none.
    QAction* MenuItemFor(const QString& revKey) const;

private:
    QString iniPath() const;
    QMenu* menu() const;
    void removeKey(const QString& revKey);
};

// A menu item that carries one review key.
class TRecentMenuItem : public QAction {
    Q_OBJECT
public:
    TRecentMenuItem(const QString& reviewKey, QObject* owner)
        : QAction(owner), ReviewKey(reviewKey) {}
    QString ReviewKey;
};

// The program's one list.
extern TRecentReviews* RecentReviews;
