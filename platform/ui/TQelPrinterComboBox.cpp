#include "platform/ui/TQelPrinterComboBox.h"

#include <QEvent>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "platform/io/RavloError.h"
#include "platform/ui/PrintServer.h"
#include "platform/ui/ThemePainting.h"

namespace {
constexpr int kIconLeft = 2;
constexpr int kTextGap = 6;
constexpr int kNoIconWidth = 16;

// Printer pictures on magenta, which the bottom-left pixel makes see-through.
QPixmap printerIcon(int size, bool network) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::magenta);
    QPainter p(&pixmap);
    p.scale(size / 16.0, size / 16.0);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);  // paper in
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(1, 5, 13, 6);  // body
    p.setBrush(Qt::white);
    p.drawRect(3, 10, 9, 3);  // paper out
    p.setPen(Qt::green);
    p.drawPoint(12, 7);
    if (network) {
        p.setPen(QColor(0, 0, 128));
        p.drawLine(7, 14, 7, 15);
        p.drawLine(1, 15, 14, 15);
    }
    return pixmap;
}

void drawEntry(QPainter& painter, const QRect& rect, const TPrinterInfo* entry, const QString& text,
               bool selected, const QPalette& palette, bool fill) {
    if (fill)
        painter.fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    int textLeft = rect.left() + kNoIconWidth + kTextGap;
    if (entry && !entry->icon.isNull()) {
        const QPixmap icon =
            ThemePainting::transparentGlyph(entry->icon, ThemePainting::bottomLeft(entry->icon));
        painter.drawPixmap(rect.left() + kIconLeft,
                           rect.top() + (rect.height() - icon.height()) / 2, icon);
        textLeft = rect.left() + icon.width() + kTextGap;
    }
    painter.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(QRect(textLeft, rect.top(), qMax(0, rect.right() - textLeft), rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

class PrinterItemDelegate : public QStyledItemDelegate {
public:
    explicit PrinterItemDelegate(TQelPrinterComboBox* combo)
        : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        const TPrinterInfo* entry =
            row >= 0 && row < m_combo->printerCount() ? &m_combo->printerInfo(row) : nullptr;
        drawEntry(*painter, option.rect, entry, index.data().toString(),
                  option.state & QStyle::State_Selected, option.palette, true);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), m_combo->itemHeight());
    }

private:
    TQelPrinterComboBox* m_combo;
};
}  // namespace

TQelPrinterComboBox::TQelPrinterComboBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new PrinterItemDelegate(this));
    loadIcons();
    connect(this, &QComboBox::activated, this, &TQelPrinterComboBox::change);
    fillPrinters();
}

void TQelPrinterComboBox::loadIcons() {
    const int size = m_iconSize == tiLargeIcon ? 32 : 16;
    m_localIcon = printerIcon(size, false);
    m_networkIcon = printerIcon(size, true);
    QComboBox::setIconSize(QSize(size, size));
}

int TQelPrinterComboBox::itemHeight() const {
    return qMax(fontMetrics().height(), m_localIcon.height());
}

const TPrinterInfo& TQelPrinterComboBox::printerInfo(int index) const {
    if (index < 0 || index >= m_printers.size())
        throw RavloError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_printers.at(index);
}

void TQelPrinterComboBox::fillPrinters() {
    // Read off the GUI thread: a print server that does not answer keeps
    // the windows painting, and the user may cancel.
    const PrintServer::Printers read = PrintServer::readPrinters();
    QList<TPrinterInfo> printers;
    int current = -1;
    for (int i = 0; i < read.list.size(); ++i) {
        const PrintServer::Printer& p = read.list.at(i);
        TPrinterInfo entry;
        entry.printerName = p.name;
        entry.driverName = p.makeAndModel;
        entry.comment = p.description;
        entry.location = p.location;
        entry.status = p.state;
        entry.remote = p.remote;
        entry.printerIndex = i;
        if (p.isDefault)
            current = i;
        printers.append(entry);
    }
    // An empty list says why instead of passing for no printer installed.
    m_failure = read.failure.isEmpty()
                    ? QString()
                    : QStringLiteral("The printers could not be read: %1").arg(read.failure);
    setPlaceholderText(m_failure);
    loadPrinters(printers, current);
}

void TQelPrinterComboBox::loadPrinters(const QList<TPrinterInfo>& printers, int currentIndex) {
    QSignalBlocker blocker(this);
    m_printers.clear();
    clear();
    for (TPrinterInfo entry : printers) {
        entry.icon = entry.remote ? m_networkIcon : m_localIcon;
        m_printers.append(entry);
        addItem(entry.printerName);
    }
    setCurrentIndex(-1);
    for (int i = 0; i < m_printers.size(); ++i) {
        if (m_printers.at(i).printerIndex == currentIndex) {
            setCurrentIndex(i);
            break;
        }
    }
    blocker.unblock();
    emit change();
}

void TQelPrinterComboBox::setIconSize(TIconSize value) {
    if (value == m_iconSize)
        return;
    const int keep = currentIndex();
    m_iconSize = value;
    loadIcons();
    {
        const QSignalBlocker blocker(this);
        fillPrinters();
        if (keep >= 0 && keep < count())
            setCurrentIndex(keep);
        else if (count() > 0)
            setCurrentIndex(0);
    }
    updateGeometry();
    emit change();
}

void TQelPrinterComboBox::showPopup() {
    emit dropDown();
    QComboBox::showPopup();
}

void TQelPrinterComboBox::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void TQelPrinterComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int row = currentIndex();
    const TPrinterInfo* entry = row >= 0 && row < m_printers.size() ? &m_printers.at(row) : nullptr;
    drawEntry(painter, field, entry, currentText(), hasFocus(), palette(), hasFocus());
}
