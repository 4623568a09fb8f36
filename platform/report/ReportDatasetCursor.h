#pragma once

#include "platform/db/Dataset.h"
#include "platform/report/ReportCursor.h"

// The report's data pipeline over a dataset: the bands walk the dataset's
// rows (as filtered), so events read the current record from the dataset
// itself. The dataset is opened when closed; bound controls stay quiet during
// the walk and the current row is restored afterwards. A field name that the
// dataset lacks raises its error rather than printing blanks.
class ReportDatasetCursor final : public ReportCursor {
public:
    explicit ReportDatasetCursor(Dataset& dataset) : m_ds(dataset) {}

    void beginWalk() override;
    void endWalk() override;
    void first() override;
    void next() override;
    void prior() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;

private:
    Dataset& m_ds;
    bool m_pastEnd = false;
    Bookmark m_start = -1;
    int m_walks = 0;
};
