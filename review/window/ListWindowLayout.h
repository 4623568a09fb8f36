#pragma once

#include <QString>

class DataSource;
class Dataset;
class DbGrid;
class DbMemo;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The frame the list part windows (Part B, the recommendations) share: a
// tool bar row above the pages, and pages that show a list in a grid with
// the current row's text below it.
class ListToolBar {
public:
    // Adds the row to outer (the window's own layout).
    ListToolBar(QWidget* window, QVBoxLayout* outer);
    QToolButton* tool(const char* name, const QString& text, const QString& hint);
    QPushButton* button(const char* name, const QString& text);
    QHBoxLayout* row() const { return m_row; }

private:
    QWidget* m_window;
    QHBoxLayout* m_row;
};

// A read-only grid over source filling page; with memo, a read-only memo of
// memoField of the same rows below it.
DbGrid* BuildListPage(QWidget* page, const char* gridName, DataSource* source,
                      DbMemo** memo = nullptr, const char* memoName = nullptr,
                      const QString& memoField = {});

// The tool bar's list commands on the page's list; nothing while it is closed.
// "Locate Field Value" over the fields the grid shows, starting on field;
// with findNext, "Find Next" is the default button:
void LocateInList(QWidget* owner, DbGrid* grid, const QString& field, bool findNext = false);
// The first or the last row:
void MoveToListEnd(Dataset* list, bool last);
