#pragma once

#include "app/forms/TbaseRavloDialog.h"

#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;

// "Table of Violations": one row of the table of violations. A row added by
// hand takes its section from the review's recorded violations (Part B), and
// with it the violation key, federal/state mark and the list's details; an
// edited row keeps its section.
class TdlgViolationsDiscovered : public TbaseRavloDialog {
    Q_OBJECT
public:
    explicit TdlgViolationsDiscovered(QWidget* owner = nullptr);

    // The review whose recorded violations the section list offers.
    QString RevKey;
    std::function<void(const QString&)> Inform;

protected:
    bool ValidateRecord() override;
    // Fills the section list; an edited row's section cannot be changed.
    void FormShow() override;
    bool event(QEvent* e) override;

private:
    // Fills the section list: the review's violations when adding, the row's
    // own section when editing. A choice still offered stays chosen.
    void BuildCBList();
    // A section chosen while adding fills the row from that violation.
    void cbSectionCloseUp(int index);
    void addAnother();

    QComboBox* cbSection;
    QWidget *dbeIdInfo, *dtpViolationDate, *dbeViolDesc;
    QLabel* lblNote;
    // The violation key and federal/state mark behind each section item.
    QStringList VKeys, FedStates;
};
