#pragma once

#include <QObject>
#include <QString>

#include "worksheets/hm/HMStore.h"

class Database;
class DataSource;
class DbGrid;
class Query;
class QWidget;

// The answers of one question category of a training record or shipping
// paper, in a read-only grid ("Question", "*"). A press on a row within the
// first 500 pixels toggles its answer between "T" and "F" and stores it.
class THMAnswerGrid : public QObject {
    Q_OBJECT
public:
    THMAnswerGrid(Database& db, const QString& category, const char* recordColumn, QWidget* parent,
                  const char* gridName, int questionWidth);

    // Opens the answers of the review's record for its employee.
    void Open(const QString& revKey, const QString& drKey, int recordKey);
    void Close();
    void setGridEnabled(bool on);

    QString Category;
    DbGrid* Grid;  // the dialog lays it out

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The toggle of a press at x on a row (0-based row of the grid).
    void PressAt(int row, int x);

    Query* qyAnswers;
    DataSource* dsAnswers;
};
