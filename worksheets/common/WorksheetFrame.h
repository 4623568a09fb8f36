#pragma once

#include <QString>
#include <functional>

class Database;
class DataSource;
class QLabel;
class QObject;
class QStackedWidget;
class QWidget;
class Query;
class TExplorerBar;
class TMainForm;

namespace wks {

// A page of stack named name, with an empty vertical layout.
QWidget* AddStackPage(QStackedWidget* stack, const char* name);

// The frame the worksheet windows share: the explorer bar at the left and, at
// the right, a title panel over a page stack that shows no tabs.
struct TWorksheetFrame {
    TExplorerBar* ExplorerBar = nullptr;
    QLabel* pnlTitle = nullptr;
    QStackedWidget* pcWorksheet = nullptr;

    QWidget* AddPage(const char* name) const { return AddStackPage(pcWorksheet, name); }
    // Shows page with the title.
    void ShowPage(QWidget* page, const QString& title) const;
};

// Builds the frame into window (which takes its layout); barWidth is the
// explorer bar's width in pixels, titleGrowth how many points the title's
// bold font is larger than the window's.
TWorksheetFrame BuildWorksheetFrame(QWidget* window, int barWidth, int titleGrowth = 4);

// Gives a NOTE query its insert and modify statements (by REVKEY, SOURCE and
// SOURCE2).
void MakeNoteWritable(Query* notes);

// The notes of a worksheet window: the review's NOTE rows of the window's
// source code. A new note takes the review key revKey() gives, the source and
// SOURCE2 "X".
Query* WorksheetNotes(Database& db, const QString& source, std::function<QString()> revKey,
                      QObject* owner);

// The notes editor embedded in page, bound to the MEMO column of source and
// named name. An editor made as an MDI child leaves its MDI frame on embedding.
TMainForm* EmbedNotesEditor(QWidget* owner, QWidget* page, DataSource* source,
                            const char* name = "frmNotes", bool asMdiChild = true);

// Puts the window's note into editing: a pending insert is posted first, and
// a note is appended when there is none.
void EditWorksheetNote(Query* notes);

}  // namespace wks
