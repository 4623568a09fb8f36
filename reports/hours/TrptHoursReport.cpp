/*
 * Sets up what the hours-of-service reports share: a caption looked up by class name, an Options
 * page built up group by group, and a header band resized at print time. A derived constructor
 * adds its radio groups and header height, and showing the form can then bring the Options page
 * forward.
 */
#include "reports/hours/TrptHoursReport.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/report/Report.h"
#include "reports/framework/ReportRegistrationTable.h"
#include "reports/review/TrptReviewPart.h"

TrptHoursReport::TrptHoursReport(const QString& className, QWidget* owner) : TbaseReport(owner) {
    setObjectName(className);
    setWindowTitle(ReportCaption(className));
}

// The base runs first, so the full set of header items is what stands afterwards.
void TrptHoursReport::ApplyOutput() {
    TbaseReport::ApplyOutput();
    setHeaderItems(THeaderItems::all());
}

QVariantMap TrptHoursReport::Row(const Dataset& dataset) {
    return ReviewParts::RowOf(dataset);
}

QVBoxLayout* TrptHoursReport::OptionsLayout() {
    if (!m_options) {
        m_options = new QVBoxLayout(tabOptions);
        // This stretch stays last: groups go in at count() - 1, just above it, which keeps them at
        // the top in the order they were added.
        m_options->addStretch();
    }
    return m_options;
}

QList<QRadioButton*> TrptHoursReport::AddRadioGroup(const QString& title, const QStringList& names,
                                                    const QStringList& captions, int checked) {
    auto* group = new QGroupBox(title, tabOptions);
    auto* layout = new QVBoxLayout(group);
    QList<QRadioButton*> buttons;
    // names must be at least as long as captions, as both are read by the same index.
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions.at(i), group);
        b->setObjectName(names.at(i));
        b->setChecked(i == checked);
        layout->addWidget(b);
        buttons << b;
    }
    QVBoxLayout* options = OptionsLayout();
    options->insertWidget(options->count() - 1, group);
    return buttons;
}

void TrptHoursReport::HideOptionsPage() {
    PageControl->setTabVisible(PageControl->indexOf(tabOptions), false);
}

void TrptHoursReport::ShowOptionsFirst() {
    PageControl->setCurrentWidget(tabOptions);
}

void TrptHoursReport::showEvent(QShowEvent* event) {
    TbaseReport::showEvent(event);
    if (m_optionsFirst)
        ShowOptionsFirst();
}

void TrptHoursReport::SetHeaderHeight(double height) {
    HeaderBand->setBeforePrint([this, height] { HeaderBand->setHeight(height); });
}
