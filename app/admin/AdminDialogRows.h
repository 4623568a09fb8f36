#pragma once

#include <QList>
#include <initializer_list>

class QFormLayout;
class QWidget;
class DataSource;

// One labelled control of an administration record dialog, bound to a column
// of the dialog's dataset.
struct TDialogRow {
    enum Kind { Edit, ReadOnlyEdit, UsState, Memo, Check };
    const char* label;
    const char* field;
    Kind kind = Edit;
};

// Adds the rows to form: each control is made in a record dialog's client area,
// named "db" + the field name and bound to source (the dialog's
// DialogDatasource); UsState is a look-up of the US states (STATE and
// STATENAME). Returns the controls in row order (the tab order).
QList<QWidget*> AddDialogRows(QWidget* clientArea, DataSource* source, QFormLayout* form,
                              std::initializer_list<TDialogRow> rows);

// The narrowest a text edit of a record dialog is laid out: room for a name
// or an address line of 50 characters whole (which also leaves the dialog's
// caption whole).
int RecordEditWidth(const QWidget* control);

// Puts the focus on the first of controls the user can type in; a dialog
// opens ready for typing.
void FocusFirstField(const QList<QWidget*>& controls);
