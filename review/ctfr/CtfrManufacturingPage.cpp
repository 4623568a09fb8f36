/*
 * Builds a two-part page and keeps its second part in step with the activity rows. The constructor
 * binds part 1 to the facility row and one detail row, and part 2 to the answer row of a tank
 * type. Each time the page shows, the MFG marks decide which tank buttons are enabled. Pressing a
 * tank button, or entering part 2 with one checked, enables or disables the checklist and moves
 * the shared detail query to that tank's row, which the bound controls then edit.
 */
#include "review/ctfr/CtfrManufacturingPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

#include "platform/db/Query.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/TThemedButton.h"
#include "review/ctfr/CtfrRules.h"
#include "review/ctfr/CtfrWidgets.h"

CtfrManufacturingPage::CtfrManufacturingPage(CtfrState& state, QWidget* parent)
    : CtfrPage(state, "tabManufacturing", parent) {
    using namespace ctfr::ui;
    const char* const buttons[] = {"ThemedButton7", "ThemedButton8"};
    const QString captions[] = {QStringLiteral("Manufacturing/Assembly Part 1"),
                                QStringLiteral("Manufacturing /Assembly Part 2")};
    const char* const parts[] = {"tabManAssem1", "tabManAssem2"};
    const QString titles[] = {QStringLiteral("Manufacturing/Assebmly Part 1"),
                              QStringLiteral("Manufacturing/Assembly, Part 2")};
    // twoParts takes its names and captions by position, and gives back buttons and parts in that
    // order: index 0 is part 1, index 1 is part 2.
    const TwoParts t = twoParts(this, buttons, captions, "pcManufacturing", parts, titles);
    ThemedButton7 = t.buttons[0];
    ThemedButton8 = t.buttons[1];
    pcManufacturing = t.pages;
    tabManAssem1 = t.parts[0];
    tabManAssem2 = t.parts[1];
    connect(ThemedButton7, &TThemedButton::clicked, this,
            [this] { handled([this] { ThemedButton7Click(); }); });
    connect(ThemedButton8, &TThemedButton::clicked, this,
            [this] { handled([this] { ThemedButton8Click(); }); });

    // These four questions open the quality group below, where two more are appended.
    const QStringList welding{
        QStringLiteral("Is company qualified to do welding at location of work?"),
        QStringLiteral("Is welder qualified on type of metal welded?"),
        QStringLiteral("Is the welder current on procedure being used?"),
        QStringLiteral("Is welding procedure qualified?")};
    auto* part1 = new QGridLayout(tabManAssem1);
    QGroupBox* records =
        group(tabManAssem1, "gbAddRecords", QStringLiteral("Additional Required Records"));
    auto* recordGrid = new QGridLayout(records);
    int row = 0;
    // The date control is made before its label, because the label call takes it as an argument.
    // Both go into the same grid row; row++ in the second call moves on to the next record.
    for (const auto& [text, name, field] :
         {std::tuple{"Welder Performance Test", "dpWeldPerf", "WELDPERF"},
          std::tuple{"Impact Test on Steel Plate", "dpImpact", "IMPACT"},
          std::tuple{"Welding Procedure Test", "dpWeldProc", "WELDPROC"}}) {
        auto* date =
            bound<DbDateEdit>(records, QLatin1String(name), m_state.dsCTFR, QLatin1String(field));
        recordGrid->addWidget(label(records, QLatin1String(text), date), row, 0);
        recordGrid->addWidget(date, row++, 1);
    }
    part1->addWidget(records, 0, 0);
    QGroupBox* company =
        group(tabManAssem1, "gbCompanyRecords", QStringLiteral("Company Records "));
    // Both groups of part 1 edit the same detail row, so their numbers must not overlap: the three
    // company records take 1 to 3, and the six quality questions start at 4 and end at 9. A
    // question inserted here shifts every later one to another number.
    questionRows(
        company, m_state.dsCtfrDTL_Manu1,
        {QStringLiteral("National Board File"), QStringLiteral("Materials Analysis Report"),
         QStringLiteral("Design Certificate, including sketches, drawings, and "
                        "calculations")},
        1, QStringLiteral("rgManu1_"));
    part1->addWidget(company, 0, 1);
    QGroupBox* quality =
        group(tabManAssem1, "gbManuQuality", QStringLiteral("Quality Control Procedures "));
    questionRows(quality, m_state.dsCtfrDTL_Manu1,
                 welding + QStringList{QStringLiteral("Is material accounting compared against "
                                                      "work order?"),
                                       QStringLiteral("Is job travel sheet signed off?")},
                 4, QStringLiteral("rgManu1_"));
    part1->addWidget(quality, 1, 0, 1, 2);
    part1->setRowStretch(2, 1);

    auto* part2 = new QHBoxLayout(tabManAssem2);
    QGroupBox* tanks = group(tabManAssem2, "gbTankTypes", QStringLiteral("Tank Types "));
    auto* tankColumn = new QVBoxLayout(tanks);
    const QList<ctfr::TankType>& types = ctfr::TankTypes();
    // i is captured by value and serves as index into both TankTypes() and rbTanks, so a button
    // must be appended for each type, in list order.
    for (int i = 0; i < types.size(); ++i) {
        auto* rb = new QRadioButton(QLatin1String(types[i].caption), tanks);
        rb->setObjectName(QLatin1String(types[i].button));
        connect(rb, &QRadioButton::clicked, this,
                [this, i] { handled([this, i] { TankTypeClick(i); }); });
        rbTanks << rb;
        tankColumn->addWidget(rb);
    }
    tankColumn->addStretch();
    part2->addWidget(tanks);
    // The position of an item is its answer number less one. The list is cut in two for layout
    // only: items.mid(0, 9) gives numbers 1 to 9, up to "Support and Anchors", and items.mid(9)
    // continues with 10 to 18.
    const QStringList items{"General Requirements",
                            "MAWP",
                            "ASME Requirements",
                            "Materials",
                            "Thickness",
                            "Integrity",
                            "Joints",
                            "Manhole Assemblies",
                            "Support and Anchors",
                            "Circumferential Reinforcement",
                            "Crash Damage Protection",
                            "Pumps, Piping, Hoses, Connections",
                            "Pressure Relief",
                            "Outlets",
                            "Gauges",
                            "Pressure/Leakage Tests",
                            "Marking",
                            "Certification"};
    gbMfg2A = group(tabManAssem2, "gbMfg2A", QString());
    questionRows(gbMfg2A, m_state.dsCTFRDTL_Manu2, items.mid(0, 9), 1, QStringLiteral("rgManu2_"));
    gbMfg2B = group(tabManAssem2, "gbMfg2B", QString());
    questionRows(gbMfg2B, m_state.dsCTFRDTL_Manu2, items.mid(9), 10, QStringLiteral("rgManu2_"));
    // Closed until a tank type is chosen, since before that the query has not been placed on a
    // tank's row.
    gbMfg2A->setEnabled(false);
    gbMfg2B->setEnabled(false);
    part2->addWidget(gbMfg2A, 1);
    part2->addWidget(gbMfg2B, 1);
}

void CtfrManufacturingPage::shown() {
    handled([this] { showTankTypes(); });
}

void CtfrManufacturingPage::showTankTypes() {
    if (!m_shownOnce) {
        m_shownOnce = true;
        ctfr::ui::hideTabs(pcManufacturing);
        ThemedButton7Click();
    }
    Query* act = m_state.qyCTFRAct;
    // Must come before the loop, so that marks just changed in the activity grid count here.
    m_state.RefreshDataset(act);
    const QList<ctfr::TankType>& tanks = ctfr::TankTypes();
    for (int i = 0; i < tanks.size(); ++i) {
        // A tank with no activity row stays false. So do all of them when either field is missing,
        // because the row loop then does not run.
        bool mfg = false;
        const Field* type = act->findField(QStringLiteral("TANKTYPE"));
        const Field* made = act->findField(QStringLiteral("MFG"));
        // Tank names are compared without regard to case, the mark exactly: only "Y" opens the
        // button. If a tank type occurs in several rows, the last one decides.
        for (int row = 0; type && made && row < act->rowCount(); ++row)
            if (act->valueAt(row, type).toString().compare(QLatin1String(tanks[i].caption),
                                                           Qt::CaseInsensitive) == 0)
                mfg = act->valueAt(row, made).toString() == QLatin1String("Y");
        rbTanks[i]->setEnabled(mfg);
    }
}

void CtfrManufacturingPage::ThemedButton7Click() {
    pcManufacturing->setCurrentWidget(tabManAssem1);
}

// The part is switched first, then the checked tank is applied again, as its button may have been
// enabled or disabled since the last visit.
void CtfrManufacturingPage::ThemedButton8Click() {
    pcManufacturing->setCurrentWidget(tabManAssem2);
    pcManufacturingEnter();
}

void CtfrManufacturingPage::TankTypeClick(int index) {
    const QList<ctfr::TankType>& tanks = ctfr::TankTypes();
    if (index < 0 || index >= tanks.size())
        return;
    // A checked button can be disabled by showTankTypes(). If MC331 is checked and its MFG mark is
    // then removed, entering part 2 calls this method with index 0 and closes both groups.
    const bool enabled = rbTanks[index]->isEnabled();
    gbMfg2A->setEnabled(enabled);
    gbMfg2B->setEnabled(enabled);
    Query* rows = m_state.qyCTFRDTL_Manu2;
    // The refresh comes before locate, so that the row found is the one left current. For index 1,
    // MC338, the search is for module "M" and type "B".
    m_state.RefreshDataset(rows);
    rows->locate(QStringLiteral("MODULE;TYPE_"),
                 {QStringLiteral("M"), QLatin1String(tanks[index].type)});
}

void CtfrManufacturingPage::pcManufacturingEnter() {
    // The buttons share one parent and exclude each other, so at most one is checked. With none
    // checked, the groups and the current row stay as they are.
    for (int i = 0; i < rbTanks.size(); ++i)
        if (rbTanks[i]->isChecked()) {
            TankTypeClick(i);
            return;
        }
}
