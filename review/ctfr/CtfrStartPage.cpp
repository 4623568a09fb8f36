/*
 * Builds the first page and applies the facility types to the rest of it. A changed type is first
 * written to its field, then FaciltyTypeClick asks the shared state which parts are open,
 * announces it, and sets the activity grid and the check boxes to match. Closing a part also
 * empties its data, so this step writes to the database as well as to the screen. It runs once
 * more whenever the window opens its data, which brings the controls in line with the stored
 * types.
 */
#include "review/ctfr/CtfrStartPage.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <functional>

#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseForm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbRadioGroup.h"
#include "platform/ui/FieldLink.h"
#include "review/ctfr/CtfrStore.h"
#include "review/ctfr/CtfrWidgets.h"

namespace {

// Paints the shaded cells of the activity grid (whether a cell is shaded:
// the page's rule, by row and field name).
class CtfrActivityDelegate : public QStyledItemDelegate {
public:
    using Shaded = std::function<bool(int row, const QString& field)>;
    // The grid is the parent and so frees the delegate; the stored grid pointer therefore stays
    // valid for the delegate's life.
    CtfrActivityDelegate(DbGrid* grid, Shaded shaded)
        : QStyledItemDelegate(grid), m_grid(grid), m_shaded(std::move(shaded)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The field is looked up by column index rather than by a fixed position, and a column
        // without a field is left unshaded.
        const Field* f = m_grid->datasetModel()->fieldAt(index.column());
        if (f && m_shaded(index.row(), f->name()))
            painter->fillRect(option.rect, option.palette.color(QPalette::Dark));
        // The base class paints last, so that the text or check mark lies over the shading.
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    DbGrid* m_grid;
    Shaded m_shaded;
};

}  // namespace

CtfrStartPage::CtfrStartPage(CtfrState& state, QWidget* parent)
    : CtfrPage(state, "tabStart", parent) {
    using namespace ctfr::ui;
    DataSource* dsCTFR = m_state.dsCTFR;
    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    dbeCTNum = edit(this, "dbeCTNum", dsCTFR, "CT_NUM", 10);
    dpRevDate =
        bound<DbDateEdit>(this, QStringLiteral("dpRevDate"), dsCTFR, QStringLiteral("CT_DATE"));
    top->addWidget(label(this, QStringLiteral("CT #:"), dbeCTNum));
    top->addWidget(dbeCTNum);
    top->addWidget(label(this, QStringLiteral("Effective:"), dpRevDate));
    top->addWidget(dpRevDate);
    top->addStretch();
    grid->addLayout(top, 0, 0, 1, 2);

    QGroupBox* types = group(this, "gbFacilityType", QStringLiteral("Cargo Tank Facility Type "));
    auto* typeGrid = new QGridLayout(types);
    const char* typeCaptions[] = {"Manufacturing",   "Assembly",      "Repair",
                                  "Inspection/Test", "Component Mfg", "DCE"};
    // Fields and control names count from 1, the captions from 0: t = 3 is "Inspection/Test",
    // rgType4 and CTF_TYPE4. The captions must follow the order of ctfr::FacilityType.
    for (int t = 0; t < 6; ++t) {
        auto* rg = bound<DbRadioGroup>(types, QStringLiteral("rgType%1").arg(t + 1), dsCTFR,
                                       QStringLiteral("CTF_TYPE%1").arg(t + 1));
        rg->setTitle(QLatin1String(typeCaptions[t]));
        // Captions and stored codes are paired by position. "X" is the code that ctfr::IsChosen
        // treats as not chosen; the three sizes all count alike there.
        rg->setItems(
            {QStringLiteral("N/A"), QStringLiteral("Small"), QStringLiteral("Med."),
             QStringLiteral("Large")},
            {QStringLiteral("X"), QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")});
        // The value is flushed to the field before the handler runs, so that the facility state is
        // worked out from the new size and not from the old one. If the flush fails, the pages and
        // columns stay as they were.
        connect(rg, &DbRadioGroup::valueChanged, this, [this, rg] {
            // A refused value is told by the link and stays to be corrected.
            if (rg->link()->flushShowingErrors())
                handled([this] { FaciltyTypeClick(); });
        });
        rgTypes << rg;
        typeGrid->addWidget(rg, 0, t);
    }
    typeGrid->addWidget(
        label(types, QStringLiteral("Small: 1 - 20;   Medium: 21 - 100;   Large: above 100")), 1, 0,
        1, 6);
    grid->addWidget(types, 1, 0, 1, 2);

    QGroupBox* stamps = group(this, "gbStampInfo", QStringLiteral("Stamp Info "));
    auto* stampGrid = new QGridLayout(stamps);
    dbeRStamp = edit(stamps, "dbeRStamp", dsCTFR, "STAMP_R", 20);
    dbeUStamp = edit(stamps, "dbeUStamp", dsCTFR, "STAMP_U", 20);
    auto* rExpires = bound<DbDateEdit>(stamps, QStringLiteral("dpRStampExp"), dsCTFR,
                                       QStringLiteral("STAMP_RDAT"));
    auto* uExpires = bound<DbDateEdit>(stamps, QStringLiteral("dpUStampExp"), dsCTFR,
                                       QStringLiteral("STAMP_UDAT"));
    // Both dates read "Expires:" on screen; the message says which stamp.
    rExpires->setAccessibleName(QStringLiteral("R Stamp Expires"));
    uExpires->setAccessibleName(QStringLiteral("U Stamp Expires"));
    stampGrid->addWidget(label(stamps, QStringLiteral("R Stamp #:"), dbeRStamp), 0, 0);
    stampGrid->addWidget(dbeRStamp, 0, 1);
    stampGrid->addWidget(label(stamps, QStringLiteral("Expires:")), 0, 2);
    stampGrid->addWidget(rExpires, 0, 3);
    stampGrid->addWidget(label(stamps, QStringLiteral("U Stamp #:"), dbeUStamp), 1, 0);
    stampGrid->addWidget(dbeUStamp, 1, 1);
    stampGrid->addWidget(label(stamps, QStringLiteral("Expires:")), 1, 2);
    stampGrid->addWidget(uExpires, 1, 3);
    grid->addWidget(stamps, 2, 0, 1, 2);

    gbMfgType = group(this, "gbMfgType", QStringLiteral("Manfacturing/Assembly Types "));
    auto* mfgColumn = new QVBoxLayout(gbMfgType);
    // n numbers both the control and its field, so the order of the captions decides what is
    // stored where: "Full trailer" is cbMfgType3 and MFG_TYPE3. FaciltyTypeClick counts to 4 over
    // the same fields and must be changed along with this list.
    int n = 1;
    for (const char* c : {"Semi-trailer", "Tank truck", "Full trailer", "Other"}) {
        cbMfgTypes << check(gbMfgType, QStringLiteral("cbMfgType%1").arg(n), QLatin1String(c),
                            dsCTFR, QStringLiteral("MFG_TYPE%1").arg(n));
        mfgColumn->addWidget(cbMfgTypes.last());
        ++n;
    }
    gbCompMan = group(this, "gbCompMan", QStringLiteral("Components Manufactured "));
    auto* compColumn = new QVBoxLayout(gbCompMan);
    // Starts again at 1 for the MFG_COMP fields. The six captions match the count of 6 in
    // FaciltyTypeClick.
    n = 1;
    for (const char* c : {"Pressure Relief Valves", "Manhole Assemblies", "Excess Flow Valves",
                          "External/Internal Self Closing Valve", "Venting Devices", "Other"}) {
        cbMfgComps << check(gbCompMan, QStringLiteral("cbMfgComp%1").arg(n), QLatin1String(c),
                            dsCTFR, QStringLiteral("MFG_COMP%1").arg(n));
        compColumn->addWidget(cbMfgComps.last());
        ++n;
    }
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(gbMfgType);
    boxes->addWidget(gbCompMan);
    grid->addLayout(boxes, 3, 0);

    QGroupBox* activity =
        group(this, "gbActivity", QStringLiteral("Cargo Tank Facility Activity "));
    auto* activityLayout = new QVBoxLayout(activity);
    dbgActivity = new DbGrid(activity);
    dbgActivity->setObjectName(QStringLiteral("dbgActivity"));
    // Makes a check box column that stores "Y" or "N". The manufacturing page tests MFG for
    // exactly "Y", so the checked value must stay the same in both places.
    const auto flag = [](const char* field, const char* title) {
        DbGridColumn c{QLatin1String(field), QLatin1String(title), 70};
        c.checkBox = true;
        c.checkedValue = QStringLiteral("Y");
        c.uncheckedValue = QStringLiteral("N");
        return c;
    };
    DbGridColumn tank{QStringLiteral("TANKTYPE"), QStringLiteral("Tank Type"), 90};
    // The tank type identifies the row and is matched by name on the manufacturing page, so only
    // the marks beside it can be edited.
    tank.readOnly = true;
    dbgActivity->setColumns({tank, flag("MFG", "Mfg"), flag("ASSEMBLY", "Assembly"),
                             flag("REPAIR", "Repair"), flag("INSPECT", "Inspect")});
    dbgActivity->setDataSource(m_state.dsCTFRAct);
    // The delegate gets the shading rule as a callback, which keeps the rule in the page, where
    // the activity query is at hand.
    dbgActivity->setItemDelegate(new CtfrActivityDelegate(
        dbgActivity,
        [this](int row, const QString& field) { return dbgActivityCalcCellColors(row, field); }));
    activityLayout->addWidget(dbgActivity);
    grid->addWidget(activity, 3, 1);
    grid->setRowStretch(3, 1);
}

void CtfrStartPage::opened() {
    FaciltyTypeClick();
}

void CtfrStartPage::FaciltyTypeClick() {
    const ctfr::FacilityState s = m_state.Facility();
    // Sent before the page changes its own controls, so listeners hear of the new state even if
    // the database work below fails.
    emit m_state.openPagesChanged();

    dbgActivity->setEnabled(s.activityGrid);
    // Window colour while open, button face while closed.
    TbaseForm::SetControlColor(
        dbgActivity,
        QApplication::palette().color(s.activityGrid ? QPalette::Base : QPalette::Button));
    // Pairs each activity field with the flag that opens it. ClearedActivityColumns uses the same
    // four pairs, so a column that is hidden here is also emptied below.
    const std::pair<const char*, bool> columns[] = {{"MFG", s.mfgColumn},
                                                    {"ASSEMBLY", s.assemblyColumn},
                                                    {"REPAIR", s.repairColumn},
                                                    {"INSPECT", s.inspectColumn}};
    for (const auto& [field, shown] : columns) {
        // The index is looked up by field name, and a negative result, for a field the grid does
        // not have, is passed over.
        const int c = dbgActivity->datasetModel()->columnOf(QLatin1String(field));
        if (c >= 0)
            dbgActivity->setColumnHidden(c, !shown);
    }
    const QStringList cleared = ctfr::ClearedActivityColumns(s);
    // With all four types chosen there is nothing to clear, and without a review key there are no
    // rows to clear. Setting Repair from "S" to "X" adds REPAIR to the list and empties it for the
    // whole review; choosing a size again shows the column but brings back no earlier marks.
    if (!cleared.isEmpty() && !m_state.RevKey.isEmpty()) {
        // A row still being edited is posted first, so that its other marks are stored before the
        // columns are cleared in the database and the rows are read again.
        if (m_state.qyCTFRAct->isEditing())
            m_state.qyCTFRAct->post();
        CtfrStore::ClearActivityColumns(*AppDatabase, m_state.RevKey, cleared);
        // The clearing goes straight to the database, past this query, so the grid would go on
        // showing the old marks without a new read.
        m_state.RefreshDataset(m_state.qyCTFRAct);
    }

    gbMfgType->setEnabled(s.mfgTypes);
    // Closed boxes are also set to "0", so no hidden choice stays behind in the facility row. This
    // happens at every call with the group closed, the one from opened() included.
    if (!s.mfgTypes)
        for (int i = 1; i <= 4; ++i) m_state.SetCtfrValue(QStringLiteral("MFG_TYPE%1").arg(i), "0");
    gbCompMan->setEnabled(s.components);
    if (!s.components)
        for (int i = 1; i <= 6; ++i) m_state.SetCtfrValue(QStringLiteral("MFG_COMP%1").arg(i), "0");
}

// Tells the delegate which cells to shade: only those of the MFG column, and there only in rows
// where NOTMA is "1". An inactive query or a missing NOTMA field gives no shading. It is asked for
// each cell painted, so it reads by row number and does not move the query's current row.
bool CtfrStartPage::dbgActivityCalcCellColors(int row, const QString& fieldName) const {
    const Query* act = m_state.qyCTFRAct;
    if (fieldName.compare(QLatin1String("MFG"), Qt::CaseInsensitive) != 0 || !act->isActive())
        return false;
    const Field* notma = act->findField(QStringLiteral("NOTMA"));
    return notma && act->valueAt(row, notma).toString() == QLatin1String("1");
}
