#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

#include "review/validation/TdmValidateReviews.h"

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// One row of the validation dialog: a finding with the part window that owns
// its control.
struct TMissingItem {
    QString Section;
    QString Text;
    QPointer<TdmValidateReviews> Module;
    QPointer<QWidget> Owner;  // the part window of the control
    QPointer<QObject> Control;
    quint8 Severity = vsFatal;
    QString KeyField;
    QString KeyValue;
};

// "Incomplete/Missing Information": the modeless, stay-on-top list of a
// validation run's findings. One instance serves every run; Close only hides
// it. Correct (F12, or a double click) brings the finding's control into
// view and focus: it moves the owning part window to the finding's record,
// makes the tab sheets around the control current and focuses it.
class TdlgValidationErrors : public QDialog {
    Q_OBJECT
public:
    explicit TdlgValidationErrors(QWidget* parent = nullptr);

    void Clear();
    void AddItem(TdmValidateReviews* module, const TValidationMessage& message);
    // Rebuilds the list from the items (warnings and spacers only while
    // "Show warnings" is ticked).
    void Fill();
    void SetSummary(int fatalCount, int warningCount);
    void SetCorrectEnabled(bool enabled);
    // Shows the dialog without waiting, centred on the main window.
    void ShowResults();

    const QList<TMissingItem>& Items() const { return m_items; }
    // The item of a list row; null when out of range.
    const TMissingItem* ItemOfRow(int row) const;

    // Texts of a severity: the Type column and the image index (-1 none).
    static QString SeverityText(quint8 severity);
    static int SeverityImage(quint8 severity);

    // Warnings go through this (tests replace it).
    std::function<void(const QString&)> Warn;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Goes to the control of the selected finding (Correct, a double click).
    void Correct();

    // Components (tests reach them by their object names).
    QTreeWidget* lvList;
    QCheckBox* cbWarnings;
    QPushButton* btnCorrect;
    QPushButton* btnClose;
    QLabel* SummaryPanel;
    QAction* acCorrect;
    QAction* acClose;

    QList<TMissingItem> m_items;
    QList<int> m_rowItems;  // list row -> item index
};

// The one dialog of the program, made on first use.
TdlgValidationErrors& dlgValidationErrors();
