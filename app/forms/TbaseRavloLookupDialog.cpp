/*
 * Shows a browse list inside a modal dialog and reports whether the user accepted a choice.
 * Execute drives the whole run: the caller's factory makes the list, the list is embedded and
 * opened, the items that do not fit the call are hidden, and the dialog runs until done stores the
 * result. LookupBrowse holds the list for the other methods and stays set after Execute, so
 * GetFieldText can still ask it for the chosen row.
 */
#include "app/forms/TbaseRavloLookupDialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "app/forms/TbaseMdiChildForm.h"

TbaseRavloLookupDialog::TbaseRavloLookupDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("baseRavloLookupDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BrowsePanel = new QWidget(this);
    BrowsePanel->setObjectName(QStringLiteral("BrowsePanel"));
    layout->addWidget(BrowsePanel, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ButtonPanel"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(8, 8, 8, 8);
    btnOk = new QPushButton(QStringLiteral("OK"), panel);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addWidget(panel);

    acOk = new QAction(QStringLiteral("OK"), this);
    acOk->setObjectName(QStringLiteral("acOk"));
    acOk->setShortcut(QKeySequence(Qt::Key_F12));
    acCancel = new QAction(QStringLiteral("Cancel"), this);
    acCancel->setObjectName(QStringLiteral("acCancel"));
    acCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(acOk);
    addAction(acCancel);
    TbaseForm::BindButton(btnOk, acOk);
    TbaseForm::BindButton(btnCancel, acCancel);
    connect(acOk, &QAction::triggered, this, &QDialog::accept);
    connect(acCancel, &QAction::triggered, this, &QDialog::reject);
    resize(560, 400);
}

// Null when no list has been made yet, or when the list does not implement TLookupList; callers
// have to test for both.
TLookupList* TbaseRavloLookupDialog::lookupList() const {
    return dynamic_cast<TLookupList*>(LookupBrowse);
}

QString TbaseRavloLookupDialog::GetFieldText(const QString& fieldName) const {
    TLookupList* list = lookupList();
    return list ? list->GetFieldText(fieldName) : QString();
}

// A name the list does not have is passed over silently. Hiding an action also takes away its
// shortcut, not just its button or menu entry.
void TbaseRavloLookupDialog::hideListItems(const QStringList& names) {
    for (const QString& name : names) {
        QObject* item = LookupBrowse->findChild<QObject*>(name);
        if (auto* action = qobject_cast<QAction*>(item))
            action->setVisible(false);
        else if (auto* widget = qobject_cast<QWidget*>(item))
            widget->hide();
    }
}

// The factory must return a list, since it is used at once. The opener is optional and runs after
// embedding, so it finds the list already in its place.
int TbaseRavloLookupDialog::Execute(const ListFactory& makeList, const ListOpener& openList,
                                    bool allowMultiSelect, bool allowEdit) {
    AllowMultiSelect = allowMultiSelect;
    AllowEdit = allowEdit;
    LookupBrowse = makeList(this);
    LookupBrowse->EmbedIn(BrowsePanel);
    if (openList)
        openList(LookupBrowse);
    // Going through the action gives a double click the same effect as OK, and none while acOk is
    // disabled.
    if (TLookupList* list = lookupList())
        list->setOnRowDblClick([this] { acOk->trigger(); });
    if (!AllowMultiSelect) {
        if (auto* grid = LookupBrowse->findChild<QAbstractItemView*>(QStringLiteral("BrowseGrid")))
            grid->setSelectionMode(QAbstractItemView::SingleSelection);
        hideListItems({QStringLiteral("acSelectAll"), QStringLiteral("acSelectRange"),
                       QStringLiteral("acUnselectAll"), QStringLiteral("btnSep1")});
    }
    if (!AllowEdit)
        hideListItems({QStringLiteral("acEdit"), QStringLiteral("acAdd"),
                       QStringLiteral("acDelete"), QStringLiteral("btnSep5")});
    // Centres on the main window by its outer frame: at 560 by 400, a centre of (800, 500) puts
    // the top left corner at (520, 300).
    if (QWidget* main = TbaseForm::MainForm(); main && main->isVisible())
        move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    // The value of exec is not used, because done has already translated it into mrOk or mrCancel.
    exec();
    return m_modalResult;
}

// Widens the dialog so that the grid's columns fit, as far as the screen allows; it never narrows
// it.
void TbaseRavloLookupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    auto* grid =
        LookupBrowse ? LookupBrowse->findChild<QTableView*>(QStringLiteral("BrowseGrid")) : nullptr;
    if (!grid)
        return;
    // Forces the pending layout now, as the viewport width read below could otherwise be out of
    // date.
    if (QLayout* l = layout())
        l->activate();
    // The columns' widths beyond the viewport: the list would hide its last
    // columns behind the scroll bar (a driver's licence number).
    const int missing = grid->horizontalHeader()->length() - grid->viewport()->width();
    if (missing <= 0)
        return;
    const QScreen* screen = this->screen();
    const int room = screen ? screen->availableGeometry().width() - 20 : width() + missing;
    // With a width of 560, columns of 700 and a viewport of 540, missing is 160 and the new width
    // 722, unless the screen leaves less room.
    resize(std::min(width() + missing + 2, room), height());
}

// Accept and reject both end here, so every way out sets the result. It is stored before the base
// call, which ends exec, and any code other than Accepted counts as cancel.
void TbaseRavloLookupDialog::done(int r) {
    m_modalResult = r == QDialog::Accepted ? mrOk : mrCancel;
    QDialog::done(r);
}
