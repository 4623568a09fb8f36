/*
 * Shows the profile drivers of the current review and hands the selected rows to a worksheet flag,
 * to the accident register or to the ZARVO program. The constructor sets up commands, painting and
 * the vehicles grid; InitBrowse then opens the data and hooks the dataset's scrolling. From there
 * a scroll runs LoadVehicles, which ends in placeVehicles, the one place that sets row heights and
 * the position of the vehicles grid, with m_expandedRow as its memory of the enlarged row. The
 * commands leave the writing to the functions of WorksheetDriverStore and refresh the list so that
 * the new flags appear.
 */
#include "worksheets/drivers/TbrwWorksheetPicklist.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

#include "app/browse/TBrowseLayout.h"
#include "app/browse/TBrowseToolBar.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "app/forms/TbaseRavloDialog.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbGrid.h"
#include "review/ReviewHooks.h"
#include "review/drivers/TCheckMarkDelegate.h"
#include "review/drivers/TbrwDrivers.h"

namespace {
// Compared with the upper-cased column title, since the column titled "Vehicles" carries the field
// REPORT_NUMBER. Another title in InitBrowse would end both the click that opens the vehicles and
// the exemption from sorting.
const QString kVehicles = QStringLiteral("VEHICLES");
// Pixels. placeVehicles uses this height twice, to enlarge the row and to size the grid inside it,
// so the two cannot drift apart.
constexpr int kVehiclesHeight = 110;
constexpr int kVehiclesIndent = 24;
constexpr int kVinLength = 17;

// Built by a function because the columns are installed twice: by the constructor, and by
// LoadVehicles after it changes the width of the VIN field.
QList<DbGridColumn> vehicleColumns() {
    return {{QStringLiteral("VEH_ST_LICENSE"), QStringLiteral("State/Lic. #"), 110},
            {QStringLiteral("UNIT_VIN"), QStringLiteral("VIN #"), 170},
            {QStringLiteral("UNIT_TYPE"), QStringLiteral("Unit Type"), 90},
            {QStringLiteral("COMPANY_NUMBER"), QStringLiteral("Company #"), 90}};
}

// The expanded row is as tall as its line and the vehicles under it: its
// cells keep their text in the line at the top.
class TopLineDelegate : public TCheckMarkDelegate {
public:
    TopLineDelegate(const QStringList& fieldNames, QTableView* view)
        : TCheckMarkDelegate(fieldNames, view), m_view(view) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem line = option;
        // The smaller height wins: with a default line of 20, an expanded row of 132 is painted as
        // if 20 high, while a row of 20 or less keeps its own height. Without this, vertically
        // centred text would slide down behind the vehicles grid.
        line.rect.setHeight(
            std::min(option.rect.height(), m_view->verticalHeader()->defaultSectionSize()));
        TCheckMarkDelegate::paint(painter, line, index);
    }

private:
    // Not owned; read at each paint for the current default line height.
    QTableView* m_view;
};
}  // namespace

// Only configures the window: the vehicles query is built here but opened in InitBrowse.
// AppDatabase must already be set, because it is dereferenced for that query.
TbrwWorksheetPicklist::TbrwWorksheetPicklist(QWidget* owner, bool asMdiChild, bool useMaximized)
    : TbaseRavloBrowse(owner, asMdiChild, useMaximized) {
    setObjectName(QStringLiteral("brwWorksheetPicklist"));
    setWindowTitle(QStringLiteral("Profile Driver Picklist"));
    StartProgram = DefaultZarvoStarter();
    Inform = [this](const QString& text, bool warning) {
        if (warning)
            QMessageBox::warning(this, QApplication::applicationName(), text);
        else
            QMessageBox::information(this, QApplication::applicationName(), text);
    };
    // Only Ok counts as consent. Closing the box or pressing Escape gives Cancel, hence false.
    Confirm = [this](const QString& text) {
        return QMessageBox::question(this, QApplication::applicationName(), text,
                                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };

    DataModuleClass = [](QObject* owner) -> QObject* {
        return new TdmRavloMain(*AppDatabase, owner);
    };
    DialogClass = [](QWidget* owner) -> TbaseRavloDialog* { return new TbaseRavloDialog(owner); };
    DatasetName = QStringLiteral("qyWorksheetPicklist");
    DeleteTable = QStringLiteral("Profile_Drivers");
    KeyFields = {QStringLiteral("REVKEY"), QStringLiteral("DRKEY")};
    HiddenFields = {QStringLiteral("REVKEY"), QStringLiteral("DRKEY"), QStringLiteral("KEY_DRIVER"),
                    QStringLiteral("REPORT_NUMBER")};
    // A picklist: nothing is added, edited or deleted here.
    for (QAction* a : {acAdd, acEdit, acDelete}) a->setVisible(false);
    OnRowDblClick = [] {};

    acZarvo =
        optionAction("acZarvo", QStringLiteral("ZARVO"), QStringLiteral("Check driver(s) in ZARVO"),
                     [this] { acZarvoExecute(); });
    acAddToDQ = optionAction("acAddToDQ", QStringLiteral("Add to DQ"),
                             QStringLiteral("Add selected to the DQ worksheet"),
                             [this] { AddSelectedToWorksheet(QStringLiteral("DQ")); });
    acAddToDrug = optionAction("acAddToDrug", QStringLiteral("Add to Drug"),
                               QStringLiteral("Add selected to the Drug Worksheet"),
                               [this] { AddSelectedToWorksheet(QStringLiteral("DRUG")); });
    acAddToHOS = optionAction("acAddToHOS", QStringLiteral("Add to HOS"),
                              QStringLiteral("Add selected to the Hours worksheet"),
                              [this] { AddSelectedToWorksheet(QStringLiteral("HRS")); });
    // The accident command has a handler of its own because it may ask first and also adds
    // crashes; the other worksheets differ only in the flag they pass.
    acAddToAcc = optionAction("acAddToAcc", QStringLiteral("Add to Accident"),
                              QStringLiteral("Add selected to the Accident worksheet"),
                              [this] { acAddToAccExecute(); });
    acAddToMnt = optionAction("acAddToMnt", QStringLiteral("Add to Maint."),
                              QStringLiteral("Add selected to the Maintenance worksheet"),
                              [this] { AddSelectedToWorksheet(QStringLiteral("MNT")); });
    acAddToMnt->setEnabled(false);
    acAddToHm = optionAction("acAddToHm", QStringLiteral("Add To Hm"),
                             QStringLiteral("Add selected to the HM worksheet"),
                             [this] { AddSelectedToWorksheet(QStringLiteral("HM")); });
    OptionToolbar->show();
    OptionsMenu->menuAction()->setVisible(true);

    // Six flags are named although the default columns of InitBrowse show only DQ, DRUG and HRS: a
    // layout the user stored may hold the others.
    CheckMarks =
        new TopLineDelegate({QStringLiteral("DQ"), QStringLiteral("DRUG"), QStringLiteral("HRS"),
                             QStringLiteral("ACC"), QStringLiteral("MNT"), QStringLiteral("HM")},
                            BrowseGrid);
    BrowseGrid->setItemDelegate(CheckMarks);

    // The "Vehicles" title does not sort; the cell opens the report's vehicles.
    disconnect(BrowseGrid, &TwwDBgridEx::titleButtonClicked, this, nullptr);
    // The disconnect before this drops every connection of the signal to this window, so it has to
    // come first; in the other order it would remove this new handler too.
    connect(BrowseGrid, &TwwDBgridEx::titleButtonClicked, this,
            [this](const QString& f) { titleClicked(f); });
    connect(BrowseGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // Read afresh at each click, since InitBrowse replaces the columns after this handler is
        // made and a fixed column number could then point to another field.
        const QList<DbGridColumn> columns = BrowseGrid->gridColumns();
        if (index.column() < columns.size() && columns[index.column()].title.toUpper() == kVehicles)
            SetVehiclesExpanded(!VehiclesExpanded());
    });

    qyVehicles = new Query(*AppDatabase,
                           QStringLiteral("select *\n"
                                          "from profile_vehicles\n"
                                          "where Revkey = :REVKEY\n"
                                          "  and Report_number = :REPORT_NUMBER\n"
                                          "order by veh_st_license"),
                           this);
    qyVehicles->setObjectName(QStringLiteral("qyVehicles"));
    dsVehicles = new DataSource(qyVehicles, this);
    // A child of the viewport, not of the grid: visualRect answers in viewport coordinates, so
    // placeVehicles can use them unchanged, and the viewport clips the vehicles when their row
    // scrolls out of view.
    wwDBGrid2 = new DbGrid(BrowseGrid->viewport());
    wwDBGrid2->setObjectName(QStringLiteral("wwDBGrid2"));
    wwDBGrid2->setReadOnly(true);
    wwDBGrid2->setDataSource(dsVehicles);
    wwDBGrid2->setColumns(vehicleColumns());
    wwDBGrid2->hide();
    // The vehicles move with their row.
    connect(BrowseGrid->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placeVehicles(); });
    BrowseGrid->viewport()->installEventFilter(this);

    TbrwDrivers::DisableAuditStatusWhileActive(this);
}

// The name does double duty: it identifies the action and selects its glyph through
// TbrwDrivers::OptionGlyph. The last callback looks Inform up when it runs, so an Inform replaced
// after construction is the one that gets the text, as a warning.
QAction* TbrwWorksheetPicklist::optionAction(const char* name, const QString& caption,
                                             const QString& hint, std::function<void()> handler) {
    return addOption(name, caption, hint,
                     GlyphIcon(TbrwDrivers::OptionGlyph(QLatin1String(name)), QColor(0, 90, 160)),
                     std::move(handler), [this](const QString& text) { Inform(text, true); });
}

// Opens the vehicles query with no report number yet, lets the base class set up the list, and
// only then asks for the dataset, sets the columns and loads the vehicles of the current row.
void TbrwWorksheetPicklist::InitBrowse() {
    qyVehicles->setParam(QStringLiteral("REVKEY"), CurrentRevKey);
    qyVehicles->setParam(QStringLiteral("REPORT_NUMBER"), QString());
    qyVehicles->open();
    TbaseRavloBrowse::InitBrowse();
    Dataset* ds = BrowseDataset();
    // The list's own columns unless the user stored a layout of them.
    if (!BrowseIni || TBrowseLayout::Read(*BrowseIni, IniSection).Columns.isEmpty()) {
        QList<DbGridColumn> columns = {
            {QStringLiteral("REPORT_DATE"), QStringLiteral("Report Date"), 80},
            {QStringLiteral("INSPECTION_LEVEL"), QStringLiteral("Insp. Level"), 60},
            {QStringLiteral("REPORT_NUMBER"), QStringLiteral("Vehicles"), 60},
            {QStringLiteral("DRIVER_NAME"), QStringLiteral("Driver"), 200},
            {QStringLiteral("SOURCE"), QStringLiteral("Source"), 80},
            {QStringLiteral("TOTAL_OOS"), QStringLiteral("OOS"), 40},
            {QStringLiteral("DQ"), QStringLiteral("DQ"), 40},
            {QStringLiteral("DRUG"), QStringLiteral("Drug"), 40},
            {QStringLiteral("HRS"), QStringLiteral("Hrs."), 40}};
        BrowseGrid->setGridColumns(columns);
    }
    // Set after the base class has run, so scrolling before this point went unnoticed; the direct
    // call that follows makes up for it by loading the current row's vehicles.
    ds->afterScroll = [this](Dataset&) { LoadVehicles(); };
    LoadVehicles();
}

// Runs at each scroll, even while the vehicles are hidden. That is why SetVehiclesExpanded needs
// no query: the rows of the current report are already there and only the layout changes.
void TbrwWorksheetPicklist::LoadVehicles() {
    Dataset* ds = BrowseDataset();
    qyVehicles->close();
    qyVehicles->setParam(QStringLiteral("REVKEY"), CurrentRevKey);
    // With no dataset, a closed one or an empty list, a null string takes the place of the report
    // number, so no value is read from a row that does not exist. The query is opened in that case
    // too.
    qyVehicles->setParam(QStringLiteral("REPORT_NUMBER"),
                         ds && ds->isActive() && !ds->isEmpty()
                             ? ds->value(QStringLiteral("REPORT_NUMBER"))
                             : QVariant(QString()));
    qyVehicles->open();
    // A VIN has 17 characters, whatever room the view gives the column.
    if (Field* vin = qyVehicles->findField(QStringLiteral("UNIT_VIN"));
        vin && vin->displayWidth() != kVinLength) {
        // Reached only when the width differs from 17, which spares installing the columns again
        // on a scroll that left the width right.
        vin->setDisplayWidth(kVinLength);
        wwDBGrid2->setColumns(vehicleColumns());
    }
    placeVehicles();
}

// The grid's own hidden state is the only record of open or closed. isHidden tells whether the
// grid itself was hidden, whereas isVisible would also be false while the window is not shown.
bool TbrwWorksheetPicklist::VehiclesExpanded() const {
    return !wwDBGrid2->isHidden();
}

// The visibility must change before placeVehicles runs, because that method reads it: on opening
// it enlarges the current row, on closing it finds the grid hidden and gives the row its normal
// height back.
void TbrwWorksheetPicklist::SetVehiclesExpanded(bool on) {
    // One row at a time while a row's vehicles are open.
    BrowseGrid->setSelectionMode(on ? QAbstractItemView::SingleSelection
                                    : QAbstractItemView::ExtendedSelection);
    wwDBGrid2->setVisible(on);
    placeVehicles();
}

void TbrwWorksheetPicklist::placeVehicles() {
    // The expanded row grows by the vehicles' height, so that they open
    // under it and the rows below move down.
    QAbstractItemModel* model = BrowseGrid->model();
    const int line = BrowseGrid->verticalHeader()->defaultSectionSize();
    const int rows = model ? model->rowCount() : 0;
    Dataset* ds = BrowseDataset();
    // -1 stands for no expanded row. Otherwise the dataset's row is forced into the model's range:
    // with 5 rows, a current row of -1 becomes 0 and one of 5 becomes 4, so the index used below
    // exists.
    const int row = wwDBGrid2->isHidden() || !ds || !ds->isActive() || rows == 0
                        ? -1
                        : std::clamp(ds->currentRow(), 0, rows - 1);
    // Shrinks the row enlarged before, if it is another one and still exists. After a refresh to 5
    // rows, a remembered row 7 is simply forgotten.
    if (m_expandedRow != row && m_expandedRow >= 0 && m_expandedRow < rows)
        BrowseGrid->setRowHeight(m_expandedRow, line);
    // Stored before the early return, so that closing the vehicles also clears the memory.
    m_expandedRow = row;
    if (row < 0)
        return;
    // With a line of 20 the row becomes 20 + 110 + 2 = 132 high. The test avoids setting the same
    // height again, as this method runs at each scroll step and viewport resize.
    if (BrowseGrid->rowHeight(row) != line + kVehiclesHeight + 2)
        BrowseGrid->setRowHeight(row, line + kVehiclesHeight + 2);
    // Asked for only after the heights are set, since they move the rows. For a row top of 60 and
    // a line of 20 the vehicles start at 80 and end at 190, inside the row that ends at 192; a
    // viewport 600 wide leaves them 600 - 24 - 4 = 572.
    const QRect r = BrowseGrid->visualRect(model->index(row, 0));
    wwDBGrid2->setGeometry(kVehiclesIndent, r.top() + line,
                           BrowseGrid->viewport()->width() - kVehiclesIndent - 4, kVehiclesHeight);
    wwDBGrid2->raise();
}

int TbrwWorksheetPicklist::ExpandedRow() const {
    return m_expandedRow;
}

// The resize is only observed, never consumed: the base class still gets the event and decides the
// result.
bool TbrwWorksheetPicklist::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && BrowseGrid && watched == BrowseGrid->viewport())
        placeVehicles();
    return TbaseRavloBrowse::eventFilter(watched, event);
}

// Takes the place of the base connection cut in the constructor. Field and title must both match
// to suppress sorting, so REPORT_NUMBER shown under another title would still sort.
void TbrwWorksheetPicklist::titleClicked(const QString& fieldName) {
    for (const DbGridColumn& c : BrowseGrid->gridColumns())
        if (c.fieldName == fieldName && c.title.toUpper() == kVehicles)
            return;
    BrowseGridTitleButtonClick(fieldName);
}

// Looks the two fields up once and then reads by row number. Without a dataset the list is empty.
// A pair that occurs in two selected rows is returned twice; the store functions cope with that.
QList<ProfileDriver> TbrwWorksheetPicklist::SelectedProfileDrivers() {
    QList<ProfileDriver> drivers;
    Dataset* ds = BrowseDataset();
    if (!ds)
        return drivers;
    const Field* source = ds->fieldByName(QStringLiteral("SOURCE"));
    const Field* key = ds->fieldByName(QStringLiteral("KEY_DRIVER"));
    for (int row : BrowseGrid->selectedRowNumbers())
        drivers.append({ds->valueAt(row, source).toString(), ds->valueAt(row, key).toString()});
    return drivers;
}

// Guards the "add to" commands. acZarvoExecute does without it and passes an empty key list on
// instead.
bool TbrwWorksheetPicklist::requireSelection() {
    if (BrowseGrid->selectedCount() > 0)
        return true;
    Inform(QStringLiteral("No Drivers selected."), true);
    return false;
}

void TbrwWorksheetPicklist::AddSelectedToWorksheet(const QString& flag) {
    if (!requireSelection())
        return;
    const QStringList skipped = AddProfileDriversToWorksheet(
        *BrowseDataset()->database(), CurrentRevKey, SelectedProfileDrivers(), flag);
    // Skipped rows do not undo the others: the store has already committed when this one box lists
    // them, a line for each.
    if (!skipped.isEmpty())
        Inform(skipped.join(QChar('\n')), true);
    RefreshData();
}

void TbrwWorksheetPicklist::acAddToAccExecute() {
    if (!requireSelection())
        return;
    // Both lists are taken before AddSelectedToWorksheet, because that call ends with RefreshData
    // and the selection need not outlive it.
    QStringList sources, reports;
    GetSelectedValues(QStringLiteral("SOURCE"), sources, false);
    GetSelectedValues(QStringLiteral("REPORT_NUMBER"), reports, false);
    // One inspection driver among the selected is enough to ask, and a refusal drops the whole
    // command, accident drivers included.
    if (sources.contains(QStringLiteral("Inspection")) &&
        !Confirm(QStringLiteral("Some of the drivers selected are from Inspections.\rDo you wish "
                                "to add them to the Accident worksheet?")))
        return;
    AddSelectedToWorksheet(QStringLiteral("ACC"));
    // A separate unit of work: the drivers are committed by now and stay flagged even if this
    // fails. Report numbers of inspections may be in the list, as the statement takes only crashes
    // with a driver whose source is "Accident".
    AddProfileCrashes(*BrowseDataset()->database(), CurrentRevKey, reports);
}

void TbrwWorksheetPicklist::acZarvoExecute() {
    // Read at each run, so changed settings apply without reopening the window.
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    const ZarvoSettings settings = ReadZarvoSettings(ini);
    const QList<ProfileDriver> picked = SelectedProfileDrivers();
    Database& db = *BrowseDataset()->database();
    QStringList keys;
    // The settings are checked before anything is written, so that unusable ones do not leave new
    // DRDATA rows behind.
    if (CheckZarvoSettings(settings).started() && !picked.isEmpty()) {
        // Profile drivers without a row of the review get one first.
        AddProfileDriversToWorksheet(db, CurrentRevKey, picked, QString());
        // Read back from DRDATA, because a new row may have received another DRKEY than its
        // profile key.
        keys = DriverKeysOfProfile(db, CurrentRevKey, picked);
    }
    BrowseGrid->unselectAll();
    // Called even when keys is empty or the settings failed the check: the outcome it returns
    // carries the message for the user.
    const ZarvoOutcome outcome =
        HandDriversToZarvo(db, CurrentRevKey, keys, settings, StartProgram);
    if (!outcome.started())
        Inform(outcome.message, outcome.warning);
    RefreshData();
}

void RegisterWorksheetPicklist() {
    ReviewHooks::registerReviewTarget(
        QStringLiteral("TbrwWorksheetPicklist"), [](const ReviewHooks::ReviewContext& review) {
            // No pointer is kept here: each call of the target makes a new window under the
            // review's owner.
            auto* w = new TbrwWorksheetPicklist(review.owner, true, true);
            w->ShowForm();
        });
}
