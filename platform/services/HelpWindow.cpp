#include "platform/services/HelpWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

HelpWindow::HelpWindow(const QString& helpFolder, const QString& contentsTopic, QWidget* parent)
    : QWidget(parent, Qt::Window), m_folder(helpFolder), m_contents(contentsTopic) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Ravlo Help"));
    resize(860, 620);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setSearchPaths({helpFolder});
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https") ||
            url.scheme() == QLatin1String("mailto")) {
            QDesktopServices::openUrl(url);
            return;
        }
        // The browser hands over links resolved against the shown topic, so
        // a link to another topic arrives as a file of the help folder.
        if (!url.isRelative() && !url.isLocalFile())
            return;
        const QString file = url.isLocalFile() ? url.toLocalFile() : url.path();
        const QString name = QFileInfo(file).fileName();
        if (!name.isEmpty() && name != currentTopic())
            showTopic(url.hasFragment() ? name + QLatin1Char('#') + url.fragment() : name);
        else if (url.hasFragment())
            showSection(url.fragment());
    });
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& source) {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Ravlo Help")
                                       : QStringLiteral("Ravlo Help - ") + title);
        // The browser tells the new source before it answers it as its own.
        showSection(source.fragment());
    });
    // The page is laid out again when the window first shows or changes its
    // size: the section asked for is brought back to the top, until the user
    // scrolls.
    m_browser->viewport()->installEventFilter(this);
    connect(m_browser->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_section.clear(); });

    auto* back = new QPushButton(tr("&Back"), this);
    back->setObjectName(QStringLiteral("btnBack"));
    auto* forward = new QPushButton(tr("&Forward"), this);
    forward->setObjectName(QStringLiteral("btnForward"));
    auto* contents = new QPushButton(tr("&Contents"), this);
    contents->setObjectName(QStringLiteral("btnContents"));
    // The buttons stay out of the Tab chain, so that Tab walks the links.
    for (QPushButton* b : {back, forward, contents}) b->setFocusPolicy(Qt::ClickFocus);

    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, [this] { showTopic(m_contents); });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setPlaceholderText(tr("Search the help"));
    m_search->setClearButtonEnabled(true);
    m_search->setFocusPolicy(Qt::ClickFocus);
    auto* find = new QPushButton(tr("&Search"), this);
    find->setObjectName(QStringLiteral("btnSearch"));
    find->setFocusPolicy(Qt::ClickFocus);
    m_results = new QListWidget(this);
    m_results->setObjectName(QStringLiteral("lstResults"));
    m_results->hide();
    const auto run = [this] {
        search(m_search->text());
        m_results->setVisible(!m_search->text().trimmed().isEmpty());
    };
    connect(m_search, &QLineEdit::returnPressed, this, run);
    connect(find, &QPushButton::clicked, this, run);
    connect(m_results, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openResult(m_results->row(item)); });
    connect(m_results, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { openResult(m_results->row(item)); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(contents);
    buttons->addSpacing(20);
    buttons->addWidget(m_search, 1);
    buttons->addWidget(find);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_results);
    split->addWidget(m_browser);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 640});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split);
}

void HelpWindow::showTopic(const QString& topic) {
    // Only files of the help folder are shown.
    const QString name = QFileInfo(topic.section(QLatin1Char('#'), 0, 0)).fileName();
    const QString section = topic.section(QLatin1Char('#'), 1);
    const QString path = QDir(m_folder).filePath(name);
    const bool present = !name.isEmpty() && QFileInfo(path).isFile();
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(present ? name : m_contents));
    if (present && !section.isEmpty())
        url.setFragment(section);
    m_browser->setSource(url);
}

void HelpWindow::showSection(const QString& section) {
    m_section = section;
    if (section.isEmpty())
        return;
    // A section near the end of a short page could not reach the top of the
    // window (the page would show from the section above it): the page gets
    // the room below its end that the section needs.
    // The room added is kept in the page's own format, so a page loaded
    // afresh starts without any.
    constexpr int kAddedRoom = QTextFormat::UserProperty + 1;
    QTextDocument* doc = m_browser->document();
    QTextFrame* root = doc->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const qreal added = format.doubleProperty(kAddedRoom);
    qreal top = -1;
    for (QTextBlock b = doc->begin(); b.isValid() && top < 0; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(section)) {
                top = doc->documentLayout()->blockBoundingRect(b).top();
                break;
            }
    if (top >= 0) {
        const qreal end = doc->documentLayout()->documentSize().height() - added;
        const qreal room = std::max<qreal>(0, top + m_browser->viewport()->height() - end);
        if (std::abs(room - added) >= 1) {
            format.setBottomMargin(format.bottomMargin() - added + room);
            format.setProperty(kAddedRoom, room);
            root->setFrameFormat(format);
        }
    }
    m_browser->scrollToAnchor(section);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == m_browser->viewport() && !m_section.isEmpty())
        // After the browser has laid the page out at its new width.
        QMetaObject::invokeMethod(
            this, [this] { showSection(m_section); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

QString HelpWindow::currentTopic() const {
    return QFileInfo(m_browser->source().toLocalFile()).fileName();
}

QStringList HelpTopicFiles(const QString& helpFolder) {
    return QDir(helpFolder)
        .entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

void HelpWindow::loadPages() {
    if (m_pagesLoaded)
        return;
    m_pagesLoaded = true;
    const QDir dir(m_folder);
    for (const QString& name : HelpTopicFiles(m_folder)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(f.readAll()));
        QString title = doc.metaInformation(QTextDocument::DocumentTitle);
        if (title.isEmpty())
            title = name;
        m_pages.append({name, title, doc.toPlainText()});
    }
    std::sort(m_pages.begin(), m_pages.end(),
              [](const Page& a, const Page& b) { return a.title.localeAwareCompare(b.title) < 0; });
}

QStringList HelpWindow::search(const QString& text) {
    loadPages();
    m_results->clear();
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList found;
    if (words.isEmpty())
        return found;
    for (const Page& page : m_pages) {
        const bool all = std::all_of(words.begin(), words.end(), [&page](const QString& w) {
            return page.text.contains(w, Qt::CaseInsensitive) ||
                   page.title.contains(w, Qt::CaseInsensitive);
        });
        if (!all)
            continue;
        found << page.file;
        auto* item = new QListWidgetItem(page.title, m_results);
        item->setData(Qt::UserRole, page.file);
    }
    if (found.isEmpty()) {
        auto* item =
            new QListWidgetItem(tr("No topic contains \"%1\".").arg(text.simplified()), m_results);
        item->setFlags(Qt::NoItemFlags);
    }
    return found;
}

void HelpWindow::openResult(int row) {
    QListWidgetItem* item = m_results->item(row);
    if (!item || item->data(Qt::UserRole).toString().isEmpty())
        return;
    showTopic(item->data(Qt::UserRole).toString());
    // The first place of the first word is marked, as a browser's find does.
    const QString first = m_search->text().simplified().section(QLatin1Char(' '), 0, 0);
    if (!first.isEmpty()) {
        m_browser->moveCursor(QTextCursor::Start);
        m_browser->find(first);
    }
}

void HelpWindow::keyPressEvent(QKeyEvent* e) {
    // Esc closes the help, as in any help window (the browser passes it on).
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
