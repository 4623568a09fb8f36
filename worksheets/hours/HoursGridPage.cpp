/*
 * Shows a driver's days in a grid, beside a panel with a day's hours findings and DVIR findings.
 * After build has wired the widgets, opened gives the model the state's hours and measures the
 * columns, and Fill, run when the state signals startApplied, lists the months and goes to the
 * start of the review period. Moving in the grid, editing it or changing a finding leads to
 * showDayPanel, which redraws the panel from the day's entry. The entry is the source for the
 * panel: handlers write to it through the hours helpers instead of keeping values in the widgets.
 * m_filling is raised during such redraws so that handlers ignore the page's own changes.
 */
#include "worksheets/hours/HoursGridPage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/TabLeavingDateEdit.h"
#include "worksheets/hours/HoursRules.h"
#include "worksheets/hours/HoursWidgets.h"
#include "worksheets/hours/TDriverHours.h"
#include "worksheets/hours/THoursGridModel.h"

using hours::Busy;
using hours::checkBox;
using hours::radioGroup;
using hours::setRadio;

namespace {

// The rows of the day panel's hours group and of its DVIR group: control
// names and captions, in the order of the group.
const char* const kHrNames[3] = {"meHr1", "meHr2", "meHr3"};
// One DVIR finding's check box. build derives the names of its Example and Documentable boxes by
// appending Ex and Doc to the box name, so "cbxMissing" also yields "cbxMissingEx" and
// "cbxMissingDoc".
struct DvirRow {
    const char* box;
    const char* caption;
};
// Row i belongs to hours::DvirCodes()[i] and to index i of the cbxDvir arrays, so the order can't
// be changed here alone. dvirClicked also counts on the two missing kinds being rows 0 and 1.
const DvirRow kDvirRows[hours::kDvirBoxes] = {
    {"cbxMissing", "Missing (396.11(c)(2))"},      {"cbxMissing2", "Missing (396.11(a))"},
    {"cbxIncomplete", "Incomplete or Inaccurate"}, {"cbxNoSignature", "No Mechanic Signature"},
    {"cbxNoFixed", "No Corrective Action"},
};

}  // namespace

HoursGridPage::HoursGridPage(HoursState& state, QWidget* parent)
    : HoursPage(state, "tsHours", parent) {
    build();
    // Loading a driver refreshes just the grid's model; the month list, the start day and the
    // panel follow with startApplied, which runs Fill.
    connect(&m_state, &HoursState::driverLoaded, HoursModel, &THoursGridModel::Reload);
    connect(&m_state, &HoursState::startApplied, this, &HoursGridPage::Fill);
}

void HoursGridPage::opened() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    HoursModel->setHours(m_state.Hours.get());
    HoursModel->RoundStep = m_state.RoundStep;
    setRadio(bgRoundHrs, hours::RoundButtonForStep(m_state.RoundStep));
    // Column widths follow the screen as the window always scaled them, each
    // at least as wide as its title; the grid is never narrower than their
    // sum, so it has no horizontal scroll bar.
    const double scale = screen ? screen->geometry().width() / 800.0 : 1.0;
    // Widths for a screen 800 pixels wide. At 1600 the scale is 2, so the first column gets 80
    // pixels and the others 60, unless a title plus 8 needs more. The loop reads one entry per
    // model column, so a new column needs a width here.
    const int widths[] = {40, 30, 30, 30, 30, 30, 30};
    m_widths.clear();
    int total = 0;
    for (int c = 0; c < THoursGridModel::ColumnCount; ++c) {
        m_widths << std::max(int(std::lround(widths[c] * scale)),
                             sgHours->horizontalHeader()->sectionSizeHint(c) + 8);
        total += m_widths.last();
    }
    sgHours->setMinimumWidth(total + sgHours->verticalScrollBar()->sizeHint().width() +
                             2 * sgHours->frameWidth());
    fitColumns();
}

void HoursGridPage::shown() {
    // Fill hides the group around the grid when no driver is loaded; the grid is then not visible
    // and there is nothing to scroll or focus.
    if (!sgHours->isVisible())
        return;
    // The grid is laid out only now: bring the month's first day to the top again.
    scrollToMonth();
    sgHours->setFocus();
}

void HoursGridPage::left() {
    // Moving the current cell makes the view commit and close an editor still open under Restart.
    // The row is kept, so the current day stays the same.
    if (sgHours->currentIndex().column() == THoursGridModel::colRestart)
        sgHours->setCurrentIndex(
            HoursModel->index(sgHours->currentIndex().row(), THoursGridModel::colDuty));
}

void HoursGridPage::build() {
    gbHoursOnDuty = new QGroupBox(QStringLiteral(" Hours on Duty "), this);
    gbHoursOnDuty->setObjectName(QStringLiteral("gbHoursOnDuty"));
    auto* restartNote = new QLabel(
        QStringLiteral("Restart 7/8 day period by typing any letter under Restart followed by down "
                       "arrow.  Backspace to cancel restart."),
        gbHoursOnDuty);
    restartNote->setWordWrap(true);
    sgHours = new hours::Grid(gbHoursOnDuty);
    sgHours->setObjectName(QStringLiteral("sgHours"));
    // The model gets a bare pointer to an object the state owns. opened passes it again through
    // setHours, so that the model works on the hours the state holds at that time.
    HoursModel = new THoursGridModel(m_state.Hours.get(), this);
    sgHours->setModel(HoursModel);
    sgHours->setItemDelegate(new THoursGridDelegate(sgHours));
    sgHours->setSelectionMode(QAbstractItemView::SingleSelection);
    sgHours->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::DoubleClicked);
    sgHours->verticalHeader()->hide();
    sgHours->verticalHeader()->setDefaultSectionSize(20);
    sgHours->setMinimumHeight(324);
    sgHours->installEventFilter(this);
    // The viewport is a widget of its own: its resize events, which fitColumns waits for, don't
    // reach a filter set on the table alone.
    sgHours->viewport()->installEventFilter(this);
    HoursModel->DutyRefused = [this] {
        ask(QMessageBox::Warning, hours::DutyRefusedMessage(), QMessageBox::Ok);
    };
    // Runs for a move between columns as well as between rows, so either one closes an open range
    // prompt. An invalid index has row -1, and showDayPanel then relies on DayAt finding no entry.
    connect(sgHours->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                hideRanges();
                showDayPanel(current.row());
                if (current.isValid() && !m_filling) {
                    // Without the block the new month index would run monthJumped, which scrolls
                    // the grid away from the cell just chosen and puts the top row's day in the
                    // panel.
                    const QSignalBlocker block(cbMonthJump);
                    cbMonthJump->setCurrentIndex(hours::MonthJumpIndex(
                        *m_state.Hours, *m_state.Hours->DayDate(current.row())));
                }
            });
    // Looks at the first changed column alone: a change that begins at or left of Restart can
    // affect the panel and redraws it, while one that begins further right is passed over.
    connect(HoursModel, &THoursGridModel::dataChanged, this, [this](const QModelIndex& tl) {
        if (tl.column() <= THoursGridModel::colRestart)
            showDayPanel(currentRow());
    });
    cbMonthJump = new QComboBox(gbHoursOnDuty);
    cbMonthJump->setObjectName(QStringLiteral("cbMonthJump"));
    // clear and addItems in Fill change the index too; the m_filling test keeps them from jumping
    // while the list is half built.
    connect(cbMonthJump, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            monthJumped();
    });
    rgRoundHrs = radioGroup(
        gbHoursOnDuty, "rgRoundHrs", QStringLiteral(" Round Hours Down to Next"),
        {QStringLiteral("Off"), QStringLiteral(".10"), QStringLiteral(".25")}, &bgRoundHrs, true);
    connect(bgRoundHrs, &QButtonGroup::idClicked, this, [this] { roundingClicked(); });
    auto* hl = new QVBoxLayout(gbHoursOnDuty);
    hl->addWidget(restartNote);
    hl->addWidget(sgHours, 1);
    hl->addWidget(cbMonthJump);
    hl->addWidget(rgRoundHrs);

    gbCurDayInfo = new QGroupBox(this);
    gbCurDayInfo->setObjectName(QStringLiteral("gbCurDayInfo"));
    auto* ctrlNote =
        new QLabel(QStringLiteral("Press the Ctrl key to toggle between \"Hours on Duty\" "
                                  "and \"Violation Details\"."),
                   gbCurDayInfo);
    ctrlNote->setWordWrap(true);
    auto label = [](QWidget* parent, const char* name) {
        auto* l = new QLabel(parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    stHoursPropertyPassenger = label(gbCurDayInfo, "stHoursPropertyPassenger");
    rgHoursFedState =
        radioGroup(gbCurDayInfo, "rgHoursFedState", QString(),
                   {QStringLiteral("Federal"), QStringLiteral("State")}, &bgHoursFedState, true);
    connect(bgHoursFedState, &QButtonGroup::idClicked, this, [this] { fedStateClicked(); });
    stHours7Day = label(gbCurDayInfo, "stHours7Day");
    stHoursAK = label(gbCurDayInfo, "stHoursAK");
    auto* cl = new QGridLayout(gbCurDayInfo);
    cl->addWidget(ctrlNote, 0, 0, 1, 3);
    cl->addWidget(stHoursPropertyPassenger, 1, 0);
    cl->addWidget(rgHoursFedState, 1, 1);
    cl->addWidget(stHours7Day, 2, 0);
    cl->addWidget(stHoursAK, 2, 1);

    // Hours violations: a heading row, then one row per hours finding.
    gbHoursViolations = new QGroupBox(this);
    gbHoursViolations->setObjectName(QStringLiteral("gbHoursViolations"));
    auto* vg = new QGridLayout(gbHoursViolations);
    // The empty second title holds the place of the column with the hours edits, so that Example
    // and Documentable stand above grid columns 2 and 3, where the rows below put their boxes.
    auto heading = [](QGridLayout* g, QWidget* parent, const QString& title) {
        int c = 0;
        for (const QString& t :
             {title, QString(), QStringLiteral("Example"), QStringLiteral("Documentable")}) {
            auto* l = new QLabel(t, parent);
            QFont bold = l->font();
            bold.setBold(true);
            l->setFont(bold);
            g->addWidget(l, 0, c++);
        }
    };
    heading(vg, gbHoursViolations, QStringLiteral("HOURS VIOLATIONS"));
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        lblHr[i] = label(gbHoursViolations, ("lblHr" + n).toLatin1().constData());
        // The pattern takes up to two digits or blanks, an optional point and two more, such as
        // 10.25. An empty field and 1234 without a point match as well, so making sense of the
        // text is left to ReadExcessText.
        meHr[i] = hours::maskedEdit(gbHoursViolations, QLatin1String(kHrNames[i]), 5, 60,
                                    QStringLiteral("[0-9 ]{0,2}\\.?[0-9 ]{0,2}"));
        meHr[i]->setAlignment(Qt::AlignRight);
        cbxHrEx[i] = checkBox(gbHoursViolations, QStringLiteral("cbxHr%1Ex").arg(n));
        cbxHrDoc[i] = checkBox(gbHoursViolations, QStringLiteral("cbxHr%1Doc").arg(n));
        vg->addWidget(lblHr[i], i + 1, 0);
        vg->addWidget(meHr[i], i + 1, 1);
        vg->addWidget(cbxHrEx[i], i + 1, 2, Qt::AlignCenter);
        vg->addWidget(cbxHrDoc[i], i + 1, 3, Qt::AlignCenter);
        connect(meHr[i], &QLineEdit::editingFinished, this, [this, i] { excessLeft(i); });
        connect(cbxHrEx[i], &QCheckBox::clicked, this, [this, i] { markClicked(i, true); });
        connect(cbxHrDoc[i], &QCheckBox::clicked, this, [this, i] { markClicked(i, false); });
    }
    meHr[0]->setToolTip(QStringLiteral("Enter total driving time"));
    cbxMissingLog =
        checkBox(gbHoursViolations, QStringLiteral("cbxMissingLog"), QStringLiteral("No RODS"));
    cbxMissingLogEx = checkBox(gbHoursViolations, QStringLiteral("cbxMissingLogEx"));
    cbxMissingLogDoc = checkBox(gbHoursViolations, QStringLiteral("cbxMissingLogDoc"));
    vg->addWidget(cbxMissingLog, 4, 0, 1, 2);
    vg->addWidget(cbxMissingLogEx, 4, 2, Qt::AlignCenter);
    vg->addWidget(cbxMissingLogDoc, 4, 3, Qt::AlignCenter);
    connect(cbxMissingLog, &QCheckBox::clicked, this, [this] { missingLogClicked(); });
    // Row 3 stands for the No RODS line in markClicked. The line shares the two marks with the
    // hours rows but has no edit and no HoursRow of its own.
    connect(cbxMissingLogEx, &QCheckBox::clicked, this, [this] { markClicked(3, true); });
    connect(cbxMissingLogDoc, &QCheckBox::clicked, this, [this] { markClicked(3, false); });
    lblNoRODSRange = label(gbHoursViolations, "lblNoRODSRange");
    dtNoRODSEnd = new TabLeavingDateEdit(gbHoursViolations);
    dtNoRODSEnd->setObjectName(QStringLiteral("dtNoRODSEnd"));
    dtNoRODSEnd->setCalendarPopup(true);
    dtNoRODSEnd->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    vg->addWidget(lblNoRODSRange, 5, 0, 1, 2);
    vg->addWidget(dtNoRODSEnd, 5, 2, 1, 2);
    // A day picked in the popup calendar takes effect at once; editingFinished below covers a date
    // that was typed.
    connect(dtNoRODSEnd->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { noRodsEndChanged(); });
    connect(dtNoRODSEnd, &QDateEdit::editingFinished, this, [this] { noRodsEndChanged(); });

    gbDVIRViol = new QGroupBox(this);
    gbDVIRViol->setObjectName(QStringLiteral("gbDVIRViol"));
    auto* dg = new QGridLayout(gbDVIRViol);
    heading(dg, gbDVIRViol, QStringLiteral("DVIR VIOLATIONS"));
    for (int i = 0; i < hours::kDvirBoxes; ++i) {
        const QString name = QLatin1String(kDvirRows[i].box);
        cbxDvir[i] = checkBox(gbDVIRViol, name, QLatin1String(kDvirRows[i].caption));
        cbxDvirEx[i] = checkBox(gbDVIRViol, name + QStringLiteral("Ex"));
        cbxDvirDoc[i] = checkBox(gbDVIRViol, name + QStringLiteral("Doc"));
        dg->addWidget(cbxDvir[i], i + 1, 0, 1, 2);
        dg->addWidget(cbxDvirEx[i], i + 1, 2, Qt::AlignCenter);
        dg->addWidget(cbxDvirDoc[i], i + 1, 3, Qt::AlignCenter);
        connect(cbxDvir[i], &QCheckBox::clicked, this, [this, i] { dvirClicked(i); });
        connect(cbxDvirEx[i], &QCheckBox::clicked, this, [this, i] { dvirMarkClicked(i, true); });
        connect(cbxDvirDoc[i], &QCheckBox::clicked, this, [this, i] { dvirMarkClicked(i, false); });
    }
    lblMissingRange = label(gbDVIRViol, "lblMissingRange");
    dtpMissingRange = new TabLeavingDateEdit(gbDVIRViol);
    dtpMissingRange->setObjectName(QStringLiteral("dtpMissingRange"));
    dtpMissingRange->setCalendarPopup(true);
    dtpMissingRange->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    dg->addWidget(lblMissingRange, 6, 0, 1, 2);
    dg->addWidget(dtpMissingRange, 6, 2, 1, 2);
    gbDVIRViol->setMinimumHeight(156);
    connect(dtpMissingRange->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { missingRangeChanged(); });
    connect(dtpMissingRange, &QDateEdit::editingFinished, this, [this] { missingRangeChanged(); });
    hideRanges();

    // Ctrl alone moves between the grid (or its cell's editor) and the day's
    // findings from anywhere on the page.
    new hours::CtrlAlone(this, [this] {
        QWidget* focus = QApplication::focusWidget();
        // An open cell editor is a descendant of the grid and holds the focus in its place.
        // Without the isAncestorOf test, Ctrl pressed while editing a cell would go to the grid
        // instead of the findings.
        if (focus == sgHours || sgHours->isAncestorOf(focus))
            TrySetFocus(meHr[0]);
        else
            sgHours->setFocus();
    });
    // The findings' edits select their text as they take the focus.
    for (QGroupBox* g : {gbCurDayInfo, gbHoursViolations, gbDVIRViol})
        for (QWidget* w : g->findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus)
                w->installEventFilter(this);
    auto* side = new QVBoxLayout;
    side->addWidget(gbCurDayInfo);
    side->addWidget(gbHoursViolations);
    side->addWidget(gbDVIRViol);
    side->addStretch();
    auto* l = new QHBoxLayout(this);
    l->addWidget(gbHoursOnDuty, 1);
    l->addLayout(side);
}

// Gives -1 when no cell is current. currentDay passes that on to DayAt, and the handlers take a
// null entry as the sign that there is no day to change.
int HoursGridPage::currentRow() const {
    return sgHours->currentIndex().isValid() ? sgHours->currentIndex().row() : -1;
}

void HoursGridPage::selectRow(int row) {
    sgHours->setCurrentIndex(HoursModel->index(row, THoursGridModel::colDuty));
}

TDHEntry* HoursGridPage::currentDay() {
    return m_state.Hours->DayAt(currentRow());
}

// A range prompt belongs to the day it was opened for, so both are taken down when the current
// cell moves or another finding is clicked. The range handlers treat a hidden edit as no range
// being asked for.
void HoursGridPage::hideRanges() {
    lblNoRODSRange->hide();
    dtNoRODSEnd->hide();
    lblMissingRange->hide();
    dtpMissingRange->hide();
}

// Works in two passes. With m_filling raised it reloads the model, rebuilds the month list and
// selects the start day; with the flag restored it scrolls to the month and then brings the start
// day back into the panel.
void HoursGridPage::Fill() {
    if (!m_state.DriverLoaded()) {
        gbHoursOnDuty->setVisible(false);
        EnableChildControls(this, false);
        return;
    }
    // Override cursors are stacked, so this call needs the restoreOverrideCursor at the end. A
    // return added in between would leave the wait cursor on for the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_filling = true;
    gbHoursOnDuty->setVisible(true);
    EnableChildControls(this, true);
    stHours7Day->setText(m_state.Hours->Rule == 7 ? QStringLiteral("Operates 7 days/week")
                                                  : QStringLiteral("Does not operate 7 da/wk"));
    stHoursAK->setText(m_state.Hours->Alaska ? QStringLiteral("Uses Alaska Rules") : QString());
    stHoursPropertyPassenger->setText(hours::IsPropertyCarrier(*m_state.Hours)
                                          ? QStringLiteral("Property")
                                          : QStringLiteral("Passenger"));
    hideRanges();
    HoursModel->Reload();
    cbMonthJump->clear();
    cbMonthJump->addItems(hours::MonthJumpItems(*m_state.Hours));
    cbMonthJump->setEnabled(cbMonthJump->count() > 0);
    // Start at the first day of the review period.
    int start = 0;
    // The first day with InReview set wins: for no, no, yes, yes start becomes 2. If no day has
    // it, start stays 0, the first day listed.
    for (int i = 0; i < m_state.Hours->DayCount(); ++i)
        if (m_state.Hours->DayAt(i)->InReview) {
            start = i;
            break;
        }
    // DayDate's result is dereferenced below, which needs a day to exist; an empty list skips both
    // the month and the selection.
    if (m_state.Hours->DayCount() > 0) {
        cbMonthJump->setCurrentIndex(
            hours::MonthJumpIndex(*m_state.Hours, *m_state.Hours->DayDate(start)));
        selectRow(start);
    }
    m_filling = false;
    // Puts the day at the top of the grid into the panel, which need not be the start day, so the
    // two calls after it have to stay behind it.
    monthJumped();
    selectRow(start);
    // The start cell is usually current already, and selecting it again emits no currentChanged.
    // Without this call the panel would keep the day that monthJumped showed.
    showDayPanel(start);
    QApplication::restoreOverrideCursor();
}

// Moves the view and leaves the current cell where it is. A month index without a day, as with an
// empty list, leaves the grid unscrolled.
void HoursGridPage::scrollToMonth() {
    const OptionalDay day = hours::MonthJumpDay(*m_state.Hours, cbMonthJump->currentIndex());
    if (day)
        sgHours->scrollTo(HoursModel->index(m_state.Hours->DayIndex(*day), 0),
                          QAbstractItemView::PositionAtTop);
}

void HoursGridPage::monthJumped() {
    const OptionalDay day = hours::MonthJumpDay(*m_state.Hours, cbMonthJump->currentIndex());
    if (!day)
        return;
    scrollToMonth();
    // Near the end of the list the grid can't scroll far enough to bring the month's first day to
    // the top, so the row really there is looked up. rowAt gives -1 when no row lies at that
    // height, and the month's own day is used instead.
    const int top = sgHours->rowAt(0);
    showDayPanel(top >= 0 ? top : m_state.Hours->DayIndex(*day));
}

// Redraws the panel from the entry of one row. The hours boxes and edits are first reset and then
// set from the violations found, so nothing of the day shown before is left over; a row without an
// entry clears the titles and the Federal/State choice and stops.
void HoursGridPage::showDayPanel(int row) {
    // Fill selects a row while its own guard is up, which leads here through currentChanged.
    // Restoring the former value instead of false keeps Fill's guard in force after this call.
    const bool was = m_filling;
    m_filling = true;
    const TDHEntry* e = m_state.Hours->DayAt(row);
    if (!e) {
        gbCurDayInfo->setTitle(QString());
        gbHoursViolations->setTitle(QString());
        gbDVIRViol->setTitle(QString());
        for (QAbstractButton* b : bgHoursFedState->buttons()) {
            // An exclusive group won't let its checked button be unchecked, so the rule is lifted
            // for a moment; otherwise the Federal or State choice of the former day would stay
            // marked.
            bgHoursFedState->setExclusive(false);
            b->setChecked(false);
            bgHoursFedState->setExclusive(true);
        }
        m_filling = was;
        return;
    }
    TDHEntry* day = m_state.Hours->DayAt(row);
    const DayNumber date = *m_state.Hours->DayDate(row);
    const DayNumber today = dayOf(m_state.Hours->Today());
    const bool inReview = e->InReview;
    for (QWidget* g :
         {static_cast<QWidget*>(gbCurDayInfo), static_cast<QWidget*>(gbHoursViolations)})
        EnableChildControls(g, inReview);
    gbCurDayInfo->setTitle(hours::DayPanelCaption(date));
    // A blank means the day has no choice of its own yet. Showing the day writes the driver's
    // letter into the entry, and from then on this test leaves the day's letter alone. It must
    // come before DayLimitsFor, which is given that letter.
    if (day->FedState == QLatin1Char(' '))
        day->FedState = m_state.Hours->FedState;
    setRadio(bgHoursFedState, day->FedState == QLatin1Char('S') ? 1 : 0);

    auto caption = [](QGroupBox* box, const hours::WithinCaption& c) {
        box->setTitle(c.text);
        QPalette p = box->palette();
        p.setColor(QPalette::WindowText, c.within ? Qt::black : Qt::red);
        box->setPalette(p);
    };
    // The hours findings are measured against 180 days and the DVIR findings further down against
    // 90. A day 120 days back is inside the first span and outside the second, so the two groups
    // get their title colours separately.
    caption(gbHoursViolations, hours::WithinDaysCaption(date, today, 180));
    const hours::DayLimits limits = hours::DayLimitsFor(*m_state.Hours, day->FedState);
    lblHr[0]->setText(QStringLiteral("%1 Hr").arg(limits.driving));
    lblHr[1]->setText(QStringLiteral("%1 Hr").arg(limits.onDuty));
    lblHr[2]->setText(QStringLiteral("%1 Hr").arg(limits.cumulative));
    meHr[1]->setToolTip(QStringLiteral("Enter driving hours in excess of %1").arg(limits.onDuty));
    meHr[2]->setToolTip(
        QStringLiteral("Enter driving hours in excess of %1").arg(limits.cumulative));

    for (int i = 0; i < 3; ++i) {
        cbxHrEx[i]->setChecked(false);
        cbxHrDoc[i]->setChecked(false);
        meHr[i]->setText(QStringLiteral("0.00"));
    }
    cbxMissingLogEx->setChecked(false);
    cbxMissingLogDoc->setChecked(false);
    cbxMissingLog->setChecked(false);
    for (const TDHViolation& v : e->Violations) {
        // Codes that name an hours row fill that row; the DVIR findings are looked up by code
        // further down. If two violations map to the same row, the later one in the list is what
        // shows.
        if (const auto r = hours::HoursRowOfCode(v.VType)) {
            const int i = int(*r);
            // Two decimals are shown whatever was entered, so a stored 1.5 reads 1.50.
            meHr[i]->setText(QString::asprintf("%1.2f", double(v.HrViol)));
            cbxHrEx[i]->setChecked(v.Example);
            cbxHrDoc[i]->setChecked(v.Documentable);
        } else if (v.VType.contains(QLatin1String("ML"))) {
            // Reached when VType contains ML, not just when it equals it, so a longer code with
            // these letters ticks No RODS too.
            cbxMissingLog->setChecked(true);
            cbxMissingLogEx->setChecked(v.Example);
            cbxMissingLogDoc->setChecked(v.Documentable);
        }
    }
    // On a day outside the review period the boxes were disabled above, and a disabled box must
    // not show a mark even if the entry holds the finding. The loop therefore has to follow the
    // one that sets the marks.
    for (QCheckBox* b : gbHoursViolations->findChildren<QCheckBox*>())
        if (!b->isEnabled())
            b->setChecked(false);

    caption(gbDVIRViol, hours::WithinDaysCaption(date, today, 90));
    bool checked[hours::kDvirBoxes];
    for (int i = 0; i < hours::kDvirBoxes; ++i) {
        const TDHViolation* v = e->ViolationAt(e->FindViolation(hours::DvirCodes()[i]));
        checked[i] = v != nullptr;
        cbxDvir[i]->setChecked(checked[i]);
        cbxDvirEx[i]->setChecked(v && v->Example);
        cbxDvirDoc[i]->setChecked(v && v->Documentable);
    }
    // Which boxes are open depends on the whole set of ticks, so the first loop collects them all
    // before the second one enables anything.
    const hours::DvirEnabling en = hours::DvirEnablingFor(checked, inReview);
    for (int i = 0; i < hours::kDvirBoxes; ++i) {
        cbxDvir[i]->setEnabled(en.box[i]);
        cbxDvirEx[i]->setEnabled(en.ex[i]);
        cbxDvirDoc[i]->setEnabled(en.doc[i]);
    }
    m_filling = was;
}

void HoursGridPage::roundingClicked() {
    // The step is kept in the state, from which opened restores both the button and the model, and
    // is handed to the model at once. Hours already entered are not recalculated here.
    m_state.RoundStep = hours::RoundStepForButton(bgRoundHrs->checkedId());
    HoursModel->RoundStep = m_state.RoundStep;
}

void HoursGridPage::fedStateClicked() {
    TDHEntry* e = currentDay();
    if (m_filling || !e)
        return;
    e->FedState = bgHoursFedState->checkedId() == 1 ? QLatin1Char('S') : QLatin1Char('F');
    // The hour limits and their captions depend on the day's letter, so the panel is redrawn after
    // the change.
    showDayPanel(currentRow());
}

void HoursGridPage::excessLeft(int row) {
    TDHEntry* e = currentDay();
    if (m_filling || !e || !e->InReview)
        return;
    // The code is asked for with the driver's hours at hand, not fixed per row. After the value is
    // applied, the redraw replaces the typed text with what the entry now holds.
    const QString code = hours::HoursRowCode(*m_state.Hours, hours::HoursRow(row));
    hours::ApplyHoursInExcess(*e, code, hours::ReadExcessText(meHr[row]->text()));
    showDayPanel(currentRow());
}

void HoursGridPage::markClicked(int row, bool ex) {
    TDHEntry* e = currentDay();
    if (m_filling || !e)
        return;
    // Row 3 has to be singled out here and below: it is no HoursRow, and the cbxHrEx and cbxHrDoc
    // arrays end at index 2.
    const QString code =
        row == 3 ? QStringLiteral("ML") : hours::HoursRowCode(*m_state.Hours, hours::HoursRow(row));
    QCheckBox* box =
        row == 3 ? (ex ? cbxMissingLogEx : cbxMissingLogDoc) : (ex ? cbxHrEx[row] : cbxHrDoc[row]);
    hours::SetFindingMark(*e, code, ex, box->isChecked());
}

// Sets or removes the ML finding on the current day. Ticking it also opens the range prompt with
// the day itself as the end date; unticking leaves the prompt hidden, as hideRanges has run first.
void HoursGridPage::missingLogClicked() {
    TDHEntry* e = currentDay();
    if (m_filling || !e || !e->InReview)
        return;
    hideRanges();
    const bool on = cbxMissingLog->isChecked();
    hours::SetFinding(*e, QStringLiteral("ML"), on);
    if (on) {
        const QDate d = dateOf(*m_state.Hours->DayDate(currentRow()));
        const QSignalBlocker block(dtNoRODSEnd);
        dtNoRODSEnd->setDate(d);
        lblNoRODSRange->setText(
            QStringLiteral("%1 from %2 to ")
                .arg(QStringLiteral("No RODS"), d.toString(QStringLiteral("MM/dd/yyyy"))));
        lblNoRODSRange->show();
        dtNoRODSEnd->show();
    }
    showDayPanel(currentRow());
}

void HoursGridPage::noRodsEndChanged() {
    // A date edit says it is finished whenever it loses the focus, to the
    // message this handler shows too.
    if (m_filling || FieldLink::messageUp() || !dtNoRODSEnd->isVisible() || !currentDay())
        return;
    // The range runs from the current day to the date in the edit, with ML as the finding. Unlike
    // missingRangeChanged, this handler leaves its prompt up, so another end date can be chosen.
    Busy busy(m_state.Window());
    const hours::RangeResult r =
        hours::FillFindingRange(*m_state.Hours, *m_state.Hours->DayDate(currentRow()),
                                dayOf(dtNoRODSEnd->date()), QStringLiteral("ML"));
    HoursModel->FillSums(currentRow());
    showDayPanel(currentRow());
    if (const QString msg = hours::RangeSkippedMessage(r); !msg.isEmpty())
        ask(QMessageBox::Information, msg, QMessageBox::Ok);
}

void HoursGridPage::dvirClicked(int box) {
    TDHEntry* e = currentDay();
    if (m_filling || !e || !e->InReview)
        return;
    hideRanges();
    const bool on = cbxDvir[box]->isChecked();
    hours::SetFinding(*e, hours::DvirCodes()[box], on);
    // Rows 0 and 1 are the two missing kinds, and they alone offer to extend the finding over a
    // range of days. The other rows describe one day's report.
    if (on && box <= 1) {
        const QDate d = dateOf(*m_state.Hours->DayDate(currentRow()));
        const QSignalBlocker block(dtpMissingRange);
        // The end date may run from the day itself to today. For a day later than today, std::max
        // makes the day its own upper limit, so that the range is never upside down.
        dtpMissingRange->setDateRange(d, std::max(d, m_state.Hours->Today()));
        dtpMissingRange->setDate(d);
        lblMissingRange->setText(
            QStringLiteral("%1 from %2 to ")
                .arg(QStringLiteral("Missing DVIR"), d.toString(QStringLiteral("MM/dd/yyyy"))));
        lblMissingRange->show();
        dtpMissingRange->show();
    }
    // Needed even when no prompt opened, because a change of one box can open or close others
    // through DvirEnablingFor.
    showDayPanel(currentRow());
}

void HoursGridPage::dvirMarkClicked(int box, bool ex) {
    TDHEntry* e = currentDay();
    if (m_filling || !e)
        return;
    hours::SetFindingMark(*e, hours::DvirCodes()[box], ex,
                          (ex ? cbxDvirEx : cbxDvirDoc)[box]->isChecked());
}

// Ends by hiding the prompt, so a second signal for the same choice, such as editingFinished after
// a pick in the calendar, stops at the visibility test and does not fill the range twice.
void HoursGridPage::missingRangeChanged() {
    if (m_filling || !dtpMissingRange->isVisible() || !currentDay())
        return;
    // The second box decides the code: ticked gives DR, otherwise DM. It is read before the panel
    // is redrawn below.
    const QString code = cbxDvir[1]->isChecked() ? QStringLiteral("DR") : QStringLiteral("DM");
    hours::RangeResult r;
    {
        // The inner block ends Busy before the message is shown, while r, declared outside it,
        // carries the result on to the message.
        Busy busy(m_state.Window());
        r = hours::FillFindingRange(*m_state.Hours, *m_state.Hours->DayDate(currentRow()),
                                    dayOf(dtpMissingRange->date()), code);
        lblMissingRange->hide();
        dtpMissingRange->hide();
        showDayPanel(currentRow());
    }
    if (const QString msg = hours::RangeSkippedMessage(r); !msg.isEmpty())
        ask(QMessageBox::Information, msg, QMessageBox::Ok);
}

// Stretches the measured widths in proportion to fill the viewport and never shrinks them, as the
// factor is at least 1. With 40 and six times 30, a sum of 220, and a viewport of 335 the factor
// is about 1.52: the first column gets 60, the next five 45 each, and the last takes the remaining
// 50.
void HoursGridPage::fitColumns() {
    // The viewport can be resized before opened has measured any widths; the sum would then be 0
    // and the division below meaningless.
    if (m_widths.isEmpty())
        return;
    int total = 0;
    for (int w : std::as_const(m_widths)) total += w;
    const double grow = std::max(1.0, double(sgHours->viewport()->width()) / total);
    int used = 0;
    for (int c = 0; c < m_widths.size(); ++c) {
        // The last column takes what rounding left over.
        const int w = c + 1 < m_widths.size()
                          ? int(m_widths[c] * grow)
                          : std::max(m_widths[c], sgHours->viewport()->width() - used);
        sgHours->setColumnWidth(c, w);
        used += w;
    }
}

bool HoursGridPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sgHours->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    // The grid itself is passed over, while the findings' edits that build gave this filter have
    // their text selected on focus. The base class decides the return value, so neither step here
    // holds an event back from its widget.
    if (watched != sgHours)
        hours::SelectAllOnFocus(watched, event);
    return HoursPage::eventFilter(watched, event);
}
