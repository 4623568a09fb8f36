/*
 * Runs one dataset row through a modal dialog. PrepareRecord binds the row and starts the edit or
 * append, the first show builds or adjusts the controls, and the actions finish the edit. OK and
 * Add Another share one path: the controls write their values, the row is checked, then it is
 * posted and committed, and the first failing step keeps the dialog open. PrepareRecord has to run
 * before the dialog is shown, because FormShow reads the dataset and the view-only flag it leaves
 * behind.
 */
#include "app/forms/TbaseRavloDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "app/forms/TDialogControls.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ComponentOwner.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/FieldLink.h"

namespace {
const int kMemoWidth = 600;
const int kMemoHeight = 89;
const int kImageSize = 105;

// The shortcut works only because the action is added to the form; with a parent alone it would
// never fire.
QAction* makeAction(QWidget* form, const char* name, const QString& text, const QKeySequence& key) {
    auto* a = new QAction(text, form);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    form->addAction(a);
    return a;
}

QPushButton* makeButton(QWidget* panel, const char* name, const QString& text) {
    auto* b = new QPushButton(text, panel);
    b->setObjectName(QLatin1String(name));
    return b;
}
// Any widget that is not one of these three text classes counts as usable, so a combo box or check
// box can be the first field.
bool isReadOnlyText(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return e->isReadOnly();
    return false;
}

}  // namespace

TbaseRavloDialog::TbaseRavloDialog(QWidget* owner) : TbaseForm(owner, Qt::Dialog) {
    setObjectName(QStringLiteral("baseRavloDialog"));
    Warn = [this](const QString& text) {
        QMessageBox::warning(this, QApplication::applicationName(), text, QMessageBox::Ok);
    };
    // Made without a dataset so that a derived constructor can bind its controls to it before
    // PrepareRecord supplies the data.
    DialogDatasource = new DataSource(nullptr, this);
    DialogDatasource->setObjectName(QStringLiteral("DialogDatasource"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    layout->addWidget(ClientArea, 1);

    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    auto* buttons = new QHBoxLayout(ButtonPanel);
    buttons->setContentsMargins(8, 8, 8, 8);
    btnAdd = makeButton(ButtonPanel, "btnAdd", QStringLiteral("Add Another"));
    btnOk = makeButton(ButtonPanel, "btnOk", QStringLiteral("OK"));
    btnCancel = makeButton(ButtonPanel, "btnCancel", QStringLiteral("Cancel"));
    btnOk->setDefault(true);
    buttons->addWidget(btnAdd);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addWidget(ButtonPanel);

    acOk = makeAction(this, "acOk", QStringLiteral("Ok"), QKeySequence(Qt::Key_F11));
    acCancel = makeAction(this, "acCancel", QStringLiteral("Cancel"), QKeySequence(Qt::Key_Escape));
    acAdd = makeAction(this, "acAdd", QStringLiteral("Add Another"), QKeySequence(Qt::Key_F12));
    acAdd->setToolTip(QStringLiteral("Add"));
    // Add Another belongs to add mode only, its shortcut too.
    acAdd->setVisible(false);
    BindButton(btnOk, acOk);
    BindButton(btnCancel, acCancel);
    BindButton(btnAdd, acAdd);
    connect(acOk, &QAction::triggered, this, &TbaseRavloDialog::acOkExecute);
    connect(acCancel, &QAction::triggered, this, &TbaseRavloDialog::acCancelExecute);
    connect(acAdd, &QAction::triggered, this, &TbaseRavloDialog::acAddExecute);
}

Dataset* TbaseRavloDialog::dataset() const {
    return DialogDatasource->dataset();
}

// Wraps the caption it finds, so it is meant to run once per dialog: "Country" becomes "Edit
// Country record". View only wins over mode, so dmAdd on a dataset that cannot be modified appends
// nothing. A failure of edit or append is not caught here and reaches the caller.
void TbaseRavloDialog::PrepareRecord(Dataset* dataSet, int mode, QObject* dataModule) {
    DialogMode = mode;
    DialogDataModule = dataModule;
    DialogDatasource->setDataset(dataSet);
    // A missing dataset counts as view only, which lets the branches below use dataSet without
    // testing it.
    ViewOnly = !dataSet || !dataSet->canModify();
    const QString caption = windowTitle();
    if (ViewOnly) {
        setWindowTitle(QStringLiteral("View ") + caption + QStringLiteral(" record"));
    } else if (mode == dmEdit) {
        dataSet->edit();
        // A caption that says already what the dialog edits ("Edit name and
        // address of Field Administrator") is the title as it stands.
        if (!caption.startsWith(QLatin1String("Edit ")))
            setWindowTitle(QStringLiteral("Edit ") + caption + QStringLiteral(" record"));
    } else if (mode == dmAdd) {
        dataSet->append();
        acAdd->setVisible(true);
        setWindowTitle(QStringLiteral("Add ") + caption + QStringLiteral(" Record"));
    }
}

int TbaseRavloDialog::EditRecord(Dataset* dataSet, int mode, QObject* dataModule) {
    PrepareRecord(dataSet, mode, dataModule);
    return ShowModal();
}

// Qt sends a show event each time the window reappears, so the setup is guarded to run once. The
// order matters: FormShow may create the controls that OpenInFirstField searches and set the size
// that centring needs.
void TbaseRavloDialog::showEvent(QShowEvent* event) {
    TbaseForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    OpenInFirstField();
    CenterOnMainForm();
}

void TbaseRavloDialog::OpenInFirstField() {
    // The buttons were made before the derived dialog's fields: Tab meets
    // them after the fields, as the dialog shows them.
    QWidget* first = nullptr;
    QWidget* last = nullptr;
    // The focus chain is a ring, so the walk ends when it comes back to the dialog. A widget with
    // a focus proxy is skipped because it hands the focus to another, and isVisibleTo leaves out
    // fields on hidden pages.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (ClientArea->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            w->isVisibleTo(this) && w->isEnabled()) {
            // The first field: not the tabs of its pages, nor a button, nor a
            // text that cannot be typed into.
            if (!first && !qobject_cast<QTabBar*>(w) && !qobject_cast<QPushButton*>(w) &&
                !qobject_cast<QToolButton*>(w) && !isReadOnlyText(w))
                first = w;
            // Unlike first, last may be a button or a read-only text, since it marks where the Tab
            // order of ClientArea ends.
            last = w;
        }
    if (!first)
        return;
    QWidget* previous = last;
    // Each call places b directly after previous, giving last, btnAdd, btnOk, btnCancel.
    for (QWidget* b : {btnAdd, btnOk, btnCancel}) {
        setTabOrder(previous, b);
        previous = b;
    }
    // The dialog opens in its first field, unless it chose another.
    QWidget* chosen = focusWidget();
    // Focus on one of the panel's buttons does not count as a choice made by the dialog.
    if (!chosen || chosen == this || ButtonPanel->isAncestorOf(chosen))
        first->setFocus(Qt::OtherFocusReason);
}

// Disabled controls are coloured before BuildControls runs, so that pass sees only controls the
// dialog already had. View only comes last so that MakeReadOnly also reaches the generated ones.
void TbaseRavloDialog::FormShow() {
    for (QWidget* w : ComponentOwner::components(this)) {
        // This attribute marks a widget disabled by itself, not one that is grey only because its
        // parent is disabled.
        if (w->testAttribute(Qt::WA_ForceDisabled))
            SetControlColor(w, InfoBackground());
        if (auto* memo = qobject_cast<DbMemo*>(w))
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    if (objectName().isEmpty() || objectName() == QLatin1String("baseRavloDialog"))
        BuildControls();
    if (ViewOnly) {
        MakeReadOnly();
        acOk->setEnabled(false);
        acOk->setVisible(false);
        acCancel->setText(QStringLiteral("Close"));
    }
}

// Finds the controls through their field links at any depth; each link is a child of the control
// it serves.
void TbaseRavloDialog::MakeReadOnly() {
    for (FieldLink* link : findChildren<FieldLink*>()) {
        link->setReadOnly(true);
        if (auto* control = qobject_cast<QWidget*>(link->parent()))
            SetControlColor(control, InfoBackground());
    }
}

// Stacks one row per field, with the controls starting 12 pixels right of the widest label.
// Without a dataset there are no fields, and the dialog is only as wide as its buttons need.
void TbaseRavloDialog::BuildControls() {
    Dataset* ds = dataset();
    const QList<Field*> fields = ds ? ds->fields() : QList<Field*>();
    const QFontMetrics fm(font());
    const int charWidth = fm.horizontalAdvance(QLatin1Char('W'));
    int labelWidth = 0;
    for (const Field* f : fields)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(f->displayLabel()));

    int y = 12;
    int maxControlWidth = 0;
    QWidget* previous = nullptr;
    for (Field* f : fields) {
        TDialogControls::ControlClass make = DialogControls().ControlClassFor(f->type());
        // Types the registry does not know are shown as text.
        if (!make)
            make = &TDialogControls::make<DbEdit>;
        const bool isText = f->type() == ColumnType::Text;
        // Text too wide for one line gets a memo. With a 12 pixel W, a display width of 50 gives
        // 600 and stays a line edit, while 51 gives 612 and becomes a memo 600 wide.
        if (isText && f->displayWidth() * charWidth > kMemoWidth)
            make = &TDialogControls::make<DbMemo>;
        QWidget* control = make(ClientArea);
        control->setObjectName(QStringLiteral("db_") + f->name());
        control->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            setTabOrder(previous, control);
        previous = control;

        int width = control->sizeHint().width();
        int height = control->sizeHint().height();
        if (qobject_cast<DbMemo*>(control)) {
            width = kMemoWidth;
            height = kMemoHeight;
        } else if (isText) {
            width = f->displayWidth() * charWidth;
        } else if (f->type() == ColumnType::Blob) {
            width = height = kImageSize;
            if (auto* frame = qobject_cast<QFrame*>(control))
                frame->setFrameShape(QFrame::StyledPanel);
        }
        control->setGeometry(labelWidth + 12, y, width, height);
        control->show();  // made while the dialog is being shown
        maxControlWidth = std::max(maxControlWidth, width);
        // The label beside the control already names the field, so a check box caption would show
        // it twice.
        if (f->type() == ColumnType::Boolean)
            SetStrProp(control, "text", QString());
        BindFieldControl(control, DialogDatasource, f->name());

        auto* label = new QLabel(f->displayLabel(), ClientArea);
        label->setObjectName(QStringLiteral("lbl_") + f->name());
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(pal);
        label->move(8, y + 2);
        label->adjustSize();
        label->show();
        // The first row is at 12; a control 22 high puts the next row at 12 + 22 + 5 = 39.
        y += height + 5;
    }
    // The buttons stay whole however narrow the fields are.
    const int width = std::max(labelWidth + maxControlWidth + 24, ButtonPanel->sizeHint().width());
    ClientArea->setMinimumSize(labelWidth + maxControlWidth + 24, y);
    resize(width, y + 80);
}

// An abort ends quietly and a RavloError is shown; other exception types are not caught and travel
// on to the caller.
bool TbaseRavloDialog::Attempt(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const OperationAborted&) {
        return false;  // the handler that aborted told the user
    } catch (const RavloError& e) {
        FieldLink::showError(this, e);
        return false;
    }
}

// Having no dataset, or one that is not being edited, counts as success, because nothing is
// pending.
bool TbaseRavloDialog::FlushControls() {
    Dataset* ds = dataset();
    return !ds || !ds->isEditing() || Attempt([ds] { ds->updateRecord(); });
}

bool TbaseRavloDialog::SaveRecord() {
    Dataset* ds = dataset();
    // On failure the row keeps its state and the user's values, to be mended or cancelled.
    return !ds || Attempt([ds] {
        // A failing post leaves the step by exception, so the commit below is not reached.
        if (ds->isEditing())
            ds->post();
        if (Database* db = ds->database())
            db->commitRetaining();
    });
}

// The flush must come first, because ValidateRecord checks the row and would otherwise miss what
// was just typed. AfterSave runs outside Attempt, so an override has to deal with its own errors.
void TbaseRavloDialog::acOkExecute() {
    if (!FlushControls() || !ValidateRecord() || !SaveRecord())
        return;
    AfterSave();
    setModalResult(mrOk);
}

// Saves as OK does, but without AfterSave and without closing. It relies on a dataset being
// present, as PrepareRecord shows acAdd only after appending to one. If the new append fails, the
// row just saved stays saved.
void TbaseRavloDialog::acAddExecute() {
    if (!FlushControls() || !ValidateRecord() || !SaveRecord())
        return;
    Attempt([this] { dataset()->append(); });
}

// Does nothing unless an edit is open, so acCancelExecute and closeEvent may both call it for the
// same closing.
void TbaseRavloDialog::CancelEdit() {
    Dataset* ds = dataset();
    if (!ds || !ds->isEditing())
        return;
    try {
        ds->cancel();
    } catch (const RavloError&) {
        // Closing goes on; the dataset's owner sees its state.
    }
}

void TbaseRavloDialog::acCancelExecute() {
    CancelEdit();
    setModalResult(mrCancel);
}

// Covers closing by the window frame, which bypasses acCancel. After mrOk the row is already saved
// and there is nothing to drop. A derived class that ignored the event before calling this keeps
// its edit.
void TbaseRavloDialog::closeEvent(QCloseEvent* event) {
    if (event->isAccepted() && modalResult() != mrOk)
        CancelEdit();
    TbaseForm::closeEvent(event);
}

// The focus is set after Warn returns, so that a modal warning box does not take it away again.
bool TbaseRavloDialog::Refuse(const QString& text, QWidget* control) {
    Warn(text);
    if (control && control->isVisible())
        control->setFocus();
    return false;
}

// For two fields the statement ends in "where A = :V0 and B = :V1", with A and B standing for the
// checked names. A null value matches no row, since SQL equality with null is never true. The
// stored copy of the row being edited is counted too if it matches.
bool TbaseRavloDialog::DuplicateExists(const QString& tableName, const Params& fieldValues) {
    // Without a pair the where clause would have no condition and the statement would be
    // malformed.
    if (fieldValues.isEmpty())
        throw RavloError(QStringLiteral("No field to compare was given."));
    Database& db = *AppDatabase;
    const QString table = db.checkedTable(tableName);
    QStringList conditions;
    Params params;
    int i = 0;
    for (auto it = fieldValues.cbegin(); it != fieldValues.cend(); ++it, ++i) {
        const QString param = QStringLiteral("V%1").arg(i);
        // Names cannot be bound as parameters, so they are checked against the database, while the
        // values go in through params.
        conditions << db.checkedColumn(table, it.key()) + QStringLiteral(" = :") + param;
        params.insert(param, it.value());
    }
    const QString sql = QStringLiteral("select count(*) as Num from ") + table +
                        QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    return db.value(sql, params).toLongLong() > 0;
}
