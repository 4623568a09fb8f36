#pragma once

#include <QVariantMap>
#include <functional>

#include "reports/framework/TbaseReport.h"
#include "review/SafetyRating.h"

class Dataset;
class RatingStore;

// What each required part report refuses on and what its printed mark sets.
namespace ReviewParts {

struct PartMark {
    QString className;
    QString statusColumn;       // set to "P"
    bool recommendationsAgain;  // S_RCMD := "N"
    bool receiptAgain;          // S_RECEIPT := "N"
};
// One row per report class; null for a class without a mark.
const PartMark* MarkOf(const QString& className);
const QList<PartMark>& Marks();

// The refusal message of the class's status test on the REVIEW row (columns
// in upper case), empty when it passes. An empty status counts as "I". The
// rating of Part B and the question of Part C come on top of this test.
QString Refusal(const QString& className, const QVariantMap& review);

// The current record of a dataset, column names in upper case.
QVariantMap RowOf(const Dataset& dataset);
// The REVIEW row of the key (empty when there is none).
QVariantMap ReviewRow(const QString& revKey);
// The rating's questions as message boxes with the rating's own buttons;
// returns the index of the button pressed.
int RatingMessage(QWidget* parent, const QString& text, const QString& caption,
                  rating::MessageIcon icon, const QStringList& buttons);

}  // namespace ReviewParts

// The base of the required part reports: the status test and printed mark of
// ReviewParts for its class, and replaceable message boxes.
class TrptReviewPart : public TbaseReport {
    Q_OBJECT
public:
    TrptReviewPart(const QString& className, QWidget* owner);

    // An information box with OK.
    std::function<void(const QString& text)> ShowInformation;
    // A confirmation with Yes and No; true for Yes.
    std::function<bool(const QString& text)> AskYesNo;
    // The rating's own questions and notices; a message box unless replaced.
    rating::MessageDialog RatingDialog;

    bool CheckPrerequisites(const QString& revKey) override;

    const QString& ClassName() const { return m_className; }

protected:
    void MarkPrinted() override;
    // The report's main row (qyReport's current record) as a map.
    QVariantMap CurrentRow() const;
    void HideOptionsPage();
    // The rating operations on this form's message boxes.
    RatingStore Store();

private:
    QString m_className;
};
