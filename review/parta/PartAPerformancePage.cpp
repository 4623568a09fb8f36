/*
 * Shows the inspection and accident counts of the review row and works out the totals, the
 * out-of-service percentage and the accident rate from them. The inspection figures are read from
 * the edits and follow the typing, while the accident rate is read from the row and so is
 * refreshed after the edit has been written. The same updates apply the rules from parta that
 * clear or enable the "No Inspections" and "No Accidents" boxes. Showing the page runs all of
 * these updates once.
 */
#include "review/parta/PartAPerformancePage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "platform/db/Table.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldLink.h"
#include "review/parta/PartACalc.h"
#include "review/parta/PartAHelpers.h"
#include "review/parta/PartAState.h"

// The bound inspection counts: member, name, column, length.
struct PartAPerformancePage::Tables {
    // The length is the number of digits passed to DigitsOnly. The grid position is not part of
    // the entry, because build() places the edits after the loop.
    struct CountSpec {
        DbEdit* PartAPerformancePage::*member;
        const char* name;
        const char* column;
        int length;
    };
    using P = PartAPerformancePage;
    static constexpr CountSpec kInspectionEdits[] = {
        {&P::dbeOOSite, "dbeOOSite", "OOS_SITE", 3},
        {&P::dbeOOSZOLTA, "dbeOOSZOLTA", "OOS_ZOLTA", 3},
        {&P::dbeInspSite, "dbeInspSite", "INSP_SITE", 3},
        {&P::dbeInspZolta, "dbeInspZolta", "INSP_ZOLTA", 4},
    };
};

PartAPerformancePage::PartAPerformancePage(PartAState& state, QWidget* parent)
    : WindowPage("tsPerformance", parent), m_state(state) {
    build();
}

// Each showing recalculates everything, since the row may have changed while another page was in
// front. It counts as a program write because the rules can reset a mark in the row.
void PartAPerformancePage::shown() {
    m_state.ProgramWrite([this] { fill(); });
}

void PartAPerformancePage::build() {
    TdmRavloFrm& dm = *dmRavloFrm;
    auto* page = new QVBoxLayout(this);
    lblUSOnly = new QLabel(QStringLiteral("Include only Accidents and Inspections in U. S."), this);
    lblUSOnly->setObjectName(QStringLiteral("lblUSOnly"));
    // Stays hidden until fill() finds REVTYPE "A".
    lblUSOnly->hide();
    page->addWidget(lblUSOnly);

    auto* oos = new QGroupBox(QStringLiteral("Vehicle Out-Of-Service Information "), this);
    oos->setObjectName(QStringLiteral("gbOOSInfo"));
    auto* og = new QGridLayout(oos);
    auto label = [oos](const char* name, const QString& text) {
        auto* l = new QLabel(text, oos);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    og->addWidget(label("Label50", QStringLiteral("This Review/Audit")), 0, 1);
    og->addWidget(label("Label51", QStringLiteral("Carrier Profile")), 0, 2);
    og->addWidget(label("Label52", QStringLiteral("TOTAL")), 0, 3);
    og->addWidget(label("Label53", QStringLiteral("% ")), 0, 4);
    og->addWidget(label("Label54", QStringLiteral(" OOS")), 1, 0);
    og->addWidget(label("Label55", QStringLiteral("Inspected ")), 2, 0);
    for (const Tables::CountSpec& s : Tables::kInspectionEdits) {
        auto* e = new DbEdit(oos);
        e->setObjectName(QLatin1String(s.name));
        e->setDataSource(dm.dsReview);
        e->setDataField(QLatin1String(s.column));
        DigitsOnly(e, s.length);
        // This signal is also sent when code sets the text, so the Filling flag keeps the totals
        // and the mark rule from running while the program loads values.
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_state.Filling)
                runOrShowError(m_state.window(), [this] { updateOosTotals(); });
        });
        this->*(s.member) = e;
    }
    // Of the four counts, only this one has a rule of its own for the "No Inspections" box,
    // applied when the user leaves the edit.
    ControlEvents::on(m_state.window(), dbeInspSite).focusOut([this] {
        runOrShowError(m_state.window(), [this] { inspectedLeft(); });
    });
    // A cell of the table is named by its row and its column.
    dbeOOSite->setAccessibleName(QStringLiteral("OOS, This Review/Audit"));
    dbeOOSZOLTA->setAccessibleName(QStringLiteral("OOS, Carrier Profile"));
    dbeInspSite->setAccessibleName(QStringLiteral("Inspected, This Review/Audit"));
    dbeInspZolta->setAccessibleName(QStringLiteral("Inspected, Carrier Profile"));
    og->addWidget(dbeOOSite, 1, 1);
    og->addWidget(dbeOOSZOLTA, 1, 2);
    og->addWidget(dbeInspSite, 2, 1);
    og->addWidget(dbeInspZolta, 2, 2);
    lblOOSTot = label("lblOOSTot", QString());
    lblInspTot = label("lblInspTot", QString());
    lblOOSPct = label("lblOOSPct", QString());
    og->addWidget(lblOOSTot, 1, 3);
    og->addWidget(lblInspTot, 2, 3);
    og->addWidget(lblOOSPct, 1, 4);
    cbxNoInspections = new DbCheckBox(QStringLiteral("No Inspections"), oos);
    cbxNoInspections->setObjectName(QStringLiteral("cbxNoInspections"));
    // The rules further down write the same "0" straight to the row to clear a mark, so these
    // values and those writes must stay alike.
    cbxNoInspections->setCheckedValues(QStringLiteral("1"));
    cbxNoInspections->setUncheckedValues(QStringLiteral("0"));
    cbxNoInspections->setDataSource(dm.dsReview);
    cbxNoInspections->setDataField(QStringLiteral("NOINSPECTION"));
    og->addWidget(cbxNoInspections, 3, 1, 1, 2);
    btnSampSize = new QPushButton(QStringLiteral("Sample Size"), oos);
    btnSampSize->setObjectName(QStringLiteral("btnSampSize"));
    btnSampSize->hide();
    og->addWidget(btnSampSize, 3, 3);
    og->setColumnStretch(5, 1);
    page->addWidget(oos);

    auto* crash = new QGroupBox(QStringLiteral("Accident Information "), this);
    crash->setObjectName(QStringLiteral("gbAccidentInfo"));
    auto* ag = new QGridLayout(crash);
    auto* accLabel = new QLabel(QStringLiteral("Total Recordable Accidents:"), crash);
    accLabel->setObjectName(QStringLiteral("Label56"));
    dbeAccident = new DbEdit(crash);
    dbeAccident->setObjectName(QStringLiteral("dbeAccident"));
    dbeAccident->setDataSource(dm.dsReview);
    dbeAccident->setDataField(QStringLiteral("ACCIDENT"));
    DigitsOnly(dbeAccident, 5);
    ControlEvents::on(m_state.window(), dbeAccident).focusOut([this] {
        runOrShowError(m_state.window(), [this] { accidentsLeft(); });
    });
    accLabel->setBuddy(dbeAccident);
    ag->addWidget(accLabel, 0, 0);
    ag->addWidget(dbeAccident, 0, 1);
    cbxNoAccidents = new DbCheckBox(QStringLiteral("No Accidents"), crash);
    cbxNoAccidents->setObjectName(QStringLiteral("cbxNoAccidents"));
    cbxNoAccidents->setCheckedValues(QStringLiteral("1"));
    cbxNoAccidents->setUncheckedValues(QStringLiteral("0"));
    cbxNoAccidents->setDataSource(dm.dsReview);
    cbxNoAccidents->setDataField(QStringLiteral("NOACCIDENT"));
    ag->addWidget(cbxNoAccidents, 0, 2);
    lblCrashTxt = new QLabel(QStringLiteral("Accidents / Million Miles:"), crash);
    lblCrashTxt->setObjectName(QStringLiteral("lblCrashTxt"));
    lblCrashRatio = new QLabel(crash);
    lblCrashRatio->setObjectName(QStringLiteral("lblCrashRatio"));
    ag->addWidget(lblCrashTxt, 1, 0);
    ag->addWidget(lblCrashRatio, 1, 1);
    Label3 =
        new QLabel(QStringLiteral("Accident rates over 999.99 are converted to 999.99."), crash);
    Label3->setObjectName(QStringLiteral("Label3"));
    // Shown later by updateAccidentRate() when the computed rate asks for the note.
    Label3->hide();
    ag->addWidget(Label3, 2, 0, 1, 3);
    ag->setColumnStretch(3, 1);
    page->addWidget(crash);
    page->addStretch(1);
    QWidget* order[] = {dbeOOSite,        dbeOOSZOLTA, dbeInspSite,   dbeInspZolta,
                        cbxNoInspections, dbeAccident, cbxNoAccidents};
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
}

// The order matters: updateOosTotals() may set the "No Inspections" box from the combined total,
// and inspectedLeft() comes last, so the rule for this review's own count has the final say.
void PartAPerformancePage::fill() {
    updateOosTotals();
    updateAccidentRate();
    lblUSOnly->setVisible(PartAState::text("REVTYPE") == QLatin1String("A"));
    inspectedLeft();
}

void PartAPerformancePage::updateOosTotals() {
    lblOOSTot->clear();
    lblInspTot->clear();
    lblOOSPct->clear();
    // Empty text converts to 0, so a count not yet entered adds nothing to the totals.
    auto number = [](const QLineEdit* e) { return e->text().trimmed().toInt(); };
    // With 2 and 3 out of service and 10 and 15 inspected, the totals are 5 and 25, and those two
    // numbers are what the percentage is made from.
    const int oos = number(dbeOOSite) + number(dbeOOSZOLTA);
    const int inspected = number(dbeInspSite) + number(dbeInspZolta);
    lblOOSTot->setText(QString::number(oos));
    lblInspTot->setText(QString::number(inspected));
    lblOOSPct->setText(parta::OosPercentText(oos, inspected));
    const parta::MarkRule rule = parta::NoInspectionsRule(inspected, cbxNoInspections->isChecked());
    // The mark is cleared through the row, not by unchecking the box, so the stored value changes
    // too.
    if (rule.uncheck)
        m_state.write(QStringLiteral("NOINSPECTION"), QStringLiteral("0"));
    // This tests whether the rule gave an answer, not what the answer is. An answer of false
    // passes the test and disables the box, while no answer leaves the box as it was.
    if (rule.enabled)
        cbxNoInspections->setEnabled(*rule.enabled);
}

// The rule gets the text itself, not a number, so it can tell an empty edit from a typed 0.
// Without an answer the box keeps its state.
void PartAPerformancePage::inspectedLeft() {
    if (const std::optional<bool> enable = parta::InspectionSiteRule(dbeInspSite->text()))
        cbxNoInspections->setEnabled(*enable);
}

void PartAPerformancePage::accidentsLeft() {
    // The rate is computed from the row, so a changed count has to be flushed into it before the
    // update below, or the rate would use the old number. An unchanged edit causes no post.
    if (dbeAccident->link()->isModified()) {
        dbeAccident->link()->flush();
        m_state.post();
    }
    updateAccidentRate();
}

// Works from ACCIDENT and MILETOT in the row, not from the text in the edit. A null in either
// converts to 0 and is passed on as such, which leaves zero miles to ComputeAccidentRate().
void PartAPerformancePage::updateAccidentRate() {
    const double accidents = PartAState::value("ACCIDENT").toDouble();
    const parta::AccidentRate rate =
        parta::ComputeAccidentRate(accidents, PartAState::value("MILETOT").toDouble());
    lblCrashRatio->setText(rate.text);
    Label3->setVisible(rate.note);
    // Works as the inspection rule does: the mark may be cleared in the row, and the box is
    // enabled or disabled only when the rule has an answer.
    const parta::MarkRule rule = parta::NoAccidentsRule(accidents, cbxNoAccidents->isChecked());
    if (rule.uncheck)
        m_state.write(QStringLiteral("NOACCIDENT"), QStringLiteral("0"));
    if (rule.enabled)
        cbxNoAccidents->setEnabled(*rule.enabled);
}
