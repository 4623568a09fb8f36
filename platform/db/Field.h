#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/db/DbTypes.h"

class Dataset;

// One column of a dataset. A field reads and writes the current row of its
// dataset: the edit buffer while the dataset is in edit or insert state, the
// stored row otherwise. Values keep the type of the field (ColumnType); a value
// that cannot be converted raises a RavloError that names the field.
class Field {
public:
    Field(Dataset* dataset, const QString& name, ColumnType type, int size = 0);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Dataset* dataset() const { return m_dataset; }
    const QString& name() const { return m_name; }
    ColumnType type() const { return m_type; }
    int size() const { return m_size; }  // characters of a text field, 0 otherwise
    // Position of its value in a row: its place in the dataset's field list
    // unless fields were moved (Dataset::moveField).
    int index() const { return m_index; }
    bool isCalculated() const { return m_calculated; }
    bool isLookup() const { return m_lookup != nullptr; }
    // The table column behind the field, when there is one (upper-case).
    const QString& originTable() const { return m_originTable; }
    const QString& originColumn() const { return m_originColumn; }
    // The column as the database described it (type code, scale, nullability);
    // a default description for memory tables and calculated fields.
    const ColumnInfo& column() const { return m_column; }

    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString& label) { m_label = label; }
    int displayWidth() const;  // in characters
    void setDisplayWidth(int chars) { m_displayWidth = chars; }
    bool isRequired() const { return m_required; }
    void setRequired(bool on) { m_required = on; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }

    QVariant value() const;
    // Converts to the field's type; throws RavloError when the value does not fit.
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }
    bool isNull() const;
    // The value when the row was last read or posted (the value being replaced
    // while the row is edited).
    QVariant oldValue() const;

    QString asString() const;
    int asInteger() const;
    qlonglong asLargeInt() const;
    double asFloat() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    void setAsString(const QString& text) { setValue(text); }
    void setAsInteger(int v) { setValue(v); }
    void setAsFloat(double v) { setValue(v); }
    void setAsDateTime(const QDateTime& v) { setValue(v); }
    void setAsBoolean(bool v) { setValue(v); }

    // The text controls show and edit: onGetText/onSetText when set, else asString.
    QString text() const;
    void setText(const QString& text);

    // Converts value to this field's type without storing it.
    QVariant converted(const QVariant& value) const;
    // The text form of any value of this field's type.
    QString toText(const QVariant& value) const;

    // Runs after a new value is stored.
    std::function<void(Field&)> onChange;
    // Runs before a new value is stored; throw to refuse it.
    std::function<void(Field&, const QVariant& newValue)> onValidate;
    std::function<QString(const Field&)> onGetText;
    std::function<void(Field&, const QString&)> onSetText;

private:
    friend class Dataset;
    struct Lookup {
        QPointer<Dataset> dataset;
        QString keyFields;
        QString lookupKeyFields;
        QString resultField;
    };
    std::unique_ptr<Lookup> m_lookup;
    [[noreturn]] void invalid(const QVariant& value, const char* what) const;

    Dataset* m_dataset;
    QString m_name;
    ColumnType m_type;
    int m_size;
    int m_index = -1;
    int m_slot = -1;  // position in the row's value list
    bool m_calculated = false;
    QString m_originTable;
    QString m_originColumn;
    ColumnInfo m_column;
    QString m_label;
    int m_displayWidth = 0;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
};
