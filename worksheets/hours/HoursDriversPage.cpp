/*
 * Hosts one of two driver lists, picked by m_kind, and ties it to the shared state: saving before
 * All Drivers opens, announcing changes when it is left.
 */
#include "worksheets/hours/HoursDriversPage.h"

#include <QVBoxLayout>

#include "review/drivers/TbrwDrivers.h"
#include "worksheets/drivers/TbrwWorksheetDrivers.h"

HoursDriversPage::HoursDriversPage(HoursState& state, Kind kind, QWidget* parent)
    : HoursPage(state, kind == AllDrivers ? "tsDrivers" : "tabWorksheetDrivers", parent),
      m_kind(kind) {
    new QVBoxLayout(this);
}

void HoursDriversPage::opened() {
    if (m_kind == AllDrivers) {
        m_list = wks::EmbedAllDrivers(m_state.Window(), this, "frmDriverList", {});
        return;
    }
    auto* list = new TbrwWorksheetDrivers(m_state.Window());
    list->ReadWhenShown = true;  // the start page's drivers are the same rows
    list->ShowForRemoval(QStringLiteral("brwHRSWorksheetDrivers"), this);
    m_list = list;
}

// For All Drivers the result is that of the save, and false without saving if the page is already
// current. Before opened has run m_list is null, so the cast gives null and the refresh is
// skipped.
bool HoursDriversPage::chosen() {
    if (m_kind == AllDrivers)
        return !isCurrent() && m_state.SaveAll();
    // A driver chosen on the start page may not be deleted from under it.
    if (auto* list = qobject_cast<TbrwWorksheetDrivers*>(m_list)) {
        list->DriverSelectedOnStartPage = m_state.DriverChosen;
        list->RefreshData();
    }
    return true;
}

void HoursDriversPage::left() {
    if (m_kind == AllDrivers)
        emit m_state.driversChanged();
}
