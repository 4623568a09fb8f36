/*
 * Builds the start page and keeps it in step with the hours shared through m_state. Choosing a
 * driver runs driverChanged, which may stop at a warning, saves the loaded driver and asks the
 * state to load the next one; the state's driverLoaded signal then comes back to Fill. Answers and
 * periods are written straight into m_state.Hours by the click handlers, after a question where
 * data could be lost. Changes that matter to other pages raise StartChanged, which left() turns
 * into the startApplied signal. Signal blockers and the two filling flags keep changes made by
 * code from being taken for the user's.
 */
#include "worksheets/hours/HoursStartPage.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Table.h"
#include "worksheets/hours/HoursRules.h"
#include "worksheets/hours/HoursWidgets.h"
#include "worksheets/hours/TDriverHours.h"
#include "worksheets/hours/TfrmAdjPeriod.h"

using hours::checkBox;
using hours::radioGroup;
using hours::setRadio;

HoursStartPage::HoursStartPage(HoursState& state, QWidget* parent)
    : HoursPage(state, "tsStart", parent) {
    build();
    // The page doesn't fill itself after asking for a load; it waits for this signal, so it also
    // refreshes when another caller loads a driver or unloads the present one.
    connect(&m_state, &HoursState::driverLoaded, this, &HoursStartPage::Fill);
    connect(&m_state, &HoursState::driversChanged, this, &HoursStartPage::FillDriverBox);
}

void HoursStartPage::build() {
    auto* driverBox = new QGroupBox(QStringLiteral(" Driver "), this);
    driverBox->setObjectName(QStringLiteral("gbDriver"));
    cbDrivers = new QComboBox(driverBox);
    cbDrivers->setObjectName(QStringLiteral("cbDrivers"));
    cbDrivers->setMinimumWidth(260);
    lblNoDrivers = new QLabel(driverBox);
    lblNoDrivers->setObjectName(QStringLiteral("lblNoDrivers"));
    lblNoDrivers->setWordWrap(true);
    lblNoDrivers->hide();
    auto* driverRow = new QHBoxLayout(driverBox);
    driverRow->addWidget(cbDrivers);
    driverRow->addWidget(lblNoDrivers, 1);
    // currentIndexChanged also fires when code moves the index, so methods that refill or reset
    // the box block its signals; otherwise they would start a save and a load from here.
    connect(cbDrivers, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            driverChanged();
    });

    Panel6 = new QWidget(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto* note = new QLabel(
        QStringLiteral("Answer these questions before selecting review periods."), Panel6);
    cbx7DaysPerWeek = checkBox(Panel6, QStringLiteral("cbx7DaysPerWeek"),
                               QStringLiteral("Driver operates 7 days per week"));
    rgIntraInter =
        radioGroup(Panel6, "rgIntraInter", QStringLiteral(" Driver Primarily Operates "),
                   {QStringLiteral("Interstate"), QStringLiteral("Intrastate")}, &bgIntraInter);
    auto* limits = new QGroupBox(QStringLiteral(" State Hour Limits "), Panel6);
    limits->setObjectName(QStringLiteral("gbStateLimits"));
    // The digit count serves both as the length passed on and in the pattern: 2 gives [0-9 ]{0,2}.
    // The pattern admits blanks and an empty text, so customDayLeft has to trim and test for empty
    // before it converts.
    auto limitEdit = [limits](const char* name, int digits, const QString& hint) {
        auto* e = hours::maskedEdit(limits, QLatin1String(name), digits, 50,
                                    QStringLiteral("[0-9 ]{0,%1}").arg(digits));
        e->setToolTip(hint);
        return e;
    };
    meCustom7Day = limitEdit("meCustom7Day", 2, QStringLiteral("Enter 7 day hour limit "));
    meCustom8Day = limitEdit("meCustom8Day", 3, QStringLiteral("Enter 8 day hour limit "));
    auto* ll = new QFormLayout(limits);
    ll->addRow(QStringLiteral("7 Day:"), meCustom7Day);
    ll->addRow(QStringLiteral("8 Day:"), meCustom8Day);
    cbxAlaskaRules =
        checkBox(Panel6, QStringLiteral("cbxAlaskaRules"), QStringLiteral("Use Alaska rules"));
    rgPropertyPassenger = radioGroup(
        Panel6, "rgPropertyPassenger", QStringLiteral(" Driver Transports "),
        {QStringLiteral("Property"), QStringLiteral("Passengers")}, &bgPropertyPassenger);
    auto* p6 = new QVBoxLayout(Panel6);
    for (QWidget* w :
         {static_cast<QWidget*>(note), static_cast<QWidget*>(cbx7DaysPerWeek),
          static_cast<QWidget*>(rgIntraInter), static_cast<QWidget*>(limits),
          static_cast<QWidget*>(cbxAlaskaRules), static_cast<QWidget*>(rgPropertyPassenger)})
        p6->addWidget(w);
    p6->addStretch();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* periodsLabel = new QLabel(QStringLiteral("Review Period(s)"), Panel1);
    lblRevPMsg = new QLabel(Panel1);
    lblRevPMsg->setObjectName(QStringLiteral("lblRevPMsg"));
    lblRevPMsg->setText(QStringLiteral(
        "Check to select period(s) to review.\rRight-click to adjust days in period."));
    clbSelPeriods = new QListWidget(Panel1);
    clbSelPeriods->setObjectName(QStringLiteral("clbSelPeriods"));
    // With this policy the list emits customContextMenuRequested on a right-click, which the
    // handler below needs to pick the item before the menu appears.
    clbSelPeriods->setContextMenuPolicy(Qt::CustomContextMenu);
    pmMonthProps = new QMenu(clbSelPeriods);
    pmMonthProps->setObjectName(QStringLiteral("pmMonthProps"));
    AdjustDates1 = pmMonthProps->addAction(QStringLiteral("Adjust Dates..."));
    AdjustDates1->setObjectName(QStringLiteral("AdjustDates1"));
    // The action carries no item of its own and relies on the current row, which the right-click
    // handler has set to the clicked period.
    connect(AdjustDates1, &QAction::triggered, this,
            [this] { adjustDates(clbSelPeriods->currentRow()); });
    connect(clbSelPeriods, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                // A click below the last period hits no item and opens no menu.
                QListWidgetItem* item = clbSelPeriods->itemAt(pos);
                if (!item)
                    return;
                // Must come before the popup, since Adjust Dates works on the current row.
                clbSelPeriods->setCurrentItem(item);
                // Dates can be adjusted only for a period that is in the review; an unchecked one
                // shows the action greyed.
                AdjustDates1->setEnabled(item->checkState() == Qt::Checked);
                m_state.StartChanged = true;
                pmMonthProps->popup(clbSelPeriods->viewport()->mapToGlobal(pos));
            });
    // itemChanged reports a new text as well as a new check mark, whoever made it. Code that
    // touches the items therefore raises m_fillingPeriods first.
    connect(clbSelPeriods, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_fillingPeriods)
            periodChecked(item);
    });
    auto* p1 = new QVBoxLayout(Panel1);
    p1->addWidget(periodsLabel);
    p1->addWidget(lblRevPMsg);
    p1->addWidget(clbSelPeriods, 1);

    // These handlers hang on clicked and idClicked, which report the user's clicks but not
    // setChecked, so showing a driver's answers in Fill doesn't ask the questions meant for a
    // change.
    connect(cbx7DaysPerWeek, &QCheckBox::clicked, this, &HoursStartPage::sevenDaysClicked);
    connect(bgIntraInter, &QButtonGroup::idClicked, this, &HoursStartPage::intraInterClicked);
    connect(meCustom7Day, &QLineEdit::editingFinished, this,
            [this] { customDayLeft(meCustom7Day); });
    connect(meCustom8Day, &QLineEdit::editingFinished, this,
            [this] { customDayLeft(meCustom8Day); });
    connect(cbxAlaskaRules, &QCheckBox::clicked, this, &HoursStartPage::alaskaClicked);
    connect(bgPropertyPassenger, &QButtonGroup::idClicked, this,
            &HoursStartPage::propertyPassengerClicked);

    auto* grid = new QGridLayout(this);
    grid->addWidget(driverBox, 0, 0, 1, 2);
    grid->addWidget(Panel6, 1, 0);
    grid->addWidget(Panel1, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    // Both panels start disabled because their handlers write to the loaded driver; driverChanged
    // enables them once the box has a valid index.
    Panel6->setEnabled(false);
    Panel1->setEnabled(false);
}

// ---- drivers -----------------------------------------------------------------------

void HoursStartPage::FillDriverBox() {
    // A driver row still being edited is posted first, so that the list read from the database
    // below can include it.
    if (dmRavloFrm && dmRavloFrm->tblDrData->isActive())
        SafePost(*dmRavloFrm->tblDrData);
    // Clearing and refilling moves the current index several times; unblocked, each move could run
    // driverChanged and with it a save or a load.
    const QSignalBlocker block(cbDrivers);
    cbDrivers->clear();
    m_drivers.Clear();
    m_drivers.Load(m_state.database(), m_state.ReviewKey());
    for (int i = 0; i < m_drivers.Count(); ++i) {
        const TDriverInfo d = m_drivers.Get(i);
        // The item data holds the driver's index in m_drivers, which is how the box leads back to
        // a driver key.
        cbDrivers->addItem(d.LName + QStringLiteral(", ") + d.FName, i);
    }
    // A combo box selects the first item added to an empty list by itself. The index is reset so
    // that no driver seems chosen unless one is loaded.
    cbDrivers->setCurrentIndex(-1);
    if (m_state.DriverLoaded())
        selectDriverInBox(m_state.Hours->DrKey);
    updateDriverNote();
}

void HoursStartPage::updateDriverNote() {
    // The page stays greyed until a driver is chosen: say why, and with no
    // driver in the list, how one gets there.
    if (cbDrivers->count() == 0)
        lblNoDrivers->setText(QStringLiteral(
            "No driver is marked for the Hours of Service worksheet. To mark drivers, open "
            "All Drivers under Tools, select the drivers and click \"Add To HOS\"."));
    else
        lblNoDrivers->setText(QStringLiteral("Choose a driver to begin."));
    // The note shows in two cases, an empty list and a list with nothing chosen, and disappears
    // once a driver is selected.
    lblNoDrivers->setVisible(cbDrivers->count() == 0 || cbDrivers->currentIndex() < 0);
}

// Unlike FillDriverBox this leaves the present items and the current choice in place and only
// appends. An entry counts as present when its whole "Last, First" text matches, with case
// respected.
void HoursStartPage::AddMissingDrivers() {
    m_drivers.Clear();
    m_drivers.Load(m_state.database(), m_state.ReviewKey());
    const QSignalBlocker block(cbDrivers);
    for (int i = 0; i < m_drivers.Count(); ++i) {
        const TDriverInfo d = m_drivers.Get(i);
        const QString text = d.LName + QStringLiteral(", ") + d.FName;
        if (cbDrivers->findText(text, Qt::MatchExactly) < 0)
            cbDrivers->addItem(text, i);
    }
    updateDriverNote();
}

// Puts the box on a driver without running driverChanged, which makes it fit for undoing a refused
// choice. It also sets DriverName to the text shown, as the messages use it. When the key isn't in
// the list, box and name stay as they were.
void HoursStartPage::selectDriverInBox(const QString& drKey) {
    const QSignalBlocker block(cbDrivers);
    for (int i = 0; i < cbDrivers->count(); ++i)
        if (m_drivers.Get(cbDrivers->itemData(i).toInt()).DrKey == drKey) {
            cbDrivers->setCurrentIndex(i);
            m_state.DriverName = cbDrivers->itemText(i);
            return;
        }
}

// The box already shows the new choice when this runs, while m_state still holds the old driver.
// Both refusals, going back to the counts and a failed save, therefore return the box to the
// loaded driver's key and leave the hours alone.
void HoursStartPage::driverChanged() {
    m_state.DriverChosen = true;
    if (m_state.DriverLoaded() && !m_state.NumberCheckedWarning(false)) {
        selectDriverInBox(m_state.Hours->DrKey);
        return;
    }
    const int index = cbDrivers->currentIndex();
    Panel6->setEnabled(index >= 0);
    Panel1->setEnabled(index >= 0);
    updateDriverNote();
    if (index < 0) {
        // An empty key empties the models and is announced like any load, so Fill then shows the
        // cleared answers.
        m_state.LoadDriver(QString(), QString());
        return;
    }
    // The save has to come before the load, because LoadDriver fills the same Hours object and
    // would overwrite unsaved edits.
    if (m_state.DriverLoaded() && !m_state.SaveDriver()) {
        // The old driver stays with its edits.
        selectDriverInBox(m_state.Hours->DrKey);
        return;
    }
    m_state.LoadDriver(m_drivers.Get(cbDrivers->itemData(index).toInt()).DrKey,
                       cbDrivers->currentText());
}

// ---- questions and periods ------------------------------------------------------------

void HoursStartPage::Fill() {
    const TDriverHours& h = *m_state.Hours;
    // The former value is put back at the end instead of false, so a caller that has already
    // raised the flag keeps it raised.
    const bool was = m_filling;
    m_filling = true;
    meCustom7Day->setText(QString::number(h.St60Eq));
    meCustom8Day->setText(QString::number(h.St70Eq));
    // Only a rule of 7 checks the box; any other value shows it unchecked.
    cbx7DaysPerWeek->setChecked(h.Rule == 7);
    cbxAlaskaRules->setChecked(h.Alaska);
    // Button ids follow the order of the captions: 0 is Interstate, 1 is Intrastate. A side other
    // than 'S', a blank one included, shows as Interstate.
    setRadio(bgIntraInter, h.FedState == QLatin1Char('S') ? 1 : 0);
    setRadio(bgPropertyPassenger, h.PropertyPassenger.toInt());
    // Creating an item in the list and then setting its flags and check state would otherwise
    // reach periodChecked as if the user had clicked.
    m_fillingPeriods = true;
    clbSelPeriods->clear();
    // The item's text is more than a caption: periodChecked and adjustDates read the month and the
    // dates back from it.
    for (const hours::PeriodItem& p : hours::PeriodItems(h)) {
        auto* item = new QListWidgetItem(p.text, clbSelPeriods);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(p.checked ? Qt::Checked : Qt::Unchecked);
    }
    m_fillingPeriods = false;
    m_filling = was;
    validateLimitEdits();
}

// The stored numbers are judged, not the text in the boxes, so a text that customDayLeft didn't
// take has no say here. The 7 day limit is tested first and gets the focus when both are out of
// bounds.
bool HoursStartPage::LimitsValid() {
    if (!hours::State7DayLimitValid(m_state.Hours->St60Eq)) {
        TrySetFocus(meCustom7Day);
        return false;
    }
    if (!hours::State8DayLimitValid(m_state.Hours->St70Eq)) {
        TrySetFocus(meCustom8Day);
        return false;
    }
    return true;
}

void HoursStartPage::opened() {
    FillDriverBox();
}

bool HoursStartPage::chosen() {
    AddMissingDrivers();
    return LimitsValid();
}

void HoursStartPage::shown() {
    Fill();
}

void HoursStartPage::left() {
    TDriverHours& h = *m_state.Hours;
    // Only days whose side is still blank are filled. With the driver on 'S', a day holding ' '
    // becomes 'S' while a day holding 'F' keeps it.
    for (int i = 0; i < h.DayCount(); ++i)
        if (TDHEntry* e = h.DayAt(i); e->FedState == QLatin1Char(' '))
            e->FedState = h.FedState;
    if (m_state.StartChanged) {
        // Lowered before the signal goes out, so that a change a receiver flags while handling it
        // isn't wiped.
        m_state.StartChanged = false;
        emit m_state.startApplied();
    }
}

void HoursStartPage::validateLimitEdits() {
    customDayLeft(meCustom7Day);
    customDayLeft(meCustom8Day);
}

// Takes a typed limit into the hours and writes the trimmed text back to the box. " 65" is stored
// as 65; an empty text or one with a blank between digits leaves the stored limit as it was. Three
// digits at most fit easily into quint16.
void HoursStartPage::customDayLeft(QLineEdit* edit) {
    const QString text = edit->text().trimmed();
    if (IsAllDigits(text) && !text.isEmpty())
        (edit == meCustom7Day ? m_state.Hours->St60Eq : m_state.Hours->St70Eq) =
            quint16(text.toUInt());
    edit->setText(text);
}

// The box has already flipped when the question is asked, so refusing means setting it back. The
// caller passes the value from before the click as current and must not change the hours unless
// this returns true.
bool HoursStartPage::confirmedCheckChange(QCheckBox* box, bool current, const QString& question) {
    if (ask(QMessageBox::Information, question, QMessageBox::Ok | QMessageBox::Cancel) ==
        QMessageBox::Ok)
        return true;
    const QSignalBlocker block(box);
    box->setChecked(current);
    return false;
}

void HoursStartPage::sevenDaysClicked() {
    if (m_filling)
        return;
    const bool to7 = cbx7DaysPerWeek->isChecked();
    // The box agrees with the stored rule already, so there is nothing to ask or apply.
    if (to7 == (m_state.Hours->Rule == 7))
        return;
    if (!confirmedCheckChange(cbx7DaysPerWeek, !to7, hours::SevenDayChange(to7).question))
        return;
    // The rule is changed only after OK, and the hours page is marked for a refresh only if the
    // change reports an effect.
    if (hours::ApplySevenDayChange(*m_state.Hours, to7))
        m_state.StartChanged = true;
}

void HoursStartPage::intraInterClicked() {
    if (m_filling)
        return;
    const QChar side = bgIntraInter->checkedId() == 1 ? QLatin1Char('S') : QLatin1Char('F');
    // This message merely informs: it offers OK alone, and the new side is stored whatever
    // happens. It is skipped when the driver's side stays the same.
    if (side != m_state.Hours->FedState)
        ask(QMessageBox::Information, hours::InterIntraMessage(), QMessageBox::Ok);
    m_state.Hours->FedState = side;
}

void HoursStartPage::alaskaClicked() {
    if (m_filling)
        return;
    TDriverHours& h = *m_state.Hours;
    h.Alaska = cbxAlaskaRules->isChecked();
    // Both limits are set from the check box each time, so checking gives 70 and 80 and unchecking
    // returns to 60 and 70. The State limits are separate fields and stay untouched.
    h.Fed60Eq = h.Alaska ? 70 : 60;
    h.Fed70Eq = h.Alaska ? 80 : 70;
}

void HoursStartPage::propertyPassengerClicked() {
    if (m_filling)
        return;
    // Id 0 is Property and 1 is Passengers, in the order of the captions.
    const bool toProperty = bgPropertyPassenger->checkedId() == 0;
    if (toProperty == hours::IsPropertyCarrier(*m_state.Hours))
        return;
    if (ask(QMessageBox::Information, hours::CarrierChange(toProperty).question,
            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
        // The click has already moved the radio button, so a refusal selects the opposite one: a
        // refused change to Property goes back to 1, Passengers.
        setRadio(bgPropertyPassenger, toProperty ? 1 : 0);
        return;
    }
    if (hours::ApplyCarrierChange(*m_state.Hours, toProperty))
        m_state.StartChanged = true;
}

// Runs after the check mark has changed. Checking a period takes effect at once; unchecking asks
// first, and Cancel restores the mark without touching the hours.
void HoursStartPage::periodChecked(QListWidgetItem* item) {
    if (m_filling || !item)
        return;
    m_state.StartChanged = true;
    const bool on = item->checkState() == Qt::Checked;
    if (!on && ask(QMessageBox::Information, hours::UncheckMonthQuestion(),
                   QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
        // Setting the mark again emits itemChanged; the flag keeps that from coming back into this
        // method.
        m_fillingPeriods = true;
        item->setCheckState(Qt::Checked);
        m_fillingPeriods = false;
        return;
    }
    // The month comes from the item's text, and a text that yields none leaves the hours
    // unchanged.
    const auto month = hours::PeriodItemMonth(item->text());
    if (!month)
        return;
    hours::SetMonthInReview(*m_state.Hours, *month, on);
}

void HoursStartPage::adjustDates(int itemRow) {
    // With no current row the index is -1, for which the list returns null.
    QListWidgetItem* item = clbSelPeriods->item(itemRow);
    if (!item)
        return;
    const auto dates = hours::PeriodItemDates(item->text());
    if (!dates)
        return;
    TfrmAdjPeriod dlg(this);
    // The dialog is held to the calendar month of the period's first day. A period from 10 to 20
    // February 2024 allows dates from 1 to 29 February.
    const QDate first(dates->first.year(), dates->first.month(), 1);
    const QDate last(first.year(), first.month(), first.daysInMonth());
    dlg.SetMinFrom(first);
    dlg.SetMinTo(first);
    dlg.SetMaxFrom(last);
    dlg.SetMaxTo(last);
    dlg.SetFrom(dates->first);
    dlg.SetTo(dates->second);
    // The dialog asks the driver's hours for today, so it follows the same clock as they do.
    dlg.Today = [this] { return m_state.Hours->Today(); };
    if (!m_state.RunAdjPeriod(dlg))
        return;
    const QDate from = dlg.From(), to = dlg.To();
    // Days that leave the period lose their data, so ask first as unchecking does.
    if (hours::DaysWithDataLeaving(*m_state.Hours, from, to) > 0 &&
        ask(QMessageBox::Information,
            QStringLiteral(
                "You have removed days from the selected period.\r\nIf you continue, all "
                "hours data for those days will\r\nbe deleted.\r\n\r\nPress \"OK\" to remove "
                "the days from the selected\r\nperiod.\r\nPress \"Cancel\" to leave the "
                "period as it was."),
            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Nothing has been changed up to here, so Cancel in the dialog or at the question leaves hours
    // and list alone.
    hours::AdjustPeriod(*m_state.Hours, from, to);
    // Both setters can emit itemChanged, and periodChecked would then handle the period a second
    // time.
    m_fillingPeriods = true;
    // The text has to follow the new dates, because the next adjustment starts from what it says.
    item->setText(hours::PeriodText(from, to));
    item->setCheckState(Qt::Checked);
    m_fillingPeriods = false;
    m_state.StartChanged = true;
}
