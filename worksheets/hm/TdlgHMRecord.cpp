/*
 * Handles the employee and answer grids shared by the shipping paper and training record dialogs,
 * with m_papers selecting the key column. Choosing an employee creates and commits the answer rows
 * at once, before the record itself is saved, so that the grids have rows to show. m_rowsOf
 * remembers whose rows those are, and m_pendingKey the unsaved record they belong to. AfterSave
 * forgets the pending key; closing without OK deletes the rows still under it.
 */
#include "worksheets/hm/TdlgHMRecord.h"

#include <QAction>
#include <QCloseEvent>
#include <QMessageBox>

#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/ui/DbLookupComboBox.h"
#include "worksheets/common/QuestionDialogParts.h"
#include "worksheets/hm/HMStore.h"
#include "worksheets/hm/THMAnswerGrid.h"
#include "worksheets/hm/TdmHMWks.h"

TdlgHMRecord::TdlgHMRecord(QWidget* owner, bool papers)
    : TbaseRavloDialog(owner), m_papers(papers) {
    dsEmployees = new DataSource(nullptr, this);
    Inform = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    // Runs after the base's "Add Another" (connected first).
    connect(acAdd, &QAction::triggered, this, [this] { afterAddAnother(); });
}

QString TdlgHMRecord::RecordColumn() const {
    return m_papers ? QStringLiteral("KEY_SHIPPING_PAPER") : QStringLiteral("KEY_TRAINING");
}

// Gives 0 without a dataset or with a null key; m_pendingKey uses the same 0 for no pending
// record.
int TdlgHMRecord::RecordKey() const {
    Dataset* d = dataset();
    return d ? d->value(RecordColumn()).toInt() : 0;
}

// Grids must be added before the dialog is shown, since FormShow opens those in the list.
// AppDatabase must be set, as it is dereferenced here.
THMAnswerGrid* TdlgHMRecord::addGrid(const QString& category, QWidget* parent, const char* name,
                                     int width) {
    Database* db = AppDatabase;
    auto* g = new THMAnswerGrid(*db, category, m_papers ? "KEY_SHIPPING_PAPER" : "KEY_TRAINING",
                                parent, name, width);
    Grids << g;
    return g;
}

void TdlgHMRecord::FormShow() {
    TbaseRavloDialog::FormShow();
    if (auto* dm = qobject_cast<TdmHMWks*>(DialogDataModule)) {
        dm->qyHMDrData->close();
        dm->qyHMDrData->open();
        dsEmployees->setDataset(dm->qyHMDrData);
        wks::NameDriversOffList(lcbEmployee, DialogDatasource);
        lcbEmployee->setListSource(dsEmployees, QStringLiteral("DRKEY"),
                                   QStringLiteral("FULLNAME"));
    }
    Dataset* d = dataset();
    // Empty for a new record, which has no employee and so no answer rows yet.
    m_rowsOf = d ? d->value(QStringLiteral("DRKEY")).toString() : QString();
    OpenGrids();
    // The employee of a record cannot change.
    lcbEmployee->setEnabled(m_rowsOf.isEmpty());
    // Connected after the set-up above so that filling the box on the first showing does not count
    // as a choice. UniqueConnection keeps a repeated showing from running EmployeeChosen twice per
    // change.
    connect(lcbEmployee, &DbLookupComboBox::valueChanged, this, &TdlgHMRecord::EmployeeChosen,
            Qt::UniqueConnection);
}

void TdlgHMRecord::OpenGrids() {
    Dataset* d = dataset();
    if (!d)
        return;
    for (THMAnswerGrid* g : Grids)
        g->Open(d->value(QStringLiteral("REVKEY")).toString(),
                d->value(QStringLiteral("DRKEY")).toString(), RecordKey());
}

void TdlgHMRecord::CloseGrids() {
    for (THMAnswerGrid* g : Grids) g->Close();
}

void TdlgHMRecord::EmployeeChosen() {
    Dataset* d = dataset();
    if (!d || !d->database())
        return;
    // The control writes the field when it changes.
    const QVariant chosen = lcbEmployee->value();
    // OpenGrids reads DRKEY from the dataset, so the field must hold the new employee before the
    // grids reopen.
    if (d->isEditing() && d->value(QStringLiteral("DRKEY")) != chosen)
        d->setValue(QStringLiteral("DRKEY"), chosen);
    const QString drKey = chosen.toString();
    if (drKey.isEmpty())
        return;
    Database& db = *d->database();
    const QString rev = d->value(QStringLiteral("REVKEY")).toString();
    const hm::RecordKey record{m_papers ? "KEY_SHIPPING_PAPER" : "KEY_TRAINING", RecordKey()};
    // Posts open edits and releases the rows before they are deleted or added to.
    CloseGrids();
    // If record 7 changes from employee A to B, A's rows under 7 go and B gets new 'F' rows.
    // Choosing A again deletes nothing and keeps the answers.
    if (!m_rowsOf.isEmpty() && m_rowsOf != drKey)
        hm::store::RemoveRecordAnswers(db, rev, record, m_rowsOf);
    for (THMAnswerGrid* g : Grids)
        hm::store::EnsureRecordAnswers(db, rev, g->Category, drKey, record);
    db.commitRetaining();
    m_rowsOf = drKey;
    // Only an unsaved record is noted, so cancelling the edit of an existing one leaves its
    // answers.
    if (d->state() == Dataset::State::Insert) {
        m_pendingKey = record.key;
        m_pendingRev = rev;
    }
    OpenGrids();
}

void TdlgHMRecord::AfterSave() {
    // Without this, adding another record and then cancelling would delete the answers of the one
    // just saved.
    m_pendingKey = 0;
}

void TdlgHMRecord::afterAddAnother() {
    Dataset* d = dataset();
    // The record before was saved when a new one is being added.
    if (d && d->state() == Dataset::State::Insert && RecordKey() != m_pendingKey) {
        // With key 7 pending, key 8 means a new record has begun; still 7 means the same one is
        // open, and its state must stay.
        m_pendingKey = 0;
        m_rowsOf.clear();
        CloseGrids();
        lcbEmployee->setEnabled(true);
    }
}

void TdlgHMRecord::closeEvent(QCloseEvent* event) {
    CloseGrids();
    // Uses the remembered review and key, not the dataset's current row, and names no employee, so
    // all rows under the key go.
    if (event->isAccepted() && modalResult() != mrOk && m_pendingKey != 0) {
        if (Database* db = AppDatabase) {
            hm::store::RemoveRecordAnswers(
                *db, m_pendingRev,
                {m_papers ? "KEY_SHIPPING_PAPER" : "KEY_TRAINING", m_pendingKey});
            db->commitRetaining();
        }
        m_pendingKey = 0;
    }
    TbaseRavloDialog::closeEvent(event);
}
