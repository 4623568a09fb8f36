/*
 * Turns a table of row descriptions into bound controls on a form, so that a dialog lists its
 * fields instead of building each by hand. Every control gets its source, field and object name
 * the same way; only the kind decides its class and extras.
 */
#include "worksheets/common/BoundRows.h"

#include <QFormLayout>
#include <QRegularExpressionValidator>

#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbMemo.h"

namespace {
// Returns the control in its own type, so that the caller can still set a validator or items on
// it.
template <class W>
W* bound(W* w, DataSource* source, const char* field) {
    w->setDataSource(source);
    w->setDataField(QLatin1String(field));
    return w;
}
}  // namespace

QList<QWidget*> AddBoundRows(QWidget* parent, QFormLayout* form, DataSource* source,
                             std::initializer_list<TBoundRow> rows) {
    QList<QWidget*> out;
    for (const TBoundRow& r : rows) {
        QWidget* w = nullptr;
        switch (r.kind) {
            case TBoundRow::Edit:
                w = bound(new DbEdit(parent), source, r.field);
                break;
            case TBoundRow::Number: {
                auto* e = bound(new DbEdit(parent), source, r.field);
                // The pattern also matches empty text, so a number can be cleared; a sign, a
                // decimal point or a letter is refused.
                e->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), e));
                w = e;
                break;
            }
            case TBoundRow::Date:
                w = bound(new DbDateEdit(parent), source, r.field);
                break;
            case TBoundRow::Check:
                w = bound(new DbCheckBox(QLatin1String(r.label), parent), source, r.field);
                break;
            case TBoundRow::Memo:
                w = bound(new DbMemo(parent), source, r.field);
                break;
            case TBoundRow::Combo: {
                auto* c = bound(new DbComboBox(parent), source, r.field);
                c->setItems(r.items);
                w = c;
                break;
            }
        }
        w->setObjectName(QLatin1String(r.name));
        // The check box shows its own text, so the label column stays empty.
        if (r.kind == TBoundRow::Check)
            form->addRow(QString(), w);
        else
            form->addRow(QLatin1String(r.label), w);
        out << w;
    }
    // Links neighbours: three controls give 0 to 1 and 1 to 2. With none or one the loop does
    // nothing.
    for (int i = 1; i < out.size(); ++i) QWidget::setTabOrder(out[i - 1], out[i]);
    return out;
}
