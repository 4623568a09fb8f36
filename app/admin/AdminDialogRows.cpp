#include "app/admin/AdminDialogRows.h"

#include <QFormLayout>

#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseRavloDialog.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/DbMemo.h"

namespace {

// The US states, one list per dialog that needs it.
DataSource* usStates(TbaseRavloDialog* dialog) {
    if (auto* existing = dialog->findChild<DataSource*>(QStringLiteral("dsUsStates")))
        return existing;
    auto* source = new DataSource(nullptr, dialog);
    source->setObjectName(QStringLiteral("dsUsStates"));
    if (AppDatabase) {
        auto* q = new Query(*AppDatabase,
                            QStringLiteral("select * from states where country = 'US'"), dialog);
        q->setObjectName(QStringLiteral("qyUsStates"));
        q->open();
        source->setDataset(q);
    }
    return source;
}

template <class W>
W* bound(TbaseRavloDialog* dialog, const char* field) {
    auto* w = new W(dialog->ClientArea);
    w->setObjectName(QStringLiteral("db") + QLatin1String(field));
    w->setDataSource(dialog->DialogDatasource);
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

QList<QWidget*> AddDialogRows(TbaseRavloDialog* dialog, QFormLayout* form,
                              std::initializer_list<TDialogRow> rows) {
    QList<QWidget*> controls;
    for (const TDialogRow& row : rows) {
        QWidget* control = nullptr;
        switch (row.kind) {
            case TDialogRow::Edit:
                control = bound<DbEdit>(dialog, row.field);
                break;
            case TDialogRow::ReadOnlyEdit:
                control = bound<DbEdit>(dialog, row.field);
                control->setEnabled(false);
                break;
            case TDialogRow::UsState: {
                auto* combo = bound<DbLookupComboBox>(dialog, row.field);
                combo->setListSource(usStates(dialog), QStringLiteral("STATE"),
                                     QStringLiteral("STATE;STATENAME"));
                control = combo;
                break;
            }
            case TDialogRow::Memo:
                control = bound<DbMemo>(dialog, row.field);
                control->setMinimumSize(480, 260);
                break;
            case TDialogRow::Check: {
                auto* box = bound<DbCheckBox>(dialog, row.field);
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
