/*
 * Builds the driver and vehicle page of Part A and keeps its totals in step with the data. Edits
 * bound to the review record write their columns, and leaving a driver count recomputes the driver
 * totals and posts the review. Changes in the vehicle dataset lead to updateVehicleTotals, which
 * sums the rows into footer labels under the grid. The power unit box ties the two halves
 * together: while it is checked, POWER_UNITS_US follows the vehicle total. Each time the page is
 * shown, fill works through these parts in an order that matters, because the box takes its number
 * from the footer text.
 */
#include "review/parta/PartADriverVehiclePage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/forms/TfrmMsgBtns.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "review/parta/PartACalc.h"
#include "review/parta/PartAHelpers.h"
#include "review/parta/PartAPickers.h"
#include "review/parta/PartAState.h"

// The bound driver counts (member, name, column, length) and the columns of
// the vehicle grid.
struct PartADriverVehiclePage::Tables {
    // The pointer to member lets build create the edits in one loop and still store each in its
    // own named member.
    struct CountSpec {
        DbEdit* PartADriverVehiclePage::*member;
        const char* name;
        const char* column;
        int length;
    };
    using P = PartADriverVehiclePage;
    static constexpr CountSpec kDriverEdits[] = {
        {&P::dbeDrfLocl, "dbeDrfLocl", "DRFLOCL", 5}, {&P::dbeDrfOver, "dbeDrfOver", "DRFOVER", 5},
        {&P::dbeDrslocl, "dbeDrslocl", "DRSLOCL", 5}, {&P::dbeDrsOver, "dbeDrsOver", "DRSOVER", 5},
        {&P::dbeDrLease, "dbeDrLease", "DRVLEAS", 5}, {&P::dbeCDL, "dbeCDL", "CDL", 5},
    };

    // Field, width in characters, title, read-only, check box.
    struct VehicleColumn {
        const char* field;
        int chars;
        const char* title;
        bool readOnly;
        bool checkBox;
    };
    // The five footer labels made in build use field names from this table and are placed by
    // looking those names up in the grid, so a renamed field has to change in both places.
    static constexpr VehicleColumn kVehicleColumns[] = {
        {"DESCRIPTION", 31, "Vehicle Type", true, false},
        {"POWER_UNIT", 8, "Power Unit", true, true},
        {"PASSENGER_UNIT", 11, "Passenger Unit", true, true},
        {"HM_CAPABLE", 9, "HM Capable", true, true},
        {"TotalPower", 9, "Total", true, false},
        {"OWNED", 11, "Owned", false, false},
        {"TERM_LEASED", 12, "Term Leased", false, false},
        {"TRIP_LEASED", 12, "Trip Leased", false, false},
    };
};

PartADriverVehiclePage::PartADriverVehiclePage(PartAState& state, QWidget* parent)
    : WindowPage("tsDriverVehicle", parent), m_state(state) {
    build();
}

// The fill runs inside ProgramWrite because it sets values and the check box from code, not at the
// user's hand.
void PartADriverVehiclePage::shown() {
    m_state.ProgramWrite([this] { fill(); });
}

void PartADriverVehiclePage::closing() {
    // The grid's header goes with the page: its moves place nothing any more.
    gdVehicleData->horizontalHeader()->disconnect(this);
    // After this, vehiclesChanged no longer reaches updateVehicleTotals through this page.
    disconnect(&m_state, nullptr, this, nullptr);
}

void PartADriverVehiclePage::build() {
    TdmRavloFrm& dm = *dmRavloFrm;
    auto* page = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* fleetLabel = new QLabel(QStringLiteral("Total Annual Fleet Miles:"), this);
    fleetLabel->setObjectName(QStringLiteral("lblTotFleet"));
    dbeTotFleet = new DbEdit(this);
    dbeTotFleet->setObjectName(QStringLiteral("dbeTotFleet"));
    dbeTotFleet->setDataSource(dm.dsReview);
    dbeTotFleet->setDataField(QStringLiteral("MILETOT"));
    DigitsOnly(dbeTotFleet, 10);
    fleetLabel->setBuddy(dbeTotFleet);
    top->addWidget(fleetLabel);
    top->addWidget(dbeTotFleet);
    top->addStretch(1);
    page->addLayout(top);

    auto* drivers = new QGroupBox(QStringLiteral(" Driver Information "), this);
    drivers->setObjectName(QStringLiteral("gbDriverInfo"));
    auto* dg = new QGridLayout(drivers);
    // Gives each label an object name along with its text, and makes the group box its parent, so
    // the labels go when the box goes.
    auto label = [drivers](const char* name, const QString& text) {
        auto* l = new QLabel(text, drivers);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    dg->addWidget(label("Label40", QStringLiteral("100 Air Mile Radius")), 0, 1);
    dg->addWidget(label("Label41", QStringLiteral("Beyond 100 Miles")), 0, 2);
    dg->addWidget(label("Label42", QStringLiteral("Total")), 0, 3);
    dg->addWidget(label("Label43", QStringLiteral("Inter")), 1, 0);
    dg->addWidget(label("Label44", QStringLiteral("Intra")), 2, 0);
    dg->addWidget(label("Label45", QStringLiteral("Total")), 3, 0);
    for (const Tables::CountSpec& s : Tables::kDriverEdits) {
        auto* e = new DbEdit(drivers);
        e->setObjectName(QLatin1String(s.name));
        e->setDataSource(dm.dsReview);
        e->setDataField(QLatin1String(s.column));
        DigitsOnly(e, s.length);
        // Leaving a count writes it and the total.
        ControlEvents::on(m_state.window(), e).focusOut([this, e] {
            runOrShowError(m_state.window(), [this, e] { driverCountLeft(e); });
        });
        // The lines after the loop use these members by name, so the loop has to come before them.
        // The handler above captures the local pointer instead, and does not depend on the member.
        this->*(s.member) = e;
    }
    // A cell of the table is named by its row and its column.
    dbeDrfLocl->setAccessibleName(QStringLiteral("Inter, 100 Air Mile Radius"));
    dbeDrfOver->setAccessibleName(QStringLiteral("Inter, Beyond 100 Miles"));
    dbeDrslocl->setAccessibleName(QStringLiteral("Intra, 100 Air Mile Radius"));
    dbeDrsOver->setAccessibleName(QStringLiteral("Intra, Beyond 100 Miles"));
    dg->addWidget(dbeDrfLocl, 1, 1);
    dg->addWidget(dbeDrfOver, 1, 2);
    dg->addWidget(dbeDrslocl, 2, 1);
    dg->addWidget(dbeDrsOver, 2, 2);
    lblDrInter = label("lblDrInter", QString());
    lblDrIntra = label("lblDrIntra", QString());
    lblDrLocal = label("lblDrLocal", QString());
    lblDrBeyond = label("lblDrBeyond", QString());
    lblDrTot = label("lblDrTot", QString());
    dg->addWidget(lblDrInter, 1, 3);
    dg->addWidget(lblDrIntra, 2, 3);
    dg->addWidget(lblDrLocal, 3, 1);
    dg->addWidget(lblDrBeyond, 3, 2);
    dg->addWidget(lblDrTot, 3, 3);
    dg->addWidget(label("Label46", QStringLiteral("Regular Drivers")), 0, 5);
    lblRegDr = label("lblRegDr", QString());
    dg->addWidget(lblRegDr, 0, 6);
    auto* leaseLabel = label("Label47", QStringLiteral("Trip Leased Drivers/Month"));
    leaseLabel->setBuddy(dbeDrLease);
    dg->addWidget(leaseLabel, 1, 5);
    dg->addWidget(dbeDrLease, 1, 6);
    lblTotDrCaption = label("Label48", QStringLiteral("Total Drivers"));
    lblTotDr = label("lblTotDr", QString());
    dg->addWidget(lblTotDrCaption, 2, 5);
    dg->addWidget(lblTotDr, 2, 6);
    auto* cdlLabel = label("Label49", QStringLiteral("# of Drivers with CDL"));
    cdlLabel->setBuddy(dbeCDL);
    dg->addWidget(cdlLabel, 3, 5);
    dg->addWidget(dbeCDL, 3, 6);
    dg->setColumnStretch(4, 1);
    page->addWidget(drivers);

    auto* vehicles = new QGroupBox(QStringLiteral(" Vehicle Information "), this);
    vehicles->setObjectName(QStringLiteral("gbVehicleInfo"));
    auto* vl = new QVBoxLayout(vehicles);
    auto* bar = new QHBoxLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("Add"), vehicles);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("Remove"), vehicles);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { runOrShowError(m_state.window(), [this] { addVehicleTypes(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this,
            [this] { runOrShowError(m_state.window(), [this] { removeVehicleType(); }); });
    bar->addWidget(SpeedButton1);
    bar->addWidget(SpeedButton2);
    bar->addStretch(1);
    vl->addLayout(bar);

    connect(&m_state, &PartAState::vehiclesChanged, this, [this] { updateVehicleTotals(); });
    // The grid keeps its row open after Enter: the totals follow each count as
    // soon as the grid accepts it, not only the row's post.
    connect(m_state.VehicleSource, &DataSource::recordChanged, this, [this](Field* f) {
        // A null field means the change is not about one column and is ignored here. The name is
        // compared without regard to case, so the spelling used by the query does not matter.
        static const QStringList counts = {QStringLiteral("OWNED"), QStringLiteral("TERM_LEASED"),
                                           QStringLiteral("TRIP_LEASED")};
        if (f && counts.contains(f->name(), Qt::CaseInsensitive))
            runOrShowError(m_state.window(), [this] { updateVehicleTotals(); });
    });
    gdVehicleData = new DbGrid(vehicles);
    gdVehicleData->setObjectName(QStringLiteral("gdVehicleData"));
    gdVehicleData->setDataSource(m_state.VehicleSource);
    // With no vehicle yet, nothing of the grid would show it has the keyboard.
    MarksFocus(gdVehicleData);
    const int charWidth = gdVehicleData->fontMetrics().averageCharWidth();
    QList<DbGridColumn> columns;
    for (const Tables::VehicleColumn& c : Tables::kVehicleColumns) {
        DbGridColumn col;
        col.fieldName = QLatin1String(c.field);
        col.title = QLatin1String(c.title);
        // Takes the wider of the data width and the title width. With an average character of 6
        // pixels, Power Unit needs 8 * 6 + 8 = 56 for its data; a title 60 pixels wide asks for
        // 76, so the column becomes 76.
        col.width = std::max(c.chars * charWidth + 8,
                             gdVehicleData->fontMetrics().horizontalAdvance(col.title) + 16);
        col.readOnly = c.readOnly;
        col.checkBox = c.checkBox;
        columns << col;
    }
    gdVehicleData->setColumns(columns);
    // The vehicle type takes the free room and gives it up first, so that
    // the counts stay in sight.
    gdVehicleData->setFillField(QStringLiteral("DESCRIPTION"));
    // Moving to another column posts the open row, so a count is stored without the user having to
    // leave the row.
    connect(gdVehicleData->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this] { runOrShowError(m_state.window(), [this] { vehicleColumnLeft(); }); });
    vl->addWidget(gdVehicleData, 1);
    // The footer: "Totals" under the description, the sums under the counts.
    auto* footer = new QWidget(vehicles);
    footer->setObjectName(QStringLiteral("gdVehicleDataFooter"));
    footer->setFixedHeight(fontMetrics().height() + 6);
    // updateVehicleTotals uses the four number labels without a null test, so their keys must be
    // present and spelled exactly like this.
    for (const char* field : {"DESCRIPTION", "TotalPower", "OWNED", "TERM_LEASED", "TRIP_LEASED"}) {
        auto* l = new QLabel(footer);
        l->setObjectName(QStringLiteral("lblFooter") + QLatin1String(field));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_footers.insert(QLatin1String(field), l);
    }
    m_footers.value(QStringLiteral("DESCRIPTION"))->setText(QStringLiteral("Totals"));
    m_footers.value(QStringLiteral("DESCRIPTION"))->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    vl->addWidget(footer);
    // The labels are not part of the grid, so they have to be moved by hand whenever a column
    // changes width or the header is laid out again.
    connect(gdVehicleData->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { placeFooters(); });
    connect(gdVehicleData->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            [this] { placeFooters(); });
    page->addWidget(vehicles, 1);

    auto* units = new QHBoxLayout;
    auto* puLabel = new QLabel(QStringLiteral("Power units used in the U.S.:"), this);
    puLabel->setObjectName(QStringLiteral("lblPowerUnit"));
    dbePowerUnit = new DbEdit(this);
    dbePowerUnit->setObjectName(QStringLiteral("dbePowerUnit"));
    dbePowerUnit->setDataSource(dm.dsReview);
    dbePowerUnit->setDataField(QStringLiteral("POWER_UNITS_US"));
    DigitsOnly(dbePowerUnit, 9);
    puLabel->setBuddy(dbePowerUnit);
    auto* pctLabel = new QLabel(QStringLiteral("Percentage of time used in the U.S.:"), this);
    pctLabel->setObjectName(QStringLiteral("lblPctPowerUnit"));
    dbePctPowerUnit = new DbEdit(this);
    dbePctPowerUnit->setObjectName(QStringLiteral("dbePctPowerUnit"));
    dbePctPowerUnit->setDataSource(dm.dsReview);
    dbePctPowerUnit->setDataField(QStringLiteral("PERCENT_POWER_UNITS_US"));
    DigitsOnly(dbePctPowerUnit, 3);
    pctLabel->setBuddy(dbePctPowerUnit);
    cbPowerUnit100 = new QCheckBox(QStringLiteral("Power units only in U.S"), this);
    cbPowerUnit100->setObjectName(QStringLiteral("cbPowerUnit100"));
    // With Filling set, a toggle made by code changes the box but writes nothing to the review.
    connect(cbPowerUnit100, &QCheckBox::toggled, this, [this] {
        if (!m_state.Filling)
            runOrShowError(m_state.window(), [this] { powerUnitsOnlyClicked(); });
    });
    units->addWidget(cbPowerUnit100);
    units->addWidget(puLabel);
    units->addWidget(dbePowerUnit);
    units->addWidget(pctLabel);
    units->addWidget(dbePctPowerUnit);
    units->addStretch(1);
    page->addLayout(units);
    // The widgets are created in another order than the one the user should tab through: the check
    // box is built last, yet comes before the two edits it governs.
    QWidget* order[] = {dbeTotFleet,    dbeDrfLocl,   dbeDrfOver,     dbeDrslocl,   dbeDrsOver,
                        dbeDrLease,     dbeCDL,       SpeedButton1,   SpeedButton2, gdVehicleData,
                        cbPowerUnit100, dbePowerUnit, dbePctPowerUnit};
    // Links each widget to the one before it, hence the start at 1.
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
}

// Lines each footer label up with its column by working out the column's place in the grid's own
// coordinates.
void PartADriverVehiclePage::placeFooters() {
    QHeaderView* h = gdVehicleData->horizontalHeader();
    // Section positions count from the viewport, while the labels sit in a widget beside the grid,
    // so the frame and a visible row header are added. With a frame of 1, no row header and a
    // column at 200 that is 90 wide, the label starts at 201 and is 86 wide.
    const int offset = gdVehicleData->frameWidth() + (gdVehicleData->verticalHeader()->isVisible()
                                                          ? gdVehicleData->verticalHeader()->width()
                                                          : 0);
    for (auto it = m_footers.cbegin(); it != m_footers.cend(); ++it) {
        // A field the grid does not show leaves its label where it was.
        const int col = gdVehicleData->datasetModel()->columnOf(it.key());
        if (col < 0)
            continue;
        it.value()->setGeometry(offset + h->sectionViewportPosition(col), 0,
                                h->sectionSize(col) - 4, it.value()->parentWidget()->height());
    }
}

// Gives the text as displayed, and empty text for a field without a footer. powerUnitsOnlyClicked
// turns it back into a number, so the labels must hold plain digits.
QString PartADriverVehiclePage::vehicleFooter(const QString& field) const {
    QLabel* l = m_footers.value(field);
    return l ? l->text() : QString();
}

// The order counts: the driver totals may leave the review in edit, which the post then writes,
// and the vehicle totals must be in the footer before the check box is set, because its handler
// reads them there.
void PartADriverVehiclePage::fill() {
    updateDriverTotals();
    m_state.post();
    updateVehicleTotals();
    // For an audit of subtype P a blank mileage is stored as 0. PartAChecks exempts the same kind
    // of review from its missing mileage row. Any other review keeps the blank, and a mileage
    // already entered is not touched.
    if (PartAState::text("REVTYPE") == QLatin1String("A") &&
        PartAState::text("REVTYPE2") == QLatin1String("P") &&
        PartAState::value("MILETOT").isNull()) {
        SafeEdit(PartAState::review());
        PartAState::review().setValue(QStringLiteral("MILETOT"), 0);
        m_state.post();
    }
    // A change of the box's state runs its handler.
    cbPowerUnit100->setChecked(PartAState::text("IS_POWER_UNIT_100") == QLatin1String("T"));
    // Done last, when the grid has its data and its columns have their widths.
    placeFooters();
}

// Shows the sums of the five counts and puts the review into edit if DR_TOTAL has to change. It
// does not post; callers do that, so several changes can go out in one write.
void PartADriverVehiclePage::updateDriverTotals() {
    // The braces fill the argument by position: inter local, inter beyond, intra local, intra
    // beyond, then leased. Swapping two would put counts in the wrong sums.
    const parta::DriverTotals t = parta::ComputeDriverTotals(
        {PartAState::value("DRFLOCL"), PartAState::value("DRFOVER"), PartAState::value("DRSLOCL"),
         PartAState::value("DRSOVER"), PartAState::value("DRVLEAS")});
    lblDrLocal->setText(parta::PlainNumber(t.local));
    lblDrBeyond->setText(parta::PlainNumber(t.beyond));
    lblDrInter->setText(parta::PlainNumber(t.inter));
    lblDrIntra->setText(parta::PlainNumber(t.intra));
    lblDrTot->setText(parta::PlainNumber(t.regular));
    lblRegDr->setText(parta::PlainNumber(t.regular));
    lblTotDr->setText(parta::PlainNumber(t.total));
    // Black is set explicitly so that a label turned red by an earlier total goes back once the
    // total is allowed again.
    const QString colour =
        t.tooMany() ? QStringLiteral("color: red;") : QStringLiteral("color: black;");
    lblTotDr->setStyleSheet(colour);
    lblTotDrCaption->setStyleSheet(colour);
    if (t.tooMany()) {
        // Not stored: DR_TOTAL keeps the last total that was allowed.
        ShowButtonsDialog(m_state.window(),
                          QStringLiteral("Total Drivers cannot be greater than 99999"),
                          QStringLiteral("Error"), 1, MsgIcon::Error, {QStringLiteral("OK")});
        return;
    }
    // Compared first so that merely showing the page does not put the review into edit. A null is
    // replaced even when the total is 0, since a stored 0 and a blank are different values.
    const QVariant stored = PartAState::value("DR_TOTAL");
    if (stored.isNull() || stored.toDouble() != t.total) {
        SafeEdit(PartAState::review());
        PartAState::review().setValue(QStringLiteral("DR_TOTAL"), t.total);
    }
}

// Writes one count, checks the total it leads to, and takes the count back if that total is not
// allowed. The review is posted at the end in either case.
void PartADriverVehiclePage::driverCountLeft(DbEdit* sender) {
    // Passing through an edit without typing must neither stamp nor post the review.
    if (!sender->link()->isModified())
        return;
    Field* f = sender->link()->field();
    // Read before the flush, which overwrites the field with the typed text; afterwards the old
    // count could not be recovered.
    const QVariant before = f ? f->value() : QVariant();
    sender->link()->flush();
    const parta::DriverTotals t = parta::ComputeDriverTotals(
        {PartAState::value("DRFLOCL"), PartAState::value("DRFOVER"), PartAState::value("DRSLOCL"),
         PartAState::value("DRSOVER"), PartAState::value("DRVLEAS")});
    // The first update shows the totals in red along with the error message, while the refused
    // count is still in the field. Then the old value returns to the field and load brings it back
    // into the edit: a count of 10 changed to 99999 reads 10 again.
    if (t.tooMany() && f) {
        // The count that made the total too large is refused.
        updateDriverTotals();
        f->setValue(before);
        sender->link()->load();
    }
    // Runs after a possible restore, so the labels and DR_TOTAL reflect the count that was kept,
    // not the one refused.
    updateDriverTotals();
    // Stamped before the post so that the stamp is written with the count.
    StampTranDate(&PartAState::review());
    m_state.post();
}

void PartADriverVehiclePage::vehicleColumnLeft() {
    if (m_state.Vehicles->isEditing())
        m_state.Vehicles->post();
}

// Sums every row of the vehicle dataset into the footer and, while the box is checked, carries the
// power unit sum over to the review. With the dataset closed the footer keeps its last numbers.
void PartADriverVehiclePage::updateVehicleTotals() {
    if (!m_state.Vehicles->isActive())
        return;
    QList<parta::VehicleRow> rows;
    const Field* power = m_state.Vehicles->findField(QStringLiteral("POWER_UNIT"));
    const Field* owned = m_state.Vehicles->findField(QStringLiteral("OWNED"));
    const Field* term = m_state.Vehicles->findField(QStringLiteral("TERM_LEASED"));
    const Field* trip = m_state.Vehicles->findField(QStringLiteral("TRIP_LEASED"));
    // Rows are read by index and not with first and next, so this does not step the current row
    // away while the user is editing in the grid. A row counts as a power unit when its POWER_UNIT
    // is "T".
    for (int r = 0; r < m_state.Vehicles->rowCount(); ++r)
        rows << parta::VehicleRow{
            m_state.Vehicles->valueAt(r, power).toString() == QLatin1String("T"),
            m_state.Vehicles->valueAt(r, owned), m_state.Vehicles->valueAt(r, term),
            m_state.Vehicles->valueAt(r, trip)};
    const parta::VehicleTotals t = parta::ComputeVehicleTotals(rows);
    m_footers.value(QStringLiteral("TotalPower"))->setText(QString::number(t.power));
    m_footers.value(QStringLiteral("OWNED"))->setText(QString::number(t.owned));
    m_footers.value(QStringLiteral("TERM_LEASED"))->setText(QString::number(t.termLeased));
    m_footers.value(QStringLiteral("TRIP_LEASED"))->setText(QString::number(t.tripLeased));
    // The comparison prevents a write on each refresh. If the review holds 12 and the footer now
    // shows 15, 15 is stored; if both show 15, the review is left alone. A null reads as 0 here.
    if (cbPowerUnit100->isChecked() &&
        PartAState::value("POWER_UNITS_US").toLongLong() != t.power) {
        SafeEdit(PartAState::review());
        PartAState::review().setValue(QStringLiteral("POWER_UNITS_US"), t.power);
        m_state.post();
    }
}

// The inner block ends the dialog's life before the dataset is posted, committed and read again.
void PartADriverVehiclePage::addVehicleTypes() {
    {
        TdlgSelectItems dlg(m_state.window());
        // The dialog lives on the stack, so Qt must not delete it when it closes; it would then be
        // destroyed a second time at the end of the block.
        dlg.setAttribute(Qt::WA_DeleteOnClose, false);
        dlg.Execute(QStringLiteral("Vehicle_Types"), QStringLiteral("Vehicle_Data"),
                    QStringLiteral("Key_vehicle_type"), QStringLiteral("Key_Vehicle_Type"),
                    QStringLiteral("Description"), CurrentRevKey,
                    QStringLiteral("Select Vehicle Types to Add"), 82);
    }
    // An open row has to be posted before the commit, or its changes would be missing from it and
    // could be lost when the dataset closes.
    if (m_state.Vehicles->isEditing())
        m_state.Vehicles->post();
    AppDatabase->commitRetaining();
    // Closing and opening runs the query again, which is how vehicle types added by the dialog,
    // and not through this dataset, come into the grid.
    m_state.Vehicles->close();
    m_state.Vehicles->open();
}

// Removes the grid's current row after a confirmation that names its description. With no dataset
// open or no rows it does nothing.
void PartADriverVehiclePage::removeVehicleType() {
    if (!m_state.Vehicles->isActive() || m_state.Vehicles->isEmpty())
        return;
    const QString question = QStringLiteral("Remove ") +
                             m_state.Vehicles->value(QStringLiteral("DESCRIPTION")).toString() +
                             QStringLiteral("?");
    // Anything other than OK keeps the row, including closing the box with Escape.
    if (QMessageBox::question(m_state.window(), QStringLiteral("Confirm"), question,
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    m_state.Vehicles->remove();
    AppDatabase->commitRetaining();
    // Called once the row is gone, so the footer, and with the box checked POWER_UNITS_US, no
    // longer include it.
    updateVehicleTotals();
}

// Checking the box fixes the percentage at 100 and takes the unit count from the footer;
// unchecking sets both to 0 for the user to fill in. A count left at 0 is reported by PartAChecks
// as fatal, unless the only cargo is driveaway.
void PartADriverVehiclePage::powerUnitsOnlyClicked() {
    const bool only = cbPowerUnit100->isChecked();
    SafeEdit(PartAState::review());
    if (only) {
        PartAState::review().setValue(QStringLiteral("PERCENT_POWER_UNITS_US"), 100);
        PartAState::review().setValue(QStringLiteral("IS_POWER_UNIT_100"), QStringLiteral("T"));
        // The number comes from the label, not from the dataset, so updateVehicleTotals must have
        // run before; an empty label would store 0.
        PartAState::review().setValue(QStringLiteral("POWER_UNITS_US"),
                                      vehicleFooter(QStringLiteral("TotalPower")).toLongLong());
    } else {
        PartAState::review().setValue(QStringLiteral("PERCENT_POWER_UNITS_US"), 0);
        PartAState::review().setValue(QStringLiteral("POWER_UNITS_US"), 0);
        PartAState::review().setValue(QStringLiteral("IS_POWER_UNIT_100"), QStringLiteral("F"));
    }
    // While the box is checked both values are derived, so typing into them is blocked.
    dbePctPowerUnit->setEnabled(!only);
    dbePowerUnit->setEnabled(!only);
    // One post writes the flag and its two values together, so the record never holds a flag that
    // disagrees with them.
    m_state.post();
}
