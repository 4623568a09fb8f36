#pragma once

#include <QDate>
#include <functional>

#include "app/forms/TbaseForm.h"

class DataSource;
class Database;
class DbGrid;
class QPushButton;
class Query;

// The random testing calculator: one row per selection period of the year
// with the drivers and the drug and alcohol tests done, then the yearly
// average with the required numbers of tests, then Pass or Fail. Rows live
// in DRUGWKS_TESTING of the review; the worksheet embeds the calculator.
class TdlgTestingCalculator : public TbaseForm {
    Q_OBJECT
public:
    TdlgTestingCalculator(QWidget* owner, Database& db, const QString& revKey);

    // Makes group the calculator's parent, filling it, without a border and
    // without the Close button.
    void EmbedIn(QWidget* group);
    // Makes the period rows (and "Yearly Avg." and "Status") when the review
    // has none, or always with rebuild (the old rows are deleted first).
    void BuildTestingPeriods(bool rebuild);
    // Recalculates the rows from the periods' numbers (see drug::RecalcTesting).
    void RecalcTesting();

    int PeriodCount = 0;  // 4, 12, 52, or 0: no calculator

    // The rows; the worksheet opens them, posts a pending edit and closes them.
    Query* qyTesting;

    // A warning with OK (tests replace it).
    std::function<void(const QString&)> Warn;
    // Today: its year names the weeks.
    std::function<QDate()> Today;

private:
    void currentCellChanged();

    bool Building = false;
    bool Embedded = false;
    DataSource* dsTesting;
    DbGrid* grdTesting;
    QPushButton* btnClose;

    Database& m_db;
    QString m_revKey;
    bool m_recalculating = false;
};
