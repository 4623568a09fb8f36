/*
 * Shows the violations of one review beside the federal, state and custom catalogues they are
 * picked from, and lets the user add, edit, convert and delete them. The page on show decides
 * which shared table the toolbar works on, and that choice, the group filter and the chosen state
 * are what the list methods share. Picking a catalogue row finds or stores a violation, opens the
 * editor on it, commits, and then rewrites the ticks and puts the lists back where they stood. The
 * tables belong to the data module, so an edit in progress is generally posted or cancelled before
 * a cursor moves or a filter changes. Saving posts the open edits, and validation runs only after
 * that.
 */
#include "review/partb/TfrmPartB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/forms/TfrmMsgBtns.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbMemo.h"
#include "review/RatingStore.h"
#include "review/ReviewHooks.h"
#include "review/partb/PartBRules.h"
#include "review/partb/PartBStore.h"
#include "review/partb/TfrmPartBDet.h"
#include "review/validation/TdmValidateReviews.h"
#include "review/window/ListWindowLayout.h"
#include "review/window/ReviewPages.h"

namespace {
// Section of Ravlo.ini with one entry per column of the selected grid: the field name and its
// width, in the order shown on screen.
const QString kSelectedGrid = QStringLiteral("SelectedGrid");

// Shows the stored acute/critical marks as the two letters investigators know.
class CriticalDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the painted text changes; the dataset keeps the stored mark, so sorting and saving
    // still work on the stored value.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        return partb::CriticalShown(QStyledItemDelegate::displayText(value, locale));
    }
};

// The tick shows that the review holds the violation; it is no control:
// violations are added by a double-click or Enter (the lists' hint says so).
DbGridColumn tagColumn() {
    DbGridColumn c{QStringLiteral("TAG"), QStringLiteral(" "), 24};
    c.checkBox = true;
    c.readOnly = true;
    return c;
}

const QString kListHint = QStringLiteral(
    "To add a violation to this review, double-click it or press Enter. A tick marks the "
    "violations the review already holds.");

// The three catalogues share one layout and differ only in the third column: CRITICAL for federal,
// FEDEQUIV for state, FEDSTATE for custom.
QList<DbGridColumn> listColumns(const QString& third, const QString& thirdTitle) {
    return {tagColumn(),
            {QStringLiteral("SECTION1"), QStringLiteral("Section 1"), 100},
            {third, thirdTitle, 70},
            {QStringLiteral("SHORTDSCPT"), QStringLiteral("Brief Description"), 420},
            {QStringLiteral("SECTION2"), QStringLiteral("Section 2"), 100}};
}

// These are the default order and widths; loadSelectedLayout starts from this list, so a column
// added here also appears for users with a stored layout.
QList<DbGridColumn> selectedColumns() {
    // "~" of the stored titles breaks the title line.
    const std::pair<const char*, const char*> cols[] = {
        {"SECTION1_F", "Primary Federal~Section #"},
        {"SECTION1_S", "Primary State~Section #"},
        {"CRITICAL", "Crit/~Acute"},
        {"DESCRIPTN", "Description"},
        {"VIOLDSCV", "Viol ~Dscv"},
        {"VIOLCHKD", "Viol~Chkd"},
        {"DRVHINVIOL", "Dr/Veh ~in Viol"},
        {"DRVHCHKD", "Dr/Veh~Chkd"},
        {"EXAMPLE", "Example"},
        {"SECTION2_F", "Secondary Fed.~Section #"},
        {"SECTION2_S", "Secondary State~Section #"}};
    QList<DbGridColumn> out;
    for (const auto& c : cols) {
        const bool wide = qstrcmp(c.first, "DESCRIPTN") == 0 || qstrcmp(c.first, "EXAMPLE") == 0;
        // For example "Crit/~Acute" becomes a title of two lines, and only DESCRIPTN and EXAMPLE
        // get 260 pixels, the others 110.
        out.append({QLatin1String(c.first), QString::fromLatin1(c.second).replace(u'~', u'\n'),
                    wide ? 260 : 110});
    }
    return out;
}

// A closed or empty dataset gives an empty string, so callers can test the result instead of the
// dataset's state. The pointer itself must not be null.
QString keyOf(Dataset* ds, const char* field) {
    return ds->isActive() && !ds->isEmpty() ? ds->fieldByName(QLatin1String(field))->asString()
                                            : QString();
}

// A null field gives no date at all, which lets the in-force test tell a missing date from a real
// one.
std::optional<QDate> dateOf(Dataset& ds, const char* field) {
    Field* f = ds.fieldByName(QLatin1String(field));
    if (f->isNull())
        return std::nullopt;
    return f->asDateTime().date();
}
}  // namespace

// The controls are filled before any signal is connected, so filling them runs no handler; that is
// why SetPageTools is called directly for the first page.
TfrmPartB::TfrmPartB(QWidget* owner) : TbasePartForm(owner, false, true) {
    setObjectName(QStringLiteral("frmPartB"));
    setWindowTitle(QStringLiteral("Part B"));
    setProperty("HelpContext", 184);
    TdmRavloFrm& dm = *dmRavloFrm;

    // The handlers below reach the editor and the message boxes through these four callables, not
    // by direct calls, so each must be set before a handler can run.
    EditViolation = [](QWidget* o, bool isNew) { return TfrmPartBDet::EditViolation(o, isNew); };
    ButtonsDialog = [this](const QString& text, const QString& caption, const QStringList& b) {
        return ShowButtonsDialog(this, text, caption, 3, MsgIcon::Question, b);
    };
    Confirm = [this](const QString& text) { return ConfirmOkCancel(this, text); };
    Inform = [this](const QString& text) {
        QMessageBox::information(this, QStringLiteral("Information"), text);
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    ListToolBar tools(this, outer);
    QHBoxLayout* bar = tools.row();
    btnSearch = tools.tool("btnSearch", QStringLiteral("Search"), QStringLiteral("Search"));
    cbGroupsFilter = new QComboBox(this);
    cbGroupsFilter->setObjectName(QStringLiteral("cbGroupsFilter"));
    cbGroupsFilter->setMinimumWidth(170);
    bar->addWidget(cbGroupsFilter);
    lblState = new QLabel(QStringLiteral("State:"), this);
    lblState->setObjectName(QStringLiteral("lblState"));
    bar->addWidget(lblState);
    cbList = new QComboBox(this);
    cbList->setObjectName(QStringLiteral("cbList"));
    bar->addWidget(cbList);
    btnAdd = tools.button("btnAdd", QStringLiteral("Add Violation"));
    btnDelete = tools.button("btnDelete", QStringLiteral("Delete Violation"));
    btnTop = tools.tool("btnTop", QStringLiteral("|<"), QStringLiteral("Go First"));
    btnBottom = tools.tool("btnBottom", QStringLiteral(">|"), QStringLiteral("Go Last"));
    bbFedSt = tools.button("bbFedSt", QStringLiteral("Convert Violation's Type"));
    bbFedSt->setToolTip(QStringLiteral("Convert Federal to State or State to Federal"));
    bbFedSt->setEnabled(false);
    cbNoViolation = new QCheckBox(QStringLiteral("No violation discovered"), this);
    cbNoViolation->setObjectName(QStringLiteral("cbNoViolation"));
    bar->addWidget(cbNoViolation);
    bar->addStretch();

    pgcPartB = BuildReviewPages(this, outer, "pgcPartB",
                                {{&tsFederal, "tsFederal", "Federal", 101},
                                 {&tsState, "tsState", "State", 255},
                                 {&tsCustom, "tsCustom", "Custom", 63},
                                 {&tsSelected, "tsSelected", "Selected", 239}});
    buildPage(tsFederal, dbGridF, &DBMemo1, "dbGridF", "DBMemo1", dm.dsViolUS);
    buildPage(tsState, dbGridS, &DBMemo2, "dbGridS", "DBMemo2", dm.dsViolSt);
    buildPage(tsCustom, dbGridC, &DBMemo4, "dbGridC", "DBMemo4", dm.dsViolCm);
    buildPage(tsSelected, wwDBGrid1, nullptr, "wwDBGrid1", nullptr, dm.dsViolData);
    dbGridF->setColumns(listColumns(QStringLiteral("CRITICAL"), QStringLiteral(" ")));
    dbGridS->setColumns(listColumns(QStringLiteral("FEDEQUIV"), QStringLiteral("Federal Equiv.")));
    dbGridC->setColumns(listColumns(QStringLiteral("FEDSTATE"), QStringLiteral("Fed/St")));
    wwDBGrid1->setColumns(selectedColumns());
    // The brief description takes the room the catalogue grids have left.
    for (DbGrid* g : {dbGridF, dbGridS, dbGridC}) g->setFillField(QStringLiteral("SHORTDSCPT"));
    // The product is taken before the division, so the factor is really two and a half: a default
    // height of 30 gives 150 / 2 = 75. Written as 5 / 2 first, integer division would give only
    // 60.
    wwDBGrid1->verticalHeader()->setDefaultSectionSize(
        wwDBGrid1->verticalHeader()->defaultSectionSize() * 5 / 2);
    wwDBGrid1->horizontalHeader()->setMinimumHeight(36);
    // Must follow setColumns: without a stored layout the call returns early and the default
    // columns stay in place.
    loadSelectedLayout();

    // Creation: the group filter, the states and the first page.
    cbGroupsFilter->addItem(partb::kAllViolations);
    // "All Violations" has to stay at index 0, because group() and cbListChange read index 0 as no
    // group chosen.
    cbGroupsFilter->addItems(partb::GroupFilterTitles(*AppDatabase));
    FillStateList();
    pgcPartB->setCurrentWidget(tsFederal);
    SetPageTools();

    // Wraps a handler for connect. The work is copied into the returned lambda, which takes no
    // arguments, so Qt drops whatever the signal carries, such as a page index.
    const auto run = [this](auto work) { return [this, work] { runOrShowError(this, work); }; };
    connect(pgcPartB, &QTabWidget::currentChanged, this, run([this] { pgcPartBChange(); }));
    for (DbGrid* g : {dbGridF, dbGridS, dbGridC}) {
        connect(g, &DbGrid::rowDoubleClicked, this,
                [this, g] { runOrShowError(this, [this, g] { dbGridFDblClick(g); }); });
        g->setToolTip(kListHint);
        g->setStatusTip(kListHint);
        // Enter in a catalogue list adds (or opens) the violation, as a
        // double-click does.
        ControlEvents::on(this, g).key(
            [](const QKeyEvent& key) {
                return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
                       key.modifiers() == Qt::NoModifier;
            },
            [this, g] { runOrShowError(this, [this, g] { dbGridFDblClick(g); }); });
    }
    connect(wwDBGrid1, &DbGrid::rowDoubleClicked, this, run([this] { dbGridSelDblClick(); }));
    // A worksheet that wrote this review's violations while the window shows
    // them: the lists tick them at once, not at the next change of page.
    connect(ReviewHooks::notifier(), &ReviewHooks::Notifier::violationsSynchronised, this,
            [this, run](const QString& revKey) {
                // Changes to other reviews are ignored, and so is a notice that arrives before
                // FormShow has finished. The trailing parentheses call the wrapped work at once.
                if (m_loaded && revKey == CurrentRevKey)
                    run([this] { violationsChangedElsewhere(); })();
            });
    for (DbGrid* g : {dbGridF, dbGridS, dbGridC, wwDBGrid1}) {
        g->horizontalHeader()->setSectionsClickable(true);
        connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, g](int column) {
            runOrShowError(this, [this, g, column] { dbGridFTitleButtonClick(g, column); });
        });
    }
    connect(btnSearch, &QToolButton::clicked, this, run([this] { btnSearchClick(); }));
    connect(btnTop, &QToolButton::clicked, this, run([this] { btnTopClick(); }));
    connect(btnBottom, &QToolButton::clicked, this, run([this] { btnBottomClick(); }));
    connect(cbGroupsFilter, &QComboBox::currentIndexChanged, this,
            run([this] { cbGroupsFilterChange(); }));
    connect(cbList, &QComboBox::currentIndexChanged, this, run([this] { cbListChange(); }));
    connect(btnAdd, &QPushButton::clicked, this, run([this] { btnAddClick(); }));
    connect(btnDelete, &QPushButton::clicked, this, run([this] { btnDeleteClick(); }));
    connect(bbFedSt, &QPushButton::clicked, this, run([this] { bbFedStClick(); }));
    connect(cbNoViolation, &QCheckBox::clicked, this, run([this] { cbNoViolationClick(); }));
}

// Child widgets are deleted by the base class after this body, so the grid and its header can
// still be read here.
TfrmPartB::~TfrmPartB() {
    ControlEvents::stopAll(this);
    // A settings file that cannot be written costs only the layout.
    StoreOnClosing(QStringLiteral("The layout of Part B"), [this] { saveSelectedLayout(); });
}

void TfrmPartB::buildPage(QWidget* page, DbGrid*& grid, DbMemo** memo, const char* gridName,
                          const char* memoName, DataSource* source) {
    grid = BuildListPage(page, gridName, source, memo, memoName, QStringLiteral("DESCRIPTN"));
}

// Moves to a violation named by one composite key string; any other key field list is ignored. The
// first value is split into three parts, and at(2) is read unchecked, so the split must give
// either nothing or at least three values.
void TfrmPartB::LocateRecord(const QStringList& keyFields, const QVariantList& keyValues) {
    if (keyFields.value(0) != partb::kViolationKeyFields || keyValues.isEmpty())
        return;
    const QStringList values = partb::ViolationKeyValues(keyValues.first().toString());
    if (values.isEmpty())
        return;
    Table& data = viol();
    if (!data.isActive())  // opened when the window is first shown
        return;
    if (data.isEditing())
        data.post();
    data.locate(partb::kViolationKeyFields, {values.at(0), values.at(1), values.at(2)});
}

// The table is shared through the data module: moving its cursor or changing its filter here
// reaches every other user of it.
Table& TfrmPartB::viol() const {
    return *dmRavloFrm->tblViolData;
}

Table& TfrmPartB::review() const {
    return *dmRavloFrm->tblReview;
}

// Empty means no restriction. The test covers both index 0, "All Violations", and -1, a box with
// nothing selected.
QString TfrmPartB::group() const {
    return cbGroupsFilter->currentIndex() <= 0 ? QString() : cbGroupsFilter->currentText();
}

// Rebuilds the columns from the stored order. Stored names are matched without regard to case,
// unknown names are skipped, and columns that were not stored follow in default order. If only
// EXAMPLE and CRITICAL are stored, those two come first and the other nine after them.
void TfrmPartB::loadSelectedLayout() {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    const auto stored = ini.values(kSelectedGrid);
    if (stored.isEmpty())
        return;
    QList<DbGridColumn> columns = selectedColumns();
    QList<DbGridColumn> ordered;
    for (const auto& [field, width] : stored) {
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].fieldName.compare(field, Qt::CaseInsensitive) != 0)
                continue;
            // Taking the column out means a name stored twice is used only once. It also shortens
            // the list under the loop, so the break below must follow.
            DbGridColumn c = columns.takeAt(i);
            // Text that is no number converts to 0, and then the default width stays.
            if (width.toInt() > 0)
                c.width = width.toInt();
            ordered.append(c);
            break;
        }
    }
    wwDBGrid1->setColumns(ordered + columns);
}

// Walks the header by screen position, so columns the user dragged are written in the order seen.
// If DESCRIPTN was dragged to the front, visual 0 maps to logical 3 and DESCRIPTN is written
// first.
void TfrmPartB::saveSelectedLayout() {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    // The old entries go first; otherwise rewritten keys could keep their former places and the
    // new order would be lost.
    ini.eraseSection(kSelectedGrid);
    const QList<DbGridColumn> columns = wwDBGrid1->columns();
    QHeaderView* header = wwDBGrid1->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= columns.size())
            continue;
        ini.writeInteger(kSelectedGrid, columns[logical].fieldName,
                         wwDBGrid1->columnWidth(logical));
    }
}

void TfrmPartB::showEvent(QShowEvent* event) {
    TbasePartForm::showEvent(event);
    runOrShowError(this, [this] { FormShow(); });
}

// Runs each time the window is shown, but the fresh read, the default of NOVIOLATION and the tags
// are done on the first showing only. After a failure m_loaded stays false, so clicks on the
// no-violation box and notices from worksheets are ignored.
void TfrmPartB::FormShow() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_loaded = false;
    TdmRavloFrm& dm = *dmRavloFrm;
    try {
        // The shared table may still hold this review's rows from an earlier
        // opening, which another user may have changed since: a new window
        // reads them afresh (only the review's rows, as the table is filtered
        // before it opens).
        if (m_firstShow && viol().isActive()) {
            // Closing would drop an edit still in progress, so it is stored first.
            if (viol().isEditing())
                viol().post();
            viol().close();
        }
        SetReviewFilter(*AppDatabase, CurrentRevKey,
                        {dm.tblReview, dm.tblViolData, dm.tblViolUS, dm.tblViolST, dm.tblViolCm},
                        true);
        UpdateNoViolationBox();
        if (m_firstShow) {
            m_firstShow = false;
            // A review that never had the flag set gets a definite "F". The change is committed by
            // a later commitRetaining, such as the one in ApplyListFilter.
            if (review().isActive() && !review().isEmpty() &&
                review().fieldByName(QStringLiteral("NOVIOLATION"))->isNull()) {
                review().edit();
                review().setValue(QStringLiteral("NOVIOLATION"), QStringLiteral("F"));
                SafePost(review());
            }
            cbGroupsFilter->setCurrentIndex(0);
            // The tables are reloaded while the tags are rewritten, so the grids are held still
            // meanwhile. Each disable needs its enable, also when the refresh throws, or the grids
            // would stay frozen.
            const QList<Dataset*> quiet{dm.tblViolData, dm.tblViolUS, dm.tblViolST, dm.tblViolCm};
            for (Dataset* ds : quiet) ds->disableControls();
            try {
                RefreshListTags();
            } catch (...) {
                for (Dataset* ds : quiet) ds->enableControls();
                throw;
            }
            for (Dataset* ds : quiet) ds->enableControls();
            TrySetFocus(dbGridF);
        }
        ApplyListFilter(dm.tblViolUS);
        // The catalogue of the page on show keeps its filter too.
        if (m_currentList == dm.tblViolST || m_currentList == dm.tblViolCm)
            ApplyListFilter(m_currentList);
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    // Reached only when everything above succeeded.
    m_loaded = true;
}

// Keeps the flag and the rows from contradicting each other. With no violations the box is shown
// and reflects NOVIOLATION; once there is a row the box is hidden, and a stored "T" is set back to
// "F" and committed.
void TfrmPartB::UpdateNoViolationBox() {
    const bool none = viol().isActive() && viol().isEmpty();
    const bool reviewOpen = review().isActive() && !review().isEmpty();
    const bool flagged =
        reviewOpen && review().fieldByName(QStringLiteral("NOVIOLATION"))->asString() == u"T";
    QSignalBlocker block(cbNoViolation);
    cbNoViolation->setVisible(none);
    if (none) {
        cbNoViolation->setChecked(flagged);
        return;
    }
    cbNoViolation->setChecked(false);
    if (flagged) {
        review().edit();
        review().setValue(QStringLiteral("NOVIOLATION"), QStringLiteral("F"));
        SafePost(review());
        AppDatabase->commitRetaining();
    }
}

// The tags are written straight to the database, so the three lists are taken through filter off
// and on to read them again. The rows they stood on are not restored here: callers who need them
// take placesOfLists before and use refreshListsAt.
void TfrmPartB::RefreshListTags() {
    TdmRavloFrm& dm = *dmRavloFrm;
    partb::RefreshListTags(*AppDatabase, CurrentRevKey);
    const QList<Dataset*> lists{dm.tblViolUS, dm.tblViolST, dm.tblViolCm};
    SetReviewFilter(*AppDatabase, CurrentRevKey, lists, false);
    SetReviewFilter(*AppDatabase, CurrentRevKey, lists, true);
}

void TfrmPartB::FillStateList() {
    const QStringList states = partb::ListStates(*AppDatabase);
    // Without the block, clear() would run cbListChange once it is connected and empty m_state,
    // which the last line needs to reselect the state.
    QSignalBlocker block(cbList);
    cbList->clear();
    if (states.isEmpty()) {
        cbList->setVisible(false);
        lblState->setVisible(false);
        return;
    }
    cbList->addItem(QString());
    cbList->addItems(states);
    // findText gives -1 when the state is not in the list; the blank entry at 0 is then selected.
    cbList->setCurrentIndex(qMax(0, cbList->findText(m_state)));
}

// Sets m_currentList, the table that search, delete, first, last and the group filter act on, so
// it must run after each change of page.
void TfrmPartB::SetPageTools() {
    TdmRavloFrm& dm = *dmRavloFrm;
    QWidget* p = pgcPartB->currentWidget();
    const bool selected = p == tsSelected;
    btnDelete->setEnabled(p == tsCustom || selected);
    // The group filter belongs to the catalogues: ApplyListFilter builds no group test for the
    // review's own violations.
    cbGroupsFilter->setEnabled(!selected);
    if (p == tsFederal)
        m_currentList = dm.tblViolUS;
    else if (p == tsState)
        m_currentList = dm.tblViolST;
    else if (p == tsCustom)
        m_currentList = dm.tblViolCm;
    else
        m_currentList = dm.tblViolData;
    // The group may have been changed while another page was on show, so the filter is built again
    // here. This also moves the list to its first row.
    if ((p == tsFederal || p == tsState) && m_currentList->isActive())
        ApplyListFilter(m_currentList);
    bbFedSt->setEnabled(selected);
}

// Builds the filter of one catalogue from the current choices: federal rows must be in force today
// and in the group, state rows must match the state and the group, custom rows only the group. For
// the violations table no new test is set and its filter is just switched back on. The list always
// ends on its first row, so callers who need the old row must locate it afterwards.
void TfrmPartB::ApplyListFilter(Dataset* list) {
    if (!list || !list->isActive())
        return;
    TdmRavloFrm& dm = *dmRavloFrm;
    // Changing the filter can hide the row being edited, so the edit is stored and committed
    // first.
    if (list->isEditing())
        list->post();
    AppDatabase->commitRetaining();
    list->setFiltered(false);
    const QString chosen = group();
    // The predicates run long after this method has returned, so they hold copies of the group,
    // state and date, not references. A new choice takes effect only when the filter is applied
    // again.
    const auto inGroup = [chosen](Dataset& ds) {
        return partb::InGroup(chosen, ds.fieldByName(QStringLiteral("GROUP1"))->asString(),
                              ds.fieldByName(QStringLiteral("GROUP2"))->asString());
    };
    if (list == dm.tblViolUS) {
        const QDate today = QDate::currentDate();
        list->setFilter([today, inGroup](Dataset& ds) {
            return partb::FederalInForce(dateOf(ds, "EFFECTIVE_DATE"), dateOf(ds, "RESCIND_DATE"),
                                         today) &&
                   inGroup(ds);
        });
    } else if (list == dm.tblViolST) {
        const QString state = partb::StateShown(m_state);
        list->setFilter([state, inGroup](Dataset& ds) {
            return ds.fieldByName(QStringLiteral("STATE"))->asString() == state && inGroup(ds);
        });
    } else if (list == dm.tblViolCm) {
        // With no group chosen an empty predicate is set, so no row is tested at all.
        list->setFilter(chosen.isEmpty() ? Dataset::FilterPredicate() : inGroup);
    }
    list->setFiltered(true);
    list->first();
}

void TfrmPartB::cbGroupsFilterChange() {
    ApplyListFilter(m_currentList);
}

// The state list gets a filter on the state alone even while another page is on show; the group
// test is added again when its page is opened.
void TfrmPartB::cbListChange() {
    m_state = cbList->currentText();
    Table* st = dmRavloFrm->tblViolST;
    if (st->isActive()) {
        const QString state = partb::StateShown(m_state);
        st->setFilter([state](Dataset& ds) {
            return ds.fieldByName(QStringLiteral("STATE"))->asString() == state;
        });
        st->setFiltered(true);
        st->first();
    }
    if (m_currentList == st) {
        // Setting index 0 fires cbGroupsFilterChange, which applies the filter. If the index is
        // already 0, Qt sends no signal, so the filter has to be applied directly.
        if (cbGroupsFilter->currentIndex() == 0)
            ApplyListFilter(st);
        else
            cbGroupsFilter->setCurrentIndex(0);
    }
}

// The marks are rewritten in the database by the rating store, not through the open table. A
// pending edit is therefore posted before, and the table is refreshed after, so that the grid
// shows the new marks.
void TfrmPartB::markCritical() {
    if (viol().isEditing())
        viol().post();
    if (!review().isActive() || review().isEmpty())
        return;
    RatingStore(*AppDatabase, rating::RatingSettings::load(), {})
        .RefreshCriticalMarks(CurrentRevKey);
    viol().refresh();
}

// Tags and critical marks are brought up to date before the Selected page becomes the current
// list; the catalogue pages need only the tools.
void TfrmPartB::pgcPartBChange() {
    if (pgcPartB->currentWidget() == tsSelected) {
        RefreshListTags();
        markCritical();
    }
    SetPageTools();
    if (pgcPartB->currentWidget() == tsSelected)
        TrySetFocus(wwDBGrid1);
}

// Puts the matching catalogue on the violation's own row. Federal rows are found by VKEY, but
// state and custom rows by VKEY2, where the violation keeps their catalogue key. A source with no
// catalogue, such as the "XX" of typed-in violations, moves nothing.
void TfrmPartB::positionListOf(const QString& source) {
    TdmRavloFrm& dm = *dmRavloFrm;
    const QString vkey = viol().fieldByName(QStringLiteral("VKEY"))->asString();
    const QString vkey2 = viol().fieldByName(QStringLiteral("VKEY2"))->asString();
    if (source == QLatin1String("US") && dm.tblViolUS->isActive())
        dm.tblViolUS->locate(QStringLiteral("VKEY"), vkey);
    else if (source == QLatin1String("ST") && dm.tblViolST->isActive())
        dm.tblViolST->locate(QStringLiteral("VKEY"), vkey2);
    else if (source == QLatin1String("CM") && dm.tblViolCm->isActive())
        dm.tblViolCm->locate(QStringLiteral("VKEY"), vkey2);
}

// Opens the editor on the violation that matches the catalogue row, creating it first when the
// review lacks it. A new row is posted and committed before the editor opens, so a cancelled
// editor needs removeViolation and not just a cancel.
void TfrmPartB::dbGridFDblClick(DbGrid* grid) {
    Dataset* list = grid->dataSource() ? grid->dataSource()->dataset() : nullptr;
    if (!list || !list->isActive() || list->isEmpty() || keyOf(list, "VKEY").isEmpty())
        return;
    // Taken before anything else, because refreshing the tags and the filter loses the rows the
    // lists stand on.
    const ListPlaces places = placesOfLists();

    const partb::ViolationList kind = grid == dbGridF   ? partb::ViolationList::Federal
                                      : grid == dbGridS ? partb::ViolationList::State
                                                        : partb::ViolationList::Custom;
    partb::ListRow row;
    // The catalogues do not have to share all these columns; a missing one gives an empty string
    // instead of an error.
    const auto col = [list](const char* name) {
        Field* f = list->findField(QLatin1String(name));
        return f ? f->asString() : QString();
    };
    row.vkey = col("VKEY");
    row.fedState = col("FEDSTATE");
    row.fedEqKey = col("FEDEQKEY");
    row.fedEquiv = col("FEDEQUIV");
    row.section1 = col("SECTION1");
    row.section2 = col("SECTION2");
    row.description = col("DESCRIPTN");
    const partb::NewViolation v = partb::ViolationFromList(kind, row);

    Table& data = viol();
    if (data.isEditing())
        data.post();
    // These three fields together identify a violation within the review, so choosing the same
    // catalogue row twice opens the stored violation and adds no second one.
    const QString keys = QStringLiteral("VKEY;SOURCE;FEDSTATE");
    const QVariantList values{v.vkey, v.source, v.fedState};
    bool isNew = false;
    if (data.locate(keys, values)) {
        data.edit();
    } else {
        isNew = true;
        // Empty texts are stored as NULL, so a later isNull test sees them as missing.
        const auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        data.append();
        data.setValue(QStringLiteral("REVKEY"), CurrentRevKey);
        data.setValue(QStringLiteral("VKEY"), v.vkey);
        data.setValue(QStringLiteral("SOURCE"), v.source);
        data.setValue(QStringLiteral("FEDSTATE"), v.fedState);
        data.setValue(QStringLiteral("VKEY2"), v.vkey2);
        data.setValue(QStringLiteral("DESCRIPTN"), orNull(v.description));
        data.setValue(QStringLiteral("SECTION1_F"), orNull(v.section1F));
        data.setValue(QStringLiteral("SECTION2_F"), orNull(v.section2F));
        data.setValue(QStringLiteral("SECTION1_S"), orNull(v.section1S));
        data.setValue(QStringLiteral("SECTION2_S"), orNull(v.section2S));
        // The mark comes from the federal row with the violation's VKEY, also for state and custom
        // violations; without such a row it stays NULL.
        data.setValue(QStringLiteral("CRITICAL"),
                      orNull(partb::FederalCritical(*AppDatabase, v.vkey)));
        SafePost(data);
        AppDatabase->commitRetaining();
        // The cursor need not be on the new row after the post and commit, and the bookmark below
        // must mark exactly that row.
        data.locate(keys, values, Dataset::CaseInsensitive);
        list->locate(QStringLiteral("VKEY"), row.vkey, Dataset::CaseInsensitive);
    }
    // The editor may move the cursor, so the row is remembered before it opens.
    const Bookmark mark = data.bookmark();
    if (EditViolation(this, isNew) == mrCancel)
        removeViolation(mark);
    AppDatabase->commitRetaining();
    data.last();
    refreshListsAt(places);
}

// A closed or empty list gives empty keys, which refreshListsAt skips. The state list is
// remembered by VKEY and STATE together.
TfrmPartB::ListPlaces TfrmPartB::placesOfLists() const {
    TdmRavloFrm& dm = *dmRavloFrm;
    return {keyOf(dm.tblViolUS, "VKEY"), keyOf(dm.tblViolST, "VKEY"), keyOf(dm.tblViolST, "STATE"),
            keyOf(dm.tblViolCm, "VKEY")};
}

// The order matters: reloading the tags moves the cursors and ApplyListFilter ends on the first
// row, so the old places can be located only after both.
void TfrmPartB::refreshListsAt(const ListPlaces& places) {
    TdmRavloFrm& dm = *dmRavloFrm;
    RefreshListTags();
    UpdateNoViolationBox();
    ApplyListFilter(m_currentList);
    // Where the three lists stood, found again by key after the tags are rewritten.
    if (!places.us.isEmpty())
        dm.tblViolUS->locate(QStringLiteral("VKEY"), places.us);
    if (!places.st.isEmpty())
        dm.tblViolST->locate(QStringLiteral("VKEY;STATE"), {places.st, places.stState});
    if (!places.cm.isEmpty())
        dm.tblViolCm->locate(QStringLiteral("VKEY"), places.cm);
}

void TfrmPartB::violationsChangedElsewhere() {
    // The argument is evaluated before the call, so the places are read while the lists still
    // stand on them.
    refreshListsAt(placesOfLists());
}

void TfrmPartB::removeViolation(Bookmark mark) {
    // The editor ended with Cancel: the row it worked on goes, whatever the
    // editor had already stored of it.
    Table& data = viol();
    if (data.isEditing())
        data.cancel();
    // If the row is already gone the bookmark is not valid; without this test, remove() would take
    // whatever row happened to be current.
    if (data.isBookmarkValid(mark)) {
        data.gotoBookmark(mark);
        data.remove();
    }
    AppDatabase->commitRetaining();
}

// The catalogue is moved to the same violation before the editor opens, and the row is bookmarked
// because the editor may leave the cursor elsewhere.
void TfrmPartB::dbGridSelDblClick() {
    Table& data = viol();
    if (!data.isActive() || data.isEmpty())
        return;
    positionListOf(data.fieldByName(QStringLiteral("SOURCE"))->asString());
    const Bookmark mark = data.bookmark();
    if (EditViolation(this, false) == mrCancel)
        removeViolation(mark);
    UpdateNoViolationBox();
}

// Adds a violation that is on no catalogue. Unlike a row chosen from a list, it is handed to the
// editor still unposted, so a cancel has two cases to undo.
void TfrmPartB::btnAddClick() {
    Table& data = viol();
    const int choice = ButtonsDialog(
        QStringLiteral("Creating a new violation that is not on a standard list.  Select State or "
                       "Federal."),
        QStringLiteral("Select State or Federal"),
        {QStringLiteral("Cancel"), QStringLiteral("State"), QStringLiteral("Federal")});
    // The answer is the button's place in the list above: 0 is Cancel, 1 is State and 2 is
    // Federal. Anything else, such as a closed dialog, counts as Cancel.
    if (choice != 1 && choice != 2) {
        if (data.state() == Dataset::State::Insert)
            data.cancel();
        return;
    }
    if (data.isEditing())
        data.post();
    data.append();
    data.setValue(QStringLiteral("REVKEY"), CurrentRevKey);
    data.setValue(QStringLiteral("MODDESC"), QStringLiteral("1"));
    data.setValue(QStringLiteral("MODSECT"), QStringLiteral("1"));
    data.setValue(QStringLiteral("SOURCE"), QStringLiteral("XX"));
    data.setValue(QStringLiteral("FEDSTATE"),
                  choice == 1 ? QStringLiteral("S") : QStringLiteral("F"));
    if (EditViolation(this, true) == mrCancel) {
        // Still in insert state, the row never reached the table and a cancel is enough. Otherwise
        // the editor has posted it, and it must be found by VKEY2 and deleted; an empty VKEY2
        // deletes nothing.
        if (data.state() == Dataset::State::Insert) {
            data.cancel();
        } else {
            if (data.isEditing())
                data.cancel();
            // The row was stored on the way: find it again by the key it got.
            const QString vkey2 = keyOf(&data, "VKEY2");
            if (!vkey2.isEmpty() && data.locate(QStringLiteral("VKEY2"), vkey2))
                data.remove();
        }
        AppDatabase->commitRetaining();
    }
    RefreshListTags();
    UpdateNoViolationBox();
}

// The button is enabled only on the Custom and Selected pages, so the list is either the custom
// catalogue or the review's violations.
void TfrmPartB::btnDeleteClick() {
    if (!Confirm(QStringLiteral("Delete selected violation?")))
        return;
    Dataset* list = m_currentList;
    if (!list || !list->isActive() || list->isEmpty())
        return;
    if (list->isEditing())
        list->cancel();
    list->remove();
    // Only a deletion among the review's own violations changes Part B; removing a custom
    // catalogue row leaves the review as it is.
    if (list == &viol())
        RatingStore(*AppDatabase, rating::RatingSettings::load(), {})
            .MarkPartsChanged(CurrentRevKey, QStringLiteral("B"));
    AppDatabase->commitRetaining();
    RefreshListTags();
    UpdateNoViolationBox();
}

// Turns the current violation into its other form in place, keeping the same row. Both refusals
// come before the first change, so a violation without an equivalent, or with its twin already in
// the review, stays untouched.
void TfrmPartB::bbFedStClick() {
    Table& data = viol();
    if (!data.isActive() || data.isEmpty())
        return;
    if (data.isEditing())
        data.post();
    const QString fedState = keyOf(&data, "FEDSTATE");
    const QString source = keyOf(&data, "SOURCE");
    const partb::Conversion c = partb::FindConversion(*AppDatabase, fedState, keyOf(&data, "VKEY"));
    const bool toFederal = fedState == QLatin1String("S");
    if (!c.found) {
        Inform(toFederal
                   ? QStringLiteral("No Federal equivalent to ") + keyOf(&data, "SECTION1_S") + u'.'
                   : QStringLiteral("No State equivalent to ") + keyOf(&data, "SECTION1_F") + u'.');
        return;
    }
    // Without this test the conversion could give two rows of the same source the same key and
    // type.
    if (partb::TwinExists(*AppDatabase, CurrentRevKey, c.fedState, c.vkey, source)) {
        Inform(toFederal ? QStringLiteral("The review already holds the Federal form of this "
                                          "violation; nothing was converted.")
                         : QStringLiteral("The review already holds the State form of this "
                                          "violation; nothing was converted."));
        return;
    }
    const auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    // For a violation with FEDSTATE "S", SECTION1_F and SECTION2_F are filled from the federal row
    // and SECTION1_S and SECTION2_S are cleared. For "F" it goes the other way round.
    const QString to = toFederal ? QStringLiteral("_F") : QStringLiteral("_S");
    const QString from = toFederal ? QStringLiteral("_S") : QStringLiteral("_F");
    data.edit();
    data.setValue(QStringLiteral("FEDSTATE"), c.fedState);
    data.setValue(QStringLiteral("SECTION1") + to, orNull(c.section1));
    data.setValue(QStringLiteral("SECTION2") + to, orNull(c.section2));
    data.setValue(QStringLiteral("VKEY"), c.vkey);
    data.setValue(QStringLiteral("SECTION1") + from, QVariant());
    data.setValue(QStringLiteral("SECTION2") + from, QVariant());
    SafePost(data);
    // Only a stored "P" becomes "C"; any other value of S_B stays.
    if (review().isActive() && !review().isEmpty() &&
        review().fieldByName(QStringLiteral("S_B"))->asString() == u"P") {
        review().edit();
        review().setValue(QStringLiteral("S_B"), QStringLiteral("C"));
        SafePost(review());
    }
    AppDatabase->commitRetaining();
}

void TfrmPartB::cbNoViolationClick() {
    // While the window is loading or no review is open there is no row to write the flag to.
    if (!m_loaded || !review().isActive() || review().isEmpty())
        return;
    if (review().isEditing())
        review().post();
    RatingStore(*AppDatabase, rating::RatingSettings::load(), {})
        .MarkPartsChanged(CurrentRevKey, QStringLiteral("B"));
    // MarkPartsChanged writes to the database behind the open table, so the row is read again
    // before the edit starts; the pending edit was posted above for the same reason.
    review().refresh();
    review().edit();
    review().setValue(QStringLiteral("NOVIOLATION"),
                      cbNoViolation->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
    StampTranDate(&review());
}

// Sorts the clicked grid's table in ascending order. The section column sorts by VKEY instead of
// by its own text, while m_sortField still keeps the section field, since the search needs the
// column the user chose.
void TfrmPartB::dbGridFTitleButtonClick(DbGrid* grid, int column) {
    Field* f = grid->datasetModel()->fieldAt(column);
    auto* table =
        grid->dataSource() ? qobject_cast<Table*>(grid->dataSource()->dataset()) : nullptr;
    if (!f || !table)
        return;
    const QString name = f->name().toUpper();
    const bool byKey = name == QLatin1String("SECTION1") || name == QLatin1String("SECTION1_F");
    table->setIndexFieldNames(byKey ? QStringLiteral("VKEY") : f->name());
    m_sortField = f->name();
    // The indicator is shown on one grid at a time, although the tables of the other grids keep
    // the order set on them earlier.
    for (DbGrid* g : {dbGridF, dbGridS, dbGridC, wwDBGrid1})
        g->horizontalHeader()->setSortIndicatorShown(g == grid);
    grid->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
}

void TfrmPartB::btnSearchClick() {
    Dataset* list = m_currentList;
    if (!list || !list->isActive())
        return;
    QString field = m_sortField;
    // The sort field is shared by all four pages, so it may come from a grid whose fields this
    // list lacks. The search then falls back to the section column: Section1_F for the review's
    // violations, Section1 for a catalogue.
    if (field.isEmpty() || !list->findField(field))
        field = list == &viol() ? QStringLiteral("Section1_F") : QStringLiteral("Section1");
    DbGrid* grid = list == &viol()                 ? wwDBGrid1
                   : list == dmRavloFrm->tblViolST ? dbGridS
                   : list == dmRavloFrm->tblViolCm ? dbGridC
                                                   : dbGridF;
    LocateInList(this, grid, field.toUpper());
}

void TfrmPartB::btnTopClick() {
    MoveToListEnd(m_currentList, false);
}

void TfrmPartB::btnBottomClick() {
    MoveToListEnd(m_currentList, true);
}

void TfrmPartB::SaveData(bool reopen) {
    // Comes before the posts: a control that hands over its text only on leaving would otherwise
    // write it after them, and the last entry would miss the save.
    LeaveActiveControl();
    for (Dataset* ds : {static_cast<Dataset*>(&review()), static_cast<Dataset*>(&viol())})
        if (ds->isEditing())
            ds->post();
    TbasePartForm::SaveData(reopen);
}

// The validator is given only the review's key, so everything on screen has to be posted before it
// runs.
bool TfrmPartB::SaveAndValidate() {
    SaveData(true);
    return dmValidateReviews().Validate(CurrentRevKey, true, rsPartB);
}

bool TfrmPartB::SaveAndValidateQuietly() {
    SaveData(true);
    return dmValidateReviews().ValidateQuiet(CurrentRevKey, true, rsPartB);
}
