#pragma once

#include "app/forms/TbasePartForm.h"

class QLabel;

// Stands in the review window for a part whose window is not registered: it
// says so and saves nothing.
class TfrmPartNotBuilt : public TbasePartForm {
    Q_OBJECT
public:
    TfrmPartNotBuilt(QWidget* owner, const QString& partClass, const QString& tabCaption);

    QString PartClass() const { return m_partClass; }
    void SaveData(bool reopen) override;

private:
    QLabel* lblNotBuilt;
    QString m_partClass;
};
