/*
 * Backs a two-column table of dates and false-log types, together with the combo box that edits
 * the second column. Days and types sit in two parallel lists, so SetDays has to come before
 * SetType. A choice travels from the combo through setModelData to setData as an item index,
 * becomes a work type there, and TypeChosen is then told the row. Display goes the other way, from
 * the stored work type to the item's text.
 */
#include "worksheets/hours/TFalseDatesModel.h"

#include <QComboBox>

#include "worksheets/hours/FalseLogRules.h"
#include "worksheets/hours/HoursWidgets.h"

void TFalseDatesModel::SetDays(const QList<DayNumber>& days) {
    beginResetModel();
    m_days = days;
    // One empty type per day keeps both lists equally long; data checks a row against m_days only
    // and then indexes m_types with it.
    m_types = QStringList();
    for (int i = 0; i < days.size(); ++i) m_types << QString();
    endResetModel();
}

void TFalseDatesModel::SetType(int row, const QString& workType) {
    if (row < 0 || row >= m_types.size() || m_types[row] == workType)
        return;
    m_types[row] = workType;
    emit dataChanged(index(row, 1), index(row, 1));
}

int TFalseDatesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_days.size());
}

int TFalseDatesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TFalseDatesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_days.size())
        return {};
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return dateOf(m_days[index.row()]).toString(QStringLiteral("MM/dd/yyyy"));
        // A work type whose item is 0 or less shows as an empty cell.
        const int item = falselogs::ItemOfWorkType(m_types[index.row()]);
        return item > 0 ? falselogs::TypeItems()[item] : QString();
    }
    if (role == Qt::EditRole)
        return index.column() == 0 ? QVariant(dateOf(m_days[index.row()]))
                                   : QVariant(m_types[index.row()]);
    return {};
}

QVariant TFalseDatesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? QStringLiteral("Date") : QStringLiteral("Violation\nType");
}

Qt::ItemFlags TFalseDatesModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TFalseDatesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // An invalid index has column -1, so the column test refuses it too.
    if (role != Qt::EditRole || index.column() != 1 || index.row() >= m_types.size())
        return false;
    // The delegate sends the combo's index as an int; any other value is taken as the work type
    // text itself.
    const QString type = value.typeId() == QMetaType::Int ? falselogs::WorkTypeOfItem(value.toInt())
                                                          : value.toString();
    m_types[index.row()] = type;
    emit dataChanged(index, index);
    // Told after the type is stored, so the receiver can already read it with Type.
    if (TypeChosen)
        TypeChosen(index.row());
    return true;
}

QWidget* TFalseTypeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex&) const {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("cbViolType"));
    combo->addItems(falselogs::TypeItems());
    hours::KeepEditKeys(combo);
    return combo;
}

void TFalseTypeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // The edit role gives the work type rather than the shown text, which is what ItemOfWorkType
    // takes.
    static_cast<QComboBox*>(editor)->setCurrentIndex(
        falselogs::ItemOfWorkType(index.data(Qt::EditRole).toString()));
}

void TFalseTypeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    model->setData(index, static_cast<QComboBox*>(editor)->currentIndex(), Qt::EditRole);
}
