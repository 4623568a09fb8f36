/*
 * Supplies the small building blocks from which worksheet windows are put together, and the
 * orderly shutdown of their data. Commands made by AddAction become links in an explorer group
 * through AddLinks, which derives the link names and may widen the bar. The look helpers work on
 * whole widget trees, so they reach just the children that exist when they are called.
 * CloseDataModule does its work in two passes, storing what it can and then closing every query.
 */
#include "worksheets/common/WorksheetLayout.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/forms/TbaseForm.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/io/ProgramClosing.h"
#include "platform/ui/TExplorerBar.h"
#include "platform/ui/TExplorerGroup.h"
#include "platform/ui/TExplorerGroupLabel.h"

namespace wks {

QAction* AddAction(QWidget* window, const char* name, const QString& text,
                   std::function<void()> handler) {
    auto* a = new QAction(text, window);
    a->setObjectName(QLatin1String(name));
    // The window is the connection's context object, so the handler is disconnected when the
    // window is destroyed.
    QObject::connect(a, &QAction::triggered, window, [handler = std::move(handler)] { handler(); });
    window->addAction(a);
    return a;
}

TExplorerGroup* AddGroup(TExplorerBar* bar, const char* name, const QString& title) {
    auto* g = new TExplorerGroup(bar);
    g->setObjectName(QLatin1String(name));
    g->setTitle(title);
    return g;
}

void AddLinks(TExplorerGroup* group, const QList<QAction*>& actions) {
    // The side bar grows to its longest link: a link is a command's whole
    // name. The bar's border and the group's margin lie on both sides.
    constexpr int kMargins = 2 * 5 + 2 * 5;
    // Under any other kind of parent the cast gives null, and the links are added without a width
    // change.
    auto* bar = qobject_cast<TExplorerBar*>(group->parentWidget());
    for (QAction* a : actions) {
        auto* l = new TExplorerGroupLabel(group);
        // Drops the two-letter prefix: a command named "acPrint" gets the link "lblPrint".
        l->setObjectName(QStringLiteral("lbl") + a->objectName().mid(2));
        l->setAction(a);
        // Equal minimum and maximum mark a bar of fixed width, and setFixedWidth keeps them equal,
        // so later links can widen it again. With a bar of 200, a link needing 190 makes it 210; a
        // following link needing 150 leaves it at 210.
        if (bar && l->neededWidth() + kMargins > bar->minimumWidth() &&
            bar->minimumWidth() == bar->maximumWidth())
            bar->setFixedWidth(l->neededWidth() + kMargins);
    }
}

TbaseRavloBrowse* EmbedList(TbaseRavloBrowse* list, QWidget* page, const char* name,
                            const QString& caption) {
    list->setObjectName(QLatin1String(name));
    list->setWindowTitle(caption);
    list->EmbedIn(page);
    return list;
}

TbaseRavloBrowse* EmbedList(QWidget* owner, QWidget* page, const char* name,
                            const QString& caption) {
    return EmbedList(new TbaseRavloBrowse(owner, true, false), page, name, caption);
}

QLineEdit* NumberCheckedEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(QStringLiteral("0"), parent);
    e->setObjectName(QLatin1String(name));
    // The pattern also accepts empty text, so code reading the edit must expect "" as well as
    // digits.
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    e->setMaximumWidth(80);
    return e;
}

QWidget* NumberCheckedPanel(QWidget* parent, const QString& caption, QLineEdit* edit) {
    auto* panel = new QWidget(parent);
    // An edit named "edChecked" gives a panel named "pnlChecked".
    panel->setObjectName(QStringLiteral("pnl") + edit->objectName().mid(2));
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(6, 4, 6, 4);
    auto* label = new QLabel(caption, panel);
    label->setBuddy(edit);
    edit->setParent(panel);
    l->addWidget(label);
    l->addWidget(edit);
    l->addStretch();
    return panel;
}

void ShowCheckBoxColumns(TbaseRavloBrowse* list, const QStringList& fields, int width) {
    // This is a copy of the columns: the changes reach the grid only through setGridColumns at the
    // end.
    QList<DbGridColumn> columns = list->BrowseGrid->gridColumns();
    const int charWidth = list->BrowseGrid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (DbGridColumn& c : columns)
        if (fields.contains(c.fieldName, Qt::CaseInsensitive)) {
            c.checkBox = true;
            c.checkedValue = QStringLiteral("T");
            c.uncheckedValue = QStringLiteral("F");
            // Characters become pixels by the width of "0": 6 characters at 7 pixels make 42. A
            // width of 0 leaves the column as it is.
            if (width > 0)
                c.width = width * charWidth;
        }
    list->BrowseGrid->setGridColumns(columns);
}

// Widgets added to the tree afterwards do not get the context, so call this once the window is
// built.
void SetHelpContext(QWidget* widget, int context) {
    widget->setProperty("HelpContext", context);
    for (QWidget* w : widget->findChildren<QWidget*>()) w->setProperty("HelpContext", context);
}

void EnableAuditStatusReport(bool on) {
    // Does nothing when the main form is absent or is not a TfrmRavlo.
    if (auto* main = qobject_cast<TfrmRavlo*>(TbaseForm::MainForm()))
        main->EnableAuditStatusReport(on);
}

void ApplyInputLook(QWidget* input, bool on) {
    QPalette p = input->palette();
    p.setColor(QPalette::Base,
               on ? QColor(Qt::white) : QApplication::palette().color(QPalette::ToolTipBase));
    input->setPalette(p);
}

void ApplySelectedLook(const QList<QWidget*>& groups, bool on) {
    for (QWidget* g : groups) {
        g->setEnabled(on);
        // findChildren searches all levels, so inputs in nested panels change colour too.
        for (QWidget* w : g->findChildren<QWidget*>()) ApplyInputLook(w, on);
    }
}

void CloseDataModule(QObject* module, Database& db) {
    // Queries are found by ownership: one that is not a descendant of module is neither posted nor
    // closed here.
    const QList<Query*> queries = module->findChildren<Query*>();
    // The commit comes after all the posts; a post that throws leaves this block before the commit
    // is reached.
    StoreOnClosing(QStringLiteral("The worksheet's row being edited"), [&] {
        for (Query* q : queries)
            if (q->isEditing())
                q->post();
        db.commitRetaining();
    });
    // A row that could not be stored is dropped here, so that closing its
    // list does not try (and throw) again.
    for (Query* q : queries) {
        if (q->isEditing())
            q->cancel();
        q->close();
    }
}

QString ShownCaption(const QString& caption) {
    // replace() changes its string in place, hence the copy. "Drugs && Alcohol" becomes "Drugs &
    // Alcohol", while a single "&" stays.
    QString s = caption;
    return s.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

}  // namespace wks
