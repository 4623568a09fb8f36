/*
 * Filters a dataset by one text pattern per field, all of which a row must match. Both
 * constructors gather caption and name pairs and pass them to build, which makes the table and
 * fills in the patterns kept on the dataset. OK and Clear go through apply to ApplyFilter, which
 * stores the patterns and installs a row test based on Matches. Since the patterns live on the
 * dataset, the next dialog over it shows them again.
 */
#include "app/browse/TdlgFilter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/browse/TdlgLocate.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbGrid.h"

namespace {
// build reads the dataset property of this name and ApplyFilter writes it, as a map from field
// name to pattern.
const char* kFilterProperty = "browseFilterValues";
}

TdlgFilter::TdlgFilter(Dataset* dataset, QWidget* owner) : QDialog(owner), m_ds(dataset) {
    QList<QPair<QString, QString>> fields;
    for (int i = 0; i < m_ds->fieldCount(); ++i)
        if (const Field* f = m_ds->field(i); f->isVisible())
            fields.append({f->displayLabel(), f->name()});
    build(fields);
}

TdlgFilter::TdlgFilter(DbGrid* grid, QWidget* owner)
    : QDialog(owner), m_ds(grid->datasetModel()->dataset()) {
    build(TdlgLocate::FieldsOf(*grid));
}

void TdlgFilter::build(const QList<QPair<QString, QString>>& fields) {
    setObjectName(QStringLiteral("dlgFilter"));
    setWindowTitle(QStringLiteral("Filter"));
    setAttribute(Qt::WA_DeleteOnClose);
    const auto current = m_ds->property(kFilterProperty).toMap();
    auto* layout = new QVBoxLayout(this);
    tblValues = new QTableWidget(int(fields.size()), 2, this);
    tblValues->setObjectName(QStringLiteral("tblValues"));
    tblValues->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Value")});
    tblValues->verticalHeader()->hide();
    tblValues->horizontalHeader()->setStretchLastSection(true);
    // Tab goes on to the buttons, as from every other control; the arrows
    // move between the values.
    tblValues->setTabKeyNavigation(false);
    for (int i = 0; i < fields.size(); ++i) {
        const auto& [caption, fieldName] = fields.at(i);
        auto* name = new QTableWidgetItem(caption);
        name->setFlags(Qt::ItemIsEnabled);
        // apply reads the field name from here, as the caption shown may differ from it.
        name->setData(Qt::UserRole, fieldName);
        tblValues->setItem(i, 0, name);
        tblValues->setItem(i, 1, new QTableWidgetItem(current.value(fieldName).toString()));
    }
    layout->addWidget(tblValues, 1);
    auto* buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnClear = new QPushButton(QStringLiteral("Clear"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnClear);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] { apply(false); });
    connect(btnClear, &QPushButton::clicked, this, [this] { apply(true); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 400);
}

// A % stands for any run of characters, also none or line breaks; the rest is literal, and the
// whole text has to match without regard to case. "ab%" splits into "ab" and "", giving ab.*,
// which matches "ABC" and "ab" but not "cab".
bool TdlgFilter::Matches(const QString& text, const QString& pattern) {
    QStringList parts = pattern.split(QChar('%'));
    // Escaping comes after the split because escape() would put a backslash before each %.
    for (QString& part : parts) part = QRegularExpression::escape(part);
    const QRegularExpression re(
        QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".*"))),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(text).hasMatch();
}

void TdlgFilter::ApplyFilter(Dataset* dataset, const QMap<QString, QString>& values) {
    QMap<QString, QString> wanted;
    // Empty patterns set no condition, and unknown fields are dropped because the row test uses
    // fieldByName's result unchecked.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!it.value().isEmpty() && dataset->findField(it.key()))
            wanted.insert(it.key(), it.value());
    QVariantMap stored;
    for (auto it = wanted.begin(); it != wanted.end(); ++it) stored.insert(it.key(), it.value());
    // Stored before the empty case returns, so clearing also forgets the old patterns.
    dataset->setProperty(kFilterProperty, stored);
    if (wanted.isEmpty()) {
        dataset->clearFilter();
        return;
    }
    // The test runs after this function has returned, so it holds its own copy of the patterns.
    dataset->setFilter([wanted](Dataset& ds) {
        for (auto it = wanted.begin(); it != wanted.end(); ++it)
            if (!Matches(ds.fieldByName(it.key())->text(), it.value()))
                return false;
        return true;
    });
    dataset->setFiltered(true);
}

void TdlgFilter::apply(bool clear) {
    // Clear leaves the map empty, which makes ApplyFilter remove the filter. Because of the
    // trimming, a cell of blanks sets no condition.
    QMap<QString, QString> values;
    if (!clear)
        for (int i = 0; i < tblValues->rowCount(); ++i)
            values.insert(tblValues->item(i, 0)->data(Qt::UserRole).toString(),
                          tblValues->item(i, 1)->text().trimmed());
    ApplyFilter(m_ds, values);
    accept();
}
