#pragma once

#include <QVariantMap>

#include "reports/framework/TbaseReport.h"

class QRadioButton;
class QVBoxLayout;

// The base of the hours-of-service reports: caption and name from the
// registration table, every header item, and an Options page to fill.
class TrptHoursReport : public TbaseReport {
    Q_OBJECT
public:
    TrptHoursReport(const QString& className, QWidget* owner);
    void ApplyOutput() override;

protected:
    // The current record of a dataset, column names in upper case.
    static QVariantMap Row(const Dataset& dataset);
    // The Options page's layout (made on first use).
    QVBoxLayout* OptionsLayout();
    // A radio button group on the Options page.
    QList<QRadioButton*> AddRadioGroup(const QString& title, const QStringList& names,
                                       const QStringList& captions, int checked);
    void HideOptionsPage();
    void ShowOptionsFirst();
    // The header band is taller than the base's while the report prints.
    void SetHeaderHeight(double height);

private:
    QVBoxLayout* m_options = nullptr;
};
