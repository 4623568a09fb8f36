#include "platform/services/HelpWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow(const QString& helpFolder, const QString& contentsTopic, QWidget* parent)
    : QWidget(parent, Qt::Window), m_folder(helpFolder), m_contents(contentsTopic) {
    setObjectName(QStringLiteral("HelpWindow"));
    resize(720, 560);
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
        if (!file.isEmpty() && QFileInfo(file).fileName() != currentTopic())
            showTopic(file);
        if (url.hasFragment())
            m_browser->scrollToAnchor(url.fragment());
    });
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Ravlo Help")
                                       : QStringLiteral("Ravlo Help - ") + title);
    });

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

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(contents);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
}

void HelpWindow::showTopic(const QString& topic) {
    // Only files of the help folder are shown.
    const QString name = QFileInfo(topic).fileName();
    const QString path = QDir(m_folder).filePath(name);
    const QString shown = QFileInfo(path).isFile() ? name : m_contents;
    m_browser->setSource(QUrl::fromLocalFile(QDir(m_folder).filePath(shown)));
}

QString HelpWindow::currentTopic() const {
    return QFileInfo(m_browser->source().toLocalFile()).fileName();
}

void HelpWindow::keyPressEvent(QKeyEvent* e) {
    // Esc closes the help, as in any help window (the browser passes it on).
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
