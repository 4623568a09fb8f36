#pragma once

#include <QString>

class DataSource;
class Dataset;
class DbEdit;
class QComboBox;
class QGroupBox;
class QWidget;
class TMainForm;

// Pieces the Part C, audit Part C and inactivation request windows share.
namespace partc {

// The notes editor embedded in page as a plain-text editor of MEMO.MEMO of
// source, with its ruler and help topic.
TMainForm* EmbedPlainNotes(QWidget* page, DataSource* source, int helpContext);

// Appends, posts and commits the review's MEMO row when memo (open on the
// review) has none; true when it did. When another user added the row
// meanwhile, memo reads theirs and the result is false.
bool EnsureMemoRow(Dataset& memo, const QString& revKey);

// Puts the MEMO row into edit and turns a text stored as rich text into
// plain text; with a template, an empty text receives it.
void EditMemoAsPlainText(Dataset& memo, const QString& templateText = {});

// Marks a printed part ("P" in statusColumn) changed ("C") and posts REVIEW.
void MarkPrintedChanged(Dataset& review, const QString& statusColumn);

// An edit of a REVIEW column of the data module (unbound with an empty field).
DbEdit* ReviewEdit(QWidget* parent, const char* name, const char* field);

// A box titled title (object name box) of a person's name chosen in a combo
// box and the title edited in the REVIEW column titleColumn.
QGroupBox* PersonBox(QWidget* parent, const char* box, const char* title, const char* comboName,
                     QComboBox*& combo, const char* titleName, const char* titleColumn,
                     DbEdit*& titleEdit);
// The "Special Study Codes" box (object name box): STUDY1 and STUDY2 side by side.
QGroupBox* StudyCodesBox(QWidget* parent, const char* box, DbEdit*& study1, DbEdit*& study2);

// Writes pending edits of the data module's REVIEW and MEMO rows.
void PostReviewAndMemo();

}  // namespace partc
