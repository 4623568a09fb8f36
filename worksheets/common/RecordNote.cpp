/*
 * Keeps one NOTE row open for editing while a worksheet record's dialog shows it. The constructor
 * prepares the query and data source, EmbedIn binds an editor to that source, and Open and Close
 * then move the same query from record to record. The editor therefore follows whichever record
 * was opened last and needs no rebinding.
 */
#include "worksheets/common/RecordNote.h"

#include "app/data/SharedRows.h"
#include "app/notes/TMainForm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "worksheets/common/WorksheetFrame.h"

RecordNote::RecordNote(Database& db, const QString& source, QObject* parent)
    : QObject(parent), m_db(db), m_source(source) {
    qyNote = new Query(db,
                       QStringLiteral("select REVKEY, SOURCE, LABEL, TAG, MEMO, SOURCE2 from NOTE "
                                      "where REVKEY = :REVKEY and SOURCE = :SOURCE and SOURCE2 = "
                                      ":SOURCE2"),
                       this);
    qyNote->setObjectName(QStringLiteral("qyNote"));
    wks::MakeNoteWritable(qyNote);
    // The new row's key comes from the query's own parameters, so Open must set them before it
    // appends a row.
    qyNote->onNewRecord = [this](Dataset& n) {
        n.setValue(QStringLiteral("REVKEY"), qyNote->param(QStringLiteral("REVKEY")));
        n.setValue(QStringLiteral("SOURCE"), m_source);
        n.setValue(QStringLiteral("SOURCE2"), qyNote->param(QStringLiteral("SOURCE2")));
    };
    dsNote = new DataSource(qyNote, this);
}

void RecordNote::EmbedIn(QWidget* page) {
    if (frmNotes)
        return;
    frmNotes = wks::EmbedNotesEditor(page, page, dsNote);
}

void RecordNote::Open(const QString& revKey, const QString& recordKey) {
    // The previous record's edit is stored under its own key before the parameters change.
    Close();
    qyNote->setParam(QStringLiteral("REVKEY"), revKey);
    qyNote->setParam(QStringLiteral("SOURCE"), m_source);
    qyNote->setParam(QStringLiteral("SOURCE2"), recordKey);
    qyNote->open();
    // Written on every close: added now, it is committed at once, so that
    // another user opening the same note reads it.
    if (qyNote->isEmpty())
        AddCommittedRow(*qyNote);
    if (!qyNote->isEmpty())
        qyNote->edit();
}

void RecordNote::Close() {
    // Closing twice, or before the first Open, does nothing.
    if (!qyNote->isActive())
        return;
    // An edit that changed nothing is dropped: closing writes no row then.
    qyNote->checkBrowseMode();
    m_db.commitRetaining();
    qyNote->close();
}
