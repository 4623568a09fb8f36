#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TbasePartForm;

// The review window reaches part windows, worksheets, browse windows and
// reports of later folders by class name. Each folder registers what it
// builds from its one registration function; a name without a registration
// stays disabled (the review window shows "not built" for a part, and greys
// the command of a target or report).
namespace ReviewHooks {

// What a target opened from the review window is told about the open review.
struct ReviewContext {
    QWidget* owner = nullptr;
    QString revKey;
    QString reviewType;
    QString subType = QStringLiteral("Z");  // "Z" when the review has none
    bool includeScr = false;                // REVIEW.INCLUDE_SCR
    bool syncEnabled = true;                // off for review type "A"
};

// --- Part windows ---------------------------------------------------------
using PartFactory = std::function<TbasePartForm*(QWidget* owner)>;
// Opens the part's data once it is embedded; empty means OpenPartData().
using PartOpener = std::function<void(TbasePartForm* part, const ReviewContext& review)>;
void registerPartWindow(const QString& className, PartFactory factory, PartOpener open = {});
bool hasPartWindow(const QString& className);
// Null when the class is not registered.
TbasePartForm* createPartWindow(const QString& className, QWidget* owner);
// Runs the registered opener (or OpenPartData) on a part made by createPartWindow.
void openPartWindow(const QString& className, TbasePartForm* part, const ReviewContext& review);

// --- Targets: worksheets, browse windows, dialogs --------------------------
using TargetOpener = std::function<void(const ReviewContext& review)>;
void registerReviewTarget(const QString& className, TargetOpener opener);
bool hasReviewTarget(const QString& className);
// False when nothing is registered under the name. Opener errors propagate.
bool openReviewTarget(const QString& className, const ReviewContext& review);

// --- Reports -----------------------------------------------------------------
// What the command a report is started from asks of the run: the form's
// caption when it is not the registered one (it is the report's settings
// section, and for some reports its scope), and whether the report's
// prerequisites are tested first.
struct ReportRequest {
    QString caption{};
    bool checkPrerequisites = false;
};
// Runs the report for one review as the request asks; returns whether it ran
// (printed, previewed or written). Errors propagate.
using ReportRunner =
    std::function<bool(const QString& revKey, QWidget* owner, const ReportRequest& request)>;
void registerReport(const QString& className, ReportRunner runner);
bool hasReport(const QString& className);
// False when the report is not registered, was refused or did not run.
bool runReport(const QString& className, const QString& revKey, QWidget* owner,
               const ReportRequest& request = {});

// --- Embedded import dialogs (the new-review wizard's source pages) ---------
// A carrier import of the data exchange ("TdlgXmlProfileImport",
// "TdlgImportBrimholt") as the wizard embeds it in a page. The wizard parents
// widget() in its page and hides or adjusts the dialog's children by their
// names: "btnOk", "btnCancel", "sbAll", "GroupingPanel", "ButtonPanel",
// "SelectionGrid" (its "SELECTED" column) and the action "acSelectAll".
class EmbeddedImport {
public:
    virtual ~EmbeddedImport() = default;
    // The dialog; the wizard takes it as a child of its page.
    virtual QWidget* widget() = 0;
    // Embedded mode: no own buttons, one current row, no modal run; loads the
    // settings and fills the preview.
    virtual void executeEmbedded() = 0;
    // The dialog's OK: imports the current row (or says that nothing is
    // selected). Errors of the import propagate.
    virtual void ok() = 0;
    virtual int previewRowCount() = 0;
    virtual bool selectionMade() = 0;
    virtual void clearSelectionMade() = 0;
    // The key of the review the last import made; empty when none.
    virtual QString newReviewKey() = 0;
    // Closes the dialog (it saves its settings).
    virtual void close() = 0;
};
using ImportFactory = std::function<EmbeddedImport*(QWidget* owner)>;
void registerImportDialog(const QString& className, ImportFactory factory);
bool hasImportDialog(const QString& className);
// Null when the class is not registered; the caller owns the result.
EmbeddedImport* createImportDialog(const QString& className, QWidget* owner);

// --- The start page's upload errors window (data exchange) ---------------------
// "View Upload Errors" of the start page opens it; false when none is registered.
void registerUploadErrorsWindow(std::function<void()> open);
bool openUploadErrorsWindow();

QStringList registeredNames();
// Forgets every registration (tests).
void clear();

// Emits changed() whenever something is registered, or a window of the
// review changed what commands depend on, so that commands can re-derive
// their enabled state, reviewOpened() when the review window opens a
// review (the recent-reviews list records it), and violationsSynchronised()
// when a worksheet wrote the review's violations (Part B ticks them in its
// lists).
class Notifier : public QObject {
    Q_OBJECT
signals:
    void changed();
    void reviewOpened(const QString& revKey);
    void violationsSynchronised(const QString& revKey);
};
Notifier* notifier();

}  // namespace ReviewHooks
