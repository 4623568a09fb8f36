#include "platform/db/DataSource.h"

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent) {
    setDataset(dataset);
}

DataSource::~DataSource() {
    if (m_dataset) {
        m_dataset->detach(this);
        for (Dataset* d : std::as_const(m_details)) d->m_master = nullptr;
    }
}

void DataSource::setDataset(Dataset* dataset) {
    if (m_dataset == dataset)
        return;
    if (m_dataset)
        m_dataset->detach(this);
    m_dataset = dataset;
    if (m_dataset)
        m_dataset->attach(this);
    emit stateChanged(state());
    emit dataChanged();
    for (Dataset* d : std::as_const(m_details)) d->readMaster();
}

Dataset::State DataSource::state() const {
    return m_dataset ? m_dataset->state() : Dataset::State::Inactive;
}

int DataSource::addFlushHandler(std::function<void()> handler) {
    const int id = m_nextFlushId++;
    m_flush.append({id, std::move(handler)});
    return id;
}

void DataSource::removeFlushHandler(int id) {
    for (int i = 0; i < m_flush.size(); ++i) {
        if (m_flush[i].first == id) {
            m_flush.removeAt(i);
            return;
        }
    }
}

void DataSource::flush() {
    // Handlers are called directly so that a value a control cannot store stops
    // the post with its message.
    const auto handlers = m_flush;
    for (const auto& h : handlers) h.second();
}

void DataSource::addDetail(Dataset* d) {
    if (!m_details.contains(d))
        m_details.append(d);
}

void DataSource::removeDetail(Dataset* d) {
    m_details.removeAll(d);
}

void DataSource::deliver(Dataset::Notice n, Field* f, int row) {
    switch (n) {
        case Dataset::Notice::DataChanged:
            emit dataChanged();
            break;
        case Dataset::Notice::StateChanged:
            emit stateChanged(state());
            break;
        case Dataset::Notice::Scrolled:
            emit scrolled();
            break;
        case Dataset::Notice::RecordChanged:
            emit recordChanged(f);
            break;
        case Dataset::Notice::RowAboutToBeInserted:
            emit rowAboutToBeInserted(row);
            break;
        case Dataset::Notice::RowAboutToBeRemoved:
            emit rowAboutToBeRemoved(row);
            break;
        case Dataset::Notice::RowInserted:
            emit rowInserted(row);
            break;
        case Dataset::Notice::RowRemoved:
            emit rowRemoved(row);
            break;
    }
    // Details follow after the controls of the master have seen the change.
    if (n == Dataset::Notice::DataChanged || n == Dataset::Notice::Scrolled ||
        n == Dataset::Notice::RecordChanged) {
        const auto details = m_details;
        for (Dataset* d : details) d->readMaster();
    }
}
