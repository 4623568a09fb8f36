/*
 * Shows the reviews in a grid, either the current or the archived ones, and runs the commands on
 * them. The view is held in ArchiveFilter, m_archivedView and the Tag of the status button, which
 * setView changes together; ReloadList then builds the statement from the filter and reopens the
 * dataset. Commands act either on the row under the cursor, through currentKey, or on the grid's
 * selection, as archiving and deleting do. Menu and toolbar commands run inside guard, which turns
 * exceptions into messages, and UpdateRecordCount sets what may be used after each reload.
 */
#include "review/list/TbrwManageSubjects.h"

#include <QActionGroup>
#include <QLayout>
#include <QMenu>
#include <QToolButton>

#include "app/browse/TBrowseLayout.h"
#include "app/browse/TBrowseToolBar.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "app/shell/CommandRegistry.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "review/ReviewHooks.h"
#include "review/list/ReviewActions.h"
#include "review/list/TRecentReviews.h"
#include "review/validation/TdmValidateReviews.h"
#include "review/window/TfrmMdiReview.h"

// A review whose flag was never set counts as current. The "or" has no parentheses, which works
// because SelectText uses the filter as the whole where clause; another condition joined with
// "and" would bind to the second half alone.
const QString TbrwManageSubjects::CurrentFilter =
    QStringLiteral("Archived is null or Archived = 'F'");
const QString TbrwManageSubjects::ArchivedFilter = QStringLiteral("Archived = 'T'");

namespace {

// The list's columns in select order, the one place a column is added: the
// select item (its field is the name after "as", else after the table alias),
// the display label (null: the column's own name), and the width in
// characters and the title of the grid shown before a layout is saved (width
// 0: not in that grid; null title: the label). The key stays first: the
// initial order item "1" sorts by it.
struct ListColumn {
    const char* select;
    const char* label;
    int designedChars;
    const char* designedTitle;
};
const ListColumn kColumns[] = {
    {"r.RevKey", "Review ID", 0, nullptr},
    {"r.Fed_Num", "NVR #", 2, nullptr},
    {"r.Name_", "Carrier Name", 32, "Company Name"},
    {"r.Name_DBA", "Doing business as", 0, nullptr},
    {"r.RevDate", "Review Date", 3, nullptr},
    {"r.RevType", "Review Type (internal)", 0, nullptr},
    {"r.RevType2", "Audit Type (Internal)", 0, nullptr},
    {"r.St_Num", "State Number", 0, nullptr},
    {"r.s_complete", nullptr, 0, nullptr},
    {"s.StatusDescription as Status", "Status", 16, nullptr},
    {"e.typedescription as ReviewType", "Review Type", 16, nullptr},
    {"a.TypeDescription as AuditType", "Subtype", 17, nullptr},
    {"r.Archived", "Archived", 0, nullptr},
    {"r.sinum", "SI Code", 0, nullptr},
};

// "s.StatusDescription as Status" gives STATUS and "r.Name_" gives NAME_. The last " as " is the
// one taken, and an item with neither alias nor dot is used whole, because a failed search returns
// -1 and the text is then cut from position 0.
QString fieldOf(const ListColumn& c) {
    const QString item = QLatin1String(c.select);
    const qsizetype as = item.lastIndexOf(QLatin1String(" as "), -1, Qt::CaseInsensitive);
    return (as >= 0 ? item.mid(as + 4) : item.mid(item.indexOf(QLatin1Char('.')) + 1))
        .trimmed()
        .toUpper();
}

// Exceptions must not travel through Qt's signal delivery, so handlers connected to actions run in
// here. A RavloError keeps its own Unicode message; the text of any other exception is decoded
// from the local 8-bit encoding.
template <class F>
void guard(QWidget* w, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        const auto* re = dynamic_cast<const RavloError*>(&e);
        const QString text = re ? re->message() : QString::fromLocal8Bit(e.what());
        if (auto* list = qobject_cast<TbaseRavloBrowse*>(w); list && list->AskUser)
            list->AskUser(text, false);
    }
}

}  // namespace

// The outer joins keep a review whose status or type has no match in the lookup tables. A subtype
// is found by type and subtype together. Both placeholders are filled in one pass, so text in the
// filter is not searched for "%2". With the current filter and "1", the statement ends in "where
// Archived is null or Archived = 'F'" and "order by 1".
QString TbrwManageSubjects::SelectText(const QString& filter, const QString& orderItem) {
    QStringList items;
    for (const ListColumn& c : kColumns) items << QLatin1String(c.select);
    const QStringList lines = {
        QStringLiteral("select "),
        QStringLiteral("  ") + items.join(QStringLiteral(", ")) + QLatin1Char(' '),
        QStringLiteral("from Review R "),
        QStringLiteral("  left outer join status_types s on r.s_complete = s.keystatustype "),
        QStringLiteral("  left outer join review_types e on r.revtype = e.keyreviewtype "),
        QStringLiteral("  left outer join audit_types  a on r.RevType = a.KeyReviewType and "
                       "r.revtype2 = a.keyaudittype "),
        QStringLiteral("where %1 "),
        QStringLiteral("order by %2 "),
    };
    return lines.join(QChar('\r')).arg(filter, orderItem);
}

TbrwManageSubjects::TbrwManageSubjects(QWidget* owner, bool asMdiChild, bool useMaximized)
    : TbaseRavloBrowse(owner, asMdiChild, useMaximized) {
    setObjectName(QStringLiteral("brwManageSubjects"));
    setWindowTitle(QStringLiteral("Reviews/Audits"));
    setProperty("HelpContext", 166);
    // Must be set before InitBrowse runs, which builds the first statement from it.
    ArchiveFilter = CurrentFilter;

    acCurrent = addOption("acCurrent", QStringLiteral("Current"), QStringLiteral("Current"),
                          QKeySequence(Qt::ALT | Qt::Key_C), &TbrwManageSubjects::acCurrentExecute);
    acArchived =
        addOption("acArchived", QStringLiteral("Archived"), QStringLiteral("Archived"),
                  QKeySequence(Qt::ALT | Qt::Key_A), &TbrwManageSubjects::acArchivedExecute);
    acChangeStatus = addOption("acChangeStatus", QStringLiteral("Change Status"),
                               QStringLiteral("Change Status"), QKeySequence(Qt::ALT | Qt::Key_S),
                               &TbrwManageSubjects::acChangeStatusExecute);
    acSpellCheck = addOption("acSpellCheck", QStringLiteral("Spell Check"),
                             QStringLiteral("Spell Check current review/audit"), {},
                             &TbrwManageSubjects::acSpellCheckExecute);
    acPrintReports = addOption("acPrintReports", QStringLiteral("Print Reports"), {}, {},
                               &TbrwManageSubjects::acPrintReportsExecute);
    acCheckData = addOption("acCheckData", QStringLiteral("CheckData"), {}, {},
                            &TbrwManageSubjects::acCheckDataExecute);

    // The two view buttons: exactly one is down.
    auto* views = new QActionGroup(this);
    views->setExclusive(true);
    for (QAction* a : {acCurrent, acArchived}) {
        a->setCheckable(true);
        views->addAction(a);
    }
    acCurrent->setChecked(true);
    // The toolbar has buttons to return only after addOption has placed the actions on it, so
    // these lookups have to follow those calls.
    btnCurrent = qobject_cast<QToolButton*>(OptionToolbar->widgetForAction(acCurrent));
    btnArchived = qobject_cast<QToolButton*>(OptionToolbar->widgetForAction(acArchived));
    btnChangeStatus = qobject_cast<QToolButton*>(OptionToolbar->widgetForAction(acChangeStatus));
    btnCurrent->setObjectName(QStringLiteral("btnCurrent"));
    btnArchived->setObjectName(QStringLiteral("btnArchived"));
    btnChangeStatus->setObjectName(QStringLiteral("btnChangeStatus"));
    OptionToolbar->applyStyle();
    OptionToolbar->show();
    OptionsMenu->menuAction()->setVisible(true);
    // Queued, so the bars are measured back in the event loop, once the toolbar has taken in the
    // changed caption or state.
    for (QAction* a : OptionToolbar->actions())
        connect(a, &QAction::changed, this, &TbrwManageSubjects::fitBars, Qt::QueuedConnection);

    // Open and Add of a review replace the record dialog of the base list.
    acEdit->disconnect(this);
    acAdd->disconnect(this);
    connect(acEdit, &QAction::triggered, this,
            [this] { guard(this, [this] { acEditExecute(); }); });
    connect(acAdd, &QAction::triggered, this, [this] { guard(this, [this] { acAddExecute(); }); });
    // Print and Spell Check follow whether their dialogs are built.
    connect(ReviewHooks::notifier(), &ReviewHooks::Notifier::changed, this,
            &TbrwManageSubjects::UpdateRecordCount);
}

// One action serves the toolbar, the menu and the shortcut, so enabling it or changing its text
// reaches all of them. The order of the calls is the order of the buttons.
QAction* TbrwManageSubjects::addOption(const char* name, const QString& caption,
                                       const QString& hint, const QKeySequence& key,
                                       void (TbrwManageSubjects::*handler)()) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint.isEmpty() ? caption : hint);
    a->setStatusTip(hint);
    if (!key.isEmpty())
        a->setShortcut(key);
    // Limits the key to times when the focus is in this list or its children. It also requires the
    // action to be added to the list itself, as the next lines do.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    a->setProperty("Category", QStringLiteral("Option Bar"));
    addAction(a);
    OptionToolbar->addAction(a);
    OptionsMenu->addAction(a);
    connect(a, &QAction::triggered, this,
            [this, handler] { guard(this, [&] { (this->*handler)(); }); });
    return a;
}

TbrwManageSubjects* TbrwManageSubjects::Open(QWidget* owner) {
    auto* list = new TbrwManageSubjects(owner, true, true);
    try {
        // The dataset's module is built by the function passed in, with the object it receives as
        // parent. Should building or opening fail, the half-made list is deleted and the exception
        // goes on to the caller.
        list->ShowDataset(
            [](QObject* o) -> QObject* {
                if (!AppDatabase)
                    throw RavloError(QStringLiteral("The database is not open."));
                return new TdmRavloMain(*AppDatabase, o);
            },
            QStringLiteral("qyOpenReviews"));
    } catch (...) {
        delete list;
        throw;
    }
    return list;
}

// The key, the order, the hidden fields and the query have to be in place before the base class
// runs, since it works from them. The view and the record count come after it, when the rows are
// there.
void TbrwManageSubjects::InitBrowse() {
    DialogClass = nullptr;
    OrderByItem = QStringLiteral("1");
    DeleteTable = QStringLiteral("Review");
    KeyFields = {QStringLiteral("REVKEY")};
    HiddenFields = {QStringLiteral("REVKEY"), QStringLiteral("REVTYPE"), QStringLiteral("REVTYPE2"),
                    QStringLiteral("ARCHIVED")};
    // The list opens on the same statement that every view reload sets, so
    // the grid's columns never name fields of another statement.
    QueryText = SelectText(ArchiveFilter, OrderByItem);
    TbaseRavloBrowse::InitBrowse();
    // The rows just read are the Current view's: the view's buttons and
    // captions follow without reading them again.
    setView(false);
    UpdateRecordCount();
}

// Labels belong to the field objects, so they are set again after each reopening. A column the
// dataset lacks is skipped, and one without a label keeps its own name.
void TbrwManageSubjects::labelFields() {
    Dataset* ds = BrowseDataset();
    if (!ds)
        return;
    for (const ListColumn& c : kColumns)
        if (Field* f = c.label ? ds->findField(fieldOf(c)) : nullptr)
            f->setDisplayLabel(QLatin1String(c.label));
}

void TbrwManageSubjects::LoadLayout() {
    labelFields();
    Dataset* ds = BrowseDataset();
    // The designed columns are a fallback for a grid that has no columns of its own and no stored
    // layout. Once the settings hold columns for this section, the widths and titles in the table
    // above no longer matter.
    if (ds && BrowseIni && !BrowseGrid->hasOwnColumns()) {
        BrowseIni->reload();
        if (TBrowseLayout::Read(*BrowseIni, IniSection).Columns.isEmpty()) {
            // Widths are counted in digits of the grid's font: if "0" is 7 pixels wide, the 32
            // characters of the carrier name make 224 pixels.
            const int cw = BrowseGrid->fontMetrics().horizontalAdvance(QChar('0'));
            QList<DbGridColumn> columns;
            for (const ListColumn& c : kColumns) {
                if (c.designedChars == 0)
                    continue;
                DbGridColumn col;
                col.fieldName = fieldOf(c);
                col.title = QLatin1String(c.designedTitle ? c.designedTitle : c.label);
                col.width = c.designedChars * cw;
                columns << col;
            }
            BrowseGrid->setGridColumns(columns);
        }
    }
    TbaseRavloBrowse::LoadLayout();
    const bool captions =
        BrowseIni ? BrowseIni->readBool(IniSection, QStringLiteral("ShowCaptions"), true) : true;
    EditToolbar->setShowCaptions(captions);
    // The option bar takes its display settings from the edit bar, so the two look alike. The
    // sizes depend on them, which is why fitBars comes last.
    OptionToolbar->setShowCaptions(EditToolbar->ShowCaptions());
    OptionToolbar->setList(EditToolbar->List());
    fitBars();
}

void TbrwManageSubjects::fitBars() {
    // With captions the edit bar grows: an option bar without a stored place
    // goes below it, and the button bar holds both. Each bar is as wide as
    // its buttons, which change with the view ("Archive Companies" or
    // "Un-archive Companies") and with what may be used.
    int bottom = 0;
    // The edit bar has to come first, because the option bar's place is worked out from its new
    // height. QRect's bottom is the last row inside, hence the + 1: an edit bar 30 high at 0 puts
    // the option bar at 30, and if that is 24 high, the button bar becomes 54 + 2 = 56.
    for (TBrowseToolBar* bar : {EditToolbar, OptionToolbar}) {
        // Drops the cached size, since sizeHint could otherwise still describe the old captions.
        if (bar->layout())
            bar->layout()->invalidate();
        bar->resize(bar->sizeHint());
        if (bar == OptionToolbar && BrowseIni &&
            !BrowseIni->valueExists(IniSection, QStringLiteral("OptionTop")))
            bar->move(bar->x(), EditToolbar->geometry().bottom() + 1);
        bottom = std::max(bottom, bar->geometry().bottom() + 1);
    }
    BrowseButtonbar->setFixedHeight(bottom + 2);
}

void TbrwManageSubjects::showView(bool archived) {
    setView(archived);
    ReloadList();
}

// Changes the state of the view without touching the dataset, so a caller whose rows do not match
// yet must reload, as showView does. InitBrowse can leave that out because its rows were read with
// the current filter.
void TbrwManageSubjects::setView(bool archived) {
    m_archivedView = archived;
    ArchiveFilter = archived ? ArchivedFilter : CurrentFilter;
    const QString caption =
        archived ? QStringLiteral("Un-archive Companies") : QStringLiteral("Archive Companies");
    acChangeStatus->setText(caption);
    acChangeStatus->setToolTip(caption);
    acChangeStatus->setStatusTip(caption);
    // Read back by acChangeStatusExecute to decide the direction: 0 archives, 1 takes out of the
    // archive.
    btnChangeStatus->setProperty("Tag", archived ? 1 : 0);
    (archived ? acArchived : acCurrent)->setChecked(true);
}

void TbrwManageSubjects::acCurrentExecute() {
    showView(false);
}

void TbrwManageSubjects::acArchivedExecute() {
    showView(true);
}

void TbrwManageSubjects::ReloadList() {
    Dataset* ds = BrowseDataset();
    if (!ds)
        return;
    ds->disableControls();
    // Switches the controls back on when the function is left by any path, so a failing statement
    // does not leave the grid frozen. As a local object it does so last, after the labels and
    // counts are up to date.
    struct Enable {
        Dataset* ds;
        ~Enable() { ds->enableControls(); }
    } enable{ds};
    // The statement is replaced while the dataset is closed, and the labels can be set only once
    // it is open again.
    ds->close();
    SetQueryText(ds, SelectText(ArchiveFilter, OrderByItem));
    ds->open();
    labelFields();
    UpdateRecordCount();
}

void TbrwManageSubjects::applyViewButtons() {
    // Only the buttons: a double click still opens a row of the archived view.
    for (QAction* a : {acAdd, acEdit})
        if (QWidget* b = EditToolbar->widgetForAction(a))
            b->setEnabled(!m_archivedView && a->isEnabled());
}

// The base class goes first and the view's rule last. A toolbar button follows its action's
// enabled state, so a change made to acAdd or acEdit in between would otherwise undo what
// applyViewButtons set. Also runs when the registered review targets change.
void TbrwManageSubjects::UpdateRecordCount() {
    TbaseRavloBrowse::UpdateRecordCount();
    const bool rows = BrowseDataset() && BrowseDataset()->isActive() && !BrowseDataset()->isEmpty();
    acPrintReports->setEnabled(
        rows && ReviewHooks::hasReviewTarget(QLatin1String(TfrmMdiReview::kReportSelector)));
    acSpellCheck->setEnabled(
        rows && ReviewHooks::hasReviewTarget(QLatin1String(TfrmMdiReview::kSpellCheckReview)));
    acCheckData->setEnabled(rows);
    acChangeStatus->setEnabled(rows);
    applyViewButtons();
}

// The key of the cursor's row, whatever is selected. A closed or empty dataset and a missing field
// all give an empty text, which the callers take as "no row".
QString TbrwManageSubjects::currentKey() const {
    Dataset* ds = BrowseDataset();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return {};
    const Field* f = ds->findField(QStringLiteral("REVKEY"));
    return f ? f->value().toString() : QString();
}

void TbrwManageSubjects::acChangeStatusExecute() {
    if (BrowseGrid->selectedCount() == 0) {
        AskUser(QStringLiteral("No records selected."), false);
        return;
    }
    // In the current view the tag is 0 and the rows get "T"; in the archived view it is 1 and they
    // get "F".
    const int tag = btnChangeStatus->property("Tag").toInt();
    SetArchived(QString(), tag == 0 ? QStringLiteral("T") : QStringLiteral("F"));
}

void TbrwManageSubjects::SetArchived(const QString& /*revKey*/, const QString& flag) {
    QStringList keys;
    // The keys come from the grid's selection. An empty list has to stop here, because "in ()" is
    // not valid SQL.
    GetSelectedValues(QStringLiteral("REVKEY"), keys, true);
    if (keys.isEmpty())
        return;
    // One bound parameter per selected key.
    QStringList names;
    // Two keys give "in (:K0,:K1)" with FLAG, K0 and K1 bound, so no key's text becomes part of
    // the statement.
    Params params{{QStringLiteral("FLAG"), flag}};
    for (int i = 0; i < keys.size(); ++i) {
        const QString p = QStringLiteral("K%1").arg(i);
        names << QChar(':') + p;
        params.insert(p, keys[i]);
    }
    dmRavloFrm->ExecSQL(QStringLiteral("update review set archived = :FLAG where Revkey in (") +
                            names.join(QChar(',')) + QChar(')'),
                        params);
    // The changed rows no longer meet the view's filter, so the reload takes them out of the list.
    ReloadList();
}

void TbrwManageSubjects::acEditExecute() {
    BrowseGrid->unselectAll();
    const QString key = currentKey();
    if (key.isEmpty())
        return;
    // Called without a key, so the command is refused even when the open review is this same one.
    // CurrentRevKey is changed only after that, since an open window may still rely on it.
    if (ReviewActions::OtherReviewOpen()) {
        AskUser(QLatin1String(ReviewActions::kAlreadyOpen), false);
        return;
    }
    CurrentRevKey = key;
    ReviewActions::OpenReviewWindow(key);
}

void TbrwManageSubjects::BrowseGridDblClick() {
    // A double click on the titles is not meant for a row. A handler in OnRowDblClick replaces
    // opening the review altogether. The action is asked here and not its button, which is
    // disabled in the archived view.
    if (TitleAreaPressed)
        return;
    if (OnRowDblClick)
        OnRowDblClick();
    else if (acEdit->isEnabled())
        acEditExecute();
}

void TbrwManageSubjects::acAddExecute() {
    QWidget* button = EditToolbar->widgetForAction(acAdd);
    // Keeps a second click from starting another review while the command runs.
    if (button)
        button->setEnabled(false);
    // Runs on every way out, exceptions included. The button is first enabled again and then set
    // by the view's rule, so it does not come back usable in the archived view.
    struct Back {
        QWidget* b;
        TbrwManageSubjects* list;
        ~Back() {
            if (b)
                b->setEnabled(true);
            list->applyViewButtons();
        }
    } back{button, this};
    BrowseGrid->unselectAll();
    if (ReviewActions::OtherReviewOpen()) {
        AskUser(QStringLiteral("A Review/Audit is already open.  Please close it before trying to "
                               "add a new one."),
                false);
        return;
    }
    CommandRegistry::runCommand(QStringLiteral("acNew"));
}

void TbrwManageSubjects::acSpellCheckExecute() {
    const QString key = currentKey();
    if (!key.isEmpty())
        ReviewActions::SpellCheck(key, this);
}

void TbrwManageSubjects::acPrintReportsExecute() {
    const QString key = currentKey();
    if (key.isEmpty())
        return;
    // Passes the key, so reports can be printed for the review that is open at the moment; only a
    // different one is refused.
    if (ReviewActions::OtherReviewOpen(key)) {
        AskUser(QLatin1String(ReviewActions::kAlreadyOpen), false);
        return;
    }
    ReviewActions::PrintReports(key, this);
    BrowseGrid->unselectAll();
    TdmValidateReviews& v = dmValidateReviews();
    // Both commands that validate set ShowResults just before the call, so neither depends on the
    // value the other left behind. Here the check runs without showing its results, and the list
    // is read again afterwards.
    v.ShowResults = false;
    v.Validate(key, true, rsAll);
    RefreshData();
}

void TbrwManageSubjects::acCheckDataExecute() {
    Dataset* ds = BrowseDataset();
    const QString key = currentKey();
    if (!ds || ds->eof() || key.isEmpty())
        return;
    BrowseGrid->unselectAll();
    TdmValidateReviews& v = dmValidateReviews();
    v.ShowResults = true;
    v.Validate(key, true, rsAll);
    // Brings the list back to the front once the validation is done.
    raise();
    activateWindow();
}

void TbrwManageSubjects::acDeleteExecute() {
    if (BrowseGrid->selectedCount() == 0) {
        AskUser(QStringLiteral("Nothing selected to delete."), false);
        UpdateRecordCount();
        return;
    }
    QStringList keys;
    // The keys are taken before the question is asked, and everything below works from this copy
    // and not from the grid's selection.
    GetSelectedValues(QStringLiteral("REVKEY"), keys, false);
    if (!AskUser(QStringLiteral("Delete the selected records?"), true)) {
        UpdateRecordCount();
        return;
    }
    const QString open = frmMdiReview ? frmMdiReview->RevKey : QString();
    // One open review among the selected ones stops the whole deletion; the others are not deleted
    // either.
    if (!open.isEmpty() && keys.contains(open)) {
        AskUser(QStringLiteral("The Review/Audit that is open cannot be deleted.  Please close it "
                               "first."),
                false);
        UpdateRecordCount();
        return;
    }
    // A review goes with its rows of every review table, in one transaction:
    // all of it, or nothing.
    Database& db = dmRavloFrm->dbRavloData();
    db.inSavepoint(QStringLiteral("REVIEW_DELETE"), [&] {
        // Every review table that has a REVKEY column; names are checked
        // against the catalogue before they reach a statement.
        QStringList tables;
        // The tables come from the database itself: those FILELIST marks with BACKUP = 'Y' that
        // also have a REVKEY column in the system catalogue. REVIEW is left out because its row is
        // deleted separately, after the rows that refer to it by key.
        for (const QVariantList& r : db.rows(QStringLiteral(
                 "select trim(f.FILENAME) from FILELIST f where f.BACKUP = 'Y' and exists "
                 "(select 1 from RDB$RELATION_FIELDS rf where rf.RDB$RELATION_NAME = f.FILENAME "
                 "and rf.RDB$FIELD_NAME = 'REVKEY')")))
            if (r.value(0).toString().compare(QStringLiteral("REVIEW"), Qt::CaseInsensitive) != 0)
                tables << db.checkedTable(r.value(0).toString());
        for (const QString& key : keys) {
            for (const QString& t : tables)
                db.execute(
                    QStringLiteral("delete from ") + t + QStringLiteral(" where REVKEY = :REVKEY"),
                    {{QStringLiteral("REVKEY"), key}});
            db.execute(QStringLiteral("delete from REVIEW where REVKEY = :REVKEY"),
                       {{QStringLiteral("REVKEY"), key}});
        }
    });
    // Files cannot be rolled back, so the PDF folder and the recent list are touched only after
    // the commit. An exception in the block above leaves the method before this point, and the
    // reviews keep their files.
    db.commitRetaining();
    const QString pdf = ProgramFolder::file(QStringLiteral("PDF"));
    for (const QString& key : keys) {
        ReviewActions::DeleteReviewFiles(pdf, key);
        // Also rewrites the settings section and rebuilds the menu, so a deleted review can no
        // longer be picked there. The list may not have been created.
        if (RecentReviews)
            RecentReviews->RemoveReview(key);
    }
    BrowseGrid->unselectAll();
    ReloadList();
}
