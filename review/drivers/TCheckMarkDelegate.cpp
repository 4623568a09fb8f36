#include "review/drivers/TCheckMarkDelegate.h"

#include <QApplication>
#include <QPainter>

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DatasetModel.h"
#include "review/drivers/DriverRules.h"

TCheckMarkDelegate::TCheckMarkDelegate(const QStringList& fieldNames, QObject* parent)
    : QStyledItemDelegate(parent) {
    for (const QString& f : fieldNames) m_fields.insert(f.toUpper());
}

namespace {
Field* fieldOf(const QModelIndex& index) {
    const auto* model = qobject_cast<const DatasetModel*>(index.model());
    return model ? model->fieldAt(index.column()) : nullptr;
}
}  // namespace

bool TCheckMarkDelegate::isFlagColumn(const QModelIndex& index) const {
    const Field* f = fieldOf(index);
    return f && m_fields.contains(f->name().toUpper());
}

QString TCheckMarkDelegate::rawValue(const QModelIndex& index) {
    const Field* f = fieldOf(index);
    const auto* model = qobject_cast<const DatasetModel*>(index.model());
    if (!f || !model || !model->dataset() || index.row() >= model->dataset()->rowCount())
        return {};
    return model->dataset()->valueAt(index.row(), f).toString().trimmed();
}

void TCheckMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (!isFlagColumn(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and selection, without its text.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    if (!drivers::ShowsCheckMark(rawValue(index)))
        return;
    painter->save();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter->setFont(font);
    painter->setPen(Qt::black);
    const QString mark(QChar(0x2714));
    const int width = QFontMetrics(font).horizontalAdvance(mark);
    const QRect r = option.rect;
    const int left = (r.left() + r.right() - width) / 2;
    painter->drawText(QRect(left, r.top() + 1, width + 2, r.height() - 1),
                      Qt::AlignLeft | Qt::AlignTop, mark);
    painter->restore();
}
