#include "review/window/TfrmMdiReview.h"
#include "review/local/TLocDefFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/data/LostConnection.h"
#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbasePartForm.h"
#include "app/forms/TfrmProgress.h"
#include "app/notes/TMainForm.h"
#include "app/rules/ReviewRules.h"
#include "app/services/THtmlHelp.h"
#include "app/services/TSpellCheckServices.h"
#include "app/shell/RavloStartup.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Table.h"
#include "platform/db/WriteConflict.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/MenuMerger.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "review/validation/ReviewStatus.h"
#include "review/validation/TdmValidateReviews.h"
#include "review/window/ReviewPartTable.h"
#include "review/window/TfrmPartNotBuilt.h"

TfrmMdiReview* frmMdiReview = nullptr;
bool ReviewClosing = false;

const QList<ReviewWorksheetCommand> kReviewWorksheetCommands = {
    {"acDrugAlcoholWorksheet", "Drug && Alcohol", "Ctrl+D", "TdlgDrugWorksheet"},
    {"acDriverQualificationWorksheet", "Driver Qualification", "Ctrl+Q", "TfrmDQWorksheet"},
    {"acHoursOfServiceWorksheet", "Hours of Service", "Ctrl+H", "TdlgHoursWorksheet2004"},
    {"acHouseHoldGoodsWorkSheet", "Household Goods", "Ctrl+G", "TfrmHHGWorksheet"},
    {"acAccidentWorksheet", "Accident", "Ctrl+A", "TfrmAccidentWorksheet"},
    {"acHMWorksheet", "Hazardous Material", "Ctrl+M", "TfrmHMWorksheet"},
};

namespace {

// True when something a save would write is pending: a dataset of the window,
// its parts or the data module in edit, a control's typed value not yet
// written, or writes of the default transaction not yet committed.
bool hasPendingChanges(const QWidget* window) {
    if (AppDatabase && AppDatabase->hasUncommittedWork())
        return true;
    QList<Dataset*> datasets = window->findChildren<Dataset*>();
    if (dmRavloFrm)
        datasets += dmRavloFrm->findChildren<Dataset*>();
    for (const Dataset* ds : std::as_const(datasets))
        if (ds->isEditing())
            return true;
    for (const FieldLink* link : window->findChildren<FieldLink*>())
        if (link->isModified())
            return true;
    return false;
}

// The picture of a tab: 0 neutral, 3 complete (1 and 2 unused).
QList<QPixmap> tabImages() {
    auto disc = [](const QColor& fill, bool check) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(fill.darker(150));
        p.setBrush(fill);
        p.drawEllipse(2, 2, 12, 12);
        if (check) {
            p.setPen(QPen(Qt::white, 2));
            p.drawPolyline(QPolygon({QPoint(5, 8), QPoint(7, 11), QPoint(11, 5)}));
        }
        return pm;
    };
    const QPixmap neutral = disc(QColor(190, 190, 190), false);
    return {neutral, neutral, neutral, disc(QColor(40, 150, 60), true)};
}

bool isTextEdit(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

bool hasSelection(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->hasSelectedText();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return e->textCursor().hasSelection();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->textCursor().hasSelection();
    return false;
}

// A text field takes some Ctrl keys for itself (Ctrl+A selects its text,
// Ctrl+E goes to its end): the review window's command on that key wins, as
// it does from every other control of the window. Cutting, copying and
// pasting stay the field's; keys without Ctrl (Esc in a cell) too.
class CommandKeysFirst : public QObject {
public:
    explicit CommandKeysFirst(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!w || !(key->modifiers() & Qt::ControlModifier) || !m_window->isAncestorOf(w))
            return false;
        static const QStringList fieldOwn = {QStringLiteral("acCut"), QStringLiteral("acCopy"),
                                             QStringLiteral("acPaste")};
        const QKeySequence pressed(key->keyCombination());
        for (QAction* a : m_window->actions())
            if (a->isEnabled() && a->isVisible() && a->shortcut() == pressed &&
                !fieldOwn.contains(a->objectName())) {
                // A window embedded in a part (the remarks editor) that has
                // a command of its own on the key keeps it where the focus
                // is in it: one key, one owner.
                if (nearerOwner(w, pressed))
                    return false;
                event->ignore();
                return true;
            }
        return false;
    }

private:
    // Whether a widget between w and the review window has an enabled
    // command on the key that applies where w has the focus.
    bool nearerOwner(const QWidget* w, const QKeySequence& pressed) const {
        for (const QWidget* x = w; x && x != m_window; x = x->parentWidget())
            for (const QAction* a : x->actions())
                if (a->isEnabled() && a->shortcut() == pressed &&
                    (a->shortcutContext() == Qt::WidgetWithChildrenShortcut ||
                     (a->shortcutContext() == Qt::WidgetShortcut && x == w)))
                    return true;
        return false;
    }

    QWidget* m_window;
};

QString typeLetter(const QString& value) {
    return value.isEmpty() ? QString() : value.left(1);
}

}  // namespace

// --- Pure rules ---------------------------------------------------------------

QHash<QString, bool> ComputeReviewCommandStates(const ReviewCommandState& s) {
    QHash<QString, bool> st;
    const QString type = typeLetter(s.revType);
    auto typeIn = [&type](const char* list) {
        return !type.isEmpty() && QString::fromLatin1(list).contains(type);
    };
    auto target = [&s](const char* name) { return s.registered.contains(QLatin1String(name)); };
    const bool text = s.focusKind == u"text";
    st[QStringLiteral("acCut")] = text && s.focusHasSelection;
    st[QStringLiteral("acCopy")] = text && s.focusHasSelection;
    st[QStringLiteral("acPaste")] = text && s.clipboardHasText;
    st[QStringLiteral("acSpellCheck")] = text && !s.focusReadOnly;
    st[QStringLiteral("acSpellCheckReview")] = target(TfrmMdiReview::kSpellCheckReview);
    st[QStringLiteral("acListMissingData")] = true;
    st[QStringLiteral("acCheckAllData")] = true;
    st[QStringLiteral("acChangeReviewType")] = target(TfrmMdiReview::kChangeOfType);
    st[QStringLiteral("acNotesCurrentSection")] = s.reviewOpen;
    st[QStringLiteral("acNotesAll")] = s.reviewOpen && target(TfrmMdiReview::kListAllNotes);
    st[QStringLiteral("acViewCarrierProfile")] = false;
    st[QStringLiteral("acCloseReview")] = true;
    st[QStringLiteral("acWorksheetPicklist")] = target(TfrmMdiReview::kWorksheetPicklist);
    st[QStringLiteral("acDrivers")] = target(TfrmMdiReview::kDrivers);
    st[QStringLiteral("acViolationsDiscovered")] =
        s.reviewOpen && !typeIn("AI") && target(TfrmMdiReview::kViolationsDiscovered);
    for (const ReviewWorksheetCommand& c : kReviewWorksheetCommands) {
        const bool hm = qstrcmp(c.action, "acHMWorksheet") == 0;
        st[QLatin1String(c.action)] =
            s.reviewOpen && !typeIn(hm ? "FI" : "HKFI") && target(c.worksheetClass);
    }
    st[QStringLiteral("acLocallyDefinedData")] =
        s.reviewOpen && s.localFieldFiles && target(TfrmMdiReview::kLocallyDefinedData);
    st[QStringLiteral("acReports")] = target(TfrmMdiReview::kReportSelector);
    return st;
}

ReviewStatusCaption StatusCaptionFor(const QString& revType, const QVariant& sComplete) {
    const QString type = typeLetter(revType);
    const QString word = type == u"A"   ? QStringLiteral("Audit")
                         : type == u"I" ? QStringLiteral("Request")
                                        : QStringLiteral("Review");
    const QString value = sComplete.isNull() ? QString() : sComplete.toString();
    if (value.isEmpty() || value == u" " || value == u"I")
        return {word + QStringLiteral(" Incomplete"), ReviewStatusCaption::Plain};
    switch (value.at(0).unicode()) {
        case 'C':
            return {word + QStringLiteral(" Complete"), ReviewStatusCaption::Plain};
        case 'I':
            return {word + QStringLiteral(" Incomplete"), ReviewStatusCaption::Plain};
        case 'P':
            return {word + QStringLiteral(" Printed"), ReviewStatusCaption::Plain};
        case 'M':
            return {word + QStringLiteral(" Uploaded"), ReviewStatusCaption::Uploaded};
        default:
            return {QStringLiteral("Unknown"), ReviewStatusCaption::Unknown};
    }
}

// --- The window -----------------------------------------------------------------

// Validation points its findings at the open review window's controls and
// offers "Correct" while that window is the active one.
void TfrmMdiReview::letValidationReachReviewWindow() {
    TdmValidateReviews::ReviewWindow() = {
        [](const QString& name) -> QObject* {
            return frmMdiReview ? frmMdiReview->FindPartControl(name) : nullptr;
        },
        [] {
            if (!frmMdiReview)
                return false;
            QMdiSubWindow* sub = frmMdiReview->subWindow();
            return QApplication::activeWindow() == frmMdiReview->window() &&
                   (!sub || !sub->mdiArea() || sub->mdiArea()->activeSubWindow() == sub);
        },
        [](QWidget* control) {
            if (frmMdiReview)
                frmMdiReview->ShowPartOf(control);
        }};
}

TfrmMdiReview::TfrmMdiReview(QWidget* owner, bool asMdiChild, bool useMaximized)
    : TbaseMdiChildForm(owner, asMdiChild, useMaximized) {
    setObjectName(QStringLiteral("frmMdiReview"));
    setWindowTitle(QStringLiteral("Review/Audit"));
    setProperty("HelpContext", 304);
    ImageList = tabImages();
    letValidationReachReviewWindow();

    StatusPanel = new QWidget(this);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    tpTabs = new TThemedPanel(StatusPanel);
    tpTabs->setObjectName(QStringLiteral("tpTabs"));
    tpTabs->setButtonAlignment(baHorizontal);
    tpTabs->setAutoWidth(true);
    tpTabs->setMinimumHeight(30);
    lblAuth = new QLabel(StatusPanel);
    lblAuth->setObjectName(QStringLiteral("lblAuth"));
    lblAuth->setAutoFillBackground(true);
    QFont bold = lblAuth->font();
    bold.setBold(true);
    lblAuth->setFont(bold);
    bbMissing = new QPushButton(StatusPanel);
    bbMissing->setObjectName(QStringLiteral("bbMissing"));
    bbMissing->setAutoDefault(false);
    auto* status = new QHBoxLayout(StatusPanel);
    status->setContentsMargins(4, 2, 4, 2);
    status->addWidget(tpTabs, 1);
    status->addWidget(lblAuth);
    status->addWidget(bbMissing);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The parts it holds fill it: it is no stop of Tab of its own.
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("ScrollBox1Contents"));
    auto* partsLayout = new QVBoxLayout(contents);
    partsLayout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1->setWidget(contents);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(StatusPanel);
    layout->addWidget(ScrollBox1, 1);

    buildActions();
    qApp->installEventFilter(new CommandKeysFirst(this));
    buildMenus();
    BindButton(bbMissing, action(QStringLiteral("acListMissingData")));
    bbMissing->setText(action(QStringLiteral("acListMissingData"))->text());
    tpTabs->setOnChange([this](TThemedPanel* p, TThemedButton* o, TThemedButton* n, bool& allow) {
        tpTabsChange(p, o, n, allow);
    });
    connect(ReviewHooks::notifier(), &ReviewHooks::Notifier::changed, this,
            &TfrmMdiReview::UpdateActions);
    UpdateActions();
}

TfrmMdiReview::~TfrmMdiReview() {
    if (frmMdiReview == this)
        frmMdiReview = nullptr;
}

std::function<void(QMessageBox::Icon, const QString&)>& TfrmMdiReview::MessageHook() {
    static std::function<void(QMessageBox::Icon, const QString&)> hook;
    return hook;
}

void TfrmMdiReview::message(QMessageBox::Icon icon, const QString& text) {
    // Torn down after the main window closed: nobody reads a box then.
    if (LogIfProgramClosing(text))
        return;
    if (MessageHook()) {
        MessageHook()(icon, text);
        return;
    }
    const QString title = icon == QMessageBox::Critical  ? QStringLiteral("Error")
                          : icon == QMessageBox::Warning ? QStringLiteral("Warning")
                                                         : QStringLiteral("Information");
    QMessageBox box(icon, title, DisplayText(text), QMessageBox::Ok, this);
    box.exec();
}

QAction* TfrmMdiReview::action(const QString& name) const {
    return m_actions.value(name);
}

void TfrmMdiReview::buildActions() {
    auto add = [this](const char* name, const QString& caption, const char* key, auto handler) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        if (key && *key)
            a->setShortcut(QKeySequence(QLatin1String(key)));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, handler);
        addAction(a);
        m_actions.insert(QLatin1String(name), a);
        return a;
    };
    add("acCut", QStringLiteral("Cut"), "Ctrl+X", [this] { editCommand("cut"); });
    add("acCopy", QStringLiteral("Copy"), "Ctrl+C", [this] { editCommand("copy"); });
    add("acPaste", QStringLiteral("Paste"), "Shift+Ins", [this] { editCommand("paste"); });
    add("acSpellCheck", QStringLiteral("Check Spelling"), "Ctrl+S", [this] { checkSpelling(); });
    add("acSpellCheckReview", QStringLiteral("Spell Check Review/Audit"), "",
        [this] { spellCheckReview(); });
    add("acListMissingData", QStringLiteral("Check  Data"), "Ctrl+L",
        [this] { ValidateCurrentPart(true); });
    add("acCheckAllData", QStringLiteral("Check All Data"), "", [this] { checkAllData(); });
    add("acChangeReviewType", QStringLiteral("Change Review/Audit Type"), "Ctrl+R", [this] {
        TypeChangeRequested = true;
        ChangeReviewType();
    });
    add("acNotesCurrentSection", QStringLiteral("&Note"), "Ctrl+O", [this] { openSectionNote(); });
    add("acNotesAll", QStringLiteral("List all Notes"), "",
        [this] { openTarget(kListAllNotes, false); });
    add("acViewCarrierProfile", QStringLiteral("View Carrier Profile"), "", [] {});
    add("acCloseReview", QStringLiteral("Close Review/Audit"), "Esc", [this] { close(); });
    add("acWorksheetPicklist", QStringLiteral("Profile Driver Picklist"), "Ctrl+P",
        [this] { worksheetPicklist(); });
    add("acDrivers", QStringLiteral("Review Driver List"), "Ctrl+E",
        [this] { openTarget(kDrivers, true); });
    add("acViolationsDiscovered", QStringLiteral("Table of Violations"), "Ctrl+T",
        [this] { violationsDiscovered(); });
    for (const ReviewWorksheetCommand& c : kReviewWorksheetCommands) {
        const QString cls = QLatin1String(c.worksheetClass);
        add(c.action, QLatin1String(c.caption), c.shortcut, [this, cls] { openWorksheet(cls); });
    }
    add("acLocallyDefinedData", QStringLiteral("Locally Defined Data"), "",
        [this] { openTarget(kLocallyDefinedData, true); });
    add("acReports", QStringLiteral("Report &List"), "", [this] { runReports(); });
}

void TfrmMdiReview::buildMenus() {
    auto menu = [this](const char* name, const QString& title, const QStringList& actions) {
        auto* m = new QMenu(title, this);
        m->setObjectName(QLatin1String(name));
        for (const QString& a : actions) {
            if (a.isEmpty())
                m->addSeparator();
            else
                m->addAction(action(a));
        }
        // The items are refreshed each time the menu opens.
        connect(m, &QMenu::aboutToShow, this, &TfrmMdiReview::UpdateActions);
        return m;
    };
    mnuEdit = menu("Edit1", QStringLiteral("&Edit"),
                   {"acCut", "acCopy", "acPaste", "", "acSpellCheck", "acSpellCheckReview"});
    mnuReview = menu(
        "Review1", QStringLiteral("&Review"),
        {"acListMissingData", "acCheckAllData", "", "acChangeReviewType", "",
         "acNotesCurrentSection", "acNotesAll", "", "acViewCarrierProfile", "", "acCloseReview"});
    QStringList worksheets = {"acWorksheetPicklist", "acDrivers", "acViolationsDiscovered", ""};
    for (const ReviewWorksheetCommand& c : kReviewWorksheetCommands)
        worksheets << QLatin1String(c.action);
    worksheets << QString() << QStringLiteral("acLocallyDefinedData");
    mnuWorksheets = menu("Worksheets1", QStringLiteral("Worksheets"), worksheets);
    mnuReports = menu("Reports1", QStringLiteral("Reports"), {"acReports"});
    mnuReview->actions().first()->setObjectName(QStringLiteral("ListMissingData1"));
    MenuMerger::setWindowMenus(this,
                               {{mnuEdit, 1}, {mnuReview, 2}, {mnuWorksheets, 5}, {mnuReports, 6}});
}

void TfrmMdiReview::showStoredCaption() {
    Table* review = dmRavloFrm ? dmRavloFrm->tblReview : nullptr;
    if (m_captionType.isEmpty() || RevKey.isEmpty() || !review || !review->isActive() ||
        review->isEmpty() || review->state() == Dataset::State::Insert)
        return;
    const auto stored = [review](const char* column) {
        const Field* f = review->findField(QLatin1String(column));
        return f ? f->oldValue().toString() : QString();
    };
    if (stored("REVKEY") != RevKey)
        return;
    setWindowTitle(m_captionType + QStringLiteral(" - ") +
                   FormatCarrierName(stored("NAME_DBA"), stored("NAME_"), 55));
}

QString TfrmMdiReview::reviewValue(const QString& column) const {
    Table* review = dmRavloFrm ? dmRavloFrm->tblReview : nullptr;
    if (!review || !review->isActive() || review->isEmpty())
        return {};
    const Field* f = review->findField(column);
    return f ? f->value().toString() : QString();
}

void TfrmMdiReview::UpdateActions() {
    ReviewCommandState s;
    s.reviewOpen = !CurrentRevKey.isEmpty();
    s.revType = reviewValue(QStringLiteral("REVTYPE"));
    const QString folder = ProgramFolder::path();
    s.localFieldFiles = TLocDefFile::FilesExist(folder);
    QWidget* focus = QApplication::focusWidget();
    if (focus && isTextEdit(focus)) {
        s.focusKind = QStringLiteral("text");
        s.focusHasSelection = hasSelection(focus);
        s.focusReadOnly = focus->property("readOnly").toBool();
    }
    if (const QMimeData* mime = QApplication::clipboard()->mimeData())
        s.clipboardHasText = mime->hasText();
    for (const QString& name : ReviewHooks::registeredNames()) s.registered.insert(name);
    const QHash<QString, bool> states = ComputeReviewCommandStates(s);
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        if (QAction* a = action(it.key()))
            a->setEnabled(it.value());

    QAction* note = action(QStringLiteral("acNotesCurrentSection"));
    note->setText(note->isEnabled() ? QStringLiteral("%1 &Note").arg(CurrentTabCaption())
                                    : QStringLiteral("&Note"));
    action(QStringLiteral("acReports"))
        ->setText(typeLetter(s.revType) == u"I" ? QStringLiteral("&Inactivation Report")
                                                : QStringLiteral("Report &List"));
}

// --- Opening and loading ----------------------------------------------------------

void TfrmMdiReview::OpenReview(const QString& revKey) {
    frmMdiReview = this;
    ShowForm();
    RevKey = revKey;
    bool loaded = false;
    try {
        loaded = LoadReview(revKey);
    } catch (const DbError& e) {
        // Another user's step held a row the opening writes longer than the
        // opening waits: said in words naming where, and the review does
        // not stand half built.
        if (!e.isLockConflict())
            throw;
        abandonOpening();
        // A part that met the lock first may have said so already.
        const QString words = WriteConflicts::lockWords(dmRavloFrm->dbRavloData(), e);
        if (!FieldLink::justShown(words))
            message(QMessageBox::Warning, words);
    }
    if (!loaded) {
        close();
        return;
    }
    // The recent-reviews list records the key and hides this review's item:
    // only a review that opened (an opening that failed, or a review closed
    // again by its type wizard, was never opened).
    if (!PartForms.isEmpty())
        emit ReviewHooks::notifier()->reviewOpened(revKey);
    // Building the tabs may have put the frame back to normal: the review
    // opens maximised and in front, as placed.
    QMdiSubWindow* frame = subWindow();
    if (frame && UseMaximized() &&
        PlacementIni()->readBool(PlacementSection(), QStringLiteral("Maximized"), true) &&
        !frame->isMaximized()) {
        frame->showMaximized();
        if (QMdiArea* area = mdiArea())
            area->setActiveSubWindow(frame);
    }
}

bool TfrmMdiReview::LoadReview(const QString& revKey) {
    ReviewClosing = false;
    const bool missing = revKey.trimmed().isEmpty();
    bool exists = false;
    if (!missing) {
        try {
            exists = dmRavloFrm->ReviewExists(revKey);
        } catch (const std::exception& e) {
            // The server is away: said once, and the review opens at the
            // user's next try once it answers.
            const bool toldBefore = ConnectionLost();
            const LossAnswer answer = AnswerConnectionLoss(&e);
            if (answer == LossAnswer::NotLost)
                throw;
            if (answer == LossAnswer::StillLost) {
                // The loss was told at an earlier step: this one says why
                // nothing opens.
                if (toldBefore)
                    message(QMessageBox::Warning,
                            QStringLiteral("Cannot open Review/Audit: the connection to the "
                                           "database was lost. RAVLO connects again at your "
                                           "next step."));
                return false;
            }
            exists = dmRavloFrm->ReviewExists(revKey);
        }
    }
    if (missing || !exists) {
        message(QMessageBox::Critical,
                missing ? QStringLiteral("Cannot open Review/Audit, RevKey is missing.")
                        : QStringLiteral("Cannot find Review/Audit. Invalid RevKey.\rRevKey = ") +
                              revKey);
        return false;
    }
    if (!PartForms.isEmpty())
        return true;

    Table* review = dmRavloFrm->tblReview;
    try {
        if (review->isEditing())
            review->post();
        // Another user may have saved this review since the program last
        // read it: the shared tables that hold a review's rows read afresh
        // before any part shows them (reference tables stay as they are).
        for (Table* t : dmRavloFrm->tables())
            if (t != review && t->isActive() && t->isFiltered() && !t->isEditing())
                t->refresh();
        // Filtered before it is read, the table fetches the review's row
        // alone; open already, it reads the row afresh.
        review->setFilterValues({{QStringLiteral("REVKEY"), revKey}});
        review->setFiltered(true);
        if (!review->isActive())
            review->open();
        else
            review->refresh();
    } catch (const RavloError& e) {
        message(QMessageBox::Critical,
                QStringLiteral("An error has occurred while trying to open the Review Table.\r\r") +
                    e.message());
    }
    if (!review->isActive() || review->isEmpty()) {
        review->clearFilter();
        review->setFiltered(false);
        review->close();
        CurrentRevKey.clear();
        message(QMessageBox::Critical, QStringLiteral("Cannot find Audit.\rRevKey = ") + revKey);
        return false;
    }
    CurrentRevKey = revKey;
    if (reviewValue(QStringLiteral("S_COMPLETE")) == u"M")
        message(QMessageBox::Warning,
                QStringLiteral(
                    "This Review/Audit has been successfully uploaded to ZOLTA.\r\r"
                    "If you are attempting to initiate a follow-up Compliance Review or "
                    "Safety Audit,\ryou should do by so importing an up to date Company Profile."));

    QString includeScr = reviewValue(QStringLiteral("INCLUDE_SCR"));
    const QString revType = reviewValue(QStringLiteral("REVTYPE"));
    const QString revType2 = reviewValue(QStringLiteral("REVTYPE2"));
    tpTabs->clearButtons();

    if (revType.isEmpty() || revType == u"Z") {
        if (ReviewHooks::hasReviewTarget(QLatin1String(kChangeOfType))) {
            ChangeReviewType();
        } else {
            message(
                QMessageBox::Information,
                QStringLiteral("This Review/Audit has no review type, and its type cannot be "
                               "set in this version of the program.\rThe Review/Audit is closed."));
            WizardCancelled = true;
        }
        if (WizardCancelled)
            close();
        return true;
    }

    m_building = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ScrollBox1->hide();
    auto restore = qScopeGuard([this] {
        m_building = false;
        setUpdatesEnabled(true);
        ScrollBox1->show();
        QApplication::restoreOverrideCursor();
    });
    const QString reviewScr = includeScr;
    const QStringList parts = GetReviewParts(revType, revType2, includeScr, reviewScr);
    PartForms = QList<QPointer<TbasePartForm>>(parts.size());
    CurrentPart = -1;

    // Opening writes nothing: the audit part sets the document marks of
    // SADOCREF from its own review when it opens, and SAREF's answer columns
    // are read by nothing.

    TfrmProgress progress;
    progress.Start(parts.size(), QStringLiteral("Opening Review/Audit"), QString());
    progress.show();
    setUpdatesEnabled(false);
    const ReviewHooks::ReviewContext context = Context();
    QWidget* host = ScrollBox1->widget();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& name = parts.at(i);
        progress.SetMessage(QStringLiteral("Processing: %1").arg(name));
        TThemedButton* tab = tpTabs->addButton(name, ImageList, {}, 0);
        QFont f = tab->font();
        f.setBold(true);
        tab->setFont(f);
        tab->setButtonLayout(blGlyphLeft);
        tab->setProperty("Tag", i);

        const QString cls = ReviewPartTable::PartWindowClass(name, revType);
        TbasePartForm* part = ReviewHooks::createPartWindow(cls, this);
        if (!part)
            part = new TfrmPartNotBuilt(this, cls, name);
        PartForms[i] = part;
        // Messages name what was typed by the part's tab caption.
        part->setProperty("PartCaption", name);
        part->EmbedIn(host);
        part->hide();
        if (ReviewHooks::hasPartWindow(cls))
            ReviewHooks::openPartWindow(cls, part, context);
        progress.SetPosition(i + 1);
    }
    setUpdatesEnabled(true);
    shareRows();

    m_captionType = GetReviewTypeDescription(dmRavloFrm->dbRavloData(), revKey);
    showStoredCaption();  // the Window menu's entry follows
    if (!m_followsReviewRow) {
        // Read again (a refresh, another user's save taken by Reload, a
        // reconnect) or written: the caption shows what is stored now.
        m_followsReviewRow = true;
        DataSource* row = dmRavloFrm->dsReview;
        connect(row, &DataSource::dataChanged, this, &TfrmMdiReview::showStoredCaption);
        connect(row, &DataSource::stateChanged, this, &TfrmMdiReview::showStoredCaption);
        connect(row, &DataSource::recordChanged, this, [this](Field* field) {
            if (!field)
                showStoredCaption();
        });
    }

    if (!parts.isEmpty()) {
        tpTabs->getButton(0)->setChecked(true);
        showPart(0);
        setCheckCaption(parts.first());
    }
    restore.dismiss();
    m_building = false;
    ScrollBox1->show();
    QApplication::restoreOverrideCursor();
    // The review's row was read at the start of this opening: it is read
    // again only when the parts had something to save.
    if (SaveAndReopenParts())
        UpdateTabIcons();
    else
        showTabIcons();
    UpdateStatusCaption();
    UpdateActions();
    return !parts.isEmpty();
}

void TfrmMdiReview::abandonOpening() {
    // What the parts filled in as they opened is not the user's typing: it
    // is dropped, and filled in again at the next opening.
    for (const QPointer<TbasePartForm>& part : std::as_const(PartForms))
        if (part)
            for (Dataset* ds : part->PartDataSets())
                if (ds->isEditing())
                    ds->cancel();
    for (Table* t : dmRavloFrm->tables())
        if (t->isEditing())
            t->cancel();
    ReviewClosing = true;
    for (const QPointer<TbasePartForm>& part : std::as_const(PartForms)) delete part.data();
    PartForms.clear();
    CurrentPart = -1;
    CurrentRevKey.clear();
}

void TfrmMdiReview::shareRows() {
    // A row two parts show (the CTFR row: the CTFR part's, Part A's CT
    // number) is held by one dataset, the keeper's.
    for (const QPointer<TbasePartForm>& keeper : std::as_const(PartForms)) {
        if (!keeper)
            continue;
        const QHash<QString, DataSource*> rows = keeper->SharedRows();
        for (auto row = rows.cbegin(); row != rows.cend(); ++row)
            for (const QPointer<TbasePartForm>& part : std::as_const(PartForms))
                if (part && part != keeper)
                    part->UseSharedRow(row.key(), row.value());
    }
}

void TfrmMdiReview::setCheckCaption(const QString& tabCaption) {
    action(QStringLiteral("acListMissingData"))
        ->setText(QStringLiteral("Check %1 Data").arg(tabCaption));
    bbMissing->setText(QStringLiteral("Check %1 Data").arg(tabCaption));
}

void TfrmMdiReview::showPart(int index) {
    ScrollBox1->hide();
    for (int i = 0; i < PartForms.size(); ++i)
        if (PartForms.at(i) && i != index)
            PartForms.at(i)->hide();
    CurrentPart = index;
    if (TbasePartForm* part = CurrentPartForm())
        part->show();
    // A click on a part's button or a page's tab may leave the keyboard on
    // the window's own controls (the check button, the parts' scroll box) or
    // on none: F1 there means the page shown, not the window's own topic.
    THtmlHelp::SetHelpMeans(this, CurrentPartForm());
    ScrollBox1->show();
    // Hiding the parts took the keyboard to the window's own buttons: the
    // part shown opens in its first field.
    if (TbasePartForm* part = CurrentPartForm())
        part->FocusFirstField();
}

void TfrmMdiReview::ShowPartOf(QWidget* control) {
    for (int i = 0; i < PartForms.size(); ++i) {
        TbasePartForm* part = PartForms.at(i);
        if (!part || !control || (part != control && !part->isAncestorOf(control)))
            continue;
        // The part's tab, clicked as a user would: the part shown is saved and
        // checked first.
        if (i != CurrentPart)
            for (int b = 0; b < tpTabs->buttonCount(); ++b)
                if (TThemedButton* tab = tpTabs->getButton(b); tab->property("Tag").toInt() == i) {
                    tab->click();
                    break;
                }
        return;
    }
}

TbasePartForm* TfrmMdiReview::CurrentPartForm() const {
    return CurrentPart >= 0 && CurrentPart < PartForms.size() ? PartForms.at(CurrentPart).data()
                                                              : nullptr;
}

ReviewHooks::ReviewContext TfrmMdiReview::Context() const {
    ReviewHooks::ReviewContext c;
    c.owner = const_cast<TfrmMdiReview*>(this);
    c.revKey = RevKey;
    c.reviewType = typeLetter(reviewValue(QStringLiteral("REVTYPE")));
    const QString sub = typeLetter(reviewValue(QStringLiteral("REVTYPE2")));
    c.subType = sub.isEmpty() ? QStringLiteral("Z") : sub;
    c.includeScr = reviewValue(QStringLiteral("INCLUDE_SCR")) == u"1";
    c.syncEnabled = c.reviewType != u"A";
    return c;
}

// --- Tabs, checks, status -------------------------------------------------------

void TfrmMdiReview::tpTabsChange(TThemedPanel* panel, TThemedButton* oldSelected,
                                 TThemedButton* selected, bool& allowChange) {
    Q_UNUSED(panel);
    // A click on the tab already shown changes nothing (and keeps it selected).
    if (m_building || !selected || (selected == oldSelected && selected->checked())) {
        allowChange = !selected || !selected->checked();
        return;
    }
    FlushActiveControl();
    dmRavloFrm->PostTables();
    dmRavloFrm->dbRavloData().commitRetaining();
    setCheckCaption(selected->caption());
    {
        TdmValidateReviews& validation = dmValidateReviews();
        validation.ShowResults = false;
        auto restore = qScopeGuard([&validation] { validation.ShowResults = true; });
        if (TbasePartForm* part = CurrentPartForm())
            part->SaveAndValidate();
    }
    UpdateTabIcons();
    UpdateStatusCaption();
    showPart(selected->property("Tag").toInt());
    Table* rcmd = dmRavloFrm->tblRcmdData;
    rcmd->setFilterValues({{QStringLiteral("REVKEY"), CurrentRevKey}});
    rcmd->setFiltered(true);
    UpdateActions();
}

void TfrmMdiReview::ValidateCurrentPart(bool showResults) {
    ReviewClosing = false;
    FlushActiveControl();
    dmValidateReviews().ShowResults = showResults;
    if (TbasePartForm* part = CurrentPartForm())
        part->SaveAndValidate();
    UpdateTabIcons();
    UpdateStatusCaption();
}

void TfrmMdiReview::refreshReviewRow() {
    // Pending edits are posted and committed, and the review row is read
    // again; the part windows' datasets stay open on their records.
    TdmValidateReviews::PostPendingEdits(dmRavloFrm->dbRavloData());
    if (dmRavloFrm->tblReview->isActive())
        dmRavloFrm->tblReview->refresh();
}

void TfrmMdiReview::UpdateTabIcons() {
    refreshReviewRow();
    showTabIcons();
}

void TfrmMdiReview::showTabIcons() {
    for (int i = 0; i < tpTabs->buttonCount(); ++i) tpTabs->getButton(i)->setImageIndex(0);
    if (CurrentRevKey.isEmpty() || !dmRavloFrm->tblReview->isActive())
        return;
    for (int i = 0; i < tpTabs->buttonCount(); ++i) {
        TThemedButton* tab = tpTabs->getButton(i);
        const QString column = ReviewPartTable::StatusColumn(tab->caption());
        if (column.isEmpty() || !dmRavloFrm->tblReview->findField(column))
            continue;
        const QString value = reviewValue(column);
        if (value == u"C" || value == u"P")
            tab->setImageIndex(3);
    }
}

void TfrmMdiReview::UpdateStatusCaption() {
    if (ReviewClosing)
        return;
    Table* review = dmRavloFrm->tblReview;
    QVariant sComplete;
    if (review->isActive() && !review->isEmpty()) {
        sComplete = review->value(QStringLiteral("S_COMPLETE"));
        // A review stored as printed or uploaded whose part statuses say
        // otherwise (a part changed since) is shown as its parts are, until
        // the next check stores the overall status.
        const QString stored = sComplete.toString();
        if (stored.startsWith(u'P') || stored.startsWith(u'M')) {
            const ReviewStatus::SectionColumns parts{
                reviewValue(QStringLiteral("S_A")),    reviewValue(QStringLiteral("S_B")),
                reviewValue(QStringLiteral("S_RCMD")), reviewValue(QStringLiteral("S_C")),
                reviewValue(QStringLiteral("S_CTFR")), reviewValue(QStringLiteral("S_EXPL")),
                reviewValue(QStringLiteral("S_SCR"))};
            const ReviewStatus::Overall overall = ReviewStatus::Compute(
                reviewValue(QStringLiteral("REVTYPE")), reviewValue(QStringLiteral("REVTYPE2")),
                parts, stored.startsWith(u'M'));
            if (!overall.sComplete.startsWith(u'P') && !overall.sComplete.startsWith(u'M'))
                sComplete = overall.sComplete;
        }
    }
    const ReviewStatusCaption caption =
        StatusCaptionFor(reviewValue(QStringLiteral("REVTYPE")), sComplete);
    lblAuth->setText(caption.text);
    QPalette pal = lblAuth->palette();
    const QPalette standard = QApplication::palette();
    pal.setColor(QPalette::WindowText, caption.style == ReviewStatusCaption::Uploaded
                                           ? QColor(Qt::blue)
                                           : QColor(Qt::black));
    pal.setColor(QPalette::Window, caption.style == ReviewStatusCaption::Unknown
                                       ? standard.color(QPalette::Button)
                                       : standard.color(QPalette::Window));
    lblAuth->setPalette(pal);
}

QObject* TfrmMdiReview::FindPartControl(const QString& name) {
    for (const QPointer<TbasePartForm>& part : std::as_const(PartForms))
        if (part)
            if (QObject* found = part->FindPartComponent(name))
                return found;
    return nullptr;
}

bool TfrmMdiReview::SaveAndReopenParts() {
    // Every part has just read its tables: saving when nothing is pending
    // would only read them all again.
    FlushActiveControl();
    if (!hasPendingChanges(this))
        return false;
    for (const QPointer<TbasePartForm>& part : std::as_const(PartForms))
        if (part)
            part->SaveData(true);
    return true;
}

QString TfrmMdiReview::CurrentTabCaption() const {
    TThemedButton* selected = tpTabs->selected();
    return selected ? selected->caption() : QString();
}

bool TfrmMdiReview::HasProfileCompanies() {
    const QVariant n = dmRavloFrm->GetFieldValueOrZero(
        QStringLiteral("select count(revkey) as num from profile_companies where revkey = "
                       "cast(:REVKEY as varchar(255))"),
        QStringLiteral("num"), {{QStringLiteral("REVKEY"), RevKey}});
    return n.toLongLong() > 0;
}

// --- Closing and the change of type -----------------------------------------------

void TfrmMdiReview::closeEvent(QCloseEvent* event) {
    // A field left as the window goes tells its refusal after the close.
    const FieldLink::ClosingScope closing;
    // The review's worksheets write their violations first: the parts'
    // save and check below see them.
    if (!closeOwnedWindows()) {
        event->ignore();
        return;
    }
    try {
        if (TbasePartForm* part = CurrentPartForm())
            part->SaveAndValidateQuietly();
        ClosePartForms();
    } catch (const std::exception& e) {
        // With nothing typed a lost connection costs nothing: the review
        // closes, and the loss is told once.
        const bool typed = dmRavloFrm && !PendingEdits(dmRavloFrm->dbRavloData()).isEmpty();
        if (!typed && AnswerConnectionLoss(&e) == LossAnswer::StillLost) {
            ReviewClosing = true;
            for (const QPointer<TbasePartForm>& part : std::as_const(PartForms)) delete part.data();
            PartForms.clear();
            CurrentPart = -1;
            CurrentRevKey.clear();
            if (frmMdiReview == this)
                frmMdiReview = nullptr;
            TbaseMdiChildForm::closeEvent(event);
            return;
        }
        // A part that cannot save keeps the window open with its edits.
        ReviewClosing = false;
        // A field that refused its value as the close wrote it has told the
        // user already: the refusal is said once, and as where it is left.
        const auto* error = dynamic_cast<const RavloError*>(&e);
        const QString text = error ? error->message() : QString::fromUtf8(e.what());
        if (const auto* refusal = dynamic_cast<const FieldRefusal*>(&e))
            FieldLink::showError(this, *refusal);
        else if (dynamic_cast<const LostConnectionError*>(&e) && !ConnectionLost())
            // The loss names the typing kept: told once, however many
            // handlers of this step met it (a field left for the menu that
            // closes the window, say).
            TellConnectionLost(text);
        else if (!FieldLink::justShown(text))
            message(QMessageBox::Critical, text);
        event->ignore();
        return;
    }
    if (frmMdiReview == this)
        frmMdiReview = nullptr;
    TbaseMdiChildForm::closeEvent(event);
}

bool TfrmMdiReview::CloseForProgramEnd() {
    // What was typed into the worksheets, the notes and the lists is written
    // by their own close, as when the review is closed by hand: the windows
    // still open when the program ends go with nobody walking them.
    const bool closed = closeOwnedWindows();
    if (!closed && !ProgramClosing())
        return false;
    ClosePartForms();
    return closed;
}

bool TfrmMdiReview::ClosePartForms() {
    ReviewClosing = true;
    if (dmRavloFrm)
        dmValidateReviews().ShowResults = false;
    if (!PartForms.isEmpty() && !CurrentRevKey.isEmpty() && dmRavloFrm &&
        dmRavloFrm->tblReview->isActive()) {
        FlushActiveControl();
        // Pending edits are written before any part goes, so that a failing
        // post stops the close with nothing freed.
        for (const QPointer<TbasePartForm>& part : std::as_const(PartForms))
            if (part)
                for (Dataset* ds : part->PartDataSets())
                    if (ds->isEditing())
                        ds->post();
        for (QPointer<TbasePartForm>& part : PartForms) {
            if (!part)
                continue;
            part->SaveData(false);
            delete part.data();
        }
    }
    for (const QPointer<TbasePartForm>& part : std::as_const(PartForms)) delete part.data();
    PartForms.clear();
    CurrentPart = -1;
    CurrentRevKey.clear();
    return true;
}

namespace {
// Whether the stored review has a type; a review that cannot be read has none.
bool reviewHasType(const QString& key) {
    try {
        const QString type =
            AppDatabase
                ->value(QStringLiteral("select REVTYPE from REVIEW where REVKEY = :K"),
                        {{QStringLiteral("K"), key}})
                .toString()
                .trimmed();
        return !type.isEmpty() && type != u"Z";
    } catch (const RavloError&) {
        return false;
    }
}
}  // namespace

bool TfrmMdiReview::ChangeReviewType() {
    const ReviewHooks::ReviewContext context = Context();
    const QString key = RevKey;
    WizardCancelled = false;
    ClosePartForms();
    tpTabs->clearButtons();
    ReviewHooks::openReviewTarget(QLatin1String(kChangeOfType), context);
    dmRavloFrm->CloseTables(true);
    // A wizard closed without Cancel and without a type (the program's ending
    // closes every dialog so) leaves the review as untyped as before: opening
    // it again would show the wizard again, without end. It closes instead.
    bool reload = !(WizardCancelled && !TypeChangeRequested);
    if (!reviewHasType(key)) {
        WizardCancelled = true;
        reload = false;
    }
    if (reload)
        LoadReview(key);
    TypeChangeRequested = false;
    return true;
}

// --- Commands -------------------------------------------------------------------

void TfrmMdiReview::editCommand(const char* method) {
    if (QWidget* focus = QApplication::focusWidget(); focus && isTextEdit(focus))
        QMetaObject::invokeMethod(focus, method);
}

void TfrmMdiReview::checkSpelling() {
    QWidget* control = QApplication::focusWidget();
    // The enable test only looks; the edit state starts here.
    if (!control || !isTextEdit(control) || control->property("readOnly").toBool() ||
        !BeginControlEdit(control)) {
        message(QMessageBox::Information,
                QStringLiteral("Cannot spell check the current control."));
        return;
    }
    SpellCheckServices().CheckSpelling(control);
}

void TfrmMdiReview::spellCheckReview() {
    for (Table* t : {dmRavloFrm->tblReview, dmRavloFrm->tblMemo})
        if (t->isEditing())
            t->post();
    dmRavloFrm->dbRavloData().commitRetaining();
    ReviewHooks::openReviewTarget(QLatin1String(kSpellCheckReview), Context());
    dmRavloFrm->tblReview->close();
    dmRavloFrm->tblReview->open();
    if (PartForms.size() >= 4 && PartForms.at(3))
        PartForms.at(3)->SaveAndValidateQuietly();
}

void TfrmMdiReview::openSectionNote() {
    const QString source = GetSpellCheckFilter(dmRavloFrm->dbRavloData(), CurrentTabCaption());
    const QString name = QStringLiteral("Note ") + source;
    if (showOwnedWindow(name))
        return;
    openOwned(name, [this, &source] {
        auto* note = new TMainForm(nullptr, true, true);
        note->OpenNote(RevKey, source, QString());
    });
}

void TfrmMdiReview::checkAllData() {
    TdmValidateReviews& validation = dmValidateReviews();
    validation.ShowResults = true;
    validation.Validate(RevKey, true, rsAll);
    // The check stores every part's status: the tab pictures and the review's
    // status caption show what it found, not what the last part check left.
    UpdateTabIcons();
    UpdateStatusCaption();
    raise();
    activateWindow();
}

void TfrmMdiReview::openTarget(const char* className, bool disableAuditStatusReport) {
    const QString name = QLatin1String(className);
    if (showOwnedWindow(name))
        return;
    if (disableAuditStatusReport && frmRavlo)
        frmRavlo->EnableAuditStatusReport(false);
    // A list window of the review (its drivers, notes, profile drivers,
    // violations) is the review's: it closes with the review window.
    openOwned(name, [this, &name] { ReviewHooks::openReviewTarget(name, Context()); });
}

bool TfrmMdiReview::showOwnedWindow(const QString& name) {
    for (const OwnedWindow& owned : std::as_const(OwnedWindows)) {
        QWidget* w = owned.window;
        if (owned.name != name || !w)
            continue;
        auto* mdi = qobject_cast<TbaseMdiChildForm*>(w);
        if (QMdiSubWindow* sub = mdi ? mdi->subWindow() : nullptr; sub && sub->mdiArea()) {
            sub->show();
            sub->mdiArea()->setActiveSubWindow(sub);
            sub->raise();
        } else {
            w->show();
            w->raise();
            w->activateWindow();
        }
        return true;
    }
    return false;
}

void TfrmMdiReview::openOwned(const QString& name, const std::function<void()>& open) {
    QMdiArea* area = mdiArea();
    const QList<QMdiSubWindow*> before = area ? area->subWindowList() : QList<QMdiSubWindow*>();
    open();
    if (area)
        for (QMdiSubWindow* s : area->subWindowList())
            if (!before.contains(s) && s->widget() && s->widget() != this)
                OwnedWindows.append({name, s->widget()});
}

bool TfrmMdiReview::closeOwnedWindows() {
    // Each window closes as when closed by hand; one that stays (its save
    // failed and it said why) keeps the review open with it.
    const QList<OwnedWindow> owned = std::exchange(OwnedWindows, {});
    QStringList stayed;
    for (const OwnedWindow& o : owned) {
        if (!o.window)
            continue;
        if (o.window->close())
            continue;
        OwnedWindows.append(o);
        stayed << o.window->windowTitle();
    }
    if (stayed.isEmpty())
        return true;
    message(QMessageBox::Warning,
            QStringLiteral("The review stays open: the window \"%1\" did not close.")
                .arg(stayed.join(QStringLiteral("\", \""))));
    return false;
}

void TfrmMdiReview::worksheetPicklist() {
    if (!HasProfileCompanies()) {
        message(
            QMessageBox::Information,
            QStringLiteral("The review was not started with a Company Profile from ZOLTA imported "
                           "through RAVLO 6.2 or higher."));
        return;
    }
    openTarget(kWorksheetPicklist, true);
}

void TfrmMdiReview::violationsDiscovered() {
    // Pressed again, it brings the open table to the front.
    openTarget(kViolationsDiscovered, true);
}

void TfrmMdiReview::openWorksheet(const QString& className) {
    if (showOwnedWindow(className))
        return;
    if (frmRavlo)
        frmRavlo->EnableAuditStatusReport(false);
    ReviewHooks::ReviewContext context = Context();
    const QVariant type = dmRavloFrm->GetFieldValue(
        QStringLiteral("select RevType from review where revkey = cast(:REVKEY as varchar(255))"),
        QStringLiteral("RevType"), {{QStringLiteral("REVKEY"), RevKey}});
    // An audit's worksheets write no violations when they close.
    context.syncEnabled = typeLetter(type.toString()) != u"A";
    // The review's worksheet: it closes with the review, synchronising as
    // when closed by hand.
    openOwned(className,
              [&className, &context] { ReviewHooks::openReviewTarget(className, context); });
}

void TfrmMdiReview::runReports() {
    ValidateCurrentPart(false);
    const QList<QVariantList> rows = dmRavloFrm->dbRavloData().rows(
        QStringLiteral("select RevType, RevType2, Include_SCR from review where revkey = "
                       "cast(:REVKEY as varchar(255))"),
        {{QStringLiteral("REVKEY"), RevKey}});
    ReviewHooks::ReviewContext context = Context();
    if (!rows.isEmpty()) {
        const QVariantList& r = rows.first();
        context.reviewType = typeLetter(r.value(0).toString());
        const QString sub = typeLetter(r.value(1).toString());
        context.subType = sub.isEmpty() ? QStringLiteral("Z") : sub;
        context.includeScr = r.value(2).toString() == u"1";
    }
    ReviewHooks::openReviewTarget(QLatin1String(kReportSelector), context);
    UpdateTabIcons();
    UpdateStatusCaption();
    dmRavloFrm->dbRavloData().commitRetaining();
}
