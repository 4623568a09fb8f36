#include "app/services/THtmlHelp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "app/services/TEmailServices.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/HelpWindow.h"

namespace {
THtmlHelp* g_help = nullptr;
}

THtmlHelp* THtmlHelp::instance() {
    return g_help;
}

THtmlHelp::THtmlHelp(QObject* parent) : QObject(parent) {
    g_help = this;
    // One filter for the whole program: a shortcut of the main window would
    // be blocked while a modal dialog runs.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    Notify = [](const QString& title, const QString& text) {
        QMessageBox::warning(QApplication::activeWindow(), title, text);
    };
    m_folder = ProgramFolder::file(QStringLiteral("Help"));
    const QString ids = ProgramFolder::file(QStringLiteral("HelpIds.dat"));
    const bool haveTopics = QFileInfo(QDir(m_folder).filePath(HelpIndex::contentsTopic())).isFile();
    if (haveTopics && m_index.load(ids)) {
        m_connected = true;
        return;
    }
    // Shown after construction so that a caller can replace Notify first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (Notify)
                Notify(QStringLiteral("Ravlo Help not Available"),
                       QStringLiteral("The Ravlo Help file and/or data file were not found; "
                                      "context-sensitive Help is unavailable.\n") +
                           TEmailServices::SupportNotice());
        },
        Qt::QueuedConnection);
}

THtmlHelp::~THtmlHelp() {
    if (g_help == this)
        g_help = nullptr;
    delete m_window.data();
}

QString THtmlHelp::TopicForContext(int contextNumber) const {
    return m_index.topicForContext(contextNumber);
}

int THtmlHelp::ContextOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const int context = w->property("HelpContext").toInt();
        if (context != 0)
            return context;
    }
    return 0;
}

namespace {

// The window whose topic F1 means when the focus lies in the frame of the
// main window rather than in one of its MDI children: the child in front (a
// child with no focusable control, such as the start page, leaves the focus
// on its frame or on the main window).
const QWidget* mdiChildMeant(const QWidget* widget) {
    if (!widget)
        return widget;
    if (const auto* frame = qobject_cast<const QMdiSubWindow*>(widget))
        return frame->widget() ? frame->widget() : widget;
    const QWidget* top = widget->window();
    for (const QMdiArea* area : top->findChildren<QMdiArea*>()) {
        const QMdiSubWindow* front = area->activeSubWindow();
        if (!front || !front->widget() || front->isAncestorOf(widget))
            continue;
        if (widget == area || widget->isAncestorOf(area) || area->isAncestorOf(widget))
            return front->widget();
    }
    return widget;
}

// The page a window shows now: the current page of its innermost visible tab
// widget, or the window itself.
const QWidget* shownPage(const QWidget* window) {
    const QWidget* page = window;
    int depth = -1;
    for (const QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible() || !tabs->currentWidget())
            continue;
        int d = 0;
        for (const QWidget* w = tabs; w && w != window; w = w->parentWidget()) ++d;
        if (d > depth) {
            depth = d;
            page = tabs->currentWidget();
        }
    }
    return page;
}

// The window a control means by SetHelpMeans, when the control and its
// parents up to that one set no context of their own.
const QWidget* meantByControl(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const auto shown = w->property("HelpMeans").value<QPointer<QWidget>>();
        if (shown)
            return shownPage(shown);
        if (w->property("HelpContext").toInt() != 0)
            return widget;
    }
    return widget;
}

// A page tab means the page it shows: the tab bar of a tab widget (the tab
// with the keyboard is the current one), or the tab widget itself.
const QWidget* pageOfTab(const QWidget* widget) {
    const auto* tabs = qobject_cast<const QTabWidget*>(widget);
    if (!tabs && qobject_cast<const QTabBar*>(widget))
        tabs = qobject_cast<const QTabWidget*>(widget->parentWidget());
    if (tabs && tabs->currentWidget())
        return tabs->currentWidget();
    return widget;
}

}  // namespace

void THtmlHelp::ShowHelpFor(const QWidget* widget, const QWidget* fallback) {
    // The help belongs above the window it was asked from, whichever window
    // the system has made active meanwhile.
    const QWidget* from = widget ? widget : fallback;
    m_askedFrom = from ? const_cast<QWidget*>(from->window()) : nullptr;
    auto forget = qScopeGuard([this] { m_askedFrom = nullptr; });
    widget = pageOfTab(meantByControl(mdiChildMeant(widget)));
    fallback = pageOfTab(meantByControl(mdiChildMeant(fallback)));
    int context = ContextOf(widget ? widget : fallback);
    if (!context && widget && fallback)
        context = ContextOf(fallback);
    HelpHandler(context ? int(HELP_CONTEXT) : int(HELP_CONTENTS), context);
}

void THtmlHelp::SetHelpMeans(QWidget* control, QWidget* shown) {
    control->setProperty("HelpMeans", QVariant::fromValue(QPointer<QWidget>(shown)));
}

QString THtmlHelp::TopicFileForContext(int contextNumber) const {
    if (!m_index.contains(contextNumber))
        return {};
    const QString topic = m_index.topicForContext(contextNumber);
    const QString file = topic.section(QLatin1Char('#'), 0, 0);
    return QFileInfo(QDir(m_folder).filePath(file)).isFile() ? topic : QString();
}

bool THtmlHelp::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Hide && m_window && watched == m_window->parentWidget()) {
        // The modal dialog that held the help window goes: the help stays.
        const QRect where = m_window->geometry();
        const bool shown = m_window->isVisible();
        m_window->setParent(nullptr, Qt::Window);
        if (m_placed)
            m_window->setGeometry(where);
        if (shown)
            QMetaObject::invokeMethod(m_window.data(), "show", Qt::QueuedConnection);
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // F1 inside the help window itself is left to it.
    if (m_window && widget->window() == m_window.data())
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claimed here so that no window's own F1 shortcut takes it first.
        key->accept();
        return true;
    }
    QWidget* active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    ShowHelpFor(widget, active ? active : widget->window());
    return true;
}

bool THtmlHelp::HelpHandler(int command, const QVariant& data) {
    if (!m_connected)
        return true;
    switch (command) {
        case HELP_QUIT:
            CallHtmlHelp(HELP_QUIT, {});
            break;
        case HELP_CONTENTS:
        case HELP_FINDER:
            CallHtmlHelp(HELP_CONTENTS, HelpIndex::contentsTopic());
            break;
        case HELP_KEY:
        case HELP_COMMAND: {
            const QString keyword = data.toString();
            const QString topic = findTopicByKeyword(keyword);
            if (topic.isEmpty() && Notify)
                Notify(QStringLiteral("Help Topic not Found"),
                       QStringLiteral("Topic %1 was not found in Ravlo Help.\n").arg(keyword) +
                           TEmailServices::SupportNotice());
            CallHtmlHelp(HELP_CONTEXT, topic.isEmpty() ? HelpIndex::contentsTopic() : topic);
            break;
        }
        default: {
            const int context = data.toInt();
            const QString topic = TopicFileForContext(context);
            if (topic.isEmpty() && Notify)
                Notify(QStringLiteral("Help Topic not Found"),
                       QStringLiteral("Topic %1 was not found in Ravlo Help.\n").arg(context) +
                           TEmailServices::SupportNotice());
            CallHtmlHelp(HELP_CONTEXT, topic.isEmpty() ? HelpIndex::contentsTopic() : topic);
            break;
        }
    }
    return true;
}

int THtmlHelp::CallHtmlHelp(int command, const QString& topic) {
    if (command == HELP_QUIT) {
        if (m_window)
            m_window->close();
        return 0;
    }
    if (!m_window) {
        m_window = new HelpWindow(m_folder, HelpIndex::contentsTopic());
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_placed = false;
    }
    keepAboveOwner();
    window()->showTopic(topic);
    if (!m_placed)
        placeOnScreen();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return 1;
}

void THtmlHelp::keepAboveOwner() {
    // A modal dialog blocks every other window, so while one runs the help
    // window becomes its child window; a window that stays on top (the
    // validation list) would cover it, so it owns the help too. The help is
    // handed back to the desktop when its owner goes, so that it stays open.
    if (!m_window)
        return;
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) {
        QWidget* from = m_askedFrom ? m_askedFrom.data() : QApplication::activeWindow();
        if (from && from != m_window.data() &&
            from->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            owner = from;
    }
    if (owner == m_window.data() || (owner && !owner->isVisible()))
        owner = nullptr;
    if (m_window->parentWidget() == owner)
        return;
    const QRect where = m_window->geometry();
    const bool shown = m_window->isVisible();
    // Owned, it is a dialog window of its owner: a window manager keeps only
    // those (not plain windows) in front of the window that owns them, and a
    // window that stays on top would cover it otherwise.
    m_window->setParent(owner, owner ? Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                                     : Qt::Window);
    // A window never shown has no place of its own yet: placeOnScreen gives
    // it one when it first shows.
    if (m_placed)
        m_window->setGeometry(where);
    if (shown)
        m_window->show();
}

void THtmlHelp::placeOnScreen() {
    // Centred on the screen of the window it was asked from, its title bar
    // below the top of the work area and the whole frame on the screen.
    QWidget* from = m_window->parentWidget();
    if (!from)
        from = QApplication::activeWindow();
    QScreen* screen = from ? from->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect work = screen->availableGeometry();
        const int titleBar = m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const int border = 8;
        const QSize size = m_window->size().boundedTo(
            QSize(work.width() - 2 * border, work.height() - titleBar - 2 * border));
        m_window->resize(size);
        const int x = work.left() + std::max(border, (work.width() - size.width()) / 2);
        const int y = work.top() + std::max(titleBar + border, (work.height() - size.height()) / 2);
        m_window->move(x, y);
    }
    m_placed = true;
}

QString THtmlHelp::findTopicByKeyword(const QString& keyword) const {
    if (keyword.trimmed().isEmpty())
        return {};
    static const QRegularExpression title(
        QStringLiteral("<title>(.*?)</title>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QDir dir(m_folder);
    for (const QString& name : HelpTopicFiles(m_folder)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const auto m = title.match(QString::fromUtf8(f.read(4096)));
        if (m.hasMatch() && m.captured(1).contains(keyword.trimmed(), Qt::CaseInsensitive))
            return name;
    }
    return {};
}

void THtmlHelp::ShowTopic(const QString& topic) {
    if (m_connected)
        CallHtmlHelp(HELP_CONTEXT, topic);
}

HelpWindow* THtmlHelp::window() const {
    return qobject_cast<HelpWindow*>(m_window.data());
}
