#include "app/browse/TdlgLocate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/Dataset.h"

TdlgLocate::TdlgLocate(Dataset* dataset, const QString& fieldName, QWidget* owner)
    : QDialog(owner), m_ds(dataset) {
    setObjectName(QStringLiteral("dlgLocate"));
    setWindowTitle(QStringLiteral("Locate Field Value"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout(this);
    cbField = new QComboBox(this);
    cbField->setObjectName(QStringLiteral("cbField"));
    for (const Field* f : m_ds->fields()) cbField->addItem(f->displayLabel(), f->name());
    const int at = cbField->findData(fieldName, Qt::UserRole, Qt::MatchFixedString);
    cbField->setCurrentIndex(std::max(0, at));
    edValue = new QLineEdit(this);
    edValue->setObjectName(QStringLiteral("edValue"));
    form->addRow(QStringLiteral("Field"), cbField);
    form->addRow(QStringLiteral("Value"), edValue);
    lbResult = new QLabel(this);
    form->addRow(lbResult);
    auto* buttons = new QHBoxLayout;
    btnFirst = new QPushButton(QStringLiteral("First"), this);
    btnFirst->setDefault(true);
    btnNext = new QPushButton(QStringLiteral("Next"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnFirst);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnClose);
    form->addRow(buttons);
    connect(btnFirst, &QPushButton::clicked, this, [this] { search(false); });
    connect(btnNext, &QPushButton::clicked, this, [this] { search(true); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

bool TdlgLocate::Find(const QString& fieldName, const QString& value, bool fromNext) {
    Field* f = m_ds->findField(fieldName);
    if (!f || !m_ds->isActive())
        return false;
    const int start = fromNext ? m_ds->currentRow() + 1 : 0;
    for (int row = std::max(0, start); row < m_ds->recordCount(); ++row)
        if (m_ds->textAt(row, f).startsWith(value, Qt::CaseInsensitive)) {
            m_ds->moveToRow(row);
            return true;
        }
    return false;
}

void TdlgLocate::search(bool fromNext) {
    const bool found = Find(cbField->currentData().toString(), edValue->text(), fromNext);
    lbResult->setText(found ? QString() : QStringLiteral("Search value not found."));
}
