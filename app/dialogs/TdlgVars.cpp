/*
 * Lets the user edit script variables held as "name=value" strings. setVariables splits them into
 * the two grid columns, and Ok joins the rows again into m_result. Cancel empties m_result, so
 * only the dialog result tells it from an Ok without variables.
 */
#include "app/dialogs/TdlgVars.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TdlgVars::TdlgVars(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgVars"));
    setWindowTitle(QStringLiteral("Script Variables"));
    m_grid = new QTableWidget(1, 2, this);
    m_grid->setObjectName(QStringLiteral("grdVars"));
    m_grid->horizontalHeader()->setDefaultSectionSize(147);
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // Tab goes on to the buttons; the arrows move between the cells.
    m_grid->setTabKeyNavigation(false);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Starts afresh so that a second Ok doesn't add to the earlier list. Rows without a name
        // are left out, while a missing value gives "name=".
        m_result.clear();
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            const QTableWidgetItem* name = m_grid->item(r, 0);
            const QTableWidgetItem* value = m_grid->item(r, 1);
            if (!name || name->text().isEmpty())
                continue;
            m_result.append(name->text() + '=' + (value ? value->text() : QString()));
        }
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_result.clear();
        reject();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_grid);
    v->addLayout(buttons);
    resize(320, 220);
}

// Splits at the first '=' only: "path=a=b" becomes the name "path" and the value "a=b". An entry
// without '=' gets an empty value. The grid keeps at least one row even for an empty list.
void TdlgVars::setVariables(const QStringList& variables) {
    m_grid->setRowCount(std::max<int>(1, variables.size()));
    for (int r = 0; r < variables.size(); ++r) {
        const QString& e = variables[r];
        const int eq = e.indexOf('=');
        auto* name = new QTableWidgetItem(eq < 0 ? e : e.left(eq));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);  // the fixed column
        m_grid->setItem(r, 0, name);
        m_grid->setItem(r, 1, new QTableWidgetItem(eq < 0 ? QString() : e.mid(eq + 1)));
    }
}
