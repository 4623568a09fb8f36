#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>

#include "platform/ui/FieldLink.h"

class QCalendarWidget;
class QLineEdit;
class QToolButton;

// A date typed as month/day/year (two-digit years by the program's century
// window) or picked from a calendar that drops down. An empty text stores
// null; a text that is no date is refused by the field with its message.
class DbDateEdit : public DbControl<QWidget> {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged USER true)
    // Read-only as the widget's own setting, and the bound field's name.
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DbDateEdit(QWidget* parent = nullptr);
    // A QDateTime, null for an empty text, or the text itself when it is no date.
    QVariant value() const;
    void setValue(const QVariant& v);
    QLineEdit* lineEdit() const { return m_edit; }
    // The drop-down calendar, built on first use: most date edits of a
    // window are never dropped down.
    QCalendarWidget* calendar() const;
    // Opens the calendar below the edit.
    void showCalendar();
    // The latest and the earliest date the field takes, picked or typed: the
    // calendar offers no other, and a typed date outside is refused with a
    // message naming the field and the limit (the text stays for correction).
    // An invalid date lifts the limit.
    void setMaximumDate(const QDate& date);
    void setMinimumDate(const QDate& date);
    // A latest date that moves with the clock ("a week after today"): asked
    // each time a date is checked and the calendar drops down, so that a
    // window left open past midnight takes the new day's limit.
    void setMaximumDate(std::function<QDate()> latest);
    QDate maximumDate() const { return m_latest ? m_latest() : m_max; }
    QDate minimumDate() const { return m_min; }
    // Why value is outside the limits, with "%1" where the field's name goes;
    // empty when it is inside them or no date.
    QString refusal(const QVariant& value) const;
    // How the value is shown (Qt date-time format, "MM/dd/yyyy" by default).
    // A format with hours shows and takes the time as typed.
    void setDisplayFormat(const QString& format);

signals:
    void valueChanged();

private:
    void pick(const QDate& date);
    void applyLimits() const;
    QLineEdit* m_edit;
    QToolButton* m_button;
    mutable QWidget* m_popup = nullptr;
    mutable QCalendarWidget* m_calendar = nullptr;
    QTime m_time;  // kept when only the date is typed
    QDate m_max;
    std::function<QDate()> m_latest;
    QDate m_min;
    QString m_format = QStringLiteral("MM/dd/yyyy");
    bool m_showsTime = false;
};
