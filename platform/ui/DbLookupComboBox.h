#pragma once

#include <QComboBox>
#include <functional>

#include "platform/ui/FieldLink.h"

class QStandardItemModel;

// A choice among the rows of a second dataset: the field stores the row's key
// field; the combo shows the first display field and the drop-down lists all
// display fields (separated by ';') in columns.
class DbLookupComboBox : public DbControl<QComboBox> {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged USER true)
    // Read-only as the widget's own setting, and the bound field's name.
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DbLookupComboBox(QWidget* parent = nullptr);
    void setListSource(DataSource* list, const QString& keyField, const QString& displayFields);
    DataSource* listSource() const { return m_list; }
    QVariant value() const;
    void setValue(const QVariant& v);
    void showPopup() override;
    // A stored code that means "nothing chosen yet": it shows as an empty
    // choice, without a row of its own to pick.
    void setBlankValue(const QString& code) { m_blankValue = code; }
    // How a stored value the list has no row for is named (the name of a
    // driver the list no longer offers, say); the value itself shows when
    // this gives nothing.
    void setMissingName(std::function<QString(const QVariant&)> name) {
        m_missingName = std::move(name);
    }

signals:
    void valueChanged();

private:
    void fill();
    QPointer<DataSource> m_list;
    QString m_keyField;
    QStringList m_displayFields;
    QStandardItemModel* m_model;
    QVariant m_value;
    QList<QMetaObject::Connection> m_conns;
    bool m_columnsSized = false;
    bool m_tableMade = false;
    int m_strayRow = -1;  // the row showing a value the list lacks, or -1
    QString m_blankValue;
    std::function<QString(const QVariant&)> m_missingName;
};
