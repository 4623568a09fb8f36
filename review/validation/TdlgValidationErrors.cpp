/*
 * Lists the findings of a validation run and leads the user from a finding to the control it
 * concerns. AddItem collects findings in m_items, and Fill turns them into visible rows, recording
 * in m_rowItems which finding each row stands for. A run therefore clears, adds, fills and then
 * shows; adding alone displays nothing. Correct goes the other way, from the selected row to the
 * finding and on to its window, record and control. One shared dialog serves all runs and is
 * hidden, not destroyed, between them.
 */
#include "review/validation/TdlgValidationErrors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/forms/TbaseForm.h"
#include "app/forms/TbasePartForm.h"
#include "app/shell/RavloStartup.h"
#include "platform/ui/ComponentOwner.h"

namespace {

// The severity pictures: a coloured disc per kind.
QIcon severityIcon(int image) {
    // Indexed by the result of SeverityImage, in step with the marks below. Entry 1 has no valid
    // colour and gives an empty icon, as does an index outside 0 to 4.
    static const QColor colours[] = {QColor(200, 30, 30), QColor(), QColor(230, 160, 0),
                                     QColor(40, 140, 60), QColor(40, 90, 200)};
    if (image < 0 || image > 4 || !colours[image].isValid())
        return {};
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colours[image]);
    p.setPen(colours[image].darker(140));
    p.drawEllipse(2, 2, 12, 12);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(10);
    p.setFont(f);
    static const char* marks[] = {"!", "", "?", "\u2713", "i"};
    p.drawText(QRect(2, 2, 12, 12), Qt::AlignCenter, QString::fromUtf8(marks[image]));
    return QIcon(pm);
}

// isVisible() is also false while a parent is hidden, so a control on a tab page behind another
// one fails here; Correct relies on that.
bool canFocus(QWidget* w) {
    return w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

}  // namespace

TdlgValidationErrors::TdlgValidationErrors(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("dlgValidationErrors"));
    setWindowTitle(QStringLiteral("Incomplete/Missing Information"));
    setProperty("HelpContext", 163);
    // Not modal, so the review can be edited while the list is open.
    setModal(false);
    // Wide enough for the longest finding, the case number's format hint,
    // beside the type and the section.
    resize(780, 360);

    lvList = new QTreeWidget(this);
    lvList->setObjectName(QStringLiteral("lvList"));
    lvList->setRootIsDecorated(false);
    lvList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvList->setHeaderLabels(
        {QStringLiteral("Type"), QStringLiteral("Review Section"), QStringLiteral("Description")});
    lvList->setColumnWidth(0, 80);
    lvList->setColumnWidth(1, 160);
    lvList->header()->setStretchLastSection(true);

    SummaryPanel = new QLabel(this);
    SummaryPanel->setObjectName(QStringLiteral("SummaryPanel"));
    SummaryPanel->setFrameShape(QFrame::Panel);
    SummaryPanel->setFrameShadow(QFrame::Sunken);

    cbWarnings = new QCheckBox(QStringLiteral("Show warnings"), this);
    cbWarnings->setObjectName(QStringLiteral("cbWarnings"));
    cbWarnings->setChecked(true);

    acCorrect = new QAction(QStringLiteral("Correct"), this);
    acCorrect->setObjectName(QStringLiteral("acCorrect"));
    acCorrect->setShortcut(Qt::Key_F12);
    acClose = new QAction(QStringLiteral("Close"), this);
    acClose->setObjectName(QStringLiteral("acClose"));
    acClose->setShortcut(Qt::Key_Escape);
    addAction(acCorrect);
    addAction(acClose);
    btnCorrect = new QPushButton(QStringLiteral("Correct"), this);
    btnCorrect->setObjectName(QStringLiteral("btnCorrect"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // In a QDialog, Enter would otherwise press one of these buttons while the user is working in
    // the list.
    btnCorrect->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    TbaseForm::BindButton(btnCorrect, acCorrect);
    TbaseForm::BindButton(btnClose, acClose);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbWarnings);
    buttons->addStretch();
    buttons->addWidget(btnCorrect);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvList, 1);
    layout->addWidget(SummaryPanel);
    layout->addLayout(buttons);
    setTabOrder(lvList, cbWarnings);
    setTabOrder(cbWarnings, btnCorrect);
    setTabOrder(btnCorrect, btnClose);

    connect(acCorrect, &QAction::triggered, this, &TdlgValidationErrors::Correct);
    connect(acClose, &QAction::triggered, this, &QWidget::hide);
    // Toggling the box rebuilds the rows from the findings already collected; no new validation is
    // run.
    connect(cbWarnings, &QCheckBox::toggled, this, &TdlgValidationErrors::Fill);
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this] { Correct(); });

    Warn = [this](const QString& text) {
        QMessageBox::warning(this, QStringLiteral("Warning"), DisplayText(text));
    };
}

QString TdlgValidationErrors::SeverityText(quint8 severity) {
    switch (severity) {
        case vsFatal:
            return QStringLiteral("Fatal");
        case vsWarning:
            return QStringLiteral("Warning");
        case vsStatus:
            return QStringLiteral("Status");
        case vsSpacer:
            return QStringLiteral(" ");
        case vsInfo:
            return QStringLiteral("Info");
        default:
            return {};
    }
}

// A spacer gets -1 and so no picture. A warning gives 2, which severityIcon draws as an orange
// disc with a question mark.
int TdlgValidationErrors::SeverityImage(quint8 severity) {
    switch (severity) {
        case vsFatal:
            return 0;
        case vsWarning:
            return 2;
        case vsStatus:
            return 3;
        case vsInfo:
            return 4;
        default:
            return -1;
    }
}

// Both lists go together, because m_rowItems holds positions in m_items that would otherwise point
// past its end.
void TdlgValidationErrors::Clear() {
    m_items.clear();
    m_rowItems.clear();
    lvList->clear();
}

// The initialiser goes by position and must follow the field order of TMissingItem; the nullptr is
// the Owner, found below. A widget's owner comes from ComponentOwner, that of any other object is
// its parent if this is a widget, and a finding without a control has none.
void TdlgValidationErrors::AddItem(TdmValidateReviews* module, const TValidationMessage& m) {
    TMissingItem item{m.Section, m.Text,     module,     nullptr,
                      m.Control, m.Severity, m.KeyField, m.KeyValue};
    if (auto* w = qobject_cast<QWidget*>(m.Control.data()))
        item.Owner = ComponentOwner::ownerOf(w);
    else if (m.Control)
        item.Owner = qobject_cast<QWidget*>(m.Control->parent());
    m_items.append(item);
}

// With warnings hidden, the findings fatal, warning, fatal give two rows and m_rowItems becomes 0,
// 2, so row 1 leads to finding 2.
void TdlgValidationErrors::Fill() {
    lvList->clear();
    m_rowItems.clear();
    const bool warnings = cbWarnings->isChecked();
    for (int i = 0; i < m_items.size(); ++i) {
        const TMissingItem& item = m_items.at(i);
        if (!warnings && (item.Severity == vsWarning || item.Severity == vsSpacer))
            continue;
        auto* row =
            new QTreeWidgetItem(lvList, {SeverityText(item.Severity), item.Section, item.Text});
        row->setIcon(0, severityIcon(SeverityImage(item.Severity)));
        m_rowItems.append(i);
    }
    // Makes the first row current for the keyboard without selecting it, so Correct asks for a
    // choice until the user has selected a row.
    if (lvList->topLevelItemCount() > 0)
        lvList->setCurrentItem(lvList->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

// The pointer leads into m_items, so it must not be kept across a later AddItem or Clear.
const TMissingItem* TdlgValidationErrors::ItemOfRow(int row) const {
    if (row < 0 || row >= m_rowItems.size())
        return nullptr;
    return &m_items.at(m_rowItems.at(row));
}

void TdlgValidationErrors::SetSummary(int fatalCount, int warningCount) {
    SummaryPanel->setText(
        QStringLiteral(" Fatal Errors: %1,  Warnings: %2").arg(fatalCount).arg(warningCount));
}

void TdlgValidationErrors::SetCorrectEnabled(bool enabled) {
    acCorrect->setEnabled(enabled);
}

// Centres the dialog on the main window before showing it; without a main window it stays where it
// is. raise() matters when the dialog is still open from an earlier run.
void TdlgValidationErrors::ShowResults() {
    if (QWidget* main = TbaseForm::MainForm()) {
        QRect r = frameGeometry();
        r.moveCenter(main->frameGeometry().center());
        move(r.topLeft());
    }
    show();
    raise();
    lvList->setFocus();
}

void TdlgValidationErrors::Correct() {
    // A double click calls this method directly and not through the action, so the disabled state
    // has to be checked here as well.
    if (!acCorrect->isEnabled())
        return;
    const QList<QTreeWidgetItem*> selected = lvList->selectedItems();
    const TMissingItem* item =
        selected.isEmpty() ? nullptr : ItemOfRow(lvList->indexOfTopLevelItem(selected.first()));
    if (!item) {
        Warn(QStringLiteral(
            "Nothing has been selected to correct, please choose an item from the list."));
        return;
    }
    if (auto* control = qobject_cast<QWidget*>(item->Control.data())) {
        // The part window that holds the control comes to the front first, as
        // a click on its part selector would bring it.
        if (const auto& showPartOf = TdmValidateReviews::ReviewWindow().showPartOf)
            showPartOf(control);
        // The record is located before the focus is set, and only if the owner is a part form; for
        // another owner the key is ignored.
        if (!item->KeyField.isEmpty())
            if (auto* part = qobject_cast<TbasePartForm*>(item->Owner.data()))
                part->LocateRecord({item->KeyField}, {item->KeyValue});
        if (canFocus(control)) {
            control->setFocus();
        } else {
            // Bring the tab sheets around the control forward, innermost first,
            // until it can take the focus.
            for (QWidget* w = control; w; w = w->parentWidget()) {
                // QTabWidget keeps its pages in an inner QStackedWidget, so w is a page when its
                // parent is such a stack and the grandparent is the tab widget. With nested tabs
                // the inner page is switched first, but the control becomes visible only after the
                // outer one. A disabled control never passes the test, and the loop ends at the
                // top without setting the focus.
                auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
                auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
                if (tabs)
                    tabs->setCurrentWidget(w);
                if (canFocus(control)) {
                    control->setFocus();
                    break;
                }
            }
        }
    }
    hide();
}

void TdlgValidationErrors::closeEvent(QCloseEvent* event) {
    // The one instance stays for the next run.
    event->ignore();
    hide();
}

// QDialog calls this for Escape; the override only hides the dialog and emits neither rejected nor
// finished.
void TdlgValidationErrors::reject() {
    hide();
}

// The dialog is created on first use and has no parent. The QPointer turns null if it is
// destroyed, so a later call makes a new one. Deletion is tied to aboutToQuit because a widget
// must not outlive the QApplication, as one destroyed with the statics would.
TdlgValidationErrors& dlgValidationErrors() {
    static QPointer<TdlgValidationErrors> dlg;
    if (!dlg) {
        dlg = new TdlgValidationErrors;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dlg.data(), &QObject::deleteLater);
    }
    return *dlg;
}
