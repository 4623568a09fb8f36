#pragma once

#include <QTreeWidget>

#include "platform/report/ReportDatasetCursor.h"
#include "reports/hours/TrptHoursReport.h"
#include "reports/review/PartLayout.h"

class QGroupBox;
class QLabel;

// A list whose items are texts with tab characters, shown in columns.
class TTabListBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit TTabListBox(QWidget* parent = nullptr);
    // Column widths in pixels, in order.
    void SetTabStops(const QList<int>& widths);
    // Column headings shown above the list (none: no heading row).
    void SetHeadings(const QStringList& titles);
    // Adds an item whose columns are the tab-separated parts of text; key is
    // its object.
    void AddItem(const QString& text, const QVariant& key);
    QVariant ItemKey(int index) const;
};

// "Accident Listing": the accident register as a line per accident, or a
// detail sheet per accident with the driver's post-accident tests.
class TrptAccident : public TrptHoursReport {
    Q_OBJECT
public:
    explicit TrptAccident(QWidget* owner = nullptr);
    // "Report #" column text of an accident list item.
    static QString ListItemText(const QVariantMap& accident);

protected:
    void PrepareData() override;
    void ApplyOutput() override;
    bool HasData() override;

private:
    void LoadAccidents();
    QRadioButton *rbSummary, *rbDetail, *rbAllAccidents, *rbSelectAccidents;
    QGroupBox* gbSelect;
    QLabel* lblHeading;
    TTabListBox* lbAccidents;
    QList<QRadioButton*> rgOrderBy;
    QString orderBy() const;
    PartLayout::SubReport qySummary, qyDetail;
    QList<ReportLabel*> m_headings;
};
