/*
 * Runs a four-page dialog that makes a new review or changes the type of a stored one. The last
 * page edits one row in qyReview: a typed row, the row an import stored or, in change mode, a
 * scratch row that is not posted. acNextExecute moves through the pages and ends in
 * finishNewReview, which stores the row and asks for the review to be opened, or in finishChange,
 * which fills the caller's record and calls ApplyReviewTypeChange. A Prepare method must run
 * before the dialog is shown; closeEvent drops a row still in edit.
 */
#include "review/wizard/TwizStartNewReview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "app/prefs/SettingDefaults.h"
#include "app/rules/ReviewKeys.h"
#include "app/rules/ReviewRules.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/RavloStartup.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbLookupComboBox.h"
#include "review/window/TfrmMdiReview.h"

namespace {

// The entry-date refusal names the program new entrants are audited with now
// and how to reach support: settings, shipped with their defaults.
QString generalSetting(const char* key) {
    // A new IniFile is made at each call and nothing is cached here.
    return ReadSetting(IniFile(ProgramFolder::file(QStringLiteral("Ravlo.ini"))),
                       QStringLiteral("General"), QLatin1String(key));
}

// These names are the keys under which ReviewHooks is asked for the import dialogs. prepareImport
// also compares against the profile name to choose the steps that apply to that dialog alone.
constexpr char kProfileClass[] = "TdlgXmlProfileImport";
constexpr char kBrimholtClass[] = "TdlgImportBrimholt";

QString trimmed(const QVariant& v) {
    return v.toString().trimmed();
}

// A white title panel with its heading and lines.
QFrame* titlePanel(QWidget* page, const QString& title, QLabel** titleLabel = nullptr) {
    // The panel is named after its page, as in "tabFinishTitle", so the page needs its object name
    // before this is called. The white palette colour shows only because autoFillBackground is on.
    auto* panel = new QFrame(page);
    panel->setObjectName(page->objectName() + QStringLiteral("Title"));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(panel);
    auto* label = new QLabel(title, panel);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setWordWrap(true);
    layout->addWidget(label);
    if (titleLabel)
        *titleLabel = label;
    return panel;
}

QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setIndent(20);
    return label;
}

}  // namespace

// Returns the first refusal in a fixed order, or nothing when the values may be stored. The focus
// text is the object name of the control to correct, which refuse() looks up, so renaming a
// control in buildPages means changing it here too.
std::optional<FinishRefusal> CheckNewReviewFinish(const NewReviewValues& v) {
    // A value that is present but does not convert to a valid date counts as no date.
    const bool hasDate = !v.entryDate.isNull() && v.entryDate.toDateTime().isValid();
    if (v.subTypeDescription == u"New Entrant" && !hasDate)
        return FinishRefusal{QStringLiteral("You must enter a New Entrant Entry Date."),
                             QStringLiteral("dpNewEntryDateCheck")};
    // Checked whatever the sub-type once a date was entered.
    if (hasDate && v.entryDate.toDateTime().date() > kLastEntryDate)
        return FinishRefusal{
            QStringLiteral("New Entrant Entry Date is greater than 2/16/09 - Audit must be "
                           "completed using the ") +
                generalSetting("MobileAuditApplication") +
                QStringLiteral(" instead of RAVLO.  Please contact technical support for "
                               "assistance ") +
                generalSetting("SupportPhone") + QStringLiteral(" or ") +
                generalSetting("SupportEmail"),
            QStringLiteral("dpNewEntryDateCheck")};
    if (v.name.isEmpty())
        return FinishRefusal{QStringLiteral("Company's Legal Name is required."),
                             QStringLiteral("edName")};
    // "Z" marks a review whose type has not been chosen, so it is refused like an empty type.
    if (v.revType.isEmpty() || v.revType == u"Z")
        return FinishRefusal{QStringLiteral("A Review type is required."),
                             QStringLiteral("cbTypes")};
    // A sub-type is demanded only when the chosen type has some to offer; otherwise the user would
    // be stuck on an empty list.
    if (v.subTypesListed && v.revType2.isEmpty())
        return FinishRefusal{QStringLiteral("A Review sub-type is required."),
                             QStringLiteral("cbSubTypes")};
    // For example, N with sub-type "3" and no code is refused, while N with "1" passes without
    // one.
    if (v.revType == u"N" && v.revType2 == u"3" && v.revType3.isEmpty())
        return FinishRefusal{QStringLiteral("Special Study is required."),
                             QStringLiteral("edSpecStud")};
    return std::nullopt;
}

// One hook serves all wizards, since it is a static local returned by reference for callers to
// set. While it is empty, message() shows a real box.
std::function<bool(QMessageBox::Icon, const QString&)>& TwizStartNewReview::MessageHook() {
    static std::function<bool(QMessageBox::Icon, const QString&)> hook;
    return hook;
}

// True means Yes was pressed. Boxes with only an OK button therefore return false, and their
// callers ignore the result. A hook replaces the box entirely, including its answer.
bool TwizStartNewReview::message(QMessageBox::Icon icon, const QString& text) {
    if (MessageHook())
        return MessageHook()(icon, text);
    const QString title = icon == QMessageBox::Critical   ? QStringLiteral("Error")
                          : icon == QMessageBox::Warning  ? QStringLiteral("Warning")
                          : icon == QMessageBox::Question ? QStringLiteral("Confirm")
                                                          : QStringLiteral("Information");
    const auto buttons = icon == QMessageBox::Question
                             ? QMessageBox::Yes | QMessageBox::No
                             : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox box(icon, title, DisplayText(text), buttons, this);
    return box.exec() == QMessageBox::Yes;
}

// Creates the queries and data sources first and the pages last, because buildPages binds its
// controls to them. The queries are not opened here; that is left to the Prepare methods and the
// page changes.
TwizStartNewReview::TwizStartNewReview(QWidget* owner) : TbaseForm(owner, Qt::Dialog) {
    setObjectName(QStringLiteral("wizStartNewReview"));
    setWindowTitle(QStringLiteral("Start New Review/Audit"));
    setProperty("HelpContext", 14);
    QApplication::setOverrideCursor(Qt::WaitCursor);  // until shown
    m_waitCursor = true;
    if (frmRavlo)
        UserCode = frmRavlo->UserCode;

    Database& db = dmRavloFrm->dbRavloData();
    // "Z" stands for a type not yet chosen, so it is kept out of the list the user picks from.
    qyTypes = new Query(db,
                        QStringLiteral("select KEYREVIEWTYPE, TYPEDESCRIPTION, CB_ORDER from "
                                       "REVIEW_TYPES where KEYREVIEWTYPE <> 'Z' order by CB_ORDER"),
                        this);
    qyTypes->setObjectName(QStringLiteral("qyTypes"));
    // The list depends on the chosen type through its parameter, so it has to be closed and opened
    // again whenever the type changes, as cbTypesChange does.
    qySubTypes = new Query(
        db,
        QStringLiteral("select KEYAUDITTYPE, TYPEDESCRIPTION from AUDIT_TYPES where "
                       "KEYREVIEWTYPE = :KEYREVIEWTYPE order by KEYREVIEWTYPE, TYPEDESCRIPTION"),
        this);
    qySubTypes->setObjectName(QStringLiteral("qySubTypes"));
    qyReview =
        new Query(db,
                  QStringLiteral("select REVKEY, REVTYPE, REVTYPE2, NAME_, REVTYPE3, "
                                 "INCLUDE_SCR, ENTRYDATE from REVIEW where REVKEY = :REVKEY"),
                  this);
    qyReview->setObjectName(QStringLiteral("qyReview"));
    qyReview->setInsertSql(QStringLiteral(
        "insert into REVIEW (REVKEY, REVTYPE, REVTYPE2, NAME_, REVTYPE3, INCLUDE_SCR, ENTRYDATE) "
        "values (:REVKEY, :REVTYPE, :REVTYPE2, :NAME_, :REVTYPE3, :INCLUDE_SCR, :ENTRYDATE)"));
    // The statement writes REVKEY as well, so it finds the row by OLD_REVKEY and not by the value
    // being written.
    qyReview->setModifySql(QStringLiteral(
        "update REVIEW set REVKEY = :REVKEY, REVTYPE = :REVTYPE, REVTYPE2 = :REVTYPE2, "
        "NAME_ = :NAME_, REVTYPE3 = :REVTYPE3, INCLUDE_SCR = :INCLUDE_SCR, "
        "ENTRYDATE = :ENTRYDATE where REVKEY = :OLD_REVKEY"));
    dsTypes = new DataSource(qyTypes, this);
    dsSubTypes = new DataSource(qySubTypes, this);
    dsReview = new DataSource(qyReview, this);

    buildPages();
}

TwizStartNewReview::~TwizStartNewReview() {
    // Covers a wizard destroyed before it was ever shown, which would otherwise leave the whole
    // application with the wait cursor.
    restoreCursor();
}

// Qt stacks override cursors, so one set must be matched by exactly one restore. The flag ensures
// that, although both the destructor and every show event call this.
void TwizStartNewReview::restoreCursor() {
    if (!m_waitCursor)
        return;
    m_waitCursor = false;
    QApplication::restoreOverrideCursor();
}

// Builds all four pages and the button row once. Later code tells the pages apart by their widget
// pointers and finds several controls by object name.
void TwizStartNewReview::buildPages() {
    auto* root = new QVBoxLayout(this);
    pcWizard = new QStackedWidget(this);
    pcWizard->setObjectName(QStringLiteral("pcWizard"));
    root->addWidget(pcWizard, 1);

    auto page = [this](const char* name) {
        auto* w = new QWidget(pcWizard);
        w->setObjectName(QLatin1String(name));
        pcWizard->addWidget(w);
        return w;
    };
    tabSelectType = page("tabSelectType");
    tabProfiles = page("tabProfiles");
    tabBrimholt = page("tabBrimholt");
    tabFinish = page("tabFinish");

    // Page 0: the source of the carrier data.
    {
        auto* l = new QVBoxLayout(tabSelectType);
        l->addWidget(titlePanel(tabSelectType, QStringLiteral("Select Source for Review/Audit")));
        const QString noPicklist =
            QStringLiteral("Note:  Worksheet Picklist functionality is not available");
        // The button is passed as a reference to the member pointer, so one call both creates the
        // control and fills the member that acNextExecute tests later.
        auto option = [&](QRadioButton*& rb, const char* name, const QString& caption,
                          const QString& explanation, bool picklistNote) {
            rb = new QRadioButton(caption, tabSelectType);
            rb->setObjectName(QLatin1String(name));
            l->addWidget(rb);
            l->addWidget(note(explanation, tabSelectType));
            if (picklistNote)
                l->addWidget(note(noPicklist, tabSelectType));
        };
        option(rbCompanyProfile, "rbCompanyProfile", QStringLiteral("Company Profile"),
               QStringLiteral("Start a review from a Company Profile (in XML format) you have on "
                              "your computer."),
               false);
        option(rbBrimholt, "rbBrimholt", QStringLiteral("BRIMHOLT"),
               QStringLiteral("Start a review based on a BRIMHOLT subject file."), true);
        option(rbFromScratch, "rbFromScratch", QStringLiteral("From Scratch"),
               QStringLiteral("Start a review by entering all the required information from "
                              "scratch."),
               true);
        rbCompanyProfile->setChecked(true);
        l->addStretch(1);
    }
    // Pages 1 and 2: the embedded imports, or why there is none.
    auto importPage = [](QWidget* p, const QString& title, QLabel*& missing, const char* name,
                         const QString& text) {
        // prepareImport relies on this arrangement: the title at index 0, the note at index 1 and
        // the stretch last.
        auto* l = new QVBoxLayout(p);
        l->addWidget(titlePanel(p, title));
        missing = new QLabel(text, p);
        missing->setObjectName(QLatin1String(name));
        missing->setWordWrap(true);
        l->addWidget(missing);
        l->addStretch(1);
    };
    importPage(tabProfiles, QStringLiteral("Select Company Profile"), lblProfileUnavailable,
               "lblProfileUnavailable",
               QStringLiteral("The Company Profile import is not available in this version. "
                              "Go Back and start the review From Scratch."));
    importPage(tabBrimholt, QStringLiteral("Select Brimholt Profile"), lblBrimholtUnavailable,
               "lblBrimholtUnavailable",
               QStringLiteral("The BRIMHOLT import is not available in this version. "
                              "Go Back and start the review From Scratch."));

    // Page 3: the type of the review.
    {
        auto* l = new QVBoxLayout(tabFinish);
        QFrame* title =
            titlePanel(tabFinish, QStringLiteral("Set Review/Audit Type"), &lblFinishTitle);
        lblFinishTitle->setObjectName(QStringLiteral("lblFinishTitle"));
        // Created without a parent: adding it to the title panel's layout below gives it one, and
        // with it an owner.
        lblFinishLine2 =
            new QLabel(QStringLiteral("The last step is to set the type of review or audit."));
        lblFinishLine2->setWordWrap(true);
        title->layout()->addWidget(lblFinishLine2);
        l->addWidget(title);
        auto* form = new QGridLayout;
        int row = 0;
        // Adds one captioned line to the grid and advances the shared row counter, so the order of
        // the calls is the order on the page. The optional last argument hands back the label
        // where it must be hidden or shown with its control.
        auto labelled = [&](QWidget* control, const QString& caption, QLabel** labelOut = nullptr) {
            auto* label = new QLabel(caption, tabFinish);
            label->setBuddy(control);
            form->addWidget(label, row, 0);
            form->addWidget(control, row, 1);
            ++row;
            if (labelOut)
                *labelOut = label;
        };
        cbTypes = new DbLookupComboBox(tabFinish);
        cbTypes->setObjectName(QStringLiteral("cbTypes"));
        // The list comes from the types query, while the chosen key is written to REVTYPE of the
        // row in qyReview. The sub-type box below is split between two sources in the same way.
        cbTypes->setListSource(dsTypes, QStringLiteral("KEYREVIEWTYPE"),
                               QStringLiteral("TYPEDESCRIPTION"));
        cbTypes->setDataSource(dsReview);
        cbTypes->setDataField(QStringLiteral("REVTYPE"));
        // An imported review holds "Z" until its type is chosen here.
        cbTypes->setBlankValue(QStringLiteral("Z"));
        labelled(cbTypes, QStringLiteral("Select a review or audit type"));
        cbSubTypes = new DbLookupComboBox(tabFinish);
        cbSubTypes->setObjectName(QStringLiteral("cbSubTypes"));
        cbSubTypes->setListSource(dsSubTypes, QStringLiteral("KEYAUDITTYPE"),
                                  QStringLiteral("TYPEDESCRIPTION"));
        cbSubTypes->setDataSource(dsReview);
        cbSubTypes->setDataField(QStringLiteral("REVTYPE2"));
        // Stays disabled until cbTypesChange finds sub-types for the chosen type.
        cbSubTypes->setEnabled(false);
        labelled(cbSubTypes, QStringLiteral("Select Sub-type"));
        edName = new DbEdit(tabFinish);
        edName->setObjectName(QStringLiteral("edName"));
        edName->setDataSource(dsReview);
        edName->setDataField(QStringLiteral("NAME_"));
        labelled(edName, QStringLiteral("Company Name"), &lblName);
        edSpecStud = new DbEdit(tabFinish);
        edSpecStud->setObjectName(QStringLiteral("edSpecStud"));
        edSpecStud->setDataSource(dsReview);
        edSpecStud->setDataField(QStringLiteral("REVTYPE3"));
        labelled(edSpecStud, QStringLiteral("Special Study Code:"), &lblSpecStud);
        lblSpecStud->setObjectName(QStringLiteral("lblSpecStud"));
        for (DbEdit* upper : {edName, edSpecStud}) upper->setUpperCase(true);
        cbIncludeSCR = new DbCheckBox(tabFinish);
        cbIncludeSCR->setObjectName(QStringLiteral("cbIncludeSCR"));
        cbIncludeSCR->setCheckedValues(QStringLiteral("1"));
        cbIncludeSCR->setUncheckedValues(QStringLiteral("0"));
        cbIncludeSCR->setDataSource(dsReview);
        cbIncludeSCR->setDataField(QStringLiteral("INCLUDE_SCR"));
        labelled(cbIncludeSCR, QStringLiteral("Include SCR:"));
        dpNewEntryDateCheck = new DbDateEdit(tabFinish);
        dpNewEntryDateCheck->setObjectName(QStringLiteral("dpNewEntryDateCheck"));
        dpNewEntryDateCheck->setDataSource(dsReview);
        dpNewEntryDateCheck->setDataField(QStringLiteral("ENTRYDATE"));
        labelled(dpNewEntryDateCheck, QStringLiteral("New Entrant Entry Date:"), &lbNewEntrantDate);
        lbNewEntrantDate->setObjectName(QStringLiteral("lbNewEntrantDate"));
        l->addLayout(form);
        l->addStretch(1);
        lblFinishBottom = new QLabel(
            QStringLiteral("When you click the Finish button your new Audit or Review will be "
                           "opened."),
            tabFinish);
        lblFinishBottom->setWordWrap(true);
        l->addWidget(lblFinishBottom);
        // These fields belong to particular sub-types, so they start hidden and cbSubTypesCloseUp
        // shows them with their labels.
        for (QWidget* w :
             {static_cast<QWidget*>(lblSpecStud), static_cast<QWidget*>(edSpecStud),
              static_cast<QWidget*>(lbNewEntrantDate), static_cast<QWidget*>(dpNewEntryDateCheck)})
            w->hide();
        connect(cbTypes, &DbLookupComboBox::valueChanged, this, [this] { cbTypesChange(); });
        // Qt emits activated when the user picks an entry, not when code changes the selection, so
        // setting REVTYPE2 from code does not run this handler.
        connect(cbSubTypes, &QComboBox::activated, this, [this] { cbSubTypesCloseUp(); });
        setTabOrder(cbTypes, cbSubTypes);
        setTabOrder(cbSubTypes, edName);
        setTabOrder(edName, edSpecStud);
        setTabOrder(edSpecStud, cbIncludeSCR);
        setTabOrder(cbIncludeSCR, dpNewEntryDateCheck);
    }

    // Buttons.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Creates an action and its button together. The handlers later enable, disable and rename the
    // action rather than the button, and BindButton links the two.
    auto button = [&](QPushButton*& b, const char* bName, QAction*& a, const char* aName,
                      const QString& caption, const QKeySequence& key, auto handler) {
        a = new QAction(caption, this);
        a->setObjectName(QLatin1String(aName));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only once its action belongs to a widget, so the action is added to the
        // dialog itself.
        addAction(a);
        connect(a, &QAction::triggered, this, handler);
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(bName));
        BindButton(b, a);
        buttons->addWidget(b);
    };
    button(btnBack, "btnBack", acBack, "acBack", QStringLiteral("< &Back"),
           QKeySequence(QStringLiteral("Alt+B")), [this] { acBackExecute(); });
    button(btnNext, "btnNext", acNext, "acNext", QStringLiteral("&Next >"),
           QKeySequence(QStringLiteral("Alt+N")), [this] { acNextExecute(); });
    button(btnCancel, "btnCancel", acCancel, "acCancel", QStringLiteral("Cancel"),
           QKeySequence(Qt::Key_Escape), [this] { acCancelExecute(); });
    // Enter presses Next from the start.
    btnNext->setDefault(true);
    // The first page has nothing to go back to.
    acBack->setEnabled(false);
    root->addLayout(buttons);
    resize(540, 420);
}

void TwizStartNewReview::showEvent(QShowEvent* event) {
    TbaseForm::showEvent(event);
    // The wait cursor set in the constructor ends here, once the base class has handled the show
    // event.
    restoreCursor();
}

// --- Preparing ---------------------------------------------------------------------

std::unique_ptr<ReviewHooks::EmbeddedImport> TwizStartNewReview::prepareImport(
    const char* className, QWidget* page, QLabel* missing) {
    // The returned object stays with the wizard, while its widget is moved into the page. When no
    // dialog comes back, the result is null, the page keeps its explanatory note, and
    // nextFromImport has to handle the null.
    std::unique_ptr<ReviewHooks::EmbeddedImport> import(
        ReviewHooks::createImportDialog(QLatin1String(className), this));
    if (!import)
        return import;
    missing->hide();
    QWidget* dialog = import->widget();
    // Changing the parent hides a widget in Qt, and the plain widget flag turns the dialog from a
    // window into part of the page. That is why show() is called again below.
    dialog->setParent(page);
    dialog->setWindowFlags(Qt::Widget);
    // A page of the wizard: F1 there means the wizard's topic.
    dialog->setProperty("HelpContext", 14);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    // The page goes from title, note, stretch to title, dialog, hidden note, stretch. The stretch
    // is then at index 3, which is why it is addressed as count() - 1 and not by a fixed number.
    layout->insertWidget(1, dialog, 1);
    // The dialog's list takes the page's free room; the stretch below only
    // kept the note of a missing import at the top.
    layout->setStretch(layout->count() - 1, 0);
    dialog->show();
    import->executeEmbedded();
    // The wizard's own buttons serve the page.
    for (const char* name : {"btnOk", "btnCancel", "sbAll"})
        if (auto* w = dialog->findChild<QWidget*>(QLatin1String(name)))
            w->hide();
    for (const char* name : {"GroupingPanel", "ButtonPanel"}) {
        // The grouping panel is enlarged in both imports, the button panel only in the profile
        // import.
        if (qstrcmp(name, "ButtonPanel") == 0 && qstrcmp(className, kProfileClass) != 0)
            continue;
        if (auto* w = dialog->findChild<QWidget*>(QLatin1String(name)))
            w->setMinimumHeight(w->height() + 40);
    }
    if (auto* grid = dialog->findChild<DbGrid*>(QStringLiteral("SelectionGrid"))) {
        // The grid's columns are edited in a local copy, so they change only through setColumns,
        // which is skipped when there was no SELECTED column to remove.
        QList<DbGridColumn> columns = grid->columns();
        if (columns.removeIf([](const DbGridColumn& c) {
                return c.fieldName.compare(u"SELECTED", Qt::CaseInsensitive) == 0;
            }) > 0)
            grid->setColumns(columns);
    }
    if (qstrcmp(className, kProfileClass) == 0)
        if (auto* selectAll = dialog->findChild<QAction*>(QStringLiteral("acSelectAll"))) {
            // Unchecked before it is disabled, because the user can no longer switch it off
            // afterwards.
            selectAll->setChecked(false);
            selectAll->setEnabled(false);
        }
    return import;
}

// Both imports are prepared up front, whichever source is chosen later, and in change mode as
// well. Either pointer may be null afterwards.
void TwizStartNewReview::prepareImports() {
    m_profile = prepareImport(kProfileClass, tabProfiles, lblProfileUnavailable);
    m_brimholt = prepareImport(kBrimholtClass, tabBrimholt, lblBrimholtUnavailable);
}

// Closing first makes each query read its rows afresh. The sub-type query is opened with an empty
// type so that it is active before a type is chosen.
void TwizStartNewReview::openLookups() {
    qyTypes->close();
    qyTypes->open();
    qySubTypes->close();
    qySubTypes->setParam(QStringLiteral("KEYREVIEWTYPE"), QString());
    qySubTypes->open();
}

// Must run once before the dialog is shown. qyReview stays closed here: its row is made or read
// only when the user leaves a source page.
void TwizStartNewReview::PrepareNewReview() {
    pcWizard->setCurrentWidget(tabSelectType);
    prepareImports();
    openLookups();
    m_changeMode = false;
}

void TwizStartNewReview::RunNewReview() {
    PrepareNewReview();
    // The wizard must not be used by the caller after this, since it frees itself when closed.
    ShowModal();
}

// Sets the dialog up with the finish page as its only page. Info is kept by pointer and written to
// when the user finishes, so the caller's record has to live until the dialog has closed.
void TwizStartNewReview::PrepareChangeReviewType(TRevTypeChangeInfo& Info) {
    m_info = &Info;
    setWindowTitle(QStringLiteral("Change Review Type"));
    acNext->setText(QStringLiteral("Finish"));
    acBack->setEnabled(false);
    edName->hide();
    lblName->hide();
    lblFinishTitle->setText(QStringLiteral("Company: ") + Info.CarrierName +
                            QStringLiteral(".\r\nCurrent review type: ") +
                            GetReviewTypeDescription(dmRavloFrm->dbRavloData(), Info.RevKey) +
                            QStringLiteral("."));
    lblFinishLine2->setText(QStringLiteral("Choose a new review type from the drop-down list."));
    lblFinishBottom->setText(
        QStringLiteral("When you click the Finished button Review Type will be changed."));
    pcWizard->setCurrentWidget(tabFinish);
    prepareImports();
    // A row that is never posted: the choices start empty.
    qyReview->close();
    // A null key matches no row in SQL, so the query opens empty and append() supplies the single
    // blank row that the controls edit.
    qyReview->setParam(QStringLiteral("REVKEY"), QVariant());
    qyReview->open();
    qyReview->append();
    // This has to precede tabFinishEnter, which may list the sub-types of type A; the other way
    // round, the empty parameter would wipe that list again.
    openLookups();
    m_changeMode = true;
    Info.Flag = false;
    tabFinishEnter();
}

void TwizStartNewReview::RunChangeReviewType(TRevTypeChangeInfo& Info) {
    PrepareChangeReviewType(Info);
    ShowModal();
}

// --- The finish page ---------------------------------------------------------------

void TwizStartNewReview::openReviewRow(const QString& revKey) {
    // Leaves the dataset without a row when the key is not stored yet, as with a key just made for
    // a typed review, and on the stored row after an import.
    qyReview->close();
    qyReview->setParam(QStringLiteral("REVKEY"), revKey);
    qyReview->open();
}

// qyReview must already hold a row, because tabFinishEnter may put a value into it.
void TwizStartNewReview::showFinishPage() {
    acNext->setText(QStringLiteral("Finish"));
    pcWizard->setCurrentWidget(tabFinish);
    tabFinishEnter();
}

// Does nothing for most user codes. For a code such as "XX12" it writes type A into the row, locks
// the type box and refreshes the sub-types, so it needs qyReview open on a row.
void TwizStartNewReview::tabFinishEnter() {
    if (!UserCode.startsWith(QStringLiteral("XX")))
        return;
    // These investigators do safety audits only.
    if (!qyReview->isEditing())
        qyReview->edit();
    qyReview->setValue(QStringLiteral("REVTYPE"), QStringLiteral("A"));
    cbTypes->setEnabled(false);
    // Called directly so that the sub-types of A are listed whether or not the box reports a value
    // set through the dataset.
    cbTypesChange();
}

// Follows a new type: stores it in the row, lists its sub-types and enables the second box only if
// there are some.
void TwizStartNewReview::cbTypesChange() {
    // The control may still hold the new value, so it is pushed into the record before REVTYPE is
    // read.
    if (qyReview->isActive())
        qyReview->updateRecord();
    // Without an open row the type is empty, and the sub-type query is then opened for an empty
    // key rather than skipped.
    const QString type = qyReview->isActive() && !qyReview->isEmpty()
                             ? trimmed(qyReview->value("REVTYPE"))
                             : QString();
    qySubTypes->close();
    qySubTypes->setParam(QStringLiteral("KEYREVIEWTYPE"), type);
    qySubTypes->open();
    cbSubTypes->setEnabled(!qySubTypes->isEmpty());
}

// Translates the stored sub-type key into its description, which is what the finish page bases its
// decisions on. The result is empty when no row is open, no sub-type is chosen or the key is not
// listed under the current type.
QString TwizStartNewReview::chosenSubTypeDescription() const {
    if (!qyReview->isActive() || qyReview->isEmpty() || !qySubTypes->isActive())
        return {};
    const QString key = trimmed(qyReview->value(QStringLiteral("REVTYPE2")));
    if (key.isEmpty())
        return {};
    const QVariantList found = qySubTypes->lookup(QStringLiteral("KEYAUDITTYPE"), {key},
                                                  QStringLiteral("TYPEDESCRIPTION"));
    return found.isEmpty() ? QString() : trimmed(found.first());
}

// Adapts the page to the chosen sub-type: a special-study code, a fixed Include SCR or an entry
// date. The comparison is with the descriptions from AUDIT_TYPES, so rewording one there would
// silently stop the matching field from appearing.
void TwizStartNewReview::cbSubTypesCloseUp() {
    // Without this the lookup below could still see the previous sub-type.
    qyReview->updateRecord();
    const QString description = chosenSubTypeDescription();
    const bool special = description == u"Special Study";
    lblSpecStud->setVisible(special);
    edSpecStud->setVisible(special);
    if (description == u"Security Contact") {
        if (!qyReview->isEditing())
            qyReview->edit();
        // Security Contact forces Include SCR on and locks it. Another choice unlocks the box but
        // leaves the "1" in place, so the user has to clear it.
        qyReview->setValue(QStringLiteral("INCLUDE_SCR"), QStringLiteral("1"));
        cbIncludeSCR->setEnabled(false);
    } else {
        cbIncludeSCR->setEnabled(true);
    }
    const bool newEntrant = description == u"New Entrant";
    dpNewEntryDateCheck->setVisible(newEntrant);
    lbNewEntrantDate->setVisible(newEntrant);
}

// --- Buttons -----------------------------------------------------------------------

void TwizStartNewReview::acNextExecute() {
    // Change mode has just the finish page, so the same button completes the change at once.
    if (m_changeMode) {
        finishChange();
        return;
    }
    QWidget* page = pcWizard->currentWidget();
    if (page == tabSelectType) {
        acBack->setEnabled(true);
        if (rbCompanyProfile->isChecked()) {
            pcWizard->setCurrentWidget(tabProfiles);
        } else if (rbBrimholt->isChecked()) {
            pcWizard->setCurrentWidget(tabBrimholt);
        } else {
            // Keys carry the investigator's number: refuse a code without one
            // before anything is made, naming the setting that gives it.
            const QString problem =
                InvestigatorCodeProblem(UserCode, ProgramFolder::file(QStringLiteral("Ravlo.ini")));
            if (!problem.isEmpty()) {
                // Undoes the enabling above, since the user stays on the first page.
                acBack->setEnabled(false);
                message(QMessageBox::Warning, problem);
                return;
            }
            const QString key = MakeReviewKeyForUser(dmRavloFrm->dbRavloData(), UserCode);
            // The key is new, so the query is normally empty and only serves as an open dataset to
            // append to. The row stays in insert state, which is how finishNewReview recognizes a
            // typed review.
            openReviewRow(key);
            qyReview->append();
            qyReview->setValue(QStringLiteral("REVKEY"), key);
            showFinishPage();
        }
    } else if (page == tabProfiles) {
        nextFromImport(m_profile.get());
    } else if (page == tabBrimholt) {
        nextFromImport(m_brimholt.get());
    } else if (page == tabFinish) {
        finishNewReview();
    }
}

// Runs the embedded import and moves on only if it produced a review. Every other outcome leaves
// the user on the page with Back enabled.
void TwizStartNewReview::nextFromImport(ReviewHooks::EmbeddedImport* import) {
    if (!import) {
        // Both import pages share this method, so the page on view decides which note is repeated.
        message(QMessageBox::Information, pcWizard->currentWidget() == tabProfiles
                                              ? lblProfileUnavailable->text()
                                              : lblBrimholtUnavailable->text());
        return;
    }
    // Imported reviews take their keys from the investigator code as typed
    // ones do: refuse as From Scratch does, naming the setting.
    const QString problem =
        InvestigatorCodeProblem(UserCode, ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    if (!problem.isEmpty()) {
        message(QMessageBox::Warning, problem);
        return;
    }
    // Back is off while the import runs and stays off after a success: the finish page then shows
    // a stored review, and acBackExecute leaves that page only for a typed one.
    acBack->setEnabled(false);
    try {
        import->ok();
    } catch (const RavloError& e) {
        // An import that refuses (a carrier whose data cannot be stored, a
        // database error) is told; the page stays usable for another choice
        // or the way back.
        acBack->setEnabled(true);
        message(QMessageBox::Warning, e.message());
        return;
    }
    // Both conditions are needed: rows in the preview alone do not mean that the user chose one.
    if (import->previewRowCount() > 0 && import->selectionMade()) {
        acNext->setText(QStringLiteral("Finish"));
        pcWizard->setCurrentWidget(tabFinish);
        // The row is read and not appended, so finishing updates the imported review instead of
        // inserting another.
        openReviewRow(import->newReviewKey());
        tabFinishEnter();
        import->clearSelectionMade();
    } else {
        // Nothing imported ("Nothing Selected"): the user may choose again or go back.
        acBack->setEnabled(true);
    }
}

void TwizStartNewReview::refuse(const FinishRefusal& refusal) {
    message(QMessageBox::Warning, refusal.message);
    // The lookup goes by object name and tolerates a name that is not found; the message has been
    // shown by then.
    if (auto* w = findChild<QWidget*>(refusal.focus))
        w->setFocus();
}

// Checks the row, stores it and asks for the review to be opened. Each early return leaves the
// dialog open with the row still in edit, so the user can correct it and press Finish again.
void TwizStartNewReview::finishNewReview() {
    // Takes in what was typed into the control that still has the focus, since the shortcut can
    // finish without leaving it.
    qyReview->updateRecord();
    if (!qyReview->isActive() || qyReview->isEmpty())
        return;
    NewReviewValues v;
    v.subTypeDescription = chosenSubTypeDescription();
    v.entryDate = qyReview->value(QStringLiteral("ENTRYDATE"));
    v.name = trimmed(qyReview->value(QStringLiteral("NAME_")));
    v.revType = trimmed(qyReview->value(QStringLiteral("REVTYPE")));
    v.revType2 = trimmed(qyReview->value(QStringLiteral("REVTYPE2")));
    v.revType3 = trimmed(qyReview->value(QStringLiteral("REVTYPE3")));
    // Reflects the list as it was last opened for the chosen type, so it matches the state of the
    // sub-type box.
    v.subTypesListed = qySubTypes->isActive() && !qySubTypes->isEmpty();
    if (const auto refusal = CheckNewReviewFinish(v)) {
        refuse(*refusal);
        return;
    }
    // The hook has precedence where it is set; otherwise the global window pointer tells whether a
    // review is open. This is tested before the post, so a refusal stores nothing.
    const bool reviewOpen =
        shellHooks().reviewWindowOpen ? shellHooks().reviewWindowOpen() : frmMdiReview != nullptr;
    if (reviewOpen) {
        message(QMessageBox::Information,
                QStringLiteral("A Review/Audit is already open.  Please close it before trying "
                               "to open another one."));
        return;
    }
    // The type, the name and Include SCR are stored with the row itself. A
    // new row whose key another installation took meanwhile takes the next.
    if (qyReview->state() == Dataset::State::Insert)
        PostWithFreeReviewKey(*qyReview, [this] {
            return MakeReviewKeyForUser(dmRavloFrm->dbRavloData(), UserCode);
        });
    else if (qyReview->isEditing())
        qyReview->post();
    dmRavloFrm->dbRavloData().commitRetaining();
    // Read again after the post, because a typed review may have been given another key than the
    // one it started with.
    const QString key = trimmed(qyReview->value(QStringLiteral("REVKEY")));
    if (shellHooks().openReview)
        shellHooks().openReview(key);
    setModalResult(mrOk);
    close();
}

// Copies the choices from the scratch row into the caller's record and lets ApplyReviewTypeChange
// do the storing. The scratch row itself only carries the values of the controls.
void TwizStartNewReview::finishChange() {
    qyReview->updateRecord();
    TRevTypeChangeInfo& info = *m_info;
    const QString oldType = info.RevType;
    const QString subType = trimmed(qyReview->value(QStringLiteral("REVTYPE2")));
    info.RevType2 = subType;
    if (subType == u"3")
        info.RevType3 = trimmed(qyReview->value(QStringLiteral("REVTYPE3")));
    // Taken from the box and not from the field, so a box that was left alone gives "0" instead of
    // an empty value.
    info.IncludeScr = cbIncludeSCR->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    info.RevType = trimmed(qyReview->value(QStringLiteral("REVTYPE")));
    if (info.RevType.isEmpty()) {
        info.RevType = QStringLiteral("Z");
        message(QMessageBox::Warning, QStringLiteral("Review type must be assigned."));
        return;
    }
    // N and A are the types whose rules can store the chosen sub-type, so for them an empty one is
    // refused.
    if ((info.RevType == u"N" || info.RevType == u"A") && subType.isEmpty()) {
        message(QMessageBox::Warning, QStringLiteral("Review sub-type must be assigned."));
        return;
    }
    TypeChangeUi ui;
    // The callbacks capture this wizard and are used only during the call below, while it is still
    // alive.
    ui.confirm = [this](const QString& t) { return message(QMessageBox::Question, t); };
    ui.information = [this](const QString& t) { message(QMessageBox::Information, t); };
    ui.warning = [this](const QString& t) { message(QMessageBox::Warning, t); };
    ui.error = [this](const QString& t) { message(QMessageBox::Critical, t); };
    ui.statusesReset = [] {
        // The type can also be changed without a review window, so the pointer is tested.
        if (frmMdiReview)
            frmMdiReview->UpdateStatusCaption();
    };
    // Works on the shared REVIEW table, not on qyReview. The result is not used: the callbacks
    // have already told the user about a refusal or failure, and the wizard closes in each case.
    ApplyReviewTypeChange(dmRavloFrm->dbRavloData(), *dmRavloFrm->tblReview, info.RevKey, oldType,
                          info, ui);
    setModalResult(mrOk);
    close();
}

// Returns to the source page from an import page or from a typed review. In change mode and after
// an import, the finish page offers no way back.
void TwizStartNewReview::acBackExecute() {
    QWidget* page = pcWizard->currentWidget();
    if (page == tabProfiles || page == tabBrimholt) {
        acBack->setEnabled(false);
        pcWizard->setCurrentWidget(tabSelectType);
        acNext->setEnabled(true);
    } else if (page == tabFinish && !m_changeMode && rbFromScratch->isChecked()) {
        // The typed row was never stored; a later From Scratch makes a new key.
        if (qyReview->isEditing())
            qyReview->cancel();
        // Back on the source page the buttons need their first state again: no Back, and Next
        // instead of Finish.
        acBack->setEnabled(false);
        pcWizard->setCurrentWidget(tabSelectType);
        acNext->setText(QStringLiteral("&Next >"));
    }
}

void TwizStartNewReview::acCancelExecute() {
    // Tells an open review window that the user gave up; with a new review there may be no such
    // window.
    if (frmMdiReview)
        frmMdiReview->WizardCancelled = true;
    setModalResult(mrCancel);
    close();
}

// Both finishing and cancelling end here, because each of them calls close(). A finished row has
// been posted by then, so cancelling affects only an abandoned row or the scratch row of change
// mode.
void TwizStartNewReview::closeEvent(QCloseEvent* event) {
    // A row typed from scratch and not finished is dropped.
    if (qyReview->isEditing())
        qyReview->cancel();
    // A failed commit is reported but does not keep the dialog open, and the imports below are
    // still closed.
    try {
        dmRavloFrm->dbRavloData().commitRetaining();
    } catch (const RavloError& e) {
        message(QMessageBox::Critical, e.message());
    }
    // Either import may be null. They are closed before the base class handles the event, while
    // the wizard and its pages still exist.
    for (auto* import : {m_profile.get(), m_brimholt.get()})
        if (import)
            import->close();
    TbaseForm::closeEvent(event);
}
