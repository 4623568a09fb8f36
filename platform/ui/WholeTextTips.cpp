#include "platform/ui/WholeTextTips.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>
#include <QVariant>

namespace {

QHeaderView* titlesOf(const QAbstractItemView* view) {
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->horizontalHeader();
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return tree->header();
    return nullptr;
}

bool wrapsWords(const QAbstractItemView* view) {
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->wordWrap();
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return tree->wordWrap();
    return false;
}

// Whether the cell's text needs more room than the part of the cell in sight:
// wider than it, or, where the list wraps its words, taller than the row.
bool cellCut(const QAbstractItemView* view, const QModelIndex& index) {
    const QRect cell = view->visualRect(index);
    const QRect shown = cell & view->viewport()->rect();
    const QSize need = WholeTextTips::cellNeed(view, index);
    return need.width() > shown.width() || (wrapsWords(view) && need.height() > cell.height());
}

// The section of a title bar in its viewport's coordinates.
QRect sectionRect(const QHeaderView* header, int logical) {
    const int at = header->sectionViewportPosition(logical);
    const int size = header->sectionSize(logical);
    return header->orientation() == Qt::Horizontal ? QRect(at, 0, size, header->height())
                                                   : QRect(0, at, header->width(), size);
}

// Whether a column title may not show whole: its section stands partly
// beyond the title bar's edge, or is narrower than the title needs.
bool titleCut(const QHeaderView* header, int logical) {
    const QRect section = sectionRect(header, logical);
    const QRect shown = section & header->viewport()->rect();
    const bool across = header->orientation() == Qt::Horizontal;
    const int room = across ? shown.width() : shown.height();
    return room < (across ? section.width() : section.height()) ||
           header->sectionSizeHint(logical) > room;
}

constexpr const char* kInstalled = "wholeTextTips";

class Tips : public QObject {
public:
    explicit Tips(QAbstractItemView* view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !m_view)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        if (watched == m_view->viewport()) {
            const QModelIndex index = m_view->indexAt(help->pos());
            if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
                return false;
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.trimmed().isEmpty() || !cellCut(m_view, index))
                return false;
            QToolTip::showText(help->globalPos(), text, m_view->viewport(),
                               m_view->visualRect(index));
            return true;
        }
        QHeaderView* header = titlesOf(m_view);
        if (!header || watched != header->viewport() || !header->model())
            return false;
        const int logical = header->logicalIndexAt(help->pos());
        const QAbstractItemModel* model = header->model();
        if (logical < 0 || !model->headerData(logical, header->orientation(), Qt::ToolTipRole)
                                .toString()
                                .isEmpty())
            return false;
        const QString title =
            model->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
        if (title.trimmed().isEmpty() || !titleCut(header, logical))
            return false;
        QToolTip::showText(help->globalPos(), title, header->viewport(),
                           sectionRect(header, logical));
        return true;
    }

private:
    QPointer<QAbstractItemView> m_view;
};

}  // namespace

namespace WholeTextTips {

QSize cellNeed(const QAbstractItemView* view, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.rect = view->visualRect(index);
    option.font = view->font();
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
    if (wrapsWords(view))
        option.features |= QStyleOptionViewItem::WrapText;
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
    return delegate ? delegate->sizeHint(option, index) : QSize();
}

void install(QAbstractItemView* view) {
    if (!view || view->property(kInstalled).toBool())
        return;
    view->setProperty(kInstalled, true);
    auto* tips = new Tips(view);
    view->viewport()->installEventFilter(tips);
    if (QHeaderView* header = titlesOf(view))
        header->viewport()->installEventFilter(tips);
}

}  // namespace WholeTextTips
