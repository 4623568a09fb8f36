/*
 * Embeds the address window in a Part A page and shares it through the state until closing.
 */
#include "review/parta/PartAAddressPage.h"

#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "review/parta/PartAState.h"
#include "review/parta/TfrmReviewAddresses.h"

PartAAddressPage::PartAAddressPage(PartAState& state, QWidget* parent)
    : WindowPage("tsAddress", parent), m_state(state) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* addresses = new TfrmReviewAddresses(nullptr);
    addresses->EmbedIn(this);
    layout->addWidget(addresses);
    addresses->OpenAddresses(CurrentRevKey);
    m_state.Addresses = addresses;
}

void PartAAddressPage::closing() {
    TfrmReviewAddresses* addresses = m_state.Addresses;
    if (!addresses)
        return;
    // The state lets go of the window before it closes, so nothing can reach it there half closed,
    // and a second call returns early.
    m_state.Addresses = nullptr;
    addresses->close();  // its close saves
    delete addresses;
}
