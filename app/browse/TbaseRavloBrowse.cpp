/*
 * Runs a list window from opening to closing. The Show methods store the dialog factory, data
 * module, statement and parameters, then reach ShowForm, where InitBrowse finds the dataset, opens
 * it and applies the stored layout. From then on commands, title clicks and activation work on
 * that dataset, mostly ending in a new read and UpdateRecordCount, which sets the status bar and
 * enables the commands. Closing saves the layout while grid and dataset are still joined, and only
 * then takes them apart and deletes the data module.
 */
#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/RavloHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScopeGuard>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/browse/BrowseHtmlExport.h"
#include "app/browse/TBrowseLayout.h"
#include "app/browse/TBrowseToolBar.h"
#include "app/browse/TdlgConfigureColumns.h"
#include "app/browse/TdlgFilter.h"
#include "app/browse/TdlgHtmlPrint.h"
#include "app/browse/TdlgLocate.h"
#include "app/browse/TdlgRecordView.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseRavloDialog.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/GuardedApplication.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/MenuMerger.h"
#include "platform/ui/ShellMessage.h"

// Shared by all lists. The QPointer turns null when the window is destroyed, which
// postCloseMessage relies on.
QPointer<QObject> TbaseRavloBrowse::CloseNotifyWindow;

namespace {

// A small picture for a tool button: a glyph in a colour.
QIcon glyphIcon(const QString& glyph, const QColor& colour) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setBold(true);
    // Glyphs of two or three characters get the smaller font so that they fit into 16 pixels.
    f.setPixelSize(glyph.size() > 1 ? 9 : 14);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

// Runs a list's handler at an event boundary; a std::exception it raises goes
// no further. With the application's error handler installed (the program's
// is TApplicationOptions') the failure is reported to it, which tells a lost
// connection once, a value a field refuses where the field is, and another
// user's lock in the program's words in a plain box; any other failure, a
// database error among them, is a System Error: the report dialog (Continue,
// Terminate, Send) and a row in EXCEPTIONS. Without a handler (tools, tests)
// the failure is shown in a plain message box (FieldLink::showError). Compare
// Part A's runOrShowError, which only ever shows the plain box.
template <class F>
void runOrReportError(QWidget* w, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        // This must stay inside the catch block, because the handler works on the exception
        // currently being handled. Without a handler, an exception that is no RavloError is
        // wrapped in one, with its text read as UTF-8, since showError takes that type.
        if (GuardedApplication::hasExceptionHandler())
            GuardedApplication::reportCurrentException(false);
        else if (const auto* re = dynamic_cast<const RavloError*>(&e))
            FieldLink::showError(w, *re);
        else
            FieldLink::showError(w, RavloError(QString::fromUtf8(e.what())));
    }
}

// The lists whose closing the main window hears, and the code of each.
int closeCode(const QString& name) {
    // The place in this list is the code: brwLocations gives 1, brwDocuments gives 5 and any other
    // name 0. Reordering the names would change the codes the receiver gets. Names must match
    // exactly, so a second copy called "brwDocuments_4" counts as 0.
    static const QStringList names = {
        QStringLiteral("brwLocations"), QStringLiteral("brwAdministrators"),
        QStringLiteral("brwCustomViolations"), QStringLiteral("brwCustomRec"),
        QStringLiteral("brwDocuments")};
    const int i = names.indexOf(name);
    return i < 0 ? 0 : i + 1;
}

// Holds the dataset's controls disabled for a scope.
class ControlsHold {
public:
    // A null dataset is accepted and makes the object do nothing.
    explicit ControlsHold(Dataset* ds) : m_ds(ds) {
        if (m_ds)
            m_ds->disableControls();
    }
    // Runs on exceptions too, so a failed read does not leave the grid frozen.
    ~ControlsHold() {
        if (m_ds)
            m_ds->enableControls();
    }
    // A copy would enable the controls a second time for one disabling.
    ControlsHold(const ControlsHold&) = delete;
    ControlsHold& operator=(const ControlsHold&) = delete;

private:
    Dataset* m_ds;
};

}  // namespace

TbaseRavloBrowse::TbaseRavloBrowse(QWidget* owner, bool asMdiChild, bool useMaximized)
    : TbaseMdiChildForm(owner, asMdiChild, useMaximized) {
    // A placeholder: ShowForm replaces this name by one made from the window title, unless a
    // derived class or caller has set another name by then.
    setObjectName(QStringLiteral("baseRavloBrowse"));
    // True is returned for OK alone, so closing the box of a question counts as a refusal. It is a
    // function object and can be replaced, which lets code run without a message box.
    AskUser = [this](const QString& text, bool withCancel) {
        const auto buttons = withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
        return QMessageBox::information(this, QApplication::applicationName(), text, buttons) ==
               QMessageBox::Ok;
    };
    buildWindow();
}

TbaseRavloBrowse::~TbaseRavloBrowse() {
    // The grid lets go of the dataset before the data module goes.
    BrowseGrid->setDataSource(nullptr);
    BrowseSource->setDataset(nullptr);
}

QAction* TbaseRavloBrowse::makeAction(const char* name, const QString& caption,
                                      const QKeySequence& key,
                                      void (TbaseRavloBrowse::*handler)()) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    // The keys work only while the focus is inside this list, so several open lists can all use F2
    // to F9 without clashing. That needs the action added to this widget, as the next line does.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    // Every command made here passes through this one handler, so errors and the delayed first
    // read are dealt with in one place and the execute methods need not care.
    connect(a, &QAction::triggered, this, [this, a, handler] {
        runOrReportError(this, [&] {
            // A command on a list that has not read its rows yet (its page
            // not shown) reads them first.
            if (m_rowsWaiting) {
                readRows();
                // Reading can show that the list is empty; UpdateRecordCount then disables the row
                // commands, and this command stops instead of acting on no row.
                if (!a->isEnabled())
                    return;
            }
            (this->*handler)();
        });
    });
    return a;
}

// Adds a command of a particular list to the option bar and the Options menu. Failures are split:
// a database error is reported as for the standard commands, while the text of any other exception
// goes to the given refuse function.
QAction* TbaseRavloBrowse::addOption(const char* name, const QString& caption, const QString& hint,
                                     const QIcon& icon, std::function<void()> handler,
                                     std::function<void(const QString&)> refuse) {
    auto* a = new QAction(icon, caption, this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint);
    a->setStatusTip(hint);
    addAction(a);
    connect(a, &QAction::triggered, this, [this, handler, refuse] {
        try {
            handler();
        } catch (const DbError&) {
            // Passed on, while it is still the exception being handled.
            runOrReportError(this, [] { throw; });
        } catch (const std::exception& e) {
            refuse(QString::fromUtf8(e.what()));
        }
    });
    // Bar and menu share one action, so enabling or hiding it affects both. Both start hidden in
    // buildWindow, and adding an action does not show them.
    OptionToolbar->addAction(a);
    OptionsMenu->addAction(a);
    return a;
}

// Creates the parts in the order of their dependence: the data source before the grid that uses
// it, and the actions before the bars and menus that hold them. The connections and the first
// placing of the bars come last.
void TbaseRavloBrowse::buildWindow() {
    resize(640, 420);
    BrowseSource = new DataSource(nullptr, this);
    BrowseSource->setObjectName(QStringLiteral("DataSource"));

    acSearch = makeAction("acSearch", QStringLiteral("Search"), Qt::Key_F2,
                          &TbaseRavloBrowse::acSearchExecute);
    acFilter = makeAction("acFilter", QStringLiteral("Filter"), Qt::Key_F3,
                          &TbaseRavloBrowse::acFilterExecute);
    acEdit =
        makeAction("acEdit", QStringLiteral("Edit"), Qt::Key_F4, &TbaseRavloBrowse::acEditExecute);
    acAdd = makeAction("acAdd", QStringLiteral("Add"), Qt::Key_F5, &TbaseRavloBrowse::acAddExecute);
    acDelete = makeAction("acDelete", QStringLiteral("Delete"), Qt::Key_F6,
                          &TbaseRavloBrowse::acDeleteExecute);
    acSelectRange = makeAction("acSelectRange", QStringLiteral("Select Range"), Qt::Key_F7,
                               &TbaseRavloBrowse::acSelectRangeExecute);
    acSelectAll = makeAction("acSelectAll", QStringLiteral("Select All"), Qt::Key_F8,
                             &TbaseRavloBrowse::acSelectAllExecute);
    acUnselectAll = makeAction("acUnselectAll", QStringLiteral("Unselect All"), Qt::Key_F9,
                               &TbaseRavloBrowse::acUnselectAllExecute);
    acFirst = makeAction("acFirst", QStringLiteral("First Record"), Qt::Key_Home,
                         &TbaseRavloBrowse::acFirstExecute);
    acLast = makeAction("acLast", QStringLiteral("Last Record"), Qt::Key_End,
                        &TbaseRavloBrowse::acLastExecute);
    acPrint = makeAction("acPrint", QStringLiteral("Print"), QKeySequence(),
                         &TbaseRavloBrowse::acPrintExecute);
    acCustomizeGridColumns = makeAction("acCustomizeGridColumns", QStringLiteral("Customize"),
                                        QKeySequence(Qt::CTRL | Qt::Key_G),
                                        &TbaseRavloBrowse::acCustomizeGridColumnsExecute);
    acCustomizeGridColumns->setToolTip(QStringLiteral("Customize Window"));
    acHelp =
        makeAction("acHelp", QStringLiteral("Help"), Qt::Key_F1, &TbaseRavloBrowse::acHelpExecute);
    // Hidden by default, though it keeps its place on the bar and in the menu.
    acHelp->setVisible(false);
    acClose = makeAction("acClose", QStringLiteral("Close"), Qt::Key_Escape,
                         &TbaseRavloBrowse::acCloseExecute);

    const QColor blue(0, 0, 160), green(0, 140, 0), red(190, 0, 0), dark(60, 60, 60);
    acSearch->setIcon(glyphIcon(QStringLiteral("?"), blue));
    acFilter->setIcon(glyphIcon(QStringLiteral("Y"), blue));
    acEdit->setIcon(glyphIcon(QStringLiteral("E"), dark));
    acAdd->setIcon(glyphIcon(QStringLiteral("+"), green));
    acDelete->setIcon(glyphIcon(QStringLiteral("x"), red));
    acSelectRange->setIcon(glyphIcon(QStringLiteral("[]"), blue));
    acSelectAll->setIcon(glyphIcon(QStringLiteral("all"), blue));
    acUnselectAll->setIcon(glyphIcon(QStringLiteral("no"), blue));
    acFirst->setIcon(glyphIcon(QStringLiteral("|<"), dark));
    acLast->setIcon(glyphIcon(QStringLiteral(">|"), dark));
    acPrint->setIcon(glyphIcon(QStringLiteral("P"), dark));
    acCustomizeGridColumns->setIcon(glyphIcon(QStringLiteral("C"), dark));
    acHelp->setIcon(glyphIcon(QStringLiteral("?"), green));
    acClose->setIcon(glyphIcon(QStringLiteral("X"), dark));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    BrowseButtonbar = new QWidget(this);
    BrowseButtonbar->setObjectName(QStringLiteral("BrowseButtonbar"));
    // The bars are children of this widget but in no layout. LoadLayout moves them to their stored
    // places, and layoutButtonbar sizes them.
    EditToolbar = new TBrowseToolBar(QStringLiteral("EditToolbar"), BrowseButtonbar);
    EditToolbar->addAction(acSearch);
    EditToolbar->addAction(acFilter);
    btnSep1 = EditToolbar->addSeparator();
    btnSep1->setObjectName(QStringLiteral("btnSep1"));
    EditToolbar->addAction(acSelectRange);
    EditToolbar->addAction(acSelectAll);
    EditToolbar->addAction(acUnselectAll);
    btnSep5 = EditToolbar->addSeparator();
    btnSep5->setObjectName(QStringLiteral("btnSep5"));
    EditToolbar->addAction(acEdit);
    EditToolbar->addAction(acAdd);
    EditToolbar->addAction(acDelete);
    EditToolbar->addSeparator();
    EditToolbar->addAction(acFirst);
    EditToolbar->addAction(acLast);
    EditToolbar->addAction(acPrint);
    EditToolbar->addAction(acCustomizeGridColumns);
    EditToolbar->addAction(acHelp);
    btnSep4 = EditToolbar->addSeparator();
    btnSep4->setObjectName(QStringLiteral("btnSep4"));
    EditToolbar->addAction(acClose);
    // The bar's constructor applied the style when there were no buttons yet, so it is repeated
    // for those just added.
    EditToolbar->applyStyle();
    OptionToolbar = new TBrowseToolBar(QStringLiteral("OptionToolbar"), BrowseButtonbar);
    OptionToolbar->hide();
    layout->addWidget(BrowseButtonbar);

    BrowseGrid = new TwwDBgridEx(this);
    BrowseGrid->setObjectName(QStringLiteral("BrowseGrid"));
    BrowseGrid->setDataSource(BrowseSource);
    layout->addWidget(BrowseGrid, 1);

    // A child of the viewport and outside any layout, so it lies over the empty grid;
    // placeInfoPanel gives it its size and place.
    pInfo = new QLabel(BrowseGrid->viewport());
    pInfo->setObjectName(QStringLiteral("pInfo"));
    static_cast<QLabel*>(pInfo)->setMargin(12);
    pInfo->setAutoFillBackground(true);
    pInfo->hide();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    const QStringList texts = {QStringLiteral("Records: 0"), QStringLiteral("Sorted on:  None"),
                               QStringLiteral("Range value: None")};
    const int widths[] = {200, 200, 50};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(texts[i], StatusBar);
        // The numbered names are how setStatus and StatusText find a panel: 0 for the record
        // count, 1 for the sorting and 2 for the range value.
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(widths[i]);
        // The first two panels keep their width, and the last one takes the space that is left.
        if (i < 2)
            panel->setFixedWidth(widths[i]);
        StatusBar->addWidget(panel, i == 2 ? 1 : 0);
    }
    layout->addWidget(StatusBar);

    EditMenu = new QMenu(QStringLiteral("&Edit"), this);
    EditMenu->setObjectName(QStringLiteral("BrowseMenu"));
    EditMenu->addActions({acSearch, acFilter, acEdit, acAdd, acDelete, acSelectRange, acSelectAll,
                          acUnselectAll, acFirst, acLast, acPrint, acCustomizeGridColumns, acHelp,
                          acClose});
    OptionsMenu = new QMenu(QStringLiteral("&Options"), this);
    OptionsMenu->setObjectName(QStringLiteral("OptionsMenu"));
    // Hiding the menu's own action keeps an empty Options menu out of the menu bar.
    OptionsMenu->menuAction()->setVisible(false);
    // While the list is the active MDI child its menus join the main menu bar.
    MenuMerger::setWindowMenus(this, {{EditMenu, 1}, {OptionsMenu, 4}});
    GridPopupMenu = new QMenu(this);
    GridPopupMenu->setObjectName(QStringLiteral("GridPopupMenu"));
    GridPopupMenu->addActions({acEdit, acAdd, acDelete, acFirst, acLast, acSearch, acFilter});
    BrowseGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(BrowseGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        GridPopupMenu->popup(BrowseGrid->viewport()->mapToGlobal(pos));
    });

    // Grid signals do not pass through makeAction, so handlers that can fail are wrapped here one
    // by one.
    connect(BrowseGrid, &TwwDBgridEx::titleButtonClicked, this, [this](const QString& f) {
        runOrReportError(this, [&] { BrowseGridTitleButtonClick(f); });
    });
    connect(BrowseGrid, &DbGrid::rowDoubleClicked, this,
            [this] { runOrReportError(this, [&] { BrowseGridDblClick(); }); });
    connect(BrowseGrid, &TwwDBgridEx::enterPressed, this, [this] {
        // Triggering the action rather than calling its method takes the makeAction path, with its
        // error report and delayed read.
        if (acEdit->isEnabled())
            acEdit->trigger();
    });
    connect(BrowseGrid, &TwwDBgridEx::mousePressed, this, [this](bool titleArea) {
        // Remembered for BrowseGridDblClick: a double click arrives after its press and does not
        // say by itself whether it hit the title.
        TitleAreaPressed = titleArea;
        UpdateRangeValue();
    });
    // The current row can change with any key, so the range value is taken anew each time.
    connect(BrowseGrid, &TwwDBgridEx::keyPressed, this, [this] { UpdateRangeValue(); });
    connect(BrowseGrid, &TwwDBgridEx::columnMoved, this, &TbaseRavloBrowse::BrowseGridColumnMoved);
    connect(BrowseGrid, &TwwDBgridEx::rowSelectionChanged, this, [this] {
        // While readRows is at work the rows are in between two states; it updates the count
        // itself when it is done.
        if (m_refreshDepth == 0)
            UpdateRecordCount();
    });
    layoutButtonbar();
}

void TbaseRavloBrowse::layoutButtonbar() {
    // The tool bars sit where the layout put them, each as large as its
    // buttons: the window's layout is never narrower than a bar, so that no
    // command hides in a bar's extension menu. Only a frame made narrower
    // than that (an MDI area smaller than the window) leaves the buttons
    // that do not fit in the extension menu rather than out of sight.
    int bottom = 0, right = 0;
    for (TBrowseToolBar* bar : {EditToolbar, OptionToolbar}) {
        // After a change of captions the bar's layout still holds its old sizes; without this the
        // size hint below could be out of date.
        if (bar->layout()) {
            bar->layout()->invalidate();
            bar->layout()->activate();
        }
        QSize size = bar->sizeHint();
        // Taken from the full size hint, before the width is cut below, so that the minimum width
        // set at the end has room for every button.
        if (bar->isVisibleTo(BrowseButtonbar))
            right = std::max(right, bar->x() + size.width());
        // With a button bar 500 wide and a tool bar at x = 9 that would like 600, the width
        // becomes 491, or the bar's minimum if that is larger. A bar that starts beyond the right
        // edge keeps its full width.
        if (BrowseButtonbar->width() > bar->x())
            size.setWidth(std::max(std::min(size.width(), BrowseButtonbar->width() - bar->x()),
                                   bar->minimumSizeHint().width()));
        bar->resize(size);
        // With captions the edit bar grows: an option bar it would cover
        // goes below it.
        if (bar == OptionToolbar && bar->geometry().intersects(EditToolbar->geometry()))
            bar->move(bar->x(), EditToolbar->geometry().bottom() + 1);
        // A hidden option bar adds nothing to the height. QRect's bottom is the last row inside
        // the rectangle, hence the 1: a bar at y = 0 that is 27 high gives 27, and the button bar
        // becomes 29 high.
        if (bar->isVisibleTo(BrowseButtonbar))
            bottom = std::max(bottom, bar->geometry().bottom() + 1);
    }
    BrowseButtonbar->setFixedHeight(bottom + 2);
    BrowseButtonbar->setMinimumWidth(right);
    // An MDI frame is not widened by its window's layout: a list placed
    // narrower than its bars (a stored placement) is widened to them.
    if (QWidget* f = subWindow();
        f && !f->isMaximized() && f->width() < f->minimumSizeHint().width())
        f->resize(f->minimumSizeHint().width(), f->height());
}

void TbaseRavloBrowse::placeInfoPanel() {
    pInfo->adjustSize();
    pInfo->move(8, 8);
}

void TbaseRavloBrowse::resizeEvent(QResizeEvent* event) {
    // The info panel and the bars lie outside the layouts, so every change of size has to place
    // them again by hand.
    TbaseMdiChildForm::resizeEvent(event);
    placeInfoPanel();
    layoutButtonbar();
}

Dataset* TbaseRavloBrowse::BrowseDataset() const {
    return BrowseSource->dataset();
}

QString TbaseRavloBrowse::StatusText(int panel) const {
    const auto* label = StatusBar->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel));
    // A panel number that does not exist gives the empty text.
    return label ? label->text() : QString();
}

namespace {
void setStatus(QStatusBar* bar, int panel, const QString& text) {
    if (auto* label = bar->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel)))
        label->setText(text);
}
}  // namespace

// ---- showing

void TbaseRavloBrowse::EmbedIn(QWidget* parent) {
    TbaseMdiChildForm::EmbedIn(parent);
    // A list inside another window is not closed by itself, so its Close button goes together with
    // the separator before it. acCloseExecute also checks for this, and the bar is measured again
    // because it is now shorter.
    acClose->setVisible(false);
    btnSep4->setVisible(false);
    layoutButtonbar();
}

void TbaseRavloBrowse::ShowForm() {
    // Only the placeholder name is replaced. A window titled "Open Items" becomes "brwOpenItems",
    // or a numbered copy of that; the name also serves as the layout section and decides the close
    // code.
    if (objectName() == QLatin1String("baseRavloBrowse"))
        setObjectName(MakeUniqueName(QStringLiteral("brw") + windowTitle().remove(QChar(' '))));
    // Comes before the window is shown, so if no dataset is found or the read fails, the exception
    // leaves here and no window appears.
    InitBrowse();
    // Rows the list has just read are not read again by the activation that
    // showing the window brings.
    m_showingFreshRows = RowsReadByInit();
    // The flag covers just the activation caused by this call and is reset even if showing throws;
    // otherwise later activations would skip their read.
    const auto shown = qScopeGuard([this] { m_showingFreshRows = false; });
    TbaseMdiChildForm::ShowForm();
}

// Looks for another form in the program with the same object name and, if there is one, appends a
// number. It also sets IniSection, so a second copy of a list keeps a layout section of its own.
QString TbaseRavloBrowse::MakeUniqueName(const QString& name) {
    auto taken = [this](const QString& n) {
        for (QWidget* w : QApplication::allWidgets())
            if (w != this && w->objectName() == n && qobject_cast<TbaseForm*>(w))
                return true;
        return false;
    };
    QString result = name;
    if (taken(name)) {
        // With four forms in existence, this one included, a second "brwDocuments" becomes
        // "brwDocuments_4", and if that is taken too, "brwDocuments_5".
        int open = 0;
        for (QWidget* w : QApplication::allWidgets())
            if (qobject_cast<TbaseForm*>(w))
                ++open;
        // The count of open windows names the copy; a name still taken moves on.
        while (taken(result = name + QChar('_') + QString::number(open))) ++open;
    }
    IniSection = result;
    return result;
}

// Prepares the list in a fixed order: ini file, data module, dataset, statement, parameters,
// opening, layout. It can run again on the same window, and steps whose result is still at hand
// are then left out.
void TbaseRavloBrowse::InitBrowse() {
    // The rows are read, then the stored columns put in: the columns are
    // fitted to their texts once, at the end.
    BrowseGrid->holdFits(true);
    const auto fit = qScopeGuard([this] { BrowseGrid->holdFits(false); });
    // The defaults fill only what is empty, so values set before the window is shown are kept.
    if (IniSection.isEmpty())
        IniSection = objectName();
    if (IniFileName.isEmpty())
        IniFileName = QStringLiteral("Ravlo.ini");
    if (!BrowseIni)
        BrowseIni = std::make_unique<IniFile>(ProgramFolder::file(IniFileName));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, including the exception thrown below.
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;

    // Made once per window and kept until closeEvent deletes it; a list shown again after closing
    // gets a new one.
    if (!BrowseDataModule && DataModuleClass)
        BrowseDataModule = DataModuleClass(this);
    Dataset* ds = BrowseSource->dataset();
    // Without a dataset on the source, one is looked up by name in the data module. If the source
    // already has one, the module's dataset of the same name takes its place, so the window works
    // on its own rows and cursor.
    if (!ds && !DatasetName.isEmpty() && BrowseDataModule) {
        ds = BrowseDataModule->findChild<Dataset*>(DatasetName);
    } else if (ds) {
        if (DatasetName.isEmpty())
            DatasetName = ds->objectName();
        if (BrowseDataModule)
            if (Dataset* own = BrowseDataModule->findChild<Dataset*>(DatasetName))
                ds = own;
    }
    if (!ds)
        throw RavloError(QStringLiteral(
            "Datasource.Dataset not assigned. Could not find datasetname specified."));
    BrowseSource->setDataset(ds);

    // The statement goes in before the parameters, because the parameters belong to the statement.
    if (!QueryText.isEmpty())
        SetQueryText(ds, QueryText);
    if (!ParamNames.isEmpty()) {
        // A list shown again with other values (an embedded list that follows
        // its owner's row) reads its rows again.
        bool changed = false;
        // Values are compared as text, and a name without a matching value counts as empty.
        for (int i = 0; i < ParamNames.size(); ++i)
            changed = changed || ds->param(ParamNames[i]).toString() != ParamValues.value(i);
        // Closed so that the open below reads with the new values. With unchanged values, an open
        // dataset stays open and is not read here.
        if (changed && ds->isActive())
            ds->close();
        SetParamValues(ds, ParamNames, ParamValues);
    }
    // Has to be noted before opening, since afterwards the dataset is active either way.
    m_rowsReadByInit = !ds->isActive();
    // A list embedded in a page not on show (another page of a worksheet)
    // may read its rows when its page is shown: a window opens reading what
    // it shows, and a list shown again reads afresh anyway.
    m_rowsWaiting = m_rowsReadByInit && ReadWhenShown && IsEmbedded() && !isVisible();
    // The rows are left to readRows, which showEvent calls when the page appears, or makeAction
    // when a command comes first.
    if (m_rowsWaiting)
        ds->openWithoutRows();
    else if (m_rowsReadByInit)
        ds->open();
    // Has to follow the opening, because the grid columns are built from the dataset's fields.
    LoadLayout();
    UpdateRecordCount();
    BrowseGrid->setTitleColor(Qt::black);
    // Follows UpdateRecordCount, so that the enabling done there does not overwrite what is set
    // here.
    ApplyUserRights();
}

// The Show methods differ in what they store before they reach ShowForm. What a method does not
// take as an argument keeps the value it had.
void TbaseRavloBrowse::ShowDataset(TDataModuleClass dataModuleClass, const QString& datasetName) {
    DataModuleClass = std::move(dataModuleClass);
    DatasetName = datasetName;
    ShowForm();
}

void TbaseRavloBrowse::ShowWithDialog(TRecordDialogClass dialogClass,
                                      TDataModuleClass dataModuleClass,
                                      const QString& datasetName) {
    DialogClass = std::move(dialogClass);
    ShowDataset(std::move(dataModuleClass), datasetName);
}

void TbaseRavloBrowse::ShowWithParams(TRecordDialogClass dialogClass,
                                      TDataModuleClass dataModuleClass, const QString& datasetName,
                                      const QStringList& paramNames,
                                      const QStringList& paramValues) {
    DialogClass = std::move(dialogClass);
    DataModuleClass = std::move(dataModuleClass);
    ShowDatasetWithParams(datasetName, paramNames, paramValues);
}

void TbaseRavloBrowse::ShowWithSql(TRecordDialogClass dialogClass, TDataModuleClass dataModuleClass,
                                   const QString& datasetName, const QString& queryText) {
    // Stored before the call, because ShowWithDialog runs InitBrowse before it returns, and that
    // is where the text is used.
    QueryText = queryText;
    ShowWithDialog(std::move(dialogClass), std::move(dataModuleClass), datasetName);
}

void TbaseRavloBrowse::ShowForMainWindow(TRecordDialogClass dialogClass,
                                         TDataModuleClass dataModuleClass,
                                         const QString& datasetName, QObject* notifyWindow) {
    // Being shared, the window given last receives the close messages of all the lists, not just
    // of this one.
    CloseNotifyWindow = notifyWindow;
    ShowWithDialog(std::move(dialogClass), std::move(dataModuleClass), datasetName);
}

void TbaseRavloBrowse::ShowDatasetWithParams(const QString& datasetName,
                                             const QStringList& paramNames,
                                             const QStringList& paramValues) {
    DatasetName = datasetName;
    ParamNames = paramNames;
    ParamValues = paramValues;
    ShowForm();
}

// ---- layout

void TbaseRavloBrowse::LoadLayout() {
    if (!BrowseIni)
        return;
    // Other windows write the same file, so it is read again before use.
    BrowseIni->reload();
    const TBrowseLayout l = TBrowseLayout::Read(*BrowseIni, IniSection);
    ColumnsAutosize = l.Autosize;
    BrowseGrid->setProportionalColumns(ColumnsAutosize);
    if (Dataset* ds = BrowseDataset()) {
        if (l.Columns.isEmpty()) {
            // Without stored columns the defaults are used, but only for a grid that has none of
            // its own; this method also runs on each activation of an embedded list, which must
            // not lose its current columns.
            if (!BrowseGrid->hasOwnColumns())
                BrowseGrid->setGridColumns(DefaultBrowseColumns(
                    *ds, HiddenFields, BrowseGrid->fontMetrics().horizontalAdvance(QChar('0'))));
        } else {
            ClearGridColumns();
            BrowseGrid->setGridColumns(StoredBrowseColumns(*ds, HiddenFields, l.Columns));
        }
    }
    for (TBrowseToolBar* bar : {EditToolbar, OptionToolbar}) {
        bar->setShowCaptions(l.ShowCaptions);
        bar->setList(l.List);
    }
    EditToolbar->move(l.EditPos);
    OptionToolbar->move(l.OptionPos);
    // Comes last because the size of the bars depends on the captions and their overlap on the
    // positions set just above.
    layoutButtonbar();
}

void TbaseRavloBrowse::SaveLayout() {
    if (!BrowseIni)
        return;
    TBrowseLayout l;
    Dataset* ds = BrowseDataset();
    // If the grid has no columns of its own, the list stays empty and Write leaves the stored
    // columns alone. Columns whose field is missing or invisible are not stored.
    if (ds && BrowseGrid->hasOwnColumns())
        for (const DbGridColumn& c : BrowseGrid->gridColumns()) {
            const Field* f = ds->findField(c.fieldName);
            if (f && f->isVisible())
                l.Columns.append({f->name(), BrowseGrid->GetColumnWidth(f->name())});
        }
    l.Autosize = BrowseGrid->ProportionalColumns();
    // Asking one bar is enough, since LoadLayout gives both bars the same settings.
    l.ShowCaptions = EditToolbar->ShowCaptions();
    l.List = EditToolbar->List();
    l.EditPos = EditToolbar->pos();
    l.OptionPos = OptionToolbar->pos();
    l.Write(*BrowseIni, IniSection);
}

void TbaseRavloBrowse::ClearGridColumns() {
    BrowseGrid->setGridColumns({});
}

// ---- sorting

void TbaseRavloBrowse::ParseSelectList() {
    // The leading colons choose the function from BrowseSql; the bare name would find this method.
    // Its result is ignored: a statement it cannot parse leaves SelectList as it was.
    if (auto* q = qobject_cast<Query*>(BrowseDataset()))
        ::ParseSelectList(q->sql(), SelectList);
}

QString TbaseRavloBrowse::OrderByItemFor(const QString& fieldName) {
    const Field* f = BrowseDataset() ? BrowseDataset()->findField(fieldName) : nullptr;
    bool isColumn = false;
    int position = 0;
    // A calculated field keeps both defaults, so unless a select-list item bears its name the
    // result is empty and the title click leaves the statement alone.
    if (f && !f->isCalculated()) {
        position = f->index() + 1;
        // A name is used only when it is a column of the query's tables.
        isColumn = !f->originColumn().isEmpty() &&
                   f->originColumn().compare(f->name(), Qt::CaseInsensitive) == 0;
    }
    return ::OrderByItemFor(SelectList, fieldName, isColumn, position);
}

bool TbaseRavloBrowse::IndexExists(MemTable* table, const QString& name) {
    // Asks the names that BrowseGridTitleButtonClick has collected; the table itself is only
    // checked for null.
    return table && m_memIndexes.contains(name);
}

// Sorts by the clicked column. A query gets a new ORDER BY clause and is opened again, while a
// memory table is sorted in place through its index fields.
void TbaseRavloBrowse::BrowseGridTitleButtonClick(const QString& fieldName) {
    Dataset* ds = BrowseDataset();
    if (!ds)
        return;
    auto* query = qobject_cast<Query*>(ds);
    // OrderByItemFor below searches SelectList, which must therefore match the present statement.
    if (query)
        ParseSelectList();
    // The direction alternates with every click, whichever column it hits.
    SortDirection = NextSortDirection(SortDirection);
    SortField = fieldName;
    if (const Field* f = ds->findField(SortField))
        setStatus(StatusBar, 1, QStringLiteral("Sorted on: ") + f->displayLabel());

    if (query) {
        const QString item = OrderByItemFor(SortField);
        if (!item.isEmpty()) {
            ControlsHold hold(ds);
            // The order matters: the parameter values are read while the old statement still has
            // them, the text is changed on a closed query, and the values are put back before it
            // opens again. The hold above keeps the grid from drawing the closed state in between.
            SaveParams(ds, SavedParamValues);
            ds->close();
            query->setSql(ReplaceOrderBy(query->sql(), item, SortDirection, &OrderByItem));
            RestoreParams(ds, SavedParamValues);
            ds->open();
        }
    } else if (auto* mem = qobject_cast<MemTable*>(ds)) {
        // The name tells the directions apart: NAME ascending is "NAME", descending "NAMEdesc".
        const QString index = SortField + (SortDirection == 2 ? QStringLiteral("desc") : QString());
        if (!IndexExists(mem, index))
            m_memIndexes.insert(index);
        mem->setIndexFieldNames(SortField, SortDirection == 2);
    }
    BrowseGrid->setSortMark(SortField, SortDirection);
    UpdateRecordCount();
}

void TbaseRavloBrowse::SaveParams(Dataset* dataSet, QStringList& values) {
    // Cleared first, so for a dataset that is not a Query the result is empty and RestoreParams
    // sets nothing.
    values.clear();
    if (auto* q = qobject_cast<Query*>(dataSet))
        for (const QString& name : q->paramNames()) values << q->param(name).toString();
}

void TbaseRavloBrowse::RestoreParams(Dataset* dataSet, const QStringList& values) {
    if (auto* q = qobject_cast<Query*>(dataSet)) {
        const QStringList names = q->paramNames();
        // Values go back by position, and the shorter of the two lists ends the loop.
        for (int i = 0; i < names.size() && i < values.size(); ++i)
            q->setParam(names[i], values[i]);
    }
}

void TbaseRavloBrowse::SetQueryText(Dataset* dataSet, const QString& text) {
    auto* q = qobject_cast<Query*>(dataSet);
    // Only a Query has a statement to replace; for any other dataset the text is ignored.
    if (!q)
        return;
    if (q->isActive())
        q->close();
    q->setSql(text);
}

void TbaseRavloBrowse::SetParamValues(Dataset* dataSet, const QStringList& names,
                                      const QStringList& values) {
    // A name without a matching value is set to the empty text.
    for (int i = 0; i < names.size(); ++i) dataSet->setParam(names[i], values.value(i));
}

// ---- state shown

void TbaseRavloBrowse::UpdateRangeValue() {
    Dataset* ds = BrowseDataset();
    // Without a sort field or a current row the last range value stays, in the member as well as
    // in the status bar.
    if (SortField.isEmpty() || !ds || !ds->isActive() || ds->isEmpty())
        return;
    if (const Field* f = ds->findField(SortField)) {
        // This is the displayed text, not the raw value, since acSelectRangeExecute compares it
        // with the displayed texts of the rows.
        RangeValue = f->text();
        setStatus(StatusBar, 2, QStringLiteral("Range Value: ") + RangeValue);
    }
}

QList<QAction*> TbaseRavloBrowse::rowActions() const {
    // The commands that need a row. Add, Print, Customize and Close are left out, so they remain
    // usable in an empty list.
    return {acDelete, acEdit,      acFilter,      acFirst,      acLast,
            acSearch, acSelectAll, acSelectRange, acUnselectAll};
}

// Brings the count, the row commands and the info panel into line with the dataset. It has to run
// after everything that changes the rows or the selection.
void TbaseRavloBrowse::UpdateRecordCount() {
    Dataset* ds = BrowseDataset();
    // A missing or closed dataset counts as having no rows, and the selection is then not asked
    // for.
    const int rows = ds && ds->isActive() ? ds->recordCount() : 0;
    setStatus(StatusBar, 0, RecordCountText(rows, rows > 0 ? BrowseGrid->selectedCount() : 0));
    // A list that reads when shown offers its commands until it has read:
    // a command reads first.
    for (QAction* a : rowActions()) a->setEnabled((rows > 0 || m_rowsWaiting) && a->isVisible());
    pInfo->setVisible(rows == 0 && !m_rowsWaiting);
    if (rows == 0) {
        // The panel names the Add button and F5 only where the list's bar
        // shows the button.
        static_cast<QLabel*>(pInfo)->setText(
            acAdd->isVisible() && acAdd->isEnabled() && EditToolbar->actions().contains(acAdd)
                ? QStringLiteral("Currently this view doesn't contain any data.\n"
                                 "to start entering data, you can:\n"
                                 "- click on the Add button on the button bar (green plus)\n"
                                 "- Press the F5 key")
                : QStringLiteral("Currently this view doesn't contain any data."));
        placeInfoPanel();
    }
}

// Makes copies that act through their originals, so the handling stays in one place. Text, state
// and shortcuts are taken once; a later change of an original does not reach its copy.
QList<QAction*> TbaseRavloBrowse::CopyActions(const QList<QAction*>& source, QObject* target) {
    QList<QAction*> copies;
    int n = 0;
    for (QAction* a : source) {
        auto* c = new QAction(a->icon(), a->text(), target);
        // The copies are numbered in source order: those of an owner named "brwDocuments" become
        // "brwDocuments_0", "brwDocuments_1" and so on.
        const QString owner = a->parent() ? a->parent()->objectName() : QString();
        c->setObjectName(owner + QChar('_') + QString::number(n++));
        c->setShortcuts(a->shortcuts());
        c->setShortcutContext(a->shortcutContext());
        c->setToolTip(a->toolTip());
        c->setStatusTip(a->statusTip());
        c->setCheckable(a->isCheckable());
        c->setChecked(a->isChecked());
        c->setEnabled(a->isEnabled());
        c->setVisible(a->isVisible());
        c->setSeparator(a->isSeparator());
        connect(c, &QAction::triggered, a, &QAction::trigger);
        copies << c;
    }
    return copies;
}

void TbaseRavloBrowse::showEvent(QShowEvent* event) {
    TbaseMdiChildForm::showEvent(event);
    // The delayed first read of an embedded list whose page now appears. It is wrapped because an
    // exception must not leave a Qt event handler.
    if (m_rowsWaiting)
        runOrReportError(this, [this] { ReadAnsweringConnectionLoss([this] { readRows(); }); });
}

// Commits pending work and then reads the rows again. The delayed first read calls readRows
// directly and so commits nothing.
void TbaseRavloBrowse::RefreshData() {
    // The program's database comes first; the dataset's own is used only when there is none.
    Database* db = AppDatabase;
    if (Dataset* ds = BrowseDataset(); !db && ds)
        db = ds->database();
    if (db && db->isOpen() && db->defaultTransaction().isActive())
        db->commitRetaining();
    readRows();
}

void TbaseRavloBrowse::readRows() {
    // Cleared at the start, so that UpdateRecordCount at the end judges by the rows actually read
    // instead of by the waiting state.
    m_rowsWaiting = false;
    Dataset* ds = BrowseDataset();
    if (!ds)
        return;
    // While this is above 0, the selection signals of the grid do not update the record count.
    ++m_refreshDepth;
    {
        ControlsHold hold(ds);
        const bool wasOpen = ds->isActive();
        const int recNo = wasOpen ? ds->recNo() : 0;
        // Lowers the depth again when the block is left, by an exception as well; otherwise the
        // count would stay silent for good.
        struct DepthBack {
            int& d;
            ~DepthBack() { --d; }
        } depthBack{m_refreshDepth};
        // An open list reads its rows again in place: a read that fails (the
        // connection lost) leaves the rows it showed, readable, instead of
        // an empty list until the next read.
        if (wasOpen) {
            ds->refresh();
        } else {
            ds->close();
            ds->open();
        }
        // Returns to the same row number, not to the same record. After row 12 in a list that now
        // has 9 rows, row 9 becomes current.
        if (recNo > 0 && ds->recordCount() > 0)
            ds->setRecNo(std::min(recNo, ds->recordCount()));
    }
    UpdateRecordCount();
}

QString TbaseRavloBrowse::GetFieldText(const QString& fieldName) {
    Dataset* ds = BrowseDataset();
    // Asked first because there is no current row to read in a closed or empty list.
    if (!ds || !ds->isActive() || ds->isEmpty())
        return {};
    return ds->fieldByName(fieldName)->asString();
}

// Builds the value list for an SQL "in" condition from the selected rows. Quoted values have their
// inner quotes doubled, so O'Neil and Abel give ('O''Neil','Abel').
QString TbaseRavloBrowse::GetSelectedInList(const QString& fieldName, bool quoted,
                                            bool freeSelection) {
    Dataset* ds = BrowseDataset();
    const QList<int> rows = BrowseGrid->selectedRowNumbers();
    // The result is then the empty text and not "()", so a caller can tell that nothing was
    // selected.
    if (!ds || rows.isEmpty())
        return {};
    const Field* f = ds->fieldByName(fieldName);
    QStringList parts;
    for (int row : rows) {
        QString v = ds->valueAt(row, f).toString();
        if (quoted)
            v = QChar('\'') + v.replace(QChar('\''), QStringLiteral("''")) + QChar('\'');
        parts << v;
    }
    // The selection is dropped only after its values have been read.
    if (freeSelection)
        BrowseGrid->unselectAll();
    return QChar('(') + parts.join(QChar(',')) + QChar(')');
}

// Appends the selected rows' values to list, without repeating one already there, but returns the
// number of selected rows. Rows with A, A and B add two entries to an empty list and return 3.
int TbaseRavloBrowse::GetSelectedValues(const QString& fieldName, QStringList& list,
                                        bool freeSelection) {
    Dataset* ds = BrowseDataset();
    const QList<int> rows = BrowseGrid->selectedRowNumbers();
    if (!ds)
        return 0;
    const Field* f = ds->fieldByName(fieldName);
    for (int row : rows) {
        const QString v = ds->valueAt(row, f).toString();
        if (!list.contains(v))
            list << v;
    }
    if (freeSelection)
        BrowseGrid->unselectAll();
    return int(rows.size());
}

void TbaseRavloBrowse::BrowseGridColumnMoved(int from, int to) {
    Dataset* ds = BrowseDataset();
    const QList<DbGridColumn> cols = BrowseGrid->gridColumns();
    if (!ds || from == to || to < 0 || to >= cols.size())
        return;
    // The grid may hide fields, so the field takes the place of the field it
    // now stands beside in the grid.
    Field* moved = ds->findField(cols[to].fieldName);
    // The columns are already in their new order, so the moved one is at place to. Moved to the
    // right, it is compared with its left neighbour, otherwise with its right one; both lie inside
    // the list.
    Field* beside = ds->findField(cols[from < to ? to - 1 : to + 1].fieldName);
    if (!moved || !beside)
        return;
    const int at = int(ds->fields().indexOf(moved));
    // With the fields A, H, B, C and H hidden, dragging A behind B gives the grid B, A, C. A is at
    // 0 and B at 2, so the call is moveField(0, 2), which counts the hidden H too. The corrections
    // below are for a field that already lay on the far side of its neighbour.
    int target = int(ds->fields().indexOf(beside));
    if (from < to && at > target)
        ++target;  // after its left neighbour
    else if (from > to && at < target)
        --target;  // before its right neighbour
    ds->moveField(at, target);
}

// ---- actions

void TbaseRavloBrowse::acSearchExecute() {
    Dataset* ds = BrowseDataset();
    if (!ds || ds->fieldCount() == 0)
        return;
    // In a list not sorted yet, the search starts with the dataset's first field.
    const QString field = SortField.isEmpty() ? ds->field(0)->name() : SortField;
    auto* dlg = new TdlgLocate(BrowseGrid, field, this);
    dlg->exec();
}

void TbaseRavloBrowse::acFilterExecute() {
    if (BrowseDataset()) {
        auto* dlg = new TdlgFilter(BrowseGrid, this);
        dlg->exec();
        // A filter can change the number of rows, and with it the commands that make sense.
        UpdateRecordCount();
    }
}

// Opens the record dialog on the current row, not on the selected ones, and then reads the list
// again so that saved changes appear.
void TbaseRavloBrowse::acEditExecute() {
    Dataset* ds = BrowseDataset();
    if (!ds)
        return;
    BrowseGrid->unselectAll();
    // Without a factory the plain base dialog is used; it has no title of its own and borrows the
    // list's.
    TbaseRavloDialog* dlg = DialogClass ? DialogClass(this) : new TbaseRavloDialog(this);
    EditDialog = dlg;
    if (!DialogClass)
        dlg->setWindowTitle(windowTitle());
    dlg->EditRecord(ds, TbaseRavloDialog::dmEdit, BrowseDataModule);
    RefreshData();
}

void TbaseRavloBrowse::acAddExecute() {
    Dataset* ds = BrowseDataset();
    if (!ds)
        return;
    BrowseGrid->unselectAll();
    if (DialogClass) {
        TbaseRavloDialog* dlg = DialogClass(this);
        EditDialog = dlg;
        dlg->EditRecord(ds, TbaseRavloDialog::dmAdd, BrowseDataModule);
    } else {
        // Without a dialog factory the new row is started on the list's own dataset and filled in
        // through the record view.
        ds->append();
        auto* dlg = new TdlgRecordView(ds, this);
        dlg->exec();
    }
    RefreshData();
}

void TbaseRavloBrowse::acDeleteExecute() {
    // Three ways lead on from here: a notice when nothing is selected, no action when the list
    // names no table or key fields, and the deletion only after the user has agreed.
    if (BrowseGrid->selectedCount() == 0)
        AskUser(QStringLiteral("Nothing selected to delete."), false);
    else if (!DeleteTable.isEmpty() && !KeyFields.isEmpty() &&
             AskUser(QStringLiteral("Delete the selected records?"), true))
        deleteSelectedRows();
    UpdateRecordCount();
}

void TbaseRavloBrowse::deleteSelectedRows() {
    Dataset* ds = BrowseDataset();
    if (!ds)
        return;
    Database* db = ds->database() ? ds->database() : AppDatabase;
    if (!db)
        return;
    // Names are checked against the database; every key value is bound, and
    // each selected row is deleted by its own key (never a cross product of
    // the selected values).
    const QString table = db->checkedTable(DeleteTable);
    // These two lists run in parallel: the checked column name and the dataset field of each key
    // part stand at the same index.
    QStringList columns;
    QList<const Field*> keyFields;
    for (const QString& k : KeyFields) {
        columns << db->checkedColumn(table, k);
        keyFields << ds->fieldByName(k);
    }
    // All keys are collected before the first row is deleted, so the loop below works on plain
    // values and no longer depends on the dataset or the selection.
    QList<QVariantList> keys;
    for (int row : BrowseGrid->selectedRowNumbers()) {
        QVariantList values;
        for (const Field* f : keyFields) values << ds->valueAt(row, f);
        keys << values;
    }

    // All deletions share one savepoint. If one of them throws, the commit, the removal of files
    // and the new read below are not reached.
    db->inSavepoint(QStringLiteral("BROWSE_DELETE"), [&] {
        for (const QVariantList& values : keys) {
            QStringList where;
            Params params;
            QVariantMap keyValues;
            for (int i = 0; i < columns.size(); ++i) {
                keyValues.insert(columns[i], values[i]);
                // In SQL a comparison with null is never true, so a null key part needs its own
                // condition. Columns A and B with the values 5 and null give "A = :K0 and B is
                // null".
                if (values[i].isNull()) {
                    where << columns[i] + QStringLiteral(" is null");
                } else {
                    const QString p = QStringLiteral("K%1").arg(i);
                    where << columns[i] + QStringLiteral(" = :") + p;
                    params.insert(p, values[i]);
                }
            }
            // Called for each row before its deletion and inside the savepoint, with the key
            // values by column name, so that an override can still act on data depending on the
            // row or stop everything by throwing.
            BeforeDeleteRow(*db, keyValues);
            db->execute(QStringLiteral("delete from ") + table + QStringLiteral(" where ") +
                            where.join(QStringLiteral(" and ")),
                        params);
        }
    });
    // Comes before the files are removed: a deleted file cannot be brought back by a rollback, so
    // the rows have to be gone for good first.
    db->commitRetaining();
    AfterDelete();

    if (table.compare(QStringLiteral("REVIEW"), Qt::CaseInsensitive) == 0) {
        QStringList done;
        for (const QVariantList& values : keys) {
            // The first key field names the files. Several deleted rows can share it, so each
            // value is handled once.
            const QString key = values.value(0).toString();
            if (done.contains(key))
                continue;
            done << key;
            DeleteKeyFiles(ProgramFolder::file(QStringLiteral("PDF")), key,
                           {QStringLiteral(".pdf"), QStringLiteral(".zip")});
        }
    }
    // The selection refers to the rows of the old read and is dropped before the list is opened
    // again.
    BrowseGrid->unselectAll();
    ds->close();
    ds->open();
}

// Selects the rows whose sort field shows the same text as the row last visited, which
// UpdateRangeValue has stored. Without a sort field or a range value there is nothing to compare.
void TbaseRavloBrowse::acSelectRangeExecute() {
    Dataset* ds = BrowseDataset();
    if (!ds || SortField.isEmpty() || RangeValue.isEmpty() || !ds->isActive())
        return;
    const Field* f = ds->findField(SortField);
    if (!f)
        return;
    {
        ControlsHold hold(ds);
        int row = 0;
        while (row < ds->recordCount() &&
               ds->textAt(row, f).compare(RangeValue, Qt::CaseInsensitive) != 0)
            ++row;
        // Goes on to the last row and takes every match, so equal texts that do not stand side by
        // side are selected too. Rows selected before stay selected.
        for (; row < ds->recordCount(); ++row)
            if (ds->textAt(row, f).toUpper() == RangeValue.toUpper())
                BrowseGrid->selectRowNumber(row);
    }
    UpdateRecordCount();
}

void TbaseRavloBrowse::acSelectAllExecute() {
    BrowseGrid->selectAll();
    UpdateRecordCount();
}

void TbaseRavloBrowse::acUnselectAllExecute() {
    BrowseGrid->unselectAll();
    UpdateRecordCount();
}

void TbaseRavloBrowse::acFirstExecute() {
    if (Dataset* ds = BrowseDataset(); ds && ds->isActive())
        ds->first();
}

void TbaseRavloBrowse::acLastExecute() {
    if (Dataset* ds = BrowseDataset(); ds && ds->isActive())
        ds->last();
}

// Opens the file-local drawing function to code outside, so that added commands get icons in the
// same style.
QIcon TbaseRavloBrowse::GlyphIcon(const QString& glyph, const QColor& colour) {
    return glyphIcon(glyph, colour);
}

QString TbaseRavloBrowse::BrowseReportFile() {
    // A fixed name in the program's folder: each printing replaces the page of the one before.
    return ProgramFolder::file(QStringLiteral("browsereport.htm"));
}

void TbaseRavloBrowse::acPrintExecute() {
    Dataset* ds = BrowseDataset();
    if (!ds)
        return;
    const QString file = BrowseReportFile();
    // The page holds all the dataset's rows, selected or not, with the grid's columns in their
    // present order. It has to be complete before the dialog opens it.
    WriteBrowseHtml(file, windowTitle(), *ds, BrowseGrid->gridColumns());
    auto* dlg = new TdlgHtmlPrint(this);
    dlg->ShowFile(file);
}

void TbaseRavloBrowse::acCustomizeGridColumnsExecute() {
    auto* dlg = new TdlgConfigureColumns(this);
    dlg->Execute(BrowseGrid, EditToolbar, OptionToolbar);
    // The dialog works on the grid and the bars directly, so the list's own copy of the setting is
    // fetched afterwards and the bars are laid out again.
    ColumnsAutosize = BrowseGrid->ProportionalColumns();
    layoutButtonbar();
}

void TbaseRavloBrowse::acHelpExecute() {
    AskUser(QStringLiteral("Help"), false);
}

void TbaseRavloBrowse::acCloseExecute() {
    // An embedded list belongs to its page and ignores the command.
    if (!IsEmbedded())
        close();
}

void TbaseRavloBrowse::BrowseGridDblClick() {
    // The double click came from the title area, where clicks sort, so it must not open a record.
    if (TitleAreaPressed)
        return;
    // A handler set here replaces editing altogether, for instance to pick a row.
    if (OnRowDblClick)
        OnRowDblClick();
    else if (acEdit->isEnabled())
        acEditExecute();
}

// ---- activation and closing

void TbaseRavloBrowse::FormActivate() {
    TbaseMdiChildForm::FormActivate();
    // A lost connection keeps the list as it was: the user is told once, and
    // a later activation reads again once the database answers.
    runOrReportError(this, [this] {
        ReadAnsweringConnectionLoss([this] {
            // Rows that InitBrowse has just read are not read a second time when the window first
            // becomes active.
            if (BrowseDataset() && !m_showingFreshRows)
                RefreshData();
            if (IsEmbedded())
                LoadLayout();
        });
    });
}

void TbaseRavloBrowse::postCloseMessage() {
    // Lists without a code send nothing, and neither does a list whose main window is already
    // gone.
    const int code = closeCode(objectName());
    if (code > 0 && CloseNotifyWindow)
        QCoreApplication::postEvent(CloseNotifyWindow,
                                    new ShellMessage(ShellMessage::AdminListClosed, code));
}

void TbaseRavloBrowse::closeEvent(QCloseEvent* event) {
    // The layout and the place on the screen go to disk together, once, and
    // not at all when they are as stored (read again first: other windows
    // write the same file).
    const QRect place = subWindow() ? subWindow()->geometry() : geometry();
    // The base class decides whether the window may close; if it refuses, the list has to stay
    // intact, so nothing is stored or taken apart before that.
    TbaseMdiChildForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (BrowseIni)
        StoreOnClosing(QStringLiteral("The list's layout"), [this, place] {
            // SaveLayout reads the grid's columns and the dataset's fields, so this has to run
            // before both are detached below.
            BrowseIni->writeTogether([this, place] {
                SaveLayout();
                // An embedded list has no place of its own on the screen, so only its layout is
                // kept.
                if (IsEmbedded())
                    return;
                BrowseIni->writeInteger(IniSection, QStringLiteral("Left"), place.left());
                BrowseIni->writeInteger(IniSection, QStringLiteral("Top"), place.top());
                BrowseIni->writeInteger(IniSection, QStringLiteral("Width"), place.width());
                BrowseIni->writeInteger(IniSection, QStringLiteral("Height"), place.height());
            });
        });
    // Grid and source let go of the dataset before its module is deleted, so that neither is left
    // pointing at destroyed fields.
    BrowseGrid->setDataSource(nullptr);
    BrowseSource->setDataset(nullptr);
    delete BrowseDataModule;
    // Null makes InitBrowse create a new module if this window is shown again, and the dataset is
    // then found by its stored name.
    BrowseDataModule = nullptr;
    // Sent last, and posted rather than called, so the main window hears of it once this close has
    // run to its end.
    postCloseMessage();
}
