/*
 * Leads the user through a backup or a restore on a stack of pages and runs the chosen work on the
 * last one. Next checks the current page, works out the following one from the radio buttons and
 * hands it to goTo, which prepares the page and, for the progress page, starts the run itself. The
 * pages share the archive name and one data source, which shows either the database's tables or
 * those listed in an archive. The engine is shared with the rest of the program, so its progress
 * callback is attached for the length of a run and removed afterwards. Folder and last backup time
 * are kept in the settings file.
 */
#include "exchange/wizard/TwizBackupRestore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseForm.h"
#include "app/shell/CommandRegistry.h"
#include "exchange/backup/TdmBackupRestore.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TPreviewQuery.h"
#include "exchange/transfer/TransferNames.h"
#include "exchange/transfer/TransferSelection.h"
#include "platform/db/DataSource.h"
#include "platform/db/DateText.h"
#include "platform/db/MemTable.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbGrid.h"
#include "review/startpage/TfrmStartPage.h"

namespace {

const QString kGeneral = QStringLiteral("General");
// Serves as the caption of btnNext and as the mark of the last page: nextClick compares the
// button's text with it, so both places must use this constant.
const QString kFinished = QStringLiteral("Finished");

// A page: its title in bold over its content.
QVBoxLayout* makePage(QStackedWidget* stack, QWidget*& page, const char* name,
                      const QString& title) {
    // The new page goes back through the reference argument, the layout as the result; what the
    // caller adds to that layout appears below the title.
    page = new QWidget(stack);
    page->setObjectName(QLatin1String(name));
    auto* lay = new QVBoxLayout(page);
    auto* caption = new QLabel(title, page);
    QFont f = caption->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    caption->setFont(f);
    lay->addWidget(caption);
    stack->addWidget(page);
    return lay;
}

// Radio buttons with the same parent exclude one another, so the parent passed here decides which
// buttons form one choice. The group boxes keep operation, backup kind and restore kind
// independent.
QRadioButton* radio(QWidget* parent, QLayout* lay, const char* name, const QString& text) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    lay->addWidget(r);
    return r;
}

QLabel* caption(QWidget* parent, QLayout* lay, const QString& text) {
    auto* l = new QLabel(text, parent);
    lay->addWidget(l);
    return l;
}

}  // namespace

// Builds the pages, buttons and menus, then the datasets and connections. Start values that depend
// on settings or on a quick start are left to formShow, because the caller sets QuickBackup and
// QuickRestore after construction.
TwizBackupRestore::TwizBackupRestore(QWidget* owner, Database* db) : TbaseForm(owner, Qt::Dialog) {
    setObjectName(QStringLiteral("wizBackupRestore"));
    setWindowTitle(QStringLiteral("Backup/Restore"));
    setProperty("HelpContext", 305);
    // The application's database may be null as well, which is why the export query further down
    // is created under a test.
    if (!db)
        db = AppDatabase;

    auto* main = new QVBoxLayout(this);
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    main->addWidget(PageControl, 1);

    // Welcome and operation.
    QVBoxLayout* lay = makePage(PageControl, tabOperationType, "tabOperationType",
                                QStringLiteral("Welcome to the Backup and Restore Wizard"));
    caption(tabOperationType, lay,
            QStringLiteral("This wizard will help you create a backup copy of your data.  In \n"
                           "the event of a hardware failure or accidental erasure, you can\n"
                           "use the backup copy to restore you data."));
    // Neither operation is ticked here, so a normal start has no preselection and checkPage has to
    // insist on a choice.
    auto* gbOperation = new QGroupBox(QStringLiteral("Select Operation "), tabOperationType);
    auto* opLay = new QVBoxLayout(gbOperation);
    rbBackup =
        radio(gbOperation, opLay, "rbBackup", QStringLiteral("Create a Backup copy of your data"));
    rbRestore =
        radio(gbOperation, opLay, "rbRestore", QStringLiteral("Restore data from a backup copy"));
    lay->addWidget(gbOperation);
    lay->addStretch(1);

    // Backup kind.
    lay = makePage(PageControl, tabBackupType, "tabBackupType",
                   QStringLiteral("Select a Backup Type"));
    auto* gbKind = new QGroupBox(QStringLiteral("Select what you want to back up "), tabBackupType);
    auto* kindLay = new QVBoxLayout(gbKind);
    rbEverything = radio(gbKind, kindLay, "rbEverything", QStringLiteral("Everything"));
    rbBackupTables = radio(gbKind, kindLay, "rbBackupTables", QStringLiteral("Selected tables"));
    rbUserGen = radio(gbKind, kindLay, "rbUserGen", QStringLiteral("User generated data"));
    rbSystem = radio(gbKind, kindLay, "rbSystem", QStringLiteral("System/configuration data"));
    // A kind is preselected here and on the restore page, so those two pages can be left without a
    // check of their own.
    rbUserGen->setChecked(true);
    lay->addWidget(gbKind);
    lay->addStretch(1);

    // Restore kind.
    lay =
        makePage(PageControl, tabRestoreType, "tabRestoreType", QStringLiteral("What to Restore"));
    auto* gbRestore =
        new QGroupBox(QStringLiteral("Select what you want to restore  "), tabRestoreType);
    auto* restLay = new QVBoxLayout(gbRestore);
    rbRestoreAll = radio(gbRestore, restLay, "rbRestoreAll", QStringLiteral("Everything"));
    rbRestoreTables =
        radio(gbRestore, restLay, "rbRestoreTables", QStringLiteral("Selected tables"));
    rbRestoreAll->setChecked(true);
    lay->addWidget(gbRestore);
    lay->addStretch(1);

    // Tables.
    lay =
        makePage(PageControl, tabSelectTables, "tabSelectTables", QStringLiteral("Select Tables"));
    SelectionGrid = new DbGrid(tabSelectTables);
    SelectionGrid->setObjectName(QStringLiteral("SelectionGrid"));
    SelectionGrid->verticalHeader()->hide();
    SelectionGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SelectionGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse presses on the rows arrive at the viewport, not at the grid, so the filter has to sit
    // there; eventFilter uses it to toggle ticks.
    SelectionGrid->viewport()->installEventFilter(this);
    lay->addWidget(SelectionGrid, 1);

    // Destination.
    lay = makePage(PageControl, tabDest, "tabDest", QStringLiteral("Backup Destination and name"));
    caption(tabDest, lay, QStringLiteral("Choose a place to save your backup"));
    deBackupPath = new TDirectoryEdit(tabDest);
    deBackupPath->setObjectName(QStringLiteral("deBackupPath"));
    lay->addWidget(deBackupPath);
    caption(tabDest, lay, QStringLiteral("Type a name for this backup"));
    edBackupName = new QLineEdit(tabDest);
    edBackupName->setObjectName(QStringLiteral("edBackupName"));
    lay->addWidget(edBackupName);
    lay->addStretch(1);

    // Available backups.
    lay = makePage(PageControl, tabAvailableBackups, "tabAvailableBackups",
                   QStringLiteral("Backups available for Restoration"));
    caption(tabAvailableBackups, lay, QStringLiteral("Look in"));
    auto* lookRow = new QHBoxLayout;
    deRestorePath = new TDirectoryEdit(tabAvailableBackups);
    deRestorePath->setObjectName(QStringLiteral("deRestorePath"));
    sbDelete = new QToolButton(tabAvailableBackups);
    sbDelete->setObjectName(QStringLiteral("sbDelete"));
    sbDelete->setText(QStringLiteral("Delete"));
    sbDelete->setToolTip(QStringLiteral("Delete Backup File"));
    lookRow->addWidget(deRestorePath, 1);
    lookRow->addWidget(sbDelete);
    lay->addLayout(lookRow);
    lvBackupFiles = new QListWidget(tabAvailableBackups);
    lvBackupFiles->setObjectName(QStringLiteral("lvBackupFiles"));
    lvBackupFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    lay->addWidget(lvBackupFiles, 1);

    // Progress.
    lay = makePage(PageControl, tabProgress, "tabProgress",
                   QStringLiteral("Creating/Restoring Backup"));
    // The label is kept because ProgressStep and the run methods write their state into it.
    lbMessage = caption(tabProgress, lay, QStringLiteral("Initializing..."));
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    ProgressBar = new QProgressBar(tabProgress);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    lay->addWidget(ProgressBar);
    lay->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnBack = new QPushButton(QStringLiteral("< Back"), this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnNext = new QPushButton(QStringLiteral("Next >"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addSpacing(12);
    buttons->addWidget(btnCancel);
    main->addLayout(buttons);

    GridPopup = new QMenu(this);
    GridPopup->setObjectName(QStringLiteral("GridPopup"));
    // The dataset is looked up at the click, not captured now: dsManifest changes between the
    // export and the import list and has none until a table list was prepared.
    GridPopup->addAction(QStringLiteral("Select All"), this, [this] {
        if (Dataset* ds = dsManifest->dataset())
            transfer::SetAllTicked(*ds, true);
    });
    GridPopup->addAction(QStringLiteral("Un-select All"), this, [this] {
        if (Dataset* ds = dsManifest->dataset())
            transfer::SetAllTicked(*ds, false);
    });
    BackupsPopup = new QMenu(this);
    BackupsPopup->setObjectName(QStringLiteral("BackupsPopup"));
    BackupsPopup->addAction(QStringLiteral("Delete Backup File"), this,
                            &TwizBackupRestore::deleteBackup);

    // Starts without a dataset; prepareTableList attaches the one that suits the operation.
    dsManifest = new DataSource(nullptr, this);
    dsManifest->setObjectName(QStringLiteral("dsManifest"));
    // Without a database there is no export list; prepareTableList then attaches nothing and goTo
    // stays off the tables page.
    if (db) {
        cdsExportManifest = new TPreviewQuery(*db, this);
        cdsExportManifest->setObjectName(QStringLiteral("cdsExportManifest"));
        // The constant 'T' makes each table start out ticked, so the user unticks what is not
        // wanted.
        cdsExportManifest->setLines(
            {QStringLiteral("select 'T' as Selected, TableName, TableDescription"),
             QStringLiteral("from TableInfo"), QStringLiteral("order by TableName")});
    }
    // Filled from the chosen archive, so it needs no database.
    cdsImportManifest = new MemTable(this);
    cdsImportManifest->setObjectName(QStringLiteral("cdsImportManifest"));
    SelectionGrid->setDataSource(dsManifest);
    // The tick column is bound to the same field that TickedCount and TickedValues work with
    // through the dataset.
    DbGridColumn tick{transfer::kSelectedField, QStringLiteral(" * "), 30, true};
    tick.checkBox = true;
    SelectionGrid->setColumns(
        {tick, DbGridColumn{QStringLiteral("TABLENAME"), QStringLiteral("Table Name"), 160, true},
         DbGridColumn{QStringLiteral("TABLEDESCRIPTION"), QStringLiteral("Table"), 260, true}});

    connect(btnNext, &QPushButton::clicked, this, &TwizBackupRestore::nextClick);
    connect(btnBack, &QPushButton::clicked, this, &TwizBackupRestore::backClick);
    connect(btnCancel, &QPushButton::clicked, this, &TwizBackupRestore::cancelClick);
    setCancelButton(btnCancel);
    connect(sbDelete, &QToolButton::clicked, this, &TwizBackupRestore::deleteBackup);
    connect(deRestorePath, &TDirectoryEdit::folderChosen, this, &TwizBackupRestore::ListBackups);
    // textEdited reports typing but not setText, so the correction made in backupNameChanged does
    // not call it again.
    connect(edBackupName, &QLineEdit::textEdited, this, &TwizBackupRestore::backupNameChanged);
    // Keeps ArchiveName in step with the list. The list shows names without their suffix, so "a"
    // in folder "/x" becomes "/x/a.zip"; when nothing is current the name is emptied, which
    // checkPage treats as no selection.
    connect(lvBackupFiles, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        ArchiveName = name.isEmpty()
                          ? QString()
                          : QDir(deRestorePath->text()).filePath(name + QStringLiteral(".zip"));
    });
    // A scrolling view reports this position relative to its viewport, so the viewport has to do
    // the mapping to the screen.
    connect(SelectionGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        GridPopup->popup(SelectionGrid->viewport()->mapToGlobal(p));
    });
    connect(lvBackupFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        BackupsPopup->popup(lvBackupFiles->viewport()->mapToGlobal(p));
    });

    // Wide enough for the tables page: a table's name (up to 31 characters)
    // and its whole description beside it.
    resize(640, 400);
}

TwizBackupRestore::~TwizBackupRestore() {
    // The engine outlives the wizard: leave it no callback into a freed window.
    dmBackupRestore()->OnProgress = nullptr;
}

IniFile& TwizBackupRestore::settings() {
    // Opened at first use and then kept, so later reads and writes go through the same object.
    if (!m_settings)
        m_settings = std::make_unique<IniFile>(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    return *m_settings;
}

int TwizBackupRestore::Execute() {
    return ShowModal();
}

QWidget* TwizBackupRestore::pageWidget(WizPage page) const {
    // There is no default case, so a compiler can warn when a new page is not handled; the return
    // below serves values outside the enumeration.
    switch (page) {
        case WizPage::OperationType:
            return tabOperationType;
        case WizPage::BackupType:
            return tabBackupType;
        case WizPage::RestoreType:
            return tabRestoreType;
        case WizPage::SelectTables:
            return tabSelectTables;
        case WizPage::Dest:
            return tabDest;
        case WizPage::AvailableBackups:
            return tabAvailableBackups;
        case WizPage::Progress:
            return tabProgress;
    }
    return tabOperationType;
}

WizChoice TwizBackupRestore::Choice() const {
    // The two kinds of operation have separate "Selected tables" buttons, and the one of the other
    // operation may still be ticked from an earlier visit. With rbRestore and rbBackupTables
    // ticked but rbRestoreTables not, the answer is {true, false}.
    const bool restore = rbRestore->isChecked();
    return {restore, restore ? rbRestoreTables->isChecked() : rbBackupTables->isChecked()};
}

// The kinds are bits that can be combined: user data and user reference data are joined for the
// default kind. That last line also answers while "Selected tables" is ticked, but RunBackup does
// not ask for the set then.
quint8 TwizBackupRestore::BackupComponentSet() const {
    if (rbEverything->isChecked())
        return backup::bcComplete;
    if (rbSystem->isChecked())
        return backup::bcSystemRefData;
    return backup::bcUserData | backup::bcUserRefData;
}

int TwizBackupRestore::SelectedCount() {
    Dataset* ds = dsManifest->dataset();
    // No dataset counts as nothing selected, so checkPage refuses it like an empty selection.
    return ds ? transfer::TickedCount(*ds) : 0;
}

// ---- showing

void TwizBackupRestore::showEvent(QShowEvent* event) {
    TbaseForm::showEvent(event);
    // A window can receive several show events. The start values may be set just once, or a later
    // event would throw the user back to the first page and overwrite the entries.
    if (!m_shown) {
        m_shown = true;
        formShow();
    }
}

void TwizBackupRestore::formShow() {
    PageControl->setCurrentWidget(tabOperationType);
    m_page = WizPage::OperationType;
    // One stored folder serves both the backup and the restore page. If the setting is missing,
    // the program's folder is used.
    const QString folder =
        settings().readString(kGeneral, QStringLiteral("BackRestPath"), ProgramFolder::path());
    // A stored folder may have vanished since, for example on a removed drive; both fields then
    // start with the program's folder, not with a path that checkPage would refuse.
    const bool exists = !folder.isEmpty() && QFileInfo(folder).isDir();
    deBackupPath->setText(exists ? folder : ProgramFolder::path());
    deRestorePath->setText(exists ? folder : ProgramFolder::path());
    edBackupName->setText(transfer::DefaultBackupName(QDateTime::currentDateTime()));

    TdmBackupRestore* engine = dmBackupRestore();
    // The engine is shared, so these settings are made again for each wizard. Its own progress
    // display is switched off since the page has a bar, while its messages stay on: RunBackup
    // relies on them to explain a refusal.
    engine->ShowProgress = false;
    engine->ShowMessages = true;
    engine->UserCode = transfer::CurrentUserCode();

    // The buttons must be ticked before goTo, because later steps through Choice and the run
    // methods read them and not the quick flags. If both flags were set, backup would win.
    if (QuickBackup) {
        rbBackup->setChecked(true);
        rbUserGen->setChecked(true);
        goTo(WizPage::Dest);
    } else if (QuickRestore) {
        // Jumping to the backups page also lists the archives, so deRestorePath must have been
        // filled before this point.
        rbRestore->setChecked(true);
        rbRestoreAll->setChecked(true);
        goTo(WizPage::AvailableBackups);
    }
}

// ---- moving between pages

bool TwizBackupRestore::checkPage() {
    // Returns false so that a case can show its text and refuse the page in one statement.
    auto inform = [this](const QString& text) {
        QMessageBox::information(this, windowTitle(), text, QMessageBox::Ok);
        return false;
    };
    // Pages without a case have nothing to check and may be left at once.
    switch (m_page) {
        case WizPage::OperationType:
            if (!rbBackup->isChecked() && !rbRestore->isChecked())
                return inform(
                    QStringLiteral("Please select either Backup or Restore to continue."));
            break;
        case WizPage::AvailableBackups:
            // Both are tested: the item shows that the list has a selection, the name that the
            // path derived from it was set.
            if (!lvBackupFiles->currentItem() || ArchiveName.isEmpty())
                return inform(QStringLiteral("You must select a backup file to continue."));
            break;
        case WizPage::SelectTables:
            // An empty list would reach the engine only to be refused there.
            if (SelectedCount() == 0)
                return inform(
                    QStringLiteral("Nothing Selected. Please make a selection then try again."));
            break;
        case WizPage::Dest:
            if (deBackupPath->text().isEmpty() || !QFileInfo(deBackupPath->text()).isDir())
                return inform(QStringLiteral(
                    "The folder you've selected does not exist, please select another one."));
            // backupNameChanged cleans what is typed, but a text set by the program does not pass
            // through it, so the whole name is tested once more before it becomes a path.
            if (!IsValidFileName(edBackupName->text()))
                return inform(
                    QStringLiteral("The filename you've selected is not a valid file name, please "
                                   "enter another one."));
            break;
        default:
            break;
    }
    return true;
}

void TwizBackupRestore::nextClick() {
    // On the progress page the button no longer moves on but closes the wizard with mrOk. This
    // must come before checkPage and NextWizPage, as there is no page to go to.
    if (btnNext->text() == kFinished) {
        setModalResult(mrOk);
        return;
    }
    if (!checkPage())
        return;
    goTo(NextWizPage(m_page, Choice()));
}

void TwizBackupRestore::backClick() {
    // Going back needs no check, so an incomplete page can be left in this direction.
    goTo(PriorWizPage(m_page, Choice()));
}

void TwizBackupRestore::goTo(WizPage page) {
    // The list is prepared before m_page changes. If that fails, page and m_page still agree on
    // the old page and the user can choose another archive.
    if (page == WizPage::SelectTables) {
        prepareTableList();
        if (!dsManifest->dataset() || !dsManifest->dataset()->isActive())
            return;  // the archive's table list could not be read; stay
    }
    m_page = page;
    PageControl->setCurrentWidget(pageWidget(page));
    // Lets the new page paint itself first; a run started below keeps this thread busy and would
    // otherwise leave the old page on the screen.
    QApplication::processEvents();
    switch (page) {
        case WizPage::AvailableBackups:
            ListBackups();
            break;
        case WizPage::Progress:
            // The run takes place inside this call, so the buttons are set beforehand. Back stays
            // disabled for good, while Next is enabled again by finishRun alone; after a refused
            // or failed run Cancel is the way out.
            btnBack->setEnabled(false);
            btnNext->setText(kFinished);
            btnNext->setEnabled(false);
            if (rbRestore->isChecked())
                RunRestore();
            else
                RunBackup();
            break;
        default:
            break;
    }
}

// Attaches the list to choose from: the database's tables for a backup, the archive's own for a
// restore. Success shows in dsManifest having an active dataset, which goTo tests afterwards.
void TwizBackupRestore::prepareTableList() {
    if (!rbRestore->isChecked()) {
        if (!cdsExportManifest)
            return;
        // Closing first makes open run the query again. Coming back to the page therefore shows
        // the tables as they are now, with all of them ticked again.
        cdsExportManifest->close();
        cdsExportManifest->open();
        dsManifest->setDataset(cdsExportManifest);
        return;
    }
    // Relies on a current item in the list, which checkPage demands before the backups page can be
    // left with Next.
    ArchiveName = QDir(deRestorePath->text())
                      .filePath(lvBackupFiles->currentItem()->text() + QStringLiteral(".zip"));
    // Detached before loading, so a failed load leaves no dataset behind and goTo does not mistake
    // an older archive's list for this one. The grid also doesn't follow the table while it is
    // being filled.
    dsManifest->setDataset(nullptr);
    QString error;
    if (!transfer::LoadArchiveManifest(*cdsImportManifest, ArchiveName, &error)) {
        QMessageBox::warning(this, windowTitle(), error, QMessageBox::Ok);
        return;
    }
    dsManifest->setDataset(cdsImportManifest);
}

void TwizBackupRestore::ListBackups() {
    // List and ArchiveName are emptied before the folder is tested, so an unreadable folder leaves
    // no selection that still points into the previous one.
    lvBackupFiles->clear();
    ArchiveName.clear();
    const QString folder = deRestorePath->text();
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable()) {
        QMessageBox::information(
            this, windowTitle(),
            QStringLiteral("Folder does not exist or cannot be read: ") + folder + QLatin1Char('.'),
            QMessageBox::Ok);
        return;
    }
    // completeBaseName drops just the last suffix: "a.b.zip" is shown as "a.b", and appending
    // ".zip" later gives the file's name again.
    for (const QString& path : transfer::ListBackupArchives(folder))
        lvBackupFiles->addItem(QFileInfo(path).completeBaseName());
}

void TwizBackupRestore::deleteBackup() {
    QListWidgetItem* item = lvBackupFiles->currentItem();
    if (!item) {
        QMessageBox::warning(
            this, windowTitle(),
            QStringLiteral("No backup file selected to delete. Please select a file."),
            QMessageBox::Ok);
        return;
    }
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("Delete selected backup file?"),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Built from the item itself, since the text shown has no suffix.
    const QString path =
        QDir(deRestorePath->text()).filePath(item->text() + QStringLiteral(".zip"));
    // A file that is already gone is no error: the aim is reached, and the new listing below drops
    // its entry. After a failed removal the same listing shows the file again.
    if (QFile::exists(path) && !QFile::remove(path))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Cannot delete ") + path,
                             QMessageBox::Ok);
    ListBackups();
}

void TwizBackupRestore::backupNameChanged(const QString& text) {
    const QString clean = transfer::StripBadFileNameChars(text);
    // Nothing was removed, so the field is left untouched and the cursor and undo history survive.
    if (clean == text)
        return;
    QMessageBox::warning(this, windowTitle(), transfer::BadFileNameWarning(), QMessageBox::Ok);
    // Read before setText, which moves the cursor to the end. The old position can lie beyond the
    // shortened text, so it is limited: cursor 3 in a name cut to 2 characters becomes 2.
    const int cursor = edBackupName->cursorPosition();
    edBackupName->setText(clean);
    edBackupName->setCursorPosition(qMin(cursor, int(clean.size())));
    // The warning box took the focus away; giving it back lets the user go on typing.
    edBackupName->setFocus();
}

// ---- running

void TwizBackupRestore::ProgressStep(int percent, const QString& name) {
    // Called by the engine through OnProgress during a run. In a backup the name "NoTable" stands
    // for the stage that packs the archive and not for a table; a restore takes any name as a
    // table's.
    ProgressBar->setValue(percent);
    if (m_restoring)
        lbMessage->setText(QStringLiteral("Restoring data for table: ") + name);
    else if (name == QLatin1String("NoTable"))
        lbMessage->setText(QStringLiteral("Creating .ZIP of backup and adding .PDF documents."));
    else
        lbMessage->setText(QStringLiteral("Backing up table: ") + name);
    // The run occupies the window's own thread, so without this call bar and text would not be
    // repainted until the run was over.
    QApplication::processEvents();
}

namespace {
// Points the engine's progress at the wizard for one run and always takes it
// back, so the engine never calls into a closed wizard.
struct ProgressHookup {
    explicit ProgressHookup(std::function<void(int, const QString&)> step) {
        dmBackupRestore()->OnProgress = std::move(step);
    }
    // Being a destructor, this also runs when the engine throws, and before the matching handler
    // shows its message.
    ~ProgressHookup() { dmBackupRestore()->OnProgress = nullptr; }
};
}  // namespace

void TwizBackupRestore::finishRun() {
    // With Cancel disabled and Next enabled, the way on from a finished run is through nextClick,
    // which closes with mrOk. Called after success alone; a failed run must not reach it.
    btnCancel->setEnabled(false);
    // A finished run shows a full bar beside "Finished!".
    ProgressBar->setValue(ProgressBar->maximum());
    lbMessage->setText(QStringLiteral("Finished!"));
    btnNext->setEnabled(true);
}

void TwizBackupRestore::RunBackup() {
    // Chooses the wording in ProgressStep, so it is set before the engine can report anything.
    m_restoring = false;
    ProgressBar->setValue(0);
    const QString archive =
        QDir(deBackupPath->text()).filePath(edBackupName->text() + QStringLiteral(".zip"));
    TdmBackupRestore* engine = dmBackupRestore();
    // Stays false when the engine throws as well as when it returns false, so both cases end in
    // the same branch below.
    bool done = false;
    try {
        // Declared inside the try block, so the callback is already detached when the handler
        // opens its box or the code below goes on.
        ProgressHookup hook([this](int p, const QString& n) { ProgressStep(p, n); });
        if (rbBackupTables->isChecked()) {
            Dataset* ds = dsManifest->dataset();
            // Without a dataset the engine is not called and done stays false.
            done = ds && engine->BackupTables(
                             transfer::TickedValues(*ds, QStringLiteral("TABLENAME")), archive);
        } else {
            done = engine->BackupComponents(BackupComponentSet(), archive);
        }
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()), QMessageBox::Ok);
    }
    if (!done) {
        // The engine said why; only Cancel is left, and no backup is recorded.
        lbMessage->setText(QString());
        return;
    }
    finishRun();
    // Written after the success test, so a failed attempt does not replace the time of the last
    // good backup.
    settings().writeString(kGeneral, QStringLiteral("LastBackup"),
                           formatDateText(QDateTime::currentDateTime()));
    // The start page's backup line shows this backup at once.
    TfrmStartPage::RefreshOpenPages();
}

void TwizBackupRestore::RunRestore() {
    m_restoring = true;
    ProgressBar->setValue(0);
    TdmBackupRestore* engine = dmBackupRestore();
    // A restore that cannot start says so before the user is asked to
    // confirm it.
    try {
        // Throws when others are connected. The engine may still refuse for the same reason once
        // the restore starts, since somebody can connect while the question below is open.
        engine->RequireSoleUser();
    } catch (const backup::OtherUsersConnected& e) {
        QMessageBox::warning(this, windowTitle(), e.message(), QMessageBox::Ok);
        lbMessage->setText(QString());
        return;
    }
    // Anything but Yes ends the restore, closing the box included. No data has been touched yet,
    // because the engine's restore starts after this point.
    if (QMessageBox::warning(
            this, windowTitle(),
            QStringLiteral(
                "This Restore operation will remove all current data. Do you wish to Continue?"),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Restore Cancelled."),
                                 QMessageBox::Ok);
        lbMessage->setText(QStringLiteral("Restore Cancelled."));
        return;
    }
    try {
        ProgressHookup hook([this](int p, const QString& n) { ProgressStep(p, n); });
        if (rbRestoreTables->isChecked()) {
            // No dataset leads to an empty list of tables, not to a full restore.
            Dataset* ds = dsManifest->dataset();
            engine->RestoreTables(
                ds ? transfer::TickedValues(*ds, QStringLiteral("TABLENAME")) : QStringList(),
                ArchiveName, true);
        } else {
            engine->RestoreArchive(ArchiveName);
        }
    } catch (const backup::OtherUsersConnected& e) {
        // Handlers are tried in order, so this one stands before the general one; its text
        // concerns the connected users, not the archive, and is shown without the archive's name.
        QMessageBox::warning(this, windowTitle(), e.message(), QMessageBox::Ok);
        lbMessage->setText(QString());
        return;
    } catch (const std::exception& e) {
        // Refused before any table was touched (unreadable archive or manifest).
        QMessageBox::warning(this, windowTitle(),
                             transfer::ArchiveErrorText(ArchiveName, QString::fromUtf8(e.what())),
                             QMessageBox::Ok);
        lbMessage->setText(QString());
        return;
    }
    // Reached when neither handler returned, so "Finished!" and the refreshed windows belong to a
    // restore that ended without an exception.
    finishRun();
    // Every open list and start page shows what was restored, not what was
    // there before.
    RefreshReviewBrowses();
    TfrmStartPage::RefreshOpenPages();
}

// ---- leaving

void TwizBackupRestore::cancelClick() {
    // Asks first and closes with mrCancel on Yes; any other answer leaves the wizard on its page.
    if (QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("Do you wish to exit the Backup/Restore session?"),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        setModalResult(mrCancel);
}

void TwizBackupRestore::closeEvent(QCloseEvent* event) {
    // The flag keeps the folder from being stored a second time if another close event arrives
    // while or after the first is handled.
    if (event->isAccepted() && !m_closing) {
        m_closing = true;
        StoreOnClosing(QStringLiteral("The backup folder setting"), [this] {
            settings().writeString(
                kGeneral, QStringLiteral("BackRestPath"),
                rbBackup->isChecked() ? deBackupPath->text() : deRestorePath->text());
        });
    }
    TbaseForm::closeEvent(event);
}

bool TwizBackupRestore::eventFilter(QObject* watched, QEvent* event) {
    // The event's position is relative to the viewport, as that is the object watched. The press
    // is not consumed: the base class gets it too, so the grid still selects the row.
    if (watched == SelectionGrid->viewport() && event->type() == QEvent::MouseButtonPress)
        transfer::TickZoneClick(*SelectionGrid,
                                static_cast<QMouseEvent*>(event)->position().toPoint());
    return TbaseForm::eventFilter(watched, event);
}

namespace {

// The flags have to be set before Execute, because formShow reads them when the window is first
// shown; set later, they would have no effect.
void runWizard(bool quickBackup, bool quickRestore) {
    // The wizard frees itself when it closes.
    auto* wiz = new TwizBackupRestore(TbaseForm::MainForm());
    wiz->QuickBackup = quickBackup;
    wiz->QuickRestore = quickRestore;
    wiz->Execute();
}

}  // namespace

// The three commands open the same wizard and differ in the flags alone: no flag starts on the
// welcome page, the others go straight to the destination or to the list of backups.
void RegisterBackupWizard() {
    CommandRegistry::registerCommand(QStringLiteral("acBackupRestore"),
                                     [] { runWizard(false, false); });
    CommandRegistry::registerCommand(QStringLiteral("acQuickBackup"),
                                     [] { runWizard(true, false); });
    CommandRegistry::registerCommand(QStringLiteral("acQuickRestore"),
                                     [] { runWizard(false, true); });
}
