#pragma once

#include <QDialog>

class DataSource;
class Dataset;

// Shows the current row of a dataset, one labelled edit per field. OK posts
// a pending edit; Cancel (or closing) drops it.
class TdlgRecordView : public QDialog {
    Q_OBJECT
public:
    explicit TdlgRecordView(Dataset* dataset, QWidget* owner = nullptr);

protected:
    void reject() override;

private:
    void btnOkClick();
    Dataset* m_ds;
    DataSource* m_source;
};
