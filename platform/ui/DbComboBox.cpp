#include "platform/ui/DbComboBox.h"

#include <QLineEdit>

DbComboBox::DbComboBox(QWidget* parent) : DbControl<QComboBox>(parent, true) {
    connect(this, &QComboBox::activated, this, &DbComboBox::valueChanged);
    connect(this, &QComboBox::editTextChanged, this, [this] {
        // Typed text is written on leaving, like an edit.
        if (isEditable() && lineEdit() && lineEdit()->hasFocus()) {
            link()->setWriteOnChange(false);
            emit valueChanged();
            link()->setWriteOnChange(true);
        }
    });
    link()->setReadOnlyApplier([this](bool ro) { setEnabled(!ro); });
}

void DbComboBox::setItems(const QStringList& texts, const QStringList& values) {
    const QString v = value();
    m_values = values.isEmpty() ? texts : values;
    clear();
    addItems(texts);
    if (lineEdit())
        link()->watchFocus(lineEdit());
    setValue(v);
}

QString DbComboBox::value() const {
    const int i = currentIndex();
    if (isEditable() && (i < 0 || itemText(i) != currentText()))
        return currentText();
    return i >= 0 ? m_values.value(i) : QString();
}

void DbComboBox::setValue(const QString& v) {
    int i = m_values.indexOf(v);
    if (i < 0 && !v.isEmpty())
        for (int k = 0; k < m_values.size() && i < 0; ++k)
            if (m_values[k].compare(v, Qt::CaseInsensitive) == 0)
                i = k;
    setCurrentIndex(i);
    if (isEditable())
        setEditText(i >= 0 ? itemText(i) : v);
}
