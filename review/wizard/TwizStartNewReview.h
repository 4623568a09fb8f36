#pragma once

#include <QDate>
#include <QMessageBox>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "app/forms/TbaseForm.h"
#include "review/ReviewHooks.h"
#include "review/wizard/ReviewTypeChange.h"

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class DataSource;
class DbCheckBox;
class DbDateEdit;
class DbEdit;
class DbLookupComboBox;
class Query;

// What the finish checks of a new review look at.
struct NewReviewValues {
    QString subTypeDescription;  // the shown sub-type
    QVariant entryDate;          // ENTRYDATE (null when empty)
    QString name;                // NAME_
    QString revType, revType2, revType3;
    bool subTypesListed = false;  // the chosen type has sub-types
};

// A refused finish: the message and the control that gets the focus.
struct FinishRefusal {
    QString message;
    QString focus;
};

// The finish checks of a new review in their order; nullopt when all pass.
std::optional<FinishRefusal> CheckNewReviewFinish(const NewReviewValues& values);

// The last entry date the program still reviews itself.
inline const QDate kLastEntryDate(2009, 2, 16);

// The new-review wizard: the investigator picks where the carrier comes from
// (a profile file, a Brimholt extract or typing it in), names the carrier and
// sets the type, and the wizard opens the new review. In its second mode it
// shows only its last page and changes the type of the open review.
class TwizStartNewReview : public TbaseForm {
    Q_OBJECT
public:
    explicit TwizStartNewReview(QWidget* owner = nullptr);
    ~TwizStartNewReview() override;

    // The investigator code keys are made for (the main window's by default).
    QString UserCode;

    // Prepares the pages and shows the wizard modally for a new review.
    void RunNewReview();
    // Shows the finish page alone and changes the type of Info's review.
    void RunChangeReviewType(TRevTypeChangeInfo& Info);

    // The same preparation without the modal run (the modal runs call these).
    void PrepareNewReview();
    void PrepareChangeReviewType(TRevTypeChangeInfo& Info);

    // Messages go through this (tests replace it); a question returns true for Yes.
    static std::function<bool(QMessageBox::Icon icon, const QString& text)>& MessageHook();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Handlers.
    void acNextExecute();
    void acBackExecute();
    void acCancelExecute();
    void cbTypesChange();
    void cbSubTypesCloseUp();
    void tabFinishEnter();

    // Components (tests reach them by their object names).
    QStackedWidget* pcWizard;
    QWidget *tabSelectType, *tabProfiles, *tabBrimholt, *tabFinish;
    QLabel *lblFinishTitle, *lblFinishLine2, *lblFinishBottom;
    QRadioButton *rbCompanyProfile, *rbBrimholt, *rbFromScratch;
    QLabel *lblProfileUnavailable, *lblBrimholtUnavailable;
    DbLookupComboBox *cbTypes, *cbSubTypes;
    DbEdit *edName, *edSpecStud;
    QLabel *lblName, *lblSpecStud, *lbNewEntrantDate;
    DbCheckBox* cbIncludeSCR;
    DbDateEdit* dpNewEntryDateCheck;
    QPushButton *btnBack, *btnNext, *btnCancel;
    QAction *acBack, *acNext, *acCancel;
    Query *qyTypes, *qySubTypes, *qyReview;
    DataSource *dsTypes, *dsSubTypes, *dsReview;

    void buildPages();
    void prepareImports();
    std::unique_ptr<ReviewHooks::EmbeddedImport> prepareImport(const char* className, QWidget* page,
                                                               QLabel* missing);
    void openLookups();
    void openReviewRow(const QString& revKey);
    void showFinishPage();
    void nextFromImport(ReviewHooks::EmbeddedImport* import);
    void finishNewReview();
    void finishChange();
    QString chosenSubTypeDescription() const;
    void refuse(const FinishRefusal& refusal);
    bool message(QMessageBox::Icon icon, const QString& text);

    void restoreCursor();

    bool m_waitCursor = false;
    bool m_changeMode = false;
    TRevTypeChangeInfo* m_info = nullptr;
    std::unique_ptr<ReviewHooks::EmbeddedImport> m_profile, m_brimholt;
};
