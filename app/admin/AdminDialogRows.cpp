#include "app/admin/AdminDialogRows.h"

#include <QFormLayout>

#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/DbMemo.h"

namespace {

// The US states, one list per dialog that needs it.
DataSource* usStates(QWidget* area) {
    if (auto* existing = area->findChild<DataSource*>(QStringLiteral("dsUsStates")))
        return existing;
    auto* source = new DataSource(nullptr, area);
    source->setObjectName(QStringLiteral("dsUsStates"));
    if (AppDatabase) {
        auto* q = new Query(*AppDatabase,
                            QStringLiteral("select * from states where country = 'US'"), area);
        q->setObjectName(QStringLiteral("qyUsStates"));
        q->open();
        source->setDataset(q);
    }
    return source;
}

template <class W>
W* bound(QWidget* area, DataSource* rows, const char* field) {
    auto* w = new W(area);
    w->setObjectName(QStringLiteral("db") + QLatin1String(field));
    w->setDataSource(rows);
    w->setDataField(QLatin1String(field));
    return w;
}

}  // namespace

int RecordEditWidth(const QWidget* control) {
    // Capitals, as names and addresses are mostly typed, plus the frame.
    return control->fontMetrics().horizontalAdvance(QString(50, QLatin1Char('N'))) + 12;
}

void FocusFirstField(const QList<QWidget*>& controls) {
    for (QWidget* w : controls)
        if (w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
}

QList<QWidget*> AddDialogRows(QWidget* clientArea, DataSource* source, QFormLayout* form,
                              std::initializer_list<TDialogRow> rows) {
    QList<QWidget*> controls;
    for (const TDialogRow& row : rows) {
        QWidget* control = nullptr;
        switch (row.kind) {
            case TDialogRow::Edit:
                control = bound<DbEdit>(clientArea, source, row.field);
                break;
            case TDialogRow::ReadOnlyEdit:
                control = bound<DbEdit>(clientArea, source, row.field);
                control->setEnabled(false);
                break;
            case TDialogRow::UsState: {
                auto* combo = bound<DbLookupComboBox>(clientArea, source, row.field);
                combo->setListSource(usStates(clientArea), QStringLiteral("STATE"),
                                     QStringLiteral("STATE;STATENAME"));
                control = combo;
                break;
            }
            case TDialogRow::Memo:
                control = bound<DbMemo>(clientArea, source, row.field);
                control->setMinimumSize(480, 260);
                break;
            case TDialogRow::Check: {
                auto* box = bound<DbCheckBox>(clientArea, source, row.field);
                box->setText(QString::fromUtf8(row.label));
                control = box;
                break;
            }
        }
        // Room for a name or an address line whole, not the layout's narrowest.
        if (row.kind == TDialogRow::Edit || row.kind == TDialogRow::ReadOnlyEdit)
            control->setMinimumWidth(RecordEditWidth(control));
        if (row.kind == TDialogRow::Check || !*row.label)
            form->addRow(control);
        else
            form->addRow(QString::fromUtf8(row.label), control);
        if (!controls.isEmpty())
            QWidget::setTabOrder(controls.last(), control);
        controls << control;
    }
    return controls;
}
