#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "review/ctfr/CtfrRules.h"

class DataSource;
class Dataset;
class Query;
class QWidget;

// What the pages of the cargo tank facility window share: the review, the
// window's datasets (the CTFR row, its activity rows, the five questionnaire
// queries and the inspection questions) with their sources, and what every
// page does with them. The datasets are children of the window, so that the
// part's save and reopen reach them and the review window finds them by name.
class CtfrState : public QObject {
    Q_OBJECT
public:
    // window: the parent of the datasets and of the messages.
    explicit CtfrState(QWidget* window);

    // The CTFR window: where a failure or a refused post is told.
    QWidget* window() const { return m_window; }

    QString RevKey;

    Query *qyCTFR, *qyCTFRAct, *qyCtfrDtl_Insp1, *qyCtfrDTL_Insp2, *qyCtfrDtl_Repair,
        *qyCtfrDTL_Manu1, *qyCTFRDTL_Manu2, *qyCtfrQuestions;
    DataSource *dsCTFR, *dsCTFRAct, *dsCtfrDtl_Insp1, *dsCtfrDTL_Insp2, *dsCtfrDtl_Repair,
        *dsCtfrDTL_Manu1, *dsCTFRDTL_Manu2;

    // A column of the CTFR row as text; empty without the row.
    QString CtfrText(const QString& column) const;
    // Sets a CTFR column, putting the row into edit only when it changes.
    void SetCtfrValue(const QString& column, const QString& value);
    // What the facility types of the CTFR row open.
    ctfr::FacilityState Facility() const;
    // The CTFR row says an engineering analysis was conducted.
    bool EngineeringConducted() const;

    // Posts dataSet when it is editing, commits-retaining and reopens it with
    // its controls held still. A refused post is shown over the window
    // (PostOrKeep) and the edit kept (the dataset is not reopened); returns
    // whether it refreshed.
    bool RefreshDataset(Dataset* dataSet);

signals:
    // The facility types or the engineering analysis were applied: the
    // pages the window shows may have changed (see Facility and
    // EngineeringConducted).
    void openPagesChanged();

private:
    Query* makeDataset(QWidget* window, const char* name, const QString& sql, const char* table,
                       const QStringList& keys);
    void datasetNewRecord(Dataset& dataSet);

    QWidget* m_window;
};
