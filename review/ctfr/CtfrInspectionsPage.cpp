/*
 * Records inspections and tests in two parts, shown one at a time by two buttons. Part 1 is a
 * table of inspections bound to dsCTFR, with report counts and a list of content items below it.
 * Part 2 offers a radio button per inspection type; choosing one moves the detail query to that
 * type's row and fills a fixed set of question slots with its texts. The parts are linked through
 * the data: entering Part 2 refreshes the CTFR query and enables the types whose performed column
 * is "1".
 */
#include "review/ctfr/CtfrInspectionsPage.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbRadioGroup.h"
#include "platform/ui/TThemedButton.h"
#include "review/ctfr/CtfrRules.h"
#include "review/ctfr/CtfrWidgets.h"

// All question slots are created once here and later only relabelled, shown or hidden. LInsp,
// rgQuestions and sepLines are filled in slot order and rbInspections in the order of
// InspectionTypes(), because the other methods address them by index.
CtfrInspectionsPage::CtfrInspectionsPage(CtfrState& state, QWidget* parent)
    : CtfrPage(state, "tabInspections", parent) {
    using namespace ctfr::ui;
    DataSource* dsCTFR = m_state.dsCTFR;
    const char* const buttons[] = {"ThemedButton5", "ThemedButton6"};
    const QString captions[] = {QStringLiteral("Inspections/Testing Part 1"),
                                QStringLiteral("Inspections/Testing Part 2")};
    const char* const parts[] = {"tabInspPart1", "tabInspPart2"};
    const QString titles[] = {QStringLiteral("Inspections/Testing, Part 1"),
                              QStringLiteral("Inspections/Testing, Part 2")};
    // Index 0 is Part 1 and index 1 is Part 2 in each array passed in and in the buttons and parts
    // returned, so the arrays must keep the same order.
    const TwoParts t = twoParts(this, buttons, captions, "pcInspections", parts, titles);
    ThemedButton5 = t.buttons[0];
    ThemedButton6 = t.buttons[1];
    pcInspections = t.pages;
    tabInspPart1 = t.parts[0];
    tabInspPart2 = t.parts[1];
    connect(ThemedButton5, &TThemedButton::clicked, this,
            [this] { handled([this] { ThemedButton5Click(); }); });
    connect(ThemedButton6, &TThemedButton::clicked, this,
            [this] { handled([this] { ThemedButton6Click(); }); });

    // Part 1: one row per inspection, with the equipment it needs as hint.
    auto* grid = new QGridLayout(tabInspPart1);
    grid->addWidget(label(tabInspPart1, QStringLiteral("Registered")), 0, 1);
    grid->addWidget(label(tabInspPart1, QStringLiteral("Performed")), 0, 2);
    grid->addWidget(label(tabInspPart1, QStringLiteral("All Required Equipment?")), 0, 3);
    // The first item is part of the column names as well as of the object names, so altering one
    // binds the row to other columns. The hint becomes the tooltip of all four cells.
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"V", "External Visual", "Proper lighting"},
        {"I", "Internal Visual", "Tank must have manhole"},
        {"K", "Leakage", "Pressure gauges"},
        {"L", "Lining", "Spark tester"},
        {"T", "Thickness", "Thickness measuring device (including jells, etc.)"},
        {"P", "Pressure Test", "Pressure Gauges"},
        {"M", "Wet Fluorescent Magnetic Particle Test",
         "Proper wet magnetic particle sprays or liquids"}};
    int r = 1;
    for (const auto& [x, caption, hint] : rows) {
        // For "V" the row gets cbInspReg_V on INSP_V_REG, cbInsp_V on INSP_V and rgEqpt_V on
        // EQPT_V.
        const QString l = QLatin1String(x);
        QWidget* controls[] = {label(tabInspPart1, QLatin1String(caption)),
                               check(tabInspPart1, QStringLiteral("cbInspReg_") + l, QString(),
                                     dsCTFR, QStringLiteral("INSP_%1_REG").arg(l)),
                               check(tabInspPart1, QStringLiteral("cbInsp_") + l, QString(), dsCTFR,
                                     QStringLiteral("INSP_") + l),
                               answer(tabInspPart1, QStringLiteral("rgEqpt_") + l, dsCTFR,
                                      QStringLiteral("EQPT_") + l)};
        // The row's test under each column's caption.
        controls[1]->setAccessibleName(QStringLiteral("%1, Registered").arg(caption));
        controls[2]->setAccessibleName(QStringLiteral("%1, Performed").arg(caption));
        controls[3]->setAccessibleName(QStringLiteral("%1, All Required Equipment").arg(caption));
        // The row's boxes stand as high as the row (their marks still
        // centred): the row is read from its first box, as Tab meets them.
        for (int c : {1, 2})
            controls[c]->setSizePolicy(controls[c]->sizePolicy().horizontalPolicy(),
                                       QSizePolicy::Preferred);
        for (int c = 0; c < 4; ++c) {
            controls[c]->setToolTip(QLatin1String(hint));
            grid->addWidget(controls[c], r, c);
        }
        ++r;
    }
    // After the seven inspections r is 8, so this group and the content group share row 8, and the
    // stretch goes to the empty row 9. An added inspection moves them down by itself.
    QGroupBox* reports = group(tabInspPart1, "gbInspReports", QStringLiteral("Inspection Reports"));
    auto* reportGrid = new QGridLayout(reports);
    DbEdit* checked = edit(reports, "dbeRep", dsCTFR, "RPT_CKD", 9);
    DbEdit* violations = edit(reports, "dbeViol", dsCTFR, "RPT_VIOL", 9);
    reportGrid->addWidget(label(reports, QStringLiteral("Number of Reports Checked:"), checked), 0,
                          0);
    reportGrid->addWidget(checked, 0, 1);
    reportGrid->addWidget(
        label(reports, QStringLiteral("Number of Violations Discovered:"), violations), 1, 0);
    reportGrid->addWidget(violations, 1, 1);
    grid->addWidget(reports, r, 0, 1, 2);
    QGroupBox* content =
        group(tabInspPart1, "gbContentViolation", QStringLiteral("Content Violation "));
    auto* contentGrid = new QGridLayout(content);
    const char* items[] = {"Type of Inspection/Test",
                           "All items examined",
                           "Owner/Manufacturer serial #",
                           "NVR Spec. number",
                           "Date of Inspection",
                           "Location of Defects",
                           "Method of Repair for each defect",
                           "Person performing repair",
                           "Disposition statement",
                           "Inspector/Tester and Owner",
                           "Report written in English"};
    // Item i is bound to column ANSW(i+1) of the detail source, not of dsCTFR, so the order of the
    // captions decides which column each one writes. Two go on a line: i = 10 becomes cbContent11
    // on ANSW11, at row 5, left. The bound 11 must match the length of the list.
    for (int i = 0; i < 11; ++i)
        contentGrid->addWidget(
            check(content, QStringLiteral("cbContent%1").arg(i + 1), QLatin1String(items[i]),
                  m_state.dsCtfrDtl_Insp1, QStringLiteral("ANSW%1").arg(i + 1)),
            i / 2, i % 2);
    grid->addWidget(content, r, 2, 1, 2);
    grid->setRowStretch(r + 1, 1);

    // Part 2: the inspection type and its questions.
    auto* part2 = new QHBoxLayout(tabInspPart2);
    QGroupBox* typeBox = group(tabInspPart2, "gbInspType", QStringLiteral("Inspection Type"));
    auto* typeColumn = new QVBoxLayout(typeBox);
    const QList<ctfr::InspectionType>& types = ctfr::InspectionTypes();
    for (int i = 0; i < types.size(); ++i) {
        auto* rb = new QRadioButton(QLatin1String(types[i].caption), typeBox);
        rb->setObjectName(QLatin1String(types[i].button));
        // The clicked signal comes from the user's choice alone; toggled would also fire for the
        // button being switched off. The index is captured by value and must stay the type's
        // position in InspectionTypes().
        connect(rb, &QRadioButton::clicked, this,
                [this, i] { handled([this, i] { InspectionTypeClick(i); }); });
        rbInspections << rb;
        typeColumn->addWidget(rb);
    }
    typeColumn->addStretch();
    part2->addWidget(typeBox);
    auto* questions = new QWidget(tabInspPart2);
    questions->setObjectName(QStringLiteral("pnlQuestions"));
    auto* qGrid = new QGridLayout(questions);
    // Slots count from 1 in names and columns but from 0 in the lists. Slot n takes grid row 2n-2
    // and its separator row 2n-1: slot 3 has its label in row 4, its line in row 5, its answer on
    // ANSW3 and list index 2.
    for (int n = 1; n <= ctfr::kQuestionSlots; ++n) {
        auto* l = label(questions, QString());
        // Slot 12 has a lower-case "i" in its object name, so a lookup by name must spell it that
        // way.
        l->setObjectName(n == 12 ? QStringLiteral("Linsp12") : QStringLiteral("LInsp%1").arg(n));
        LInsp << l;
        rgQuestions << answer(questions, QStringLiteral("rg%1").arg(n), m_state.dsCtfrDTL_Insp2,
                              QStringLiteral("ANSW%1").arg(n));
        l->setBuddy(rgQuestions.last());  // the question a refusal names
        qGrid->addWidget(l, 2 * n - 2, 0);
        qGrid->addWidget(rgQuestions.last(), 2 * n - 2, 1);
        // The last slot has no line below it, which leaves sepLines one shorter than the other two
        // lists.
        if (n < ctfr::kQuestionSlots) {
            auto* sep = new QFrame(questions);
            sep->setObjectName(QStringLiteral("sep%1").arg(n));
            sep->setFrameShape(QFrame::HLine);
            sep->setFrameShadow(QFrame::Sunken);
            sepLines << sep;
            qGrid->addWidget(sep, 2 * n - 1, 0, 1, 2);
        }
    }
    qGrid->setColumnStretch(0, 1);
    qGrid->setRowStretch(2 * ctfr::kQuestionSlots, 1);
    part2->addWidget(questions, 1);
}

// Loads the questions under a fixed key instead of an inspection type's, replacing texts left from
// the row opened before.
void CtfrInspectionsPage::opened() {
    LoadInspectionQuestions(QStringLiteral("@"));
}

// The setup runs at the first showing only; afterwards the page comes back on the part the user
// left.
void CtfrInspectionsPage::shown() {
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    ctfr::ui::hideTabs(pcInspections);
    handled([this] { ThemedButton5Click(); });
}

void CtfrInspectionsPage::ThemedButton5Click() {
    pcInspections->setCurrentWidget(tabInspPart1);
}

void CtfrInspectionsPage::ThemedButton6Click() {
    // The performed flags are read from the CTFR data just below, so the refresh has to come first
    // for boxes ticked in Part 1 to count.
    m_state.RefreshDataset(m_state.qyCTFR);
    const QList<ctfr::InspectionType>& types = ctfr::InspectionTypes();
    // Only the enabled state changes: a type already selected stays selected, and the questions on
    // show are not reloaded.
    for (int i = 0; i < types.size(); ++i)
        rbInspections[i]->setEnabled(m_state.CtfrText(QLatin1String(types[i].performedColumn)) ==
                                     QLatin1String("1"));
    pcInspections->setCurrentWidget(tabInspPart2);
}

void CtfrInspectionsPage::InspectionTypeClick(int index) {
    const QList<ctfr::InspectionType>& types = ctfr::InspectionTypes();
    if (index < 0 || index >= types.size())
        return;
    Query* rows = m_state.qyCtfrDTL_Insp2;
    m_state.RefreshDataset(rows);
    // Both fields must match, module "I" and the chosen type. The question key is then read from
    // the row the query stands on, which ties the questions to the answers' row.
    rows->locate(QStringLiteral("MODULE;TYPE_"),
                 {QStringLiteral("I"), QLatin1String(types[index].type)});
    LoadInspectionQuestions(rows->value(QStringLiteral("TYPE_")).toString());
}

// Fills the slots with the questions of one key. The query is closed before the parameter changes
// and opened again so that it runs with the new key.
void CtfrInspectionsPage::LoadInspectionQuestions(const QString& keyType) {
    Query* q = m_state.qyCtfrQuestions;
    q->close();
    q->setParam(QStringLiteral("KEY_TYPE"), keyType);
    q->open();
    QList<ctfr::Question> questions;
    // Reading stops when the slots are full, so further rows are ignored. With no rows the list
    // stays empty and goes to QuestionSlots as it is.
    for (q->first(); !q->eof() && questions.size() < ctfr::kQuestionSlots; q->next())
        questions << ctfr::Question{q->value(QStringLiteral("SHORT_DESCRIPTION")).toString(),
                                    q->value(QStringLiteral("LONG_DESCRIPTION")).toString()};
    // QuestionSlots decides which slot each question lands in. Its result is indexed for every
    // slot below, so it must hold at least kQuestionSlots entries.
    const QList<ctfr::Question> slotList = ctfr::QuestionSlots(questions);
    for (int n = 0; n < ctfr::kQuestionSlots; ++n) {
        const ctfr::Question& question = slotList[n];
        // An empty short text marks an unused slot, whose label, answer and line are hidden
        // together. Texts are set even then, so nothing of the previous type remains.
        const bool shown = !question.shortText.isEmpty();
        LInsp[n]->setText(question.shortText);
        LInsp[n]->setToolTip(question.longText);
        LInsp[n]->setVisible(shown);
        rgQuestions[n]->setVisible(shown);
        rgQuestions[n]->setToolTip(question.longText);
        // The last slot has no separator, and without this test the index would run past the end
        // of sepLines.
        if (n < sepLines.size())
            sepLines[n]->setVisible(shown);
    }
}
