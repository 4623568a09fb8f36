#pragma once

#include <QStringList>
#include <initializer_list>

class DataSource;
class QFormLayout;
class QWidget;

// One labelled control of a worksheet record dialog, bound to a column of the
// dialog's dataset.
struct TBoundRow {
    enum Kind { Edit, Number, Date, Check, Memo, Combo };
    const char* name;   // the control's objectName
    const char* label;  // shown beside it (a check box carries it itself)
    const char* field;
    Kind kind = Edit;
    QStringList items = {};  // Combo: the texts offered, stored as shown
};

// Adds the rows to form, each control bound to source; Number edits take
// digits only. Returns the controls in row order (the tab order).
QList<QWidget*> AddBoundRows(QWidget* parent, QFormLayout* form, DataSource* source,
                             std::initializer_list<TBoundRow> rows);
