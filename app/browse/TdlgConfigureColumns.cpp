/*
 * Lets the user choose which dataset fields are columns of a list's grid, whether the columns are
 * sized proportionally, and where the tool buttons show captions. Execute finds the fields to
 * leave out, Fill copies the present state into the controls and keeps the grid and bar pointers,
 * and OK runs btnOkClick, which writes the controls back through those pointers. Fill therefore
 * has to run before OK can change anything, and the grid and bars must outlive the dialog.
 */
#include "app/browse/TdlgConfigureColumns.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/browse/TBrowseToolBar.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"

TdlgConfigureColumns::TdlgConfigureColumns(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dlgConfigureColumns"));
    setWindowTitle(QStringLiteral("Configure Browse Window"));
    // The dialog deletes itself once closed, so it must be made with new and its pointer not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("HelpContext", 110);

    auto* layout = new QVBoxLayout(this);
    auto* barGroup = new QGroupBox(QStringLiteral("Button Bar "), this);
    auto* barLayout = new QVBoxLayout(barGroup);
    cbShowCaptions = new QCheckBox(QStringLiteral("Show button Captions"), barGroup);
    cbShowCaptions->setObjectName(QStringLiteral("cbShowCaptions"));
    // Both radio buttons have barGroup as parent, which makes them exclusive: checking one
    // unchecks the other, so btnOkClick needs to read rbRight only.
    rbTop = new QRadioButton(QStringLiteral("Caption on Bottom"), barGroup);
    rbTop->setObjectName(QStringLiteral("rbTop"));
    rbTop->setChecked(true);
    rbRight = new QRadioButton(QStringLiteral("Caption on Right"), barGroup);
    rbRight->setObjectName(QStringLiteral("rbRight"));
    barLayout->addWidget(cbShowCaptions);
    barLayout->addWidget(rbTop);
    barLayout->addWidget(rbRight);
    layout->addWidget(barGroup);

    auto* gridGroup = new QGroupBox(QStringLiteral("Grid "), this);
    auto* gridLayout = new QVBoxLayout(gridGroup);
    cbAutosize = new QCheckBox(QStringLiteral("Autosize Grid Columns"), gridGroup);
    cbAutosize->setObjectName(QStringLiteral("cbAutosize"));
    clbColumns = new QListWidget(gridGroup);
    clbColumns->setObjectName(QStringLiteral("clbColumns"));
    gridLayout->addWidget(cbAutosize);
    gridLayout->addWidget(new QLabel(QStringLiteral("Visible Columns"), gridGroup));
    gridLayout->addWidget(clbColumns, 1);
    layout->addWidget(gridGroup, 1);

    auto* buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        btnOkClick();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(300, 420);
}

int TdlgConfigureColumns::Execute(TwwDBgridEx* grid, TBrowseToolBar* editBar,
                                  TBrowseToolBar* optionBar) {
    QStringList hidden;
    // The nearest list window above the grid supplies the hidden fields; a grid outside such a
    // window leaves the list empty, and every field is offered.
    for (QObject* o = grid; o; o = o->parent())
        if (auto* list = qobject_cast<TbaseRavloBrowse*>(o)) {
            hidden = list->HiddenFields;
            break;
        }
    Fill(grid, editBar, optionBar, hidden);
    // exec() deletes a delete-on-close dialog before it returns, so no member may be read after
    // this call.
    return exec();
}

void TdlgConfigureColumns::Fill(TwwDBgridEx* grid, TBrowseToolBar* editBar,
                                TBrowseToolBar* optionBar, const QStringList& hiddenFields) {
    m_grid = grid;
    m_editBar = editBar;
    m_optionBar = optionBar;
    clbColumns->clear();
    if (Dataset* ds = grid ? grid->datasetModel()->dataset() : nullptr)
        for (Field* f : ds->fields()) {
            if (hiddenFields.contains(f->name(), Qt::CaseInsensitive))
                continue;
            auto* item = new QListWidgetItem(f->displayLabel(), clbColumns);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The tick follows the grid's columns, not the field's visible flag; the flag of a
            // field that has a column is brought into line here.
            const bool shown = grid->hasColumnFor(f->name());
            item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
            if (shown)
                f->setVisible(true);
        }
    cbAutosize->setChecked(grid && grid->ProportionalColumns());
    // The edit bar alone provides the starting values; OK gives both bars the same setting.
    cbShowCaptions->setChecked(editBar && editBar->ShowCaptions());
    (editBar && editBar->List() ? rbRight : rbTop)->setChecked(true);
}

void TdlgConfigureColumns::btnOkClick() {
    // Without a grid nothing is applied, the tool bar settings included.
    if (!m_grid)
        return;
    if (Dataset* ds = m_grid->datasetModel()->dataset()) {
        // The loop changes a copy of the columns, which setGridColumns hands over once at the end.
        // A field that stays ticked keeps its entry, and so its settings.
        QList<DbGridColumn> cols = m_grid->gridColumns();
        for (int i = 0; i < clbColumns->count(); ++i) {
            const QListWidgetItem* item = clbColumns->item(i);
            Field* field = nullptr;
            for (Field* f : ds->fields())
                if (f->displayLabel() == item->text()) {
                    field = f;
                    break;
                }
            if (!field)
                continue;
            const bool checked = item->checkState() == Qt::Checked;
            field->setVisible(checked);
            int at = -1;
            for (int c = 0; c < cols.size(); ++c)
                if (cols[c].fieldName.compare(field->name(), Qt::CaseInsensitive) == 0)
                    at = c;
            if (checked && at < 0) {
                DbGridColumn c;
                c.fieldName = field->name();
                c.title = field->displayLabel();
                // The new column goes in at the field's row in the list, capped at the end of the
                // columns. With rows A, B, C and columns A, C, ticking B inserts at 1 and gives A,
                // B, C; with no columns left, row 4 inserts at 0.
                cols.insert(std::min<qsizetype>(i, cols.size()), c);
            } else if (!checked) {
                cols.removeIf([&](const DbGridColumn& c) {
                    return c.fieldName.compare(field->name(), Qt::CaseInsensitive) == 0;
                });
            }
        }
        m_grid->setGridColumns(cols);
    }
    m_grid->setProportionalColumns(cbAutosize->isChecked());
    for (TBrowseToolBar* bar : {m_editBar, m_optionBar})
        if (bar) {
            bar->setList(rbRight->isChecked());
            bar->setShowCaptions(cbShowCaptions->isChecked());
        }
}
