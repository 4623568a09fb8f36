/*
 * Builds an entry window for one review from the definition files and stores what is typed, one
 * table row per field. OpenLocalFields prepares the table, creates a tab per page and an editor
 * per field, and fills each editor from its row. Every editor carries its field number as a
 * property, which ties it to its definition and its row. Saving is part of closing: the actions
 * only set a close mode, and closeEvent runs SaveValues, which checks and posts the editors in
 * turn and keeps the window open when a value is refused.
 */
#include "review/local/TfrmLocal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/DateText.h"
#include "platform/db/Table.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/WholeToolBar.h"
#include "review/drivers/TbrwDrivers.h"

namespace {

// The property that holds the page number on a sheet and its scroll area, and the field number on
// a label or editor.
constexpr char kTag[] = "Tag";

int tagOf(const QObject* o) {
    return o->property(kTag).toInt();
}

// Delphi-style masks ("#999;1; ") become Qt's ("#999; "): the middle part
// (keep literals) has no Qt counterpart, the blank character does.
QString qtMask(const QString& mask) {
    // A mask with fewer than three parts is passed on unchanged.
    const QStringList parts = mask.split(QLatin1Char(';'));
    if (parts.size() < 3)
        return mask;
    return parts.at(0) + QLatin1Char(';') + parts.at(2);
}

}  // namespace

TfrmLocal::TfrmLocal(QWidget* owner, bool asMdiChild, bool useMaximized)
    : TbaseMdiChildForm(owner, asMdiChild, useMaximized), m_defs(std::make_unique<TLocDefFile>()) {
    setObjectName(QStringLiteral("frmLocal"));
    setWindowTitle(QStringLiteral("Locally Defined Fields"));
    setProperty("HelpContext", 164);
    // Both refused values and errors while saving are reported through this function.
    ShowError = [this](const QString& text) {
        QMessageBox::critical(this, QApplication::applicationName(), text, QMessageBox::Ok);
    };

    auto makeAction = [this](const char* name, const QString& caption, const QKeySequence& key) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        // The keys act only while the focus is inside this window, so F12 or Escape in another
        // window does not reach it. The action must also be added to the window, as below, for its
        // shortcut to work.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    acSave = makeAction("acSave", QStringLiteral("Save"), QKeySequence(Qt::Key_F12));
    acClose = makeAction("acClose", QStringLiteral("Close"), QKeySequence(Qt::Key_Escape));
    acPrint =
        makeAction("acPrint", QStringLiteral("Print"), QKeySequence(QStringLiteral("Ctrl+P")));
    acPrint->setEnabled(false);  // no print of these fields exists
    connect(acSave, &QAction::triggered, this, &TfrmLocal::acSaveExecute);
    connect(acClose, &QAction::triggered, this, &TfrmLocal::acCloseExecute);

    ToolBar = new WholeToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto addButton = [this](QAction* action, const QString& caption, const char* name) {
        ToolBar->addAction(action);
        if (QWidget* b = ToolBar->widgetForAction(action)) {
            b->setObjectName(QLatin1String(name));
            // Only the button gets the longer caption; the action keeps its own. The doubled "&&"
            // shows as a single ampersand.
            b->setProperty("text", caption);
        }
    };
    addButton(acSave, QStringLiteral("Save && Close"), "btnSave");
    addButton(acClose, QStringLiteral("Cancel"), "btnCancel");
    addButton(acPrint, QStringLiteral("Print"), "btnPrint");

    pcLocalPages = new QTabWidget(this);
    pcLocalPages->setObjectName(QStringLiteral("pcLocalPages"));
    // Stays hidden until OpenLocalFields has built the pages.
    pcLocalPages->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(pcLocalPages, 1);
    resize(760, 520);

    // The "Safety Audit Status" report stays off while this window is active.
    TbrwDrivers::DisableAuditStatusWhileActive(this);
}

TfrmLocal::~TfrmLocal() {
    // The table belongs to the data module, not to this window, so it is closed but not deleted.
    // table() gives null when there is no data module.
    if (Table* t = table())
        t->close();
}

Table* TfrmLocal::table() const {
    return dmRavloFrm ? dmRavloFrm->tblLocally_Defined_Data : nullptr;
}

void TfrmLocal::OpenLocalFields(const QString& revKey, const QString& folder) {
    m_revKey = revKey;
    m_folder = folder;
    // This has to come before BuildPages: the editors load their values while they are created,
    // and loadValue passes over a table that is not active.
    if (Table* t = table())
        SetReviewFilter(dmRavloFrm->dbRavloData(), revKey, {t}, true);
    BuildPages();
    ShowForm();
    pcLocalPages->show();
    // Skipped lines are reported after the window is shown, so the usable fields are already in
    // view behind the message.
    if (!m_defs->BadLines().isEmpty())
        QMessageBox::warning(
            this, QApplication::applicationName(),
            QStringLiteral("These definition lines do not describe a usable field and were "
                           "skipped:\n%1")
                .arg(m_defs->BadLines().join(QLatin1Char('\n'))));
}

void TfrmLocal::BuildPages() {
    // Fields are read only when a page was added, since without pages they would have no place to
    // go. A file that cannot be opened ends the build with a RavloError before any tab is made.
    if (m_defs->LoadPages(TLocDefFile::FindFile(m_folder, QStringLiteral("clocfldp.dat"))))
        m_defs->LoadFields(TLocDefFile::FindFile(m_folder, QStringLiteral("clocfld.dat")));
    for (const auto& page : m_defs->Pages()) {
        auto* scroll = new QScrollArea(pcLocalPages);
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("tsPage%1").arg(pcLocalPages->count() + 1));
        sheet->setProperty(kTag, page->PageNumber);
        scroll->setWidget(sheet);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setProperty(kTag, page->PageNumber);
        // Tabs are added in the order of Pages(), so a tab and its page share the same index.
        // ValidateFieldValue relies on this to bring a field's page to the front.
        pcLocalPages->addTab(scroll, page->Title);
        for (const TLocDefField& f : page->Fields) CreateFieldEditor(sheet, f);
        int right = 0, bottom = 0;
        // The sheet has no layout that could report its size, so it is measured from the placed
        // controls. Only direct children count, because the position of a nested widget is
        // relative to its own parent.
        for (QWidget* w : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            right = std::max(right, w->geometry().right());
            bottom = std::max(bottom, w->geometry().bottom());
        }
        // With the farthest edges at 300 and 120 the minimum becomes 308 by 128. The scroll area
        // shows scroll bars once it is smaller than that.
        sheet->setMinimumSize(right + 8, bottom + 8);
    }
    if (pcLocalPages->count() > 0)
        pcLocalPages->setCurrentIndex(0);
}

void TfrmLocal::CreateFieldEditor(QWidget* page, const TLocDefField& field) {
    auto* label = new QLabel(field.Label, page);
    label->setObjectName(QStringLiteral("lblField%1").arg(field.FieldNumber));
    label->setProperty(kTag, field.FieldNumber);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->adjustSize();
    // Left and Top place the label, not the editor, which follows to its right on the same line.
    label->move(field.Left, field.Top);

    QWidget* editor = nullptr;
    switch (field.kind()) {
        case TLocDefField::Character:
        case TLocDefField::Float: {
            auto* edit = new QLineEdit(page);
            // A length of 0 or the marker -2 leaves the line edit at its default limit.
            if (field.Length > 0)
                edit->setMaxLength(field.Length);
            editor = edit;
            break;
        }
        case TLocDefField::Integer: {
            auto* edit = new QLineEdit(page);
            const QString mask = TLocDefFile::IntegerMask(field.Length);
            // The property keeps the mask as defined; the line edit works with the converted one.
            edit->setProperty("EditMask", mask);
            edit->setInputMask(qtMask(mask));
            editor = edit;
            break;
        }
        case TLocDefField::Date: {
            auto* date = new DbDateEdit(page);
            date->setProperty("HelpContext", 23);
            editor = date;
            break;
        }
        case TLocDefField::Logical:
            editor = new QCheckBox(page);
            break;
        case TLocDefField::Unknown:
            // Returning here keeps the field out of m_editors, so it is neither loaded, checked
            // nor saved.
            return;  // the label alone
    }
    editor->setObjectName(QStringLiteral("edField%1").arg(field.FieldNumber));
    editor->setProperty(kTag, field.FieldNumber);
    editor->setToolTip(field.Hint);
    editor->adjustSize();
    // The label was sized to its text above, so its width is final: a label at 10 that is 80 wide
    // puts the editor at 95. The height comes from the editor, as the definition has none.
    editor->setGeometry(label->x() + label->width() + 5, field.Top, field.Width,
                        editor->sizeHint().height());
    // The list keeps the order of pages and fields, which is also the order in which SaveValues
    // checks them.
    m_editors << editor;
    loadValue(editor, field.FieldNumber);
}

void TfrmLocal::loadValue(QWidget* editor, int fieldNumber) {
    Table* t = table();
    // A successful locate makes the field's row the current one, which the read below depends on.
    // A field without a row keeps its empty editor.
    if (!t || !t->isActive() || !t->locate(QStringLiteral("FIELDNUM"), fieldNumber))
        return;
    const QString stored = t->value(QStringLiteral("STATEDATA")).toString();
    if (auto* box = qobject_cast<QCheckBox*>(editor)) {
        box->setChecked(stored.contains(QLatin1Char('1')));
    } else if (auto* date = qobject_cast<DbDateEdit*>(editor)) {
        if (stored.isEmpty())
            return;
        const QDateTime d = parseDateText(stored);
        // Text that cannot be read as a date is handed on as stored instead of being dropped.
        date->setValue(d.isValid() ? QVariant(d) : QVariant(stored));
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(stored);
    }
}

QString TfrmLocal::ControlValue(QWidget* control) {
    if (auto* box = qobject_cast<QCheckBox*>(control))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* date = qobject_cast<DbDateEdit*>(control)) {
        // Takes the text as typed. If it is no date it is returned unchanged, so that
        // ValidateFieldValue can name it in its message.
        const QString text = date->lineEdit()->text().trimmed();
        const QDateTime d = parseDateText(text);
        // One fixed format, whatever the user typed; an empty date stays empty.
        return d.isValid() ? d.date().toString(QStringLiteral("MM/dd/yyyy")) : text;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text().trimmed();
    return {};
}

bool TfrmLocal::ValidateFieldValue(const QString& text, int fieldNumber) {
    const TLocDefPage* page = nullptr;
    // A number without a definition has no rules and is accepted. The page is fetched as well, to
    // show its tab on a refusal.
    const TLocDefField* field = m_defs->FindField(fieldNumber, &page);
    if (!field)
        return true;
    QString refusal;
    if (!text.isEmpty()) {
        const TLocDefField::Kind k = field->kind();
        const auto min = field->minimum();
        // Both limits are inclusive whole numbers, but the value may have decimals: with a maximum
        // of 100, "100" passes and "100.5" is refused.
        const auto max = field->maximum();
        if ((k == TLocDefField::Float || k == TLocDefField::Integer) && (min || max)) {
            bool ok = false;
            // The C locale makes the point the decimal sign, whatever the system settings are.
            const double n = QLocale::c().toDouble(text, &ok);
            if (!ok)
                refusal = QStringLiteral("Error in conversion to numeric");
            else if (max && double(*max) < n)
                refusal = QStringLiteral("Value must not be greater than %1").arg(*max);
            else if (min && double(*min) > n)
                refusal = QStringLiteral("Value must be at least %1").arg(*min);
        } else if (k == TLocDefField::Date && !parseDateText(text).isValid()) {
            refusal = QStringLiteral("%1 is not a valid date").arg(text);
        }
    } else if (field->isRequired()) {
        // Only empty text gets here. A check box gives "0" when it is not ticked, so a required
        // one is not refused.
        refusal = QStringLiteral("Input required");
    }
    if (refusal.isEmpty())
        return true;
    // One tab per page, in page order.
    for (size_t i = 0; i < m_defs->Pages().size(); ++i)
        if (m_defs->Pages()[i].get() == page)
            pcLocalPages->setCurrentIndex(int(i));
    // The field's tab is in front by now, so the user sees the page behind the message and
    // SaveValues can then move the focus to the control.
    ShowError(refusal);
    return false;
}

// Checks and posts one editor at a time, so a refusal at the third field leaves the first two
// stored. Returns false only on a refusal; a failed post leaves as an exception.
bool TfrmLocal::SaveValues() {
    Table* t = table();
    for (QWidget* control : std::as_const(m_editors)) {
        const int tag = tagOf(control);
        const QString value = ControlValue(control);
        if (!ValidateFieldValue(value, tag)) {
            if (control->focusPolicy() != Qt::NoFocus && control->isEnabled())
                control->setFocus();
            // The values before the refused one are posted: keep them.
            if (t)
                t->database()->commitRetaining();
            return false;
        }
        // Without a table the values are still checked, but nothing is stored.
        if (!t)
            continue;
        // An existing row is changed in place, so saving again does not add a second row for the
        // field. Only a new row needs its number and review key set.
        if (t->locate(QStringLiteral("FIELDNUM"), tag)) {
            t->edit();
        } else {
            t->append();
            t->setValue(QStringLiteral("FIELDNUM"), tag);
            t->setValue(QStringLiteral("REVKEY"), CurrentRevKey);
        }
        // Empty text is written too, so clearing a control also clears the stored value.
        t->setValue(QStringLiteral("STATEDATA"), value);
        try {
            t->post();
        } catch (...) {
            // Cancelling takes the table out of its edit state before the error goes on to
            // closeEvent, which reports it and keeps the window open.
            t->cancel();  // the value stays in its control
            throw;
        }
    }
    // Saved values are made durable at once rather than with the review's
    // next commit.
    if (t)
        t->database()->commitRetaining();
    return true;
}

void TfrmLocal::acSaveExecute() {
    // The mode must be set before close(), because closeEvent reads it to decide whether to save.
    m_closeMode = cmSave;
    close();
}

void TfrmLocal::acCloseExecute() {
    m_closeMode = cmCancel;
    close();
}

void TfrmLocal::closeEvent(QCloseEvent* event) {
    if (m_closeMode == cmSave) {
        // Stays false when SaveValues throws, so an error and a refusal are handled alike below.
        bool saved = false;
        try {
            saved = SaveValues();
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
        }
        if (!saved) {
            // Without this reset, a later close by other means than the Save action would try to
            // save again.
            m_closeMode = cmNone;
            event->ignore();
            return;
        }
    }
    // Reached after a successful save or when no save was asked for; in the latter case changes in
    // the editors are not stored.
    TbaseMdiChildForm::closeEvent(event);
}
