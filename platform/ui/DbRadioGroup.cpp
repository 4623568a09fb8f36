#include "platform/ui/DbRadioGroup.h"

#include <QRadioButton>
#include <QVBoxLayout>

DbRadioGroup::DbRadioGroup(QWidget* parent) : DbRadioGroup(QString(), parent) {}

DbRadioGroup::DbRadioGroup(const QString& title, QWidget* parent)
    : DbControl<QGroupBox>(parent, true), m_group(new QButtonGroup(this)) {
    setTitle(title);
    new QVBoxLayout(this);
    connect(m_group, &QButtonGroup::idClicked, this, &DbRadioGroup::valueChanged);
    link()->setReadOnlyApplier([this](bool ro) {
        for (QAbstractButton* b : m_group->buttons()) b->setEnabled(!ro);
    });
}

void DbRadioGroup::setItems(const QStringList& captions, const QStringList& values) {
    const QString v = value();
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    m_values = values.isEmpty() ? captions : values;
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        b->setObjectName(QStringLiteral("item%1").arg(i));
        layout()->addWidget(b);
        m_group->addButton(b, i);
        link()->watchFocus(b);
    }
    setValue(v);
}

QString DbRadioGroup::value() const {
    return m_values.value(m_group->checkedId());
}

void DbRadioGroup::setValue(const QString& v) {
    const int i = v.isEmpty() ? -1 : m_values.indexOf(v);
    // An exclusive group cannot uncheck its last button directly.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons()) b->setChecked(m_group->id(b) == i);
    m_group->setExclusive(true);
}
