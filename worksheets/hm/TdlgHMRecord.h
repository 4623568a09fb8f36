#pragma once

#include <QList>
#include <functional>

#include "app/forms/TbaseRavloDialog.h"

class DataSource;
class DbLookupComboBox;
class THMAnswerGrid;

// The training and shipping paper dialogs: a record of one HM employee with
// question grids whose answer rows are made when the employee is chosen.
// Choosing another employee removes the earlier employee's rows of the
// record; a new record that is cancelled takes its rows with it.
class TdlgHMRecord : public TbaseRavloDialog {
    Q_OBJECT
public:
    TdlgHMRecord(QWidget* owner, bool papers);

    // Message boxes (tests replace them).
    std::function<void(const QString&)> Inform;
    std::function<void(const QString&)> Warn;

protected:
    DbLookupComboBox* lcbEmployee = nullptr;
    DataSource* dsEmployees;
    QList<THMAnswerGrid*> Grids;  // in the order their rows are made

    // Makes the answer rows of the record for the employee shown (when there
    // is one) and reopens the grids.
    void EmployeeChosen();
    void OpenGrids();
    void CloseGrids();
    int RecordKey() const;
    QString RecordColumn() const;

    void FormShow() override;
    void AfterSave() override;
    void closeEvent(QCloseEvent* event) override;
    // Adds a grid of a category.
    THMAnswerGrid* addGrid(const QString& category, QWidget* parent, const char* name, int width);
    void afterAddAnother();

private:
    bool m_papers;
    QString m_rowsOf;      // employee whose rows the record has
    int m_pendingKey = 0;  // an unsaved new record that got rows
    QString m_pendingRev;
};
