/*
 * Lets the user approve the pending violation writes. Execute fills a list with one ticked row per
 * rule whose Action is not saNone, then runs the dialog modally. The answer comes back two ways:
 * as the modal result, and as changes to the rules themselves, since closing sets the Action of
 * each unticked rule to saNone. Rows and rules are matched by position through m_rows, which holds
 * plain pointers, so the caller's rule list must outlive the modal run.
 */
#include "worksheets/sync/TdlgConfirmSync.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/db/Database.h"

TdlgConfirmSync::TdlgConfirmSync(QWidget* owner, Database& db)
    : TbaseForm(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_db(db) {
    setObjectName(QStringLiteral("dlgConfirmSync"));
    setWindowTitle(QStringLiteral("Violations Synchronize"));
    // The same 696 is the lower bound in fitColumns, which may widen the dialog later; the height
    // stays.
    setFixedSize(696, 186);

    lvSync = new QTreeWidget(this);
    lvSync->setObjectName(QStringLiteral("lvSync"));
    lvSync->setRootIsDecorated(false);
    // Row order must stay as Fill made it: closeEvent pairs item i with m_rows[i], and sorting
    // would switch off the wrong rules.
    lvSync->setSortingEnabled(false);
    lvSync->header()->setSectionsClickable(false);
    lvSync->header()->setSectionsMovable(false);
    lvSync->setHeaderLabels({QStringLiteral("Description"), QStringLiteral("Section"),
                             QStringLiteral("Viol Disc."), QStringLiteral("Viol Chkd."),
                             QStringLiteral("Driver Disc."), QStringLiteral("Driver Chkd.")});
    lvSync->setColumnWidth(0, 300);
    for (int c = 1; c < 6; ++c) {
        lvSync->setColumnWidth(c, 75);
        if (c > 1)
            lvSync->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(lvSync, 1);
    layout->addLayout(buttons);
    setTabOrder(lvSync, btnOk);
    setTabOrder(btnOk, btnCancel);
}

// Index 0 gives a red disc with a minus, 1 a green one with a plus, 2 a blue one with arrows.
QIcon TdlgConfirmSync::SyncIcon(int index) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = index == 0   ? QColor(200, 40, 40)
                          : index == 1 ? QColor(30, 150, 50)
                                       : QColor(30, 90, 200);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    if (index == 0 || index == 1)
        p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    if (index == 1)
        p.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
    if (index == 2) {  // two arrows: the row is changed in place
        p.drawLine(QPointF(4.5, 6), QPointF(11.5, 6));
        p.drawLine(QPointF(9.5, 4), QPointF(11.5, 6));
        p.drawLine(QPointF(4.5, 10), QPointF(11.5, 10));
        p.drawLine(QPointF(4.5, 10), QPointF(6.5, 12));
    }
    return QIcon(pm);
}

// The column is put into the text because an identifier can't be a bound parameter; the key is
// bound. Unless exactly one row matches, the key itself is shown, so the user can still tell the
// rows apart.
QString TdlgConfirmSync::violUsText(const QString& column, const QString& key) {
    // column is one of this dialog's own constants.
    const auto rows = m_db.rows(
        QStringLiteral("Select %1 as FieldValue from ViolUS\nwhere VKey = :VKEY").arg(column),
        {{QStringLiteral("VKEY"), key}});
    if (rows.size() != 1)
        return QStringLiteral("Unknown: ") + key;
    return rows[0][0].toString();
}

void TdlgConfirmSync::Fill(const TSyncObjectList& rules) {
    lvSync->clear();
    m_rows.clear();
    for (const auto& rule : rules) {
        // Skipped rules get neither an item nor an m_rows entry, which keeps both in step: for
        // actions none, insert, update, items 0 and 1 stand for the second and third rules.
        if (rule->Action == saNone)
            continue;
        auto* item = new QTreeWidgetItem(lvSync);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
        item->setText(0, violUsText(QStringLiteral("ShortDscpt"), rule->VKey));
        item->setText(1, violUsText(QStringLiteral("Section1"), rule->VKey));
        item->setText(2, rule->NewDiscovered);
        item->setText(3, rule->NewChecked);
        item->setText(4, rule->NewDriversInViolation);
        item->setText(5, rule->NewDriversChecked);
        for (int c = 2; c < 6; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        // Any action other than insert or update falls to 0, the minus icon.
        const int icon = rule->Action == saInsert ? 1 : rule->Action == saUpdate ? 2 : 0;
        item->setIcon(0, SyncIcon(icon));
        item->setToolTip(0, item->text(0));
        m_rows << rule.get();
    }
    fitColumns();
}

void TdlgConfirmSync::fitColumns() {
    // The counts take the room of their titles; the descriptions take what
    // they need, the dialog growing for them as far as a 1366-wide screen
    // allows.
    int total = 0;
    for (int c = 0; c < lvSync->columnCount(); ++c) {
        lvSync->resizeColumnToContents(c);
        if (c == 0)
            lvSync->setColumnWidth(0, std::max(300, lvSync->columnWidth(0)));
        total += lvSync->columnWidth(c);
    }
    // The list's frame and room for its scroll bar, whether it shows or not.
    const int scrollBar = lvSync->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lvSync);
    const int inner = 2 * lvSync->frameWidth() + scrollBar;
    // Forces the layout now, since the list's width is read next and may be stale before the
    // dialog is shown.
    layout()->activate();
    const int chrome = width() - lvSync->width() + inner;
    // With columns totalling 875, a 684-wide list in the 696 dialog and inner 19, chrome is 31 and
    // wanted 908. The list then becomes 896 wide, leaving 2 for the descriptions. Above 1340 the
    // rest turns negative and the list has to scroll sideways.
    const int wanted = std::clamp(total + chrome + 2, 696, 1340);
    if (wanted != width()) {
        setFixedWidth(wanted);
        layout()->activate();
    }
    // Whatever is left over goes to the descriptions.
    const int rest = lvSync->width() - inner - total;
    if (rest > 0)
        lvSync->setColumnWidth(0, lvSync->columnWidth(0) + rest);
}

int TdlgConfirmSync::Execute(const TSyncObjectList& rules) {
    Fill(rules);
    return ShowModal();
}

void TdlgConfirmSync::closeEvent(QCloseEvent* event) {
    // The rows are read before the dialog goes; an unticked row keeps its
    // rule from being written.
    for (int i = 0; i < m_rows.size(); ++i)
        if (lvSync->topLevelItem(i)->checkState(0) != Qt::Checked)
            m_rows[i]->Action = saNone;
    // Emptied so that a further close event finds no rows and touches no rule, whose list may be
    // gone by then.
    m_rows.clear();
    TbaseForm::closeEvent(event);
}
