#pragma once

#include <QString>

class DataSource;
class Dataset;
class DbEdit;
class QTabWidget;
class QWidget;
class TMainForm;

// Pieces the Part C, audit Part C and inactivation request windows share.
namespace partc {

// The notes editor embedded in page as a plain-text editor of MEMO.MEMO of
// source, with its ruler and help topic.
TMainForm* EmbedPlainNotes(QWidget* page, DataSource* source, int helpContext);

// Appends and posts the review's MEMO row when memo (open on the review)
// has none; true when it did.
bool EnsureMemoRow(Dataset& memo, const QString& revKey);

// Puts the MEMO row into edit and turns a text stored as rich text into
// plain text; with a template, an empty text receives it.
void EditMemoAsPlainText(Dataset& memo, const QString& templateText = {});

// Marks a printed part ("P" in statusColumn) changed ("C") and posts REVIEW.
void MarkPrintedChanged(Dataset& review, const QString& statusColumn);

// The window's page control, filling it, with tabs 30 pixels high.
QTabWidget* MakePages(QWidget* window, const char* name);
QWidget* AddPage(QTabWidget* pages, const char* name, const char* caption);
// An edit of a REVIEW column of the data module (unbound with an empty field).
DbEdit* ReviewEdit(QWidget* parent, const char* name, const char* field);
// Typing turns into upper case while the edit's "upperCase" property is set
// (it is set here; clear it for normal case).
void UpperCaseEdit(DbEdit* edit);

// Writes pending edits of the data module's REVIEW and MEMO rows.
void PostReviewAndMemo();

}  // namespace partc
