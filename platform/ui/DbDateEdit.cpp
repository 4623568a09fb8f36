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
        if (m_max.isValid())
            m_calendar->setMaximumDate(m_max);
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
    if (m_max.isValid() && dt.date() > m_max)
        dt = QDateTime(m_max, QTime(0, 0));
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
    if (!m_calendar)
        return;  // the calendar takes the limit when it is built
    if (date.isValid())
        m_calendar->setMaximumDate(date);
    else
        m_calendar->setMaximumDate(QDate(9999, 12, 31));
}

void DbDateEdit::showCalendar() {
    const QVariant v = value();
    calendar()->setSelectedDate(v.typeId() == QMetaType::QDateTime ? v.toDateTime().date()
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
