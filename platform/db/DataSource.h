#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/db/Dataset.h"

// Links a dataset to the controls that show it. Controls listen to the
// signals; while the dataset's controls are disabled they hear nothing and get
// one dataChanged when they are enabled again.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Dataset* dataset = nullptr, QObject* parent = nullptr);
    ~DataSource() override;

    Dataset* dataset() const { return m_dataset; }
    void setDataset(Dataset* dataset);
    // Typing into a control puts a browsing dataset into edit state.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }
    Dataset::State state() const;

    // Controls register what they do when the dataset asks them to write their
    // pending edits (before a post). Returns an id for removeFlushHandler.
    int addFlushHandler(std::function<void()> handler);
    void removeFlushHandler(int id);

signals:
    // Everything may have changed (open, close, refresh, filter, controls enabled).
    void dataChanged();
    void stateChanged(Dataset::State state);
    // Another row became current.
    void scrolled();
    // A value of the current row changed; field is null when the whole row did.
    void recordChanged(Field* field);
    // Announced before the row appears or goes, then confirmed.
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);

private:
    friend class Dataset;
    void deliver(Dataset::Notice n, Field* f, int row);
    void flush();
    void addDetail(Dataset* d);
    void removeDetail(Dataset* d);

    QPointer<Dataset> m_dataset;
    bool m_autoEdit = true;
    QList<QPair<int, std::function<void()>>> m_flush;
    int m_nextFlushId = 1;
    QList<Dataset*> m_details;
};
