/*
 * Loads the hours note of the current review into a query and shows it in an embedded editor. The
 * constructor sets up the query with its write statements and hooks, opened() binds the review key
 * and attaches the editor, and shown() starts editing. closing() closes the query, whose close
 * hook writes what is still being edited.
 */
#include "worksheets/hours/HoursNotesPage.h"

#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/notes/TMainForm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "worksheets/common/WorksheetFrame.h"

HoursNotesPage::HoursNotesPage(HoursState& state, QWidget* parent)
    : HoursPage(state, "tsNotes", parent) {
    new QVBoxLayout(this);
    tbNotes =
        new Query(m_state.database(),
                  QStringLiteral("select RevKey, Source, Label, Tag, memo, Source2\nfrom Note\n"
                                 "where RevKey = :REVKEY\n  and Source = 'HR'"),
                  this);
    tbNotes->setObjectName(QStringLiteral("tbNotes"));
    tbNotes->setInsertSql(QStringLiteral(
        "insert into NOTE (REVKEY, SOURCE, LABEL, TAG, MEMO, SOURCE2) values (:REVKEY, :SOURCE, "
        ":LABEL, :TAG, :MEMO, :SOURCE2)"));
    tbNotes->setModifySql(QStringLiteral(
        "update NOTE set LABEL = :LABEL, TAG = :TAG, MEMO = :MEMO where REVKEY = :OLD_REVKEY and "
        "SOURCE = :OLD_SOURCE and SOURCE2 = :OLD_SOURCE2"));
    tbNotes->setDeleteSql(QStringLiteral(
        "delete from NOTE where REVKEY = :OLD_REVKEY and SOURCE = :OLD_SOURCE and SOURCE2 = "
        ":OLD_SOURCE2"));
    // A new row needs all three key values: the select filters on two of them, and the update and
    // delete compare all three, which a null would not match.
    tbNotes->onNewRecord = [](Dataset& n) {
        n.setValue(QStringLiteral("REVKEY"), CurrentRevKey);
        n.setValue(QStringLiteral("SOURCE"), QStringLiteral("HR"));
        n.setValue(QStringLiteral("SOURCE2"), QStringLiteral("X"));
    };
    // Triggered by the close in closing(), while the record is still there, so that an unposted
    // edit is stored and committed first.
    tbNotes->beforeClose = [this](Dataset& n) {
        if (n.isEditing()) {
            n.post();
            m_state.database().commitRetaining();
        }
    };
    dsNotes = new DataSource(tbNotes, this);
}

void HoursNotesPage::opened() {
    tbNotes->setParam(QStringLiteral("REVKEY"), CurrentRevKey);
    tbNotes->open();
    NotesEditor = wks::EmbedNotesEditor(m_state.Window(), this, dsNotes, "NotesEditor", false);
}

bool HoursNotesPage::chosen() {
    if (isCurrent())
        shown();
    return true;
}

void HoursNotesPage::shown() {
    if (tbNotes->isActive())
        wks::EditWorksheetNote(tbNotes);
}

void HoursNotesPage::closing() {
    if (tbNotes->isActive())
        tbNotes->close();
}
