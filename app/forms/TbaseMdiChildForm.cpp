#include "app/forms/TbaseMdiChildForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/InnermostKeys.h"

namespace {
// Held as a plain widget: while the main window is torn down the area is
// already past its own destructor, and only a checked cast may ask what it is.
QPointer<QWidget>& areaRef() {
    static QPointer<QWidget> area;
    return area;
}

QPointer<QMenu>& menuRef() {
    static QPointer<QMenu> menu;
    return menu;
}

// The Window menu's entries are radio items: one checked at a time.
QActionGroup* windowGroup() {
    static QPointer<QActionGroup> group;
    if (!group)
        group = new QActionGroup(menuRef().data());
    return group;
}

// The MDI frame around w, or null when w is not inside one.
QMdiSubWindow* frameAround(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
            return frame;
    return nullptr;
}

// Runs once when the watched window hides or goes.
class OnHide : public QObject {
public:
    OnHide(QWidget* watched, std::function<void()> run) : QObject(watched), m_run(std::move(run)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            QTimer::singleShot(0, QApplication::instance(), m_run);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_run;
};

// The MDI child a window was opened from, kept beside the window.
class OpenerLink : public QObject {
public:
    OpenerLink(QObject* window, QMdiSubWindow* opener) : QObject(window), opener(opener) {
        setObjectName(QStringLiteral("mdiOpenerLink"));
    }
    static QMdiSubWindow* of(const QObject* window) {
        auto* link = static_cast<OpenerLink*>(window->findChild<QObject*>(
            QStringLiteral("mdiOpenerLink"), Qt::FindDirectChildrenOnly));
        return link ? link->opener.data() : nullptr;
    }
    QPointer<QMdiSubWindow> opener;
};

// Makes frame the active MDI child, in front of the others. While a modal
// window is up (the new-review wizard) the main window gives the front back
// to the child it remembers when the modal window goes, so the frame is
// brought to the front again then.
void bringToFront(QMdiSubWindow* frame, bool maximize) {
    QMdiArea* area = TbaseMdiChildForm::mdiArea();
    if (!frame || !area)
        return;
    area->setActiveSubWindow(frame);
    frame->raise();
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !modal->isAncestorOf(frame)) {
        const QPointer<QMdiSubWindow> later(frame);
        new OnHide(modal, [later, maximize] {
            QMdiArea* a = TbaseMdiChildForm::mdiArea();
            if (later && a && later->isVisible()) {
                a->setActiveSubWindow(later);
                if (maximize && !later->isMaximized())
                    later->showMaximized();
                later->raise();
            }
        });
    }
}

// A caption as a menu item shows it: "&" in a carrier's name is no mnemonic.
QString menuText(const QString& caption) {
    return QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The main window's rectangle for the placement defaults.
QRect mainRect() {
    if (QWidget* main = TbaseForm::MainForm())
        return main->frameGeometry();
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}
}  // namespace

TbaseMdiChildForm::TbaseMdiChildForm(QWidget* owner, bool asMdiChild, bool useMaximized)
    : TbaseForm(owner, Qt::Window), m_asMdiChild(asMdiChild), m_useMaximized(useMaximized) {
    setObjectName(QStringLiteral("baseMdiChildForm"));
    m_section = windowTitle();
    // Opened from an MDI child (a worksheet from the review): that one comes
    // back when this one closes; else the child in front at the time.
    if (m_asMdiChild && mdiArea()) {
        QMdiSubWindow* opener = frameAround(owner);
        new OpenerLink(this, opener ? opener : mdiArea()->activeSubWindow());
    }
    if (m_asMdiChild && mdiArea()) {
        m_subWindow = mdiArea()->addSubWindow(this);
        connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            if (w && w == m_subWindow)
                FormActivate();
        });
    }
}

TbaseMdiChildForm::~TbaseMdiChildForm() = default;

IniFile* TbaseMdiChildForm::PlacementIni() const {
    // Read when first asked for: an embedded window (a list on a page) never
    // places itself.
    if (!m_ini)
        m_ini = std::make_unique<IniFile>(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    return m_ini.get();
}

void TbaseMdiChildForm::setMdiArea(QMdiArea* area) {
    areaRef() = area;
}

QMdiArea* TbaseMdiChildForm::mdiArea() {
    return qobject_cast<QMdiArea*>(areaRef().data());
}

void TbaseMdiChildForm::setWindowMenu(QMenu* menu) {
    menuRef() = menu;
}

QMenu* TbaseMdiChildForm::windowMenu() {
    return menuRef();
}

void TbaseMdiChildForm::changeEvent(QEvent* event) {
    // The placement stays under the caption the window was made with.
    if (event->type() == QEvent::WindowTitleChange && m_section.isEmpty())
        m_section = windowTitle();
    // The Window menu names the window by its caption as it is now.
    if (event->type() == QEvent::WindowTitleChange && m_windowItem)
        m_windowItem->setText(menuText(windowTitle()));
    TbaseForm::changeEvent(event);
}

QWidget* TbaseMdiChildForm::frame() const {
    return m_subWindow ? static_cast<QWidget*>(m_subWindow.data())
                       : const_cast<TbaseMdiChildForm*>(this);
}

void TbaseMdiChildForm::EmbedIn(QWidget* parent) {
    // Its commands' keys are its own while the focus is inside it, where
    // the enclosing window's commands claim them too.
    ResolveKeysByInnermostWindow();
    if (m_subWindow) {
        // Out of the MDI area: the frame goes, the window stays. The frame
        // lets go of the window and leaves the area at once (it watches the
        // window's events until then, and would answer its showing by
        // activating itself). Its removal makes the area bring another child
        // (the start page) to the front by itself: once the frame is gone, a
        // child activated since stays in front; else the one this window was
        // opened from (else the child in front before the frame) is brought
        // back.
        QMdiSubWindow* frame = m_subWindow;
        const QPointer<QMdiSubWindow> opener = OpenerLink::of(this);
        QPointer<QMdiSubWindow> previous;
        QPointer<QMdiSubWindow> picked;
        frame->setWidget(nullptr);
        if (QMdiArea* area = frame->mdiArea()) {
            const QList<QMdiSubWindow*> history =
                area->subWindowList(QMdiArea::ActivationHistoryOrder);
            for (auto it = history.crbegin(); it != history.crend(); ++it)
                if (*it != frame && (*it)->isVisible()) {
                    previous = *it;
                    break;
                }
            area->removeSubWindow(frame);
            picked = area->activeSubWindow();
        }
        connect(frame, &QObject::destroyed, mdiArea(), [previous, picked, opener] {
            QMdiArea* area = mdiArea();
            if (!area)
                return;
            QPointer<QMdiSubWindow> front = area->activeSubWindow();
            if (!front || front == picked)
                front = opener ? opener : previous;
            QTimer::singleShot(0, area, [front] {
                QMdiArea* a = mdiArea();
                if (a && front && front->isVisible() && a->activeSubWindow() != front)
                    a->setActiveSubWindow(front);
            });
        });
        setParent(nullptr);
        frame->deleteLater();
        m_subWindow = nullptr;
    }
    setParent(parent, Qt::Widget);
    QLayout* layout = parent->layout();
    if (!layout) {
        layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(this);
    move(0, 0);
    resize(parent->size());
    setVisible(true);
    update();
    m_embedded = true;
}

void TbaseMdiChildForm::ShowForm() {
    if (m_embedded)
        return;
    const QRect main = mainRect();
    const QString& s = m_section;
    bool maximize = false;
    if (m_subWindow) {
        maximize = m_useMaximized && PlacementIni()->readBool(s, QStringLiteral("Maximized"), true);
        if (m_useMaximized) {
            if (maximize)
                m_subWindow->showMaximized();
            else
                m_subWindow->showNormal();
        } else {
            const QSize client = mdiArea()->viewport()->size();
            m_subWindow->setGeometry(
                PlacementIni()->readInteger(s, QStringLiteral("Left"), 0),
                PlacementIni()->readInteger(s, QStringLiteral("Top"), 0),
                PlacementIni()->readInteger(s, QStringLiteral("Width"), client.width() - 5),
                PlacementIni()->readInteger(s, QStringLiteral("Height"), main.height() - 80));
            m_subWindow->show();
        }
        show();
        bringToFront(m_subWindow, maximize);
        if (QMenu* menu = windowMenu(); menu && !m_windowItem) {
            m_windowItem = new QAction(menuText(windowTitle()), this);
            m_windowItem->setObjectName(QStringLiteral("WindowItem"));
            m_windowItem->setCheckable(true);
            windowGroup()->addAction(m_windowItem);
            connect(m_windowItem, &QAction::triggered, this, &TbaseMdiChildForm::WindowItemClick);
            menu->addAction(m_windowItem);
            m_windowItem->setChecked(true);
        }
        return;
    }
    setGeometry(PlacementIni()->readInteger(s, QStringLiteral("Left"), main.left() + 6),
                PlacementIni()->readInteger(s, QStringLiteral("Top"), main.top() + 44),
                PlacementIni()->readInteger(s, QStringLiteral("Width"), main.width() - 12),
                PlacementIni()->readInteger(s, QStringLiteral("Height"), main.height() - 49));
    if (m_asMdiChild)
        show();  // no MDI area (yet): a window of its own
    else
        ShowModal();
}

void TbaseMdiChildForm::FormActivate() {
    if (m_windowItem)
        m_windowItem->setChecked(true);
}

void TbaseMdiChildForm::WindowItemClick() {
    if (m_subWindow && mdiArea()) {
        m_subWindow->show();
        mdiArea()->setActiveSubWindow(m_subWindow);
    } else {
        show();
        activateWindow();
    }
    if (m_windowItem)
        m_windowItem->setChecked(true);
}

void TbaseMdiChildForm::SavePlacement(const QString& section) {
    const QString s = section.isEmpty() ? m_section : section;
    const QRect r = frame()->geometry();
    PlacementIni()->writeInteger(s, QStringLiteral("Left"), r.left());
    PlacementIni()->writeInteger(s, QStringLiteral("Top"), r.top());
    PlacementIni()->writeInteger(s, QStringLiteral("Width"), r.width());
    PlacementIni()->writeInteger(s, QStringLiteral("Height"), r.height());
}

void TbaseMdiChildForm::closeEvent(QCloseEvent* event) {
    TbaseForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The menu entry and the MDI frame go with the window.
    delete m_windowItem;
    QMdiArea* area = mdiArea();
    const bool inFront = m_subWindow && area && area->activeSubWindow() == m_subWindow;
    if (m_subWindow)
        m_subWindow->close();
    // The window it was opened from comes back to the front, not whichever
    // child the area would pick.
    QMdiSubWindow* from = OpenerLink::of(this);
    if (inFront && from && from != m_subWindow && from->isVisible()) {
        const QPointer<QMdiSubWindow> opener = from;
        const QPointer<QMdiArea> openerArea = area;
        QTimer::singleShot(0, area, [opener, openerArea] {
            if (opener && openerArea && opener->isVisible()) {
                openerArea->setActiveSubWindow(opener);
                opener->raise();
            }
        });
    }
}
