#pragma once

#include <QDateTime>
#include <QHash>
#include <QMessageBox>
#include <functional>

#include "app/forms/TbaseMdiChildForm.h"

class QLabel;
class QPushButton;
class QFrame;
class TTransparentPanel;

// "Start Page": the four reviews opened last with their type, status and
// one action each, and the links to the common tasks (new review, review
// list, backup and restore, upload, e-mail, support), with the dates of the
// last backup and upload. Rebuilt from the recent-reviews list, the database
// and "Ravlo.ini" every time it becomes active.
class TfrmStartPage : public TbaseMdiChildForm {
    Q_OBJECT
public:
    explicit TfrmStartPage(QWidget* owner, bool asMdiChild = true, bool useMaximized = true);
    ~TfrmStartPage() override;

    void ShowForm() override;

    void RefreshPage();
    // Every open start page reloads the recent reviews and refreshes, as on
    // activation (after a backup or restore that ran over it, or an upload).
    static void RefreshOpenPages();

    // The action link for a review's S_COMPLETE and ARCHIVED (found: the
    // review exists): caption, tag, enabled state and hint all follow from
    // them; a status without an action leaves a blank, disabled link.
    static void ApplyActionState(QLabel* action, bool found, const QString& sComplete,
                                 const QString& archived);
    // Whole days from the moment to the start of today, halves to even.
    static int DaysAgo(const QDateTime& moment, const QDate& today);
    // The line of the last upload or backup; an invalid moment means never.
    static QString LastDoneText(const QString& prefix, const QString& never,
                                const QDateTime& moment, const QDate& today);
    // Hides (publicEdition) or shows the agency-only items.
    void ApplyEdition(bool publicEdition);

    // Messages go through this (tests replace it); the default shows a box.
    static std::function<void(QMessageBox::Icon icon, const QString& text)>& MessageHook();

protected:
    void FormActivate() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Row n, 1 to 4.
    void ShowRecentEntry(int n);
    void SetActionLink(const QString& revKey, QLabel* action);
    QString ReviewNameOf(const QString& revKey);
    QString ReviewTypeOf(const QString& revKey);
    QString ReviewStatusOf(const QString& revKey);
    // Link handlers.
    void CarrierNameClick(int n);
    void ActionLabelClick(QLabel* action);
    void lbZoltaAssignClick();
    void Label29Click();
    void Label33Click();
    void lblBackupNowClick();
    void lbRestoreNowClick();
    void Label31Click();
    void lblUploadErrorsClick();
    void lblGetRavloClick();
    void lbSendCommentsClick();
    // Opens the help's walk through a first review.
    void lblGettingStartedClick();

    // A label of the page by object name (rows: "lblName1" ...); null when none.
    QLabel* Label(const QString& name) const;

    QLabel *lblDate, *lblBackupDate, *lblUploadDate;
    TTransparentPanel* VersionPanel;
    QFrame* sExtra;

    QLabel* addLink(QWidget* parent, const QString& name, const QString& text,
                    std::function<void()> handler);
    void placeColumns();
    void refreshLinks();
    void message(QMessageBox::Icon icon, const QString& text);
    // Runs a link's handler; what it raises is told in a message.
    void runLink(const std::function<void()>& handler);

    TTransparentPanel* m_recentPanel;
    QHash<QLabel*, std::function<void()>> m_handlers;
    QList<QWidget*> m_agencyOnly;
};

// Binds "acRavloCentral" (from the review folder's registration): one start
// page, brought to the front when it is open already.
void RegisterStartPage();
