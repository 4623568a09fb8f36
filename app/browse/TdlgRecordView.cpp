/*
 * Builds a scrolling form from the dataset's fields and ends a pending edit one way or the other.
 * The constructor has MakeFieldControl make a control for each field, all on one shared
 * DataSource. OK runs btnOkClick, which posts and then accepts; Cancel, Escape and the title bar's
 * close button run reject, which cancels the edit before the window closes.
 */
#include "app/browse/TdlgRecordView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/forms/TDialogControls.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/io/RavloError.h"
#include "platform/ui/FieldLink.h"

// The DataSource is a child of the dialog and goes with it. The dataset is only pointed to and
// must outlive the dialog, as reject() still asks it for its state.
TdlgRecordView::TdlgRecordView(Dataset* dataset, QWidget* owner)
    : QDialog(owner), m_ds(dataset), m_source(new DataSource(dataset, this)) {
    setObjectName(QStringLiteral("dlgRecordView"));
    setWindowTitle(QStringLiteral("Record View"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    auto* column = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    column->addLayout(form);
    column->addStretch(1);
    // Each field in the control of its type: memos, dates and check boxes
    // as in the record dialog, not all in one-line edits.
    for (const Field* f : m_ds->fields()) {
        QWidget* control = MakeFieldControl(*f, m_source, page);
        // The form row already shows the field's label, so a check box drops its own text. A memo
        // gets five text lines plus 8 pixels: 88 with a line spacing of 16.
        if (f->type() == ColumnType::Boolean)
            control->setProperty("text", QString());
        else if (f->type() == ColumnType::Memo)
            control->setFixedHeight(control->fontMetrics().lineSpacing() * 5 + 8);
        form->addRow(f->displayLabel(), control);
    }
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TdlgRecordView::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &TdlgRecordView::reject);
    resize(420, 360);
}

void TdlgRecordView::btnOkClick() {
    try {
        m_ds->updateRecord();
        // Asked after updateRecord(), so that the state that call leaves decides. With no edit
        // open there is nothing to post and the dialog just closes.
        if (m_ds->isEditing())
            m_ds->post();
    } catch (const RavloError& e) {
        // The row stays in the dialog for the user to mend.
        FieldLink::showError(this, e);
        return;
    }
    accept();
}

void TdlgRecordView::reject() {
    if (m_ds->isEditing())
        m_ds->cancel();
    QDialog::reject();
}
