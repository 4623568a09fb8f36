/*
 * Builds a page that is all data binding: it has no handlers, and its answers go through the data
 * sources of the shared state. The welding question edits the facility row itself, while both
 * question groups edit one repair detail row.
 */
#include "review/ctfr/CtfrRepairsPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/ui/DbRadioGroup.h"
#include "review/ctfr/CtfrWidgets.h"

CtfrRepairsPage::CtfrRepairsPage(CtfrState& state, QWidget* parent)
    : CtfrPage(state, "tabRepairs", parent) {
    using namespace ctfr::ui;
    auto* column = new QVBoxLayout(this);
    auto* repMod = new QHBoxLayout;
    // Made before the label, which takes it as an argument, though it is placed to the right of
    // it.
    QWidget* repairs =
        answer(this, QStringLiteral("rgRepMod"), m_state.dsCTFR, QStringLiteral("REP_MOD"));
    repMod->addWidget(
        label(this,
              QStringLiteral("Is facility performing stretchings, modifications, "
                             "rebarrellings or repairs that required welding on tanks?"),
              repairs),
        1);
    repMod->addWidget(repairs);
    column->addLayout(repMod);
    QGroupBox* quality = group(this, "gbRepQuality", QStringLiteral("Quality Control Procedures "));
    questionRows(quality, m_state.dsCtfrDtl_Repair,
                 {QStringLiteral("Is company qualified to do welding at location of work?"),
                  QStringLiteral("Is welder qualified on type of metal welded?"),
                  QStringLiteral("Is the welder current on procedure being used?"),
                  QStringLiteral("Is welding procedure qualified?")},
                 1, QStringLiteral("rgRepair"));
    column->addWidget(quality);
    // Continues the numbering of the group above, as both write to the same row: the four quality
    // questions are 1 to 4, so the two tests are 5 and 6.
    QGroupBox* tests = group(this, "gbRepTests", QStringLiteral("Appropriate Tests Performed "));
    questionRows(tests, m_state.dsCtfrDtl_Repair,
                 {QStringLiteral("After Repairs?"),
                  QStringLiteral("After Stretching, modification, or rebarrelling?")},
                 5, QStringLiteral("rgRepair"));
    column->addWidget(tests);
    column->addStretch();
}
