/*
 * Shows the titles of False_Documents in an editable list and hands the chosen title and a time
 * back to the caller. Titles added here live only in the list, marked by kNewRole, until done
 * inserts them; a stored title is deleted from the table as soon as the user confirms.
 * selectionChanged keeps SelectedTitle and the OK and Delete buttons in step with the current
 * item. Execute fills the dialog, runs it, and copies the results out only when it was accepted.
 */
#include "worksheets/hours/TfrmFalseDocDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/data/SharedRows.h"
#include "app/forms/TfrmMsgBtns.h"
#include "platform/db/Database.h"
#include "platform/ui/TabLeavingDateEdit.h"

namespace {
// Item data: true for a title added in this dialog and not yet stored.
constexpr int kNewRole = Qt::UserRole;
}  // namespace

TfrmFalseDocDlg::TfrmFalseDocDlg(QWidget* owner, Database& db) : QDialog(owner), m_db(db) {
    setObjectName(QStringLiteral("frmFalseDocDlg"));
    setWindowTitle(QStringLiteral("False Documents"));
    lblDirect = new QLabel(this);
    lblDirect->setObjectName(QStringLiteral("lblDirect"));
    lblDirect->setWordWrap(true);
    lblDirect->setText(QStringLiteral(
        "To select a document: highlight the document in the list, then enter the Time of the "
        "document and press the OK button.\n\nClick the Add button to append a new document to "
        "the permanent list.\n\nClick the Delete button to remove the selected document from the "
        "permanent list."));
    auto* group = new QGroupBox(QStringLiteral(" Documents "), this);
    lvDocList = new QTreeWidget(group);
    lvDocList->setObjectName(QStringLiteral("lvDocList"));
    lvDocList->setHeaderLabels({QStringLiteral("Document Type")});
    lvDocList->setRootIsDecorated(false);
    lvDocList->setEditTriggers(QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    lblTime = new QLabel(QStringLiteral("&Time:"), group);
    dtpTime = new TabLeavingTimeEdit(group);
    dtpTime->setObjectName(QStringLiteral("dtpTime"));
    dtpTime->setDisplayFormat(QStringLiteral("hh:mm"));
    dtpTime->setTime(QTime(12, 0));
    lblTime->setBuddy(dtpTime);
    cbxNoTime = new QCheckBox(QStringLiteral("&No time on doc."), group);
    cbxNoTime->setObjectName(QStringLiteral("cbxNoTime"));
    btnAddDoc = new QPushButton(QStringLiteral("Add"), group);
    btnAddDoc->setObjectName(QStringLiteral("btnAddDoc"));
    btnDeleteDoc = new QPushButton(QStringLiteral("Delete"), group);
    btnDeleteDoc->setObjectName(QStringLiteral("btnDeleteDoc"));
    auto* gl = new QGridLayout(group);
    gl->addWidget(lvDocList, 0, 0, 4, 1);
    gl->addWidget(btnAddDoc, 0, 1);
    gl->addWidget(btnDeleteDoc, 1, 1);
    gl->addWidget(lblTime, 4, 0);
    gl->addWidget(dtpTime, 5, 0);
    gl->addWidget(cbxNoTime, 6, 0);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lblDirect);
    main->addWidget(group, 1);
    main->addLayout(buttons);
    resize(380, 460);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAddDoc, &QPushButton::clicked, this, &TfrmFalseDocDlg::btnAddDocClick);
    connect(btnDeleteDoc, &QPushButton::clicked, this, &TfrmFalseDocDlg::btnDeleteDocClick);
    connect(lvDocList, &QTreeWidget::currentItemChanged, this, &TfrmFalseDocDlg::selectionChanged);
    // Typing a title changes the item but not which item is current. Without this connection an
    // added row would keep the empty SelectedTitle it started with, and OK would stay disabled.
    connect(lvDocList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (item == lvDocList->currentItem())
            selectionChanged();
    });
    // Hiding the time does not change it: unchecking the box brings back the time entered before.
    connect(cbxNoTime, &QCheckBox::toggled, this, [this](bool on) {
        lblTime->setVisible(!on);
        dtpTime->setVisible(!on);
    });
    ConfirmDelete = [this](const QString& title) {
        // Button 0 is the first caption, Yes; every other result keeps the title.
        return ShowButtonsDialog(this, QStringLiteral("Delete false document: ") + title,
                                 QStringLiteral("Confirm"), 2, MsgIcon::Question,
                                 {QStringLiteral("Yes"), QStringLiteral("No")}) == 0;
    };

    for (const QVariantList& r :
         m_db.rows(QStringLiteral("select DocumentTitle from False_Documents order by 1"))) {
        auto* item = new QTreeWidgetItem(lvDocList, {r.value(0).toString()});
        // Marks the title as already stored, so that done does not insert it a second time.
        item->setData(0, kNewRole, false);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // The first title of an empty list gets key 1.
    const QVariant next = m_db.value(QStringLiteral(
        "select coalesce(max(KEYFALSEDOCUMENT), 0) + 1 as new_key from False_Documents"));
    // With 41 as the highest stored key this is 42. It is only a starting value, as done looks at
    // the table again for each insert.
    NextKey = next.isNull() ? 1 : next.toInt();
    // The dialog opens with nothing chosen. selectionChanged is called directly because no signal
    // comes when the current item was already null, and the buttons would then keep their enabled
    // default.
    lvDocList->setCurrentItem(nullptr);
    selectionChanged();
}

void TfrmFalseDocDlg::selectionChanged() {
    QTreeWidgetItem* item = lvDocList->currentItem();
    btnDeleteDoc->setEnabled(item != nullptr);
    // An item with an empty title can be deleted but not chosen, since OK needs some text.
    SelectedTitle = item ? item->text(0) : QString();
    btnOK->setEnabled(!SelectedTitle.isEmpty());
}

// Starts a blank row, makes it current and opens its editor. The editable flag must be set before
// editItem, which otherwise opens nothing. A row left blank is harmless to the table, because done
// skips it.
void TfrmFalseDocDlg::btnAddDocClick() {
    auto* item = new QTreeWidgetItem(lvDocList, {QString()});
    item->setData(0, kNewRole, true);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    lvDocList->setCurrentItem(item);
    lvDocList->editItem(item, 0);
}

void TfrmFalseDocDlg::btnDeleteDocClick() {
    QTreeWidgetItem* item = lvDocList->currentItem();
    if (!item || !ConfirmDelete(item->text(0)))
        return;
    // A title added in this dialog has no row in the table yet, so only its list item goes.
    if (!item->data(0, kNewRole).toBool()) {
        // Rows are matched by title and not by key, so equal titles go together. The commit
        // follows at once, and a later Cancel does not bring the title back.
        m_db.execute(QStringLiteral("delete from False_Documents where DocumentTitle = :TITLE"),
                     {{QStringLiteral("TITLE"), item->text(0)}});
        m_db.commitRetaining();
    }
    delete item;
    // Deleting the item changes what is current; the title and the buttons are worked out afresh
    // from whatever is current now.
    selectionChanged();
}

void TfrmFalseDocDlg::done(int result) {
    // Titles added here join the permanent list, OK or Cancel.
    for (int i = 0; i < lvDocList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvDocList->topLevelItem(i);
        // The trim serves only the test for blank text. The insert below stores the title as it
        // was typed, outer spaces included.
        if (!item->data(0, kNewRole).toBool() || item->text(0).trimmed().isEmpty())
            continue;
        // The list is shared: another program may have added titles since it
        // was read, and one may take the same key at this very moment.
        const QVariant key = InsertWithNextKey(
            m_db, QStringLiteral("KEYFALSEDOCUMENT"),
            [this](const QVariantList& taken) {
                // Takes the larger of NextKey and the number worked out from the table at this
                // moment. Neither a title just stored by this loop nor one added elsewhere since
                // the list was read can pull the key back.
                return std::max(NextKey,
                                NextNumber(m_db,
                                           QStringLiteral("select max(KEYFALSEDOCUMENT) from "
                                                          "FALSE_DOCUMENTS"),
                                           {}, taken));
            },
            [this, item](const QVariant& k) {
                m_db.execute(
                    QStringLiteral("insert into False_Documents (KeyFalseDocument, DocumentTitle) "
                                   "values (:KEY, :TITLE)"),
                    {{QStringLiteral("KEY"), k}, {QStringLiteral("TITLE"), item->text(0)}});
            });
        // InsertWithNextKey returns the key actually used, which may be higher than the one
        // expected: after 45 the next title starts from 46.
        NextKey = key.toInt() + 1;
        // Committed title by title, so those already stored remain if a later insert throws.
        m_db.commitRetaining();
        // Once stored, the title counts as permanent, and another pass through this loop would
        // leave it alone.
        item->setData(0, kNewRole, false);
    }
    QDialog::done(result);
}

bool TfrmFalseDocDlg::Execute(QWidget* owner, Database& db, QString& title, TDHFalseDoc& doc,
                              const std::function<bool(TfrmFalseDocDlg&)>& run) {
    TfrmFalseDocDlg dlg(owner, db);
    // Must follow the constructor, whose selectionChanged call leaves SelectedTitle empty. A later
    // selection replaces it.
    dlg.SelectedTitle = title;
    // Without a time in doc the constructor's 12:00 stays in the field.
    if (doc.Time)
        dlg.dtpTime->setTime(*doc.Time);
    const bool ok = run ? run(dlg) : dlg.exec() == QDialog::Accepted;
    // On Cancel title and doc keep the caller's values, even though titles added in the list have
    // been stored by done.
    if (!ok)
        return false;
    title = dlg.SelectedTitle;
    // The check box outranks the time field, which still holds a time while it is hidden.
    if (dlg.cbxNoTime->isChecked())
        doc.Time.reset();
    else
        doc.Time = dlg.dtpTime->time();
    return true;
}
