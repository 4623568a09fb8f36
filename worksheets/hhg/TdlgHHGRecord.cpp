/*
 * Frames a record dialog with an Information page, left empty here, and a Notes page. The note is
 * made at the first showing, when the database is known, opened by REVKEY and the record's key
 * when the Notes page is entered, and closed with the dialog.
 */
#include "worksheets/hhg/TdlgHHGRecord.h"

#include <QAction>
#include <QCloseEvent>
#include <QMessageBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/db/Dataset.h"
#include "worksheets/common/RecordNote.h"

TdlgHHGRecord::TdlgHHGRecord(QWidget* owner, const QString& noteSource, const QString& keyField)
    : TbaseRavloDialog(owner), m_noteSource(noteSource), m_keyField(keyField) {
    pgcRecord = new QTabWidget(ClientArea);
    pgcRecord->setObjectName(QStringLiteral("pgcRecord"));
    tsInformation = new QWidget;
    tsInformation->setObjectName(QStringLiteral("tsInformation"));
    tsNotes = new QWidget;
    tsNotes->setObjectName(QStringLiteral("tsNotes"));
    new QVBoxLayout(tsNotes);
    pgcRecord->addTab(tsInformation, QStringLiteral("Information"));
    pgcRecord->addTab(tsNotes, QStringLiteral("Notes"));
    auto* l = new QVBoxLayout(ClientArea);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pgcRecord);
    Inform = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
    connect(pgcRecord, &QTabWidget::currentChanged, this, [this](int index) {
        if (pgcRecord->widget(index) == tsNotes)
            notesEntered();
    });
    // "Add Another" goes back to the first page.
    connect(acAdd, &QAction::triggered, this,
            [this] { pgcRecord->setCurrentWidget(tsInformation); });
}

// The result is false in every case, so a check can end with it. The page is turned first, because
// a field on a hidden page cannot show its focus.
bool TdlgHHGRecord::Refuse(const QString& message, QWidget* focus) {
    Inform(message);
    if (focus) {
        pgcRecord->setCurrentWidget(tsInformation);
        focus->setFocus();
    }
    return false;
}

void TdlgHHGRecord::FormShow() {
    TbaseRavloDialog::FormShow();
    if (Dataset* d = dataset(); d && d->database() && !Note) {
        Note = new RecordNote(*d->database(), m_noteSource, this);
        Note->EmbedIn(tsNotes);
    }
}

// The keys are read at each entry, so the note follows the record shown at that moment.
void TdlgHHGRecord::notesEntered() {
    Dataset* d = dataset();
    if (!d || !Note)
        return;
    Note->Open(d->value(QStringLiteral("REVKEY")).toString(), d->value(m_keyField).toString());
}

void TdlgHHGRecord::closeEvent(QCloseEvent* event) {
    // Closed before the base class handles the event, while the dialog is still open.
    if (Note)
        Note->Close();
    TbaseRavloDialog::closeEvent(event);
}
