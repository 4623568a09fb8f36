/*
 * Runs a page where the missing or incorrect items of a driver's logs are ticked and an example
 * date and a number of days in violation are entered. The finding itself is kept in the state's
 * FormManner record: the click, date and focus handlers write to it, and Fill carries it back into
 * the controls. While Fill sets controls it raises m_filling, which lets the handlers tell the
 * page's own changes from the user's.
 */
#include "worksheets/hours/HoursFormMannerPage.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"
#include "platform/ui/TabLeavingDateEdit.h"
#include "worksheets/hours/FalseLogRules.h"
#include "worksheets/hours/HoursWidgets.h"
#include "worksheets/hours/TDriverHours.h"

using namespace falselogs;
using hours::checkBox;

namespace {

// The eight form-and-manner items by tag.
const char* const kFMNames[8] = {"cbxFMSignature", "cbxFMDriverName",  "cbxFMCoDriverName",
                                 "cbxFMLCDS",      "cbxFMMilesDriven", "cbxFMTotalHours",
                                 "cbxFMBL",        "cbxVehNum"};
// Runs parallel to kFMNames: entry tag - 1 captions the box of that tag, so the two arrays must
// change together. Tag 5, for example, is index 4 in both: cbxFMMilesDriven with "Miles Driven".
const char* const kFMCaptions[8] = {
    "Signature",    "Driver Name", "Co-Driver Name",     "Locations for change of duty status",
    "Miles Driven", "Total Hours", "B/L # or Commodity", "Vehicle Number"};

}  // namespace

HoursFormMannerPage::HoursFormMannerPage(HoursState& state, QWidget* parent)
    : HoursPage(state, "tsFormManner", parent) {
    build();
}

void HoursFormMannerPage::shown() {
    Fill();
}

void HoursFormMannerPage::opened() {
    const QDate today = m_state.Hours->Today();
    // The limit moves first because a date edit keeps its date within its maximum; a today later
    // than the limit of an earlier opening would otherwise not be taken.
    dtpFMDate->setMaximumDate(today);
    dtpFMDate->setDate(today);
}

void HoursFormMannerPage::build() {
    auto* items = new QGroupBox(QStringLiteral(" Missing or Incorrect Items "), this);
    auto* il = new QVBoxLayout(items);
    for (int tag = 1; tag <= 8; ++tag) {
        cbxFM[tag - 1] =
            checkBox(items, QLatin1String(kFMNames[tag - 1]), QLatin1String(kFMCaptions[tag - 1]));
        cbxFM[tag - 1]->setProperty("Tag", tag);
        il->addWidget(cbxFM[tag - 1]);
        // clicked comes from the user and not from setChecked, so Fill can set the boxes without
        // running itemClicked again.
        connect(cbxFM[tag - 1], &QCheckBox::clicked, this, [this, tag] { itemClicked(tag); });
    }
    gbFMViolation = new QGroupBox(QStringLiteral(" Violation "), this);
    gbFMViolation->setObjectName(QStringLiteral("gbFMViolation"));
    dtpFMDate = new TabLeavingDateEdit(gbFMViolation);
    dtpFMDate->setObjectName(QStringLiteral("dtpFMDate"));
    dtpFMDate->setCalendarPopup(true);
    dtpFMDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    // setDate in Fill emits dateChanged too; the m_filling test keeps that echo from being stored
    // as the user's choice.
    connect(dtpFMDate, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_filling && m_state.DriverLoaded())
            m_state.Hours->FormManner.ViolDate = dayOf(d);
    });
    meFMViolDays = hours::maskedEdit(gbFMViolation, QStringLiteral("meFMViolDays"), 3, 50,
                                     QStringLiteral("[0-9 ]{0,3}"));
    connect(meFMViolDays, &QLineEdit::editingFinished, this, [this] { daysLeft(); });
    auto* vl = new QGridLayout(gbFMViolation);
    vl->addWidget(new QLabel(QStringLiteral("Example Date:"), gbFMViolation), 0, 0);
    vl->addWidget(dtpFMDate, 0, 1);
    vl->addWidget(new QLabel(QStringLiteral("(Interstate Trip)"), gbFMViolation), 0, 2);
    vl->addWidget(new QLabel(QStringLiteral("Days in violation"), gbFMViolation), 1, 0);
    vl->addWidget(meFMViolDays, 1, 1);
    auto* note = new QLabel(
        QStringLiteral("Note:  Intrastate Form & Manner will be added at a later date."), this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(items);
    l->addWidget(gbFMViolation);
    l->addWidget(note);
    l->addStretch();
}

void HoursFormMannerPage::Fill() {
    EnableChildControls(this, m_state.DriverLoaded());
    if (!m_state.DriverLoaded())
        return;
    // The former value is put back at the end instead of false, so a nested call would not lower
    // an outer guard.
    const bool was = m_filling;
    m_filling = true;
    TDHFormManner& fm = m_state.Hours->FormManner;
    for (int tag = 1; tag <= 8; ++tag) cbxFM[tag - 1]->setChecked(FormMannerItem(fm, tag));
    // Comes before the date, the enabling and the count are shown, so that these three reflect the
    // record as normalized with the date now in the edit.
    NormalizeFormManner(fm, dayOf(dtpFMDate->date()));
    if (fm.ViolDate)
        dtpFMDate->setDate(dateOf(*fm.ViolDate));
    gbFMViolation->setEnabled(fm.VTotal > 0);
    meFMViolDays->setText(QString::number(fm.VTotal));
    m_filling = was;
}

void HoursFormMannerPage::itemClicked(int tag) {
    if (m_filling || !m_state.DriverLoaded())
        return;
    SetFormMannerItem(m_state.Hours->FormManner, tag, cbxFM[tag - 1]->isChecked());
    Fill();
}

void HoursFormMannerPage::daysLeft() {
    if (m_filling || !m_state.DriverLoaded())
        return;
    // The parsed number is written back as text, so blanks give way to what the record holds. Fill
    // is not called, so the group's enabling stays as it was.
    m_state.Hours->FormManner.VTotal = ReadDaysText(meFMViolDays->text());
    meFMViolDays->setText(QString::number(m_state.Hours->FormManner.VTotal));
}
