/*
 * Builds widgets bound to the review data and does the row work that goes with them. For the
 * notes, EnsureMemoRow comes first, because EditMemoAsPlainText does nothing without a row; the
 * latter leaves the row in edit, and PostReviewAndMemo writes it when it is the data module's. The
 * widget builders hand their controls back through reference parameters or as the result, for the
 * caller to place and fill.
 */
#include "review/partc/PartCShared.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "app/notes/TMainForm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/ui/DbEdit.h"

namespace partc {

TMainForm* EmbedPlainNotes(QWidget* page, DataSource* source, int helpContext) {
    auto* notes = new TMainForm(page, true, false);
    notes->setObjectName(QStringLiteral("frmNotes"));
    notes->EmbedIn(page);
    // The layout installs itself on the page, so the calls below can rely on page->layout().
    if (!page->layout())
        new QVBoxLayout(page);
    page->layout()->setContentsMargins(0, 0, 0, 0);
    page->layout()->addWidget(notes);
    notes->MakePlainTextEditor();
    notes->Editor->setDataSource(source);
    notes->Editor->setDataField(QStringLiteral("MEMO"));
    notes->Editor->setAccessibleName(QStringLiteral("Notes"));  // what a refusal names
    notes->SetupRuler();
    notes->setProperty("HelpContext", helpContext);
    notes->Editor->setProperty("HelpContext", helpContext);
    return notes;
}

bool EnsureMemoRow(Dataset& memo, const QString& revKey) {
    // False therefore also means that a row is already there, not only that none could be added.
    if (!memo.isActive() || !memo.isEmpty() || revKey.isEmpty())
        return false;
    return AddCommittedRow(
        memo, [&revKey](Dataset& row) { row.setValue(QStringLiteral("REVKEY"), revKey); });
}

void EditMemoAsPlainText(Dataset& memo, const QString& templateText) {
    if (!memo.isActive() || memo.isEmpty())
        return;
    // The row goes into edit before its text is looked at, so it is in edit afterwards even if the
    // text needs no change.
    memo.edit();
    Field* text = memo.fieldByName(QStringLiteral("MEMO"));
    const QString stored = text->asString();
    // The template only fills an empty text. A stored text is converted only if it starts with the
    // rich text mark; other text is left untouched.
    if (stored.isEmpty() && !templateText.isEmpty())
        text->setValue(templateText);
    else if (stored.startsWith(QLatin1String("{\\rtf")))
        text->setValue(RtfToPlainText(stored));
}

void MarkPrintedChanged(Dataset& review, const QString& statusColumn) {
    // The open and empty tests come first, as the status can only be read from a row. Only "P"
    // becomes "C", so a second call finds "C" and does nothing.
    if (!review.isActive() || review.isEmpty() ||
        review.fieldByName(statusColumn)->asString() != u"P")
        return;
    review.edit();
    review.setValue(statusColumn, QStringLiteral("C"));
    SafePost(review);
}

DbEdit* ReviewEdit(QWidget* parent, const char* name, const char* field) {
    auto* e = new DbEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDataSource(dmRavloFrm->dsReview);
    // Tests the first character, so an unbound edit is asked for with "" and never with a null
    // pointer.
    if (*field)
        e->setDataField(QLatin1String(field));
    return e;
}

QGroupBox* PersonBox(QWidget* parent, const char* box, const char* title, const char* comboName,
                     QComboBox*& combo, const char* titleName, const char* titleColumn,
                     DbEdit*& titleEdit) {
    auto* g = new QGroupBox(QLatin1String(title), parent);
    g->setObjectName(QLatin1String(box));
    auto* f = new QFormLayout(g);
    // The combo box starts empty and is bound to no column; only the title edit writes to the row
    // by itself. Both are children of the group box and are deleted with it.
    combo = new QComboBox(g);
    combo->setObjectName(QLatin1String(comboName));
    titleEdit = ReviewEdit(g, titleName, titleColumn);
    f->addRow(QStringLiteral("Name:"), combo);
    f->addRow(QStringLiteral("Title:"), titleEdit);
    return g;
}

QGroupBox* StudyCodesBox(QWidget* parent, const char* box, DbEdit*& study1, DbEdit*& study2) {
    auto* g = new QGroupBox(QStringLiteral("Special Study Codes "), parent);
    g->setObjectName(QLatin1String(box));
    auto* row = new QHBoxLayout(g);
    study1 = ReviewEdit(g, "dbeStudy1", "STUDY1");
    study2 = ReviewEdit(g, "dbeStudy2", "STUDY2");
    // Two codes under one caption: a refusal names which.
    study1->setAccessibleName(QStringLiteral("Special Study Code 1"));
    study2->setAccessibleName(QStringLiteral("Special Study Code 2"));
    row->addWidget(study1);
    row->addWidget(study2);
    return g;
}

void PostReviewAndMemo() {
    for (Dataset* ds :
         {static_cast<Dataset*>(dmRavloFrm->tblReview), static_cast<Dataset*>(dmRavloFrm->tblMemo)})
        if (ds->isActive() && ds->isEditing())
            ds->post();
}

}  // namespace partc
