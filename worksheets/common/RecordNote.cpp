#include "worksheets/common/RecordNote.h"

#include <QLayout>
#include <QVBoxLayout>

#include "app/notes/TMainForm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

RecordNote::RecordNote(Database& db, const QString& source, QObject* parent)
    : QObject(parent), m_db(db), m_source(source) {
    qyNote = new Query(db,
                       QStringLiteral("select REVKEY, SOURCE, LABEL, TAG, MEMO, SOURCE2 from NOTE "
                                      "where REVKEY = :REVKEY and SOURCE = :SOURCE and SOURCE2 = "
                                      ":SOURCE2"),
                       this);
    qyNote->setObjectName(QStringLiteral("qyNote"));
    qyNote->setInsertSql(QStringLiteral(
        "insert into NOTE (REVKEY, SOURCE, LABEL, TAG, MEMO, SOURCE2) values (:REVKEY, :SOURCE, "
        ":LABEL, :TAG, :MEMO, :SOURCE2)"));
    qyNote->setModifySql(QStringLiteral(
        "update NOTE set LABEL = :LABEL, TAG = :TAG, MEMO = :MEMO where REVKEY = :OLD_REVKEY and "
        "SOURCE = :OLD_SOURCE and SOURCE2 = :OLD_SOURCE2"));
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
    frmNotes = new TMainForm(page, true, false);
    frmNotes->setObjectName(QStringLiteral("frmNotes"));
    frmNotes->EmbedIn(page);
    if (!page->layout())
        new QVBoxLayout(page);
    page->layout()->addWidget(frmNotes);
    frmNotes->Editor->setDataSource(dsNote);
    frmNotes->Editor->setDataField(QStringLiteral("MEMO"));
    frmNotes->SetupRuler();
}

void RecordNote::Open(const QString& revKey, const QString& recordKey) {
    Close();
    qyNote->setParam(QStringLiteral("REVKEY"), revKey);
    qyNote->setParam(QStringLiteral("SOURCE"), m_source);
    qyNote->setParam(QStringLiteral("SOURCE2"), recordKey);
    qyNote->open();
    if (qyNote->isEmpty())
        qyNote->append();
    else
        qyNote->edit();
}

void RecordNote::Close() {
    if (!qyNote->isActive())
        return;
    if (qyNote->isEditing())
        qyNote->post();
    m_db.commitRetaining();
    qyNote->close();
}
