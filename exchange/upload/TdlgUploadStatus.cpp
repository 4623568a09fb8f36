/*
 * Shows the progress of an upload as a current message, a bar and a log list with icons. Callers
 * feed it through AddMessage() and SetProgress(), and AddMessage() runs the event loop so that the
 * window repaints during long work. The form stands alone as a fixed-size dialog that can fold its
 * log away, or sits inside a panel after EmbedIn(), which also turns off its centring on the
 * screen.
 */
#include "exchange/upload/TdlgUploadStatus.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kExpandedHeight = 300;
constexpr int kCollapsedHeight = 147;

// Details, and kinds not listed here, get an empty icon and so show as plain text.
QIcon kindIcon(int kind) {
    QStyle* style = QApplication::style();
    switch (kind) {
        case mkInformation:
            return style->standardIcon(QStyle::SP_MessageBoxInformation);
        case mkSuccess:
            return style->standardIcon(QStyle::SP_DialogApplyButton);
        case mkError:
            return style->standardIcon(QStyle::SP_MessageBoxCritical);
        default:
            return {};
    }
}

// A line of the log as tall as its text wrapped in the list's column: the
// server's refusal, however long, reads whole, never cut with an ellipsis.
class WrappedLine : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Measures the text at the column's real width. Without a tree view as the option's widget
    // there is no column to ask, so the standard size is used.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* list = qobject_cast<const QTreeView*>(option.widget);
        if (!list)
            return QStyledItemDelegate::sizeHint(option, index);
        // The list asks with the column's width but no height, which the
        // style takes for no room to wrap in.
        QStyleOptionViewItem inColumn(option);
        // The height of 1 only makes the rectangle non-empty; the row's real height comes from the
        // wrapped text.
        inColumn.rect = QRect(0, 0, list->columnWidth(index.column()), 1);
        return QStyledItemDelegate::sizeHint(inColumn, index);
    }
};

}  // namespace

TdlgUploadStatus::TdlgUploadStatus(QWidget* owner)
    : TbaseForm(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("dlgUploadStatus"));
    setWindowTitle(QStringLiteral("Upload Status"));
    setProperty("HelpContext", 317);

    auto* main = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("Message "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* group = new QVBoxLayout(GroupBox1);
    lblMessage = new QLabel(QStringLiteral("Waiting..."), GroupBox1);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setStyleSheet(QStringLiteral("color: #800000;"));
    lblMessage->setWordWrap(true);
    ProgressBar1 = new QProgressBar(GroupBox1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    group->addWidget(lblMessage);
    group->addWidget(ProgressBar1);
    main->addWidget(GroupBox1);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    main->addWidget(Bevel1);

    lvMessages = new QTreeWidget(this);
    lvMessages->setObjectName(QStringLiteral("lvMessages"));
    lvMessages->setHeaderLabels({QStringLiteral("Message log")});
    lvMessages->setRootIsDecorated(false);
    lvMessages->setIconSize(QSize(16, 16));
    lvMessages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvMessages->setWordWrap(true);
    // One column as wide as the list: a line wraps in what shows, and its
    // row grows to its text whenever the width changes.
    lvMessages->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The list is the delegate's parent and deletes it, which setItemDelegate() alone would not
    // do.
    lvMessages->setItemDelegate(new WrappedLine(lvMessages));
    // Row heights depend on the column width, so they must be laid out afresh when it changes;
    // otherwise rows would keep the height of the old wrapping.
    connect(lvMessages->header(), &QHeaderView::sectionResized, lvMessages,
            [this] { lvMessages->doItemsLayout(); });
    main->addWidget(lvMessages, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnMore = new QPushButton(QStringLiteral("Details"), this);
    btnMore->setObjectName(QStringLiteral("btnMore"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setEnabled(false);
    buttons->addWidget(btnMore);
    buttons->addWidget(btnClose);
    main->addLayout(buttons);

    connect(btnMore, &QPushButton::clicked, this, &TdlgUploadStatus::btnMoreClick);
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    resize(501, 247);
}

// The kind is also kept under Qt::UserRole on the row. A detail, or an unknown kind, leaves the
// current message as it was.
void TdlgUploadStatus::AddMessage(const QString& text, int kind) {
    auto* item = new QTreeWidgetItem(lvMessages, QStringList{text});
    item->setIcon(0, kindIcon(kind));
    item->setData(0, Qt::UserRole, kind);
    lvMessages->scrollToItem(item);
    if (kind == mkInformation || kind == mkSuccess)
        lblMessage->setText(text);
    else if (kind == mkError)
        lblMessage->setText(QStringLiteral("There were errors..."));
    // Pending input is handled here as well, not just painting, so a button's slot can run before
    // this call returns. Callers must expect that.
    QCoreApplication::processEvents();
}

// Includes rows of every kind, also while the list is hidden.
QStringList TdlgUploadStatus::Messages() const {
    QStringList out;
    for (int i = 0; i < lvMessages->topLevelItemCount(); ++i)
        out.append(lvMessages->topLevelItem(i)->text(0));
    return out;
}

// QProgressBar ignores a value outside its range, so 101 leaves the bar where it was.
void TdlgUploadStatus::SetProgress(int value) {
    ProgressBar1->setValue(value);
}

int TdlgUploadStatus::Progress() const {
    return ProgressBar1->value();
}

// Only the height changes; the width stays as it is.
void TdlgUploadStatus::ShowExpanded() {
    btnMore->setText(QStringLiteral("Less"));
    lvMessages->show();
    resize(width(), kExpandedHeight);
}

void TdlgUploadStatus::ShowCollapsed() {
    btnMore->setText(QStringLiteral("Details"));
    lvMessages->hide();
    resize(width(), kCollapsedHeight);
}

// The button's caption is the only record of the state, so its text here must match the one set by
// the constructor and ShowCollapsed().
void TdlgUploadStatus::btnMoreClick() {
    if (btnMore->text() == QLatin1String("Details"))
        ShowExpanded();
    else
        ShowCollapsed();
}

// The panel may already have a layout, which is then used as it is; otherwise one without margins
// is made so that the log fills the panel.
void TdlgUploadStatus::EmbedIn(QWidget* panel) {
    // Passing Qt::Widget drops the dialog and stay-on-top flags. Changing the parent also hides
    // the widget, hence the show() below.
    setParent(panel, Qt::Widget);
    if (!panel->layout()) {
        auto* fill = new QVBoxLayout(panel);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    panel->layout()->addWidget(this);
    move(0, 0);
    resize(panel->size());
    // Must be set before show(), because showEvent() would otherwise move the form to the middle
    // of the screen.
    m_embedded = true;
    show();
    update();
}

// The list is shown explicitly because it may have been folded away, and with btnMore hidden the
// user could not bring it back.
void TdlgUploadStatus::UseEmbeddedLayout() {
    btnClose->hide();
    btnMore->hide();
    lvMessages->show();
}

void TdlgUploadStatus::showEvent(QShowEvent* event) {
    TbaseForm::showEvent(event);
    // Centres the form in the free area of its screen. With 1920 by 1040 free from the origin and
    // a size of 501 by 247, that is (959, 519) minus (250, 123), so the corner goes to (709, 396).
    if (!m_embedded && screen())
        move(screen()->availableGeometry().center() - rect().center());
    try {
        QCoreApplication::processEvents();
    } catch (...) {
        // Showing never fails because of a pending event.
    }
}
