/*
 * Routes the wizard in both directions. A backup goes OperationType, BackupType, SelectTables if
 * tables are picked, Dest, Progress; a restore goes OperationType, AvailableBackups, RestoreType,
 * SelectTables if picked, Progress. The two switches mirror each other, so a changed route must
 * change in both.
 */
#include "exchange/wizard/WizardPages.h"

WizPage NextWizPage(WizPage page, WizChoice c) {
    switch (page) {
        case WizPage::OperationType:
            return c.restore ? WizPage::AvailableBackups : WizPage::BackupType;
        case WizPage::BackupType:
            return c.selectedTables ? WizPage::SelectTables : WizPage::Dest;
        case WizPage::AvailableBackups:
            return WizPage::RestoreType;
        case WizPage::RestoreType:
            return c.selectedTables ? WizPage::SelectTables : WizPage::Progress;
        case WizPage::SelectTables:
            // Both routes share this page, so restore decides: only a backup still needs Dest.
            return c.restore ? WizPage::Progress : WizPage::Dest;
        case WizPage::Dest:
            return WizPage::Progress;
        case WizPage::Progress:
            return WizPage::Progress;
    }
    // Reached only by a value outside the enum.
    return page;
}

WizPage PriorWizPage(WizPage page, WizChoice c) {
    switch (page) {
        case WizPage::BackupType:
            return WizPage::OperationType;
        case WizPage::Dest:
            return c.selectedTables ? WizPage::SelectTables : WizPage::BackupType;
        case WizPage::SelectTables:
            return c.restore ? WizPage::RestoreType : WizPage::BackupType;
        case WizPage::RestoreType:
            return WizPage::AvailableBackups;
        case WizPage::AvailableBackups:
            return WizPage::OperationType;
        case WizPage::OperationType:
        case WizPage::Progress:
            return page;
    }
    return page;
}
