#include "platform/ui/DbGrid.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyleOptionSlider>
#include <QTextLayout>
#include <QtMath>
#include <climits>
#include <cmath>
#include <optional>
#include <typeinfo>

#include "platform/ui/FieldLink.h"
#include "platform/ui/IconKeepingStyle.h"
#include "platform/ui/ViewFocusMark.h"
#include "platform/ui/WholeTextTips.h"

namespace {
// The part of a section or cell that its view's viewport shows, full height.
QRect shownPart(const QRect& rect, const QWidget* viewport) {
    const QRect shown = rect & viewport->rect();
    if (shown.isEmpty() || shown.width() == rect.width())
        return rect;
    return QRect(shown.left(), rect.top(), shown.width(), rect.height());
}

// Column titles drawn in the part of their section that shows, shortened
// with a mark to fit it.
class ShownPartHeader : public QHeaderView {
public:
    explicit ShownPartHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        const QRect shown = shownPart(rect, viewport());
        m_shownWidth = shown.width() < rect.width() ? shown.width() : -1;
        QHeaderView::paintSection(painter, shown, logicalIndex);
        m_shownWidth = -1;
    }
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        if (m_shownWidth < 0)
            return;
        QStyleOptionHeader shown(*option);
        shown.rect = QRect(0, 0, m_shownWidth, height());
        int room = std::min(
            style()->subElementRect(QStyle::SE_HeaderLabel, &shown, this).width(),
            m_shownWidth - 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, option, this));
        if (option->sortIndicator != QStyleOptionHeader::None)
            room -= style()->pixelMetric(QStyle::PM_HeaderMarkSize, option, this);
        QStringList lines = option->text.split(QLatin1Char('\n'));
        // Measured as drawn, at fractions of a pixel, and in bold, as the
        // title of the current column is.
        QFont bold = font();
        bold.setBold(true);
        const QFontMetricsF metrics(bold);
        for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, room - 1);
        option->text = lines.join(QLatin1Char('\n'));
    }

    // Measuring a title shapes its text, and a grid measures its titles
    // again at each refill, width restore and layout while its window is
    // built: a title is measured once for each font and style.
    QSize sectionSizeFromContents(int logicalIndex) const override {
        const QAbstractItemModel* m = model();
        if (!m || m->headerData(logicalIndex, orientation(), Qt::SizeHintRole).isValid() ||
            m->headerData(logicalIndex, orientation(), Qt::DecorationRole).isValid())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        const QVariant fontRole = m->headerData(logicalIndex, orientation(), Qt::FontRole);
        // The header's own font key is kept: building it costs more than
        // finding the size it keys.
        if (m_fontKey.isEmpty())
            m_fontKey = font().key();
        const QString key =
            (fontRole.canConvert<QFont>() ? fontRole.value<QFont>().key() : m_fontKey) +
            (isSortIndicatorShown() ? QLatin1Char('^') : QLatin1Char('|')) +
            m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        const auto it = m_titleSizes.constFind(key);
        if (it != m_titleSizes.cend())
            return *it;
        const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        m_titleSizes.insert(key, size);
        return size;
    }
    void changeEvent(QEvent* event) override {
        // A style sheet or font of its own or of a window around it changes what a title needs.
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange ||
            event->type() == QEvent::ApplicationFontChange) {
            m_titleSizes.clear();
            m_fontKey.clear();
        }
        QHeaderView::changeEvent(event);
    }

private:
    mutable int m_shownWidth = -1;
    mutable QHash<QString, QSize> m_titleSizes;
    mutable QString m_fontKey;
};

// Paints a cell through the view's own delegate in the part of the cell that
// shows.
class ShownPartDelegate : public QAbstractItemDelegate {
public:
    ShownPartDelegate(QAbstractItemView* view) : QAbstractItemDelegate(view), m_view(view) {}
    QAbstractItemDelegate* inner = nullptr;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect part = shownPart(option.rect, m_view->viewport());
        if (part == option.rect) {
            inner->paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem shown(option);
        shown.rect = part;
        inner->paint(painter, shown, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return inner->sizeHint(option, index);
    }

private:
    QAbstractItemView* m_view;
};
}  // namespace

namespace {
bool drawsItemsAsCommonStyle(const QStyle* style);
}  // namespace

void PlainSizedDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // A cell a grid's model shows blank, neither selected nor current, is not
    // drawn at all under the common style (see paintItem()): its options
    // need not be set up to find that.
    if (!(option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) && option.widget &&
        drawsItemsAsCommonStyle(option.widget->style()))
        if (const auto* model = qobject_cast<const DatasetModel*>(index.model());
            model && model->isBlank(index))
            return;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    paintItem(painter, opt);
}

namespace {
// Whether a style draws a view's item as the common style does, asking the
// style itself only for the item's panel and margins: the styles built on
// the common style's item drawing, bare or inside the program's own
// icon-keeping proxy. Any other proxy, a style sheet or a platform's own
// item drawing may draw an item its own way.
bool drawsItemsAsCommonStyle(const QStyle* style) {
    if (const auto* keeping = qobject_cast<const IconKeepingStyle*>(style))
        style = keeping->baseStyle();
    if (!style || qobject_cast<const QProxyStyle*>(style))
        return false;
    const char* name = style->metaObject()->className();
    return qstrcmp(name, "QFusionStyle") == 0 || qstrcmp(name, "QCommonStyle") == 0;
}

// Paints a cell of one plain line of text as the style would, without the
// style laying the text out again for each part of the item; false (nothing
// painted) where the cell or the style is not such.
bool paintPlainText(QPainter* painter, const QStyleOptionViewItem& opt, const QStyle* style) {
    // One line of text in the whole cell, nothing beside it, no focus frame
    // or edit frame, where the style's own steps are known: anything else is
    // left to the style.
    if (opt.features &
        (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator))
        return false;
    if (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        return false;
    if (!opt.showDecorationSelected || (opt.decorationPosition != QStyleOptionViewItem::Left &&
                                        opt.decorationPosition != QStyleOptionViewItem::Right))
        return false;
    for (const QChar c : opt.text)
        if (c == QChar::LineSeparator || c == QLatin1Char('\n') || c.unicode() == 0x9c)
            return false;
    if (!drawsItemsAsCommonStyle(style))
        return false;
    const QWidget* widget = opt.widget;
    // The text is laid out once, as the style lays it out to find whether
    // it is cut and where its line stands, and drawn from that layout when
    // it fits; the style would lay it out again for each part of the item.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    const bool wraps = opt.features & QStyleOptionViewItem::WrapText;
    const Qt::Alignment alignment = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    textOption.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(alignment);
    // A grid's text read and aligned from the left stands on its line as the
    // grid measured it, where it is not near the cell's width (where a space
    // at its end or a letter's overhang could break it onto another line):
    // the grid's layout of it serves.
    const auto* grid = qobject_cast<const DbGrid*>(widget);
    const QTextLayout* kept = nullptr;
    if (grid && opt.direction == Qt::LeftToRight && (alignment & Qt::AlignLeft) &&
        !(alignment & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)) &&
        !opt.text.isEmpty() && !opt.text.back().isSpace() &&
        !opt.text.contains(QLatin1Char('\t')) && !opt.text.isRightToLeft()) {
        kept = &grid->cellTextLayout(opt.text, opt.font);
        constexpr int kNear = 4;  // pixels
        if (kept->lineCount() != 1 ||
            std::abs(kept->lineAt(0).naturalTextWidth() - textRect.width()) < kNear)
            kept = nullptr;
    }
    std::optional<QTextLayout> own;
    QTextLine line;
    bool more = false;
    if (kept) {
        line = kept->lineAt(0);
    } else {
        own.emplace(opt.text, opt.font);
        own->setTextOption(textOption);
        own->beginLayout();
        line = own->createLine();
        if (!line.isValid()) {
            own->endLayout();
            return false;
        }
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, 0));
        more = own->createLine().isValid();
        own->endLayout();
    }
    // A text that wraps to more lines than one, or would where it may wrap,
    // is cut short line by line; a line taller than the cell is placed
    // over lines above: the style's.
    const bool cut = line.naturalTextWidth() > textRect.width();
    if (more || (cut && wraps) || line.height() > textRect.height())
        return false;
    const QRect layoutRect = QStyle::alignedRect(
        Qt::LayoutDirectionAuto, opt.displayAlignment,
        QSize(textRect.width(), (kept ? kept : &*own)->boundingRect().size().toSize().height()),
        textRect);
    const QPointF at(textRect.x(), layoutRect.top());

    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    QPalette::ColorGroup cg =
        opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (cg == QPalette::Normal && !(opt.state & QStyle::State_Active))
        cg = QPalette::Inactive;
    painter->setPen(opt.palette.color(
        cg, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    if (cut) {
        QTextLayout shortened(
            QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, textRect.width()),
            opt.font);
        shortened.setTextOption(textOption);
        shortened.beginLayout();
        for (QTextLine l = shortened.createLine(); l.isValid(); l = shortened.createLine()) {
            l.setLineWidth(textRect.width());
            l.setPosition(QPointF(0, 0));
        }
        shortened.endLayout();
        shortened.draw(painter, at);
    } else {
        // The one line drawn as the layout draws it, without the layout's
        // set-up for selections and clipping it does not have.
        line.draw(painter, at);
    }
    painter->restore();
    return true;
}
}  // namespace

void PlainSizedDelegate::paintItem(QPainter* painter, const QStyleOptionViewItem& opt) const {
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Of an item without text, picture or check box, neither selected nor
    // current, the style draws only its panel, inside the item; a style
    // sheet may draw more.
    const bool blank =
        opt.text.isEmpty() &&
        !(opt.features &
          (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator)) &&
        !(opt.state & (QStyle::State_Selected | QStyle::State_HasFocus)) &&
        opt.backgroundBrush.style() == Qt::NoBrush && !style->inherits("QStyleSheetStyle");
    if (!blank) {
        if (!paintPlainText(painter, opt, style))
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // The common style fills an item's panel only where it is selected or
    // has a background of its own: such a blank item is not drawn at all.
    if (drawsItemsAsCommonStyle(style))
        return;
    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    painter->restore();
}

namespace {
// A scroll bar that the style draws in bands of a few pixel rows where it is
// tall. The raster engine hands each fill of many pixel rows to other
// threads in parts, which costs far more than filling a scroll bar's narrow
// rows (some tenths of a millisecond for each tall scroll bar painted). Each
// band is drawn by the style into an image of the band's rows, the whole
// scroll bar translated over it, and where every pixel came out opaque, as
// under the common style, the bands are copied to the screen: the pixels the
// style gives it in one piece. A scroll bar under the mouse or pressed, of a
// style that may draw it its own way or scaled for the screen, or that left
// a pixel showing what lies beneath, is drawn by the scroll bar itself.
class BandedScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* event) override {
        constexpr int kBand = 90;  // pixel rows: the engine shares out fills of about 100 and more
        if (height() <= kBand || underMouse() || isSliderDown() ||
            QApplication::mouseButtons() != Qt::NoButton || devicePixelRatio() != 1 ||
            !drawsItemsAsCommonStyle(style()) ||
            style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
            QScrollBar::paintEvent(event);
            return;
        }
        // Set up as the scroll bar sets itself up to be drawn, neither
        // pressed nor under the mouse.
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        option.activeSubControls = QStyle::SC_None;
        QImage whole(size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        for (int y = 0; y < height(); y += kBand) {
            const int rows = std::min(kBand, height() - y);
            QImage band(whole.scanLine(y), width(), rows, whole.bytesPerLine(), whole.format());
            QPainter painter(&band);
            // As a painter on the scroll bar starts.
            painter.setPen(palette().color(foregroundRole()));
            painter.setBackground(palette().brush(backgroundRole()));
            painter.setFont(font());
            painter.setLayoutDirection(layoutDirection());
            painter.translate(0, -y);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        }
        for (int y = 0; y < whole.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
            for (int x = 0; x < whole.width(); ++x)
                if (qAlpha(line[x]) != 255) {
                    QScrollBar::paintEvent(event);
                    return;
                }
        }
        QPainter painter(this);
        painter.drawImage(0, 0, whole);
    }
};
}  // namespace

DbGrid::DbGrid(QWidget* parent)
    : QTableView(parent),
      m_model(new DatasetModel(nullptr, this)),
      m_shownPart(new ShownPartDelegate(this)) {
    setHorizontalHeader(new ShownPartHeader(this));
    setVerticalScrollBar(new BandedScrollBar(Qt::Vertical, this));
    setModel(m_model);
    // Solid grid lines are the grid's own to draw (see gridStyle()).
    QTableView::setGridStyle(Qt::NoPen);
    // Cells measured and blank cells painted without the style's layout.
    setItemDelegate(new PlainSizedDelegate(this));
    WholeTextTips::install(this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Tab and Shift+Tab go on to the window's next control, as from every
    // other control; the arrow keys move between cells.
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // While rows come and go the view moves its current index by itself; the
    // dataset is already where it belongs.
    auto hold = [this] { m_following = true; };
    auto release = [this] {
        m_following = false;
        followDataset();
    };
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, hold);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, hold);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, release);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this, release] {
        release();
        fitRows();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { fitRows(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (!m_sourceGoing)
            applyWidths();
        followDataset();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DbGrid::columnResized);
}

void DbGrid::setDataSource(DataSource* source) {
    for (const auto& c : std::as_const(m_conns)) disconnect(c);
    m_conns.clear();
    {
        // A source taken away leaves the columns as they were laid out: the
        // grid shows no rows now, and a list that closes measured every
        // column's title again for nothing.
        QScopedValueRollback<bool> going(m_sourceGoing, !source && m_model->dataSource());
        m_model->setDataSource(source);
    }
    if (source) {
        m_conns << connect(source, &DataSource::scrolled, this, &DbGrid::followDataset);
    }
    followDataset();
}

void DbGrid::setColumns(const QList<DbGridColumn>& columns) {
    m_model->setColumns(columns);
}

QList<DbGridColumn> DbGrid::columns() const {
    // The column that fills the free space reports the width it had before.
    QList<DbGridColumn> out = m_model->columns();
    const int fill = m_fillBase >= 0 ? fillColumn() : -1;
    for (int i = 0; i < out.size(); ++i) out[i].width = i == fill ? m_fillBase : columnWidth(i);
    return out;
}

namespace {
// A width that only follows a long column's size is not a design: it is
// capped here, and the free space of the grid goes to the last column.
constexpr int kLongTextDesign = 60;
}  // namespace

int DbGrid::designedColumnWidth(int column) const {
    const QList<DbGridColumn> cols = m_model->columns();
    if (column < 0 || column >= cols.size())
        return 0;
    if (cols[column].width > 0)
        return cols[column].width;
    const Field* f = m_model->fieldAt(column);
    const int chars = f ? std::min(f->displayWidth(), kLongTextDesign) : 10;
    return chars * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4;
}

int DbGrid::minimumColumnWidth(int column) const {
    const QList<DbGridColumn> cols = m_model->columns();
    if (column < 0 || column >= cols.size())
        return 0;
    int chars = 0;
    const Field* f = m_model->fieldAt(column);
    if (f && !cols[column].checkBox)
        chars = std::min(f->displayWidth(), int(kLongTextChars));
    const int design =
        chars > 0 ? chars * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4 : 20;
    return std::max(design, horizontalHeader()->sectionSizeHint(column));
}

void DbGrid::applyWidths() {
    const int n = m_model->columnCount();
    m_filling = true;
    for (int i = 0; i < n; ++i)
        setColumnWidth(i, std::max(designedColumnWidth(i), minimumColumnWidth(i)));
    m_filling = false;
    rememberFillWidth();
    fillLastColumn();
}

void DbGrid::setFillField(const QString& fieldName) {
    m_fillField = fieldName;
    applyWidths();
}

int DbGrid::fillColumn() const {
    if (!m_fillField.isEmpty()) {
        const int c = m_model->columnOf(m_fillField);
        if (c >= 0 && !isColumnHidden(c))
            return c;
    }
    const QList<DbGridColumn> cols = m_model->columns();
    for (int i = int(cols.size()) - 1; i >= 0; --i)
        if (!cols[i].checkBox && !isColumnHidden(i))
            return i;
    return -1;
}

void DbGrid::rememberFillWidth() {
    const int c = fillColumn();
    m_fillBase = c >= 0 ? columnWidth(c) : -1;
}

void DbGrid::setProportionalColumns(bool on) {
    m_proportional = on;
    applyWidths();
}

void DbGrid::shareWidth() {
    const int n = m_model->columnCount();
    int designed = 0;
    for (int i = 0; i < n; ++i)
        if (!isColumnHidden(i))
            designed += designedColumnWidth(i);
    const int room = viewport()->width();
    if (designed <= 0 || room <= 0)
        return;
    const bool was = m_filling;
    m_filling = true;
    int last = -1, used = 0;
    for (int i = 0; i < n; ++i) {
        if (isColumnHidden(i))
            continue;
        const int w = std::max(designedColumnWidth(i) * room / designed,
                               horizontalHeader()->sectionSizeHint(i));
        setColumnWidth(i, w);
        used += w;
        last = i;
    }
    // Rounding leaves a few pixels: the last column takes them.
    if (last >= 0 && used < room)
        setColumnWidth(last, columnWidth(last) + room - used);
    m_filling = was;
    fitRows();
}

void DbGrid::fitRows() {
    if (m_proportional && wordWrap())
        resizeRowsToContents();
}

void DbGrid::fillLastColumn() {
    if (m_proportional) {
        shareWidth();
        return;
    }
    const int c = fillColumn();
    if (c < 0 || m_fillBase < 0)
        return;
    int others = 0;
    for (int i = 0; i < m_model->columnCount(); ++i)
        if (i != c && !isColumnHidden(i))
            others += columnWidth(i);
    // In a grid a little narrower than its columns, the fill column gives up
    // the room its shown texts and its title do not need, so that every
    // column shows; where that is not enough, the grid scrolls.
    int base = m_fillBase;
    // Measuring the texts of a grid not on show (a page not chosen yet) costs
    // every row's text layout; it is done when the grid is shown.
    if (others + base > viewport()->width() && viewport()->width() > 0 && isVisible()) {
        const QString title = m_model->headerData(c, Qt::Horizontal).toString();
        int need = neededColumnWidth(c);
        for (const QString& line : title.split(QLatin1Char('\n')))
            need = std::max(need, horizontalHeader()->fontMetrics().horizontalAdvance(line) + 8);
        if (others + need <= viewport()->width())
            base = viewport()->width() - others;
    }
    const int w = std::max(base, viewport()->width() - others);
    if (w == columnWidth(c))
        return;
    const bool was = m_filling;
    m_filling = true;
    setColumnWidth(c, w);
    m_filling = was;
}

namespace {
// Whether a delegate measures its cells as QStyledItemDelegate does: that
// class itself, or one whose measure is QStyledItemDelegate's.
const QStyledItemDelegate* plainMeasuring(const QAbstractItemDelegate* delegate) {
    if (!delegate)
        return nullptr;
    if (typeid(*delegate) == typeid(QStyledItemDelegate))
        return static_cast<const QStyledItemDelegate*>(delegate);
    return dynamic_cast<const PlainSizedDelegate*>(delegate);
}

// The widest line of a text laid out as it wraps at lineWidth, plus the
// margins at either side.
int widestLine(const QTextLayout& layout, int margin) {
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    return qCeil(widest) + 2 * margin;
}

// A text laid out as the style lays a cell's text out to measure it: as it
// wraps at words, at lineWidth.
void layOutText(QTextLayout& layout, int lineWidth) {
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(lineWidth);
    layout.endLayout();
}

// The width of a line no text fills: a cell's text laid out on it stands
// as on a line of its own.
constexpr int kUnboundedLine = INT_MAX / 256;
}  // namespace

const QTextLayout& DbGrid::cellTextLayout(const QString& text, const QFont& font) const {
    // Kept for one font, and only so many: a long list scrolled through
    // shows more texts than are worth keeping.
    constexpr int kKept = 1024;
    if (!(font == m_layoutsFont) || m_layouts.size() >= kKept) {
        m_layouts.clear();
        m_layoutsFont = font;
    }
    auto it = m_layouts.constFind(text);
    if (it == m_layouts.cend()) {
        auto layout = std::make_shared<QTextLayout>(text, font);
        layOutText(*layout, kUnboundedLine);
        it = m_layouts.insert(text, std::move(layout));
    }
    return **it;
}

int DbGrid::measuredColumnWidth(int column) const {
    if (model() != m_model || column < 0 || column >= m_model->columnCount())
        return sizeHintForColumn(column);
    ensurePolished();
    const int precision = horizontalHeader()->resizeContentsPrecision();
    const int rows = m_model->rowCount();
    int top = std::max(0, rowAt(0));
    int bottom = rowAt(viewport()->height());
    if (!isVisible() || bottom == -1)
        bottom = rows - 1;
    // Only the rows in view are measured here; a header that measures more
    // rows, or a column with an editor kept open, is measured by the view.
    if (precision != 0)
        return sizeHintForColumn(column);
    const QList<DbGridColumn>& cols = m_model->columns();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyledItemDelegate* plain = nullptr;
    QAbstractItemDelegate* own = nullptr;
    if (!cols[column].checkBox) {
        own = QTableView::itemDelegateForIndex(m_model->index(std::max(0, top), column));
        plain = plainMeasuring(own);
    }
    QLocale locale = option.locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The style lays a text out at the width of the option's rectangle when
    // it wraps, else on one line.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 1;
    const bool wraps = (option.features & QStyleOptionViewItem::WrapText) && option.rect.isValid();
    const int lineWidth = wraps ? option.rect.width() - 2 * margin : kUnboundedLine;
    QHash<QString, int> widths;
    int hint = 0;
    for (int row = top; row <= bottom; ++row) {
        if (isRowHidden(row))
            continue;
        const QModelIndex index = m_model->index(row, column);
        if (isPersistentEditorOpen(index) || indexWidget(index))
            return sizeHintForColumn(column);
        QAbstractItemDelegate* delegate = QTableView::itemDelegateForIndex(index);
        if (!plain || delegate != own) {
            hint = std::max(hint, delegate->sizeHint(option, index).width());
            continue;
        }
        const QVariant value = m_model->data(index, Qt::DisplayRole);
        if (!value.isValid() || value.isNull())
            continue;  // the style gives such a cell no width
        const QString text = plain->displayText(value, locale);
        auto it = widths.constFind(text);
        if (it == widths.cend()) {
            // On a line of its own the text is laid out as the grid paints
            // it: the one layout serves both.
            if (lineWidth == kUnboundedLine) {
                it = widths.insert(text, widestLine(cellTextLayout(text, option.font), margin));
            } else {
                QTextLayout layout(text, option.font);
                layOutText(layout, lineWidth);
                it = widths.insert(text, widestLine(layout, margin));
            }
        }
        hint = std::max(hint, *it);
    }
    return showGrid() ? hint + 1 : hint;
}

void DbGrid::setColumnWidthQuietly(int column, int width) {
    const bool was = m_filling;
    m_filling = true;
    setColumnWidth(column, width);
    m_filling = was;
}

void DbGrid::columnResized(int logical, int, int newSize) {
    if (m_filling)
        return;
    if (m_proportional) {
        // The user's width stands; the rows follow their wrapped text.
        fitRows();
        return;
    }
    // The user dragged a column: the fill column keeps what it was given,
    // the others leave their space to it.
    if (logical == fillColumn())
        m_fillBase = newSize;
    else
        fillLastColumn();
}

void DbGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fillLastColumn();
}

void DbGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    fillLastColumn();
}

int DbGrid::fieldColumnWidth(const QString& fieldName) const {
    int w = 10;
    const QList<DbGridColumn> cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            w = columnWidth(i);
    return w;
}

void DbGrid::setFieldColumnWidth(const QString& fieldName, int width) {
    const QList<DbGridColumn> cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            setColumnWidth(i, std::max(width, minimumColumnWidth(i)));
}

Field* DbGrid::selectedField() const {
    return m_model->fieldAt(currentIndex().isValid() ? currentIndex().column() : 0);
}

void DbGrid::setReadOnly(bool on) {
    m_readOnly = on;
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
}

void DbGrid::followDataset() {
    Dataset* ds = m_model->dataset();
    if (m_following)
        return;
    if (!ds || !ds->isActive() || ds->currentRow() < 0 || m_model->columnCount() == 0)
        return;
    const int row = ds->currentRow();
    if (row >= m_model->rowCount())
        return;
    if (currentIndex().row() == row)
        return;
    m_following = true;
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(m_model->index(row, col));
    m_following = false;
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (m_following || m_model->isChangingRows() || !current.isValid() ||
        current.row() == previous.row())
        return;
    Dataset* ds = m_model->dataset();
    if (!ds || !ds->isActive())
        return;
    try {
        ds->moveToRow(current.row());
    } catch (const RavloError& e) {
        // The row that could not be posted stays current.
        FieldLink::showError(this, e);
    }
    followDataset();
}

void DbGrid::keyPressEvent(QKeyEvent* event) {
    Dataset* ds = m_model->dataset();
    if (ds && ds->isActive() && !m_readOnly && state() != QAbstractItemView::EditingState) {
        try {
            if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier &&
                ds->canModify()) {
                ds->insert();
                return;
            }
            if (event->key() == Qt::Key_Escape && ds->isEditing()) {
                ds->cancel();
                return;
            }
        } catch (const RavloError& e) {
            FieldLink::showError(this, e);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

QAbstractItemDelegate* DbGrid::itemDelegateForIndex(const QModelIndex& index) const {
    QAbstractItemDelegate* own = QTableView::itemDelegateForIndex(index);
    if (!m_painting || !own)
        return own;
    static_cast<ShownPartDelegate*>(m_shownPart)->inner = own;
    return m_shownPart;
}

Qt::PenStyle DbGrid::gridStyle() const {
    const Qt::PenStyle viewStyle = QTableView::gridStyle();
    return viewStyle == Qt::NoPen ? m_gridStyle : viewStyle;
}

void DbGrid::setGridStyle(Qt::PenStyle style) {
    m_gridStyle = style;
    QTableView::setGridStyle(style == Qt::SolidLine ? Qt::NoPen : style);
    viewport()->update();
}

bool DbGrid::paintGridLines(QPaintEvent* event) {
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* cols = horizontalHeader();
    // The view paints nothing at all then.
    if (cols->count() == 0 || rows->count() == 0)
        return true;
    // A drop mark goes over the lines, and a style may draw a line beside a
    // hidden header: the view's own order and places.
    if (state() == QAbstractItemView::DraggingState)
        return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    if ((cols->isHidden() || rows->isHidden()) &&
        style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this))
        return false;
    const QColor color = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool rightToLeft = isRightToLeft();
    // The lines stand where the table view draws them: at the last pixel of
    // each shown row and column (the first, right to left) in each part of
    // the area painted, the rows and columns found as the view finds them.
    const int endX = cols->length() - cols->offset() - (rightToLeft ? 0 : 1);
    const int endY = rows->length() - rows->offset() - 1;
    QPainter painter(viewport());
    for (QRect dirty : event->region()) {
        dirty.setBottom(std::min(dirty.bottom(), endY));
        if (rightToLeft)
            dirty.setLeft(std::max(dirty.left(), viewport()->width() - endX));
        else
            dirty.setRight(std::min(dirty.right(), endX));
        if (!dirty.isValid())
            continue;
        int left = cols->visualIndexAt(dirty.left());
        int right = cols->visualIndexAt(dirty.right());
        if (rightToLeft)
            std::swap(left, right);
        if (left == -1)
            left = 0;
        if (right == -1)
            right = cols->count() - 1;
        int bottom = rows->visualIndexAt(dirty.bottom());
        if (bottom == -1)
            bottom = rows->count() - 1;
        int top = 0;
        if (alternatingRowColors() && rows->sectionsHidden()) {
            const int offset = rows->offset();
            for (int y = 0; ((y += rows->sectionSize(top)) <= offset) && top < bottom; ++top) {
            }
        } else {
            top = rows->visualIndexAt(dirty.top());
        }
        if (top == -1 || top > bottom)
            continue;
        // Cells spanning others have their lines drawn by the view.
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) {
                const int row = rows->logicalIndex(r), col = cols->logicalIndex(c);
                if (rowSpan(row, col) != 1 || columnSpan(row, col) != 1)
                    return false;
            }
        while (rows->isSectionHidden(rows->logicalIndex(bottom))) --bottom;
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = rows->logicalIndex(visual);
            if (rows->isSectionHidden(row))
                continue;
            const int y = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.fillRect(QRect(dirty.left(), y, dirty.width(), 1), color);
        }
        for (int visual = left; visual <= right; ++visual) {
            const int col = cols->logicalIndex(visual);
            if (cols->isSectionHidden(col))
                continue;
            int x = columnViewportPosition(col);
            if (!rightToLeft)
                x += columnWidth(col) - 1;
            painter.fillRect(QRect(x, dirty.top(), 1, dirty.height()), color);
        }
    }
    return true;
}

void DbGrid::paintEvent(QPaintEvent* event) {
    m_painting = true;
    QTableView::paintEvent(event);
    m_painting = false;
    // Where the grid cannot draw its solid lines as the view does, the view
    // draws them from now on (at once: the change paints the grid again).
    if (showGrid() && m_gridStyle == Qt::SolidLine && QTableView::gridStyle() == Qt::NoPen &&
        !paintGridLines(event))
        QTableView::setGridStyle(Qt::SolidLine);
    ViewFocusMark::paint(this);
}

void DbGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (dx != 0) {
        viewport()->update();
        horizontalHeader()->viewport()->update();
    }
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // A window that acts on a double click (open the row) takes it from editing.
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid() && isSignalConnected(QMetaMethod::fromSignal(&DbGrid::rowDoubleClicked))) {
        emit rowDoubleClicked(i.row());
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}
