/*
 * Presents the calendar of a TDriverHours as a table. The model holds no hours itself: it reads
 * and writes the days through a pointer that must be valid whenever a view asks for data. Sums are
 * worked out on each request, so after an edit they need only a repaint. setData stores an
 * accepted value, signals the cell, has FillSums signal the dependent sums and last tells
 * DayEdited. Code that changes the calendar by another way has to call Reload for the view to
 * follow.
 */
#include "worksheets/hours/THoursGridModel.h"

#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "worksheets/hours/HoursRules.h"
#include "worksheets/hours/TDriverHours.h"

THoursGridModel::THoursGridModel(TDriverHours* hours, QObject* parent)
    : QAbstractTableModel(parent), m_hours(hours) {}

// The previous TDriverHours is not deleted here; its owner must keep it alive until this call has
// switched the pointer.
void THoursGridModel::setHours(TDriverHours* hours) {
    beginResetModel();
    m_hours = hours;
    endResetModel();
}

int THoursGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_hours->DayCount();
}

int THoursGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

int THoursGridModel::ColumnLimit(int column) const {
    switch (column) {
        case colFed7:
            return m_hours->Fed60Eq;
        case colFed8:
            return m_hours->Fed70Eq;
        case colSt7:
            return m_hours->St60Eq;
        case colSt8:
            return m_hours->St70Eq;
        default:
            return 0;
    }
}

double THoursGridModel::sum(int row, int column) const {
    // The Federal and State columns of the same length share one sum and differ only in the limit
    // it is held against. A row outside the calendar has no day and sums to 0.
    const int n = column == colFed7 || column == colSt7 ? 7 : 8;
    return m_hours->CumulativeOnDuty(n, m_hours->DayDate(row));
}

bool THoursGridModel::SumAboveLimit(int row, int column) const {
    // Reaching the limit is not above it: with a limit of 60, a sum of 60 gives false and 60.25
    // gives true.
    return sum(row, column) > ColumnLimit(column);
}

QVariant THoursGridModel::data(const QModelIndex& index, int role) const {
    const TDHEntry* e = m_hours->DayAt(index.row());
    if (!e)
        return {};
    const int c = index.column();
    // Relies on the order of the Column enum, where the four sum columns come last.
    const bool sumColumn = c >= colFed7;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            switch (c) {
                case colDate:
                    // DayDate has a value here, because DayAt found a day at the same row.
                    return dateOf(*m_hours->DayDate(index.row()))
                        .toString(QStringLiteral("MM/dd/yy"));
                case colDuty:
                    return hours::HoursText(e->OnDuty);
                case colRestart:
                    return e->Restart;
                default:
                    // Sums are written only for days of the review period.
                    return e->InReview ? hours::HoursText(sum(index.row(), c)) : QString();
            }
        case Qt::TextAlignmentRole:
            return c == colDate || c == colRestart ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            if (c == colDate)
                return {};
            // Tested before the sum colours, so a day outside the review period is dark in its sum
            // cells too, whatever they add up to.
            if (!e->InReview)
                return QApplication::palette().color(QPalette::Dark);
            if (sumColumn)
                return SumAboveLimit(index.row(), c) ? QColor(Qt::red) : QColor(184, 184, 184);
            return {};
        case Qt::ForegroundRole:
            if (sumColumn && e->InReview)
                return SumAboveLimit(index.row(), c) ? QColor(Qt::white) : QColor(Qt::black);
            return {};
        default:
            return {};
    }
}

QVariant THoursGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case colDate:
            return QStringLiteral("Date");
        case colDuty:
            return QStringLiteral("Duty");
        case colRestart:
            return QStringLiteral("Restart");
        case colFed7:
        case colFed8:
            // The title carries the current limit: "Fed 60" becomes "Fed 70" when Fed60Eq is 70.
            return QStringLiteral("Fed %1").arg(ColumnLimit(section));
        case colSt7:
        case colSt8:
            return QStringLiteral("St %1").arg(ColumnLimit(section));
        default:
            return {};
    }
}

Qt::ItemFlags THoursGridModel::flags(const QModelIndex& index) const {
    const TDHEntry* e = m_hours->DayAt(index.row());
    if (!e)
        return Qt::NoItemFlags;
    // Only Date, Duty and Restart can be selected; the sums are for reading.
    if (index.column() > colRestart)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // setData makes the same test on the review period itself, since a caller can reach it without
    // asking for the flags.
    if (e->InReview && (index.column() == colDuty || index.column() == colRestart))
        f |= Qt::ItemIsEditable;
    return f;
}

bool THoursGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TDHEntry* e = m_hours->DayAt(index.row());
    if (role != Qt::EditRole || !e || !e->InReview)
        return false;
    if (index.column() == colRestart) {
        // Blank text removes the mark; anything else is stored as "R", the text that was typed
        // being dropped.
        e->Restart = value.toString().trimmed().isEmpty() ? QString() : QStringLiteral("R");
    } else if (index.column() == colDuty) {
        // Gives the hours to store, or nothing when the text is refused; OnDuty changes only in
        // the first case.
        const auto v = hours::AcceptDutyText(value.toString(), e->OnDuty, RoundStep);
        if (!v) {
            // Told once the grid has done with the editor: a box opened here,
            // inside the editor's commit, takes the focus from that editor,
            // whose leaving commits the same text again.
            QTimer::singleShot(0, this, [this] {
                // Tested when the timer fires, so a callback that was removed in the meantime is
                // not called. With this as the context object, the timer also does nothing once
                // the model is gone.
                if (DutyRefused)
                    DutyRefused();
            });
            return false;
        }
        e->OnDuty = *v;
    } else {
        return false;
    }
    emit dataChanged(index, index);
    // A restart mark cuts the windows of later days just as hours add to them, so both kinds of
    // edit need this.
    FillSums(index.row());
    if (DayEdited)
        DayEdited(index.row());
    return true;
}

void THoursGridModel::Reload() {
    beginResetModel();
    endResetModel();
    // The column titles contain the limits, which may have changed along with the days.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void THoursGridModel::FillSums(int firstRow) {
    const int last = rowCount() - 1;
    if (last < 0)
        return;
    // A day's hours reach at most the seven days after it.
    const int from = std::max(0, firstRow);
    // Editing row 3 repaints rows 3 to 10, or 3 to 8 when row 8 is the last; the 8-day window
    // ending on row 10 is the last to include row 3.
    emit dataChanged(index(from, colFed7), index(std::min(last, from + 7), colSt8));
}

QWidget* THoursGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
    if (!edit)
        return QStyledItemDelegate::createEditor(parent, option, index);
    if (index.column() == THoursGridModel::colDuty) {
        edit->setObjectName(QStringLiteral("edDuty"));
        // Five characters fit the longest text the pattern below allows, such as "12.25".
        edit->setMaxLength(5);
        // Each part of the pattern is optional, so an empty cell or a half-typed "8." can stand
        // while typing; setData decides whether the hours are accepted. The validator belongs to
        // the editor and is deleted with it.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9 ]{0,2}(\\.[0-9 ]{0,2})?")), edit));
    } else {
        edit->setObjectName(QStringLiteral("edRestart"));
        edit->setMaxLength(1);
    }
    return edit;
}
