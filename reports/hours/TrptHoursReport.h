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

protected:
    void ApplyOutput() override;
    // The current record of a dataset, column names in upper case.
    static QVariantMap Row(const Dataset& dataset);
    // The Options page's layout (made on first use).
    QVBoxLayout* OptionsLayout();
    // A radio button group on the Options page.
    QList<QRadioButton*> AddRadioGroup(const QString& title, const QStringList& names,
                                       const QStringList& captions, int checked);
    void HideOptionsPage();
    void ShowOptionsFirst();
    // Whether the Options page is the one in front each time the form shows.
    void SetOptionsFirst(bool first) { m_optionsFirst = first; }
    // The header band is taller than the base's while the report prints.
    void SetHeaderHeight(double height);
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* m_options = nullptr;
    bool m_optionsFirst = false;
};
