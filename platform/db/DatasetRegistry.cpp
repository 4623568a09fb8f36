/*
 * Keeps the list of datasets of one database and acts on all of them when the connection or
 * transaction beneath them changes. Posting, closing and reloading walk a copy of the list, so a
 * dataset added or removed on the way does not disturb the loop. An error from the detached
 * callback or from a reload is held until the remaining work is done, then thrown again.
 */
#include "platform/db/DatasetRegistry.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <exception>

DatasetRegistry::DatasetRegistry(Database& db) : QObject(&db), m_db(db) {
    // of() looks the registry up by this name among the children of db; without it, each call
    // would make another registry.
    setObjectName(QStringLiteral("DatasetRegistry"));
}

DatasetRegistry& DatasetRegistry::of(Database& db) {
    auto* r = db.findChild<DatasetRegistry*>(QStringLiteral("DatasetRegistry"),
                                             Qt::FindDirectChildrenOnly);
    if (!r)
        r = new DatasetRegistry(db);
    return *r;
}

QList<Dataset*> DatasetRegistry::datasets() const {
    return m_datasets;
}

void DatasetRegistry::add(Dataset* ds) {
    if (!m_datasets.contains(ds))
        m_datasets.append(ds);
}

void DatasetRegistry::remove(Dataset* ds) {
    m_datasets.removeAll(ds);
}

void DatasetRegistry::reconnect(bool postEdits, const std::function<void()>& whileDetached) {
    const QList<Dataset*> all = m_datasets;
    for (Dataset* ds : all) ds->disableControls();
    struct Enable {
        const QList<Dataset*>& list;
        // Runs on every way out, a thrown error included, so each disableControls() gets its
        // matching enableControls().
        ~Enable() {
            for (Dataset* ds : list) ds->enableControls();
        }
    } enable{all};

    // A commit that fails stops here with every dataset open and its posts
    // still pending: nothing the user typed is dropped.
    if (postEdits)
        postEditsAndCommit();
    // The guarded pointer turns null if its dataset is destroyed before the reopening, and the
    // loop below then skips it.
    QList<QPair<QPointer<Dataset>, Params>> reopen;
    for (Dataset* ds : all) {
        if (!ds->isActive())
            continue;
        reopen.append({ds, ds->params()});
        ds->close();
    }
    const QString path = m_db.path();
    m_db.close();
    std::exception_ptr failed;
    if (whileDetached) {
        try {
            whileDetached();
        } catch (...) {
            failed = std::current_exception();
        }
    }
    m_db.open(path);
    for (auto& [ds, params] : reopen) {
        if (!ds)
            continue;
        ds->setParams(params);
        ds->open();
    }
    if (failed)
        std::rethrow_exception(failed);
}

void DatasetRegistry::postEditsAndCommit() {
    const QList<Dataset*> all = m_datasets;
    for (Dataset* ds : all)
        if (ds->isEditing())
            ds->post();
    // Reached only when no post has thrown, so a half-posted set is not committed here.
    m_db.commitRetaining();
}

void DatasetRegistry::reloadKeepingEdits() {
    std::exception_ptr first;
    const QList<Dataset*> all = m_datasets;
    for (Dataset* ds : all) {
        // Membership is tested first because an earlier reload may have removed a dataset that the
        // copy still lists.
        if (!m_datasets.contains(ds) || !ds->isActive())
            continue;
        try {
            ds->reloadKeepingEdit();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

bool DatasetRegistry::takeBackPosts() {
    bool all = true;
    for (Dataset* ds : std::as_const(m_datasets))
        if (!ds->takeBackPosts())
            all = false;
    return all;
}
