/*
 * Runs the review's driver list. The constructor builds the option commands, InitBrowse completes
 * the settings and takes ReviewKey from the opened dataset, and the commands then work on the
 * DRKEY values of the selected rows. Worksheet flags, note deletion and the ZARVO hand-off write
 * or read by ReviewKey, so they need InitBrowse to have run. Flags and hand-off end with
 * RefreshData, while a delete spans acDeleteExecute and AfterDelete, which share m_deleting.
 */
#include "review/drivers/TbrwDrivers.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>

#include "app/browse/TBrowseToolBar.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "review/ReviewHooks.h"
#include "review/drivers/DriverStore.h"
#include "review/drivers/TCheckMarkDelegate.h"
#include "review/drivers/TdlgDrivers.h"
#include "review/drivers/TdmDrgWks.h"

TbrwDrivers::TbrwDrivers(QWidget* owner, bool asMdiChild, bool useMaximized)
    : TbaseRavloBrowse(owner, asMdiChild, useMaximized) {
    setObjectName(QStringLiteral("brwDrivers"));
    setWindowTitle(QStringLiteral("Review Driver List"));
    setProperty("HelpContext", 190);
    StartProgram = DefaultZarvoStarter();
    Inform = [this](const QString& text, bool warning) {
        if (warning)
            QMessageBox::warning(this, QApplication::applicationName(), text);
        else
            QMessageBox::information(this, QApplication::applicationName(), text);
    };

    acZARVO =
        optionAction("acZARVO", QStringLiteral("ZARVO"), QStringLiteral("Check driver(s) in ZARVO"),
                     [this] { acZARVOExecute(); });
    acAddToDQ =
        optionAction("acAddToDQ", QStringLiteral("Add To DQ"), QStringLiteral("Add To DQ"), [this] {
            // This command asks the grid for a selection first; the other worksheet commands rely
            // on the test for empty keys in AddToWorksheet.
            if (BrowseGrid->selectedCount() > 0)
                AddToWorksheet(QStringLiteral("DQ"));
        });
    acAddToDrug =
        optionAction("acAddToDrug", QStringLiteral("Add To Drug"), QStringLiteral("Add To Drug"),
                     [this] { AddToWorksheet(QStringLiteral("DRUG")); });
    // The argument is the DRDATA column, not the caption: the HOS command sets HRS.
    acAddToHOS =
        optionAction("acAddToHOS", QStringLiteral("Add To HOS"), QStringLiteral("Add To HOS"),
                     [this] { AddToWorksheet(QStringLiteral("HRS")); });
    acAddToMnt =
        optionAction("acAddToMnt", QStringLiteral("Add To Maint."), QStringLiteral("Add To Maint."),
                     [this] { AddToWorksheet(QStringLiteral("MNT")); });
    acAddToMnt->setEnabled(false);  // no maintenance worksheet
    acAddToAcc = optionAction("acAddToAcc", QStringLiteral("Add To Accident"),
                              QStringLiteral("Add To Accident"),
                              [this] { AddToWorksheet(QStringLiteral("ACC")); });
    acAddToHm = optionAction("acAddToHm", QStringLiteral("Add to HM"), QStringLiteral("Add to HM"),
                             [this] { AddToWorksheet(QStringLiteral("HM")); });
    OptionToolbar->show();
    OptionsMenu->menuAction()->setVisible(true);

    // These are column names of the list. CDL and ZARVO are drawn as marks too, although no "add
    // to" command here sets them. A Qt view doesn't own its delegate, so the list is made its
    // parent and deletes it.
    CheckMarks =
        new TCheckMarkDelegate({QStringLiteral("DQ"), QStringLiteral("DRUG"), QStringLiteral("HRS"),
                                QStringLiteral("ACC"), QStringLiteral("MNT"), QStringLiteral("HM"),
                                QStringLiteral("CDL"), QStringLiteral("ZARVO")},
                               this);
    BrowseGrid->setItemDelegate(CheckMarks);

    DisableAuditStatusWhileActive(this);
}

// The keys are upper case because the name is made upper case before the lookup: "acAddToHOS"
// finds "HS", and an unknown name gives "?".
QString TbrwDrivers::OptionGlyph(const QString& actionName) {
    static const QHash<QString, QString> glyphs = {
        {QStringLiteral("ACZARVO"), QStringLiteral("Z")},
        {QStringLiteral("ACADDTODQ"), QStringLiteral("DQ")},
        {QStringLiteral("ACADDTODRUG"), QStringLiteral("DA")},
        {QStringLiteral("ACADDTOHOS"), QStringLiteral("HS")},
        {QStringLiteral("ACADDTOMNT"), QStringLiteral("MT")},
        {QStringLiteral("ACADDTOACC"), QStringLiteral("AC")},
        {QStringLiteral("ACADDTOHM"), QStringLiteral("HM")}};
    return glyphs.value(actionName.toUpper(), QStringLiteral("?"));
}

void TbrwDrivers::DisableAuditStatusWhileActive(TbaseMdiChildForm* window) {
    // A window without a subwindow frame, or a program without an MDI area, gets no connections
    // and leaves the report as it is. The QPointer turns null when the frame is deleted, so the
    // handler below never compares with a dead frame.
    QPointer<QMdiSubWindow> frame = window->subWindow();
    if (!frame || !TbaseMdiChildForm::mdiArea())
        return;
    // The window is the connection's context, so the handler ends with it. Qt passes a null w when
    // no subwindow is active; that differs from the frame and enables the report.
    connect(TbaseMdiChildForm::mdiArea(), &QMdiArea::subWindowActivated, window,
            [frame](QMdiSubWindow* w) {
                if (frame)
                    EnableAuditStatusReport(w != frame);
            });
    // Once the window is gone the handler above can no longer enable the report, so its
    // destruction does. The lambda captures nothing, as the window is already being torn down.
    connect(window, &QObject::destroyed, [] { EnableAuditStatusReport(true); });
}

QAction* TbrwDrivers::optionAction(const char* name, const QString& caption, const QString& hint,
                                   std::function<void()> handler) {
    // Inform is looked up when a text arrives, not now, so a replacement set after construction is
    // used as well.
    QAction* a = addOption(name, caption, hint,
                           GlyphIcon(OptionGlyph(QLatin1String(name)), QColor(0, 90, 160)),
                           std::move(handler), [this](const QString& text) { Inform(text, true); });
    // The shortcut works only while the focus is in this list or its children, which keeps the
    // same commands of several open lists apart.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return a;
}

// Does nothing when the main form is not a TfrmRavlo or there is none.
void TbrwDrivers::EnableAuditStatusReport(bool on) {
    if (auto* main = qobject_cast<TfrmRavlo*>(TbaseForm::MainForm()))
        main->EnableAuditStatusReport(on);
}

// Settings are filled in before the base's InitBrowse, which opens the list from them. A worksheet
// that embeds the list can set its own data module, dialog, dataset, keys or hidden fields
// beforehand and keeps them.
void TbrwDrivers::InitBrowse() {
    if (!DataModuleClass)
        DataModuleClass = [](QObject* owner) { return TdmDrgWks::ForList(owner); };
    if (!DialogClass)
        DialogClass = [](QWidget* owner) -> TbaseRavloDialog* { return new TdlgDrivers(owner); };
    if (DatasetName.isEmpty())
        DatasetName = QStringLiteral("tbDrivers");
    // Set in any case, unlike the settings around it: a caller's own value is replaced.
    DeleteTable = QStringLiteral("DrData");
    if (KeyFields.isEmpty())
        KeyFields = QStringList{QStringLiteral("REVKEY"), QStringLiteral("DRKEY")};
    if (HiddenFields.isEmpty())
        HiddenFields = QStringList{QStringLiteral("REVKEY"),    QStringLiteral("DRKEY"),
                                   QStringLiteral("ADDRESS1"),  QStringLiteral("ADDRESS2"),
                                   QStringLiteral("DRTYPE"),    QStringLiteral("OWNER"),
                                   QStringLiteral("INTRASTATE")};
    TbaseRavloBrowse::InitBrowse();
    Dataset* ds = BrowseDataset();
    // Taken from the dataset's parameter, not from the caller. Later statements use this copy, and
    // the reopening below sets the same value again.
    ReviewKey = ds->param(QStringLiteral("REVKEY")).toString();
    // A dataset that was open already is read afresh; one the list just
    // opened holds the review's rows as they are.
    if (!RowsReadByInit()) {
        ds->close();
        ds->setParam(QStringLiteral("REVKEY"), ReviewKey);
        ds->open();
    }
    UpdateRecordCount();
}

void TbrwDrivers::ShowInterviewCheckBox() {
    // The columns are edited in a copy, which has to be handed back to the grid to take effect.
    // Without an INTERVIEW column they go back unchanged.
    QList<DbGridColumn> columns = BrowseGrid->gridColumns();
    for (DbGridColumn& c : columns)
        if (c.fieldName.compare(QStringLiteral("INTERVIEW"), Qt::CaseInsensitive) == 0) {
            c.checkBox = true;
            c.checkedValue = QStringLiteral("T");
            c.uncheckedValue = QStringLiteral("F");
        }
    BrowseGrid->setGridColumns(columns);
}

QStringList TbrwDrivers::SelectedValues(const QString& fieldName) {
    QStringList values;
    GetSelectedValues(fieldName, values, false);
    return values;
}

void TbrwDrivers::AddToWorksheet(const QString& flag) {
    const QStringList keys = SelectedValues(QStringLiteral("DRKEY"));
    if (keys.isEmpty())
        return;
    Database& db = *BrowseDataset()->database();
    // The statement goes straight to the database, past the open dataset, so the new check marks
    // show only after RefreshData.
    SetWorksheetFlag(db, ReviewKey, keys, flag);
    RefreshData();
}

void TbrwDrivers::acDeleteExecute() {
    // The keys are collected before the base deletes the rows, because AfterDelete can't read them
    // from rows that are gone. They are cleared afterwards so that no later delete finds old keys.
    m_deleting = SelectedValues(QStringLiteral("DRKEY"));
    TbaseRavloBrowse::acDeleteExecute();
    m_deleting.clear();
}

void TbrwDrivers::AfterDelete() {
    TbaseRavloBrowse::AfterDelete();
    Database& db = *BrowseDataset()->database();
    // Runs after the base's part, when the DRDATA rows are gone. A selected driver whose row was
    // kept also keeps the notes, since the statement checks DRDATA.
    DeleteDriverNotes(db, ReviewKey, m_deleting);
}

void TbrwDrivers::acZARVOExecute() {
    // Read before unselectAll, which drops the selection the keys come from. An empty list is
    // passed on as well; the outcome decides what the user is told.
    const QStringList keys = SelectedValues(QStringLiteral("DRKEY"));
    BrowseGrid->unselectAll();
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    const ZarvoOutcome outcome = HandDriversToZarvo(*BrowseDataset()->database(), ReviewKey, keys,
                                                    ReadZarvoSettings(ini), StartProgram);
    // A started program brings no message. The list is reread in both cases.
    if (!outcome.started())
        Inform(outcome.message, outcome.warning);
    RefreshData();
}

void RegisterReviewDrivers() {
    ReviewHooks::registerReviewTarget(QStringLiteral("TbrwDrivers"),
                                      [](const ReviewHooks::ReviewContext& review) {
                                          // The review's key is not passed on here; InitBrowse
                                          // picks it up from the dataset's REVKEY parameter.
                                          auto* w = new TbrwDrivers(review.owner, true, true);
                                          w->ShowWithDialog({}, {}, QStringLiteral("tbDrivers"));
                                      });
}
