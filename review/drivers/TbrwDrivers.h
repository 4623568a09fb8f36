#pragma once

#include "app/browse/TbaseRavloBrowse.h"
#include "review/drivers/ZarvoHandOff.h"

class TCheckMarkDelegate;

// "Review Driver List": the review's drivers (DRDATA) over tbDrivers of its
// own TdmDrgWks. Besides add, edit and delete it puts the selected drivers
// into worksheets and hands them to the driver licence program. The
// worksheets embed it (or TbrwWorksheetDrivers) under names of their own.
class TbrwDrivers : public TbaseRavloBrowse {
    Q_OBJECT
public:
    explicit TbrwDrivers(QWidget* owner = nullptr, bool asMdiChild = true,
                         bool useMaximized = true);

    // The list settings (only those the caller left empty), the base's
    // opening, then the dataset reopened on the review key it took.
    void InitBrowse() override;
    // The base's delete, then each deleted driver's "DL" note.
    void acDeleteExecute() override;
    // Shows the INTERVIEW column as a check box ("T" ticked, "F" not), as the
    // worksheets list the review's drivers.
    void ShowInterviewCheckBox();

    // The program start of the hand-off, and the message boxes (tests replace them).
    ZarvoStarter StartProgram;
    std::function<void(const QString& text, bool warning)> Inform;

    // The short picture of an option command (its action name, any case).
    static QString OptionGlyph(const QString& actionName);
    // The main window's "Safety Audit Status" report.
    static void EnableAuditStatusReport(bool on);
    // Keeps that report disabled while the MDI child window is the active one:
    // enabled again when another window becomes active or it closes.
    static void DisableAuditStatusWhileActive(TbaseMdiChildForm* window);

protected:
    void AfterDelete() override;
    // The selected rows' values of a field, distinct, in selection order.
    QStringList SelectedValues(const QString& fieldName);

    // The review the list shows (taken from the dataset when it opens).
    QString ReviewKey;
    // The "add to worksheet" commands (a worksheet's own list hides them).
    QAction *acAddToDQ, *acAddToDrug, *acAddToHOS, *acAddToMnt, *acAddToAcc, *acAddToHm;

private:
    // Sets the flag column to "T" for the selected drivers of this review;
    // nothing without a selection.
    void AddToWorksheet(const QString& flag);
    void acZARVOExecute();
    QAction* optionAction(const char* name, const QString& caption, const QString& hint,
                          std::function<void()> handler);

    QAction* acZARVO;
    TCheckMarkDelegate* CheckMarks;
    QStringList m_deleting;
};

// Registers the list as the review window's "TbrwDrivers" target.
void RegisterReviewDrivers();
