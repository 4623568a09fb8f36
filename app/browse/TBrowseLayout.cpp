/*
 * Carries a list window's layout between the ini file and the grid. Read fills the structure with
 * defaults for missing entries, and Write stores it again in one joint change. The column
 * functions turn either the dataset's fields or the stored name and width pairs into grid columns;
 * both leave out hidden fields, whose names are compared without regard to case.
 */
#include "app/browse/TBrowseLayout.h"

#include "platform/db/Dataset.h"
#include "platform/io/IniFile.h"

namespace {
// Here the ini roles are swapped: this is a section shared by the lists, in which each list's own
// section name serves as the key.
const QString kAutosize = QStringLiteral("Autosize");
QString columnsSection(const QString& section) {
    return section + QStringLiteral("_Columns");
}
}  // namespace

TBrowseLayout TBrowseLayout::Read(const IniFile& ini, const QString& section) {
    TBrowseLayout l;
    l.Autosize = ini.readBool(kAutosize, section, true);
    // Text that is not a number becomes width 0, which StoredBrowseColumns later replaces by 10.
    for (const auto& [key, value] : ini.values(columnsSection(section)))
        l.Columns.append({key, value.trimmed().toInt()});
    l.ShowCaptions = ini.readBool(section, QStringLiteral("ShowCaptions"), true);
    l.List = ini.readBool(section, QStringLiteral("List"), false);
    l.EditPos = QPoint(ini.readInteger(section, QStringLiteral("EditLeft"), 9),
                       ini.readInteger(section, QStringLiteral("EditTop"), 0));
    l.OptionPos = QPoint(ini.readInteger(section, QStringLiteral("OptionLeft"), 9),
                         ini.readInteger(section, QStringLiteral("OptionTop"), 29));
    return l;
}

void TBrowseLayout::Write(IniFile& ini, const QString& section) const {
    // One change of the file, none when the layout is as stored.
    ini.writeTogether([&] {
        const QString columns = columnsSection(section);
        // Built in the form that ini.values returns, so the two lists compare directly, order
        // included.
        QList<QPair<QString, QString>> wanted;
        for (const auto& [field, width] : Columns) wanted.append({field, QString::number(width)});
        if (!Columns.isEmpty() && ini.values(columns) != wanted) {
            // Erased first because the order of the keys is the order of the columns: overwriting
            // existing keys would keep their old places, and columns no longer shown would remain.
            ini.eraseSection(columns);
            for (const auto& [field, width] : wanted) ini.writeString(columns, field, width);
        }
        ini.writeBool(kAutosize, section, Autosize);
        ini.writeBool(section, QStringLiteral("ShowCaptions"), ShowCaptions);
        ini.writeBool(section, QStringLiteral("List"), List);
        ini.writeInteger(section, QStringLiteral("EditLeft"), EditPos.x());
        ini.writeInteger(section, QStringLiteral("EditTop"), EditPos.y());
        ini.writeInteger(section, QStringLiteral("OptionLeft"), OptionPos.x());
        ini.writeInteger(section, QStringLiteral("OptionTop"), OptionPos.y());
    });
}

bool IsHiddenField(const QStringList& hidden, const QString& name) {
    return hidden.contains(name, Qt::CaseInsensitive);
}

QList<DbGridColumn> DefaultBrowseColumns(const Dataset& ds, const QStringList& hidden,
                                         int zeroWidth) {
    QList<DbGridColumn> cols;
    for (const Field* f : ds.fields()) {
        if (!f->isVisible() || IsHiddenField(hidden, f->name()))
            continue;
        DbGridColumn c;
        c.fieldName = f->name();
        // A display width of 10 with a zero 7 pixels wide gives 74.
        c.width = f->displayWidth() * zeroWidth + 4;
        cols << c;
    }
    return cols;
}

QList<DbGridColumn> StoredBrowseColumns(const Dataset& ds, const QStringList& hidden,
                                        const QList<QPair<QString, int>>& stored) {
    QList<DbGridColumn> cols;
    for (const auto& [name, width] : stored) {
        const Field* f = ds.findField(name);
        // The stored layout can name a field that this dataset does not have; such a column is
        // dropped.
        if (!f || IsHiddenField(hidden, f->name()))
            continue;
        DbGridColumn c;
        // The dataset's own spelling is used, not the stored one.
        c.fieldName = f->name();
        c.width = width > 0 ? width : 10;
        cols << c;
    }
    return cols;
}
