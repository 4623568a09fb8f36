/*
 * Shows violations discovered against numbers checked, by row and by Federal and State side, and
 * takes the typed numbers back into the driver's hours. build makes the cells, showRows copies the
 * stored counters into them, and StoreEdits carries the edits the other way through readCountEdit.
 * In between, the copy buttons change just the edit fields, so a cancel can read the stored
 * numbers again. The counter behind a row can change while another page is up, so showRows notes
 * the row's code and StoreEdits compares it before writing. The false log figures come from the
 * state shared with the other pages.
 */
#include "worksheets/hours/HoursCheckedPage.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"
#include "worksheets/hours/HoursWidgets.h"
#include "worksheets/hours/TDriverHours.h"
#include "worksheets/hours/TFalseHours.h"

using namespace falselogs;

namespace {

// The groups of the page: title and rows.
struct CheckedGroup {
    const char* title;
    // Both ends are included, so the one-row False Logs group has first equal to last.
    int first, last;
};
// Together the ranges must cover the rows 0 to kCheckedRows - 1. build creates the cells group by
// group, while showRows, computeDefaults and StoreEdits walk all rows and would use an unset
// pointer for a row left out here.
const CheckedGroup kCheckedGroups[3] = {{"Hours && Documents", crDriving, crFormManner},
                                        {"False Logs", crFalse, crFalse},
                                        {"DVIR (within the last 90 days)", crMissing, crNoFix}};
const char* const kRowLabels[kCheckedRows] = {"",
                                              "",
                                              "",
                                              "No RODS",
                                              "F && M",
                                              "False",
                                              "Missing",
                                              "Incomplete",
                                              "Signature of Mechanic",
                                              "No Corrective Action"};

}  // namespace

// build comes first, because the slot below writes to the widgets it creates. The driver signal
// can arrive while another page is up; the defaults then wait until this page is shown.
HoursCheckedPage::HoursCheckedPage(HoursState& state, QWidget* parent)
    : HoursPage(state, "tsNumChecked", parent) {
    build();
    connect(&m_state, &HoursState::driverLoaded, this, [this] {
        Fill();
        RestoreRows(crFalse, crFalse);
        RestoreRows(crMissing, crNoFix);
    });
    // canLeave runs the same StoreEdits, so leaving the page and saving apply the same checks.
    m_state.AddPendingEdits([this] { return StoreEdits(); });
}

// The false log records live in the shared state and the false logs page edits them, so they are
// counted again each time this page comes up.
void HoursCheckedPage::shown() {
    Fill();
    CountFalseLogs();
}

bool HoursCheckedPage::canLeave() {
    return StoreEdits();
}

// The three groups share one column plan: 0 the row label, 1 and 2 discovered, 3 and 4 checked, 5
// and 6 the selected period, 7 and 8 the days on duty, with Federal before State in each pair.
void HoursCheckedPage::build() {
    auto* l = new QVBoxLayout(this);
    auto header = [](QGridLayout* g, QWidget* parent) {
        int c = 1;
        for (const char* t : {"Discovered", "Checked", "Selected Period", "Days on Duty"}) {
            auto* h = new QLabel(QLatin1String(t), parent);
            QFont f = h->font();
            f.setBold(true);
            h->setFont(f);
            // A heading spans its Fed and State columns, so c runs 1, 3, 5, 7.
            g->addWidget(h, 0, c, 1, 2, Qt::AlignCenter);
            g->addWidget(new QLabel(QStringLiteral("Fed"), parent), 1, c, Qt::AlignCenter);
            g->addWidget(new QLabel(QStringLiteral("State"), parent), 1, c + 1, Qt::AlignCenter);
            c += 2;
        }
    };
    for (int gi = 0; gi < 3; ++gi) {
        const CheckedGroup& cg = kCheckedGroups[gi];
        // A group title shows "&&" as "&".
        auto* box = new QGroupBox(QString::fromLatin1(cg.title), this);
        auto* g = new QGridLayout(box);
        header(g, box);
        for (int row = cg.first; row <= cg.last; ++row) {
            // Grid rows 0 and 1 hold the headings, so the group's first row lands on 2.
            const int r = row - cg.first + 2;
            // A label without a buddy shows "&&" as it stands, unlike a group box title, so the
            // doubled sign is made single here: "F && M" becomes "F & M".
            auto* label = new QLabel(QString::fromLatin1(kRowLabels[row])
                                         .replace(QStringLiteral("&&"), QStringLiteral("&")),
                                     box);
            // Fill sets the text of these three rows for the loaded driver through RowLabel, so
            // their labels are kept in members. The comma puts both assignments under one if.
            if (row == crDriving)
                label->setObjectName(QStringLiteral("lblSum10hr")), lblSum10hr = label;
            if (row == crOnDuty)
                label->setObjectName(QStringLiteral("lblSum15hr")), lblSum15hr = label;
            if (row == crCumulative)
                label->setObjectName(QStringLiteral("lblSum6070")), lblSum6070 = label;
            g->addWidget(label, r, 0);
            for (int side = 0; side < 2; ++side) {
                const bool fed = side == 0;
                // The tag joins side and row: row 5 gives 105 for Federal and 205 for State.
                const int tag = (fed ? 100 : 200) + row;
                auto* v = new QLabel(QStringLiteral("0"), box);
                v->setObjectName(DiscoveredName(row, fed));
                v->setFrameShape(QFrame::Panel);
                v->setFrameShadow(QFrame::Sunken);
                v->setAlignment(Qt::AlignCenter);
                v->setMinimumWidth(44);
                edSumV[row][side] = v;
                auto* c = new QLineEdit(box);
                c->setObjectName(CheckedName(row, fed));
                // With three characters at most, typed digits stop at 999, far inside the quint16
                // that readCountEdit stores.
                c->setMaxLength(3);
                c->setFixedWidth(50);
                c->setAlignment(Qt::AlignRight);
                c->setProperty("Tag", tag);
                edSumC[row][side] = c;
                g->addWidget(v, r, 1 + side);
                g->addWidget(c, r, 3 + side);
                for (int kind = 0; kind < 2; ++kind) {
                    auto* dflt = new QToolButton(box);
                    const char* kinds[2][2] = {{"fsp", "ssp"}, {"fde", "sde"}};
                    // The name is built from the edit field's name: its first five characters are
                    // dropped, each "c" left becomes "C", and the kind and side suffix follows.
                    // "abcdexcy" would give "edDefaultxCyfsp" for the Federal period.
                    dflt->setObjectName(QStringLiteral("edDefault") +
                                        CheckedName(row, fed).mid(5).replace(QStringLiteral("c"),
                                                                             QStringLiteral("C")) +
                                        QLatin1String(kinds[kind][side]));
                    dflt->setAutoRaise(true);
                    dflt->setText(QStringLiteral("0"));
                    dflt->setProperty("Tag", tag);
                    dflt->setMinimumWidth(44);
                    edDefault[row][side][kind] = dflt;
                    // Kind moves the cell by two columns and side by one: days on duty for State
                    // is 5 + 1 * 2 + 1 = 8.
                    g->addWidget(dflt, r, 5 + kind * 2 + side, Qt::AlignCenter);
                    // The loop variables are captured by value, since a click comes long after the
                    // loops have ended. This copies a single cell, where the buttons below copy a
                    // range of rows.
                    connect(dflt, &QToolButton::clicked, this, [this, row, side, kind] {
                        edSumC[row][side]->setText(edDefault[row][side][kind]->text());
                    });
                }
            }
        }
        auto* buttons = new QHBoxLayout;
        if (gi == 0) {
            btnSelectedHours = hours::pushButton(
                box, "btnSelectedHours", QStringLiteral("Selected Period"),
                QStringLiteral(
                    "Enters the total days, both on and off duty, for all DaysChecked columns."));
            btnDaysHours = hours::pushButton(
                box, "btnDaysHours", QStringLiteral("Days on Duty"),
                QStringLiteral(
                    "Enters the Days on Duty default values for all Days Checked columns."));
            btnHoursCancel = hours::pushButton(
                box, "btnHoursCancel", QStringLiteral("Cancel Changes"),
                QStringLiteral("Restores original values in Hours & Documents section."));
            connect(btnSelectedHours, &QPushButton::clicked, this,
                    [this] { copyDefaults(crDriving, crFormManner, 0); });
            connect(btnDaysHours, &QPushButton::clicked, this,
                    [this] { copyDefaults(crDriving, crFormManner, 1); });
            connect(btnHoursCancel, &QPushButton::clicked, this, [this] { Fill(); });
            for (QPushButton* b : {btnSelectedHours, btnDaysHours, btnHoursCancel})
                buttons->addWidget(b);
        } else if (gi == 1) {
            btnFalseLog = hours::pushButton(
                box, "btnFalseLog", QStringLiteral("All False Logs"),
                QStringLiteral(
                    "Puts False Logs Critical + Nominal + Checked into Days Checked columns."));
            btnFalseLogCancel =
                hours::pushButton(box, "btnFalseLogCancel", QStringLiteral("Cancel Changes"),
                                  QStringLiteral("Restores original value in False Logs section."));
            connect(btnFalseLog, &QPushButton::clicked, this, [this] { allFalseLogsClicked(); });
            connect(btnFalseLogCancel, &QPushButton::clicked, this,
                    [this] { RestoreRows(crFalse, crFalse); });
            for (QPushButton* b : {btnFalseLog, btnFalseLogCancel}) buttons->addWidget(b);
            lblFalseInfo = new QLabel(box);
            lblFalseInfo->setObjectName(QStringLiteral("lblFalseInfo"));
            lblFalseInfo->hide();
            g->addWidget(lblFalseInfo, 2, 9, 3, 1);
            edSumV[crFalse][0]->setToolTip(
                QStringLiteral("Represents the number of CRITICAL violations."));
            // Just these two fields send their events through eventFilter, which gives them the
            // hover text and the select-all on focus.
            for (QLineEdit* e : edSumC[crFalse]) e->installEventFilter(this);
        } else {
            btnSelectedPeriod =
                hours::pushButton(box, "btnSelectedPeriod", QStringLiteral("Selected Period"), {});
            btnDaysEntered =
                hours::pushButton(box, "btnDaysEntered", QStringLiteral("Days on Duty"), {});
            btnRestore =
                hours::pushButton(box, "btnRestore", QStringLiteral("Cancel Changes"),
                                  QStringLiteral("Restores original values in DVIR section."));
            connect(btnSelectedPeriod, &QPushButton::clicked, this,
                    [this] { copyDefaults(crMissing, crNoFix, 0); });
            connect(btnDaysEntered, &QPushButton::clicked, this,
                    [this] { copyDefaults(crMissing, crNoFix, 1); });
            connect(btnRestore, &QPushButton::clicked, this,
                    [this] { RestoreRows(crMissing, crNoFix); });
            for (QPushButton* b : {btnSelectedPeriod, btnDaysEntered, btnRestore})
                buttons->addWidget(b);
        }
        buttons->addStretch();
        // The last data row sits at last - first + 2, so the buttons go one below it: row 3 for
        // the single False row.
        g->addLayout(buttons, cg.last - cg.first + 3, 0, 1, 9);
        l->addWidget(box);
    }
    l->addStretch();
}

// The counters are shown again whether or not the page is current, and numbers typed but not yet
// stored are replaced. Enabling the controls and computing the defaults wait until the page is
// current.
void HoursCheckedPage::Fill() {
    if (!m_state.DriverLoaded())
        return;
    if (isCurrent()) {
        EnableChildControls(this, true);
        computeDefaults();
    }
    showRows(0, kCheckedRows - 1);
    lblSum10hr->setText(RowLabel(*m_state.Hours, crDriving));
    lblSum15hr->setText(RowLabel(*m_state.Hours, crOnDuty));
    lblSum6070->setText(RowLabel(*m_state.Hours, crCumulative));
}

// The button texts are the only place where the page keeps the defaults: a click and copyDefaults
// both read them from there. They must therefore be computed again after the hours or false logs
// change.
void HoursCheckedPage::computeDefaults() {
    const CheckedDefaults d =
        falselogs::ComputeCheckedDefaults(*m_state.Hours, *m_state.FalseHours);
    for (int row = 0; row < kCheckedRows; ++row)
        for (int side = 0; side < 2; ++side) {
            edDefault[row][side][0]->setText(QString::number(d.period[row][side]));
            edDefault[row][side][1]->setText(QString::number(d.duty[row][side]));
        }
}

// Kind 0 copies the selected period and 1 the days on duty, for both sides. The model stays as it
// is until StoreEdits runs, which is what lets a cancel button undo the copy.
void HoursCheckedPage::copyDefaults(int firstRow, int lastRow, int kind) {
    for (int row = firstRow; row <= lastRow; ++row)
        for (int side = 0; side < 2; ++side)
            edSumC[row][side]->setText(edDefault[row][side][kind]->text());
}

// Works as an undo because the model still holds the numbers of the last StoreEdits. The defaults
// are computed again too, but as in Fill just for the current page.
void HoursCheckedPage::RestoreRows(int firstRow, int lastRow) {
    if (!m_state.DriverLoaded())
        return;
    if (isCurrent())
        computeDefaults();
    showRows(firstRow, lastRow);
}

void HoursCheckedPage::showRows(int firstRow, int lastRow) {
    // Violations are recounted with the present false logs before the cells read them, or an edit
    // made on the false logs page would not show. Without loaded false logs the stored counts are
    // shown unchanged.
    if (m_state.FalseLoaded)
        m_state.Hours->RecountViolations(*m_state.FalseHours);
    for (int row = firstRow; row <= lastRow; ++row) {
        // Must be noted whenever the cells are filled: StoreEdits takes a matching code as proof
        // that the typed number belongs to the row's present counter.
        m_shownCodes[row] = RowCode(*m_state.Hours, row);
        for (int side = 0; side < 2; ++side) {
            // Row code and side letter together pick one counter, and the same index serves both
            // Discovered and Checked.
            const int i = HoursCounterIndex(RowCode(*m_state.Hours, row),
                                            side == 0 ? QLatin1Char('F') : QLatin1Char('S'));
            edSumV[row][side]->setText(QString::number(m_state.Hours->Discovered[size_t(i)]));
            edSumC[row][side]->setText(QString::number(m_state.Hours->Checked[size_t(i)]));
        }
    }
}

// Adds the three kinds of false log for each side: 4 checked, 2 critical and 1 nominal put 7 in
// the field. It is just text until StoreEdits stores it.
void HoursCheckedPage::allFalseLogsClicked() {
    edSumC[crFalse][0]->setText(QString::number(m_state.FalseHours->FedChecked +
                                                m_state.FalseHours->FedCritical +
                                                m_state.FalseHours->FedNominal));
    edSumC[crFalse][1]->setText(QString::number(m_state.FalseHours->StateChecked +
                                                m_state.FalseHours->StateCritical +
                                                m_state.FalseHours->StateNominal));
}

// The namespace has to be spelled out: inside the class the bare name finds this method, which
// takes no argument.
void HoursCheckedPage::CountFalseLogs() {
    falselogs::CountFalseLogs(*m_state.FalseHours);
}

// When ReadCountText refuses the text, the counter keeps its value and the focus moves to the
// field, so the user is at the right place once StoreEdits has given its message.
bool HoursCheckedPage::readCountEdit(QLineEdit* edit, int counter) {
    const auto n = ReadCountText(edit->text());
    if (!n) {
        TrySetFocus(edit);
        return false;
    }
    m_state.Hours->Checked[size_t(counter)] = quint16(*n);
    return true;
}

bool HoursCheckedPage::StoreEdits() {
    // With no driver there is nothing to store, and true lets the page be left.
    if (!m_state.DriverLoaded())
        return true;
    // A row whose counters changed since it was shown (the Start page's
    // transports or day rule) shows another counter's figures: it shows its
    // own again instead of writing those into it. What the user typed was
    // stored when the page was left, before the Start page could change.
    for (int row = 0; row < kCheckedRows; ++row)
        if (RowCode(*m_state.Hours, row) != m_shownCodes[row])
            showRows(row, row);
    // By now the rows show their own counters, so the texts can be written. The first refused
    // field ends the loop; the fields before it are already in the model.
    for (int row = 0; row < kCheckedRows; ++row)
        for (int side = 0; side < 2; ++side) {
            const int i = HoursCounterIndex(RowCode(*m_state.Hours, row),
                                            side == 0 ? QLatin1Char('F') : QLatin1Char('S'));
            if (!readCountEdit(edSumC[row][side], i)) {
                ask(QMessageBox::Critical, CheckedRefusedMessage(), QMessageBox::Ok);
                return false;
            }
        }
    return true;
}

// Both helpers just react to the event. Nothing they return is used, and the base class decides
// whether the event goes on.
bool HoursCheckedPage::eventFilter(QObject* watched, QEvent* event) {
    falseTip(watched, event);
    hours::SelectAllOnFocus(watched, event);
    return HoursPage::eventFilter(watched, event);
}

bool HoursCheckedPage::falseTip(QObject* watched, QEvent* event) {
    // Tells the two False fields apart: 0 for Federal, 1 for State, and -1 for another object,
    // which gets no text.
    const int side = watched == edSumC[crFalse][0] ? 0 : (watched == edSumC[crFalse][1] ? 1 : -1);
    if (side < 0)
        return false;
    // The text is built on entry, so it follows the counts of that moment.
    if (event->type() == QEvent::Enter) {
        lblFalseInfo->setText(
            side == 0
                ? FalseInfoText(m_state.FalseHours->FedChecked, m_state.FalseHours->FedCritical,
                                m_state.FalseHours->FedNominal)
                : FalseInfoText(m_state.FalseHours->StateChecked, m_state.FalseHours->StateCritical,
                                m_state.FalseHours->StateNominal));
        lblFalseInfo->show();
    } else if (event->type() == QEvent::Leave) {
        lblFalseInfo->hide();
    }
    return false;
}
