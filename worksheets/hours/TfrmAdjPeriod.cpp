/*
 * Lets the user choose a From and a To date and decides when the pair may be accepted. A date
 * change in either picker runs checkLimits first, which may put a calendar pick back, and then
 * updateOk, which turns the OK button on or off from OkEnabled. The limit setters end in updateOk
 * as well, so the button follows the limits and dates in whatever order the caller sets them.
 * Pressing OK leads to accept, which adds the one test the button does not show: To against Today.
 */
#include "worksheets/hours/TfrmAdjPeriod.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/TabLeavingDateEdit.h"

TfrmAdjPeriod::TfrmAdjPeriod(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAdjPeriod"));
    setWindowTitle(QStringLiteral("Adjust Review Period"));
    auto picker = [this](const char* name) {
        auto* p = new TabLeavingDateEdit(this);
        p->setObjectName(QLatin1String(name));
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        connect(p, &QDateEdit::dateChanged, this, [this, p] {
            checkLimits(p);
            updateOk();
        });
        return p;
    };
    dtpFrom = picker("dtpFrom");
    dtpTo = picker("dtpTo");
    auto* form = new QFormLayout;
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    form->addRow(label(QStringLiteral("&From:"), dtpFrom), dtpFrom);
    form->addRow(label(QStringLiteral("&To:"), dtpTo), dtpTo);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TfrmAdjPeriod::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAdjPeriod::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);
    ShowError = [this](const QString& text) {
        QMessageBox::critical(this, QStringLiteral("Error"), text);
    };
    updateOk();
}

QDate TfrmAdjPeriod::From() const {
    return dtpFrom->date();
}

QDate TfrmAdjPeriod::To() const {
    return dtpTo->date();
}

void TfrmAdjPeriod::SetFrom(const QDate& d) {
    dtpFrom->setDate(d);
}

void TfrmAdjPeriod::SetTo(const QDate& d) {
    dtpTo->setDate(d);
}

void TfrmAdjPeriod::SetMinFrom(const QDate& d) {
    if (d.isValid())
        m_minFrom = d;
    // A new limit never moves a date already in the picker; a date now outside it stays and keeps
    // OK disabled.
    updateOk();
}

void TfrmAdjPeriod::SetMaxFrom(const QDate& d) {
    if (d.isValid())
        m_maxFrom = d;
    updateOk();
}

void TfrmAdjPeriod::SetMinTo(const QDate& d) {
    if (d.isValid())
        m_minTo = d;
    updateOk();
}

void TfrmAdjPeriod::SetMaxTo(const QDate& d) {
    if (d.isValid())
        m_maxTo = d;
    updateOk();
}

bool TfrmAdjPeriod::OkEnabled() const {
    const QDate f = From(), t = To();
    // All bounds are inclusive, and a one-day period passes. With limits 03/01 to 03/31 on both
    // sides, 03/10 to 03/10 enables OK and 03/10 to 03/09 does not.
    return f <= t && m_minFrom <= f && f <= m_maxFrom && m_minTo <= t && t <= m_maxTo;
}

void TfrmAdjPeriod::updateOk() {
    btnOK->setEnabled(OkEnabled());
}

void TfrmAdjPeriod::checkLimits(QDateEdit* picker) {
    // Only a date picked from the calendar is checked at once; typing is
    // checked by the OK button's state.
    if (!picker->calendarWidget() || !picker->calendarWidget()->isVisible())
        return;
    const bool from = picker == dtpFrom;
    const QDate lo = from ? m_minFrom : m_minTo, hi = from ? m_maxFrom : m_maxTo;
    const QDate d = picker->date();
    if (d >= lo && d <= hi)
        return;
    ShowError(QStringLiteral("Selected date must be within the range of\r\n%1 to %2")
                  .arg(lo.toString(QStringLiteral("MM/dd/yyyy")),
                       hi.toString(QStringLiteral("MM/dd/yyyy"))));
    // Blocked so that the correction does not run this check again; the caller's updateOk comes
    // afterwards and sees the corrected date. From falls back to its lower limit and To to its
    // upper: with limits 03/01 to 03/31, a pick of 04/02 becomes 03/01 in From but 03/31 in To.
    const QSignalBlocker block(picker);
    picker->setDate(from ? m_minFrom : m_maxTo);
}

void TfrmAdjPeriod::accept() {
    // Today itself is accepted. Testing To is enough while OK is enabled, since From is then no
    // later than To. Returning without the base call keeps the dialog open.
    if (To() > Today()) {
        ShowError(QStringLiteral("A future date cannot be entered"));
        return;
    }
    QDialog::accept();
}
