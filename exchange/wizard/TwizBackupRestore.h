#pragma once

#include <QStringList>
#include <memory>

#include "app/forms/TbaseForm.h"
#include "exchange/wizard/WizardPages.h"

class Database;
class DataSource;
class DbGrid;
class IniFile;
class MemTable;
class QLabel;
class QListWidget;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TDirectoryEdit;
class TPreviewQuery;

// "Backup/Restore": a page-by-page front end to the backup engine. The pages
// follow WizardPages (NextWizPage / PriorWizPage); entering the progress page
// runs the backup or the restore.
class TwizBackupRestore : public TbaseForm {
    Q_OBJECT
public:
    // db: the connection of the table list (the program's when null).
    explicit TwizBackupRestore(QWidget* owner = nullptr, Database* db = nullptr);
    ~TwizBackupRestore() override;

    // Set by the start page before Execute: open on the destination of a
    // backup of user data, or on the list of backups to restore everything.
    bool QuickBackup = false;
    bool QuickRestore = false;

    // Shows the wizard modally; it frees itself when it closes.
    int Execute();

    // What the pages show and say, read-only.
    // Rows ticked in the table grid.
    virtual int SelectedCount();
    WizPage CurrentPage() const { return m_page; }
    // The component set of the chosen backup kind: 1, 4 or 10.
    quint8 BackupComponentSet() const;
    // The archive chosen for a restore (full path with ".zip").
    QString ChosenArchive() const { return ArchiveName; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunBackup();
    void RunRestore();
    // The engine's progress callback.
    void ProgressStep(int percent, const QString& name);
    // What the choices on the pages say.
    WizChoice Choice() const;
    // Lists the restore folder's backups (names without ".zip").
    void ListBackups();

    QString ArchiveName;
    QStackedWidget* PageControl;
    QWidget* tabOperationType;
    QWidget* tabBackupType;
    QWidget* tabRestoreType;
    QWidget* tabSelectTables;
    QWidget* tabDest;
    QWidget* tabAvailableBackups;
    QWidget* tabProgress;
    QRadioButton* rbBackup;
    QRadioButton* rbRestore;
    QRadioButton* rbEverything;
    QRadioButton* rbBackupTables;
    QRadioButton* rbUserGen;
    QRadioButton* rbSystem;
    QRadioButton* rbRestoreAll;
    QRadioButton* rbRestoreTables;
    DbGrid* SelectionGrid;
    TDirectoryEdit* deBackupPath;
    QLineEdit* edBackupName;
    TDirectoryEdit* deRestorePath;
    QListWidget* lvBackupFiles;
    QToolButton* sbDelete;
    QLabel* lbMessage;
    QProgressBar* ProgressBar;
    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnCancel;
    QMenu* GridPopup;
    QMenu* BackupsPopup;

    TPreviewQuery* cdsExportManifest = nullptr;
    MemTable* cdsImportManifest;
    DataSource* dsManifest;

    QWidget* pageWidget(WizPage page) const;
    void formShow();
    void nextClick();
    void backClick();
    bool checkPage();
    void goTo(WizPage page);
    void prepareTableList();
    void deleteBackup();
    void backupNameChanged(const QString& text);
    void finishRun();
    void cancelClick();
    IniFile& settings();

    WizPage m_page = WizPage::OperationType;
    bool m_shown = false;
    bool m_restoring = false;
    bool m_closing = false;
    std::unique_ptr<IniFile> m_settings;
};

// Binds the main window's commands of the wizard: "acBackupRestore",
// "acQuickBackup" and "acQuickRestore".
void RegisterBackupWizard();
