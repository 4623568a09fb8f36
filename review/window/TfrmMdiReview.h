#pragma once

#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

#include "app/forms/TbaseMdiChildForm.h"
#include "review/ReviewHooks.h"

class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class TbasePartForm;
class TThemedButton;
class TThemedPanel;

// What the commands of the review window depend on.
struct ReviewCommandState {
    bool reviewOpen = false;       // CurrentRevKey is set
    QString revType;               // REVIEW.REVTYPE of the open review
    bool localFieldFiles = false;  // "clocfldp.dat" and "clocfld.dat" exist
    QString focusKind;             // "text" (an edit), "" otherwise
    bool focusHasSelection = false;
    bool focusReadOnly = true;
    bool clipboardHasText = false;
    QSet<QString> registered;  // review targets with an opener
};

// Every enabled state of the review window's actions, by action name.
QHash<QString, bool> ComputeReviewCommandStates(const ReviewCommandState& state);

// The status label of the review window for a review type and S_COMPLETE.
struct ReviewStatusCaption {
    QString text;
    enum Style { Plain, Uploaded, Unknown } style = Plain;
};
ReviewStatusCaption StatusCaptionFor(const QString& revType, const QVariant& sComplete);

// The MDI child window of the one open review: one tab and one embedded part
// window per part of the review's type, driven only through TbasePartForm's
// protocol, with the tab icons and the status label showing completeness, and
// the commands that open worksheets, lists, notes and reports for the review.
//
// Part windows, worksheets, lists and dialogs of other folders are reached
// by class name through ReviewHooks (see the target names below); a part
// whose class is not registered shows TfrmPartNotBuilt, a command whose
// target is not registered stays disabled.
class TfrmMdiReview : public TbaseMdiChildForm {
    Q_OBJECT
public:
    explicit TfrmMdiReview(QWidget* owner, bool asMdiChild = true, bool useMaximized = true);
    ~TfrmMdiReview() override;

    QString RevKey;
    // The main window's recent-reviews item of this review, hidden while it is open.
    QPointer<QAction> HiddenRecentItem;
    // Set by the wizard's Cancel while this window exists.
    bool WizardCancelled = false;

    // Shows the window, remembers the key and loads the review; announces it
    // once it opened (ReviewHooks::notifier()->reviewOpened), and closes the
    // window when the load fails.
    void OpenReview(const QString& revKey);
    // Before the program ends: closes the windows opened from this one
    // through their own close (closeOwnedWindows), then the parts
    // (ClosePartForms). False, with the parts kept, when a window stays open
    // (it said why); while the program closes at a signal the parts go all
    // the same.
    bool CloseForProgramEnd();
    // Saves and frees every part window and clears CurrentRevKey. A part whose
    // save fails stays, with its edits, and the error reaches the caller.
    bool ClosePartForms();
    // Saves and validates the part shown; showResults allows the dialog.
    void ValidateCurrentPart(bool showResults);
    void UpdateStatusCaption();
    QString CurrentTabCaption() const;
    // The window's command of that name (its menus' and side bar's items).
    QAction* action(const QString& name) const;

    // Messages go through this (tests replace it); the default shows a box.
    static std::function<void(QMessageBox::Icon icon, const QString& text)>& MessageHook();

    // Target class names, registered through ReviewHooks::registerReviewTarget.
    static constexpr const char* kChangeOfType = "TwizStartNewReview";
    static constexpr const char* kReportSelector = "TdlgReportSelector";
    static constexpr const char* kSpellCheckReview = "TdlgSpellCheckReview";
    static constexpr const char* kListAllNotes = "TfrmListAllNotes";
    static constexpr const char* kWorksheetPicklist = "TbrwWorksheetPicklist";
    static constexpr const char* kDrivers = "TbrwDrivers";
    static constexpr const char* kViolationsDiscovered = "TbrwViolationsDiscovered";
    static constexpr const char* kLocallyDefinedData = "TfrmLocal";

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Set by "Change Review/Audit Type" for the duration of one change.
    bool TypeChangeRequested = false;
    // One entry per tab, in tab order.
    QList<QPointer<TbasePartForm>> PartForms;
    // The windows opened from this window's commands (worksheets, lists,
    // notes), by the name of what opened them; they close with it, and a
    // command finds its window again instead of opening a second one.
    struct OwnedWindow {
        QString name;
        QPointer<QWidget> window;
    };
    QList<OwnedWindow> OwnedWindows;
    int CurrentPart = -1;

    // Builds the tabs and part windows; true when at least one tab exists.
    // Does nothing (true) while part windows exist.
    bool LoadReview(const QString& revKey);
    // An opening that failed part way: the parts go without saving.
    void abandonOpening();
    // Runs the change-of-type wizard and rebuilds the window.
    bool ChangeReviewType();
    // Shows the part window that holds control (by its tab, as a click does);
    // nothing when it is the part shown or no part holds it.
    void ShowPartOf(QWidget* control);
    // Reads the review's row again and shows each part's status on its tab.
    void UpdateTabIcons();
    // The first part window's component of that name, in tab order; null when none.
    QObject* FindPartControl(const QString& name);
    // Saves the parts when something is pending (true), else leaves them
    // as they read their tables (false).
    bool SaveAndReopenParts();
    bool HasProfileCompanies();
    // What a target opened from this window is told about the review.
    ReviewHooks::ReviewContext Context() const;
    // Re-derives the enabled state and texts of the actions.
    void UpdateActions();
    TbasePartForm* CurrentPartForm() const;
    // Validation's findings reach the open review window's part controls.
    static void letValidationReachReviewWindow();

    // Components (tests reach them by their object names).
    QScrollArea* ScrollBox1;
    QWidget* StatusPanel;
    TThemedPanel* tpTabs;
    QLabel* lblAuth;
    QPushButton* bbMissing;
    QList<QPixmap> ImageList;  // 0 neutral, 3 the check mark
    QMenu *mnuEdit, *mnuReview, *mnuWorksheets, *mnuReports;

    // The tab bar's change handler: saves and checks the part left, shows the new one.
    void tpTabsChange(TThemedPanel* panel, TThemedButton* oldSelected, TThemedButton* selected,
                      bool& allowChange);
    void buildActions();
    void buildMenus();
    void message(QMessageBox::Icon icon, const QString& text);
    void setCheckCaption(const QString& tabCaption);
    void showPart(int index);
    // Hands each row a part keeps and others show to the other parts.
    void shareRows();
    void refreshReviewRow();
    // Each part's status from the review's row as read, on its tab.
    void showTabIcons();
    void openTarget(const char* className, bool disableAuditStatusReport);
    // Brings the window opened under name to the front; false when none is open.
    bool showOwnedWindow(const QString& name);
    // Runs open and records the windows it added to the MDI area under name.
    void openOwned(const QString& name, const std::function<void()>& open);
    // Closes the windows opened from this window, each through its own close
    // (a worksheet saves and synchronises its violations); false, saying
    // which one, when a window stays open.
    bool closeOwnedWindows();
    void openWorksheet(const QString& className);
    void checkSpelling();
    void spellCheckReview();
    void openSectionNote();
    void runReports();
    void checkAllData();
    void worksheetPicklist();
    void violationsDiscovered();
    void editCommand(const char* method);
    QString reviewValue(const QString& column) const;

    // The caption shows the review's names as stored (the row as read, not
    // an edit on its way): set when the review opens and again whenever the
    // REVIEW row is read or written.
    void showStoredCaption();
    QString m_captionType;  // the caption's review type, read when the review opens
    bool m_followsReviewRow = false;

    QHash<QString, QAction*> m_actions;
    bool m_building = false;
};

// The open review window; null when no review is open.
extern TfrmMdiReview* frmMdiReview;
// True from the moment the parts start closing until the next load or check;
// the status caption is not refreshed meanwhile.
extern bool ReviewClosing;

// The worksheet commands of the review window: action name, caption,
// shortcut and the worksheet class a review target opens.
struct ReviewWorksheetCommand {
    const char* action;
    const char* caption;
    const char* shortcut;
    const char* worksheetClass;
};
extern const QList<ReviewWorksheetCommand> kReviewWorksheetCommands;
