#include "platform/ui/DbLookupComboBox.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

DbLookupComboBox::DbLookupComboBox(QWidget* parent)
    : DbControl<QComboBox>(parent, true), m_model(new QStandardItemModel(this)) {
    // The drop-down's table of columns is made when it first drops down: a
    // window holds many of these boxes, most never opened.
    setModel(m_model);
    connect(this, &QComboBox::activated, this, [this](int i) {
        m_value = m_model->index(i, 0).data(Qt::UserRole);
        emit valueChanged();
    });
    link()->setReadOnlyApplier([this](bool ro) { setEnabled(!ro); });
}

void DbLookupComboBox::setListSource(DataSource* list, const QString& keyField,
                                     const QString& displayFields) {
    for (const auto& c : std::as_const(m_conns)) disconnect(c);
    m_conns.clear();
    m_list = list;
    m_keyField = keyField;
    m_displayFields.clear();
    for (const QString& f : displayFields.split(';', Qt::SkipEmptyParts))
        m_displayFields.append(f.trimmed());
    if (m_list) {
        m_conns << connect(m_list, &DataSource::dataChanged, this, &DbLookupComboBox::fill)
                << connect(m_list, &DataSource::stateChanged, this, [this](Dataset::State s) {
                       if (s == Dataset::State::Browse)
                           fill();
                   });
    }
    fill();
}

void DbLookupComboBox::fill() {
    const QVariant keep = m_value;
    m_model->clear();
    m_strayRow = -1;
    Dataset* ds = m_list ? m_list->dataset() : nullptr;
    if (ds && ds->isActive()) {
        // Names that the list lacks show nothing rather than fail inside a signal.
        const Field* key = ds->findField(m_keyField);
        QList<const Field*> shown;
        for (const QString& n : std::as_const(m_displayFields))
            if (const Field* f = ds->findField(n))
                shown.append(f);
        if (shown.isEmpty() && key)
            shown.append(key);
        for (int r = 0; key && r < ds->rowCount(); ++r) {
            if (r == ds->insertRow())
                continue;
            QList<QStandardItem*> items;
            for (const Field* f : std::as_const(shown))
                items.append(new QStandardItem(ds->textAt(r, f)));
            items[0]->setData(ds->valueAt(r, key), Qt::UserRole);
            m_model->appendRow(items);
        }
    }
    // Measuring every row is left to the drop-down's first showing: a list
    // is filled again whenever its dataset reads, mostly unseen.
    m_columnsSized = false;
    setValue(keep);
}

void DbLookupComboBox::showPopup() {
    if (!m_tableMade) {
        auto* table = new QTableView(this);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->setShowGrid(false);
        setView(table);
        m_tableMade = true;
    }
    if (!m_columnsSized)
        if (auto* v = qobject_cast<QTableView*>(view())) {
            v->resizeColumnsToContents();
            m_columnsSized = true;
        }
    QComboBox::showPopup();
}

QVariant DbLookupComboBox::value() const {
    return m_value;
}

void DbLookupComboBox::setValue(const QVariant& v) {
    m_value = v;
    // A stored code the list has no row for (a code retired since, or one the
    // edition never lists) is still shown: one row of its own at the end,
    // kept only while it is the value.
    if (m_strayRow >= 0) {
        m_model->removeRow(m_strayRow);
        m_strayRow = -1;
    }
    int found = -1;
    const QString key = v.isNull() ? QString() : v.toString();
    for (int r = 0; !key.isEmpty() && r < m_model->rowCount() && found < 0; ++r)
        if (m_model->index(r, 0).data(Qt::UserRole).toString() == key)
            found = r;
    const bool blank = !m_blankValue.isEmpty() && key.trimmed() == m_blankValue;
    if (found < 0 && !key.trimmed().isEmpty() && !blank) {
        const QString name = m_missingName ? m_missingName(v) : QString();
        auto* item = new QStandardItem(name.isEmpty() ? key : name);
        item->setData(v, Qt::UserRole);
        m_model->appendRow(item);
        found = m_strayRow = m_model->rowCount() - 1;
    }
    setCurrentIndex(found);
}
