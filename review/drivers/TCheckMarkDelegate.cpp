#include "review/drivers/TCheckMarkDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DatasetModel.h"
#include "review/drivers/DriverRules.h"

TCheckMarkDelegate::TCheckMarkDelegate(const QStringList& fieldNames, QObject* parent)
    : PlainSizedDelegate(parent) {
    for (const QString& f : fieldNames) m_fields.insert(f.toUpper());
}

namespace {
Field* fieldOf(const QModelIndex& index) {
    const auto* model = qobject_cast<const DatasetModel*>(index.model());
    return model ? model->fieldAt(index.column()) : nullptr;
}
}  // namespace

bool TCheckMarkDelegate::isFlagColumn(const QModelIndex& index) const {
    // Compared as they stand: a name made upper case for each cell painted
    // costs more than the few names compared.
    const Field* f = fieldOf(index);
    if (!f)
        return false;
    const QString& name = f->name();
    for (const QString& field : m_fields)
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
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
        PlainSizedDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and selection, without its text.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    paintItem(painter, opt);
    if (!drivers::ShowsCheckMark(rawValue(index)))
        return;
    // The mark's font and width are the same for every cell, and the
    // width (of a font sized in pixels) the same for every list: measuring
    // it finds the font's glyph anew for each new font object.
    if (m_markWidth < 0) {
        m_markFont = QFont(QStringLiteral("DejaVu Sans"));
        m_markFont.setPixelSize(14);
        static const int markWidth =
            QFontMetrics(m_markFont).horizontalAdvance(QString(QChar(0x2714)));
        m_markWidth = markWidth;
    }
    painter->save();
    painter->setPen(Qt::black);
    const int width = m_markWidth;
    const QRect r = option.rect;
    const int left = (r.left() + r.right() - width) / 2;
    const QRect box(left, r.top() + 1, width + 2, r.height() - 1);
    const QString mark(QChar(0x2714));
    if (painter->layoutDirection() == Qt::LeftToRight) {
        // Drawn as a text at the box's top left is drawn, from the one
        // layout of the mark: drawing the text would lay it out again in
        // every cell.
        const QTextLine line = markLayout(painter->device()).lineAt(0);
        if (line.naturalTextWidth() > box.width() || line.height() > box.height())
            painter->setClipRect(box, Qt::IntersectClip);
        line.draw(painter, box.topLeft());
    } else {
        painter->setFont(m_markFont);
        painter->drawText(box, Qt::AlignLeft | Qt::AlignTop, mark);
    }
    painter->restore();
}

const QTextLayout& TCheckMarkDelegate::markLayout(const QPaintDevice* device) const {
    const int dpi = device ? device->logicalDpiY() : 0;
    if (!m_markLayout || m_markDpi != dpi) {
        // As a text drawn in a box lays it out: read left to right, on a
        // line as wide as any, at the top.
        m_markLayout = std::make_unique<QTextLayout>(QString(QChar(0x2714)), m_markFont, device);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        m_markLayout->setTextOption(option);
        m_markLayout->setCacheEnabled(true);
        m_markLayout->beginLayout();
        QTextLine line = m_markLayout->createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        m_markLayout->endLayout();
        m_markDpi = dpi;
    }
    return *m_markLayout;
}
