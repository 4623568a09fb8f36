#include "platform/ui/DbDateEdit.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/db/DateText.h"

DbDateEdit::DbDateEdit(QWidget* parent)
    : DbControl<QWidget>(parent, false),
      m_edit(new QLineEdit(this)),
      m_button(new QToolButton(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_edit);
    row->addWidget(m_button);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_button->setObjectName(QStringLiteral("dropDown"));
    setFocusProxy(m_edit);
    link()->watchFocus(m_edit);
    connect(m_edit, &QLineEdit::textEdited, this, &DbDateEdit::valueChanged);
    connect(m_button, &QToolButton::clicked, this, &DbDateEdit::showCalendar);
    link()->setValueCheck([this](const QVariant& v) { return refusal(v); });
    link()->setReadOnlyApplier([this](bool ro) {
        m_edit->setReadOnly(ro);
        m_button->setEnabled(!ro);
    });
}

QCalendarWidget* DbDateEdit::calendar() const {
    if (!m_calendar) {
        auto* self = const_cast<DbDateEdit*>(this);
        m_popup = new QWidget(self, Qt::Popup);
        m_calendar = new QCalendarWidget(m_popup);
        auto* pl = new QVBoxLayout(m_popup);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(m_calendar);
        applyLimits();
        connect(m_calendar, &QCalendarWidget::clicked, self, &DbDateEdit::pick);
        connect(m_calendar, &QCalendarWidget::activated, self, &DbDateEdit::pick);
    }
    return m_calendar;
}

QVariant DbDateEdit::value() const {
    const QString t = m_edit->text().trimmed();
    if (t.isEmpty())
        return {};
    QDateTime dt = parseDateText(t);
    if (!dt.isValid())
        return t;
    if (!m_showsTime && dt.time() == QTime(0, 0) && m_time.isValid())
        dt.setTime(m_time);
    return dt;
}

void DbDateEdit::setValue(const QVariant& v) {
    QDateTime dt;
    if (v.typeId() == QMetaType::QDateTime)
        dt = v.toDateTime();
    else if (v.typeId() == QMetaType::QDate)
        dt = QDateTime(v.toDate(), QTime(0, 0));
    else if (!v.isNull())
        dt = parseDateText(v.toString());
    m_time = dt.isValid() ? dt.time() : QTime();
    m_edit->setText(dt.isValid() ? dt.toString(m_format) : QString());
}

void DbDateEdit::setDisplayFormat(const QString& format) {
    const QVariant shown = value();
    m_format = format;
    m_showsTime = format.contains(QLatin1Char('h'), Qt::CaseInsensitive);
    setValue(shown);
}

void DbDateEdit::setMaximumDate(const QDate& date) {
    m_max = date;
    m_latest = nullptr;
    applyLimits();
}

void DbDateEdit::setMaximumDate(std::function<QDate()> latest) {
    m_max = QDate();
    m_latest = std::move(latest);
    applyLimits();
}

void DbDateEdit::setMinimumDate(const QDate& date) {
    m_min = date;
    applyLimits();
}

void DbDateEdit::applyLimits() const {
    if (!m_calendar)
        return;  // the calendar takes the limits when it is built
    const QDate latest = maximumDate();
    m_calendar->setDateRange(m_min.isValid() ? m_min : QDate(100, 1, 1),
                             latest.isValid() ? latest : QDate(9999, 12, 31));
}

QString DbDateEdit::refusal(const QVariant& value) const {
    if (value.typeId() != QMetaType::QDateTime)
        return {};
    const QDate d = value.toDateTime().date();
    const auto shown = [this](const QDate& day) {
        return QDateTime(day, QTime(0, 0)).toString(m_format);
    };
    // The field's name goes in last: a caption may hold a '%'.
    if (const QDate latest = maximumDate(); latest.isValid() && d > latest)
        return QStringLiteral("'%1' is later than %2, the latest date for field '%3'.")
            .arg(shown(d), shown(latest), QStringLiteral("%1"));
    if (m_min.isValid() && d < m_min)
        return QStringLiteral("'%1' is earlier than %2, the earliest date for field '%3'.")
            .arg(shown(d), shown(m_min), QStringLiteral("%1"));
    return {};
}

void DbDateEdit::showCalendar() {
    const QVariant v = value();
    calendar();
    applyLimits();  // a limit that moves with the clock is the day's
    m_calendar->setSelectedDate(v.typeId() == QMetaType::QDateTime ? v.toDateTime().date()
                                                                   : QDate::currentDate());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

void DbDateEdit::pick(const QDate& date) {
    if (m_popup)
        m_popup->hide();
    // A picked day keeps the time shown.
    const QVariant shown = value();
    const QTime time =
        shown.typeId() == QMetaType::QDateTime ? shown.toDateTime().time() : QTime(0, 0);
    m_edit->setText(QDateTime(date, time).toString(m_format));
    m_edit->setFocus();
    emit valueChanged();
    link()->flushShowingErrors();
}
