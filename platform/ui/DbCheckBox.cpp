#include "platform/ui/DbCheckBox.h"

DbCheckBox::DbCheckBox(QWidget* parent) : DbCheckBox(QString(), parent) {}

DbCheckBox::DbCheckBox(const QString& text, QWidget* parent) : DbControl<QCheckBox>(parent, true) {
    setText(text);
    connect(this, &QAbstractButton::clicked, this, &DbCheckBox::valueChanged);
    link()->setReadOnlyApplier([this](bool ro) { setEnabled(!ro); });
}

bool DbCheckBox::isCheckedValue(const QString& v) const {
    for (const QString& c : m_checked.split(';'))
        if (v.trimmed().compare(c.trimmed(), Qt::CaseInsensitive) == 0 && !c.trimmed().isEmpty())
            return true;
    return false;
}

QString DbCheckBox::value() const {
    return (isChecked() ? m_checked : m_unchecked).section(';', 0, 0).trimmed();
}

void DbCheckBox::setValue(const QString& v) {
    const Field* f = field();
    if (f && f->type() == ColumnType::Boolean)
        setChecked(f->asBoolean());
    else
        setChecked(isCheckedValue(v));
}
