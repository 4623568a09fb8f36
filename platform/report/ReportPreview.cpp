#include "platform/report/ReportPreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/io/RavloError.h"
#include "platform/report/PrintJobDialog.h"
#include "platform/report/ReportDevice.h"

namespace {
const double kZooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};
}

ReportPreview::ReportPreview(const ReportDocument& doc, QWidget* parent)
    : QDialog(parent), m_doc(doc) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(doc.title.isEmpty() ? tr("Print Preview") : doc.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto* bar = new QHBoxLayout;
    auto* print = new QPushButton(tr("&Print..."), this);
    print->setObjectName(QStringLiteral("btnPrint"));
    bar->addWidget(print);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cbZoom"));
    m_zoomBox->addItem(tr("Whole Page"));
    m_zoomBox->addItem(tr("Page Width"));
    for (double z : kZooms) m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(z * 100)));
    bar->addWidget(m_zoomBox);
    auto tool = [this, bar](const QString& name, Qt::ArrowType arrow, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setArrowType(arrow);
        b->setToolTip(tip);
        bar->addWidget(b);
        return b;
    };
    m_first = tool(QStringLiteral("btnFirst"), Qt::UpArrow, tr("First page"));
    m_prior = tool(QStringLiteral("btnPrior"), Qt::LeftArrow, tr("Previous page"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("sePage"));
    m_pageBox->setRange(1, std::max(1, doc.pageCount()));
    bar->addWidget(m_pageBox);
    m_ofPages = new QLabel(tr("of %1").arg(doc.pageCount()), this);
    bar->addWidget(m_ofPages);
    m_next = tool(QStringLiteral("btnNext"), Qt::RightArrow, tr("Next page"));
    m_last = tool(QStringLiteral("btnLast"), Qt::DownArrow, tr("Last page"));
    bar->addStretch();
    auto* close = new QPushButton(tr("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    bar->addWidget(close);

    m_canvas = new QLabel;
    m_canvas->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    resize(900, 1000);

    connect(print, &QPushButton::clicked, this, &ReportPreview::printPages);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_first, &QToolButton::clicked, this, [this] { setPage(1); });
    connect(m_prior, &QToolButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { setPage(m_doc.pageCount()); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, &ReportPreview::setPage);
    const auto key = [this](QKeySequence seq, auto slot) {
        connect(new QShortcut(seq, this), &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_PageDown), [this] { setPage(m_page + 1); });
    key(QKeySequence(Qt::Key_PageUp), [this] { setPage(m_page - 1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { setPage(1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { setPage(m_doc.pageCount()); });
    m_zoomBox->setCurrentIndex(2 + 2);
    connect(m_zoomBox, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    render();
}

void ReportPreview::zoomChosen(int index) {
    if (index == 0)
        fitWholePage();
    else if (index == 1)
        fitPageWidth();
    else
        setZoom(kZooms[index - 2]);
}

void ReportPreview::setPage(int page) {
    page = std::clamp(page, 1, std::max(1, m_doc.pageCount()));
    if (page == m_page && m_pageBox->value() == page && !m_canvas->pixmap().isNull())
        return;
    m_page = page;
    render();
}

void ReportPreview::setZoom(double zoom) {
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    const auto* fixed = std::find(std::begin(kZooms), std::end(kZooms), zoom);
    if (fixed != std::end(kZooms))
        m_zoomBox->setCurrentIndex(2 + int(fixed - std::begin(kZooms)));
    render();
}

void ReportPreview::fitWholePage() {
    const QSize view = m_scroll->viewport()->size();
    setZoom(std::min((view.width() - 16) / m_doc.pageSize.width(),
                     (view.height() - 16) / m_doc.pageSize.height()));
    m_zoomBox->setCurrentIndex(0);
}

void ReportPreview::fitPageWidth() {
    const int bar = m_scroll->verticalScrollBar()->sizeHint().width();
    setZoom((m_scroll->viewport()->width() - 16 - bar) / m_doc.pageSize.width());
    m_zoomBox->setCurrentIndex(1);
}

void ReportPreview::render() {
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(m_page);
    const int count = m_doc.pageCount();
    m_first->setEnabled(m_page > 1);
    m_prior->setEnabled(m_page > 1);
    m_next->setEnabled(m_page < count);
    m_last->setEnabled(m_page < count);
    const qreal ratio = devicePixelRatioF();
    const QImage image = m_doc.pageImage(m_page - 1, m_zoom * ratio);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    m_canvas->setPixmap(pixmap);
}

void ReportPreview::printPages() {
    const QPageSize paper = reportPaper(m_doc);
    std::optional<PrintJob> job = askJobForPrinter(this, paper);
    if (!job)
        return;
    job->title = m_doc.title;
    try {
        if (!PrintJobDialog::ask(this, *job, paper, m_doc.pageCount(), m_page))
            return;
        std::vector<int> pages;
        const int from = job->fromPage > 0 ? job->fromPage : 1;
        const int to = job->fromPage > 0 ? job->toPage : m_doc.pageCount();
        for (int p = from; p <= to; ++p) pages.push_back(p);
        printReportPages(m_doc, *job, pages);
    } catch (const RavloError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}
