#pragma once

#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "platform/ui/DatasetModel.h"

class Dataset;
class IniFile;

// The layout of a list window as kept in "Ravlo.ini": [Autosize] <section>,
// the columns in [<section>_Columns] (field = width, in column order) and the
// tool-bar settings in [<section>].
struct TBrowseLayout {
    bool Autosize = true;
    QList<QPair<QString, int>> Columns;  // field name, width (0 when missing)
    // Buttons show their captions unless the user turned them off: drawn
    // letters alone ("Y", "[]", "no") say little.
    bool ShowCaptions = true;
    bool List = false;
    QPoint EditPos{9, 0};
    QPoint OptionPos{9, 29};

    static TBrowseLayout Read(const IniFile& ini, const QString& section);
    // Writes the layout; the columns section is replaced only when columns
    // are given (a grid without columns keeps what the file holds).
    void Write(IniFile& ini, const QString& section) const;
};

// True when name is in hidden, compared without regard to case.
bool IsHiddenField(const QStringList& hidden, const QString& name);

// The columns of a list without a stored layout: every visible field that is
// not hidden, in field order, width = display width x zeroWidth + 4.
QList<DbGridColumn> DefaultBrowseColumns(const Dataset& ds, const QStringList& hidden,
                                         int zeroWidth);
// The stored columns that name a field of the dataset and are not hidden, in
// stored order; a width of 0 becomes 10.
QList<DbGridColumn> StoredBrowseColumns(const Dataset& ds, const QStringList& hidden,
                                        const QList<QPair<QString, int>>& stored);
