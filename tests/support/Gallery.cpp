#include "Gallery.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMutex>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QShortcutEvent>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QWidget>
#include <cstdio>

#include "Controls.h"
#include "FieldsNet.h"
#include "app/forms/TbaseMdiChildForm.h"
#include "app/forms/TbaseRavloDialog.h"
#include "platform/db/Field.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/TExplorerGroupLabel.h"
#include "platform/ui/WholeTextTips.h"

namespace {
// Pictures show windows at the size they open in on a 1366 x 768 laptop
// screen: the offscreen platform is given such a screen unless the caller
// chose another platform. Runs before the application object is made.
[[maybe_unused]] const bool laptopScreen = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return false;
    const QString file = QDir::temp().filePath(QStringLiteral("ravlo-screen-1366x768.json"));
    const QString part =
        file + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid());
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(R"({"screens": [{"name": "Laptop", "x": 0, "y": 0, "width": 1366, "height": 768,)"
              R"( "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})");
    out.close();
    // Replaced in one step: other test programs may be reading it.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) !=
        0) {
        QFile::remove(part);
        if (!QFile::exists(file))
            return false;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file));
    return true;
}();

// Every "Ambiguous shortcut" warning Qt writes while a gallery runs: a key
// with two owners does nothing at all, which a user takes for a dead key.
QMutex warningsLock;
QStringList ambiguityWarnings;
QtMessageHandler previousHandler = nullptr;

void keepAmbiguityWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("Ambiguous shortcut"))) {
        QMutexLocker lock(&warningsLock);
        ambiguityWarnings << text;
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

[[maybe_unused]] const bool warningsWatched = [] {
    previousHandler = qInstallMessageHandler(keepAmbiguityWarnings);
    return true;
}();

QStringList takeAmbiguityWarnings() {
    QMutexLocker lock(&warningsLock);
    QStringList all = ambiguityWarnings;
    ambiguityWarnings.clear();
    return all;
}

// While a window's keys are probed: the key presses themselves and every
// shortcut that has one owner are swallowed, so nothing runs; a shortcut
// with two owners is noted, by key, with its owners, and reaches its owner
// when that is a command, which writes Qt's own warning.
class KeyProbe : public QObject {
public:
    QMap<QString, QSet<QObject*>> ambiguous;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return true;
            case QEvent::Shortcut: {
                auto* se = static_cast<QShortcutEvent*>(event);
                if (!se->isAmbiguous())
                    return true;
                ambiguous[se->key().toString()].insert(watched);
                return !qobject_cast<QAction*>(watched);
            }
            default:
                return false;
        }
    }
};

// Owners that take turns on a shared key, as a user expects of underlined
// letters: labels move the focus to their fields, menus and tabs open in turn.
bool takesTurns(const QObject* owner) {
    return qobject_cast<const QLabel*>(owner) || qobject_cast<const QMenuBar*>(owner) ||
           qobject_cast<const QTabBar*>(owner);
}

void addMnemonic(QList<QKeySequence>& keys, const QString& caption) {
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (!key.isEmpty())
        keys << key;
}

}  // namespace

namespace Gallery {

QStringList ambiguousKeys(QWidget* window) {
    if (!window)
        return {};
    QList<QKeySequence> keys;
    QList<QAction*> actions = window->findChildren<QAction*>();
    actions += window->actions();
    for (QAction* a : std::as_const(actions)) keys += a->shortcuts();
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        addMnemonic(keys, b->text());
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy())
            addMnemonic(keys, l->text());
    for (QGroupBox* g : window->findChildren<QGroupBox*>()) addMnemonic(keys, g->title());
    for (QTabBar* t : window->findChildren<QTabBar*>())
        for (int i = 0; i < t->count(); ++i) addMnemonic(keys, t->tabText(i));
    for (QMenuBar* m : window->findChildren<QMenuBar*>())
        for (QAction* a : m->actions()) addMnemonic(keys, a->text());
    QList<QKeySequence> unique;
    for (const QKeySequence& k : std::as_const(keys))
        if (!k.isEmpty() && k[0].key() != Qt::Key_F1 && !unique.contains(k))
            unique << k;
    if (unique.isEmpty())
        return {};

    QApplication::setActiveWindow(window);
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window, 500);
    KeyProbe probe;
    qApp->installEventFilter(&probe);
    QPointer<QWidget> alive(window);
    for (const QKeySequence& k : std::as_const(unique)) {
        // Qt hands an ambiguous key to its owners in turn: a few presses
        // meet them all.
        for (int n = 0; n < 3 && alive; ++n) {
            QWidget* target = alive->focusWidget() ? alive->focusWidget() : alive.data();
            QTest::keySequence(target, k);
        }
    }
    qApp->removeEventFilter(&probe);
    // A key whose owners all take turns works; one that should run a command
    // or press a button does nothing while another owner shares it.
    QStringList faults;
    for (auto it = probe.ambiguous.cbegin(); it != probe.ambiguous.cend(); ++it) {
        QStringList owners;
        bool dead = false;
        for (QObject* o : it.value()) {
            dead = dead || !takesTurns(o);
            owners << QStringLiteral("%1 \"%2\"")
                          .arg(QString::fromLatin1(o->metaObject()->className()), o->objectName());
        }
        if (dead) {
            owners.sort();
            faults << it.key() + QStringLiteral(" (") + owners.join(QStringLiteral(", ")) +
                          QLatin1Char(')');
        }
    }
    return faults;
}

QString shotsFolder() {
    return qEnvironmentVariable("RAVLO_SHOTS");
}

QString picturePath(const QString& fileName) {
    static QTemporaryDir scratch;
    QString folder = shotsFolder();
    if (folder.isEmpty())
        folder = scratch.path();
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

QStringList watchMessageBoxes(const std::function<void()>& open) {
    QStringList texts;
    // Modal boxes run their own event loop, so a timer sees them while open()
    // is still inside exec().
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&texts] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            texts << box->text();
            box->done(QMessageBox::Cancel);
        }
    });
    timer.start();
    open();
    QApplication::processEvents();
    timer.stop();
    return texts;
}

QStringList listFaults(QWidget* window) {
    QStringList faults;
    if (!window)
        return faults;
    // A name as the database spells it: upper case, digits and underscores.
    static const QRegularExpression columnName(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    static const QRegularExpression joined(QStringLiteral("^[A-Z][A-Z0-9]*(_[A-Z0-9]+)+_?$"));
    for (QTableView* view : window->findChildren<QTableView*>()) {
        QAbstractItemModel* model = view->model();
        if (!model)
            continue;
        const auto* dm = qobject_cast<const DatasetModel*>(model);
        const QString grid = view->objectName().isEmpty()
                                 ? QString::fromLatin1(view->metaObject()->className())
                                 : view->objectName();
        QHeaderView* header = view->horizontalHeader();
        // Grids of windows kept hidden (the part windows not shown) are
        // checked when they show; a grid on a page not chosen counts.
        bool shown = true;
        for (QWidget* w = view; w && w != window; w = w->parentWidget())
            if (w->isHidden() && !qobject_cast<QStackedWidget*>(w->parentWidget()))
                shown = false;
        if (!shown)
            continue;
        const bool laidOut = view->isVisible() && !header->isHidden();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (view->isColumnHidden(c))
                continue;
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            // The field's own name shows when no title and no label was
            // given; a short abbreviation ("HM", "MAWP") is its own label,
            // and a title the grid was given is a choice unless it is a
            // name joined by underscores.
            bool raw = joined.match(title).hasMatch();
            if (dm) {
                const Field* f = dm->fieldAt(c);
                raw = raw || (dm->columns().value(c).title.isEmpty() && f && title == f->name() &&
                              title.size() > 4);
            } else {
                raw = raw || (title.size() > 4 && columnName.match(title).hasMatch());
            }
            if (raw)
                faults << QStringLiteral("%1: raw column name \"%2\" as a title").arg(grid, title);
            if (laidOut && !title.isEmpty()) {
                int need = 0;
                for (const QString& line : title.split(QLatin1Char('\n')))
                    need = std::max(need, header->fontMetrics().horizontalAdvance(line));
                if (view->columnWidth(c) < need)
                    faults << QStringLiteral("%1: column \"%2\" is %3 px, its title needs %4")
                                  .arg(grid, title)
                                  .arg(view->columnWidth(c))
                                  .arg(need);
            }
        }
    }
    return faults;
}

QStringList cutTexts(const QAbstractItemView* view, int column) {
    QStringList cut;
    const QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return cut;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, column);
        const QRect cell = view->visualRect(index);
        // The delegate's own measure of what the cell needs at the cell's width.
        const QSize need = WholeTextTips::cellNeed(view, index);
        if (need.width() > cell.width() || need.height() > cell.height())
            cut << QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
                       .arg(index.data().toString())
                       .arg(need.width())
                       .arg(need.height())
                       .arg(cell.width())
                       .arg(cell.height());
    }
    return cut;
}

QSize mdiRoom() {
    // The viewport of the main window's MDI area when the main window fills
    // the screen (its menu and status bars taken); tests/app/tst_gallery
    // measures the real main window against it.
    return QSize(1362, 724);
}

QStringList sizeFaults(QWidget* window) {
    QStringList faults;
    if (!window)
        return faults;
    // What a layout needs: a minimum size set by hand wins over its hint.
    const auto needs = [](const QWidget* w) {
        QSize s = w->minimumSizeHint().expandedTo(QSize(0, 0));
        if (w->minimumWidth() > 0)
            s.setWidth(w->minimumWidth());
        if (w->minimumHeight() > 0)
            s.setHeight(w->minimumHeight());
        return s;
    };
    const auto text = [](const QSize& s) {
        return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
    };
    QMdiSubWindow* sub = nullptr;
    for (QWidget* w = window->parentWidget(); w && !sub; w = w->parentWidget())
        sub = qobject_cast<QMdiSubWindow*>(w);
    if (sub) {
        // The picture shows what the main window's MDI area holds; and
        // maximised there, the window's minimum would win over the room.
        const QSize room = mdiRoom();
        const QSize size = sub->frameGeometry().size();
        if (size.width() > room.width() || size.height() > room.height())
            faults << QStringLiteral("opens at %1 as an MDI child, the MDI area has %2")
                          .arg(text(size), text(room));
        const QSize need = needs(sub);
        if (need.width() > room.width() || need.height() > room.height())
            faults << QStringLiteral("needs %1 as an MDI child, the MDI area has %2")
                          .arg(text(need), text(room));
        return faults;
    }
    QWidget* top = window->window();
    const QSize screen(kScreenWidth, kScreenHeight);
    const QSize size = top->frameGeometry().size();
    if (size.width() > screen.width() || size.height() > screen.height())
        faults << QStringLiteral("opens at %1, the screen has %2").arg(text(size), text(screen));
    const QSize need = needs(top);
    if (need.width() > screen.width() || need.height() > screen.height())
        faults << QStringLiteral("needs %1, the screen has %2").arg(text(need), text(screen));
    return faults;
}

namespace {
// A test's own MDI area larger than the main window's is brought down to the
// room the main window gives, so that MDI children show (and are judged) as
// the program shows them; the area's size comes back afterwards.
class MdiRoomScope {
public:
    explicit MdiRoomScope(QWidget* window) {
        for (QWidget* w = window ? window->parentWidget() : nullptr; w && !m_area;
             w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
                m_area = sub->mdiArea();
        if (!m_area || !m_area->isWindow())
            return;
        // Shown, so that its children are laid out in it.
        m_hidden = m_area->isHidden();
        m_area->show();
        m_size = m_area->size();
        const QSize frame = m_size - m_area->viewport()->size();
        const QSize room = mdiRoom() + frame;
        if (m_size.width() > room.width() || m_size.height() > room.height())
            m_area->resize(m_size.boundedTo(room));
        QApplication::processEvents();
    }
    ~MdiRoomScope() {
        if (!m_area)
            return;
        m_area->resize(m_size);
        if (m_hidden)
            m_area->hide();
    }

private:
    QPointer<QMdiArea> m_area;
    QSize m_size;
    bool m_hidden = false;
};
}  // namespace

void check(QWidget* window, const QString& className, const QString& expectedCaption) {
    QVERIFY2(window, qPrintable(className + QStringLiteral(": the window did not open")));
    const MdiRoomScope room(window);
    if (!window->isVisible())
        window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window) ||
            QGuiApplication::platformName() == QLatin1String("offscreen"));
    QApplication::processEvents();
    if (!expectedCaption.isNull())
        QCOMPARE(window->windowTitle(), expectedCaption);
    const QStringList faults =
        listFaults(window) + sizeFaults(window) + textFaults(window) + layoutFaults(window);
    const QString folder = shotsFolder();
    if (!folder.isEmpty()) {
        // The picture helps even when the lists fail.
        QDir().mkpath(folder);
        {
            QFile tally(QDir(folder).filePath(QStringLiteral("checked.txt")));
            tally.open(QIODevice::Append);
            tally.write((className + QStringLiteral("\n")).toUtf8());
        }
        const QString file = QDir(folder).filePath(className + QStringLiteral(".png"));
        QVERIFY2(window->grab().save(file), qPrintable(QStringLiteral("cannot save ") + file));
    }
    QVERIFY2(faults.isEmpty(),
             qPrintable(className + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
    // After the picture: an ambiguous key may move the focus.
    const QStringList keys = ambiguousKeys(window);
    QVERIFY2(keys.isEmpty(), qPrintable(className + QStringLiteral(": ambiguous keys ") +
                                        keys.join(QStringLiteral("; "))));
    const QStringList warned = takeAmbiguityWarnings();
    QVERIFY2(warned.isEmpty(),
             qPrintable(className + QStringLiteral(": ") + warned.join(QStringLiteral("; "))));
}

void row(const QString& className, const QString& expectedCaption,
         const std::function<QWidget*()>& open) {
    QPointer<QWidget> window;
    const QStringList boxes = watchMessageBoxes([&] { window = open(); });
    QVERIFY2(boxes.isEmpty(), qPrintable(className + QStringLiteral(" showed: ") +
                                         boxes.join(QStringLiteral(" | "))));
    check(window, className, expectedCaption);
    // A dialog: a window of its own, neither the main window nor a window
    // that lives in its MDI area (shown alone here).
    if (!QTest::currentTestFailed() && window && window->isWindow() &&
        !qobject_cast<QMainWindow*>(window.data()) &&
        !qobject_cast<TbaseMdiChildForm*>(window.data()))
        checkChoices(window, className);
    // A record dialog's date and number fields refuse what they must, once
    // each, and keep the text for correction.
    if (!QTest::currentTestFailed() && qobject_cast<TbaseRavloDialog*>(window.data()))
        FieldsNet::verify(window, true);
}

}  // namespace Gallery

namespace {
// A widget as a fault names it: its object name, or, when it has none, its
// class in the nearest named parent.
QString widgetName(const QWidget* w) {
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            return cls + QStringLiteral(" in ") + p->objectName();
    return cls;
}

// A caption as it shows: the underlined letter's '&' gone, "&&" one '&'.
QString shownCaption(QString caption) {
    caption.replace(QLatin1String("&&"), QString(QChar(0x1)));
    caption.remove(QLatin1Char('&'));
    caption.replace(QChar(0x1), QLatin1Char('&'));
    return caption;
}

// The first parent (up to window) that does not hold the rectangle need of w
// whole: a window, a panel or a scroll area's viewport (named by its scroll
// area) that is smaller than what it holds. Empty when all hold it. A scroll
// area that scrolls the way it cuts (its bar shows) reaches the rest: as a
// list that scrolls sideways, it may cut what stands at its edge.
QString clippedBy(const QWidget* w, const QWidget* window, QRect need) {
    const auto scrolls = [](const QScrollBar* bar) {
        return bar && bar->isVisible() && bar->maximum() > bar->minimum();
    };
    for (const QWidget* c = w; c != window; c = c->parentWidget()) {
        const QWidget* p = c->parentWidget();
        if (!p)
            break;
        need.translate(c->pos());
        const QRect room = p->rect();
        if (room.contains(need))
            continue;
        const auto* area = p->objectName() == QLatin1String("qt_scrollarea_viewport")
                               ? qobject_cast<const QAbstractScrollArea*>(p->parentWidget())
                               : nullptr;
        if (!area)
            return widgetName(p);
        const bool across = need.left() < room.left() || need.right() > room.right();
        const bool down = need.top() < room.top() || need.bottom() > room.bottom();
        if ((across && !scrolls(area->horizontalScrollBar())) ||
            (down && !scrolls(area->verticalScrollBar())))
            return widgetName(area) + QStringLiteral(" (scrolls)");
        need &= room;
        if (need.isEmpty())
            return {};
    }
    return {};
}

// Whether w shows in the picture: it and its parents up to window are shown.
bool showsIn(const QWidget* w, const QWidget* window) {
    return w->isVisible() && (w == window || window->isAncestorOf(w));
}

QString sizeText(const QSize& s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// One text against its room: wider or taller than it, or clipped by a parent.
void judge(QStringList& faults, const QWidget* w, const QWidget* window, const QString& text,
           const QSize& need, const QSize& room, const QRect& shown) {
    QString line = QStringLiteral("%1: \"%2\"").arg(widgetName(w), text.simplified());
    if (need.width() > room.width() || need.height() > room.height()) {
        faults << line + QStringLiteral(" needs %1, has %2").arg(sizeText(need), sizeText(room));
        return;
    }
    const QString parent = clippedBy(w, window, shown);
    if (!parent.isEmpty())
        faults << line + QStringLiteral(" is clipped by ") + parent;
}

QRect sightOf(const QWidget* w, const QWidget* window);

// Whether a is drawn over b: of the children of their nearest common parent
// that hold them, a's comes later.
bool stacksAbove(const QWidget* a, const QWidget* b) {
    for (const QWidget* x = a; x->parentWidget(); x = x->parentWidget()) {
        const QWidget* p = x->parentWidget();
        if (!p->isAncestorOf(b))
            continue;
        const QWidget* y = b;
        while (y->parentWidget() != p) y = y->parentWidget();
        const QObjectList& children = p->children();
        return children.indexOf(x) > children.indexOf(y);
    }
    return false;
}

// Whether w paints over what lies beneath it as a neighbour: a panel that
// only holds others, with no background or frame of its own, does not.
bool paintsOver(const QWidget* w) {
    if (w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent))
        return true;
    const QMetaObject* type = w->metaObject();
    if (type == &QWidget::staticMetaObject || type == &QStackedWidget::staticMetaObject)
        return false;
    if (const auto* f = qobject_cast<const QFrame*>(w);
        f && type == &QFrame::staticMetaObject && f->frameShape() == QFrame::NoFrame)
        return false;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return !l->text().trimmed().isEmpty() || !l->pixmap().isNull();
    return true;
}

// Whether o stands in a window inside the main window that does not hold w:
// such a window stands over the main window's background as a window does
// over the desktop.
bool inOtherWindow(const QWidget* o, const QWidget* w) {
    for (const QWidget* p = o; p; p = p->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(p))
            return !p->isAncestorOf(w);
    return false;
}

// The neighbour drawn over the text rectangle `text` of w, or empty.
QString coveredBy(const QWidget* w, const QRect& text, QWidget* window) {
    const QRect shown = text & sightOf(w, window);
    if (shown.isEmpty())
        return {};
    const QRect at(w->mapTo(window, shown.topLeft()), shown.size());
    for (const QWidget* o : window->findChildren<QWidget*>()) {
        if (o == w || !showsIn(o, window) || o->isAncestorOf(w) || w->isAncestorOf(o) ||
            !paintsOver(o) || !stacksAbove(o, w) || inOtherWindow(o, w))
            continue;
        const QRect sight = sightOf(o, window);
        const QRect over = QRect(o->mapTo(window, sight.topLeft()), sight.size()) & at;
        if (over.width() >= 2 && over.height() >= 2)
            return widgetName(o);
    }
    return {};
}

void labelFaults(QStringList& faults, QWidget* window) {
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!showsIn(l, window) || l->text().trimmed().isEmpty())
            continue;
        QSize need;
        if (l->wordWrap()) {
            need = QSize(l->minimumSizeHint().width(), l->heightForWidth(l->width()));
        } else {
            // A line may touch the label's frame above and below: only
            // the width counts the frame.
            need = l->sizeHint();
            need.rheight() -= 2 * l->frameWidth() + 2 * l->margin();
        }
        // The text's own rectangle: a label wider than its text may stand
        // partly behind a neighbour with its text in sight.
        QRect shown = l->rect();
        if (!l->wordWrap()) {
            shown.setWidth(std::min(shown.width(), need.width()));
            if (l->alignment() & Qt::AlignRight)
                shown.moveRight(l->rect().right());
            else if (l->alignment() & Qt::AlignHCenter)
                shown.moveCenter(QPoint(l->rect().center().x(), shown.center().y()));
        }
        judge(faults, l, window, l->text(), need, l->size(), shown);
        if (const QString over = coveredBy(l, shown, window); !over.isEmpty())
            faults << QStringLiteral("%1: \"%2\" is under %3")
                          .arg(widgetName(l), l->text().simplified(), over);
    }
}

// The links of a side bar, which draw their own captions.
void linkFaults(QStringList& faults, QWidget* window) {
    for (TExplorerGroupLabel* l : window->findChildren<TExplorerGroupLabel*>()) {
        if (!showsIn(l, window) || l->caption().trimmed().isEmpty())
            continue;
        judge(faults, l, window, l->caption(), QSize(l->neededWidth(), 0), l->size(),
              QRect(0, 0, std::min(l->width(), l->neededWidth()), l->height()));
    }
}

void buttonFaults(QStringList& faults, QWidget* window) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        const QString text = shownCaption(b->text());
        if (!showsIn(b, window) || text.trimmed().isEmpty())
            continue;
        // Buttons of Qt's own widgets (a tab bar's arrows, a scroll bar's)
        // show no text.
        if (b->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QSize need;
        if (auto* tool = qobject_cast<QToolButton*>(b)) {
            Qt::ToolButtonStyle style = tool->toolButtonStyle();
            if (style == Qt::ToolButtonFollowStyle)
                style = Qt::ToolButtonStyle(
                    tool->style()->styleHint(QStyle::SH_ToolButtonStyle, nullptr, tool));
            if (style == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                continue;
            // Its text needs a line; the button's margins may be less.
            need = QSize(tool->sizeHint().width(), tool->fontMetrics().height());
        } else if (auto* push = qobject_cast<QPushButton*>(b)) {
            // What the text and icon need, without the least width the
            // style gives every button.
            QStyleOptionButton option;
            option.initFrom(push);
            option.icon = push->icon();
            option.iconSize = push->iconSize();
            const QFontMetrics fm = push->fontMetrics();
            QSize content(fm.horizontalAdvance(text), fm.height());
            if (!push->icon().isNull())
                content.rwidth() += push->iconSize().width() + 4;
            if (push->menu())
                content.rwidth() +=
                    push->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, push);
            need = push->style()->sizeFromContents(QStyle::CT_PushButton, &option, content, push);
            // Its text needs a line; the button's margins may be less.
            need.setHeight(fm.height());
        } else {
            need = b->sizeHint();
        }
        judge(faults, b, window, text, need, b->size(), b->rect());
    }
}

void groupFaults(QStringList& faults, QWidget* window) {
    for (QGroupBox* g : window->findChildren<QGroupBox*>()) {
        const QString title = shownCaption(g->title());
        if (!showsIn(g, window) || title.trimmed().isEmpty())
            continue;
        // As QGroupBox measures its title.
        int width = g->fontMetrics().horizontalAdvance(title + QLatin1Char(' '));
        if (g->isCheckable())
            width += g->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, g) +
                     g->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, g);
        QStyleOptionGroupBox option;
        option.initFrom(g);
        option.text = title;
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QSize need = g->style()->sizeFromContents(QStyle::CT_GroupBox, &option,
                                                        QSize(width, g->fontMetrics().height()), g);
        judge(faults, g, window, title, QSize(need.width(), 0), g->size(),
              QRect(0, 0, std::min(g->width(), need.width()), g->fontMetrics().height()));
    }
}

void tabFaults(QStringList& faults, QWidget* window) {
    for (QTabBar* t : window->findChildren<QTabBar*>()) {
        if (!showsIn(t, window))
            continue;
        const int space = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
        for (int i = 0; i < t->count(); ++i) {
            const QString text = shownCaption(t->tabText(i));
            if (!t->isTabVisible(i) || text.isEmpty())
                continue;
            const QRect r = t->tabRect(i);
            int need = t->fontMetrics().horizontalAdvance(text) + space;
            if (!t->tabIcon(i).isNull())
                need += t->iconSize().width() + 4;
            const QString line =
                QStringLiteral("%1: tab \"%2\"").arg(widgetName(t), text.simplified());
            if (r.width() < need)
                faults << line + QStringLiteral(" needs %1 px, has %2").arg(need).arg(r.width());
            else if (!t->rect().contains(r))
                faults << line + QStringLiteral(" is out of sight behind the tab bar's edge");
            else if (const QString p = clippedBy(t, window, r); !p.isEmpty())
                faults << line + QStringLiteral(" is clipped by ") + p;
        }
    }
}

// Every text a widget draws as it paints itself, with where it stands and
// the part of it that shows: inside the painter's clip and the widget. The
// widget is painted on a device that keeps only the texts.
struct DrawnText {
    QString text;
    QRectF rect;   // in the widget's coordinates
    QRectF shown;  // the part of rect that shows
};

class TextEngine : public QPaintEngine {
public:
    TextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QList<DrawnText> texts;
    QRectF bounds;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QTransform t = state->transform();
        const QRectF rect = t.mapRect(
            QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        QRectF clip = bounds;
        if (!systemClip().isEmpty())
            clip &= QRectF(systemClip().boundingRect());
        if (QPainter* painter = this->painter(); painter && painter->hasClipping())
            clip &= painter->combinedTransform().mapRect(painter->clipBoundingRect());
        texts << DrawnText{item.text(), rect, rect & clip};
    }
    Type type() const override { return QPaintEngine::User; }
};

class TextDevice : public QPaintDevice {
public:
    explicit TextDevice(const QSize& size) : m_size(size) {
        m_engine.bounds = QRectF(QPointF(0, 0), size);
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QList<DrawnText> texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return m_size.width();
            case PdmHeight:
                return m_size.height();
            case PdmWidthMM:
                return m_size.width() * 254 / 960;
            case PdmHeightMM:
                return m_size.height() * 254 / 960;
            case PdmNumColors:
                return INT_MAX;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(QPaintDevice::devicePixelRatioFScale());
            default:
                return 0;
        }
    }

private:
    QSize m_size;
    mutable TextEngine m_engine;
};

// The part of w that its parents up to window leave in sight, in w's
// coordinates.
QRect sightOf(const QWidget* w, const QWidget* window) {
    QRect sight = w->rect();
    QPoint offset(0, 0);
    for (const QWidget* c = w; c != window && c->parentWidget(); c = c->parentWidget()) {
        offset += c->pos();
        sight &= c->parentWidget()->rect().translated(-offset);
    }
    return sight;
}

// The texts w draws itself (not its children), with what shows of each
// within its parents.
QList<DrawnText> drawnTexts(QWidget* w, const QWidget* window) {
    TextDevice device(w->size());
    {
        QPainter painter(&device);
        w->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    QList<DrawnText> texts = device.texts();
    // A selection draws its part of a text again over the whole text.
    const QList<DrawnText> all = texts;
    texts.removeIf([&all](const DrawnText& t) {
        return t.shown != t.rect && std::any_of(all.cbegin(), all.cend(), [&t](const DrawnText& u) {
                   return u.text == t.text && u.rect == t.rect && u.shown == u.rect;
               });
    });
    const QRectF sight = sightOf(w, window);
    for (DrawnText& t : texts) t.shown &= sight;
    return texts;
}

const QChar kEllipsis(0x2026);

// What a reader sees of a text that shows partly: the characters wholly in
// sight, marked where the rest is cut.
QString seenPart(const DrawnText& t, const QFont& font) {
    const QFontMetricsF fm(font);
    const qreal from = t.shown.left() - t.rect.left();
    const qreal to = t.shown.right() - t.rect.left();
    QString seen;
    for (int i = 0; i < t.text.size(); ++i) {
        const qreal left = fm.horizontalAdvance(t.text.left(i));
        const qreal right = fm.horizontalAdvance(t.text.left(i + 1));
        if (left >= from - 0.5 && right <= to + 0.5)
            seen += t.text[i];
    }
    return seen;
}

// A text shows partly: some of it in sight, some not (a line a little
// taller than its room still reads). A list's last row may stand partly
// below the list's bottom edge, where the list scrolls down to it.
bool showsPartly(const DrawnText& t, qreal scrollsBelow = -1) {
    if (t.shown.width() < 1 || t.shown.height() < 1)
        return false;
    const bool belowEdge = scrollsBelow >= 0 && t.shown.bottom() >= scrollsBelow - 0.5;
    return t.shown.width() < t.rect.width() - 0.5 ||
           (!belowEdge && t.shown.height() < t.rect.height() * 0.75);
}

QString partlyFault(const QString& what, const DrawnText& t, const QFont& font) {
    const QString seen = seenPart(t, font);
    if (seen.isEmpty())
        return QStringLiteral("%1 \"%2\" shows cut off, no character whole")
            .arg(what, t.text.simplified());
    return QStringLiteral("%1 \"%2\" shows as \"%3\", cut off without a mark (%4 of %5 px)")
        .arg(what, t.text.simplified(), seen)
        .arg(t.shown.width(), 0, 'f', 1)
        .arg(t.rect.width(), 0, 'f', 1);
}

// The widgets of a type in window, the window itself included.
template <class T>
QList<T*> widgetsIn(QWidget* window) {
    QList<T*> all = window->findChildren<T*>();
    if (auto* self = qobject_cast<T*>(window))
        all.prepend(self);
    return all;
}

// The tool tip that hovering at `at` over `area` brings up, or empty; the tip
// goes again at once.
QString tipAt(QWidget* area, const QPointF& at) {
    const auto hideTips = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel"))
                w->hide();
    };
    hideTips();
    const QPoint point = at.toPoint();
    QHelpEvent help(QEvent::ToolTip, point, area->mapToGlobal(point));
    QApplication::sendEvent(area, &help);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    hideTips();
    return tip;
}

// Why a text of a list that has no room for all its columns may not stand
// shortened with an ellipsis, or empty where it may: its column stands at
// the width its texts need (the list's edge cuts it: scrolling shows it), or
// at the least the list keeps for it, which the user can widen; and
// hovering shows the whole text.
QString elisionFault(const QAbstractItemView* view, const QHeaderView* header, int column,
                     const QString& whole, QWidget* area, const QPointF& at) {
    QStringList why;
    if (header) {
        const int width = header->sectionSize(column);
        const int widest =
            std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column));
        const auto* grid = qobject_cast<const DbGrid*>(view);
        if (width < widest && header->sectionResizeMode(column) != QHeaderView::Interactive)
            why << QStringLiteral(
                       "its column is %1 px of the %2 its texts need and the user "
                       "cannot widen it")
                       .arg(width)
                       .arg(widest);
        else if (width < widest && grid && width < grid->minimumColumnWidth(column))
            why << QStringLiteral("its column is %1 px, below the %2 the list keeps for it")
                       .arg(width)
                       .arg(grid->minimumColumnWidth(column));
    } else {
        why << QStringLiteral("the list shows no column titles to widen its column by");
    }
    const QString tip = tipAt(area, at);
    if (tip.simplified() != whole.simplified())
        why << (tip.isEmpty() ? QStringLiteral("hovering shows no tip")
                              : QStringLiteral("hovering shows \"%1\"").arg(tip.simplified()));
    return why.join(QStringLiteral("; "));
}

// The texts of an item view and its column titles as they show: a text that
// the view's edge or a cell cuts off without a mark reads as another value
// ("40" as "4"); a text shortened with an ellipsis is cut where the list has
// room for its columns. A list that scrolls sideways may show its last
// column partly, as long as what shows of it reads as cut.
void itemViewFaults(QStringList& faults, QWidget* window) {
    for (QAbstractItemView* view : widgetsIn<QAbstractItemView>(window)) {
        QAbstractItemModel* model = view->model();
        // Column titles are the titles of their list.
        if (!model || !showsIn(view, window) || view->inherits("QComboBoxListView") ||
            qobject_cast<QHeaderView*>(view))
            continue;
        const QString list = widgetName(view);
        auto* table = qobject_cast<QTableView*>(view);
        auto* tree = qobject_cast<QTreeView*>(view);
        QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
        if (header && header->isHidden())
            header = nullptr;
        const auto hidden = [&](int c) {
            return table ? table->isColumnHidden(c) : tree ? tree->isColumnHidden(c) : c > 0;
        };
        // Room: the columns' titles and the texts they show fit the list.
        int needs = 0;
        for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
            if (hidden(c))
                continue;
            int need = view->sizeHintForColumn(c);
            if (header)
                need = std::max(need, header->sectionSizeHint(c));
            needs += need;
        }
        const bool room = needs <= view->viewport()->width();
        // Where the list has room, its columns show whole: it does not
        // scroll them out of sight.
        if (room && header && header->length() > view->viewport()->width())
            faults << QStringLiteral(
                          "%1: its columns need %2 px to show whole and it has %3, yet "
                          "they are laid out %4 px wide and scroll")
                          .arg(list)
                          .arg(needs)
                          .arg(view->viewport()->width())
                          .arg(header->length());
        const qreal bottom = sightOf(view->viewport(), window).bottom() + 1;
        for (const DrawnText& t : drawnTexts(view->viewport(), window)) {
            const QModelIndex index = view->indexAt(t.rect.center().toPoint());
            const QString what = QStringLiteral("%1: cell").arg(list);
            const QString whole = index.data().toString();
            if (showsPartly(t, bottom)) {
                faults << partlyFault(what, t, view->font());
            } else if (t.text.contains(kEllipsis) && !whole.contains(kEllipsis)) {
                if (room || (!table && !tree))
                    faults << QStringLiteral("%1 \"%2\" is cut to \"%3\" though the list has room")
                                  .arg(what, whole.simplified(), t.text);
                else if (const QString why = elisionFault(view, header, index.column(), whole,
                                                          view->viewport(), t.rect.center());
                         !why.isEmpty())
                    faults << QStringLiteral("%1 \"%2\" is cut to \"%3\": %4")
                                  .arg(what, whole.simplified(), t.text, why);
            }
        }
        if (!header || !showsIn(header, window))
            continue;
        for (const DrawnText& t : drawnTexts(header->viewport(), window)) {
            const int logical = header->logicalIndexAt(t.rect.center().toPoint());
            const QString title =
                model->headerData(logical, header->orientation()).toString().simplified();
            const QString what = QStringLiteral("%1: title").arg(list);
            if (showsPartly(t)) {
                faults << partlyFault(what, t, header->font());
            } else if (t.text.contains(kEllipsis) && !title.contains(kEllipsis)) {
                if (room)
                    faults << QStringLiteral("%1 \"%2\" is cut to \"%3\" though the list has room")
                                  .arg(what, title, t.text);
                else if (const QString why = elisionFault(view, header, logical, title,
                                                          header->viewport(), t.rect.center());
                         !why.isEmpty())
                    faults << QStringLiteral("%1 \"%2\" is cut to \"%3\": %4")
                                  .arg(what, title, t.text, why);
            }
        }
    }
}

// The texts of combo boxes and edits as they show: a value cut off without a
// mark reads as another.
void valueFaults(QStringList& faults, QWidget* window) {
    QList<QWidget*> boxes;
    for (QComboBox* c : widgetsIn<QComboBox>(window))
        if (!c->isEditable())
            boxes << c;
    for (QLineEdit* e : widgetsIn<QLineEdit>(window))
        // The editor of a list's cell shows while it is edited only.
        if (!qobject_cast<QAbstractItemView*>(e->parentWidget() ? e->parentWidget()->parentWidget()
                                                                : nullptr))
            boxes << e;
    for (QWidget* w : std::as_const(boxes)) {
        if (!showsIn(w, window))
            continue;
        for (const DrawnText& t : drawnTexts(w, window))
            if (showsPartly(t))
                faults << partlyFault(widgetName(w) + QStringLiteral(":"), t, w->font());
    }
}

// Lists shorter than one row and editors shorter than one line: a user
// sees a strip where the rows should be.
void shortListFaults(QStringList& faults, QWidget* window) {
    for (QAbstractItemView* view : widgetsIn<QAbstractItemView>(window)) {
        if (!showsIn(view, window) || view->inherits("QComboBoxListView") ||
            qobject_cast<QHeaderView*>(view))
            continue;
        const QAbstractItemModel* model = view->model();
        int row = view->fontMetrics().height();
        if (model && model->rowCount(view->rootIndex()) > 0) {
            const QRect first = view->visualRect(model->index(0, 0, view->rootIndex()));
            if (first.height() > 0)
                row = std::min(first.height(), row + 8);
        }
        if (view->viewport()->height() < row)
            faults << QStringLiteral("%1: the list is %2 px high, shorter than a row (%3 px)")
                          .arg(widgetName(view))
                          .arg(view->viewport()->height())
                          .arg(row);
    }
    const auto editor = [&](QAbstractScrollArea* area) {
        const int line = area->fontMetrics().height();
        if (showsIn(area, window) && area->viewport()->height() < line)
            faults << QStringLiteral("%1: the editor is %2 px high, shorter than a line (%3 px)")
                          .arg(widgetName(area))
                          .arg(area->viewport()->height())
                          .arg(line);
    };
    for (QPlainTextEdit* e : widgetsIn<QPlainTextEdit>(window)) editor(e);
    for (QTextEdit* e : widgetsIn<QTextEdit>(window)) editor(e);
}

// Whether w draws anything in `area` (in w's parent's coordinates): itself
// where it paints, else any of its children shown there.
bool drawsIn(const QWidget* w, const QRect& area) {
    const QRect at = area & w->geometry();
    if (at.width() < 2 || at.height() < 2)
        return false;
    if (paintsOver(w))
        return true;
    const QRect inner = at.translated(-w->pos());
    for (const QObject* o : w->children()) {
        const auto* c = qobject_cast<const QWidget*>(o);
        if (c && !c->isWindow() && c->isVisible() && drawsIn(c, inner))
            return true;
    }
    return false;
}

// Widgets side by side (neither inside the other) that overlap where both
// draw: one is drawn over the other. Windows of an MDI area stand over each
// other as windows do; the parts of Qt's own widgets (a scroll area's bars,
// a tab widget's bar) are laid out by Qt, and a size grip stands in its
// window's corner over what is there.
void overlapFaults(QStringList& faults, QWidget* window) {
    for (QWidget* parent : widgetsIn<QWidget>(window)) {
        if (!showsIn(parent, window) || qobject_cast<QMdiArea*>(parent) ||
            qobject_cast<QMdiArea*>(parent->parentWidget()))
            continue;
        QList<const QWidget*> shown;
        for (const QObject* o : parent->children()) {
            const auto* c = qobject_cast<const QWidget*>(o);
            if (c && !c->isWindow() && c->isVisible() &&
                !c->objectName().startsWith(QLatin1String("qt_")) &&
                !qobject_cast<const QSizeGrip*>(c))
                shown << c;
        }
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j) {
                const QRect over =
                    shown[i]->geometry() & shown[j]->geometry() & QRect(QPoint(), parent->size());
                if (drawsIn(shown[i], over) && drawsIn(shown[j], over))
                    faults << QStringLiteral("%1 and %2 are drawn over each other (%3x%4 px)")
                                  .arg(widgetName(shown[i]), widgetName(shown[j]))
                                  .arg(over.width())
                                  .arg(over.height());
            }
    }
}

// Controls that their layout gives less room than the least they need, or
// room past its parent's edge: squeezed, their contents crushed or cut off.
// Judged on the controls themselves (a panel, a page control or a window
// whose layout gives up only its spacing crushes nothing); a panel past its
// parent's edge is named, not each control inside it.
void squeezeFaults(QStringList& faults, QWidget* window) {
    QList<const QWidget*> squeezed;
    QStringList lines;
    for (QWidget* w : widgetsIn<QWidget>(window)) {
        const QWidget* parent = w->parentWidget();
        // Laid out: its parent's layout holds it.
        if (!showsIn(w, window) || w->isWindow() || !parent || !parent->layout() ||
            parent->layout()->indexOf(w) < 0)
            continue;
        const bool holdsOthers =
            w->layout() || qobject_cast<QTabWidget*>(w) || qobject_cast<QStackedWidget*>(w);
        QSize need = QLayout::closestAcceptableSize(w, QSize(0, 0));
        // Wrapped words need the height of the width the control has.
        if (w->hasHeightForWidth())
            need.setHeight(std::max(w->minimumHeight(), w->heightForWidth(w->width())));
        if (!holdsOthers && (need.width() > w->width() || need.height() > w->height())) {
            squeezed << w;
            lines << QStringLiteral("%1 is %2, less than the %3 it needs")
                         .arg(widgetName(w), sizeText(w->size()), sizeText(need));
        } else if (!parent->rect().contains(w->geometry())) {
            squeezed << w;
            lines << QStringLiteral("%1 reaches past the edge of %2")
                         .arg(widgetName(w), widgetName(parent));
        }
    }
    // The outermost of a panel and what it holds.
    for (int i = 0; i < squeezed.size(); ++i)
        if (std::none_of(squeezed.cbegin(), squeezed.cend(), [&](const QWidget* o) {
                return o != squeezed[i] && o->isAncestorOf(squeezed[i]);
            }))
            faults << lines[i];
}

// Tool bars too narrow for their buttons hide commands behind their
// extension button ("»"), where a user does not look for them.
void toolBarFaults(QStringList& faults, QWidget* window) {
    for (QToolBar* bar : widgetsIn<QToolBar>(window)) {
        if (!showsIn(bar, window))
            continue;
        const auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        if (!more || !more->isVisible())
            continue;
        QStringList hidden;
        for (QAction* a : bar->actions()) {
            const QWidget* button = bar->widgetForAction(a);
            if (a->isVisible() && !a->isSeparator() && button && !button->isVisible())
                hidden << shownCaption(a->text());
        }
        faults << QStringLiteral("%1: hides %2 behind its extension button")
                      .arg(widgetName(bar), hidden.join(QStringLiteral(", ")));
    }
}

}  // namespace

namespace Gallery {

namespace {
// The faults each finder adds for the window, in turn.
QStringList faultsOf(QWidget* window,
                     std::initializer_list<void (*)(QStringList&, QWidget*)> finders) {
    QStringList faults;
    if (window)
        for (auto* find : finders) find(faults, window);
    return faults;
}
}  // namespace

QStringList textFaults(QWidget* window) {
    return faultsOf(window, {labelFaults, linkFaults, buttonFaults, groupFaults, tabFaults,
                             itemViewFaults, valueFaults});
}

QStringList layoutFaults(QWidget* window) {
    return faultsOf(window, {shortListFaults, overlapFaults, squeezeFaults, toolBarFaults});
}

}  // namespace Gallery

namespace {
// While the choices of a dialog are changed: a window a choice brings up
// modally (a message, a picker) is closed as a user closes it, so that the
// walk goes on.
class ModalCloser {
public:
    explicit ModalCloser(QWidget* dialog) : m_dialog(dialog) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal ||
                (m_dialog && (modal == m_dialog->window() || modal->isAncestorOf(m_dialog))))
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->done(QMessageBox::Cancel);
            else if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            else
                modal->close();
        });
        m_timer.start();
    }

private:
    QPointer<QWidget> m_dialog;
    QTimer m_timer;
};

bool isChoice(const QWidget* w) {
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    if (qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w) ||
        qobject_cast<const QComboBox*>(w))
        return true;
    const auto* group = qobject_cast<const QGroupBox*>(w);
    return group && group->isCheckable();
}

// What a choice control holds, to name a change and to put it back.
int valueOf(const QWidget* w) {
    if (const auto* box = qobject_cast<const QComboBox*>(w))
        return box->currentIndex();
    if (const auto* group = qobject_cast<const QGroupBox*>(w))
        return group->isChecked();
    return qobject_cast<const QAbstractButton*>(w)->isChecked();
}

QString valueText(const QWidget* w, int value) {
    if (const auto* box = qobject_cast<const QComboBox*>(w))
        return QStringLiteral("\"%1\"").arg(box->itemText(value));
    return value ? QStringLiteral("on") : QStringLiteral("off");
}

// Clicks a checkable group's check box, as a user ticks it.
void clickGroup(QGroupBox* group) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.subControls = QStyle::SC_GroupBoxCheckBox;
    option.text = group->title();
    option.features = group->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    const QRect box = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                     QStyle::SC_GroupBoxCheckBox, group);
    QTest::mouseClick(group, Qt::LeftButton, Qt::NoModifier, box.center());
}

// Sets a choice control to value as a user does: a click, or a row picked
// from the drop-down.
void setChoice(QWidget* w, int value) {
    if (valueOf(w) == value)
        return;
    if (auto* box = qobject_cast<QComboBox*>(w)) {
        // No row at all is no row a user picks: the box is set back.
        if (value < 0 || !Controls::choose(box, value))
            box->setCurrentIndex(value);
        // A drop-down that stayed open closes, as a click elsewhere closes it.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        clickGroup(group);
        if (group->isChecked() != bool(value))
            group->setChecked(value);
    } else {
        auto* button = qobject_cast<QAbstractButton*>(w);
        Controls::click(button);
        if (button->isChecked() != bool(value))
            button->setChecked(value);
    }
}

// The values a control is changed to: the other state of a check box, a
// radio button checked, and the other rows of a drop-down (of a long list,
// its first, middle and last).
QList<int> changesOf(const QWidget* w) {
    const int now = valueOf(w);
    if (const auto* box = qobject_cast<const QComboBox*>(w)) {
        QList<int> rows;
        const int n = box->count();
        if (n <= 8) {
            for (int i = 0; i < n; ++i) rows << i;
        } else {
            rows = {0, n / 2, n - 1};
        }
        rows.removeAll(now);
        return rows;
    }
    if (qobject_cast<const QRadioButton*>(w))
        return now ? QList<int>{} : QList<int>{1};
    return {now ? 0 : 1};
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}
}  // namespace

namespace Gallery {

QStringList choiceFaults(QWidget* dialog, const QString& pictureName) {
    QStringList faults;
    if (!dialog)
        return faults;
    QPointer<QWidget> alive(dialog);
    const ModalCloser closer(dialog);
    int changes = 0;
    const auto look = [&](const QString& after) {
        settle();
        ++changes;
        if (!alive)
            return;
        const QStringList found =
            listFaults(alive) + sizeFaults(alive) + textFaults(alive) + layoutFaults(alive);
        for (const QString& f : found) faults << QStringLiteral("after %1: %2").arg(after, f);
        // The picture of a change that went wrong, for a person to look at.
        if (!found.isEmpty() && !pictureName.isEmpty() && !shotsFolder().isEmpty())
            alive->grab().save(
                QDir(shotsFolder())
                    .filePath(QStringLiteral("%1-after-%2.png").arg(pictureName).arg(changes)));
    };
    // The first value of every control met, and the first page of every
    // tab widget, to put back in the end.
    QList<QPair<QPointer<QWidget>, int>> first;
    QList<QPair<QPointer<QTabWidget>, int>> firstPages;
    QSet<const QWidget*> done;
    QSet<QPair<const QTabWidget*, int>> pagesSeen;
    while (alive) {
        QWidget* next = nullptr;
        for (QWidget* w : alive->findChildren<QWidget*>())
            if (!done.contains(w) && isChoice(w) && showsIn(w, alive) && w->isEnabled()) {
                next = w;
                break;
            }
        if (!next) {
            // The choices of a page not shown yet.
            QTabWidget* pages = nullptr;
            int page = -1;
            for (QTabWidget* t : alive->findChildren<QTabWidget*>()) {
                if (!showsIn(t, alive))
                    continue;
                for (int i = 0; i < t->count() && page < 0; ++i)
                    if (t->isTabEnabled(i) && t->isTabVisible(i) && !pagesSeen.contains({t, i}) &&
                        t->currentIndex() != i) {
                        pages = t;
                        page = i;
                    }
                if (page >= 0)
                    break;
            }
            if (!pages)
                break;
            if (std::none_of(firstPages.cbegin(), firstPages.cend(),
                             [pages](const auto& p) { return p.first == pages; }))
                firstPages.append({pages, pages->currentIndex()});
            pagesSeen.insert({pages, pages->currentIndex()});
            pagesSeen.insert({pages, page});
            Controls::showPage(pages, pages->widget(page));
            look(QStringLiteral("page \"%1\"").arg(shownCaption(pages->tabText(page))));
            continue;
        }
        done.insert(next);
        const QPointer<QWidget> control(next);
        first.append({control, valueOf(next)});
        for (const int value : changesOf(next)) {
            if (!control || !alive || !showsIn(control, alive) || !control->isEnabled())
                break;
            setChoice(control, value);
            look(QStringLiteral("%1 = %2").arg(widgetName(control), valueText(control, value)));
        }
    }
    // Back to the choices the dialog opened with.
    if (alive && (!first.isEmpty() || !firstPages.isEmpty())) {
        for (auto it = first.crbegin(); it != first.crend(); ++it)
            if (it->first && it->first->isEnabled() && valueOf(it->first) != it->second &&
                (!qobject_cast<QRadioButton*>(it->first) || it->second))
                setChoice(it->first, it->second);
        for (const auto& p : std::as_const(firstPages))
            if (p.first)
                Controls::showPage(p.first, p.first->widget(p.second));
        look(QStringLiteral("the first choices again"));
    }
    return faults;
}

void checkChoices(QWidget* dialog, const QString& className) {
    const QStringList faults = choiceFaults(dialog, className);
    QVERIFY2(faults.isEmpty(),
             qPrintable(className + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
}

}  // namespace Gallery
