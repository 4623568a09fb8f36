#include "app/browse/TdlgLocate.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbGrid.h"

TdlgLocate::TdlgLocate(DbGrid* grid, const QString& fieldName, QWidget* owner)
    : QDialog(owner), m_ds(grid->datasetModel()->dataset()), m_grid(grid) {
    build(FieldsOf(*grid), fieldName);
    // The field is chosen already (the list's order): what the user types
    // first is the value.
    edValue->setFocus();
}

QWidget* TdlgLocate::FocusOnClose() const {
    // A hidden list given the focus would become its window's focus child,
    // and the window, coming back to the front, would move the focus on to
    // some other control.
    if (m_grid && m_grid->isVisible() && m_grid->isEnabled() &&
        (m_grid->focusPolicy() & Qt::TabFocus))
        return m_grid;
    return nullptr;
}

void TdlgLocate::done(int result) {
    // The list the dialog searched has the focus again when the window it
    // sits in comes back to the front.
    if (QWidget* list = FocusOnClose())
        list->setFocus(Qt::OtherFocusReason);
    QDialog::done(result);
}

QString TdlgLocate::TitleOnOneLine(const QString& title) {
    // Titles break lines with "\n": the lines join with a blank, except after
    // a slash or a hyphen, which joined the words on the title already
    // ("Crit/" over "Acute" reads "Crit/Acute").
    QString joined;
    for (const QString& line : title.split(QLatin1Char('\n'))) {
        const QString part = line.simplified();
        if (part.isEmpty())
            continue;
        if (!joined.isEmpty() && !joined.endsWith(u'/') && !joined.endsWith(u'-'))
            joined += u' ';
        joined += part;
    }
    return joined;
}

QList<QPair<QString, QString>> TdlgLocate::FieldsOf(const DbGrid& grid) {
    QList<QPair<QString, QString>> fields;
    const DatasetModel* model = grid.datasetModel();
    const QList<DbGridColumn> columns = model->columns();
    for (int c = 0; c < model->columnCount(); ++c) {
        const Field* f = model->fieldAt(c);
        // Ticks are no text to search for.
        if (c < columns.size() && columns.at(c).checkBox)
            continue;
        // A column without a title has none to offer.
        const QString title = TitleOnOneLine(model->headerData(c, Qt::Horizontal).toString());
        if (grid.isColumnHidden(c) || !f || title.isEmpty())
            continue;
        bool known = false;
        for (const auto& [caption, name] : std::as_const(fields))
            known = known || name == f->name();
        if (!known)
            fields.append({title, f->name()});
    }
    std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    return fields;
}

void TdlgLocate::build(const QList<QPair<QString, QString>>& fields, const QString& fieldName) {
    setObjectName(QStringLiteral("dlgLocate"));
    setWindowTitle(QStringLiteral("Locate Field Value"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout(this);
    cbField = new QComboBox(this);
    cbField->setObjectName(QStringLiteral("cbField"));
    for (const auto& [caption, name] : fields) cbField->addItem(caption, name);
    const int at = cbField->findData(fieldName, Qt::UserRole, Qt::MatchFixedString);
    cbField->setCurrentIndex(std::max(0, at));
    edValue = new QLineEdit(this);
    edValue->setObjectName(QStringLiteral("edValue"));
    form->addRow(QStringLiteral("Field"), cbField);
    form->addRow(QStringLiteral("Value"), edValue);
    lbResult = new QLabel(this);
    lbResult->setObjectName(QStringLiteral("lbResult"));
    form->addRow(lbResult);
    auto* buttons = new QHBoxLayout;
    btnFirst = new QPushButton(QStringLiteral("First"), this);
    btnFirst->setObjectName(QStringLiteral("btnFirst"));
    btnFirst->setDefault(true);
    btnNext = new QPushButton(QStringLiteral("Find Next"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addStretch(1);
    buttons->addWidget(btnFirst);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnClose);
    form->addRow(buttons);
    connect(btnFirst, &QPushButton::clicked, this, [this] { search(false); });
    connect(btnNext, &QPushButton::clicked, this, [this] { search(true); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // The title bar draws the caption in bold beside the window's icon and
    // buttons: the dialog is never narrower than that, so its title is never
    // cut.
    QFont title = font();
    title.setBold(true);
    setMinimumWidth(
        std::max(sizeHint().width(), QFontMetrics(title).horizontalAdvance(windowTitle()) + 200));
}

void TdlgLocate::UseFindNext() {
    btnFirst->setDefault(false);
    btnNext->setDefault(true);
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
